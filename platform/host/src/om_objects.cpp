// Objects of the object manager: creation through class create callbacks, tags, parts and owners,
// references with back references, deletion with its cascade, undo logging and managed texts.
#include <kora/checksum_stream.h>
#include <kora/context.h>
#include <kora/host_change.h>
#include <kora/om_sub_object.h>
#include <kora/part.h>
#include <kora/syslog.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <set>

#include "om_internal.h"

namespace Kora::OM::detail {

namespace {

constexpr std::align_val_t kObjectAlignment{alignof(std::max_align_t)};
// Room for an object's entry before the object in its block, keeping the object aligned.
constexpr size_t kEntrySpace =
    (sizeof(Entry) + alignof(std::max_align_t) - 1) / alignof(std::max_align_t) * alignof(std::max_align_t);

std::string EntryName(const Entry* entry) { return entry->cls->name + " " + std::to_string(entry->tag); }

}  // namespace

void NoteWatchedChange(const Entry* entry, const char* what) {
  std::string line = "OM: watched object " + EntryName(entry) + " " + what + "\n";
  SYSLOG_write(line.c_str());
}

// ---- memory ----------------------------------------------------------------------------------

void Manager::CountOm(int64_t delta) {
  stats_.om_in_use = static_cast<uint64_t>(static_cast<int64_t>(stats_.om_in_use) + delta);
  stats_.om_max = std::max(stats_.om_max, stats_.om_in_use);
}

void Manager::CountUndo(int64_t delta) {
  stats_.undo_in_use = static_cast<uint64_t>(static_cast<int64_t>(stats_.undo_in_use) + delta);
  stats_.undo_max = std::max(stats_.undo_max, stats_.undo_in_use);
}

void* Manager::AllocateBytes(size_t bytes) {
  void* memory = ::operator new(bytes, kObjectAlignment);
  CountOm(static_cast<int64_t>(bytes));
  return memory;
}

void Manager::FreeBytes(void* memory, size_t bytes) {
  if (memory == nullptr) return;
  ::operator delete(memory, kObjectAlignment);
  CountOm(-static_cast<int64_t>(bytes));
}

char* Manager::CreateText(const char* text) {
  if (text == nullptr) return nullptr;
  size_t bytes = std::strlen(text) + 1;
  char* copy = static_cast<char*>(::operator new(bytes));
  std::memcpy(copy, text, bytes);
  texts_[copy] = bytes;
  CountOm(static_cast<int64_t>(bytes));
  return copy;
}

void Manager::DeleteText(char* text) {
  if (text == nullptr) return;
  auto it = texts_.find(text);
  if (it == texts_.end()) {
    ERROR_internal(__FILE__, __LINE__, "OM: &%p is not a text of the object manager", static_cast<void*>(text));
  }
  CountOm(-static_cast<int64_t>(it->second));
  texts_.erase(it);
  ::operator delete(text);
}

size_t Manager::TextBytes(const char* text) const {
  auto it = texts_.find(text);
  return it == texts_.end() ? 0 : it->second;
}

// ---- entries ---------------------------------------------------------------------------------

Entry* Manager::EntryOfPointer(const void* pointer) const {
  if (pointer == nullptr) return nullptr;
  auto it = by_pointer_.find(pointer);
  return it == by_pointer_.end() ? nullptr : it->second;
}

Entry* Manager::LiveEntry(const Object* object) const {
  Entry* entry = EntryOfPointer(object);
  if (entry == nullptr)
    Raise(OM_ERR_BAD_POINTER, "&%p is not a live object-manager object", static_cast<const void*>(object));
  return entry;
}

Entry* Manager::EntryOfTag(tag_t tag) const { return tag < tags_.size() ? tags_[tag] : nullptr; }

tag_t Manager::AllocateTag() {
  tags_.push_back(nullptr);
  return static_cast<tag_t>(tags_.size() - 1);
}

Entry* Manager::Construct(ClassDef* cls, int memory_type, void* argument, tag_t tag) {
  if (cls->withdrawn) Raise(OM_ERR_UNKNOWN_CLASS, "Class %s is no longer registered", cls->name.c_str());
  if (cls->create == nullptr || cls->size == nullptr || (cls->flags & OM_CLASS_FLAG_ABSTRACT) != 0) {
    Raise(OM_ERR_ABSTRACT_CLASS, "Class %s cannot be instantiated", cls->name.c_str());
  }
  size_t bytes = cls->size();
  if (bytes < sizeof(Object))
    Raise(OM_ERR_BAD_REGISTRATION, "Class %s answers a size of %zu", cls->name.c_str(), bytes);
  // The entry sits right before its object in one block, so that reaching an object and its
  // record (its tag, its back references) touches neighbouring memory.
  void* block = ::operator new(kEntrySpace + bytes, kObjectAlignment);
  void* memory = static_cast<char*>(block) + kEntrySpace;
  Object* object = nullptr;
  ++constructing_;
  try {
    object = cls->create(memory, cls->id, argument);
  } catch (...) {
    --constructing_;
    ::operator delete(block, kObjectAlignment);
    throw;
  }
  --constructing_;
  if (object == nullptr) {
    ::operator delete(block, kObjectAlignment);
    Raise(OM_ERR_ABSTRACT_CLASS, "The create callback of %s made no object", cls->name.c_str());
  }
  CountOm(static_cast<int64_t>(bytes));
  Entry* raw = new (block) Entry();
  raw->object = object;
  raw->memory = memory;
  raw->memory_bytes = bytes;
  raw->cls = cls;
  raw->memory_type = memory_type;
  raw->tag = tag != NULL_TAG ? tag : AllocateTag();
  raw->sub_file_id = NewSubFileId();
  CountOm(static_cast<int64_t>(sizeof(Entry)));
  tags_[raw->tag] = raw;
  by_pointer_[object] = raw;
  Access::SetEntry(object, raw);
  PrepareAttributes(raw);
  HOST_note_change();
  return raw;
}

void Manager::SetOwner(Entry* entry, tag_t owner) {
  if (entry->owner == owner) return;
  if (entry->owner != NULL_TAG) {
    auto it = owned_.find(entry->owner);
    if (it != owned_.end()) {
      it->second.erase(entry->tag);
      if (it->second.empty()) owned_.erase(it);
    }
  }
  entry->owner = owner;
  if (owner != NULL_TAG) owned_[owner].insert(entry->tag);
}

std::vector<tag_t> Manager::OwnedBy(tag_t owner) const {
  auto it = owned_.find(owner);
  if (it == owned_.end()) return {};
  std::vector<tag_t> tags(it->second.begin(), it->second.end());
  std::sort(tags.begin(), tags.end());
  return tags;
}

namespace {

void ClearElement(const AttributeDef& def, void* element) {
  if (def.kind == OM_ATT_REFERENCE) {
    *static_cast<Object**>(element) = nullptr;
  } else {
    *static_cast<tag_t*>(element) = NULL_TAG;
  }
}

}  // namespace

void Manager::RemoveSilently(Entry* entry) {
  UnlinkOutgoing(entry);
  // References to the object are cleared where they are held; the holders are restored by the
  // undo that asked for this removal, or hold the reference without having logged it.
  std::vector<Entry*> holders;
  entry->referrers.ForEach([&](Entry* holder, int) { holders.push_back(holder); });
  for (Entry* holder : holders) {
    // A hash set lets go of the member through its index; only other references need the scan.
    if (ForgetHashSetMember(holder, entry, false) && entry->referrers.count(holder) == 0) continue;
    bool cleared = false;
    ForEachReferenceElement(holder, [&](const AttributeDef& def, void* element) {
      if (ReferencedEntry(def, element) != entry) return;
      ClearElement(def, element);
      UnlinkReference(holder, entry);
      cleared = true;
    });
    if (cleared) SetContentsChangedBehind(holder);
  }
  entry->referrers.clear();
  Destroy(entry);
}

void Manager::Destroy(Entry* entry) {
  HOST_note_change();
  ReleaseAttributes(entry);
  SetOwner(entry, NULL_TAG);
  Object* object = entry->object;
  // The destructor runs while the object is still known, so that a class's destructor may still
  // ask the manager about it.
  object->~Object();
  by_pointer_.erase(object);
  tags_[entry->tag] = nullptr;
  CountOm(-static_cast<int64_t>(entry->memory_bytes + sizeof(Entry)));
  void* block = static_cast<char*>(entry->memory) - kEntrySpace;
  entry->~Entry();
  ::operator delete(block, kObjectAlignment);
}

void Manager::Delete(Entry* root) {
  if (root->dying) return;
  // What goes with the object: objects it owns and objects its OWNED attributes reference.
  std::vector<tag_t> doomed{root->tag};
  root->dying = true;
  for (size_t i = 0; i < doomed.size(); ++i) {
    Entry* e = EntryOfTag(doomed[i]);
    for (tag_t child : OwnedBy(e->tag)) {
      Entry* other = EntryOfTag(child);
      if (other != nullptr && !other->dying) {
        other->dying = true;
        doomed.push_back(child);
      }
    }
    ForEachReferenceElement(e, [&](const AttributeDef& def, void* element) {
      if ((def.flags & OM_ATT_FLAG_OWNED) == 0) return;
      Entry* target = ReferencedEntry(def, element);
      if (target != nullptr && !target->dying) {
        target->dying = true;
        doomed.push_back(target->tag);
      }
    });
  }
  try {
    for (tag_t tag : doomed) LogEntry(EntryOfTag(tag));
    for (tag_t tag : doomed) {
      Entry* e = EntryOfTag(tag);
      if (e == nullptr) continue;
      if (auto* methodic = dynamic_cast<MethodicObject*>(e->object)) methodic->destroy();
    }
  } catch (...) {
    for (tag_t tag : doomed) {
      if (Entry* e = EntryOfTag(tag)) e->dying = false;
    }
    throw;
  }
  std::vector<Entry*> live;
  for (tag_t tag : doomed) {
    if (Entry* e = EntryOfTag(tag)) live.push_back(e);
  }
  // Clear the references that other objects hold to the doomed ones.
  std::vector<tag_t> also_delete;
  for (Entry* e : live) {
    std::vector<Entry*> holders;
    e->referrers.ForEach([&](Entry* holder, int) {
      if (!holder->dying) holders.push_back(holder);
    });
    std::sort(holders.begin(), holders.end(), [](Entry* a, Entry* b) { return a->tag < b->tag; });
    for (Entry* holder : holders) {
      LogEntry(holder);
      // A hash set finds the member through its index: no scan of all its members per deletion.
      if (ForgetHashSetMember(holder, e, true) && e->referrers.count(holder) == 0) continue;
      for (const AttributeDef* def : holder->cls->all) {
        if (!def->IsReferenceKind()) continue;
        auto [first, count] = Elements(holder->object, *def);
        for (int i = count - 1; i >= 0; --i) {
          void* element = static_cast<char*>(first) + i * def->element_size;
          if (ReferencedEntry(*def, element) != e) continue;
          const OM_deleted_ref_action_t action = DeletedReferenceAction(holder, e, *def, true);
          UnlinkReference(holder, e);
          if (action == OM_deleted_ref_leave && def->kind == OM_ATT_TAG) continue;
          ClearElement(*def, element);
          if (action == OM_deleted_ref_remove_element && def->IsVariable()) RemoveArrayElement(holder, *def, i);
          if (action == OM_deleted_ref_delete_referencer) also_delete.push_back(ReferenceListener(holder)->tag);
        }
      }
    }
  }
  for (Entry* e : live) {
    NoteWatched(e, "deleted");
    UnlinkOutgoing(e);
  }
  for (Entry* e : live) e->referrers.clear();  // references among the doomed objects themselves
  for (Entry* e : live) Destroy(e);
  for (tag_t tag : also_delete) {
    if (Entry* e = EntryOfTag(tag)) Delete(e);
  }
}

// ---- references ------------------------------------------------------------------------------

Entry* ReferenceListener(Entry* holder) {
  if (dynamic_cast<MethodicObject*>(holder->object) != nullptr) return holder;
  // A sub-object lives inside its owner: the owner hears of what the sub-object refers to.
  if (holder->owner == NULL_TAG || !holder->object->IsOfClass(SubObjectClassId)) return holder;
  Entry* owner = Manager::Get().EntryOfTag(holder->owner);
  return owner != nullptr && !owner->dying && dynamic_cast<MethodicObject*>(owner->object) != nullptr ? owner
                                                                                                       : holder;
}

OM_deleted_ref_action_t DeletedReferenceAction(Entry* holder, const Entry* held, const AttributeDef& def,
                                               bool deleting) {
  OM_deleted_ref_action_t action = OM_deleted_ref_default;
  if (auto* methodic = dynamic_cast<MethodicObject*>(ReferenceListener(holder)->object)) {
    if (deleting) {
      methodic->on_reference_deleted(held->object, Access::IdOf(&def), &action);
    } else {
      methodic->ask_deleted_reference_action(held->object, Access::IdOf(&def), &action);
    }
  }
  return action;
}

void RemoveArrayElement(Entry* holder, const AttributeDef& def, int index) {
  auto* array = static_cast<VariableObject*>(AttributeAddress(holder->object, def));
  char* data = static_cast<char*>(Access::Data(array));
  int& length = Access::Length(array);
  std::memmove(data + index * def.element_size, data + (index + 1) * def.element_size,
               static_cast<size_t>(length - index - 1) * def.element_size);
  std::memset(data + static_cast<size_t>(length - 1) * def.element_size, 0, def.element_size);
  --length;
}

Entry* ReferencedEntry(const AttributeDef& def, const void* element) {
  Manager& m = Manager::Get();
  if (def.kind == OM_ATT_REFERENCE) return m.EntryOfPointer(*static_cast<Object* const*>(element));
  if (def.kind == OM_ATT_TAG) return m.EntryOfTag(*static_cast<const tag_t*>(element));
  return nullptr;
}

void LinkReference(Entry* from, Entry* to) {
  if (from != nullptr && to != nullptr) to->referrers.Add(from);
}

void UnlinkReference(Entry* from, Entry* to) {
  if (from != nullptr && to != nullptr) to->referrers.Remove(from);
}

void LinkOutgoing(Entry* entry) {
  ForEachReferenceElement(entry, [&](const AttributeDef& def, void* element) {
    if (def.kind == OM_ATT_REFERENCE && *static_cast<Object**>(element) != nullptr &&
        ReferencedEntry(def, element) == nullptr) {
      *static_cast<Object**>(element) = nullptr;  // never keep a pointer to nothing
    }
    LinkReference(entry, ReferencedEntry(def, element));
  });
}

void UnlinkOutgoing(Entry* entry) {
  ForEachReferenceElement(
      entry, [&](const AttributeDef& def, void* element) { UnlinkReference(entry, ReferencedEntry(def, element)); });
}

// ---- undo logging ----------------------------------------------------------------------------

void LogEntry(Entry* entry) {
  // Every change through the manager comes here first, logged or not.
  HOST_note_change();
  // An object already logged (or made) in this step needs nothing more: the common case of a
  // step that changes one object many times is answered first.
  const uint64_t serial = UndoSerial();
  if (entry->logged_serial == serial || entry->created_serial == serial) return;
  if (!UndoRecording()) return;
  entry->logged_serial = serial;
  UndoRecordSnapshot(entry->tag, Snapshot(entry));
  ++entry->version;
  NoteWatched(entry, "logged for undo");
}

}  // namespace Kora::OM::detail

