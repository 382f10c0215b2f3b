// The display library's render materials and textures: the description records through which
// materials and textures are read, written and created, the render types, the material and texture
// entity classes (each carrying the library's render-data sub-object), SHED materials, the legacy
// record fields of materials and textures stored before the sub-objects existed, and the link
// records between displayable entities and materials or textures.
#pragma once

#include <kora/om.h>
#include <kora/rm.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr int RM_shed_material_type = 171;
constexpr int RM_material_type = 180;
constexpr int RM_texture_type = 181;

// The renderer in use; its numbers are the render types of materials and textures.
enum SH_renderer_type_t { SH_RENDERER_IRAY_PLUS = 0, SH_RENDERER_STANDARD = 1 };
SH_renderer_type_t SH_ask_rendering_engine();
// Switches the renderer (the host's render settings; tests).
void SH_set_rendering_engine(SH_renderer_type_t renderer);
// Back to the standard renderer, with the recorded embeddings and palette copies forgotten (tests).
void SH__reset_mattex_state();

// Text buffers: 397 bytes hold 132 characters of up to three UTF-8 bytes, 3469 bytes 1156.
constexpr int SH_NAME_BYTES = 397;
constexpr int SH_NAME_CHARS = 132;
constexpr int SH_FILE_BYTES = 3469;
constexpr int SH_FILE_CHARS = 1156;
constexpr int SH_CGFX_FILE_BYTES = 513;

// A render material. Byte offsets are the display library's; the bytes between 780 and 920 are
// the library's own (the edited flag lives there).
struct SH_material_s {
  char name[SH_NAME_BYTES];
  int32_t material_type;
  int32_t color_shader_type;
  int32_t reflectance_shader_type;
  double ambient_factor;
  double specular_factor;
  double diffuse_factor;
  double color1[3];
  double translucency[3];
  int32_t detail;
  int32_t part_default;
  double scale;
  double color2[3];
  double point_on_axis[3];
  double axis_direction[3];
  double noise;
  double width;
  double height;
  double size;
  double mirror_factor;
  double roughness;
  double refraction_rgb[3];
  double absorption_rgb[3];
  double transmission_factor;
  double refraction_factor;
  double specular_color[3];
  double exponent;
  double chrome_factor;
  int32_t int_param1;
  int32_t int_param2;
  int32_t int_param3;
  double real_param1;
  double real_param2;
  double real_param3;
  double real_param4;
  int32_t arg_privacy_code;
  int32_t is_edited;
  char reserved[136];
  int32_t real_param1_int;
  char cgfx_file_name[SH_CGFX_FILE_BYTES];
  char iray_xml_path[SH_FILE_BYTES];
};
static_assert(offsetof(SH_material_s, material_type) == 400);
static_assert(offsetof(SH_material_s, ambient_factor) == 416);
static_assert(offsetof(SH_material_s, detail) == 488);
static_assert(offsetof(SH_material_s, scale) == 496);
static_assert(offsetof(SH_material_s, chrome_factor) == 720);
static_assert(offsetof(SH_material_s, int_param1) == 728);
static_assert(offsetof(SH_material_s, real_param1) == 744);
static_assert(offsetof(SH_material_s, arg_privacy_code) == 776);
static_assert(offsetof(SH_material_s, real_param1_int) == 920);
static_assert(offsetof(SH_material_s, cgfx_file_name) == 924);
static_assert(offsetof(SH_material_s, iray_xml_path) == 1437);

// The values a renderer's shading takes of a material (read only).
struct CGP_material_s {
  uint32_t tag;
  char name[SH_NAME_BYTES];
  int32_t material_type;
  int32_t reflectance_shader_type;
  double ambient_factor;
  double specular_factor;
  double diffuse_factor;
  double color1[3];
  double translucency[3];
  double mirror_factor;
  double roughness;
  double refraction_rgb[3];
  double absorption_rgb[3];
  double transmission_factor;
  double refraction_factor;
  double specular_color[3];
  double exponent;
  double chrome_factor;
  char reflection_map_file_name[3472];
  int32_t real_param4_int;
};
static_assert(offsetof(CGP_material_s, name) == 4);
static_assert(offsetof(CGP_material_s, material_type) == 404);
static_assert(offsetof(CGP_material_s, ambient_factor) == 416);
static_assert(offsetof(CGP_material_s, reflection_map_file_name) == 608);
static_assert(offsetof(CGP_material_s, real_param4_int) == 4080);

