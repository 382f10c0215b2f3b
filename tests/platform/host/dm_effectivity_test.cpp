// Effectivity formulas and tables of the configuration service, and collaborative designs with
// their range.
#include <kora/dm_effectivity.h>
#include <kora/undo.h>

#include "om_test_support.h"

namespace omtest {
namespace {

using Kora::UString;
namespace DM = Kora::DataManagement;

class DmEffectivity : public OmFixture {};

TEST_F(DmEffectivity, FormulasTablesAndDisplayTexts) {
  auto* service = DM::Services::ServiceFactory::GetConfigurationService();
  DM::OperationError error;
  const auto tables = service->ConvertFormulasToTables(
      {UString("unit=9-12,1-3,2-5,20-open"), UString("unit=1-"), UString("unit=5-2"), UString("unit=")}, nullptr,
      &error);
  ASSERT_EQ(tables.size(), 4u);
  ASSERT_EQ(tables[0].entries.size(), 1u);
  EXPECT_EQ(tables[0].entries[0].second->GetRows().size(), 4u);
  EXPECT_TRUE(tables[1].entries.empty());
  EXPECT_TRUE(tables[2].entries.empty());
  ASSERT_EQ(tables[3].entries.size(), 1u);
  EXPECT_EQ(error.messages.size(), 2u);

  const auto formulas = service->ConvertTablesToFormulas({tables[0].entries[0].second}, nullptr, &error);
  ASSERT_EQ(formulas.size(), 1u);
  EXPECT_EQ(formulas[0].entries[0].second.str(), "unit=1-5,9-12,20-open");
  EXPECT_EQ(service->GetTableDisplayString(*tables[0].entries[0].second).str(), "Units 1-5, 9-12, 20 and up");
  EXPECT_EQ(service->GetTableDisplayString(*tables[3].entries[0].second).str(), "No units");
}

TEST_F(DmEffectivity, DesignRangeIsUndoneAndBadFormulasRaise) {
  auto* design = Kora::Assy::Core::CreateCollaborativeDesign(part_, UString("unit=1-50"));
  ASSERT_NE(design->GetApplicationModel()->GetEffectivityTable(), nullptr);
  const int mark = UNDO_QK_set_mark(UNDO_QK_visible, "t");
  design->SetEffectivityRangeFormula(UString(""));
  EXPECT_EQ(design->GetApplicationModel()->GetEffectivityTable(), nullptr);
  ASSERT_EQ(UNDO_QK_undo_to_mark(mark), 0);
  EXPECT_EQ(design->GetEffectivityRangeFormula().str(), "unit=1-50");
  try {
    Kora::Assy::Core::Utilities::GetDisplayStringFromFormulaForCD(design, UString("1-5"));
    ADD_FAILURE() << "an unreadable formula was taken";
  } catch (const Kora::Error::Exception& e) {
    EXPECT_EQ(e.askCode(), DM_ERR_BAD_FORMULA);
  }
}

}  // namespace
}  // namespace omtest
