// The dimensions of a host B-surface read from its evaluator data: counts, orders, periodic flags
// and the wrapped poles of each periodic direction.
#include <es_surface_records.h>
#include <kernel/legacy/bsurface_dimensions.h>
#include <kora/evaluators.h>
#include <kora/evc.h>
#include <qxerr.h>

#include <memory>

void qxbsid(const tag_t* surface, int* n_u_poles, int* n_v_poles, int* u_order, int* v_order, int* u_periodic,
            int* v_periodic, int* u_wrapped, int* v_wrapped, int* status) {
  *n_u_poles = *n_v_poles = *u_order = *v_order = 0;
  *u_periodic = *v_periodic = *u_wrapped = *v_wrapped = 0;
  *status = 0;
  std::unique_ptr<BSRF_data_s, void (*)(BSRF_data_s*)> data(es4350(*surface), ev4350);
  if (!data) {
    vkierr.context = QXERR_CONTEXT_BSURFACE;
    *status = QXBSID_ERR_NO_DATA;
    return;
  }
  *n_u_poles = data->n_u_poles;
  *n_v_poles = data->n_v_poles;
  *u_order = data->u_order;
  *v_order = data->v_order;
  *u_periodic = data->u_periodic;
  *v_periodic = data->v_periodic;
  if (data->u_periodic) em0928(&data->n_u_poles, &data->u_order, data->u_knots.data(), u_wrapped);
  if (data->v_periodic) em0928(&data->n_v_poles, &data->v_order, data->v_knots.data(), v_wrapped);
}
