// Template descriptions of parts (objects of the part found by title), the check of attribute
// writes, the behaviour-customisation scope, and the attribute source objects of the base class.
#include <kora/attr_templates.h>
#include <kora/error.h>
#include <kora/om.h>
#include <kora/part.h>

#include <string>

namespace Kora::OM {
// Appends to the caller's vector without clearing it, so sources gathered earlier stay in place.
int MethodicObject::GetAttributeSourceObjects(std::vector<Object*>* sources) {
  sources->push_back(this);
  return 0;
}
}  // namespace Kora::OM

namespace Kora::Attr {
namespace {

// The stored form of a TemplateDescription, kept as an object of the part. Texts start null, the
// four booleans share one integer, and the value data is a single encoded text.
// SetTemplateDescription writes the members through the attribute ids, and DescriptionOf reads
// them directly.
class StoredTemplate : public OM::TaggedObject {
 public:
  StoredTemplate(OM::ClassIdentifier class_id, void* argument) : OM::TaggedObject(class_id, argument) {}
  char* title = nullptr;
  int32_t type = String;
  char* category = nullptr;
  char* unit = nullptr;
  int32_t flags = 0;
  char* alias = nullptr;
  char* details = nullptr;
  static inline OM::AttributeId titleAttId, typeAttId, categoryAttId, unitAttId, flagsAttId, aliasAttId,
      detailsAttId;
};

OM::ClassIdentifier StoredTemplateClassId = 0;

// Bits of the stored flags member. An array template that must not be deleted holds 1 | 4 = 5.
// Objects already stored carry these values, so renumbering a bit would change their meaning.
constexpr int kArray = 1, kSystemOwned = 2, kNoDelete = 4, kPdmBased = 8;
constexpr size_t kMaxTitle = 128;

// One row for each stored member, seven in all; the registration below passes that count along
// with the table, so the two have to change together.
const OM::AttributeDescriptor kTemplateAttributes[] = {
    {&StoredTemplateClassId, &StoredTemplate::titleAttId, "title", nullptr, nullptr, 1, OM_ATT_TEXT, OM_ELEMENTS_ONE,
     0, 0, OM::AccessMember<&StoredTemplate::title>},
    {&StoredTemplateClassId, &StoredTemplate::typeAttId, "type", nullptr, nullptr, 2, OM_ATT_INT, OM_ELEMENTS_ONE, 0, 0,
     OM::AccessMember<&StoredTemplate::type>},
    {&StoredTemplateClassId, &StoredTemplate::categoryAttId, "category", nullptr, nullptr, 3, OM_ATT_TEXT,
     OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&StoredTemplate::category>},
    {&StoredTemplateClassId, &StoredTemplate::unitAttId, "unit", nullptr, nullptr, 4, OM_ATT_TEXT, OM_ELEMENTS_ONE, 0,
     0, OM::AccessMember<&StoredTemplate::unit>},
    {&StoredTemplateClassId, &StoredTemplate::flagsAttId, "flags", nullptr, nullptr, 5, OM_ATT_INT, OM_ELEMENTS_ONE, 0,
     0, OM::AccessMember<&StoredTemplate::flags>},
    {&StoredTemplateClassId, &StoredTemplate::aliasAttId, "alias", nullptr, nullptr, 6, OM_ATT_TEXT, OM_ELEMENTS_ONE, 0,
     0, OM::AccessMember<&StoredTemplate::alias>},
    {&StoredTemplateClassId, &StoredTemplate::detailsAttId, "details", nullptr, nullptr, 7, OM_ATT_TEXT,
     OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&StoredTemplate::details>},
};

// A namespace-scope object, so the class is registered during static initialisation, before main
// runs.
OM::ClassRegistrant g_template(OM::SchemaClassRegistration(
    "Kora::Attr", "Kora::Attr::TemplateDescription", &StoredTemplateClassId, "Kora::OM::TaggedObject", 0, 7,
    kTemplateAttributes, OM::Object::CustomConstructObjectFunction<StoredTemplate>,
    OM::Object::SizeOfObjectFunction<StoredTemplate>));

// Walks all objects of the part on each call, as no index of templates is kept. A null tag or a
// tag that is no part gives an empty list. The pointers refer to the part's own objects and must
// not be deleted by the caller.
std::vector<StoredTemplate*> TemplatesOf(tag_t part) {
  std::vector<StoredTemplate*> out;
  if (part == NULL_TAG || !PART_is_part(part)) return out;
  for (OM::Object* o : OM_ask_objects_of_part(part)) {
    if (o->IsOfClass(StoredTemplateClassId)) out.push_back(static_cast<StoredTemplate*>(o));
  }
  return out;
}

// Titles match without regard to case, so "Mass" and "MASS" name the same template. The first
// match wins.
StoredTemplate* FindStored(tag_t part, const UString& title) {
  for (StoredTemplate* t : TemplatesOf(part)) {
    if (UString(t->title).equal_i(title)) return t;
  }
  return nullptr;
}

TemplateDescription DescriptionOf(const StoredTemplate& t) {
  TemplateDescription d;
  d.title = UString(t.title);
  d.type = t.type;
  d.category = UString(t.category);
  d.alias = UString(t.alias);
  // An empty unit text is how SetTemplateDescription records "no unit"; the description's unit
  // then keeps its default.
  if (t.unit != nullptr && t.unit[0] != '\0') d.unit = Part::Unit::GetTypeWithName(NULL_TAG, t.unit);
  d.array = (t.flags & kArray) != 0;
  d.system_owned = (t.flags & kSystemOwned) != 0;
  d.no_delete = (t.flags & kNoDelete) != 0;
  d.pdm_based = (t.flags & kPdmBased) != 0;
  // The stored type has to accompany the text, because the same characters decode differently as a
  // number, a date or a string.
  d.details = DecodeTemplateDetails(t.type, t.details);
  return d;
}

// Each thread has its own current key, starting at the default, so a scope opened on one thread
// does not affect another.
thread_local int g_current_key = BehaviorCustomizationKey_Default;

}  // namespace

// Creates the template or overwrites the one with the same title. All checks come before the first
// change to the part, so a rejected description leaves no half-written object behind.
void SetTemplateDescription(tag_t part, const TemplateDescription& description) {
  if (part == NULL_TAG || !PART_is_part(part)) {
    ERROR_raise(__FILE__, __LINE__, PART_ERR_NOT_A_PART, "Tag %u is no loaded part", part);
  }
  if (description.title.empty() || description.title.size() > kMaxTitle) {
    ERROR_raise(__FILE__, __LINE__, ATTR_ERR_BAD_TITLE, "A template title must have 1 to %zu characters", kMaxTitle);
  }
  if (description.type < Null || description.type > Date) {
    ERROR_raise(__FILE__, __LINE__, ATTR_ERR_BAD_TYPE, "Template \"%s\" of type %d", description.title.c_str(),
                description.type);
  }
  // A unit is meaningful for numbers alone; CheckUserAttribute applies the same rule to attribute
  // writes.
  if (description.unit.IsValid() && description.type != Number) {
    ERROR_raise(__FILE__, __LINE__, ATTR_ERR_BAD_UNIT, "Template \"%s\" of type %d cannot have a unit",
                description.title.c_str(), description.type);
  }
  StoredTemplate* t = FindStored(part, description.title);
  // An existing object is reused and all its attributes rewritten, which keeps titles unique
  // within the part. Because the match ignores case, storing "MASS" over "Mass" also changes the
  // spelling kept.
  if (t == nullptr) {
    t = static_cast<StoredTemplate*>(OM_create_object(StoredTemplateClassId));
    OM_set_owning_part(t, part);
  }
  const int flags = (description.array ? kArray : 0) | (description.system_owned ? kSystemOwned : 0) |
                    (description.no_delete ? kNoDelete : 0) | (description.pdm_based ? kPdmBased : 0);
  OM_set_text(t, StoredTemplate::titleAttId, description.title.c_str());
  OM_set_int(t, StoredTemplate::typeAttId, description.type);
  OM_set_text(t, StoredTemplate::categoryAttId, description.category.c_str());
  // Writing an empty text instead of skipping the call clears a unit left from an earlier
  // description.
  OM_set_text(t, StoredTemplate::unitAttId,
              description.unit.IsValid() ? Part::Unit::GetName(description.unit).c_str() : "");
  OM_set_int(t, StoredTemplate::flagsAttId, flags);
  OM_set_text(t, StoredTemplate::aliasAttId, description.alias.c_str());
  OM_set_text(t, StoredTemplate::detailsAttId, EncodeTemplateDetails(description.type, description.details).c_str());
}

// Appends the titles of the templates whose alias matches without regard to case. Either output
// may be null, and a template with the kPdmBased bit goes into both. An empty alias returns at
// once; otherwise it would match templates stored without one.
void GetTitlesFromAlias(tag_t holder, const UString& alias, std::vector<UString>* titles,
                        std::vector<UString>* pdm_titles) {
  if (alias.empty() || holder == NULL_TAG || TAG_ask_pointer_of_tag(holder) == nullptr) return;
  // The holder may be the part itself or an object in it; for an object, the templates of its
  // owning part count.
  const tag_t part = PART_is_part(holder) ? holder : OM_ask_owning_part(TAG_ask_pointer_of_tag(holder));
  for (const StoredTemplate* t : TemplatesOf(part)) {
    if (!UString(t->alias).equal_i(alias)) continue;
    if (titles != nullptr) titles->push_back(UString(t->title));
    if (pdm_titles != nullptr && (t->flags & kPdmBased) != 0) pdm_titles->push_back(UString(t->title));
  }
}

// The title alone picks the template and the type then filters it, so a template of another type
// counts as not found. The output is written on success alone and may be null for a plain
// existence test.
bool FindTemplateDescription(tag_t part, const UString& title, int type, TemplateDescription* found) {
  const StoredTemplate* t = FindStored(part, title);
  if (t == nullptr || (type != AnyType && type != t->type)) return false;
  if (found != nullptr) *found = DescriptionOf(*t);
  return true;
}

bool RemoveTemplateDescription(tag_t part, const UString& title) {
  StoredTemplate* t = FindStored(part, title);
  if (t == nullptr) return false;
  OM_delete_object(t);
  return true;
}

std::vector<TemplateDescription> ListTemplateDescriptions(tag_t part) {
  std::vector<TemplateDescription> out;
  for (const StoredTemplate* t : TemplatesOf(part)) out.push_back(DescriptionOf(*t));
  return out;
}

// Resolves a holder to its part as GetTitlesFromAlias does, then searches there. A null or dead
// tag is answered with false.
bool FindTemplateOfHolder(tag_t holder, const UString& title, int type, TemplateDescription* found) {
  if (holder == NULL_TAG || TAG_ask_pointer_of_tag(holder) == nullptr) return false;
  const tag_t part = PART_is_part(holder) ? holder : OM_ask_owning_part(TAG_ask_pointer_of_tag(holder));
  return FindTemplateDescription(part, title, type, found);
}

// Tests a planned write without performing it: 0 allows it, otherwise the code of the first rule
// broken is returned. The holder comes first because the later lookups need a live one.
int CheckUserAttribute(tag_t holder, const Desc& desc, const Attr& attr) {
  if (holder == NULL_TAG || TAG_ask_pointer_of_tag(holder) == nullptr) return ATTR_ERR_BAD_HOLDER;
  if (desc.GetTitle().empty() || desc.GetTitle().size() > kMaxTitle) return ATTR_ERR_BAD_TITLE;
  const int type = attr.GetType();
  // A description of AnyType accepts whatever type the value has; otherwise the two must agree.
  if (type < Null || type > Date || (desc.GetType() != AnyType && desc.GetType() != type)) return ATTR_ERR_BAD_TYPE;
  if ((attr.GetUnitType().IsValid() || desc.GetUnitType().IsValid()) && type != Number) return ATTR_ERR_BAD_UNIT;
  TemplateDescription governing;
  // Searches with AnyType and compares afterwards. Passing the type to the search would report a
  // template of another type as missing, and the conflict would go unnoticed.
  if (FindTemplateOfHolder(holder, desc.GetTitle(), AnyType, &governing) && governing.type != type) {
    return ATTR_ERR_TYPE_CONFLICT;
  }
  // A plain attribute uses element 0. For an array, an index in the description outranks the
  // value's own: description index 3 with value index 0 checks element 3.
  const int element = !desc.IsArray() ? 0 : desc.HasElementIndex() ? desc.GetElementIndex() : attr.GetElementIndex();
  if (element < 0) return ATTR_ERR_BAD_ELEMENT;
  Desc stored_desc;
  // Nothing is stored under this title yet, so the write would create the attribute and cannot
  // conflict with one.
  if (!GetUserAttributeDesc(holder, Desc(desc.GetTitle(), AnyType), &stored_desc)) return 0;
  if (stored_desc.GetType() != type) return ATTR_ERR_TYPE_CONFLICT;
  if (stored_desc.IsArray() != desc.IsArray()) return ATTR_ERR_ARRAY_CONFLICT;
  // The element written: a new element of an array is no conflict.
  Desc written(desc.GetTitle(), AnyType);
  written.SetElementIndex(element);
  Attr stored;
  if (!GetUserAttribute(holder, written, &stored)) return 0;
  // A locked element still accepts the value it already holds. The cache and out-of-date marks are
  // copied from the stored value first, so a difference in those marks alone does not count as a
  // change.
  if (IsUserAttributeLocked(holder, written)) {
    Attr compared = attr;
    compared.SetCache(stored.IsCache());
    compared.SetOutOfDate(stored.IsOutOfDate());
    if (!(compared == stored)) return ATTR_ERR_LOCKED;
  }
  return 0;
}

// The constructor saves the thread's current key and the destructor puts it back, so nested scopes
// must end in reverse order and on the thread that opened them.
BehaviorCustomizationUsage::BehaviorCustomizationUsage(int key) : previous_(g_current_key) { g_current_key = key; }
BehaviorCustomizationUsage::~BehaviorCustomizationUsage() { g_current_key = previous_; }
int BehaviorCustomizationUsage::Current() { return g_current_key; }

}  // namespace Kora::Attr
