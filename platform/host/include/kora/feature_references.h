// How features of a part refer to one another and to what other features made: the objects a
// feature's parameters refer to, the feature's own related objects, its dependents and the features
// hidden under it, replacing parents through a map, the parameters' link test, the outputs of a
// copy with what each copies, and delaying an interface's copy.
#pragma once

#include <kora/sketches.h>
#include <kora/tag.h>

#include <map>
#include <utility>
#include <vector>

namespace Kora {
extern OM::ClassIdentifier ABC_point_parmsClassId;
// The parameters of an associative point feature: the point it places, which it also refers to.
class ABC_point_parms : public FREC_parms {
 public:
  ABC_point_parms(OM::ClassIdentifier class_id, void* argument) : FREC_parms(class_id, argument) {}
  tag_t point = NULL_TAG;
  static OM::AttributeId pointAttId;
};
}  // namespace Kora

// An associative point feature of the part placing the point (EXTRACT_ERR_BAD_SOURCE for a tag
// that is no point of the part).
tag_t ABC_create_point_feature(tag_t part, const char* name, tag_t point);
// The point an associative point feature places; NULL_TAG for another tag.
tag_t ABC_ask_curve(tag_t feature);

// The objects the feature's parameters refer to: what its collectors and sections hold and, for an
// extract, the source it reproduces; each once, in that order. None for a tag that is no feature.
std::vector<tag_t> FREC_parms_ask_referenced_objects(tag_t feature);
// The feature's own list of related objects: the collectors and sections of its parameters, the
// copy an extract owns (a datum, point or sketch of its own) and the symbolic threads made on the
// feature. None for another tag.
std::vector<tag_t> FREC_ask_related_objects(tag_t feature);
// The live features that depend on the feature: with option 1 those naming it as a parent, with
// any other option their dependents too (each once, nearest first). None for another tag.
std::vector<tag_t> MODL_ask_feature_dependents(tag_t feature, int option);
// The features shown only through the feature: the hidden members of a feature set (nested sets'
// too when `nested`); none for another feature. `redefining` is the host's mode and changes nothing.
std::vector<tag_t> MODL_REDEF_find_hidden_frecs(tag_t feature, int redefining, int nested);
// Replaces the feature's references found in the map (old to new): a parent becomes the mapped
// object when that is a feature of the part that may be a parent (else the parent is dropped), and
// what its collectors and sections hold is mapped; `old_parent` NULL_TAG takes every parent, else
// only that one. Logged for undo. FREC_ERR_NOT_FEATURE for a tag that is no feature record;
// answers whether anything changed.
bool FREC_replace_parent(tag_t feature, tag_t old_parent, const std::map<tag_t, tag_t>& map);
// The parameters' link test: they take data from another object (a linked extract, or parameters
// whose link facts say so).
bool FREC_parms_is_linked(tag_t feature);
// A sketch that takes the features in `features` as parents lets go of them (its curves stay as
// they are); `option` is the host's. SKETCH_ERR_NOT_SKETCH for a tag that is no sketch feature.
void SKETCH_break_references_to_features(tag_t sketch, const std::vector<tag_t>& features, int option);
// The outputs of a body-copy or extract-curves feature, each with its source set (the objects it
// copies): the feature's bodies (body copies) or curves (curve copies), paired in order with what
// its collector or section collects. None for another feature.
std::vector<std::pair<tag_t, std::vector<tag_t>>> EXTRACT_ask_outputs_and_sources(tag_t feature);
// Puts the copy of a product interface on its part's delayed-update set, out of date, when the
// part's updates are delayed; nothing otherwise.
void FREC_delay_product_interface_if_necessary(tag_t feature);
