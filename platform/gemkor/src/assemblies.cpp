// Kernel assemblies of the stand-in: records of a partition listing their instances, each
// instance placing a body or another assembly.
#include <gemkor/qw_assembly.h>

#include "assembly_internal.h"
#include "kernel_internal.h"

using namespace gemkor;

// Kernel calls to make assemblies and instances and to ask about them: each one runs inside call,
// reports a bad argument through fail and leaves the record work to the helpers of
// assembly_internal.h, and the enquiries alone pass kNoJournal.
QW_ERROR_code_t QW_ASSEMBLY_create_empty(int* assembly) {
  return call("QW_ASSEMBLY_create_empty", "CRASSY", [&] {
    if (assembly == nullptr) fail(QW_ERROR_bad_value);
    *assembly = make_assembly(K().current_partition);
  });
}

QW_ERROR_code_t QW_INSTANCE_create(int assembly, int part, int* instance) {
  return call("QW_INSTANCE_create", "CRINST", [&] {
    if (instance == nullptr) fail(QW_ERROR_bad_value);
    *instance = 0;
    // The answer is already 0 here, so a refused assembly leaves the caller with no tag rather
    // than an old value.
    if (!is_assembly(assembly)) fail(QW_ERROR_wrong_class, assembly);
    *instance = make_instance(assembly, part, {});
  });
}

QW_ERROR_code_t QW_ASSEMBLY_ask_instances(int assembly, int* n_instances, int** instances) {
  return call(
      "QW_ASSEMBLY_ask_instances", "RRASIN",
      [&] {
        if (n_instances == nullptr || instances == nullptr) fail(QW_ERROR_bad_value);
        *n_instances = 0;
        *instances = nullptr;
        answer_tags(assembly_instances(assembly), n_instances, instances);
      },
      kNeedsSession | kNoJournal);
}

QW_ERROR_code_t QW_ASSEMBLY_ask_parts(int assembly, int* n_parts, int** parts) {
  return call(
      "QW_ASSEMBLY_ask_parts", "RRASPT",
      [&] {
        if (n_parts == nullptr || parts == nullptr) fail(QW_ERROR_bad_value);
        *n_parts = 0;
        *parts = nullptr;
        // Tested after both answers are cleared, so a tag of the wrong class leaves a count of 0
        // and a null list.
        if (!is_assembly(assembly)) fail(QW_ERROR_wrong_class, assembly);
        answer_tags(assembly_parts(assembly), n_parts, parts);
      },
      kNeedsSession | kNoJournal);
}

// An answer of 0 without an error is possible: an instance stays when the part it places is
// deleted.
QW_ERROR_code_t QW_INSTANCE_ask_part(int instance, int* part) {
  return call(
      "QW_INSTANCE_ask_part", "RRINPT",
      [&] {
        if (part == nullptr) fail(QW_ERROR_bad_value);
        *part = 0;
        *part = instance_part(instance);
      },
      kNeedsSession | kNoJournal);
}
