// The face-curve evaluator: host edges and curve entities as evaluator B-curves in model units,
// and their legacy evaluation records.
#include <gemkor/qw_entity.h>
#include <gemkor/qw_geom.h>
#include <kora/curve_entities.h>
#include <kora/evfc.h>
#include <kora/geometry_if.h>
#include <kora/kfp.h>

#include <algorithm>

// Edges are tried before curve entities, so a tag that both tests accept takes the edge way. A
// null pointer, a null tag, an entity of neither kind or a kernel refusal gives null. evfcp writes
// the result out as a record, and evfcf frees it.
QF_CURVE_struct_s* evfcu_p(const tag_t* entity) {
  if (entity == nullptr || *entity == NULL_TAG) return nullptr;
  const tag_t tag = *entity;
  if (Kora::Geometry::Factory::IsEdge(tag)) {
    const std::unique_ptr<Kora::Geometry::IEdge> edge = Kora::Geometry::Factory::GetEdge(tag);
    int curve = edge->ConstructGemkorCurve(Kora::Geometry::OptionsFactory::GetEdgeConstructGemkorCurveOptions());
    if (curve == 0) return nullptr;
    QW_INTERVAL_s interval{};
    QF_CURVE_struct_s* evaluator = nullptr;
    if (QW_CURVE_ask_interval(curve, &interval) == 0) {
      evaluator = kfp_crv_scaled(curve, interval.value, Kora::Geometry::InterfaceUtils::AskKernelToModel(tag));
    }
    // The curve was constructed for this call alone, so it is deleted whether or not an evaluator
    // came of it.
    QW_ENTITY_delete(1, &curve);
    if (evaluator != nullptr) evaluator->entity = tag;
    return evaluator;
  }
  if (CURVE_is_curve(tag)) return EVC_initialize_as_bcurve(tag);
  return nullptr;
}

// Data holds two limits, the order, a periodic flag, the knots and then four doubles for each
// pole. With 4 poles of order 4 that is 4 + 8 + 16 = 28 doubles. On an error status neither record
// nor data is touched.
void evfcp(const QF_CURVE_struct_s* evaluator, int* record, double* data, int* status) {
  if (evaluator == nullptr || evaluator->num_poles < 1 || evaluator->order < 1) {
    *status = EVFC_ERR_NO_CURVE;
    return;
  }
  const size_t n = static_cast<size_t>(evaluator->num_poles);
  // The copies below run over the whole vectors, so their sizes must agree with the counts a
  // reader will use to split the data.
  if (evaluator->knots.size() != n + static_cast<size_t>(evaluator->order) || evaluator->poles.size() != 4 * n) {
    *status = EVFC_ERR_NO_CURVE;
    return;
  }
  if (4 + evaluator->knots.size() + evaluator->poles.size() > static_cast<size_t>(EVFC_MAX_DATA)) {
    *status = EVFC_ERR_TOO_LARGE;
    return;
  }
  *status = 0;
  record[0] = EVFC_RECORD_BCURVE;
  record[1] = 0;
  record[2] = evaluator->num_poles;
  data[0] = evaluator->limits[0];
  data[1] = evaluator->limits[1];
  data[2] = evaluator->order;
  data[3] = evaluator->is_periodic ? 1.0 : 0.0;
  double* at = std::copy(evaluator->knots.begin(), evaluator->knots.end(), data + 4);
  std::copy(evaluator->poles.begin(), evaluator->poles.end(), at);
}

void evfcf(QF_CURVE_struct_s* evaluator) { EVC_free(evaluator); }
