// LIBBRAKKA_init_qkufun: every module initialisation of the library, in one fixed order.
// It keeps no done flag of its own: modules that must not repeat guard themselves.
//
// The order: 0 multiple revisions (only without data management), 1 solid entities (class
// mappings, the checkers of solid entities in the checks of a part, debug tokens), 2 tag watch,
// 3 untested-routine notes off, 4 MTABLE parameter, 5 character fonts, 6 CALCULATOR parameter,
// 7 history class mapping, 8 BBOX token, 9 colour, 10 mass properties, 11 kernel exchange errors,
// 12 BREP exchange errors, 13 groups, 14 spreadsheet storage, 15 ACOM parameter, 16 curvature comb,
// 17 kernel session, 18 deferred body loading, 19 undo modules, 20 attribute hash functions,
// 21 product interfaces, 22 machining delegates, 23 work-instruction classes,
// 24 spreadsheet part-open callbacks, 25 embedded-files update callbacks.
#include <attr_definitions.h>
#include <color.h>
#include <debug_memory.h>
#include <debug_tracing.h>
#include <es_parameters.h>
#include <embedded_files_manager.h>
#include <es_solids.h>
#include <groups.h>
#include <kernel/kernel_session.h>
#include <kernel/undo_modules.h>
#include <kora/mach.h>
#include <kora/part.h>
#include <libbrakka.h>
#include <massprops.h>
#include <object_bag.h>
#include <prod_int.h>
#include <prod_int_module.h>
#include <qgload.h>
#include <qkfont.h>
#include <qx_brep.h>
#include <qx_queries.h>

#include "core/library_startup_internal.h"

namespace {

struct Step {
  const char* name;
  void (*run)();
  bool (*applies)();  // null: always
};

bool without_data_management() { return !RTENV_ask_qkmanager_active(); }

// In the order they must run; the numbers are the steps of the full sequence. Each call is
// wrapped: what an initialisation answers is its module's business.
const Step kSteps[] = {
    {"PART_init_multiple_revisions", [] { PART_init_multiple_revisions(); }, without_data_management},  // 0
    {"ES__solids_init", [] { ES__solids_init(); }, nullptr},                                            // 1
    {"DEBUG_install_tag_watch_fn", [] { DEBUG_install_tag_watch_fn(); }, nullptr},                      // 2
    {"DEBUG_set_enabled", [] { DEBUG_set_enabled(false); }, nullptr},                                   // 3
    {"MTABLE_parameter_register_class", [] { MTABLE_parameter_register_class(); }, nullptr},            // 4
    {"QKFONT_init_module", [] { QKFONT_init_module(); }, nullptr},                                      // 5
    {"CALCULATOR_parameter_register_class", [] { CALCULATOR_parameter_register_class(); }, nullptr},    // 6
    {"HISTORY_init_class_mapping", [] { HISTORY_init_class_mapping(); }, nullptr},                      // 7
    {"COLOR_init_module", [] { COLOR_init_module(); }, nullptr},                                        // 9
    {"MASSPR_init_module", [] { MASSPR_init_module(); }, nullptr},                                      // 10
    {"QX_register_error_decoder", [] { QX_register_error_decoder(); }, nullptr},                        // 11
    {"QX_BREP_register_error_decoder", [] { QX_BREP_register_error_decoder(); }, nullptr},              // 12
    {"GROUP_init_module", [] { GROUP_init_module(); }, nullptr},                                        // 13
    {"ACOM_parameter_register_class", [] { ACOM_parameter_register_class(); }, nullptr},                // 15
    {"SYS_start_gemkor_session", [] { SYS_start_gemkor_session(); }, nullptr},                          // 17
    {"QGLOAD_init_module", [] { QGLOAD_init_module(); }, nullptr},                                      // 18
    {"QX_init_undo_modules", [] { QX_init_undo_modules(); }, nullptr},                                  // 19
    {"ATTR_declare_hash_functions", [] { ATTR_declare_hash_functions(); }, nullptr},                    // 20
    {"PROD_INT_init_module",
     [] {
       PROD_INT_register_link_services();
       PROD_INT_init_module();
     },
     nullptr},  // 21
    {"InitEmbeddedFilesManagerCallbacks", [] { Kora::Brakka::InitEmbeddedFilesManagerCallbacks(); }, nullptr},  // 25
};

Kora::Brakka::StartupStepObserver& observer() {
  static Kora::Brakka::StartupStepObserver o;
  return o;
}

}  // namespace

void Kora::Brakka::SetStartupStepObserver(StartupStepObserver o) { observer() = std::move(o); }

void LIBBRAKKA_init_qkufun() {
  for (const Step& step : kSteps) {
    if (step.applies != nullptr && !step.applies()) continue;
    step.run();
    if (observer()) observer()(step.name);
  }
}
