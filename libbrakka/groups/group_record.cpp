// The group record: its class and registration, creation, the module initialisation with the
// group error table and change-notification reason, and the enumeration of a part's groups.
#include <groups.h>
#include <kora/context.h>
#include <kora/error.h>
#include <kora/non_associative_collector.h>
#include <kora/obj_names.h>
#include <kora/part.h>
#include <kora/pman.h>
#include <kora/rm_entity_header.h>
#include <kora/rm_records.h>
#include <kora/sm.h>
#include <kora/update_log.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <typeinfo>

#include "groups/groups_internal.h"

namespace Kora {

// Starts at zero and is filled through the address that the registration below hands over. Code
// that creates or casts groups by this id therefore depends on the registration having run.
OM::ClassIdentifier GROUP::ThisClassId = 0;
OM::AttributeId GROUP::scopeAttId, GROUP::membership_propertyAttId, GROUP::active_propertyAttId,
    GROUP::m_displayPropertyAttId, GROUP::m_attributeSourceAttId, GROUP::m_groupApplicationIdAttId,
    GROUP::m_hiddenGroupAttId, GROUP::m_sketchGroupTypeAttId, GROUP::m_groupProcessedSetAttId;

namespace {
const char* const kScopeClass = "Kora::GROUP_scope";
const char* const kSetClass = "Kora::OM::Set";
const char* const kSourceClass = "Kora::RM_displayable_entity";
}  // namespace

struct GroupRegistration {
  // Builds the description from which the object manager learns the class: its attributes, its
  // superclass, and how to size and construct an instance.
  static OM::ClassRegistration Make() {
    using G = GROUP;
    // The array is static because the returned registration keeps only a pointer to it; a local
    // array would be gone once Make returns. The scope is the one attribute flagged as owned and
    // the processed set the one flagged as transient. The others carry no flags. Every attribute
    // but the transient set has a number of its own from 101 to 108, so a new one must not reuse
    // any of these.
    static const OM::AttributeDescriptor attributes[] = {
        {&G::ThisClassId, &G::scopeAttId, "scope", nullptr, &kScopeClass, 102, OM_ATT_REFERENCE, OM_ELEMENTS_ONE,
         OM_ATT_FLAG_OWNED, 0, OM::AccessMember<&G::scope>},
        {&G::ThisClassId, &G::m_groupProcessedSetAttId, "m_groupProcessedSet", nullptr, &kSetClass, 0, OM_ATT_REFERENCE,
         OM_ELEMENTS_ONE, OM_ATT_FLAG_TRANSIENT, 0, OM::AccessMember<&G::m_groupProcessedSet>},
        {&G::ThisClassId, &G::m_groupApplicationIdAttId, "m_groupApplicationId", nullptr, nullptr, 106, OM_ATT_INT,
         OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&G::m_groupApplicationId>},
        {&G::ThisClassId, &G::m_sketchGroupTypeAttId, "m_sketchGroupType", nullptr, nullptr, 108, OM_ATT_BYTE,
         OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&G::m_sketchGroupType>},
        {&G::ThisClassId, &G::membership_propertyAttId, "membership_property", nullptr, nullptr, 101, OM_ATT_LOGICAL,
         OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&G::membership_property>},
        {&G::ThisClassId, &G::active_propertyAttId, "active_property", nullptr, nullptr, 103, OM_ATT_LOGICAL,
         OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&G::active_property>},
        {&G::ThisClassId, &G::m_displayPropertyAttId, "m_displayProperty", nullptr, nullptr, 104, OM_ATT_LOGICAL,
         OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&G::m_displayProperty>},
        {&G::ThisClassId, &G::m_hiddenGroupAttId, "m_hiddenGroup", nullptr, nullptr, 107, OM_ATT_LOGICAL,
         OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&G::m_hiddenGroup>},
        {&G::ThisClassId, &G::m_attributeSourceAttId, "m_attributeSource", nullptr, &kSourceClass, 105,
         OM_ATT_REFERENCE, OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&G::m_attributeSource>},
    };
    OM::ClassRegistration r;
    r.name = "Kora::GROUP";
    r.class_id = &G::ThisClassId;
    r.class_number = 1;
    // Counted from the array, so adding a descriptor needs no second change here.
    r.attribute_count = static_cast<int>(std::size(attributes));
    r.attributes = attributes;
    r.superclass = "Kora::RM_displayable_entity";
    r.schema_module = "Kora::GROUP";
    r.create = CreateGROUPCallback;
    r.size = OM::Object::SizeOfObjectFunction<G>;
    return r;
  }
  // Constructs the group in memory that the caller supplies; nothing is allocated here.
  static OM::Object* CreateGROUPCallback(void* memory, OM::ClassIdentifier class_id, void* argument) {
    return OM::Object::CustomConstructObjectFunction<GROUP>(memory, class_id, argument);
  }
};

namespace {
// Runs during static initialisation. Objects in one source file are initialised in the order of
// their definitions, so the class is registered before the type mapping below names it. Keep the
// two in this order.
OM::ClassRegistrant g_registrant(GroupRegistration::Make());
// Groups made before the module starts (the host's own start-up, tests) already have their type.
[[maybe_unused]] const int g_mapped = RM_set_type_class_mapping(GROUP_ENTITY_TYPE, 0, "Kora::GROUP");

// Changes of the logical and enumeration attributes log the group once per undo step.
template <class T>
void LoggedSet(GROUP* group, T& attribute, T value) {
  // The log call comes before the write, while the group still holds its old value. A group that
  // already has the flag is not logged again, so setting three attributes in a row logs it once.
  if ((group->askOmFlags() & OM_OBJECT_FLAG_LOGGED) == 0) OM::OM__log(group);
  attribute = value;
}
}  // namespace

GROUP::GROUP(OM::ClassIdentifier class_id, void* argument) : RM_displayable_entity(class_id, argument) {}
GROUP::~GROUP() = default;

void GROUP::SetDisplayProperty(bool value) { LoggedSet(this, m_displayProperty, value); }
void GROUP::SetHiddenGroup(bool value) { LoggedSet(this, m_hiddenGroup, value); }
// The type is stored as a single byte, matching the OM_ATT_BYTE descriptor, so an enumerator above
// 255 would lose its upper bits.
void GROUP::SetSketchGroupType(JA_GATEWAY_GROUP_BUILDER_sketch_type type) {
  LoggedSet(this, m_sketchGroupType, static_cast<uint8_t>(type));
}
void GROUP::SetGroupApplicationId(GroupApplicationId id) {
  LoggedSet(this, m_groupApplicationId, static_cast<int32_t>(id));
}
// The processed set lives only while a walk runs: setting it is no change of the group, so a
// query that walks groups neither fills the undo step nor counts as a change of the host.
void GROUP::SetGroupProcessedSet(OM::Set* set) { OM_set_transient_pointer(this, m_groupProcessedSetAttId, set); }

void GROUP::SetAttributeSource(OM::Object* source) { OM_set_pointer(this, m_attributeSourceAttId, source); }

// The stored flag means the opposite of the method's name: false is unique membership, true is
// non-unique. is_unique_membership_group turns it round again, so code that reads the attribute
// directly must do the same.
void GROUP::set_unique_membership() { OM_set_logical(this, membership_propertyAttId, false); }
void GROUP::set_non_unique_membership() { OM_set_logical(this, membership_propertyAttId, true); }
bool GROUP::is_unique_membership_group() const { return !membership_property; }
// The attribute is declared with the class GROUP_scope, which is what makes this unchecked
// downcast valid. It gives null for a group with no scope.
GROUP_scope* GROUP::ask_group_scope() const { return static_cast<GROUP_scope*>(scope); }
// Only replaces the pointer. A former scope is not deleted here;
// GROUP_log_scoped_groups_to_delete, for one, clears the pointer first and then deletes the scope
// itself.
void GROUP::set_group_scope(GROUP_scope* new_scope) { OM_set_pointer(this, scopeAttId, new_scope); }
void GROUP::set_active_property(bool active) { OM_set_logical(this, active_propertyAttId, active); }
bool GROUP::get_active_property() const { return active_property; }

char* GROUP::ask_journal_class_name() { return SM_string_copy("QVOpen.Group"); }

// The result is a void pointer, so each branch must cast to the exact interface first: with
// several base classes the interface part can lie at another address than the group itself. Names
// not handled here, and a null name, go to the base class.
void* GROUP::GetInterfaceByName(const char* name) {
  if (name != nullptr) {
    if (std::strcmp(name, OM::IFeatureReferenceTraverseFilter::kName) == 0) {
      return static_cast<OM::IFeatureReferenceTraverseFilter*>(this);
    }
    if (std::strcmp(name, OM::IXferHooks::kName) == 0) return static_cast<OM::IXferHooks*>(this);
    if (std::strcmp(name, Attr::IUserAttributeSourceHolder::kName) == 0) {
      return static_cast<Attr::IUserAttributeSourceHolder*>(this);
    }
  }
  return RM_displayable_entity::GetInterfaceByName(name);
}

// The same three interfaces as in GetInterfaceByName, found by type. An interface added to one of
// the two methods belongs in the other as well, or the answers will differ.
void* GROUP::GetInterfaceByTypeInfo(const std::type_info& type) {
  if (type == typeid(OM::IFeatureReferenceTraverseFilter))
    return static_cast<OM::IFeatureReferenceTraverseFilter*>(this);
  if (type == typeid(OM::IXferHooks)) return static_cast<OM::IXferHooks*>(this);
  if (type == typeid(Attr::IUserAttributeSourceHolder)) return static_cast<Attr::IUserAttributeSourceHolder*>(this);
  return RM_displayable_entity::GetInterfaceByTypeInfo(type);
}

// Of the group's own attributes only the attribute source may be ignored; references through the
// scope, for instance, still count.
bool GROUP::CanIgnoreReferenceViaAttribute(const OM::AttributeId& attribute) const {
  return Groups::IsAttribute(attribute, m_attributeSourceAttId);
}

OM::Object* GROUP::GetUserAttributeSource() const { return HasAttributeSource() ? m_attributeSource : nullptr; }

// Takes only another group as the source. The group itself, or an object of a different class, is
// ignored and leaves the former source in place, while null clears it.
void GROUP::SetUserAttributeSource(OM::Object* source) {
  const OM::Object* before = GetUserAttributeSource();
  if (source == nullptr) {
    if (HasAttributeSource()) SetAttributeSource(nullptr);
  } else {
    // The assertion reports a self reference only when checking is switched on. The test on the
    // next line is what keeps it out at every checking level.
    if (MACH__checking_level > 0 && source == this) ERROR_assertion_failed(__FILE__, __LINE__, "source != this");
    if (source != this && source->IsOfClass(ThisClassId)) SetAttributeSource(source);
  }
  // What the group inherits is made again from the new source by its update.
  if (GetUserAttributeSource() != before) UPDATE_log_object_to_be_updated(askTag());
}

}  // namespace Kora

