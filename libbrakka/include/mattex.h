// Render materials and textures of parts: the render-data sub-objects that material and texture
// entities carry (a material; a texture with its transparency, displacement, texture-space and
// pattern shaders), the MATTEX_* calls that create, read, write, find and convert them, the links
// of displayable entities to materials and textures, and copying them between entities. The
// description records the sub-objects are read and written through are the display library's
// (kora/sh_mattex.h, with their byte layouts).
#pragma once

#include <brakka_export.h>
#include <kora/om_sub_object.h>
#include <kora/sh_mattex.h>
#include <kora/tag.h>
#include <kora/ustring.h>

#include <vector>

struct OM_check_control_s;

namespace Kora {

namespace Display {
class ImageData;
}

// ---- The material -------------------------------------------------------------------------------
// Attribute numbers 1001-1036 (see mattex_material.cpp for the table with the record offsets).
class BRAKKA_EXPORT MATTEX_material : public OM::SubObject {
 public:
  MATTEX_material(OM::ClassIdentifier class_id, void* argument) : OM::SubObject(class_id, argument) {}

  // Fills the description; `context` is the material entity (or null), the part it is read for.
  virtual void ask_material(SH_material_s* material, tag_t context) const;
  virtual void set_material(const SH_material_s* material, tag_t context);
  virtual void ask_CGP_material(CGP_material_s* material) const;
  virtual void ask_material_type(int* type, tag_t context) const;
  // The object check of the material (registered with the host's object checks).
  virtual int check_validity(OM_check_control_s* control);

  double ambient_factor = 0.0, specular_factor = 0.0, diffuse_factor = 0.0;
  double color1[3] = {}, translucency[3] = {};
  double scale = 0.0;
  double color2[3] = {}, point_on_axis[3] = {}, axis_direction[3] = {};
  double noise = 0.0, width = 0.0, height = 0.0, size = 0.0, mirror_factor = 0.0, roughness = 0.0;
  double refraction_rgb[3] = {}, absorption_rgb[3] = {};
  double transmission_factor = 0.0, refraction_factor = 0.0;
  double specular_color[3] = {};
  double exponent = 0.0, chrome_factor = 0.0;
  double real_param1 = 0.0, real_param2 = 0.0, real_param3 = 0.0, real_param4 = 0.0;
  char* name = nullptr;
  int32_t material_type = 0, color_shader_type = 0, reflectance_shader_type = 0, detail = 0, part_default = 0;
  int32_t int_param1 = 0, int_param2 = 0, int_param3 = 0, arg_privacy_code = 0;

  static OM::AttributeId ambient_factorAttId, specular_factorAttId, diffuse_factorAttId, color1AttId, translucencyAttId,
      scaleAttId, color2AttId, point_on_axisAttId, axis_directionAttId, noiseAttId, widthAttId, heightAttId, sizeAttId,
      mirror_factorAttId, roughnessAttId, refraction_rgbAttId, absorption_rgbAttId, transmission_factorAttId,
      refraction_factorAttId, specular_colorAttId, exponentAttId, chrome_factorAttId, real_param1AttId,
      real_param2AttId, real_param3AttId, real_param4AttId, nameAttId, material_typeAttId, color_shader_typeAttId,
      reflectance_shader_typeAttId, detailAttId, part_defaultAttId, int_param1AttId, int_param2AttId, int_param3AttId,
      arg_privacy_codeAttId;

 protected:
  friend class MATTEX_materialFactory;
  void init_object();
  void init_from_QK_material(const SH_material_s* material);

