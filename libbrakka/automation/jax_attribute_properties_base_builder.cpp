// Implementation functions of "QVOpen.AttributePropertiesBaseBuilder": the accessors read the
// builder's attributes or call its property methods; the five methods find the builder from its
// tag and call its attribute operations, whose codes are the members' results.
#include "jax_builder_support.h"

#include <ja_attribute_properties_builder.h>


using Kora::UString;
using Kora::Automation::CheckArguments;
using Kora::Automation::CopyText;
using Kora::Automation::Get;
using Kora::Automation::Set;
using Kora::Automation::TextOf;
using B = JA_AttributePropertiesBuilder;

namespace {

// The builder of a tag; null when the tag names none, so that no null builder reaches its methods.
B* BuilderOf(tag_t tag) {
  // The class id and the type B have to name the same class, since the pointer found under the id
  // is used as a B from here on.
  return Kora::Automation::BuilderOfTag<B>(tag, Kora::Vuvorov::AttributePropertiesBaseBuilderClassId);
}

}  // namespace

int JAX_ATTRIBUTE_PROPERTIES_BASE_BUILDER_get_SelectedObjects(B* b, Kora::SELECT_OBJECT_list** list) {
  // The list pointer is passed on just as the builder answers it, with no copy made here, unlike
  // the text getters below, whose result the caller frees.
  return Get(b, list, [](const B& x) { return x.GetSelectedObjects(); });
}
int JAX_ATTRIBUTE_PROPERTIES_BASE_BUILDER_get_ObjectPicker(B* b, JA_ObjectOptions* v) {
  return Get(b, v, [](const B& x) { return static_cast<JA_ObjectOptions>(x.GetObjectPicker()); });
}
int JAX_ATTRIBUTE_PROPERTIES_BASE_BUILDER_set_ObjectPicker(B* b, JA_ObjectOptions v) {
  return Set(b, [v](B& x) { x.SetObjectPicker(v); });
}

