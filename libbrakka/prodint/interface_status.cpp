// The status of product interfaces: its derivation from the published object and the hidden copy,
// the rules for storing it, the answers built on it (selectable, parent out of date, published),
// the validity check of an interface object and what an interface does after its part is loaded.
#include <es_solids.h>
#include <kora/dm_published_features.h>
#include <kora/duc.h>
#include <kora/error.h>
#include <kora/exp.h>
#include <kora/extract_features.h>
#include <kora/feature_duals.h>
#include <kora/feature_groups.h>
#include <kora/feature_parms.h>
#include <kora/features.h>
#include <kora/link_source_states.h>
#include <kora/om_check_control.h>
#include <kora/part.h>
#include <kora/part_load.h>
#include <kora/part_navigator.h>
#include <kora/part_state.h>
#include <kora/prom.h>
#include <kora/qkmgr.h>
#include <kora/rm.h>
#include <kora/selection_intent.h>
#include <kora/sm.h>
#include <kora/syslog.h>
#include <kora/tag_handles.h>
#include <kora/update_log.h>
#include <links_info_utils.h>
#include <massprops.h>
#include <prod_int_objects.h>
#include <prod_int_repair.h>
#include <prod_int_status.h>
#include <prod_int_upkeep.h>

#include <memory>
#include <set>
#include <string>

#include "interface_copy_internal.h"
#include "prodint/prod_int_kinds_internal.h"
#include "mass/mass_internal.h"

