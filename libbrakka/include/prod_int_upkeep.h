// The neighbourhood of a product interface and the upkeep of its internal extract feature: its
// parent features and the links of other parts that reference it, the interfaces of a selected
// object, whether the extract is suppressed or consumed or has threads on a user layer, its place in
// the feature order, the interfaces whose parent-out-of-date state a linked feature changes, the
// merge of duplicate interface sets; and the prototype and promoted bodies of body-copy extracts.
// Arrays handed out are SM_alloc blocks the caller frees with SM_free.
#pragma once

#include <brakka_export.h>
#include <kora/feature_update.h>
#include <kora/om.h>
#include <kora/tag.h>

#include <map>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

namespace Kora::ProdInt {
class InterfaceObject;
}  // namespace Kora::ProdInt

// ---- Parent features ----------------------------------------------------------------------------
// Inserts the features that the interface's published geometry comes from: for a body, body-feature
// or body-group interface the features owning what its body-copy extract copies that stand before
// the extract; for any other the (up to two) parent features of the published object.
BRAKKA_EXPORT void PROD_INT_AskParentFeatureOfGeomPI(tag_t interface_object, std::set<tag_t>& features);
// For an internal extract feature: inserts into the set the features owning the bodies of the face
// and edge references the set holds.
BRAKKA_EXPORT void PROD_INT_GetMoreParentFeatures(Kora::FEATURE_RECORD* feature, Kora::OM::Set* parents);
// The child features of the feature that are internal extract features, in the host's order: a
// count and a new SM array (null for none).
BRAKKA_EXPORT void PROD_INT_AskChildInternalExtractFeatureOfFeature(Kora::FEATURE_RECORD* feature, int* count,
                                                                    Kora::FEATURE_RECORD*** children);

// ---- Links of other parts -----------------------------------------------------------------------
// (PROD_INT_BreakPIReferencingLinks is declared with the interface classes, which call it.)
// Appends the names of the features of other parts that reference the interface, ", " between them.
BRAKKA_EXPORT void PROD_INT_GetNamesOfAllReferencingFeaturesOfPI(tag_t interface_object, std::string& names);
// Whether an object of the given part references the interface.
BRAKKA_EXPORT bool PROD_INT_IsProdIntReferencedInGivenPart(tag_t interface_object, tag_t part);

// ---- Interfaces of a selected object ------------------------------------------------------------
// The interface of the object, or of what a sketch, datum or coordinate-system feature makes; 0 for
// none and for an interface object itself.
BRAKKA_EXPORT tag_t PROD_INT_GetProductInterfaceOfTagForPNT(Kora::OM::Object* object);
// Appends the interfaces of what a feature (or the members of a feature set) outputs, then the
// object's own; duplicates may occur.
BRAKKA_EXPORT void PROD_INT_GetProductInterfaceTagsFromObject(Kora::OM::Object* object, std::vector<tag_t>& interfaces);
// (PROD_INT_ask_interfaces_of_body is declared with the display helpers, which call it.)

// ---- The internal extract in the model ----------------------------------------------------------
// Inserts each internal extract feature among the features.
BRAKKA_EXPORT void PROD_INT_GetPIInternalExtractFeaturesToSuspendDelay(
    const Kora::ModlUtils::FeatureRecordSet& features, std::unordered_set<Kora::FEATURE_RECORD*>& extracts);
// Whether the extract feature of a geometric interface is suppressed, or lost what it copies.
BRAKKA_EXPORT bool PROD_INT_IsInternalExtractSuppressedOrConsumed(tag_t interface_object);
// Whether a symbolic thread feature listed under the extract has an arc on a user layer (256 or
// less); with `repair` every such thread repairs itself.
BRAKKA_EXPORT bool PROD_INT_IsThreadsOnIncorrectLayer(Kora::FEATURE_RECORD* extract, bool repair);
// Moves the extract after the latest feature that makes the object when it stands before it.
BRAKKA_EXPORT void PROD_INT_ReorderInternalExtractOfPI(tag_t object, Kora::FEATURE_RECORD* extract, bool body_mode);
// The interface that publishes exactly the old object (and has an extract) publishes the new one.
BRAKKA_EXPORT void PROD_INT_ReplaceSwitchedEid(tag_t old_object, tag_t new_object);
// Logs for update the interfaces of the linked feature's part that publish what it outputs, so
// their parent-out-of-date state (state 1 out of date, 2 up to date) is derived again.
BRAKKA_EXPORT void PROD_INT_SetParentOutDateStatusForLinkedFrec(Kora::FEATURE_RECORD* linked, int state);
// Keeps the first interface set of the part and moves the members of every later one into it.
BRAKKA_EXPORT void PROD_INT_merge_duplicate_interface_sets(tag_t part);

// ---- Prototype and promotion bodies -------------------------------------------------------------
// A prototype entity and the promoted entities copied from it.
using PROD_INT_proto_map_t = std::map<tag_t, std::vector<tag_t>>;

// Whether the inactive body copy no longer matches its prototypes (by bodies, or with `use_faces`
// by the face reference map first): a lost or doubled copy, or a mass-property difference.
BRAKKA_EXPORT bool PROD_INT_CheckPromoProtoBodyDifference(tag_t tag, Kora::FEATURE_RECORD* extract, bool use_faces);
// Appends the promoted bodies of a geometric interface's extract.
BRAKKA_EXPORT void PROD_INT_GetProdInterfacePromoBodies(tag_t interface_object, std::vector<tag_t>& bodies);
// The first prototype body of a face interface's body-copy extract; 0 otherwise.
BRAKKA_EXPORT tag_t PROD_INT_GetFaceTypePIProtoBody(Kora::ProdInt::InterfaceObject* interface_object);
// Adds prototype -> promoted body for each pair of the feature's body-copy parameters (a key
// present already keeps its value).
BRAKKA_EXPORT void PROD_INT_ProtoPromoMap(Kora::FEATURE_RECORD* feature, std::map<tag_t, tag_t>& map);
// Adds each prototype body with its promoted bodies that resolve.
BRAKKA_EXPORT void PROD_INT_collect_proto_promo_bodies(Kora::FEATURE_RECORD* feature, PROD_INT_proto_map_t& map);
// Appends the first promoted body of each prototype (an extract of a face region: its output's body).
BRAKKA_EXPORT void PROD_INT_collect_promoted_bodies_of_extract(Kora::FEATURE_RECORD* extract,
                                                               std::vector<tag_t>& bodies);
// The amount, periphery and centre of gravity of one kernel body at the accuracy; false when the
// kernel fails.
BRAKKA_EXPORT bool PROD_INT_eval_body_mass_props(int kernel_body, double accuracy, double* amount, double* periphery,
                                                 double centre[3]);
// Whether an extract made before release QV12.02 has parents whose visible owners differ.
BRAKKA_EXPORT bool PROD_INT_has_parents_of_different_owners(Kora::FEATURE_RECORD* extract);
