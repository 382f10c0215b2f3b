// The bridge to the external visualization translator module: loads it once per process through
// the host loader, forwards each entry to its slot, and keeps the kernel session and the part as
// they were whatever the module does while it is loaded or translating.
#include <gemkor/ki.h>
#include <gemkor/qw_error.h>
#include <gemkor/qw_session.h>
#include <kora/cfi_files.h>
#include <kora/error.h>
#include <kora/ldr.h>
#include <kora/mach.h>
#include <kora/part.h>
#include <kora/qkmgr_motion.h>
#include <kora/sm.h>
#include <kora/timer.h>
#include <kora/undo.h>
#include <lvtrans_gendex.h>

#include "translate/lvtrans_bridge_internal.h"

namespace Kora::Lvtrans {

namespace {

// What the bridge remembers between calls. The table stays null until a load has fully succeeded,
// so a failed load is tried again by the next entry that needs the module. The string belongs to
// the bridge and is replaced or released only together with an SM_free of the old one.
struct BridgeState {
  const LVTRANS_module_interface* table = nullptr;
  char* preferences_config_file = nullptr;  // host memory
};

// The state is built on first use, so an entry called during static initialization of another
// source file still finds it constructed.
BridgeState& State() {
  static BridgeState state;
  return state;
}

// The module's entry point answers its table for the interface version; a null answer is a load
// that failed without saying why, which must never leave a null table to be called through.
const LVTRANS_module_interface* LoadTable() {
  LDR_module_t module = nullptr;
  if (LDR_load_module("lvtrans", &module) != LDR_OK) {
    ERROR_raise(__FILE__, __LINE__, LDR_ERR_MODULE_NOT_FOUND, "Cannot load module lvtrans");
  }
  void* entry = nullptr;
  // The entry point is required, so its absence raises an error. The callback registration looked
  // up further down is optional, and a module without it still loads.
  if (LDR_find_symbol(module, "LVTRANS_init_module", &entry) != LDR_OK) {
    ERROR_raise(__FILE__, __LINE__, LDR_ERR_NO_ENTRY_POINT, "Module lvtrans has no entry point LVTRANS_init_module");
  }
  auto* table = static_cast<const LVTRANS_module_interface*>(
      reinterpret_cast<LDR_entry_point_fn_t>(entry)(LVTRANS_INTERFACE_VERSION));
  if (table == nullptr) {
    ERROR_raise(__FILE__, __LINE__, LDR_ERR_ENTRY_POINT_FAILED,
                "Module lvtrans gave no interface table for version %d", LVTRANS_INTERFACE_VERSION);
  }
  // A module that asks for them gets what it may call back: it links nothing of the library.
  void* registration = nullptr;
  if (LDR_find_symbol(module, "LVTRANS_register_library_callbacks", &registration) == LDR_OK &&
      registration != nullptr) {
    // Static storage keeps the callback record valid after this function returns, so the module
    // may hold on to its address instead of copying it.
    static const LVTRANS_library_callbacks_s callbacks{LVTRANS_QK_Gendex_get_augmentedpart_contents};
    reinterpret_cast<LVTRANS_register_library_callbacks_fn_t>(registration)(&callbacks);
  }
  return table;
}

// The kernel settings a module may change while it runs: argument checking, the error callbacks
// (a translator registers its own to report kernel failures) and the frustrum.
class KernelSettings {
 public:
  // The three settings are read before the module gets control. If the first query raises, the
  // destructor does not run, since the object was never completely constructed; nothing has been
  // changed at that point, so nothing needs putting back.
  KernelSettings() {
    if (QW_SESSION_ask_check_arguments(&check_arguments_) != 0) {
      ERROR_raise(__FILE__, __LINE__, ERROR_CODE_INTERNAL, "Error in QW_SESSION_ask_check_arguments()");
    }
    QW_ERROR_ask_callbacks(&error_callbacks_);
    frustrum_ = QW_SESSION__copy_frustrum();
  }
  ~KernelSettings() { Restore(); }
  // A copy would hold the same frustrum pointer, and both destructors would then restore from it,
  // so copying is ruled out.
  KernelSettings(const KernelSettings&) = delete;
  KernelSettings& operator=(const KernelSettings&) = delete;
  // Puts the saved settings back at most once. The frustrum pointer doubles as the flag for this:
  // it is nulled at the end, so after an explicit call the one from the destructor returns at
  // once. RunGuarded relies on that, because it restores early and still lets the object go out of
  // scope.
  void Restore() {
    if (frustrum_ == nullptr) return;
    QW_SESSION_set_check_arguments(check_arguments_);
    QW_ERROR_register_callbacks(&error_callbacks_);
    QW_SESSION__restore_frustrum(frustrum_);
    frustrum_ = nullptr;
  }

