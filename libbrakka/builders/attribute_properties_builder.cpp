// The attribute properties builder and its groups of selected objects: classes and factories,
// the sorting of selected objects into groups, the object picker and the work-part filter, and
// reading, checking, writing and deleting the builder's attribute.
#include <kora/attr.h>
#include <kora/attr_catalog.h>
#include <kora/attr_templates.h>
#include <kora/context.h>
#include <kora/dm_precreation.h>
#include <kora/dm_smart_save.h>
#include <kora/error.h>
#include <kora/features.h>
#include <kora/l10n.h>
#include <kora/legacy_errors.h>
#include <kora/mach.h>
#include <kora/model_element_revisions.h>
#include <kora/occ.h>
#include <kora/part.h>
#include <kora/part_load.h>
#include <kora/pman.h>
#include <kora/rm.h>
#include <kora/sm.h>
#include <kora/smart_objects.h>
#include <kora/update_log.h>
#include <vuvorov_attribute_properties.h>

#include <algorithm>
#include <atomic>
#include <cstdio>

#include "builders/attribute_properties_internal.h"
#include "builders/builder_anatomy.h"

namespace Kora::Vuvorov {

namespace {

using Options = JA_ATTRIBUTE_PROPERTIES_BASE_BUILDER_ObjectOptions;

// The size handed over is that of the buffer itself, so the two cannot drift apart. The buffer
// starts zeroed and is therefore an empty string until something is written to it.
std::string Translated(const char* text) {
  char out[133] = {0};
  nat110(text, out, static_cast<int>(sizeof out));
  return out;
}

// The null tag is answered here and never reaches the tag lookup. Most helpers below rest on this
// and test the pointer only.
OM::Object* ObjectOf(tag_t tag) { return tag == NULL_TAG ? nullptr : TAG_ask_pointer_of_tag(tag); }

// A class name that is not registered looks up as 0 and gives false, the same answer as for a null
// tag.
bool IsOfClassNamed(tag_t tag, const char* name) {
  OM::Object* object = ObjectOf(tag);
  const OM::ClassIdentifier id = OM_lookup_class(name);
  return object != nullptr && id != 0 && object->IsOfClass(id);
}

// Appends to a variable-length array: an index equal to the length first grows it by one.
template <class Vla, class T>
void Append(Vla* array, T value) {
  // The old length is the index of the new last element: a length of 2 grows to 3 and the value
  // goes to index 2.
  const int at = array->Length();
  array->SetLength(at + 1);
  array->SetValue(at, value);
}

// The label a group takes when it gains an object of another kind, by that object's class.
UString KindLabelOf(tag_t tag) {
  // The tests run from special to general and the first match wins. Whatever is neither a feature
  // nor a design revision ends as a plain object.
  if (FREC_is_frec(tag)) return UString(Translated("Feature"));
  if (Assy::Core::IsDesignComponentRevision(tag)) {
    return System::L10N::Localize("Gateway_AttributePropertiesObject", "GatewayAttributesPropertiesDesignComponent",
                                  "Design Component", "Properties on Design Components");
  }
  if (Assy::Core::IsDesignFeatureRevision(tag)) {
    return System::L10N::Localize("Gateway_AttributePropertiesObject", "GatewayAttributesPropertiesDesignFeature",
                                  "Design Feature", "Properties on Design Features");
  }
  return UString(Translated("Object"));
}

// Tells occurrences of objects inside a part from occurrences of whole parts. The null tag is
// ruled out before either question is asked.
bool IsEntityOccurrence(tag_t tag) { return tag != NULL_TAG && OCC_is_occurrence(tag) && !OCC_is_part_occurrence(tag); }

// The part an object belongs to (itself for a part); NULL_TAG for none.
tag_t PartOf(tag_t tag) {
  OM::Object* object = ObjectOf(tag);
  if (object == nullptr) return NULL_TAG;
  // A part is answered with its own tag before the owner is asked for, so that comparing the
  // result with the work part also works for parts.
  if (PART_is_part(tag)) return tag;
  return OM_ask_owning_part(object);
}

// Whether templates must exist for the titles written: the customer default's value counts as
// the switch that demands them, despite its name; required when it is not 0 (read once per
// process; an absent default requires nothing).
std::atomic<int> g_templates_required{-1};

// The cached value is -1 for not yet read, 0 for not required and 1 for required. The preference
// is read without a lock, so several threads may read it at first.
bool TemplatesRequired() {
  int known = g_templates_required.load();
  if (known < 0) {
    int value = 0;
    // A preference that cannot be read counts as 0, whatever the failed call may have left in the
    // variable.
    if (PMAN_ask_int("QK_AllowAttributesWithoutTemplates", &value) != 0) value = 0;
    known = value != 0 ? 1 : 0;
    int unknown = -1;
    // Only the first thread to arrive replaces the -1. Reading the value again afterwards makes
    // the others answer with what that thread stored and not with their own reading.
    g_templates_required.compare_exchange_strong(unknown, known);
    known = g_templates_required.load();
  }
  return known == 1;
}

}  // namespace

// Puts the cache back to not yet read, so the next question about templates goes to the preference
// again.
void internal::ForgetTemplateRequirement() { g_templates_required.store(-1); }

// Attribute types are numbered one above the builder's data types, so a valid data type of 3
// becomes attribute type 4. Both ends of the range are valid and anything outside raises an error,
// which the validation turns into a code.
int GetAttrType(int data_type) {
  if (data_type < JA_ATTRIBUTE_PROPERTIES_BASE_BUILDER_DataTypeOptions_Null ||
      data_type > JA_ATTRIBUTE_PROPERTIES_BASE_BUILDER_DataTypeOptions_Date) {
    ERROR_raise(__FILE__, __LINE__, VUVOROV_ERR_BAD_DATA_TYPE, "Data type is invalid");
  }
  return data_type + 1;
}

// ---- Classes -------------------------------------------------------------------------------------

OM::ClassIdentifier AttributePropertiesObjectClassId = 0;
// Base class and concrete class each have a number of their own. The attribute rows belong to the
// base, and the factory creates objects with the number of the concrete class.
OM::ClassIdentifier AttributePropertiesBaseBuilderClassId = 0;
OM::ClassIdentifier& AttributePropertiesBaseBuilder::ThisClassId = AttributePropertiesBaseBuilderClassId;
OM::ClassIdentifier AttributePropertiesBuilderClassId = 0;
OM::ClassIdentifier& AttributePropertiesBuilder::ThisClassId = AttributePropertiesBuilderClassId;

// Filled by way of the rows below. The array setters need these ids because they resize and write
// by attribute and not by member.
OM::AttributeId AttributePropertiesObject::m_objectsAttId, AttributePropertiesObject::m_identifierAttId,
    AttributePropertiesObject::m_mixedObjectsAttId;

using B = AttributePropertiesBaseBuilder;
OM::AttributeId B::m_selectedObjectsAttId, B::m_objectPickerAttId, B::m_attributeObjectsAttId,
    B::m_templateAttributeAttId, B::m_categoryAttId, B::m_titleAttId, B::m_dataTypeAttId, B::m_unitTypeRefAttId,
    B::m_stringValueAttId, B::m_valueAliasAttId, B::m_integerValueAttId, B::m_numberValueAttId,
    B::m_booleanValueAttId, B::m_dateValueAttId, B::m_expressionAttId, B::m_referenceTypeAttId, B::m_arrayAttId,
    B::m_lockOnSaveAttId, B::m_arrayIndexAttId, B::m_workPartOnlyAttId, B::m_attributePropertiesObjectsAttId,
    B::m_currentObjectsIndexAttId, B::m_defaultCurrentObjectsIndexAttId, B::m_behaviorCustomizationKeyAttId,
    B::om_non_undoable_attsAttId;

namespace {

// Kept as variables since the rows for references store the address of the name of the class they
// point to.
const char* const kListClass = "Kora::SELECT_OBJECT_list";
const char* const kDateClass = "Kora::Vuvorov::DateBuilder";
const char* const kGroupClass = "Kora::Vuvorov::AttributePropertiesObject";

using OM::AccessMember;

// The unit lives in the builder's non-undoable holder, which the builder has from its construction.
void* UnitTypeRefInHolder(OM::Object* object) {
  // Reaches through to the holder's field, because the unit is not a member of the builder. It
  // returns the address of the pointer, not the unit.
  return &static_cast<B*>(object)->GetNonUndoableAttributes()->m_unitTypeRef;
}

// Ties the member, its id and its text name together from one word. The number is the place in the
// class's block and has to stay unique within the table.
#define BUILDER_ATT(n, name, kind, count, flags, element) \
  BUILDER_CLASS_ATT(AttributePropertiesBaseBuilderClassId, B, n, name, nullptr, element, kind, count, flags)

// A group keeps its objects as tags, a text that names their kind, and a mark for mixed kinds. It
// does not own the objects.
const OM::AttributeDescriptor kGroupAttributes[] = {
    {&AttributePropertiesObjectClassId, &AttributePropertiesObject::m_objectsAttId, "m_objects", nullptr, nullptr,
     anatomy::kFirstAttribute + 0, OM_ATT_TAG, OM_ELEMENTS_VARIABLE, anatomy::FlagsOf(OM_ATT_TAG, OM_ELEMENTS_VARIABLE),
     0, AccessMember<&AttributePropertiesObject::m_objects>},
    {&AttributePropertiesObjectClassId, &AttributePropertiesObject::m_identifierAttId, "m_identifier", nullptr, nullptr,
     anatomy::kFirstAttribute + 1, OM_ATT_TEXT, OM_ELEMENTS_ONE, anatomy::FlagsOf(OM_ATT_TEXT, OM_ELEMENTS_ONE), 0,
     AccessMember<&AttributePropertiesObject::m_identifier>},
    {&AttributePropertiesObjectClassId, &AttributePropertiesObject::m_mixedObjectsAttId, "m_mixedObjects", nullptr,
     nullptr, anatomy::kFirstAttribute + 2, OM_ATT_LOGICAL, OM_ELEMENTS_ONE,
     anatomy::FlagsOf(OM_ATT_LOGICAL, OM_ELEMENTS_ONE), 0, AccessMember<&AttributePropertiesObject::m_mixedObjects>},
};

// The numbers run from 0 to 23, with the unit at 7 reached through the holder. The list of
// selections and the date builder are owned. The groups are held without that flag, which is why
// implement_destroy deletes them by hand.
const OM::AttributeDescriptor kBuilderAttributes[] = {
    BUILDER_ATT(0, m_selectedObjects, OM_ATT_REFERENCE, OM_ELEMENTS_ONE, anatomy::kOwnedSubobject, &kListClass),
    BUILDER_ATT(1, m_objectPicker, OM_ATT_INT, OM_ELEMENTS_ONE, 0, nullptr),
    BUILDER_ATT(2, m_attributeObjects, OM_ATT_TAG, OM_ELEMENTS_VARIABLE, 0, nullptr),
    BUILDER_ATT(3, m_templateAttribute, OM_ATT_LOGICAL, OM_ELEMENTS_ONE, 0, nullptr),
    BUILDER_ATT(4, m_category, OM_ATT_TEXT, OM_ELEMENTS_ONE, 0, nullptr),
    BUILDER_ATT(5, m_title, OM_ATT_TEXT, OM_ELEMENTS_ONE, 0, nullptr),
    BUILDER_ATT(6, m_dataType, OM_ATT_INT, OM_ELEMENTS_ONE, 0, nullptr),
    {&AttributePropertiesBaseBuilderClassId, &B::m_unitTypeRefAttId, "m_unitTypeRef", nullptr, nullptr,
     anatomy::kFirstAttribute + 7, OM_ATT_NON_UNDOABLE, OM_ELEMENTS_ONE,
     anatomy::FlagsOf(OM_ATT_NON_UNDOABLE, OM_ELEMENTS_ONE), 0, UnitTypeRefInHolder},
    BUILDER_ATT(8, m_stringValue, OM_ATT_TEXT, OM_ELEMENTS_ONE, 0, nullptr),
    BUILDER_ATT(9, m_valueAlias, OM_ATT_TEXT, OM_ELEMENTS_ONE, 0, nullptr),
    BUILDER_ATT(10, m_integerValue, OM_ATT_INT, OM_ELEMENTS_ONE, 0, nullptr),
    BUILDER_ATT(11, m_numberValue, OM_ATT_REAL, OM_ELEMENTS_ONE, 0, nullptr),
    BUILDER_ATT(12, m_booleanValue, OM_ATT_INT, OM_ELEMENTS_ONE, 0, nullptr),
    BUILDER_ATT(13, m_dateValue, OM_ATT_REFERENCE, OM_ELEMENTS_ONE, anatomy::kOwnedSubobject, &kDateClass),
    BUILDER_ATT(14, m_expression, OM_ATT_TAG, OM_ELEMENTS_ONE, 0, nullptr),
    BUILDER_ATT(15, m_referenceType, OM_ATT_LOGICAL, OM_ELEMENTS_ONE, 0, nullptr),
    BUILDER_ATT(16, m_array, OM_ATT_LOGICAL, OM_ELEMENTS_ONE, 0, nullptr),
    BUILDER_ATT(17, m_lockOnSave, OM_ATT_LOGICAL, OM_ELEMENTS_ONE, 0, nullptr),
    BUILDER_ATT(18, m_arrayIndex, OM_ATT_INT, OM_ELEMENTS_ONE, 0, nullptr),
    BUILDER_ATT(19, m_workPartOnly, OM_ATT_LOGICAL, OM_ELEMENTS_ONE, 0, nullptr),
    BUILDER_ATT(20, m_attributePropertiesObjects, OM_ATT_REFERENCE, OM_ELEMENTS_VARIABLE, 0, &kGroupClass),
    BUILDER_ATT(21, m_currentObjectsIndex, OM_ATT_INT, OM_ELEMENTS_ONE, 0, nullptr),
    BUILDER_ATT(22, m_defaultCurrentObjectsIndex, OM_ATT_INT, OM_ELEMENTS_ONE, 0, nullptr),
    BUILDER_ATT(23, m_behaviorCustomizationKey, OM_ATT_INT, OM_ELEMENTS_ONE, 0, nullptr),
    {&AttributePropertiesBaseBuilderClassId, &B::om_non_undoable_attsAttId, "om_non_undoable_atts", nullptr, nullptr,
     OM::kNonUndoableHolderBlock + 24, OM_ATT_POINTER, OM_ELEMENTS_ONE, OM_ATT_FLAG_TRANSIENT, 0,
     AccessMember<&B::om_non_undoable_atts>},
};
#undef BUILDER_ATT

constexpr OM::CreateCallback CreateAttributePropertiesObjectCallback =
    anatomy::CreateCallback<AttributePropertiesObject>;

// The 3 is the number of rows in the group's table and must change with it.
anatomy::RegistrantHolder g_group_registrant(
    anatomy::Registration("Kora::Vuvorov::AttributePropertiesObject", &AttributePropertiesObjectClassId,
                          "Kora::OM::MethodicObject", 3, kGroupAttributes, CreateAttributePropertiesObjectCallback,
                          OM::Object::SizeOfObjectFunction<AttributePropertiesObject>));
// The count of 25 includes the holder's row, while the numbering within the class's own block goes
// on from 24.
anatomy::RegistrantHolder g_base_registrant(anatomy::Registration(
    "Kora::Vuvorov::AttributePropertiesBaseBuilder", &AttributePropertiesBaseBuilderClassId, anatomy::kBuilderBase, 25,
    kBuilderAttributes, OM::Object::CustomConstructObjectFunction<AttributePropertiesBaseBuilder>, nullptr,
    24));  // the holder's attribute lies in a block of its own: the next free number stays 24
// Adds no attributes to the base class, hence the count of 0 and the null table. Everything the
// builder stores is described by the base's rows.
anatomy::RegistrantHolder g_builder_registrant(
    anatomy::Registration("Kora::Vuvorov::AttributePropertiesBuilder", &AttributePropertiesBuilderClassId,
                          "Kora::Vuvorov::AttributePropertiesBaseBuilder", 0, nullptr,
                          OM::Object::CustomConstructObjectFunction<AttributePropertiesBuilder>,
                          OM::Object::SizeOfObjectFunction<AttributePropertiesBuilder>));

}  // namespace

// ---- Groups of selected objects ------------------------------------------------------------------

void AttributePropertiesObject::InitCreate(tag_t tag) {
  // A new group holds exactly one object and takes its label from it. The merging of groups relies
  // on this when it reads only the object at index 0 of a new group.
  Append(&m_objects, tag);
  anatomy::SetText(this, &m_identifier, GetIdentifierOfObject(tag));
}

AttributePropertiesObject* AttributePropertiesObjectFactory::Create(tag_t tag) {
  // The object is made bare and gets its content from InitCreate. The caller has to put the result
  // into the builder's array or delete it, as nothing else refers to it.
  auto* group = static_cast<AttributePropertiesObject*>(
      OM::ObjectFactory::CreateObject(AttributePropertiesObjectClassId, 1, nullptr));
  group->InitCreate(tag);
  return group;
}

void AttributePropertiesObject::SetNumObjects(int length) { OM_vset_array_length(this, m_objectsAttId, length, 0); }

void AttributePropertiesObject::SetObjectsElem(int index, tag_t object) {
  anatomy::SetElement(this, &m_objects, m_objectsAttId, index, object);
}

std::vector<tag_t> AttributePropertiesObject::GetObjects() const {
  std::vector<tag_t> out;
  for (int i = 0; i < m_objects.Length(); ++i) out.push_back(m_objects.Get(i));
  return out;
}

UString AttributePropertiesObject::GetIdentifier() const { return anatomy::TextOf(m_identifier); }

// Decides whether two objects may share a group without making it mixed. Being of the same class
// is enough. Otherwise both must fall into one of the wider families tested below.
bool AttributePropertiesObject::AreObjectsCompatible(tag_t a, tag_t b) {
  OM::Object* first = ObjectOf(a);
  OM::Object* second = ObjectOf(b);
  // Both objects must exist for this test, so two null tags do not count as being of the same
  // class.
  if (first != nullptr && second != nullptr && first->askClassId() == second->askClassId()) return true;
  if (SO_is_so(a) && SO_is_so(b)) return true;
  if (Assy::Core::IsModelElementRevision(a) && Assy::Core::IsModelElementRevision(b)) return true;
  return IsEntityOccurrence(a) && IsEntityOccurrence(b);
}

// Gives the label shown for one object. The order matters, since an object can pass several of
// these tests and the first match decides.
UString AttributePropertiesObject::GetIdentifierOfObject(tag_t tag) {
  OM::Object* object = ObjectOf(tag);
  if (object == nullptr) return UString(Translated("Object"));
  if (IsEntityOccurrence(tag)) return UString(Translated("Occurrence in Assembly"));
  if (RM_is_entity(tag)) return UString(Translated(FREC_is_frec(tag) ? "Feature" : "Object"));
  if (PART_is_part(tag) || DataManagement::PreCreation::IsPartCreationObject(tag)) return UString(Translated("Part"));
  if (OCC_is_part_occurrence(tag)) {
    // Only a part occurrence whose part is a workset gets this label. Other part occurrences fall
    // through to the name of their class.
    auto* shown = dynamic_cast<PART_part*>(ObjectOf(OCC_ask_part_of_part_occ(tag)));
    if (shown != nullptr && shown->IsWorkset()) return UString(Translated("Component in Workset Context"));
  }
  const char* name = OM_ask_class_name(object->askClassId());
  return UString(name != nullptr ? name : "");
}

// The new object is compared with the first one only, which stands for the whole group. The object
// is appended in either case, and the comparison affects just the label and the mixed mark.
void AttributePropertiesObject::AddObject(tag_t tag) {
  const tag_t first = m_objects.Length() > 0 ? m_objects.Get(0) : NULL_TAG;
  if (AreObjectsCompatible(first, tag)) {
    // Two compatible objects may still carry different labels, for instance smart objects of two
    // classes. The group then takes the broader label of the added object's kind, such as Object
    // in place of a class name.
    if (!m_mixedObjects && GetIdentifierOfObject(tag) != GetIdentifier()) {
      anatomy::SetText(this, &m_identifier, KindLabelOf(tag));
    }
  } else {
    // Once set, the mark is not taken back here, and the label is emptied because no single name
    // fits. Compatible objects added later leave the label empty.
    anatomy::Write(this, &m_mixedObjects, true);
    anatomy::SetText(this, &m_identifier, UString());
  }
  Append(&m_objects, tag);
}

// A mixed group accepts everything. Only this group's mark is looked at and not the other's, so
// the order of the two matters when one of them is mixed.
bool AttributePropertiesObject::IsCompatibleWith(const AttributePropertiesObject& other) const {
  if (m_mixedObjects) return true;
  const tag_t mine = m_objects.Length() > 0 ? m_objects.Get(0) : NULL_TAG;
  const tag_t theirs = other.m_objects.Length() > 0 ? other.m_objects.Get(0) : NULL_TAG;
  return AreObjectsCompatible(mine, theirs);
}

// The first object answers for the group. An empty group matches nothing, and neither does any
// group when the option is Empty.
bool AttributePropertiesObject::MatchesObjectOption(int option) const {
  if (option == JA_ATTRIBUTE_PROPERTIES_BASE_BUILDER_ObjectOptions_Empty || m_objects.Length() == 0) return false;
  const tag_t first = m_objects.Get(0);
  // Each kind returns at once, so a part never gets as far as the tests for plain objects and
  // cannot match their options.
  if (PART_is_part(first)) return option == JA_ATTRIBUTE_PROPERTIES_BASE_BUILDER_ObjectOptions_ComponentAsPartAttribute;
  if (FREC_is_frec(first)) return option == JA_ATTRIBUTE_PROPERTIES_BASE_BUILDER_ObjectOptions_Feature;
  if (IsOfClassNamed(first, "Kora::ASSY_reference_set")) {
    return option == JA_ATTRIBUTE_PROPERTIES_BASE_BUILDER_ObjectOptions_ReferenceSet;
  }
  if (IsOfClassNamed(first, "Kora::ASSY_component")) {
    return option == JA_ATTRIBUTE_PROPERTIES_BASE_BUILDER_ObjectOptions_ComponentInstance;
  }
  if (OCC_is_part_occurrence(first)) return option == JA_ATTRIBUTE_PROPERTIES_BASE_BUILDER_ObjectOptions_Occurrence;
  if (IsEntityOccurrence(first)) return option == JA_ATTRIBUTE_PROPERTIES_BASE_BUILDER_ObjectOptions_Object;
  // What is none of the kinds above counts as a plain object, and it is the one kind that answers
  // to two options.
  return option == JA_ATTRIBUTE_PROPERTIES_BASE_BUILDER_ObjectOptions_Object ||
         option == JA_ATTRIBUTE_PROPERTIES_BASE_BUILDER_ObjectOptions_ObjectInComponentPart;
}

void AttributePropertiesObject::RemoveObject(int index) {
  // The assertion is raised only when checking is switched on. The plain test after it makes a bad
  // index do nothing when checking is off.
  if (MACH__checking_level > 0 && !(index >= 0 && index < GetNumObjects())) {
    ERROR_assertion_failed(__FILE__, __LINE__, "index >= 0 && index < GetNumObjects()");
  }
  if (index < 0 || index >= GetNumObjects()) return;
  m_objects.RemoveElements(index, 1);
}

// ---- Builder: creation and destruction -------------------------------------------------------------

void AttributePropertiesBaseBuilder::InitCreate(PART_part* part, int count, const tag_t* tags,
                                                int behavior_customization_key) {
  // The builder must be on its part before anything is stored in it. The helpers that follow are
  // made for the same part.
  anatomy::InitOnPart(this, part);
  anatomy::Write(this, &m_behaviorCustomizationKey, behavior_customization_key);
  // Without a part no list of selections is made, so that reference stays unset. The date builder
  // below has a form without a part and is made either way.
  if (part != nullptr) {
    SetSelectedObjects(SELECT_OBJECT_listFactory::Create(part, false));
  }
  InitializeObjects(count, tags);
  SetDateValue(part != nullptr ? DateBuilderFactory::Create(part) : DateBuilderFactory::Create());
}

// Frees the unit held here. If implement_destroy has already run, the pointer is null and the
// delete does nothing.
AttributePropertiesBaseBuilder_NU::~AttributePropertiesBaseBuilder_NU() { delete m_unitTypeRef; }

// The holder is made first and passed on in a unique pointer. If the base class fails to
// construct, that pointer frees it, and only after the base stands does the builder take it over.
AttributePropertiesBaseBuilder::AttributePropertiesBaseBuilder(OM::ClassIdentifier class_id, void* argument)
    : AttributePropertiesBaseBuilder(class_id, argument, std::make_unique<AttributePropertiesBaseBuilder_NU>()) {}

AttributePropertiesBaseBuilder::AttributePropertiesBaseBuilder(OM::ClassIdentifier class_id, void* argument,
                                                               std::unique_ptr<AttributePropertiesBaseBuilder_NU> holder)
    : JAX_BUILDER(class_id, argument), om_non_undoable_atts(holder.release()) {}

AttributePropertiesBaseBuilder::~AttributePropertiesBaseBuilder() {
  delete om_non_undoable_atts;
  om_non_undoable_atts = nullptr;
}

void AttributePropertiesBaseBuilder::destroy() { cascade_destroy(); }

// Deletes the groups and the unit, which the base class does not know about. The unit's pointer is
// set to null so that the holder's destructor does not free it a second time.
void AttributePropertiesBaseBuilder::implement_destroy() {
  DeleteGroups();
  delete om_non_undoable_atts->m_unitTypeRef;
  om_non_undoable_atts->m_unitTypeRef = nullptr;
}

void AttributePropertiesBaseBuilder::cascade_destroy() {
  // The groups are reached through the builder's array, so they are deleted before the base class
  // takes the builder down.
  implement_destroy();
  JAX_BUILDER::cascade_destroy();
}

char* AttributePropertiesBuilder::ask_journal_class_name() {
  return anatomy::JournalName("QVOpen.AttributePropertiesBuilder");
}

AttributePropertiesBuilder* AttributePropertiesBuilderFactory::Create(PART_part* part, int count, const tag_t* tags,
                                                                      int behavior_customization_key) {
  return JAX_create_builder<AttributePropertiesBuilder>(AttributePropertiesBuilderClassId, part, count, tags,
                                                        behavior_customization_key);
}

// ---- Groups ----------------------------------------------------------------------------------------

void B::SetNumAttributeObjects(int length) { OM_vset_array_length(this, m_attributeObjectsAttId, length, 0); }

// Index and value go through the common helper together with the attribute id. The length is set
// separately by the method above.
void B::SetAttributeObjectsElem(int index, tag_t object) {
  anatomy::SetElement(this, &m_attributeObjects, m_attributeObjectsAttId, index, object);
}

void B::SetNumAttributePropertiesObjects(int length) {
  OM_vset_array_length(this, m_attributePropertiesObjectsAttId, length, 0);
}

// The array holds base object pointers, so the group is converted on the way in and cast back by
// the getter.
void B::SetAttributePropertiesObjectElem(int index, AttributePropertiesObject* group) {
  anatomy::SetElement(this, &m_attributePropertiesObjects, m_attributePropertiesObjectsAttId, index,
                      static_cast<OM::Object*>(group));
}

AttributePropertiesObject* AttributePropertiesBaseBuilder::GetAttributePropertiesObjectElem(int index) const {
  // The cast gives null for an element of another class. The callers in this code use the result
  // without a test, so nothing but groups may be stored in this array.
  return dynamic_cast<AttributePropertiesObject*>(m_attributePropertiesObjects.Get(index));
}

std::vector<tag_t> AttributePropertiesBaseBuilder::GetAttributeObjectsRange() const {
  return internal::ElementsOf(m_attributeObjects);
}

void internal::DeleteGroups(OM::PointerVla* array) {
  // The pointers are copied out and the array is emptied before the first deletion, so the array
  // never refers to a group that is already gone.
  std::vector<OM::Object*> groups;
  for (int i = 0; i < array->Length(); ++i) groups.push_back(array->Get(i));
  array->SetLength(0);
  for (OM::Object* group : groups) {
    if (group != nullptr && OM_is_valid_pointer(group)) OM_delete_object(group);
  }
}

void internal::RemoveGroup(OM::PointerVla* array, int index) {
  OM::Object* group = array->Get(index);
  // Taken out of the array before it is deleted, for the same reason. Groups after this index move
  // down by one, so loops that remove have to run from the end.
  array->RemoveElements(index, 1);
  if (group != nullptr && OM_is_valid_pointer(group)) OM_delete_object(group);
}

void AttributePropertiesBaseBuilder::DeleteGroups() { internal::DeleteGroups(&m_attributePropertiesObjects); }

void AttributePropertiesBaseBuilder::RemoveGroup(int index) { internal::RemoveGroup(&m_attributePropertiesObjects, index); }

// The null tag always passes, and without the work-part filter so does everything else. With the
// filter on, the object's part has to be the current work part.
bool AttributePropertiesBaseBuilder::ValidateObject(tag_t tag) const {
  return tag == NULL_TAG || !m_workPartOnly || PartOf(tag) == CONTEXT_ask_work_part();
}

// Builds the groups anew from the selected tags. The sources of the first usable object start the
// groups, and each further object is merged in. A group with no counterpart among a later object's
// sources is dropped, so what stays is what the selection has in common.
void AttributePropertiesBaseBuilder::InitializeObjects(int count, const tag_t* tags) {
  DeleteGroups();
  int default_index = 0;
  for (int i = 0; i < count; ++i) {
    OM::Object* object = ObjectOf(tags[i]);
    auto* methodic = dynamic_cast<OM::MethodicObject*>(object);
    // Tags that are null or whose object offers no attribute sources are passed over without an
    // error.
    if (methodic == nullptr) continue;
    std::vector<OM::Object*> sources;
    const int shown = methodic->GetAttributeSourceObjects(&sources);
    // Data management's smart-save adapters take no user attributes.
    std::erase_if(sources,
                  [](const OM::Object* source) { return DataManagement::Services::Save::IsSmartSaveAdapter(source); });
    // Only the first selected object proposes which group is shown by default. For later objects
    // the merging moves this index along as groups are removed.
    if (i == 0) default_index = shown;
    CreateAttributePropertiesObjects(sources, &default_index);
    SetDefaultCurrentObjectsIndex(default_index);
  }
  // The attribute objects, those that are read and written, start as the content of the first
  // group. With no groups the set is empty and the earlier attribute objects are cleared.
  std::set<tag_t> first;
  if (GetNumAttributePropertiesObjects() > 0) {
    for (tag_t tag : GetAttributePropertiesObjectElem(0)->GetObjects()) first.insert(tag);
  }
  SetAttributeObjects(first);
}

void AttributePropertiesBaseBuilder::CreateAttributePropertiesObjects(const std::vector<OM::Object*>& sources,
                                                                      int* default_index) {
  std::vector<AttributePropertiesObject*> groups;
  // One group for each accepted source. A null source becomes the null tag, which the filter lets
  // through.
  for (OM::Object* source : sources) {
    const tag_t tag = source != nullptr ? source->askTag() : NULL_TAG;
    if (ValidateObject(tag)) groups.push_back(AttributePropertiesObjectFactory::Create(tag));
  }
  AddAttributePropertiesObjects(groups, default_index);
}

void AttributePropertiesBaseBuilder::AddAttributePropertiesObjects(
    const std::vector<AttributePropertiesObject*>& groups, int* default_index) {
  internal::MergeGroups(&m_attributePropertiesObjects, groups, default_index);
}

// Either adopts the new groups or folds their objects into those present and deletes them. In both
// cases the new pointers no longer belong to the caller. Only an empty list changes nothing, and
// then the existing groups stay as they are.
void internal::MergeGroups(OM::PointerVla* array, const std::vector<AttributePropertiesObject*>& groups,
                           int* default_index) {
  if (groups.empty()) return;
  auto group_at = [array](int i) { return dynamic_cast<AttributePropertiesObject*>(array->Get(i)); };
  const int existing = array->Length();
  if (existing == 0) {
    // With nothing there yet, the groups themselves go into the array and must not be deleted,
    // hence the early return.
    for (AttributePropertiesObject* group : groups) Append(array, static_cast<OM::Object*>(group));
    return;
  }
  std::vector<bool> kept(static_cast<size_t>(existing), false);
  bool any = false;
  for (int i = 0; i < existing; ++i) {
    AttributePropertiesObject* group = group_at(i);
    for (AttributePropertiesObject* candidate : groups) {
      // Each existing group takes the object of the first new group that fits it. One new group
      // may serve several existing ones, since its object is only a tag and is not moved.
      if (group->IsCompatibleWith(*candidate)) {
        group->AddObject(candidate->GetObject(0));
        kept[static_cast<size_t>(i)] = true;
        any = true;
        break;
      }
    }
  }
  // If nothing fits, the object of the first new group goes into group 0, which makes that group
  // mixed. This keeps one group for the selection, where otherwise all would be removed.
  if (!any) {
    group_at(0)->AddObject(groups.front()->GetObject(0));
    kept[0] = true;
  }
  // Runs from the end because a removal shifts only the groups behind it. With groups A, B, C,
  // default 2 and no match for B, removing index 1 turns the default into 1, which is still C. Had
  // B been the default, it would fall back to 0.
  for (int k = existing - 1; k >= 0; --k) {
    if (kept[static_cast<size_t>(k)]) continue;
    RemoveGroup(array, k);
    if (default_index == nullptr) continue;
    if (*default_index > k) {
      --*default_index;
    } else if (*default_index == k) {
      *default_index = 0;
    }
  }
  // Their objects have been added to the groups that stay, or dropped for want of a match, so the
  // new groups themselves are no longer needed.
  for (AttributePropertiesObject* group : groups) OM_delete_object(group);
}

// A set has no duplicates and is sorted, so the array ends up in ascending tag order. Methods that
// look at element 0 therefore see the smallest tag and not the one selected first.
void internal::WriteObjects(OM::TagVla* array, const std::set<tag_t>& objects) {
  const std::vector<tag_t> ordered(objects.begin(), objects.end());
  array->SetLength(static_cast<int>(ordered.size()));
  for (size_t i = 0; i < ordered.size(); ++i) array->SetValue(static_cast<int>(i), ordered[i]);
}

std::vector<tag_t> internal::ElementsOf(const OM::TagVla& array) {
  std::vector<tag_t> out;
  for (int i = 0; i < array.Length(); ++i) out.push_back(array.Get(i));
  return out;
}

std::set<tag_t> internal::ObjectsOf(const OM::TagVla& array) {
  std::set<tag_t> out;
  for (int i = 0; i < array.Length(); ++i) out.insert(array.Get(i));
  return out;
}

void AttributePropertiesBaseBuilder::SetAttributeObjects(const std::set<tag_t>& objects) {
  internal::WriteObjects(&m_attributeObjects, objects);
}

std::set<tag_t> AttributePropertiesBaseBuilder::GetAttributeObjects() const {
  return internal::ObjectsOf(m_attributeObjects);
}

std::set<tag_t> AttributePropertiesBaseBuilder::GetCurrentObjects() const {
  std::set<tag_t> out;
  // An index outside the groups gives an empty set and no error, which also covers a builder
  // without groups.
  if (m_currentObjectsIndex < 0 || m_currentObjectsIndex >= GetNumAttributePropertiesObjects()) return out;
  for (tag_t tag : GetAttributePropertiesObjectElem(m_currentObjectsIndex)->GetObjects()) out.insert(tag);
  return out;
}

void AttributePropertiesBaseBuilder::SetCurrentObjectsIndex(int index, int* count, tag_t** objects) {
  SetCurrentObjectsIndexInternal(index);
  // Read after the index has been stored, because GetCurrentObjects works from the stored index.
  // The index is taken as it is, and a bad one shows up as a count of 0.
  const std::set<tag_t> current = GetCurrentObjects();
  *count = static_cast<int>(current.size());
  // With no objects the caller's pointer is left unwritten, so the count has to be looked at
  // before the pointer is used.
  if (current.empty()) return;
  *objects = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * current.size()));
  // The caller receives an array made with SM_alloc, in ascending tag order and without
  // duplicates.
  std::copy(current.begin(), current.end(), *objects);
}

