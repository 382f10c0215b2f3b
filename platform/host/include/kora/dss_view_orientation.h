// The orientation of a view: the 3x3 matrix (by rows) that takes view coordinates into model space,
// so that its columns are the view's x, y and z axes (the z axis points from the model towards
// the viewer).
#pragma once

#include <kora/tag.h>

// The view's matrix, by rows; the identity (a top view) until one is set. DSS_VIEW_ERR_NOT_A_VIEW
// (kora/dss_view.h) for a tag that names no live view.
void DSS_VIEW_ask_3x3(tag_t view, double matrix[9]);
// Sets the matrix, which must be orthonormal within 1e-6, else DSS_VIEW_ERR_BAD_MATRIX.
void DSS_VIEW_set_3x3(tag_t view, const double matrix[9]);

constexpr int DSS_VIEW_ERR_BAD_MATRIX = 883153;  // view axes that are not an orthonormal frame

// Forgets every orientation (tests).
void DSS_VIEW__reset_orientations();
