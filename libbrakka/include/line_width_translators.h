// Translators between the part's line width values and the numberings of holders that keep their
// own: the abstract bases of width and font translators, the edge numbering (legacy widths in
// another order) and the Vde numbering (its own code for the default width).
#pragma once

#include <brakka_export.h>
#include <kora/line_widths.h>

namespace Kora::Part {

// A translator is no object of the object manager: it answers no base object.
class BRAKKA_EXPORT AbstractLineWidthTranslator : public ILineWidthTranslator {
 public:
  AbstractLineWidthTranslator();
  ~AbstractLineWidthTranslator() override;
  OM::Object* GetBaseOMObject() override { return nullptr; }
  const OM::Object* GetBaseOMObject() const override { return nullptr; }
};

class BRAKKA_EXPORT AbstractLineFontTranslator : public ILineFontTranslator {
 public:
  AbstractLineFontTranslator();
  ~AbstractLineFontTranslator() override;
  OM::Object* GetBaseOMObject() override { return nullptr; }
  const OM::Object* GetBaseOMObject() const override { return nullptr; }
};

// Edges: Thin 0, Normal 1, Thick 2, new widths as they are.
class BRAKKA_EXPORT EdgeLineWidthTranslator : public AbstractLineWidthTranslator {
 public:
  EdgeLineWidthTranslator();
  ~EdgeLineWidthTranslator() override;
  // False (native 1, option assigned) for a width the numbering lacks, the null and default
  // widths included.
  bool TranslateToNativeWidth(RM_object_width_e_t width, int& native, JA_LINE_WIDTH_LineWidthOption& option) const override;
  // A value the numbering lacks reads as Normal.
  RM_object_width_e_t TranslateToPartObjectWidth(int native) const override;
};

// Vde: the legacy and new widths as they are, 3 the default width (option default).
class BRAKKA_EXPORT VdeLineWidthTranslator : public AbstractLineWidthTranslator {
 public:
  VdeLineWidthTranslator();
  ~VdeLineWidthTranslator() override;
  // False (native 0, option assigned) for a width the numbering lacks, the null width included.
  bool TranslateToNativeWidth(RM_object_width_e_t width, int& native, JA_LINE_WIDTH_LineWidthOption& option) const override;
  RM_object_width_e_t TranslateToPartObjectWidth(int native) const override;
};

}  // namespace Kora::Part
