// The display library's render materials and textures: the renderer in use, the material, texture
// and SHED material entity classes, decal images, the working palette and material directory, the
// Iray+ mark of parts and the conversion of entities that still hold legacy fields.
#include <kora/cfi.h>
#include <kora/cfi_files.h>
#include <kora/context.h>
#include <kora/error.h>
#include <kora/math_convert.h>
#include <kora/occ.h>
#include <kora/optional_attributes.h>
#include <kora/part.h>
#include <kora/part_close.h>
#include <kora/part_loading.h>
#include <kora/part_state.h>
#include <kora/rm_records.h>
#include <kora/sh_mattex.h>
#include <kora/sm.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

namespace Kora {

// Registers the material, texture, SHED material and image classes and keeps the renderer's
// session-wide settings in one State object. Entities read with legacy fields are only queued by
// post_load; an open callback converts them once their part is open, using functions supplied from
// outside, which must therefore be set before parts are read. SHED descriptions are stored as
// arrays of integer words, and image files as one integer per byte. The free functions after the
// namespace work on that same state, on image objects looked up by file name, or on marks stored
// with a part.
OM::ClassIdentifier ES_material_typeClassId = 0;
OM::ClassIdentifier ES_texture_typeClassId = 0;

namespace Display {
OM::ClassIdentifier SimpleHighEndDisplayMaterialClassId = 0;
OM::ClassIdentifier ImageDataClassId = 0;
OM::AttributeId SimpleHighEndDisplayMaterial::m_materialAttId, SimpleHighEndDisplayMaterial::m_textureAttId,
    SimpleHighEndDisplayMaterial::m_reflectionMapModeAttId, SimpleHighEndDisplayMaterial::m_reflectionMapFileNameAttId;
OM::AttributeId ImageData::m_fileNameAttId, ImageData::m_bytesAttId, ImageData::m_referencedByAttId;
}  // namespace Display

namespace {

const char* const kSubObjectClass = "Kora::OM::SubObject";

// The reference is flagged as owned, which goes with setMattex making the entity the owner of the
// object it points to.
const OM::AttributeDescriptor kMaterialAttributes[] = {
    {&ES_material_typeClassId, &ES_material_type::mattex_ptrAttId, "mattex_ptr", nullptr, &kSubObjectClass, 1,
     OM_ATT_REFERENCE, OM_ELEMENTS_ONE, OM_ATT_FLAG_OWNED, 0, OM::AccessMember<&ES_material_type::mattex_ptr>},
};
const OM::AttributeDescriptor kTextureAttributes[] = {
    {&ES_texture_typeClassId, &ES_texture_type::mattex_ptrAttId, "mattex_ptr", nullptr, &kSubObjectClass, 1,
     OM_ATT_REFERENCE, OM_ELEMENTS_ONE, OM_ATT_FLAG_OWNED, 0, OM::AccessMember<&ES_texture_type::mattex_ptr>},
};
using Display::ImageData;
using Display::SimpleHighEndDisplayMaterial;
// The numbers 1 to 4 are the attributes' places within the class. The two descriptions are
// variable-length integer arrays, filled and read by StoreWords and LoadWords.
const OM::AttributeDescriptor kShedAttributes[] = {
    {&Display::SimpleHighEndDisplayMaterialClassId, &SimpleHighEndDisplayMaterial::m_materialAttId, "m_material",
     nullptr, nullptr, 1, OM_ATT_INT, OM_ELEMENTS_VARIABLE, OM_ATT_FLAG_OWN_STORAGE, 0,
     OM::AccessMember<&SimpleHighEndDisplayMaterial::m_material>},
    {&Display::SimpleHighEndDisplayMaterialClassId, &SimpleHighEndDisplayMaterial::m_textureAttId, "m_texture", nullptr,
     nullptr, 2, OM_ATT_INT, OM_ELEMENTS_VARIABLE, OM_ATT_FLAG_OWN_STORAGE, 0,
     OM::AccessMember<&SimpleHighEndDisplayMaterial::m_texture>},
    {&Display::SimpleHighEndDisplayMaterialClassId, &SimpleHighEndDisplayMaterial::m_reflectionMapModeAttId,
     "m_reflectionMapMode", nullptr, nullptr, 3, OM_ATT_INT, OM_ELEMENTS_ONE, 0, 0,
     OM::AccessMember<&SimpleHighEndDisplayMaterial::m_reflectionMapMode>},
    {&Display::SimpleHighEndDisplayMaterialClassId, &SimpleHighEndDisplayMaterial::m_reflectionMapFileNameAttId,
     "m_reflectionMapFileName", nullptr, nullptr, 4, OM_ATT_TEXT, OM_ELEMENTS_ONE, OM_ATT_FLAG_TEXT, 0,
     OM::AccessMember<&SimpleHighEndDisplayMaterial::m_reflectionMapFileName>},
};
const OM::AttributeDescriptor kImageAttributes[] = {
    {&Display::ImageDataClassId, &ImageData::m_fileNameAttId, "m_fileName", nullptr, nullptr, 1, OM_ATT_TEXT,
     OM_ELEMENTS_ONE, OM_ATT_FLAG_TEXT, 0, OM::AccessMember<&ImageData::m_fileName>},
    {&Display::ImageDataClassId, &ImageData::m_bytesAttId, "m_bytes", nullptr, nullptr, 2, OM_ATT_INT,
     OM_ELEMENTS_VARIABLE, OM_ATT_FLAG_OWN_STORAGE, 0, OM::AccessMember<&ImageData::m_bytes>},
    {&Display::ImageDataClassId, &ImageData::m_referencedByAttId, "m_referencedBy", nullptr, nullptr, 3, OM_ATT_INT,
     OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&ImageData::m_referencedBy>},
};

// Shared by all four classes, so the schema name and the class number 1 are set in one place.
OM::ClassRegistration Registration(const char* name, OM::ClassIdentifier* id, const char* superclass, int count,
                                   const OM::AttributeDescriptor* attributes, OM::CreateCallback create,
                                   OM::SizeFunction size) {
  OM::ClassRegistration r =
      OM::SchemaClassRegistration("Kora::Display", name, id, superclass, 0, count, attributes, create, size);
  r.class_number = 1;
  return r;
}

// Takes only arrays as long as kMaterialAttributes, which has one row, so the literal count of 1
// passed on cannot disagree with the table. Giving one of the two classes a second attribute stops
// this from compiling.
template <class T>
OM::ClassRegistration RegistrationOf(const char* name, OM::ClassIdentifier* id, const char* superclass,
                                     const OM::AttributeDescriptor (&attributes)[std::size(kMaterialAttributes)]) {
  return Registration(name, id, superclass, 1, attributes, OM::Object::CustomConstructObjectFunction<T>,
                      OM::Object::SizeOfObjectFunction<T>);
}

OM::ClassRegistrant g_material(RegistrationOf<ES_material_type>("Kora::ES_material_type", &ES_material_typeClassId,
                                                                "Kora::RM_entity", kMaterialAttributes));
OM::ClassRegistrant g_texture(RegistrationOf<ES_texture_type>("Kora::ES_texture_type", &ES_texture_typeClassId,
                                                              "Kora::RM_entity", kTextureAttributes));
OM::ClassRegistrant g_shed(Registration("Kora::Display::SimpleHighEndDisplayMaterial",
                                        &Display::SimpleHighEndDisplayMaterialClassId, "Kora::RM_entity",
                                        static_cast<int>(std::size(kShedAttributes)), kShedAttributes,
                                        OM::Object::CustomConstructObjectFunction<SimpleHighEndDisplayMaterial>,
                                        OM::Object::SizeOfObjectFunction<SimpleHighEndDisplayMaterial>));
OM::ClassRegistrant g_image(Registration("Kora::Display::ImageData", &Display::ImageDataClassId,
                                         "Kora::OM::TaggedObject", static_cast<int>(std::size(kImageAttributes)),
                                         kImageAttributes, OM::Object::CustomConstructObjectFunction<ImageData>,
                                         OM::Object::SizeOfObjectFunction<ImageData>));

// The constructor does the work, as g_type_mappings is built during static initialisation. It ties
// the three entity types, each with subtype 0, to their classes by name; the names must match
// those registered above.
struct TypeMappings {
  TypeMappings() {
    RM_set_type_class_mapping(RM_shed_material_type, 0, "Kora::Display::SimpleHighEndDisplayMaterial");
    RM_set_type_class_mapping(RM_material_type, 0, "Kora::ES_material_type");
    RM_set_type_class_mapping(RM_texture_type, 0, "Kora::ES_texture_type");
    const int link_types[][2] = {{MATTEX_MATERIAL_LINK_KEY, MATTEX_MATERIAL_LINK_COMPANION},
                                 {MATTEX_TEXTURE_LINK_KEY, MATTEX_TEXTURE_LINK_COMPANION}};
    for (const auto& codes : link_types) {
      // The slot is found from the link's key and then receives the key followed by its companion.
      int* entry = RM__record_type_codes[RM_record_type_of_key(codes[0])];
      entry[0] = codes[0];
      entry[1] = codes[1];
    }
  }
} g_type_mappings;

// One instance serves the whole process; SH__reset_mattex_state resets only part of it.
struct State {
  SH_renderer_type_t renderer = SH_RENDERER_STANDARD;
  std::string working_material_path;
  ES_MATTEX_conversion_fn convert_material = nullptr;
  ES_MATTEX_conversion_fn convert_texture = nullptr;
  std::vector<SH_embedded_image_s> embedded;
  int pn_updates = 0;
  std::vector<SH_palette_copy_s> palette_copies;
  bool iray_plus_session = false;
  tag_t rts_part = NULL_TAG;
  SH_RT_state_s rts;
  // Entities read with legacy fields, converted once their part is open (names are restored after the
  // objects are read, and the conversion takes the entity's name).
  std::vector<tag_t> to_convert;
};
// A function-local static is built on first use, so it is ready even when another static
// initialiser asks for it.
State& TheState() {
  static State state;
  return state;
}

const char* const kIrayPlusMark = "hasIrayPlusMattexData";

// Words of a description kept in an integer array of a stored object.
template <class T>
void StoreWords(OM::Object* object, OM::IntVla& words, const T& description) {
  // Guarantees that the description divides into whole words, so no trailing bytes are lost.
  static_assert(sizeof(T) % sizeof(int32_t) == 0);
  // The object is logged before its words change; afterwards the log could no longer capture the
  // old contents.
  OM::OM__log(object);
  const int count = static_cast<int>(sizeof(T) / sizeof(int32_t));
  words.SetLength(count);
  for (int i = 0; i < count; ++i) {
    int32_t word = 0;
    // Copying through memcpy avoids alignment and aliasing trouble. A description of 12 bytes
    // gives count 3, read from byte offsets 0, 4 and 8.
    std::memcpy(&word, reinterpret_cast<const unsigned char*>(&description) + i * sizeof(int32_t), sizeof word);
    words.SetValue(i, word);
  }
}
template <class T>
void LoadWords(const OM::IntVla& words, T* description) {
  // The stored length must match the description exactly. For a 12-byte description three words
  // are copied, whereas two words, or none in a new object, give a description of zeros instead of
  // a partly filled one.
  if (words.Length() * sizeof(int32_t) == sizeof(T)) {
    std::memcpy(description, words.Data(), sizeof(T));
  } else {
    std::memset(description, 0, sizeof(T));
  }
}

// Runs as the callback for an opened part. It first moves that part's entities out of the queue
// and converts them afterwards, so a conversion that queues further entities cannot disturb the
// iteration.
void ConvertReadEntities(tag_t part) {
  std::vector<tag_t>& pending = TheState().to_convert;
  std::vector<tag_t> mine;
  // Entities of a part whose open failed are gone; those of another part wait for it.
  std::erase_if(pending, [&](tag_t tag) {
    OM::Object* entity = TAG_ask_pointer_of_tag(tag);
    if (entity == nullptr) return true;
    if (OM_ask_owning_part(entity) != part) return false;
    mine.push_back(tag);
    return true;
  });
  if (mine.empty()) return;
  // Converting what a part was stored with is no change of the part.
  Part::ScopedTransientMod transient(part);
  for (tag_t tag : mine) {
    // The tag is resolved again because an earlier conversion may have deleted this entity; both
    // casts of a null pointer give null, so it is skipped.
    OM::Object* entity = TAG_ask_pointer_of_tag(tag);
    if (auto* material = dynamic_cast<ES_material_type*>(entity)) {
      // An entity that has received its mattex object since it was queued is left alone, and so is
      // one whose conversion function has been withdrawn.
      if (material->askMattex() == nullptr && TheState().convert_material != nullptr) {
        TheState().convert_material(entity);
      }
    } else if (auto* texture = dynamic_cast<ES_texture_type*>(entity)) {
      if (texture->askMattex() == nullptr && TheState().convert_texture != nullptr) {
        TheState().convert_texture(entity);
      }
    }
  }
}

// One record under any of the keys is enough, and the search stops there.
bool HasLegacyFields(const OM::Object* entity, std::initializer_list<int> keys) {
  const tag_t tag = entity->askTag();
  for (int key : keys) {
    if (rm503(&tag, &key) > 0) return true;
  }
  return false;
}

// Queues the entity only if it has no mattex object, a conversion function is set and legacy
// records exist. An entity read while no function is set is not queued later by setting one.
void ConvertOnRead(OM::Object* entity, OM::Object* mattex, ES_MATTEX_conversion_fn convert,
                   std::initializer_list<int> keys) {
  if (mattex != nullptr || convert == nullptr || !HasLegacyFields(entity, keys)) return;
  // The initialiser of a local static runs once, so the callback is registered on the first entity
  // that needs converting and not again for later ones.
  static const bool registered = (PART_register_open_fn(ConvertReadEntities), true);
  (void)registered;
  TheState().to_convert.push_back(entity->askTag());
}

}  // namespace

template <class Self>
void ES_mattex_entity<Self>::setMattex(OM::Object* mattex) {
  if (mattex != nullptr) {
    OM_set_owning_part(mattex, OM_ask_owning_part(this));
    OM_set_object_owner(mattex, this);
  }
  OM_set_pointer(this, mattex_ptrAttId, mattex);
}
// The definition of setMattex is visible in this source only, so both instantiations are made here
// for callers elsewhere to link against.
template class ES_mattex_entity<ES_material_type>;
template class ES_mattex_entity<ES_texture_type>;

// The base class finishes loading first, as the check for legacy fields asks the record manager
// about this entity.
void ES_material_type::post_load() {
  RM_entity::post_load();
  ConvertOnRead(this, mattex_ptr, TheState().convert_material,
                {MATTEX_LEGACY_MATERIAL_FIELD1, MATTEX_LEGACY_MATERIAL_FIELD2});
}

void ES_texture_type::post_load() {
  RM_entity::post_load();
  // Any one of these five keys marks the texture as legacy.
  ConvertOnRead(this, mattex_ptr, TheState().convert_texture,
                {MATTEX_LEGACY_TEXTURE_HEADER, MATTEX_LEGACY_TRANSPARENCY_FIELD, MATTEX_LEGACY_DISPLACEMENT_FIELD,
                 MATTEX_LEGACY_TEXTURESPACE_FIELD, MATTEX_LEGACY_PATTERN_FIELD});
}

namespace Display {

// A material that was never stored reads as zeros, because LoadWords rejects the length.
void SimpleHighEndDisplayMaterial::ReadMaterial(SH_material_s* material) const { LoadWords(m_material, material); }
void SimpleHighEndDisplayMaterial::ReadTexture(SH_texture_s* texture) const { LoadWords(m_texture, texture); }
void SimpleHighEndDisplayMaterial::UpdateMaterial(const SH_material_s* material) {
  StoreWords(this, m_material, *material);
}
void SimpleHighEndDisplayMaterial::UpdateTexture(const SH_texture_s* texture) { StoreWords(this, m_texture, *texture); }

// Copies field by field because the two structures differ in layout. The reflection map's file
// name is not filled in here; SHED_ask_current_reflection_map_file_name supplies it.
void SimpleHighEndDisplayMaterial::ReadCGPMaterial(CGP_material_s* cgp) const {
  SH_material_s m;
  ReadMaterial(&m);
  // The length copied is that of the target, so the source name must be at least as long.
  std::memcpy(cgp->name, m.name, sizeof(cgp->name));
  cgp->material_type = m.material_type;
  cgp->reflectance_shader_type = m.reflectance_shader_type;
  cgp->ambient_factor = m.ambient_factor;
  cgp->specular_factor = m.specular_factor;
  cgp->diffuse_factor = m.diffuse_factor;
  std::copy(m.color1, m.color1 + 3, cgp->color1);
  std::copy(m.translucency, m.translucency + 3, cgp->translucency);
  cgp->mirror_factor = m.mirror_factor;
  cgp->roughness = m.roughness;
  std::copy(m.refraction_rgb, m.refraction_rgb + 3, cgp->refraction_rgb);
  std::copy(m.absorption_rgb, m.absorption_rgb + 3, cgp->absorption_rgb);
  cgp->transmission_factor = m.transmission_factor;
  cgp->refraction_factor = m.refraction_factor;
  std::copy(m.specular_color, m.specular_color + 3, cgp->specular_color);
  cgp->exponent = m.exponent;
  cgp->chrome_factor = m.chrome_factor;
  cgp->real_param4_int = Kora::Math::TruncateToInt32(m.real_param4);
}

// Mode and file name are stored as two separate attributes, and both are replaced on every call.
void SimpleHighEndDisplayMaterial::SetReflectionMap(int mode, const char* file_name) {
  OM_set_int(this, m_reflectionMapModeAttId, mode);
  OM_set_text(this, m_reflectionMapFileNameAttId, file_name);
}

// The leaf is allocated for the caller, who releases it with SM_free.
char* ImageData::GetSimpleImageFileName() const { return CFI_ask_os_leaf(GetFileName()); }

// Each kind has its own bit and bits are only added. Kinds 0 and 2 give 1 | 4 = 5, for which kind
// 1 tests 5 & 2 = 0 and so is not referenced. The kind must be at least 0 and less than 31 to stay
// within a positive int.
void ImageData::AddReferencedByEntity(int kind) { OM_set_int(this, m_referencedByAttId, m_referencedBy | (1 << kind)); }
bool ImageData::IsReferencedByEntity(int kind) const { return (m_referencedBy & (1 << kind)) != 0; }

// The file is opened and checked before the object is created. The steps after ERROR_raise count
// on a readable stream, so the raise is expected not to return.
ImageData* ImageDataFactory::Create(tag_t rm_part, const char* file_name) {
  std::ifstream in(file_name != nullptr ? file_name : "", std::ios::binary);
  if (file_name == nullptr || !in) {
    ERROR_raise(__FILE__, __LINE__, CFI_ERR_NOT_FOUND, "Image file %s cannot be read",
                file_name != nullptr ? file_name : "(null)");
  }
  const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  auto* image = static_cast<ImageData*>(OM_create_object(ImageDataClassId));
  OM_set_owning_part(image, rm_part);
  OM_set_text(image, ImageData::m_fileNameAttId, file_name);
  image->m_bytes.SetLength(static_cast<int>(bytes.size()));
  // Each byte takes one integer and keeps the sign of char: where char is signed, 0xFF is stored
  // as -1. Casting back to char, as the temporary file writer does, restores the same byte.
  for (size_t i = 0; i < bytes.size(); ++i) image->m_bytes.SetValue(static_cast<int>(i), int32_t{bytes[i]});
  return image;
}

}  // namespace Display
}  // namespace Kora

