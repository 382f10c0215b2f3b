// What an effect's annotations and semantics say of its parameters to the user interface: which
// the user may adjust, which are colours, sliders (with their range) or file names, and which one
// is the light direction.
#pragma once

#include <brakka_export.h>
#include <cg/cg.h>

// True unless a widget annotation ("UIWidget", "gui") says "None" or "none".
BRAKKA_EXPORT bool SH_CGFX_parameter_is_tweakable_attribute(CGparameter parameter);
// A widget annotation says "Color" or "color", or the parameter is one of the material struct's
// four colour members.
BRAKKA_EXPORT bool SH_CGFX_is_color_parameter(CGparameter parameter);
// A widget annotation says "Slider" or "slider": then "UIMin", "UIMax" and "UIStep" are read into
// the outputs; an output whose annotation is missing keeps what the caller put there.
BRAKKA_EXPORT bool SH_CGFX_get_slider_parameter(CGparameter parameter, float* minimum, float* maximum, float* step);
// The parameter has a resource annotation ("ResourceName", else "file").
BRAKKA_EXPORT bool SH_CGFX_is_string_parameter(CGparameter parameter);
// The resource annotation's text (the toolkit's own, not a copy) is stored through `value`; without
// a resource annotation `value` is left as it was.
BRAKKA_EXPORT void SH_CGFX_get_string_annotation_value(CGparameter parameter, const char** value);
// The text becomes the resource annotation's value; without one nothing happens.
BRAKKA_EXPORT void SH_CGFX_set_string_annotation_value(CGparameter parameter, const char* text);
// The parameter's semantic is "LIGHTDIRECTION" or "DIRECTION" (exact comparison).
BRAKKA_EXPORT bool SH_CGFX_ask_parameter_UI_insensitive(const CGparameter* parameter);
// The first parameter of semantic "LIGHTDIRECTION", failing that of "DIRECTION", stored through
// `parameter` (null, and false, when neither exists).
BRAKKA_EXPORT bool SH_CGFX_ask_light_direction_parameter(CGeffect effect, CGparameter* parameter);
