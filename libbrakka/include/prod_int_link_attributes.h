// The built-in attributes of the objects that use product interfaces: linked features (features
// copying geometry from another part) and inter-part expressions. Their title lists and values,
// the status text of a link, the sources of a link or an inter-part expression, and the reduction
// of a link's sources to the objects that carry interfaces.
//
// Requests follow prod_int_attributes.h: titles, optional presence flags, value slots holding null
// or an SM text the caller owns; a handled title that yields nothing gets "".
#pragma once

#include <brakka_export.h>
#include <kora/om.h>
#include <kora/tag.h>

#include <cstdint>
#include <string>
#include <vector>

// Bits of a link's status mask (ORed in by the status and the linked-feature fill), and bit 0x1
// that the source collection of inter-part expressions sets for a source it cannot reach.
constexpr unsigned int PROD_INT_LINK_SOURCE_MISSING = 0x1;
constexpr unsigned int PROD_INT_LINK_UP_TO_DATE = 0x2;
constexpr unsigned int PROD_INT_LINK_OUT_OF_DATE = 0x4;
constexpr unsigned int PROD_INT_LINK_UNKNOWN = 0x8;
constexpr unsigned int PROD_INT_LINK_DELAYED = 0x10;
constexpr unsigned int PROD_INT_LINK_INACTIVE = 0x20;
constexpr unsigned int PROD_INT_LINK_SUPPRESSED = 0x40;
constexpr unsigned int PROD_INT_LINK_FROZEN = 0x80;
constexpr unsigned int PROD_INT_LINK_BROKEN = 0x100;
constexpr unsigned int PROD_INT_LINK_NEWLY_BROKEN = 0x200;

// Fills the slots of a linked feature; `status_mask` (may be null) gets the bits of its status.
// With `interfaces_only` the referenced entities name only sources published by an interface.
BRAKKA_EXPORT void PROD_INT_ask_linked_feature_attributes(tag_t feature, int count, const char* const* titles,
                                                          bool* present, char** values, bool interfaces_only,
                                                          unsigned int* status_mask);
// The 13 default titles of a linked feature and their values (SM arrays and texts the caller frees).
BRAKKA_EXPORT void PROD_INT_ask_linked_feature_out_of_box_attributes(tag_t feature, int* n, char*** titles,
                                                                     char*** values, unsigned int* status_mask);
// Fills the slots of an expression.
BRAKKA_EXPORT void PROD_INT_fill_expression_attribute_values(tag_t expression, int count, const char* const* titles,
                                                             bool* present, char** values, bool interfaces_only);
// The override titles when any were set, else the 8 default titles of an expression, and their
// values (interfaces only).
BRAKKA_EXPORT void PROD_INT_ask_expression_out_of_box_attributes(tag_t expression, int* n, char*** titles,
                                                                 char*** values);
// The process-wide override of the expression titles: appended to, or emptied.
BRAKKA_EXPORT void PROD_INT_set_override_out_of_box_attributes_to_query(const std::vector<std::string>& titles);
BRAKKA_EXPORT void PROD_INT_clear_override_out_of_box_attributes_to_query();

// The localised status text of a link (a new SM text); `detailed` adds reasons and the delayed
// suffix. `status_mask` (may be null) gets the bits.
BRAKKA_EXPORT char* PROD_INT_get_linkra_link_status(tag_t feature, bool detailed, unsigned int* status_mask);

// Adds the sources of an inter-part expression to the set. A source that cannot be reached sets
// `missing` and PROD_INT_LINK_SOURCE_MISSING in the mask; with `stop` given it is set too and the
// rest of that pass (the right-hand side, then the left-hand side) is skipped.
BRAKKA_EXPORT void PROD_INT_get_inter_part_exp_sources(tag_t expression, Kora::OM::Set* sources, bool* missing,
                                                       bool* stop, unsigned int* mask);
// Removes from a link's source set the faces, edges and bodies whose interface another member
// stands for: a face or edge without an interface of its own whose body has one, a body without an
// interface when one of its faces or edges is a member, and a body with an interface when one of
// its member faces or edges has an interface of its own.
BRAKKA_EXPORT void PROD_INT_reduce_linked_sources_set(Kora::OM::Set* sources);

// The sources as pairs: the entry (the interface publishing the source, or the source itself) and
// the source, in two SM arrays the caller frees (null for none). A linked feature lists an entry
// once; an expression lists every pair.
BRAKKA_EXPORT void PROD_INT_ask_expression_referenced_entities(tag_t expression, int* count, tag_t** entries,
                                                               tag_t** sources, bool interfaces_only);
BRAKKA_EXPORT void PROD_INT_ask_linked_feature_referenced_entities(tag_t feature, int* count, tag_t** entries,
                                                                   tag_t** sources, bool interfaces_only,
                                                                   bool reduce);
