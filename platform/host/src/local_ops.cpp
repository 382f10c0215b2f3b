// The kernel update tokens of the last updated version.
#include <kora/local_ops.h>

namespace {
int g_update = 24330;
int g_boolean_update = 0;
}  // namespace

int GetLocalOpsUpdateOptionFromLastUpdatedVersion() { return g_update; }

int GetLocalOpsUpdateOptionFromAlgorithmVersion(int /*version*/) { return 24330; }

void LOCALOPS_set_last_updated_option(int update) { g_update = update; }

int GetQwBooleanUpdateOptionFromLastUpdatedVersion() { return g_boolean_update; }

void BOOLEAN_set_last_updated_option(int update) { g_boolean_update = update; }