using Kora::OM::Object;
using Kora::OM::detail::Access;
using Kora::OM::detail::Entry;
using Kora::OM::detail::Manager;

namespace Kora::OM {

Object::Object(ClassIdentifier class_id, void* /*argument*/) : class_id_(class_id) {}
Object::~Object() = default;

bool Object::IsOfClass(ClassIdentifier class_id) const {
  Entry* entry = om_entry_;
  Manager& m = Manager::Get();
  detail::ClassDef* cls = entry ? entry->cls : m.Class(class_id_);
  return cls != nullptr && m.IsSubclass(cls, class_id);
}

tag_t Object::askTag() const { return om_entry_ ? om_entry_->tag : NULL_TAG; }

unsigned Object::askOmFlags() const {
  if (om_entry_ == nullptr || !detail::UndoRecording()) return OM_OBJECT_FLAG_LOGGED;
  uint64_t serial = detail::UndoSerial();
  return (om_entry_->logged_serial == serial || om_entry_->created_serial == serial) ? OM_OBJECT_FLAG_LOGGED : 0u;
}

void* Object::GetInterfaceByName(const char* /*name*/) { return nullptr; }
void* Object::GetInterfaceByTypeInfo(const std::type_info& /*type*/) { return nullptr; }

void MethodicObject::destroy() { cascade_destroy(); }
void MethodicObject::cascade_destroy() {}
void MethodicObject::post_load() { cascade_post_load(); }
void MethodicObject::cascade_post_load() {}
void MethodicObject::disconnect() { cascade_disconnect(); }
void MethodicObject::cascade_disconnect() {}
int MethodicObject::check_validity() { return 0; }
int MethodicObject::check_validity(OM_check_control_s*) { return check_validity(); }
void MethodicObject::ask_interpart_parents(std::vector<tag_t>*) const {}
void MethodicObject::on_reference_deleted(Object* /*deleted*/, const AttributeId& /*attribute*/,
                                          OM_deleted_ref_action_t* /*action*/) {}
void MethodicObject::ask_deleted_reference_action(Object* deleted, const AttributeId& attribute,
                                                  OM_deleted_ref_action_t* action) const {
  const_cast<MethodicObject*>(this)->on_reference_deleted(deleted, attribute, action);
}

void TaggedObject::init_object(Object* owner) {
  if (owner == nullptr) return;
  Entry* owner_entry = Manager::Get().LiveEntry(owner);
  tag_t part = owner->IsOfClass(Kora::PART_partClassId) ? owner_entry->tag : owner_entry->part;
  OM_set_owning_part(this, part);
}

tag_t TaggedObject::ask_owning_part() const { return OM_ask_owning_part(this); }

SidContext TaggedObject::ask_sid_context() const { return SidContext{OM_ask_owning_part(this), UString()}; }

char* TaggedObject::ask_journal_class_name() { return nullptr; }

Object* ObjectFactory::CreateObject(ClassIdentifier class_id, int memory_type, void* argument) {
  Manager& m = Manager::Get();
  detail::ClassDef* cls = m.ResolvedClass(class_id);
  Entry* entry = m.Construct(cls, memory_type, argument, NULL_TAG);
  entry->part = CONTEXT_ask_work_part();
  if (detail::UndoRecording()) {
    entry->created_serial = detail::UndoSerial();
    detail::UndoRecordCreated(entry->tag);
  }
  return entry->object;
}

void ThrowIndexOutOfRange(int index, int dimension, int length) {
  detail::Raise(OM_ERR_INDEX_OUT_OF_RANGE, "Index %d of dimension %d is out of range (length %d)", index, dimension,
                length);
}

void OM__log(Object* object) {
  Manager& m = Manager::Get();
  Entry* entry = m.EntryOfPointer(object);
  if (entry == nullptr) {
    // A create callback may log the object it is building: it is new, nothing to log.
    if (m.Constructing() && object != nullptr) return;
    detail::Raise(OM_ERR_BAD_POINTER, "OM__log of &%p, which is not a live object", static_cast<void*>(object));
  }
  detail::LogEntry(entry);
}

void OM__log(VariableObject* array) {
  if (array == nullptr || array->Owner() == nullptr) {
    detail::Raise(OM_ERR_BAD_ARGUMENT, "OM__log of an array that belongs to no object");
  }
  OM__log(array->Owner());
}

}  // namespace Kora::OM

