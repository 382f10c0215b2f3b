// JT files opened as parts through the "JT File" type: the facet part a first open makes, the
// precise import that completes it and the roll-back of one that fails, the load routes (a part
// already loaded, a part file on disk, a missing file, anonymous and reference-set loads), the
// units and templates of new parts, and what the type registers.
#include "jt/derived/jt_file_type.h"

#include <es_density.h>
#include <es_solid_colors.h>
#include <es_solids.h>
#include <facet/facet_topols.h>
#include <kora/assy.h>
#include <kora/assy_jt_load.h>
#include <kora/assy_preferences.h>
#include <kora/bref.h>
#include <kora/callback.h>
#include <kora/context.h>
#include <kora/feature_sets.h>
#include <kora/foreign_file_types.h>
#include <jt_standard_part.h>
#include <jt_update.h>
#include <kora/error.h>
#include <kora/mach.h>
#include <kora/occ.h>
#include <kora/part.h>
#include <kora/part_files.h>
#include <kora/part_state.h>
#include <kora/part_structure.h>
#include <kora/tag_handles.h>
#include <kora/part_foreign.h>
#include <kora/part_foreign_types.h>
#include <kora/pman.h>
#include <kora/pman_visibility.h>
#include <kora/rdebug.h>
#include <kora/sm.h>
#include <kora/undo.h>
#include <sys/stat.h>
#include <uico.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "jt/derived/jt_part_attributes.h"
#include "jt/standard/jt_standard_part_internal.h"
#include "jt_fixture.h"

namespace jt_test {
namespace {

namespace ForeignJt = Kora::Part::ForeignJt;
namespace Internal = Kora::Jt2qv::Internal;

constexpr int kLightweightLoad = 0x80000;

// Red facets of one body, and two red blocks (the file's default material red too) of 7850 kg/m3 handed over together.
const char* const kBracket =
    "units mm\n"
    "default_material 1 0 0 1\n"
    "attribute number cad_density 7.85e-6\n"
    "attribute string CAD_MASS_UNITS kilograms\n"
    "contents jtbrep\n"
    "facet_body\n"
    "material 1 0 0 1\n"
    "triangle 0 0 0  0.01 0 0  0 0.01 0\n"
    "end\n"
    "brep_batch qy\n"
    "brep qy block 0.01 0.02 0.03 colour=1,0,0\n"
    "brep qy block 0.02 0.02 0.02 colour=1,0,0\n"
    "end\n";

tag_t OpenPart(const char*, const char* file_name) {
  tag_t part = NULL_TAG;
  return PART_open(file_name, &part) == 0 ? part : NULL_TAG;
}

class JtFileTypeTest : public JtTest {
 protected:
  void SetUp() override {
    JtTest::SetUp();
    ResetHost();
    setenv("QKII_JT_DISABLE_PMI_IMPORT", "1", 1);
    PART_register_jt_file_type();
    former_loader_ = ASSY_register_part_loader(OpenPart);
  }
  void TearDown() override {
    ASSY_register_part_loader(former_loader_);
    unsetenv("QKII_JT_DISABLE_PMI_IMPORT");
    unsetenv("QKII_CREATE_JT_BASE_PARTS");
    unsetenv("QKII_JT_PRETEND_PARTIAL_LOAD");
    unsetenv("QKII_JT_READ_STANDARD_PART_ATTRIBUTES");
    Kora::Part::ForeignJt::ResetStandardPartData();
    ASSY__reset_jt_load_state();
    PMAN_clear_builtin("QK_initialUnits");
    PMAN_clear_builtin("Gateway_JT_ForeignAutoUpdate");
    RTENV_set_qkmanager_active(false);
    if (PART_foreign_jt_is_overridden_mapped_names_active()) PART_foreign_jt_free_overridden_mapped_names();
    JtTest::TearDown();
    ResetHost();
  }
  static void ResetHost() {
    PART_reset_foreign_file_types();
    PMAN_reset_visibility_cbs();
    ASSY__reset_preferences();
  }
  // Component loads of lightweight parts: facets first.
  static void LoadFacetsFirst() {
    ASSY_set_partial_load_option(0);
    ASSY_set_use_lightweight_representations(true);
  }

  tag_t Open(const std::string& jt_file, int options) {
    tag_t part = NULL_TAG;
    EXPECT_EQ(PART_open_foreign(jt_file.c_str(), PART_JT_FOREIGN_TYPE_NAME, options, &status_, &part), 0);
    return part;
  }
  static uint32_t State(tag_t part) {
    uint32_t state = 0;
    PART_foreign_jt_ask_imported_state(part, &state);
    return state;
  }
  static std::string Details(tag_t part) {
    return Internal::AskString(part, "QKII_JT_DETAILS").value_or("<none>");
  }
  static std::string ModificationTime(const std::string& file) {
    struct stat st{};
    return stat(file.c_str(), &st) == 0 ? std::to_string(static_cast<long long>(st.st_mtime)) : "?";
  }
  static std::vector<tag_t> Solids(tag_t part) {
    std::vector<tag_t> solids;
    for (tag_t entity : PART_ask_entities_of_type(part, ES_SOLID_ENTITY_TYPE)) {
      if (ES_solid_is_a_body(entity) && !FACET_is_facet_body(entity)) solids.push_back(entity);
    }
    return solids;
  }
  static size_t FacetModels(tag_t part) {
    size_t n = 0;
    for (Kora::OM::Object* model : OM_ask_objects_of_class(Kora::FACET::bodyClassId, true)) {
      if (OM_ask_owning_part(model) == part) ++n;
    }
    return n;
  }
  const PART_foreign_file_type_fns_s& Fns() const { return *PART_ask_foreign_file_type_fns(PART_JT_FOREIGN_TYPE_NAME); }

