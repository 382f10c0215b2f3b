// Assemblies through the older interface: assemblies, instances placed by their own copy of a
// transform, flattening, and the part state that transmit and receive leave on bodies and
// assemblies.
#include <gemkor/ki_assembly.h>

#include <algorithm>
#include <functional>
#include <unordered_set>

#include "assembly_internal.h"
#include "kernel_internal.h"

namespace gemkor {

namespace {

// An assembly is a list record told apart by its class, so both kind and class are tested. A tag
// of another kind ends in QW_ERROR_wrong_class, and callers use the returned record without a
// further check.
Record& need_assembly(int tag) {
  Record& r = need(tag);
  if (r.kind != Kind::list || r.cls != QW_CLASS_assembly) fail(QW_ERROR_wrong_class, tag);
  return r;
}

const Record& need_instance(int tag) {
  const Record& r = need(tag);
  if (r.kind != Kind::list || r.cls != QW_CLASS_instance) fail(QW_ERROR_wrong_class, tag);
  return r;
}

// Looks the tag up with find, so a tag without a record answers false instead of failing.
// instance_part relies on this for parts that have been deleted.
bool is_part(int tag) {
  const Record* r = find(tag);
  return r != nullptr && (r->kind == Kind::body || is_assembly(tag));
}

// Walks depth first and lists a part before the parts below it. The one seen set is shared by the
// whole recursion, so a part placed several times is listed once and its own instances are walked
// once. If A places B twice and B places body 7, the result is B, 7.
void add_parts(int assembly, std::vector<int>& out, std::unordered_set<int>& seen) {
  for (int instance : assembly_instances(assembly)) {
    const int part = instance_part(instance);
    if (part == 0 || !seen.insert(part).second) continue;
    out.push_back(part);
    if (is_assembly(part)) add_parts(part, out, seen);
  }
}

}  // namespace

// An empty vector means the instance has no transform; otherwise it holds 16 values. The reference
// points into the instance's record, so it must not be kept past the life of that record.
const std::vector<double>& instance_matrix(int instance) { return need_instance(instance).reals; }

int instance_part(int instance) {
  const Record& r = need_instance(instance);
  // The stored tag can outlive the part. It is checked again on each call, and 0 tells the caller
  // that nothing is placed any more.
  const int part = r.ints.empty() ? 0 : r.ints[0];
  return is_part(part) ? part : 0;
}

// Leaves out tags whose record is gone and keeps the rest in the order they were added. The result
// is a copy, which lets kill_assembly delete instances while it loops over it.
std::vector<int> assembly_instances(int assembly) {
  std::vector<int> live;
  for (int tag : need_assembly(assembly).ints) {
    if (find(tag) != nullptr) live.push_back(tag);
  }
  return live;
}

bool is_assembly(int tag) {
  const Record* r = find(tag);
  return r != nullptr && r->kind == Kind::list && r->cls == QW_CLASS_assembly;
}

int make_assembly(int partition) {
  partition_record(partition);
  Record r;
  r.kind = Kind::list;
  r.cls = QW_CLASS_assembly;
  r.partition = partition;
  // The assembly takes identifier 1 itself, so its first instance gets 2 and the next one 3.
  r.identifier = 1;
  r.next_identifier = 2;
  const int tag = new_tag();
  add_record(tag, std::move(r));
  touch(partition);
  return tag;
}

// Every check on the part and the matrix comes before the record is built, so a refused part uses
// up no identifier and leaves no half-made instance in the assembly.
int make_instance(int assembly, int part, const std::vector<double>& matrix) {
  const int partition = need_assembly(assembly).partition;
  const Record& p = need(part);
  if (p.kind != Kind::body && !is_assembly(part)) fail(QW_ERROR_wrong_class, part);
  if (p.partition != partition) fail(QW_ERROR_not_in_same_partition, part);
  if (part == assembly) fail(QW_ERROR_bad_value, part);
  // Keeps the structure free of cycles: if A already places B, directly or further down, then B
  // may not place A. The walk in KI_levass keeps no record of visited assemblies and ends only
  // because of this rule.
  if (is_assembly(part)) {
    const std::vector<int> below = assembly_parts(part);
    if (std::find(below.begin(), below.end(), assembly) != below.end()) fail(QW_ERROR_bad_value, part);
  }
  // An empty matrix is accepted and stands for placing without a transform.
  if (!matrix.empty() && matrix.size() != 16) fail(QW_ERROR_bad_value);
  Record r;
  r.kind = Kind::list;
  r.cls = QW_CLASS_instance;
  r.partition = partition;
  r.owner = assembly;
  r.ints = {part};
  r.reals = matrix;
  Record& a = need(assembly);
  // The counter belongs to the assembly, so identifiers are unique among its instances but can
  // repeat in another assembly.
  r.identifier = a.next_identifier++;
  const int tag = new_tag();
  add_record(tag, std::move(r));
  // The assembly is looked up again instead of reusing the reference taken before add_record, so
  // nothing here depends on that reference surviving the insertion.
  need(assembly).ints.push_back(tag);
  touch(partition);
  return tag;
}

// Finds instances by scanning the partition, since a part holds no list of the places that use it.
// An unknown part gives an empty result, not an error.
std::vector<int> instances_of_part(int part) {
  std::vector<int> out;
  const Record* p = find(part);
  const Record* holder = p != nullptr ? find(p->partition) : nullptr;
  if (holder == nullptr || !holder->partition_data) return out;
  // Instances live in the partition of their assembly, which is the partition of what they place.
  for (int tag : holder->partition_data->members) {
    const Record* r = find(tag);
    if (r && r->kind == Kind::list && r->cls == QW_CLASS_instance && !r->ints.empty() && r->ints[0] == part &&
        is_assembly(r->owner)) {
      // An instance counts only if its owner still lists it; naming the owner in its own record is
      // not enough.
      const std::vector<int>& members = need(r->owner).ints;
      if (std::find(members.begin(), members.end(), tag) != members.end()) out.push_back(tag);
    }
  }
  // Sorting by tag makes the answer independent of the order in which the partition keeps its
  // members.
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<int> assembly_parts(int assembly) {
  std::vector<int> out;
  // Seeding the set with the assembly itself keeps it out of its own list of parts.
  std::unordered_set<int> seen{assembly};
  add_parts(assembly, out, seen);
  return out;
}

void kill_assembly(int assembly) {
  // The partition is read first because the record cannot be asked after the kill. The instances
  // go before the assembly, whose record is needed to list them; the parts they place are left
  // alone.
  const int partition = need_assembly(assembly).partition;
  for (int instance : assembly_instances(assembly)) kill(instance);
  kill(assembly);
  touch(partition);
}

std::vector<int> partition_assemblies(int partition) {
  std::vector<int> out;
  const Record* p = find(partition);
  if (p == nullptr || !p->partition_data) return out;
  for (int tag : p->partition_data->members) {
    if (is_assembly(tag)) out.push_back(tag);
  }
  std::sort(out.begin(), out.end());
  return out;
}

// Gives the matrix product outer times inner, both stored row by row. An empty operand acts as the
// identity, and two empty ones give an empty result. With offsets in the last column, an outer
// shift of 5 and an inner shift of 2 give 1*2 + 5*1 = 7 in entry 3.
std::vector<double> compose_placing(const std::vector<double>& outer, const std::vector<double>& inner) {
  if (outer.empty()) return inner;
  if (inner.empty()) return outer;
  std::vector<double> out(16, 0.0);
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) {
      double sum = 0.0;
      for (int k = 0; k < 4; ++k) sum += outer[row * 4 + k] * inner[k * 4 + column];
      out[row * 4 + column] = sum;
    }
  }
  return out;
}

