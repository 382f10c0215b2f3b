// The modelling library's diagnostic services: data capture, the feature chosen for debugging, the
// modelling debug log on the kernel's debug report, and the removal of old dump files.
#include <gemkor/qw_debug.h>
#include <gemkor/qw_frustrum.h>
#include <kora/cfi.h>
#include <kora/modl_debug.h>

#include <cstring>
#include <string>

namespace {

bool g_data_capture = false;
Kora::FEATURE_RECORD* g_debug_frec = nullptr;
std::string g_log_name;
MODL_kernel_file_name_fn_t g_file_name = nullptr;

// Deletes the file the kernel file callbacks would name for the guise and format, if it exists.
void RemoveKernelFile(int guise, int format, const char* name) {
  if (g_file_name == nullptr || name == nullptr || *name == '\0') return;
  char spec[MODL_KERNEL_FSPEC_BUFFER] = {};
  char simple[MODL_KERNEL_FSPEC_BUFFER] = {};
  const int length = static_cast<int>(std::strlen(name));
  int ifail = 1;
  g_file_name(&guise, &format, name, &length, spec, simple, &ifail);
  if (ifail != 0 || spec[0] == '\0') return;
  bool exists = false;
  if (CFI_file_exists(spec, &exists) == 0 && exists) CFI_delete_file(spec);
}

// The key of the kernel's debug report for a log name: the report is an XML file, named with ".xml"
// by the file callbacks, so a name that ends in ".xml" already names that file.
std::string ReportKey(const char* name) {
  std::string key = name ? name : "";
  static const std::string kXml = ".xml";
  if (key.size() > kXml.size() && key.compare(key.size() - kXml.size(), kXml.size(), kXml) == 0) {
    key.erase(key.size() - kXml.size());
  }
  return key;
}

}  // namespace

bool CM_debug_is_data_crn_enabled() { return g_data_capture; }
void CM_debug_set_data_crn_enabled(bool on) { g_data_capture = on; }

Kora::FEATURE_RECORD* MODL_ask_debug_xml_frec() { return g_debug_frec; }
void MODL_set_debug_xml_frec(Kora::FEATURE_RECORD* feature) { g_debug_frec = feature; }

int CM_start_debug_log(const char* name) {
  CM_stop_debug_log();
  const int code = QW_DEBUG_report_start(ReportKey(name).c_str());
  if (code == 0) g_log_name = name;
  return code;
}

int CM_stop_debug_log() {
  QW_LOGICAL_t open = QW_LOGICAL_false;
  QW_DEBUG_report_is_open(&open);
  g_log_name.clear();
  return open ? QW_DEBUG_report_stop() : 0;
}

const char* CM_ask_debug_log_name() { return g_log_name.c_str(); }

void MODL_rm_session_transmit_file(const char* name) {
  RemoveKernelFile(QW_FRU_guise_snapshot, QW_FRU_format_text, name);
  RemoveKernelFile(QW_FRU_guise_snapshot, QW_FRU_format_binary, name);
}

void MODL_rm_debug_xml_log(const char* name) {
  RemoveKernelFile(QW_FRU_guise_debug, QW_FRU_format_text, ReportKey(name).c_str());
}

MODL_kernel_file_name_fn_t MODL_register_kernel_file_name_fn(MODL_kernel_file_name_fn_t fn) {
  const MODL_kernel_file_name_fn_t former = g_file_name;
  g_file_name = fn;
  return former;
}

void MODL_DEBUG__reset() {
  CM_stop_debug_log();
  g_data_capture = false;
  g_debug_frec = nullptr;
}
