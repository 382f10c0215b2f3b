// Unit effectivity builders of collaborative designs: the basic effectivity builder (a formula,
// its display text, the formula validation starts from, one unit number and the design's own
// unit range) and the effectivity condition builder (a set of unit ranges, merged so that no two
// share a unit, turned into a formula at commit and handed to a basic builder). Formulas are read
// and written only by the host's configuration service.
#pragma once

#include <brakka_export.h>
#include <kora/dm_effectivity.h>
#include <kora/jax_builder.h>
#include <kora/om.h>
#include <kora/ustring.h>

#include <utility>
#include <vector>

constexpr int VUVOROV_ERR_NO_DESIGN = 720244;       // no collaborative design given
constexpr int VUVOROV_ERR_BAD_UNIT = 720285;        // a unit or range the effectivity cannot take
constexpr int VUVOROV_ERR_OUTSIDE_RANGE = 720286;   // a range outside the design's effectivity range

constexpr int VUVOROV_EFFECTIVITY_OPEN_END = 2147483647;
constexpr int VUVOROV_EFFECTIVITY_STOCK_OUT = 2147483646;

enum JA_EFFECTIVITY_CONDITION_BUILDER_EffectivityConditionType : int {
  JA_EFFECTIVITY_CONDITION_BUILDER_EffectivityConditionType_Unit = 0,
  JA_EFFECTIVITY_CONDITION_BUILDER_EffectivityConditionType_UnitRange = 1
};
enum JA_EFFECTIVITY_CONDITION_BUILDER_ToUnitType : int {
  JA_EFFECTIVITY_CONDITION_BUILDER_ToUnitType_StockOut = 0,
  JA_EFFECTIVITY_CONDITION_BUILDER_ToUnitType_OpenEnd = 1
};

namespace Kora::GatewayJA {

using Assy::Core::CollaborativeDesign;

class BRAKKA_EXPORT BasicEffectivityBuilder : public JAX_BASE_BUILDER {
 public:
  static OM::ClassIdentifier& ThisClassId;
  using JAX_BASE_BUILDER::JAX_BASE_BUILDER;
  void InitCreate(PART_part* part, CollaborativeDesign* design, const UString& basis_formula, const UString& formula);
  char* ask_journal_class_name() override;
  int validate_nothrow() override;

  // Sets the design and takes its unit range.
  void SetCollaborativeDesign(CollaborativeDesign* design);
  // The design alone, its range not taken.
  void SetCollaborativeDesignAttr(CollaborativeDesign* design);
  CollaborativeDesign* GetCollaborativeDesignAttr() const;
  int GetUnitEffectivityValue() const { return m_unitEffectivityValue; }
  // A unit below 1 raises VUVOROV_ERR_BAD_UNIT; otherwise the unit and the formula of that unit
  // alone are stored. A conversion without result raises DM_ERR_NO_CONVERSION, nothing stored.
  void SetUnitEffectivityValue(int unit);
  int GetMinUnitEffectivityValue() const { return m_minUnitEffectivityValue; }
  void SetMinUnitEffectivityValue(int unit);
  int GetMaxUnitEffectivityValue() const { return m_maxUnitEffectivityValue; }
  void SetMaxUnitEffectivityValue(int unit);
  UString GetEffectivityFormula() const;
  void SetEffectivityFormula(const UString& formula);
  UString GetEffectivityDisplayString() const;
  void SetEffectivityDisplayString(const UString& text);
  UString GetValidationBasisEffectivityFormula() const;
  UString GetDisplayStringFromFormula(const UString& formula) const;

  // Without a design raises VUVOROV_ERR_NO_DESIGN. One formula is kept as given; several are
  // merged into one through their rows.
  void UpdateBuilderDetails(CollaborativeDesign* design, UString basis_formula, const std::vector<UString>& formulas);
  // Stores the host's form of the formula and its display text; an unreadable formula raises
  // the host's error.
  void ValidateEffectivityFormulaCore(const UString& formula, CollaborativeDesign* design);
  // 0 for a whole positive number (digits only, 1 or more, within 32 bits), else
  // VUVOROV_ERR_BAD_UNIT.
  int ValidateStrUnit(const UString& text) const;

  int32_t m_unitEffectivityValue = 0;
  char* m_validationBasisEffectivityFormula = nullptr;
  char* m_effectivityFormula = nullptr;
  char* m_effectivityDisplayString = nullptr;
  int32_t m_maxUnitEffectivityValue = 0;
  int32_t m_minUnitEffectivityValue = 0;
  OM::Object* m_collaborativeDesign = nullptr;
  static OM::AttributeId m_unitEffectivityValueAttId, m_validationBasisEffectivityFormulaAttId,
      m_effectivityFormulaAttId, m_effectivityDisplayStringAttId, m_maxUnitEffectivityValueAttId,
      m_minUnitEffectivityValueAttId, m_collaborativeDesignAttId;

