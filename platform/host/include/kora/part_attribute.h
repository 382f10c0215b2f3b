// The part attribute: the record-manager entity of type 11 that carries a part's own records and
// user attributes (the part's attribute holder), its part-level settings, and the entity type
// numbers of the record carriers.
#pragma once

#include <kora/rm.h>
#include <kora/rm_type_chains.h>

#include <optional>

namespace Kora {
class PART_part;
}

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
  bool m_containsProductInterface = false;
  bool m_sketchObjectCopy = false;  // the part was made to hold copies of sketch objects
  bool m_associativityOff = false;  // the modeller's switch: the part is modelled without associativity
  tag_t m_wcs = NULL_TAG;           // the part's work coordinate system (a coordinate system entity)
  tag_t m_wcsMatrix = NULL_TAG;     // and its orientation matrix
  static OM::AttributeId m_infoUnitsAttId;
  static OM::AttributeId m_weightDataFlagsAttId;
  static OM::AttributeId m_containsProductInterfaceAttId;
  static OM::AttributeId m_sketchObjectCopyAttId;
  static OM::AttributeId m_associativityOffAttId;
  static OM::AttributeId m_wcsAttId;
  static OM::AttributeId m_wcsMatrixAttId;
};

extern OM::ClassIdentifier PART_attributeClassId;

}  // namespace Kora

// Every part has its part attribute from its creation on (PART_create makes it, quietly: the new
// part is not marked modified by it); it is filed with the part, so a part read back has its own
// again. Asking never makes one.
// The part attribute of a loaded part; NULL_TAG for a part that has none (only when its attribute
// was deleted). PART_ERR_NOT_A_PART for a tag that is no loaded part.
tag_t PART_ask_part_attribute(tag_t part);
// The same without raising: NULL_TAG also for a tag that is no part.
tag_t PART_find_part_attribute(tag_t part);
// For a write: the part attribute, made (undoably, quietly) when the part has none.
// PART_ERR_NOT_A_PART for a tag that is no loaded part.
tag_t PART_ensure_part_attribute(tag_t part);
// Called by PART_create: makes the new part's attribute.
void PART__create_part_attribute(tag_t part);
// Called once a part's objects are read from its file: when the file holds a part attribute, the
// one made when the part was created gives way to it; a file that holds none (written before parts
// had one from creation) keeps the made one, and is read as before.
void PART__settle_filed_part_attribute(tag_t part);
// The first live entity of the type in the part, in tag order (NULL_TAG when none). For type 11
// the part attribute (a part's part references are of type 11 too, and come after it). NULL_TAG for
// a tag that is no loaded part. Never makes an object.
tag_t RM_start_type_cycle_in_part(tag_t part, int type);
// The record-manager part of a part (a part has one from its creation on).
std::optional<Kora::RM_part> PART_ask_rm_part_of_part(tag_t part);
// The same for a part in memory (PART_ask_part_of_object_p); none for a null part.
std::optional<Kora::RM_part> PART_ask_rm_part_of_part_p(const Kora::PART_part* part);
// The part's weight-data flags (0 off, 1 update the mass properties on save), undoable and filed.
int RM_ask_part_weight_data_flags(const Kora::RM_part& rm_part);
void RM_set_part_weight_data_flags(const Kora::RM_part& rm_part, int flags);
// Whether the part declares product interfaces (the flag the interface set keeps in step with its
// members), undoable and filed; false until set.
bool RM_ask_part_contains_product_interface(const Kora::RM_part& rm_part);
void RM_set_part_contains_product_interface(const Kora::RM_part& rm_part, bool contains);
// The modeller's associativity switch of the part (CM_part_s), undoable and filed; false until set.
bool RM_ask_part_associativity_off(const Kora::RM_part& rm_part);
void RM_set_part_associativity_off(const Kora::RM_part& rm_part, bool off);
// The part's work coordinate system and its matrix (NULL_TAG until set; a deleted one reads as
// NULL_TAG), undoable and filed; setting writes only what changes.
void RM_ask_part_wcs(const Kora::RM_part& rm_part, tag_t* wcs, tag_t* matrix);
void RM_set_part_wcs(const Kora::RM_part& rm_part, tag_t wcs);
void RM_set_part_wcs_matrix(const Kora::RM_part& rm_part, tag_t matrix);
