// Partitions, partition marks (kernel undo: a mark keeps the records of everything in its
// partition, sharing the immutable body shapes) and session marks.
#include <gemkor/qw_entity.h>

#include <algorithm>

#include "kernel_internal.h"

namespace gemkor {

// Keeps the kernel's partitions and rolls them back by copying records out of the record table and
// putting them back under the same tags. Capturing a partition copies its body list and member
// records into a state; restoring removes the present members and reinstates the copied ones. A
// partition mark wraps one such state, while a session mark wraps one for each partition along
// with the current partition's tag. The restore step handles contents alone, so the goto functions
// afterwards set which mark is current and whether the partition still matches it.
int create_partition() {
  Record r;
  r.kind = Kind::partition;
  r.cls = QW_CLASS_partition;
  r.partition_data = std::make_shared<PartitionData>();
  int tag = new_tag();
  add_record(tag, std::move(r));
  K().partitions.push_back(tag);
  return tag;
}

void delete_partition(int partition) {
  Record& p = partition_record(partition);
  // Holding the data by shared pointer keeps the member and mark lists alive on their own while
  // records are being removed from the table.
  std::shared_ptr<PartitionData> data = p.partition_data;
  std::vector<int> bodies;
  bodies.swap(data->bodies);  // so that each body's removal from the list costs nothing
  for (int b : bodies) kill_body(b);
  // The tags are copied out first, so the loop never walks the member set itself while kill runs.
  // Bodies come before this step, so the list holds what was still a member after they went.
  std::vector<int> rest(data->members.begin(), data->members.end());
  for (int t : rest) kill(t);
  // A mark's goto and delete both look up its owning partition, so its marks must not outlive it.
  for (int m : data->pmarks) K().records.erase(m);
  K().records.erase(partition);
  auto& list = K().partitions;
  list.erase(std::remove(list.begin(), list.end(), partition), list.end());
}

// Copies each member's whole record. Geometry and body data hang off the records by pointer, so a
// later change must replace such an object and not edit it in place, or the captured state would
// change too.
std::shared_ptr<const PartitionState> capture_partition(int partition) {
  const PartitionData& d = *partition_record(partition).partition_data;
  auto state = std::make_shared<PartitionState>();
  state->bodies = d.bodies;
  std::vector<int> tags(d.members.begin(), d.members.end());
  // Sorting makes the captured order depend on the tags alone and not on how the member set
  // happens to be laid out.
  std::sort(tags.begin(), tags.end());
  state->members.reserve(tags.size());
  for (int t : tags) state->members.emplace_back(t, need(t));
  return state;
}

// Makes the partition hold exactly the captured members. If the state has 10 and 11 and the
// partition now has 10 and 12, the records of 10 and 12 are erased, then 10 and 11 are put back,
// and 12 is gone. The list of marks is left alone.
void restore_partition(int partition, const PartitionState& state) {
  PartitionData& d = *partition_record(partition).partition_data;
  for (int t : d.members) K().records.erase(t);
  d.members.clear();
  for (const auto& [tag, record] : state.members) {
    // The partition's present members were erased above, so a tag still found here belongs to a
    // record living elsewhere.
    if (Record* current = find(tag)) {
      // Moved to another partition since the mark: take it back from there.
      if (Record* other = find(current->partition); other && other->partition_data) {
        other->partition_data->members.erase(tag);
        auto& bodies = other->partition_data->bodies;
        bodies.erase(std::remove(bodies.begin(), bodies.end(), tag), bodies.end());
        // The other partition has just lost an entity, so its contents no longer equal those at
        // its current mark.
        other->partition_data->at_pmark = false;
      }
      *current = record;
    } else {
      // The state is copied from and never consumed, so the same mark can be gone to repeatedly.
      K().records.emplace(tag, record);
    }
    d.members.insert(tag);
  }
  d.bodies = state.bodies;
}

namespace {

int make_pmark(int partition) {
  auto mark = std::make_shared<MarkData>();
  mark->partitions.emplace_back(partition, capture_partition(partition));
  Record r;
  r.kind = Kind::pmark;
  r.cls = QW_CLASS_pmark;
  r.owner = partition;
  r.mark_data = mark;
  int tag = new_tag();
  add_record(tag, std::move(r));
  PartitionData& d = *partition_record(partition).partition_data;
  // Marks are appended, so the list runs from oldest to newest. Going to a mark relies on this to
  // tell which ones are later.
  d.pmarks.push_back(tag);
  d.current_pmark = tag;
  d.at_pmark = true;
  return tag;
}

}  // namespace
}  // namespace gemkor

