// The sleep state and parent body of solid elements, and the loading states of solid bodies:
// just loaded, lightweight, exact loading on request, unloading of the kernel body, removal of
// orphaned elements and switching off a body's occurrences.
#include <entity/solid_topol.h>
#include <es_solid_forms.h>
#include <es_solids.h>
#include <kora/context_dic.h>
#include <kora/display_part.h>
#include <kora/error.h>
#include <kora/es_entity_display.h>
#include <kora/l10n.h>
#include <kora/occ.h>
#include <kora/part.h>
#include <kora/part_attribute.h>
#include <kora/part_navigator.h>
#include <kora/prom.h>
#include <kora/refset.h>
#include <kora/rm.h>
#include <kora/rm_entity_header.h>
#include <kora/rm_modified.h>
#include <kora/rm_records.h>
#include <kora/sm.h>
#include <kora/solid_lwproxy.h>
#include <kora/ui_dialogs.h>
#include <kora/undo.h>
#include <kora/update_log.h>

#include <cstdio>
#include <memory>
#include <unordered_set>
#include <vector>

namespace {

using Kora::OM::Object;
using Kora::OM::Oset;
using Kora::Solid::Body;
using Kora::Solid::SubBody;
using Kora::Solid::Topol;

// The display item that a body woken in a design-in-context display is shown again by.
constexpr int kDisplayItemRedisplay = 31;

Body* BodyObject(unsigned int tag) {
  Object* object = OM_ask_object_of_tag(tag);
  OM_assert_ptr_class(object, Kora::Solid::BodyClassId);
  return static_cast<Body*>(object);
}

// The reference sets that hold an entity.
std::vector<tag_t> RefSetsOf(tag_t entity) {
  int count = 0;
  tag_t* sets = nullptr;
  ES_ask_ref_sets(entity, &count, &sets);
  std::vector<tag_t> out(sets, sets + count);
  SM_free(sets);
  return out;
}

// The set of a body that holds elements of the sleep state, made when missing.
Oset* SetOf(Body* body, bool asleep) {
  if (body->ElementSet() == nullptr || body->SleepyElementSet() == nullptr) {
    ES_solid_body_cre_element_sets(body->askTag());
  }
  return asleep ? body->SleepyElementSet() : body->ElementSet();
}

void SetParentBody(const std::vector<SubBody*>& elements, Kora::OM::Set* given_set, unsigned int new_body_tag,
                   bool force, const PROM_promotion_map_t* promotions) {
  if (elements.empty()) return;
  Body* old_body = elements.front()->GetParent();
  Body* new_body = BodyObject(new_body_tag);
  const unsigned int old_body_tag = old_body != nullptr ? old_body->askTag() : NULL_TAG;
  const bool old_promotion = old_body != nullptr && PROM_is_object_a_promotion(old_body_tag);
  const bool new_promotion = PROM_is_object_a_promotion(new_body_tag);
  if (old_body == new_body && !force) return;

  int promoted = 0;
  for (SubBody* element : elements) {
    const bool asleep = RM_ask_sleep_state(element->askTag());
    // Each element leaves the sets of the body it is in: elements of a set may come from several
    // bodies, and one left in a former body's set would belong to two bodies.
    Body* former = element->GetParent();
    OM_set_pointer(element, SubBody::parentAttId, new_body);
    if (former != nullptr) {
      SetOf(former, asleep)->Remove(element);
      RM_set_modified(former->askTag());
    }
    SetOf(new_body, asleep)->Insert(element);
    if (!old_promotion && PROM_is_object_a_promotion(element->askTag())) ++promoted;
  }
  RM_set_modified(new_body_tag);
  if (old_body == nullptr) return;

  const int count = static_cast<int>(elements.size());
  if (MACH__checking_level >= 1 && promoted != 0 && promoted != count) {
    ERROR_lprintf("set_parent_body: transferred elements: num %d promoted elements: num %d\n", count, promoted);
  }
  if (!old_promotion && !new_promotion && promoted == 0 && !PROM_is_object_a_base(new_body_tag, promotions)) {
    // Plain bodies: an awake element goes where its body is shown.
    const std::vector<tag_t> old_sets = RefSetsOf(old_body_tag);
    const std::vector<tag_t> new_sets = RefSetsOf(new_body_tag);
    for (SubBody* element : elements) {
      if (RM_ask_sleep_state(element->askTag())) continue;
      for (tag_t ref_set : old_sets) OCC_delete_from_ref_set(ref_set, element->askTag());
      for (tag_t ref_set : new_sets) OCC_add_to_reference_set(ref_set, element->askTag(), false);
    }
  } else if (old_body != new_body) {
    // The promotion library keeps promoted bodies and their bases in step.
    Kora::OM::Set* set = given_set;
    Oset* temporary = nullptr;
    if (set == nullptr) {
      temporary = OM_create_oset();
      for (SubBody* element : elements) temporary->Insert(element);
      set = temporary;
    }
    try {
      PROM_object_transferred_cb(set, old_body_tag, new_body_tag);
    } catch (...) {
      if (temporary != nullptr) OM_delete_object(temporary);
      throw;
    }
    if (temporary != nullptr) OM_delete_object(temporary);
  }
}

SubBody* ElementObject(unsigned int tag) {
  Object* object = OM_ask_object_of_tag(tag);
  // The class always: the element's parent member is read and written.
  OM_assert_ptr_class(object, Kora::Solid::SubBodyClassId);
  return static_cast<SubBody*>(object);
}

// The elements of a body as reference sets take them with the body: its awake faces and edges.
std::vector<tag_t> ElementsOfBody(tag_t tag) {
  std::vector<tag_t> out;
  Object* object = TAG_ask_pointer_of_tag(tag);
  if (object == nullptr || !object->IsOfClass(Kora::Solid::BodyClassId)) return out;
  const Oset* set = static_cast<Body*>(object)->ElementSet();
  for (int i = 0; set != nullptr && i < set->Count(); ++i) {
    if (Object* member = set->ObjectAt(i); member != nullptr) out.push_back(member->askTag());
  }
  return out;
}

// Reference sets find the elements of bodies through the library from the moment it loads.
struct ElementsOfBodyRegistrar {
  ElementsOfBodyRegistrar() { OCC_register_elements_of_body_fn(ElementsOfBody); }
} g_elements_of_body_registrar;

Topol* SolidOrPrototype(unsigned int tag) {
  Object* object = OM_ask_object_of_tag(ES__find_prototype_of_occ(tag));
  OM_assert_ptr_class(object, Kora::Solid::TopolClassId);
  return static_cast<Topol*>(object);
}

}  // namespace

