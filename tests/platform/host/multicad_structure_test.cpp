// The host models multi-CAD loads ask: instances and instance paths of assemblies, component
// handles, data management's overrides answered by the structure synchroniser, downloads by ticket,
// override promotions and the context state saver.
#include <kora/assy.h>
#include <kora/context.h>
#include <kora/dm_services.h>
#include <kora/dm_structure.h>
#include <kora/occ.h>
#include <kora/occ_instances.h>
#include <kora/occ_parts.h>
#include <kora/part.h>
#include <kora/part_close.h>
#include <kora/prom.h>
#include <kora/prom_overrides.h>
#include <kora/rm.h>
#include <kora/rm_records.h>
#include <kora/sm.h>
#include <kora/tag_handles.h>
#include <support/records_fixture.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <fstream>
#include <string>
#include <vector>
#include <sstream>

namespace records_test {
namespace {

// "Kora::MulticadTestElement": an entity that is an element of a body, as a face or an edge is.
class MulticadTestElement : public Kora::RM_entity {
 public:
  MulticadTestElement(Kora::OM::ClassIdentifier class_id, void* argument) : Kora::RM_entity(class_id, argument) {}
  tag_t ask_body_of_element() const override { return body; }
  tag_t body = NULL_TAG;
};
Kora::OM::ClassIdentifier MulticadTestElementClassId = 0;

Kora::OM::ClassRegistration ElementRegistration() {
  Kora::OM::ClassRegistration r;
  r.name = "Kora::MulticadTestElement";
  r.class_id = &MulticadTestElementClassId;
  r.class_number = 1;
  r.superclass = "Kora::RM_entity";
  r.schema_module = "MulticadTest";
  r.create = Kora::OM::Object::CustomConstructObjectFunction<MulticadTestElement>;
  r.size = [] { return sizeof(MulticadTestElement); };
  return r;
}
Kora::OM::ClassRegistrant g_element_registrant(ElementRegistration());

class MulticadStructureTest : public RecordsFixture {
 protected:
  void SetUp() override {
    RecordsFixture::SetUp();
    DM_STRUCTURE_reset();
    DM_SERVICES_reset();
    OCC__reset_pdi_comp_handles();
    PROM__reset_override_promotions();
    top_ = NewPart("top", PART_UNITS_MM);
    mid_ = NewPart("mid", PART_UNITS_MM);
    leaf_ = NewPart("leaf", PART_UNITS_MM);
    upper_ = ASSY_create_component(top_, mid_, "upper", nullptr, "");
    lower_ = ASSY_create_component(mid_, leaf_, "lower", nullptr, "");
    CONTEXT_set_work_part(top_);
  }
  void TearDown() override {
    DM_STRUCTURE_reset();
    DM_SERVICES_reset();
    OCC__reset_pdi_comp_handles();
    PROM__reset_override_promotions();
    RecordsFixture::TearDown();
  }
  // An element of the body in the body's part.
  static tag_t NewElement(tag_t body) {
    auto* element = static_cast<MulticadTestElement*>(OM_create_object(MulticadTestElementClassId));
    element->body = body;
    return RM_init_entity(element, PART_ask_part_of_object(body));
  }
  tag_t LeafOcc() {
    const tag_t mid = OCC_ask_children_of_part_occ(OCC_ask_root_part_occ(top_)).at(0);
    return OCC_ask_children_of_part_occ(mid).at(0);
  }
  tag_t top_ = NULL_TAG, mid_ = NULL_TAG, leaf_ = NULL_TAG, upper_ = NULL_TAG, lower_ = NULL_TAG;
};

TEST_F(MulticadStructureTest, InstancePathsLeadBackToTheirPartOccurrences) {
  int count = 0;
  tag_t* instances = nullptr;
  OCC_ask_path_of_part_occ(LeafOcc(), &count, &instances);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(instances[0], lower_);
  EXPECT_EQ(instances[1], upper_);
  OCC_instance_path_s* path = OCC_build_ipath_of_instances(instances, count);
  EXPECT_EQ(OCC_ask_part_occ_of_ipath(path), LeafOcc());
  OCC_delete_instance_path(path);
  // Instances that do not chain lead nowhere.
  const tag_t reversed[2] = {instances[1], instances[0]};
  path = OCC_build_ipath_of_instances(reversed, 2);
  EXPECT_EQ(OCC_ask_part_occ_of_ipath(path), NULL_TAG);
  OCC_delete_instance_path(path);
  SM_free(instances);

  EXPECT_EQ(OCC_ask_parent_of_instance(lower_), mid_);
  EXPECT_EQ(OCC_ask_child_of_instance(lower_), leaf_);
  EXPECT_EQ(OCC_cycle_instances_of_part(mid_), std::vector<tag_t>{lower_});
  EXPECT_TRUE(OCC_is_root_part_occ(OCC_ask_root_part_occ(top_)));
  EXPECT_FALSE(OCC_is_root_part_occ(LeafOcc()));
}

// A component whose part is not loaded shows an occurrence part that stands for the part: a stub,
// until the part is loaded again.
TEST_F(MulticadStructureTest, AComponentWhosePartIsNotLoadedShowsAnUnloadedOccurrencePart) {
  const tag_t leaf_occ = LeafOcc();
  const tag_t leaf_occ_in_mid = OCC_ask_children_of_part_occ(OCC_ask_root_part_occ(mid_)).at(0);
  const std::string name = ASSY_ask_component_child_name(lower_);
  EXPECT_EQ(OCC_ask_occ_part_of_part_occ_tol(leaf_occ), leaf_);
  EXPECT_EQ(OCC_ask_unloaded_occ_part_of_component(lower_), NULL_TAG);
  PART_close(leaf_);

  const tag_t unloaded = OCC_ask_occ_part_of_part_occ_tol(leaf_occ);
  ASSERT_NE(unloaded, NULL_TAG);
  EXPECT_FALSE(TAG_ask_tag_loaded(unloaded));
  EXPECT_EQ(OCC_ask_child_of_instance(lower_), unloaded);
  EXPECT_EQ(OCC_ask_unloaded_occ_part(name.c_str()), unloaded);
  EXPECT_STREQ(OCC_ask_part_name_of_unloaded_occ_part(unloaded), name.c_str());
  EXPECT_EQ(OCC_ask_part_of_occ_part_tol(unloaded), NULL_TAG);
  EXPECT_TRUE(OCC_cycle_instances_of_part(unloaded).empty());
  EXPECT_FALSE(Kora::OCC::IsPartOfPartOccConsideredLoaded(leaf_occ));
  EXPECT_TRUE(Kora::OCC::IsUsable(unloaded, 0, 1));
  EXPECT_FALSE(Kora::OCC::IsUsable(unloaded, 1, 0));
  // It is shown in every loaded tree that holds the component.
  const std::vector<tag_t> shown = OCC_ask_part_occs_of_occ_part(unloaded);
  EXPECT_EQ(std::set<tag_t>(shown.begin(), shown.end()), (std::set<tag_t>{leaf_occ, leaf_occ_in_mid}));

  // Loaded again, the part stands in its place.
  leaf_ = PART_create(name.c_str(), PART_UNITS_MM);
  EXPECT_EQ(OCC_ask_occ_part_of_part_occ_tol(leaf_occ), leaf_);
  EXPECT_EQ(OCC_ask_child_of_instance(lower_), leaf_);
  EXPECT_TRUE(OCC_ask_part_occs_of_occ_part(unloaded).empty());
  EXPECT_TRUE(Kora::OCC::IsPartOfPartOccConsideredLoaded(leaf_occ));
}

// A closed part that has a file has one tag: its occurrence part is the stub that what else held the
// part now holds, and opening the part again brings the part back in both places.
TEST_F(MulticadStructureTest, AClosedPartWithAFileShowsTheStubItsReferrersHold) {
  const char* file = "/w/multicad_filed_leaf.prt";
  const tag_t filed = NewPart("filed_leaf", PART_UNITS_MM);
  PART_set_filename_of_part(filed, file);
  const tag_t component = ASSY_create_component(mid_, filed, "filed", nullptr, "");
  const std::string name = ASSY_ask_component_child_name(component);
  const tag_t holder = NewEntity(part_);
  const int key = (1 << 16) | (1950 << 5) | 1, companion = key | RM_COMPANION_BIT, one = 1, first = 1;
  rm204(&holder, &key, &companion, &one, &filed);
  const auto held = [&] {
    tag_t tag = NULL_TAG;
    rm404(&holder, &key, &first, &one, &tag);
    return tag;
  };
  const auto filed_occ = [&] {
    for (tag_t occ : OCC_ask_children_of_part_occ(OCC_ask_root_part_occ(mid_))) {
      if (OCC_ask_component_of_part_occ(occ) == component) return occ;
    }
    return NULL_TAG;
  };
  PART_close(filed);

  const tag_t stub = held();
  ASSERT_FALSE(TAG_ask_tag_loaded(stub));
  EXPECT_EQ(OCC_ask_occ_part_of_part_occ_tol(filed_occ()), stub);
  EXPECT_EQ(OCC_ask_child_of_instance(component), stub);
  EXPECT_EQ(OCC_ask_unloaded_occ_part(name.c_str()), stub);
  EXPECT_STREQ(OCC_ask_part_name_of_unloaded_occ_part(stub), name.c_str());
  // Shown in mid's own tree and in top's, below mid.
  const std::vector<tag_t> shown = OCC_ask_part_occs_of_occ_part(stub);
  EXPECT_EQ(shown.size(), 2u);
  EXPECT_NE(std::find(shown.begin(), shown.end(), filed_occ()), shown.end());

  // Opened again, the part is back in the record and in the structure, and the stub stands for nothing.
  const tag_t back = PART_create(name.c_str(), PART_UNITS_MM);
  PART_set_filename_of_part(back, file);
  PART_run_open_fns(back);
  EXPECT_EQ(held(), back);
  EXPECT_EQ(OCC_ask_occ_part_of_part_occ_tol(filed_occ()), back);
  EXPECT_EQ(OCC_ask_part_name_of_unloaded_occ_part(stub), nullptr);
  EXPECT_TRUE(OCC_ask_part_occs_of_occ_part(stub).empty());

  // Closed once more, it is the same stub again.
  PART_close(back);
  EXPECT_EQ(held(), stub);
  EXPECT_EQ(OCC_ask_occ_part_of_part_occ_tol(filed_occ()), stub);
}

TEST_F(MulticadStructureTest, TheSynchroniserAnswersOverridesInTermsOfLoadedInstances) {
  OCC_set_pdi_comp_handle(upper_, "U");
  OCC_set_pdi_comp_handle(lower_, "L");
  DM_STRUCTURE_add_override({"U", "L"}, -1, "T");
  const auto sync = DM_STRUCTURE_create_synchronizer();

  Kora::Part::OverrideQueryAnswer all;
  sync->QueryOverrides(all);
  ASSERT_EQ(all.size(), 1u);
  const Kora::Part::OverrideEntryPtr entry = *all.begin()->second.begin();
  const auto elements = entry->GetOccurrencePath();
  ASSERT_EQ(elements.size(), 2u);
  EXPECT_EQ(sync->ResolvePathElement(elements[0]), upper_);
  EXPECT_EQ(sync->ResolvePathElement(entry->GetKeyElement()), lower_);
  EXPECT_EQ(entry->GetAnchorElement(), nullptr);
  EXPECT_EQ(entry->GetOverrideFileTicket(), Kora::UString("T"));

  // A path query answers the override whose component handles are the path's, with its tag handles.
  Kora::Part::PathQuery query;
  auto path = std::make_shared<Kora::Part::HandlePairPath>();
  path->push_back(std::make_shared<std::pair<std::string, std::string>>("tagU", "U"));
  path->push_back(std::make_shared<std::pair<std::string, std::string>>("tagL", "L"));
  query[Kora::DataManagement::PartIdentifier(Kora::UString("top.prt"))].insert(path);
  Kora::Part::OverrideQueryAnswer answer;
  sync->QueryOverridesOfPaths(query, answer);
  ASSERT_EQ(answer.size(), 1u);
  const Kora::Part::OverrideEntryPtr found = *answer.begin()->second.begin();
  EXPECT_EQ(found->GetHandleOfElement(found->GetKeyElement()), "tagL");
  path->pop_back();
  answer.clear();
  sync->QueryOverridesOfPaths(query, answer);
  EXPECT_TRUE(answer.empty());

  EXPECT_EQ(Kora::DataManagement::PartIdentifier(Kora::UString("top.prt")).GetPartObject(), nullptr);
  DM_SERVICES_add_object("top.prt", "");
  EXPECT_NE(Kora::DataManagement::PartIdentifier(Kora::UString("top.prt")).GetPartObject(), nullptr);
}

TEST_F(MulticadStructureTest, TicketsDownloadTheirFilesOnce) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("multicad_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  DM_STRUCTURE_set_download_directory(dir.c_str());
  DM_STRUCTURE_add_ticket_file("../T", "bytes");
  const char* tickets[2] = {"../T", "unknown"};
  char* files[2] = {nullptr, nullptr};
  EXPECT_EQ(QKMGR_download_files_from_tickets(2, tickets, files), 1);
  ASSERT_NE(files[0], nullptr);
  EXPECT_EQ(files[1], nullptr);
  // The copy lies in the download directory whatever the ticket says.
  EXPECT_EQ(std::filesystem::path(files[0]).parent_path(), dir);
  std::stringstream bytes;
  bytes << std::ifstream(files[0]).rdbuf();
  EXPECT_EQ(bytes.str(), "bytes");
  char* again = nullptr;
  EXPECT_EQ(QKMGR_download_files_from_tickets(1, tickets, &again), 0);
  EXPECT_STREQ(again, files[0]);
  SM_free(files[0]);
  SM_free(again);
  std::filesystem::remove_all(dir);
}

TEST_F(MulticadStructureTest, OverridePromotionsReplaceOrConsumeBodyOccurrencesOfTheirContext) {
  const tag_t body = NewEntity(leaf_);
  const tag_t result = NewEntity(top_);
  const tag_t source = OCC_establish_occ_setting_vis(LeafOcc(), body);
  ASSERT_NE(source, NULL_TAG);
  EXPECT_EQ(PROM_create_override_promotion(body, result), PROM_ERR_BAD_OVERRIDE_SOURCE);
  EXPECT_EQ(PROM_create_override_promotion(source, result), 0);
  // The result is a promotion of the body through its component, as the promotion queries see it.
  EXPECT_EQ(PROM_ask_base_of_promotion(result), body);
  EXPECT_EQ(PROM_ask_source_part_occ(result), LeafOcc());
  EXPECT_EQ(PROM_ask_top_prom_of_solid_in_assy(body, LeafOcc()), result);
  // What the context shows of it in the component stands for the body: promoting through it again
  // replaces the first result.
  const tag_t shown = OCC_establish_occ_setting_vis(LeafOcc(), result);
  ASSERT_NE(shown, NULL_TAG);
  const tag_t again = NewEntity(top_);
  EXPECT_EQ(PROM_create_override_promotion(shown, again), 0);
  EXPECT_FALSE(PROM_is_object_a_promotion(result));
  EXPECT_EQ(PROM_ask_promotions_of(body), std::vector<tag_t>{again});
  // A result stands for one body only.
  EXPECT_EQ(PROM_create_override_promotion(OCC_establish_occ_setting_vis(LeafOcc(), NewEntity(leaf_)), again),
            PROM_ERR_BAD_OVERRIDE_RESULT);
  // A consumed promotion's context is the work part, which the saver changes for its function only.
  CONTEXT_set_work_part(mid_);
  {
    Kora::Part::Context::CoreContextStateSaver saver;
    saver.ExecuteWithWorkPart(top_, [&] { EXPECT_EQ(PROM_create_override_promotion(source, NULL_TAG), 0); });
    EXPECT_EQ(CONTEXT_ask_work_part(), top_);
  }
  EXPECT_EQ(CONTEXT_ask_work_part(), mid_);
  const auto promotions = PROM_ask_override_promotions(top_);
  ASSERT_EQ(promotions.size(), 1u);
  EXPECT_EQ(promotions[0].result, NULL_TAG);
  EXPECT_EQ(PROM_ask_top_prom_of_solid_in_assy(body, LeafOcc()), NULL_TAG);
}

// What a component shows in the assembly loses the bodies overrides replaced or consumed there,
// with their elements; the same part seen from another assembly keeps them.
TEST_F(MulticadStructureTest, OverriddenBodiesAreNoLongerShownByTheirComponentInTheContext) {
  const tag_t replaced = NewEntity(leaf_);
  const tag_t consumed = NewEntity(leaf_);
  const tag_t kept = NewEntity(leaf_);
  const tag_t replaced_face = NewElement(replaced);
  const tag_t consumed_edge = NewElement(consumed);
  const tag_t kept_face = NewElement(kept);
  const std::set<tag_t> all{replaced, consumed, kept, replaced_face, consumed_edge, kept_face};
  const auto shown = [](tag_t part_occ) {
    std::set<tag_t> prototypes;
    for (tag_t occurrence : OCC_cycle_ents_in_part_occ(part_occ, -1)) {
      prototypes.insert(OCC_ask_prototype_of_occ(occurrence));
    }
    return prototypes;
  };
  const tag_t leaf_in_mid = OCC_ask_children_of_part_occ(OCC_ask_root_part_occ(mid_)).at(0);
  ASSERT_EQ(shown(LeafOcc()), all);

  const tag_t result = NewEntity(top_);
  ASSERT_EQ(PROM_create_override_promotion(OCC_establish_occ_setting_vis(LeafOcc(), replaced), result), 0);
  CONTEXT_set_work_part(top_);
  ASSERT_EQ(PROM_create_override_promotion(OCC_establish_occ_setting_vis(LeafOcc(), consumed), NULL_TAG), 0);
  EXPECT_EQ(shown(LeafOcc()), (std::set<tag_t>{kept, kept_face}));
  EXPECT_EQ(shown(leaf_in_mid), all);

  // A result that goes gives its body back to the component, and the body's elements with it.
  OM_delete_object_of_tag(result);
  EXPECT_EQ(shown(LeafOcc()), (std::set<tag_t>{replaced, replaced_face, kept, kept_face}));
}

}  // namespace
}  // namespace records_test
