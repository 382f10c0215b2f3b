// Legacy curves made from view-rendering data: lines, arcs, circles, elliptical arcs, ellipses and
// splines through points, filtered by the drawing's dashed and hidden-edge settings, made view
// dependent on the work view when the creation mode asks it, and shown or handed to hidden lines.
#include <kora/bcurve_points.h>
#include <kora/conic.h>
#include <kora/context_points.h>
#include <kora/cu_mode.h>
#include <kora/curve_display.h>
#include <kora/drawing_interface.h>
#include <kora/dss_solid_settings.h>
#include <kora/dss_view.h>
#include <kora/error.h>
#include <kora/es_entity_display.h>
#include <kora/fcp_channels.h>
#include <kora/hgeom_angles.h>
#include <kora/hidlin.h>
#include <kora/legacy_commons.h>
#include <kora/legacy_curves.h>
#include <kora/matrix_entities.h>
#include <kora/part_state.h>
#include <kora/work_files.h>
#include <qx_cuts.h>
#include <qx_view_curves.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr const char* kPointsFile = "TMPFIL";
constexpr int kDashedFont = 2;
constexpr int kViewDependentMark = 1;
constexpr int kHiddenLineOneCurve = 2;

double Dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

void Cross(const double a[3], const double b[3], double out[3]) {
  out[0] = a[1] * b[2] - a[2] * b[1];
  out[1] = a[2] * b[0] - a[0] * b[2];
  out[2] = a[0] * b[1] - a[1] * b[0];
}

void Unit(const double in[3], double out[3]) {
  const double length = std::sqrt(Dot(in, in));
  if (!(length > 1e-12)) {
    ERROR_raise(__FILE__, __LINE__, QX_ERR_BAD_WIRE_CURVE_DATA, "A direction of wire curve data has no length");
  }
  for (int k = 0; k < 3; ++k) out[k] = in[k] / length;
}

// A point of the data in model units, moved from the work part's frame into the display's.
void Point(const double* data, bool move, double out[3]) {
  double scaled[3];
  for (int k = 0; k < 3; ++k) scaled[k] = data[k] * qxsfac.kernel_to_model;
  if (move) {
    CONTEXT_adjust_point(CONTEXT_GEOM_WORK, CONTEXT_GEOM_DISPLAY, scaled, out);
  } else {
    for (int k = 0; k < 3; ++k) out[k] = scaled[k];
  }
}

void Direction(const double* data, double out[3]) {
  double moved[3];
  CONTEXT_adjust_csys_point(CONTEXT_GEOM_WORK, CONTEXT_GEOM_DISPLAY, data, moved);
  Unit(moved, out);
}

// A frame (rows x, y, z) whose z axis is the normal.
void FrameOfNormal(const double normal[3], double frame[9]) {
  const double* z = normal;
  const double seed[3] = {std::fabs(z[0]) < 0.9 ? 1.0 : 0.0, std::fabs(z[0]) < 0.9 ? 0.0 : 1.0, 0.0};
  double x[3], y[3];
  const double along = Dot(seed, z);
  const double off[3] = {seed[0] - along * z[0], seed[1] - along * z[1], seed[2] - along * z[2]};
  Unit(off, x);
  Cross(z, x, y);
  MTX3_init_x_y_z(x, y, z, frame);
}

// A frame whose x axis is the first direction and whose x-y plane holds the second.
void FrameOfAxes(const double first[3], const double second[3], double frame[9]) {
  double y[3], z[3];
  const double along = Dot(second, first);
  const double off[3] = {second[0] - along * first[0], second[1] - along * first[1], second[2] - along * first[2]};
  Unit(off, y);
  Cross(first, y, z);
  MTX3_init_x_y_z(first, y, z, frame);
}

// Coordinates of a model point in the frame.
void InFrame(const double frame[9], const double p[3], double out[3]) {
  for (int r = 0; r < 3; ++r) out[r] = Dot(frame + 3 * r, p);
}

// The angle of a point about the centre in the frame's x-y plane, each axis divided by its scale.
double AngleOf(const double frame[9], const double centre[3], const double point[3], double sx, double sy) {
  const double rel[3] = {point[0] - centre[0], point[1] - centre[1], point[2] - centre[2]};
  double local[3];
  InFrame(frame, rel, local);
  const double v[3] = {local[0] / sx, local[1] / sy, 0.0};
  double angle = 0.0;
  h053(v, &angle);
  return angle;
}

// An end angle that is not past the start goes round once more: equal angles make a full turn.
double EndAfterStart(double start, double end) { return end > start ? end : end + kTwoPi; }

tag_t Matrix(const double frame[9]) { return ES_create_matrix_in_part(NULL_TAG, frame, MATRIX_FORM_ORTHONORMAL); }

tag_t MakeArc(const double centre[3], const double normal[3], double radius, double start, double end) {
  double frame[9];
  FrameOfNormal(normal, frame);
  double data[6];
  InFrame(frame, centre, data);
  data[3] = radius;
  data[4] = start;
  data[5] = end;
  const tag_t matrix = Matrix(frame);
  tag_t arc = NULL_TAG;
  es0500(&matrix, data, &arc);
  return arc;
}

tag_t MakeEllipse(const double centre[3], const double frame[9], double a, double b, double t0, double t1) {
  double c[3];
  InFrame(frame, centre, c);
  const double data[13] = {t0, t1, c[2], c[0] + a * std::cos(t0), c[1] + b * std::sin(t0), c[0] + a * std::cos(t1),
                           c[1] + b * std::sin(t1), c[0], c[1], a, b, 0.0, 1.0};
  const tag_t matrix = Matrix(frame);
  const int type = CONIC_TYPE_ELLIPSE;
  tag_t ellipse = NULL_TAG;
  int status = 0;
  es0600(&type, &matrix, data, &ellipse, &status);
  if (status != 0) ERROR_raise(__FILE__, __LINE__, status, "No ellipse of semi-axes %g and %g can be made", a, b);
  return ellipse;
}

