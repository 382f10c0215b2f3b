// Modelling tolerances of the host: the distance tolerance that modelling operations hand to the
// kernel, in the kernel's length unit (metres).
#pragma once

constexpr int TOLER_ERR_BAD_TOLERANCE = 888001;  // a tolerance that is not a positive finite number
constexpr double TOLER_DEFAULT_DISTANCE_TOL = 2.54e-5;

double TOLER_ask_distance_tol();
// Sets the distance tolerance; answers the former one.
double TOLER_set_distance_tol(double tolerance);
