// Occurrence parts of parts that are not loaded: what a component whose part a load left out (or
// that was closed since) shows in place of the part, and the part occurrences that show it.
#include <kora/assy.h>
#include <kora/occ.h>
#include <kora/occ_instances.h>
#include <kora/om.h>
#include <kora/part.h>

#include <map>
#include <string>
#include <vector>

namespace {

// One stub per part name for the session; a stub an undo took away is made again when asked for.
struct UnloadedOccParts {
  std::map<std::string, tag_t> by_name;
  std::map<tag_t, std::string> names;
};

UnloadedOccParts& Model() {
  static UnloadedOccParts model;
  return model;
}

bool IsLiveStub(tag_t tag) {
  const Kora::OM::Object* object = tag != NULL_TAG ? TAG_ask_pointer_of_tag(tag) : nullptr;
  return object != nullptr && OM_is_stub(object);
}

// The part name a component gives its part while that part is not loaded ("" once it is).
std::string UnloadedChildName(tag_t component) {
  if (component == NULL_TAG || !ASSY_is_component(component)) return std::string();
  const char* name = ASSY_ask_component_child_name(component);
  if (name == nullptr || name[0] == '\0' || PART_find_part(name) != NULL_TAG) return std::string();
  return name;
}

}  // namespace

tag_t OCC_ask_unloaded_occ_part(const char* part_name) {
  if (part_name == nullptr || part_name[0] == '\0') return NULL_TAG;
  UnloadedOccParts& model = Model();
  tag_t& stub = model.by_name[part_name];
  if (IsLiveStub(stub) && model.names[stub] == part_name) return stub;
  model.names.erase(stub);
  stub = OM_ask_object_tag(OM_create_stub(NULL_TAG));
  model.names[stub] = part_name;
  return stub;
}

const char* OCC_ask_part_name_of_unloaded_occ_part(tag_t occ_part) {
  if (!IsLiveStub(occ_part)) return nullptr;
  auto it = Model().names.find(occ_part);
  return it != Model().names.end() ? it->second.c_str() : nullptr;
}

tag_t OCC_ask_unloaded_occ_part_of_component(tag_t component) {
  const std::string name = UnloadedChildName(component);
  return name.empty() ? NULL_TAG : OCC_ask_unloaded_occ_part(name.c_str());
}

std::vector<tag_t> OCC_ask_part_occs_of_unloaded_occ_part(tag_t occ_part) {
  std::vector<tag_t> out;
  const char* name = OCC_ask_part_name_of_unloaded_occ_part(occ_part);
  if (name == nullptr || PART_find_part(name) != NULL_TAG) return out;
  for (tag_t root : PART_ask_parts()) {
    std::vector<tag_t> pending{OCC_ask_root_part_occ(root)};
    while (!pending.empty()) {
      const tag_t part_occ = pending.back();
      pending.pop_back();
      if (OCC_ask_part_of_part_occ(part_occ) == NULL_TAG) {
        if (UnloadedChildName(OCC_ask_component_of_part_occ(part_occ)) == name) out.push_back(part_occ);
        continue;  // nothing is known below a part that is not loaded
      }
      const std::vector<tag_t> children = OCC_ask_children_of_part_occ(part_occ);
      pending.insert(pending.end(), children.rbegin(), children.rend());
    }
  }
  return out;
}
