// The machining module root of a part: the machining objects that a change of the geometry they
// are related to has made out of date, in two lists (geometry and boundary relations), each object
// once, in the order told.
#pragma once

#include <kora/om.h>
#include <kora/tag.h>

#include <vector>

namespace Kora {

extern OM::ClassIdentifier CAM_module_rootClassId;

// One per part, made on first ask and owned by the part (session data: never filed).
class CAM_module_root : public OM::StorableObject {
 public:
  CAM_module_root(OM::ClassIdentifier class_id, void* argument) : OM::StorableObject(class_id, argument) {}
  // A related entity's geometry changed: the machining object `item` that uses it as geometry
  // (or as its check geometry) is out of date.
  virtual void NotifyGeometryChanged(tag_t entity, tag_t item);
  // A related entity's geometry changed: the machining boundary `item` made from it is out of date.
  virtual void NotifyBoundaryChanged(tag_t entity, tag_t item);
  // The live objects told, in order.
  std::vector<tag_t> AskOutOfDateGeometry() const;
  std::vector<tag_t> AskOutOfDateBoundaries() const;
  // Forgets both lists (after the machining update regenerated them).
  void ClearOutOfDate();

  OM::TagVla m_geometry;
  OM::TagVla m_boundaries;
  static OM::AttributeId m_geometryAttId, m_boundariesAttId;
};

}  // namespace Kora

// The part's machining module root, made when it has none; PART_ERR_NOT_A_PART for a tag that is no
// loaded part.
Kora::CAM_module_root* PART_establish_cam_module_root(tag_t part);
