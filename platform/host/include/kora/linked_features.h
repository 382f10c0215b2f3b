// The link state of linked (inter-part) features as the host's link model keeps it on their
// parameters: the time-stamp feature a link is held at, the product interface it links through,
// the parameters' answers to the link update, and the operations that turn it into a
// non-associative (dumb) feature. The sources themselves and the three marks of the end of an
// update live in the link-source model (kora/link_sources.h).
#pragma once

#include <kora/om.h>
#include <kora/tag.h>

#include <map>
#include <set>
#include <vector>

constexpr int IP_ERR_NO_LINKED_PARMS = 946002;  // link state for a tag that is no feature with parameters

// What a linked feature's parameters record about its link. Set by the modelling code that makes
// the link; read back by the link update and information code.
struct IP_linked_feature_s {
  // Its inter-part parents, the source objects in other parts: written to and read from the
  // link-source model (IP_set_link_sources / IP_ask_link_sources with unloaded sources).
  std::vector<tag_t> sources;
  tag_t timestamp_feature = NULL_TAG;  // the source-part feature the link is held at (0: latest)
  tag_t product_interface = NULL_TAG;  // the product interface object it links through (0: none)
  // Sources whose suppression or consumption the parameters tolerate (they fall back without them).
  std::vector<tag_t> optional_sources;
  bool handles_deleted_source = false;       // the parameters settle a deleted source themselves
  bool extract_collector = false;            // the extract collector takes the feature on a deleted source
  bool update_failure_suppressed = false;    // the host suppresses update failures of the feature
  int make_dumb_refusal = 0;                 // non-zero: making the link dumb fails with this error code
  // The two flags of a linked coordinate system's parameters; either one lets the link's moved
  // transform be replaced by one that keeps the source where it is (their further meaning is the
  // modeller's).
  bool csys_flags[2] = {false, false};
};

// Marks of the end-of-update link processing, kept on the parameters.
enum IP_link_mark_e {
  IP_LINK_MARK_SUPPRESSED_SOURCE = 1,     // a source is suppressed or consumed
  IP_LINK_MARK_ORPHAN_INTERFACE = 2,      // the source product interface lost its object
  IP_LINK_MARK_INTERFACE_OUT_OF_DATE = 4  // the source product interface is out of date
};

// Records the link state of a feature with parameters (IP_ERR_NO_LINKED_PARMS otherwise); the
// marks are kept. The state of a deleted feature is kept but not answered, so undoing the deletion
// brings the link back. Every change of the state (here and through the operations below) is undone
// with the undo step it was made in.
void IP_set_linked_feature(tag_t feature, const IP_linked_feature_s& link);
// The recorded state (empty for a feature never set, or gone).
IP_linked_feature_s IP_ask_linked_feature(tag_t feature);

// Inserts the feature's live source objects (loaded or not) into `parents`.
void IP_ask_interpart_parents(tag_t feature, std::set<tag_t>& parents);
// The time-stamp feature of the link, 0 when none or when that feature no longer exists.
tag_t IP_ask_timestamp_feature(tag_t feature);
// The live product interface object the linked feature links through, 0 when none.
tag_t EXTRACT_UTILS_AskProductInterfaceOfLinkedFeature(tag_t feature);
// Inserts every live feature whose sources include an object of `part` (the features that take data
// from it), and every rhs inter-part expression of another loaded part with a source of `part`.
void IP_ask_linked_frecs_of_source_part(tag_t part, std::set<tag_t>& features);
void IP_AskLinkedExpsOfSourcePart(tag_t part, std::set<tag_t>& expressions);

// The marks (kept by the link-source model, src/link_sources.cpp): false for a feature without
// parameters; setting one needs a feature with parameters (FREC_ERR_NO_PARMS otherwise).
bool IP_ask_link_mark(tag_t feature, IP_link_mark_e mark);
void IP_set_link_mark(tag_t feature, IP_link_mark_e mark, bool on);

// The parameters' queries of the link update.
// Whether the link counts as broken: its link status (IP_ask_status_of_tag) is broken or newly
// broken, or the parameters' deleted-source test (FREC_link_facts_s::parms_source_deleted) holds.
bool IP_parms_is_link_broken(tag_t feature);
bool IP_parms_handles_deleted_source(tag_t feature);
// Whether every object of `affected` is a tolerated (optional) source of the feature.
bool IP_parms_accepts_affected_sources(tag_t feature, const std::set<tag_t>& affected);
bool SUP_is_update_failure_suppressed_frec(tag_t feature);
// Takes a feature whose source was deleted into the extract collector when its parameters ask for it.
bool EXTRACT_UTILS_AddToExtractCollectorIfNecessary(tag_t feature);

