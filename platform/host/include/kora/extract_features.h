// The extract module of the feature modeller: features of a part that reproduce an object of the
// same part (a face, a datum, a point, a sketch, curves over a section, bodies over a collector) and
// follow it on update while linked, the redefinition and re-targeting of such a feature, turning it
// into an unlinked copy, moving features in the feature order, and suppression with a reason.
//
// The kind of extract is the class of its parameter object (kora/feature_parms.h): a single face
// Kora::EXTRACT_parms, a datum plane Kora::DPLANE_extract_parms, a datum axis
// Kora::DAXIS_extract_parms, a coordinate system Kora::DATUM_CSYS_PARMS, a point
// Kora::EXTRACT_point_parms, a sketch Kora::SKETCH_PARMS (an extracted sketch), curves
// Kora::ModlCurve::ExtractCurvesParms with its section, bodies Kora::COPY_BODY_feature_parms with
// its body collector. What the extract takes (its source, the reverse-direction setting, whether it
// is still linked, the section or collector rule) is kept in an extract record the feature owns,
// filed with the part and undone with it.
#pragma once

#include <kora/feature_parms.h>
#include <kora/tag.h>

#include <map>
#include <vector>

namespace Kora {
// Parameters of an extract of a region of faces (the face extracts above keep Kora::EXTRACT_parms).
extern OM::ClassIdentifier ExtractFaceParmsClassId;
class ExtractFaceParms : public FREC_parms {
 public:
  ExtractFaceParms(OM::ClassIdentifier class_id, void* argument) : FREC_parms(class_id, argument) {}
};
}  // namespace Kora

constexpr int EXTRACT_ERR_NOT_EXTRACT = 899001;  // the tag names no live extract feature
constexpr int EXTRACT_ERR_BAD_SOURCE = 899002;   // a source of another part, dead, or of the wrong kind
constexpr int EXTRACT_ERR_NOT_MAPPED = 899003;   // a reference replacement whose map names none of the extract's inputs

// Whether new extracts take the colour and the layer of their source (the module's settings, for the
// session; both true at start).
struct EXTRACT_inherit_settings_s {
  bool colour = true;
  bool layer = true;
};
EXTRACT_inherit_settings_s EXTRACT_ask_inherit_settings();
void EXTRACT_set_inherit_settings(const EXTRACT_inherit_settings_s& settings);

// ---- Creation: each makes a feature of `target_part` (the source's part; PART_ERR_NOT_A_PART for
// no loaded part, EXTRACT_ERR_BAD_SOURCE for a source of another part or a dead one). The feature
// depends on the newest feature that defines the source and is made after it. `update_option` is
// the host's update option (3: update now); the stand-in has one way of updating.
// A face is copied as a body copy (COPY_BODY_feature_parms) of the body that holds it, its
// collector taking the face.
tag_t EXTRACT_UTILS_ExtractSingleFaceFromSource(tag_t face, tag_t target_part, int update_option);
// A datum plane (entity type 197), datum axis (196) or coordinate system (45); `scale` is the
// display scale of a coordinate system. NULL_TAG (nothing made) for any other object.
tag_t EXTRACT_UTILS_ExtractDatumFromSource(tag_t datum, tag_t target_part, int update_option, double scale);
tag_t EXTRACT_UTILS_ExtractPointFromSource(tag_t point, tag_t target_part, const int* update_option);
tag_t EXTRACT_UTILS_ExtractSketchFromSource(tag_t sketch, tag_t target_part, int update_option);
// Curves over a new section of the part whose one rule takes the source (an edge, a curve, or the
// curves and points of a feature).
tag_t EXTRACT_curve_create_section(tag_t source, tag_t target_part, int update_option);
// A hidden body-copy feature over a body collector of the part whose collected object (its one body
// rule's input: a body, a feature or a group) is the source; the part navigator does not show it.
tag_t EXTRACT_UTILS_CreateHiddenExtractBody(tag_t collector, tag_t target_part, int update_option);

// The extract's own copy of its source, owned by the feature: a datum plane, datum axis, coordinate
// system (displayed at the scale the extract was made with) or point that takes the source's values
// whenever the extract is redefined or re-targeted, or the sketch of an extracted sketch. NULL_TAG
// for other extracts and other tags.
tag_t EXTRACT_ask_output(tag_t feature);

// The section or collector of a curve or body extract (NULL_TAG for another feature).
tag_t EXTRACT_ask_section(tag_t feature);
// Gives a body extract another body collector (EXTRACT_ERR_NOT_EXTRACT for another feature); its
// input becomes the extract's source.
void EXTRACT_set_body_collector(tag_t feature, tag_t collector);

