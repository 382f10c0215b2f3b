// The host's evaluator of legacy faces: the face's parameter box and its surface record's placement
// (or B-surface data) loaded into srfdat, and points of the loaded surface.
#include <kora/curve_entities.h>
#include <kora/es_geom_entities.h>
#include <kora/ev_face_surface.h>
#include <kora/evaluators.h>
#include <kora/evc.h>
#include <kora/legacy_faces.h>
#include <kora/rm.h>
#include <kora/rm_records.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

SRFDAT_common_s srfdat;

namespace {

// Records of the surface entities as the entity store writes them.
constexpr int kKeyR59 = 0xc0c0760;     // three doubles: origin, apex, centre or plane point
constexpr int kKeyR62 = 0xc0407c0;     // one double: a cone's half angle
constexpr int kKeyR63 = 0xc0407e0;     // one double: a radius
constexpr int kKeyBsHeader = 0x53540;  // nu, nv, ku, kv, flag word (bit 0 u periodic, bit 1 v periodic)
constexpr int kKeyUKnots = 0xc043580;
constexpr int kKeyVKnots = 0xc0435a0;
constexpr int kKeyPoles = 0xc1035c0;  // x w, y w, z w, w
constexpr int kOne = 1;

struct BsurfDeleter {
  void operator()(BSRF_data_s* data) const { ev4350(data); }
};
// The B-surface data of the loaded face; it lives exactly as long as the load in srfdat.
std::unique_ptr<BSRF_data_s, BsurfDeleter> g_bsurface;

bool ReadDoubles(tag_t entity, int key, int count, double* values) {
  if (rm503(&entity, &key) < 1) return false;
  rm403(&entity, &key, &kOne, &kOne, values);
  for (int i = 0; i < count; ++i) {
    if (!std::isfinite(values[i])) return false;
  }
  return true;
}

// The evaluator data of a B-surface record; null when its records describe none.
BSRF_data_s* BsurfaceOf(tag_t surface) {
  if (rm503(&surface, &kKeyBsHeader) < 1) return nullptr;
  int stored[5] = {0, 0, 0, 0, 0};
  rm402(&surface, &kKeyBsHeader, &kOne, &kOne, stored);
  const int header[6] = {stored[0], stored[1], stored[2], stored[3], stored[4] & 1, (stored[4] >> 1) & 1};
  const int nu = header[0], nv = header[1], ku = header[2], kv = header[3];
  if (nu < 1 || nv < 1 || ku < 1 || kv < 1 || rm503(&surface, &kKeyUKnots) < nu + ku ||
      rm503(&surface, &kKeyVKnots) < nv + kv || rm503(&surface, &kKeyPoles) < nu * nv) {
    return nullptr;
  }
  auto* u_knots = static_cast<double*>(evallo(sizeof(double) * static_cast<size_t>(nu + ku), "e8009:u"));
  auto* v_knots = static_cast<double*>(evallo(sizeof(double) * static_cast<size_t>(nv + kv), "e8009:v"));
  auto** rows = static_cast<double**>(evallo(sizeof(double*) * static_cast<size_t>(nv), "e8009:rows"));
  auto* poles = static_cast<double*>(evallo(sizeof(double) * 4 * static_cast<size_t>(nu) * nv, "e8009:poles"));
  BSRF_data_s* data = nullptr;
  if (u_knots != nullptr && v_knots != nullptr && rows != nullptr && poles != nullptr) {
    const int n_u = nu + ku, n_v = nv + kv;
    rm403(&surface, &kKeyUKnots, &kOne, &n_u, u_knots);
    rm403(&surface, &kKeyVKnots, &kOne, &n_v, v_knots);
    for (int r = 0; r < nv; ++r) {
      rows[r] = poles + 4 * static_cast<size_t>(r) * nu;
      const int first = r * nu + 1;
      rm403(&surface, &kKeyPoles, &first, &nu, rows[r]);
    }
    data = ev43p0(header, u_knots, v_knots, rows);
  }
  if (data != nullptr) return data;
  evfree(u_knots, "e8009:u");
  evfree(v_knots, "e8009:v");
  evfree(rows, "e8009:rows");
  evfree(poles, "e8009:poles");
  return nullptr;
}

// Fills the placement of the loaded record; false when the record lacks what its type needs.
bool LoadPlacement(tag_t surface, int type) {
  es0016(&surface, srfdat.frame);
  switch (type) {
    case ES_TYPE_CYLINDER:
    case ES_TYPE_SPHERE:
      return ReadDoubles(surface, kKeyR59, 3, srfdat.origin) && ReadDoubles(surface, kKeyR63, 1, &srfdat.value) &&
             srfdat.value > 0.0;
    case ES_TYPE_CONE:
      return ReadDoubles(surface, kKeyR59, 3, srfdat.origin) && ReadDoubles(surface, kKeyR62, 1, &srfdat.value) &&
             std::fabs(srfdat.value) < 0.5 * std::numbers::pi;
    case ES_TYPE_BND_PLANE:
      return ReadDoubles(surface, kKeyR59, 3, srfdat.origin);
    case ES_TYPE_BSURF:
      g_bsurface.reset(BsurfaceOf(surface));
      return g_bsurface != nullptr;
    default:
      return false;
  }
}

// point = base + a x + b y + c z with the frame rows of srfdat.
void InFrame(const double base[3], double a, double b, double c, double point[3]) {
  const double* f = srfdat.frame;
  for (int k = 0; k < 3; ++k) point[k] = base[k] + a * f[k] + b * f[3 + k] + c * f[6 + k];
}

}  // namespace