void AttributePropertiesBaseBuilder::SetCurrentObjectsIndexInternal(int index) {
  anatomy::Write(this, &m_currentObjectsIndex, index);
}

void AttributePropertiesBaseBuilder::SetDefaultCurrentObjectsIndex(int index) {
  anatomy::Write(this, &m_defaultCurrentObjectsIndex, index);
}

// Finds the part whose units apply. It looks at the current group, then at the attribute objects,
// and falls back to the work part when both are empty or the tag has no object.
tag_t AttributePropertiesBaseBuilder::GetCurrentObjectsPart() const {
  std::set<tag_t> objects = GetCurrentObjects();
  if (objects.empty()) objects = GetAttributeObjects();
  if (objects.empty()) return CONTEXT_ask_work_part();
  // One object stands for all, and taking the first of a sorted set makes the choice the same on
  // each call.
  const tag_t smallest = *objects.begin();
  // An object that belongs to no part is used as its own context.
  const tag_t part = ObjectOf(smallest) == nullptr ? NULL_TAG : (PartOf(smallest) != NULL_TAG ? PartOf(smallest) : smallest);
  return part != NULL_TAG ? part : CONTEXT_ask_work_part();
}

tag_t AttributePropertiesBaseBuilder::GetCurrentUnitsContext() const {
  // A single attribute object is itself the more exact context. With several, or with a null tag,
  // the part of the current objects has to do.
  if (GetNumAttributeObjects() == 1 && GetAttributeObjectsElem(0) != NULL_TAG) return GetAttributeObjectsElem(0);
  return GetCurrentObjectsPart();
}

