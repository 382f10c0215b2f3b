// Links of displayable entities to render materials and textures: linking, unlinking, clearing by
// render type, reading the linked materials and textures (loading their classes on demand), the
// entities using one, duplicate and unique names, the SHED materials of displayable objects, and
// whether a part holds material data.
#include <cgfx_material.h>
#include <entity/solid_topol.h>
#include <facet/facet_topols.h>
#include <kora/context.h>
#include <kora/error.h>
#include <kora/obj_names.h>
#include <kora/occ.h>
#include <kora/occ_shadow.h>
#include <kora/part.h>
#include <kora/part_attribute.h>
#include <kora/rm_records.h>
#include <kora/sm.h>
#include <kora/update_log.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "materials/mattex_internal.h"

namespace {

// One kind of link: materials or textures.
struct LinkKind {
  int key;
  int companion;
  int entity_type;
  int (*type_of)(tag_t);
  bool (*of_render_type)(int type, int render_type);
  int iray_type;
  const char* assertion;
};

const LinkKind kMaterials{MATTEX_MATERIAL_LINK_KEY,
                          MATTEX_MATERIAL_LINK_COMPANION,
                          RM_material_type,
                          MATTEX_read_material_type,
                          mattex::MaterialOfRenderType,
                          mattex::kIrayPlusMaterialType,
                          "numMaterials < 1 || ! loadOnDemand || materialLoaded"};
const LinkKind kTextures{MATTEX_TEXTURE_LINK_KEY,
                         MATTEX_TEXTURE_LINK_COMPANION,
                         RM_texture_type,
                         MATTEX_read_texture_type,
                         mattex::TextureOfRenderType,
                         mattex::kIrayPlusTextureType,
                         "numTextures < 1 || ! loadOnDemand || texturesLoaded"};

bool IsLoadedObject(tag_t tag) {
  return tag != NULL_TAG && TAG_ask_pointer_of_tag(tag) != nullptr && TAG_ask_tag_loaded(tag);
}

tag_t PartOf(tag_t tag) {
  Kora::OM::Object* object = TAG_ask_pointer_of_tag(tag);
  return object != nullptr ? OM_ask_owning_part(object) : NULL_TAG;
}

std::vector<tag_t> ReadList(tag_t entity, int key) {
  std::vector<tag_t> tags;
  const int count = rm503(&entity, &key);
  if (count <= 0) return tags;
  tags.resize(static_cast<size_t>(count));
  const int first = 1;
  rm404(&entity, &key, &first, &count, tags.data());
  return tags;
}

// A material, texture or entity deleted since it was linked leaves its tag in the lists until
// they are next written: it is no link, and must not read as a first link that is not loaded
// (which would hide every other link of the entity).
std::vector<tag_t> LiveList(tag_t entity, int key) {
  std::vector<tag_t> tags = ReadList(entity, key);
  tags.erase(std::remove_if(tags.begin(), tags.end(), [](tag_t t) { return TAG_ask_pointer_of_tag(t) == nullptr; }),
             tags.end());
  return tags;
}

void HandOut(const std::vector<tag_t>& tags, int* count, tag_t** out, bool persistent = false) {
  *count = static_cast<int>(tags.size());
  *out = nullptr;
  if (tags.empty()) return;
  const size_t bytes = tags.size() * sizeof(tag_t);
  *out = static_cast<tag_t*>(persistent ? SM_alloc_persistent(bytes) : SM_alloc(bytes));
  std::memcpy(*out, tags.data(), bytes);
}

void FreeCallers(tag_t** out) {
  if (*out != nullptr) SM_free(*out);
  *out = nullptr;
}

// The material or texture links of the entity's real occurrence, loading the classes of its part
// when the first linked object is not loaded yet.
std::vector<tag_t> es_read_material_links(const LinkKind& kind, tag_t entity) {
  const tag_t real = OCC_ask_real_occurrence(entity);
  if (!IsLoadedObject(real)) return {};
  std::vector<tag_t> links = LiveList(real, kind.key);
  bool loaded = links.empty() || IsLoadedObject(links.front());
  bool load_on_demand = false;
  if (!links.empty() && !loaded) {
    load_on_demand = true;
    std::vector<int> classes;
    ES_EnumerateMattexClassesForLoad(NULL_TAG, &classes);
    ES_EnumerateShedClassesForLoad(NULL_TAG, &classes);
    DISPLAY_EnumerateRootClassesForLoad(real, &classes);
    if (DisplayLoadClassesOnDemand(PartOf(real), static_cast<int>(classes.size()), classes.data())) {
      // What stood in for an unloaded object is the object once loaded: the list is read again.
      links = LiveList(real, kind.key);
      loaded = links.empty() || IsLoadedObject(links.front());
    }
    if (!loaded) links.clear();
  }
  mattex::CheckAssertion(links.empty() || !load_on_demand || loaded, __FILE__, __LINE__, kind.assertion);
  return links;
}

// Keeps the links of the render type, in order, when the part holds Iray+ data.
std::vector<tag_t> OfRenderType(const LinkKind& kind, tag_t entity, std::vector<tag_t> links, int render_type) {
  if (links.empty() || DISPLAY_GetPartHasIrayPlusMattexData(PartOf(OCC_ask_real_occurrence(entity))) == 0) {
    return links;
  }
  links.erase(std::remove_if(links.begin(), links.end(),
                             [&](tag_t linked) { return !kind.of_render_type(kind.type_of(linked), render_type); }),
              links.end());
  return links;
}

int CurrentRenderType() { return mattex::RenderTypeOfRenderer(SH_ask_rendering_engine()); }

void Link(const LinkKind& kind, tag_t entity, tag_t linked) {
  // A link to nothing, to an object gone or to an entity of the other kind would read as an
  // unloaded first link, which clears every link of the entity on the next read.
  if (!IsLoadedObject(linked) || !RM_is_entity(linked) || RM_ask_entity_type(linked) != kind.entity_type) {
    ERROR_raise(__FILE__, __LINE__, RM_ERR_BAD_ITEM, "Tag %u is no entity of type %d to link", linked,
                kind.entity_type);
  }
  const tag_t real = OCC_ask_real_occurrence(entity);
  const int one = 1;
  rm204(&real, &kind.key, &kind.companion, &one, &linked);
  // Marked only once the link is made: a refused entity (none, gone, or an occurrence, whose
  // records are its prototype's) must not turn on render-type filtering in some other part.
  if (kind.type_of(linked) == kind.iray_type) DISPLAY_SetPartHasIrayPlusMattexData(PartOf(real), 1);
}

// Removes, from the last link to the first, each one the test picks (positions still to visit
// keep their numbers).
template <class Pick>
void RemoveLinks(const LinkKind& kind, tag_t entity, Pick pick) {
  const tag_t real = OCC_ask_real_occurrence(entity);
  if (!IsLoadedObject(real)) return;
  const std::vector<tag_t> links = ReadList(real, kind.key);
  for (int item = static_cast<int>(links.size()); item >= 1; --item) {
    if (pick(links[static_cast<size_t>(item) - 1])) rm312(&real, &kind.key, &item);
  }
}

void ClearOfRenderType(const LinkKind& kind, tag_t entity, int render_type) {
  // Only a loaded object tells its render type: the read's load step brings in what it can, and a
  // link whose object still cannot be had is kept rather than guessed at.
  es_read_material_links(kind, entity);
  RemoveLinks(kind, entity, [&](tag_t linked) {
    return IsLoadedObject(linked) && kind.of_render_type(kind.type_of(linked), render_type);
  });
}

void ReadUsers(const LinkKind& kind, tag_t linked, int want_list, int* count, tag_t** entities, bool persistent) {
  *entities = nullptr;
  *count = 0;
  if (!IsLoadedObject(linked)) return;
  const std::vector<tag_t> users = LiveList(linked, kind.companion);
  if (want_list != 0) {
    HandOut(users, count, entities, persistent);
  } else {
    *count = static_cast<int>(users.size());
  }
}

// The user name as the caller's locale spells it; a name the locale cannot spell is none.
int ReadName(tag_t tag, char* name) {
  name[0] = '\0';
  if (tag == NULL_TAG) return 0;
  const std::string user = mattex::CutToChars(mattex::UserNameOf(tag), SH_NAME_CHARS);
  std::string local;
  if (!Kora::UString(user).to_locale(&local)) return 0;
  mattex::CopyBounded(name, SH_NAME_BYTES, local.c_str());
  return name[0] != '\0' ? 1 : 0;
}

bool HasLinks(const LinkKind& kind, tag_t entity) {
  const tag_t real = OCC_ask_real_occurrence(entity);
  return IsLoadedObject(real) && !LiveList(real, kind.key).empty();
}

int FindDuplicate(const LinkKind& kind, tag_t linked, tag_t* duplicate) {
  *duplicate = NULL_TAG;
  const std::string name = mattex::UserNameOf(linked);
  if (name.empty()) return 0;
  for (tag_t candidate : OM_find_objects_by_name(CONTEXT_ask_work_part(), Kora::UString(name))) {
    if (RM_ask_entity_type(candidate) == kind.entity_type) {
      *duplicate = candidate;
      break;
    }
  }
  return *duplicate != NULL_TAG && *duplicate != linked ? 1 : 0;
}

int UserCount(const LinkKind& kind, tag_t linked) {
  return IsLoadedObject(linked) ? static_cast<int>(LiveList(linked, kind.companion).size()) : 0;
}

void FixName(const LinkKind& kind, tag_t linked, tag_t existing) {
  if (UserCount(kind, linked) == 0) {
    UPDATE_log_entity_to_delete(linked);
    return;
  }
  if (UserCount(kind, existing) == 0) {
    UPDATE_log_entity_to_delete(existing);
    return;
  }
  const std::string name = mattex::UserNameOf(linked);
  if (name.empty()) return;
  ES_remove_entity_name(linked);
  const std::string renamed = Kora::UString::Format("%s %x", mattex::CutToChars(name, 20).c_str(), linked).str();
  Kora::OM::UserObjectName::Set(TAG_ask_pointer_of_tag(linked), Kora::UString(renamed));
}

// "Steel(3)" is base "Steel" and number 3; a name without "(" is its own base with number 0.
void SplitNumberedName(const std::string& name, std::string* base, int* number) {
  const size_t open = name.find('(');
  *number = 0;
  if (open == std::string::npos) {
    *base = name;
    return;
  }
  *base = name.substr(0, open);
  *number = std::atoi(name.c_str() + open + 1);
}

// The first entity of the part's chain of the type.
tag_t HeadOfType(tag_t part, int type) { return RM_cycle_entities_by_type(part, type); }

// The SHED material an object shows, asked of its class in the display's order: entity
// occurrences, solid bodies, solid faces, faceted bodies; none for any other class.
tag_t ShedMaterialOf(tag_t tag) {
  const Kora::OM::Object* object = tag != NULL_TAG ? TAG_ask_pointer_of_tag(tag) : nullptr;
  if (object == nullptr) {
    ERROR_report_assertion(__FILE__, __LINE__, "Never condition true: %s", "object == nullptr");
    return NULL_TAG;
  }
  if (OCC_is_entity_occurrence(tag)) return OCC_ask_shed_material_of_entity_occ(tag);
  if (const auto* body = dynamic_cast<const Kora::Solid::Body*>(object)) return body->GetSHEDMaterial();
  if (const auto* face = dynamic_cast<const Kora::Solid::Face*>(object)) return face->GetSHEDMaterial();
  if (const auto* facet = dynamic_cast<const Kora::FACET::body*>(object)) return facet->GetSHEDMaterial();
  return NULL_TAG;
}

bool IsLivePart(tag_t part) {
  return part != NULL_TAG && TAG_ask_pointer_of_tag(part) != nullptr && PART_is_part(part);
}

// Whether the tag is a loaded part with its record-manager part; a missing one is reported as a
// broken assertion, in its "never true" or "always false" wording.
bool IsPartWithRecords(tag_t part, bool always_false_wording) {
  const bool no_part = !IsLivePart(part);
  if (!no_part && PART_ask_rm_part_of_part(part).has_value()) return true;
  if (always_false_wording) {
    ERROR_report_assertion(__FILE__, __LINE__, "Always condition false: %s",
                           no_part ? "part != nullptr" : "rmPart != nullptr");
  } else {
    ERROR_report_assertion(__FILE__, __LINE__, "Never condition true: %s",
                           no_part ? "part == nullptr" : "rmPart == nullptr");
  }
  return false;
}

}  // namespace

