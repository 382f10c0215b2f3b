// Sweeps of the older interface on OCCT's sweep and draft algorithms: a body swept along a vector
// or about an axis in place with its lateral faces listed, the taper of faces, and the union of
// bodies through the kernel's boolean.
#include <gemkor/ki_sweeps.h>
#include <gemkor/qw_body.h>
#include <gemkor/qw_session.h>

#include <BRepCheck_Analyzer.hxx>
#include <BRepOffsetAPI_DraftAngle.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRepPrimAPI_MakeRevol.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Iterator.hxx>
#include <algorithm>
#include <cmath>
#include <gp_Ax1.hxx>
#include <gp_Pln.hxx>
#include <vector>

#include "kernel_internal.h"

namespace gemkor {
namespace {

// Sweeps a body along a vector or about an axis, tapers faces of a body and unites bodies. Both
// sweeps pick a profile from the body, run an OCCT algorithm and pass it to sweep_in_place, which
// swaps the body's shape and lists the lateral faces. The taper does its own replacement after its
// result has passed the validity check, and the union goes through the kernel's public boolean.
// Lists and states are gathered in locals and copied to the caller after the legacy call, so a
// failure before they are set gives zeros.
const unsigned kKi = kNeedsSession | kLegacy;
constexpr double kPi = 3.14159265358979323846;

// The kernel call made on the caller's behalf answers its code here, whatever the error handler.
class QuietHandler {
 public:
  // The previous setting is remembered rather than assumed to be on, so nested use puts back what
  // the outer scope had.
  QuietHandler() : was_(K().handler_enabled) { K().handler_enabled = false; }
  ~QuietHandler() { K().handler_enabled = was_; }
  // A copy would restore the setting a second time, possibly after someone else had changed it.
  QuietHandler(const QuietHandler&) = delete;
  QuietHandler& operator=(const QuietHandler&) = delete;

 private:
  bool was_;
};

// The body of a body or face tag.
int body_of(int entity) {
  // A kind of kTopolKinds stands for the body itself. Of the topology inside a body, faces are
  // accepted and edges, vertices and the rest are refused.
  const TopolRef t = need_any_topol(entity);
  if (t.kind == kTopolKinds) return entity;
  if (t.kind != kFace) fail(QW_ERROR_wrong_class, entity);
  return t.record->body;
}

// What a sweep makes of the body's shape: one solid of a compsolid or compound stands alone.
TopoDS_Shape single(const TopoDS_Shape& shape) {
  // Unwraps recursively: a compound holding one compsolid holding one solid gives the solid. Two
  // or more children, or none, leave the container as it is.
  if (shape.ShapeType() != TopAbs_COMPSOLID && shape.ShapeType() != TopAbs_COMPOUND) return shape;
  TopoDS_Iterator it(shape);
  if (!it.More()) return shape;
  TopoDS_Shape first = it.Value();
  it.Next();
  return it.More() ? shape : single(first);
}

// The shape to sweep: a body of one face sweeps that face (a solid), any other its whole shape.
TopoDS_Shape profile_of(const BodyData& d) {
  // The face map counts from 1, so this is its first and sole face.
  if (d.faces.Extent() == 1) return d.faces(1);
  return d.shape;
}

// Replaces the body's shape by the finished sweep, then lists the faces that grew from the
// profile's edges. The algorithm must still be alive, since its history is queried both here and
// in the callback. Validity is judged last and goes into the state alone: an invalid result has
// already replaced the body by then, and its lateral list is still made.
template <class Sweep>
void sweep_in_place(int body, Sweep& sweep, const TopoDS_Shape& profile, int* lateral, int* state) {
  if (!sweep.IsDone()) fail(QW_ERROR_internal, body);
  const TopoDS_Shape result = single(sweep.Shape());
  // The size check comes before the replacement, while the body is still untouched.
  check_size_box(result);
  std::vector<TopoDS_Shape> generated;
  // The explorer meets an edge once for each face that uses it, so generated can hold the same
  // lateral face twice; the search further down drops the repeats.
  for (TopExp_Explorer ex(profile, TopAbs_EDGE); ex.More(); ex.Next()) {
    for (const TopoDS_Shape& s : sweep.Generated(ex.Current())) {
      if (s.ShapeType() == TopAbs_FACE) generated.push_back(s);
    }
  }
  replace_body_shape(body, result, {body}, [&](const TopoDS_Shape& s, std::vector<TopoDS_Shape>& images) {
    // Only the profile's own topology has a copy at the start of the sweep.
    try {
      const TopoDS_Shape first = sweep.FirstShape(s);
      if (!first.IsNull()) images.push_back(first);
    } catch (const Standard_Failure&) {
    }
  });
  // The body data is fetched after the replacement, because the tags wanted are those of the new
  // faces.
  const BodyData& nd = *need_body(body).body_data;
  std::vector<int> faces;
  for (const TopoDS_Shape& s : generated) {
    // FindIndex counts from 1 and gives 0 for a shape that is not there, while the tags count from
    // 0: index 3 reads tags[kFace][2].
    const int index = nd.faces.FindIndex(s);
    if (index > 0 && std::find(faces.begin(), faces.end(), nd.tags[kFace][index - 1]) == faces.end()) {
      faces.push_back(nd.tags[kFace][index - 1]);
    }
  }
  *lateral = new_list(QW_CLASS_tag_list, std::move(faces), {});
  *state = BRepCheck_Analyzer(result).IsValid() ? KI_SWEEP_swept_c : KI_SWEEP_invalid_c;
}

gp_Vec vec3(const double* v) { return gp_Vec(v[0], v[1], v[2]); }

}  // namespace
}  // namespace gemkor

