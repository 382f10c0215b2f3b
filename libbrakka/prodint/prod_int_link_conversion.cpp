// Conversion of direct links between parts into links through product interfaces: the source of
// each linked feature and inter-part expression is published in its own part, the link is
// re-pointed at the interface's copy, and the outcome is listed per part.
#include <es_solids.h>
#include <kora/cmerr_marks.h>
#include <kora/context.h>
#include <kora/duc.h>
#include <kora/error.h>
#include <kora/exp.h>
#include <kora/exp_interpart.h>
#include <kora/extract_features.h>
#include <kora/feature_duals.h>
#include <kora/feature_history.h>
#include <kora/feature_outputs.h>
#include <kora/feature_parms.h>
#include <kora/feature_update.h>
#include <kora/features.h>
#include <kora/l10n.h>
#include <kora/link_contexts.h>
#include <kora/link_sources.h>
#include <kora/linked_features.h>
#include <kora/occ.h>
#include <kora/occ_tree_walk.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/part_load.h>
#include <kora/part_state.h>
#include <kora/rm.h>
#include <kora/rm_hidden.h>
#include <kora/rm_records.h>
#include <kora/selection_intent.h>
#include <kora/sketches.h>
#include <kora/sm.h>
#include <kora/smart_objects.h>
#include <kora/syslog.h>
#include <kora/ui_status.h>
#include <kora/undo.h>
#include <kora/update_log.h>
#include <kora/xform.h>
#include <prod_int.h>
#include <prod_int_link_conversion.h>
#include <prod_int_objects.h>

#include <algorithm>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "prod_int_function_helpers.h"