  QF_PART_load_status_s status_;
  ASSY_part_loader_fn_t former_loader_ = nullptr;
};

TEST_F(JtFileTypeTest, OpeningGivesAFacetPartThatAForcedImportMakesPrecise) {
  LoadFacetsFirst();
  const std::string jt = WriteJt("bracket.jt", kBracket);
  const tag_t part = Open(jt, kLightweightLoad);
  ASSERT_NE(part, NULL_TAG);
  EXPECT_NE(part, part_);
  EXPECT_TRUE(status_.entries.empty());
  EXPECT_STREQ(PART_ask_filename_of_part(part), (dir_ + "/bracket_jt.prt").c_str());
  EXPECT_TRUE(PART_is_derived_from_foreign_by_type_name(part, PART_JT_FOREIGN_TYPE_NAME));
  EXPECT_EQ(Details(part), "2|" + ModificationTime(jt) + "|0|1|1|" + jt);
  EXPECT_EQ(State(part), PART_JT_STATE_FILE_READ | PART_JT_STATE_FACETS);
  EXPECT_EQ(FacetModels(part), 1u);
  EXPECT_TRUE(Solids(part).empty());

  const int marks = UNDO_QK_ask_mark_count();
  EXPECT_EQ(PART_jt_force_import_all(part, &status_, false), 0);
  EXPECT_EQ(State(part) & 7u, 7u);
  EXPECT_EQ(PART_foreign_jt_ask_update_type(part), PART_JT_UPDATE_PRECISE);
  EXPECT_EQ(UNDO_QK_ask_mark_count(), marks);
  const std::vector<tag_t> solids = Solids(part);
  ASSERT_EQ(solids.size(), 2u);
  const double red[3] = {1, 0, 0};
  tag_t set = NULL_TAG;
  for (tag_t solid : solids) {
    double density = 0.0;
    ES_ask_gemkor_body_density(ES_solid_ask_gemkor_tag(solid), &density);
    EXPECT_NEAR(density, 7850.0, 1e-6);
    int colour = 0;
    ES_read_solid_color(solid, &colour);
    EXPECT_EQ(colour, UICO_ask_closest_color(0, red, 1));
    int n = 0;
    unsigned int* faces = nullptr;
    ES_solid_ask_faces(solid, false, &n, &faces);
    EXPECT_EQ(n, 6);
    for (int i = 0; i < n; ++i) {
      ES_read_face_color(faces[i], &colour);
      EXPECT_EQ(colour, UICO_ask_closest_color(0, red, 1));
    }
    SM_free(faces);
    const tag_t feature_set = FSET_frec_ask_group_of_member(BREF_ask_root_feature(BREF_ask_bref_of_eidbody(solid)));
    EXPECT_NE(feature_set, NULL_TAG);
    if (set == NULL_TAG) set = feature_set;
    EXPECT_EQ(feature_set, set);  // the two bodies came as one group
  }
}

// Whatever reads the file, the part holds each facet body of it once: the partition import of a
// part that holds them already, or of a read that reads them itself, gives none, and the facets it
// gives go when an update or a revert reads them again.
TEST_F(JtFileTypeTest, EveryReadLeavesThePartEachFacetBodyOfItsFileOnce) {
  // No "contents" line: nothing tells a later import that the partition was read.
  const char* const kFacetAndBlock =
      "units mm\n"
      "facet_body name=A\n"
      "triangle 0 0 0  0.01 0 0  0 0.01 0\n"
      "end\n"
      "brep qy block 0.01 0.01 0.01\n";
  LoadFacetsFirst();
  const std::string jt = WriteJt("once.jt", kFacetAndBlock);
  const tag_t part = Open(jt, kLightweightLoad);
  ASSERT_NE(part, NULL_TAG);
  EXPECT_EQ(FacetModels(part), 1u);
  ASSERT_EQ(PART_save(part, PART_ask_filename_of_part(part)), 0);
  PART_close(part);

  // Reopened, the part keeps the facets it was saved with.
  const tag_t reopened = Open(jt, kLightweightLoad);
  ASSERT_NE(reopened, NULL_TAG);
  ASSERT_EQ(PART_jt_force_import_all(reopened, &status_, false), 0);
  EXPECT_EQ(Solids(reopened).size(), 1u);
  EXPECT_EQ(FacetModels(reopened), 1u) << "the facet body stands on its own beside the block";
  ASSERT_EQ(PART_foreign_jt_revert_to_facets(reopened, jt.c_str()), 0);
  EXPECT_EQ(FacetModels(reopened), 1u);

  const tag_t anonymous = Open(WriteJt("anonymous.jt", kFacetAndBlock), PART_LOAD_ANONYMOUS);
  ASSERT_NE(anonymous, NULL_TAG);
  EXPECT_EQ(FacetModels(anonymous), 1u);
}

// Reverting to facets deletes the solids with their faces and edges: none is left naming a
// kernel body that is gone, and the part saves.
TEST_F(JtFileTypeTest, APartRevertedToFacetsKeepsNothingOfItsSolidsAndSaves) {
  LoadFacetsFirst();
  const std::string jt = WriteJt("revert.jt", kBracket);
  const tag_t part = Open(jt, kLightweightLoad);
  ASSERT_NE(part, NULL_TAG);
  ASSERT_EQ(PART_jt_force_import_all(part, &status_, false), 0);
  ASSERT_EQ(Solids(part).size(), 2u);
  ASSERT_EQ(PART_foreign_jt_revert_to_facets(part, jt.c_str()), 0);
  EXPECT_TRUE(Solids(part).empty());
  EXPECT_TRUE(PART_ask_entities_of_type(part, ES_SOLID_ENTITY_TYPE).empty());
  EXPECT_EQ(PART_save(part, PART_ask_filename_of_part(part)), 0) << PART_FILES_ask_last_failure().message;
}

TEST_F(JtFileTypeTest, AThrowInTheReadRollsTheOpenedPartBack) {
  LoadFacetsFirst();
  const std::string jt = WriteJt("bracket.jt", kBracket);
  const tag_t part = Open(jt, kLightweightLoad);
  ASSERT_NE(part, NULL_TAG);
  const std::string details = Details(part);
  const int marks = UNDO_QK_ask_mark_count();

  WriteJt("bracket.jt",
          "units mm\n"
          "attribute string HALF_READ yes\n"
          "brep qy block 0.01 0.01 0.01\n"
          "fail 641999\n");
  EXPECT_EQ(PART_jt_force_import_all(part, &status_, false), 641999);
  EXPECT_EQ(State(part), PART_JT_STATE_FILE_READ | PART_JT_STATE_FACETS);
  EXPECT_EQ(Details(part), details);
  EXPECT_TRUE(Solids(part).empty());
  EXPECT_EQ(FacetModels(part), 1u);
  EXPECT_FALSE(Internal::HasAttribute(part, "HALF_READ", Kora::Attr::String));
  EXPECT_EQ(UNDO_QK_ask_mark_count(), marks);
}

TEST_F(JtFileTypeTest, AnOpenThatReadsEverythingFailsTheLoadButKeepsTheFacetPart) {
  const std::string jt = WriteJt("failing.jt",
                                 "units mm\n"
                                 "facet_body\n"
                                 "triangle 0 0 0  0.01 0 0  0 0.01 0\n"
                                 "end\n"
                                 "brep qy block 0.01 0.01 0.01\n"
                                 "fail 641998\n");
  const tag_t part = Open(jt, 0);
  ASSERT_NE(part, NULL_TAG);
  EXPECT_EQ(State(part), PART_JT_STATE_FILE_READ | PART_JT_STATE_FACETS);
  EXPECT_TRUE(Solids(part).empty());
  EXPECT_EQ(PART_count_load_status_errors(&status_, 641998), 1);
  EXPECT_EQ(PART_count_load_status_warnings(&status_, 641998), 0);
  // The entry names the part's file, not the JT file.
  ASSERT_EQ(status_.entries.size(), 1u);
  EXPECT_EQ(status_.entries[0].file_name, dir_ + "/failing_jt.prt");
}

TEST_F(JtFileTypeTest, ALoadedPartOrAPartFileOnDiskIsUsedWithoutReadingTheJtFile) {
  LoadFacetsFirst();
  const std::string jt = WriteJt("bracket.jt", kBracket);
  const tag_t part = Open(jt, kLightweightLoad);
  ASSERT_NE(part, NULL_TAG);
  EXPECT_EQ(Open(jt, kLightweightLoad), part);
  EXPECT_EQ(FacetModels(part), 1u);

  // A save drops the legacy state and the file information, but keeps what the part holds.
  Internal::SetString(part, "QKII_JT_IMPORTED_STATE", "3");
  ASSERT_TRUE(Internal::HasAttribute(part, "QKII_JT_FILE_VERSION", Kora::Attr::AnyType) ||
              PART_jt_has_file_contents(part));
  const std::string details = Details(part);
  ASSERT_EQ(PART_save(part, PART_ask_filename_of_part(part)), 0);
  EXPECT_FALSE(Internal::HasAttribute(part, "QKII_JT_IMPORTED_STATE", Kora::Attr::AnyType));
  EXPECT_FALSE(PART_jt_has_file_contents(part));
  PART_close(part);

  WriteJt("bracket.jt", "units mm\nfail 641997\n");
  const tag_t reopened = Open(jt, kLightweightLoad);
  ASSERT_NE(reopened, NULL_TAG);
  EXPECT_TRUE(status_.entries.empty());
  EXPECT_EQ(State(reopened), PART_JT_STATE_FILE_READ | PART_JT_STATE_FACETS);
  EXPECT_EQ(Details(reopened), details);
  EXPECT_EQ(FacetModels(reopened), 1u);
}

// Under a minimal load a JT file its assembly's structure names is made a facet part with the box
// the structure gives, and becomes the part of that description; a file it does not name is
// monolithic and loads as usual, with its geometry not shown.
TEST_F(JtFileTypeTest, MinimalLoadsMakeFacetPartsOfTheFilesTheStructureNames) {
  namespace Description = Kora::Assy::StructureDescription;
  ASSY_set_load_jt_minimally(true);
  const std::string jt = WriteJt("bracket.jt", kBracket);
  const double box[6] = {0, 0, 0, 10, 20, 30};
  Description::DescribePart((dir_ + "/bracket_jt.prt").c_str())->SetBoundingBox(box);
  ASSERT_TRUE(Kora::Part::GetLoadJtOperations().IsPartFileLoadedMinimally((dir_ + "/bracket_jt.prt").c_str()));

  const tag_t part = Open(jt, 0);
  ASSERT_NE(part, NULL_TAG);
  EXPECT_EQ(State(part), PART_JT_STATE_FILE_READ | PART_JT_STATE_FACETS);
  EXPECT_TRUE(Solids(part).empty());
  EXPECT_EQ(Description::FindPart((dir_ + "/bracket_jt.prt").c_str())->GetPartPart(), part);
  const Kora::Part::ForeignData* data = Kora::Part::AskForeignData(part);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->AskBoundingBoxState(), 1);
  double stored[6];
  data->GetBoundingBox(stored);
  EXPECT_EQ(std::vector<double>(stored, stored + 6), std::vector<double>(box, box + 6));
  EXPECT_TRUE(Description::Utils::IsLoadJTMinimallyPartContextEventListenerRegistered());
  // Working in the part raises its load above minimal.
  CONTEXT_set_work_part(part_);
  CONTEXT_set_work_part(part);
  EXPECT_FALSE(Kora::Part::GetLoadJtOperations().IsPartFileLoadedMinimally((dir_ + "/bracket_jt.prt").c_str()));

