// The host's transfer data map: the objects of a selection that go to another part, prepared in
// one transfer set per part they come from, each with the dependents the transfer takes along
// and the displayable objects among them; then transferred together into a receiving part.
#pragma once

#include <kora/om.h>
#include <kora/tag.h>

#include <memory>
#include <vector>

constexpr int XFER_ERR_NOT_TRANSFERABLE = 641074;       // objects that are no entities of a part, or parts
constexpr int PART_warn_objects_not_exported = 641075;  // objects left out of an export
constexpr int XFER_ERR_FULL_LOAD_FAILED = 641079;       // a part of the selection is not loaded completely
constexpr int XFER_ERR_PREPARE_REFUSED = 1440005;       // the selection holds objects logged for deletion
constexpr int XFER_ERR_BAD_MAP = 641076;                // a null map or set

// Transfer operations (PART_transfer_operation_t).
enum PART_transfer_operation_t : int { PART_transfer_copy = 1, PART_transfer_move = 2 };
// How parametric data and expressions travel; passed through by this host, which moves and
// copies objects with all their attributes.
enum XFER_parametrics_mode_e : int { XFER_parametrics_remove = 0, XFER_parametrics_keep = 1 };
enum XFER_exp_mode_e : int { XFER_exp_copy = 1, XFER_exp_link = 2 };

// One transfer set: objects of one part, in selection order, each once.
struct XFER_set_s {
  tag_t from_part = NULL_TAG;
  std::vector<tag_t> objects;
  int operation = PART_transfer_copy;
  bool sketch_only = false;
};
struct XFER_data_map_s {
  std::vector<std::unique_ptr<XFER_set_s>> sets;
};
// Parts to the tags a transfer made in them; passed through by this host.
struct XFER_part_to_tag_map_map;
struct OM_xfer_application_data_s;

// Asked with the code and the objects a preparation cannot take: true leaves them out and goes on.
using XFER_error_cb_t = bool (*)(int code, const std::vector<tag_t>& objects);

// Prepares the map for the objects (a new map into *map when it is null; the sets of the objects'
// parts added to it). An entity occurrence is taken as the entity it shows, into the set of that
// entity's part. A part, a part occurrence, or a tag that is no live entity of a part cannot be
// transferred: the callback is asked with XFER_ERR_NOT_TRANSFERABLE, and a false answer (or no
// callback) ends the preparation with that code, the map as it was. An object logged for deletion
// refuses the preparation (XFER_ERR_PREPARE_REFUSED, the map as it was); an object of a part that is
// still loaded only partially (its full load did not complete) ends it with
// XFER_ERR_FULL_LOAD_FAILED, the map as it was: what the part has not read cannot go with it.
// Answers 0 otherwise.
int XFER_prepare_data_map(const Kora::OM::Set* objects, XFER_parametrics_mode_e parametrics,
                          XFER_exp_mode_e expressions, int unused1, bool sketch_only, int unused2,
                          XFER_error_cb_t error_cb, XFER_data_map_s** map, XFER_part_to_tag_map_map* part_tags,
                          OM_xfer_application_data_s* app_data);
// The set after the cursor (0 starts; the cursor moves on), null at the end.
XFER_set_s* XFER_get_next_xfer_data(XFER_data_map_s* map, int* cursor, XFER_set_s** set);
// The objects the transfer takes along with a set's objects: the members of its groups, the
// feature and curves of its sketches, and the sketch of a sketch curve with the sketch's feature
// (not its other curves), at every depth, that the set does not hold itself, inserted into
// `dependents`. 0, or PART_warn_objects_not_exported when some of them cannot go (occurrences:
// they are left out).
int XFER_add_dependents(const XFER_set_s* set, Kora::OM::Set* dependents);
// The displayable entities among a set's objects and dependents, inserted into `displayable`.
void XFER_ask_displayable_objects(const XFER_set_s* set, Kora::OM::Set* displayable);
// Takes the set out of its map and deletes it; then the map itself.
void XFER_delete_xfer_set(XFER_data_map_s* map, XFER_set_s* set);
void XFER_delete_map(XFER_data_map_s* map);
// The sketches (entity type 134) among a set's objects: a sketch keeps its placement and
// tolerance with it, so merging them into the receiving part is taking them with the set; answers
// how many there are.
int XFER_merge_sketch_and_tol_data(const XFER_set_s* set, tag_t to_part);
// Copies the display data kept with a part (its sketch colours) to another part.
void XFER_copy_display_data(tag_t from_part, tag_t to_part);
// Gives the receiving part a work coordinate system of its own at the place and in the orientation
// of the source part's (the absolute frame when the source has none; the origin converted to the
// receiving part's units): its own coordinate system, edited again on a later reset, becomes the
// receiving part's. PART_ERR_NOT_A_PART for a receiving tag that is no part.
void XFER_reset_wcs(tag_t from_part, tag_t to_part);
// The part's work coordinate system as a transfer names it: {coordinate system, its matrix}
// (NULL_TAG for what it lacks).
void XFER_get_wcs_array_for_part(tag_t part, tag_t wcs_array[2]);

// Copies every set's objects with their dependents into the part (objects already there are left
// out); a copied sketch lists only the curves copied with it. For a move (PART_transfer_move) the sources stay until the caller deletes them, once
// the receiving part is complete, so that a failure on the way loses nothing. The source's work
// coordinate system (`from_wcs`, either tag may be NULL_TAG) is never copied: what names it names
// the receiving part's (`to_wcs`) instead. `declash` is the host's name-clash mode, passed through.
// Answers the copies, in order.
std::vector<tag_t> XFER_transfer_all_xfer_sets(XFER_data_map_s* map, tag_t to_part, const tag_t from_wcs[2],
                                               const tag_t to_wcs[2], int declash, int operation);

// Copies the objects into the part (XFER_copy_objects) and moves the copies by the transform
// (sixteen doubles by rows, translation in the last column; a rigid motion for arcs and conics):
// points, lines, arcs, conics, splines and B-curves. Answers the copies.
std::vector<tag_t> XFER_copy_objects_with_transform(const std::vector<tag_t>& objects, tag_t to_part,
                                                    const double matrix[16]);
