// Display helpers of product interfaces for the host's user interface: emphasis, the navigator's
// highlight and nodes, and the replace assistant's temporary display of an interface's geometry.
#include <es_solids.h>
#include <kora/assy.h>
#include <kora/callback.h>
#include <kora/context.h>
#include <kora/dss_view.h>
#include <kora/error.h>
#include <kora/layer_manager.h>
#include <kora/occ.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/part_loading.h>
#include <kora/part_navigator.h>
#include <kora/part_state.h>
#include <kora/part_structure.h>
#include <kora/refset.h>
#include <kora/rm.h>
#include <kora/rm_object_display.h>
#include <kora/sm.h>
#include <kora/undo.h>
#include <kora/update_interface.h>
#include <prod_int.h>
#include <prod_int_display.h>

#include "interface_copy_internal.h"
#include "prod_int_kinds_internal.h"

#include <exception>
#include <memory>
#include <string>

using Kora::Display::EmphasisClient;
using Kora::Display::EmphasisManager;
using Kora::ProdInt::PROD_INT_EMPHASIS_CLIENT_ID;

namespace {

constexpr const char* kMarkName = "Display Product Interface in Replace Assistant";

// Puts the part in a transient modification, recording whether it already was in one.
void MarkPart(tag_t part, std::vector<tag_t>& parts, std::vector<bool>& marks) {
  parts.push_back(part);
  marks.push_back(PART_ask_transient_modification(part));
  PART_set_transient_modification(part, true);
}

// The component's reference set by tag (NULL_TAG: the entire part, or none found).
tag_t ReferenceSetOf(tag_t occurrence) {
  const tag_t component = OCC_ask_component_of_part_occ(occurrence);
  const tag_t part = OCC_ask_part_of_part_occ(occurrence);
  if (component == NULL_TAG || part == NULL_TAG) return NULL_TAG;
  const char* name = ASSY_ask_component_ref_set(component);
  return name != nullptr && *name != '\0' ? OCC_find_ref_set_by_name(part, name) : NULL_TAG;
}

// Shows the occurrence through the reference set (NULL_TAG: the entire part), with the model
// update of the automation interface held back and the part's load status at hand; a failure of
// the switch is passed on once the update state is back.
void SwitchReferenceSet(tag_t occurrence, tag_t reference_set) {
  PART_load_status_s status;
  const int update_state = UPDATE_ask_unjournalled_update_state();
  UPDATE_set_unjournalled_update_state(1);
  std::exception_ptr failure;
  try {
    const tag_t part = OCC_ask_part_of_part_occ(occurrence);
    if (part != NULL_TAG) PART_ensure_ref_set_loaded(part, &status, reference_set, false, false, nullptr);
    ASSY_set_component_ref_set(OCC_ask_component_of_part_occ(occurrence),
                               reference_set != NULL_TAG ? OCC_ask_ref_set_name(reference_set) : "");
  } catch (Kora::Error::Exception& error) {
    error.AddSourcePlace(__FILE__, __LINE__);
    failure = std::current_exception();
  } catch (...) {
    failure = std::current_exception();
  }
  UPDATE_set_unjournalled_update_state(update_state);
  PART_free_load_status(&status);
  if (failure) std::rethrow_exception(failure);
}

// Moves the object to the work layer (a refused move is a host error of its code).
void MoveToWorkLayer(tag_t object) {
  const int code = Kora::Display::LayerManager::MoveToLayer(object, LAYER_ask_work_layer());
  if (code != 0) ERROR_raise(__FILE__, __LINE__, code, "Object %u cannot be moved to the work layer", object);
}

}  // namespace

void PROD_INT_do_display_emphasis_on() {
  EmphasisClient* client = EmphasisManager::GetClient(PROD_INT_EMPHASIS_CLIENT_ID);
  if (client == nullptr) client = Kora::ProdInt::Emphasis::Create();
  client->SetActive(true);
  client->Update();
}

void PROD_INT_do_display_emphasis_off() {
  EmphasisClient* client = EmphasisManager::GetClient(PROD_INT_EMPHASIS_CLIENT_ID);
  if (client == nullptr) return;
  client->SetActive(false);
  client->Update();
}

bool PROD_INT_should_do_emphasis(tag_t object, int entity_type, int entity_subtype, bool* de_emphasise,
                                 std::map<tag_t, tag_t>* owner_cache) {
  *de_emphasise = false;
  const EmphasisClient* client = EmphasisManager::GetClient(PROD_INT_EMPHASIS_CLIENT_ID);
  if (client == nullptr || !client->IsActive()) return false;
  const tag_t prototype = OCC_is_occurrence(object) ? OCC_ask_prototype(object) : object;
  // Bodies stay as they are: their faces and edges are what the emphasis decides.
  if (entity_type == ES_SOLID_ENTITY_TYPE && entity_subtype == ES_SOLID_SUBTYPE_BODY) return true;
  *de_emphasise = PROD_INT_get_product_interface_of_tag(prototype, true, nullptr, owner_cache) == NULL_TAG;
  return true;
}

void PROD_INT_highlight_in_part_nav(Kora::OM::Object* object, bool on) {
  CALLBACK_call_list(on ? PARTNAV_feature_highlight_reason : PARTNAV_feature_unhighlight_reason, object);
}

