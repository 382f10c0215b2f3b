// Properties of the host's evaluator curves.
#pragma once

#include <kora/evaluators.h>

// The dimension of the space the curve spans within the tolerance (model units): 0 its poles lie
// in one point, 1 on one line, 2 in one plane, 3 otherwise. -1 for a curve without poles.
int CRV_PROPS_ask_dimension(const BCURVE_DATA* curve, double tolerance);
