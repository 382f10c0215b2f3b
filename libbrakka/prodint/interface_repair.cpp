// Check and repair of one product interface: the defects of its internal extract feature (suppressed,
// consumed, copying a different body, referenced in its own part, threads on a user layer, out of
// place in the feature order), the repair of an extract referenced by features of its own part, and
// the map from what an extract made to the objects it copies.
#include <kora/error.h>
#include <kora/es_surface_host.h>
#include <kora/extract_features.h>
#include <kora/feature_groups.h>
#include <kora/feature_history.h>
#include <kora/feature_outputs.h>
#include <kora/feature_parms.h>
#include <kora/feature_references.h>
#include <kora/feature_sets.h>
#include <kora/feature_update.h>
#include <kora/features.h>
#include <kora/link_contexts.h>
#include <kora/link_source_states.h>
#include <kora/linked_features.h>
#include <kora/om.h>
#include <kora/reference_entities.h>
#include <kora/rm.h>
#include <kora/sketches.h>
#include <kora/sm.h>
#include <kora/undo.h>
#include <kora/update_log.h>
#include <prod_int_objects.h>
#include <prod_int_repair.h>
#include <prod_int_upkeep.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "interface_copy_internal.h"
#include "prodint/prod_int_kinds_internal.h"
#include "undo_mark_internal.h"

namespace {

using Kora::ProdInt::InterfaceObject;
using Kora::ProdInt::Copy::EntityType;
using Kora::ProdInt::Copy::kFeatureType;
using Kora::ProdInt::Copy::Live;
using Kora::ProdInt::Copy::PartOf;

// The defect words, by defect.
constexpr const char* kWords[] = {"OK",       "Legacy",   "Sleeping",          "Incorrect Orphan", "Self Referenced",
                                  "Incorrect Thread Layer", "Consumed", "Body Different"};

// Unsuppressing a copy the interface needs awake.
constexpr int kUnsuppressForInterface = 2;
// Breaking links keeps the geometry the feature has.
constexpr bool kKeepGeometry = true;
// A sketch letting go of features keeps its curves as they are.
constexpr int kKeepCurves = 1;
// Position argument for FREC_insert_feature_no_checking: the copy goes behind the feature named.
constexpr int kPlaceAfter = 2;
// Compared with what EntityType returns; it shares its number with kPlaceAfter but has nothing to
// do with it.
constexpr int kPointType = 2;

// The copy waits for the delayed update where the part delays, and the interface takes its status
// again at the next update.
void DelayAndLog(InterfaceObject* object, tag_t extract) {
  FREC_delay_product_interface_if_necessary(extract);
  UPDATE_log_entity_to_update(object->askTag());
}

// The feature that displays the published object: a feature is its own, a face the feature whose
// face label names it, a coordinate system its feature, another entity the feature holding it.
tag_t SourceFeatureOf(tag_t object) {
  if (!Live(object)) return NULL_TAG;
  if (FREC_is_frec(object)) return object;
  // The lookups run in this order, each only when the one before gave NULL_TAG. The result can
  // still be NULL_TAG, so callers have to test it.
  tag_t shown_by = MOD_UI_ask_frec_of_disp_entity(object);
  if (shown_by == NULL_TAG) shown_by = MODL_ask_feature_of_rm_entity(object);
  if (shown_by == NULL_TAG) es7171(&object, &shown_by);
  return shown_by;
}

std::vector<tag_t> PointsOf(tag_t feature) {
  int count = 0;
  tag_t* points = nullptr;
  SC_CURVE_ask_feature_points(1, &feature, false, false, &count, &points);
  std::vector<tag_t> out(points, points + count);
  SM_free(points);
  return out;
}

[[noreturn]] void Severe(int code, const char* text) { ERROR_severe(__FILE__, __LINE__, code, "%s", text); }

// Re-parents `referencing` and the features hidden under it onto the objects the extract copies.
bool ReparentOntoSources(InterfaceObject* object, tag_t extract, tag_t referencing) {
  // Without a map there is nothing to re-parent onto, so the links of the referencing feature are
  // broken with its geometry kept. False tells the caller that no parent changed and the copy need
  // not be moved for it.
  const auto map = PROD_INT_map_extract_outputs_to_sources(object, extract);
  if (map == nullptr) {
    EXTRACT_UTILS_BreakLinksIfNecessary(referencing, kKeepGeometry);
    return false;
  }
  std::vector<tag_t> features = {referencing};
  // The list starts with the referencing feature, and a hidden feature already in it is skipped,
  // so each one is re-parented once.
  for (tag_t hidden : MODL_REDEF_find_hidden_frecs(referencing, 0, 1)) {
    if (std::find(features.begin(), features.end(), hidden) == features.end()) features.push_back(hidden);
  }
  for (tag_t feature : features) FREC_replace_parent(feature, NULL_TAG, *map);
  return !features.empty();
}

// The extract itself refers to what it made: it is made again on the published object.
void RebuildExtract(InterfaceObject* object, tag_t extract, tag_t published) {
  EXTRACT_UTILS_BreakLinksIfNecessary(extract, kKeepGeometry);
  // This empties the interface's own tag, which is why the published object comes in as a
  // parameter: it has to be read before this step.
  object->SetQvTag(NULL_TAG);
  OM__log(object);
  object->SetIsModifiedStatus(1);
  SUP_unsuppress_feature(extract, kUnsuppressForInterface);
  // With nothing published the interface stays empty and the extract keeps its geometry without
  // links. Otherwise the same object is published again with the comments and usage type the
  // interface already had.
  if (published != NULL_TAG) {
    const char* comments = object->GetUserComments();
    object->EditQvTag(published, Kora::UString(""), Kora::UString(comments != nullptr ? comments : ""), false,
                      object->GetInterfaceUsageType());
  }
}

// The interface publishes nothing any more: the referencing feature stops taking the extract.
void LetGoOfExtract(tag_t extract, tag_t referencing) {
  // A feature without parameters is left alone, and so is one that is neither linked nor a sketch;
  // such a feature goes on taking the extract.
  if (FREC_ask_parms_of_frec(referencing) == nullptr) return;
  if (FREC_parms_is_linked(referencing)) {
    EXTRACT_UTILS_BreakLinksIfNecessary(referencing, kKeepGeometry);
  } else if (FREC_parms_is_of_class(referencing, Kora::SKETCH_PARMSClassId)) {
    // Only the references to this extract are cut; those to other features stay. The sketch is
    // then logged for update unless it is logged already.
    SKETCH_break_references_to_features(referencing, {extract}, kKeepCurves);
    if (!UPDATE_is_entity_logged(referencing)) UPDATE_log_entity_to_update(referencing);
  }
}

}  // namespace