namespace {

using Kora::UString;
using Kora::ProdInt::InterfaceObject;
using Kora::ProdInt::Internal::InterfaceOf;
using Kora::ProdInt::Internal::IsLoadedObject;
using Kora::ProdInt::Internal::PartOfLiveObject;
using Kora::ProdInt::Internal::WorkPartSwitch;

constexpr int kFeatureType = 205;
constexpr int kPointType = 2;
// Lines, arcs, conics and splines.
constexpr int kCurveTypes[] = {3, 5, 6, 9};
constexpr int kConversionError = 1055003;
// The update option the run works under: links follow their new sources at once.
constexpr int kConversionUpdateOption = 0x4000;
constexpr int kUpdateNow = 3;
// A smart point that follows its parents; any other option holds it where a history left it.
constexpr int kFollowsItsParents = 0;
// The body rule that collects the bodies of one feature.
constexpr int kFeatureBodiesRule = 41;
// The section rule that takes the curves and points of a feature.
constexpr int kFeatureCurvesRule = 31;

UString Localised(const char* key, const char* text) {
  return Kora::System::L10N::Localize("prod_int", key, text, "");
}

// Yields -1 for a null tag, a tag with no live object behind it and an object the record manager
// does not own, and sets the subtype to -1 as well. Callers can therefore compare the result with
// a type constant without testing the tag first.
int TypeOf(tag_t tag, int* subtype = nullptr) {
  int type = -1;
  int sub = -1;
  if (tag != NULL_TAG && TAG_ask_pointer_of_tag(tag) != nullptr && RM_is_entity(tag)) {
    RM_ask_entity_type_and_subtype(tag, &type, &sub);
  }
  if (subtype != nullptr) *subtype = sub;
  return type;
}

// Demands equality of the class id, so parameters of a class derived from the given one do not
// match. A tag that is no feature, or a feature without parameters, gives false.
bool ParmsExactly(tag_t feature, Kora::OM::ClassIdentifier class_id) {
  const Kora::OM::Object* parms = FREC_is_frec(feature) ? FREC_ask_parms_of_frec(feature) : nullptr;
  return parms != nullptr && parms->askClassId() == class_id;
}

// Takes over the text: it is copied into the string and then released, so the caller must not use
// the pointer again. Null becomes an empty string.
std::string Taken(char* text) {
  std::string out = text != nullptr ? text : "";
  SM_free(text);
  return out;
}

std::string PartName(tag_t part) { return Taken(PART_name_for_display(1, part)); }

// The naming call also fills a composition, which has to be released separately from the name. The
// name is already copied by then, so it does not depend on the composition.
std::string FeatureName(tag_t feature) {
  FREC_name_composition_s composition;
  std::string name = Taken(FREC_ask_displayed_name(feature, &composition));
  FREC_free_composition(&composition);
  return name;
}

// A record-manager object of the lists is a feature, anything else an expression.
std::string EntryName(tag_t tag) {
  if (FREC_is_frec(tag)) return FeatureName(tag);
  const auto* expression = Kora::OM::TagToTypedPointer<Kora::EXP_generic>(tag, Kora::EXP_genericClassId);
  return expression != nullptr ? expression->GetLHS().str() : std::string();
}

// Closes the temporary mark of one conversion: a success keeps its changes, a failure is rolled
// back to the mark.
void CloseTemporaryMark(int mark, bool converted) {
  if (converted) {
    CMERR_delete_to_mark(mark);
  } else {
    CMERR_undo_and_delete_mark(mark);
  }
}

// Gives an interface that has no copy yet its copy (and, when the user never named it, its
// default name) by editing it onto the object it publishes.
void GiveCopy(InterfaceObject* interface_object, tag_t object) {
  // Does nothing for a null interface or for one that already has a copy, so it can be called on
  // any interface that was looked up. The present comments and usage type are passed back in, so
  // that the edit carries them along.
  if (interface_object == nullptr || interface_object->m_extractFeatureTag != NULL_TAG) return;
  interface_object->EditQvTag(object, UString(), UString(interface_object->m_userComments),
                              false, interface_object->GetInterfaceUsageType());
}

// The interface that publishes the object, published now when it has none, with its copy.
InterfaceObject* PublishedWithCopy(tag_t object, tag_t* published) {
  *published = object;
  // The lookup goes from the object itself, to the feature of a point, to a new publication. The
  // second step keeps a point from being published again when its point feature already has an
  // interface. The out parameter tells which of the two tags carries the interface.
  InterfaceObject* found = InterfaceOf(PROD_INT_get_product_interface_of_tag(object, false, nullptr, nullptr));
  if (found == nullptr && TypeOf(object) == kPointType) {
    // The point feature whose result the point is.
    tag_t parents[2] = {NULL_TAG, NULL_TAG};
    MODL_ask_parent_frec(object, parents);
    const tag_t point_feature = parents[0];
    if (InterfaceObject* of_feature =
            InterfaceOf(PROD_INT_get_product_interface_of_tag(point_feature, false, nullptr, nullptr))) {
      found = of_feature;
      *published = point_feature;
    }
  }
  // Nothing was found, so the out parameter still holds the object itself. This branch does not go
  // through GiveCopy, and publishing can yield null. Both callers therefore test the interface and
  // its copy before they re-point a link.
  if (found == nullptr) return InterfaceOf(PROD_INT_add_qv_tag_to_interface(object, UString(), UString(), false));
  GiveCopy(found, *published);
  return found;
}

// The points a feature puts out: an extract's own copy, else the points among its bodies.
std::vector<tag_t> OutputPointsOf(tag_t feature) {
  std::vector<tag_t> points;
  const tag_t own = EXTRACT_ask_output(feature);
  if (TypeOf(own) == kPointType) {
    points.push_back(own);
    return points;
  }
  // Several points may come back here. PointMap depends on the count, as it can map a copy only
  // when that has exactly one point.
  for (tag_t body : FREC_ask_bodies(feature)) {
    if (TypeOf(body) == kPointType) points.push_back(body);
  }
  return points;
}

// The collector of a feature's parameters, made in the feature's part when it has none.
tag_t BodyCollectorOf(tag_t feature) {
  // The first selection input that is not a section counts as the collector. A new collector is
  // attached to the feature at once, so a later call finds it here instead of making another.
  for (tag_t input : SC_ask_selection_of_feature(feature)) {
    if (!SC_is_section(input)) return input;
  }
  const tag_t collector = SC_create_collector(PartOfLiveObject(feature), {});
  SC_add_selection_to_feature(feature, collector);
  return collector;
}

tag_t SectionOf(tag_t feature) {
  for (tag_t input : SC_ask_selection_of_feature(feature)) {
    if (SC_is_section(input)) return input;
  }
  return NULL_TAG;
}

bool IsBodyCopyParms(tag_t feature) {
  return FREC_parms_is_of_class(feature, Kora::COPY_BODY_feature_parmsClassId) ||
         FREC_parms_is_of_class(feature, Kora::EXTRBDY_feature_parmsClassId) ||
         FREC_parms_is_of_class(feature, Kora::MODL_mirror_body_parmsClassId);
}

bool IsExtractedSurfaceParms(tag_t feature) {
  return FREC_parms_is_of_class(feature, Kora::EXTRACT_parmsClassId) ||
         FREC_parms_is_of_class(feature, Kora::ExtractFaceParmsClassId);
}

// The sources a linked feature takes, narrowed to the one that matters for a curve feature whose
// section takes the curves of one feature and for a mirror feature.
std::vector<tag_t> NarrowedSources(tag_t feature) {
  std::vector<tag_t> sources = IP_ask_link_sources(feature, true);
  if (sources.empty()) return sources;
  // A curve feature is narrowed only when its section has exactly one rule, that rule takes the
  // curves of a feature, and its collector holds one object. That object then replaces the list,
  // so ten curves of one feature count as one source and not as ten. In other cases the full list
  // stays, and more than one source is refused later.
  if (ModlCurve_is_curves_frec(feature)) {
    const std::vector<tag_t> rules = SC_section_ask_rules(SectionOf(feature));
    if (rules.size() == 1 && SC_ask_rule_type(rules[0]) == kFeatureCurvesRule) {
      const std::vector<tag_t> inputs = SC_ask_collected_objects(SC_ask_use_collector(rules[0]));
      if (inputs.size() == 1) sources = inputs;
    }
  } else if (FREC_parms_is_of_class(feature, Kora::MODL_mirror_body_parmsClassId)) {
    // A mirror feature lists its body beside other inputs, and the body may come first or second.
    // With a loaded first source, {datum, body} loses the datum and {body, datum} is cut to the
    // body, so both end as {body}.
    const tag_t first = sources[0];
    if (IsLoadedObject(first)) {
      if (TypeOf(first) != ES_SOLID_ENTITY_TYPE) {
        sources.erase(sources.begin());
      } else {
        sources = {first};
      }
    } else if (sources.size() == 2 && IsLoadedObject(sources[1])) {
      // The first source is not loaded, so its type cannot be read and the second decides. If the
      // second is a solid entity it is the one kept. Otherwise the unloaded first one is kept, and
      // the caller's load checks can then report on it.
      sources = {TypeOf(sources[1]) == ES_SOLID_ENTITY_TYPE ? sources[1] : first};
    }
  }
  return sources;
}

// Converts a link that has one source in another part. The source is published in its own part and
// the link is then re-pointed at the copy, all under one temporary mark, so a failure at either
// step also takes back an interface made on the way.
PROD_INT_link_conversion_result ConvertSingleSource(tag_t feature, tag_t source, tag_t source_part,
                                                    const UString& part_name) {
  const bool same_part = source_part == PartOfLiveObject(feature);
  const tag_t entity = MOD_UI_disp_entity_of_ref(source);
  // A source without a displayable entity, or with one that is asleep, cannot be published. That
  // is reported only for a source in another part, because a link within its own part is not a
  // matter for conversion whatever the state of its source.
  if (entity == NULL_TAG || (RM_is_entity(entity) && RM_ask_sleep_state(entity))) {
    return same_part ? PROD_INT_LINK_NOT_CONCERNED : PROD_INT_LINK_NOT_ALIVE;
  }
  if (same_part) return PROD_INT_LINK_NOT_CONCERNED;

  const int mark = CMERR_set_temp_undo_mark("");
  // Publishing works on the source's part, so that part is the work part until the link is
  // re-pointed. The former work part is restored before the mark is closed.
  WorkPartSwitch work_part(source_part);
  tag_t published = NULL_TAG;
  InterfaceObject* interface_object = PublishedWithCopy(entity, &published);
  const PROD_INT_link_conversion_result result =
      interface_object == nullptr || interface_object->m_extractFeatureTag == NULL_TAG
          ? PROD_INT_LINK_NOT_SUPPORTED
          : PROD_INT_redirect_linked_feature_to_extract(feature, interface_object, part_name);
  work_part.Restore();
  CloseTemporaryMark(mark, result == PROD_INT_LINK_CONVERTED);
  return result;
}

// The checks run from the feature outwards: its parameters, its present link, its sources and then
// the part of the first source. The first one that fails sets the reason the user reads, so their
// order matters. Only a feature with a single source gets as far as a change to the model.
PROD_INT_link_conversion_result ConvertFeature(tag_t feature, const UString& part_name) {
  if (FREC_ask_parms_of_frec(feature) == nullptr) return PROD_INT_LINK_DATA_CORRUPTION;
  if (EXTRACT_UTILS_AskProductInterfaceOfLinkedFeature(feature) != NULL_TAG) return PROD_INT_LINK_ALREADY_CONVERTED;
  const std::vector<tag_t> sources = NarrowedSources(feature);
  // Without sources there is nothing to publish. A feature still marked as an inter-part link is
  // listed as dumb, while an ordinary feature is left out of the report.
  if (sources.empty()) return FREC_ask_link_facts(feature).interpart ? PROD_INT_LINK_DUMB : PROD_INT_LINK_NOT_CONCERNED;

  const tag_t source_part = PART_ask_part_of_object(sources[0]);
  // The part is judged by the first source alone. It must be a part and fully loaded, since
  // publishing adds objects to it.
  if (!PART_is_part(source_part) || PART_partially_loaded(source_part)) return PROD_INT_LINK_NOT_FULLY_LOADED;
  if (sources.size() == 1) return ConvertSingleSource(feature, sources[0], source_part, part_name);

  // From here on several sources remain and nothing is converted. The rest only picks the reason:
  // extracted surfaces, curves, faces and edges are listed as an unsupported source type, anything
  // else as having multiple sources.
  if (source_part == PartOfLiveObject(feature)) return PROD_INT_LINK_NOT_CONCERNED;
  if (IsExtractedSurfaceParms(feature)) return PROD_INT_LINK_NOT_SUPPORTED;
  int subtype = -1;
  const int type = TypeOf(MOD_UI_disp_entity_of_ref(sources[0]), &subtype);
  const bool curve = std::find(std::begin(kCurveTypes), std::end(kCurveTypes), type) != std::end(kCurveTypes);
  const bool face_or_edge =
      type == ES_SOLID_ENTITY_TYPE && (subtype == ES_SOLID_SUBTYPE_FACE || subtype == ES_SOLID_SUBTYPE_EDGE);
  return curve || face_or_edge ? PROD_INT_LINK_NOT_SUPPORTED : PROD_INT_LINK_MULTI_SOURCE;
}

// The map that re-points a linked point: from the published object to the copy's point, or, when
// the linked point is defined on a point that is no internal one, to a new extracted point of the
// copy's point in the link's own part that stands for the interface. Result 0 when it is made.
PROD_INT_link_conversion_result PointMap(tag_t feature, const InterfaceObject& interface_object,
                                         std::map<tag_t, tag_t>& map) {
  const tag_t extract = interface_object.m_extractFeatureTag;
  const tag_t published = interface_object.m_qvTag;
  bool new_point = false;
  const std::vector<tag_t> points = OutputPointsOf(feature);
  if (points.size() == 1) {
    const tag_t point = points[0];
    const tag_t defining = SO_ask_defining_entity(point);
    if (defining != NULL_TAG) {
      // A hidden defining entity counts as internal to the link. The link then takes the copy's
      // point directly, and the update option is read from the hidden entity. With a visible
      // defining entity the option is read from the point itself, and a new extracted point is
      // made.
      const bool internal = RM_is_entity(defining) && RM_is_hidden(defining);
      new_point = !internal;
      // An option other than following the parents means the point is held at an earlier state.
      // Re-pointing it would let it move to the latest one, so the link is refused.
      if (SO_ask_update_option(internal ? defining : point) != kFollowsItsParents) return PROD_INT_LINK_AT_TIMESTAMP;
    }
  } else {
    ERROR_report_assertion(__FILE__, __LINE__, "%s should not have multiple output points.", FeatureName(feature).c_str());
  }
  const std::vector<tag_t> extract_points = OutputPointsOf(extract);
  // The copy must put out exactly one point. With none or several there is no clear target, and
  // the result is unknown.
  if (extract_points.size() != 1) return PROD_INT_LINK_UNKNOWN;
  const tag_t target = new_point ? POINT_create_extract(PartOfLiveObject(feature), kUpdateNow, extract_points[0],
                                                        interface_object.askTag())
                                 : extract_points[0];
  map[published] = target;
  // A point published through its point feature is linked to as the point.
  if (FREC_is_frec(published)) map.emplace(FREC_ask_body_eid(published), target);
  return PROD_INT_LINK_CONVERTED;
}

// The map that re-points a linked body, face or mirror at the copy's body, with the copy's face and
// edge references standing for the source's. Result 0 also when the copy has no single body to
// map to (the map then stays empty).
PROD_INT_link_conversion_result BodyMap(tag_t feature, tag_t extract, tag_t published, std::map<tag_t, tag_t>& map) {
  // The mirror class is matched through the class query, the extracted body by its exact class id.
  // A linked feature of another kind is turned down before its collector or references are
  // touched.
  if (!FREC_parms_is_of_class(feature, Kora::MODL_mirror_body_parmsClassId) &&
      !ParmsExactly(feature, Kora::EXTRBDY_feature_parmsClassId)) {
    return PROD_INT_LINK_NOT_SUPPORTED;
  }
  if (!IsBodyCopyParms(feature)) return PROD_INT_LINK_DATA_CORRUPTION;
  if (IP_ask_timestamp_feature(feature) != NULL_TAG) return PROD_INT_LINK_AT_TIMESTAMP;
  const std::vector<tag_t> bodies = FREC_ask_bodies(extract);
  if (bodies.size() != 1 || bodies[0] == NULL_TAG || TAG_ask_pointer_of_tag(bodies[0]) == nullptr) {
    return PROD_INT_LINK_CONVERTED;
  }
  // The linked feature now collects the bodies of the copy, placed as its link places its source.
  SC_set_body_rule(BodyCollectorOf(feature), kFeatureBodiesRule, extract);
  // The body is entered before the face and edge references. Those are added with emplace, which
  // leaves an existing key alone, so they cannot displace this entry.
  map[published] = bodies[0];
  const Kora::OM::Object* parameters = FREC_ask_parms_of_frec(feature);
  PROD_INT_copy_reference_map_attribute(parameters, COPY_BODY_ask_face_map(extract), map);
  PROD_INT_copy_reference_map_attribute(parameters, COPY_BODY_ask_edge_map(extract), map);
  return PROD_INT_LINK_CONVERTED;
}

}  // namespace

