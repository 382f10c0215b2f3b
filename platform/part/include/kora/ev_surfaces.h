// The host's surface evaluators of kernel faces: the evaluator structure SURF of a face's surface
// over the face's parameter box, evaluated in the model units of the part whose kernel data holds
// the face.
#pragma once

#include <kora/tag.h>

// Evaluator surface types of the kernel's surface classes.
constexpr int EVS_SURFACE_CYLINDER = 16;    // 4002
constexpr int EVS_SURFACE_CONE = 17;        // 4003
constexpr int EVS_SURFACE_SPHERE = 18;      // 4004
constexpr int EVS_SURFACE_REVOLUTION = 19;  // 4005 torus, 4010 swung
constexpr int EVS_SURFACE_TABULATED = 20;   // 4009 swept
constexpr int EVS_SURFACE_PLANE = 22;       // 4001
constexpr int EVS_SURFACE_BLEND = 23;       // 4007
constexpr int EVS_SURFACE_BSURFACE = 43;    // 4006
constexpr int EVS_SURFACE_OFFSET = 65;      // 4008
constexpr int EVS_SURFACE_FOREIGN = 66;     // 4011

struct BSRF_data_s;

// The data of a surface evaluated through the kernel: its kernel surface, the factor that takes
// kernel lengths into model lengths and, for a B-surface evaluator made with a tolerance
// (ev70u0_qg), the evaluator's own record of the B-surface (kora/evaluators.h, owned), and
// whether the evaluator runs the kernel surface with its first parameter read the other way over
// the evaluator's box (EVS_reverse_u).
struct EVS_kernel_surface_s {
  int surface = 0;
  double kernel_to_model = 1.0;
  BSRF_data_s* bsurface = nullptr;
  bool reversed_u = false;
};

// The host evaluator surface, fields in the host's order: type, the type's data, the parameter
// box (u min, u max, v min, v max), the u and v periods (0 when not periodic), the u and v closure
// codes (1 periodic, 0 open), a flag and the class-change flag (both 0 here).
struct SURF {
  int surface_type = 0;
  void* data = nullptr;
  double box[4] = {0.0, 0.0, 0.0, 0.0};
  double period[2] = {0.0, 0.0};
  int closure[2] = {0, 0};
  int flag = 0;
  int class_change = 0;
};

// The evaluator of the kernel face's surface over the face's parameter box; null for a tag that is
// no kernel face with a surface. The caller frees it with evsrff.
SURF* ev70u0p(const int* kernel_face);
// The evaluator of a kernel surface (in or outside a face) over the surface's own parameter ranges;
// null for a tag that is no kernel surface. Freed with evsrff.
SURF* ev43ps(const int* kernel_surface);
// The surface point nearest to a model point, with its parameters; false when the kernel finds none.
bool EVS_find_closest(const SURF* surface, const double point[3], double uv[2], double closest[3]);
// The evaluator's parameter box.
void evsrfp(const SURF* surface, double box[4]);
// Frees an evaluator of ev70u0p (null does nothing).
void evsrff(SURF* surface);
// The B-surface record the evaluator holds (kora/evaluators.h); null when it holds none.
BSRF_data_s* EVS_ask_bsurface(const SURF* surface);
// The surface point at (u, v) in model units; false when the kernel cannot evaluate there.
bool EVS_ask_point(const SURF* surface, double u, double v, double point[3]);
// Runs the evaluator the other way in its first parameter over the same box: u stands for the
// kernel surface's box low + box high - u, so the first derivative in u and the normal du x dv
// turn. A second call turns it back.
void EVS_reverse_u(SURF* surface);
// The kernel surface's first parameter that the evaluator's u stands for.
double EVS_kernel_u(const SURF* surface, double u);
// How many evaluators of ev70u0p are live (tests).
int EVS__ask_n_live();
