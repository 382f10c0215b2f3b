// The parts shown: the display part's tree of part occurrences.
#include <kora/context.h>
#include <kora/display_part.h>
#include <kora/display_prefs.h>
#include <kora/occ.h>

#include <vector>

namespace Kora::Display {

bool PartApi::IsPartDisplayed(tag_t part) {
  const tag_t display = CONTEXT_ask_display_part();
  if (part == NULL_TAG || display == NULL_TAG) return false;
  if (part == display) return true;
  const tag_t root = OCC_ask_root_part_occ(display);
  if (root == NULL_TAG) return false;
  std::vector<tag_t> pending = OCC_ask_children_of_part_occ(root);
  while (!pending.empty()) {
    const tag_t part_occ = pending.back();
    pending.pop_back();
    if (OCC_ask_part_of_part_occ(part_occ) == part) return true;
    for (tag_t child : OCC_ask_children_of_part_occ(part_occ)) pending.push_back(child);
  }
  return false;
}

bool PartApi::IsActiveDisplayedPart(tag_t part) {
  return part != NULL_TAG && part == CONTEXT_ask_display_part();
}

bool RootApi::IsPartialShading(tag_t) { return DISPLAY_ask_partial_shading(); }
void RootApi::SetPartialShading(tag_t, bool on) { DISPLAY_set_partial_shading(on); }
bool RootApi::IsFaceAnalysis(tag_t) { return DISPLAY_ask_face_analysis(); }
void RootApi::SetFaceAnalysis(tag_t, bool on) { DISPLAY_set_face_analysis(on); }
int RootApi::GetTranslucency(tag_t) { return DISPLAY_ask_translucency(); }
void RootApi::SetTranslucency(tag_t, int translucency) { DISPLAY_set_translucency(translucency); }
int RootApi::GetPointSymbol(tag_t) { return DISPLAY_ask_point_symbol(); }
void RootApi::SetPointSymbol(tag_t, int symbol) { DISPLAY_set_point_symbol(symbol); }

}  // namespace Kora::Display