// Takes a plain int, so a value outside the enumeration gets the unknown text. The two empty
// results are not seen in the report: converted links go to the other list, and ConvertPart skips
// features that are not concerned.
UString PROD_INT_ask_link_conversion_reason_text(int result) {
  switch (result) {
    case PROD_INT_LINK_CONVERTED:
    case PROD_INT_LINK_NOT_CONCERNED:
      return UString();
    case PROD_INT_LINK_ALREADY_CONVERTED:
      return Localised("ConvertLinkAlreadyConverted", "It is already converted.");
    case PROD_INT_LINK_DUMB:
      return Localised("ConvertLinkDumb", "It is a dumb link.");
    case PROD_INT_LINK_AT_TIMESTAMP:
      return Localised("ConvertLinkAtTimestamp", "It is at a fixed time stamp.");
    case PROD_INT_LINK_NOT_FULLY_LOADED:
      return Localised("ConvertLinkNotFullyLoaded", "The source is not fully loaded.");
    case PROD_INT_LINK_NOT_ALIVE:
      return Localised("ConvertLinkNotAlive", "The source is not alive.");
    case PROD_INT_LINK_MULTI_SOURCE:
      return Localised("ConvertLinkMultiSource", "There are multiple sources.");
    case PROD_INT_LINK_NOT_SUPPORTED:
      return Localised("ConvertLinkNotSupported", "Source type is not supported in product interface.");
    case PROD_INT_LINK_DATA_CORRUPTION:
      return Localised("ConvertLinkDataCorruption", "It has corrupted data.");
    default:
      return Localised("ConvertLinkUnknown", "Failure reason is unknown.");
  }
}

