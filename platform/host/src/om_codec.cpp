// The attribute codec of the object manager: deep snapshots of objects for undo, and the filing of
// a part's objects into bytes and back (tags as file-local numbers, references re-linked).
#include <kora/assy.h>
#include <kora/checksum_stream.h>
#include <kora/om_copy.h>
#include <kora/link_sources.h>
#include <kora/part.h>
#include <kora/part_close.h>
#include <kora/syslog.h>
#include <kora/tag_handles.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "om_internal.h"

struct OM_filing_stream_s {
  bool undo = true;
  std::vector<uint8_t>* out = nullptr;
  const uint8_t* in = nullptr;
  size_t size = 0;
  size_t pos = 0;
  tag_t part = NULL_TAG;
  const std::unordered_map<tag_t, uint32_t>* local_of_tag = nullptr;  // filing out: tag -> number
  const std::vector<tag_t>* tag_of_local = nullptr;                   // filing in: number -> tag
  // Filing in: the objects of the other parts by sub-file id, gathered once per part.
  std::map<tag_t, std::unordered_map<uint32_t, tag_t>>* objects_of_part = nullptr;
  std::vector<tag_t>* made_stubs = nullptr;  // filing in: the stubs made for unloaded objects
  bool stubs_allowed = true;                 // false while a reference attribute is read
  int facts_version = 0;                     // of the side facts being read
  const OM_tag_remap_fn* remap = nullptr;    // remapping: what each written tag becomes
  bool remapped = false;                     // remapping: a written tag changed

  void Put(const void* bytes, size_t count) {
    const auto* p = static_cast<const uint8_t*>(bytes);
    out->insert(out->end(), p, p + count);
  }
  void Take(void* bytes, size_t count) {
    if (count > size - pos) {
      Kora::OM::detail::Raise(OM_ERR_BAD_FILE, "Filed object data end early (%zu bytes wanted at %zu of %zu)", count,
                              pos, size);
    }
    std::memcpy(bytes, in + pos, count);
    pos += count;
  }
  size_t Remaining() const { return size - pos; }
};