// ---- the object functions ---------------------------------------------------------------------

Kora::OM::Object* OM_create_object(Kora::OM::ClassIdentifier class_id) {
  return Kora::OM::ObjectFactory::CreateObject(class_id, 1, nullptr);
}

void OM_delete_object(Kora::OM::Object* object) {
  Manager& m = Manager::Get();
  Entry* entry = m.EntryOfPointer(object);
  if (entry == nullptr) {
    Kora::OM::detail::Raise(OM_ERR_BAD_POINTER, "OM_delete_object of &%p, which is not a live object",
                            static_cast<void*>(object));
  }
  m.Delete(entry);
}

void OM_delete_object_of_tag(tag_t tag) { OM_delete_object(OM_ask_object_of_tag(tag)); }

bool OM_is_valid_pointer(const void* pointer) { return Manager::Get().EntryOfPointer(pointer) != nullptr; }
bool OM_valid_pointer(const void* pointer) { return OM_is_valid_pointer(pointer); }

bool OM_is_stub(const Kora::OM::Object* object) {
  Entry* entry = Manager::Get().EntryOfPointer(object);
  return entry != nullptr && entry->cls->id == Kora::OM::StubClassId;
}

Kora::OM::Object* OM_create_stub(tag_t part) {
  Kora::OM::Object* stub = OM_create_object(Kora::OM::StubClassId);
  OM_set_owning_part(stub, part);
  return stub;
}

