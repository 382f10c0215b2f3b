// The host's legacy display and run settings read by the kernel-facing settings routines: the
// display block qxvcom, the customer-default words behind it, the display's light angles, the
// default graphics window, the legacy-language run test, and environment-variable translation.
#pragma once

#include <kora/legacy_commons.h>
#include <kora/legacy_errors.h>

#include <cstdint>

// The legacy display block: its first three words take three customer-default settings.
extern LEGACY_common_s<64> qxvcom;

// Positions in cdcom: three display settings (words 198-200), the density unit code (word 201),
// the undo size (double 101), the density (double 102) and the switch of the kernel world record
// (word 197: 2 switches legacy interface parameter 7 off).
constexpr int CDCOM_DISPLAY_SETTINGS = 198;
constexpr int CDCOM_DENSITY_UNIT = 201;
constexpr int CDCOM_UNDO_SIZE = 101;
constexpr int CDCOM_DENSITY = 102;
constexpr int CDCOM_WORLD_SWITCH = 197;

// The run mode word of acom (word 1212): 2 while the host runs a legacy-language program of its own.
constexpr int ACOM_RUN_MODE = 1212;
constexpr int ACOM_RUN_MODE_PROGRAM = 2;

// Sets the density unit code of the session's density setting (qxdens); the density is converted
// into the new unit (codes as qxdens_read_qxdens reads them).
void qxdens_set_units(const int* unit);

// The three angles (radians, against x, y and z) of the display's default light.
void dsp535(double angles[3]);
// Tests and the display settings dialog: the angles dsp535 answers (pi/2, pi/2, pi at load).
void DSP_set_light_angles(const double angles[3]);

// The default graphics window and its size: kind 1 answers pixels. Any other window or kind
// answers -1 and leaves the size as it was.
int DSS_DVC_ask_default_window();
int DSS_DVC_ask_device_dimension(int window, int kind, double* width, double* height);
// Tests: the default window's size in pixels (1024 by 768 at load).
void DSS_DVC_set_default_window_size(double width, double height);

// A legacy-language program runs (the same state as inscriptor).
bool ACOM_ask_in_scriptor();

// The value of an environment variable into `value` (at most `capacity` bytes with the
// terminator). Status 0; -1 when the variable is not set; -2 when the value does not fit or an
// argument is null.
void env_ftn_translate_variable(const char* name, char* value, int capacity, int* status);

// Back to the state at load: qxvcom zero, the light angles, the window size.
void LEGACY_display_settings_reset();
