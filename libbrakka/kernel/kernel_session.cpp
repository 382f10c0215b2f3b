// The kernel session: start, stop and restart of the modelling kernel and the facet kernel, the
// journal asked for by environment or command-line switch, multi-processing, the session object
// with its listeners and clients, the kernel error-handler guard and the leak check.
#include <debug_tracing.h>
#include <facet/facet.h>
#include <facet/qp_session.h>
#include <frustrum.h>
#include <gemkor/ki.h>
#include <gemkor/qw_entity.h>
#include <gemkor/qw_session.h>
#include <gemkor_session.h>
#include <kernel/kernel_session.h>
#include <kernel/kernel_tag_table.h>
#include <kernel/legacy/legacy_session.h>
#include <kernel/undo_modules.h>
#include <kora/arg.h>
#include <kora/env.h>
#include <kora/error.h>
#include <kora/fm.h>
#include <kora/frmark.h>
#include <kora/kernel_attdefs.h>
#include <kora/mach.h>
#include <kora/modl.h>
#include <kora/om.h>
#include <kora/pman.h>
#include <kora/sys_memory.h>
#include <kora/undo_qg.h>
#include <qgload.h>
#include <qxerr.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <unordered_set>

namespace {

constexpr int kJournalFileType = 2060;
constexpr int kJournalGuise = 3;
constexpr int kJournalFormat = 2;  // text
constexpr int kJournalExists = 1000;
constexpr int kMaxSmpThreads = 8;
// The place the leak check reports its failed assertion at.
constexpr int kLeakAssertionLine = 208;
constexpr const char* kFacetFrustrumName = "Kora/QV_NP";

enum class SmpMode { kAll, kOff, kExactly4, kExactly2 };

struct SessionState {
  bool env_journal_read = false;
  bool env_journal = false;
  bool journal_switch_read = false;
  bool oom_handler_registered = false;
  bool journal_on = false;
  int processors = 0;
  bool smp_on = false;
  int threads = 0;
};
SessionState g_session;

// QKII_SMP_ENABLE, read once per process.
std::mutex g_smp_mutex;
std::optional<std::optional<std::string>> g_smp_value;

std::optional<std::string> SmpEnableValue() {
  std::lock_guard<std::mutex> lock(g_smp_mutex);
  if (!g_smp_value) {
    Kora::System::EnvironmentVariable variable("QKII_SMP_ENABLE");
    g_smp_value = variable.IsSet() ? std::optional<std::string>(variable.GetValue()) : std::nullopt;
  }
  return *g_smp_value;
}

SmpMode SmpModeOf(const std::optional<std::string>& value) {
  if (!value) return SmpMode::kAll;
  if (*value == "0") return SmpMode::kOff;
  if (*value == "EXACTLY_4") return SmpMode::kExactly4;
  if (*value == "EXACTLY_2" || *value == "FORCE_2") return SmpMode::kExactly2;
  return SmpMode::kAll;
}

void SetWorldJournalSpec(const char* spec) {
  size_t n = std::min(std::strlen(spec), static_cast<size_t>(QG_WORLD_JOURNAL_SPEC_MAX));
  std::memcpy(qgwrld.journal_spec, spec, n);
  qgwrld.journal_spec[n] = '\0';
  qgwrld.journal_spec_length = static_cast<int>(n);
}

void ClearWorldJournalSpec() { SetWorldJournalSpec(""); }

// Forms the journal name of `requested` ("" for a new one) into the world record; answers the
// status of qxjnam.
int FormJournalName(const char* requested) {
  char spec[FRUST_FSPEC_BUFFER] = {};
  int file_type = kJournalFileType;
  int status = 0;
  qxjnam(requested, spec, &file_type, &status);
  if (status == 0) {
    SetWorldJournalSpec(spec);
    qgwrld.journal_file_type = file_type;
  }
  return status;
}

void SYS_ask_journal_switch() {
  if (g_session.journal_switch_read) return;
  g_session.journal_switch_read = true;
  int status = 0;
  const char* value = ARG_get_switch("JOU", 3, &status);
  if (status == 1) {
    qgwrld.journal_flag = 1;
    FormJournalName("");
  } else if (status == 0) {
    qgwrld.journal_flag = 1;
    if (FormJournalName(value) != 0) FormJournalName("");
  } else {
    qgwrld.journal_flag = 0;
  }
}

void Seintp(int parameter, int value) {
  const double real_value = 0.0;
  int status = 0;
  KI_seintp(&parameter, &value, &real_value, &status);
  qxerr(&status);
}

void SetSmp(int mode, int count, bool single_processor) {
  QW_SESSION_smp_o_s options;
  options.o_t_version = 1;
  options.mode = mode;
  options.n_threads = count;
  options.single_processor = single_processor ? QW_LOGICAL_true : QW_LOGICAL_false;
  KI__set_ignore_mild_errors(true);
  const int result = QW_SESSION_set_smp(&options);
  KI__set_ignore_mild_errors(false);
  if (result == QW_ERROR_unsupported) ERROR_lprintf("*** QW function QW_SESSION_set_smp failed ***\n");
}

void SetSmpOff() { SetSmp(QW_SESSION_smp_off_c, 0, false); }

void CheckSessionWorld() { Kora::System::Gemkor::Session::GetSession().CheckWorld(); }

// Sets the kernel's modelling behaviour; an exception becomes a reported severe error whose
// code is taken as the failure.
void StartGemkorBehaviour() {
  Kora::Modl::GemkorBehaviour behaviour;
  behaviour.behaviour = SYS_BEHAVIOUR_START;
  int code = 0;
  try {
    code = Kora::Modl::QVGemkorVersioningService::StartGemkorBehaviour(nullptr, behaviour);
  } catch (const std::exception& error) {
    Kora::Error::Severe severe = Kora::Error::Severe::Convert(error);
    severe.AddSourcePlace(__FILE__, __LINE__);
    severe.Report();
    code = severe.askCode();
  }
  if (code != 0) {
    ERROR_raise(__FILE__, __LINE__, SYS_GEMKOR_ERROR_BASE + code, "Gemkor ifail %d from QW_SESSION_behaviour_start",
                code);
  }
}

void LogKernelVersion() {
  QW_SESSION_kernel_version_s v{};
  QW_SESSION_ask_kernel_version(&v);
  ERROR_lprintf("Gemkor version %d.%d build %d on %02d:%02d:%02d %02d-%02d-%02d\n", v.major_version, v.minor_version,
                v.build, v.hour, v.minute, v.second, v.day, v.month, v.year);
}

// Deletes a journal that was asked for only through the environment.
void DeleteEnvironmentJournal() {
  if (qgwrld.journal_flag == 1 || qgwrld.journal_spec[0] == '\0') return;
  char spec[FRUST_FSPEC_BUFFER] = {};
  int file_type = kJournalFileType;
  int status = 0;
  // Naming the journal of a session that wrote one answers 1000 (the file exists), which is the
  // expected case here: its specification is then the journal guise's file name. The naming
  // must not leave its journal code behind for later failures.
  const int saved_context = vkierr.context;
  qxjnam(qgwrld.journal_spec, spec, &file_type, &status);
  if (status == kJournalExists) {
    const int guise = kJournalGuise;
    const int format = kJournalFormat;
    const int length = qgwrld.journal_spec_length;
    char simple[FRUST_FSPEC_BUFFER] = {};
    FFNAME(&guise, &format, qgwrld.journal_spec, &length, spec, simple, &status);
  }
  vkierr.context = saved_context;
  if (status != 0) {
    ERROR_lprintf("QXSTOP: qxjnam of '%s' failed %d\n", qgwrld.journal_spec, status);
    return;
  }
  fm1510(spec, &status);
  if (status != 0) ERROR_lprintf("QXSTOP: Deleting '%s' failed %d\n", spec, status);
}

}  // namespace

