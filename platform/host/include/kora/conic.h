// Legacy conic creation of the host: the end points of a conic given by its legacy record (in the
// frame of a matrix entity, kora/matrix_entities.h), and the legacy conic entity creator es0600.
#pragma once

#include <kora/tag.h>

// Legacy conic types (the conic subtypes of curve entities).
constexpr int CONIC_TYPE_ELLIPSE = 2;
constexpr int CONIC_TYPE_PARABOLA = 3;
constexpr int CONIC_TYPE_HYPERBOLA = 4;

// A conic in the frame of its matrix entity (NULL_TAG: the identity), turned by `angle` radians
// about the frame's z axis about its centre; in the turned frame, with k1 and k2: an ellipse is
// (k1 cos t, k2 sin t), a parabola (k1 t^2, 2 k1 t), a hyperbola (k1 sec t, k2 tan t), between
// the two limits.
struct CONIC_data_s {
  tag_t matrix = NULL_TAG;
  int type = CONIC_TYPE_ELLIPSE;
  double angle = 0.0;
  double limits[2] = {0.0, 0.0};
  double centre[3] = {0.0, 0.0, 0.0};
  double k1 = 0.0;
  double k2 = 0.0;
};
// The conic's start and end points in the matrix frame (the centre's z is their z). A type other
// than 2, 3 and 4 raises CURVE_ERR_BAD_DATA.
void CONIC_ask_endpoints(const CONIC_data_s* conic, double start[3], double end[3]);
// The parameter of a curve entity's conic for a legacy conic limit: a hyperbola's legacy limits
// are ordinates (k2 tan t), the other conics take the limit as it is.
double CONIC_entity_parameter(int type, double k2, double limit);

// Creates the legacy conic entity in the work part from its type, matrix entity and thirteen
// doubles: the two limits (a hyperbola's as ordinates), the centre's z, the start point's x and
// y, the end point's x and y, the centre's x and y, k1, k2, and the sine and cosine of the angle
// (all in the matrix frame). Status 0, or CURVE_ERR_BAD_DATA for data that make no conic (the
// entity is then NULL_TAG); a matrix tag that is no matrix entity raises MATRIX_ERR_NOT_MATRIX.
void es0600(const int* type, const tag_t* matrix, const double* data, tag_t* conic, int* status);