// The parameters' reference replacement: each source the map names (old object to new) is replaced
// by its new object, and so are the objects the feature's collectors (and its sections' collectors)
// hold. A link whose sources now
// include the copy of a product interface (the interface's internal extract feature, the extract's
// own output, or a body the extract holds) links through that interface. 0 when anything was
// replaced; EXTRACT_ERR_NOT_MAPPED (kora/extract_features.h), nothing changed, when the map names
// none of them.
int IP_parms_replace_references(tag_t feature, const std::map<tag_t, tag_t>& map);

// Linked coordinate systems: the two flags of their parameters (both false for another feature) ...
void DATUM_CSYS_parms_ask_flags(tag_t feature, bool* first, bool* second);
// ... and their definition: the object they take, and the transform that places it in their part
// (IP_set_xform of kora/link_contexts.h). `update_option` is the host's; the stand-in has one way
// of updating.
void DATUM_CSYS_set_link_definition(tag_t feature, tag_t object, tag_t xform, int update_option);

// Making the link dumb, both in this order: the parameters let go of their sources, time stamp and
// interface (raising the recorded refusal code, when there is one, before changing anything) ...
void IP_parms_disassociate(tag_t feature);
// ... and record the link as broken once it has no source left.
void IP_parms_settle_broken_state(tag_t feature);

namespace Kora::Part {

extern OM::ClassIdentifier LinkedMirrorDataClassId;

// What a linked mirror feature records of what it mirrors: the object of the other part, the
// product interface it reaches that object through (0: none) and whether the feature is deleted
// rather than kept broken once its link breaks. Owned by the feature, in the feature's part, so it
// is filed, undone and deleted with the feature; a feature is a linked mirror feature exactly
// while it has such data. The references are the object manager's, so the interface and the
// source know the data that refer to them.
class LinkedMirrorData : public OM::TaggedObject {
 public:
  LinkedMirrorData(OM::ClassIdentifier class_id, void* argument) : OM::TaggedObject(class_id, argument) {}

  // Gives the feature new data (older data of the feature are deleted). Raises
  // IP_ERR_NO_LINKED_PARMS for a tag that is no live feature with parameters.
  static LinkedMirrorData* Create(tag_t feature, tag_t source, tag_t product_interface, bool delete_when_broken);
  // The feature's data, null for a feature that is no linked mirror feature (or no feature).
  static LinkedMirrorData* Of(tag_t feature);
  // The data that refer to the object (as source or as product interface), in the order made.
  static std::vector<LinkedMirrorData*> Referencing(tag_t object);

  static bool IsLinkedMirrorFeature(tag_t feature);
  static bool ShouldDeleteBrokenLinkedMirrorFeature(tag_t feature);
  // Logs for update every linked mirror feature whose data refer to a product interface or a
  // source in the part, each once, so that the mirrors follow what the part now publishes.
  static void LogReferencingMirrorPartDataObjects(tag_t part);

  tag_t feature = NULL_TAG;
  tag_t source = NULL_TAG;  // cleared when the source is deleted
  tag_t product_interface = NULL_TAG;
  bool delete_when_broken = false;
  static inline OM::AttributeId featureAttId, sourceAttId, product_interfaceAttId, delete_when_brokenAttId;
};

}  // namespace Kora::Part

// Forgets every linked feature state but the sources and marks (tests, session end).
void IP_reset_linked_features();

// ---- Breaking a linked feature's link
// Whether the linked feature still holds an inter-part reference: a source in its link-source
// model, loaded or not.
bool EXTRACT_ask_has_ip_ref(tag_t feature);
// Whether the feature's link was made dumb: it holds no source and its link is settled broken.
bool EXTRACT_is_extract_dumb(tag_t feature);
// Whether the feature's parameters report a non-associative link: they take nothing from elsewhere,
// or the copy they describe was made an unlinked one. False for a tag that is no feature with
// parameters.
bool IP_parms_is_non_associative(tag_t feature);
// Makes the link of a feature that holds an inter-part reference dumb (IP_parms_disassociate, then
// IP_parms_settle_broken_state) and logs the feature for update; the refusal code of the parameters
// is raised before anything changes. A feature linked within its part lets go of its link instead
// (FREC_parms_is_linked): a linked extract becomes an unlinked copy of what it was, other linked
// parameters stop taking data from elsewhere. Nothing for an unlinked feature or another tag.
void EXTRACT_UTILS_BreakLinksIfNecessary(tag_t feature, bool update);
