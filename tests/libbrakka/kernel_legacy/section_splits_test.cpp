// Sections and splits of bodies: the section curves of the side with more pieces (the back side on
// a tie), a section that meets nothing, the bodies left as they were; splits by a datum plane and
// a face with the pieces of every body counted, and a failed split that leaves its body
// whole and with its modelling data (and one that had none without).
#include <es_solid_create.h>
#include <es_solids.h>
#include <gemkor/gemkor.h>
#include <gemkor/ki.h>
#include <gemkor/qw_imprint.h>
#include <gemkor/qw_query_ki.h>
#include <kora/cm_qk_bodies.h>
#include <kora/datum_planes.h>
#include <kora/sm.h>
#include <kora/undo_qg_kernel.h>
#include <qx_cuts.h>
#include <qx_face_points.h>
#include <qx_queries.h>
#include <qxerr.h>

#include <algorithm>
#include <vector>

#include "support/queries_fixture.h"

namespace {

class SectionSplitsTest : public QueriesFixture {
 protected:
  void SetUp() override {
    QueriesFixture::SetUp();
    ES__solids_init();
    CM__reset_modelling();
    part_ = MakePart(PART_UNITS_MM);
  }
  static int List(int type, const std::vector<int>& values) {
    int list = 0, ifail = 0;
    KI_crlist(&type, &list, &ifail);
    const int at = 0, n = static_cast<int>(values.size());
    if (n > 0) (type == 10003 ? KI_pttgli : KI_ptinli)(&list, &at, &n, values.data(), &ifail);
    return list;
  }
  static std::vector<int> Ints(int list) {
    int n = 0, ifail = 0;
    KI_colist(&list, &n, &ifail);
    std::vector<int> out(static_cast<size_t>(std::max(n, 0)));
    const int first = 1;
    if (n > 0) KI_gtinli(&list, &first, &n, out.data(), &ifail);
    return out;
  }
  static int Plane(double z_metres) {
    const double point[3] = {0, 0, z_metres}, normal[3] = {0, 0, 1};
    int plane = 0, ifail = -1;
    KI_crplsu(point, normal, &plane, &ifail);
    EXPECT_EQ(ifail, 0);
    return plane;
  }
  static int LiveBodies() {
    int n = 0;
    int* parts = nullptr;
    QW_SESSION_ask_partitions(&n, &parts);
    int bodies = 0;
    for (int i = 0; i < n; ++i) {
      int nb = 0;
      int* b = nullptr;
      QW_PARTITION_ask_bodies(parts[i], &nb, &b);
      bodies += nb;
      QW_MEMORY_free(b);
    }
    QW_MEMORY_free(parts);
    return bodies;
  }
  static double Volume(int body) {
    QW_TOPOL_eval_mass_props_o_s options;
    QW_TOPOL_mass_props_s props{};
    EXPECT_EQ(QW_TOPOL_eval_mass_props(1, &body, 0.99, &options, &props), 0);
    return props.amount;
  }
  struct Section {
    int curves = -1, n_curves = -1, status = -1;
  };
  static Section Sect(const std::vector<int>& bodies, int count, int tool) {
    Section s;
    const int list = List(10003, bodies);
    qxsect(&list, nullptr, &count, &tool, &s.curves, &s.n_curves, &s.status);
    int ifail = 0;
    KI_delent(&list, &ifail);
    return s;
  }
  // Host blocks of 20 mm standing on z = 0, with modelling data.
  QueriesSolid HostBlock(double ox) {
    QueriesSolid s = MakeSolid(part_, KernelBlock(0.02, 0.02, 0.02, ox, 0, 0));
    // Solid records: the host's update makes the elements of the faces and edges a split makes.
    MarkSolidRecordTypes(s);
    EXPECT_EQ(ui_add_cmod_data(s.kernel_body), 0);
    return s;
  }
  struct Split {
    int pieces = -1, n_pieces = -1, status = -1;
  };
  static Split SplitBodies(const std::vector<QueriesSolid>& solids, tag_t tool) {
    std::vector<int> kernel, hosts;
    for (const QueriesSolid& s : solids) {
      kernel.push_back(s.kernel_body);
      hosts.push_back(static_cast<int>(s.body));
    }
    const int bodies = List(10003, kernel), host_list = List(10001, hosts);
    const int count = static_cast<int>(solids.size());
    Split r;
    qxsplt(&bodies, &host_list, &count, &tool, &r.pieces, &r.n_pieces, &r.status);
    return r;
  }
  tag_t part_ = NULL_TAG;
};

TEST_F(SectionSplitsTest, CurvesComeFromOneSideOnlyAndTheBodiesStayAsTheyWere) {
  const int a = KernelBlock(0.02, 0.02, 0.02);
  const int b = KernelBlock(0.02, 0.02, 0.02, 0.05, 0, 0);
  const int above = KernelBlock(0.01, 0.01, 0.01, 0.1, 0, 0.03);
  kernel_bodies_.insert(kernel_bodies_.end(), {a, b, above});
  const int bodies = LiveBodies();
  struct Case {
    const char* what;
    std::vector<int> list;
    int count;
    int curves;
  } cases[] = {
      // Two pieces on each side: the back side's two section faces, four edges each.
      {"a tie", {a, b}, 2, 8},
      // Three in front, two behind: the front side's faces.
      {"more in front", {a, b, above}, 3, 8},
      // Only the first body of the list is taken.
      {"a count below the list's length", {a, b}, 1, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Section s = Sect(c.list, c.count, Plane(0.005));
    EXPECT_EQ(s.status, 0);
    EXPECT_EQ(s.n_curves, c.curves);
    ASSERT_NE(s.curves, 0);
    EXPECT_EQ(static_cast<int>(Ints(s.curves).size()), c.curves);
    // The copies went; the bodies are whole.
    EXPECT_EQ(LiveBodies(), bodies);
    EXPECT_NEAR(Volume(a), 8e-6, 1e-12);
  }
}

TEST_F(SectionSplitsTest, ASectionThatMeetsNothingGivesNoListAndDeletesItsPieces) {
  const int a = KernelBlock(0.02, 0.02, 0.02);
  kernel_bodies_.push_back(a);
  const int bodies = LiveBodies();
  const Section s = Sect({a}, 1, Plane(0.5));
  EXPECT_EQ(s.status, 0);
  EXPECT_EQ(s.curves, 0);
  EXPECT_EQ(s.n_curves, 0);
  EXPECT_EQ(LiveBodies(), bodies);
}

TEST_F(SectionSplitsTest, AFailedSectionLeavesNoCopies) {
  const int a = KernelBlock(0.02, 0.02, 0.02);
  const int solid_tool = KernelBlock(0.01, 0.01, 0.01);
  kernel_bodies_.insert(kernel_bodies_.end(), {a, solid_tool});
  const int bodies = LiveBodies();
  const Section s = Sect({a}, 1, solid_tool);
  EXPECT_EQ(s.status, QW_ERROR_wrong_class);
  EXPECT_EQ(s.curves, 0);
  EXPECT_EQ(s.n_curves, 0);
  EXPECT_EQ(LiveBodies(), bodies);
}

TEST_F(SectionSplitsTest, ADatumPlaneSplitsEveryBodyItMeets) {
  const double point[3] = {0, 0, 5};
  const double frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const tag_t datum = DPLANE_create(part_, point, frame);
  {
    const QueriesSolid first = HostBlock(0), missed = HostBlock(0.05), third = HostBlock(0.1);
    // The middle body is lifted clear of the plane.
    const QW_VECTOR_s lift{{0, 0, 0.03}};
    int t = 0;
    ASSERT_EQ(QW_TRANSF_create_translation(&lift, &t), 0);
    int ifail = 0;
    KI_apptra(&missed.kernel_body, &t, &ifail);
    ASSERT_EQ(ifail, 0);
    const Split r = SplitBodies({first, missed, third}, datum);
    EXPECT_EQ(r.status, 0);
    const std::vector<int> pieces = Ints(r.pieces);
    EXPECT_EQ(static_cast<int>(pieces.size()), r.n_pieces);
    // Two pieces of each body the plane meets, and the one it misses as it is.
    EXPECT_EQ(r.n_pieces, 5);
    for (int piece : pieces) {
      const unsigned int host = static_cast<unsigned int>(piece);
      int kernel = 0;
      es7010(&host, &kernel);
      EXPECT_TRUE(cm_qk_solid(kernel));
      if (std::find(kernel_bodies_.begin(), kernel_bodies_.end(), kernel) == kernel_bodies_.end()) {
        kernel_bodies_.push_back(kernel);
      }
    }
  }
}

TEST_F(SectionSplitsTest, AFaceSplitsAndAFailedSplitLeavesItsBodyWithItsModellingData) {
  // A solid entity of a plate whose top face lies at z = 10 mm.
  int plate = KernelBlock(0.04, 0.04, 0.005, 0, 0, 0.005);
  kernel_bodies_.push_back(plate);
  tag_t plate_body = NULL_TAG;
  es7000(&plate, &plate_body);
  int n_faces = 0;
  tag_t* faces = nullptr;
  QX_body_ask_faces_sm(plate_body, &n_faces, &faces);
  tag_t top = NULL_TAG;
  double highest = -1;
  for (int i = 0; i < n_faces; ++i) {
    double p[3], n[3];
    int reversed = 0;
    QX_ask_face_normal_at_midpoint(faces[i], p, n, &reversed);
    if (p[2] > highest) {
      highest = p[2];
      top = faces[i];
    }
  }
  SM_free(faces);
  ASSERT_NE(top, NULL_TAG);
  ASSERT_NEAR(highest, 10.0, 1e-6);

  const QueriesSolid body = HostBlock(0);
  const Split r = SplitBodies({body}, top);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.n_pieces, 2);

  // A body in a partition of its own cannot be split by a sheet of the current one: the split fails.
  const QueriesSolid lonely = HostBlock(0.05);
  int partition = 0;
  ASSERT_EQ(UNDO_QG_create_partition(&partition), 0);
  ASSERT_EQ(QW_BODY_change_partition(lonely.kernel_body, partition), 0);
  const Split failed = SplitBodies({lonely}, top);
  EXPECT_NE(failed.status, 0);
  EXPECT_EQ(failed.n_pieces, 0);
  EXPECT_NEAR(Volume(lonely.kernel_body), 8e-6, 1e-12);
  EXPECT_TRUE(cm_qk_solid(lonely.kernel_body));

  // A body that had no modelling data is given none by a failed split.
  const QueriesSolid bare = MakeSolid(part_, KernelBlock(0.02, 0.02, 0.02, 0.1, 0, 0));
  ASSERT_FALSE(cm_qk_solid(bare.kernel_body));
  ASSERT_EQ(QW_BODY_change_partition(bare.kernel_body, partition), 0);
  const Split bare_split = SplitBodies({bare}, top);
  EXPECT_NE(bare_split.status, 0);
  EXPECT_EQ(bare_split.n_pieces, 0);
  EXPECT_FALSE(cm_qk_solid(bare.kernel_body));
}

TEST_F(SectionSplitsTest, AnEntityThatIsNoPlaneOrFaceIsRefused) {
  const QueriesSolid body = HostBlock(0);
  const Split r = SplitBodies({body}, body.body);
  EXPECT_EQ(r.status, QXSPLT_ERR_BAD_TOOL);
  EXPECT_EQ(r.pieces, 0);
  EXPECT_EQ(r.n_pieces, 0);
  EXPECT_TRUE(cm_qk_solid(body.kernel_body));
}

}  // namespace