Kora::OM::Set* PROD_INT_ask_PI_Nodes_Associated_Object_Layer_Change(Kora::PARTNAV_nav* navigator, tag_t object) {
  if (navigator == nullptr || object == NULL_TAG || !RM_is_entity(object)) return nullptr;
  std::vector<tag_t> interfaces;
  if (Kora::ProdInt::KindOfEntity(object) == PROD_INT_SINGLE_BODY_TYPE) {
    int count = 0;
    tag_t* array = nullptr;
    PROD_INT_ask_interfaces_of_body(object, &count, &array);
    interfaces.assign(array, array + count);
    SM_free(array);
  } else if (const tag_t found = PROD_INT_get_product_interface_of_tag(object, false, nullptr, nullptr);
             found != NULL_TAG) {
    interfaces.push_back(found);
  }
  const tag_t root = navigator->AskCurrentRoot();
  Kora::OM::Set* nodes = nullptr;
  for (tag_t interface_object : interfaces) {
    for (tag_t node : navigator->AskNodesOfObject(root, interface_object)) {
      if (nodes == nullptr) nodes = OM_create_tag_set();
      OM_insert_into_tag_set(nodes, node);
    }
  }
  return nodes;
}

bool PROD_INT_DisplayProductInterfaceInReplaceAssistant(tag_t object, tag_t occurrence, int n_objects,
                                                        const tag_t* objects, std::vector<tag_t>& parts,
                                                        std::vector<bool>& previous_marks, std::vector<int>& layers,
                                                        std::vector<tag_t>& moved, tag_t& reference_set) {
  int status = 0;
  const int mark = UNDO_QK_set_mark(UNDO_QK_visible, kMarkName, &status);
  if (mark == 0) ERROR_severe(__FILE__, __LINE__, status, "UNDO_QK_set_mark failed");
  bool result = true;
  // What this call appended, so that a failure leaves the containers as they came.
  const size_t n_parts = parts.size(), n_marks = previous_marks.size();
  const size_t n_moved = moved.size(), n_layers = layers.size();
  const tag_t reference_set_in = reference_set;
  std::unique_ptr<Kora::Error::Exception> passed_on;
  try {
    MarkPart(Kora::ProdInt::Copy::PartOf(object), parts, previous_marks);
    tag_t previous_set = NULL_TAG;
    if (occurrence != NULL_TAG) {
      previous_set = ReferenceSetOf(occurrence);
      const tag_t parent = OCC_ask_parent_part_occ(occurrence);
      const tag_t parent_part = parent != NULL_TAG ? OCC_ask_part_of_part_occ(parent) : NULL_TAG;
      if (parent_part != NULL_TAG && parent_part != CONTEXT_ask_work_part()) {
        MarkPart(parent_part, parts, previous_marks);
      }
    }
    for (int i = 0; i < n_objects; ++i) {
      const int layer = Kora::Display::LayerManager::AskLayer(objects[i]);
      if (layer >= 1 && layer <= LAYER_MAX) continue;
      MoveToWorkLayer(objects[i]);
      moved.push_back(objects[i]);
      layers.push_back(layer);
    }
    if (previous_set != NULL_TAG) {
      SwitchReferenceSet(occurrence, NULL_TAG);
      reference_set = previous_set;
    }
    if (moved.size() > n_moved) {
      const int n = static_cast<int>(moved.size() - n_moved);
      DSS_REGEN_regen_objs_in_views(0, nullptr, n, moved.data() + n_moved);
      DISP_set_show_through_attribute(n, moved.data() + n_moved, true);
    }
  } catch (const Kora::Error::Exception& error) {
    // The display answers false for what fails in its work; only internal errors and failed
    // assertions, which every handler of the host must pass on, leave it, and then only once the
    // rollback below has run.
    error.Report();
    if (error.ShouldRethrow()) passed_on = error.Clone();
    result = false;
  } catch (const std::exception& error) {
    Kora::Error::Severe::Convert(error).Report();
    result = false;
  } catch (...) {
    // Whatever else is thrown at us is a failure of the work like any other: it must not skip the
    // rollback.
    Kora::Error::Severe(ERROR_CODE_STANDARD_EXCEPTION, "Unknown exception in the replace assistant display", __FILE__,
                        __LINE__)
        .Report();
    result = false;
  }
  if (!result) {
    const int undone = UNDO_QK_undo_to_mark(mark, kMarkName);
    if (undone != 0) ERROR_severe(__FILE__, __LINE__, undone, "UNDO_QK_undo_to_mark failed");
    // Transient modifications are session state the undo does not reach: put them back by hand,
    // and hand back containers that name nothing this call changed.
    for (size_t i = n_parts, m = n_marks; i < parts.size() && m < previous_marks.size(); ++i, ++m) {
      if (!previous_marks[m]) PART_set_transient_modification(parts[i], false);
    }
    parts.resize(n_parts);
    previous_marks.resize(n_marks);
    moved.resize(n_moved);
    layers.resize(n_layers);
    reference_set = reference_set_in;
  }
  const int deleted = UNDO_QK_delete_mark(mark, kMarkName);
  if (deleted != 0) ERROR_severe(__FILE__, __LINE__, deleted, "UNDO_QK_delete_mark failed.");
  if (passed_on) passed_on->Rethrow();
  return result;
}

void PROD_INT_UnDisplayProductInterfaceInReplaceAssistant(tag_t occurrence, std::vector<tag_t> parts,
                                                          std::vector<bool> previous_marks, std::vector<int> layers,
                                                          std::vector<tag_t> moved, tag_t reference_set) {
  for (size_t i = 0; i < moved.size() && i < layers.size(); ++i) {
    Kora::Display::LayerManager::MoveToLayer(moved[i], layers[i]);
  }
  if (reference_set != NULL_TAG && occurrence != NULL_TAG) SwitchReferenceSet(occurrence, reference_set);
  if (!moved.empty()) DSS_REGEN_regen_objs_in_views(0, nullptr, static_cast<int>(moved.size()), moved.data());
  for (size_t i = 0; i < parts.size() && i < previous_marks.size(); ++i) {
    if (!previous_marks[i]) PART_set_transient_modification(parts[i], false);
  }
}