 private:
  QW_LOGICAL_t check_arguments_ = QW_LOGICAL_true;
  QW_ERROR_callbacks_s error_callbacks_{};
  QW_SESSION_frustrum_copy_s* frustrum_ = nullptr;
};

void DeleteMark(int mark) {
  if (const int code = UNDO_QK_delete_mark(mark); code != 0) {
    ERROR_raise(__FILE__, __LINE__, code, "Cannot delete UNDO mark");
  }
}

// Loads when needed, inside the guard; answers the load's code.
int EnsureLoaded() {
  // With a table at hand nothing else happens: no undo mark is set and the module's preparation is
  // not repeated. Translations call LoadModule directly for that reason, as they want the
  // preparation each time.
  if (State().table != nullptr) return 0;
  int code = 0;
  // The load's code leaves through the captured variable, while the guard is told 0. LoadModule
  // has already turned a host error into a code, so the guard takes its normal path: it restores
  // the kernel settings and deletes the mark without undoing. If the load gives 5, for instance,
  // RunGuarded answers 0 and this function answers 5.
  RunGuarded([&] {
    code = LoadModule();
    return 0;
  });
  return code;
}

}  // namespace

// The formats up to the reference set line take a string and two doubles and belong with LogNamed.
// The object line begins with %u and belongs with LogTagged. Nothing checks this pairing at the
// call, so a changed format needs its logging method changed along with it.
const char* const kPartTimingLine =
    "  LVTRANS: Translated data for part [%s] in: CPU time:  %6.3f secs, Real time: %6.3f secs\n See translator log "
    "for more details.\n";
const char* const kAssemblyTimingLine =
    "  LVTRANS: Translated data for assembly [%s] in: CPU time:  %6.3f secs, Real time: %6.3f secs\n See translator "
    "log for more details.\n";
const char* const kRefsetTimingLine =
    "  LVTRANS: Translated data for reference set [%s] in: CPU time:  %6.3f secs, Real time: %6.3f secs\n See "
    "translator log for more details.\n";
const char* const kObjectTimingLine =
    "  LVTRANS: Translated data for [%u] in: CPU time:  %6.3f secs, Real time: %6.3f secs\n See translator log for "
    "more details.\n";

// Null until a load has succeeded. Callers dereference it only after EnsureLoaded or LoadModule
// has answered 0, which happens only with a table in place.
const LVTRANS_module_interface* Table() { return State().table; }

// Loads the table once but prepares the module on every call, and answers 0 or the code of the
// host error. The preparation changes kernel error callbacks, so a caller must either run inside
// RunGuarded or save and restore the callbacks itself, as the Vismerge query does. Exceptions of
// other kinds are not caught here and pass on to the caller.
int LoadModule() {
  try {
    BridgeState& state = State();
    // LoadTable raises instead of answering null, so the assignment takes place only with a usable
    // table.
    if (state.table == nullptr) state.table = LoadTable();
    state.table->prepare();
    // Switched off last, so when loading or preparing raises, this function has not touched the
    // handler. On success it stays off after the return; the translation entries switch it on
    // again when their work is done.
    KI_disable_qw_error_handler();
  } catch (Kora::Error::Exception& e) {
    e.AddSourcePlace(__FILE__, __LINE__);
    ERROR_lprintf("**** LVTRANS: cannot load the translator module: error %d\n", e.askCode());
    return e.askCode();
  }
  return 0;
}

// Runs the body between a saved and a restored kernel state, under an undo mark. Only an exception
// rolls the part back. A nonzero code returned by the body counts as a normal end: the mark is
// deleted, the changes stay, and the code is handed to the caller.
int RunGuarded(const std::function<int()>& body) {
  // Declared ahead of the mark so that its destructor covers every way out, including the raise
  // just below when the mark cannot be set.
  KernelSettings kernel;
  int status = 0;
  const int mark = UNDO_QK_set_mark(UNDO_QK_visible, "LVTRANS mark", &status);
  if (status != 0) ERROR_raise(__FILE__, __LINE__, status, "Cannot set UNDO mark");
  const auto roll_back = [&] {
    // The kernel settings come back before the undo, so that the undo runs with the host's
    // frustrum and error callbacks and not with those the module may have installed. If the undo
    // or the deletion of the mark raises, that error leaves RunGuarded in place of the one being
    // handled.
    kernel.Restore();
    if (const int code = UNDO_QK_undo_to_mark(mark); code != 0) {
      ERROR_raise(__FILE__, __LINE__, code, "Cannot UNDO to mark");
    }
    DeleteMark(mark);
  };
  int result = 0;
  try {
    result = body();
  } catch (Kora::Error::Exception& e) {
    e.AddSourcePlace(__FILE__, __LINE__);
    roll_back();
    // A bare throw passes on the same exception object, so the caller sees its original type and
    // code with this source place added.
    throw;
  } catch (const std::exception& e) {
    Kora::Error::Severe severe = Kora::Error::Severe::Convert(e);
    severe.AddSourcePlace(__FILE__, __LINE__);
    roll_back();
    throw severe;
  } catch (...) {
    // A module may throw anything (kernel failures of the modeller are no standard exceptions):
    // the part and the kernel must come back all the same, and the caller gets a host error.
    Kora::Error::Severe severe(ERROR_CODE_STANDARD_EXCEPTION, "Unknown exception in the translator module");
    severe.AddSourcePlace(__FILE__, __LINE__);
    roll_back();
    throw severe;
  }
  // Same order as in the roll back: settings first, then the mark. Should deleting the mark raise,
  // the kernel is already back as it was, and the changes made by the body remain in the part.
  kernel.Restore();
  DeleteMark(mark);
  return result;
}

// The clock runs from construction, so the object is created after the load and just before the
// module call; loading time is not part of the logged figures. The destructor releases the timer
// when an exception skips the logging too.
TranslationTimer::TranslationTimer() : timer_(SYS_TIMER_create()) { SYS_TIMER_start(timer_); }
TranslationTimer::~TranslationTimer() { SYS_TIMER_delete(timer_); }

// Stops the timer before reading it, so both times describe the same interval. A null name is
// logged as an empty one, since %s must not be given a null pointer.
void TranslationTimer::LogNamed(const char* format, const char* name) {
  SYS_TIMER_stop(timer_);
  ERROR_lprintf(format, name != nullptr ? name : "", SYS_TIMER_ask_cpu(timer_), SYS_TIMER_ask_real(timer_));
}

void TranslationTimer::LogTagged(const char* format, tag_t tag) {
  SYS_TIMER_stop(timer_);
  ERROR_lprintf(format, tag, SYS_TIMER_ask_cpu(timer_), SYS_TIMER_ask_real(timer_));
}

// The string is freed first, because assigning a fresh state merely overwrites the pointer. With
// the table null again, the next entry that needs the module goes through LoadTable once more.
void ResetBridge() {
  SM_free(State().preferences_config_file);
  State() = BridgeState();
}

}  // namespace Kora::Lvtrans

