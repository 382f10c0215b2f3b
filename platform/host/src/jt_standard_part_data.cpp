// The host's putting of a site's JT standard-part data on a new JT part.
#include <kora/attr.h>
#include <kora/error.h>
#include <kora/jt_standard_part_data.h>
#include <kora/part.h>

namespace Kora::Part {

void PopulateJtStandardPartDataOnPart(tag_t part, const JtStandardPartData* data) {
  if (data == nullptr) return;
  if (!PART_is_part(part)) ERROR_raise(__FILE__, __LINE__, PART_ERR_NOT_A_PART, "Tag %u is not a loaded part", part);
  for (const JtStandardPartAttribute& attribute : data->attributes) {
    const Attr::Desc desc(attribute.category, attribute.name, Attr::String);
    Attr::SetUserAttribute(part, desc, Attr::Attr::MakeString(attribute.value));
    if (attribute.locked) Attr::SetUserAttributeLocked(part, desc, true);
  }
}

}  // namespace Kora::Part
