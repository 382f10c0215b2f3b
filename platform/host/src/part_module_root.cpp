// The part module roots of the session's parts and their name-transfer maps.
#include <kora/error.h>
#include <kora/obj_names.h>
#include <kora/object_naming.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/part_module_root.h>

#include <algorithm>
#include <map>
#include <memory>

namespace Kora::Part {

namespace {

// Keeps one ModuleRoot per part for the session, each carrying names from replaced entities to
// their replacements. AddNameTransfer notes a pair while the old entity is alive, and
// RunNameTransferProcess applies the notes later. EstablishModuleRoot makes a root on demand,
// while AskModuleRoot only looks one up and drops it when its tag is no longer a part.
std::map<tag_t, std::unique_ptr<ModuleRoot>>& Roots() {
  static std::map<tag_t, std::unique_ptr<ModuleRoot>> roots;
  return roots;
}

bool Live(tag_t tag) { return tag != NULL_TAG && TAG_ask_pointer_of_tag(tag) != nullptr; }

}  // namespace

namespace {
// The old entity's name and name location as it has them now.
void TakeNameOf(ModuleRoot::NameTransfer* note) {
  note->name = OM::UserObjectName::Get(TAG_ask_pointer_of_tag(note->old_entity));
  note->has_location = DISPLAYABLE_OBJECT_ask_name_location(note->old_entity, note->location);
}
}  // namespace

void ModuleRoot::AddNameTransfer(tag_t old_entity, tag_t replacement) {
  if (!Live(old_entity) || replacement == NULL_TAG || old_entity == replacement) return;
  // There is one note per old entity, so a second call for it redirects the note to the new
  // replacement.
  auto it = std::find_if(map_.begin(), map_.end(), [&](const NameTransfer& n) { return n.old_entity == old_entity; });
  if (it == map_.end()) {
    it = map_.insert(map_.end(), NameTransfer{});
    it->old_entity = old_entity;
  }
  it->replacement = replacement;
  TakeNameOf(&*it);
}

int ModuleRoot::RunNameTransferProcess() {
  int passed = 0;
  for (NameTransfer& note : map_) {
    // While the old entity lives its latest name counts; afterwards the last one taken is used.
    if (Live(note.old_entity)) TakeNameOf(&note);
    // A replacement with its own name keeps it. Skipped notes stay in the map for a later run.
    if (note.name.empty() || !Live(note.replacement) || OBJ_has_own_name(note.replacement)) continue;
    OM::UserObjectName::Set(TAG_ask_pointer_of_tag(note.replacement), note.name);
    if (note.has_location) DISPLAYABLE_OBJECT_set_name_location(note.replacement, note.location);
    ++passed;
  }
  return passed;
}

ModuleRoot* AskModuleRoot(tag_t part) {
  const auto it = Roots().find(part);
  if (it == Roots().end()) return nullptr;
  if (!PART_is_part(part)) {
    Roots().erase(it);
    return nullptr;
  }
  return it->second.get();
}

ModuleRoot* EstablishModuleRoot(tag_t part) {
  if (!PART_is_part(part)) ERROR_raise(__FILE__, __LINE__, PART_ERR_NOT_A_PART, "Tag %u is no loaded part", part);
  std::unique_ptr<ModuleRoot>& root = Roots()[part];
  if (root == nullptr) root = std::make_unique<ModuleRoot>(part);
  return root.get();
}

}  // namespace Kora::Part
