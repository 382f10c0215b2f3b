// The structure descriptions that minimal loads of multi-CAD assemblies keep with their parts: for
// a loaded host part, the data-management description of its part with the arrangement information
// of its assembly, and the JT override information the part carries.
#pragma once

#include <kora/dm_structure.h>
#include <kora/tag.h>

#include <memory>
#include <vector>

namespace Kora::Assy::StructureDescription {

class Part {
 public:
  Part(tag_t part_part, std::vector<DataManagement::ArrangementInformationPtr> arrangements)
      : part_part_(part_part), arrangements_(std::move(arrangements)) {}
  // The host part described (NULL_TAG once it is gone).
  tag_t GetPartPart() const;
  const std::vector<DataManagement::ArrangementInformationPtr>& GetArrangementInfo() const { return arrangements_; }
  // The overrides of every arrangement that are JT overrides (kind flag 0x08), in order.
  DataManagement::JtOverrideInfo GetJtOverridesFromArrangementInfo() const;

 private:
  tag_t part_part_;
  std::vector<DataManagement::ArrangementInformationPtr> arrangements_;
};

}  // namespace Kora::Assy::StructureDescription

// The structure-description part of a host part (the part's optional structure-part attribute),
// null when it carries none. A minimal load describes a part from data management's arrangements
// of the part's file (with arrangements off, or when data management has none, the description has
// no arrangement information); session facts, a closed part's go.
Kora::Assy::StructureDescription::Part* PART_ask_structure_part(tag_t part);
Kora::Assy::StructureDescription::Part* ASSY_describe_part_for_minimal_load(tag_t part);

// The JT override information of a part (Kora::PART_part::GetJtOverrideInfo): empty until set.
const Kora::DataManagement::JtOverrideInfo& PART_ask_jt_override_info(tag_t part);
void PART_set_jt_override_info(tag_t part, Kora::DataManagement::JtOverrideInfo info);

// Forgets every description and override information (tests).
void ASSY__reset_structure_descriptions();
