// The effectivity attribute properties builder and the part creation object attribute
// properties builder: classes, factories, title resolution through aliases, validation, writing
// and deleting the effectivity attribute.
#include <kora/attr.h>
#include <kora/attr_templates.h>
#include <kora/dm_precreation.h>
#include <kora/error.h>
#include <kora/part.h>
#include <kora/part_state.h>
#include <kora/update_log.h>
#include <vuvorov_pdm_attribute_properties.h>

#include "builders/attribute_properties_internal.h"
#include "builders/builder_anatomy.h"

namespace Kora::PDM {

namespace anatomy = Vuvorov::anatomy;
using Vuvorov::AttributePropertiesObject;
using Vuvorov::AttributePropertiesObjectFactory;

// ThisClassId is bound to this variable by reference, not copied. The registration further down
// gets the variable's address, so an id stored through that address later is seen under both
// names.
OM::ClassIdentifier EffectivityAttributePropertiesBuilderClassId = 0;
OM::ClassIdentifier& EffectivityAttributePropertiesBuilder::ThisClassId = EffectivityAttributePropertiesBuilderClassId;
OM::ClassIdentifier PartCreationObjectAttributePropertiesBuilderClassId = 0;
OM::ClassIdentifier& PartCreationObjectAttributePropertiesBuilder::ThisClassId = PartCreationObjectAttributePropertiesBuilderClassId;

using E = EffectivityAttributePropertiesBuilder;
// One id per registered member, shared by all instances. The setters below pass these ids where
// the object model makes the write itself, as it does for references and array lengths.
OM::AttributeId E::m_selectedObjectsAttId, E::m_attributeObjectsAttId, E::m_categoryAttId, E::m_titleAttId,
    E::m_stringValueAttId, E::m_displayValueAttId, E::m_attributePropertiesObjectsAttId, E::m_currentObjectsIndexAttId,
    E::m_behaviorCustomizationKeyAttId, E::m_effectivityTableBuilderAttId;

namespace {

// The attribute table takes the address of these pointers, not their text, so they have to be
// objects with static storage and cannot become literals inside the rows.
const char* const kListClass = "Kora::SELECT_OBJECT_list";
const char* const kGroupClass = "Kora::Vuvorov::AttributePropertiesObject";
const char* const kTableClass = "Kora::PDM::EffectivityTableBuilder";

#define EFF_ATT(n, name, kind, count, flags, element) \
  BUILDER_CLASS_ATT(EffectivityAttributePropertiesBuilderClassId, E, n, name, nullptr, element, kind, count, flags)

// The selection list and the table builder carry the owned-subobject flag. The group array has
// flags 0, and its groups are removed through DeleteGroups instead.
const OM::AttributeDescriptor kAttributes[] = {
    EFF_ATT(0, m_selectedObjects, OM_ATT_REFERENCE, OM_ELEMENTS_ONE, anatomy::kOwnedSubobject, &kListClass),
    EFF_ATT(1, m_attributeObjects, OM_ATT_TAG, OM_ELEMENTS_VARIABLE, 0, nullptr),
    EFF_ATT(2, m_category, OM_ATT_TEXT, OM_ELEMENTS_ONE, 0, nullptr),
    EFF_ATT(3, m_title, OM_ATT_TEXT, OM_ELEMENTS_ONE, 0, nullptr),
    EFF_ATT(4, m_stringValue, OM_ATT_TEXT, OM_ELEMENTS_ONE, 0, nullptr),
    EFF_ATT(5, m_displayValue, OM_ATT_TEXT, OM_ELEMENTS_ONE, 0, nullptr),
    EFF_ATT(6, m_attributePropertiesObjects, OM_ATT_REFERENCE, OM_ELEMENTS_VARIABLE, 0, &kGroupClass),
    EFF_ATT(7, m_currentObjectsIndex, OM_ATT_INT, OM_ELEMENTS_ONE, 0, nullptr),
    EFF_ATT(8, m_behaviorCustomizationKey, OM_ATT_INT, OM_ELEMENTS_ONE, 0, nullptr),
    EFF_ATT(9, m_effectivityTableBuilder, OM_ATT_REFERENCE, OM_ELEMENTS_ONE, anatomy::kOwnedSubobject, &kTableClass),
};
#undef EFF_ATT

constexpr OM::CreateCallback CreateEffectivityAttributePropertiesBuilderCallback = anatomy::CreateCallback<E>;

// The 10 is the row count of kAttributes and has to change with it; a larger number would describe
// rows that do not exist. Objects at namespace scope in one source file are initialised top to
// bottom, so the holder has to stay below the id and the table it uses.
anatomy::RegistrantHolder g_effectivity(anatomy::Registration("Kora::PDM::EffectivityAttributePropertiesBuilder",
                                                              &EffectivityAttributePropertiesBuilderClassId,
                                                              anatomy::kBuilderBase, 10, kAttributes,
                                                              CreateEffectivityAttributePropertiesBuilderCallback,
                                                              OM::Object::SizeOfObjectFunction<E>));
// No attributes of its own, hence 0 and a null table. It names the attribute properties base
// builder where the effectivity registration passes anatomy::kBuilderBase.
anatomy::RegistrantHolder g_part_creation(anatomy::Registration(
    "Kora::PDM::PartCreationObjectAttributePropertiesBuilder", &PartCreationObjectAttributePropertiesBuilderClassId,
    "Kora::Vuvorov::AttributePropertiesBaseBuilder", 0, nullptr,
    OM::Object::CustomConstructObjectFunction<PartCreationObjectAttributePropertiesBuilder>,
    OM::Object::SizeOfObjectFunction<PartCreationObjectAttributePropertiesBuilder>));

}  // namespace

// ---- Effectivity attribute properties builder ------------------------------------------------------

void E::InitCreate(PART_part* part, int count, const tag_t* tags) {
  // A null part is accepted. Only the selection list is skipped then; the groups and the table
  // builder are still set up.
  anatomy::InitOnPart(this, part);
  if (part != nullptr) {
    SetSelectedObjects(SELECT_OBJECT_listFactory::Create(part, false));
  }
  // A count of 0 reads no tag, so the builder then starts with no groups and an empty set of
  // attribute objects.
  InitializeObjects(count, tags);
  // The table builder is the data-management library's; the builder only hands it out.
  EffectivityTableBuilder* table =
      EffectivityTableBuilderFactory::Create(Part::Context::GetActiveRootPartTag(), NULL_TAG, UString(), UString());
  // A null result leaves the member untouched, so users of GetEffectivityTableBuilder have to
  // expect null.
  if (table != nullptr) SetEffectivityTableBuilder(table);
}

void E::SetSelectedObjects(SELECT_OBJECT_list* list) { OM::SetReferencedObject(this, m_selectedObjectsAttId, list); }
void E::SetEffectivityTableBuilder(EffectivityTableBuilder* table) {
  OM::SetReferencedObject(this, m_effectivityTableBuilderAttId, table);
}

char* E::ask_journal_class_name() { return anatomy::JournalName("QVOpen.PDM.EffectivityAttributePropertiesBuilder"); }

// Group pointers handed out earlier by the element and range getters must not be used after this
// call.
void E::DeleteGroups() { Vuvorov::internal::DeleteGroups(&m_attributePropertiesObjects); }

// The groups go first, while the member array that lists them still exists; the base class
// teardown follows.
void E::cascade_destroy() {
  DeleteGroups();
  JAX_BUILDER::cascade_destroy();
}

// Rebuilds the groups from nothing. Each object contributes one group per attribute source, and
// its groups are merged into the member array before the next object is looked at: two objects
// with three sources each mean two merges of three groups. The attribute objects are then taken
// from the resulting group 0.
void E::InitializeObjects(int count, const tag_t* tags) {
  DeleteGroups();
  for (int i = 0; i < count; ++i) {
    // NULL_TAG is kept away from the tag lookup, and an object of another kind casts to null. Both
    // are passed over without an error, so one unusable tag does not stop the others.
    auto* object = dynamic_cast<OM::MethodicObject*>(tags[i] == NULL_TAG ? nullptr : TAG_ask_pointer_of_tag(tags[i]));
    if (object == nullptr) continue;
    std::vector<OM::Object*> sources;
    object->GetAttributeSourceObjects(&sources);
    std::vector<AttributePropertiesObject*> groups;
    for (OM::Object* source : sources) {
      // A null source still gets a group, made for NULL_TAG, so the groups match the sources in
      // number and order.
      groups.push_back(AttributePropertiesObjectFactory::Create(source != nullptr ? source->askTag() : NULL_TAG));
    }
    Vuvorov::internal::MergeGroups(&m_attributePropertiesObjects, groups, nullptr);
  }
  // Without groups nothing is selected any more: the attribute objects of an earlier selection go
  // too, so that no write reaches them.
  std::set<tag_t> first;
  if (GetNumAttributePropertiesObjects() > 0) {
    // Only group 0 supplies the objects that later writes go to. The set drops duplicates and
    // sorts: tags 12, 7, 12 become 7, 12.
    for (tag_t tag : GetAttributePropertiesObjectElem(0)->GetObjects()) first.insert(tag);
  }
  SetAttributeObjects(first);
}

void E::SetAttributeObjects(const std::set<tag_t>& objects) {
  Vuvorov::internal::WriteObjects(&m_attributeObjects, objects);
}

// Returns a set of its own, so the loops in validate_nothrow and Write run over a snapshot and not
// over the member array.
std::set<tag_t> E::GetCurrentObjects() const { return Vuvorov::internal::ObjectsOf(m_attributeObjects); }

void E::SetNumAttributeObjects(int length) { OM_vset_array_length(this, m_attributeObjectsAttId, length, 0); }

void E::SetAttributeObjectsElem(int index, tag_t object) {
  anatomy::SetElement(this, &m_attributeObjects, m_attributeObjectsAttId, index, object);
}

void E::SetNumAttributePropertiesObjects(int length) {
  OM_vset_array_length(this, m_attributePropertiesObjectsAttId, length, 0);
}

void E::SetAttributePropertiesObjectElem(int index, Vuvorov::AttributePropertiesObject* group) {
  anatomy::SetElement(this, &m_attributePropertiesObjects, m_attributePropertiesObjectsAttId, index,
                      static_cast<OM::Object*>(group));
}

Vuvorov::AttributePropertiesObject* E::GetAttributePropertiesObjectElem(int index) const {
  return dynamic_cast<AttributePropertiesObject*>(m_attributePropertiesObjects.Get(index));
}

std::vector<tag_t> E::GetAttributeObjectsRange() const { return Vuvorov::internal::ElementsOf(m_attributeObjects); }

// Keeps one entry per element, null where the cast fails, so positions here agree with those of
// GetAttributePropertiesObjectElem.
std::vector<AttributePropertiesObject*> E::GetAttributePropertiesObjectsRange() const {
  std::vector<AttributePropertiesObject*> out;
  for (int i = 0; i < GetNumAttributePropertiesObjects(); ++i) out.push_back(GetAttributePropertiesObjectElem(i));
  return out;
}

UString E::GetTitle() const { return anatomy::TextOf(m_title); }
void E::SetTitle(const UString& title) { anatomy::SetText(this, &m_title, title); }
UString E::GetCategory() const { return anatomy::TextOf(m_category); }
void E::SetCategory(const UString& category) { anatomy::SetText(this, &m_category, category); }
UString E::GetStringValue() const { return anatomy::TextOf(m_stringValue); }
void E::SetStringValue(const UString& value) { anatomy::SetText(this, &m_stringValue, value); }
UString E::GetDisplayValue() const { return anatomy::TextOf(m_displayValue); }
void E::SetDisplayValue(const UString& value) { anatomy::SetText(this, &m_displayValue, value); }
void E::SetBehaviorCustomizationKey(int key) { anatomy::Write(this, &m_behaviorCustomizationKey, key); }
void E::SetCurrentObjectsIndexInternal(int index) { anatomy::Write(this, &m_currentObjectsIndex, index); }
EffectivityTableBuilder* E::GetEffectivityTableBuilder() const {
  return dynamic_cast<EffectivityTableBuilder*>(m_effectivityTableBuilder);
}

// Chooses the title to use on one object: the first PDM title, else the first other title, else
// the builder's title as given. With titles {A} and PDM titles {B, C} the answer is B. The lookup
// takes the object, so two objects may resolve differently and callers have to ask for each one.
UString E::ResolveTitle(tag_t object) const {
  std::vector<UString> titles, pdm_titles;
  Attr::GetTitlesFromAlias(object, GetTitle(), &titles, &pdm_titles);
  if (!pdm_titles.empty()) return pdm_titles.front();
  if (!titles.empty()) return titles.front();
  return GetTitle();
}

// Tries the builder's title first and the resolved title second. If both reads fail, the answer is
// still true when a string template exists for the resolved title, so true does not prove that a
// value was read. The descriptor keeps the title tried last, and Write and Delete go on with that
// one.
bool E::GetAttribute(tag_t object, Attr::Attr* value, Attr::Desc* desc) const {
  // Has to be a named local. It then lives until the function returns and covers each Attr call
  // below, while an unnamed temporary would end on this line.
  Attr::BehaviorCustomizationUsage scope(m_behaviorCustomizationKey);
  *desc = Attr::Desc(GetTitle(), Attr::String);
  value->SetType(Attr::String);
  if (Attr::GetUserAttribute(object, *desc, value)) return true;
  const UString resolved = ResolveTitle(object);
  desc->SetTitle(resolved);
  if (Attr::GetUserAttribute(object, *desc, value)) return true;
  return Attr::FindTemplateOfHolder(object, resolved, Attr::String, nullptr);
}

// Text and alias are set only on a string value. If reading the attribute gave the value another
// type, it stays as read and only the category changes.
void E::SetValues(Attr::Attr* value, Attr::Desc* desc) const {
  if (value->GetType() == Attr::String) {
    value->SetString(GetStringValue());
    value->SetValueAlias(GetDisplayValue());
  }
  desc->SetCategory(GetCategory());
}

// Returns the first code found, or 0. An empty title passes only with an empty value: no title
// with value "5" gives VUVOROV_ERR_NO_TITLE, while both empty give 0.
int E::validate_nothrow() {
  Attr::BehaviorCustomizationUsage scope(m_behaviorCustomizationKey);
  const UString title = GetTitle();
  if (title.empty()) return GetStringValue().empty() ? 0 : VUVOROV_ERR_NO_TITLE;
  // The empty title has returned above, so there is a first character to look at.
  if (title.str()[0] == '$') return VUVOROV_ERR_DOLLAR_TITLE;
  for (tag_t object : GetCurrentObjects()) {
    // The check runs on a new string value filled from the builder's fields, not on what the
    // object holds at present.
    Attr::Attr value(Attr::String);
    Attr::Desc desc(ResolveTitle(object), Attr::String);
    SetValues(&value, &desc);
    const int code = Attr::CheckUserAttribute(object, desc, value);
    if (code != 0) return code;
  }
  return 0;
}

// Tells whether at least one object got a new or changed attribute. An empty title writes nothing,
// which fits validate_nothrow letting an empty title with an empty value pass.
bool E::Write() {
  Attr::BehaviorCustomizationUsage scope(m_behaviorCustomizationKey);
  if (GetTitle().empty()) return false;
  bool changed = false;
  for (tag_t object : GetCurrentObjects()) {
    Attr::Attr value;
    Attr::Desc desc;
    // The result is ignored because the attribute need not exist yet. GetAttribute sets a title
    // and the string type before its first read, which gives the write below something to start
    // from.
    GetAttribute(object, &value, &desc);
    SetValues(&value, &desc);
    value.SetCache(false);
    const Attr::AttributeChangeResult result = Attr::SetUserAttribute(object, desc, value);
    // Of the four flags in the order the result holds them, the first and the third.
    if (result.created || result.value_changed) {
      changed = true;
      continue;
    }
    // Reached only when the result reports neither a creation nor a changed value. If this raises,
    // the objects earlier in the loop have already been written.
    Vuvorov::internal::RaiseUnlessReadable(object, desc, false);
  }
  return changed;
}

// Turns both kinds of failure into a code: a validation code is returned as it is, and a
// std::exception is converted. The output flag is assigned only on success, so the caller has to
// initialise it.
int E::CreateAttribute(bool* changed) {
  try {
    const int code = validate_nothrow();
    if (code != 0) return code;
    *changed = Write();
    return 0;
  } catch (const std::exception& e) {
    Error::Severe converted = Error::Severe::Convert(e);
    converted.AddSourcePlace(__FILE__, __LINE__);
    return converted.askCode();
  }
}

unsigned E::commit() {
  // CreateAttribute runs validate_nothrow again on its own, so it can also be called without a
  // commit.
  validate();
  // A failure while the attribute is written is CreateAttribute's code; the commit fails with it
  // and runs no update.
  bool changed = false;
  const int code = CreateAttribute(&changed);
  if (code != 0) ERROR_raise_(__FILE__, __LINE__, code);
  // Runs after each successful write pass, even one that changed no value.
  UPDATE_do_update();
  return NULL_TAG;
}

// Returns 0 or the code of the first obstacle met. The order decides which one is told: an
// attribute that is both system-owned and locked gives VUVOROV_ERR_SYSTEM_OWNED.
int E::Delete(tag_t object) {
  Attr::BehaviorCustomizationUsage scope(m_behaviorCustomizationKey);
  Attr::Attr value;
  Attr::Desc desc;
  if (!GetAttribute(object, &value, &desc)) return VUVOROV_ERR_LOCKED;
  // Meaningful only when the lookup below succeeds, so each read of it is guarded by `templated`.
  Attr::TemplateDescription governing;
  const bool templated = Attr::FindTemplateOfHolder(object, desc.GetTitle(), Attr::AnyType, &governing);
  const bool locked = Attr::IsUserAttributeLocked(object, desc);
  // An out-of-date value under a PDM-based template skips all three refusals below, the lock
  // included.
  const bool stale_pdm = templated && governing.pdm_based && value.IsOutOfDate();
  if (!stale_pdm) {
    if (templated && governing.system_owned) return VUVOROV_ERR_SYSTEM_OWNED;
    if (locked) return VUVOROV_ERR_DELETE_LOCKED;
    if (templated && governing.no_delete) return VUVOROV_ERR_MAY_NOT_DELETE;
  }
  // Still locked at this point means the out-of-date case, since otherwise the block above has
  // returned. The lock is lifted before the removal is tried.
  if (locked) Attr::SetUserAttributeLocked(object, desc, false);
  return Attr::RemoveUserAttribute(object, desc) ? 0 : VUVOROV_ERR_LOCKED;
}

EffectivityAttributePropertiesBuilder* EffectivityAttributePropertiesBuilderFactory::Create(PART_part* part, int count,
                                                                                            const tag_t* tags) {
  return JAX_create_builder<E>(EffectivityAttributePropertiesBuilderClassId, part, count, tags);
}

// ---- Part creation object builder ----------------------------------------------------------------

void PartCreationObjectAttributePropertiesBuilder::InitCreate(tag_t part_creation_object) {
  anatomy::InitOnPart(this, nullptr);
  // The parameter itself serves as an array of one; its address is valid only until this function
  // returns.
  InitializeObjects(1, &part_creation_object);
  SetDateValue(Vuvorov::DateBuilderFactory::Create(nullptr));
}

char* PartCreationObjectAttributePropertiesBuilder::ask_journal_class_name() {
  return anatomy::JournalName("QVOpen.PDM.PartCreationObjectAttributePropertiesBuilder");
}

PartCreationObjectAttributePropertiesBuilder* PartCreationObjectAttributePropertiesBuilderFactory::Create(
    tag_t part_creation_object) {
  // InitCreate does not check the tag, so the check stands here, before a builder is made.
  if (!DataManagement::PreCreation::IsPartCreationObject(part_creation_object)) {
    ERROR_raise(__FILE__, __LINE__, OM_ERR_BAD_ARGUMENT, "Tag %u is no part creation object", part_creation_object);
  }
  return JAX_create_builder<PartCreationObjectAttributePropertiesBuilder>(
      PartCreationObjectAttributePropertiesBuilderClassId, part_creation_object);
}

}  // namespace Kora::PDM
