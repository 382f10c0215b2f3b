// The part-geometry-copy builder, its rows and its expression-selection builder.
#include <kora/error.h>
#include <kora/object_class_names.h>
#include <kora/part_geometry_copy.h>
#include <kora/selection_intent.h>
#include <kora/sm.h>

namespace Kora::ModlUtilsJA {

// Holds a list of selected objects as row objects, each with its texts, flags and expressions,
// beside a separate builder for expression selection. The three classes are registered as
// transient, and their members are written through attribute ids. InitCreate has to run before any
// row is added, because it makes the list NewRow adds to. Callers hold rows by tag; the Ask
// functions resolve the tag through AskSelectBuilder and give an empty value when it yields no
// row. Rows end through RemoveSelectedObject or together with the copy builder.
OM::ClassIdentifier SelectExpressionBuilderClassId = 0;
OM::ClassIdentifier PartGeometryCopySelectBuilderClassId = 0;
OM::ClassIdentifier PartGeometryCopyBuilderClassId = 0;

using E = SelectExpressionBuilder;
using S = PartGeometryCopySelectBuilder;
using C = PartGeometryCopyBuilder;

OM::AttributeId E::m_clientExpressionsAttId, E::m_selectedExpressionsAttId;
OM::AttributeId S::m_typeAttId, S::m_selectedObjectAttId, S::m_extractFeatureAttId, S::m_clientObjectAttId,
    S::m_usageIndexAttId, S::m_internalTypeAttId, S::m_nameAttId, S::m_usageTextAttId, S::m_typeTextAttId,
    S::m_statusTextAttId, S::m_referencedTextAttId, S::m_descriptionAttId, S::m_nameGivenAttId, S::m_notRemovedAttId,
    S::m_reverseDirectionAttId, S::m_expressionsAttId;
OM::AttributeId C::m_contextAttId, C::m_enabledTypesAttId, C::m_optionFlag0AttId, C::m_optionFlag1AttId,
    C::m_expressionBuilderAttId, C::m_objectListAttId;

namespace {

// Attribute descriptors take the address of these pointers, not the text itself, so the names need
// variables that live as long as the tables.
const char* const kListClass = "Kora::SELECT_OBJECT_list";
const char* const kExpressionBuilderClass = "Kora::ModlUtilsJA::SelectExpressionBuilder";

// As the attribute name is made from the member name, renaming a member renames its attribute. The
// last argument names the class of a referenced object and is null for plain values and tags.
#define PGC_ATT(cid, cls, n, name, kind, shape, flags, element) \
  {&cid, &cls::name##AttId, #name, nullptr, element, n, kind, shape, flags, 0, OM::AccessMember<&cls::name>}

const OM::AttributeDescriptor kExpressionAttributes[] = {
    PGC_ATT(SelectExpressionBuilderClassId, E, 1, m_clientExpressions, OM_ATT_TAG, OM_ELEMENTS_VARIABLE, 0, nullptr),
    PGC_ATT(SelectExpressionBuilderClassId, E, 2, m_selectedExpressions, OM_ATT_TAG, OM_ELEMENTS_VARIABLE, 0,
            nullptr),
};

#define ROW_ATT(n, name, kind, shape) PGC_ATT(PartGeometryCopySelectBuilderClassId, S, n, name, kind, shape, 0, nullptr)
const OM::AttributeDescriptor kRowAttributes[] = {
    ROW_ATT(1, m_type, OM_ATT_INT, OM_ELEMENTS_ONE),
    ROW_ATT(2, m_selectedObject, OM_ATT_TAG, OM_ELEMENTS_ONE),
    ROW_ATT(3, m_extractFeature, OM_ATT_TAG, OM_ELEMENTS_ONE),
    ROW_ATT(4, m_clientObject, OM_ATT_TAG, OM_ELEMENTS_ONE),
    ROW_ATT(5, m_usageIndex, OM_ATT_INT, OM_ELEMENTS_ONE),
    ROW_ATT(6, m_internalType, OM_ATT_INT, OM_ELEMENTS_ONE),
    ROW_ATT(7, m_name, OM_ATT_TEXT, OM_ELEMENTS_ONE),
    ROW_ATT(8, m_usageText, OM_ATT_TEXT, OM_ELEMENTS_ONE),
    ROW_ATT(9, m_typeText, OM_ATT_TEXT, OM_ELEMENTS_ONE),
    ROW_ATT(10, m_statusText, OM_ATT_TEXT, OM_ELEMENTS_ONE),
    ROW_ATT(11, m_referencedText, OM_ATT_TEXT, OM_ELEMENTS_ONE),
    ROW_ATT(12, m_description, OM_ATT_TEXT, OM_ELEMENTS_ONE),
    ROW_ATT(13, m_nameGiven, OM_ATT_LOGICAL, OM_ELEMENTS_ONE),
    ROW_ATT(14, m_notRemoved, OM_ATT_LOGICAL, OM_ELEMENTS_ONE),
    ROW_ATT(15, m_reverseDirection, OM_ATT_LOGICAL, OM_ELEMENTS_ONE),
    ROW_ATT(16, m_expressions, OM_ATT_TAG, OM_ELEMENTS_VARIABLE),
};
#undef ROW_ATT

// The expression builder and the list are owned references. Rows appear in no attribute here; they
// are known only by their tags in the list, which is why cascade_destroy has to delete them
// itself.
const OM::AttributeDescriptor kCopyAttributes[] = {
    PGC_ATT(PartGeometryCopyBuilderClassId, C, 1, m_context, OM_ATT_INT, OM_ELEMENTS_ONE, 0, nullptr),
    PGC_ATT(PartGeometryCopyBuilderClassId, C, 2, m_enabledTypes, OM_ATT_INT, OM_ELEMENTS_VARIABLE, 0, nullptr),
    PGC_ATT(PartGeometryCopyBuilderClassId, C, 3, m_optionFlag0, OM_ATT_LOGICAL, OM_ELEMENTS_ONE, 0, nullptr),
    PGC_ATT(PartGeometryCopyBuilderClassId, C, 4, m_optionFlag1, OM_ATT_LOGICAL, OM_ELEMENTS_ONE, 0, nullptr),
    PGC_ATT(PartGeometryCopyBuilderClassId, C, 5, m_expressionBuilder, OM_ATT_REFERENCE, OM_ELEMENTS_ONE,
            OM_ATT_FLAG_OWNED, &kExpressionBuilderClass),
    PGC_ATT(PartGeometryCopyBuilderClassId, C, 6, m_objectList, OM_ATT_REFERENCE, OM_ELEMENTS_ONE, OM_ATT_FLAG_OWNED,
            &kListClass),
};
#undef PGC_ATT

template <class T>
OM::ClassRegistration Registration(const char* name, OM::ClassIdentifier* class_id, unsigned number,
                                   const char* superclass, int count, const OM::AttributeDescriptor* attributes) {
  OM::ClassRegistration r;
  r.name = name;
  r.class_id = class_id;
  r.class_number = number;
  r.flags = OM_CLASS_FLAG_TRANSIENT;
  r.attribute_count = count;
  r.attributes = attributes;
  r.superclass = superclass;
  r.schema_module = name;
  r.create = OM::Object::CustomConstructObjectFunction<T>;
  r.size = OM::Object::SizeOfObjectFunction<T>;
  return r;
}

// The attribute counts of the three registrations, 2, 16 and 6, are written out by hand. An entry
// added to or taken from a table needs its count changed as well.
OM::ClassRegistrant g_expressions(Registration<E>(kExpressionBuilderClass, &SelectExpressionBuilderClassId,
                                                  0x80000410, "Kora::JAX_BASE_BUILDER", 2, kExpressionAttributes));
OM::ClassRegistrant g_rows(Registration<S>("Kora::ModlUtilsJA::PartGeometryCopySelectBuilder",
                                           &PartGeometryCopySelectBuilderClassId, 0x80000411,
                                           "Kora::JAX_BASE_BUILDER", 16, kRowAttributes));
OM::ClassRegistrant g_copy(Registration<C>("Kora::ModlUtilsJA::PartGeometryCopyBuilder",
                                           &PartGeometryCopyBuilderClassId, 0x80000412, "Kora::JAX_BUILDER", 6,
                                           kCopyAttributes));

// Empties the array before filling it, so the new list replaces the old one completely: two tags
// written over five leave two, not two new and three old. An empty list stops after the first
// step.
void SetTags(OM::Object* object, const OM::AttributeId& attribute, const std::vector<tag_t>& tags) {
  OM_vset_array_length(object, attribute, 0, 0);
  if (!tags.empty()) OM_set_tags(object, attribute, 0, static_cast<int>(tags.size()), tags.data());
}

void SetText(OM::Object* object, const OM::AttributeId& attribute, const UString& text) {
  OM_set_text(object, attribute, text.utf8_str());
}


// The object a collector or section stands for; NULL_TAG for an empty one.
tag_t ParentOfContainer(tag_t container) {
  // A null tag and a tag that resolves to no object both end as NULL_TAG.
  const OM::Object* object = container != NULL_TAG ? TAG_ask_pointer_of_tag(container) : nullptr;
  if (object == nullptr) return NULL_TAG;
  // Only the first collected object is returned, however many the collector holds.
  if (object->IsOfClass(SC_collectorClassId)) {
    const std::vector<tag_t> held = SC_ask_collected_objects(container);
    return held.empty() ? NULL_TAG : held.front();
  }
  if (object->IsOfClass(SC_sectionClassId)) {
    // Empty collectors are passed over: if the first use holds nothing and the second holds three
    // objects, the result is the first of those three.
    for (tag_t use : SC_ask_section_uses(container)) {
      const std::vector<tag_t> held = SC_ask_collected_objects(SC_ask_use_collector(use));
      if (!held.empty()) return held.front();
    }
    return NULL_TAG;
  }
  // Whatever is neither a collector nor a section stands for itself.
  return container;
}

}  // namespace

// ---- Expression selection ------------------------------------------------------------------------

std::vector<tag_t> E::GetClientExpressions() const { return OM_ask_tags(this, m_clientExpressionsAttId); }
void E::SetClientExpressions(const std::vector<tag_t>& expressions) {
  SetTags(this, m_clientExpressionsAttId, expressions);
}
std::vector<tag_t> E::GetSelectedExpressions() const { return OM_ask_tags(this, m_selectedExpressionsAttId); }
void E::SetSelectedExpressions(const std::vector<tag_t>& expressions) {
  SetTags(this, m_selectedExpressionsAttId, expressions);
}

// ---- Rows ----------------------------------------------------------------------------------------------

void S::SetSelectedObject(tag_t object) {
  // Keeps the tag as given, even when it is a collector or section, while the type text comes from
  // the object found inside. That text is fixed at this moment: if the container is filled or
  // changed later, it stays as it is until the object is set again.
  OM_set_tag(this, m_selectedObjectAttId, object);
  const tag_t parent = ParentOfContainer(object);
  // An empty container leaves name null, and UString and SM_free are then both handed null.
  char* name = parent != NULL_TAG ? OM_ask_user_class_name(parent) : nullptr;
  SetText(this, m_typeTextAttId, UString(name));
  // The name is an allocated string that has to be released here, after its text has gone into the
  // attribute.
  SM_free(name);
}
// Changes the text alone; m_nameGiven keeps its value.
void S::SetName(const UString& name) { SetText(this, m_nameAttId, name); }
void S::SetDescription(const UString& description) { SetText(this, m_descriptionAttId, description); }
void S::SetReverseDirection(bool reverse) { OM_set_logical(this, m_reverseDirectionAttId, reverse); }
void S::SetUsageIndex(int index) { OM_set_int(this, m_usageIndexAttId, index); }
void S::SetExpressions(const std::vector<tag_t>& expressions) { SetTags(this, m_expressionsAttId, expressions); }

// Every access to a row by tag comes through here, and callers take null to mean that there is no
// such row.
PartGeometryCopySelectBuilder* AskSelectBuilder(tag_t row) {
  return row != NULL_TAG ? OM::TagToTypedPointer<S>(row, PartGeometryCopySelectBuilderClassId) : nullptr;
}

// ---- Copy builder ------------------------------------------------------------------------------------

void C::InitCreate(PART_part* part) {
  init_object(part);
  auto* expressions = static_cast<E*>(OM::ObjectFactory::CreateObject(SelectExpressionBuilderClassId, 1, nullptr));
  expressions->init_object(part);
  OM::SetReferencedObject(this, m_expressionBuilderAttId, expressions);
  OM::SetReferencedObject(this, m_objectListAttId, SELECT_OBJECT_listFactory::Create(part, false));
}

// Deletes the rows before calling the base class, while the list that names them can still be
// reached.
void C::cascade_destroy() {
  // The rows are the copy builder's own: they go with it.
  if (SELECT_OBJECT_list* list = GetObjectList()) {
    for (tag_t row : list->GetObjects()) {
      // Tags that no longer lead to a row are skipped.
      if (S* found = AskSelectBuilder(row)) OM_delete_object(found);
    }
  }
  JAX_BUILDER::cascade_destroy();
}

// Returns an allocated copy, not the literal, so the caller can release it.
char* C::ask_journal_class_name() { return SM_string_copy("QVOpen.Features.PartGeometryCopyBuilder"); }

void C::SetContext(int context) { OM_set_int(this, m_contextAttId, context); }

// Returns a copy, so later changes to the attribute do not show in it. An array without data gives
// an empty vector.
std::vector<int> C::AskEnabledObjectTypes() const {
  const int32_t* data = m_enabledTypes.Data();
  return data == nullptr ? std::vector<int>{} : std::vector<int>(data, data + m_enabledTypes.Length());
}

// The length is set first, which drops surplus old entries and makes room for the writes by index.
// An empty vector leaves the array empty.
void C::SetEnabledObjectTypes(const std::vector<int>& types) {
  OM_vset_array_length(this, m_enabledTypesAttId, static_cast<int>(types.size()), 0);
  for (size_t i = 0; i < types.size(); ++i) OM_set_int_elem(this, m_enabledTypesAttId, static_cast<int>(i), types[i]);
}

// Index 0 means the first flag and any other index the second. SetOptionFlag divides them the same
// way, so a value is read back under the index it was written with.
bool C::AskOptionFlag(int index) const { return index == 0 ? m_optionFlag0 : m_optionFlag1; }
void C::SetOptionFlag(int index, bool value) {
  OM_set_logical(this, index == 0 ? m_optionFlag0AttId : m_optionFlag1AttId, value);
}

// Null when no builder is attached or the referenced object has another type.
SelectExpressionBuilder* C::GetSelectExpressionBuilder() const {
  return m_expressionBuilder != nullptr ? dynamic_cast<E*>(m_expressionBuilder) : nullptr;
}
SELECT_OBJECT_list* C::GetObjectList() const {
  return m_objectList != nullptr ? dynamic_cast<SELECT_OBJECT_list*>(m_objectList) : nullptr;
}

// The only place rows are made. A new row gets the owning part of the copy builder and is entered
// in the list by tag, with its fields still to be filled by the caller. The list is used without a
// null check, so InitCreate must have run.
PartGeometryCopySelectBuilder* C::NewRow() {
  auto* row = static_cast<S*>(OM::ObjectFactory::CreateObject(PartGeometryCopySelectBuilderClassId, 1, nullptr));
  row->init_object(ask_owning_part());
  GetObjectList()->Add(row->askTag());
  return row;
}

// The vectors run in parallel: index i of all of them describes row i, and types sets the number
// of rows. Expressions are not among them and have to be set on the rows afterwards.
void C::PopulateSelectedObjects(const std::vector<int>& types, const std::vector<tag_t>& objects,
                                const std::vector<tag_t>& extract_features, const std::vector<tag_t>& clients,
                                const std::vector<int>& usage_indexes, const std::vector<int>& internal_types,
                                const std::vector<UString>& names, const std::vector<UString>& usage_texts,
                                const std::vector<UString>& type_texts, const std::vector<UString>& status_texts,
                                const std::vector<UString>& referenced_texts,
                                const std::vector<UString>& descriptions, const std::vector<bool>& name_given,
                                const std::vector<bool>& not_removed, const std::vector<bool>& reverse_directions,
                                std::vector<tag_t>* rows) {
  const size_t n = types.size();
  // All lengths are compared before the first row is made, so unequal input, such as three types
  // with two names, raises the error without leaving some of the rows in the list.
  for (size_t size : {objects.size(), extract_features.size(), clients.size(), usage_indexes.size(),
                      internal_types.size(), names.size(), usage_texts.size(), type_texts.size(),
                      status_texts.size(), referenced_texts.size(), descriptions.size(), name_given.size(),
                      not_removed.size(), reverse_directions.size()}) {
    if (size != n) ERROR_raise(__FILE__, __LINE__, OM_ERR_INDEX_OUT_OF_RANGE, "Row lists of unequal length");
  }
  for (size_t i = 0; i < n; ++i) {
    S* row = NewRow();
    OM_set_int(row, S::m_typeAttId, types[i]);
    // Written straight to the attribute, without the class name lookup of SetSelectedObject,
    // because the type text is supplied by the caller in type_texts.
    OM_set_tag(row, S::m_selectedObjectAttId, objects[i]);
    OM_set_tag(row, S::m_extractFeatureAttId, extract_features[i]);
    OM_set_tag(row, S::m_clientObjectAttId, clients[i]);
    OM_set_int(row, S::m_usageIndexAttId, usage_indexes[i]);
    OM_set_int(row, S::m_internalTypeAttId, internal_types[i]);
    SetText(row, S::m_nameAttId, names[i]);
    SetText(row, S::m_usageTextAttId, usage_texts[i]);
    SetText(row, S::m_typeTextAttId, type_texts[i]);
    SetText(row, S::m_statusTextAttId, status_texts[i]);
    SetText(row, S::m_referencedTextAttId, referenced_texts[i]);
    SetText(row, S::m_descriptionAttId, descriptions[i]);
    OM_set_logical(row, S::m_nameGivenAttId, name_given[i]);
    OM_set_logical(row, S::m_notRemovedAttId, not_removed[i]);
    OM_set_logical(row, S::m_reverseDirectionAttId, reverse_directions[i]);
    // The tags are appended in input order. Whatever the vector held before stays in front of
    // them, and null is allowed when the tags are not wanted.
    if (rows != nullptr) rows->push_back(row->askTag());
  }
}

// Fills only the object and the type text worked out from it. The row is already in the list when
// it is returned.
PartGeometryCopySelectBuilder* C::AddSelectedObject(tag_t object) {
  S* row = NewRow();
  row->SetSelectedObject(object);
  return row;
}

// The tag leaves the list before the object is deleted, so the list does not name a dead row. A
// tag that is no row is ignored.
void C::RemoveSelectedObject(tag_t row) {
  if (S* found = AskSelectBuilder(row)) {
    GetObjectList()->Remove(row);
    OM_delete_object(found);
  }
}

// Returns the stored text, which is either the one given to PopulateSelectedObjects or the one
// worked out at the last SetSelectedObject; it is not recomputed from the object.
UString C::AskTypeOfSelectedObject(tag_t row) const {
  const S* found = AskSelectBuilder(row);
  return found != nullptr ? UString(found->m_typeText) : UString();
}
UString C::AskNameOfSelectedObject(tag_t row) const {
  const S* found = AskSelectBuilder(row);
  return found != nullptr ? UString(found->m_name) : UString();
}
UString C::AskDescriptionOfSelectedObject(tag_t row) const {
  const S* found = AskSelectBuilder(row);
  return found != nullptr ? UString(found->m_description) : UString();
}
UString C::AskStatusOfSelectedObject(tag_t row) const {
  const S* found = AskSelectBuilder(row);
  return found != nullptr ? UString(found->m_statusText) : UString();
}
// False stands both for a row with the normal direction and for a tag that is no row.
bool C::AskReverseDirectionOfSelectedObject(tag_t row) const {
  const S* found = AskSelectBuilder(row);
  return found != nullptr && found->m_reverseDirection;
}
std::vector<tag_t> C::AskExpressionsOfSelectedObject(tag_t row) const {
  const S* found = AskSelectBuilder(row);
  return found != nullptr ? OM_ask_tags(found, S::m_expressionsAttId) : std::vector<tag_t>{};
}
tag_t C::AskClientObject(tag_t row) const {
  const S* found = AskSelectBuilder(row);
  return found != nullptr ? found->m_clientObject : NULL_TAG;
}
// Gives the tag as it was selected, which may be a collector or section;
// GetParentQVObjectFromSmartContainer gives the object inside it.
tag_t C::AskSelectedObject(tag_t row) const {
  const S* found = AskSelectBuilder(row);
  return found != nullptr ? found->m_selectedObject : NULL_TAG;
}
// Looks into the container at each call, so it follows the present contents, while the stored type
// text can lag behind them.
tag_t C::GetParentQVObjectFromSmartContainer(tag_t row) const { return ParentOfContainer(AskSelectedObject(row)); }

PartGeometryCopyBuilder* PartGeometryCopyBuilderFactory::Create(PART_part* part) {
  return JAX_create_builder<C>(PartGeometryCopyBuilderClassId, part);
}

}  // namespace Kora::ModlUtilsJA