using Kora::GROUP;

namespace {

// The customer default of membership, read once per run: -1 until read.
int g_unique_default = -1;
int g_notify_reason = 0;

// The table given to the error decoder in GROUP_init_module. The entry with code 0 and a null text
// ends it, so new messages go before that entry.
const ERROR_message_s kErrors[] = {
    {3465001, "Promoted bodies cannot be put in work part groups."},
    {3465002, "An attempt was made to put an occurrence into a work part group."},
    {3465003, "Edges cannot be grouped."},
    {3465004, "Faces cannot be grouped."},
    {3465005, "The object was of a type which cannot be grouped."},
    {3465006, "The object is already in the group."},
    {3465007, "The object is already in another group and this group requires exclusive membership."},
    {3465008, "The edited group is already a member of the group which is being added as a member."},
    {3465009, "Groups cannot be added to themselves."},
    {3465010, "Given NULL_TAG for group"},
    {3465011, "Given NULL_TAG for member"},
    {3465012, "Given group is not a group"},
    {3465013, "Unable to add member to group"},
    {3465014, "Some members of this group belong to an existing unique membership group."},
    {0, nullptr},
};

// Read once per run. An unreadable default counts as a missing one (non-unique groups) rather than
// failing every group creation after it.
bool UniqueMembershipByDefault() {
  // Any value other than 1 means non-unique. A failed read is stored as 0, so it is not tried
  // again on the next call; only ResetModuleState brings back the -1 that forces a new read.
  if (g_unique_default == -1) {
    int value = 0;
    try {
      if (PMAN_ask_int(GROUP_UNIQUE_MEMBERS_DEFAULT, &value) != 0) value = 0;
    } catch (const Kora::Error::Exception&) {
      ERROR_note(__FILE__, __LINE__, "%s is no whole number: groups are made non-unique\n", GROUP_UNIQUE_MEMBERS_DEFAULT);
      value = 0;
    }
    g_unique_default = value;
  }
  return g_unique_default == 1;
}

}  // namespace

