// The interface set of a part, publishing an object as a product interface (and choosing the class
// of its interface object), default names, comments, statuses and the referenced flag of an
// interface, removal and clean-up of interfaces, and the two selection settings of the work part.
#include <kora/callback.h>
#include <kora/context.h>
#include <kora/error.h>
#include <kora/exp.h>
#include <kora/feature_duals.h>
#include <kora/feature_groups.h>
#include <kora/features.h>
#include <kora/groups.h>
#include <kora/legacy_errors.h>
#include <kora/obj_names.h>
#include <kora/object_class_names.h>
#include <kora/object_naming.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/part_load.h>
#include <kora/part_navigator.h>
#include <kora/part_release.h>
#include <kora/part_state.h>
#include <kora/part_structure.h>
#include <kora/rm.h>
#include <kora/rm_type_chains.h>
#include <kora/sm.h>
#include <kora/update_log.h>
#include <prod_int.h>
#include <prod_int_messages.h>
#include <prod_int_objects.h>

#include <cstring>
#include <string>

#include "prodint/prod_int_function_helpers.h"
#include "prodint/prod_int_internal.h"

namespace {

using Kora::ProdInt::InterfaceObject;
using Kora::ProdInt::InterfaceSet;
using Kora::ProdInt::Internal::InterfaceOf;
using Kora::ProdInt::Internal::IsLoadedObject;
using Kora::ProdInt::Internal::MembersOf;
using Kora::ProdInt::Internal::PartOfLiveObject;

void RefuseInWorksetOrSubset(tag_t part) {
  if (part != NULL_TAG && (PART_is_subset_part(part) || PART_is_workset(part)))
    ERROR_raise(__FILE__, __LINE__, PROD_INT_ERR_IN_WORKSET_OR_SUBSET, "Product interfaces are not allowed in workset and subset");
}

// Raised with the address of the interface tag, by the reason's name (nothing when no module made
// the reason).
void RaiseDeletedNotification(const tag_t* interface_object) {
  const int reason = CALLBACK_ask_reason_number("Product Interface ProdIntNode or ContainerNode deleted");
  if (reason > 0) CALLBACK_call_list(reason, interface_object);
}

template <class Factory>
InterfaceObject* Make(tag_t object, const Kora::UString* name, const Kora::UString* comments, bool flip) {
  if (name == nullptr) return Factory::FromTag(object);
  return Factory::FromTagWithName(object, *name, *comments, flip);
}

// A sketch its own feature makes is published through that feature; any other object as it is.
tag_t PublishedObjectOf(tag_t object) {
  if (RM_is_entity(object) && RM_ask_entity_type(object) == MODL_SKETCH_ENTITY_TYPE &&
      SKETCH_ask_sketch_type(object) == 0 && SKETCH_ask_feature_of_sketch(object) != NULL_TAG) {
    return SKETCH_ask_feature_of_sketch(object);
  }
  return object;
}

InterfaceObject* CreateInterfaceObject(tag_t object, const Kora::UString* name, const Kora::UString* comments,
                                       bool flip) {
  using namespace Kora::ProdInt;
  if (!IsLoadedObject(object)) return nullptr;
  if (RM_is_entity(object)) {
    object = PublishedObjectOf(object);
    const int type = RM_ask_entity_type(object);
    if (type == GROUP_ENTITY_TYPE || (FREC_is_frec(object) && !FREC_is_point_frec(object)))
      return Make<GeomCollectionInterfaceObjectFactory>(object, name, comments, flip);
    return Make<GeomInterfaceObjectFactory>(object, name, comments, flip);
  }
  if (Kora::OM::TagToTypedPointer<>(object, Kora::EXP_genericClassId) != nullptr)
    return Make<ExpInterfaceObjectFactory>(object, name, comments, flip);
  return nullptr;
}

tag_t Publish(tag_t object, const Kora::UString* name, const Kora::UString* comments, bool flip,
              JA_PRODINT_OBJ_interface_usage_type usage) {
  if (object != NULL_TAG) {
    const tag_t part = PartOfLiveObject(object);
    RefuseInWorksetOrSubset(part);
    if (part != NULL_TAG && PART_is_augmented_data_part(part))
      ERROR_raise(__FILE__, __LINE__, PROD_INT_ERR_IN_OVERRIDE_PART, "Product interfaces are not allowed in override part");
  }
  InterfaceSet* set = PROD_INT_establish_product_interface_set_of_object(object);
  if (set == nullptr) return NULL_TAG;
  // Looked up as it would be stored, so publishing a sketch again finds the interface of its feature
  // and a datum coordinate-system feature that of its coordinate system.
  const tag_t stored = Kora::ProdInt::StoredQvTagOf(PublishedObjectOf(object));
  InterfaceObject* interface_object =
      InterfaceOf(PROD_INT_get_product_interface_of_tag(stored, false, nullptr, nullptr));
  if (interface_object != nullptr) {
    const PROD_INT_status_t before = interface_object->GetInternalStatus();
    interface_object->SetProdIntStatus(PROD_INT_ACTIVE);
    // Removal took the interface's node away; being published again shows it once more.
    if (before == PROD_INT_PIO_REMOVED) PN_notify_object_created(TAG_ask_tag_of_pointer(interface_object));
  } else {
    interface_object = name != nullptr ? set->AddQvTagWithName(object, *name, *comments, flip) : set->AddQvTag(object);
    if (interface_object == nullptr) return NULL_TAG;
  }
  PROD_INT_SetInterfaceUsageType(interface_object, usage);
  const tag_t tag = TAG_ask_tag_of_pointer(interface_object);
  PART_set_modified(PART_ask_part_of_object(tag));
  return tag;
}

InterfaceSet* SetOfWorkPart(bool establish) {
  const tag_t work = CONTEXT_ask_work_part();
  if (work == NULL_TAG) return nullptr;
  return establish ? PROD_INT_establish_product_interface_set_of_part(work)
                   : PROD_INT_get_product_interface_set_of_part(work);
}

}  // namespace

