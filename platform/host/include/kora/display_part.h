// Which parts the graphics show: the display part and the parts its assembly tree holds.
#pragma once

#include <kora/tag.h>

namespace Kora::Display {

class PartApi {
 public:
  // True for the display part and for every part loaded in its tree of part occurrences.
  static bool IsPartDisplayed(tag_t part);
  // True only for the display part itself (not for the parts its tree holds, nor for NULL_TAG).
  static bool IsActiveDisplayedPart(tag_t part);
};

// The settings of the display root that shows a part (kora/display_prefs.h: this host has one
// root for every part it shows).
class RootApi {
 public:
  static bool IsPartialShading(tag_t part);
  static void SetPartialShading(tag_t part, bool on);
  static bool IsFaceAnalysis(tag_t part);
  static void SetFaceAnalysis(tag_t part, bool on);
  static int GetTranslucency(tag_t part);
  static void SetTranslucency(tag_t part, int translucency);
  static int GetPointSymbol(tag_t part);
  static void SetPointSymbol(tag_t part, int symbol);
};

}  // namespace Kora::Display