// Defines a getter and a setter from one name: Title gives get_Title and set_Title, which call
// GetTitle and SetTitle. The getter answers a new SM copy that the caller frees. The setter takes
// null as an empty text, so passing null clears the property.
#define JA_TEXT_PROPERTY(Property)                                                             \
  int JAX_ATTRIBUTE_PROPERTIES_BASE_BUILDER_get_##Property(B* b, char** v) {                   \
    return Get(b, v, [](const B& x) { return CopyText(x.Get##Property()); });                  \
  }                                                                                            \
  int JAX_ATTRIBUTE_PROPERTIES_BASE_BUILDER_set_##Property(B* b, const char* v) {              \
    return Set(b, [v](B& x) { x.Set##Property(TextOf(v)); });                                  \
  }
JA_TEXT_PROPERTY(Category)
JA_TEXT_PROPERTY(Title)
JA_TEXT_PROPERTY(StringValue)
JA_TEXT_PROPERTY(ValueAlias)
#undef JA_TEXT_PROPERTY

int JAX_ATTRIBUTE_PROPERTIES_BASE_BUILDER_get_DataType(B* b, JA_DataTypeOptions* v) {
  return Get(b, v, [](const B& x) { return static_cast<JA_DataTypeOptions>(x.GetDataType()); });
}
int JAX_ATTRIBUTE_PROPERTIES_BASE_BUILDER_set_DataType(B* b, JA_DataTypeOptions v) {
  return Set(b, [v](B& x) { x.SetDataType(v); });
}

// Written out rather than made by the text macro because the setter of this property differs: it
// can fail with a code of its own.
int JAX_ATTRIBUTE_PROPERTIES_BASE_BUILDER_get_Units(B* b, char** v) {
  return Get(b, v, [](const B& x) { return CopyText(x.GetUnits()); });
}
// A name the current units context does not know is refused with the units service's code rather
// than stored as no unit.
int JAX_ATTRIBUTE_PROPERTIES_BASE_BUILDER_set_Units(B* b, const char* v) {
  // The shared Set helper answers 0 whatever its write function does, so it would lose the code of
  // SetUnits. The check is therefore made here and the builder's code returned directly.
  if (const int status = CheckArguments(b)) return status;
  return b->SetUnits(TextOf(v));
}

// Type is what the caller sees and Stored is what the builder's setter takes. They differ for
// BooleanValue, where the enumeration is cast to int on the way in and back to the enumeration on
// the way out.
#define JA_VALUE_PROPERTY(Property, Type, Stored)                                                             \
  int JAX_ATTRIBUTE_PROPERTIES_BASE_BUILDER_get_##Property(B* b, Type* v) {                                   \
    return Get(b, v, [](const B& x) { return static_cast<Type>(x.Get##Property()); });                        \
  }                                                                                                           \
  int JAX_ATTRIBUTE_PROPERTIES_BASE_BUILDER_set_##Property(B* b, Type v) {                                    \
    return Set(b, [v](B& x) { x.Set##Property(static_cast<Stored>(v)); });                                    \
  }
JA_VALUE_PROPERTY(IntegerValue, int, int)
JA_VALUE_PROPERTY(NumberValue, double, double)
JA_VALUE_PROPERTY(BooleanValue, JA_BooleanValueOptions, int)
JA_VALUE_PROPERTY(Expression, tag_t, tag_t)
JA_VALUE_PROPERTY(IsReferenceType, bool, bool)
JA_VALUE_PROPERTY(LockOnSave, bool, bool)
JA_VALUE_PROPERTY(IsArray, bool, bool)
JA_VALUE_PROPERTY(ArrayIndex, int, int)
#undef JA_VALUE_PROPERTY

int JAX_ATTRIBUTE_PROPERTIES_BASE_BUILDER_get_DateValue(B* b, Kora::Vuvorov::DateBuilder** v) {
  // This date property has no setter here; the caller receives the DateBuilder pointer that the
  // builder answers.
  return Get(b, v, [](const B& x) { return x.GetDateValue(); });
}

// The operations from here on take the builder's tag, where the accessors above take its pointer.
int JAX_ATTRIBUTE_PROPERTIES_BASE_BUILDER_Delete(tag_t builder, tag_t object) {
  B* b = BuilderOf(builder);
  // BuilderOf may have answered null. The check turns that into JA_ERR_MISSING_OBJECT, so it has
  // to come before the builder is used.
  if (const int status = CheckArguments(b)) return status;
  return b->Delete(object);
}

int JAX_ATTRIBUTE_PROPERTIES_BASE_BUILDER_DeleteArray(tag_t builder, tag_t object) {
  B* b = BuilderOf(builder);
  if (const int status = CheckArguments(b)) return status;
  return b->DeleteArray(object);
}

int JAX_ATTRIBUTE_PROPERTIES_BASE_BUILDER_CreateAttribute(tag_t builder, bool* changed) {
  B* b = BuilderOf(builder);
  // The output is checked together with the builder, before the operation starts: a null output is
  // raised and no attribute is created. The flag itself is written by the builder's operation, not
  // here.
  if (const int status = CheckArguments(b, changed)) return status;
  return b->CreateAttribute(changed);
}

int JAX_ATTRIBUTE_PROPERTIES_BASE_BUILDER_ApplyUnits(tag_t builder, bool* changed) {
  B* b = BuilderOf(builder);
  // As in CreateAttribute, a missing builder is answered before a missing output is raised, and in
  // both cases no units are applied.
  if (const int status = CheckArguments(b, changed)) return status;
  return b->ApplyUnits(changed);
}

// The distinct tags in ascending order, whatever order and repeats the caller gave.
int JAX_ATTRIBUTE_PROPERTIES_BASE_BUILDER_SetAttributeObjects(tag_t builder, int count, const tag_t* objects) {
  B* b = BuilderOf(builder);
  if (const int status = CheckArguments(b)) return status;
  // Given the four tags 7, 3, 7, 5, the builder receives 3, 5, 7. A count of 0 or a null array is
  // not refused: the builder then receives an empty set.
  b->SetAttributeObjects(Kora::Automation::DistinctAscending(count, objects));
  return 0;
}
