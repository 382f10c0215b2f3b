// Marks on kernel partitions, to take what an operation did to them back: each partition is
// marked once, before it is first changed; going back puts every marked partition at its mark.
// The marks are deleted with the keeper, so that what was done since stays unless it went back.
#pragma once

#include <utility>
#include <vector>

namespace Kora::QX {

class PartitionMarks {
 public:
  PartitionMarks() = default;
  PartitionMarks(const PartitionMarks&) = delete;
  PartitionMarks& operator=(const PartitionMarks&) = delete;
  ~PartitionMarks();

  // Marks the partition unless it is marked already; a kernel failure is raised.
  void Mark(int partition);
  void MarkPartitionOf(int entity);
  void MarkCurrent();
  // Every marked partition back at its mark, the latest marked first. Quiet: on the way out of a
  // failure nothing more is raised.
  void GoBack() noexcept;

 private:
  std::vector<std::pair<int, int>> marks_;  // partition, mark
};

}  // namespace Kora::QX