using Kora::kIrayPlusMark;
using Kora::State;
using Kora::TheState;

SH_renderer_type_t SH_ask_rendering_engine() { return TheState().renderer; }
void SH_set_rendering_engine(SH_renderer_type_t renderer) { TheState().renderer = renderer; }
// The working material path, the conversion functions and the queue of entities to convert are
// kept.
void SH__reset_mattex_state() {
  State& s = TheState();
  s.renderer = SH_RENDERER_STANDARD;
  s.embedded.clear();
  s.pn_updates = 0;
  s.palette_copies.clear();
  s.iray_plus_session = false;
  s.rts_part = NULL_TAG;
  s.rts = SH_RT_state_s{};
}

void SH_MATTEX_set_material_is_edited(bool edited, SH_material_s* material) { material->is_edited = edited ? 1 : 0; }

// Compares the complete stored name, case included, so the same picture under another path counts
// as a different image. It goes through the image objects one by one and returns the first match.
Kora::Display::ImageData* DISPLAY_IMAGEDATATABLE_ask_image(const char* file_name) {
  if (file_name == nullptr) return nullptr;
  for (Kora::OM::Object* o : OM_ask_objects_of_class(Kora::Display::ImageDataClassId, true)) {
    auto* image = static_cast<Kora::Display::ImageData*>(o);
    if (std::strcmp(image->GetFileName(), file_name) == 0) return image;
  }
  return nullptr;
}

