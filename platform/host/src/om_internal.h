// Internals of the object manager shared by its sources and by the undo log: class definitions,
// object entries, the manager singleton, reference bookkeeping and the snapshot codec.
#pragma once

#include <kora/error.h>
#include <kora/om.h>
#include <kora/om_non_undoable.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace Kora::OM::detail {

struct ClassDef;

struct AttributeDef {
  std::string name;
  unsigned number = 0;
  uint16_t kind = 0;
  uint16_t count = 0;  // element count field
  unsigned flags = 0;
  uint32_t offset = 0;
  AttributeAccessor accessor = nullptr;
  bool has_default = false;
  uint64_t default_bits = 0;
  std::string element_class;
  ClassDef* owner = nullptr;
  size_t element_size = 0;

  bool IsVariable() const { return count == OM_ELEMENTS_VARIABLE; }
  int Elements() const { return count == OM_ELEMENTS_ONE ? 1 : count; }
  bool IsReferenceKind() const { return kind == OM_ATT_REFERENCE || kind == OM_ATT_TAG; }
  bool IsTextKind() const { return kind == OM_ATT_STRING || kind == OM_ATT_TEXT; }
  // Neither a non-undoable member nor the pointer to the holder that keeps such members.
  bool IsLogged() const {
    return kind != OM_ATT_NON_UNDOABLE && !(kind == OM_ATT_POINTER && IsNonUndoableHolderNumber(number));
  }
  bool IsFiled() const {
    return (flags & OM_ATT_FLAG_TRANSIENT) == 0 && kind != OM_ATT_POINTER && kind != OM_ATT_NON_UNDOABLE;
  }
};

struct ClassDef {
  ClassIdentifier id = 0;
  std::string name;
  std::vector<std::string> aliases;
  unsigned number = 0;
  unsigned flags = 0;
  std::string superclass_name;
  std::string schema_module;
  std::vector<std::string> module_names;
  int module_version = 0;
  CreateCallback create = nullptr;
  SizeFunction size = nullptr;
  unsigned checksum = 0;
  std::vector<std::unique_ptr<AttributeDef>> own;
  int registrants = 0;     // live registrants of the class
  bool withdrawn = false;  // every registrant is gone: no new objects
  // Filled in when the superclass chain is first resolved.
  bool resolved = false;
  ClassDef* super = nullptr;
  std::vector<const AttributeDef*> all;  // inherited first, then own
  unsigned all_flags = 0;                // flags of the class and its bases
};

// What one holder holds of an object: the number of its elements naming it, and the hash a hash
// set filed the object under.
struct ReferrerHolding {
  int elements = 0;
  uint32_t filed_hash = 0;
  bool filed = false;
};

// The objects whose reference or tag attributes name one object, with the number of such elements.
// Most objects are named by one or two holders (a part, a set): those are kept in place, so that
// entering and leaving sets allocates nothing; more holders go to a hash map. A hash set also
// notes here the hash it filed the object under, so that it finds its place by the object alone.
class ReferrerCounts {
  using Holding = ReferrerHolding;

 public:
  void Add(Entry* holder) {
    if (Holding* h = Find(holder)) {
      ++h->elements;
      return;
    }
    if (many_ == nullptr && few_count_ < kFew) {
      few_[few_count_++] = {holder, Holding{1, 0, false}};
      return;
    }
    if (many_ == nullptr) {
      many_ = std::make_unique<std::unordered_map<Entry*, Holding>>(few_, few_ + few_count_);
      few_count_ = 0;
    }
    (*many_)[holder] = Holding{1, 0, false};
  }
  // One element fewer; a holder left with none is forgotten.
  void Remove(Entry* holder) {
    if (many_ != nullptr) {
      auto it = many_->find(holder);
      if (it != many_->end() && --it->second.elements <= 0) many_->erase(it);
      return;
    }
    for (int i = 0; i < few_count_; ++i) {
      if (few_[i].first != holder) continue;
      if (--few_[i].second.elements <= 0) few_[i] = few_[--few_count_];
      return;
    }
  }
  size_t count(Entry* holder) const { return const_cast<ReferrerCounts*>(this)->Find(holder) != nullptr ? 1 : 0; }
  void clear() {
    many_.reset();
    few_count_ = 0;
  }
  // f(holder, elements) for every holder.
  template <class F>
  void ForEach(F f) const {
    if (many_ != nullptr) {
      for (const auto& [holder, holding] : *many_) f(holder, holding.elements);
      return;
    }
    for (int i = 0; i < few_count_; ++i) f(few_[i].first, few_[i].second.elements);
  }
  // The hash under which the holder, a hash set, filed the object (false: not filed).
  void SetFiled(Entry* holder, uint32_t hash) {
    if (Holding* h = Find(holder)) *h = Holding{h->elements, hash, true};
  }
  // A hash set lets go of the object: one element fewer, and no longer filed.
  void RemoveFiled(Entry* holder) {
    if (many_ != nullptr) {
      auto it = many_->find(holder);
      if (it == many_->end()) return;
      it->second.filed = false;
      if (--it->second.elements <= 0) many_->erase(it);
      return;
    }
    for (int i = 0; i < few_count_; ++i) {
      if (few_[i].first != holder) continue;
      few_[i].second.filed = false;
      if (--few_[i].second.elements <= 0) few_[i] = few_[--few_count_];
      return;
    }
  }
  bool FiledHash(Entry* holder, uint32_t* hash) const {
    const Holding* h = const_cast<ReferrerCounts*>(this)->Find(holder);
    if (h == nullptr || !h->filed) return false;
    *hash = h->filed_hash;
    return true;
  }

