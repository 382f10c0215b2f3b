// Section faces of sweeps from scribed curves: curves scribed one by one onto a minimum body, the
// first closed loop's face given its surface and later faces pierced into holes, for an array or
// a kernel list of host curves and for the disc or ring of a tube.
#include <gemkor/ki.h>
#include <gemkor/ki_repair.h>
#include <gemkor/ki_section_faces.h>
#include <gemkor/ki_sections.h>
#include <gemkor/ki_topology.h>
#include <gemkor/qw_curve_make.h>
#include <gemkor/qw_imprint.h>
#include <gemkor/qw_query_body.h>
#include <gemkor/qw_query_ki.h>
#include <kernel/legacy/curve_convert.h>
#include <kernel/legacy/curve_limits.h>
#include <kernel/legacy/section_faces.h>
#include <kora/hgeom.h>
#include <kora/hgeom_frames.h>
#include <kora/legacy_commons.h>
#include <kora/sm.h>
#include <kora/sweep_outline.h>
#include <qxerr.h>

#include <vector>

namespace {

constexpr int kPlaneClass = QW_CLASS_plane;
constexpr int kFaceClass = QW_CLASS_face;
constexpr int kEdgeClass = QW_CLASS_edge;
constexpr int kBodyClass = QW_CLASS_body;
constexpr int kPeriodic = QW_PARAM_bound_periodic_c;
// Failures of a pierce the build handles itself.
constexpr int kPierceHits[4] = {KI_ERROR_not_an_entity, QW_ERROR_wrong_class, QW_ERROR_bad_value,
                                KI_ERR_PIERCE_ONLY_FACE};

// The build's reference edge and the face of the last list build.
int g_reference_edge = 0;
int g_section_face = 0;

bool Flagged() { return vkierr.flag != QXERR_FLAG_NONE; }

// Hands the code to qxerr; true when the call failed or qxerr raised the flag.
bool Check(int code) {
  qxerr(&code);
  return code != 0 || Flagged();
}

// A kernel entity or list made during the build, deleted quietly when the build leaves it.
class Owned {
 public:
  Owned() = default;
  ~Owned() { Drop(); }
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
  int* out() {
    Drop();
    return &tag_;
  }
  int tag() const { return tag_; }
  int release() {
    const int t = tag_;
    tag_ = 0;
    return t;
  }
  void Drop() {
    Kora::QX::DeleteKernelEntity(tag_);
    tag_ = 0;
  }

 private:
  int tag_ = 0;
};

// Interface parameter 18 at the build's value until the build ends, then back on every path.
class Parameter18 {
 public:
  explicit Parameter18(int value) {
    const int parameter = QXCUAH_INTERFACE_PARAMETER;
    int ifail = 0;
    ouintp(&parameter, &old_int_, &old_real_, &ifail);
    saved_ = !Check(ifail);
    if (!saved_) {
      code_ = ifail != 0 ? ifail : QXCV_ERR_NOT_MADE;
      return;
    }
    seintp(&parameter, &value, &old_real_, &ifail);
    if (Check(ifail)) code_ = ifail != 0 ? ifail : QXCV_ERR_NOT_MADE;
  }
  ~Parameter18() {
    if (!saved_) return;
    const int parameter = QXCUAH_INTERFACE_PARAMETER;
    int ifail = 0;
    seintp(&parameter, &old_int_, &old_real_, &ifail);
  }
  Parameter18(const Parameter18&) = delete;
  Parameter18& operator=(const Parameter18&) = delete;
  // 0, or the failure of reading or setting the parameter.
  int code() const { return code_; }

