// Internals of the kernel tag table: its object-manager classes and its creation.
#pragma once

#include <kora/om.h>

namespace Kora {

// The set of solid entities keyed by their kernel tags.
class QX_hash_table : public OM::HashSet {
 public:
  QX_hash_table(OM::ClassIdentifier class_id, void* argument) : OM::HashSet(class_id, argument) {}
  int CompareKeyToMember(const void* key, const OM::Object* member) const override;
  int CompareMembers(const OM::Object* a, const OM::Object* b) const override;
  unsigned HashMember(const OM::Object* member) const override;
  unsigned HashKey(const void* key) const override;
};

// The one table object of the process (a standalone root in no part).
class QX_gemkor_table : public OM::StorableObject {
 public:
  QX_gemkor_table(OM::ClassIdentifier class_id, void* argument) : OM::StorableObject(class_id, argument) {}
  OM::Object* hash_table = nullptr;
  static OM::AttributeId hash_tableAttId;
};

extern OM::ClassIdentifier QX_hash_tableClassId;
extern OM::ClassIdentifier QX_gemkor_tableClassId;

}  // namespace Kora

// Creates the table once (kernel session start; lazily by qxadtb and QX_lookup_object).
void qx_create_tag_table();
// The table object, or null before it is created.
Kora::QX_gemkor_table* QX_ask_tag_table();
// Forgets the table (it stays in the object manager) and the token names are kept: tests.
void QX_TABLE__forget_for_tests();