// ---- Queries and changes of an extract (EXTRACT_ERR_NOT_EXTRACT for a tag that is none, except
// the queries answering for any tag)
bool EXTRACT_is_extract_feature(tag_t tag);
// The name of the kind of a body that a mirror-body feature ("Mirror Body") or an extracted-body
// feature ("Extracted Body") makes, a new SM text the caller frees; null for any other feature or a
// body that is no live object.
char* EXTRACT_AskUserClassNameOfTag(tag_t body, tag_t feature);
// The object the extract reproduces (a section's or collector's input for curves and bodies);
// NULL_TAG once it is unlinked or for another tag.
tag_t EXTRACT_ask_source(tag_t feature);
// Whether its parameters still describe a link to a source.
bool EXTRACT_is_linked(tag_t feature);
// Turns the extract into an unlinked copy, in the two steps of the link model: the parameters let
// go of their source, then record that the copy is no longer associative.
void EXTRACT_parms_disassociate(tag_t feature);
void EXTRACT_parms_make_unlinked(tag_t feature);
// Redefines the extract directly on a new source of the kind it takes (EXTRACT_ERR_BAD_SOURCE
// otherwise). The named forms check the feature's kind as well (EXTRACT_ERR_NOT_EXTRACT).
void EXTRACT_set_definition(tag_t feature, tag_t source);
void DPLANE_extract_set_definition(tag_t feature, tag_t plane, int update_option);
void DAXIS_extract_set_definition(tag_t feature, tag_t axis, int update_option);
void DATUM_CSYS_set_definition(tag_t feature, tag_t csys);
void SKET_extract_set_definition(tag_t feature, tag_t sketch, int update_option);
// An extract point: a new point of the point's part at the point, associated with it
// (EXTRACT_ERR_BAD_SOURCE for a tag that is no point). Handed to a point extract
// (EXTRACT_UTILS_set_point_data), the feature holds it (hidden, deleted with the feature, the one
// it held before deleted), reproduces the extract point's source and keeps the extract point on
// what it reproduces (EXTRACT_ERR_NOT_EXTRACT for a feature that is no point extract,
// EXTRACT_ERR_BAD_SOURCE for a tag that is no extract point).
tag_t POINT_create_extract(tag_t point, int update_option);
// The same in another part (a linked point's own part): the new point there stands for the source
// point as published by the product interface, so a link taking it links through that interface
// (NULL_TAG: none). EXTRACT_ERR_BAD_SOURCE also for a tag that is no part.
tag_t POINT_create_extract(tag_t part, int update_option, tag_t point, tag_t product_interface);
// The interface an extract point stands for (NULL_TAG when none, gone, or for another tag).
tag_t POINT_ask_extract_product_interface(tag_t extract_point);
// The point an extract point is associated with (NULL_TAG for another tag or a source gone).
tag_t POINT_ask_extract_source(tag_t extract_point);
void EXTRACT_UTILS_set_point_data(tag_t feature, tag_t extract_point);
// The extract point the point extract holds (NULL_TAG when none).
tag_t EXTRACT_ask_point_data(tag_t feature);
// Replaces the extract's inputs through the map (old object to new): 0 when at least one was
// replaced, EXTRACT_ERR_NOT_MAPPED (nothing changed) when the map names none of them.
int EXTRACT_replace_references(tag_t feature, const std::map<tag_t, tag_t>& map);
// The reverse-direction setting (faces and bodies), flip-normal option (datum planes and axes) or
// section direction (curves).
bool EXTRACT_ask_reverse(tag_t feature);
void EXTRACT_set_reverse(tag_t feature, bool reverse);

// Whether the extract's parameters hold edits not yet taken by their owner: every creation,
// redefinition, reference replacement, reverse or collector change sets it; the owner that drives the
// extract hands it back with false once it has settled the feature (or before letting it go).
bool EXTRACT_parms_ask_edited(tag_t feature);
void EXTRACT_parms_set_edited(tag_t feature, bool edited);