void PROD_INT_copy_reference_map_attribute(const Kora::OM::Object*,
                                           const std::vector<COPY_BODY_face_map_entry_s>& attribute,
                                           std::map<tag_t, tag_t>& map) {
  for (const COPY_BODY_face_map_entry_s& entry : attribute) {
    const tag_t old_tag = entry.source;
    const tag_t new_tag = entry.target;
    // Pairs with a null side are dropped, since a null key or target would be of no use to the
    // replacement. With emplace the first entry for a source wins: after 7 to 20, a later 7 to 31
    // changes nothing.
    if (old_tag != NULL_TAG && new_tag != NULL_TAG) map.emplace(old_tag, new_tag);
  }
}

// Does not rely on the reported success alone. The redirect also reports a conversion when its map
// stayed empty and no reference was replaced, so the feature is asked again for its interface. If
// it has none, the result becomes unknown.
PROD_INT_link_conversion_result PROD_INT_convert_linked_feature(tag_t feature, const UString& part_name) {
  const PROD_INT_link_conversion_result result = ConvertFeature(feature, part_name);
  if (result == PROD_INT_LINK_CONVERTED && EXTRACT_UTILS_AskProductInterfaceOfLinkedFeature(feature) == NULL_TAG) {
    return PROD_INT_LINK_UNKNOWN;
  }
  return result;
}