// ---- Materials ----------------------------------------------------------------------------------

void ES_link_material(tag_t entity, tag_t material) { Link(kMaterials, entity, material); }
void ES_unlink_material(tag_t entity, tag_t material) {
  RemoveLinks(kMaterials, entity, [&](tag_t linked) { return linked == material; });
}
void ES_clear_material_links(tag_t entity) { ClearOfRenderType(kMaterials, entity, CurrentRenderType()); }
void ES_clear_material_links_of_render_type(tag_t entity, int render_type) {
  ClearOfRenderType(kMaterials, entity, render_type);
}
void ES_clear_material_links_of_all_render_types(tag_t entity) {
  RemoveLinks(kMaterials, entity, [](tag_t) { return true; });
}

void ES_read_object_material(tag_t entity, int* count, tag_t** materials) {
  FreeCallers(materials);
  HandOut(OfRenderType(kMaterials, entity, es_read_material_links(kMaterials, entity), CurrentRenderType()), count,
          materials);
}
void ES_read_object_material(tag_t entity, bool* has_any, int* count, tag_t** materials) {
  FreeCallers(materials);
  const std::vector<tag_t> links = es_read_material_links(kMaterials, entity);
  *has_any = !links.empty();
  HandOut(OfRenderType(kMaterials, entity, links, CurrentRenderType()), count, materials);
}
void ES_read_object_material_of_all_render_types(tag_t entity, int* count, tag_t** materials) {
  FreeCallers(materials);
  HandOut(es_read_material_links(kMaterials, entity), count, materials);
}
void ES_read_object_material_of_render_type(tag_t entity, int* count, tag_t** materials, int render_type) {
  FreeCallers(materials);
  HandOut(OfRenderType(kMaterials, entity, es_read_material_links(kMaterials, entity), render_type), count, materials);
}
void ES_read_material_objects(tag_t material, int want_list, int* count, tag_t** entities) {
  ReadUsers(kMaterials, material, want_list, count, entities, false);
}
int ES_read_material_name(tag_t tag, char* name) { return ReadName(tag, name); }
bool ES_ObjectHasMaterial(tag_t entity) { return HasLinks(kMaterials, entity); }
int ES_find_dup_material(tag_t material, tag_t* duplicate) { return FindDuplicate(kMaterials, material, duplicate); }
void ES_fix_material_name(tag_t material, tag_t existing) { FixName(kMaterials, material, existing); }
void ES_delete_material(tag_t material) {
  if (material != NULL_TAG) UPDATE_log_entity_to_delete(material);
}

