// The delayed-update state of the host: parts whose geometry and expression updates are held back
// until the user asks for them, and the objects that such a held-back update left out of date.
#pragma once

#include <kora/tag.h>

#include <vector>

// Whether updates of the part's geometry and expressions are delayed. With `include_pending` true
// a part whose delay was asked for but has not yet begun (the session's next update) counts too.
// False for a tag that names no loaded part.
bool DUC_are_geometry_and_expressions_delayed(bool include_pending, tag_t part);
// Starts or ends the delay of the part's updates; `pending` asks for it from the next update on.
void DUC_set_geometry_and_expressions_delayed(tag_t part, bool delayed, bool pending = false);
// Whether a delayed update left the object out of date (false for a tag never marked or dead).
bool DUC_is_object_out_of_date(tag_t object);
void DUC_set_object_out_of_date(tag_t object, bool out_of_date);
// The delayed-update set: objects whose update a delayed session holds back until the user asks.
void DUC_delay_object(tag_t object);
// False for a tag never delayed, taken off, or dead.
bool DUC_is_object_on_duc_set(tag_t object);
void DUC_undelay_object(tag_t object);
// The function the host calls with each object it is about to take off the delayed-update set (one,
// registered by the library at load; null: none). DUC_reset keeps it.
using DUC_before_undelay_fn_t = void (*)(tag_t object);
void DUC_set_before_undelay_fn(DUC_before_undelay_fn_t fn);
// The bodies of the feature (FREC_ask_bodies) that are on the delayed-update set, in the
// feature's order; empty for a tag that is no feature.
std::vector<tag_t> FREC_ask_DUC_logged_body_eid(tag_t feature);
// The inter-part delay status of a loaded part: DUC_PART_* bits (0 for none, or no loaded part).
// A frozen part takes no inter-part updates at all; the other bits say which inter-part updates are
// held back. The part status that expressions show is the same word.
constexpr int DUC_PART_DELAYED_GEOMETRY = 0x1;
constexpr int DUC_PART_DELAYED_EXPRESSIONS = 0x2;
constexpr int DUC_PART_FROZEN = 16;
int DUC_ask_part_interpart_delay_status(tag_t part);
void DUC_set_part_interpart_delay_status(tag_t part, int status);
int DUC_ask_part_status(tag_t part);
// The session's inter-part update delay: while it is on, parts do not follow what they link to in
// other parts until the user asks for the delayed inter-part update (off at start).
bool DUC_is_session_delayed();
void DUC_set_session_delayed(bool delayed);
// Forgets every delay and mark (tests, session end).
void DUC_reset();
