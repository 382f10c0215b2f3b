// Multi-CAD JT overrides: what data management's structure synchroniser, the loaded instance paths
// and the arrangements of minimal loads yield as override records, their creation as override
// promotions in the context part, the gate, and the pending state with its delayed post-processing.
#include <es_solids.h>
#include <facet/facet_solid_links.h>
#include <facet/facet_topols.h>
#include <jt_overrides.h>
#include <kora/assy.h>
#include <kora/assy_structure_description.h>
#include <kora/callback.h>
#include <kora/context.h>
#include <kora/cset.h>
#include <kora/devlog.h>
#include <kora/dm_services.h>
#include <kora/dm_structure.h>
#include <kora/error.h>
#include <kora/mach.h>
#include <kora/occ.h>
#include <kora/occ_instances.h>
#include <kora/part.h>
#include <kora/part_foreign.h>
#include <kora/part_polycad.h>
#include <kora/part_state.h>
#include <kora/part_structure.h>
#include <kora/pman.h>
#include <kora/prom.h>
#include <kora/prom_overrides.h>
#include <kora/rm.h>
#include <qkinterop_part_info.h>
#include <kora/rdebug.h>
#include <kora/safe_tag.h>
#include <kora/sm.h>
#include <kora/update_log.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "jt/derived/jt_derived_import.h"
#include "jt/overrides/jt_override_bodies.h"
#include "jt/overrides/jt_overrides_internal.h"
#include "jt_fixture.h"

namespace jt_test {
namespace {

namespace Overrides = Kora::Part::ForeignJt::Overrides;

const char* const kComponentJt =
    "units mm\n"
    "contents jtbrep\n"
    "brep qy block 0.01 0.02 0.03\n";
const char* const kOverrideJt =
    "units mm\n"
    "contents jtbrep\n"
    "brep qy cylinder 0.01 0.02\n";

class OverridesTest : public JtTest {
 protected:
  void SetUp() override {
    JtTest::SetUp();
    setenv("QKII_JT_DISABLE_PMI_IMPORT", "1", 1);
    Reset();
    RTENV_set_qkmanager_active(true);
    PMAN_set_builtin("QKMGR_ImportJtOverrides", "true");
    DM_STRUCTURE_set_download_directory(dir_.c_str());

    // The component: a transient JT-derived part holding a precise block.
    MakeComponentPart(part_, "component.jt", kComponentJt);
    // The context: a transient assembly of the component that data management knows.
    context_ = PART_create("context", PART_UNITS_MM);
    PART_set_transient_object(context_, true);
    PART_set_filename_of_part(context_, (dir_ + "/context.prt").c_str());
    DM_SERVICES_add_object((dir_ + "/context.prt").c_str(), "");
    instance_ = ASSY_create_component(context_, part_, "jt", nullptr, "");
    OCC_set_pdi_comp_handle(instance_, "H1");
    DM_STRUCTURE_add_ticket_file("T1", std::string("JT2QV-TEST 1\n") + kOverrideJt);
  }
  void TearDown() override {
    Reset();
    RTENV_set_qkmanager_active(false);
    PMAN_clear_builtin("QKMGR_ImportJtOverrides");
    unsetenv("QKII_JT_DISABLE_PMI_IMPORT");
    JtTest::TearDown();
  }
  static void Reset() {
    DM_STRUCTURE_reset();
    DM_SERVICES_reset();
    OCC__reset_pdi_comp_handles();
    PART__reset_polycad_state();
    PROM__reset_override_promotions();
    ASSY__reset_structure_descriptions();
    Overrides::ResetOverrideState();
    DEVLOG_clear();
  }

  // Makes the part a transient JT-derived part of the JT statements, its precise data read.
  void MakeComponentPart(tag_t part, const char* leaf, const char* statements) {
    const std::string jt = WriteJt(leaf, statements);
    PART_set_derived_from_foreign(part, true, PART_JT_FOREIGN_TYPE_NAME);
    PART_foreign_jt_set_jt_details(part, jt.c_str(), PART_JT_UPDATE_NONE, false, true);
    ASSERT_EQ(PART_jt_force_import_all(part, nullptr, false), 0);
    PART_set_transient_object(part, true);
  }

  tag_t ComponentOcc() { return OCC_ask_children_of_part_occ(OCC_ask_root_part_occ(context_)).at(0); }

  static void FreeAll(JtOverrideMap& map) {
    for (auto& [key, records] : map) {
      for (JtOverrideData& r : records) {
        SM_free(r.m_instances);
        SM_free(r.m_file);
        r.m_instances = nullptr;
        r.m_file = nullptr;
      }
    }
  }

  // The one record of the map: the component's instance below the context, with the ticket's file.
  void ExpectComponentRecord(const JtOverrideMap& map) {
    ASSERT_EQ(map.size(), 1u);
    ASSERT_EQ(map.begin()->first, instance_);
    ASSERT_EQ(map.begin()->second.size(), 1u);
    const JtOverrideData& r = map.begin()->second[0];
    EXPECT_EQ(r.m_numInstances, 1);
    EXPECT_EQ(r.m_instances[0], instance_);
    EXPECT_EQ(r.m_part, context_);
    ASSERT_NE(r.m_file, nullptr);
    EXPECT_EQ(std::filesystem::path(r.m_file).parent_path(), std::filesystem::path(dir_));
  }

  // Creation made the override body of the context stand for the component's block.
  void ExpectPromotion() {
    const std::vector<PROM_override_promotion_s> promotions = PROM_ask_override_promotions(context_);
    ASSERT_EQ(promotions.size(), 1u);
    EXPECT_EQ(OCC_ask_prototype_of_occ(promotions[0].source), Solids(part_).at(0));
    EXPECT_EQ(OCC_ask_part_occurrence(promotions[0].source), ComponentOcc());
    EXPECT_EQ(PART_ask_part_of_object(promotions[0].result), context_);
    EXPECT_NE(DEVLOG_ask_contents().find("JTGeomOverrides: Creating promotion from body occurrence for non-QV: "),
              std::string::npos);
    // The host's promotion model knows it: the result promotes the block through the component.
    const tag_t block = Solids(part_).at(0);
    EXPECT_EQ(PROM_ask_promotions_of(block), std::vector<tag_t>{promotions[0].result});
    EXPECT_EQ(PROM_ask_source_part_occ(promotions[0].result), ComponentOcc());
    EXPECT_EQ(PROM_ask_top_prom_of_solid_in_assy(block, ComponentOcc()), promotions[0].result);
  }

