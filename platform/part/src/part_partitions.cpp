// The stored partitions of a part besides its main one: one transient object of the part each,
// holding the id, the type and the kernel partition while loaded, with where the partition lies
// in the part file it was last read from or saved to.
#include <gemkor/gemkor.h>
#include <kora/error.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/part_partitions.h>

#include <algorithm>
#include <map>

#include "part_internal.h"

namespace Kora {

class PART_qg_partition : public OM::StorableObject {
 public:
  PART_qg_partition(OM::ClassIdentifier class_id, void* argument) : OM::StorableObject(class_id, argument) {}
  void cascade_destroy() override;
  void cascade_unload() override;

  int32_t m_id = 0;
  int32_t m_type = 0;
  int32_t m_partition = 0;
  // A kernel partition let go of by an unload, deleted once its bodies are gone.
  int32_t m_released = 0;
  // 1 for an undo partition of the part, received with it; 0 for a stored partition, whatever its
  // type (a file written before undo partitions were kept may hold stored pieces of their type).
  int32_t m_undo = 0;
  static OM::AttributeId m_idAttId, m_typeAttId, m_partitionAttId, m_releasedAttId, m_undoAttId;
};

OM::AttributeId PART_qg_partition::m_idAttId, PART_qg_partition::m_typeAttId, PART_qg_partition::m_partitionAttId,
    PART_qg_partition::m_releasedAttId, PART_qg_partition::m_undoAttId;
OM::ClassIdentifier PART_qg_partitionClassId = 0;

namespace {

const OM::AttributeDescriptor kAttributes[] = {
    {&PART_qg_partitionClassId, &PART_qg_partition::m_idAttId, "id", nullptr, nullptr, 1, OM_ATT_INT, OM_ELEMENTS_ONE,
     0, 0, OM::AccessMember<&PART_qg_partition::m_id>},
    {&PART_qg_partitionClassId, &PART_qg_partition::m_typeAttId, "type", nullptr, nullptr, 2, OM_ATT_INT,
     OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&PART_qg_partition::m_type>},
    {&PART_qg_partitionClassId, &PART_qg_partition::m_partitionAttId, "partition", nullptr, nullptr, 3, OM_ATT_INT,
     OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&PART_qg_partition::m_partition>},
    {&PART_qg_partitionClassId, &PART_qg_partition::m_releasedAttId, "released", nullptr, nullptr, 4, OM_ATT_INT,
     OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&PART_qg_partition::m_released>},
    {&PART_qg_partitionClassId, &PART_qg_partition::m_undoAttId, "undo", nullptr, nullptr, 5, OM_ATT_INT,
     OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&PART_qg_partition::m_undo>},
};

OM::ClassRegistration RecordRegistration() {
  OM::ClassRegistration r;
  r.name = "Kora::PART_qg_partition";
  r.class_id = &PART_qg_partitionClassId;
  r.class_number = 1;
  r.flags = OM_CLASS_FLAG_TRANSIENT;
  r.attribute_count = 5;
  r.attributes = kAttributes;
  r.superclass = "Kora::OM::StorableObject";
  r.schema_module = "Kora::PART_files";
  r.create = OM::Object::CustomConstructObjectFunction<PART_qg_partition>;
  r.size = OM::Object::SizeOfObjectFunction<PART_qg_partition>;
  return r;
}

OM::ClassRegistrant g_registrant(RecordRegistration());

// Where each record's partition lies in a part file (kept beside the objects: paths are no
// object-manager values).
std::map<const OM::Object*, Part::StoredCopy>& Copies() {
  static std::map<const OM::Object*, Part::StoredCopy> copies;
  return copies;
}

bool Lives(int partition) {
  if (partition == 0) return false;
  QW_LOGICAL_t running = QW_LOGICAL_false;
  if (QW_SESSION_is_running(&running) != 0 || !running) return false;
  QW_LOGICAL_t is = QW_LOGICAL_false;
  return QW_PARTITION_is(partition, &is) == 0 && is;
}

// Deletes a kernel partition unless it is the current one (the kernel keeps that).
void DeleteKernelPartition(int partition) {
  if (!Lives(partition)) return;
  Part::KernelCodesScope codes;
  int current = 0;
  QW_SESSION_ask_curr_partition(&current);
  if (current == partition) return;
  if (int code = QW_PARTITION_delete(partition); code != 0) {
    ERROR_lprintf("PART: stored kernel partition %d not deleted: Gemkor ifail %d\n", partition, code);
  }
}

void DropReleased(PART_qg_partition* record) {
  if (record->m_released == 0) return;
  DeleteKernelPartition(record->m_released);
  OM_set_int(record, PART_qg_partition::m_releasedAttId, 0);
}

void CheckPart(tag_t part) {
  if (!PART_is_part(part)) ERROR_raise(__FILE__, __LINE__, PART_ERR_NOT_A_PART, "Tag %u is not a loaded part", part);
}

std::vector<PART_qg_partition*> RecordsOf(tag_t part) {
  std::vector<PART_qg_partition*> records;
  for (OM::Object* o : OM_ask_objects_of_class(PART_qg_partitionClassId, true)) {
    if (OM_ask_owning_part(o) == part) records.push_back(static_cast<PART_qg_partition*>(o));
  }
  std::sort(records.begin(), records.end(), [](auto* a, auto* b) { return a->m_id < b->m_id; });
  return records;
}

PART_qg_partition* Find(tag_t part, int id) {
  for (PART_qg_partition* r : RecordsOf(part)) {
    if (r->m_id == id) return r;
  }
  return nullptr;
}

PART_qg_partition* NewRecord(tag_t part, int id, int type) {
  auto* record = static_cast<PART_qg_partition*>(OM_create_object(PART_qg_partitionClassId));
  OM_set_owning_part(record, part);
  OM_set_int(record, PART_qg_partition::m_idAttId, id);
  OM_set_int(record, PART_qg_partition::m_typeAttId, type);
  return record;
}

// A mark of the partition as it is now, so that a later unload can tell whether it changed.
void MarkUnchanged(int partition) {
  Part::KernelCodesScope codes;
  int pmark = 0;
  QW_PARTITION_make_pmark(partition, &pmark);
}

}  // namespace

void PART_qg_partition::cascade_destroy() {
  // Closing a part deletes the kernel partitions it loaded; a failure is logged, not raised.
  try {
    DeleteKernelPartition(m_partition);
    DeleteKernelPartition(m_released);
  } catch (const std::exception& e) {
    ERROR_lprintf("PART: stored kernel partition of a closed part not deleted: %s\n", e.what());
  }
  Copies().erase(this);
  OM::StorableObject::cascade_destroy();
}

void PART_qg_partition::cascade_unload() {
  // An unloaded part lets go of the stored partitions it loaded, as a closed one does.
  try {
    DeleteKernelPartition(m_partition);
    DeleteKernelPartition(m_released);
  } catch (const std::exception& e) {
    ERROR_lprintf("PART: stored kernel partition of an unloaded part not deleted: %s\n", e.what());
  }
  Copies().erase(this);
  OM::StorableObject::cascade_unload();
}

}  // namespace Kora

