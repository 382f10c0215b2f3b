// The information window's document, held in memory for the session.
#include <kora/info_window.h>

namespace Kora::Vuvorov::InfoWindow {

// The heading keeps ownership. The returned pointer survives later additions, since growing the
// list moves the unique_ptr and not the element.
TextElement* Heading::AddText(const UString& text) {
  elements_.push_back(std::make_unique<TextElement>(text));
  return elements_.back().get();
}

Section* Document::GetSection(const UString& identifier, const UString& caption) {
  for (const auto& section : sections_) {
    // An existing section is returned with the caption it was made with; the caption passed now is
    // ignored.
    if (section->GetIdentifier() == identifier) return section.get();
  }
  sections_.push_back(std::make_unique<Section>(identifier, caption));
  return sections_.back().get();
}

// Unlike GetSection, a lookup that finds nothing adds nothing and gives null.
const Section* Document::FindSection(const UString& identifier) const {
  for (const auto& section : sections_) {
    if (section->GetIdentifier() == identifier) return section.get();
  }
  return nullptr;
}

Document* GetDocument() {
  static Document document;
  return &document;
}

}  // namespace Kora::Vuvorov::InfoWindow
