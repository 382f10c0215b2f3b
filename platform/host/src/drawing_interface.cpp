// The parts the drafting library shows as drawings.
#include <kora/drawing_interface.h>
#include <kora/part.h>

#include <set>

namespace Kora::Drafting {

namespace {

std::set<tag_t>& Shown() {
  static std::set<tag_t> shown;
  return shown;
}

}  // namespace

IDrawingInterface* IDrawingInterface::GetInterface() {
  static IDrawingInterface the_interface;
  return &the_interface;
}

bool IDrawingInterface::IsDrawingShown(tag_t part) const { return Shown().count(part) != 0 && PART_is_part(part); }

void IDrawingInterface::SetDrawingShown(tag_t part, bool shown) {
  if (shown) {
    Shown().insert(part);
  } else {
    Shown().erase(part);
  }
}

void IDrawingInterface::Reset() { Shown().clear(); }

}  // namespace Kora::Drafting
