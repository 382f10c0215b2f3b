// What the assembly and part layers tell JT imports: the minimal-load option of JT files, the
// include-JT-imported-state flag, the default reference-set list, and the transient-retainable mode.
#include <kora/assy.h>
#include <kora/assy_jt_load.h>
#include <kora/context.h>
#include <kora/part.h>
#include <kora/part_foreign.h>
#include <kora/pman.h>
#include <kora/refset_defaults.h>
#include <kora/undo.h>
#include <kora/part_state.h>

#include "om_test_support.h"

namespace {

class JtPartLoadingTest : public omtest::OmFixture {
 protected:
  void TearDown() override {
    ASSY__reset_jt_load_state();
    PMAN_clear_builtin(ASSY_DEFAULT_REFSETS_DEFAULT);
    PART_set_transient_retainable_mod_in_progress(false);
    OmFixture::TearDown();
  }
};

TEST_F(JtPartLoadingTest, MinimalLoadAppliesToJtFilesWhileTheOptionIsOn) {
  EXPECT_FALSE(ASSY_should_load_jt_minimally_("/d/a.jt"));
  ASSY_set_load_jt_minimally(true);
  EXPECT_TRUE(ASSY_should_load_jt_minimally_("/d/a.JT"));
  EXPECT_FALSE(ASSY_should_load_jt_minimally_("/d/a.prt"));
  EXPECT_FALSE(ASSY_should_load_jt_minimally_(nullptr));
}

// The structure description of a minimal load answers the load-JT operations: a part file it
// names is loaded minimally until its part is worked in; the box it gives is kept by the part's
// foreign data, undone with it.
TEST_F(JtPartLoadingTest, AMinimalLoadsStructureSaysWhichPartFilesAreLoadedMinimally) {
  namespace Description = Kora::Assy::StructureDescription;
  const Kora::Part::LoadJtOperations& operations = Kora::Part::GetLoadJtOperations();
  PART_set_filename_of_part(part_, "/d/a_jt.prt");
  EXPECT_FALSE(operations.IsPartFileLoadedMinimally("/d/a_jt.prt"));
  Description::Part* described = Description::DescribePart("/d/a_jt.prt");
  ASSERT_NE(described, nullptr);
  EXPECT_EQ(Description::DescribePart("/d/a_jt.prt"), described);
  double box[6];
  EXPECT_FALSE(described->GetBoundingBox(box));
  EXPECT_TRUE(operations.IsPartFileLoadedMinimally("/d/a_jt.prt"));
  EXPECT_FALSE(operations.IsPartFileLoadedMinimally("/d/b_jt.prt"));

  operations.NoteJtPartLoaded(part_, "/d/a.jt");
  EXPECT_EQ(described->GetPartPart(), part_);
  Description::Utils::RegisterLoadJTMinimallyPartContextEventListener();
  Description::Utils::RegisterLoadJTMinimallyPartContextEventListener();
  const tag_t other = PART_create("jt_loading_work", PART_UNITS_MM);
  CONTEXT_set_work_part(other);
  EXPECT_TRUE(operations.IsPartFileLoadedMinimally("/d/a_jt.prt"));
  CONTEXT_set_work_part(part_);
  EXPECT_FALSE(operations.IsPartFileLoadedMinimally("/d/a_jt.prt"));

  // The reset forgets descriptions and takes the listener away.
  ASSY__reset_jt_load_state();
  EXPECT_FALSE(Description::Utils::IsLoadJTMinimallyPartContextEventListenerRegistered());
  Description::DescribePart("/d/a_jt.prt");
  CONTEXT_set_work_part(other);
  CONTEXT_set_work_part(part_);
  EXPECT_TRUE(operations.IsPartFileLoadedMinimally("/d/a_jt.prt"));

  Kora::Part::ForeignData* data = Kora::Part::EstablishForeignData(part_);
  const int mark = UNDO_QK_set_mark(UNDO_QK_visible, "Box");
  const double given[6] = {-1, -2, -3, 1, 2, 3};
  data->SetBoundingBox(given);
  data->SetBoundingBoxState(1);
  data->GetBoundingBox(box);
  EXPECT_EQ(std::vector<double>(box, box + 6), std::vector<double>(given, given + 6));
  UNDO_QK_undo_to_mark(mark);
  UNDO_QK_delete_mark(mark);
  EXPECT_EQ(data->AskBoundingBoxState(), 0);
  data->GetBoundingBox(box);
  EXPECT_EQ(std::vector<double>(box, box + 6), std::vector<double>(6, 0.0));
}

// A part without a file is described by its name; working in it finds that description and raises
// its load, as for a part with a file.
TEST_F(JtPartLoadingTest, APartDescribedByItsNameHasItsLoadRaisedWhenWorkedIn) {
  namespace Description = Kora::Assy::StructureDescription;
  const char* file = PART_ask_filename_of_part(part_);
  ASSERT_TRUE(file == nullptr || *file == '\0');
  Description::Part* described = ASSY_describe_part_for_minimal_load(part_);
  ASSERT_NE(described, nullptr);
  EXPECT_EQ(described->GetPartFile(), PART_ask_name(part_));
  EXPECT_EQ(PART_ask_structure_part(part_), described);

  Description::Utils::RegisterLoadJTMinimallyPartContextEventListener();
  CONTEXT_set_work_part(PART_create("jt_loading_elsewhere", PART_UNITS_MM));
  CONTEXT_set_work_part(part_);
  EXPECT_TRUE(described->IsElevated());
  EXPECT_FALSE(Kora::Part::GetLoadJtOperations().IsPartFileLoadedMinimally(PART_ask_name(part_)));
}

TEST_F(JtPartLoadingTest, TheVisualizeGeometryOptionIsPutBackAfterItsScope) {
  EXPECT_TRUE(ASSY_ask_visualize_geometry_option());
  {
    Kora::Assy::ScopedVisualizeGeometryOption off(false);
    EXPECT_FALSE(ASSY_ask_visualize_geometry_option());
  }
  EXPECT_TRUE(ASSY_ask_visualize_geometry_option());
}

TEST_F(JtPartLoadingTest, TheIncludeFlagIsClearedAndGoesWithItsPart) {
  PART_set_include_jt_imported_state(part_);
  EXPECT_TRUE(PART_include_jt_imported_state(part_));
  PART_clear_include_jt_imported_state(part_);
  EXPECT_FALSE(PART_include_jt_imported_state(part_));
  const tag_t other = PART_create("jt_loading_other", PART_UNITS_MM);
  PART_set_include_jt_imported_state(other);
  PART_close(other);
  EXPECT_FALSE(PART_include_jt_imported_state(other));
}

TEST_F(JtPartLoadingTest, TheDefaultListComesFromTheCustomerDefault) {
  EXPECT_EQ(OCC_ask_default_ref_set_list(), (std::vector<std::string>{"Use Model", "Entire Part", "Empty"}));
  PMAN_set_builtin(ASSY_DEFAULT_REFSETS_DEFAULT, "Empty; MODEL");
  EXPECT_EQ(OCC_ask_default_ref_set_list(), (std::vector<std::string>{"Empty", "MODEL"}));
  EXPECT_EQ(cdUIaskModelReferenceSet(), ASSY_ask_model_reference_sets().front());
}

TEST_F(JtPartLoadingTest, TheRetainableModeKeepsEveryPartInATransientModification) {
  EXPECT_FALSE(PART_ask_transient_modification(part_));
  EXPECT_FALSE(PART_set_transient_retainable_mod_in_progress(true));
  EXPECT_TRUE(PART_ask_transient_modification(part_));
  EXPECT_TRUE(PART_set_transient_retainable_mod_in_progress(false));
  EXPECT_FALSE(PART_ask_transient_modification(part_));
}

}  // namespace
