// Property values, lists and owners, the property mapper, and the host's owners of its base
// automation classes "QVOpen.Object" and "QVOpen.TaggedObject".
#include <kora/error.h>
#include <kora/jam.h>
#include <kora/om.h>
#include <kora/property.h>
#include <kora/str.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "jam_internal.h"

namespace Kora::Property {

namespace {

// Implements typed property values that turn into text and back, an ordered list that owns such
// values, and a process-wide table from class name to property owner. A getter left at its base
// version, or text that doesn't parse, raises an error instead of returning a default. Callers
// find an owner through PropertyMapper, which climbs the described superclasses and falls back to
// a base owner that knows no properties. An owner answers its own names and hands the rest to its
// superclass owner. Owners enter the table in their constructors and leave it in the Owner
// destructor.
[[noreturn]] void WrongKind(const char* asked, Kind kind) {
  ERROR_raise(__FILE__, __LINE__, JAM_ERR_PROPERTY_KIND, "A property value of kind %d read as %s",
              static_cast<int>(kind), asked);
}

[[noreturn]] void BadText(const char* text, const char* kind) {
  ERROR_raise(__FILE__, __LINE__, JAM_ERR_NAMED_ATTRIBUTE, "\"%s\" is not a %s value", text ? text : "", kind);
}

// Accepts a whole decimal number in the 32-bit range and nothing after it: "42" passes, "42x" and
// "" do not. On failure *value may already be overwritten.
bool ParseInt(const char* text, long* value) {
  if (text == nullptr || *text == '\0') return false;
  errno = 0;
  char* end = nullptr;
  *value = std::strtol(text, &end, 10);
  // Where long has 64 bits, 3000000000 parses without errno, so the explicit bounds refuse it;
  // where long has 32 bits, errno does.
  return errno == 0 && *end == '\0' && *value >= INT32_MIN && *value <= INT32_MAX;
}

}  // namespace

// These base versions convert nothing: a getter that a kind doesn't override raises with the
// value's own kind.
int Value::GetInteger() const { WrongKind("an integer", GetKind()); }
double Value::GetDouble() const { WrongKind("a double", GetKind()); }
bool Value::GetLogical() const { WrongKind("a logical", GetKind()); }
int Value::GetEnum() const { WrongKind("an enumeration", GetKind()); }
const char* Value::GetString() const { WrongKind("a string", GetKind()); }
tag_t Value::GetTag() const { WrongKind("a tag", GetKind()); }
void* Value::GetSubobject() const { WrongKind("a subobject", GetKind()); }

std::string Integer::ToText() const { return std::to_string(value_); }
std::unique_ptr<Value> Integer::FromText(const char* text) const {
  long value = 0;
  if (!ParseInt(text, &value)) BadText(text, "integer");
  auto made = std::make_unique<Integer>();
  made->SetValue(static_cast<int>(value));
  return made;
}
std::unique_ptr<Value> Integer::Clone() const { return std::make_unique<Integer>(*this); }

std::string Double::ToText() const {
  char buffer[40];
  // Seventeen significant digits let any finite double survive the trip through FromText, at the
  // price of output such as 0.10000000000000001 for 0.1.
  std::snprintf(buffer, sizeof buffer, "%.17g", value_);
  return buffer;
}
std::unique_ptr<Value> Double::FromText(const char* text) const {
  if (text == nullptr || *text == '\0') BadText(text, "double");
  errno = 0;
  char* end = nullptr;
  const double value = std::strtod(text, &end);
  // strtod itself accepts "inf" and "nan", so the isfinite test is what refuses them; errno
  // catches results out of range such as 1e999.
  if (errno != 0 || *end != '\0' || !std::isfinite(value)) BadText(text, "double");
  auto made = std::make_unique<Double>();
  made->SetValue(value);
  return made;
}
std::unique_ptr<Value> Double::Clone() const { return std::make_unique<Double>(*this); }

std::unique_ptr<Value> Logical::FromText(const char* text) const {
  auto made = std::make_unique<Logical>();
  if (STR_compare_i(text, "1") == 0 || STR_compare_i(text, "true") == 0) {
    made->SetValue(true);
  } else if (STR_compare_i(text, "0") == 0 || STR_compare_i(text, "false") == 0) {
    made->SetValue(false);
  } else {
    BadText(text, "logical");
  }
  return made;
}
std::unique_ptr<Value> Logical::Clone() const { return std::make_unique<Logical>(*this); }

// Matches the name exactly, case included; the first member wins among duplicates, and *value
// stays untouched on a miss.
bool EnumMap::ValueOf(const std::string& name, int* value) const {
  for (const auto& [member, number] : members_) {
    if (member == name) {
      *value = number;
      return true;
    }
  }
  return false;
}

// The returned pointer refers into the map, so it holds only while the map lives and its members
// aren't changed.
const std::string* EnumMap::NameOf(int value) const {
  for (const auto& [member, number] : members_) {
    if (number == value) return &member;
  }
  return nullptr;
}

const char* Enum::GetName() const {
  const std::string* name = map_->NameOf(value_);
  return name != nullptr ? name->c_str() : nullptr;
}

// A value without a member name is written as its number, which FromText will then refuse because
// no member has it.
std::string Enum::ToText() const {
  const char* name = GetName();
  return name != nullptr ? name : std::to_string(value_);
}

std::unique_ptr<Value> Enum::FromText(const char* text) const {
  int value = 0;
  long number = 0;
  // Names are tried before numbers. With members A=1 and B=2, both "B" and "2" give 2, while "7"
  // raises because a number must belong to a member.
  if (!map_->ValueOf(text != nullptr ? text : "", &value)) {
    if (!ParseInt(text, &number) || map_->NameOf(static_cast<int>(number)) == nullptr) BadText(text, "member");
    value = static_cast<int>(number);
  }
  auto made = std::make_unique<Enum>(*map_, *names_);
  made->SetValue(value);
  return made;
}

std::unique_ptr<Value> Enum::Clone() const { return std::make_unique<Enum>(*this); }

StringVector Enum::CreateStringVector(const char* comma_separated) {
  StringVector names;
  std::string text = comma_separated != nullptr ? comma_separated : "";
  size_t start = 0;
  // The test is <= so that the piece after the last comma is visited too. "Red, ,Blue" gives "Red"
  // and "Blue": blanks are trimmed and empty pieces dropped.
  while (start <= text.size()) {
    size_t end = text.find(',', start);
    if (end == std::string::npos) end = text.size();
    std::string name = text.substr(start, end - start);
    const size_t first = name.find_first_not_of(" \t");
    const size_t last = name.find_last_not_of(" \t");
    name = first == std::string::npos ? std::string() : name.substr(first, last - first + 1);
    if (!name.empty()) names.push_back(name);
    start = end + 1;
  }
  return names;
}

// Pairs names and values by position, so values needs at least names.size() entries. A piece
// dropped by CreateStringVector takes no position, and the names after it move up by one.
EnumMap Enum::CreateEnumMap(const StringVector& names, const int* values) {
  EnumMap map;
  for (size_t i = 0; i < names.size(); ++i) map.Add(names[i], values[i]);
  return map;
}

std::unique_ptr<Value> String::FromText(const char* text) const {
  auto made = std::make_unique<String>();
  made->SetValue(text);
  return made;
}
std::unique_ptr<Value> String::Clone() const { return std::make_unique<String>(*this); }

std::unique_ptr<Value> UtfString::FromText(const char* text) const {
  auto made = std::make_unique<UtfString>();
  made->SetValue(text);
  return made;
}
std::unique_ptr<Value> UtfString::Clone() const { return std::make_unique<UtfString>(*this); }

std::unique_ptr<Value> Tag::FromText(const char* text) const {
  long value = 0;
  // ParseInt caps the number at 2147483647 and the second test refuses negatives, so the cast to
  // tag_t gets a value from 0 up to that.
  if (!ParseInt(text, &value) || value < 0) BadText(text, "tag");
  auto made = std::make_unique<Tag>();
  made->SetValue(static_cast<tag_t>(value));
  return made;
}
std::unique_ptr<Value> Tag::Clone() const { return std::make_unique<Tag>(*this); }

std::string Subobject::ToText() const {
  if (object_ == nullptr) return class_name_ + " null";
  // The pointer is checked before its tag is asked for; one that is no longer valid prints as tag
  // 0, distinct from the "null" of an unset object.
  const tag_t tag = OM_is_valid_pointer(object_) ? TAG_ask_tag_of_pointer(static_cast<Kora::OM::Object*>(object_)) : 0;
  return class_name_ + " " + std::to_string(tag);
}
std::unique_ptr<Value> Subobject::FromText(const char* text) const { BadText(text, "subobject"); }
std::unique_ptr<Value> Subobject::Clone() const { return std::make_unique<Subobject>(*this); }

Array::Array() : values_(std::make_unique<List>(1)) {}
Array::~Array() = default;
void Array::SetValue(const List& values) { *values_ = values; }
// Nested arrays come out nested, as in "[[1,2],3]". The text is for output only, since FromText
// raises for arrays.
std::string Array::ToText() const {
  std::string text = "[";
  for (int i = 0; i < values_->Count(); ++i) text += (i ? "," : "") + values_->ValueAt(i)->ToText();
  return text + "]";
}
std::unique_ptr<Value> Array::FromText(const char* text) const { BadText(text, "array"); }
// The list sits behind a unique_ptr, which can't be copied, so the clone gets its own list and
// SetValue deep-copies the entries into it.
std::unique_ptr<Value> Array::Clone() const {
  auto made = std::make_unique<Array>();
  made->SetValue(*values_);
  return made;
}

List::List(const List& other) : mode_(other.mode_) { *this = other; }

List& List::operator=(const List& other) {
  // Without this test, self-assignment would clear the entries before they could be cloned.
  if (this == &other) return *this;
  mode_ = other.mode_;
  entries_.clear();
  for (const auto& [name, value] : other.entries_) {
    // Each value is cloned, so the two lists share nothing; an entry holding null stays null and
    // keeps its place.
    entries_.emplace_back(name, value ? value->Clone() : nullptr);
  }
  return *this;
}

// Takes ownership of value. An existing name keeps its position and its old value is destroyed; a
// new name goes to the end. A null name counts as the empty one, which entries made by Append also
// carry.
void List::SetValue(const char* name, Value* value) {
  std::unique_ptr<Value> held(value);
  const std::string key = name != nullptr ? name : "";
  for (auto& entry : entries_) {
    if (entry.first == key) {
      entry.second = std::move(held);
      return;
    }
  }
  entries_.emplace_back(key, std::move(held));
}

void List::Append(Value* value) { entries_.emplace_back(std::string(), std::unique_ptr<Value>(value)); }

// The list keeps ownership, so the pointer dies when the entry is replaced or the list is
// reassigned. Null means either no such name or an entry that holds null.
Value* List::GetProperty(const char* name) const {
  const std::string key = name != nullptr ? name : "";
  for (const auto& entry : entries_) {
    if (entry.first == key) return entry.second.get();
  }
  return nullptr;
}

// Takes the owner out of the table, so later lookups can't return a destroyed object.
Owner::~Owner() { Kora::JAM::PropertyMapper::UnregisterPropertyOwner(this); }
void Owner::GetPropertyValues(void*, List&) {}
void Owner::SetPropertyValues(void*, List&) {}
Value* Owner::GetPropertyValue(void*, const char*) { return nullptr; }
int Owner::SetPropertyValue(void*, const char*, Value*) { return JAM_ERR_NO_PROPERTY; }

}  // namespace Kora::Property

