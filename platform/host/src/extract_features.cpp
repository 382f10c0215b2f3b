// The extract module: extract features of a part that reproduce an object of the part, their
// extract records (source, reverse setting, link state), redefinition, reference replacement,
// unlinking, the feature order and suppression with reasons.
#include <kora/copy_body.h>
#include <kora/datum_planes.h>
#include <kora/duc.h>
#include <kora/error.h>
#include <kora/extract_features.h>
#include <kora/feature_duals.h>
#include <kora/feature_history.h>
#include <kora/feature_outputs.h>
#include <kora/feature_parms.h>
#include <kora/feature_update.h>
#include <kora/features.h>
#include <kora/layer_manager.h>
#include <kora/link_contexts.h>
#include <kora/link_source_states.h>
#include <kora/om.h>
#include <kora/optional_attributes.h>
#include <kora/part.h>
#include <kora/part_state.h>
#include <kora/reference_entities.h>
#include <kora/rm.h>
#include <kora/rm_entity_header.h>
#include <kora/rm_hidden.h>
#include <kora/rm_records.h>
#include <kora/selection_intent.h>
#include <kora/sketches.h>
#include <kora/sm.h>
#include <kora/undo.h>

#include <algorithm>
#include <map>

namespace Kora {

// The ids start at zero; the registrants further down are handed the addresses of these variables,
// so code that creates or tests objects of these classes depends on registration having run.
OM::ClassIdentifier EXTRACT_recordClassId = 0;
OM::ClassIdentifier ExtractFaceParmsClassId = 0;

namespace {

// These values are compared with what TypeOf returns, which is -1 for a tag that is no entity, so
// a dead or null tag matches none of them.
constexpr int kPointType = 2;
constexpr int kCsysType = 45;
constexpr int kSketchType = 134;
constexpr int kAxisType = 196;
constexpr int kPlaneType = 197;

// What an extract feature takes; owned by the feature, so it goes with it.
class ExtractRecord : public OM::TaggedObject {
 public:
  ExtractRecord(OM::ClassIdentifier class_id, void* argument) : OM::TaggedObject(class_id, argument) {}
  // A feature can be referenced by other extract records too, as their source. RecordOf therefore
  // compares this field before it takes a referencing object for the feature's own record.
  tag_t feature = NULL_TAG;
  tag_t source = NULL_TAG;  // cleared when the source is deleted; the link itself stays until unlinked
  tag_t section = NULL_TAG;  // the section of a curve extract, the collector of a body extract
  // Kept as a setting here: EXTRACT_set_reverse changes it and notes the edit, but nothing in the
  // reproduction steps below reads it.
  bool reverse = false;
  // Independent of source. Disassociating clears source and leaves this set; unlinking clears this
  // and leaves source. EXTRACT_ask_source needs both before it names a source.
  bool linked = false;
  bool edited = false;  // edits its owner has not taken yet
  tag_t output = NULL_TAG;  // the copy a datum, point or sketch extract makes of its source
  tag_t point_data = NULL_TAG;  // the extract point a point extract was handed, held by the feature
  static inline OM::AttributeId featureAttId, sourceAttId, sectionAttId, reverseAttId, linkedAttId, editedAttId,
      outputAttId, pointDataAttId;
};

// Each row ties a member to its attribute id, number and kind, and the setters below work through
// those ids. A new member needs its own row here and a higher count in the registration that
// follows.
const OM::AttributeDescriptor kRecordAttributes[] = {
    {&EXTRACT_recordClassId, &ExtractRecord::featureAttId, "feature", nullptr, nullptr, 1, OM_ATT_TAG, OM_ELEMENTS_ONE,
     0, 0, OM::AccessMember<&ExtractRecord::feature>},
    {&EXTRACT_recordClassId, &ExtractRecord::sourceAttId, "source", nullptr, nullptr, 2, OM_ATT_TAG, OM_ELEMENTS_ONE, 0,
     0, OM::AccessMember<&ExtractRecord::source>},
    {&EXTRACT_recordClassId, &ExtractRecord::sectionAttId, "section", nullptr, nullptr, 3, OM_ATT_TAG, OM_ELEMENTS_ONE,
     0, 0, OM::AccessMember<&ExtractRecord::section>},
    {&EXTRACT_recordClassId, &ExtractRecord::reverseAttId, "reverse", nullptr, nullptr, 4, OM_ATT_LOGICAL,
     OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&ExtractRecord::reverse>},
    {&EXTRACT_recordClassId, &ExtractRecord::linkedAttId, "linked", nullptr, nullptr, 5, OM_ATT_LOGICAL,
     OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&ExtractRecord::linked>},
    {&EXTRACT_recordClassId, &ExtractRecord::editedAttId, "edited", nullptr, nullptr, 6, OM_ATT_LOGICAL,
     OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&ExtractRecord::edited>},
    {&EXTRACT_recordClassId, &ExtractRecord::outputAttId, "output", nullptr, nullptr, 7, OM_ATT_TAG, OM_ELEMENTS_ONE, 0,
     0, OM::AccessMember<&ExtractRecord::output>},
    {&EXTRACT_recordClassId, &ExtractRecord::pointDataAttId, "point_data", nullptr, nullptr, 8, OM_ATT_TAG,
     OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&ExtractRecord::point_data>},
};
OM::ClassRegistrant g_record(OM::SchemaClassRegistration(
    "Kora::EXTRACT", "Kora::EXTRACT_record", &EXTRACT_recordClassId, "Kora::OM::TaggedObject", 0, 8, kRecordAttributes,
    OM::Object::CustomConstructObjectFunction<ExtractRecord>, OM::Object::SizeOfObjectFunction<ExtractRecord>));

// The association of an extract point with the point it reproduces; owned by the extract point,
// so it goes with it.
OM::ClassIdentifier g_extractPointClassId = 0;
class ExtractPointLink : public OM::TaggedObject {
 public:
  ExtractPointLink(OM::ClassIdentifier class_id, void* argument) : OM::TaggedObject(class_id, argument) {}
  tag_t point = NULL_TAG;
  tag_t source = NULL_TAG;
  // Optional: the short form of POINT_create_extract passes NULL_TAG, and the query for it also
  // answers NULL_TAG once the object is gone.
  tag_t product_interface = NULL_TAG;
  static inline OM::AttributeId pointAttId, sourceAttId, productInterfaceAttId;
};
const OM::AttributeDescriptor kExtractPointAttributes[] = {
    {&g_extractPointClassId, &ExtractPointLink::pointAttId, "point", nullptr, nullptr, 1, OM_ATT_TAG, OM_ELEMENTS_ONE,
     0, 0, OM::AccessMember<&ExtractPointLink::point>},
    {&g_extractPointClassId, &ExtractPointLink::sourceAttId, "source", nullptr, nullptr, 2, OM_ATT_TAG, OM_ELEMENTS_ONE,
     0, 0, OM::AccessMember<&ExtractPointLink::source>},
    {&g_extractPointClassId, &ExtractPointLink::productInterfaceAttId, "product_interface", nullptr, nullptr, 3,
     OM_ATT_TAG, OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&ExtractPointLink::product_interface>},
};
OM::ClassRegistrant g_extract_point(OM::SchemaClassRegistration(
    "Kora::EXTRACT", "Kora::EXTRACT_point_link", &g_extractPointClassId, "Kora::OM::TaggedObject", 0, 3,
    kExtractPointAttributes, OM::Object::CustomConstructObjectFunction<ExtractPointLink>,
    OM::Object::SizeOfObjectFunction<ExtractPointLink>));

// Finds the link from the extract point's side by walking what references the point. The source
// point is referenced by the same link, so the test on the point member keeps a plain source from
// being taken for an extract point.
ExtractPointLink* ExtractPointLinkOf(tag_t point) {
  if (point == NULL_TAG || TAG_ask_pointer_of_tag(point) == nullptr) return nullptr;
  for (OM::Object* o : OM_ask_referencing_objects(TAG_ask_pointer_of_tag(point))) {
    if (o->IsOfClass(g_extractPointClassId) && static_cast<ExtractPointLink*>(o)->point == point) {
      return static_cast<ExtractPointLink*>(o);
    }
  }
  return nullptr;
}

OM::ClassRegistrant g_face_parms(OM::SchemaClassRegistration(
    "Kora::EXTRACT", "Kora::ExtractFaceParms", &ExtractFaceParmsClassId, "Kora::FREC_parms", 0, 0, nullptr,
    OM::Object::CustomConstructObjectFunction<ExtractFaceParms>, OM::Object::SizeOfObjectFunction<ExtractFaceParms>));

// One set of settings shared by the whole module. MakeOutput reads it while it creates a copy, so
// a change affects later copies and leaves existing ones as they are.
EXTRACT_inherit_settings_s g_inherit;

// Sketch tag to context tag, created on first use. The map holds bare tags and keeps nothing
// alive, which is why SKETCH_ask_sketch_context tests both sides before it answers.
std::map<tag_t, tag_t>& SketchContexts() {
  static std::map<tag_t, tag_t> contexts;
  return contexts;
}

// The last reason given for each feature. Suppressing and unsuppressing write to the same entry,
// so the later call wins whichever way it went.
std::map<tag_t, int>& Reasons() {
  static std::map<tag_t, int> reasons;
  return reasons;
}

// The record is not stored on the feature but found through its referencing objects. A tag that is
// no feature, or a feature without a record, gives null; callers that must have a record use
// NeedRecord.
ExtractRecord* RecordOf(tag_t feature) {
  if (!FREC_is_frec(feature)) return nullptr;
  for (OM::Object* o : OM_ask_referencing_objects(TAG_ask_pointer_of_tag(feature))) {
    if (o->IsOfClass(EXTRACT_recordClassId) && static_cast<ExtractRecord*>(o)->feature == feature) {
      return static_cast<ExtractRecord*>(o);
    }
  }
  return nullptr;
}

// Callers dereference the result without a test, so they rely on ERROR_raise not returning here.
ExtractRecord* NeedRecord(tag_t feature) {
  ExtractRecord* r = RecordOf(feature);
  if (r == nullptr) ERROR_raise(__FILE__, __LINE__, EXTRACT_ERR_NOT_EXTRACT, "Tag %u is no extract feature", feature);
  return r;
}

// Null and dead tags both give NULL_TAG, so comparing the result with the tag of a loaded part
// also rejects objects that no longer exist.
tag_t PartOf(tag_t tag) {
  const OM::Object* o = tag == NULL_TAG ? nullptr : TAG_ask_pointer_of_tag(tag);
  return o != nullptr ? OM_ask_owning_part(o) : NULL_TAG;
}

// The -1 lets callers switch on or compare the type without first testing that the tag is an
// entity.
int TypeOf(tag_t object) { return RM_is_entity(object) ? RM_ask_entity_type(object) : -1; }

constexpr int kSolidType = 70;
constexpr int kEdgeSubtype = 3;
// The rule type is stored on the collector use of a section's rule, while the body rule is stored
// on the collector itself. Readers must ask the matching object or they get -1.
constexpr const char* kRuleTypeAttribute = "rule_type";
constexpr const char* kBodyRuleAttribute = "body_rule";

// Writes only when the flag changes from false to true. EXTRACT_parms_set_edited is what takes it
// back once the edits have been dealt with.
void NoteEdited(ExtractRecord* record) {
  if (!record->edited) OM_set_logical(record, ExtractRecord::editedAttId, true);
}

// A new collector use of the section's part whose sorted collector holds the inputs, with the rule type.
tag_t MakeRule(tag_t part, int rule_type, const std::vector<tag_t>& inputs) {
  // Two objects are made per rule, the use and the sorted collector behind it. SC_free_rules
  // therefore has to delete both.
  const tag_t rule = SC_create_collector_use(SC_create_sorted_collector(part, inputs));
  OM_set_optional_int_attribute(rule, kRuleTypeAttribute, rule_type);
  return rule;
}

// The part is tested first, so the comparison below runs against a real part. A source in another
// part is refused even if it is alive: extracts made here reproduce objects of their own part.
void NeedSource(tag_t source, tag_t target_part) {
  if (!PART_is_part(target_part)) {
    ERROR_raise(__FILE__, __LINE__, PART_ERR_NOT_A_PART, "Tag %u is not a loaded part", target_part);
  }
  if (source == NULL_TAG || TAG_ask_pointer_of_tag(source) == nullptr || PartOf(source) != target_part) {
    ERROR_raise(__FILE__, __LINE__, EXTRACT_ERR_BAD_SOURCE, "Tag %u is no live object of part %u", source,
                target_part);
  }
}

// A new extract feature of the part with parameters of the class, after (and depending on) the
// newest feature that defines the source.
tag_t MakeExtract(tag_t part, const char* name, OM::ClassIdentifier parms_class, tag_t source, tag_t section) {
  // Callers check the source with NeedSource before coming here, so a refused source leaves no
  // half-made feature behind.
  const tag_t feature = FREC_create_feature(part, name);
  FREC_create_parms_of_class(feature, parms_class);
  auto* record = static_cast<ExtractRecord*>(OM_create_object(EXTRACT_recordClassId));
  OM_set_owning_part(record, part);
  // Ownership ties the record's life to the feature's. The feature tag set next is what RecordOf
  // matches, so both must be in place before another function looks the record up.
  OM_set_object_owner(record, TAG_ask_pointer_of_tag(feature));
  OM_set_tag(record, ExtractRecord::featureAttId, feature);
  OM_set_tag(record, ExtractRecord::sourceAttId, source);
  OM_set_tag(record, ExtractRecord::sectionAttId, section);
  OM_set_logical(record, ExtractRecord::linkedAttId, true);
  // A new extract counts as edited from the start, so its owner sees it as having something to
  // take.
  OM_set_logical(record, ExtractRecord::editedAttId, true);
  // Curve and body extracts pass a section or collector here and it joins the feature's selection;
  // datum, point and sketch extracts pass NULL_TAG and have no selection added.
  if (section != NULL_TAG) SC_add_selection_to_feature(feature, section);
  const tag_t definer = EXTRACT_UTILS_GetLatestFrecAndBrefsOfEntity(source, false);
  // The source may have no defining feature, in which case no dependency is added. The second test
  // keeps the feature from depending on itself.
  if (definer != NULL_TAG && definer != feature) PARTNAV_addFeatureDependency(feature, definer);
  return feature;
}

// The copy's own object takes the source's values again (a datum, a point; a sketch is the
// extract's own and needs nothing).
void FollowSource(const ExtractRecord* record) {
  // The source may be NULL_TAG or of another kind than before. TypeOf then fails to match below,
  // and the copies keep their last values instead of being edited with values of the wrong kind.
  const tag_t source = record->source;
  // The extract point the feature holds stays associated with what the feature reproduces.
  if (ExtractPointLink* link = ExtractPointLinkOf(record->point_data);
      link != nullptr && TypeOf(source) == kPointType) {
    // The link is rewritten only when the source has really changed; the coordinates are taken
    // over on each call, since the same source may have moved.
    if (link->source != source) OM_set_tag(link, ExtractPointLink::sourceAttId, source);
    double at[3];
    ES_ask_coordinates_of_point(source, at);
    POINT_set_coordinates(record->point_data, at);
  }
  const tag_t output = record->output;
  // This also ends the call for curve and body extracts, which have no output. The types must
  // agree because the switch below reads from the source and edits the output with functions of
  // one kind.
  if (output == NULL_TAG || TAG_ask_pointer_of_tag(output) == nullptr || TypeOf(source) != TypeOf(output)) return;
  double position[3];
  // Nine values hold the orientation matrix of a plane or coordinate system; for an axis the same
  // array carries just the direction.
  double frame[9];
  switch (TypeOf(source)) {
    case kPointType:
      ES_ask_coordinates_of_point(source, position);
      POINT_set_coordinates(output, position);
      break;
    case kAxisType:
      DAXIS_ask_point(source, position);
      DAXIS_ask_direction(source, frame);
      DAXIS_edit(output, position, frame);
      break;
    case kPlaneType:
      DPLANE_ask_point(source, position);
      DPLANE_ask_matrix(source, frame);
      DPLANE_edit(output, position, frame);
      break;
    case kCsysType:
      ES_ask_csys_origin(source, position);
      ES_ask_matrix_values_of_entity(source, frame);
      CSYS_edit(output, position, frame);
      break;
    default:
      break;
  }
}

// The extract's own copy of a datum, point or sketch source, owned by the feature (it goes with it).
void MakeOutput(tag_t feature, tag_t source) {
  // Expects the feature to have its record already, so it is called after MakeExtract. Output is
  // stored in the record, which is how later redefinitions find the object to move.
  const tag_t part = PartOf(feature);
  // Starting values only. FollowSource at the end replaces them with the source's position and
  // orientation, so a copy does not stay at the origin unless its source lies there.
  const double origin[3] = {0, 0, 0};
  const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const double z[3] = {0, 0, 1};
  tag_t output = NULL_TAG;
  // A sketch extract is recognised by its parameter class, not by the type of its source; the
  // other kinds go by the source's type.
  switch (FREC_parms_is_of_class(feature, SKETCH_PARMSClassId) ? kSketchType : TypeOf(source)) {
    case kPointType:
      output = POINT_create(part, origin);
      break;
    case kAxisType:
      output = DAXIS_create(part, origin, z);
      break;
    case kPlaneType:
      output = DPLANE_create(part, origin, identity);
      break;
    case kCsysType:
      output = CSYS_create(part, origin, identity);
      break;
    case kSketchType:
      output = SKETCH_create_sketch_of_feature(feature);
      break;
    default:
      return;
  }
  // Without this owner the copy would not go with the feature when the feature is deleted.
  OM_set_object_owner(TAG_ask_pointer_of_tag(output), TAG_ask_pointer_of_tag(feature));
  // The module's inherit settings say whether the copy takes its source's colour and layer.
  if (g_inherit.colour && RM_has_display_data(source)) {
    const int colour = RM_ask_display_item(source, RM_DISPLAY_ITEM_COLOUR);
    rmwdsp(&output, &RM_DISPLAY_ITEM_COLOUR, &colour);
  }
  if (g_inherit.layer) Display::LayerManager::MoveToLayer(output, Display::LayerManager::AskLayer(source));
  ExtractRecord* record = RecordOf(feature);
  // The output must be in the record before FollowSource runs, since that function reads it from
  // there and returns at once when it is NULL_TAG.
  OM_set_tag(record, ExtractRecord::outputAttId, output);
  FollowSource(record);
}

// What the extract reproduces: a curve extract takes it through the first rule of its section,
// every other kind keeps it in its record (NULL_TAG once the link let go of it).
tag_t CurrentSource(const ExtractRecord* record) {
  // The record's source is tested first because disassociating clears that member alone; the
  // section may still hold its old inputs, and they must not be reported. A body extract keeps a
  // collector here, not a section, so it answers from the record.
  if (record->source == NULL_TAG || !SC_is_section(record->section)) return record->source;
  const std::vector<tag_t> rules = SC_ask_section_uses(record->section);
  // Only the first input of the first rule counts. With rules holding [e1, e2] and [e3] the answer
  // is e1; with no rules, or an empty first rule, the record's own source is used.
  const std::vector<tag_t> inputs =
      rules.empty() ? std::vector<tag_t>{} : SC_ask_collected_objects(SC_ask_use_collector(rules.front()));
  return inputs.empty() ? record->source : inputs.front();
}

// The common path of redefinition. It brings record, collectors, rule types and copies in line
// with one source, and the caller must have checked that source already. Passing false for relink
// keeps the link state as it was, which the dumb curve mapping needs.
void SetSource(ExtractRecord* record, tag_t source, bool relink = true) {
  OM_set_tag(record, ExtractRecord::sourceAttId, source);
  if (relink) OM_set_logical(record, ExtractRecord::linkedAttId, true);
  NoteEdited(record);
  // A collector holds the input directly, a section through its rules' sorted collectors.
  if (const OM::Object* holder = TAG_ask_pointer_of_tag(record->section)) {
    if (holder->IsOfClass(SC_collectorClassId)) SC_set_collected_objects(record->section, {source});
    // The rule type follows the new source: going from an edge to a feature changes it from 0 to
    // 31. A source without a type gives -1, and the type already stored on the rule is left alone.
    const int rule_type = EXTRACT_curve_rule_type_of(source);
    for (tag_t use : SC_ask_section_uses(record->section)) {
      SC_set_collected_objects(SC_ask_use_collector(use), {source});
      if (rule_type >= 0) OM_set_optional_int_attribute(use, kRuleTypeAttribute, rule_type);
    }
  }
  FollowSource(record);
  // A body copy copies again what its collector now collects.
  if (COPY_BODY_is_body_copy(record->feature)) COPY_BODY_copy_collected_bodies(record->feature);
  PART_note_object_modified(record->feature);
}

}  // namespace
}  // namespace Kora

