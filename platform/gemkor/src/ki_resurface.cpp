// Faces given new surfaces through the older interface, made of the kernel's own calls: the
// tangent discontinuities of a B-surface, the tolerance test of a sheet's vertices and the detach
// and attach of the faces' geometry.
#include <gemkor/gemkor.h>
#include <gemkor/ki.h>
#include <gemkor/ki_repair.h>
#include <gemkor/ki_resurface.h>
#include <gemkor/qw_entity.h>
#include <gemkor/qw_geom_make.h>
#include <gemkor/qw_query_ki.h>

#include <vector>

namespace {

// The kernel calls made here answer their codes, whatever the error handler.
class Quiet {
 public:
  // The handler's state is saved before it is switched off, so a Quiet made inside another one
  // finds it off and leaves it off when it ends.
  Quiet() : was_(KI_is_qw_error_handler_enabled()) { KI_disable_qw_error_handler(); }
  ~Quiet() {
    if (was_) KI_enable_qw_error_handler();
  }
  // A copy would run the destructor twice and could switch the handler back on too early.
  Quiet(const Quiet&) = delete;
  Quiet& operator=(const Quiet&) = delete;

 private:
  bool was_;
};

// Relies on the class codes from plane to fsurf being one unbroken run that holds only surfaces.
bool IsSurface(int cls) { return cls >= QW_CLASS_plane && cls <= QW_CLASS_fsurf; }

// Any failure of the enquiry comes back as 0, which the entry points below report as not an
// entity.
int ClassOf(int entity) {
  Quiet quiet;
  int cls = 0;
  return QW_ENTITY_ask_class(entity, &cls) == QW_ERROR_no_errors ? cls : 0;
}

// Goes through a temporary kernel list, which is deleted here once its tags are copied out. The
// result is empty when the enquiry fails, and also when there are no such children, so callers
// must look at ifail.
std::vector<int> Children(int entity, int child_class, int* ifail) {
  int list = 0, n = 0;
  KI_idcoen(&entity, &child_class, &list, ifail);
  if (*ifail != 0) return {};
  KI_colist(&list, &n, ifail);
  std::vector<int> out(static_cast<size_t>(n > 0 ? n : 0));
  const int first = 1;
  if (*ifail == 0 && n > 0) KI_gttgli(&list, &first, &n, out.data(), ifail);
  // The list's own deletion code is kept apart so that it cannot overwrite the caller's ifail.
  int ignored = 0;
  KI_delent(&list, &ignored);
  return out;
}

// Interior knot lines of a B-surface direction where it is only continuous.
int Breaks(int n, const int* mults, int degree) {
  int count = 0;
  // The end knots are left out. With degree 3 and multiplicities 4, 1, 3, 4, only the third knot
  // reaches the degree, so the count is 1; fewer than three knots give 0.
  for (int i = 1; i + 1 < n; ++i) count += mults[i] >= degree ? 1 : 0;
  return count;
}

// The faces' old surfaces swapped for copies of the surface; the first failure code.
int Swap(const std::vector<int>& faces, int surface, int sense) {
  for (int face : faces) {
    int old = 0, reversed = 0, copy = 0, ifail = 0;
    KI_idsoff(&face, &old, &reversed, &ifail);
    if (ifail != 0) return ifail;
    // Each face gets a copy of its own, so the caller's surface is never attached.
    KI_copyen(&surface, &copy, &ifail);
    if (ifail != 0) return ifail;
    // The old surface has to come off before the copy can go on.
    KI_detgeo(&face, &ifail);
    if (ifail == 0) KI_attgeo(&face, &copy, &sense, &ifail);
    if (ifail != 0) {
      int ignored = 0;
      KI_delent(&copy, &ignored);
      KI_attgeo(&face, &old, &sense, &ignored);
      return ifail;
    }
    int ignored = 0;
    // The old surface is deleted only once the copy is attached, because the failure branch above
    // still needs it.
    KI_delent(&old, &ignored);
  }
  return 0;
}

}  // namespace

