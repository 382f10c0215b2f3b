// The basic effectivity builder: its class and factory, the design's unit range, the formula of
// one unit, the merging of several formulas, formula validation and the check of unit texts.
#include <kora/error.h>
#include <kora/part.h>
#include <kora/syslog.h>
#include <vuvorov_effectivity.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "builders/builder_anatomy.h"
#include "builders/effectivity_internal.h"

namespace Kora::GatewayJA {

namespace anatomy = Vuvorov::anatomy;

using DataManagement::OperationError;
using DataManagement::Services::ServiceFactory;
using B = BasicEffectivityBuilder;

OM::ClassIdentifier BasicEffectivityBuilderClassId = 0;
OM::ClassIdentifier& BasicEffectivityBuilder::ThisClassId = BasicEffectivityBuilderClassId;
OM::AttributeId B::m_unitEffectivityValueAttId, B::m_validationBasisEffectivityFormulaAttId,
    B::m_effectivityFormulaAttId, B::m_effectivityDisplayStringAttId, B::m_maxUnitEffectivityValueAttId,
    B::m_minUnitEffectivityValueAttId, B::m_collaborativeDesignAttId;

namespace {

const char* const kDesignClass = "Kora::Assy::Core::CollaborativeDesign";

#define BASIC_ATT(n, name, kind, element) \
  BUILDER_CLASS_ATT(BasicEffectivityBuilderClassId, B, n, name, nullptr, element, kind, OM_ELEMENTS_ONE, 0)
const OM::AttributeDescriptor kAttributes[] = {
    BASIC_ATT(0, m_unitEffectivityValue, OM_ATT_INT, nullptr),
    BASIC_ATT(1, m_validationBasisEffectivityFormula, OM_ATT_TEXT, nullptr),
    BASIC_ATT(2, m_effectivityFormula, OM_ATT_TEXT, nullptr),
    BASIC_ATT(3, m_effectivityDisplayString, OM_ATT_TEXT, nullptr),
    BASIC_ATT(4, m_maxUnitEffectivityValue, OM_ATT_INT, nullptr),
    BASIC_ATT(5, m_minUnitEffectivityValue, OM_ATT_INT, nullptr),
    BASIC_ATT(6, m_collaborativeDesign, OM_ATT_REFERENCE, &kDesignClass),
};
#undef BASIC_ATT

constexpr OM::CreateCallback CreateBasicEffectivityBuilderCallback = anatomy::CreateCallback<BasicEffectivityBuilder>;

anatomy::RegistrantHolder g_registrant(anatomy::Registration(
    "Kora::GatewayJA::BasicEffectivityBuilder", &BasicEffectivityBuilderClassId, anatomy::kBaseBuilderBase, 7,
    kAttributes, CreateBasicEffectivityBuilderCallback, OM::Object::SizeOfObjectFunction<BasicEffectivityBuilder>));

// The formula of the first entry of the first result, with the display text of its table.
bool FirstFormula(const std::vector<DataManagement::Services::Core::IConfigurationService::ConvertEffectivityTableOutput>&
                      results,
                  UString* formula, UString* display) {
  if (results.empty() || results.front().entries.empty()) return false;
  const auto& [table, text] = results.front().entries.front();
  *formula = text;
  *display = table != nullptr ? ServiceFactory::GetConfigurationService()->GetTableDisplayString(*table) : UString();
  return true;
}

}  // namespace

namespace effectivity {

DataManagement::Core::EffectivityTablePtr TableOf(const std::vector<std::pair<int, int>>& ranges, int unit_mode,
                                                  const std::shared_ptr<DataManagement::IApplicationModel>& model) {
  std::vector<DataManagement::Core::EffectivityTableRow> rows;
  for (const auto& [first, last] : ranges) {
    DataManagement::Core::EffectivityTableRow row(1);
    row.SetCdContext(model);
    row.SetUnitIn(first);
    row.SetEndUnit(unit_mode, last);
    rows.push_back(row);
  }
  return std::make_shared<DataManagement::Core::EffectivityTable>(std::move(rows));
}

void ReportErrors(const char* header, const OperationError& error) {
  if (!error.HasErrors()) return;
  SYSLOG_write(header);
  for (const std::string& message : error.messages) SYSLOG_write(("  " + message).c_str());
}

}  // namespace effectivity

void B::InitCreate(PART_part* part, CollaborativeDesign* design, const UString& basis_formula, const UString& formula) {
  anatomy::InitOnPart(this, part);
  if (!formula.empty()) SetEffectivityFormula(formula);
  SetCollaborativeDesignAttr(design);
  SetValidationBasisEffectivityFormula(basis_formula);
  SetEffectivityRange();
}

BasicEffectivityBuilder* BasicEffectivityBuilderFactory::Create(PART_part* part, CollaborativeDesign* design,
                                                                const UString& basis_formula, const UString& formula) {
  return JAX_create_builder<BasicEffectivityBuilder>(BasicEffectivityBuilderClassId, part, design, basis_formula,
                                                     formula);
}

char* B::ask_journal_class_name() { return anatomy::JournalName("QVOpen.BasicEffectivityBuilder"); }
int B::validate_nothrow() { return anatomy::ValidateNothing(); }

void B::SetCollaborativeDesign(CollaborativeDesign* design) {
  SetCollaborativeDesignAttr(design);
  SetEffectivityRange();
}

void B::SetCollaborativeDesignAttr(CollaborativeDesign* design) {
  OM::SetReferencedObject(this, m_collaborativeDesignAttId, design);
}

CollaborativeDesign* B::GetCollaborativeDesignAttr() const {
  return dynamic_cast<CollaborativeDesign*>(m_collaborativeDesign);
}

void B::SetMinUnitEffectivityValue(int unit) { anatomy::Write(this, &m_minUnitEffectivityValue, unit); }
void B::SetMaxUnitEffectivityValue(int unit) { anatomy::Write(this, &m_maxUnitEffectivityValue, unit); }
UString B::GetEffectivityFormula() const { return anatomy::TextOf(m_effectivityFormula); }
void B::SetEffectivityFormula(const UString& formula) { anatomy::SetText(this, &m_effectivityFormula, formula); }
UString B::GetEffectivityDisplayString() const { return anatomy::TextOf(m_effectivityDisplayString); }
void B::SetEffectivityDisplayString(const UString& text) { anatomy::SetText(this, &m_effectivityDisplayString, text); }
UString B::GetValidationBasisEffectivityFormula() const { return anatomy::TextOf(m_validationBasisEffectivityFormula); }
void B::SetValidationBasisEffectivityFormula(const UString& formula) {
  anatomy::SetText(this, &m_validationBasisEffectivityFormula, formula);
}

UString B::GetDisplayStringFromFormula(const UString& formula) const {
  return Assy::Core::Utilities::GetDisplayStringFromFormulaForCD(GetCollaborativeDesignAttr(), formula);
}

void B::SetEffectivityRange() {
  CollaborativeDesign* design = GetCollaborativeDesignAttr();
  if (design == nullptr) return;
  const auto model = design->GetApplicationModel();
  const auto table = model != nullptr ? model->GetEffectivityTable() : nullptr;
  if (table == nullptr || table->GetRows().empty()) return;
  SetMinUnitEffectivityValue(table->GetRows().front().GetUnitIn());
  SetMaxUnitEffectivityValue(table->GetRows().front().GetEndUnit(1));
}

void B::SetUnitEffectivityValue(int unit) {
  if (unit < 1) ERROR_raise(__FILE__, __LINE__, VUVOROV_ERR_BAD_UNIT, "Unit %d is not a valid unit", unit);
  CollaborativeDesign* design = GetCollaborativeDesignAttr();
  UString formula, display;
  if (design != nullptr) {
    const auto model = design->GetApplicationModel();
    OperationError error;
    const auto results = ServiceFactory::GetConfigurationService()->ConvertTablesToFormulas(
        {effectivity::TableOf({{unit, unit}}, 1, model)}, model, &error);
    effectivity::ReportErrors("GatewayJA::BasicEffectivityBuilder: UpdateEffectivityFormula", error);
    // Nothing is stored unless the service gave a formula: a unit without its formula would
    // leave the builder saying one thing and meaning another.
    if (!FirstFormula(results, &formula, &display)) {
      ERROR_raise(__FILE__, __LINE__, DM_ERR_NO_CONVERSION, "No effectivity formula for unit %d", unit);
    }
  }
  anatomy::Write(this, &m_unitEffectivityValue, unit);
  if (design != nullptr) {
    SetEffectivityFormula(formula);
    SetEffectivityDisplayString(display);
  }
}

void B::UpdateBuilderDetails(CollaborativeDesign* design, UString basis_formula, const std::vector<UString>& formulas) {
  if (design == nullptr) ERROR_raise(__FILE__, __LINE__, VUVOROV_ERR_NO_DESIGN, "No collaborative design is given");
  SetCollaborativeDesign(design);
  SetValidationBasisEffectivityFormula(basis_formula);
  UString formula;
  if (formulas.size() == 1) {
    formula = formulas.front();
  } else {
    std::vector<std::pair<int, int>> ranges;
    for (const auto& result : Assy::Core::Utilities::GetEffectivityTableFromFormula(formulas, design)) {
      for (const auto& entry : result.entries) {
        if (entry.second == nullptr) continue;
        for (const auto& row : entry.second->GetRows()) ranges.emplace_back(row.GetUnitIn(), row.GetEndUnit(1));
      }
    }
    const auto model = design->GetApplicationModel();
    OperationError error;
    const auto results = ServiceFactory::GetConfigurationService()->ConvertTablesToFormulas(
        {effectivity::TableOf(ranges, 1, model)}, model, &error);
    effectivity::ReportErrors("GatewayJA::BasicEffectivityBuilder: UpdateBuilderDetails", error);
    UString display;
    if (!FirstFormula(results, &formula, &display)) {
      ERROR_raise(__FILE__, __LINE__, DM_ERR_NO_CONVERSION, "No effectivity formula for the %zu formulas",
                  formulas.size());
    }
  }
  const UString display = GetDisplayStringFromFormula(formula);
  SetEffectivityFormula(formula);
  SetEffectivityDisplayString(display);
}

void B::ValidateEffectivityFormulaCore(const UString& formula, CollaborativeDesign* design) {
  if (design == nullptr || formula.empty()) return;
  const auto results = Assy::Core::Utilities::GetEffectivityTableFromFormula({formula}, design);
  if (results.empty() || results.front().entries.empty() || results.front().entries.front().second == nullptr) {
    ERROR_raise(__FILE__, __LINE__, DM_ERR_NO_CONVERSION, "No effectivity table for \"%s\"", formula.c_str());
  }
  const auto& [text, table] = results.front().entries.front();
  SetEffectivityFormula(text);
  SetEffectivityDisplayString(ServiceFactory::GetConfigurationService()->GetTableDisplayString(*table));
}

int B::ValidateStrUnit(const UString& text) const {
  const std::string& s = text.str();
  // Only digits: a sign, a fraction or trailing letters make no unit number.
  if (s.empty() || s.size() > 10 ||
      !std::all_of(s.begin(), s.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; })) {
    return VUVOROV_ERR_BAD_UNIT;
  }
  const long long value = std::stoll(s);
  return value >= 1 && value <= VUVOROV_EFFECTIVITY_OPEN_END ? 0 : VUVOROV_ERR_BAD_UNIT;
}

}  // namespace Kora::GatewayJA