UString AttributePropertiesBaseBuilder::GetObjectIdentifier() const {
  if (m_currentObjectsIndex < 0 || m_currentObjectsIndex >= GetNumAttributePropertiesObjects()) return UString();
  return GetAttributePropertiesObjectElem(m_currentObjectsIndex)->GetIdentifier();
}

void AttributePropertiesBaseBuilder::GetAllObjectIdentifiers(std::vector<UString>* identifiers) const {
  for (int i = 0; i < GetNumAttributePropertiesObjects(); ++i) {
    identifiers->push_back(GetAttributePropertiesObjectElem(i)->GetIdentifier());
  }
}

// Appends the objects of all groups in turn. An object that sits in two groups appears twice,
// since nothing is sorted out here.
void AttributePropertiesBaseBuilder::GetAllInitializedObjects(std::vector<tag_t>* objects) const {
  for (int i = 0; i < GetNumAttributePropertiesObjects(); ++i) {
    for (tag_t tag : GetAttributePropertiesObjectElem(i)->GetObjects()) objects->push_back(tag);
  }
}

// Chooses which group's objects are read and written. A single group is taken whatever the option
// says. With several, the first one that matches is taken and the rest are not looked at.
void AttributePropertiesBaseBuilder::SetObjectPicker(int option) {
  std::set<tag_t> collected;
  const int groups = GetNumAttributePropertiesObjects();
  if (groups == 1) {
    for (tag_t tag : GetAttributePropertiesObjectElem(0)->GetObjects()) collected.insert(tag);
  } else {
    for (int i = 0; i < groups; ++i) {
      AttributePropertiesObject* group = GetAttributePropertiesObjectElem(i);
      if (!group->MatchesObjectOption(option)) continue;
      for (tag_t tag : group->GetObjects()) collected.insert(tag);
      break;
    }
  }
  // When no group matches, the earlier attribute objects stay in place, though the option is still
  // stored below.
  if (!collected.empty()) SetAttributeObjects(collected);
  SetObjectPickerInternal(option);
}

