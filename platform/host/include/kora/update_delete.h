// Interfaces through which other modules take part in the host's delete command: notification
// before a delete, processes that take objects out of the delete set, and processes that run in
// the user interface after a delete.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace Kora::Update {

// The answer of a pre-delete notification. The delete command knows these values; modules may
// answer others, which pass on unchanged.
enum Response : int {
  RESPONSE_STOP = -3,            // stop asking further listeners; the delete must not go on
  RESPONSE_NOT_REGISTERED = -2,  // nobody was asked
  RESPONSE_NO = 0,
  RESPONSE_YES = 1,
};

class IPreDeleteNotifcation {
 public:
  virtual Response NotifyPriorDelete(const uint32_t* tags, int count) = 0;
  virtual ~IPreDeleteNotifcation() = default;
};

class IPreDeleteProcess {
 public:
  // Calls `keep` for each tag that must be taken out of the delete set.
  virtual void Process(const std::vector<uint32_t>& to_delete, const std::vector<uint32_t>& others,
                       const std::function<void(uint32_t)>& keep) = 0;
  virtual ~IPreDeleteProcess() = default;
};

class IPostDeleteProcessUIOnly {
 public:
  virtual void Process() = 0;
  virtual ~IPostDeleteProcessUIOnly() = default;
};

}  // namespace Kora::Update
