// The attribute templates builder: one attribute template being defined (title, type, default,
// limits or allowed values, unit, category, note, alias, access keys and switches) and the
// depository it goes to: the owning part's templates or the template catalogue. Beside commit it
// deletes templates, imports and exports the catalogue file and updates a part's templates from
// the catalogue.
#pragma once

#include <brakka_export.h>
#include <kora/attr_catalog.h>
#include <kora/jax_builder.h>
#include <kora/om.h>
#include <kora/part_unit.h>
#include <kora/ustring.h>
#include <vuvorov_attribute_properties.h>
#include <vuvorov_dates.h>

#include <memory>
#include <vector>

// Codes of the attribute service the templates builder answers (beyond those of the attribute
// properties builder).
constexpr int VUVOROV_ERR_TEMPLATE_TYPE_CLASH = 512018;     // the title exists with another type
constexpr int VUVOROV_ERR_NO_TEMPLATE_OF_TITLE = 512021;    // no template of this title (or it was not removed)
constexpr int VUVOROV_ERR_TEMPLATE_IN_USE = 512036;         // the template is in use
constexpr int VUVOROV_ERR_DEFAULT_OUTSIDE_LIMIT = 512042;   // default outside a limit, or a limit missing
constexpr int VUVOROV_ERR_DEFAULT_NOT_LISTED = 512043;      // default not among the list values
constexpr int VUVOROV_ERR_UNIT_DIMENSIONS = 512047;         // unit of another measure than the existing template's
constexpr int VUVOROV_ERR_NULL_ARRAY = 512048;              // a Null template allowing multiple values
constexpr int VUVOROV_ERR_WRONG_DEPOSITORY = 512061;        // catalogue operation not valid for the depository
constexpr int VUVOROV_ERR_TITLE_IS_ALIAS = 512065;          // the title is used as an alias
constexpr int VUVOROV_ERR_ALIAS_IS_TITLE = 512066;          // the alias is the title of a description
constexpr int VUVOROV_ERR_ALIAS_OF_OTHER = 512067;          // the alias belongs to another title
constexpr int VUVOROV_ERR_ALIAS_EQUALS_TITLE = 512069;      // alias equal to the title
constexpr int VUVOROV_ERR_NO_PROXY = 512070;                // proxy attribute for locking not found
constexpr int VUVOROV_ERR_BAD_ACCESS_KEY = 512072;          // access key out of range
constexpr int VUVOROV_ERR_LIST_ENTRY = 512088;              // a list entry is not an integer or number
constexpr int VUVOROV_ERR_TEMPLATE_NO_UNITS = 512089;       // a Number template without units

enum JA_ATTRIBUTE_TEMPLATES_BUILDER_TemplatesOptions : int {
  JA_ATTRIBUTE_TEMPLATES_BUILDER_TemplatesOptions_Part = 0,
  JA_ATTRIBUTE_TEMPLATES_BUILDER_TemplatesOptions_Catalog = 1
};
enum JA_ATTRIBUTE_TEMPLATES_BUILDER_ConstraintOptions : int {
  JA_ATTRIBUTE_TEMPLATES_BUILDER_ConstraintOptions_None = 0,
  JA_ATTRIBUTE_TEMPLATES_BUILDER_ConstraintOptions_UpperLimit = 1,
  JA_ATTRIBUTE_TEMPLATES_BUILDER_ConstraintOptions_LowerLimit = 2,
  JA_ATTRIBUTE_TEMPLATES_BUILDER_ConstraintOptions_UpperAndLowerLimit = 3,
  JA_ATTRIBUTE_TEMPLATES_BUILDER_ConstraintOptions_List = 4
};
enum JA_ATTRIBUTE_TEMPLATES_BUILDER_DefaultBooleanOptions : int {
  JA_ATTRIBUTE_TEMPLATES_BUILDER_DefaultBooleanOptions_True = 0,
  JA_ATTRIBUTE_TEMPLATES_BUILDER_DefaultBooleanOptions_False = 1
};
enum JA_ATTRIBUTE_TEMPLATES_BUILDER_AccessKey : int {
  JA_ATTRIBUTE_TEMPLATES_BUILDER_AccessKey_Part = 0,
  JA_ATTRIBUTE_TEMPLATES_BUILDER_AccessKey_ReferenceSet = 1,
  JA_ATTRIBUTE_TEMPLATES_BUILDER_AccessKey_ComponentInstance = 2,
  JA_ATTRIBUTE_TEMPLATES_BUILDER_AccessKey_ComponentOccurrence = 3,
  JA_ATTRIBUTE_TEMPLATES_BUILDER_AccessKey_Objects = 4
};

