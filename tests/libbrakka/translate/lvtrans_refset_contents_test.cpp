// The contents of a reference set's translation: own bodies and geometry, facet bodies standing
// for definitions that are not translated, and the translation of a reference set by name.
#include <kora/assy.h>
#include <kora/design_occurrence.h>
#include <kora/occ.h>
#include <kora/part.h>
#include <kora/pdm_design_features.h>
#include <kora/prom.h>
#include <kora/rdebug.h>
#include <kora/refset.h>
#include <kora/rm_hidden.h>
#include <kora/rm_owning_records.h>
#include <kora/rm_records.h>
#include <kora/sm.h>
#include <kora/undo.h>

#include <filesystem>
#include <fstream>

#include "translate_fixture.h"

namespace translate_test {
namespace {

std::vector<tag_t> FlatContents(tag_t refset, tag_t part) {
  int n = -1;
  tag_t* objects = nullptr;
  LVTRANS_QK_determine_refset_contents(refset, part, &n, &objects);
  std::vector<tag_t> out(objects, objects + n);
  SM_free(objects);
  return out;
}

class LvtransContentsTest : public TranslateTest {
 protected:
  void SetUp() override {
    TranslateTest::SetUp();
    for (int i = 0; i < 2; ++i) bodies_[i] = MakeSolids(MakeBlock(), 20 + i).body;
    facets_of_first_ = FACET_create_body(bodies_[0]);
    standalone_ = MakeStrip(part_, 2);
    light_ = OCC_create_ref_set(part_, "Light");
    OCC_add_to_reference_set(light_, bodies_[1], false);
    OCC_add_to_reference_set(light_, standalone_, false);
  }
  std::vector<tag_t> Contents(tag_t refset) { return FlatContents(refset, part_); }
  static int TrianglesIn(const std::string& jt) {
    std::ifstream in(jt);
    int n = 0;
    for (std::string line; std::getline(in, line);) n += line.rfind("triangle ", 0) == 0;
    return n;
  }

  tag_t bodies_[2] = {};
  tag_t facets_of_first_ = NULL_TAG;
  tag_t standalone_ = NULL_TAG;
  tag_t light_ = NULL_TAG;
};

TEST_F(LvtransContentsTest, FacetBodiesGoInOnlyForDefinitionsLeftOut) {
  // The whole part: its bodies, and the facet model that stands for no body.
  EXPECT_EQ(Contents(NULL_TAG), (std::vector<tag_t>{bodies_[0], bodies_[1], standalone_}));
  EXPECT_EQ(Contents(light_), (std::vector<tag_t>{bodies_[1], standalone_}));

  // A merged translation of "Light" leaves the first body out, so its facets stand for it.
  ASSERT_EQ(LVTRANS_QK_update_config_option("vismerge", "true"), 0);
  ASSERT_EQ(LVTRANS_QK_update_config_option("useRefsets", "Light"), 0);
  EXPECT_EQ(Contents(NULL_TAG), (std::vector<tag_t>{bodies_[0], bodies_[1], facets_of_first_, standalone_}));
  OCC_add_to_reference_set(light_, bodies_[0], false);
  EXPECT_EQ(Contents(NULL_TAG), (std::vector<tag_t>{bodies_[0], bodies_[1], standalone_}));
  // Its facets in the set beside it stay out while it is chosen.
  OCC_add_to_reference_set(light_, facets_of_first_, false);
  EXPECT_EQ(Contents(light_), (std::vector<tag_t>{bodies_[1], standalone_, bodies_[0]}));

  // A condemned definition is still loaded and still the set's: its facets do not bring back what
  // was deleted from the set's translation.
  ASSERT_EQ(LVTRANS_QK_update_config_option("vismerge", "false"), 0);
  RM_condemn_entity(bodies_[0]);
  EXPECT_EQ(Contents(light_), (std::vector<tag_t>{bodies_[1], standalone_}));
  RM_reprieve_entity(bodies_[0]);
}

TEST_F(LvtransContentsTest, TranslateRefsetByNameOrObjects) {
  struct Case {
    const char* name;
    int result;
    const char* log;
  };
  OCC_create_ref_set(part_, "Bare");
  const Case refused[] = {
      {"Empty", 1, nullptr},
      {"Missing", 1, "**** LVTRANS_QK_translate_refset: Asked to translate refset Missing which could not be found in part "},
      {"Bare", 1, "**** LVTRANS_QK: Nothing to translate for Lumivue - no data generated\n"},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.name);
    SYSLOG_clear();
    Kora::UString jt("refused");
    EXPECT_EQ(LVTRANS_QK_translate_refset(part_, c.name, 0, nullptr, nullptr, dir_.c_str(), &jt, nullptr, nullptr,
                                          false),
              c.result);
    if (c.log != nullptr) {
      EXPECT_EQ(Count(SYSLOG_ask_contents(), c.log), 1);
    }
    EXPECT_EQ(Count(SYSLOG_ask_contents(), "Translated data for reference set"), 0);
  }
  EXPECT_FALSE(std::filesystem::exists(dir_ + "/refused.jt"));

