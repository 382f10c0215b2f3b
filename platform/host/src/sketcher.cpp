// The sketcher: sketch objects and their constraint systems, the vertex points of a sketch's
// geometry, the sketcher settings of the session and of each sketch, the active sketch and the
// task session's sketches, and the preferences-changed event.
#include <kora/dss.h>
#include <kora/error.h>
#include <kora/es_geom_entities.h>
#include <kora/hgeom.h>
#include <kora/legacy_curves.h>
#include <kora/legacy_entity_data.h>
#include <kora/modelling_tasks.h>
#include <kora/om_attribute_ranges.h>
#include <kora/part.h>
#include <kora/reference_entities.h>
#include <kora/rm.h>
#include <kora/sketcher.h>
#include <kora/sketches.h>
#include <kora/sm.h>
#include <kora/update_log.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

namespace Kora {

// Registers two object classes, the sketch and its constraint system, and gives the functions that
// create, query and change them. A sketch names its feature and its constraint system by tag, the
// constraint system names the sketch back, and the curves are read from the feature's parameters
// at each query. Vertices are points kept by the constraint system and found by position. Some
// settings exist twice, in a session-wide record and on each sketch: NULL_TAG selects the record,
// and a new sketch copies its values from there. Stored attributes are changed through the object
// manager's setters.
OM::ClassIdentifier SKETCH_new_sketchClassId = 0;
OM::ClassIdentifier CS2_constraint_systemClassId = 0;

OM::AttributeId CS2_constraint_system::m_sketchAttId, CS2_constraint_system::m_constraintSymbolSizeAttId,
    CS2_constraint_system::m_solvingToleranceAttId, CS2_constraint_system::m_useSolvingToleranceAttId,
    CS2_constraint_system::m_verticesHiddenAttId, CS2_constraint_system::m_verticesAttId;
OM::AttributeId SKETCH_new_sketch::m_featureAttId, SKETCH_new_sketch::m_constraintSystemAttId,
    SKETCH_new_sketch::m_prototypeAttId, SKETCH_new_sketch::m_dimensionTextScaleAttId,
    SKETCH_new_sketch::m_fixedTextHeightAttId, SKETCH_new_sketch::m_displayReferenceGeometryAttId,
    SKETCH_new_sketch::m_displayShadedRegionsAttId, SKETCH_new_sketch::m_displayParenthesesAttId,
    SKETCH_new_sketch::m_usesMorlekSolverAttId, SKETCH_new_sketch::m_dimTextTypeAttId,
    SKETCH_new_sketch::m_displayObjectColorAttId, SKETCH_new_sketch::m_displayObjectNameAttId,
    SKETCH_new_sketch::m_textSizeFixedAttId, SKETCH_new_sketch::m_createInferredConstraintsAttId,
    SKETCH_new_sketch::m_continuousAutoDimensioningAttId, SKETCH_new_sketch::m_compoundGeometriesAttId,
    SKETCH_new_sketch::m_draftingSketchAttId;

namespace {

using CS = CS2_constraint_system;
using SK = SKETCH_new_sketch;

// Each row ties an attribute's id, name and number to the member that holds it; the id variables
// above are bound through these rows when the class is registered. A new attribute needs its own
// row and a number not yet used in the table.
const OM::AttributeDescriptor kConstraintSystemAttributes[] = {
    {&CS2_constraint_systemClassId, &CS::m_sketchAttId, "sketch", nullptr, nullptr, 1, OM_ATT_TAG, OM_ELEMENTS_ONE, 0,
     0, OM::AccessMember<&CS::m_sketch>},
    {&CS2_constraint_systemClassId, &CS::m_constraintSymbolSizeAttId, "constraintSymbolSize", nullptr, nullptr, 2,
     OM_ATT_REAL, OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&CS::m_constraintSymbolSize>},
    {&CS2_constraint_systemClassId, &CS::m_solvingToleranceAttId, "solvingTolerance", nullptr, nullptr, 3, OM_ATT_REAL,
     OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&CS::m_solvingTolerance>},
    {&CS2_constraint_systemClassId, &CS::m_useSolvingToleranceAttId, "useSolvingTolerance", nullptr, nullptr, 4,
     OM_ATT_LOGICAL, OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&CS::m_useSolvingTolerance>},
    {&CS2_constraint_systemClassId, &CS::m_verticesHiddenAttId, "verticesHidden", nullptr, nullptr, 5, OM_ATT_LOGICAL,
     OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&CS::m_verticesHidden>},
    {&CS2_constraint_systemClassId, &CS::m_verticesAttId, "vertices", nullptr, nullptr, 6, OM_ATT_TAG,
     OM_ELEMENTS_VARIABLE, 0, 0, OM::AccessMember<&CS::m_vertices>},
};

#define SK_ATTRIBUTE(id, name, number, kind, member)                                                 \
  {                                                                                                  \
    &SKETCH_new_sketchClassId, &SK::id, name, nullptr, nullptr, number, kind, OM_ELEMENTS_ONE, 0, 0, \
        OM::AccessMember<&SK::member>                                                                \
  }
const OM::AttributeDescriptor kSketchAttributes[] = {
    SK_ATTRIBUTE(m_featureAttId, "feature", 1, OM_ATT_TAG, m_feature),
    SK_ATTRIBUTE(m_constraintSystemAttId, "constraintSystem", 2, OM_ATT_TAG, m_constraintSystem),
    SK_ATTRIBUTE(m_prototypeAttId, "prototype", 3, OM_ATT_TAG, m_prototype),
    SK_ATTRIBUTE(m_dimensionTextScaleAttId, "dimensionTextScale", 4, OM_ATT_REAL, m_dimensionTextScale),
    SK_ATTRIBUTE(m_fixedTextHeightAttId, "fixedTextHeight", 5, OM_ATT_REAL, m_fixedTextHeight),
    SK_ATTRIBUTE(m_displayReferenceGeometryAttId, "displayReferenceGeometry", 6, OM_ATT_LOGICAL,
                 m_displayReferenceGeometry),
    SK_ATTRIBUTE(m_displayShadedRegionsAttId, "displayShadedRegions", 7, OM_ATT_LOGICAL, m_displayShadedRegions),
    SK_ATTRIBUTE(m_displayParenthesesAttId, "displayParentheses", 8, OM_ATT_LOGICAL,
                 m_displayParenthesesOnReferenceDims),
    SK_ATTRIBUTE(m_usesMorlekSolverAttId, "usesMorlekSolver", 9, OM_ATT_LOGICAL, m_usesMorlekSolver),
    SK_ATTRIBUTE(m_dimTextTypeAttId, "dimTextType", 10, OM_ATT_INT, m_dimTextType),
    SK_ATTRIBUTE(m_displayObjectColorAttId, "displayObjectColor", 11, OM_ATT_LOGICAL, m_displayObjectColor),
    SK_ATTRIBUTE(m_displayObjectNameAttId, "displayObjectName", 12, OM_ATT_LOGICAL, m_displayObjectName),
    SK_ATTRIBUTE(m_textSizeFixedAttId, "textSizeFixed", 13, OM_ATT_LOGICAL, m_textSizeFixed),
    SK_ATTRIBUTE(m_createInferredConstraintsAttId, "createInferredConstraints", 14, OM_ATT_LOGICAL,
                 m_createInferredConstraints),
    SK_ATTRIBUTE(m_continuousAutoDimensioningAttId, "continuousAutoDimensioning", 15, OM_ATT_LOGICAL,
                 m_continuousAutoDimensioning),
    {&SKETCH_new_sketchClassId, &SK::m_compoundGeometriesAttId, "compoundGeometries", nullptr, nullptr, 16, OM_ATT_TAG,
     OM_ELEMENTS_VARIABLE, 0, 0, OM::AccessMember<&SK::m_compoundGeometries>},
    SK_ATTRIBUTE(m_draftingSketchAttId, "draftingSketch", 17, OM_ATT_LOGICAL, m_draftingSketch),
};
#undef SK_ATTRIBUTE

// The count comes from std::size, so a row added to a table is registered without another edit.
// Both registrants have to stay above g_size_ranges, because the objects of one source file are
// initialised in the order they are written.
OM::ClassRegistrant g_constraint_system(OM::SchemaClassRegistration(
    "Kora::SKETCH", "Kora::CS2_constraint_system", &CS2_constraint_systemClassId, "Kora::OM::StorableObject", 0,
    static_cast<int>(std::size(kConstraintSystemAttributes)), kConstraintSystemAttributes,
    OM::Object::CustomConstructObjectFunction<CS>, OM::Object::SizeOfObjectFunction<CS>));
OM::ClassRegistrant g_sketch(OM::SchemaClassRegistration(
    "Kora::SKETCH", "Kora::SKETCH_new_sketch", &SKETCH_new_sketchClassId, "Kora::OM::StorableObject", 0,
    static_cast<int>(std::size(kSketchAttributes)), kSketchAttributes, OM::Object::CustomConstructObjectFunction<SK>,
    OM::Object::SizeOfObjectFunction<SK>));

// The sizes the sketcher takes, declared as soon as both classes are bound (their registrants
// above bind the attributes), so that sketches read from a file are held to them as new ones are.
struct SizeRanges {
  SizeRanges() {
    OM_set_attribute_range(CS::m_constraintSymbolSizeAttId, 0.01, 1000.0);
    OM_set_attribute_range(SK::m_dimensionTextScaleAttId, 0.01, 100.0);
    OM_set_attribute_range(SK::m_fixedTextHeightAttId, 0.001, 1000.0);
  }
} g_size_ranges;

// The session's own values of settings that a sketch also carries. SKET_create copies them into
// the new sketch, so a later change here leaves existing sketches as they are.
struct Session {
  int dim_text_type = SKUTIL_DIM_TEXT_EXPRESSION;
  bool display_object_color = false;
  bool display_object_name = false;
  bool text_size_fixed = true;
  bool create_inferred_constraints = true;
  bool continuous_auto_dimensioning = true;
  std::vector<tag_t> task_session_sketches;
};
// Made on the first call, so it is ready even for code that runs while other files' statics are
// being initialised.
Session& State() {
  static Session session;
  return session;
}
System::EventSource<SK*>& PreferencesChanged() {
  static System::EventSource<SK*> event;
  return event;
}

// The ends of a curve entity in model space.
std::array<std::array<double, 3>, 2> EndsOf(tag_t curve) {
  // The two limits are the curve's end parameters, and each is evaluated to a point below. A
  // closed curve gives two equal ends, which callers have to expect.
  double limits[2] = {0.0, 0.0};
  e7009(&curve, limits);
  double frame[9];
  es0016(&curve, frame);
  // Entity type 3 is taken as a line, whose evaluated points are used as they come; points of
  // other types are mapped through the curve's frame. Mixing the two up could put the ends in the
  // wrong space, where no vertex would match them.
  const bool line = RM_ask_entity_type(curve) == 3;
  std::array<std::array<double, 3>, 2> ends{};
  for (int i = 0; i < 2; ++i) {
    double at[3];
    e7000(&curve, &limits[i], at);
    if (line) {
      std::copy(at, at + 3, ends[i].begin());
    } else {
      h100(frame, at, ends[i].data());
    }
  }
  return ends;
}

// Compares the straight-line distance, not each axis, with a limit that is itself included. Points
// 6.0e-7 apart in both x and y are about 8.5e-7 apart and match; 8.0e-7 in both gives about
// 1.13e-6 and does not. The limit is fixed and does not follow the solving tolerance.
bool SamePoint(const std::array<double, 3>& a, const double b[3]) {
  return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]) <= 1.0e-6;
}

