// What the feature modeller tells the solid creation about the operation in progress: the current
// part of the modeller with its current body reference (the body the feature being built works
// on), the host body of a reference, the unparametrized feature an imported body gets, and the
// modelling library's face display settings (its face display properties, how faces made by a
// split take their display data, and the faces a split made from an older face).
#pragma once

#include <kora/tag.h>

#include <vector>

// ---- Current part and body reference --------------------------------------------------------------
// The modeller's part record of the work part (null when there is no work part).
struct CM_part_s {
  tag_t part = NULL_TAG;
  // Whether the part is divided into part modules: the part-module library's answer
  // (IPartModuleUtils::IsPartModuleUsed, kora/modelling_tasks.h); false while it is not loaded.
  bool HasPartModules() const;
  // Whether the part is modelled without associativity (the modeller's switch of the part): its
  // imports make plain bodies, no features that follow their source. The switch belongs to the
  // part, not to this record: it is undone and filed with the part, so a part read back keeps it.
  // Setting it raises PART_ERR_NOT_A_PART when the record names no loaded part.
  bool AssociativityOff() const;
  void SetAssociativityOff(bool off) const;
};
CM_part_s* CM__ask_current_part_ptr();
// The modeller's part record of a loaded part (null for a tag that names no loaded part); the
// record stays valid while the part is loaded.
CM_part_s* PART_ask_cm_part_of_part(tag_t part);
// The same for a part object: null for a null part.
namespace Kora {
class PART_part;
}
CM_part_s* PART_ask_cm_part_of_part_p(Kora::PART_part* part);
// The body reference the feature being built in the part works on (NULL_TAG: none, or no part).
tag_t BREF_ask_current_bref(const CM_part_s* part);
// Sets or clears (NULL_TAG) the current body reference of a part (the modeller at the start and
// end of a feature; tests).
void CM__set_current_bref(tag_t part, tag_t bref);
// The host solid body of the reference's kernel body (through the solid lookup the library
// registers); NULL_TAG when the reference or its body has none.
tag_t BREF_ask_qkeid_of_bref_tol(tag_t bref);

// ---- Unparametrized features --------------------------------------------------------------------
// Makes the feature record of an imported kernel body (a "BREP" feature of the host body's part
// referring to the body, with a top body reference to the kernel body). It replaces any "BREP"
// feature that held the body, which lets the body go and is deleted once it holds none (undoable,
// as any deletion). `*status` 0 when made;
// CM_ERR_NO_HOST_BODY when the kernel body has no host body. `with_history` is kept on the feature.
void CM__create_unparametrized_frec(bool with_history, const int* kernel_body, int* status);
constexpr int CM_ERR_NO_HOST_BODY = 646010;
// The live features made so far in the session, oldest first: a deleted one is left out, one that
// undo brings back is listed again.
std::vector<tag_t> CM__ask_unparametrized_frecs();

// ---- Face display settings of the modelling library -----------------------------------------------
// The display properties the part's new faces get when they take none from elsewhere: a
// translucency (0 to 100; 0 none), partial shading and face analysis.
struct MODL_face_display_properties_s {
  int translucency = 0;
  bool partial_shading = false;
  bool face_analysis = false;
};
void MODL_ask_face_display_properties(MODL_face_display_properties_s* properties);
// Refuses a translucency outside 0 to 100 with CM_ERR_BAD_VALUE.
void MODL_set_face_display_properties(const MODL_face_display_properties_s& properties);
constexpr int CM_ERR_BAD_VALUE = 646011;
// How faces made by a kind of face creation (2: a split) take their display data: 2 from the old
// face, 1 from the body, 0 their own. 2 for a split, 0 for every other kind, unless set.
constexpr int MODL_FACE_CREATION_SPLIT = 2;
constexpr int MODL_FACE_DISPLAY_FROM_OLD_FACE = 2;
int MODL_ask_how_to_assign_face_disp_props(int face_creation_kind);
void MODL_set_how_to_assign_face_disp_props(int face_creation_kind, int how);

// ---- Faces made by a split ---------------------------------------------------------------------------
// The modeller records, for a kernel face a split made, the face references of the faces it was
// split from (oldest first). The list is session data.
void FREF_add_old_split_attr_of_face(int kernel_face, tag_t fref);
// The references of the face: count and an SM array the caller frees (null for none).
void FREF_ask_old_split_attrs_of_face(int kernel_face, int* count, tag_t** frefs);
// The host face a face reference names (FREF_ask_face_of_fref).
tag_t FREF_ask_qk_eid_of_fref(tag_t fref);

// The modelling part being rolled back (its features replayed to an earlier state), or null.
CM_part_s* FREC_is_rolling_back();
void FREC_set_rolling_back(CM_part_s* part);

// Puts every setting of this module back as at start (tests).
void CM_MODELLING__reset();
