// The face parameter grid work file: every grid point of a rectangular face row by row in v,
// the runs of constant-u lines across a disc closed by their entry and exit (a tangent line
// written once), and grids that cannot be laid refused with the count 0 left in the file.
#include <es_solids.h>
#include <gemkor/qw_query_ki.h>
#include <kora/work_files.h>
#include <qx_face_grid.h>
#include <qx_queries.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "support/queries_fixture.h"

namespace {

using Points = std::vector<std::pair<double, double>>;

class FaceGridFileTest : public QueriesFixture {
 protected:
  void SetUp() override {
    QueriesFixture::SetUp();
    part_ = MakePart(PART_UNITS_MM);
    const int length = static_cast<int>(name_.size());
    int status = 0;
    wf100(name_.c_str(), &length, &status);
    wf120(name_.c_str(), &length, &unit_, &status);
    ASSERT_EQ(status, 0);
  }
  void TearDown() override {
    const int length = static_cast<int>(name_.size());
    int status = 0;
    wf130(&unit_, &status);
    wf110(name_.c_str(), &length, &status);
    QueriesFixture::TearDown();
  }

  // The count at the file's start and the points after it.
  Points Read(int* count) {
    int status = 0;
    wf243(&unit_, &status);
    const int one = 1, two = 2;
    wf212(&unit_, &one, count, &status);
    EXPECT_EQ(status, 0);
    Points out;
    for (int i = 0; i < *count; ++i) {
      double uv[2];
      wf213(&unit_, &two, uv, &status);
      EXPECT_EQ(status, 0);
      out.emplace_back(uv[0], uv[1]);
    }
    return out;
  }

  int Grid(tag_t face, double u0, double u1, double v0, double v1, int nu, int nv) {
    const double u[2] = {u0, u1}, v[2] = {v0, v1};
    int status = -1;
    qxfgrd(&face, u, v, &nu, &nv, &unit_, &status);
    return status;
  }

  static void Own(tag_t face, double box[4]) {
    int kernel = 0, rectangular = 0, ifail = 0;
    kernel = ES_solid_ask_gemkor_tag(face);
    KI_enfapr(&kernel, &rectangular, box, &ifail);
  }

  tag_t part_ = NULL_TAG;
  std::string name_ = "GRIDFILE";
  int unit_ = 0;
};

TEST_F(FaceGridFileTest, ARectangularFaceGivesEveryPointOfItsOwnRangesRowByRowInV) {
  const QueriesSolid block = MakeSolid(part_, KernelBlock(0.02, 0.01, 0.005));
  const tag_t face = block.faces.front();
  double own[4];
  Own(face, own);
  // The requested ranges are not used for a rectangle.
  ASSERT_EQ(Grid(face, 5, 6, 7, 8, 3, 2), 0);
  int count = 0;
  const Points points = Read(&count);
  ASSERT_EQ(count, 6);
  for (int j = 0; j < 2; ++j) {
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(points[3 * j + i].first, own[0] + i * (own[1] - own[0]) / 2, 1e-12);
      EXPECT_NEAR(points[3 * j + i].second, own[2 + j], 1e-12);
    }
  }
}

TEST_F(FaceGridFileTest, ConstantULinesAcrossADiscAreClosedByTheirRimPoints) {
  const double r = 0.004;
  const QueriesSolid cylinder = MakeSolid(part_, KernelCylinder(r, 0.008));
  tag_t disc = NULL_TAG;
  for (tag_t face : cylinder.faces) {
    double box[6];
    QX_face_ask_box(face, box);
    if (QX_face_ask_type(face) == 4001 && box[2] > 4.0) disc = face;
  }
  ASSERT_NE(disc, NULL_TAG);
  double own[4];
  Own(disc, own);
  const double cu = 0.5 * (own[0] + own[1]), cv = 0.5 * (own[2] + own[3]);
  ASSERT_EQ(Grid(disc, cu - r, cu + r, cv - 0.005, cv + 0.005, 5, 3), 0);
  int count = 0;
  const Points points = Read(&count);
  const double s = std::sqrt(0.75) * r;
  // The lines at the rim touch it once; the others run from rim to rim through the middle value.
  const Points expected = {
      {cu - r, cv}, {cu - r / 2, cv - s}, {cu - r / 2, cv}, {cu - r / 2, cv + s}, {cu, cv - r}, {cu, cv},
      {cu, cv + r}, {cu + r / 2, cv - s}, {cu + r / 2, cv}, {cu + r / 2, cv + s}, {cu + r, cv}};
  ASSERT_EQ(points.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_NEAR(points[i].first, expected[i].first, 1e-9) << i;
    EXPECT_NEAR(points[i].second, expected[i].second, 1e-7) << i;
  }
}

TEST_F(FaceGridFileTest, GridsThatCannotBeLaidLeaveTheCountZero) {
  const QueriesSolid block = MakeSolid(part_, KernelBlock(0.02, 0.01, 0.005));
  const tag_t face = block.faces.front();
  struct Case {
    int nu, nv;
  };
  for (const Case c : {Case{1, 3}, Case{3, 1}, Case{0, 0}}) {
    // Something written before shows whether the file was reset.
    int status = 0;
    const int one = 1, seven = 7;
    wf243(&unit_, &status);
    wf222(&unit_, &one, &seven, &status);
    EXPECT_EQ(Grid(face, 0, 1, 0, 1, c.nu, c.nv), QX_FGRD_ERR_BAD_GRID) << c.nu << " x " << c.nv;
    int count = -1;
    Read(&count);
    EXPECT_EQ(count, 0);
  }
  // A body is no face: the kernel's failure is the status.
  EXPECT_EQ(Grid(block.body, 0, 1, 0, 1, 2, 2), 914);
  int count = -1;
  Read(&count);
  EXPECT_EQ(count, 0);
}

}  // namespace
