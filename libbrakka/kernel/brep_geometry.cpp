// The BREP exchange's geometry: the geometry of a record asked as a geometry record (with the
// conversions the options and mappings ask for), geometry records made kernel geometry attached
// to records, attached geometry deleted, and the arrays and sub-records of asked records freed.
#include <gemkor/gemkor.h>
#include <gemkor/qw_face_trim.h>
#include <gemkor/qw_geom_make.h>
#include <gemkor/qw_query_body.h>
#include <gemkor_session.h>
#include <kernel/brep_internal.h>
#include <kernel/occurrences.h>
#include <kora/bcev_trim.h>
#include <kora/context.h>
#include <kora/error.h>
#include <kora/matrix_entities.h>
#include <kora/om.h>
#include <kora/rm_entity_header.h>
#include <kora/sm.h>
#include <qx_geometry.h>

#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace {

using Kora::QX::CheckKernel;
using Kora::QX::KernelArrayGuard;
using Kora::QX::KernelEntityGuard;

// Class numbers of the kernel that the conversions below do not handle: a polyline trips the
// assertion in CurveConversion, a mesh is refused by SurfaceConversion.
constexpr int kPolylineClass = 100007;
constexpr int kMeshClass = 100001;
// The code raised for a mesh surface. QX_BREP_ask_geometry compares a caught exception with this
// same value to decide whether to let it through, so the raise and the comparison must keep using
// one constant.
constexpr int kMeshRefused = 950;

void Copy3(const double* from, double* to) {
  for (int k = 0; k < 3; ++k) to[k] = from[k];
}

double Dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

void Cross(const double* a, const double* b, double* out) {
  out[0] = a[1] * b[2] - a[2] * b[1];
  out[1] = a[2] * b[0] - a[0] * b[2];
  out[2] = a[0] * b[1] - a[1] * b[0];
}

// The reference direction with its part along the axis removed, normalised.
void Perpendicular(const double* reference, const double* axis, double* out) {
  // Example: reference (1, 0, 1) and axis (0, 0, 2) give aa = 4 and along = 0.5, which leaves (1,
  // 0, 0). The axis need not be a unit vector because of the division by aa. A zero axis leaves
  // the reference's direction as it is, and a reference parallel to the axis comes out as the zero
  // vector.
  const double aa = Dot(axis, axis);
  const double along = aa > 0.0 ? Dot(reference, axis) / aa : 0.0;
  for (int k = 0; k < 3; ++k) out[k] = reference[k] - along * axis[k];
  const double n = std::sqrt(Dot(out, out));
  if (n > 0.0) {
    for (int k = 0; k < 3; ++k) out[k] /= n;
  }
}

// ---- Matrices of asked arcs and ellipses ------------------------------------------------------
// An asked arc or ellipse names a matrix entity of the work part. One entity serves every asked
// record of the same frame and goes when the last of them is freed, so that asking leaves nothing
// behind in the part.
struct AskedMatrix {
  // The three axes one after another, x at 0, y at 3 and z at 6; the frame's identity when a later
  // ask looks for a match.
  double axes[9];
  // How many asked records still name the matrix. It starts at 1 and the entry is dropped when it
  // reaches 0.
  int records;
};

// Keyed by the matrix's tag and shared by all asks and frees of the process, since a record is
// usually freed in a later call than the one that filled it.
std::map<tag_t, AskedMatrix>& AskedMatrices() {
  static std::map<tag_t, AskedMatrix> matrices;
  return matrices;
}

tag_t MatrixForAsk(const double axes[9]) {
  auto& matrices = AskedMatrices();
  // The header does not advance the iterator: the erase below already yields the next entry, and
  // advancing again would skip one.
  for (auto it = matrices.begin(); it != matrices.end();) {
    // A matrix entity can go without the record being freed. Its entry is dropped here, before the
    // comparison, so that a tag no longer naming a matrix is not handed out.
    if (!ES_is_matrix(it->first)) {
      it = matrices.erase(it);
      continue;
    }
    bool same = true;
    // Each of the nine components is compared on its own: 1.0 and 1.0 + 5e-13 count as the same
    // frame, while a component 1e-11 off makes a new matrix.
    for (int i = 0; i < 9; ++i) same = same && std::fabs(it->second.axes[i] - axes[i]) <= 1e-12;
    if (same) {
      // Each hit is one more record to be freed, so every successful call here has to be paired
      // with one ReleaseAskedMatrix.
      ++it->second.records;
      return it->first;
    }
    ++it;
  }
  const tag_t matrix = ES_create_matrix_in_part(CONTEXT_ask_work_part(), axes, MATRIX_FORM_ORTHONORMAL);
  AskedMatrix entry{};
  std::memcpy(entry.axes, axes, sizeof entry.axes);
  entry.records = 1;
  matrices[matrix] = entry;
  return matrix;
}

void ReleaseAskedMatrix(tag_t matrix) {
  auto& matrices = AskedMatrices();
  auto it = matrices.find(matrix);
  // Records filled in by a caller for attaching name matrices that were not made here. They are
  // not in the map, so freeing such a record leaves its matrix alone.
  if (it == matrices.end()) return;
  if (--it->second.records > 0) return;
  // The entry goes whether or not the entity is deleted below; from then on a matrix that stays
  // behind is no longer counted here.
  matrices.erase(it);
  // A matrix some entity of the part has come to use stays.
  if (ES_is_matrix(matrix) && RM_ask_entities_using_matrix(matrix) == 0) OM_delete_object_of_tag(matrix);
}

// The frame of a circle or ellipse: the matrix and the centre along its axes.
tag_t FrameOf(const double centre[3], const double axis[3], const double reference[3], double centre_out[3]) {
  // With z the axis and x the reference, y = z cross x makes the frame right-handed. Example: axis
  // (0, 0, 1) and reference (0, 1, 0) give y = (-1, 0, 0), and a centre at (5, 2, 7) is recorded
  // as (2, -5, 7). FrameCentre turns this back into a position.
  double y[3], mtx[9];
  Cross(axis, reference, y);
  MTX3_init_x_y_z(reference, y, axis, mtx);
  const tag_t matrix = MatrixForAsk(mtx);
  centre_out[0] = Dot(centre, mtx);
  centre_out[1] = Dot(centre, mtx + 3);
  centre_out[2] = Dot(centre, mtx + 6);
  return matrix;
}

