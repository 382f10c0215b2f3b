// The legacy section-property record and its completion for sections and solids, the gathering of
// a section calculation's partial results, Gauss-Legendre integrals over a surface patch, the point
// and normal at the middle of a face, and the current selection as a legacy list.
#include <es_sheets.h>
#include <es_surface_records.h>
#include <gemkor/ki.h>
#include <kora/error.h>
#include <kora/es_geom_entities.h>
#include <kora/ev_face_surface.h>
#include <kora/ev_surface_eval.h>
#include <kora/legacy_commons.h>
#include <kora/legacy_math.h>
#include <kora/modl_psm.h>
#include <kora/normdr.h>
#include <kora/rm.h>
#include <kora/selection.h>
#include <qx_face_points.h>
#include <qx_mass.h>
#include <qxerr.h>

#include <array>
#include <cmath>
#include <vector>

namespace {

// The test is on the absolute amount, so it does not scale with the size of the section. An amount
// of exactly 1e-10 already counts as too small to invert.
constexpr double kAmountGuard = 1e-10;

// The one record that the collecting and completing routines below read and write in place. Each
// of them uses fields an earlier step left here, so a new calculation overwrites the last.
QXSECT_record_s g_record;
QXSECT_record_s g_partial[3];

// The inverse of the amount when it can be taken; otherwise the one the record holds.
double InverseAmount(QXSECT_record_s& r) {
  // An amount near zero leaves the old inverse standing, and the centroids and radii of the caller
  // are then worked out with that older value. Negative amounts pass the test and give a negative
  // inverse.
  if (std::fabs(r.amount) > kAmountGuard) r.inverse_amount = 1.0 / r.amount;
  return r.inverse_amount;
}

// The radius of gyration. The absolute value keeps the root real when the amount is negative or
// rounding turns a small moment negative: moment 8 and inverse 0.5 give 2.
double Radius(double moment, double inverse_amount) { return std::sqrt(std::fabs(moment * inverse_amount)); }

// ---- Gauss-Legendre tables: positive abscissae and weights of the orders 2, 4, 8 and 16 ------------
struct GaussEntry {
  double abscissa;
  double weight;
};
// The orders lie end to end, smallest abscissa first within each. FirstEntryOfOrder and
// GaussPoint1D rely on this layout, so a new order has to keep it.
constexpr GaussEntry kGauss[] = {
    // order 2
    {0.57735026918962573, 1.0},
    // order 4
    {0.33998104358485631, 0.65214515486254609},
    {0.86113631159405257, 0.34785484513745374},
    // order 8
    {0.18343464249564981, 0.36268378337836199},
    {0.52553240991632899, 0.31370664587788738},
    {0.79666647741362684, 0.22238103445337445},
    {0.96028985649753629, 0.10122853629037618},
    // order 16
    {0.095012509837637441, 0.18945061045506847},
    {0.28160355077925892, 0.18260341504492361},
    {0.45801677765722737, 0.16915651939500256},
    {0.61787624440264377, 0.14959598881657682},
    {0.755404408355003, 0.12462897125553395},
    {0.86563120238783176, 0.095158511682492897},
    {0.9445750230732326, 0.062253523938647776},
    {0.98940093499164994, 0.027152459411754058},
};

// The orders before this one take 1 + 2 + 4 + ... entries, which is order / 2 - 1: order 2 starts
// at 0, 4 at 1, 8 at 3 and 16 at 7. This holds for powers of two only.
int FirstEntryOfOrder(int order) { return order / 2 - 1; }

// A tighter tolerance picks a higher order. The limits sit just above 0.001, 0.01 and 0.1, so
// those round values fall on the finer side: 0.01 gives order 8, not 4.
int GaussOrder(double tolerance) {
  if (tolerance < 0.0011) return 16;
  if (tolerance < 0.011) return 8;
  if (tolerance < 0.11) return 4;
  return 2;
}

// The abscissa (in -1 .. 1) and weight of point i (0 .. order-1) of an order: entries count from the
// middle, the lower half negated.
GaussEntry GaussPoint1D(int order, int i) {
  const int half = order / 2;
  // The points come out in ascending order. For order 4, i = 0, 1, 2, 3 gives k = 1, 0, 0, 1,
  // hence the abscissae -0.861, -0.340, 0.340, 0.861.
  const int k = i < half ? half - 1 - i : i - half;
  const GaussEntry e = kGauss[FirstEntryOfOrder(order) + k];
  return {i < half ? -e.abscissa : e.abscissa, e.weight};
}

// A point of a cell: its (u, v) and weight; the single weight when a direction has order 1.
struct CellPoint {
  double u, v, w;
};
CellPoint sp322_gauss_point(int order_u, int order_v, int i, int j, const double cell[4]) {
  // Order 1 puts the point at the middle of the interval and ignores the index.
  const GaussEntry gu = order_u == 1 ? GaussEntry{0.0, 1.0} : GaussPoint1D(order_u, i);
  const GaussEntry gv = order_v == 1 ? GaussEntry{0.0, 1.0} : GaussPoint1D(order_v, j);
  // Maps -1 .. 1 onto the cell, which is laid out as u low, u high, v low, v high. For u from 2 to
  // 6 an abscissa of 0.577 lands at 4 + 2 * 0.577 = 5.154. The weight is not scaled here; AddCell
  // applies the cell size once through its jacobian.
  const double u = 0.5 * (cell[0] + cell[1]) + 0.5 * (cell[1] - cell[0]) * gu.abscissa;
  const double v = 0.5 * (cell[2] + cell[3]) + 0.5 * (cell[3] - cell[2]) * gv.abscissa;
  const double w = order_u == 1 ? gv.weight : order_v == 1 ? gu.weight : gu.weight * gv.weight;
  return {u, v, w};
}

// The end of the step that starts at `start`: the next knot inside (start, end), else the end.
double StepEnd(double start, double end, const std::vector<double>& knots) {
  const double interval[2] = {start, end};
  const int tolerance_class = 0;
  for (double knot : knots) {
    int where = 0;
    h804(&knot, interval, &tolerance_class, &where);
    // The first hit is returned, so the knots have to be in ascending order for it to be the next
    // one. With knots 0, 0.3, 0.7, 1 the range 0 .. 1 is walked as 0 to 0.3, 0.3 to 0.7, 0.7 to 1.
    if (where == 3) return knot;
  }
  return end;
}

std::vector<double> KnotsOf(const SURF* surface, int direction) {
  constexpr int kCapacity = 1024;
  std::vector<double> knots(kCapacity);
  int n = 0;
  e0831(surface, &direction, &kCapacity, &n, knots.data());
  // The count is capped by the buffer size, so the vector never claims more values than it has
  // room for.
  knots.resize(static_cast<size_t>(std::min(n, kCapacity)));
  return knots;
}

// Adds one cell's integrals to the results: slot 0 the area, slot 1 the sum of point times normal
// (left alone for type 5), slots 2 to 4 the first moments, 5 to 7 the second moments and 8 to 10
// the products yz, xz, xy.
void AddCell(int type_code, int order, const SURF* surface, const double cell[4], double results[11]) {
  double sums[11] = {};
  for (int i = 0; i < order; ++i) {
    for (int j = 0; j < order; ++j) {
      const CellPoint g = sp322_gauss_point(order, order, i, j, cell);
      double p[3], du[3], dv[3];
      int status = 0;
      e8001(surface, &g.u, &g.v, p, du, dv, &status);
      if (status != 0)
        ERROR_raise(__FILE__, __LINE__, 820000 + status, "SP322: surface evaluation failed (%d)", status);
      // The normal is deliberately not made a unit vector: its length is the area of surface per
      // unit of u and v, so both the area and the flux terms need it as it is.
      const double n[3] = {du[1] * dv[2] - du[2] * dv[1], du[2] * dv[0] - du[0] * dv[2], du[0] * dv[1] - du[1] * dv[0]};
      const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
      sums[0] += length * g.w;
      double m = length * g.w;
      if (type_code != 5) {
        // The divergence theorem turns a volume integral into one over the boundary. Over a closed
        // surface with outward normals these sums are 3 times the volume, 4 times the first
        // moments and 5 times the second moments and products; no division by these factors
        // happens here.
        m = (p[0] * n[0] + p[1] * n[1] + p[2] * n[2]) * g.w;
        sums[1] += m;
      }
      const double x = p[0], y = p[1], z = p[2];
      const double terms[9] = {x, y, z, y * y + z * z, x * x + z * z, x * x + y * y, y * z, x * z, x * y};
      for (int k = 0; k < 9; ++k) sums[2 + k] += m * terms[k];
    }
  }
  // Half the cell width in each direction. For a flat cell 2 by 4 with unit normal the weights add
  // up to 4 and the jacobian is 2, giving the area 8.
  const double jacobian = 0.25 * (cell[1] - cell[0]) * (cell[3] - cell[2]);
  for (int k = 0; k < 11; ++k) results[k] += sums[k] * jacobian;
}

// Every call of the older interface is followed by the dispatcher, which clears the flag for 0.
void Check(int ifail) { qxerr(&ifail); }

}  // namespace

