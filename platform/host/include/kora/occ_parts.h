// Occurrence parts, part references and the per-occurrence facts that mass properties ask of the
// assembly model: the occurrence part of a part, its part occurrences and root occurrence, the
// part attribute and part reference an occurrence takes values from, kernel transforms, shadow
// part occurrences, the quantity of an occurrence (Kora::OCC_component_count), exclusion from
// spatial search and non-geometric occurrences, and the notification reasons of occurrence changes.
//
// This host has no separate occurrence-part objects: a loaded part stands for its own occurrence
// part (PART_ask_occ_part_of_part answers the part itself), and a part shows its values to an
// occurrence through its part attribute. An assembly part keeps one part reference for each
// distinct part of its structure (at any level below it): a record-manager entity of type 11,
// filed with the assembly, that names the part and carries what the assembly keeps of it (its mass
// record), so that a part as saved need not be recalculated. The assembly library keeps the
// references in step with the structure (components made or deleted, parts opened).
#pragma once

#include <kora/om.h>
#include <kora/rm.h>
#include <kora/tag.h>

#include <vector>

namespace Kora {

// A part reference: the part it stands for is named (name, then file name as filed), so that the
// reference finds it again whenever it is loaded. Entity type 11, subtype 1.
class OCC_part_reference : public RM_entity {
 public:
  // References are indexed by owner and part name as they come and go.
  OCC_part_reference(OM::ClassIdentifier class_id, void* argument);
  ~OCC_part_reference() override;
  OCC_part_reference(const OCC_part_reference&) = delete;
  OCC_part_reference& operator=(const OCC_part_reference&) = delete;
  void fixup_after_transfer() override;
  char* m_partName = nullptr;
  char* m_partFile = nullptr;
  static OM::AttributeId m_partNameAttId, m_partFileAttId;
};
constexpr int OCC_part_reference_subtype = 1;
extern OM::ClassIdentifier OCC_part_referenceClassId;

// The quantity of a part occurrence: how many times it counts. Owned by its occurrence.
class OCC_component_count : public OM::TaggedObject {
 public:
  // Counts are indexed by their occurrence as they come and go.
  OCC_component_count(OM::ClassIdentifier class_id, void* argument);
  ~OCC_component_count() override;
  OCC_component_count(const OCC_component_count&) = delete;
  OCC_component_count& operator=(const OCC_component_count&) = delete;
  int AskCount() const { return m_count; }
  int32_t m_count = 1;
  tag_t m_occurrence = NULL_TAG;  // the part occurrence (its owner)
  static OM::AttributeId m_countAttId, m_occurrenceAttId;
};

// Facts of a part occurrence, asked by tag (the host's part-occurrence objects are made on demand
// by the assembly library; these facts are kept beside them, owned by them).
class OCC_part_occurrence {
 public:
  static bool IsExcludedFromSpatialSearch(tag_t part_occ);
  // The occurrence, or one of its parent occurrences, is non-geometric (it carries no geometry).
  static bool IsPartOccOrParentNonGeometric(tag_t part_occ);
  // Augmented data: an occurrence may carry, in the optional attribute m_augmentedDataPrototype of
  // its facts, a part that holds data added to the occurrence's own part in the assembly (its
  // augmented-data part; its occurrence part is the part itself here). NULL_TAG clears it; a tag
  // that names no loaded part is PART_ERR_NOT_A_PART.
  static bool HasAugmentedDataPrototype(tag_t part_occ);
  static void SetAugmentedDataPrototype(tag_t part_occ, tag_t part);
  static tag_t GetAugmentedDataPart(tag_t part_occ);
  static tag_t GetAugmentedDataOccPart(tag_t part_occ);
};

namespace Assy::Core {
// Occurrence overrides of assemblies: which part occurrence stands for a child in a weight
// calculation under a context occurrence and a root occurrence. This host has no overrides: the
// child itself.
class OverrideUtilities {
 public:
  static tag_t GetPartOccToUseForWeightCalculation(tag_t context, tag_t root, tag_t child);
};
}  // namespace Assy::Core

extern OM::ClassIdentifier OCC_component_countClassId;

}  // namespace Kora

