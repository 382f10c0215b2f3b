// Revisions of model elements of a collaborative design and their kinds.
#include <kora/dm_effectivity.h>
#include <kora/model_element_revisions.h>
#include <kora/sm.h>

namespace Kora::Assy::Core {

OM::ClassIdentifier ModelElementRevisionClassId = 0, DesignOccurrenceRevisionClassId = 0,
                    DesignSubordinateRevisionClassId = 0, DesignFeatureRevisionClassId = 0,
                    ConditionalElementRevisionClassId = 0;
OM::AttributeId ModelElementRevision::m_designPartAttId, ModelElementRevision::m_modifiedAttId;
OM::AttributeId DesignOccurrenceRevision::m_transformAttId, DesignOccurrenceRevision::m_hasTransformAttId,
    DesignOccurrenceRevision::m_categoryAttId;
OM::AttributeId DesignSubordinateRevision::m_rootRevisionAttId;
OM::AttributeId ConditionalElementRevision::m_effectivityFormulaAttId;

OM::AttributeId ModelElementRevision::m_owningDesignAttId, ModelElementRevision::m_attributeGroupContainerAttId;

namespace {

template <class T>
OM::ClassRegistration Registration(const char* name, OM::ClassIdentifier* id, const char* superclass, int count = 0,
                                   const OM::AttributeDescriptor* attributes = nullptr) {
  return OM::SchemaClassRegistration("Kora::Assy::Core", name, id, superclass, 0, count, attributes,
                                     OM::Object::CustomConstructObjectFunction<T>,
                                     OM::Object::SizeOfObjectFunction<T>);
}

const char* const kDesignClass = "Kora::Assy::Core::CollaborativeDesign";
const char* const kContainerClass = "Kora::Attr::AttributeGroupContainer";
const OM::AttributeDescriptor kRevisionAttributes[] = {
    {&ModelElementRevisionClassId, &ModelElementRevision::m_owningDesignAttId, "m_owningDesign", nullptr, &kDesignClass,
     1, OM_ATT_REFERENCE, OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&ModelElementRevision::m_owningDesign>},
    {&ModelElementRevisionClassId, &ModelElementRevision::m_attributeGroupContainerAttId, "m_attributeGroupContainer",
     nullptr, &kContainerClass, 2, OM_ATT_REFERENCE, OM_ELEMENTS_ONE, OM_ATT_FLAG_OWNED, 0,
     OM::AccessMember<&ModelElementRevision::m_attributeGroupContainer>},
    {&ModelElementRevisionClassId, &ModelElementRevision::m_designPartAttId, "m_designPart", nullptr, nullptr, 3,
     OM_ATT_TAG, OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&ModelElementRevision::m_designPart>},
    {&ModelElementRevisionClassId, &ModelElementRevision::m_modifiedAttId, "m_modified", nullptr, nullptr, 4,
     OM_ATT_LOGICAL, OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&ModelElementRevision::m_modified>},
};
const OM::AttributeDescriptor kOccurrenceAttributes[] = {
    {&DesignOccurrenceRevisionClassId, &DesignOccurrenceRevision::m_transformAttId, "m_transform", nullptr, nullptr, 1,
     OM_ATT_REAL, 16, 0, 0, OM::AccessMember<&DesignOccurrenceRevision::m_transform>},
    {&DesignOccurrenceRevisionClassId, &DesignOccurrenceRevision::m_hasTransformAttId, "m_hasTransform", nullptr,
     nullptr, 2, OM_ATT_LOGICAL, OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&DesignOccurrenceRevision::m_hasTransform>},
    {&DesignOccurrenceRevisionClassId, &DesignOccurrenceRevision::m_categoryAttId, "m_category", nullptr, nullptr, 3,
     OM_ATT_INT, OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&DesignOccurrenceRevision::m_category>},
};
const char* const kOccurrenceClass = "Kora::Assy::Core::DesignOccurrenceRevision";
const OM::AttributeDescriptor kSubordinateAttributes[] = {
    {&DesignSubordinateRevisionClassId, &DesignSubordinateRevision::m_rootRevisionAttId, "m_rootRevision", nullptr,
     &kOccurrenceClass, 1, OM_ATT_REFERENCE, OM_ELEMENTS_ONE, 0, 0,
     OM::AccessMember<&DesignSubordinateRevision::m_rootRevision>},
};
const OM::AttributeDescriptor kConditionalAttributes[] = {
    {&ConditionalElementRevisionClassId, &ConditionalElementRevision::m_effectivityFormulaAttId, "m_effectivityFormula",
     nullptr, nullptr, 1, OM_ATT_TEXT, OM_ELEMENTS_ONE, 0, 0,
     OM::AccessMember<&ConditionalElementRevision::m_effectivityFormula>},
};

constexpr const char* kBase = "Kora::Assy::Core::ModelElementRevision";
OM::ClassRegistrant g_base(Registration<ModelElementRevision>(kBase, &ModelElementRevisionClassId,
                                                              "Kora::OM::TaggedObject", 4, kRevisionAttributes));
OM::ClassRegistrant g_occurrence(Registration<DesignOccurrenceRevision>(kOccurrenceClass,
                                                                        &DesignOccurrenceRevisionClassId, kBase, 3,
                                                                        kOccurrenceAttributes));
OM::ClassRegistrant g_subordinate(Registration<DesignSubordinateRevision>(
    "Kora::Assy::Core::DesignSubordinateRevision", &DesignSubordinateRevisionClassId, kBase, 1, kSubordinateAttributes));
OM::ClassRegistrant g_conditional(Registration<ConditionalElementRevision>(
    "Kora::Assy::Core::ConditionalElementRevision", &ConditionalElementRevisionClassId, kBase, 1,
    kConditionalAttributes));
OM::ClassRegistrant g_feature(Registration<DesignFeatureRevision>("Kora::Assy::Core::DesignFeatureRevision",
                                                                  &DesignFeatureRevisionClassId, kBase));

bool IsOf(tag_t tag, OM::ClassIdentifier class_id) {
  const OM::Object* object = tag != NULL_TAG ? TAG_ask_pointer_of_tag(tag) : nullptr;
  return object != nullptr && class_id != 0 && object->IsOfClass(class_id);
}

bool Live(const OM::Object* object) { return object != nullptr && OM_is_valid_pointer(object); }

}  // namespace

void* ModelElementRevision::GetInterfaceByTypeInfo(const std::type_info& type) {
  if (type == typeid(Attr::IAttributeGroupOwner)) return static_cast<Attr::IAttributeGroupOwner*>(this);
  return OM::TaggedObject::GetInterfaceByTypeInfo(type);
}

std::vector<Attr::IAttributeGroup*> ModelElementRevision::GetAttributeGroups() const {
  std::vector<Attr::IAttributeGroup*> groups;
  if (const Attr::AttributeGroupContainer* container = GetAttributeGroupContainer()) container->GetAttributeGroups(&groups);
  return groups;
}

Attr::AttributeGroupContainer* ModelElementRevision::GetAttributeGroupContainer() const {
  return Live(m_attributeGroupContainer) ? dynamic_cast<Attr::AttributeGroupContainer*>(m_attributeGroupContainer)
                                         : nullptr;
}

Attr::AttributeGroupContainer* ModelElementRevision::EnsureAttributeGroupContainer() {
  if (Attr::AttributeGroupContainer* container = GetAttributeGroupContainer()) return container;
  Attr::AttributeGroupContainer* container = Attr::CreateAttributeGroupContainer(this);
  OM::SetReferencedObject(this, m_attributeGroupContainerAttId, container);
  return container;
}

CollaborativeDesign* ModelElementRevision::GetOwningCollaborativeDesign() const {
  return Live(m_owningDesign) ? dynamic_cast<CollaborativeDesign*>(m_owningDesign) : nullptr;
}

void ModelElementRevision::SetOwningCollaborativeDesign(CollaborativeDesign* design) {
  OM::SetReferencedObject(this, m_owningDesignAttId, static_cast<OM::Object*>(design));
}

tag_t ModelElementRevision::GetDesignPart() const {
  return m_designPart != NULL_TAG && TAG_ask_pointer_of_tag(m_designPart) != nullptr ? m_designPart : NULL_TAG;
}
void ModelElementRevision::SetDesignPart(tag_t part) { OM_set_tag(this, m_designPartAttId, part); }
void ModelElementRevision::SetModified(bool modified) { OM_set_logical(this, m_modifiedAttId, modified); }

void DesignOccurrenceRevision::GetTransform(double matrix[16]) const {
  for (int i = 0; i < 16; ++i) matrix[i] = m_hasTransform ? m_transform[i] : (i % 5 == 0 ? 1.0 : 0.0);
}
void DesignOccurrenceRevision::SetTransform(const double matrix[16]) {
  for (int i = 0; i < 16; ++i) OM_set_real_elem(this, m_transformAttId, i, matrix[i]);
  OM_set_logical(this, m_hasTransformAttId, true);
}
void DesignOccurrenceRevision::SetCategory(int category) { OM_set_int(this, m_categoryAttId, category); }

std::vector<DesignSubordinateRevision*> DesignOccurrenceRevision::GetDesignSubordinateRevisions() const {
  std::vector<DesignSubordinateRevision*> found;
  for (OM::Object* referencing : OM_ask_referencing_objects(this)) {
    if (referencing->IsOfClass(DesignSubordinateRevisionClassId) &&
        static_cast<DesignSubordinateRevision*>(referencing)->m_rootRevision == this) {
      found.push_back(static_cast<DesignSubordinateRevision*>(referencing));
    }
  }
  return found;
}

DesignOccurrenceRevision* DesignSubordinateRevision::GetRootDesignElementRevision() const {
  return Live(m_rootRevision) ? dynamic_cast<DesignOccurrenceRevision*>(m_rootRevision) : nullptr;
}
void DesignSubordinateRevision::SetRootDesignElementRevision(DesignOccurrenceRevision* root) {
  OM::SetReferencedObject(this, m_rootRevisionAttId, static_cast<OM::Object*>(root));
}

void ConditionalElementRevision::SetEffectivityFormula(const UString& formula) {
  OM_set_text(this, m_effectivityFormulaAttId, formula.utf8_str());
}

int GetDesignOccurrenceRevisions(const CollaborativeDesign* design, OM::Object*** revisions) {
  std::vector<OM::Object*> found;
  for (OM::Object* object : OM_ask_objects_of_class(DesignOccurrenceRevisionClassId, true)) {
    if (static_cast<ModelElementRevision*>(object)->m_owningDesign == static_cast<const OM::Object*>(design) &&
        design != nullptr) {
      found.push_back(object);
    }
  }
  *revisions = nullptr;
  if (found.empty()) return 0;
  *revisions = static_cast<OM::Object**>(SM_alloc(found.size() * sizeof(OM::Object*)));
  for (size_t i = 0; i < found.size(); ++i) (*revisions)[i] = found[i];
  return static_cast<int>(found.size());
}

ModelElementRevision* CreateModelElementRevision(tag_t part, OM::ClassIdentifier class_id) {
  if (class_id == 0 || (class_id != ModelElementRevisionClassId && class_id != DesignOccurrenceRevisionClassId &&
                        class_id != DesignSubordinateRevisionClassId && class_id != DesignFeatureRevisionClassId &&
                        class_id != ConditionalElementRevisionClassId)) {
    return nullptr;
  }
  auto* revision = static_cast<ModelElementRevision*>(OM_create_object(class_id));
  OM_set_owning_part(revision, part);
  return revision;
}

bool IsModelElementRevision(tag_t tag) { return IsOf(tag, ModelElementRevisionClassId); }
bool IsDesignComponentRevision(tag_t tag) {
  return IsOf(tag, DesignOccurrenceRevisionClassId) || IsOf(tag, DesignSubordinateRevisionClassId);
}
bool IsDesignFeatureRevision(tag_t tag) { return IsOf(tag, DesignFeatureRevisionClassId); }

}  // namespace Kora::Assy::Core