 private:
  Holding* Find(Entry* holder) {
    if (many_ != nullptr) {
      auto it = many_->find(holder);
      return it != many_->end() ? &it->second : nullptr;
    }
    for (int i = 0; i < few_count_; ++i) {
      if (few_[i].first == holder) return &few_[i].second;
    }
    return nullptr;
  }
  static constexpr int kFew = 2;
  std::pair<Entry*, Holding> few_[kFew];
  int few_count_ = 0;
  std::unique_ptr<std::unordered_map<Entry*, Holding>> many_;
};

// The manager's record of one live object.
struct Entry {
  void* memory = nullptr;
  size_t memory_bytes = 0;
  tag_t part = NULL_TAG;
  tag_t owner = NULL_TAG;
  int memory_type = 1;
  // The object's sub-file id: unique among the ids handed out in the process and kept through
  // filing, so that an object opened again from its part file has the id it was saved with.
  uint32_t sub_file_id = 0;
  // The object's version: how many undo steps have changed it since it was made (its first log in
  // a step counts it), kept through filing and taken back by undo with the rest of its state.
  uint32_t version = 0;
  bool watched = false;
  bool dying = false;
  uint64_t created_serial = 0;
  // What most calls read comes last, next to the object that follows the entry in memory.
  ReferrerCounts referrers;
  uint64_t logged_serial = 0;
  ClassDef* cls = nullptr;
  Object* object = nullptr;
  tag_t tag = NULL_TAG;
};

// Friend access to the private parts of the public classes.
struct Access {
  static Entry* EntryOf(const Object* object) { return object->om_entry_; }
  static void SetEntry(Object* object, Entry* entry) { object->om_entry_ = entry; }
  static const AttributeDef* Def(const AttributeId& id) { return id.def_; }
  static void Bind(AttributeId* id, const AttributeDef* def) { id->def_ = def; }
  static AttributeId IdOf(const AttributeDef* def) {
    AttributeId id;
    id.def_ = def;
    return id;
  }
  static void*& Data(VariableObject* vla) { return vla->data_; }
  static int& Length(VariableObject* vla) { return vla->length_; }
  static int& Capacity(VariableObject* vla) { return vla->capacity_; }
  static bool& Allocated(VariableObject* vla) { return vla->allocated_; }
  static Object*& Owner(VariableObject* vla) { return vla->owner_; }
  static const AttributeDef*& Def(VariableObject* vla) { return vla->def_; }
  static bool ForgetMember(HashSet* set, Object* member, bool logged) { return set->ForgetMember(member, logged); }
  static void DropIndex(const HashSet* set) { set->DropIndex(); }
  static const tag_t* MemberTags(const HashSet* set) { return set->MemberTags(); }
  static void DropCache(const Set* set) { set->DropCache(); }
};

struct Statistics {
  uint64_t om_in_use = 0;
  uint64_t om_max = 0;
  uint64_t undo_in_use = 0;
  uint64_t undo_max = 0;
};

class Manager {
 public:
  static Manager& Get();