tag_t OM_ask_object_tag(const Kora::OM::Object* object) { return Manager::Get().LiveEntry(object)->tag; }

Kora::OM::ClassIdentifier OM_ask_object_class(const Kora::OM::Object* object) {
  return Manager::Get().LiveEntry(object)->cls->id;
}

void OM_assert_ptr_class(const Kora::OM::Object* object, Kora::OM::ClassIdentifier class_id) {
  Manager& m = Manager::Get();
  Entry* entry = m.LiveEntry(object);
  if (!m.IsSubclass(entry->cls, class_id)) {
    const char* wanted = OM_ask_class_name(class_id);
    Kora::OM::detail::Raise(OM_ERR_WRONG_CLASS, "%s %u is not of class %s", entry->cls->name.c_str(), entry->tag,
                            wanted ? wanted : "(unknown)");
  }
}

tag_t OM_check_tag_class_(const char* file, int line, tag_t tag, Kora::OM::ClassIdentifier class_id) {
  Manager& m = Manager::Get();
  const char* wanted = OM_ask_class_name(class_id);
  if (wanted == nullptr) wanted = "(unknown class)";
  if (tag == NULL_TAG)
    ERROR_raise(file, line, OM_ERR_NULL_TAG, "Null tag where an object of class %s is required", wanted);
  Entry* entry = m.EntryOfTag(tag);
  if (entry == nullptr) {
    ERROR_raise(file, line, OM_ERR_STALE_TAG, "Tag %u names no object (class %s required)", tag, wanted);
  }
  if (!m.IsSubclass(entry->cls, class_id)) {
    ERROR_raise(file, line, OM_ERR_WRONG_CLASS, "Tag %u is of class %s, not %s", tag, entry->cls->name.c_str(), wanted);
  }
  return tag;
}

