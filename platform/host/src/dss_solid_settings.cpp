// The solid display settings of the display library: dashed hidden edges and hidden-edge display.
#include <kora/dss_solid_settings.h>

namespace {

struct Settings {
  bool dashed = false;
  bool ehe = false;
};

Settings& Current() {
  static Settings settings;
  return settings;
}

}  // namespace

bool DSS_SOLID_ask_dashed_status() { return Current().dashed; }
void DSS_SOLID_set_dashed_status(bool on) { Current().dashed = on; }
bool DSS_SOLID_ask_ehe_status() { return Current().ehe; }
void DSS_SOLID_set_ehe_status(bool on) { Current().ehe = on; }
void DSS_SOLID__reset_settings() { Current() = Settings{}; }