void SRFDAT_reset() {
  g_bsurface.reset();
  srfdat = SRFDAT_common_s{};
}

void e8009(const tag_t* face, int* status) {
  SRFDAT_reset();
  if (face == nullptr || !LFACE_is_face(*face)) {
    *status = LFACE_ERR_NOT_FACE;
    return;
  }
  const tag_t surface = LFACE_ask_surface(*face);
  int type = 0, subtype = 0;
  if (surface != NULL_TAG && RM_is_entity(surface)) rm515(&surface, &type, &subtype);
  double box[4] = {0.0, 1.0, 0.0, 1.0};
  const int key = LFACE_KEY_PARAM_BOX;
  if (rm503(face, &key) > 0) rm403(face, &key, &kOne, &kOne, box);
  if (!LoadPlacement(surface, type)) {
    SRFDAT_reset();
    *status = SRFDAT_ERR_NOT_EVALUABLE;
    return;
  }
  for (int i = 0; i < 4; ++i) srfdat.box[i] = box[i];
  srfdat.face = *face;
  srfdat.surface = surface;
  srfdat.surface_type = type;
  *status = 0;
}

void e8000(const double* u, const double* v, double point[3], int* status) {
  double du[3], dv[3];
  e8001(u, v, point, du, dv, status);
}

void e8001(const double* u, const double* v, double point[3], double du[3], double dv[3], int* status) {
  static const double kZero[3] = {0.0, 0.0, 0.0};
  *status = 0;
  const double r = srfdat.value;
  const double cu = std::cos(*u), su = std::sin(*u), cv = std::cos(*v), sv = std::sin(*v);
  switch (srfdat.surface_type) {
    case ES_TYPE_CYLINDER:
      InFrame(srfdat.origin, r * cv, r * sv, *u, point);
      InFrame(kZero, 0.0, 0.0, 1.0, du);
      InFrame(kZero, -r * sv, r * cv, 0.0, dv);
      return;
    case ES_TYPE_CONE: {
      const double slope = std::tan(r), spread = *u * slope;
      InFrame(srfdat.origin, spread * cv, spread * sv, -*u, point);
      InFrame(kZero, slope * cv, slope * sv, -1.0, du);
      InFrame(kZero, -spread * sv, spread * cv, 0.0, dv);
      return;
    }
    case ES_TYPE_SPHERE: {
      const double ring = r * cu;
      InFrame(srfdat.origin, ring * cv, ring * sv, r * su, point);
      InFrame(kZero, -r * su * cv, -r * su * sv, r * cu, du);
      InFrame(kZero, -ring * sv, ring * cv, 0.0, dv);
      return;
    }
    case ES_TYPE_BND_PLANE:
      InFrame(srfdat.origin, *u, *v, 0.0, point);
      InFrame(kZero, 1.0, 0.0, 0.0, du);
      InFrame(kZero, 0.0, 1.0, 0.0, dv);
      return;
    case ES_TYPE_BSURF:
      if (g_bsurface != nullptr && BSRF_evaluate_d1(g_bsurface.get(), *u, *v, point, du, dv)) return;
      break;
    default:
      break;
  }
  std::fill(point, point + 3, 0.0);
  std::fill(du, du + 3, 0.0);
  std::fill(dv, dv + 3, 0.0);
  *status = SRFDAT_ERR_NO_POINT;
}

void sp314_type22_surface_midpoint(const tag_t* face, tag_t* surface, double values[9], int* status) {
  std::fill(values, values + 9, 0.0);
  *surface = NULL_TAG;
  *status = 2;
  int type = 0, subtype = 0;
  if (face == nullptr || !LFACE_is_face(*face)) return;
  rm515(face, &type, &subtype);
  if (subtype != ES_TYPE_BND_PLANE) return;
  const int peripheral = 1, first = 1;
  int n_loops = 0;
  es7130(face, &peripheral, &n_loops);
  if (n_loops < 1) return;
  tag_t edge = NULL_TAG;
  es7112(face, &peripheral, &first, &edge);
  tag_t sp_curve = NULL_TAG;
  double range[2] = {0.0, 0.0};
  if (edge == NULL_TAG) return;
  es7212(&edge, &sp_curve, range);
  if (sp_curve == NULL_TAG || !CURVE_is_curve(sp_curve)) return;
  // The parameter-space curve runs in (u, v): its middle point is the middle of the edge on the
  // surface.
  const EVC_evaluator_ptr curve(EVC_initialize(sp_curve));
  double uv[3];
  EVC_evaluate(curve.get(), 0.5 * (range[0] + range[1]), uv);
  int evaluated = 0;
  e8001(&uv[0], &uv[1], values, values + 3, values + 6, &evaluated);
  if (evaluated != 0) return;
  *surface = LFACE_ask_surface(*face);
  *status = 1;
}
