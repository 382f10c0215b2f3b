// User attributes: one object per value (a plain attribute, or one element of an array), owned by
// its holder and referring to it, found through the holder's back references; set, read, removed
// and retitled through Kora::Attr.
#include <kora/attr.h>
#include <kora/attr_inheritance.h>
#include <kora/error.h>
#include <kora/exp.h>
#include <kora/om.h>
#include <kora/part_state.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace Kora::Attr {
namespace {

// Stores user attributes as tagged objects that point at their holder, and finds them again by
// walking the holder's back references, so there is no separate index to keep in step. Reads go
// through Find or FindAll and turn the stored object into a Desc and an Attr, letting a driving
// expression replace the stored value. SetUserAttribute checks its input, finds or creates the
// object, lets Write store the differences, then marks the holder modified and tells its
// inheritors. A title, compared without regard to case, stands for one type and one shape, plain
// or array, on a holder.
constexpr size_t kMaxTitle = 128;

// One stored value. Code here reads the members directly but changes them only through the OM_set_
// functions, with the attribute ids below. The value members exist side by side, and type tells
// which of them carries the value.
class UserAttribute : public OM::TaggedObject {
 public:
  UserAttribute(OM::ClassIdentifier class_id, void* argument) : OM::TaggedObject(class_id, argument) {}
  // The link that makes the attribute findable: AttributesOf accepts an object only if this tag is
  // the holder asked for.
  tag_t holder = NULL_TAG;
  char* category = nullptr;
  char* title = nullptr;
  // Fixed when the object is created. A later set with another type is refused rather than
  // converted, so the attribute must be removed first.
  int32_t type = Null;
  bool logical = false;
  int32_t integer = 0;
  double number = 0.0;
  // Holds the value of both String and Date attributes.
  char* text = nullptr;
  // The unit type's name rather than a reference to it; UnitOf resolves the name in the holder's
  // context at each read.
  char* unit = nullptr;
  bool cache = false;
  bool out_of_date = false;
  // Blocks SetUserAttribute for this object alone, so elements of one array can differ.
  bool locked = false;
  char* alias = nullptr;
  char* localized_alias = nullptr;
  // While this expression is valid, ReadExpression lets its value win over the stored one on
  // reading. The stored members are not updated by that.
  tag_t expression = NULL_TAG;
  bool reference = false;
  bool array = false;
  // Index within an array, zero or higher; a plain attribute has 0.
  int32_t element = 0;
  // The unit type name of the attribute's description (a Number's), beside the value's own unit.
  char* desc_unit = nullptr;
  static inline OM::AttributeId holderAttId, categoryAttId, titleAttId, typeAttId, logicalAttId, integerAttId,
      numberAttId, textAttId, unitAttId, cacheAttId, outOfDateAttId, lockedAttId, aliasAttId, localizedAliasAttId,
      expressionAttId, referenceAttId, arrayAttId, elementAttId, descUnitAttId;
};

// Attributes of holders that are never filed are never filed either.
class UserAttributeTransient : public UserAttribute {
 public:
  using UserAttribute::UserAttribute;
};

// The descriptors and registrations refer to these ids by address.
OM::ClassIdentifier UserAttributeClassId = 0;
OM::ClassIdentifier UserAttributeTransientClassId = 0;

// Each row ties a stored attribute to its id, name, number, kind and member accessor. The numbers
// run from 1 to 19 without a gap, and a new member needs its own id above as well as a row here.
const OM::AttributeDescriptor kAttributes[] = {
    {&UserAttributeClassId, &UserAttribute::holderAttId, "holder", nullptr, nullptr, 1, OM_ATT_TAG, OM_ELEMENTS_ONE, 0,
     0, OM::AccessMember<&UserAttribute::holder>},
    {&UserAttributeClassId, &UserAttribute::categoryAttId, "category", nullptr, nullptr, 2, OM_ATT_TEXT,
     OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&UserAttribute::category>},
    {&UserAttributeClassId, &UserAttribute::titleAttId, "title", nullptr, nullptr, 3, OM_ATT_TEXT, OM_ELEMENTS_ONE, 0,
     0, OM::AccessMember<&UserAttribute::title>},
    {&UserAttributeClassId, &UserAttribute::typeAttId, "type", nullptr, nullptr, 4, OM_ATT_INT, OM_ELEMENTS_ONE, 0, 0,
     OM::AccessMember<&UserAttribute::type>},
    {&UserAttributeClassId, &UserAttribute::logicalAttId, "logical", nullptr, nullptr, 5, OM_ATT_LOGICAL,
     OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&UserAttribute::logical>},
    {&UserAttributeClassId, &UserAttribute::integerAttId, "integer", nullptr, nullptr, 6, OM_ATT_INT, OM_ELEMENTS_ONE,
     0, 0, OM::AccessMember<&UserAttribute::integer>},
    {&UserAttributeClassId, &UserAttribute::numberAttId, "number", nullptr, nullptr, 7, OM_ATT_REAL, OM_ELEMENTS_ONE, 0,
     0, OM::AccessMember<&UserAttribute::number>},
    {&UserAttributeClassId, &UserAttribute::textAttId, "text", nullptr, nullptr, 8, OM_ATT_TEXT, OM_ELEMENTS_ONE, 0, 0,
     OM::AccessMember<&UserAttribute::text>},
    {&UserAttributeClassId, &UserAttribute::unitAttId, "unit", nullptr, nullptr, 9, OM_ATT_TEXT, OM_ELEMENTS_ONE, 0, 0,
     OM::AccessMember<&UserAttribute::unit>},
    {&UserAttributeClassId, &UserAttribute::cacheAttId, "cache", nullptr, nullptr, 10, OM_ATT_LOGICAL, OM_ELEMENTS_ONE,
     0, 0, OM::AccessMember<&UserAttribute::cache>},
    {&UserAttributeClassId, &UserAttribute::outOfDateAttId, "out_of_date", nullptr, nullptr, 11, OM_ATT_LOGICAL,
     OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&UserAttribute::out_of_date>},
    {&UserAttributeClassId, &UserAttribute::lockedAttId, "locked", nullptr, nullptr, 12, OM_ATT_LOGICAL,
     OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&UserAttribute::locked>},
    {&UserAttributeClassId, &UserAttribute::aliasAttId, "alias", nullptr, nullptr, 13, OM_ATT_TEXT, OM_ELEMENTS_ONE, 0,
     0, OM::AccessMember<&UserAttribute::alias>},
    {&UserAttributeClassId, &UserAttribute::localizedAliasAttId, "localized_alias", nullptr, nullptr, 14, OM_ATT_TEXT,
     OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&UserAttribute::localized_alias>},
    {&UserAttributeClassId, &UserAttribute::expressionAttId, "expression", nullptr, nullptr, 15, OM_ATT_TAG,
     OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&UserAttribute::expression>},
    {&UserAttributeClassId, &UserAttribute::referenceAttId, "reference", nullptr, nullptr, 16, OM_ATT_LOGICAL,
     OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&UserAttribute::reference>},
    {&UserAttributeClassId, &UserAttribute::arrayAttId, "array", nullptr, nullptr, 17, OM_ATT_LOGICAL, OM_ELEMENTS_ONE,
     0, 0, OM::AccessMember<&UserAttribute::array>},
    {&UserAttributeClassId, &UserAttribute::elementAttId, "element", nullptr, nullptr, 18, OM_ATT_INT, OM_ELEMENTS_ONE,
     0, 0, OM::AccessMember<&UserAttribute::element>},
    {&UserAttributeClassId, &UserAttribute::descUnitAttId, "desc_unit", nullptr, nullptr, 19, OM_ATT_TEXT,
     OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&UserAttribute::desc_unit>},
};

OM::ClassRegistration Registration(const char* name, OM::ClassIdentifier* id, const char* superclass, unsigned flags,
                                   int count, const OM::AttributeDescriptor* attributes, OM::CreateCallback create,
                                   OM::SizeFunction size) {
  return OM::SchemaClassRegistration("Kora::Attr", name, id, superclass, flags, count, attributes, create, size);
}

// The count comes from the table's size, so an added row is registered without a change here.
OM::ClassRegistrant g_attribute(Registration("Kora::Attr::UserAttribute", &UserAttributeClassId,
                                             "Kora::OM::TaggedObject", 0,
                                             static_cast<int>(sizeof kAttributes / sizeof kAttributes[0]), kAttributes,
                                             OM::Object::CustomConstructObjectFunction<UserAttribute>,
                                             OM::Object::SizeOfObjectFunction<UserAttribute>));
// Adds no attributes of its own. Objects in one source file are initialised in the order of their
// definitions, so the superclass is registered first.
OM::ClassRegistrant g_transient(Registration("Kora::Attr::UserAttributeTransient", &UserAttributeTransientClassId,
                                             "Kora::Attr::UserAttribute", OM_CLASS_FLAG_TRANSIENT, 0, nullptr,
                                             OM::Object::CustomConstructObjectFunction<UserAttributeTransient>,
                                             OM::Object::SizeOfObjectFunction<UserAttributeTransient>));

// Title, category and type; the element only when the description names one.
bool Matches(const UserAttribute& a, const Desc& desc) {
  if (!UString(a.title).equal_i(desc.GetTitle())) return false;
  // A description without a category matches attributes of every category.
  if (!desc.GetCategory().empty() && !UString(a.category).equal_i(desc.GetCategory())) return false;
  // Without an index in the description all elements of an array match, which is how FindAll
  // collects a whole array.
  if (desc.HasElementIndex() && a.element != desc.GetElementIndex()) return false;
  return desc.GetType() == AnyType || desc.GetType() == a.type;
}

// The holder's attributes in the order they were made.
std::vector<UserAttribute*> AttributesOf(tag_t holder) {
  std::vector<UserAttribute*> out;
  if (holder == NULL_TAG) return out;
  OM::Object* h = TAG_ask_pointer_of_tag(holder);
  if (h == nullptr) return out;
  for (OM::Object* o : OM_ask_referencing_objects(h)) {
    // Other kinds of object can refer to the holder too, and the cast below is valid only after
    // this test.
    if (!o->IsOfClass(UserAttributeClassId)) continue;
    auto* a = static_cast<UserAttribute*>(o);
    // An attribute may refer to this object through another member, for example as its driving
    // expression. Such an attribute belongs to a different holder and is left out.
    if (a->holder == holder) out.push_back(a);
  }
  return out;
}

// Every value that matches, in the order made.
std::vector<UserAttribute*> FindAll(tag_t holder, const Desc& desc) {
  std::vector<UserAttribute*> out;
  for (UserAttribute* a : AttributesOf(holder)) {
    if (Matches(*a, desc)) out.push_back(a);
  }
  return out;
}

// The value that matches; of an array asked as a whole, its lowest element.
UserAttribute* Find(tag_t holder, const Desc& desc) {
  UserAttribute* found = nullptr;
  for (UserAttribute* a : FindAll(holder, desc)) {
    // The strict comparison keeps the earliest made on a tie. For elements made in the order 2, 0,
    // 1 the result is element 0.
    if (found == nullptr || a->element < found->element) found = a;
  }
  return found;
}

// Ignores category, type and element, unlike FindAll. SetUserAttribute needs this wider search to
// notice conflicts that a matching description would hide.
std::vector<UserAttribute*> FindTitle(tag_t holder, const UString& title) {
  std::vector<UserAttribute*> out;
  for (UserAttribute* a : AttributesOf(holder)) {
    if (UString(a->title).equal_i(title)) out.push_back(a);
  }
  return out;
}

// For callers that must have a real object. They use the result without testing it, so they count
// on ERROR_raise not coming back.
OM::Object* Holder(tag_t holder) {
  OM::Object* h = holder == NULL_TAG ? nullptr : TAG_ask_pointer_of_tag(holder);
  if (h == nullptr)
    ERROR_raise(__FILE__, __LINE__, ATTR_ERR_BAD_HOLDER, "Tag %u is no object to hold attributes", holder);
  return h;
}

void CheckTitle(const UString& title) {
  if (title.empty() || title.size() > kMaxTitle) {
    ERROR_raise(__FILE__, __LINE__, ATTR_ERR_BAD_TITLE, "An attribute title must have 1 to %zu characters (\"%s\")",
                kMaxTitle, title.c_str());
  }
}

// An invalid unit becomes an empty name, the form in which "no unit" is stored and compared;
// UnitOf turns it back into an invalid unit.
std::string UnitName(const Part::Unit::TypeRef& unit) {
  return unit.IsValid() ? Part::Unit::GetName(unit).str() : std::string();
}

// A stored unit name as a unit type of the holder's context (invalid for none).
Part::Unit::TypeRef UnitOf(const char* name, tag_t holder) {
  if (name == nullptr || name[0] == '\0') return {};
  return Part::Unit::GetTypeWithName(holder, name);
}

// The value of a live driving expression replaces the stored one: numbers in the base unit of the
// expression's measure in its part, integers rounded, texts as they are. An expression that cannot
// be evaluated leaves the stored value.
void ReadExpression(tag_t expression, Attr* attr) {
  if (expression == NULL_TAG || !EXP_is_exp_valid(expression)) return;
  const int type = attr->GetType();
  if (type == Number || type == Integer) {
    double value = 0.0;
    // A nonzero return means that there is no value, and the stored one already in attr stays.
    if (EXP_kf_ask_value_of_exp(expression, &value) != 0) return;
    const Part::Unit::TypeRef unit = EXP_ask_unit(expression);
    const tag_t part = OM_ask_owning_part(TAG_ask_pointer_of_tag(expression));
    // Without a unit or an owning part there is nothing to convert by, and the number is taken as
    // it is.
    if (unit.IsValid() && part != NULL_TAG) value = Part::Unit::ConvertToBaseType(part, unit, value);
    if (type == Number) {
      attr->SetNumber(value);
    } else if (std::isfinite(value) && std::fabs(value) < 2147483647.0) {
      attr->SetInteger(static_cast<int>(std::lround(value)));
    }
  } else if (type == String) {
    UString text;
    if (EXP_ask_string_of_exp(expression, &text) == 0) attr->SetString(text);
  }
}

// Builds the value as callers see it. All members are copied, whatever the type, since Write keeps
// the unused ones at their defaults.
Attr ValueOf(const UserAttribute& a) {
  Attr attr(a.type);
  attr.SetBoolean(a.logical);
  attr.SetInteger(a.integer);
  attr.SetNumber(a.number);
  attr.SetString(a.text ? a.text : "");
  attr.SetUnitType(UnitOf(a.unit, a.holder));
  attr.SetCache(a.cache);
  attr.SetOutOfDate(a.out_of_date);
  attr.SetValueAlias(a.alias ? a.alias : "");
  attr.SetLocalizedValueAlias(a.localized_alias ? a.localized_alias : "");
  attr.SetExpression(a.expression);
  attr.SetReference(a.reference);
  attr.SetElementIndex(a.element);
  // Must come after the stored value is set, because it overwrites that value only when the
  // expression yields one.
  ReadExpression(a.expression, &attr);
  return attr;
}

// The result names the exact element and type, so using it as a search description leads back to
// this same object. Its unit is that of the description, not the value's own unit.
Desc DescOf(const UserAttribute& a) {
  Desc desc(a.category ? a.category : "", a.title, a.type);
  desc.SetArray(a.array);
  desc.SetElementIndex(a.element);
  desc.SetUnitType(UnitOf(a.desc_unit, a.holder));
  return desc;
}

// A stored null equals an empty given text, so a text that was never set does not count as a
// change.
bool SameText(const char* stored, const UString& given) { return given.str() == (stored ? stored : ""); }

// The value members a type keeps; the others stay at their defaults so that equal values compare equal.
void Write(UserAttribute* a, const Attr& attr, const UString& category, AttributeChangeResult* result) {
  // Members that do not belong to the type are reduced to defaults before comparing. An Integer
  // value that also carries a number of 3.5 therefore stores 0.0 for the number and reports no
  // change because of it.
  const int type = attr.GetType();
  const bool logical = type == Boolean && attr.GetBoolean();
  const int integer = type == Integer ? attr.GetInteger() : 0;
  const double number = type == Number ? attr.GetNumber() : 0.0;
  const std::string text = (type == String || type == Date) ? attr.GetString().str() : std::string();
  const std::string unit = type == Number ? UnitName(attr.GetUnitType()) : std::string();
  const bool reference = type == String && attr.IsReference();
  // Only differing members are stored, and the result records which group changed: value, unit or
  // marks. SetUserAttribute relies on this to decide whether to notify.
  if (a->logical != logical || a->integer != integer || a->number != number || text != (a->text ? a->text : "") ||
      !SameText(a->alias, attr.GetValueAlias()) || !SameText(a->localized_alias, attr.GetLocalizedValueAlias()) ||
      a->expression != attr.GetExpression() || a->reference != reference) {
    result->value_changed = true;
    if (a->logical != logical) OM_set_logical(a, UserAttribute::logicalAttId, logical);
    if (a->integer != integer) OM_set_int(a, UserAttribute::integerAttId, integer);
    if (a->number != number) OM_set_real(a, UserAttribute::numberAttId, number);
    if (text != (a->text ? a->text : "")) OM_set_text(a, UserAttribute::textAttId, text.c_str());
    if (!SameText(a->alias, attr.GetValueAlias())) {
      OM_set_text(a, UserAttribute::aliasAttId, attr.GetValueAlias().c_str());
    }
    if (!SameText(a->localized_alias, attr.GetLocalizedValueAlias())) {
      OM_set_text(a, UserAttribute::localizedAliasAttId, attr.GetLocalizedValueAlias().c_str());
    }
    if (a->expression != attr.GetExpression()) OM_set_tag(a, UserAttribute::expressionAttId, attr.GetExpression());
    if (a->reference != reference) OM_set_logical(a, UserAttribute::referenceAttId, reference);
  }
  if (unit != (a->unit ? a->unit : "")) {
    result->unit_changed = true;
    OM_set_text(a, UserAttribute::unitAttId, unit.c_str());
  }
  if (a->cache != attr.IsCache() || a->out_of_date != attr.IsOutOfDate()) {
    result->marks_changed = true;
    if (a->cache != attr.IsCache()) OM_set_logical(a, UserAttribute::cacheAttId, attr.IsCache());
    if (a->out_of_date != attr.IsOutOfDate()) OM_set_logical(a, UserAttribute::outOfDateAttId, attr.IsOutOfDate());
  }
  // An empty category means "leave it as it is", so a set cannot clear one. The comparison is
  // exact although searches ignore case, so "size" set again as "Size" is rewritten.
  if (!category.empty() && category.str() != (a->category ? a->category : "")) {
    result->marks_changed = true;
    OM_set_text(a, UserAttribute::categoryAttId, category.c_str());
  }
}

}  // namespace