namespace Kora::ProdInt {

// Call this only from inside a catch block: the bare throw raises the current exception again to
// find its type, and with none active it would end the program. An Error::Exception is reported as
// it is with the place added; another standard exception is converted first.
void ReportCaughtError(const char* file, int line) {
  try {
    throw;
  } catch (Error::Exception& error) {
    error.AddSourcePlace(file, line);
    error.Report();
  } catch (const std::exception& error) {
    Error::Severe severe = Error::Severe::Convert(error);
    severe.AddSourcePlace(file, line);
    severe.Report();
  }
}

// The caller sets the mark and this function deletes it, after success as well as after a failure
// that was undone. An error thrown by the work is reported here and comes back as false, so
// callers that care must look at the result. A failing undo or delete is raised to the caller
// instead.
bool RunInsideMark(int mark, const char* file, int line, const std::function<void()>& work,
                   const std::function<void()>& on_failure, const char* delete_failed) {
  bool done = true;
  try {
    work();
  } catch (const std::exception&) {
    done = false;
    ReportCaughtError(file, line);
    // Runs before the undo, so it still sees the state the work left behind. An empty function is
    // allowed.
    if (on_failure) on_failure();
    // An incomplete undo leaves the model between two states, so it is raised as severe and not
    // returned as false.
    if (UNDO_QK_undo_to_mark(mark) != 0) Severe(UNDO_QK_ERR_INCOMPLETE, "UNDO_QK_undo_to_mark failed");
  }
  const int deleted = UNDO_QK_delete_mark(mark);
  if (deleted != 0) Severe(deleted, delete_failed);
  return done;
}

}  // namespace Kora::ProdInt

