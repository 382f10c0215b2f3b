// The seam to the external visualization translator module: its interface table (fixed slot
// order, interface version 4000), the option record of translations that write no JT data, and
// the bridge entry points through which the host and the library reach the module.
#pragma once

#include <brakka_export.h>
#include <kora/sm.h>
#include <kora/tag.h>
#include <kora/ustring.h>

#include <cstdarg>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace Kora::Lcxml {
class Document;
}

// A toolkit entity the translator hands out (tri-strip sets of facet bodies); opaque here.
struct VjkRefCounted;
using LVTRANS_vjk_list_t = std::vector<VjkRefCounted*>;

// Which motion option a motion call sets or asks; passed to the module as a number.
using LVTRANS_tessConfigOption_t = int;

// The objects an export takes, by part (or part occurrence), in the record the module reads. The
// map itself lives behind one pointer, so the record's layout never depends on how this compiler's
// library lays out a map: the slot is 16 bytes, the owning pointer first. Copies are deep.
class LVTRANS_export_object_map {
 public:
  using Map = std::map<tag_t, std::vector<tag_t>>;
  LVTRANS_export_object_map() : map_(std::make_unique<Map>()) {}
  LVTRANS_export_object_map(const LVTRANS_export_object_map& other) : map_(std::make_unique<Map>(*other.map_)) {}
  LVTRANS_export_object_map& operator=(const LVTRANS_export_object_map& other) {
    if (this != &other) *map_ = *other.map_;
    return *this;
  }
  ~LVTRANS_export_object_map() = default;

  std::vector<tag_t>& operator[](tag_t key) { return (*map_)[key]; }
  Map::const_iterator begin() const { return map_->begin(); }
  Map::const_iterator end() const { return map_->end(); }
  Map::const_iterator find(tag_t key) const { return map_->find(key); }
  size_t size() const { return map_->size(); }
  bool empty() const { return map_->empty(); }

 private:
  std::unique_ptr<Map> map_;
  uint64_t reserved_ = 0;
};

// What the module is told to translate when no JT data is written (export through an adapter).
// The layout is what the module reads: ten switches, the object switch at 10, the object map at
// 16, four tolerances from 32, their two switches at 64 and 65, the format at 72, a switch at 76.
struct LVTRANS_export_nonJT_options_s {
  bool switches[10] = {true, true, true, true, false, false, true, true, true, true};
  bool export_objects = false;
  LVTRANS_export_object_map objects;  // part (or part occurrence) -> objects of it
  double chord_tolerance = 0.0;
  double angular_tolerance = 0.0;  // degrees
  double max_facet_width = 0.0;
  double max_curve_chord_length = 0.0;
  bool max_facet_width_applies = false;
  bool max_curve_chord_length_applies = false;
  uint8_t reserved[6] = {};  // keeps the format at 72
  int32_t format = 6;  // 2 3MF, 4 Wavefront OBJ, 5 IFC
  bool mesh_export = false;
};
static_assert(sizeof(LVTRANS_export_object_map) == 16);
static_assert(sizeof(LVTRANS_export_nonJT_options_s) == 80);

constexpr int LVTRANS_INTERFACE_VERSION = 4000;

// Translation modes of slot 1.
constexpr int LVTRANS_MODE_PART = 0;
constexpr int LVTRANS_MODE_ASSEMBLY = 1;
constexpr int LVTRANS_MODE_STRUCTURE = 2;