// The four shader blocks of a texture, at 440, 4032, 7640 and 7808.
struct SH_transparency_shader_s {
  char file_name[SH_FILE_BYTES];
  double t_scale;
  double color[3];
  double coverage;
  double fuzz;
  double width;
  double height;
  double grid_size;
  double transparency;
  int32_t t_int_data1;
  int32_t t_int_data2;
  double t_real_data[4];
};
struct SH_displacement_shader_s {
  int32_t detail;
  int32_t sharpness;
  double d_scale;
  double d_scale1;
  double amplitude1;
  double amplitude2;
  double threshold;
  double separation;
  double blend;
  double center_depth;
  double radius;
  int32_t d_int_data[3];
  double d_real_data[5];
  char d_file_name[SH_FILE_BYTES];
};
struct SH_texturespace_shader_s {
  double ts_scale;
  double ts_scale1;
  double aspect_ratio;
  double origin[3];
  double normal_vector[3];
  double up_vector[3];
  double center_point[3];
  double rotation[3];
  double translation[3];
};
struct SH_pattern_shader_s {
  char c_file_name[SH_FILE_BYTES];
  int32_t c_detail;
  double c_size;
  double color1[3];
  double c_scale;
  double c_separation;
  double c_radius;
  double c_edge_softness;
  double c_width;
  double c_height;
  double c_fuzz;
  double c_grid_size;
  int32_t c_image_mode;
  double c_expand_r1;
  double color2[3];
  double c_expand_r2_9[8];  // c_expand_r2 .. c_expand_r9
  int32_t subtype;
  int32_t new_int_data;
  double color3[3];
  double color4[3];
  double color5[3];
  double center[3];
  double normal_vector[3];
};

// The pattern shader number of a logo decal.
constexpr int C_LOGO_DECAL = 35;

struct SH_texture_s {
  char name[SH_NAME_BYTES];
  int32_t texture_type;
  // The shader numbers in the order transparency, displacement, texture space, pattern.
  int32_t transparency_shader_number;
  int32_t displacement_shader_number;
  int32_t texturespace_shader_number;
  int32_t pattern_shader_number;
  // The privacy codes in the order texture space, displacement, transparency, pattern.
  int32_t texturespace_privacy_code;
  int32_t displacement_privacy_code;
  int32_t transparency_privacy_code;
  int32_t pattern_privacy_code;
  int32_t part_default;
  SH_transparency_shader_s transparency;
  SH_displacement_shader_s displacement;
  SH_texturespace_shader_s texturespace;
  SH_pattern_shader_s pattern;
  char extra_file_name[SH_FILE_BYTES];
};
static_assert(offsetof(SH_texture_s, texture_type) == 400);
static_assert(offsetof(SH_texture_s, pattern_shader_number) == 416);
static_assert(offsetof(SH_texture_s, pattern_privacy_code) == 432);
static_assert(offsetof(SH_texture_s, part_default) == 436);
static_assert(offsetof(SH_texture_s, transparency) + offsetof(SH_transparency_shader_s, t_scale) == 3912);
static_assert(offsetof(SH_texture_s, transparency) + offsetof(SH_transparency_shader_s, t_int_data1) == 3992);
static_assert(offsetof(SH_texture_s, transparency) + offsetof(SH_transparency_shader_s, t_real_data) == 4000);
static_assert(offsetof(SH_texture_s, displacement) == 4032);
static_assert(offsetof(SH_texture_s, displacement) + offsetof(SH_displacement_shader_s, d_int_data) == 4112);
static_assert(offsetof(SH_texture_s, displacement) + offsetof(SH_displacement_shader_s, d_real_data) == 4128);
static_assert(offsetof(SH_texture_s, displacement) + offsetof(SH_displacement_shader_s, d_file_name) == 4168);
static_assert(offsetof(SH_texture_s, texturespace) == 7640);
static_assert(offsetof(SH_texture_s, texturespace) + offsetof(SH_texturespace_shader_s, translation) == 7784);
static_assert(offsetof(SH_texture_s, pattern) == 7808);
static_assert(offsetof(SH_texture_s, pattern) + offsetof(SH_pattern_shader_s, c_detail) == 11280);
static_assert(offsetof(SH_texture_s, pattern) + offsetof(SH_pattern_shader_s, c_image_mode) == 11384);
static_assert(offsetof(SH_texture_s, pattern) + offsetof(SH_pattern_shader_s, c_expand_r1) == 11392);
static_assert(offsetof(SH_texture_s, pattern) + offsetof(SH_pattern_shader_s, c_expand_r2_9) == 11424);
static_assert(offsetof(SH_texture_s, pattern) + offsetof(SH_pattern_shader_s, subtype) == 11488);
static_assert(offsetof(SH_texture_s, pattern) + offsetof(SH_pattern_shader_s, color3) == 11496);
static_assert(offsetof(SH_texture_s, pattern) + offsetof(SH_pattern_shader_s, color4) == 11520);
static_assert(offsetof(SH_texture_s, pattern) + offsetof(SH_pattern_shader_s, center) == 11568);
static_assert(offsetof(SH_texture_s, pattern) + offsetof(SH_pattern_shader_s, normal_vector) == 11592);
static_assert(offsetof(SH_texture_s, extra_file_name) == 11616);

