// Moving faces of a body by a transform: the whole body when every face of it is chosen; planar
// faces of a solid translated along their normals, the body rebuilt around them (the neighbouring
// faces extended or trimmed to meet them); any other move of a part of a body's faces is refused.
#include <gemkor/qw_face_move.h>

#include <BRepAlgo_Image.hxx>
#include <BRepBuilderAPI_GTransform.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepGProp.hxx>
#include <BRepOffset_MakeOffset.hxx>
#include <BRep_Tool.hxx>
#include <GProp_GProps.hxx>
#include <Geom_Plane.hxx>
#include <Precision.hxx>
#include <TopExp.hxx>
#include <TopoDS.hxx>
#include <cmath>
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

// Where the offset put an old face, edge or vertex; the body's one shell and one solid stay its
// shell and solid.
void offset_images(BRepOffset_MakeOffset& offset, const TopoDS_Shape& old, std::vector<TopoDS_Shape>& images) {
  const TopAbs_ShapeEnum type = old.ShapeType();
  if (type == TopAbs_SHELL || type == TopAbs_SOLID) {
    TopTools_IndexedMapOfShape found;
    TopExp::MapShapes(offset.Shape(), type, found);
    if (found.Extent() == 1) images.push_back(found(1));
    return;
  }
  const BRepAlgo_Image& made = type == TopAbs_FACE ? offset.OffsetFacesFromShapes() : offset.OffsetEdgesFromShapes();
  if (made.HasImage(old)) {
    TopTools_ListOfShape last;
    made.LastImage(old, last);
    for (const TopoDS_Shape& image : last) images.push_back(image);
  }
  for (const TopoDS_Shape& image : offset.Generated(old)) images.push_back(image);
  for (const TopoDS_Shape& image : offset.Modified(old)) images.push_back(image);
}

// The whole body moved, or some planar faces of a solid offset, made but not yet put in place:
// `commit` gives the body its new shape, each tag keeping its entity through the shape history.
struct MovedBody {
  std::shared_ptr<BRepBuilderAPI_Transform> rigid;
  std::shared_ptr<BRepBuilderAPI_GTransform> general;
  std::shared_ptr<BRepOffset_MakeOffset> offset;
  int body = 0;
  void commit() const {
    if (offset) {
      replace_body_shape(body, offset->Shape(), {body}, [&](const TopoDS_Shape& s, std::vector<TopoDS_Shape>& images) {
        offset_images(*offset, s, images);
      });
      return;
    }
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

// The translation of a rigid transform; false for a transform that turns, mirrors or scales.
bool translation_of(const std::array<double, 16>& matrix, gp_Vec& move) {
  gp_Trsf trsf;
  if (!transf_as_trsf(matrix, trsf) || std::abs(trsf.ScaleFactor() - 1.0) > 1e-12) return false;
  const gp_Mat turn = trsf.VectorialPart();
  for (int r = 1; r <= 3; ++r) {
    for (int c = 1; c <= 3; ++c) {
      if (std::abs(turn(r, c) - (r == c ? 1.0 : 0.0)) > 1e-12) return false;
    }
  }
  move = gp_Vec(trsf.TranslationPart());
  return true;
}

// The faces of a solid translated: each planar face goes along its outward normal by the part of
// the move along it, the rest of the solid rebuilt around them. Refused (nothing made) for a
// turning move, a face that is not planar, a body that is not a solid, and a solid that cannot be
// rebuilt so. Null when no face moves off its plane.
std::shared_ptr<BRepOffset_MakeOffset> OffsetFaces(int body, const std::set<int>& faces,
                                                   const std::array<double, 16>& matrix) {
  const Record& b = need_body(body);
  gp_Vec move;
  if (!translation_of(matrix, move) || b.body_data->type != QW_BODY_type_solid_c) {
    fail(QW_ERROR_faces_not_moved, *faces.begin());
  }
  const TopoDS_Shape shape = b.body_data->shape;
  auto offset = std::make_shared<BRepOffset_MakeOffset>();
  offset->Initialize(shape, 0.0, Precision::Confusion(), BRepOffset_Skin, Standard_False, Standard_False,
                     GeomAbs_Intersection);
  bool moves = false;
  for (int tag : faces) {
    const TopolRef face = need_topol(tag, Kind::face);
    const TopoDS_Face& f = TopoDS::Face(shape_of(face));
    const Handle(Geom_Plane) plane = Handle(Geom_Plane)::DownCast(BRep_Tool::Surface(f));
    if (plane.IsNull()) fail(QW_ERROR_faces_not_moved, tag);
    gp_Vec normal(plane->Axis().Direction());
    if (f.Orientation() == TopAbs_REVERSED) normal.Reverse();
    const double distance = move.Dot(normal);
    if (std::abs(distance) <= Precision::Confusion()) continue;
    offset->SetOffsetOnFace(f, distance);
    moves = true;
  }
  if (!moves) return nullptr;
  offset->MakeOffsetShape();
  if (!offset->IsDone() || offset->Error() != BRepOffset_NoError) fail(QW_ERROR_faces_not_moved, *faces.begin());
  const TopoDS_Shape& made = offset->Shape();
  TopTools_IndexedMapOfShape solids;
  TopExp::MapShapes(made, TopAbs_SOLID, solids);
  GProp_GProps volume;
  if (solids.Extent() == 1) BRepGProp::VolumeProperties(made, volume);
  if (solids.Extent() != 1 || volume.Mass() <= 0.0 || !BRepCheck_Analyzer(made).IsValid()) {
    fail(QW_ERROR_faces_not_moved, *faces.begin());
  }
  check_size_box(made);
  return offset;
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
    std::vector<MovedBody> moved;
    for (const auto& [body, body_faces] : chosen) {
      if (body_faces.size() == need_body(body).body_data->tags[kFace].size()) {
        moved.push_back(MoveBody(body, matrix));
        continue;
      }
      MovedBody some;
      some.body = body;
      some.offset = OffsetFaces(body, body_faces, matrix);
      if (some.offset) moved.push_back(some);
    }
    for (const MovedBody& m : moved) m.commit();
  });
}

}  // extern "C"
