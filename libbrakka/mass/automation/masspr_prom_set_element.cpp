// The class of the promotion-set element of the mass records and its registration with the
// object manager: two tag attributes, filed under the mass record class's schema names.
#include <ja_mass_prom_set_element.h>

#include <memory>
#include <new>

namespace Kora {

// Defines an object class with two tag attributes and registers it when the library loads. The
// registrant receives the addresses of the class and attribute ids, the attribute table, the
// creation callback and the size function. Whoever creates an instance supplies the memory, and
// the callback only constructs in it.
OM::ClassIdentifier MASSPR_prom_set_elementClassId = 0;
OM::ClassIdentifier& MASSPR_prom_set_element::ThisClassId = MASSPR_prom_set_elementClassId;
OM::AttributeId MASSPR_prom_set_element::baseAttId;
OM::AttributeId MASSPR_prom_set_element::part_occAttId;

MASSPR_prom_set_element::MASSPR_prom_set_element(OM::ClassIdentifier class_id, void* argument)
    : OM::Object(class_id, argument) {}

MASSPR_prom_set_element::~MASSPR_prom_set_element() = default;

OM::Object* CreateMASSPR_prom_set_elementCallback(void* memory, OM::ClassIdentifier class_id, void* argument) {
  // Null memory gives a null result instead of a constructor running on address zero.
  if (memory == nullptr) return nullptr;
  // Placement new allocates nothing, so the memory stays the caller's.
  return ::new (memory) MASSPR_prom_set_element(class_id, argument);
}

namespace {

size_t SizeOfElement() { return sizeof(MASSPR_prom_set_element); }

const OM::AttributeDescriptor kAttributes[] = {
    {&MASSPR_prom_set_elementClassId, &MASSPR_prom_set_element::baseAttId, "base", nullptr, nullptr, 0, OM_ATT_TAG,
     OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&MASSPR_prom_set_element::base>},
    {&MASSPR_prom_set_elementClassId, &MASSPR_prom_set_element::part_occAttId, "part_occ", nullptr, nullptr, 1,
     OM_ATT_TAG, OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&MASSPR_prom_set_element::part_occ>},
};
// The registration passes the lengths of this array and the next as literal 1 and 2; adding a name
// means changing its number too, whereas the attribute count is computed.
const char* const kAliases[] = {"MASSPR_prom_set_element"};
const char* const kSchemaNames[] = {"MASSPR", "Kora::MASSPR"};

struct RegistrantRelease {
  void operator()(OM::ClassRegistrant* registrant) const { OM::ClassRegistrant::Destroy(registrant); }
};

// Registered at load, released at process exit.
const std::unique_ptr<OM::ClassRegistrant, RegistrantRelease> g_registrant(new OM::ClassRegistrant(
    "Kora::MASSPR_prom_set_element", 1, kAliases, &MASSPR_prom_set_elementClassId, 0x80000002, 4096, nullptr,
    static_cast<int>(sizeof kAttributes / sizeof kAttributes[0]), kAttributes, "Kora::OM::Object", "Kora::MASSPR", 2,
    kSchemaNames, 0, CreateMASSPR_prom_set_elementCallback, SizeOfElement, nullptr, 0));

}  // namespace

}  // namespace Kora
