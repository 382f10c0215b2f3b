// The older interface's intersections (sections of faces and surfaces by BRepAlgoAPI_Section,
// curves with surfaces by GeomAPI_IntCS), closest points (BRepExtrema, projections), point
// containment, extreme points, points, rotations, and the boolean that answers disjoint pieces.
#include <gemkor/ki.h>
#include <gemkor/qw_body.h>
#include <gemkor/qw_curve_make.h>
#include <gemkor/qw_intersect.h>
#include <gemkor/qw_session.h>

#include <BRepAlgoAPI_Section.hxx>
#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepClass3d_SolidClassifier.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <GeomAPI_IntCS.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <Precision.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Iterator.hxx>
#include <algorithm>
#include <cmath>
#include <gp_Pln.hxx>

#include "geom_records.h"
#include "kernel_internal.h"

namespace gemkor {
namespace {

// Entry points that create entities run with the first set of flags. Those that only answer a
// question (closest point, containment, extreme point) add kNoJournal, as does each wrapped step
// of KI_bopbys.
const unsigned kKiMake = kNeedsSession | kLegacy;
const unsigned kKiAsk = kNeedsSession | kLegacy | kNoJournal;

// The list class is matched exactly, so a tag list given where reals are wanted fails with
// wrong_class and the offending tag. The result refers to the stored record and is not a copy.
const Record& need_list_of(int tag, int cls) {
  const Record& r = need(tag, Kind::list);
  if (r.cls != cls) fail(QW_ERROR_wrong_class, tag);
  return r;
}

gp_Pnt pnt(const double* p) { return gp_Pnt(p[0], p[1], p[2]); }

// An optional axis-aligned limit: the low corner is in c[0..2] and the high corner in c[3..5].
// While set is false both tests pass everything, so callers need no separate branch for a missing
// box.
struct Box {
  bool set = false;
  double c[6] = {0, 0, 0, 0, 0, 0};
  bool holds(const gp_Pnt& p, double tol = 1e-9) const {
    if (!set) return true;
    return p.X() >= c[0] - tol && p.Y() >= c[1] - tol && p.Z() >= c[2] - tol && p.X() <= c[3] + tol &&
           p.Y() <= c[4] + tol && p.Z() <= c[5] + tol;
  }
  // Tests overlap of bounds, not of the geometry itself: an edge whose bounds cross the box passes
  // even if its curve misses it. Touching counts, so with a limit of x 0..10 an edge spanning x
  // 10..12 is kept, since 10 is not above 10 + 1e-9.
  bool meets(const Bnd_Box& b, double tol = 1e-9) const {
    if (!set) return true;
    // Bnd_Box::Get raises an exception on a void box, so this test has to come before it.
    if (b.IsVoid()) return false;
    double x0, y0, z0, x1, y1, z1;
    b.Get(x0, y0, z0, x1, y1, z1);
    return !(x1 < c[0] - tol || y1 < c[1] - tol || z1 < c[2] - tol || x0 > c[3] + tol || y0 > c[4] + tol ||
             z0 > c[5] + tol);
  }
};

// The box option of an intersection; any other token is refused.
Box box_option(const int* n_options, const int* options, const int* option_data) {
  Box box;
  const int n = n_options ? *n_options : 0;
  // A null n_options counts as zero options, and the two arrays may then be null too. With one or
  // more options both arrays are required.
  if (n < 0 || (n > 0 && (!options || !option_data))) fail(QW_ERROR_bad_value);
  for (int i = 0; i < n; ++i) {
    // A second box is refused with the same code as an unknown token, so the result never depends
    // on which of two boxes came last.
    if (options[i] != KI_INT_box_c || box.set) fail(QW_ERROR_bad_option);
    const Record& list = need_list_of(option_data[i], QW_CLASS_real_list);
    if (list.reals.size() != 6) fail(QW_ERROR_bad_value, option_data[i]);
    box.set = true;
    std::copy(list.reals.begin(), list.reals.end(), box.c);
  }
  return box;
}

TopoDS_Face face_shape(int tag) {
  TopolRef t = need_topol(tag, Kind::face);
  // The topology index counts from zero and the face map from one: index 0 is faces(1).
  return TopoDS::Face(t.data->faces(t.index + 1));
}

const GeomData& geom_of(int tag, Kind kind) { return *need(tag, kind).geom; }

// Strips nested trims until another kind of curve is left. Parameters keep their meaning on the
// result, so a caller can trim it again with a range taken from the trimmed curve.
Handle(Geom_Curve) basis(Handle(Geom_Curve) c) {
  while (c->IsKind(STANDARD_TYPE(Geom_TrimmedCurve))) c = Handle(Geom_TrimmedCurve)::DownCast(c)->BasisCurve();
  return c;
}

// Turns a section into the answer lists.
void answer_section(const TopoDS_Shape& section, const Box& box, int* n_out, int* positions, int* curves,
                    int* intervals, int* kinds) {
  // The four lists run in step, with three reals, one tag, two reals and one kind per
  // intersection. One curve plus one point gives 6 positions, 2 curve tags, 4 interval ends and 2
  // kinds; anything added to one list must be added to all of them.
  std::vector<double> pos, ivl;
  std::vector<int> crv, knd;
  TopTools_IndexedMapOfShape used_vertices;
  for (TopExp_Explorer e(section, TopAbs_EDGE); e.More(); e.Next()) {
    const TopoDS_Edge& edge = TopoDS::Edge(e.Current());
    double t0 = 0, t1 = 0;
    Handle(Geom_Curve) c = BRep_Tool::Curve(edge, t0, t1);
    if (c.IsNull()) continue;
    Bnd_Box b;
    BRepBndLib::Add(edge, b);
    if (!box.meets(b)) continue;
    // Remembers the ends of each answered edge so that the vertex loop below does not report them
    // again as separate points. The map compares shapes without regard to orientation, so a vertex
    // seen forward and reversed counts once.
    TopExp::MapShapes(edge, TopAbs_VERTEX, used_vertices);
    const gp_Pnt start = c->Value(t0);
    pos.insert(pos.end(), {start.X(), start.Y(), start.Z()});
    // The geometry is copied so that the new curve entity shares nothing with the section's edge.
    // The range t0..t1 goes with it, because the copied curve may extend beyond the edge.
    crv.push_back(new_curve(Handle(Geom_Curve)::DownCast(c->Copy()), t0, t1));
    ivl.insert(ivl.end(), {t0, t1});
    knd.push_back(KI_INT_curve_c);
  }
  // What remains are vertices that end no answered edge, such as places where the two shapes
  // merely touch. Each is marked as used when first met, so it is answered at most once.
  for (TopExp_Explorer v(section, TopAbs_VERTEX); v.More(); v.Next()) {
    if (used_vertices.Contains(v.Current())) continue;
    used_vertices.Add(v.Current());
    const gp_Pnt p = BRep_Tool::Pnt(TopoDS::Vertex(v.Current()));
    if (!box.holds(p)) continue;
    pos.insert(pos.end(), {p.X(), p.Y(), p.Z()});
    // A point has no curve, so tag 0 and the interval 0, 0 fill its places and keep the lists
    // aligned.
    crv.push_back(0);
    ivl.insert(ivl.end(), {0.0, 0.0});
    knd.push_back(KI_INT_point_c);
  }
  *n_out = static_cast<int>(knd.size());
  // With no intersections no lists are created, and the list outputs keep the zeros that the entry
  // points wrote beforehand.
  if (knd.empty()) return;
  *positions = new_list(QW_CLASS_real_list, {}, pos);
  *curves = new_list(QW_CLASS_tag_list, crv, {});
  *intervals = new_list(QW_CLASS_real_list, {}, ivl);
  *kinds = new_list(QW_CLASS_int_list, knd, {});
}

// The intersection functions call this ahead of the legacy wrapper, before any argument is
// checked, so the outputs already read zero when a check fails. Null pointers are skipped here and
// refused later by must.
void zero(std::initializer_list<int*> outs) {
  for (int* o : outs) {
    if (o) *o = 0;
  }
}

// A body gives its whole shape, while a face, edge, vertex, shell or region gives its own part of
// the owning body's shape. Other topology is refused with wrong_class.
TopoDS_Shape shape_of_entity(int tag) {
  const Record& r = need(tag);
  if (r.kind == Kind::body) return r.body_data->shape;
  TopolRef t = need_any_topol(tag);
  if (t.kind == kFace || t.kind == kEdge || t.kind == kVertex || t.kind == kShell || t.kind == kRegion) {
    return t.data->shape_of(t.kind, t.index);
  }
  fail(QW_ERROR_wrong_class, tag);
}

// The nearest point of one entity: distance, point and parameters.
struct Nearest {
  double distance = 0.0;
  gp_Pnt point;
  // Holds u and v for a surface or a face interior, and the curve parameter in params[0] for a
  // curve or an edge. Points and vertices leave both at zero.
  double params[2] = {0.0, 0.0};
};

// Returns every candidate rather than a single best, because KI_clpteo still has to apply its
// distance limit and guess point. For surfaces and curves these are all the projections found,
// near and far; for topology they are only the solutions at the minimum distance.
std::vector<Nearest> nearest_points(int tag, const gp_Pnt& p) {
  std::vector<Nearest> out;
  const Record& r = need(tag);
  if (r.kind == Kind::surf) {
    GeomAPI_ProjectPointOnSurf proj(p, r.geom->surface);
    if (!proj.IsDone()) fail(QW_ERROR_internal, tag);
    for (int i = 1; i <= proj.NbPoints(); ++i) {
      Nearest n;
      n.point = proj.Point(i);
      n.distance = proj.Distance(i);
      proj.Parameters(i, n.params[0], n.params[1]);
      out.push_back(n);
    }
    return out;
  }
  if (r.kind == Kind::curve) {
    GeomAPI_ProjectPointOnCurve proj(p, r.geom->curve);
    // The projection finds feet of perpendiculars, so there may be none; the result is then empty
    // and the caller moves on to its next entity.
    for (int i = 1; i <= proj.NbPoints(); ++i) {
      Nearest n;
      n.point = proj.Point(i);
      n.distance = proj.Distance(i);
      n.params[0] = proj.Parameter(i);
      out.push_back(n);
    }
    return out;
  }
  if (r.kind == Kind::point) {
    Nearest n;
    n.point = r.geom->point;
    n.distance = p.Distance(n.point);
    out.push_back(n);
    return out;
  }
  const TopoDS_Shape shape = shape_of_entity(tag);
  BRepExtrema_DistShapeShape dist(BRepBuilderAPI_MakeVertex(p).Vertex(), shape);
  if (!dist.IsDone()) fail(QW_ERROR_internal, tag);
  for (int i = 1; i <= dist.NbSolution(); ++i) {
    Nearest n;
    n.point = dist.PointOnShape2(i);
    // All solutions share the one minimum distance; they differ only in where they touch the
    // shape.
    n.distance = dist.Value();
    // The parameter queries are valid only for the matching kind of support, so the support type
    // is asked first. A solution on a vertex has no parameters to fetch.
    if (dist.SupportTypeShape2(i) == BRepExtrema_IsInFace) {
      dist.ParOnFaceS2(i, n.params[0], n.params[1]);
    } else if (dist.SupportTypeShape2(i) == BRepExtrema_IsOnEdge) {
      dist.ParOnEdgeS2(i, n.params[0]);
    }
    out.push_back(n);
  }
  return out;
}

// Reads an option value that must be a list of exactly one finite real; NaN and infinities are
// refused.
double one_real(const Record& list) {
  if (list.cls != QW_CLASS_real_list || list.reals.size() != 1 || !std::isfinite(list.reals[0])) {
    fail(QW_ERROR_bad_value);
  }
  return list.reals[0];
}

}  // namespace
}  // namespace gemkor