using namespace Kora;

EXTRACT_inherit_settings_s EXTRACT_ask_inherit_settings() { return g_inherit; }
// The struct is replaced as a whole. To change one setting, ask for the current ones, alter the
// member and set them again.
void EXTRACT_set_inherit_settings(const EXTRACT_inherit_settings_s& settings) { g_inherit = settings; }

tag_t EXTRACT_UTILS_ExtractSingleFaceFromSource(tag_t face, tag_t target_part, int) {
  NeedSource(face, target_part);
  // The face is copied with the body that holds it: a body copy whose collector takes the face, so
  // that the copy's face pairs name the face's copy.
  const tag_t feature = MakeExtract(target_part, "EXTRACT_FACE", COPY_BODY_feature_parmsClassId, face,
                                    SC_create_collector(target_part, {face}));
  // Runs after MakeExtract, because the collector has to be attached to the feature before its
  // bodies can be copied.
  COPY_BODY_copy_collected_bodies(feature);
  return feature;
}

// The datum's type picks both the feature name and the parameter class. A live object of another
// kind gives NULL_TAG without raising and before anything is created, while a dead one or one of
// another part raises in NeedSource.
tag_t EXTRACT_UTILS_ExtractDatumFromSource(tag_t datum, tag_t target_part, int, double scale) {
  NeedSource(datum, target_part);
  tag_t feature = NULL_TAG;
  switch (TypeOf(datum)) {
    case kPlaneType:
      feature = MakeExtract(target_part, "DATUM_PLANE", DPLANE_extract_parmsClassId, datum, NULL_TAG);
      break;
    case kAxisType:
      feature = MakeExtract(target_part, "DATUM_AXIS", DAXIS_extract_parmsClassId, datum, NULL_TAG);
      break;
    case kCsysType:
      feature = MakeExtract(target_part, "DATUM_CSYS", DATUM_CSYS_PARMSClassId, datum, NULL_TAG);
      break;
    default:
      return NULL_TAG;
  }
  MakeOutput(feature, datum);
  // The scale applies to coordinate systems alone and is set on the copy, so the output must exist
  // first. It is ignored for planes and axes.
  if (TypeOf(datum) == kCsysType) CSYS_set_display_scale(EXTRACT_ask_output(feature), scale);
  return feature;
}

