// Promotions: a body of an assembly part that stands for a body of one of its component parts,
// made by the host's promotion command. The module records which objects are promotions and of
// what, and answers the states a promotion can be in.
#pragma once

#include <kora/tag.h>

#include <vector>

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
// A homeless promotion has lost its home: its part no longer holds an occurrence of the base's
// part (the component it was promoted through went).
bool PROM_is_object_homeless(tag_t object);
// A floating promotion has lost its base: the base is no longer loaded in the session.
bool PROM_is_object_floating(tag_t object);
// The three answer false for any object that is no promotion.

// Whether any live promotion exists in the session.
bool PROM_any_promotions_in_session();
// The live promotions that belong to the part, in tag order.
std::vector<tag_t> PROM_ask_prom_solids_in_part(tag_t part);
// The base of a promoted object (PROM_ask_base_of_promotion).
tag_t PROM_ask_base_of_pto(tag_t promotion);
