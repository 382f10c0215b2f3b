// The part-upgrade state of the host: a count of the open upgrade scopes.
#include <kora/part_upgrade.h>

namespace {
int g_open_upgrades = 0;
}  // namespace

namespace Kora::Part {
UpgradeScope::UpgradeScope() { ++g_open_upgrades; }
UpgradeScope::~UpgradeScope() { --g_open_upgrades; }
}  // namespace Kora::Part

bool part_ftn_is_upgrade_in_progress() { return g_open_upgrades > 0; }