 private:
  void implement_ask_material(SH_material_s* material, tag_t context) const;
  void implement_set_material(const SH_material_s* material, tag_t context);
  void implement_ask_CGP_material(CGP_material_s* material) const;
  void implement_ask_material_type(int* type, tag_t context) const;
};

class BRAKKA_EXPORT MATTEX_materialFactory {
 public:
  static MATTEX_material* object();
  static MATTEX_material* from_QK_material(const SH_material_s* material);
};

// ---- Shaders ------------------------------------------------------------------------------------
// Kinds of shader.
enum MATTEX_shader_kind_e {
  MATTEX_TRANSPARENCY_SHADER = 0,
  MATTEX_DISPLACEMENT_SHADER = 1,
  MATTEX_TEXTURESPACE_SHADER = 2,
  MATTEX_PATTERN_SHADER = 3
};

// What every shader keeps: its kind and which shader of its kind it is (attributes 2001-2003).
class BRAKKA_EXPORT MATTEX_lwks_shader : public OM::SubObject {
 public:
  MATTEX_lwks_shader(OM::ClassIdentifier class_id, void* argument) : OM::SubObject(class_id, argument) {}
  // The shader's values to and from its block and header words of a texture description.
  virtual void ask_shader(SH_texture_s* texture) const;
  virtual void set_shader(const SH_texture_s* texture);
  virtual MATTEX_shader_kind_e ask_kind() const = 0;

  int32_t type = 0;
  int32_t qk_shader_number = 0;
  int32_t arg_privacy_code = 0;
  static OM::AttributeId typeAttId, qk_shader_numberAttId, arg_privacy_codeAttId;

 protected:
  template <class>
  friend class MATTEX_shaderFactory;
  void init_object();
  void init_from_QK_texture(const SH_texture_s* texture);
};

// Attributes 4001-4015.
class BRAKKA_EXPORT MATTEX_transparency_shader : public MATTEX_lwks_shader {
 public:
  MATTEX_transparency_shader(OM::ClassIdentifier class_id, void* argument) : MATTEX_lwks_shader(class_id, argument) {}
  MATTEX_shader_kind_e ask_kind() const override { return MATTEX_TRANSPARENCY_SHADER; }

  double t_scale = 0.0, color[3] = {}, coverage = 0.0, fuzz = 0.0, width = 0.0, height = 0.0, grid_size = 0.0,
         transparency = 0.0;
  double t_real_data1 = 0.0, t_real_data2 = 0.0, t_real_data3 = 0.0, t_real_data4 = 0.0;
  char* file_name = nullptr;
  int32_t t_int_data1 = 0, t_int_data2 = 0;
  static OM::AttributeId t_scaleAttId, colorAttId, coverageAttId, fuzzAttId, widthAttId, heightAttId, grid_sizeAttId,
      transparencyAttId, t_real_data1AttId, t_real_data2AttId, t_real_data3AttId, t_real_data4AttId, file_nameAttId,
      t_int_data1AttId, t_int_data2AttId;

 protected:
  void init_object();
};

// Attributes 5001-5020.
class BRAKKA_EXPORT MATTEX_displacement_shader : public MATTEX_lwks_shader {
 public:
  MATTEX_displacement_shader(OM::ClassIdentifier class_id, void* argument) : MATTEX_lwks_shader(class_id, argument) {}
  MATTEX_shader_kind_e ask_kind() const override { return MATTEX_DISPLACEMENT_SHADER; }

  double d_scale = 0.0, d_scale1 = 0.0, amplitude1 = 0.0, amplitude2 = 0.0, threshold = 0.0, separation = 0.0,
         blend = 0.0, center_depth = 0.0, radius = 0.0;
  double d_real_data1 = 0.0, d_real_data2 = 0.0, d_real_data3 = 0.0, d_real_data4 = 0.0, d_real_data5 = 0.0;
  char* d_file_name = nullptr;
  int32_t detail = 0, sharpness = 0, d_int_data1 = 0, d_int_data2 = 0, d_int_data3 = 0;
  static OM::AttributeId d_scaleAttId, d_scale1AttId, amplitude1AttId, amplitude2AttId, thresholdAttId, separationAttId,
      blendAttId, center_depthAttId, radiusAttId, d_real_data1AttId, d_real_data2AttId, d_real_data3AttId,
      d_real_data4AttId, d_real_data5AttId, d_file_nameAttId, detailAttId, sharpnessAttId, d_int_data1AttId,
      d_int_data2AttId, d_int_data3AttId;
};

// Attributes 6001-6009. A texture made from a description keeps the initial rotation and
// translation: only writing the texture stores them.
class BRAKKA_EXPORT MATTEX_texturespace_shader : public MATTEX_lwks_shader {
 public:
  MATTEX_texturespace_shader(OM::ClassIdentifier class_id, void* argument) : MATTEX_lwks_shader(class_id, argument) {}
  MATTEX_shader_kind_e ask_kind() const override { return MATTEX_TEXTURESPACE_SHADER; }