// ---- Conversions for the ask ----------------------------------------------------------------------

int ClassOf(int entity) {
  int cls = 0;
  CheckKernel(QW_ENTITY_ask_class(entity, &cls));
  return cls;
}

// Zeroed so that a record whose conversion fails before its type is set has nothing for FreeArrays
// to follow. It comes from SM_alloc to match SM_free, the default of QX_BREP_free_geometry_data.
QF_BREP_geometry_s* NewGeometryRecord() {
  auto* g = static_cast<QF_BREP_geometry_s*>(SM_alloc(sizeof(QF_BREP_geometry_s)));
  std::memset(g, 0, sizeof *g);
  return g;
}

// The knot and pole arrays the ask allocates pass to the record and are released by FreeArrays.
// With `placed` false the curve is asked as a parameter-space curve, for which the callers pass a
// host of 0.
void BcurveRecord(int curve, tag_t host, bool placed, const QW_INTERVAL_s& interval, QF_BREP_geometry_s* g) {
  int order = 0, n = 0, rational = 0;
  double *knots = nullptr, *poles = nullptr;
  if (placed) {
    QX_bcurve_ask(curve, host, &order, &n, &knots, &poles, &rational);
  } else {
    QX_spcurve_ask(curve, host, &order, &n, &knots, &poles, &rational);
  }
  g->type = QF_BREP_BCURVE;
  g->geom.bcurve = QF_BREP_bcurve_s{
      n, order, static_cast<uint8_t>(rational ? 1 : 0), knots, poles, interval.value[0], interval.value[1]};
}

// The curve (kernel units) as a geometry record; `ends` the edge's end points when given.
void CurveConversion(int curve, tag_t host, const QW_VECTOR_s* ends, const QW_INTERVAL_s& interval,
                     const QX_BREP_work_options& o, QF_BREP_geometry_s* g) {
  // The class is kept in a variable because a conversion replaces both the curve and its class,
  // after which the switch handles the result as a B-curve.
  int cls = ClassOf(curve);
  // Holds the converted curve until the function returns, so it outlives the switch that reads it.
  KernelEntityGuard made;
  bool converted = false;
  const bool to_bcurve = (cls == QW_CLASS_line && QX_BREP_delivers(o, 101, QX_BREP_DELIVER_BCURVE)) ||
                         (cls == QW_CLASS_circle && QX_BREP_delivers(o, 103, QX_BREP_DELIVER_BCURVE)) ||
                         (cls == QW_CLASS_ellipse && QX_BREP_delivers(o, 104, QX_BREP_DELIVER_BCURVE));
  if (to_bcurve) {
    int b = 0;
    CheckKernel(QW_CURVE_make_bcurve(curve, &interval, o.curve_tolerance, &b));
    made.Reset(b);
    curve = b;
    cls = QW_CLASS_bcurve;
    converted = true;
  }
  switch (cls) {
    case QW_CLASS_line: {
      double start[3], end[3];
      // An edge already knows its end points, which the caller has put in the line's direction.
      // Without them the line is evaluated at both ends of the interval, with 0 derivatives, so
      // one vector is enough room.
      if (ends != nullptr) {
        Copy3(ends[0].coord, start);
        Copy3(ends[1].coord, end);
      } else {
        QW_VECTOR_s p[1];
        CheckKernel(QW_CURVE_eval(curve, interval.value[0], 0, p));
        Copy3(p[0].coord, start);
        CheckKernel(QW_CURVE_eval(curve, interval.value[1], 0, p));
        Copy3(p[0].coord, end);
      }
      g->type = QF_BREP_LINE;
      QX_place_segment_points(start, end, host, g->geom.line.start_point, g->geom.line.end_point);
      return;
    }
    case QW_CLASS_circle: {
      double centre[3], axis[3], reference[3], radius = 0.0;
      QX_circle_ask(curve, host, centre, axis, reference, &radius);
      g->type = QF_BREP_ARC;
      QF_BREP_arc_s& a = g->geom.arc;
      // The centre goes out in the matrix's coordinates, not as a position. The reference to the
      // matrix taken here is given back by FreeArrays when the arc record is freed.
      a.matrix_tag = FrameOf(centre, axis, reference, a.center);
      a.start_angle = interval.value[0];
      a.end_angle = interval.value[1];
      a.radius = radius;
      return;
    }
    case QW_CLASS_ellipse: {
      double centre[3], axis[3], reference[3], major = 0.0, minor = 0.0;
      QX_ellipse_ask(curve, host, centre, axis, reference, &major, &minor);
      g->type = QF_BREP_ELLIPSE;
      QF_BREP_ellipse_s& e = g->geom.ellipse;
      e.matrix_tag = FrameOf(centre, axis, reference, e.center);
      e.conic_type = 2;
      e.rotation_angle = 0.0;
      e.start_param = interval.value[0];
      e.end_param = interval.value[1];
      e.major = major;
      e.minor = minor;
      return;
    }
    case QW_CLASS_bcurve: {
      QW_INTERVAL_s own = interval;
      // The converted curve has a parameter range of its own, so the interval of the line or arc
      // it came from no longer applies to it.
      if (converted) CheckKernel(QW_CURVE_ask_interval(curve, &own));
      BcurveRecord(curve, host, true, own, g);
      return;
    }
    case QW_CLASS_icurve:
    case QW_CLASS_spcurve:
    case QW_CLASS_cpcurve:
    case QW_CLASS_trcurve: {
      // These classes have no record type of their own here. They are delivered as B-curves within
      // the curve tolerance, whatever the options say about delivery, and the B-curve is only
      // needed until its data have been copied into the record.
      int b = 0;
      CheckKernel(QW_CURVE_make_bcurve(curve, &interval, o.curve_tolerance, &b));
      KernelEntityGuard temporary(b);
      QW_INTERVAL_s own{};
      CheckKernel(QW_CURVE_ask_interval(b, &own));
      BcurveRecord(b, host, true, own, g);
      return;
    }
    default:
      // Only a polyline trips the assertion. For other classes the record keeps the type it came
      // with, which is the empty one in a zeroed record.
      KORA_ASSERT(cls != kPolylineClass && "polylines are not supported here");
      return;
  }
}

