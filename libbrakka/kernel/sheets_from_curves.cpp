// Kernel sheet bodies from a surface and loops of boundary curves: conversion of 2-D B-curves and
// host curves into trimmed sp-curves, loop building, the sheet and its check, and the repair of
// loops that run along the seam of a periodic surface.
#include <qx_sheets_from_curves.h>

#include <es_curve_records.h>
#include <es_solid_create.h>
#include <gemkor/ki.h>
#include <gemkor/ki_repair.h>
#include <gemkor/ki_sheets.h>
#include <gemkor/qw_entity.h>
#include <gemkor/qw_geom.h>
#include <gemkor/qw_geom_make.h>
#include <gemkor/qw_query_body.h>
#include <gemkor/qw_query_geom.h>
#include <gemkor/qw_query_ki.h>
#include <kora/bc_curve_on_surface.h>
#include <kora/bcev_c0.h>
#include <kora/crv_lst_loops.h>
#include <kora/error.h>
#include <kora/ev_surfaces.h>
#include <kora/evc.h>
#include <kora/legacy_commons.h>
#include <kora/sm.h>
#include <kora/update_log.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "legacy/curve_convert.h"

namespace {

constexpr int kTagList = 10003;
constexpr int kSheetValid = 16401;
constexpr int kSheetUnchecked = 16403;
constexpr int kSheetGapsClosed = 16405;
constexpr int kPeriodic = 18021;

std::vector<int> Tags(int list) {
  int n = 0, ifail = 0;
  KI_colist(&list, &n, &ifail);
  std::vector<int> out(static_cast<size_t>(std::max(n, 0)));
  const int one = 1;
  if (n > 0) KI_gttgli(&list, &one, &n, out.data(), &ifail);
  return out;
}

void Append(int list, int tag) {
  const int zero = 0, one = 1;
  int ifail = 0;
  KI_pttgli(&list, &zero, &one, &tag, &ifail);
}

int NewList() {
  int list = 0, ifail = 0;
  KI_crlist(&kTagList, &list, &ifail);
  return list;
}

void DeleteList(int list) {
  int ifail = 0;
  if (list != 0) KI_delist(&list, &ifail);
}

// Deletes a kernel curve that may already be gone or held by a sheet.
void DeleteCurve(int curve) {
  int ifail = 0;
  KI_error_vset_hit_list(2, KI_ERR_ENTITY_GONE, KI_ERR_ENTITY_IN_USE);
  KI_delsen(&curve, &ifail);
}

// The kernel check of one entity with the tokens: its failure code, or 999 for faults found.
int Check(int entity, std::vector<int> tokens) {
  int n_faults = 0, codes = 0, entities = 0, aux = 0;
  int code = QWP_chcken(entity, 0, static_cast<int>(tokens.size()), tokens.data(), &n_faults, &codes, &entities, &aux);
  if (code != 0) return code;
  for (int list : {codes, entities, aux}) {
    if (list == 0) continue;
    if (n_faults > 0 && list == aux) {
      for (int a : Tags(aux)) {
        int ifail = 0;
        if (a != 0) KI_delent(&a, &ifail);
      }
    }
    DeleteList(list);
  }
  return n_faults > 0 ? QX_SHEET_ERR_FAULTS : 0;
}

// Checks, trims and appends the sp-curves of a kernel list (deleted after) to the curve list.
int TrimInto(int spcurves, int curve_list, int* first_spcurve) {
  int status = 0;
  for (int sp : Tags(spcurves)) {
    if (status != 0) {
      DeleteCurve(sp);
      continue;
    }
    status = Check(sp, {QWP_CHECK_curves_c});
    if (status != 0) {
      DeleteCurve(sp);
      continue;
    }
    double range[2];
    int bounds[2], trimmed = 0, ifail = 0;
    KI_encupa(&sp, range, bounds, &ifail);
    if (ifail == 0) KI_crtrcu(&sp, nullptr, &range[0], nullptr, &range[1], &trimmed, &ifail);
    if (ifail == QX_SHEET_ERR_TRIM_REFUSED) {
      DeleteCurve(sp);
      continue;
    }
    if (ifail != 0) {
      DeleteCurve(sp);
      status = ifail;
      continue;
    }
    if (first_spcurve && *first_spcurve == 0) *first_spcurve = sp;
    Append(curve_list, trimmed);
  }
  DeleteList(spcurves);
  return status;
}

// The conversion of B-curve data, without the retry on C0 pieces. `free_on_refusal` frees the
// data on the refusals of the test and of the allocation.
int ConvertData(BCURVE_DATA* data, int check, int surface, int curve_list, int* first_spcurve, bool free_on_refusal) {
  if (first_spcurve) *first_spcurve = 0;
  if (!data) return QX_SHEET_ERR_NO_DATA;
  if (check == -1) {
    int tested = 0;
    em0919(data, &tested);
    if (tested == -1) {
      if (free_on_refusal) ev0952(&data);
      return QX_SHEET_ERR_NO_DATA;
    }
  }
  const int k = data->order;
  int n = data->n_poles;
  int first_knot = 0;
  if (data->is_periodic) {
    int wrapped = 0;
    em0928(&n, &k, data->knots.data(), &wrapped);
    n -= wrapped;
    first_knot = k - 1;
  }
  if (n < 1 || static_cast<size_t>(first_knot + n + (data->is_periodic ? 1 : k)) > data->knots.size()) {
    if (free_on_refusal) ev0952(&data);
    return QX_SHEET_ERR_NO_DATA;
  }
  bool rational = false;
  for (int i = 1; i < n; ++i) rational = rational || std::fabs(data->poles[4 * i + 3] - data->poles[3]) > 1e-10;
  const int dim = rational ? 3 : 2;
  // The stand-in's evaluator data hold Cartesian poles: u and v are x and y as they stand.
  std::vector<double> poles;
  poles.reserve(static_cast<size_t>(dim * n));
  for (int i = 0; i < n; ++i) {
    const double* p = data->poles.data() + 4 * i;
    poles.push_back(p[0]);
    poles.push_back(p[1]);
    if (rational) poles.push_back(p[3]);
  }
  const int periodic = data->is_periodic ? 1 : 0, split = 1;
  int spcurves = 0, ifail = 0;
  KI_crspcu(&surface, &dim, &k, &n, poles.data(), data->knots.data() + first_knot, &periodic, &split, &spcurves,
            &ifail);
  if (ifail != 0) return ifail;
  return TrimInto(spcurves, curve_list, first_spcurve);
}

// The data of a C0 piece (null when the piece holds no B-curve record).
BCURVE_DATA* PieceData(const QF_CURVE_struct_s* piece) {
  if (!piece || piece->num_poles < 1) return nullptr;
  std::vector<double> cartesian(piece->poles);
  for (int i = 0; i < piece->num_poles; ++i) {
    for (int c = 0; c < 3; ++c) cartesian[4 * i + c] /= cartesian[4 * i + 3];
  }
  BCURVE_DATA* d = BCEV_from_bcurve_data_uw(piece->order, piece->num_poles, piece->knots.data(), cartesian.data());
  if (d) d->is_periodic = piece->is_periodic;
  return d;
}

// The conversion with its retry on the pieces between C0 points.
int ConvertWithRetry(BCURVE_DATA* data, int check, int surface, int curve_list, int* first_spcurve,
                     bool free_on_refusal) {
  int status = ConvertData(data, check, surface, curve_list, first_spcurve, free_on_refusal);
  if (status != QX_SHEET_ERR_FAULTS && status != QX_SHEET_ERR_NOT_SMOOTH) return status;
  QF_CURVE_struct_s* whole = ev09p1(data);
  int c = 0;
  QF_CURVE_struct_s** pieces = nullptr;
  ev_bk_cv_at_c0(whole, &c, &pieces);
  if (c > 0) status = 0;
  for (int i = 0; i + 1 < c && status == 0; ++i) {
    if (!pieces[i]) continue;
    BCURVE_DATA* piece = PieceData(pieces[i]);
    if (!piece) {
      status = QX_SHEET_ERR_FAULTS;
      break;
    }
    int first = 0;
    status = ConvertData(piece, check, surface, curve_list, &first, false);
    if (first_spcurve && *first_spcurve == 0) *first_spcurve = first;
    ev0952(&piece);
  }
  for (int i = 0; i + 1 < c; ++i) EVC_free(pieces[i]);
  if (pieces) evfree(pieces, "ev_bk_cv_at_c0");
  EVC_free(whole);
  return status;
}

// Loop list: one curve list per loop; the deletion of everything on the way out.
struct Loops {
  int list = NewList();
  ~Loops() {
    for (int curves : Tags(list)) {
      if (failed) {
        for (int c : Tags(curves)) DeleteCurve(c);
      }
      DeleteList(curves);
    }
    DeleteList(list);
  }
  Loops() = default;
  Loops(const Loops&) = delete;
  Loops& operator=(const Loops&) = delete;
  bool failed = true;
};

// Replaces the loop list by a new one holding the loops given.
void ReplaceLoops(Loops& loops, const std::vector<int>& kept) {
  const int fresh = NewList();
  for (int l : kept) Append(fresh, l);
  DeleteList(loops.list);
  loops.list = fresh;
}

// Takes the empty curve lists out of the loop list.
void DropEmptyLoops(Loops& loops) {
  std::vector<int> kept;
  for (int l : Tags(loops.list)) {
    if (Tags(l).empty()) {
      DeleteList(l);
    } else {
      kept.push_back(l);
    }
  }
  ReplaceLoops(loops, kept);
}

// Makes the sheet (crtsfa) and settles its state: the sheet, or 0 with a failure.
int MakeSheet(int surface, int loop_list, double tolerance, bool check_gaps_closed, int* sheet) {
  *sheet = 0;
  const int one = 1, n_options = 3;
  const int options[3] = {KI_CRTSFA_close_gaps, KI_CRTSFA_orient, KI_CRTSFA_check};
  const double second = 5e-9;
  int made = 0, state = 0, ifail = 0;
  KI_crtsfa(&one, &surface, &loop_list, &tolerance, &second, &n_options, options, &made, &state, &ifail);
  // A sheet handed back with a kernel failure is not a sound one: it goes, the caller gets none.
  if (ifail != 0) {
    if (made != 0) QW_ENTITY_delete(1, &made);
    return ifail;
  }
  if (made == 0) return QX_SHEET_ERR_FAULTS;
  int status = 0;
  if (state == kSheetUnchecked || (check_gaps_closed && state == kSheetGapsClosed)) {
    status = Check(made, {QWP_CHECK_vertex_surfaces_c, QWP_CHECK_vertex_curves_c, QWP_CHECK_vertex_positions_c,
                          QWP_CHECK_loops_c});
    if (status == 0) state = kSheetValid;
    if (status == QX_SHEET_ERR_FAULTS) status = 0;
  }
  if (state != kSheetValid) {
    QW_ENTITY_delete(1, &made);
    return QX_SHEET_ERR_FAULTS;
  }
  *sheet = made;
  return status;
}

// Seam repair of loops on a periodic surface; true when it changed the loops.
bool RepairSeams(int surface, Loops& loops_held, double tolerance) {
  const int loop_list = loops_held.list;
  int periodicity[2] = {0, 0};
  double ranges[4];
  int bounds[4];
  if (QW_SURF_ask_params(surface, ranges, bounds) != 0 || QW_SURF_ask_param_periodicity(surface, periodicity) != 0) {
    return false;
  }
  const bool pu = periodicity[0] == kPeriodic, pv = periodicity[1] == kPeriodic;
  if (!pu && !pv) return false;
  if (pu && pv) return false;  // no curve counts as a seam curve then
  const int p = pu ? 0 : 1, o = 1 - p;
  for (int loop : Tags(loop_list)) {
    std::vector<int> seam_curves, others;
    double low[2] = {HUGE_VAL, -HUGE_VAL}, high[2] = {HUGE_VAL, -HUGE_VAL};
    bool on_low = false, on_high = false;
    for (int curve : Tags(loop)) {
      int basis = 0, s = 0, uv_curve = 0;
      QW_INTERVAL_s interval{};
      if (QW_TRCURVE_ask(curve, &basis, &interval) != 0 || QW_SPCURVE_ask(basis, &s, &uv_curve) != 0) {
        others.push_back(curve);
        continue;
      }
      double values[3][2];
      for (int i = 0; i < 3; ++i) {
        QW_VECTOR_s at[1];
        QW_CURVE_eval(uv_curve, interval.value[0] + 0.5 * i * (interval.value[1] - interval.value[0]), 0, at);
        values[i][0] = at[0].coord[0];
        values[i][1] = at[0].coord[1];
      }
      QW_ENTITY_delete(1, &uv_curve);
      auto all_near = [&](double v) {
        return std::all_of(std::begin(values), std::end(values), [&](const double* x) { return std::fabs(x[p] - v) <= 1e-6; });
      };
      double* seam = all_near(ranges[2 * p]) ? low : all_near(ranges[2 * p + 1]) ? high : nullptr;
      if (!seam) {
        others.push_back(curve);
        continue;
      }
      (seam == low ? on_low : on_high) = true;
      seam_curves.push_back(curve);
      seam[0] = std::min({seam[0], values[0][o], values[2][o]});
      seam[1] = std::max({seam[1], values[0][o], values[2][o]});
    }
    if (!on_low || !on_high || low[0] > high[1] || high[0] > low[1]) continue;
    // Take the loop out, delete its seam curves, and rebuild loops of the rest.
    std::vector<int> loops = Tags(loop_list);
    loops.erase(std::find(loops.begin(), loops.end(), loop));
    ReplaceLoops(loops_held, loops);
    for (int c : seam_curves) DeleteCurve(c);
    DeleteList(loop);
    std::vector<CRV_LST_loop_s> closed, open;
    int n_closed = 0, n_open = 0;
    CRV_LST_make_loops_for_qw_curves(0, static_cast<int>(others.size()), others.data(), tolerance, &n_closed, &n_open,
                                     &closed, &open);
    for (const auto* group : {&closed, &open}) {
      for (const CRV_LST_loop_s& l : *group) {
        int curves = NewList();
        for (int c : l.curves) Append(curves, c);
        Append(loops_held.list, curves);
      }
    }
    return true;
  }
  return false;
}

// A B-curve evaluator made a kernel curve and trimmed over its range; the untrimmed curve goes
// when the trim fails.
int TrimmedFromBcurve(QF_CURVE_struct_s* bcurve, int* trimmed) {
  int kernel_curve = 0, status = 0;
  double start[3], end[3];
  qxcub1(bcurve, &kernel_curve, start, end, &status);
  if (status != 0) return status;
  double range[2];
  int bounds[2], ifail = 0;
  KI_encupa(&kernel_curve, range, bounds, &ifail);
  if (ifail == 0) KI_crtrcu(&kernel_curve, nullptr, &range[0], nullptr, &range[1], trimmed, &ifail);
  if (ifail != 0) DeleteCurve(kernel_curve);
  return ifail;
}

// The trimmed kernel curve of a host curve: its B-curve form made a kernel curve and trimmed
// over its range.
int TrimmedKernelCurve(tag_t curve, int* trimmed) {
  *trimmed = 0;
  EVC_evaluator_ptr evaluator;
  try {
    evaluator.reset(EVC_initialize_as_bcurve(curve));
  } catch (const Kora::Error::Exception& e) {
    return e.askCode() != 0 ? e.askCode() : QX_SHEET_ERR_NO_DATA;
  }
  if (!evaluator) return QX_SHEET_ERR_NO_DATA;
  return TrimmedFromBcurve(evaluator.get(), trimmed);
}

// Frees the host evaluator of the surface when the operation ends.
struct SurfaceEvaluator {
  SURF* surf = nullptr;
  ~SurfaceEvaluator() { evsrff(surf); }
};

// The trimmed kernel B-curve fitted to a host curve on the surface (model tolerance): 901 for a
// curve without evaluator or data, 1064 for a curve off the surface, 999 for a fit that failed, or
// the kernel's status.
int TrimmedFitOnSurface(const SURF* surface, tag_t curve, double tolerance, int* trimmed) {
  *trimmed = 0;
  EVC_evaluator_ptr evaluator;
  try {
    evaluator.reset(EVC_initialize(curve));
  } catch (const Kora::Error::Exception&) {
    return QX_SHEET_ERR_NO_DATA;
  }
  if (!evaluator) return QX_SHEET_ERR_NO_DATA;
  QF_CURVE_struct_s* raw = nullptr;
  int fit_status = 0;
  bc_from_curve_on_surface(surface, evaluator.get(), &tolerance, &raw, &fit_status);
  EVC_evaluator_ptr fitted(raw);
  if (fit_status == -1) return QX_SHEET_ERR_NO_DATA;
  if (fit_status == 2) return QX_SHEET_ERR_FIT;
  if (fit_status != 0 || !fitted) return QX_SHEET_ERR_FAULTS;
  return TrimmedFromBcurve(fitted.get(), trimmed);
}

// The host body of a sheet; 914 (the sheet and any body made deleted) when it cannot be made.
int MakeHostBody(int sheet, tag_t* body) {
  unsigned int entity = 0;
  int status = 0;
  try {
    es7008(sheet, &entity, &status);
  } catch (const Kora::Error::Exception&) {
    status = QX_SHEET_ERR_ENTITY;
  }
  if (status == 0 && entity != 0) {
    *body = entity;
    return 0;
  }
  if (entity != 0) {
    UPDATE_log_entity_to_delete(entity);
    UPDATE_process_logs();
  }
  QW_LOGICAL_t live = QW_LOGICAL_false;
  if (QW_ENTITY_is(sheet, &live) == 0 && live) QW_ENTITY_delete(1, &sheet);
  *body = 0;
  return QX_SHEET_ERR_ENTITY;
}

}  // namespace