Kora::OM::Object* OM_ask_object_of_tag(tag_t tag) {
  if (tag == NULL_TAG) Kora::OM::detail::Raise(OM_ERR_NULL_TAG, "Null tag where an object is required");
  Entry* entry = Manager::Get().EntryOfTag(tag);
  if (entry == nullptr) Kora::OM::detail::Raise(OM_ERR_STALE_TAG, "Tag %u names no object", tag);
  return entry->object;
}

uint32_t TAG_ask_sub_file_id_of_tag(unsigned int tag) {
  const Entry* entry = Manager::Get().EntryOfTag(tag);
  return entry != nullptr ? entry->sub_file_id : 0;
}

void TAG_set_sub_file_id_of_tag(unsigned int tag, uint32_t sub_file_id) {
  Manager& m = Manager::Get();
  Entry* entry = m.EntryOfTag(tag);
  if (tag == NULL_TAG) Kora::OM::detail::Raise(OM_ERR_NULL_TAG, "Null tag where an object is required");
  if (entry == nullptr) Kora::OM::detail::Raise(OM_ERR_STALE_TAG, "Tag %u names no object", tag);
  if (entry->sub_file_id == sub_file_id) return;
  Kora::OM::detail::LogEntry(entry);
  entry->sub_file_id = sub_file_id;
  m.NoteSubFileId(sub_file_id);
}

