// The face parameter grid work file: the (u, v) points of a regular grid that lie on a face,
// each constant-u line closed by its exact entry and exit points, written through the host's
// work-file routines.
#include <es_solids.h>
#include <gemkor/ki.h>
#include <gemkor/ki_curve_face.h>
#include <gemkor/qw_query_body.h>
#include <gemkor/qw_query_ki.h>
#include <kora/error.h>
#include <kora/hgeom_params.h>
#include <kora/legacy_commons.h>
#include <kora/sm.h>
#include <kora/srfcrv.h>
#include <kora/work_files.h>
#include <qx_face_grid.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Legacy parameter-bound kinds read here.
constexpr int kBoundPeriodic = 13701;
// IsPeriodic accepts both periodic kinds, while the closed-line tests in WriteLine compare with
// kBoundPeriodic alone.
constexpr int kBoundPeriodicOld = 13736;
constexpr int kBoundLine = 13733;  // a direction along which the iso-lines are clipped to the face's box

constexpr int kClassLine = 3001;
constexpr int kClassOffset = 4008;
constexpr int kClassForeign = 4011;
constexpr int kClassFace = 5004;

// Statuses of the iso-curve that mean there is none at that u value.
constexpr int kNoIsoCurve = 532;
// Either status makes WriteLine leave out that line; other non-zero statuses end the whole grid.
constexpr int kNotOnSurface = 915;

// A legacy failure status that ends the routine.
struct Stop {
  // Thrown from any depth and caught in qxfgrd, which hands the number to the caller as the
  // status.
  int status;
};

void Check(int status) {
  if (status != 0) throw Stop{status};
}

// Kernel entities deleted when the scope ends (tags of 0 are skipped).
class Temporaries {
 public:
  Temporaries() = default;
  // Two copies would delete the same kernel entities twice.
  Temporaries(const Temporaries&) = delete;
  Temporaries& operator=(const Temporaries&) = delete;
  ~Temporaries() { Clear(); }
  void Add(int tag) {
    if (tag != 0) tags_.push_back(tag);
  }
  void Clear() {
    // Deletion failures are ignored because this also runs from the destructor, possibly while a
    // Stop is on its way up, when a second exception would end the program.
    for (int tag : tags_) {
      int ifail = 0;
      KI_delent(&tag, &ifail);
    }
    tags_.clear();
  }

 private:
  std::vector<int> tags_;
};

bool IsPeriodic(int kind) { return kind == kBoundPeriodic || kind == kBoundPeriodicOld; }

// Kinds of the curve-face intersection points.
bool ContinuesRun(int kind) { return kind == 14803 || kind == 14805 || kind == 14807 || kind == 14812; }
// These kinds are skipped between runs. Once a run has begun, the first kind that ContinuesRun
// refuses closes it, even if it is one of these.
bool PassedOver(int kind) { return kind == 14804 || kind == 14806 || kind == 14808 || kind == 14809 || kind == 14813; }
constexpr int kIsolated = 14810;

// The file holds a count followed by (u, v) pairs. The number of pairs is known only at the end,
// so Reset is called twice: first with 0 to put the count in its place, then with the real number
// to overwrite it.
class GridFile {
 public:
  explicit GridFile(int unit) : unit_(unit) {}

  void Reset(int count) {
    Check(Rewind());
    Check(WriteCount(count));
  }
  void Point(double u, double v) {
    const double uv[2] = {u, v};
    const int two = 2;
    int status = 0;
    wf223(&unit_, &two, uv, &status);
    Check(status);
    // Reached after the status check, so a pair whose write failed is not counted.
    ++written_;
  }
  int Written() const { return written_; }

 private:
  int Rewind() {
    int status = 0;
    wf243(&unit_, &status);
    return status;
  }
  int WriteCount(int count) {
    const int one = 1;
    int status = 0;
    wf222(&unit_, &one, &count, &status);
    return status;
  }

  int unit_;
  int written_ = 0;
};

// Needs n of at least 2, or it divides by zero; qxfgrd checks that. From 0 to 10 with n = 5, i = 2
// gives 0 + 2 * 10 / 4 = 5.
double GridValue(double low, double high, int n, int i) { return low + i * (high - low) / (n - 1); }