// Every request is recorded, but the image is stored only once: a second texture with the same
// file adds a record and no new object. A file check result of 0 means that the file exists, and
// testing it keeps Create from raising an error for a missing file.
void SH_ImageData_embedding_image(tag_t part, tag_t texture, const SH_texture_s* /*description*/,
                                  const char* file_name) {
  const std::string name = file_name != nullptr ? file_name : "";
  TheState().embedded.push_back({part, texture, name});
  if (DISPLAY_IMAGEDATATABLE_ask_image(name.c_str()) == nullptr && CFI_ask_file_exist(name.c_str()) == 0) {
    Kora::Display::ImageDataFactory::Create(part, name.c_str());
  }
}
void SH_ImageData_update_PN(Kora::Display::ImageData* /*image*/) { ++TheState().pn_updates; }
std::vector<SH_embedded_image_s> SH__ask_embedded_images() { return TheState().embedded; }
int SH__ask_image_pn_updates() { return TheState().pn_updates; }

// Writes the stored image out as a new file in the temporary directory and returns its path, or
// null if the image, leaf or texture is missing or the write fails. The leaf is allocated, so each
// way out has to release it.
char* SH_ImageData_create_temp_c_file_name(tag_t texture, const char* file_name) {
  Kora::Display::ImageData* image = DISPLAY_IMAGEDATATABLE_ask_image(file_name);
  char* leaf = CFI_ask_os_leaf(file_name);
  if (image == nullptr || leaf == nullptr || texture == NULL_TAG) {
    if (leaf != nullptr) SM_free(leaf);
    return nullptr;
  }
  // Images of different folders may share a leaf: a name of its own for each file keeps one copy
  // from writing over another's picture, and the leaf keeps the image's extension.
  std::string unique;
  if (CFI_create_unique_filename(&unique) != 0) {
    SM_free(leaf);
    return nullptr;
  }
  const std::string path = CFI_ask_temporary_directory() + "/" + unique + "_" + leaf;
  SM_free(leaf);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  // Stored integers are narrowed back to the bytes they were made from.
  for (int i = 0; i < image->m_bytes.Length(); ++i) out.put(static_cast<char>(image->m_bytes.Get(i)));
  return out ? SM_string_copy(path.c_str()) : nullptr;
}

