// Length units of the host by code, and the unit a name (or symbol) gives.
#pragma once

// The codes are the host's: stored JT details and the reader module's options carry them.
enum UNITS_length_e : int {
  UNITS_length_none = 0,
  UNITS_length_micrometre = 1,
  UNITS_length_millimetre = 2,
  UNITS_length_centimetre = 3,
  UNITS_length_kilometre = 4,
  UNITS_length_metre = 5,
  UNITS_length_foot = 6,
  UNITS_length_inch = 7,
  UNITS_length_yard = 8,
  UNITS_length_mile = 9,
};

// The unit of the name or symbol ("mm", "Millimeters", "in", "inch", ...; any case),
// UNITS_length_none when it names none.
UNITS_length_e UNITS_get_length_unit(const char* name);
// The unit's name as the host shows it ("Millimeters", "Meters", ...; "" for none).
const char* UNITS_get_length_name(UNITS_length_e unit);
// Metres in one unit (0 for none).
double UNITS_length_in_metres(UNITS_length_e unit);
// How many of `to` make one `from` (0 when either names no unit).
double UNITS_get_conversion_factor(UNITS_length_e from, UNITS_length_e to);
