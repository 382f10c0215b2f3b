// Sets and maps of the object manager: ordered tag sets, object sets, hash sets with class-supplied
// callbacks and integer maps. Their contents are attributes, so undo and filing cover them; the
// look-up indexes are caches rebuilt when the contents changed behind them.
#include <kora/sm.h>

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "om_internal.h"

namespace Kora::OM {

AttributeId Set::membersAttId;
AttributeId HashSet::membersAttId;

namespace {

// What a cache was built from: when any of these differ the contents changed behind it.
struct Stamp {
  uint64_t generation = ~0ull;
  const void* data = nullptr;
  int length = -1;
  bool operator==(const Stamp&) const = default;
};

Stamp StampOf(const VariableObject& array, const void* data) {
  return Stamp{detail::RestoreGeneration(), data, array.Length()};
}

}  // namespace

struct Set::Cache {
  Stamp stamp;
  std::unordered_set<tag_t> tags;
};

Set::~Set() { delete cache_; }

const Set::Cache& Set::EnsureCache() const {
  if (cache_ == nullptr) cache_ = new Cache();
  Stamp now = StampOf(members, members.Data());
  if (!(cache_->stamp == now)) {
    cache_->tags.clear();
    for (int i = 0; i < members.Length(); ++i) cache_->tags.insert(members.Data()[i]);
    cache_->stamp = now;
  }
  return *cache_;
}

bool Set::Insert(tag_t tag) {
  if (tag != NULL_TAG && !TAG_allocated_tag(tag)) detail::Raise(OM_ERR_STALE_TAG, "Tag %u was never allocated", tag);
  if (tag == NULL_TAG || Contains(tag)) return false;
  int n = members.Length();
  members.SetLength(n + 1);
  members.SetValue(n, tag);
  cache_->tags.insert(tag);
  cache_->stamp = StampOf(members, members.Data());
  return true;
}

bool Set::Remove(tag_t tag) {
  if (tag == NULL_TAG || !Contains(tag)) return false;
  for (int i = 0; i < members.Length(); ++i) {
    if (members.Data()[i] == tag) {
      members.RemoveElements(i, 1);
      break;
    }
  }
  return true;
}

bool Set::Contains(tag_t tag) const { return EnsureCache().tags.count(tag) != 0; }
int Set::Count() const { return members.Length(); }
tag_t Set::Member(int index) const { return members.Get(index); }
std::vector<tag_t> Set::Members() const {
  return std::vector<tag_t>(members.Data(), members.Data() + members.Length());
}
void Set::Clear() { members.SetLength(0); }

void Set::on_reference_deleted(Object* /*deleted*/, const AttributeId& /*attribute*/, OM_deleted_ref_action_t* action) {
  *action = OM_deleted_ref_remove_element;
}

bool Oset::Insert(Object* object) { return object != nullptr && Set::Insert(OM_ask_object_tag(object)); }
bool Oset::Remove(Object* object) { return object != nullptr && Set::Remove(TAG_ask_tag_of_pointer(object)); }
bool Oset::Contains(const Object* object) const {
  tag_t tag = TAG_ask_tag_of_pointer(object);
  return tag != NULL_TAG && Set::Contains(tag);
}
Object* Oset::ObjectAt(int index) const { return TAG_ask_pointer_of_tag(Member(index)); }

struct HashSet::Index {
  Stamp stamp;
  std::unordered_multimap<unsigned, Object*> buckets;
};

HashSet::~HashSet() { delete index_; }

void HashSet::EnsureIndex() const {
  if (index_ == nullptr) index_ = new Index();
  Stamp now = StampOf(members, members.Data());
  if (index_->stamp == now) return;
  index_->buckets.clear();
  for (int i = 0; i < members.Length(); ++i) {
    Object* member = members.Data()[i];
    if (member != nullptr) index_->buckets.emplace(HashMember(member), member);
  }
  index_->stamp = now;
}

bool HashSet::Insert(Object* member) {
  if (member == nullptr) detail::Raise(OM_ERR_BAD_ARGUMENT, "A hash set cannot hold a null member");
  detail::Manager::Get().LiveEntry(member);
  if (FindEqual(member) != nullptr) return false;
  int n = members.Length();
  members.SetLength(n + 1);
  members.SetValue(n, member);
  index_->buckets.emplace(HashMember(member), member);
  index_->stamp = StampOf(members, members.Data());
  return true;
}

Object* HashSet::Find(const void* key) const {
  EnsureIndex();
  auto [first, last] = index_->buckets.equal_range(HashKey(key));
  for (auto it = first; it != last; ++it) {
    if (CompareKeyToMember(key, it->second) == 0) return it->second;
  }
  return nullptr;
}

Object* HashSet::FindEqual(const Object* like) const {
  EnsureIndex();
  auto [first, last] = index_->buckets.equal_range(HashMember(like));
  for (auto it = first; it != last; ++it) {
    if (it->second == like || CompareMembers(like, it->second) == 0) return it->second;
  }
  return nullptr;
}

bool HashSet::Remove(Object* member) {
  for (int i = 0; i < members.Length(); ++i) {
    if (members.Data()[i] == member) {
      members.RemoveElements(i, 1);
      return true;
    }
  }
  return false;
}

int HashSet::Count() const { return members.Length(); }
Object* HashSet::Member(int index) const { return members.Get(index); }

void HashSet::on_reference_deleted(Object* /*deleted*/, const AttributeId& /*attribute*/,
                                   OM_deleted_ref_action_t* action) {
  *action = OM_deleted_ref_remove_element;
}

}  // namespace Kora::OM

