// Reference sets of useRefsets values, membership in a list of them, and the geometries of a
// component's promotion JT file.
#include <kora/assy.h>
#include <kora/design_occurrence.h>
#include <kora/mach.h>
#include <kora/occ.h>
#include <kora/part.h>
#include <kora/part_state.h>
#include <kora/refset.h>
#include <kora/refset_names.h>

#include "translate_fixture.h"

namespace translate_test {
namespace {

// Checks how a useRefsets value becomes a list of reference set tags, how a body is looked up in
// such a list, which geometries a component's promotion JT file gets, and how design feature and
// KCE parts are recognised. SetUp gives the part three solid bodies and two sets: the third body
// goes into "Light", the first into "a,b", and the second into neither. The expected lists in the
// tests rest on that uneven spread. The tables run through one loop each, with SCOPED_TRACE naming
// the row that failed.
class LvtransRefsetsTest : public TranslateTest {
 protected:
  void SetUp() override {
    TranslateTest::SetUp();
    for (int i = 0; i < 3; ++i) bodies_[i] = MakeSolids(MakeBlock(), 10 + i).body;
    light_ = OCC_create_ref_set(part_, "Light");
    // The comma in the name forces a useRefsets value to escape it: a\,b is this one set, while
    // a,b is two names the part lacks.
    comma_ = OCC_create_ref_set(part_, "a,b");
    OCC_add_to_reference_set(light_, bodies_[2], false);
    OCC_add_to_reference_set(comma_, bodies_[0], false);
  }
  static std::vector<tag_t> Plain(const LVTRANS_refset_list_t& list) { return {list.begin(), list.end()}; }

