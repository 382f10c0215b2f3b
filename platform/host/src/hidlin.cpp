// The hidden-line and check settings record.
#include <kora/error.h>
#include <kora/hidlin.h>

HIDLIN_common_s hidlin;

int32_t& HIDLIN_common_s::field(int n) {
  if (n < 1 || n > kFields) ERROR_internal(__FILE__, __LINE__, "hidlin has no field %d", n);
  return fields[n - 1];
}

void HIDLIN_reset() { hidlin = HIDLIN_common_s{}; }