  SYSLOG_clear();
  Kora::UString jt("hub__Light");
  ASSERT_EQ(LVTRANS_QK_translate_refset(part_, "Light", 0, nullptr, nullptr, dir_.c_str(), &jt, nullptr, nullptr,
                                        false),
            0);
  EXPECT_EQ(TrianglesIn(dir_ + "/hub__Light.jt"), 2);
  EXPECT_EQ(Count(SYSLOG_ask_contents(), "  LVTRANS: Translated data for reference set [Light] in: CPU time:  "), 1);

  const tag_t more = MakeStrip(part_, 5);
  Kora::UString given("given");
  ASSERT_EQ(LVTRANS_QK_translate_refset(part_, "Light", 1, &more, nullptr, dir_.c_str(), &given, nullptr, nullptr,
                                        false),
            0);
  EXPECT_EQ(TrianglesIn(dir_ + "/given.jt"), 5);
  EXPECT_EQ(UNDO_QK_ask_mark_count(), 0);

  // Under Vismerge the translator gathers the contents itself: without objects it is called with
  // none for any name, a missing or empty set too; only "Empty" still stops before it.
  ASSERT_EQ(LVTRANS_QK_update_config_option("vismerge", "true"), 0);
  const auto calls = ModuleSymbol<const char* (*)()>("LVTRANS__ask_calls");
  struct Merged {
    const char* name;
    int result;
  };
  const Merged merged[] = {{"Light", 0}, {"Missing", 0}, {"Bare", 0}, {"Empty", 1}};
  for (const Merged& c : merged) {
    SCOPED_TRACE(std::string("Vismerge ") + c.name);
    SYSLOG_clear();
    const std::string leaf = std::string("merged_") + c.name;
    Kora::UString merged_jt(leaf.c_str());
    EXPECT_EQ(LVTRANS_QK_translate_refset(part_, c.name, 0, nullptr, nullptr, dir_.c_str(), &merged_jt, nullptr,
                                          nullptr, false),
              c.result);
    const int called = c.result == 0 ? 1 : 0;
    EXPECT_EQ(Count(calls(), "translate_refset " + leaf + " objects 0 promotion 0\n"), called);
    EXPECT_EQ(Count(SYSLOG_ask_contents(), "Translated data for reference set [" + std::string(c.name) + "]"), called);
    EXPECT_EQ(Count(SYSLOG_ask_contents(), "Nothing to translate"), 0);
    EXPECT_EQ(Count(SYSLOG_ask_contents(), "could not be found"), 0);
  }
  EXPECT_TRUE(std::filesystem::exists(dir_ + "/merged_Light.jt"));
  EXPECT_EQ(TrianglesIn(dir_ + "/merged_Light.jt"), 0);
  EXPECT_EQ(UNDO_QK_ask_mark_count(), 0);
}

struct Sorted {
  std::vector<tag_t> own;
  std::vector<tag_t> part_occs;
  std::vector<int> flags;
  std::vector<std::vector<tag_t>> objects;
  std::vector<std::vector<int>> object_flags;
  std::vector<tag_t> promoted;
};

Sorted Categorize(tag_t refset, tag_t part) {
  int n_own = 0, n_components = 0, n_promoted = 0;
  tag_t *own = nullptr, *part_occs = nullptr, *promoted = nullptr;
  int *flags = nullptr, *counts = nullptr;
  tag_t** arrays = nullptr;
  int** object_flags = nullptr;
  LVTRANS_QK_categorize_assy_refset_contents(refset, part, &n_own, &own, &n_components, &part_occs, &flags, &counts,
                                             &arrays, &n_promoted, &promoted, &object_flags);
  Sorted sorted{{own, own + n_own},
                {part_occs, part_occs + n_components},
                {flags, flags + n_components},
                {},
                {},
                {promoted, promoted + n_promoted}};
  for (int i = 0; i < n_components; ++i) {
    sorted.objects.emplace_back(arrays[i], arrays[i] + counts[i]);
    sorted.object_flags.emplace_back(object_flags[i], object_flags[i] + counts[i]);
    SM_free(arrays[i]);
    SM_free(object_flags[i]);
  }
  for (void* block : {static_cast<void*>(own), static_cast<void*>(part_occs), static_cast<void*>(flags),
                      static_cast<void*>(counts), static_cast<void*>(arrays), static_cast<void*>(object_flags),
                      static_cast<void*>(promoted)}) {
    SM_free(block);
  }
  return sorted;
}

TEST_F(LvtransContentsTest, SortedContentsKeepEachComponentsBodiesApart) {
  const tag_t assembly = PART_create((dir_ + "/car.prt").c_str(), PART_UNITS_MM);
  const tag_t own_strip = MakeStrip(assembly, 1);
  ASSY_create_component(assembly, part_, "WHEEL", nullptr, nullptr);
  const tag_t wheel = OCC_ask_children_of_part_occ(OCC_ask_root_part_occ(assembly)).at(0);
  const tag_t first = OCC_find_occurrence(wheel, bodies_[0], true);
  const tag_t second = OCC_find_occurrence(wheel, bodies_[1], true);

  Sorted sorted = Categorize(NULL_TAG, assembly);
  EXPECT_EQ(sorted.own, (std::vector<tag_t>{own_strip}));
  EXPECT_EQ(sorted.part_occs, (std::vector<tag_t>{wheel}));
  EXPECT_EQ(sorted.flags, (std::vector<int>{2}));
  ASSERT_EQ(sorted.objects.size(), 1u);
  EXPECT_EQ(sorted.objects[0], (std::vector<tag_t>{first, second}));
  EXPECT_EQ(sorted.object_flags[0], (std::vector<int>{2, 2}));
  EXPECT_TRUE(sorted.promoted.empty());
  // A component's body that is not alive stays out, as the part's own would.
  RM_condemn_entity(bodies_[0]);
  EXPECT_EQ(Categorize(NULL_TAG, assembly).objects.at(0), (std::vector<tag_t>{second}));
  RM_reprieve_entity(bodies_[0]);

  // Only what some reference set holds, in the assembly and in its components.
  ASSERT_EQ(LVTRANS_QK_update_config_option("useRefsets", "ALL_NAMED"), 0);
  sorted = Categorize(NULL_TAG, assembly);
  EXPECT_TRUE(sorted.own.empty());
  ASSERT_EQ(sorted.objects.size(), 1u);
  EXPECT_EQ(sorted.objects[0], (std::vector<tag_t>{second}));

  // A reference set of the assembly: its members are the own objects.
  const tag_t top = OCC_create_ref_set(assembly, "Top");
  OCC_add_to_reference_set(top, own_strip, false);
  RDEBUG__enabled = true;
  RDEBUG_set_flag("LVTRANS_jt", 1);
  SYSLOG_clear();
  sorted = Categorize(top, assembly);
  const std::string log = SYSLOG_ask_contents();
  RDEBUG_clear_all();
  RDEBUG__enabled = false;
  EXPECT_EQ(sorted.own, (std::vector<tag_t>{own_strip}));
  EXPECT_EQ(sorted.part_occs, (std::vector<tag_t>{wheel}));
  EXPECT_EQ(Count(log, "categorize_assy_refset_contents of part=" + std::to_string(assembly) + " name=Top\n"), 1);
  EXPECT_EQ(Count(log, "part_occ_tags[0]=[" + std::to_string(wheel) + "]     component_name=WHEEL\n"), 1);
}

TEST_F(LvtransContentsTest, SortedContentsOfAMergedTranslationKeepToTheNamedSets) {
  ASSERT_EQ(LVTRANS_QK_update_config_option("vismerge", "true"), 0);
  struct Case {
    const char* use_refsets;
    std::vector<tag_t> own;
  };
  // The fixture's part has no set of a model name and so no model reference set: "DEFAULT" names
  // nothing it holds, as a list of names it lacks does, and both leave every own object out.
  const Case cases[] = {
      {"ALL", {bodies_[0], bodies_[1], standalone_}},
      {"Light", {bodies_[1], standalone_}},
      {"Missing, Light", {bodies_[1], standalone_}},
      {"Missing", {}},
      {"DEFAULT", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.use_refsets);
    ASSERT_EQ(LVTRANS_QK_update_config_option("useRefsets", c.use_refsets), 0);
    EXPECT_EQ(Categorize(NULL_TAG, part_).own, c.own);
  }
}

// An assembly (the fixture's part) holding a component "WHEEL" of a wheel part, and a body of the
// assembly promoted from the wheel's body through that component.
class LvtransPromotionsTest : public TranslateTest {
 protected:
  void SetUp() override {
    TranslateTest::SetUp();
    assembly_ = part_;
    wheel_ = PART_create((dir_ + "/wheel.prt").c_str(), PART_UNITS_MM);
    part_ = wheel_;
    base_ = MakeSolids(MakeBlock(), 40).body;
    part_ = assembly_;
    light_ = OCC_create_ref_set(wheel_, "Light");
    instance_ = ASSY_create_component(assembly_, wheel_, "WHEEL", nullptr, nullptr);
    wheel_occ_ = OCC_ask_children_of_part_occ(OCC_ask_root_part_occ(assembly_)).at(0);
    promotion_ = MakeSolids(MakeBlock(), 41).body;
    PROM_make_promotion(promotion_, base_);
  }
  std::vector<tag_t> Contents(tag_t refset) { return FlatContents(refset, assembly_); }

