// The feature general properties builder: the general page of a feature's properties. It edits
// the feature's name and, when the selection pairs a feature with the object it stands for in the
// work part, that object's name and where the name is displayed.
#pragma once

#include <brakka_export.h>
#include <kora/jax_builder.h>
#include <kora/mtx4.h>
#include <kora/om.h>
#include <kora/select_object_list.h>
#include <kora/ustring.h>

constexpr int VUVOROV_ERR_SKETCH_NAME_DELETE = 1720002;  // "Sketch name cannot be deleted"

namespace Kora::Vuvorov {

class BRAKKA_EXPORT FeatureGeneralPropertiesBuilder : public JAX_BUILDER {
 public:
  static OM::ClassIdentifier& ThisClassId;
  using JAX_BUILDER::JAX_BUILDER;
  // On the part with the objects selected; the first decides what is edited. No object raises
  // SELECT_ERR_BAD_OBJECT.
  void InitCreate(PART_part* part, int count, const tag_t* tags);
  char* ask_journal_class_name() override;
  int validate_nothrow() override;
  // The feature name first, then, for a feature and object pair, the object's name and its
  // name location. A refused renaming raises its code.
  unsigned commit() override;

  // The caller frees the text with TEXT_free.
  virtual void GetGeneralName(TEXT_s* name) const;
  virtual void SetGeneralName(const TEXT_s* name);
  virtual void GetFeatureName(TEXT_s* name) const;
  virtual void SetFeatureName(const TEXT_s* name);

  UString GetCurrentName() const;
  Math::Point3 GetNameLocation() const;
  void SetNameLocation(const Math::Point3& location);
  void SetNameLocation(double x, double y, double z);
  bool GetNameLocationSpecified() const { return m_nameLocationSpecified; }
  void SetNameLocationSpecified(bool specified);
  bool GetApplyToWorkPart() const { return m_applyToWorkPart; }
  void SetApplyToWorkPart(bool apply);
  bool IsCombined() const { return m_combined; }
  bool IsNameOverridden() const { return m_nameOverridden; }
  tag_t GetFeatureObject() const { return m_featureObject; }
  tag_t GetGeneralObject() const { return m_generalObject; }
  SELECT_OBJECT_list* GetSelectedObjects() const;
  void SetSelectedObjects(SELECT_OBJECT_list* list);
  // The class's generated setters of the two objects (logged for undo).
  void SetFeatureObject(tag_t feature);
  void SetGeneralObject(tag_t object);

  // Reads both names from the model again.
  void SetNames();
  // Removes the object's name (0 when it has none) and reads the names again; the removal's code.
  int DeleteGeneralName();
  // Removes the feature's name; the removal's code.
  int DeleteFeatureName() const;

  OM::Object* m_selectedObjects = nullptr;
  tag_t m_featureObject = NULL_TAG;
  tag_t m_generalObject = NULL_TAG;
  char* m_featureName = nullptr;
  char* m_generalName = nullptr;
  char* m_originalFeatureName = nullptr;
  char* m_currentName = nullptr;
  double m_nameLocation[3] = {0.0, 0.0, 0.0};
  bool m_nameLocationSpecified = false;
  bool m_combined = false;
  bool m_applyToWorkPart = false;
  bool m_nameOverridden = false;
  static OM::AttributeId m_selectedObjectsAttId, m_featureObjectAttId, m_generalObjectAttId, m_featureNameAttId,
      m_generalNameAttId, m_originalFeatureNameAttId, m_currentNameAttId, m_nameLocationAttId,
      m_nameLocationSpecifiedAttId, m_combinedAttId, m_applyToWorkPartAttId, m_nameOverriddenAttId;

 private:
  void InitializeData();
  void ApplyFeatureNameChange() const;
  void ApplyRename();
  bool AskNameOverridden() const;
  void SetCombined(bool combined);
  void SetNameOverridden(bool overridden);
  void SetCurrentName(const UString& name);
  void SetOriginalFeatureName(const UString& name);
};
BRAKKA_EXPORT extern OM::ClassIdentifier FeatureGeneralPropertiesBuilderClassId;

struct BRAKKA_EXPORT FeatureGeneralPropertiesBuilderFactory {
  static FeatureGeneralPropertiesBuilder* Create(PART_part* part, int count, const tag_t* tags);
};

}  // namespace Kora::Vuvorov