void AttributePropertiesBaseBuilder::SetObjectPickerInternal(int option) { anatomy::Write(this, &m_objectPicker, option); }

void AttributePropertiesBaseBuilder::SetWorkPartOnlyInternal(bool work_part_only) {
  anatomy::Write(this, &m_workPartOnly, work_part_only);
}

void AttributePropertiesBaseBuilder::SetWorkPartOnly(bool work_part_only) {
  SetWorkPartOnlyInternal(work_part_only);
  // Turning the filter off brings back nothing that was removed before. The groups would have to
  // be initialized again for that.
  if (!work_part_only) return;
  const tag_t work = CONTEXT_ask_work_part();
  // Both loops run backwards, because removing an object or a group shifts those behind it and a
  // forward loop would skip one.
  for (int g = GetNumAttributePropertiesObjects() - 1; g >= 0; --g) {
    AttributePropertiesObject* group = GetAttributePropertiesObjectElem(g);
    for (int i = group->GetNumObjects() - 1; i >= 0; --i) {
      if (PartOf(group->GetObject(i)) != work) group->RemoveObject(i);
    }
    // A group without objects has no first object to speak for it, so it is removed and not kept
    // empty.
    if (group->GetNumObjects() == 0) RemoveGroup(g);
  }
  // The indexes and the attribute objects follow the groups that are left, so that nothing is
  // written to an object of another part and no index names a group that is gone.
  const int groups = GetNumAttributePropertiesObjects();
  // Both indexes are put back to 0 even if no group is left. The readers of the current index
  // treat 0 as out of range in that case and answer with nothing.
  if (m_currentObjectsIndex >= groups || m_currentObjectsIndex < 0) SetCurrentObjectsIndexInternal(0);
  if (m_defaultCurrentObjectsIndex >= groups || m_defaultCurrentObjectsIndex < 0) SetDefaultCurrentObjectsIndex(0);
  std::set<tag_t> kept;
  for (tag_t tag : GetAttributeObjects()) {
    if (PartOf(tag) == work) kept.insert(tag);
  }
  // If none of the chosen objects lies in the work part, those of the current group take their
  // place. The index was brought into range above, so the group exists whenever there are groups
  // at all.
  if (kept.empty() && groups > 0) {
    for (tag_t tag : GetAttributePropertiesObjectElem(m_currentObjectsIndex)->GetObjects()) kept.insert(tag);
  }
  SetAttributeObjects(kept);
}

