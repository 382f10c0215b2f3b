// Highlighting of objects in the graphics window: the set of objects shown highlighted, each with
// the emphasis it is shown with. It lives only in the session (it is no part data) and forgets
// objects that are deleted. Objects highlight themselves through a highlight context, which says
// how the pass highlights and which object it is at.
#pragma once

#include <kora/tag.h>

#include <memory>
#include <vector>

void DISP_highlight_object(tag_t object);
void DISP_unhighlight_object(tag_t object);
bool DISP_is_highlighted(tag_t object);
// The live highlighted objects, in the order highlighted.
std::vector<tag_t> DISP_ask_highlighted_objects();
void DISP_unhighlight_all();
// The emphasis a highlighted object is shown with (0 for one highlighted plainly); -1 for an
// object that is not highlighted.
int DISP_ask_highlight_emphasis(tag_t object);

namespace Kora::Display {

// Emphases of a highlight: plain, of a selection, and of an object shown through what holds it.
constexpr int HIGHLIGHT_EMPHASIS_PLAIN = 0;
constexpr int HIGHLIGHT_EMPHASIS_SELECTED = 1;
constexpr int HIGHLIGHT_EMPHASIS_THROUGH_HOLDER = 2;

class IHighlightContext {
 public:
  virtual ~IHighlightContext() = default;
  // Highlights (or unhighlights) the current object itself, not what it holds.
  virtual void Highlight() = 0;
  virtual std::unique_ptr<IHighlightContext> Copy() const = 0;
  virtual tag_t GetCurrentObject() const = 0;
  virtual void SetCurrentObject(tag_t object) = 0;
  // The states of the pass, in this order: it takes highlighting away; it shows what a pick would
  // select; the emphasis it highlights with; a member of a highlighted holder shows through it.
  virtual bool IsUnhighlighting() const = 0;
  virtual bool IsPreselecting() const = 0;
  virtual int AskEmphasis() const = 0;
  virtual bool ShowsMembersThroughHolders() const = 0;
  virtual void SetEmphasis(int emphasis) = 0;
};

// The graphics window's context: it highlights in the session's highlighted set.
class HighlightContext : public IHighlightContext {
 public:
  HighlightContext(tag_t object, bool unhighlighting, bool preselecting, int emphasis, bool through_holders)
      : object_(object),
        unhighlighting_(unhighlighting),
        preselecting_(preselecting),
        emphasis_(emphasis),
        through_holders_(through_holders) {}
  void Highlight() override;
  std::unique_ptr<IHighlightContext> Copy() const override { return std::make_unique<HighlightContext>(*this); }
  tag_t GetCurrentObject() const override { return object_; }
  void SetCurrentObject(tag_t object) override { object_ = object; }
  bool IsUnhighlighting() const override { return unhighlighting_; }
  bool IsPreselecting() const override { return preselecting_; }
  int AskEmphasis() const override { return emphasis_; }
  bool ShowsMembersThroughHolders() const override { return through_holders_; }
  void SetEmphasis(int emphasis) override { emphasis_ = emphasis; }

 private:
  tag_t object_;
  bool unhighlighting_;
  bool preselecting_;
  int emphasis_;
  bool through_holders_;
};

}  // namespace Kora::Display

// Highlights the object with the context's emphasis, or unhighlights it in an unhighlighting
// context; a null or dead object is passed over.
void DSS_HILT_highlight_in_context(Kora::Display::IHighlightContext& context, tag_t object);
// Whether the object is shown highlighted.
bool ES_is_highlit_p(tag_t object);
// Highlights the object through the context: the context is put at the object, and a displayable
// entity highlights itself (RM_displayable_entity::highlight); any other object is highlighted
// by the context alone.
void DISP_highlight_in_context(tag_t object, Kora::Display::IHighlightContext& context);