void SYS_report_gemkor_memory() {
  QW_LOGICAL_t in_kernel = QW_LOGICAL_false;
  QW_SESSION_is_in_kernel_2(&in_kernel);
  if (in_kernel) {
    ERROR_lprintf("\nRan out of memory while in gemkor, can not get its statistics\n");
    return;
  }
  int64_t total = 0;
  int64_t free_bytes = 0;
  QW_SESSION_ask_memory_usage(&total, &free_bytes);
  ERROR_lprintf("\nGemkor memory stats: total %dkb, free %dkb\n", static_cast<int>(total / 1024),
                static_cast<int>(free_bytes / 1024));
}

void SYS_raise_facet_start_failure(int ifail) {
  if (ifail == QW_ERROR_version_mismatch) {
    ERROR_raise(__FILE__, __LINE__, SYS_FACET_START_ERROR,
                "Couldn't start QP. ifail %d from QP_SESSION_start because of mismatched QG and QP versions", ifail);
  }
  ERROR_raise(__FILE__, __LINE__, SYS_FACET_START_ERROR, "Couldn't start QP. ifail %d from QP_SESSION_start", ifail);
}

void SYS_setup_gemkor_smp() {
  const std::optional<std::string> value = SmpEnableValue();
  const SmpMode mode = SmpModeOf(value);
  const int processors = MACH_ask_number_of_processors();
  g_session.processors = processors;
  const bool forced = value && value->rfind("FORCE_", 0) == 0;
  if (!forced) {
    QW_SESSION_smp_info_s info{};
    info.o_t_version = 1;
    QW_SESSION_ask_smp(&info);
    const bool kernel_can = info.max_processors > 1;
    if (mode == SmpMode::kOff) {
      if (kernel_can) SetSmpOff();
      g_session.smp_on = false;
      g_session.threads = 0;
      return;
    }
    if (!kernel_can || processors <= 1) {
      if (processors > 1 && !kernel_can) {
        ERROR_lprintf("*** SMP is not supported by Gemkor on this machine\n");
      } else {
        ERROR_lprintf("*** SMP cannot be enabled since only one processor is present\n");
        if (kernel_can) SetSmpOff();
      }
      g_session.smp_on = false;
      g_session.threads = 0;
      return;
    }
  }
  int token = QW_SESSION_smp_all_c;
  int count = 1;
  int threads = std::min(processors, kMaxSmpThreads);
  if ((mode == SmpMode::kExactly4 && processors >= 4) || mode == SmpMode::kExactly2) {
    token = QW_SESSION_smp_exact_c;
    count = mode == SmpMode::kExactly4 ? 4 : 2;
    threads = count;
  }
  ERROR_lprintf("*** Enabling SMP using %d threads on %d processors ***\n", threads, processors);
  g_session.smp_on = true;
  g_session.threads = threads;
  SetSmp(token, count, processors == 1);
}

