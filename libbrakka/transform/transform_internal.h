// The legacy routines behind the transform of objects: list building over the host's work lists,
// the reset of the parameter block and the transform loop with its object transform.
#pragma once

#include <brakka_export.h>
#include <kora/tag.h>
#include <kora/trans_ops.h>

#include <vector>

namespace Kora::Transform {
// Entity types the list building and the checks tell apart.
constexpr int kDraftingBoundaryType = 14;
constexpr int kGroupType = 15;
constexpr int kDraftingType = 25;
constexpr int kDimensionType = 26;
constexpr int kPartOccurrenceType = 63;
constexpr int kFaceType = 71;
// Operation code of a transform given by its matrix.
constexpr int kExplicitMatrixCode = 12;
// What s8300 answers when it left objects of a kind it cannot transform out of the pass.
constexpr int kPassLeftObjectsOut = 1;

// Whether the 3 x 3 part of a record (its first nine values) is a similarity, by the host's test.
inline bool IsSimilarity(const double* matrix) {
  int similar = 0;
  h750(matrix, &similar);
  return similar != 0;
}
}  // namespace Kora::Transform

// List maintenance by mode: 1 empties the copy table and resets, 2 expands the drafting and
// container lists into the entity list, 5 ends the mark list, any other resets the lists.
void s8006(const int* mode);
// Adds one object to the lists, once.
void s8007(tag_t* object);
// Non-zero when the object was taken already.
int s8008(const tag_t* object);
// The copy the operation made of the object (NULL_TAG when none).
void s8009(const tag_t* object, tag_t* copy);
// Index 0: the entity-list count back in `index`, tag 0; else the entity list's value at index.
void s8004(int* index, tag_t* tag);
// The entity list from position 1 to its count.
std::vector<tag_t> trans_ask_entity_list();
// Releases the work lists and clears their counts.
extern "C" BRAKKA_EXPORT void trans_free_arrays();

// Gives the transform parameter block its defaults.
void s8052();
// The transform loop: one pass of the object transform per copy; answers the last non-zero
// result of a pass (0 when every pass succeeded or there is no operation).
int s8100(int* status);
// One pass of the object transform over the entity list: pass record (copies, last-copy flag,
// trace flag, 0, unused, operation code) and the pass's transform record.
int s8300(const int pass[6], const double record[19], const int* list_mode, int* status);
