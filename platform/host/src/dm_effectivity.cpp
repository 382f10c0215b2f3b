// Collaborative designs with their effectivity range, effectivity formulas read into tables and
// written from them, their display texts, and the configuration service that converts them.
#include <kora/dm_effectivity.h>
#include <kora/error.h>
#include <kora/part.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>

namespace Kora::DataManagement {
namespace {

using Core::EffectivityTable;
using Core::EffectivityTablePtr;
using Core::EffectivityTableRow;

// Reads one end of a range: "open", "so" or a decimal number from 1 up to DM_EFFECTIVITY_OPEN_END.
// The words are matched in lower case only. Signs, blanks and empty text are refused, and the unit
// is written only on success.
bool ReadUnit(const std::string& text, int* unit) {
  if (text == "open") {
    *unit = DM_EFFECTIVITY_OPEN_END;
    return true;
  }
  if (text == "so") {
    *unit = DM_EFFECTIVITY_STOCK_OUT;
    return true;
  }
  // At most ten digits pass, so the largest input is 9999999999. That fits a long long, which
  // keeps atoll from overflowing before the range check below.
  if (text.empty() || text.size() > 10 ||
      !std::all_of(text.begin(), text.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
    return false;
  }
  const long long value = std::atoll(text.c_str());
  if (value < 1 || value > DM_EFFECTIVITY_OPEN_END) return false;
  *unit = static_cast<int>(value);
  return true;
}

// The inverse of ReadUnit, so that a formula written from a table can be read back.
std::string UnitText(int unit) {
  if (unit == DM_EFFECTIVITY_OPEN_END) return "open";
  if (unit == DM_EFFECTIVITY_STOCK_OUT) return "so";
  return std::to_string(unit);
}

// The table of a formula; false when it cannot be read.
bool ReadFormula(const UString& formula, EffectivityTable* table) {
  const std::string& text = formula.str();
  // The prefix has to stand at the very start. "unit=" alone is valid and gives a table without
  // rows.
  if (text.rfind("unit=", 0) != 0) return false;
  std::vector<EffectivityTableRow> rows;
  std::string rest = text.substr(5);
  while (!rest.empty()) {
    const size_t comma = rest.find(',');
    const std::string item = rest.substr(0, comma);
    rest = comma == std::string::npos ? "" : rest.substr(comma + 1);
    // Refuses a trailing comma, as in "unit=1-5,", which would otherwise end the loop unnoticed.
    // An empty item elsewhere, as in "unit=1,,3", fails in ReadUnit.
    if (comma != std::string::npos && rest.empty()) return false;
    const size_t dash = item.find('-');
    int first = 0, last = 0;
    if (dash == std::string::npos) {
      // A single unit is a range of one: "7" becomes first 7 and last 7.
      if (!ReadUnit(item, &first)) return false;
      last = first;
    } else if (!ReadUnit(item.substr(0, dash), &first) || !ReadUnit(item.substr(dash + 1), &last)) {
      return false;
    }
    // The special values may only end a range, so "so-so" is refused, and so is a range running
    // backwards such as "9-3".
    if (first >= DM_EFFECTIVITY_STOCK_OUT || last < first) return false;
    EffectivityTableRow row(1);
    row.SetUnitIn(first);
    row.SetEndUnit(1, last);
    rows.push_back(row);
  }
  *table = EffectivityTable(std::move(rows));
  // The caller's table is replaced only here, after every item has been read, so a bad formula
  // leaves it as it was.
  return true;
}

// Rows in order of first unit, rows sharing a unit merged.
std::vector<std::pair<int, int>> Normalised(const EffectivityTable& table) {
  std::vector<std::pair<int, int>> ranges;
  for (const EffectivityTableRow& row : table.GetRows()) ranges.emplace_back(row.GetUnitIn(), row.GetEndUnit(1));
  // The sort is what lets the loop below compare each range with just the last merged one.
  std::sort(ranges.begin(), ranges.end());
  std::vector<std::pair<int, int>> merged;
  for (const auto& r : ranges) {
    // Only ranges sharing a unit are joined: 1-5 and 5-9 become 1-9, while 1-5 and 6-9 stay apart.
    // The maximum keeps the longer end when one range lies inside another, so 1-10 with 3-4 stays
    // 1-10.
    if (!merged.empty() && r.first <= merged.back().second) {
      merged.back().second = std::max(merged.back().second, r.second);
    } else {
      merged.push_back(r);
    }
  }
  return merged;
}

}  // namespace

// Returns null both when no range is set and when the formula cannot be read. A caller that must
// tell these apart has to look at the formula itself.
EffectivityTablePtr IApplicationModel::GetEffectivityTable() const {
  auto table = std::make_shared<EffectivityTable>();
  if (range_formula_.empty() || !ReadFormula(range_formula_, table.get())) return nullptr;
  return table;
}

namespace Services::Core {

// Returns one output per formula, in the same order. A formula that cannot be read keeps its place
// with an output whose entries are empty, and adds a message if an error object was given. The
// conversion counter goes up once per call, not once per formula.
std::vector<IConfigurationService::ConvertEffectivityFormulaOutput> IConfigurationService::ConvertFormulasToTables(
    const std::vector<UString>& formulas, const std::shared_ptr<IApplicationModel>&, OperationError* error) {
  ++conversions_;
  std::vector<ConvertEffectivityFormulaOutput> out;
  for (const UString& formula : formulas) {
    ConvertEffectivityFormulaOutput result;
    auto table = std::make_shared<EffectivityTable>();
    if (ReadFormula(formula, table.get())) {
      result.entries.emplace_back(formula, table);
    } else if (error != nullptr) {
      error->messages.push_back("Effectivity formula \"" + formula.str() + "\" cannot be read");
    }
    out.push_back(std::move(result));
  }
  return out;
}

// Each table is written as a normalised formula: rows 5-9, 1-5 and 12 to open end give
// "unit=1-9,12-open". The table returned beside it is rebuilt from the merged ranges, so it
// matches the formula and not necessarily the rows passed in. A null table yields an output
// without entries.
std::vector<IConfigurationService::ConvertEffectivityTableOutput> IConfigurationService::ConvertTablesToFormulas(
    const std::vector<EffectivityTablePtr>& tables, const std::shared_ptr<IApplicationModel>&, OperationError* error) {
  ++conversions_;
  std::vector<ConvertEffectivityTableOutput> out;
  for (const EffectivityTablePtr& table : tables) {
    ConvertEffectivityTableOutput result;
    if (table == nullptr) {
      if (error != nullptr) error->messages.push_back("No effectivity table to convert");
      out.push_back(std::move(result));
      continue;
    }
    std::string formula = "unit=";
    std::vector<EffectivityTableRow> rows;
    for (const auto& [first, last] : Normalised(*table)) {
      // "unit=" is five characters long, so a longer text means that a range has already been
      // written and a comma is due.
      if (formula.size() > 5) formula += ",";
      // Both ends are written even for a single unit: 7 comes out as "7-7", which ReadFormula
      // reads as the same range.
      formula += UnitText(first) + "-" + UnitText(last);
      EffectivityTableRow row(1);
      row.SetUnitIn(first);
      row.SetEndUnit(1, last);
      rows.push_back(row);
    }
    result.entries.emplace_back(std::make_shared<EffectivityTable>(std::move(rows)), UString(formula));
    out.push_back(std::move(result));
  }
  return out;
}

// Works on merged ranges, so overlapping rows are shown once. Ranges 1-9, 12-12 and 20 to open end
// read "Units 1-9, 12, 20 and up".
UString IConfigurationService::GetTableDisplayString(const EffectivityTable& table) {
  const auto ranges = Normalised(table);
  if (ranges.empty()) return UString("No units");
  std::string text = "Units ";
  for (size_t i = 0; i < ranges.size(); ++i) {
    const auto [first, last] = ranges[i];
    if (i > 0) text += ", ";
    // The two special ends are tested first, as their numeric values would otherwise appear in the
    // text.
    if (last == DM_EFFECTIVITY_OPEN_END) {
      text += std::to_string(first) + " and up";
    } else if (last == DM_EFFECTIVITY_STOCK_OUT) {
      text += std::to_string(first) + " to stock out";
    } else if (first == last) {
      text += std::to_string(first);
    } else {
      text += std::to_string(first) + "-" + std::to_string(last);
    }
  }
  return UString(text);
}

}  // namespace Services::Core

// One service is created on the first call and shared by all callers, so its conversion count runs
// over the whole process. It is never deleted and therefore stays usable while other static
// objects are being destroyed.
Services::Core::IConfigurationService* Services::ServiceFactory::GetConfigurationService() {
  static auto* service = new Core::IConfigurationService();
  return service;
}

}  // namespace Kora::DataManagement

namespace Kora::Assy::Core {

OM::ClassIdentifier CollaborativeDesignClassId = 0;
OM::AttributeId CollaborativeDesign::m_rangeFormulaAttId;

namespace {
const OM::AttributeDescriptor kDesignAttributes[] = {
    {&CollaborativeDesignClassId, &CollaborativeDesign::m_rangeFormulaAttId, "m_rangeFormula", nullptr, nullptr, 1,
     OM_ATT_TEXT, OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&CollaborativeDesign::m_rangeFormula>},
};
OM::ClassRegistrant g_design(OM::SchemaClassRegistration(
    "Kora::Assy::Core", "Kora::Assy::Core::CollaborativeDesign", &CollaborativeDesignClassId, "Kora::OM::TaggedObject",
    0, 1, kDesignAttributes, OM::Object::CustomConstructObjectFunction<CollaborativeDesign>,
    OM::Object::SizeOfObjectFunction<CollaborativeDesign>));
}  // namespace

// Builds a new model from the current range formula on each call, so two calls return different
// objects.
std::shared_ptr<DataManagement::IApplicationModel> CollaborativeDesign::GetApplicationModel() const {
  return std::make_shared<DataManagement::IApplicationModel>(GetEffectivityRangeFormula());
}

void CollaborativeDesign::SetEffectivityRangeFormula(const UString& formula) {
  OM_set_text(this, m_rangeFormulaAttId, formula.c_str());
}

// With a null part the owning part is not set. The formula is not checked here; an unreadable one
// shows up later as a null table from the application model.
CollaborativeDesign* CreateCollaborativeDesign(tag_t part, const UString& range_formula) {
  auto* design = static_cast<CollaborativeDesign*>(OM_create_object(CollaborativeDesignClassId));
  if (part != NULL_TAG) OM_set_owning_part(design, part);
  design->SetEffectivityRangeFormula(range_formula);
  return design;
}

namespace Utilities {

// Raises the first message when any of the formulas cannot be read, so one bad formula fails the
// whole batch. The design may be null and is then passed on as a null model.
std::vector<DataManagement::Services::Core::IConfigurationService::ConvertEffectivityFormulaOutput>
GetEffectivityTableFromFormula(const std::vector<UString>& formulas, CollaborativeDesign* design) {
  DataManagement::OperationError error;
  auto out = DataManagement::Services::ServiceFactory::GetConfigurationService()->ConvertFormulasToTables(
      formulas, design != nullptr ? design->GetApplicationModel() : nullptr, &error);
  // The message goes in as an argument to "%s" because it quotes the formula, and a percent sign
  // in that text must not be taken as a format.
  if (error.HasErrors()) ERROR_raise(__FILE__, __LINE__, DM_ERR_BAD_FORMULA, "%s", error.messages.front().c_str());
  return out;
}

// The first entry is used without a check. That holds only because an unreadable formula, whose
// entries are empty, has already raised an error in the call above and does not return here.
UString GetDisplayStringFromFormulaForCD(CollaborativeDesign* design, const UString& formula) {
  const auto results = GetEffectivityTableFromFormula({formula}, design);
  return DataManagement::Services::ServiceFactory::GetConfigurationService()->GetTableDisplayString(
      *results.front().entries.front().second);
}

}  // namespace Utilities
}  // namespace Kora::Assy::Core
