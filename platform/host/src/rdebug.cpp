// Debug tokens and their levels.
#include <kora/rdebug.h>

#include <kora/feature_history.h>
#include <kora/features.h>
#include <kora/sm.h>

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
std::set<std::string>& features() {
  static std::set<std::string> f;
  return f;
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
void RDEBUG_clear_all() {
  levels().clear();
  features().clear();
}

void RDEBUG_add_feature_to_debug(const char* name) { features().insert(name ? name : ""); }

bool RDEBUG_isFeatureToDebug(tag_t feature) {
  if (!RDEBUG__enabled || features().empty() || !FREC_is_frec(feature)) return false;
  char* proper = FREC_ask_proper_name(feature);
  const char* plain = FREC_ask_name(feature);
  const bool named = features().count(proper ? proper : "") != 0 || features().count(plain ? plain : "") != 0;
  SM_free(proper);
  return named;
}