void QX_bcurve_to_spBcurve(BCURVE_DATA* curve, int check, int surface, int curve_list, int* first_spcurve,
                           int* status) {
  int first = 0;
  const int result = ConvertData(curve, check, surface, curve_list, &first, true);
  if (first_spcurve) *first_spcurve = first;
  if (status) *status = result;
}

int QX_sheet_from_2d_Bcurves_surf(int surface, int n_loops, const int* n_curves, const int* check,
                                  BCURVE_DATA** curves, double tolerance, int* sheet, int** first_spcurves) {
  if (sheet) *sheet = 0;
  if (first_spcurves) *first_spcurves = nullptr;
  if (n_loops < 1) return QX_SHEET_ERR_NO_LOOP;
  int total = 0;
  for (int i = 0; i < n_loops; ++i) total += std::max(n_curves[i], 0);
  int* firsts = static_cast<int*>(SM_alloc(sizeof(int) * static_cast<size_t>(std::max(total, 1))));
  std::memset(firsts, 0, sizeof(int) * static_cast<size_t>(std::max(total, 1)));
  if (first_spcurves) *first_spcurves = firsts;
  Loops loops;
  int status = 0, at = 0;
  for (int i = 0; i < n_loops && status == 0; ++i) {
    int curve_list = NewList();
    Append(loops.list, curve_list);
    for (int j = 0; j < n_curves[i] && status == 0; ++j, ++at) {
      status = ConvertWithRetry(curves[at], check ? check[at] : 0, surface, curve_list, &firsts[at], true);
    }
  }
  if (status == 0) {
    DropEmptyLoops(loops);
    if (Tags(loops.list).empty()) status = QX_SHEET_ERR_NO_LOOP;
  }
  const double kernel_tolerance = tolerance * qxsfac.model_to_kernel;
  if (status == 0) {
    RepairSeams(surface, loops, kernel_tolerance);
    int made = 0;
    // MakeSheet deletes a failed sheet: the caller never holds a sheet with a failure.
    status = MakeSheet(surface, loops.list, kernel_tolerance, true, &made);
    if (status == 0 && sheet) *sheet = made;
  }
  loops.failed = status != 0;
  if (!first_spcurves) SM_free(firsts);
  return status;
}

