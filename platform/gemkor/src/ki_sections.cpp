// The section of bodies by a plane (sectby): each body's common with the half spaces on the two
// sides of the plane, as pieces in front and behind, and the faces of the pieces on the plane.
#include <gemkor/ki.h>
#include <gemkor/ki_sections.h>
#include <gemkor/qw_query_ki.h>

#include <BRepAdaptor_Surface.hxx>
#include <BRepAlgoAPI_Common.hxx>
#include <BRepBndLib.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <GeomAbs_SurfaceType.hxx>
#include <Geom_Plane.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Vertex.hxx>
#include <cmath>
#include <gp_Ax2.hxx>
#include <gp_Pln.hxx>
#include <vector>

#include "kernel_internal.h"

namespace gemkor {
namespace {

// Splits bodies along a plane by intersecting them with two large blocks that meet in that plane.
// KI_sectby resolves its list and tool, has cut_body compute the pieces as bare geometry, and only
// then changes the records. The first piece of a body takes over the body's tag, and further ones
// become new bodies in its partition. The faces on the plane are gathered last, from the finished
// bodies, because their tags are read from there.
constexpr unsigned kKiMake = kNeedsSession | kLegacy;
// Distance within which a face lies on the section plane.
constexpr double kOnPlane = 1e-7;

// Lists of different classes share one kind, so the class is checked as well. The result refers to
// the stored record; KI_sectby copies the tags out of it before it creates anything.
const Record& need_tag_list(int tag) {
  const Record& r = need(tag, Kind::list);
  if (r.cls != QW_CLASS_tag_list) fail(QW_ERROR_wrong_class, tag);
  return r;
}

// The plane of the tool, facing as the tool does.
gp_Pln plane_of_tool(int tool) {
  const Record& r = need(tool);
  if (r.kind == Kind::surf) {
    // A record without geometry and a surface that is not a plane both end as a null handle here,
    // and so in the same error.
    Handle(Geom_Plane) plane = Handle(Geom_Plane)::DownCast(r.geom ? r.geom->surface : Handle(Geom_Surface)());
    if (plane.IsNull()) fail(QW_ERROR_bad_value, tool);
    return plane->Pln();
  }
  if (r.kind != Kind::body || r.body_data->type != QW_BODY_type_sheet_c) fail(QW_ERROR_wrong_class, tool);
  const BodyData& data = *r.body_data;
  if (data.count(kFace) == 0) fail(QW_ERROR_bad_value, tool);
  const TopoDS_Face face = TopoDS::Face(data.shape_of(kFace, 0));
  BRepAdaptor_Surface surface(face, false);
  if (surface.GetType() != GeomAbs_Plane) fail(QW_ERROR_bad_value, tool);
  gp_Pln plane = surface.Plane();
  // The adaptor's plane ignores the orientation of the face, so a reversed face needs its normal
  // turned, or front and back would change places. ZReverse leaves X and Y as they are and so
  // changes the handedness of the axes, which half_block allows for.
  if (face.Orientation() == TopAbs_REVERSED) {
    gp_Ax3 axes = plane.Position();
    axes.ZReverse();
    plane.SetPosition(axes);
  }
  return plane;
}

// The signed distance d is taken off along the normal: for the plane z = 2 and the point (1, 1,
// 5), d is 3 and the result is (1, 1, 2).
gp_Pnt project(const gp_Pln& plane, const gp_Pnt& point) {
  const gp_Vec n(plane.Axis().Direction());
  const double d = gp_Vec(plane.Location(), point).Dot(n);
  return point.Translated(-d * n);
}

// A block on one side of the plane that holds everything of the shape on that side.
TopoDS_Shape half_block(const gp_Pln& plane, const TopoDS_Shape& shape, bool front) {
  Bnd_Box box;
  BRepBndLib::Add(shape, box);
  double x0, y0, z0, x1, y1, z1;
  box.Get(x0, y0, z0, x1, y1, z1);
  const gp_Pnt centre((x0 + x1) / 2, (y0 + y1) / 2, (z0 + z1) / 2);
  // The box diagonal plus the centre's distance from the plane is more than any point of the box
  // can lie from the foot. For a cube from 0 to 10 and the plane z = 0 this is about 17.32 + 5 + 1
  // = 23.32, so the block is about 46.64 wide.
  const double reach = gp_Pnt(x0, y0, z0).Distance(gp_Pnt(x1, y1, z1)) + plane.Distance(centre) + 1.0;
  const gp_Ax3& axes = plane.Position();
  const gp_Pnt foot = project(plane, centre);
  const gp_Dir normal = axes.Direction();
  const gp_Dir x = axes.XDirection();
  // Computed rather than read from the axes, which may be left-handed. gp_Ax2 below derives its Y
  // the same way, and the corner must be offset along that Y for the block to be centred on the
  // foot.
  const gp_Dir y = normal.Crossed(x);
  gp_Pnt corner = foot.Translated(-reach * gp_Vec(x) - reach * gp_Vec(y));
  // The block grows along the normal from its corner, so the back one starts two reaches behind
  // the plane and ends on it.
  if (!front) corner.Translate(-2 * reach * gp_Vec(normal));
  return BRepPrimAPI_MakeBox(gp_Ax2(corner, normal, x), 2 * reach, 2 * reach, 2 * reach).Shape();
}

// The distance has no sign, so faces of front and back pieces pass alike. One vertex further off
// than kOnPlane rules the face out.
bool on_plane(const gp_Pln& plane, const TopoDS_Face& face) {
  BRepAdaptor_Surface surface(face, false);
  if (surface.GetType() != GeomAbs_Plane) return false;
  for (TopExp_Explorer v(face, TopAbs_VERTEX); v.More(); v.Next()) {
    if (plane.Distance(BRep_Tool::Pnt(TopoDS::Vertex(v.Current()))) > kOnPlane) return false;
  }
  return true;
}

// A common can be a compound of several solids, each of which becomes a piece, or hold none, which
// gives an empty list.
std::vector<TopoDS_Shape> solids_of(const TopoDS_Shape& shape) {
  std::vector<TopoDS_Shape> out;
  for (TopExp_Explorer s(shape, TopAbs_SOLID); s.More(); s.Next()) out.push_back(s.Current());
  return out;
}

// The pieces of the body on each side.
struct Cut {
  std::vector<TopoDS_Shape> front, back;
};

// Works on the shape alone and leaves the records as they are. If either of the two commons fails,
// the error names the body.
Cut cut_body(int body, const gp_Pln& plane) {
  const TopoDS_Shape shape = need_body(body).body_data->shape;
  Cut cut;
  for (bool front : {true, false}) {
    BRepAlgoAPI_Common common(shape, half_block(plane, shape, front));
    if (!common.IsDone() || common.HasErrors()) fail(QW_ERROR_boolean_failed, body);
    (front ? cut.front : cut.back) = solids_of(common.Shape());
  }
  return cut;
}

}  // namespace

}  // namespace gemkor