void ES_solid_set_sleep_state(unsigned int tag, bool asleep) {
  Object* object = TAG_ask_pointer_of_tag(tag);
  if (object == nullptr) return;
  if (object->IsOfClass(Kora::Solid::SubBodyClassId)) {
    Body* parent = static_cast<SubBody*>(object)->GetParent();
    // A stub parent stands for a body not loaded: its sets are not there to keep.
    if (parent == nullptr || OM_is_stub(parent)) return;
    SetOf(parent, !asleep)->Remove(object);
    SetOf(parent, asleep)->Insert(object);
    return;
  }
  if (!object->IsOfClass(Kora::Solid::BodyClassId)) return;
  if (!asleep && !RM_is_grey(tag) && Kora::Display::PartApi::IsPartDisplayed(PART_ask_part_of_object(tag)) &&
      CONTEXT_IsDesignInContext(tag)) {
    const int item = kDisplayItemRedisplay;
    const int on = 1;
    rmwdsp(&tag, &item, &on);
  }
  PN_notify_object_updated(tag);
}

void ES_solid_set_parent_body(unsigned int element, unsigned int body, bool force,
                              const PROM_promotion_map_t* promotions) {
  SetParentBody({ElementObject(element)}, nullptr, body, force, promotions);
}

void ES_set_parent_body_for_set(Oset* elements, unsigned int body, bool force, const PROM_promotion_map_t* promotions) {
  int count = 0;
  tag_t* tags = nullptr;
  OM_flatten_tag_set(elements, &count, &tags);
  std::unique_ptr<tag_t, void (*)(void*)> owned(tags, SM_free);
  if (count < 1) {
    if (MACH__checking_level > 0) ERROR_assertion_failed(__FILE__, __LINE__, "set_count >= 1");
    return;
  }
  std::vector<SubBody*> members;
  for (int i = 0; i < count; ++i) members.push_back(ElementObject(tags[i]));
  SetParentBody(members, elements, body, force, promotions);
}

void ES_solid_body_just_loaded(unsigned int body_tag) {
  Body* body = BodyObject(body_tag);
  body->ReBuildOSets();
  if (body->LWProxySet() != nullptr && !body->IsInLWState()) {
    Kora::Solid::LWProxyUtils::ProcessLWProxiesOnExactLoad(body, body->LWProxySet());
  }
}

bool ES_is_solid_in_lw_state(unsigned int tag) { return SolidOrPrototype(tag)->IsInLWState(); }