namespace Kora::OM::detail {

namespace {

uint64_t g_restore_generation = 0;

// File-form tag markers.
constexpr uint8_t kTagNull = 0;
constexpr uint8_t kTagLocal = 1;
constexpr uint8_t kTagPart = 2;
// Data written before references to other parts were filed by file: a session's tag, which
// names nothing certain once read, so it is read as no object.
constexpr uint8_t kTagSessionTag = 3;
constexpr uint8_t kTagOtherPart = 4;  // u32 sub-file id (0: the part itself), then its part's file
constexpr uint32_t kNoText = 0xFFFFFFFFu;
constexpr uint32_t kNoArray = 0xFFFFFFFFu;
constexpr char kMagic[4] = {'K', 'O', 'M', 'F'};
// Version 2 files each object's version after its sub-file id; version 3 adds the side facts of
// the objects after them, and is written only when there are any, so that data without them stay
// as they were; version 4 files each filer's version with its facts. Versions 1 to 3 are still read.
constexpr uint16_t kVersion = 4;
constexpr uint16_t kFirstVersionWithObjectVersions = 2;
constexpr uint16_t kFirstVersionWithSideFacts = 3;
constexpr uint16_t kFirstVersionWithFilerVersions = 4;

template <class T>
void Put(OM_filing_stream_s* s, T value) {
  s->Put(&value, sizeof value);
}
template <class T>
T Take(OM_filing_stream_s* s) {
  T value;
  s->Take(&value, sizeof value);
  return value;
}

void PutText(OM_filing_stream_s* s, const std::string& text) {
  Put<uint32_t>(s, static_cast<uint32_t>(text.size()));
  s->Put(text.data(), text.size());
}

std::string TakeText(OM_filing_stream_s* s) {
  uint32_t length = Take<uint32_t>(s);
  if (length > s->Remaining()) Raise(OM_ERR_BAD_FILE, "A filed name of %u bytes runs past the data", length);
  std::string text(length, '\0');
  s->Take(text.data(), length);
  return text;
}

bool IsStubEntry(const Entry* e) { return e != nullptr && e->cls->id == Kora::OM::StubClassId; }

void WriteElement(OM_filing_stream_s* s, const AttributeDef& def, const Object* object, const void* element) {
  Manager& m = Manager::Get();
  switch (def.kind) {
    case OM_ATT_LOGICAL:
      Put<uint8_t>(s, *static_cast<const bool*>(element) ? 1 : 0);
      return;
    case OM_ATT_BYTE:
      Put<uint8_t>(s, *static_cast<const uint8_t*>(element));
      return;
    case OM_ATT_SHORT:
      Put<int16_t>(s, *static_cast<const int16_t*>(element));
      return;
    case OM_ATT_INT:
      Put<int32_t>(s, *static_cast<const int32_t*>(element));
      return;
    case OM_ATT_REAL:
      Put<double>(s, *static_cast<const double*>(element));
      return;
    case OM_ATT_TAG:
      OM_filing_write_tag(s, *static_cast<const tag_t*>(element));
      return;
    case OM_ATT_REFERENCE: {
      Entry* target = ReferencedEntry(def, element);
      OM_filing_write_tag(s, target ? target->tag : NULL_TAG);
      return;
    }
    case OM_ATT_STRING:
    case OM_ATT_TEXT: {
      const char* text = *static_cast<char* const*>(element);
      if (text == nullptr) {
        Put<uint32_t>(s, kNoText);
      } else {
        size_t length = std::strlen(text);
        Put<uint32_t>(s, static_cast<uint32_t>(length));
        s->Put(text, length);
      }
      return;
    }
    case OM_ATT_POINTER:
      Put<uint64_t>(s, reinterpret_cast<uint64_t>(*static_cast<void* const*>(element)));
      return;
    case OM_ATT_KI_TAG: {
      auto fns = m.filing_fns.find(OM_ATT_KI_TAG);
      if (!s->undo && fns != m.filing_fns.end() && fns->second.first != nullptr) {
        fns->second.first(s, object, element);
      } else {
        Put<int32_t>(s, *static_cast<const int32_t*>(element));
      }
      return;
    }
    default: {
      auto kind = m.custom_kinds.find(def.kind);
      if (kind == m.custom_kinds.end() || kind->second.write == nullptr) {
        Raise(OM_ERR_BAD_ATTRIBUTE, "Kind %u of %s has no write function", def.kind, def.name.c_str());
      }
      kind->second.write(s, object, element);
    }
  }
}

// Reads one element over the one in place (a text or custom value held there is released first).
void ReadElement(OM_filing_stream_s* s, const AttributeDef& def, Object* object, void* element) {
  Manager& m = Manager::Get();
  switch (def.kind) {
    case OM_ATT_LOGICAL:
      *static_cast<bool*>(element) = Take<uint8_t>(s) != 0;
      return;
    case OM_ATT_BYTE:
      *static_cast<uint8_t*>(element) = Take<uint8_t>(s);
      return;
    case OM_ATT_SHORT:
      *static_cast<int16_t*>(element) = Take<int16_t>(s);
      return;
    case OM_ATT_INT:
      *static_cast<int32_t*>(element) = Take<int32_t>(s);
      return;
    case OM_ATT_REAL:
      *static_cast<double*>(element) = Take<double>(s);
      return;
    case OM_ATT_TAG:
      *static_cast<tag_t*>(element) = OM_filing_read_tag(s);
      return;
    case OM_ATT_REFERENCE: {
      // A reference holds a loaded object of its class: an unloaded one reads as none.
      const bool stubs_allowed = s->stubs_allowed;
      s->stubs_allowed = false;
      Entry* target = m.EntryOfTag(OM_filing_read_tag(s));
      s->stubs_allowed = stubs_allowed;
      *static_cast<Object**>(element) = target ? target->object : nullptr;
      return;
    }
    case OM_ATT_STRING:
    case OM_ATT_TEXT: {
      uint32_t length = Take<uint32_t>(s);
      ReleaseElement(nullptr, def, element);
      if (length == kNoText) return;
      if (length > s->Remaining()) Raise(OM_ERR_BAD_FILE, "A filed text of %u bytes runs past the data", length);
      std::string text(length, '\0');
      s->Take(text.data(), length);
      *static_cast<char**>(element) = m.CreateText(text.c_str());
      return;
    }
    case OM_ATT_POINTER:
      *static_cast<void**>(element) = reinterpret_cast<void*>(Take<uint64_t>(s));
      return;
    case OM_ATT_KI_TAG: {
      auto fns = m.filing_fns.find(OM_ATT_KI_TAG);
      if (!s->undo && fns != m.filing_fns.end() && fns->second.second != nullptr) {
        size_t offset = static_cast<size_t>(static_cast<char*>(element) - reinterpret_cast<char*>(object));
        fns->second.second(s, object, offset, element);
      } else {
        *static_cast<int32_t*>(element) = Take<int32_t>(s);
      }
      return;
    }
    default: {
      auto kind = m.custom_kinds.find(def.kind);
      if (kind == m.custom_kinds.end() || kind->second.read == nullptr) {
        Raise(OM_ERR_BAD_ATTRIBUTE, "Kind %u of %s has no read function", def.kind, def.name.c_str());
      }
      kind->second.read(s, object, element);
    }
  }
}

// A hash set's members are live objects that only the set writes (undo and filing write live
// objects too), so an undo snapshot takes their tags from the set's own list of member tags, or
// from their entries while that list is not in step, without looking each pointer up: the same
// bytes, at a fraction of the cost for a large set.
bool IsHashSetMembers(const AttributeDef& def) { return &def == Access::Def(HashSet::membersAttId); }

void WriteAttribute(OM_filing_stream_s* s, const AttributeDef& def, Object* object) {
  void* address = AttributeAddress(object, def);
  if (def.IsVariable()) {
    auto* array = static_cast<VariableObject*>(address);
    if (!Access::Allocated(array)) {
      Put<uint32_t>(s, kNoArray);
      return;
    }
    Put<uint32_t>(s, static_cast<uint32_t>(Access::Length(array)));
    char* data = static_cast<char*>(Access::Data(array));
    if (s->undo && IsHashSetMembers(def)) {
      const size_t count = static_cast<size_t>(Access::Length(array));
      const size_t at = s->out->size();
      s->out->resize(at + count * sizeof(uint32_t));
      if (const tag_t* tags = Access::MemberTags(static_cast<const HashSet*>(object)); tags != nullptr) {
        if (count > 0) std::memcpy(s->out->data() + at, tags, count * sizeof(uint32_t));
        return;
      }
      auto* const* members = reinterpret_cast<Object* const*>(data);
      for (size_t i = 0; i < count; ++i) {
        const Entry* entry = members[i] != nullptr ? Access::EntryOf(members[i]) : nullptr;
        const uint32_t tag = entry != nullptr ? entry->tag : NULL_TAG;
        std::memcpy(s->out->data() + at + i * sizeof(uint32_t), &tag, sizeof tag);
      }
      return;
    }
    for (int i = 0; i < Access::Length(array); ++i) WriteElement(s, def, object, data + i * def.element_size);
    return;
  }
  for (int i = 0; i < def.Elements(); ++i) {
    WriteElement(s, def, object, static_cast<char*>(address) + i * def.element_size);
  }
}

// Refuses references read from data that would break the object model: an owned reference to an
// object outside the data, or a reference to an object of a class the attribute does not take.
void CheckFiledReferences(Manager& m, Entry* e, const std::unordered_set<tag_t>& created_tags) {
  ForEachReferenceElement(e, [&](const AttributeDef& def, void* element) {
    if (def.kind != OM_ATT_REFERENCE) return;
    Entry* target = ReferencedEntry(def, element);
    if (target == nullptr) return;
    if ((def.flags & OM_ATT_FLAG_OWNED) != 0 && created_tags.count(target->tag) == 0) {
      Raise(OM_ERR_BAD_FILE, "Filed attribute %s of %s owns an object outside the data", def.name.c_str(),
            e->cls->name.c_str());
    }
    if (def.element_class.empty()) return;
    ClassDef* wanted = m.ClassByName(def.element_class.c_str());
    if (wanted != nullptr && m.Resolve(wanted) && !m.IsSubclass(target->cls, wanted->id)) {
      Raise(OM_ERR_BAD_FILE, "Filed attribute %s of %s names an object of class %s", def.name.c_str(),
            e->cls->name.c_str(), target->cls->name.c_str());
    }
  });
}

// Reads an attribute over the one in place; references are written raw (the caller links them).
void ReadAttribute(OM_filing_stream_s* s, const AttributeDef& def, Object* object) {
  void* address = AttributeAddress(object, def);
  if (def.IsVariable()) {
    auto* array = static_cast<VariableObject*>(address);
    uint32_t length = Take<uint32_t>(s);
    if (length == kNoArray) {
      ResizeArray(nullptr, array, 0);
      FreeArrayStorage(array);
      return;
    }
    // Every element takes at least one byte, so a length past the data is malformed.
    if (length > s->Remaining() || length > 0x7FFFFFFFu) {
      Raise(OM_ERR_BAD_FILE, "A filed array of %u elements runs past the data", length);
    }
    ResizeArray(nullptr, array, static_cast<int>(length));
    char* data = static_cast<char*>(Access::Data(array));
    for (uint32_t i = 0; i < length; ++i) ReadElement(s, def, object, data + i * def.element_size);
    return;
  }
  for (int i = 0; i < def.Elements(); ++i) {
    ReadElement(s, def, object, static_cast<char*>(address) + i * def.element_size);
  }
}

}  // namespace

std::vector<uint8_t> Snapshot(Entry* entry) {
  std::vector<uint8_t> state;
  OM_filing_stream_s s;
  s.out = &state;
  Put<int32_t>(&s, entry->cls->id);
  Put<uint32_t>(&s, entry->part);
  Put<uint32_t>(&s, entry->owner);
  Put<uint32_t>(&s, entry->sub_file_id);
  Put<uint32_t>(&s, entry->version);
  for (const AttributeDef* def : entry->cls->all) {
    if (def->IsLogged()) WriteAttribute(&s, *def, entry->object);
  }
  state.shrink_to_fit();
  return state;
}

ClassIdentifier SnapshotClass(const std::vector<uint8_t>& state) {
  OM_filing_stream_s s;
  s.in = state.data();
  s.size = state.size();
  return Take<int32_t>(&s);
}

void Restore(Entry* entry, const std::vector<uint8_t>& state) {
  OM_filing_stream_s s;
  s.in = state.data();
  s.size = state.size();
  ClassIdentifier class_id = Take<int32_t>(&s);
  if (class_id != entry->cls->id) {
    ERROR_internal(__FILE__, __LINE__, "OM: undo snapshot of class %d restored into %s %u", class_id,
                   entry->cls->name.c_str(), entry->tag);
  }
  entry->part = Take<uint32_t>(&s);
  Manager::Get().SetOwner(entry, Take<uint32_t>(&s));
  entry->sub_file_id = Take<uint32_t>(&s);
  entry->version = Take<uint32_t>(&s);
  UnlinkOutgoing(entry);
  for (const AttributeDef* def : entry->cls->all) {
    if (def->IsLogged()) ReadAttribute(&s, *def, entry->object);
  }
  LinkOutgoing(entry);
  SetContentsChangedBehind(entry);
  NoteWatched(entry, "restored by undo");
}

void RestoreFinished() { ++g_restore_generation; }
uint64_t RestoreGeneration() { return g_restore_generation; }

}  // namespace Kora::OM::detail