// Callers in this file and in the scope functions test the result for null before they use it,
// since a tag need not lead to a group.
GROUP* Kora::Groups::GroupOf(tag_t tag) {
  if (tag == NULL_TAG) return nullptr;
  return OM::TagToTypedPointer<GROUP>(tag, GROUP::ThisClassId);
}

int Kora::Groups::NotifyReason() { return g_notify_reason; }

// Compares class and name rather than the address of the id objects, so two separate ids for the
// same attribute match. An unbound id matches nothing, not even another unbound one.
bool Kora::Groups::IsAttribute(const OM::AttributeId& a, const OM::AttributeId& b) {
  return a.IsBound() && b.IsBound() && a.askClass() == b.askClass() && std::strcmp(a.askName(), b.askName()) == 0;
}

// Returns both values to their state at program start. The default is read again at the next
// creation, but the notify reason stays 0 until GROUP_init_module runs again.
void Kora::Groups::ResetModuleState() {
  g_unique_default = -1;
  g_notify_reason = 0;
}

tag_t ES_create_group(tag_t part) {
  // The default is read before anything is made, so nothing half-made stays behind if reading it fails.
  const bool unique = UniqueMembershipByDefault();
  // Created by the group class id, which is what makes the static_cast to GROUP below valid.
  Kora::OM::Object* object = OM_create_object(GROUP::ThisClassId);
  // The object gets its tag and its part here. The membership setters and the collector come after
  // it, so they work on an entity that is already in the part.
  const tag_t tag = RM_init_entity(object, part);
  RM_set_display_data(object, 0, 0, 0, 0);
  GROUP* group = static_cast<GROUP*>(object);
  if (unique) {
    group->set_unique_membership();
  } else {
    group->set_non_unique_membership();
  }
  // A group made inside a modelling operation that collects its plain output goes with that output.
  if (auto* collector = Kora::ModlFeature::NonAssociativeEntityCollector::GetInstance()) collector->AddGroup(tag);
  return tag;
}

