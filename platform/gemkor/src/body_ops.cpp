// Making and changing bodies: primitive solids, booleans, transforms, moves between
// partitions, the body topology lists, and the older interface's list concatenation, search
// and constituent lists.
#include <gemkor/ki.h>
#include <gemkor/qw_body.h>
#include <gemkor/qw_session.h>

#include <BRepAlgoAPI_Common.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBuilderAPI_GTransform.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRepPrimAPI_MakeTorus.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Iterator.hxx>
#include <algorithm>
#include <cmath>
#include <gp_Ax2.hxx>
#include <gp_GTrsf.hxx>
#include <gp_Trsf.hxx>
#include <memory>

#include "assembly_internal.h"
#include "kernel_internal.h"

namespace gemkor {

// Transforms are kept as matrices; these turn one into what OCCT applies. A rotation (or
// reflection) times a uniform scale is a gp_Trsf; any other invertible linear map a gp_GTrsf.
bool transf_as_trsf(const std::array<double, 16>& m, gp_Trsf& trsf);
gp_GTrsf transf_as_gtrsf(const std::array<double, 16>& m);

namespace {

// The comparison alone would let infinity through; NaN fails both tests.
bool finite_positive(double v) { return std::isfinite(v) && v > 0.0; }

// Turns the caller's axis system into an exact right-angled frame. Without one, the global origin
// and axes are used.
gp_Ax2 frame_of(const QW_AXIS2_sf_s* basis) {
  if (!basis) return gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1), gp_Dir(1, 0, 0));
  const double* l = basis->location.coord;
  const double* a = basis->axis.coord;
  const double* r = basis->ref_direction.coord;
  for (int i = 0; i < 3; ++i) {
    // NaN has to be caught here, since the length tests below compare with "less than", which is
    // false for NaN.
    if (!std::isfinite(l[i]) || !std::isfinite(a[i]) || !std::isfinite(r[i])) fail(QW_ERROR_bad_value);
  }
  gp_Vec axis(a[0], a[1], a[2]);
  // A gp_Dir cannot be made from a vector of zero length, so this is tested first.
  if (axis.Magnitude() < 1e-12) fail(QW_ERROR_bad_value);
  gp_Dir z(axis);
  gp_Vec ref(r[0], r[1], r[2]);
  // The reference direction need not be perpendicular to the axis; its part along the axis is
  // taken off. With axis (0, 0, 1) and reference (1, 0, 1) the X direction becomes (1, 0, 0). If
  // nothing is left, the two were parallel and the frame is undefined.
  gp_Vec x = ref - gp_Vec(z) * ref.Dot(gp_Vec(z));
  if (x.Magnitude() < 1e-12) fail(QW_ERROR_bad_value);
  return gp_Ax2(gp_Pnt(l[0], l[1], l[2]), z, gp_Dir(x));
}

int new_solid(const TopoDS_Shape& shape, int* body) {
  // Checked before the body is made, so a shape that is refused gets no tag.
  check_size_box(shape);
  int tag = make_body(shape, K().current_partition);
  *body = tag;
  return tag;
}

std::vector<int> body_list(int body, TopolKind k) { return need_body(body).body_data->tags[k]; }

// The kind of topology a class code names; -1 for classes that are no topology inside a body.
int topol_of_class(int cls) {
  // Searches the forward mapping, so there is no second table to keep in step with class_of_topol.
  for (int k = 0; k < kTopolKinds; ++k) {
    if (class_of_topol(static_cast<TopolKind>(k)) == cls) return k;
  }
  return -1;
}

// Turns positions in the body's lists into tags, keeping their order and any repeats.
std::vector<int> tags_at(const BodyData& d, TopolKind k, const std::vector<int>& indices) {
  std::vector<int> out;
  out.reserve(indices.size());
  for (int i : indices) out.push_back(d.tags[k][i]);
  return out;
}

