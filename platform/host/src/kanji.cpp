// The character-set library: its parameter class with its registration and type mapping, and its
// interface registered with the library-callback registrant when the library loads.
#include <kora/kanji.h>
#include <kora/library_callbacks.h>
#include <kora/rm.h>

namespace Kora {

OM::ClassIdentifier KANJI_parameterClassId = 0;
OM::AttributeId KANJI_parameter::character_setAttId;

namespace {

const OM::AttributeDescriptor kAttributes[] = {
    {&KANJI_parameterClassId, &KANJI_parameter::character_setAttId, "character_set", nullptr, nullptr, 1, OM_ATT_INT,
     OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&KANJI_parameter::character_set>},
};

OM::ClassRegistration Registration() {
  OM::ClassRegistration r;
  r.name = "Kora::KANJI_parameter";
  r.class_id = &KANJI_parameterClassId;
  r.class_number = 1000;
  r.attribute_count = 1;
  r.attributes = kAttributes;
  r.superclass = "Kora::ES_base_parameter";
  r.schema_module = "Kora::KANJI";
  r.create = OM::Object::CustomConstructObjectFunction<KANJI_parameter>;
  r.size = OM::Object::SizeOfObjectFunction<KANJI_parameter>;
  return r;
}
OM::ClassRegistrant g_registrant(Registration());
[[maybe_unused]] const int g_mapped = RM_set_type_class_mapping(53, 17, "Kora::KANJI_parameter");

class Interface final : public System::libkanji {
 public:
  OM::ClassIdentifier AskParameterClass() override { return KANJI_parameterClassId; }
};
Interface g_interface;
System::LibraryCallbackRegistrant g_interface_registrant(System::LIBKANJI_INTERFACE_NAME, &g_interface);

}  // namespace
}  // namespace Kora