using namespace Kora::OM::detail;  // NOLINT: this file implements the manager's codec

// ---- the stream functions of filing callbacks ---------------------------------------------------

void OM_filing_write_int32(OM_filing_stream_s* stream, int32_t value) { Put<int32_t>(stream, value); }
void OM_filing_write_int16(OM_filing_stream_s* stream, int16_t value) { Put<int16_t>(stream, value); }
void OM_filing_write_bytes(OM_filing_stream_s* stream, const void* bytes, size_t count) { stream->Put(bytes, count); }

namespace {

// Where an object of another part is found again: its part's file and its sub-file id (0 for the
// part itself; a stub carries both for the object it stands for). False for an object that cannot
// be found again: dead, in no part, or of a part never given a file.
bool FiledReferenceOf(tag_t tag, std::string* file, uint32_t* sub_file_id) {
  Manager& m = Manager::Get();
  const Entry* e = m.EntryOfTag(tag);
  if (e == nullptr || e->dying) return false;
  const char* name = nullptr;
  if (IsStubEntry(e)) {
    name = OM_ask_root_object_group_of_stub(tag);
    *sub_file_id = e->sub_file_id;
  } else if (m.IsSubclass(e->cls, Kora::PART_partClassId)) {
    name = PART_ask_filename_of_part(tag);
    *sub_file_id = 0;
  } else {
    const Entry* part = m.EntryOfTag(e->part);
    if (part == nullptr || part->dying) return false;
    name = PART_ask_filename_of_part(part->tag);
    *sub_file_id = e->sub_file_id;
  }
  if (name == nullptr || *name == '\0') {
    // Nothing can name such an object once the session ends: it is filed as none, and said so.
    if (!IsStubEntry(e)) {
      SYSLOG_write(
          ("A reference to object " + std::to_string(tag) + " of a part that has no file is filed as none\n").c_str());
    }
    return false;
  }
  *file = name;
  return true;
}

// One stub per object of an unloaded part, whoever refers to it.
std::map<std::pair<std::string, uint32_t>, tag_t>& Stubs() {
  static std::map<std::pair<std::string, uint32_t>, tag_t> stubs;
  return stubs;
}

tag_t StubOf(const std::string& file, uint32_t sub_file_id, std::vector<tag_t>* made) {
  tag_t& stub = Stubs()[{file, sub_file_id}];
  const Entry* e = Manager::Get().EntryOfTag(stub);
  const char* group = IsStubEntry(e) && !e->dying ? OM_ask_root_object_group_of_stub(stub) : nullptr;
  if (group != nullptr && file == group && e->sub_file_id == sub_file_id) return stub;
  stub = OM_ask_object_tag(OM_create_stub(NULL_TAG));
  TAG_set_sub_file_id_of_tag(stub, sub_file_id);
  OM_set_root_object_group_of_stub(stub, file.c_str());
  if (made != nullptr) made->push_back(stub);
  return stub;
}

// The object of the loaded part with the sub-file id; NULL_TAG when the part holds it no more.
tag_t ObjectOfSubFileId(OM_filing_stream_s* s, tag_t part, uint32_t sub_file_id) {
  if (sub_file_id == 0) return part;
  std::map<tag_t, std::unordered_map<uint32_t, tag_t>> own;
  auto& gathered = s != nullptr && s->objects_of_part != nullptr ? *s->objects_of_part : own;
  auto [it, first] = gathered.try_emplace(part);
  if (first) {
    for (const Kora::OM::Object* object : OM_ask_objects_of_part(part)) {
      const Entry* e = Access::EntryOf(object);
      if (e != nullptr && e->tag != part && !IsStubEntry(e)) it->second.emplace(e->sub_file_id, e->tag);
    }
  }
  const auto found = it->second.find(sub_file_id);
  return found != it->second.end() ? found->second : NULL_TAG;
}

}  // namespace