// Returns every vertex whose present position matches the end, in stored order. Position is the
// only link between curves and vertices here, so a vertex moved without its curve no longer
// belongs to it.
std::vector<tag_t> VerticesAt(const CS& cs, const std::array<double, 3>& end) {
  std::vector<tag_t> at;
  for (int i = 0; i < cs.m_vertices.Length(); ++i) {
    const tag_t vertex = cs.m_vertices.Get(i);
    double xyz[3];
    es0210(&vertex, xyz);
    if (SamePoint(end, xyz)) at.push_back(vertex);
  }
  return at;
}

// Goes from the sketch to its feature and on to the feature's parameters, which keep the curves. A
// tag that is no sketch raises, while a feature whose parameters are not SKETCH_PARMS gives an
// empty list.
std::vector<tag_t> CurvesOf(tag_t sketch) {
  const tag_t feature = SKET_ask_feature_of_sketch(sketch);
  auto* parms = dynamic_cast<const SKETCH_PARMS*>(FREC_ask_parms_of_frec(feature));
  return parms != nullptr ? parms->AskCurves() : std::vector<tag_t>{};
}

// An empty list gives count 0 and a null array with no allocation; otherwise the array is a new
// SM_alloc block that passes to the caller.
void HandOut(const std::vector<tag_t>& tags, int* count, tag_t** array) {
  *count = static_cast<int>(tags.size());
  *array = nullptr;
  if (tags.empty()) return;
  *array = static_cast<tag_t*>(SM_alloc(tags.size() * sizeof(tag_t)));
  std::copy(tags.begin(), tags.end(), *array);
}