// ---- Properties ------------------------------------------------------------------------------------

UString B::GetTitle() const { return anatomy::TextOf(m_title); }
void B::SetTitle(const UString& title) { anatomy::SetText(this, &m_title, title); }
UString B::GetCategory() const { return anatomy::TextOf(m_category); }
void B::SetCategory(const UString& category) { anatomy::SetText(this, &m_category, category); }
UString B::GetStringValue() const { return anatomy::TextOf(m_stringValue); }
void B::SetStringValue(const UString& value) { anatomy::SetText(this, &m_stringValue, value); }
UString B::GetValueAlias() const { return anatomy::TextOf(m_valueAlias); }
void B::SetValueAlias(const UString& alias) { anatomy::SetText(this, &m_valueAlias, alias); }
// Stored without a check. A value outside the range comes to light only when GetAttrType converts
// it during validation or writing.
void B::SetDataType(int data_type) { anatomy::Write(this, &m_dataType, data_type); }
void B::SetBooleanValue(int value) { anatomy::Write(this, &m_booleanValue, value); }
void B::SetIntegerValue(int value) { anatomy::Write(this, &m_integerValue, value); }
void B::SetArrayIndex(int index) { anatomy::Write(this, &m_arrayIndex, index); }
void B::SetNumberValue(double value) { anatomy::Write(this, &m_numberValue, value); }
void B::SetIsArray(bool array) { anatomy::Write(this, &m_array, array); }
void B::SetIsReferenceType(bool reference) { anatomy::Write(this, &m_referenceType, reference); }
void B::SetLockOnSave(bool lock) { anatomy::Write(this, &m_lockOnSave, lock); }
void B::SetTemplateAttribute(bool template_attribute) { anatomy::Write(this, &m_templateAttribute, template_attribute); }
// An expression is another object in the part, so its tag is set through the object manager by
// attribute id and not as a plain value.
void B::SetExpression(tag_t expression) { OM_set_tag(this, m_expressionAttId, expression); }
void B::SetSelectedObjects(SELECT_OBJECT_list* list) { OM::SetReferencedObject(this, m_selectedObjectsAttId, list); }
void B::SetDateValue(DateBuilder* builder) { OM::SetReferencedObject(this, m_dateValueAttId, builder); }
void B::SetBehaviorCustomizationKey(int key) { anatomy::Write(this, &m_behaviorCustomizationKey, key); }

