// Sweeps of the older interface: a sheet swept along a vector and about an axis in place with its
// lateral faces, the refusals (no length, more than a half turn), and the union of two halves.
#include <gemkor/ki.h>
#include <gemkor/ki_section_faces.h>
#include <gemkor/ki_sweeps.h>
#include <gemkor/qw_body.h>
#include <gemkor/qw_curve_make.h>
#include <gemkor/qw_imprint.h>
#include <gemkor/qw_query_ki.h>

#include <vector>

#include "memory_frustrum.h"

namespace {

// Sweeps a square sheet into solids, first along a vector and then about the z axis, and joins two
// half turns into a ring. Sheet draws the outline on a minimal body edge by edge and gives the
// resulting face its surface. The sweeps work in place, so a sheet's tag names the solid
// afterwards, and a refused sweep leaves the sheet ready for the next call. Lists handed back by
// the kernel are deleted by the test once they have been read.
class KiSweepsTest : public KernelTest {
 protected:
  // A planar square sheet (side 0.1) in the plane y = 0 from x = 0.1 to 0.2.
  static int Sheet() {
    const double at[3] = {0, 0, 0};
    int body = 0, ifail = -1;
    KI_crmino(at, &body, &ifail);
    const double p[4][3] = {{0.1, 0, 0}, {0.2, 0, 0}, {0.2, 0, 0.1}, {0.1, 0, 0.1}};
    int face = 0;
    // The index wraps with (i + 1) % 4, so the fourth segment runs from the last corner back to
    // the first and closes the outline.
    for (int i = 0; i < 4; ++i) {
      const double* a = p[i];
      const double* b = p[(i + 1) % 4];
      const double d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
      int line = 0, edges = 0, faces = 0, n_faces = 0;
      crlicu(a, d, &line, &ifail);
      KI_scribe(&body, &line, a, b, &edges, &faces, &n_faces, &ifail);
      const int one = 1;
      // A segment need not make a face, so the tag is taken only when one is reported. It is read
      // before the lists are deleted below.
      if (n_faces > 0) KI_gttgli(&faces, &one, &one, &face, &ifail);
      for (int e : {edges, faces, line}) KI_delent(&e, &ifail);
    }
    int surf = 0, surf_class = 0, token = 0;
    // The sweeps need a face with geometry. The token must say that a surface was made by this
    // call.
    KI_crfasu(&face, &surf, &surf_class, &token, &ifail);
    EXPECT_EQ(token, KI_CRFASU_made_c);
    return body;
  }
  static int Type(int body) {
    int type = 0, ifail = 0;
    KI_enbyty(&body, &type, &ifail);
    return type;
  }
  static int Count(int list) {
    int n = 0, ifail = 0;
    KI_colist(&list, &n, &ifail);
    return n;
  }
};

TEST_F(KiSweepsTest, SweepsInPlaceListLateralFacesAndRefuse) {
  const int sheet = Sheet();
  const double up[3] = {0, 0.05, 0}, none[3] = {0, 0, 0};
  int lateral = 0, state = 0, ifail = -1;
  // A vector of no length is refused, and the same sheet is then swept with a good one, so the
  // refusal must leave it unchanged.
  KI_sweent(&sheet, none, &lateral, &state, &ifail);
  EXPECT_EQ(ifail, QW_ERROR_bad_value);
  KI_sweent(&sheet, up, &lateral, &state, &ifail);
  ASSERT_EQ(ifail, 0);
  EXPECT_EQ(state, KI_SWEEP_swept_c);
  EXPECT_EQ(Type(sheet), QW_BODY_type_solid_c);
  // Each of the four edges sweeps out one lateral face. With the starting face and its copy at the
  // far end the solid has 4 + 2 = 6 faces.
  EXPECT_EQ(Count(lateral), 4);
  EXPECT_EQ(faces_of(sheet).size(), 6u);
  KI_delent(&lateral, &ifail);

  const int turned = Sheet();
  // The limit is a half turn, about 3.1416: 3.5 lies beyond it, while pi itself is still accepted.
  const double origin[3] = {0, 0, 0}, axis[3] = {0, 0, 1}, too_far = 3.5, half = 3.14159265358979323846;
  // The code is registered before the sweep that is meant to fail with it.
  KI_error_set_hit_list(1, &KI_ERROR_sweep_too_far);
  KI_swient(&turned, origin, axis, &too_far, &lateral, &state, &ifail);
  EXPECT_EQ(ifail, KI_ERROR_sweep_too_far);
  EXPECT_EQ(Type(turned), QW_BODY_type_sheet_c);
  KI_swient(&turned, origin, axis, &half, &lateral, &state, &ifail);
  ASSERT_EQ(ifail, 0);
  EXPECT_EQ(Type(turned), QW_BODY_type_solid_c);
  KI_delent(&lateral, &ifail);

  // The other half, united with the first: one solid, the tool consumed.
  const int other = Sheet();
  // Both sheets start at the same place. Turning one by pi and the other by -pi fills the two
  // sides of the plane y = 0, so the halves meet at both ends and close into a full ring.
  const double back = -half;
  KI_swient(&other, origin, axis, &back, &lateral, &state, &ifail);
  ASSERT_EQ(ifail, 0);
  KI_delent(&lateral, &ifail);
  int tools = 0, results = 0;
  const int type = QW_CLASS_tag_list, at = 0, one = 1;
  KI_crlist(&type, &tools, &ifail);
  KI_pttgli(&tools, &at, &one, &other, &ifail);
  KI_unibys(&turned, &tools, &results, &ifail);
  ASSERT_EQ(ifail, 0);
  int first = 0;
  KI_gttgli(&results, &one, &one, &first, &ifail);
  // The target of the union keeps its tag, so the first result is the body that was passed in.
  EXPECT_EQ(first, turned);
  // The answer starts as true, so the false expected below must come from the kernel.
  QW_LOGICAL_t alive = QW_LOGICAL_true;
  QW_ENTITY_is(other, &alive);
  EXPECT_EQ(alive, QW_LOGICAL_false);
  for (int l : {tools, results}) KI_delent(&l, &ifail);
}

}  // namespace