using namespace gemkor;

void KI_sectby(const int* bodies, const int* tool, int* front, int* back, int* pieces, int* n_pieces, int* ifail) {
  // Cleared before the checks, so a refused call leaves zeros. The pointers are tested here
  // because must looks at them later.
  if (front) *front = 0;
  if (back) *back = 0;
  if (pieces) *pieces = 0;
  if (n_pieces) *n_pieces = 0;
  legacy("KI_sectby", "SECTBY", ifail, kKiMake, [&] {
    must(bodies);
    must(tool);
    must(front);
    must(back);
    must(pieces);
    must(n_pieces);
    const std::vector<int> members = need_tag_list(*bodies).ints;
    if (members.empty()) fail(QW_ERROR_empty_list, *bodies);
    for (int b : members) {
      const Record& r = need(b);
      if (r.kind != Kind::body) fail(QW_ERROR_wrong_class, b);
    }
    const gp_Pln plane = plane_of_tool(*tool);
    // Every cut is computed before anything changes, so that a failure leaves the bodies whole.
    std::vector<Cut> cuts;
    for (int b : members) cuts.push_back(cut_body(b, plane));

    std::vector<int> front_tags, back_tags, face_tags;
    auto faces_on_plane = [&](int body) {
      const BodyData& data = *need_body(body).body_data;
      for (int i = 0; i < data.count(kFace); ++i) {
        if (on_plane(plane, TopoDS::Face(data.shape_of(kFace, i)))) face_tags.push_back(data.tags[kFace][i]);
      }
    };
    std::vector<std::pair<int, bool>> made;  // piece, in front
    for (size_t i = 0; i < members.size(); ++i) {
      const int body = members[i];
      const int partition = need_body(body).partition;
      bool own_used = false;
      // Front pieces come first, so the body's tag goes to a front piece when there is one, else
      // to the first back piece.
      for (bool side : {true, false}) {
        for (const TopoDS_Shape& piece : side ? cuts[i].front : cuts[i].back) {
          int tag = 0;
          if (!own_used) {
            // The body keeps its tag and the tags of what the cut leaves of it unchanged.
            replace_body_shape(body, piece, {body}, [&](const TopoDS_Shape& s, std::vector<TopoDS_Shape>& images) {
              // IsSame ignores orientation but wants the same underlying shape and location. A
              // face the plane has cut through is a new shape, finds no match and leaves images
              // empty.
              for (TopExp_Explorer e(piece, s.ShapeType()); e.More(); e.Next()) {
                if (e.Current().IsSame(s)) {
                  images.push_back(e.Current());
                  break;
                }
              }
            });
            tag = body;
            own_used = true;
          } else {
            tag = make_body(piece, partition);
            // A new piece carries what the body carried.
            const std::vector<int> attribs = need(body).attribs;
            for (int a : attribs) {
              const int copy = create_attrib(tag, need(a).attdef);
              need(copy).fields = need(a).fields;
            }
          }
          touch(partition);
          made.emplace_back(tag, side);
          (side ? front_tags : back_tags).push_back(tag);
        }
      }
    }
    // Two passes put the faces of all front pieces before those of the back pieces. A cube cut
    // through the middle gives two pieces with one face each on the plane, so n_pieces is 2, front
    // face first.
    for (const auto& [tag, side] : made) {
      if (side) faces_on_plane(tag);
    }
    for (const auto& [tag, side] : made) {
      if (!side) faces_on_plane(tag);
    }
    *front = new_list(QW_CLASS_tag_list, front_tags, {});
    *back = new_list(QW_CLASS_tag_list, back_tags, {});
    *pieces = new_list(QW_CLASS_tag_list, face_tags, {});
    *n_pieces = static_cast<int>(face_tags.size());
  });
}

void sectby(const int* bodies, const int* tool, int* front, int* back, int* pieces, int* n_pieces, int* ifail) {
  KI_sectby(bodies, tool, front, back, pieces, n_pieces, ifail);
}

void enenty(const int* entity, const int* item, int* values, int* ifail) { KI_enenty(entity, item, values, ifail); }
void idcoen(const int* entity, const int* entity_class, int* list, int* ifail) {
  KI_idcoen(entity, entity_class, list, ifail);
}
void idscen(const int* entity, const int* entity_class, int* found, int* ifail) {
  KI_idscen(entity, entity_class, found, ifail);
}
void copyen(const int* entity, int* copy, int* ifail) { KI_copyen(entity, copy, ifail); }
void crshfa(const int* face, int* body, int* ifail) { KI_crshfa(face, body, ifail); }
void ensupa(const int* surf, double* ranges, int* bound_kinds, int* ifail) {
  KI_ensupa(surf, ranges, bound_kinds, ifail);
}
