// Diagnostic dumps of modelling operations.
#include <gemkor/qw_part.h>
#include <gemkor/qw_session.h>
#include <kernel/diagnostic_dumps.h>
#include <kernel/occurrences.h>
#include <kora/error.h>
#include <kora/modl_debug.h>

namespace Kora::QX {

void DumpSessionForDiagnosis(const std::string& file, const std::string& log) {
  try {
    // The old file goes first, so the transmit below starts without a file of that name.
    MODL_rm_session_transmit_file(file.c_str());
    QW_SESSION_transmit_o_s options;
    options.o_t_version = 3;
    options.transmit_format = QW_transmit_format_text_2_c;
    options.transmit_user_fields = QW_LOGICAL_true;
    options.transmit_marks = QW_SESSION_transmit_marks_no_c;
    options.transmit_deltas = QW_SESSION_transmit_deltas_no_c;
    // If this throws, control goes straight to the handler below, and the debug log is neither
    // removed nor restarted.
    CheckKernel(QW_SESSION_transmit(file.c_str(), &options));
    MODL_rm_debug_xml_log(log.c_str());
    ERROR_note(__FILE__, __LINE__, "Dumping to XML file : %s", log.c_str());
    // The log already running is stopped before the start under the new name, so the two never
    // overlap.
    CM_stop_debug_log();
    CheckKernel(CM_start_debug_log(log.c_str()));
  } catch (const Kora::Error::Exception& e) {
    ERROR_lprintf("Diagnostic dump to %s failed with error %d\n", file.c_str(), e.askCode());
    // Only gives the call somewhere to write; the answer is not read.
    QW_LOGICAL_t was = QW_LOGICAL_false;
    QW_ERROR_clear_last(&was);
  }
}

}  // namespace Kora::QX