extern "C" {

// Takes a face or a surface. A surface of a class other than bsurf succeeds with a count of 0.
void KI_endipe(const int* entity, const int* token, int* count, int* ifail) {
  *count = 0;
  *ifail = 0;
  if (*token != KI_ENDIPE_g1_lines_c) {
    *ifail = QW_ERROR_bad_option;
    return;
  }
  int surface = *entity;
  const int cls = ClassOf(surface);
  if (cls == QW_CLASS_face) {
    int reversed = 0;
    KI_idsoff(entity, &surface, &reversed, ifail);
    if (*ifail != 0) return;
  } else if (!IsSurface(cls)) {
    *ifail = cls == 0 ? QW_ERROR_not_an_entity : QW_ERROR_wrong_class;
    return;
  }
  if (ClassOf(surface) != QW_CLASS_bsurf) return;
  QW_BSURF_sf_s sf;
  {
    Quiet quiet;
    *ifail = QW_BSURF__ask_own_form(surface, &sf);
  }
  if (*ifail != 0) return;
  *count = Breaks(sf.n_u_knots, sf.u_knot_mult, sf.u_degree) + Breaks(sf.n_v_knots, sf.v_knot_mult, sf.v_degree);
  // The enquiry returned these five arrays as kernel memory for the caller to free.
  for (void* p : {static_cast<void*>(sf.vertex), static_cast<void*>(sf.u_knot_mult), static_cast<void*>(sf.v_knot_mult),
                  static_cast<void*>(sf.u_knot), static_cast<void*>(sf.v_knot)}) {
    QW_MEMORY_free(p);
  }
}

// All the tests come first and only read the model; the body is changed by the closing Swap alone.
void KI_resush(const int* body, const int* surface, const double* tolerance, int* ifail) {
  *ifail = 0;
  int type = 0;
  KI_enbyty(body, &type, ifail);
  if (*ifail != 0) return;
  if (type != QW_BODY_type_sheet_c || !IsSurface(ClassOf(*surface))) {
    *ifail = QW_ERROR_wrong_class;
    return;
  }
  // Written as a negation so that a NaN tolerance is refused along with negative ones.
  if (!(*tolerance >= 0.0)) {
    *ifail = QW_ERROR_bad_value;
    return;
  }
  const std::vector<int> faces = Children(*body, QW_CLASS_face, ifail);
  if (*ifail != 0) return;
  if (faces.size() != 1) {
    *ifail = QW_ERROR_wrong_class;
    return;
  }
  int breaks = 0, any = 0;
  double unused = 0.0;
  const int parameter = KI_INTP_resurface_any_c, token = KI_ENDIPE_g1_lines_c;
  KI_endipe(surface, &token, &breaks, ifail);
  if (*ifail != 0) return;
  KI_ouintp(&parameter, &any, &unused, ifail);
  if (*ifail != 0) return;
  // A surface with such knot lines is accepted only while the interface parameter is set to 1.
  if (breaks > 0 && any != 1) {
    *ifail = KI_ERROR_surface_not_g1;
    return;
  }
  for (int vertex : Children(faces.front(), QW_CLASS_vertex, ifail)) {
    double distance = 0.0;
    KI_clenen(&vertex, surface, nullptr, &distance, ifail);
    if (*ifail != 0) return;
    // A vertex exactly at the tolerance passes.
    if (distance > *tolerance) {
      *ifail = KI_ERROR_boundary_off_surface;
      return;
    }
  }
  if (*ifail != 0) return;
  int old = 0, reversed = 0;
  // The face's present sense is read so that it can be carried over: reversed becomes 0, otherwise
  // 1.
  KI_idsoff(&faces.front(), &old, &reversed, ifail);
  if (*ifail != 0) return;
  *ifail = Swap(faces, *surface, reversed ? 0 : 1);
}

// Takes one face or all the faces of a body. Unlike KI_resush, it measures no distances and does
// not look for tangent breaks, and the caller gives the sense, where any nonzero value counts as
// 1.
void KI_twsufa(const int* entity, const int* surface, const int* sense, int* ifail) {
  *ifail = 0;
  if (!IsSurface(ClassOf(*surface))) {
    *ifail = QW_ERROR_wrong_class;
    return;
  }
  std::vector<int> faces;
  const int cls = ClassOf(*entity);
  if (cls == QW_CLASS_face) {
    faces.push_back(*entity);
  } else if (cls == QW_CLASS_body) {
    faces = Children(*entity, QW_CLASS_face, ifail);
    if (*ifail != 0) return;
  } else {
    *ifail = cls == 0 ? QW_ERROR_not_an_entity : QW_ERROR_wrong_class;
    return;
  }
  *ifail = Swap(faces, *surface, *sense == 0 ? 0 : 1);
}

void endipe(const int* entity, const int* token, int* count, int* ifail) { KI_endipe(entity, token, count, ifail); }
void resush(const int* body, const int* surface, const double* tolerance, int* ifail) {
  KI_resush(body, surface, tolerance, ifail);
}
void twsufa(const int* entity, const int* surface, const int* sense, int* ifail) {
  KI_twsufa(entity, surface, sense, ifail);
}

}  // extern "C"
