// The host's foreign-geometry module: its paraboloid surfaces, created, evaluated and parameterised
// from the data area their caller keeps.
#include <kora/forgeo.h>

#include <cmath>
#include <cstring>

namespace {

constexpr double kParaboloid = 1.0;
// data: [0] type, [1] a, [2] b, [3..6] u0, u1, v0, v1, [7] highest derivative order.
constexpr int kValues = 8;

bool is_key(const char* key, int key_length, const char* name) {
  const size_t n = std::strlen(name);
  return key && key_length == static_cast<int>(n) && std::strncmp(key, name, n) == 0;
}

}  // namespace

int FORGEO_surf_call_create(const char* key, int key_length, int n_ints, const int* ints, int n_reals,
                            const double* reals, int n_data, double* data) {
  if (!is_key(key, key_length, FORGEO_PARABOLOID_KEY)) return FORGEO_unknown_type;
  if (!data || n_data < kValues || n_reals != 6 || !reals) return FORGEO_bad_data;
  for (int i = 0; i < 6; ++i) {
    if (!std::isfinite(reals[i])) return FORGEO_bad_data;
  }
  if (!(reals[2] < reals[3]) || !(reals[4] < reals[5])) return FORGEO_bad_data;
  int order = 2;
  if (n_ints >= 1 && ints) order = ints[0];
  if (order < 0 || order > 2) return FORGEO_bad_data;
  data[0] = kParaboloid;
  for (int i = 0; i < 6; ++i) data[1 + i] = reals[i];
  data[7] = order;
  return FORGEO_ok;
}

int FORGEO_surf_call_evaluate(const double* data, double u, double v, int nu, int nv, int layout, double* results) {
  if (!data || data[0] != kParaboloid || !results || nu < 0 || nv < 0) return FORGEO_bad_data;
  const double a = data[1], b = data[2];
  const int order = static_cast<int>(data[7]);
  const int limit = nu > nv ? nu : nv;
  bool short_of = false;
  for (int j = 0; j <= nv; ++j) {
    for (int i = 0; i <= nu; ++i) {
      if (layout == 2 && i + j > limit) continue;
      if ((i > 0 || j > 0) && (i > order || j > order || i + j > 2 * order)) {
        short_of = true;
        continue;
      }
      double* r = results + 3 * (i + j * (nu + 1));
      double x = 0, y = 0, z = 0;
      if (i == 0 && j == 0) {
        x = u, y = v, z = a * u * u + b * v * v;
      } else if (i == 1 && j == 0) {
        x = 1, z = 2 * a * u;
      } else if (i == 0 && j == 1) {
        y = 1, z = 2 * b * v;
      } else if (i == 2 && j == 0) {
        z = 2 * a;
      } else if (i == 0 && j == 2) {
        z = 2 * b;
      }
      r[0] = x, r[1] = y, r[2] = z;
    }
  }
  return short_of ? FORGEO_too_many_derivs : FORGEO_ok;
}

int FORGEO_surf_call_params(const double* data, double ranges[4], int forms[2]) {
  if (!data || data[0] != kParaboloid || !ranges || !forms) return FORGEO_bad_data;
  for (int i = 0; i < 4; ++i) ranges[i] = data[3 + i];
  forms[0] = forms[1] = 1;
  return FORGEO_ok;
}
