// The modelling library's diagnostic services: the data-capture switch, the feature chosen for
// debugging, the modelling debug log (the kernel's debug report, gemkor/qw_debug.h) and the removal
// of an old session transmit file or debug log before a dump is written again.
#pragma once

#include <kora/tag.h>

namespace Kora {
class FEATURE_RECORD;
}  // namespace Kora

// Data capture: operations that support it dump what they were given while it is on (off at load).
bool CM_debug_is_data_crn_enabled();
void CM_debug_set_data_crn_enabled(bool on);

// The feature record chosen for debugging (null: none, as at load).
Kora::FEATURE_RECORD* MODL_ask_debug_xml_frec();
void MODL_set_debug_xml_frec(Kora::FEATURE_RECORD* feature);

// The modelling debug log: the kernel's debug report opened under the name (the file the kernel
// file callbacks name for guise 10, an XML file: a name ending in ".xml" names it without a second
// extension). Starting stops a log that is open; stopping with none open does nothing. Both answer 0 or the kernel's failure code (a failed start leaves no log open).
int CM_start_debug_log(const char* name);
int CM_stop_debug_log();
// The name of the open log; "" when none is open.
const char* CM_ask_debug_log_name();

// Delete the file that a session transmit under the name (guise 2, text or binary), or a debug log
// of the name (guise 10), would write, when there is one. Without a registered naming function, or
// for a name the function refuses, there is nothing to remove.
void MODL_rm_session_transmit_file(const char* name);
void MODL_rm_debug_xml_log(const char* name);

// How kernel files are named: the file callbacks' naming function (guise, format, name and its
// length in; the file specification and simple name out, each in a buffer of
// MODL_KERNEL_FSPEC_BUFFER characters; status 0 when named). The library that serves the file
// callbacks registers it; null unregisters. Answers the former function.
constexpr int MODL_KERNEL_FSPEC_BUFFER = 3469;
using MODL_kernel_file_name_fn_t = void (*)(const int* guise, const int* format, const char* name,
                                            const int* name_length, char* file_spec, char* simple_name, int* ifail);
MODL_kernel_file_name_fn_t MODL_register_kernel_file_name_fn(MODL_kernel_file_name_fn_t fn);

// Stops an open log and puts the switch and the chosen feature back as at load (tests).
void MODL_DEBUG__reset();
