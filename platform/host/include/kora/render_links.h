// Render textures and materials linked to displayable objects, per render type: always to the real
// occurrence of the object (a shadow occurrence links to the occurrence it shadows).
#pragma once

#include <kora/tag.h>

// Render types: 0 the standard renderer, 3 the physically based renderer (textures of type 3 and
// materials of type 6 mark the object's part as holding such data).
constexpr int RENDER_TYPE_STANDARD = 0;
constexpr int RENDER_TYPE_PHYSICAL = 3;

// Links a texture (material) of a render type to the object; a second link of the same texture is
// kept once. `texture` and `material` name any live object.
void ES_link_texture(tag_t object, tag_t texture, int render_type = RENDER_TYPE_STANDARD);
void ES_link_material(tag_t object, tag_t material, int render_type = RENDER_TYPE_STANDARD);
// The textures (materials) linked to the object's real occurrence, of all render types, in link
// order: an SM array the caller frees (count 0 and null when none).
void ES_read_object_texture_of_all_render_types(tag_t object, int* count, tag_t** textures);
void ES_read_object_material_of_all_render_types(tag_t object, int* count, tag_t** materials);
// Whether the part holds data of the physically based renderer.
bool RENDER_part_has_physical_data(tag_t part);
void RENDER__reset_links();