// The feature gets its own copy of the point here. It holds no extract point until
// EXTRACT_UTILS_set_point_data hands it one.
tag_t EXTRACT_UTILS_ExtractPointFromSource(tag_t point, tag_t target_part, const int*) {
  NeedSource(point, target_part);
  const tag_t feature = MakeExtract(target_part, "POINT", EXTRACT_point_parmsClassId, point, NULL_TAG);
  MakeOutput(feature, point);
  return feature;
}

tag_t EXTRACT_UTILS_ExtractSketchFromSource(tag_t sketch, tag_t target_part, int) {
  NeedSource(sketch, target_part);
  const tag_t feature = MakeExtract(target_part, "SKETCH", SKETCH_PARMSClassId, sketch, NULL_TAG);
  // The facts are read, changed and written back as a whole, so the other link facts of the
  // feature survive.
  FREC_link_facts_s facts = FREC_ask_link_facts(feature);
  facts.extracted_sketch = true;
  FREC_set_link_facts(feature, facts);
  MakeOutput(feature, sketch);
  return feature;
}

// A recorded output that has since been deleted is reported as NULL_TAG, so a tag returned here
// names a live object at the time of the call.
tag_t EXTRACT_ask_output(tag_t feature) {
  const ExtractRecord* r = RecordOf(feature);
  return r != nullptr && r->output != NULL_TAG && TAG_ask_pointer_of_tag(r->output) != nullptr ? r->output : NULL_TAG;
}

