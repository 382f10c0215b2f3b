// The session's set of highlighted objects and the graphics window's highlight context.
#include <kora/highlight.h>
#include <kora/om.h>
#include <kora/pick_contexts.h>
#include <kora/rm.h>

#include <algorithm>

namespace {

struct Highlit {
  tag_t tag;
  int emphasis;
};

// Host main thread only, like the graphics window. Tags are never given twice, so a tag of a
// deleted object stays dead and is simply passed over.
std::vector<Highlit>& Highlighted() {
  static std::vector<Highlit> tags;
  return tags;
}

bool Live(tag_t tag) { return tag != NULL_TAG && TAG_ask_pointer_of_tag(tag) != nullptr; }

Highlit* Find(tag_t object) {
  std::vector<Highlit>& tags = Highlighted();
  auto it = std::find_if(tags.begin(), tags.end(), [object](const Highlit& h) { return h.tag == object; });
  return it != tags.end() ? &*it : nullptr;
}

void Highlight(tag_t object, int emphasis) {
  OM_ask_object_of_tag(object);  // raises for a null or dead tag
  if (Highlit* h = Find(object)) {
    h->emphasis = emphasis;
    return;
  }
  Highlighted().push_back({object, emphasis});
}

}  // namespace

void DISP_highlight_object(tag_t object) { Highlight(object, Kora::Display::HIGHLIGHT_EMPHASIS_PLAIN); }

void DISP_unhighlight_object(tag_t object) {
  std::vector<Highlit>& tags = Highlighted();
  tags.erase(std::remove_if(tags.begin(), tags.end(), [object](const Highlit& h) { return h.tag == object; }),
             tags.end());
}

bool DISP_is_highlighted(tag_t object) { return Live(object) && Find(object) != nullptr; }

std::vector<tag_t> DISP_ask_highlighted_objects() {
  std::vector<Highlit>& tags = Highlighted();
  tags.erase(std::remove_if(tags.begin(), tags.end(), [](const Highlit& h) { return !Live(h.tag); }), tags.end());
  std::vector<tag_t> objects;
  for (const Highlit& h : tags) objects.push_back(h.tag);
  return objects;
}

void DISP_unhighlight_all() { Highlighted().clear(); }

int DISP_ask_highlight_emphasis(tag_t object) {
  const Highlit* h = Live(object) ? Find(object) : nullptr;
  return h != nullptr ? h->emphasis : -1;
}

void Kora::Display::HighlightContext::Highlight() { DSS_HILT_highlight_in_context(*this, object_); }

void DSS_HILT_highlight_in_context(Kora::Display::IHighlightContext& context, tag_t object) {
  if (!Live(object)) return;
  if (context.IsUnhighlighting()) {
    DISP_unhighlight_object(object);
  } else {
    Highlight(object, context.AskEmphasis());
  }
}

bool ES_is_highlit_p(tag_t object) { return DISP_is_highlighted(object); }

void DISP_highlight_in_context(tag_t object, Kora::Display::IHighlightContext& context) {
  context.SetCurrentObject(object);
  if (auto* entity = dynamic_cast<Kora::RM_displayable_entity*>(TAG_ask_pointer_of_tag(object))) {
    entity->highlight(context);
  } else {
    context.Highlight();
  }
}

void Kora::RM_displayable_entity::highlight(Display::IHighlightContext& context) {
  DSS_HILT_highlight_in_context(context, askTag());
}

bool Kora::RM_displayable_entity::ask_attention_point(Display::AttentionPointContext&) { return false; }

bool Kora::RM_displayable_entity::ask_in_selection_area(Display::AreaTestContext&) { return false; }