  // The tags of the pending-part set as they were kept.
  static std::vector<tag_t> PendingTags() {
    std::vector<tag_t> tags;
    for (const Kora::SafeTag& part : Overrides::PendingParts()) tags.push_back(part.GetKeptTag());
    return tags;
  }

  // A transient context of its own holding the component under the occurrence name "jt", whose
  // arrangement gives the component the override of ticket T1.
  tag_t MakeArrangedContext(const char* name) {
    using Override = Kora::DataManagement::Model::Load::IArrangementInformation::ArrangementAbsOccDataOverride;
    const tag_t context = PART_create(name, PART_UNITS_MM);
    PART_set_transient_object(context, true);
    const std::string file = dir_ + "/" + name + ".prt";
    PART_set_filename_of_part(context, file.c_str());
    DM_SERVICES_add_object(file.c_str(), "");
    ASSY_create_component(context, part_, "jt", nullptr, "");
    DM_STRUCTURE_add_arrangement(file.c_str(), "default", {Override{{Kora::UString("jt")}, 0x08, Kora::UString("T1")}});
    return context;
  }

  static std::string Name(tag_t tag) { return OM_ask_debug_object_name_of_tag(tag); }
  // Finds and creates the override of the component with the handle from a ticket of the statements.
  static void CreateOverride(const char* handle, const char* ticket, const std::string& statements) {
    DM_STRUCTURE_add_ticket_file(ticket, "JT2QV-TEST 1\nunits mm\n" + statements);
    DM_STRUCTURE_add_override({handle}, -1, ticket);
    JtOverrideMap map;
    PART_foreign_jt_find_overrides(DM_STRUCTURE_create_synchronizer(), map);
    PART_foreign_jt_create_overrides(map);
  }
  static std::string FacetVisNodeName(tag_t facet) {
    return OM_ask_text(OM_ask_object_of_tag(facet), Kora::FACET::body::m_visNodeNameAttId);
  }
  static bool IsSolidBody(tag_t entity) {
    int type = 0, subtype = 0;
    RM_ask_entity_type_and_subtype(entity, &type, &subtype);
    return type == 70 && subtype == 0;
  }
  // The solid bodies of a part (entities of type 70 and subtype 0; faces and edges are of type 70 too).
  static std::vector<tag_t> Solids(tag_t part) {
    std::vector<tag_t> solids;
    for (tag_t entity : PART_ask_entities_of_type(part, 70)) {
      int type = 0, subtype = 0;
      RM_ask_entity_type_and_subtype(entity, &type, &subtype);
      if (subtype == 0) solids.push_back(entity);
    }
    return solids;
  }

