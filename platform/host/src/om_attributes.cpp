// Attributes of object-manager objects: where they live, their typed accessors, variable-length
// arrays, and the release of the storage they hold.
#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "om_internal.h"

namespace Kora::OM::detail {

// Reads and writes the attributes of an object by identifier, as single values, array elements or
// whole spans. An accessor has CheckedDef confirm that the attribute belongs to the object, finds
// the element's address and treats it by its kind. Apart from the transient setter, setters log
// the entry for undo, then write, then report the change; the array classes at the end do the
// same, starting from the array's owner. References pass through WriteReference, which keeps back
// references in step, and texts are stored as copies. PrepareAttributes must bind an array to its
// object before the array can be resized.
size_t ElementSize(uint16_t kind) {
  switch (kind) {
    case OM_ATT_LOGICAL:
      return sizeof(bool);
    case OM_ATT_BYTE:
      return sizeof(uint8_t);
    case OM_ATT_SHORT:
      return sizeof(int16_t);
    case OM_ATT_INT:
    case OM_ATT_KI_TAG:
      return sizeof(int32_t);
    case OM_ATT_REFERENCE:
      return sizeof(Object*);
    case OM_ATT_REAL:
      return sizeof(double);
    case OM_ATT_TAG:
      return sizeof(tag_t);
    case OM_ATT_STRING:
    case OM_ATT_TEXT:
      return sizeof(char*);
    case OM_ATT_POINTER:
    case OM_ATT_NON_UNDOABLE:
      return sizeof(void*);
    default:
      return 0;
  }
}

// For a variable-length attribute this is the address of the VariableObject, not of its elements;
// Elements goes that step further.
void* AttributeAddress(Object* object, const AttributeDef& def) {
  return def.accessor ? def.accessor(object) : reinterpret_cast<char*>(object) + def.offset;
}

const void* AttributeAddress(const Object* object, const AttributeDef& def) {
  return AttributeAddress(const_cast<Object*>(object), def);
}

// The pointer to a variable array's elements holds only until the array grows, since ResizeArray
// may move them. Fetch it again after a resize.
std::pair<void*, int> Elements(Object* object, const AttributeDef& def) {
  void* address = AttributeAddress(object, def);
  if (!def.IsVariable()) return {address, def.Elements()};
  auto* array = static_cast<VariableObject*>(address);
  return {Access::Data(array), Access::Length(array)};
}

// Gives up what one element holds and leaves it zero, except for plain pointers and holders, which
// stay as they are. A null entry means that back references are not unlinked.
void ReleaseElement(Entry* from, const AttributeDef& def, void* element) {
  if (def.IsTextKind()) {
    char*& text = *static_cast<char**>(element);
    Manager& m = Manager::Get();
    // A text the manager did not make is not ours to free (the world check reports it).
    if (text != nullptr && m.IsManagedText(text)) m.DeleteText(text);
    text = nullptr;
    return;
  }
  if (def.IsReferenceKind()) {
    // The target is read from the element, so the unlinking has to come before the element is
    // cleared.
    if (from != nullptr) UnlinkReference(from, ReferencedEntry(def, element));
  } else if (def.kind >= OM_ATT_FIRST_CUSTOM) {
    auto kind = Manager::Get().custom_kinds.find(def.kind);
    if (kind != Manager::Get().custom_kinds.end() && kind->second.release != nullptr) kind->second.release(element);
  } else if (def.kind == OM_ATT_POINTER || def.kind == OM_ATT_NON_UNDOABLE) {
    return;  // plain pointers and holders belong to the class
  }
  std::memset(element, 0, def.element_size);
}

// Frees the storage but does not release the elements, so they have to be released first. Clearing
// the data pointer also makes the array's destructor return at once.
void FreeArrayStorage(VariableObject* array) {
  const AttributeDef* def = Access::Def(array);
  void*& data = Access::Data(array);
  if (data != nullptr) {
    size_t element_size = def ? def->element_size : 0;
    // The size is worked out from the capacity, not the length, because that is what was
    // allocated.
    Manager::Get().FreeBytes(data, static_cast<size_t>(Access::Capacity(array)) * element_size);
  }
  data = nullptr;
  Access::Capacity(array) = 0;
  Access::Length(array) = 0;
  Access::Allocated(array) = false;
}

// Shrinking releases the elements cut off but keeps the capacity; growing adds zeroed elements. A
// null entry skips the unlinking of references and the note at the end. The locals below are
// references into the array, so assigning to them changes it.
void ResizeArray(Entry* from, VariableObject* array, int length) {
  const AttributeDef* def = Access::Def(array);
  if (def == nullptr) Raise(OM_ERR_BAD_ARGUMENT, "The array belongs to no object");
  if (length < 0) Raise(OM_ERR_BAD_ARGUMENT, "Negative array length %d for %s", length, def->name.c_str());
  size_t size = def->element_size;
  void*& data = Access::Data(array);
  int& current = Access::Length(array);
  int& capacity = Access::Capacity(array);
  for (int i = length; i < current; ++i) ReleaseElement(from, *def, static_cast<char*>(data) + i * size);
  if (length > capacity) {
    // Doubling keeps repeated small growth cheap. From capacity 4, length 5 gives max(5, 8) = 8,
    // and length 20 gives max(20, 8) = 20; a new array with capacity 0 gets just the length asked
    // for.
    int grown = std::max(length, capacity * 2);
    Manager& m = Manager::Get();
    void* bigger = m.AllocateBytes(static_cast<size_t>(grown) * size);
    std::memset(bigger, 0, static_cast<size_t>(grown) * size);
    if (data != nullptr) {
      // Elements move as raw bytes, so texts and references change place without being copied or
      // relinked. The old block is freed without releasing them.
      std::memcpy(bigger, data, static_cast<size_t>(current) * size);
      m.FreeBytes(data, static_cast<size_t>(capacity) * size);
    }
    data = bigger;
    capacity = grown;
  } else if (length > current) {
    // Slots between the old and the new length may still hold plain pointers from before a shrink,
    // since ReleaseElement does not clear those.
    std::memset(static_cast<char*>(data) + current * size, 0, static_cast<size_t>(length - current) * size);
  }
  current = length;
  // Set even for length 0, so an array emptied on purpose can be told from one that never had a
  // length. FreeArrayStorage takes it back.
  Access::Allocated(array) = true;
  if (from != nullptr) SetMembersWrittenBehind(from, *def);
}

// Releases everything the object's attributes hold, inherited ones included. It passes no entry,
// so back references are not unlinked here.
void ReleaseAttributes(Entry* entry) {
  for (const AttributeDef* def : entry->cls->all) {
    void* address = AttributeAddress(entry->object, *def);
    if (def->IsVariable()) {
      auto* array = static_cast<VariableObject*>(address);
      // An array that PrepareAttributes never bound has no definition to release its elements by.
      if (Access::Def(array) == nullptr) continue;
      // Length 0 releases the elements but keeps the block, which the next call frees.
      ResizeArray(nullptr, array, 0);
      FreeArrayStorage(array);
    } else {
      for (int i = 0; i < def->Elements(); ++i)
        ReleaseElement(nullptr, *def, static_cast<char*>(address) + i * def->element_size);
    }
  }
}

// Readies a new object: variable arrays learn their owner and definition, and other attributes
// with a default receive it in every element. An attribute without a default keeps what
// construction left there.
void PrepareAttributes(Entry* entry) {
  for (const AttributeDef* def : entry->cls->all) {
    void* address = AttributeAddress(entry->object, *def);
    if (def->IsVariable()) {
      auto* array = static_cast<VariableObject*>(address);
      Access::Owner(array) = entry->object;
      // ResizeArray, LoggedOwner and RemoveElements refuse an array without this binding.
      Access::Def(array) = def;
      continue;
    }
    if (!def->has_default) continue;
    for (int i = 0; i < def->Elements(); ++i) {
      char* element = static_cast<char*>(address) + i * def->element_size;
      // For the integer and logical kinds the default is a number, cut to the width of the
      // element. For a real it is the bit pattern of the double, hence the memcpy.
      uint64_t bits = def->default_bits;
      switch (def->kind) {
        case OM_ATT_LOGICAL:
          *reinterpret_cast<bool*>(element) = bits != 0;
          break;
        case OM_ATT_BYTE:
          *reinterpret_cast<uint8_t*>(element) = static_cast<uint8_t>(bits);
          break;
        case OM_ATT_SHORT:
          *reinterpret_cast<int16_t*>(element) = static_cast<int16_t>(bits);
          break;
        case OM_ATT_INT:
        case OM_ATT_KI_TAG:
          *reinterpret_cast<int32_t*>(element) = static_cast<int32_t>(bits);
          break;
        case OM_ATT_REAL:
          std::memcpy(element, &bits, sizeof(double));
          break;
        default:
          break;  // references, texts and pointers have no defaults
      }
    }
  }
}

// The gate for access by identifier: it raises for an unbound identifier and for an attribute
// whose owning class is not the object's class or a superclass of it.
const AttributeDef& CheckedDef(const Object* object, const AttributeId& attribute) {
  const AttributeDef* def = Access::Def(attribute);
  Manager& m = Manager::Get();
  // The entry is fetched before the definition is tested because both messages name the object's
  // class and tag.
  Entry* entry = m.LiveEntry(object);
  if (def == nullptr)
    Raise(OM_ERR_BAD_ATTRIBUTE, "Unbound attribute identifier used on %s %u", entry->cls->name.c_str(), entry->tag);
  if (!m.IsSubclass(entry->cls, def->owner->id)) {
    Raise(OM_ERR_BAD_ATTRIBUTE, "%s::%s is not an attribute of %s %u", def->owner->name.c_str(), def->name.c_str(),
          entry->cls->name.c_str(), entry->tag);
  }
  return *def;
}

namespace {

// Where an accessor works: the object's entry, the definition and the element's address. For a
// variable array the address goes stale once the array is resized.
struct Slot {
  Entry* entry;
  const AttributeDef* def;
  void* element;
};

// Does not return, so callers go straight on after the check as if it had passed.
[[noreturn]] void WrongKind(const AttributeDef& def, const char* wanted) {
  Raise(OM_ERR_ATTRIBUTE_KIND, "%s::%s (kind %u, count %u) is not %s", def.owner->name.c_str(), def.name.c_str(),
        def.kind, def.count, wanted);
}

bool KindIn(uint16_t kind, std::initializer_list<uint16_t> kinds) {
  return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

// A single-valued attribute of one of the kinds.
Slot Single(const Object* object, const AttributeId& attribute, std::initializer_list<uint16_t> kinds,
            const char* what) {
  const AttributeDef& def = CheckedDef(object, attribute);
  if (def.count != OM_ELEMENTS_ONE || !KindIn(def.kind, kinds)) WrongKind(def, what);
  // The address is taken from the entry's own object pointer, which is not const, so that readers
  // and setters can share one Slot.
  Entry* entry = Manager::Get().EntryOfPointer(object);
  return {entry, &def, AttributeAddress(entry->object, def)};
}

// One element of an array attribute of one of the kinds.
Slot Element(const Object* object, const AttributeId& attribute, int index, std::initializer_list<uint16_t> kinds,
             const char* what) {
  const AttributeDef& def = CheckedDef(object, attribute);
  if (def.count == OM_ELEMENTS_ONE || !KindIn(def.kind, kinds)) WrongKind(def, what);
  Entry* entry = Manager::Get().EntryOfPointer(object);
  auto [first, count] = Elements(entry->object, def);
  if (index < 0 || index >= count) ThrowIndexOutOfRange(index, 0, count);
  return {entry, &def, static_cast<char*>(first) + index * def.element_size};
}

void Changed(Entry* entry) { NoteWatched(entry, "changed"); }

// Writes a reference or tag element, keeping the back references.
void WriteReference(Entry* from, const AttributeDef& def, void* element, Object* object, tag_t tag) {
  Manager& m = Manager::Get();
  Entry* target = nullptr;
  if (def.kind == OM_ATT_REFERENCE) {
    // A reference stores a pointer, so its tag must name an existing object. A null object
    // together with a null tag clears the element.
    if (object == nullptr && tag != NULL_TAG) {
      target = m.EntryOfTag(tag);
      if (target == nullptr) Raise(OM_ERR_STALE_TAG, "Tag %u names no object for %s", tag, def.name.c_str());
    } else if (object != nullptr) {
      target = m.LiveEntry(object);
    }
    if (target != nullptr && !def.element_class.empty()) {
      ClassDef* wanted = m.ClassByName(def.element_class.c_str());
      // The check applies only if the definition names an element class and that class is known to
      // the manager; an object of a subclass is accepted.
      if (wanted != nullptr && !m.IsSubclass(target->cls, wanted->id)) {
        Raise(OM_ERR_WRONG_CLASS, "%s %u cannot be referenced by %s, which holds %s", target->cls->name.c_str(),
              target->tag, def.name.c_str(), def.element_class.c_str());
      }
    }
  } else {
    if (object != nullptr) tag = m.LiveEntry(object)->tag;
    // A tag attribute is looser than a reference: it may keep a tag that was allocated but has no
    // object now, and then there is no target to link.
    if (tag != NULL_TAG && tag > m.LastTag()) Raise(OM_ERR_STALE_TAG, "Tag %u was never allocated", tag);
    target = m.EntryOfTag(tag);
  }
  // The old target has to be unlinked while the element still names it. The checks above have run
  // by now, so a refused value leaves element and links as they were.
  UnlinkReference(from, ReferencedEntry(def, element));
  if (def.kind == OM_ATT_REFERENCE) {
    *static_cast<Object**>(element) = target ? target->object : nullptr;
  } else {
    *static_cast<tag_t*>(element) = tag;
  }
  // Linked after unlinking, so writing the same target again takes one link away and puts one
  // back.
  LinkReference(from, target);
  SetMembersWrittenBehind(from, def);
}

void WriteText(const AttributeDef& def, void* element, const char* text) {
  // The copy is made before the old text is released, so a caller may pass the element's own text
  // back in.
  char* copy = Manager::Get().CreateText(text);
  ReleaseElement(nullptr, def, element);
  *static_cast<char**>(element) = copy;
}

// The value is cut to the element's width without an error: 300 written to a byte attribute is
// stored as 300 - 256 = 44.
void WriteInt(const AttributeDef& def, void* element, int value) {
  switch (def.kind) {
    case OM_ATT_BYTE:
      *static_cast<uint8_t*>(element) = static_cast<uint8_t>(value);
      break;
    case OM_ATT_SHORT:
      *static_cast<int16_t*>(element) = static_cast<int16_t>(value);
      break;
    default:
      *static_cast<int32_t*>(element) = value;
  }
}

// Must pick the same widths as WriteInt. Bytes are unsigned and read back as 0 to 255, while
// shorts keep their sign.
int ReadInt(const AttributeDef& def, const void* element) {
  switch (def.kind) {
    case OM_ATT_BYTE:
      return *static_cast<const uint8_t*>(element);
    case OM_ATT_SHORT:
      return *static_cast<const int16_t*>(element);
    default:
      return *static_cast<const int32_t*>(element);
  }
}

// A tag attribute gives its stored tag even if no object bears it now; a reference gives the tag
// of the object it points to, or NULL_TAG.
tag_t ReadTag(const AttributeDef& def, const void* element) {
  if (def.kind == OM_ATT_TAG) return *static_cast<const tag_t*>(element);
  Entry* target = ReferencedEntry(def, element);
  return target ? target->tag : NULL_TAG;
}

// Raises for fixed arrays and single values, since their storage is part of the object and cannot
// change length.
VariableObject* VariableArray(Object* object, const AttributeId& attribute, Entry** entry) {
  const AttributeDef& def = CheckedDef(object, attribute);
  if (!def.IsVariable()) WrongKind(def, "a variable-length array");
  *entry = Manager::Get().EntryOfPointer(object);
  return static_cast<VariableObject*>(AttributeAddress(object, def));
}

}  // namespace

}  // namespace Kora::OM::detail

using namespace Kora::OM::detail;  // NOLINT: this file implements the manager's accessors
using Kora::OM::AttributeId;
using Kora::OM::Object;

// ---- single values ---------------------------------------------------------------------------

bool OM_ask_logical(const Object* object, const AttributeId& attribute) {
  return *static_cast<const bool*>(Single(object, attribute, {OM_ATT_LOGICAL}, "logical").element);
}
void OM_set_logical(Object* object, const AttributeId& attribute, bool value) {
  Slot s = Single(object, attribute, {OM_ATT_LOGICAL}, "logical");
  // Logged before the write, so that undo gets the old value, and after the kind check, so that a
  // call for the wrong attribute logs nothing. The setters below keep this order.
  LogEntry(s.entry);
  *static_cast<bool*>(s.element) = value;
  Changed(s.entry);
}

int OM_ask_int(const Object* object, const AttributeId& attribute) {
  Slot s = Single(object, attribute, {OM_ATT_INT, OM_ATT_SHORT, OM_ATT_BYTE}, "an integer");
  return ReadInt(*s.def, s.element);
}
void OM_set_int(Object* object, const AttributeId& attribute, int value) {
  Slot s = Single(object, attribute, {OM_ATT_INT, OM_ATT_SHORT, OM_ATT_BYTE}, "an integer");
  LogEntry(s.entry);
  WriteInt(*s.def, s.element, value);
  Changed(s.entry);
}

double OM_ask_real(const Object* object, const AttributeId& attribute) {
  return *static_cast<const double*>(Single(object, attribute, {OM_ATT_REAL}, "a real").element);
}
void OM_set_real(Object* object, const AttributeId& attribute, double value) {
  Slot s = Single(object, attribute, {OM_ATT_REAL}, "a real");
  LogEntry(s.entry);
  *static_cast<double*>(s.element) = value;
  Changed(s.entry);
}

tag_t OM_ask_tag(const Object* object, const AttributeId& attribute) {
  Slot s = Single(object, attribute, {OM_ATT_TAG, OM_ATT_REFERENCE}, "a tag or reference");
  return ReadTag(*s.def, s.element);
}
void OM_set_tag(Object* object, const AttributeId& attribute, tag_t value) {
  Slot s = Single(object, attribute, {OM_ATT_TAG, OM_ATT_REFERENCE}, "a tag or reference");
  LogEntry(s.entry);
  WriteReference(s.entry, *s.def, s.element, nullptr, value);
  Changed(s.entry);
}

int OM_ask_ki_tag(const Object* object, const AttributeId& attribute) {
  return *static_cast<const int32_t*>(Single(object, attribute, {OM_ATT_KI_TAG}, "a kernel tag").element);
}
void OM_set_ki_tag(Object* object, const AttributeId& attribute, int value) {
  Slot s = Single(object, attribute, {OM_ATT_KI_TAG}, "a kernel tag");
  LogEntry(s.entry);
  *static_cast<int32_t*>(s.element) = value;
  Changed(s.entry);
}

const char* OM_ask_text(const Object* object, const AttributeId& attribute) {
  const char* text =
      *static_cast<char* const*>(Single(object, attribute, {OM_ATT_TEXT, OM_ATT_STRING}, "a text").element);
  // An unset text reads as an empty one, so callers get no null but cannot tell the two apart.
  return text ? text : "";
}
void OM_set_text(Object* object, const AttributeId& attribute, const char* text) {
  Slot s = Single(object, attribute, {OM_ATT_TEXT, OM_ATT_STRING}, "a text");
  LogEntry(s.entry);
  WriteText(*s.def, s.element, text);
  Changed(s.entry);
}

Object* OM_ask_pointer(const Object* object, const AttributeId& attribute) {
  // Takes reference attributes only; a tag attribute stores no pointer to hand out.
  return *static_cast<Object* const*>(Single(object, attribute, {OM_ATT_REFERENCE}, "a reference").element);
}
void OM_set_pointer(Object* object, const AttributeId& attribute, Object* value) {
  Slot s = Single(object, attribute, {OM_ATT_REFERENCE}, "a reference");
  LogEntry(s.entry);
  WriteReference(s.entry, *s.def, s.element, value, NULL_TAG);
  Changed(s.entry);
}

void OM_set_transient_pointer(Object* object, const AttributeId& attribute, Object* value) {
  Slot s = Single(object, attribute, {OM_ATT_REFERENCE}, "a reference");
  // Other references are refused, because the write below would leave undo nothing to restore.
  if ((s.def->flags & OM_ATT_FLAG_TRANSIENT) == 0) WrongKind(*s.def, "a transient reference");
  // Scratch state of an operation under way: no undo record, no change of the object or the host.
  WriteReference(s.entry, *s.def, s.element, value, NULL_TAG);
}

void* OM_ask_plain_pointer(const Object* object, const AttributeId& attribute) {
  return *static_cast<void* const*>(Single(object, attribute, {OM_ATT_POINTER}, "a plain pointer").element);
}
void OM_set_plain_pointer(Object* object, const AttributeId& attribute, void* value) {
  Slot s = Single(object, attribute, {OM_ATT_POINTER}, "a plain pointer");
  LogEntry(s.entry);
  *static_cast<void**>(s.element) = value;
  Changed(s.entry);
}

namespace Kora::OM {

void SetReferencedObject(Object* object, const AttributeId& attribute, Object* referenced) {
  Slot s = Single(object, attribute, {OM_ATT_TAG, OM_ATT_REFERENCE}, "a tag or reference");
  LogEntry(s.entry);
  WriteReference(s.entry, *s.def, s.element, referenced, NULL_TAG);
  Changed(s.entry);
}

void SetReferencedObject(Object* object, const AttributeId& attribute, tag_t referenced) {
  OM_set_tag(object, attribute, referenced);
}

}  // namespace Kora::OM

// ---- arrays ----------------------------------------------------------------------------------

int OM_ask_array_length(const Object* object, const AttributeId& attribute) {
  // Works for both sorts of array: a fixed one answers its declared count, a variable one its
  // present length.
  const AttributeDef& def = CheckedDef(object, attribute);
  if (def.count == OM_ELEMENTS_ONE) WrongKind(def, "an array");
  return Elements(const_cast<Object*>(object), def).second;
}

void OM_vset_array_length(Object* object, const AttributeId& attribute, int length, int dimension) {
  // Dimensions count from 0, so 0 is the one accepted value and the message adds 1.
  if (dimension != 0) Raise(OM_ERR_BAD_ARGUMENT, "Arrays have one dimension, not %d", dimension + 1);
  if (length < 0) Raise(OM_ERR_BAD_ARGUMENT, "Negative array length %d", length);
  Entry* entry = nullptr;
  Kora::OM::VariableObject* array = VariableArray(object, attribute, &entry);
  LogEntry(entry);
  ResizeArray(entry, array, length);
  Changed(entry);
}

int OM_ask_int_elem(const Object* object, const AttributeId& attribute, int index) {
  // Kernel tags are accepted here, whereas a single kernel tag has its own pair of calls,
  // OM_ask_ki_tag and OM_set_ki_tag.
  Slot s =
      Element(object, attribute, index, {OM_ATT_INT, OM_ATT_SHORT, OM_ATT_BYTE, OM_ATT_KI_TAG}, "an integer array");
  return ReadInt(*s.def, s.element);
}
void OM_set_int_elem(Object* object, const AttributeId& attribute, int index, int value) {
  Slot s =
      Element(object, attribute, index, {OM_ATT_INT, OM_ATT_SHORT, OM_ATT_BYTE, OM_ATT_KI_TAG}, "an integer array");
  LogEntry(s.entry);
  WriteInt(*s.def, s.element, value);
  Changed(s.entry);
}

double OM_ask_real_elem(const Object* object, const AttributeId& attribute, int index) {
  return *static_cast<const double*>(Element(object, attribute, index, {OM_ATT_REAL}, "a real array").element);
}
void OM_set_real_elem(Object* object, const AttributeId& attribute, int index, double value) {
  Slot s = Element(object, attribute, index, {OM_ATT_REAL}, "a real array");
  LogEntry(s.entry);
  *static_cast<double*>(s.element) = value;
  Changed(s.entry);
}

tag_t OM_ask_tag_elem(const Object* object, const AttributeId& attribute, int index) {
  Slot s = Element(object, attribute, index, {OM_ATT_TAG, OM_ATT_REFERENCE}, "a tag array");
  return ReadTag(*s.def, s.element);
}
void OM_set_tag_elem(Object* object, const AttributeId& attribute, int index, tag_t value) {
  Slot s = Element(object, attribute, index, {OM_ATT_TAG, OM_ATT_REFERENCE}, "a tag array");
  LogEntry(s.entry);
  WriteReference(s.entry, *s.def, s.element, nullptr, value);
  Changed(s.entry);
}

const char* OM_ask_text_elem(const Object* object, const AttributeId& attribute, int index) {
  const char* text = *static_cast<char* const*>(
      Element(object, attribute, index, {OM_ATT_TEXT, OM_ATT_STRING}, "a text array").element);
  return text ? text : "";
}
void OM_set_text_elem(Object* object, const AttributeId& attribute, int index, const char* text) {
  Slot s = Element(object, attribute, index, {OM_ATT_TEXT, OM_ATT_STRING}, "a text array");
  LogEntry(s.entry);
  WriteText(*s.def, s.element, text);
  Changed(s.entry);
}

namespace {

// Makes room for elements [first, first + count) and answers the entry.
Entry* Span(Object* object, const AttributeId& attribute, int first, int count, const void* values,
            std::initializer_list<uint16_t> kinds, const char* what) {
  const AttributeDef& def = CheckedDef(object, attribute);
  if (def.count == OM_ELEMENTS_ONE || !KindIn(def.kind, kinds)) WrongKind(def, what);
  if (count < 0 || first < 0 || (count > 0 && values == nullptr)) {
    Raise(OM_ERR_BAD_ARGUMENT, "Bad span %d + %d of %s", first, count, def.name.c_str());
  }
  Entry* entry = Manager::Get().EntryOfPointer(object);
  int length = Elements(object, def).second;
  // A fixed array cannot grow, so a span past its end is an error naming the last index: elements
  // 2 to 5 of an array of 3 report index 5.
  if (!def.IsVariable() && first + count > length) Kora::OM::ThrowIndexOutOfRange(first + count - 1, 0, length);
  // Has to come before the resize below, so that undo knows the array at its old length.
  LogEntry(entry);
  // A variable array grows to take the span but is not cut down to it. With length 3, writing 1
  // element at 5 gives length 6, and elements 3 and 4 are zero.
  if (def.IsVariable() && first + count > length) {
    ResizeArray(entry, static_cast<Kora::OM::VariableObject*>(AttributeAddress(object, def)), first + count);
  }
  return entry;
}

}  // namespace

void OM_set_tags(Object* object, const AttributeId& attribute, int first, int count, const tag_t* tags) {
  Entry* entry = Span(object, attribute, first, count, tags, {OM_ATT_TAG, OM_ATT_REFERENCE}, "a tag array");
  const AttributeDef& def = *Access::Def(attribute);
  // Taken after Span, which may have moved the elements to a larger block.
  char* base = static_cast<char*>(Elements(object, def).first);
  // Written one at a time, not copied as a block, because each element has back references to
  // keep.
  for (int i = 0; i < count; ++i) WriteReference(entry, def, base + (first + i) * def.element_size, nullptr, tags[i]);
  Changed(entry);
}

void OM_set_reals(Object* object, const AttributeId& attribute, int first, int count, const double* values) {
  Entry* entry = Span(object, attribute, first, count, values, {OM_ATT_REAL}, "a real array");
  double* base = static_cast<double*>(Elements(object, *Access::Def(attribute)).first);
  // Reals hold nothing to release or link, so a plain copy will do.
  std::copy(values, values + count, base + first);
  Changed(entry);
}

std::vector<tag_t> OM_ask_tags(const Object* object, const AttributeId& attribute) {
  const AttributeDef& def = CheckedDef(object, attribute);
  if (def.count == OM_ELEMENTS_ONE || !def.IsReferenceKind()) WrongKind(def, "a tag array");
  auto [first, count] = Elements(const_cast<Object*>(object), def);
  std::vector<tag_t> tags;
  // ReadTag turns pointers into tags, so reference arrays and tag arrays give the same sort of
  // answer.
  for (int i = 0; i < count; ++i) tags.push_back(ReadTag(def, static_cast<char*>(first) + i * def.element_size));
  return tags;
}

std::vector<double> OM_ask_reals(const Object* object, const AttributeId& attribute) {
  const AttributeDef& def = CheckedDef(object, attribute);
  if (def.count == OM_ELEMENTS_ONE || def.kind != OM_ATT_REAL) WrongKind(def, "a real array");
  auto [first, count] = Elements(const_cast<Object*>(object), def);
  const double* values = static_cast<const double*>(first);
  return std::vector<double>(values, values + count);
}

void OM_vremove_elems(Object* object, const AttributeId& attribute, int first, int count) {
  Entry* entry = nullptr;
  Kora::OM::VariableObject* array = VariableArray(object, attribute, &entry);
  // Logging and the report of the change happen inside RemoveElements, so they are not repeated
  // here.
  array->RemoveElements(first, count);
}

// Writing through this address skips the undo log, the back references and the report of the
// change.
void* OM_ask_attribute_address(Object* object, const AttributeId& attribute) {
  return AttributeAddress(object, CheckedDef(object, attribute));
}

// The distance is measured on the given object, so it also works for attributes reached through an
// accessor. For a variable array it leads to the array object, not to its elements.
size_t OM_ask_attribute_offset(const Object* object, const AttributeId& attribute) {
  const void* address = AttributeAddress(object, CheckedDef(object, attribute));
  return static_cast<size_t>(static_cast<const char*>(address) - reinterpret_cast<const char*>(object));
}

// ---- array members ---------------------------------------------------------------------------

namespace Kora::OM {

namespace {

// The owner's entry of a bound array, logged for undo.
Entry* LoggedOwner(const VariableObject* array) {
  // An array knows its object, not its entry, so the entry is looked up from the owner on each
  // change.
  Object* owner = array->Owner();
  if (owner == nullptr) Raise(OM_ERR_BAD_ARGUMENT, "The array belongs to no object");
  Entry* entry = Manager::Get().LiveEntry(owner);
  LogEntry(entry);
  return entry;
}

}  // namespace

VariableObject::~VariableObject() {
  if (data_ == nullptr || def_ == nullptr) return;
  // Normally released by the manager before the destructor runs; this covers a failed construction.
  for (int i = 0; i < length_; ++i) ReleaseElement(nullptr, *def_, static_cast<char*>(data_) + i * def_->element_size);
  Manager::Get().FreeBytes(data_, static_cast<size_t>(capacity_) * def_->element_size);
  data_ = nullptr;
}

// Despite its name it returns quietly for a valid index, which is how RawElement uses it as a
// check. The qualified call reaches the free function that this member hides.
void VariableObject::ThrowIndexOutOfRange(int index) const {
  if (index < 0 || index >= length_) Kora::OM::ThrowIndexOutOfRange(index, 0, length_);
}

void VariableObject::SetLength(int length) {
  Entry* entry = LoggedOwner(this);
  ResizeArray(entry, this, length);
  Changed(entry);
}

// Removes a run of elements and closes the gap, keeping the order of the rest. With length 5,
// removing 2 from index 1 releases elements 1 and 2, moves 3 and 4 down to 1 and 2, clears slots 3
// and 4, and leaves length 3.
void VariableObject::RemoveElements(int first, int count) {
  if (def_ == nullptr) Raise(OM_ERR_BAD_ARGUMENT, "The array belongs to no object");
  if (first < 0 || count < 0 || first + count > length_) {
    Raise(OM_ERR_INDEX_OUT_OF_RANGE, "Cannot remove %d elements from %d of %s (length %d)", count, first,
          def_->name.c_str(), length_);
  }
  // Nothing to remove means no undo record and no reported change.
  if (count == 0) return;
  Entry* entry = LoggedOwner(this);
  size_t size = def_->element_size;
  char* data = static_cast<char*>(data_);
  // Released before the move, which overwrites these slots and would lose the texts and links they
  // hold.
  for (int i = first; i < first + count; ++i) ReleaseElement(entry, *def_, data + i * size);
  std::memmove(data + first * size, data + (first + count) * size, static_cast<size_t>(length_ - first - count) * size);
  // The moved elements still stand in their old slots as well; clearing the tail leaves one holder
  // for each text or reference.
  std::memset(data + (length_ - count) * size, 0, static_cast<size_t>(count) * size);
  length_ -= count;
  Changed(entry);
}

void* VariableObject::RawElement(int index) const {
  ThrowIndexOutOfRange(index);
  return static_cast<char*>(data_) + index * def_->element_size;
}

namespace {

// For kinds that own nothing and link to nothing, where plain assignment is enough. Tags,
// references and texts have their own setters below.
template <class T>
void SetPlain(VariableObject* array, void* element, T value) {
  Entry* entry = LoggedOwner(array);
  *static_cast<T*>(element) = value;
  Changed(entry);
}

}  // namespace

// RawElement runs while the arguments are evaluated, so a bad index raises before anything is
// logged.
void LogicalVla::SetValue(int index, bool value) { SetPlain(this, RawElement(index), value); }
void ShortVla::SetValue(int index, int16_t value) { SetPlain(this, RawElement(index), value); }
void IntVla::SetValue(int index, int32_t value) { SetPlain(this, RawElement(index), value); }
void RealVla::SetValue(int index, double value) { SetPlain(this, RawElement(index), value); }
void PlainPointerVla::SetValue(int index, void* pointer) { SetPlain(this, RawElement(index), pointer); }

void TagVla::SetValue(int index, tag_t tag) {
  // The index is checked before the owner is logged, as in the two setters that follow.
  void* element = RawElement(index);
  Entry* entry = LoggedOwner(this);
  WriteReference(entry, *Access::Def(this), element, nullptr, tag);
  Changed(entry);
}

void PointerVla::SetValue(int index, Object* object) {
  void* element = RawElement(index);
  Entry* entry = LoggedOwner(this);
  WriteReference(entry, *Access::Def(this), element, object, NULL_TAG);
  Changed(entry);
}

void Utf8StringVla::SetValue(int index, const char* text) {
  void* element = RawElement(index);
  Entry* entry = LoggedOwner(this);
  WriteText(*Access::Def(this), element, text);
  Changed(entry);
}

const char* Utf8StringVla::GetText(int index) const {
  const char* text = Get(index);
  return text ? text : "";
}

}  // namespace Kora::OM
