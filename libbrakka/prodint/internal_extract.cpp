// The hidden copy a product interface owns and other parts link through: the internal extract
// feature of a geometric interface (made, re-targeted, flipped and unlinked here) and the driven
// expression of an expression interface ("_PI" names), breaking the link to the published object,
// and marking what the extract feature holds as owned by a product interface.
#include <es_solids.h>
#include <groups.h>
#include <kora/bref.h>
#include <kora/callback.h>
#include <kora/datum_planes.h>
#include <kora/duc.h>
#include <kora/error.h>
#include <kora/es_entity_display.h>
#include <kora/exp.h>
#include <kora/exp_interpart.h>
#include <kora/extract_features.h>
#include <kora/feature_duals.h>
#include <kora/feature_groups.h>
#include <kora/feature_parms.h>
#include <kora/feature_update.h>
#include <kora/features.h>
#include <kora/frec_refs.h>
#include <kora/l10n.h>
#include <kora/layer_manager.h>
#include <kora/link_contexts.h>
#include <kora/link_source_states.h>
#include <kora/optional_attributes.h>
#include <kora/part.h>
#include <kora/part_navigator.h>
#include <kora/rdebug.h>
#include <kora/reference_entities.h>
#include <kora/rm.h>
#include <kora/rm_hidden.h>
#include <kora/selection_intent.h>
#include <kora/sketches.h>
#include <kora/sm.h>
#include <kora/smart_objects.h>
#include <kora/ui_dialogs.h>
#include <kora/undo.h>
#include <kora/update_log.h>
#include <links_info_utils.h>
#include <prod_int_extract.h>
#include <prod_int_messages.h>
#include <prod_int_objects.h>
#include <prod_int_upkeep.h>

#include <map>
#include <set>
#include <string>

#include "interface_copy_internal.h"
#include "prod_int_internal.h"

namespace Kora::ProdInt {

namespace {

using Copy::kFeatureType;
using Copy::kGroupType;
using Copy::Live;
using Copy::PartOf;

constexpr int kUpdateNow = 3;
// The system layer the sketch of an interface's sketch copy is kept on, out of the user's layers.
constexpr int kCopySketchLayer = 271;

int TypeOf(tag_t tag, int* subtype = nullptr) {
  int type = -1;
  int sub = -1;
  if (Live(tag) && RM_is_entity(tag)) RM_ask_entity_type_and_subtype(tag, &type, &sub);
  if (subtype != nullptr) *subtype = sub;
  return type;
}

// Raised inside the extract work and handled in its tail.
[[noreturn]] void Refuse(int code, const char* format, tag_t tag) { ERROR_raise(__FILE__, __LINE__, code, format, tag); }

// Alive for an extract: no suppressed feature, a live entity the host keeps awake (or a promoted
// one), and for solid entities none whose feature is suppressed or that was consumed.
bool IsAlive(tag_t object) {
  if (!EXTRACT_UTILS_is_source_alive(object)) return false;
  if (TypeOf(object) != ES_SOLID_ENTITY_TYPE) return true;
  PROD_INT_status_t status = PROD_INT_ACTIVE;
  return !Assy::Linkra::InfoUtils::DetermineIfSuppressedOrConsumed(object, Assy::Linkra::InfoUtils::CHECK_OBJECT,
                                                                   &status, nullptr);
}

// The section rule that takes the object into a curve extract, -1 when none does.
int CurveRuleOf(tag_t object) {
  int subtype = -1;
  const int type = TypeOf(object, &subtype);
  if (type == ES_SOLID_ENTITY_TYPE) return subtype == ES_SOLID_SUBTYPE_EDGE ? 0 : -1;
  if (type == 3 || type == 5 || type == 6 || type == 9) return 30;
  if (type == kFeatureType && !FREC_is_a_feat_frec(object)) return 31;
  if (type == kFeatureType && !FREC_ContainAnyBodyFeature(object)) {
    int count = 0;
    tag_t* curves = nullptr;
    SC_CURVE_ask_feature_curves(1, &object, true, &count, &curves);
    SM_free(curves);
    int points = 0;
    tag_t* found = nullptr;
    SC_CURVE_ask_feature_points(1, &object, true, false, &points, &found);
    SM_free(found);
    if (count > 0 || points > 0) return 31;
  }
  return -1;
}

// The defining feature is looked for from a solid's body.
tag_t DefiningEntity(tag_t object, bool body_path) {
  if (TypeOf(object) != ES_SOLID_ENTITY_TYPE) return object;
  unsigned int body = 0;
  ES_solid_ask_body(object, &body);
  return body != 0 && (body_path || body != object) ? body : object;
}

// Shows the copy's own object again, however it was put out of sight.
void MakeVisible(tag_t object) {
  if (!RM_is_entity(object)) return;
  if (ES_is_blanked(object)) ES_write_blank_status(object, 0);
  RM_set_hidden(object, false);
}

// The flip-normal option of the datum a plane or axis copy outputs (none yet: not flipped).
bool AskDatumFlip(tag_t datum) {
  if (DPLANE_is_datum_plane(datum)) return DPLANE_ask_flip_normal(datum);
  return TypeOf(datum) == DAXIS_ENTITY_TYPE && DAXIS_ask_flip_normal(datum);
}

void SetDatumFlip(tag_t datum, bool flip) {
  if (DPLANE_is_datum_plane(datum)) {
    DPLANE_set_flip_normal(datum, flip);
  } else if (TypeOf(datum) == DAXIS_ENTITY_TYPE) {
    DAXIS_set_flip_normal(datum, flip);
  }
}

// A point feature is copied through its point.
tag_t PointOf(tag_t object) { return TypeOf(object) == kFeatureType ? FREC_ask_body_eid_p(object) : object; }

void UndelayWithHeldObjects(tag_t feature) {
  if (!DUC_is_object_on_duc_set(feature) || !DUC_is_object_out_of_date(feature)) return;
  DUC_undelay_object(feature);
  for (tag_t held : SC_ask_selection_of_feature(feature)) DUC_undelay_object(held);
}

// The extract module's inherit settings for the interface's copy (colour yes, layer no), put back
// however the work ends.
class InheritSettingsScope {
 public:
  InheritSettingsScope() : saved_(EXTRACT_ask_inherit_settings()) { EXTRACT_set_inherit_settings({true, false}); }
  ~InheritSettingsScope() { EXTRACT_set_inherit_settings(saved_); }
  InheritSettingsScope(const InheritSettingsScope&) = delete;
  InheritSettingsScope& operator=(const InheritSettingsScope&) = delete;