// ---- Interface sets -----------------------------------------------------------------------------

InterfaceSet* PROD_INT_get_product_interface_set_of_part(tag_t part) {
  if (part == NULL_TAG || !PART_is_part(part) || !TAG_ask_tag_loaded(part)) return nullptr;
  if (!RM_ask_rm_part(part).has_value()) return nullptr;
  // A part loaded only partially has not read its part-stored parameters, the set among them.
  if (RM_entity_chain_is_unloaded(part, Kora::ProdInt::PROD_INT_SET_ENTITY_TYPE)) return nullptr;
  // The set is the first entity of its exact class among the part's part-stored parameters.
  for (Kora::OM::Object* object : OM_ask_objects_of_class(Kora::ProdInt::InterfaceSetClassId, false)) {
    if (OM_ask_object_class(object) == Kora::ProdInt::InterfaceSetClassId && OM_ask_owning_part(object) == part)
      return static_cast<InterfaceSet*>(object);
  }
  return nullptr;
}

InterfaceSet* PROD_INT_establish_product_interface_set_of_part(tag_t part) {
  if (InterfaceSet* set = PROD_INT_get_product_interface_set_of_part(part)) return set;
  if (part == NULL_TAG || !PART_is_part(part)) return nullptr;
  // The set of a part not fully loaded may not have been read yet: a second one would split the
  // part's interfaces, so the part is loaded first.
  if (PART_partially_loaded(part)) {
    PART_ensure_this_part_fully_loaded(part);
    if (InterfaceSet* set = PROD_INT_get_product_interface_set_of_part(part)) return set;
  }
  return Kora::ProdInt::InterfaceSetFactory::FromPartTag(part);
}

InterfaceSet* PROD_INT_get_product_interface_set_of_object(tag_t object) {
  const tag_t part = PartOfLiveObject(object);
  return part == NULL_TAG ? nullptr : PROD_INT_get_product_interface_set_of_part(part);
}

InterfaceSet* PROD_INT_establish_product_interface_set_of_object(tag_t object) {
  const tag_t part = PartOfLiveObject(object);
  return part == NULL_TAG ? nullptr : PROD_INT_establish_product_interface_set_of_part(part);
}

