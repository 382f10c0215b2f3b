// Grid counts of solid bodies and faces: the number of grid lines drawn in u and v, kept for a body
// in its UVGRID record and for a face as its hatching (HTCHNG record), mirrored into the kernel
// face's hatching attribute; the reflectivity record and the re-applying of a face's display data
// to its kernel face.
#pragma once

#include <brakka_export.h>

constexpr int ES_UVGRID_KEY = 0x20740;        // record 58: one item of two integers
constexpr int ES_HTCHNG_KEY = 1138370;        // record 758: one item of a kind and four doubles
constexpr int ES_REFLECTIVITY_KEY = 0x15EA0;  // record 757: the reflectivity of an entity
constexpr int ES_MAX_GRID_COUNT = 10000;
constexpr int ES_HATCH_PARAMETER_GRID = 22;
constexpr int ES_ERR_NOT_PROTOTYPE_FACE = 660002;

// Grid counts of a body (its record) or face (from its hatching and its kernel face's parameter
// range); an occurrence answers its prototype's. 1, or 0 for a face with hatching whose kernel
// face is missing or invalid. Counts outside 0 to 10000 read as 0.
BRAKKA_EXTERN_C int ES_read_grid_counts(unsigned int entity, int counts[2]);
// Writes the counts (outside 0 to 10000: 0, reported); 0 and 0 clear them. An occurrence is
// refused (660002). Answers 1.
BRAKKA_EXTERN_C int ES_write_grid_counts(unsigned int entity, const int counts[2]);
// Writes the host's default face grid counts.
BRAKKA_EXTERN_C int ES_write_def_grid_counts(unsigned int entity);

// The hatching record of an object: kind and four values. 1 when the object has one, else 0.
BRAKKA_EXTERN_C int ES_read_hatching(unsigned int object, int* kind, double values[4]);
// Writes the hatching record and the kernel entity's hatching attribute; 1 when the object has a
// kernel entity, else 0 (the record stays).
BRAKKA_EXTERN_C int ES_write_hatching(unsigned int object, int kind, const double values[4]);
// Writes the record for kinds 2, 3 and 22 (another kind: internal error at the checking level,
// else nothing); an occurrence is refused (660002).
BRAKKA_EXTERN_C void ES__write_hatching_record(unsigned int object, int kind, const double values[4]);
// Deletes the hatching record and the kernel entity's hatching attribute.
BRAKKA_EXTERN_C void ES_remove_hatching(unsigned int object);
// Deletes the reflectivity record and the loaded kernel entity's reflectivity attribute.
BRAKKA_EXTERN_C void ES_remove_reflectivity(unsigned int object);
// Deletes the reflectivity and the other legacy display attributes of the object's kernel body.
BRAKKA_EXTERN_C void ES_remove_display_attributes(unsigned int object);
// Writes a face's hatching, translucency and colour again to its kernel face. Answers 1.
BRAKKA_EXTERN_C int ES_reset_display_attribs(unsigned int face);