  // A minimal load that reads the top-level geometry at once.
  ASSY_set_load_top_level_jt_geometry_during_minimal_load(true);
  Description::DescribePart((dir_ + "/top_jt.prt").c_str());
  const tag_t top = Open(WriteJt("top.jt", kBracket), 0);
  ASSERT_NE(top, NULL_TAG);
  EXPECT_EQ(Solids(top).size(), 2u);
  ASSY_set_load_top_level_jt_geometry_during_minimal_load(false);

  // A file no structure names.
  const bool was_enabled = RDEBUG__enabled;
  RDEBUG__enabled = true;
  RDEBUG_set_flag("Facet_JT_MonolithicDetection", 1);
  const std::string whole = WriteJt("whole.jt", kBracket);
  // The new part becomes the work part while the load runs: what it sees of the option then.
  static bool shown_in_load;
  shown_in_load = true;
  const CALLBACK_registered_fn_s seen = CALLBACK_add_function(
      CALLBACK_add_reason(CONTEXT_WORK_PART_CHANGED_REASON),
      [](int, const void*, void*) { shown_in_load = ASSY_ask_visualize_geometry_option(); }, nullptr);
  CONTEXT_set_work_part(part_);
  const tag_t monolithic = Open(whole, 0);
  CALLBACK_remove_function(seen);
  ASSERT_NE(monolithic, NULL_TAG);
  EXPECT_FALSE(shown_in_load);
  EXPECT_EQ(State(monolithic), PART_JT_STATE_FILE_READ | PART_JT_STATE_FACETS);
  EXPECT_EQ(Kora::Part::AskForeignData(monolithic)->AskBoundingBoxState(), 0);
  const std::string log = SYSLOG_ask_contents();
  EXPECT_NE(log.find("Facet_JT_MonolithicDetection: '" + whole + "' is detected as monolithic JT file.\n"),
            std::string::npos);
  EXPECT_NE(log.find("Switching to traditional load for this JT\n"), std::string::npos);
  EXPECT_TRUE(ASSY_ask_visualize_geometry_option());
  RDEBUG_clear_all();
  RDEBUG__enabled = was_enabled;
}

// A load decides whether the part pretends to hold part of its JT data; an import into it, or a
// load that finds it loaded, takes the pretence away until it is decided again.
TEST_F(JtFileTypeTest, APartPretendsToHoldPartOfItsJtDataWhereThePolicySaysSo) {
  LoadFacetsFirst();
  const std::string jt = WriteJt("bracket.jt", kBracket);
  const tag_t part = Open(jt, kLightweightLoad);
  ASSERT_NE(part, NULL_TAG);
  EXPECT_FALSE(PART_include_jt_imported_state(part));

  struct Case {
    const char* policy;  // null: unset
    bool managed, elevated, expected;
  };
  const Case cases[] = {
      {nullptr, false, false, false}, {"all", false, false, true},  {"some", false, false, false},
      {nullptr, true, false, true},   {"Off", true, false, false},  {"NO", true, false, false},
      {"ALL", false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.policy != nullptr ? c.policy : "<unset>") + (c.managed ? " managed" : "") +
                 (c.elevated ? " elevated" : ""));
    if (c.policy != nullptr) {
      setenv("QKII_JT_PRETEND_PARTIAL_LOAD", c.policy, 1);
    } else {
      unsetenv("QKII_JT_PRETEND_PARTIAL_LOAD");
    }
    RTENV_set_qkmanager_active(c.managed);
    PART_set_foreign_elevated_state(part, c.elevated);
    EXPECT_EQ(ForeignJt::ShouldIncludeJtImportedState(part), c.expected);
  }
  RTENV_set_qkmanager_active(false);
  PART_set_foreign_elevated_state(part, false);

