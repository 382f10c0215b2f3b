// The object names section of a part file: the user names of the part's filed objects, kept by
// their position among the filed objects and given back to the objects read from the file.
#include <kora/obj_names.h>
#include <kora/om.h>

#include <cstring>

#include "part_internal.h"

namespace Kora::Part {

namespace {

// Writes the low byte first whatever the host's byte order: 0x01020304 goes out as 04 03 02 01,
// which TakeU32 puts together again.
void PutU32(std::vector<unsigned char>* out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<unsigned char>(v >> (8 * i)));
}

bool TakeU32(const unsigned char* bytes, size_t size, size_t* at, uint32_t* v) {
  // The position never passes size, so this subtraction cannot wrap; on failure the position stays
  // where it was.
  if (size - *at < 4) return false;
  *v = 0;
  for (int i = 0; i < 4; ++i) *v |= static_cast<uint32_t>(bytes[*at + i]) << (8 * i);
  *at += 4;
  return true;
}

}  // namespace

// EncodeObjectNames turns an index in this list into a stored position, so the order here decides
// which object a name belongs to.
std::vector<tag_t> FiledObjects(tag_t part) {
  std::vector<tag_t> tags;
  for (OM::Object* object : OM_ask_objects_of_part(part)) {
    const tag_t tag = object->askTag();
    if (tag == part || object->askClassId() == OM::StubClassId ||
        (OM_ask_class_flags(object->askClassId()) & OM_CLASS_FLAG_TRANSIENT) != 0) {
      continue;
    }
    tags.push_back(tag);
  }
  return tags;
}

bool PartHasObjectNames(tag_t part) { return !OM_ask_named_objects(part).empty(); }

std::vector<unsigned char> EncodeObjectNames(tag_t part, const std::vector<tag_t>& filed) {
  std::vector<std::pair<uint32_t, std::string>> entries;
  for (const auto& [tag, name] : OM_ask_named_objects(part)) {
    // Names of objects that are not filed (transient ones) stay behind with them.
    for (size_t i = 0; i < filed.size(); ++i) {
      if (filed[i] == tag) {
        // Positions count from 1: the object at index 0 is stored as 1, and DecodeObjectNames
        // refuses 0.
        entries.emplace_back(static_cast<uint32_t>(i + 1), name);
        break;
      }
    }
  }
  std::vector<unsigned char> out;
  // No names give no bytes at all, not a count of 0. DecodeObjectNames fails on an empty buffer,
  // since it cannot take the count.
  if (entries.empty()) return out;
  PutU32(&out, static_cast<uint32_t>(entries.size()));
  for (const auto& [position, name] : entries) {
    PutU32(&out, position);
    PutU32(&out, static_cast<uint32_t>(name.size()));
    out.insert(out.end(), name.begin(), name.end());
  }
  return out;
}

bool DecodeObjectNames(const unsigned char* bytes, size_t size, std::vector<StoredName>* names) {
  names->clear();
  size_t at = 0;
  uint32_t count = 0;
  // An entry needs at least 8 bytes for its position and length, so a count above size / 8 is
  // refused before the loop: 20 bytes can never claim 3 entries.
  if (!TakeU32(bytes, size, &at, &count) || count > size / 8) return false;
  for (uint32_t i = 0; i < count; ++i) {
    StoredName entry;
    uint32_t length = 0;
    if (!TakeU32(bytes, size, &at, &entry.position) || !TakeU32(bytes, size, &at, &length)) return false;
    if (entry.position == 0 || length == 0 || length > size - at) return false;
    entry.name.assign(reinterpret_cast<const char*>(bytes + at), length);
    // RestoreObjectNames passes the name on as a C string, which an embedded null would cut short.
    if (entry.name.find('\0') != std::string::npos) return false;
    at += length;
    names->push_back(std::move(entry));
  }
  // Bytes left over after the last entry make the section invalid. When the result is false, names
  // may still hold the entries decoded so far.
  return at == size;
}

bool RestoreObjectNames(const std::vector<StoredName>& names, const std::vector<OM::Object*>& objects) {
  // All positions are checked before the first name is set, so a refused list leaves every object
  // as it was. Position 0 must be ruled out by the caller, as DecodeObjectNames does, because the
  // index below is position - 1.
  for (const StoredName& entry : names) {
    if (entry.position > objects.size()) return false;
  }
  for (const StoredName& entry : names) OM_set_object_name(objects[entry.position - 1]->askTag(), entry.name.c_str());
  return true;
}

}  // namespace Kora::Part
