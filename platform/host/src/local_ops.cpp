// The local-operation update token of the last updated version.
#include <kora/local_ops.h>

namespace {
int g_update = 24330;
}

int GetLocalOpsUpdateOptionFromLastUpdatedVersion() { return g_update; }

void LOCALOPS_set_last_updated_option(int update) { g_update = update; }