// The stored unit is restated for the part of the current objects on every read, so the answer can
// follow a change of group. If none is stored, a default unit reference is used.
Part::Unit::TypeRef B::GetUnitTypeRef() const {
  const Part::Unit::TypeRef* held = GetUnitTypeRefInternal();
  const Part::Unit::TypeRef stored = held != nullptr ? *held : Part::Unit::TypeRef();
  return stored.InContext(GetCurrentObjectsPart());
}

void B::SetUnitTypeRef(const Part::Unit::TypeRef& unit) {
  // Makes a copy of its own on the heap, which the holder then owns. The caller's unit is not
  // kept.
  SetUnitTypeRefInternal(new Part::Unit::TypeRef(unit.InContext(GetCurrentObjectsPart())));
}

void B::SetUnitTypeRefInternal(Part::Unit::TypeRef* unit) {
  Part::Unit::TypeRef*& held = om_non_undoable_atts->m_unitTypeRef;
  // Takes ownership of the pointer it is given. Setting the pointer already held must do nothing,
  // as the delete below would otherwise free the very unit that is then stored.
  if (unit == held) return;
  delete held;
  held = unit;
}

UString B::GetUnits() const {
  const Part::Unit::TypeRef unit = GetUnitTypeRef();
  return unit.IsValid() ? Part::Unit::GetName(unit) : UString();
}