// The scratch unit of the points file, closed (and the file gone) however the spline ends.
class PointsFile {
 public:
  PointsFile() {
    const int length = static_cast<int>(std::strlen(kPointsFile));
    int status = 0;
    wf101(kPointsFile, &length, &unit_, &status);
    Check(status);
  }
  ~PointsFile() {
    int status = 0;
    wf131(&unit_, &status);
  }
  PointsFile(const PointsFile&) = delete;
  PointsFile& operator=(const PointsFile&) = delete;
  int unit() const { return unit_; }
  static void Check(int status) {
    if (status != 0) ERROR_raise(__FILE__, __LINE__, status, "The points of a spline could not pass through \"TMPFIL\"");
  }

 private:
  int unit_ = 0;
};

tag_t MakeSpline(int n, const double* data) {
  if (n < 2) {
    ERROR_raise(__FILE__, __LINE__, QX_ERR_BAD_WIRE_CURVE_DATA, "A spline of wire curve data needs 2 points, not %d",
                n);
  }
  const bool move = CONTEXT_ask_in_context();
  std::vector<double> points(3 * static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) Point(data + 3 * static_cast<size_t>(i), move, &points[3 * static_cast<size_t>(i)]);
  const int degree = n < 4 ? n - 1 : 3;
  PointsFile file;
  int status = 0;
  const int unit = file.unit();
  wf228(&unit, &n, points.data(), &status);
  PointsFile::Check(status);
  tag_t spline = NULL_TAG;
  k09001(&degree, &spline, &status);
  PointsFile::Check(status);
  return spline;
}

tag_t Make(int n_points, const double* data, int kind) {
  const double k2m = qxsfac.kernel_to_model;
  double centre[3], normal[3], start[3], end[3], first[3], second[3], frame[9];
  switch (kind) {
    case 1:
      Point(data, true, start);
      Point(data + 3, true, end);
      return ES_create_line_in_part(NULL_TAG, start, end);
    case 2:
    case 3: {
      Point(data, true, centre);
      Direction(data + 3, normal);
      const double radius = data[6] * k2m;
      if (kind == 3) return MakeArc(centre, normal, radius, 0.0, kTwoPi);
      Point(data + 7, true, start);
      Point(data + 10, true, end);
      FrameOfNormal(normal, frame);
      const double a0 = AngleOf(frame, centre, start, 1.0, 1.0);
      return MakeArc(centre, normal, radius, a0, EndAfterStart(a0, AngleOf(frame, centre, end, 1.0, 1.0)));
    }
    case 4:
    case 5: {
      Point(data, true, centre);
      Direction(data + 3, first);
      Direction(data + 6, second);
      const double a = data[9] * k2m, b = data[10] * k2m;
      if (!(a > 0.0) || !(b > 0.0)) {
        ERROR_raise(__FILE__, __LINE__, QX_ERR_BAD_WIRE_CURVE_DATA, "Semi-axes %g and %g make no ellipse", a, b);
      }
      FrameOfAxes(first, second, frame);
      if (kind == 5) return MakeEllipse(centre, frame, a, b, 0.0, kTwoPi);
      Point(data + 11, true, start);
      Point(data + 14, true, end);
      const double t0 = AngleOf(frame, centre, start, a, b);
      return MakeEllipse(centre, frame, a, b, t0, EndAfterStart(t0, AngleOf(frame, centre, end, a, b)));
    }
    case 6:
      return MakeSpline(n_points, data);
    default:
      ERROR_raise(__FILE__, __LINE__, QX_ERR_BAD_WIRE_CURVE_DATA, "Wire curve data of kind %d are not known", kind);
  }
}

bool Dashed(int code) { return code == QX_WIRE_CODE_HIDDEN_EDGE || code == QX_WIRE_CODE_DASHED; }

// In a drawing, dashed codes are drawn only with dashed display on, and hidden edges not while
// hidden edges are erased.
bool SkippedInDrawing(int code) {
  const Kora::Drafting::IDrawingInterface* drawing = Kora::Drafting::IDrawingInterface::GetInterface();
  if (drawing == nullptr || !drawing->IsDrawingShown(Kora::Part::Context::GetCoreRootPartTag())) return false;
  if (Dashed(code) && !DSS_SOLID_ask_dashed_status()) return true;
  return code == QX_WIRE_CODE_HIDDEN_EDGE && DSS_SOLID_ask_ehe_status();
}

}  // namespace

void qxugwr(const int* n_points, const double* data, const int* kind, const int* code, tag_t* curve) {
  *curve = NULL_TAG;
  if (SkippedInDrawing(*code)) return;
  const tag_t made = Make(*n_points, data, *kind);

  int mode = 0;
  cu0007(&mode);
  if (mode == 1 && !CONTEXT_ask_in_context()) {
    int dependent = 0;
    es0009(&made, &dependent);
    const tag_t work_view = DSS_VIEW_ask_work_view();
    if (dependent == 0 && work_view != NULL_TAG) {
      es0039(&made, &kViewDependentMark);
      ES_VDG_make_dependent(made, work_view);
    }
  }
  if (Dashed(*code)) ES_write_font(made, kDashedFont);
  if (hidlin.field(HIDLIN_PROCESSING) == 1) {
    hl205(&made, &kHiddenLineOneCurve);
  } else {
    gt307(&made);
  }
  *curve = made;
}
