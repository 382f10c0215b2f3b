// Kernel bodies of host B-surface data: a solid of a surface closed in both directions, a solid
// capped at the two ends of a surface closed in one direction (planar caps or points), else a
// sheet; and host bodies of them entered into the model.
#include <es_solid_create.h>
#include <gemkor_session.h>
#include <gemkor/gemkor.h>
#include <gemkor/ki.h>
#include <gemkor/ki_knit.h>
#include <gemkor/ki_repair.h>
#include <gemkor/ki_topology.h>
#include <gemkor/qw_body.h>
#include <gemkor/qw_entity.h>
#include <gemkor/qw_imprint.h>
#include <gemkor/qw_query_ki.h>
#include <gemkor/qw_session.h>
#include <kernel/legacy/planar_sheet.h>
#include <kora/bcev_trim.h>
#include <kora/cm_qk_bodies.h>
#include <kora/change_part.h>
#include <kora/error.h>
#include <kora/es_geom_entities.h>
#include <kora/evaluators.h>
#include <kora/legacy_commons.h>
#include <kora/rm_records.h>
#include <kora/undo.h>
#include <kora/update_log.h>
#include <qx_bsurface.h>
#include <qxerr.h>

#include <memory>
#include <vector>

namespace {

// Closure, collapse and planarity of the surface's ends are judged within this (model units).
constexpr double kEndTolerance = 1e-10;
constexpr const char* kCapMarkName = "create capped body";

// The checks a cap and a one-face solid must pass.
constexpr int kCapCheck = QWP_CHECK_loops_c;
constexpr int kBodyCheck = QWP_CHECK_meeting_c;
constexpr int kInsideOut = QW_CHECK_inside_out_c;

struct CurveFree {
  void operator()(BCURVE_DATA* c) const { ev0952(&c); }
};
using CurvePtr = std::unique_ptr<BCURVE_DATA, CurveFree>;

// Hands the code of an older-interface call to the dispatcher: true when the routine must stop.
bool Failed(int* code) {
  qxerr(code);
  return *code != 0 || vkierr.flag != QXERR_FLAG_NONE;
}

void Delete(int entity) {
  if (entity == 0) return;
  int ifail = 0;
  KI_delent(&entity, &ifail);
}

// The faults of a check with one token (0 when sound); the checker's failure counts as a fault.
int Faults(int entity, int token) {
  int n_faults = 0;
  if (QWP_chcken(entity, 0, 1, &token, &n_faults, nullptr, nullptr, nullptr) != 0) return 1;
  return n_faults;
}

// The first fault code of a check with one token, 0 when sound.
int FirstFault(int entity, int token) {
  int n_faults = 0, codes = 0;
  if (QWP_chcken(entity, 1, 1, &token, &n_faults, &codes, nullptr, nullptr) != 0) return -1;
  int code = 0;
  if (n_faults > 0 && codes != 0) {
    const int first = 1, one = 1;
    int ifail = 0;
    KI_gtinli(&codes, &first, &one, &code, &ifail);
  }
  Delete(codes);
  return n_faults > 0 ? (code != 0 ? code : -1) : 0;
}

// A temporary undo mark: rolled back and deleted unless kept.
class TemporaryMark {
 public:
  explicit TemporaryMark(const char* name) : name_(name) { mark_ = UNDO_QK_set_mark(UNDO_QK_invisible, name, &status_); }
  ~TemporaryMark() {
    if (mark_ == 0) return;
    if (!keep_) UNDO_QK_undo_to_mark(mark_, name_);
    UNDO_QK_delete_mark(mark_, name_);
  }
  TemporaryMark(const TemporaryMark&) = delete;
  TemporaryMark& operator=(const TemporaryMark&) = delete;
  void Keep() { keep_ = true; }

