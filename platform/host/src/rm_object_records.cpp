// Object records: the registry of record keys whose record is an object on its carrier, and
// finding, making, deleting and reaching such records.
#include <kora/error.h>
#include <kora/host_change.h>
#include <kora/occ.h>
#include <kora/om.h>
#include <kora/part_state.h>
#include <kora/part_structure.h>
#include <kora/rm.h>
#include <kora/rm_object_records.h>

#include <map>
#include <unordered_map>

#include "live_index.h"

namespace Kora {

// Keeps object records findable by carrier tag and record key. Records enter and leave a live set
// as they are constructed and destroyed, and Index() rebuilds its hash map from that set when the
// set's generation has moved on. Reads go through ReadCarrier, which may step to a prototype, and
// writes through WriteCarrier, which raises for an occurrence that is not a part occurrence; both
// then use Find. Creating and deleting patch the index in place when theirs was the sole change. A
// key has to be registered before it is looked up, or ClassesOf raises.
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
  // The key last asked for, remembered: one key is asked over and over (map entries stay put).
  static int last_key = 0;
  static const Classes* last = nullptr;
  // The null test matters because last_key starts at 0: without it, key 0 would match before any
  // lookup had succeeded. A failed lookup is not remembered.
  if (last != nullptr && key == last_key) return *last;
  auto it = Registry().find(key);
  if (it == Registry().end()) {
    ERROR_raise(__FILE__, __LINE__, RM_ERR_BAD_RECORD_KEY, "Record key 0x%x is not an object record", key);
  }
  last_key = key;
  last = &it->second;
  return it->second;
}

bool IsPartOccurrence(tag_t tag) { return OCC_is_part_occurrence(tag); }

// The carrier whose record a read sees: an entity occurrence's prototype.
tag_t ReadCarrier(tag_t carrier) {
  // Null and dead tags raise the object manager's errors.
  tag_t prototype = NULL_TAG;
  return OCC__reads_go_to_prototype(OM_ask_object_of_tag(carrier), &prototype) ? prototype : carrier;
}

// Part occurrences carry records of their own and pass; other occurrences raise. A read of the
// same tag may still succeed by way of the prototype, so callers must pick the function that fits
// their access.
tag_t WriteCarrier(tag_t carrier) {
  OM_ask_object_of_tag(carrier);
  if (!IsPartOccurrence(carrier) && OCC_is_occurrence(carrier)) {
    ERROR_raise(__FILE__, __LINE__, RM_ERR_OCCURRENCE_WRITE, "Attempt to write illegally to occurrence tag %x",
                carrier);
  }
  return carrier;
}

Host::LiveObjects<RM_object_record>& Live() {
  static auto* live = new Host::LiveObjects<RM_object_record>();  // outlives the objects at exit
  return *live;
}

// Carrier in the high half, key in the low: carrier 0x12 and key 0x10840 give 0x1200010840.
// Casting the key to 32 unsigned bits keeps a negative key from spreading its sign over the
// carrier.
uint64_t IndexKey(tag_t carrier, int key) { return (static_cast<uint64_t>(carrier) << 32) | static_cast<uint32_t>(key); }

// The records by carrier and key, rebuilt from the live records when they changed since.
struct RecordIndex {
  uint64_t generation = 0;
  std::unordered_map<uint64_t, RM_object_record*> records;
};

RecordIndex& RawIndex() {
  static RecordIndex index;
  return index;
}

const RecordIndex& Index() {
  RecordIndex& index = RawIndex();
  if (index.generation != Live().Generation()) {
    index.records.clear();
    for (RM_object_record* r : Live().Objects()) {
      // The constructor enters a record in the live set before its carrier is set, so a rebuild
      // can meet half-made records and passes over them.
      if (r->askTag() == NULL_TAG || r->m_carrier == NULL_TAG) continue;
      for (const auto& [key, classes] : Registry()) {
        // A class id of 0 has not been assigned yet. A record goes under each key whose persistent
        // class it satisfies, so one of a transient class is picked up here only if it also
        // answers IsOfClass for the persistent one.
        if (*classes.persistent != 0 && r->IsOfClass(*classes.persistent)) {
          // Two records of one key on one carrier: the older (lower tag) is the one found.
          auto [it, made] = index.records.emplace(IndexKey(r->m_carrier, key), r);
          if (!made && r->askTag() < it->second->askTag()) it->second = r;
        }
      }
    }
    index.generation = Live().Generation();
  }
  return index;
}