void SH_update_working_palette_with_es_copied_entity(tag_t entity, tag_t copied, int entity_type) {
  TheState().palette_copies.push_back({entity, copied, entity_type});
}
std::vector<SH_palette_copy_s> SH__ask_working_palette_copies() { return TheState().palette_copies; }

// The buffer must hold as many bytes as CGP_material_s::reflection_map_file_name. It is emptied
// first, because strncat appends and because it has to be a valid empty string when there is no
// material or no map.
void SHED_ask_current_reflection_map_file_name(tag_t shed_material, char* buffer) {
  buffer[0] = '\0';
  auto* shed = Kora::OM::TagToTypedPointer<Kora::Display::SimpleHighEndDisplayMaterial>(
      shed_material, Kora::Display::SimpleHighEndDisplayMaterialClassId);
  if (shed != nullptr && shed->m_reflectionMapFileName != nullptr) {
    std::strncat(buffer, shed->m_reflectionMapFileName, sizeof(CGP_material_s::reflection_map_file_name) - 1);
  }
}

void SH_setup_valid_image_file_name(tag_t /*entity*/, int /*kind*/, const char* name, char* valid_name) {
  valid_name[0] = '\0';
  // The display finds a reflection map by its leaf in its own image directory.
  char* leaf = CFI_ask_os_leaf(name);
  if (leaf == nullptr) return;
  // The directory already ends with a separator, so the leaf can be appended directly.
  const std::string valid = std::string(SH_get_working_material_path()) + leaf;
  SM_free(leaf);
  // The limit leaves room for the terminator that strncat adds; a longer path is cut off.
  std::strncat(valid_name, valid.c_str(), sizeof(CGP_material_s::reflection_map_file_name) - 1);
}