Attr Attr::MakeNumber(double value, const Part::Unit::TypeRef& unit) {
  Attr a(Number);
  a.SetNumber(value);
  a.SetUnitType(unit);
  return a;
}

Attr Attr::MakeString(const UString& value) {
  Attr a(String);
  a.SetString(value);
  return a;
}

Attr Attr::MakeInteger(int value) {
  Attr a(Integer);
  a.SetInteger(value);
  return a;
}

Attr Attr::MakeBoolean(bool value) {
  Attr a(Boolean);
  a.SetBoolean(value);
  return a;
}

bool GetUserAttribute(tag_t holder, const Desc& desc, Attr* attr) {
  // Inheritance is asked only when no own attribute matches; an own attribute always hides the
  // inherited one.
  UserAttribute* a = Find(holder, desc);
  // Without one of its own, the holder shows what it inherits from its source.
  if (a == nullptr) return GetInheritedUserAttribute(holder, desc, attr);
  // A null attr is allowed for an own attribute and turns the call into a test for its presence.
  if (attr != nullptr) *attr = ValueOf(*a);
  return true;
}

// Gives the bare value without its unit or alias. Types not listed, Null among them, give an empty
// text.
UString AskValueText(const Attr& attr) {
  char text[64];
  switch (attr.GetType()) {
    case Boolean:
      return UString(attr.GetBoolean() ? "True" : "False");
    case Integer:
      std::snprintf(text, sizeof text, "%d", attr.GetInteger());
      return UString(text);
    case Number:
      // Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 prints as 0.3. The text
      // may therefore not read back as exactly the same double.
      std::snprintf(text, sizeof text, "%.15g", attr.GetNumber());
      return UString(text);
    case String:
    case Date:
      return attr.GetString();
    default:
      return UString();
  }
}

