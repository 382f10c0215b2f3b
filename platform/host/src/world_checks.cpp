// Host consistency checks that the library's world check runs, and the text manager's freed-memory
// check: each answers "OK" unless a test asks it to fail; a failing check logs its details.
#include <kora/error.h>
#include <kora/syslog.h>
#include <kora/ustring.h>
#include <kora/world_checks.h>

#include <map>

namespace {

bool g_update_fails = false;
bool g_jt_fails = false;
bool g_debug_service_ok = true;
int g_debug_service_checks = 0;
bool g_debug_service_last_deep = false;
int g_conditional_format_items = 0;
bool g_om_map_fails = false;
bool g_deleted_map_fails = false;
int g_heap_answer = CRT_HEAP_OK;
bool g_text_fails = false;

std::map<int, std::vector<unsigned>>& modification_data() {
  static std::map<int, std::vector<unsigned>> data;
  return data;
}

class DebugService final : public Kora::Pdm::IDebugService {
 public:
  bool CheckWorld(bool deep) override {
    ++g_debug_service_checks;
    g_debug_service_last_deep = deep;
    if (!g_debug_service_ok) SYSLOG_write("IDebugService: data-management world is inconsistent\n");
    return g_debug_service_ok;
  }
};

}  // namespace

void UPDATE_check_world() {
  if (g_update_fails) {
    SYSLOG_write("UPDATE_check_world: update list is inconsistent\n");
    ERROR_internal(__FILE__, __LINE__, "UPDATE_check_world failed");
  }
}
void UPDATE_set_check_world_failure(bool fail) { g_update_fails = fail; }

namespace Kora::Part {
void ValidateLoadJtOperations() {
  if (g_jt_fails) {
    SYSLOG_write("ValidateLoadJtOperations: a pending JT load is inconsistent\n");
    ERROR_internal(__FILE__, __LINE__, "ValidateLoadJtOperations failed");
  }
}
void SetValidateLoadJtOperationsFailure(bool fail) { g_jt_fails = fail; }
}  // namespace Kora::Part

namespace Kora::Pdm {

IDebugService& AskDebugService() {
  static DebugService service;
  return service;
}
void SetDebugServiceAnswer(bool ok) { g_debug_service_ok = ok; }
int AskDebugServiceCheckCount() { return g_debug_service_checks; }
bool AskDebugServiceLastDeep() { return g_debug_service_last_deep; }

int ConditionalFormattingAskItemCount() { return g_conditional_format_items; }
void ConditionalFormattingSetItemCount(int count) { g_conditional_format_items = count; }

bool CheckPlmObjectToOMObjectMap() {
  if (g_om_map_fails) SYSLOG_write("PlmObjectToOMObjectMap: an entry names a deleted object\n");
  return !g_om_map_fails;
}
bool CheckPlmObjectToDeletedModelElementMap() {
  if (g_deleted_map_fails) SYSLOG_write("PlmObjectToDeletedModelElementMap: an entry names a live object\n");
  return !g_deleted_map_fails;
}
void SetPlmObjectToOMObjectMapFailure(bool fail) { g_om_map_fails = fail; }
void SetPlmObjectToDeletedModelElementMapFailure(bool fail) { g_deleted_map_fails = fail; }

}  // namespace Kora::Pdm

std::vector<unsigned> PART_ask_incomplete_modification_data(int kind) {
  auto it = modification_data().find(kind);
  return it == modification_data().end() ? std::vector<unsigned>() : it->second;
}
void PART_set_incomplete_modification_data(int kind, std::vector<unsigned> tags) {
  modification_data()[kind] = std::move(tags);
}

void TEXT_mm_validate_freed() {
  if (g_text_fails) {
    SYSLOG_write("TEXT_mm_validate_freed: a freed text block was written after it was freed\n");
    ERROR_internal(__FILE__, __LINE__, "TEXT_mm_validate_freed failed");
  }
}
void TEXT_mm_set_validate_failure(bool fail) { g_text_fails = fail; }

int CRT_heap_check() { return g_heap_answer; }
void CRT_set_heap_check_answer(int answer) { g_heap_answer = answer; }

void WORLD_CHECKS_reset() {
  g_update_fails = g_jt_fails = g_om_map_fails = g_deleted_map_fails = g_text_fails = false;
  g_debug_service_ok = true;
  g_debug_service_checks = 0;
  g_debug_service_last_deep = false;
  g_conditional_format_items = 0;
  modification_data().clear();
  g_heap_answer = CRT_HEAP_OK;
}