QXSECT_record_s& QXSECT_ask_record() { return g_record; }

// Sub-calculations are numbered from 1 and stored from 0. The reference is to the stored record
// itself, so a caller can fill it through this.
QXSECT_record_s& QXSECT_ask_partial_result(int sub_calculation) {
  if (sub_calculation < 1 || sub_calculation > 3) {
    ERROR_internal(__FILE__, __LINE__, "Section sub-calculation %d outside 1 to 3", sub_calculation);
  }
  return g_partial[sub_calculation - 1];
}

// Copies only the amount, centroid, second moments, products and radii. The other fields of the
// caller's record, the first moments among them, keep what they held.
void sp_section_partial_result(const int* sub_calculation, QXSECT_record_s* record) {
  const QXSECT_record_s& p = QXSECT_ask_partial_result(*sub_calculation);
  record->amount = p.amount;
  for (int k = 0; k < 3; ++k) {
    record->centroid[k] = p.centroid[k];
    record->second[k] = p.second[k];
    record->products[k] = p.products[k];
  }
  for (int k = 0; k < 7; ++k) record->radii[k] = p.radii[k];
}

// Merges the three partial results into the shared record, leaving it ready for
// sp_section_centroid_properties, which needs the amount, first and second moments and products
// set here.
void s403_collect_section_results() {
  QXSECT_record_s& r = g_record;
  double amount = 0.0, first[3] = {}, second[3] = {}, products[3] = {};
  for (int sub = 1; sub <= 3; ++sub) {
    QXSECT_record_s part;
    sp_section_partial_result(&sub, &part);
    amount += part.amount;
    for (int k = 0; k < 3; ++k) {
      // Centroids cannot be added directly, so each is turned back into a first moment. Amounts 2
      // and 2 with centroids at 1 and 3 give 2 + 6 = 8, and 8 / 4 = 2 for the whole. Second
      // moments and products add as they are, which requires all parts to be taken about the same
      // axes.
      first[k] += part.amount * part.centroid[k];
      second[k] += part.second[k];
      products[k] += part.products[k];
    }
  }
  r.amount = amount;
  const double inverse = InverseAmount(r);
  for (int k = 0; k < 3; ++k) {
    r.first[k] = first[k];
    r.centroid[k] = first[k] * inverse;
    r.second[k] = second[k];
    r.products[k] = products[k];
  }
}