PROD_INT_link_conversion_result PROD_INT_redirect_linked_feature_to_extract(tag_t feature,
                                                                            InterfaceObject* interface_object,
                                                                            const UString& part_name) {
  if (interface_object == nullptr) return PROD_INT_LINK_UNKNOWN;
  const tag_t extract = interface_object->m_extractFeatureTag;
  const tag_t published = interface_object->m_qvTag;
  UI_set_status(("Converting " + FeatureName(feature) + " in part " + part_name.str()).c_str());
  std::map<tag_t, tag_t> map;

  if (SKETCH_is_extracted_frec(extract) || FREC_parms_is_of_class(extract, Kora::SKETCH_PARMSClassId) ||
      FREC_parms_is_of_class(extract, Kora::DPLANE_extract_parmsClassId) ||
      FREC_parms_is_of_class(extract, Kora::DAXIS_extract_parmsClassId)) {
    map[published] = EXTRACT_ask_output(extract);
  } else if (FREC_parms_is_of_class(extract, Kora::DATUM_CSYS_PARMSClassId)) {
    const tag_t own = EXTRACT_ask_output(extract);
    // The copy's own output is preferred. If it has none, the coordinate system is asked from the
    // datum feature instead.
    map[published] = own != NULL_TAG ? own : DATUM_CSYS_ask_csys_tag_of_datum_csys(extract);
  } else if (FREC_parms_is_of_class(extract, Kora::EXTRACT_point_parmsClassId)) {
    if (const auto result = PointMap(feature, *interface_object, map); result != PROD_INT_LINK_CONVERTED) return result;
  } else if (FREC_parms_is_of_class(extract, Kora::ModlCurve::ExtractCurvesParmsClassId)) {
    if (!ModlCurve_is_curves_frec(feature)) return PROD_INT_LINK_DATA_CORRUPTION;
    // Curves taken at time stamps of their source part keep them: a copy would follow the latest.
    std::vector<tag_t> stamps;
    EXTRACT_CURVES_ask_timestamp_list(feature, stamps);
    if (IP_ask_timestamp_feature(feature) != NULL_TAG || !stamps.empty()) return PROD_INT_LINK_AT_TIMESTAMP;
    // Curves can be mapped only when a whole feature was published, because the copy enters the
    // map as a feature. A single published curve would have no matching object on the other side.
    if (TypeOf(published) != kFeatureType) return PROD_INT_LINK_NOT_SUPPORTED;
    // The stand-in's curve copies keep no output curves of their own, so the feature alone maps.
    map[published] = extract;
  } else if (const auto result = BodyMap(feature, extract, published, map); result != PROD_INT_LINK_CONVERTED) {
    return result;
  }
  if (map.empty()) return PROD_INT_LINK_CONVERTED;
  // Any non-zero status counts as a failure. In a conversion run this makes ConvertSingleSource
  // roll back to its mark, which also removes an interface published just before.
  return IP_parms_replace_references(feature, map) != 0 ? PROD_INT_LINK_UNKNOWN : PROD_INT_LINK_CONVERTED;
}

