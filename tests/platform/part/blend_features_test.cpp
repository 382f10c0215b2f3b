// The feature modeller's blend data, feature context and the refusals of blends and chamfers.
#include <gemkor/gemkor.h>
#include <gemkor/ki.h>
#include <kora/blend_features.h>
#include <kora/bref.h>
#include <kora/error.h>
#include <kora/features.h>

#include <functional>
#include <vector>

#include "support/queries_fixture.h"

namespace {

constexpr int kTagList = 10003;

class BlendFeatures : public QueriesFixture {
 protected:
  void SetUp() override {
    // Asked before the base fixture's SetUp, after which a session would be running either way.
    // TearDown stops the session only if this fixture found none.
    QW_LOGICAL_t running = QW_LOGICAL_false;
    QW_SESSION_is_running(&running);
    started_session_ = !running;
    QueriesFixture::SetUp();
    part_ = MakePart(PART_UNITS_MM);
    body_ = KernelBlock(0.1, 0.1, 0.1);
    kernel_bodies_.push_back(body_);
  }
  // The lists, the blend data and the current context are dropped while the kernel session is
  // still up; stopping it comes last.
  void TearDown() override {
    for (int list : lists_) {
      int ifail = 0;
      KI_delist(&list, &ifail);
    }
    VRB_delete_datastructures();
    BREF_set_current_bref(part_, NULL_TAG);
    QueriesFixture::TearDown();
    // The tests of this executable that follow start the kernel session of their own.
    if (started_session_) {
      int status = 0;
      qxstop(&status);
      EXPECT_EQ(status, 0);
    }
  }
  // A tag list of the body's topology of the class (first `n` members), then `extra`.
  int List(int cls, int n, std::vector<int> extra = {}) {
    int all = 0, ifail = 0;
    KI_idcoen(&body_, &cls, &all, &ifail);
    std::vector<int> tags(static_cast<size_t>(n));
    const int first = 1;
    KI_gttgli(&all, &first, &n, tags.data(), &ifail);
    KI_delist(&all, &ifail);
    tags.insert(tags.end(), extra.begin(), extra.end());
    int list = 0, count = static_cast<int>(tags.size());
    KI_crlist(&kTagList, &list, &ifail);
    KI_pttgli(&list, &first, &count, tags.data(), &ifail);
    lists_.push_back(list);
    return list;
  }
  // Gives the code of a raised error, or 0 if nothing was raised; a code that the call merely
  // returns is not seen.
  static int CodeOf(const std::function<void()>& body) {
    try {
      body();
    } catch (const Kora::Error::Exception& e) {
      return e.askCode();
    }
    return 0;
  }
  bool started_session_ = false;
  tag_t part_ = NULL_TAG;
  int body_ = 0;
  std::vector<int> lists_;
};

TEST_F(BlendFeatures, BlendDataHoldEachEdgeOnceAndRefuseOtherEntities) {
  int edges = List(5002, 2);
  int first = 0, ifail = 0;
  const int position = 1, one = 1;
  KI_gttgli(&edges, &position, &one, &first, &ifail);
  // Three entries go in, two edges and the first of them again, and two are held afterwards.
  EXPECT_EQ(add_edges_to_ds(List(5002, 2, {first}), 0.5), 0);
  EXPECT_EQ(VRB_ask_edge_list().size(), 2u);
  EXPECT_EQ(VRB_ask_tolerance(), 0.5);
  EXPECT_TRUE(VRB_ask_point_list().empty());
  // A face among the edges: nothing is added.
  int face = 0;
  const int face_class = 5003;
  int faces = 0;
  KI_idcoen(&body_, &face_class, &faces, &ifail);
  KI_gttgli(&faces, &position, &one, &face, &ifail);
  KI_delist(&faces, &ifail);
  // Empties the data of the accepted call, so that the list found empty below proves the valid
  // edge next to the face was not added either.
  VRB_delete_datastructures();
  EXPECT_EQ(add_edges_to_ds(List(5002, 1, {face}), 0.0), BLEND_ERR_NO_EDGES);
  EXPECT_TRUE(VRB_ask_edge_list().empty());
  EXPECT_EQ(add_edges_to_ds(edges, -1.0), BLEND_ERR_BAD_VALUE);
}

TEST_F(BlendFeatures, FeaturesNeedAContextBodyAndSizes) {
  const std::vector<int> none;
  const int edges = List(5002, 1);
  std::vector<int> edge_tags(1);
  int ifail = 0;
  const int first = 1, one = 1;
  KI_gttgli(&edges, &first, &one, edge_tags.data(), &ifail);
  // Edge and radius are good here; only the current context is missing.
  EXPECT_EQ(ui_create_new_blend("5", "0.0", 1, none, edge_tags, 0, 0, 0), BLEND_ERR_NO_CONTEXT);
  EXPECT_EQ(CodeOf([&] { BREF_set_current_bref(part_, part_); }), BREF_ERR_NOT_BREF);

  const tag_t feature = FREC_create_feature(part_, "BLOCK");
  // From here on a context exists, so each refusal below comes from the argument it varies.
  BREF_set_current_bref(part_, BREF_create_bref(feature, NULL_TAG, body_));
  EXPECT_EQ(ui_create_new_blend("five", "0.0", 1, none, edge_tags, 0, 0, 0), BLEND_ERR_BAD_VALUE);
  EXPECT_EQ(ui_create_new_blend("5", "0.0", 1, none, none, 0, 0, 0), BLEND_ERR_NO_EDGES);
  EXPECT_EQ(CodeOf([&] { ui_create_chamfer(3, "5", "1", "0.0", edges, false, true, -1.0); }), BLEND_ERR_BAD_TYPE);
  // Type 2 refuses a second size of 0, while type 1 below accepts the same "0".
  EXPECT_EQ(CodeOf([&] { ui_create_chamfer(2, "5", "0", "0.0", edges, false, true, -1.0); }), BLEND_ERR_BAD_VALUE);

  EXPECT_EQ(ui_create_chamfer(1, "5", "0", "0.0", edges, false, true, -1.0), 0);
}

}  // namespace
