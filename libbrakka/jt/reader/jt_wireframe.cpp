// The JT importer's wireframe curves and points: rational B-curves of the JT file as lines (where
// their poles lie on one) or B-curves of the part, placed by the module's transform and given the
// element's display attributes, and point sets as points; with the services the polylines share.
#include <curve_edits.h>
#include <jt2qv.h>
#include <jt_derived.h>
#include <kora/context.h>
#include <kora/curve_entities.h>
#include <kora/error.h>
#include <kora/es_entity_display.h>
#include <kora/es_geom_entities.h>
#include <kora/evaluators.h>
#include <kora/legacy_curves.h>
#include <kora/legacy_math.h>
#include <kora/obj_names.h>
#include <kora/part.h>
#include <kora/part_foreign.h>
#include <kora/pman.h>
#include <kora/rdebug.h>
#include <kora/reference_entities.h>
#include <kora/refset.h>
#include <kora/refset_names.h>
#include <kora/rm.h>
#include <kora/rm_jt_ids.h>
#include <kora/rm_object_display.h>
#include <kora/undo.h>
#include <kora/update_log.h>
#include <qx_geometry.h>
#include <transform_entities.h>
#include <uico.h>

#include <cmath>
#include <optional>
#include <vector>

#include "jt/reader/jt_wireframe_internal.h"