// The default below the temporary directory is worked out on first use and then kept. The returned
// pointer belongs to the state and may become invalid when the path is set again.
const char* SH_get_working_material_path() {
  State& s = TheState();
  if (s.working_material_path.empty()) s.working_material_path = CFI_ask_temporary_directory() + "/materials/";
  return s.working_material_path.c_str();
}
// Null or an empty path stays empty, which makes the next SH_get_working_material_path choose the
// default again. A path such as "/a/b" becomes "/a/b/", and one that ends in either kind of slash
// is kept.
void SH_set_working_material_path(const char* path) {
  std::string& work = TheState().working_material_path;
  work = path != nullptr ? path : "";
  // Callers join names straight onto the path: it always ends with a separator.
  if (!work.empty() && work.back() != '/' && work.back() != '\\') work += '/';
}

// NULL_TAG means the work part; without one, nothing happens. Any non-zero value is stored as 1.
void DISPLAY_SetPartHasIrayPlusMattexData(tag_t part, int has_data) {
  if (part == NULL_TAG) part = CONTEXT_ask_work_part();
  if (part != NULL_TAG) OM_set_optional_int_attribute(part, kIrayPlusMark, has_data != 0 ? 1 : 0);
}

// Answers 0 alike for no part, a part that no longer exists, a missing mark and a mark of 0.
int DISPLAY_GetPartHasIrayPlusMattexData(tag_t part) {
  if (part == NULL_TAG) part = CONTEXT_ask_work_part();
  int value = 0;
  if (part == NULL_TAG || TAG_ask_pointer_of_tag(part) == nullptr) return 0;
  return OM_ask_optional_int_attribute(part, kIrayPlusMark, &value) && value != 0 ? 1 : 0;
}

