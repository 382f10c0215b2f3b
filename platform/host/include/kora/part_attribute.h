// The part attribute: the record-manager entity of type 11 that carries a part's own records and
// user attributes (the part's attribute holder), its part-level settings, and the entity type
// numbers of the record carriers.
#pragma once

#include <kora/rm.h>
#include <kora/rm_type_chains.h>

#include <optional>

// Entity types and subtypes of the host's record carriers.
constexpr int RM_part_attribute_type = 11;
constexpr int RM_component_type = 63;
constexpr int RM_part_occurrence_subtype = 1;
constexpr int RM_solid_type = 70;
constexpr int RM_solid_body_subtype = 0;

namespace Kora {

class PART_attribute : public RM_entity {
 public:
  PART_attribute(OM::ClassIdentifier class_id, void* argument) : RM_entity(class_id, argument) {}
  int32_t m_infoUnits = -1;       // information-unit system, -1: the part's units decide
  int32_t m_weightDataFlags = 0;  // the part's weight-data flags (update on save)
  static OM::AttributeId m_infoUnitsAttId;
  static OM::AttributeId m_weightDataFlagsAttId;
};

extern OM::ClassIdentifier PART_attributeClassId;

}  // namespace Kora

// The part attribute of a loaded part, made in the part on first ask (filed with the part, so a
// part read back has its own again). PART_ERR_NOT_A_PART for a tag that is no loaded part.
tag_t PART_ask_part_attribute(tag_t part);
// The same without making one: NULL_TAG when the part has none yet (or for a tag that is no part).
tag_t PART_find_part_attribute(tag_t part);
// The first live entity of the type in the part, in tag order (NULL_TAG when none). For type 11
// the part attribute, made when the part has none. NULL_TAG for a tag that is no loaded part.
tag_t RM_start_type_cycle_in_part(tag_t part, int type);
// The record-manager part of a part; it has its part attribute from then on.
std::optional<Kora::RM_part> PART_ask_rm_part_of_part(tag_t part);
// The part's weight-data flags (0 off, 1 update the mass properties on save), undoable and filed.
int RM_ask_part_weight_data_flags(const Kora::RM_part& rm_part);
void RM_set_part_weight_data_flags(const Kora::RM_part& rm_part, int flags);