  // The load that makes the part applies the decision; one that finds the part loaded clears it.
  setenv("QKII_JT_PRETEND_PARTIAL_LOAD", "ALL", 1);
  const tag_t other = Open(WriteJt("other.jt", kBracket), kLightweightLoad);
  ASSERT_NE(other, NULL_TAG);
  EXPECT_TRUE(PART_include_jt_imported_state(other));
  EXPECT_EQ(Open(dir_ + "/other.jt", kLightweightLoad), other);
  EXPECT_FALSE(PART_include_jt_imported_state(other));

  // An import clears it for its length and decides it again after; a part holding everything
  // pretends nothing.
  PART_set_include_jt_imported_state(other);
  EXPECT_EQ(PART_jt_force_import_all(other, &status_, false), 0);
  EXPECT_EQ(SYSLOG_ask_contents().find("pretend partially loaded"), std::string::npos);
  EXPECT_EQ(Solids(other).size(), 2u);
  EXPECT_FALSE(PART_jt_is_fully_loaded(other));  // no wireframe was read
  EXPECT_TRUE(PART_include_jt_imported_state(other));
  PART_foreign_jt_add_imported_state(other, PART_JT_STATE_ALL);
  EXPECT_FALSE(ForeignJt::ShouldIncludeJtImportedState(other));

