// The legacy full-data readers and writers of lines, arcs and matrices, the legacy curve evaluator
// and drawing views with their view names.
#include <kora/context.h>
#include <kora/curve_entities.h>
#include <kora/error.h>
#include <kora/es_geom_entities.h>
#include <kora/evc.h>
#include <kora/hgeom.h>
#include <kora/legacy_entity_data.h>
#include <kora/matrix_entities.h>
#include <kora/obj_names.h>
#include <kora/om.h>
#include <kora/rm.h>
#include <kora/rm_records.h>

#include <cctype>
#include <cmath>

namespace Kora {

// Reads and writes lines and arcs directly in their curve entities, evaluates curves through
// evaluators that live for one call, and creates named drawing views. CurveOf refuses a tag of the
// wrong type, and the setters check their whole input before changing anything, so a refused call
// leaves the entity as it was. A view name is compared by its UViewNameString key, which keeps
// names unique within a part whatever their case or outer blanks.
class DrawingView : public RM_displayable_entity {
 public:
  DrawingView(OM::ClassIdentifier class_id, void* argument) : RM_displayable_entity(class_id, argument) {}
};

}  // namespace Kora

namespace {

Kora::OM::ClassIdentifier g_view = 0;

// Takes the create and size functions from the same T, so the allocated size and the constructed
// object agree. The registration keeps the address of the identifier, which therefore has to be a
// static object.
template <class T>
Kora::OM::ClassRegistration Registration(const char* name, Kora::OM::ClassIdentifier* id, const char* module) {
  Kora::OM::ClassRegistration r;
  r.name = name;
  r.class_id = id;
  r.class_number = 1;
  r.superclass = "Kora::RM_displayable_entity";
  r.schema_module = module;
  r.create = Kora::OM::Object::CustomConstructObjectFunction<T>;
  r.size = Kora::OM::Object::SizeOfObjectFunction<T>;
  return r;
}

Kora::OM::ClassRegistrant g_view_r(Registration<Kora::DrawingView>("Kora::DrawingView", &g_view, "Kora::Drawings"));

void MapTypes() {
  // The initialiser of a local static runs once, so repeated calls set the mapping a single time.
  static const bool mapped = [] {
    RM_set_ambiguous_subtype_mapping(DRAWING_VIEW_ENTITY_TYPE, "Kora::DrawingView");
    return true;
  }();
  (void)mapped;
}

void CheckFinite(const double* values, int n, const char* what) {
  for (int i = 0; i < n; ++i) {
    if (!std::isfinite(values[i])) ERROR_raise(__FILE__, __LINE__, CURVE_ERR_BAD_DATA, "Bad %s data", what);
  }
}

// The curve entity of the tag when it is of the type, for change.
Kora::CurveEntity* CurveOf(tag_t curve, int type) {
  // The type test is what gives the shared fields their meaning: callers read start and end for a
  // line, and a, t0 and t1 for an arc.
  if (!CURVE_is_curve(curve) || RM_ask_entity_type(curve) != type) {
    ERROR_raise(__FILE__, __LINE__, CURVE_ERR_NOT_CURVE, "Tag %u is no curve of type %d", curve, type);
  }
  return const_cast<Kora::CurveEntity*>(&CURVE_ask_entity(curve));
}

}  // namespace

void ES_ask_coordinates_of_line(tag_t line, double ends[6]) {
  const Kora::CurveEntity* c = CurveOf(line, CURVE_TYPE_LINE);
  for (int i = 0; i < 3; ++i) {
    ends[i] = c->start[i];
    ends[3 + i] = c->end[i];
  }
}

void LINE_set_end_points(tag_t line, const double start[3], const double end[3]) {
  Kora::CurveEntity* c = CurveOf(line, CURVE_TYPE_LINE);
  CheckFinite(start, 3, "line");
  CheckFinite(end, 3, "line");
  for (int i = 0; i < 3; ++i) {
    c->start[i] = start[i];
    c->end[i] = end[i];
  }
}

// Gives the centre as stored, in the arc's own frame, followed by the radius and the two angles;
// ARC_set_data takes the same layout.
void ES_ask_data_of_arc(tag_t arc, double data[6]) {
  const Kora::CurveEntity* c = CurveOf(arc, CURVE_TYPE_ARC);
  for (int i = 0; i < 3; ++i) data[i] = c->centre[i];
  data[3] = c->a;
  data[4] = c->t0;
  data[5] = c->t1;
}