// NULL_TAG reads the session member, any other tag the matching member of that sketch. The two
// member pointers must name the same setting, as only their type is checked. A tag that is no
// sketch raises instead of falling back to the session.
template <class T>
T SessionOr(tag_t sketch, T Session::*session_value, T SK::*sketch_value) {
  if (sketch == NULL_TAG) return State().*session_value;
  return SKET_ask_sketch(sketch)->*sketch_value;
}

// Writing counterpart of SessionOr. The session member is assigned directly, but a sketch is
// changed through the object manager by attribute id. T is deduced from both the session member
// and the value, so an enum has to be cast to int first, as SKUTIL_set_dim_text_type does.
template <class T>
void SetSessionOr(tag_t sketch, T Session::*session_value, const OM::AttributeId& attribute, T value) {
  if (sketch == NULL_TAG) {
    State().*session_value = value;
    return;
  }
  SK* object = SKET_ask_sketch(sketch);
  // Everything that is not bool is written as an int, so a setting of type double would need a
  // branch of its own.
  if constexpr (std::is_same_v<T, bool>) {
    OM_set_logical(object, attribute, value);
  } else {
    OM_set_int(object, attribute, value);
  }
}

}  // namespace

// Makes sure a vertex point exists at both ends of the curve, reusing one already there. Two lines
// that meet at a corner thus give three vertices: the first line adds two, the second only the one
// at its far end.
void CS2_constraint_system::AddVertices(OM::TaggedObject* geometry) {
  if (geometry == nullptr) return;
  for (const auto& end : EndsOf(geometry->askTag())) {
    // Searched again for each end, after the previous insertion, so a closed curve, whose ends
    // coincide, gets one vertex and not two.
    if (!VerticesAt(*this, end).empty()) continue;
    const tag_t vertex = POINT_create(OM_ask_owning_part(this), end.data());
    // Writing one tag at index n, the current length, appends it: with 2 vertices stored, the new
    // one goes to index 2.
    const int n = m_vertices.Length();
    OM_set_tags(this, m_verticesAttId, n, 1, &vertex);
  }
}

