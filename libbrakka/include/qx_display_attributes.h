// Display data of solids as kernel attributes: colour, translucency, name, draw style, visibility,
// hatching and the legacy token attributes on kernel entities, their conversion to and from the
// host's values, and the copy of a kernel body's display data onto its host body and faces.
#pragma once

#include <brakka_export.h>
#include <kora/rm_object_display.h>

namespace Kora {
class UString;
}

// Legacy attribute tokens of the system attribute table.
constexpr int QX_ATT_TOKEN_HATCHING = 8003;
constexpr int QX_ATT_TOKEN_DENSITY = 8004;
constexpr int QX_ATT_TOKEN_REFLECTIVITY = 8014;

// ---- Colour: field 0 of "KDL/ZOVA_COLOUR" (or "KDL/ZOVA_COLOUR_2"), red, green and blue --------
// The stored colour; false when there is none (or it cannot be read).
BRAKKA_EXPORT bool QX_get_color(int entity, double rgb[3]);
// The palette colour nearest to the stored one; without one the body colour the kernel utility
// library keeps. The index is stored only when `colour` is not null.
BRAKKA_EXPORT bool QX_get_color(int entity, int* colour);
// Writes the colour; an existing attribute is left as it is unless `overwrite` (success either way).
BRAKKA_EXPORT bool QX_set_color(int entity, const double rgb[3], bool overwrite);
BRAKKA_EXPORT bool QX_set_color(int entity, int colour, bool overwrite);
// Deletes the first "KDL/ZOVA_COLOUR" attribute; true when one was deleted.
BRAKKA_EXPORT bool QX_delete_color(int entity);

// ---- Translucency: field 0 of "KDL/ZOVA_TRANSLUCENCY" (or ..._2), 0.0 opaque to 1.0 --------------
BRAKKA_EXPORT bool QX_get_translucency(int entity, double* fraction);
// As a percentage, truncated (0.29 reads 28); stored only when found.
BRAKKA_EXPORT bool QX_get_translucency(int entity, int* percentage);
BRAKKA_EXPORT bool QX_set_translucency(int entity, double fraction, bool overwrite);
// Percentages outside 0 to 100 are reported and stored as 0.0 or 1.0.
BRAKKA_EXPORT bool QX_set_translucency(int entity, int percentage, bool overwrite);
// The conversions (out-of-range values reported and clamped).
BRAKKA_EXPORT double QX_translucency_percentage_to_fraction(int percentage);
BRAKKA_EXPORT int QX_translucency_fraction_to_percentage(double fraction);

// ---- Name: "KDL/ZOVA_UNAME" (Unicode), else "KDL/ZOVA_NAME" (ASCII) -----------------------------
// True only for a non-empty name; `name` (when not null) receives it, or is cleared.
BRAKKA_EXPORT bool QX_get_name(int entity, Kora::UString* name);
BRAKKA_EXPORT bool QX_set_name(int entity, const Kora::UString& name);
// With `ascii` and a pure-ASCII name, the ASCII definition (and the Unicode one is deleted);
// otherwise the Unicode definition (and the ASCII one is deleted).
BRAKKA_EXPORT bool QX_set_name(int entity, const Kora::UString& name, bool ascii);
BRAKKA_EXPORT bool QX_delete_name(int entity);
// The name as the transmit-file export writes it: ASCII names to the ASCII definition only while
// the environment variable QKII_EXPORT_ZOVA_NAME_ATTRIBUTE is set.
BRAKKA_EXPORT bool QX_set_name_for_export(int entity, const Kora::UString& name);

// ---- Draw style ("TRANSLATOR/DRAW_STYLE": a font or marker name and a width) and visibility ------
BRAKKA_EXPORT bool QX_get_draw_style(int entity, Kora::UString* font, double* width);
// The draw style through the host's tables; outputs set only on success.
BRAKKA_EXPORT bool QX_get_draw_style_for_curve(int entity, RM_object_width_e_t* width, RM_object_line_font_e_t* font);
BRAKKA_EXPORT bool QX_get_draw_style_for_point(int entity, RM_object_width_e_t* width, POINT_marker_t* marker);
// The conversions of the draw style's texts and widths.
BRAKKA_EXPORT RM_object_line_font_e_t QX_line_font_of_name(const char* name);
BRAKKA_EXPORT POINT_marker_t QX_point_marker_of_name(const char* name);
BRAKKA_EXPORT RM_object_width_e_t QX_width_of_draw_style(double width);
// Whether the entity carries "KDL/ZOVA_INVISIBLE".
BRAKKA_EXPORT bool QX_is_invisible(int entity);

// ---- Legacy token attributes, hatching and grids ----------------------------------------------------
// The definition tag of a legacy token (8001 to 8004, 8013 to 8015, 8017); another token is a
// fatal internal error.
BRAKKA_EXPORT int QX_read_attribute_tag(int token);
// 1 with the kind and the four values when the entity has a hatching attribute, else 0.
BRAKKA_EXPORT int QX_read_hatching(int entity, int* kind, double values[4]);
// Writes the hatching attribute (an equal one is left untouched) and notes that hatching is used.
BRAKKA_EXPORT void QX_write_hatching(int entity, int kind, const double values[4]);
BRAKKA_EXPORT void QX_remove_hatching(int entity);
BRAKKA_EXPORT void QX_remove_reflectivity(int entity);
// Copies the kernel entity's hatching onto the host entity's hatching record; false when it has
// none or a value is not a valid double.
BRAKKA_EXPORT bool QX_update_hatching(int entity, unsigned int host_tag);
// Grid counts of a face as the parameter grid (kind 22) and back.
BRAKKA_EXPORT void QX_grid_to_hatching(int face, const int counts[2], int* kind, double values[4]);
BRAKKA_EXPORT void QX_hatching_to_grid(int face, int kind, const double values[4], int counts[2]);
// Deletes the attributes of tokens 8014, 8015 and 8001 from the body and everything in it.
BRAKKA_EXPORT void QX_remove_display_attributes(int body);

// ---- Onto host entities ---------------------------------------------------------------------------
// Hatching, translucency, colour and name of the kernel entity onto the host entity; `colour` is
// the default colour when `use_colour`.
BRAKKA_EXPORT void QX_update_display_attributes(int entity, unsigned int host_tag, bool use_colour, int colour);
// A kernel body's display data, density and (with `copy_name`) name onto its host body (null: the
// one of the kernel tag table, 610004 when it has none) and its faces.
BRAKKA_EXPORT void QX_set_attribute_from_qg_body(int body, unsigned int host_body, bool process_board,
                                                 bool facet_processing, bool copy_name);