// The fins of loops first_loop .. first_loop + n_loops - 1, each loop in its own order.
std::vector<int> fins_of_loops(const BodyData& d, int first_loop, int n_loops) {
  std::vector<int> out;
  // Loops of a face and fins of a loop are stored as consecutive runs, so a start and a count
  // describe them. A loop with first_fin 5 and n_fins 3 yields fins 5, 6 and 7; a loop with no
  // fins adds nothing.
  for (int l = first_loop; l < first_loop + n_loops; ++l) {
    const LoopInfo& loop = d.loops[static_cast<size_t>(l)];
    for (int f = loop.first_fin; f < loop.first_fin + loop.n_fins; ++f) out.push_back(d.tags[kFin][f]);
  }
  return out;
}

// The edge a curve belongs to (as the edge's curve or as the own curve of one of its fins) and
// the fin it belongs to; none for a standalone curve.
std::vector<int> users_of_curve(int curve, TopolKind k) {
  const Record& r = need(curve);
  // Tested before the owner, so an unsuitable class fails for a standalone curve too, which would
  // otherwise answer with an empty list.
  if (k != kEdge && k != kFin) fail(QW_ERROR_wrong_class, curve);
  const Record* owner = find(r.owner);
  if (!owner) return {};
  // A curve of a fin's own leads to that fin, and through it to the edge. The body data is needed
  // for the second step because the fin knows its edge by index only.
  if (owner->kind == Kind::fin && owner->fin_curve == curve) {
    if (k == kFin) return {r.owner};
    const TopolRef t = need_topol(r.owner, Kind::fin);
    return {t.data->tags[kEdge][t.data->fins[t.index].edge]};
  }
  // The edge's own curve belongs to no single fin, so asking for fins of such a curve gives an
  // empty list, not an error.
  if (owner->kind == Kind::edge && owner->geometry == curve && k == kEdge) return {r.owner};
  return {};
}

// The entities of class `cls` that make up `entity`, in the kernel's order: every kind of a
// body's topology; the loops, fins, edges and vertices of a face; the fins and edges of a loop;
// the fins, faces and vertices of an edge; the edges of a vertex; the faces of a shell; the edge
// and fin of a curve.
std::vector<int> constituents(int entity, int cls) {
  // Instances are not topology inside a body, so they are dealt with before the class is looked
  // up. An assembly answers with the instances it contains, while a body answers with the
  // instances that refer to it.
  if (cls == QW_CLASS_instance) {
    if (is_assembly(entity)) return assembly_instances(entity);
    need_body(entity);
    return instances_of_part(entity);
  }
  const int wanted = topol_of_class(cls);
  if (wanted < 0) fail(QW_ERROR_bad_value, entity);
  // Curves must branch off here, because need_any_topol below deals with topology.
  if (need(entity).kind == Kind::curve) return users_of_curve(entity, static_cast<TopolKind>(wanted));
  const TopolRef t = need_any_topol(entity);
  const BodyData& d = *t.data;
  const auto k = static_cast<TopolKind>(wanted);
  // The kind kTopolKinds stands for the body itself, so any class of topology gives the complete
  // list.
  if (t.kind == kTopolKinds) return d.tags[k];
  const Adjacency& a = d.adjacency();
  switch (t.kind) {
    case kFace:
      if (k == kLoop) {
        // Face loops lie next to each other in the loop list, so the tags can be copied as one
        // range.
        const auto first = d.tags[kLoop].begin() + d.face_first_loop[t.index];
        return std::vector<int>(first, first + d.face_n_loops[t.index]);
      }
      if (k == kFin) return fins_of_loops(d, d.face_first_loop[t.index], d.face_n_loops[t.index]);
      if (k == kEdge) return tags_at(d, kEdge, a.face_edges[t.index]);
      if (k == kVertex) return tags_at(d, kVertex, a.face_vertices[t.index]);
      break;
    case kLoop:
      if (k == kFin) return fins_of_loops(d, t.index, 1);
      if (k == kEdge) {
        std::vector<int> out;
        const LoopInfo& loop = d.loops[static_cast<size_t>(t.index)];
        for (int f = loop.first_fin; f < loop.first_fin + loop.n_fins; ++f) {
          const int edge = d.tags[kEdge][d.fins[static_cast<size_t>(f)].edge];
          // A seam edge has two fins in the same loop but is listed once, at the place where the
          // loop first meets it.
          if (std::find(out.begin(), out.end(), edge) == out.end()) out.push_back(edge);
        }
        return out;
      }
      break;
    case kEdge:
      if (k == kFin) return tags_at(d, kFin, a.edge_fins[t.index]);
      if (k == kFace) return tags_at(d, kFace, a.edge_faces[t.index]);
      if (k == kVertex) {
        const auto [start, end] = edge_ends(d, t.index);
        std::vector<int> out;
        // An end is negative when the edge has no vertex there. A ring edge therefore gives an
        // empty list, and an edge closed on one vertex gives that vertex once.
        if (start >= 0) out.push_back(d.tags[kVertex][start]);
        if (end >= 0 && end != start) out.push_back(d.tags[kVertex][end]);
        return out;
      }
      break;
    case kVertex:
      if (k == kEdge) return tags_at(d, kEdge, a.vertex_edges[t.index]);
      break;
    case kShell:
      if (k == kFace) return tags_at(d, kFace, a.shell_faces[t.index]);
      break;
    default:
      break;
  }
  // Pairs without a branch above end here, for example the edges of a shell or the loops of an
  // edge.
  fail(QW_ERROR_wrong_class, entity);
}