  // A part with a part file of its own stands on that file, not on its JT file; nor does a part
  // made without its JT file.
  ASSERT_EQ(PART_save(part, PART_ask_filename_of_part(part)), 0);
  EXPECT_FALSE(ForeignJt::ShouldIncludeJtImportedState(part));
  // Under data management a part stands on its JT file unless it was loaded from a file of its
  // own or data management has it use one.
  RTENV_set_qkmanager_active(true);
  EXPECT_TRUE(ForeignJt::ShouldIncludeJtImportedState(part));
  PART_set_os_file_to_use(part, (dir_ + "/native.prt").c_str());
  EXPECT_FALSE(ForeignJt::ShouldIncludeJtImportedState(part));
  PART_set_os_file_to_use(part, nullptr);
  RTENV_set_qkmanager_active(false);
  PART_set_include_jt_imported_state(part);
  EXPECT_EQ(PART_jt_import_pmi(part, &status_), 0);
  EXPECT_FALSE(PART_include_jt_imported_state(part));
  const tag_t empty = Open(dir_ + "/gone.jt", kLightweightLoad);
  ASSERT_NE(empty, NULL_TAG);
  EXPECT_FALSE(PART_include_jt_imported_state(empty));
  const tag_t anonymous = Open(dir_ + "/other.jt", PART_LOAD_ANONYMOUS);
  ASSERT_NE(anonymous, NULL_TAG);
  PART_foreign_jt_remove_imported_state(anonymous);  // it lacks JT data: only its name says no
  EXPECT_FALSE(ForeignJt::ShouldIncludeJtImportedState(anonymous));
  unsetenv("QKII_JT_PRETEND_PARTIAL_LOAD");
}

TEST_F(JtFileTypeTest, AMissingJtFileGivesAnEmptyPartWithoutSource) {
  const std::string jt = dir_ + "/gone.jt";
  const tag_t part = Open(jt, 0);
  ASSERT_NE(part, NULL_TAG);
  EXPECT_FALSE(PART_does_foreign_source_exist(part));
  EXPECT_NE(SYSLOG_ask_contents().find("Source JT file " + jt + " does not exist - creating empty part"),
            std::string::npos);
  EXPECT_EQ(Details(part), "<none>");
  EXPECT_EQ(FacetModels(part), 0u);
  // The open says why the part is empty, for the part's file, and a later import says it no more.
  ASSERT_EQ(status_.entries.size(), 1u);
  EXPECT_EQ(status_.entries[0].code, PART_JT_WARN_FILE_NOT_FOUND);
  EXPECT_EQ(status_.entries[0].file_name, dir_ + "/gone_jt.prt");
  EXPECT_FALSE(status_.entries[0].is_error);
  EXPECT_EQ(ForeignJt::jt_ask_part_jt_file(part), nullptr);
  QF_PART_load_status_s later;
  EXPECT_EQ(PART_jt_import_all(part, &later), 0);
  EXPECT_TRUE(later.entries.empty());
}

TEST_F(JtFileTypeTest, AnonymousLoadsMakeAPartOfNoFileAndWriteNoDetails) {
  const std::string jt = WriteJt("bracket.jt", kBracket);
  const tag_t part = Open(jt, PART_LOAD_ANONYMOUS);
  ASSERT_NE(part, NULL_TAG);
  EXPECT_TRUE(PART_is_anonymous_name(PART_ask_name(part)));
  EXPECT_EQ(std::string(PART_ask_name(part)).rfind("bracket_jt.prt", 0), 0u);
  EXPECT_STREQ(PART_ask_filename_of_part(part), "");
  EXPECT_EQ(Details(part), "<none>");
  EXPECT_GT(FacetModels(part), 0u);
  // A second anonymous load is a part of its own.
  EXPECT_NE(Open(jt, PART_LOAD_ANONYMOUS), part);
}

TEST_F(JtFileTypeTest, ReferenceSetLoadsImportTheJtPartButLeaveANativePartAlone) {
  const std::string jt = WriteJt("bracket.jt", kBracket);
  const tag_t part = Fns().load_for_reference_set(jt.c_str(), 0, "Entire Part", nullptr, PART_units_metric, &status_);
  ASSERT_NE(part, NULL_TAG);
  EXPECT_EQ(State(part) & 7u, 7u);
  EXPECT_EQ(Solids(part).size(), 2u);

  const std::string other = WriteJt("native.jt", kBracket);
  const tag_t native = PART_create("native_jt", PART_UNITS_MM);
  PART_set_filename_of_part(native, (dir_ + "/native_jt.prt").c_str());
  EXPECT_EQ(Fns().load_for_reference_set(other.c_str(), 0, "Entire Part", nullptr, PART_units_metric, &status_),
            native);
  EXPECT_FALSE(PART_is_jt_derived(native));
  EXPECT_EQ(FacetModels(native), 0u);
}

TEST_F(JtFileTypeTest, ANameChosenForTheJtFileNamesItsPart) {
  const std::string jt = WriteJt("bracket.jt", kBracket);
  const std::string chosen = dir_ + "/chosen.prt";
  EXPECT_FALSE(PART_foreign_jt_add_overridden_mapped_name(jt.c_str(), chosen.c_str()));  // no table yet
  PART_foreign_jt_init_overridden_mapped_names();
  ASSERT_TRUE(PART_foreign_jt_add_overridden_mapped_name(jt.c_str(), chosen.c_str()));
  EXPECT_FALSE(PART_foreign_jt_add_overridden_mapped_name(jt.c_str(), "other.prt"));
  EXPECT_EQ(PART_foreign_jt_lookup_overridden_mapped_name((dir_ + "/BRACKET.jt").c_str()), nullptr);

  LoadFacetsFirst();
  const tag_t part = Open(jt, kLightweightLoad);
  ASSERT_NE(part, NULL_TAG);
  EXPECT_STREQ(PART_ask_filename_of_part(part), chosen.c_str());
  EXPECT_EQ(State(part), PART_JT_STATE_FILE_READ | PART_JT_STATE_FACETS);

  PART_foreign_jt_free_overridden_mapped_names();
  EXPECT_FALSE(PART_foreign_jt_is_overridden_mapped_names_active());
  EXPECT_EQ(PART_foreign_jt_lookup_overridden_mapped_name(jt.c_str()), nullptr);
  // The usual name now: the part of the chosen name is not the JT file's.
  const tag_t usual = Open(jt, kLightweightLoad);
  EXPECT_NE(usual, part);
  EXPECT_STREQ(PART_ask_filename_of_part(usual), (dir_ + "/bracket_jt.prt").c_str());
}