namespace Kora::Jt2qv {

namespace Wireframe {

namespace {

constexpr double kInchesPerMetre = 39.37007874015748;
// Serves both lengths and plain numbers: matrix entries, angles and coordinates are compared one
// by one against this same absolute value.
constexpr double kCoincident = 1e-10;
// JT line styles 0 to 6 as host line fonts.
constexpr int kFontOfStyle[] = {1, 2, 5, 7, 3, 6, 4};

// Squared, so callers compare against a squared tolerance; ProcessWireframe's 1e-20 stands for a
// distance of 1e-10.
double Distance2(const Math::Point3& a, const Math::Point3& b) {
  const double dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return dx * dx + dy * dy + dz * dz;
}

// The segment of the line check, with its direction and squared tolerance.
struct LineSegment {
  // The points must not coincide, since Holds divides by length2. IsLine checks this before it
  // asks Holds about a point.
  LineSegment(const Math::Point3& from, const Math::Point3& to, double tolerance)
      : start(from),
        dir{to.x - from.x, to.y - from.y, to.z - from.z},
        length2(Distance2(from, to)),
        tol2(tolerance * tolerance) {}
  // The cross product squared over length2 is the squared distance from the line; the dot product
  // places the foot of p between the ends. From (0,0,0) to (10,0,0) with tolerance 0.001, p =
  // (4,0.0005,0) gives 2.5e-7 <= 1e-6 and along = 40 of 100, so it holds. (12,0,0) gives along =
  // 120 and fails, although it is on the line.
  bool Holds(const Math::Point3& p) const {
    const double v[3] = {p.x - start.x, p.y - start.y, p.z - start.z};
    const double c[3] = {dir[1] * v[2] - dir[2] * v[1], dir[2] * v[0] - dir[0] * v[2], dir[0] * v[1] - dir[1] * v[0]};
    const double along = dir[0] * v[0] + dir[1] * v[1] + dir[2] * v[2];
    return (c[0] * c[0] + c[1] * c[1] + c[2] * c[2]) / length2 <= tol2 && along > 0.0 && along < length2;
  }
  Math::Point3 start;
  double dir[3];
  double length2;
  double tol2;
};

// Whether any of the numbers differs by more than the takeover tolerance.
bool Differ(const double* a, const double* b, int n) {
  for (int i = 0; i < n; ++i) {
    if (std::fabs(a[i] - b[i]) > kCoincident) return true;
  }
  return false;
}

// Gives the earlier curve the new one's geometry where it differs; false for a kind that cannot
// take over.
bool TakeOverGeometry(tag_t earlier, tag_t curve, int type) {
  // Both entities have the same type here, as TakeOverByEarlier has compared it. Each case writes
  // to the earlier entity only on a real difference, so importing the same geometry again does not
  // edit it.
  switch (type) {
    case POINT_ENTITY_TYPE: {
      double old_at[3], new_at[3];
      ES_ask_coordinates_of_point(earlier, old_at);
      ES_ask_coordinates_of_point(curve, new_at);
      if (Differ(old_at, new_at, 3)) POINT_set_coordinates(earlier, new_at);
      return true;
    }
    case CURVE_TYPE_LINE:
    case CURVE_TYPE_ARC:
    case CURVE_TYPE_CONIC: {
      const CurveEntity& o = CURVE_ask_entity(earlier);
      const CurveEntity& n = CURVE_ask_entity(curve);
      bool differs = false;
      if (type == CURVE_TYPE_LINE) {
        // Ends are compared in order, so the same line run the other way counts as different and
        // is copied.
        differs = Differ(o.start, n.start, 3) || Differ(o.end, n.end, 3);
      } else {
        // The frame counts too: an arc or conic turned about its centre has the same values.
        const double ov[4] = {o.a, o.b, o.t0, o.t1}, nv[4] = {n.a, n.b, n.t0, n.t1};
        differs = Differ(o.centre, n.centre, 3) || Differ(ov, nv, 4) || Differ(o.matrix, n.matrix, 9);
      }
      if (differs) CURVE_copy_geometry(earlier, curve);
      return true;
    }
    case CURVE_TYPE_BCURVE: {
      BCURVE_DATA* o = ev091u(earlier);
      BCURVE_DATA* n = nullptr;
      // The data of both curves is released here on either path; a throw while reading or
      // comparing the second must not leave the first allocated.
      try {
        n = ev091u(curve);
        if (BCEV_is_different_bcurve(o, n, kCoincident)) j0990c(earlier, n);
      } catch (...) {
        BCEV_free_bcurve_uw(o);
        BCEV_free_bcurve_uw(n);
        throw;
      }
      BCEV_free_bcurve_uw(o);
      BCEV_free_bcurve_uw(n);
      return true;
    }
    default:
      ERROR_report_assertion(__FILE__, __LINE__, "An unexpected entity type was found");
      return false;
  }
}

// Compares the sine of the angle at a, |u x v| / (|u||v|), so the tolerance is relative and does
// not grow with the size of the points. For (0,0,0), (1,0.001,0), (2,0,0) it is about 0.001, far
// above the 1e-10 IsLine passes.
bool Collinear(const Math::Point3& a, const Math::Point3& b, const Math::Point3& c, double tolerance) {
  const double u[3] = {b.x - a.x, b.y - a.y, b.z - a.z};
  const double v[3] = {c.x - a.x, c.y - a.y, c.z - a.z};
  const double x[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
  const double lu = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
  const double lv = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  // Two points that coincide with a leave no angle to measure and would make the division below
  // one by zero or nearly so; such a triple counts as collinear.
  if (lu <= tolerance || lv <= tolerance) return true;
  return std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]) / (lu * lv) <= tolerance;
}

}  // namespace

// Any unit other than millimetres is treated as inches: 0.0254 m becomes 25.4 in a metric part and
// 1 in another.
double UnitFactor(tag_t part) { return PART_ask_units(part) == PART_UNITS_MM ? 1000.0 : kInchesPerMetre; }

// Scaling just the translation suits objects whose own coordinates are already scaled. In a metric
// part a shift of 0.5 m becomes 500, while rotation entries have no unit and stay. The result is
// filled in for the identity too.
bool PlacementInPartUnits(const double transform[16], double factor, double placed[16]) {
  static const double kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  bool identity = true;
  for (int i = 0; i < 16; ++i) {
    placed[i] = transform[i];
    // Tested on the unscaled transform, so the 1e-10 applies to the translation in metres,
    // whatever unit the part has.
    identity = identity && std::fabs(transform[i] - kIdentity[i]) <= kCoincident;
  }
  // Rows by rows: the translation is the last column of the first three rows. Scaling the last
  // element too would divide every placed point by the factor again.
  placed[3] *= factor;
  placed[7] *= factor;
  placed[11] *= factor;
  return !identity;
}

// Fields holding their "not given" value (-1 for width and colour, 0 for the element id, an empty
// name) leave the object as it is. The name set here is what TakeOverByEarlier later looks up, so
// this has to run first.
void ApplyAttributes(tag_t object, const JT2QV_wf_attrib_data_t& record) {
  if (record.line_style >= 0 && record.line_style < static_cast<int>(std::size(kFontOfStyle))) {
    ES_write_font(object, kFontOfStyle[record.line_style]);
  }
  if (record.line_width != -1) ES_set_object_line_width(object, record.line_width);
  if (!record.visible) ES_write_blank_status(object, 1);
  int layer = record.layer;
  if (layer < 1 || layer > 256) {
    // A layer outside 1 to 256 falls back to the customer default. Starting from 0 means that,
    // unless the default supplies a layer in range, the check below fails and the object keeps the
    // layer it has.
    layer = 0;
    PMAN_ask_int("Gateway_JT_import_wireframe_layer", &layer);
  }
  if (layer >= 1 && layer <= 256) ES_set_layer(object, layer);
  if (!record.name.empty()) OM_set_object_name(object, record.name.utf8_str());
  // A colour index wins over RGB. RGB counts only when no component is -1, and is then matched to
  // the closest palette colour.
  if (record.colour != -1) {
    ES_write_color(object, record.colour);
  } else if (record.rgb[0] != -1.0 && record.rgb[1] != -1.0 && record.rgb[2] != -1.0) {
    ES_write_color(object, UICO_ask_closest_color(0, record.rgb, 1));
  }
  if (record.element_id != 0) RM_set_transient_jt_id(object, record.element_id);
}

bool IsLine(const std::vector<Math::Point3>& points, double tolerance, bool poles) {
  const size_t n = points.size();
  if (n < 2) return false;
  const LineSegment segment(points.front(), points.back(), tolerance);
  // Ends within the tolerance of each other, as on a closed curve, give no direction to check
  // against. This has to come before the two-point answer and before Holds divides by length2.
  if (segment.length2 <= segment.tol2) return false;
  if (n == 2) return true;
  if (!poles && n == 3) return Collinear(points[0], points[1], points[2], 1e-10);
  // Weights reach the curve positive, so it stays inside the hull of its poles, and inner poles
  // near the segment keep the whole curve near it. A pole repeated at an end has along = 0 and
  // fails, so such a curve is made as a B-curve and may still be recognised as a line by
  // identify_wf_analytics_and_set_attribs.
  for (size_t i = 1; i + 1 < n; ++i) {
    if (!segment.Holds(points[i])) return false;
  }
  return true;
}

tag_t TakeOverByEarlier(tag_t part, tag_t curve) {
  int type = 0, subtype = 0;
  RM_ask_type_subtype_of_object(curve, &type, &subtype);
  switch (type) {
    case POINT_ENTITY_TYPE:
    case CURVE_TYPE_LINE:
    case CURVE_TYPE_ARC:
    case CURVE_TYPE_CONIC:
    case CURVE_TYPE_BCURVE: break;
    default: return NULL_TAG;
  }
  // The name is the only key to an earlier import's entity, so an unnamed curve is treated as new.
  const char* name = OM_ask_object_name(curve);
  if (name == nullptr || *name == '\0') return NULL_TAG;
  const tag_t earlier = PART_jt_find_object_by_jt_reference(part, name, type);
  // The lookup may return the new curve itself, as it already bears the name; accepting it would
  // make the caller log for deletion the very curve it goes on to use.
  if (earlier == NULL_TAG || earlier == curve || RM_ask_entity_subtype(earlier) != subtype) return NULL_TAG;
  return TakeOverGeometry(earlier, curve, type) ? earlier : NULL_TAG;
}

// The host's default-model switch of a read puts new wireframe into the model set as it is made;
// wireframe the file names reference sets for belongs in those alone, and, as for bodies, wireframe
// that names none stays in the model set only while the part has no JT reference sets.
void KeepOutOfModelUnlessNamed(tag_t part, tag_t entity, const RefsetNameSet& refsets) {
  // With no names given, only a JT-derived part that has JT reference sets needs the removal
  // below; in other parts the entity stays where the host put it.
  if (refsets.empty() && !(PART_is_jt_derived(part) && PART_has_jt_refsets(part))) return;
  const tag_t model = REFSET_ask_model(part);
  // Being named by the file is enough to stay in the model set; the set's own name in this part is
  // compared, not a fixed one.
  if (model == NULL_TAG || refsets.count(UString(OCC_ask_ref_set_name(model))) != 0) return;
  if (OCC_ref_set_member(model, entity)) OCC_delete_from_ref_set(model, entity);
}

void FinishCurve(Importer& importer, tag_t curve, const RefsetNameSet& refsets, bool for_other_part) {
  PART_mark_entity_as_jt_derived(curve);
  // The import's list of new wireframe and its reference sets belong to the import part, so a
  // curve made in another part gets only the JT mark.
  if (for_other_part) return;
  importer.AskNewWireframe()->Insert(curve);
  // Done before the named sets are filled: the model set is cleared only if the file does not name
  // it, and the loop then adds the curve to those it does.
  KeepOutOfModelUnlessNamed(importer.GetPartTag(), curve, refsets);
  for (const UString& name : refsets) {
    bool established = false;
    const tag_t ref_set = REFSET_establish_refset(importer.GetPartTag(), name.utf8_str(), &established);
    if (ref_set == NULL_TAG) {
      ERROR_lprintf("Unable to establish reference set \"%s\"\n", name.utf8_str());
      // A set that cannot be had costs the curve that one membership; the remaining names are
      // still handled.
      continue;
    }
    if (established && RDEBUG_ask_flag("JT_interop_refsets", 1)) {
      ERROR_lprintf(
          "Established reference set \"%s\" to contain reference geometry.  The value of the JT reference set "
          "customer default may be wrong.\n",
          name.utf8_str());
    }
    OCC_add_to_reference_set(ref_set, curve, false);
  }
}

// Also recognises ellipses. A NULL_TAG result leaves the curve and its attributes untouched, so
// the caller must then apply the record itself. May throw after making the new entity, which is
// why ProcessWireframe calls it under an undo mark.
tag_t identify_wf_analytics_and_set_attribs(tag_t curve, const JT2QV_wf_attrib_data_t& record) {
  BCURVE_DATA* data = ev091u(curve);
  const double tolerance = EQ_ask_length_tolerance();
  const tag_t part = PART_ask_part_of_object(curve);
  tag_t made = NULL_TAG;
  const char* kind = nullptr;
  try {
    EV_arc_s arc;
    double ends[6];
    // The first match wins. A circle is also an ellipse with equal axes, so the arc test has to
    // come before the ellipse test for circles to become arcs.
    if (ev_cnvt_cv_2_arc(data, tolerance, &arc)) {
      made = CURVE_create_arc(part, arc.matrix, arc.centre, arc.radius, arc.start_angle, arc.end_angle);
      kind = "\n+++ spline converted to arc +++\n";
    } else if (ev_cnvt_cv_2_line(data, tolerance, ends)) {
      made = ES_create_line_in_part(part, ends, ends + 3);
      kind = "\n+++ spline converted to line +++\n";
    } else if (EV_ellipse_s e; ev_cnvt_cv_2_ellipse(data, tolerance, &e)) {
      made = CURVE_create_conic(part, CURVE_CONIC_ELLIPSE, e.matrix, e.centre, e.a, e.b, e.t0, e.t1);
      kind = "\n+++ spline converted to ellipse +++\n";
    }
  } catch (...) {
    BCEV_free_bcurve_uw(data);
    throw;
  }
  BCEV_free_bcurve_uw(data);
  if (made == NULL_TAG) return NULL_TAG;
  // The old curve is given up only once its replacement exists.
  UPDATE_log_object_to_delete(curve);
  ApplyAttributes(made, record);
  if (RDEBUG_ask_flag("JT_interop", 1)) ERROR_lprintf("%s", kind);
  return made;
}

}  // namespace Wireframe

