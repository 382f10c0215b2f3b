// The mass module's switchboard: its initialisation (the four reasons it raises, the host events it
// follows), the change operations of parts, part occurrences, part references and reference sets,
// and the cache-state setters of a part's record, which raise part changes themselves.
#include <kora/assy.h>
#include <kora/callback.h>
#include <kora/confg.h>
#include <kora/context.h>
#include <kora/error.h>
#include <kora/obj_names.h>
#include <kora/occ.h>
#include <kora/occ_parts.h>
#include <kora/occ_shadow.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/part_state.h>
#include <kora/prom.h>
#include <kora/refset_names.h>
#include <kora/rm.h>
#include <kora/rm_records.h>
#include <kora/sm.h>
#include <kora/weight.h>
#include <mass_expressions.h>
#include <mass_toggle.h>
#include <mass_utils.h>
#include <massprops.h>

#include <set>

#include "mass/mass_internal.h"

namespace {

using Kora::Mass::FeatureToggleUtils;

// The module state: set once by MASSPR_init_module, kept for the process.
struct ModuleState {
  // An id of 0 means that the reason has not been registered through this state yet; Raise then
  // looks it up by its text.
  bool initialised = false;
  int cache_invalidated = 0;
  int cache_updated = 0;
  int weight_limits_set = 0;
  int component_group_updated = 0;
};

// A local static is built on first use, so a reason can be raised before MASSPR_init_module has
// run.
ModuleState& State() {
  static ModuleState state;
  return state;
}

// Listeners may have made the reason before the module ran; a reason nobody made yet has no
// listeners, so raising it then has nobody to tell.
void Raise(int id, const char* text, tag_t tag) {
  // The number found here is not stored, so the lookup is repeated at each raise until the module
  // is initialised.
  if (id == 0) id = CALLBACK_ask_reason_number(text);
  if (id < 1) return;
  // Listeners get the address of a local variable. It is valid during the call only, so a listener
  // that needs the tag later must copy the value.
  CALLBACK_call_list(id, &tag);
}

// Expects the event data to point at a tag, the same form in which Raise passes its own; null data
// becomes NULL_TAG, which the handlers then test for.
tag_t TagOfData(const void* data) { return data == nullptr ? NULL_TAG : *static_cast<const tag_t*>(data); }

// The owning part of an object, NULL_TAG for a null or dead tag rather than the host's tag error.
tag_t PartOfObject(tag_t object) {
  if (object == NULL_TAG || TAG_ask_pointer_of_tag(object) == nullptr) return NULL_TAG;
  return PART_ask_part_of_object(object);
}

// ---- Host event handlers --------------------------------------------------------------------------

void OnOccurrenceQuantity(int, const void* data, void*) {
  tag_t part_occ = TagOfData(data);
  // A shadow occurrence is swapped for its real one first, so that listeners hear of the
  // occurrence that carries the data. The checks below therefore apply to the result of the swap.
  if (OCC_is_shadow_occurrence(part_occ)) part_occ = OCC_ask_real_part_occ(part_occ);
  if (part_occ == NULL_TAG || !OCC_is_part_occurrence(part_occ)) {
    if (MACH__checking_level > 0) ERROR_assertion_failed(__FILE__, __LINE__, "partOcc != nullptr");
    return;
  }
  if (OCC_ask_component_count_of_occ(part_occ) != nullptr) MASSPR__raise_cache_updated(part_occ);
}

void OnPartOpenComplete(int, const void*, void*) {
  const tag_t root = CONTEXT_ask_root_part();
  if (root == NULL_TAG) return;
  // Asks without loading, so that the end of an open does not start another load; without a root
  // occurrence nobody is told.
  const tag_t root_occ = OCC_ask_root_of_occ_part_dont_load(PART_ask_occ_part_of_part(root));
  if (root_occ != NULL_TAG) MASSPR__raise_cache_updated(root_occ);
}

// The four suppression events can carry either a part occurrence or a component, so both are
// brought down to a part occurrence. The attributes are then refreshed on the part that owns this
// occurrence, which is the assembly and not the part it shows.
void OnSuppression(int, const void* data, void*) {
  const tag_t tag = TagOfData(data);
  if (tag == NULL_TAG || TAG_ask_pointer_of_tag(tag) == nullptr) return;
  tag_t part_occ = NULL_TAG;
  if (OCC_is_part_occurrence(tag)) {
    part_occ = tag;
  } else if (ASSY_is_component(tag)) {
    part_occ = OCC_ask_part_occ_of_instance_tol(tag);
  }
  if (part_occ == NULL_TAG || !OCC_is_part_occurrence(part_occ)) return;
  const tag_t part = PartOfObject(part_occ);
  if (part != NULL_TAG) Kora::Mass::Utils::AssignRolledUpAttributes(part);
}

// Runs after the delete and does not touch the event's data; the change is reported for the root
// part as a whole.
void OnComponentDeleted(int, const void*, void*) {
  const tag_t root = Kora::Part::Context::GetCoreRootPartTag();
  if (Kora::Mass::Utils::IsTagOK(root)) MASSPR_part_changed(root);
}

void OnOpenAsPart(int, const void* data, void*) {
  const auto* opened = static_cast<const PART_open_as_part_data_s*>(data);
  if (opened == nullptr || opened->objects == nullptr) return;
  int count = 0;
  tag_t* objects = nullptr;
  OM_flatten_tag_set(opened->objects, &count, &objects);
  std::set<tag_t> parts;  // ascending tag order, each once
  for (int i = 0; i < count; ++i) {
    const tag_t part = PartOfObject(objects[i]);
    if (part == NULL_TAG) continue;
    // One object can have several occurrences in its part, and several objects can lead to one
    // owner. Owners are gathered first and refreshed after the loop, so three occurrences in one
    // assembly cost a single refresh.
    for (tag_t part_occ : OCC_ask_part_occs_of_instance_in_part(objects[i], part)) {
      if (!OCC_is_part_occurrence(part_occ)) continue;
      const tag_t owner = PartOfObject(part_occ);
      if (owner != NULL_TAG) parts.insert(owner);
    }
  }
  // The flattened array belongs to this function. The loop has no early return, so the free is
  // reached for every count.
  SM_free(objects);
  for (tag_t part : parts) Kora::Mass::Utils::AssignRolledUpAttributes(part);
}

void OnConfigurationChange(const CONFG_change_s* change, void*) {
  // The handler is registered only if the toggle is on at initialisation; asking again here covers
  // a toggle that has been switched off since.
  if (!FeatureToggleUtils::IsEnabled() || change == nullptr) return;
  // A change that names a configuration is handled occurrence by occurrence. With only an assembly
  // context there is no such list, so the part behind the context's root occurrence is reported as
  // changed.
  if (change->configuration != NULL_TAG) {
    for (tag_t part_occ : CONFG_ask_changed_part_occs(change->configuration, change->key)) {
      MASSPR_part_occ_changed(part_occ);
    }
    return;
  }
  if (change->assembly_context == NULL_TAG) return;
  const tag_t occ_part = PART_ask_occ_part_of_part(change->assembly_context);
  if (occ_part == NULL_TAG) return;
  const tag_t root_occ = OCC_ask_root_of_occ_part(occ_part);
  if (root_occ == NULL_TAG) return;
  const tag_t part = OCC_ask_part_of_part_occ(root_occ);
  if (part != NULL_TAG) MASSPR_part_changed(part);
}

}  // namespace

