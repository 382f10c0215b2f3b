// Colours, line fonts, widths and blank status of solid bodies and their faces and edges, and the
// carrying over of a face's display data to the face that replaces it.
#pragma once

#include <brakka_export.h>

// The colour of a face that shows its body's colour.
constexpr int ES_COLOR_INHERIT_FROM_BODY = 32767;

// ---- Colours ----------------------------------------------------------------------------------
// The colour (display item 2 of the legacy display read). The face reader class-tests the face at
// the checking level. Answer 1.
BRAKKA_EXTERN_C int ES_read_face_color(unsigned int face, int* colour);
BRAKKA_EXTERN_C int ES_read_solid_color(unsigned int entity, int* colour);
// Writes a face's colour (its view-dependent shadow's); `flag` asks the host to redisplay it.
BRAKKA_EXPORT int ES_write_face_color(unsigned int face, int colour, bool flag = true);
BRAKKA_EXTERN_C int ES_write_face_color_inherit_conv(unsigned int face);
BRAKKA_EXTERN_C int ES_write_edge_color(unsigned int edge, int colour);
// The creation colour of the face's part.
BRAKKA_EXTERN_C int ES_write_def_face_color(unsigned int face);
// The body's colour; with `all_faces` every face takes the body's colour (32767); every edge gets
// the body's colour. Faces and edges listed through the kernel.
BRAKKA_EXPORT int ES_write_body_color(unsigned int body, int colour, bool all_faces, bool flag);
BRAKKA_EXPORT int ES_write_body_color(unsigned int body, int colour, bool all_faces);
// The same with every face, faces and edges listed as host entities (sleeping ones too).
BRAKKA_EXTERN_C int ES_write_qk_body_color(unsigned int body, int colour);

// ---- Line font, width and blank status ---------------------------------------------------------
// The body's own value; with `apply` (blank status: always) also every face and edge, listed
// through the kernel (the _qk_ forms: as host entities with sleeping ones). Answer 1.
BRAKKA_EXTERN_C int ES_write_body_font(unsigned int body, int font, bool apply);
BRAKKA_EXTERN_C int ES_write_body_width(unsigned int body, int width, bool apply);
BRAKKA_EXTERN_C int ES_write_body_blank_status(unsigned int body, int blank);
BRAKKA_EXTERN_C int ES_write_qk_body_font(unsigned int body, int font, bool apply);
BRAKKA_EXTERN_C int ES_write_qk_body_width(unsigned int body, int width, bool apply);
BRAKKA_EXTERN_C int ES_write_qk_body_blank_status(unsigned int body, int blank);
// Writes again the own font and width of every loaded prototype body of the current part that has
// a kernel body, onto its faces and edges.
BRAKKA_EXTERN_C void es_ftn_reset_solid_attributes();

// ---- Face replacement ---------------------------------------------------------------------------
// Grid counts, translucency, colour, partial shading, face analysis, textures and materials of the
// old face onto the new face.
BRAKKA_EXTERN_C void ES_switch_face_attributes(unsigned int old_face, unsigned int new_face);