void GROUP_init_module() {
  RM_set_type_class_mapping(GROUP_ENTITY_TYPE, 0, "Kora::GROUP");
  ERROR_register_decoder_fn(3465000, 5000, ERROR_decode_in_table, kErrors);
  g_notify_reason = CALLBACK_add_reason(GROUP_NOTIFY_REASON);
}

// Appends to the caller's list without clearing it, so a list used twice holds both results. A
// null tag or a tag that is no part adds nothing.
void GROUP_ask_all_groups(tag_t part, std::vector<tag_t>& groups) {
  if (part == NULL_TAG || !PART_is_part(part)) return;
  for (tag_t t = RM_cycle_entities_by_type(part, GROUP_ENTITY_TYPE); t != NULL_TAG; t = RM_next_entity_of_type(t)) {
    // The cycle can also return groups that are no longer alive; they are stepped over, not taken
    // as the end.
    if (RM_is_alive(t)) groups.push_back(t);
  }
}

void GROUP_ask_all_group_objects(tag_t part, std::vector<GROUP*>& groups) {
  // Cleared here, unlike in GROUP_ask_all_groups, so the result holds the groups of this part
  // alone.
  groups.clear();
  std::vector<tag_t> tags;
  GROUP_ask_all_groups(part, tags);
  for (tag_t t : tags) {
    if (GROUP* g = Kora::Groups::GroupOf(t)) groups.push_back(g);
  }
}

int GROUP_get_count() {
  std::vector<tag_t> groups;
  GROUP_ask_all_groups(CONTEXT_ask_work_part(), groups);
  return static_cast<int>(groups.size());
}

int GROUP_ask_any_in_part() {
  const tag_t part = CONTEXT_ask_work_part();
  if (part == NULL_TAG || !PART_is_part(part)) return 0;
  const tag_t first = RM_cycle_entities_by_type(part, GROUP_ENTITY_TYPE);
  return first != NULL_TAG && RM_is_alive(first) ? 1 : 0;
}

