// Internals of the legacy kernel mass evaluation: the convergence test of the list form with its
// buffers, the result builder, the identity test of principal axes, and a reset for the tests.
#pragma once

// The values of the two evaluations before the current one, and which of the eleven are watched.
struct QXMASS_buffers_s {
  double previous[11] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  double before_previous[11] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  bool watched[11] = {false, false, false, false, false, false, false, false, false, false, false};
};

// The convergence test of one iteration (from 1): from the third on, the relative changes are kept
// in the legacy mass state and every watched value must be within its tolerance; otherwise (and
// before the third) the buffers move on. True when converged.
bool qxmass_converged(const double values[11], int iteration, QXMASS_buffers_s* buffers);
// Fills the 48 results and 13 errors of the list form; false (after the host assertion, which
// raises while checking is on) for an analysis type other than 2, 3 and 4.
bool qxmass_principal(int analysis_type, double density, const double periphery[2], const double amount[2],
                      const double mass[2], const double c_of_g[4], const double moments[10], double results[48],
                      double errors[13]);
// Whether the axes (rows) are the identity within 1e-15.
bool qxmass_is_identity(const double axes[9]);
// The legacy mass state and the diagnostic counters as at load.
void QXMASS__reset_for_tests();
