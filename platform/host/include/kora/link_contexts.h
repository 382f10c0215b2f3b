// What the link model and the feature model keep about the context of a linked feature: the
// assembly a link was made in (its configuration and its transform's assembly context), the face
// mapping of body links, the time stamps of linked curves, linked points, the cached specs of a
// broken link, the promotion features, and the expression container's inter-part references.
// Facts are session data kept beside live objects; facts of objects that are gone are not answered.
// The sources, time-stamp feature and product interface of a linked feature: kora/linked_features.h.
#pragma once

#include <kora/feature_parms.h>
#include <kora/om.h>
#include <kora/tag.h>
#include <kora/ustring.h>

#include <string>
#include <vector>

// The setters of linked-feature facts raise FREC_ERR_NOT_FEATURE (kora/features.h) for a tag that
// names no live feature record.

// ---- Context of a link ----------------------------------------------------------------------------
// The configuration of a link: the assembly part the link was made in (0 none). Setting 0 forgets.
void IP_set_configuration(tag_t feature, tag_t assembly);
tag_t IP_ask_configuration(tag_t feature);
// The transform that places the link's source in its target (a transform of kora/xform.h; 0 none).
void IP_set_xform(tag_t feature, tag_t xform);
tag_t IP_ask_xform(tag_t feature);
// Every transform of the link, in order (a link seen in several places of an assembly has one per
// place; the first is its transform above). Setting replaces them (none forgets); asking empties the
// vector first.
void IP_set_xforms(tag_t feature, const std::vector<tag_t>& xforms);
void IP_ask_xforms(tag_t feature, std::vector<tag_t>& xforms);
// The parents of a transform as a smart object: the objects it is defined on and the transforms it
// follows (both empty for a transform never given any). Setting replaces both.
void XFORM_set_so_parents(tag_t xform, const std::vector<tag_t>& objects, const std::vector<tag_t>& xforms);
void XFORM_ask_so_parents(tag_t xform, std::vector<tag_t>& objects, std::vector<tag_t>& xforms);

namespace Kora {

extern OM::ClassIdentifier XFORM_assy_contextClassId;

// An assembly context of transforms: the assembly in which two parts meet, held as the lowest part
// of the assembly tree that holds both.
class XFORM_assy_context : public OM::StorableObject {
 public:
  XFORM_assy_context(OM::ClassIdentifier class_id, void* argument) : OM::StorableObject(class_id, argument) {}
  tag_t GetLowestCommonAncestor() const { return lowest_common_ancestor; }
  tag_t lowest_common_ancestor = NULL_TAG;
  static OM::AttributeId lowest_common_ancestorAttId;
};

}  // namespace Kora

// A new assembly context in the part.
tag_t XFORM_create_assy_context(tag_t part, tag_t lowest_common_ancestor);

// The legacy display form of a file name (the kinds of PART_name_for_display; 5 is the leaf without
// its extension), a new SM text the caller frees; null for a null or empty name.
char* PART_legacy_name_for_display(const char* file_name, int kind);

// ---- Linked points ------------------------------------------------------------------------------------
namespace Kora {
extern OM::ClassIdentifier EXTRACT_point_parmsClassId;
// The parameters of a point linked from another part.
class EXTRACT_point_parms : public FREC_parms {
 public:
  EXTRACT_point_parms(OM::ClassIdentifier class_id, void* argument) : FREC_parms(class_id, argument) {}
};
}  // namespace Kora

// The body of a feature record as the feature record holds it (the first object it refers to);
// NULL_TAG for a tag that is no feature record.
tag_t FREC_ask_body_eid_p(tag_t feature);

// Smart objects: the update option (0 the default: follow the parameters; 1 follow the terminal
// feature of its history) and the terminal feature of that history. Both answer 0 for an object that
// is no smart object, and setting them on one does nothing.
void SO_set_update_option(tag_t so, int option);
int SO_ask_update_option(tag_t so);
void SO_set_terminal_frec(tag_t so, tag_t feature);
// The two further arguments choose a history other than the object's own; this host keeps only
// that one (0, 0).
tag_t SO_ask_terminal_frec(tag_t so, int history, int branch);
// The entity a smart object is defined from (the point a linked point copies); NULL_TAG when none
// or for an object that is no smart object.
void SO_set_defining_entity(tag_t so, tag_t entity);
tag_t SO_ask_defining_entity(tag_t so);

// ---- Body links ---------------------------------------------------------------------------------------
// One entry of a body copy's face mapping: a face of the copy (the target) and the source face it
// was copied from. A face that no longer lives reads NULL_TAG.
struct COPY_BODY_face_map_entry_s {
  tag_t target = NULL_TAG;
  tag_t source = NULL_TAG;
};
// The face mapping of a body-copy feature: the pairs its copies recorded (the face reference map
// of kora/copy_body.h), in the order recorded; empty for any other tag.
std::vector<COPY_BODY_face_map_entry_s> COPY_BODY_ask_face_map(tag_t feature);
// Whether a loaded source body of the body link (body-copy or extracted-body parameters) was
// consumed by a boolean feature of its part: it is asleep there. False for any other feature.
bool COPY_BODY_has_consumed_parent(tag_t feature);
// The edge mapping of a body copy, kept alike: an edge of the copy and the source edge it was
// copied from.
std::vector<COPY_BODY_face_map_entry_s> COPY_BODY_ask_edge_map(tag_t feature);

