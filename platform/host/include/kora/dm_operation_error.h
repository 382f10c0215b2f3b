// The record in which data-management calls report errors instead of raising.
#pragma once

#include <string>
#include <vector>

namespace Kora::DataManagement {
struct OperationError {
  std::vector<std::string> messages;
  bool HasErrors() const { return !messages.empty(); }
};
}  // namespace Kora::DataManagement
