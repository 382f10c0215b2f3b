// The host's record of a part's visualization dataset (LVDSET): a text record on the part's
// attribute entity naming the dataset that shows the part, "<dataset>" or "<dataset> <identifier>".
#pragma once

constexpr int RM_LVDSET_RECORD_TYPE = 1412;
constexpr int RM_LVDSET_RECORD_KEY = RM_LVDSET_RECORD_TYPE << 5;
