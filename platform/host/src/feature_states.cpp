// States of feature records that support dumps read.
#include <kora/error.h>
#include <kora/extract_features.h>
#include <kora/feature_parms.h>
#include <kora/feature_states.h>
#include <kora/features.h>
#include <kora/om.h>
#include <kora/optional_attributes.h>
#include <kora/sketches.h>

#include <set>

namespace {

// The inactive flag is an optional attribute of the parameter object, so it is filed and undone
// with it.
constexpr const char* kInactiveFlag = "COPY_BODY_inactive";

// Reads and writes small states of features for dumps. The out-of-date marks live in a set in
// memory, apart from the objects, so they are matched against live tags when used; the inactive
// flag is kept on the body-copy parameter object, reached through CopyBodyParms.
std::set<tag_t>& OutOfDate() {
  static std::set<tag_t> entities;
  return entities;
}

bool IsLive(tag_t tag) { return tag != NULL_TAG && TAG_ask_pointer_of_tag(tag) != nullptr; }

const Kora::OM::Object* CopyBodyParms(tag_t feature) {
  if (!FREC_is_frec(feature)) return nullptr;
  const Kora::OM::Object* parms = FREC_ask_parms_of_frec(feature);
  return parms != nullptr && parms->IsOfClass(Kora::COPY_BODY_feature_parmsClassId) ? parms : nullptr;
}

}  // namespace

bool RM_ask_out_of_date(tag_t entity) { return IsLive(entity) && OutOfDate().count(entity) != 0; }

void RM_set_out_of_date(tag_t entity, bool out_of_date) {
  // Each call first sweeps out marks of entities that are gone, whichever entity it was called
  // for; erase hands back the next iterator, which keeps the loop valid.
  for (auto it = OutOfDate().begin(); it != OutOfDate().end();) it = IsLive(*it) ? std::next(it) : OutOfDate().erase(it);
  if (!IsLive(entity)) return;
  if (out_of_date) {
    OutOfDate().insert(entity);
  } else {
    OutOfDate().erase(entity);
  }
}

std::string SUP_ask_suppress_text(tag_t feature) {
  // A tag that is no feature also reads "Unsuppressed". A suppressed feature with reason 3 gives
  // "Suppressed (reason 3)", and reason 0 leaves the bracket out.
  if (!FREC_is_frec(feature) || SUP_ask_suppress_flag(feature) == 0) return "Unsuppressed";
  const int reason = SUP_ask_last_reason(feature);
  return reason != 0 ? "Suppressed (reason " + std::to_string(reason) + ")" : "Suppressed";
}

bool COPY_BODY_parms_ask_inactive_flag(tag_t feature) {
  const Kora::OM::Object* parms = CopyBodyParms(feature);
  int value = 0;
  // Missing parameters, a missing attribute and a stored 0 all read as active.
  return parms != nullptr && OM_ask_optional_int_attribute(parms->askTag(), kInactiveFlag, &value) && value != 0;
}

void COPY_BODY_parms_set_inactive_flag(tag_t feature, bool inactive) {
  const Kora::OM::Object* parms = CopyBodyParms(feature);
  if (parms == nullptr) {
    ERROR_raise(__FILE__, __LINE__, FREC_ERR_NO_PARMS, "Tag %u is no feature with body-copy parameters", feature);
  }
  OM_set_optional_int_attribute(parms->askTag(), kInactiveFlag, inactive ? 1 : 0);
}

bool FREC_parms_ask_non_associative(tag_t feature) {
  // A feature that is not an extract answers false here, linked or not.
  return EXTRACT_is_extract_feature(feature) && !EXTRACT_is_linked(feature);
}

bool FREC_parms_ask_inactive(tag_t feature) { return COPY_BODY_parms_ask_inactive_flag(feature); }
