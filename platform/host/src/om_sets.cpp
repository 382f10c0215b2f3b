// Sets and maps of the object manager: ordered tag sets, object sets, hash sets with class-supplied
// callbacks and integer maps. Their contents are attributes, so undo and filing cover them; the
// look-up indexes follow the sets' own changes and are rebuilt only when the contents were written
// behind them.
#include <kora/sm.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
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

// The index of a hash set: one open-addressed table over a prime number of places (Robin Hood
// linear probing, at most three quarters full; a removal shifts the rest of its run back, so there
// are no markers of removed entries), filing each member under the hash it had when filed, with its
// position in `members`. A place is chosen by the hash modulo the prime, so keys handed out in
// sequence, as tags are, sit in neighbouring places and runs of them are walked in memory order;
// Robin Hood order lets a probe stop as soon as it passes where its key would have been. A member
// is found by itself, even after its key changed behind the set, through the hash the set noted
// beside its back reference. No node is allocated per member. The tag of the member at each position
// is kept too, so that an undo snapshot of a large set copies the tags without reaching each
// member.
struct HashSet::IndexSlot {
  uint32_t hash = 0;
  int32_t position = 0;
  Object* member = nullptr;  // null: an empty place
};

struct HashSet::Index {
  using Slot = IndexSlot;
  Stamp stamp;
  std::vector<Slot> slots;
  std::vector<uint32_t> filed;  // the hash of the member at each position of `members`
  std::vector<tag_t> tags;      // the tag of the member at each position (null for none)
  uint32_t places = 0;
  uint64_t reciprocal = 0;  // for the remainder by `places` without a division

  // The remainder of `value` by `places` (Lemire's method: exact for every 32-bit value).
  uint32_t Home(uint32_t hash) const {
    return static_cast<uint32_t>((static_cast<unsigned __int128>(reciprocal * hash) * places) >> 64);
  }
  uint32_t Next(uint32_t place) const { return place + 1 == places ? 0 : place + 1; }
  // How far a place lies after an entry's home place.
  uint32_t Distance(uint32_t home, uint32_t place) const { return place >= home ? place - home : place + places - home; }
  // Room for `size` members at three quarters load or less; the table is emptied. Robin Hood order
  // with backward shift keeps probes short at that load, and a smaller index leaves more of the
  // cache to the members it is probed for.
  static size_t PlacesFor(size_t size) { return size + (size + 2) / 3; }
  void Reset(size_t size) {
    static constexpr uint32_t kPrimes[] = {17,       37,       79,       163,       331,       673,       1361,
                                           2729,     5471,     10949,    21911,     43853,     87719,     175447,
                                           350899,   701819,   1403641,  2807303,   5614657,   11229331,  22458671,
                                           44917381, 89834777, 179669557, 359339171, 718678369, 1437356741};
    if (PlacesFor(size) > kPrimes[std::size(kPrimes) - 1]) {
      detail::Raise(OM_ERR_BAD_ARGUMENT, "A hash set cannot hold %zu members", size);
    }
    for (uint32_t prime : kPrimes) {
      if (prime >= PlacesFor(size)) {
        places = prime;
        break;
      }
    }
    reciprocal = UINT64_MAX / places + 1;
    slots.assign(places, Slot{});
    filed.clear();
    tags.clear();
  }
  size_t Room() const { return static_cast<size_t>(places) * 3 / 4; }
  size_t Count() const { return filed.size(); }

