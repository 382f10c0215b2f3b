// Surface normals of kernel surfaces, middle points of facetted faces, and polylines standing for
// kernel curves, through the kernel's function interface.
#include <gemkor/gemkor.h>
#include <gemkor/qw_curve_make.h>
#include <gemkor/qw_query_body.h>
#include <kora/error.h>
#include <kora/srf_props.h>

#include <cmath>
#include <vector>

namespace {

// A kernel failure as a raised host error (the handler may have raised it already).
void Check(int code) {
  if (code != 0) ERROR_raise(__FILE__, __LINE__, 820000 + code, "Gemkor ifail %d", code);
}

}  // namespace

void SRF_PROPS_ask_normal(int surf, double u, double v, double normal[3]) {
  QW_VECTOR_s position{}, n{};
  Check(QW_SURF_eval_with_normal(surf, u, v, &position, &n));
  for (int k = 0; k < 3; ++k) normal[k] = n.coord[k];
}

namespace Kora::ModlUtils {

bool GetFaceMiddlePointAndNormal(int face, double tolerance, double point[3], double normal[3]) {
  const bool enabled = KI_is_qw_error_handler_enabled();
  KI_disable_qw_error_handler();
  struct Restore {
    bool on;
    ~Restore() {
      if (on) KI_enable_qw_error_handler();
    }
  } restore{enabled};
  int surf = 0;
  QW_LOGICAL_t orientation = QW_LOGICAL_true;
  if (QW_FACE_ask_oriented_surf(face, &surf, &orientation) != 0 || surf == 0) return false;
  int n = 0;
  int* vertices = nullptr;
  double uv[2] = {0, 0};
  QW_VECTOR_s middle{};
  bool have_middle = false;
  if (QW_FACE_ask_vertices(face, &n, &vertices) == 0 && n > 0) {
    for (int i = 0; i < n; ++i) {
      int p = 0;
      QW_VECTOR_s at{};
      if (QW_VERTEX_ask_point(vertices[i], &p) != 0 || QW_POINT_ask(p, &at) != 0) continue;
      for (int k = 0; k < 3; ++k) middle.coord[k] += at.coord[k] / n;
    }
    have_middle = QW_SURF_parameterise_vector(surf, &middle, uv) == 0;
  }
  QW_MEMORY_free(vertices);
  if (!have_middle) {
    double box[4];
    if (QW_FACE_find_uvbox(face, box) != 0) return false;
    uv[0] = 0.5 * (box[0] + box[1]);
    uv[1] = 0.5 * (box[2] + box[3]);
  }
  QW_VECTOR_s on{}, nn{};
  if (QW_SURF_eval_with_normal(surf, uv[0], uv[1], &on, &nn) != 0) return false;
  (void)tolerance;
  const double sense = orientation == QW_LOGICAL_false ? -1.0 : 1.0;
  for (int k = 0; k < 3; ++k) {
    point[k] = on.coord[k];
    normal[k] = sense * nn.coord[k];
  }
  return true;
}

bool IsSurfaceMeshType(int /*surf*/) { return false; }

int CreateQPPlineEquivalentToQWCurve(int curve, const double interval[2], double tolerance, int* pline,
                                     double pline_interval[2]) {
  *pline = 0;
  if (!(tolerance > 0.0) || !(interval[1] > interval[0])) return QW_ERROR_bad_value;
  const bool enabled = KI_is_qw_error_handler_enabled();
  KI_disable_qw_error_handler();
  // Halve the spacing until every chord's midpoint lies within the tolerance of the curve.
  std::vector<QW_VECTOR_s> points;
  int code = 0;
  for (int segments = 2; segments <= 65536; segments *= 2) {
    points.assign(segments + 1, QW_VECTOR_s{});
    bool within = true;
    for (int i = 0; i <= segments && code == 0; ++i) {
      code = QW_CURVE_eval(curve, interval[0] + (interval[1] - interval[0]) * i / segments, 0, &points[i]);
    }
    for (int i = 0; i < segments && code == 0 && within; ++i) {
      QW_VECTOR_s mid{};
      code = QW_CURVE_eval(curve, interval[0] + (interval[1] - interval[0]) * (i + 0.5) / segments, 0, &mid);
      double d = 0.0;
      for (int k = 0; k < 3; ++k) {
        const double c = 0.5 * (points[i].coord[k] + points[i + 1].coord[k]) - mid.coord[k];
        d += c * c;
      }
      within = std::sqrt(d) <= tolerance;
    }
    if (code != 0 || within) break;
  }
  if (code == 0) code = QW_PLINE_create(static_cast<int>(points.size()), points.data(), QW_LOGICAL_false, pline);
  if (enabled) KI_enable_qw_error_handler();
  if (code != 0) return code;
  pline_interval[0] = 0.0;
  pline_interval[1] = static_cast<double>(points.size() - 1);
  return 0;
}

}  // namespace Kora::ModlUtils
