// The host program's mass-properties part of the assembly demo (mass_demo.cpp): solid entities
// with a physical material for a part's kernel bodies, and the established mass properties of an
// assembly printed per part and for the whole in each part's units.
#pragma once

#include <kora/tag.h>

// Makes the host solid entity of each kernel body of the part (through the library), on layer 1,
// made of a material of the density (kg/m^3). False, with a message, when it cannot.
bool BRAKKA_HOST_make_mass_solids(tag_t part, const char* material, double density);
// Establishes the assembly's mass properties and prints each part's own values and the whole's in
// the part's (or the assembly's) units. False when the library could not be asked.
bool BRAKKA_HOST_print_mass_properties(tag_t assembly);
