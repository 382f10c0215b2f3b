// Trimmed curves of the older interface, iso-parameter curves, ranges between geometry, blend
// faces and their support faces, constant-radius blends and face periodicity.
#include <gemkor/gemkor.h>
#include <gemkor/ki.h>
#include <gemkor/qw_geom_make.h>
#include <gemkor/qw_query_body.h>
#include <gemkor/qw_query_geom.h>
#include <gemkor/qwp_face.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "memory_frustrum.h"

namespace {

std::vector<int> tags(QW_ERROR_code_t (*ask)(int, int*, int**), int entity) {
  int n = 0;
  int* t = nullptr;
  EXPECT_EQ(ask(entity, &n, &t), 0);
  std::vector<int> out(t, t + n);
  QW_MEMORY_free(t);
  return out;
}

int class_of(int entity) {
  int cls = 0;
  EXPECT_EQ(QW_ENTITY_ask_class(entity, &cls), 0);
  return cls;
}

int surf_of(int face) {
  int surf = 0;
  EXPECT_EQ(QW_FACE_ask_surf(face, &surf), 0);
  return surf;
}

bool alive(int entity) {
  QW_LOGICAL_t is = QW_LOGICAL_false;
  QW_ENTITY_is(entity, &is);
  return is;
}

class QueryGeomTest : public KernelTest {};

TEST_F(QueryGeomTest, TrimmedCurvesOwnTheirBasis) {
  QW_LINE_sf_s sf{{{0, 0, 0}}, {{1, 0, 0}}};
  int line = 0;
  ASSERT_EQ(QW_LINE_create(&sf, &line), 0);
  double t = 0.0;
  ASSERT_EQ(QW_CURVE_convert_parm_to_ki(line, 0.25, &t), 0);
  EXPECT_EQ(t, 0.25);
  const double start[3] = {0.1, 0, 0}, end[3] = {0.3, 0, 0}, off[3] = {0.3, 0.01, 0};
  const double t0 = 0.1, t1 = 0.3;
  int trimmed = 0, ifail = -1;
  KI_crtrcu(&line, start, &t1, end, &t0, &trimmed, &ifail);
  EXPECT_EQ(ifail, QW_ERROR_bad_value);  // falling parameters
  KI_crtrcu(&line, start, &t0, off, &t1, &trimmed, &ifail);
  EXPECT_EQ(ifail, KI_ERR_TRIM_REFUSED);  // an end point off the curve
  EXPECT_EQ(trimmed, 0);
  KI_crtrcu(&line, start, &t0, end, &t1, &trimmed, &ifail);
  ASSERT_EQ(ifail, 0);
  EXPECT_EQ(class_of(trimmed), QW_CLASS_trcurve);
  int basis = 0;
  QW_INTERVAL_s interval{};
  ASSERT_EQ(QW_TRCURVE_ask(trimmed, &basis, &interval), 0);
  EXPECT_EQ(basis, line);
  EXPECT_EQ(interval.value[0], 0.1);
  EXPECT_EQ(interval.value[1], 0.3);
  QW_VECTOR_s p[1];
  ASSERT_EQ(QW_CURVE_eval(trimmed, 0.2, 0, p), 0);
  EXPECT_NEAR(p[0].coord[0], 0.2, 1e-15);
  // The basis goes with the trimmed curve, and cannot be deleted or trimmed alone meanwhile.
  EXPECT_EQ(QW_ENTITY_delete(1, &line), QW_ERROR_wrong_class);
  KI_crtrcu(&line, start, &t0, end, &t1, &basis, &ifail);
  EXPECT_EQ(ifail, QW_ERROR_wrong_class);
  ASSERT_EQ(QW_ENTITY_delete(1, &trimmed), 0);
  EXPECT_FALSE(alive(line));
}

TEST_F(QueryGeomTest, IsoParameterCurvesOfACylinderAndACone) {
  QW_AXIS2_sf_s frame{{{0, 0, 0}}, {{0, 0, 1}}, {{1, 0, 0}}};
  int cyl = 0;
  ASSERT_EQ(QW_BODY_create_solid_cyl(0.02, 0.05, &frame, &cyl), 0);
  int side = 0;
  for (int f : tags(QW_BODY_ask_faces, cyl)) {
    if (class_of(surf_of(f)) == QW_CLASS_cyl) side = f;
  }
  const int surf = surf_of(side);
  int curve = 0;
  ASSERT_EQ(QW_SURF_make_curve_isoparam(surf, 0.01, QW_SURF_isoparam_v_c, nullptr, &curve), 0);
  EXPECT_EQ(class_of(curve), QW_CLASS_circle);
  ASSERT_EQ(QW_SURF_make_curve_isoparam(surf, 1.0, QW_SURF_isoparam_u_c, nullptr, &curve), 0);
  EXPECT_EQ(class_of(curve), QW_CLASS_line);
  QW_INTERVAL_s interval{};
  ASSERT_EQ(QW_CURVE_ask_interval(curve, &interval), 0);
  EXPECT_NEAR(interval.value[1] - interval.value[0], 0.05, 1e-12);  // the box over the face
  QW_SURF_make_curve_isoparam_o_s bad;
  bad.form = 1;
  EXPECT_EQ(QW_SURF_make_curve_isoparam(surf, 1.0, QW_SURF_isoparam_u_c, &bad, &curve), QW_ERROR_bad_option);
  EXPECT_EQ(QW_SURF_make_curve_isoparam(surf, 1.0, 5, nullptr, &curve), QW_ERROR_bad_value);

  int periodicity[2];
  ASSERT_EQ(QW_SURF_ask_param_periodicity(surf, periodicity), 0);
  EXPECT_EQ(periodicity[0], QW_PARAM_periodic_c);
  EXPECT_EQ(periodicity[1], QW_PARAM_not_periodic_c);
  EXPECT_EQ(QWP_FACE_ask_periodicity(side), 1);

  int cone = 0;
  ASSERT_EQ(QW_BODY_create_solid_cone(0.03, 0.05, 0.3, &frame, &cone), 0);
  for (int f : tags(QW_BODY_ask_faces, cone)) {
    if (class_of(surf_of(f)) != QW_CLASS_cone) continue;
    double ranges[4];
    int kinds[4];
    ASSERT_EQ(QW_SURF_ask_params(surf_of(f), ranges, kinds), 0);
    const double apex = kinds[2] == QW_PARAM_bound_degenerate_c ? ranges[2] : ranges[3];
    ASSERT_EQ(QW_SURF_make_curve_isoparam(surf_of(f), apex, QW_SURF_isoparam_v_c, nullptr, &curve), 0);
    EXPECT_EQ(curve, 0);  // the apex
  }
}

TEST_F(QueryGeomTest, RangesBetweenCurvesAndToSurfaces) {
  QW_LINE_sf_s a{{{0, 0, 0}}, {{1, 0, 0}}}, b{{{0.5, 0.2, 0}}, {{0, 0, 1}}};
  int la = 0, lb = 0;
  ASSERT_EQ(QW_LINE_create(&a, &la), 0);
  ASSERT_EQ(QW_LINE_create(&b, &lb), 0);
  int result = 0;
  QW_range_s range;
  ASSERT_EQ(QW_GEOM_range(la, lb, nullptr, nullptr, &result, &range), 0);
  EXPECT_EQ(result, QW_range_result_found_c);
  EXPECT_NEAR(range.distance, 0.2, 1e-12);
  EXPECT_NEAR(range.end[0].parameter[0], 0.5, 1e-9);
  QW_GEOM_range_o_s within;
  within.tolerance = 0.25;
  ASSERT_EQ(QW_GEOM_range(la, lb, nullptr, &within, &result, &range), 0);
  EXPECT_EQ(result, QW_range_result_within_c);

  QW_PLANE_sf_s plane_sf{{{{0, 0, 0.1}}, {{0, 0, 1}}, {{1, 0, 0}}}};
  int plane = 0;
  ASSERT_EQ(QW_PLANE_create(&plane_sf, &plane), 0);
  const QW_VECTOR_s above{{0.3, 0.4, 0.5}};
  ASSERT_EQ(QW_GEOM_range(plane, 0, &above, nullptr, &result, &range), 0);
  EXPECT_EQ(result, QW_range_result_found_c);
  EXPECT_NEAR(range.distance, 0.4, 1e-12);
  EXPECT_NEAR(range.end[0].point.coord[2], 0.1, 1e-12);
  EXPECT_EQ(QW_GEOM_range(plane, la, nullptr, nullptr, &result, &range), QW_ERROR_wrong_class);
}

TEST_F(QueryGeomTest, FilletFacesAreBlendsOverTheirSupports) {
  QW_AXIS2_sf_s frame{{{0, 0, 0}}, {{0, 0, 1}}, {{1, 0, 0}}};
  int body = 0;
  ASSERT_EQ(QW_BODY_create_solid_block(0.1, 0.1, 0.1, &frame, &body), 0);
  const std::vector<int> faces_before = tags(QW_BODY_ask_faces, body);
  const int edge = tags(QW_BODY_ask_edges, body)[0];
  const std::vector<int> supports_expected = tags(QW_EDGE_ask_faces, edge);
  ASSERT_EQ(QW_BODY_blend_edges(body, 1, &edge, 0.01), 0);
  const std::vector<int> faces = tags(QW_BODY_ask_faces, body);
  ASSERT_EQ(faces.size(), 7u);
  int blends = 0;
  for (int face : faces) {
    int n = 0;
    int* counts = nullptr;
    int** unders = nullptr;
    ASSERT_EQ(QW_FACE_find_blend_unders(face, nullptr, &n, &counts, &unders), 0);
    if (n == 0) continue;
    ++blends;
    std::vector<int> supports;
    for (int i = 0; i < n; ++i) {
      EXPECT_EQ(counts[i], 1);
      supports.push_back(unders[i][0]);
      QW_MEMORY_free(unders[i]);
    }
    QW_MEMORY_free(counts);
    QW_MEMORY_free(unders);
    std::sort(supports.begin(), supports.end());
    std::vector<int> expected = supports_expected;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(supports, expected);  // the faces kept their tags
  }
  EXPECT_EQ(blends, 1);
  QW_FACE_find_blend_unders_o_s old;
  old.o_t_version = 1;
  int n = 0;
  EXPECT_EQ(QW_FACE_find_blend_unders(faces[0], &old, &n, nullptr, nullptr), QW_ERROR_bad_option);
  EXPECT_EQ(QW_BODY_blend_edges(body, 1, &edge, -1.0), QW_ERROR_bad_value);
}

}  // namespace