namespace {

using Kora::Lvtrans::EnsureLoaded;

// Host file types of the motion files: the VFM data and its XML description.
constexpr int kMotionVfmFileType = 158;
constexpr int kMotionXmlFileType = 181;
using Kora::Lvtrans::Table;

// One call forwarded to its slot, loading first; `failed` is what the entry answers when the
// module cannot be loaded.
template <typename Result, typename Call>
Result Forward(Result failed, const Call& call) {
  // The guard has ended by the time the slot is called. A forwarded call therefore runs without an
  // undo mark or saved kernel settings, and an exception from the module reaches the caller
  // unchanged.
  if (EnsureLoaded() != 0) return failed;
  return call(*Table());
}

template <typename Call>
int ForwardCode(const Call& call) {
  // A load code and the slot's own answer share the return value: a nonzero load code is returned
  // without the slot having been called.
  const int code = EnsureLoaded();
  if (code != 0) return code;
  return call(*Table());
}

template <typename Call>
void ForwardVoid(const Call& call) {
  // With no result to carry it, a failed load is dropped here; its only trace is the log line
  // written by LoadModule.
  if (EnsureLoaded() != 0) return;
  call(*Table());
}

// The translations through slot 1: timed, logged (on success only unless `always_log`), and the
// kernel error handler back on afterwards.
int TranslateThroughSlot1(tag_t part, int mode, const char* folder, const char* name, const char* config_file,
                          void* context, Kora::Lcxml::Document** document, LVTRANS_export_nonJT_options_s* options,
                          bool flag1, bool flag2, const char* timing_line, bool always_log) {
  // The module is loaded inside the guard, so whatever its preparation changes is covered by the
  // same mark and saved settings as the translation. A failed load returns before the timer
  // exists, so no timing line is written.
  return Kora::Lvtrans::RunGuarded([&] {
    if (const int code = Kora::Lvtrans::LoadModule(); code != 0) return code;
    Kora::Lvtrans::TranslationTimer timer;
    LVTRANS_export_nonJT_options_s defaults;
    // The slot takes the name before the folder, the reverse of this function's own parameters.
    // Both are plain strings, so a mix-up would compile. Without options from the caller the
    // module gets a default-constructed record that lives until the call is over.
    const int result = Table()->translate(part, mode, name, folder, config_file, context, document,
                                          options != nullptr ? options : &defaults, flag1, flag2);
    if (always_log || result == 0) timer.LogNamed(timing_line, name);
    KI_enable_qw_error_handler();
    return result;
  });
}

}  // namespace