int B::SetUnits(const UString& name) {
  const Part::Unit::TypeRef unit = Part::Unit::GetType(GetCurrentUnitsContext(), name);
  // An unknown name is refused and the old unit stays. An empty name is let through, and the
  // invalid unit it leads to is stored, so GetUnits then answers with an empty name.
  if (!unit.IsValid() && !name.empty()) return UNIT_ERR_BAD_TYPE;
  SetUnitTypeRef(unit);
  return 0;
}

// ---- The attribute ---------------------------------------------------------------------------------

Attr::Desc B::BuildDesc() const {
  Attr::Desc desc(GetTitle(), GetAttrType(m_dataType));
  // The index is set only for arrays, so that a single attribute is looked up by title and type
  // alone.
  if (m_array) desc.SetElementIndex(m_arrayIndex);
  return desc;
}

// Looks first for a value on the object and then for a template of that title. It gives false only
// when there is neither. In every case the value's type and a basic description have been filled
// in, so callers may go on to write a new attribute.
bool B::GetAttribute(tag_t object, Attr::Attr* value, Attr::Desc* desc, bool* has_template) const {
  // The key applies to the attribute calls made while this object lives and is let go at each way
  // out of the method.
  Attr::BehaviorCustomizationUsage scope(m_behaviorCustomizationKey);
  *desc = BuildDesc();
  const int type = desc->GetType();
  value->SetType(type);
  Attr::TemplateDescription governing;
  // Asked before the value is looked for, so that the caller learns of a template even when the
  // object has a value already.
  const bool templated = Attr::FindTemplateOfHolder(object, GetTitle(), type, &governing);
  if (has_template != nullptr) *has_template = templated;
  Attr::Attr found;
  if (Attr::GetUserAttribute(object, *desc, &found)) {
    *value = found;
    Attr::Desc full;
    if (Attr::GetUserAttributeDesc(object, *desc, &full)) *desc = full;
    return true;
  }
  // A template may describe the title without a value on the object.
  if (templated) {
    // The description is replaced by one made from the template, which would lose the element
    // being asked for. The index is saved here and set again below.
    const int element = desc->GetElementIndex();
    *desc = Attr::Desc(governing.category, governing.title, governing.type);
    desc->SetArray(governing.array);
    desc->SetElementIndex(element);
    // Only numbers carry a unit. The template's unit is restated for the object that is to receive
    // the value.
    if (governing.type == Attr::Number) desc->SetUnitType(governing.unit.InContext(object));
    // Found here means that the title is described. The value holds its type but nothing read from
    // the object.
    return true;
  }
  return false;
}

// Looks at the first attribute object only, and at real values only. A title known just from a
// template does not count, unlike in GetAttribute.
bool B::DoesCurrentAttributeExist() const {
  if (GetNumAttributeObjects() == 0) return false;
  Attr::BehaviorCustomizationUsage scope(m_behaviorCustomizationKey);
  Attr::Attr value;
  return Attr::GetUserAttribute(GetAttributeObjectsElem(0), BuildDesc(), &value);
}

// Carries the builder's fields over into the value and description for one object. It works on
// what GetAttribute filled in, so anything not set here keeps what was read from the object or the
// template.
void B::SetValues(tag_t object, Attr::Attr* value, Attr::Desc* desc, bool has_template, bool units_only) const {
  // Stays unset for types other than numbers. It is declared out here because the description
  // needs it again after the switch.
  Part::Unit::TypeRef unit;
  switch (value->GetType()) {
    case Attr::Boolean:
      // Everything other than True counts as false.
      value->SetBoolean(m_booleanValue == JA_ATTRIBUTE_PROPERTIES_BASE_BUILDER_BooleanValueOptions_True);
      break;
    case Attr::Integer:
      value->SetInteger(m_integerValue);
      break;
    case Attr::Number: {
      unit = GetUnitTypeRef().InContext(object);
      value->SetUnitType(unit);
      // When only units are applied, the number read from the object is left alone and just its
      // unit changes. Otherwise the entered number is converted from its unit to the base type, or
      // stored as entered if there is no valid unit.
      if (!units_only) {
        value->SetNumber(unit.IsValid() ? Part::Unit::ConvertToBaseType(unit, m_numberValue) : m_numberValue);
      }
      break;
    }
    case Attr::String:
      value->SetString(GetStringValue());
      value->SetReference(m_referenceType);
      break;
    case Attr::Date: {
      // The item's local date and time, written as UTC.
      const DateBuilder* dates = GetDateValue();
      const DateItemBuilder* item = dates != nullptr ? dates->GetDateItem() : nullptr;
      const date_s local = item != nullptr ? item->GetDateAndTime() : null_date;
      // A blank day, month or year names no moment to write.
      if (DATE_is_null_date(local) || local.year == 0 ||
          local.day > DateItemBuilder::GetDaysPerMonth(local.month, local.year)) {
        // Raised while values are being prepared and before anything is written to this object.
        // The nothrow form of the validation turns it into its code.
        ERROR_raise(__FILE__, __LINE__, VUVOROV_ERR_BAD_DATE, "The date \"%s\" of attribute \"%s\" is not a full date",
                    item != nullptr ? item->GetDate().c_str() : "", GetTitle().c_str());
      }
      const date_s utc = System::Time::LocalToUTC(local);
      char text[48];
      // Months count from 0 in the structure and from 1 in the text, hence the added one. A UTC
      // date of year 2024, month 0, day 5 at 9:03:07 becomes 2024-01-05T09:03:07Z.
      std::snprintf(text, sizeof text, "%d-%02d-%02dT%02d:%02d:%02dZ", utc.year, utc.month + 1, utc.day, utc.hour,
                    utc.minute, utc.second);
      value->SetString(UString(text));
      break;
    }
    default:
      break;
  }
  value->SetValueAlias(GetValueAlias());
  value->SetLocalizedValueAlias(GetValueAlias());
  value->SetExpression(m_expression);
  // A single attribute is written with index 0, so a leftover array index in the builder has no
  // effect on it.
  value->SetElementIndex(m_array ? m_arrayIndex : 0);
  // A template governs category, unit and array form, so the builder's own choices go into the
  // description only if there is none.
  if (!has_template) {
    desc->SetCategory(GetCategory());
    if (desc->GetType() == Attr::Number) desc->SetUnitType(unit);
    desc->SetArray(m_array);
  }
}

// Tells whether the user has entered something, measured against empty values and not against what
// the object holds. Booleans and dates have no empty value to compare with and count as unchanged
// unless an expression is set.
bool B::HasValueChanged() const {
  if (m_expression != NULL_TAG) return true;
  switch (GetAttrType(m_dataType)) {
    case Attr::Integer:
      return m_integerValue != 0;
    case Attr::Number:
      return m_numberValue != 0.0;
    case Attr::String:
      return !GetStringValue().empty();
    default:
      return false;
  }
}

int B::ValidateNothrowWithUnitsState(bool units_only) {
  try {
    return ValidateWithUnitsState(units_only);
  } catch (const Error::Exception& e) {
    // Preparing the values can raise errors, for example for a bad data type or an incomplete
    // date. They become codes here. Exceptions of other families pass through.
    return e.askCode();
  }
}

