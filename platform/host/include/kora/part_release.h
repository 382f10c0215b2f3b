// The release a part was saved in (its file's release number) and marking a part modified.
#pragma once

#include <kora/tag.h>

// The release number of parts this host saves.
constexpr int PART_CURRENT_RELEASE = 42;

// The release the part was saved in: PART_CURRENT_RELEASE for a part made in the session or saved
// by this host, else what its loader set. A tag that is no part is PART_ERR_NOT_A_PART.
int PART_ask_release_number(tag_t part);
// Set by the loaders of parts saved in older releases; a release that is not positive is
// PART_ERR_BAD_RELEASE.
void PART_set_release_number(tag_t part, int release);
constexpr int PART_ERR_BAD_RELEASE = 645020;
// Marks the part as holding changes since it was last saved.
void PART_set_modified(tag_t part);
