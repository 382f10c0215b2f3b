// Property owners of the automation classes, made from a table of properties: each property is
// read through the class's unjournalled interface and written through its journalled interface,
// known by its CamelCase name and its snake_case name without regard to case; a name the table
// does not hold goes to the owner of the superclass.
#pragma once

#include <kora/error.h>
#include <kora/jam.h>
#include <kora/om.h>
#include <kora/property.h>
#include <kora/sm.h>

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace Kora::Automation {

// "GravityCenterX" gives "gravity_center_x": split before each capital after the first, joined
// with "_", in lower case.
std::string SnakeCaseName(const char* camel_case);
// Whether `name` is the property's CamelCase or snake_case name, compared without regard to case.
bool IsPropertyName(const char* name, const std::string& camel_case, const std::string& snake_case);

// A UTF-8 text in the process's locale encoding, as UString::from_locale reads it back: as it is
// in a UTF-8 locale, else one ISO-8859-1 byte per character. False when the text is not UTF-8 or
// holds a character the locale's encoding lacks.
bool LocaleTextOf(const char* utf8, std::string* locale);

// An enumeration's member names and value map, made once from "A,B,C" and the values.
struct EnumTable {
  Kora::Property::StringVector names;
  Kora::Property::EnumMap map;
  static EnumTable Make(const char* comma_separated, std::initializer_list<int> values);
};

enum class PropertyKind { Enum, String, Double, Logical, Integer, Subobject, TextArray, Tag };

// One row of an owner's table, for an object of class Object whose interface is Interface.
template <class Interface, class Object>
struct PropertyRow {
  std::string name;
  std::string snake;  // empty when it differs from the name only in case
  PropertyKind kind;
  std::string subobject_class;
  const EnumTable& (*enum_table)() = nullptr;  // built on first use
  // Reads through the interface into a new value (the object may be null: the zero value).
  std::function<int(Interface*, Object*, Kora::Property::Value**)> get;
  // Writes the value through the interface; empty for a property that cannot be set.
  std::function<int(Interface*, Object*, const Kora::Property::Value&)> set;
  int line = 0;
};

namespace detail {
[[noreturn]] void RaisePropertyError(const char* source, int line, int code, const char* text);
std::string RowSnakeName(const char* name);
// The object as an interface's operation takes it: the object itself, or its tag.
template <class Handle, class Object>
Handle HandleOf(Object* object) {
  if constexpr (std::is_same_v<Handle, tag_t>) {
    return object->askTag();
  } else {
    return object;
  }
}
}  // namespace detail

// The rows of an owner's table, made from the interface's operations.
template <class Interface, class Object>
struct Rows {
  using Row = PropertyRow<Interface, Object>;

  static Row Make(const char* name, PropertyKind kind, int line) {
    Row row;
    row.name = name;
    row.snake = detail::RowSnakeName(name);
    row.kind = kind;
    row.line = line;
    return row;
  }

  static Row Logical(const char* name, int (Interface::*get)(Object*, bool*), int (Interface::*set)(Object*, bool) = nullptr,
                     int line = __builtin_LINE()) {
    Row row = Make(name, PropertyKind::Logical, line);
    row.get = [get](Interface* i, Object* o, Kora::Property::Value** out) {
      bool value = false;
      const int status = o != nullptr ? (i->*get)(o, &value) : 0;
      auto* made = new Kora::Property::Logical;
      made->SetValue(value);
      *out = made;
      return status;
    };
    if (set != nullptr) {
      row.set = [set](Interface* i, Object* o, const Kora::Property::Value& v) { return (i->*set)(o, v.GetLogical()); };
    }
    return row;
  }

  static Row Integer(const char* name, int (Interface::*get)(Object*, int*), int (Interface::*set)(Object*, int) = nullptr,
                     int line = __builtin_LINE()) {
    Row row = Make(name, PropertyKind::Integer, line);
    row.get = [get](Interface* i, Object* o, Kora::Property::Value** out) {
      int value = 0;
      const int status = o != nullptr ? (i->*get)(o, &value) : 0;
      auto* made = new Kora::Property::Integer;
      made->SetValue(value);
      *out = made;
      return status;
    };
    if (set != nullptr) {
      row.set = [set](Interface* i, Object* o, const Kora::Property::Value& v) { return (i->*set)(o, v.GetInteger()); };
    }
    return row;
  }

  static Row Double(const char* name, int (Interface::*get)(Object*, double*),
                    int (Interface::*set)(Object*, double) = nullptr, int line = __builtin_LINE()) {
    Row row = Make(name, PropertyKind::Double, line);
    row.get = [get](Interface* i, Object* o, Kora::Property::Value** out) {
      double value = 0.0;
      const int status = o != nullptr ? (i->*get)(o, &value) : 0;
      auto* made = new Kora::Property::Double;
      made->SetValue(value);
      *out = made;
      return status;
    };
    if (set != nullptr) {
      row.set = [set](Interface* i, Object* o, const Kora::Property::Value& v) { return (i->*set)(o, v.GetDouble()); };
    }
    return row;
  }

  // An object the property names by its tag (a feature, an object of the model).
  static Row Tag(const char* name, int (Interface::*get)(Object*, tag_t*), int (Interface::*set)(Object*, tag_t) = nullptr,
                 int line = __builtin_LINE()) {
    Row row = Make(name, PropertyKind::Tag, line);
    row.get = [get](Interface* i, Object* o, Kora::Property::Value** out) {
      tag_t value = NULL_TAG;
      const int status = o != nullptr ? (i->*get)(o, &value) : 0;
      auto* made = new Kora::Property::Tag;
      made->SetValue(value);
      *out = made;
      return status;
    };
    if (set != nullptr) {
      row.set = [set](Interface* i, Object* o, const Kora::Property::Value& v) { return (i->*set)(o, v.GetTag()); };
    }
    return row;
  }

  // An object the getter answers by pointer, held by its tag (NULL_TAG for none).
  template <class T>
  static Row ObjectTag(const char* name, int (Interface::*get)(Object*, T**), int line = __builtin_LINE()) {
    Row row = Make(name, PropertyKind::Tag, line);
    row.get = [get](Interface* i, Object* o, Kora::Property::Value** out) {
      T* value = nullptr;
      const int status = o != nullptr ? (i->*get)(o, &value) : 0;
      auto* made = new Kora::Property::Tag;
      made->SetValue(status == 0 && value != nullptr ? OM_ask_object_tag(value) : NULL_TAG);
      *out = made;
      return status;
    };
    return row;
  }

  // A text the getter copies (freed with SM_free once it is in the value). The operations take
  // the object or its tag (`H`), as the class's interface has them.
  template <class H, class Value = Kora::Property::String>
  static Row Text(const char* name, int (Interface::*get)(H, char**),
                  int (Interface::*set)(std::type_identity_t<H>, const char*) = nullptr, int line = __builtin_LINE()) {
    Row row = Make(name, PropertyKind::String, line);
    row.get = [get](Interface* i, Object* o, Kora::Property::Value** out) {
      char* text = nullptr;
      const int status = o != nullptr ? (i->*get)(detail::HandleOf<H>(o), &text) : 0;
      auto* made = new Value;
      made->SetValue(text);
      SM_free(text);
      *out = made;
      return status;
    };
    if (set != nullptr) {
      row.set = [set](Interface* i, Object* o, const Kora::Property::Value& v) {
        return (i->*set)(detail::HandleOf<H>(o), v.GetString());
      };
    }
    return row;
  }

  // A text in UTF-8 whatever the locale (a name), held as a UTF string value.
  static Row UtfText(const char* name, int (Interface::*get)(Object*, char**),
                     int (Interface::*set)(Object*, const char*) = nullptr, int line = __builtin_LINE()) {
    return Text<Object*, Kora::Property::UtfString>(name, get, set, line);
  }

  // A text read as a UTF string that cannot be changed by name: a write is accepted and changes
  // nothing, so that a list read from the object can be written back whole.
  // The row made read-only by name: a write is accepted and changes nothing.
  static Row Fixed(Row row) {
    row.set = [](Interface*, Object*, const Kora::Property::Value&) { return 0; };
    return row;
  }

  template <class H>
  static Row FixedUtfText(const char* name, int (Interface::*get)(H, char**), int line = __builtin_LINE()) {
    Row row = Text<H, Kora::Property::UtfString>(name, get, nullptr, line);
    row.set = [](Interface*, Object*, const Kora::Property::Value&) { return 0; };
    return row;
  }

  // A text whose setter takes the locale's encoding while its getter answers UTF-8: the value
  // (UTF-8, as the getter gave it) is put into the locale encoding before the setter reads it
  // back, so that a text read and written again stays as it was. A text the locale cannot hold
  // is refused with JAM_ERR_NAMED_ATTRIBUTE rather than stored altered.
  static Row LocaleText(const char* name, int (Interface::*get)(Object*, char**),
                        int (Interface::*set)(Object*, const char*), int line = __builtin_LINE()) {
    Row row = Text(name, get, nullptr, line);
    row.set = [set](Interface* i, Object* o, const Kora::Property::Value& v) {
      std::string locale;
      if (!LocaleTextOf(v.GetString(), &locale)) return JAM_ERR_NAMED_ATTRIBUTE;
      return (i->*set)(o, locale.c_str());
    };
    return row;
  }

  template <class E, class H>
  static Row Enumeration(const char* name, const EnumTable& (*table)(), int (Interface::*get)(H, E*),
                         int (Interface::*set)(std::type_identity_t<H>, E) = nullptr, int line = __builtin_LINE()) {
    Row row = Make(name, PropertyKind::Enum, line);
    row.enum_table = table;
    row.get = [get, table](Interface* i, Object* o, Kora::Property::Value** out) {
      E value{};
      const int status = o != nullptr ? (i->*get)(detail::HandleOf<H>(o), &value) : 0;
      const EnumTable& t = table();
      auto* made = new Kora::Property::Enum(t.map, t.names);
      made->SetValue(static_cast<int>(value));
      *out = made;
      return status;
    };
    if (set != nullptr) {
      row.set = [set](Interface* i, Object* o, const Kora::Property::Value& v) {
        return (i->*set)(detail::HandleOf<H>(o), static_cast<E>(v.GetEnum()));
      };
    }
    return row;
  }

  // An object the property holds (a selection list, an expression), never set through the owner.
  template <class T, class H>
  static Row Subobject(const char* name, const char* class_name, int (Interface::*get)(H, T**),
                       int line = __builtin_LINE()) {
    Row row = Make(name, PropertyKind::Subobject, line);
    row.subobject_class = class_name;
    row.get = [get, class_name](Interface* i, Object* o, Kora::Property::Value** out) {
      T* value = nullptr;
      const int status = o != nullptr ? (i->*get)(detail::HandleOf<H>(o), &value) : 0;
      auto* made = new Kora::Property::Subobject;
      if constexpr (std::is_base_of_v<Kora::OM::Object, T>) {
        made->SetSubobject(static_cast<Kora::OM::Object*>(value));
      } else {
        made->SetSubobject(value);
      }
      made->SetClassName(class_name);
      *out = made;
      return status;
    };
    return row;
  }
};

// The owner of one class: its rows in the class's order; the readable rows are listed by get
// all, the settable ones written by set all in the same order. The object handed to the owner
// is the object-manager object of the automation object.
template <class Interface, class Object>
class TableOwner : public Kora::JAM::TaggedObjectPropertyOwner {
 public:
  using Row = PropertyRow<Interface, Object>;

  // Registers the owner with the property mapper; `source` names the owner in raised errors.
  TableOwner(const char* class_name, const char* superclass, const char* source, std::vector<Row> rows)
      : class_name_(class_name), source_(source), rows_(std::move(rows)) {
    Kora::JAM::PropertyMapper::RegisterPropertyOwner(class_name, superclass, this);
  }

  void GetPropertyValues(void* object, Kora::Property::List& list) override {
    for (const Row& row : rows_) list.SetValue(row.name.c_str(), MakePropertyValue(object, row));
    Super()->GetPropertyValues(object, list);
  }

  // Rows whose name the list lacks are left as they are.
  void SetPropertyValues(void* object, Kora::Property::List& list) override {
    for (const Row& row : rows_) {
      if (!row.set) continue;
      Kora::Property::Value* value = list.GetProperty(row.name.c_str());
      if (value == nullptr) continue;
      SetPropertyValue(object, row.name.c_str(), value);
    }
    Super()->SetPropertyValues(object, list);
  }

  Kora::Property::Value* GetPropertyValue(void* object, const char* name) override {
    if (object == nullptr) detail::RaisePropertyError(source_, __LINE__, 68, "null ptr");
    if (const Row* row = Find(name, false)) return MakePropertyValue(object, *row);
    return Super()->GetPropertyValue(object, name);
  }

  int SetPropertyValue(void* object, const char* name, Kora::Property::Value* value) override {
    const Row* row = Find(name, true);
    if (row == nullptr) return Super()->SetPropertyValue(object, name, value);
    if (object == nullptr || value == nullptr) detail::RaisePropertyError(source_, row->line, 68, "null ptr");
    const int status = row->set(Journalled(), Target(object), *value);
    if (status != 0) detail::RaisePropertyError(source_, row->line, status, "prop err");
    return status;
  }

  const std::vector<Row>& GetRows() const { return rows_; }

 private:
  Kora::Property::Owner* Super() const { return Kora::JAM::PropertyMapper::GetSuperclassOwner(this); }

  const Row* Find(const char* name, bool settable) const {
    for (const Row& row : rows_) {
      if (settable && !row.set) continue;
      if (IsPropertyName(name, row.name, row.snake)) return &row;
    }
    return nullptr;
  }

  Object* Target(void* object) const {
    if (object == nullptr) return nullptr;
    auto* typed = dynamic_cast<Object*>(static_cast<Kora::OM::Object*>(object));
    if (typed == nullptr) detail::RaisePropertyError(source_, __LINE__, OM_ERR_WRONG_CLASS, "wrong object");
    return typed;
  }

  Interface* Journalled() const { return Typed(Kora::JAM::ClassInitializer::GetJournalledInterface(class_name_)); }
  Interface* Unjournalled() const { return Typed(Kora::JAM::ClassInitializer::GetUnjournalledInterface(class_name_)); }
  Interface* Typed(Kora::JAM::IJAInterface* found) const {
    auto* typed = dynamic_cast<Interface*>(found);
    if (typed == nullptr) ERROR_internal(__FILE__, __LINE__, "No interface of %s for its property owner", class_name_);
    return typed;
  }

  // The row's value of the object (its zero value without an object).
  Kora::Property::Value* MakePropertyValue(void* object, const Row& row) const {
    Kora::Property::Value* made = nullptr;
    Object* target = Target(object);
    const int status = row.get(target != nullptr ? Unjournalled() : nullptr, target, &made);
    if (status != 0) {
      delete made;
      detail::RaisePropertyError(source_, row.line, status, "prop err");
    }
    return made;
  }

  const char* class_name_;
  const char* source_;
  std::vector<Row> rows_;
};

}  // namespace Kora::Automation
