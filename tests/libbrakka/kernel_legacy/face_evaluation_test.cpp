// Face evaluation: points, derivatives and normals of solid faces in millimetres, second
// derivatives of an offset surface by finite differences stepping towards the middle of the range,
// the frame of an occurrence, and the statuses of orders the evaluation cannot give.
#include <es_solids.h>
#include <gemkor/gemkor.h>
#include <gemkor/ki.h>
#include <gemkor/qw_geom_make.h>
#include <gemkor/qw_query_ki.h>
#include <kora/legacy_commons.h>
#include <qx_face_eval.h>

#include <cmath>
#include <vector>

#include "support/occurrence_pair.h"

namespace {

constexpr double kPi = 3.141592653589793;

struct Result {
  std::vector<double> output;
  double normal[3] = {0, 0, 0};
  int status = -1;
  const double* at(int i) const { return &output[3 * i]; }
};

Result Eval(tag_t face, double u, double v, int nu, int nv, bool with_normal, const double* range = nullptr) {
  Result r;
  r.output.assign(3 * (nu + 1) * (nv + 1), -7.0);
  const int flag = with_normal ? 1 : 0;
  if (range) {
    qxeval2(&face, &u, &v, &nu, &nv, &flag, range, r.output.data(), r.normal, &r.status);
  } else {
    qxeval(&face, &u, &v, &nu, &nv, &flag, r.output.data(), r.normal, &r.status);
  }
  return r;
}

double Length(const double* w) { return std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]); }

class FaceEvaluationTest : public OccurrencePairFixture {
 protected:
  void SetUp() override {
    OccurrencePairFixture::SetUp();
    saved_ = qxsfac;
    qxsfac = QXSFAC_common_s{};
  }
  void TearDown() override {
    qxsfac = saved_;
    OccurrencePairFixture::TearDown();
  }

  // A sheet of one face on a cylinder of radius 4 mm about z offset outwards by 1 mm, v (along z)
  // from 0 to 10 mm.
  tag_t OffsetCylinderFace() {
    QW_CYL_sf_s cyl_sf{{{{0, 0, 0}}, {{0, 0, 1}}, {{1, 0, 0}}}, 0.004};
    int cyl = 0, offset = 0;
    EXPECT_EQ(QW_CYL_create(&cyl_sf, &cyl), 0);
    QW_OFFSET_sf_s offset_sf{cyl, 0.001};
    EXPECT_EQ(QW_OFFSET_create(&offset_sf, &offset), 0);
    int list = 0, ifail = 0;
    const int real_list = QW_CLASS_real_list, append = 0, two = 2;
    KI_crlist(&real_list, &list, &ifail);
    const double bounds[2] = {0.0, 0.01};
    KI_ptrlli(&list, &append, &two, bounds, &ifail);
    const int one = 1, option = KI_CRBYGE_second_range_c;
    int sheet = 0;
    KI_crbyge(&offset, &one, &option, &list, &sheet, &ifail);
    EXPECT_EQ(ifail, 0);
    KI_delist(&list, &ifail);
    sheet_ = MakeSolid(part_, sheet);
    EXPECT_EQ(sheet_.faces.size(), 1u);
    return sheet_.faces.empty() ? NULL_TAG : sheet_.faces.front();
  }

  QXSFAC_common_s saved_;
  QueriesSolid sheet_;
};

TEST_F(FaceEvaluationTest, PlaneGivesPointFirstDerivativesAndNoMixedOne) {
  const tag_t top = BlockFace(2, +1);
  ASSERT_NE(top, NULL_TAG);
  const Result r = Eval(top, 0.001, -0.002, 1, 1, true);
  ASSERT_EQ(r.status, 0);
  double box[6];
  QX_face_ask_box(top, box);
  EXPECT_NEAR(r.at(0)[2], box[2], 1e-9);
  // Parameters are kernel lengths: a derivative is 1000 mm per unit of parameter, in the plane.
  for (int i : {1, 2}) {
    EXPECT_NEAR(Length(r.at(i)), 1000.0, 1e-6) << i;
    EXPECT_NEAR(r.at(i)[2], 0.0, 1e-9) << i;
  }
  EXPECT_NEAR(r.at(1)[0] * r.at(2)[0] + r.at(1)[1] * r.at(2)[1], 0.0, 1e-6);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(r.at(3)[k], 0.0, 1e-12);
  EXPECT_NEAR(std::fabs(r.normal[2]), 1.0, 1e-12);
}