// Completes the shared record for a plane section from its amount, first and second moments and
// the xy product. The section lies in the first two coordinates, so the third centroid coordinate
// and the out-of-plane terms are set to 0.
void sp_section_centroid_properties() {
  QXSECT_record_s& r = g_record;
  const double a = r.amount;
  const double inverse = InverseAmount(r);
  const double u = r.first[0] * inverse, v = r.first[1] * inverse;
  r.centroid[0] = u;
  r.centroid[1] = v;
  r.centroid[2] = 0.0;
  // Parallel-axis rule. A 2 by 3 rectangle with a corner at the origin has area 6, v = 1.5 and
  // second[0] = 18, so 18 - 6 * 2.25 = 4.5 about its centroid.
  r.c_second[0] = r.second[0] - a * v * v;
  r.c_second[1] = r.second[1] - a * u * u;
  r.c_second[2] = 0.0;
  r.c_products[0] = r.c_products[1] = 0.0;
  r.c_products[2] = r.products[2] - a * u * v;
  // For a plane section the polar moment is the plain sum of the two in-plane moments, unlike the
  // half sum used for solids.
  r.polar = r.c_second[0] + r.c_second[1];
  r.radii[0] = Radius(r.second[0], inverse);
  r.radii[1] = Radius(r.second[1], inverse);
  r.radii[2] = Radius(r.c_second[0], inverse);
  r.radii[3] = Radius(r.c_second[1], inverse);
  r.radii[4] = Radius(r.polar, inverse);
  // The in-plane tensor: the product enters with its sign turned, as in an inertia tensor.
  const double diagonal[3] = {r.c_second[0], r.c_second[1], 0.0};
  const double off[3] = {-r.c_products[2], 0.0, 0.0};
  sp_section_principal(diagonal, off, r.principal, r.axes);
}

