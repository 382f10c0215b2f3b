// Helpers the render material modules share: bounded copies of names and file names, the checking
// assertion, and the entity and sub-object of a tag.
#pragma once

#include <kora/obj_names.h>
#include <kora/sh_mattex.h>
#include <kora/tag.h>
#include <mattex.h>

#include <string>

namespace mattex {

// The text cut to at most `chars` UTF-8 characters.
std::string CutToChars(const std::string& text, int chars);
// Copies the text into a buffer of `bytes` bytes (terminator included), never cutting a character.
void CopyBounded(char* buffer, int bytes, const char* text);
// A stored file name: a value longer than 1156 bytes is cut to fit a file name buffer.
std::string FitFileName(const char* text);
// The material directory of a part by its part name, the one it has until it is given a file.
std::string UnnamedPartMaterialDir(tag_t part);
// The text of an object-manager string attribute ("" for none).
inline const char* TextOf(const char* text) { return text != nullptr ? text : ""; }

// At a non-zero checking level, a failed expectation is reported and the caller goes on.
void CheckAssertion(bool holds, const char* file, int line, const char* expression);

// The material (texture) sub-object of an entity tag, null when it has none or is no such entity.
Kora::MATTEX_material* MaterialOf(tag_t entity);
Kora::MATTEX_texture* TextureOf(tag_t entity);
// The entity's user name as UTF-8 ("" without one).
std::string UserNameOf(tag_t entity);
bool IsShed(tag_t entity);

// Render type 0 is the Iray+ renderer's: materials of type 6 and textures of type 3.
constexpr int kIrayPlusMaterialType = 6;
constexpr int kIrayPlusTextureType = 3;
constexpr int kCgfxReflectanceType = 18;
inline bool MaterialOfRenderType(int material_type, int render_type) {
  return render_type == 0 ? material_type == kIrayPlusMaterialType
                          : render_type == 1 && material_type != kIrayPlusMaterialType;
}
inline bool TextureOfRenderType(int texture_type, int render_type) {
  return render_type == 0 ? texture_type == kIrayPlusTextureType
                          : render_type == 1 && texture_type != kIrayPlusTextureType;
}
// Searches of the plain forms: renderer 0 wants Iray+ data, any other renderer the rest.
inline int RenderTypeOfRenderer(int renderer) { return renderer == 0 ? 0 : 1; }

// The part's entities of the type carrying the name, in naming order, each read into the
// description until one belongs to the render type: NULL_TAG when none does (the description
// then holds the last one read).
template <class Description>
tag_t FindByName(tag_t part, const char* name, Description* description, int entity_type,
                 void (*read)(tag_t, Description*), int Description::*type, bool (*of_render_type)(int, int),
                 int render_type) {
  if (name == nullptr || part == NULL_TAG) return NULL_TAG;
  for (tag_t candidate : OM_find_objects_by_name(part, Kora::UString(name))) {
    if (RM_ask_entity_type(candidate) != entity_type) continue;
    read(candidate, description);
    if (of_render_type(description->*type, render_type)) return candidate;
  }
  return NULL_TAG;
}

}  // namespace mattex

// Pairs of a material and a texture copied together: a texture of `texture_type` and a material of
// `material_type` belong together when both are the Iray+ renderer's or neither is; and whether
// the entity has a partner of the same user name and a matching render type for a texture (type
// 181, among its materials) or a material (type 180, among its textures).
bool es_render_types_match(int texture_type, int material_type);
bool es_has_corresponding_mattex(tag_t entity, int object_type, const std::string& name, int type);