// There are three cases: the extract refers to its own output and is rebuilt; another feature
// refers to it while an object is published and is moved onto the sources; or nothing is published
// and the feature lets go of the extract. Only the second can return true, so false does not mean
// that the repair failed.
bool PROD_INT_fix_self_reference(InterfaceObject* object, tag_t extract, tag_t referencing) {
  if (object == nullptr) return false;
  int status = 0;
  const int mark = UNDO_QK_set_mark(UNDO_QK_visible, "Fix product interface which is referenced in same part", &status);
  if (mark == 0) Severe(status, "UNDO_QK_set_mark failed");
  // Read before the work starts, because rebuilding clears the interface's tag.
  const tag_t published = object->GetQvTag();
  bool reparented = false;
  const bool done = Kora::ProdInt::RunInsideMark(
      mark, __FILE__, __LINE__,
      [&] {
        if (referencing == extract) {
          RebuildExtract(object, extract, published);
        } else if (published != NULL_TAG) {
          reparented = ReparentOntoSources(object, extract, referencing);
        } else {
          LetGoOfExtract(extract, referencing);
        }
      },
      nullptr, "UNDO_QK_delete_mark failed.");
  return done && reparented;
}

// Keys are the extract and what it made, values the objects to use in their place. The caller owns
// the map. Null means that no pairing can be given, for example for a feature class not handled
// here, and makes ReparentOntoSources break links instead. An empty map is a different answer: the
// class is handled but no pair was found.
std::unique_ptr<std::map<tag_t, tag_t>> PROD_INT_map_extract_outputs_to_sources(InterfaceObject* object,
                                                                                  tag_t extract) {
  if (object == nullptr || !FREC_is_frec(extract)) return nullptr;
  const tag_t published = object->GetQvTag();
  const tag_t source_feature = published != NULL_TAG ? SourceFeatureOf(published) : NULL_TAG;
  auto map = std::make_unique<std::map<tag_t, tag_t>>();
  const auto add = [&](tag_t from, tag_t to) {
    // A missing key is skipped, and emplace keeps the first value given for a key, so the order of
    // the calls below decides which pair wins.
    if (from != NULL_TAG) map->emplace(from, to);
  };
  using namespace Kora;
  if (FREC_parms_is_of_class(extract, SKETCH_PARMSClassId) && SKETCH_is_extracted_frec(extract) &&
      source_feature != NULL_TAG) {
    // The extracted sketch of this host takes no members of its own, so only the sketch and the
    // feature pair up.
    add(EXTRACT_ask_output(extract), published);
    add(extract, source_feature);
  } else if (FREC_parms_is_of_class(extract, DPLANE_extract_parmsClassId) && source_feature != NULL_TAG) {
    add(EXTRACT_ask_output(extract), published);
    // The features pair up only when the source is of the same extract class. Otherwise just the
    // output plane is mapped, and references to the extract feature itself stay. The axis case
    // below works the same way.
    if (FREC_parms_is_of_class(source_feature, DPLANE_extract_parmsClassId)) add(extract, source_feature);
  } else if (FREC_parms_is_of_class(extract, DAXIS_extract_parmsClassId) && source_feature != NULL_TAG) {
    add(EXTRACT_ask_output(extract), published);
    if (FREC_parms_is_of_class(source_feature, DAXIS_extract_parmsClassId)) add(extract, source_feature);
  } else if (DATUM_CSYS_is_csys_frec(extract) && DATUM_CSYS_is_csys_frec(source_feature)) {
    tag_t mine[7] = {};
    tag_t theirs[7] = {};
    DATUM_CSYS__ask_feature_components(extract, mine);
    DATUM_CSYS__ask_feature_components(source_feature, theirs);
    // Component 0 stands in when the extract names no output. The loop below then meets the same
    // key at i = 0 and its pair is dropped, so component 0 stays mapped to the published object.
    add(EXTRACT_ask_output(extract) != NULL_TAG ? EXTRACT_ask_output(extract) : mine[0], published);
    add(extract, source_feature);
    for (int i = 0; i < 7; ++i) {
      // Components pair by position, slot 3 with slot 3, and a slot that is empty on either side
      // gives no pair.
      if (mine[i] != NULL_TAG && theirs[i] != NULL_TAG) add(mine[i], theirs[i]);
    }
  } else if (FREC_parms_is_of_class(extract, EXTRACT_point_parmsClassId) && source_feature != NULL_TAG) {
    const tag_t output = EXTRACT_ask_output(extract);
    if (!POINT_is_point(output)) return nullptr;  // a point copy makes exactly one point
    const int type = EntityType(published);
    // The interface may publish a point or the feature that makes it. For a point the feature
    // comes from the lookup above; for a feature the point has to be found first. Another type
    // gives no map.
    if (type == kPointType) {
      add(output, published);
      add(extract, source_feature);
    } else if (type == kFeatureType) {
      // An associative point feature places its point; another point feature's is its first output.
      tag_t source_point = ABC_ask_curve(published);
      if (source_point == NULL_TAG) {
        const std::vector<tag_t> points = PointsOf(published);
        // A feature without a point cannot supply a source, so this is reported and the caller
        // falls back to breaking links.
        if (points.empty()) {
          ERROR_report_assertion(__FILE__, __LINE__, "Product Interface %d of point should only have one point output.",
                                 static_cast<int>(object->askTag()));
          return nullptr;
        }
        source_point = points.front();
      }
      add(output, source_point);
      add(extract, published);
    } else {
      return nullptr;
    }
  } else if (FREC_parms_is_of_class(extract, COPY_BODY_feature_parmsClassId) ||
             FREC_parms_is_of_class(extract, ModlCurve::ExtractCurvesParmsClassId)) {
    for (const auto& [output, sources] : EXTRACT_ask_outputs_and_sources(extract)) {
      // Only the first source counts: output 40 with sources 12 and 15 maps to 12. An output
      // without sources is skipped, and so is one that is its own first source, since replacing it
      // by itself would change nothing.
      if (!sources.empty() && sources.front() != output) add(output, sources.front());
    }
    const bool body_copy = FREC_parms_is_of_class(extract, COPY_BODY_feature_parmsClassId);
    // A body copy pairs with whatever feature the source has, a curve extract only with a curve
    // feature. If that fails, the output pairs found above are still returned.
    if (source_feature != NULL_TAG && ((body_copy && FREC_is_frec(source_feature)) ||
                                       (!body_copy && FREC_is_curve_frec(source_feature)))) {
      add(extract, source_feature);
    }
  } else {
    return nullptr;
  }
  return map;
}