// The type number under which the options can ask for a surface class to be delivered as a
// B-surface. 0 means there is no such choice: a B-surface is one already, and a blend is converted
// regardless.
int KindOfSurfaceClass(int cls) {
  switch (cls) {
    case QW_CLASS_plane:
      return 209;
    case QW_CLASS_cyl:
      return 201;
    case QW_CLASS_cone:
      return 202;
    case QW_CLASS_sphere:
      return 203;
    case QW_CLASS_torus:
      return 204;
    case QW_CLASS_offset:
      return 208;
    case QW_CLASS_swept:
      return 206;
    case QW_CLASS_spun:
      return 205;
    default:
      return 0;
  }
}

// `face` bounds the surface when a conversion is needed; 0 means there is no face to take bounds
// from, as for attached surfaces and the base of an offset. The function calls itself for that
// base, so offsets of offsets become nested records.
void SurfaceConversion(int surf, int face, tag_t host, const QX_BREP_work_options& o, QF_BREP_geometry_s* g) {
  int cls = ClassOf(surf);
  if (cls == kMeshClass) ERROR_raise(__FILE__, __LINE__, kMeshRefused, "Mesh surfaces are not supported here");
  KernelEntityGuard made;
  const int kind = KindOfSurfaceClass(cls);
  // A blend surface has no case in the switch below, so without the forced conversion its record
  // would stay empty.
  if ((kind != 0 && QX_BREP_delivers(o, kind, QX_BREP_DELIVER_BSURFACE)) || cls == QW_CLASS_blendsf) {
    double ranges[4];
    int bounds[4];
    CheckKernel(QW_SURF_ask_params(surf, ranges, bounds));
    double box[4];
    if (face != 0) {
      CheckKernel(QW_FACE_find_uvbox(face, box));
      // The box holds a low and a high value for each direction, at 2d and 2d + 1. It is cut back
      // to the surface's own range because the box found for a face may reach slightly past it.
      for (int d = 0; d < 2; ++d) {
        box[2 * d] = std::max(box[2 * d], ranges[2 * d]);
        // A face may run across the seam of a periodic direction. With a range of 0 to 6.283 and a
        // face from 5.5 to 7.0, cutting the upper end back would lose the part from 6.283 to 7.0,
        // so it is left alone.
        if (bounds[2 * d + 1] != QW_PARAM_bound_periodic_c)
          box[2 * d + 1] = std::min(box[2 * d + 1], ranges[2 * d + 1]);
      }
    } else {
      for (int i = 0; i < 4; ++i) {
        // A B-surface needs finite bounds. An infinite direction is cut to -1000 and 1000 (even
        // indices are the low ends); a cylinder without a face thus keeps its angular range and
        // gets a finite length.
        box[i] = bounds[i] == QW_PARAM_bound_infinite_c ? (i % 2 == 0 ? -1000.0 : 1000.0) : ranges[i];
      }
    }
    int b = 0;
    CheckKernel(QW_SURF_make_bsurf(surf, box, o.surface_tolerance, &b));
    made.Reset(b);
    surf = b;
    cls = QW_CLASS_bsurf;
  }
  switch (cls) {
    case QW_CLASS_plane:
      g->type = QF_BREP_PLANE;
      QX_plane_ask(surf, host, g->geom.plane.point, g->geom.plane.normal, g->geom.plane.ref_direction);
      return;
    case QW_CLASS_cyl:
      g->type = QF_BREP_CYLINDER;
      QX_cylinder_ask(surf, host, g->geom.cylinder.pt_on_axis, g->geom.cylinder.axis, g->geom.cylinder.ref_direction,
                      &g->geom.cylinder.radius);
      return;
    case QW_CLASS_cone:
      g->type = QF_BREP_CONE;
      QX_cone_ask(surf, host, g->geom.cone.apex, g->geom.cone.axis, g->geom.cone.ref_direction,
                  &g->geom.cone.half_angle);
      return;
    case QW_CLASS_sphere:
      g->type = QF_BREP_SPHERE;
      QX_sphere_ask(surf, host, g->geom.sphere.center, g->geom.sphere.axis, g->geom.sphere.ref_direction,
                    &g->geom.sphere.radius);
      return;
    case QW_CLASS_torus:
      g->type = QF_BREP_TORUS;
      QX_torus_ask(surf, host, g->geom.torus.center, g->geom.torus.axis, g->geom.torus.ref_direction,
                   &g->geom.torus.major_radius, &g->geom.torus.minor_radius);
      return;
    case QW_CLASS_bsurf: {
      int uo = 0, vo = 0, nu = 0, nv = 0, rational = 0;
      double *uk = nullptr, *vk = nullptr, *poles = nullptr;
      QX_bsurf_ask(surf, host, &uo, &vo, &nu, &nv, &uk, &vk, &poles, &rational);
      g->type = QF_BREP_BSURFACE;
      g->geom.bsurface = QF_BREP_bsurface_s{nu, nv, uo, vo, static_cast<uint8_t>(rational ? 1 : 0), uk, vk, poles};
      return;
    }
    case QW_CLASS_offset: {
      int base = 0;
      double distance = 0.0;
      QX_offset_ask(surf, host, &base, &distance);
      KernelEntityGuard base_guard(base);
      // The sub-record is hung on its parent, with the parent's type set, before the recursion
      // fills it. If the conversion of the base throws, freeing the parent still reaches and frees
      // the sub-record.
      QF_BREP_geometry_s* sub = NewGeometryRecord();
      g->type = QF_BREP_OFFSET;
      g->geom.offset = QF_BREP_offset_s{sub, distance};
      SurfaceConversion(base, 0, host, o, sub);
      return;
    }
    case QW_CLASS_swept:
    case QW_CLASS_spun: {
      int profile = 0;
      // Same order as for an offset: the sub-record is reachable from its parent before any call
      // that can throw.
      QF_BREP_geometry_s* sub = NewGeometryRecord();
      if (cls == QW_CLASS_swept) {
        g->type = QF_BREP_EXTRUDED;
        g->geom.extruded.profile = sub;
        QX_swept_ask(surf, host, g->geom.extruded.direction, &profile);
      } else {
        g->type = QF_BREP_REVOLVED;
        g->geom.revolved.profile = sub;
        QX_spun_ask(surf, host, g->geom.revolved.axis_point, g->geom.revolved.axis_vector, &profile);
      }
      KernelEntityGuard profile_guard(profile);
      // The profile has no edge to bound it, so its record covers the curve's whole own interval
      // and a line's end points are evaluated.
      QW_INTERVAL_s own{};
      CheckKernel(QW_CURVE_ask_interval(profile, &own));
      CurveConversion(profile, host, nullptr, own, o, sub);
      return;
    }
    case QW_CLASS_fsurf:
      // The type is set only after the ask succeeds, so a refused surface does not leave a record
      // claiming to hold foreign data.
      if (int code = FORGEO_ask_surface(surf, host, &g->geom.foreign); code != 0) {
        ERROR_raise(__FILE__, __LINE__, code, "The foreign surface has no record");
      }
      g->type = QF_BREP_FOREIGN;
      return;
    default:
      return;
  }
}

