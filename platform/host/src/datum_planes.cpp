// Datum planes: record-manager entities of type 197 holding a centre and an orthonormal frame.
#include <kora/datum_planes.h>
#include <kora/error.h>
#include <kora/occ.h>
#include <kora/part_structure.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/rm.h>

#include <algorithm>
#include <cmath>

namespace Kora {

// Stores datum planes as a centre and a frame of three rows, the third being the normal, and
// answers questions about them for the planes and their occurrences. Creating and editing check
// the data first, then set the attributes through the object manager. The flip is kept as a flag
// beside the stored frame, which it never alters. Point, direction, matrix and corner queries go
// through SeenBy, which applies the flip and, for an occurrence, its transform and part units.
class DatumPlaneEntity : public RM_displayable_entity {
 public:
  DatumPlaneEntity(OM::ClassIdentifier class_id, void* argument) : RM_displayable_entity(class_id, argument) {}
  double centre[3] = {0, 0, 0};
  double matrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  bool flip_normal = false;
  static inline OM::AttributeId centreAttId, matrixAttId, flipNormalAttId;
};

}  // namespace Kora

namespace {

Kora::OM::ClassIdentifier g_dplane = 0;

// The values are attributes, so that undo and part files carry them.
const Kora::OM::AttributeDescriptor kAttributes[] = {
    {&g_dplane, &Kora::DatumPlaneEntity::centreAttId, "centre", nullptr, nullptr, 1, OM_ATT_REAL, 3, 0, 0,
     Kora::OM::AccessMember<&Kora::DatumPlaneEntity::centre>},
    {&g_dplane, &Kora::DatumPlaneEntity::matrixAttId, "matrix", nullptr, nullptr, 2, OM_ATT_REAL, 9, 0, 0,
     Kora::OM::AccessMember<&Kora::DatumPlaneEntity::matrix>},
    {&g_dplane, &Kora::DatumPlaneEntity::flipNormalAttId, "flip_normal", nullptr, nullptr, 3, OM_ATT_LOGICAL,
     OM_ELEMENTS_ONE, 0, 0, Kora::OM::AccessMember<&Kora::DatumPlaneEntity::flip_normal>},
};

Kora::OM::ClassRegistration DatumPlaneRegistration() {
  Kora::OM::ClassRegistration r;
  r.name = "Kora::DatumPlaneEntity";
  r.class_id = &g_dplane;
  r.class_number = 1;
  r.superclass = "Kora::RM_displayable_entity";
  r.schema_module = "Kora::Datums";
  // Must match the number of entries in kAttributes.
  r.attribute_count = 3;
  r.attributes = kAttributes;
  r.create = Kora::OM::Object::CustomConstructObjectFunction<Kora::DatumPlaneEntity>;
  r.size = Kora::OM::Object::SizeOfObjectFunction<Kora::DatumPlaneEntity>;
  return r;
}

Kora::OM::ClassRegistrant g_dplane_r(DatumPlaneRegistration());

const Kora::DatumPlaneEntity& Need(tag_t tag) {
  Kora::OM::Object* object = TAG_ask_pointer_of_tag(tag);
  // The class is tested before the static_cast below, which checks nothing itself. An occurrence
  // must be resolved to its prototype before it is passed in.
  if (!object || !OM_is_subclass(OM_ask_object_class(object), g_dplane)) {
    ERROR_internal(__FILE__, __LINE__, "Tag %u is not a datum plane", tag);
  }
  return *static_cast<Kora::DatumPlaneEntity*>(object);
}

// A datum plane's centre and frame as the tag sees them: an occurrence of a datum plane sees its
// prototype's, each point and row taken into the occurrence's frame, and the centre from the
// length units of the prototype's part into those of the part the occurrence is seen in.
struct Seen {
  double centre[3];
  double matrix[9];
};

// Inches give 0.0254; any other unit is taken as millimetres.
double MetresPerUnit(tag_t part) { return PART_ask_units(part) == PART_UNITS_INCH ? 0.0254 : 0.001; }

Seen SeenBy(tag_t tag) {
  const bool occurrence = OCC_is_occurrence(tag);
  const tag_t prototype = occurrence ? OCC_ask_prototype_of_occ(tag) : tag;
  const Kora::DatumPlaneEntity& p = Need(prototype);
  Seen seen;
  std::copy(p.centre, p.centre + 3, seen.centre);
  std::copy(p.matrix, p.matrix + 9, seen.matrix);
  // The flip is applied to the copy. An identity frame comes out with rows (1, 0, 0), (0, -1, 0)
  // and (0, 0, -1), and the first row stays put.
  if (p.flip_normal) {
    // The reversed normal turns the second row with it, so the frame stays right-handed.
    for (int k = 3; k < 9; ++k) seen.matrix[k] = -seen.matrix[k];
  }
  if (occurrence) {
    // The point is transformed in metres, between two unit conversions. A centre at x = 2 in an
    // inch part becomes 0.0508 m, and if the occurrence does not move it, 50.8 in a millimetre
    // part.
    const double to_metres = MetresPerUnit(PART_ask_part_of_object(prototype));
    const double to_model = 1.0 / MetresPerUnit(PART_ask_part_of_object(tag));
    double metres[3];
    for (int k = 0; k < 3; ++k) metres[k] = p.centre[k] * to_metres;
    OCC_transform_qg_point(tag, metres, seen.centre);
    for (double& v : seen.centre) v *= to_model;
    // The rows as the prototype shows them, flip included, turned into the asking part's frame.
    double rows[9];
    // The rows are copied out first because the transform writes its results back into
    // seen.matrix. Directions carry no length, so they need no unit conversion.
    std::copy(seen.matrix, seen.matrix + 9, rows);
    for (int r = 0; r < 3; ++r) OCC_transform_direction(tag, rows + 3 * r, seen.matrix + 3 * r);
  }
  return seen;
}

}  // namespace