 private:
  const char* name_;
  int mark_ = 0;
  int status_ = 0;
  bool keep_ = false;
};

// A planar cap bounded by the end curve: a sheet (0 when none sound could be made).
int Cap(const BCURVE_DATA* end, const double point[3], const double normal[3]) {
  const double f = qxsfac.model_to_kernel;
  const double at[3] = {point[0] * f, point[1] * f, point[2] * f};
  int plane = 0, ifail = 0;
  KI_crplsu(at, normal, &plane, &ifail);
  if (Failed(&ifail)) return 0;
  tag_t curve = NULL_TAG;
  try {
    curve = k0990c(end);
  } catch (const Kora::Error::Exception& e) {
    if (e.askCode() != EV_ERR_GEOMETRY_FAILED) throw;
    Delete(plane);
    return 0;
  }
  LOOP_DATA loop{};
  es0330(&curve, loop.limits);
  double values[3];
  BCEV_evaluate(end, loop.limits[0], 0, values);
  for (int k = 0; k < 3; ++k) loop.start[k] = values[k];
  BCEV_evaluate(end, loop.limits[1], 0, values);
  for (int k = 0; k < 3; ++k) loop.end[k] = values[k];
  loop.curve = curve;
  loop.sense = 1;
  const int counts[1] = {1};
  int sheet = 0, face = 0, status = 0;
  qxbpln_loops_to_sheet(plane, 1, counts, &loop, &sheet, &face, &status);
  // The host curve only carried the end into the builder.
  RM_set_sleep_state(curve, true);
  UPDATE_log_entity_to_delete(curve);
  if (status != 0 || sheet == 0) {
    Delete(sheet);
    if (face == 0) Delete(plane);
    return 0;
  }
  if (Faults(sheet, kCapCheck) > 0) {
    // Loops that run the wrong way round the plane's normal: the plane goes on the other way.
    const int other = 0;
    KI_detgeo(&face, &ifail);
    if (ifail == 0) KI_attgeo(&face, &plane, &other, &ifail);
    if (ifail != 0 || Faults(sheet, kCapCheck) > 0) {
      Delete(sheet);
      return 0;
    }
  }
  return sheet;
}

enum CapOutcome { kCapsMade = 0, kPointEnds = 1, kNoCaps = 2 };

// The capped solid of the surface (0 when none), under a temporary undo mark; the outcome and,
// for ends that both collapse, their points in kernel units.
int CappedBody(const BSURF_DATA* data, int surface, double points[2][3], CapOutcome* outcome) {
  *outcome = kNoCaps;
  TemporaryMark mark(kCapMarkName);
  int u_closed = data->u_periodic, v_closed = data->v_periodic;
  if (!u_closed && !v_closed) {
    int u_status = 0, v_status = 0;
    kc43ck(data, &kEndTolerance, &u_status, &v_status);
    u_closed = u_status > 0;
    v_closed = v_status > 0;
  }
  int collapsed[4];
  k4307c(data, &kEndTolerance, collapsed);
  if (!u_closed && !v_closed) return 0;
  // Closed in u: the ends are the curves at v = 0 and v = 1, which run along u.
  const int direction = u_closed ? 2 : 1;
  const int first_end = u_closed ? 2 : 0;
  CurvePtr ends[2];
  const double at[2] = {0.0, 1.0};
  try {
    for (int e = 0; e < 2; ++e) {
      BCURVE_DATA* raw = nullptr;
      int status = 0;
      em0918(data, &at[e], &direction, &raw, &status);
      ends[e].reset(raw);
      if (status != 0 || !raw) return 0;
    }
  } catch (const Kora::Error::Exception& e) {
    if (e.askCode() != EV_ERR_GEOMETRY_FAILED) throw;
    return 0;
  }
  const bool shrunk[2] = {collapsed[first_end] != 0, collapsed[first_end + 1] != 0};
  if (shrunk[0] && shrunk[1]) {
    const double f = qxsfac.model_to_kernel;
    for (int e = 0; e < 2; ++e) {
      for (int k = 0; k < 3; ++k) points[e][k] = ends[e]->poles[k] * f;
    }
    *outcome = kPointEnds;
    return 0;
  }
  double plane_point[2][3], plane_normal[2][3];
  for (int e = 0; e < 2; ++e) {
    if (shrunk[e]) continue;
    int planar = 0;
    em0945(ends[e].get(), &kEndTolerance, plane_point[e], plane_normal[e], &planar);
    if (!planar) return 0;
  }
  std::vector<int> pieces;
  auto drop_pieces = [&] {
    for (int p : pieces) Delete(p);
  };
  int sheet = 0, ifail = 0;
  const int no_options = 0;
  KI_crbyge(&surface, &no_options, nullptr, nullptr, &sheet, &ifail);
  if (Failed(&ifail)) return 0;
  pieces.push_back(sheet);
  for (int e = 0; e < 2; ++e) {
    if (shrunk[e]) continue;
    const int cap = Cap(ends[e].get(), plane_point[e], plane_normal[e]);
    if (cap == 0) {
      drop_pieces();
      return 0;
    }
    pieces.push_back(cap);
  }
  *outcome = kCapsMade;
  const int list_type = QW_CLASS_tag_list;
  int list = 0;
  KI_crlist(&list_type, &list, &ifail);
  const int append = 0, count = static_cast<int>(pieces.size());
  if (ifail == 0) KI_pttgli(&list, &append, &count, pieces.data(), &ifail);
  int body = 0;
  const double tolerance = 0.0;
  if (ifail == 0) KI_knit_sheets(&list, &tolerance, &body, &ifail);
  Delete(list);
  int type = 0;
  if (ifail != 0 || QW_BODY_ask_type(body, &type) != 0 || type != QW_BODY_type_solid_c) {
    if (ifail == 0) pieces = {body};
    drop_pieces();
    return 0;
  }
  mark.Keep();
  return body;
}

// The one-face solid of a surface closed in both directions (no points), or of a surface whose
// two ends are the points (kernel units) closing its two loops. 0 when the body fails its check
// either way round.
int ClosedBody(int surface, const double (*points)[3]) {
  // Entities by number: body 100, shell 200, face 300; with points the loops 400 and 500 of the
  // face, closed by the vertices 600 and 700.
  std::vector<int> classes = {QW_CLASS_body, QW_CLASS_shell, QW_CLASS_face};
  std::vector<int> numbers = {100, 200, 300};
  std::vector<std::vector<int>> kids = {{200}, {300}, {}};
  if (points) {
    classes.insert(classes.end(), {QW_CLASS_loop, QW_CLASS_loop, QW_CLASS_vertex, QW_CLASS_vertex});
    numbers.insert(numbers.end(), {400, 500, 600, 700});
    kids[2] = {400, 500};
    kids.insert(kids.end(), {{600}, {700}, {}, {}});
  }
  const int int_list = QW_CLASS_int_list, tag_list = QW_CLASS_tag_list;
  int class_list = 0, number_list = 0, child_list = 0, ifail = 0;
  std::vector<int> made_lists;
  auto list_of = [&](int type, const std::vector<int>& values) {
    int list = 0, code = 0;
    KI_crlist(&type, &list, &code);
    if (code != 0) return 0;
    made_lists.push_back(list);
    const int append = 0, count = static_cast<int>(values.size());
    if (count > 0) KI_ptinli(&list, &append, &count, values.data(), &code);
    return code == 0 ? list : 0;
  };
  class_list = list_of(int_list, classes);
  number_list = list_of(int_list, numbers);
  KI_crlist(&tag_list, &child_list, &ifail);
  if (ifail == 0) made_lists.push_back(child_list);
  for (const std::vector<int>& k : kids) {
    const int child = k.empty() ? 0 : list_of(int_list, k);
    const int append = 0, one = 1;
    if (ifail == 0) KI_pttgli(&child_list, &append, &one, &child, &ifail);
  }
  int created = 0, state = 0;
  if (ifail == 0 && class_list != 0 && number_list != 0) {
    const int option = KI_CRTOBY_general_c;
    KI_crtoby(&class_list, &number_list, &child_list, &option, &created, &state, &ifail);
  }
  for (int list : made_lists) Delete(list);
  if (Failed(&ifail) || state != QW_BODY_topology_ok_c || created == 0) {
    Delete(created);
    return 0;
  }
  std::vector<int> entity(classes.size(), 0);
  const int first = 1, count = static_cast<int>(classes.size());
  KI_gttgli(&created, &first, &count, entity.data(), &ifail);
  Delete(created);
  const int body = entity[0], face = entity[2];
  const int same = 1;
  // The face takes a copy: the caller's surface stays its own whatever becomes of the body.
  int own = 0;
  KI_copyen(&surface, &own, &ifail);
  if (ifail == 0) KI_attgeo(&face, &own, &same, &ifail);
  if (ifail != 0) Delete(own);
  for (int v = 0; points && ifail == 0 && v < 2; ++v) {
    int point = 0;
    KI_crcapo(points[v], &point, &ifail);
    if (ifail == 0) KI_attgeo(&entity[5 + v], &point, &same, &ifail);
    if (ifail != 0) Delete(point);
  }
  if (!Failed(&ifail)) {
    const int tokens[2] = {QWP_CHECK_body_c, kBodyCheck};
    int n_faults = 0, codes = 0;
    if (QWP_chcken(body, 1, 2, tokens, &n_faults, &codes, nullptr, nullptr) == 0) {
      int fault = 0;
      if (n_faults > 0 && codes != 0) {
        const int one = 1;
        KI_gtinli(&codes, &first, &one, &fault, &ifail);
      }
      Delete(codes);
      if (n_faults == 0) return body;
      if (fault == kInsideOut) {
        // The surface goes on the other way round.
        const int other = 0;
        KI_detgeo(&face, &ifail);
        if (ifail == 0) KI_attgeo(&face, &own, &other, &ifail);
        if (ifail == 0 && Faults(body, kBodyCheck) == 0 && FirstFault(body, QWP_CHECK_body_c) == 0) return body;
      }
    }
  }
  Delete(body);
  Delete(own);  // when it was left detached
  return 0;
}

}  // namespace

