// Imports a JT-derived part gets when an assembly needs more of it: a component's reference set, the
// root or no context, a new part's first save, and the tests the host asks before them.
#include <kora/assy.h>
#include <kora/assy_jt_load.h>
#include <kora/callback.h>
#include <kora/error.h>
#include <kora/occ.h>
#include <kora/occ_instances.h>
#include <kora/part.h>
#include <kora/part_foreign.h>
#include <kora/part_state.h>
#include <kora/qf_load_status.h>
#include <kora/refset.h>
#include <kora/sm.h>
#include <kora/ui_dialogs.h>
#include <kora/update_log.h>
#include <stdlib.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "jt/derived/jt_context_import_internal.h"
#include "jt/derived/jt_derived_import.h"
#include "jt/derived/jt_file_type.h"
#include "jt_fixture.h"

namespace jt_test {
namespace {

// Drives the entry points that fetch the rest of a JT part's data, starting from a part that has
// its facets but not its precise data. Tests look at the imported state, the returned code, the
// load status and the switches an import changes for its own duration. The environment variables
// and the remembered import and load states outlive a test, so they are reset both before and
// after it. Several tests rewrite the part's JT file between reads to make the next import fail or
// succeed.
class ContextImportTest : public JtTest {
 protected:
  void SetUp() override {
    JtTest::SetUp();
    setenv("QKII_JT_DISABLE_PMI_IMPORT", "1", 1);
    unsetenv("QKII_JT_EXTRACT_EXACT_DATA_ON_SAVE");
    // The on-save switch is remembered once it has been read, so clearing the variable is not
    // enough; the remembered value has to go as well.
    Kora::Part::ForeignJt::ResetContextImportState();
    ASSY__reset_jt_load_state();
    jt_ = WriteJt("ctx.jt", kWithRefsets);
    PART_set_derived_from_foreign(part_, true, PART_JT_FOREIGN_TYPE_NAME);
    PART_foreign_jt_set_jt_details(part_, jt_.c_str(), PART_JT_UPDATE_NONE, false, true);
    Kora::Part::ForeignJt::Importer importer(part_, jt_);
    // Reads facets but leaves precise data out. That gap is what the tests rely on: they expect
    // the B-rep to be missing until an import brings it.
    importer.m_readFile = importer.m_readFacets = true;
    ASSERT_EQ(importer.Import(nullptr), 0);
  }
  void TearDown() override {
    unsetenv("QKII_JT_DISABLE_PMI_IMPORT");
    unsetenv("QKII_JT_EXTRACT_EXACT_DATA_ON_SAVE");
    Kora::Part::ForeignJt::ResetContextImportState();
    ASSY__reset_jt_load_state();
    JtTest::TearDown();
  }

  // The part occurrence of the JT part under an assembly, its component showing the set named.
  tag_t ComponentOcc(const char* ref_set) {
    // The set's name goes into the assembly's name, so a test can ask for LIGHT and HEAVY and get
    // two separate assemblies.
    const tag_t assembly = PART_create(("asm_" + std::string(ref_set)).c_str(), PART_UNITS_MM);
    ASSY_create_component(assembly, part_, "jt", nullptr, ref_set);
    return OCC_ask_children_of_part_occ(OCC_ask_root_part_occ(assembly)).at(0);
  }