// Completes the shared record for a solid. With a calculation type above 3 the first and second
// moments and products are also rewritten in the work axes, so running it again on the same record
// would transform them a second time.
void sp_mass_centroid_properties() {
  QXSECT_record_s& r = g_record;
  const double volume = r.amount;
  const double inverse = InverseAmount(r);
  double c[3] = {r.first[0] * inverse, r.first[1] * inverse, r.first[2] * inverse};
  // Centroidal moments (Ixx, Iyy, Izz) and products (Iyz, Ixz, Ixy) by the parallel-axis rule.
  double cm[3] = {r.second[0] - volume * (c[1] * c[1] + c[2] * c[2]),
                  r.second[1] - volume * (c[0] * c[0] + c[2] * c[2]),
                  r.second[2] - volume * (c[0] * c[0] + c[1] * c[1])};
  double cp[3] = {r.products[0] - volume * c[1] * c[2], r.products[1] - volume * c[0] * c[2],
                  r.products[2] - volume * c[0] * c[1]};
  if (r.calc_type > 3) {
    // The centroid is mapped in place, so the centroidal values above have to be worked out from
    // the old one first.
    map13(c, c);
    for (int k = 0; k < 3; ++k) r.first[k] = volume * c[k];
    // Rotate the centroidal tensor into the work axes: T' = M T M^T with M the axes by rows.
    const double tensor[9] = {cm[0], -cp[2], -cp[1], -cp[2], cm[1], -cp[0], -cp[1], -cp[0], cm[2]};
    double axes_t[9];
    double rotated[9];
    double work_axes[9];
    // Loads the frame into the common block before its nine axis values are read in the loop
    // below.
    WCS__load_frame_into_acom();
    for (int i = 0; i < 9; ++i) work_axes[i] = acom.real(ACOM_WORK_AXES + i);
    h110(work_axes, axes_t);
    rotate_tensor_3x3(tensor, axes_t, rotated);
    cm[0] = rotated[0];
    cm[1] = rotated[4];
    cm[2] = rotated[8];
    // The tensor holds the products with their sign turned, so they are turned back here. Elements
    // 5, 2 and 1 are yz, xz and xy of the row-wise matrix.
    cp[0] = -rotated[5];
    cp[1] = -rotated[2];
    cp[2] = -rotated[1];
    // Shifts the rotated centroidal moments back to the origin with the mapped centroid, the
    // reverse of the subtraction above.
    r.second[0] = cm[0] + volume * (c[1] * c[1] + c[2] * c[2]);
    r.second[1] = cm[1] + volume * (c[0] * c[0] + c[2] * c[2]);
    r.second[2] = cm[2] + volume * (c[0] * c[0] + c[1] * c[1]);
    r.products[0] = cp[0] + volume * c[1] * c[2];
    r.products[1] = cp[1] + volume * c[0] * c[2];
    r.products[2] = cp[2] + volume * c[0] * c[1];
  }
  for (int k = 0; k < 3; ++k) {
    r.centroid[k] = c[k];
    r.c_second[k] = cm[k];
    r.c_products[k] = cp[k];
  }
  // Each squared coordinate occurs in two of the three moments, so half their sum is the integral
  // of the squared distance from the centroid. A unit cube has three moments of 1/6 and a polar
  // value of 1/4.
  r.polar = 0.5 * (cm[0] + cm[1] + cm[2]);
  for (int k = 0; k < 3; ++k) {
    r.radii[k] = Radius(r.second[k], inverse);
    r.radii[3 + k] = Radius(cm[k], inverse);
  }
  r.radii[6] = Radius(r.polar, inverse);
  // The off-diagonals go in the order xy, xz, yz, the reverse of the record's products.
  const double off[3] = {-cp[2], -cp[1], -cp[0]};
  sp_section_principal(cm, off, r.principal, r.axes);
  const double* a0 = r.axes;
  const double* a1 = r.axes + 3;
  // The third axis is replaced by the cross product of the first two, which makes the set
  // right-handed.
  r.axes[6] = a0[1] * a1[2] - a0[2] * a1[1];
  r.axes[7] = a0[2] * a1[0] - a0[0] * a1[2];
  r.axes[8] = a0[0] * a1[1] - a0[1] * a1[0];
}

