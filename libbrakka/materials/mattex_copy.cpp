// Copying render materials and textures between entities: new material and texture entities made
// as copies, the material and texture pairs of one entity given to another, linking every material
// or texture of one entity to another, and the physical material.
#include <kora/cfi_files.h>
#include <kora/error.h>
#include <kora/obj_names.h>
#include <kora/phys_mat.h>
#include <kora/sm.h>

#include <cstring>
#include <memory>
#include <string>

#include "materials/mattex_internal.h"

namespace {

// An SM array of tags handed out by the link readers, freed on scope exit.
struct Links {
  int count = 0;
  tag_t* tags = nullptr;
  Links() = default;
  // Copying is ruled out because two owners would free the same array.
  Links(const Links&) = delete;
  Links& operator=(const Links&) = delete;
  ~Links() {
    if (tags != nullptr) SM_free(tags);
  }
  // With no links both ends are null, which makes an empty range.
  const tag_t* begin() const { return tags; }
  const tag_t* end() const { return tags + count; }
  bool contains(tag_t tag) const {
    for (tag_t t : *this) {
      if (t == tag) return true;
    }
    return false;
  }
};

// Overwrites count and pointer without freeing an earlier array, so each Links object may be
// filled only once.
void ReadMaterials(tag_t entity, Links* links) {
  ES_read_object_material_of_all_render_types(entity, &links->count, &links->tags);
}
void ReadTextures(tag_t entity, Links* links) {
  ES_read_object_texture_of_all_render_types(entity, &links->count, &links->tags);
}

const char* const kRasterPrefix = "QKraster_image";
// Searching backwards from position 0 can match only at the start, so this is a prefix test.
bool IsRaster(const std::string& name) { return name.rfind(kRasterPrefix, 0) == 0; }

// The first entity of the type in the part with the user name and type.
tag_t FindInPart(tag_t part, int entity_type, const std::string& name, int type) {
  for (tag_t candidate : OM_find_objects_by_name(part, Kora::UString(name))) {
    // The look-up goes by name alone, so entities of other types are passed over before a type
    // reader is called on them.
    if (RM_ask_entity_type(candidate) != entity_type) continue;
    const int candidate_type =
        entity_type == RM_material_type ? MATTEX_read_material_type(candidate) : MATTEX_read_texture_type(candidate);
    if (candidate_type == type) return candidate;
  }
  return NULL_TAG;
}

void NameAsRaster(tag_t copy, tag_t target) {
  ES_remove_entity_name(copy);
  // The target's tag makes the name differ per target: tag 4711 gives "QKraster_image4711".
  const Kora::UString name = Kora::UString::Format("%s%u", kRasterPrefix, target);
  Kora::OM::UserObjectName::Set(TAG_ask_pointer_of_tag(copy), name);
}

tag_t PartOf(tag_t tag) { return OM_ask_owning_part(TAG_ask_pointer_of_tag(tag)); }

}  // namespace

// True when both types are the Iray+ ones or neither is; other differences between the types do
// not matter.
bool es_render_types_match(int texture_type, int material_type) {
  return (texture_type == mattex::kIrayPlusTextureType) == (material_type == mattex::kIrayPlusMaterialType);
}

// `object_type`, `name` and `type` describe one side of a pair. The partner is sought among the
// entity's links of the other kind and must have the same name and a matching render type.
bool es_has_corresponding_mattex(tag_t entity, int object_type, const std::string& name, int type) {
  mattex::CheckAssertion(object_type == RM_material_type || object_type == RM_texture_type, __FILE__, __LINE__,
                         "(object_type == RM_material_type) || (object_type == RM_texture_type)");
  Links partners;
  if (object_type == RM_texture_type) {
    ReadMaterials(entity, &partners);
  } else {
    ReadTextures(entity, &partners);
  }
  for (tag_t partner : partners) {
    if (mattex::UserNameOf(partner) != name) continue;
    if (object_type == RM_texture_type ? es_render_types_match(type, MATTEX_read_material_type(partner))
                                       : es_render_types_match(MATTEX_read_texture_type(partner), type)) {
      return true;
    }
  }
  return false;
}

void ES_copy_material_object(tag_t material, tag_t* copy) {
  auto description = std::make_unique<SH_material_s>();
  MATTEX_read_material(material, description.get());
  SH_MATTEX_set_material_is_edited(true, description.get());
  MATTEX_create_material(description.get(), copy);
  // Copied separately, after creation, because the call needs the new entity's tag.
  MATTEX_copy_CgFX_material_attribute_objects(*copy, material);
}