// ---- Section rules of a curve extract: a rule is a collector use of the section whose sorted
// collector holds the rule's inputs, with its rule type (0 edges, 30 single curves, 31 the curves and
// points of a feature). EXTRACT_curve_create_section makes the section with one rule of the kind of
// its source.
int EXTRACT_curve_rule_type_of(tag_t source);  // -1 for an object no curve rule takes
std::vector<tag_t> SC_section_ask_rules(tag_t section);
int SC_ask_rule_type(tag_t rule);
// Appends a rule of the type whose inputs are the objects; the new rule's tag.
tag_t SC_section_add_rule(tag_t section, int rule_type, const std::vector<tag_t>& inputs);
// Takes the rules off the section (rules it does not hold are passed over), then deletes them.
void SC_section_remove_rules(tag_t section, const std::vector<tag_t>& rules);
void SC_free_rules(const std::vector<tag_t>& rules);
// The body rule of a body collector (40 one body, 41 the bodies of a feature, 42 the bodies of a
// group; -1 none) and its setting: the collector then holds the input alone.
int SC_ask_body_rule(tag_t collector);
void SC_set_body_rule(tag_t collector, int rule_type, tag_t input);
// A dumb (unlinked) curve extract given a new input: the source and section follow the object while
// the extract stays unlinked until its dumb flag is cleared (EXTRACT_curve_set_dumb false relinks it).
void EXTRACT_curve_map_input_for_dumb_frec(tag_t feature, tag_t source);
bool EXTRACT_curve_is_dumb(tag_t feature);
void EXTRACT_curve_set_dumb(tag_t feature, bool dumb);

// ---- Name-and-geometry matching after an extract changed its source: one mapping for each entity
// the extract took from the previous source that has a counterpart in the new one. Candidates are
// the previous source with the new one and each pair of the map (the pairs the caller names); a
// pair matches when both live and are of the same entity type and subtype. Without a
// previous source (a dumb extract taking an input again) the extract itself maps to the new source
// when that is alive and of a kind a curve rule takes. True when anything matched.
struct EXTRACT_pem_s {
  int index = 0;
  std::vector<tag_t> old_refs;
  std::vector<tag_t> new_refs;
};
using EXTRACT_pem_set_t = std::vector<EXTRACT_pem_s>;
bool EXTRACT_UTILS_NameGeomMatchingExtractEntities(tag_t feature, tag_t previous, tag_t source,
                                                   const std::map<tag_t, tag_t>& map, EXTRACT_pem_set_t* pems);
// Hands a mapping to the extract: its dependents that took an old entity through their collectors
// and sections take the new one instead.
void EXTRACT_UTILS_apply_pem(tag_t feature, const EXTRACT_pem_s& pem, const std::vector<tag_t>& dependents);

// The sketch context of a sketch: the object (found through its "Kora::Sketch::ISketchContext") from
// which the sketch is browsed. Session state: the owner sets it again after its part is loaded.
// NULL_TAG clears it; a dead context answers NULL_TAG. SKETCH_ERR_NOT_SKETCH for a tag that is no
// live sketch.
void SKETCH_set_sketch_context(tag_t sketch, tag_t context);
tag_t SKETCH_ask_sketch_context(tag_t sketch);

// Whether the feature copies faces (of its part or, linked, of another) through a face collector
// that selection intent keeps: face-extract parameters (Kora::ExtractFaceParms, or Kora::EXTRACT_parms
// that are no extracted body) with a collector in their selection.
bool IsExtractedOrLinkedSIEnabledFaceFrec(tag_t feature);

// ---- Feature order and suppression
// The newest live feature of the entity's part that defines the entity: the feature itself, the
// feature that made a datum or point, the newest feature holding the body of a face, edge or body
// (with `body_mode` the body's feature for any solid entity); NULL_TAG when none.
tag_t EXTRACT_UTILS_GetLatestFrecAndBrefsOfEntity(tag_t entity, bool body_mode);
// Moves a feature in its part's order: mode 2 directly after `place`, mode 1 directly before it.
// FREC_ERR_NOT_FEATURE for a feature or place that is none; EXTRACT_ERR_BAD_SOURCE for a place of
// another part or another mode.
void FREC_insert_feature_no_checking(tag_t feature, tag_t place, int mode);
// Suppresses or unsuppresses a feature for the host reason given; the last reason is kept with the
// feature for the session (SUP_ask_last_reason, 0 when none).
void SUP_suppress_feature(tag_t feature, int reason);
void SUP_unsuppress_feature(tag_t feature, int reason);
int SUP_ask_last_reason(tag_t feature);
// The live bodies a body collector's feature rule collects from a feature (none for another tag).
namespace Kora::SI {
std::vector<tag_t> SCBodyFindCollectedBodiesFromQkeids(tag_t feature);
}
// Logs for the part's deferred update what a feature holds (its collectors and sections) together
// with the feature, when updates of its part are delayed; nothing otherwise. The flags and the set
// are those of the host's call; the stand-in's delayed update has one way of logging.
void DUC_log_associated_delayable_objects(tag_t feature, bool, bool, bool, bool, void* set, bool);
// Whether an object is alive for modelling: not a suppressed feature, and a live record-manager
// entity that is awake, or a promoted one.
bool EXTRACT_UTILS_is_source_alive(tag_t object);
