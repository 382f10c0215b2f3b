// The render material and texture links and the physical material of an entity, carried over to
// the entity that copies it.
#include <es_appearance_links.h>
#include <kora/phys_mat.h>
#include <kora/render_links.h>
#include <kora/sm.h>

namespace {

// An SM array of tags handed out by the link readers, freed on scope exit.
struct Links {
  int count = 0;
  tag_t* tags = nullptr;
  ~Links() {
    if (tags != nullptr) SM_free(tags);
  }
};

}  // namespace

void es_link_materials(const tag_t* source, const tag_t* destination) {
  Links links;
  ES_read_object_material_of_all_render_types(*source, &links.count, &links.tags);
  for (int i = 0; i < links.count; ++i) ES_link_material(*destination, links.tags[i]);
}

void es_link_textures(const tag_t* source, const tag_t* destination) {
  Links links;
  ES_read_object_texture_of_all_render_types(*source, &links.count, &links.tags);
  for (int i = 0; i < links.count; ++i) ES_link_texture(*destination, links.tags[i]);
}

bool ES_copy_physical_material(tag_t source, tag_t destination) {
  tag_t material = NULL_TAG;
  if (MATL_ask_material(source, &material) != 0 || material == NULL_TAG) return false;
  return PHYS_MAT_link_object(material, destination) == 0;
}