int QX_sheet_from_2d_curves_surf(int surface, int n_loops, const int* n_curves, const int* check,
                                 const tag_t* splines, double tolerance, tag_t* body) {
  if (body) *body = 0;
  if (n_loops < 1) return QX_SHEET_ERR_NO_LOOP;
  Loops loops;
  int status = 0, at = 0;
  for (int i = 0; i < n_loops && status == 0; ++i) {
    int curve_list = NewList();
    Append(loops.list, curve_list);
    for (int j = 0; j < n_curves[i] && status == 0; ++j, ++at) {
      BCURVE_DATA* data = nullptr;
      try {
        data = es0950(splines[at]);
      } catch (const Kora::Error::Exception&) {
        data = nullptr;
      }
      if (!data) {
        status = QX_SHEET_ERR_NO_DATA;
        break;
      }
      status = ConvertWithRetry(data, check ? check[at] : 0, surface, curve_list, nullptr, false);
      ev0952(&data);
    }
  }
  if (status == 0) {
    DropEmptyLoops(loops);
    if (Tags(loops.list).empty()) status = QX_SHEET_ERR_NO_LOOP;
  }
  const double kernel_tolerance = tolerance * qxsfac.model_to_kernel;
  int sheet = 0;
  if (status == 0) {
    int mark = 0;
    const bool marked = QW_MARK_create(&mark) == 0;
    status = MakeSheet(surface, loops.list, kernel_tolerance, true, &sheet);
    if (status != 0 && marked) {
      QW_MARK_goto(mark);
      sheet = 0;
      if (RepairSeams(surface, loops, kernel_tolerance)) {
        status = MakeSheet(surface, loops.list, kernel_tolerance, true, &sheet);
      }
    }
    if (marked) QW_MARK_delete(mark);
  }
  if (status == 0 && sheet != 0 && body) status = MakeHostBody(sheet, body);
  loops.failed = status != 0;
  return status;
}

