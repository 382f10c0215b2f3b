// Promotions: a body of an assembly part that stands for a body of one of its component parts,
// made by the host's promotion command. The module records which objects are promotions and of
// what, and answers the states a promotion can be in.
#pragma once

#include <kora/tag.h>

#include <map>
#include <vector>

namespace Kora::OM {
class Set;
}

constexpr int PROM_ERR_BAD_OBJECT = 884001;        // a null or dead tag, or an object of no part
constexpr int PROM_ERR_SAME_PART = 884002;         // the promotion and its base lie in the same part
constexpr int PROM_ERR_ALREADY_PROMOTED = 884003;  // the object is already a promotion of another base
constexpr int PROM_ERR_NOT_PROMOTION = 884004;     // the object is no promotion

// Marks `promotion` (an object of one part) as the promotion of `base` (a body of another part);
// a record-manager entity also gets the promoted state (RM_ask_promoted_state). Marking it again
// with the same base changes nothing.
void PROM_make_promotion(tag_t promotion, tag_t base);
// Forgets the promotion mark of an object (and clears the promoted state it gave); nothing when it
// has none.
void PROM_remove_promotion(tag_t promotion);
// Whether the tag names a live object that is marked as a promotion.
bool PROM_is_object_a_promotion(tag_t object);
// The base of a promotion; NULL_TAG for any other tag.
tag_t PROM_ask_base_of_promotion(tag_t promotion);
// The live promotions of a base, in tag order.
std::vector<tag_t> PROM_ask_promotions_of(tag_t base);

// The source of a promoted object: its base, and the base's base while that is a promotion too;
// the object itself when it is no promotion; NULL_TAG for the null tag. A base that is no longer
// loaded is answered as it was recorded (callers test TAG_ask_tag_loaded).
tag_t PROM_ask_source_of_pto(tag_t object);
// A bare promotion stands for its base without geometry of its own yet (the promotion command
// leaves it so until it gives it a body). Raises PROM_ERR_NOT_PROMOTION for an object that is no
// promotion.
void PROM_set_object_bare(tag_t promotion, bool bare);
bool PROM_is_object_bare(tag_t object);
// A dormant promotion has been put to rest by the promotion command: it keeps the geometry it has
// and follows no change until it is woken (set not dormant). Raises PROM_ERR_NOT_PROMOTION for an
// object that is no promotion.
void PROM_set_object_dormant(tag_t promotion, bool dormant);
bool PROM_is_object_dormant(tag_t object);
// A homeless promotion has lost its home: its part no longer holds an occurrence of the base's
// part (the component it was promoted through went).
bool PROM_is_object_homeless(tag_t object);
// A floating promotion has lost its base: the base is no longer loaded in the session.
bool PROM_is_object_floating(tag_t object);
// The four answer false for any object that is no promotion.

// Whether any live promotion exists in the session.
bool PROM_any_promotions_in_session();
// The live promotions that belong to the part, in tag order.
std::vector<tag_t> PROM_ask_prom_solids_in_part(tag_t part);
// The base of a promoted object (PROM_ask_base_of_promotion).
tag_t PROM_ask_base_of_pto(tag_t promotion);

// ---- Promotion objects, booleaned bodies, transforms ---------------------------------------------
constexpr int PROM_ERR_BAD_PROMOTION_OBJECT = 884005;  // not a live record-manager entity of the promotion's part

// The promotion object of a promotion: the feature record of the promotion command that made it.
// Setting it writes the promotion record (record type 880): a tag record of the object naming the
// promoted body, whose back reference the body carries under the companion key
// (RM__record_type_codes[880][1]). PROM_ERR_NOT_PROMOTION for a body that is no promotion,
// PROM_ERR_BAD_PROMOTION_OBJECT for an object that is no entity of its part. NULL_TAG when none.
void PROM_set_promotion_object(tag_t promotion, tag_t object);
tag_t PROM__ask_promotion_of_object(tag_t promotion);
// The booleaned bodies of a promotion: the promoted bodies whose bases the promotion combines (a
// promotion that unites or subtracts promotions of several bases), in the order given; each must be
// a promotion (PROM_ERR_NOT_PROMOTION). None until set; dead ones are left out.
void PROM_set_booleaned_bodies(tag_t promotion, const std::vector<tag_t>& bodies);
std::vector<tag_t> PROM_ask_booleaned_bodies(tag_t promotion);
// The transform of a promoted object from its base's part into its own part: sixteen doubles by
// rows in the promotion part's model units, element 15 the homogeneous factor. Unless one was set,
// the model form of the first part occurrence of the base's part in the promotion's part; the
// identity when there is none (and for an object that is no promotion).
void PROM_set_transform_of_object(tag_t promotion, const double matrix[16]);
void PROM_ask_transform_of_object(tag_t promotion, double matrix[16]);

// ---- Bases and transfers ------------------------------------------------------------------------
// The promotions an operation is making, by base: bases whose promotions do not exist yet.
using PROM_promotion_map_t = std::map<tag_t, tag_t>;
// Whether the object is the base of a live promotion, or of one that the map (may be null) holds.
bool PROM_is_object_a_base(tag_t object, const PROM_promotion_map_t* map);
// Tells the promotion library that the elements of `elements` moved from body `from` to body `to`;
// it keeps the transfer so that the promotions of either body follow it (PROM_ask_transfers).
struct PROM_transfer_s {
  std::vector<tag_t> elements;
  tag_t from = NULL_TAG;
  tag_t to = NULL_TAG;
};
void PROM_object_transferred_cb(const Kora::OM::Set* elements, tag_t from, tag_t to);
// The transfers told since the last clear, oldest first.
const std::vector<PROM_transfer_s>& PROM_ask_transfers();
void PROM_clear_transfers();

// ---- Source part occurrences and promoted occurrences -------------------------------------------
// The source part occurrence of a promotion: the part occurrence, in the promotion part's own
// tree, of the component its base was promoted through. Unless set, the first part occurrence of
// the base's part in the promotion's part; NULL_TAG when there is none (the promotion is homeless),
// when the base is not loaded, and for an object that is no promotion. Setting it (NULL_TAG: back
// to the first) raises PROM_ERR_NOT_PROMOTION for an object that is no promotion and
// PROM_ERR_BAD_OBJECT for a tag that is no part occurrence of the promotion's part's tree.
void PROM_set_source_part_occ(tag_t promotion, tag_t part_occ);
tag_t PROM_ask_source_part_occ(tag_t promotion);
// The promoted occurrence of a promotion: the entity occurrence that shows the promoted body in
// its source part occurrence, so that it goes with that component's objects (a translation writes
// it into the component's data). NULL_TAG until one is made, and after it went with its part
// occurrence or its promotion.
tag_t PROM_ask_occurrence(tag_t promotion);

namespace Kora::OCC {
// Makes the promoted occurrence of a promotion in a part occurrence of the promotion's part's tree
// (answers the one there when it exists): an entity occurrence owned by that part occurrence, never
// filed. Raises PROM_ERR_NOT_PROMOTION for an object that is no promotion, ASSY_ERR_NOT_OCCURRENCE
// for a tag that is no part occurrence and PROM_ERR_BAD_OBJECT for one in another part's tree.
tag_t CreatePromotedOccurrence(tag_t part_occ, tag_t promotion);
}  // namespace Kora::OCC
