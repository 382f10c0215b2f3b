// Import into JT-derived parts: the first read of a part's file, forced imports of what is left,
// roll-back of a read that fails, a missing JT file, parts with nothing to import, and the options
// the read hands to the reader module.
#include "jt/derived/jt_derived_import.h"
#include "jt/derived/jt_file_type.h"

#include <facet/facet_jt_partition.h>
#include <facet/facet_jt_smart_lw.h>
#include <facet/facet_topols.h>
#include <kora/callback.h>
#include <kora/part_attribute.h>
#include <kora/occ.h>
#include <kora/bref.h>
#include <kora/collections.h>
#include <kora/library_callbacks.h>
#include <kora/copy_body.h>
#include <kora/extract_features.h>
#include <kora/features.h>
#include <kora/selection_intent.h>
#include <kora/context.h>
#include <kora/dss.h>
#include <kora/mach.h>
#include <kora/part.h>
#include <kora/part_foreign.h>
#include <kora/annot.h>
#include <kora/assy.h>
#include <kora/assy_jt_load.h>
#include <kora/assy_preferences.h>
#include <kora/error.h>
#include <kora/mach.h>
#include <kora/qkmgr_files.h>
#include <kora/qkmgr_foreign_links.h>
#include <kora/ui_status.h>
#include <kora/layer_manager.h>
#include <kora/pman.h>
#include <es_solid_create.h>
#include <es_solids.h>
#include <gemkor/qw_body.h>
#include <kora/attr.h>
#include <kora/es_entity_display.h>
#include <kora/part_foreign_types.h>
#include <kora/assy_load_options.h>
#include <kora/part_files.h>
#include <kora/part_load.h>
#include <kora/part_module_root.h>
#include <kora/obj_names.h>
#include <kora/object_naming.h>
#include <kora/part_polycad.h>
#include <kora/part_structure.h>
#include <kora/refset.h>
#include <kora/refset_jt.h>
#include <kora/refset_names.h>
#include <kora/part_state.h>
#include <kora/rm_modified.h>
#include <kora/rm_records.h>
#include <kora/syslog.h>
#include <kora/update_log.h>
#include <kora/sm.h>
#include <kora/undo.h>
#include <massprops.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>
#include <optional>
#include <tuple>
#include <typeinfo>

#include "jt/derived/jt_part_attributes.h"
#include "jt/lcxml/jt_structure_load.h"
#include "jt_fixture.h"

namespace jt_test {
namespace {

using Kora::Part::ForeignJt::Importer;
namespace Internal = Kora::Jt2qv::Internal;

// Facets of one body, a second body and one precise block.
const char* const kFacetsAndBrep =
    "units mm\n"
    "contents jtbrep\n"
    "facet_body\n"
    "triangle 0 0 0  0.01 0 0  0 0.01 0\n"
    "end\n"
    "facet_body\n"
    "triangle 0 0 0  0.02 0 0  0 0.02 0\n"
    "end\n"
    "brep qy block 0.01 0.02 0.03\n";

class DerivedImportTest : public JtTest {
 protected:
  void SetUp() override {
    JtTest::SetUp();
    setenv("QKII_JT_DISABLE_PMI_IMPORT", "1", 1);
    LISTING_WINDOW_clear();
  }
  void TearDown() override {
    Kora::Facet::JT::FACET_JT_set_jt_interop(false);
    ASSY_set_use_lightweight_representations(false);
    unsetenv("QKII_JT_DISABLE_PMI_IMPORT");
    JtTest::TearDown();
  }

  // Makes the fixture's part one derived from the JT file, as opening the file does.
  void MakeJtDerived(const std::string& jt_file) {
    PART_set_derived_from_foreign(part_, true, PART_JT_FOREIGN_TYPE_NAME);
    PART_foreign_jt_set_jt_details(part_, jt_file.c_str(), PART_JT_UPDATE_NONE, false, true);
  }

  // The first read of the part's file: its facets, and the file itself.
  int FirstRead(const std::string& jt_file) {
    Importer importer(part_, jt_file);
    importer.m_readFile = importer.m_readFacets = true;
    importer.m_loadStatus = &status_;
    return importer.Import(nullptr);
  }

  uint32_t State() {
    uint32_t state = 0;
    PART_foreign_jt_ask_imported_state(part_, &state);
    return state;
  }

  int UpdateType() {
    int type = -9;
    int version = 0;
    char* name = PART_foreign_jt_read_jt_details(part_, nullptr, &type, nullptr, &version);
    SM_free(name);
    EXPECT_EQ(version, 2);
    return type;
  }

  static size_t FacetModels() { return OM_ask_objects_of_class(Kora::FACET::bodyClassId, true).size(); }

