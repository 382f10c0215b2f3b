// The part navigator's data of a part: the objects it shows at its top level (reference sets,
// groups), kept in an object of the part so that undo and part files carry it.
#pragma once

#include <kora/om.h>
#include <kora/tag.h>

#include <vector>

namespace Kora {

class MNT_navigation_data : public OM::TaggedObject {
 public:
  MNT_navigation_data(OM::ClassIdentifier class_id, void* argument) : OM::TaggedObject(class_id, argument) {}
  void on_reference_deleted(OM::Object* deleted, const OM::AttributeId& attribute,
                            OM_deleted_ref_action_t* action) override;
  bool RefersTo(tag_t object) const;
  // Each adds or removes once and tells the navigator (PN_notify_object_updated) when it changed
  // something; a null or dead tag is not added.
  void AddObject(tag_t object);
  void RemoveObject(tag_t object);
  std::vector<tag_t> GetObjects() const;

  OM::TagVla m_objects;
  static OM::AttributeId m_objectsAttId;
};
extern OM::ClassIdentifier MNT_navigation_dataClassId;

}  // namespace Kora

// The navigator data of a loaded part, made on first ask; null for a tag that is no loaded part.
Kora::MNT_navigation_data* MNT_ask_navigation_data(tag_t part);
