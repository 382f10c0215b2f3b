// The attribute properties builder: one user attribute being defined (title, category, type,
// value, alias, units, array element, expression) and the objects it goes to. The selected
// objects are first sorted into attribute-properties objects, one group per kind of attribute
// source ("Object", "Feature", "Part", "Occurrence in Assembly", ...); the object picker chooses
// the group whose objects the attribute is written to.
#pragma once

#include <brakka_export.h>
#include <kora/attr.h>
#include <kora/attr_templates.h>
#include <kora/jax_builder.h>
#include <kora/om.h>
#include <kora/om_non_undoable.h>
#include <kora/part_unit.h>
#include <kora/select_object_list.h>
#include <kora/ustring.h>
#include <vuvorov_dates.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

// Codes of the attribute service the builder answers.
constexpr int VUVOROV_ERR_NO_TITLE = 512003;        // a value or an expression without a title
constexpr int VUVOROV_ERR_DOLLAR_TITLE = 512005;    // a title beginning with "$"
constexpr int VUVOROV_ERR_BAD_DATA_TYPE = 512012;   // "Data type is invalid"
constexpr int VUVOROV_ERR_LOCKED = 512044;          // "Attempt to set a frozen or locked attribute"
constexpr int VUVOROV_ERR_NO_TEMPLATE = 512086;     // no template while templates are required

enum JA_ATTRIBUTE_PROPERTIES_BASE_BUILDER_ObjectOptions : int {
  JA_ATTRIBUTE_PROPERTIES_BASE_BUILDER_ObjectOptions_Object = 0,
  JA_ATTRIBUTE_PROPERTIES_BASE_BUILDER_ObjectOptions_Feature = 1,
  JA_ATTRIBUTE_PROPERTIES_BASE_BUILDER_ObjectOptions_Occurrence = 2,
  JA_ATTRIBUTE_PROPERTIES_BASE_BUILDER_ObjectOptions_ComponentInstance = 3,
  JA_ATTRIBUTE_PROPERTIES_BASE_BUILDER_ObjectOptions_ReferenceSet = 4,
  JA_ATTRIBUTE_PROPERTIES_BASE_BUILDER_ObjectOptions_ObjectInComponentPart = 5,
  JA_ATTRIBUTE_PROPERTIES_BASE_BUILDER_ObjectOptions_ComponentAsPartAttribute = 6,
  JA_ATTRIBUTE_PROPERTIES_BASE_BUILDER_ObjectOptions_Empty = 7
};
enum JA_ATTRIBUTE_PROPERTIES_BASE_BUILDER_DataTypeOptions : int {
  JA_ATTRIBUTE_PROPERTIES_BASE_BUILDER_DataTypeOptions_Null = 0,
  JA_ATTRIBUTE_PROPERTIES_BASE_BUILDER_DataTypeOptions_Boolean = 1,
  JA_ATTRIBUTE_PROPERTIES_BASE_BUILDER_DataTypeOptions_Integer = 2,
  JA_ATTRIBUTE_PROPERTIES_BASE_BUILDER_DataTypeOptions_Number = 3,
  JA_ATTRIBUTE_PROPERTIES_BASE_BUILDER_DataTypeOptions_String = 4,
  JA_ATTRIBUTE_PROPERTIES_BASE_BUILDER_DataTypeOptions_Date = 5
};
enum JA_ATTRIBUTE_PROPERTIES_BASE_BUILDER_BooleanValueOptions : int {
  JA_ATTRIBUTE_PROPERTIES_BASE_BUILDER_BooleanValueOptions_False = 0,
  JA_ATTRIBUTE_PROPERTIES_BASE_BUILDER_BooleanValueOptions_True = 1
};