// Finds the vertices by the curve's present ends, so it has to be called while the curve still
// lies where its vertices are. They are only logged for deletion; m_vertices is not edited here.
void CS2_constraint_system::CleanupVertices(OM::TaggedObject* geometry) {
  if (geometry == nullptr) return;
  for (const auto& end : EndsOf(geometry->askTag())) {
    for (tag_t vertex : VerticesAt(*this, end)) UPDATE_log_object_to_delete(vertex);
  }
}

void CS2_constraint_system::SetUseSolvingTolerance(bool use) { OM_set_logical(this, m_useSolvingToleranceAttId, use); }

void CS2_constraint_system::SetSolvingTolerance(double tolerance) {
  // The negated comparison refuses NaN along with 0 and negative values, since NaN > 0.0 is false.
  if (!(tolerance > 0.0)) {
    ERROR_raise(__FILE__, __LINE__, SKETCHER_ERR_CONSTRAINT_SYSTEM, "Solving tolerance %g is not above 0", tolerance);
  }
  OM_set_real(this, m_solvingToleranceAttId, tolerance);
}

void SKETCH_new_sketch::SetDisplayReferenceGeometry(bool display) {
  OM_set_logical(this, m_displayReferenceGeometryAttId, display);
}

void SKETCH_new_sketch::SetDisplayShadedRegions(bool display) {
  OM_set_logical(this, m_displayShadedRegionsAttId, display);
}

}  // namespace Kora

using Kora::SKETCH_new_sketch;

