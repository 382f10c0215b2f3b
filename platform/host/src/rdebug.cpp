// Debug tokens and their levels.
#include <kora/rdebug.h>

#include <map>
#include <set>
#include <string>

bool RDEBUG__enabled = false;

namespace {
std::set<std::string>& tokens() {
  static std::set<std::string> t;
  return t;
}
std::map<std::string, int>& levels() {
  static std::map<std::string, int> l;
  return l;
}
}  // namespace

int RDEBUG_register_token(const char* token) { return tokens().insert(token).second ? 1 : 0; }
bool RDEBUG_is_token_registered(const char* token) { return tokens().count(token) != 0; }

int RDEBUG_ask_flag(const char* token, int level) {
  if (!RDEBUG__enabled) return 0;
  auto it = levels().find(token);
  return it != levels().end() && it->second >= level && it->second > 0 ? 1 : 0;
}

void RDEBUG_set_flag(const char* token, int level) { levels()[token] = level; }
void RDEBUG_clear_all() { levels().clear(); }
