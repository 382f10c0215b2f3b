// The kernel partition of a part, held by a transient object of the part so that closing the part
// deletes the partition, and the registered code of the legacy kernel operation in progress.
#include <gemkor/gemkor.h>
#include <kora/error.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/part_files.h>
#include <kora/syslog.h>

#include <vector>

#include "part_internal.h"

namespace Kora {

// One per part that has kernel data: the kernel partition of the part's bodies. Never filed (the
// kernel data go into the part file's kernel segment); deleting it deletes the partition.
class PART_kernel_data : public OM::StorableObject {
 public:
  PART_kernel_data(OM::ClassIdentifier class_id, void* argument) : OM::StorableObject(class_id, argument) {}
  void cascade_destroy() override;
  void cascade_unload() override;

  int32_t m_partition = 0;
  static OM::AttributeId m_partitionAttId;
};

OM::AttributeId PART_kernel_data::m_partitionAttId;
OM::ClassIdentifier PART_kernel_dataClassId = 0;

namespace {

const OM::AttributeDescriptor kKernelDataAttributes[] = {
    {&PART_kernel_dataClassId, &PART_kernel_data::m_partitionAttId, "partition", nullptr, nullptr, 1, OM_ATT_INT,
     OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&PART_kernel_data::m_partition>},
};

OM::ClassRegistration KernelDataRegistration() {
  OM::ClassRegistration r;
  r.name = "Kora::PART_kernel_data";
  r.class_id = &PART_kernel_dataClassId;
  r.class_number = 1;
  r.flags = OM_CLASS_FLAG_TRANSIENT;
  r.attribute_count = 1;
  r.attributes = kKernelDataAttributes;
  r.superclass = "Kora::OM::StorableObject";
  r.schema_module = "Kora::PART_files";
  r.create = OM::Object::CustomConstructObjectFunction<PART_kernel_data>;
  r.size = OM::Object::SizeOfObjectFunction<PART_kernel_data>;
  return r;
}

OM::ClassRegistrant g_kernel_data_registrant(KernelDataRegistration());

int* g_operation_code = nullptr;

bool SessionRunning() {
  QW_LOGICAL_t running = QW_LOGICAL_false;
  return QW_SESSION_is_running(&running) == 0 && running;
}

bool PartitionLives(int partition) {
  if (partition == 0 || !SessionRunning()) return false;
  QW_LOGICAL_t is = QW_LOGICAL_false;
  return QW_PARTITION_is(partition, &is) == 0 && is;
}

// Deletes a partition; when it is current, another one (a new one if need be) becomes current
// first, since the kernel never deletes its current partition. Answers the kernel's code.
int DeletePartition(int partition) {
  int current = 0;
  if (int code = QW_SESSION_ask_curr_partition(&current); code != 0) return code;
  if (current == partition) {
    int n = 0;
    int* partitions = nullptr;
    int other = 0;
    if (QW_SESSION_ask_partitions(&n, &partitions) == 0) {
      for (int i = 0; i < n && other == 0; ++i)
        if (partitions[i] != partition) other = partitions[i];
      QW_MEMORY_free(partitions);
    }
    if (other == 0) {
      if (int code = QW_PARTITION_create(&other); code != 0) return code;
    }
    if (int code = QW_SESSION_set_curr_partition(other); code != 0) return code;
  }
  return QW_PARTITION_delete(partition);
}

PART_kernel_data* KernelDataOf(tag_t part) {
  for (OM::Object* o : OM_ask_objects_of_class(PART_kernel_dataClassId, true)) {
    if (OM_ask_owning_part(o) == part) return static_cast<PART_kernel_data*>(o);
  }
  return nullptr;
}

void CheckPart(tag_t part) {
  if (!PART_is_part(part)) ERROR_raise(__FILE__, __LINE__, PART_ERR_NOT_A_PART, "Tag %u is not a loaded part", part);
}

}  // namespace

void PART_kernel_data::cascade_destroy() {
  // Closing a part must not fail because its kernel data cannot go: the failure is logged.
  const int partition = m_partition;
  try {
    if (PartitionLives(partition)) {
      Kora::Part::KernelCodesScope codes;
      if (int code = DeletePartition(partition); code != 0) {
        ERROR_lprintf("PART: kernel partition %d of a closed part not deleted: Gemkor ifail %d\n", partition, code);
      }
    }
  } catch (const std::exception& e) {
    ERROR_lprintf("PART: kernel partition %d of a closed part not deleted: %s\n", partition, e.what());
  }
  OM::StorableObject::cascade_destroy();
}

void PART_kernel_data::cascade_unload() {
  // An unloaded part takes its kernel data out of the session as a closed one does.
  const int partition = m_partition;
  try {
    if (PartitionLives(partition)) {
      Kora::Part::KernelCodesScope codes;
      if (int code = DeletePartition(partition); code != 0) {
        ERROR_lprintf("PART: kernel partition %d of an unloaded part not deleted: Gemkor ifail %d\n", partition, code);
      }
    }
  } catch (const std::exception& e) {
    ERROR_lprintf("PART: kernel partition %d of an unloaded part not deleted: %s\n", partition, e.what());
  }
  m_partition = 0;
  OM::StorableObject::cascade_unload();
}

}  // namespace Kora

