// Implementation functions of "QVOpen.FeatureGeneralPropertiesBuilder": the object, logical and
// list accessors read and write the builder's attributes, the names go through the builder's
// virtual accessors, and the location and the two deletions call the builder's methods.
#include <ja_feature_general_properties_builder.h>

#include "jax_builder_support.h"

using Kora::Automation::CheckArguments;
using Kora::Automation::Get;
using Kora::Automation::LogForUndo;
using Kora::Automation::Set;
using B = JA_FeatureGeneralPropertiesBuilder;

namespace {

// The builder of a tag; null when the tag names none, so that no null builder reaches its methods.
B* BuilderOf(tag_t tag) {
  return Kora::Automation::BuilderOfTag<B>(tag, Kora::Vuvorov::FeatureGeneralPropertiesBuilderClassId);
}

// A logical attribute written directly, logged for undo first.
int SetLogical(B* b, bool B::*attribute, bool value) {
  return Set(b, [&](B& x) {
    LogForUndo(&x);
    x.*attribute = value;
  });
}

// A new SM copy of a name the builder hands out as a host text.
template <class Getter>
char* CopyName(const B& b, Getter getter) {
  TEXT_s text;
  (b.*getter)(&text);
  char* copy = SM_string_copy(text.str != nullptr ? text.str : "");
  TEXT_free(&text);
  return copy;
}

template <class Setter>
void StoreName(B& b, Setter setter, const char* name) {
  TEXT_s text;
  TEXT_init_string(&text, name != nullptr ? name : "");
  (b.*setter)(&text);
  TEXT_free(&text);
}

}  // namespace

int JAX_FEATURE_GENERAL_PROPERTIES_BUILDER_get_SelectedObjects(B* b, Kora::SELECT_OBJECT_list** list) {
  return Get(b, list, [](const B& x) { return x.GetSelectedObjects(); });
}

int JAX_FEATURE_GENERAL_PROPERTIES_BUILDER_get_GeneralObject(B* b, tag_t* v) {
  return Get(b, v, [](const B& x) { return x.m_generalObject; });
}
int JAX_FEATURE_GENERAL_PROPERTIES_BUILDER_set_GeneralObject(B* b, tag_t v) {
  return Set(b, [v](B& x) { x.SetGeneralObject(v); });
}
int JAX_FEATURE_GENERAL_PROPERTIES_BUILDER_get_GeneralName(B* b, char** v) {
  return Get(b, v, [](const B& x) { return CopyName(x, &B::GetGeneralName); });
}
int JAX_FEATURE_GENERAL_PROPERTIES_BUILDER_set_GeneralName(B* b, const char* v) {
  return Set(b, [v](B& x) { StoreName(x, &B::SetGeneralName, v); });
}
int JAX_FEATURE_GENERAL_PROPERTIES_BUILDER_DeleteGeneralName(tag_t builder) {
  B* b = BuilderOf(builder);
  if (const int status = CheckArguments(b)) return status;
  return b->DeleteGeneralName();
}

int JAX_FEATURE_GENERAL_PROPERTIES_BUILDER_get_FeatureObject(B* b, tag_t* v) {
  return Get(b, v, [](const B& x) { return x.m_featureObject; });
}
int JAX_FEATURE_GENERAL_PROPERTIES_BUILDER_set_FeatureObject(B* b, tag_t v) {
  return Set(b, [v](B& x) { x.SetFeatureObject(v); });
}
int JAX_FEATURE_GENERAL_PROPERTIES_BUILDER_get_FeatureName(B* b, char** v) {
  return Get(b, v, [](const B& x) { return CopyName(x, &B::GetFeatureName); });
}
int JAX_FEATURE_GENERAL_PROPERTIES_BUILDER_set_FeatureName(B* b, const char* v) {
  return Set(b, [v](B& x) { StoreName(x, &B::SetFeatureName, v); });
}
int JAX_FEATURE_GENERAL_PROPERTIES_BUILDER_DeleteFeatureName(tag_t builder) {
  const B* b = BuilderOf(builder);
  if (const int status = CheckArguments(b)) return status;
  return b->DeleteFeatureName();
}

int JAX_FEATURE_GENERAL_PROPERTIES_BUILDER_get_NameLocationSpecified(B* b, bool* v) {
  return Get(b, v, [](const B& x) { return x.m_nameLocationSpecified; });
}
int JAX_FEATURE_GENERAL_PROPERTIES_BUILDER_set_NameLocationSpecified(B* b, bool v) {
  return SetLogical(b, &B::m_nameLocationSpecified, v);
}
int JAX_FEATURE_GENERAL_PROPERTIES_BUILDER_GetNameLocation(B* b, JA_Point3d* location) {
  return Get(b, location, [](const B& x) { return Kora::JAM::ToJournalPoint(x.GetNameLocation()); });
}
int JAX_FEATURE_GENERAL_PROPERTIES_BUILDER_SetNameLocation(B* b, const JA_Point3d* location) {
  if (const int status = CheckArguments(b, location)) return status;
  b->SetNameLocation(Kora::JAM::ToHostPoint(*location));
  return 0;
}
int JAX_FEATURE_GENERAL_PROPERTIES_BUILDER_get_ApplyToWorkPart(B* b, bool* v) {
  return Get(b, v, [](const B& x) { return x.m_applyToWorkPart; });
}
int JAX_FEATURE_GENERAL_PROPERTIES_BUILDER_set_ApplyToWorkPart(B* b, bool v) {
  return SetLogical(b, &B::m_applyToWorkPart, v);
}