void PROD_INT_update_attributes_from_part(tag_t part) {
  for (tag_t member : MembersOf(PROD_INT_get_product_interface_set_of_part(part))) {
    if (InterfaceObject* object = InterfaceOf(member)) object->UpdateAttributes();
  }
}

// ---- Publishing ---------------------------------------------------------------------------------

tag_t PROD_INT_add_qv_tag_to_interface(tag_t object) {
  return Publish(object, nullptr, nullptr, false, JA_PRODINT_OBJ_interface_usage_type_Output);
}

tag_t PROD_INT_add_qv_tag_to_interface(tag_t object, const Kora::UString& name, const Kora::UString& comments,
                                       bool flip) {
  return Publish(object, &name, &comments, flip, JA_PRODINT_OBJ_interface_usage_type_Output);
}

tag_t PROD_INT_add_qv_tag_to_interface(tag_t object, const Kora::UString& name, const Kora::UString& comments,
                                       bool flip, JA_PRODINT_OBJ_interface_usage_type usage) {
  return Publish(object, &name, &comments, flip, usage);
}

tag_t PROD_INT_add_qv_tag_to_interface(tag_t object, JA_PRODINT_OBJ_interface_usage_type usage) {
  return Publish(object, nullptr, nullptr, false, usage);
}

InterfaceObject* PROD_INT_create_interface_object(tag_t object) {
  return CreateInterfaceObject(object, nullptr, nullptr, false);
}

InterfaceObject* PROD_INT_create_interface_object(tag_t object, const Kora::UString& name,
                                                  const Kora::UString& comments, bool flip) {
  return CreateInterfaceObject(object, &name, &comments, flip);
}

void PROD_INT_ask_default_interface_name(Kora::UString& name, tag_t object, bool localise) {
  name = Kora::UString("");
  if (object == NULL_TAG || TAG_ask_pointer_of_tag(object) == nullptr) return;
  // An expression's user name is its name.
  name = EXP_is_expression(object) ? static_cast<Kora::EXP_generic*>(TAG_ask_pointer_of_tag(object))->GetLHS()
                                   : OBJ_ask_user_name(object);
  if (!name.empty()) return;
  // The class name is asked untranslated; the switch comes back however the question ends.
  struct TranslationOff {
    bool before = OM_set_text_translation(false);
    ~TranslationOff() { OM_set_text_translation(before); }
  };
  std::string class_name;
  {
    TranslationOff off;
    char* text = OM_ask_user_class_name(object);
    class_name = text != nullptr ? text : "";
    SM_free(text);
  }
  if (localise) {
    char translated[512];
    nat110(class_name.c_str(), translated, sizeof translated);
    class_name = translated;
  }
  OM_set_object_name(object, class_name.c_str());
  OM_declash_user_name(object, 0);
  name = OBJ_ask_user_name(object);
}

// ---- Changing one interface ---------------------------------------------------------------------

void PROD_INT_set_user_comments(InterfaceObject* interface_object, const char* comments) {
  if (interface_object == nullptr) return;
  const char* stored = interface_object->GetUserComments();
  const char* wanted = comments != nullptr ? comments : "";
  if (std::strcmp(stored != nullptr ? stored : "", wanted) == 0) return;
  interface_object->SetUserComments(wanted);
  interface_object->SetIsModifiedStatus(1);
  PART_set_modified(OM_ask_owning_part(interface_object));
}

void PROD_INT_set_prod_int_tag_status(tag_t interface_object, PROD_INT_status_t status) {
  if (InterfaceObject* object = InterfaceOf(interface_object)) object->SetProdIntStatus(status);
}

// The referenced flag is asked of any tag a listing holds: one that names no interface object reads
// 0 and takes nothing, instead of being used as one.
int PROD_INT_get_prod_int_tag_is_ref_status(tag_t interface_object) {
  const InterfaceObject* object = InterfaceOf(interface_object);
  return object == nullptr ? 0 : object->GetIsReferencedStatus();
}