namespace Kora::Part {

KernelCodesScope::KernelCodesScope() : was_enabled_(KI_is_qw_error_handler_enabled()) {
  if (was_enabled_) KI_disable_qw_error_handler();
}
KernelCodesScope::~KernelCodesScope() {
  if (was_enabled_) KI_enable_qw_error_handler();
}

bool IsMainPartitionOfAPart(int kernel_partition) {
  for (OM::Object* o : OM_ask_objects_of_class(PART_kernel_dataClassId, true)) {
    if (static_cast<const PART_kernel_data*>(o)->m_partition == kernel_partition) return true;
  }
  return false;
}

void AttachKernelPartition(tag_t part, int partition) {
  PART_kernel_data* data = KernelDataOf(part);
  if (data == nullptr) {
    data = static_cast<PART_kernel_data*>(OM_create_object(PART_kernel_dataClassId));
    OM_set_owning_part(data, part);
  }
  OM_set_int(data, PART_kernel_data::m_partitionAttId, partition);
}

KernelPartitionScope::KernelPartitionScope(tag_t part) {
  partition_ = PART_ask_kernel_partition(part);
  QW_SESSION_ask_curr_partition(&previous_);
  if (previous_ != partition_) {
    if (int code = QW_SESSION_set_curr_partition(partition_); code != 0) {
      ERROR_raise(__FILE__, __LINE__, 820000 + code, "Gemkor ifail %d from QW_SESSION_set_curr_partition", code);
    }
  }
}

KernelPartitionScope::~KernelPartitionScope() {
  if (previous_ == partition_ || !PartitionLives(previous_)) return;
  KernelCodesScope codes;
  QW_SESSION_set_curr_partition(previous_);
}

}  // namespace Kora::Part

int PART_find_kernel_partition(tag_t part) {
  Kora::CheckPart(part);
  Kora::PART_kernel_data* data = Kora::KernelDataOf(part);
  if (data == nullptr) return 0;
  return Kora::PartitionLives(data->m_partition) ? data->m_partition : 0;
}

int PART_ask_kernel_partition(tag_t part) {
  if (int partition = PART_find_kernel_partition(part); partition != 0) return partition;
  int partition = 0;
  if (int code = QW_PARTITION_create(&partition); code != 0) {
    ERROR_raise(__FILE__, __LINE__, 820000 + code, "Gemkor ifail %d from QW_PARTITION_create", code);
  }
  Kora::Part::AttachKernelPartition(part, partition);
  return partition;
}

void PART_register_kernel_operation_code(int* code) { Kora::g_operation_code = code; }
int* PART_ask_kernel_operation_code() { return Kora::g_operation_code; }