int LVTRANS_QK_set_motion_options(LVTRANS_tessConfigOption_t option, bool on) {
  return ForwardCode([&](const LVTRANS_module_interface& t) { return t.set_motion_option(option, on); });
}

int LVTRANS_QK_get_motion_options(LVTRANS_tessConfigOption_t option) {
  return ForwardCode([&](const LVTRANS_module_interface& t) { return t.get_motion_option(option); });
}

int LVTRANS_QK_read_config_file(const char* file, void* data, int flag) {
  return ForwardCode([&](const LVTRANS_module_interface& t) { return t.read_config_file(file, data, flag); });
}

int LVTRANS_QK_save_config_file(const char* file) {
  return ForwardCode([&](const LVTRANS_module_interface& t) { return t.save_config_file(file); });
}

int LVTRANS_QK_get_config_option(const char* name, int* integer, char** value) {
  return ForwardCode([&](const LVTRANS_module_interface& t) { return t.get_config_option(name, integer, value); });
}

int LVTRANS_QK_get_lod_option(void* record) {
  return ForwardCode([&](const LVTRANS_module_interface& t) { return t.get_lod_options(record); });
}

int LVTRANS_QK_update_config_option(const char* name, const char* value) {
  return ForwardCode([&](const LVTRANS_module_interface& t) { return t.update_config_option(name, value); });
}

int LVTRANS_QK_update_lod_option(void* record) {
  return ForwardCode([&](const LVTRANS_module_interface& t) { return t.update_lod_options(record); });
}

int LVTRANS_QK_update_config_object() {
  return ForwardCode([](const LVTRANS_module_interface& t) { return t.update_config_object(); });
}

int LVTRANS_QK_delete_config_object() {
  return ForwardCode([](const LVTRANS_module_interface& t) { return t.delete_config_object(); });
}

int LVTRANS_QK_get_polycad_and_lcxml_option() {
  return ForwardCode([](const LVTRANS_module_interface& t) { return t.polycad_and_lcxml_option(); });
}

int LVTRANS_QK_check_config_options() {
  return ForwardCode([](const LVTRANS_module_interface& t) { return t.check_config_object(); });
}

void LVTRANS_QK_setup_start_errorreporter(const char* file, void* context) {
  ForwardVoid([&](const LVTRANS_module_interface& t) { t.start_error_reporter(file, context); });
}

void LVTRANS_QK_stop_reporting(int flag) {
  ForwardVoid([&](const LVTRANS_module_interface& t) { t.stop_error_reporter(flag); });
}

void LVTRANS_QK_update(int flag, const char* text) {
  ForwardVoid([&](const LVTRANS_module_interface& t) { t.update(flag, text); });
}

void LVTRANS_QK_report_message(int code, int count, ...) {
  // Loading comes before va_start, so neither this early return nor an exception from the load
  // leaves an argument list open.
  if (EnsureLoaded() != 0) return;
  va_list arguments;
  va_start(arguments, count);
  try {
    Table()->report_message(code, count, arguments);
  } catch (...) {
    // va_end must be reached in the function that called va_start, on the exception path as well,
    // so the exception is held just long enough to close the list.
    va_end(arguments);
    throw;
  }
  va_end(arguments);
}

