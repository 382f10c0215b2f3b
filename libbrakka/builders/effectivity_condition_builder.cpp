// The effectivity condition builder: its class and factory, the design's unit range, adding and
// removing unit ranges with their checks, the merging of ranges, and the formula made at commit.
#include <kora/error.h>
#include <kora/part.h>
#include <kora/sm.h>
#include <vuvorov_effectivity.h>

#include <algorithm>

#include "builders/builder_anatomy.h"
#include "builders/effectivity_internal.h"

namespace Kora::GatewayJA {

namespace anatomy = Vuvorov::anatomy;

using DataManagement::OperationError;
using DataManagement::Services::ServiceFactory;
using C = EffectivityConditionBuilder;

OM::ClassIdentifier EffectivityConditionBuilderClassId = 0;
OM::ClassIdentifier& EffectivityConditionBuilder::ThisClassId = EffectivityConditionBuilderClassId;
OM::AttributeId C::m_effectivityTypeAttId, C::m_listMapAttId, C::m_copyMapForValidationAttId,
    C::m_effectivityFormulaAttId, C::m_validationBasisEffectivityFormulaAttId, C::m_collaborativeDesignAttId,
    C::m_basicEffectivityBuilderAttId, C::m_minUnitEffectivityValueAttId, C::m_maxUnitEffectivityValueAttId;

namespace {

const char* const kDesignClass = "Kora::Assy::Core::CollaborativeDesign";
const char* const kMapClass = "Kora::OM_int_map";
const char* const kBasicClass = "Kora::GatewayJA::BasicEffectivityBuilder";

#define CONDITION_ATT(n, name, kind, element) \
  BUILDER_CLASS_ATT(EffectivityConditionBuilderClassId, C, n, name, nullptr, element, kind, OM_ELEMENTS_ONE, 0)
const OM::AttributeDescriptor kAttributes[] = {
    CONDITION_ATT(0, m_effectivityType, OM_ATT_INT, nullptr),
    CONDITION_ATT(1, m_listMap, OM_ATT_REFERENCE, &kMapClass),
    CONDITION_ATT(2, m_copyMapForValidation, OM_ATT_REFERENCE, &kMapClass),
    CONDITION_ATT(3, m_effectivityFormula, OM_ATT_TEXT, nullptr),
    CONDITION_ATT(4, m_validationBasisEffectivityFormula, OM_ATT_TEXT, nullptr),
    CONDITION_ATT(5, m_collaborativeDesign, OM_ATT_REFERENCE, &kDesignClass),
    CONDITION_ATT(6, m_basicEffectivityBuilder, OM_ATT_REFERENCE, &kBasicClass),
    CONDITION_ATT(7, m_minUnitEffectivityValue, OM_ATT_INT, nullptr),
    CONDITION_ATT(8, m_maxUnitEffectivityValue, OM_ATT_INT, nullptr),
};
#undef CONDITION_ATT

constexpr OM::CreateCallback CreateEffectivityConditionBuilderCallback =
    anatomy::CreateCallback<EffectivityConditionBuilder>;

anatomy::RegistrantHolder g_registrant(
    anatomy::Registration("Kora::GatewayJA::EffectivityConditionBuilder", &EffectivityConditionBuilderClassId,
                          anatomy::kBuilderBase, 9, kAttributes, CreateEffectivityConditionBuilderCallback,
                          OM::Object::SizeOfObjectFunction<EffectivityConditionBuilder>));

std::vector<std::pair<int, int>> RangesOf(const OM_int_map& map) {
  std::vector<int> keys, values;
  map.AskKeysAndValues(&keys, &values);
  std::vector<std::pair<int, int>> out;
  for (size_t i = 0; i < keys.size(); ++i) out.emplace_back(keys[i], values[i]);
  return out;
}

int EndUnitOf(JA_EFFECTIVITY_CONDITION_BUILDER_ToUnitType end) {
  return end == JA_EFFECTIVITY_CONDITION_BUILDER_ToUnitType_OpenEnd ? VUVOROV_EFFECTIVITY_OPEN_END
                                                                    : VUVOROV_EFFECTIVITY_STOCK_OUT;
}

OM_int_map* MapOf(OM::Object* object) {
  return object != nullptr && OM_is_valid_pointer(object) ? dynamic_cast<OM_int_map*>(object) : nullptr;
}

}  // namespace

// ---- Life ---------------------------------------------------------------------------------------

void C::InitCreate(PART_part* part, CollaborativeDesign* design, UString basis_formula, UString formula) {
  anatomy::InitOnPart(this, part);
  if (design != nullptr) {
    SetCollaborativeDesign(design);
    SetDataForValidation(design->GetEffectivityRangeFormula());
  }
  anatomy::SetText(this, &m_validationBasisEffectivityFormula, basis_formula);
  anatomy::SetText(this, &m_effectivityFormula, formula);
  for (void (C::*set)(OM_int_map*) : {&C::SetListMap, &C::SetCopyMapForValidation}) {
    OM_int_map* map = OM_create_int_map();
    if (part != nullptr) OM_set_owning_part(map, part->askTag());
    (this->*set)(map);
  }
}

EffectivityConditionBuilder* EffectivityConditionBuilderFactory::Create(PART_part* part, CollaborativeDesign* design,
                                                                        UString basis_formula, UString formula) {
  return JAX_create_builder<EffectivityConditionBuilder>(EffectivityConditionBuilderClassId, part, design,
                                                         std::move(basis_formula), std::move(formula));
}

void C::implement_destroy() {
  for (OM::Object* map : {m_listMap, m_copyMapForValidation}) {
    if (MapOf(map) != nullptr) OM_delete_object(map);
  }
}

void C::cascade_destroy() {
  implement_destroy();
  JAX_BUILDER::cascade_destroy();
}

char* C::ask_journal_class_name() { return anatomy::JournalName("QVOpen.EffectivityConditionBuilder"); }
int C::validate_nothrow() { return anatomy::ValidateNothing(); }

// ---- Properties ---------------------------------------------------------------------------------

void C::RegisterBasicEffectivityBuilder(BasicEffectivityBuilder* basic) { SetBasicEffectivityBuilder(basic); }
void C::SetBasicEffectivityBuilder(BasicEffectivityBuilder* basic) {
  OM::SetReferencedObject(this, m_basicEffectivityBuilderAttId, basic);
}
void C::SetListMap(OM_int_map* map) { OM::SetReferencedObject(this, m_listMapAttId, map); }
void C::SetCopyMapForValidation(OM_int_map* map) { OM::SetReferencedObject(this, m_copyMapForValidationAttId, map); }
void C::SetCollaborativeDesign(CollaborativeDesign* design) {
  OM::SetReferencedObject(this, m_collaborativeDesignAttId, design);
}
BasicEffectivityBuilder* C::GetBasicEffectivityBuilder() const {
  return dynamic_cast<BasicEffectivityBuilder*>(m_basicEffectivityBuilder);
}
void C::SetEffectivityType(int type) { anatomy::Write(this, &m_effectivityType, type); }
UString C::GetEffectivityFormula() const { return anatomy::TextOf(m_effectivityFormula); }
UString C::GetValidationBasisEffectivityFormula() const { return anatomy::TextOf(m_validationBasisEffectivityFormula); }
CollaborativeDesign* C::GetCollaborativeDesign() const { return dynamic_cast<CollaborativeDesign*>(m_collaborativeDesign); }
OM_int_map* C::GetListMap() const { return MapOf(m_listMap); }

std::vector<std::pair<int, int>> C::GetRanges() const {
  const OM_int_map* map = GetListMap();
  return map != nullptr ? RangesOf(*map) : std::vector<std::pair<int, int>>{};
}

void C::SetDataForValidation(const UString& formula) {
  CollaborativeDesign* design = GetCollaborativeDesign();
  if (design == nullptr || formula.empty()) return;
  OperationError error;
  const auto results = ServiceFactory::GetConfigurationService()->ConvertFormulasToTables(
      {formula}, design->GetApplicationModel(), &error);
  effectivity::ReportErrors("GatewayJA::EffectivityConditionBuilder: SetDataForValidation", error);
  // A range the service could not read leaves the builder without a design range.
  if (results.empty() || results.front().entries.empty()) return;
  const auto& table = results.front().entries.front().second;
  if (table == nullptr || table->GetRows().empty()) return;
  anatomy::Write(this, &m_minUnitEffectivityValue, table->GetRows().front().GetUnitIn());
  anatomy::Write(this, &m_maxUnitEffectivityValue, table->GetRows().front().GetEndUnit(1));
}

// ---- Ranges -------------------------------------------------------------------------------------

int C::AddUnitEffectivity(int first, int last) { return ValidateAndUpdateMap(first, last); }

int C::AddUnitEffectivity(int first, JA_EFFECTIVITY_CONDITION_BUILDER_ToUnitType end) {
  if (m_effectivityType == JA_EFFECTIVITY_CONDITION_BUILDER_EffectivityConditionType_Unit) {
    ERROR_raise(__FILE__, __LINE__, VUVOROV_ERR_BAD_UNIT, "A unit condition has no open end or stock out");
  }
  return AddUnitEffectivity(first, EndUnitOf(end));
}

int C::RemoveUnitEffectivity(int first, int last) {
  OM_int_map* map = GetListMap();
  if (map == nullptr) ERROR_raise(__FILE__, __LINE__, VUVOROV_ERR_BAD_UNIT, "The condition has no ranges");
  int held = 0;
  if (!map->Lookup(first, &held) || held != last) return VUVOROV_ERR_BAD_UNIT;
  map->Remove(first);
  return 0;
}

int C::RemoveUnitEffectivity(int first, JA_EFFECTIVITY_CONDITION_BUILDER_ToUnitType end) {
  return RemoveUnitEffectivity(first, EndUnitOf(end));
}

int C::PerformBasicValidations(int first, int last) {
  if (first < 1 || last < 1 || first > last) return VUVOROV_ERR_BAD_UNIT;
  if (m_minUnitEffectivityValue == 0 || m_maxUnitEffectivityValue == 0) return 0;
  if (first < m_minUnitEffectivityValue || last > m_maxUnitEffectivityValue) return VUVOROV_ERR_OUTSIDE_RANGE;
  return 0;
}

int C::ValidateEffectivityValue(int unit) const {
  if (unit < 1) return VUVOROV_ERR_BAD_UNIT;
  if (m_minUnitEffectivityValue == 0 && m_maxUnitEffectivityValue == 0) return 0;
  return unit >= m_minUnitEffectivityValue && unit <= m_maxUnitEffectivityValue ? 0 : VUVOROV_ERR_OUTSIDE_RANGE;
}

int C::ValidateAndUpdateMap(int first, int last) {
  if (const int code = PerformBasicValidations(first, last)) return code;
  OM_int_map* scratch = MapOf(m_copyMapForValidation);
  OM_int_map* ranges = GetListMap();
  if (scratch == nullptr || ranges == nullptr) {
    ERROR_raise(__FILE__, __LINE__, VUVOROV_ERR_BAD_UNIT, "The condition has no ranges");
  }
  try {
    // The new range is held apart while it is checked; the condition's check of its table
    // accepts every table, so only the merge remains.
    scratch->Insert(first, last);
    UpdateMap(first, last, ranges);
    AdjustMap(ranges);
  } catch (Error::Exception& e) {
    scratch->Clear();
    e.AddSourcePlace(__FILE__, __LINE__);
    throw;
  } catch (...) {
    scratch->Clear();
    throw;
  }
  scratch->Clear();
  return 0;
}

void C::UpdateMap(int f, int t, OM_int_map* map) {
  if (map->Count() == 0) {
    map->Insert(f, t);
    return;
  }
  bool met = false;
  for (const auto& [k, v] : RangesOf(*map)) {
    if (k <= f && t <= v) {
      met = true;  // inside: nothing to add
    } else if (k <= f && f <= v && v < t) {
      map->Insert(k, t);
      met = true;
    } else if (f < k && k <= t && t <= v) {
      map->Remove(k);
      map->Remove(f);
      map->Insert(f, v);
      met = true;
    } else if (f < k && v < t) {
      map->Remove(k);
      map->Remove(f);
      map->Insert(f, t);
      met = true;
    }
  }
  if (!met) map->Insert(f, t);
}

void C::AdjustMap(OM_int_map* map) {
  for (bool merged = true; merged;) {
    merged = false;
    const auto ranges = RangesOf(*map);
    for (size_t i = 0; i < ranges.size() && !merged; ++i) {
      for (size_t j = i + 1; j < ranges.size() && !merged; ++j) {
        const auto& a = ranges[i];
        const auto& b = ranges[j];
        if (a.first <= b.second && b.first <= a.second) {
          map->Remove(a.first);
          map->Remove(b.first);
          map->Insert(std::min(a.first, b.first), std::max(a.second, b.second));
          merged = true;
        }
      }
    }
  }
}

// ---- Commit -------------------------------------------------------------------------------------

void C::UpdateEffectivityFormula(const OM_int_map& map) {
  CollaborativeDesign* design = GetCollaborativeDesign();
  const auto model = design != nullptr ? design->GetApplicationModel() : nullptr;
  OperationError error;
  const auto results = ServiceFactory::GetConfigurationService()->ConvertTablesToFormulas(
      {effectivity::TableOf(RangesOf(map), 1, model)}, model, &error);
  effectivity::ReportErrors("GatewayJA::EffectivityConditionBuilder: UpdateEffectivityFormula", error);
  if (results.empty() || results.front().entries.empty()) {
    ERROR_raise(__FILE__, __LINE__, DM_ERR_NO_CONVERSION, "No effectivity formula for the condition's ranges");
  }
  const auto& [table, formula] = results.front().entries.front();
  const UString display =
      table != nullptr ? ServiceFactory::GetConfigurationService()->GetTableDisplayString(*table) : UString();
  anatomy::SetText(this, &m_effectivityFormula, formula);
  if (BasicEffectivityBuilder* basic = GetBasicEffectivityBuilder()) {
    basic->SetEffectivityFormula(formula);
    basic->SetEffectivityDisplayString(display);
  }
}

unsigned C::commit() {
  const OM_int_map* map = GetListMap();
  if (map == nullptr) ERROR_raise(__FILE__, __LINE__, VUVOROV_ERR_BAD_UNIT, "The condition has no ranges");
  UpdateEffectivityFormula(*map);
  return 0;
}

}  // namespace Kora::GatewayJA
