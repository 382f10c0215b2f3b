// The drafting library's associativity: drafting objects whose associated geometry changed wait
// for re-association by the next drafting update.
#pragma once

#include <kora/tag.h>

#include <utility>
#include <vector>

// The geometry entity `entity` that the drafting object `item` is associated with changed
// (arguments by address): the pair waits for re-association (each pair once) and the drafting
// object is logged for update.
extern "C" void be340(const tag_t* entity, const tag_t* item);
// The pairs (geometry entity, drafting object) waiting, in the order told.
std::vector<std::pair<tag_t, tag_t>> BE_ask_pending_reassociations();
// The drafting update re-associated them: forgets the pairs.
void BE_clear_pending_reassociations();
