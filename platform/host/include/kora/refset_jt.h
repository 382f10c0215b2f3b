// What reference sets of JT-derived parts know of the JT file: the kinds of JT data their JT
// members are (lightweight facets, precise B-rep, wireframe), written when the part is made from
// its JT file and read before more of the file is loaded for the set; and the record subtype a
// reference set answers.
#pragma once

#include <kora/tag.h>

// The record subtype of the part's model reference set (REFSET_ask_model); every other set is 0.
constexpr int OCC_REF_SET_SUBTYPE_MODEL = 5;
int OCC_ask_ref_set_subtype(tag_t ref_set);

namespace Kora::Assy {
class ReferenceSet {
 public:
  // Kinds of JT members, as a bit set.
  static constexpr int JtLightweight = 1;
  static constexpr int JtBrep = 2;
  static constexpr int JtWireframe = 4;

  // All false (0) for a tag that is no reference set.
  static bool HasJtMembers(tag_t ref_set);
  static bool HasJtLightweightMembers(tag_t ref_set);
  static bool HasJtBrepMembers(tag_t ref_set);
  static bool HasJtWireframeMembers(tag_t ref_set);
  static int AskJtMemberKinds(tag_t ref_set);
  // Adds kinds of JT members (kept with the set's settings: filed, undone and deleted with it);
  // ASSY_ERR_NOT_REF_SET for a tag that is no reference set.
  static void AddJtMemberKinds(tag_t ref_set, int kinds);
  // Forgets the set's JT members (the part no longer comes from a JT file); its own members stay.
  static void ResetJtMemberData(tag_t ref_set);
};
}  // namespace Kora::Assy