// Builds the whole chain: the feature, the sketch owned by it, and the constraint system owned by
// the sketch. The links by tag are set besides the ownership, because the queries below follow
// them in both directions. Returns the sketch object's tag, not the feature's.
tag_t SKET_create(tag_t part, const char* name, bool morlek_solver) {
  const tag_t feature = SKETCH_create(part, name);
  auto* sketch = static_cast<SKETCH_new_sketch*>(OM_create_object(Kora::SKETCH_new_sketchClassId));
  OM_set_owning_part(sketch, part);
  OM_set_object_owner(sketch, TAG_ask_pointer_of_tag(feature));
  auto* cs = static_cast<Kora::CS2_constraint_system*>(OM_create_object(Kora::CS2_constraint_systemClassId));
  OM_set_owning_part(cs, part);
  OM_set_object_owner(cs, sketch);
  OM_set_tag(cs, Kora::CS2_constraint_system::m_sketchAttId, sketch->askTag());
  OM_set_tag(sketch, SKETCH_new_sketch::m_featureAttId, feature);
  OM_set_tag(sketch, SKETCH_new_sketch::m_constraintSystemAttId, cs->askTag());
  OM_set_logical(sketch, SKETCH_new_sketch::m_usesMorlekSolverAttId, morlek_solver);
  const Kora::Session& session = Kora::State();
  OM_set_int(sketch, SKETCH_new_sketch::m_dimTextTypeAttId, session.dim_text_type);
  OM_set_logical(sketch, SKETCH_new_sketch::m_displayObjectColorAttId, session.display_object_color);
  OM_set_logical(sketch, SKETCH_new_sketch::m_displayObjectNameAttId, session.display_object_name);
  OM_set_logical(sketch, SKETCH_new_sketch::m_textSizeFixedAttId, session.text_size_fixed);
  OM_set_logical(sketch, SKETCH_new_sketch::m_createInferredConstraintsAttId, session.create_inferred_constraints);
  OM_set_logical(sketch, SKETCH_new_sketch::m_continuousAutoDimensioningAttId, session.continuous_auto_dimensioning);
  return sketch->askTag();
}

// Resolves a tag to a sketch and raises for any other tag. Callers use the result without a null
// check, so they depend on ERROR_raise not returning. Where another kind of tag is an ordinary
// case, the typed lookup is used directly, as in SKET_ask_active_sketch.
SKETCH_new_sketch* SKET_ask_sketch(tag_t sketch) {
  auto* object = Kora::OM::TagToTypedPointer<SKETCH_new_sketch>(sketch, Kora::SKETCH_new_sketchClassId);
  if (object == nullptr) ERROR_raise(__FILE__, __LINE__, SKETCHER_ERR_NOT_SKETCH, "Tag %u names no sketch", sketch);
  return object;
}

tag_t SKET_ask_feature_of_sketch(tag_t sketch) { return SKET_ask_sketch(sketch)->m_feature; }

tag_t SKET_ask_cs_of_sketch(tag_t sketch) { return SKET_ask_sketch(sketch)->m_constraintSystem; }

// A sketch without a stored prototype answers itself. Only one step is taken: if A names B and B
// names C, asking A gives B.
tag_t SKET_ask_prototype(tag_t sketch) {
  const SKETCH_new_sketch* object = SKET_ask_sketch(sketch);
  return object->m_prototype != NULL_TAG ? object->m_prototype : sketch;
}

// The prototype is checked before anything is written, so a bad tag leaves the sketch as it was. A
// sketch named as its own prototype is stored as NULL_TAG, which SKET_ask_prototype reads back as
// the sketch itself.
void SKET_set_prototype(tag_t sketch, tag_t prototype) {
  if (prototype != NULL_TAG) SKET_ask_sketch(prototype);
  OM_set_tag(SKET_ask_sketch(sketch), SKETCH_new_sketch::m_prototypeAttId, prototype == sketch ? NULL_TAG : prototype);
}

void SKET_ask_all_geom_members(tag_t sketch, int* count, tag_t** members) {
  Kora::HandOut(Kora::CurvesOf(sketch), count, members);
}

void SKET_add_compound_geometry(tag_t sketch, tag_t geometry) {
  SKETCH_new_sketch* object = SKET_ask_sketch(sketch);
  if (dynamic_cast<Kora::Sketch::ICompoundGeometry*>(TAG_ask_pointer_of_tag(geometry)) == nullptr) {
    ERROR_raise(__FILE__, __LINE__, SKETCHER_ERR_BAD_VALUE, "Tag %u names no compound geometry", geometry);
  }
  const int n = object->m_compoundGeometries.Length();
  OM_set_tags(object, SKETCH_new_sketch::m_compoundGeometriesAttId, n, 1, &geometry);
}