// Marks a material description as edited by the user (or clears the mark).
void SH_MATTEX_set_material_is_edited(bool edited, SH_material_s* material);

namespace Kora {

// What material and texture entities share: their render data are the sub-object in
// `mattex_ptr`, owned by the entity (deleted, filed and undone with it). Entities of parts stored
// before the sub-objects existed hold the legacy fields instead and are converted when they are
// read (ES_MATTEX_set_conversion_functions).
template <class Self>
class ES_mattex_entity : public RM_entity {
 public:
  ES_mattex_entity(OM::ClassIdentifier class_id, void* argument) : RM_entity(class_id, argument) {}
  OM::Object* askMattex() const { return mattex_ptr; }
  void setMattex(OM::Object* mattex);

  OM::Object* mattex_ptr = nullptr;
  inline static OM::AttributeId mattex_ptrAttId;
};

// A render material entity (type 180).
class ES_material_type : public ES_mattex_entity<ES_material_type> {
 public:
  ES_material_type(OM::ClassIdentifier class_id, void* argument) : ES_mattex_entity(class_id, argument) {}
  void post_load() override;
};
extern OM::ClassIdentifier ES_material_typeClassId;

// A render texture entity (type 181).
class ES_texture_type : public ES_mattex_entity<ES_texture_type> {
 public:
  ES_texture_type(OM::ClassIdentifier class_id, void* argument) : ES_mattex_entity(class_id, argument) {}
  void post_load() override;
};
extern OM::ClassIdentifier ES_texture_typeClassId;

namespace Display {

// A material of the simple high-end display (type 171): a material and a texture description the
// display keeps whole, and the reflection map it shows.
class SimpleHighEndDisplayMaterial : public RM_entity {
 public:
  SimpleHighEndDisplayMaterial(OM::ClassIdentifier class_id, void* argument) : RM_entity(class_id, argument) {}
  void ReadMaterial(SH_material_s* material) const;
  void ReadTexture(SH_texture_s* texture) const;
  void ReadCGPMaterial(CGP_material_s* material) const;
  void UpdateMaterial(const SH_material_s* material);
  void UpdateTexture(const SH_texture_s* texture);
  // How the reflection map is given: below 2 it is a file of the display's.
  int AskReflectionMapMode() const { return m_reflectionMapMode; }
  void SetReflectionMap(int mode, const char* file_name);

