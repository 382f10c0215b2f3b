// The part module's root of a part: made the first time a part needs it, it holds the part's
// name-transfer map, in which an operation that replaces entities of the part by new ones notes
// each old entity with the entity that replaces it, so that the names of the old entities (and
// the name locations kept with them) pass to the new ones when the operation runs the process.
#pragma once

#include <kora/tag.h>
#include <kora/ustring.h>

#include <vector>

namespace Kora::Part {

class ModuleRoot {
 public:
  // One note: the old entity, the entity that replaces it, and the old entity's name and name
  // location as they were when noted, for an old entity that goes before the process runs.
  struct NameTransfer {
    tag_t old_entity = NULL_TAG;
    tag_t replacement = NULL_TAG;
    Kora::UString name;
    bool has_location = false;
    double location[3] = {0, 0, 0};
  };

  explicit ModuleRoot(tag_t part) : part_(part) {}
  tag_t AskPart() const { return part_; }
  // Notes that `replacement` replaces `old_entity`; a later note for the same old entity replaces
  // the earlier one. Null tags and an entity replaced by itself are passed over.
  void AddNameTransfer(tag_t old_entity, tag_t replacement);
  // The notes in the order made.
  const std::vector<NameTransfer>& AskNameTransferMap() const { return map_; }
  // Each replacement that lives and has no name of its own takes the name of the old entity it
  // replaces (as the old entity has it now, or had it when noted once it is gone), with the old
  // entity's name location. Answers how many names passed; the map stays.
  int RunNameTransferProcess();
  void ClearNameTransferMap() { map_.clear(); }

 private:
  tag_t part_;
  std::vector<NameTransfer> map_;
};

// The part's root, null when the part has none (a closed part's root goes with it).
ModuleRoot* AskModuleRoot(tag_t part);
// The part's root, made on first ask (PART_ERR_NOT_A_PART for a tag that is no loaded part).
ModuleRoot* EstablishModuleRoot(tag_t part);

}  // namespace Kora::Part
