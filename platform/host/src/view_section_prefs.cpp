// The view-section preference builder of the display library.
#include <kora/part.h>
#include <kora/view_section_prefs.h>

namespace Kora::Display {

OM::ClassIdentifier ViewSectionPreferenceBuilderClassId = 0;
OM::AttributeId ViewSectionPreferenceBuilder::m_partAttId;

namespace {
const OM::AttributeDescriptor kAttributes[] = {
    {&ViewSectionPreferenceBuilderClassId, &ViewSectionPreferenceBuilder::m_partAttId, "m_part", nullptr, nullptr, 1,
     OM_ATT_TAG, OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&ViewSectionPreferenceBuilder::m_part>},
};
OM::ClassRegistrant g_registrant(OM::SchemaClassRegistration(
    "Kora::Display", "Kora::Display::ViewSectionPreferenceBuilder", &ViewSectionPreferenceBuilderClassId,
    "Kora::OM::TaggedObject", OM_CLASS_FLAG_TRANSIENT, 1, kAttributes,
    OM::Object::CustomConstructObjectFunction<ViewSectionPreferenceBuilder>,
    OM::Object::SizeOfObjectFunction<ViewSectionPreferenceBuilder>));
}  // namespace

ViewSectionPreferenceBuilder* ViewSectionPreferenceBuilderFactory::Create(PART_part* part) {
  auto* builder = static_cast<ViewSectionPreferenceBuilder*>(OM_create_object(ViewSectionPreferenceBuilderClassId));
  if (part != nullptr) {
    const tag_t part_tag = TAG_ask_tag_of_pointer(part);
    OM_set_owning_part(builder, part_tag);
    OM_set_tag(builder, ViewSectionPreferenceBuilder::m_partAttId, part_tag);
  }
  return builder;
}

}  // namespace Kora::Display
