// Hidden features: a feature a visible feature makes for itself (the sketch of an extrusion, the
// extract inside a linked feature) is owned by that feature and not shown on its own; questions
// about what made an object go to the visible owner.
#pragma once

#include <kora/tag.h>

// Makes `owner` (a feature record of the same part) own the hidden feature; NULL_TAG makes it a
// feature of its own again. Undoable. Raises FREC_ERR_NOT_FEATURE for a tag that is no feature and
// FREC_ERR_BAD_PARENT for an owner of another part, the feature itself or a cycle.
void FREC_set_hidden_feature_owner(tag_t feature, tag_t owner);
// The feature that owns the hidden feature directly; NULL_TAG for a visible one or another tag.
tag_t FREC_ask_hidden_feature_owner(tag_t feature);
// Option 1: the visible feature standing for the feature (its topmost hidden-feature owner, the
// feature itself when it is visible); option 0: the direct owner only, else the feature. NULL_TAG
// for a tag that is no feature record.
tag_t FREC_FindHiddenFeatureOwner(tag_t feature, int option);