tag_t Kora::OM::detail::StubOfPartFile(const std::string& file) { return StubOf(file, 0, nullptr); }

void OM_filing_write_tag(OM_filing_stream_s* stream, tag_t tag) {
  if (stream->undo) {
    if (stream->remap != nullptr && tag != NULL_TAG) {
      const tag_t mapped = (*stream->remap)(tag);
      stream->remapped = stream->remapped || mapped != tag;
      tag = mapped;
    }
    Put<uint32_t>(stream, tag);
    return;
  }
  std::string file;
  uint32_t sub_file_id = 0;
  if (tag == NULL_TAG) {
    Put<uint8_t>(stream, kTagNull);
  } else if (tag == stream->part) {
    Put<uint8_t>(stream, kTagPart);
  } else if (auto it = stream->local_of_tag->find(tag); it != stream->local_of_tag->end()) {
    Put<uint8_t>(stream, kTagLocal);
    Put<uint32_t>(stream, it->second);
  } else if (FiledReferenceOf(tag, &file, &sub_file_id)) {
    Put<uint8_t>(stream, kTagOtherPart);
    Put<uint32_t>(stream, sub_file_id);
    PutText(stream, file);
  } else {
    Put<uint8_t>(stream, kTagNull);
  }
}

tag_t OM_filing_resolve_reference(OM_filing_stream_s* stream, const std::string& file, uint32_t sub_file_id) {
  if (file.empty()) return NULL_TAG;
  if (const tag_t part = PART_ask_part_of_filename_tol(file.c_str(), false); part != NULL_TAG) {
    // The part is loaded: the object is there, or it was deleted.
    return part == stream->part && sub_file_id != 0 ? NULL_TAG : ObjectOfSubFileId(stream, part, sub_file_id);
  }
  return stream->stubs_allowed ? StubOf(file, sub_file_id, stream->made_stubs) : NULL_TAG;
}

int OM_filing_ask_facts_version(const OM_filing_stream_s* stream) { return stream->facts_version; }

void OM_filing_check_end(const OM_filing_stream_s* stream) {
  if (stream->pos != stream->size) {
    Raise(OM_ERR_BAD_FILE, "Filed facts leave %zu of %zu bytes unread", stream->size - stream->pos, stream->size);
  }
}

bool OM_filing_remap(const OM_tag_remap_fn& remap, const std::function<void(OM_filing_stream_s* stream)>& write,
                     const std::function<void(OM_filing_stream_s* stream)>& read) {
  std::vector<uint8_t> bytes;
  OM_filing_stream_s out;
  out.out = &bytes;
  out.remap = &remap;
  write(&out);
  if (!out.remapped) return false;
  OM_filing_stream_s in;
  in.in = bytes.data();
  in.size = bytes.size();
  read(&in);
  return true;
}

void OM_filing_write_text(OM_filing_stream_s* stream, const std::string& text) { PutText(stream, text); }
std::string OM_filing_read_text(OM_filing_stream_s* stream) { return TakeText(stream); }

void OM_filing_write_tags(OM_filing_stream_s* stream, const std::vector<tag_t>& tags) {
  Put<uint32_t>(stream, static_cast<uint32_t>(tags.size()));
  for (tag_t tag : tags) OM_filing_write_tag(stream, tag);
}

std::vector<tag_t> OM_filing_read_tags(OM_filing_stream_s* stream) {
  const uint32_t count = Take<uint32_t>(stream);
  if (count > stream->Remaining()) Raise(OM_ERR_BAD_FILE, "A filed list of %u tags runs past the data", count);
  std::vector<tag_t> tags;
  for (uint32_t i = 0; i < count; ++i) {
    if (const tag_t tag = OM_filing_read_tag(stream); tag != NULL_TAG) tags.push_back(tag);
  }
  return tags;
}

int32_t OM_filing_read_int32(OM_filing_stream_s* stream) { return Take<int32_t>(stream); }
int16_t OM_filing_read_int16(OM_filing_stream_s* stream) { return Take<int16_t>(stream); }
void OM_filing_read_bytes(OM_filing_stream_s* stream, void* bytes, size_t count) { stream->Take(bytes, count); }

tag_t OM_filing_read_tag(OM_filing_stream_s* stream) {
  if (stream->undo) return Take<uint32_t>(stream);
  uint8_t marker = Take<uint8_t>(stream);
  switch (marker) {
    case kTagNull:
      return NULL_TAG;
    case kTagPart:
      return stream->part;
    case kTagLocal: {
      uint32_t number = Take<uint32_t>(stream);
      if (number == 0 || number >= stream->tag_of_local->size()) {
        Raise(OM_ERR_BAD_FILE, "Filed object number %u is not in the data", number);
      }
      return (*stream->tag_of_local)[number];
    }
    case kTagSessionTag:
      Take<uint32_t>(stream);
      return NULL_TAG;
    case kTagOtherPart: {
      const uint32_t sub_file_id = Take<uint32_t>(stream);
      return OM_filing_resolve_reference(stream, TakeText(stream), sub_file_id);
    }
    default:
      Raise(OM_ERR_BAD_FILE, "Bad tag marker %u in filed data", marker);
  }
}

tag_t OM_filing_ask_part(const OM_filing_stream_s* stream) { return stream->part; }
bool OM_filing_is_undo(const OM_filing_stream_s* stream) { return stream->undo; }