void sp322(const int* type_code, const double* tolerance, const SURF* surface, const double limits[4],
           double results[11]) {
  for (int k = 0; k < 11; ++k) results[k] = 0.0;
  const int order = GaussOrder(*tolerance);
  // Only these types are cut at their knots, since a spline is smooth only between them and Gauss
  // points spread across a knot would lose accuracy. Other types are integrated as a single cell.
  const bool spline = *type_code >= 19 && *type_code <= 24;
  const std::vector<double> u_knots = spline ? KnotsOf(surface, 1) : std::vector<double>{};
  const std::vector<double> v_knots = spline ? KnotsOf(surface, 2) : std::vector<double>{};
  double v_start = limits[2];
  while (true) {
    const double v_end = StepEnd(v_start, limits[3], v_knots);
    double u_start = limits[0];
    while (true) {
      const double u_end = StepEnd(u_start, limits[1], u_knots);
      const double cell[4] = {u_start, u_end, v_start, v_end};
      // Each pass runs before the end test, so at least one cell is added even when the limits
      // coincide.
      AddCell(*type_code, order, surface, cell, results);
      u_start = u_end;
      if (h805(&u_start, &limits[1]) != 0) break;
    }
    v_start = v_end;
    if (h805(&v_start, &limits[3]) != 0) break;
  }
}