namespace Kora::Vuvorov {

// The host attribute type of a data type option; another value raises VUVOROV_ERR_BAD_DATA_TYPE.
BRAKKA_EXPORT int GetAttrType(int data_type);

// A group of selected objects of one kind.
class BRAKKA_EXPORT AttributePropertiesObject : public OM::MethodicObject {
 public:
  using OM::MethodicObject::MethodicObject;
  void InitCreate(tag_t tag);
  // Appends the object; an incompatible one makes the group mixed (identifier empty).
  void AddObject(tag_t tag);
  bool IsCompatibleWith(const AttributePropertiesObject& other) const;
  static bool AreObjectsCompatible(tag_t a, tag_t b);
  // The label of the object's kind, translated.
  static UString GetIdentifierOfObject(tag_t tag);
  bool MatchesObjectOption(int option) const;
  // An index outside the objects removes nothing.
  void RemoveObject(int index);
  UString GetIdentifier() const;
  int GetNumObjects() const { return m_objects.Length(); }
  tag_t GetObject(int index) const { return m_objects.Get(index); }
  // The array's length, and one object (an index equal to the length appends; one beyond it is
  // the manager's index-out-of-range error).
  void SetNumObjects(int length);
  void SetObjectsElem(int index, tag_t object);
  std::vector<tag_t> GetObjects() const;
  bool IsMixed() const { return m_mixedObjects; }

  OM::TagVla m_objects;
  char* m_identifier = nullptr;
  bool m_mixedObjects = false;
  static OM::AttributeId m_objectsAttId, m_identifierAttId, m_mixedObjectsAttId;
};
BRAKKA_EXPORT extern OM::ClassIdentifier AttributePropertiesObjectClassId;

// ---- Non-undoable holders ----
// What an attribute properties builder keeps outside undo: the unit the attribute is given, null
// until one is set. A unit still held when the holder goes (an object never destroyed through the
// builder's own destroy) is freed with it.
class BRAKKA_EXPORT AttributePropertiesBaseBuilder_NU : public OM::NonUndoableAttributesBase {
 public:
  ~AttributePropertiesBaseBuilder_NU() override;
  Part::Unit::TypeRef* m_unitTypeRef = nullptr;
};
// Each concrete builder class has a holder class of its own, with the base's one member.
class BRAKKA_EXPORT AttributePropertiesBuilder_NU : public AttributePropertiesBaseBuilder_NU {};

class BRAKKA_EXPORT AttributePropertiesBaseBuilder : public JAX_BUILDER {
 public:
  static OM::ClassIdentifier& ThisClassId;
  // With an empty holder of the base's holder class, made before any initialisation runs.
  AttributePropertiesBaseBuilder(OM::ClassIdentifier class_id, void* argument);
  ~AttributePropertiesBaseBuilder() override;
  // On the part (null: part-less) with the behaviour key; the tags are sorted into groups.
  void InitCreate(PART_part* part, int count, const tag_t* tags, int behavior_customization_key);
  void destroy() override;
  void cascade_destroy() override;
  int validate_nothrow() override;
  // Validates (raising the code), writes the attribute to every attribute object, updates.
  unsigned commit() override;

  // ---- Groups and objects ----
  void InitializeObjects(int count, const tag_t* tags);
  void SetAttributeObjects(const std::set<tag_t>& objects);
  std::set<tag_t> GetAttributeObjects() const;
  std::set<tag_t> GetCurrentObjects() const;
  // Stores the index and answers the current objects as an SM array the caller frees (count 0
  // and the array untouched when there are none).
  void SetCurrentObjectsIndex(int index, int* count, tag_t** objects);
  tag_t GetCurrentObjectsPart() const;
  tag_t GetCurrentUnitsContext() const;
  UString GetObjectIdentifier() const;
  void GetAllObjectIdentifiers(std::vector<UString>* identifiers) const;
  void GetAllInitializedObjects(std::vector<tag_t>* objects) const;
  void SetObjectPicker(int option);
  void SetObjectPickerInternal(int option);
  int GetObjectPicker() const { return m_objectPicker; }
  // Stores the flag; when set, objects of other parts leave their groups (empty groups go), the
  // attribute objects keep only those of the work part and the indexes stay within the groups.
  void SetWorkPartOnly(bool work_part_only);
  void SetWorkPartOnlyInternal(bool work_part_only);
  bool GetWorkPartOnly() const { return m_workPartOnly; }
  int GetNumAttributeObjects() const { return m_attributeObjects.Length(); }
  tag_t GetAttributeObjectsElem(int index) const { return m_attributeObjects.Get(index); }
  std::vector<tag_t> GetAttributeObjectsRange() const;
  int GetNumAttributePropertiesObjects() const { return m_attributePropertiesObjects.Length(); }
  AttributePropertiesObject* GetAttributePropertiesObjectElem(int index) const;
  // Lengths and elements of the two arrays, by the index rule of SetObjectsElem.
  void SetNumAttributeObjects(int length);
  void SetAttributeObjectsElem(int index, tag_t object);
  void SetNumAttributePropertiesObjects(int length);
  void SetAttributePropertiesObjectElem(int index, AttributePropertiesObject* group);
  int GetCurrentObjectsIndex() const { return m_currentObjectsIndex; }
  void SetCurrentObjectsIndexInternal(int index);
  int GetDefaultCurrentObjectsIndex() const { return m_defaultCurrentObjectsIndex; }
  void SetDefaultCurrentObjectsIndex(int index);