  double ts_scale = 0.0, ts_scale1 = 0.0, aspect_ratio = 0.0;
  double origin[3] = {}, normal_vector[3] = {}, up_vector[3] = {}, center_point[3] = {}, rotation[3] = {},
         translation[3] = {};
  static OM::AttributeId ts_scaleAttId, ts_scale1AttId, aspect_ratioAttId, originAttId, normal_vectorAttId,
      up_vectorAttId, center_pointAttId, rotationAttId, translationAttId;
};

// Attributes 7001-7030.
class BRAKKA_EXPORT MATTEX_pattern_shader : public MATTEX_lwks_shader {
 public:
  MATTEX_pattern_shader(OM::ClassIdentifier class_id, void* argument) : MATTEX_lwks_shader(class_id, argument) {}
  MATTEX_shader_kind_e ask_kind() const override { return MATTEX_PATTERN_SHADER; }

  double c_size = 0.0, color1[3] = {}, c_scale = 0.0, c_separation = 0.0, c_radius = 0.0, c_edge_softness = 0.0,
         c_width = 0.0, c_height = 0.0, c_fuzz = 0.0, c_grid_size = 0.0, color2[3] = {};
  double c_expand_r1 = 0.0, c_expand_r2 = 0.0, c_expand_r3 = 0.0, c_expand_r4 = 0.0, c_expand_r5 = 0.0,
         c_expand_r6 = 0.0, c_expand_r7 = 0.0, c_expand_r8 = 0.0, c_expand_r9 = 0.0;
  double color3[3] = {}, normal_vector[3] = {}, center[3] = {}, color4[3] = {}, color5[3] = {};
  char* c_file_name = nullptr;
  int32_t c_detail = 0, c_image_mode = 0, subtype = 0, new_int_data = 0;
  static OM::AttributeId c_sizeAttId, color1AttId, c_scaleAttId, c_separationAttId, c_radiusAttId, c_edge_softnessAttId,
      c_widthAttId, c_heightAttId, c_fuzzAttId, c_grid_sizeAttId, color2AttId, c_expand_r1AttId, c_expand_r2AttId,
      c_expand_r3AttId, c_expand_r4AttId, c_expand_r5AttId, c_expand_r6AttId, c_expand_r7AttId, c_expand_r8AttId,
      c_expand_r9AttId, color3AttId, normal_vectorAttId, centerAttId, color4AttId, color5AttId, c_file_nameAttId,
      c_detailAttId, c_image_modeAttId, subtypeAttId, new_int_dataAttId;
};

// Factories of the shaders: `object` gives a shader of its kind with shader number 0, the others
// at their initial values; `from_QK_texture` one filled from a texture description.
template <class Shader>
class BRAKKA_EXPORT MATTEX_shaderFactory {
 public:
  static Shader* object();
  static Shader* from_QK_texture(const SH_texture_s* texture);
};
using MATTEX_transparency_shaderFactory = MATTEX_shaderFactory<MATTEX_transparency_shader>;
using MATTEX_displacement_shaderFactory = MATTEX_shaderFactory<MATTEX_displacement_shader>;
using MATTEX_texturespace_shaderFactory = MATTEX_shaderFactory<MATTEX_texturespace_shader>;
using MATTEX_pattern_shaderFactory = MATTEX_shaderFactory<MATTEX_pattern_shader>;

// ---- The texture --------------------------------------------------------------------------------
// Attributes 3001-3009: name, texture type, part default, extra file name, the four owned shaders
// and the decal image of a logo-decal pattern (referenced, not owned).
class BRAKKA_EXPORT MATTEX_texture : public OM::SubObject {
 public:
  MATTEX_texture(OM::ClassIdentifier class_id, void* argument) : OM::SubObject(class_id, argument) {}