// The fin's curve in its face's parameters: 0 when the fin has no curve (the record stays empty).
void FinConversion(int fin, const QX_BREP_work_options& o, QF_BREP_geometry_s* g, int* orientation) {
  int curve = 0;
  QW_INTERVAL_s interval{};
  QW_LOGICAL_t sense = QW_LOGICAL_true;
  // Answers a curve and its sense also where the fin has none of its own. The orientation is
  // therefore written before the first return, and the question of whose curve it is follows
  // below.
  CheckKernel(QW_FIN_ask_geometry(fin, &curve, &interval, &sense));
  *orientation = sense ? QF_BREP_ORIENTATION_FORWARD : QF_BREP_ORIENTATION_REVERSE;
  if (curve == 0) return;
  int own = 0;
  CheckKernel(QW_FIN_ask_curve(fin, &own));
  KernelEntityGuard made;
  // The curve found is not one the fin owns, so it is not in the face's parameters yet. It is
  // projected to the face's surface within the fin tolerance, which may yield several pieces.
  if (own == 0) {
    int face = 0, surf = 0;
    CheckKernel(QW_FIN_ask_face(fin, &face));
    CheckKernel(QW_FACE_ask_surf(face, &surf));
    std::vector<int> pieces = Kora::QX::KernelList([&](int* n, int** a) {
      return QW_CURVE_make_spcurves(curve, &interval, surf, QW_LOGICAL_true, o.fin_tolerance, n, a);
    });
    // Several pieces go out as one record holding an array of B-curves. The count and the zeroed
    // array are in place before the first piece is asked, so a failure part way leaves a record
    // that can be freed.
    if (pieces.size() > 1) {
      g->type = QF_BREP_MULTI_SPCURVE;
      g->geom.multi.num = static_cast<int>(pieces.size());
      g->geom.multi.geoms = static_cast<QF_BREP_geometry_s*>(SM_alloc(pieces.size() * sizeof(QF_BREP_geometry_s)));
      std::memset(g->geom.multi.geoms, 0, pieces.size() * sizeof(QF_BREP_geometry_s));
      for (size_t i = 0; i < pieces.size(); ++i) {
        KernelEntityGuard piece(pieces[i]);
        QW_INTERVAL_s own_interval{};
        CheckKernel(QW_CURVE_ask_interval(pieces[i], &own_interval));
        BcurveRecord(pieces[i], 0, false, own_interval, &g->geom.multi.geoms[i]);
      }
      return;
    }
    // No piece leaves the record empty, which AskGeometry reports as 1, the same answer as for a
    // fin without a curve.
    if (pieces.empty()) return;
    made.Reset(pieces.front());
    curve = pieces.front();
    // The interval so far belonged to the curve that was projected; the piece has its own.
    CheckKernel(QW_CURVE_ask_interval(curve, &interval));
  }
  BcurveRecord(curve, 0, false, interval, g);
}

// ---- Creation for the attach -------------------------------------------------------------------------

void AddHostStates(const BCEV_state_list_s& host, QX_BREP_state_s** states) {
  for (const BCEV_state_s& s : host.states) {
    QX_BREP_add_state(states, s.kind / 4, static_cast<unsigned int>(s.kind & 1), s.position, nullptr, 0, 0);
  }
}

// Cartesian poles with weights of homogeneous record poles.
std::vector<double> Unweighted(const double* poles, int n) {
  // Reads four numbers for each pole, so a record must carry weights even when its curve is not
  // rational. Example: (2, 4, 6, 2) becomes (1, 2, 3, 2). A zero weight is left undivided.
  std::vector<double> out(poles, poles + 4 * static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    const double w = out[4 * i + 3];
    if (w != 0.0) {
      for (int k = 0; k < 3; ++k) out[4 * i + k] /= w;
    }
  }
  return out;
}

// The reverse of Unweighted for poles with non-zero weights: (1, 2, 3, 2) becomes (2, 4, 6, 2)
// again.
std::vector<double> Homogeneous(const std::vector<double>& poles) {
  std::vector<double> out(poles);
  for (size_t i = 0; i + 3 < out.size(); i += 4) {
    for (int k = 0; k < 3; ++k) out[i + k] *= out[i + 3];
  }
  return out;
}

// The centre of a frame record as a position: its coordinates along the matrix's axes.
void FrameCentre(tag_t matrix, const double centre[3], double axis[3], double reference[3], double position[3]) {
  double m[9];
  ES_ask_mtx3_of_matrix(matrix, m);
  Copy3(m + 6, axis);
  // The matrix's x axis is made square to z again, since a caller may supply a matrix that is not
  // exactly orthonormal.
  Perpendicular(m, axis, reference);
  for (int k = 0; k < 3; ++k) position[k] = centre[0] * m[k] + centre[1] * m[3 + k] + centre[2] * m[6 + k];
}

