// The information window's document: sections by identifier, each with a heading of text elements
// (a text and a value) and label-and-value rows. Kept for the session; tests read it back.
#pragma once

#include <kora/ustring.h>

#include <memory>
#include <utility>
#include <vector>

namespace Kora::Vuvorov::InfoWindow {

class TextElement {
 public:
  explicit TextElement(UString text) : text_(std::move(text)) {}
  const UString& GetText() const { return text_; }
  void SetValue(int value) { value_ = value; }
  int GetValue() const { return value_; }

 private:
  UString text_;
  int value_ = 0;
};

class Heading {
 public:
  // Adds a text to the heading; the element belongs to the heading.
  TextElement* AddText(const UString& text);
  const std::vector<std::unique_ptr<TextElement>>& GetElements() const { return elements_; }

 private:
  std::vector<std::unique_ptr<TextElement>> elements_;
};

class Section {
 public:
  Section(UString identifier, UString caption) : identifier_(std::move(identifier)), caption_(std::move(caption)) {}
  const UString& GetIdentifier() const { return identifier_; }
  const UString& GetCaption() const { return caption_; }
  Heading* GetHeading() { return &heading_; }
  const Heading& GetHeading() const { return heading_; }
  void AddRow(const UString& label, const UString& value) { rows_.emplace_back(label, value); }
  const std::vector<std::pair<UString, UString>>& GetRows() const { return rows_; }

 private:
  UString identifier_;
  UString caption_;
  Heading heading_;
  std::vector<std::pair<UString, UString>> rows_;
};

class Document {
 public:
  // The section of the identifier, made (with the caption) when the document has none.
  Section* GetSection(const UString& identifier, const UString& caption);
  // The section of the identifier, or null.
  const Section* FindSection(const UString& identifier) const;
  const std::vector<std::unique_ptr<Section>>& GetSections() const { return sections_; }
  void Clear() { sections_.clear(); }

 private:
  std::vector<std::unique_ptr<Section>> sections_;
};

// The document of the session's information window.
Document* GetDocument();

}  // namespace Kora::Vuvorov::InfoWindow
