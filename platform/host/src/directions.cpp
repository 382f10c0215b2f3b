// Direction objects: record-manager entities of type 217 holding a unit vector.
#include <kora/directions.h>
#include <kora/error.h>
#include <kora/om.h>
#include <kora/rm.h>

#include <cmath>

namespace Kora {

class DirectionEntity : public RM_displayable_entity {
 public:
  DirectionEntity(OM::ClassIdentifier class_id, void* argument) : RM_displayable_entity(class_id, argument) {}
  double vector[3] = {0, 0, 1};
};

}  // namespace Kora

namespace {

Kora::OM::ClassIdentifier g_direction = 0;

Kora::OM::ClassRegistration DirectionRegistration() {
  Kora::OM::ClassRegistration r;
  r.name = "Kora::DirectionEntity";
  r.class_id = &g_direction;
  r.class_number = 1;
  r.superclass = "Kora::RM_displayable_entity";
  r.schema_module = "Kora::Datums";
  r.create = Kora::OM::Object::CustomConstructObjectFunction<Kora::DirectionEntity>;
  r.size = Kora::OM::Object::SizeOfObjectFunction<Kora::DirectionEntity>;
  return r;
}

Kora::OM::ClassRegistrant g_direction_r(DirectionRegistration());

const Kora::DirectionEntity& Need(tag_t tag) {
  Kora::OM::Object* object = TAG_ask_pointer_of_tag(tag);
  if (!object || !OM_is_subclass(OM_ask_object_class(object), g_direction)) {
    ERROR_internal(__FILE__, __LINE__, "Tag %u is not a direction", tag);
  }
  return *static_cast<Kora::DirectionEntity*>(object);
}

}  // namespace

tag_t DIRR_create(tag_t part, const double vector[3]) {
  static const bool mapped = [] {
    RM_set_type_class_mapping(DIRR_ENTITY_TYPE, 0, "Kora::DirectionEntity");
    return true;
  }();
  (void)mapped;
  double length = 0.0;
  for (int k = 0; k < 3; ++k) {
    if (!std::isfinite(vector[k])) ERROR_raise(__FILE__, __LINE__, DIRR_ERR_BAD_DATA, "Direction not finite");
    length += vector[k] * vector[k];
  }
  length = std::sqrt(length);
  if (!(length > 1e-12)) ERROR_raise(__FILE__, __LINE__, DIRR_ERR_BAD_DATA, "Direction of zero length");
  auto* d = static_cast<Kora::DirectionEntity*>(OM_create_object(g_direction));
  for (int k = 0; k < 3; ++k) d->vector[k] = vector[k] / length;
  return RM_init_entity(d, part);
}

bool DIRR_is_direction(tag_t tag) {
  Kora::OM::Object* object = TAG_ask_pointer_of_tag(tag);
  return object != nullptr && OM_is_subclass(OM_ask_object_class(object), g_direction);
}

void DIRR_ask_direction(tag_t direction, double vector[3]) {
  const Kora::DirectionEntity& d = Need(direction);
  for (int k = 0; k < 3; ++k) vector[k] = d.vector[k];
}
