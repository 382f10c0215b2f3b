// Plain answers for the operations of the interface classes that other product-interface modules
// own (status rules, the internal extract, the function interface, usage types and type texts).
// Each is a weak definition: the module that owns the operation defines it with the same
// signature in a file of its own and its definition takes the place of this one at link time.
#include <kora/error.h>
#include <kora/exp.h>
#include <kora/feature_duals.h>
#include <kora/feature_groups.h>
#include <kora/features.h>
#include <kora/groups.h>
#include <kora/obj_name.h>
#include <kora/object_naming.h>
#include <kora/om.h>
#include <kora/part_navigator.h>
#include <kora/part_state.h>
#include <kora/rm.h>
#include <kora/update_log.h>
#include <prod_int_objects.h>

#include <cstring>

#define PROD_INT_DEFAULT __attribute__((weak))

namespace Kora::ProdInt {

// ---- Status: the stored status stands; nothing is derived.
PROD_INT_DEFAULT int InterfaceObject::check_validity() { return RM_entity::check_validity(); }
PROD_INT_DEFAULT PROD_INT_status_t InterfaceObject::GetProdIntStatus() { return GetInternalStatus(); }
PROD_INT_DEFAULT PROD_INT_status_t InterfaceObject::DetermineAndSetStatus(bool) { return GetInternalStatus(); }
PROD_INT_DEFAULT void InterfaceObject::SetProdIntStatus(PROD_INT_status_t status) { SetInternalStatus(status); }
PROD_INT_DEFAULT bool InterfaceObject::IsPublished() { return false; }
PROD_INT_DEFAULT void InterfaceObject::DoCmodPostLoadActions() {}
PROD_INT_DEFAULT bool InterfaceObject::HasSelectableStatus() { return GetProdIntStatus() == PROD_INT_ACTIVE; }
PROD_INT_DEFAULT bool InterfaceObject::IsParentOutOfDate() { return false; }
PROD_INT_DEFAULT PROD_INT_status_t InterfaceObject::SourceOfProdInterSuppressedOrConsumedStatus() {
  return GetInternalStatus();
}

// ---- Internal extract: none is made; a broken link leaves the interface deleted from its part.
PROD_INT_DEFAULT tag_t InterfaceObject::CreateOrEditExtractFeature(tag_t, bool) { return m_extractFeatureTag; }
PROD_INT_DEFAULT tag_t ExpInterfaceObject::CreateOrEditExtractFeature(tag_t, bool) { return m_extractFeatureTag; }
PROD_INT_DEFAULT tag_t GeomInterfaceObject::CreateOrEditExtractFeature(tag_t, bool) { return m_extractFeatureTag; }
PROD_INT_DEFAULT void InterfaceObject::ReleaseExtractForDeletion(tag_t) {}
PROD_INT_DEFAULT void InterfaceObject::BreakReference() {
  if (m_extractFeatureTag != NULL_TAG) {
    const tag_t cleared = m_qvTag;
    SetQvTag(NULL_TAG);
    const PROD_INT_status_t status = GetProdIntStatus();
    CreateOrEditExtractFeature(cleared, m_flip);
    SetProdIntStatus(status);
    return;
  }
  SetQvTag(NULL_TAG);
  PN_remove_object_node(askTag());
  SetProdIntStatus(PROD_INT_DELETED_FROM_PART);
}

}  // namespace Kora::ProdInt

using Kora::ProdInt::InterfaceObject;

namespace {

// The class that publishes the object: collections for groups and features other than point
// features, expressions for expressions, geometric interfaces for any other record-manager object.
enum class Kind { None, Expression, Geometric, Collection };

Kind KindOf(tag_t* object) {
  if (*object == NULL_TAG || TAG_ask_pointer_of_tag(*object) == nullptr) return Kind::None;
  if (RM_is_entity(*object)) {
    const int type = RM_ask_entity_type(*object);
    if (type == MODL_SKETCH_ENTITY_TYPE && SKETCH_ask_sketch_type(*object) == 0) {
      const tag_t feature = SKETCH_ask_feature_of_sketch(*object);
      if (feature != NULL_TAG) *object = feature;
    }
    const int now = RM_ask_entity_type(*object);
    if (now == GROUP_ENTITY_TYPE || (now == MODL_FEATURE_ENTITY_TYPE && !FREC_is_point_frec(*object)))
      return Kind::Collection;
    return Kind::Geometric;
  }
  return EXP_is_expression(*object) ? Kind::Expression : Kind::None;
}

}  // namespace

