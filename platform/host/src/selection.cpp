// The current selection held in acom, the display routine for selected entities, and the
// character-field copy of the legacy routines.
#include <kora/error.h>
#include <kora/legacy_commons.h>
#include <kora/selection.h>

#include <cstring>

namespace {
// Keeps the current selection in the shared block acom as a count word followed by entity words,
// written by SELECTION_set_current and read by b231 and b232. Separate process-wide lists record
// the entities given to gt310 and gt600 and the modes of open batches; GT310__reset empties these
// but not the selection.
constexpr int kCountWord = 424;
constexpr int kFirstEntityWord = 425;

std::vector<tag_t>& Displayed() {
  static std::vector<tag_t> displayed;
  return displayed;
}
std::vector<tag_t>& Refreshed() {
  static std::vector<tag_t> refreshed;
  return refreshed;
}
// The modes of the display batches open now, innermost last.
std::vector<int>& OpenBatches() {
  static std::vector<int> open;
  return open;
}
}  // namespace

void b231(int* count) { *count = acom.word(kCountWord); }

// The index counts from 1: index 1 reads word 425 and index 3 word 427. One outside the count
// gives the null tag.
void b232(const int* index, tag_t* entity) {
  const int n = acom.word(kCountWord);
  *entity = (*index >= 1 && *index <= n && n <= SELECTION_MAX_ENTITIES)
                ? static_cast<tag_t>(acom.word(kFirstEntityWord + *index - 1))
                : NULL_TAG;
}

void SELECTION_set_current(const std::vector<tag_t>& entities) {
  // Checked before writing, so a selection that is too large leaves the block as it was.
  if (entities.size() > static_cast<size_t>(SELECTION_MAX_ENTITIES)) {
    ERROR_internal(__FILE__, __LINE__, "A selection of %zu entities does not fit the legacy block", entities.size());
  }
  acom.word(kCountWord) = static_cast<int>(entities.size());
  // Words past the new count keep old values; the count alone bounds what is read.
  for (size_t i = 0; i < entities.size(); ++i) {
    acom.word(kFirstEntityWord + static_cast<int>(i)) = static_cast<int32_t>(entities[i]);
  }
}

void gt310(const tag_t* entity) { Displayed().push_back(*entity); }
const std::vector<tag_t>& GT310__ask_displayed() { return Displayed(); }
void gt600(const tag_t* entity) { Refreshed().push_back(*entity); }
const std::vector<tag_t>& GT600__ask_displayed() { return Refreshed(); }
void GT310__reset() {
  Displayed().clear();
  Refreshed().clear();
  OpenBatches().clear();
}

void gt30b(const int* mode) { OpenBatches().push_back(*mode); }
// Closes the innermost batch, so each call needs an earlier gt30b.
void gt30e() {
  if (OpenBatches().empty()) ERROR_internal(__FILE__, __LINE__, "gt30e without an open display batch");
  OpenBatches().pop_back();
}
int GT30__ask_open_batches() { return static_cast<int>(OpenBatches().size()); }

// The offset counts from 0, and no terminating zero is added.
void nat101(const char* source, const int* offset, const int* length, char* target) {
  std::memcpy(target, source + *offset, static_cast<size_t>(*length));
}