  // ---- The attribute ----
  // Reads the builder's attribute on the object (the element of the array index when the attribute
  // is an array; failing it, the template of its title); `has_template` tells whether a template
  // description governs the title there.
  bool GetAttribute(tag_t object, Attr::Attr* value, Attr::Desc* desc, bool* has_template = nullptr) const;
  bool DoesCurrentAttributeExist() const;
  // The builder's value, alias, expression and element into the value; without a template, its
  // category and array flag into the description.
  void SetValues(tag_t object, Attr::Attr* value, Attr::Desc* desc, bool has_template, bool units_only) const;
  // 0 or the code of the first fault; what the reads and checks raise is answered as its code.
  int ValidateNothrowWithUnitsState(bool units_only);
  int CreateAttribute(bool* changed);
  int ApplyUnits(bool* changed);
  // Deletes the attribute (of an array, the element of the array index) / the whole array.
  int Delete(tag_t object);
  int DeleteArray(tag_t object);
  static bool CanLockedAttributeBeSet(const Attr::Attr& old_value, const Attr::Attr& new_value);

  // ---- Properties ----
  UString GetTitle() const;
  void SetTitle(const UString& title);
  UString GetCategory() const;
  void SetCategory(const UString& category);
  UString GetStringValue() const;
  void SetStringValue(const UString& value);
  UString GetValueAlias() const;
  void SetValueAlias(const UString& alias);
  int GetDataType() const { return m_dataType; }
  void SetDataType(int data_type);
  int GetBooleanValue() const { return m_booleanValue; }
  void SetBooleanValue(int value);
  int GetIntegerValue() const { return m_integerValue; }
  void SetIntegerValue(int value);
  int GetArrayIndex() const { return m_arrayIndex; }
  void SetArrayIndex(int index);
  double GetNumberValue() const { return m_numberValue; }
  void SetNumberValue(double value);
  bool GetIsArray() const { return m_array; }
  void SetIsArray(bool array);
  bool GetIsReferenceType() const { return m_referenceType; }
  void SetIsReferenceType(bool reference);
  bool GetLockOnSave() const { return m_lockOnSave; }
  void SetLockOnSave(bool lock);
  bool GetTemplateAttribute() const { return m_templateAttribute; }
  void SetTemplateAttribute(bool template_attribute);
  tag_t GetExpression() const { return m_expression; }
  void SetExpression(tag_t expression);
  DateBuilder* GetDateValue() const { return dynamic_cast<DateBuilder*>(m_dateValue); }
  SELECT_OBJECT_list* GetSelectedObjects() const { return dynamic_cast<SELECT_OBJECT_list*>(m_selectedObjects); }
  void SetSelectedObjects(SELECT_OBJECT_list* list);
  void SetDateValue(DateBuilder* builder);
  // A copy of the stored unit (invalid when none) in the context of the current objects' part;
  // the stored copy takes that context too. Units are kept outside undo.
  Part::Unit::TypeRef GetUnitTypeRef() const;
  void SetUnitTypeRef(const Part::Unit::TypeRef& unit);
  // The stored unit itself (null when none); the builder owns what it is given and frees what it
  // held before.
  Part::Unit::TypeRef* GetUnitTypeRefInternal() const { return om_non_undoable_atts->m_unitTypeRef; }
  AttributePropertiesBaseBuilder_NU* GetNonUndoableAttributes() const { return om_non_undoable_atts; }
  void SetUnitTypeRefInternal(Part::Unit::TypeRef* unit);
  // The name of the unit (empty when none); set by a name or symbol looked up in the current units
  // context: 0, or UNIT_ERR_BAD_TYPE (nothing changed) for a text that names no unit. The empty
  // text clears the unit.
  UString GetUnits() const;
  int SetUnits(const UString& name);
  int GetBehaviorCustomizationKey() const { return m_behaviorCustomizationKey; }
  void SetBehaviorCustomizationKey(int key);

