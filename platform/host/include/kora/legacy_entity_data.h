// The full data of lines, arcs and matrices as the legacy readers and writers see them (points:
// kora/reference_entities.h), the legacy curve evaluator (ends in the curve's frame), point distance, and drawing
// views with the host's comparison of view names.
#pragma once

#include <kora/tag.h>
#include <kora/ustring.h>

constexpr int DRAWING_VIEW_ENTITY_TYPE = 60;
constexpr int VIEW_ERR_BAD_NAME = 656104;    // an empty view name or one already used in the part

// ---- Lines, arcs, matrices ------------------------------------------------------------------------
// Start then end point (six doubles); not a line: CURVE_ERR_NOT_CURVE.
void ES_ask_coordinates_of_line(tag_t line, double ends[6]);
void LINE_set_end_points(tag_t line, const double start[3], const double end[3]);
// The six doubles of an arc: the centre in its frame (x, y, z), the radius, the start and the end
// angle (radians). Not an arc: CURVE_ERR_NOT_CURVE; data that describe no arc: CURVE_ERR_BAD_DATA
// (the arc keeps its data).
void ES_ask_data_of_arc(tag_t arc, double data[6]);
void ARC_set_data(tag_t arc, const double data[6]);
// The centre of an arc in model space, its radius and its normal (the third row of its frame).
// Not an arc: CURVE_ERR_NOT_CURVE.
void ES_ask_center_radius_normal(tag_t arc, double centre[3], double* radius, double normal[3]);
// The nine elements of a matrix entity by rows (MATRIX_ERR_NOT_MATRIX for another tag).
void ES_ask_elements_of_matrix(tag_t matrix, double elements[9]);

// ---- Legacy curve evaluator (arguments by address) ----------------------------------------------
extern "C" {
// The parameter limits of a curve entity (CURVE_ERR_NOT_CURVE for another tag).
void e7009(const tag_t* curve, double limits[2]);
// The point at t of a curve entity. A line answers in model space; every other curve in the frame
// of its matrix (es0016), so that h100 with that matrix gives the model point.
void e7000(const tag_t* curve, const double* t, double point[3]);
// The distance between two points.
void h200(const double a[3], const double b[3], double* distance);
}

// ---- Drawing views ------------------------------------------------------------------------------
namespace Kora {
// A view name as the host compares view names: blanks around it do not count and letters compare
// without regard to case.
class UViewNameString {
 public:
  explicit UViewNameString(const UString& name);
  bool operator==(const UViewNameString& other) const { return m_key == other.m_key; }
  bool operator!=(const UViewNameString& other) const { return m_key != other.m_key; }
  bool IsEmpty() const { return m_key.empty(); }

 private:
  std::string m_key;
};
}  // namespace Kora

// A drawing view (entity type 60) of the part (NULL_TAG: the work part) with the name as its user
// name; VIEW_ERR_BAD_NAME for an empty name or a name the part's views already use.
tag_t VIEW_create_drawing_view(tag_t part, const char* name);