// ---- Raising the module's reasons -------------------------------------------------------------------

void MASSPR__raise_cache_invalidated(tag_t tag) {
  // The raise functions hand over both the stored id and the reason's text, because the id is
  // still 0 before initialisation.
  Raise(State().cache_invalidated, MASSPR_REASON_CACHE_INVALIDATED, tag);
}
void MASSPR__raise_cache_updated(tag_t tag) { Raise(State().cache_updated, MASSPR_REASON_CACHE_UPDATED, tag); }
void MASSPR__raise_weight_limits_set(tag_t tag) {
  Raise(State().weight_limits_set, MASSPR_REASON_WEIGHT_LIMITS_SET, tag);
}
void MASSPR__raise_component_group_updated(tag_t tag) {
  Raise(State().component_group_updated, MASSPR_REASON_COMPONENT_GROUP_UPDATED, tag);
}

// ---- Initialisation -----------------------------------------------------------------------------------

void MASSPR_init_module() {
  // Must run before the handlers can be called. A second call returns at once, so no handler is
  // registered twice.
  ModuleState& state = State();
  if (state.initialised) return;
  WEIGHT_init_error_table();
  state.cache_invalidated = CALLBACK_add_reason(MASSPR_REASON_CACHE_INVALIDATED);
  state.cache_updated = CALLBACK_add_reason(MASSPR_REASON_CACHE_UPDATED);
  state.weight_limits_set = CALLBACK_add_reason(MASSPR_REASON_WEIGHT_LIMITS_SET);
  state.component_group_updated = CALLBACK_add_reason(MASSPR_REASON_COMPONENT_GROUP_UPDATED);
  // Registered whatever the toggle says, unlike the handlers below.
  CALLBACK_add_function(OCC_set_occ_quantity_reason, OnOccurrenceQuantity, nullptr);
  // The toggle is read once here. Since later calls return early, turning it on afterwards does
  // not add these handlers.
  if (FeatureToggleUtils::IsEnabled()) {
    CALLBACK_add_function(PART_open_complete_reason, OnPartOpenComplete, nullptr);
    for (int reason : {OCC_suppress_comp_reason, OCC_unsuppress_comp_reason, OCC_suppress_part_occ_reason,
                       OCC_unsuppress_part_occ_reason}) {
      CALLBACK_add_function(reason, OnSuppression, nullptr);
    }
    CALLBACK_add_function(OCC_post_delete_comp_reason, OnComponentDeleted, nullptr);
    CALLBACK_add_function(PART_open_as_part_reason, OnOpenAsPart, nullptr);
    CONFG_add_change_config_cb(OnConfigurationChange, nullptr);
  }
  state.initialised = true;
}

