// User attributes of host objects (Kora::Attr): values of a type with a title, an optional
// category, a unit for numbers and a cache mark, kept on their holder object (a part's attribute
// holder, a part occurrence, any other object). An attribute is plain (one value) or an array
// (elements by index, each with a value of the attribute's type); a value carries a value alias
// (the text shown for it) and its localised form, may be driven by an expression (it then reads as
// the expression's value) and, for a String, may be a reference. Each value is an object of its
// holder's part owned by the holder: it is filed with the part (unless the holder is never filed),
// undone with the part and deleted with its holder.
#pragma once

#include <kora/part_unit.h>
#include <kora/tag.h>
#include <kora/ustring.h>

#include <vector>

constexpr int ATTR_ERR_BAD_HOLDER = 890001;  // the holder tag names no live object
constexpr int ATTR_ERR_BAD_TITLE = 890002;   // a null or empty title, or one longer than 128 characters
constexpr int ATTR_ERR_BAD_TYPE = 890003;  // a type other than 1 to 6, or a value of another type than its description
constexpr int ATTR_ERR_TYPE_CONFLICT = 890004;  // the holder has an attribute of that title of another type
constexpr int ATTR_ERR_TITLE_IN_USE = 890005;   // a new title that another attribute of the holder has
constexpr int ATTR_ERR_BAD_UNIT = 890006;       // a unit on an attribute that is no number
constexpr int ATTR_ERR_ARRAY_CONFLICT = 890012;  // an array write to a plain attribute of the title, or the reverse
constexpr int ATTR_ERR_BAD_ELEMENT = 890013;     // a negative element index of an array

namespace Kora::Attr {

// Attribute types of the host.
enum Type : int {
  Null = 1,
  Boolean = 2,
  Integer = 3,
  Number = 4,
  String = 5,
  Date = 6,
  // In a description only: any type (look-ups by title alone).
  AnyType = 100
};

// What an attribute is found by. Titles match without regard to case; a description without a
// category matches attributes of every category; type AnyType matches every type. A description
// that names an element index finds that element of an array (index 0: a plain attribute too);
// one that names none finds the attribute as a whole (its lowest element, when reading). The array
// flag tells a write that the attribute is an array. A Number attribute's unit type belongs to its
// description (every element of an array has it); a write that gives none keeps the stored one.
class Desc {
 public:
  static constexpr int kNoElement = -1;
  Desc() = default;
  Desc(const UString& title, int type) : title_(title), type_(type) {}
  Desc(const UString& category, const UString& title, int type) : category_(category), title_(title), type_(type) {}
  const UString& GetCategory() const { return category_; }
  const UString& GetTitle() const { return title_; }
  int GetType() const { return type_; }
  void SetCategory(const UString& category) { category_ = category; }
  void SetTitle(const UString& title) { title_ = title; }
  void SetType(int type) { type_ = type; }
  bool IsArray() const { return array_; }
  void SetArray(bool array) { array_ = array; }
  bool HasElementIndex() const { return element_index_ != kNoElement; }
  int GetElementIndex() const { return element_index_; }
  void SetElementIndex(int index) { element_index_ = index; }
  void ClearElementIndex() { element_index_ = kNoElement; }
  // The unit type of a Number attribute (invalid: none); not used to find an attribute.
  const Part::Unit::TypeRef& GetUnitType() const { return unit_; }
  void SetUnitType(const Part::Unit::TypeRef& unit) { unit_ = unit; }

 private:
  UString category_;
  UString title_;
  int type_ = AnyType;
  bool array_ = false;
  int element_index_ = kNoElement;
  Part::Unit::TypeRef unit_;
};

// Descriptions in order (the arguments a command requires, for example).
using DescVector = std::vector<Desc>;

// A value of an attribute.
class Attr {
 public:
  Attr() = default;
  explicit Attr(int type) : type_(type) {}
  static Attr MakeNumber(double value, const Part::Unit::TypeRef& unit = {});
  static Attr MakeString(const UString& value);
  static Attr MakeInteger(int value);
  static Attr MakeBoolean(bool value);

  int GetType() const { return type_; }
  void SetType(int type) { type_ = type; }
  double GetNumber() const { return number_; }
  void SetNumber(double value) { number_ = value; }
  int GetInteger() const { return integer_; }
  void SetInteger(int value) { integer_ = value; }
  bool GetBoolean() const { return boolean_; }
  void SetBoolean(bool value) { boolean_ = value; }
  // Texts of String attributes and the text of a Date.
  const UString& GetString() const { return text_; }
  void SetString(const UString& value) { text_ = value; }
  // The unit of a Number (invalid: none): the unit it is shown in. The value itself is kept as
  // given; the host's writers give it in the part's base unit of the unit's measure. Read back,
  // it carries the holder as its context.
  const Part::Unit::TypeRef& GetUnitType() const { return unit_; }
  void SetUnitType(const Part::Unit::TypeRef& unit) { unit_ = unit; }
  // A cache attribute holds a value the system derived and may replace; it can be out of date.
  bool IsCache() const { return cache_; }
  void SetCache(bool cache) { cache_ = cache; }
  bool IsOutOfDate() const { return out_of_date_; }
  void SetOutOfDate(bool out_of_date) { out_of_date_ = out_of_date; }
  // The text shown for the value, as given and localised.
  const UString& GetValueAlias() const { return alias_; }
  void SetValueAlias(const UString& alias) { alias_ = alias; }
  const UString& GetLocalizedValueAlias() const { return localized_alias_; }
  void SetLocalizedValueAlias(const UString& alias) { localized_alias_ = alias; }
  // The expression that drives the value (NULL_TAG: none).
  tag_t GetExpression() const { return expression_; }
  void SetExpression(tag_t expression) { expression_ = expression; }
  // A String value that is a reference.
  bool IsReference() const { return reference_; }
  void SetReference(bool reference) { reference_ = reference; }
  // The element of an array the value is (0 for a plain attribute).
  int GetElementIndex() const { return element_index_; }
  void SetElementIndex(int index) { element_index_ = index; }

