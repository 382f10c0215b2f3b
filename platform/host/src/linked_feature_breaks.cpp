// Breaking the link of a linked feature: whether it still references another part, whether it was
// made dumb, and making it dumb.
#include <kora/extract_features.h>
#include <kora/feature_parms.h>
#include <kora/feature_references.h>
#include <kora/features.h>
#include <kora/ip_links.h>
#include <kora/link_sources.h>
#include <kora/linked_features.h>
#include <kora/sketches.h>
#include <kora/update_log.h>

namespace {

bool HasParms(tag_t feature) {
  return feature != NULL_TAG && FREC_is_frec(feature) && FREC_ask_parms_of_frec(feature) != nullptr;
}

}  // namespace

bool EXTRACT_ask_has_ip_ref(tag_t feature) { return HasParms(feature) && !IP_ask_link_sources(feature, true).empty(); }

bool EXTRACT_is_extract_dumb(tag_t feature) {
  return HasParms(feature) && IP_ask_link_sources(feature, true).empty() &&
         IP_ask_status_of_tag(feature) == IP_LINK_STATUS_BROKEN;
}

void EXTRACT_UTILS_BreakLinksIfNecessary(tag_t feature, bool) {
  if (EXTRACT_ask_has_ip_ref(feature)) {
    IP_parms_disassociate(feature);
    IP_parms_settle_broken_state(feature);
    UPDATE_log_entity_to_update(feature);
    return;
  }
  // A link within the part: a linked extract becomes an unlinked copy of what it was, other linked
  // parameters stop taking data from elsewhere.
  if (!FREC_parms_is_linked(feature)) return;
  if (EXTRACT_is_extract_feature(feature)) {
    EXTRACT_parms_disassociate(feature);
    EXTRACT_parms_make_unlinked(feature);
    return;
  }
  FREC_link_facts_s facts = FREC_ask_link_facts(feature);
  facts.parms_linked = false;
  facts.parms_interpart_link = false;
  FREC_set_link_facts(feature, facts);
}
