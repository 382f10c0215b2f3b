// The attribute templates builder: its class and factory, properties and lists, the validation
// of a template definition, its creation or edit in the depository in use, template deletion and
// the catalogue operations.
#include <kora/attr_catalog.h>
#include <kora/context.h>
#include <kora/error.h>
#include <kora/part.h>
#include <vuvorov_attribute_templates.h>

#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>

#include "builders/builder_anatomy.h"

namespace Kora::Vuvorov {

using B = AttributeTemplatesBuilder;
OM::ClassIdentifier AttributeTemplatesBuilderClassId = 0;
OM::ClassIdentifier& AttributeTemplatesBuilder::ThisClassId = AttributeTemplatesBuilderClassId;
OM::AttributeId B::m_templatesAttId, B::m_titleAttId, B::m_dataTypeAttId, B::m_constraintAttId,
    B::m_dateConstraintAttId, B::m_minIntegerAttId, B::m_maxIntegerAttId, B::m_minNumberAttId, B::m_maxNumberAttId,
    B::m_minStringAttId, B::m_maxStringAttId, B::m_integerListAttId, B::m_numberListAttId, B::m_stringListAttId,
    B::m_dateListAttId, B::m_defaultNumberAttId, B::m_unitsAttId, B::m_defaultIntegerAttId, B::m_defaultBooleanAttId,
    B::m_defaultStringAttId, B::m_defaultDateAttId, B::m_categoryAttId, B::m_noteAttId, B::m_enforcedConstraintsAttId,
    B::m_persistentAttId, B::m_copyAttributeOnObjectCopyAttId, B::m_catalogFilenameAttId,
    B::m_allowMultipleValuesAttId, B::m_lockOnSaveAttId, B::m_proxyAttributeForLockingAttId, B::m_requiredDebugAttId,
    B::m_aliasAttId, B::m_accessKeysAttId;

namespace {

using Constraint = JA_ATTRIBUTE_TEMPLATES_BUILDER_ConstraintOptions;
constexpr double kSameNumber = 1e-10;

const char* const kDateClass = "Kora::Vuvorov::DateBuilder";
const int64_t kTrue = 1;

#define TEMPLATES_ATT(n, name, kind, count, flags, element, initial) \
  BUILDER_CLASS_ATT(AttributeTemplatesBuilderClassId, B, n, name, initial, element, kind, count, flags)

const OM::AttributeDescriptor kAttributes[] = {
    TEMPLATES_ATT(0, m_templates, OM_ATT_INT, OM_ELEMENTS_ONE, 0, nullptr, nullptr),
    TEMPLATES_ATT(1, m_title, OM_ATT_TEXT, OM_ELEMENTS_ONE, 0, nullptr, nullptr),
    TEMPLATES_ATT(2, m_dataType, OM_ATT_INT, OM_ELEMENTS_ONE, 0, nullptr, nullptr),
    TEMPLATES_ATT(3, m_constraint, OM_ATT_INT, OM_ELEMENTS_ONE, 0, nullptr, nullptr),
    TEMPLATES_ATT(4, m_dateConstraint, OM_ATT_REFERENCE, OM_ELEMENTS_ONE, anatomy::kOwnedSubobject, &kDateClass,
                  nullptr),
    TEMPLATES_ATT(5, m_minInteger, OM_ATT_INT, OM_ELEMENTS_ONE, 0, nullptr, nullptr),
    TEMPLATES_ATT(6, m_maxInteger, OM_ATT_INT, OM_ELEMENTS_ONE, 0, nullptr, nullptr),
    TEMPLATES_ATT(7, m_minNumber, OM_ATT_REAL, OM_ELEMENTS_ONE, 0, nullptr, nullptr),
    TEMPLATES_ATT(8, m_maxNumber, OM_ATT_REAL, OM_ELEMENTS_ONE, 0, nullptr, nullptr),
    TEMPLATES_ATT(9, m_minString, OM_ATT_TEXT, OM_ELEMENTS_ONE, 0, nullptr, nullptr),
    TEMPLATES_ATT(10, m_maxString, OM_ATT_TEXT, OM_ELEMENTS_ONE, 0, nullptr, nullptr),
    TEMPLATES_ATT(11, m_integerList, OM_ATT_TEXT, OM_ELEMENTS_VARIABLE, 0, nullptr, nullptr),
    TEMPLATES_ATT(12, m_numberList, OM_ATT_TEXT, OM_ELEMENTS_VARIABLE, 0, nullptr, nullptr),
    TEMPLATES_ATT(13, m_stringList, OM_ATT_TEXT, OM_ELEMENTS_VARIABLE, 0, nullptr, nullptr),
    TEMPLATES_ATT(14, m_dateList, OM_ATT_TEXT, OM_ELEMENTS_VARIABLE, 0, nullptr, nullptr),
    TEMPLATES_ATT(15, m_defaultNumber, OM_ATT_REAL, OM_ELEMENTS_ONE, 0, nullptr, nullptr),
    TEMPLATES_ATT(16, m_units, OM_ATT_POINTER, OM_ELEMENTS_ONE, 0, nullptr, nullptr),
    TEMPLATES_ATT(17, m_defaultInteger, OM_ATT_INT, OM_ELEMENTS_ONE, 0, nullptr, nullptr),
    TEMPLATES_ATT(18, m_defaultBoolean, OM_ATT_INT, OM_ELEMENTS_ONE, 0, nullptr, nullptr),
    TEMPLATES_ATT(19, m_defaultString, OM_ATT_TEXT, OM_ELEMENTS_ONE, 0, nullptr, nullptr),
    TEMPLATES_ATT(20, m_defaultDate, OM_ATT_REFERENCE, OM_ELEMENTS_ONE, anatomy::kOwnedSubobject, &kDateClass, nullptr),
    TEMPLATES_ATT(21, m_category, OM_ATT_TEXT, OM_ELEMENTS_ONE, 0, nullptr, nullptr),
    TEMPLATES_ATT(22, m_note, OM_ATT_TEXT, OM_ELEMENTS_VARIABLE, 0, nullptr, nullptr),
    TEMPLATES_ATT(23, m_enforcedConstraints, OM_ATT_LOGICAL, OM_ELEMENTS_ONE, 0, nullptr, nullptr),
    TEMPLATES_ATT(24, m_persistent, OM_ATT_LOGICAL, OM_ELEMENTS_ONE, 0, nullptr, nullptr),
    TEMPLATES_ATT(25, m_copyAttributeOnObjectCopy, OM_ATT_LOGICAL, OM_ELEMENTS_ONE, 0, nullptr, &kTrue),
    TEMPLATES_ATT(26, m_catalogFilename, OM_ATT_TEXT, OM_ELEMENTS_ONE, 0, nullptr, nullptr),
    TEMPLATES_ATT(27, m_allowMultipleValues, OM_ATT_LOGICAL, OM_ELEMENTS_ONE, 0, nullptr, nullptr),
    TEMPLATES_ATT(28, m_lockOnSave, OM_ATT_LOGICAL, OM_ELEMENTS_ONE, 0, nullptr, nullptr),
    TEMPLATES_ATT(29, m_proxyAttributeForLocking, OM_ATT_TEXT, OM_ELEMENTS_ONE, 0, nullptr, nullptr),
    TEMPLATES_ATT(30, m_requiredDebug, OM_ATT_LOGICAL, OM_ELEMENTS_ONE, 0, nullptr, nullptr),
    TEMPLATES_ATT(31, m_alias, OM_ATT_TEXT, OM_ELEMENTS_ONE, 0, nullptr, nullptr),
    TEMPLATES_ATT(32, m_accessKeys, OM_ATT_INT, OM_ELEMENTS_VARIABLE, 0, nullptr, nullptr),
};
#undef TEMPLATES_ATT

constexpr OM::CreateCallback CreateAttributeTemplatesBuilderCallback =
    anatomy::CreateCallback<AttributeTemplatesBuilder>;

anatomy::RegistrantHolder g_registrant(anatomy::Registration(
    "Kora::Vuvorov::AttributeTemplatesBuilder", &AttributeTemplatesBuilderClassId, anatomy::kBuilderBase, 33,
    kAttributes, CreateAttributeTemplatesBuilderCallback, OM::Object::SizeOfObjectFunction<AttributeTemplatesBuilder>));

// ---- Texts of numbers --------------------------------------------------------------------------

std::string Trimmed(const UString& text) {
  const std::string& s = text.str();
  const size_t first = s.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// An optional sign and digits, blanks around allowed, within the 32-bit range.
bool IsAnInteger(const UString& text) {
  const std::string s = Trimmed(text);
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(s.c_str(), &end, 10);
  return *end == '\0' && errno == 0 && value >= INT32_MIN && value <= INT32_MAX &&
         s.find_first_of(".eE") == std::string::npos;
}

// A finite decimal number, blanks around allowed.
bool IsANumber(const UString& text) {
  const std::string s = Trimmed(text);
  if (s.empty()) return false;
  char* end = nullptr;
  const double value = std::strtod(s.c_str(), &end);
  return *end == '\0' && std::isfinite(value) && s.find_first_of("xXpP") == std::string::npos;
}

int AtoI(const UString& text) { return std::atoi(text.c_str()); }
double AtoF(const UString& text) { return std::atof(text.c_str()); }

// The order of the user's locale.
int Collate(const UString& a, const UString& b) { return std::strcoll(a.c_str(), b.c_str()); }

bool SameDate(const date_s& a, const date_s& b) {
  return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour && a.minute == b.minute &&
         a.second == b.second;
}

bool DateBefore(const date_s& a, const date_s& b) {
  const int32_t first[6] = {a.year, a.month, a.day, a.hour, a.minute, a.second};
  const int32_t second[6] = {b.year, b.month, b.day, b.hour, b.minute, b.second};
  for (int i = 0; i < 6; ++i) {
    if (first[i] != second[i]) return first[i] < second[i];
  }
  return false;
}

date_s DateOf(const DateItemBuilder* item) { return item != nullptr ? item->GetDateAndTime() : null_date; }

// The host control key value of an access key; another key raises VUVOROV_ERR_BAD_ACCESS_KEY.
int ControlKeyOf(int key) {
  switch (key) {
    case JA_ATTRIBUTE_TEMPLATES_BUILDER_AccessKey_Part:
      return Attr::ControlKeyValue_Part;
    case JA_ATTRIBUTE_TEMPLATES_BUILDER_AccessKey_ReferenceSet:
      return Attr::ControlKeyValue_ReferenceSet;
    case JA_ATTRIBUTE_TEMPLATES_BUILDER_AccessKey_ComponentInstance:
      return Attr::ControlKeyValue_ComponentInstance;
    case JA_ATTRIBUTE_TEMPLATES_BUILDER_AccessKey_ComponentOccurrence:
      return Attr::ControlKeyValue_ComponentOccurrence;
    case JA_ATTRIBUTE_TEMPLATES_BUILDER_AccessKey_Objects:
      return Attr::ControlKeyValue_Objects;
    default:
      ERROR_raise(__FILE__, __LINE__, VUVOROV_ERR_BAD_ACCESS_KEY,
                  "An unknown access key has been supplied to AttributeTemplatesBuilder");
  }
}

// ---- Text lists ----------------------------------------------------------------------------------

UString NthText(const OM::Utf8StringVla& list, int index) {
  if (!list.IsAllocated()) return UString();
  list.ThrowIndexOutOfRange(index);
  return UString(list.GetText(index));
}

void SetNthText(OM::Utf8StringVla* list, int index, const UString& text) {
  const int length = list->Length();
  if (index < 0 || index > length) OM::ThrowIndexOutOfRange(index, 0, length);
  if (index == length) list->SetLength(length + 1);
  list->SetValue(index, text);
}

std::vector<UString> Texts(const OM::Utf8StringVla& list) {
  std::vector<UString> out;
  for (int i = 0; i < list.Length(); ++i) out.emplace_back(list.GetText(i));
  return out;
}

bool HasUpper(int constraint) {
  return constraint == JA_ATTRIBUTE_TEMPLATES_BUILDER_ConstraintOptions_UpperLimit ||
         constraint == JA_ATTRIBUTE_TEMPLATES_BUILDER_ConstraintOptions_UpperAndLowerLimit;
}
bool HasLower(int constraint) {
  return constraint == JA_ATTRIBUTE_TEMPLATES_BUILDER_ConstraintOptions_LowerLimit ||
         constraint == JA_ATTRIBUTE_TEMPLATES_BUILDER_ConstraintOptions_UpperAndLowerLimit;
}

}  // namespace

// ---- Life ---------------------------------------------------------------------------------------

void B::InitCreate(PART_part* part) {
  anatomy::InitOnPart(this, part);
  SetDateConstraint(DateBuilderFactory::Create(part));
  SetDefaultDate(DateBuilderFactory::Create(part));
}

void B::SetDateConstraint(DateBuilder* builder) { OM::SetReferencedObject(this, m_dateConstraintAttId, builder); }
void B::SetDefaultDate(DateBuilder* builder) { OM::SetReferencedObject(this, m_defaultDateAttId, builder); }

AttributeTemplatesBuilder* AttributeTemplatesBuilderFactory::Create(PART_part* part) {
  return JAX_create_builder<AttributeTemplatesBuilder>(AttributeTemplatesBuilderClassId, part);
}

char* B::ask_journal_class_name() { return anatomy::JournalName("QVOpen.AttributeTemplatesBuilder"); }

// ---- Properties ---------------------------------------------------------------------------------

void B::SetTemplates(int value) { anatomy::Write(this, &m_templates, value); }
UString B::GetTitle() const { return anatomy::TextOf(m_title); }
void B::SetTitle(const UString& value) { anatomy::SetText(this, &m_title, value); }
void B::SetDataType(int value) { anatomy::Write(this, &m_dataType, value); }
void B::SetConstraint(int value) { anatomy::Write(this, &m_constraint, value); }
void B::SetMinInteger(int value) { anatomy::Write(this, &m_minInteger, value); }
void B::SetMaxInteger(int value) { anatomy::Write(this, &m_maxInteger, value); }
void B::SetMinNumber(double value) { anatomy::Write(this, &m_minNumber, value); }
void B::SetMaxNumber(double value) { anatomy::Write(this, &m_maxNumber, value); }
UString B::GetMinString() const { return anatomy::TextOf(m_minString); }
void B::SetMinString(const UString& value) { anatomy::SetText(this, &m_minString, value); }
UString B::GetMaxString() const { return anatomy::TextOf(m_maxString); }
void B::SetMaxString(const UString& value) { anatomy::SetText(this, &m_maxString, value); }
void B::SetDefaultNumber(double value) { anatomy::Write(this, &m_defaultNumber, value); }
void B::SetDefaultInteger(int value) { anatomy::Write(this, &m_defaultInteger, value); }
void B::SetDefaultBoolean(int value) { anatomy::Write(this, &m_defaultBoolean, value); }
UString B::GetDefaultString() const { return anatomy::TextOf(m_defaultString); }
void B::SetDefaultString(const UString& value) { anatomy::SetText(this, &m_defaultString, value); }
UString B::GetCategory() const { return anatomy::TextOf(m_category); }
void B::SetCategory(const UString& value) { anatomy::SetText(this, &m_category, value); }
void B::SetEnforcedConstraints(bool value) { anatomy::Write(this, &m_enforcedConstraints, value); }
void B::SetPersistent(bool value) { anatomy::Write(this, &m_persistent, value); }
void B::SetCopyAttributeOnObjectCopy(bool value) { anatomy::Write(this, &m_copyAttributeOnObjectCopy, value); }
UString B::GetCatalogFilename() const { return anatomy::TextOf(m_catalogFilename); }
void B::SetCatalogFilename(const UString& value) { anatomy::SetText(this, &m_catalogFilename, value); }
void B::SetAllowMultipleValues(bool value) { anatomy::Write(this, &m_allowMultipleValues, value); }
void B::SetLockOnSave(bool value) { anatomy::Write(this, &m_lockOnSave, value); }
UString B::GetProxyAttributeForLocking() const { return anatomy::TextOf(m_proxyAttributeForLocking); }
void B::SetProxyAttributeForLocking(const UString& value) { anatomy::SetText(this, &m_proxyAttributeForLocking, value); }
void B::SetRequiredDebug(bool value) { anatomy::Write(this, &m_requiredDebug, value); }
UString B::GetAlias() const { return anatomy::TextOf(m_alias); }
void B::SetAlias(const UString& value) { anatomy::SetText(this, &m_alias, value); }
DateBuilder* B::GetDateConstraint() const { return dynamic_cast<DateBuilder*>(m_dateConstraint); }
DateBuilder* B::GetDefaultDate() const { return dynamic_cast<DateBuilder*>(m_defaultDate); }

UString B::GetNthValueInIntegerList(int index) const { return NthText(m_integerList, index); }
UString B::GetNthValueInNumberList(int index) const { return NthText(m_numberList, index); }
UString B::GetNthValueInStringList(int index) const { return NthText(m_stringList, index); }
UString B::GetNthValueInDateList(int index) const { return NthText(m_dateList, index); }
UString B::GetNthValueInNote(int index) const { return NthText(m_note, index); }
void B::SetNthValueInIntegerList(int index, const UString& text) { SetNthText(&m_integerList, index, text); }
void B::SetNthValueInNumberList(int index, const UString& text) { SetNthText(&m_numberList, index, text); }
void B::SetNthValueInStringList(int index, const UString& text) { SetNthText(&m_stringList, index, text); }
void B::SetNthValueInDateList(int index, const UString& text) { SetNthText(&m_dateList, index, text); }
void B::SetNthValueInNote(int index, const UString& text) { SetNthText(&m_note, index, text); }
void B::SetNumIntegerList(int length) { OM_vset_array_length(this, m_integerListAttId, length, 0); }
void B::SetNumNumberList(int length) { OM_vset_array_length(this, m_numberListAttId, length, 0); }
void B::SetNumStringList(int length) { OM_vset_array_length(this, m_stringListAttId, length, 0); }
void B::SetNumDateList(int length) { OM_vset_array_length(this, m_dateListAttId, length, 0); }
void B::SetNumNote(int length) { OM_vset_array_length(this, m_noteAttId, length, 0); }
std::vector<UString> B::GetIntegerListRange() const { return Texts(m_integerList); }
std::vector<UString> B::GetNumberListRange() const { return Texts(m_numberList); }
std::vector<UString> B::GetStringListRange() const { return Texts(m_stringList); }
std::vector<UString> B::GetDateListRange() const { return Texts(m_dateList); }
std::vector<UString> B::GetNoteRange() const { return Texts(m_note); }

void B::AddAccessKey(int key) {
  for (int i = 0; i < m_accessKeys.Length(); ++i) {
    if (m_accessKeys.Get(i) == key) return;
  }
  const int at = m_accessKeys.Length();
  SetNumAccessKeys(at + 1);
  m_accessKeys.SetValue(at, key);
}

void B::RemoveAccessKey(int key) {
  for (int i = 0; i < m_accessKeys.Length(); ++i) {
    if (m_accessKeys.Get(i) == key) {
      anatomy::LogForUndo(this);
      m_accessKeys.RemoveElements(i, 1);
      return;
    }
  }
}

int B::GetNthValueInAccessKeys(int index) const { return m_accessKeys.Get(index); }

void B::SetNthValueInAccessKeys(int index, int key) {
  const int length = m_accessKeys.Length();
  if (index < 0 || index > length) OM::ThrowIndexOutOfRange(index, 0, length);
  if (index == length) SetNumAccessKeys(length + 1);
  m_accessKeys.SetValue(index, key);
}

void B::SetNumAccessKeys(int length) { OM_vset_array_length(this, m_accessKeysAttId, length, 0); }

std::vector<int> B::GetAccessKeysRange() const {
  std::vector<int> out;
  for (int i = 0; i < m_accessKeys.Length(); ++i) out.push_back(m_accessKeys.Get(i));
  return out;
}

// ---- Units --------------------------------------------------------------------------------------

namespace {

// The kept record of a unit type: one per type for the process, never freed.
const Part::Unit::TypeRef* KeptUnit(const Part::Unit::TypeRef& unit) {
  static auto* kept = new std::map<int, Part::Unit::TypeRef>;
  return &kept->try_emplace(unit.GetIndex(), Part::Unit::TypeRef::FromIndex(unit.GetIndex())).first->second;
}

}  // namespace

Part::Unit::TypeRef B::GetUnitTypeRef() const { return m_units != nullptr ? *m_units : Part::Unit::TypeRef(); }

// The builder points at the kept record rather than a copy of its own: a copy freed on the next
// set would leave an undo of that set restoring a freed pointer.
void B::SetUnitTypeRef(const Part::Unit::TypeRef& unit) {
  SetUnitTypeRefInternal(unit.IsValid() ? KeptUnit(unit) : nullptr);
}
void B::SetUnitTypeRefInternal(const Part::Unit::TypeRef* unit) { anatomy::Write(this, &m_units, unit); }

std::unique_ptr<Attr::IDescriptionDepository> B::GetTemplateDepository() const {
  if (m_templates != JA_ATTRIBUTE_TEMPLATES_BUILDER_TemplatesOptions_Part) {
    // A view of the catalogue's store, which outlives every builder.
    struct CatalogView : Attr::IDescriptionDepository {
      Attr::IDescriptionDepository& store = Attr::Catalog().GetAttributeDescriptionDepository();
      tag_t GetUnitsContext() const override { return store.GetUnitsContext(); }
      std::vector<Attr::TemplateDescription> List() const override { return store.List(); }
      void Put(const Attr::TemplateDescription& d) override { store.Put(d); }
      bool Remove(const UString& title) override { return store.Remove(title); }
      bool IsUsed(const UString& title) const override { return store.IsUsed(title); }
    };
    return std::make_unique<CatalogView>();
  }
  return Attr::GetPartDescriptionDepository(ask_owning_part_tag());
}

unsigned B::GetDepositoryUnitsContext() const { return GetTemplateDepository()->GetUnitsContext(); }

int B::SetUnits(const UString& name) {
  const Part::Unit::TypeRef unit = Part::Unit::GetType(GetDepositoryUnitsContext(), name);
  // The empty name is "no units": what a new builder reads, so a script can clear the units and
  // write back what it read.
  if (!unit.IsValid() && !name.empty()) return UNIT_ERR_BAD_TYPE;
  SetUnitTypeRef(unit);
  return 0;
}

double B::ConvertToBaseUnits(tag_t context, double value) const {
  return Part::Unit::ConvertToBaseType(context, GetUnitTypeRef(), value);
}

void B::GetDateList(std::vector<date_s>* dates) const {
  const DateBuilder* limits = GetDateConstraint();
  if (limits == nullptr) return;
  for (const DateItemBuilder* item : limits->GetListedItems()) dates->push_back(item->GetDateAndTime());
}

// ---- Validation ---------------------------------------------------------------------------------

int B::validate_nothrow() {
  const UString title = GetTitle();
  if (title.empty()) return VUVOROV_ERR_NO_TITLE;
  if (title.str()[0] == '$') return VUVOROV_ERR_DOLLAR_TITLE;
  const int type = GetAttrType(m_dataType);
  const auto depository = GetTemplateDepository();
  const auto existing = Attr::FindDescriptions(*depository, title, true, false);
  if (!existing.empty()) {
    const Attr::TemplateDescription& found = existing.front();
    if (found.type != type) return VUVOROV_ERR_TEMPLATE_TYPE_CLASH;
    if (type == Attr::Number && GetUnitTypeRef().IsValid() && found.unit.IsValid() &&
        !(Part::Unit::GetMeasure(GetUnitTypeRef()) == Part::Unit::GetMeasure(found.unit))) {
      return VUVOROV_ERR_UNIT_DIMENSIONS;
    }
  }
  // Number values are kept in base units: without a unit there is nothing to convert them from.
  if (type == Attr::Number && !GetUnitTypeRef().IsValid()) return VUVOROV_ERR_TEMPLATE_NO_UNITS;
  if (const int code = ValidateValues()) return code;
  if (const int code = ValidateAlias(*depository)) return code;
  return ValidateProxy(*depository);
}

int B::ValidateValues() const {
  const int constraint = m_constraint;
  const bool list = constraint == JA_ATTRIBUTE_TEMPLATES_BUILDER_ConstraintOptions_List;
  switch (GetAttrType(m_dataType)) {
    case Attr::String: {
      const UString value = GetDefaultString();
      if (list) {
        for (const UString& entry : GetStringListRange()) {
          if (!entry.empty() && entry == value) return 0;
        }
        return VUVOROV_ERR_DEFAULT_NOT_LISTED;
      }
      if (HasLower(constraint) && (GetMinString().empty() || Collate(value, GetMinString()) < 0)) {
        return VUVOROV_ERR_DEFAULT_OUTSIDE_LIMIT;
      }
      if (HasUpper(constraint) && (GetMaxString().empty() || Collate(value, GetMaxString()) > 0)) {
        return VUVOROV_ERR_DEFAULT_OUTSIDE_LIMIT;
      }
      return 0;
    }
    case Attr::Integer:
    case Attr::Number: {
      const bool integer = GetAttrType(m_dataType) == Attr::Integer;
      if (list) {
        bool bad = false;
        bool found = false;
        for (const UString& entry : integer ? GetIntegerListRange() : GetNumberListRange()) {
          if (entry.empty()) continue;
          if (!(integer ? IsAnInteger(entry) : IsANumber(entry))) bad = true;
          if (integer ? AtoI(entry) == m_defaultInteger : std::fabs(AtoF(entry) - m_defaultNumber) <= kSameNumber) {
            found = true;
          }
          if (bad && found) break;
        }
        if (bad) return VUVOROV_ERR_LIST_ENTRY;
        return found ? 0 : VUVOROV_ERR_DEFAULT_NOT_LISTED;
      }
      const double value = integer ? m_defaultInteger : m_defaultNumber;
      const double lower = integer ? m_minInteger : m_minNumber;
      const double upper = integer ? m_maxInteger : m_maxNumber;
      if (HasLower(constraint) && value < lower) return VUVOROV_ERR_DEFAULT_OUTSIDE_LIMIT;
      if (HasUpper(constraint) && value > upper) return VUVOROV_ERR_DEFAULT_OUTSIDE_LIMIT;
      return 0;
    }
    case Attr::Date: {
      const DateBuilder* defaults = GetDefaultDate();
      const DateBuilder* limits = GetDateConstraint();
      const date_s value = DateOf(defaults != nullptr ? defaults->GetDateItem() : nullptr);
      if (list) {
        std::vector<date_s> dates;
        GetDateList(&dates);
        if (dates.empty()) return 0;
        for (const date_s& d : dates) {
          if (SameDate(d, value)) return 0;
        }
        return VUVOROV_ERR_DEFAULT_NOT_LISTED;
      }
      const date_s from = DateOf(limits != nullptr ? limits->GetFromDateItem() : nullptr);
      const date_s to = DateOf(limits != nullptr ? limits->GetToDateItem() : nullptr);
      if (HasLower(constraint) && (DATE_is_null_date(from) || DateBefore(value, from))) {
        return VUVOROV_ERR_DEFAULT_OUTSIDE_LIMIT;
      }
      if (HasUpper(constraint) && (DATE_is_null_date(to) || DateBefore(to, value))) {
        return VUVOROV_ERR_DEFAULT_OUTSIDE_LIMIT;
      }
      return 0;
    }
    case Attr::Null:
      return m_allowMultipleValues ? VUVOROV_ERR_NULL_ARRAY : 0;
    default:
      return 0;
  }
}

int B::ValidateAlias(const Attr::IDescriptionDepository& depository) const {
  const UString title = GetTitle();
  const UString alias = GetAlias();
  if (alias.equal_i(title)) return VUVOROV_ERR_ALIAS_EQUALS_TITLE;
  std::vector<UString> titles, pdm_titles;
  Attr::GetTitlesFromAlias(depository, title, &titles, &pdm_titles);
  if (!titles.empty() || !pdm_titles.empty()) return VUVOROV_ERR_TITLE_IS_ALIAS;
  if (!alias.empty() && Attr::GetDesc(depository, alias, Attr::AnyType, nullptr)) return VUVOROV_ERR_ALIAS_IS_TITLE;
  titles.clear();
  pdm_titles.clear();
  Attr::GetTitlesFromAlias(depository, alias, &titles, &pdm_titles);
  if (!titles.empty() || !pdm_titles.empty()) {
    const UString& owner = !pdm_titles.empty() ? pdm_titles.front() : titles.front();
    if (!owner.equal_i(title)) return VUVOROV_ERR_ALIAS_OF_OTHER;
  }
  return 0;
}

int B::ValidateProxy(const Attr::IDescriptionDepository&) const {
  const UString proxy = GetProxyAttributeForLocking();
  if (proxy.empty() || proxy == UString("NO PROXY")) return 0;
  std::vector<Attr::TemplateDescription> found;
  if (m_templates == JA_ATTRIBUTE_TEMPLATES_BUILDER_TemplatesOptions_Part) {
    const tag_t work = CONTEXT_ask_work_part();
    if (work != NULL_TAG) found = Attr::FindDescriptions(*Attr::GetPartDescriptionDepository(work), proxy, false, true);
  } else {
    const UString key(Attr::GetPartDescriptionDepositoryNamePrefix().str() + ":");
    if (const auto* pdm = Attr::GetPdmAttributeDescriptionDepository(key, true)) {
      found = Attr::FindDescriptions(*pdm, proxy, false, true);
    }
  }
  return found.empty() ? VUVOROV_ERR_NO_PROXY : 0;
}

// ---- Commit -------------------------------------------------------------------------------------

Attr::TemplateDescription B::MakeDescription(const Attr::IDescriptionDepository& depository) const {
  Attr::TemplateDescription d;
  d.title = GetTitle();
  d.type = GetAttrType(m_dataType);
  Attr::TemplateDetails& v = d.details;
  v.proxy_attribute_for_locking = GetProxyAttributeForLocking();
  if (!GetAlias().empty()) d.alias = GetAlias();
  const int constraint = m_constraint;
  const bool list = constraint == JA_ATTRIBUTE_TEMPLATES_BUILDER_ConstraintOptions_List;
  v.has_upper = HasUpper(constraint);
  v.has_lower = HasLower(constraint);
  const tag_t context = depository.GetUnitsContext();
  switch (d.type) {
    case Attr::Boolean:
      v.has_upper = v.has_lower = false;
      v.default_value.boolean = m_defaultBoolean == JA_ATTRIBUTE_TEMPLATES_BUILDER_DefaultBooleanOptions_True;
      break;
    case Attr::Integer:
      v.upper.integer = m_maxInteger;
      v.lower.integer = m_minInteger;
      if (list) {
        for (const UString& entry : GetIntegerListRange()) {
          if (entry.empty()) continue;
          Attr::TemplateValue value;
          value.integer = AtoI(entry);
          bool seen = false;
          for (const Attr::TemplateValue& added : v.list) seen = seen || added.integer == value.integer;
          if (!seen) v.list.push_back(value);
        }
      }
      v.default_value.integer = m_defaultInteger;
      break;
    case Attr::Number: {
      v.upper.number = ConvertToBaseUnits(context, m_maxNumber);
      v.lower.number = ConvertToBaseUnits(context, m_minNumber);
      if (list) {
        std::vector<double> added;
        for (const UString& entry : GetNumberListRange()) {
          if (entry.empty()) continue;
          const double value = AtoF(entry);
          bool seen = false;
          for (double a : added) seen = seen || std::fabs(a - value) <= kSameNumber;
          if (seen) continue;
          added.push_back(value);
          Attr::TemplateValue converted;
          converted.number = ConvertToBaseUnits(context, value);
          v.list.push_back(converted);
        }
      }
      v.default_value.number = ConvertToBaseUnits(context, m_defaultNumber);
      d.unit = GetUnitTypeRef();
      break;
    }
    case Attr::String:
      v.upper.text = GetMaxString();
      v.lower.text = GetMinString();
      if (list) {
        for (const UString& entry : GetStringListRange()) {
          if (entry.empty()) continue;
          bool seen = false;
          for (const Attr::TemplateValue& a : v.list) seen = seen || a.text == entry;
          if (seen) continue;
          Attr::TemplateValue value;
          value.text = entry;
          v.list.push_back(value);
        }
      }
      v.default_value.text = GetDefaultString();
      break;
    case Attr::Date: {
      const DateBuilder* limits = GetDateConstraint();
      const DateBuilder* defaults = GetDefaultDate();
      v.upper.date = System::Time::LocalToUTC(DateOf(limits != nullptr ? limits->GetToDateItem() : nullptr));
      v.lower.date = System::Time::LocalToUTC(DateOf(limits != nullptr ? limits->GetFromDateItem() : nullptr));
      if (list) {
        std::vector<date_s> dates;
        GetDateList(&dates);
        for (const date_s& local : dates) {
          Attr::TemplateValue value;
          value.date = System::Time::LocalToUTC(local);
          bool seen = false;
          for (const Attr::TemplateValue& a : v.list) seen = seen || SameDate(a.date, value.date);
          if (!seen) v.list.push_back(value);
        }
      }
      v.default_value.date = System::Time::LocalToUTC(DateOf(defaults != nullptr ? defaults->GetDateItem() : nullptr));
      break;
    }
    default:  // a Null template has no value data
      v.has_upper = v.has_lower = false;
      break;
  }
  v.copy_on_object_copy = m_copyAttributeOnObjectCopy;
  v.enforced_constraints = m_enforcedConstraints && constraint != JA_ATTRIBUTE_TEMPLATES_BUILDER_ConstraintOptions_None;
  if (!GetCategory().empty()) d.category = GetCategory();
  std::string note;
  const std::vector<UString> lines = GetNoteRange();
  for (size_t i = 0; i < lines.size(); ++i) note += (i > 0 ? "\n" : "") + lines[i].str();
  v.note = UString(note);
  if (m_templates != JA_ATTRIBUTE_TEMPLATES_BUILDER_TemplatesOptions_Part) v.create_t_attributes = !m_persistent;
  d.array = m_allowMultipleValues;
  v.lock_on_save = m_lockOnSave;
  if (m_requiredDebug) v.required_keys.push_back(Attr::ControlKeyValue_Part);
  for (int key : GetAccessKeysRange()) v.access_keys.push_back(ControlKeyOf(key));
  return d;
}

unsigned B::commit() {
  validate();
  const auto depository = GetTemplateDepository();
  Attr::TemplateDescription description = MakeDescription(*depository);
  Attr::TemplateDescription found;
  if (Attr::GetDesc(*depository, description.title, Attr::AnyType, &found)) {
    description.details.populated_in_full = true;
    Attr::EditDescription(*depository, found, description);
  } else {
    Attr::CreateDescription(description, *depository);
  }
  return 0;
}

// ---- Delete and the catalogue -------------------------------------------------------------------

int B::Delete(const UString& title, int data_type, bool* removed) {
  *removed = false;
  const int type = GetAttrType(data_type);
  const auto depository = GetTemplateDepository();
  Attr::TemplateDescription found;
  if (Attr::GetDesc(*depository, title, type, &found)) {
    if (Attr::IsDescriptionUsed(*depository, found)) return VUVOROV_ERR_TEMPLATE_IN_USE;
    // A removal that fails leaves the template in place: the caller must not take it as gone.
    if (!Attr::RemoveDescription(*depository, found)) return VUVOROV_ERR_NO_TEMPLATE_OF_TITLE;
    *removed = true;
    return 0;
  }
  return Attr::GetDesc(*depository, title, Attr::AnyType, nullptr) ? VUVOROV_ERR_BAD_DATA_TYPE
                                                                    : VUVOROV_ERR_NO_TEMPLATE_OF_TITLE;
}

int B::ImportCatalog() {
  if (m_templates != JA_ATTRIBUTE_TEMPLATES_BUILDER_TemplatesOptions_Catalog) return VUVOROV_ERR_WRONG_DEPOSITORY;
  return Attr::Catalog().ImportFromFile(GetCatalogFilename());
}

int B::ExportCatalog() {
  if (m_templates == JA_ATTRIBUTE_TEMPLATES_BUILDER_TemplatesOptions_Part) return VUVOROV_ERR_WRONG_DEPOSITORY;
  return Attr::Catalog().ExportToFile(GetCatalogFilename());
}

int B::UpdateTemplates() {
  if (m_templates != JA_ATTRIBUTE_TEMPLATES_BUILDER_TemplatesOptions_Part) return VUVOROV_ERR_WRONG_DEPOSITORY;
  const auto part_depository = Attr::GetPartDescriptionDepository(ask_owning_part_tag());
  return Attr::Catalog().Update(*part_depository);
}

}  // namespace Kora::Vuvorov