void ES_ensure_exact_loaded_for_solids(int count, const unsigned int* tags) {
  if (count <= 0) return;
  std::vector<unsigned int> lightweight;
  std::unordered_set<unsigned int> seen;
  for (int i = 0; i < count; ++i) {
    if (ES_is_solid_in_lw_state(tags[i]) && seen.insert(tags[i]).second) lightweight.push_back(tags[i]);
  }
  if (lightweight.empty()) return;

  static const char* const kMarkName = "Load exact representation";
  int status = 0;
  const int mark = UNDO_QK_set_mark(UNDO_QK_visible, kMarkName, &status);
  if (status != 0) {
    ERROR_raise(__FILE__, __LINE__, status,
                "ES_ensure_exact_loaded_for_solids: Could not create undo mark. status = %d.", status);
  }
  const int old_lock_level = ABORT_set_lock_level(0);
  const Kora::UString format = Kora::System::L10N::Localize("ES::Solids", "LoadingExtractRepMsg",
                                                            "Loading exact representation - %d of %d", "ES::Solids");
  ABORT_register_return();
  std::unique_ptr<Kora::Error::Exception> kept;
  try {
    int n = 0;
    for (unsigned int tag : lightweight) {
      ++n;
      ABORT_abort_if_pending();
      if (n % 5 == 0) {
        char text[256];
        std::snprintf(text, sizeof text, format.c_str(), n, count);
        mtStatusAreaImmediate(Kora::UString(text));
      }
      // Asking the kernel tag loads the exact representation.
      SolidOrPrototype(tag)->GetGemkorTag();
    }
    ABORT_unregister_return();
  } catch (const std::exception& error) {
    Kora::Error::Severe severe = Kora::Error::Severe::Convert(error);
    severe.AddSourcePlace(__FILE__, __LINE__);
    ABORT_unregister_return();
    if (const int undo = UNDO_QK_undo_to_mark(mark, kMarkName); undo != 0) {
      kept = std::make_unique<Kora::Error::Severe>(
          undo, "ES_ensure_exact_loaded_for_solids: Failed to undo. status = " + std::to_string(undo) + ".", __FILE__,
          __LINE__);
    } else if (severe.askCode() == ABORT_ERR_ABORTED) {
      kept = std::make_unique<Kora::Error::Severe>(ES_ERR_EXACT_LOAD_ABORTED,
                                                   "Aborted the loading of exact representations", __FILE__, __LINE__);
    } else {
      kept = severe.Clone();
    }
  }
  ABORT_set_lock_level(old_lock_level);
  if (const int deleted = UNDO_QK_delete_mark(mark, kMarkName); deleted != 0) {
    ERROR_raise(__FILE__, __LINE__, deleted,
                "ES_ensure_exact_loaded_for_solids: Could not delete undo mark. status = %d.", deleted);
  }
  if (kept) kept->Rethrow();
}

bool ES_solid_try_unloading_gemkor(unsigned int tag) {
  Topol* solid = SolidOrPrototype(tag);
  Body* body = nullptr;
  if (solid->IsOfClass(Kora::Solid::BodyClassId)) {
    body = static_cast<Body*>(solid);
  } else if (solid->IsOfClass(Kora::Solid::SubBodyClassId)) {
    body = static_cast<SubBody*>(solid)->GetParent();
  }
  return body != nullptr && body->TryUnloadingGemkor() == 2;
}

void ES_delete_unreferenced_solids(unsigned int part) {
  for (tag_t entity = RM_start_type_cycle_in_part(part, Kora::Solid::SOLID_ENTITY_TYPE); entity != NULL_TAG;
       entity = RM_next_entity_of_type(entity)) {
    Object* object = TAG_ask_pointer_of_tag(entity);
    if (object == nullptr || !object->IsOfClass(Kora::Solid::SubBodyClassId)) continue;
    auto* element = static_cast<SubBody*>(object);
    if (element->GetParent() != nullptr) continue;
    ERROR_lprintf("note: removing unreferenced solid %u\n", entity);
    // An orphan stands for no kernel entity: one that still names a live one is a fault elsewhere.
    if (MACH__checking_level > 0 && element->gemkor_tag != 0 && element->gemkor_tag != -1) {
      ERROR_assertion_failed(__FILE__, __LINE__, "gemkor_tag == NULL_TAG || gemkor_tag == -1");
    }
    UPDATE_log_object_to_delete(entity);
  }
}

void ES_solid_disable_occ_creation(unsigned int body_tag) {
  Body* body = BodyObject(body_tag);
  if (!body->m_mayCreateOccurrences) return;
  OCC_delete_occurrences(body_tag);
  for (tag_t ref_set : RefSetsOf(body_tag)) OCC_delete_from_ref_set(ref_set, body_tag);
  OM_set_logical(body, Body::m_mayCreateOccurrencesAttId, false);
}
