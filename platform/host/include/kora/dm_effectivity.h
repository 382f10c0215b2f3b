// Unit effectivity of collaborative designs in data management: the design object with its own
// effectivity range, its application model, effectivity tables of unit rows, the configuration
// service that converts formulas and tables and gives display texts, and the design utilities.
//
// Formula form of this host: "unit=" then the rows joined by ",", each "first-last" with "open"
// for the open end (2147483647) and "so" for stock out (2147483646), e.g. "unit=1-5,10-open";
// "unit=" is the formula of no units. Display texts: "Units 1-5, 10 and up", "Units 3 to stock
// out", "No units".
#pragma once

#include <kora/dm_operation_error.h>
#include <kora/om.h>
#include <kora/tag.h>
#include <kora/ustring.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

constexpr int DM_ERR_BAD_FORMULA = 896001;    // an effectivity formula the host cannot read
constexpr int DM_ERR_NO_CONVERSION = 896002;  // a conversion that gave no result for its input

constexpr int DM_EFFECTIVITY_OPEN_END = 2147483647;
constexpr int DM_EFFECTIVITY_STOCK_OUT = 2147483646;

namespace Kora::DataManagement {

class IApplicationModel;

namespace Core {
class EffectivityTableRow {
 public:
  explicit EffectivityTableRow(int context_type) : context_type_(context_type) {}
  int GetContextType() const { return context_type_; }
  void SetCdContext(std::shared_ptr<IApplicationModel> model) { model_ = std::move(model); }
  void SetUnitIn(int unit) { unit_in_ = unit; }
  int GetUnitIn() const { return unit_in_; }
  // Unit modes 0 and 1 hold the same last unit here.
  void SetEndUnit(int mode, int unit) {
    (void)mode;
    end_unit_ = unit;
  }
  int GetEndUnit(int mode) const {
    (void)mode;
    return end_unit_;
  }

 private:
  int context_type_;
  std::shared_ptr<IApplicationModel> model_;
  int unit_in_ = 0;
  int end_unit_ = 0;
};

class EffectivityTable {
 public:
  EffectivityTable() = default;
  explicit EffectivityTable(std::vector<EffectivityTableRow> rows) : rows_(std::move(rows)) {}
  const std::vector<EffectivityTableRow>& GetRows() const { return rows_; }

 private:
  std::vector<EffectivityTableRow> rows_;
};
using EffectivityTablePtr = std::shared_ptr<EffectivityTable>;
}  // namespace Core

// Errors a conversion reports instead of raising: OperationError (kora/dm_operation_error.h).

// The data-management side of a design: its effectivity range as a table (null when the design
// has no range).
class IApplicationModel {
 public:
  explicit IApplicationModel(UString range_formula) : range_formula_(std::move(range_formula)) {}
  Core::EffectivityTablePtr GetEffectivityTable() const;

 private:
  UString range_formula_;
};

namespace Services::Core {
class IConfigurationService {
 public:
  // One result per input: formula text to table, or table to formula text. An input that cannot
  // be converted gives a result without entries and a message in the error record.
  struct ConvertEffectivityFormulaOutput {
    std::vector<std::pair<UString, DataManagement::Core::EffectivityTablePtr>> entries;
  };
  struct ConvertEffectivityTableOutput {
    std::vector<std::pair<DataManagement::Core::EffectivityTablePtr, UString>> entries;
  };
  std::vector<ConvertEffectivityFormulaOutput> ConvertFormulasToTables(
      const std::vector<UString>& formulas, const std::shared_ptr<IApplicationModel>& model, OperationError* error);
  // Rows are put in order of first unit and rows sharing a unit are merged.
  std::vector<ConvertEffectivityTableOutput> ConvertTablesToFormulas(
      const std::vector<DataManagement::Core::EffectivityTablePtr>& tables,
      const std::shared_ptr<IApplicationModel>& model, OperationError* error);
  UString GetTableDisplayString(const DataManagement::Core::EffectivityTable& table);
  // How many conversions ran (tests read it).
  int GetConversionCount() const { return conversions_; }

 private:
  int conversions_ = 0;
};
}  // namespace Services::Core

namespace Services {
namespace RelationsBrowser {
class IFeatureQueryService;  // kora/dm_feature_query.h
}
namespace Core {
class ISessionService;  // kora/dm_feature_query.h
}
struct ServiceFactory {
  static Core::IConfigurationService* GetConfigurationService();
  static RelationsBrowser::IFeatureQueryService* GetFeatureQueryService();
  static Core::ISessionService* GetSessionService();
};
}  // namespace Services

}  // namespace Kora::DataManagement

namespace Kora::Assy::Core {

// "Kora::Assy::Core::CollaborativeDesign": a design of a part with its effectivity range formula
// (empty: no range), filed and undone with the part.
class CollaborativeDesign : public OM::TaggedObject {
 public:
  CollaborativeDesign(OM::ClassIdentifier class_id, void* argument) : OM::TaggedObject(class_id, argument) {}
  std::shared_ptr<DataManagement::IApplicationModel> GetApplicationModel() const;
  UString GetEffectivityRangeFormula() const { return UString(m_rangeFormula); }
  void SetEffectivityRangeFormula(const UString& formula);
  char* m_rangeFormula = nullptr;
  static OM::AttributeId m_rangeFormulaAttId;
};
extern OM::ClassIdentifier CollaborativeDesignClassId;
// A design of the part with the range formula.
CollaborativeDesign* CreateCollaborativeDesign(tag_t part, const UString& range_formula);

namespace Utilities {
// The formulas converted by the configuration service with the design's model; a formula that
// cannot be read raises DM_ERR_BAD_FORMULA.
std::vector<DataManagement::Services::Core::IConfigurationService::ConvertEffectivityFormulaOutput>
GetEffectivityTableFromFormula(const std::vector<UString>& formulas, CollaborativeDesign* design);
// The display text of the formula; DM_ERR_BAD_FORMULA when it cannot be read.
UString GetDisplayStringFromFormulaForCD(CollaborativeDesign* design, const UString& formula);
}  // namespace Utilities

}  // namespace Kora::Assy::Core
