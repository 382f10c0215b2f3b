// Updates of JT-derived parts from their JT files: the date test and its time-zone tolerance, the
// out-of-date check the host runs through the "JT File" type, updates in place (by type, back to
// facets, to precise data) with their roll-back, assemblies loaded again, and JT datasets that
// data management replaced or removed.
#include <es_solids.h>
#include <facet/facet_jt_partition.h>
#include <facet/facet_topols.h>
#include <jt_update.h>
#include <kora/assy.h>
#include <kora/assy_jt_load.h>
#include <kora/assy_preferences.h>
#include <kora/bref.h>
#include <kora/error.h>
#include <kora/feature_groups.h>
#include <kora/feature_sets.h>
#include <kora/features.h>
#include <kora/interop_features.h>
#include <kora/mach.h>
#include <kora/part.h>
#include <kora/part_foreign.h>
#include <kora/part_foreign_types.h>
#include <kora/part_files.h>
#include <kora/part_foreign_update.h>
#include <kora/part_state.h>
#include <kora/part_structure.h>
#include <kora/pman.h>
#include <kora/pman_visibility.h>
#include <kora/qkmgr_files.h>
#include <kora/qkmgr_foreign_links.h>
#include <kora/rm_records.h>
#include <kora/sm.h>
#include <kora/timer.h>
#include <kora/undo.h>
#include <kora/rm_object_display.h>
#include <kora/syslog.h>
#include <lcxml/lcxml.h>
#include <uico.h>
#include <sys/stat.h>
#include <utime.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "jt/update/jt_update_internal.h"
#include "jt_fixture.h"

namespace jt_test {
namespace {

namespace ForeignJt = Kora::Part::ForeignJt;

constexpr int kLightweightLoad = 0x80000;
constexpr int32_t kFileTime = 1700000000;

// Facets of one body, and two blocks of precise data.
const char* const kPlate =
    "units mm\n"
    "contents jtbrep\n"
    "facet_body\n"
    "triangle 0 0 0  0.01 0 0  0 0.01 0\n"
    "end\n"
    "brep_batch qy\n"
    "brep qy block 0.01 0.02 0.03\n"
    "brep qy block 0.02 0.02 0.02\n"
    "end\n";

// While it lives, a JT file opens again as the part file a save of its part wrote over it.
struct PartFileLoaderScope {
  ASSY_part_loader_fn_t former = ASSY_register_part_loader([](const char*, const char* file_name) {
    tag_t opened = NULL_TAG;
    return PART_open(file_name, &opened) == 0 ? opened : NULL_TAG;
  });
  ~PartFileLoaderScope() { ASSY_register_part_loader(former); }
};

class JtUpdateTest : public JtTest {
 protected:
  void SetUp() override {
    JtTest::SetUp();
    ResetHost();
    setenv("QKII_JT_DISABLE_PMI_IMPORT", "1", 1);
    PART_register_jt_file_type();
    ASSY_set_partial_load_option(0);
    ASSY_set_use_lightweight_representations(true);
  }
  void TearDown() override {
    unsetenv("QKII_JT_DISABLE_PMI_IMPORT");
    unsetenv("QKII_TIMEZONE_CORRECTION_FOR_JT_UPDATE");
    unsetenv("QKII_JT_PRETEND_PARTIAL_LOAD");
    CLOCK_use_system_clocks();
    Kora::Facet::JT::FACET_JT_set_jt_interop(false);
    RTENV_set_qkmanager_active(false);
    JtTest::TearDown();
    ResetHost();
  }
  static void ResetHost() {
    PART_reset_foreign_file_types();
    PMAN_reset_visibility_cbs();
    ASSY__reset_preferences();
    ASSY__reset_jt_load_state();
    PART__reset_foreign_statuses();
    QKMGR__reset_foreign_links();
    QKMGR_forget_database_files();
    ForeignJt::ResetUpdateOptions();
  }

