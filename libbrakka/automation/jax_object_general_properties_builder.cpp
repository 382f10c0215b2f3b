// Implementation functions of "QVOpen.ObjectGeneralPropertiesBuilder": the logical and integer
// accessors and the list read and write the builder's attributes, the name goes through the
// builder's virtual accessors, and the location, Delete and ApplyToAllOccurrences call the
// builder's methods.
#include <ja_object_general_properties_builder.h>

#include "jax_builder_support.h"

using Kora::Automation::CheckArguments;
using Kora::Automation::CopyText;
using Kora::Automation::Get;
using Kora::Automation::LogForUndo;
using Kora::Automation::TextOf;
using B = JA_ObjectGeneralPropertiesBuilder;

namespace {

// The builder of a tag; null when the tag names none, so that no null builder reaches its methods.
B* BuilderOf(tag_t tag) {
  return Kora::Automation::BuilderOfTag<B>(tag, Kora::Vuvorov::ObjectGeneralPropertiesBuilderClassId);
}

template <class T>
int GetAttribute(const B* b, T* out, T B::*attribute) {
  return Get(b, out, [attribute](const B& x) { return x.*attribute; });
}

// An attribute written directly, logged for undo first.
template <class T>
int SetAttribute(B* b, T B::*attribute, T value) {
  if (const int status = CheckArguments(b)) return status;
  LogForUndo(b);
  b->*attribute = value;
  return 0;
}

}  // namespace

int JAX_OBJECT_GENERAL_PROPERTIES_BUILDER_get_SelectedObjects(B* b, Kora::SELECT_OBJECT_list** list) {
  return Get(b, list, [](const B& x) { return x.GetSelectedObjects(); });
}
int JAX_OBJECT_GENERAL_PROPERTIES_BUILDER_get_Name(B* b, char** v) {
  return Get(b, v, [](const B& x) { return CopyText(x.GetName()); });
}
int JAX_OBJECT_GENERAL_PROPERTIES_BUILDER_set_Name(B* b, const char* v) {
  return Kora::Automation::Set(b, [v](B& x) { x.SetName(TextOf(v)); });
}
int JAX_OBJECT_GENERAL_PROPERTIES_BUILDER_Delete(tag_t builder) {
  B* b = BuilderOf(builder);
  if (const int status = CheckArguments(b)) return status;
  return b->Delete();
}

#define JA_ATTRIBUTE_PROPERTY(Property, T, attribute)                                                                \
  int JAX_OBJECT_GENERAL_PROPERTIES_BUILDER_get_##Property(B* b, T* v) { return GetAttribute(b, v, &B::attribute); } \
  int JAX_OBJECT_GENERAL_PROPERTIES_BUILDER_set_##Property(B* b, T v) { return SetAttribute(b, &B::attribute, v); }
JA_ATTRIBUTE_PROPERTY(AddIndex, bool, m_addIndex)
JA_ATTRIBUTE_PROPERTY(Index, int, m_index)
JA_ATTRIBUTE_PROPERTY(TopLevel, bool, m_topLevel)
JA_ATTRIBUTE_PROPERTY(Active, bool, m_active)
JA_ATTRIBUTE_PROPERTY(UniqueMembership, bool, m_uniqueMembership)
JA_ATTRIBUTE_PROPERTY(GroupDisplayProperties, bool, m_groupDisplayProperties)
JA_ATTRIBUTE_PROPERTY(AddComponents, bool, m_addComponents)
JA_ATTRIBUTE_PROPERTY(ApplyToComponent, bool, m_applyToComponent)
JA_ATTRIBUTE_PROPERTY(NameLocationSpecified, bool, m_nameLocationSpecified)
#undef JA_ATTRIBUTE_PROPERTY

int JAX_OBJECT_GENERAL_PROPERTIES_BUILDER_GetNameLocation(B* b, JA_Point3d* location) {
  return Get(b, location, [](const B& x) { return Kora::JAM::ToJournalPoint(x.GetNameLocation()); });
}
int JAX_OBJECT_GENERAL_PROPERTIES_BUILDER_SetNameLocation(B* b, const JA_Point3d* location) {
  if (const int status = CheckArguments(b, location)) return status;
  b->SetNameLocation(Kora::JAM::ToHostPoint(*location));
  return 0;
}
int JAX_OBJECT_GENERAL_PROPERTIES_BUILDER_ApplyToAllOccurrences(tag_t builder) {
  const B* b = BuilderOf(builder);
  if (const int status = CheckArguments(b)) return status;
  return b->ApplyToAllOccurrences();
}
