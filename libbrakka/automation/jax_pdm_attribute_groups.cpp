// Implementation functions of the attribute group classes: a design's groups found and
// enumerated, a group's name and owners, an owner's groups and descriptions, and the revise
// builder's outcome.
#include <ja_pdm_attribute_groups.h>
#include <ja_result_codes.h>
#include <kora/dm_effectivity.h>
#include <kora/model_element_revisions.h>
#include <kora/sm.h>

#include <memory>
#include <vector>

#include "jax_builder_support.h"

using namespace Kora::Automation;
using Kora::Attr::IAttributeGroup;
using Kora::Attr::IAttributeGroupDescription;
using Kora::Attr::IAttributeGroupOwner;

namespace {

// The interface a tag's object carries; null for the null tag, a dead tag or an object without it.
template <class I>
I* InterfaceOfTag(tag_t tag) {
  Kora::OM::Object* object = tag != NULL_TAG ? TAG_ask_pointer_of_tag(tag) : nullptr;
  return object != nullptr ? static_cast<I*>(object->GetInterfaceByTypeInfo(typeid(I))) : nullptr;
}

tag_t TagOf(const Kora::OM::IBaseOMInterface* facet) { return OM_ask_object_tag(facet->GetBaseOMObject()); }

// A new persistent array of the tags, null for none unless `always`.
template <class T>
void PutTags(const std::vector<T*>& items, bool always, int* count, tag_t** tags) {
  *count = static_cast<int>(items.size());
  *tags = nullptr;
  if (items.empty() && !always) return;
  *tags = static_cast<tag_t*>(SM_alloc_persistent(items.size() * sizeof(tag_t)));
  for (size_t i = 0; i < items.size(); ++i) (*tags)[i] = TagOf(items[i]);
}

// The design occurrence revisions of a design, freed with the holder.
struct Revisions {
  explicit Revisions(const Kora::Assy::Core::CollaborativeDesign* design)
      : count(Kora::Assy::Core::GetDesignOccurrenceRevisions(design, &array)) {}
  ~Revisions() { SM_free(array); }
  Revisions(const Revisions&) = delete;
  Revisions& operator=(const Revisions&) = delete;
  // The revision at the index as an owner, or null when the element is of another class.
  Kora::Assy::Core::ModelElementRevision* At(unsigned index) const {
    Kora::OM::Object* object = array[index];
    if (object == nullptr || !object->IsOfClass(Kora::Assy::Core::DesignOccurrenceRevisionClassId)) return nullptr;
    return dynamic_cast<Kora::Assy::Core::ModelElementRevision*>(object);
  }
  Kora::OM::Object** array = nullptr;
  int count = 0;
};

}  // namespace

// ---- The collection ----
int JAX_PDM_ATTRIBUTE_GROUP_COLLECTION_FindObject(tag_t, const char* identifier, tag_t* found) {
  if (found == nullptr) return JA_ERR_NULL_POINTER;
  *found = NULL_TAG;
  if (identifier == nullptr || *identifier == '\0') return JA_ERR_NOT_FOUND;
  IAttributeGroup* group = Kora::Attr::GetAttributeGroupService()->FindAttributeGroup(Kora::UString(identifier));
  if (group == nullptr) return JA_ERR_NOT_FOUND;
  *found = TagOf(group);
  return 0;
}

