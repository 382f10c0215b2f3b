// Data-management transactions: a named scope inside which the data-management integration
// groups its requests; scopes nest.
#pragma once

#include <string>
#include <vector>

namespace Kora::DataManagement {

class Transaction {
 public:
  explicit Transaction(const char* name);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  // The names of the open transactions, outermost first.
  static std::vector<std::string> OpenNames();
  // How many transactions were opened in the process.
  static int OpenedCount();
};

}  // namespace Kora::DataManagement