TEST_F(FaceEvaluationTest, CylinderGivesItsSecondDerivativeDirectly) {
  const tag_t side = CylinderSide();
  ASSERT_NE(side, NULL_TAG);
  const Result r = Eval(side, 0.3, 0.002, 2, 0, false);
  ASSERT_EQ(r.status, 0);
  // The point lies 4 mm from the axis at x = 40 mm; the second derivative in the angle points back
  // at the axis with the radius as its length.
  const double radial[3] = {r.at(0)[0] - 40.0, r.at(0)[1], 0.0};
  EXPECT_NEAR(Length(radial), 4.0, 1e-9);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(r.at(2)[k], -radial[k], 1e-9) << k;
}

TEST_F(FaceEvaluationTest, OffsetSurfaceSecondDerivativesComeFromASmallStep) {
  const tag_t face = OffsetCylinderFace();
  ASSERT_NE(face, NULL_TAG);
  int surf = 0, reversed = 0, ifail = 0, kernel_face = 0;
  es7010_occ(&face, &kernel_face);
  KI_idsoff(&kernel_face, &surf, &reversed, &ifail);
  int type = 0;
  const int item = KI_ENENTY_class;
  KI_enenty(&surf, &item, &type, &ifail);
  ASSERT_EQ(type, 4008);

  // The one-sided difference over a step s gives the second derivative at u + s / 2: R (-cos, -sin)
  // plus s / 2 times the third derivative R (sin, -cos). Below the middle of the range the step is
  // +1e-6, above it -1e-6.
  const double range[4] = {0.0, 2 * kPi, 0.0, 0.01};
  for (double u : {0.5, 5.5}) {
    SCOPED_TRACE(u);
    const double s = u < kPi ? 1e-6 : -1e-6;
    const double R = 5.0;
    const Result r = Eval(face, u, 0.004, 2, 2, true, range);
    ASSERT_EQ(r.status, 0);
    EXPECT_NEAR(r.at(0)[0], R * std::cos(u), 1e-9);
    EXPECT_NEAR(r.at(0)[1], R * std::sin(u), 1e-9);
    EXPECT_NEAR(r.at(0)[2], 4.0, 1e-9);
    const double exact[3] = {-R * std::cos(u), -R * std::sin(u), 0.0};
    const double third[3] = {R * std::sin(u), -R * std::cos(u), 0.0};
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(r.at(2)[k], exact[k] + 0.5 * s * third[k], 2e-7) << k;
      EXPECT_NEAR(r.at(2)[k], exact[k], 1e-5) << k;
    }
    // The second derivative along the straight direction is zero; positions that were not
    // evaluated (orders 2 and 1 mixed) are 0.
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(r.at(6)[k], 0.0, 1e-6) << k;
    for (int i : {5, 7, 8}) {
      for (int k = 0; k < 3; ++k) EXPECT_EQ(r.at(i)[k], 0.0) << i;
    }
    EXPECT_NEAR(Length(r.normal), 1.0, 1e-12);
    EXPECT_NEAR(std::fabs(r.normal[0] * std::cos(u) + r.normal[1] * std::sin(u)), 1.0, 1e-9);
  }

  // Without a range the face's parameter box is used: the same answer.
  const Result with_box = Eval(face, 5.5, 0.004, 2, 0, false);
  const Result with_range = Eval(face, 5.5, 0.004, 2, 0, false, range);
  ASSERT_EQ(with_box.status, 0);
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(with_box.output[i], with_range.output[i], 1e-9) << i;
}

TEST_F(FaceEvaluationTest, OrdersItCannotGiveAnswerTheirStatus) {
  const tag_t face = OffsetCylinderFace();
  const tag_t top = BlockFace(2, +1);
  struct Case {
    const char* what;
    tag_t face;
    double u, v;
    int nu, nv;
    int status;
  };
  const Case cases[] = {
      {"order 3 on an offset surface", face, 1.0, 0.004, 3, 0, QXEVAL_ERR_ORDER},
      {"order 3 on a plane", top, 0.0, 0.0, 0, 3, QXEVAL_ERR_ORDER},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Result r = Eval(c.face, c.u, c.v, c.nu, c.nv, false);
    EXPECT_EQ(r.status, c.status);
  }
}

TEST_F(FaceEvaluationTest, OccurrenceFaceIsPlacedAndItsDerivativesTurned) {
  const tag_t side = CylinderSide();
  const tag_t occ = Occ(side);
  ASSERT_NE(occ, NULL_TAG);
  const Result proto = Eval(side, 1.1, 0.003, 2, 1, true);
  const Result placed = Eval(occ, 1.1, 0.003, 2, 1, true);
  ASSERT_EQ(proto.status, 0);
  ASSERT_EQ(placed.status, 0);
  double q[3];
  Place(proto.at(0), q);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(placed.at(0)[k], q[k], 1e-9) << k;
  for (int i = 1; i < 6; ++i) {
    Turn(proto.at(i), q);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(placed.at(i)[k], q[k], 1e-9) << i;
  }
  Turn(proto.normal, q);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(placed.normal[k], q[k], 1e-12) << k;
}

}  // namespace
