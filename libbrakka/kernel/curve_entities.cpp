// Kernel curves of host curve entities and of the snapshot curves of solid edges: single curves
// with end points and interval, arrays of them, and kernel polylines of degree-one B-curves.
#include <es_solids.h>
#include <gemkor/qw_curve_make.h>
#include <gemkor/qw_entity.h>
#include <gemkor/qw_geom.h>
#include <gemkor_session.h>
#include <kernel/legacy/curve_convert.h>
#include <kora/cmp_snapshot.h>
#include <kora/curve_entities.h>
#include <kora/eref_snapshot.h>
#include <kora/error.h>
#include <kora/evc.h>
#include <kora/modl_pline.h>
#include <kora/rm_records.h>
#include <kora/sm.h>
#include <qx_curves.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// Makes kernel curves from host curves and solid edges, singly or as arrays, with optional end
// points and intervals. The public functions only set two flags and enter OneCurve or CurveArray,
// and CurveArray calls OneCurve for each entity. OneCurve finds the host curve and hands it to
// ConvertCurve, or to MakePolyline for a degree-one B-curve when the caller wants polylines.
// Failures come back as non-zero codes, into which Kora exceptions are also turned, and the error
// branches delete a curve already made.
constexpr double kClosedTolerance = 1e-10;

int TypeOf(tag_t entity) {
  int type = 0;
  int subtype = 0;
  rm515(&entity, &type, &subtype);
  return type;
}

// The host curve that stands for the entity: the snapshot curve of an edge of a solid body (entity
// type 70) that has an edge reference, else the entity itself.
tag_t HostCurveOf(tag_t entity, int* error) {
  *error = 0;
  if (!ES_solid_is_a_edge(entity)) return entity;
  const tag_t eref = EREF_ask_eref_of_edge(entity);
  if (eref == NULL_TAG) return entity;
  // A failure is reported through error, so the caller has to test it before using the returned
  // tag.
  return CMP_ask_curve_snapshot(EREF_ask_object(eref), 0, 0, -1.0, error);
}

QW_VECTOR_s Vector(const double p[3]) { return QW_VECTOR_s{{p[0], p[1], p[2]}}; }

// qxcucu on the host curve, then the outputs.
int ConvertCurve(tag_t host_curve, int* curve, QW_VECTOR_s* start, QW_VECTOR_s* end, QW_INTERVAL_s* interval) {
  double s[3] = {0, 0, 0};
  double e[3] = {0, 0, 0};
  int status = QX_CURVES_ERR_NO_CURVE;  // stays when the entity is of no convertible kind
  int made = 0;
  qxcucu(&host_curve, &made, s, e, &status);
  if (status != 0) {
    // A curve may already exist when the status is not 0; it is deleted here because the caller
    // gets no tag for it.
    Kora::QX::DeleteKernelEntity(made);
    return status;
  }
  // Status 0 without a curve also counts as an error, so a successful conversion hands out a
  // non-zero tag.
  if (made == 0) return QX_CURVES_ERR_NO_CURVE;
  const QW_VECTOR_s sv = Vector(s);
  const QW_VECTOR_s ev = Vector(e);
  if (start) *start = sv;
  if (end) *end = ev;
  // The interval is found from the two end points, which is why they are kept locally even when
  // the caller passes null for start and end, as CurveArray does.
  if (interval) {
    Kora::System::Gemkor::DisableErrorHandler guard;
    const int code = QW_CURVE_find_vector_interval(made, &sv, &ev, interval);
    if (code != 0) {
      Kora::QX::DeleteKernelEntity(made);
      return code;
    }
  }
  *curve = made;
  return 0;
}


// A kernel polyline through the poles of a degree-one B-curve entity.
int MakePolyline(tag_t host_curve, int* curve, QW_VECTOR_s* start, QW_VECTOR_s* end, QW_INTERVAL_s* interval) {
  SM_scoped_mark mark;
  // Declared outside the try block so that the handler can delete a polyline created before the
  // throw.
  int made = 0;
  try {
    double to_model = 0.0;
    double to_kernel = 0.0;
    qxsfac_read_qgqk(&to_model, &to_kernel);
    EVC_evaluator_ptr evaluator(EVC_initialize(host_curve));
    bool closed = evaluator->is_periodic == 1;
    if (!closed) {
      double first[3], last[3];
      evcrvp(evaluator.get(), first);
      evcrve(evaluator.get(), last);
      const double d =
          std::sqrt((first[0] - last[0]) * (first[0] - last[0]) + (first[1] - last[1]) * (first[1] - last[1]) +
                    (first[2] - last[2]) * (first[2] - last[2]));
      // A curve not marked periodic still counts as closed when its ends meet. The distance is
      // measured before to_kernel is applied, so the tolerance is in host units.
      closed = d <= kClosedTolerance;
    }
    // The poles' first three values, weights not applied.
    std::vector<std::array<double, 3>> positions;
    positions.reserve(static_cast<size_t>(evaluator->num_poles));
    for (int i = 0; i < evaluator->num_poles; ++i) {
      // Poles are stored as four doubles each, so pole 3 starts at index 12.
      const double* h = evaluator->poles.data() + 4 * i;
      positions.push_back({h[0] * to_kernel, h[1] * to_kernel, h[2] * to_kernel});
    }
    // The point count for the polyline is taken from this list afterwards, not from num_poles,
    // because the cleanup may shorten it.
    Kora::ModlUtils::RemoveCoincindentPointsBeforeCreatePline(closed, positions);
    std::vector<QW_VECTOR_s> vectors;
    vectors.reserve(positions.size());
    for (const auto& p : positions) vectors.push_back(QW_VECTOR_s{{p[0], p[1], p[2]}});
    int error = QW_PLINE_create(static_cast<int>(vectors.size()), vectors.data(),
                                closed ? QW_LOGICAL_true : QW_LOGICAL_false, &made);
    if (made != 0) {
      const QW_VECTOR_s first = vectors.front();
      if (start) *start = first;
      // A closed polyline ends where it starts: for the points A, B, C, D both outputs are A, not
      // A and D.
      if (end) *end = closed ? first : vectors.back();
      if (interval && error == 0) error = QW_CURVE_ask_interval(made, interval);
    }
    if (error != 0) {
      // A curve the caller cannot be told about is not left behind.
      Kora::QX::DeleteKernelEntity(made);
      return error;
    }
    *curve = made;
    return 0;
  } catch (const Kora::Error::Exception& e) {
    Kora::QX::DeleteKernelEntity(made);
    return e.askCode();
  }
}

