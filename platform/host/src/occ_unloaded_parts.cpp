// Occurrence parts of parts that are not loaded: what a component whose part a load left out (or
// that was closed since) shows in place of the part, and the part occurrences that show it.
#include "om_internal.h"

#include <kora/assy.h>
#include <kora/link_sources.h>
#include <kora/occ.h>
#include <kora/occ_instances.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/tag_handles.h>

#include <map>
#include <string>
#include <vector>

namespace {

// The stub each part name shows. A part with a file shows the stub of its file, which is what
// everything else holding the closed part holds, so that one unloaded part has one tag; a part
// without a file has a stub of its own. A stub an undo took away is made again when asked for.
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

// Once its part is loaded again an unloaded occurrence part is retired: it stands for nothing, and
// the part's file stub becomes the part wherever it is held.
bool IsRetired(tag_t stub, const std::string& name) {
  if (PART_find_part(name.c_str()) != NULL_TAG) return true;
  const char* file = OM_ask_root_object_group_of_stub(stub);
  return file != nullptr && file[0] != '\0' && PART_ask_part_of_filename_tol(file, false) != NULL_TAG;
}

tag_t Remember(tag_t stub, const std::string& name) {
  UnloadedOccParts& model = Model();
  tag_t& known = model.by_name[name];
  if (known != stub) model.names.erase(known);
  known = stub;
  model.names[stub] = name;
  return stub;
}

}  // namespace

tag_t OCC_ask_unloaded_occ_part(const char* part_name) {
  if (part_name == nullptr || part_name[0] == '\0') return NULL_TAG;
  UnloadedOccParts& model = Model();
  const auto known = model.by_name.find(part_name);
  if (known != model.by_name.end() && IsLiveStub(known->second) && model.names[known->second] == part_name) {
    return known->second;
  }
  return Remember(OM_ask_object_tag(OM_create_stub(NULL_TAG)), part_name);
}

const char* OCC_ask_part_name_of_unloaded_occ_part(tag_t occ_part) {
  if (!IsLiveStub(occ_part)) return nullptr;
  auto it = Model().names.find(occ_part);
  return it != Model().names.end() && !IsRetired(occ_part, it->second) ? it->second.c_str() : nullptr;
}

tag_t OCC_ask_unloaded_occ_part_of_component(tag_t component) {
  const std::string name = UnloadedChildName(component);
  if (name.empty()) return NULL_TAG;
  const char* file = ASSY_ask_component_child_file(component);
  if (file != nullptr && file[0] != '\0' && PART_ask_part_of_filename_tol(file, false) == NULL_TAG) {
    return Remember(Kora::OM::detail::StubOfPartFile(file), name);
  }
  return OCC_ask_unloaded_occ_part(name.c_str());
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