  // ---- classes (om_registry.cpp)
  ClassIdentifier Register(const ClassRegistration& registration, ClassIdentifier fixed_id);
  void Withdraw(ClassIdentifier id);
  ClassDef* Class(ClassIdentifier id) const;
  ClassDef* ClassByName(const char* name) const;
  // Resolves the superclass chain; false when a superclass is not registered (yet).
  bool Resolve(ClassDef* cls);
  // The class ready for use: resolved, else OM_ERR_UNKNOWN_CLASS.
  ClassDef* ResolvedClass(ClassIdentifier id);
  bool IsSubclass(ClassDef* sub, ClassIdentifier super);
  const std::vector<std::unique_ptr<ClassDef>>& Classes() const { return classes_; }

  // ---- objects (om_objects.cpp)
  Entry* EntryOfPointer(const void* pointer) const;
  // The live entry of an object; OM_ERR_BAD_POINTER otherwise.
  Entry* LiveEntry(const Object* object) const;
  Entry* EntryOfTag(tag_t tag) const;
  // Allocates, constructs and enters an object; `tag` NULL_TAG gives a new tag.
  Entry* Construct(ClassDef* cls, int memory_type, void* argument, tag_t tag);
  // Removes an object without hooks or undo logging (references to it are cleared raw).
  void RemoveSilently(Entry* entry);
  void Delete(Entry* entry);
  // Releases the attributes, runs the destructor and frees the object (references already handled).
  void Destroy(Entry* entry);
  // Owners are kept in an index so that an object's owned objects are found without a scan.
  void SetOwner(Entry* entry, tag_t owner);
  std::vector<tag_t> OwnedBy(tag_t owner) const;
  tag_t AllocateTag();
  tag_t LastTag() const { return static_cast<tag_t>(tags_.size() - 1); }
  const std::vector<Entry*>& Tags() const { return tags_; }
  size_t LiveCount() const { return by_pointer_.size(); }
  bool Constructing() const { return constructing_ > 0; }
  // A sub-file id above every id handed out or read back so far.
  uint32_t NewSubFileId() { return ++last_sub_file_id_; }
  void NoteSubFileId(uint32_t id) { last_sub_file_id_ = id > last_sub_file_id_ ? id : last_sub_file_id_; }

  // ---- memory accounting
  void* AllocateBytes(size_t bytes);
  void FreeBytes(void* memory, size_t bytes);
  void CountOm(int64_t delta);
  void CountUndo(int64_t delta);
  Statistics& Stats() { return stats_; }
  char* CreateText(const char* text);
  void DeleteText(char* text);
  bool IsManagedText(const char* text) const { return texts_.count(text) != 0; }
  size_t TextBytes(const char* text) const;

  // ---- tag watching
  OM_tag_watch_fn_t tag_watch_fn = nullptr;

  // ---- custom kinds and filing functions
  std::unordered_map<int, OM_attribute_kind_s> custom_kinds;
  std::unordered_map<int, std::pair<OM_file_write_fn_t, OM_file_read_fn_t>> filing_fns;
  std::unordered_map<int, OM_attribute_value_checker_t> value_checkers;

 private:
  Manager();
  friend struct Access;
  std::vector<std::unique_ptr<ClassDef>> classes_;  // index id - 1 for fixed, else appended
  std::unordered_map<ClassIdentifier, ClassDef*> by_id_;
  std::unordered_map<std::string, ClassDef*> by_name_;
  ClassIdentifier next_id_ = 100;
  std::vector<Entry*> tags_;  // index is the tag; null for the null tag and dead objects
  std::unordered_map<const void*, Entry*> by_pointer_;
  std::unordered_map<const char*, size_t> texts_;
  std::unordered_map<tag_t, std::unordered_set<tag_t>> owned_;
  Statistics stats_;
  int constructing_ = 0;
  uint32_t last_sub_file_id_ = 0;
};

// Registers the host's own classes and the message tables of the object manager, undo, part and
// record-manager codes (om_builtin.cpp); called once by the manager's constructor.
void RegisterBuiltInClasses(Manager& manager);
void RegisterMessageTables();
// Raises an object-manager error.
[[noreturn]] void Raise(int code, const char* format, ...) __attribute__((format(printf, 2, 3)));

