// Entity type chains: the chain numbers of classes and the chains of a part answered from its live
// objects; the record-manager part of a part.
#include <kora/error.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/rm.h>
#include <kora/rm_type_chains.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

std::vector<std::pair<int, std::string>>& ChainClasses() {
  static std::vector<std::pair<int, std::string>> classes;
  return classes;
}

bool InChain(const Kora::OM::Object* object, int chain) {
  for (const auto& [number, name] : ChainClasses()) {
    if (number != chain) continue;
    const Kora::OM::ClassIdentifier id = OM_lookup_class(name.c_str());
    if (id != 0 && object->IsOfClass(id)) return true;
  }
  return false;
}

}  // namespace

namespace Kora {

tag_t RM_part::GetHeadInEntityTypeChains(int chain) const {
  for (OM::Object* object : OM_ask_objects_of_part(part_)) {
    if (object->askTag() != part_ && InChain(object, chain)) return object->askTag();
  }
  return NULL_TAG;
}

std::vector<tag_t> RM_part::AskEntityTypeChain(int chain) const {
  std::vector<tag_t> tags;
  for (OM::Object* object : OM_ask_objects_of_part(part_)) {
    if (object->askTag() != part_ && InChain(object, chain)) tags.push_back(object->askTag());
  }
  return tags;
}

}  // namespace Kora

int RM_set_type_chain_of_class(int chain, const char* class_name) {
  if (class_name == nullptr || *class_name == '\0') {
    ERROR_raise(__FILE__, __LINE__, RM_ERR_BAD_MAPPING, "A type chain needs a class name");
  }
  auto& classes = ChainClasses();
  const std::pair<int, std::string> entry{chain, class_name};
  if (std::find(classes.begin(), classes.end(), entry) == classes.end()) classes.push_back(entry);
  return 0;
}

std::optional<Kora::RM_part> RM_ask_rm_part(tag_t part) {
  if (part == NULL_TAG || !PART_is_part(part)) return std::nullopt;
  for (Kora::OM::Object* object : OM_ask_objects_of_part(part)) {
    if (object->IsOfClass(Kora::RM_entityClassId)) return Kora::RM_part(part);
  }
  return std::nullopt;
}
