// The display library's builder of view-section preferences: a transient builder, of a part or of
// the session (no part), that the caller owns once the factory has made it.
#pragma once

#include <kora/om.h>
#include <kora/tag.h>

namespace Kora {
class PART_part;
}

namespace Kora::Display {

extern OM::ClassIdentifier ViewSectionPreferenceBuilderClassId;

class ViewSectionPreferenceBuilder : public OM::TaggedObject {
 public:
  ViewSectionPreferenceBuilder(OM::ClassIdentifier class_id, void* argument) : OM::TaggedObject(class_id, argument) {}
  // The part whose preferences it edits; NULL_TAG for the session's.
  tag_t GetPart() const { return m_part; }

  tag_t m_part = NULL_TAG;
  static OM::AttributeId m_partAttId;
};

struct ViewSectionPreferenceBuilderFactory {
  // A new builder for the part, or for the session when the part is null.
  static ViewSectionPreferenceBuilder* Create(PART_part* part);
};

}  // namespace Kora::Display
