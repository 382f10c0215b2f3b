// The kernel session: start and stop with the frustrum's start and stop callbacks and the
// journal, registrations, version, SMP, partitions of the session and session switches.
#include <gemkor/qw_session.h>
#include <gemkor/qw_version.h>
#include <kora/mach.h>

#include <Precision.hxx>

#include <cstdio>
#include <memory>

#include "assembly_internal.h"
#include "kernel_internal.h"

namespace gemkor {
namespace {

int smp_capacity() {
  Kernel& k = K();
  return k.smp_capacity > 0 ? k.smp_capacity : MACH_ask_number_of_processors();
}

bool g_version_set = false;
QW_SESSION_kernel_version_s g_version{};

// Build stamp of this kernel, from the compiler's date and time ("Mmm dd yyyy", "hh:mm:ss"),
// unless a test gave one.
QW_SESSION_kernel_version_s build_version() {
  if (g_version_set) return g_version;
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const char* date = __DATE__;
  const char* time = __TIME__;
  QW_SESSION_kernel_version_s v{};
  v.major_version = 1;
  v.minor_version = 0;
  v.build = QW_VERSION_ask_stand_in();
  for (int m = 0; m < 12; ++m) {
    if (std::strncmp(date, kMonths[m], 3) == 0) v.month = m + 1;
  }
  int day = 0, year = 0, hour = 0, minute = 0, second = 0;
  std::sscanf(date + 4, "%d %d", &day, &year);
  std::sscanf(time, "%d:%d:%d", &hour, &minute, &second);
  v.day = day;
  v.year = year % 100;
  v.hour = hour;
  v.minute = minute;
  v.second = second;
  return v;
}

void end_session_state() {
  Kernel& k = K();
  k.records.clear();
  board_forget_events();
  k.partitions.clear();
  k.current_partition = 0;
  k.attdefs_by_name.clear();
  k.error_callbacks = QW_ERROR_callbacks_s{};
  k.hit_list.clear();
  k.smp_mode = QW_SESSION_smp_off_c;
  k.smp_threads = 0;
  k.behaviour = 0;
  k.int_params.fill(0);
  k.real_params.fill(0.0);
  k.running = false;
}

}  // namespace
}  // namespace gemkor

using namespace gemkor;

