// Point entities, coordinate systems, planes and datum axes: classes with filed attributes, their
// type mappings, creation with checks of the values, and the readers.
#include <kora/context.h>
#include <kora/error.h>
#include <kora/es_geom_entities.h>
#include <kora/matrix_entities.h>
#include <kora/om.h>
#include <kora/reference_entities.h>
#include <kora/rm.h>
#include <kora/rm_entity_header.h>

#include <algorithm>
#include <cmath>

namespace Kora {

// One class holds all four kinds: a position and, by kind, a direction (plane normal, axis
// direction). A coordinate system's frame is its matrix entity (kora/matrix_entities.h).
class ReferenceEntity : public RM_displayable_entity {
 public:
  ReferenceEntity(OM::ClassIdentifier class_id, void* argument) : RM_displayable_entity(class_id, argument) {}
  double position[3] = {0, 0, 0};
  double direction[3] = {0, 0, 0};
  double scale = 1.0;         // the display scale of a coordinate system
  bool flip_normal = false;   // a datum axis answering its direction reversed
  static inline OM::AttributeId positionAttId, directionAttId, scaleAttId, flipNormalAttId;
};

}  // namespace Kora

namespace {

using Kora::ReferenceEntity;

Kora::OM::ClassIdentifier g_point = 0, g_csys = 0, g_plane = 0, g_axis = 0, g_base = 0;
const double kUnitScale = 1.0;

const Kora::OM::AttributeDescriptor kAttributes[] = {
    {&g_base, &ReferenceEntity::positionAttId, "position", nullptr, nullptr, 1, OM_ATT_REAL, 3, 0, 0,
     Kora::OM::AccessMember<&ReferenceEntity::position>},
    {&g_base, &ReferenceEntity::directionAttId, "direction", nullptr, nullptr, 2, OM_ATT_REAL, 3, 0, 0,
     Kora::OM::AccessMember<&ReferenceEntity::direction>},
    {&g_base, &ReferenceEntity::scaleAttId, "scale", &kUnitScale, nullptr, 3, OM_ATT_REAL, OM_ELEMENTS_ONE, 0, 0,
     Kora::OM::AccessMember<&ReferenceEntity::scale>},
    {&g_base, &ReferenceEntity::flipNormalAttId, "flip_normal", nullptr, nullptr, 4, OM_ATT_LOGICAL, OM_ELEMENTS_ONE,
     0, 0, Kora::OM::AccessMember<&ReferenceEntity::flip_normal>},
};

Kora::OM::ClassRegistration Registration(const char* name, Kora::OM::ClassIdentifier* id, bool base) {
  Kora::OM::ClassRegistration r;
  r.name = name;
  r.class_id = id;
  r.class_number = 1;
  r.superclass = base ? "Kora::RM_displayable_entity" : "Kora::ReferenceEntity";
  r.schema_module = "Kora::Datums";
  if (base) {
    r.attribute_count = 4;
    r.attributes = kAttributes;
    r.flags = OM_CLASS_FLAG_ABSTRACT;
  } else {
    r.create = Kora::OM::Object::CustomConstructObjectFunction<ReferenceEntity>;
    r.size = Kora::OM::Object::SizeOfObjectFunction<ReferenceEntity>;
  }
  return r;
}

Kora::OM::ClassRegistrant g_base_r(Registration("Kora::ReferenceEntity", &g_base, true));
Kora::OM::ClassRegistrant g_point_r(Registration("Kora::PointEntity", &g_point, false));
Kora::OM::ClassRegistrant g_csys_r(Registration("Kora::CsysEntity", &g_csys, false));
Kora::OM::ClassRegistrant g_plane_r(Registration("Kora::RefPlaneEntity", &g_plane, false));
Kora::OM::ClassRegistrant g_axis_r(Registration("Kora::DatumAxisEntity", &g_axis, false));

void MapTypes() {
  static const bool mapped = [] {
    RM_set_type_class_mapping(POINT_ENTITY_TYPE, 0, "Kora::PointEntity");
    RM_set_type_class_mapping(CSYS_ENTITY_TYPE, 0, "Kora::CsysEntity");
    RM_set_type_class_mapping(REFPLANE_ENTITY_TYPE, 0, "Kora::RefPlaneEntity");
    RM_set_type_class_mapping(DAXIS_ENTITY_TYPE, 0, "Kora::DatumAxisEntity");
    return true;
  }();
  (void)mapped;
}

[[noreturn]] void Bad(const char* what) { ERROR_raise(__FILE__, __LINE__, REFENT_ERR_BAD_DATA, "%s", what); }

void Finite(const double* values, int n) {
  for (int i = 0; i < n; ++i) {
    if (!std::isfinite(values[i])) Bad("Reference entity values are not finite");
  }
}

void NotNull(const double v[3]) {
  if (!(v[0] * v[0] + v[1] * v[1] + v[2] * v[2] > 1e-24)) Bad("Reference entity direction of no length");
}

ReferenceEntity* Of(tag_t tag, Kora::OM::ClassIdentifier kind) {
  return Kora::OM::TagToTypedPointer<ReferenceEntity>(tag, kind);
}

const ReferenceEntity& Need(tag_t tag, Kora::OM::ClassIdentifier kind, const char* what) {
  const ReferenceEntity* e = Of(tag, kind);
  if (e == nullptr) ERROR_raise(__FILE__, __LINE__, REFENT_ERR_WRONG_KIND, "Tag %u is not a %s", tag, what);
  return *e;
}

void Orthonormal(const double matrix[9]) {
  for (int r = 0; r < 3; ++r) {
    for (int s = r; s < 3; ++s) {
      double dot = 0.0;
      for (int k = 0; k < 3; ++k) dot += matrix[3 * r + k] * matrix[3 * s + k];
      if (std::fabs(dot - (r == s ? 1.0 : 0.0)) > 1e-9) Bad("Coordinate system frame is not orthonormal");
    }
  }
}

tag_t Make(Kora::OM::ClassIdentifier kind, tag_t part, const double position[3], const double* direction) {
  MapTypes();
  if (part == NULL_TAG) part = CONTEXT_ask_work_part();
  auto* e = static_cast<ReferenceEntity*>(OM_create_object(kind));
  const tag_t tag = RM_init_entity(e, part);
  OM_set_reals(e, ReferenceEntity::positionAttId, 0, 3, position);
  if (direction != nullptr) OM_set_reals(e, ReferenceEntity::directionAttId, 0, 3, direction);
  return tag;
}

void Copy(const double* from, double* to, int n) {
  for (int i = 0; i < n; ++i) to[i] = from[i];
}

}  // namespace

