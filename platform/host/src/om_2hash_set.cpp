// Two-way hash sets made from four functions: a transient subclass of the hash set whose callbacks
// call the functions it holds (plain pointers, so that undo keeps them with the set), and the
// calls that flatten and empty a hash set.
#include <kora/error.h>
#include <kora/om_2hash_set.h>
#include <kora/sm.h>

#include <vector>

namespace Kora::OM {

namespace {

// Builds hash sets whose comparing and hashing are done by four functions given at run time.
// OM_create_2hash_set checks the functions, stores them in the new object and then initialises the
// base set; from then on the virtual callbacks forward to them. Lookup by key and lookup by member
// are separate paths into the same table, so a key and the member it matches must hash to the same
// value.
ClassIdentifier TwoWayHashSetClassId = 0;

class TwoWayHashSet : public HashSet {
 public:
  TwoWayHashSet(ClassIdentifier class_id, void* argument) : HashSet(class_id, argument) {}
  int CompareKeyToMember(const void* key, const Object* member) const override {
    return reinterpret_cast<OM_2hash_compare_key_fn_t>(functions[0])(key, member);
  }
  int CompareMembers(const Object* a, const Object* b) const override {
    return reinterpret_cast<OM_2hash_compare_members_fn_t>(functions[1])(a, b);
  }
  unsigned HashKey(const void* key) const override {
    return reinterpret_cast<OM_2hash_hash_key_fn_t>(functions[2])(key);
  }
  unsigned HashMember(const Object* member) const override {
    return reinterpret_cast<OM_2hash_hash_member_fn_t>(functions[3])(member);
  }

  // The order is fixed: 0 compares a key with a member, 1 compares two members, 2 hashes a key, 3
  // hashes a member. Each callback casts its slot back to that type, so creation has to fill the
  // slots in the same order.
  void* functions[4] = {nullptr, nullptr, nullptr, nullptr};
  static AttributeId functionsAttId;
};
AttributeId TwoWayHashSet::functionsAttId;

const AttributeDescriptor kAttributes[] = {
    {&TwoWayHashSetClassId, &TwoWayHashSet::functionsAttId, "functions", nullptr, nullptr, 1, OM_ATT_POINTER, 4,
     OM_ATT_FLAG_TRANSIENT, 0, AccessMember<&TwoWayHashSet::functions>},
};

ClassRegistration Registration() {
  ClassRegistration r;
  r.name = "Kora::OM::TwoWayHashSet";
  r.class_id = &TwoWayHashSetClassId;
  r.class_number = 1;
  r.flags = OM_CLASS_FLAG_TRANSIENT;
  r.attribute_count = 1;
  r.attributes = kAttributes;
  r.superclass = "Kora::OM::HashSet";
  r.schema_module = "Kora::OM";
  r.create = Object::CustomConstructObjectFunction<TwoWayHashSet>;
  r.size = Object::SizeOfObjectFunction<TwoWayHashSet>;
  return r;
}
ClassRegistrant g_registrant(Registration());

}  // namespace
}  // namespace Kora::OM

Kora::OM::HashSet* OM_create_2hash_set(Kora::OM::Object* owner, int initial_size, OM_2hash_compare_key_fn_t compare_key,
                                       OM_2hash_compare_members_fn_t compare_members, OM_2hash_hash_key_fn_t hash_key,
                                       OM_2hash_hash_member_fn_t hash_member) {
  using Kora::OM::TwoWayHashSet;
  // The callbacks call their slots without a null test, so all four functions are required here.
  if (compare_key == nullptr || compare_members == nullptr || hash_key == nullptr || hash_member == nullptr ||
      initial_size < 1) {
    ERROR_raise(__FILE__, __LINE__, OM_ERR_BAD_ARGUMENT, "A two-way hash set needs four functions and a size");
  }
  auto* set = static_cast<TwoWayHashSet*>(OM_create_object(Kora::OM::TwoWayHashSetClassId));
  // A set made in this step has nothing to log: its functions go straight in.
  set->functions[0] = reinterpret_cast<void*>(compare_key);
  set->functions[1] = reinterpret_cast<void*>(compare_members);
  set->functions[2] = reinterpret_cast<void*>(hash_key);
  set->functions[3] = reinterpret_cast<void*>(hash_member);
  // Comes after the slots are filled, so the set never works with an empty slot.
  OM_initialise_hash_set(set, owner, initial_size);
  return set;
}

// The array comes from SM_alloc and passes to the caller. An empty set gives a count of 0 and a
// null array.
void OM_flatten_set(const Kora::OM::HashSet* set, int* count, Kora::OM::Object*** members) {
  *count = set->Count();
  *members = nullptr;
  if (*count == 0) return;
  *members = static_cast<Kora::OM::Object**>(SM_alloc(sizeof(Kora::OM::Object*) * static_cast<size_t>(*count)));
  for (int i = 0; i < *count; ++i) (*members)[i] = set->Member(i);
}

void OM_delete_all_from_set(Kora::OM::HashSet* set) {
  std::vector<Kora::OM::Object*> members;
  // The members are copied out first, because removing while counting through the set would shift
  // what Member(i) and Count() answer.
  for (int i = 0; i < set->Count(); ++i) members.push_back(set->Member(i));
  for (Kora::OM::Object* member : members) set->Remove(member);
}
