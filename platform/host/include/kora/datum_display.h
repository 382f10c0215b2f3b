// The display of the datum planes of the work part, refreshed after an operation that may have
// moved or copied them.
#pragma once

// Queues the display of every datum plane (type 197) of the work part for regeneration
// (DSS_REGEN_regen_object), those blanked only with `include_blanked`. Nothing without a work part.
void DATUM_display_all_datums(bool include_blanked);
