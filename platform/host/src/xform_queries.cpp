// Reading transform objects: their matrix, origin, axis directions and scale; and the orientation
// matrix made from two directions.
#include <kora/error.h>
#include <kora/mtx4.h>
#include <kora/xform.h>

#include <algorithm>
#include <cmath>

namespace {

const Kora::XFORM_xform& XformOf(tag_t tag) {
  Kora::OM::Object* object = TAG_ask_pointer_of_tag(tag);
  if (object == nullptr || !object->IsOfClass(Kora::XFORM_xformClassId)) {
    ERROR_raise(__FILE__, __LINE__, XFORM_ERR_NOT_XFORM, "Tag %u is not a transform", tag);
  }
  return *static_cast<const Kora::XFORM_xform*>(object);
}

// Column `column` of the linear part, made unit.
void UnitColumn(tag_t xform, int column, double direction[3]) {
  const double* m = XformOf(xform).matrix;
  const double v[3] = {m[column], m[4 + column], m[8 + column]};
  const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  for (int i = 0; i < 3; ++i) direction[i] = length > 0.0 ? v[i] / length : 0.0;
}

}  // namespace

void XFORM_ask_xform(tag_t xform, Kora::Math::TransformMatrix* matrix) {
  const Kora::XFORM_xform& x = XformOf(xform);
  if (matrix == nullptr) return;
  for (int i = 0; i < 16; ++i) matrix->m[i] = x.matrix[i];
}

void XFORM_ask_point(tag_t xform, Kora::Math::Point3* point) {
  const double* m = XformOf(xform).matrix;
  if (point == nullptr) return;
  point->x = m[3];
  point->y = m[7];
  point->z = m[11];
}

void XFORM_ask_x_direction(tag_t xform, double direction[3]) { UnitColumn(xform, 0, direction); }
void XFORM_ask_y_direction(tag_t xform, double direction[3]) { UnitColumn(xform, 1, direction); }

double XFORM_ask_scale(tag_t xform) {
  const double* m = XformOf(xform).matrix;
  return std::sqrt(m[0] * m[0] + m[4] * m[4] + m[8] * m[8]);
}

bool MTX3_init(const double x_direction[3], const double y_direction[3], Kora::Math::Matrix3* matrix) {
  Kora::Math::Matrix3 result;
  const double x_length = std::sqrt(x_direction[0] * x_direction[0] + x_direction[1] * x_direction[1] +
                                    x_direction[2] * x_direction[2]);
  if (x_length <= 0.0) {
    if (matrix != nullptr) *matrix = result;
    return false;
  }
  double x[3], y[3];
  for (int i = 0; i < 3; ++i) x[i] = x_direction[i] / x_length;
  const double along = y_direction[0] * x[0] + y_direction[1] * x[1] + y_direction[2] * x[2];
  for (int i = 0; i < 3; ++i) y[i] = y_direction[i] - along * x[i];
  const double y_length = std::sqrt(y[0] * y[0] + y[1] * y[1] + y[2] * y[2]);
  if (y_length <= 1e-12 * std::max(1.0, std::fabs(along))) {
    if (matrix != nullptr) *matrix = result;
    return false;
  }
  for (double& v : y) v /= y_length;
  const double z[3] = {x[1] * y[2] - x[2] * y[1], x[2] * y[0] - x[0] * y[2], x[0] * y[1] - x[1] * y[0]};
  for (int i = 0; i < 3; ++i) {
    result.m[i] = x[i];
    result.m[3 + i] = y[i];
    result.m[6 + i] = z[i];
  }
  if (matrix != nullptr) *matrix = result;
  return true;
}