void SYS_start_gemkor_session() {
  if (!g_session.env_journal_read) {
    g_session.env_journal_read = true;
    g_session.env_journal = Kora::System::EnvironmentVariable("QKII_GEMKOR_JOURNAL").GetValue() == "1";
  }
  SYS_ask_journal_switch();
  if (!g_session.oom_handler_registered) {
    g_session.oom_handler_registered = true;
    SYS_register_out_of_memory_handler(SYS_report_gemkor_memory);
  }
  FRUST_register_callbacks();

  bool journal_at_entry = false;
  if (qgwrld.journal_flag == 1) {
    journal_at_entry = true;
    g_session.journal_on = true;
    MODL_set_journal_on(true);
  }
  qgwrld.started = 1;
  swpcom.reals[0] = 10.0;
  if (g_session.env_journal) {
    if (!g_session.journal_on) {
      int status = FormJournalName("");
      qxerr(&status);
      g_session.journal_on = true;
      qgwrld.journal_flag = 1;
    }
    MODL_set_journal_on(true);
  } else if (!g_session.journal_on) {
    ClearWorldJournalSpec();
    qgwrld.journal_flag = 0;
    MODL_set_journal_on(false);
  }
  if (qgwrld.legacy_parameter_7 > 1) qgwrld.legacy_parameter_7 = 0;

  UNDO_CM_enable_partitions();
  FR_QGMARK_init_module(qgwrld.rollback_size, SYS_restart_gemkor_session);
  bool delta_memory = false;
  PMAN_ask_logical("LoadRollbackDataMemory", &delta_memory);
  FR_QGMARK_set_delta_memory_option(delta_memory);

  QW_SESSION_start_o_s options;
  options.o_t_version = 1;
  options.journal_file = g_session.journal_on ? qgwrld.journal_spec : "";
  options.user_field_size = 0;
  options.check_arguments = QW_LOGICAL_true;
  const int ifail = QW_SESSION_start(&options);
  if (ifail != 0) {
    ERROR_raise(__FILE__, __LINE__, SYS_GEMKOR_ERROR_BASE + ifail, "Gemkor ifail %d from QW_SESSION_start", ifail);
  }
  QP_SESSION_start_o_s facet_options;
  facet_options.o_t_version = 1;
  facet_options.register_fn = QW_SESSION_register;
  const int facet_ifail = QP_SESSION_start(&facet_options);
  if (facet_ifail != 0) SYS_raise_facet_start_failure(facet_ifail);

  SYS_setup_gemkor_smp();
  QW_SESSION_set_roll_forward(QW_LOGICAL_false);
  KI_init_qw();
  KI_InitQP();
  StartGemkorBehaviour();

  QP_FRU_table_s facet_table;
  FACET_set_nonpersistent_qp_frustrum_table(&facet_table);
  QP_SESSION_register_frustrum(kFacetFrustrumName, &facet_table);
  FACET_reset_topol_cache();

  LogKernelVersion();
  if (!journal_at_entry) {
    qgwrld.journal_flag = 0;
    Seintp(2, 0);
  }
  Seintp(6, 1);
  Seintp(1, 0);
  Seintp(10, 0);
  Seintp(7, static_cast<int>(qgwrld.legacy_parameter_7));
  qx_create_tag_table();
  int bulletin_mode = 0;
  qxsbul(&bulletin_mode);
  Seintp(11, 1);
  Seintp(12, 0);
  Seintp(13, 1);
  Seintp(16, 1);
  Seintp(8, 0);

  QX_ATT_define_attributes();
  QX_init_kernel_undo_module();
  const int attdef_ifail = init_attributes();
  if (attdef_ifail != 0) throw Kora::Error::Severe(attdef_ifail, "Cannot initialize attdefs", __FILE__, __LINE__);
  MONIKER_init_attdefs();
  CM_bpm_init_list();
  if (MACH__checking_level >= 1) FR_QGMARK_track_bodies();

  DEBUG_register_session_check_world_fn(CheckSessionWorld);
  Kora::System::Gemkor::Session::GetSession().NotifyStart();
}