// ---- Linked curves ----------------------------------------------------------------------------------
// The features of the source part at whose time stamps the curves were taken, oldest first.
void EXTRACT_CURVES_set_timestamp_list(tag_t feature, const std::vector<tag_t>& features);
// Empties, then fills the vector.
void EXTRACT_CURVES_ask_timestamp_list(tag_t feature, std::vector<tag_t>& features);

// ---- Sources of linked objects ----------------------------------------------------------------------
// Inserts into the set the objects the object takes link data from: the sources of a linked object
// (IP_ask_link_sources, unloaded ones included) and the source of a linked PMI object.
void OM_add_link_sources_to_set(tag_t object, Kora::OM::Set* set);

// Cached product-interface names: the name of the interface a linked feature linked through, kept
// for when the interface cannot be reached (an empty name forgets it).
void EXTRACT_UTILS_SetCachedProductInterfaceNameOfLinkedFeature(tag_t feature, const char* name);
// A new SM text the caller frees ("" when none is cached).
char* EXTRACT_UTILS_AskCachedProductInterfaceNameOfLinkedFeature(tag_t feature);

// ---- Broken links ----------------------------------------------------------------------------------
// The part specs a broken link cached for the parts it lost (an empty list forgets them).
void EXTRACT_set_broken_link_data(tag_t feature, const std::vector<std::string>& part_specs);
// False when the link holds no broken-link data; else fills the specs in order.
bool EXTRACT_get_broken_link_data(tag_t feature, std::vector<std::string>& part_specs);
// What a link caches of its link as a whole, for when the source part cannot be reached: the part
// specs above and the name of the time-stamp feature it was held at ("" none). The name is set and
// forgotten (empty) on its own; the getter answers false when neither is cached.
struct EXTRACT_broken_link_data_s {
  std::vector<std::string> part_specs;
  std::string timestamp_feature_name;
};
void EXTRACT_set_broken_link_timestamp_name(tag_t feature, const char* name);
bool EXTRACT_get_broken_link_data(tag_t feature, EXTRACT_broken_link_data_s* data);

// ---- Promotion features ---------------------------------------------------------------------------
// Whether the feature record is the promotion object of a live promotion (PROM_set_promotion_object).
bool PROM_is_prom_feature_frec(tag_t feature);
// The part of the base of that promotion (leaf file name with extension, a new SM text) and the
// base's part in `*part`; null and 0 for another feature.
char* PromAskParentPartNameOfPromFrec(tag_t feature, tag_t* part);

// ---- Inter-part references of expressions ---------------------------------------------------------------
void EXP__set_uses_interpart_references(tag_t part, bool uses);
namespace Kora {
// The expression store of one part: the part's expressions in two sets, the expressions proper and
// the inter-part references (the cached expressions that hold the values of other parts'
// expressions, kora/exp_interpart.h), and the look-up of the reference a right-hand side names.
class ESS_part {
 public:
  explicit ESS_part(tag_t part) : part_(part) {}
  tag_t AskPart() const { return part_; }
  // The two sets, each in the order made: the expressions that are no inter-part reference, and
  // the inter-part references.
  std::vector<tag_t> AskExpressions() const;
  std::vector<tag_t> AskInterpartReferences() const;
  // Whether the part reaches other parts' expressions through reference objects: true, unless the
  // part was marked as one that names them by foreign names only (EXP__set_uses_interpart_references).
  bool UsesInterpartReferences() const { return uses_references_; }
  // The reference object a right-hand side names: the inter-part reference of the part whose name
  // is the whole text; NULL_TAG when none.
  tag_t AskInterpartReference(const UString& text) const;
  // The name of the source part the reference of the formula holds; null when the formula names no
  // cached expression of the part. The text belongs to the reference.
  const char* AskInterpartReferencePartName(const UString& formula) const;
  // Every use of the name `from` in the part's formulas written `to`, without marking anything for
  // update (EXP_replace_name_in_formulas, kora/exp.h).
  void ReplaceNameWithoutUpdate(const UString& from, const UString& to) const;

  // Two marks of the store, kept as optional attributes of the part (filed and undone with it,
  // each change logged for undo): the inter-part expressions of the part changed and are to be
  // resolved again (set by the conversion of links, cleared once every source resolves); and the
  // part keeps the driven and linked expressions of product interfaces in the older form (names
  // not yet formed from the interfaces' names), cleared once they are converted.
  bool AskInterpartExpressionsChanged() const;
  void SetInterpartExpressionsChanged(bool changed) const;
  bool AskOldProductInterfaceExpressions() const;
  void SetOldProductInterfaceExpressions(bool old) const;

 private:
  friend void ::EXP__set_uses_interpart_references(tag_t part, bool uses);
  tag_t part_;
  bool uses_references_ = true;
};
using EXP_exp_part = ESS_part;
// A text kept by the host until a later call replaces it (a ring of 16): the caller never frees it.
const char* TemporaryNameString(const UString& text);
}  // namespace Kora
// The store of a loaded part (valid while the part is loaded); null for a tag that is no part.
const Kora::ESS_part* EXP__ask_exp_part_of_part(tag_t part);
// The same store for a caller that changes it.
Kora::ESS_part* EXP__ask_exp_part_of_part_for_edit(tag_t part);
// The update's step for the stores whose inter-part references changed: each such reference copies
// its source's value again, and the mark is cleared.
void EXP__update_changed_interpart_exps();
// Marks the loaded part's store as one that reaches other parts' expressions by foreign names only
// (false) or through reference objects (true, the default); session data, forgotten on reset.
void EXP__set_uses_interpart_references(tag_t part, bool uses);

// Forgets every fact of this module (tests).
void LINK_CONTEXTS_reset();
