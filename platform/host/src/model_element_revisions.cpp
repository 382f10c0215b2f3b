// Model elements of a collaborative design, their revisions and the revisions' kinds.
#include <kora/assy.h>
#include <kora/dm_effectivity.h>
#include <kora/error.h>
#include <kora/model_element_revisions.h>
#include <kora/occ_parts.h>
#include <kora/part.h>
#include <kora/sm.h>

#include <algorithm>

namespace Kora::Assy::Core {

// These stay 0 until their classes are registered, which is why functions below treat a class id
// of 0 as no class at all.
OM::ClassIdentifier ModelElementClassId = 0, ModelElementRevisionClassId = 0, DesignOccurrenceRevisionClassId = 0,
                    DesignSubordinateRevisionClassId = 0, DesignFeatureRevisionClassId = 0,
                    ConditionalElementRevisionClassId = 0;
OM::AttributeId ModelElementRevision::m_designPartAttId, ModelElementRevision::m_modifiedAttId,
    ModelElementRevision::m_overridePartAttId, ModelElementRevision::m_positioningStatusAttId,
    ModelElementRevision::m_absolutelyPositionedAttId, ModelElementRevision::m_excludedFromSpatialSearchAttId,
    ModelElementRevision::m_componentsAttId;
OM::AttributeId DesignOccurrenceRevision::m_transformAttId, DesignOccurrenceRevision::m_hasTransformAttId,
    DesignOccurrenceRevision::m_categoryAttId;
OM::AttributeId DesignSubordinateRevision::m_rootRevisionAttId;
OM::AttributeId ConditionalElementRevision::m_effectivityFormulaAttId;

OM::AttributeId ModelElement::m_owningDesignAttId, ModelElement::m_attributeGroupContainerAttId;

namespace {

// T must be the C++ class that belongs to the name, since it decides which constructor and size
// are registered. The defaults suit a class without attributes of its own.
template <class T>
OM::ClassRegistration Registration(const char* name, OM::ClassIdentifier* id, const char* superclass, int count = 0,
                                   const OM::AttributeDescriptor* attributes = nullptr) {
  return OM::SchemaClassRegistration("Kora::Assy::Core", name, id, superclass, 0, count, attributes,
                                     OM::Object::CustomConstructObjectFunction<T>,
                                     OM::Object::SizeOfObjectFunction<T>);
}

// The reference rows below take the address of these pointers, so they must be objects that live
// as long as the tables.
const char* const kDesignClass = "Kora::Assy::Core::CollaborativeDesign";
const char* const kContainerClass = "Kora::Attr::AttributeGroupContainer";
// The attribute group container is flagged as owned by the element, while the owning design is a
// plain reference. The element is the parent of its container but only points at its design.
const OM::AttributeDescriptor kElementAttributes[] = {
    {&ModelElementClassId, &ModelElement::m_owningDesignAttId, "m_owningDesign", nullptr, &kDesignClass, 1,
     OM_ATT_REFERENCE, OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&ModelElement::m_owningDesign>},
    {&ModelElementClassId, &ModelElement::m_attributeGroupContainerAttId, "m_attributeGroupContainer", nullptr,
     &kContainerClass, 2, OM_ATT_REFERENCE, OM_ELEMENTS_ONE, OM_ATT_FLAG_OWNED, 0,
     OM::AccessMember<&ModelElement::m_attributeGroupContainer>},
};
using MER = ModelElementRevision;
// The numbers run from 3 to 9 here, not from 1. The count of 7 in the registration of this class
// must follow the number of rows, as it is written out by hand.
const OM::AttributeDescriptor kRevisionAttributes[] = {
    {&ModelElementRevisionClassId, &MER::m_designPartAttId, "m_designPart", nullptr, nullptr, 3, OM_ATT_TAG,
     OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&MER::m_designPart>},
    {&ModelElementRevisionClassId, &MER::m_modifiedAttId, "m_modified", nullptr, nullptr, 4, OM_ATT_LOGICAL,
     OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&MER::m_modified>},
    {&ModelElementRevisionClassId, &MER::m_overridePartAttId, "m_overridePart", nullptr, nullptr, 5, OM_ATT_TAG,
     OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&MER::m_overridePart>},
    {&ModelElementRevisionClassId, &MER::m_positioningStatusAttId, "m_positioningStatus", nullptr, nullptr, 6,
     OM_ATT_INT, OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&MER::m_positioningStatus>},
    {&ModelElementRevisionClassId, &MER::m_absolutelyPositionedAttId, "m_absolutelyPositioned", nullptr, nullptr, 7,
     OM_ATT_LOGICAL, OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&MER::m_absolutelyPositioned>},
    {&ModelElementRevisionClassId, &MER::m_excludedFromSpatialSearchAttId, "m_excludedFromSpatialSearch", nullptr,
     nullptr, 8, OM_ATT_LOGICAL, OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&MER::m_excludedFromSpatialSearch>},
    {&ModelElementRevisionClassId, &MER::m_componentsAttId, "m_components", nullptr, nullptr, 9, OM_ATT_TAG,
     OM_ELEMENTS_VARIABLE, 0, 0, OM::AccessMember<&MER::m_components>},
};
// The transform is sixteen reals with a separate flag that tells whether one was set; GetTransform
// depends on that flag.
const OM::AttributeDescriptor kOccurrenceAttributes[] = {
    {&DesignOccurrenceRevisionClassId, &DesignOccurrenceRevision::m_transformAttId, "m_transform", nullptr, nullptr, 1,
     OM_ATT_REAL, 16, 0, 0, OM::AccessMember<&DesignOccurrenceRevision::m_transform>},
    {&DesignOccurrenceRevisionClassId, &DesignOccurrenceRevision::m_hasTransformAttId, "m_hasTransform", nullptr,
     nullptr, 2, OM_ATT_LOGICAL, OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&DesignOccurrenceRevision::m_hasTransform>},
    {&DesignOccurrenceRevisionClassId, &DesignOccurrenceRevision::m_categoryAttId, "m_category", nullptr, nullptr, 3,
     OM_ATT_INT, OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&DesignOccurrenceRevision::m_category>},
};
const char* const kOccurrenceClass = "Kora::Assy::Core::DesignOccurrenceRevision";
// The reference back to the occurrence revision is the only stored link between the two;
// GetDesignSubordinateRevisions finds the other direction by search.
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

constexpr const char* kElement = "Kora::Assy::Core::ModelElement";
constexpr const char* kBase = "Kora::Assy::Core::ModelElementRevision";
// The registrants are constructed from top to bottom, so each superclass of this file is
// registered before the classes that name it.
OM::ClassRegistrant g_element(Registration<ModelElement>(kElement, &ModelElementClassId, "Kora::OM::TaggedObject", 2,
                                                         kElementAttributes));
// Stands between the element and its revisions in the class chain: ModelElement,
// ConditionalElementRevision, ModelElementRevision, then the occurrence, subordinate and feature
// revisions. Every revision therefore has an effectivity formula.
constexpr const char* kConditional = "Kora::Assy::Core::ConditionalElementRevision";
OM::ClassRegistrant g_conditional(Registration<ConditionalElementRevision>(kConditional,
                                                                           &ConditionalElementRevisionClassId, kElement,
                                                                           1, kConditionalAttributes));
OM::ClassRegistrant g_base(Registration<ModelElementRevision>(kBase, &ModelElementRevisionClassId, kConditional, 7,
                                                              kRevisionAttributes));
OM::ClassRegistrant g_occurrence(Registration<DesignOccurrenceRevision>(kOccurrenceClass,
                                                                        &DesignOccurrenceRevisionClassId, kBase, 3,
                                                                        kOccurrenceAttributes));
OM::ClassRegistrant g_subordinate(Registration<DesignSubordinateRevision>("Kora::Assy::Core::DesignSubordinateRevision",
                                                                          &DesignSubordinateRevisionClassId, kBase, 1,
                                                                          kSubordinateAttributes));
// Adds no attributes; the class exists to tell feature revisions apart by class id.
OM::ClassRegistrant g_feature(Registration<DesignFeatureRevision>("Kora::Assy::Core::DesignFeatureRevision",
                                                                  &DesignFeatureRevisionClassId, kBase));

// Answers false for a null tag, a tag without an object and a class that has no id yet, so the
// public tests below can take whatever tag they are given.
bool IsOf(tag_t tag, OM::ClassIdentifier class_id) {
  const OM::Object* object = tag != NULL_TAG ? TAG_ask_pointer_of_tag(tag) : nullptr;
  return object != nullptr && class_id != 0 && object->IsOfClass(class_id);
}

// Must come before a dynamic_cast on a stored reference, because the cast reads the object and
// would fail on one already deleted.
bool Live(const OM::Object* object) { return object != nullptr && OM_is_valid_pointer(object); }

}  // namespace

// The cast to the interface before the conversion to void* matters: with several bases the
// interface can lie at another address than the element, and the caller casts the void* straight
// back to the interface. Types not handled here go to the base class.
void* ModelElement::GetInterfaceByTypeInfo(const std::type_info& type) {
  if (type == typeid(Attr::IAttributeGroupOwner)) return static_cast<Attr::IAttributeGroupOwner*>(this);
  if (type == typeid(Assemblies::IPartitionMember)) return static_cast<Assemblies::IPartitionMember*>(this);
  return OM::TaggedObject::GetInterfaceByTypeInfo(type);
}

// Without a container the list is empty; asking does not create one.
std::vector<Attr::IAttributeGroup*> ModelElement::GetAttributeGroups() const {
  std::vector<Attr::IAttributeGroup*> groups;
  if (const Attr::AttributeGroupContainer* container = GetAttributeGroupContainer()) container->GetAttributeGroups(&groups);
  return groups;
}

// Null when there is no container, when it has been deleted or when the reference holds an object
// of another type.
Attr::AttributeGroupContainer* ModelElement::GetAttributeGroupContainer() const {
  return Live(m_attributeGroupContainer) ? dynamic_cast<Attr::AttributeGroupContainer*>(m_attributeGroupContainer)
                                         : nullptr;
}

// Reuses a live container and creates one otherwise, so repeated calls give the same container. A
// reference to a deleted container is replaced by the new one.
Attr::AttributeGroupContainer* ModelElement::EnsureAttributeGroupContainer() {
  if (Attr::AttributeGroupContainer* container = GetAttributeGroupContainer()) return container;
  Attr::AttributeGroupContainer* container = Attr::CreateAttributeGroupContainer(this);
  OM::SetReferencedObject(this, m_attributeGroupContainerAttId, container);
  return container;
}

Assemblies::PartitionSet ModelElement::GetMemberPartitions() const { return Assemblies::AskPartitionsOfMember(this); }

CollaborativeDesign* ModelElement::GetOwningCollaborativeDesign() const {
  return Live(m_owningDesign) ? dynamic_cast<CollaborativeDesign*>(m_owningDesign) : nullptr;
}

// Goes through OM::SetReferencedObject rather than assigning the member, as the other setters go
// through OM calls. A null design is passed on as a null reference.
void ModelElement::SetOwningCollaborativeDesign(CollaborativeDesign* design) {
  OM::SetReferencedObject(this, m_owningDesignAttId, static_cast<OM::Object*>(design));
}

// Adds the positioning interface and leaves the others to ModelElement, so a revision also answers
// for attribute groups and partitions.
void* ModelElementRevision::GetInterfaceByTypeInfo(const std::type_info& type) {
  if (type == typeid(IPositionedElement)) return static_cast<IPositionedElement*>(this);
  return ModelElement::GetInterfaceByTypeInfo(type);
}

// The stored tag is tested on every read, since a part that was valid when set may have gone
// since; the answer is then null.
PART_part* ModelElementRevision::GetOverridePart() const {
  return PART_is_part(m_overridePart) ? static_cast<PART_part*>(TAG_ask_pointer_of_tag(m_overridePart)) : nullptr;
}

// NULL_TAG clears the override; any other tag must be a loaded part.
void ModelElementRevision::SetOverridePart(tag_t part) {
  if (part != NULL_TAG && !PART_is_part(part)) {
    ERROR_raise(__FILE__, __LINE__, PART_ERR_NOT_A_PART, "Tag %u is not a loaded part", part);
  }
  OM_set_tag(this, m_overridePartAttId, part);
}

void ModelElementRevision::SetPositioningStatus(int status) { OM_set_int(this, m_positioningStatusAttId, status); }
void ModelElementRevision::SetAbsolutelyPositioned(bool absolute) {
  OM_set_logical(this, m_absolutelyPositionedAttId, absolute);
}
void ModelElementRevision::SetExcludeFromSpatialSearch(bool exclude) {
  OM_set_logical(this, m_excludedFromSpatialSearchAttId, exclude);
}

std::vector<tag_t> ModelElementRevision::GetComponents() const { return OM_ask_tags(this, m_componentsAttId); }

void ModelElementRevision::AddComponent(tag_t component) {
  if (!ASSY_is_component(component)) {
    ERROR_raise(__FILE__, __LINE__, ASSY_ERR_NOT_COMPONENT, "Tag %u is not a component", component);
  }
  // A component already in the list is left where it is, so adding it again changes nothing.
  const std::vector<tag_t> components = GetComponents();
  if (std::find(components.begin(), components.end(), component) != components.end()) return;
  // Writes one tag at the index just past the end, which appends it: with two components present
  // it goes to index 2.
  OM_set_tags(this, m_componentsAttId, static_cast<int>(components.size()), 1, &component);
}

// A stored tag that no longer leads to an object is reported as NULL_TAG, although the attribute
// itself keeps it. SetDesignPart stores the tag without a check, so this is where it is tested.
tag_t ModelElementRevision::GetDesignPart() const {
  return m_designPart != NULL_TAG && TAG_ask_pointer_of_tag(m_designPart) != nullptr ? m_designPart : NULL_TAG;
}
void ModelElementRevision::SetDesignPart(tag_t part) { OM_set_tag(this, m_designPartAttId, part); }
void ModelElementRevision::SetModified(bool modified) { OM_set_logical(this, m_modifiedAttId, modified); }

void DesignOccurrenceRevision::GetTransform(double matrix[16]) const {
  // Without a transform the answer is the identity: indices 0, 5, 10 and 15 are the diagonal of a
  // 4 by 4 matrix and get 1, the rest get 0.
  for (int i = 0; i < 16; ++i) matrix[i] = m_hasTransform ? m_transform[i] : (i % 5 == 0 ? 1.0 : 0.0);
}
// The flag is set after all sixteen values, so it does not announce a transform that is only
// partly stored.
void DesignOccurrenceRevision::SetTransform(const double matrix[16]) {
  for (int i = 0; i < 16; ++i) OM_set_real_elem(this, m_transformAttId, i, matrix[i]);
  OM_set_logical(this, m_hasTransformAttId, true);
}
void DesignOccurrenceRevision::SetCategory(int category) { OM_set_int(this, m_categoryAttId, category); }

// Searches the objects that refer to this one instead of keeping a list, so there is no second
// list to keep in step when a subordinate changes its root.
std::vector<DesignSubordinateRevision*> DesignOccurrenceRevision::GetDesignSubordinateRevisions() const {
  std::vector<DesignSubordinateRevision*> found;
  for (OM::Object* referencing : OM_ask_referencing_objects(this)) {
    // The class test must come first, as it makes the cast valid. The second test drops
    // subordinates that refer to this revision through some other attribute.
    if (referencing->IsOfClass(DesignSubordinateRevisionClassId) &&
        static_cast<DesignSubordinateRevision*>(referencing)->m_rootRevision == this) {
      found.push_back(static_cast<DesignSubordinateRevision*>(referencing));
    }
  }
  return found;
}

// Null when no root is set, when the root has been deleted or when it is not an occurrence
// revision.
DesignOccurrenceRevision* DesignSubordinateRevision::GetRootDesignElementRevision() const {
  return Live(m_rootRevision) ? dynamic_cast<DesignOccurrenceRevision*>(m_rootRevision) : nullptr;
}
void DesignSubordinateRevision::SetRootDesignElementRevision(DesignOccurrenceRevision* root) {
  OM::SetReferencedObject(this, m_rootRevisionAttId, static_cast<OM::Object*>(root));
}

// The formula is stored as UTF-8 text and is not parsed or checked here.
void ConditionalElementRevision::SetEffectivityFormula(const UString& formula) {
  OM_set_text(this, m_effectivityFormulaAttId, formula.utf8_str());
}

// Looks through the occurrence revisions and returns the count, with the matches in an array from
// SM_alloc. The array belongs to the caller; the revisions in it do not.
int GetDesignOccurrenceRevisions(const CollaborativeDesign* design, OM::Object*** revisions) {
  std::vector<OM::Object*> found;
  for (OM::Object* object : OM_ask_objects_of_class(DesignOccurrenceRevisionClassId, true)) {
    // The test for a null design is needed because revisions without a design hold null too and
    // would all match it.
    if (static_cast<ModelElementRevision*>(object)->m_owningDesign == static_cast<const OM::Object*>(design) &&
        design != nullptr) {
      found.push_back(object);
    }
  }
  *revisions = nullptr;
  // With no match the array pointer stays null and nothing is allocated.
  if (found.empty()) return 0;
  *revisions = static_cast<OM::Object**>(SM_alloc(found.size() * sizeof(OM::Object*)));
  for (size_t i = 0; i < found.size(); ++i) (*revisions)[i] = found[i];
  return static_cast<int>(found.size());
}

// The owning part is set right after creation, as in the two other create functions; the caller
// need not do it.
ModelElement* CreateModelElement(tag_t part) {
  auto* element = static_cast<ModelElement*>(OM_create_object(ModelElementClassId));
  OM_set_owning_part(element, part);
  return element;
}

// Collects the part occurrences of the components of the revision, looked up in the part that owns
// the revision. A null or deleted revision gives an empty list.
std::vector<tag_t> Utilities::GetPartOccsFromModelElementRevision(const ModelElementRevision* revision) {
  std::vector<tag_t> found;
  if (revision == nullptr || !OM_is_valid_pointer(revision)) return found;
  const tag_t part = OM_ask_owning_part(revision);
  for (tag_t component : revision->GetComponents()) {
    for (tag_t part_occ : OCC_ask_part_occs_of_instance_in_part(component, part)) {
      // Two components can lead to the same part occurrence; it is kept once, in the order first
      // found.
      if (std::find(found.begin(), found.end(), part_occ) == found.end()) found.push_back(part_occ);
    }
  }
  return found;
}

// Creates one of four revision classes and returns null for any other id. A
// ConditionalElementRevision is refused here and has its own function below.
ModelElementRevision* CreateModelElementRevision(tag_t part, OM::ClassIdentifier class_id) {
  // The test for 0 comes first because an unregistered class also has id 0 and would otherwise
  // compare equal.
  if (class_id == 0 || (class_id != ModelElementRevisionClassId && class_id != DesignOccurrenceRevisionClassId &&
                        class_id != DesignSubordinateRevisionClassId && class_id != DesignFeatureRevisionClassId)) {
    return nullptr;
  }
  auto* revision = static_cast<ModelElementRevision*>(OM_create_object(class_id));
  OM_set_owning_part(revision, part);
  return revision;
}

ConditionalElementRevision* CreateConditionalElementRevision(tag_t part) {
  auto* element = static_cast<ConditionalElementRevision*>(OM_create_object(ConditionalElementRevisionClassId));
  OM_set_owning_part(element, part);
  return element;
}

bool IsModelElementRevision(tag_t tag) { return IsOf(tag, ModelElementRevisionClassId); }
// Component revisions are the occurrence and subordinate kinds; a feature revision or a plain
// ModelElementRevision answers false.
bool IsDesignComponentRevision(tag_t tag) {
  return IsOf(tag, DesignOccurrenceRevisionClassId) || IsOf(tag, DesignSubordinateRevisionClassId);
}
bool IsDesignFeatureRevision(tag_t tag) { return IsOf(tag, DesignFeatureRevisionClassId); }

}  // namespace Kora::Assy::Core