void SYS_restart_gemkor_session() {
  Kora::System::Gemkor::Session::GetSession().NotifyStop();
  Kora::Modl::GemkorBehaviour behaviour;
  behaviour.behaviour = SYS_BEHAVIOUR_STOP;
  Kora::Modl::QVGemkorVersioningService::StopGemkorBehaviour(nullptr, behaviour);
  int status = 0;
  qxstop(&status);
  qxerr(&status);
  SYS_start_gemkor_session();
  qxerr(&status);
  UNDO_QG_init_default_partition();
  QGLOAD_init_module();
}

void SYS__reset_session_state_for_tests() {
  g_session = SessionState{};
  std::lock_guard<std::mutex> lock(g_smp_mutex);
  g_smp_value.reset();
}

void qxstop(int* status) {
  const int facet_code = QX_stop_facet_session();
  if (MACH__checking_level >= 1 && facet_code != 0) {
    ERROR_note(__FILE__, __LINE__, "QP session failed to stop and returned error %d", facet_code);
  }
  const int code = QW_SESSION_stop();
  *status = code != 0 ? code : facet_code;
  DeleteEnvironmentJournal();
}

void sys61() {
  int status = 0;
  qxstop(&status);
  qxerr(&status);
  qgwrld.journal_flag = 0;
}

int SYS_ask_gemkor_processors() { return g_session.processors; }
bool SYS_ask_gemkor_smp() { return g_session.smp_on; }
int SYS_ask_gemkor_threads() { return g_session.threads; }

