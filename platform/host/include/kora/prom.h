// Promotions: a body of an assembly part that stands for a body of one of its component parts,
// made by the host's promotion command. The module records which objects are promotions and of what.
#pragma once

#include <kora/tag.h>

#include <vector>

constexpr int PROM_ERR_BAD_OBJECT = 884001;        // a null or dead tag, or an object of no part
constexpr int PROM_ERR_SAME_PART = 884002;         // the promotion and its base lie in the same part
constexpr int PROM_ERR_ALREADY_PROMOTED = 884003;  // the object is already a promotion of another base

// Marks `promotion` (an object of one part) as the promotion of `base` (a body of another part).
// Marking it again with the same base changes nothing.
void PROM_make_promotion(tag_t promotion, tag_t base);
// Forgets the promotion mark of an object; nothing when it has none.
void PROM_remove_promotion(tag_t promotion);
// Whether the tag names a live object that is marked as a promotion.
bool PROM_is_object_a_promotion(tag_t object);
// The base of a promotion; NULL_TAG for any other tag.
tag_t PROM_ask_base_of_promotion(tag_t promotion);
// The live promotions of a base, in tag order.
std::vector<tag_t> PROM_ask_promotions_of(tag_t base);