// Cursor words: revision count at the start, index of the current group's revision, that
// revision's tag, its group count when last read, and the current group's index in it.
int JAX_PDM_ATTRIBUTE_GROUP_COLLECTION_enumerate(tag_t collection, tag_t* current, unsigned int* cursor) {
  if (current == nullptr || cursor == nullptr) return JA_ERR_NULL_POINTER;
  auto* design = Kora::OM::TagToTypedPointer<Kora::Assy::Core::CollaborativeDesign>(
      collection, Kora::Assy::Core::CollaborativeDesignClassId);
  // A design gone while it was walked has changed: answering nothing changed would hand the same
  // group out again and again.
  if (design == nullptr) return *current != NULL_TAG ? JA_ERR_COLLECTION_CHANGED : 0;
  const Revisions revisions(design);
  const auto n = static_cast<unsigned>(revisions.count);
  if (*current != NULL_TAG) {
    if (cursor[0] != n || cursor[1] >= n) return JA_ERR_COLLECTION_CHANGED;
    Kora::Assy::Core::ModelElementRevision* revision = revisions.At(cursor[1]);
    if (revision == nullptr || revision->GetTag() != cursor[2]) return JA_ERR_COLLECTION_CHANGED;
    const Kora::Attr::AttributeGroupContainer* container = revision->GetAttributeGroupContainer();
    if (container == nullptr || static_cast<unsigned>(container->GetAttributeGroupCount()) != cursor[3]) {
      return JA_ERR_COLLECTION_CHANGED;
    }
    const IAttributeGroup* group = container->GetAttributeGroup(static_cast<int>(cursor[4]));
    if (group == nullptr || TagOf(group) != *current) return JA_ERR_COLLECTION_CHANGED;
    ++cursor[4];
    *current = NULL_TAG;
  } else {
    cursor[0] = n;
    cursor[1] = cursor[2] = cursor[3] = cursor[4] = 0;
  }
  for (unsigned i = cursor[1]; i < cursor[0]; ++i) {
    Kora::Assy::Core::ModelElementRevision* revision = revisions.At(i);
    const Kora::Attr::AttributeGroupContainer* container =
        revision != nullptr ? revision->GetAttributeGroupContainer() : nullptr;
    if (container == nullptr) continue;  // passed over; its place in the cursor stays
    cursor[3] = static_cast<unsigned>(container->GetAttributeGroupCount());
    if (cursor[4] < cursor[3]) {
      const IAttributeGroup* group = container->GetAttributeGroup(static_cast<int>(cursor[4]));
      if (group == nullptr) return JA_ERR_COLLECTION_CHANGED;
      *current = TagOf(group);
      cursor[1] = i;
      cursor[2] = revision->GetTag();
      return 0;
    }
    cursor[4] = 0;
  }
  return 0;
}

// ---- A group ----
int JAX_PDM_ATTRIBUTE_GROUP_get_DisplayName(tag_t group_tag, char** name) {
  if (name == nullptr) return JA_ERR_NULL_POINTER;
  const IAttributeGroup* group = InterfaceOfTag<IAttributeGroup>(group_tag);
  if (group == nullptr) return JA_ERR_MISSING_OBJECT;
  *name = SM_string_copy(group->GetDisplayName().utf8_str());
  return 0;
}

int JAX_PDM_ATTRIBUTE_GROUP_GetReferencingAttributeGroupOwners(tag_t group_tag, int* count, tag_t** owners) {
  if (const int status = CheckArrayOutputs(count, owners)) return status;
  const IAttributeGroup* group = InterfaceOfTag<IAttributeGroup>(group_tag);
  if (group == nullptr) return 0;
  PutTags(group->GetReferencingOwners(), false, count, owners);
  return 0;
}

int JAX_PDM_ATTRIBUTE_GROUP_DetachAttributeGroup(tag_t group_tag, tag_t owner_tag) {
  IAttributeGroupOwner* owner = InterfaceOfTag<IAttributeGroupOwner>(owner_tag);
  if (owner == nullptr) return JA_ERR_MISSING_OBJECT;
  if (Kora::Attr::AttributeGroupContainer* container = owner->GetAttributeGroupContainer()) {
    container->DetachAttributeGroup(InterfaceOfTag<IAttributeGroup>(group_tag));
  }
  return 0;
}

// ---- An owner ----
int JAX_PDM_IATTRIBUTE_GROUP_OWNER_Create(tag_t owner, tag_t description, tag_t* group) {
  if (group == nullptr) return JA_ERR_NULL_POINTER;
  IAttributeGroup* made = Kora::Attr::GetAttributeGroupService()->CreateAttributeGroup(
      InterfaceOfTag<IAttributeGroupOwner>(owner), InterfaceOfTag<IAttributeGroupDescription>(description));
  if (made != nullptr) *group = TagOf(made);
  return 0;
}

int JAX_PDM_IATTRIBUTE_GROUP_OWNER_CreateAttributeGroupReviseBuilder4(tag_t owner_tag, int count, const tag_t* groups,
                                                                      bool keep_original, JA_AGRB_SaveAs type,
                                                                      tag_t* builder) {
  if (builder == nullptr) return JA_ERR_NULL_POINTER;
  *builder = NULL_TAG;
  if (type != JA_PDM_ATTRIBUTE_GROUP_REVISE_BUILDER_SaveAsActionType_NewRevision &&
      type != JA_PDM_ATTRIBUTE_GROUP_REVISE_BUILDER_SaveAsActionType_NewAttributeGroup) {
    return JA_ERR_INDEX_OUT_OF_RANGE;
  }
  IAttributeGroupOwner* owner = InterfaceOfTag<IAttributeGroupOwner>(owner_tag);
  if (owner == nullptr || count < 1 || groups == nullptr) return 0;
  std::vector<IAttributeGroup*> found;
  for (int i = 0; i < count; ++i) {
    if (IAttributeGroup* group = InterfaceOfTag<IAttributeGroup>(groups[i])) found.push_back(group);
  }
  if (found.empty()) return 0;
  if (JA_AGRB* made = Kora::Attr::AttributeGroupReviseBuilderFactory::Create(owner, found, keep_original, type)) {
    *builder = made->GetTag();
  }
  return 0;
}