 private:
  int old_int_ = 0;
  double old_real_ = 0.0;
  bool saved_ = false;
  int code_ = 0;
};

int FirstTag(int list) {
  int n = 0, ifail = 0;
  KI_colist(&list, &n, &ifail);
  if (ifail != 0 || n < 1) return 0;
  const int one = 1;
  int tag = 0;
  KI_gttgli(&list, &one, &one, &tag, &ifail);
  return ifail == 0 ? tag : 0;
}

std::vector<int> Tags(int list) {
  int n = 0, ifail = 0;
  KI_colist(&list, &n, &ifail);
  if (ifail != 0 || n < 1) return {};
  std::vector<int> out(static_cast<size_t>(n));
  const int one = 1;
  KI_gttgli(&list, &one, &n, out.data(), &ifail);
  return ifail == 0 ? out : std::vector<int>{};
}

// A failure of the curve maker that made nothing still fails.
int CurveStatus(int status, int curve) { return status != 0 ? status : (curve == 0 ? QXCV_ERR_NOT_MADE : 0); }

// The first face after a pierce keeps the build's reference edge on a live edge.
void KeepReferenceEdge(int face) {
  const int item = KI_ENENTY_exists;
  int values[3] = {0, 0, 0};
  int ifail = 0;
  KI_error_set_hit_list(1, &KI_ERROR_not_an_entity);
  KI_enenty(&g_reference_edge, &item, values, &ifail);
  if (ifail != KI_ERROR_not_an_entity) return;
  int n = 0;
  int* edges = nullptr;
  KI_idcoen_sm(&face, &kEdgeClass, &n, &edges, &ifail);
  if (ifail == 0 && n > 0) g_reference_edge = edges[0];
  SM_free(edges);
}

// Moves the surface of a face that covers more than half of a periodic surface both ways onto
// another face of its body, which becomes the face.
int MoveSurfaceOffHalfCover(int* face, int surf) {
  double ranges[4] = {0, 0, 0, 0};
  int kinds[4] = {0, 0, 0, 0};
  int ifail = 0;
  KI_ensupa(&surf, ranges, kinds, &ifail);
  if (ifail != 0) return ifail;
  double box[4] = {0, 0, 0, 0};
  KI_enpben(face, box, &ifail);
  if (ifail != 0) return ifail;
  bool periodic = false;
  for (int k : kinds) periodic = periodic || k == kPeriodic;
  const bool half_u = box[1] - box[0] > 0.5 * (ranges[1] - ranges[0]);
  const bool half_v = box[3] - box[2] > 0.5 * (ranges[3] - ranges[2]);
  if (!periodic || !half_u || !half_v) return 0;
  int body = 0;
  KI_idscen(face, &kBodyClass, &body, &ifail);
  if (ifail != 0) return ifail;
  Owned faces;
  KI_idcoen(&body, &kFaceClass, faces.out(), &ifail);
  if (ifail != 0) return ifail;
  int position = 0;
  const int list = faces.tag();
  KI_srchtg(&list, face, &position, &ifail);
  if (ifail != 0) return ifail;
  if (position > 0) {
    const int one = 1;
    KI_delivl(&list, &position, &one, &ifail);
    if (ifail != 0) return ifail;
  }
  const int other = FirstTag(list);
  if (other == 0) return 0;
  KI_detgeo(face, &ifail);
  if (ifail != 0) return ifail;
  const int sense = 1;
  KI_attgeo(&other, &surf, &sense, &ifail);
  if (ifail != 0) return ifail;
  *face = other;
  return 0;
}

// What the scribe of one curve leaves: its lists, deleted when the step is done.
struct Scribed {
  Owned edges, faces;
  int n_faces = 0;
};

int ScribeCurve(int target, int kernel_curve, const double* start, const double* end, Scribed& out) {
  int ifail = 0;
  scribe(&target, &kernel_curve, start, end, out.edges.out(), out.faces.out(), &out.n_faces, &ifail);
  return Check(ifail) ? (ifail != 0 ? ifail : QXCV_ERR_NOT_MADE) : 0;
}

// The code a failed step of the older form leaves; a flag without a code still fails.
int OldCode(int ifail) { return ifail != 0 ? ifail : QXCV_ERR_NOT_MADE; }

struct Build {
  Owned body;
  int face = 0;
  int surf = 0;
  bool made_face = false;
};

// Scribes one kernel curve onto the build and takes the step its faces ask for. 0 or the failure.
int AddCurve(Build& build, int kernel_curve, const double* start, const double* end, bool old_form,
             tag_t outline_curve) {
  Scribed s;
  int status = ScribeCurve(build.face, kernel_curve, start, end, s);
  if (status != 0) return status;
  if (outline_curve != NULL_TAG) put_sweep_outline_index(outline_curve, FirstTag(s.edges.tag()));
  if (s.n_faces > 0) {
    const int first = build.made_face ? 0 : 1;
    if (!build.made_face) build.face = FirstTag(s.faces.tag());
    build.made_face = true;
    const int edges = s.edges.tag(), faces = s.faces.tag();
    if (old_form) {
      qxcuah_face_or_hole_old(&build.face, &edges, &faces, &first, &build.surf, &status);
    } else {
      qxcuah_face_or_hole(&build.face, &edges, &faces, &first, &build.surf, &status);
    }
  }
  return status;
}

// The surface the section face has at the end: the holes cut into the face since its surface was
// made may have given the surface a new tag.
int SurfaceOf(const Build& build) {
  if (!build.made_face) return 0;
  int surf = 0, reversed = 0, ifail = 0;
  KI_idsoff(&build.face, &surf, &reversed, &ifail);
  return ifail == 0 ? surf : 0;
}

int StartBuild(Build& build) {
  const double origin[3] = {0, 0, 0};
  int ifail = 0;
  crmino(origin, build.body.out(), &ifail);
  if (Check(ifail)) return OldCode(ifail);
  build.face = build.body.tag();
  g_reference_edge = 0;
  return 0;
}

}  // namespace

