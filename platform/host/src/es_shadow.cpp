// The shadow part of a view, kept in the view.
#include <kora/error.h>
#include <kora/es_shadow.h>
#include <kora/occ_shadow.h>
#include <kora/view.h>

// Reads and writes the shadow-part tag kept on a view. The setter accepts a shadow part or
// NULL_TAG, which clears the link. The getter tests the stored tag again, so a tag that no longer
// names a shadow part reads as NULL_TAG.
tag_t ES_SHADOW_ask_shadow_for_view(tag_t view) {
  const auto* v = Kora::OM::TagToTypedPointer<Kora::VIEW_view>(view, Kora::VIEW_viewClassId);
  return v != nullptr && OCC_is_shadow_part(v->shadow) ? v->shadow : NULL_TAG;
}

void ES_SHADOW_set_shadow_for_view(tag_t view, tag_t shadow_part) {
  auto* v = Kora::OM::TagToTypedPointer<Kora::VIEW_view>(view, Kora::VIEW_viewClassId);
  if (v == nullptr) ERROR_raise(__FILE__, __LINE__, VIEW_ERR_NOT_A_VIEW, "Tag %u is not a view", view);
  if (shadow_part != NULL_TAG && !OCC_is_shadow_part(shadow_part)) {
    ERROR_raise(__FILE__, __LINE__, OCC_SHADOW_ERR_NOT_SHADOW_PART, "Tag %u is not a shadow part", shadow_part);
  }
  OM_set_tag(v, Kora::VIEW_view::shadowAttId, shadow_part);
}