  tag_t assembly_ = NULL_TAG, wheel_ = NULL_TAG, base_ = NULL_TAG, light_ = NULL_TAG;
  tag_t instance_ = NULL_TAG, wheel_occ_ = NULL_TAG, promotion_ = NULL_TAG;
};

TEST_F(LvtransPromotionsTest, PromotedBodiesGoInAsTheirOccurrenceInTheSourceComponent) {
  const std::vector<tag_t> whole = Contents(NULL_TAG);
  ASSERT_EQ(whole.size(), 1u);
  const tag_t occurrence = whole[0];
  EXPECT_NE(occurrence, promotion_);
  EXPECT_EQ(PROM_ask_occurrence(promotion_), occurrence);
  EXPECT_EQ(OCC_ask_prototype(occurrence), promotion_);
  EXPECT_EQ(OCC_ask_part_occurrence(occurrence), wheel_occ_);
  EXPECT_TRUE(RM_is_hidden(occurrence));
  EXPECT_EQ(Contents(NULL_TAG), whole) << "the occurrence made once is used again";

  // A reference set holding the component takes the promotion while the component's own
  // reference set shows the base; as a member too, it is collected once.
  const tag_t top = OCC_create_ref_set(assembly_, "Top");
  OCC_add_to_reference_set(top, instance_, false);
  EXPECT_EQ(Contents(top), whole);
  ASSY_set_component_ref_set(instance_, "Light");
  EXPECT_TRUE(Contents(top).empty());
  OCC_add_to_reference_set(light_, base_, false);
  EXPECT_EQ(Contents(top), whole);
  OCC_add_to_reference_set(top, promotion_, false);
  EXPECT_EQ(Contents(top), whole);

  // Only a merged translation takes a promotion that is not alive.
  RM_condemn_entity(promotion_);
  EXPECT_TRUE(Contents(NULL_TAG).empty());
  ASSERT_EQ(LVTRANS_QK_update_config_option("vismerge", "true"), 0);
  EXPECT_EQ(Contents(NULL_TAG), whole);
  RM_reprieve_entity(promotion_);

  // A promotion whose component went has no occurrence to go in as.
  ASSERT_EQ(LVTRANS_QK_update_config_option("vismerge", "false"), 0);
  ASSY_delete_component(instance_);
  EXPECT_TRUE(Contents(NULL_TAG).empty());
}

TEST_F(LvtransPromotionsTest, PromotionGeometryStandsForTheBaseItWasPromotedFrom) {
  // The promotion shows the wheel's body, so the wheel's copy of it is not added beside it.
  LVTRANS_refset_list_t out;
  LVTRANS_QK_get_all_promotion_part_occ_geometries(wheel_occ_, &promotion_, 1, "ALL", out);
  EXPECT_EQ(std::vector<tag_t>(out.begin(), out.end()), (std::vector<tag_t>{promotion_}));
}

TEST_F(LvtransPromotionsTest, SortedContentsTellComponentsReachedThroughPromotions) {
  // The wheel's body also reaches the component through its occurrence: the promotion wins.
  ASSERT_EQ(LVTRANS_QK_update_config_option("vismerge", "true"), 0);
  ASSERT_EQ(LVTRANS_QK_update_config_option("useRefsets", "ALL"), 0);
  Sorted sorted = Categorize(NULL_TAG, assembly_);
  const tag_t occurrence = PROM_ask_occurrence(promotion_);
  ASSERT_NE(occurrence, NULL_TAG);
  const std::vector<tag_t> wheel_objects{occurrence, OCC_find_occurrence(wheel_occ_, base_, true)};
  EXPECT_TRUE(sorted.own.empty());
  EXPECT_EQ(sorted.part_occs, (std::vector<tag_t>{wheel_occ_}));
  EXPECT_EQ(sorted.flags, (std::vector<int>{1}));
  ASSERT_EQ(sorted.objects.size(), 1u);
  EXPECT_EQ(sorted.objects[0], wheel_objects);
  EXPECT_EQ(sorted.object_flags[0], (std::vector<int>{1, 2}));
  EXPECT_EQ(sorted.promoted, (std::vector<tag_t>{wheel_occ_}));

  // A reference set holding the component: what the component's own reference set leaves out
  // stays out, promotion and body alike, while the component still counts as promoted.
  const tag_t top = OCC_create_ref_set(assembly_, "Top");
  OCC_add_to_reference_set(top, instance_, false);
  ASSY_set_component_ref_set(instance_, "Light");
  sorted = Categorize(top, assembly_);
  EXPECT_TRUE(sorted.part_occs.empty());
  EXPECT_EQ(sorted.promoted, (std::vector<tag_t>{wheel_occ_}));
  OCC_add_to_reference_set(light_, base_, false);
  sorted = Categorize(top, assembly_);
  ASSERT_EQ(sorted.objects.size(), 1u);
  EXPECT_EQ(sorted.objects[0], wheel_objects);
}

TEST_F(LvtransPromotionsTest, GeometryOfOwningRecordsAndOfKcePartsDesignFeaturesStaysOut) {
  const tag_t strips[3] = {MakeStrip(assembly_, 1), MakeStrip(assembly_, 1), MakeStrip(assembly_, 1)};
  const tag_t keeps = RM_create_owning_record(assembly_, 1);
  const tag_t owns = RM_create_owning_record(assembly_, 3);
  RM_add_owned_object(keeps, strips[0]);
  RM_add_owned_object(owns, strips[1]);
  const tag_t all = OCC_create_ref_set(assembly_, "All");
  for (const tag_t strip : strips) OCC_add_to_reference_set(all, strip, false);
  EXPECT_EQ(Contents(all), (std::vector<tag_t>{strips[0], strips[2]}));

  const tag_t feature = PDM_create_design_feature(assembly_);
  PDM_add_design_feature_object(feature, strips[2]);
  RTENV_set_kpd_active(true);
  EXPECT_EQ(Categorize(all, assembly_).own, (std::vector<tag_t>{strips[0], strips[2]})) << "not a KCE part";

  // A KCE part: its first instance holds its content.
  ASSY_delete_component(instance_);
  const tag_t content = PART_create((dir_ + "/content.prt").c_str(), PART_UNITS_MM);
  ASSY_create_design_occurrence_instance(assembly_, content, "CONTENT", nullptr, nullptr,
                                         ASSY_DESIGN_OCCURRENCE_KIND_KCE);
  RDEBUG__enabled = true;
  RDEBUG_set_flag("LVTRANS_jt", 1);
  SYSLOG_clear();
  EXPECT_EQ(Categorize(all, assembly_).own, (std::vector<tag_t>{strips[0]}));
  const std::string log = SYSLOG_ask_contents();
  RDEBUG_clear_all();
  RDEBUG__enabled = false;
  RTENV_set_kpd_active(false);
  EXPECT_EQ(Count(log, "LVTRANS_jt: DF tag: " + std::to_string(feature) + " \n"), 1);
  EXPECT_EQ(Count(log, "LVTRANS_jt:       geometric object[0] tag : " + std::to_string(strips[2]) + " \n"), 1);
  EXPECT_EQ(Count(log, "LVTRANS_jt:       geometric object[0] type : 139 \n"), 1);
}

}  // namespace
}  // namespace translate_test