void ES_copy_texture_object(tag_t texture, tag_t* copy) {
  auto description = std::make_unique<SH_texture_s>();
  MATTEX_read_texture(texture, description.get());
  const Kora::MATTEX_texture* t = MATTEX_get_MATTEX_texture(texture);
  Kora::Display::ImageData* image = t != nullptr ? t->AskPatternImageData() : nullptr;
  // A decal's picture can be held by the entity while its file is gone. The copy is created from a
  // file name, so one that exists is looked for first.
  if (description->pattern_shader_number == C_LOGO_DECAL && image != nullptr) {
    const std::string file = image->GetFileName();
    // 0 means the file is there and can be named directly; otherwise the image data is asked for a
    // temporary file. If that gives null, the name read from the texture stays.
    if (CFI_ask_file_exist(file.c_str()) == 0) {
      mattex::CopyBounded(description->pattern.c_file_name, SH_FILE_BYTES, file.c_str());
    } else if (char* temporary = SH_ImageData_create_temp_c_file_name(texture, file.c_str())) {
      mattex::CopyBounded(description->pattern.c_file_name, SH_FILE_BYTES, temporary);
      SM_free(temporary);
    }
  }
  MATTEX_create_texture(description.get(), copy);
}

// Works only from a source with both textures and materials to a target with neither; otherwise it
// returns false and changes nothing. Textures go first, then materials, each reusing an entity of
// the same name and type in the target's part where it can.
bool ES_copy_mattex(tag_t source, tag_t target) {
  Links source_textures, source_materials, target_textures, target_materials;
  ReadTextures(source, &source_textures);
  if (source_textures.count == 0) return false;
  ReadMaterials(source, &source_materials);
  if (source_materials.count == 0) return false;
  ReadTextures(target, &target_textures);
  if (target_textures.count > 0) return false;
  ReadMaterials(target, &target_materials);
  if (target_materials.count > 0) return false;

  const tag_t target_part = PartOf(target);
  bool texture_copied = false;
  bool material_copied = false;
  for (tag_t texture : source_textures) {
    const std::string name = mattex::UserNameOf(texture);
    const int type = MATTEX_read_texture_type(texture);
    // A texture without name cannot be paired: nothing more is copied.
    if (name.empty()) return texture_copied && material_copied;
    // The first texture without a partner ends this loop, but the materials below are still
    // handled.
    if (!es_has_corresponding_mattex(source, RM_texture_type, name, type)) break;
    tag_t used = FindInPart(target_part, RM_texture_type, name, type);
    // Three cases follow: a raster entity is never shared but copied anew and named for this
    // target, any other match is reused, and no match means a plain copy.
    const bool found_other = used != NULL_TAG && !IsRaster(mattex::UserNameOf(used));
    if (used != NULL_TAG && !found_other) {
      ES_copy_texture_object(texture, &used);
      NameAsRaster(used, target);
    } else if (found_other) {
      // Only the copying is skipped: the texture found is still linked to the target below.
      ERROR_lprintf("NOTE: ES_copy_mattex - duplicate named texture not copied\n");
    } else {
      ES_copy_texture_object(texture, &used);
    }
    Links linked;
    ReadTextures(target, &linked);
    // The links are read anew on each pass, since two source textures of equal name and type can
    // lead to the same entity. It is then neither linked twice nor counted.
    if (linked.contains(used)) continue;
    ES_link_texture(target, used);
    // Only a texture created here gets its decal image embedded; a reused one is left as it was.
    if (!found_other) {
      auto description = std::make_unique<SH_texture_s>();
      // Read back from the new entity, because the copy may have been given another image file
      // than the source.
      MATTEX_read_texture(used, description.get());
      if (description->pattern_shader_number == C_LOGO_DECAL) {
        const char* file = description->pattern.c_file_name;
        SH_ImageData_embedding_image(PartOf(used), used, description.get(), file);
        if (Kora::Display::ImageData* image = DISPLAY_IMAGEDATATABLE_ask_image(file)) SH_ImageData_update_PN(image);
      }
    }
    SH_update_working_palette_with_es_copied_entity(target, used, RM_texture_type);
    texture_copied = true;
  }
  for (tag_t material : source_materials) {
    const std::string name = mattex::UserNameOf(material);
    const int type = MATTEX_read_material_type(material);
    if (!es_has_corresponding_mattex(source, RM_material_type, name, type)) break;
    tag_t used = FindInPart(target_part, RM_material_type, name, type);
    // Same choice as for textures: raster materials are copied and renamed, others found in the
    // part are reused, here without a log line.
    if (used != NULL_TAG && IsRaster(mattex::UserNameOf(used))) {
      ES_copy_material_object(material, &used);
      NameAsRaster(used, target);
    } else if (used == NULL_TAG) {
      ES_copy_material_object(material, &used);
    }
    Links linked;
    ReadMaterials(target, &linked);
    if (linked.contains(used)) continue;
    ES_link_material(target, used);
    SH_update_working_palette_with_es_copied_entity(target, used, RM_material_type);
    material_copied = true;
  }
  // A copy is whole only with both kinds: one without the other is no pair.
  return texture_copied && material_copied;
}

// Makes no copies: both entities end up linked to the same materials. Unlike ES_copy_mattex, it
// does not look at what the target already has.
void es_link_materials(const tag_t* source, const tag_t* target) {
  Links links;
  ReadMaterials(*source, &links);
  for (tag_t material : links) ES_link_material(*target, material);
}

void es_link_textures(const tag_t* source, const tag_t* target) {
  Links links;
  ReadTextures(*source, &links);
  for (tag_t texture : links) ES_link_texture(*target, texture);
}

bool ES_copy_physical_material(tag_t source, tag_t target) { return PHYS_MAT_link_material_in_update(source, target); }