  virtual void ask_texture(SH_texture_s* texture) const;
  virtual void set_texture(const SH_texture_s* texture);
  virtual void ask_texture_type(int* type) const;

  // A new image of the file for the part; the null tag when the display cannot load it.
  tag_t CreateNewImageDataFromImageFile(tag_t part, const char* file_name) const;
  // Logs an image for deletion at the end of the update: false for a tag that names no image.
  bool DeleteImageData(tag_t image) const;
  void SetPatternImageDataInternal(Display::ImageData* image);
  Display::ImageData* AskPatternImageData() const;

  char* name = nullptr;
  char* extra_file_name = nullptr;
  OM::Object* transparency_shader = nullptr;
  OM::Object* displacement_shader = nullptr;
  OM::Object* texturespace_shader = nullptr;
  OM::Object* pattern_shader = nullptr;
  OM::Object* m_patternImageData = nullptr;
  int32_t texture_type = 3;
  int32_t part_default = 0;
  static OM::AttributeId nameAttId, extra_file_nameAttId, transparency_shaderAttId, displacement_shaderAttId,
      texturespace_shaderAttId, pattern_shaderAttId, m_patternImageDataAttId, texture_typeAttId, part_defaultAttId;

 protected:
  friend class MATTEX_textureFactory;
  void init_object();
  void init_from_QK_texture(const SH_texture_s* texture);

 private:
  void implement_ask_texture(SH_texture_s* texture) const;
  void implement_set_texture(const SH_texture_s* texture);
  void implement_ask_texture_type(int* type) const;
  std::vector<MATTEX_lwks_shader*> Shaders() const;
  void SetShader(const OM::AttributeId& attribute, MATTEX_lwks_shader* shader);
  void UpdatePatternImageData(const SH_texture_s* texture);
};

class BRAKKA_EXPORT MATTEX_textureFactory {
 public:
  static MATTEX_texture* object();
  static MATTEX_texture* from_QK_texture(const SH_texture_s* texture);
};

extern BRAKKA_EXPORT OM::ClassIdentifier MATTEX_materialClassId, MATTEX_lwks_shaderClassId, MATTEX_textureClassId,
    MATTEX_transparency_shaderClassId, MATTEX_displacement_shaderClassId, MATTEX_texturespace_shaderClassId,
    MATTEX_pattern_shaderClassId;

}  // namespace Kora

// ---- Materials and textures ---------------------------------------------------------------------
BRAKKA_EXPORT void MATTEX_init_module();
BRAKKA_EXPORT bool MATTEX__is_module_initialised();

BRAKKA_EXPORT void MATTEX_read_material(tag_t material, SH_material_s* description);
BRAKKA_EXPORT int MATTEX_read_material_type(tag_t material);
BRAKKA_EXPORT void MATTEX_update_material(tag_t material, SH_material_s* description);
// Creates a material entity in the current part; the description's name is cut in place.
BRAKKA_EXPORT void MATTEX_create_material(SH_material_s* description, tag_t* material);
BRAKKA_EXPORT void MATTEX_read_CGP_material(tag_t material, CGP_material_s* description);
BRAKKA_EXPORT void MATTEX_copy_CgFX_material_attribute_objects(tag_t target, tag_t source);

BRAKKA_EXPORT int MATTEX__find_material_by_name(const char* name, tag_t* material, SH_material_s* description);
BRAKKA_EXPORT tag_t MATTEX__find_material_by_name(const Kora::UString& name, SH_material_s* description);
BRAKKA_EXPORT int MATTEX__find_material_by_name_and_renderType(const char* name, tag_t* material,
                                                               SH_material_s* description, int render_type);
BRAKKA_EXPORT int MATTEX__find_material_by_name_and_renderType_of_part(tag_t part, const char* name, tag_t* material,
                                                                       SH_material_s* description, int render_type);