bool SH_IrayPlus_is_SessionInIrayPlusMode() { return TheState().iray_plus_session; }
void SH_IrayPlus_set_SessionInIrayPlusMode(bool on) { TheState().iray_plus_session = on; }

// The stored tag may outlive its part, so it is checked on each call and a dead part is reported
// as NULL_TAG.
tag_t SH_RT_get_rts_part_tag() {
  const tag_t part = TheState().rts_part;
  return part != NULL_TAG && TAG_ask_pointer_of_tag(part) != nullptr ? part : NULL_TAG;
}
// Only the part and the terminated flag change; the destroy count and the last closing flag carry
// on.
void SH_RT__open_rts(tag_t part) {
  TheState().rts_part = part;
  TheState().rts.terminated = false;
}
// Each call is counted, even when no part is set.
void SH_RT_destroy(bool part_closing) {
  State& s = TheState();
  ++s.rts.destroy_count;
  s.rts.last_part_closing = part_closing;
  s.rts.terminated = true;
  s.rts_part = NULL_TAG;
}
void SH_RT_reset_rts_terminated() { TheState().rts.terminated = false; }
SH_RT_state_s SH_RT__ask_state() { return TheState().rts; }

// Appends to the list without clearing it, so one vector can collect the classes of several
// entities, duplicates included.
void DISPLAY_EnumerateRootClassesForLoad(tag_t entity, std::vector<int>* class_ids) {
  if (entity == NULL_TAG || TAG_ask_pointer_of_tag(entity) == nullptr) return;
  class_ids->push_back(OM_ask_object_class(TAG_ask_pointer_of_tag(entity)));
}

