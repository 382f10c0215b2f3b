/*
 * Takes an entity, the session's current partition or a partition itself, and brings all three to
 * Mark, whose list serves both going back and the final deletion.
 */
#include <gemkor/gemkor.h>
#include <gemkor_session.h>
#include <kernel/occurrences.h>
#include <kernel/partition_marks.h>

namespace Kora::QX {

PartitionMarks::~PartitionMarks() {
  Kora::System::Gemkor::DisableErrorHandler quiet;
  for (const auto& [partition, mark] : marks_) QW_PMARK_delete(mark);
}

void PartitionMarks::Mark(int partition) {
  // The first mark is kept: marking 7, 9 and 7 again leaves two marks, and 7 goes back to its
  // earlier state.
  for (const auto& kept : marks_) {
    if (kept.first == partition) return;
  }
  int mark = 0;
  CheckKernel(QW_PARTITION_make_pmark(partition, &mark));
  marks_.emplace_back(partition, mark);
}

void PartitionMarks::MarkPartitionOf(int entity) {
  int partition = 0;
  CheckKernel(QW_ENTITY_ask_partition(entity, &partition));
  Mark(partition);
}

void PartitionMarks::MarkCurrent() {
  int current = 0;
  CheckKernel(QW_SESSION_ask_curr_partition(&current));
  Mark(current);
}

void PartitionMarks::GoBack() noexcept {
  // The method is noexcept, so an error raised here would end the program.
  Kora::System::Gemkor::DisableErrorHandler quiet;
  for (auto it = marks_.rbegin(); it != marks_.rend(); ++it) QW_PMARK_goto(it->second);
}

}  // namespace Kora::QX