  OM::IntVla m_material;  // the words of an SH_material_s
  OM::IntVla m_texture;   // the words of an SH_texture_s
  int32_t m_reflectionMapMode = 0;
  char* m_reflectionMapFileName = nullptr;
  static OM::AttributeId m_materialAttId, m_textureAttId, m_reflectionMapModeAttId, m_reflectionMapFileNameAttId;
};
extern OM::ClassIdentifier SimpleHighEndDisplayMaterialClassId;

// An image loaded from a file for a part (a decal's picture): the file's name and bytes.
class ImageData : public OM::TaggedObject {
 public:
  ImageData(OM::ClassIdentifier class_id, void* argument) : OM::TaggedObject(class_id, argument) {}
  // The full file name, and an SM copy of its leaf that the caller frees.
  const char* GetFileName() const { return m_fileName != nullptr ? m_fileName : ""; }
  char* GetSimpleImageFileName() const;
  // Marks the image as used by an entity of that kind (2: a texture).
  void AddReferencedByEntity(int kind);
  bool IsReferencedByEntity(int kind) const;

  char* m_fileName = nullptr;
  OM::IntVla m_bytes;          // one byte of the file per element
  int32_t m_referencedBy = 0;  // bit per kind
  static OM::AttributeId m_fileNameAttId, m_bytesAttId, m_referencedByAttId;
};
extern OM::ClassIdentifier ImageDataClassId;

class ImageDataFactory {
 public:
  // A new image of the file in the record-manager part's part; raises CFI_ERR_NOT_FOUND
  // when the file cannot be read.
  static ImageData* Create(tag_t rm_part, const char* file_name);
};

}  // namespace Display
}  // namespace Kora

// The image already loaded for a full file name (the first live one), or null.
Kora::Display::ImageData* DISPLAY_IMAGEDATATABLE_ask_image(const char* file_name);
// Embeds the picture of a decal texture in the part (recorded; the image is loaded for the part
// when it is not yet); after it the display tells the image's part number (counted).
void SH_ImageData_embedding_image(tag_t part, tag_t texture, const SH_texture_s* description, const char* file_name);
void SH_ImageData_update_PN(Kora::Display::ImageData* image);
struct SH_embedded_image_s {
  tag_t part;
  tag_t texture;
  std::string file_name;
};
std::vector<SH_embedded_image_s> SH__ask_embedded_images();
int SH__ask_image_pn_updates();
// Writes the texture's decal image to a new temporary file (a unique name ending in the file name's
// leaf) and answers
// that file's name as an SM text the caller frees; null when the texture has no image.
char* SH_ImageData_create_temp_c_file_name(tag_t texture, const char* file_name);

// The working palette of materials and textures copied onto entities: what the display was told.
struct SH_palette_copy_s {
  tag_t entity;
  tag_t copied;
  int entity_type;
};
void SH_update_working_palette_with_es_copied_entity(tag_t entity, tag_t copied, int entity_type);
std::vector<SH_palette_copy_s> SH__ask_working_palette_copies();

// The reflection map of a SHED material as the display shows it, and the display's valid name of
// an image file of a kind (11: a reflection map) for the entity; empty when none.
void SHED_ask_current_reflection_map_file_name(tag_t shed_material, char* buffer);
void SH_setup_valid_image_file_name(tag_t entity, int kind, const char* name, char* valid_name);

// The working material directory of the session (ends with a separator), and setting it (a path
// set without its closing separator gets one; null or "" gives back the default).
const char* SH_get_working_material_path();
void SH_set_working_material_path(const char* path);

// Whether a part holds Iray+ materials or textures (filed with the part); without a part, whether
// the work part does.
void DISPLAY_SetPartHasIrayPlusMattexData(tag_t part, int has_data);
int DISPLAY_GetPartHasIrayPlusMattexData(tag_t part = NULL_TAG);

