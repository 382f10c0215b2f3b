// The Iray+ renderer's loaded materials: components by layer and the parameter trees handed over.
#include <kora/sh_mattex.h>
#include <kora/sh_rt_iray_plus.h>

#include <cstdio>
#include <cstring>
#include <map>

namespace {

// Keeps, in one process-wide map, the components loaded into each named material, sorted into a
// fixed number of layers. Loading creates the material on demand and hands back an id; the later
// calls find a component by material name, layer and that id together. A component starts with no
// parameter tree, and setting one stores just the tag of its root object, which the ask call
// returns. The functions at the end are apart from this map: they write a material file and work
// on names.
struct Component {
  SH_RT_IrayPlus_component_s facts;
  tag_t root = NULL_TAG;
};

struct Material {
  std::vector<Component> layers[SH_RT_IRAY_PLUS_LAYER_COUNT];
};

struct Renderer {
  std::map<std::string, Material> materials;
  // Counts up across all materials and layers and is not set back by unload or reset, so an id
  // held from before a reset matches no component loaded later.
  int last_id = 0;
};

Renderer& TheRenderer() {
  static Renderer renderer;
  return renderer;
}

bool IsLayer(int layer) { return layer >= 0 && layer < SH_RT_IRAY_PLUS_LAYER_COUNT; }

Material* FindMaterial(const char* material_utf8) {
  if (material_utf8 == nullptr) return nullptr;
  auto found = TheRenderer().materials.find(material_utf8);
  return found == TheRenderer().materials.end() ? nullptr : &found->second;
}

// The pointer goes into a layer's vector, so use it at once: a later load into the same layer may
// move the components, and unloading the material destroys them.
Component* FindComponent(const char* material_utf8, int layer, int component_id) {
  Material* material = FindMaterial(material_utf8);
  if (material == nullptr || !IsLayer(layer)) return nullptr;
  for (Component& component : material->layers[layer]) {
    if (component.facts.id == component_id) return &component;
  }
  return nullptr;
}

}  // namespace

// Returns the new id, 1 for the first component, or -1 when the name is null or empty or the layer
// is out of range. Loading the same component twice appends a second entry with its own id.
int SH_RT_IrayPlus_LoadMaterialComponent(const char* material_utf8, int layer, const char* display_name,
                                         const char* component_name) {
  if (material_utf8 == nullptr || *material_utf8 == '\0' || !IsLayer(layer)) return -1;
  Renderer& renderer = TheRenderer();
  Component component;
  component.facts.display_name = display_name != nullptr ? display_name : "";
  component.facts.component_name = component_name != nullptr ? component_name : "";
  component.facts.id = ++renderer.last_id;
  renderer.materials[material_utf8].layers[layer].push_back(component);
  return component.facts.id;
}

void SH_RT_IrayPlus_UnloadMaterial(const char* material_utf8) {
  if (material_utf8 != nullptr) TheRenderer().materials.erase(material_utf8);
}

void SH_RT_IrayPlus__reset() { TheRenderer().materials.clear(); }

int SH_RT_IrayPlus_GetMaterialLayerInfo(const char* material_utf8, int layer, std::vector<std::string>* display_names,
                                        std::vector<std::string>* component_names, std::vector<int>* component_ids) {
  // The lists are emptied before the lookup, so an unknown material or layer leaves them empty and
  // not holding an earlier answer. Each list may be null; those given are filled in load order, so
  // the same index means the same component in each.
  if (display_names != nullptr) display_names->clear();
  if (component_names != nullptr) component_names->clear();
  if (component_ids != nullptr) component_ids->clear();
  const Material* material = FindMaterial(material_utf8);
  if (material == nullptr || !IsLayer(layer)) return 0;
  for (const Component& component : material->layers[layer]) {
    if (display_names != nullptr) display_names->push_back(component.facts.display_name);
    if (component_names != nullptr) component_names->push_back(component.facts.component_name);
    if (component_ids != nullptr) component_ids->push_back(component.facts.id);
  }
  return static_cast<int>(material->layers[layer].size());
}

bool SH_RT_IrayPlus_SetMaterialComponentParameter(const char* material_utf8, int layer, int component_id,
                                                  const Kora::OM::Object* component_root) {
  Component* component = FindComponent(material_utf8, layer, component_id);
  if (component == nullptr || !OM_is_valid_pointer(component_root)) return false;
  // The tag is kept, not the pointer, and a second call replaces the first tree's tag.
  component->root = OM_ask_object_tag(component_root);
  return true;
}

tag_t SH_RT_IrayPlus_AskMaterialComponentParameter(const char* material_utf8, int layer, int component_id) {
  const Component* component = FindComponent(material_utf8, layer, component_id);
  // NULL_TAG stands both for a component that was not found and for one whose parameter was not
  // set.
  return component == nullptr ? NULL_TAG : component->root;
}

// Returns 0 on success, 1 for a null or empty argument, 2 when the file can't be opened and 3 when
// writing or closing it fails. An existing file is overwritten.
int SH_RT_IrayPlus_CreateMaterialFromUndefinedMaterial(const char* material_name, const char* xml_file) {
  if (material_name == nullptr || *material_name == '\0' || xml_file == nullptr || *xml_file == '\0') return 1;
  std::FILE* f = std::fopen(xml_file, "wb");
  if (f == nullptr) return 2;
  // The name goes into an attribute: the characters XML reserves are written as references.
  std::string name;
  // One pass over the source bytes, so the ampersand of an inserted reference is not escaped
  // again: A&B becomes A&amp;B. Other bytes, including those of multibyte UTF-8 characters, are
  // copied as they are.
  for (const char* c = material_name; *c != '\0'; ++c) {
    switch (*c) {
      case '&':
        name += "&amp;";
        break;
      case '<':
        name += "&lt;";
        break;
      case '>':
        name += "&gt;";
        break;
      case '"':
        name += "&quot;";
        break;
      default:
        name += *c;
    }
  }
  const int written = std::fprintf(f,
                                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                   "<material name=\"%s\" type=\"undefined\">\n"
                                   "  <layer index=\"0\"/>\n"
                                   "</material>\n",
                                   name.c_str());
  // fclose is evaluated first, so the file is closed even if fprintf failed; it also reports
  // buffered output that could not be written.
  return std::fclose(f) == 0 && written > 0 ? 0 : 3;
}

std::string SH_RT_IrayPlus_get_material_palette_preview_file_name(const char* material_file_name) {
  return std::string(SH_get_working_material_path()) + (material_file_name != nullptr ? material_file_name : "") +
         ".tif";
}

bool SH_RT_is_env_wall_mattex(const char* material_name) {
  // Compares the 15 characters of the prefix, so QVEnvWallMattex_2 matches too.
  return material_name != nullptr && std::strncmp(material_name, "QVEnvWallMattex", 15) == 0;
}