tag_t POINT_create(tag_t part, const double coordinates[3]) {
  Finite(coordinates, 3);
  return Make(g_point, part, coordinates, nullptr);
}

tag_t CSYS_create(tag_t part, const double origin[3], const double matrix[9]) {
  Finite(origin, 3);
  Finite(matrix, 9);
  Orthonormal(matrix);
  if (part == NULL_TAG) part = CONTEXT_ask_work_part();
  const tag_t frame = ES_create_matrix_in_part(part, matrix, MATRIX_FORM_ORTHONORMAL);
  const tag_t csys = Make(g_csys, part, origin, nullptr);
  RM_set_entity_matrix(csys, frame);
  return csys;
}

tag_t REFPLANE_create(tag_t part, const double point[3], const double normal[3]) {
  Finite(point, 3);
  Finite(normal, 3);
  NotNull(normal);
  return Make(g_plane, part, point, normal);
}

tag_t DAXIS_create(tag_t part, const double point[3], const double direction[3]) {
  Finite(point, 3);
  Finite(direction, 3);
  NotNull(direction);
  return Make(g_axis, part, point, direction);
}

namespace {

void Edit(tag_t tag, Kora::OM::ClassIdentifier kind, const char* what, const double position[3],
          const double direction[3]) {
  auto& e = const_cast<ReferenceEntity&>(Need(tag, kind, what));
  Finite(position, 3);
  Finite(direction, 3);
  NotNull(direction);
  OM_set_reals(&e, ReferenceEntity::positionAttId, 0, 3, position);
  OM_set_reals(&e, ReferenceEntity::directionAttId, 0, 3, direction);
}

}  // namespace