// A derived part name leads back to its JT file beside the part file; other names, and every
// name under data management, come back unchanged.
TEST_F(JtFileTypeTest, ADerivedPartNameGivesItsJtFileBesideThePartFile) {
  const struct {
    bool managed;
    const char* part_file;
    const char* derived;
    const char* jt_file;
  } cases[] = {{false, "/p/x.prt", "sub/a_jt.prt", "/p/a.jt"},
               {false, "/p/x.prt", "sub\\a_jt.prt", "/p/a.jt"},
               {false, "/p/x.prt", "a.b_jt.prt", "/p/a.b.jt"},
               {false, "x.prt", "a_jt.prt", "a.jt"},
               {false, "/p/x.prt", "b.prt", "b.prt"},
               {false, "/p/x.prt", "sub_jt.prt/b.prt", "sub_jt.prt/b.prt"},
               {true, "/p/x.prt", "sub/a_jt.prt", "sub/a_jt.prt"}};
  for (const auto& c : cases) {
    RTENV_set_qkmanager_active(c.managed);
    char* jt_file = PART_foreign_jt_get_foreign_name_from_derived_name(c.part_file, c.derived);
    ASSERT_NE(jt_file, nullptr) << c.derived;
    EXPECT_STREQ(jt_file, c.jt_file) << c.derived;
    SM_free(jt_file);
  }
  EXPECT_EQ(PART_foreign_jt_get_foreign_name_from_derived_name("/p/x.prt", nullptr), nullptr);
}

TEST_F(JtFileTypeTest, TheLoadedPartOfAJtFileIsFoundByItsLeafOnly) {
  // A folder whose name holds ".jt": only the leaf's extension is the JT file's.
  const std::string folder = dir_ + "/v2.jt.d";
  std::filesystem::create_directories(folder);
  const tag_t part = PART_create("a_jt", PART_UNITS_MM);
  PART_set_filename_of_part(part, (folder + "/a_jt.prt").c_str());
  EXPECT_EQ(ForeignJt::find_loaded_jt_part(folder + "/a.jt", folder + "/renamed.prt"), part);
  EXPECT_EQ(ForeignJt::find_loaded_jt_part(folder + "/b.jt", folder + "/renamed.prt"), NULL_TAG);
  // Loaded under the name itself: only when fully loaded.
  EXPECT_EQ(ForeignJt::find_loaded_jt_part(folder + "/x.jt", folder + "/a_jt.prt"), part);
  PART_set_fully_loaded(part, false);
  EXPECT_EQ(ForeignJt::find_loaded_jt_part(folder + "/x.jt", folder + "/a_jt.prt"), NULL_TAG);
  PART_set_fully_loaded(part, true);
}

TEST_F(JtFileTypeTest, UnitsNotGivenComeFromTheSiteInitialUnits) {
  const std::string jt = WriteJt("units.jt", kBracket);
  struct Case {
    const char* initial;  // null: not set
    int units;
    int expected;
  };
  const Case cases[] = {
      {"1", PART_units_not_given, PART_UNITS_MM},  {"0", PART_units_not_given, PART_UNITS_INCH},
      {nullptr, PART_units_not_given, PART_UNITS_INCH}, {"1", PART_units_inches, PART_UNITS_INCH},
      {"0", PART_units_metric, PART_UNITS_MM},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(n);
    if (c.initial != nullptr) {
      PMAN_set_builtin("QK_initialUnits", c.initial);
    } else {
      PMAN_clear_builtin("QK_initialUnits");
    }
    const std::string name = dir_ + "/units" + std::to_string(++n) + "_jt.prt";
    const tag_t part = PART_foreign_jt_create_qv_part(name.c_str(), jt.c_str(), &status_, nullptr, c.units);
    ASSERT_NE(part, NULL_TAG);
    EXPECT_EQ(PART_ask_units(part), c.expected);
    EXPECT_STREQ(PART_ask_foreign_filename(part), jt.c_str());
  }
}

// Under data management the part of a JT file is the integration's temporary part, which stands
// on its JT file; its table holds the file.
TEST_F(JtFileTypeTest, DataManagementMakesTheTemporaryPartOfAJtFile) {
  const std::string jt = WriteJt("managed.jt", kBracket);
  const std::string name = dir_ + "/managed_jt.prt";
  RTENV_set_qkmanager_active(true);
  const tag_t part = PART_foreign_jt_create_qv_part(name.c_str(), jt.c_str(), &status_, nullptr, PART_units_metric);
  ASSERT_NE(part, NULL_TAG);
  EXPECT_TRUE(PART_ask_transient_object(part));
  EXPECT_TRUE(PART_is_jt_derived(part));
  EXPECT_STREQ(QKMGR_ask_qvpart_table_part_name(jt.c_str()), name.c_str());
  EXPECT_EQ(State(part), PART_JT_STATE_FILE_READ | PART_JT_STATE_FACETS);
  EXPECT_TRUE(ForeignJt::ShouldIncludeJtImportedState(part));

  // An anonymous part is never the integration's.
  const tag_t anonymous = Open(jt, PART_LOAD_ANONYMOUS);
  ASSERT_NE(anonymous, NULL_TAG);
  EXPECT_FALSE(PART_ask_transient_object(anonymous));
  RTENV_set_qkmanager_active(false);
  EXPECT_EQ(QKMGR_ask_qvpart_table_part_name((dir_ + "/other.jt").c_str()), nullptr);
}

