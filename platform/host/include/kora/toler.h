// Modelling tolerances of the host: the distance tolerance that modelling operations hand to the
// kernel, in the kernel's length unit (metres).
#pragma once

constexpr int TOLER_ERR_BAD_TOLERANCE = 888001;  // a tolerance that is not a positive finite number
constexpr double TOLER_DEFAULT_DISTANCE_TOL = 2.54e-5;

double TOLER_ask_distance_tol();
// The angular tolerance of modelling operations, in radians (half a degree).
constexpr double TOLER_DEFAULT_ANGULAR_TOL = 0.0087266462599716477;
double TOLER_ask_angular_tol();
// Sets the distance tolerance; answers the former one.
double TOLER_set_distance_tol(double tolerance);