void ES_get_unique_material_name(const char* name, char* unique, int material_type) {
  char bounded[257];
  mattex::CopyBounded(bounded, sizeof bounded, name);
  std::string base;
  int number = 0;
  SplitNumberedName(bounded, &base, &number);
  int matches = 0;
  int highest = 0;
  const tag_t part = CONTEXT_ask_work_part();
  for (tag_t m = RM_cycle_entities_by_type(part, RM_material_type); m != NULL_TAG; m = RM_next_entity_of_type(m)) {
    SH_material_s description{};
    MATTEX_read_material(m, &description);
    std::string other_base;
    int other_number = 0;
    SplitNumberedName(description.name, &other_base, &other_number);
    if (other_base != base || description.material_type != material_type) continue;
    ++matches;
    highest = std::max(highest, other_number);
  }
  if (matches == 0) {
    std::strcpy(unique, bounded);
    return;
  }
  std::snprintf(unique, MATTEX_UNIQUE_NAME_BYTES, "%s(%d)", base.c_str(), highest + 1);
}

// ---- Textures -----------------------------------------------------------------------------------

void ES_link_texture(tag_t entity, tag_t texture) { Link(kTextures, entity, texture); }
void ES_unlink_texture(tag_t entity, tag_t texture) {
  RemoveLinks(kTextures, entity, [&](tag_t linked) { return linked == texture; });
}
void ES_clear_texture_links(tag_t entity) { ClearOfRenderType(kTextures, entity, CurrentRenderType()); }
void ES_clear_texture_links_of_render_type(tag_t entity, int render_type) {
  ClearOfRenderType(kTextures, entity, render_type);
}
void ES_clear_texture_links_of_all_render_types(tag_t entity) {
  RemoveLinks(kTextures, entity, [](tag_t) { return true; });
}
void ES_read_object_texture(tag_t entity, int* count, tag_t** textures) {
  FreeCallers(textures);
  HandOut(OfRenderType(kTextures, entity, es_read_material_links(kTextures, entity), CurrentRenderType()), count,
          textures);
}
void ES_read_object_texture(tag_t entity, bool* has_any, int* count, tag_t** textures) {
  FreeCallers(textures);
  const std::vector<tag_t> links = es_read_material_links(kTextures, entity);
  *has_any = !links.empty();
  HandOut(OfRenderType(kTextures, entity, links, CurrentRenderType()), count, textures);
}
void ES_read_object_texture_of_all_render_types(tag_t entity, int* count, tag_t** textures) {
  FreeCallers(textures);
  HandOut(es_read_material_links(kTextures, entity), count, textures);
}
void ES_read_object_texture_of_render_type(tag_t entity, int* count, tag_t** textures, int render_type) {
  FreeCallers(textures);
  HandOut(OfRenderType(kTextures, entity, es_read_material_links(kTextures, entity), render_type), count, textures);
}
void ES_read_texture_objects(tag_t texture, int want_list, int* count, tag_t** entities) {
  ReadUsers(kTextures, texture, want_list, count, entities, true);
}
int ES_read_texture_name(tag_t tag, char* name) { return ReadName(tag, name); }
bool ES_ObjectHasTexture(tag_t entity) { return HasLinks(kTextures, entity); }
int ES_find_dup_texture(tag_t texture, tag_t* duplicate) { return FindDuplicate(kTextures, texture, duplicate); }
void ES_fix_texture_name(tag_t texture, tag_t existing) { FixName(kTextures, texture, existing); }
void ES_delete_texture(tag_t texture) {
  if (texture != NULL_TAG) UPDATE_log_entity_to_delete(texture);
}

