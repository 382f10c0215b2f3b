// Revisions of model elements of a collaborative design and their kinds.
#include <kora/dm_effectivity.h>
#include <kora/model_element_revisions.h>
#include <kora/sm.h>

namespace Kora::Assy::Core {

OM::ClassIdentifier ModelElementRevisionClassId = 0, DesignOccurrenceRevisionClassId = 0,
                    DesignSubordinateRevisionClassId = 0, DesignFeatureRevisionClassId = 0;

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
};

constexpr const char* kBase = "Kora::Assy::Core::ModelElementRevision";
OM::ClassRegistrant g_base(Registration<ModelElementRevision>(kBase, &ModelElementRevisionClassId,
                                                              "Kora::OM::TaggedObject", 2, kRevisionAttributes));
OM::ClassRegistrant g_occurrence(Registration<DesignOccurrenceRevision>(
    "Kora::Assy::Core::DesignOccurrenceRevision", &DesignOccurrenceRevisionClassId, kBase));
OM::ClassRegistrant g_subordinate(Registration<DesignSubordinateRevision>(
    "Kora::Assy::Core::DesignSubordinateRevision", &DesignSubordinateRevisionClassId, kBase));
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
                        class_id != DesignSubordinateRevisionClassId && class_id != DesignFeatureRevisionClassId)) {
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