// Makes a section with a single rule around the source. A source without a curve rule type would
// give -1, which the maximum raises to 0 so that the rule has a usable number.
tag_t EXTRACT_curve_create_section(tag_t source, tag_t target_part, int) {
  NeedSource(source, target_part);
  const tag_t section =
      SC_create_section(target_part, {MakeRule(target_part, std::max(EXTRACT_curve_rule_type_of(source), 0), {source})});
  return MakeExtract(target_part, "EXTRACT_CURVES", ModlCurve::ExtractCurvesParmsClassId, source, section);
}

// The caller supplies the collector. Its first input becomes the recorded source and determines
// the dependency, while the copy itself works from the collector.
tag_t EXTRACT_UTILS_CreateHiddenExtractBody(tag_t collector, tag_t target_part, int) {
  const std::vector<tag_t> inputs = SC_ask_collected_objects(collector);
  if (PartOf(collector) != target_part || inputs.empty()) {
    ERROR_raise(__FILE__, __LINE__, EXTRACT_ERR_BAD_SOURCE, "Collector %u of part %u collects nothing", collector,
                target_part);
  }
  NeedSource(inputs.front(), target_part);
  const tag_t feature =
      MakeExtract(target_part, "EXTRACT_BODY", COPY_BODY_feature_parmsClassId, inputs.front(), collector);
  FREC_history_facts_s facts = FREC_ask_history_facts(feature);
  // This is what makes the extract hidden: the history facts are read, this one is cleared, and
  // the rest is written back unchanged.
  facts.browseable = false;
  FREC_set_history_facts(feature, facts);
  COPY_BODY_copy_collected_bodies(feature);
  return feature;
}

// Gives the stored tag as it is, a section for a curve extract and a collector for a body or face
// extract, without testing that it is still alive.
tag_t EXTRACT_ask_section(tag_t feature) {
  const ExtractRecord* r = RecordOf(feature);
  return r != nullptr ? r->section : NULL_TAG;
}

void EXTRACT_set_body_collector(tag_t feature, tag_t collector) {
  ExtractRecord* r = NeedRecord(feature);
  // Face extracts are accepted as well, since EXTRACT_UTILS_ExtractSingleFaceFromSource creates
  // them with the same parameter class.
  if (!FREC_parms_is_of_class(feature, COPY_BODY_feature_parmsClassId)) {
    ERROR_raise(__FILE__, __LINE__, EXTRACT_ERR_NOT_EXTRACT, "Feature %u is no body extract", feature);
  }
  const std::vector<tag_t> inputs = SC_ask_collected_objects(collector);
  if (inputs.empty()) ERROR_raise(__FILE__, __LINE__, EXTRACT_ERR_BAD_SOURCE, "Collector %u is empty", collector);
  // The new collector must be in the record before SetSource runs, as that function updates and
  // copies from whatever the record names.
  if (r->section != collector) OM_set_tag(r, ExtractRecord::sectionAttId, collector);
  SC_add_selection_to_feature(feature, collector);
  SetSource(r, inputs.front());
}

