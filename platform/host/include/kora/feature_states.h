// States of feature records that support dumps read: the record manager's out-of-date state of an
// entity, the suppress text of a feature, the inactive flag of body-copy parameters and the answers
// a feature's parameters give about their link (non-associative, inactive).
#pragma once

#include <kora/tag.h>

#include <string>

// The record manager's out-of-date state: set on an entity whose record waits for its update
// (session state; false for a tag never marked or dead).
bool RM_ask_out_of_date(tag_t entity);
void RM_set_out_of_date(tag_t entity, bool out_of_date);

// The suppress text of a feature: "Suppressed" for a suppressed feature, followed by " (reason N)"
// when the last suppression gave a reason; "Unsuppressed" otherwise (also for a tag that is no
// feature).
std::string SUP_ask_suppress_text(tag_t feature);

// The inactive flag of body-copy parameters (Kora::COPY_BODY_feature_parms): a copy that is kept
// but no longer follows its prototypes. Filed with the feature's part and undone with it. Setting it
// on a feature without body-copy parameters raises FREC_ERR_NO_PARMS (kora/feature_parms.h).
bool COPY_BODY_parms_ask_inactive_flag(tag_t feature);
void COPY_BODY_parms_set_inactive_flag(tag_t feature, bool inactive);

// What a feature's parameters answer about their link: non-associative once an extract no longer
// follows its source (unlinked); inactive for body-copy parameters whose inactive flag is set.
// False for any other feature or tag.
bool FREC_parms_ask_non_associative(tag_t feature);
bool FREC_parms_ask_inactive(tag_t feature);
