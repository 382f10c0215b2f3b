// Host B-curves of kernel edges by way of the edge's curve evaluator.
#include <kora/curve_entities.h>
#include <kora/evc.h>
#include <kora/kfp.h>
#include <kora/kfp_edge_curves.h>

tag_t kfp_qg_edge(int kernel_edge, double tolerance) {
  if (!(tolerance > 0.0)) return NULL_TAG;
  return kfp_qg_edge_in_part(kernel_edge, NULL_TAG);
}

tag_t kfp_qg_edge_in_part(int kernel_edge, tag_t part) {
  EVC_evaluator_ptr evaluator(kfp_qg_edge_ev(kernel_edge));
  if (!evaluator || evaluator->num_poles < 2) return NULL_TAG;
  return CURVE_create_bcurve(part, EVC_ask_bcurve_data(*evaluator));
}
