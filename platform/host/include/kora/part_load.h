// Load states of parts and the loaders that make sure parts (and the parts of occurrences) are
// loaded partially or fully. A loaded part is fully loaded unless its loader marked it partially
// loaded (PART_set_fully_loaded of kora/part_structure.h); a component's part that is not loaded
// is loaded through the assembly library's part loader (ASSY_register_part_loader).
#pragma once

#include <kora/tag.h>

#include <string>
#include <vector>

// 0 no loaded part, 1 fully loaded, 2 partially loaded.
constexpr int PART_LOAD_STATE_NOT_LOADED = 0;
constexpr int PART_LOAD_STATE_FULL = 1;
constexpr int PART_LOAD_STATE_PARTIAL = 2;
int PART_ask_load_state_of_part(tag_t part);
bool PART_is_part_fully_loaded(tag_t part);
bool PART_partially_loaded(tag_t part);
// Whether the part's feature-modelling data (its features and the entities they made) is loaded:
// true only for a fully loaded part.
bool PART_is_cmod_data_loaded(tag_t part);
// Loads a partially loaded part fully: answers 0, or PART_ERR_NOT_A_PART.
int PART_ensure_this_part_fully_loaded(tag_t part);
// Entity chains of a part by entity type: all loaded in a fully loaded part, none loaded in a
// partially loaded one (the host loads a part's entities all together).
bool RM_entity_chain_is_fully_loaded(tag_t part, int type);
bool RM_entity_chain_is_unloaded(tag_t part, int type);
// The file an object was read from is its part's: the file identifier is the part's tag
// (NULL_TAG for a null or dead tag). Its load state is 0 while the part is loaded, 1 otherwise.
tag_t TAG_ask_file_id_of_tag(tag_t object);
int TAG_ask_load_state_of_file_id(tag_t file_id);

namespace Kora::Part {

// What a load did: the number of parts that could not be loaded (0 when all were), and their names.
struct LoadStatus {
  int failed = 0;
  std::vector<std::string> failed_names;
};

// Loads the parts of the objects given (a part stands for itself, a component for its child part,
// a part occurrence for the part it shows, any other object for its own part), with the parts of
// their components when children are included.
class EnsurePartsLoaded {
 public:
  void AddObjectInPart(tag_t object);
  void SetIncludeChildren(bool include) { include_children_ = include; }
  void PerformLoadToPartial() { Perform(false); }
  void PerformLoadToFully() { Perform(true); }
  const LoadStatus& GetLoadStatus() const { return status_; }

 protected:
  void Perform(bool fully);
  std::vector<tag_t> objects_;
  bool include_children_ = false;
  LoadStatus status_;
};

// The same for the prototypes of occurrences: the part an occurrence's prototype lies in.
class EnsurePrototypePartsLoaded : public EnsurePartsLoaded {
 public:
  void AddOccurrence(tag_t occurrence);
};

}  // namespace Kora::Part