void OM_set_filing_fns_of_type(int kind, OM_file_write_fn_t write, OM_file_read_fn_t read) {
  if (kind != OM_ATT_KI_TAG) Raise(OM_ERR_BAD_ARGUMENT, "Filing functions are taken for kind %d only", OM_ATT_KI_TAG);
  Manager::Get().filing_fns[kind] = {write, read};
}

void OM_set_attribute_value_checker(int kind, OM_attribute_value_checker_t checker) {
  Manager::Get().value_checkers[kind] = checker;
}

void OM_register_attribute_kind(int kind, const OM_attribute_kind_s& handlers) {
  if (kind < OM_ATT_FIRST_CUSTOM || kind > 0xFFFF || handlers.size == 0 || handlers.write == nullptr ||
      handlers.read == nullptr) {
    Raise(OM_ERR_BAD_ARGUMENT, "Bad custom attribute kind %d", kind);
  }
  Manager::Get().custom_kinds[kind] = handlers;
}

// ---- filing of a part's objects -------------------------------------------------------------------

namespace {

// By name, so that data are written in the same order whatever order the modules registered in.
std::map<std::string, OM_side_facts_filer_s>& SideFactsFilers() {
  static std::map<std::string, OM_side_facts_filer_s> filers;
  return filers;
}

// The side facts of the filed objects: u32 filer count, per filer its name, u32 version (from file
// version 4), u32 entry count and per entry the object's number (from 1), u32 byte length and the
// facts. Nothing when there are none.
std::vector<uint8_t> FileSideFacts(const std::vector<Entry*>& objects, const OM_filing_stream_s& objects_stream) {
  std::vector<uint8_t> out;
  OM_filing_stream_s s = objects_stream;
  s.out = &out;
  uint32_t filers = 0;
  Put<uint32_t>(&s, 0);
  for (const auto& [name, filer] : SideFactsFilers()) {
    const size_t head = out.size();
    PutText(&s, name);
    Put<uint32_t>(&s, static_cast<uint32_t>(filer.version));
    const size_t count_at = out.size();
    Put<uint32_t>(&s, 0);
    uint32_t entries = 0;
    for (size_t i = 0; i < objects.size(); ++i) {
      const size_t at = out.size();
      Put<uint32_t>(&s, static_cast<uint32_t>(i + 1));
      Put<uint32_t>(&s, 0);
      if (!filer.write(&s, objects[i]->tag)) {
        out.resize(at);
        continue;
      }
      auto length = static_cast<uint32_t>(out.size() - at - 2 * sizeof(uint32_t));
      std::memcpy(out.data() + at + sizeof(uint32_t), &length, sizeof length);
      ++entries;
    }
    if (entries == 0) {
      out.resize(head);
      continue;
    }
    std::memcpy(out.data() + count_at, &entries, sizeof entries);
    ++filers;
  }
  if (filers == 0) return {};
  std::memcpy(out.data(), &filers, sizeof filers);
  return out;
}

struct SideFactsEntry {
  const OM_side_facts_filer_s* filer;
  int version;
  tag_t object;
  size_t at, end;
};

// The entries of the side facts, checked for their layout before any is read. A filer's data of a
// later version than it reads are left out, and said so.
std::vector<SideFactsEntry> TakeSideFacts(OM_filing_stream_s* s, const std::vector<tag_t>& tag_of_local,
                                          uint16_t file_version) {
  std::vector<SideFactsEntry> entries;
  const uint32_t filers = Take<uint32_t>(s);
  if (filers > s->Remaining()) Raise(OM_ERR_BAD_FILE, "Bad count %u of side facts", filers);
  for (uint32_t f = 0; f < filers; ++f) {
    const std::string name = TakeText(s);
    auto found = SideFactsFilers().find(name);
    const uint32_t version = file_version >= kFirstVersionWithFilerVersions ? Take<uint32_t>(s) : 1;
    if (found != SideFactsFilers().end() && (version == 0 || version > static_cast<uint32_t>(found->second.version))) {
      SYSLOG_write(("Side facts " + name + " of version " + std::to_string(version) +
                    " are newer than this session reads; they are left out\n")
                       .c_str());
      found = SideFactsFilers().end();
    }
    const uint32_t count = Take<uint32_t>(s);
    if (count > s->Remaining()) Raise(OM_ERR_BAD_FILE, "Bad count %u of side facts %s", count, name.c_str());
    for (uint32_t e = 0; e < count; ++e) {
      const uint32_t number = Take<uint32_t>(s);
      const uint32_t length = Take<uint32_t>(s);
      if (number == 0 || number >= tag_of_local.size()) {
        Raise(OM_ERR_BAD_FILE, "Side facts %s of filed object %u, which is not in the data", name.c_str(), number);
      }
      if (length > s->Remaining()) Raise(OM_ERR_BAD_FILE, "Side facts of %u bytes run past the data", length);
      if (found != SideFactsFilers().end()) {
        entries.push_back({&found->second, static_cast<int>(version), tag_of_local[number], s->pos, s->pos + length});
      }
      s->pos += length;
    }
  }
  return entries;
}

void DeleteStubs(std::vector<tag_t>& stubs, size_t from) {
  for (size_t i = stubs.size(); i > from; --i) {
    if (Kora::OM::Object* stub = TAG_ask_pointer_of_tag(stubs[i - 1])) OM_delete_object(stub);
  }
  stubs.resize(from);
}

// Reads one object's side facts. Facts that do not read are the loss of those facts alone, not of
// the part: the entry is left out, with the stubs made for it, and the system log says so.
void ReadSideFacts(const OM_filing_stream_s& s, const SideFactsEntry& entry) {
  OM_filing_stream_s sub = s;
  sub.pos = entry.at;
  sub.size = entry.end;
  sub.facts_version = entry.version;
  const size_t stubs_before = s.made_stubs->size();
  try {
    entry.filer->read(&sub, entry.object);
    OM_filing_check_end(&sub);
  } catch (const Kora::Error::Exception& e) {
    if (e.ShouldRethrow()) throw;
    DeleteStubs(*s.made_stubs, stubs_before);
    SYSLOG_write(("Side facts " + entry.filer->name + " of a filed object are malformed and left out: " +
                  e.askMessage() + "\n")
                     .c_str());
  }
}

bool IsFiledObject(const Entry* e, tag_t part) {
  return e != nullptr && e->part == part && e->tag != part && e->cls->id != Kora::OM::StubClassId &&
         (e->cls->all_flags & OM_CLASS_FLAG_TRANSIENT) == 0;
}

}  // namespace