uint32_t TAG_ask_version_of_tag(unsigned int tag) {
  const Entry* entry = Manager::Get().EntryOfTag(tag);
  return entry != nullptr ? entry->version : 0;
}

tag_t OM_ask_owning_part(const Kora::OM::Object* object) { return Manager::Get().LiveEntry(object)->part; }

void OM_set_owning_part(Kora::OM::Object* object, tag_t part) {
  Manager& m = Manager::Get();
  Entry* entry = m.LiveEntry(object);
  if (part != NULL_TAG) OM_check_tag_class(part, Kora::PART_partClassId);
  if (entry->part == part) return;
  Kora::OM::detail::LogEntry(entry);
  entry->part = part;
  // Ids are unique within a part: one that comes from another part's file gets a new one.
  entry->sub_file_id = m.NewSubFileId();
}

Kora::OM::Object* OM_ask_owner(const Kora::OM::Object* object) {
  Manager& m = Manager::Get();
  Entry* owner = m.EntryOfTag(m.LiveEntry(object)->owner);
  return owner ? owner->object : nullptr;
}

void OM_set_object_owner(Kora::OM::Object* object, Kora::OM::Object* owner) {
  Manager& m = Manager::Get();
  Entry* entry = m.LiveEntry(object);
  tag_t owner_tag = NULL_TAG;
  if (owner != nullptr) {
    Entry* owner_entry = m.LiveEntry(owner);
    for (Entry* e = owner_entry; e != nullptr; e = m.EntryOfTag(e->owner)) {
      if (e == entry) Kora::OM::detail::Raise(OM_ERR_BAD_ARGUMENT, "An object cannot own itself or its owner");
    }
    owner_tag = owner_entry->tag;
  }
  if (entry->owner == owner_tag) return;
  Kora::OM::detail::LogEntry(entry);
  m.SetOwner(entry, owner_tag);
}