// ---- Occurrence parts ---------------------------------------------------------------------------
// The occurrence part of a loaded part (the part itself here), NULL_TAG for another tag.
tag_t PART_ask_occ_part_of_part(tag_t part);
// Whether the tag names an occurrence part (a loaded part here).
bool OCC_is_occ_part(tag_t tag);
// The part of an occurrence part; the `_tol` form answers NULL_TAG instead of raising.
tag_t OCC_ask_part_of_occ_part(tag_t occ_part);
tag_t OCC_ask_part_of_occ_part_tol(tag_t occ_part);
// The root part occurrence of the occurrence part's own tree (made on first ask); the
// `_dont_load` form makes none and answers NULL_TAG when there is none yet.
tag_t OCC_ask_root_of_occ_part(tag_t occ_part);
tag_t OCC_ask_root_of_occ_part_dont_load(tag_t occ_part);
// Every part occurrence showing the occurrence part, in the trees of the loaded parts (their own
// root occurrences first, then depth first), made on demand; for an unloaded occurrence part, those
// of OCC_ask_part_occs_of_unloaded_occ_part (kora/occ_instances.h).
std::vector<tag_t> OCC_ask_part_occs_of_occ_part(tag_t occ_part);
// The part occurrences of an instance (a component) in the tree of a part, in tree order (also
// when the instance's part is not loaded); the `_tol` form maps one instance to its first part
// occurrence in the display part's tree.
std::vector<tag_t> OCC_ask_part_occs_of_instance_in_part(tag_t instance, tag_t part);
tag_t OCC_ask_part_occ_of_instance_tol(tag_t instance);

// ---- What an occurrence takes its values from -----------------------------------------------------
// The part attribute of the part the occurrence shows (NULL_TAG when that part is not loaded).
tag_t OCC_ask_part_attr_of_part_occ(tag_t part_occ);
// The part reference the occurrence refers to: its root part's reference of the part it shows
// (NULL_TAG for a root occurrence, a tag that is no part occurrence, or a root part without one).
tag_t OCC_ask_part_ref_of_part_occ(tag_t part_occ);
// Every part reference of the occurrence part, in every loaded assembly, in tag order; the owning
// part of each (PART_ask_part_of_object) is its assembly.
std::vector<tag_t> OCC_ask_part_refs_of_occ_part(tag_t occ_part);
// The part references an assembly part keeps, in tag order.
std::vector<tag_t> OCC_ask_part_refs_of_part(tag_t assembly);
bool OCC_is_part_reference(tag_t tag);
// The referenced part while it is loaded, NULL_TAG otherwise (and for a tag that is no reference).
tag_t OCC_ask_part_of_part_ref(tag_t part_ref);
// The name of the referenced part ("" for a tag that is no reference).
const char* OCC_ask_part_name_of_part_ref(tag_t part_ref);
// Whether the part the occurrence shows is loaded.
bool OCC_is_part_of_part_occ_loaded(tag_t part_occ);
// The name of a part occurrence as shown to the user, in a newly allocated text (SM_free): the
// component's name when it has one, else the display name (kind 1) of the part shown (of the file,
// else the part name, its component remembers when the part is not loaded); null for a tag that is
// no part occurrence.
char* OCC_ask_part_occ_display_name(tag_t part_occ);

// ---- Transforms, shadows ----------------------------------------------------------------------------
// The occurrence's kernel transform (metres), sixteen doubles by rows (OCC_ask_qg_xform_of_part_occ).
void OCC_ask_ps_xform_of_part_occ(tag_t part_occ, double matrix[16]);
// A shadow occurrence that is a part occurrence, and the real part occurrence of a shadow one
// (any other tag as it is).
bool OCC_is_shadow_part_occ(tag_t tag);
tag_t OCC_ask_real_part_occ(tag_t tag);

// ---- Quantity and exclusions ------------------------------------------------------------------------
// The occurrence's component count (null when it has none: it counts once).
Kora::OCC_component_count* OCC_ask_component_count_of_occ(tag_t part_occ);
// Sets the quantity (0 or more; ASSY_ERR_NOT_OCCURRENCE for a tag that is no part occurrence,
// OM_ERR_BAD_ARGUMENT for a negative count), then raises OCC_set_occ_quantity_reason with the
// occurrence's tag.
void OCC_set_occ_quantity(tag_t part_occ, int quantity);
void OCC_set_excluded_from_spatial_search(tag_t part_occ, bool excluded);
void OCC_set_non_geometric(tag_t part_occ, bool non_geometric);

// ---- Notification reasons (reason numbers of the callback lists; call data: the tag_t* named) ----
extern const int OCC_set_occ_quantity_reason;     // the part occurrence
extern const int OCC_suppress_comp_reason;        // the component (instance)
extern const int OCC_unsuppress_comp_reason;      // the component (instance)
extern const int OCC_suppress_part_occ_reason;    // the part occurrence
extern const int OCC_unsuppress_part_occ_reason;  // the part occurrence
extern const int OCC_post_delete_comp_reason;     // the parent part of the deleted component

// ---- Data management ------------------------------------------------------------------------------
// The load status of an occurrence that the collaborative-design integration reports (0 until set;
// 5: the occurrence lies outside the loaded subset of the design).
constexpr int OCC_CPD_STATUS_OUTSIDE_SUBSET = 5;
int OCC_ask_cpd_load_status(tag_t part_occ);
void OCC_set_cpd_load_status(tag_t part_occ, int status);
// Whether the data-management integration marks the occurrence reference-only (off unless set).
bool QKMGR_is_reference_only_in_qk(tag_t part_occ);
void QKMGR_set_reference_only_in_qk(tag_t part_occ, bool reference_only);