int OM_file_objects(tag_t part, std::vector<unsigned char>* bytes) {
  OM_check_tag_class(part, Kora::PART_partClassId);
  if (bytes == nullptr) Raise(OM_ERR_BAD_ARGUMENT, "OM_file_objects needs an output buffer");
  Manager& m = Manager::Get();
  std::vector<Entry*> objects;
  for (Entry* e : m.Tags()) {
    if (IsFiledObject(e, part)) objects.push_back(e);
  }
  std::unordered_map<tag_t, uint32_t> local_of_tag;
  std::vector<ClassDef*> classes;
  std::unordered_map<ClassDef*, uint32_t> class_index;
  for (Entry* e : objects) {
    local_of_tag[e->tag] = static_cast<uint32_t>(local_of_tag.size() + 1);
    if (class_index.emplace(e->cls, static_cast<uint32_t>(classes.size())).second) classes.push_back(e->cls);
  }

  std::vector<uint8_t> out;
  OM_filing_stream_s s;
  s.undo = false;
  s.out = &out;
  s.part = part;
  s.local_of_tag = &local_of_tag;
  s.Put(kMagic, sizeof kMagic);
  Put<uint16_t>(&s, kVersion);
  Put<uint16_t>(&s, 0);
  Put<uint32_t>(&s, static_cast<uint32_t>(classes.size()));
  for (ClassDef* cls : classes) {
    PutText(&s, cls->name);
    uint32_t filed = 0;
    for (const AttributeDef* def : cls->all) filed += def->IsFiled() ? 1 : 0;
    Put<uint32_t>(&s, filed);
    for (const AttributeDef* def : cls->all) {
      if (!def->IsFiled()) continue;
      Put<uint32_t>(&s, def->number);
      Put<uint16_t>(&s, def->kind);
      Put<uint16_t>(&s, def->count);
      PutText(&s, def->name);
      PutText(&s, def->owner->name);
    }
  }
  Put<uint32_t>(&s, static_cast<uint32_t>(objects.size()));
  for (Entry* e : objects) {
    Put<uint32_t>(&s, class_index[e->cls]);
    Put<uint32_t>(&s, e->sub_file_id);
    Put<uint32_t>(&s, e->version);
    OM_filing_write_tag(&s, e->owner);
    for (const AttributeDef* def : e->cls->all) {
      if (!def->IsFiled()) continue;
      size_t at = out.size();
      Put<uint32_t>(&s, 0);
      WriteAttribute(&s, *def, e->object);
      auto length = static_cast<uint32_t>(out.size() - at - sizeof(uint32_t));
      std::memcpy(out.data() + at, &length, sizeof length);
    }
  }
  const std::vector<uint8_t> side_facts = FileSideFacts(objects, s);
  if (side_facts.empty()) {
    const uint16_t without = kFirstVersionWithObjectVersions;
    std::memcpy(out.data() + sizeof kMagic, &without, sizeof without);
  } else {
    out.insert(out.end(), side_facts.begin(), side_facts.end());
  }
  bytes->assign(out.begin(), out.end());
  return static_cast<int>(objects.size());
}

void OM_register_side_facts_filer(OM_side_facts_filer_s filer) {
  if (filer.name.empty() || !filer.write || !filer.read) Raise(OM_ERR_BAD_ARGUMENT, "Side facts filers need a name and two functions");
  std::string name = filer.name;
  SideFactsFilers()[name] = std::move(filer);
}

