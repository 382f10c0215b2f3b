// Carrying the appearance of one entity over to another that copies it: every render material and
// texture link, and the physical material assignment.
#pragma once

#include <brakka_export.h>
#include <kora/tag.h>

// Links every material (texture) of the source, of all render types and in link order, to the
// destination (arguments by address).
BRAKKA_EXTERN_C void es_link_materials(const tag_t* source, const tag_t* destination);
BRAKKA_EXTERN_C void es_link_textures(const tag_t* source, const tag_t* destination);
// Gives the destination the physical material of the source; false when the source has none or
// the material library refuses the link.
BRAKKA_EXPORT bool ES_copy_physical_material(tag_t source, tag_t destination);