namespace Kora::ProdInt {

namespace {

using Copy::EntityType;
using Copy::kFeatureType;
using Copy::kGroupType;
using Copy::Live;
using Copy::PartOf;

constexpr int kSketchType = 134;

bool InPartiallyLoadedPart(tag_t tag) {
  const tag_t part = PartOf(tag);
  return part != NULL_TAG && PART_partially_loaded(part);
}

// Out of date and waiting in the host's delayed-update set.
bool DelayedOutOfDate(tag_t object) { return DUC_is_object_on_duc_set(object) && DUC_is_object_out_of_date(object); }

// Mass data kept on the promoted bodies an interface's copy collects is stale once the
// interface's part is loaded again: drop it and, when the part's cached data covered the whole
// part, mark it out of date and tell the user.
void ClearStaleMassDataOfPromotions(tag_t interface_object, tag_t part) {
  std::vector<tag_t> promoted;
  PROD_INT_GetProdInterfacePromoBodies(interface_object, promoted);
  int deleted = 0;
  for (tag_t body : promoted) {
    if (!Live(body) || MASSPR_ask_cache_state(body) == 0) continue;
    MASSPR__delete_record(body);
    ++deleted;
  }
  bool whole_part = false;
  MASSPR_ask_ref_set_of_part(part, &whole_part);
  if (deleted == 0 || MASSPR_ask_cache_state_of_part(part) != 1 || !whole_part) return;
  MASSPR_set_cache_state_of_part(part, static_cast<MASSPR_cache_e>(5));
  if (!LISTING_WINDOW_is_open()) LISTING_WINDOW_open();
  char* name = PART_name_for_display(0, part);
  char* line = SM_sprintf(
      "The weight management data for %s has been cleared. Please regenerate this data and save the part.\n",
      name != nullptr ? name : "");
  LISTING_WINDOW_write(line);
  SM_free(line);
  SM_free(name);
}

// The defect the check without repair finds in the interface's copy, comparing copied bodies.
PROD_INT_defect_t ProblemOf(const InterfaceObject& object) {
  const PROD_INT_defect_t defect = PROD_INT_check_fix_prod_int_defect(object.askTag(), false, false, true);
  return defect != PROD_INT_DEFECT_NO_INTERFACE ? defect : PROD_INT_DEFECT_OK;
}

}  // namespace

PROD_INT_status_t InterfaceObject::GetProdIntStatus() { return DetermineAndSetStatus(false); }

int InterfaceObject::check_validity(OM_check_control_s* control) {
  const int host = RM_entity::check_validity(control);
  return PROD_INT_check_interface_validity(this, control) == OM_check_fault ? OM_check_fault : host;
}

void InterfaceObject::SetProdIntStatus(PROD_INT_status_t status) {
  const int stored = m_status;
  if (stored == PROD_INT_DELETED_FROM_PART || status > PROD_INT_ORPHAN || status < PROD_INT_ACTIVE) return;
  bool accepted = false;
  switch (status) {
    case PROD_INT_ACTIVE:
    case PROD_INT_DELETED_FROM_PART:
    case PROD_INT_PIO_REMOVED:
      accepted = true;
      break;
    case PROD_INT_SUPPRESSED:
      accepted = stored == PROD_INT_ACTIVE || stored == PROD_INT_ORDER_SUPPRESSED || stored == PROD_INT_ORPHAN;
      break;
    case PROD_INT_MODELED_AWAY:
      accepted = stored == PROD_INT_ACTIVE || stored == PROD_INT_SUPPRESSED || stored == PROD_INT_ORDER_SUPPRESSED ||
                 stored == PROD_INT_ORPHAN;
      break;
    case PROD_INT_ORDER_SUPPRESSED:
      accepted = stored == PROD_INT_ACTIVE;
      break;
    case PROD_INT_ORPHAN:
      accepted = stored != PROD_INT_ORPHAN;
      break;
    default:
      break;
  }
  if (!accepted) return;
  OM__log(this);
  SetInternalStatus(status);
  PN_notify_object_updated(askTag());
}

PROD_INT_status_t InterfaceObject::DetermineAndSetStatus(bool store) {
  const PROD_INT_status_t stored = GetInternalStatus();
  if (stored == PROD_INT_DELETED_FROM_PART || stored == PROD_INT_PIO_REMOVED || stored == PROD_INT_ORPHAN) {
    return stored;
  }
  const tag_t extract = Live(m_extractFeatureTag) ? m_extractFeatureTag : NULL_TAG;
  PROD_INT_status_t result = stored;
  if (m_qvTag == NULL_TAG) {
    if (extract == NULL_TAG) {
      result = PROD_INT_DELETED_FROM_PART;
    } else if (!FREC_is_frec(extract)) {
      result = PROD_INT_ORPHAN;  // a driven expression lives on unlinked
    } else if (SUP_ask_suppress_flag(extract) != 0) {
      result = PROD_INT_MODELED_AWAY;
    } else {
      if (!store) return PROD_INT_ORPHAN;
      result = PROD_INT_ORPHAN;
      if (EXTRACT_is_linked(extract)) {
        // The copy lives on as an unlinked copy of what the object was.
        if (DelayedOutOfDate(extract)) {
          DUC_undelay_object(extract);
          for (tag_t held : SC_ask_selection_of_feature(extract)) DUC_undelay_object(held);
        }
        EXTRACT_parms_disassociate(extract);
        EXTRACT_parms_make_unlinked(extract);
        UPDATE_log_entity_to_be_updated(extract);
      }
    }
  } else {
    if (InPartiallyLoadedPart(m_qvTag)) return stored;
    const bool waits = extract != NULL_TAG && (IsGeometricType() ? DelayedOutOfDate(extract)
                                                                 : DUC_is_object_on_duc_set(extract));
    if (waits) {
      // Entered directly: the copy awaits its deferred update whatever the status was.
      if (store && stored != PROD_INT_OUT_OF_DATE) SetInternalStatus(PROD_INT_OUT_OF_DATE);
      return PROD_INT_OUT_OF_DATE;
    }
    if (RM_is_entity(m_qvTag)) {
      const PROD_INT_status_t derived = SourceOfProdInterSuppressedOrConsumedStatus();
      // The link services answer "part not loaded" for an object they cannot examine (a member
      // of another part not fully loaded): no status of an interface, so the stored one stands,
      // as it does while the interface's own part is partially loaded.
      if (derived > PROD_INT_OUT_OF_DATE) return stored;
      if (derived == PROD_INT_ORPHAN && stored != PROD_INT_ACTIVE) {
        // Kept as stored; only the answer says orphan.
        return store ? stored : PROD_INT_ORPHAN;
      }
      result = derived;
    } else if (extract != NULL_TAG && IsExpressionType()) {
      result = PROD_INT_ACTIVE;
    }
  }
  if (!store) return result;
  if (result != stored) {
    if (result == PROD_INT_DELETED_FROM_PART || result == PROD_INT_PIO_REMOVED) PN_remove_object_node(askTag());
    OM__log(this);
    SetInternalStatus(result);
  }
  return GetInternalStatus();
}

PROD_INT_status_t InterfaceObject::SourceOfProdInterSuppressedOrConsumedStatus() {
  const PROD_INT_status_t stored = GetInternalStatus();
  if (m_qvTag == NULL_TAG) return stored;
  if (!RM_is_entity(m_qvTag)) return IsExpressionType() ? PROD_INT_ACTIVE : stored;
  using Assy::Linkra::InfoUtils;
  InfoUtils::CheckType check = InfoUtils::CHECK_OBJECT;
  const PROD_INT_object_type_t kind = GetQvObjectType();
  if (kind == PROD_INT_BODY_FEATURE_TYPE || kind == PROD_INT_BODY_GROUP_TYPE) {
    check = InfoUtils::CHECK_BODIES;
  } else if (kind == PROD_INT_CURVE_FEATURE_TYPE) {
    check = InfoUtils::CHECK_CURVES;
  }
  // A face copied with its whole body answers for that body once the body is gone.
  tag_t checked = m_qvTag;
  if (kind == PROD_INT_SINGLE_FACE_TYPE) {
    const tag_t prototype = PROD_INT_GetFaceTypePIProtoBody(this);
    if (prototype != NULL_TAG && !Live(prototype)) checked = prototype;
  }
  PROD_INT_status_t status = stored;
  InfoUtils::DetermineIfSuppressedOrConsumed(checked, check, &status, nullptr);
  return status;
}

bool InterfaceObject::HasSelectableStatus() {
  const PROD_INT_status_t status = GetProdIntStatus();
  return status != PROD_INT_DELETED_FROM_PART && status != PROD_INT_PIO_REMOVED;
}

bool InterfaceObject::IsParentOutOfDate() {
  if (PART_partially_loaded(OM_ask_owning_part(this))) return false;
  bool out_of_date = false;
  if (IsGeometricType()) {
    std::set<tag_t> parents;
    PROD_INT_AskParentFeatureOfGeomPI(askTag(), parents);
    for (tag_t feature : parents) out_of_date = out_of_date || DelayedOutOfDate(feature);
  } else if (EXP_is_exp_valid(m_extractFeatureTag)) {
    // The driven expression's parents: what its formula names.
    for (tag_t parent : EXP_ask_referenced_exps(m_extractFeatureTag)) {
      out_of_date = out_of_date || EXP_kf_is_exp_out_of_date(parent) || DUC_is_object_on_duc_set(parent);
    }
  }
  SetIsParentOutOfDate(out_of_date ? 1 : 2);
  return out_of_date;
}

bool InterfaceObject::IsPublished() {
  if (m_isPubStatus == 1) return true;
  if (m_isPubStatus != 0) return false;
  const tag_t part = OM_ask_owning_part(this);
  const char* file = PART_ask_filename_of_part(part);
  if (file == nullptr || !QKMGR_is_managed_file_name_string(file)) return false;
  // The handle texts are freed however the query ends.
  const auto free_text = [](char* text) { SM_free(text); };
  const std::unique_ptr<char, decltype(free_text)> stripped(TAG_ask_stripped_handle_of_tag(askTag()), free_text);
  const std::unique_ptr<char, decltype(free_text)> handle(QKMGR__unversioned_handle(stripped.get()), free_text);
  if (handle == nullptr) return false;
  try {
    bool published = false;
    const int code = QKMGR_QJ_are_features_published(part, handle.get(), &published);
    if (code != 0 || !published) return false;
  } catch (Error::Exception& error) {
    error.AddSourcePlace("ProdInt_InterfaceObject", __LINE__);
    if (error.ShouldRethrow()) throw;
    error.Report();
    return false;
  }
  SetIsPublishedStatus(1);
  return true;
}

void InterfaceObject::DoCmodPostLoadActions() {
  // A copied sketch is browsed from its interface again.
  const tag_t sketch = EntityType(m_qvTag) == kSketchType && FREC_is_frec(m_extractFeatureTag)
                           ? SKETCH_ask_sketch_of_feature(m_extractFeatureTag)
                           : NULL_TAG;
  if (sketch != NULL_TAG && SKETCH_ask_sketch_context(sketch) == NULL_TAG) {
    SKETCH_set_sketch_context(sketch, askTag());
  }
  SetProductInterfaceOwnedObjects();
  const PROD_INT_object_type_t kind = GetQvObjectType();
  if (IsBodyKind(kind)) {
    ClearStaleMassDataOfPromotions(askTag(), OM_ask_owning_part(this));
  }
  // Threads hung on the copy may have left their arcs on a user layer.
  if (Live(m_extractFeatureTag) && FREC_is_frec(m_extractFeatureTag)) {
    PROD_INT_IsThreadsOnIncorrectLayer(static_cast<FEATURE_RECORD*>(TAG_ask_pointer_of_tag(m_extractFeatureTag)),
                                       true);
  }
}

}  // namespace Kora::ProdInt