// False stands for the module's own negative answer as well as for a module that could not be
// loaded.
bool LVTRANS_QK_check_layer_visibility(tag_t object, const int* layers, int flag) {
  return Forward(false,
                 [&](const LVTRANS_module_interface& t) { return t.check_layer_visibility(object, layers, flag); });
}

bool LVTRANS_QK_generate_lcxml(tag_t part, const char* text1, int number1, int number2, const char* text2, bool flag,
                               const char* text3) {
  return Forward(false, [&](const LVTRANS_module_interface& t) {
    return t.generate_lcxml(part, text1, number1, number2, text2, flag, text3);
  });
}

int LVTRANS_QK_call_dss_regen_for_file_interoperate() {
  return ForwardCode([](const LVTRANS_module_interface& t) { return t.dss_regen_for_file_interoperate(); });
}

int LVTRANS_QK_KPD_export_designfeatures(tag_t part, void* data) {
  return ForwardCode([&](const LVTRANS_module_interface& t) { return t.export_design_features(part, data); });
}

char* LVTRANS_QK_generate_OSFileName(const Kora::UString* identifier, const char* part_file, int mode,
                                     const char* text1, const char* text2, bool flag1, bool flag2) {
  // The cast fixes the template's result type as char*; a bare nullptr would make it
  // std::nullptr_t, and the string from the slot could not be returned.
  return Forward(static_cast<char*>(nullptr), [&](const LVTRANS_module_interface& t) {
    return t.generate_os_file_name(identifier, part_file, mode, text1, text2, flag1, flag2);
  });
}

int LVTRANS_QK_delete_polycad_object() {
  return ForwardCode([](const LVTRANS_module_interface& t) { return t.delete_polycad_object(); });
}

int LVTRANS_QK_set_external_matrix(void* record) {
  return ForwardCode([&](const LVTRANS_module_interface& t) { return t.set_external_matrix(record); });
}

LVTRANS_vjk_list_t LVTRANS_QK_CreateVjkTriStripSetsFromFacetBody(tag_t facet_body) {
  // No facet body means no strips, so the answer is an empty list without loading the module for
  // it.
  if (facet_body == NULL_TAG) return {};
  return Forward(LVTRANS_vjk_list_t{},
                 [&](const LVTRANS_module_interface& t) { return t.create_tri_strip_sets(facet_body); });
}

void LVTRANS_QK_DeleteVjkEntities(const LVTRANS_vjk_list_t& entities) {
  if (entities.empty()) return;
  ForwardVoid([&](const LVTRANS_module_interface& t) { t.delete_vjk_entities(entities); });
}

bool LVTRANS_QK_check_for_Vismerge() {
  // A query: no undo mark and nothing else saved but the error callbacks, which the module's
  // preparation replaces with its own. Like every load, it leaves the kernel error handler off.
  QW_ERROR_callbacks_s callbacks{};
  QW_ERROR_ask_callbacks(&callbacks);
  bool answer = false;
  try {
    // The slot is asked only when the load answered 0, so a failed load gives false and the null
    // table is not touched.
    answer = Kora::Lvtrans::LoadModule() == 0 && Table()->check_for_vismerge();
  } catch (Kora::Error::Exception& e) {
    e.AddSourcePlace(__FILE__, __LINE__);
    // The error is cloned before the callbacks are put back, and the clone is what gets thrown.
    // Each of the three ways out restores the callbacks exactly once.
    const std::unique_ptr<Kora::Error::Exception> copy = e.Clone();
    QW_ERROR_register_callbacks(&callbacks);
    copy->Rethrow();
  } catch (...) {
    QW_ERROR_register_callbacks(&callbacks);
    throw;
  }
  QW_ERROR_register_callbacks(&callbacks);
  return answer;
}

int LVTRANS_QK_translate_part(tag_t part, const char* folder, const char* name, const char* config_file,
                              void* context) {
  // Part translations are logged whatever their result, while the assembly entries log only a
  // result of 0.
  return TranslateThroughSlot1(part, LVTRANS_MODE_PART, folder, name, config_file, context, nullptr, nullptr, false,
                               true, Kora::Lvtrans::kPartTimingLine, true);
}

int LVTRANS_QK_translate_assembly(tag_t part, const char* folder, const char* name, const char* config_file,
                                  void* context) {
  return TranslateThroughSlot1(part, LVTRANS_MODE_ASSEMBLY, folder, name, config_file, context, nullptr, nullptr,
                               false, true, Kora::Lvtrans::kAssemblyTimingLine, false);
}

