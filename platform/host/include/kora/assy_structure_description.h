// The structure descriptions that minimal loads of multi-CAD assemblies keep with their parts: for
// a loaded host part, the data-management description of its part with the arrangement information
// of its assembly, and the JT override information the part carries.
#pragma once

#include <kora/dm_structure.h>
#include <kora/tag.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Kora::Assy::StructureDescription {

// One part file a minimal load of an assembly names: its box in model units (optional), the host
// part loaded for it (none until one is), whether the part's load went beyond minimal, and the
// arrangement information data management gave for the part's assembly.
class Part {
 public:
  explicit Part(std::string part_file) : part_file_(std::move(part_file)) {}
  const std::string& GetPartFile() const { return part_file_; }
  // The box as x, y, z low then x, y, z high: false when the description has none.
  bool GetBoundingBox(double box[6]) const;
  void SetBoundingBox(const double box[6]);
  // The host part described (NULL_TAG until one is loaded and once it is gone).
  tag_t GetPartPart() const;
  void SetPartPart(tag_t part) { part_ = part; }
  bool IsElevated() const { return elevated_; }
  void SetElevated(bool elevated) { elevated_ = elevated; }
  const std::vector<DataManagement::ArrangementInformationPtr>& GetArrangementInfo() const { return arrangements_; }
  void SetArrangementInfo(std::vector<DataManagement::ArrangementInformationPtr> arrangements) {
    arrangements_ = std::move(arrangements);
  }
  // The overrides of every arrangement that are JT overrides (kind flag 0x08), in order.
  DataManagement::JtOverrideInfo GetJtOverridesFromArrangementInfo() const;

 private:
  std::string part_file_;
  bool has_box_ = false;
  double box_[6] = {};
  tag_t part_ = NULL_TAG;
  bool elevated_ = false;
  std::vector<DataManagement::ArrangementInformationPtr> arrangements_;
};

}  // namespace Kora::Assy::StructureDescription

// The structure-description part of a host part (the description of its part file), null when it
// carries none. A minimal load describes a part from data management's arrangements
// of the part's file (with arrangements off, or when data management has none, the description has
// no arrangement information); session facts, a closed part's go.
Kora::Assy::StructureDescription::Part* PART_ask_structure_part(tag_t part);
Kora::Assy::StructureDescription::Part* ASSY_describe_part_for_minimal_load(tag_t part);

// The JT override information of a part (Kora::PART_part::GetJtOverrideInfo): empty until set.
const Kora::DataManagement::JtOverrideInfo& PART_ask_jt_override_info(tag_t part);
void PART_set_jt_override_info(tag_t part, Kora::DataManagement::JtOverrideInfo info);

// Forgets every description and override information (tests).
void ASSY__reset_structure_descriptions();
