// The implementation functions of the preference containers.
#include <ja_preference_containers.h>
#include <ja_result_codes.h>
#include <kora/part_state.h>
#include <kora/skeleton_grid.h>

using namespace Kora::Automation;

int JAX_PART_PREFERENCES_get_workplane(tag_t part, tag_t* workplane) {
  if (workplane == nullptr) return JA_ERR_MISSING_OBJECT;
  *workplane = NULL_TAG;
  // The work plane belongs to the product context the user works in: only its root part has one.
  if (part == NULL_TAG || part != Kora::Part::Context::GetActiveRootPartTag()) return JA_ERR_NOT_DISPLAYED_PART;
  *workplane = SKELETON_GRID_ask_grid_tag(SKELETON_GRID_ask_grid_current_product_context());
  return 0;
}

int JAX_SESSION_PREFERENCES_CreateViewSectionPreference(Kora::Display::ViewSectionPreferenceBuilder** builder) {
  if (builder == nullptr) return JA_ERR_MISSING_OBJECT;
  *builder = Kora::Display::ViewSectionPreferenceBuilderFactory::Create(nullptr);
  return 0;
}