// A site's standard attributes go on every new JT part, which is then made without the JT template.
TEST_F(JtFileTypeTest, StandardPartDataGoOnNewJtPartsInPlaceOfTheTemplate) {
  const std::string csv = dir_ + "/standard.csv";
  std::ofstream(csv) << "Type,Name,Value\n"
                     << "Type:=Attribute,Attribute Name:=Material,Attribute Value:=Steel,Category:=NA,Locked:=Yes please\n"
                     << "Type:=Attribute,Attribute Name:=Supplier,Attribute Value:=Acme,Category:=Fasteners,Locked:=yes\n"
                     << "Type:=Property,Enforce Piece Part:=No\n"
                     << "Type:=Property,Enforce Piece Part:=Yes\n"
                     << "Type:=Remark,Text:=ignored\n";
  setenv("QKII_JT_READ_STANDARD_PART_ATTRIBUTES", csv.c_str(), 1);
  PMAN_set_builtin("QK_initialUnits", "1");
  const tag_t template_part = PART_create("jt_template", PART_UNITS_INCH);
  const std::string template_file = dir_ + "/jt_template.prt";
  ASSERT_EQ(PART_save(template_part, template_file.c_str()), 0);
  PART_close(template_part);
  Kora::Part::SetJtTemplateFile(PART_units_metric, template_file.c_str());

  const int assertions = ERROR_ask_reported_assertions();
  const std::string jt = WriteJt("standard.jt", kBracket);
  const tag_t part = PART_foreign_jt_create_qv_part((dir_ + "/standard_jt.prt").c_str(), jt.c_str(), &status_,
                                                    nullptr, PART_units_metric);
  ASSERT_NE(part, NULL_TAG);
  EXPECT_EQ(ERROR_ask_reported_assertions(), assertions + 1);  // the remark line
  EXPECT_EQ(PART_ask_units(part), PART_UNITS_MM);              // not the inch template
  const Kora::Part::JtStandardPartData* data = Kora::Part::GetJtStandardPartData();
  ASSERT_NE(data, nullptr);
  EXPECT_TRUE(data->enforce_piece_part);
  ASSERT_EQ(data->attributes.size(), 2u);
  EXPECT_EQ(Internal::AskString(part, "Material").value_or(""), "Steel");
  const Kora::Attr::Desc supplier(Kora::UString("Fasteners"), Kora::UString("Supplier"), Kora::Attr::String);
  Kora::Attr::Attr value;
  ASSERT_TRUE(Kora::Attr::GetUserAttribute(part, supplier, &value));
  EXPECT_EQ(std::string(value.GetString().utf8_str()), "Acme");
  EXPECT_FALSE(Kora::Attr::IsUserAttributeLocked(part, supplier));
  EXPECT_TRUE(Kora::Attr::IsUserAttributeLocked(
      part, Kora::Attr::Desc(Kora::UString("Material"), Kora::Attr::String)));
  EXPECT_NE(SYSLOG_ask_contents().find("takes precedence over QKII_JT_TEMPLATE_FILE"), std::string::npos);

  // The file is read once in the process.
  std::ofstream(csv) << "Type\nType:=Attribute,Attribute Name:=Late,Attribute Value:=1\n";
  const tag_t second = PART_foreign_jt_create_qv_part((dir_ + "/second_jt.prt").c_str(), jt.c_str(), &status_,
                                                      nullptr, PART_units_metric);
  ASSERT_NE(second, NULL_TAG);
  EXPECT_TRUE(Internal::HasAttribute(second, "Material", Kora::Attr::String));
  EXPECT_FALSE(Internal::HasAttribute(second, "Late", Kora::Attr::String));
}

TEST_F(JtFileTypeTest, MultiCadPartsStartFromTheNearestTemplate) {
  const tag_t template_part = PART_create("template", PART_UNITS_INCH);
  const std::string beside = dir_ + "/template.prt";
  ASSERT_EQ(PART_save(template_part, beside.c_str()), 0);
  PART_close(template_part);
  Kora::Part::SetNativePolycadEnabled(true);
  const std::string elsewhere = dir_ + "/elsewhere";
  std::filesystem::create_directories(elsewhere);

  // Beside the JT file.
  const tag_t first = PART_foreign_jt_create_qv_part((dir_ + "/p1_jt.prt").c_str(), WriteJt("p1.jt", kBracket).c_str(),
                                                     &status_, nullptr, PART_units_metric);
  ASSERT_NE(first, NULL_TAG);
  EXPECT_EQ(PART_ask_units(first), PART_UNITS_INCH);
  EXPECT_STREQ(PART_ask_name(first), "p1_jt");
  EXPECT_TRUE(PART_is_new_part(first));

  // None beside it: the work part's (the first part, in the template's folder).
  CONTEXT_set_work_part(first);
  const std::string far = elsewhere + "/p2.jt";
  std::filesystem::copy_file(dir_ + "/p1.jt", far);
  const tag_t second =
      PART_foreign_jt_create_qv_part((elsewhere + "/p2_jt.prt").c_str(), far.c_str(), &status_, nullptr, 0);
  ASSERT_NE(second, NULL_TAG);
  EXPECT_EQ(PART_ask_units(second), PART_UNITS_INCH);

  // No work part: the bare leaf, which this host cannot open.
  CONTEXT_set_work_part(NULL_TAG);
  const std::string third_name = elsewhere + "/p3_jt.prt";
  EXPECT_EQ(PART_foreign_jt_create_qv_part(third_name.c_str(), far.c_str(), &status_, nullptr, 0), NULL_TAG);
  ASSERT_EQ(status_.entries.size(), 1u);
  EXPECT_EQ(status_.entries[0].file_name, third_name);
  EXPECT_TRUE(status_.entries[0].is_error);

  // Empty base parts win over templates.
  setenv("QKII_CREATE_JT_BASE_PARTS", "1", 1);
  const tag_t base = PART_foreign_jt_create_qv_part((elsewhere + "/p4_jt.prt").c_str(), far.c_str(), &status_,
                                                    nullptr, PART_units_metric);
  ASSERT_NE(base, NULL_TAG);
  EXPECT_EQ(PART_ask_units(base), PART_UNITS_MM);
}

