// The record-manager entity hooks' default answers and the generic operations that call them.
#include <kora/error.h>
#include <kora/om.h>
#include <kora/rm.h>
#include <kora/rm_entity_ops.h>
#include <kora/rm_records.h>

#include <string>
#include <vector>

namespace Kora {

int RM_entity::can_delete() { return 1; }

void RM_entity::condemn() { RM_condemn_entity(askTag()); }

void RM_entity::notify_on_update(OM::Object* referencer, const OM::AttributeId& attribute, OM::Object* referenced,
                                 unsigned changed_flags, bool* propagate) {
  (void)referencer;
  (void)attribute;
  (void)referenced;
  (void)changed_flags;
  (void)propagate;
}

void RM_entity::sleep_state_changed(bool asleep) { (void)asleep; }

int RM_entity::update() { return 0; }

bool RM_entity::on_logged_to_delete() { return true; }

}  // namespace Kora

namespace {

Kora::RM_entity* EntityOf(tag_t tag) {
  Kora::OM::Object* object = TAG_ask_pointer_of_tag(tag);
  if (object == nullptr || !object->IsOfClass(Kora::RM_entityClassId)) return nullptr;
  return static_cast<Kora::RM_entity*>(object);
}

Kora::RM_entity* CheckedEntityOf(tag_t tag) {
  Kora::RM_entity* entity = EntityOf(tag);
  if (entity == nullptr) {
    throw Kora::Error::Exception(RM_ERR_NOT_ENTITY, "Tag " + std::to_string(tag) + " is not a record-manager entity",
                                 __FILE__, __LINE__);
  }
  return entity;
}

}  // namespace

int RM_ask_can_delete(tag_t entity) {
  Kora::RM_entity* object = EntityOf(entity);
  return object != nullptr ? object->can_delete() : 0;
}

int RM_delete_entity(tag_t entity) {
  const int answer = CheckedEntityOf(entity)->can_delete();
  if (answer == 0) {
    throw Kora::Error::Exception(RM_ERR_CANNOT_DELETE, "Entity " + std::to_string(entity) + " cannot be deleted",
                                 __FILE__, __LINE__);
  }
  OM_delete_object_of_tag(entity);
  return answer;
}

void RM_condemn(tag_t entity) { CheckedEntityOf(entity)->condemn(); }

bool RM_notify_update(tag_t referencer, tag_t referenced, unsigned changed_flags) {
  Kora::RM_entity* object = CheckedEntityOf(referencer);
  Kora::OM::Object* changed = TAG_ask_pointer_of_tag(referenced);
  bool propagate = true;
  if (changed == nullptr) return propagate;
  // What the changed object is to the entity depends on the attribute that holds it, so the entity
  // hears once through each attribute that refers to it.
  std::vector<Kora::OM::AttributeId> attributes = OM_ask_referencing_attributes(object, changed);
  if (RM_ask_record_type_code_of_referencer(object, RM_ask_records_attribute(), changed) != 0) {
    attributes.push_back(RM_ask_records_attribute());
  }
  for (const Kora::OM::AttributeId& attribute : attributes) {
    object->notify_on_update(object, attribute, changed, changed_flags, &propagate);
  }
  return propagate;
}

void RM_notify_referencers(tag_t referenced, unsigned changed_flags) {
  Kora::OM::Object* changed = TAG_ask_pointer_of_tag(referenced);
  if (changed == nullptr) return;
  // The referencers are gathered before any hears: a notice may change what refers to what.
  std::vector<tag_t> referencers;
  for (Kora::OM::Object* top : OM_ask_referencing_top_objects(changed, Kora::RM_entityClassId)) {
    referencers.push_back(top->askTag());
  }
  for (tag_t referencer : referencers) {
    if (EntityOf(referencer) != nullptr && TAG_ask_pointer_of_tag(referenced) != nullptr) {
      RM_notify_update(referencer, referenced, changed_flags);
    }
  }
}
