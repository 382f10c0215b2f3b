// The older interface's transform of a body: a transform whose matrix flattens space is refused
// with 37 and the body stays as it was, while a regular one moves it.
#include <gemkor/qw_query_ki.h>

#include "memory_frustrum.h"

namespace {

QW_BOX_s BoxOf(int body) {
  QW_BOX_s box{};
  EXPECT_EQ(QW_TOPOL_find_box(body, &box), 0);
  return box;
}

int Transform(const double m[16]) {
  int transf = 0, ifail = 0;
  KI_cretfm(m, &transf, &ifail);
  EXPECT_EQ(ifail, 0);
  return transf;
}

TEST_F(KernelTest, ASingularTransformOfABodyIsUnsuitableAndChangesNothing) {
  const int body = block(0.1, 0.2, 0.3);
  const QW_BOX_s before = BoxOf(body);
  const double flat[16] = {1, 0, 0, 0.5, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
  const double degenerate_rows[16] = {1, 0, 0, 0, 2, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  for (const double* m : {flat, degenerate_rows}) {
    const int transf = Transform(m);
    int ifail = 0;
    KI_apptra(&body, &transf, &ifail);
    EXPECT_EQ(ifail, KI_ERROR_transform_unsuitable);
    const QW_BOX_s after = BoxOf(body);
    for (int k = 0; k < 6; ++k) EXPECT_DOUBLE_EQ(after.coord[k], before.coord[k]) << k;
  }
  const double shift[16] = {1, 0, 0, 0.5, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  const int transf = Transform(shift);
  int ifail = 0;
  KI_apptra(&body, &transf, &ifail);
  EXPECT_EQ(ifail, 0);
  EXPECT_NEAR(BoxOf(body).coord[0], before.coord[0] + 0.5, 1e-9);
}

}  // namespace