namespace {

// Makes the part the work part while a curve is made in it, and puts the work part back.
class WorkPartScope {
 public:
  // When the part is already the work part nothing is switched, and the destructor then has
  // nothing to restore.
  explicit WorkPartScope(tag_t part) : saved_(CONTEXT_ask_work_part()), switched_(part != saved_) {
    if (switched_) CONTEXT_set_work_part_quiet(part);
  }
  ~WorkPartScope() {
    if (switched_) CONTEXT_set_work_part_quiet(saved_);
  }
  WorkPartScope(const WorkPartScope&) = delete;
  WorkPartScope& operator=(const WorkPartScope&) = delete;

 private:
  // Must stay declared before switched_: members are initialised in declaration order, and
  // switched_ is computed from this one.
  tag_t saved_;
  bool switched_;
};

// Returns NULL_TAG after a failed creation, with whatever it had begun undone to the mark; only a
// failed undo is raised to the caller. Either way the work part is restored first.
tag_t CreateBcurve(tag_t part, const CURVE_bcurve_s& data) {
  const int mark = UNDO_QK_set_mark(1, "Create BCURVE");
  tag_t curve = NULL_TAG;
  std::optional<int> undo_failure;
  {
    WorkPartScope context(part);
    try {
      curve = CURVE_create_bcurve(part, data);
    } catch (Error::Exception& error) {
      error.AddSourcePlace(__FILE__, __LINE__, 0);
      error.EndCatch(0);
      curve = NULL_TAG;
      // The code is kept rather than raised here, so that the error is raised after the handler
      // has ended and the scope has put the work part back.
      if (const int code = UNDO_QK_undo_to_mark(mark); code != 0) undo_failure = code;
    }
  }
  if (undo_failure) {
    ERROR_raise(__FILE__, __LINE__, *undo_failure, "Failed to undo after unsuccessful BCURVE creation");
  }
  if (const int code = UNDO_QK_delete_mark(mark); code != 0) {
    ERROR_lprintf("Failed to delete UNDO mark after BCURVE creation: %d\n", code);
  }
  if (curve == NULL_TAG) ERROR_lprintf("JT_interop: Failed to create BCURVE from JT data for unknown reason\n");
  return curve;
}

}  // namespace

