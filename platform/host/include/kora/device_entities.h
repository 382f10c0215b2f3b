// Device entities (legacy type 54): the host's description of an output device in a part, eight
// integers in record 2 and fourteen doubles in record 1, one value per item.
#pragma once

#include <kora/tag.h>

constexpr int DEVICE_ENTITY_TYPE = 54;
constexpr int DEVICE_KEY_INTS = 0x10040;     // record 2: one integer per item
constexpr int DEVICE_KEY_DOUBLES = 0xc040020;  // record 1: one double per item
constexpr int DEVICE_N_INTS = 8;
constexpr int DEVICE_N_DOUBLES = 14;

// A device of the part (NULL_TAG: the work part) with its eight integers and fourteen doubles.
tag_t DEVICE_create(tag_t part, const int ints[8], const double doubles[14]);