// ---- attribute storage (om_attributes.cpp)
size_t ElementSize(uint16_t kind);
void* AttributeAddress(Object* object, const AttributeDef& def);
const void* AttributeAddress(const Object* object, const AttributeDef& def);
// The element storage of an attribute: (first element, element count).
std::pair<void*, int> Elements(Object* object, const AttributeDef& def);
// Releases one element's value (texts, custom kinds) and zeroes it; references are unlinked when
// `from` is given.
void ReleaseElement(Entry* from, const AttributeDef& def, void* element);
// Releases every attribute value of the object (arrays emptied and freed).
void ReleaseAttributes(Entry* entry);
// Frees an emptied array's storage; the array reads as never allocated.
void FreeArrayStorage(VariableObject* array);
// Sets the length of a variable array; removed elements released (unlinked when `from` is given).
void ResizeArray(Entry* from, VariableObject* array, int length);
// Binds the object's arrays and applies descriptor defaults (after construction).
void PrepareAttributes(Entry* entry);
// The attribute definition for an object, checked: OM_ERR_BAD_ATTRIBUTE otherwise.
const AttributeDef& CheckedDef(const Object* object, const AttributeId& attribute);

// ---- references (om_objects.cpp)
// The entry an element of a reference or tag attribute names (null when none is live).
Entry* ReferencedEntry(const AttributeDef& def, const void* element);
void LinkReference(Entry* from, Entry* to);
void UnlinkReference(Entry* from, Entry* to);
void LinkOutgoing(Entry* entry);
void UnlinkOutgoing(Entry* entry);
// What the holder asks to happen to its element of the attribute naming `held` when that object
// goes (default for objects that are not methodic). Deleting tells the holder through
// MethodicObject::on_reference_deleted; otherwise it is only asked (ask_deleted_reference_action).
OM_deleted_ref_action_t DeletedReferenceAction(Entry* holder, const Entry* held, const AttributeDef& def,
                                               bool deleting);
// Who hears of a holder's deleted references: the holder, or for a sub-object that is no methodic
// object, its owner when that is one (and deleting the referencer then deletes the owner).
Entry* ReferenceListener(Entry* holder);
// Takes the element out of a variable attribute: the later ones move down. The element's value is
// released and unlinked by the caller first.
void RemoveArrayElement(Entry* holder, const AttributeDef& def, int index);
// Calls fn(def, element) for each element of the object's reference and tag attributes.
template <class Fn>
void ForEachReferenceElement(Entry* entry, Fn&& fn) {
  for (const AttributeDef* def : entry->cls->all) {
    if (!def->IsReferenceKind()) continue;
    auto [first, count] = Elements(entry->object, *def);
    for (int i = 0; i < count; ++i) fn(*def, static_cast<char*>(first) + i * def->element_size);
  }
}

// ---- sets (om_sets.cpp)
// A hash set that holds the member lets go of it through its index, without a scan of its
// members; unlogged, without undo logging (an object leaving memory). False when the holder is no
// hash set or does not hold the member.
bool ForgetHashSetMember(Entry* holder, Entry* member, bool logged);
// The members of a set or hash set were written behind it: its index is rebuilt on next use.
void SetContentsChangedBehind(Entry* entry);
// An attribute of the object was written through the manager's setters: when it is the members of
// a set or hash set, its index is rebuilt on next use (the sets' own changes set it again after).
void SetMembersWrittenBehind(Entry* entry, const AttributeDef& def);

// ---- undo (undo_log.cpp)
bool UndoRecording();
bool UndoRunning();
uint64_t UndoSerial();
void UndoRecordCreated(tag_t tag);
void UndoRecordSnapshot(tag_t tag, std::vector<uint8_t> state);
// Logs the entry's snapshot when the step needs it (the body of OM__log).
void LogEntry(Entry* entry);
void NoteWatchedChange(const Entry* entry, const char* what);
// A line in the system log when the object is watched (OM_watch_object).
inline void NoteWatched(const Entry* entry, const char* what) {
  if (entry != nullptr && entry->watched) NoteWatchedChange(entry, what);
}

// ---- snapshots (om_codec.cpp)
std::vector<uint8_t> Snapshot(Entry* entry);
ClassIdentifier SnapshotClass(const std::vector<uint8_t>& state);
// Brings the object's header and attributes back to the snapshot (references re-linked).
void Restore(Entry* entry, const std::vector<uint8_t>& state);
// Called when an undo has restored objects (hash indexes are rebuilt on next use).
void RestoreFinished();
uint64_t RestoreGeneration();

// The one stub of the part of a file that is not loaded (sub-file id 0): the same object whoever
// asks, which opening the part turns back into the part in whatever holds it.
tag_t StubOfPartFile(const std::string& file);

}  // namespace Kora::OM::detail