// The module's table of operations, in slot order (slots 0 and 7 are never called).
struct LVTRANS_module_interface {
  void* slot0;
  int (*translate)(tag_t object, int mode, const char* name, const char* folder, const char* config_file,
                   void* context, Kora::Lcxml::Document** document, LVTRANS_export_nonJT_options_s* options,
                   bool flag1, bool flag2);
  // The JT name is read and may be replaced by the module.
  int (*translate_refset)(tag_t part, Kora::UString* jt_name, int n_objects, const tag_t* objects,
                          const int* object_flags, const char* folder, const char* config_file, void* data,
                          bool promotion);
  int (*translate_object)(tag_t object, const char* text1, const char* text2, const char* text3, void* context);
  int (*export_motion)(tag_t part, const char* folder, const char* name, void* motion_data, int count);
  int (*set_motion_option)(LVTRANS_tessConfigOption_t option, bool on);
  int (*get_motion_option)(LVTRANS_tessConfigOption_t option);
  void* slot7;
  int (*read_config_file)(const char* file, void* data, int flag);
  int (*save_config_file)(const char* file);
  // The value comes back as host memory (SM_free) or null.
  int (*get_config_option)(const char* name, int* integer, char** value);
  int (*get_lod_options)(void* record);
  int (*update_config_option)(const char* name, const char* value);
  int (*update_lod_options)(void* record);
  int (*update_config_object)();
  int (*delete_config_object)();
  int (*polycad_and_lcxml_option)();
  int (*check_config_object)();
  void (*start_error_reporter)(const char* file, void* context);
  void (*stop_error_reporter)(int flag);
  void (*update)(int flag, const char* text);
  void (*report_message)(int code, int count, va_list arguments);
  bool (*check_for_vismerge)();
  bool (*check_layer_visibility)(tag_t object, const int* layers, int flag);
  bool (*generate_lcxml)(tag_t part, const char* text1, int number1, int number2, const char* text2, bool flag,
                         const char* text3);
  int (*dss_regen_for_file_interoperate)();
  int (*export_design_features)(tag_t part, void* data);
  void* augmented_parts[4];  // slots 27 to 30
  // A host-allocated text.
  char* (*generate_os_file_name)(const Kora::UString* identifier, const char* part_file, int mode,
                                 const char* text1, const char* text2, bool flag1, bool flag2);
  int (*delete_polycad_object)();
  int (*set_external_matrix)(void* record);
  LVTRANS_vjk_list_t (*create_tri_strip_sets)(tag_t facet_body);
  void (*delete_vjk_entities)(const LVTRANS_vjk_list_t& entities);
  int (*prepare)();
};

// What the library offers the module: a module that exports "LVTRANS_register_library_callbacks"
// (of the type below) is given this record each time the library loads it, and may keep the
// pointer while it is loaded. The module needs no link to the library for it.
struct LVTRANS_library_callbacks_s {
  // Appends the objects to translate for an augmented data part (its promoted bodies standing for
  // its source's objects, the sources themselves with keep_sources, then its own objects).
  void (*get_augmentedpart_contents)(tag_t part, bool keep_sources, std::vector<tag_t>* objects);
};
using LVTRANS_register_library_callbacks_fn_t = void (*)(const LVTRANS_library_callbacks_s* callbacks);

// ---- Bridge entry points ---------------------------------------------------------------------
BRAKKA_EXPORT int LVTRANS_QK_set_motion_options(LVTRANS_tessConfigOption_t option, bool on);
BRAKKA_EXPORT int LVTRANS_QK_get_motion_options(LVTRANS_tessConfigOption_t option);
BRAKKA_EXPORT int LVTRANS_QK_read_config_file(const char* file, void* data, int flag);
BRAKKA_EXPORT int LVTRANS_QK_save_config_file(const char* file);
// The value is host memory or null; the caller frees it.
BRAKKA_EXPORT int LVTRANS_QK_get_config_option(const char* name, int* integer, char** value);
BRAKKA_EXPORT int LVTRANS_QK_get_lod_option(void* record);
BRAKKA_EXPORT int LVTRANS_QK_update_config_option(const char* name, const char* value);
BRAKKA_EXPORT int LVTRANS_QK_update_lod_option(void* record);
BRAKKA_EXPORT int LVTRANS_QK_update_config_object();
BRAKKA_EXPORT int LVTRANS_QK_delete_config_object();
BRAKKA_EXPORT int LVTRANS_QK_get_polycad_and_lcxml_option();
BRAKKA_EXPORT int LVTRANS_QK_check_config_options();
BRAKKA_EXPORT void LVTRANS_QK_setup_start_errorreporter(const char* file, void* context);
BRAKKA_EXPORT void LVTRANS_QK_stop_reporting(int flag);
BRAKKA_EXPORT void LVTRANS_QK_update(int flag, const char* text);
BRAKKA_EXPORT void LVTRANS_QK_report_message(int code, int count, ...);
BRAKKA_EXPORT bool LVTRANS_QK_check_layer_visibility(tag_t object, const int* layers, int flag);
BRAKKA_EXPORT bool LVTRANS_QK_generate_lcxml(tag_t part, const char* text1, int number1, int number2,
                                             const char* text2, bool flag, const char* text3);