// Works on the reference that caches the value from the other part, not on the formula that uses
// it. The source is published as in ConvertSingleSource, and the reference then takes its value
// from the interface's copy. The store may be null; it is only told that its inter-part
// expressions changed.
PROD_INT_link_conversion_result PROD_INT_convert_linked_expression(tag_t expression, tag_t part,
                                                                   Kora::ESS_part* store) {
  const tag_t source = EXP_kf_ask_source_of_cached_exp(expression);
  if (source == NULL_TAG) return PROD_INT_LINK_DUMB;
  // The source has to be loaded before its part can be asked for. The part is then checked on its
  // own, as a loaded expression can sit in a partially loaded part.
  if (!IsLoadedObject(source)) return PROD_INT_LINK_NOT_FULLY_LOADED;
  const tag_t source_part = PART_ask_part_of_object(source);
  if (source_part == part) return PROD_INT_LINK_NOT_SUPPORTED;
  if (!PART_is_part(source_part) || PART_partially_loaded(source_part)) return PROD_INT_LINK_NOT_FULLY_LOADED;
  // A source with the driven mark is taken for an interface's copy already. The check after the
  // conversion relies on the same mark.
  if (EXP_ask_driven_mark(source)) return PROD_INT_LINK_ALREADY_CONVERTED;

  const int mark = CMERR_set_temp_undo_mark("");
  WorkPartSwitch work_part(source_part);
  tag_t published = NULL_TAG;
  InterfaceObject* interface_object = PublishedWithCopy(source, &published);
  PROD_INT_link_conversion_result result = PROD_INT_LINK_NOT_SUPPORTED;
  if (interface_object != nullptr && interface_object->m_extractFeatureTag != NULL_TAG) {
    EXP_kf_set_source_of_cached_exp(expression, interface_object->m_extractFeatureTag);
    if (store != nullptr) store->SetInterpartExpressionsChanged(true);
    result = PROD_INT_LINK_CONVERTED;
  }
  work_part.Restore();
  CloseTemporaryMark(mark, result == PROD_INT_LINK_CONVERTED);
  if (result == PROD_INT_LINK_CONVERTED) {
    // The source is read back from the reference instead of being assumed. It must lie in another
    // part and carry the driven mark, otherwise the conversion is reported as unknown.
    const tag_t now = EXP_kf_ask_source_of_cached_exp(expression);
    if (PART_ask_part_of_object(now) == part || !EXP_ask_driven_mark(now)) result = PROD_INT_LINK_UNKNOWN;
  }
  return result;
}

// Gives a linked coordinate system a plain identity link when the transform it depends on has been
// moved. ConvertPart calls it before each conversion. It returns true only when the link
// definition was replaced; a feature that is not such a link, has neither flag set or lacks a
// parent object or transform is left as it is.
bool PROD_INT_reset_moved_linked_csys(tag_t feature) {
  if (!DATUM_CSYS_is_linked(feature)) return false;
  bool first_flag = false;
  bool second_flag = false;
  DATUM_CSYS_parms_ask_flags(feature, &first_flag, &second_flag);
  if (!first_flag && !second_flag) return false;
  const tag_t xform = IP_ask_xform(feature);
  if (xform == NULL_TAG) return false;
  std::vector<tag_t> objects;
  std::vector<tag_t> xforms;
  XFORM_ask_so_parents(xform, objects, xforms);
  if (objects.empty() || xforms.empty() || objects[0] == NULL_TAG || xforms[0] == NULL_TAG) return false;
  if (!XFORM_is_moved_pilo(xforms[0])) return false;
  static constexpr double kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  const tag_t identity = XFORM_create(PART_ask_part_of_object(xform), XFORM_ask_assy_context_of_xform(xform), kIdentity);
  // The new transform keeps the first parent object but gets no parent transforms, so the moved
  // one no longer plays a part. It is made in the part and assembly context of the old transform.
  XFORM_set_so_parents(identity, {objects[0]}, {});
  DATUM_CSYS_set_link_definition(feature, objects[0], identity, 1);
  return true;
}