namespace {

// The point and unit normal at the middle of a surface entity: a bounded plane at the middle of
// its first boundary edge, any other surface at the middle of its parameter box; the normal turned
// by the entity's orientation.
void SurfaceEntityMidpoint(tag_t entity, int subtype, double point[3], double normal[3], int* orientation,
                           int* status) {
  // The parameter box in srfdat and the e8001 form without a surface argument depend on this call
  // having been made for the entity.
  e8009(&entity, status);
  if (*status != 0) return;
  // Point, u derivative and v derivative, three values each; both branches fill the same layout.
  double values[9] = {};
  if (subtype == ES_TYPE_BND_PLANE) {
    tag_t surface = NULL_TAG;
    int answer = 0;
    sp314_type22_surface_midpoint(&entity, &surface, values, &answer);
    if (answer != 1) {
      *status = SRFDAT_ERR_NO_POINT;
      return;
    }
  } else {
    const double u = 0.5 * (srfdat.box[0] + srfdat.box[1]);
    const double v = 0.5 * (srfdat.box[2] + srfdat.box[3]);
    e8001(&u, &v, values, values + 3, values + 6, status);
    if (*status != 0) return;
  }
  for (int k = 0; k < 3; ++k) point[k] = values[k];
  const double* du = values + 3;
  const double* dv = values + 6;
  const double n[3] = {du[1] * dv[2] - du[2] * dv[1], du[2] * dv[0] - du[0] * dv[2], du[0] * dv[1] - du[1] * dv[0]};
  const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  // Parallel or vanishing derivatives, as at a pole, give no normal. The point has already been
  // written by then, while the normal and orientation are left as they were.
  if (length == 0.0) {
    *status = SRFDAT_ERR_NO_POINT;
    return;
  }
  es1618(&entity, orientation);
  for (int k = 0; k < 3; ++k) normal[k] = *orientation * n[k] / length;
}

}  // namespace

// A legacy surface entity is evaluated directly; any other entity is first resolved to a face. In
// both cases the normal returned already includes the orientation, so a caller must not apply it
// again.
void sp314(const tag_t* entity, double point[3], double normal[3], int* orientation, int* normal_direction,
           int* status) {
  int type = 0, subtype = 0;
  RM_ask_entity_type_and_subtype(*entity, &type, &subtype);
  if (type == ES_TYPE_LEGACY_FACE) {
    *normal_direction = 0;
    *orientation = 1;
    SurfaceEntityMidpoint(*entity, subtype, point, normal, orientation, status);
    return;
  }
  tag_t face = NULL_TAG;
  int flag = 0;
  unsigned int asked = *entity;
  es7034(&asked, &face, &flag);
  // The second lookup is tried only when the first finds no face.
  if (face == NULL_TAG) {
    const int code = 4000;
    es7033(entity, &code, &face);
  }
  if (face == NULL_TAG) ERROR_internal(__FILE__, __LINE__, "SP314: No valid face on entity %u\n", *entity);
  *normal_direction = NORMDR_ask_value(face);
  *orientation = 1;
  if (Kora::ModlUtils::DoesInputTagHavePSMLightWeight(face)) {
    *status = QX_face_ask_normal_and_vertex_of_PSMFace(face, point, normal);
    return;
  }
  int reversed = 0;
  *status = QX_ask_face_normal_at_midpoint(face, point, normal, &reversed);
  if (reversed != 0) {
    *orientation = -1;
    // Turned together with the orientation, so normal times orientation still gives the direction
    // the query returned.
    for (int k = 0; k < 3; ++k) normal[k] = -normal[k];
  }
}

void sp312b(int* list, int* count) {
  *count = 0;
  *list = 0;
  const int integer_list = 10001;
  int ifail = 0;
  crlist(&integer_list, list, &ifail);
  Check(ifail);
  // Check has just passed this call's status to qxerr, so the flag tells whether the list was
  // made.
  if (vkierr.flag != 0) return;
  int n = 0;
  b231(&n);
  // Selection positions count from 1.
  for (int i = 1; i <= n; ++i) {
    tag_t entity = NULL_TAG;
    b232(&i, &entity);
    int type = 0, subtype = 0;
    RM_ask_entity_type_and_subtype(entity, &type, &subtype);
    if (type != 70 && subtype != 2) gt310(&entity);
    ++*count;
    const int append = 0, one = 1;
    const int value = static_cast<int>(entity);
    ptinli(list, &append, &one, &value, &ifail);
    Check(ifail);
    if (vkierr.flag != 0) return;
  }
}