// Looks at the holder's own attributes only, so it can return false where GetUserAttribute
// succeeds through inheritance.
bool GetUserAttributeDesc(tag_t holder, const Desc& desc, Desc* found) {
  UserAttribute* a = Find(holder, desc);
  if (a == nullptr) return false;
  if (found != nullptr) *found = DescOf(*a);
  return true;
}

// All checks come before the object is created, so a refused set leaves no half-made attribute
// behind. A set either updates the one object with this title and element or creates it.
AttributeChangeResult SetUserAttribute(tag_t holder, const Desc& desc, const Attr& attr) {
  OM::Object* h = Holder(holder);
  CheckTitle(desc.GetTitle());
  const int type = attr.GetType();
  // The range test relies on Null and Date being the first and last of the storable types. A
  // description of AnyType accepts each of them.
  if (type < Null || type > Date || (desc.GetType() != AnyType && desc.GetType() != type)) {
    ERROR_raise(__FILE__, __LINE__, ATTR_ERR_BAD_TYPE,
                "Attribute \"%s\": a value of type %d for a description of type %d", desc.GetTitle().c_str(), type,
                desc.GetType());
  }
  if ((attr.GetUnitType().IsValid() || desc.GetUnitType().IsValid()) && type != Number) {
    ERROR_raise(__FILE__, __LINE__, ATTR_ERR_BAD_UNIT, "Attribute \"%s\" of type %d cannot have a unit",
                desc.GetTitle().c_str(), type);
  }
  const bool array = desc.IsArray();
  // The description's index wins over the value's. An array description without an index, given a
  // value whose element index is 2, writes element 2; a plain attribute always uses 0.
  const int element = !array ? 0 : desc.HasElementIndex() ? desc.GetElementIndex() : attr.GetElementIndex();
  if (element < 0) {
    ERROR_raise(__FILE__, __LINE__, ATTR_ERR_BAD_ELEMENT, "Attribute \"%s\": element %d of an array",
                desc.GetTitle().c_str(), element);
  }
  AttributeChangeResult result;
  // Searched by title alone, so the same title under another category finds the existing
  // attribute, and Write then changes its category.
  const std::vector<UserAttribute*> same_title = FindTitle(holder, desc.GetTitle());
  UserAttribute* a = nullptr;
  for (UserAttribute* existing : same_title) {
    // Checked against every element, not just the one being set, so that an array cannot come to
    // hold mixed types.
    if (existing->type != type) {
      ERROR_raise(__FILE__, __LINE__, ATTR_ERR_TYPE_CONFLICT, "Object %u has an attribute \"%s\" of type %d, not %d",
                  holder, existing->title, existing->type, type);
    }
    if (existing->array != array) {
      ERROR_raise(__FILE__, __LINE__, ATTR_ERR_ARRAY_CONFLICT, "Object %u has the attribute \"%s\" %s", holder,
                  existing->title, existing->array ? "as an array" : "as a plain attribute");
    }
    if (existing->element == element) a = existing;
  }
  if (a == nullptr) {
    // The new attribute follows its holder: a holder of a transient class gets the transient
    // attribute class.
    const bool filed = (OM_ask_class_flags(h->askClassId()) & OM_CLASS_FLAG_TRANSIENT) == 0;
    // A new element of an array keeps the title as the array has it, and its category.
    const UserAttribute* sibling = same_title.empty() ? nullptr : same_title.front();
    a = static_cast<UserAttribute*>(OM_create_object(filed ? UserAttributeClassId : UserAttributeTransientClassId));
    // ReadExpression and UnitOf work in the context of a part or holder, and the new object takes
    // its part and owner from the holder here.
    OM_set_owning_part(a, OM_ask_owning_part(h));
    OM_set_object_owner(a, h);
    OM_set_tag(a, UserAttribute::holderAttId, holder);
    OM_set_text(a, UserAttribute::titleAttId, sibling != nullptr ? sibling->title : desc.GetTitle().c_str());
    OM_set_text(a, UserAttribute::categoryAttId,
                desc.GetCategory().empty() && sibling != nullptr && sibling->category != nullptr
                    ? sibling->category
                    : desc.GetCategory().c_str());
    OM_set_int(a, UserAttribute::typeAttId, type);
    OM_set_logical(a, UserAttribute::arrayAttId, array);
    OM_set_int(a, UserAttribute::elementAttId, element);
    // The description's unit belongs to the array as a whole, so a new element starts with the one
    // its siblings have.
    if (sibling != nullptr && sibling->desc_unit != nullptr) {
      OM_set_text(a, UserAttribute::descUnitAttId, sibling->desc_unit);
    }
    result.created = true;
  }
  // A locked attribute keeps its value: the set changes nothing.
  if (a->locked) return result;
  // Reached for new and existing objects alike; the creation above fills in identity only, and the
  // value is stored here.
  Write(a, attr, desc.GetCategory(), &result);
  // The description's unit type is the attribute's: every element of an array takes it.
  if (const std::string unit = UnitName(desc.GetUnitType()); !unit.empty()) {
    std::vector<UserAttribute*> elements = same_title;
    // The title search ran before the creation, so a newly made element is not yet in the list.
    if (std::find(elements.begin(), elements.end(), a) == elements.end()) elements.push_back(a);
    for (UserAttribute* element : elements) {
      // Elements that already have the unit are skipped and do not make the result count as
      // changed.
      if (SameText(element->desc_unit, UString(unit))) continue;
      OM_set_text(element, UserAttribute::descUnitAttId, unit.c_str());
      result.unit_changed = true;
    }
  }
  // A set that changes nothing should neither mark the part modified nor disturb the inheritors,
  // which is why the steps above compare before they store.
  if (result.Changed()) {
    PART_note_object_modified(holder);
    NotifyUserAttributeInheritors(holder);
  }
  return result;
}