// The start vectors run parallel to the parts, and the reasons run parallel to the links not
// converted. Each part owns the entries from its own start up to the start of the next part.
void PROD_INT_report_link_conversion(const std::vector<tag_t>& parts, const std::vector<size_t>& converted_starts,
                                     const std::vector<size_t>& not_converted_starts,
                                     const std::vector<tag_t>& converted, const std::vector<tag_t>& not_converted,
                                     const std::vector<PROD_INT_link_conversion_result>& reasons) {
  LISTING_WINDOW_open();
  const auto range_end = [&parts](const std::vector<size_t>& starts, size_t i, size_t size) {
    // With three parts, starts {0, 2, 2} and five entries, the first part owns 0 and 1, the second
    // owns none, and the last owns 2 to 4 because its end is the size of the list. An empty range
    // prints no heading.
    return i + 1 < parts.size() && i + 1 < starts.size() ? starts[i + 1] : size;
  };
  for (size_t i = 0; i < parts.size(); ++i) {
    LISTING_WINDOW_write_line("");
    LISTING_WINDOW_write_line(std::string(69, '*').c_str());
    LISTING_WINDOW_write_line(PartName(parts[i]).c_str());

    const size_t converted_from = i < converted_starts.size() ? converted_starts[i] : converted.size();
    const size_t converted_to = range_end(converted_starts, i, converted.size());
    if (converted_from < converted_to) {
      LISTING_WINDOW_write_line("");
      LISTING_WINDOW_write_line(
          Localised("ConvertLinkSuccess", "The following links are successfully converted to reference Product Interface.")
              .c_str());
      LISTING_WINDOW_write_line("");
      for (size_t k = converted_from; k < converted_to; ++k) {
        LISTING_WINDOW_write_line(("    " + EntryName(converted[k])).c_str());
      }
    }

    const size_t failed_from = i < not_converted_starts.size() ? not_converted_starts[i] : not_converted.size();
    const size_t failed_to = range_end(not_converted_starts, i, not_converted.size());
    if (failed_from < failed_to) {
      LISTING_WINDOW_write_line("");
      LISTING_WINDOW_write_line(Localised("ConvertLinkNotConverted", "The following links are not converted.").c_str());
      LISTING_WINDOW_write_line("");
      for (size_t k = failed_from; k < failed_to; ++k) {
        // Should there be fewer reasons than entries, the entry is still listed, with the unknown
        // text.
        const int reason = k < reasons.size() ? reasons[k] : PROD_INT_LINK_UNKNOWN;
        const char* separator = reason == PROD_INT_LINK_DATA_CORRUPTION ? "----" : " --- ";
        LISTING_WINDOW_write_line(
            ("    " + EntryName(not_converted[k]) + separator + PROD_INT_ask_link_conversion_reason_text(reason).str())
                .c_str());
      }
    }

    if (PART_partially_loaded(parts[i])) {
      LISTING_WINDOW_write_line("");
      LISTING_WINDOW_write_line(
          ("    " + Localised("ConvertLinkPartNotLoaded",
                              "The part is not fully loaded. No linked features or expressions in it can be converted.")
                          .str())
              .c_str());
    }
  }
}

namespace {

// Fits the callback form of the tree walk. The untyped pointer must be the address of a set of
// tags, as the call in the main function passes it.
bool CollectLoadedPart(tag_t part_occurrence, void* parts) {
  return PROD_INT_collect_loaded_part_of_part_occ(part_occurrence, static_cast<std::set<tag_t>*>(parts));
}

// What one run gathers, part by part.
struct ConversionLists {
  std::vector<tag_t> parts;
  std::vector<size_t> converted_starts;
  std::vector<size_t> not_converted_starts;
  std::vector<tag_t> converted;
  std::vector<tag_t> not_converted;
  std::vector<PROD_INT_link_conversion_result> reasons;

  void Record(tag_t tag, PROD_INT_link_conversion_result result) {
    if (result == PROD_INT_LINK_CONVERTED) {
      converted.push_back(tag);
    } else {
      not_converted.push_back(tag);
      reasons.push_back(result);
    }
  }
};

// Interfaces made before interfaces had copies get theirs, so that links can go through them.
void GiveLegacyInterfacesTheirCopies(tag_t part, const std::string& part_name) {
  int count = 0;
  tag_t* interfaces = nullptr;
  PROD_INT_ask_product_interface_tags(part, PROD_INT_ACTIVE, 0, &count, &interfaces);
  // The tags are copied so that the array can be released at once, before the early return and
  // before any edit of the interfaces.
  const std::vector<tag_t> tags(interfaces, interfaces + count);
  SM_free(interfaces);
  if (tags.empty()) return;
  UI_set_status(
      (UString::Format(Localised("ConvertLinkProdInt", "Converting %d product interface object in part ").c_str(), count)
           .str() +
       part_name)
          .c_str());
  WorkPartSwitch work_part(part);
  for (tag_t tag : tags) {
    if (InterfaceObject* interface_object = InterfaceOf(tag)) GiveCopy(interface_object, interface_object->m_qvTag);
  }
}

void ConvertPart(tag_t part, ConversionLists& lists) {
  // All three vectors grow before the load check. A partially loaded part then still has its place
  // in the report, with two empty ranges and the note that it could not be converted.
  lists.parts.push_back(part);
  lists.converted_starts.push_back(lists.converted.size());
  lists.not_converted_starts.push_back(lists.not_converted.size());
  if (PART_partially_loaded(part)) return;
  const size_t converted_before = lists.converted.size();
  const std::string part_name = PartName(part);

  GiveLegacyInterfacesTheirCopies(part, part_name);
  UI_set_status((Localised("ConvertLinkNotInProgress", "Converting linked objects in part ").str() + part_name).c_str());

  // The features are gathered before the first conversion, because converting can add features,
  // such as the copies and extracted points, and the walk should not run over a part that is
  // changing.
  std::vector<tag_t> features;
  Kora::CM_feature_record_iterator walk(part);
  for (tag_t feature = walk.next(); feature != NULL_TAG; feature = walk.next()) {
    if (FREC_is_browseable(feature)) features.push_back(feature);
  }
  for (tag_t feature : features) {
    // An earlier conversion, or its roll back, may have removed a feature gathered above, so each
    // tag is tested again before use.
    if (!FREC_is_frec(feature)) continue;
    PROD_INT_reset_moved_linked_csys(feature);
    const PROD_INT_link_conversion_result result = PROD_INT_convert_linked_feature(feature, UString(part_name));
    if (result == PROD_INT_LINK_NOT_CONCERNED) continue;
    // Only logged here; the update itself runs once at the end of the part.
    if (result == PROD_INT_LINK_CONVERTED) UPDATE_log_entity_to_update(feature);
    lists.Record(feature, result);
  }

  int count = 0;
  tag_t* visible = nullptr;
  EXP_generic_ask_visible_exps(part, &count, &visible);
  const std::vector<tag_t> expressions(visible, visible + count);
  SM_free(visible);
  Kora::ESS_part* store = EXP__ask_exp_part_of_part_for_edit(part);
  for (tag_t expression : expressions) {
    // The expressions were gathered before any of them was converted, so each is tested again.
    // Without a store no reference can be looked up, and all are passed over.
    if (store == nullptr || !EXP_is_expression(expression) || !EXP_kf_is_rhs_interpart_exp(expression)) continue;
    const tag_t reference = store->AskInterpartReference(EXP_ask_formula(expression));
    if (reference == NULL_TAG) continue;
    const PROD_INT_link_conversion_result result = PROD_INT_convert_linked_expression(reference, part, store);
    if (result == PROD_INT_LINK_CONVERTED) UPDATE_log_entity_to_update(reference);
    // The visible expression is listed, since that is what the user knows, while the reference is
    // what was converted. When two expressions share a reference, the first converts it and the
    // second normally finds the driven source and is listed as already converted.
    lists.Record(expression, result);
  }

  // Compares with the count taken at the start of this part, so conversions in earlier parts do
  // not cause an update here. Parts handled later then see this part's links already updated.
  if (lists.converted.size() > converted_before) UPDATE_do_update();
}

}  // namespace

