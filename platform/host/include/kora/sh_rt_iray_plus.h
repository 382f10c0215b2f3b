// The Iray+ renderer's materials as the display library keeps them: four layers of components
// per material, and the component roots handed to the renderer for each component.
#pragma once

#include <kora/om.h>
#include <kora/tag.h>

#include <string>
#include <vector>

// The layers a material's components sit in, numbered from 0.
constexpr int SH_RT_IRAY_PLUS_LAYER_COUNT = 4;

// One component of a material layer: the name shown to users, the component's own name (in the
// locale's encoding; its leading part is the unique name of the parameter tree that describes it)
// and the identifier the renderer gives it.
struct SH_RT_IrayPlus_component_s {
  std::string display_name;
  std::string component_name;
  int id = 0;
};

// Loads a component into the layer of the material (named by its UTF-8 name; the material is made
// on its first component) and answers the new component's identifier, unique in the session;
// -1 for a null or empty name or a layer outside 0..3.
int SH_RT_IrayPlus_LoadMaterialComponent(const char* material_utf8, int layer, const char* display_name,
                                         const char* component_name);
// Unloads the material with its components and what was handed over for them.
void SH_RT_IrayPlus_UnloadMaterial(const char* material_utf8);
// Unloads every material (tests).
void SH_RT_IrayPlus__reset();

// The components of one layer of a material in load order: their count, with the display names,
// component names and identifiers in the three lists (emptied first). 0 for an unknown material
// or a layer outside 0..3.
int SH_RT_IrayPlus_GetMaterialLayerInfo(const char* material_utf8, int layer, std::vector<std::string>* display_names,
                                        std::vector<std::string>* component_names, std::vector<int>* component_ids);
// Hands the renderer the parameter tree of one component (its root object). False, with nothing
// kept, for an unknown material, layer or component or a root that is not a live object; a later
// hand-over of the same component replaces the earlier one.
bool SH_RT_IrayPlus_SetMaterialComponentParameter(const char* material_utf8, int layer, int component_id,
                                                  const Kora::OM::Object* component_root);
// The tag of the root last handed over for the component, NULL_TAG when none was.
tag_t SH_RT_IrayPlus_AskMaterialComponentParameter(const char* material_utf8, int layer, int component_id);

// ---- Material files -------------------------------------------------------------------------------
// Writes the XML description of an undefined Iray+ material of that name (the renderer's starting
// material) over the file: 0, or non-zero for a null or empty name or file, or a file that cannot
// be written (its directory missing).
int SH_RT_IrayPlus_CreateMaterialFromUndefinedMaterial(const char* material_name, const char* xml_file);
// The preview image of a material of the palette: its working copy "<working material path><m>.tif".
std::string SH_RT_IrayPlus_get_material_palette_preview_file_name(const char* material_file_name);
// Whether the name is that of one of the studio's environment walls (the materials it makes for
// them, named "QVEnvWallMattex" and a suffix), which no part embeds.
bool SH_RT_is_env_wall_mattex(const char* material_name);