void qxbsso(const BSURF_DATA* data, int surface, int* body) {
  *body = 0;
  if (!data || surface == 0) return;
  if (data->u_periodic && data->v_periodic) {
    *body = ClosedBody(surface, nullptr);
    return;
  }
  double points[2][3];
  CapOutcome outcome = kNoCaps;
  *body = CappedBody(data, surface, points, &outcome);
  if (outcome == kPointEnds) *body = ClosedBody(surface, points);
}

int qxbsby_a(const BSURF_DATA* data, int reverse, int solid, int* result, int* status) {
  *result = 0;
  int surface = 0;
  qxbss1(data, &surface, status);
  if (*status != 0 || surface == 0) return 0;
  // The body takes the surface's geometry: the surface itself is not handed out.
  struct SurfaceGone {
    int surface;
    ~SurfaceGone() { Delete(surface); }
  } gone{surface};
  if (reverse == 1) {
    KI_negent(&surface, status);
    if (Failed(status)) return 0;
  }
  if (solid == 1) {
    int body = 0;
    qxbsso(data, surface, &body);
    if (body != 0) {
      *result = QXBSBY_SOLID;
      return body;
    }
  }
  int sheet = 0;
  const int no_options = 0;
  KI_crbyge(&surface, &no_options, nullptr, nullptr, &sheet, status);
  if (Failed(status)) return 0;
  *result = QXBSBY_SHEET;
  return sheet;
}