void POINT_set_coordinates(tag_t point, const double coordinates[3]) {
  auto& e = const_cast<ReferenceEntity&>(Need(point, g_point, "point"));
  Finite(coordinates, 3);
  OM_set_reals(&e, ReferenceEntity::positionAttId, 0, 3, coordinates);
}

void REFPLANE_edit(tag_t plane, const double point[3], const double normal[3]) {
  Edit(plane, g_plane, "plane", point, normal);
}

void DAXIS_edit(tag_t axis, const double point[3], const double direction[3]) {
  Edit(axis, g_axis, "datum axis", point, direction);
}

void CSYS_edit(tag_t csys, const double origin[3], const double matrix[9]) {
  auto& e = const_cast<ReferenceEntity&>(Need(csys, g_csys, "coordinate system"));
  Finite(origin, 3);
  Finite(matrix, 9);
  Orthonormal(matrix);
  OM_set_reals(&e, ReferenceEntity::positionAttId, 0, 3, origin);
  // Matrix entities may be shared: a new frame is a new matrix entity, an unchanged one is kept.
  double current[9];
  ES_ask_matrix_values_of_entity(csys, current);
  if (!std::equal(current, current + 9, matrix)) {
    RM_set_entity_matrix(csys, ES_create_matrix_in_part(OM_ask_owning_part(&e), matrix, MATRIX_FORM_ORTHONORMAL));
  }
}

double CSYS_ask_display_scale(tag_t csys) { return Need(csys, g_csys, "coordinate system").scale; }

void CSYS_set_display_scale(tag_t csys, double scale) {
  auto& e = const_cast<ReferenceEntity&>(Need(csys, g_csys, "coordinate system"));
  if (!std::isfinite(scale) || scale <= 0.0) Bad("A display scale is a positive number");
  if (e.scale != scale) OM_set_real(&e, ReferenceEntity::scaleAttId, scale);
}

bool POINT_is_point(tag_t tag) { return Of(tag, g_point) != nullptr; }
bool CSYS_is_csys(tag_t tag) { return Of(tag, g_csys) != nullptr; }

void ES_ask_coordinates_of_point(tag_t point, double coordinates[3]) {
  Copy(Need(point, g_point, "point").position, coordinates, 3);
}

void ES_ask_csys_origin(tag_t csys, double origin[3]) {
  Copy(Need(csys, g_csys, "coordinate system").position, origin, 3);
}

void ES_ask_matrix_values_of_entity(tag_t entity, double matrix[9]) { es0016(&entity, matrix); }

void REFPLANE_ask_point(tag_t plane, double point[3]) { Copy(Need(plane, g_plane, "plane").position, point, 3); }

void REFPLANE_ask_normal(tag_t plane, double normal[3]) {
  Copy(Need(plane, g_plane, "plane").direction, normal, 3);
}

void DAXIS_ask_point(tag_t axis, double point[3]) { Copy(Need(axis, g_axis, "datum axis").position, point, 3); }

void DAXIS_ask_direction(tag_t axis, double direction[3]) {
  const ReferenceEntity& e = Need(axis, g_axis, "datum axis");
  Copy(e.direction, direction, 3);
  if (e.flip_normal) {
    for (int k = 0; k < 3; ++k) direction[k] = -direction[k];
  }
}

void DAXIS_set_flip_normal(tag_t axis, bool flip) {
  auto& e = const_cast<ReferenceEntity&>(Need(axis, g_axis, "datum axis"));
  if (e.flip_normal != flip) OM_set_logical(&e, ReferenceEntity::flipNormalAttId, flip);
}

bool DAXIS_ask_flip_normal(tag_t axis) { return Need(axis, g_axis, "datum axis").flip_normal; }

tag_t ES_create_point(const double coordinates[3]) { return POINT_create(NULL_TAG, coordinates); }

void ES_create_point_in_part(tag_t part, const double coordinates[3], tag_t* point) {
  *point = POINT_create(part, coordinates);
}