// Poles come as four numbers each, already multiplied by their weight, in metres. The curve is
// made unplaced in the part's unit, simplified, given its attributes, then moved, and only then
// matched with an earlier import. Curves that are skipped or cannot be made also return 0, so the
// result does not tell the caller of them.
int Importer::ProcessWireframe(int degree, int pole_count, const double* poles, const double* knots,
                               const double transform[16], const JT2QV_wf_attrib_data_t* attributes, const char* reference,
                               int reference_id) {
  if (RDEBUG_ask_flag("JT_interop_detailed", 1)) {
    ERROR_lprintf("Got new curve data:\n");
    for (int i = 0; i < pole_count; ++i) {
      ERROR_lprintf("\t%f  %f  %f  %f  \n", poles[4 * i], poles[4 * i + 1], poles[4 * i + 2], poles[4 * i + 3]);
    }
    ERROR_lprintf("\nKnots\n");
    // A B-curve has degree + 1 + poles knots: a cubic with 4 poles reads 8 numbers.
    for (int i = 0; i < degree + 1 + pole_count; ++i) ERROR_lprintf("\t%f\n", knots[i]);
    ERROR_lprintf("----------------------------------------\n");
  }
  const tag_t part = GetPartToCreateObjectsIn();
  const double factor = Wireframe::UnitFactor(part);

  // Cartesian poles in the part's unit and their weights; the module's transform places the
  // curve once it is made.
  std::vector<Math::Point3> points(pole_count);
  std::vector<double> weights(pole_count, 1.0);
  bool degenerate = true;
  for (int i = 0; i < pole_count; ++i) {
    const double* p = poles + 4 * i;
    // A weight of zero, near zero or below cannot be divided by, so it becomes 1 and the
    // coordinates are taken as they are.
    const double w = p[3] > 1e-10 ? p[3] : 1.0;
    weights[i] = w;
    points[i] = {p[0] / w * factor, p[1] / w * factor, p[2] / w * factor};
    // One step longer than 1e-10 between neighbours is enough for a real curve. With fewer than
    // two poles no step is compared, so the curve is ignored as degenerate.
    if (i > 0 && Wireframe::Distance2(points[i], points[i - 1]) > 1e-20) degenerate = false;
  }
  if (degenerate) {
    ERROR_lprintf("JT_Interop: Ignoring degenerate BCURVE from JT data with %d coincident poles\n", pole_count);
    return 0;
  }
  const bool for_other_part = CONTEXT_ask_work_part() != part;

  tag_t curve = NULL_TAG;
  // The tolerance is in the part's unit, as the points are: 0.001 mm or 0.001 inch. The weights
  // play no part, since they change how the curve is run through and not its straight shape.
  if (Wireframe::IsLine(points, 0.001, true)) {
    const double start[3] = {points.front().x, points.front().y, points.front().z};
    const double end[3] = {points.back().x, points.back().y, points.back().z};
    curve = ES_create_line_in_part(part, start, end);
  } else {
    CURVE_bcurve_s data;
    data.n_poles = pole_count;
    data.order = degree + 1;
    data.knots.assign(knots, knots + degree + 1 + pole_count);
    data.polynomial = 1;
    for (int i = 0; i < pole_count; ++i) {
      const double w = weights[i];
      if (w != 1.0) data.polynomial = 0;
      // The host gets its poles multiplied by the weight again, now scaled. In a metric part
      // (0.2,0,0) with weight 2 is the point 100 and goes in as (200,0,0,2).
      data.poles.insert(data.poles.end(), {points[i].x * w, points[i].y * w, points[i].z * w, w});
    }
    curve = CreateBcurve(part, data);
  }
  if (curve == NULL_TAG) return 0;
  if (m_currentColour != -1) ES_write_color(curve, m_currentColour);
  const JT2QV_wf_attrib_data_t none;
  const JT2QV_wf_attrib_data_t& record = attributes != nullptr ? *attributes : none;
  tag_t converted = NULL_TAG;
  if (RM_ask_entity_type(curve) == CURVE_TYPE_BCURVE) {
    WorkPartScope context(part);
    const int mark = UNDO_QK_set_mark(1, "Identify Analytics");
    try {
      // Only a B-curve the host accepts is worth converting.
      int code = 0;
      BC_validate_bcurve_entity(curve, &code);
      if (code == 0) converted = Wireframe::identify_wf_analytics_and_set_attribs(curve, record);
    } catch (Error::Exception& error) {
      // The curve stays the B-curve it was.
      error.AddSourcePlace(__FILE__, __LINE__, 0);
      if (error.askCode() != 0) error.Report();
      error.EndCatch(0);
      // The conversion may have made its new entity and logged the old curve for deletion before
      // it threw; undoing both lets the B-curve go on through the steps below.
      UNDO_QK_undo_to_mark(mark);
      converted = NULL_TAG;
    }
    UNDO_QK_delete_mark(mark);
  }
  if (converted != NULL_TAG) {
    curve = converted;
  } else {
    Wireframe::ApplyAttributes(curve, record);
  }
  // Only now, as the poles were scaled but not placed; the same move serves a line, a B-curve or a
  // converted entity.
  if (double placement[16]; Wireframe::PlacementInPartUnits(transform, factor, placement)) {
    int status = 0;
    transform_entities(placement, &curve, 1, TRANSFORM_MOVE, TRANSFORM_KEEP_LAYER, TRANSFORM_NO_TRACE, nullptr, nullptr,
                       &status);
    if (status != TRANSFORM_OK) ERROR_lprintf("JT2QV: Failed to transform object %u with error %d\n", curve, status);
  }
  // Needs the name from ApplyAttributes and the placed geometry: compared before the move, an
  // unchanged curve would look different from its earlier, placed self. An earlier curve that
  // takes over skips FinishCurve.
  if (const tag_t earlier = Wireframe::TakeOverByEarlier(part, curve); earlier != NULL_TAG) {
    UPDATE_log_object_to_delete(curve);
    curve = earlier;
  } else {
    Wireframe::FinishCurve(*this, curve, record.refsets, for_other_part);
  }
  // Comes last so that the reference is tied to the entity that survives, be it the new curve, its
  // conversion or the earlier one.
  if (Part::JtReferenceManager* manager = Part::AskJtReferenceManager(part)) {
    manager->ProcessWireframeReferences(reference, reference_id, curve);
  }
  return 0;
}