namespace Kora::Part {

std::vector<PartitionInfo> ListPartitions(tag_t part) {
  std::vector<PartitionInfo> list;
  for (PART_qg_partition* r : RecordsOf(part)) {
    PartitionInfo info;
    info.id = r->m_id;
    info.type = r->m_type;
    info.kernel_partition = Lives(r->m_partition) ? r->m_partition : 0;
    info.undo = r->m_undo != 0;
    auto it = Copies().find(r);
    info.has_copy = it != Copies().end();
    if (info.has_copy) info.copy = it->second;
    list.push_back(info);
  }
  return list;
}

void AddStoredPartition(tag_t part, int id, int type, const StoredCopy& copy) {
  PART_qg_partition* record = NewRecord(part, id, type);
  Copies()[record] = copy;
}

void SetStoredCopy(tag_t part, int id, const StoredCopy& copy) {
  PART_qg_partition* record = Find(part, id);
  if (record == nullptr) return;
  Copies()[record] = copy;
  if (Lives(record->m_partition)) MarkUnchanged(record->m_partition);
}

void AddUndoPartition(tag_t part, int id, int kernel_partition) {
  PART_qg_partition* record = NewRecord(part, id, PART_PARTITION_TYPE_UNDO);
  OM_set_int(record, PART_qg_partition::m_partitionAttId, kernel_partition);
  OM_set_int(record, PART_qg_partition::m_undoAttId, 1);
}

bool IsRecordedPartitionBesidesUndoOf(tag_t part, int kernel_partition) {
  for (OM::Object* o : OM_ask_objects_of_class(PART_qg_partitionClassId, true)) {
    const auto* r = static_cast<const PART_qg_partition*>(o);
    if (r->m_partition != kernel_partition && r->m_released != kernel_partition) continue;
    if (r->m_undo == 0 || OM_ask_owning_part(o) != part) return true;
  }
  return false;
}

void SetLoaded(tag_t part, int id, int kernel_partition) {
  PART_qg_partition* record = Find(part, id);
  if (record == nullptr) return;
  DropReleased(record);
  OM_set_int(record, PART_qg_partition::m_partitionAttId, kernel_partition);
  MarkUnchanged(kernel_partition);
}

}  // namespace Kora::Part

int PART_create_partition(tag_t part, int type, int* id, int* kernel_partition) {
  Kora::CheckPart(part);
  *id = 0;
  *kernel_partition = 0;
  int next = 1;
  for (Kora::PART_qg_partition* r : Kora::RecordsOf(part)) next = std::max(next, r->m_id + 1);
  int partition = 0;
  {
    Kora::Part::KernelCodesScope codes;
    if (int code = QW_PARTITION_create(&partition); code != 0) return code;
  }
  Kora::PART_qg_partition* record = Kora::NewRecord(part, next, type);
  OM_set_int(record, Kora::PART_qg_partition::m_partitionAttId, partition);
  *id = next;
  *kernel_partition = partition;
  return 0;
}

bool PART__find_partition(tag_t part, int id, int type) {
  if (!PART_is_part(part)) return false;
  Kora::PART_qg_partition* record = Kora::Find(part, id);
  return record != nullptr && record->m_undo == 0 && record->m_type == type;
}

int PART_ask_loaded_partition(tag_t part, int id, int type) {
  if (!PART__find_partition(part, id, type)) return 0;
  Kora::PART_qg_partition* record = Kora::Find(part, id);
  return Kora::Lives(record->m_partition) ? record->m_partition : 0;
}

bool PART_unload_partition_by_id(tag_t part, int id, int type) {
  if (!PART__find_partition(part, id, type)) return false;
  Kora::PART_qg_partition* record = Kora::Find(part, id);
  if (!Kora::Lives(record->m_partition) || Kora::Copies().count(record) == 0) return false;
  {
    Kora::Part::KernelCodesScope codes;
    int pmark = 0;
    QW_LOGICAL_t at_mark = QW_LOGICAL_false;
    if (QW_PARTITION_ask_pmark(record->m_partition, &pmark, &at_mark) != 0 || !at_mark) return false;
  }
  Kora::DropReleased(record);
  OM_set_int(record, Kora::PART_qg_partition::m_releasedAttId, record->m_partition);
  OM_set_int(record, Kora::PART_qg_partition::m_partitionAttId, 0);
  return true;
}