int LVTRANS_QK_translate_assembly_structure(tag_t part, const char* folder, const char* name, const char* config_file,
                                            void* context) {
  return TranslateThroughSlot1(part, LVTRANS_MODE_STRUCTURE, folder, name, config_file, context, nullptr, nullptr,
                               false, true, Kora::Lvtrans::kAssemblyTimingLine, false);
}

int LVTRANS_QK_translate_assembly_as_LCXML(tag_t part, const char* folder, const char* name, const char* config_file,
                                           void* context, Kora::Lcxml::Document** document,
                                           LVTRANS_export_nonJT_options_s* options, bool flag1, bool flag2) {
  // The one entry here that passes on a document, options and both flags from its caller; the
  // others fix them to null, null, false and true.
  return TranslateThroughSlot1(part, LVTRANS_MODE_ASSEMBLY, folder, name, config_file, context, document, options,
                               flag1, flag2, Kora::Lvtrans::kAssemblyTimingLine, false);
}

int LVTRANS_QK_translate_object(tag_t object, const char* text1, const char* text2, const char* text3, void* context) {
  return Kora::Lvtrans::RunGuarded([&] {
    if (const int code = Kora::Lvtrans::LoadModule(); code != 0) return code;
    Kora::Lvtrans::TranslationTimer timer;
    const int result = Table()->translate_object(object, text1, text2, text3, context);
    timer.LogTagged(Kora::Lvtrans::kObjectTimingLine, object);
    KI_enable_qw_error_handler();
    return result;
  });
}

int LVTRANS_QK_export_motion(tag_t part, const char* folder, const char* name, const void* filing,
                             void* motion_data, int count, bool file_motion) {
  const int result = Kora::Lvtrans::RunGuarded([&] {
    if (const int code = Kora::Lvtrans::LoadModule(); code != 0) return code;
    return Table()->export_motion(part, folder, name, motion_data, count);
  });
  // The module's result is final unless the QK manager is active, the export succeeded and the
  // caller asked for filing. What follows runs after the guard has ended, so a failure there
  // returns a code and undoes nothing in the part.
  if (!RTENV_ask_qkmanager_active() || result != 0 || !file_motion) return result;
  std::string base, xml, vfm;
  CFI_remove_extension(name, &base);
  CFI_merge_filespec(folder, base.c_str(), kMotionXmlFileType, &xml);
  CFI_merge_filespec(folder, base.c_str(), kMotionVfmFileType, &vfm);
  // A nonzero answer is taken as a missing file. The xml file is checked first, so when both are
  // missing only that one is logged.
  if (CFI_ask_file_exist(xml.c_str()) != 0) {
    ERROR_lprintf("LVTRANS: Translator has failed to create the required xml file for motion at: %s \n", xml.c_str());
    return 1;
  }
  if (CFI_ask_file_exist(vfm.c_str()) != 0) {
    ERROR_lprintf("LVTRANS: Translator has failed to create the required vfm file for motion at: %s \n", vfm.c_str());
    return 1;
  }
  const char* part_file = PART_ask_filename_of_part(part);
  if (const int code = QKMGR_save_motion_data(part_file, 0, filing, 2, {xml, vfm}); code != 0) {
    ERROR_lprintf("LVTRANS: QKMGR failed to vault the motion files in QJE. Error Code: %d \n", code);
    return code;
  }
  return 0;
}

void LVTRANS_QK_SetPreferencesJTConfigFile(const char* file) {
  // Null leaves the held name as it is; it does not clear it.
  if (file == nullptr) return;
  char*& held = Kora::Lvtrans::State().preferences_config_file;
  SM_free(held);
  held = SM_string_copy(file);
}

char* LVTRANS_QK_GetPreferencesJTConfigFile() {
  const char* held = Kora::Lvtrans::State().preferences_config_file;
  // The caller gets a copy of its own, which stays valid when a later call replaces the held name.
  // Null means that no name has been set.
  return held != nullptr ? SM_string_copy(held) : nullptr;
}

void LVTRANS_QK_disable_qw_error_handler() {
  // The state is asked first, so a repeated call changes nothing. The enabling counterpart works
  // the same way.
  if (KI_is_qw_error_handler_enabled()) KI_disable_qw_error_handler();
}

void LVTRANS_QK_enable_qw_error_handler() {
  if (!KI_is_qw_error_handler_enabled()) KI_enable_qw_error_handler();
}
