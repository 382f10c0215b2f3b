// Hidden features are owned by the feature that made them through the object manager's owner link,
// so filing, undo and deletion keep the relation with the objects themselves.
#include <kora/error.h>
#include <kora/feature_owners.h>
#include <kora/features.h>
#include <kora/om.h>

namespace {

Kora::OM::Object* FeatureObject(tag_t feature) {
  if (!FREC_is_frec(feature))
    ERROR_raise(__FILE__, __LINE__, FREC_ERR_NOT_FEATURE, "Tag %u is no feature record", feature);
  return TAG_ask_pointer_of_tag(feature);
}

tag_t OwnerOf(const Kora::OM::Object* feature) {
  const Kora::OM::Object* owner = OM_ask_owner(feature);
  const tag_t tag = TAG_ask_tag_of_pointer(owner);
  return FREC_is_frec(tag) ? tag : NULL_TAG;
}

}  // namespace

void FREC_set_hidden_feature_owner(tag_t feature, tag_t owner) {
  Kora::OM::Object* object = FeatureObject(feature);
  if (owner == NULL_TAG) {
    OM_set_object_owner(object, nullptr);
    return;
  }
  Kora::OM::Object* owner_object = FeatureObject(owner);
  if (OM_ask_owning_part(owner_object) != OM_ask_owning_part(object))
    ERROR_raise(__FILE__, __LINE__, FREC_ERR_BAD_PARENT, "Feature %u cannot own feature %u of another part", owner,
                feature);
  for (tag_t up = owner; up != NULL_TAG; up = OwnerOf(TAG_ask_pointer_of_tag(up))) {
    if (up == feature)
      ERROR_raise(__FILE__, __LINE__, FREC_ERR_BAD_PARENT, "Feature %u cannot own feature %u: a cycle", owner, feature);
  }
  OM_set_object_owner(object, owner_object);
}

tag_t FREC_ask_hidden_feature_owner(tag_t feature) {
  if (!FREC_is_frec(feature)) return NULL_TAG;
  return OwnerOf(TAG_ask_pointer_of_tag(feature));
}

tag_t FREC_FindHiddenFeatureOwner(tag_t feature, int option) {
  if (!FREC_is_frec(feature)) return NULL_TAG;
  tag_t visible = feature;
  for (tag_t up = FREC_ask_hidden_feature_owner(feature); up != NULL_TAG; up = FREC_ask_hidden_feature_owner(up)) {
    visible = up;
    if (option != 1) break;
  }
  return visible;
}
