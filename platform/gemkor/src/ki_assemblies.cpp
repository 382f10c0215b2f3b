// Assemblies through the older interface: assemblies, instances placed by their own copy of a
// transform, and the part state that transmit and receive leave on bodies and assemblies.
#include <gemkor/ki_assembly.h>

#include <algorithm>

#include "assembly_internal.h"
#include "kernel_internal.h"

namespace gemkor {

const std::vector<double>& instance_matrix(int instance) {
  const Record& r = need(instance);
  if (r.kind != Kind::list || r.cls != QW_CLASS_instance) fail(QW_ERROR_wrong_class, instance);
  return r.reals;
}

int instance_body(int instance) {
  const Record& r = need(instance);
  if (r.kind != Kind::list || r.cls != QW_CLASS_instance) fail(QW_ERROR_wrong_class, instance);
  const int body = r.ints.empty() ? 0 : r.ints[0];
  const Record* b = find(body);
  return b != nullptr && b->kind == Kind::body ? body : 0;
}

std::vector<int> assembly_instances(int assembly) {
  const Record& r = need(assembly);
  if (r.kind != Kind::list || r.cls != QW_CLASS_assembly) fail(QW_ERROR_wrong_class, assembly);
  std::vector<int> live;
  for (int tag : r.ints) {
    if (find(tag) != nullptr) live.push_back(tag);
  }
  return live;
}

bool is_assembly(int tag) {
  const Record* r = find(tag);
  return r != nullptr && r->kind == Kind::list && r->cls == QW_CLASS_assembly;
}

int make_assembly() {
  Record r;
  r.kind = Kind::list;
  r.cls = QW_CLASS_assembly;
  const int tag = new_tag();
  add_record(tag, std::move(r));
  return tag;
}

int make_instance(int assembly, int body, const std::vector<double>& matrix) {
  Record& a = need(assembly);
  if (a.kind != Kind::list || a.cls != QW_CLASS_assembly) fail(QW_ERROR_wrong_class, assembly);
  need_body(body);
  if (!matrix.empty() && matrix.size() != 16) fail(QW_ERROR_bad_value);
  Record r;
  r.kind = Kind::list;
  r.cls = QW_CLASS_instance;
  r.owner = assembly;
  r.ints = {body};
  r.reals = matrix;
  const int tag = new_tag();
  add_record(tag, std::move(r));
  need(assembly).ints.push_back(tag);
  return tag;
}

std::vector<int> instances_of_body(int body) {
  std::vector<int> out;
  for (const auto& [tag, r] : K().records) {
    if (r.kind == Kind::list && r.cls == QW_CLASS_instance && !r.ints.empty() && r.ints[0] == body &&
        is_assembly(r.owner)) {
      const std::vector<int>& members = need(r.owner).ints;
      if (std::find(members.begin(), members.end(), tag) != members.end()) out.push_back(tag);
    }
  }
  std::sort(out.begin(), out.end());
  return out;
}

int instance_owner(int instance, int entity_class) {
  switch (entity_class) {
    case QW_CLASS_body:
      return instance_body(instance);
    case QW_CLASS_assembly:
      return is_assembly(need(instance).owner) ? need(instance).owner : 0;
    case QW_CLASS_transf: {
      const std::vector<double>& m = instance_matrix(instance);
      if (m.empty()) return 0;
      Record r;
      r.kind = Kind::transf;
      r.cls = QW_CLASS_transf;
      std::copy(m.begin(), m.end(), r.matrix.begin());
      const int tag = new_tag();
      add_record(tag, std::move(r));
      return tag;
    }
    default:
      fail(QW_ERROR_bad_value, instance);
  }
}

}  // namespace gemkor

using namespace gemkor;

namespace {

constexpr unsigned kKiMake = kNeedsSession | kLegacy;
constexpr unsigned kKiAsk = kNeedsSession | kLegacy | kNoJournal;

Record& need_part(int tag) {
  Record& r = need(tag);
  if (r.kind != Kind::body && !is_assembly(tag)) fail(QW_ERROR_wrong_class, tag);
  return r;
}

}  // namespace

extern "C" {

void KI_creass(const int* type, int* assembly, int* ifail) {
  legacy("KI_creass", "CREASS", ifail, kKiMake, [&] {
    must(type);
    must(assembly);
    *assembly = 0;
    if (*type != KI_ASSEMBLY_type_c) fail(QW_ERROR_bad_value);
    *assembly = make_assembly();
  });
}

void KI_creins(const int* assembly, const int* body, const int* transf, const int* type, int* instance, int* ifail) {
  legacy("KI_creins", "CREINS", ifail, kKiMake, [&] {
    must(assembly);
    must(body);
    must(type);
    must(instance);
    *instance = 0;
    if (*type != KI_INSTANCE_type_c) fail(QW_ERROR_bad_value);
    std::vector<double> matrix;
    if (transf != nullptr && *transf != 0) {
      const Record& t = need(*transf, Kind::transf);
      matrix.assign(t.matrix.begin(), t.matrix.end());
    }
    *instance = make_instance(*assembly, *body, matrix);
  });
}

void KI_oupart(const int* part, const int* buffer_length, char* key, int* state, int* ifail) {
  legacy("KI_oupart", "OUPART", ifail, kKiAsk, [&] {
    must(part);
    must(buffer_length);
    must(key);
    must(state);
    if (*buffer_length < 1) fail(QW_ERROR_bad_value);
    const Record& r = need_part(*part);
    // Keys are given only by the host's part store, which works through partitions; a part of
    // this interface therefore has none.
    key[0] = '\0';
    *state = r.part_state == 0 ? KI_PART_state_new_c : r.part_state;
  });
}

void KI_sestpa(const int* part, const int* state, int* ifail) {
  legacy("KI_sestpa", "SESTPA", ifail, kKiMake, [&] {
    must(part);
    must(state);
    if (*state != KI_PART_state_anonymous_c) fail(QW_ERROR_bad_value);
    Record& r = need_part(*part);
    r.part_state = *state;
    if (r.kind == Kind::body) touch(r.partition);
  });
}

void KI_idncen(const int* entity, const int* entity_class, int* count, int* ifail) {
  legacy("KI_idncen", "IDNCEN", ifail, kKiAsk, [&] {
    must(entity);
    must(entity_class);
    must(count);
    *count = 0;
    if (*entity_class != QW_CLASS_instance) fail(QW_ERROR_bad_value);
    need_body(*entity);
    *count = static_cast<int>(instances_of_body(*entity).size());
  });
}

}  // extern "C"
