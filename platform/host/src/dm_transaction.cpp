// Data-management transactions (the open scopes and a count of those opened) and the reset of
// the undo mark list.
#include <kora/dm_transaction.h>
#include <kora/undo.h>

#include <string>

namespace Kora::DataManagement {
namespace {
std::vector<std::string>& Open() {
  static std::vector<std::string> open;
  return open;
}
int g_opened = 0;
}  // namespace

Transaction::Transaction(const char* name) {
  Open().push_back(name != nullptr ? name : "");
  ++g_opened;
}

Transaction::~Transaction() { Open().pop_back(); }

std::vector<std::string> Transaction::OpenNames() { return Open(); }
int Transaction::OpenedCount() { return g_opened; }

}  // namespace Kora::DataManagement

namespace {
std::string g_last_reset;
}

void UNDO_QK_reset_mark_list(const char* name) {
  g_last_reset = name != nullptr ? name : "";
  UNDO_QK_delete_all_marks();
}

const char* UNDO_QK_ask_last_reset_name() { return g_last_reset.c_str(); }