// Makes the kernel curve of a record and notes on the node the interval the edge uses of it. `d`
// is null for the profile of a swept or spun surface, which has no node, and the interval is then
// dropped. The new curve belongs to the caller.
int CurveCreation(const QF_BREP_geometry_s& g, QX_BREP_node_data* d, int* curve, QX_BREP_state_s** states) {
  *curve = 0;
  double interval[2] = {0.0, 1.0};
  switch (g.type) {
    case QF_BREP_LINE: {
      double length = 0.0;
      QX_line_segment_create(g.geom.line.start_point, g.geom.line.end_point, curve, &length);
      // A line is parametrised by distance from its start, so a segment from (0, 0, 0) to (3, 4,
      // 0) has the interval 0 to 5.
      interval[1] = length;
      break;
    }
    case QF_BREP_BCURVE: {
      const QF_BREP_bcurve_s& b = g.geom.bcurve;
      // Checked before the poles are copied, because the copy reads through the pointer and trusts
      // the count.
      if (b.num_poles < 1 || b.knots == nullptr || b.poles == nullptr) return QX_BREP_ERR_NULL_POINTER;
      // The record's poles are homogeneous; the evaluator takes them with their weights apart.
      std::vector<double> poles = Unweighted(b.poles, b.num_poles);
      const double range[2] = {b.start_param, b.end_param};
      BCEV_state_list_s host;
      QX_bcurve_create_from_data(range, b.order, b.num_poles, b.knots, poles.data(), curve, &host);
      AddHostStates(host, states);
      // Data the repairs could not mend make no curve: nothing is attached.
      if (*curve == 0) return QX_BREP_ERR_ATTACH;
      interval[0] = b.start_param;
      interval[1] = b.end_param;
      break;
    }
    case QF_BREP_ARC: {
      const QF_BREP_arc_s& a = g.geom.arc;
      double axis[3], reference[3], centre[3];
      FrameCentre(a.matrix_tag, a.center, axis, reference, centre);
      QX_circle_create(centre, axis, reference, a.radius, curve);
      interval[0] = a.start_angle;
      interval[1] = a.end_angle;
      break;
    }
    case QF_BREP_ELLIPSE: {
      const QF_BREP_ellipse_s& e = g.geom.ellipse;
      double axis[3], reference[3], centre[3];
      FrameCentre(e.matrix_tag, e.center, axis, reference, centre);
      QX_ellipse_create(centre, axis, reference, e.major, e.minor, curve);
      interval[0] = e.start_param;
      interval[1] = e.end_param;
      break;
    }
    case QF_BREP_CONIC_105:
    case QF_BREP_CONIC_106: {
      const QF_BREP_conic_s& c = g.geom.conic;
      double axis[3], reference[3], centre[3];
      FrameCentre(c.matrix_tag, c.center, axis, reference, centre);
      if (int status =
              QX_conic_create(c.conic_type, centre, c.matrix_tag, c.rotation_angle, c.limits, c.k1, c.k2, curve);
          status != 0 || *curve == 0) {
        return QX_BREP_ERR_CURVE_TYPE;
      }
      QW_INTERVAL_s own{};
      // The conic's limits went into its creation, so the interval is read back from the finished
      // curve instead of being copied from the record.
      CheckKernel(QW_CURVE_ask_interval(*curve, &own));
      interval[0] = own.value[0];
      interval[1] = own.value[1];
      break;
    }
    default:
      return QX_BREP_ERR_CURVE_TYPE;
  }
  if (d != nullptr) {
    d->interval[0] = interval[0];
    d->interval[1] = interval[1];
    d->flags |= QX_BREP_FLAG_INTERVAL;
  }
  return 0;
}

// Makes the kernel surface of a record. Analytic surfaces get their reference direction squared to
// the axis first, since a record's direction may be slightly off. Offsets call this function for
// their base and swept and spun surfaces call CurveCreation for their profile; an error from there
// is returned unchanged.
int SurfaceCreation(const QF_BREP_geometry_s& g, int* surf, QX_BREP_state_s** states) {
  *surf = 0;
  double reference[3];
  switch (g.type) {
    case QF_BREP_CYLINDER:
      Perpendicular(g.geom.cylinder.ref_direction, g.geom.cylinder.axis, reference);
      QX_cylinder_create(g.geom.cylinder.pt_on_axis, g.geom.cylinder.axis, reference, g.geom.cylinder.radius, surf);
      return 0;
    case QF_BREP_CONE:
      Perpendicular(g.geom.cone.ref_direction, g.geom.cone.axis, reference);
      QX_cone_create(g.geom.cone.apex, g.geom.cone.axis, reference, g.geom.cone.half_angle, surf);
      return 0;
    case QF_BREP_SPHERE:
      Perpendicular(g.geom.sphere.ref_direction, g.geom.sphere.axis, reference);
      QX_sphere_create(g.geom.sphere.center, g.geom.sphere.axis, reference, g.geom.sphere.radius, surf);
      return 0;
    case QF_BREP_TORUS:
      Perpendicular(g.geom.torus.ref_direction, g.geom.torus.axis, reference);
      QX_torus_create(g.geom.torus.center, g.geom.torus.axis, reference, g.geom.torus.major_radius,
                      g.geom.torus.minor_radius, surf);
      return 0;
    case QF_BREP_PLANE:
      Perpendicular(g.geom.plane.ref_direction, g.geom.plane.normal, reference);
      QX_plane_create(g.geom.plane.point, g.geom.plane.normal, reference, surf);
      return 0;
    case QF_BREP_REVOLVED:
    case QF_BREP_EXTRUDED: {
      const QF_BREP_geometry_s* profile =
          g.type == QF_BREP_REVOLVED ? g.geom.revolved.profile : g.geom.extruded.profile;
      if (profile == nullptr) return QX_BREP_ERR_NULL_POINTER;
      int curve = 0;
      // A null node is passed: a profile's interval has no place to be kept.
      if (int code = CurveCreation(*profile, nullptr, &curve, states); code != 0) return code;
      // The surface keeps the profile's shape: the profile curve itself is not kept.
      KernelEntityGuard profile_guard(curve);
      if (g.type == QF_BREP_REVOLVED) {
        QX_spun_create(g.geom.revolved.axis_point, g.geom.revolved.axis_vector, curve, surf);
      } else {
        QX_swept_create(g.geom.extruded.direction, curve, surf);
      }
      return 0;
    }
    case QF_BREP_BSURFACE: {
      const QF_BREP_bsurface_s& b = g.geom.bsurface;
      if (b.knots_u == nullptr || b.knots_v == nullptr || b.poles == nullptr) return QX_BREP_ERR_NULL_POINTER;
      BCEV_state_list_s host;
      QX_bsurface_create_fixed(b.order_u, b.order_v, b.num_poles_u, b.num_poles_v, b.knots_u, b.knots_v, b.poles, surf,
                               &host);
      AddHostStates(host, states);
      return *surf == 0 ? QX_BREP_ERR_ATTACH : 0;
    }
    case QF_BREP_OFFSET: {
      if (g.geom.offset.base == nullptr) return QX_BREP_ERR_NULL_POINTER;
      int base = 0;
      if (int code = SurfaceCreation(*g.geom.offset.base, &base, states); code != 0) return code;
      // The base has to live until the offset surface is made from it; it is let go on return.
      KernelEntityGuard base_guard(base);
      QX_offset_create(base, g.geom.offset.distance, surf);
      return 0;
    }
    case QF_BREP_FOREIGN:
      return FORGEO_create_surface(&g.geom.foreign, surf);
    default:
      return QX_BREP_ERR_SURFACE_TYPE;
  }
}

