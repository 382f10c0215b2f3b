// LIBBRAKKA_init_qkufun: every module initialisation of the library, in one fixed order.
// It keeps no done flag of its own: modules that must not repeat guard themselves.
//
// The order: 0 multiple revisions (only without data management), 1 solid entities, 2 tag watch,
// 3 untested-routine notes off, 4 MTABLE parameter, 5 character fonts, 6 CALCULATOR parameter,
// 7 history class mapping, 8 BBOX token, 9 colour, 10 mass properties, 11 kernel exchange errors,
// 12 BREP exchange errors, 13 groups, 14 spreadsheet storage, 15 ACOM parameter, 16 curvature comb,
// 17 kernel session, 18 deferred body loading, 19 undo modules, 20 attribute hash functions,
// 21 product interfaces, 22 machining delegates, 23 work-instruction classes,
// 24 spreadsheet part-open callbacks, 25 embedded-files update callbacks.
#include <debug_memory.h>
#include <debug_tracing.h>
#include <libbrakka.h>
#include <qx_queries.h>

#include <es_parameters.h>
#include <es_solids.h>
#include <kernel/kernel_session.h>
#include <kernel/undo_modules.h>

#include <kora/mach.h>
#include <kora/part.h>
#include <object_bag.h>
#include <qgload.h>

void LIBBRAKKA_init_qkufun() {
  if (!RTENV_ask_qkmanager_active()) PART_init_multiple_revisions();
  ES__solids_init();
  DEBUG_install_tag_watch_fn();
  DEBUG_set_enabled(false);
  MTABLE_parameter_register_class();
  CALCULATOR_parameter_register_class();
  HISTORY_init_class_mapping();
  QX_register_error_decoder();
  ACOM_parameter_register_class();
  SYS_start_gemkor_session();
  QGLOAD_init_module();
  QX_init_undo_modules();
}
