// Object records: record types whose record is one object-manager object on its carrier (an
// entity, a part occurrence, a part attribute) rather than a list of items. The numbered record
// calls reach them by their record key: rm503 counts the record (0 or 1), rm206 makes it (item 1),
// rm221 deletes it, RM_has_records sees it, and RM_ask_complex_record(carrier, key, 1, means)
// answers the record object itself (as void*), to be read and written through its class's
// attribute identifiers. The record is owned by its carrier (deleted with it, filed with it unless
// the carrier is never filed) and undone with it.
//
// Reads of an entity occurrence go to its prototype; part occurrences carry records of their own.
// Writing access (and making or deleting the record) to an entity occurrence is refused with
// RM_ERR_OCCURRENCE_WRITE and marks the carrier modified (PART_note_object_modified).
#pragma once

#include <kora/om.h>
#include <kora/rm_records.h>

namespace Kora {

// The base of record classes: the carrier it belongs to.
class RM_object_record : public OM::TaggedObject {
 public:
  // Records are indexed by carrier and key as they come and go.
  RM_object_record(OM::ClassIdentifier class_id, void* argument);
  ~RM_object_record() override;
  RM_object_record(const RM_object_record&) = delete;
  RM_object_record& operator=(const RM_object_record&) = delete;
  tag_t m_carrier = NULL_TAG;
  static OM::AttributeId m_carrierAttId;
};

extern OM::ClassIdentifier RM_object_recordClassId;

}  // namespace Kora

// Enters a record key as an object record of the class (a subclass of Kora::RM_object_record) for
// carriers that are filed and of `transient_class` (a transient subclass of it) for carriers that
// are never filed. The identifier variables are read when a record is made.
void RM_register_object_record(int key, const Kora::OM::ClassIdentifier* persistent_class,
                               const Kora::OM::ClassIdentifier* transient_class);
bool RM_is_object_record_key(int key);

// The record of the key on the carrier, null when none (reads of an entity occurrence go to its
// prototype). The carrier must be a live object (the object manager's tag errors otherwise).
Kora::RM_object_record* RM_find_object_record(tag_t carrier, int key);
// Makes the record when the carrier has none; answers the record (made or found).
Kora::RM_object_record* RM_create_object_record(tag_t carrier, int key);
// Deletes the record; false when there was none.
bool RM_delete_object_record(tag_t carrier, int key);
// A number that moves on whenever an object record comes or goes: made, deleted (with its carrier
// too), read from a file, brought back or taken away by undo, unloaded. What a caller found by
// carrier and key (the record, or that there is none) stays so while the number is unchanged; the
// record's contents are read from the record itself.
uint64_t RM_ask_object_records_generation();

// Used by the numbered record calls for keys entered here.
int RM__object_record_count(tag_t carrier, int key);
void* RM__object_record_access(tag_t carrier, int key, int item, RM_access_means_e means);
bool RM__carrier_has_object_records(tag_t carrier);