// The fin's parameter-space curve over its interval, as a two-dimensional kernel B-curve over [0, 1].
int FinCurveCreation(const QF_BREP_geometry_s& g, QX_BREP_node_data* d) {
  if (g.type != QF_BREP_BCURVE) return QX_BREP_ERR_TOPOLOGY;
  const QF_BREP_bcurve_s& b = g.geom.bcurve;
  if (b.knots == nullptr || b.poles == nullptr) return QX_BREP_ERR_NULL_POINTER;
  std::vector<double> poles = Unweighted(b.poles, b.num_poles);
  struct Curve {
    BCEV_bcurve_uw_s* c = nullptr;
    // Both evaluator curves are released on each of the returns below, so an early error needs no
    // clean-up of its own.
    ~Curve() { ev0952(&c); }
  } whole, trimmed;
  whole.c = BCEV_from_bcurve_data_uw(b.order, b.num_poles, b.knots, poles.data());
  // Written as a negated comparison so that an interval that is not a number is refused too, along
  // with reversed and near-empty ones.
  if (whole.c == nullptr || !(b.end_param - b.start_param > 1e-8)) return QX_BREP_ERR_TOPOLOGY;
  int status = 0;
  // Cuts the curve down to the part the fin uses. A record running from 2 to 5 is stored as a
  // curve over 0 to 1, which is why the node's interval below is 0 to 1 and not the record's.
  em0941(whole.c, &b.start_param, &b.end_param, &trimmed.c, &status);
  if (status != 0 || trimmed.c == nullptr) return QX_BREP_ERR_TOPOLOGY;
  std::vector<double> homogeneous = Homogeneous(trimmed.c->poles);
  int curve = 0;
  QX_2d_bcurve_create(trimmed.c->order, trimmed.c->n_poles, trimmed.c->is_polynomial ? 0 : 1, 0,
                      trimmed.c->knots.data(), homogeneous.data(), &curve);
  // The tag is stored here, not by the caller, and only once the curve exists; the error returns
  // above leave the node without geometry.
  d->geometry_tag = static_cast<unsigned int>(curve);
  d->flags |= QX_BREP_FLAG_INTERVAL;
  d->interval[0] = 0.0;
  d->interval[1] = 1.0;
  return 0;
}

// Declared ahead because FreeArrays and FreeSubRecord call each other for nested records.
void FreeArrays(QF_BREP_geometry_s* g, QX_BREP_free_fn_t free_fn);

void FreeSubRecord(QF_BREP_geometry_s*& sub, QX_BREP_free_fn_t free_fn) {
  if (sub == nullptr) return;
  // The contents go before the record, as the pointers to them are read from it.
  FreeArrays(sub, free_fn);
  free_fn(sub);
  sub = nullptr;
}

template <class T>
void FreeArray(T*& array, QX_BREP_free_fn_t free_fn) {
  if (array != nullptr) free_fn(array);
  array = nullptr;
}

// Frees what a record points to, not the record itself, choosing by type because the geometry
// members share a union-like `geom`. Types without arrays, sub-records or matrices fall to the
// default.
void FreeArrays(QF_BREP_geometry_s* g, QX_BREP_free_fn_t free_fn) {
  switch (g->type) {
    case QF_BREP_BCURVE:
      FreeArray(g->geom.bcurve.knots, free_fn);
      FreeArray(g->geom.bcurve.poles, free_fn);
      return;
    case QF_BREP_ARC:
      // Counts one record down and does not change the tag, so an asked arc or ellipse has to be
      // freed exactly once; a second time would take away another record's share of the matrix.
      ReleaseAskedMatrix(g->geom.arc.matrix_tag);
      return;
    case QF_BREP_ELLIPSE:
      ReleaseAskedMatrix(g->geom.ellipse.matrix_tag);
      return;
    case QF_BREP_MULTI_SPCURVE:
      if (g->geom.multi.geoms != nullptr) {
        // The pieces sit in one block. Only their own arrays are freed one by one; the block goes
        // once, after the loop.
        for (int i = 0; i < g->geom.multi.num; ++i) FreeArrays(&g->geom.multi.geoms[i], free_fn);
      }
      FreeArray(g->geom.multi.geoms, free_fn);
      g->geom.multi.num = 0;
      return;
    case QF_BREP_REVOLVED:
      FreeSubRecord(g->geom.revolved.profile, free_fn);
      return;
    case QF_BREP_EXTRUDED:
      FreeSubRecord(g->geom.extruded.profile, free_fn);
      return;
    case QF_BREP_BSURFACE:
      FreeArray(g->geom.bsurface.knots_u, free_fn);
      FreeArray(g->geom.bsurface.knots_v, free_fn);
      FreeArray(g->geom.bsurface.poles, free_fn);
      return;
    case QF_BREP_OFFSET:
      FreeSubRecord(g->geom.offset.base, free_fn);
      return;
    case QF_BREP_FOREIGN:
      FreeArray(g->geom.foreign.ints, free_fn);
      FreeArray(g->geom.foreign.reals, free_fn);
      return;
    default:
      return;
  }
}

