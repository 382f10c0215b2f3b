// Instances (components), instance paths and the part-occurrence facts of JT loads.
#include <kora/assy.h>
#include <kora/occ.h>
#include <kora/occ_instances.h>
#include <kora/occ_parts.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/refset.h>
#include <kora/refset_names.h>
#include <kora/sm.h>

#include <cstring>
#include <map>
#include <string>

struct OCC_instance_path_s {
  std::vector<tag_t> instances;
};

namespace {

std::map<tag_t, std::string>& ComponentHandles() {
  static std::map<tag_t, std::string> handles;
  return handles;
}

tag_t* SmArray(const std::vector<tag_t>& tags) {
  if (tags.empty()) return nullptr;
  auto* out = static_cast<tag_t*>(SM_alloc(tags.size() * sizeof(tag_t)));
  std::memcpy(out, tags.data(), tags.size() * sizeof(tag_t));
  return out;
}

}  // namespace

bool OCC_is_root_part_occ(tag_t part_occ) {
  return OCC_is_part_occurrence(part_occ) && OCC_ask_parent_part_occ(part_occ) == NULL_TAG;
}

tag_t OCC_ask_ref_set_used(tag_t part_occ) {
  if (!OCC_is_part_occurrence(part_occ)) return NULL_TAG;
  const tag_t component = OCC_ask_component_of_part_occ(part_occ);
  const tag_t part = OCC_ask_part_of_part_occ(part_occ);
  if (component == NULL_TAG || part == NULL_TAG) return NULL_TAG;
  const char* name = ASSY_ask_component_ref_set(component);
  if (name == nullptr || name[0] == '\0' || REFSET_is_name_entire_part_refset_name(name, true)) return NULL_TAG;
  return OCC_find_ref_set_by_name(part, name);
}

tag_t OCC_ask_occ_part_of_part_occ_tol(tag_t part_occ) {
  if (!OCC_is_part_occurrence(part_occ)) return NULL_TAG;
  const tag_t part = OCC_ask_part_of_part_occ(part_occ);
  return part != NULL_TAG ? part : OCC_ask_unloaded_occ_part_of_component(OCC_ask_component_of_part_occ(part_occ));
}

tag_t OCC_ask_child_of_instance(tag_t instance) {
  if (!ASSY_is_component(instance)) return NULL_TAG;
  const char* name = ASSY_ask_component_child_name(instance);
  const tag_t part = name != nullptr && name[0] != '\0' ? PART_find_part(name) : NULL_TAG;
  return part != NULL_TAG ? part : OCC_ask_unloaded_occ_part_of_component(instance);
}

tag_t OCC_ask_parent_of_instance(tag_t instance) {
  return ASSY_is_component(instance) ? ASSY_ask_parent_part_of_component(instance) : NULL_TAG;
}

std::vector<tag_t> OCC_cycle_instances_of_part(tag_t occ_part) {
  return PART_is_part(occ_part) ? ASSY_ask_components_of_part(occ_part) : std::vector<tag_t>();
}

void OCC_ask_path_of_part_occ(tag_t part_occ, int* count, tag_t** instances) {
  std::vector<tag_t> path;
  for (tag_t occ = part_occ; OCC_is_part_occurrence(occ) && !OCC_is_root_part_occ(occ);
       occ = OCC_ask_parent_part_occ(occ)) {
    path.push_back(OCC_ask_component_of_part_occ(occ));
  }
  *count = static_cast<int>(path.size());
  *instances = SmArray(path);
}

OCC_instance_path_s* OCC_build_ipath_of_instances(const tag_t* instances, int count) {
  auto* path = new OCC_instance_path_s;  // NOLINT: handed out as the host's opaque handle
  if (instances != nullptr && count > 0) path->instances.assign(instances, instances + count);
  return path;
}

tag_t OCC_ask_part_occ_of_ipath(const OCC_instance_path_s* path) {
  if (path == nullptr || path->instances.empty()) return NULL_TAG;
  const tag_t top = OCC_ask_parent_of_instance(path->instances.back());
  if (top == NULL_TAG) return NULL_TAG;
  tag_t occ = OCC_ask_root_part_occ(top);
  for (auto it = path->instances.rbegin(); it != path->instances.rend(); ++it) {
    tag_t next = NULL_TAG;
    for (tag_t child : OCC_ask_children_of_part_occ(occ)) {
      if (OCC_ask_component_of_part_occ(child) == *it) next = child;
    }
    if (next == NULL_TAG) return NULL_TAG;
    occ = next;
  }
  return occ;
}

void OCC_delete_instance_path(OCC_instance_path_s* path) { delete path; }  // NOLINT: the handle's owner

char* OCC_ask_pdi_comp_handle(tag_t instance) {
  auto it = ComponentHandles().find(instance);
  if (it == ComponentHandles().end()) return nullptr;
  if (!ASSY_is_component(instance)) {
    ComponentHandles().erase(it);
    return nullptr;
  }
  return SM_string_copy(it->second.c_str());
}

void OCC_set_pdi_comp_handle(tag_t instance, const char* handle) {
  if (handle == nullptr || handle[0] == '\0') {
    ComponentHandles().erase(instance);
  } else {
    ComponentHandles()[instance] = handle;
  }
}

tag_t OCC_ask_instance_of_pdi_comp_handle(const char* handle) {
  if (handle == nullptr) return NULL_TAG;
  for (const auto& [instance, text] : ComponentHandles()) {
    if (text == handle && ASSY_is_component(instance)) return instance;
  }
  return NULL_TAG;
}

void OCC__reset_pdi_comp_handles() { ComponentHandles().clear(); }

bool Kora::OCC::IsPartOfPartOccConsideredLoaded(tag_t part_occ) {
  return OCC_ask_part_of_occ_part_tol(OCC_ask_occ_part_of_part_occ_tol(part_occ)) != NULL_TAG;
}

bool Kora::OCC::IsUsable(tag_t occ_part, int null_usability, int stub_usability) {
  if (occ_part == NULL_TAG) return null_usability == 1;
  Kora::OM::Object* object = TAG_ask_pointer_of_tag(occ_part);
  if (object != nullptr && OM_is_stub(object)) return stub_usability == 1;
  return PART_is_part(occ_part);
}
