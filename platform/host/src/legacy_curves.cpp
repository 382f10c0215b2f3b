// The legacy numbered routines of points, lines, arcs and conics over the host's curve and point
// entities.
#include <kora/conic.h>
#include <kora/curve_entities.h>
#include <kora/error.h>
#include <kora/legacy_curves.h>
#include <kora/legacy_entity_data.h>
#include <kora/reference_entities.h>
#include <kora/matrix_entities.h>
#include <kora/rm.h>
#include <kora/rm_entity_ops.h>
#include <kora/rm_entity_header.h>

#include <algorithm>
#include <cmath>

namespace {

// Serves the numbered point, line, arc and conic routines by translating between flat arrays of
// doubles and the host's entities. Arcs and conics are described in the frame of a matrix entity:
// es0015 finds that matrix or makes it, FrameOf turns it into nine axis values (the identity for
// NULL_TAG), and es0610 needs both to express a conic in the matrix frame.
void FrameOf(tag_t matrix, double frame[9]) {
  static const double kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  if (matrix == NULL_TAG) {
    std::copy(kIdentity, kIdentity + 9, frame);
  } else {
    ES_ask_mtx3_of_matrix(matrix, frame);
  }
}

const Kora::CurveEntity& CurveOfType(tag_t curve, int type) {
  // CURVE_is_curve comes first, so the entity type is asked only of a tag known to be a curve.
  if (!CURVE_is_curve(curve) || RM_ask_entity_type(curve) != type) {
    ERROR_raise(__FILE__, __LINE__, CURVE_ERR_NOT_CURVE, "Tag %u is no curve of type %d", curve, type);
  }
  return CURVE_ask_entity(curve);
}

}  // namespace

// Asking can change the part: the first call for an arc or conic without a matrix creates one from
// the curve's own axes. Other entities without a matrix answer NULL_TAG.
void es0015(const tag_t* entity, tag_t* matrix) {
  *matrix = RM_ask_entity_matrix(*entity);
  if (*matrix != NULL_TAG || !CURVE_is_curve(*entity)) return;
  const int type = RM_ask_entity_type(*entity);
  if (type != CURVE_TYPE_ARC && type != CURVE_TYPE_CONIC) return;
  const tag_t part = OM_ask_owning_part(TAG_ask_pointer_of_tag(*entity));
  *matrix = ES_create_matrix_in_part(part, CURVE_ask_entity(*entity).matrix, MATRIX_FORM_ORTHONORMAL);
  // Attaching the matrix makes the next call find it at the top instead of creating another.
  RM_set_entity_matrix(*entity, *matrix);
}

void es0200(const double xyz[3], tag_t* point) { *point = POINT_create(NULL_TAG, xyz); }

void es0210(const tag_t* point, double xyz[3]) { ES_ask_coordinates_of_point(*point, xyz); }

tag_t ES_create_line_in_part(tag_t part, const double start[3], const double end[3]) {
  return CURVE_create_line(part, start, end);
}

void ES_create_line_in_part_condemn(tag_t part, const double ends[6], tag_t* line) {
  *line = CURVE_create_line(part, ends, ends + 3);
  RM_condemn(*line);
}

void es0300(const double ends[6], tag_t* line) { *line = CURVE_create_line(NULL_TAG, ends, ends + 3); }

void es0310(const tag_t* line, double ends[6]) { ES_ask_coordinates_of_line(*line, ends); }

// data holds the centre in 0 to 2, the radius in 3 and the start and end angles in 4 and 5.
void es0500(const tag_t* matrix, const double data[6], tag_t* arc) {
  double frame[9];
  FrameOf(*matrix, frame);
  *arc = CURVE_create_arc(NULL_TAG, frame, data, data[3], data[4], data[5]);
  // Attaches the caller's matrix so that es0015 later returns this same tag. Without one the arc
  // has identity axes, and es0015 makes its matrix when first asked.
  if (*matrix != NULL_TAG) RM_set_entity_matrix(*arc, *matrix);
}

void es0510(const tag_t* arc, double data[6]) { ES_ask_data_of_arc(*arc, data); }

void es0610(const tag_t* conic, double data[13]) {
  const Kora::CurveEntity& c = CurveOfType(*conic, CURVE_TYPE_CONIC);
  tag_t matrix = NULL_TAG;
  es0015(conic, &matrix);
  double rows[9];
  FrameOf(matrix, rows);
  // The conic's frame is the matrix frame turned about z: the angle from the x axes.
  const double cosine = c.matrix[0] * rows[0] + c.matrix[1] * rows[1] + c.matrix[2] * rows[2];
  // The sine is the conic's x axis against the y axis of the matrix. With an identity matrix and a
  // conic x axis of (0, 1, 0), cosine is 0, sine is 1 and the angle is pi/2.
  const double sine = c.matrix[0] * rows[3] + c.matrix[1] * rows[4] + c.matrix[2] * rows[5];
  const int type = RM_ask_entity_subtype(*conic);
  CONIC_data_s legacy;
  legacy.matrix = matrix;
  legacy.type = type;
  legacy.angle = std::atan2(sine, cosine);
  legacy.k1 = c.a;
  legacy.k2 = c.b;
  // Turns the centre from the conic's frame into the matrix frame: with cosine 0 and sine 1 the
  // centre (2, 0) becomes (0, 2). The z value stays, as the turn is about z.
  legacy.centre[0] = cosine * c.centre[0] - sine * c.centre[1];
  legacy.centre[1] = sine * c.centre[0] + cosine * c.centre[1];
  legacy.centre[2] = c.centre[2];
  // The end points come from the conic's own parameters (a hyperbola's angle: tan = sinh t); the
  // record then carries a hyperbola's limits as ordinates.
  for (int i = 0; i < 2; ++i) {
    const double t = i == 0 ? c.t0 : c.t1;
    legacy.limits[i] = type == CONIC_TYPE_HYPERBOLA ? std::atan(std::sinh(t)) : t;
  }
  double start[3], end[3];
  // Has to run between the two loops, while the limits are still angles. For a hyperbola with b =
  // 2 and t = 1 the limit is about 0.866 here and about 2.35 in the record.
  CONIC_ask_endpoints(&legacy, start, end);
  for (int i = 0; i < 2; ++i) {
    const double t = i == 0 ? c.t0 : c.t1;
    legacy.limits[i] = type == CONIC_TYPE_HYPERBOLA ? c.b * std::sinh(t) : t;
  }
  // The order is fixed by position, with the sine before the cosine. The end points give only x
  // and y, since the third value already carries the z of the centre.
  const double values[13] = {legacy.limits[0], legacy.limits[1], legacy.centre[2], start[0], start[1], end[0], end[1],
                             legacy.centre[0], legacy.centre[1], c.a, c.b, sine, cosine};
  std::copy(values, values + 13, data);
}