std::vector<double> RealList(int list, int count) {
  std::vector<double> values(static_cast<size_t>(count));
  // An empty list is answered without asking the kernel, so the list tag may then be 0.
  if (count == 0) return values;
  const int first = 1;
  int ifail = 0;
  KI_gtrlli(&list, &first, &count, values.data(), &ifail);
  Check(ifail);
  return values;
}

std::vector<int> IntList(int list, int count) {
  std::vector<int> values(static_cast<size_t>(count));
  if (count == 0) return values;
  const int first = 1;
  int ifail = 0;
  KI_gtinli(&list, &first, &count, values.data(), &ifail);
  Check(ifail);
  return values;
}

// What WriteLine needs to know of the surface. Kinds 0 and 1 belong to u, 2 and 3 to v. The period
// has a meaning only while v_periodic is set.
struct Surface {
  int tag = 0;
  int kinds[4] = {0, 0, 0, 0};
  bool v_periodic = false;
  double v_start = 0.0;
  double period = 0.0;
  bool HasKind(int kind) const { return std::find(std::begin(kinds), std::end(kinds), kind) != std::end(kinds); }
};

// Brings a v value into the surface's period.
double IntoPeriod(const Surface& s, double v) {
  // fmod keeps the sign of its first argument, hence the correction after it. With v_start 0 and
  // period 6, v = -1 gives -1 and then 5. The period must be positive.
  double w = std::fmod(v - s.v_start, s.period);
  if (w < 0) w += s.period;
  return s.v_start + w;
}

