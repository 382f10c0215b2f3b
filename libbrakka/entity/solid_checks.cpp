// Checks of solid entities for the object manager's world check: their initialisation.
#include <es_solids.h>

namespace {

int g_solid_checkers_initialised = 0;

}  // namespace

void ES__init_solid_checkers() {
  if (g_solid_checkers_initialised == 0) g_solid_checkers_initialised = 1;
}

bool ES_solid_checkers_initialised() { return g_solid_checkers_initialised != 0; }
