// The attribute group revise builder: for each attribute group of an owner it prepares a
// data-management copy (a new revision of the group, or a new group copied from it) in a product
// content builder, commits them together once, and keeps per logical object the error codes of
// those that failed, read back as an error list.
#pragma once

#include <brakka_export.h>
#include <kora/attr_groups.h>
#include <kora/dm_effectivity.h>
#include <kora/dm_precreation.h>
#include <kora/error_list.h>
#include <kora/jax_builder.h>
#include <kora/om.h>
#include <kora/om_non_undoable.h>
#include <kora/om_tag_untyped_map.h>

#include <memory>
#include <vector>

enum JA_PDM_ATTRIBUTE_GROUP_REVISE_BUILDER_SaveAsActionType : int {
  JA_PDM_ATTRIBUTE_GROUP_REVISE_BUILDER_SaveAsActionType_NewRevision = 0,
  JA_PDM_ATTRIBUTE_GROUP_REVISE_BUILDER_SaveAsActionType_NewAttributeGroup = 1
};

namespace Kora::Attr {

// What a revise builder keeps outside undo: the errors the caller hands in.
class BRAKKA_EXPORT AttributeGroupReviseBuilder_NU : public OM::NonUndoableAttributesBase {
 public:
  DataManagement::OperationError m_operationErrors;
};

class BRAKKA_EXPORT AttributeGroupReviseBuilder : public JAX_BUILDER {
 public:
  static OM::ClassIdentifier& ThisClassId;
  using SaveAsActionType = JA_PDM_ATTRIBUTE_GROUP_REVISE_BUILDER_SaveAsActionType;
  using CopyLogicalObject = DataManagement::PreCreation::ICopyLogicalObject;

  AttributeGroupReviseBuilder(OM::ClassIdentifier class_id, void* argument);
  ~AttributeGroupReviseBuilder() override;

  // On the owner's part: the groups, the flag and the type stored, the product content builder
  // and the failure map made, and one copy logical object per group prepared. A null owner or
  // group raises OM_ERR_BAD_ARGUMENT.
  void InitCreate(IAttributeGroupOwner* owner, const std::vector<IAttributeGroup*>& groups, bool keep_original,
                  SaveAsActionType type);
  char* ask_journal_class_name() override;
  // Commits the product content builder once. The builder counts as committed only when that
  // commit succeeded; the failures of single logical objects are gathered either way, and an
  // error of the commit passes on to the caller.
  unsigned commit() override;
  void cascade_destroy() override;

  void GetAttributeGroups(std::vector<IAttributeGroup*>* groups) const;
  IAttributeGroup* GetAttributeGroups(int index) const;
  int GetAttributeGroupsCount() const { return m_attributeGroups.Length(); }
  void GetAttributeGroups(int first, int count, std::vector<IAttributeGroup*>* groups) const;
  // The groups of GetAttributeGroups still there, read without touching one deleted since: each is
  // the source or the result group of its copy logical object, references a deletion clears.
  void GetLiveAttributeGroups(std::vector<IAttributeGroup*>* groups) const;
  // The copy logical objects still there (the product content builder may have removed one).
  void GetLiveAttributeGroupLogicalObjects(std::vector<CopyLogicalObject*>* objects) const;
  // The builder keeps the logical objects: the shared pointers never delete them.
  void GetAttributeGroupLogicalObjects(std::vector<std::shared_ptr<CopyLogicalObject>>* objects) const;
  CopyLogicalObject* GetAttributeGroupLogicalObjects(int index) const;
  int GetAttributeGroupLogicalObjectsCount() const { return m_attributeGroupLogicalObjects.Length(); }
  IAttributeGroupOwner* GetAttributeGroupOwner() const;
  bool GetKeepOriginalAttributeGroup() const { return m_keepOriginalAttributeGroup; }
  void SetKeepOriginalAttributeGroup(bool keep);
  SaveAsActionType GetOperationType() const { return static_cast<SaveAsActionType>(m_operationType); }
  void SetOperationType(SaveAsActionType type);
  bool IsCommitted() const { return m_committed; }
  void SetCommitted(bool committed);
  DataManagement::OperationError GetOperationErrors() const;
  void SetOperationErrors(const DataManagement::OperationError& errors);
  // Per logical object tag, each of its codes with its message; the caller frees the list with
  // ERROR_LIST_free.
  ERROR_LIST_s* GetOperationFailures() const;
  Assy::ProductContentBuilder* GetProductContentBuilder() const;
  OM_tag_untyped_map* GetOperationFailuresMap() const;
  AttributeGroupReviseBuilder_NU* GetNonUndoableAttributes() const { return om_non_undoable_atts; }

  // Generated setters.
  void SetAttributeGroupsCount(int count);
  void SetAttributeGroups(int index, IAttributeGroup* group);
  void SetAttributeGroupLogicalObjectsCount(int count);
  void SetAttributeGroupLogicalObjects(int index, CopyLogicalObject* object);
  void SetAttributeGroupOwner(IAttributeGroupOwner* owner);
  void SetOperationFailures(OM_tag_untyped_map* map);
  void SetProductContentBuilder(Assy::ProductContentBuilder* builder);

  bool m_committed = false;
  // The groups, their logical objects and the owner are interfaces the builder is handed: it
  // keeps plain pointers to them for its one commit.
  OM::PlainPointerVla m_attributeGroups;
  OM::Object* m_productContentBuilder = nullptr;
  OM::Object* m_operationFailures = nullptr;
  OM::PlainPointerVla m_attributeGroupLogicalObjects;
  int32_t m_operationType = 0;
  bool m_keepOriginalAttributeGroup = false;
  IAttributeGroupOwner* m_attributeGroupOwner = nullptr;
  AttributeGroupReviseBuilder_NU* om_non_undoable_atts = nullptr;
  static OM::AttributeId m_committedAttId, m_attributeGroupsAttId, m_operationErrorsAttId, m_productContentBuilderAttId,
      m_operationFailuresAttId, m_attributeGroupLogicalObjectsAttId, m_operationTypeAttId,
      m_keepOriginalAttributeGroupAttId, m_attributeGroupOwnerAttId, om_non_undoable_attsAttId;

 private:
  void ConstructLogicalObjects();
  void CopyErrorsOfFailedObjects();
  // Frees the code sets of the failure map.
  void implement_destroy();
};
BRAKKA_EXPORT extern OM::ClassIdentifier AttributeGroupReviseBuilderClassId;

struct BRAKKA_EXPORT AttributeGroupReviseBuilderFactory {
  static AttributeGroupReviseBuilder* Create(IAttributeGroupOwner* owner, const std::vector<IAttributeGroup*>& groups,
                                             bool keep_original,
                                             JA_PDM_ATTRIBUTE_GROUP_REVISE_BUILDER_SaveAsActionType type);
};

}  // namespace Kora::Attr