// The points of one constant-u line: the runs across the face with the grid's v values inside.
void WriteLine(GridFile& file, const Surface& surf, int face, double u, double v_low, double v_high, int nv,
               double box[6]) {
  // Each return and each throw below deletes the curves and lists made for this line.
  Temporaries temporaries;
  const int token = KI_CPCU_constant_u_c;
  int curve = 0, ifail = 0;
  KI_crcpcu(&surf.tag, &token, &u, &curve, &ifail);
  if (ifail == kNoIsoCurve || ifail == kNotOnSurface) return;
  Check(ifail);
  temporaries.Add(curve);

  double range[2];
  int kinds[2];
  KI_encupa(&curve, range, kinds, &ifail);
  Check(ifail);
  std::sort(std::begin(kinds), std::end(kinds));
  const bool closed = kinds[0] == kBoundPeriodic || kinds[1] == kBoundPeriodic;

  // The iso-curve at constant u has v as its parameter, so the grid's v limits serve directly as
  // curve parameters.
  double t0 = v_low, t1 = v_high;
  int cls = 0;
  const int class_item = KI_ENENTY_hierarchy;
  int hierarchy[3] = {0, 0, 0};
  KI_enenty(&curve, &class_item, hierarchy, &ifail);
  Check(ifail);
  cls = hierarchy[2];
  // A straight line can run far beyond the face, so it is cut to the face's box before the
  // intersection.
  if (surf.HasKind(kBoundLine) && cls == kClassLine) {
    double p0[3], p1[3];
    const int no_derivatives = 0;
    KI_enpopc(&curve, &v_low, &no_derivatives, p0, &ifail);
    Check(ifail);
    KI_enpopc(&curve, &v_high, &no_derivatives, p1, &ifail);
    Check(ifail);
    int n_segments = 0;
    double t[2] = {0, 0};
    hp6357(p0, p1, box, &n_segments, t);
    // No segment means that the line misses the box and has no points on the face.
    if (n_segments == 0 || v_high - v_low < 1e-8) return;
    // The clip answers in fractions of the segment. For v from 0 to 10 and fractions 0.25 and
    // 0.75, the curve is used from 2.5 to 7.5.
    t0 = v_low + t[0] * (v_high - v_low);
    t1 = v_low + t[1] * (v_high - v_low);
  }
  if ((surf.kinds[2] == kBoundPeriodic || surf.kinds[3] == kBoundPeriodic) && closed) {
    // A closed line is made again on the face, so that it starts where the face does.
    int n_made = 0;
    int* made = nullptr;
    const int code = SRFCRV_create_iso_curve_tags(face, SRFCRV_constant_u, 1, &u, &n_made, &made);
    // Registered before the code is checked, so that curves made by a call that then failed are
    // deleted too.
    for (int i = 0; i < n_made; ++i) temporaries.Add(made[i]);
    // Taken out before the array is released. The curve made earlier stays in temporaries and is
    // still deleted.
    const int first = n_made > 0 ? made[0] : 0;
    SM_free(made);
    Check(code);
    if (first == 0) return;
    curve = first;
    KI_encupa(&curve, range, kinds, &ifail);
    Check(ifail);
  }

  // The intersection takes its limits as two points in space, the start in the first three values
  // and the end in the last three.
  double bounds[6];
  const int no_derivatives = 0;
  KI_enpopc(&curve, &t0, &no_derivatives, bounds, &ifail);
  Check(ifail);
  KI_enpopc(&curve, &t1, &no_derivatives, bounds + 3, &ifail);
  Check(ifail);
  int n = 0, positions = 0, curve_params = 0, face_params = 0, point_kinds = 0;
  KI_incufa(&curve, bounds, &face, &n, &positions, &curve_params, &face_params, &point_kinds, &ifail);
  // Handed over before the status check for the same reason as the curves above; lists that were
  // not made are 0 and are skipped.
  for (int list : {positions, curve_params, face_params, point_kinds}) temporaries.Add(list);
  Check(ifail);
  if (n == 0) return;
  // The parameters come as (u, v) pairs, so point k has its v at index 2k + 1.
  const std::vector<double> uv = RealList(face_params, 2 * n);
  const std::vector<int> kind = IntList(point_kinds, n);
  // A single point cannot bound a run, so it is written whatever its kind.
  if (n == 1) {
    file.Point(u, uv[1]);
    return;
  }
  const double tol = EQ_ask_number_tolerance();
  int k = 0;
  while (k < n) {
    if (PassedOver(kind[k])) {
      ++k;
      continue;
    }
    if (kind[k] == kIsolated) {
      file.Point(u, uv[2 * k + 1]);
      ++k;
      continue;
    }
    double start = uv[2 * k + 1];
    ++k;
    // Points that continue the run move its start forward. With an opening point at v = 1, a
    // continuing one at 2 and a closing one at 5, the run written is 2 to 5.
    while (k < n && ContinuesRun(kind[k])) {
      start = uv[2 * k + 1];
      ++k;
    }
    if (k >= n) break;  // a run the face never closes
    double end = uv[2 * k + 1];
    ++k;
    // An end that is not beyond the start is an empty or reversed run, dropped unless v is
    // periodic, where it may cross the seam. With v_start 0 and period 6, a run from 5 to 1
    // becomes 5 to 7.
    if (start + tol > end) {
      if (!surf.v_periodic) continue;
      start = IntoPeriod(surf, start);
      end = IntoPeriod(surf, end);
      if (start + tol > end) end += surf.period;
    }
    file.Point(u, start);
    for (int j = 0; j < nv; ++j) {
      const double v = GridValue(v_low, v_high, nv, j);
      if (v > end) break;
      // Grid values within the tolerance of either end are left out, since the ends are written
      // themselves. A run from 2 to 5 on a grid of step 1 gives 2, 3, 4, 5 with no point twice.
      if (v >= start + tol && v <= end - tol) file.Point(u, v);
    }
    file.Point(u, end);
  }
}

