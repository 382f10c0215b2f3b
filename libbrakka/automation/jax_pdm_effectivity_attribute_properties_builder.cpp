// Implementation functions of "QVOpen.PDM.EffectivityAttributePropertiesBuilder": the accessors
// read the builder's sub-objects and texts or set its texts; the three methods find the builder
// from its tag and call its attribute operations, whose codes are the members' results.
#include <ja_pdm_attribute_properties_builders.h>

#include "jax_builder_support.h"

using Kora::Automation::CheckArguments;
using Kora::Automation::CopyText;
using Kora::Automation::TextOf;
using B = JA_EffectivityAttributePropertiesBuilder;

namespace {

// The builder of a tag; null when the tag names none, so that no null builder reaches its methods.
B* BuilderOf(tag_t tag) {
  return Kora::Automation::BuilderOfTag<B>(tag, Kora::PDM::EffectivityAttributePropertiesBuilderClassId);
}

}  // namespace

int JAX_EFFECTIVITY_ATTRIBUTE_PROPERTIES_BUILDER_get_SelectedObjects(B* b, Kora::SELECT_OBJECT_list** list) {
  if (const int status = CheckArguments(b, list)) return status;
  *list = b->GetSelectedObjects();
  return 0;
}

int JAX_EFFECTIVITY_ATTRIBUTE_PROPERTIES_BUILDER_get_EffectivityTableBuilder(B* b,
                                                                             Kora::PDM::EffectivityTableBuilder** t) {
  if (const int status = CheckArguments(b, t)) return status;
  *t = b->GetEffectivityTableBuilder();
  return 0;
}

#define JA_TEXT_PROPERTY(Property)                                                       \
  int JAX_EFFECTIVITY_ATTRIBUTE_PROPERTIES_BUILDER_get_##Property(B* b, char** v) {      \
    if (const int status = CheckArguments(b, v)) return status;                          \
    *v = CopyText(b->Get##Property());                                                   \
    return 0;                                                                            \
  }                                                                                      \
  int JAX_EFFECTIVITY_ATTRIBUTE_PROPERTIES_BUILDER_set_##Property(B* b, const char* v) { \
    if (const int status = CheckArguments(b)) return status;                             \
    b->Set##Property(TextOf(v));                                                         \
    return 0;                                                                            \
  }
JA_TEXT_PROPERTY(Category)
JA_TEXT_PROPERTY(Title)
JA_TEXT_PROPERTY(StringValue)
JA_TEXT_PROPERTY(DisplayValue)
#undef JA_TEXT_PROPERTY

int JAX_EFFECTIVITY_ATTRIBUTE_PROPERTIES_BUILDER_Delete(tag_t builder, tag_t object) {
  B* b = BuilderOf(builder);
  if (const int status = CheckArguments(b)) return status;
  return b->Delete(object);
}

// "changed" is written only when the attribute was made.
int JAX_EFFECTIVITY_ATTRIBUTE_PROPERTIES_BUILDER_CreateAttribute(tag_t builder, bool* changed) {
  B* b = BuilderOf(builder);
  if (const int status = CheckArguments(b, changed)) return status;
  return b->CreateAttribute(changed);
}

// The distinct tags in ascending order, whatever order and repeats the caller gave; a count of 0
// or below gives none.
int JAX_EFFECTIVITY_ATTRIBUTE_PROPERTIES_BUILDER_SetAttributeObjects(tag_t builder, int count, const tag_t* objects) {
  B* b = BuilderOf(builder);
  if (const int status = CheckArguments(b)) return status;
  b->SetAttributeObjects(Kora::Automation::DistinctAscending(count, objects));
  return 0;
}
