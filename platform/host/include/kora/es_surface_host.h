// Host routines the surface and foreign-surface records call: counts of a part's entities by type,
// the feature that owns an entity and the expressions of its parameter fields, the editing of
// expressions, and the data entries of a foreign-surface entity the surface loads read.
// Numbered routines take every argument by address.
#pragma once

#include <kora/tag.h>

#include <string>
#include <vector>

constexpr int FREC_ERR_PARMS_NOT_EXPRESSIONS = 895003;  // a parameter field that names no expression of the feature's part
constexpr int EXP_ERR_NOT_IN_PART = 1050012;            // the expression belongs to another part

// Number of entities of the type in the part (0 for a tag that is no loaded part).
void es0069(const tag_t* part, const int* type, int* count);

// The feature that owns an entity: the first feature record of the entity's part, in the order the
// part keeps them, that refers to the entity among its bodies; NULL_TAG when none does.
void es7171(const tag_t* entity, tag_t* feature);

// The parameter fields of a feature: expressions of its part, in field order. FREC_set_parms
// raises FREC_ERR_NOT_FEATURE for a tag that is no feature and FREC_ERR_PARMS_NOT_EXPRESSIONS
// for a field that is no expression of the feature's part; FREC_ask_parms answers none for a
// feature that has no fields.
void FREC_set_parms(tag_t feature, const std::vector<tag_t>& expressions);
std::vector<tag_t> FREC_ask_parms(tag_t feature);

// Gives an expression of the part a new formula: 0, or the code of the failure
// (EXP_ERR_NOT_EXPRESSION, EXP_ERR_NOT_IN_PART, EXP_ERR_LOCKED, EXP_ERR_BAD_FORMULA ...).
int EXP_edit_exp(tag_t part, tag_t expression, const char* formula);

// Data entries of a foreign-surface entity (its directory of {identifier, kind, count, start}):
// es7181 gives the kind and the count of the last entry of the identifier (for a text entry, kind
// 3, the length of its text in characters), 0 and 0 when there is none; es7183 the first integer
// of the last integer entry of the identifier with found 1, else 0 and found 0.
void es7181(const tag_t* entity, const int* identifier, int values[2]);
void es7183(const tag_t* entity, const int* identifier, int* value, int* found);
// The text of the last entry of the identifier when it is a text entry (its chunks of the text
// pool joined); "" when there is none or it holds no text.
std::string ES_ask_foreign_text_entry(tag_t entity, int identifier);