BRAKKA_EXPORT void MATTEX_read_texture(tag_t texture, SH_texture_s* description);
BRAKKA_EXPORT int MATTEX_read_texture_type(tag_t texture);
BRAKKA_EXPORT void MATTEX_update_texture(tag_t texture, SH_texture_s* description);
BRAKKA_EXPORT void MATTEX_create_texture(SH_texture_s* description, tag_t* texture);
BRAKKA_EXPORT Kora::MATTEX_texture* MATTEX_get_MATTEX_texture(tag_t texture);

BRAKKA_EXPORT int MATTEX__find_texture_by_name(const char* name, tag_t* texture, SH_texture_s* description);
BRAKKA_EXPORT tag_t MATTEX__find_texture_by_name(const Kora::UString& name, SH_texture_s* description);
BRAKKA_EXPORT int MATTEX__find_texture_by_name_of_part(tag_t part, const char* name, tag_t* texture,
                                                       SH_texture_s* description);
BRAKKA_EXPORT tag_t MATTEX__find_texture_by_name_of_part(tag_t part, const char* name, SH_texture_s* description);
BRAKKA_EXPORT int MATTEX__find_texture_by_name_and_renderType(const char* name, tag_t* texture,
                                                              SH_texture_s* description, int render_type);
BRAKKA_EXPORT int MATTEX__find_texture_by_name_and_renderType_of_part(tag_t part, const char* name, tag_t* texture,
                                                                      SH_texture_s* description, int render_type);

// The part's working material directory (the working material path and the part's directory
// name), and the Iray+ XML file of a material entity of type 6 in it ("" otherwise).
BRAKKA_EXPORT std::string MATTEX__working_material_dir(tag_t part);
BRAKKA_EXPORT std::string MATTEX__iray_material_xml_path(tag_t material);
// The directory name of a part file under the working material path, the one rule the material
// module and the material part table share: the base name itself when it is short and a valid
// directory name, else its first 16 bytes, a checksum and its last 16 characters; the folder of
// the file always goes into the name, so that parts of one name in two folders never share a
// directory. "" for a file name without base name (a directory never to be deleted then).
BRAKKA_EXPORT std::string MATTEX__short_part_leaf(const char* part_file_name);

// Conversion of entities stored before the sub-objects existed (each converted once).
BRAKKA_EXPORT void MATTEX_convert_material(Kora::OM::Object* entity);
BRAKKA_EXPORT void MATTEX_convert_texture(Kora::OM::Object* entity);
// Cuts "key+file" archive names: A+B+K becomes A+B with K in `key` (when asked); see mattex_convert.cpp.
BRAKKA_EXPORT void MATTEX__split_archive_key(char* file_name, bool want_key, char* key);

// ---- Links of entities --------------------------------------------------------------------------
// Render types: 0 the Iray+ renderer (materials of type 6, textures of type 3), 1 the other.
BRAKKA_EXPORT void ES_link_material(tag_t entity, tag_t material);
BRAKKA_EXPORT void ES_unlink_material(tag_t entity, tag_t material);
BRAKKA_EXPORT void ES_clear_material_links(tag_t entity);
BRAKKA_EXPORT void ES_clear_material_links_of_render_type(tag_t entity, int render_type);
BRAKKA_EXPORT void ES_clear_material_links_of_all_render_types(tag_t entity);
// Arrays are SM arrays the caller frees (`*materials` is freed first when not null).
BRAKKA_EXPORT void ES_read_object_material(tag_t entity, int* count, tag_t** materials);
BRAKKA_EXPORT void ES_read_object_material(tag_t entity, bool* has_any, int* count, tag_t** materials);
BRAKKA_EXPORT void ES_read_object_material_of_all_render_types(tag_t entity, int* count, tag_t** materials);
BRAKKA_EXPORT void ES_read_object_material_of_render_type(tag_t entity, int* count, tag_t** materials, int render_type);
BRAKKA_EXPORT void ES_read_material_objects(tag_t material, int want_list, int* count, tag_t** entities);
// The user name in the process's locale encoding, at most 132 characters, into SH_NAME_BYTES:
// 0 (and "") for a null tag, no name, or a name the locale's encoding cannot hold.
BRAKKA_EXPORT int ES_read_material_name(tag_t tag, char* name);
BRAKKA_EXPORT bool ES_ObjectHasMaterial(tag_t entity);
BRAKKA_EXPORT int ES_find_dup_material(tag_t material, tag_t* duplicate);
BRAKKA_EXPORT void ES_fix_material_name(tag_t material, tag_t existing);
// `unique` holds MATTEX_UNIQUE_NAME_BYTES bytes.
constexpr int MATTEX_UNIQUE_NAME_BYTES = 272;
BRAKKA_EXPORT void ES_get_unique_material_name(const char* name, char* unique, int material_type);
BRAKKA_EXPORT void ES_delete_material(tag_t material);