// ---- Classes and parts --------------------------------------------------------------------------

void ES_EnumerateMattexClassesForLoad(tag_t part, std::vector<int>* class_ids) {
  auto add_materials = [&] {
    for (int id : {Kora::Display::CgfxAttributeClassId, Kora::Display::CgfxMaterialClassId,
                   Kora::ES_material_typeClassId}) {
      class_ids->push_back(id);
    }
  };
  if (part == NULL_TAG) {
    add_materials();
    class_ids->push_back(Kora::ES_texture_typeClassId);
    return;
  }
  if (!IsPartWithRecords(part, false)) return;
  const tag_t material = HeadOfType(part, RM_material_type);
  if (material != NULL_TAG && !TAG_ask_tag_loaded(material)) add_materials();
  const tag_t texture = HeadOfType(part, RM_texture_type);
  if (texture != NULL_TAG && !TAG_ask_tag_loaded(texture)) class_ids->push_back(Kora::ES_texture_typeClassId);
}

void ES_EnumerateShedClassesForLoad(tag_t part, std::vector<int>* class_ids) {
  if (part != NULL_TAG && !IsPartWithRecords(part, true)) return;
  const tag_t head = part != NULL_TAG ? HeadOfType(part, RM_shed_material_type) : NULL_TAG;
  if (part == NULL_TAG || (head != NULL_TAG && !TAG_ask_tag_loaded(head))) {
    class_ids->push_back(Kora::Display::SimpleHighEndDisplayMaterialClassId);
  }
}

tag_t ES_GetSHEDMaterial(tag_t object) { return ShedMaterialOf(object); }
bool ES_has_shed_material(tag_t object) { return ShedMaterialOf(object) != NULL_TAG; }

bool ES_PartHasMattexData(tag_t part) {
  if (part == NULL_TAG) return false;
  if (!IsPartWithRecords(part, false)) return false;
  return HeadOfType(part, RM_material_type) != NULL_TAG || HeadOfType(part, RM_texture_type) != NULL_TAG;
}