// ---- Change operations ----------------------------------------------------------------------------

void MASSPR_part_changed(tag_t part) {
  const MASSPR_version_s version = MASSPR_ask_version(part);
  if (FeatureToggleUtils::IsEnabled() &&
      (version == MASSPR_version_typed || version == MASSPR_version_legacy_ref_set)) {
    // The setters call back into this function; the re-entered call finds the computed state no
    // longer cached and only walks the part references.
    if (MASSPR_ask_cache_state_of_part(part, MASSPR_value_computed) == MASSPR_cached) {
      MASSPR_set_cache_state_of_part(part, MASSPR_out_of_date);
      MASSPR_set_cache_state_of_part(part, MASSPR_value_computed, MASSPR_out_of_date);
      Kora::Mass::ExpUtils::MarkMassExpressionsOutOfDate(part, true);
      Kora::Mass::Utils::RemoveRolledUpAttributes(part, true);
      const tag_t root = CONTEXT_ask_root_part();
      // The root's attributes are renewed because its rolled-up values include this part; when the
      // part is itself the root, they have just been removed and are not assigned here.
      if (root != NULL_TAG && root != part) Kora::Mass::Utils::AssignRolledUpAttributes(root);
      MASSPR__raise_cache_invalidated(part);
    }
  } else if (MASSPR_ask_cache_state_of_part(part) == MASSPR_cached) {
    // The state is already out of date if the setter calls back into this function, so the inner
    // call skips this branch. With the toggle off there is no call back, as the state was cached
    // and not asserted.
    MASSPR_set_cache_state_of_part(part, MASSPR_out_of_date);
    MASSPR__raise_cache_invalidated(part);
  }
  const tag_t occ_part = PART_ask_occ_part_of_part(part);
  if (occ_part == NULL_TAG) return;
  // Reached even if nothing was cached, since a part reference can hold a record of its own.
  // References in a part that is being closed are passed over, as they go away with it.
  for (tag_t part_ref : OCC_ask_part_refs_of_occ_part(occ_part)) {
    if (!Kora::Part::IsBeingClosed(PartOfObject(part_ref))) MASSPR_part_ref_changed(part_ref);
  }
}

// The in-use state is overwritten whatever it was, but the computed one only when it was cached,
// so a computed set that never had values is not made to look outdated.
void MASSPR_part_occ_changed(tag_t part_occ) {
  if (OCC_is_shadow_part_occ(part_occ)) return;
  MASSPR_set_cache_state(part_occ, MASSPR_out_of_date);
  if (MASSPR_ask_cache_state(part_occ, MASSPR_value_computed) == MASSPR_cached) {
    MASSPR_set_cache_state(part_occ, MASSPR_value_computed, MASSPR_out_of_date);
  }
  const tag_t part = OCC_ask_part_of_part_occ(part_occ);
  if (part != NULL_TAG) Kora::Mass::Utils::AssignRolledUpAttributes(part);
  MASSPR__raise_cache_invalidated(part);
}