TEST_F(JtFileTypeTest, TheTypeAnswersForItsFilesAndParts) {
  EXPECT_STREQ(PART_ask_foreign_file_type_of_file("/d/a.JT"), PART_JT_FOREIGN_TYPE_NAME);
  EXPECT_EQ(PART_ask_foreign_file_type_of_file("/d/a.prt"), nullptr);
  const std::vector<std::string> tokens = PART_ask_foreign_file_type_trace_tokens(PART_JT_FOREIGN_TYPE_NAME);
  ASSERT_EQ(tokens.size(), 13u);
  EXPECT_EQ(tokens.front(), "JT_interop");
  EXPECT_EQ(tokens.back(), "Part_Polycad_Override");
  for (const std::string& token : tokens) EXPECT_TRUE(RDEBUG_is_token_registered(token.c_str())) << token;

  char* name = nullptr;
  int flags = -1;
  ASSERT_TRUE(Fns().map_name("/d/x.jt/a.jt", &name, &flags));
  EXPECT_STREQ(name, "/d/x.jt/a_jt.prt");
  EXPECT_EQ(flags, 0);
  SM_free(name);
  // The host's own questions of a JT file are answered by the type.
  EXPECT_TRUE(PART_is_foreign_file_type("/d/a.jt"));
  ASSERT_TRUE(PART_map_foreign_name("/d/a.jt", &name));
  EXPECT_STREQ(name, "/d/a_jt.prt");
  SM_free(name);

  EXPECT_FALSE(Fns().ask_auto_update());
  PMAN_set_builtin("Gateway_JT_ForeignAutoUpdate", "true");
  EXPECT_TRUE(Fns().ask_auto_update());

  LoadFacetsFirst();
  const std::string jt = WriteJt("bracket.jt", kBracket);
  const tag_t part = Open(jt, kLightweightLoad);
  ASSERT_NE(part, NULL_TAG);
  char* foreign = Fns().ask_foreign_filename(part);
  EXPECT_STREQ(foreign, jt.c_str());
  SM_free(foreign);
  char* resolved = ForeignJt::jt_ask_part_jt_file(part);
  EXPECT_STREQ(resolved, jt.c_str());
  SM_free(resolved);

  char* key = nullptr;
  char* text = nullptr;
  ASSERT_TRUE(Fns().ask_status_strings(part, NULL_TAG, &key, &text));
  EXPECT_STREQ(key, "open_lv_partial");
  EXPECT_STREQ(text, "Some JT data unloaded");
  SM_free(key);
  SM_free(text);
  EXPECT_FALSE(Fns().ask_status_strings(NULL_TAG, NULL_TAG, &key, &text));
  const int assertions = ERROR_ask_reported_assertions();
  EXPECT_FALSE(Fns().ask_status_strings(part, OCC_ask_root_part_occ(part_), &key, &text));
  EXPECT_EQ(ERROR_ask_reported_assertions(), assertions + 1);
  EXPECT_EQ(key, nullptr);
}

TEST_F(JtFileTypeTest, PartCreationFailuresGoToTheStatusAndInternalErrorsGoOn) {
  const std::string jt = WriteJt("bracket.jt", kBracket);
  struct Case {
    int code;
    bool goes_on;
  };
  for (const Case c : {Case{641999, false}, Case{ERROR_CODE_INTERNAL, true}}) {
    SCOPED_TRACE(c.code);
    static int raised;
    raised = c.code;
    const std::string name = "bracket" + std::to_string(c.code);
    const CALLBACK_registered_fn_s failing = CALLBACK_add_function(
        PART_create_part_reason,
        [](int, const void*, void*) {
          if (raised == ERROR_CODE_INTERNAL) ERROR_internal(__FILE__, __LINE__, "part creation broke");
          ERROR_raise(__FILE__, __LINE__, raised, "part creation failed");
        },
        nullptr);
    QF_PART_load_status_s status;
    bool went_on = false;
    try {
      EXPECT_EQ(PART_foreign_jt_create_qv_part(name.c_str(), jt.c_str(), &status, nullptr, PART_units_metric),
                NULL_TAG);
    } catch (const Kora::Error::Exception& e) {
      went_on = true;
      EXPECT_EQ(e.askCode(), c.code);
    }
    CALLBACK_remove_function(failing);
    EXPECT_EQ(went_on, c.goes_on);
    ASSERT_EQ(status.entries.size(), 1u);
    EXPECT_EQ(status.entries.front().code, c.code);
    EXPECT_EQ(status.entries.front().file_name, name);
  }
}

TEST_F(JtFileTypeTest, JtCustomerDefaultsShowWhereTheyApply) {
  struct Case {
    const char* name;
    bool unmanaged, managed;
  };
  const Case cases[] = {
      {"Gateway_JT_import_structure", true, false},
      {"Assemblies_ImportVaultaraVisData_Wireframe_RefGeom", false, false},
      {"Assemblies_ImportVaultaraVisData_PMI", false, false},
      {"Gateway_JT_ForeignInitialBrep", false, false},  // only outside consistent JT parts
      {"Gateway_JT_ForeignAutoUpdate", true, true},
      {"Gateway_JT_LoadPmiAndRefGeom", true, true},
      {"QKMGR_ImportJtOverrides", false, true},
  };
  for (const Case& c : cases) {
    RTENV_set_qkmanager_active(false);
    EXPECT_EQ(PMAN_is_default_visible(c.name), c.unmanaged) << c.name;
    RTENV_set_qkmanager_active(true);
    EXPECT_EQ(PMAN_is_default_visible(c.name), c.managed) << c.name;
  }
  RTENV_set_qkmanager_active(false);
  Kora::Toggles::FeatureToggleManager::GetInstance().SetState("Assemblies_DisableConsistentJtPrt", "On");
  EXPECT_TRUE(PMAN_is_default_visible("Gateway_JT_ForeignInitialBrep"));
}

}  // namespace
}  // namespace jt_test
