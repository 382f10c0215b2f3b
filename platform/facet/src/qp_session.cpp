// The facet kernel's session: start with the interface-version check against the modelling
// kernel, stop, and the named frustrum tables it is given.
#include <facet/qp_session.h>

#include <map>
#include <string>

namespace {

// One process-wide record holds a running flag and a map of tables by name, and the extern "C"
// calls below read or change it. Starting sets the flag only after the callback reports the exact
// interface version expected, so a failed start changes nothing and can be repeated. Tables are
// independent of the flag: they can be registered before a start and they outlast a stop.
struct FacetKernel {
  bool running = false;
  std::map<std::string, QP_FRU_table_s> tables;
};

FacetKernel& QP() {
  // Allocated once and never deleted, so the record stays usable by calls made during static
  // destruction.
  static FacetKernel* kernel = new FacetKernel();
  return *kernel;
}

}  // namespace

extern "C" {

QW_ERROR_code_t QP_SESSION_start(const QP_SESSION_start_o_s* options) {
  FacetKernel& qp = QP();
  if (!options || options->o_t_version != 1 || !options->register_fn) return QW_ERROR_bad_option;
  if (qp.running) return QW_ERROR_already_started;
  int kernel_version = 0;
  QW_ERROR_code_t code = options->register_fn(QW_SESSION_interface_version, &kernel_version);
  // This code passes through unchanged so the caller can tell it from a mismatch; other callback
  // failures become QW_ERROR_version_mismatch.
  if (code == QW_ERROR_not_started) return code;
  if (code != 0 || kernel_version != QW_SESSION_interface_version) return QW_ERROR_version_mismatch;
  qp.running = true;
  return 0;
}

QW_ERROR_code_t QP_SESSION_stop(const QP_SESSION_stop_o_s* options) {
  FacetKernel& qp = QP();
  // Null options are accepted here, unlike in the start call.
  if (options && options->o_t_version != 1) return QW_ERROR_bad_option;
  if (!qp.running) return QW_ERROR_not_started;
  qp.running = false;
  return 0;
}

QW_ERROR_code_t QP_SESSION_is_running(QW_LOGICAL_t* running) {
  if (!running) return QW_ERROR_bad_value;
  *running = QP().running ? QW_LOGICAL_true : QW_LOGICAL_false;
  return 0;
}

QW_ERROR_code_t QP_SESSION_register_frustrum(const char* name, const QP_FRU_table_s* table) {
  if (!name || !*name) return QW_ERROR_bad_value;
  // A null table removes the name, and succeeds even if it was not registered.
  if (!table) {
    QP().tables.erase(name);
    return 0;
  }
  if (table->version != 1) return QW_ERROR_bad_option;
  // Stores a copy of the struct, replacing an earlier one of that name.
  QP().tables[name] = *table;
  return 0;
}

QW_ERROR_code_t QP_SESSION_ask_frustrum(const char* name, QW_LOGICAL_t* registered) {
  if (!name || !registered) return QW_ERROR_bad_value;
  *registered = QP().tables.count(name) ? QW_LOGICAL_true : QW_LOGICAL_false;
  return 0;
}

}  // extern "C"