Record& need_legacy_list(const int* list) {
  if (!list) fail(QW_ERROR_bad_value);
  return need(*list, Kind::list);
}

// Stops at the first face found, so the cost does not grow with the size of the shape.
bool has_faces(const TopoDS_Shape& shape) { return TopExp_Explorer(shape, TopAbs_FACE).More(); }

// A compound holding a single shape stands for that shape.
TopoDS_Shape simplify(const TopoDS_Shape& shape) {
  TopoDS_Shape s = shape;
  // Unwraps nested compounds as well. An empty compound or one with two or more members is kept as
  // it is, since no single shape could replace it. The iterator applies the compound's placement
  // to the member, so unwrapping does not move it.
  while (!s.IsNull() && s.ShapeType() == TopAbs_COMPOUND) {
    TopoDS_Iterator it(s);
    if (!it.More()) break;
    TopoDS_Shape first = it.Value();
    it.Next();
    if (it.More()) break;
    s = first;
  }
  return s;
}

// A solid target whose every tool is a sheet.
bool subtracts_sheets(const BooleanOperands& o) {
  if (o.target_type != QW_BODY_type_solid_c) return false;
  // The first source is the target itself, so the tools start at 1. One tool that is not a sheet
  // is enough to send the whole call through the ordinary boolean.
  for (size_t i = 1; i < o.sources.size(); ++i) {
    if (need_body(o.sources[i]).body_data->type != QW_BODY_type_sheet_c) return false;
  }
  return true;
}

}  // namespace

}  // namespace gemkor

using namespace gemkor;