int JAX_PDM_IATTRIBUTE_GROUP_OWNER_CreateAttributeGroupReviseBuilder1(tag_t owner, int count, const tag_t* groups,
                                                                      tag_t* builder) {
  return JAX_PDM_IATTRIBUTE_GROUP_OWNER_CreateAttributeGroupReviseBuilder4(
      owner, count, groups, false, JA_PDM_ATTRIBUTE_GROUP_REVISE_BUILDER_SaveAsActionType_NewRevision, builder);
}

int JAX_PDM_IATTRIBUTE_GROUP_OWNER_GetAttributeGroups(tag_t owner_tag, int* count, tag_t** groups) {
  if (const int status = CheckArrayOutputs(count, groups)) return status;
  const IAttributeGroupOwner* owner = InterfaceOfTag<IAttributeGroupOwner>(owner_tag);
  const Kora::Attr::AttributeGroupContainer* container = owner != nullptr ? owner->GetAttributeGroupContainer() : nullptr;
  if (container == nullptr || container->GetAttributeGroupCount() < 1) return 0;
  std::vector<IAttributeGroup*> all;
  container->GetAttributeGroups(&all);
  PutTags(all, false, count, groups);
  return 0;
}

int JAX_PDM_IATTRIBUTE_GROUP_OWNER_GetAttributeGroupDescriptions(tag_t owner_tag, int* count, tag_t** descriptions) {
  if (const int status = CheckArrayOutputs(count, descriptions)) return status;
  IAttributeGroupOwner* owner = InterfaceOfTag<IAttributeGroupOwner>(owner_tag);
  if (owner == nullptr) return 0;
  std::vector<IAttributeGroupDescription*> found;
  Kora::Attr::GetAttributeGroupService()->GetAttributeGroupDescriptions(owner, &found);
  PutTags(found, true, count, descriptions);
  return 0;
}

// ---- The revise builder ----

int JAX_PDM_ATTRIBUTE_GROUP_REVISE_BUILDER_GetRevisedAttributeGroups(JA_AGRB* b, int* count, tag_t** groups) {
  if (const int status = CheckArrayOutputs(count, groups)) return status;
  if (b == nullptr) return 0;
  if (const int status = CheckArguments(b)) return status;
  std::vector<IAttributeGroup*> revised;
  b->GetLiveAttributeGroups(&revised);
  PutTags(revised, true, count, groups);
  return 0;
}

int JAX_PDM_ATTRIBUTE_GROUP_REVISE_BUILDER_GetOperationErrors(JA_AGRB* b, JA_OperationErrors** errors) {
  if (errors == nullptr) return JA_ERR_NULL_POINTER;
  if (const int status = CheckArguments(b)) return status;
  // The copy is the caller's.
  *errors = std::make_unique<JA_OperationErrors>(b->GetOperationErrors()).release();
  return 0;
}

int JAX_PDM_ATTRIBUTE_GROUP_REVISE_BUILDER_GetOperationFailures(JA_AGRB* b, ERROR_LIST_s** failures) {
  if (failures == nullptr) return JA_ERR_NULL_POINTER;
  if (const int status = CheckArguments(b)) return status;
  *failures = b->GetOperationFailures();
  return 0;
}

int JAX_PDM_ATTRIBUTE_GROUP_REVISE_BUILDER_GetLogicalObjects(JA_AGRB* b, int* count, tag_t** objects) {
  if (const int status = CheckArrayOutputs(count, objects)) return status;
  if (const int status = CheckArguments(b)) return status;
  std::vector<JA_AGRB::CopyLogicalObject*> copies;
  b->GetLiveAttributeGroupLogicalObjects(&copies);
  *count = static_cast<int>(copies.size());
  *objects = static_cast<tag_t*>(SM_alloc_persistent(copies.size() * sizeof(tag_t)));
  for (size_t i = 0; i < copies.size(); ++i) (*objects)[i] = copies[i]->GetTag();
  return 0;
}
