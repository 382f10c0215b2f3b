// Sets and maps of the object manager: ordered tag sets, object sets, hash sets with class-supplied
// callbacks and integer maps. Their contents are attributes, so undo and filing cover them; the
// look-up indexes follow the sets' own changes and are rebuilt only when the contents were written
// behind them.
#include <kora/sm.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "om_internal.h"

namespace Kora::OM {

AttributeId Set::membersAttId;
AttributeId HashSet::membersAttId;

namespace {

// What an index was built from: when either differs, the array was changed behind it. Writes
// that keep both (undo, an object leaving memory) drop the index explicitly.
struct Stamp {
  const void* data = nullptr;
  int length = -1;
  bool operator==(const Stamp&) const = default;
};

Stamp StampOf(const VariableObject& array, const void* data) { return Stamp{data, array.Length()}; }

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

void Set::DropCache() const {
  if (cache_ != nullptr) cache_->stamp = Stamp{};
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
  // The order of the members is kept, so the later ones move down.
  for (int i = 0; i < members.Length(); ++i) {
    if (members.Data()[i] == tag) {
      members.RemoveElements(i, 1);
      break;
    }
  }
  cache_->tags.erase(tag);
  cache_->stamp = StampOf(members, members.Data());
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

// The index of a hash set: two open-addressed tables (linear probing, at most half full, emptied
// places closed up by shifting back, so no markers of removed entries). One files each member
// under the hash it had when filed; the other leads from the member's address to its position
// in `members` and that hash, so that a member is found and removed even after its key changed
// behind the set. No node is allocated per member.
struct HashSet::Index {
  struct ByHash {
    uint32_t hash = 0;
    Object* member = nullptr;  // null: an empty place
  };
  struct ByAddress {
    Object* member = nullptr;  // null: an empty place
    int32_t position = 0;
    uint32_t hash = 0;
  };
  Stamp stamp;
  std::vector<ByHash> by_hash;
  std::vector<ByAddress> by_address;
  size_t count = 0;

  size_t Mask() const { return by_hash.size() - 1; }
  static size_t AddressHash(const Object* member) {
    auto bits = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(member));
    bits ^= bits >> 33;
    bits *= 0xff51afd7ed558ccdull;
    bits ^= bits >> 33;
    return static_cast<size_t>(bits);
  }
  // Room for `size` members at half load or less; the tables are emptied.
  void Reset(size_t size) {
    size_t slots = 16;
    while (slots < 2 * size) slots *= 2;
    by_hash.assign(slots, ByHash{});
    by_address.assign(slots, ByAddress{});
    count = 0;
  }
  size_t Room() const { return by_hash.size() / 2; }
  // Twice the room or more: every member is filed again under the hash it was filed under.
  void Grow(size_t size) {
    decltype(by_address) old;
    old.swap(by_address);
    Reset(size);
    for (const ByAddress& e : old) {
      if (e.member != nullptr) File(e.member, e.hash, e.position);
    }
  }

  // The address table's place of the member, or null.
  ByAddress* Held(const Object* member) {
    for (size_t i = AddressHash(member) & Mask();; i = (i + 1) & Mask()) {
      ByAddress& slot = by_address[i];
      if (slot.member == nullptr) return nullptr;
      if (slot.member == member) return &slot;
    }
  }
  void File(Object* member, uint32_t hash, int32_t position) {
    size_t i = hash & Mask();
    while (by_hash[i].member != nullptr) i = (i + 1) & Mask();
    by_hash[i] = ByHash{hash, member};
    size_t j = AddressHash(member) & Mask();
    while (by_address[j].member != nullptr) j = (j + 1) & Mask();
    by_address[j] = ByAddress{member, position, hash};
    ++count;
  }
  // Empties a place and shifts later entries of its run back, so that every entry stays
  // reachable from its home place.
  template <class Slot, class HomeFn>
  static void Erase(std::vector<Slot>& table, size_t at, HomeFn home) {
    const size_t mask = table.size() - 1;
    size_t hole = at;
    for (size_t i = (at + 1) & mask; table[i].member != nullptr; i = (i + 1) & mask) {
      const size_t wanted = home(table[i]) & mask;
      // The entry stays when its home lies in the cyclic range (hole, i].
      const bool stays = hole <= i ? (wanted > hole && wanted <= i) : (wanted > hole || wanted <= i);
      if (stays) continue;
      table[hole] = table[i];
      hole = i;
    }
    table[hole] = Slot{};
  }
  void Unfile(ByAddress* held) {
    size_t i = held->hash & Mask();
    while (by_hash[i].member != held->member) i = (i + 1) & Mask();
    Erase(by_hash, i, [](const ByHash& e) { return size_t{e.hash}; });
    Erase(by_address, static_cast<size_t>(held - by_address.data()),
          [](const ByAddress& e) { return AddressHash(e.member); });
    --count;
  }
};

HashSet::~HashSet() { delete index_; }

detail::Entry* HashSet::OwnEntry() const {
  detail::Entry* entry = detail::Access::EntryOf(this);
  if (entry == nullptr) detail::Raise(OM_ERR_BAD_ARGUMENT, "The hash set is no object of the manager");
  return entry;
}

HashSet::Index& HashSet::EnsureIndex() const {
  if (index_ != nullptr && index_->stamp == StampOf(members, members.Data())) return *index_;
  return Rebuild(0);
}

HashSet::Index& HashSet::Rebuild(size_t room) const {
  if (index_ == nullptr) index_ = new Index();
  const size_t length = static_cast<size_t>(members.Length());
  index_->Reset(std::max({room, length, static_cast<size_t>(reserved_)}));
  for (int i = 0; i < members.Length(); ++i) {
    Object* member = members.Data()[i];
    if (member != nullptr && index_->Held(member) == nullptr) index_->File(member, HashMember(member), i);
  }
  index_->stamp = StampOf(members, members.Data());
  return *index_;
}

void HashSet::DropIndex() const {
  if (index_ != nullptr) index_->stamp = Stamp{nullptr, -2};
}

void HashSet::Reserve(int size) {
  if (size < 0) detail::Raise(OM_ERR_BAD_ARGUMENT, "A hash set cannot be sized %d", size);
  if (size <= reserved_) return;
  reserved_ = size;
  Rebuild(0);
}

int HashSet::Capacity() const { return static_cast<int>(EnsureIndex().Room()); }

bool HashSet::Insert(Object* member) {
  if (member == nullptr) detail::Raise(OM_ERR_BAD_ARGUMENT, "A hash set cannot hold a null member");
  detail::Entry* member_entry = detail::Manager::Get().LiveEntry(member);
  Index* index = &EnsureIndex();
  const uint32_t hash = HashMember(member);
  if (Index::ByAddress* held = index->Held(member)) {
    if (held->hash != hash) {
      // Filed again under its present key.
      const int32_t position = held->position;
      index->Unfile(held);
      index->File(member, hash, position);
    }
    return false;
  }
  for (size_t i = hash & index->Mask(); index->by_hash[i].member != nullptr; i = (i + 1) & index->Mask()) {
    const Index::ByHash& slot = index->by_hash[i];
    if (slot.hash == hash && CompareMembers(member, slot.member) == 0) return false;
  }
  // The array grows as the manager's arrays do; the set is logged for undo and the back
  // reference kept as the array's setters do.
  detail::Entry* entry = OwnEntry();
  detail::LogEntry(entry);
  const int n = members.Length();
  detail::ResizeArray(entry, &members, n + 1);
  static_cast<Object**>(detail::Access::Data(&members))[n] = member;
  detail::LinkReference(entry, member_entry);
  detail::NoteWatched(entry, "changed");
  if (index->count + 1 > index->Room()) index->Grow(2 * (index->count + 1));
  index->File(member, hash, n);
  index->stamp = StampOf(members, members.Data());
  return true;
}

Object* HashSet::Find(const void* key) const {
  Index& index = EnsureIndex();
  const uint32_t hash = HashKey(key);
  for (size_t i = hash & index.Mask(); index.by_hash[i].member != nullptr; i = (i + 1) & index.Mask()) {
    const Index::ByHash& slot = index.by_hash[i];
    if (slot.hash == hash && CompareKeyToMember(key, slot.member) == 0) return slot.member;
  }
  return nullptr;
}

Object* HashSet::FindEqual(const Object* like) const {
  Index& index = EnsureIndex();
  if (index.Held(like) != nullptr) return const_cast<Object*>(like);
  const uint32_t hash = HashMember(like);
  for (size_t i = hash & index.Mask(); index.by_hash[i].member != nullptr; i = (i + 1) & index.Mask()) {
    const Index::ByHash& slot = index.by_hash[i];
    if (slot.hash == hash && CompareMembers(like, slot.member) == 0) return slot.member;
  }
  return nullptr;
}

void HashSet::RemoveAt(Index& index, int position, bool logged) {
  const int last = members.Length() - 1;
  auto** data = static_cast<Object**>(detail::Access::Data(&members));
  Object* removed = data[position];
  Object* moved = data[last];
  index.Unfile(index.Held(removed));
  if (position != last && moved != nullptr) index.Held(moved)->position = position;
  detail::Entry* entry = OwnEntry();
  // The last member takes the free place: nothing behind it has to move. Logged, the set is
  // logged for undo first, as its setters do; the array keeps its storage.
  if (logged) detail::LogEntry(entry);
  data[position] = moved;
  data[last] = nullptr;
  --detail::Access::Length(&members);
  // A member is a live object: the manager takes deleted and unloaded members out first.
  detail::UnlinkReference(entry, detail::Access::EntryOf(removed));
  if (logged) detail::NoteWatched(entry, "changed");
  index.stamp = StampOf(members, members.Data());
}

bool HashSet::ForgetMember(Object* member, bool logged) {
  if (member == nullptr) return false;
  Index& index = EnsureIndex();
  Index::ByAddress* held = index.Held(member);
  if (held == nullptr) return false;
  RemoveAt(index, held->position, logged);
  return true;
}

bool HashSet::Remove(Object* member) { return ForgetMember(member, true); }

bool HashSet::Contains(const Object* member) const {
  return member != nullptr && EnsureIndex().Held(member) != nullptr;
}

int HashSet::Count() const { return members.Length(); }
Object* HashSet::Member(int index) const { return members.Get(index); }

void HashSet::on_reference_deleted(Object* /*deleted*/, const AttributeId& /*attribute*/,
                                   OM_deleted_ref_action_t* action) {
  *action = OM_deleted_ref_remove_element;
}

namespace detail {

bool ForgetHashSetMember(Entry* holder, Entry* member, bool logged) {
  if (holder == nullptr || member == nullptr || !Manager::Get().IsSubclass(holder->cls, HashSetClassId)) return false;
  return Access::ForgetMember(static_cast<HashSet*>(holder->object), member->object, logged);
}

void SetContentsChangedBehind(Entry* entry) {
  Manager& m = Manager::Get();
  if (m.IsSubclass(entry->cls, HashSetClassId)) Access::DropIndex(static_cast<const HashSet*>(entry->object));
  if (m.IsSubclass(entry->cls, SetClassId)) Access::DropCache(static_cast<const Set*>(entry->object));
}

}  // namespace detail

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

void OM_initialise_hash_set(Kora::OM::HashSet* set, Kora::OM::Object* owner, int initial_size) {
  Kora::OM::detail::Entry* entry = Kora::OM::detail::Manager::Get().LiveEntry(set);
  if (!set->IsOfClass(Kora::OM::HashSetClassId)) {
    Kora::OM::detail::Raise(OM_ERR_WRONG_CLASS, "%s %u is not a hash set", entry->cls->name.c_str(), entry->tag);
  }
  if (initial_size < 0) Kora::OM::detail::Raise(OM_ERR_BAD_ARGUMENT, "A hash set cannot be sized %d", initial_size);
  OM_set_object_owner(set, owner);
  set->Reserve(initial_size);
}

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
