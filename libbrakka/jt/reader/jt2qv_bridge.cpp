// The bridge to the external JT reader module: loads it once per process through the host loader
// and runs its import with the importer as callback object, leaving the part and the kernel
// session as they were when the module fails.
#include <gemkor/ki.h>
#include <gemkor/qw_session.h>
#include <jt2qv.h>
#include <kora/env.h>
#include <kora/error.h>
#include <kora/ldr.h>
#include <kora/undo.h>

#include <string>

#include "jt/reader/jt2qv_bridge_internal.h"

namespace {

struct ModuleState {
  const JT2QV_module_interface* table = nullptr;
  bool may_load = true;
  std::string name = "jt2qv";
};

ModuleState& State() {
  static ModuleState state;
  return state;
}

const Kora::System::EnvironmentVariable& ModuleVariable() {
  static const Kora::System::EnvironmentVariable variable("QKII_JT2QV_MODULE");
  return variable;
}

// The module is looked up by name among the host's modules only: a name with a directory in it
// would let the environment load any shared object from anywhere.
bool IsBareModuleName(const std::string& name) {
  return !name.empty() && name.find_first_of("/\\") == std::string::npos && name != "." && name != "..";
}

// The kernel session settings a module may change while it reads: put back in every outcome.
class KernelSettingsGuard {
 public:
  KernelSettingsGuard() : frustrum_(QW_SESSION__copy_frustrum()), handler_enabled_(KI_is_qw_error_handler_enabled()) {
    QW_SESSION_ask_check_arguments(&check_arguments_);
  }
  ~KernelSettingsGuard() { Restore(); }
  KernelSettingsGuard(const KernelSettingsGuard&) = delete;
  KernelSettingsGuard& operator=(const KernelSettingsGuard&) = delete;
  void Restore() {
    if (!frustrum_) return;
    QW_SESSION_set_check_arguments(check_arguments_);
    if (handler_enabled_) {
      KI_enable_qw_error_handler();
    } else {
      KI_disable_qw_error_handler();
    }
    QW_SESSION__restore_frustrum(frustrum_);
    frustrum_ = nullptr;
  }

 private:
  QW_SESSION_frustrum_copy_s* frustrum_;
  bool handler_enabled_;
  QW_LOGICAL_t check_arguments_ = QW_LOGICAL_true;
};

}  // namespace

bool JT2QV_load_module() {
  ModuleState& state = State();
  if (state.table != nullptr) return true;
  const Kora::System::EnvironmentVariable& variable = ModuleVariable();
  if (!state.may_load) return false;
  if (variable.IsSet() && !variable.GetValue().empty()) state.name = variable.GetValue();
  ERROR_lprintf("Attempting to load module %s\n", state.name.c_str());
  try {
    if (!IsBareModuleName(state.name)) {
      ERROR_raise(__FILE__, __LINE__, JT2QV_ERR_BAD_MODULE_NAME,
                  "QKII_JT2QV_MODULE must name a module, not a path: %s", state.name.c_str());
    }
    state.table = static_cast<const JT2QV_module_interface*>(
        LDR_load_module(state.name.c_str(), "JT2QV_init_module", JT2QV_INTERFACE_VERSION));
  } catch (Kora::Error::Exception& e) {
    e.AddSourcePlace(__FILE__, __LINE__);
    ERROR_lprintf("Failed to load module %s: %d\n", state.name.c_str(), e.askCode());
    state.may_load = false;
    throw;
  }
  return true;
}

int JT2QV_import_jt_data(void* partition, const char* jt_file, const JT2QV_import_options* options,
                         Kora::Jt2qv::Importer* importer) {
  if (!JT2QV_load_module()) return JT2QV_ERR_MODULE_NOT_LOADED;
  if (MACH__checking_level != 0 && partition == nullptr) ERROR_assertion_failed(__FILE__, __LINE__, "partition");
  SYS_TIMER_t timer = SYS_TIMER_create();
  SYS_TIMER_start(timer);
  KernelSettingsGuard kernel_settings;
  int status = 0;
  const int mark = UNDO_QK_set_mark(UNDO_QK_visible, nullptr, &status);
  if (status != 0) {
    SYS_TIMER_delete(timer);
    ERROR_raise(__FILE__, __LINE__, status, "Cannot set UNDO mark");
  }
  // Whatever the module raises, the part goes back to the mark before the error goes on.
  const auto roll_back = [&] {
    kernel_settings.Restore();
    SYS_TIMER_delete(timer);
    if (const int undo = UNDO_QK_undo_to_mark(mark); undo != 0) {
      ERROR_raise(__FILE__, __LINE__, undo, "Cannot UNDO to mark");
    }
    if (const int del = UNDO_QK_delete_mark(mark); del != 0) {
      ERROR_raise(__FILE__, __LINE__, del, "Cannot delete UNDO mark");
    }
  };
  int result = 0;
  try {
    result = State().table->import(partition, jt_file, options, importer);
  } catch (Kora::Error::Exception& e) {
    e.AddSourcePlace(__FILE__, __LINE__);
    roll_back();
    throw;
  } catch (...) {
    roll_back();
    throw;
  }
  kernel_settings.Restore();
  SYS_TIMER_stop(timer);
  const double cpu = SYS_TIMER_ask_cpu(timer);
  const double real = SYS_TIMER_ask_real(timer);
  SYS_TIMER_delete(timer);
  if (const int del = UNDO_QK_delete_mark(mark); del != 0) {
    ERROR_raise(__FILE__, __LINE__, del, "Cannot delete UNDO mark");
  }
  ERROR_lprintf("  JT2QV: Imported data from '%s' in: CPU time:  %6.3f secs, Real time: %6.3f secs\n",
                jt_file ? jt_file : "", cpu, real);
  return result;
}

int JT2QV_import_jt_file_into_part(tag_t part, const char* jt_file, void* partition, bool record_details) {
  if (!JT2QV_load_module()) return JT2QV_ERR_MODULE_NOT_LOADED;
  return State().table->import_into_part(part, jt_file, partition, record_details);
}

void JT2QV__reset_module_state() {
  State() = ModuleState();
  JT2QV__reset_importer_reports();
}
