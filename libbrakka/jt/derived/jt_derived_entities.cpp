// The JT-derived mark of entities made by a JT import, and the attributes a JT node hands on to
// the objects made for it.
#include <kora/error.h>
#include <kora/obj_names.h>
#include <kora/part_structure.h>
#include <kora/tag.h>
#include <part_jt.h>

#include <algorithm>

#include "jt/derived/jt_part_attributes.h"

namespace {

constexpr const char* kDerivedTitle = "QKII_JT_DERIVED";
constexpr const char* kNoAttributesTitle = "QKII_JT_NO_ATTRIBUTES";

}  // namespace

void PART_mark_entity_as_jt_derived(tag_t entity) {
  using Kora::Attr::Desc;
  const Kora::UString title(kDerivedTitle);
  Kora::Attr::Attr present;
  if (Kora::Attr::GetUserAttribute(entity, Desc(title, Kora::Attr::String), &present)) {
    Kora::Attr::RemoveUserAttributeArray(entity, Desc(title, Kora::Attr::String));
  }
  Kora::Attr::SetUserAttribute(entity, Desc(title, Kora::Attr::Integer), Kora::Attr::Attr::MakeInteger(0));
}

bool PART_is_entity_jt_derived(tag_t entity) {
  if (!TAG_ask_tag_loaded(entity) || OCC_is_occurrence(entity)) return false;
  return Kora::Jt2qv::Internal::AskInteger(entity, kDerivedTitle).has_value();
}

void PART_foreign_wipe_jt_association(tag_t entity) {
  if (!PART_is_entity_jt_derived(entity)) return;
  Kora::Attr::RemoveUserAttributeArray(entity, Kora::Attr::Desc(Kora::UString(kDerivedTitle), Kora::Attr::AnyType));
}

Kora::UString PART_jt_add_attributes(tag_t object, const Kora::Attr::DescVector& descs,
                                     const std::vector<Kora::Attr::Attr>& values) {
  const size_t n = std::min(descs.size(), values.size());
  for (size_t i = 0; i < n; ++i) {
    Kora::Attr::Desc desc = descs[i];
    desc.SetType(values[i].GetType());
    Kora::Attr::SetUserAttribute(object, desc, values[i]);
  }
  return Kora::OM::UserObjectName::Get(TAG_ask_pointer_of_tag(object));
}

Kora::UString PART_jt_add_attributes(int count, const tag_t* objects, const Kora::Attr::DescVector& descs,
                                     const std::vector<Kora::Attr::Attr>& values) {
  if (count < 1 || objects == nullptr) return {};
  const Kora::UString name = PART_jt_add_attributes(objects[0], descs, values);
  for (int i = 1; i < count; ++i) {
    Kora::Attr::SetUserAttribute(objects[i], Kora::Attr::Desc(Kora::UString(kNoAttributesTitle), Kora::Attr::Null),
                                 Kora::Attr::Attr(Kora::Attr::Null));
    Kora::OM::UserObjectName::Set(TAG_ask_pointer_of_tag(objects[i]), name);
  }
  return name;
}
