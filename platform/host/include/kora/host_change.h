// One change number for the whole host: it moves on whenever the host changes a state it keeps,
// wherever that state lives (the object manager's objects and their attributes, object creation
// and deletion, reading, unloading and undo, and the tables kept beside the object manager: part
// load and structure facts, modified marks and incomplete and read-only states, the work and
// display parts and the work occurrence, customer defaults, feature toggles, entity records,
// object names, promotions, body roles and layers).
//
// Whatever a caller worked out from host states alone stays right while the number is unchanged,
// so a caller may keep an answer against it. The number never goes back (an undo moves it on too)
// and says nothing about what changed.
#pragma once

#include <cstdint>

uint64_t HOST_ask_change_number();

// Moves the number on: called by the host wherever it changes a state.
void HOST_note_change();