  tag_t context_ = NULL_TAG;
  tag_t instance_ = NULL_TAG;
};

TEST_F(OverridesTest, AStandInSynchroniserYieldsOverridePromotions) {
  DM_STRUCTURE_add_override({"H1"}, -1, "T1");
  JtOverrideMap map;
  PART_foreign_jt_find_overrides(DM_STRUCTURE_create_synchronizer(), map);
  ExpectComponentRecord(map);
  PART_foreign_jt_create_overrides(map);
  // Creation freed what the record held.
  EXPECT_EQ(map.begin()->second[0].m_file, nullptr);
  EXPECT_EQ(map.begin()->second[0].m_instances, nullptr);
  ExpectPromotion();
  EXPECT_TRUE(PART_jt_has_precise_data_imported(context_));
}

TEST_F(OverridesTest, TheOverrideMapHoldsItsNodesAndRecordsInTheHostsArea) {
  DM_STRUCTURE_add_override({"H1"}, -1, "T1");
  const auto in_use = [] {
    SM_area_statistics_s stats{};
    EXPECT_TRUE(SM_ask_area_statistics(SM_ask_system_transient_area(), &stats));
    return stats.transient_in_use;
  };
  const uint64_t before = in_use();
  {
    JtOverrideMap map;
    PART_foreign_jt_find_overrides(DM_STRUCTURE_create_synchronizer(), map);
    ExpectComponentRecord(map);
    FreeAll(map);
    // What the records pointed at is gone; the map's own node and record vector are still there.
    EXPECT_GT(in_use(), before);
  }
  EXPECT_EQ(in_use(), before);
}

TEST_F(OverridesTest, InstancePathsBelowOccurrencePartsAndComponentSetsAreAskedByHandles) {
  DM_STRUCTURE_add_override({"H1"}, -1, "T1");
  const auto sync = DM_STRUCTURE_create_synchronizer();
  {
    JtOverrideMap map;
    PART_foreign_jt_find_overrides_for_occ_parts({part_}, sync, map);
    ExpectComponentRecord(map);
    FreeAll(map);
  }
  {
    const tag_t set = CSET_create(context_, "all");
    CSET_add_member(set, instance_);
    JtOverrideMap map;
    PART_foreign_jt_find_overrides_for_cset(set, sync, map);
    ExpectComponentRecord(map);
    PART_foreign_jt_create_overrides(map);
    ExpectPromotion();
  }
  {
    // A subset of the assembly is not where the assembly's overrides are found.
    PART_set_subset_part(context_, true);
    JtOverrideMap map;
    PART_foreign_jt_find_overrides_for_occ_parts({part_}, sync, map);
    EXPECT_TRUE(map.empty());
    PART_set_subset_part(context_, false);
  }
  {
    // An instance data management does not know describes no path.
    OCC_set_pdi_comp_handle(instance_, nullptr);
    JtOverrideMap map;
    PART_foreign_jt_find_overrides_for_occ_parts({part_}, sync, map);
    EXPECT_TRUE(map.empty());
  }
}

// Overrides are found from the part occurrences in transient parts that are no subsets; a minimal
// load also takes those of occurrence parts that are not loaded, wherever they lie.
TEST_F(OverridesTest, OnlyAMinimalLoadTakesPartOccurrencesOfOccurrencePartsNotLoaded) {
  const tag_t subset = PART_create("subset", PART_UNITS_MM);
  PART_set_transient_object(subset, true);
  PART_set_subset_part(subset, true);
  const tag_t left_out = PART_create("left_out", PART_UNITS_MM);
  ASSY_create_component(subset, left_out, "out", nullptr, "");
  ASSY_create_component(subset, part_, "jt", nullptr, "");
  const std::vector<tag_t> in_subset = OCC_ask_children_of_part_occ(OCC_ask_root_part_occ(subset));
  ASSERT_EQ(in_subset.size(), 2u);
  PART_close(left_out);
  const tag_t unloaded = OCC_ask_occ_part_of_part_occ_tol(in_subset[0]);
  ASSERT_NE(unloaded, NULL_TAG);
  ASSERT_FALSE(TAG_ask_tag_loaded(unloaded));

  // The component's part is used by the context and by the subset, and has its own tree.
  const std::vector<tag_t> loaded = {OCC_ask_root_part_occ(part_), ComponentOcc()};
  struct Case {
    tag_t occ_part;
    bool minimal;
    std::vector<tag_t> expected;
  };
  const Case cases[] = {
      {unloaded, true, {in_subset[0]}},
      {unloaded, false, {}},
      {part_, true, loaded},
      {part_, false, loaded},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "loaded " << (c.occ_part == part_) << ", minimal " << c.minimal);
    std::vector<tag_t> got = Overrides::PartOccsOfOccParts({c.occ_part}, c.minimal);
    std::vector<tag_t> expected = c.expected;
    std::sort(got.begin(), got.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(got, expected);
  }
}

TEST_F(OverridesTest, PathsCutAtInstancesDataManagementDoesNotKnowAreAskedOnce) {
  // Two more uses of the context under a transient top, by components data management does not
  // know: their prefixes start below them, so all three give the same path.
  const tag_t top = PART_create("top", PART_UNITS_MM);
  PART_set_transient_object(top, true);
  ASSY_create_component(top, context_, "a", nullptr, "");
  ASSY_create_component(top, context_, "b", nullptr, "");
  DM_STRUCTURE_add_override({"H1"}, -1, "T1");
  RDEBUG__enabled = true;
  RDEBUG_set_flag("Part_Polycad_Override", 1);
  SYSLOG_clear();
  JtOverrideMap map;
  PART_foreign_jt_find_overrides_for_occ_parts({part_}, DM_STRUCTURE_create_synchronizer(), map);
  RDEBUG_clear_all();
  RDEBUG__enabled = false;
  const std::string log = SYSLOG_ask_contents();
  EXPECT_EQ(Count(log, "PolycadOverrides: Path  considered for finding overrides"), 1);
  EXPECT_EQ(Count(log, "PolycadOverrides: Path duplicate, not considered for finding overrides"), 2);
  ExpectComponentRecord(map);
  FreeAll(map);
}

TEST_F(OverridesTest, AClosedGateFindsAndCreatesNothing) {
  DM_STRUCTURE_add_override({"H1"}, -1, "T1");
  const auto sync = DM_STRUCTURE_create_synchronizer();
  for (const bool active : {false, true}) {
    SCOPED_TRACE(active);
    RTENV_set_qkmanager_active(active);
    PMAN_set_builtin("QKMGR_ImportJtOverrides", active ? "false" : "true");
    JtOverrideMap map;
    PART_foreign_jt_find_overrides(sync, map);
    PART_foreign_jt_find_overrides_for_occ_parts({part_}, sync, map);
    EXPECT_TRUE(map.empty());
    PART_foreign_jt_find_overrides(nullptr, map);
    EXPECT_TRUE(map.empty());
    // A record of the caller's stays the caller's.
    JtOverrideData record;
    record.m_instances = static_cast<tag_t*>(SM_alloc(sizeof(tag_t)));
    map[instance_].push_back(record);
    PART_foreign_jt_create_overrides(map);
    EXPECT_NE(map[instance_][0].m_instances, nullptr);
    FreeAll(map);
  }
  EXPECT_TRUE(PROM_ask_override_promotions(context_).empty());
}

TEST_F(OverridesTest, RecordsOfOneComponentAfterTheFirstAndIncompleteOnesAreSkippedAndFreed) {
  const tag_t second = ASSY_create_component(context_, part_, "jt2", nullptr, "");
  OCC_set_pdi_comp_handle(second, "H2");
  DM_STRUCTURE_add_override({"H1"}, -1, "T1");
  DM_STRUCTURE_add_override({"H1"}, -1, "T1");
  DM_STRUCTURE_add_override({"H2"}, -1, "NO SUCH TICKET");
  RDEBUG__enabled = true;
  RDEBUG_set_flag("Part_Polycad_Override", 1);
  JtOverrideMap map;
  PART_foreign_jt_find_overrides(DM_STRUCTURE_create_synchronizer(), map);
  ASSERT_EQ(map[instance_].size(), 2u);
  ASSERT_EQ(map[second].size(), 1u);
  EXPECT_EQ(map[second][0].m_file, nullptr);
  PART_foreign_jt_create_overrides(map);
  RDEBUG_clear_all();
  RDEBUG__enabled = false;
  for (const auto& [key, records] : map) {
    for (const JtOverrideData& r : records) EXPECT_EQ(r.m_instances, nullptr);
  }
  EXPECT_EQ(PROM_ask_override_promotions(context_).size(), 1u);
  EXPECT_EQ(Count(SYSLOG_ask_contents(), "PolycadOverrides: Skipped override creation for path with child part occ"), 2);
}

TEST_F(OverridesTest, AFailedCreationFreesTheRecordsItHadNotVisitedYet) {
  DM_STRUCTURE_add_ticket_file("BAD", "JT2QV-TEST 1\nunits mm\nbrep qy block 0.01 0.01 0.01\nfail 641999\n");
  const tag_t second = ASSY_create_component(context_, part_, "jt2", nullptr, "");
  OCC_set_pdi_comp_handle(second, "H2");
  DM_STRUCTURE_add_override({"H1"}, -1, "BAD");
  DM_STRUCTURE_add_override({"H2"}, -1, "T1");
  JtOverrideMap map;
  PART_foreign_jt_find_overrides(DM_STRUCTURE_create_synchronizer(), map);
  ASSERT_EQ(map.size(), 2u);
  try {
    PART_foreign_jt_create_overrides(map);
    ADD_FAILURE() << "the failed import went unreported";
  } catch (const Kora::Error::Exception& e) {
    EXPECT_EQ(e.askCode(), 641999);
  }
  for (const auto& [key, records] : map) {
    for (const JtOverrideData& r : records) {
      EXPECT_EQ(r.m_instances, nullptr);
      EXPECT_EQ(r.m_file, nullptr);
    }
  }
  EXPECT_TRUE(PROM_ask_override_promotions(context_).empty());
}

TEST_F(OverridesTest, AnOverrideFileIsReadOnceIntoAPartThatHadForeignDataBefore) {
  DM_STRUCTURE_add_override({"H1"}, -1, "T1");
  const auto run = [this] {
    JtOverrideMap map;
    PART_foreign_jt_find_overrides(DM_STRUCTURE_create_synchronizer(), map);
    PART_foreign_jt_create_overrides(map);
    return Solids(context_).size();
  };
  // Without foreign data before the run, the run forgets the files it read: the next reads again.
  const size_t first = run();
  EXPECT_GT(first, 0u);
  const std::vector<PROM_override_promotion_s> before = PROM_ask_override_promotions(context_);
  ASSERT_EQ(before.size(), 1u);
  EXPECT_EQ(Kora::Part::AskForeignData(context_)->AskJtOverrideRefs(), std::string());
  // The second read's body stands in place of the first one's, which goes with its place.
  EXPECT_EQ(run(), first);
  EXPECT_EQ(TAG_ask_pointer_of_tag(before[0].result), nullptr);
  // The second run's part had foreign data of its own: the file stays recorded and is not read again.
  EXPECT_NE(std::string(Kora::Part::AskForeignData(context_)->AskJtOverrideRefs()), "");
  EXPECT_EQ(run(), first);
  ExpectPromotion();
  EXPECT_EQ(Count(SYSLOG_ask_contents(), "Failed to create"), 0);
}

TEST_F(OverridesTest, SeveralOverrideBodiesReplaceTheComponentBodiesTheyNameAndConsumeTheRest) {
  // A component of bodies named by their nodes; the override file names what each of its bodies replaces.
  const tag_t named = PART_create("named", PART_UNITS_MM);
  MakeComponentPart(named, "named.jt",
                    "units mm\n"
                    "contents jtbrep\n"
                    "brep qy block 0.01 0.01 0.01 name=body_1\n"
                    "brep qy block 0.02 0.02 0.02 name=body_2\n"
                    "brep qy block 0.03 0.03 0.03 name=body_3\n");
  const std::vector<tag_t> solids = Solids(named);
  ASSERT_EQ(solids.size(), 3u);
  OCC_set_pdi_comp_handle(ASSY_create_component(context_, named, "named", nullptr, ""), "H3");
  DM_STRUCTURE_add_ticket_file("T3", "JT2QV-TEST 1\nunits mm\ncontents jtbrep\n"
                                     "brep qy cylinder 0.01 0.02 name=o1 override=assy_part_1\n"
                                     "brep qy cylinder 0.01 0.03 name=body_2\n");
  DM_STRUCTURE_add_override({"H3"}, -1, "T3");
  const tag_t work = PART_create("elsewhere", PART_UNITS_MM);
  CONTEXT_set_work_part(work);

  JtOverrideMap map;
  PART_foreign_jt_find_overrides(DM_STRUCTURE_create_synchronizer(), map);
  SYSLOG_clear();
  PART_foreign_jt_create_overrides(map);
  EXPECT_EQ(Count(SYSLOG_ask_contents(), "Unable to match source body"), 0);
  EXPECT_EQ(CONTEXT_ask_work_part(), work);

  EXPECT_TRUE(PROM_ask_override_promotions(work).empty());
  std::map<std::string, tag_t> results;  // component body name -> the body standing for it
  tag_t component_occ = NULL_TAG;
  for (const PROM_override_promotion_s& p : PROM_ask_override_promotions(context_)) {
    results[Name(OCC_ask_prototype_of_occ(p.source))] = p.result;
    component_occ = OCC_ask_part_occurrence(p.source);
  }
  ASSERT_EQ(results.size(), 2u);
  // body_1 is replaced through the name after its path; body_3, named by nothing, is consumed;
  // body_2 keeps its own geometry, and the override body of that name goes.
  EXPECT_NE(results[Name(solids[0])], NULL_TAG);
  EXPECT_EQ(results.count(Name(solids[1])), 0u);
  ASSERT_EQ(results.count(Name(solids[2])), 1u);
  EXPECT_EQ(results[Name(solids[2])], NULL_TAG);
  EXPECT_NE(DEVLOG_ask_contents().find("JTGeomOverrides: Creating consumed promotion of body: "), std::string::npos);
  // In the context the component shows, of its bodies, only the one it keeps.
  std::vector<tag_t> shown;
  for (tag_t occurrence : OCC_cycle_ents_in_part_occ(component_occ, ES_SOLID_ENTITY_TYPE)) {
    const tag_t body = OCC_ask_prototype_of_occ(occurrence);
    if (std::find(solids.begin(), solids.end(), body) != solids.end()) shown.push_back(body);
  }
  EXPECT_EQ(shown, std::vector<tag_t>{solids[1]});
}

TEST_F(OverridesTest, OverrideBodiesWithoutSourceNamesTakeTheComponentBodiesInNameOrder) {
  // Override bodies naming no component body: as many as or fewer than the component's bodies
  // take them in name order, and the rest are consumed; more of them than the component has
  // bodies cannot be paired, and they all go.
  struct Case {
    int cylinders;
    bool paired;
  };
  const Case cases[] = {{2, true}, {4, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cylinders);
    const std::string n = std::to_string(c.cylinders);
    // Each case its own context and component, and data management knows only its override.
    DM_STRUCTURE_reset();
    DM_STRUCTURE_set_download_directory(dir_.c_str());
    const tag_t context = PART_create(("pairing" + n).c_str(), PART_UNITS_MM);
    PART_set_transient_object(context, true);
    const std::string file = dir_ + "/pairing" + n + ".prt";
    PART_set_filename_of_part(context, file.c_str());
    DM_SERVICES_add_object(file.c_str(), "");
    const tag_t named = PART_create(("named" + n).c_str(), PART_UNITS_MM);
    MakeComponentPart(named, ("named" + n + ".jt").c_str(),
                      "units mm\n"
                      "contents jtbrep\n"
                      "brep qy block 0.03 0.03 0.03 name=body_3\n"
                      "brep qy block 0.01 0.01 0.01 name=body_1\n"
                      "brep qy block 0.02 0.02 0.02 name=body_2\n");
    std::map<std::string, tag_t> component;  // node name -> body
    const std::vector<tag_t> solids = Solids(named);
    ASSERT_EQ(solids.size(), 3u);
    for (size_t i = 0; i < solids.size(); ++i) component["body_" + std::to_string(i == 0 ? 3 : i)] = solids[i];
    const std::string handle = "HP" + n;
    OCC_set_pdi_comp_handle(ASSY_create_component(context, named, "named", nullptr, ""), handle.c_str());
    std::string cylinders = "contents jtbrep\n";
    for (int i = 1; i <= c.cylinders; ++i) cylinders += "brep qy cylinder 0.01 0.0" + std::to_string(i) + "\n";

    SYSLOG_clear();
    CreateOverride(handle.c_str(), ("TP" + n).c_str(), cylinders);
    EXPECT_EQ(Count(SYSLOG_ask_contents(), "Failed to create"), 0);

    std::map<tag_t, tag_t> results;  // component body -> the body standing for it
    for (const PROM_override_promotion_s& p : PROM_ask_override_promotions(context)) {
      results[OCC_ask_prototype_of_occ(p.source)] = p.result;
    }
    const std::vector<tag_t> imported = Solids(context);
    if (c.paired) {
      // The override bodies in the order they were read: body_1 and body_2 take them, body_3 goes.
      ASSERT_EQ(imported.size(), 2u);
      EXPECT_EQ(results, (std::map<tag_t, tag_t>{{component["body_1"], imported[0]},
                                                 {component["body_2"], imported[1]},
                                                 {component["body_3"], NULL_TAG}}));
    } else {
      EXPECT_TRUE(results.empty());
      EXPECT_TRUE(imported.empty());
    }
  }
}

TEST_F(OverridesTest, OverrideFacetBodiesReplaceTheFacetBodiesOfALightweightComponentTheyName) {
  // A component of facet bodies only, named by their nodes; the override's facet bodies name the
  // body each replaces, in the opposite order.
  const tag_t light = PART_create("light", PART_UNITS_MM);
  MakeComponentPart(light, "light.jt",
                    "units mm\n"
                    "facet_body name=A\ntriangle 0 0 0 1 0 0 0 1 0\nend\n"
                    "facet_body name=B\ntriangle 0 0 1 1 0 1 0 1 1\nend\n");
  std::map<std::string, tag_t> component;  // node name -> facet body
  for (tag_t facet : PART_ask_entities_of_type(light, FACET_ENTITY_TYPE)) component[FacetVisNodeName(facet)] = facet;
  ASSERT_EQ(component.size(), 2u);
  OCC_set_pdi_comp_handle(ASSY_create_component(context_, light, "light", nullptr, ""), "H4");
  SYSLOG_clear();
  CreateOverride("H4", "T4",
                 "facet_body name=ob override=B\ntriangle 0 0 3 1 0 3 0 1 3\nend\n"
                 "facet_body name=oa override=A\ntriangle 0 0 2 1 0 2 0 1 2\nend\n");
  EXPECT_EQ(Count(SYSLOG_ask_contents(), "Unable to match source body"), 0);

  // Each component body is promoted to the override body naming it; none is consumed.
  std::map<std::string, std::string> promoted;  // component body -> name of the override body
  for (const PROM_override_promotion_s& p : PROM_ask_override_promotions(context_)) {
    ASSERT_NE(p.result, NULL_TAG);
    EXPECT_EQ(PART_ask_part_of_object(p.result), context_);
    promoted[Name(OCC_ask_prototype_of_occ(p.source))] = FacetVisNodeName(p.result);
  }
  EXPECT_EQ(promoted, (std::map<std::string, std::string>{{Name(component["A"]), "oa"}, {Name(component["B"]), "ob"}}));
  EXPECT_EQ(DEVLOG_ask_contents().find("JTGeomOverrides: Creating consumed promotion of body: "), std::string::npos);
  // Each file's facet bodies are there once: the component's read again in full, the context's
  // from the override file.
  EXPECT_EQ(PART_ask_entities_of_type(light, FACET_ENTITY_TYPE).size(), 2u);
  EXPECT_EQ(PART_ask_entities_of_type(context_, FACET_ENTITY_TYPE).size(), 2u);
}

TEST_F(OverridesTest, TheFacetBodyOfAnImportedOverrideSolidIsCutLooseAndGoes) {
  // The override's solid comes with the facet body of its node, which the import makes the
  // solid's faceted body: the facet body goes, and the solid alone stands for the component's block.
  CreateOverride("H1", "T5",
                 "contents jtbrep\n"
                 "facet_body precise\ntriangle 0 0 0 1 0 0 0 1 0\nend\n"
                 "brep qy cylinder 0.01 0.02 node\n");

  const std::vector<PROM_override_promotion_s> promotions = PROM_ask_override_promotions(context_);
  ASSERT_EQ(promotions.size(), 1u);
  const tag_t solid = promotions[0].result;
  EXPECT_TRUE(IsSolidBody(solid));
  tag_t facet = NULL_TAG;
  EXPECT_FALSE(FACET_solid_has_avail_facet(solid, &facet));
  // The JT facet body of the node was the solid's: now it stands for nothing and is to be deleted.
  std::vector<tag_t> node_facets;
  for (tag_t body : PART_ask_entities_of_type(context_, FACET_ENTITY_TYPE)) {
    if (PART_is_entity_jt_derived(body)) node_facets.push_back(body);
  }
  ASSERT_EQ(node_facets.size(), 1u);
  EXPECT_EQ(FACET_ask_solid_body(node_facets[0]), NULL_TAG);
  EXPECT_TRUE(UPDATE_is_object_logged_to_delete(node_facets[0]));
}

TEST_F(OverridesTest, TheFacetBodyOfAReplacedSolidNoLongerShowsInTheContext) {
  // A component whose solid has a faceted body of its own, as the host's faceting gives it.
  const tag_t faceted = PART_create("faceted", PART_UNITS_MM);
  MakeComponentPart(faceted, "faceted.jt", kComponentJt);
  const std::vector<tag_t> solids = Solids(faceted);
  ASSERT_EQ(solids.size(), 1u);
  const tag_t facet = FACET_create_body(solids[0]);
  ASSERT_EQ(FACET_ask_solid_body(facet), solids[0]);
  OCC_set_pdi_comp_handle(ASSY_create_component(context_, faceted, "faceted", nullptr, ""), "H4");
  CreateOverride("H4", "T4", "contents jtbrep\nbrep qy cylinder 0.01 0.02\n");

  tag_t component_occ = NULL_TAG;
  for (const PROM_override_promotion_s& p : PROM_ask_override_promotions(context_)) {
    if (OCC_ask_prototype_of_occ(p.source) == solids[0]) component_occ = OCC_ask_part_occurrence(p.source);
  }
  ASSERT_NE(component_occ, NULL_TAG);
  for (tag_t occurrence : OCC_cycle_ents_in_part_occ(component_occ, FACET_ENTITY_TYPE)) {
    EXPECT_NE(OCC_ask_prototype_of_occ(occurrence), facet) << "the replaced solid's facets still show";
  }
  EXPECT_FALSE(QKINTEROP_has_visible_bodies(faceted, component_occ));
}

TEST_F(OverridesTest, NothingIsImportedFromAFileWithoutBodiesOrIntoAContextNeverTransient) {
  {
    SCOPED_TRACE("a file without bodies");
    Kora::Part::EstablishForeignData(context_);
    const std::vector<tag_t> solids = Solids(part_);
    SYSLOG_clear();
    CreateOverride("H1", "T6", "");
    EXPECT_TRUE(PROM_ask_override_promotions(context_).empty());
    EXPECT_EQ(std::string(Kora::Part::AskForeignData(context_)->AskJtOverrideRefs()), "")
        << "a file that gave nothing is not recorded";
    EXPECT_EQ(Solids(part_), solids) << "the source is not read again";
    EXPECT_EQ(Count(SYSLOG_ask_contents(), "Failed to load data for source"), 0);
  }
  {
    SCOPED_TRACE("a context never transient");
    const tag_t plain = PART_create("plain", PART_UNITS_MM);
    PART_set_filename_of_part(plain, (dir_ + "/plain.prt").c_str());
    DM_SERVICES_add_object((dir_ + "/plain.prt").c_str(), "");
    OCC_set_pdi_comp_handle(ASSY_create_component(plain, part_, "jt", nullptr, ""), "H7");
    CreateOverride("H7", "T7", "contents jtbrep\nbrep qy cylinder 0.01 0.02\n");
    EXPECT_TRUE(Solids(plain).empty());
    EXPECT_TRUE(PROM_ask_override_promotions(plain).empty());
  }
}

TEST_F(OverridesTest, OverrideBodiesLoseOnlyTheOccurrencesOfTheirOwnPartsTree) {
  const std::vector<tag_t> solids = Solids(part_);
  ASSERT_EQ(solids.size(), 1u);
  const tag_t body = solids.front();
  int count = 0;
  unsigned* faces = nullptr;
  ES_solid_ask_faces(body, false, &count, &faces);
  ASSERT_GT(count, 0);
  const tag_t face = faces[0];
  SM_free(faces);
  // The body and a face of it seen in the part's own tree and in the assembly that uses the part.
  const tag_t own = OCC_ask_root_part_occ(part_);
  const tag_t used = ComponentOcc();
  const tag_t occs[] = {OCC_find_occurrence(own, body, true), OCC_find_occurrence(own, face, true),
                        OCC_find_occurrence(used, body, true), OCC_find_occurrence(used, face, true)};
  for (tag_t occ : occs) ASSERT_NE(occ, NULL_TAG);

  Kora::OM::Set* bodies = OM_create_tag_set();
  bodies->Insert(body);
  Kora::Part::ForeignJt::Overrides::DeleteBodyOccurrences(bodies);
  OM_delete_object(bodies);
  EXPECT_EQ(TAG_ask_pointer_of_tag(occs[0]), nullptr);
  EXPECT_EQ(TAG_ask_pointer_of_tag(occs[1]), nullptr);
  EXPECT_NE(TAG_ask_pointer_of_tag(occs[2]), nullptr);
  EXPECT_NE(TAG_ask_pointer_of_tag(occs[3]), nullptr);
}

TEST_F(OverridesTest, AnAnchoredOverrideHasTheAnchorsChildAsItsContext) {
  // The context of an anchored override is the part below the anchor: here the component, whose
  // own instances are none, so the record names the anchor's child and nothing below it.
  DM_STRUCTURE_add_override({"H1"}, 0, "T1");
  JtOverrideMap map;
  PART_foreign_jt_find_overrides(DM_STRUCTURE_create_synchronizer(), map);
  ASSERT_EQ(map[instance_].size(), 1u);
  EXPECT_EQ(map[instance_][0].m_part, part_);
  EXPECT_EQ(map[instance_][0].m_numInstances, 0);
  FreeAll(map);
}

TEST_F(OverridesTest, OnlyNewTransientPartsOfLoadedAssembliesWaitForTheirOverrides) {
  const tag_t waiting = PART_create("waiting", PART_UNITS_MM);
  PART_set_transient_object(waiting, true);
  ASSY_create_component(context_, waiting, "w", nullptr, "");
  const tag_t alone = PART_create("alone", PART_UNITS_MM);
  PART_set_transient_object(alone, true);
  const tag_t native = PART_create("native", PART_UNITS_MM);
  ASSY_create_component(context_, native, "n", nullptr, "");
  const auto object = [](tag_t part) { return dynamic_cast<Kora::PART_part*>(TAG_ask_pointer_of_tag(part)); };
  struct Case {
    const char* what;
    tag_t part;
    bool pending;
  };
  const Case cases[] = {{"instanced transient", waiting, true},
                        {"not instanced", alone, false},
                        {"not transient", native, false},
                        {"with foreign data", part_, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PART_set_pending_polycad_overrides(object(c.part));
    EXPECT_EQ(PART_is_pending_polycad_overrides(object(c.part)), c.pending);
  }
  EXPECT_EQ(PendingTags(), std::vector<tag_t>{waiting});
}

TEST_F(OverridesTest, PostProcessingWaitsForTheLastUndelayAndForPendingParts) {
  const tag_t waiting = PART_create("waiting", PART_UNITS_MM);
  PART_set_transient_object(waiting, true);
  ASSY_create_component(context_, waiting, "w", nullptr, "");
  auto* object = dynamic_cast<Kora::PART_part*>(TAG_ask_pointer_of_tag(waiting));
  int read = 0;
  const auto count = [](int, const void*, void* n) { ++*static_cast<int*>(n); };
  const auto cb = CALLBACK_add_function(PART_notify_part_read_reason, count, &read);

  const int updates = UPDATE_ask_n_updates();
  PART_post_process_polycad_overrides();  // nothing pending: no update
  EXPECT_EQ(UPDATE_ask_n_updates(), updates);

  PART_set_pending_polycad_overrides(object);
  PART_polycad_override_delay_post_processing();
  PART_post_process_polycad_overrides();
  EXPECT_TRUE(PART_is_pending_polycad_overrides(object));
  PART_polycad_override_undelay_post_processing();
  EXPECT_TRUE(PART_is_pending_polycad_overrides(object));
  PART_post_process_polycad_overrides();
  EXPECT_FALSE(PART_is_pending_polycad_overrides(object));
  EXPECT_EQ(read, 1);
  EXPECT_EQ(UPDATE_ask_n_updates(), updates + 1);
  EXPECT_TRUE(Overrides::PendingParts().empty());

  // An undelay without its delay is reported and leaves the counter alone.
  const int reports = ERROR_ask_reported_assertions();
  PART_polycad_override_undelay_post_processing();
  EXPECT_EQ(ERROR_ask_reported_assertions(), reports + 1);
  EXPECT_EQ(Overrides::AskDelayCounter(), 0);
  CALLBACK_remove_function(cb);
}

TEST_F(OverridesTest, AClosedGateLeavesTheDelayCounterAlone) {
  const tag_t waiting = PART_create("waiting", PART_UNITS_MM);
  PART_set_transient_object(waiting, true);
  ASSY_create_component(context_, waiting, "w", nullptr, "");
  // A load bracketed while overrides are off must not hold back post-processing once they are on.
  PMAN_set_builtin("QKMGR_ImportJtOverrides", "false");
  PART_polycad_override_delay_post_processing();
  PART_polycad_override_undelay_post_processing();
  PMAN_set_builtin("QKMGR_ImportJtOverrides", "true");
  EXPECT_EQ(Overrides::AskDelayCounter(), 0);
  auto* object = dynamic_cast<Kora::PART_part*>(TAG_ask_pointer_of_tag(waiting));
  PART_set_pending_polycad_overrides(object);
  PART_post_process_polycad_overrides();
  EXPECT_FALSE(PART_is_pending_polycad_overrides(object));
}

TEST_F(OverridesTest, CreationClearsThePendingStateOfItsContextParts) {
  // The context waits for its overrides as a part instanced by a loaded assembly would.
  const tag_t top = PART_create("top", PART_UNITS_MM);
  ASSY_create_component(top, context_, "ctx", nullptr, "");
  PART_set_pending_polycad_overrides(dynamic_cast<Kora::PART_part*>(TAG_ask_pointer_of_tag(context_)));
  ASSERT_TRUE(PART_is_pending_polycad_overrides_creation(context_));
  DM_STRUCTURE_add_override({"H1"}, -1, "T1");
  JtOverrideMap map;
  PART_foreign_jt_find_overrides(DM_STRUCTURE_create_synchronizer(), map);
  const int recalculated = OCC__ask_visibility_recalculations();
  PART_foreign_jt_create_overrides(map);
  EXPECT_FALSE(PART_is_pending_polycad_overrides_creation(context_));
  EXPECT_GT(OCC__ask_visibility_recalculations(), recalculated);
}

TEST_F(OverridesTest, AMinimalLoadMatchesArrangementOverridesByOccurrenceNames) {
  using Override = Kora::DataManagement::Model::Load::IArrangementInformation::ArrangementAbsOccDataOverride;
  DM_STRUCTURE_add_arrangement((dir_ + "/context.prt").c_str(), "default",
                               {Override{{Kora::UString("jt")}, 0x08, Kora::UString("T1")},
                                Override{{Kora::UString("other")}, 0x08, Kora::UString("T1")},
                                Override{{Kora::UString("jt"), Kora::UString("more")}, 0x08, Kora::UString("T1")},
                                Override{{Kora::UString("jt")}, 0x01, Kora::UString("T1")}});
  PART_set_pending_polycad_overrides(dynamic_cast<Kora::PART_part*>(TAG_ask_pointer_of_tag(context_)));
  Overrides::PendingParts().insert(context_);
  PART_set_pending_polycad_overrides_creation(context_, true);
  Kora::Assy::StructureDescription::Part* description = ASSY_describe_part_for_minimal_load(context_);
  const int requests = DM_STRUCTURE_ask_arrangement_requests();
  const int updates = UPDATE_ask_n_updates();
  PART_foreign_jt_create_overrides_for_minimal_load({description});
  EXPECT_GT(DM_STRUCTURE_ask_arrangement_requests(), requests);
  // Only the JT override named by the component's occurrence is kept and created.
  EXPECT_EQ(PART_ask_jt_override_info(context_).size(), 3u);
  ExpectPromotion();
  EXPECT_FALSE(PART_is_pending_polycad_overrides_creation(context_));
  EXPECT_TRUE(Overrides::PendingParts().empty());
  EXPECT_GT(OCC__ask_regenerated_part_occs(), 0);
  EXPECT_GT(UPDATE_ask_n_updates(), updates);
  EXPECT_EQ(Overrides::AskDelayCounter(), 0);
  EXPECT_FALSE(PART_ask_transient_retainable_mod_in_progress());
}

TEST_F(OverridesTest, ArrangementsReadOnLoadGiveTheOverridesOfTheStructurePart) {
  using Override = Kora::DataManagement::Model::Load::IArrangementInformation::ArrangementAbsOccDataOverride;
  QKMGR_set_assembly_arrangements_on_load(true);
  DM_STRUCTURE_add_arrangement((dir_ + "/context.prt").c_str(), "default",
                               {Override{{Kora::UString("jt")}, 0x08, Kora::UString("T1")}});
  Kora::Assy::StructureDescription::Part* description = ASSY_describe_part_for_minimal_load(context_);
  ASSERT_EQ(description->GetJtOverridesFromArrangementInfo().size(), 1u);
  PART_foreign_jt_create_overrides_for_minimal_load({description});
  // The description the load made holds them: the context is not asked about again, and its own
  // information, empty, is not where they come from.
  EXPECT_TRUE(PART_ask_jt_override_info(context_).empty());
  ExpectPromotion();
}

// An occurrence path is cut at the transient assemblies above its JT part; each cut is the context
// of its sub-path, whose overrides name the occurrences below it.
TEST_F(OverridesTest, AMinimalLoadLooksForOverridesAtTheTransientAssembliesOfEachPath) {
  using Override = Kora::DataManagement::Model::Load::IArrangementInformation::ArrangementAbsOccDataOverride;
  const auto make = [this](const char* name, bool transient, tag_t child, const char* occurrence,
                           std::vector<Kora::UString> names) {
    const tag_t part = PART_create(name, PART_UNITS_MM);
    PART_set_transient_object(part, transient);
    const std::string file = dir_ + "/" + name + ".prt";
    PART_set_filename_of_part(part, file.c_str());
    DM_SERVICES_add_object(file.c_str(), "");
    if (child != NULL_TAG) ASSY_create_component(part, child, occurrence, nullptr, "");
    DM_STRUCTURE_add_arrangement(file.c_str(), "default", {Override{std::move(names), 0x08, Kora::UString("T1")}});
    return part;
  };
  // leaf (the JT part), transient sub-assembly, assembly that is not transient, transient top.
  const Kora::UString leaf("leaf"), sub_name("sub"), asm_name("asm");
  const tag_t sub = make("sub", true, part_, "leaf", {leaf});
  const tag_t assembly = make("asm", false, sub, "sub", {leaf, sub_name});
  const tag_t top = make("top", true, assembly, "asm", {leaf, sub_name, asm_name});
  // A JT part on its own: a path of one occurrence, which names nothing below its context.
  const tag_t lone = PART_create("lone", PART_UNITS_MM);
  MakeComponentPart(lone, "lone.jt", kComponentJt);
  PART_set_filename_of_part(lone, (dir_ + "/lone.prt").c_str());
  DM_SERVICES_add_object((dir_ + "/lone.prt").c_str(), "");
  DM_STRUCTURE_add_arrangement((dir_ + "/lone.prt").c_str(), "default",
                               {Override{{Kora::UString("lone")}, 0x08, Kora::UString("T1")}});

  struct Case {
    const char* what;
    tag_t occ_part;
    std::set<std::pair<tag_t, int32_t>> records;  // context part, instance count
  };
  const Case cases[] = {
      // The assembly is no cut: its entry is never looked at.
      {"cut at the sub-assembly and the top", top, {{sub, 1}, {top, 3}}},
      {"one occurrence", lone, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    JtOverrideMap map;
    Overrides::FindOverridesForMinimalLoad({c.occ_part}, map);
    std::set<std::pair<tag_t, int32_t>> records;
    for (const auto& [key, list] : map) {
      for (const JtOverrideData& r : list) {
        records.insert({r.m_part, r.m_numInstances});
        EXPECT_EQ(OCC_ask_parent_of_instance(r.m_instances[0]), sub);
        EXPECT_EQ(key, r.m_instances[0]);
      }
    }
    EXPECT_EQ(records, c.records);
    FreeAll(map);
  }
  // Every part on the way was given its arrangement's overrides, the one-occurrence path's too.
  for (const tag_t part : {sub, assembly, top, lone}) EXPECT_EQ(PART_ask_jt_override_info(part).size(), 1u);
}

TEST_F(OverridesTest, AMinimalLoadFreesTheRecordsItFoundWhenFindingFails) {
  // The first context gives a record; loading the second fails before it gives its own.
  const tag_t first = MakeArrangedContext("first");
  const tag_t second = MakeArrangedContext("second");
  PART_set_fully_loaded(second, false);
  const auto refuse = [](int, const void* data, void* failing) {
    if (*static_cast<const tag_t*>(data) == *static_cast<tag_t*>(failing)) {
      ERROR_raise(__FILE__, __LINE__, 641998, "cannot load the second context");
    }
  };
  tag_t failing = second;
  const auto cb = CALLBACK_add_function(PART_fully_loaded_reason, refuse, &failing);
  SM_area_statistics_s before{};
  ASSERT_TRUE(SM_ask_area_statistics(SM_ask_system_transient_area(), &before));
  try {
    PART_foreign_jt_create_overrides_for_minimal_load(
        {ASSY_describe_part_for_minimal_load(first), ASSY_describe_part_for_minimal_load(second)});
    ADD_FAILURE() << "the failed load went unreported";
  } catch (const Kora::Error::Exception& e) {
    EXPECT_EQ(e.askCode(), 641998);
  }
  CALLBACK_remove_function(cb);
  SM_area_statistics_s after{};
  ASSERT_TRUE(SM_ask_area_statistics(SM_ask_system_transient_area(), &after));
  EXPECT_EQ(after.transient_in_use, before.transient_in_use);
  EXPECT_TRUE(PROM_ask_override_promotions(first).empty());
  EXPECT_EQ(Overrides::AskDelayCounter(), 0);
  EXPECT_FALSE(PART_ask_transient_retainable_mod_in_progress());
}

TEST_F(OverridesTest, AMinimalLoadTellsOfReadPartsOnlyWhileTheyLiveAndWait) {
  // A part that waited and was closed since, and a context whose creation already cleared it.
  const tag_t holder = PART_create("holder", PART_UNITS_MM);
  const tag_t closed = PART_create("closed", PART_UNITS_MM);
  PART_set_transient_object(closed, true);
  ASSY_create_component(holder, closed, "c", nullptr, "");
  PART_set_pending_polycad_overrides(dynamic_cast<Kora::PART_part*>(TAG_ask_pointer_of_tag(closed)));
  ASSERT_EQ(PendingTags(), std::vector<tag_t>{closed});
  PART_close(closed);
  const tag_t context = MakeArrangedContext("arranged");
  Overrides::PendingParts().insert(context);
  PART_set_pending_polycad_overrides_creation(context, true);

  std::vector<tag_t> read;
  const auto note = [](int, const void* data, void* parts) {
    static_cast<std::vector<tag_t>*>(parts)->push_back(*static_cast<const tag_t*>(data));
  };
  const auto cb = CALLBACK_add_function(PART_notify_part_read_reason, note, &read);
  EXPECT_NO_THROW(PART_foreign_jt_create_overrides_for_minimal_load({ASSY_describe_part_for_minimal_load(context)}));
  CALLBACK_remove_function(cb);
  // The context is told of its read (by the override import into it and by the driver); the closed
  // part never is.
  ASSERT_FALSE(read.empty());
  for (const tag_t part : read) EXPECT_EQ(part, context);
  EXPECT_FALSE(PART_is_pending_polycad_overrides_creation(context));
  EXPECT_TRUE(Overrides::PendingParts().empty());
}

}  // namespace
}  // namespace jt_test