// The record decides, not the parameter class, so a feature with extract parameters but no record
// is no extract here.
bool EXTRACT_is_extract_feature(tag_t tag) { return RecordOf(tag) != nullptr; }

// The name comes from the feature's parameters; the body only has to be alive. Null comes back for
// a dead body, a tag that is no feature, or parameters of neither class.
char* EXTRACT_AskUserClassNameOfTag(tag_t body, tag_t feature) {
  if (body == NULL_TAG || TAG_ask_pointer_of_tag(body) == nullptr || !FREC_is_frec(feature)) return nullptr;
  const OM::Object* parms = FREC_ask_parms_of_frec(feature);
  if (parms == nullptr) return nullptr;
  if (parms->IsOfClass(MODL_mirror_body_parmsClassId)) return SM_string_copy("Mirror Body");
  if (parms->IsOfClass(EXTRBDY_feature_parmsClassId)) return SM_string_copy("Extracted Body");
  return nullptr;
}

// An unlinked extract answers NULL_TAG even though its record may still hold the source tag.
// Internal code that needs the source regardless of the link calls CurrentSource.
tag_t EXTRACT_ask_source(tag_t feature) {
  const ExtractRecord* r = RecordOf(feature);
  return r != nullptr && r->linked ? CurrentSource(r) : NULL_TAG;
}

bool EXTRACT_is_linked(tag_t feature) {
  const ExtractRecord* r = RecordOf(feature);
  return r != nullptr && r->linked;
}

// The link flag stays set, so EXTRACT_is_linked still says true while EXTRACT_ask_source gives
// NULL_TAG. The section is untouched, which is why CurrentSource looks at the record's source
// first.
void EXTRACT_parms_disassociate(tag_t feature) {
  ExtractRecord* r = NeedRecord(feature);
  OM_set_tag(r, ExtractRecord::sourceAttId, NULL_TAG);
}

// Repeated calls do nothing and do not mark the feature as modified again. The recorded source
// stays, and a later EXTRACT_set_definition links the feature again.
void EXTRACT_parms_make_unlinked(tag_t feature) {
  ExtractRecord* r = NeedRecord(feature);
  if (!r->linked) return;
  OM_set_logical(r, ExtractRecord::linkedAttId, false);
  PART_note_object_modified(feature);
}

// Besides changing the source this restores the link of an unlinked extract and marks the feature
// as edited, even when the source is the one it already had.
void EXTRACT_set_definition(tag_t feature, tag_t source) {
  ExtractRecord* r = NeedRecord(feature);
  NeedSource(source, PartOf(feature));
  SetSource(r, source);
}

namespace {
// Shared by the datum kinds. Feature and source are both checked before anything changes, and the
// last argument only words the error messages. A null source has type -1 and is refused as the
// wrong kind.
void SetDefinitionOfKind(tag_t feature, tag_t source, OM::ClassIdentifier parms_class, int type, const char* what) {
  if (!FREC_parms_is_of_class(feature, parms_class) || RecordOf(feature) == nullptr) {
    ERROR_raise(__FILE__, __LINE__, EXTRACT_ERR_NOT_EXTRACT, "Feature %u is no %s extract", feature, what);
  }
  if (TypeOf(source) != type) {
    ERROR_raise(__FILE__, __LINE__, EXTRACT_ERR_BAD_SOURCE, "Tag %u is no %s", source, what);
  }
  EXTRACT_set_definition(feature, source);
}
}  // namespace

void DPLANE_extract_set_definition(tag_t feature, tag_t plane, int) {
  SetDefinitionOfKind(feature, plane, DPLANE_extract_parmsClassId, kPlaneType, "datum plane");
}

void DAXIS_extract_set_definition(tag_t feature, tag_t axis, int) {
  SetDefinitionOfKind(feature, axis, DAXIS_extract_parmsClassId, kAxisType, "datum axis");
}

void DATUM_CSYS_set_definition(tag_t feature, tag_t csys) {
  SetDefinitionOfKind(feature, csys, DATUM_CSYS_PARMSClassId, kCsysType, "coordinate system");
}

void SKET_extract_set_definition(tag_t feature, tag_t sketch, int) {
  // The feature is tested by its extracted state, so an ordinary sketch feature is turned away
  // before its definition is touched. Life and part of the source are checked in the call below.
  if (!SKETCH_is_extracted_frec(feature)) {
    ERROR_raise(__FILE__, __LINE__, EXTRACT_ERR_NOT_EXTRACT, "Feature %u is no extracted sketch", feature);
  }
  EXTRACT_set_definition(feature, sketch);
}

// A null or dead point gives NULL_TAG as its part, but the full form tests the point first, so the
// error speaks of the point and not of the part.
tag_t POINT_create_extract(tag_t point, int update_option) {
  return POINT_create_extract(PartOf(point), update_option, point, NULL_TAG);
}

// The extract point may be made in another part than its source. It can be handed to a feature
// only if source and feature share a part, because the redefinition checks that.
tag_t POINT_create_extract(tag_t part, int, tag_t point, tag_t product_interface) {
  if (TypeOf(point) != kPointType || TAG_ask_pointer_of_tag(point) == nullptr) {
    ERROR_raise(__FILE__, __LINE__, EXTRACT_ERR_BAD_SOURCE, "Tag %u is no point", point);
  }
  if (!PART_is_part(part)) ERROR_raise(__FILE__, __LINE__, EXTRACT_ERR_BAD_SOURCE, "Tag %u is no part", part);
  double at[3];
  ES_ask_coordinates_of_point(point, at);
  const tag_t extract_point = POINT_create(part, at);
  auto* link = static_cast<ExtractPointLink*>(OM_create_object(g_extractPointClassId));
  OM_set_owning_part(link, part);
  // Owned by the new point, not by the source: deleting the extract point takes the link with it.
  OM_set_object_owner(link, TAG_ask_pointer_of_tag(extract_point));
  OM_set_tag(link, ExtractPointLink::pointAttId, extract_point);
  OM_set_tag(link, ExtractPointLink::sourceAttId, point);
  OM_set_tag(link, ExtractPointLink::productInterfaceAttId, product_interface);
  return extract_point;
}

tag_t POINT_ask_extract_product_interface(tag_t extract_point) {
  const ExtractPointLink* link = ExtractPointLinkOf(extract_point);
  return link != nullptr && link->product_interface != NULL_TAG &&
                 TAG_ask_pointer_of_tag(link->product_interface) != nullptr
             ? link->product_interface
             : NULL_TAG;
}

