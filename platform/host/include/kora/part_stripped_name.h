// The stripped name of a part: its name without folders and extension, as labels written into
// files from the part carry it.
#pragma once

#include <kora/tag.h>

#include <string>

// PART_ERR_NOT_A_PART for a tag that names no loaded part.
std::string PART_get_stripped_part_name(tag_t part);
