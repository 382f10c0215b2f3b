// Plane entities: record-manager entities of type 22 holding a point and a unit normal.
#include <kora/error.h>
#include <kora/om.h>
#include <kora/plane_entities.h>
#include <kora/rm.h>
#include <kora/tag.h>

#include <cmath>

namespace Kora {

class PlaneEntity : public RM_displayable_entity {
 public:
  PlaneEntity(OM::ClassIdentifier class_id, void* argument) : RM_displayable_entity(class_id, argument) {}
  double point[3] = {0, 0, 0};
  double normal[3] = {0, 0, 1};
};

}  // namespace Kora

namespace {

Kora::OM::ClassIdentifier g_plane = 0;

Kora::OM::ClassRegistration PlaneRegistration() {
  Kora::OM::ClassRegistration r;
  r.name = "Kora::PlaneEntity";
  r.class_id = &g_plane;
  r.class_number = 1;
  r.superclass = "Kora::RM_displayable_entity";
  r.schema_module = "Kora::Surfaces";
  r.create = Kora::OM::Object::CustomConstructObjectFunction<Kora::PlaneEntity>;
  r.size = Kora::OM::Object::SizeOfObjectFunction<Kora::PlaneEntity>;
  return r;
}

Kora::OM::ClassRegistrant g_plane_r(PlaneRegistration());

Kora::PlaneEntity* AsPlane(tag_t tag) {
  Kora::OM::Object* object = TAG_ask_pointer_of_tag(tag);
  if (!object || !OM_is_subclass(OM_ask_object_class(object), g_plane)) return nullptr;
  return static_cast<Kora::PlaneEntity*>(object);
}

}  // namespace

tag_t PLANE_create(tag_t part, const double point[3], const double normal[3]) {
  static const bool mapped = [] {
    RM_set_type_class_mapping(PLANE_ENTITY_TYPE, 0, "Kora::PlaneEntity");
    return true;
  }();
  (void)mapped;
  double length = 0.0;
  for (int k = 0; k < 3; ++k) {
    if (!std::isfinite(point[k]) || !std::isfinite(normal[k])) {
      ERROR_raise(__FILE__, __LINE__, PLANE_ERR_BAD_DATA, "Plane data not finite");
    }
    length += normal[k] * normal[k];
  }
  length = std::sqrt(length);
  if (!(length > 1e-12)) ERROR_raise(__FILE__, __LINE__, PLANE_ERR_BAD_DATA, "Plane normal of no length");
  auto* p = static_cast<Kora::PlaneEntity*>(OM_create_object(g_plane));
  for (int k = 0; k < 3; ++k) {
    p->point[k] = point[k];
    p->normal[k] = normal[k] / length;
  }
  return RM_init_entity(p, part);
}

bool PLANE_is_plane(tag_t tag) { return AsPlane(tag) != nullptr; }

bool ES_ask_plane_data(tag_t plane, double point[3], double normal[3]) {
  const Kora::PlaneEntity* p = AsPlane(plane);
  if (!p) return false;
  for (int k = 0; k < 3; ++k) {
    point[k] = p->point[k];
    normal[k] = p->normal[k];
  }
  return true;
}
