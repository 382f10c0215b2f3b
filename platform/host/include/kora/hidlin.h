// The host's hidden-line and check settings record (hidlin): integer fields numbered from 1.
#pragma once

#include <cstdint>

struct HIDLIN_common_s {
  static constexpr int kFields = 32;
  int32_t fields[kFields] = {};
  // Field n (1 to kFields); any other is an internal error.
  int32_t& field(int n);
};
// Field 15: 1 while the faults that body checks find are reported to the user.
constexpr int HIDLIN_REPORT_CHECK_FAULTS = 15;
// Field 1: 1 while hidden-line processing is on (new curves go to it rather than straight to the
// display).
constexpr int HIDLIN_PROCESSING = 1;
extern HIDLIN_common_s hidlin;
// Every field back to 0, as at load.
void HIDLIN_reset();
