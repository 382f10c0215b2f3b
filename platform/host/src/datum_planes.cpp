// Datum planes: record-manager entities of type 197 holding a centre and an orthonormal frame.
#include <kora/datum_planes.h>
#include <kora/error.h>
#include <kora/om.h>
#include <kora/rm.h>

#include <cmath>

namespace Kora {

class DatumPlaneEntity : public RM_displayable_entity {
 public:
  DatumPlaneEntity(OM::ClassIdentifier class_id, void* argument) : RM_displayable_entity(class_id, argument) {}
  double centre[3] = {0, 0, 0};
  double matrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
};

}  // namespace Kora

namespace {

Kora::OM::ClassIdentifier g_dplane = 0;

Kora::OM::ClassRegistration DatumPlaneRegistration() {
  Kora::OM::ClassRegistration r;
  r.name = "Kora::DatumPlaneEntity";
  r.class_id = &g_dplane;
  r.class_number = 1;
  r.superclass = "Kora::RM_displayable_entity";
  r.schema_module = "Kora::Datums";
  r.create = Kora::OM::Object::CustomConstructObjectFunction<Kora::DatumPlaneEntity>;
  r.size = Kora::OM::Object::SizeOfObjectFunction<Kora::DatumPlaneEntity>;
  return r;
}

Kora::OM::ClassRegistrant g_dplane_r(DatumPlaneRegistration());

const Kora::DatumPlaneEntity& Need(tag_t tag) {
  Kora::OM::Object* object = TAG_ask_pointer_of_tag(tag);
  if (!object || !OM_is_subclass(OM_ask_object_class(object), g_dplane)) {
    ERROR_internal(__FILE__, __LINE__, "Tag %u is not a datum plane", tag);
  }
  return *static_cast<Kora::DatumPlaneEntity*>(object);
}

}  // namespace

tag_t DPLANE_create(tag_t part, const double centre[3], const double matrix[9]) {
  static const bool mapped = [] {
    RM_set_type_class_mapping(DPLANE_ENTITY_TYPE, 0, "Kora::DatumPlaneEntity");
    return true;
  }();
  (void)mapped;
  for (int k = 0; k < 9; ++k) {
    if (!std::isfinite(matrix[k]) || (k < 3 && !std::isfinite(centre[k]))) {
      ERROR_raise(__FILE__, __LINE__, DPLANE_ERR_BAD_DATA, "Datum plane data not finite");
    }
  }
  for (int r = 0; r < 3; ++r) {
    for (int s = 0; s < 3; ++s) {
      double dot = 0.0;
      for (int k = 0; k < 3; ++k) dot += matrix[3 * r + k] * matrix[3 * s + k];
      if (std::fabs(dot - (r == s ? 1.0 : 0.0)) > 1e-9) {
        ERROR_raise(__FILE__, __LINE__, DPLANE_ERR_BAD_DATA, "Datum plane frame not orthonormal");
      }
    }
  }
  auto* p = static_cast<Kora::DatumPlaneEntity*>(OM_create_object(g_dplane));
  for (int k = 0; k < 9; ++k) p->matrix[k] = matrix[k];
  for (int k = 0; k < 3; ++k) p->centre[k] = centre[k];
  return RM_init_entity(p, part);
}

bool DPLANE_is_datum_plane(tag_t tag) {
  Kora::OM::Object* object = TAG_ask_pointer_of_tag(tag);
  return object != nullptr && OM_is_subclass(OM_ask_object_class(object), g_dplane);
}

void DPLANE_ask_point(tag_t dplane, double point[3]) {
  const Kora::DatumPlaneEntity& p = Need(dplane);
  for (int k = 0; k < 3; ++k) point[k] = p.centre[k];
}

void DPLANE_ask_direction(tag_t dplane, double direction[3]) {
  const Kora::DatumPlaneEntity& p = Need(dplane);
  for (int k = 0; k < 3; ++k) direction[k] = p.matrix[6 + k];
}

void DPLANE_ask_matrix(tag_t dplane, double matrix[9]) {
  const Kora::DatumPlaneEntity& p = Need(dplane);
  for (int k = 0; k < 9; ++k) matrix[k] = p.matrix[k];
}