namespace {
// Takes a finished list instead of searching while it deletes, since deleting an attribute alters
// the back references that the search walks. An empty list gives false and notifies nobody.
bool RemoveAll(tag_t holder, const std::vector<UserAttribute*>& found) {
  if (found.empty()) return false;
  for (UserAttribute* a : found) OM_delete_object(a);
  PART_note_object_modified(holder);
  NotifyUserAttributeInheritors(holder);
  return true;
}
}  // namespace

// With an element index this removes that element only, and the others keep their indices: taking
// 1 from 0, 1, 2 leaves 0 and 2. Without an index the whole array goes.
bool RemoveUserAttribute(tag_t holder, const Desc& desc) { return RemoveAll(holder, FindAll(holder, desc)); }

bool RemoveUserAttributeArray(tag_t holder, const Desc& desc) {
  Desc whole = desc;
  // Dropping the index makes Matches accept every element, so a description of one element can be
  // used to remove its array. The caller's description is not altered.
  whole.ClearElementIndex();
  return RemoveAll(holder, FindAll(holder, whole));
}

// Counts stored objects, so an array of three elements adds three. Inherited attributes are not
// included.
int GetUserAttributeCount(tag_t holder) { return static_cast<int>(AttributesOf(holder).size()); }

// One pair per stored object in the order made, with array elements listed separately and
// expression values already applied.
std::vector<std::pair<Desc, Attr>> ListUserAttributes(tag_t holder) {
  std::vector<std::pair<Desc, Attr>> out;
  for (UserAttribute* a : AttributesOf(holder)) out.emplace_back(DescOf(*a), ValueOf(*a));
  return out;
}