const char* PROD_INT_defect_word(PROD_INT_defect_t defect) {
  // The defect value is the index into kWords, so the words must keep the order of the
  // enumeration. A defect added before PROD_INT_DEFECT_NO_INTERFACE needs its word there too, or
  // this reads past the array.
  return defect >= PROD_INT_DEFECT_OK && defect < PROD_INT_DEFECT_NO_INTERFACE ? kWords[defect] : nullptr;
}

// The word is a string constant that the caller must not free. It is null when the tag is no
// product interface.
const char* PROD_INT_check_fix_prod_int_tag(tag_t interface_object, bool fix, bool reorder, bool compare_body) {
  return PROD_INT_defect_word(PROD_INT_check_fix_prod_int_defect(interface_object, fix, reorder, compare_body));
}

// One defect is returned although several may be found and repaired: a later check overwrites an
// earlier one. A sleeping copy with a dependent in its own part comes back as self referenced, and
// a wrong thread layer overrides both. With fix set the result still names what was found before
// the repair.
PROD_INT_defect_t PROD_INT_check_fix_prod_int_defect(tag_t interface_object, bool fix, bool reorder,
                                                     bool compare_body) {
  InterfaceObject* object = Kora::ProdInt::AskInterfaceObject(interface_object);
  if (object == nullptr) return PROD_INT_DEFECT_NO_INTERFACE;
  const tag_t extract = object->GetExtractFeatureTag();
  if (extract == NULL_TAG) return PROD_INT_DEFECT_LEGACY;
  // An extract tag that is not a feature leaves nothing to check, and is not reported as a defect.
  if (!FREC_is_frec(extract)) return PROD_INT_DEFECT_OK;
  Kora::FEATURE_RECORD* record = FREC_ask_record(extract);
  const PROD_INT_object_type_t kind = object->GetQvObjectType();
  const bool suppressed = SUP_ask_suppress_flag(extract) != 0;
  PROD_INT_defect_t defect = PROD_INT_DEFECT_OK;

  if (object->GetInternalStatus() == PROD_INT_ORPHAN) {
    if (suppressed) {
      defect = PROD_INT_DEFECT_INCORRECT_ORPHAN;
      // The copy stays suppressed; it is the status that is changed to agree with it.
      if (fix) object->SetProdIntStatus(PROD_INT_MODELED_AWAY);
    }
  } else if (object->GetInternalStatus() == PROD_INT_ACTIVE) {
    const tag_t published = object->GetQvTag();
    // Suppression is tested first because the next test answers for suppressed and consumed alike;
    // what reaches it here can only be consumed.
    if (suppressed) {
      defect = PROD_INT_DEFECT_SLEEPING;
      if (fix) SUP_unsuppress_feature(extract, kUnsuppressForInterface);
    } else if (PROD_INT_IsInternalExtractSuppressedOrConsumed(interface_object)) {
      defect = PROD_INT_DEFECT_CONSUMED;
      // Nothing is mended on the spot: the copy is left to an update, so a check made straight
      // afterwards may still find the defect.
      if (fix) DelayAndLog(object, extract);
    } else if ((Kora::ProdInt::IsBodyKind(kind) || kind == PROD_INT_SINGLE_FACE_TYPE) && published != NULL_TAG &&
               (compare_body || PROD_INT_has_parents_of_different_owners(record)) &&
               PROD_INT_CheckPromoProtoBodyDifference(published, record, kind == PROD_INT_SINGLE_FACE_TYPE)) {
      // The bodies are compared only when the caller asks for it or when the record has parents of
      // different owners. The passes after loading do not ask, so there the second condition
      // decides.
      defect = PROD_INT_DEFECT_BODY_DIFFERENT;
      if (fix) DelayAndLog(object, extract);
    }
  }

  bool reparented = false;
  if (FREC_ask_parms_of_frec(extract) != nullptr) {
    for (tag_t referenced : FREC_parms_ask_referenced_objects(extract)) {
      // A referenced object that the extract itself displays means the extract depends on its own
      // output.
      if (MOD_UI_ask_frec_of_disp_entity(referenced) != extract) continue;
      defect = PROD_INT_DEFECT_SELF_REFERENCED;
      if (fix) reparented = PROD_INT_fix_self_reference(object, extract, extract);
      // One rebuild deals with the whole extract, so further references need no look.
      break;
    }
    const std::vector<tag_t> exempt = FREC_ask_related_objects(extract);
    const tag_t part = PartOf(extract);
    for (tag_t dependent : MODL_ask_feature_dependents(extract, 1)) {
      // Dependents in other parts and feature groups do not count as self references; neither do
      // the related objects tested next.
      if (PartOf(dependent) != part || FSET_frec_is_a_group(dependent)) continue;
      if (std::find(exempt.begin(), exempt.end(), dependent) != exempt.end()) continue;
      defect = PROD_INT_DEFECT_SELF_REFERENCED;
      // One dependent moved onto the sources is enough to have the order checked below, and a
      // later one that fails does not take that back.
      if (fix && PROD_INT_fix_self_reference(object, extract, dependent)) reparented = true;
    }
  }

  // The record is asked for again because the repairs above may have changed the feature since it
  // was first read.
  if (PROD_INT_IsThreadsOnIncorrectLayer(FREC_ask_record(extract), fix)) defect = PROD_INT_DEFECT_INCORRECT_THREAD_LAYER;

  // Both tags are read afresh, since a rebuild clears the published object and sets it again
  // through EditQvTag.
  const tag_t published = object->GetQvTag();
  const tag_t copy = object->GetExtractFeatureTag();
  if (fix && published != NULL_TAG && (reorder || reparented) && FREC_is_frec(copy)) {
    const tag_t latest = EXTRACT_UTILS_GetLatestFrecAndBrefsOfEntity(published, Kora::ProdInt::IsBodyKind(kind));
    // The copy belongs directly behind the latest feature of what it copies. With that feature at
    // time stamp 41, a copy at 42 stays, while one at 40 or 57 is moved.
    if (latest != NULL_TAG && latest != copy && FREC_ask_time_stamp(copy) != FREC_ask_time_stamp(latest) + 1) {
      FREC_insert_feature_no_checking(copy, latest, kPlaceAfter);
    }
  }
  return defect;
}