  tag_t Open(const std::string& jt_file) {
    tag_t part = NULL_TAG;
    EXPECT_EQ(PART_open_foreign(jt_file.c_str(), PART_JT_FOREIGN_TYPE_NAME, kLightweightLoad, &status_, &part), 0);
    return part;
  }
  static void SetTime(const std::string& file, int32_t time) {
    const utimbuf times{time, time};
    ASSERT_EQ(utime(file.c_str(), &times), 0);
  }
  static int32_t RecordedDate(tag_t part) {
    int date = 0;
    SM_free(PART_foreign_jt_ask_jt_details(part, &date, nullptr, nullptr));
    return date;
  }
  static int32_t LocalTime(const std::string& file) {
    date_s date = null_date;
    PART_get_os_date(file.c_str(), &date);
    return CLOCK_date_to_time(date);
  }
  static PART_foreign_out_of_date_s Check(tag_t part) {
    std::vector<PART_foreign_out_of_date_s> records;
    EXPECT_EQ(PART_check_foreign_parts_out_of_date({part}, &records), 1);
    return records.empty() ? PART_foreign_out_of_date_s() : records.front();
  }
  // A JT-derived part whose details name the data-management dataset.
  static tag_t ManagedJtPart(const char* part_file, const char* dataset) {
    const tag_t part = PART_create(part_file, PART_UNITS_MM);
    PART_set_filename_of_part(part, part_file);
    PART_set_derived_from_foreign(part, true, PART_JT_FOREIGN_TYPE_NAME);
    PART_foreign_jt_set_jt_details(part, dataset, PART_JT_UPDATE_FACETS, false, false);
    return part;
  }

  // The part's objects of the class, by its registered name.
  static size_t Objects(tag_t part, const char* class_name) {
    size_t n = 0;
    for (const Kora::OM::Object* object : OM_ask_objects_of_part(part)) {
      if (std::string(OM_ask_class_name(object->askClassId())) == class_name) ++n;
    }
    return n;
  }