// Works on every match, so a description without an index locks or unlocks a whole array. The
// return tells whether something matched, not whether a lock changed.
bool SetUserAttributeLocked(tag_t holder, const Desc& desc, bool locked) {
  const std::vector<UserAttribute*> found = FindAll(holder, desc);
  for (UserAttribute* a : found) {
    if (a->locked != locked) OM_set_logical(a, UserAttribute::lockedAttId, locked);
  }
  return !found.empty();
}

// For an array asked without an index the answer is that of its lowest element. A missing
// attribute counts as not locked.
bool IsUserAttributeLocked(tag_t holder, const Desc& desc) {
  const UserAttribute* a = Find(holder, desc);
  return a != nullptr && a->locked;
}

namespace Restricted {

// Renames the whole attribute even when the description names a single element, because the
// elements of an array are held together by their title alone.
bool EditUserAttributeTitle(tag_t holder, const Desc& desc, const UString& new_title) {
  const UserAttribute* a = Find(holder, desc);
  if (a == nullptr) return false;
  CheckTitle(new_title);
  // An exact comparison, so a change of case only, such as "Width" to "WIDTH", goes ahead.
  if (new_title.str() == a->title) return false;
  const std::vector<UserAttribute*> elements = FindTitle(holder, UString(a->title));
  for (UserAttribute* other : FindTitle(holder, new_title)) {
    // The search ignores case, so for such a change of case it finds the attribute's own elements.
    // Those are no conflict; only an object outside the list is.
    if (std::find(elements.begin(), elements.end(), other) == elements.end()) {
      ERROR_raise(__FILE__, __LINE__, ATTR_ERR_TITLE_IN_USE, "Object %u has an attribute \"%s\" already", holder,
                  other->title);
    }
  }
  // Runs after the check for conflicts is complete, so a refused title leaves every element with
  // its old one.
  for (UserAttribute* element : elements) OM_set_text(element, UserAttribute::titleAttId, new_title.c_str());
  PART_note_object_modified(holder);
  return true;
}

}  // namespace Restricted
}  // namespace Kora::Attr
