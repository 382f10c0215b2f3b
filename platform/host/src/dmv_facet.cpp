// The member-view facet-representation setting.
#include <kora/dmv_facet.h>

namespace {
bool g_load_on_update = false;
}

bool DMV_facet_ask_load_DMV_facet_rep_solid_on_update() { return g_load_on_update; }

bool DMV_facet_set_load_DMV_facet_rep_solid_on_update(bool on) {
  const bool former = g_load_on_update;
  g_load_on_update = on;
  return former;
}