BRAKKA_EXPORT int LVTRANS_QK_call_dss_regen_for_file_interoperate();
BRAKKA_EXPORT int LVTRANS_QK_KPD_export_designfeatures(tag_t part, void* data);
BRAKKA_EXPORT char* LVTRANS_QK_generate_OSFileName(const Kora::UString* identifier, const char* part_file, int mode,
                                                   const char* text1, const char* text2, bool flag1, bool flag2);
BRAKKA_EXPORT int LVTRANS_QK_delete_polycad_object();
BRAKKA_EXPORT int LVTRANS_QK_set_external_matrix(void* record);
BRAKKA_EXPORT LVTRANS_vjk_list_t LVTRANS_QK_CreateVjkTriStripSetsFromFacetBody(tag_t facet_body);
BRAKKA_EXPORT void LVTRANS_QK_DeleteVjkEntities(const LVTRANS_vjk_list_t& entities);
BRAKKA_EXPORT bool LVTRANS_QK_check_for_Vismerge();

BRAKKA_EXPORT int LVTRANS_QK_translate_part(tag_t part, const char* folder, const char* name, const char* config_file,
                                            void* context);
BRAKKA_EXPORT int LVTRANS_QK_translate_assembly(tag_t part, const char* folder, const char* name,
                                                const char* config_file, void* context);
BRAKKA_EXPORT int LVTRANS_QK_translate_assembly_structure(tag_t part, const char* folder, const char* name,
                                                          const char* config_file, void* context);
BRAKKA_EXPORT int LVTRANS_QK_translate_assembly_as_LCXML(tag_t part, const char* folder, const char* name,
                                                         const char* config_file, void* context,
                                                         Kora::Lcxml::Document** document,
                                                         LVTRANS_export_nonJT_options_s* options, bool flag1,
                                                         bool flag2);
BRAKKA_EXPORT int LVTRANS_QK_translate_object(tag_t object, const char* text1, const char* text2, const char* text3,
                                              void* context);
BRAKKA_EXPORT int LVTRANS_QK_export_motion(tag_t part, const char* folder, const char* name, const void* filing,
                                           void* motion_data, int count, bool file_motion);

BRAKKA_EXPORT void LVTRANS_QK_SetPreferencesJTConfigFile(const char* file);
// A host-allocated copy of the held name, or null.
BRAKKA_EXPORT char* LVTRANS_QK_GetPreferencesJTConfigFile();
BRAKKA_EXPORT void LVTRANS_QK_disable_qw_error_handler();
BRAKKA_EXPORT void LVTRANS_QK_enable_qw_error_handler();

// ---- JT file names, configuration file lookup and small services -----------------------------
// Texture quality of the translator: 0 none, 1 low, 2 high.
enum LVTRANS_texture_quality_e { LVTRANS_TEXTURE_NONE = 0, LVTRANS_TEXTURE_LOW = 1, LVTRANS_TEXTURE_HIGH = 2 };

// The folder and the leaf name of the JT file of a part file (for a reference set or, null, the
// whole part); each out-parameter may be null, and gets host memory.
BRAKKA_EXPORT void LVTRANS_QK_ask_jt_dir_and_leaf(const char* part_file_spec, const char* refset_name, char** folder,
                                                  char** leaf);