  // Same type and value, unit and marks.
  friend bool operator==(const Attr&, const Attr&) = default;

 private:
  int type_ = Null;
  double number_ = 0.0;
  int integer_ = 0;
  bool boolean_ = false;
  UString text_;
  Part::Unit::TypeRef unit_;
  bool cache_ = false;
  bool out_of_date_ = false;
  UString alias_;
  UString localized_alias_;
  tag_t expression_ = NULL_TAG;
  bool reference_ = false;
  int element_index_ = 0;
};

// Values in order (those of the descriptions of a DescVector, for example).
using AttrVector = std::vector<Attr>;

// What a set changed, in this order: made the attribute (or the array element), its unit, its
// value (with its alias, expression and reference mark), its cache or out-of-date marks (or its
// category). True when any.
struct AttributeChangeResult {
  bool created = false;
  bool unit_changed = false;
  bool value_changed = false;
  bool marks_changed = false;
  bool Changed() const { return created || value_changed || unit_changed || marks_changed; }
  explicit operator bool() const { return Changed(); }
};

// Finds the holder's attribute that matches the description (without an element index: its
// lowest element) and copies it; false when none (also for a null or dead holder). A value driven
// by a live expression reads as the expression's value: a Number in the base unit of the
// expression's measure, an Integer rounded, a String as the expression's text.
bool GetUserAttribute(tag_t holder, const Desc& desc, Attr* attr);
// A value as text in the current locale (the C library's numeric locale): a Number in up to 15
// significant digits, an Integer in decimal, a Boolean "True" or "False", a String or Date its
// text, a Null "".
UString AskValueText(const Attr& attr);
// The description of the attribute found, filled in (category, title, type, array flag, element
// index and unit type as stored; the unit type in the holder's context).
bool GetUserAttributeDesc(tag_t holder, const Desc& desc, Desc* found);
// Sets the attribute of the description's title (and category, when given) to the value: made
// when the holder has none of that title, else changed in place. For an array description the
// element written is the description's element index, else the value's; a missing element is
// added. The description's type must be the value's type (1 to 6); a unit (of the value or of the
// description) only on a Number. The description's unit type, when it gives one, becomes the
// attribute's (for every element of an array; a new element takes the array's). A
// change marks the holder modified (PART_note_object_modified) and is logged for undo; an equal
// value changes nothing. Raises ATTR_ERR_BAD_HOLDER, ATTR_ERR_BAD_TITLE, ATTR_ERR_BAD_TYPE,
// ATTR_ERR_TYPE_CONFLICT, ATTR_ERR_BAD_UNIT, ATTR_ERR_ARRAY_CONFLICT, ATTR_ERR_BAD_ELEMENT.
AttributeChangeResult SetUserAttribute(tag_t holder, const Desc& desc, const Attr& attr);
// Removes what matches: the element the description names, or the whole attribute (every element
// of an array) when it names none; false when nothing matched.
bool RemoveUserAttribute(tag_t holder, const Desc& desc);
// Removes the whole attribute that matches, every element of an array, whatever element index the
// description names; false when nothing matched.
bool RemoveUserAttributeArray(tag_t holder, const Desc& desc);
// The holder's values: one per plain attribute, one per element of an array.
int GetUserAttributeCount(tag_t holder);
// Locks what matches (or frees it: without an element index, every element); a locked value keeps
// its value, and a set of it changes nothing. False when none matches.
bool SetUserAttributeLocked(tag_t holder, const Desc& desc, bool locked);
bool IsUserAttributeLocked(tag_t holder, const Desc& desc);
// Every value of the holder, in the order they were made, each with its full description.
std::vector<std::pair<Desc, Attr>> ListUserAttributes(tag_t holder);

namespace Restricted {
// Gives the attribute that matches the description a new title (its values, unit and position
// stay; every element of an array is retitled). False when none matches. ATTR_ERR_TITLE_IN_USE when another attribute
// has the new title; ATTR_ERR_BAD_TITLE for an empty new title.
bool EditUserAttributeTitle(tag_t holder, const Desc& desc, const UString& new_title);
}  // namespace Restricted

}  // namespace Kora::Attr
