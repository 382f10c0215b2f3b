// Object records: the registry of record keys whose record is an object on its carrier, and
// finding, making, deleting and reaching such records.
#include <kora/error.h>
#include <kora/occ.h>
#include <kora/om.h>
#include <kora/part_state.h>
#include <kora/part_structure.h>
#include <kora/rm.h>
#include <kora/rm_object_records.h>

#include <map>

namespace Kora {

OM::ClassIdentifier RM_object_recordClassId = 0;
OM::AttributeId RM_object_record::m_carrierAttId;

namespace {

const OM::AttributeDescriptor kAttributes[] = {
    {&RM_object_recordClassId, &RM_object_record::m_carrierAttId, "carrier", nullptr, nullptr, 1, OM_ATT_TAG,
     OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&RM_object_record::m_carrier>},
};

OM::ClassRegistration Registration() {
  OM::ClassRegistration r;
  r.name = "Kora::RM_object_record";
  r.class_id = &RM_object_recordClassId;
  r.class_number = 1000;
  r.flags = OM_CLASS_FLAG_ABSTRACT;
  r.attribute_count = 1;
  r.attributes = kAttributes;
  r.superclass = "Kora::OM::TaggedObject";
  r.schema_module = "Kora::RM";
  return r;
}
OM::ClassRegistrant g_registrant(Registration());

struct Classes {
  const OM::ClassIdentifier* persistent;
  const OM::ClassIdentifier* transient;
};

std::map<int, Classes>& Registry() {
  static std::map<int, Classes> registry;
  return registry;
}

const Classes& ClassesOf(int key) {
  auto it = Registry().find(key);
  if (it == Registry().end()) {
    ERROR_raise(__FILE__, __LINE__, RM_ERR_BAD_RECORD_KEY, "Record key 0x%x is not an object record", key);
  }
  return it->second;
}

bool IsPartOccurrence(tag_t tag) { return OCC_is_part_occurrence(tag); }

// The carrier whose record a read sees: an entity occurrence's prototype.
tag_t ReadCarrier(tag_t carrier) {
  OM_ask_object_of_tag(carrier);  // null and dead tags raise the object manager's errors
  if (!IsPartOccurrence(carrier) && OCC_is_occurrence(carrier)) return OCC_ask_prototype(carrier);
  return carrier;
}

tag_t WriteCarrier(tag_t carrier) {
  OM_ask_object_of_tag(carrier);
  if (!IsPartOccurrence(carrier) && OCC_is_occurrence(carrier)) {
    ERROR_raise(__FILE__, __LINE__, RM_ERR_OCCURRENCE_WRITE, "Attempt to write illegally to occurrence tag %x",
                carrier);
  }
  return carrier;
}

RM_object_record* Find(tag_t carrier, int key) {
  const Classes& classes = ClassesOf(key);
  OM::Object* c = TAG_ask_pointer_of_tag(carrier);
  if (c == nullptr) return nullptr;
  for (OM::Object* o : OM_ask_referencing_objects(c)) {
    if (!o->IsOfClass(*classes.persistent)) continue;
    auto* r = static_cast<RM_object_record*>(o);
    if (r->m_carrier == carrier) return r;
  }
  return nullptr;
}

}  // namespace
}  // namespace Kora

void RM_register_object_record(int key, const Kora::OM::ClassIdentifier* persistent_class,
                               const Kora::OM::ClassIdentifier* transient_class) {
  Kora::Registry()[key] = Kora::Classes{persistent_class, transient_class ? transient_class : persistent_class};
}

bool RM_is_object_record_key(int key) { return Kora::Registry().count(key) != 0; }

Kora::RM_object_record* RM_find_object_record(tag_t carrier, int key) {
  return Kora::Find(Kora::ReadCarrier(carrier), key);
}

Kora::RM_object_record* RM_create_object_record(tag_t carrier, int key) {
  carrier = Kora::WriteCarrier(carrier);
  if (Kora::RM_object_record* found = Kora::Find(carrier, key)) return found;
  const Kora::Classes& classes = Kora::ClassesOf(key);
  Kora::OM::Object* c = OM_ask_object_of_tag(carrier);
  const bool filed = (OM_ask_class_flags(c->askClassId()) & OM_CLASS_FLAG_TRANSIENT) == 0;
  auto* record =
      static_cast<Kora::RM_object_record*>(OM_create_object(filed ? *classes.persistent : *classes.transient));
  OM_set_owning_part(record, OM_ask_owning_part(c));
  OM_set_object_owner(record, c);
  OM_set_tag(record, Kora::RM_object_record::m_carrierAttId, carrier);
  PART_note_object_modified(carrier);
  return record;
}

bool RM_delete_object_record(tag_t carrier, int key) {
  carrier = Kora::WriteCarrier(carrier);
  Kora::RM_object_record* record = Kora::Find(carrier, key);
  if (record == nullptr) return false;
  OM_delete_object(record);
  PART_note_object_modified(carrier);
  return true;
}

int RM__object_record_count(tag_t carrier, int key) { return RM_find_object_record(carrier, key) != nullptr ? 1 : 0; }

void* RM__object_record_access(tag_t carrier, int key, int item, RM_access_means_e means) {
  Kora::RM_object_record* record = nullptr;
  if (means == RM_access_read) {
    record = RM_find_object_record(carrier, key);
  } else {
    carrier = Kora::WriteCarrier(carrier);
    record = Kora::Find(carrier, key);
  }
  if (record == nullptr || item != 1) {
    ERROR_raise(__FILE__, __LINE__, RM_ERR_BAD_ITEM, "Items %d to %d outside record 0x%x of %d items", item, item, key,
                record == nullptr ? 0 : 1);
  }
  if (means != RM_access_read) PART_note_object_modified(carrier);
  return record;
}

bool RM__carrier_has_object_records(tag_t carrier) {
  if (carrier == NULL_TAG) return false;
  Kora::OM::Object* c = TAG_ask_pointer_of_tag(carrier);
  if (c == nullptr) return false;
  for (Kora::OM::Object* o : OM_ask_referencing_objects(c)) {
    if (!o->IsOfClass(Kora::RM_object_recordClassId)) continue;
    if (static_cast<Kora::RM_object_record*>(o)->m_carrier == carrier) return true;
  }
  return false;
}
