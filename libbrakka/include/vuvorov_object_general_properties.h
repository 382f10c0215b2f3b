// The object general properties builder: the common name of the selected objects (with a running
// index), where the name is displayed, the navigator, add-components and group settings of a
// single reference set or group, the instance names of selected occurrences and the deletion of
// names.
#pragma once

#include <brakka_export.h>
#include <kora/jax_builder.h>
#include <kora/mtx4.h>
#include <kora/om.h>
#include <kora/select_object_list.h>
#include <kora/ustring.h>

// Codes of the general properties the builder answers.
constexpr int VUVOROV_ERR_INDEX_TOO_LARGE = 1515012;      // the last index exceeds 2147483646
constexpr int VUVOROV_ERR_EMPTY_NAME = 1515013;           // an empty name where names may not be deleted
constexpr int VUVOROV_ERR_REF_SET_EXISTS = 1515014;       // a reference set of the new name exists
constexpr int VUVOROV_ERR_VIEWS_NEED_INDEX = 1515015;     // two or more views of one name without an index
constexpr int VUVOROV_ERR_TYPE_251_NEED_INDEX = 1515016;  // two or more objects of type 251/1-3 without an index
constexpr int VUVOROV_ERR_TYPE_159_NEED_INDEX = 1515017;  // two or more objects of type 159 without an index
constexpr int VUVOROV_ERR_TYPE_157_NEED_INDEX = 1515018;  // two or more objects of type 157 without an index

namespace Kora::Vuvorov {

class BRAKKA_EXPORT ObjectGeneralPropertiesBuilder : public JAX_BUILDER {
 public:
  static OM::ClassIdentifier& ThisClassId;
  using JAX_BUILDER::JAX_BUILDER;
  void InitCreate(PART_part* part, int count, const tag_t* tags);
  char* ask_journal_class_name() override;
  // 0, or the first code of the name checks (general properties, drawings and views, the host's
  // name checks). Stores the name to apply; an empty name without an index deletes the names of
  // the objects (VUVOROV_ERR_EMPTY_NAME where deleting is not allowed).
  int validate_nothrow() override;
  // Validates (raising the code), renames, applies the reference-set or group settings, deletes
  // the names when an empty name asks for it, and logs the changed objects for the update.
  unsigned commit() override;

  // Own virtual operations (after those of the builder base).
  virtual UString GetName() const;
  virtual void SetName(const UString& name);
  // Removes the name of every named selected object; answers 0.
  virtual int Delete();
  virtual UString GetModifiedName() const;
  virtual void SetModifiedName(const UString& name);

  // Walks the selected objects while their names agree: the common name, the blank and inherited
  // counts.
  void SetCommonObjectName();
  // Names the instances of the selected occurrences (the first occurrence of each instance) and
  // removes the occurrences' own names; answers the first code the host's name check gives, else 0.
  int ApplyToAllOccurrences() const;
  // True unless editing a reference set, views or filters, or all names are blank or inherited.
  bool IsDeleteAllowed() const;

  bool GetActive() const { return m_active; }
  void SetActive(bool active);
  bool GetAddIndex() const { return m_addIndex; }
  void SetAddIndex(bool add_index);
  int GetIndex() const { return m_index; }
  void SetIndex(int index);
  bool GetTopLevel() const { return m_topLevel; }
  void SetTopLevel(bool top_level);
  bool GetUniqueMembership() const { return m_uniqueMembership; }
  void SetUniqueMembership(bool unique);
  bool GetGroupDisplayProperties() const { return m_groupDisplayProperties; }
  void SetGroupDisplayProperties(bool display);
  bool GetAddComponents() const { return m_addComponents; }
  void SetAddComponents(bool add_components);
  bool GetApplyToComponent() const { return m_applyToComponent; }
  void SetApplyToComponent(bool apply);
  Math::Point3 GetNameLocation() const;
  void SetNameLocation(const Math::Point3& location);
  bool IsNameLocationSpecified() const { return m_nameLocationSpecified; }
  void SetNameLocationSpecified(bool specified);
  UString GetCommonName() const;
  int GetNumInherited() const { return m_numInherited; }
  int GetDeleteNumInherited() const { return m_deleteNumInherited; }
  int GetDeleteNumChanged() const { return m_deleteNumChanged; }
  bool IsAllBlanks() const { return m_allBlanks; }
  bool IsAllNamesInherited() const { return m_allNamesInherited; }
  bool IsEditingRefSet() const { return m_editingRefSet; }
  bool IsEditingGroup() const { return m_editingGroup; }
  bool IsEditingViews() const { return m_editingViews; }
  bool IsEditingFilters() const { return m_editingFilters; }
  bool IsRenameViewsAllowed() const { return m_renameViewsAllowed; }
  SELECT_OBJECT_list* GetSelectedObjects() const;
  void SetSelectedObjects(SELECT_OBJECT_list* list);