PROD_INT_DEFAULT InterfaceObject* PROD_INT_create_interface_object(tag_t object) {
  using namespace Kora::ProdInt;
  switch (KindOf(&object)) {
    case Kind::Expression:
      return ExpInterfaceObjectFactory::FromTag(object);
    case Kind::Geometric:
      return GeomInterfaceObjectFactory::FromTag(object);
    case Kind::Collection:
      return GeomCollectionInterfaceObjectFactory::FromTag(object);
    case Kind::None:
      break;
  }
  return nullptr;
}

PROD_INT_DEFAULT InterfaceObject* PROD_INT_create_interface_object(tag_t object, const Kora::UString& name,
                                                                   const Kora::UString& comments, bool flip) {
  using namespace Kora::ProdInt;
  switch (KindOf(&object)) {
    case Kind::Expression:
      return ExpInterfaceObjectFactory::FromTagWithName(object, name, comments, flip);
    case Kind::Geometric:
      return GeomInterfaceObjectFactory::FromTagWithName(object, name, comments, flip);
    case Kind::Collection:
      return GeomCollectionInterfaceObjectFactory::FromTagWithName(object, name, comments, flip);
    case Kind::None:
      break;
  }
  return nullptr;
}

PROD_INT_DEFAULT void PROD_INT_ask_default_interface_name(Kora::UString& name, tag_t object, bool) {
  name = Kora::UString();
  if (object == NULL_TAG || TAG_ask_pointer_of_tag(object) == nullptr) return;
  name = OBJ_ask_user_name(object);
  if (!name.empty()) return;
  if (EXP_is_expression(object)) {
    name = static_cast<Kora::EXP_generic*>(TAG_ask_pointer_of_tag(object))->GetLHS();
    return;
  }
  const char* class_name = OBJ_ask_type_name(TAG_ask_pointer_of_tag(object));
  QVOBJECT_set_name(object, Kora::UString(class_name != nullptr ? class_name : "OBJECT"));
  name = OBJ_ask_user_name(object);
}

PROD_INT_DEFAULT Kora::UString PROD_INT_ask_object_type_string(tag_t object) {
  Kora::OM::Object* o = object == NULL_TAG ? nullptr : TAG_ask_pointer_of_tag(object);
  if (o == nullptr) return Kora::UString();
  if (EXP_is_expression(object)) return Kora::UString("Expression");
  const char* type = OBJ_ask_type_name(o);
  return Kora::UString(type != nullptr ? type : "");
}

PROD_INT_DEFAULT bool PROD_INT_remove_product_interface(tag_t interface_object, bool) {
  InterfaceObject* object = Kora::ProdInt::AskInterfaceObject(interface_object);
  if (object == nullptr) return true;
  for (Kora::OM::Object* holder : OM_ask_referencing_objects(object)) {
    if (holder->IsOfClass(Kora::ProdInt::InterfaceSetClassId)) {
      static_cast<Kora::ProdInt::InterfaceSet*>(holder)->remove(interface_object);
    }
  }
  UPDATE_log_object_to_delete(interface_object);
  object->SetInternalStatus(PROD_INT_DELETED_FROM_PART);
  return true;
}

PROD_INT_DEFAULT void PROD_INT_set_prod_int_tag_status(tag_t interface_object, PROD_INT_status_t status) {
  if (InterfaceObject* object = Kora::ProdInt::AskInterfaceObject(interface_object)) object->SetProdIntStatus(status);
}

PROD_INT_DEFAULT void PROD_INT_set_user_comments(InterfaceObject* interface_object, const char* comments) {
  if (interface_object == nullptr) return;
  const char* now = comments == nullptr ? "" : comments;
  if (std::strcmp(interface_object->GetUserComments(), now) == 0) return;
  interface_object->SetUserComments(now);
  interface_object->SetIsModifiedStatus(1);
  PART_note_object_modified(interface_object->askTag());
}

PROD_INT_DEFAULT void PROD_INT_SetInterfaceUsageType(InterfaceObject* interface_object,
                                                     JA_PRODINT_OBJ_interface_usage_type usage) {
  if (interface_object == nullptr) return;
  interface_object->SetInterfaceUsageType(usage);
  interface_object->SetIsModifiedStatus(1);
  PART_note_object_modified(interface_object->askTag());
  PN_notify_object_updated(interface_object->askTag());
}

PROD_INT_DEFAULT void PROD_INT_BreakPIReferencingLinks(tag_t, int) {}