bool IsCurveType(int t) { return t >= 101 && t <= 199; }
bool IsSurfaceType(int t) { return t >= 201 && t <= 299; }

}  // namespace

namespace {

// Answers from the kernel entity or from geometry attached to a node that has none yet. For a face
// attached geometry comes first; for fins, edges and vertices the kernel entity does. A result of
// 1 means a fin without a curve, which is not an error code of the QX_BREP_ERR family.
int AskGeometry(QF_BREP_topology_s* topology, const QF_BREP_options_s* options, const QF_BREP_mapping_s* mapping,
                QF_BREP_geometry_s* geometry, int& out_orientation) {
  QX_BREP_node_data* d = topology->private_data;
  if (d == nullptr) return QX_BREP_ERR_NO_GEOMETRY;
  const tag_t host = d->context != nullptr ? d->context->tag : 0;
  // The tolerances in the work options depend on the unit factor, which comes from the host when
  // the node has a context.
  const double u = d->context != nullptr ? Kora::BREP::UnitFactorOf(host) : QX_ask_unit_factor();
  const QX_BREP_work_options o = Kora::BREP::WorkOptions(options, mapping, u);
  // Has to precede the conversions: an unfilled record must read as having no geometry, both for
  // the fin's test below and when a failure frees it.
  std::memset(geometry, 0, sizeof *geometry);
  const int kernel = static_cast<int>(d->topology_tag);
  const int attached = static_cast<int>(d->geometry_tag);
  switch (topology->type) {
    case QF_BREP_FACE_TOPO: {
      if (attached != 0) {
        SurfaceConversion(attached, 0, host, o, geometry);
        out_orientation = d->sense;
        return 0;
      }
      if (kernel == 0) return QX_BREP_ERR_NO_GEOMETRY;
      int surf = 0;
      QW_LOGICAL_t same = QW_LOGICAL_true;
      CheckKernel(QW_FACE_ask_oriented_surf(kernel, &surf, &same));
      if (surf == 0) return QX_BREP_ERR_NO_GEOMETRY;
      out_orientation = same ? QF_BREP_ORIENTATION_FORWARD : QF_BREP_ORIENTATION_REVERSE;
      // The face is passed along so that a conversion to a B-surface covers the face's box and not
      // the whole surface.
      SurfaceConversion(surf, kernel, host, o, geometry);
      return 0;
    }
    case QF_BREP_LOOP_TOPO: {
      int face = 0;
      if (kernel != 0) {
        CheckKernel(QW_LOOP_ask_face(kernel, &face));
      } else if (d->parent != nullptr && d->parent->private_data != nullptr) {
        // A loop that is not in the kernel yet can still answer through its parent's face, if that
        // one is. The orientation stays 0, as a box has none.
        face = static_cast<int>(d->parent->private_data->topology_tag);
      }
      if (face == 0) return QX_BREP_ERR_NO_GEOMETRY;
      double box[4];
      CheckKernel(QW_FACE_find_uvbox(face, box));
      geometry->type = QF_BREP_UVBOX;
      geometry->geom.uvbox = QF_BREP_uvbox_s{box[0], box[1], box[2], box[3]};
      return 0;
    }
    case QF_BREP_FIN_TOPO: {
      if (kernel != 0) {
        FinConversion(kernel, o, geometry, &out_orientation);
        return geometry->type == QF_BREP_NO_GEOMETRY ? 1 : 0;
      }
      // A fin without a curve of its own answers as a kernel fin without one does.
      if (attached == 0) return 1;
      const QW_INTERVAL_s interval{{d->interval[0], d->interval[1]}};
      BcurveRecord(attached, 0, false, interval, geometry);
      out_orientation = QF_BREP_ORIENTATION_FORWARD;
      return 0;
    }
    case QF_BREP_EDGE_TOPO: {
      if (kernel != 0) {
        int curve = 0;
        QW_VECTOR_s ends[2];
        QW_LOGICAL_t sense = QW_LOGICAL_true;
        CheckKernel(QW_EDGE_ask_geometry(kernel, &curve, ends, &sense));
        if (curve == 0) return QX_BREP_ERR_NO_GEOMETRY;
        QW_INTERVAL_s interval{};
        CheckKernel(QW_CURVE_ask_interval(curve, &interval));
        out_orientation = sense ? QF_BREP_ORIENTATION_FORWARD : QF_BREP_ORIENTATION_REVERSE;
        if (ClassOf(curve) == QW_CLASS_line) {
          QW_LINE_sf_s line{};
          CheckKernel(QW_LINE_ask(curve, &line));
          double along = 0.0;
          // The sign tells whether the ends run with the line. With direction (1, 0, 0) and ends
          // at x = 5 and x = 2, the sum is -3 and they are swapped, so the record runs along the
          // curve and the orientation alone carries the edge's sense.
          for (int k = 0; k < 3; ++k) along += (ends[1].coord[k] - ends[0].coord[k]) * line.direction.coord[k];
          if (along < 0.0) std::swap(ends[0], ends[1]);
        }
        CurveConversion(curve, host, ends, interval, o, geometry);
        return 0;
      }
      if (attached == 0) return QX_BREP_ERR_NO_GEOMETRY;
      const QW_INTERVAL_s interval{{d->interval[0], d->interval[1]}};
      CurveConversion(attached, host, nullptr, interval, o, geometry);
      out_orientation = d->sense;
      return 0;
    }
    case QF_BREP_VERTEX_TOPO: {
      int point = attached;
      // A kernel vertex answers with its current point, replacing the attached one.
      if (kernel != 0) CheckKernel(QW_VERTEX_ask_point(kernel, &point));
      if (point == 0) return QX_BREP_ERR_NO_GEOMETRY;
      geometry->type = QF_BREP_POINT;
      QX_point_ask(point, host, geometry->geom.point.point);
      return 0;
    }
    default:
      return QX_BREP_ERR_NO_GEOMETRY_ALLOWED;
  }
}

}  // namespace