using namespace gemkor;

extern "C" {

void KI_infafa(const int* face_1, const int* face_2, const int* n_options, const int* options, const int* option_data,
               int* n_intersections, int* positions, int* curves, int* intervals, int* kinds, int* ifail) {
  zero({n_intersections, positions, curves, intervals, kinds});
  legacy("KI_infafa", "INFAFA", ifail, kKiMake, [&] {
    for (const void* p :
         {static_cast<const void*>(face_1), static_cast<const void*>(face_2), static_cast<const void*>(n_intersections),
          static_cast<const void*>(positions), static_cast<const void*>(curves), static_cast<const void*>(intervals),
          static_cast<const void*>(kinds)}) {
      must(p);
    }
    const Box box = box_option(n_options, options, option_data);
    const TopoDS_Face a = face_shape(*face_1);
    const TopoDS_Face b = face_shape(*face_2);
    // The last argument puts off the computation, so that the settings below are in place when
    // Build runs. Passing true would compute the section before they were made.
    BRepAlgoAPI_Section section(a, b, false);
    section.Approximation(true);
    section.ComputePCurveOn1(false);
    section.Build();
    if (!section.IsDone() || section.HasErrors()) fail(QW_ERROR_internal, *face_1);
    answer_section(section.Shape(), box, n_intersections, positions, curves, intervals, kinds);
  });
}

void KI_insufa(const int* surf, const int* face, const int* n_options, const int* options, const int* option_data,
               int* n_intersections, int* positions, int* curves, int* intervals, int* kinds, int* ifail) {
  zero({n_intersections, positions, curves, intervals, kinds});
  legacy("KI_insufa", "INSUFA", ifail, kKiMake, [&] {
    must(surf);
    must(face);
    for (const int* o : {n_intersections, positions, curves, intervals, kinds}) must(o);
    const Box box = box_option(n_options, options, option_data);
    const Handle(Geom_Surface) s = geom_of(*surf, Kind::surf).surface;
    const TopoDS_Face f = face_shape(*face);
    // The face bounds the result: the surface is cut only where the face exists. Computation is
    // again put off until Build, after the approximation setting.
    BRepAlgoAPI_Section section(f, s, false);
    section.Approximation(true);
    section.Build();
    if (!section.IsDone() || section.HasErrors()) fail(QW_ERROR_internal, *face);
    answer_section(section.Shape(), box, n_intersections, positions, curves, intervals, kinds);
  });
}

// The curve is searched over its stored range, or between two bound points when bounds is given.
// Bounds holds six reals, the start point and then the end point, and box is a plain array of low
// and high corners rather than an option list.
void KI_incusu(const int* curve, const double* bounds, const int* surf, const double* box, int* n_intersections,
               int* positions, int* curve_params, int* surf_params, int* kinds, int* ifail) {
  zero({n_intersections, positions, curve_params, surf_params, kinds});
  legacy("KI_incusu", "INCUSU", ifail, kKiMake, [&] {
    must(curve);
    must(surf);
    for (const int* o : {n_intersections, positions, curve_params, surf_params, kinds}) must(o);
    const GeomData& c = geom_of(*curve, Kind::curve);
    const Handle(Geom_Surface) s = geom_of(*surf, Kind::surf).surface;
    const Handle(Geom_Curve) base = basis(c.curve);
    double t0 = c.first, t1 = c.last;
    if (bounds) {
      for (int i = 0; i < 6; ++i) {
        if (!std::isfinite(bounds[i])) fail(QW_ERROR_bad_value);
      }
      // Bounds are projected onto the untrimmed curve, so they may lie outside the range stored
      // with the entity. LowerDistanceParameter raises an exception when there is no projection,
      // hence the count test first.
      GeomAPI_ProjectPointOnCurve a(pnt(bounds), base), b(pnt(bounds + 3), base);
      if (a.NbPoints() == 0 || b.NbPoints() == 0) fail(QW_ERROR_bad_value, *curve);
      t0 = a.LowerDistanceParameter();
      t1 = b.LowerDistanceParameter();
      // On a periodic curve the order of the bounds picks the arc. For a circle with bounds at 5.0
      // and 1.0, t1 becomes about 7.283 and the arc runs through the seam; equal parameters give a
      // full turn.
      if (base->IsPeriodic() && t1 <= t0) t1 += base->Period();
      // After the step above this applies to open curves only, where the order of the bounds does
      // not matter: 8 and 3 become the range 3..8.
      if (t1 < t0) std::swap(t0, t1);
    }
    // Written as a negated comparison so that NaN fails as well as an empty range, for instance
    // two bounds projecting to the same place on a line.
    if (!(t1 > t0)) fail(QW_ERROR_bad_value, *curve);
    Box limit;
    if (box) {
      limit.set = true;
      std::copy(box, box + 6, limit.c);
    }
    GeomAPI_IntCS inter(new Geom_TrimmedCurve(base, t0, t1), s);
    if (!inter.IsDone()) fail(QW_ERROR_internal, *curve);
    std::vector<double> pos, tc, uv;
    std::vector<int> knd;
    for (int i = 1; i <= inter.NbPoints(); ++i) {
      const gp_Pnt p = inter.Point(i);
      if (!limit.holds(p)) continue;
      double u, v, w;
      // The first two values are the surface parameters and the third is the curve parameter. They
      // go to different lists: two hits give 2 curve parameters and 4 surface parameters.
      inter.Parameters(i, u, v, w);
      pos.insert(pos.end(), {p.X(), p.Y(), p.Z()});
      tc.push_back(w);
      uv.insert(uv.end(), {u, v});
      knd.push_back(KI_INT_point_c);
    }
    *n_intersections = static_cast<int>(knd.size());
    if (knd.empty()) return;
    *positions = new_list(QW_CLASS_real_list, {}, pos);
    *curve_params = new_list(QW_CLASS_real_list, {}, tc);
    *surf_params = new_list(QW_CLASS_real_list, {}, uv);
    *kinds = new_list(QW_CLASS_int_list, knd, {});
  });
}

// Collects candidates from one entity or from each member of a tag list, drops those outside the
// limits, and keeps the best. Nearest receives the tag of the member that supplied it, which is
// the entity itself when no list was given.
void KI_clpteo(const int* entity, const double* point, const int* n_options, const int* options, const int* option_data,
               double* distance, int* nearest, double* position, double* params, int* ifail) {
  if (nearest) *nearest = 0;
  legacy("KI_clpteo", "CLPTEN", ifail, kKiAsk, [&] {
    must(entity);
    must(point);
    must(distance);
    must(nearest);
    must(position);
    must(params);
    for (int i = 0; i < 3; ++i) {
      if (!std::isfinite(point[i])) fail(QW_ERROR_bad_value);
    }
    const int n = n_options ? *n_options : 0;
    if (n < 0 || (n > 0 && (!options || !option_data))) fail(QW_ERROR_bad_value);
    bool has_guess = false, first_found = false;
    gp_Pnt guess;
    // Without options neither limit excludes a candidate, and distances within 1e-8 count as
    // equal.
    double max_distance = Precision::Infinite(), tolerance = 1e-8, guess_radius = Precision::Infinite();
    for (int i = 0; i < n; ++i) {
      // This option carries no value, so its slot in option_data is never looked up; the continue
      // must stay ahead of the list lookup below.
      if (options[i] == KI_CLP_first_found_c) {
        first_found = true;
        continue;
      }
      const Record& list = need(option_data[i], Kind::list);
      switch (options[i]) {
        case KI_CLP_guess_point_c:
          if (list.cls != QW_CLASS_real_list || list.reals.size() != 3) fail(QW_ERROR_bad_value, option_data[i]);
          guess = pnt(list.reals.data());
          has_guess = true;
          break;
        case KI_CLP_max_distance_c:
          max_distance = one_real(list);
          break;
        case KI_CLP_tolerance_c:
          tolerance = one_real(list);
          break;
        // The radius takes effect only together with a guess point, in whichever order the two
        // options come.
        case KI_CLP_guess_radius_c:
          guess_radius = one_real(list);
          break;
        default:
          fail(QW_ERROR_bad_option);
      }
    }
    std::vector<int> members;
    const Record& r = need(*entity);
    if (r.kind == Kind::list) {
      if (r.cls != QW_CLASS_tag_list) fail(QW_ERROR_wrong_class, *entity);
      members = r.ints;
      if (members.empty()) fail(QW_ERROR_empty_list, *entity);
    } else {
      members.push_back(*entity);
    }
    const gp_Pnt p = pnt(point);
    bool found = false;
    Nearest best;
    int best_entity = 0;
    for (int m : members) {
      for (const Nearest& candidate : nearest_points(m, p)) {
        if (candidate.distance > max_distance) continue;
        if (has_guess && candidate.point.Distance(guess) > guess_radius) continue;
        // A candidate must be nearer by more than the tolerance to win outright. With tolerance
        // 0.01 and a best of 5.000, 4.980 replaces it, but 4.995 is a tie: the one closer to the
        // guess point wins, and without a guess the earlier one stays.
        bool better = !found || candidate.distance < best.distance - tolerance;
        if (found && !better && has_guess && std::fabs(candidate.distance - best.distance) <= tolerance) {
          better = candidate.point.Distance(guess) < best.point.Distance(guess);
        }
        if (better) {
          best = candidate;
          best_entity = m;
          found = true;
        }
        // Stops at the first candidate that passes the limits, so the answer depends on the order
        // of members and need not be the nearest. This break leaves one entity's candidates and
        // the one below leaves the members.
        if (found && first_found) break;
      }
      if (found && first_found) break;
    }
    // When every candidate was excluded, distance, position and params are left unwritten and
    // nearest keeps its zero.
    if (!found) fail(KI_CLP_none_c, *entity);
    *distance = best.distance;
    *nearest = best_entity;
    position[0] = best.point.X();
    position[1] = best.point.Y();
    position[2] = best.point.Z();
    params[0] = best.params[0];
    params[1] = best.params[1];
  });
}

void KI_encont(const int* body, const int* point, int* containment, int* ifail) {
  legacy("KI_encont", "ENCONT", ifail, kKiAsk, [&] {
    must(body);
    must(point);
    must(containment);
    const Record& b = need_body(*body);
    const gp_Pnt p = need(*point, Kind::point).geom->point;
    // Points within 1e-7 of the boundary count as on it.
    BRepClass3d_SolidClassifier classifier(b.body_data->shape, p, 1e-7);
    switch (classifier.State()) {
      case TopAbs_IN:
        *containment = KI_CONT_inside_c;
        break;
      case TopAbs_ON:
        *containment = KI_CONT_on_c;
        break;
      // An undetermined state is reported as outside along with TopAbs_OUT.
      default:
        *containment = KI_CONT_outside_c;
        break;
    }
  });
}

// Finds the point farthest along the first direction and settles ties by the second and then the
// third. Directions holds nine reals, three per vector; they need not be unit length, as gp_Dir
// normalizes them.
void KI_enexen(const int* entity, const double* directions, double* point, int* ifail) {
  legacy("KI_enexen", "ENEXEN", ifail, kKiAsk, [&] {
    must(entity);
    must(directions);
    must(point);
    gp_Dir d[3];
    for (int k = 0; k < 3; ++k) {
      gp_XYZ v(directions[3 * k], directions[3 * k + 1], directions[3 * k + 2]);
      // The length is tested first because gp_Dir raises an exception on a zero vector.
      if (!std::isfinite(v.X()) || !std::isfinite(v.Y()) || !std::isfinite(v.Z()) || !(v.Modulus() > 1e-12)) {
        fail(QW_ERROR_bad_value);
      }
      d[k] = gp_Dir(v);
    }
    const TopoDS_Shape shape = shape_of_entity(*entity);
    // Candidates: every vertex, and the points nearest to a plane beyond the shape normal to the
    // first direction (the extreme points of curved faces and edges).
    std::vector<gp_Pnt> candidates;
    for (TopExp_Explorer v(shape, TopAbs_VERTEX); v.More(); v.Next()) {
      candidates.push_back(BRep_Tool::Pnt(TopoDS::Vertex(v.Current())));
    }
    Bnd_Box b;
    // The false argument bounds the shape from its geometry even if it carries a triangulation.
    BRepBndLib::Add(shape, b, false);
    if (!b.IsVoid()) {
      double x0, y0, z0, x1, y1, z1;
      b.Get(x0, y0, z0, x1, y1, z1);
      const gp_Pnt centre(0.5 * (x0 + x1), 0.5 * (y0 + y1), 0.5 * (z0 + z1));
      // The lower limit keeps the plane face below from collapsing when the shape is a single
      // point.
      const double size = std::max(1e-3, gp_Pnt(x0, y0, z0).Distance(gp_Pnt(x1, y1, z1)));
      // The shape reaches at most half of size from the centre, so the plane lies wholly beyond it
      // and the shape's nearest points are its farthest along d[0]. For a diagonal of 10 the shape
      // stays within 5, the plane stands at 20, and it extends 40 each way, enough to cover the
      // shape's shadow.
      const gp_Pnt far = centre.Translated(gp_Vec(d[0]) * (2.0 * size));
      const TopoDS_Face plane = BRepBuilderAPI_MakeFace(gp_Pln(far, d[0]), -4 * size, 4 * size, -4 * size, 4 * size);
      BRepExtrema_DistShapeShape dist(plane, shape);
      if (dist.IsDone()) {
        for (int i = 1; i <= dist.NbSolution(); ++i) candidates.push_back(dist.PointOnShape2(i));
      }
    }
    if (candidates.empty()) fail(QW_ERROR_wrong_class, *entity);
    gp_Pnt best = candidates.front();
    for (const gp_Pnt& c : candidates) {
      // Compares direction by direction, moving to the next only when the current one ties within
      // 1e-9. With x, y, z as directions, (5, 3, 0) beats (5, 2, 0): x ties and y decides. A full
      // tie keeps the earlier candidate.
      for (int k = 0; k < 3; ++k) {
        const double a = gp_Vec(c.XYZ()).Dot(gp_Vec(d[k])), e = gp_Vec(best.XYZ()).Dot(gp_Vec(d[k]));
        if (a > e + 1e-9) {
          best = c;
          break;
        }
        if (a < e - 1e-9) break;
      }
    }
    point[0] = best.X();
    point[1] = best.Y();
    point[2] = best.Z();
  });
}

void KI_crerot(const double* point, const double* axis, const double* angle, int* transf, int* ifail) {
  crerot(point, axis, angle, transf, ifail);
}

// Works in stages, each with its own error code: check the arguments, run the boolean through
// QW_BODY_boolean, split the result if asked, then build the answer list. A nonzero code stops the
// later stages.
void KI_bopbys(const int* targets, const int* tools, const int* n_options, const int* options, int* n_results,
               int* results, int* ifail) {
  if (n_results) *n_results = 0;
  if (results) *results = 0;
  int code = 0;
  std::vector<int> target_tags, tool_tags;
  // Unite applies when no function is named; if several are, the last one wins.
  int function = QW_boolean_unite_c;
  bool pieces = false;
  code = call(
      "KI_bopbys", "BOPBYS",
      [&] {
        must(targets);
        must(tools);
        must(n_results);
        must(results);
        const int n = n_options ? *n_options : 0;
        if (n < 0 || (n > 0 && !options)) fail(QW_ERROR_bad_value);
        for (int i = 0; i < n; ++i) {
          if (options[i] == QW_boolean_intersect_c || options[i] == QW_boolean_subtract_c ||
              options[i] == QW_boolean_unite_c) {
            function = options[i];
          } else if (options[i] == KI_BOP_pieces_c) {
            pieces = true;
          } else {
            fail(QW_ERROR_bad_option);
          }
        }
        target_tags = need_list_of(*targets, QW_CLASS_tag_list).ints;
        tool_tags = need_list_of(*tools, QW_CLASS_tag_list).ints;
        if (target_tags.empty() || tool_tags.empty()) fail(QW_ERROR_empty_list);
        // Several tools are allowed but only one target, so the loop over targets below runs once.
        if (target_tags.size() != 1) fail(QW_ERROR_bad_value, *targets);
        for (int t : target_tags) need_body(t);
        for (int t : tool_tags) need_body(t);
      },
      kKiMake | kNoJournal);
  if (code != 0) {
    if (ifail) *ifail = code;
    return;
  }
  std::vector<int> out;
  for (size_t i = 0; i < target_tags.size() && code == 0; ++i) {
    QW_BODY_boolean_o_s o;
    o.function = function;
    // The error handler is off only around the nested call. It is switched back on only if it was
    // on before, and ahead of the test of code, so a failed boolean restores it too.
    const bool enabled = KI_is_qw_error_handler_enabled();
    KI_disable_qw_error_handler();
    int n = 0;
    int* bodies = nullptr;
    code = QW_BODY_boolean(target_tags[i], static_cast<int>(tool_tags.size()), tool_tags.data(), &o, &n, &bodies);
    if (enabled) KI_enable_qw_error_handler();
    // The returned array belongs to this function and is released even on failure. Its tags are
    // not read, since the pieces are taken from the target's own shape below.
    if (bodies) QW_MEMORY_free(bodies);
    if (code != 0) break;
    code = call(
        "KI_bopbys", "BOPBYS",
        [&] {
          const int target = target_tags[i];
          out.push_back(target);
          if (!pieces) return;
          const Record& t = need_body(target);
          // The shape and, further down, the partition are copied out of the record before
          // replace_body_shape changes the target.
          const TopoDS_Shape shape = t.body_data->shape;
          // Only the direct children of a compound count as pieces. Any other shape, or a compound
          // with a single child, leaves the target as it is.
          if (shape.ShapeType() != TopAbs_COMPOUND) return;
          std::vector<TopoDS_Shape> parts;
          for (TopoDS_Iterator it(shape); it.More(); it.Next()) parts.push_back(it.Value());
          if (parts.size() < 2) return;
          const int partition = t.partition;
          // The first piece keeps the target's tag and the others become new bodies in the same
          // partition, so three pieces answer the target followed by two new tags. The callback
          // maps each old sub-shape to itself, because splitting only regroups them.
          replace_body_shape(target, parts.front(), {target},
                             [](const TopoDS_Shape& s, std::vector<TopoDS_Shape>& images) { images.push_back(s); });
          for (size_t k = 1; k < parts.size(); ++k) out.push_back(make_body(parts[k], partition));
          touch(partition);
        },
        kKiMake | kNoJournal);
  }
  if (code == 0) {
    *n_results = static_cast<int>(out.size());
    code = call(
        "KI_bopbys", "BOPBYS", [&] { *results = new_list(QW_CLASS_tag_list, out, {}); }, kKiMake | kNoJournal);
  }
  if (ifail) *ifail = code;
}

}  // extern "C"