void MASSPR_part_ref_changed(tag_t part_ref) {
  // The record also serves as a guard: the first call deletes it, so a repeated walk from
  // MASSPR_part_changed stops here and tells nobody twice.
  if (!MASSPR__has_record(part_ref)) return;
  const Kora::OM::ClassIdentifier part_occ_class = OM_lookup_class("Kora::ASSY_part_occurrence");
  for (Kora::OM::Object* referrer : OM_ask_referencing_top_objects(OM_ask_object_of_tag(part_ref), part_occ_class)) {
    MASSPR__raise_cache_invalidated(OM_ask_object_tag(referrer));
  }
  // The delete comes after the loop so that the record still exists while listeners are being
  // told.
  MASSPR__delete_record(part_ref);
}

void MASSPR_ref_set_changed(tag_t ref_set) {
  const tag_t part = PartOfObject(ref_set);
  if (part == NULL_TAG) return;
  // The host keeps a reference set's name with the set itself; that is the name the part's mass
  // settings store.
  if (ASSY_get_name_of_ref_set(ref_set) == MASSPR_ask_ref_set_name_of_part(part)) {
    MASSPR__ref_set_of_part_changed(part, ref_set);
  }
}

void MASSPR__ref_set_of_part_changed(tag_t part, tag_t) {
  MASSPR_part_changed(part);
  // The walk over assemblies and their promotions is costly, so it is skipped when the session has
  // no promotions at all.
  if (!PROM_any_promotions_in_session()) return;
  const tag_t occ_part = PART_ask_occ_part_of_part(part);
  if (occ_part == NULL_TAG) return;
  for (tag_t part_occ : OCC_ask_part_occs_of_occ_part(occ_part)) {
    if (OCC_is_shadow_part_occ(part_occ)) continue;
    const tag_t assembly = PartOfObject(part_occ);
    if (assembly == NULL_TAG) continue;
    for (tag_t promotion : PROM_ask_prom_solids_in_part(assembly)) {
      // A sleeping promotion entity does not make its assembly depend on the part.
      if (RM_is_entity(promotion) && RM_ask_sleep_state(promotion)) continue;
      if (PartOfObject(PROM_ask_base_of_pto(promotion)) == part) {
        MASSPR_part_changed(assembly);
        // One promotion based on this part is enough. With five of them in an assembly, the
        // assembly is reported at the first and the other four are not looked at.
        break;
      }
    }
  }
}

// ---- Cache states of a part's record --------------------------------------------------------------

MASSPR_cache_e MASSPR_set_cache_state_of_part(tag_t part, MASSPR_cache_e state) {
  // The state is kept on the carrier, but the change is reported for the part. Both setters return
  // the state from before the call.
  const tag_t carrier = MASSPR__record_carrier(part);
  const MASSPR_cache_e previous = MASSPR_ask_cache_state(carrier);
  if (FeatureToggleUtils::IsEnabled()) {
    // This exit is what ends the mutual recursion with MASSPR_part_changed; the new state must
    // also be stored before that function is called.
    if (previous == state) return previous;
    MASSPR_set_cache_state(carrier, state);
    MASSPR_part_changed(part);
    return previous;
  }
  // With the toggle off only leaving the asserted state counts as a change here. It is reported
  // while the state is still asserted, so MASSPR_part_changed does not take the record for a
  // cached one and goes on to the part references. A move from cached to out of date stays silent,
  // since MASSPR_part_changed makes that one itself.
  if (previous == MASSPR_asserted && state != MASSPR_asserted) MASSPR_part_changed(part);
  return MASSPR_set_cache_state(carrier, state);
}

MASSPR_cache_e MASSPR_set_cache_state_of_part(tag_t part, MASSPR_value_type_s value_type, MASSPR_cache_e state) {
  const tag_t carrier = MASSPR__record_carrier(part);
  const MASSPR_cache_e previous = MASSPR_ask_cache_state(carrier, value_type);
  // Compares with the state of this value type alone, so an in-use set that is already out of date
  // does not stop the computed one from being marked.
  if (previous == state) return previous;
  MASSPR_set_cache_state(carrier, value_type, state);
  MASSPR_part_changed(part);
  return previous;
}
