// Foreign geometry in the kernel stand-in: the stand-in evaluates no foreign geometry of its own,
// but a face's surface can be declared foreign, so that callers that look for foreign geometry
// (surface class QW_CLASS_fsurf) meet it. The surface keeps its shape for evaluation.
#pragma once

#include <gemkor/qw_types.h>

// Makes the face's surface a foreign surface (class 4011) and answers it. The declaration lives
// with the surface: a copy of the body, or the body received from a transmit, has ordinary
// surfaces again.
QW_ERROR_code_t QW_FACE__make_surf_foreign(int face, int* surf);