// The sketch being edited is the modelling tasks' (kora/modelling_tasks.h), which may name the
// sketch object or its feature.
tag_t SKET_ask_active_sketch() {
  const tag_t active = SKETCH_ask_active_sketch();
  if (Kora::OM::TagToTypedPointer<SKETCH_new_sketch>(active, Kora::SKETCH_new_sketchClassId) != nullptr) return active;
  if (active == NULL_TAG) return NULL_TAG;
  for (Kora::OM::Object* o : OM_ask_referencing_objects(TAG_ask_pointer_of_tag(active))) {
    auto* sketch = dynamic_cast<SKETCH_new_sketch*>(o);
    // A sketch may refer to the feature through another attribute, so being among the referencing
    // objects is not enough; m_feature has to name it.
    if (sketch != nullptr && sketch->m_feature == active) return sketch->askTag();
  }
  return NULL_TAG;
}

// NULL_TAG leaves no sketch active and passes unchecked. Any other tag has to be a sketch object,
// so a feature's tag is refused here, although SKET_ask_active_sketch copes with one.
void SKET_set_active_sketch(tag_t sketch) {
  if (sketch != NULL_TAG) SKET_ask_sketch(sketch);
  SKETCH_set_active_sketch(sketch);
}

void CS2_ask_assoc_geom(tag_t cs, tag_t /*context*/, int* count, tag_t** geometry) {
  auto* system = Kora::OM::TagToTypedPointer<Kora::CS2_constraint_system>(cs, Kora::CS2_constraint_systemClassId);
  if (system == nullptr) {
    ERROR_raise(__FILE__, __LINE__, SKETCHER_ERR_CONSTRAINT_SYSTEM, "Tag %u names no constraint system", cs);
  }
  Kora::HandOut(Kora::CurvesOf(system->m_sketch), count, geometry);
}

// Works backwards from the geometry to the parameters that refer to it, then to their feature, its
// sketches and their constraint systems, and collects the vertices at the curve's ends. Geometry
// in no sketch gives count 0 and a null array.
int CS2_ask_assoc_vertex(tag_t geometry, int* count, tag_t** vertices) {
  std::vector<tag_t> found;
  // The constraint systems that solve a sketch holding the geometry.
  for (Kora::OM::Object* o : OM_ask_referencing_objects(TAG_ask_pointer_of_tag(geometry))) {
    auto* parms = dynamic_cast<Kora::SKETCH_PARMS*>(o);
    if (parms == nullptr) continue;
    for (Kora::OM::Object* s : OM_ask_referencing_objects(TAG_ask_pointer_of_tag(parms->feature))) {
      auto* sketch = dynamic_cast<SKETCH_new_sketch*>(s);
      if (sketch == nullptr) continue;
      auto* cs = Kora::OM::TagToTypedPointer<Kora::CS2_constraint_system>(sketch->m_constraintSystem,
                                                                          Kora::CS2_constraint_systemClassId);
      if (cs == nullptr) continue;
      for (const auto& end : Kora::EndsOf(geometry)) {
        for (tag_t v : Kora::VerticesAt(*cs, end)) {
          // The same vertex can come up again, for instance at both ends of a closed curve, and is
          // handed out once.
          if (std::find(found.begin(), found.end(), v) == found.end()) found.push_back(v);
        }
      }
    }
  }
  Kora::HandOut(found, count, vertices);
  return *count;
}