using namespace gemkor;

extern "C" {

void KI_sweent(const int* entity, const double vector[3], int* lateral, int* state, int* ifail) {
  int list = 0, result = 0;
  legacy("KI_sweent", "SWEENT", ifail, kKi, [&] {
    must(entity);
    must(vector);
    const gp_Vec v = vec3(vector);
    // Written as a negated comparison so that a NaN component is refused as well.
    if (!(v.Magnitude() > 1e-12)) fail(QW_ERROR_bad_value);
    const int body = body_of(*entity);
    // The profile is held by value and shares ownership of its geometry, so it outlives the old
    // body shape that sweep_in_place replaces.
    const TopoDS_Shape profile = profile_of(*need_body(body).body_data);
    BRepPrimAPI_MakePrism prism(profile, v);
    sweep_in_place(body, prism, profile, &list, &result);
  });
  if (lateral) *lateral = list;
  if (state) *state = result;
}

void KI_swient(const int* entity, const double point[3], const double axis[3], const double* angle, int* lateral,
               int* state, int* ifail) {
  int list = 0, result = 0;
  legacy("KI_swient", "SWIENT", ifail, kKi, [&] {
    must(entity);
    must(point);
    must(axis);
    must(angle);
    const gp_Vec a = vec3(axis);
    if (!(a.Magnitude() > 1e-12) || !std::isfinite(*angle) || std::fabs(*angle) <= 1e-12) fail(QW_ERROR_bad_value);
    // At most half a turn either way is allowed: pi passes thanks to the tiny relative slack, 3.2
    // does not.
    if (std::fabs(*angle) > kPi * (1.0 + 1e-12)) fail(KI_ERROR_sweep_too_far, *entity);
    const int body = body_of(*entity);
    const TopoDS_Shape profile = profile_of(*need_body(body).body_data);
    gp_Dir d(a);
    // The revolution is given a positive angle: -0.5 about +Z becomes 0.5 about -Z.
    if (*angle < 0) d.Reverse();
    BRepPrimAPI_MakeRevol revol(profile, gp_Ax1(gp_Pnt(point[0], point[1], point[2]), d), std::fabs(*angle));
    sweep_in_place(body, revol, profile, &list, &result);
  });
  if (lateral) *lateral = list;
  if (state) *state = result;
}

void KI_tapfas(const int* faces, const double direction[3], const double* angle, const double hinge[3], int* tapered,
               int* state, int* ifail) {
  int list = 0, result = 0;
  legacy("KI_tapfas", "TAPFAS", ifail, kKi, [&] {
    must(faces);
    must(direction);
    must(angle);
    must(hinge);
    const Record& l = need(*faces, Kind::list);
    if (l.cls != QW_CLASS_tag_list) fail(QW_ERROR_wrong_class, *faces);
    if (l.ints.empty()) fail(QW_ERROR_bad_value, *faces);
    const gp_Vec v = vec3(direction);
    if (!(v.Magnitude() > 1e-12)) fail(QW_ERROR_bad_value);
    const gp_Dir d(v);
    // The neutral plane passes through the hinge point at right angles to the direction. The taper
    // leaves a face's section with this plane where it is, so the faces pivot there.
    const gp_Pln neutral(gp_Pnt(hinge[0], hinge[1], hinge[2]), d);
    int body = 0;
    std::vector<TopoDS_Face> shapes;
    for (int f : l.ints) {
      const TopolRef t = need_topol(f, Kind::face);
      // One draft works on one shape, so faces from two bodies cannot be mixed in a call.
      if (body != 0 && t.record->body != body) fail(QW_ERROR_bad_value, f);
      body = t.record->body;
      shapes.push_back(TopoDS::Face(t.data->faces(t.index + 1)));
    }
    BRepOffsetAPI_DraftAngle draft(need_body(body).body_data->shape);
    for (const TopoDS_Face& f : shapes) {
      draft.Add(f, d, *angle, neutral);
      // A refused face ends the call without an error code: the state says invalid, the list tag
      // stays 0 and the body has not been touched.
      if (!draft.AddDone()) {
        result = KI_SWEEP_invalid_c;
        return;
      }
    }
    draft.Build();
    // Unlike the sweeps, the taper is checked before the body is replaced, so an invalid draft
    // leaves the body as it was.
    if (!draft.IsDone() || !BRepCheck_Analyzer(draft.Shape()).IsValid()) {
      result = KI_SWEEP_invalid_c;
      return;
    }
    std::vector<TopoDS_Shape> moved;
    for (const TopoDS_Face& f : shapes) moved.push_back(draft.ModifiedShape(f));
    replace_body_shape(body, draft.Shape(), {body}, [&](const TopoDS_Shape& s, std::vector<TopoDS_Shape>& images) {
      try {
        images.push_back(draft.ModifiedShape(s));
      } catch (const Standard_Failure&) {
      }
    });
    const BodyData& nd = *need_body(body).body_data;
    std::vector<int> out;
    for (const TopoDS_Shape& s : moved) {
      const int index = nd.faces.FindIndex(s);
      // Faces that did not survive into the new shape are left out, so this list can be shorter
      // than the one passed in.
      if (index > 0) out.push_back(nd.tags[kFace][index - 1]);
    }
    list = new_list(QW_CLASS_tag_list, std::move(out), {});
    result = KI_SWEEP_swept_c;
  });
  if (tapered) *tapered = list;
  if (state) *state = result;
}

void KI_unibys(const int* target, const int* tools, int* results, int* ifail) {
  int list = 0;
  legacy("KI_unibys", "UNIBYS", ifail, kKi, [&] {
    must(target);
    must(tools);
    need_body(*target);
    const Record& l = need(*tools, Kind::list);
    if (l.cls != QW_CLASS_tag_list) fail(QW_ERROR_wrong_class, *tools);
    // The tags are copied because the boolean may change kernel records while it reads them.
    const std::vector<int> bodies = l.ints;
    QW_BODY_boolean_o_s options;
    options.function = QW_boolean_unite_c;
    int n = 0;
    int* made = nullptr;
    int code = 0;
    {
      // The inner scope ends before the code is examined, so the handler setting is restored by
      // the time fail reports to the caller.
      QuietHandler quiet;
      code = QW_BODY_boolean(*target, static_cast<int>(bodies.size()), bodies.data(), &options, &n, &made);
    }
    if (code != 0) fail(code, *target);
    // The boolean's array is copied first and then released through the kernel's own free
    // function.
    std::vector<int> out(made, made + n);
    QW_MEMORY_free(made);
    list = new_list(QW_CLASS_tag_list, std::move(out), {});
  });
  if (results) *results = list;
}

void sweent(const int* entity, const double vector[3], int* lateral, int* state, int* ifail) {
  KI_sweent(entity, vector, lateral, state, ifail);
}

void swient(const int* entity, const double point[3], const double axis[3], const double* angle, int* lateral,
            int* state, int* ifail) {
  KI_swient(entity, point, axis, angle, lateral, state, ifail);
}

void tapfas(const int* faces, const double direction[3], const double* angle, const double hinge[3], int* tapered,
            int* state, int* ifail) {
  KI_tapfas(faces, direction, angle, hinge, tapered, state, ifail);
}

void unibys(const int* target, const int* tools, int* results, int* ifail) { KI_unibys(target, tools, results, ifail); }

}  // extern "C"