// The curve output is set to 0 first and filled only on success, so it holds 0 after an error;
// CurveArray relies on this.
int OneCurve(tag_t entity, bool polyline, bool use_flag, int* curve, QW_VECTOR_s* start, QW_VECTOR_s* end,
             QW_INTERVAL_s* interval) {
  *curve = 0;
  try {
    int error = 0;
    const tag_t host_curve = HostCurveOf(entity, &error);
    if (error != 0) return error;
    // The polyline wish counts only together with use_flag, and only for a B-curve; anything else
    // takes the general conversion.
    if (!use_flag || !polyline || TypeOf(host_curve) != CURVE_TYPE_BCURVE) {
      return ConvertCurve(host_curve, curve, start, end, interval);
    }
    int order = 0;
    {
      EVC_evaluator_ptr evaluator(EVC_initialize(host_curve));
      order = evaluator->order;
    }
    // Order is degree plus one: 2 means straight pieces between the poles, while a cubic has order
    // 4 and is converted as a curve.
    if (order != 2) return ConvertCurve(host_curve, curve, start, end, interval);
    return MakePolyline(host_curve, curve, start, end, interval);
  } catch (const Kora::Error::Exception& e) {
    return e.askCode();
  }
}

int CurveArray(int count, const tag_t* entities, bool polyline, bool use_flag, int** curves,
               QW_INTERVAL_s** intervals) {
  // An empty request succeeds without writing to curves or intervals, so the caller must have
  // initialised them.
  if (count <= 0 || entities == nullptr) return 0;
  auto* made = static_cast<int*>(SM_calloc(static_cast<size_t>(count), sizeof(int)));
  auto* ranges = static_cast<QW_INTERVAL_s*>(SM_calloc(static_cast<size_t>(count), sizeof(QW_INTERVAL_s)));
  for (int i = 0; i < count; ++i) {
    const int error = OneCurve(entities[i], polyline, use_flag, &made[i], nullptr, nullptr, &ranges[i]);
    if (error != 0) {
      // The arrays are all or nothing: if entity 3 fails, curves 0 to 2 are deleted. The failing
      // entry needs no delete, as OneCurve left it at 0.
      for (int j = 0; j < i; ++j) Kora::QX::DeleteKernelEntity(made[j]);
      SM_free(made);
      SM_free(ranges);
      if (curves) *curves = nullptr;
      if (intervals) *intervals = nullptr;
      return error;
    }
  }
  // Arrays that are handed out belong to the caller; one that was not asked for is freed here.
  if (curves) {
    *curves = made;
  } else {
    SM_free(made);
  }
  if (intervals) {
    *intervals = ranges;
  } else {
    SM_free(ranges);
  }
  return 0;
}

}  // namespace

int QX_get_qg_curve_data_of_qk_eid(tag_t entity, int* curve, QW_VECTOR_s* start, QW_VECTOR_s* end,
                                   QW_INTERVAL_s* interval) {
  return OneCurve(entity, false, false, curve, start, end, interval);
}

// The polyline argument makes a difference only for B-curves of order 2.
int QX_get_qg_curve_data_of_qk_eid_new(tag_t entity, bool polyline, int* curve, QW_VECTOR_s* start, QW_VECTOR_s* end,
                                       QW_INTERVAL_s* interval) {
  return OneCurve(entity, polyline, true, curve, start, end, interval);
}

// Curve i and interval i belong to entity i. After an error both outputs are null.
int QX_get_array_qw_curves_from_qk_eid(int count, const tag_t* entities, int** curves, QW_INTERVAL_s** intervals) {
  return CurveArray(count, entities, false, false, curves, intervals);
}

int QX_get_array_qw_curves_from_qk_eid_new(int count, const tag_t* entities, bool polyline, int** curves,
                                           QW_INTERVAL_s** intervals) {
  return CurveArray(count, entities, polyline, true, curves, intervals);
}