namespace {

void RemapSideFacts(const std::function<bool(tag_t)>& applies, const OM_tag_remap_fn& remap) {
  for (auto& [name, filer] : SideFactsFilers()) {
    if (filer.remap) filer.remap(applies, remap);
  }
}

// What the facts of the session's other objects hold of a closing part's objects becomes stubs of
// its file: the objects are found again when the part is opened, in this session or from a file
// the holders are saved to meanwhile.
void StubReferencesIntoClosingPart(tag_t part) {
  Manager& m = Manager::Get();
  const char* name = PART_ask_filename_of_part(part);
  if (name == nullptr || *name == '\0') return;
  const std::string file = name;
  RemapSideFacts(
      [&m, part](tag_t object) {
        const Entry* e = m.EntryOfTag(object);
        return e == nullptr || e->part != part;
      },
      [&m, part, &file](tag_t tag) {
        const Entry* e = m.EntryOfTag(tag);
        if (e == nullptr || IsStubEntry(e) || (e->part != part && tag != part)) return tag;
        return StubOf(file, tag == part ? 0 : e->sub_file_id, nullptr);
      });
  // Tag attributes of objects outside the part that name its objects become stubs too; opening the
  // part finds their holders again through the stubs.
  const auto in_part = [part](const Entry* e) { return e != nullptr && (e->part == part || e->tag == part); };
  // In tag order, so that the stubs are made in the same order in every session.
  std::set<tag_t> holder_tags;
  const auto note_holders = [&](const Entry* held) {
    held->referrers.ForEach([&](Entry* holder, int) {
      if (!in_part(holder) && !holder->dying && !IsStubEntry(holder) && !ASSY__is_structure_object(holder->object)) {
        holder_tags.insert(holder->tag);
      }
    });
  };
  note_holders(m.EntryOfTag(part));
  for (const Kora::OM::Object* object : OM_ask_objects_of_part(part)) note_holders(Access::EntryOf(object));
  for (tag_t holder_tag : holder_tags) {
    Entry* holder = m.EntryOfTag(holder_tag);
    std::vector<std::pair<tag_t*, tag_t>> changes;
    ForEachReferenceElement(holder, [&](const AttributeDef& def, void* element) {
      if (def.kind != OM_ATT_TAG) return;
      auto* value = static_cast<tag_t*>(element);
      const Entry* e = m.EntryOfTag(*value);
      if (!in_part(e) || IsStubEntry(e)) return;
      // Closing a part is not deleting its objects: an element that would be cleared or dropped
      // keeps its place as a stub. A holder that goes with the object, or keeps the tag as it is,
      // gets that when the objects go.
      const OM_deleted_ref_action_t action = DeletedReferenceAction(holder, e, def, false);
      if (action == OM_deleted_ref_delete_referencer || action == OM_deleted_ref_leave) return;
      changes.emplace_back(value, StubOf(file, *value == part ? 0 : e->sub_file_id, nullptr));
    });
    if (changes.empty()) continue;
    LogEntry(holder);
    UnlinkOutgoing(holder);
    for (const auto& [value, stub] : changes) *value = stub;
    LinkOutgoing(holder);
    SetContentsChangedBehind(holder);
  }
}

// The stubs standing for objects of a part just opened become its objects, in side facts and in
// the tag attributes that hold them; a stub of an object the part no longer holds becomes none, or
// leaves a list that drops the elements of deleted objects.
void ResolveStubsOfOpenedPart(tag_t part) {
  Manager& m = Manager::Get();
  std::map<tag_t, std::unordered_map<uint32_t, tag_t>> objects_of_part;
  OM_filing_stream_s gathered;
  gathered.objects_of_part = &objects_of_part;
  const auto stands_in_part = [&](const Entry* e) {
    if (!IsStubEntry(e) || e->dying) return false;
    const char* group = OM_ask_root_object_group_of_stub(e->tag);
    return group != nullptr && PART_ask_part_of_filename_tol(group, false) == part;
  };
  const OM_tag_remap_fn remap = [&](tag_t tag) {
    const Entry* e = m.EntryOfTag(tag);
    return stands_in_part(e) ? ObjectOfSubFileId(&gathered, part, e->sub_file_id) : tag;
  };
  RemapSideFacts([](tag_t) { return true; }, remap);
  // The holders are what refers to the part's stubs, whoever made them (reading a file, closing the
  // part, undo), in tag order.
  std::set<tag_t> holder_tags;
  const char* name = PART_ask_filename_of_part(part);
  const std::string file = name == nullptr ? "" : name;
  // The stubs are kept by file: only those of the part's own file can stand for its objects.
  for (auto it = Stubs().lower_bound({file, 0}); it != Stubs().end() && it->first.first == file; ++it) {
    const Entry* e = m.EntryOfTag(it->second);
    if (!stands_in_part(e)) continue;
    e->referrers.ForEach([&](Entry* holder, int) {
      if (!holder->dying && !IsStubEntry(holder)) holder_tags.insert(holder->tag);
    });
  }
  for (tag_t holder_tag : holder_tags) {
    Entry* holder = m.EntryOfTag(holder_tag);
    struct Change {
      const AttributeDef* def;
      int index;
      tag_t mapped;
      bool drop;
    };
    std::vector<Change> changes;
    for (const AttributeDef* def : holder->cls->all) {
      if (def->kind != OM_ATT_TAG) continue;
      const auto [first, count] = Elements(holder->object, *def);
      for (int i = 0; i < count; ++i) {
        const tag_t value = static_cast<const tag_t*>(first)[i];
        const tag_t mapped = remap(value);
        if (mapped == value) continue;
        const bool drop =
            mapped == NULL_TAG && def->IsVariable() &&
            DeletedReferenceAction(holder, m.EntryOfTag(value), *def, false) == OM_deleted_ref_remove_element;
        changes.push_back({def, i, mapped, drop});
      }
    }
    if (changes.empty()) continue;
    LogEntry(holder);
    UnlinkOutgoing(holder);
    // From the last, so that a dropped element moves none that is still to change.
    for (auto it = changes.rbegin(); it != changes.rend(); ++it) {
      static_cast<tag_t*>(Elements(holder->object, *it->def).first)[it->index] = it->mapped;
      if (it->drop) RemoveArrayElement(holder, *it->def, it->index);
    }
    LinkOutgoing(holder);
    SetContentsChangedBehind(holder);
  }
}

const struct PartFns {
  PartFns() {
    PART_register_close_fn(StubReferencesIntoClosingPart);
    PART_register_open_fn(ResolveStubsOfOpenedPart);
  }
} g_part_fns;

}  // namespace