  OM::Object* m_selectedObjects = nullptr;
  int32_t m_objectPicker = 0;
  OM::TagVla m_attributeObjects;
  bool m_templateAttribute = false;
  char* m_category = nullptr;
  char* m_title = nullptr;
  int32_t m_dataType = 0;
  AttributePropertiesBaseBuilder_NU* om_non_undoable_atts = nullptr;
  char* m_stringValue = nullptr;
  char* m_valueAlias = nullptr;
  int32_t m_integerValue = 0;
  double m_numberValue = 0.0;
  int32_t m_booleanValue = 0;
  OM::Object* m_dateValue = nullptr;
  tag_t m_expression = NULL_TAG;
  bool m_referenceType = false;
  bool m_array = false;
  bool m_lockOnSave = false;
  int32_t m_arrayIndex = 0;
  bool m_workPartOnly = false;
  OM::PointerVla m_attributePropertiesObjects;
  int32_t m_currentObjectsIndex = 0;
  int32_t m_defaultCurrentObjectsIndex = 0;
  int32_t m_behaviorCustomizationKey = 0;
  static OM::AttributeId m_selectedObjectsAttId, m_objectPickerAttId, m_attributeObjectsAttId,
      m_templateAttributeAttId, m_categoryAttId, m_titleAttId, m_dataTypeAttId, m_unitTypeRefAttId,
      m_stringValueAttId, m_valueAliasAttId, m_integerValueAttId, m_numberValueAttId, m_booleanValueAttId,
      m_dateValueAttId, m_expressionAttId, m_referenceTypeAttId, m_arrayAttId, m_lockOnSaveAttId, m_arrayIndexAttId,
      m_workPartOnlyAttId, m_attributePropertiesObjectsAttId, m_currentObjectsIndexAttId,
      m_defaultCurrentObjectsIndexAttId, m_behaviorCustomizationKeyAttId, om_non_undoable_attsAttId;

 protected:
  // For a subclass with a holder class of its own: the builder takes the holder, which goes
  // with the argument when the base fails to construct.
  AttributePropertiesBaseBuilder(OM::ClassIdentifier class_id, void* argument,
                                 std::unique_ptr<AttributePropertiesBaseBuilder_NU> holder);
  bool CreateOrModifyAttribute(bool units_only);
  // The builder's title and type, and its element when the attribute is an array.
  Attr::Desc BuildDesc() const;
  bool HasValueChanged() const;
  int ValidateWithUnitsState(bool units_only) const;
  bool ValidateObject(tag_t tag) const;

 private:
  void implement_destroy();
  void DeleteGroups();
  void CreateAttributePropertiesObjects(const std::vector<OM::Object*>& sources, int* default_index);
  void AddAttributePropertiesObjects(const std::vector<AttributePropertiesObject*>& groups, int* default_index);
  void RemoveGroup(int index);
  int DeleteAttribute(tag_t object, bool whole_array);
};
BRAKKA_EXPORT extern OM::ClassIdentifier AttributePropertiesBaseBuilderClassId;

class BRAKKA_EXPORT AttributePropertiesBuilder : public AttributePropertiesBaseBuilder {
 public:
  static OM::ClassIdentifier& ThisClassId;
  AttributePropertiesBuilder(OM::ClassIdentifier class_id, void* argument)
      : AttributePropertiesBaseBuilder(class_id, argument, std::make_unique<AttributePropertiesBuilder_NU>()) {}
  char* ask_journal_class_name() override;
};
BRAKKA_EXPORT extern OM::ClassIdentifier AttributePropertiesBuilderClassId;

struct BRAKKA_EXPORT AttributePropertiesBuilderFactory {
  static AttributePropertiesBuilder* Create(PART_part* part, int count, const tag_t* tags,
                                            int behavior_customization_key);
};
struct BRAKKA_EXPORT AttributePropertiesObjectFactory {
  static AttributePropertiesObject* Create(tag_t tag);
};

}  // namespace Kora::Vuvorov
