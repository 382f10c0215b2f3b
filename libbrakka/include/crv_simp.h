// Segments of simplified curve chains: the line and arc records that the host's approximation
// writes into a formatted channel, read back one by one, and the channel given back when done.
#pragma once

#include <brakka_export.h>

// Reads the channel's next segment record (its record counter is advanced first): the kind (0 the
// end, 1 the start, 2 a line, 3 an arc) and the record's reals (EV_FCP_SEGMENT_REALS of them).
// Answers 1 when the record read has a non-zero kind, else 0 (also for a channel that is not
// open or a record past the end, with the kind 0).
BRAKKA_EXTERN_C int CRV_SIMP_read_segment(int channel, int* kind, double* reals);
// The same with the channel by address, for the legacy kernel routines.
BRAKKA_EXTERN_C int CRV_SIMP_read_segment_ftn(const int* channel, int* kind, double* reals);
// Gives a non-zero channel back to the host's channel table and closes its unit. A channel that is
// not open is left alone.
BRAKKA_EXTERN_C void CRV_SIMP_free_segments(int channel);
