// The host's object-information callbacks, registered once.
#include <reg_brakka.h>

namespace {
REG_BRAKKA_data_s g_registered_data{};
bool g_registered = false;
}  // namespace

void REG_BRAKKA_register(const REG_BRAKKA_data_s* data) {
  if (g_registered || data == nullptr) return;
  g_registered_data = *data;
  g_registered = true;
}

uint32_t REG_BRAKKA_list_object_basic_info(uint32_t tag) {
  if (!g_registered || g_registered_data.object_basic_info_fn == nullptr) return 0;
  return g_registered_data.object_basic_info_fn(tag);
}

void REG_BRAKKA_list_type_info(uint32_t tag) {
  if (g_registered && g_registered_data.type_info_fn != nullptr) g_registered_data.type_info_fn(tag);
}
