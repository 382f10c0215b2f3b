// Points, derivatives and knots of the host's evaluator surfaces of kernel faces, in model units.
#include <gemkor/gemkor.h>
#include <kora/ev_surface_eval.h>

#include "part_internal.h"

// Evaluates the kernel surface behind an evaluator and scales the point and both first derivatives
// to model units. The outputs are zeroed first, so a kernel failure leaves zeros beside its
// nonzero status. EVS_kernel_u maps u for a reversed surface, and du is negated to match; e0831
// reports the parameter box ends as the knots.
void e8001(const SURF* surface, const double* u, const double* v, double point[3], double du[3], double dv[3],
           int* status) {
  for (int k = 0; k < 3; ++k) point[k] = du[k] = dv[k] = 0.0;
  const auto* data = static_cast<const EVS_kernel_surface_s*>(surface->data);
  Kora::Part::KernelCodesScope codes;
  QW_VECTOR_s results[3];
  *status = QW_SURF_eval(data->surface, EVS_kernel_u(surface, *u), *v, results);
  if (*status != 0) return;
  const double turn = data->reversed_u ? -1.0 : 1.0;
  for (int k = 0; k < 3; ++k) {
    point[k] = results[0].coord[k] * data->kernel_to_model;
    du[k] = turn * results[1].coord[k] * data->kernel_to_model;
    dv[k] = results[2].coord[k] * data->kernel_to_model;
  }
}

// Direction 2 reads box[2] and box[3], any other value box[0] and box[1]. The count is 2 whatever
// the capacity: with capacity 1 only the lower end is written, yet *n_knots is still 2.
void e0831(const SURF* surface, const int* direction, const int* capacity, int* n_knots, double* knots) {
  const int d = *direction == 2 ? 1 : 0;
  const double ends[2] = {surface->box[2 * d], surface->box[2 * d + 1]};
  *n_knots = 2;
  for (int i = 0; i < 2 && i < *capacity; ++i) knots[i] = ends[i];
}
