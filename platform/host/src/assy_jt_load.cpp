// The session's minimal-load option for JT files, the structure description of minimal loads and
// the load-JT operations answering from it, and the include-JT-imported-state flags.
#include <kora/assy.h>
#include <kora/assy_jt_load.h>
#include <kora/callback.h>
#include <kora/context.h>
#include <kora/part.h>
#include <kora/part_foreign.h>
#include <kora/foreign_file_types.h>
#include <kora/sm.h>

#include <map>
#include <memory>
#include <set>
#include <string>

namespace {

struct LoadState {
  bool minimal = false;
  bool top_level_geometry = false;
  bool visualize_geometry = true;
  bool top_level_pmi_on_update = false;
  bool listener = false;
  CALLBACK_registered_fn_s listener_record{};
};
LoadState& State() {
  static LoadState state;
  return state;
}

std::set<tag_t>& Included() {
  static std::set<tag_t> parts;
  return parts;
}

std::map<std::string, std::unique_ptr<Kora::Assy::StructureDescription::Part>>& Descriptions() {
  static std::map<std::string, std::unique_ptr<Kora::Assy::StructureDescription::Part>> parts;
  return parts;
}

void OnWorkPartChanged(int, const void* call_data, void*) {
  if (call_data == nullptr) return;
  Kora::Part::JtOrNoDatasetElevateLoadStateFromMinimalToPartial(*static_cast<const tag_t*>(call_data));
}

}  // namespace

bool ASSY_should_load_jt_minimally_(const char* file) {
  return State().minimal && file != nullptr && CFI_is_jt_file(file);
}
void ASSY_set_load_jt_minimally(bool on) { State().minimal = on; }

bool ASSY_should_load_top_level_jt_geometry_during_minimal_load() { return State().top_level_geometry; }
void ASSY_set_load_top_level_jt_geometry_during_minimal_load(bool on) { State().top_level_geometry = on; }

bool ASSY_ask_visualize_geometry_option() { return State().visualize_geometry; }
void ASSY_set_visualize_geometry_option(bool on) { State().visualize_geometry = on; }

namespace Kora::Assy {

ScopedVisualizeGeometryOption::ScopedVisualizeGeometryOption(bool on) : previous_(ASSY_ask_visualize_geometry_option()) {
  ASSY_set_visualize_geometry_option(on);
}
ScopedVisualizeGeometryOption::~ScopedVisualizeGeometryOption() { ASSY_set_visualize_geometry_option(previous_); }

}  // namespace Kora::Assy

namespace Kora::Assy::StructureDescription {

bool Part::GetBoundingBox(double box[6]) const {
  if (!has_box_) return false;
  for (int i = 0; i < 6; ++i) box[i] = box_[i];
  return true;
}

void Part::SetBoundingBox(const double box[6]) {
  for (int i = 0; i < 6; ++i) box_[i] = box[i];
  has_box_ = true;
}

tag_t Part::GetPartPart() const { return part_ != NULL_TAG && PART_is_part(part_) ? part_ : NULL_TAG; }

Part* DescribePart(const char* part_file) {
  if (part_file == nullptr || *part_file == '\0') return nullptr;
  auto& known = Descriptions()[part_file];
  if (!known) known = std::make_unique<Part>(part_file);
  return known.get();
}

void ForgetDescriptions() { Descriptions().clear(); }

Part* FindPart(const char* part_file) {
  if (part_file == nullptr) return nullptr;
  const auto it = Descriptions().find(part_file);
  return it != Descriptions().end() ? it->second.get() : nullptr;
}

namespace Utils {

void RegisterLoadJTMinimallyPartContextEventListener() {
  if (State().listener) return;
  State().listener_record =
      CALLBACK_add_function(CALLBACK_add_reason(CONTEXT_WORK_PART_CHANGED_REASON), OnWorkPartChanged, nullptr);
  State().listener = true;
}

bool IsLoadJTMinimallyPartContextEventListenerRegistered() { return State().listener; }

}  // namespace Utils

}  // namespace Kora::Assy::StructureDescription

namespace Kora::Part {

bool LoadJtOperations::IsPartFileLoadedMinimally(const char* part_file) const {
  const Assy::StructureDescription::Part* described = Assy::StructureDescription::FindPart(part_file);
  return described != nullptr && !described->IsElevated();
}

void LoadJtOperations::NoteJtPartLoaded(tag_t part, const char* jt_file) const {
  if (part == NULL_TAG) return;
  char* part_file = nullptr;
  const bool mapped = PART_map_foreign_name(jt_file, &part_file);
  Assy::StructureDescription::Part* described =
      mapped ? Assy::StructureDescription::FindPart(part_file) : PART_ask_structure_part(part);
  SM_free(part_file);
  if (described != nullptr) described->SetPartPart(part);
}

const LoadJtOperations& GetLoadJtOperations() {
  static const LoadJtOperations operations;
  return operations;
}

void JtOrNoDatasetElevateLoadStateFromMinimalToPartial(tag_t part) {
  // Found as the minimal load described it: by the part's file, or its name while it has none.
  if (Assy::StructureDescription::Part* described = PART_ask_structure_part(part)) described->SetElevated(true);
}

}  // namespace Kora::Part

bool PART_include_jt_imported_state(tag_t part) {
  if (Included().count(part) == 0) return false;
  if (TAG_ask_pointer_of_tag(part) != nullptr) return true;
  Included().erase(part);
  return false;
}

void PART_set_include_jt_imported_state(tag_t part) {
  if (part != NULL_TAG) Included().insert(part);
}

void PART_clear_include_jt_imported_state(tag_t part) { Included().erase(part); }

bool ASSY_should_load_top_level_jt_pmi_during_update_part() { return State().top_level_pmi_on_update; }

void ASSY_set_load_top_level_jt_pmi_during_update_part(bool on) { State().top_level_pmi_on_update = on; }

bool ASSY_is_top_level_jt_part(tag_t part) {
  if (!PART_is_part(part) || !PART_is_derived_from_foreign(part)) return false;
  // Components are matched by the child's file (or name) they remember, so that the question loads
  // no part.
  const std::string file = PART_ask_filename_of_part(part) != nullptr ? PART_ask_filename_of_part(part) : "";
  const std::string name = PART_ask_name(part) != nullptr ? PART_ask_name(part) : "";
  for (tag_t other : PART_ask_parts()) {
    if (other == part) continue;
    for (tag_t component : ASSY_ask_components_of_part(other)) {
      const std::string child_file = ASSY_ask_component_child_file(component);
      const char* child_name = ASSY_ask_component_child_name(component);
      if ((!file.empty() && child_file == file) || (child_name != nullptr && name == child_name)) return false;
    }
  }
  return true;
}

void ASSY__reset_jt_load_state() {
  if (State().listener) CALLBACK_remove_function(State().listener_record);
  State() = LoadState();
  Included().clear();
  Kora::Assy::StructureDescription::ForgetDescriptions();
}