  // The place of the first member filed under `hash` that `matches`, or null.
  template <class Matches>
  Slot* Search(uint32_t hash, Matches matches) {
    for (uint32_t i = Home(hash), d = 0;; i = Next(i), ++d) {
      Slot& slot = slots[i];
      if (slot.member == nullptr) return nullptr;
      if (slot.hash == hash && matches(slot.member)) return &slot;
      if (Distance(Home(slot.hash), i) < d) return nullptr;
    }
  }
  Slot* SearchMember(uint32_t hash, const Object* member) {
    return Search(hash, [member](const Object* m) { return m == member; });
  }
  // Puts an entry in its Robin Hood place: it passes the entries nearer their homes than it is.
  void Place(Slot entry) {
    for (uint32_t i = Home(entry.hash), d = 0;; i = Next(i), ++d) {
      Slot& slot = slots[i];
      if (slot.member == nullptr) {
        slot = entry;
        return;
      }
      const uint32_t resident = Distance(Home(slot.hash), i);
      if (resident < d) {
        std::swap(slot, entry);
        d = resident;
      }
    }
  }
  // Empties a place and shifts the rest of its run back by one, up to an empty place or an entry
  // in its home place, so that every entry stays in Robin Hood order.
  void Erase(Slot* at) {
    uint32_t hole = static_cast<uint32_t>(at - slots.data());
    for (uint32_t i = Next(hole); slots[i].member != nullptr && Home(slots[i].hash) != i; i = Next(i)) {
      slots[hole] = slots[i];
      hole = i;
    }
    slots[hole] = Slot{};
  }
  // Twice the room or more: every member is filed again under the hash it was filed under.
  void Grow(size_t size) {
    std::vector<Slot> old;
    old.swap(slots);
    std::vector<uint32_t> hashes;
    hashes.swap(filed);
    std::vector<tag_t> member_tags;
    member_tags.swap(tags);
    Reset(size);
    filed = std::move(hashes);
    tags = std::move(member_tags);
    for (const Slot& e : old) {
      if (e.member != nullptr) Place(e);
    }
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
  detail::Entry* own = detail::Access::EntryOf(this);
  for (int i = 0; i < members.Length(); ++i) {
    Object* member = members.Data()[i];
    const uint32_t hash = member != nullptr ? HashMember(member) : 0;
    index_->filed.push_back(hash);
    detail::Entry* member_entry = member != nullptr ? detail::Access::EntryOf(member) : nullptr;
    index_->tags.push_back(member_entry != nullptr ? member_entry->tag : NULL_TAG);
    if (member == nullptr || index_->SearchMember(hash, member) != nullptr) continue;
    index_->Place(Index::Slot{hash, i, member});
    if (member_entry != nullptr && own != nullptr) member_entry->referrers.SetFiled(own, hash);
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

HashSet::IndexSlot* HashSet::Held(Index& index, const Object* member) const {
  detail::Entry* member_entry = member != nullptr ? detail::Access::EntryOf(member) : nullptr;
  detail::Entry* own = detail::Access::EntryOf(this);
  uint32_t hash = 0;
  if (member_entry == nullptr || own == nullptr || !member_entry->referrers.FiledHash(own, &hash)) return nullptr;
  return index.SearchMember(hash, member);
}

bool HashSet::Insert(Object* member) {
  if (member == nullptr) detail::Raise(OM_ERR_BAD_ARGUMENT, "A hash set cannot hold a null member");
  detail::Entry* member_entry = detail::Manager::Get().LiveEntry(member);
  Index* index = &EnsureIndex();
  const uint32_t hash = HashMember(member);
  detail::Entry* entry = OwnEntry();
  if (Index::Slot* held = Held(*index, member)) {
    if (held->hash != hash) {
      // Filed again under its present key. The set is logged first: undo gives the member its
      // old key back, and the restored set then files it under that key again.
      detail::LogEntry(entry);
      const int32_t position = held->position;
      index->Erase(held);
      index->Place(Index::Slot{hash, position, member});
      index->filed[static_cast<size_t>(position)] = hash;
      member_entry->referrers.SetFiled(entry, hash);
    }
    return false;
  }
  if (index->Search(hash, [&](const Object* held) { return CompareMembers(member, held) == 0; })) return false;
  // The array grows as the manager's arrays do; the set is logged for undo and the back
  // reference kept as the array's setters do.
  detail::LogEntry(entry);
  const int n = members.Length();
  detail::ResizeArray(entry, &members, n + 1);
  static_cast<Object**>(detail::Access::Data(&members))[n] = member;
  detail::LinkReference(entry, member_entry);
  member_entry->referrers.SetFiled(entry, hash);
  detail::NoteWatched(entry, "changed");
  if (index->Count() + 1 > index->Room()) index->Grow(2 * (index->Count() + 1));
  index->Place(Index::Slot{hash, n, member});
  index->filed.push_back(hash);
  index->tags.push_back(member_entry->tag);
  index->stamp = StampOf(members, members.Data());
  return true;
}

Object* HashSet::Find(const void* key) const {
  Index::Slot* found =
      EnsureIndex().Search(HashKey(key), [&](const Object* member) { return CompareKeyToMember(key, member) == 0; });
  return found != nullptr ? found->member : nullptr;
}

Object* HashSet::FindEqual(const Object* like) const {
  Index& index = EnsureIndex();
  if (Held(index, like) != nullptr) return const_cast<Object*>(like);
  Index::Slot* found =
      index.Search(HashMember(like), [&](const Object* member) { return CompareMembers(like, member) == 0; });
  return found != nullptr ? found->member : nullptr;
}

void HashSet::RemoveAt(Index& index, IndexSlot* slot, bool logged) {
  detail::Entry* entry = OwnEntry();
  // Logged, the set is logged for undo first, as its setters do, while its member tags are still
  // those of the array the snapshot takes.
  if (logged) detail::LogEntry(entry);
  const int position = slot->position;
  const int last = members.Length() - 1;
  auto** data = static_cast<Object**>(detail::Access::Data(&members));
  Object* removed = data[position];
  Object* moved = data[last];
  index.Erase(slot);
  if (position != last && moved != nullptr) {
    const uint32_t moved_hash = index.filed[static_cast<size_t>(last)];
    index.SearchMember(moved_hash, moved)->position = position;
    index.filed[static_cast<size_t>(position)] = moved_hash;
    index.tags[static_cast<size_t>(position)] = index.tags[static_cast<size_t>(last)];
  }
  index.filed.pop_back();
  index.tags.pop_back();
  // The last member takes the free place: nothing behind it has to move; the array keeps its
  // storage.
  data[position] = moved;
  data[last] = nullptr;
  --detail::Access::Length(&members);
  // A member is a live object: the manager takes deleted and unloaded members out first.
  detail::Access::EntryOf(removed)->referrers.RemoveFiled(entry);
  if (logged) detail::NoteWatched(entry, "changed");
  index.stamp = StampOf(members, members.Data());
}

bool HashSet::ForgetMember(Object* member, bool logged) {
  if (member == nullptr) return false;
  Index& index = EnsureIndex();
  Index::Slot* held = Held(index, member);
  if (held == nullptr) return false;
  RemoveAt(index, held, logged);
  return true;
}

bool HashSet::Remove(Object* member) { return ForgetMember(member, true); }

Object* HashSet::RemoveKey(const void* key) {
  Index& index = EnsureIndex();
  Index::Slot* found =
      index.Search(HashKey(key), [&](const Object* member) { return CompareKeyToMember(key, member) == 0; });
  if (found == nullptr) return nullptr;
  Object* member = found->member;
  RemoveAt(index, found, true);
  return member;
}

const tag_t* HashSet::MemberTags() const {
  if (index_ == nullptr || !(index_->stamp == StampOf(members, members.Data()))) return nullptr;
  return index_->tags.data();
}

bool HashSet::Contains(const Object* member) const {
  return member != nullptr && Held(EnsureIndex(), member) != nullptr;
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

void SetMembersWrittenBehind(Entry* entry, const AttributeDef& def) {
  if (&def == Access::Def(HashSet::membersAttId)) {
    Access::DropIndex(static_cast<const HashSet*>(entry->object));
  } else if (&def == Access::Def(Set::membersAttId)) {
    Access::DropCache(static_cast<const Set*>(entry->object));
  }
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