int Importer::ProcessPoints(const std::vector<Math::Point3>& points, const std::vector<ColorRGBA>& colours,
                            const double transform[16], const RefsetNameSet& refsets, const Attr::DescVector& descs,
                            const Attr::AttrVector& values, unsigned element_id) {
  const tag_t part = GetPartToCreateObjectsIn();
  const double factor = Wireframe::UnitFactor(part);
  for (size_t i = 0; i < points.size(); ++i) {
    const double metres[3] = {points[i].x, points[i].y, points[i].z};
    double at[3];
    // Here the whole transform is applied in metres and the result scaled, so the translation
    // needs no scaling of its own. In a metric part x = 0.1 shifted by 0.5 gives 0.6 and then 600,
    // the same as 100 + 500 for a curve.
    transform_point_homogeneous(transform, metres, at);
    for (double& c : at) c *= factor;
    tag_t point = NULL_TAG;
    ES_create_point_in_part(part, at, &point);
    // A point that cannot be made is passed over; colours go by the index in the input, so the
    // later points keep theirs.
    if (point == NULL_TAG) continue;
    int colour = m_currentColour;
    if (!colours.empty()) {
      // When there are fewer colours than points the last one serves the rest: with 2 colours for
      // 5 points, points 1 to 4 (from 0) take colour 1. With no colours the importer's current
      // colour is used, unless it is -1.
      const ColorRGBA& c = colours[i < colours.size() ? i : colours.size() - 1];
      const double rgb[3] = {c.red, c.green, c.blue};
      colour = UICO_ask_closest_color(0, rgb, 1);
    }
    if (colour != -1) ES_write_color(point, colour);
    PART_mark_entity_as_jt_derived(point);
    if (element_id != 0) RM_set_transient_jt_id(point, element_id);
    Wireframe::KeepOutOfModelUnlessNamed(m_part, point, refsets);
    for (const UString& name : refsets) OCC_add_to_named_reference_set(m_part, name.utf8_str(), point);
    PART_jt_add_attributes(point, descs, values);
    AskNewWireframe()->Insert(point);
  }
  return 0;
}

}  // namespace Kora::Jt2qv