int instance_owner(int instance, int entity_class) {
  switch (entity_class) {
    case QW_CLASS_body: {
      const int part = instance_part(instance);
      return part != 0 && need(part).kind == Kind::body ? part : 0;
    }
    case QW_CLASS_assembly:
    case KI_INSTANCE_owning_assembly_c:
      return is_assembly(need(instance).owner) ? need(instance).owner : 0;
    // Each call with a transform adds a new transf record, so asking twice gives two tags. An
    // instance without a transform answers 0 and creates nothing.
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
// Queries use the same flags as the calls that change the model, plus kNoJournal.
constexpr unsigned kKiAsk = kNeedsSession | kLegacy | kNoJournal;

// The failing counterpart of is_part. It returns the record for writing, which KI_sestpa needs to
// set the state.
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
    *assembly = make_assembly(K().current_partition);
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
    // A null pointer and a transf tag of 0 both leave the matrix empty, meaning no transform.
    // Otherwise the values are copied, so the instance does not refer to the transf afterwards.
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
    // A part_state of 0 means that no state has been set, and it is reported as new.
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
    // Anonymous is the one state a caller may set here; any other value is refused before the part
    // is looked at.
    if (*state != KI_PART_state_anonymous_c) fail(QW_ERROR_bad_value);
    Record& r = need_part(*part);
    r.part_state = *state;
    touch(r.partition);
  });
}

// Counts direct placings over all assemblies of the partition: a body placed twice in one assembly
// and once in another gives 3. Instance is the only class that can be counted.
void KI_idncen(const int* entity, const int* entity_class, int* count, int* ifail) {
  legacy("KI_idncen", "IDNCEN", ifail, kKiAsk, [&] {
    must(entity);
    must(entity_class);
    must(count);
    *count = 0;
    if (*entity_class != QW_CLASS_instance) fail(QW_ERROR_bad_value);
    need_part(*entity);
    *count = static_cast<int>(instances_of_part(*entity).size());
  });
}

void KI_levass(const int* assembly, int* flattened, int* ifail) {
  legacy("KI_levass", "LEVASS", ifail, kKiMake, [&] {
    must(assembly);
    must(flattened);
    *flattened = 0;
    if (!is_assembly(*assembly)) fail(QW_ERROR_wrong_class, *assembly);
    // Each body below the assembly, once per path to it, placed by the placings along the path.
    std::vector<std::pair<int, std::vector<double>>> placed;
    // Held in a std::function so that the lambda can call itself. If the assembly places B twice
    // and B places body 7 three times, placed ends with 2*3 = 6 entries for body 7, each with its
    // own composed matrix.
    std::function<void(int, const std::vector<double>&)> walk = [&](int from, const std::vector<double>& outer) {
      for (int instance : assembly_instances(from)) {
        const int part = instance_part(instance);
        // An instance whose part is gone is passed over, and so is whatever lay below it.
        if (part == 0) continue;
        std::vector<double> placing = compose_placing(outer, instance_matrix(instance));
        if (is_assembly(part)) {
          walk(part, placing);
        } else {
          placed.emplace_back(part, std::move(placing));
        }
      }
    };
    walk(*assembly, {});
    // The new assembly is made only after the walk is complete, so a failure during the walk
    // leaves nothing behind. It goes into the source's partition because make_instance demands
    // that bodies and assembly share one. The source assembly is not changed.
    const int flat = make_assembly(need(*assembly).partition);
    for (const auto& [body, placing] : placed) make_instance(flat, body, placing);
    *flattened = flat;
  });
}

}  // extern "C"
