// The host's part upgrade: bringing the data of a part saved by an older release up to date. The
// upgrade runs under an upgrade scope; while one is open, operations that would change the model's
// meaning (scaling by the factor of a transform) keep the data as they were.
#pragma once

namespace Kora::Part {

// Marks a part upgrade in progress for its lifetime; scopes nest.
class UpgradeScope {
 public:
  UpgradeScope();
  ~UpgradeScope();
  UpgradeScope(const UpgradeScope&) = delete;
  UpgradeScope& operator=(const UpgradeScope&) = delete;
};

}  // namespace Kora::Part

// Whether a part upgrade is in progress (an upgrade scope is open).
bool part_ftn_is_upgrade_in_progress();