extern "C" {

QW_ERROR_code_t QW_BODY_create_solid_block(double x, double y, double z, const QW_AXIS2_sf_s* basis_set, int* body) {
  return call("QW_BODY_create_solid_block", "CRBXSO", [&] {
    if (!body) fail(QW_ERROR_bad_value);
    *body = 0;
    if (!finite_positive(x) || !finite_positive(y) || !finite_positive(z)) fail(QW_ERROR_bad_value);
    gp_Ax2 f = frame_of(basis_set);
    // The block is centred on the frame's origin in X and Y but starts at it in Z. For x = 10 and
    // y = 4 in the default frame the corner is (-5, -2, 0).
    gp_Pnt corner = f.Location().Translated(gp_Vec(f.XDirection()) * (-x / 2) + gp_Vec(f.YDirection()) * (-y / 2));
    new_solid(BRepPrimAPI_MakeBox(gp_Ax2(corner, f.Direction(), f.XDirection()), x, y, z).Shape(), body);
  });
}

QW_ERROR_code_t QW_BODY_create_solid_cyl(double radius, double height, const QW_AXIS2_sf_s* basis_set, int* body) {
  return call("QW_BODY_create_solid_cyl", "CRCYSO", [&] {
    if (!body) fail(QW_ERROR_bad_value);
    *body = 0;
    if (!finite_positive(radius) || !finite_positive(height)) fail(QW_ERROR_bad_value);
    // The frame's origin is the centre of the base circle, and the cylinder rises from it along
    // the axis.
    new_solid(BRepPrimAPI_MakeCylinder(frame_of(basis_set), radius, height).Shape(), body);
  });
}

QW_ERROR_code_t QW_BODY_create_solid_sphere(double radius, const QW_AXIS2_sf_s* basis_set, int* body) {
  return call("QW_BODY_create_solid_sphere", "CRSPSO", [&] {
    if (!body) fail(QW_ERROR_bad_value);
    *body = 0;
    if (!finite_positive(radius)) fail(QW_ERROR_bad_value);
    // The frame's origin is the centre; its directions affect only where the surface's poles and
    // seam lie.
    new_solid(BRepPrimAPI_MakeSphere(frame_of(basis_set), radius).Shape(), body);
  });
}

QW_ERROR_code_t QW_BODY_create_solid_cone(double radius, double height, double semi_angle,
                                          const QW_AXIS2_sf_s* basis_set, int* body) {
  return call("QW_BODY_create_solid_cone", "CRCOSO", [&] {
    if (!body) fail(QW_ERROR_bad_value);
    *body = 0;
    // At a right angle the tangent has no finite value, so the half angle must stay strictly below
    // it in both directions.
    if (!finite_positive(radius) || !finite_positive(height) || !std::isfinite(semi_angle) ||
        std::fabs(semi_angle) >= M_PI / 2) {
      fail(QW_ERROR_bad_value);
    }
    // A positive angle narrows the cone upwards and a negative one widens it. Radius 5, height 10
    // and an angle whose tangent is 0.5 give a top radius of 0, a pointed cone.
    double top = radius - height * std::tan(semi_angle);
    // A value below zero by no more than rounding error is accepted and later set to 0; anything
    // lower means that the cone would close before reaching its height.
    if (top < -1e-12) fail(QW_ERROR_bad_value);
    // Equal radii describe a cylinder, which the cone builder does not accept.
    if (std::fabs(top - radius) < 1e-12) fail(QW_ERROR_bad_value);
    new_solid(BRepPrimAPI_MakeCone(frame_of(basis_set), radius, top < 0 ? 0.0 : top, height).Shape(), body);
  });
}

QW_ERROR_code_t QW_BODY_create_solid_torus(double major_radius, double minor_radius, const QW_AXIS2_sf_s* basis_set,
                                           int* body) {
  return call("QW_BODY_create_solid_torus", "CRTOSO", [&] {
    if (!body) fail(QW_ERROR_bad_value);
    *body = 0;
    // With a tube radius equal to or larger than the ring radius the surface would touch or cross
    // itself.
    if (!finite_positive(major_radius) || !finite_positive(minor_radius) || minor_radius >= major_radius) {
      fail(QW_ERROR_bad_value);
    }
    new_solid(BRepPrimAPI_MakeTorus(frame_of(basis_set), major_radius, minor_radius).Shape(), body);
  });
}

QW_ERROR_code_t QW_BODY_boolean(int target, int n_tools, const int* tools, const QW_BODY_boolean_o_s* options,
                                int* n_bodies, int** bodies) {
  // The routine name has to be settled before `call`, which takes it as an argument. Without
  // options the operation is a unite; an unknown function value keeps the general name.
  const char* routine = "BOOLBY";
  int function = options ? options->function : QW_boolean_unite_c;
  if (function == QW_boolean_unite_c) routine = "UNIBYS";
  if (function == QW_boolean_subtract_c) routine = "SUBBYS";
  if (function == QW_boolean_intersect_c) routine = "INTBYS";
  return call("QW_BODY_boolean", routine, [&] {
    // Cleared before anything can fail, so the caller does not read old values after an error.
    // Both outputs may be null at this point.
    if (n_bodies) *n_bodies = 0;
    if (bodies) *bodies = nullptr;
    if (options && options->o_t_version != 1) fail(QW_ERROR_bad_option);
    BooleanOperands operands = boolean_operands(target, n_tools, tools);
    const std::vector<int>& sources = operands.sources;
    // An ordinary subtraction would leave the solid as it was, because a sheet encloses no volume.
    if (function == QW_boolean_subtract_c && subtracts_sheets(operands)) {
      // Sheets take no volume away: they cut the solid into the pieces on their sides.
      BRepAlgoAPI_Splitter splitter;
      build_split(splitter, operands.arguments, operands.tools, 0.0, target);
      // The callback tells which new shapes each old vertex, edge or face has turned into, so that
      // tags can follow from the old shape to the new one.
      replace_body_shape(target, splitter.Shape(), sources,
                         [&](const TopoDS_Shape& s, std::vector<TopoDS_Shape>& images) {
                           split_images(splitter, s, images);
                         });
      // The pieces stay together in the target body, so the answer is one tag however many pieces
      // there are.
      answer_tags({target}, n_bodies, bodies);
      return;
    }
    std::unique_ptr<BRepAlgoAPI_BooleanOperation> op = run_boolean(function, operands, 0.0);
    if (!op->IsDone() || op->HasErrors()) fail(QW_ERROR_boolean_failed, target);
    TopoDS_Shape result = simplify(op->Shape());
    // Solids that do not overlap have an empty intersection. This is tested before the target's
    // shape is replaced, so the target keeps its old one.
    if (result.IsNull() || !has_faces(result)) fail(QW_ERROR_boolean_empty, target);
    BRepAlgoAPI_BooleanOperation& algo = *op;
    replace_body_shape(target, result, sources, [&](const TopoDS_Shape& s, std::vector<TopoDS_Shape>& images) {
      TopAbs_ShapeEnum type = s.ShapeType();
      // The boolean's history covers these four types only. Other shapes, such as wires and
      // shells, are passed on as they are.
      bool tracked = type == TopAbs_VERTEX || type == TopAbs_EDGE || type == TopAbs_FACE || type == TopAbs_SOLID;
      if (tracked) {
        // One old face may be split into several new ones, and all of them are reported. With no
        // modified shapes and no deletion the shape went into the result unchanged, and so it is
        // its own image.
        const TopTools_ListOfShape& modified = algo.Modified(s);
        if (!modified.IsEmpty()) {
          for (const TopoDS_Shape& m : modified) images.push_back(m);
          return;
        }
        if (algo.IsDeleted(s)) return;
      }
      images.push_back(s);
    });
    std::vector<int> out{target};
    answer_tags(out, n_bodies, bodies);
  });
}

QW_ERROR_code_t QW_BODY_transform(int body, int transf) {
  return call("QW_BODY_transform", "APPTRA", [&] {
    const Record& b = need_body(body);
    const Record& t = need(transf, Kind::transf);
    TopoDS_Shape shape = b.body_data->shape;
    gp_Trsf trsf;
    // Tried first because a rigid motion with uniform scale keeps planes and cylinders as they
    // are. The general map below turns geometry into B-splines, since a cylinder stretched
    // sideways is no longer a cylinder.
    if (transf_as_trsf(t.matrix, trsf)) {
      // The last argument copies the geometry, so the new shape shares none with the old one.
      BRepBuilderAPI_Transform op(shape, trsf, true);
      if (!op.IsDone()) fail(QW_ERROR_internal, body);
      // Comes before the replacement, so a result that grows too large leaves the body as it was.
      check_size_box(op.Shape());
      replace_body_shape(body, op.Shape(), {body}, [&](const TopoDS_Shape& s, std::vector<TopoDS_Shape>& images) {
        images.push_back(op.ModifiedShape(s));
      });
    } else {
      BRepBuilderAPI_GTransform op(shape, transf_as_gtrsf(t.matrix), true);
      if (!op.IsDone()) fail(QW_ERROR_internal, body);
      check_size_box(op.Shape());
      replace_body_shape(body, op.Shape(), {body}, [&](const TopoDS_Shape& s, std::vector<TopoDS_Shape>& images) {
        for (const TopoDS_Shape& m : op.Modified(s)) images.push_back(m);
        // The history may list nothing for a sub-shape; asking for its direct image then keeps it
        // from being taken as deleted.
        if (images.empty()) images.push_back(op.ModifiedShape(s));
      });
    }
  });
}

QW_ERROR_code_t QW_BODY_change_partition(int body, int partition) {
  return call("QW_BODY_change_partition", "CHPART", [&] {
    Record& b = need_body(body);
    Record& p = partition_record(partition);
    int from = b.partition;
    // Moving a body to the partition it is already in does nothing, and the partition's mark stays
    // valid.
    if (from == partition) return;
    Record& old_p = partition_record(from);
    // Collected first, because the next loop erases from the same set, which must not happen while
    // it is being walked.
    std::vector<int> moved;
    for (int tag : old_p.partition_data->members) {
      if (need(tag).body == body) moved.push_back(tag);
    }
    for (int tag : moved) {
      need(tag).partition = partition;
      old_p.partition_data->members.erase(tag);
      p.partition_data->members.insert(tag);
    }
    // The list of bodies is kept apart from the set of members, so the body has to be moved in
    // both.
    auto& bodies = old_p.partition_data->bodies;
    bodies.erase(std::remove(bodies.begin(), bodies.end(), body), bodies.end());
    p.partition_data->bodies.push_back(body);
    // Both partitions have changed, one by losing the body and the other by gaining it.
    old_p.partition_data->at_pmark = false;
    p.partition_data->at_pmark = false;
  });
}

QW_ERROR_code_t QW_BODY_ask_type(int body, int* body_type) {
  return call(
      "QW_BODY_ask_type", "OUBYTY",
      [&] {
        if (!body_type) fail(QW_ERROR_bad_value);
        *body_type = need_body(body).body_data->type;
      },
      kNeedsSession | kNoJournal);
}

// Each use defines one exported query that answers with the body's tag list of the given kind.
// NAME also becomes the text that `call` receives, so the function name and its reported name
// cannot differ.
#define GEMKOR_BODY_LIST(NAME, ROUTINE, KIND)                                                              \
  QW_ERROR_code_t NAME(int body, int* n, int** tags) {                                                     \
    return call(                                                                                           \
        #NAME, ROUTINE, [&] { answer_tags(body_list(body, KIND), n, tags); }, kNeedsSession | kNoJournal); \
  }

GEMKOR_BODY_LIST(QW_BODY_ask_faces, "IDCOFA", kFace)
GEMKOR_BODY_LIST(QW_BODY_ask_edges, "IDCOED", kEdge)
GEMKOR_BODY_LIST(QW_BODY_ask_vertices, "IDCOVX", kVertex)
GEMKOR_BODY_LIST(QW_BODY_ask_shells, "IDCOSH", kShell)
GEMKOR_BODY_LIST(QW_BODY_ask_loops, "IDCOLO", kLoop)
GEMKOR_BODY_LIST(QW_BODY_ask_fins, "IDCOFI", kFin)
GEMKOR_BODY_LIST(QW_BODY_ask_regions, "IDCORE", kRegion)

#undef GEMKOR_BODY_LIST

QW_ERROR_code_t QW_BODY_ask_first_edge(int body, int* edge) {
  return call(
      "QW_BODY_ask_first_edge", "IDFIED",
      [&] {
        if (!edge) fail(QW_ERROR_bad_value);
        // The first edge in the body's own order; a body without edges gives 0 and no error.
        const auto& edges = need_body(body).body_data->tags[kEdge];
        *edge = edges.empty() ? 0 : edges.front();
      },
      kNeedsSession | kNoJournal);
}

void KI_cclist(const int* list, const int* other, int* ifail) {
  const int code = call(
      "KI_cclist", "CCLIST",
      [&] {
        Record& to = need_legacy_list(list);
        Record& from = need_legacy_list(other);
        // Joining a list to itself would insert a vector's own range into it, which is undefined,
        // and then delete the list that was to be kept.
        if (*list == *other) fail(QW_ERROR_bad_value, *other);
        // Only lists of the same class can be joined, so tags are not mixed with other values.
        if (from.cls != to.cls) fail(QW_ERROR_wrong_class, *other);
        to.ints.insert(to.ints.end(), from.ints.begin(), from.ints.end());
        to.reals.insert(to.reals.end(), from.reals.begin(), from.reals.end());
        // The second list is used up: its entries now stand at the end of the first, and its tag
        // is gone.
        kill(*other);
      },
      kNeedsSession | kLegacy);
  // The older interface returns nothing, so the error code goes out through `ifail`. A null
  // pointer there simply drops the code.
  if (ifail) *ifail = code;
}

void KI_srchtg(const int* list, const int* tag, int* position, int* ifail) {
  const int code = call(
      "KI_srchtg", "SRCHTG",
      [&] {
        if (!tag || !position) fail(QW_ERROR_bad_value);
        *position = 0;
        const Record& r = need_legacy_list(list);
        // Lists of other classes are refused, since a search for a tag among their values would
        // have no meaning.
        if (r.cls != QW_CLASS_tag_list) fail(QW_ERROR_wrong_class, *list);
        const auto found = std::find(r.ints.begin(), r.ints.end(), *tag);
        // Positions count from 1, and 0 means not found. In a list of 7, 9, 12 the tag 9 is at
        // position 2. If a tag occurs several times, the first place is given.
        if (found != r.ints.end()) *position = static_cast<int>(found - r.ints.begin()) + 1;
      },
      kNeedsSession | kLegacy | kNoJournal);
  if (ifail) *ifail = code;
}

void KI_idcoen(const int* entity, const int* entity_class, int* list, int* ifail) {
  const int code = call(
      "KI_idcoen", "IDCOEN",
      [&] {
        if (!entity || !entity_class || !list) fail(QW_ERROR_bad_value);
        *list = 0;
        // Runs before the list record is made, so a failing query leaves no list behind and the
        // output stays 0. A query that finds nothing still creates a list, an empty one.
        std::vector<int> found = constituents(*entity, *entity_class);
        Record r;
        r.kind = Kind::list;
        r.cls = QW_CLASS_tag_list;
        r.ints = std::move(found);
        const int tag = new_tag();
        add_record(tag, std::move(r));
        *list = tag;
      },
      kNeedsSession | kLegacy);
  if (ifail) *ifail = code;
}

// The same routines under their names without the prefix; both forms end in the same code and
// report the same name.
void cclist(const int* list, const int* other, int* ifail) { KI_cclist(list, other, ifail); }
void srchtg(const int* list, const int* tag, int* position, int* ifail) { KI_srchtg(list, tag, position, ifail); }

}  // extern "C"