Kora::OM::Object* OM_ask_top_object(const Kora::OM::Object* object) {
  Manager& m = Manager::Get();
  Entry* entry = m.LiveEntry(object);
  for (Entry* owner = m.EntryOfTag(entry->owner); owner != nullptr; owner = m.EntryOfTag(owner->owner)) entry = owner;
  return entry->object;
}

std::vector<Kora::OM::Object*> OM_ask_objects_of_part(tag_t part) {
  std::vector<Kora::OM::Object*> result;
  for (Entry* e : Manager::Get().Tags()) {
    if (e != nullptr && (part == NULL_TAG || e->part == part)) result.push_back(e->object);
  }
  return result;
}

std::vector<Kora::OM::Object*> OM_ask_objects_of_class(Kora::OM::ClassIdentifier class_id, bool include_subclasses) {
  Manager& m = Manager::Get();
  std::vector<Kora::OM::Object*> result;
  for (Entry* e : m.Tags()) {
    if (e == nullptr) continue;
    if (include_subclasses ? m.IsSubclass(e->cls, class_id) : e->cls->id == class_id) result.push_back(e->object);
  }
  return result;
}

int OM_ask_object_count() { return static_cast<int>(Manager::Get().LiveCount()); }

std::vector<Kora::OM::Object*> OM_ask_referencing_objects(const Kora::OM::Object* object) {
  Entry* entry = Manager::Get().LiveEntry(object);
  std::vector<Entry*> holders;
  entry->referrers.ForEach([&](Entry* holder, int) { holders.push_back(holder); });
  std::sort(holders.begin(), holders.end(), [](Entry* a, Entry* b) { return a->tag < b->tag; });
  std::vector<Kora::OM::Object*> result;
  for (Entry* holder : holders) result.push_back(holder->object);
  return result;
}

