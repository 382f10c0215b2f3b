// Implementation functions of "QVOpen.PreviewPropertiesBuilder": each reads or writes one of the
// builder's four settings, or hands out its selection list.
#include <ja_preview_properties_builder.h>

#include "jax_builder_support.h"

using Kora::Automation::CheckArguments;
using Kora::Automation::GetEnum;
using Kora::Automation::InEnumeration;
using Kora::Automation::JA_ERR_INDEX_OUT_OF_RANGE;
using B = JA_PreviewPropertiesBuilder;

namespace {

constexpr int kLastPartCreation = JA_PREVIEW_PROPERTIES_BUILDER_PartCreationOptions_OnDemand;
constexpr int kLastModelViewCreation = JA_PREVIEW_PROPERTIES_BUILDER_ModelViewCreationOptions_OnDemand;

template <class E>
int SetEnum(B* b, E value, void (B::*write)(E), int last) {
  if (const int status = CheckArguments(b)) return status;
  if (!InEnumeration(static_cast<int>(value), last)) return JA_ERR_INDEX_OUT_OF_RANGE;
  (b->*write)(value);
  return 0;
}

int GetLogical(const B* b, bool* out, bool (B::*read)() const) {
  if (const int status = CheckArguments(b, out)) return status;
  *out = (b->*read)();
  return 0;
}

int SetLogical(B* b, bool value, void (B::*write)(bool)) {
  if (const int status = CheckArguments(b)) return status;
  (b->*write)(value);
  return 0;
}

}  // namespace

int JAX_PREVIEW_PROPERTIES_BUILDER_get_SelectedObjects(B* b, Kora::SELECT_OBJECT_list** list) {
  if (const int status = CheckArguments(b, list)) return status;
  *list = b->GetSelectedObjects();
  return 0;
}

int JAX_PREVIEW_PROPERTIES_BUILDER_get_StorePartPreview(B* b, bool* v) {
  return GetLogical(b, v, &B::GetStorePartPreview);
}
int JAX_PREVIEW_PROPERTIES_BUILDER_set_StorePartPreview(B* b, bool v) {
  return SetLogical(b, v, &B::SetStorePartPreview);
}
int JAX_PREVIEW_PROPERTIES_BUILDER_get_PartCreation(B* b, JA_PartCreationOptions* v) {
  return GetEnum(b, v, kLastPartCreation, &B::GetPartCreation);
}
int JAX_PREVIEW_PROPERTIES_BUILDER_set_PartCreation(B* b, JA_PartCreationOptions v) {
  return SetEnum(b, v, &B::SetPartCreation, kLastPartCreation);
}
int JAX_PREVIEW_PROPERTIES_BUILDER_get_StoreModelViewPreview(B* b, bool* v) {
  return GetLogical(b, v, &B::GetStoreModelViewPreview);
}
int JAX_PREVIEW_PROPERTIES_BUILDER_set_StoreModelViewPreview(B* b, bool v) {
  return SetLogical(b, v, &B::SetStoreModelViewPreview);
}
int JAX_PREVIEW_PROPERTIES_BUILDER_get_ModelViewCreation(B* b, JA_ModelViewCreationOptions* v) {
  return GetEnum(b, v, kLastModelViewCreation, &B::GetModelViewCreation);
}
int JAX_PREVIEW_PROPERTIES_BUILDER_set_ModelViewCreation(B* b, JA_ModelViewCreationOptions v) {
  return SetEnum(b, v, &B::SetModelViewCreation, kLastModelViewCreation);
}