using Kora::ProdInt::InterfaceObject;

OM_check_status_t PROD_INT_check_interface_validity(InterfaceObject* object, OM_check_control_s* control) {
  if (object == nullptr || PART_partially_loaded(OM_ask_owning_part(object))) return OM_check_ok;
  // Without a control the messages still reach the log.
  OM_check_control_s unread;
  if (control == nullptr) control = &unread;
  const size_t before = control->messages.size();
  const std::string extract_name = OM_ask_debug_object_name_of_tag(object->GetExtractFeatureTag());
  const std::string name = OM_ask_debug_object_name_of_tag(object->askTag());
  const PROD_INT_defect_t problem = Kora::ProdInt::ProblemOf(*object);
  struct Row {
    PROD_INT_defect_t problem;
    const char* message;
  };
  static const Row kRows[] = {
      {PROD_INT_DEFECT_SLEEPING,
       "\nInternal extract feature (%s) of Active Product Interface Object [%s] (Sleeping) should not be suppressed."},
      {PROD_INT_DEFECT_CONSUMED,
       "\nInternal extract feature (%s) of Active Product Interface Object [%s] should not have no output geometries."},
      {PROD_INT_DEFECT_INCORRECT_ORPHAN,
       "\nInternal extract feature (%s) of Orphan Product Interface Object [%s] (Incorrect Orphan) should not be "
       "suppressed."},
      {PROD_INT_DEFECT_SELF_REFERENCED,
       "\nInternal extract feature (%s) of Product Interface Object [%s] should not be referenced in same part."},
      {PROD_INT_DEFECT_BODY_DIFFERENT,
       "\nInternal extract feature (%s) of Product Interface Object [%s] has different body shape with its source "
       "objects."},
      {PROD_INT_DEFECT_INCORRECT_THREAD_LAYER,
       "\nInternal extract feature (%s) of Product Interface Object [%s] has thread in incorrect layer."},
  };
  for (const Row& row : kRows) {
    if (problem == row.problem) OM_check_message(control, row.message, extract_name.c_str(), name.c_str());
  }
  const tag_t extract = object->GetExtractFeatureTag();
  if (problem == PROD_INT_DEFECT_OK && FREC_is_frec(extract)) {
    const int status = object->GetInternalStatus();
    if ((status == PROD_INT_SUPPRESSED || status == PROD_INT_ORDER_SUPPRESSED) && SUP_ask_suppress_flag(extract) == 0) {
      OM_check_message(control,
                       "\nInternal extract feature (%s) of suppressed or model away Product Interface Object [%s] "
                       "should be suppressed.",
                       extract_name.c_str(), name.c_str());
    } else if (status == PROD_INT_DELETED_FROM_PART || status == PROD_INT_PIO_REMOVED) {
      OM_check_message(control, "\nNone legacy Product Interface Object [%s] should not have status of deleted or removed",
                       name.c_str());
    } else if (status >= PROD_INT_UNKNOWN_STATUS) {
      OM_check_message(control, "\nProduct Interface Object [%s] has unrecognized status", name.c_str());
    }
  }
  return control->messages.size() > before ? OM_check_fault : OM_check_ok;
}

namespace {
// The part checks run the validity check of every interface object.
struct RegisterChecker {
  RegisterChecker() {
    OM_register_object_checker(
        "Kora::ProdInt::InterfaceObject",
        [](Kora::OM::Object* object, OM_check_control_s* control, void*) {
          return PROD_INT_check_interface_validity(static_cast<InterfaceObject*>(object), control);
        },
        nullptr);
  }
} g_register_checker;
}  // namespace