 private:
  void SetValidationBasisEffectivityFormula(const UString& formula);
  void SetEffectivityRange();
};
BRAKKA_EXPORT extern OM::ClassIdentifier BasicEffectivityBuilderClassId;

class BRAKKA_EXPORT EffectivityConditionBuilder : public JAX_BUILDER {
 public:
  static OM::ClassIdentifier& ThisClassId;
  using JAX_BUILDER::JAX_BUILDER;
  void InitCreate(PART_part* part, CollaborativeDesign* design, UString basis_formula, UString formula);
  char* ask_journal_class_name() override;
  int validate_nothrow() override;
  // Makes the formula of the ranges and hands it, with its display text, to the registered basic
  // builder. A conversion without result raises DM_ERR_NO_CONVERSION with the formulas unchanged.
  unsigned commit() override;
  void cascade_destroy() override;
  // Deletes the two integer maps.
  void implement_destroy();

  void RegisterBasicEffectivityBuilder(BasicEffectivityBuilder* basic);
  void SetBasicEffectivityBuilder(BasicEffectivityBuilder* basic);
  void SetListMap(OM_int_map* map);
  void SetCopyMapForValidation(OM_int_map* map);
  void SetCollaborativeDesign(CollaborativeDesign* design);
  BasicEffectivityBuilder* GetBasicEffectivityBuilder() const;
  int GetEffectivityType() const { return m_effectivityType; }
  void SetEffectivityType(int type);

  int AddUnitEffectivity(int first, int last);
  // Raises VUVOROV_ERR_BAD_UNIT for a condition of type Unit.
  int AddUnitEffectivity(int first, JA_EFFECTIVITY_CONDITION_BUILDER_ToUnitType end);
  int RemoveUnitEffectivity(int first, int last);
  int RemoveUnitEffectivity(int first, JA_EFFECTIVITY_CONDITION_BUILDER_ToUnitType end);
  int PerformBasicValidations(int first, int last);
  int ValidateEffectivityValue(int unit) const;
  int ValidateAndUpdateMap(int first, int last);

  UString GetEffectivityFormula() const;
  UString GetValidationBasisEffectivityFormula() const;
  int GetMinUnitEffectivityValue() const { return m_minUnitEffectivityValue; }
  int GetMaxUnitEffectivityValue() const { return m_maxUnitEffectivityValue; }
  CollaborativeDesign* GetCollaborativeDesign() const;
  OM_int_map* GetListMap() const;
  // The ranges, first unit ascending.
  std::vector<std::pair<int, int>> GetRanges() const;

  // Merges the range into the map so that no two ranges share a unit.
  static void UpdateMap(int first, int last, OM_int_map* map);
  static void AdjustMap(OM_int_map* map);

  int32_t m_effectivityType = 0;
  OM::Object* m_listMap = nullptr;
  OM::Object* m_copyMapForValidation = nullptr;
  char* m_effectivityFormula = nullptr;
  char* m_validationBasisEffectivityFormula = nullptr;
  OM::Object* m_collaborativeDesign = nullptr;
  OM::Object* m_basicEffectivityBuilder = nullptr;
  int32_t m_minUnitEffectivityValue = 0;
  int32_t m_maxUnitEffectivityValue = 0;
  static OM::AttributeId m_effectivityTypeAttId, m_listMapAttId, m_copyMapForValidationAttId,
      m_effectivityFormulaAttId, m_validationBasisEffectivityFormulaAttId, m_collaborativeDesignAttId,
      m_basicEffectivityBuilderAttId, m_minUnitEffectivityValueAttId, m_maxUnitEffectivityValueAttId;

 private:
  void SetDataForValidation(const UString& formula);
  void UpdateEffectivityFormula(const OM_int_map& map);
};
BRAKKA_EXPORT extern OM::ClassIdentifier EffectivityConditionBuilderClassId;

struct BRAKKA_EXPORT BasicEffectivityBuilderFactory {
  static BasicEffectivityBuilder* Create(PART_part* part, CollaborativeDesign* design, const UString& basis_formula,
                                         const UString& formula);
};
struct BRAKKA_EXPORT EffectivityConditionBuilderFactory {
  static EffectivityConditionBuilder* Create(PART_part* part, CollaborativeDesign* design, UString basis_formula,
                                             UString formula);
};

}  // namespace Kora::GatewayJA