int QX_BREP_ask_geometry(QF_BREP_topology_s* topology, const QF_BREP_options_s* options,
                         const QF_BREP_mapping_s* mapping, QF_BREP_geometry_s* geometry, int* orientation,
                         QX_BREP_state_s** /*states*/) {
  if (topology == nullptr || geometry == nullptr) return QX_BREP_ERR_NULL_POINTER;
  int local_orientation = 0;
  // Lets the rest write the orientation without testing for null when the caller does not want it.
  int& out_orientation = orientation != nullptr ? *orientation : local_orientation;
  out_orientation = 0;
  try {
    return AskGeometry(topology, options, mapping, geometry, out_orientation);
  } catch (...) {
    // Mesh surfaces are refused through the host's error handling; a kernel failure (an entity
    // gone, a conversion refused) answers as its code, with nothing handed out.
    try {
      // Thrown again inside the handler to get at the exception's code. The mesh refusal leaves
      // the function from here; other kernel and host errors go on to the clean-up below.
      throw;
    } catch (const Kora::Error::Exception& e) {
      if (e.askCode() == kMeshRefused) throw;
    }
    // Freed before the record is zeroed, since the pointers would be lost the other way round.
    // This also gives back a matrix an arc had already taken.
    QX_BREP_free_geometry_data(geometry, nullptr);
    std::memset(geometry, 0, sizeof *geometry);
    out_orientation = 0;
    // Has to be called while the outer handler is still active, because it works on the exception
    // being handled and takes no argument for it.
    return Kora::BREP::CodeOfCaught(__FILE__, __LINE__);
  }
}

int QX_BREP_attach_geometry(QF_BREP_topology_s* topology, const QF_BREP_geometry_s* geometry, int orientation,
                            const QF_BREP_options_s* options, QX_BREP_state_s** states) {
  if (topology == nullptr || geometry == nullptr) return QX_BREP_ERR_NULL_POINTER;
  // A node holds one geometry at a time. Replacing it takes a QX_BREP_delete_geometry first,
  // otherwise the old entity's tag would be lost.
  if (topology->private_data != nullptr && topology->private_data->geometry_tag != 0) {
    return QX_BREP_ERR_ALREADY_ATTACHED;
  }
  const int t = topology->type;
  const bool oriented = t == QF_BREP_FACE_TOPO || t == QF_BREP_FIN_TOPO || t == QF_BREP_EDGE_TOPO;
  // Faces, fins and edges need 1 or -1; a vertex, having no sense, needs 0.
  if (oriented ? (orientation != 1 && orientation != -1) : orientation != 0) return QX_BREP_ERR_SENSE;
  const int g = geometry->type;
  // Only the number range is tested here, so a curve type that cannot be created still passes and
  // is refused by CurveCreation or FinCurveCreation with its own code.
  const bool suits = (t == QF_BREP_FACE_TOPO && IsSurfaceType(g)) ||
                     ((t == QF_BREP_FIN_TOPO || t == QF_BREP_EDGE_TOPO) && IsCurveType(g)) ||
                     (t == QF_BREP_VERTEX_TOPO && g == QF_BREP_POINT);
  if (!suits) return QX_BREP_ERR_GEOMETRY_TYPE;
  const QX_BREP_work_options o = Kora::BREP::WorkOptions(options, nullptr, QX_ask_unit_factor());
  try {
    Kora::BREP::PartitionUse partition;
    QX_BREP_node_data* d = Kora::BREP::NodeData(topology);
    d->sense = orientation;
    int made = 0;
    int code = 0;
    switch (t) {
      case QF_BREP_FACE_TOPO:
        code = SurfaceCreation(*geometry, &made, states);
        break;
      case QF_BREP_FIN_TOPO:
        // Returns directly because FinCurveCreation has stored the tag itself; going on to the
        // common end would overwrite it with `made`, still 0.
        return FinCurveCreation(*geometry, d);
      case QF_BREP_EDGE_TOPO:
        d->tolerance = o.fin_tolerance;
        code = CurveCreation(*geometry, d, &made, states);
        break;
      default:
        QX_point_create(0, geometry->geom.point.point, &made);
        break;
    }
    // The tag stays 0 on an error, so the node counts as having no geometry and a new attach is
    // accepted.
    if (code != 0) return code;
    d->geometry_tag = static_cast<unsigned int>(made);
    return 0;
  } catch (...) {
    return Kora::BREP::CodeOfCaught(__FILE__, __LINE__);
  }
}

int QX_BREP_delete_geometry(QF_BREP_topology_s* topology) {
  if (topology == nullptr) return 1;
  QX_BREP_node_data* d = topology->private_data;
  // Once the node has a kernel entity its geometry is part of the topology and is not deleted on
  // its own.
  if (d == nullptr || d->geometry_tag == 0 || d->topology_tag != 0) return 1;
  // Geometry that is gone already (it went with a body) leaves only its tag to clear.
  const int geometry = static_cast<int>(d->geometry_tag);
  Kora::System::Gemkor::DisableErrorHandler quiet;
  QW_LOGICAL_t alive = QW_LOGICAL_false;
  QW_ENTITY_is(geometry, &alive);
  // When the kernel refuses the deletion the tag is kept, so the node still names the entity that
  // is still there.
  if (alive && QW_GEOM_delete_single(geometry) != 0) return 1;
  d->geometry_tag = 0;
  d->flags &= ~QX_BREP_FLAG_ATTACHED;
  return 0;
}

int QX_BREP_free_geometry_data(QF_BREP_geometry_s* geometry, QX_BREP_free_fn_t free_fn) {
  if (geometry == nullptr) return 1;
  // The function passed must match the allocator of the arrays. Records filled by
  // QX_BREP_ask_geometry need the default, as their sub-records come from SM_alloc.
  FreeArrays(geometry, free_fn != nullptr ? free_fn : SM_free);
  return 0;
}