  QF_PART_load_status_s status_;
};

TEST_F(JtUpdateTest, FileDatesAgainstTheRecordedDate) {
  const std::string jt = WriteJt("dated.jt", kPlate);
  const std::string part_file = dir_ + "/dated_jt.prt";
  WriteJt("dated_jt.prt", "");
  SetTime(jt, kFileTime);
  const int32_t t = LocalTime(jt);
  struct Case {
    int32_t difference;
    bool version_1;
    bool zone_correction;
    bool out_of_date;
  };
  const Case cases[] = {
      {0, false, false, false},     {0, true, false, false},      {3600, true, false, false},
      {3600, false, false, true},   {-3600, true, false, false},  {7200, true, false, true},
      {7200, true, true, false},    {19800, true, true, false},   {7201, true, true, true},
      {90000, true, true, false},   {97200, true, true, true},    {7200, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.difference << (c.version_1 ? " v1" : " v2") << (c.zone_correction ? " tz" : ""));
    if (c.zone_correction) {
      setenv("QKII_TIMEZONE_CORRECTION_FOR_JT_UPDATE", "1", 1);
    } else {
      unsetenv("QKII_TIMEZONE_CORRECTION_FOR_JT_UPDATE");
    }
    ForeignJt::ResetUpdateOptions();
    EXPECT_EQ(ForeignJt::is_jt_file_out_of_date(part_file.c_str(), jt.c_str(), t - c.difference, c.version_1),
              c.out_of_date);
  }

  // Without a recorded date the part file's own date decides.
  SetTime(part_file, kFileTime - 10);
  EXPECT_TRUE(ForeignJt::is_jt_file_out_of_date(part_file.c_str(), jt.c_str(), 0, false));
  SetTime(part_file, kFileTime + 10);
  EXPECT_FALSE(ForeignJt::is_jt_file_out_of_date(part_file.c_str(), jt.c_str(), 0, false));
  // Dates that cannot be read count as up to date.
  EXPECT_FALSE(ForeignJt::is_jt_file_out_of_date(part_file.c_str(), (dir_ + "/gone.jt").c_str(), 1, false));
  EXPECT_FALSE(ForeignJt::is_jt_file_out_of_date((dir_ + "/gone.prt").c_str(), jt.c_str(), 0, false));
  // A data-management dataset outside data management.
  EXPECT_FALSE(ForeignJt::is_jt_file_out_of_date(part_file.c_str(), "@DB/100/A/JT/plate.jt", 1, false));

  // A transient part read natively as a multi-CAD part is up to date whatever the dates say.
  const tag_t native = PART_create("dated_jt", PART_UNITS_MM);
  PART_set_filename_of_part(native, part_file.c_str());
  PART_set_transient_object(native, true);
  ASSERT_TRUE(ForeignJt::is_jt_file_out_of_date(part_file.c_str(), jt.c_str(), 1, false));
  Kora::Part::SetNativePolycadEnabled(true);
  EXPECT_FALSE(ForeignJt::is_jt_file_out_of_date(part_file.c_str(), jt.c_str(), 1, false));
  Kora::Part::SetNativePolycadEnabled(false);
  // Under data management only where the integration allows native imports.
  QKMGR_set_native_mode(true);
  RTENV_set_qkmanager_active(true);
  EXPECT_TRUE(ForeignJt::is_jt_file_out_of_date(part_file.c_str(), jt.c_str(), 1, false));
  QKMGR_set_native_polycad_import_allowed(true);
  EXPECT_FALSE(ForeignJt::is_jt_file_out_of_date(part_file.c_str(), jt.c_str(), 1, false));
}

TEST_F(JtUpdateTest, ATouchedFileIsOutOfDateAndTheUpdateReadsItAgain) {
  const std::string jt = WriteJt("plate.jt", kPlate);
  SetTime(jt, kFileTime);
  const tag_t part = Open(jt);
  ASSERT_NE(part, NULL_TAG);

  PART_foreign_out_of_date_s record = Check(part);
  EXPECT_TRUE(record.done);
  EXPECT_EQ(record.out_of_date, 0u);
  EXPECT_EQ(std::string(record.file_name.utf8_str()), jt);
  EXPECT_EQ(PART_ask_foreign_status(part), PART_FOREIGN_STATUS_UP_TO_DATE);

  tag_t read_before = NULL_TAG;
  for (int32_t touched : {kFileTime + 100, kFileTime + 200}) {
    SCOPED_TRACE(touched);
    SetTime(jt, touched);
    EXPECT_EQ(Check(part).out_of_date, 1u);
    EXPECT_EQ(PART_ask_foreign_status(part), PART_FOREIGN_STATUS_OUT_OF_DATE);

    const int marks = UNDO_QK_ask_mark_count();
    EXPECT_EQ(PART_update_jt_file(part, jt.c_str(), PART_JT_UPDATE_FACETS), 0);
    EXPECT_EQ(UNDO_QK_ask_mark_count(), marks);
    EXPECT_EQ(RecordedDate(part), LocalTime(jt));
    EXPECT_EQ(PART_ask_foreign_status(part), PART_FOREIGN_STATUS_UP_TO_DATE);
    EXPECT_EQ(Check(part).out_of_date, 0u);
    EXPECT_EQ(State(part) & 7u, PART_JT_STATE_FILE_READ | PART_JT_STATE_FACETS);
    EXPECT_FALSE(PART_ask_modified(part));
    // The facets read from the changed file take the place of those read from it before.
    const std::vector<tag_t> read = JtDerivedFacets(part);
    ASSERT_EQ(read.size(), 1u);
    if (read_before != NULL_TAG) {
      EXPECT_EQ(TAG_ask_pointer_of_tag(read_before), nullptr);
    }
    read_before = read.front();
  }
}

TEST_F(JtUpdateTest, RevertToFacetsAndExtractExactDataSwapWhatThePartHolds) {
  const std::string jt = WriteJt("plate.jt", kPlate);
  const tag_t part = Open(jt);
  ASSERT_NE(part, NULL_TAG);

  EXPECT_EQ(PART_foreign_jt_extract_exact_data(part, jt.c_str()), 0);
  EXPECT_EQ(PART_foreign_jt_ask_update_type(part), PART_JT_UPDATE_PRECISE);
  EXPECT_EQ(Solids(part), 2u);
  EXPECT_NE(State(part) & PART_JT_STATE_PRECISE, 0u);

  // An update without a request reads again what the part's details say it holds.
  SetTime(jt, kFileTime + 300);
  EXPECT_EQ(PART__foreign_update_part(part, jt.c_str(), nullptr), 0);
  EXPECT_EQ(PART_foreign_jt_ask_update_type(part), PART_JT_UPDATE_PRECISE);
  EXPECT_EQ(RecordedDate(part), LocalTime(jt));
  EXPECT_EQ(Solids(part), 2u);

  // An interop feature an earlier import of the file left in the part goes with the precise data.
  OMNIDEX_init();
  const auto* factory = static_cast<const Kora::Interop::FeatureFactory*>(OMNIDEX_ask_pvtbl(INTEROP_FEATURE_FACTORY));
  const int body = MakeBlock();
  ASSERT_TRUE(factory->create_builder(part, 1, &body, 0, "plate-1", "JT_BODY", jt.c_str(), 0.0)->Create());
  ASSERT_EQ(Kora::Interop::Part(part).FindAllFeatures().size(), 1u);

  const int marks = UNDO_QK_ask_mark_count();
  EXPECT_EQ(PART_foreign_jt_revert_to_facets(part, jt.c_str()), 0);
  EXPECT_EQ(PART_foreign_jt_ask_update_type(part), PART_JT_UPDATE_FACETS);
  EXPECT_TRUE(Kora::Interop::Part(part).FindAllFeatures().empty());
  EXPECT_EQ(Objects(part, "Kora::FREC_feature"), 0u) << "the feature of the interop feature's solid stays";
  EXPECT_EQ(Solids(part), 0u);
  EXPECT_EQ(JtDerivedFacets(part).size(), 1u);
  EXPECT_EQ(State(part) & (PART_JT_STATE_PRECISE | PART_JT_STATE_FACETS), PART_JT_STATE_FACETS);
  EXPECT_EQ(UNDO_QK_ask_mark_count(), marks);
}

// Going back to facets takes the precise read's features and their body references along with
// its solids, under the update's mark, whether the read made plain solids (a feature each, and a
// feature set of the batch) or an interop feature of them; the part saves and reopens without
// them, and a later precise read makes as many as the first.
TEST_F(JtUpdateTest, RevertingToFacetsLeavesNoFeatureOrBodyReferenceOfTheSolids) {
  // The JT file opens again as the part file the revert saved.
  const PartFileLoaderScope loader;
  struct BuiltinScope {
    ~BuiltinScope() { PMAN_clear_builtin("Gateway_JT_brep_associativity"); }
  } builtin;
  for (const bool interop : {false, true}) {
    SCOPED_TRACE(interop ? "interop feature" : "plain solids");
    PMAN_set_builtin("Gateway_JT_brep_associativity", interop ? "1" : "0");
    ForeignJt::ResetOptions();
    const std::string jt = WriteJt(interop ? "interop.jt" : "plain.jt", kPlate);
    tag_t part = Open(jt);
    ASSERT_NE(part, NULL_TAG);
    ASSERT_EQ(PART_foreign_jt_extract_exact_data(part, jt.c_str()), 0);
    ASSERT_EQ(Solids(part), 2u);
    const size_t features = Objects(part, "Kora::FREC_feature");
    ASSERT_EQ(features, 3u);
    ASSERT_EQ(Objects(part, "Kora::BREF_body_ref"), 2u);
    EXPECT_EQ(Kora::Interop::Part(part).FindAllFeatures().size(), interop ? 1u : 0u);

    PART_jt_update_request_s request;
    request.update_type = PART_JT_UPDATE_FACETS;
    request.keep_undo_mark = true;
    request.force = true;
    ASSERT_TRUE(ForeignJt::jt_update_part(part, jt.c_str(), &request));
    EXPECT_EQ(request.result, 0);
    EXPECT_EQ(Solids(part), 0u);
    EXPECT_EQ(Objects(part, "Kora::FREC_feature"), 0u);
    EXPECT_EQ(Objects(part, "Kora::BREF_body_ref"), 0u);

    ASSERT_EQ(UNDO_QK_undo_to_mark(UNDO_QK_ask_last_mark()), 0);
    ASSERT_EQ(Solids(part), 2u);
    EXPECT_EQ(Objects(part, "Kora::FREC_feature"), features);
    for (tag_t solid : PART_ask_entities_of_type(part, ES_SOLID_ENTITY_TYPE)) {
      if (!ES_solid_is_a_body(solid) || FACET_is_facet_body(solid)) continue;
      const tag_t feature = BREF_ask_root_feature(BREF_ask_bref_of_eidbody(solid));
      EXPECT_TRUE(FREC_is_frec(feature)) << "solid " << solid;
      if (!interop) {
        EXPECT_NE(FREC_ask_owner(feature), NULL_TAG) << "solid " << solid;
      }
    }

    ASSERT_EQ(PART_foreign_jt_revert_to_facets(part, jt.c_str()), 0);
    ASSERT_EQ(PART_save(part, PART_ask_filename_of_part(part)), 0);
    PART_close(part);
    part = Open(jt);
    ASSERT_NE(part, NULL_TAG);
    EXPECT_EQ(Objects(part, "Kora::FREC_feature"), 0u);
    ASSERT_EQ(PART_foreign_jt_extract_exact_data(part, jt.c_str()), 0);
    EXPECT_EQ(Solids(part), 2u);
    EXPECT_EQ(Objects(part, "Kora::FREC_feature"), features);
    EXPECT_EQ(Objects(part, "Kora::BREF_body_ref"), 2u);
  }
}

// The feature set a precise read makes of several solids is filed with the part: read back, it
// still holds the feature of each solid.
TEST_F(JtUpdateTest, APreciseReadKeepsItsFeatureSetAndItsMembersAcrossASaveAndReopen) {
  const PartFileLoaderScope loader;
  const std::string jt = WriteJt("plate.jt", kPlate);
  tag_t part = Open(jt);
  ASSERT_NE(part, NULL_TAG);
  ASSERT_EQ(PART_foreign_jt_extract_exact_data(part, jt.c_str()), 0);
  ASSERT_EQ(PART_save(part, PART_ask_filename_of_part(part)), 0);
  PART_close(part);
  part = Open(jt);
  ASSERT_NE(part, NULL_TAG);
  ASSERT_EQ(Solids(part), 2u);

  std::vector<tag_t> features;
  std::vector<tag_t> bodies;
  for (const Kora::OM::Object* object : OM_ask_objects_of_part(part)) {
    const tag_t feature = object->askTag();
    if (!FREC_is_frec(feature) || FSET_is_feature_group(feature)) continue;
    features.push_back(feature);
    for (tag_t body : FREC_ask_bodies(feature)) bodies.push_back(body);
  }
  ASSERT_EQ(features.size(), 2u);
  const tag_t set = FREC_ask_owner(features[0]);
  ASSERT_TRUE(FSET_frec_is_a_group(set));
  EXPECT_TRUE(PART_is_entity_jt_derived(set));
  tag_t* members = FSET_ask_group_members(set);
  std::vector<tag_t> held;
  for (const tag_t* member = members; *member != NULL_TAG; ++member) held.push_back(*member);
  SM_free(members);
  std::sort(held.begin(), held.end());
  std::sort(features.begin(), features.end());
  EXPECT_EQ(held, features);
  std::sort(bodies.begin(), bodies.end());
  std::vector<tag_t> solids;
  for (tag_t solid : PART_ask_entities_of_type(part, ES_SOLID_ENTITY_TYPE)) {
    if (ES_solid_is_a_body(solid) && !FACET_is_facet_body(solid)) solids.push_back(solid);
  }
  std::sort(solids.begin(), solids.end());
  EXPECT_EQ(bodies, solids) << "each member holds one of the solids read back";
}

TEST_F(JtUpdateTest, AnUpdateByReferenceSetReadsAgainWhatItTookAway) {
  const std::string jt = WriteJt("plate.jt", kPlate);
  const tag_t part = Open(jt);
  ASSERT_NE(part, NULL_TAG);
  ASSERT_EQ(PART_foreign_jt_extract_exact_data(part, jt.c_str()), 0);
  ASSERT_EQ(Solids(part), 2u);

  PART_jt_update_request_s request;
  request.entire_part_kind = true;
  request.force = true;
  EXPECT_TRUE(ForeignJt::jt_update_part(part, jt.c_str(), &request));
  EXPECT_EQ(request.result, 0);
  // What the part says it holds is what it holds.
  EXPECT_EQ(Solids(part) != 0, (State(part) & PART_JT_STATE_PRECISE) != 0) << State(part);
  EXPECT_EQ(JtDerivedFacets(part).empty() && FacetModels(part) == 0, (State(part) & PART_JT_STATE_FACETS) == 0);
  EXPECT_EQ(Solids(part), 2u);
}

TEST_F(JtUpdateTest, AKeptMarkLetsTheUserUndoTheUpdate) {
  const std::string jt = WriteJt("plate.jt", kPlate);
  const tag_t part = Open(jt);
  ASSERT_NE(part, NULL_TAG);
  const int marks = UNDO_QK_ask_mark_count();

  PART_jt_update_request_s request;
  request.update_type = PART_JT_UPDATE_PRECISE;
  request.keep_undo_mark = true;
  ASSERT_TRUE(ForeignJt::jt_update_part(part, jt.c_str(), &request));
  EXPECT_EQ(request.result, 0);
  ASSERT_EQ(UNDO_QK_ask_mark_count(), marks + 1);
  const int mark = UNDO_QK_ask_last_mark();
  EXPECT_STREQ(UNDO_QK_ask_mark_name(mark), "Update from JT File");
  EXPECT_EQ(UNDO_QK_ask_mark_visibility(mark), UNDO_QK_visible);
  EXPECT_EQ(Solids(part), 2u);

  EXPECT_EQ(UNDO_QK_undo_to_mark(mark), 0);
  EXPECT_EQ(Solids(part), 0u);
  EXPECT_EQ(PART_foreign_jt_ask_update_type(part), PART_JT_UPDATE_FACETS);
  EXPECT_EQ(State(part) & 7u, PART_JT_STATE_FILE_READ | PART_JT_STATE_FACETS);
}

TEST_F(JtUpdateTest, AnUpdateThatFailsPutsThePartBack) {
  const std::string jt = WriteJt("plate.jt", kPlate);
  const tag_t part = Open(jt);
  ASSERT_NE(part, NULL_TAG);
  const int32_t date = RecordedDate(part);
  const uint32_t state = State(part);
  const int marks = UNDO_QK_ask_mark_count();

  WriteJt("plate.jt", "units mm\nbrep qy block 0.01 0.01 0.01\nfail 641999\n");
  SetTime(jt, kFileTime + 500);
  try {
    PART_update_jt_file(part, jt.c_str(), PART_JT_UPDATE_PRECISE);
    ADD_FAILURE() << "the failed read did not come through";
  } catch (const Kora::Error::Exception& e) {
    EXPECT_EQ(e.askCode(), 641999);
  }
  EXPECT_EQ(RecordedDate(part), date);
  EXPECT_EQ(State(part), state);
  EXPECT_EQ(FacetModels(part), 1u);
  EXPECT_EQ(Solids(part), 0u);
  EXPECT_EQ(UNDO_QK_ask_mark_count(), marks);
  EXPECT_FALSE(PART_ask_transient_retainable_mod_in_progress());
}

TEST_F(JtUpdateTest, AReadThatAnswersAFailureLeavesThePartAsItWas) {
  const std::string jt = WriteJt("plate.jt", kPlate);
  const tag_t part = Open(jt);
  ASSERT_NE(part, NULL_TAG);
  ASSERT_EQ(PART_foreign_jt_extract_exact_data(part, jt.c_str()), 0);
  const uint32_t state = State(part);
  const int marks = UNDO_QK_ask_mark_count();

  // The reader cannot read what the file became: nothing is read, and nothing the part held goes.
  std::ofstream(jt) << "not a JT file\n";
  const int result = PART_foreign_jt_revert_to_facets(part, jt.c_str());
  EXPECT_NE(result, 0);
  EXPECT_EQ(Solids(part), 2u);
  EXPECT_EQ(State(part), state);
  EXPECT_EQ(PART_foreign_jt_ask_update_type(part), PART_JT_UPDATE_PRECISE);
  EXPECT_EQ(UNDO_QK_ask_mark_count(), marks);
}

TEST_F(JtUpdateTest, MissingFilesAreNotUpdatedFromAndAssembliesWithoutStructureAreUpdatedInPlace) {
  // No JT file to update from.
  const tag_t plain = PART_create("plain", PART_UNITS_MM);
  EXPECT_EQ(PART_foreign_jt_revert_to_facets(plain, (dir_ + "/gone.jt").c_str()), PART_JT_ERR_NOTHING_TO_UPDATE_FROM);
  EXPECT_EQ(PART_update_jt_file(NULL_TAG, "x.jt", 0), PART_JT_ERR_NOTHING_TO_UPDATE_FROM);

  // An assembly whose structure is not read could not come again from its file: it is read again
  // in place and keeps its components.
  const std::string jt = WriteJt("plate.jt", kPlate);
  const tag_t part = Open(jt);
  ASSERT_NE(part, NULL_TAG);
  ASSY_create_component(part, plain, "plain", nullptr, nullptr);
  SetTime(jt, kFileTime + 900);
  EXPECT_EQ(PART_update_jt_file(part, jt.c_str(), PART_JT_UPDATE_PRECISE), 0);
  EXPECT_EQ(RecordedDate(part), LocalTime(jt));
  EXPECT_EQ(Solids(part), 2u);
  EXPECT_EQ(ASSY_ask_components_of_part(part).size(), 1u);

  // The top-level part whose PMI is read on updates is the opened one, not its components.
  ASSY_set_load_top_level_jt_pmi_during_update_part(true);
  EXPECT_TRUE(ForeignJt::is_top_level_pmi_part(part));
  EXPECT_FALSE(ForeignJt::is_top_level_pmi_part(plain));
}

TEST_F(JtUpdateTest, APartStillLackingJtDataPretendsToBePartlyLoadedAfterEachUpdate) {
  setenv("QKII_JT_PRETEND_PARTIAL_LOAD", "ALL", 1);
  const std::string jt = WriteJt("plate.jt", kPlate);
  const tag_t part = Open(jt);
  ASSERT_NE(part, NULL_TAG);
  ASSERT_TRUE(PART_include_jt_imported_state(part));

  // Each way of updating the part decides again; none reads the wireframe the part lacks.
  SetTime(jt, kFileTime + 100);
  EXPECT_EQ(PART_update_jt_file(part, jt.c_str(), PART_JT_UPDATE_FACETS), 0);
  EXPECT_TRUE(PART_include_jt_imported_state(part));
  EXPECT_EQ(PART_foreign_jt_extract_exact_data(part, jt.c_str()), 0);
  EXPECT_TRUE(PART_include_jt_imported_state(part));
  EXPECT_EQ(PART_foreign_jt_revert_to_facets(part, jt.c_str()), 0);
  EXPECT_TRUE(PART_include_jt_imported_state(part));

  // An update that fails decides too: the part it puts back still lacks the same data.
  WriteJt("plate.jt", "units mm\nbrep qy block 0.01 0.01 0.01\nfail 641999\n");
  SetTime(jt, kFileTime + 200);
  EXPECT_THROW(PART_update_jt_file(part, jt.c_str(), PART_JT_UPDATE_PRECISE), Kora::Error::Exception);
  EXPECT_TRUE(PART_include_jt_imported_state(part));
}

TEST_F(JtUpdateTest, AManagedJtDatasetCheckedInAgainIsOutOfDate) {
  RTENV_set_qkmanager_active(true);
  const char* const dataset = "@DB/100/A/JT/plate.jt";
  const std::string jt = WriteJt("plate.jt", kPlate);
  CLOCK_set_fake(0, 0, kFileTime);
  ASSERT_EQ(QKMGR_check_in_database_file(dataset, jt.c_str()), 0);
  tag_t part = NULL_TAG;
  {
    Kora::PDM::LoadOperation load;
    part = ManagedJtPart("@DB/100/A/model/plate", dataset);
  }
  ASSERT_NE(RecordedDate(part), 0);
  EXPECT_EQ(Check(part).out_of_date, 0u);

  // The dataset's date is the check-in's, whatever the local copy's.
  SetTime(jt, kFileTime + 5000);
  EXPECT_EQ(Check(part).out_of_date, 0u);
  CLOCK_set_fake(0, 0, kFileTime + 600);
  ASSERT_EQ(QKMGR_check_in_database_file(dataset, jt.c_str()), 0);
  EXPECT_EQ(Check(part).out_of_date, 1u);
  EXPECT_EQ(PART_ask_foreign_status(part), PART_FOREIGN_STATUS_OUT_OF_DATE);
}

TEST_F(JtUpdateTest, ARequestsViewGivesTheDefaultMaterialAndItsMessageListTheReports) {
  QKLCXML_init();
  const std::string view_file =
      WriteJt("view.jt", "lcxml <PLMXML><Material id=\"m\" diffuse=\"0 0 1\"/>\n"
                         "lcxml <ProductRevisionView id=\"s\" type=\"solid\" materialRef=\"#m\"/></PLMXML>\n");
  const std::unique_ptr<Kora::Lcxml::Document, void (*)(Kora::Lcxml::Document*)> document(
      LCXML_document_load(view_file.c_str(), Kora::Lcxml::LoadOptions(Kora::UString("JT"))), LCXML_document_free);
  ASSERT_TRUE(document);
  // Facets of no material, in a file that names no units.
  const std::string jt = WriteJt("plain.jt", "facet_body\ntriangle 0 0 0  0.01 0 0  0 0.01 0\nend\n");
  const tag_t part = Open(jt);
  ASSERT_NE(part, NULL_TAG);

  QF_PART_load_status_s messages;
  PART_jt_update_request_s request;
  request.update_type = PART_JT_UPDATE_FACETS;
  request.force = true;
  request.messages = &messages;
  request.lcxml_representation = document->FindById("s").at(0);
  ASSERT_TRUE(ForeignJt::jt_update_part(part, jt.c_str(), &request));
  EXPECT_EQ(request.result, 0);
  const std::vector<tag_t> facets = JtDerivedFacets(part);
  ASSERT_EQ(facets.size(), 1u);
  const double blue[3] = {0, 0, 1};
  EXPECT_EQ(ES_ask_color_with_inheritance(facets.front()), UICO_ask_closest_color(0, blue, 1));

  // The facet library's reader tells of the missing units: to the list, not the listing window.
  Kora::Facet::JT::FACET_JT_set_jt_interop(true);
  const std::string listing = LISTING_WINDOW_ask_contents();
  ASSERT_TRUE(ForeignJt::jt_update_part(part, jt.c_str(), &request));
  ASSERT_EQ(messages.messages.size(), 1u);
  EXPECT_EQ(messages.messages.front().severity, 2);
  EXPECT_NE(messages.messages.front().text.find("does not specify any measurement units"), std::string::npos);
  EXPECT_EQ(LISTING_WINDOW_ask_contents(), listing);
}

TEST_F(JtUpdateTest, DatasetsDataManagementReplacedOrRemoved) {
  RTENV_set_qkmanager_active(true);
  QKMGR_set_foreign_autorelink(true);

  // Still held: the part is up to date with it.
  QKMGR_add_database_file("@DB/100/A/JT/plate.jt");
  const tag_t held = ManagedJtPart("@DB/100/A/model/plate", "@DB/100/A/JT/plate.jt");
  EXPECT_EQ(Check(held).out_of_date, 0u);

  // Replaced: the part follows the new dataset and is out of date until it is read from it.
  QKMGR_record_dataset_replacement("@DB/100/A/JT/plate.jt", "@DB/100/B/JT/plate.jt");
  const PART_foreign_out_of_date_s record = Check(held);
  EXPECT_EQ(record.out_of_date, 1u);
  EXPECT_EQ(std::string(record.file_name.utf8_str()), "@DB/100/B/JT/plate.jt");
  char* name = PART_foreign_jt_ask_jt_details(held, nullptr, nullptr, nullptr);
  EXPECT_STREQ(name, "@DB/100/B/JT/plate.jt");
  SM_free(name);
  EXPECT_STREQ(QKMGR_ask_foreign_table_part_file("@DB/100/B/JT/plate.jt"), "@DB/100/A/model/plate");
  PART__set_foreign_status_up_to_date(held);
  EXPECT_FALSE(QKMGR_ask_foreign_relinked("@DB/100/A/model/plate"));

  // Removed: the part loses its JT association and is not out of date.
  const tag_t removed = ManagedJtPart("@DB/200/A/model/gone", "@DB/200/A/JT/gone.jt");
  EXPECT_EQ(Check(removed).out_of_date, 0u);
  EXPECT_FALSE(PART_is_jt_derived(removed));

  // Without the automatic relink, another JT dataset of the item revision is taken.
  QKMGR_set_foreign_autorelink(false);
  QKMGR_add_database_file("@DB/300/A/JT/renamed.jt");
  const tag_t renamed = ManagedJtPart("@DB/300/A/model/old", "@DB/300/A/JT/old.jt");
  const PART_foreign_out_of_date_s other = Check(renamed);
  EXPECT_EQ(std::string(other.file_name.utf8_str()), "@DB/300/A/JT/renamed.jt");
  EXPECT_EQ(other.out_of_date, 1u);
}

}  // namespace
}  // namespace jt_test

