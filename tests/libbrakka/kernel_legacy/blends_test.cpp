// Edge blends and chamfers made through the host's feature modeller: undo marks, the feature and
// its context, the chamfer's type by its second value, and failures in the result.
#include <gemkor/gemkor.h>
#include <gemkor/ki.h>
#include <gemkor/qw_body.h>
#include <gemkor/qw_mass.h>
#include <gemkor/qw_types.h>
#include <kora/blend_features.h>
#include <kora/bref.h>
#include <kora/error.h>
#include <kora/features.h>
#include <kora/legacy_commons.h>
#include <kora/legacy_errors.h>
#include <kora/undo.h>
#include <qx_blends.h>

#include <string>
#include <vector>

#include "support/queries_fixture.h"

namespace {

constexpr int kTagList = 10003;
constexpr int kEdgeClass = 5002;
constexpr double kSide = 0.1;  // metres

class BlendsTest : public QueriesFixture {
 protected:
  void SetUp() override {
    QueriesFixture::SetUp();
    saved_ = qxsfac;
    qxsfac = QXSFAC_common_s{};  // millimetres
    part_ = MakePart(PART_UNITS_MM);
    LEGACY_ERROR_clear_events();
  }
  void TearDown() override {
    for (int list : lists_) {
      int ifail = 0;
      KI_delist(&list, &ifail);
    }
    VRB_delete_datastructures();
    UNDO_QK_delete_all_marks();
    qxsfac = saved_;
    QueriesFixture::TearDown();
  }
  // A block body of the part whose feature "BLOCK" refers to it.
  int FeatureBlock() {
    const int body = KernelBlock(kSide, kSide, kSide);
    kernel_bodies_.push_back(body);
    block_feature_ = FREC_create_feature(part_, "BLOCK");
    BREF_create_bref(block_feature_, NULL_TAG, body);
    return body;
  }
  // A tag list of the body's first `n` edges.
  int EdgeList(int body, int n) {
    int all = 0, ifail = 0;
    KI_idcoen(&body, &kEdgeClass, &all, &ifail);
    EXPECT_EQ(ifail, 0);
    std::vector<int> edges(static_cast<size_t>(n));
    const int first = 1;
    KI_gttgli(&all, &first, &n, edges.data(), &ifail);
    KI_delist(&all, &ifail);
    int list = 0;
    KI_crlist(&kTagList, &list, &ifail);
    KI_pttgli(&list, &first, &n, edges.data(), &ifail);
    lists_.push_back(list);
    return list;
  }
  static double Volume(int body) {
    QW_TOPOL_mass_props_s props{};
    EXPECT_EQ(QW_TOPOL_eval_mass_props(1, &body, 1.0 - 1e-9, nullptr, &props), 0);
    return props.amount;
  }
  static int Blend(int body, int kind, int edges, double value_1, double value_2, double tolerance = 0.01) {
    const int unused = 0, o1 = 0, o2 = 1, o3 = 2;
    int result = 99;
    qxblend(&body, &kind, &edges, &unused, &value_1, &value_2, &o1, &o2, &o3, &tolerance, &result);
    return result;
  }
  static std::string LastMarkName() {
    const char* name = UNDO_QK_ask_mark_name(UNDO_QK_ask_last_mark());
    return name ? name : "";
  }
  QXSFAC_common_s saved_{};
  tag_t part_ = NULL_TAG;
  tag_t block_feature_ = NULL_TAG;
  std::vector<int> lists_;
};

TEST_F(BlendsTest, ABlendIsAFeatureOnTheTargetUnderItsMark) {
  const int body = FeatureBlock();
  const double before = Volume(body);
  EXPECT_EQ(Blend(body, 1, EdgeList(body, 1), 5.0, 0.0), 0);
  EXPECT_EQ(LastMarkName(), "##44Blend");
  // A round of radius r along an edge of length L takes (1 - pi / 4) r^2 L.
  const double r = 0.005;
  EXPECT_NEAR(before - Volume(body), (1 - 3.14159265358979 / 4) * r * r * kSide, 1e-9);
  // The context of the work part is the target's feature.
  const tag_t context = BREF_ask_current_bref(part_);
  EXPECT_EQ(BREF_ask_root_feature(context), block_feature_);
  EXPECT_EQ(VRB_ask_edge_list().size(), 1u);
  EXPECT_EQ(VRB_ask_tolerance(), 0.01);
}

TEST_F(BlendsTest, AChamferIsSymmetricWhenItsSecondValueIsZero) {
  const struct {
    const char* name;
    double value_2;
    double removed;  // d1 d2 L / 2
  } cases[] = {
      {"symmetric", 0.0, 0.005 * 0.005 * kSide / 2},
      {"two setbacks", 1.5, 0.005 * 0.0015 * kSide / 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int body = FeatureBlock();
    const double before = Volume(body);
    EXPECT_EQ(Blend(body, 2, EdgeList(body, 1), 5.0, c.value_2), 0);
    EXPECT_EQ(LastMarkName(), "Chamfer");
    EXPECT_NEAR(before - Volume(body), c.removed, 1e-10);
  }
}

TEST_F(BlendsTest, FailedFeaturesGiveMinusOneThroughTheScriptErrorHandling) {
  const int body = FeatureBlock();
  // A radius the block cannot take.
  EXPECT_EQ(Blend(body, 1, EdgeList(body, 1), 150.0, 0.0), -1);
  // A body that is no feature's has no context to blend in.
  const int loose = KernelBlock(kSide, kSide, kSide);
  kernel_bodies_.push_back(loose);
  EXPECT_EQ(Blend(loose, 1, EdgeList(loose, 1), 5.0, 0.0), -1);
  // A tolerance the blend data refuse.
  EXPECT_EQ(Blend(body, 1, EdgeList(body, 1), 5.0, 0.0, -1.0), -1);
  int cmerr_calls = 0;
  for (const LEGACY_ERROR_event_s& e : LEGACY_ERROR_ask_events()) {
    if (e.routine == "cmerr") {
      EXPECT_EQ(e.value, -1);
      ++cmerr_calls;
    }
  }
  EXPECT_EQ(cmerr_calls, 3);
  const double volume = kSide * kSide * kSide;
  EXPECT_NEAR(Volume(body), volume, 1e-12);
}

TEST_F(BlendsTest, AChamferErrorOfTheHostCarriesItsCodeInTheResult) {
  const int body = FeatureBlock();
  const int other = KernelBlock(kSide, kSide, kSide);
  kernel_bodies_.push_back(other);
  const int kind = 2, unused = 0, o = 0, list = EdgeList(other, 1);
  const double v1 = 5.0, v2 = 0.0, tolerance = 0.0;
  int result = 0;
  int code = 0;
  try {
    qxblend(&body, &kind, &list, &unused, &v1, &v2, &o, &o, &o, &tolerance, &result);
  } catch (const Kora::Error::Exception& e) {
    code = e.askCode();
  }
  EXPECT_EQ(code, BLEND_ERR_NO_EDGES);
  EXPECT_EQ(result, BLEND_ERR_NO_EDGES);
}

}  // namespace