// The class ids only tell whether anything is wanted; they do not narrow what is loaded. An empty
// request succeeds at once, while a tag that is not a live part fails.
bool DisplayLoadClassesOnDemand(tag_t part, int count, const int* class_ids) {
  if (part == NULL_TAG || TAG_ask_pointer_of_tag(part) == nullptr || !PART_is_part(part)) return false;
  if (count <= 0 || class_ids == nullptr) return true;
  // A part's own objects are loaded all together here: what its entities refer to and is not
  // loaded lives in parts not loaded, and those are loaded whole (the work part stays). The part's
  // entity occurrences read the records of their prototypes, so what those name counts too.
  std::vector<tag_t> readers{part};
  for (Kora::OM::Object* object : OM_ask_objects_of_part(part)) {
    const tag_t tag = OM_ask_object_tag(object);
    if (!OCC_is_entity_occurrence(tag)) continue;
    Kora::OM::Object* prototype = TAG_ask_pointer_of_tag(OCC_ask_prototype_of_occ(tag));
    const tag_t owner = prototype != nullptr ? OM_ask_owning_part(prototype) : NULL_TAG;
    // Each owning part is listed once: prototypes in parts B, B and C give the part itself, then B
    // and C.
    if (owner != NULL_TAG && std::find(readers.begin(), readers.end(), owner) == readers.end()) {
      readers.push_back(owner);
    }
  }
  std::vector<std::string> files;
  for (const tag_t reader : readers) {
    for (std::string& file : RM_ask_files_of_unloaded_tags(reader)) {
      // Several readers may refer to the same unloaded file, which should be loaded only once.
      if (std::find(files.begin(), files.end(), file) == files.end()) files.push_back(std::move(file));
    }
  }
  const tag_t work = CONTEXT_ask_work_part();
  bool loaded = true;
  for (const std::string& file : files) {
    PART_load_status_s status;
    tag_t opened = NULL_TAG;
    // A failed load makes the result false but does not keep the remaining files from loading.
    if (PART_load(file.c_str(), &opened, &status) != 0) loaded = false;
    // The status is released for every file, whether or not the load succeeded.
    PART_free_load_status(&status);
  }
  // Loading may have switched the work part. It is put back only if there was one before and it
  // still exists.
  if (CONTEXT_ask_work_part() != work && work != NULL_TAG && TAG_ask_pointer_of_tag(work) != nullptr) {
    CONTEXT_set_work_part_quiet(work);
  }
  return loaded;
}

// The functions are looked up again when the conversion runs, so a replacement also applies to
// entities already queued, and null leaves them unconverted.
void ES_MATTEX_set_conversion_functions(ES_MATTEX_conversion_fn material, ES_MATTEX_conversion_fn texture) {
  TheState().convert_material = material;
  TheState().convert_texture = texture;
}