int QX_sheet_from_surf_curves(int surface, int n_loops, const int* n_curves, const int* senses, const tag_t* curves,
                              int curves_on_surface, double tolerance, tag_t* body) {
  if (body) *body = 0;
  // Curves on the surface are fitted with half the tolerance, which also bounds the projection.
  SurfaceEvaluator evaluator;
  if (curves_on_surface) {
    tolerance *= 0.5;
    evaluator.surf = ev43ps(&surface);
    if (evaluator.surf == nullptr) return QX_SHEET_ERR_NO_DATA;
  }
  const double projection = tolerance * qxsfac.model_to_kernel;
  Loops loops;
  int status = 0, at = 0;
  for (int i = 0; i < n_loops && status == 0; ++i) {
    int curve_list = NewList();
    Append(loops.list, curve_list);
    for (int j = 0; j < n_curves[i] && status == 0; ++j, ++at) {
      int trimmed = 0;
      status = curves_on_surface ? TrimmedFitOnSurface(evaluator.surf, curves[at], tolerance, &trimmed)
                                 : TrimmedKernelCurve(curves[at], &trimmed);
      if (status != 0) break;
      const int sense = senses[at] >= 0 ? 1 : 0;
      int spcurves = 0, ifail = 0;
      KI_crsptc(&trimmed, &surface, &projection, &sense, &spcurves, &ifail);
      DeleteCurve(trimmed);
      if (ifail != 0) {
        status = ifail;
        break;
      }
      for (int sp : Tags(spcurves)) {
        double range[2];
        int bounds[2], tr = 0;
        KI_encupa(&sp, range, bounds, &ifail);
        if (ifail == 0) KI_crtrcu(&sp, nullptr, &range[0], nullptr, &range[1], &tr, &ifail);
        if (ifail != 0) {
          DeleteCurve(sp);
          if (status == 0) status = ifail;
          continue;
        }
        Append(curve_list, tr);
      }
      DeleteList(spcurves);
    }
  }
  int sheet = 0;
  if (status == 0) status = MakeSheet(surface, loops.list, 1e-5, false, &sheet);
  if (status == 0 && sheet != 0 && body) status = MakeHostBody(sheet, body);
  loops.failed = status != 0;
  return status;
}