namespace Kora::System::Gemkor {

namespace {

template <class T>
void AddOnce(std::vector<T*>& list, T* item) {
  if (item != nullptr && std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

template <class T>
void RemoveFirst(std::vector<T*>& list, T* item) {
  auto found = std::find(list.begin(), list.end(), item);
  if (found != list.end()) list.erase(found);
}

// Frees the kernel's part array however the check leaves.
class KernelArray {
 public:
  ~KernelArray() {
    if (data != nullptr) QW_MEMORY_free(data);
  }
  int count = 0;
  int* data = nullptr;
};

}  // namespace

Session::Session() = default;
Session::Session(const Session& other) = default;
Session::Session(Session&& other) noexcept = default;
Session& Session::operator=(const Session& other) = default;
Session& Session::operator=(Session&& other) noexcept = default;
Session::~Session() = default;

Session& Session::GetSession() {
  // Never destroyed: listeners and clients may go at exit after the singleton would.
  alignas(Session) static unsigned char storage[sizeof(Session)];
  static Session* const session = ::new (storage) Session();
  return *session;
}

void Session::AddListener(ISessionListener* listener) { AddOnce(listeners_, listener); }
void Session::RemoveListener(ISessionListener* listener) { RemoveFirst(listeners_, listener); }
void Session::AddClient(IGemkorClient* client) { AddOnce(clients_, client); }
void Session::RemoveClient(IGemkorClient* client) { RemoveFirst(clients_, client); }

// Each notification walks a copy, so a listener may add or remove listeners while it is told.
void Session::NotifyStart() {
  const std::vector<ISessionListener*> listeners = listeners_;
  for (ISessionListener* listener : listeners) listener->OnGemkorStart();
}

void Session::NotifyStop() {
  const std::vector<ISessionListener*> listeners = listeners_;
  for (ISessionListener* listener : listeners) listener->OnGemkorStop();
}

void Session::NotifyOnBodyTransformed(int body, int transform, Kora::FEATURE_RECORD* feature) {
  const std::vector<ISessionListener*> listeners = listeners_;
  for (ISessionListener* listener : listeners) listener->OnBodyTransformed(body, transform, feature);
}

void Session::NotifyOnRemoveParameters(int body) {
  const std::vector<ISessionListener*> listeners = listeners_;
  for (ISessionListener* listener : listeners) listener->OnRemoveParameters(body);
}

void Session::CheckWorld() const {
  const std::vector<int> referenced_by_objects = OM_ask_all_referenced_ki_tags();
  std::unordered_set<int> referenced(referenced_by_objects.begin(), referenced_by_objects.end());
  for (const IGemkorClient* client : clients_) {
    std::set<int> used;
    client->GetUsedBodies(used);
    referenced.insert(used.begin(), used.end());
  }
  KernelArray parts;
  if (QW_SESSION_ask_parts(&parts.count, &parts.data) != 0) return;
  std::vector<int> leaked;
  for (int i = 0; i < parts.count; ++i) {
    int entity_class = 0;
    if (QW_ENTITY_ask_class(parts.data[i], &entity_class) == 0 && entity_class == QW_CLASS_body &&
        referenced.count(parts.data[i]) == 0) {
      leaked.push_back(parts.data[i]);
    }
  }
  if (leaked.empty()) return;
  char text[640];
  std::snprintf(text, sizeof(text),
                " [%lu] Gemkor bodies are not referenced by QV. This indicates that these bodies are leaking\n"
                " Perhaps solid bodies were copied and not deleted.\n"
                " Please inspect syslog to identify where these bodies were created.\n"
                " Do note that you get better tracebacks on non-Win32 platforms.\n",
                static_cast<unsigned long>(leaked.size()));
  // The creation sites are written before the failed assertion ends the check.
  FR_QGMARK_print_body_creation_site(static_cast<int>(leaked.size()), leaked.data());
  ERROR_assertion_failed(__FILE__, kLeakAssertionLine, text);
}

ISessionListener::ISessionListener() { Session::GetSession().AddListener(this); }
ISessionListener::ISessionListener(const ISessionListener& /*other*/) {}
ISessionListener::~ISessionListener() { Session::GetSession().RemoveListener(this); }
void ISessionListener::OnBodyTransformed(int, int, Kora::FEATURE_RECORD*) {}
void ISessionListener::OnRemoveParameters(int) {}

IGemkorClient::IGemkorClient() { Session::GetSession().AddClient(this); }
IGemkorClient::IGemkorClient(const IGemkorClient& /*other*/) {}
IGemkorClient::~IGemkorClient() { Session::GetSession().RemoveClient(this); }
void IGemkorClient::GetUsedBodies(std::set<int>& /*bodies*/) const {}

DisableErrorHandler::DisableErrorHandler() : m_wasEnabled(KI_is_qw_error_handler_enabled()) {
  KI_disable_qw_error_handler();
}

DisableErrorHandler::~DisableErrorHandler() {
  if (m_wasEnabled) KI_enable_qw_error_handler();
}

}  // namespace Kora::System::Gemkor