 private:
  EXTRACT_inherit_settings_s saved_;
};

void DeleteMark(int mark) {
  if (UNDO_QK_delete_mark(mark) != 0) ERROR_severe(__FILE__, __LINE__, 0, "UNDO_QK_delete_mark failed.");
}

// The map from the previous source to the new one, with the reference records that stand for them
// (face and edge records, body references) when both have one.
std::map<tag_t, tag_t> SourceMap(tag_t previous, tag_t source) {
  std::map<tag_t, tag_t> map{{previous, source}};
  int subtype = -1;
  if (TypeOf(previous, &subtype) != ES_SOLID_ENTITY_TYPE || TypeOf(source) != ES_SOLID_ENTITY_TYPE) return map;
  const auto first = [](const std::vector<tag_t>& records) { return records.empty() ? NULL_TAG : records.front(); };
  tag_t old_record = NULL_TAG;
  tag_t new_record = NULL_TAG;
  if (subtype == ES_SOLID_SUBTYPE_FACE) {
    old_record = first(FREF_find_frefs_of_face(ES_solid_ask_gemkor_tag(previous)));
    new_record = first(FREF_find_frefs_of_face(ES_solid_ask_gemkor_tag(source)));
  } else if (subtype == ES_SOLID_SUBTYPE_EDGE) {
    old_record = first(EREF_find_erefs_of_edge(ES_solid_ask_gemkor_tag(previous)));
    new_record = first(EREF_find_erefs_of_edge(ES_solid_ask_gemkor_tag(source)));
  } else if (subtype == ES_SOLID_SUBTYPE_BODY) {
    old_record = BREF_ask_bref_of_eidbody(previous);
    new_record = BREF_ask_bref_of_eidbody(source);
  }
  if (old_record != NULL_TAG && new_record != NULL_TAG) map.emplace(old_record, new_record);
  return map;
}

// After the copy took a new source, whatever its dependents took through the entities of the
// previous source follows to their counterparts in the new one. True when anything matched.
bool MatchEntities(tag_t extract, tag_t previous, tag_t source, const std::map<tag_t, tag_t>& map) {
  EXTRACT_pem_set_t pems;
  if (!EXTRACT_UTILS_NameGeomMatchingExtractEntities(extract, previous, source, map, &pems)) return false;
  if (RDEBUG_ask_flag("PROD_INT_general_debug", 1) != 0) {
    ERROR_lprintf("Pem Set After Name and Geom Matching\n");
    for (const EXTRACT_pem_s& pem : pems) {
      for (size_t i = 0; i < pem.old_refs.size() && i < pem.new_refs.size(); ++i) {
        ERROR_lprintf("printOutPemSet: PEM Index %d, oldRef %d, newRef %d\n", pem.index,
                      static_cast<int>(pem.old_refs[i]), static_cast<int>(pem.new_refs[i]));
      }
    }
  }
  int count = 0;
  tag_t* children = nullptr;
  PARTNAV_ask_children_features_of_feature(extract, &count, &children);
  const std::vector<tag_t> dependents(children, children + count);
  SM_free(children);
  for (const EXTRACT_pem_s& pem : pems) EXTRACT_UTILS_apply_pem(extract, pem, dependents);
  return true;
}

void ReplaceReferences(tag_t extract, const std::map<tag_t, tag_t>& map) {
  if (const int code = EXTRACT_replace_references(extract, map); code != 0) {
    ERROR_raise(__FILE__, __LINE__, code, "Failed to create internal extract.");
  }
}

// The geometric interface's extract work between the undo mark and the tail.
struct ExtractWork {
  tag_t extract = NULL_TAG;
  bool changed = false;
  bool body_path = false;
};

void EditExtractOfKind(GeomInterfaceObject& self, ExtractWork& work, tag_t previous_tag, bool previous_flip);

}  // namespace

// ---- Geometric interfaces -------------------------------------------------------------------------

tag_t GeomInterfaceObject::CreateOrEditExtractFeature(tag_t previous_tag, bool previous_flip) {
  int mark_status = 0;
  const int mark = UNDO_QK_set_mark(1, nullptr, &mark_status);
  if (mark == 0) ERROR_severe(__FILE__, __LINE__, mark_status, "UNDO_QK_set_mark failed");
  ExtractWork work;
  work.extract = FREC_is_frec(m_extractFeatureTag) ? m_extractFeatureTag : NULL_TAG;
  const tag_t previous_extract = work.extract;
  bool unsuppressed_from_insert_mode = false;
  int failure = 0;
  std::string failure_message;
  {
    InheritSettingsScope inherit;
    if (m_qvTag == NULL_TAG) {
      if (work.extract != NULL_TAG && EXTRACT_is_linked(work.extract)) {
        if (SUP_ask_suppress_flag(work.extract) != 0) SUP_unsuppress_feature(work.extract, 100);
        UndelayWithHeldObjects(work.extract);
        EXTRACT_parms_disassociate(work.extract);
        EXTRACT_parms_make_unlinked(work.extract);
        UPDATE_log_entity_to_be_updated(work.extract);
      } else if (work.extract == NULL_TAG) {
        SetProdIntStatus(PROD_INT_DELETED_FROM_PART);
      }
    } else {
      try {
        if (work.extract != NULL_TAG) {
          if (FREC_ask_parms_of_frec(work.extract) == nullptr) {
            Refuse(670060, "Internal Extract does not have parms.", work.extract);
          }
          if (SUP_is_insert_mode_suppressed_frec(work.extract) && SUP_ask_suppress_flag(work.extract) != 0) {
            SUP_unsuppress_feature(work.extract, 106);
            unsuppressed_from_insert_mode = true;
          }
        }
        EditExtractOfKind(*this, work, previous_tag, previous_flip);
      } catch (const Error::Exception& error) {
        failure = error.askCode();
        failure_message = error.askMessage();
      }
    }
  }
  if (m_qvTag == NULL_TAG) {
    SetExtractFeatureTag(work.extract);
    DeleteMark(mark);
    return work.extract;
  }

  if (failure == 0 && work.extract != NULL_TAG) {
    // The interface has settled its copy: the edits made here are taken.
    EXTRACT_parms_set_edited(work.extract, false);
    // Threads hung on the copy keep their arcs off the user's layers.
    PROD_INT_IsThreadsOnIncorrectLayer(FREC_ask_record(work.extract), true);
    if (GetQvObjectType() == PROD_INT_SKETCH_TYPE) {
      // The copied sketch is kept off the user's layers.
      if (const tag_t sketch = SKETCH_ask_sketch_of_feature(work.extract); sketch != NULL_TAG) {
        Display::LayerManager::MoveToLayer(sketch, kCopySketchLayer);
      }
    }
    // The copy stands right after the feature that defines what it copies, and keeps a suppression
    // it had in insert mode while that feature is still suppressed so.
    const tag_t latest = EXTRACT_UTILS_GetLatestFrecAndBrefsOfEntity(DefiningEntity(m_qvTag, work.body_path),
                                                                      work.body_path);
    if (latest != NULL_TAG && latest != work.extract) {
      FREC_insert_feature_no_checking(work.extract, latest, 2);
      if (unsuppressed_from_insert_mode && SUP_is_insert_mode_suppressed_frec(latest) &&
          SUP_ask_suppress_flag(latest) != 0) {
        SUP_suppress_feature(work.extract, 106);
        SUP_set_insert_mode_suppressed_frec(work.extract, true);
      }
    } else if (!work.changed && unsuppressed_from_insert_mode) {
      SUP_suppress_feature(work.extract, 106);
      SUP_set_insert_mode_suppressed_frec(work.extract, true);
    }
    if (work.changed && SUP_ask_suppress_flag(work.extract) != 0) SUP_unsuppress_feature(work.extract, 11);
    DeleteMark(mark);
  } else if (failure != 0) {
    if (UNDO_QK_undo_to_mark(mark) != 0) ERROR_severe(__FILE__, __LINE__, failure, "UNDO_QK_undo_to_mark failed.");
    DeleteMark(mark);
    if (failure != PROD_INT_ERR_LEGACY_GEOMETRY_NOT_ALIVE) {
      ERROR_raise(__FILE__, __LINE__, failure, "Failed to create internal extract.");
    }
    const UString title =
        System::L10N::Localize("ProdInt_InterfaceObject", "DialogTitle", "Product Interface", "Assemblies:Tools->Product Interface");
    const UString text = System::L10N::Localize("ProdInt_InterfaceObject", "InfoMessage",
                                  "Cannot convert all product interface objects as their source entity is not all alive",
                                  "Assemblies:Tools->Product Interface");
    MT_user_controlled_message("Assemblies_ProductInterface_ConvertInfo", 2, title, text);
    if (IsBeingMade()) {
      // A new interface whose source is dead would stay Active with no copy to link through: its
      // maker hears why and the factory keeps nothing of it.
      ERROR_raise(__FILE__, __LINE__, failure, "%s", failure_message.c_str());
    }
    // The undo put back the copy the interface had (a point's extract-curves copy that was to give
    // way); without one the interface goes on without a copy.
    work.extract = previous_extract;
  } else {
    DeleteMark(mark);
  }

  SetExtractFeatureTag(work.extract);
  SetProductInterfaceOwnedObjects();
  if (work.changed && work.extract != NULL_TAG && UPDATE_is_object_logged(work.extract)) {
    if (DUC_is_object_on_duc_set(work.extract) && DUC_is_object_out_of_date(work.extract)) {
      SetInternalStatus(PROD_INT_OUT_OF_DATE);
    }
    DUC_log_associated_delayable_objects(work.extract, true, true, true, false, nullptr, false);
  }
  return work.extract;
}

namespace {

// The dispatch on the published object: makes or edits the extract of its kind; raises on a refusal.
void EditExtractOfKind(GeomInterfaceObject& self, ExtractWork& work, tag_t previous_tag, bool previous_flip) {
  const tag_t source = self.m_qvTag;
  const bool flip = self.m_flip;
  const tag_t part = PartOf(source);
  const bool source_changed = source != previous_tag;
  // Edits an existing extract onto the new source: directly without a previous object, else
  // through a map from the previous object to the new one.
  const auto retarget_from = [&](tag_t from, tag_t to, auto&& redefine) {
    if (previous_tag == NULL_TAG) {
      redefine();
    } else if (int code = EXTRACT_replace_references(work.extract, {{from, to}}); code != 0) {
      ERROR_raise(__FILE__, __LINE__, code, "Failed to create internal extract.");
    }
    work.changed = true;
  };
  const auto retarget = [&](auto&& redefine) { retarget_from(previous_tag, source, redefine); };
  const auto link_back = [&](tag_t extract) {
    work.extract = extract;
    FREC_ask_record(extract)->SetProdIntObjectTag(self.askTag());
    work.changed = true;
  };

  switch (self.GetQvObjectType()) {
    case PROD_INT_SINGLE_FACE_TYPE:
      if (work.extract != NULL_TAG) {
        if (FREC_parms_is_of_class(work.extract, ExtractFaceParmsClassId)) {
          Refuse(PROD_INT_ERR_GEOMETRY_TYPE_CHANGED, "The input to Product Interface[%u] is an invalid type.", self.askTag());
        }
        const std::map<tag_t, tag_t> map = SourceMap(previous_tag, source);
        if (source_changed && previous_tag == NULL_TAG) {
          EXTRACT_set_definition(work.extract, source);
          work.changed = true;
        } else if (source_changed) {
          ReplaceReferences(work.extract, map);
          work.changed = true;
        }
        if (EXTRACT_ask_reverse(work.extract) != flip) {
          EXTRACT_set_reverse(work.extract, flip);
          work.changed = true;
        }
        if (work.changed) {
          MatchEntities(work.extract, previous_tag, source, map);
          self.SetProdIntStatus(PROD_INT_ACTIVE);
          EXTRACT_set_reverse(work.extract, flip);
          UPDATE_log_entity_to_update(work.extract);
        }
      } else {
        if (!IsAlive(source)) Refuse(PROD_INT_ERR_LEGACY_GEOMETRY_NOT_ALIVE, "The input face [%u] is not alive.", source);
        link_back(EXTRACT_UTILS_ExtractSingleFaceFromSource(source, part, kUpdateNow));
        EXTRACT_set_reverse(work.extract, flip);
      }
      return;

    case PROD_INT_DATUM_PLANE_TYPE:
    case PROD_INT_DATUM_AXIS_TYPE:
    case PROD_INT_DATUM_CSYS_TYPE: {
      const OM::ClassIdentifier kind = self.GetQvObjectType() == PROD_INT_DATUM_PLANE_TYPE  ? DPLANE_extract_parmsClassId
                                       : self.GetQvObjectType() == PROD_INT_DATUM_AXIS_TYPE ? DAXIS_extract_parmsClassId
                                                                                       : DATUM_CSYS_PARMSClassId;
      if (work.extract != NULL_TAG) {
        if (!FREC_parms_is_of_class(work.extract, kind)) {
          Refuse(PROD_INT_ERR_GEOMETRY_TYPE_CHANGED, "The input to Product Interface[%u] is an invaliod type.", self.askTag());
        }
        if (kind != DATUM_CSYS_PARMSClassId && previous_flip != flip &&
            AskDatumFlip(EXTRACT_ask_output(work.extract)) != flip) {
          SetDatumFlip(EXTRACT_ask_output(work.extract), flip);
          work.changed = true;
        }
        if (source_changed) {
          retarget([&] {
            if (kind == DPLANE_extract_parmsClassId) {
              DPLANE_extract_set_definition(work.extract, source, kUpdateNow);
            } else if (kind == DAXIS_extract_parmsClassId) {
              DAXIS_extract_set_definition(work.extract, source, kUpdateNow);
            } else {
              DATUM_CSYS_set_definition(work.extract, source);
            }
          });
        }
        if (work.changed) {
          self.SetProdIntStatus(PROD_INT_ACTIVE);
          const tag_t datum = EXTRACT_ask_output(work.extract);
          MakeVisible(datum);
          if (datum != NULL_TAG) UPDATE_log_entity_to_update(datum);
          UPDATE_log_entity_to_update(work.extract);
        }
      } else {
        if (!IsAlive(source)) Refuse(PROD_INT_ERR_LEGACY_GEOMETRY_NOT_ALIVE, "The input datum [%u] is not alive.", source);
        // A coordinate system's copy is shown at the size its source is.
        const double scale = kind == DATUM_CSYS_PARMSClassId ? CSYS_ask_display_scale(source) : 1.0;
        const tag_t extract = EXTRACT_UTILS_ExtractDatumFromSource(source, part, kUpdateNow, scale);
        if (extract == NULL_TAG) Refuse(674700, "Failed to create internal extract.", source);
        link_back(extract);
        if (kind != DATUM_CSYS_PARMSClassId) SetDatumFlip(EXTRACT_ask_output(extract), flip);
      }
      return;
    }

    case PROD_INT_SINGLE_POINT_TYPE: {
      const bool curves_extract =
          work.extract != NULL_TAG && FREC_parms_is_of_class(work.extract, ModlCurve::ExtractCurvesParmsClassId);
      if (work.extract != NULL_TAG && !curves_extract &&
          !FREC_parms_is_of_class(work.extract, EXTRACT_point_parmsClassId)) {
        Refuse(PROD_INT_ERR_GEOMETRY_TYPE_CHANGED, "The input to Product Interface[%u] is an invalid type.", self.askTag());
      }
      const tag_t point = PointOf(source);
      if (work.extract == NULL_TAG || curves_extract) {
        if (!IsAlive(point)) Refuse(PROD_INT_ERR_LEGACY_GEOMETRY_NOT_ALIVE, "The input point [%u] is not alive.", source);
        if (curves_extract) {
          self.SetType(self.DetermineTypeString().c_str());
          self.SetQvObjectType(PROD_INT_SINGLE_POINT_TYPE);
          // The old copy goes; the new one takes its place in the interface below.
          UPDATE_log_object_to_delete(work.extract);
          work.extract = NULL_TAG;
        }
        const int update = kUpdateNow;
        link_back(EXTRACT_UTILS_ExtractPointFromSource(point, part, &update));
      } else if (source_changed) {
        // The copy takes the point, so the map goes from the previous point to the new one.
        tag_t extract_point = NULL_TAG;
        retarget_from(PointOf(previous_tag), point, [&] {
          extract_point = POINT_create_extract(point, kUpdateNow);
          EXTRACT_UTILS_set_point_data(work.extract, extract_point);
          self.SetProdIntStatus(PROD_INT_ACTIVE);
        });
        const tag_t own = EXTRACT_ask_output(work.extract);
        MakeVisible(own);
        if (extract_point != NULL_TAG) UPDATE_log_entity_to_update(extract_point);
        if (own != NULL_TAG) UPDATE_log_entity_to_update(own);
        UPDATE_log_entity_to_update(work.extract);
      }
      return;
    }

    case PROD_INT_SKETCH_TYPE:
      if (work.extract != NULL_TAG) {
        if (!SKETCH_is_extracted_frec(work.extract)) {
          Refuse(PROD_INT_ERR_GEOMETRY_TYPE_CHANGED, "The input to Product Interface[%u] is an invalid type.", self.askTag());
        }
        if (source_changed) {
          const tag_t sketch = SKETCH_ask_sketch_of_feature(work.extract);
          retarget([&] { SKET_extract_set_definition(work.extract, source, kUpdateNow); });
          // Whatever put the copy out of sight, it shows the sketch it now copies.
          MakeVisible(sketch);
          self.SetProdIntStatus(PROD_INT_ACTIVE);
          if (sketch != NULL_TAG) UPDATE_log_entity_to_update(sketch);
          UPDATE_log_entity_to_update(work.extract);
        }
      } else {
        if (!IsAlive(source)) Refuse(PROD_INT_ERR_LEGACY_GEOMETRY_NOT_ALIVE, "The input sketch [%u] is not alive.", source);
        link_back(EXTRACT_UTILS_ExtractSketchFromSource(source, part, kUpdateNow));
      }
      // The copied sketch is browsed from its interface.
      if (const tag_t sketch = SKETCH_ask_sketch_of_feature(work.extract); sketch != NULL_TAG) {
        SKETCH_set_sketch_context(sketch, self.askTag());
      }
      return;

    default:
      break;
  }

  const int rule = CurveRuleOf(source);
  const bool unchanged_curves_feature = !source_changed && TypeOf(source) == kFeatureType && work.extract != NULL_TAG &&
                                        FREC_parms_is_of_class(work.extract, ModlCurve::ExtractCurvesParmsClassId);
  int subtype = -1;
  const int type = TypeOf(source, &subtype);
  if (rule >= 0 || unchanged_curves_feature) {
    if (work.extract == NULL_TAG) {
      if (!IsAlive(source)) Refuse(PROD_INT_ERR_LEGACY_GEOMETRY_NOT_ALIVE, "The input edge or curve [%u] is not alive.", source);
      link_back(EXTRACT_curve_create_section(source, part, kUpdateNow));
      EXTRACT_set_reverse(work.extract, flip);
      return;
    }
    if (!FREC_parms_is_of_class(work.extract, ModlCurve::ExtractCurvesParmsClassId)) {
      Refuse(PROD_INT_ERR_GEOMETRY_TYPE_CHANGED, "The input to Product Interface[%u] is an invalid type.", self.askTag());
    }
    const PROD_INT_object_type_t kind = self.GetQvObjectType();
    if (kind != PROD_INT_SINGLE_POINT_TYPE && kind != PROD_INT_CURVE_FEATURE_TYPE &&
        kind != PROD_INT_SINGLE_CURVE_TYPE && kind != PROD_INT_SINGLE_EDGE_TYPE) {
      Refuse(PROD_INT_ERR_GEOMETRY_TYPE_CHANGED, "The input body [%u] is not alive body.", source);
    }
    const tag_t section = EXTRACT_ask_section(work.extract);
    if (source_changed) {
      const int previous_rule = previous_tag != NULL_TAG ? CurveRuleOf(previous_tag) : -1;
      if (previous_tag != NULL_TAG && (previous_rule < 0 || previous_rule == rule)) {
        const std::map<tag_t, tag_t> map = SourceMap(previous_tag, source);
        MatchEntities(work.extract, previous_tag, source, map);
        ReplaceReferences(work.extract, map);
      } else {
        // Another kind of input (or an unlinked copy taking one again): the section's rules give
        // way to one rule of the new kind.
        const std::vector<tag_t> remembered = SC_section_ask_rules(section);
        SC_section_add_rule(section, rule, {source});
        const std::map<tag_t, tag_t> map =
            previous_tag != NULL_TAG ? SourceMap(previous_tag, source) : std::map<tag_t, tag_t>{};
        if (MatchEntities(work.extract, previous_tag, source, map)) {
          if (previous_tag == NULL_TAG) {
            EXTRACT_curve_map_input_for_dumb_frec(work.extract, source);
          } else {
            ReplaceReferences(work.extract, map);
          }
        }
        SC_section_remove_rules(section, remembered);
        SC_free_rules(remembered);
      }
      work.changed = true;
    }
    if (previous_flip != flip) {
      EXTRACT_set_reverse(work.extract, !EXTRACT_ask_reverse(work.extract));
      work.changed = true;
    }
    if (work.changed) {
      self.SetProdIntStatus(PROD_INT_ACTIVE);
      EXTRACT_curve_set_dumb(work.extract, false);
      if (source != NULL_TAG) {
        const UString fresh = self.DetermineTypeString();
        char* asked = self.AskTypeString();
        const bool differs = fresh != UString(asked != nullptr ? asked : "");
        SM_free(asked);
        if (differs) self.SetType(fresh.c_str());
      }
      UPDATE_log_entity_to_be_updated(section);
      UPDATE_log_entity_to_be_updated(work.extract);
      if (!UPDATE_is_running()) UPDATE_log_object_changed(section, 0);
    }
    return;
  }

  if ((type == ES_SOLID_ENTITY_TYPE && subtype == ES_SOLID_SUBTYPE_BODY) || type == kFeatureType ||
      type == kGroupType) {
    work.body_path = true;
    if (work.extract != NULL_TAG) {
      if (!FREC_parms_is_of_class(work.extract, COPY_BODY_feature_parmsClassId)) {
        Refuse(PROD_INT_ERR_GEOMETRY_TYPE_CHANGED, "The input to Product Interface[%u] is an invalid type.", self.askTag());
      }
      const PROD_INT_object_type_t kind = self.GetQvObjectType();
      if (kind != PROD_INT_BODY_FEATURE_TYPE && kind != PROD_INT_SINGLE_BODY_TYPE && kind != PROD_INT_BODY_GROUP_TYPE) {
        Refuse(PROD_INT_ERR_GEOMETRY_TYPE_CHANGED, "The input body [%u] is not alive body.", source);
      }
    }
    const bool new_rule =
        work.extract == NULL_TAG || previous_tag == NULL_TAG || TypeOf(previous_tag) != type;
    // The copy keeps its collector whatever it collects; only a new copy gets one.
    tag_t collector = work.extract != NULL_TAG ? EXTRACT_ask_section(work.extract) : NULL_TAG;
    if (collector == NULL_TAG) collector = SC_create_collector(part, {});
    const int body_rule = type == kFeatureType ? 41 : type == kGroupType ? 42 : 40;
    bool collects = false;
    if (new_rule) {
      if (type == kFeatureType) {
        collects = !SI::SCBodyFindCollectedBodiesFromQkeids(source).empty();
      } else if (type == kGroupType) {
        std::set<tag_t> bodies;
        GROUPAskNestedAndDirectMembersWithFilter(source, SI::IsEntityValidForGroupBodiesRule, bodies);
        collects = !bodies.empty();
      } else {
        collects = IsAlive(source);
      }
      // A copy re-targeted to a feature that makes no alive body now follows that feature (and
      // collects nothing until it does) rather than the object it no longer publishes.
      if (collects || type != kFeatureType || work.extract != NULL_TAG) SC_set_body_rule(collector, body_rule, source);
    }
    if (work.extract == NULL_TAG) {
      if (type == kFeatureType && !collects) {
        Refuse(PROD_INT_ERR_LEGACY_GEOMETRY_NOT_ALIVE, "The input feature [%u] does not create any alive bodies.", source);
      }
      if (type == kGroupType && !collects) {
        Refuse(PROD_INT_ERR_LEGACY_GEOMETRY_NOT_ALIVE, "The input group [%u] does not contain alive bodies.", source);
      }
      if (!collects) Refuse(PROD_INT_ERR_LEGACY_GEOMETRY_NOT_ALIVE, "The input body [%u] is not alive body.", source);
      link_back(EXTRACT_UTILS_CreateHiddenExtractBody(collector, part, kUpdateNow));
      EXTRACT_set_reverse(work.extract, flip);
      return;
    }
    const std::map<tag_t, tag_t> map = SourceMap(previous_tag, source);
    if (source_changed) {
      if (new_rule) {
        EXTRACT_set_body_collector(work.extract, collector);
      } else {
        ReplaceReferences(work.extract, map);
      }
      work.changed = true;
    }
    if (previous_flip != flip && EXTRACT_ask_reverse(work.extract) != flip) {
      EXTRACT_set_reverse(work.extract, flip);
      work.changed = true;
    }
    if (work.changed) {
      MatchEntities(work.extract, previous_tag, source, map);
      self.SetProdIntStatus(PROD_INT_ACTIVE);
      // The copy takes again what its collector now collects.
      EXTRACT_set_body_collector(work.extract, collector);
      UPDATE_log_entity_to_update(collector);
      UPDATE_log_entity_to_update(work.extract);
    }
    return;
  }

  // Objects without a copy of their own only turn the interface active while they live.
  if (RM_is_entity(source) && IsAlive(source)) self.SetProdIntStatus(PROD_INT_ACTIVE);
}

}  // namespace

// ---- Expression interfaces ------------------------------------------------------------------------

tag_t ExpInterfaceObject::CreateOrEditExtractFeature(tag_t previous_tag, bool) {
  const tag_t driven = EXP_is_exp_valid(m_extractFeatureTag) ? m_extractFeatureTag : NULL_TAG;
  const tag_t source = EXP_is_exp_valid(m_qvTag) ? m_qvTag : NULL_TAG;
  if ((m_qvTag == NULL_TAG && m_extractFeatureTag == NULL_TAG) || (source == NULL_TAG && driven == NULL_TAG)) {
    return NULL_TAG;
  }
  const tag_t part = source != NULL_TAG ? PartOf(source) : PartOf(driven);
  const std::string type_name = source != NULL_TAG ? EXP_ask_type_name(source) : "unknown";
  const Part::Unit::TypeRef unit = source != NULL_TAG ? EXP_ask_unit(source) : Part::Unit::TypeRef{};
  const std::string source_name = source != NULL_TAG ? static_cast<const EXP_generic*>(TAG_ask_pointer_of_tag(source))->GetLHS().c_str() : "";

  if (driven == NULL_TAG) {
    std::string name = GetName();
    while (EXP_generic_ask_exp_of_var(part, name.c_str()) != NULL_TAG) name += "_PI";
    const std::string text = name + "=" + source_name;
    tag_t made = NULL_TAG;
    try {
      made = type_name == "Number" ? EXP_create_number_expression(part, text.c_str(), unit)
                                   : EXP_create_expression(part, type_name.c_str(), text.c_str());
    } catch (const Error::Exception& error) {
      ERROR_raise(__FILE__, __LINE__, error.askCode(),
                  "Unable to create a driven expression for this product interface %d", static_cast<int>(askTag()));
    }
    EXP_set_driven_mark(made, true);
    EXP_set_lock(made, true);
    if (previous_tag != NULL_TAG) PN_notify_object_updated(askTag());
    SetExtractFeatureTag(made);
    return made;
  }

  int failure = 0;
  if (source != NULL_TAG) {
    const bool same = EXP_ask_unit(driven) == unit && std::string(EXP_ask_formula(driven).c_str()) == source_name;
    if (!same) {
      const bool was_deferred = EXP_kf_is_exp_out_of_date(driven);
      if (was_deferred) EXP_kf_set_exp_out_of_date(driven, false);
      EXP_set_lock(driven, false);
      const std::string old_formula = EXP_ask_formula(driven).c_str();
      const Part::Unit::TypeRef old_unit = EXP_ask_unit(driven);
      try {
        EXP_set_formula(driven, source_name.c_str());
        if (type_name == "Number") EXP_set_unit(driven, unit);
        if (!GetHasNameChangedByUser()) {
          // The copy follows its source's name with "_PI", as often as another expression has it.
          std::string name = source_name + "_PI";
          bool rename = true;
          for (tag_t found = EXP_generic_ask_exp_of_var(part, name.c_str()); found != NULL_TAG;
               found = EXP_generic_ask_exp_of_var(part, name.c_str())) {
            if (found == driven) {
              rename = false;
              break;
            }
            name += "_PI";
          }
          if (rename) EXP_rename(driven, name.c_str());
          SetHasNameChangedByUser(false);
        }
      } catch (const Error::Exception& error) {
        failure = error.askCode();
        // A copy half changed would follow neither its old source nor its new one.
        EXP_set_formula(driven, old_formula.c_str());
        EXP_set_unit(driven, old_unit);
      }
      EXP_set_lock(driven, true);
      if (failure == 0) {
        SetProdIntStatus(PROD_INT_ACTIVE);
        UPDATE_log_entity_to_be_updated(driven);
        if (!UPDATE_is_running()) UPDATE_log_object_changed(driven, 0);  // an update takes it in itself
      } else if (was_deferred) {
        EXP_kf_set_exp_out_of_date(driven, true);
      }
    }
  } else if (previous_tag != NULL_TAG) {
    const bool was_deferred = EXP_kf_is_exp_out_of_date(driven);
    EXP_kf_set_exp_out_of_date(driven, false);
    EXP_set_lock(driven, false);
    failure = EXP_make_unlinked(driven);
    if (failure == 0) {
      SetProdIntStatus(PROD_INT_ORPHAN);
      if (DUC_is_object_on_duc_set(driven)) DUC_undelay_object(driven);
    } else {
      // A copy whose value cannot be kept stays the driven copy it was.
      EXP_set_lock(driven, true);
      if (was_deferred) EXP_kf_set_exp_out_of_date(driven, true);
    }
  }
  // Expressions of other parts that take their value from the copy look for their source again.
  PROD_INT_resolve_expressions_referring_to(driven);
  if (failure != 0) {
    ERROR_raise(__FILE__, __LINE__, failure, "Unable to create or edit a driven expression for this product interface %d",
                static_cast<int>(askTag()));
  }
  return driven;
}

// ---- Both kinds -----------------------------------------------------------------------------------

void InterfaceObject::BreakReference() {
  if (m_extractFeatureTag != NULL_TAG) {
    const tag_t cleared = m_qvTag;
    SetQvTag(NULL_TAG);
    const PROD_INT_status_t kept = GetInternalStatus();
    try {
      CreateOrEditExtractFeature(cleared, m_flip);
    } catch (const Error::Exception&) {
      // A copy that could not let go keeps its interface linked.
      SetQvTag(cleared);
      throw;
    }
    SetInternalStatus(kept);
    if (IsExpressionType() && EXP_is_expression(cleared)) {
      // What shows the expression in the navigator shows it again, now without its interface.
      for (tag_t node : PN_ask_node_objects_referencing(cleared)) PN_node_referenced_object_changed(node, cleared);
    }
    RaiseInterfaceNodeUpdated();
    return;
  }
  SetQvTag(NULL_TAG);
  PN_remove_object_node(askTag());
  SetProdIntStatus(PROD_INT_DELETED_FROM_PART);
}

void InterfaceObject::ReleaseExtractForDeletion(tag_t extract) {
  if (IsExpressionType()) {
    if (EXP_is_exp_valid(extract)) EXP_set_lock(extract, false);
  } else if (FEATURE_RECORD* record = FREC_ask_record(extract)) {
    record->SetProdIntObjectTag(NULL_TAG);
    // Nothing is left for the interface to take from its copy.
    if (EXTRACT_is_extract_feature(extract)) EXTRACT_parms_set_edited(extract, false);
    const tag_t sketch = GetQvObjectType() == PROD_INT_SKETCH_TYPE ? SKETCH_ask_sketch_of_feature(extract) : NULL_TAG;
    if (sketch != NULL_TAG && SKETCH_ask_sketch_context(sketch) != NULL_TAG)
      SKETCH_set_sketch_context(sketch, NULL_TAG);
  }
}

void InterfaceObject::SetProductInterfaceOwnedObjects() {
  const tag_t extract = m_extractFeatureTag;
  if (!RM_is_entity(extract) || !FREC_is_frec(extract)) return;
  const bool trace = RDEBUG_ask_flag("PROD_INT_DELAY", 1) != 0;
  if (trace) ERROR_lprintf("PROD_INT_DELAY: SetProductInterfaceOwnedObjects for %d.\n", static_cast<int>(extract));
  for (tag_t held : SC_ask_selection_of_feature(extract)) {
    const bool smart = SO_is_so(held);
    const OM::Object* object = TAG_ask_pointer_of_tag(held);
    if (!smart && (object == nullptr || !object->IsOfClass(SC_sectionClassId))) continue;
    int value = 0;
    if (!OM_ask_optional_int_attribute(held, "m_isProductInterfaceOwnerObject", &value) || value != 1) {
      OM_set_optional_int_attribute(held, "m_isProductInterfaceOwnerObject", 1);
    }
    if (trace) ERROR_lprintf(smart ? "SO: %s\n" : "Section: %s\n", OM_ask_debug_object_name_of_tag(held).c_str());
  }
}

}  // namespace Kora::ProdInt

void PROD_INT_resolve_expressions_referring_to(tag_t driven) {
  if (!EXP_is_exp_valid(driven)) return;
  const tag_t own = Kora::ProdInt::Copy::PartOf(driven);
  for (tag_t part : PART_ask_parts()) {
    const Kora::ESS_part* store = part != own ? EXP__ask_exp_part_of_part(part) : nullptr;
    if (store == nullptr) continue;
    for (tag_t cached : store->AskInterpartReferences()) {
      if (EXP_kf_ask_source_of_cached_exp(cached) == driven) EXP_invokeResolveSourceExpCb(cached, part);
    }
  }
}