SKUTIL_dim_text_type_t SKUTIL_ask_dim_text_type(tag_t sketch) {
  return static_cast<SKUTIL_dim_text_type_t>(
      Kora::SessionOr(sketch, &Kora::Session::dim_text_type, &SKETCH_new_sketch::m_dimTextType));
}
void SKUTIL_set_dim_text_type(tag_t sketch, SKUTIL_dim_text_type_t type) {
  // Relies on the types being consecutive between these two values. The check precedes the write,
  // so a bad type changes neither the session nor a sketch.
  if (type < SKUTIL_DIM_TEXT_EXPRESSION || type > SKUTIL_DIM_TEXT_VALUE) {
    ERROR_raise(__FILE__, __LINE__, SKETCHER_ERR_BAD_VALUE, "Dimension text type %d is not one of the sketcher's",
                static_cast<int>(type));
  }
  Kora::SetSessionOr(sketch, &Kora::Session::dim_text_type, SKETCH_new_sketch::m_dimTextTypeAttId,
                     static_cast<int>(type));
}
bool SKUTIL_ask_display_object_color_state(tag_t sketch) {
  return Kora::SessionOr(sketch, &Kora::Session::display_object_color, &SKETCH_new_sketch::m_displayObjectColor);
}
void SKUTIL_set_display_object_color_state(tag_t sketch, bool display) {
  Kora::SetSessionOr(sketch, &Kora::Session::display_object_color, SKETCH_new_sketch::m_displayObjectColorAttId,
                     display);
}
bool SKUTIL_is_text_size_fixed_on(tag_t sketch) {
  return Kora::SessionOr(sketch, &Kora::Session::text_size_fixed, &SKETCH_new_sketch::m_textSizeFixed);
}
void SKUTIL_set_text_size_fixed(tag_t sketch, bool fixed) {
  Kora::SetSessionOr(sketch, &Kora::Session::text_size_fixed, SKETCH_new_sketch::m_textSizeFixedAttId, fixed);
}
bool SKUTIL_ask_create_infer_con_state(tag_t sketch) {
  return Kora::SessionOr(sketch, &Kora::Session::create_inferred_constraints,
                         &SKETCH_new_sketch::m_createInferredConstraints);
}
void SKUTIL_set_create_infer_con_state(tag_t sketch, bool create) {
  Kora::SetSessionOr(sketch, &Kora::Session::create_inferred_constraints,
                     SKETCH_new_sketch::m_createInferredConstraintsAttId, create);
}

namespace Kora::Sketch {

bool GetDisplayObjectNameState(tag_t sketch) {
  return SessionOr(sketch, &Session::display_object_name, &SKETCH_new_sketch::m_displayObjectName);
}
void SetDisplayObjectNameState(tag_t sketch, bool display) {
  SetSessionOr(sketch, &Session::display_object_name, SKETCH_new_sketch::m_displayObjectNameAttId, display);
}
bool GetSketchContinuousAutoDimensioning(tag_t sketch) {
  return SessionOr(sketch, &Session::continuous_auto_dimensioning, &SKETCH_new_sketch::m_continuousAutoDimensioning);
}
void SetSketchContinuousAutoDimensioning(tag_t sketch, bool on) {
  SetSessionOr(sketch, &Session::continuous_auto_dimensioning, SKETCH_new_sketch::m_continuousAutoDimensioningAttId,
               on);
}
// Takes the object and not a tag, so there is no NULL_TAG route to the session here and null
// raises. The session's value is a separate preference in sketcher_session.cpp.
void SetSketchDisplayParenthesesOnReferenceDims(SKETCH_new_sketch* sketch, bool display) {
  if (sketch == nullptr) ERROR_raise(__FILE__, __LINE__, SKETCHER_ERR_NOT_SKETCH, "No sketch");
  OM_set_logical(sketch, SKETCH_new_sketch::m_displayParenthesesAttId, display);
}
bool UsesMorlekSolver(tag_t sketch) { return SKET_ask_sketch(sketch)->m_usesMorlekSolver; }

// Keeps each sketch once, in the order of first addition; adding it again does not move it.
void AddToTaskSessionSketchList(tag_t sketch) {
  std::vector<tag_t>& list = State().task_session_sketches;
  if (std::find(list.begin(), list.end(), sketch) == list.end()) list.push_back(sketch);
}
// Returns a copy, so a caller may add sketches while looping over the result.
std::vector<tag_t> AskTaskSessionSketchList() { return State().task_session_sketches; }

// Regenerates the display of each of the sketch's curves. It stores nothing on the sketch and does
// not raise the preferences-changed event.
void ApplyPreferences(SKETCH_new_sketch* sketch, int /*dimension_display*/) {
  if (sketch == nullptr) ERROR_raise(__FILE__, __LINE__, SKETCHER_ERR_NOT_SKETCH, "No sketch");
  // This sketcher draws no dimensions of its own, so the flag changes nothing here.
  for (tag_t curve : CurvesOf(sketch->askTag())) DSS_REGEN_regen_object(curve);
}

System::EventSource<SKETCH_new_sketch*>& GetSketchPreferencesChangedEvent() { return PreferencesChanged(); }

}  // namespace Kora::Sketch

// Puts back the initial settings, empties the task session's list and clears the event. Sketches
// already created keep their attributes. The preferences of sketcher_session.cpp are another
// record, reset by SKETCHER__reset_session_preferences.
void SKETCHER__reset_session() {
  Kora::State() = Kora::Session{};
  SKETCH_set_active_sketch(NULL_TAG);
  Kora::PreferencesChanged().Clear();
}
