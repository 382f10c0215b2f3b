// The evaluator half of the AIMS user functions: an evaluator the application registers for the
// surfaces its loader (QF_AIMS_load_surface, kora/es_geom_entities.h) gives. It works in inches.
#pragma once

// Evaluates the surface whose loader data are `data` at (u, v): the position, then the first
// derivatives du and dv and the second duu, duv and dvv, as 3-vectors; 0 on success.
using QF_AIMS_surface_evaluator_t = int (*)(const double* data, double u, double v, double results[18]);
void QF_AIMS_register_surface_evaluator(QF_AIMS_surface_evaluator_t evaluator);  // null unregisters
bool QF_AIMS_is_eval_registered();
// The registered evaluator's answer; 1 when none is registered.
int QF_AIMS_eval_surface(const double* data, double u, double v, double results[18]);
