// The work view and the rendering styles of views, and regeneration of objects and of the display.
#include <kora/dss.h>
#include <kora/dss_view.h>
#include <kora/error.h>
#include <kora/view.h>

#include <map>

namespace {

struct ViewState {
  tag_t work_view = NULL_TAG;
  std::map<tag_t, int> styles;
  int display_regenerations = 0;
};

ViewState& S() {
  static ViewState state;
  return state;
}

void NeedView(tag_t view) {
  if (!VIEW_is_view(view)) ERROR_raise(__FILE__, __LINE__, DSS_VIEW_ERR_NOT_A_VIEW, "Tag %u is not a view", view);
}

}  // namespace

tag_t DSS_VIEW_ask_work_view() { return VIEW_is_view(S().work_view) ? S().work_view : NULL_TAG; }

void DSS_VIEW_set_work_view(tag_t view) {
  if (view != NULL_TAG) NeedView(view);
  S().work_view = view;
}

void DSS_VIEW_ask_rendering_style(tag_t view, int* style) {
  NeedView(view);
  auto it = S().styles.find(view);
  *style = it != S().styles.end() ? it->second : 0;
}

void DSS_VIEW_set_rendering_style(tag_t view, int style) {
  NeedView(view);
  if (style < 0 || style > 7) {
    ERROR_raise(__FILE__, __LINE__, DSS_VIEW_ERR_BAD_STYLE, "Rendering style %d is not one of 0 to 7", style);
  }
  // Styles of views that are gone are forgotten.
  for (auto it = S().styles.begin(); it != S().styles.end();) {
    it = VIEW_is_view(it->first) ? std::next(it) : S().styles.erase(it);
  }
  S().styles[view] = style;
}

void DSS_REGEN_regen_objs_in_views(int, const tag_t*, int n_objects, const tag_t* objects) {
  for (int i = 0; i < n_objects && objects != nullptr; ++i) DSS_REGEN_regen_object(objects[i]);
}

void DSS_REGEN_regenerate_display(int, const tag_t*) { ++S().display_regenerations; }

int DSS_REGEN_ask_display_regenerations() { return S().display_regenerations; }

void DSS_VIEW__reset() { S() = ViewState(); }