namespace Kora::Vuvorov {

class BRAKKA_EXPORT AttributeTemplatesBuilder : public JAX_BUILDER {
 public:
  static OM::ClassIdentifier& ThisClassId;
  using JAX_BUILDER::JAX_BUILDER;
  // On the part: the builder base, then two date builders (limits and list; default).
  void InitCreate(PART_part* part);
  char* ask_journal_class_name() override;
  int validate_nothrow() override;
  // Validates (raising the code), then creates the template or replaces the one of its title.
  unsigned commit() override;

  virtual int ImportCatalog();
  virtual int ExportCatalog();
  virtual int UpdateTemplates();
  // Removes the template of the title and type; `removed` tells whether it went.
  virtual int Delete(const UString& title, int data_type, bool* removed);

  // ---- Value properties ----
  int GetTemplates() const { return m_templates; }
  void SetTemplates(int value);
  UString GetTitle() const;
  void SetTitle(const UString& value);
  int GetDataType() const { return m_dataType; }
  void SetDataType(int value);
  int GetConstraint() const { return m_constraint; }
  void SetConstraint(int value);
  int GetMinInteger() const { return m_minInteger; }
  void SetMinInteger(int value);
  int GetMaxInteger() const { return m_maxInteger; }
  void SetMaxInteger(int value);
  double GetMinNumber() const { return m_minNumber; }
  void SetMinNumber(double value);
  double GetMaxNumber() const { return m_maxNumber; }
  void SetMaxNumber(double value);
  UString GetMinString() const;
  void SetMinString(const UString& value);
  UString GetMaxString() const;
  void SetMaxString(const UString& value);
  double GetDefaultNumber() const { return m_defaultNumber; }
  void SetDefaultNumber(double value);
  int GetDefaultInteger() const { return m_defaultInteger; }
  void SetDefaultInteger(int value);
  int GetDefaultBoolean() const { return m_defaultBoolean; }
  void SetDefaultBoolean(int value);
  UString GetDefaultString() const;
  void SetDefaultString(const UString& value);
  UString GetCategory() const;
  void SetCategory(const UString& value);
  bool GetEnforcedConstraints() const { return m_enforcedConstraints; }
  void SetEnforcedConstraints(bool value);
  bool GetPersistent() const { return m_persistent; }
  void SetPersistent(bool value);
  bool IsCopyAttributeOnObjectCopy() const { return m_copyAttributeOnObjectCopy; }
  void SetCopyAttributeOnObjectCopy(bool value);
  UString GetCatalogFilename() const;
  void SetCatalogFilename(const UString& value);
  bool GetAllowMultipleValues() const { return m_allowMultipleValues; }
  void SetAllowMultipleValues(bool value);
  bool GetLockOnSave() const { return m_lockOnSave; }
  void SetLockOnSave(bool value);
  UString GetProxyAttributeForLocking() const;
  void SetProxyAttributeForLocking(const UString& value);
  bool GetRequiredDebug() const { return m_requiredDebug; }
  void SetRequiredDebug(bool value);
  UString GetAlias() const;
  void SetAlias(const UString& value);
  DateBuilder* GetDateConstraint() const;
  DateBuilder* GetDefaultDate() const;

 private:
  // The two date builders are made with the builder and owned by it; nothing outside may swap them.
  void SetDateConstraint(DateBuilder* builder);
  void SetDefaultDate(DateBuilder* builder);

 public:
  // ---- Text lists: an index equal to the length grows the list by one, one above it raises
  // the index error ----
  int GetNumIntegerList() const { return m_integerList.Length(); }
  int GetNumNumberList() const { return m_numberList.Length(); }
  int GetNumStringList() const { return m_stringList.Length(); }
  int GetNumDateList() const { return m_dateList.Length(); }
  int GetNumNote() const { return m_note.Length(); }
  UString GetNthValueInIntegerList(int index) const;
  UString GetNthValueInNumberList(int index) const;
  UString GetNthValueInStringList(int index) const;
  UString GetNthValueInDateList(int index) const;
  UString GetNthValueInNote(int index) const;
  void SetNthValueInIntegerList(int index, const UString& text);
  void SetNthValueInNumberList(int index, const UString& text);
  void SetNthValueInStringList(int index, const UString& text);
  void SetNthValueInDateList(int index, const UString& text);
  void SetNthValueInNote(int index, const UString& text);
  void SetNumIntegerList(int length);
  void SetNumNumberList(int length);
  void SetNumStringList(int length);
  void SetNumDateList(int length);
  void SetNumNote(int length);
  std::vector<UString> GetIntegerListRange() const;
  std::vector<UString> GetNumberListRange() const;
  std::vector<UString> GetStringListRange() const;
  std::vector<UString> GetDateListRange() const;
  std::vector<UString> GetNoteRange() const;