namespace Kora {

OM::AttributeId OM_int_map::keysAttId;
OM::AttributeId OM_int_map::valuesAttId;

namespace {

// Position of the key, or where it would go.
int LowerBound(const OM::IntVla& keys, int key) {
  const int32_t* first = keys.Data();
  if (first == nullptr) return 0;
  return static_cast<int>(std::lower_bound(first, first + keys.Length(), key) - first);
}

}  // namespace

void OM_int_map::Insert(int key, int value) {
  int at = LowerBound(keys, key);
  if (at < keys.Length() && keys.Data()[at] == key) {
    values.SetValue(at, value);
    return;
  }
  int n = keys.Length();
  keys.SetLength(n + 1);
  values.SetLength(n + 1);
  for (int i = n; i > at; --i) {
    keys.SetValue(i, keys.Data()[i - 1]);
    values.SetValue(i, values.Data()[i - 1]);
  }
  keys.SetValue(at, key);
  values.SetValue(at, value);
}

bool OM_int_map::Lookup(int key, int* value) const {
  int at = LowerBound(keys, key);
  if (at >= keys.Length() || keys.Data()[at] != key) return false;
  if (value != nullptr) *value = values.Data()[at];
  return true;
}

bool OM_int_map::Remove(int key) {
  int at = LowerBound(keys, key);
  if (at >= keys.Length() || keys.Data()[at] != key) return false;
  keys.RemoveElements(at, 1);
  values.RemoveElements(at, 1);
  return true;
}

int OM_int_map::Count() const { return keys.Length(); }

void OM_int_map::Clear() {
  keys.SetLength(0);
  values.SetLength(0);
}

void OM_int_map::AskKeysAndValues(std::vector<int>* key_list, std::vector<int>* value_list) const {
  if (key_list != nullptr) key_list->assign(keys.Data(), keys.Data() + keys.Length());
  if (value_list != nullptr) value_list->assign(values.Data(), values.Data() + values.Length());
}

}  // namespace Kora

Kora::OM::Set* OM_create_tag_set() { return static_cast<Kora::OM::Set*>(OM_create_object(Kora::OM::SetClassId)); }

Kora::OM::Oset* OM_create_oset() { return static_cast<Kora::OM::Oset*>(OM_create_object(Kora::OM::OsetClassId)); }

Kora::OM_int_map* OM_create_int_map() {
  return static_cast<Kora::OM_int_map*>(OM_create_object(Kora::OM_int_mapClassId));
}

namespace {

const Kora::OM::Set* CheckedSet(const Kora::OM::Set* set) {
  Kora::OM::detail::Entry* entry = Kora::OM::detail::Manager::Get().LiveEntry(set);
  if (!set->IsOfClass(Kora::OM::SetClassId)) {
    Kora::OM::detail::Raise(OM_ERR_WRONG_CLASS, "%s %u is not a tag set", entry->cls->name.c_str(), entry->tag);
  }
  return set;
}

}  // namespace

bool OM_insert_into_tag_set(Kora::OM::Set* set, tag_t tag) {
  CheckedSet(set);
  return set->Insert(tag);
}

int OM_sizeof_set(const Kora::OM::Set* set) { return CheckedSet(set)->Count(); }

void OM_flatten_tag_set(const Kora::OM::Set* set, int* count, tag_t** tags) {
  CheckedSet(set);
  int n = set->Count();
  if (count != nullptr) *count = n;
  if (tags == nullptr) return;
  *tags = nullptr;
  if (n == 0) return;
  *tags = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * static_cast<size_t>(n)));
  std::memcpy(*tags, set->members.Data(), sizeof(tag_t) * static_cast<size_t>(n));
}