namespace {

// The longest prefix of at most `limit` bytes that ends on a character boundary, so that a cut
// name stays valid UTF-8.
size_t Utf8Prefix(const std::string& text, size_t limit) {
  // Text that fits is taken whole. This also keeps the loop below from reading past the end,
  // because text[end] then always lies inside the string.
  if (text.size() <= limit) return text.size();
  // UTF-8 continuation bytes have the form 10xxxxxx, which is what the mask 0xC0 against 0x80
  // tests. If the first byte to be cut off is one, the cut moves back to the start of its
  // character. With a limit of 4 and the bytes a, b, c and a two-byte character, byte 4 is a
  // continuation, so the cut falls at 3 and the whole character is dropped.
  size_t end = limit;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return end;
}

std::vector<GROUP_LIST_ELEMENT_t> ListOfGroups(int mode) {
  std::vector<GROUP_LIST_ELEMENT_t> list;
  if (mode != 0 && mode != 1) return list;
  std::vector<tag_t> groups;
  GROUP_ask_all_groups(CONTEXT_ask_work_part(), groups);
  for (tag_t g : groups) {
    const std::string name = Kora::OM::UserObjectName::Get(TAG_ask_pointer_of_tag(g)).utf8_str();
    // Mode 1 keeps the groups without a name and mode 0 those with one. Any other mode has already
    // returned an empty list.
    if ((mode == 1) != name.empty()) continue;
    GROUP_LIST_ELEMENT_t element{};
    element.group = g;
    // One byte of the array is kept for the terminating zero, which the copy below includes
    // through its size + 1.
    const std::string shown = mode == 1 ? "(Unnamed)" : name.substr(0, Utf8Prefix(name, sizeof element.name - 1));
    std::memcpy(element.name, shown.c_str(), shown.size() + 1);
    list.push_back(element);
  }
  if (mode == 0) {
    // Sorted by byte value, so capitals come before small letters. Names are compared after
    // shortening, and the order of equal ones is not fixed. Mode 1 is left unsorted because its
    // entries all show the same text.
    std::sort(list.begin(), list.end(), [](const GROUP_LIST_ELEMENT_t& a, const GROUP_LIST_ELEMENT_t& b) {
      return std::strcmp(a.name, b.name) < 0;
    });
  }
  return list;
}

}  // namespace

void GROUP_get_objects(int mode, GROUP_LIST_ELEMENT_t* list, int capacity, int* count) {
  *count = 0;
  if (list == nullptr || capacity < 1) return;
  // With a capacity of 5 and ten groups, four are written, then the zeroed end element, and the
  // count is 4. With a capacity of 1 only the end element is written. The count tells how many
  // were written, not how many exist.
  const std::vector<GROUP_LIST_ELEMENT_t> all = ListOfGroups(mode);
  // The caller's array holds capacity elements: the groups that fit and the end element.
  const int written = std::min(static_cast<int>(all.size()), capacity - 1);
  std::copy(all.begin(), all.begin() + written, list);
  list[written] = GROUP_LIST_ELEMENT_t{};
  *count = written;
}

// Room for one element more than there are groups, so an empty result is still a list with its end
// element. The count leaves that element out.
GROUP_LIST_ELEMENT_t* GROUP_get_objects_alloc(int mode, int* count) {
  const std::vector<GROUP_LIST_ELEMENT_t> all = ListOfGroups(mode);
  auto* list = static_cast<GROUP_LIST_ELEMENT_t*>(SM_alloc(sizeof(GROUP_LIST_ELEMENT_t) * (all.size() + 1)));
  std::copy(all.begin(), all.end(), list);
  list[all.size()] = GROUP_LIST_ELEMENT_t{};
  *count = static_cast<int>(all.size());
  return list;
}

char** GROUP_pack_names(const GROUP_LIST_ELEMENT_t* list, int count) {
  // At least one pointer is allocated, so a count of 0 does not ask for an empty block.
  auto** names = static_cast<char**>(SM_alloc(sizeof(char*) * static_cast<size_t>(std::max(count, 1))));
  for (int i = 0; i < count; ++i) names[i] = SM_string_copy(list[i].name);
  return names;
}

// The count must be the one given to GROUP_pack_names: a smaller one leaves strings unfreed, a
// larger one reads past the array. The strings are freed before the array that holds their
// addresses.
void GROUP_free_pack_names(char** names, int count) {
  if (names == nullptr) return;
  for (int i = 0; i < count; ++i) SM_free(names[i]);
  SM_free(names);
}