// NULL_TAG stands for two cases, a point that is no extract point and one whose source is gone.
// EXTRACT_UTILS_set_point_data refuses both with the same error.
tag_t POINT_ask_extract_source(tag_t extract_point) {
  const ExtractPointLink* link = ExtractPointLinkOf(extract_point);
  return link != nullptr && link->source != NULL_TAG && TAG_ask_pointer_of_tag(link->source) != nullptr ? link->source
                                                                                                        : NULL_TAG;
}

void EXTRACT_UTILS_set_point_data(tag_t feature, tag_t extract_point) {
  if (!FREC_parms_is_of_class(feature, EXTRACT_point_parmsClassId)) {
    ERROR_raise(__FILE__, __LINE__, EXTRACT_ERR_NOT_EXTRACT, "Feature %u is no point extract", feature);
  }
  // Asked before anything is changed, so an unsuitable point leaves the feature's present extract
  // point in place.
  const tag_t source = POINT_ask_extract_source(extract_point);
  if (source == NULL_TAG) {
    ERROR_raise(__FILE__, __LINE__, EXTRACT_ERR_BAD_SOURCE, "Tag %u is no extract point", extract_point);
  }
  ExtractRecord* record = NeedRecord(feature);
  const tag_t previous = record->point_data;
  // Handing over the point already held must not reach the deletion below. It still passes through
  // the redefinition at the end, which brings the coordinates up to date.
  if (previous != extract_point) {
    // The feature holds the extract point from now on; the one it held before goes.
    OM_set_object_owner(TAG_ask_pointer_of_tag(extract_point), TAG_ask_pointer_of_tag(feature));
    RM_set_hidden(extract_point, true);
    // The record names the new point before the old one is deleted, so it does not refer to an
    // object that is going away.
    OM_set_tag(record, ExtractRecord::pointDataAttId, extract_point);
    if (previous != NULL_TAG && TAG_ask_pointer_of_tag(previous) != nullptr) {
      OM_delete_object(TAG_ask_pointer_of_tag(previous));
    }
  }
  // Makes the feature reproduce the extract point's source, and through FollowSource moves both
  // the held point and the feature's own copy to it.
  EXTRACT_set_definition(feature, source);
}

tag_t EXTRACT_ask_point_data(tag_t feature) {
  const ExtractRecord* r = RecordOf(feature);
  return r != nullptr && r->point_data != NULL_TAG && TAG_ask_pointer_of_tag(r->point_data) != nullptr ? r->point_data
                                                                                                       : NULL_TAG;
}

// Mapping problems come back as codes, while a tag that is no extract raises. With the map 10 to
// 20, a feature reproducing 10 moves to 20 and the result is 0; one reproducing 11 gives
// EXTRACT_ERR_NOT_MAPPED. Success also links an unlinked feature again.
int EXTRACT_replace_references(tag_t feature, const std::map<tag_t, tag_t>& map) {
  ExtractRecord* r = NeedRecord(feature);
  const tag_t current = CurrentSource(r);
  const auto it = map.find(current);
  if (current == NULL_TAG || it == map.end() || it->second == NULL_TAG) return EXTRACT_ERR_NOT_MAPPED;
  // A dead replacement has NULL_TAG as its part, so this comparison refuses it along with objects
  // of other parts.
  if (PartOf(it->second) != PartOf(feature)) return EXTRACT_ERR_BAD_SOURCE;
  SetSource(r, it->second);
  return 0;
}

// Raises for a tag that is no extract, unlike EXTRACT_is_linked or EXTRACT_parms_ask_edited, which
// answer false.
bool EXTRACT_ask_reverse(tag_t feature) { return NeedRecord(feature)->reverse; }

void EXTRACT_set_reverse(tag_t feature, bool reverse) {
  ExtractRecord* r = NeedRecord(feature);
  // Setting the present value again neither marks an edit nor notes a modification, so owners are
  // not made to update for nothing.
  if (r->reverse == reverse) return;
  OM_set_logical(r, ExtractRecord::reverseAttId, reverse);
  NoteEdited(r);
  PART_note_object_modified(feature);
}

bool EXTRACT_parms_ask_edited(tag_t feature) {
  const ExtractRecord* r = RecordOf(feature);
  return r != nullptr && r->edited;
}

// Changes the flag without noting the feature as modified, so taking the edits does not count as a
// change of the part here.
void EXTRACT_parms_set_edited(tag_t feature, bool edited) {
  ExtractRecord* r = NeedRecord(feature);
  if (r->edited != edited) OM_set_logical(r, ExtractRecord::editedAttId, edited);
}

// Needs two things: parameters of a face extract, and a collector among the feature's selection. A
// face extract whose selection holds no live collector gives false.
bool IsExtractedOrLinkedSIEnabledFaceFrec(tag_t feature) {
  const OM::Object* parms = FREC_is_frec(feature) ? FREC_ask_parms_of_frec(feature) : nullptr;
  if (parms == nullptr) return false;
  // Body parameters are excluded by name, so a feature whose parameters belong to both the general
  // extract class and the body class does not count as a face extract.
  const bool faces = parms->IsOfClass(ExtractFaceParmsClassId) ||
                     (parms->IsOfClass(EXTRACT_parmsClassId) && !parms->IsOfClass(EXTRBDY_feature_parmsClassId));
  if (!faces) return false;
  for (tag_t input : SC_ask_selection_of_feature(feature)) {
    const OM::Object* object = TAG_ask_pointer_of_tag(input);
    if (object != nullptr && object->IsOfClass(SC_collectorClassId)) return true;
  }
  return false;
}

// Maps a source to the rule type its section stores: an edge gives 0, the listed entity types give
// 30 and a feature gives 31. Everything else gives -1, which callers also use to tell that an
// object cannot feed a curve rule.
int EXTRACT_curve_rule_type_of(tag_t source) {
  if (!RM_is_entity(source)) return -1;
  int type = -1;
  int subtype = -1;
  RM_ask_entity_type_and_subtype(source, &type, &subtype);
  if (type == kSolidType) return subtype == kEdgeSubtype ? 0 : -1;
  if (type == 3 || type == 5 || type == 6 || type == 9) return 30;
  return FREC_is_frec(source) ? 31 : -1;
}

std::vector<tag_t> SC_section_ask_rules(tag_t section) { return SC_ask_section_uses(section); }

// Answers -1 for a rule without the attribute, which keeps it apart from 0, the type of an edge
// rule.
int SC_ask_rule_type(tag_t rule) {
  int type = -1;
  return OM_ask_optional_int_attribute(rule, kRuleTypeAttribute, &type) ? type : -1;
}