std::vector<Kora::OM::Object*> OM_unfile_objects(tag_t part, const unsigned char* bytes, size_t size) {
  OM_check_tag_class(part, Kora::PART_partClassId);
  if (bytes == nullptr && size != 0) Raise(OM_ERR_BAD_ARGUMENT, "OM_unfile_objects of a null buffer");
  Manager& m = Manager::Get();
  std::vector<tag_t> tag_of_local{NULL_TAG};
  OM_filing_stream_s s;
  s.undo = false;
  s.in = bytes;
  s.size = size;
  s.part = part;
  s.tag_of_local = &tag_of_local;
  std::map<tag_t, std::unordered_map<uint32_t, tag_t>> objects_of_part;
  s.objects_of_part = &objects_of_part;
  std::vector<tag_t> made_stubs;
  s.made_stubs = &made_stubs;

  char magic[4];
  s.Take(magic, sizeof magic);
  if (std::memcmp(magic, kMagic, sizeof magic) != 0) Raise(OM_ERR_BAD_FILE, "The data are not filed objects");
  uint16_t version = Take<uint16_t>(&s);
  Take<uint16_t>(&s);
  if (version < 1 || version > kVersion) Raise(OM_ERR_BAD_FILE, "Filed objects of version %u cannot be read", version);

  struct FileClass {
    ClassDef* cls;
    std::vector<const AttributeDef*> attributes;  // per filed attribute: where it goes (null: skipped)
  };
  std::vector<FileClass> classes;
  uint32_t class_count = Take<uint32_t>(&s);
  if (class_count > s.Remaining()) Raise(OM_ERR_BAD_FILE, "Bad class count %u", class_count);
  for (uint32_t c = 0; c < class_count; ++c) {
    std::string name = TakeText(&s);
    ClassDef* cls = m.ClassByName(name.c_str());
    if (cls == nullptr || !m.Resolve(cls)) Raise(OM_ERR_BAD_FILE, "Filed class %s is not registered", name.c_str());
    FileClass fc{cls, {}};
    uint32_t count = Take<uint32_t>(&s);
    if (count > s.Remaining()) Raise(OM_ERR_BAD_FILE, "Bad attribute count %u of %s", count, name.c_str());
    for (uint32_t a = 0; a < count; ++a) {
      uint32_t number = Take<uint32_t>(&s);
      uint16_t kind = Take<uint16_t>(&s);
      uint16_t elements = Take<uint16_t>(&s);
      TakeText(&s);
      ClassDef* owner = m.ClassByName(TakeText(&s).c_str());
      const AttributeDef* match = nullptr;
      for (const AttributeDef* def : cls->all) {
        if (def->owner == owner && def->number == number && def->kind == kind && def->count == elements &&
            def->IsFiled()) {
          match = def;
        }
      }
      fc.attributes.push_back(match);
    }
    classes.push_back(std::move(fc));
  }

  struct FileObject {
    uint32_t cls;
    uint32_t sub_file_id;
    uint32_t version;
    size_t owner_at;  // where the owner's tag starts
    size_t body_at;
  };
  uint32_t object_count = Take<uint32_t>(&s);
  if (object_count > s.Remaining()) Raise(OM_ERR_BAD_FILE, "Bad object count %u", object_count);
  std::vector<FileObject> records;
  // First pass: the layout of every object, so that all can be made before any reference is read.
  for (uint32_t i = 0; i < object_count; ++i) {
    FileObject record{Take<uint32_t>(&s), 0, 0, 0, 0};
    if (record.cls >= classes.size()) Raise(OM_ERR_BAD_FILE, "Filed object %u has a bad class", i + 1);
    record.sub_file_id = Take<uint32_t>(&s);
    if (version >= kFirstVersionWithObjectVersions) record.version = Take<uint32_t>(&s);
    record.owner_at = s.pos;
    uint8_t marker = Take<uint8_t>(&s);
    if (marker == kTagLocal || marker == kTagSessionTag || marker == kTagOtherPart) Take<uint32_t>(&s);
    if (marker == kTagOtherPart) TakeText(&s);
    record.body_at = s.pos;
    for (size_t a = 0; a < classes[record.cls].attributes.size(); ++a) {
      uint32_t length = Take<uint32_t>(&s);
      if (length > s.Remaining()) Raise(OM_ERR_BAD_FILE, "Filed attribute of %u bytes runs past the data", length);
      s.pos += length;
    }
    records.push_back(record);
  }
  const size_t side_facts_at = s.pos;

  std::vector<Entry*> created;
  std::unordered_set<tag_t> created_tags;
  std::unordered_set<uint32_t> sub_file_ids;
  try {
    for (const FileObject& record : records) {
      Entry* e = m.Construct(classes[record.cls].cls, 1, nullptr, NULL_TAG);
      e->part = part;
      e->version = record.version;
      // The object keeps the sub-file id it was filed with; a repeated or missing one gets a new id.
      if (record.sub_file_id != 0 && sub_file_ids.insert(record.sub_file_id).second) {
        e->sub_file_id = record.sub_file_id;
        m.NoteSubFileId(record.sub_file_id);
      }
      if (UndoRecording()) {
        e->created_serial = UndoSerial();
        UndoRecordCreated(e->tag);
      }
      created.push_back(e);
      tag_of_local.push_back(e->tag);
      created_tags.insert(e->tag);
    }
    for (size_t i = 0; i < records.size(); ++i) {
      Entry* e = created[i];
      const FileClass& fc = classes[records[i].cls];
      s.pos = records[i].owner_at;
      tag_t owner = OM_filing_read_tag(&s);
      // Ownership stays inside what the data bring: an object read from a file neither owns nor
      // is owned by an object the session already has (deleting one would take the other along).
      if (owner != NULL_TAG && owner != part && created_tags.count(owner) == 0) {
        Raise(OM_ERR_BAD_FILE, "Filed object of %s has an owner outside the data", e->cls->name.c_str());
      }
      if (owner != NULL_TAG && owner != e->tag) m.SetOwner(e, owner);
      s.pos = records[i].body_at;
      for (const AttributeDef* def : fc.attributes) {
        uint32_t length = Take<uint32_t>(&s);
        size_t end = s.pos + length;
        if (def != nullptr) {
          OM_filing_stream_s sub = s;
          sub.size = end;
          ReadAttribute(&sub, *def, e->object);
          if (sub.pos != end)
            Raise(OM_ERR_BAD_FILE, "Filed attribute %s of %s is malformed", def->name.c_str(), e->cls->name.c_str());
        }
        s.pos = end;
      }
      CheckFiledReferences(m, e, created_tags);
      LinkOutgoing(e);
    }
    for (Entry* e : created) {
      size_t steps = 0;
      for (Entry* o = m.EntryOfTag(e->owner); o != nullptr; o = m.EntryOfTag(o->owner)) {
        if (++steps > m.LiveCount()) Raise(OM_ERR_BAD_FILE, "Filed owners form a cycle");
      }
    }
    if (version >= kFirstVersionWithSideFacts) {
      s.pos = side_facts_at;
      for (const SideFactsEntry& entry : TakeSideFacts(&s, tag_of_local, version)) ReadSideFacts(s, entry);
    }
  } catch (...) {
    DeleteStubs(made_stubs, 0);
    for (auto it = created.rbegin(); it != created.rend(); ++it) m.RemoveSilently(*it);
    throw;
  }
  RestoreFinished();
  std::vector<Kora::OM::Object*> result;
  for (Entry* e : created) result.push_back(e->object);
  for (Kora::OM::Object* object : result) {
    if (auto* methodic = dynamic_cast<Kora::OM::MethodicObject*>(object)) methodic->post_load();
  }
  return result;
}

Kora::OM::Object* OM_copy_object(const Kora::OM::Object* source) {
  Manager& m = Manager::Get();
  Entry* from = m.LiveEntry(source);
  Kora::OM::Object* copy = OM_create_object(from->cls->id);
  Entry* to = m.LiveEntry(copy);
  // The copy is new in this undo step: its attributes are written without a log of their own.
  const std::vector<uint8_t> state = Snapshot(from);
  OM_filing_stream_s s;
  s.in = state.data();
  s.size = state.size();
  Take<int32_t>(&s);
  for (int i = 0; i < 4; ++i) Take<uint32_t>(&s);  // part, owner, sub-file and version stay the copy's own
  UnlinkOutgoing(to);
  for (const AttributeDef* def : to->cls->all) {
    if (def->IsLogged()) ReadAttribute(&s, *def, copy);
  }
  LinkOutgoing(to);
  SetContentsChangedBehind(to);
  return copy;
}
