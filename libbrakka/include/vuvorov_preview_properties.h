// Builders of part previews and of new files: the preview properties builder (whether and when a
// part keeps a preview of itself and of its model views), the interface of builders that give new
// objects their attributes, and the abstract base of the builders with which an application makes
// new files: logical objects in a product content builder and, per logical object, the error
// codes its validation gave.
#pragma once

#include <brakka_export.h>
#include <kora/dm_precreation.h>
#include <kora/error_list.h>
#include <kora/jax_builder.h>
#include <kora/om.h>
#include <kora/om_tag_untyped_map.h>
#include <kora/select_object_list.h>
#include <kora/ustring.h>

#include <memory>
#include <typeinfo>
#include <vector>

enum JA_PREVIEW_PROPERTIES_BUILDER_PartCreationOptions : int {
  JA_PREVIEW_PROPERTIES_BUILDER_PartCreationOptions_OnSave = 0,
  JA_PREVIEW_PROPERTIES_BUILDER_PartCreationOptions_OnDemand = 1
};
enum JA_PREVIEW_PROPERTIES_BUILDER_ModelViewCreationOptions : int {
  JA_PREVIEW_PROPERTIES_BUILDER_ModelViewCreationOptions_OnPartSave = 0,
  JA_PREVIEW_PROPERTIES_BUILDER_ModelViewCreationOptions_OnViewSave = 1,
  JA_PREVIEW_PROPERTIES_BUILDER_ModelViewCreationOptions_OnDemand = 2
};

namespace Kora::Vuvorov {

class BRAKKA_EXPORT PreviewPropertiesBuilder : public JAX_BUILDER {
 public:
  static OM::ClassIdentifier& ThisClassId;
  using JAX_BUILDER::JAX_BUILDER;
  // On the part with the given objects, the part whose previews are set first. No object raises
  // JAX_ERR_NO_PART.
  void InitCreate(PART_part* part, int count, const tag_t* tags);
  char* ask_journal_class_name() override;
  int validate_nothrow() override;
  // Sets the part-preview mode and the model-view flags on the part. A selection that is empty or
  // whose first object is no live part raises the automation code of a missing object
  // (3520001), nothing set.
  unsigned commit() override;

  bool GetStorePartPreview() const { return m_storePartPreview; }
  void SetStorePartPreview(bool store);
  JA_PREVIEW_PROPERTIES_BUILDER_PartCreationOptions GetPartCreation() const {
    return static_cast<JA_PREVIEW_PROPERTIES_BUILDER_PartCreationOptions>(m_partCreation);
  }
  void SetPartCreation(JA_PREVIEW_PROPERTIES_BUILDER_PartCreationOptions creation);
  bool GetStoreModelViewPreview() const { return m_storeModelViewPreview; }
  void SetStoreModelViewPreview(bool store);
  JA_PREVIEW_PROPERTIES_BUILDER_ModelViewCreationOptions GetModelViewCreation() const {
    return static_cast<JA_PREVIEW_PROPERTIES_BUILDER_ModelViewCreationOptions>(m_modelViewCreation);
  }
  void SetModelViewCreation(JA_PREVIEW_PROPERTIES_BUILDER_ModelViewCreationOptions creation);
  SELECT_OBJECT_list* GetSelectedObjects() const;
  void SetSelectedObjects(SELECT_OBJECT_list* list);

  OM::Object* m_selectedObjects = nullptr;
  bool m_storePartPreview = false;
  int32_t m_partCreation = 0;
  bool m_storeModelViewPreview = false;
  int32_t m_modelViewCreation = 0;
  static OM::AttributeId m_selectedObjectsAttId, m_storePartPreviewAttId, m_partCreationAttId,
      m_storeModelViewPreviewAttId, m_modelViewCreationAttId;
};
BRAKKA_EXPORT extern OM::ClassIdentifier PreviewPropertiesBuilderClassId;

struct BRAKKA_EXPORT PreviewPropertiesBuilderFactory {
  static PreviewPropertiesBuilder* Create(PART_part* part, int count, const tag_t* tags);
};

// Builders that give new objects their attributes.
class BRAKKA_EXPORT IAttributeSourceObjectBuilder : public OM::IBaseOMInterface {
 public:
  ~IAttributeSourceObjectBuilder() override = default;
  // Gives the objects their attributes; the objects that failed, and why, go into a new error list
  // that the builder makes and hands out in `errors` for the caller to free (it may leave `errors`
  // alone when none failed). No default: raises OM_ERR_ABSTRACT_METHOD.
  virtual void AutoAssignAttributes(const std::vector<tag_t>& objects, ERROR_LIST_s** errors);
};

// The template a new file is made from.
struct BRAKKA_EXPORT GenericTemplate {
  UString name;
  UString application;
};

class BRAKKA_EXPORT IGenericFileNewApplicationBuilder : public JAX_BUILDER, public IAttributeSourceObjectBuilder {
 public:
  static OM::ClassIdentifier& ThisClassId;
  using LogicalObject = DataManagement::PreCreation::LogicalObject;
  using LogicalObjectSet = DataManagement::PreCreation::LogicalObjectSet;

  using JAX_BUILDER::JAX_BUILDER;
  // Binds to the part and makes the product content builder and the failure map.
  void InitCreate(PART_part* part);
  void cascade_destroy() override;
  OM::Object* GetBaseOMObject() override { return this; }
  const OM::Object* GetBaseOMObject() const override { return this; }
  void* GetInterfaceByName(const char* name) override;
  void* GetInterfaceByTypeInfo(const std::type_info& type) override;

  // No defaults: each raises OM_ERR_ABSTRACT_METHOD naming itself and the object's class.
  virtual void CreateLogicalObjects(std::vector<LogicalObject*>* objects);
  virtual GenericTemplate EstablishSelectedTemplate();
  virtual bool IsErrorAcknowledgeable(int code) const;
  // Drops what is not to be committed, assigns and validates the logical objects and keeps the
  // codes of those that failed.
  virtual void ValidateLogicalObjectsToCommit();
  virtual void RemoveNonCommitLogicalObjectsFromPCB();
  // Per logical object tag, each of its codes with its message; the caller frees the list.
  virtual ERROR_LIST_s* GetOperationFailures() const;
  // Writes back the state of the failed logical objects not yet made and forgets the failures.
  virtual void ClearOperationFailures();

  Assy::ProductContentBuilder* GetProductContentBuilder() const;
  OM_tag_untyped_map* GetOperationFailuresPvt() const;

  void SetProductContentBuilder(Assy::ProductContentBuilder* builder);
  void SetOperationFailures(OM_tag_untyped_map* map);

  OM::Object* m_productContentBuilder = nullptr;
  OM::Object* m_operationFailures = nullptr;
  static OM::AttributeId m_productContentBuilderAttId, m_operationFailuresAttId;

 protected:
  // A code is kept once per logical object; codes of later validations are added.
  virtual void ProcessFailedLogicalObjects(const std::shared_ptr<LogicalObjectSet>& failed);

 private:
  void implement_destroy();
};
BRAKKA_EXPORT extern OM::ClassIdentifier IGenericFileNewApplicationBuilderClassId;

}  // namespace Kora::Vuvorov
