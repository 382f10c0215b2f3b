// Moving faces of a body by a transform: the whole body when every face of it is chosen; a part
// of a body's faces is refused, since the body cannot be rebuilt around them.
#include <gemkor/qw_face_move.h>

#include <BRepBuilderAPI_GTransform.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <gp_GTrsf.hxx>
#include <gp_Trsf.hxx>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "kernel_internal.h"

namespace gemkor {

bool transf_as_trsf(const std::array<double, 16>& m, gp_Trsf& trsf);
gp_GTrsf transf_as_gtrsf(const std::array<double, 16>& m);

namespace {

// The whole body moved, made but not yet put in place: `commit` gives the body its new shape, each
// tag keeping its entity through the shape history.
struct MovedBody {
  std::shared_ptr<BRepBuilderAPI_Transform> rigid;
  std::shared_ptr<BRepBuilderAPI_GTransform> general;
  int body = 0;
  void commit() const {
    if (rigid) {
      replace_body_shape(body, rigid->Shape(), {body}, [&](const TopoDS_Shape& s, std::vector<TopoDS_Shape>& images) {
        images.push_back(rigid->ModifiedShape(s));
      });
      return;
    }
    replace_body_shape(body, general->Shape(), {body}, [&](const TopoDS_Shape& s, std::vector<TopoDS_Shape>& images) {
      for (const TopoDS_Shape& m : general->Modified(s)) images.push_back(m);
      if (images.empty()) images.push_back(general->ModifiedShape(s));
    });
  }
};

MovedBody MoveBody(int body, const std::array<double, 16>& matrix) {
  const TopoDS_Shape shape = need_body(body).body_data->shape;
  MovedBody moved;
  moved.body = body;
  gp_Trsf trsf;
  if (transf_as_trsf(matrix, trsf)) {
    moved.rigid = std::make_shared<BRepBuilderAPI_Transform>(shape, trsf, true);
    if (!moved.rigid->IsDone()) fail(QW_ERROR_internal, body);
    check_size_box(moved.rigid->Shape());
  } else {
    moved.general = std::make_shared<BRepBuilderAPI_GTransform>(shape, transf_as_gtrsf(matrix), true);
    if (!moved.general->IsDone()) fail(QW_ERROR_internal, body);
    check_size_box(moved.general->Shape());
  }
  return moved;
}

}  // namespace

}  // namespace gemkor

using namespace gemkor;

extern "C" {

QW_ERROR_code_t QW_FACE_transform(int n_faces, const int* faces, int transf) {
  return call("QW_FACE_transform", "TRFACE", [&] {
    if (n_faces < 1 || faces == nullptr) fail(QW_ERROR_bad_value);
    std::map<int, std::set<int>> chosen;  // by body
    for (int i = 0; i < n_faces; ++i) {
      const TopolRef face = need_topol(faces[i], Kind::face);
      chosen[face.record->body].insert(faces[i]);
    }
    const std::array<double, 16> matrix = need(transf, Kind::transf).matrix;
    // Every body is checked and moved aside before any takes its new shape, so that a refusal or
    // a failure changes nothing.
    for (const auto& [body, body_faces] : chosen) {
      if (body_faces.size() != need_body(body).body_data->tags[kFace].size()) {
        fail(QW_ERROR_faces_not_moved, *body_faces.begin());
      }
    }
    std::vector<MovedBody> moved;
    for (const auto& entry : chosen) moved.push_back(MoveBody(entry.first, matrix));
    for (const MovedBody& m : moved) m.commit();
  });
}

}  // extern "C"