void qxcuah_face_or_hole(int* face, const int* new_edges, const int* new_faces, const int* first, int* surf,
                         int* status) {
  *status = 0;
  int ifail = 0;
  if (*first != 0) {
    g_reference_edge = FirstTag(*new_edges);
    const int tolerated = KI_ERROR_face_has_surface;
    KI_error_set_hit_list(1, &tolerated);
    int surf_class = 0, token = 0;
    KI_crfasu(face, surf, &surf_class, &token, &ifail);
    if (ifail != 0) {
      *status = ifail;
      return;
    }
    if (token != KI_CRFASU_made_c) {
      *status = token;
      return;
    }
    if (surf_class != kPlaneClass) *status = MoveSurfaceOffHalfCover(face, *surf);
    return;
  }
  const int first_new = FirstTag(*new_faces);
  Owned faces;
  KI_error_set_hit_list(1, &KI_ERROR_not_an_entity);
  KI_idcoen(&g_reference_edge, &kFaceClass, faces.out(), &ifail);
  if (ifail == KI_ERROR_not_an_entity) return;
  if (ifail != 0) {
    *status = ifail;
    return;
  }
  for (int f : Tags(faces.tag())) {
    int pierced = 0;
    if (f == *face) {
      pierced = first_new;
    } else if (f == first_new) {
      pierced = *face;
    } else {
      continue;
    }
    KI_error_set_hit_list(4, kPierceHits);
    KI_pierce(&pierced, &ifail);
    if (ifail != 0) {
      *status = ifail;
      return;
    }
    if (f == first_new) {
      *face = first_new;
      int reversed = 0;
      KI_idsoff(face, surf, &reversed, &ifail);
      if (ifail != 0) {
        *status = ifail;
        return;
      }
    }
    KeepReferenceEdge(*face);
    // One scribe splits off one face: the hole is made.
    return;
  }
}

void qxcuah_face_or_hole_old(int* face, const int* new_edges, const int* new_faces, const int* first, int* surf,
                             int* status) {
  *status = 0;
  int ifail = 0;
  const int one = 1;
  if (*first != 0) {
    gttgli(new_edges, &one, &one, &g_reference_edge, &ifail);
    if (Check(ifail)) {
      *status = OldCode(ifail);
      return;
    }
    int surf_class = 0, token = 0;
    crfasu(face, surf, &surf_class, &token, &ifail);
    if (Check(ifail)) {
      *status = OldCode(ifail);
      return;
    }
    if (token != KI_CRFASU_made_c) *status = token;
    return;
  }
  int first_new = 0;
  gttgli(new_faces, &one, &one, &first_new, &ifail);
  if (Check(ifail)) {
    *status = OldCode(ifail);
    return;
  }
  Owned faces;
  idcoen(&g_reference_edge, &kFaceClass, faces.out(), &ifail);
  if (Check(ifail)) {
    *status = OldCode(ifail);
    return;
  }
  for (int f : Tags(faces.tag())) {
    int pierced = 0;
    if (f == *face) {
      pierced = first_new;
    } else if (f == first_new) {
      pierced = *face;
    } else {
      continue;
    }
    pierce(&pierced, &ifail);
    if (Check(ifail)) {
      *status = OldCode(ifail);
      return;
    }
    if (f == first_new) {
      *face = first_new;
      int reversed = 0;
      idsoff(face, surf, &reversed, &ifail);
      if (Check(ifail)) {
        *status = OldCode(ifail);
        return;
      }
    }
    KeepReferenceEdge(*face);
    return;
  }
}