namespace {
void CheckPlaneData(const double centre[3], const double matrix[9]) {
  for (int k = 0; k < 9; ++k) {
    // One loop serves both arrays; the k < 3 test keeps it inside the centre. NaN has to be caught
    // here, since the comparison with the tolerance below would be false for it and let it
    // through.
    if (!std::isfinite(matrix[k]) || (k < 3 && !std::isfinite(centre[k]))) {
      ERROR_raise(__FILE__, __LINE__, DPLANE_ERR_BAD_DATA, "Datum plane data not finite");
    }
  }
  for (int r = 0; r < 3; ++r) {
    for (int s = 0; s < 3; ++s) {
      double dot = 0.0;
      for (int k = 0; k < 3; ++k) dot += matrix[3 * r + k] * matrix[3 * s + k];
      // A row with itself must give 1 and with another row 0, so one test covers both length and
      // perpendicularity. A row (0, 2, 0) gives 4 with itself and is refused.
      if (std::fabs(dot - (r == s ? 1.0 : 0.0)) > 1e-9) {
        ERROR_raise(__FILE__, __LINE__, DPLANE_ERR_BAD_DATA, "Datum plane frame not orthonormal");
      }
    }
  }
}
}  // namespace

tag_t DPLANE_create(tag_t part, const double centre[3], const double matrix[9]) {
  static const bool mapped = [] {
    RM_set_type_class_mapping(DPLANE_ENTITY_TYPE, 0, "Kora::DatumPlaneEntity");
    return true;
  }();
  (void)mapped;
  // Comes before the object is created, so bad data leaves nothing in the part.
  CheckPlaneData(centre, matrix);
  auto* p = static_cast<Kora::DatumPlaneEntity*>(OM_create_object(g_dplane));
  const tag_t tag = RM_init_entity(p, part);
  OM_set_reals(p, Kora::DatumPlaneEntity::matrixAttId, 0, 9, matrix);
  OM_set_reals(p, Kora::DatumPlaneEntity::centreAttId, 0, 3, centre);
  return tag;
}

void DPLANE_edit(tag_t dplane, const double centre[3], const double matrix[9]) {
  auto* p = Kora::OM::TagToTypedPointer<Kora::DatumPlaneEntity>(dplane, g_dplane);
  if (p == nullptr) ERROR_raise(__FILE__, __LINE__, DPLANE_ERR_BAD_DATA, "Tag %u is no datum plane", dplane);
  // Both arrays are checked before either is written, so a refused edit cannot leave a new matrix
  // with an old centre.
  CheckPlaneData(centre, matrix);
  OM_set_reals(p, Kora::DatumPlaneEntity::matrixAttId, 0, 9, matrix);
  OM_set_reals(p, Kora::DatumPlaneEntity::centreAttId, 0, 3, centre);
}

void DPLANE_set_flip_normal(tag_t dplane, bool flip) {
  auto* p = Kora::OM::TagToTypedPointer<Kora::DatumPlaneEntity>(dplane, g_dplane);
  if (p == nullptr) ERROR_raise(__FILE__, __LINE__, DPLANE_ERR_BAD_DATA, "Tag %u is no datum plane", dplane);
  // Setting the value it already has writes nothing, so no change is recorded for it.
  if (p->flip_normal != flip) OM_set_logical(p, Kora::DatumPlaneEntity::flipNormalAttId, flip);
}

bool DPLANE_ask_flip_normal(tag_t dplane) {
  // The flag belongs to the prototype, so every occurrence of a plane reports the same value.
  const tag_t prototype = OCC_is_occurrence(dplane) ? OCC_ask_prototype_of_occ(dplane) : dplane;
  return Need(prototype).flip_normal;
}

bool DPLANE_is_datum_plane(tag_t tag) {
  Kora::OM::Object* object = TAG_ask_pointer_of_tag(tag);
  // An occurrence counts as a datum plane when its prototype is one, so the class is asked of the
  // prototype's object.
  if (object != nullptr && OCC_is_occurrence(tag)) object = TAG_ask_pointer_of_tag(OCC_ask_prototype_of_occ(tag));
  return object != nullptr && OM_is_subclass(OM_ask_object_class(object), g_dplane);
}

void DPLANE_ask_point(tag_t dplane, double point[3]) {
  const Seen p = SeenBy(dplane);
  for (int k = 0; k < 3; ++k) point[k] = p.centre[k];
}

void DPLANE_ask_direction(tag_t dplane, double direction[3]) {
  const Seen p = SeenBy(dplane);
  for (int k = 0; k < 3; ++k) direction[k] = p.matrix[6 + k];
}

void DPLANE_ask_matrix(tag_t dplane, double matrix[9]) {
  const Seen p = SeenBy(dplane);
  for (int k = 0; k < 9; ++k) matrix[k] = p.matrix[k];
}

void DPLANE_ask_end_points(tag_t dplane, double points[12]) {
  const Seen p = SeenBy(dplane);
  // Neighbouring corners differ in one sign, so the four points go round the square and can be
  // joined in order. With the centre at the origin and an identity frame, the first is (-h, -h,
  // 0), h being the half size.
  static const double kSigns[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  for (int c = 0; c < 4; ++c) {
    for (int k = 0; k < 3; ++k) {
      points[3 * c + k] =
          p.centre[k] + DPLANE_DISPLAY_HALF_SIZE * (kSigns[c][0] * p.matrix[k] + kSigns[c][1] * p.matrix[3 + k]);
    }
  }
}
