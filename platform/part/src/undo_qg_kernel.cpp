// Kernel partitions and bodies changed through the host's undo: each change registers an undo
// action that takes it back in the kernel.
#include <gemkor/gemkor.h>
#include <kora/change_part.h>
#include <kora/context.h>
#include <kora/part.h>
#include <kora/part_files.h>
#include <kora/undo.h>
#include <kora/undo_qg_kernel.h>

#include <memory>

namespace {

// Makes kernel changes that the host's undo can reverse, in two ways. A new or copied partition is
// undone by deleting it; other changes are undone by rolling back to a mark. Each handler gets a
// small heap record, which the undo or the discard function frees, whichever runs.
struct PartitionRecord {
  int partition = 0;
};
struct MarkRecord {
  int pmark = 0;
};

bool Lives(int partition) {
  QW_LOGICAL_t is = QW_LOGICAL_false;
  return QW_PARTITION_is(partition, &is) == 0 && is;
}

void DeletePartitionAction(void* record) {
  // Taking ownership first frees the record on every path, also when the partition is already
  // gone.
  std::unique_ptr<PartitionRecord> r(static_cast<PartitionRecord*>(record));
  int current = 0;
  QW_SESSION_ask_curr_partition(&current);
  if (Lives(r->partition) && current != r->partition) QW_PARTITION_delete(r->partition);
}
void DiscardPartitionRecord(void* record) { std::unique_ptr<PartitionRecord> r(static_cast<PartitionRecord*>(record)); }

void GotoMarkAction(void* record) {
  std::unique_ptr<MarkRecord> r(static_cast<MarkRecord*>(record));
  QW_LOGICAL_t is = QW_LOGICAL_false;
  if (QW_PMARK_is(r->pmark, &is) == 0 && is) QW_PMARK_goto(r->pmark);
}
void DiscardMarkRecord(void* record) { std::unique_ptr<MarkRecord> r(static_cast<MarkRecord*>(record)); }
// A mark nobody else holds goes once no undo can reach it.
void DeleteMarkRecord(void* record) {
  // Used where the mark number was never handed out. DiscardMarkRecord frees just the record and
  // leaves the mark in the kernel.
  std::unique_ptr<MarkRecord> r(static_cast<MarkRecord*>(record));
  QW_LOGICAL_t is = QW_LOGICAL_false;
  if (QW_PMARK_is(r->pmark, &is) == 0 && is) QW_PMARK_delete(r->pmark);
}

void UndoByDeleting(int partition) {
  UNDO_set_handler(DeletePartitionAction, DiscardPartitionRecord,
                   std::make_unique<PartitionRecord>(PartitionRecord{partition}).release());
}

}  // namespace

int UNDO_QG_create_partition(int* partition) {
  *partition = 0;
  // A failed call returns before any undo action is registered, so an undo never meets a partition
  // that was not made.
  if (int code = QW_PARTITION_create(partition); code != 0) return code;
  UndoByDeleting(*partition);
  return 0;
}

int UNDO_QG_copy_partition(int partition, int* copy) {
  *copy = 0;
  if (int code = QW_PARTITION_copy(partition, copy); code != 0) return code;
  UndoByDeleting(*copy);
  return 0;
}

// Despite its name this makes a mark, in the kernel partition of the work part, and hands it to
// the caller.
int UNDO_QG_cre_partition(int* pmark) {
  *pmark = 0;
  const tag_t part = CONTEXT_ask_work_part();
  if (part == NULL_TAG) return CHANGE_PART_ERR_NOT_A_PART;
  // Kernel codes are moved into a range of their own here, so kernel code 5 is answered as 820005.
  // The other functions return the plain code.
  if (int code = QW_PARTITION_make_pmark(PART_ask_kernel_partition(part), pmark); code != 0) return 820000 + code;
  // The host's undo of the step goes back to the mark, taking the kernel changes made after it.
  UNDO_set_handler(GotoMarkAction, DiscardMarkRecord, std::make_unique<MarkRecord>(MarkRecord{*pmark}).release());
  return 0;
}

int UNDO_QG_mark_partition(int partition) {
  int pmark = 0;
  if (int code = QW_PARTITION_make_pmark(partition, &pmark); code != 0) return code;
  UNDO_set_handler(GotoMarkAction, DeleteMarkRecord, std::make_unique<MarkRecord>(MarkRecord{pmark}).release());
  return 0;
}

int UNDO_QG_delete_body(int body) {
  int partition = 0;
  if (int code = QW_ENTITY_ask_partition(body, &partition); code != 0) return code;
  int pmark = 0;
  // The mark must be made before the body is deleted, since going back to it is what restores the
  // body.
  if (int code = QW_PARTITION_make_pmark(partition, &pmark); code != 0) return code;
  if (int code = QW_ENTITY_delete(1, &body); code != 0) return code;
  UNDO_set_handler(GotoMarkAction, DiscardMarkRecord, std::make_unique<MarkRecord>(MarkRecord{pmark}).release());
  return 0;
}
