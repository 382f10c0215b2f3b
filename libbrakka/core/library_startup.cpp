// LIBBRAKKA_init_qkufun: every module initialisation of the library, in one fixed order.
#include <libbrakka.h>

#include <kora/mach.h>

#include <kora/part.h>

void LIBBRAKKA_init_qkufun() {
  if (!RTENV_ask_qkmanager_active()) PART_init_multiple_revisions();
}
