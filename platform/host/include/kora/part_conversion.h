// The conversion root of a part: the objects of an older layout that the part library converts once
// the part is set up (parameter objects of subtype 23 are handed to it by the work-part set-up).
#pragma once

#include <kora/om.h>

#include <vector>

namespace Kora::Part {

// One per part, made on first ask and owned by the part (never filed: what it collects is found
// again when the part is set up after an open).
class ConversionRoot : public OM::StorableObject {
 public:
  ConversionRoot(OM::ClassIdentifier class_id, void* argument) : OM::StorableObject(class_id, argument) {}
  // Hands an object over for conversion; one handed over before stays where it is.
  void AddObject(tag_t object);
  bool HasObject(tag_t object) const;
  // The live objects handed over, in the order they came.
  std::vector<tag_t> AskObjects() const;

  OM::TagVla m_objects;
  static OM::AttributeId m_objectsAttId;
};
extern OM::ClassIdentifier ConversionRootClassId;

// The part's conversion root, made when the part has none. A tag that is no loaded part raises
// PART_ERR_NOT_A_PART.
ConversionRoot* AskConversionRoot(tag_t part);
// The part's conversion root, null when it has none (nothing is made).
ConversionRoot* FindConversionRoot(tag_t part);

}  // namespace Kora::Part
