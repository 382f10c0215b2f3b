// The host's legacy display and run settings: qxvcom, the display's light angles, the default
// window, the batch state of legacy-language programs and environment-variable translation.
#include <kora/legacy_display_settings.h>
#include <kora/legacy_errors.h>
#include <kora/solid_parameter.h>

#include <cstdlib>
#include <cstring>

// Keeps the light angles and the default window size in one function-local State and answers the
// legacy display queries from it. The density is not held here: qxdens_set_units reads it,
// converts it and stores it back through the qxdens calls. LEGACY_display_settings_reset therefore
// restores State and qxvcom but not the density.
LEGACY_common_s<64> qxvcom = {};

namespace {

constexpr double kHalfPi = 1.5707963267948966;
constexpr double kPi = 3.141592653589793;
constexpr int kDefaultWindow = 1;
constexpr int kPixels = 1;

struct State {
  double light[3] = {kHalfPi, kHalfPi, kPi};
  double width = 1024.0;
  double height = 768.0;
};

State& S() {
  static State state;
  return state;
}

}  // namespace

void qxdens_set_units(const int* unit) {
  // The density stays the same physical value, expressed in the new unit (the units of
  // qxdens_read_qxdens).
  double per_cubic_metre = 0.0;
  qxdens_read_qxdens(&per_cubic_metre);
  double density = per_cubic_metre;
  // A density of 7850 per cubic metre becomes 7.85e-6 for unit 1 (cubic millimetres) and about
  // 0.2836 for unit 2 (pounds per cubic inch). Another unit passes the cubic-metre figure on
  // unchanged.
  if (*unit == 1) density = per_cubic_metre / 1e9;
  if (*unit == 2) density = per_cubic_metre * (0.0254 * 0.0254 * 0.0254) / 0.45359237;
  qxdens_set_qkdens(unit, &density);
}

void dsp535(double angles[3]) {
  for (int k = 0; k < 3; ++k) angles[k] = S().light[k];
}

void DSP_set_light_angles(const double angles[3]) {
  for (int k = 0; k < 3; ++k) S().light[k] = angles[k];
}

int DSS_DVC_ask_default_window() { return kDefaultWindow; }

int DSS_DVC_ask_device_dimension(int window, int kind, double* width, double* height) {
  // A refused query returns -1 and leaves width and height untouched.
  if (window != kDefaultWindow || kind != kPixels || width == nullptr || height == nullptr) return -1;
  *width = S().width;
  *height = S().height;
  return 0;
}

void DSS_DVC_set_default_window_size(double width, double height) {
  S().width = width;
  S().height = height;
}

bool ACOM_ask_in_scriptor() { return inscriptor() != 0; }

// Reports through status: 0 for a copied value, -1 for a variable that is not set, -2 for bad
// arguments or a value that does not fit.
void env_ftn_translate_variable(const char* name, char* value, int capacity, int* status) {
  if (status == nullptr) return;
  if (name == nullptr || value == nullptr || capacity <= 0) {
    *status = -2;
    return;
  }
  const char* found = std::getenv(name);
  if (found == nullptr) {
    value[0] = '\0';
    *status = -1;
    return;
  }
  const size_t length = std::strlen(found);
  // The terminator needs a byte too, so eight characters need a capacity of 9. A longer value is
  // given back empty rather than cut.
  if (length >= static_cast<size_t>(capacity)) {
    value[0] = '\0';
    *status = -2;
    return;
  }
  std::memcpy(value, found, length + 1);
  *status = 0;
}

void LEGACY_display_settings_reset() {
  qxvcom.Clear();
  S() = State{};
}