  // Path of the JT file behind the part. Writing "ctx.jt" again changes what the next import
  // reads.
  std::string jt_;
  QF_PART_load_status_s status_;
};

TEST_F(ContextImportTest, AComponentGetsWhatItsReferenceSetLacksWithPreciseDataForced) {
  const tag_t light = ComponentOcc("LIGHT");
  const tag_t heavy = ComponentOcc("HEAVY");
  // Facets are all the light set shows; the heavy one wants the B-rep.
  EXPECT_TRUE(PART_jt_is_all_data_for_context_loaded(part_, light));
  EXPECT_FALSE(PART_jt_is_all_data_for_context_loaded(part_, heavy));
  // The status the host shows of a component is that of what its context needs.
  for (const auto& [occ, expected] : {std::pair{light, "open_lv"}, std::pair{heavy, "open_lv_partial"}}) {
    // Both strings are handed over to the caller, who frees them with SM_free.
    char* key = nullptr;
    char* text = nullptr;
    ASSERT_TRUE(Kora::Part::ForeignJt::jt_ask_status_strings(part_, occ, &key, &text));
    EXPECT_STREQ(key, expected);
    SM_free(key);
    SM_free(text);
  }

  // The count of updates shows that the import for the light set does nothing at all; the same
  // count must rise for the heavy one.
  const int updates = UPDATE_ask_n_updates();
  PART_jt_import_remaining_data_for_context(part_, light, false, &status_);
  EXPECT_EQ(UPDATE_ask_n_updates(), updates);
  EXPECT_FALSE(PART_jt_has_precise_data_imported(part_));

  PART_jt_import_remaining_data_for_context(part_, heavy, false, &status_);
  EXPECT_TRUE(PART_jt_has_precise_data_imported(part_));
  EXPECT_TRUE(PART_jt_is_all_data_for_context_loaded(part_, heavy));
  EXPECT_GT(UPDATE_ask_n_updates(), updates);
  EXPECT_TRUE(status_.entries.empty());
  // The forced precise data lasted for the import only.
  EXPECT_FALSE(PART_jt_set_import_of_precise_data_override(false));
}

TEST_F(ContextImportTest, TheRootOccurrenceOrNoneImportsTheWholePart) {
  for (const bool root : {true, false}) {
    SCOPED_TRACE(root);
    // The part's own root occurrence and no occurrence at all must lead to the same full import.
    const tag_t occ = root ? OCC_ask_root_part_occ(part_) : NULL_TAG;
    EXPECT_FALSE(PART_jt_is_all_data_for_context_loaded(part_, occ));
    PART_jt_import_remaining_data_for_context(part_, occ, true, &status_);
    EXPECT_TRUE(PART_jt_has_precise_data_imported(part_));
    // The call returns the setting it replaces, so false means that the import had already put the
    // override back.
    EXPECT_FALSE(PART_jt_set_import_of_precise_data_override(false));
    // Clears the precise state so the second round again starts from a part that lacks it.
    PART_foreign_jt_clear_imported_state(part_, PART_JT_STATE_PRECISE);
  }
}

TEST_F(ContextImportTest, NothingIsLeftForPartsThatAreNoJtPartsOrNotTheOccurrencesPart) {
  EXPECT_TRUE(PART_jt_is_all_data_for_context_loaded(NULL_TAG, NULL_TAG));
  const tag_t plain = PART_create("plain", PART_UNITS_MM);
  EXPECT_TRUE(PART_jt_is_all_data_for_context_loaded(plain, NULL_TAG));
  // An occurrence of another part gets the answer that nothing is left, but the mismatch is also
  // reported as one assertion.
  const int reports = ERROR_ask_reported_assertions();
  EXPECT_TRUE(PART_jt_is_all_data_for_context_loaded(part_, OCC_ask_root_part_occ(plain)));
  EXPECT_EQ(ERROR_ask_reported_assertions(), reports + 1);
}

TEST_F(ContextImportTest, ANewPartGetsItsRemainingDataOnItsFirstSave) {
  // An abort is already pending when the save starts. The import must still finish, and afterwards
  // the request is gone and the lock level is what it was.
  ABORT_request_abort();
  const int level = ABORT_ask_lock_level();
  EXPECT_EQ(PART_jt_import_remaining_data_on_save(part_), 0);
  EXPECT_TRUE(PART_jt_has_precise_data_imported(part_));
  EXPECT_EQ(ABORT_ask_lock_level(), level);
  EXPECT_FALSE(ABORT_ask_flag_status());
  EXPECT_FALSE(PART_jt_set_import_of_precise_data_override(false));
}

TEST_F(ContextImportTest, AnImportOnSaveThatThrowsPutsTheAbortLockBack) {
  // Stands in for a host listener that fails during the import, so the exception passes through
  // the code that holds the abort lock and the override.
  const auto fail = [](int, const void*, void*) { throw std::runtime_error("listener failed"); };
  const CALLBACK_registered_fn_s listener =
      CALLBACK_add_function(CALLBACK_add_reason(PART_OPEN_FOREIGN_REASON), fail, nullptr);
  ABORT_request_abort();
  const int level = ABORT_ask_lock_level();
  EXPECT_THROW(PART_jt_import_remaining_data_on_save(part_), std::runtime_error);
  // Removed before the remaining checks, since a listener left registered would throw in later
  // imports too.
  CALLBACK_remove_function(listener);
  EXPECT_EQ(ABORT_ask_lock_level(), level);
  EXPECT_FALSE(ABORT_ask_flag_status());
  EXPECT_FALSE(PART_jt_set_import_of_precise_data_override(false));
}

TEST_F(ContextImportTest, NothingIsImportedOnSaveWhenSwitchedOffTransientOrPreciseAlready) {
  struct Case {
    const char* what;
    void (*arrange)(tag_t part);
  };
  const Case cases[] = {
      {"switched off", [](tag_t) { setenv("QKII_JT_EXTRACT_EXACT_DATA_ON_SAVE", "0", 1); }},
      {"transient", [](tag_t part) { PART_set_transient_object(part, true); }},
      {"precise already", [](tag_t part) { PART_foreign_jt_add_imported_state(part, PART_JT_STATE_PRECISE); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.arrange(part_);
    // Taken after the row's arrangement, because the "precise already" row sets a state bit
    // itself.
    const uint32_t before = [&] {
      uint32_t bits = 0;
      PART_foreign_jt_ask_imported_state(part_, &bits);
      return bits;
    }();
    EXPECT_EQ(PART_jt_import_remaining_data_on_save(part_), 0);
    uint32_t after = 0;
    PART_foreign_jt_ask_imported_state(part_, &after);
    EXPECT_EQ(after, before);
    unsetenv("QKII_JT_EXTRACT_EXACT_DATA_ON_SAVE");
    // All three arrangements are undone after each row, whichever was used. The reset follows
    // unsetenv, so the next read of the switch sees the variable cleared.
    Kora::Part::ForeignJt::ResetContextImportState();
    PART_set_transient_object(part_, false);
    PART_foreign_jt_clear_imported_state(part_, PART_JT_STATE_PRECISE);
  }
}

TEST_F(ContextImportTest, TheSwitchOfImportsOnSaveIsReadOnce) {
  setenv("QKII_JT_EXTRACT_EXACT_DATA_ON_SAVE", "off", 1);
  EXPECT_EQ(PART_jt_import_remaining_data_on_save(part_), 0);
  // With the variable gone a fresh read would allow the import. Nothing is imported, so the "off"
  // of the first call still holds.
  unsetenv("QKII_JT_EXTRACT_EXACT_DATA_ON_SAVE");
  EXPECT_EQ(PART_jt_import_remaining_data_on_save(part_), 0);
  EXPECT_FALSE(PART_jt_has_precise_data_imported(part_));
}

TEST_F(ContextImportTest, AReferenceSetImportTurnsFailuresIntoCodesAndSkipsMinimalLoads) {
  const tag_t heavy = OCC_find_ref_set_by_name(part_, "HEAVY");
  // A minimal load counts as success, with code 0, even though the heavy set's precise data stays
  // out. The setting is turned off again so the failures below come from the file.
  ASSY_set_load_jt_minimally(true);
  EXPECT_EQ(PART_import_jt_data_for_reference_set(part_, heavy, &status_), 0);
  EXPECT_FALSE(PART_jt_has_precise_data_imported(part_));
  ASSY_set_load_jt_minimally(false);

  // A file that fails in the middle of the read: the code comes back and goes to the status once.
  WriteJt("ctx.jt",
          "units mm\n"
          "brep qy block 0.01 0.01 0.01\n"
          "fail 641999\n");
  EXPECT_EQ(PART_import_jt_data_for_reference_set(part_, heavy, &status_), 641999);
  // The failure may be filed as a warning or as an error; the sum of 1 accepts either but not
  // both.
  EXPECT_EQ(PART_count_load_status_warnings(&status_, 641999) + PART_count_load_status_errors(&status_, 641999), 1);
  // This entry takes no status, so the returned code is the one sign of the failure.
  EXPECT_EQ(PART_import_jt_for_reference_set_switch(part_, heavy), 641999);
  EXPECT_FALSE(PART_jt_has_precise_data_imported(part_));

  WriteJt("ctx.jt", kWithRefsets);
  // The same set imports once the file is good again, so an earlier failure does not block a
  // retry.
  EXPECT_EQ(PART_import_jt_for_reference_set_switch(part_, heavy), 0);
  EXPECT_TRUE(PART_is_jt_for_reference_set_imported(part_, heavy));
}

// One status serves a whole assembly load: each part's failure is there under its own name, even
// when another part failed with the same code before it.
TEST_F(ContextImportTest, FailuresOfTwoPartsWithOneCodeAreEachInTheStatus) {
  // Repeats the fixture's steps for a second part: mark it as derived from JT, give it its file,
  // then read the facets.
  const tag_t other = PART_create("other", PART_UNITS_MM);
  const std::string other_jt = WriteJt("other.jt", kWithRefsets);
  PART_set_derived_from_foreign(other, true, PART_JT_FOREIGN_TYPE_NAME);
  PART_foreign_jt_set_jt_details(other, other_jt.c_str(), PART_JT_UPDATE_NONE, false, true);
  Kora::Part::ForeignJt::Importer first_read(other, other_jt);
  first_read.m_readFile = first_read.m_readFacets = true;
  ASSERT_EQ(first_read.Import(nullptr), 0);
  const char* const kFailing =
      "units mm\n"
      "brep qy block 0.01 0.01 0.01\n"
      "fail 641999\n";
  // The files are replaced after both first reads. The parts already have their HEAVY sets, so the
  // lookups below succeed and just the later imports fail.
  WriteJt("ctx.jt", kFailing);
  WriteJt("other.jt", kFailing);

  // Through the reference-set entry, then through the context of a component.
  for (const bool by_context : {false, true}) {
    SCOPED_TRACE(by_context);
    // A new status for each way in, but shared by both parts, as in the load of one assembly.
    QF_PART_load_status_s status;
    for (const tag_t part : {part_, other}) {
      const tag_t heavy = OCC_find_ref_set_by_name(part, "HEAVY");
      if (by_context) {
        const tag_t assembly = PART_create(("asm_of_" + std::string(PART_ask_name(part))).c_str(), PART_UNITS_MM);
        ASSY_create_component(assembly, part, "jt", nullptr, "HEAVY");
        // No code is checked on this path, so the status has to show the failure.
        PART_jt_import_remaining_data_for_context(
            part, OCC_ask_children_of_part_occ(OCC_ask_root_part_occ(assembly)).at(0), false, &status);
      } else {
        EXPECT_EQ(PART_import_jt_data_for_reference_set(part, heavy, &status), 641999);
      }
    }
    std::vector<std::string> files;
    for (const QF_PART_load_status_s::Entry& entry : status.entries) {
      if (entry.code == 641999) files.push_back(entry.file_name);
    }
    ASSERT_EQ(files.size(), 2u);
    EXPECT_NE(files[0], files[1]);
    for (const std::string& file : files) {
      // Two entries with different names could still leave one part counted wrongly, so each file
      // is also checked for exactly one entry with this code.
      EXPECT_EQ(PART_count_load_status_entries_of_file(&status, file.c_str(), 641999), 1);
    }
  }
}

TEST_F(ContextImportTest, APartPretendingToHoldItsDataIsPartiallyLoadedUntilItDoes) {
  EXPECT_FALSE(PART_is_jt_considered_partially_loaded(part_));
  // Marks the part as if its data were there while the imported state still lacks some. That
  // difference is what counts as partially loaded, and it ends when all state bits are set.
  PART_set_include_jt_imported_state(part_);
  EXPECT_TRUE(PART_is_jt_considered_partially_loaded(part_));
  PART_foreign_jt_add_imported_state(part_, PART_JT_STATE_ALL);
  EXPECT_FALSE(PART_is_jt_considered_partially_loaded(part_));
  // A null tag throws here, while PART_jt_is_all_data_for_context_loaded accepts one and answers
  // true.
  EXPECT_THROW(PART_is_jt_considered_partially_loaded(NULL_TAG), Kora::Error::Exception);
}

}  // namespace
}  // namespace jt_test