// The rule goes to the end, so the first rule, from which CurrentSource reads, stays the same
// unless the section was empty. It is created in the section's own part.
tag_t SC_section_add_rule(tag_t section, int rule_type, const std::vector<tag_t>& inputs) {
  if (!SC_is_section(section)) ERROR_raise(__FILE__, __LINE__, OM_ERR_WRONG_CLASS, "Tag %u is no section", section);
  std::vector<tag_t> rules = SC_ask_section_uses(section);
  rules.push_back(MakeRule(PartOf(section), rule_type, inputs));
  SC_set_section_uses(section, rules);
  return rules.back();
}

// Takes the rules out of the section without deleting them; SC_free_rules does that. Tags the
// section does not hold are ignored and the kept rules stay in order. Removing the first rule
// changes what CurrentSource reads.
void SC_section_remove_rules(tag_t section, const std::vector<tag_t>& rules) {
  std::vector<tag_t> kept;
  for (tag_t use : SC_ask_section_uses(section)) {
    if (std::find(rules.begin(), rules.end(), use) == rules.end()) kept.push_back(use);
  }
  SC_set_section_uses(section, kept);
}

void SC_free_rules(const std::vector<tag_t>& rules) {
  for (tag_t rule : rules) {
    if (TAG_ask_pointer_of_tag(rule) == nullptr) continue;
    // The collector has to be asked for while the use still exists. It is tested again after the
    // deletion, since it may have gone together with the use.
    const tag_t curves = SC_ask_use_collector(rule);
    OM_delete_object_of_tag(rule);
    if (curves != NULL_TAG && TAG_ask_pointer_of_tag(curves) != nullptr) OM_delete_object_of_tag(curves);
  }
}

int SC_ask_body_rule(tag_t collector) {
  int type = -1;
  return OM_ask_optional_int_attribute(collector, kBodyRuleAttribute, &type) ? type : -1;
}

// Replaces whatever the collector held with the single input before storing the type, so contents
// and rule describe the same selection.
void SC_set_body_rule(tag_t collector, int rule_type, tag_t input) {
  SC_set_collected_objects(collector, {input});
  OM_set_optional_int_attribute(collector, kBodyRuleAttribute, rule_type);
}

// Gives a curve extract a new input without touching its link flag, so a dumb extract stays dumb.
// EXTRACT_set_definition would link it again.
void EXTRACT_curve_map_input_for_dumb_frec(tag_t feature, tag_t source) {
  ExtractRecord* r = NeedRecord(feature);
  if (!FREC_parms_is_of_class(feature, ModlCurve::ExtractCurvesParmsClassId)) {
    ERROR_raise(__FILE__, __LINE__, EXTRACT_ERR_NOT_EXTRACT, "Feature %u is no curve extract", feature);
  }
  NeedSource(source, PartOf(feature));
  SetSource(r, source, false);
}

// Dumb means an unlinked curve extract. Unlinked extracts of other kinds, and features without a
// record, give false.
bool EXTRACT_curve_is_dumb(tag_t feature) {
  const ExtractRecord* r = RecordOf(feature);
  return r != nullptr && !r->linked && FREC_parms_is_of_class(feature, ModlCurve::ExtractCurvesParmsClassId);
}

void EXTRACT_curve_set_dumb(tag_t feature, bool dumb) {
  ExtractRecord* r = NeedRecord(feature);
  // The flag is the inverse of dumb: asking for dumb on an extract that is already unlinked
  // compares false with false and returns without noting a change.
  if (r->linked == !dumb) return;
  OM_set_logical(r, ExtractRecord::linkedAttId, !dumb);
  PART_note_object_modified(feature);
}

namespace {
// Both must be live entities of equal type and subtype, so an edge is not matched with another
// subtype of the same type, nor with a deleted object.
bool SameKind(tag_t a, tag_t b) {
  if (!RM_is_entity(a) || !RM_is_entity(b) || !RM_is_alive(a) || !RM_is_alive(b)) return false;
  int type_a = -1, sub_a = -1, type_b = -1, sub_b = -1;
  RM_ask_entity_type_and_subtype(a, &type_a, &sub_a);
  RM_ask_entity_type_and_subtype(b, &type_b, &sub_b);
  return type_a == type_b && sub_a == sub_b;
}

// Changes each occurrence in place, which keeps the order of the collected objects. A collector
// that does not hold the old object is not written at all.
void ReplaceIn(tag_t collector, tag_t old_ref, tag_t new_ref) {
  std::vector<tag_t> held = SC_ask_collected_objects(collector);
  bool found = false;
  for (tag_t& object : held) {
    if (object == old_ref) {
      object = new_ref;
      found = true;
    }
  }
  if (found) SC_set_collected_objects(collector, held);
}
}  // namespace

// Proposes replacement pairs for EXTRACT_UTILS_apply_pem and changes no selection itself. Pairs
// are appended, and the result tells whether the set holds something, including what the caller
// had already put in.
bool EXTRACT_UTILS_NameGeomMatchingExtractEntities(tag_t feature, tag_t previous, tag_t source,
                                                   const std::map<tag_t, tag_t>& map, EXTRACT_pem_set_t* pems) {
  NeedRecord(feature);
  const auto add = [&](tag_t old_ref, tag_t new_ref) {
    // The id is the size before the append, so ids continue from the present contents: with two
    // pairs in the set, the next one gets 2.
    pems->push_back({static_cast<int>(pems->size()), {old_ref}, {new_ref}});
  };
  // Without a previous object there is nothing to compare kinds with. The feature itself is then
  // paired with the source, provided the source is alive and can feed a curve rule.
  if (previous == NULL_TAG) {
    if (EXTRACT_UTILS_is_source_alive(source) && EXTRACT_curve_rule_type_of(source) >= 0) add(feature, source);
    return !pems->empty();
  }
  std::map<tag_t, tag_t> candidates = map;
  // An entry the map already has for the previous object wins, because emplace does not overwrite.
  // With 5 to 8 in the map, a previous of 5 and a source of 9, the pair stays 5 to 8.
  candidates.emplace(previous, source);
  for (const auto& [old_ref, new_ref] : candidates) {
    if (old_ref != new_ref && SameKind(old_ref, new_ref)) add(old_ref, new_ref);
  }
  return !pems->empty();
}

void EXTRACT_UTILS_apply_pem(tag_t feature, const EXTRACT_pem_s& pem, const std::vector<tag_t>& dependents) {
  NeedRecord(feature);
  // Old and new references are paired by position. With three old and two new ones, the third old
  // reference is left as it is.
  for (size_t i = 0; i < pem.old_refs.size() && i < pem.new_refs.size(); ++i) {
    for (tag_t dependent : dependents) {
      for (tag_t input : SC_ask_selection_of_feature(dependent)) {
        ReplaceIn(input, pem.old_refs[i], pem.new_refs[i]);
        // A selection may be a section, whose objects sit one level down in the collectors of its
        // rules; the line above handles a collector selected directly.
        for (tag_t use : SC_ask_section_uses(input)) ReplaceIn(SC_ask_use_collector(use), pem.old_refs[i], pem.new_refs[i]);
      }
    }
  }
}