namespace {

// The host body of a new kernel body, registered with the modelling data.
tag_t Entered(int body) {
  unsigned int entity = 0;
  es7000(&body, &entity);
  if (entity != 0) ui_add_cmod_data(body);
  return entity;
}

}  // namespace

tag_t qxbsby_brep(const BSURF_DATA* data, int reverse, int solid, int* result, int* status) {
  *result = 0;
  int pmark = 0;
  if (const int code = UNDO_QG_cre_partition(&pmark); code != 0) {
    *status = code;
    return NULL_TAG;
  }
  const int body = qxbsby_a(data, reverse, solid, result, status);
  if (body == 0) return NULL_TAG;
  const tag_t entity = Entered(body);
  if (entity == NULL_TAG) {
    Delete(body);
    *result = 0;
    if (*status == 0) *status = QX_BS_ERR_NO_DATA;
  }
  return entity;
}

tag_t qxbsby_surf_brep(int surface, int* status) {
  *status = 0;
  int partition = 0, current = 0;
  {
    Kora::System::Gemkor::DisableErrorHandler codes;
    *status = QW_ENTITY_ask_partition(surface, &partition);
    if (*status == 0) *status = QW_SESSION_ask_curr_partition(&current);
  }
  if (*status != 0) {
    qxerr(status);
    return NULL_TAG;
  }
  QW_SESSION_set_curr_partition(partition);
  int sheet = 0, ifail = 0;
  const int no_options = 0;
  KI_crbyge(&surface, &no_options, nullptr, nullptr, &sheet, &ifail);
  QW_SESSION_set_curr_partition(current);
  // A sheet that could not be made is not reported as made: the status says why.
  *status = ifail;
  qxerr(status);
  if (*status != 0 || sheet == 0) return NULL_TAG;
  return Entered(sheet);
}