  // ---- Access keys ----
  // Appends the key unless present.
  void AddAccessKey(int key);
  // Removes the first element equal to the key, if any.
  void RemoveAccessKey(int key);
  int GetNumAccessKeys() const { return m_accessKeys.Length(); }
  int GetNthValueInAccessKeys(int index) const;
  void SetNthValueInAccessKeys(int index, int key);
  void SetNumAccessKeys(int length);
  std::vector<int> GetAccessKeysRange() const;

  // ---- Units ----
  // The unit of a Number template (invalid when none was set).
  Part::Unit::TypeRef GetUnitTypeRef() const;
  void SetUnitTypeRef(const Part::Unit::TypeRef& unit);
  const Part::Unit::TypeRef* GetUnitTypeRefInternal() const { return m_units; }
  void SetUnitTypeRefInternal(const Part::Unit::TypeRef* unit);
  // The units context of the depository in use.
  unsigned GetDepositoryUnitsContext() const;
  // Sets the unit by its name or symbol in the depository's units context; 0, or
  // UNIT_ERR_BAD_TYPE for a name that names no unit.
  int SetUnits(const UString& name);

  // The depository in use: the owning part's templates (Part) or the catalogue's.
  std::unique_ptr<Attr::IDescriptionDepository> GetTemplateDepository() const;
  // Appends the dates of the date items listed in the limits date builder.
  void GetDateList(std::vector<date_s>* dates) const;

  int32_t m_templates = 0;
  char* m_title = nullptr;
  int32_t m_dataType = 0;
  int32_t m_constraint = 0;
  OM::Object* m_dateConstraint = nullptr;
  int32_t m_minInteger = 0;
  int32_t m_maxInteger = 0;
  double m_minNumber = 0.0;
  double m_maxNumber = 0.0;
  char* m_minString = nullptr;
  char* m_maxString = nullptr;
  OM::Utf8StringVla m_integerList;
  OM::Utf8StringVla m_numberList;
  OM::Utf8StringVla m_stringList;
  OM::Utf8StringVla m_dateList;
  double m_defaultNumber = 0.0;
  // The unit (null: none): one of the unit records kept for the process, never freed, so that
  // undo may restore any pointer the builder held.
  const Part::Unit::TypeRef* m_units = nullptr;
  int32_t m_defaultInteger = 0;
  int32_t m_defaultBoolean = 0;
  char* m_defaultString = nullptr;
  OM::Object* m_defaultDate = nullptr;
  char* m_category = nullptr;
  OM::Utf8StringVla m_note;
  bool m_enforcedConstraints = false;
  bool m_persistent = false;
  bool m_copyAttributeOnObjectCopy = true;
  char* m_catalogFilename = nullptr;
  bool m_allowMultipleValues = false;
  bool m_lockOnSave = false;
  char* m_proxyAttributeForLocking = nullptr;
  bool m_requiredDebug = false;
  char* m_alias = nullptr;
  OM::IntVla m_accessKeys;
  static OM::AttributeId m_templatesAttId, m_titleAttId, m_dataTypeAttId, m_constraintAttId, m_dateConstraintAttId,
      m_minIntegerAttId, m_maxIntegerAttId, m_minNumberAttId, m_maxNumberAttId, m_minStringAttId, m_maxStringAttId,
      m_integerListAttId, m_numberListAttId, m_stringListAttId, m_dateListAttId, m_defaultNumberAttId, m_unitsAttId,
      m_defaultIntegerAttId, m_defaultBooleanAttId, m_defaultStringAttId, m_defaultDateAttId, m_categoryAttId,
      m_noteAttId, m_enforcedConstraintsAttId, m_persistentAttId, m_copyAttributeOnObjectCopyAttId,
      m_catalogFilenameAttId, m_allowMultipleValuesAttId, m_lockOnSaveAttId, m_proxyAttributeForLockingAttId,
      m_requiredDebugAttId, m_aliasAttId, m_accessKeysAttId;

 private:
  // The template the builder describes, value data in base units and dates in UTC.
  Attr::TemplateDescription MakeDescription(const Attr::IDescriptionDepository& depository) const;
  int ValidateValues() const;
  int ValidateAlias(const Attr::IDescriptionDepository& depository) const;
  int ValidateProxy(const Attr::IDescriptionDepository& depository) const;
  double ConvertToBaseUnits(tag_t context, double value) const;
};
BRAKKA_EXPORT extern OM::ClassIdentifier AttributeTemplatesBuilderClassId;

struct BRAKKA_EXPORT AttributeTemplatesBuilderFactory {
  static AttributeTemplatesBuilder* Create(PART_part* part);
};

}  // namespace Kora::Vuvorov