// Tries the most direct answer first: the entity itself if it is a feature, then the feature that
// made it, then the parent features with the second slot preferred. NULL_TAG means no feature was
// found, and MakeExtract then adds no dependency.
tag_t EXTRACT_UTILS_GetLatestFrecAndBrefsOfEntity(tag_t entity, bool) {
  if (entity == NULL_TAG || TAG_ask_pointer_of_tag(entity) == nullptr) return NULL_TAG;
  if (FREC_is_frec(entity)) return entity;
  if (const tag_t maker = MODL_ask_feature_of_rm_entity(entity); maker != NULL_TAG) return maker;
  tag_t parents[2] = {NULL_TAG, NULL_TAG};
  MODL_ask_parent_frec(entity, parents);
  return parents[1] != NULL_TAG ? parents[1] : parents[0];
}

// Moves a feature by giving it a new order key, so the other features keep theirs. Mode 1 puts it
// before the place and mode 2 after it; dependencies are not consulted.
void FREC_insert_feature_no_checking(tag_t feature, tag_t place, int mode) {
  const double place_key = FREC_ask_order_key(place);
  FREC_ask_order_key(feature);  // a feature record, or FREC_ERR_NOT_FEATURE
  const tag_t part = PartOf(feature);
  if (PartOf(place) != part || (mode != 1 && mode != 2) || place == feature) {
    ERROR_raise(__FILE__, __LINE__, EXTRACT_ERR_BAD_SOURCE, "Feature %u cannot be moved next to %u (mode %d)",
                feature, place, mode);
  }
  // The key of the neighbour on the side the feature goes to (the feature itself left out).
  bool have_neighbour = false;
  double neighbour = 0.0;
  CM_feature_record_iterator walk(part);
  for (tag_t f = walk.next(); f != NULL_TAG; f = walk.next()) {
    // The moved feature is skipped so that its old key cannot act as the neighbour, which would
    // place it relative to its own former position.
    if (f == feature || f == place) continue;
    const double key = FREC_ask_order_key(f);
    // Searches for the nearest key strictly beyond the place. Features sharing the key of the
    // place are not neighbours on either side.
    if (mode == 2 && key > place_key && (!have_neighbour || key < neighbour)) {
      neighbour = key;
      have_neighbour = true;
    } else if (mode == 1 && key < place_key && (!have_neighbour || key > neighbour)) {
      neighbour = key;
      have_neighbour = true;
    }
  }
  const double step = mode == 2 ? 1.0 : -1.0;
  // With the place at 4 and others at 3 and 6, mode 2 gives 5 and mode 1 gives 3.5. With nothing
  // on that side the key is one step away, 5 or 3.
  FREC_set_order_key(feature, have_neighbour ? (place_key + neighbour) / 2.0 : place_key + step);
  PART_note_object_modified(feature);
}

void SUP_suppress_feature(tag_t feature, int reason) {
  SUP_set_suppress_flag(feature, 1);
  // Stored after the flag is set, so a call that raises there records no reason.
  Reasons()[feature] = reason;
}

void SUP_unsuppress_feature(tag_t feature, int reason) {
  SUP_set_suppress_flag(feature, 0);
  // A feature can also be held back by insert mode, which is a separate mark. It is cleared as
  // well, but only when set.
  if (SUP_is_insert_mode_suppressed_frec(feature)) SUP_set_insert_mode_suppressed_frec(feature, false);
  Reasons()[feature] = reason;
}

void SKETCH_set_sketch_context(tag_t sketch, tag_t context) {
  if (SKETCH_ask_sketch_type(sketch) < 0) {
    ERROR_raise(__FILE__, __LINE__, SKETCH_ERR_NOT_SKETCH, "Tag %u is no sketch", sketch);
  }
  // The entry is logged before it changes, so that undo can bring back the former context or its
  // absence.
  UNDO_log_map_entry(SketchContexts(), sketch);
  if (context == NULL_TAG) {
    // No context means no entry, so the map does not collect null values.
    SketchContexts().erase(sketch);
  } else {
    SketchContexts()[sketch] = context;
  }
}

// Gives NULL_TAG when no context was set, when the tag is no longer a sketch, or when the context
// object has been deleted since.
tag_t SKETCH_ask_sketch_context(tag_t sketch) {
  const auto it = SketchContexts().find(sketch);
  if (it == SketchContexts().end() || SKETCH_ask_sketch_type(sketch) < 0 ||
      TAG_ask_pointer_of_tag(it->second) == nullptr) {
    return NULL_TAG;
  }
  return it->second;
}

// Zero stands for no recorded reason, and also for a tag that is not a feature now even if an
// entry remains. A caller that passes 0 as a reason cannot tell these apart.
int SUP_ask_last_reason(tag_t feature) {
  const auto it = Reasons().find(feature);
  return it != Reasons().end() && FREC_is_frec(feature) ? it->second : 0;
}

// Features are judged by suppression alone, so they are tested before the entity rules. For other
// entities, being alive and awake is enough, and a promoted one counts even when asleep.
bool EXTRACT_UTILS_is_source_alive(tag_t object) {
  if (object == NULL_TAG || TAG_ask_pointer_of_tag(object) == nullptr) return false;
  if (FREC_is_frec(object)) return SUP_ask_suppress_flag(object) == 0;
  if (!RM_is_entity(object)) return false;
  return (RM_is_alive(object) && !RM_ask_sleep_state(object)) || RM_ask_promoted_state(object);
}

std::vector<tag_t> Kora::SI::SCBodyFindCollectedBodiesFromQkeids(tag_t feature) {
  std::vector<tag_t> bodies;
  if (!FREC_is_frec(feature)) return bodies;
  for (tag_t body : FREC_ask_bodies(feature)) {
    // A feature's outputs may hold points as well; the rule collects bodies only.
    if (RM_is_entity(body) && RM_ask_entity_type(body) == 70 && RM_is_alive(body) && !RM_ask_sleep_state(body)) {
      bodies.push_back(body);
    }
  }
  return bodies;
}

void DUC_log_associated_delayable_objects(tag_t feature, bool, bool, bool, bool, void*, bool) {
  // Does nothing unless the feature's part is delaying geometry and expressions, so it can be
  // called without testing that first. The other arguments have no effect.
  if (!FREC_is_frec(feature) || !DUC_are_geometry_and_expressions_delayed(false, PartOf(feature))) return;
  DUC_delay_object(feature);
  // The sections and collectors the feature uses are delayed with it, not just the feature record.
  for (tag_t held : SC_ask_selection_of_feature(feature)) DUC_delay_object(held);
}

void Kora::FEATURE_RECORD::SetProdIntObjectTag(tag_t interface_object) {
  // Goes through the object manager's setter, as the other attribute changes here do, instead of
  // assigning the member directly.
  OM_set_tag(this, m_prodIntObjectAttId, interface_object);
}
