// What a caller fills to open the host's properties dialog and its attribute page: the objects
// shown, display switches, which attribute types and measure may be chosen, and the preselected
// attribute and object. A preselected object that stands for a data-management attribute
// reference is resolved into its database entity proxy when it is handed out.
#pragma once

#include <brakka_export.h>
#include <kora/attr.h>
#include <kora/part_unit.h>
#include <kora/tag.h>
#include <kora/ustring.h>

#include <cstddef>
#include <set>

namespace Kora::Vuvorov {

class BRAKKA_EXPORT PropertiesDialogData {
 public:
  PropertiesDialogData() = default;
  // The array is the caller's: neither copied nor owned.
  PropertiesDialogData(int count, const tag_t* objects) : m_numObjects(count), m_objects(objects) {}
  PropertiesDialogData(const PropertiesDialogData&) = default;
  PropertiesDialogData& operator=(const PropertiesDialogData&) = default;
  virtual void ClearObjects();
  // Clears the number and the pointer; frees nothing.
  virtual ~PropertiesDialogData();

  // The host's allocator holds the dialog data.
  static void* operator new(size_t bytes);
  static void operator delete(void* memory);

  int GetNumObjects() const { return m_numObjects; }
  const tag_t* GetObjects() const { return m_objects; }
  bool GetHighlightObjectsInTraditionalView() const { return m_highlightObjectsInTraditionalView; }
  void SetHighlightObjectsInTraditionalView(bool on) { m_highlightObjectsInTraditionalView = on; }
  bool GetAllowAttributeGroupMenu() const { return m_allowAttributeGroupMenu; }
  void SetAllowAttributeGroupMenu(bool on) { m_allowAttributeGroupMenu = on; }

 private:
  int m_numObjects = 0;
  const tag_t* m_objects = nullptr;
  bool m_highlightObjectsInTraditionalView = false;
  bool m_allowAttributeGroupMenu = true;
};

class BRAKKA_EXPORT AttributePropertiesDialogData : public PropertiesDialogData {
 public:
  // What the host's dialog does with each mode is its own.
  enum Mode : int { Mode_Default = 0 };

  AttributePropertiesDialogData() = default;
  AttributePropertiesDialogData(int count, const tag_t* objects) : PropertiesDialogData(count, objects) {}
  AttributePropertiesDialogData(const AttributePropertiesDialogData& other);
  AttributePropertiesDialogData& operator=(const AttributePropertiesDialogData& other);
  // Clears the selected object before the members go.
  ~AttributePropertiesDialogData() override;

  bool GetObjectSelectionVisibility() const { return m_objectSelectionVisibility; }
  void SetObjectSelectionVisibility(bool on) { m_objectSelectionVisibility = on; }
  bool CanCreateNewAttributes() const { return m_createNewAttributes; }
  void SetCreateNewAttributes(bool on) { m_createNewAttributes = on; }
  bool IsTypeRestricted() const { return m_typeRestricted; }
  std::set<Attr::Type> GetAllowedTypes() const { return m_allowedTypes; }
  // Stores the types and marks the types restricted (also for an empty set).
  void RestrictTypes(const std::set<Attr::Type>& types);
  bool IsMeasureRestricted() const { return m_measureRestricted; }
  Part::Unit::MeasureRef GetAllowedMeasure() const { return m_allowedMeasure; }
  void RestrictMeasure(const Part::Unit::MeasureRef& measure);
  bool CanLinkToExpression() const { return m_linkToExpression; }
  void SetLinkToExpression(bool on) { m_linkToExpression = on; }
  UString GetInitialTitle() const { return m_initialTitle; }
  void SetInitialTitle(const UString& title) { m_initialTitle = title; }
  Mode GetMode() const { return m_mode; }
  void SetMode(Mode mode) { m_mode = mode; }
  Attr::Desc GetSelectedDesc() const { return m_selectedDesc; }
  void SetSelectedDesc(const Attr::Desc& desc) { m_selectedDesc = desc; }
  void SetSelectedAttr(const Attr::Attr& value) { m_selectedAttr = value; }
  // With resolve, the value read from the resolved object when the selected object resolves to a
  // proxy (a copy of the stored value when the proxy has none); otherwise a copy of the stored value.
  Attr::Attr GetSelectedAttr(bool resolve) const;
  void SetSelectedObject(tag_t object) { m_selectedObject = object; }
  // With resolve, a selected object and exactly one object shown: the resolved object; otherwise
  // the stored one.
  tag_t GetSelectedObject(bool resolve) const;
  bool GetArrayVisibility() const { return m_arrayVisibility; }
  void SetArrayVisibility(bool on) { m_arrayVisibility = on; }

  // The database entity proxy that stands for the selected object's attribute of the title in
  // the context object; the selected object itself when it belongs to a part, there is no
  // context, the context offers no data-management attribute references, or no proxy is made.
  static tag_t ResolveSelectedObject(tag_t context, tag_t selected, const UString& title, int index);

 private:
  bool Resolves() const;

  bool m_objectSelectionVisibility = false;
  bool m_createNewAttributes = true;
  bool m_typeRestricted = false;
  std::set<Attr::Type> m_allowedTypes;
  bool m_measureRestricted = false;
  Part::Unit::MeasureRef m_allowedMeasure{-1};
  bool m_linkToExpression = true;
  UString m_initialTitle;
  Mode m_mode = Mode_Default;
  Attr::Desc m_selectedDesc;
  Attr::Attr m_selectedAttr;
  tag_t m_selectedObject = NULL_TAG;
  bool m_arrayVisibility = true;
};

}  // namespace Kora::Vuvorov
