// The undo partitions of a part: the kernel partitions besides its main and stored ones that hold
// bodies the part's filed objects refer to, as the host's undo calls make them for new bodies (a
// piece of a split or an interference, an imported body), found from those references when the
// part is saved.
#include <gemkor/gemkor.h>
#include <kora/om.h>
#include <kora/part_files.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <set>
#include <unordered_set>

#include "part_internal.h"

namespace Kora::Part {

namespace {

// The body a kernel entity is or belongs to; 0 for anything else (a partition, a mark, geometry of
// no body, a dead tag).
int BodyOf(int entity) {
  QW_LOGICAL_t is = QW_LOGICAL_false;
  if (QW_ENTITY_is(entity, &is) != 0 || !is) return 0;
  int entity_class = 0;
  if (QW_ENTITY_ask_class(entity, &entity_class) != 0) return 0;
  if (entity_class == QW_CLASS_body) return entity;
  int body = 0;
  return QW_ENTITY_ask_owning_body(entity, &body) == 0 ? body : 0;
}

}  // namespace

std::vector<UndoPartition> UndoPartitionsOf(tag_t part) {
  KernelCodesScope codes;
  const int main = PART_find_kernel_partition(part);
  const std::vector<tag_t> filed = FiledObjects(part);
  const std::unordered_set<tag_t> filed_set(filed.begin(), filed.end());
  std::vector<int> order;
  std::map<int, std::set<int>> bodies_of;  // the part's bodies of each undo partition
  std::set<int> other;                     // partitions that are kernel data of another kind
  for (const OM_ki_tag_element_s& held : OM_ask_ki_tag_elements()) {
    if (filed_set.count(held.object->askTag()) == 0) continue;
    const int body = BodyOf(held.value);
    int partition = 0;
    if (body == 0 || QW_ENTITY_ask_partition(body, &partition) != 0 || partition == main) continue;
    if (other.count(partition) != 0) continue;
    if (bodies_of.count(partition) == 0) {
      if (IsMainPartitionOfAPart(partition) || IsRecordedPartitionBesidesUndoOf(part, partition)) {
        other.insert(partition);
        continue;
      }
      order.push_back(partition);
    }
    bodies_of[partition].insert(body);
  }
  std::vector<UndoPartition> out;
  for (int partition : order) {
    UndoPartition undo;
    undo.partition = partition;
    int n = 0;
    int* bodies = nullptr;
    if (QW_PARTITION_ask_bodies(partition, &n, &bodies) == 0) {
      const std::set<int>& of_part = bodies_of[partition];
      std::copy_if(bodies, bodies + n, std::back_inserter(undo.bodies), [&](int b) { return of_part.count(b) != 0; });
    }
    QW_MEMORY_free(bodies);
    out.push_back(std::move(undo));
  }
  return out;
}

}  // namespace Kora::Part