void ES_ask_center_radius_normal(tag_t arc, double centre[3], double* radius, double normal[3]) {
  const Kora::CurveEntity* c = CurveOf(arc, CURVE_TYPE_ARC);
  // Combines the stored centre with the frame axes, unlike ES_ask_data_of_arc, which hands it out
  // as it is. The normal below is the third row of the frame, its z axis.
  h100(c->matrix, c->centre, centre);
  *radius = c->a;
  for (int i = 0; i < 3; ++i) normal[i] = c->matrix[6 + i];
}

void ARC_set_data(tag_t arc, const double data[6]) {
  Kora::CurveEntity* c = CurveOf(arc, CURVE_TYPE_ARC);
  CheckFinite(data, 6, "arc");
  // The end angle has to be strictly greater than the start, so an arc from 350 to 10 degrees is
  // given as 6.11 to 6.46 and not as 6.11 to 0.17. Equal angles are refused as well.
  if (!(data[3] > 0.0) || !(data[5] > data[4])) {
    ERROR_raise(__FILE__, __LINE__, CURVE_ERR_BAD_DATA, "Bad arc data: radius %g, angles %g to %g", data[3], data[4],
                data[5]);
  }
  for (int i = 0; i < 3; ++i) c->centre[i] = data[i];
  c->a = data[3];
  c->t0 = data[4];
  c->t1 = data[5];
}

void ES_ask_elements_of_matrix(tag_t matrix, double elements[9]) { ES_ask_mtx3_of_matrix(matrix, elements); }

void e7009(const tag_t* curve, double limits[2]) {
  EVC_evaluator_ptr evaluator(EVC_initialize(*curve));
  limits[0] = evaluator->limits[0];
  limits[1] = evaluator->limits[1];
}

// Lines answer in model coordinates, other curves in the coordinates of their own frame, so a
// caller has to know the curve's type to use the point.
void e7000(const tag_t* curve, const double* t, double point[3]) {
  EVC_evaluator_ptr evaluator(EVC_initialize(*curve));
  double model[3];
  EVC_evaluate(evaluator.get(), *t, model);
  if (RM_ask_entity_type(*curve) == CURVE_TYPE_LINE) {
    for (int i = 0; i < 3; ++i) point[i] = model[i];
    return;
  }
  // Frame coordinates: the model point against each (unit, orthogonal) axis of the frame.
  double m[9];
  es0016(curve, m);
  // The rows of m are the axes. With x axis (0, 1, 0), y axis (-1, 0, 0) and z axis (0, 0, 1), the
  // model point (2, 0, 5) becomes (0, -2, 5).
  for (int r = 0; r < 3; ++r) point[r] = model[0] * m[3 * r] + model[1] * m[3 * r + 1] + model[2] * m[3 * r + 2];
}

void h200(const double a[3], const double b[3], double* distance) {
  *distance = std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

namespace Kora {

// Builds the comparison key: outer blanks go, inner ones stay and letters become upper case, so "
// top view " gives "TOP VIEW". The casts to unsigned char are needed because the character
// functions are undefined for negative values.
UViewNameString::UViewNameString(const UString& name) {
  const std::string& text = name.str();
  size_t first = 0, last = text.size();
  while (first < last && std::isspace(static_cast<unsigned char>(text[first]))) ++first;
  while (last > first && std::isspace(static_cast<unsigned char>(text[last - 1]))) --last;
  m_key.reserve(last - first);
  for (size_t i = first; i < last; ++i) m_key.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(text[i]))));
}

}  // namespace Kora

tag_t VIEW_create_drawing_view(tag_t part, const char* name) {
  const Kora::UViewNameString wanted{Kora::UString(name)};
  // The test is on the key, so a name of nothing but blanks is refused too.
  if (wanted.IsEmpty()) ERROR_raise(__FILE__, __LINE__, VIEW_ERR_BAD_NAME, "A drawing view needs a name");
  const tag_t owner = part != NULL_TAG ? part : CONTEXT_ask_work_part();
  for (tag_t v = RM_cycle_entities_by_type(owner, DRAWING_VIEW_ENTITY_TYPE); v != NULL_TAG; v = RM_next_entity_of_type(v)) {
    // Compares keys rather than the stored texts, so "Top" is refused in a part that has " TOP ".
    if (Kora::UViewNameString(Kora::UString(OM_ask_object_name(v))) == wanted) {
      ERROR_raise(__FILE__, __LINE__, VIEW_ERR_BAD_NAME, "The part has a view named %s", name);
    }
  }
  MapTypes();
  const tag_t view = RM_init_entity(OM_create_object(g_view), owner);
  // The view keeps the name as the caller wrote it; the key serves only for comparison.
  OM_set_object_name(view, name);
  return view;
}