// Chooses between two ways: a face that is a full parameter rectangle gets a plain grid, and
// others are cut line by line in WriteLine. The order in the file differs: v is the outer loop in
// the first way, u in the second.
void LayGrid(unsigned int face_tag, const double u_range[2], const double v_range[2], int nu, int nv, GridFile& file) {
  int face = 0;
  es7010_occ(&face_tag, &face);
  if (face == 0) throw Stop{914};
  int surf = 0, reversed = 0, ifail = 0;
  KI_idsoff(&face, &surf, &reversed, &ifail);
  Check(ifail);
  int rectangular = 0;
  double own[4];
  KI_enfapr(&face, &rectangular, own, &ifail);
  Check(ifail);

  // The face's own limits replace the caller's ranges here. No intersection is needed, and exactly
  // nu * nv points are written.
  if (rectangular == 1) {
    for (int j = 0; j < nv; ++j) {
      for (int i = 0; i < nu; ++i) file.Point(GridValue(own[0], own[1], nu, i), GridValue(own[2], own[3], nv, j));
    }
    return;
  }

  int type = 0, sense = 0;
  double point[3], direction[3], value_1 = 0, value_2 = 0;
  KI_outsur(&surf, &type, point, direction, &value_1, &value_2, &sense, &ifail);
  Check(ifail);
  Surface s;
  double ranges[4];
  // The ranges and kinds are read from the face's first surface, before a copy may take its place
  // below.
  KI_ensupa(&surf, ranges, s.kinds, &ifail);
  Check(ifail);
  s.v_periodic = IsPeriodic(s.kinds[2]) || IsPeriodic(s.kinds[3]);
  s.v_start = ranges[2];
  s.period = ranges[3] - ranges[2];
  // IntoPeriod divides by the period, so one that is zero, negative or not a number switches the
  // wrapping off.
  if (s.v_periodic && !(s.period > 0.0)) s.v_periodic = false;

  // Offset and foreign surfaces are worked on through a face of their own.
  Temporaries copies;
  // The copy's sheet must outlive the WriteLine calls, so its holder sits at function level and
  // deletes it when the grid is done.
  if (type == kClassOffset || type == kClassForeign) {
    int sheet = 0;
    KI_crshfa(&face, &sheet, &ifail);
    Check(ifail);
    copies.Add(sheet);
    int faces = 0;
    const int face_class = kClassFace;
    KI_idcoen(&sheet, &face_class, &faces, &ifail);
    Check(ifail);
    copies.Add(faces);
    const std::vector<int> copied = [&] {
      int count = 0;
      KI_colist(&faces, &count, &ifail);
      Check(ifail);
      std::vector<int> tags(static_cast<size_t>(count));
      const int first = 1;
      if (count > 0) KI_gttgli(&faces, &first, &count, tags.data(), &ifail);
      Check(ifail);
      return tags;
    }();
    if (copied.empty()) throw Stop{QW_ERROR_internal};
    face = copied[0];
    // The surface is asked again because the iso-curves must come from the surface of the face
    // they are intersected with, now the copy.
    KI_idsoff(&face, &surf, &reversed, &ifail);
    Check(ifail);
  }
  s.tag = surf;
  double box[6];
  // Taken after the possible change of face, so the clipping box belongs to the face in use.
  KI_enbxen(&face, box, &ifail);
  Check(ifail);

  for (int i = 0; i < nu; ++i) {
    WriteLine(file, s, face, GridValue(u_range[0], u_range[1], nu, i), v_range[0], v_range[1], nv, box);
  }
}

}  // namespace

void qxfgrd(const unsigned int* face, const double* u_range, const double* v_range, const int* nu, const int* nv,
            const int* work_file, int* status) {
  // Without a place for the status nothing is done, not even on the file.
  if (!status) return;
  *status = 0;
  if (!work_file) {
    *status = QX_FGRD_ERR_BAD_GRID;
    return;
  }
  GridFile file(*work_file);
  try {
    // Comes before the arguments are checked, so that a refused call leaves a file that reads as
    // empty.
    file.Reset(0);
    // One value in a direction leaves no step between values: no grid can be laid.
    const auto finite = [](const double* r) { return r && std::isfinite(r[0]) && std::isfinite(r[1]); };
    // The pointers are tested before they are read, and the order of the terms matters for that.
    if (!face || !nu || !nv || *nu < 2 || *nv < 2 || !finite(u_range) || !finite(v_range)) {
      throw Stop{QX_FGRD_ERR_BAD_GRID};
    }
    LayGrid(*face, u_range, v_range, *nu, *nv, file);
    file.Reset(file.Written());
  } catch (const Stop& stop) {
    *status = stop.status;
  } catch (const Kora::Error::Exception& error) {
    // Host error codes are brought to the legacy numbers: 903 becomes 901, 820005 becomes 5, and
    // codes up to 820000 pass unchanged.
    const int code = error.askCode();
    *status = code == 903 ? 901 : code > 820000 ? code - 820000 : code;
  }
  if (*status != 0) {
    // What was written stays behind the count 0 the file begins with.
    int ignored = 0;
    // The work-file routines are called directly, because GridFile would throw on a failure. Their
    // statuses are ignored so that the caller sees the first error.
    wf243(work_file, &ignored);
    const int one = 1, zero = 0;
    wf222(work_file, &one, &zero, &ignored);
  }
}