std::vector<Kora::OM::AttributeId> OM_ask_referencing_attributes(const Kora::OM::Object* referencer,
                                                                 const Kora::OM::Object* referenced) {
  Manager& m = Manager::Get();
  Entry* holder = m.LiveEntry(referencer);
  Entry* target = m.EntryOfPointer(referenced);
  std::vector<Kora::OM::AttributeId> attributes;
  if (target == nullptr) return attributes;
  // An attribute is named once however many of its elements hold the target; its elements come
  // one after another, so the last one named is the only one to compare against.
  const Kora::OM::detail::AttributeDef* last = nullptr;
  Kora::OM::detail::ForEachReferenceElement(
      holder, [&](const Kora::OM::detail::AttributeDef& def, const void* element) {
        if (&def == last || Kora::OM::detail::ReferencedEntry(def, element) != target) return;
        last = &def;
        attributes.push_back(Access::IdOf(&def));
      });
  return attributes;
}

std::vector<Kora::OM::Object*> OM_ask_referencing_top_objects(const Kora::OM::Object* object,
                                                              Kora::OM::ClassIdentifier class_id) {
  std::vector<Kora::OM::Object*> result;
  std::set<tag_t> seen;
  for (Kora::OM::Object* holder : OM_ask_referencing_objects(object)) {
    Kora::OM::Object* top = OM_ask_top_object(holder);
    if (top->IsOfClass(class_id) && seen.insert(top->askTag()).second) result.push_back(top);
  }
  return result;
}

std::vector<int> OM_ask_all_referenced_ki_tags() {
  std::set<int> tags;
  for (Entry* e : Manager::Get().Tags()) {
    if (e == nullptr) continue;
    for (const Kora::OM::detail::AttributeDef* def : e->cls->all) {
      if (def->kind != OM_ATT_KI_TAG) continue;
      auto [first, count] = Kora::OM::detail::Elements(e->object, *def);
      for (int i = 0; i < count; ++i) {
        int value = static_cast<const int32_t*>(first)[i];
        if (value > 0) tags.insert(value);  // 0 is none; negative values mark references not loaded yet
      }
    }
  }
  return std::vector<int>(tags.begin(), tags.end());
}

std::vector<OM_ki_tag_element_s> OM_ask_ki_tag_elements() {
  std::vector<OM_ki_tag_element_s> elements;
  for (Entry* e : Manager::Get().Tags()) {
    if (e == nullptr) continue;
    for (const Kora::OM::detail::AttributeDef* def : e->cls->all) {
      if (def->kind != OM_ATT_KI_TAG) continue;
      auto [first, count] = Kora::OM::detail::Elements(e->object, *def);
      for (int i = 0; i < count; ++i) {
        const int value = static_cast<const int32_t*>(first)[i];
        if (value > 0) elements.push_back({e->object, Kora::OM::detail::Access::IdOf(def), i, value});
      }
    }
  }
  return elements;
}

std::string OM_ask_debug_object_name_of_tag(tag_t tag) {
  if (tag == NULL_TAG) return "<null tag>";
  Entry* entry = Manager::Get().EntryOfTag(tag);
  if (entry == nullptr) return "<no object> " + std::to_string(tag);
  return entry->cls->name + " " + std::to_string(tag);
}

char* OM_create_string(const char* text) { return Manager::Get().CreateText(text); }
void OM__delete_string(char* text) { Manager::Get().DeleteText(text); }
char* OM_create_utf8_string(const char* utf8) { return Manager::Get().CreateText(utf8); }
void OM__delete_utf8_string(char* utf8) { Manager::Get().DeleteText(utf8); }
char* OM_create_utf(const char* utf8) { return Manager::Get().CreateText(utf8); }
void OM__delete_utf(char* utf8) { Manager::Get().DeleteText(utf8); }

unsigned OM_hash_int(int value) {
  // The value itself, as the standard library hashes integers: the hash sets place by the hash
  // modulo a prime, so keys handed out in sequence fill neighbouring places and any stride spreads.
  return static_cast<uint32_t>(value);
}

unsigned OM_hash_string(const char* text) {
  uint32_t hash = 2166136261U;  // FNV-1a
  for (const char* p = text ? text : ""; *p != '\0'; ++p) {
    hash ^= static_cast<unsigned char>(*p);
    hash *= 16777619U;
  }
  return hash;
}
