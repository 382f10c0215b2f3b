// Curve snapshots of objects: the host curve entity recorded for an object, checked alive on ask.
#include <kora/cmp_snapshot.h>
#include <kora/curve_entities.h>

#include <map>

namespace {

std::map<tag_t, tag_t>& Snapshots() {
  static std::map<tag_t, tag_t> snapshots;
  return snapshots;
}

}  // namespace

void CMP_set_curve_snapshot(tag_t object, tag_t curve) {
  if (curve == NULL_TAG) {
    Snapshots().erase(object);
  } else {
    Snapshots()[object] = curve;
  }
}

tag_t CMP_ask_curve_snapshot(tag_t object, int index, int mode, double tolerance, int* error) {
  (void)tolerance;
  auto it = Snapshots().find(object);
  const bool found = index == 0 && mode == 0 && it != Snapshots().end() && TAG_ask_pointer_of_tag(object) != nullptr &&
                     CURVE_is_curve(it->second);
  if (error) *error = found ? 0 : CMP_ERR_NO_SNAPSHOT;
  return found ? it->second : NULL_TAG;
}