// Runs over the loaded parts of the assembly under one undo mark, then reports. Returns 0 when
// there is nothing to do, when updates are delayed and after a finished run, even if single links
// were refused. Only an error that ends the run gives another code.
int PROD_INT_ConvertLinkedFeatureToReferenceProdInts() {
  const tag_t root_part = CONTEXT_ask_root_part();
  if (root_part == NULL_TAG) return 0;
  const tag_t root_occurrence = OCC_ask_root_part_occ(root_part);
  if (root_occurrence == NULL_TAG) return 0;

  if (DUC_is_session_delayed()) {
    LISTING_WINDOW_open();
    LISTING_WINDOW_write_line(Localised("ConvertLinkDelayOn",
                                        "You have to turn off the interpart update delay to make sure the linked "
                                        "features are up to data before you can convert them.")
                                  .c_str());
    return 0;
  }

  // A set, so a part that occurs many times in the assembly is converted and listed once.
  std::set<tag_t> part_set;
  OCC_apply_to_part_occ_tree(root_occurrence, 0, CollectLoadedPart, &part_set);
  if (part_set.empty()) return 0;

  const UString mark_name = Localised("ConvertLinkStart", "Convert Linked Feature");
  int status = 0;
  const int mark = UNDO_QK_set_mark(UNDO_QK_invisible, mark_name.c_str(), &status);
  // Raised before the update option is changed and outside the try block, so there is nothing to
  // restore and the error goes straight to the caller.
  if (status != 0) ERROR_raise(__FILE__, __LINE__, kConversionError, "Error from UNDO_QK_set_mark: %d.", status);
  UNDO_QK_set_mark_importance(mark, true);

  const int previous_option = UPDATE_ask_def_edu_option();
  UPDATE_set_def_edu_option(kConversionUpdateOption);
  // Needed at every end of the run, since the update option belongs to the session and would
  // otherwise stay changed for later commands.
  const auto finish = [previous_option] {
    UI_set_status("");
    UPDATE_set_def_edu_option(previous_option);
  };
  // After an error nothing of the run stays.
  const auto undo_run = [&] {
    // The option is restored before the undo, so it is back in place even if the undo fails and
    // raises an error.
    finish();
    if (const int undone = UNDO_QK_undo_to_mark(mark, mark_name.c_str()); undone != 0) {
      ERROR_raise(__FILE__, __LINE__, kConversionError, "Error from UUNDO_QK_undo_to_mark: %d.", undone);
    }
    UNDO_QK_delete_mark(mark, mark_name.c_str());
  };
  const auto failed = [](int code) {
    LISTING_WINDOW_open();
    LISTING_WINDOW_write_line("Failed to convert any linked feature due to unknown reason.");
    return code;
  };

  ConversionLists lists;
  try {
    // std::set walks its parts by ascending tag.
    for (tag_t part : part_set) ConvertPart(part, lists);
    // Still inside the try block, so an error while writing the report also undoes the
    // conversions.
    PROD_INT_report_link_conversion(lists.parts, lists.converted_starts, lists.not_converted_starts, lists.converted,
                                    lists.not_converted, lists.reasons);
  } catch (const Kora::Error::Exception& error) {
    undo_run();
    // Internal errors and failed assertions are the host's to handle once the run is undone.
    if (error.ShouldRethrow()) throw;
    return failed(error.askCode());
  } catch (const std::exception&) {
    // Standard exceptions carry no code of their own here, so a fixed one is returned. They are
    // not passed on to the caller.
    undo_run();
    return failed(ERROR_CODE_STANDARD_EXCEPTION);
  }
  finish();
  return 0;
}