void PROD_INT_set_prod_int_tag_is_ref_status(tag_t interface_object, int status) {
  if (InterfaceObject* object = InterfaceOf(interface_object)) object->SetIsReferencedStatus(status);
}

const char* PROD_INT_get_prod_int_tag_is_ref_status_string(tag_t interface_object) {
  static char yes[128];
  static char no[128];
  switch (PROD_INT_get_prod_int_tag_is_ref_status(interface_object)) {
    case 1:
      nat110("Yes", yes, sizeof yes);
      return yes;
    case 2:
      nat110("##146No", no, sizeof no);
      return no;
    default:
      return "----";
  }
}

// ---- Removal ------------------------------------------------------------------------------------

bool PROD_INT_remove_product_interface(tag_t interface_object, bool force) {
  const tag_t part = PartOfLiveObject(interface_object);
  if (interface_object != NULL_TAG) RefuseInWorksetOrSubset(part);
  InterfaceSet* set = PROD_INT_get_product_interface_set_of_part(part);
  if (set == nullptr) return true;
  // Only an interface object is removed: another object of the part (a face, the set itself) is
  // left as it is and not reported deleted.
  InterfaceObject* object = InterfaceOf(interface_object);
  if (object == nullptr) return false;
  PART_set_modified(part);
  PN_remove_object_node(interface_object);
  RaiseDeletedNotification(&interface_object);
  bool forced = force;
  bool referenced = false;
  if (!force) {
    referenced = PROD_INT_is_referenced(interface_object, false);
    // An interface owning its copy is deleted all the same: the links go on through the copy.
    if (referenced && PROD_INT_ask_extract_feature_tag(interface_object, true) != NULL_TAG) forced = true;
  }
  const PROD_INT_status_t before = object->GetInternalStatus();
  const bool refresh_root = before == PROD_INT_ORPHAN || before == PROD_INT_OUT_OF_DATE;
  bool deleted = false;
  if (!referenced || forced) {
    set->remove(interface_object);
    UPDATE_log_object_to_delete(interface_object);
    object->SetInternalStatus(PROD_INT_DELETED_FROM_PART);
    deleted = true;
  } else {
    object->SetInternalStatus(PROD_INT_PIO_REMOVED);
  }
  if (refresh_root) PN_update_product_interface_root_node_up_to_date_status();
  return deleted;
}

void PROD_INT_clean_up_product_interface_set(tag_t part) {
  if (part == NULL_TAG || PART_partially_loaded(part)) return;
  InterfaceSet* set = PROD_INT_get_product_interface_set_of_part(part);
  if (set == nullptr) return;
  for (tag_t member : MembersOf(set)) {
    InterfaceObject* object = InterfaceOf(member);
    if (object == nullptr) continue;
    const PROD_INT_status_t status = object->GetInternalStatus();
    if (status != PROD_INT_DELETED_FROM_PART && status != PROD_INT_PIO_REMOVED) continue;
    if (PROD_INT_is_referenced(member, false)) continue;
    set->remove(member);
    if (TAG_ask_pointer_of_tag(member) != nullptr) OM_delete_object_of_tag(member);
  }
}

// ---- Selection settings of the work part --------------------------------------------------------

int PROD_INT_ask_work_part_linkra_setting() {
  const InterfaceSet* set = SetOfWorkPart(false);
  return set == nullptr ? 0 : set->GetLINKRASetting();
}

int PROD_INT_ask_work_part_mate_setting() {
  const InterfaceSet* set = SetOfWorkPart(false);
  return set == nullptr ? 0 : set->GetMateSetting();
}

void PROD_INT_set_work_part_linkra_setting(int setting) {
  if (InterfaceSet* set = SetOfWorkPart(true))
    set->SetLINKRASetting(static_cast<Kora::ProdInt::InterpartSelectionOptions>(setting));
}

void PROD_INT_set_work_part_mate_setting(int setting) {
  if (InterfaceSet* set = SetOfWorkPart(true))
    set->SetMateSetting(static_cast<Kora::ProdInt::InterpartSelectionOptions>(setting));
}