namespace Kora::JAM {

namespace {

// The table only borrows the owner and doesn't delete it.
struct Registration {
  std::string class_name;
  std::string superclass;
  Kora::Property::Owner* owner = nullptr;
};

struct Mapper {
  std::vector<Registration> owners;
  Kora::Property::Owner base;  // answers what no owner of a class knows
};

Mapper& TheMapper() {
  // Deliberately left undeleted: static owners unregister themselves while the process exits, and
  // the table must still exist then.
  static Mapper* mapper = new Mapper;
  return *mapper;
}

Kora::Property::Owner* OwnerRegisteredFor(const std::string& class_name) {
  for (const auto& r : TheMapper().owners) {
    if (r.class_name == class_name) return r.owner;
  }
  return nullptr;
}

}  // namespace

// A class has at most one owner, while one owner may be registered for several classes. A null
// owner raises the same error as a second registration.
void PropertyMapper::RegisterPropertyOwner(const char* class_name, const char* superclass_name,
                                           Kora::Property::Owner* owner) {
  const std::string name = class_name != nullptr ? class_name : "";
  if (owner == nullptr || OwnerRegisteredFor(name) != nullptr) {
    ERROR_raise(__FILE__, __LINE__, JAM_ERR_OWNER_REGISTERED, "Class %s has a property owner already", name.c_str());
  }
  TheMapper().owners.push_back({name, superclass_name != nullptr ? superclass_name : "", owner});
  Kora::JAM::detail::NoteRegistration("property_owner " + name + " " +
                                      (superclass_name != nullptr ? superclass_name : ""));
}

void PropertyMapper::UnregisterPropertyOwner(const Kora::Property::Owner* owner) {
  auto& owners = TheMapper().owners;
  // Runs through the whole table because the same owner can stand under several class names; erase
  // returns the next entry to look at.
  for (auto it = owners.begin(); it != owners.end();) {
    if (it->owner == owner) {
      Kora::JAM::detail::NoteRegistration("~property_owner " + it->class_name);
      it = owners.erase(it);
    } else {
      ++it;
    }
  }
}

// Never returns null. If class A has no owner but its described superclass B has one, asking for A
// gives B's owner; an unknown or empty name gives the base owner.
Kora::Property::Owner* PropertyMapper::GetPropertyOwner(const char* class_name) {
  std::string name = class_name != nullptr ? class_name : "";
  // Walk up the described superclasses until a class with an owner.
  for (int guard = 0; !name.empty() && guard < 64; ++guard) {
    if (Kora::Property::Owner* owner = OwnerRegisteredFor(name)) return owner;
    const ClassDescription* description = Types::FindClass(name.c_str());
    name = description != nullptr ? description->superclass : std::string();
  }
  return &TheMapper().base;
}

// Uses the superclass given at registration, and the first entry if the owner has several. An
// unregistered owner gets the base owner.
Kora::Property::Owner* PropertyMapper::GetSuperclassOwner(const Kora::Property::Owner* owner) {
  for (const auto& r : TheMapper().owners) {
    if (r.owner == owner) {
      return r.superclass.empty() ? &TheMapper().base : GetPropertyOwner(r.superclass.c_str());
    }
  }
  return &TheMapper().base;
}

std::string PropertyMapper::GetOwnerClassName(const Kora::Property::Owner* owner) {
  for (const auto& r : TheMapper().owners) {
    if (r.owner == owner) return r.class_name;
  }
  return std::string();
}

namespace {

// "QVOpen.TaggedObject": the read-only property "Tag" of an object-manager object.
class TaggedObjectOwner : public TaggedObjectPropertyOwner {
 public:
  TaggedObjectOwner() { PropertyMapper::RegisterPropertyOwner("QVOpen.TaggedObject", "QVOpen.Object", this); }
  void GetPropertyValues(void* object, Kora::Property::List& list) override {
    list.SetValue("Tag", Make(object));
    PropertyMapper::GetSuperclassOwner(this)->GetPropertyValues(object, list);
  }
  Kora::Property::Value* GetPropertyValue(void* object, const char* name) override {
    // Asking for a single property needs an object, whereas GetPropertyValues lists a null object
    // with NULL_TAG.
    if (object == nullptr) ERROR_raise(__FILE__, __LINE__, 68, "null ptr");
    if (STR_compare_i(name, "Tag") == 0) return Make(object);
    return PropertyMapper::GetSuperclassOwner(this)->GetPropertyValue(object, name);
  }
  int SetPropertyValue(void* object, const char* name, Kora::Property::Value* value) override {
    // Answering here keeps the name from travelling up the chain and coming back as
    // JAM_ERR_NO_PROPERTY.
    if (STR_compare_i(name, "Tag") == 0) return 0;  // read only
    return PropertyMapper::GetSuperclassOwner(this)->SetPropertyValue(object, name, value);
  }

 private:
  // Makes a new value on each call, which the list adopts in GetPropertyValues. The cast requires
  // object to point to a Kora::OM::Object.
  static Kora::Property::Value* Make(void* object) {
    auto* tag = new Kora::Property::Tag;
    tag->SetValue(object != nullptr ? TAG_ask_tag_of_pointer(static_cast<Kora::OM::Object*>(object)) : NULL_TAG);
    return tag;
  }
};

// Adds no properties of its own; it gives the chain a registered end below the base owner.
class ObjectOwner : public Kora::Property::Owner {
 public:
  ObjectOwner() { PropertyMapper::RegisterPropertyOwner("QVOpen.Object", "", this); }
};

// Constructing these statics registers both classes at start-up. Their order doesn't matter to
// lookups, as a superclass owner is searched for at each call.
ObjectOwner g_object_owner;
TaggedObjectOwner g_tagged_owner;

}  // namespace

}  // namespace Kora::JAM
