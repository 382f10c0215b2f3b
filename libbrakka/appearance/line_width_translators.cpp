// The edge and Vde width numberings and the abstract translator bases.
#include <kora/error.h>
#include <line_width_translators.h>

namespace Kora::Part {

namespace {
// Maps object width codes to native width numbers and back, for two numberings. The edge numbering
// turns thin, normal and thick into 0, 1 and 2, while the Vde numbering passes the object's own
// number through and reserves 3 for the default width. Widths that RM_is_valid_new_width accepts
// keep their number. The directions fail differently: towards native the caller gets false, and
// from native an unknown number ends as normal width.
bool IsLegacyOrNew(int width) { return (width >= RM_OBJECT_WIDTH_NORMAL && width <= RM_OBJECT_WIDTH_THIN) || RM_is_valid_new_width(width); }
constexpr int kVdeDefault = 3;
}  // namespace

AbstractLineWidthTranslator::AbstractLineWidthTranslator() = default;
AbstractLineWidthTranslator::~AbstractLineWidthTranslator() = default;
AbstractLineFontTranslator::AbstractLineFontTranslator() = default;
AbstractLineFontTranslator::~AbstractLineFontTranslator() = default;
EdgeLineWidthTranslator::EdgeLineWidthTranslator() = default;
EdgeLineWidthTranslator::~EdgeLineWidthTranslator() = default;
VdeLineWidthTranslator::VdeLineWidthTranslator() = default;
VdeLineWidthTranslator::~VdeLineWidthTranslator() = default;

bool EdgeLineWidthTranslator::TranslateToNativeWidth(RM_object_width_e_t width, int& native,
                                                     JA_LINE_WIDTH_LineWidthOption& option) const {
  // Both outputs are set before the switch, so a caller that gets false still finds normal width
  // (1) and the Assigned option.
  native = 1;
  option = JA_LINE_WIDTH_LineWidthOptionAssigned;
  switch (static_cast<int>(width)) {
    case RM_OBJECT_WIDTH_THIN:
      native = 0;
      return true;
    case RM_OBJECT_WIDTH_NORMAL:
      native = 1;
      return true;
    case RM_OBJECT_WIDTH_THICK:
      native = 2;
      return true;
    default:
      if (!RM_is_valid_new_width(width)) return false;
      native = width;
      return true;
  }
}

RM_object_width_e_t EdgeLineWidthTranslator::TranslateToPartObjectWidth(int native) const {
  switch (native) {
    case 0:
      return RM_OBJECT_WIDTH_THIN;
    case 1:
      return RM_OBJECT_WIDTH_NORMAL;
    case 2:
      return RM_OBJECT_WIDTH_THICK;
    default:
      if (RM_is_valid_new_width(native)) return static_cast<RM_object_width_e_t>(native);
      // Below checking level 1 an unknown number becomes normal width without a report.
      if (MACH__checking_level >= 1) ERROR_report_assertion(__FILE__, __LINE__, "false");
      return RM_OBJECT_WIDTH_NORMAL;
  }
}

bool VdeLineWidthTranslator::TranslateToNativeWidth(RM_object_width_e_t width, int& native,
                                                    JA_LINE_WIDTH_LineWidthOption& option) const {
  native = 0;
  option = JA_LINE_WIDTH_LineWidthOptionAssigned;
  // The default width is the one case that changes the option: it leaves as 3 with Default, and
  // the reverse direction turns 3 back into it.
  if (width == RM_OBJECT_WIDTH_DEFAULT) {
    native = kVdeDefault;
    option = JA_LINE_WIDTH_LineWidthOptionDefault;
    return true;
  }
  if (IsLegacyOrNew(width)) {
    native = width;
    return true;
  }
  if (MACH__checking_level >= 1) ERROR_report_assertion(__FILE__, __LINE__, "success");
  return false;
}

RM_object_width_e_t VdeLineWidthTranslator::TranslateToPartObjectWidth(int native) const {
  // Tested before the pass-through, so 3 means the default width even if IsLegacyOrNew would
  // accept it.
  if (native == kVdeDefault) return static_cast<RM_object_width_e_t>(RM_OBJECT_WIDTH_DEFAULT);
  if (IsLegacyOrNew(native)) return static_cast<RM_object_width_e_t>(native);
  if (MACH__checking_level >= 1) ERROR_report_assertion(__FILE__, __LINE__, "false");
  return RM_OBJECT_WIDTH_NORMAL;
}

}  // namespace Kora::Part
