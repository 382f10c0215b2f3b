// The effectivity table builder of the data-management library: its class and factory.
#include <kora/part.h>
#include <kora/pdm_effectivity.h>

namespace Kora::PDM {

OM::ClassIdentifier EffectivityTableBuilderClassId = 0;
OM::AttributeId EffectivityTableBuilder::m_rootPartAttId, EffectivityTableBuilder::m_designAttId,
    EffectivityTableBuilder::m_validationBasisAttId, EffectivityTableBuilder::m_formulaAttId;

namespace {
const OM::AttributeDescriptor kAttributes[] = {
    {&EffectivityTableBuilderClassId, &EffectivityTableBuilder::m_rootPartAttId, "m_rootPart", nullptr, nullptr, 1,
     OM_ATT_TAG, OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&EffectivityTableBuilder::m_rootPart>},
    {&EffectivityTableBuilderClassId, &EffectivityTableBuilder::m_designAttId, "m_design", nullptr, nullptr, 2,
     OM_ATT_TAG, OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&EffectivityTableBuilder::m_design>},
    {&EffectivityTableBuilderClassId, &EffectivityTableBuilder::m_validationBasisAttId, "m_validationBasis", nullptr,
     nullptr, 3, OM_ATT_TEXT, OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&EffectivityTableBuilder::m_validationBasis>},
    {&EffectivityTableBuilderClassId, &EffectivityTableBuilder::m_formulaAttId, "m_formula", nullptr, nullptr, 4,
     OM_ATT_TEXT, OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&EffectivityTableBuilder::m_formula>},
};
OM::ClassRegistrant g_registrant(OM::SchemaClassRegistration(
    "Kora::PDM", "Kora::PDM::EffectivityTableBuilder", &EffectivityTableBuilderClassId, "Kora::OM::TaggedObject",
    OM_CLASS_FLAG_TRANSIENT, 4, kAttributes, OM::Object::CustomConstructObjectFunction<EffectivityTableBuilder>,
    OM::Object::SizeOfObjectFunction<EffectivityTableBuilder>));
}  // namespace

void EffectivityTableBuilder::SetFormula(const UString& formula) { OM_set_text(this, m_formulaAttId, formula.c_str()); }

EffectivityTableBuilder* EffectivityTableBuilderFactory::Create(tag_t root_part, tag_t design,
                                                                const UString& validation_basis,
                                                                const UString& formula) {
  if (root_part == NULL_TAG || !PART_is_part(root_part)) return nullptr;
  auto* builder = static_cast<EffectivityTableBuilder*>(OM_create_object(EffectivityTableBuilderClassId));
  OM_set_owning_part(builder, root_part);
  OM_set_tag(builder, EffectivityTableBuilder::m_rootPartAttId, root_part);
  OM_set_tag(builder, EffectivityTableBuilder::m_designAttId, design);
  OM_set_text(builder, EffectivityTableBuilder::m_validationBasisAttId, validation_basis.c_str());
  OM_set_text(builder, EffectivityTableBuilder::m_formulaAttId, formula.c_str());
  return builder;
}

}  // namespace Kora::PDM
