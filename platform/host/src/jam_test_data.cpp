// Test data in the automation journal: tags a session writes into the journal so that a replay of
// the journal can be checked against them. A record of its own ("JAM" "TestData"), replayed by
// writing the replayed session's tags again.
#include <kora/jam.h>
#include <kora/tag.h>

#include "jam_internal.h"

namespace {

constexpr const char* kClass = "JAM";
constexpr const char* kMethod = "TestData";

void ReplayTestData(Kora::JAM::Call& call) {
  JAM_JournalPrintTestData(call.GetTagArrayCount(0), call.GetTagArray(0));
  call.SetStatus(0);
}

// A journal read from a file replays before anything is written in this process.
[[maybe_unused]] const bool g_registered = [] {
  Kora::JAM::detail::State().replays[kClass][Kora::JAM::detail::MemberKey(0, kMethod)] = ReplayTestData;
  return true;
}();

}  // namespace

void JAM_JournalPrintTestData(int count, const tag_t* tags) {
  auto& state = Kora::JAM::detail::State();
  if (state.pause_depth != 0) return;
  Kora::JAM::JournalRecord record;
  record.class_name = kClass;
  record.method = kMethod;
  record.replay = ReplayTestData;
  Kora::JAM::JournalOperand data;
  data.role = Kora::JAM::OperandRole::In;
  data.kind = Kora::JAM::OperandKind::TagArray;
  data.name = "data";
  data.length = count < 0 ? 0 : count;
  if (tags != nullptr && count > 0) data.tags.assign(tags, tags + count);
  data.has_value = true;
  record.operands.push_back(std::move(data));
  record.arguments_ended = true;
  record.ended = true;
  state.journal.push_back(std::move(record));
}