  tag_t bodies_[3] = {};
  tag_t light_ = NULL_TAG;
  tag_t comma_ = NULL_TAG;
};

TEST_F(LvtransRefsetsTest, UseRefsetsValuesNameTheirReferenceSets) {
  LVTRANS_refset_list_t out;
  // "DEFAULT" yields one entry per model name, so the expected length follows this list and not a
  // fixed number.
  const size_t model_names = ASSY_ask_model_reference_sets().size();
  // Without a set of a model name, each name stands for the part's model reference set.
  LVTRANS_QK_get_refsets(part_, "DEFAULT", out);
  EXPECT_EQ(Plain(out), std::vector<tag_t>(model_names, REFSET_ask_model(part_)));
  const tag_t model = OCC_create_ref_set(part_, ASSY_ask_model_reference_sets().front().c_str());
  LVTRANS_QK_get_refsets(part_, "DEFAULT", out);
  ASSERT_EQ(out.size(), model_names);
  EXPECT_EQ(out.front(), model);

  struct Case {
    const char* value;
    std::vector<tag_t> refsets;
  };
  // A name the part lacks keeps its place as NULL_TAG, so results stay aligned with the names in
  // the value; blanks around a name are dropped. "ALL" and null give an empty list.
  const Case cases[] = {
      {"ALL", {}},
      {"ALL_NAMED", OCC_ask_ref_sets_of_part(part_)},
      {" Light , a\\,b,Missing", {light_, comma_, NULL_TAG}},
      {"a,b", {NULL_TAG, NULL_TAG}},
      {nullptr, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value != nullptr ? c.value : "(null)");
    // Stale entries go in first, so the rows that expect an empty list also prove that the call
    // clears what it was handed.
    out.assign(3, light_);
    LVTRANS_QK_get_refsets(part_, c.value, out);
    EXPECT_EQ(Plain(out), c.refsets);
  }
}

TEST_F(LvtransRefsetsTest, MembershipSkipsNamesThePartLacks) {
  // The leading NULL_TAG must be passed over without ending the search, or the match on the second
  // entry would be lost.
  EXPECT_TRUE(LVTRANS_QK_is_object_refset_member(bodies_[2], {NULL_TAG, light_}));
  EXPECT_FALSE(LVTRANS_QK_is_object_refset_member(bodies_[1], {NULL_TAG, light_, comma_}));
  EXPECT_FALSE(LVTRANS_QK_is_object_refset_member(bodies_[2], {}));
}

TEST_F(LvtransRefsetsTest, PromotionGeometriesAddThePartsBodiesOnce) {
  const tag_t assembly = PART_create((dir_ + "/assembly.prt").c_str(), PART_UNITS_MM);
  // The component shows "Light", which is why "AS_CONFIGURED" below adds the third body.
  ASSY_create_component(assembly, part_, "WHEEL", nullptr, "Light");
  const std::vector<tag_t> children = OCC_ask_children_of_part_occ(OCC_ask_root_part_occ(assembly));
  ASSERT_EQ(children.size(), 1u);
  const tag_t part_occ = children[0];
  const tag_t occurrence_of_first = OCC_find_occurrence(part_occ, bodies_[0], true);

  struct Case {
    const char* value;
    std::vector<tag_t> given;
    std::vector<tag_t> out;
  };
  // Given geometries outside the chosen sets are dropped, the rest keep their order, and the sets'
  // remaining bodies follow. In the "ALL" row the occurrence of the first body already stands for
  // that body, so only the third is added.
  const Case cases[] = {
      {"ALL", {bodies_[1], occurrence_of_first}, {bodies_[1], occurrence_of_first, bodies_[2]}},
      {"AS_CONFIGURED", {bodies_[1]}, {bodies_[1], bodies_[2]}},
      {"Light", {bodies_[1], bodies_[2]}, {bodies_[2]}},
      {"Light,a\\,b", {occurrence_of_first}, {occurrence_of_first, bodies_[2]}},
      {nullptr, {bodies_[1]}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value != nullptr ? c.value : "(null)");
    LVTRANS_refset_list_t out;
    LVTRANS_QK_get_all_promotion_part_occ_geometries(part_occ, c.given.data(), static_cast<int>(c.given.size()),
                                                     c.value, out);
    EXPECT_EQ(Plain(out), c.out);
  }
}

TEST_F(LvtransRefsetsTest, DesignFeaturePartsAreManagedFilesOfThatType) {
  struct Case {
    const char* file;
    bool managed;
    bool df;
  };
  // Two conditions must hold together: data management is active, and the managed name ends in the
  // design feature type. A plain path with the same word as its leaf does not count.
  const Case cases[] = {
      {"@DB/4711/A/QJINDesignFeature", true, true},
      {"@DB/4711/A/QJINDesignFeature", false, false},
      {"@DB/4711/A/master", true, false},
      {"/parts/QJINDesignFeature.prt", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + (c.managed ? " managed" : ""));
    RTENV_set_qkmanager_active(c.managed);
    PART_set_filename_of_part(part_, c.file);
    EXPECT_EQ(LVTRANS_QK_is_part_df(part_), c.df);
  }
  RTENV_set_qkmanager_active(false);
  EXPECT_FALSE(LVTRANS_QK_is_part_df(NULL_TAG));
}

TEST_F(LvtransRefsetsTest, KcePartsStartWithAnInstanceOfTheKceKind) {
  const tag_t content = PART_create((dir_ + "/content.prt").c_str(), PART_UNITS_MM);
  const tag_t other = PART_create((dir_ + "/other.prt").c_str(), PART_UNITS_MM);
  const tag_t kce = PART_create((dir_ + "/kce.prt").c_str(), PART_UNITS_MM);
  ASSY_create_design_occurrence_instance(kce, content, "CONTENT", nullptr, nullptr, ASSY_DESIGN_OCCURRENCE_KIND_KCE);
  const tag_t later = PART_create((dir_ + "/later.prt").c_str(), PART_UNITS_MM);
  // This part does hold a KCE instance, but second in order; only the first instance decides.
  ASSY_create_component(later, other, "FIRST", nullptr, nullptr);
  ASSY_create_design_occurrence_instance(later, content, "CONTENT", nullptr, nullptr, ASSY_DESIGN_OCCURRENCE_KIND_KCE);
  const tag_t kind_3 = PART_create((dir_ + "/kind3.prt").c_str(), PART_UNITS_MM);
  ASSY_create_design_occurrence_instance(kind_3, content, "CONTENT", nullptr, nullptr, 3);

  // The integration's state is read once: switching it on later changes nothing.
  EXPECT_FALSE(LVTRANS_QK_is_part_kce(kce));
  RTENV_set_kpd_active(true);
  EXPECT_FALSE(LVTRANS_QK_is_part_kce(kce));
  Kora::Lvtrans::ForgetKpdActive();

  struct Case {
    const char* what;
    tag_t part;
    bool kce;
  };
  const Case cases[] = {
      {"first instance of the KCE kind", kce, true},
      {"a plain component first", later, false},
      {"another kind", kind_3, false},
      {"no instances", content, false},
      {"null", NULL_TAG, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(LVTRANS_QK_is_part_kce(c.part), c.kce);
  }
  // Either flag alone turns the answer to false. The first is taken back before the second is set,
  // so each check sees one flag.
  PART_set_workset(kce, true);
  EXPECT_FALSE(LVTRANS_QK_is_part_kce(kce));
  PART_set_workset(kce, false);
  PART_set_subset_part(kce, true);
  EXPECT_FALSE(LVTRANS_QK_is_part_kce(kce));
  PART_set_subset_part(kce, false);
  RTENV_set_kpd_active(false);
}

}  // namespace
}  // namespace translate_test