BRAKKA_EXPORT void ES_link_texture(tag_t entity, tag_t texture);
BRAKKA_EXPORT void ES_unlink_texture(tag_t entity, tag_t texture);
BRAKKA_EXPORT void ES_clear_texture_links(tag_t entity);
BRAKKA_EXPORT void ES_clear_texture_links_of_render_type(tag_t entity, int render_type);
BRAKKA_EXPORT void ES_clear_texture_links_of_all_render_types(tag_t entity);
BRAKKA_EXPORT void ES_read_object_texture(tag_t entity, int* count, tag_t** textures);
BRAKKA_EXPORT void ES_read_object_texture(tag_t entity, bool* has_any, int* count, tag_t** textures);
BRAKKA_EXPORT void ES_read_object_texture_of_all_render_types(tag_t entity, int* count, tag_t** textures);
BRAKKA_EXPORT void ES_read_object_texture_of_render_type(tag_t entity, int* count, tag_t** textures, int render_type);
BRAKKA_EXPORT void ES_read_texture_objects(tag_t texture, int want_list, int* count, tag_t** entities);
BRAKKA_EXPORT int ES_read_texture_name(tag_t tag, char* name);
BRAKKA_EXPORT bool ES_ObjectHasTexture(tag_t entity);
BRAKKA_EXPORT int ES_find_dup_texture(tag_t texture, tag_t* duplicate);
BRAKKA_EXPORT void ES_fix_texture_name(tag_t texture, tag_t existing);
BRAKKA_EXPORT void ES_delete_texture(tag_t texture);

BRAKKA_EXPORT void ES_EnumerateMattexClassesForLoad(tag_t part, std::vector<int>* class_ids);
BRAKKA_EXPORT void ES_EnumerateShedClassesForLoad(tag_t part, std::vector<int>* class_ids);
BRAKKA_EXPORT bool ES_PartHasMattexData(tag_t part);
// The SHED material shown on an entity occurrence, a solid body or face, or a faceted body
// (NULL_TAG for none and for any other object), and whether there is one. A null or dead tag is
// reported as a failed assertion.
BRAKKA_EXPORT tag_t ES_GetSHEDMaterial(tag_t object);
BRAKKA_EXPORT bool ES_has_shed_material(tag_t object);

// ---- Copies between entities --------------------------------------------------------------------
// Gives a target without materials and textures the material and texture pairs of the source:
// true only when at least one material and one texture were linked.
BRAKKA_EXPORT bool ES_copy_mattex(tag_t source, tag_t target);
BRAKKA_EXPORT void ES_copy_material_object(tag_t material, tag_t* copy);
BRAKKA_EXPORT void ES_copy_texture_object(tag_t texture, tag_t* copy);
// Links every material (texture) of the source, of all render types and in link order, to the
// target (arguments by address), whether or not the target has it already.
BRAKKA_EXTERN_C void es_link_materials(const tag_t* source, const tag_t* target);
BRAKKA_EXTERN_C void es_link_textures(const tag_t* source, const tag_t* target);
// Gives the target the physical material of the source (the material library's answer).
BRAKKA_EXPORT bool ES_copy_physical_material(tag_t source, tag_t target);
