// The display colour the host gives section curves (a display preference of the session;
// arguments by address in the legacy form).
#pragma once

// The colour index section curves are shown in (DSP_DEFAULT_SECTION_COLOUR unless set).
constexpr int DSP_DEFAULT_SECTION_COLOUR = 186;
void dsp594(int* colour);
// Sets the preference (tests, the display preferences dialog); DSP_ERR_BAD_COLOUR for an index
// outside 1 to 216, which changes nothing.
constexpr int DSP_ERR_BAD_COLOUR = 656301;
int DSP_set_section_colour(int colour);
void DSP__reset_section_colour();