RM_object_record* Find(tag_t carrier, int key) {
  // Called for its error alone: an unregistered key raises here instead of looking like a missing
  // record.
  ClassesOf(key);
  const RecordIndex& index = Index();
  auto it = index.records.find(IndexKey(carrier, key));
  return it != index.records.end() ? it->second : nullptr;
}

}  // namespace

RM_object_record::RM_object_record(OM::ClassIdentifier class_id, void* argument)
    : OM::TaggedObject(class_id, argument) {
  Live().Add(this);
}

RM_object_record::~RM_object_record() { Live().Remove(this); }

}  // namespace Kora

void RM_register_object_record(int key, const Kora::OM::ClassIdentifier* persistent_class,
                               const Kora::OM::ClassIdentifier* transient_class) {
  // The addresses of the class ids are kept, not their values, so a key may be registered before
  // its class has an id. Registering a key again replaces the entry in place, which keeps the
  // pointer remembered by ClassesOf valid.
  Kora::Registry()[key] = Kora::Classes{persistent_class, transient_class ? transient_class : persistent_class};
}

bool RM_is_object_record_key(int key) { return Kora::Registry().count(key) != 0; }

Kora::RM_object_record* RM_find_object_record(tag_t carrier, int key) {
  return Kora::Find(Kora::ReadCarrier(carrier), key);
}

Kora::RM_object_record* RM_create_object_record(tag_t carrier, int key) {
  carrier = Kora::WriteCarrier(carrier);
  // A second call for the same key and carrier returns the existing record and leaves the carrier
  // unmarked.
  if (Kora::RM_object_record* found = Kora::Find(carrier, key)) return found;
  const Kora::Classes& classes = Kora::ClassesOf(key);
  Kora::OM::Object* c = OM_ask_object_of_tag(carrier);
  // The record follows its carrier: a carrier of a transient class gets the transient record
  // class, any other the persistent one.
  const bool filed = (OM_ask_class_flags(c->askClassId()) & OM_CLASS_FLAG_TRANSIENT) == 0;
  const uint64_t before = Kora::Index().generation;
  auto* record =
      static_cast<Kora::RM_object_record*>(OM_create_object(filed ? *classes.persistent : *classes.transient));
  OM_set_owning_part(record, OM_ask_owning_part(c));
  OM_set_object_owner(record, c);
  OM_set_tag(record, Kora::RM_object_record::m_carrierAttId, carrier);
  // An index that was up to date but for this record takes it without a rebuild.
  Kora::RecordIndex& index = Kora::RawIndex();
  // The index was brought up to date when `before` was read, so a live generation of before + 1
  // means this record is the one change. With 7 before and 8 now, one entry is added; with 9 now,
  // the index stays stale and the next lookup rebuilds it.
  if (index.generation == before && Kora::Live().Generation() == before + 1) {
    index.records.emplace(Kora::IndexKey(carrier, key), record);
    index.generation = Kora::Live().Generation();
  }
  PART_note_object_modified(carrier);
  return record;
}

bool RM_delete_object_record(tag_t carrier, int key) {
  carrier = Kora::WriteCarrier(carrier);
  Kora::RM_object_record* record = Kora::Find(carrier, key);
  if (record == nullptr) return false;
  const uint64_t before = Kora::Index().generation;
  OM_delete_object(record);
  Kora::RecordIndex& index = Kora::RawIndex();
  // The index holds plain pointers, so the deleted record's entry must go, or the index must stay
  // stale, before the next lookup.
  if (index.generation == before && Kora::Live().Generation() == before + 1) {
    index.records.erase(Kora::IndexKey(carrier, key));
    index.generation = Kora::Live().Generation();
  }
  PART_note_object_modified(carrier);
  return true;
}

uint64_t RM_ask_object_records_generation() { return Kora::Live().Generation(); }

int RM__object_record_count(tag_t carrier, int key) { return RM_find_object_record(carrier, key) != nullptr ? 1 : 0; }

// An object record has one item, numbered 1. Access for writing does not make a missing record: it
// raises as a read does, with 0 items in the message.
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
  if (means != RM_access_read) {
    // The caller writes through the pointer, behind the object manager.
    HOST_note_change();
    PART_note_object_modified(carrier);
  }
  return record;
}

bool RM__carrier_has_object_records(tag_t carrier) {
  if (carrier == NULL_TAG || TAG_ask_pointer_of_tag(carrier) == nullptr) return false;
  for (const auto& [key, classes] : Kora::Registry()) {
    // The keys come from the registry itself, so Find cannot raise for an unknown one.
    if (Kora::Find(carrier, key) != nullptr) return true;
  }
  return false;
}
