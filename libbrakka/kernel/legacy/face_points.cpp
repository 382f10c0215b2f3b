// Points and normals of host faces through their kernel faces: a vertex of a sheet-metal face,
// and a face of a body (the middle of the parameter box is among the face utilities).
#include <es_solids.h>
#include <gemkor/gemkor.h>
#include <gemkor/qw_query_body.h>
#include <kernel/occurrences.h>
#include <kora/error.h>
#include <kora/sm.h>
#include <qx_face_points.h>
#include <qx_occurrences.h>

namespace {

using Kora::QX::CheckKernel;

// The kernel face and surface of a host face: for an occurrence a transformed copy, deleted with
// the scope.
class KernelFaceOf {
 public:
  explicit KernelFaceOf(tag_t face) {
    int body = 0;
    const bool copied = QX_ask_tags_of_face(face, 0, &body, &face_, &surface_) != 0;
    if (copied) copy_.Reset(body);
  }
  int face() const { return face_; }
  int surface() const { return surface_; }

 private:
  Kora::QX::KernelEntityGuard copy_;
  int face_ = 0, surface_ = 0;
};

// A kernel failure of the face query as the caller's status (its code), other errors go on.
template <class F>
int KernelStatus(F&& query) {
  try {
    query();
    return 0;
  } catch (const Kora::Error::Exception& e) {
    if (!KI_is_gemkor_error(e.askCode())) throw;
    return e.askCode() - 820000;
  }
}

void Defaults(double point[3], double normal[3]) {
  for (int k = 0; k < 3; ++k) point[k] = normal[k] = 0.0;
  normal[2] = 1.0;
}

void VertexOf(tag_t face, double point[3], double normal[3]) {
  const KernelFaceOf kernel(face);
  const std::vector<int> vertices =
      Kora::QX::KernelList([&](int* n, int** items) { return QW_FACE_ask_vertices(kernel.face(), n, items); });
  int surface = 0;
  QW_LOGICAL_t orientation = QW_LOGICAL_true;
  CheckKernel(QW_FACE_ask_oriented_surf(kernel.face(), &surface, &orientation));
  if (vertices.empty() || surface == 0) return;
  int vertex_point = 0;
  CheckKernel(QW_VERTEX_ask_point(vertices.front(), &vertex_point));
  QW_VECTOR_s position{};
  CheckKernel(QW_POINT_ask(vertex_point, &position));
  double uv[2];
  CheckKernel(QW_SURF_parameterise_vector(surface, &position, uv));
  QW_VECTOR_s on_surface{}, direction{};
  CheckKernel(QW_SURF_eval_with_normal(surface, uv[0], uv[1], &on_surface, &direction));
  const double to_model = Kora::QX::FactorsOf(face).to_model;
  const double sense = orientation == QW_LOGICAL_false ? -1.0 : 1.0;
  for (int k = 0; k < 3; ++k) {
    point[k] = position.coord[k] * to_model;
    normal[k] = sense * direction.coord[k];
  }
}

}  // namespace

int QX_face_ask_normal_and_vertex_of_PSMFace(tag_t face, double point[3], double normal[3]) {
  Defaults(point, normal);
  const int status = KernelStatus([&] { VertexOf(face, point, normal); });
  if (status != 0) Defaults(point, normal);
  return status;
}