  QF_PART_load_status_s status_;
};

TEST_F(DerivedImportTest, FirstReadMakesAFacetPartAndRecordsFileAndFacets) {
  const std::string jt = WriteJt("first.jt", kFacetsAndBrep);
  MakeJtDerived(jt);
  EXPECT_EQ(FirstRead(jt), 0);
  EXPECT_EQ(State() & 7u, PART_JT_STATE_FILE_READ | PART_JT_STATE_FACETS);
  EXPECT_EQ(UpdateType(), PART_JT_UPDATE_FACETS);
  EXPECT_TRUE(PART_jt_has_file_contents(part_));
  EXPECT_GT(FacetModels(), 0u);
  EXPECT_STREQ(PART_ask_foreign_filename(part_), jt.c_str());
  EXPECT_EQ(UNDO_QK_ask_mark_count(), 0);
  EXPECT_EQ(Kora::Facet::JT::AskOpenPartitionCount(), 0);
}

// A part holding every JT datum but the precise data counts as fully loaded where the site imports
// no precise data; the forced import still reads them.
TEST_F(DerivedImportTest, ForcedImportReadsPreciseDataOfAPartThatLacksOnlyThem) {
  const std::string jt = WriteJt("lacking.jt", kFacetsAndBrep);
  MakeJtDerived(jt);
  ASSERT_EQ(FirstRead(jt), 0);
  PART_foreign_jt_add_imported_state(part_, PART_JT_STATE_ALL & ~PART_JT_STATE_PRECISE);
  ASSERT_TRUE(PART_jt_is_fully_loaded(part_));
  ASSERT_FALSE(PART_jt_has_precise_data_imported(part_));
  EXPECT_EQ(PART_jt_force_import_all(part_, &status_, false), 0);
  EXPECT_TRUE(PART_jt_has_precise_data_imported(part_));
  uint32_t bits = 0;
  ASSERT_TRUE(PART_foreign_jt_ask_imported_state(part_, &bits));
  EXPECT_NE(bits & PART_JT_STATE_PRECISE, 0u);
}

TEST_F(DerivedImportTest, ForcedImportReadsPreciseDataAndLeavesNoMarkOrOverride) {
  const std::string jt = WriteJt("forced.jt", kFacetsAndBrep);
  MakeJtDerived(jt);
  ASSERT_EQ(FirstRead(jt), 0);
  ASSERT_FALSE(PART_jt_has_precise_data_imported(part_));
  // What the import reads from the file is no change of the user's.
  RM_clear_modified(part_);

  int started = 0, ended = 0, opened = 0;
  const auto count = [](int, const void*, void* counter) { ++*static_cast<int*>(counter); };
  const auto a = CALLBACK_add_function(CALLBACK_add_reason(PART_FOREIGN_START_IMPORT_JT_REASON), count, &started);
  const auto b = CALLBACK_add_function(CALLBACK_add_reason(PART_FOREIGN_END_IMPORT_JT_REASON), count, &ended);
  const auto c = CALLBACK_add_function(CALLBACK_add_reason(PART_OPEN_FOREIGN_REASON), count, &opened);
  // Listeners of completely read parts hear of it once the precise data are there.
  struct Read {
    tag_t part;
    int times = 0;
    bool precise = false;
  } read{part_};
  const auto d = CALLBACK_add_function(
      PART_notify_part_read_reason,
      [](int, const void* data, void* seen) {
        auto* r = static_cast<Read*>(seen);
        if (*static_cast<const tag_t*>(data) != r->part) return;
        ++r->times;
        r->precise = PART_jt_has_precise_data_imported(r->part);
      },
      &read);
  const int marks = UNDO_QK_ask_mark_count();
  const int result = PART_jt_force_import_all(part_, &status_, false);
  CALLBACK_remove_function(a);
  CALLBACK_remove_function(b);
  CALLBACK_remove_function(c);
  CALLBACK_remove_function(d);
  EXPECT_EQ(read.times, 1);
  EXPECT_TRUE(read.precise);

  EXPECT_EQ(result, 0);
  EXPECT_FALSE(PART_ask_modified(part_));
  EXPECT_EQ(State() & 7u, 7u);
  EXPECT_TRUE(PART_jt_has_precise_data_imported(part_));
  EXPECT_EQ(UpdateType(), PART_JT_UPDATE_PRECISE);
  EXPECT_EQ(UNDO_QK_ask_mark_count(), marks);
  EXPECT_FALSE(PART_is_jt_being_imported(part_));
  EXPECT_FALSE(PART_jt_set_import_of_precise_data_override(false));
  EXPECT_EQ(std::make_tuple(started, ended, opened), std::make_tuple(1, 1, 1));
  EXPECT_EQ(Kora::Facet::JT::AskOpenPartitionCount(), 0);
  EXPECT_FALSE(PART_ask_transient_retainable_mod_in_progress());
  // All there is was read: a second forced import finds nothing left.
  EXPECT_EQ(PART_jt_force_import_all(part_, &status_, false), 0);
  EXPECT_EQ(started, 1);
}

// The flag is cleared by the import itself, before its first read, so that an import whose file
// cannot be read leaves no part counted as partially loaded.
TEST_F(DerivedImportTest, AnImportOfAFileThatCannotBeReadStillEndsThePretendPartialLoad) {
  const std::string unreadable = dir_ + "/unreadable.jt";
  std::ofstream(unreadable) << "not a JT file\n";
  MakeJtDerived(unreadable);
  PART_set_include_jt_imported_state(part_);
  SYSLOG_clear();
  EXPECT_NE(FirstRead(unreadable), 0);
  EXPECT_NE(SYSLOG_ask_contents().find("Part should not be pretend partially loaded at this stage"), std::string::npos);
  EXPECT_FALSE(PART_include_jt_imported_state(part_));
}

TEST_F(DerivedImportTest, APartStandingOnItsJtFileCountsAsPartiallyLoadedUntilItsDataAreRead) {
  const std::string jt = WriteJt("pretend.jt", kFacetsAndBrep);
  MakeJtDerived(jt);
  ASSERT_EQ(FirstRead(jt), 0);
  using Kora::Part::ForeignJt::ShouldIncludeJtImportedState;
  struct Case {
    const char* policy;
    bool elevated;
    bool include;
  } cases[] = {
      {nullptr, false, false}, {"ALL", false, true}, {"ALL", true, false},
      {"off", false, false},   {"No", false, false}, {"SOME", false, false},
  };
  for (const Case& c : cases) {
    if (c.policy != nullptr) {
      setenv("QKII_JT_PRETEND_PARTIAL_LOAD", c.policy, 1);
    } else {
      unsetenv("QKII_JT_PRETEND_PARTIAL_LOAD");
    }
    PART_set_foreign_elevated_state(part_, c.elevated);
    EXPECT_EQ(ShouldIncludeJtImportedState(part_), c.include) << (c.policy ? c.policy : "unset") << c.elevated;
  }
  PART_set_foreign_elevated_state(part_, false);
  setenv("QKII_JT_PRETEND_PARTIAL_LOAD", "ALL", 1);
  // Its references are not to be cleared while it counts as partially loaded.
  EXPECT_FALSE(PART_jt_should_unresolved_refs_be_cleared(part_));

  // An import clears the flag first, so that no step of it sees a pretend partial load, and
  // decides it again after: here the file's PMI is not read, so the part still counts as partial.
  Kora::Part::ForeignJt::ApplyIncludeJtImportedStateDecision(part_);
  ASSERT_TRUE(PART_include_jt_imported_state(part_));
  const std::string kSaid = "Part should not be pretend partially loaded at this stage";
  SYSLOG_clear();
  ASSERT_EQ(PART_jt_force_import_all(part_, &status_, false), 0);
  EXPECT_EQ(SYSLOG_ask_contents().find(kSaid), std::string::npos);
  ASSERT_FALSE(PART_jt_is_fully_loaded(part_));
  EXPECT_TRUE(PART_include_jt_imported_state(part_));

  // An import transaction that finds the flag set says so and clears it.
  Importer importer(part_, jt);
  EXPECT_EQ(importer.ImportWithUndo(), 0);
  EXPECT_NE(SYSLOG_ask_contents().find(kSaid), std::string::npos);
  EXPECT_FALSE(PART_include_jt_imported_state(part_));

  // With every JT datum of the part there, it is whole.
  PART_foreign_jt_add_imported_state(part_, PART_JT_STATE_ALL);
  EXPECT_FALSE(ShouldIncludeJtImportedState(part_));
  EXPECT_TRUE(PART_jt_should_unresolved_refs_be_cleared(part_));
  // Multi-CAD overrides still to be made for it keep its references, whole or not.
  PART_set_pending_polycad_overrides_creation(part_, true);
  EXPECT_FALSE(PART_jt_should_unresolved_refs_be_cleared(part_));
  PART_set_pending_polycad_overrides_creation(part_, false);
}

TEST_F(DerivedImportTest, APartWhoseJtFileIsGoneIsNeverPartial) {
  setenv("QKII_JT_PRETEND_PARTIAL_LOAD", "ALL", 1);
  EXPECT_FALSE(Kora::Part::ForeignJt::ShouldIncludeJtImportedState(NULL_TAG));
  // Not JT-derived: its references may always be cleared.
  EXPECT_TRUE(PART_jt_should_unresolved_refs_be_cleared(part_));
  const std::string jt = WriteJt("gone.jt", kFacetsAndBrep);
  MakeJtDerived(jt);
  ASSERT_EQ(FirstRead(jt), 0);
  std::remove(jt.c_str());
  EXPECT_FALSE(Kora::Part::ForeignJt::ShouldIncludeJtImportedState(part_));
  EXPECT_TRUE(PART_jt_should_unresolved_refs_be_cleared(part_));
}

// A reader module that cannot be loaded reads nothing: the part keeps what it held and asks again.
TEST_F(DerivedImportTest, AReaderThatIsNotLoadedRecordsNothing) {
  const std::string jt = WriteJt("unloaded.jt", kFacetsAndBrep);
  MakeJtDerived(jt);
  ASSERT_EQ(FirstRead(jt), 0);
  const int type = UpdateType();
  JT2QV__reset_module_state();
  setenv("QKII_JT2QV_MODULE", "no_such_jt_reader", 1);
  PART_jt_force_import_all(part_, &status_, false);  // the failed load raises once, and is rolled back
  PART_jt_force_import_all(part_, &status_, false);  // then the bridge answers that nothing is loaded
  unsetenv("QKII_JT2QV_MODULE");
  JT2QV__reset_module_state();
  EXPECT_EQ(State() & 7u, PART_JT_STATE_FILE_READ | PART_JT_STATE_FACETS);
  EXPECT_FALSE(PART_jt_has_precise_data_imported(part_));
  EXPECT_EQ(UpdateType(), type);
  EXPECT_EQ(PART_jt_force_import_all(part_, &status_, false), 0);
  EXPECT_TRUE(PART_jt_has_precise_data_imported(part_));
}

TEST_F(DerivedImportTest, PreciseBodiesReplaceTheFacetsMadeForThem) {
  // Facets that cannot stay beside the B-rep go before the read; a file whose facets may stay
  // keeps them through the read, and those made for solids go after it. A reference set of the
  // file listing them is no use of them.
  // A facet model a collection holds is in use and stays.
  struct Case {
    const char* leaf;
    const char* header;
    bool collected;
  };
  const Case cases[] = {
      {"replace.jt", "contents jtbrep\n", false},
      {"reused.jt", "version 9 0\ncontents kernelbrep\n", false},
      {"reused_listed.jt", "version 9 0\ncontents kernelbrep refsets\nrefset A lightweight\n", false},
      {"reused_collected.jt", "version 9 0\ncontents kernelbrep\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.leaf);
    const bool listed = std::string(c.header).find("refset A") != std::string::npos;
    const std::string jt = WriteJt(c.leaf, std::string("units mm\n") + c.header + "facet_body precise" +
                                               (listed ? " refsets=A" : "") +
                                               "\n"
                                               "triangle 0 0 0  0.01 0 0  0 0.01 0\n"
                                               "end\n"
                                               "facet_body\n"
                                               "triangle 0 0 0  0.02 0 0  0 0.02 0\n"
                                               "end\n"
                                               "brep qy block 0.01 0.02 0.03\n");
    if (&c != cases) part_ = PART_create(c.leaf, PART_UNITS_MM);  // a part of its own, made the work part
    MakeJtDerived(jt);
    ASSERT_EQ(FirstRead(jt), 0);
    const auto derived_facets = [this] {
      std::vector<tag_t> found;
      for (tag_t body = RM_cycle_entities_by_type(part_, 139); body != NULL_TAG; body = RM_next_entity_of_type(body)) {
        if (PART_is_entity_jt_derived(body) && !UPDATE_is_object_logged_to_delete(body)) found.push_back(body);
      }
      return found;
    };
    ASSERT_EQ(derived_facets().size(), 2u);
    if (listed) {
      ASSERT_EQ(OCC_ask_ref_set_members(OCC_find_ref_set_by_name(part_, "A")).size(), 1u);
    }

    if (c.collected) {
      for (tag_t body : derived_facets()) {
        if (!FACET_is_jt_derived_stand_alone(body)) COLENT_add_member(COLENT_create(part_), body);
      }
    }

    ASSERT_EQ(PART_jt_force_import_all(part_, &status_, false), 0);
    // Only the facets that stand on their own (or are held) are left beside the solid.
    const std::vector<tag_t> left = derived_facets();
    ASSERT_EQ(left.size(), c.collected ? 2u : 1u);
    EXPECT_TRUE(FACET_is_jt_derived_stand_alone(left[0]) || c.collected);
    EXPECT_NE(RM_cycle_entities_by_type(part_, 70), NULL_TAG);
  }
}

TEST_F(DerivedImportTest, FacetsReadByTheFacetLibraryAreNotReadAgainAndMissingUnitsAreReported) {
  Kora::Facet::JT::FACET_JT_set_jt_interop(true);
  const char* const facets =
      "facet_body\n"
      "material 1 0 0 1\n"
      "triangle 0 0 0  0.01 0 0  0 0.01 0\n"
      "end\n";
  struct Case {
    const char* leaf;
    std::string statements;
    int reports;
  };
  const Case cases[] = {{"no_units.jt", facets, 1}, {"units.jt", std::string("units mm\n") + facets, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.leaf);
    const std::string jt = WriteJt(c.leaf, c.statements);
    MakeJtDerived(jt);
    LISTING_WINDOW_clear();
    SYSLOG_clear();
    ASSERT_EQ(FirstRead(jt), 0);
    std::vector<tag_t> derived;
    for (tag_t body = RM_cycle_entities_by_type(part_, 139); body != NULL_TAG; body = RM_next_entity_of_type(body)) {
      if (PART_is_entity_jt_derived(body)) derived.push_back(body);
    }
    // One facet model of the file's one body: the module did not read the facets a second time.
    ASSERT_EQ(derived.size(), 1u);
    EXPECT_TRUE(PART_jt_has_facet_data_imported(part_));
    const std::string listing = LISTING_WINDOW_ask_contents();
    EXPECT_EQ(Count(listing, "JT file does not specify any measurement units"), c.reports) << listing;
    EXPECT_EQ(Count(SYSLOG_ask_contents(), "JT2QV: No units specified. Assuming default units Meters for " + jt),
              c.reports);
    if (c.reports > 0) {
      EXPECT_NE(listing.find(jt + ": JT file"), std::string::npos);
    }
    for (tag_t body : derived) UPDATE_delete_objects_immediately(1, &body);
    PART_jt_remove_file_information(part_);
    Kora::Part::AskForeignData(part_)->RemoveJtImportedState();
  }
}

// A part whose PMI the user listed for import by the load options does not take its PMI along with
// an import of its other data; an unlisted one does.
TEST_F(DerivedImportTest, APartListedForPmiImportTakesNoPmiAlongWithItsOtherData) {
  unsetenv("QKII_JT_DISABLE_PMI_IMPORT");
  Kora::Part::ForeignJt::ResetOptions();
  const std::string jt = WriteJt("listed.jt", kFacetsAndBrep);
  MakeJtDerived(jt);
  ANNOT_start_module();
  for (const bool listed : {false, true}) {
    if (listed) ANNOT_ask_module_root()->AddJtDerivedFileForPmiImport(jt);
    for (const auto kind : {Kora::Part::ForeignJt::RefsetEntirePart, Kora::Part::ForeignJt::RefsetModel}) {
      SCOPED_TRACE(std::to_string(listed) + " " + std::to_string(kind));
      Importer importer(part_, jt);
      importer.m_lightweight = false;
      importer.SelectOptions(kind, false);
      EXPECT_TRUE(importer.m_readBrep);
      EXPECT_EQ(importer.m_pmi, !listed);
    }
  }
  ANNOT_ask_module_root()->RemoveJtDerivedFileForPmiImport(jt);
  EXPECT_FALSE(ANNOT_ask_module_root()->IsInJtDerivedFilesForPmiImport(jt));
  ANNOT_stop_module();
}

TEST_F(DerivedImportTest, AJtReferenceSetAsksForTheDataItsMembersAre) {
  const std::string jt = WriteJt("refsets.jt", kWithRefsets);
  MakeJtDerived(jt);
  ASSERT_EQ(FirstRead(jt), 0);
  const tag_t heavy = OCC_find_ref_set_by_name(part_, "HEAVY");
  const tag_t light = OCC_find_ref_set_by_name(part_, "LIGHT");
  ASSERT_NE(heavy, NULL_TAG);
  ASSERT_NE(light, NULL_TAG);
  EXPECT_EQ(Kora::Part::ForeignJt::AskRefsetKind(heavy), Kora::Part::ForeignJt::RefsetJt);
  EXPECT_TRUE(PART_is_jt_for_reference_set_imported(part_, light));
  EXPECT_FALSE(PART_is_jt_for_reference_set_imported(part_, heavy));

  {
    // The set of facets asks for nothing more; the set of B-rep for the precise data only.
    Importer importer(part_, jt);
    importer.m_lightweight = false;
    importer.m_refsetTag = light;
    importer.SelectOptions(Kora::Part::ForeignJt::RefsetJt, true);
    EXPECT_FALSE(importer.m_readFacets || importer.m_readBrep || importer.m_readFile);
    importer.m_refsetTag = heavy;
    importer.SelectOptions(Kora::Part::ForeignJt::RefsetJt, true);
    EXPECT_TRUE(importer.m_readBrep);
    EXPECT_FALSE(importer.m_readFacets || importer.m_readFile);
    importer.m_loadStatus = &status_;
    EXPECT_EQ(importer.LoadReferenceSetData(heavy, true), 0);
  }
  EXPECT_TRUE(PART_jt_has_precise_data_imported(part_));
  EXPECT_TRUE(PART_is_jt_for_reference_set_imported(part_, heavy));

  // With JT reference sets switched off the set is an ordinary one, which asks for everything.
  setenv("QKII_JT_READ_REFSETS", "off", 1);
  EXPECT_EQ(Kora::Part::ForeignJt::AskRefsetKind(heavy), Kora::Part::ForeignJt::RefsetEntirePart);
  unsetenv("QKII_JT_READ_REFSETS");

  // A part that no longer comes from its JT file keeps its sets but no JT members.
  PART_foreign_clear_jt_association_for_part(part_);
  EXPECT_FALSE(Kora::Assy::ReferenceSet::HasJtMembers(heavy));
  EXPECT_EQ(OCC_find_ref_set_by_name(part_, "HEAVY"), heavy);
}

TEST_F(DerivedImportTest, TheModelReferenceSetAsksForPreciseData) {
  const std::string jt = WriteJt("model.jt", kFacetsAndBrep);
  MakeJtDerived(jt);
  ASSERT_EQ(FirstRead(jt), 0);
  const std::vector<std::string> names = ASSY_ask_model_reference_sets();
  ASSY_set_model_reference_sets({"MODEL"});
  const tag_t model = OCC_create_ref_set(part_, "MODEL");
  const tag_t other = OCC_create_ref_set(part_, "OTHER");
  EXPECT_EQ(Kora::Part::ForeignJt::AskRefsetKind(model), Kora::Part::ForeignJt::RefsetModel);
  EXPECT_EQ(Kora::Part::ForeignJt::AskRefsetKind(other), Kora::Part::ForeignJt::RefsetEntirePart);
  EXPECT_FALSE(PART_is_jt_for_reference_set_imported(part_, model));
  // Precise data are all the model set needs; an ordinary set also needs PMI and wireframe.
  PART_foreign_jt_add_imported_state(part_, PART_JT_STATE_PRECISE);
  EXPECT_TRUE(PART_is_jt_for_reference_set_imported(part_, model));
  EXPECT_FALSE(PART_is_jt_for_reference_set_imported(part_, other));
  ASSY_set_model_reference_sets(names);
}

// While a part's file is read for anything but its model reference set, the bodies the host makes
// for it (the facet library's reader puts them in no set itself) go into the model set as every
// new body of the part does; a load for the model set itself leaves the set as the file has it.
// The host's switch is back as it was however the read ends.
TEST_F(DerivedImportTest, BodiesReadForAnyButTheModelSetGoIntoTheModelSet) {
  const std::string jt = WriteJt("modelled.jt", kFacetsAndBrep);
  Kora::Facet::JT::FACET_JT_set_jt_interop(true);
  for (const bool for_model : {false, true}) {
    SCOPED_TRACE(for_model);
    const tag_t part = PART_create(for_model ? "modelled_for_model" : "modelled_entire", PART_UNITS_MM);
    PART_set_derived_from_foreign(part, true, PART_JT_FOREIGN_TYPE_NAME);
    PART_foreign_jt_set_jt_details(part, jt.c_str(), PART_JT_UPDATE_NONE, false, true);
    const tag_t model = OCC_create_ref_set(part, "MODEL");
    Importer importer(part, jt);
    importer.m_jtInterop = true;
    importer.m_loadStatus = &status_;
    if (for_model) {
      EXPECT_EQ(importer.LoadReferenceSetData(model, true), 0);
    } else {
      importer.m_readFile = importer.m_readFacets = true;
      EXPECT_EQ(importer.Import(nullptr), 0);
    }
    const std::vector<tag_t> facets = JtDerivedFacets(part);
    ASSERT_EQ(facets.size(), 2u);
    for (tag_t facet : facets) EXPECT_EQ(OCC_ref_set_member(model, facet), !for_model);
    EXPECT_FALSE(REFSET_ask_default_model_refset_enabled());
  }

  // A read that fails puts the switch back too, whichever way it stood.
  REFSET_enable_default_model_refset(true);
  WriteJt("modelled.jt", "units mm\nfail 641999\n");
  MakeJtDerived(jt);
  EXPECT_ANY_THROW(FirstRead(jt));
  EXPECT_TRUE(REFSET_enable_default_model_refset(false));
}

// Where the host shows lightweight representations of bodies, a component reads no precise data
// unless every JT part is to be consistent with its file; a consistent part loaded for a reference
// set stays as lightweight as it was made.
TEST_F(DerivedImportTest, LightweightRepresentationsKeepComponentsFromReadingPreciseData) {
  const std::string jt = WriteJt("components.jt", kFacetsAndBrep);
  MakeJtDerived(jt);
  struct Case {
    bool consistent, representations, component, read_brep;
  };
  const Case cases[] = {
      {false, false, true, true},
      {false, true, true, false},
      {false, true, false, true},
      {true, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.consistent << c.representations << c.component);
    Kora::Toggles::FeatureToggleManager::GetInstance().SetState("Assemblies_DisableConsistentJtPrt",
                                                                c.consistent ? "Off" : "On");
    ASSY_set_use_lightweight_representations(c.representations);
    Importer importer(part_, jt);
    importer.m_lightweight = false;
    importer.SelectOptions(Kora::Part::ForeignJt::RefsetEntirePart, c.component);
    EXPECT_EQ(importer.m_readBrep, c.read_brep);
  }
  Kora::Toggles::FeatureToggleManager::GetInstance().Reset();

  ASSERT_EQ(FirstRead(jt), 0);
  const tag_t ref_set = OCC_create_ref_set(part_, "OTHER");
  ASSY_set_use_lightweight_representations(true);
  EXPECT_EQ(Importer(part_).ImportForReferenceSet(ref_set), 0);
  EXPECT_EQ(Solids(part_), 0u);
  ASSY_set_use_lightweight_representations(false);
  EXPECT_EQ(Importer(part_).ImportForReferenceSet(ref_set), 0);
  EXPECT_EQ(Solids(part_), 1u);
}

TEST_F(DerivedImportTest, ALockedUpdateRunsForSmartLightweightPartsAndIsLockedAgain) {
  const std::string jt = WriteJt("locked.jt", kFacetsAndBrep);
  for (const bool smart : {false, true}) {
    SCOPED_TRACE(smart);
    MakeJtDerived(jt);
    if (smart) Kora::Part::EstablishForeignData(part_)->SetJtSmartLWState(1);
    const bool before = UPDATE_lock_updates(true);
    const int updates = UPDATE_ask_n_updates();
    ASSERT_EQ(FirstRead(jt), 0);
    EXPECT_EQ(UPDATE_ask_n_updates() - updates, smart ? 1 : 0);
    EXPECT_TRUE(UPDATE_ask_updates_locked());
    UPDATE_lock_updates(before);
    PART_jt_remove_file_information(part_);
    Kora::Part::AskForeignData(part_)->RemoveJtImportedState();
  }
}

TEST_F(DerivedImportTest, AFailureInTheReadRollsThePartBack) {
  const std::string good = WriteJt("good.jt", kFacetsAndBrep);
  MakeJtDerived(good);
  ASSERT_EQ(FirstRead(good), 0);
  const uint32_t state = State();
  const size_t models = FacetModels();
  const int marks = UNDO_QK_ask_mark_count();

  // The same file, now failing once it has given the part an attribute and a precise body.
  WriteJt("good.jt",
          "units mm\n"
          "attribute string HALF_READ yes\n"
          "brep qy block 0.01 0.01 0.01\n"
          "fail 641999\n");
  EXPECT_EQ(PART_jt_force_import_all(part_, &status_, false), 641999);
  EXPECT_EQ(State(), state);
  EXPECT_EQ(FacetModels(), models);
  EXPECT_FALSE(Internal::HasAttribute(part_, "HALF_READ", Kora::Attr::String));
  EXPECT_EQ(UpdateType(), PART_JT_UPDATE_FACETS);
  EXPECT_EQ(UNDO_QK_ask_mark_count(), marks);
  EXPECT_FALSE(PART_is_jt_being_imported(part_));
  EXPECT_FALSE(PART_jt_set_import_of_precise_data_override(false));
  EXPECT_EQ(PART_count_load_status_warnings(&status_, 641999), 1);
  EXPECT_EQ(Kora::Facet::JT::AskOpenPartitionCount(), 0);
}

// The reader's one acknowledged failure is the read's result: what it made is undone, nothing more
// is recorded, and the import asks again later.
TEST_F(DerivedImportTest, TheAcknowledgedReadFailureIsTheResultAndUndoesTheRead) {
  const std::string jt = WriteJt("acknowledged.jt", kFacetsAndBrep);
  MakeJtDerived(jt);
  ASSERT_EQ(FirstRead(jt), 0);
  const uint32_t state = State();
  WriteJt("acknowledged.jt", "units mm\nattribute string HALF_READ yes\nbrep qy block 0.01 0.01 0.01\nfail 3855000\n");
  EXPECT_EQ(PART_jt_force_import_all(part_, &status_, false), 3855000);
  EXPECT_EQ(State(), state);
  EXPECT_EQ(Solids(part_), 0u);
  EXPECT_FALSE(Internal::HasAttribute(part_, "HALF_READ", Kora::Attr::String));
  EXPECT_EQ(UpdateType(), PART_JT_UPDATE_FACETS);
  EXPECT_EQ(Kora::Facet::JT::AskOpenPartitionCount(), 0);
  EXPECT_FALSE(PART_jt_has_precise_data_imported(part_));
}

// A read that ran something the host cannot undo and then failed cannot be rolled back: the
// failure is raised only once the read's partition, marks and reader are cleaned up.
TEST_F(DerivedImportTest, AReadThatCannotBeRolledBackStillClosesWhatItOpened) {
  const std::string jt = WriteJt("irreversible.jt", kFacetsAndBrep);
  MakeJtDerived(jt);
  ASSERT_EQ(FirstRead(jt), 0);
  WriteJt("irreversible.jt",
          "units mm\n"
          "brep qy block 0.01 0.01 0.01\n"
          "irreversible\n"
          "fail 641999\n");
  const int assertions = ERROR_ask_reported_assertions();
  try {
    PART_jt_force_import_all(part_, &status_, false);
    ADD_FAILURE() << "the failed roll-back went unsaid";
  } catch (const Kora::Error::Exception& e) {
    // The import's own mark went with the others: its roll-back says so with the host's code.
    EXPECT_EQ(e.askCode(), UNDO_QK_ERR_NO_SUCH_MARK);
  }
  EXPECT_EQ(Kora::Facet::JT::AskOpenPartitionCount(), 0);
  EXPECT_EQ(UNDO_QK_ask_mark_count(), 0);
  EXPECT_EQ(ERROR_ask_reported_assertions(), assertions) << SYSLOG_ask_contents();
  EXPECT_FALSE(PART_is_jt_being_imported(part_));
  EXPECT_FALSE(PART_jt_set_import_of_precise_data_override(false));

  // Under data management the part is no longer transient after the failure either, so that the
  // user's later edits mark it modified.
  RTENV_set_qkmanager_active(true);
  EXPECT_ANY_THROW(PART_jt_force_import_all(part_, &status_, false));
  EXPECT_FALSE(PART_ask_transient_modification(part_));
  RTENV_set_qkmanager_active(false);
}

// A listener that throws an exception of its own, no host error, at the start or the end of an
// import: the exception reaches the caller once the import has put the part back and closed what it
// opened for its length (the update lock it lifted, its local update context, its undo marks, the
// part's being-imported and transient states). The part reads as before once the listener is gone.
TEST_F(DerivedImportTest, AListenerThatThrowsAtTheStartOrEndOfAnImportLeavesNothingOpen) {
  const std::string jt = WriteJt("listener.jt", kFacetsAndBrep);
  MakeJtDerived(jt);
  ASSERT_EQ(FirstRead(jt), 0);
  // Smart lightweight data make the import lift the caller's lock on updates.
  Kora::Part::EstablishForeignData(part_)->SetJtSmartLWState(1);
  const uint32_t state = State();
  const int marks = UNDO_QK_ask_mark_count();
  struct Case {
    const char* reason;
    bool managed;
  };
  for (const Case& c : {Case{PART_FOREIGN_START_IMPORT_JT_REASON, false}, Case{PART_FOREIGN_END_IMPORT_JT_REASON, true}}) {
    SCOPED_TRACE(c.reason);
    RTENV_set_qkmanager_active(c.managed);
    const auto listener = CALLBACK_add_function(
        CALLBACK_add_reason(c.reason), [](int, const void*, void*) { throw std::runtime_error("listener failed"); },
        nullptr);
    const bool was_locked = UPDATE_lock_updates(true);
    EXPECT_THROW(PART_jt_force_import_all(part_, &status_, false), std::runtime_error);
    EXPECT_TRUE(UPDATE_lock_updates(was_locked));
    CALLBACK_remove_function(listener);
    RTENV_set_qkmanager_active(false);
    EXPECT_FALSE(UPDATE_is_local_context_open(part_));
    EXPECT_EQ(UNDO_QK_ask_mark_count(), marks);
    EXPECT_FALSE(PART_is_jt_being_imported(part_));
    EXPECT_FALSE(PART_ask_transient_modification(part_));
    EXPECT_FALSE(PART_jt_set_import_of_precise_data_override(false));
    EXPECT_EQ(State(), state);
    EXPECT_EQ(Solids(part_), 0u);
  }
  EXPECT_EQ(PART_jt_force_import_all(part_, &status_, false), 0);
  EXPECT_GT(Solids(part_), 0u);
}

// A managed part imported into while the caller keeps every part in a transient modification
// (the retainable mode) is marked modified again by later edits once that mode ends: the import
// clears the flag it set itself.
TEST_F(DerivedImportTest, AnImportInsideTheRetainableModeLeavesThePartsOwnFlagAsItWas) {
  const std::string jt = WriteJt("retained.jt", kFacetsAndBrep);
  MakeJtDerived(jt);
  ASSERT_EQ(FirstRead(jt), 0);
  RTENV_set_qkmanager_active(true);
  const bool was = PART_set_transient_retainable_mod_in_progress(true);
  EXPECT_EQ(PART_jt_force_import_all(part_, &status_, false), 0);
  PART_set_transient_retainable_mod_in_progress(was);
  RTENV_set_qkmanager_active(false);
  EXPECT_GT(Solids(part_), 0u);
  EXPECT_FALSE(PART_ask_transient_modification(part_));
}

// A JT part is read as the root and work part: its solids and their features go into it however
// the user's context stands, the faceted solids are drawn again when asked, and the user's work
// part is back afterwards, also after a failed read.
TEST_F(DerivedImportTest, APartIsReadIntoItselfWhateverTheWorkPart) {
  const std::string jt = WriteJt("elsewhere.jt", kFacetsAndBrep);
  MakeJtDerived(jt);
  ASSERT_EQ(FirstRead(jt), 0);
  const tag_t other = PART_create("work_elsewhere", PART_UNITS_MM);
  CONTEXT_set_work_part(other);
  CONTEXT_set_display_part(other);
  DSS_reset_calls();

  EXPECT_EQ(PART_jt_force_import_all(part_, &status_, true), 0);
  EXPECT_EQ(Solids(part_), 1u);
  EXPECT_EQ(Solids(other), 0u);
  EXPECT_EQ(CONTEXT_ask_work_part(), other);
  EXPECT_EQ(CONTEXT_ask_display_part(), other);
  EXPECT_GT(DSS_ask_calls().regen, 0);

  WriteJt("elsewhere.jt", "units mm\nattribute string HALF_READ yes\nfail 641999\n");
  PART_jt_remove_file_information(part_);
  MakeJtDerived(jt);
  EXPECT_ANY_THROW(FirstRead(jt));
  EXPECT_EQ(CONTEXT_ask_work_part(), other);
  EXPECT_EQ(CONTEXT_ask_display_part(), other);
}

// The solids of interop features, which the host puts on the work layer, go on the JT part's own
// work layer while it is read, not on the user's; the user's is the work layer again afterwards,
// also after a failed read.
TEST_F(DerivedImportTest, APartIsReadOnItsOwnWorkLayer) {
  PMAN_set_builtin("Gateway_JT_brep_associativity", "1");
  Kora::Part::ForeignJt::ResetOptions();
  const std::string jt = WriteJt("layered.jt", kFacetsAndBrep);
  MakeJtDerived(jt);
  ASSERT_EQ(FirstRead(jt), 0);
  CONTEXT_set_work_part(part_);
  LAYER_set_work_layer(3);
  const tag_t other = PART_create("work_on_seven", PART_UNITS_MM);
  CONTEXT_set_work_part(other);
  LAYER_set_work_layer(7);

  EXPECT_EQ(PART_jt_force_import_all(part_, &status_, false), 0);
  std::vector<tag_t> solids;
  for (tag_t entity : PART_ask_entities_of_type(part_, ES_SOLID_ENTITY_TYPE)) {
    if (ES_solid_is_a_body(entity) && !FACET_is_facet_body(entity)) solids.push_back(entity);
  }
  ASSERT_EQ(solids.size(), 1u);
  EXPECT_EQ(ES_ask_entity_layer(solids[0]), 3);
  EXPECT_EQ(LAYER_ask_work_layer(), 7);
  EXPECT_EQ(LAYER_ask_work_layer_of_part(part_), 3);
  EXPECT_EQ(LAYER_ask_pushed_work_layer_count(), 0);

  WriteJt("layered.jt", "units mm\nfail 641999\n");
  PART_jt_remove_file_information(part_);
  MakeJtDerived(jt);
  EXPECT_ANY_THROW(FirstRead(jt));
  EXPECT_EQ(LAYER_ask_work_layer(), 7);
  EXPECT_EQ(LAYER_ask_pushed_work_layer_count(), 0);
  PMAN_clear_builtin("Gateway_JT_brep_associativity");
}

// A JT dataset data management holds is read from the copy the integration fetches, named to the
// user as the integration names it, and relinks the part's file to it.
TEST_F(DerivedImportTest, AReadOfAManagedJtDatasetRelinksThePartAndNamesTheDatasetAsShown) {
  struct Managed {
    Managed() { RTENV_set_qkmanager_active(true); }
    ~Managed() {
      QKMGR_clear_foreign_relinked("@DB/100/A/model/plate");
      QKMGR_forget_database_files();
      RTENV_set_qkmanager_active(false);
    }
  } managed;
  const char* const dataset = "@DB/100/A/JT/plate.jt";
  // Facets in a file that gives no units, which the facet library's reader tells of.
  const std::string local = WriteJt("plate.jt", "facet_body\ntriangle 0 0 0  0.01 0 0  0 0.01 0\nend\n");
  ASSERT_EQ(QKMGR_check_in_database_file(dataset, local.c_str()), 0);
  PART_set_filename_of_part(part_, "@DB/100/A/model/plate");
  PART_set_derived_from_foreign(part_, true, PART_JT_FOREIGN_TYPE_NAME);
  PART_foreign_jt_set_jt_details(part_, dataset, PART_JT_UPDATE_NONE, false, true);
  Kora::Facet::JT::FACET_JT_set_jt_interop(true);
  UI_clear_status_history();

  Importer importer(part_, dataset);
  importer.m_readFile = importer.m_readFacets = true;
  importer.m_jtInterop = true;
  importer.m_loadStatus = &status_;
  EXPECT_EQ(importer.ReadJtFile(nullptr), 0);
  EXPECT_EQ(FacetModels(), 1u);
  EXPECT_TRUE(QKMGR_ask_foreign_relinked("@DB/100/A/model/plate"));
  const std::vector<std::string>& shown = UI_ask_status_history();
  EXPECT_NE(std::find(shown.begin(), shown.end(), "Loading plate.jt"), shown.end());
  const std::string listing = LISTING_WINDOW_ask_contents();
  EXPECT_NE(listing.find("plate.jt: JT file does not specify any measurement units"), std::string::npos) << listing;
  EXPECT_EQ(listing.find("@DB/"), std::string::npos) << listing;
  EXPECT_EQ(Kora::Facet::JT::AskOpenPartitionCount(), 0);

  // The first read of another part of the dataset, through the partition, reads the fetched copy too.
  const tag_t other = PART_create("plate_again", PART_UNITS_MM);
  Importer first(other, dataset);
  EXPECT_EQ(first.ImportThroughPartition(), 0);
  EXPECT_EQ(JtTest::FacetModels(other), 1u);
}

// Mass values the part asserted give way to the bodies an import read only while the variable
// is enabled: a value that disables it keeps them.
TEST_F(DerivedImportTest, AssertedMassValuesGoOnlyWhenTheVariableIsEnabled) {
  const std::string jt = WriteJt("mass.jt", kFacetsAndBrep);
  const char* const kTitles[] = {"ASSERTED_VOLUME", "ASSERTED_DENSITY", "ASSERTED_SURFACE_AREA", "ASSERTED_MASS",
                                 "ASSERTED_CENTER_OF_GRAVITY"};
  struct Case {
    const char* value;
    bool removed;
  };
  for (const Case& c : {Case{"1", true}, Case{"0", false}, Case{nullptr, false}}) {
    SCOPED_TRACE(c.value != nullptr ? c.value : "unset");
    if (c.value != nullptr) {
      setenv("QV_ENABLE_JT_MASS_PROPS", c.value, 1);
    } else {
      unsetenv("QV_ENABLE_JT_MASS_PROPS");
    }
    Kora::Part::ForeignJt::ResetOptions();
    PART_jt_remove_file_information(part_);
    MakeJtDerived(jt);
    for (const char* title : kTitles) Internal::SetString(part_, title, "1");
    MASSPR_set_cache_state_of_part(part_, MASSPR_asserted);
    ASSERT_EQ(FirstRead(jt), 0);
    for (const char* title : kTitles) {
      EXPECT_EQ(Internal::HasAttribute(part_, title, Kora::Attr::String), !c.removed) << title;
    }
  }
  unsetenv("QV_ENABLE_JT_MASS_PROPS");
}

// A body check the reader asks for is handed back as the result of a forced import, and the load
// is not told of it as of a failure; the import counts as done.
TEST_F(DerivedImportTest, ABodyCheckAskedForIsAResultAndNoLoadWarning) {
  const std::string jt = WriteJt("check.jt", kFacetsAndBrep);
  MakeJtDerived(jt);
  ASSERT_EQ(FirstRead(jt), 0);
  WriteJt("check.jt", "units mm\ncontents jtbrep\nbrep qy block 0.01 0.02 0.03 check\n");
  int opened = 0;
  const auto count = [](int, const void*, void* counter) { ++*static_cast<int*>(counter); };
  const auto registration = CALLBACK_add_function(CALLBACK_add_reason(PART_OPEN_FOREIGN_REASON), count, &opened);
  EXPECT_EQ(PART_jt_force_import_all(part_, &status_, false), PART_JT_BODY_CHECK_REQUESTED);
  CALLBACK_remove_function(registration);
  EXPECT_EQ(PART_count_load_status_warnings(&status_, PART_JT_BODY_CHECK_REQUESTED) +
                PART_count_load_status_errors(&status_, PART_JT_BODY_CHECK_REQUESTED),
            0);
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(Solids(part_), 1u);
}

TEST_F(DerivedImportTest, AMissingJtFileIsReportedOnceAndRecordsNothing) {
  MakeJtDerived(dir_ + "/gone.jt");
  // Only what the details record gives: nothing of the file counts as read.
  const uint32_t before = PART_foreign_jt_initial_imported_state(part_);
  ASSERT_EQ(before & 7u, 0u);
  // An import without a load status has nowhere to report: the report waits for one that has.
  const int assertions = ERROR_ask_reported_assertions();
  EXPECT_EQ(PART_jt_import_all(part_, nullptr), 0);
  EXPECT_EQ(PART_jt_force_import_all(part_, nullptr, false), 0);
  EXPECT_EQ(ERROR_ask_reported_assertions(), assertions);
  EXPECT_FALSE(Kora::Part::AskForeignData(part_)->IsMissingJtFileReported());
  EXPECT_EQ(PART_jt_import_all(part_, &status_), 0);
  EXPECT_EQ(PART_count_load_status_warnings(&status_, PART_JT_WARN_FILE_NOT_FOUND), 1);
  EXPECT_EQ(State(), before);
  EXPECT_FALSE(PART_jt_has_file_read(part_));

  EXPECT_EQ(PART_jt_force_import_all(part_, &status_, false), 0);
  EXPECT_EQ(PART_jt_import_pmi(part_, &status_), 0);
  EXPECT_EQ(Importer(part_).ImportReferenceSetContents(false), 0);
  EXPECT_EQ(PART_count_load_status_warnings(&status_, PART_JT_WARN_FILE_NOT_FOUND), 1);
  EXPECT_EQ(State(), before);
  EXPECT_TRUE(Kora::Part::AskForeignData(part_)->IsMissingJtFileReported());
}

// A part made empty because its JT file was missing when it was opened does not stand on the file
// that is there now: an import reads nothing into it and reports the file as missing.
TEST_F(DerivedImportTest, APartWithoutItsForeignSourceIsNotReadFromAFileThatCameBack) {
  const std::string jt = WriteJt("came_back.jt", kFacetsAndBrep);
  PART_set_filename_of_part(part_, (dir_ + "/came_back_jt.prt").c_str());
  MakeJtDerived(jt);
  PART_set_foreign_source_exists(part_, false);
  const uint32_t before = PART_foreign_jt_initial_imported_state(part_);
  EXPECT_EQ(PART_jt_import_all(part_, &status_), 0);
  EXPECT_EQ(State(), before);
  EXPECT_EQ(FacetModels(), 0u);
  EXPECT_EQ(PART_count_load_status_warnings(&status_, PART_JT_WARN_FILE_NOT_FOUND), 1);
}

TEST_F(DerivedImportTest, TheMissingFileReportIsUndoneWithThePart) {
  MakeJtDerived(dir_ + "/gone.jt");
  PART_jt_import_all(part_, &status_);
  const int mark = UNDO_QK_set_mark(UNDO_QK_visible, "before");
  Kora::Part::EstablishForeignData(part_)->SetMissingJtFileReported(false);
  ASSERT_EQ(UNDO_QK_undo_to_mark(mark), 0);
  UNDO_QK_delete_mark(mark);
  EXPECT_TRUE(Kora::Part::AskForeignData(part_)->IsMissingJtFileReported());
  Kora::Part::AskForeignData(part_)->SetMissingJtFileReported(false);
  EXPECT_EQ(PART_jt_import_all(part_, &status_), 0);
  EXPECT_EQ(PART_count_load_status_warnings(&status_, PART_JT_WARN_FILE_NOT_FOUND), 2);
}

TEST_F(DerivedImportTest, PartsWithNothingToImportAreLeftAlone) {
  const std::string jt = WriteJt("busy.jt", kFacetsAndBrep);
  struct Case {
    const char* what;
    bool jt_derived;
    bool being_imported;
  };
  for (const Case& c : {Case{"not JT-derived", false, false}, Case{"being imported", true, true}}) {
    SCOPED_TRACE(c.what);
    if (c.jt_derived) MakeJtDerived(jt);
    PART_set_jt_being_imported(part_, c.being_imported);
    const size_t models = FacetModels();
    const int assertions = ERROR_ask_reported_assertions();
    EXPECT_EQ(PART_jt_import_all(part_, &status_), 0);
    EXPECT_EQ(PART_jt_force_import_all(part_, &status_, true), 0);
    EXPECT_EQ(PART_jt_import_pmi(part_, &status_), 0);
    EXPECT_EQ(PART_jt_import_wireframe(part_, &status_, false), 0);
    EXPECT_EQ(Importer(part_).ImportForReferenceSet(NULL_TAG), 0);
    // Leaving a part alone is no fault of the caller's.
    if (!c.jt_derived) {
      EXPECT_EQ(ERROR_ask_reported_assertions(), assertions);
    }
    EXPECT_EQ(FacetModels(), models);
    EXPECT_FALSE(PART_jt_has_file_contents(part_));
    EXPECT_TRUE(status_.entries.empty());
    PART_set_jt_being_imported(part_, false);
  }
  EXPECT_EQ(PART_jt_force_import_all(NULL_TAG, &status_, false), 0);
}

// A wireframe import reads what it needs without loading the part fully: a partially loaded part
// stays so.
TEST_F(DerivedImportTest, AWireframeImportLeavesAPartiallyLoadedPartPartial) {
  const std::string jt = WriteJt("wires.jt", kFacetsAndBrep);
  MakeJtDerived(jt);
  ASSERT_EQ(FirstRead(jt), 0);
  PART_set_fully_loaded(part_, false);
  ASSERT_TRUE(PART_partially_loaded(part_));
  EXPECT_EQ(PART_jt_import_wireframe(part_, &status_, false), 0);
  EXPECT_TRUE(PART_partially_loaded(part_));
  PART_set_fully_loaded(part_, true);
}

TEST_F(DerivedImportTest, AMinimallyLoadedPartReadsOnlyTheTopLevelWhenTheHostAsks) {
  const std::string jt = WriteJt("minimal.jt", kFacetsAndBrep);
  MakeJtDerived(jt);
  // A part file the structure of a minimal load names is loaded minimally until its load is raised.
  struct Case {
    bool minimal, top_level_geometry, described, elevated, top_level_only;
  } cases[] = {
      {true, true, true, false, true},
      {true, false, true, false, false},
      {false, true, true, false, false},
      {true, true, false, false, false},
      {true, true, true, true, false},
  };
  const std::string part_file = dir_ + "/minimal_jt.prt";
  PART_set_filename_of_part(part_, part_file.c_str());
  for (const Case& c : cases) {
    Kora::Assy::StructureDescription::ForgetDescriptions();
    if (c.described) Kora::Assy::StructureDescription::DescribePart(part_file.c_str())->SetElevated(c.elevated);
    ASSY_set_load_jt_minimally(c.minimal);
    ASSY_set_load_top_level_jt_geometry_during_minimal_load(c.top_level_geometry);
    Importer importer(part_, jt);
    importer.m_topLevelOnly = false;
    importer.Import(nullptr);
    EXPECT_EQ(importer.m_topLevelOnly, c.top_level_only)
        << c.minimal << c.top_level_geometry << c.described << c.elevated;
  }
  ASSY__reset_jt_load_state();
}

TEST_F(DerivedImportTest, ReaderOptionsFollowWhatIsRead) {
  struct Case {
    bool brep, facets, top_level, standard, wireframe, interop;
    uint32_t flags;
  };
  const Case cases[] = {
      {false, true, true, true, false, false,
       JT2QV_OPTION_FACETS | JT2QV_OPTION_TOP_LEVEL_ONLY | JT2QV_OPTION_STANDARD},
      {true, false, false, false, true, true,
       JT2QV_OPTION_PRECISE | JT2QV_OPTION_WIREFRAME | JT2QV_OPTION_INTEROP_FEATURES},
  };
  for (const Case& c : cases) {
    Importer importer(part_, "a.jt");
    importer.m_readBrep = c.brep;
    importer.m_readFacets = c.facets;
    importer.m_topLevelOnly = c.top_level;
    importer.m_standardImport = c.standard;
    importer.m_wireframe = false;
    importer.m_nonPmiWireframe = c.wireframe;
    importer.m_interopFeatures = c.interop;
    const JT2QV_import_options options = importer.BuildReaderOptions();
    EXPECT_EQ(options.flags & ~JT2QV_OPTION_SHEETS, c.flags);
    EXPECT_EQ(options.sheet_options & ~0x40000u,
              (options.flags & JT2QV_OPTION_SHEETS) ? Kora::Part::ForeignJt::BrepSheetsImportOption() : 0x1006Eu);
    EXPECT_EQ(options.trailing, 1);
  }
}

// A temporary part made for a managed JT dataset stands for that dataset only until its data are
// read into it; a read that finds nothing to import leaves it standing.
TEST_F(DerivedImportTest, AManagedPartStopsStandingForItsDatasetOnceItsDataAreRead) {
  const std::string jt = WriteJt("managed.jt", kFacetsAndBrep);
  RTENV_set_qkmanager_active(true);
  part_ = QKMGR_foreign_make_tmp_part(jt.c_str(), "managed_part", nullptr, PART_UNITS_MM);
  RTENV_set_qkmanager_active(false);
  ASSERT_NE(part_, NULL_TAG);
  ASSERT_STREQ(Kora::Part::AskForeignData(part_)->AskDmDatasetId(), jt.c_str());
  MakeJtDerived(jt);

  Importer nothing(part_, jt);
  EXPECT_EQ(nothing.Import(nullptr), 0);
  EXPECT_STREQ(Kora::Part::AskForeignData(part_)->AskDmDatasetId(), jt.c_str());

  ASSERT_EQ(FirstRead(jt), 0);
  EXPECT_STREQ(Kora::Part::AskForeignData(part_)->AskDmDatasetId(), "");
}

// What the read changes in the part is updated within the part before the import ends, unless the
// variable turns that off or the caller keeps updates locked: then it waits for the next update.
TEST_F(DerivedImportTest, AnImportUpdatesWhatItChangedWithinThePart) {
  const std::string jt = WriteJt("local.jt", kFacetsAndBrep);
  struct Case {
    const char* name;
    bool disabled, locked, waits;
  };
  const Case cases[] = {{"local context", false, false, false},
                        {"variable set", true, false, true},
                        {"updates locked", false, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.disabled) setenv("QKII_DISABLE_JT_IMPORT_LOCAL_CONTEXT", "1", 1);
    Kora::Part::ForeignJt::ResetOptions();
    PART_jt_remove_file_information(part_);
    MakeJtDerived(jt);
    // A solid the read made is changed by the read's end, as the listeners of a finished import do.
    struct Seen {
      tag_t part;
      tag_t logged = NULL_TAG;
    } seen{part_};
    const auto cb = CALLBACK_add_function(
        CALLBACK_add_reason(PART_FOREIGN_END_IMPORT_JT_REASON),
        [](int, const void*, void* data) {
          auto* s = static_cast<Seen*>(data);
          for (Kora::OM::Object* o : OM_ask_objects_of_part(s->part)) {
            if (!RM_is_entity(o->askTag())) continue;
            s->logged = o->askTag();
            UPDATE_log_entity_to_update(s->logged);
            return;
          }
        },
        &seen);
    const bool was_locked = UPDATE_lock_updates(c.locked);
    const int result = FirstRead(jt);
    UPDATE_lock_updates(was_locked);
    CALLBACK_remove_function(cb);
    ASSERT_EQ(result, 0);
    ASSERT_NE(seen.logged, NULL_TAG);
    EXPECT_EQ(UPDATE_is_object_logged(seen.logged), c.waits);
    EXPECT_FALSE(UPDATE_is_local_context_open(part_));
    UPDATE_clear_logs();
    unsetenv("QKII_DISABLE_JT_IMPORT_LOCAL_CONTEXT");
  }
}

// The bodies a precise read makes are shown in the assemblies that already use the part.
TEST_F(DerivedImportTest, APreciseReadShowsItsBodiesInTheAssembliesUsingThePart) {
  const std::string jt = WriteJt("shown.jt", kFacetsAndBrep);
  MakeJtDerived(jt);
  ASSERT_EQ(FirstRead(jt), 0);
  const tag_t assembly = PART_create("shown_assembly", PART_UNITS_MM);
  ASSERT_NE(ASSY_create_component(assembly, part_, "C", nullptr, ""), NULL_TAG);
  const tag_t part_occ = OCC_ask_children_of_part_occ(OCC_ask_root_part_occ(assembly)).at(0);

  ASSERT_EQ(PART_jt_force_import_all(part_, &status_, false), 0);
  int breps = 0;
  for (Kora::OM::Object* o : OM_ask_objects_of_part(part_)) {
    const tag_t tag = o->askTag();
    if (!RM_is_entity(tag) || RM_ask_entity_type(tag) != RM_solid_type || BREF_ask_kernel_tag_of_solid(tag) == 0) continue;
    ++breps;
    EXPECT_NE(OCC_find_occurrence(part_occ, tag, false), NULL_TAG) << tag;
  }
  EXPECT_GT(breps, 0);
}

// The JT-derived part of a file whose blocks are, or are not, of its smart lightweight data, read
// with its precise data.
class SmartLightweightTest : public DerivedImportTest {
 protected:
  void ReadPrecise(const char* leaf, const char* first, const char* second) {
    const std::string jt = WriteJt(leaf, std::string("units mm\ncontents jtbrep\nbrep qy block 0.01 0.02 0.03 ") +
                                             first + "\nbrep qy cylinder 0.01 0.02 " + second + "\n");
    PART_set_filename_of_part(part_, (dir_ + "/" + leaf + ".prt").c_str());
    MakeJtDerived(jt);
    ASSERT_EQ(FirstRead(jt), 0);
    ASSERT_EQ(PART_jt_force_import_all(part_, &status_, false), 0);
  }
  // The solid bodies of the part, and those the facet library calls smart lightweight.
  std::vector<tag_t> Bodies() const {
    std::vector<tag_t> bodies;
    for (tag_t entity : PART_ask_entities_of_type(part_, ES_SOLID_ENTITY_TYPE)) {
      if (ES_solid_is_a_body(entity)) bodies.push_back(entity);
    }
    return bodies;
  }
  static const Kora::Facet::JT::IJtSmartLW* Interface() {
    return Kora::System::LibraryCallbackRegistrant::Find<const Kora::Facet::JT::IJtSmartLW>(
        typeid(Kora::Facet::JT::IJtSmartLW).name());
  }
  // Volume of the solid's kernel body (cubic metres).
  static double Volume(tag_t solid) {
    const int body = ES_solid_ask_gemkor_tag(solid);
    QW_TOPOL_eval_mass_props_o_s options;
    options.want_inertia = options.want_periphery = QW_LOGICAL_false;
    QW_TOPOL_mass_props_s props{};
    EXPECT_EQ(QW_TOPOL_eval_mass_props(1, &body, 1.0, &options, &props), 0);
    return props.amount;
  }
  // The solid takes a new kernel body, a block of the given depth, keeping its tag and its feature's
  // reference, and its smart lightweight mark when it had one.
  void GiveNewBlock(tag_t solid, double depth) {
    const bool smart = Interface()->IsSmartLWBody(solid);
    const tag_t bref = BREF_ask_bref_of_eidbody(solid);
    ASSERT_NE(bref, NULL_TAG);
    int body = 0;
    {
      Kora::Part::KernelPartitionScope scope(part_);
      const QW_AXIS2_sf_s frame{{{0, 0, 0}}, {{0, 0, 1}}, {{1, 0, 0}}};
      ASSERT_EQ(QW_BODY_create_solid_block(0.01, 0.02, depth, &frame, &body), 0);
    }
    if (smart) FACET_JT_mark_smart_lw_kernel_body(body);
    es7001(&body, &solid);
    BREF_set_target(bref, body);
  }
  size_t SmartBodies() const {
    size_t n = 0;
    for (tag_t body : Bodies()) n += Interface()->IsSmartLWBody(body) ? 1 : 0;
    return n;
  }
};

// The first read records how many of the file's bodies are smart lightweight, and the precise read
// makes the solids of those bodies smart lightweight.
TEST_F(SmartLightweightTest, TheReadMakesTheSolidsOfSmartLightweightDataSmartLightweight) {
  struct Case {
    const char* leaf;
    const char* first;
    const char* second;
    bool any, all;
    size_t smart;
  };
  const Case cases[] = {{"all_smart.jt", "smartlw", "smartlw", true, true, 2},
                        {"some_smart.jt", "smartlw", "", true, false, 1},
                        {"none_smart.jt", "", "", false, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.leaf);
    if (&c != cases) part_ = PART_create(c.leaf, PART_UNITS_MM);
    ReadPrecise(c.leaf, c.first, c.second);
    EXPECT_EQ(PART_foreign_jt_has_jt_smart_lw(part_), c.any);
    EXPECT_EQ(PART_foreign_jt_has_all_jt_smart_lw(part_), c.all);
    ASSERT_EQ(Bodies().size(), 2u);
    EXPECT_EQ(SmartBodies(), c.smart);
  }
}

// A smart lightweight solid is JT-derived without its mark; its faces, facet models and other
// solids are not.
TEST_F(SmartLightweightTest, ASmartLightweightSolidIsJtDerivedWithoutItsMark) {
  ReadPrecise("derived_smart.jt", "smartlw", "");
  tag_t smart = NULL_TAG, plain = NULL_TAG;
  for (tag_t body : Bodies()) (Interface()->IsSmartLWBody(body) ? smart : plain) = body;
  ASSERT_NE(smart, NULL_TAG);
  ASSERT_NE(plain, NULL_TAG);
  PART_foreign_wipe_jt_association(smart);
  PART_foreign_wipe_jt_association(plain);
  EXPECT_TRUE(PART_is_entity_jt_derived(smart));
  EXPECT_FALSE(PART_is_entity_jt_derived(plain));
  int count = 0;
  unsigned* faces = nullptr;
  ES_solid_ask_faces(smart, false, &count, &faces);
  ASSERT_GT(count, 0);
  const tag_t face = faces[0];
  SM_free(faces);
  EXPECT_FALSE(Interface()->IsSmartLWBody(face));
  EXPECT_FALSE(PART_is_entity_jt_derived(face));
  EXPECT_FALSE(PART_is_entity_jt_derived(FACET_create_body(smart)));
}

// An import into the part brings the body copies of its smart lightweight solids up to date: a
// copy takes the geometry its solid has now and stays the same body, with its name and attributes.
// Copies of other solids wait for the next update.
TEST_F(SmartLightweightTest, BodiesCopiedFromSmartLightweightSolidsFollowThemOnAnImport) {
  const Kora::Attr::Desc finish(Kora::UString("FINISH"), Kora::Attr::String);
  for (const bool smart : {true, false}) {
    SCOPED_TRACE(smart ? "smart lightweight" : "plain");
    if (!smart) part_ = PART_create("copied_plain", PART_UNITS_MM);
    ReadPrecise(smart ? "copied_smart.jt" : "copied_plain.jt", smart ? "smartlw" : "", "");
    tag_t source = NULL_TAG;
    for (tag_t body : Bodies()) {
      if (Interface()->IsSmartLWBody(body) == smart) source = body;
    }
    ASSERT_NE(source, NULL_TAG);
    const tag_t copy = EXTRACT_UTILS_CreateHiddenExtractBody(SC_create_collector(part_, {source}), part_, 3);
    COPY_BODY_copy_collected_bodies(copy);
    ASSERT_EQ(FREC_ask_bodies(copy).size(), 1u);
    const tag_t promoted = FREC_ask_bodies(copy)[0];
    OM_set_object_name(promoted, "COPY");
    Kora::Attr::SetUserAttribute(promoted, finish, Kora::Attr::Attr::MakeString(Kora::UString("matt")));
    const double before = Volume(promoted);
    EXPECT_NEAR(before, Volume(source), 1e-12);
    // The solid gets other geometry, a block four times as deep, as it does when its data change.
    GiveNewBlock(source, 0.12);
    ASSERT_EQ(Interface()->IsSmartLWBody(source), smart);

    const int updates = UPDATE_ask_n_updates();
    EXPECT_EQ(PART_jt_import_wireframe(part_, &status_, false), 0);
    EXPECT_EQ(UPDATE_ask_n_updates() - updates, smart ? 2 : 1);
    EXPECT_FALSE(UPDATE_is_object_logged(copy));
    ASSERT_EQ(FREC_ask_bodies(copy), std::vector<tag_t>{promoted});
    EXPECT_NEAR(Volume(promoted), smart ? Volume(source) : before, 1e-12);
    EXPECT_STREQ(OM_ask_object_name(promoted), "COPY");
    Kora::Attr::Attr value;
    ASSERT_TRUE(Kora::Attr::GetUserAttribute(promoted, finish, &value));
    EXPECT_EQ(value.GetString(), Kora::UString("matt"));
  }
}

// In a structure load the nodes below a JT file's top level are parts of their own: a piece part
// reads its top level only, and the facet library's interop read gives an assembly part its top
// level only. Outside a structure load a piece part reads the whole file.
TEST_F(DerivedImportTest, APartOfAStructureLoadReadsOnlyTheTopLevelOfItsFile) {
  struct Case {
    const char* leaf;
    bool structure_load, assembly;
    size_t solids, facets;
  };
  const Case cases[] = {{"alone.jt", false, false, 2, 2},
                        {"piece_in_structure.jt", true, false, 1, 2},
                        {"assembly_alone.jt", false, true, 1, 2},
                        {"assembly_in_structure.jt", true, true, 1, 1}};
  Kora::Facet::JT::FACET_JT_set_jt_interop(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.leaf);
    const std::string jt = WriteJt(c.leaf,
                                   "units mm\ncontents jtbrep\n"
                                   "facet_body\ntriangle 0 0 0  0.01 0 0  0 0.01 0\nend\n"
                                   "facet_body sub\ntriangle 0 0 0  0.02 0 0  0 0.02 0\nend\n"
                                   "brep qy block 0.01 0.02 0.03\n"
                                   "brep qy cylinder 0.01 0.02 sub\n");
    if (&c != cases) part_ = PART_create(c.leaf, PART_UNITS_MM);
    if (c.assembly) {
      const tag_t child = PART_create((std::string(c.leaf) + "_child").c_str(), PART_UNITS_MM);
      ASSERT_NE(ASSY_create_component(part_, child, "C", nullptr, ""), NULL_TAG);
    }
    MakeJtDerived(jt);
    std::optional<Kora::Part::ForeignJt::Structure::StructureLoadScope> structure_load;
    if (c.structure_load) structure_load.emplace();
    ASSERT_EQ(FirstRead(jt), 0);
    EXPECT_EQ(JtDerivedFacets(part_).size(), c.facets);
    ASSERT_EQ(PART_jt_force_import_all(part_, &status_, false), 0);
    EXPECT_EQ(Solids(part_), c.solids);
  }
}

// The solid a precise read makes for a facet body of the part takes the name the user gave that
// facet body, with its name location; the import leaves no name transfers behind.
TEST_F(DerivedImportTest, ASolidThatReplacesANamedFacetBodyTakesItsName) {
  const std::string jt = WriteJt("named.jt",
                                 "version 9 0\ncontents kernelbrep\nunits mm\n"
                                 "facet_body precise\ntriangle 0 0 0  0.01 0 0  0 0.01 0\nend\n"
                                 "facet_body\ntriangle 0 0 0  0.02 0 0  0 0.02 0\nend\n"
                                 "brep qy block 0.01 0.02 0.03 node\n");
  PART_set_filename_of_part(part_, (dir_ + "/named_jt.prt").c_str());
  MakeJtDerived(jt);
  ASSERT_EQ(FirstRead(jt), 0);
  tag_t named = NULL_TAG, other = NULL_TAG;
  for (tag_t facet : JtDerivedFacets(part_)) (FACET_is_jt_derived_stand_alone(facet) ? other : named) = facet;
  ASSERT_NE(named, NULL_TAG);
  OM_set_object_name(named, "HUB");
  OM_set_object_name(other, "PLATE");
  const double location[3] = {1, 2, 3};
  ASSERT_EQ(DISPLAYABLE_OBJECT_set_name_location(named, location), 0);

  ASSERT_EQ(PART_jt_force_import_all(part_, &status_, false), 0);
  std::vector<tag_t> solids;
  for (tag_t entity : PART_ask_entities_of_type(part_, ES_SOLID_ENTITY_TYPE)) {
    if (ES_solid_is_a_body(entity)) solids.push_back(entity);
  }
  ASSERT_EQ(solids.size(), 1u);
  EXPECT_STREQ(OM_ask_object_name(solids[0]), "HUB");
  double shown[3] = {0, 0, 0};
  ASSERT_TRUE(DISPLAYABLE_OBJECT_ask_name_location(solids[0], shown));
  EXPECT_EQ(std::vector<double>(shown, shown + 3), std::vector<double>(location, location + 3));
  const Kora::Part::ModuleRoot* root = Kora::Part::AskModuleRoot(part_);
  ASSERT_NE(root, nullptr);
  EXPECT_TRUE(root->AskNameTransferMap().empty());
}

// A JT-derived part opened from its part file with its reference resolution delayed is resolved by
// its next import: what another part holds of it is its own again.
TEST_F(DerivedImportTest, AnImportResolvesWhatTheDelayedOpenOfThePartLeftUnresolved) {
  const std::string jt = WriteJt("delayed.jt", kFacetsAndBrep);
  MakeJtDerived(jt);
  ASSERT_EQ(FirstRead(jt), 0);
  OCC_create_ref_set(part_, "HELD");
  const tag_t holder = PART_create("delayed_holder", PART_UNITS_MM);
  Kora::OM::Set* held = OM_create_tag_set();
  OM_set_owning_part(held, holder);
  held->Insert(OCC_find_ref_set_by_name(part_, "HELD"));
  const std::string path = dir_ + "/delayed_jt.prt";
  ASSERT_EQ(PART_save(part_, path.c_str()), 0);
  PART_close(part_);
  ASSY_set_delay_reference_resolution(true);
  ASSERT_EQ(PART_open(path.c_str(), &part_), 0);
  ASSY_set_delay_reference_resolution(false);
  ASSERT_TRUE(PART_is_reference_resolution_delayed(part_));
  ASSERT_TRUE(OM_is_stub(TAG_ask_pointer_of_tag(held->Members().at(0))));

  ASSERT_EQ(PART_jt_force_import_all(part_, &status_, false), 0);
  EXPECT_FALSE(PART_is_reference_resolution_delayed(part_));
  EXPECT_EQ(held->Members(), std::vector<tag_t>{OCC_find_ref_set_by_name(part_, "HELD")});
}

}  // namespace
}  // namespace jt_test
