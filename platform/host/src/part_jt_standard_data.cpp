// The JT standard-part data put on a new part: its attributes and its enforce-piece-part fact.
#include <kora/attr.h>
#include <kora/part.h>
#include <kora/part_jt_standard_data.h>

#include <set>

namespace {

// Writes the attributes of a JT record to a part as string user attributes, and keeps a
// session-long set of the parts marked as piece parts, which populating fills and the ask function
// reads.
std::set<tag_t>& EnforcedPieceParts() {
  static std::set<tag_t> parts;
  return parts;
}

}  // namespace

namespace Kora::Part {

void PopulateJtStandardPartDataOnPart(tag_t part, const JtStandardPartData* data) {
  if (data == nullptr || !PART_is_part(part)) return;
  for (const JtStandardPartAttribute& attribute : data->attributes) {
    if (attribute.name.empty()) continue;
    const Attr::Desc desc(attribute.category, attribute.name, Attr::String);
    Attr::SetUserAttribute(part, desc, Attr::Attr::MakeString(attribute.value));
    if (attribute.locked) Attr::SetUserAttributeLocked(part, desc, true);
  }
  if (data->enforce_piece_part) EnforcedPieceParts().insert(part);
}

}  // namespace Kora::Part

bool PART_ask_enforce_piece_part(tag_t part) {
  if (EnforcedPieceParts().count(part) == 0) return false;
  if (PART_is_part(part)) return true;
  // A closed part's tag stays in the set until this question finds it dead and drops it.
  EnforcedPieceParts().erase(part);
  return false;
}