// The part's name and folder as the translator gets them (host memory); nothing for a null part.
BRAKKA_EXPORT void LVTRANS_QK_get_part_name(tag_t part, char** name, char** folder);
// Whether a tessellation configuration file can be found.
BRAKKA_EXPORT bool LVTRANS_QK_check_config_file();
// The reference-set name with "," "=" and "\" escaped by a backslash.
BRAKKA_EXPORT Kora::UString LVTRANS_QK_cleanseRefsetname(const char* name);
BRAKKA_EXPORT const char* LVTRANS_QK_map_enum_to_texture_quality(int value);
BRAKKA_EXPORT int LVTRANS_QK_map_texture_quality_to_enum(const char* word);
BRAKKA_EXPORT bool LVTRANS_QK_isStudioMode();
// The part of the file, loaded when it is not loaded yet; null when it cannot be loaded.
BRAKKA_EXPORT tag_t LVTRANS_QK_load_part(const char* file_name);

// ---- Reference-set selection, promotion geometries and part tests ----------------------------

// A list of reference sets (a null tag stands for a name the part does not have).
using LVTRANS_refset_list_t = std::vector<tag_t, Kora::Memory::SMAlloc<tag_t>>;

// The reference sets of the part that a useRefsets value names: "DEFAULT" one per model
// reference-set name (the part's model reference set where it has none of that name), "ALL" none,
// "ALL_NAMED" every one, else a "," separated list of names ("\" escapes the next character).
BRAKKA_EXPORT void LVTRANS_QK_get_refsets(tag_t part, const char* use_refsets, LVTRANS_refset_list_t& refsets);
// Whether a non-null reference set of the list holds the object.
BRAKKA_EXPORT bool LVTRANS_QK_is_object_refset_member(tag_t object, LVTRANS_refset_list_t refsets);
// The geometries of a promotion JT file of the part occurrence: the given ones, then the bodies of
// its part that the useRefsets value adds, each once (for a list value only members of the list).
BRAKKA_EXPORT void LVTRANS_QK_get_all_promotion_part_occ_geometries(tag_t part_occ, const tag_t* geometries, int count,
                                                                    const char* use_refsets,
                                                                    LVTRANS_refset_list_t& out);

// ---- Reference-set contents for translation --------------------------------------------------
// The objects that go into the translation of a reference set (null: the whole part): a count and
// a host-allocated array the caller frees.
BRAKKA_EXPORT void LVTRANS_QK_determine_refset_contents(tag_t refset, tag_t part, int* count, tag_t** objects);
// Translates the objects given, or (none given) the contents of the named reference set of the
// part ("None": the whole part), into the JT file of the JT name in the folder; 1 when there is
// nothing to translate, "Empty" or a reference set the part lacks.
BRAKKA_EXPORT int LVTRANS_QK_translate_refset(tag_t part, const Kora::UString& refset_name, int count,
                                              const tag_t* objects, const int* object_flags, const char* folder,
                                              Kora::UString* jt_name, const char* config_file, void* data,
                                              bool promotion);
BRAKKA_EXPORT int LVTRANS_QK_translate_refset(tag_t part, const char* refset_name, int count, const tag_t* objects,
                                              const int* object_flags, const char* folder, Kora::UString* jt_name,
                                              const char* config_file, void* data, bool promotion);
// Whether the part is a design feature of data management (its managed file is of that type).
BRAKKA_EXPORT bool LVTRANS_QK_is_part_df(tag_t part);
// Whether the part is a knowledge-configured element of the product-design integration: neither a
// workset nor a subset, its first instance a design-occurrence instance of the KCE kind.
BRAKKA_EXPORT bool LVTRANS_QK_is_part_kce(tag_t part);
// The contents of a reference set's translation (null: the whole part) sorted into the part's own
// objects and the objects of each component part occurrence, with the components' flags (1
// reached through a promotion, 2 through a body occurrence), the objects' flags, and the
// components reached through promotions. Every array is host memory the caller frees (the
// per-component arrays each, then the arrays holding them).
BRAKKA_EXPORT void LVTRANS_QK_categorize_assy_refset_contents(tag_t refset, tag_t part, int* n_own, tag_t** own,
                                                              int* n_components, tag_t** part_occs,
                                                              int** component_flags, int** object_counts,
                                                              tag_t*** object_arrays, int* n_promoted,
                                                              tag_t** promoted, int*** object_flags);
