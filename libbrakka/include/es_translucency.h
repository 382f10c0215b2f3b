// The display word of solids: translucency, partial shading and face analysis of faces (in the
// face) and of bodies, occurrences and faceted bodies (in their TRANSL record), read with their
// inheritance resolved, written, converted from legacy factors, and the occurrence overrides
// that can be discarded.
#pragma once

#include <brakka_export.h>

enum ES_partial_shading_with_inheritance_t : int {
  ES_partial_shading_off = 0,
  ES_partial_shading_on = 1,
  ES_partial_shading_inherited = 2
};
enum ES_face_analysis_with_inheritance_t : int {
  ES_face_analysis_off = 0,
  ES_face_analysis_inherited = 1,
  ES_face_analysis_on = 2
};

constexpr int ES_DISP_ATTR_SUCCESS = 1;
constexpr int ES_DISP_ATTR_FAILURE = 0;
// Translucency of a face that takes its body's.
constexpr int ES_TRANSLUCENCY_INHERITED = 254;
// The TRANSL record (record 247): one item of one integer, the display word in its low 16 bits.
constexpr int ES_TRANSL_KEY = 0x11EE0;

// Fields of a display word.
inline int ES_word_translucency(int word) { return word & 0xFF; }
inline int ES_word_face_analysis(int word) { return (word >> 12) & 0x3; }
inline int ES_word_partial_shading(int word) { return (word >> 14) & 0x3; }

// ---- Readers ----------------------------------------------------------------------------------
// 1 (ES_DISP_ATTR_SUCCESS) with the translucency, which may be 254 for a face; 0 otherwise.
BRAKKA_EXTERN_C int ES_ask_translucency_with_inheritance(unsigned int object, int* translucency);
BRAKKA_EXTERN_C ES_partial_shading_with_inheritance_t ES_ask_partial_shading_with_inheritance(unsigned int object);
BRAKKA_EXTERN_C ES_face_analysis_with_inheritance_t ES_ask_face_analysis_with_inheritance(unsigned int object);
// As ES_ask_translucency_with_inheritance, with 254 resolved through the body.
BRAKKA_EXTERN_C int ES_read_translucency(unsigned int object, int* translucency);
// Partial shading (face analysis) with inheritance resolved through the body; answers 1.
BRAKKA_EXTERN_C int ES_read_shaded(unsigned int object, bool* shaded);
BRAKKA_EXTERN_C int ES_read_srfanl(unsigned int object, bool* analysis);
// The whole word of the object's own TRANSL record; false when it has none.
BRAKKA_EXTERN_C bool ES_read_translucency_of_object(unsigned int object, int* word);
// The fields of the object's own TRANSL record; without one 254, 2, 1 and false.
BRAKKA_EXTERN_C bool ES_interpret_transl_record(unsigned int object, int* translucency,
                                                ES_partial_shading_with_inheritance_t* partial_shading,
                                                ES_face_analysis_with_inheritance_t* face_analysis);
BRAKKA_EXTERN_C bool ES_in_component_with_specific_partial_shading(unsigned int object);
BRAKKA_EXTERN_C bool ES_in_component_with_specific_translucency(unsigned int object);

// ---- Writers ----------------------------------------------------------------------------------
// Translucency 0 to 100, or 254 (faces only); with `facet` the dependent faceted bodies are told.
BRAKKA_EXPORT int ES_write_translucency(unsigned int object, int translucency, bool facet = true);
BRAKKA_EXTERN_C int ES_write_translucency_conv(unsigned int object, int translucency);
// The translucency as a displayable object's own setter gives it (ES_write_translucency); `facet`
// non-zero tells the dependent faceted bodies.
BRAKKA_EXPORT int BASE_OBJECT_set_translucency(unsigned int object, int translucency, int facet);
BRAKKA_EXTERN_C int ES_write_translucency_inherit_conv(unsigned int object);
// The customer default translucency (cdUIaskTranslucency).
BRAKKA_EXPORT int ES_write_def_translucency(unsigned int object, bool facet = true);
BRAKKA_EXTERN_C void ES_set_partial_shading_with_inheritance(unsigned int object,
                                                             ES_partial_shading_with_inheritance_t setting);
BRAKKA_EXTERN_C void ES_set_face_analysis_with_inheritance(unsigned int object,
                                                           ES_face_analysis_with_inheritance_t setting);
BRAKKA_EXTERN_C int ES_write_shaded(unsigned int object, bool shaded);
BRAKKA_EXTERN_C int ES_write_srfanl(unsigned int object, bool analysis);
// Legacy translucency factors 1 to 5 as percentages.
BRAKKA_EXTERN_C void ES_convert_translucency(unsigned int object);
BRAKKA_EXTERN_C void ES__process_associated_faceted_bodies(unsigned int object);

// ---- Occurrence overrides -----------------------------------------------------------------------
BRAKKA_EXTERN_C bool ES_discard_ent_occ_display_properties(unsigned int occurrence, bool colour, bool translucency,
                                                           bool partial_shading);
BRAKKA_EXTERN_C bool ES_discard_part_occ_display_properties(unsigned int part_occ, bool colour, bool translucency,
                                                            bool partial_shading);
BRAKKA_EXTERN_C bool ES_discard_ent_occ_line_font(unsigned int occurrence);
BRAKKA_EXTERN_C bool ES_discard_ent_occ_width(unsigned int occurrence);
BRAKKA_EXTERN_C bool ES_discard_part_occ_line_font(unsigned int part_occ);
BRAKKA_EXTERN_C bool ES_discard_part_occ_width(unsigned int part_occ);

// ---- Hooks and start-up -------------------------------------------------------------------------
// A modifier answering 0 or more gives the translucency of any object.
using ES_translucency_modifier_fn_t = int (*)(unsigned int object);
// True answers partial shading on.
using ES_ask_shade_fn_t = bool (*)(unsigned int object, void* client_data);
// The body of a face of the host's CAE geometry (entity type 31, subtype 9).
using ES_caegeom_face_ask_body_fn_t = unsigned int (*)(unsigned int face);
BRAKKA_EXTERN_C void ES_register_translucency_modifier(ES_translucency_modifier_fn_t modifier);
BRAKKA_EXTERN_C void ES_set_ask_shade_cb(ES_ask_shade_fn_t fn, void* client_data);
BRAKKA_EXTERN_C void ES_solid_display_register_caegeom_face_ask_body_fn(ES_caegeom_face_ask_body_fn_t fn);
// Registers the debug tokens of solid display attributes (once, at checking level 1 or more).
BRAKKA_EXTERN_C void ES__init_solid_display_attributes();