int B::ValidateWithUnitsState(bool units_only) const {
  const bool required = TemplatesRequired();
  Attr::BehaviorCustomizationUsage scope(m_behaviorCustomizationKey);
  const UString title = GetTitle();
  // Without a title there is nothing to write, which is fine as long as nothing was entered. An
  // integer of 0 gives code 0, while an integer of 5 gives the missing title code.
  if (title.empty()) return HasValueChanged() ? VUVOROV_ERR_NO_TITLE : 0;
  if (title.str()[0] == '$') return VUVOROV_ERR_DOLLAR_TITLE;
  // Goes through the same preparation as the real write, but on local values, so the objects are
  // not changed. The first object with a problem decides the code, and the remaining ones are not
  // looked at.
  for (tag_t object : GetAttributeObjects()) {
    Attr::Attr value;
    Attr::Desc desc;
    bool has_template = false;
    GetAttribute(object, &value, &desc, &has_template);
    SetValues(object, &value, &desc, has_template, units_only);
    // Checked for each object on its own, since the same title may have a template on one object
    // and none on another.
    if (required && !has_template) return VUVOROV_ERR_NO_TEMPLATE;
    if (!units_only) {
      const int code = Attr::CheckUserAttribute(object, desc, value);
      if (code != 0) return code;
    }
  }
  return 0;
}

int B::validate_nothrow() { return ValidateNothrowWithUnitsState(false); }

namespace {
// Attributes are read and written on fully loaded parts only.
void LoadPartOf(tag_t object) {
  const tag_t part = PartOf(object);
  // A null part has nothing to load, and a part that is already fully loaded is left alone.
  if (part != NULL_TAG && !PART_is_part_fully_loaded(part)) PART_ensure_this_part_fully_loaded(part);
}
}  // namespace

// Writes the attribute to each attribute object and tells whether at least one of them changed. It
// does no validation of its own, so its callers validate first.
bool B::CreateOrModifyAttribute(bool units_only) {
  Attr::BehaviorCustomizationUsage scope(m_behaviorCustomizationKey);
  if (GetTitle().empty()) return false;
  // Objects written before a failure keep their new value.
  bool changed = false;
  for (tag_t object : GetAttributeObjects()) {
    Attr::Attr value;
    Attr::Desc desc;
    bool has_template = false;
    const bool found = GetAttribute(object, &value, &desc, &has_template);
    // Applying units must not create anything: a number that is neither on the object nor
    // described by a template has no value to restate, so the object is passed over.
    if (units_only && !found && desc.GetType() == Attr::Number) continue;
    SetValues(object, &value, &desc, has_template, units_only);
    value.SetCache(false);
    // Has to come before the write in the next step.
    LoadPartOf(object);
    const Attr::AttributeChangeResult result = Attr::SetUserAttribute(object, desc, value);
    // One kind of change is enough to count the object as written and go on to the next one.
    if (result.created || result.unit_changed || result.value_changed || result.marks_changed) {
      changed = true;
      continue;
    }
    // No change can mean that the value was the same already or that the write had no effect.
    // Reading the attribute back tells whether it is there at all, and an error is raised if it is
    // not.
    internal::RaiseUnlessReadable(object, desc, m_array);
  }
  return changed;
}

void internal::RaiseUnlessReadable(tag_t object, const Attr::Desc& desc, bool by_element) {
  Attr::Desc read_back(desc.GetTitle(), desc.GetType());
  // For an array the very element that was written is looked for, as finding another element would
  // prove nothing.
  if (by_element) read_back.SetElementIndex(desc.GetElementIndex());
  Attr::Attr read;
  if (!Attr::GetUserAttribute(object, read_back, &read)) {
    ERROR_raise(__FILE__, __LINE__, VUVOROV_ERR_LOCKED, "Attempt to set a frozen or locked attribute");
  }
}

namespace {
// Called from within handlers to turn any standard exception into a code, with this place added to
// its trail.
int CodeOfCaught(const std::exception& caught, bool may_rethrow) {
  Error::Severe converted = Error::Severe::Convert(caught);
  converted.AddSourcePlace(__FILE__, __LINE__);
  // Some errors are not meant to end as a code. With the flag set they leave the handler as a
  // converted exception, as in CreateAttribute. ApplyUnits clears the flag and answers with a code
  // in every case.
  if (may_rethrow && converted.ShouldRethrow()) throw converted;
  return converted.askCode();
}
}  // namespace

// The caller's flag is written only when validation and writing both went through. On an error
// code it keeps its earlier value.
int B::CreateAttribute(bool* changed) {
  try {
    const int code = validate_nothrow();
    if (code != 0) return code;
    *changed = CreateOrModifyAttribute(false);
    return 0;
  } catch (const std::exception& e) {
    return CodeOfCaught(e, true);
  }
}

int B::ApplyUnits(bool* changed) {
  try {
    // With no value on the first attribute object there is nothing whose unit could change. That
    // counts as success, and the caller's flag is left as it was.
    if (!DoesCurrentAttributeExist()) return 0;
    const int code = validate_nothrow();
    if (code != 0) return code;
    *changed = CreateOrModifyAttribute(true);
    return 0;
  } catch (const std::exception& e) {
    return CodeOfCaught(e, false);
  }
}

unsigned B::commit() {
  // Validation comes before the first write, because objects already written are not put back when
  // a later one fails.
  validate();
  CreateOrModifyAttribute(false);
  // One update after all objects are written, so that dependents are brought up to date once and
  // not for each object.
  UPDATE_do_update();
  return NULL_TAG;
}

// Removes one element or the whole array from an object. It returns 0 when something was removed
// and the locked code otherwise, also when the title was not found.
int B::DeleteAttribute(tag_t object, bool whole_array) {
  Attr::BehaviorCustomizationUsage scope(m_behaviorCustomizationKey);
  Attr::Attr value;
  Attr::Desc desc;
  if (!GetAttribute(object, &value, &desc)) return VUVOROV_ERR_LOCKED;
  Attr::TemplateDescription governing;
  // Searched with the title from the description and for any type, so a template of another type
  // with this title governs as well.
  const bool templated = Attr::FindTemplateOfHolder(object, desc.GetTitle(), Attr::AnyType, &governing);
  const bool locked = Attr::IsUserAttributeLocked(object, desc);
  const bool protected_desc = templated && (governing.system_owned || governing.no_delete);
  const bool stale_pdm = templated && governing.pdm_based && value.IsOutOfDate();
  // A lock or a template that is system owned or forbids deletion stops the removal. The exception
  // is a value based on PDM that is out of date: locked and stale it goes, locked and current it
  // stays.
  if ((locked || protected_desc) && !stale_pdm) return VUVOROV_ERR_LOCKED;
  // The index is cleared so that the lock and the removal below address the array and not one
  // element of it.
  if (whole_array) desc.ClearElementIndex();
  LoadPartOf(object);
  // A locked attribute gets this far only through the exception for stale values. Its lock is
  // lifted first so that the removal can take effect.
  if (locked) Attr::SetUserAttributeLocked(object, desc, false);
  const bool removed =
      whole_array ? Attr::RemoveUserAttributeArray(object, desc) : Attr::RemoveUserAttribute(object, desc);
  return removed ? 0 : VUVOROV_ERR_LOCKED;
}

int B::Delete(tag_t object) { return DeleteAttribute(object, false); }

int B::DeleteArray(tag_t object) { return DeleteAttribute(object, true); }

// A locked number may change its unit but not its quantity. Numbers are held in the base type, so
// the same length given in another unit has an equal number and passes, while any other number is
// refused.
bool B::CanLockedAttributeBeSet(const Attr::Attr& old_value, const Attr::Attr& new_value) {
  if (old_value.GetType() != Attr::Number) return false;
  if (!old_value.GetUnitType().IsValid() || !new_value.GetUnitType().IsValid()) return false;
  // With equal units there is no change of unit to allow, so the answer is false even though the
  // numbers agree.
  if (old_value.GetUnitType() == new_value.GetUnitType()) return false;
  return old_value.GetNumber() == new_value.GetNumber();
}

}  // namespace Kora::Vuvorov