  double m_nameLocation[3] = {0.0, 0.0, 0.0};
  OM::Object* m_selectedObjects = nullptr;
  char* m_name = nullptr;
  char* m_commonName = nullptr;
  char* m_modifiedName = nullptr;
  int32_t m_index = 0;
  int32_t m_numInherited = 0;
  int32_t m_deleteNumInherited = 0;
  int32_t m_deleteNumChanged = 0;
  bool m_addIndex = false;
  bool m_topLevel = false;
  bool m_active = false;
  bool m_uniqueMembership = false;
  bool m_groupDisplayProperties = false;
  bool m_addComponents = false;
  bool m_applyToComponent = false;
  bool m_allBlanks = false;
  bool m_nameLocationSpecified = false;
  bool m_editingRefSet = false;
  bool m_editingGroup = false;
  bool m_allNamesInherited = false;
  bool m_editingFilters = false;
  bool m_editingViews = false;
  bool m_renameViewsAllowed = false;
  static OM::AttributeId m_nameLocationAttId, m_selectedObjectsAttId, m_nameAttId, m_commonNameAttId,
      m_modifiedNameAttId, m_indexAttId, m_numInheritedAttId, m_deleteNumInheritedAttId, m_deleteNumChangedAttId,
      m_addIndexAttId, m_topLevelAttId, m_activeAttId, m_uniqueMembershipAttId, m_groupDisplayPropertiesAttId,
      m_addComponentsAttId, m_applyToComponentAttId, m_allBlanksAttId, m_nameLocationSpecifiedAttId,
      m_editingRefSetAttId, m_editingGroupAttId, m_allNamesInheritedAttId, m_editingFiltersAttId, m_editingViewsAttId,
      m_renameViewsAllowedAttId;

 private:
  void SetCommonName(const UString& name);
  void SetNumInherited(int count);
  void SetDeleteNumInherited(int count);
  void SetDeleteNumChanged(int count);
  void SetAllBlanks(bool all_blanks);
  void SetAllNamesInherited(bool inherited);
  void SetEditingRefSet(bool editing);
  void SetEditingGroup(bool editing);
  void SetEditingViews(bool editing);
  void SetEditingFilters(bool editing);
  void SetRenameViewsAllowed(bool allowed);
  // m_name followed by m_index in decimal when m_addIndex is set.
  UString GetNameWithIndex() const;
  std::vector<tag_t> Selected() const;
  bool ApplyRename() const;
  // Each answers whether the name was set; a refusal's code goes to `code`.
  bool SetObjectName(tag_t object, const UString& name, int* code) const;
  bool SetObjectNameWithIndex(tag_t object, const UString& name, int index, int* code) const;
};
BRAKKA_EXPORT extern OM::ClassIdentifier ObjectGeneralPropertiesBuilderClassId;

struct BRAKKA_EXPORT ObjectGeneralPropertiesBuilderFactory {
  static ObjectGeneralPropertiesBuilder* Create(PART_part* part, int count, const tag_t* tags);
};

}  // namespace Kora::Vuvorov
