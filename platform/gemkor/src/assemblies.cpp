// Kernel assemblies of the stand-in: session-level records listing their instances, each
// instance naming its body.
#include <gemkor/qw_assembly.h>

#include "kernel_internal.h"

using namespace gemkor;

namespace {

// Assemblies and instances are kept as session-level records with tag lists of their own class.
Record& need_class(int tag, int cls) {
  Record& r = need(tag);
  if (r.kind != Kind::list || r.cls != cls) fail(QW_ERROR_wrong_class, tag);
  return r;
}

int make(int cls, std::vector<int> ints) {
  Record r;
  r.kind = Kind::list;
  r.cls = cls;
  r.ints = std::move(ints);
  const int tag = new_tag();
  add_record(tag, std::move(r));
  return tag;
}

}  // namespace

QW_ERROR_code_t QW_ASSEMBLY_create(int* assembly) {
  return call("QW_ASSEMBLY_create", "CRASSY", [&] {
    if (assembly == nullptr) fail(QW_ERROR_bad_value);
    *assembly = make(QW_CLASS_assembly, {});
  });
}

QW_ERROR_code_t QW_INSTANCE_create(int assembly, int body, int* instance) {
  return call("QW_INSTANCE_create", "CRINST", [&] {
    if (instance == nullptr) fail(QW_ERROR_bad_value);
    *instance = 0;
    need_class(assembly, QW_CLASS_assembly);
    need_body(body);
    const int tag = make(QW_CLASS_instance, {body});
    need(tag).owner = assembly;
    need(assembly).ints.push_back(tag);
    *instance = tag;
  });
}

QW_ERROR_code_t QW_ASSEMBLY_ask_instances(int assembly, int* n_instances, int** instances) {
  return call(
      "QW_ASSEMBLY_ask_instances", "RRASIN",
      [&] {
        if (n_instances == nullptr || instances == nullptr) fail(QW_ERROR_bad_value);
        *n_instances = 0;
        *instances = nullptr;
        const Record& r = need_class(assembly, QW_CLASS_assembly);
        std::vector<int> live;
        for (int tag : r.ints) {
          if (find(tag) != nullptr) live.push_back(tag);
        }
        *n_instances = static_cast<int>(live.size());
        if (live.empty()) return;
        *instances = static_cast<int*>(kernel_alloc(live.size() * sizeof(int)));
        std::copy(live.begin(), live.end(), *instances);
      },
      kNeedsSession | kNoJournal);
}

QW_ERROR_code_t QW_INSTANCE_ask_part(int instance, int* body) {
  return call(
      "QW_INSTANCE_ask_part", "RRINPT",
      [&] {
        if (body == nullptr) fail(QW_ERROR_bad_value);
        *body = 0;
        const Record& r = need_class(instance, QW_CLASS_instance);
        const int target = r.ints.empty() ? 0 : r.ints[0];
        const Record* b = find(target);
        *body = b != nullptr && b->kind == Kind::body ? target : 0;
      },
      kNeedsSession | kNoJournal);
}