using namespace gemkor;

extern "C" {

QW_ERROR_code_t QW_PARTITION_create(int* partition) {
  return call("QW_PARTITION_create", "CRPART", [&] {
    if (!partition) fail(QW_ERROR_bad_value);
    *partition = create_partition();
  });
}

QW_ERROR_code_t QW_PARTITION_delete(int partition) {
  return call("QW_PARTITION_delete", "DEPART", [&] {
    // Called only to check the tag before it is compared with the current partition.
    partition_record(partition);
    if (partition == K().current_partition) fail(QW_ERROR_partition_current, partition);
    delete_partition(partition);
  });
}

// Answers without going through call, so it also works when no session is running: the entity then
// counts as not found and the answer is false with code 0.
QW_ERROR_code_t QW_PARTITION_is(int entity, QW_LOGICAL_t* is_partition) {
  if (!is_partition) return QW_ERROR_bad_value;
  const Record* r = K().running ? find(entity) : nullptr;
  *is_partition = r && r->kind == Kind::partition ? QW_LOGICAL_true : QW_LOGICAL_false;
  return 0;
}

QW_ERROR_code_t QW_PARTITION_ask_bodies(int partition, int* n_bodies, int** bodies) {
  return call(
      "QW_PARTITION_ask_bodies", "IDBYPT",
      [&] { answer_tags(partition_record(partition).partition_data->bodies, n_bodies, bodies); },
      kNeedsSession | kNoJournal);
}

QW_ERROR_code_t QW_PARTITION_copy(int partition, int* copy) {
  return call("QW_PARTITION_copy", "COPYPT", [&] {
    if (!copy) fail(QW_ERROR_bad_value);
    *copy = 0;
    // The list is taken by value before anything is created, so the loop runs over a fixed set of
    // bodies. The output tag is set only after the last copy, and stays 0 if one fails.
    std::vector<int> bodies = partition_record(partition).partition_data->bodies;
    int target = create_partition();
    for (int b : bodies) copy_body(b, target);
    *copy = target;
  });
}

QW_ERROR_code_t QW_PARTITION_make_pmark(int partition, int* pmark) {
  return call("QW_PARTITION_make_pmark", "ROLSMK", [&] {
    if (!pmark) fail(QW_ERROR_bad_value);
    *pmark = 0;
    partition_record(partition);
    *pmark = make_pmark(partition);
  });
}

QW_ERROR_code_t QW_PMARK_create(int partition, int* pmark) {
  return call("QW_PMARK_create", "ROLSMK", [&] {
    if (!pmark) fail(QW_ERROR_bad_value);
    *pmark = 0;
    partition_record(partition);
    *pmark = make_pmark(partition);
  });
}

QW_ERROR_code_t QW_PARTITION_ask_pmark(int partition, int* pmark, QW_LOGICAL_t* is_at_pmark) {
  return call(
      "QW_PARTITION_ask_pmark", "OUPMRK",
      [&] {
        const PartitionData& d = *partition_record(partition).partition_data;
        if (pmark) *pmark = d.current_pmark;
        // Both parts are needed: a partition without a current mark is at none, and one changed
        // since its mark has the flag cleared.
        if (is_at_pmark) *is_at_pmark = d.current_pmark && d.at_pmark ? QW_LOGICAL_true : QW_LOGICAL_false;
      },
      kNeedsSession | kNoJournal);
}

QW_ERROR_code_t QW_PARTITION_ask_pmarks(int partition, int* n_pmarks, int** pmarks) {
  return call(
      "QW_PARTITION_ask_pmarks", "IDPMPT",
      [&] { answer_tags(partition_record(partition).partition_data->pmarks, n_pmarks, pmarks); },
      kNeedsSession | kNoJournal);
}

QW_ERROR_code_t QW_PMARK_goto(int pmark) {
  return call("QW_PMARK_goto", "ROLBAK", [&] {
    const Record& m = need(pmark, Kind::pmark);
    int partition = m.owner;
    // The owner, the mark data and the partition data are taken out before the restore rewrites
    // the record table, so nothing below depends on the record references.
    std::shared_ptr<const MarkData> mark = m.mark_data;
    Record& p = partition_record(partition);
    std::shared_ptr<PartitionData> d = p.partition_data;
    restore_partition(partition, *mark->partitions.front().second);
    // Without roll forward, going back discards the later marks: with marks 5, 8 and 9, going to 5
    // erases the records of 8 and 9 and leaves only 5. With it they stay and can still be gone to.
    if (!K().roll_forward) {
      auto it = std::find(d->pmarks.begin(), d->pmarks.end(), pmark);
      if (it != d->pmarks.end()) {
        for (auto later = it + 1; later != d->pmarks.end(); ++later) K().records.erase(*later);
        d->pmarks.erase(it + 1, d->pmarks.end());
      }
    }
    d->current_pmark = pmark;
    d->at_pmark = true;
  });
}

QW_ERROR_code_t QW_PMARK_delete(int pmark) {
  return call("QW_PMARK_delete", "DEPMRK", [&] {
    const Record& m = need(pmark, Kind::pmark);
    std::shared_ptr<PartitionData> d = partition_record(m.owner).partition_data;
    auto it = std::find(d->pmarks.begin(), d->pmarks.end(), pmark);
    if (it != d->pmarks.end()) d->pmarks.erase(it);
    // Deleting a mark that is not the current one leaves both fields as they are. With marks 5 and
    // 8 and 8 current, deleting 8 makes 5 current but not matched.
    if (d->current_pmark == pmark) {
      // The partition is no longer at a mark: the state at the one before is not its state now.
      d->current_pmark = d->pmarks.empty() ? 0 : d->pmarks.back();
      d->at_pmark = false;
    }
    K().records.erase(pmark);
  });
}

QW_ERROR_code_t QW_PMARK_ask_partition(int pmark, int* partition) {
  return call(
      "QW_PMARK_ask_partition", "IDPTPM",
      [&] {
        if (!partition) fail(QW_ERROR_bad_value);
        *partition = need(pmark, Kind::pmark).owner;
      },
      kNeedsSession | kNoJournal);
}

QW_ERROR_code_t QW_PMARK_is(int entity, QW_LOGICAL_t* is_pmark) {
  if (!is_pmark) return QW_ERROR_bad_value;
  const Record* r = K().running ? find(entity) : nullptr;
  *is_pmark = r && r->kind == Kind::pmark ? QW_LOGICAL_true : QW_LOGICAL_false;
  return 0;
}

QW_ERROR_code_t QW_MARK_create(int* mark) {
  return call("QW_MARK_create", "ROLSMK", [&] {
    if (!mark) fail(QW_ERROR_bad_value);
    *mark = 0;
    auto data = std::make_shared<MarkData>();
    // Partitions are stored in list order, which going to the mark puts back.
    for (int p : K().partitions) data->partitions.emplace_back(p, capture_partition(p));
    data->current_partition = K().current_partition;
    Record r;
    r.kind = Kind::mark;
    r.cls = QW_CLASS_mark;
    r.mark_data = data;
    int tag = new_tag();
    add_record(tag, std::move(r));
    *mark = tag;
  });
}

QW_ERROR_code_t QW_MARK_goto(int mark) {
  return call("QW_MARK_goto", "ROLBAK", [&] {
    std::shared_ptr<const MarkData> data = need(mark, Kind::mark).mark_data;
    Kernel& k = K();
    std::vector<int> marked;
    for (const auto& entry : data->partitions) marked.push_back(entry.first);
    // A copy is walked because delete_partition edits the kernel's own list.
    std::vector<int> current = k.partitions;
    for (int p : current) {
      if (std::find(marked.begin(), marked.end(), p) == marked.end()) delete_partition(p);
    }
    for (const auto& [p, state] : data->partitions) {
      // A partition deleted since the mark gets an empty record under its old tag, because
      // restore_partition needs one to fill. It comes back without partition marks.
      if (!find(p)) {
        Record r;
        r.kind = Kind::partition;
        r.cls = QW_CLASS_partition;
        r.partition_data = std::make_shared<PartitionData>();
        k.records.emplace(p, std::move(r));
      }
      restore_partition(p, *state);
      // The restored contents are those of the session mark, which need not equal those of any
      // partition mark.
      partition_record(p).partition_data->at_pmark = false;
    }
    k.partitions = marked;
    k.current_partition = data->current_partition;
  });
}

QW_ERROR_code_t QW_MARK_delete(int mark) {
  return call("QW_MARK_delete", "DEMARK", [&] {
    // Checks that the tag is a session mark. Deleting it drops the saved states and changes no
    // partition.
    need(mark, Kind::mark);
    K().records.erase(mark);
  });
}

}  // extern "C"