extern "C" {

QW_ERROR_code_t QW_SESSION_start(const QW_SESSION_start_o_s* options) {
  return call(
      "QW_SESSION_start", "STAMOD",
      [&] {
        Kernel& k = K();
        if (k.running) fail(QW_ERROR_already_started);
        QW_SESSION_start_o_s defaults;
        const QW_SESSION_start_o_s& o = options ? *options : defaults;
        if (o.o_t_version != 1) fail(QW_ERROR_bad_option);
        if (o.user_field_size != 0) fail(QW_ERROR_bad_value);
        QW_SESSION_set_check_arguments(o.check_arguments);
        if (k.fru.fstart) {
          int ifail = 0;
          k.fru.fstart(&ifail);
          if (ifail != 0) fail(QW_ERROR_fru_error);
        }
        k.running = true;
        try {
          k.current_partition = create_partition();
          define_system_attdefs();
          if (o.journal_file && *o.journal_file) journal_open(o.journal_file);
        } catch (...) {
          end_session_state();
          if (k.fru.fstop) {
            int ifail = 0;
            k.fru.fstop(&ifail);
          }
          throw;
        }
      },
      0);
}

QW_ERROR_code_t QW_SESSION_stop() {
  return call("QW_SESSION_stop", "STOMOD", [&] {
    Kernel& k = K();
    journal_close();
    debug_report_close();
    end_session_state();
    if (k.fru.fstop) {
      int ifail = 0;
      k.fru.fstop(&ifail);
      if (ifail != 0) fail(QW_ERROR_fru_error);
    }
  });
}

QW_ERROR_code_t QW_SESSION_is_running(QW_LOGICAL_t* running) {
  if (!running) return QW_ERROR_bad_value;
  *running = K().running ? QW_LOGICAL_true : QW_LOGICAL_false;
  return 0;
}

QW_ERROR_code_t QW_SESSION_register_fru_2(const QW_FRU_table_s* table) {
  return call(
      "QW_SESSION_register_fru_2", "REGFRU",
      [&] {
        if (!table) fail(QW_ERROR_bad_value);
        if (table->version != 1) fail(QW_ERROR_bad_option);
        Frustrum f;
        f.registered = true;
        f.fstart = table->fstart ? *table->fstart : nullptr;
        f.fstop = table->fstop ? *table->fstop : nullptr;
        f.fmallo = table->fmallo ? *table->fmallo : nullptr;
        f.fmfree = table->fmfree ? *table->fmfree : nullptr;
        f.ffoprd = table->ffoprd ? *table->ffoprd : nullptr;
        f.ffopwr = table->ffopwr ? *table->ffopwr : nullptr;
        f.ffclos = table->ffclos ? *table->ffclos : nullptr;
        f.ffread = table->ffread ? *table->ffread : nullptr;
        f.ffwrit = table->ffwrit ? *table->ffwrit : nullptr;
        f.ffseek = table->ffseek ? *table->ffseek : nullptr;
        f.fgcrcu = table->fgcrcu ? *table->fgcrcu : nullptr;
        f.fgevcu = table->fgevcu ? *table->fgevcu : nullptr;
        f.fgprcu = table->fgprcu ? *table->fgprcu : nullptr;
        f.fgcrsu = table->fgcrsu ? *table->fgcrsu : nullptr;
        f.fgevsu = table->fgevsu ? *table->fgevsu : nullptr;
        f.fgprsu = table->fgprsu ? *table->fgprsu : nullptr;
        // Memory handed out by the old allocator stays with it; the free callback of the new
        // table frees it, as the host's allocator is one allocator behind both tables.
        K().fru = f;
      },
      0);
}

namespace {
QW_LOGICAL_t g_check_arguments = QW_LOGICAL_true;
}  // namespace

QW_ERROR_code_t QW_SESSION_ask_check_arguments(QW_LOGICAL_t* check) {
  if (!check) return QW_ERROR_bad_value;
  *check = g_check_arguments;
  return 0;
}

QW_ERROR_code_t QW_SESSION_set_check_arguments(QW_LOGICAL_t check) {
  g_check_arguments = check ? QW_LOGICAL_true : QW_LOGICAL_false;
  return 0;
}

struct QW_SESSION_frustrum_copy_s {
  Frustrum fru;
};

QW_SESSION_frustrum_copy_s* QW_SESSION__copy_frustrum() {
  return std::make_unique<QW_SESSION_frustrum_copy_s>(QW_SESSION_frustrum_copy_s{K().fru}).release();
}

void QW_SESSION__restore_frustrum(QW_SESSION_frustrum_copy_s* copy) {
  const std::unique_ptr<QW_SESSION_frustrum_copy_s> owned(copy);
  if (owned) K().fru = owned->fru;
}

QW_ERROR_code_t QW_SESSION_register_indexio(const QW_INDEXIO_table_s* table) {
  return call(
      "QW_SESSION_register_indexio", "REGIIO",
      [&] {
        if (!table) fail(QW_ERROR_bad_value);
        K().indexio = *table;
        K().indexio_registered = true;
      },
      0);
}

// Called by the facet kernel; answers codes and never goes to the error handler.
QW_ERROR_code_t QW_SESSION_register(int client_version, int* kernel_version) {
  if (!K().running) return QW_ERROR_not_started;
  if (kernel_version) *kernel_version = QW_SESSION_interface_version;
  return client_version == QW_SESSION_interface_version ? 0 : QW_ERROR_version_mismatch;
}

QW_ERROR_code_t QW_SESSION_ask_kernel_version(QW_SESSION_kernel_version_s* version) {
  return call(
      "QW_SESSION_ask_kernel_version", "OUVERS",
      [&] {
        if (!version) fail(QW_ERROR_bad_value);
        *version = build_version();
      },
      kNoJournal);
}

QW_ERROR_code_t QW_SESSION_ask_precision(double* linear, double* angular) {
  return call(
      "QW_SESSION_ask_precision", "OUPREC",
      [&] {
        if (!linear || !angular) fail(QW_ERROR_bad_value);
        *linear = Precision::Confusion();
        *angular = Precision::Angular();
      },
      kNoJournal);
}

QW_ERROR_code_t QW_SESSION_ask_smp(QW_SESSION_smp_info_s* smp) {
  return call(
      "QW_SESSION_ask_smp", "OUSMP",
      [&] {
        if (!smp) fail(QW_ERROR_bad_value);
        Kernel& k = K();
        *smp = QW_SESSION_smp_info_s{1, k.smp_mode, k.smp_threads, smp_capacity()};
      },
      0);
}

QW_ERROR_code_t QW_SESSION_set_smp(const QW_SESSION_smp_o_s* smp) {
  return call("QW_SESSION_set_smp", "SESMP", [&] {
    if (!smp) fail(QW_ERROR_bad_value);
    if (smp->o_t_version != 1) fail(QW_ERROR_bad_option);
    Kernel& k = K();
    switch (smp->mode) {
      case QW_SESSION_smp_off_c:
        k.smp_mode = smp->mode;
        k.smp_threads = 0;
        return;
      case QW_SESSION_smp_all_c:
        if (smp_capacity() <= 1) fail(QW_ERROR_unsupported);
        k.smp_mode = smp->mode;
        k.smp_threads = smp_capacity();
        return;
      case QW_SESSION_smp_exact_c:
        if (smp->n_threads < 1) fail(QW_ERROR_bad_value);
        if (smp_capacity() <= 1) fail(QW_ERROR_unsupported);
        k.smp_mode = smp->mode;
        k.smp_threads = smp->n_threads;
        return;
      default:
        fail(QW_ERROR_bad_option);
    }
  });
}

void QW_SESSION__set_smp_capacity(int processors) { K().smp_capacity = processors > 0 ? processors : 0; }

void QW_SESSION__set_kernel_version(const QW_SESSION_kernel_version_s* version) {
  g_version_set = version != nullptr;
  if (version) g_version = *version;
}

QW_ERROR_code_t QW_SESSION_ask_parts(int* n_parts, int** parts) {
  return call(
      "QW_SESSION_ask_parts", "OUPART",
      [&] {
        Kernel& k = K();
        std::vector<int> all;
        for (int p : k.partitions) {
          const auto& bodies = partition_record(p).partition_data->bodies;
          all.insert(all.end(), bodies.begin(), bodies.end());
          const std::vector<int> assemblies = partition_assemblies(p);
          all.insert(all.end(), assemblies.begin(), assemblies.end());
        }
        answer_tags(all, n_parts, parts);
      },
      kNeedsSession | kNoJournal);
}

QW_ERROR_code_t QW_SESSION_ask_partitions(int* n_partitions, int** partitions) {
  return call(
      "QW_SESSION_ask_partitions", "OUPTNS", [&] { answer_tags(K().partitions, n_partitions, partitions); },
      kNeedsSession | kNoJournal);
}

QW_ERROR_code_t QW_SESSION_ask_curr_partition(int* partition) {
  return call(
      "QW_SESSION_ask_curr_partition", "OUCUPT",
      [&] {
        if (!partition) fail(QW_ERROR_bad_value);
        *partition = K().current_partition;
      },
      kNeedsSession | kNoJournal);
}

QW_ERROR_code_t QW_SESSION_set_curr_partition(int partition) {
  return call("QW_SESSION_set_curr_partition", "SECUPT", [&] {
    partition_record(partition);
    K().current_partition = partition;
  });
}

QW_ERROR_code_t QW_SESSION_ask_memory_usage(int64_t* total_bytes, int64_t* free_bytes) {
  return call(
      "QW_SESSION_ask_memory_usage", "OUMEMU",
      [&] {
        Kernel& k = K();
        if (total_bytes) {
          *total_bytes = k.allocated_bytes + static_cast<int64_t>(k.records.size() * sizeof(Record));
        }
        if (free_bytes) *free_bytes = 0;
      },
      kNoJournal);
}

// Not a call of its own: it must see the calls in progress.
QW_ERROR_code_t QW_SESSION_is_in_kernel_2(QW_LOGICAL_t* in_kernel) {
  if (!in_kernel) return QW_ERROR_bad_value;
  *in_kernel = K().depth > 0 ? QW_LOGICAL_true : QW_LOGICAL_false;
  return 0;
}

QW_ERROR_code_t QW_SESSION_set_roll_forward(QW_LOGICAL_t roll_forward) {
  return call(
      "QW_SESSION_set_roll_forward", "SEROLF", [&] { K().roll_forward = roll_forward != 0; }, 0);
}

QW_ERROR_code_t QW_SESSION_ask_roll_forward(QW_LOGICAL_t* roll_forward) {
  if (!roll_forward) return QW_ERROR_bad_value;
  *roll_forward = K().roll_forward ? QW_LOGICAL_true : QW_LOGICAL_false;
  return 0;
}

QW_ERROR_code_t QW_SESSION_set_check_self_int(QW_LOGICAL_t check) {
  return call(
      "QW_SESSION_set_check_self_int", "SECHSI", [&] { K().check_self_int = check != 0; }, 0);
}

QW_ERROR_code_t QW_SESSION_ask_check_self_int(QW_LOGICAL_t* check) {
  if (!check) return QW_ERROR_bad_value;
  *check = K().check_self_int ? QW_LOGICAL_true : QW_LOGICAL_false;
  return 0;
}

QW_ERROR_code_t QW_SESSION_set_check_continuity(QW_LOGICAL_t check) {
  return call(
      "QW_SESSION_set_check_continuity", "SECHCO", [&] { K().check_continuity = check != 0; }, 0);
}

QW_ERROR_code_t QW_SESSION_ask_check_continuity(QW_LOGICAL_t* check) {
  if (!check) return QW_ERROR_bad_value;
  *check = K().check_continuity ? QW_LOGICAL_true : QW_LOGICAL_false;
  return 0;
}

QW_ERROR_code_t QW_SESSION_comment(const char* text) {
  return call(
      "QW_SESSION_comment", "COMMNT",
      [&] {
        Kernel& k = K();
        if (!k.journalling) fail(QW_ERROR_not_journalling);
        std::string all = text ? text : "";
        size_t start = 0;
        do {
          size_t end = all.find('\n', start);
          std::string piece = all.substr(start, end == std::string::npos ? std::string::npos : end - start);
          if (!piece.empty() || end == std::string::npos) journal_write_line("# " + piece);
          start = end == std::string::npos ? all.size() + 1 : end + 1;
        } while (start < all.size());
      },
      kNeedsSession | kNoJournal);
}

QW_ERROR_code_t QW_SESSION_behaviour_start(const QW_SESSION_behaviour_o_s* behaviour) {
  return call("QW_SESSION_behaviour_start", "STABEH", [&] {
    if (!behaviour) fail(QW_ERROR_bad_value);
    if (behaviour->behaviour != 25841) fail(QW_ERROR_bad_option);
    K().behaviour = behaviour->behaviour;
  });
}

QW_ERROR_code_t QW_SESSION_behaviour_stop(const QW_SESSION_behaviour_o_s* behaviour) {
  return call("QW_SESSION_behaviour_stop", "STOBEH", [&] {
    if (!behaviour) fail(QW_ERROR_bad_value);
    if (behaviour->behaviour != 25840) fail(QW_ERROR_bad_option);
    K().behaviour = 0;
  });
}

}  // extern "C"
