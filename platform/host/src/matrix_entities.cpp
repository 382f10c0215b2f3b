// Matrix entities: their class and type mapping, creation with a check of the axes, and reading.
#include <kora/context.h>
#include <kora/error.h>
#include <kora/matrix_entities.h>
#include <kora/om.h>

#include <cmath>

namespace Kora {

OM::ClassIdentifier MatrixEntityClassId = 0;
OM::AttributeId MatrixEntity::matrixAttId;

namespace {

// Nine reals, stored row by row with one axis in each row.
const OM::AttributeDescriptor kAttributes[] = {
    {&MatrixEntityClassId, &MatrixEntity::matrixAttId, "matrix", nullptr, nullptr, 1, OM_ATT_REAL, 9, 0, 0,
     OM::AccessMember<&MatrixEntity::matrix>},
};

// Fills the registration field by field, because it also sets a class number; attribute_count must
// match the rows of kAttributes.
OM::ClassRegistration Registration() {
  OM::ClassRegistration r;
  r.name = "Kora::MatrixEntity";
  r.class_id = &MatrixEntityClassId;
  r.class_number = 1;
  r.attribute_count = 1;
  r.attributes = kAttributes;
  r.superclass = "Kora::RM_entity";
  r.schema_module = "Kora::Matrices";
  r.create = OM::Object::CustomConstructObjectFunction<MatrixEntity>;
  r.size = OM::Object::SizeOfObjectFunction<MatrixEntity>;
  return r;
}
OM::ClassRegistrant g_registrant(Registration());

// The static local makes the mapping happen once, on the first call, however many matrices are
// created.
void MapType() {
  static const bool mapped = [] {
    RM_set_type_class_mapping(MATRIX_ENTITY_TYPE, 0, "Kora::MatrixEntity");
    return true;
  }();
  (void)mapped;
}

double Dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

}  // namespace
}  // namespace Kora

// Writes the axes as rows: x to elements 0 to 2, y to 3 to 5 and z to 6 to 8. The axes are neither
// checked nor normalized here.
void MTX3_init_x_y_z(const double x[3], const double y[3], const double z[3], double matrix[9]) {
  for (int i = 0; i < 3; ++i) {
    matrix[i] = x[i];
    matrix[3 + i] = y[i];
    matrix[6 + i] = z[i];
  }
}

// All checks come before anything is created, so rejected data leaves no half-built entity. They
// rely on ERROR_raise not returning.
tag_t ES_create_matrix_in_part(tag_t part, const double matrix[9], int form) {
  if (form != MATRIX_FORM_ORTHONORMAL) {
    ERROR_raise(__FILE__, __LINE__, MATRIX_ERR_BAD_DATA, "Matrix form %d is not known", form);
  }
  // This has to precede the axis test: a comparison with NaN is false, so a NaN would pass that
  // test unnoticed.
  for (int i = 0; i < 9; ++i) {
    if (!std::isfinite(matrix[i])) ERROR_raise(__FILE__, __LINE__, MATRIX_ERR_BAD_DATA, "Matrix value is not a number");
  }
  // Compares each pair of rows once, six in all. Row 0 with itself must give 1, row 0 with row 1
  // must give 0, both within 1e-9.
  for (int r = 0; r < 3; ++r) {
    for (int c = r; c < 3; ++c) {
      const double expected = r == c ? 1.0 : 0.0;
      if (std::fabs(Kora::Dot(matrix + 3 * r, matrix + 3 * c) - expected) > 1e-9) {
        ERROR_raise(__FILE__, __LINE__, MATRIX_ERR_BAD_DATA, "Matrix axes are not unit vectors at right angles");
      }
    }
  }
  // The type mapping is in place before the first entity is created and initialized.
  Kora::MapType();
  if (part == NULL_TAG) part = CONTEXT_ask_work_part();
  auto* entity = static_cast<Kora::MatrixEntity*>(OM_create_object(Kora::MatrixEntityClassId));
  const tag_t tag = RM_init_entity(entity, part);
  OM_set_reals(entity, Kora::MatrixEntity::matrixAttId, 0, 9, matrix);
  return tag;
}

bool ES_is_matrix(tag_t object) {
  Kora::OM::Object* o = TAG_ask_pointer_of_tag(object);
  return o != nullptr && o->IsOfClass(Kora::MatrixEntityClassId);
}

// The class check makes the cast below valid; nothing is written to out when it fails.
void ES_ask_mtx3_of_matrix(tag_t matrix, double out[9]) {
  if (!ES_is_matrix(matrix)) ERROR_raise(__FILE__, __LINE__, MATRIX_ERR_NOT_MATRIX, "Tag %u is not a matrix", matrix);
  const auto* m = static_cast<const Kora::MatrixEntity*>(TAG_ask_pointer_of_tag(matrix));
  for (int i = 0; i < 9; ++i) out[i] = m->matrix[i];
}