// Whether the session renders with Iray+ materials (set by the display when its Iray+ mode starts
// or ends; off at start).
bool SH_IrayPlus_is_SessionInIrayPlusMode();
void SH_IrayPlus_set_SessionInIrayPlusMode(bool on);

// The ray-traced studio: the part it was opened on (NULL_TAG when none; opening is the display's,
// SH_RT__open_rts on a part here), its end (SH_RT_destroy: the studio closes; `part_closing` says
// its part is going) and its terminated state, which a new root part resets.
tag_t SH_RT_get_rts_part_tag();
void SH_RT__open_rts(tag_t part);
void SH_RT_destroy(bool part_closing);
void SH_RT_reset_rts_terminated();
struct SH_RT_state_s {
  int destroy_count = 0;       // calls of SH_RT_destroy
  bool last_part_closing = false;  // its last argument
  bool terminated = false;     // set by SH_RT_destroy, cleared by SH_RT_reset_rts_terminated
};
SH_RT_state_s SH_RT__ask_state();

// Classes of a part loaded on demand: the display root classes an entity needs, and loading classes
// for a part. This host loads a part's own objects all together, so what a loaded part's records
// refer to and is not loaded lives in parts not loaded: loading loads those parts whole (through
// PART_load and its part loader) and answers whether all of them loaded; false for no live part.
// The records the part's entity occurrences read (their prototypes' parts) count as the part's.
void DISPLAY_EnumerateRootClassesForLoad(tag_t entity, std::vector<int>* class_ids);
bool DisplayLoadClassesOnDemand(tag_t part, int count, const int* class_ids);

// ---- Legacy fields and links -------------------------------------------------------------------
// Record keys of the legacy fields (record 1 of each unless said): material field 1 holds integers
// at units 1-3 and reals from unit 4; field 2 integers at units 1-2 and reals from unit 3. The
// texture header field is one item of six integers, the texture-space field one item of fifteen
// reals; the transparency and pattern fields hold integers at units 1-6 (the pattern's c_detail
// or c_image_mode at unit 7) and reals after them, the displacement field integers at units 1-2
// and reals from unit 3. A field's file name is the text element of the record's number.
constexpr int MATTEX_LEGACY_MATERIAL_FIELD1 = (39 << 16) | (1801 << 5);
constexpr int MATTEX_LEGACY_MATERIAL_FIELD2 = (118 << 16) | (1802 << 5);
constexpr int MATTEX_LEGACY_TEXTURE_HEADER = (6 << 16) | (1803 << 5);
constexpr int MATTEX_LEGACY_TRANSPARENCY_FIELD = (46 << 16) | (1804 << 5);
constexpr int MATTEX_LEGACY_DISPLACEMENT_FIELD = (38 << 16) | (1805 << 5);
constexpr int MATTEX_LEGACY_TEXTURESPACE_FIELD = (60 << 16) | (1806 << 5);
constexpr int MATTEX_LEGACY_PATTERN_FIELD = (55 << 16) | (1807 << 5);

// The link fields of displayable entities: the entity's list of linked materials (textures), one
// tag per item, whose companion records on each material (texture) list the entities using it.
// Appending with rm204 links both ways; rm312 removes one item with its back record.
constexpr int MATTEX_MATERIAL_LINK_KEY = (1 << 16) | (1808 << 5) | 1;
constexpr int MATTEX_MATERIAL_LINK_COMPANION = MATTEX_MATERIAL_LINK_KEY | 0x20000000;
constexpr int MATTEX_TEXTURE_LINK_KEY = (1 << 16) | (1809 << 5) | 1;
constexpr int MATTEX_TEXTURE_LINK_COMPANION = MATTEX_TEXTURE_LINK_KEY | 0x20000000;

// What the host calls when it reads a material or texture entity that still holds legacy fields
// and no sub-object: the render material module's conversions (registered when the library loads).
using ES_MATTEX_conversion_fn = void (*)(Kora::OM::Object* entity);
void ES_MATTEX_set_conversion_functions(ES_MATTEX_conversion_fn material, ES_MATTEX_conversion_fn texture);