void qxcuah(const int* flag, const int* n_curves, const tag_t* curves, int* body, int* face, int* surf, int* status) {
  *body = 0;
  *face = 0;
  *surf = 0;
  *status = 0;
  if (*n_curves <= 0) {
    *status = QXCUAH_ERR_NO_CURVES;
    vkierr.context = QXERR_CONTEXT_SELECT_CURVES;
    return;
  }
  Build build;
  *status = StartBuild(build);
  if (*status != 0) return;
  Parameter18 parameter(*flag != 0 ? 1 : 0);
  *status = parameter.code();
  for (int i = 0; i < *n_curves && *status == 0; ++i) {
    Owned kernel_curve;
    double start[3] = {0, 0, 0}, end[3] = {0, 0, 0};
    int made = 0;
    qxcucu(&curves[i], kernel_curve.out(), start, end, &made);
    *status = CurveStatus(made, kernel_curve.tag());
    if (*status == 0) *status = AddCurve(build, kernel_curve.tag(), start, end, false, curves[i]);
    if (*status == 0 && Flagged()) *status = QXCV_ERR_NOT_MADE;
  }
  if (*status != 0) return;  // the body goes with the build
  *body = build.body.release();
  *face = build.made_face ? build.face : 0;
  *surf = SurfaceOf(build);
}

void qxcuah_list(const int* curve_list, int* body, int* surf, int* status) {
  *body = 0;
  *surf = 0;
  *status = 0;
  g_section_face = 0;
  int n = 0, ifail = 0;
  colist(curve_list, &n, &ifail);
  if (Check(ifail)) {
    *status = OldCode(ifail);
    return;
  }
  if (n <= 0) {
    *status = QXCUAH_ERR_NO_CURVES;
    vkierr.context = QXERR_CONTEXT_SELECT_CURVES;
    return;
  }
  std::vector<int> curves(static_cast<size_t>(n));
  const int one = 1;
  gttgli(curve_list, &one, &n, curves.data(), &ifail);
  if (Check(ifail)) {
    *status = OldCode(ifail);
    return;
  }
  Build build;
  *status = StartBuild(build);
  if (*status != 0) return;
  Parameter18 parameter(0);
  *status = parameter.code();
  for (size_t i = 0; i < curves.size() && *status == 0; ++i) {
    Owned kernel_curve;
    double start[3] = {0, 0, 0}, end[3] = {0, 0, 0};
    int made = 0;
    const tag_t curve = static_cast<tag_t>(curves[i]);
    qxcucu(&curve, kernel_curve.out(), start, end, &made);
    if (made == 1) continue;  // a curve the kernel cannot take is left out of the section
    *status = CurveStatus(made, kernel_curve.tag());
    if (*status == 0) *status = AddCurve(build, kernel_curve.tag(), start, end, true, NULL_TAG);
    if (*status == 0 && Flagged()) *status = QXCV_ERR_NOT_MADE;
  }
  if (*status != 0) return;
  *body = build.body.release();
  g_section_face = build.made_face ? build.face : 0;
  *surf = SurfaceOf(build);
}

void qxcuah_tube(const double centre[3], const double axis[3], const double* outer_diameter,
                 const double* inner_diameter, int* body, int* face, int* status) {
  *body = 0;
  *face = 0;
  *status = 0;
  Build build;
  *status = StartBuild(build);
  if (*status != 0) return;
  const double f = qxsfac.model_to_kernel;
  const double at[3] = {centre[0] * f, centre[1] * f, centre[2] * f};
  double unit[3] = {0, 0, 0}, frame[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0}, length = 0.0;
  vunt3(axis, unit, &length);
  h099(unit, frame);
  Parameter18 parameter(0);
  *status = parameter.code();
  auto circle = [&](double diameter) {
    const double radius = diameter * 0.5 * f;
    Owned kernel_circle;
    int ifail = 0;
    crcicu(at, unit, &radius, kernel_circle.out(), &ifail);
    if (Check(ifail)) return OldCode(ifail);
    const double point[3] = {at[0] + radius * frame[0], at[1] + radius * frame[1], at[2] + radius * frame[2]};
    return AddCurve(build, kernel_circle.tag(), point, point, true, NULL_TAG);
  };
  if (*status == 0) *status = circle(*outer_diameter);
  const double zero = 0.0;
  if (*status == 0 && h805(inner_diameter, &zero) == 0) *status = circle(*inner_diameter);
  if (*status == 0 && !build.made_face) *status = QXCV_ERR_NOT_MADE;
  if (*status != 0) return;
  *body = build.body.release();
  *face = build.face;
}

int qxcuah_ask_reference_edge() { return g_reference_edge; }

int qxcuah_ask_section_face() { return g_section_face; }
