// Kernel mass evaluation of the legacy routines: the evaluator over the kernel's mass properties,
// the single-body and list forms of qxmass3D (the list form with iterated accuracy, convergence
// and the full legacy result array), area properties through the older interface, and the sample
// index of a point on the selection path.
#include <es_solids.h>
#include <gemkor/gemkor.h>
#include <kernel/legacy/mass_eval.h>
#include <kernel/occurrences.h>
#include <kora/context.h>
#include <kora/density_alter.h>
#include <kora/error.h>
#include <kora/legacy_commons.h>
#include <kora/legacy_math.h>
#include <kora/occ.h>
#include <kora/part.h>
#include <kora/part_structure.h>
#include <kora/rdebug.h>
#include <kora/tag.h>
#include <kora/vec3.h>
#include <qx_mass.h>
#include <qx_occurrences.h>
#include <qxerr.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// The number a raised zero-mass failure carries; qxmass_eval matches it to turn that one exception
// back into a plain status.
constexpr int kZeroMassHostCode = 820000 + QXMASS_ERR_ZERO_MASS;
// Values no larger than this count as zero in the convergence test, and a tolerance this small
// leaves its value unwatched.
constexpr double kWatchedZero = 1e-10;
constexpr double kIdentityTolerance = 1e-15;
constexpr double kInch = 0.0254;
constexpr double kMillimetre = 0.001;
constexpr int kAllEvaluations = 6;

// Mode, tolerances and last changes, shared by the list form of qxmass3D and qxmass_converged.
// QXMASS_ask_state hands out a reference, so what a caller sets there steers the next list
// evaluation.
QXMASS_state_s g_state;
int g_report_counter = 0;
int g_dump_counter = 0;

void Zero(double* values, int n) { std::fill(values, values + n, 0.0); }

// The kernel's error handler off for a scope (diagnostics answer codes instead of raising), on
// again only if it was on.
class HandlerOff {
 public:
  // Scopes can nest: an inner one finds the handler already off and leaves it alone, and the outer
  // one turns it on again.
  HandlerOff() : was_enabled_(KI_is_qw_error_handler_enabled()) {
    if (was_enabled_) KI_disable_qw_error_handler();
  }
  ~HandlerOff() {
    if (was_enabled_) KI_enable_qw_error_handler();
  }
  HandlerOff(const HandlerOff&) = delete;
  HandlerOff& operator=(const HandlerOff&) = delete;

 private:
  bool was_enabled_;
};

// ---- Diagnostics --------------------------------------------------------------------------------

void DumpInputs(int count, const int* tags, double accuracy, int analysis_type) {
  // The body key takes the count before the increment and the session key the count after it: the
  // first dump writes INFOSAN_gemkor_body0 and Section_Inertia_session1.
  const int before = g_dump_counter++;
  char body_key[64];
  char session_key[64];
  std::snprintf(body_key, sizeof body_key, "INFOSAN_gemkor_body%d", before);
  std::snprintf(session_key, sizeof session_key, "Section_Inertia_session%d", g_dump_counter);
  HandlerOff codes;
  int code = QW_PART_transmit(count, tags, body_key, nullptr);
  if (code == 0) {
    int n_parts = 0;
    int* parts = nullptr;
    code = QW_SESSION_ask_parts(&n_parts, &parts);
    if (code == 0 && n_parts > 0) code = QW_PART_transmit(n_parts, parts, session_key, nullptr);
    QW_MEMORY_free(parts);
  }
  // A failed transmit is logged and nothing more; the listing of the inputs still follows and the
  // evaluation goes on.
  if (code != 0) {
    ERROR_lprintf("\n %d error occurred while dumping session file.\n", code);
    ERROR_lprintf("\n Session file not generated for this case\n");
  }
  ERROR_lprintf("\n==================== INFOSAN mass property inputs ====================\n");
  ERROR_lprintf(" number of bodies: %d\n", count);
  for (int i = 0; i < count; ++i) ERROR_lprintf(" body tag: %d\n", tags[i]);
  ERROR_lprintf(" accuracy: %.17g\n analysis type: %d\n", accuracy, analysis_type);
  ERROR_lprintf("======================================================================\n");
}

// Faults found go to the log alone and do not change the status of the evaluation.
void CheckSessionAfterDump() {
  HandlerOff codes;
  int n_faults = 0;
  QW_DEBUG_SESSION_fault_s* faults = nullptr;
  if (QW_DEBUG_SESSION_check(&n_faults, &faults) != 0) return;
  for (int i = 0; i < n_faults; ++i) ERROR_lprintf("\nGot Gemkor session error %d\n", faults[i].fault);
  QW_MEMORY_free(faults);
}

// ---- The evaluation in the work coordinate system ------------------------------------------------

bool WorkPartInInches() {
  // Without a work part the answer is false, so the caller uses millimetres.
  const tag_t part = CONTEXT_ask_work_part();
  return part != NULL_TAG && PART_ask_units(part) == PART_UNITS_INCH;
}

// Moves the centre of gravity into the work coordinate system of acom and turns the tensor into its
// axes. The work origin is held in the units of the part that holds it.
void ToWorkFrame(double c_of_g[4], double moments[10]) {
  const tag_t wcs_part = WCS_ask_part();
  const double to_metres = wcs_part != NULL_TAG && PART_ask_units(wcs_part) == PART_UNITS_INCH ? kInch : kMillimetre;
  // This must run before the origin and axes are read from acom below, or they could belong to an
  // earlier frame.
  WCS__load_frame_into_acom();
  double shifted[3];
  // The centre is in metres, so the origin is converted before the subtraction: an origin of 100
  // mm becomes 0.1, and a centre at 0.25 shifts to 0.15.
  for (int k = 0; k < 3; ++k) shifted[k] = c_of_g[k] - acom.real(ACOM_WORK_ORIGIN + k) * to_metres;
  map11(shifted, c_of_g);
  double axes[9];
  for (int i = 0; i < 9; ++i) axes[i] = acom.real(ACOM_WORK_AXES + i);
  // rotate_tensor_3x3 forms R^T T R: with R the transposed axes that is M T M^T, the tensor in the
  // work axes.
  double rotation[9];
  h110(axes, rotation);
  double turned[9];
  rotate_tensor_3x3(moments, rotation, turned);
  // Nine values go back; moments[9], the bound qxmass_principal adds to the tensor entries, is
  // left as it was.
  std::copy(turned, turned + 9, moments);
}

// Kernel transforms made for one evaluation, deleted with it.
class TransformSet {
 public:
  // Slots start at 0, meaning no transform, and the destructor skips those. A list that fails
  // halfway therefore still gets the transforms made so far deleted.
  explicit TransformSet(size_t n) : tags_(n, 0) {}
  ~TransformSet() {
    for (int t : tags_) {
      if (t != 0) QW_ENTITY_delete(1, &t);
    }
  }
  TransformSet(const TransformSet&) = delete;
  TransformSet& operator=(const TransformSet&) = delete;
  // The kernel options hold this pointer, so the set must live until the evaluation has returned.
  int* data() { return tags_.data(); }
  int& operator[](size_t i) { return tags_[i]; }

 private:
  std::vector<int> tags_;
};

// The prototype of an occurrence, which must exist and be loaded; false (after the host assertion,
// which raises while checking is on) when it does not.
bool LoadedPrototype(tag_t occurrence, tag_t* prototype) {
  *prototype = OCC_ask_prototype(occurrence);
  const char* failed = nullptr;
  if (*prototype == NULL_TAG) {
    failed = "Never condition true: prototype == NULL_TAG";
  } else if (!TAG_ask_tag_loaded(*prototype)) {
    failed = "Never condition true: !TAG_ask_tag_loaded(prototype)";
  }
  if (failed == nullptr) return true;
  if (MACH__checking_level > 0) ERROR_assertion_failed(__FILE__, __LINE__, failed);
  // With checking off there is no assertion, and this log line and the false answer are what tells
  // of the failure.
  ERROR_lprintf("qxmass3D: %s (occurrence %u)\n", failed, occurrence);
  return false;
}

// One body (or occurrence) of an evaluation: the host tag, the kernel tag of the body evaluated and
// the transform (0 for a body).
bool PrepareBody(tag_t host, int* kernel_tag, int* transform) {
  *transform = 0;
  tag_t body = host;
  if (OCC_is_occurrence(host)) {
    // The prototype is checked before the transform is made, so a refused occurrence leaves its
    // slot at 0.
    if (!LoadedPrototype(host, &body)) return false;
    QX_transform_of_occurrence(host, false, transform);
  }
  *kernel_tag = ES_solid_ask_gemkor_tag(body);
  return true;
}

void Unitize(double v[3]) {
  double magnitude = 0.0;
  double unit[3];
  VEC3_unitize(v, EQ_ask_length_tolerance(), &magnitude, unit);
  std::copy(unit, unit + 3, v);
}

// out must not overlap a or b, because their components are read again after out[0] is written.
void Cross(const double a[3], const double b[3], double out[3]) {
  out[0] = a[1] * b[2] - a[2] * b[1];
  out[1] = a[2] * b[0] - a[0] * b[2];
  out[2] = a[0] * b[1] - a[1] * b[0];
}

}  // namespace

QXMASS_state_s& QXMASS_ask_state() { return g_state; }

// The report and dump counters run on, so names used later in the session do not repeat earlier
// ones; the reset for the tests clears them as well.
void s400t() { g_state = QXMASS_state_s{}; }

void QXMASS__reset_for_tests() {
  g_state = QXMASS_state_s{};
  g_report_counter = 0;
  g_dump_counter = 0;
}

// Runs the kernel once and then scales mass and moments as the analysis type asks. A zero mass
// comes back in status even when the host raised it; other host exceptions pass on to the caller.
void qxmass_eval(const int* count, const int* kernel_tags, QW_TOPOL_eval_mass_props_o_t* options,
                 const double* accuracy, const int* analysis_type, const double* density_factor, double periphery[2],
                 double amount[2], double mass[2], double c_of_g[4], double moments[10], int* status) {
  // The kernel is given one transform slot per body, so the two counts must agree; a body without
  // a transform still needs its 0 entry.
  if (MACH__checking_level > 0 && *count != options->n_transfs) {
    ERROR_assertion_failed(__FILE__, __LINE__, "nGemkorTopologies == evalMassPropsOptions->n_transfs");
  }
  *status = 0;
  Zero(periphery, 2);
  Zero(amount, 2);
  Zero(mass, 2);
  Zero(c_of_g, 4);
  Zero(moments, 10);
  const bool report = RDEBUG_ask_flag("MASS_properties", 1) != 0;
  const bool dump = RDEBUG_ask_flag("INFOSAN_GEMKOR_BODY_DUMP", 1) != 0;
  if (dump) DumpInputs(*count, kernel_tags, *accuracy, *analysis_type);
  if (report) {
    char name[32];
    std::snprintf(name, sizeof name, "Mass_Property_Data%d", g_report_counter++);
    HandlerOff codes;
    QW_DEBUG_report_start(name);
  }
  // This writes into the caller's options, so the setting stays for the later passes of an
  // iterated evaluation.
  if (*count > 1) options->topols = QW_mass_topols_several_c;
  int code = 0;
  try {
    code = QW_TOPOL_eval_mass_props(*count, kernel_tags, *accuracy, options, amount, mass, c_of_g, moments, periphery);
  } catch (const Kora::Error::Exception& e) {
    if (e.askCode() != kZeroMassHostCode) {
      // The report is stopped before the exception leaves, otherwise it would still be open when
      // the next evaluation starts one.
      if (report) {
        HandlerOff codes;
        QW_DEBUG_report_stop();
      }
      throw;
    }
    code = QXMASS_ERR_ZERO_MASS;
  }
  if (report) {
    HandlerOff codes;
    QW_DEBUG_report_stop();
    ERROR_lprintf("\n >>>>>> QW Function masspr returns status:%d ; \n", code);
  }
  if (dump) CheckSessionAfterDump();
  if (code != 0) {
    // A failure leaves every output zero, whether the kernel raised it or answered it.
    Zero(periphery, 2);
    Zero(amount, 2);
    Zero(mass, 2);
    Zero(c_of_g, 4);
    Zero(moments, 10);
    *status = code;
    return;
  }
  const double f = *density_factor;
  // The kernel's own mass and moments stand as they are; the density factor is not applied for
  // this type.
  if (*analysis_type == QXMASS_SOLID_KERNEL_MASS) return;
  if (*analysis_type == QXMASS_SHEET) {
    mass[0] = f * periphery[0];
    mass[1] = f * periphery[1];
    const double unit = acom.word(ACOM_MEASUREMENT_SWITCH) == ACOM_MEASUREMENT_MILLIMETRES ? kMillimetre : kInch;
    // The loop covers all ten values, so the bound in moments[9] is scaled along with the tensor.
    for (int i = 0; i < 10; ++i) moments[i] *= f * unit;
    return;
  }
  // Value and bound take the same factor: with a factor of 7800, an amount of 0.002 gives a mass
  // of 15.6, and a bound of 0.00001 gives 0.078.
  mass[0] = f * amount[0];
  mass[1] = f * amount[1];
  for (int i = 0; i < 10; ++i) moments[i] *= f;
}

// The single-body form evaluates once at the caller's accuracy and does not call ToWorkFrame, so
// centre and tensor stay in the frame the kernel answered in.
void qxmass3D(const tag_t* body, const double* accuracy, double periphery[2], double amount[2], double mass[2],
              double c_of_g[4], double moments[10], int* status) {
  *status = 0;
  Zero(periphery, 2);
  Zero(amount, 2);
  Zero(mass, 2);
  Zero(c_of_g, 4);
  Zero(moments, 10);
  TransformSet transform(1);
  int kernel_tag = 0;
  // Without its prototype an occurrence has no kernel body to evaluate: a failure, not an empty
  // success.
  if (!PrepareBody(*body, &kernel_tag, &transform[0])) {
    *status = QXMASS_ERR_NO_PROTOTYPE;
    return;
  }
  // A named local, so it stays in place until the evaluation below has returned.
  GemkorDensityAlter densities(*body);
  QW_TOPOL_eval_mass_props_o_t options;
  options.n_transfs = 1;
  options.transfs = transform.data();
  const int count = 1;
  const int analysis_type = QXMASS_SOLID_KERNEL_MASS;
  const double density_factor = 1.0;
  qxmass_eval(&count, &kernel_tag, &options, accuracy, &analysis_type, &density_factor, periphery, amount, mass, c_of_g,
              moments, status);
}

// Compares this pass with the two before it and, while not settled, moves the buffers on by one
// pass. It must be called once per pass, in order, with iteration counted from 1.
bool qxmass_converged(const double values[11], int iteration, QXMASS_buffers_s* buffers) {
  QXMASS_state_s& state = g_state;
  // Two earlier passes are needed for two changes, so the first and second calls just fill the
  // buffers.
  if (iteration >= 3) {
    bool all = true;
    for (int k = 0; k < 11; ++k) {
      const double current = values[k];
      // A value of nearly zero reports no change, which avoids dividing by it.
      const double change = std::fabs(current) <= kWatchedZero ? 0.0 : (current - buffers->previous[k]) / current;
      state.last_change[k] = change;
      // If no value is watched, nothing can clear the flag and the third pass counts as converged.
      if (!buffers->watched[k] || std::fabs(buffers->previous[k]) <= kWatchedZero) continue;
      // Both the change before and this one must lie within the tolerance, whichever their sign.
      const double previous_change =
          (buffers->previous[k] - buffers->before_previous[k]) / (10.0 * buffers->previous[k]);
      if (std::fabs(previous_change) > state.tolerance[k] || std::fabs(change) > state.tolerance[k]) all = false;
    }
    if (all) return true;
  }
  // The older buffer is filled first; in the other order both would hold the current values.
  std::copy(buffers->previous, buffers->previous + 11, buffers->before_previous);
  std::copy(values, values + 11, buffers->previous);
  return false;
}

bool qxmass_is_identity(const double axes[9]) {
  for (int i = 0; i < 9; ++i) {
    // Indices 0, 4 and 8 are the diagonal of the row of nine and must be 1, the others 0.
    if (std::fabs(axes[i] - (i % 4 == 0 ? 1.0 : 0.0)) > kIdentityTolerance) return false;
  }
  return true;
}

// Fills the legacy result array from one evaluation. Entries it skips, such as the radii of a body
// with almost no mass, keep what the caller put there, so the arrays must arrive zeroed.
bool qxmass_principal(int analysis_type, double density, const double periphery[2], const double amount[2],
                      const double mass[2], const double c_of_g[4], const double moments[10], double results[48],
                      double errors[13]) {
  if (analysis_type != QXMASS_SOLID_KERNEL_MASS && analysis_type != QXMASS_SHEET &&
      analysis_type != QXMASS_SOLID_GIVEN_DENSITY) {
    if (MACH__checking_level > 0) {
      ERROR_assertion_failed(__FILE__, __LINE__,
                             "Never condition true: analysisType != 2 && analysisType != 3 && analysisType != 4");
    }
    return false;
  }
  const double tolerance = EQ_ask_number_tolerance();
  const bool sheet = analysis_type == QXMASS_SHEET;
  double* r = results;
  r[0] = sheet ? amount[0] : periphery[0];
  r[1] = sheet ? 0.0 : amount[0];
  if (analysis_type == QXMASS_SOLID_KERNEL_MASS) {
    r[2] = mass[0];
  } else if (sheet) {
    r[2] = amount[0] * density * (WorkPartInInches() ? kInch : kMillimetre);
  } else {
    r[2] = amount[0] * density;
  }
  const double m = r[2];
  const double x = c_of_g[0], y = c_of_g[1], z = c_of_g[2];
  const double* t = moments;
  const double txx = t[0], tyy = t[4], tzz = t[8], txy = t[1], tzx = t[2], tyz = t[5];
  r[3] = x;
  r[4] = y;
  r[5] = z;
  r[6] = x * m;
  r[7] = y * m;
  r[8] = z * m;
  // Parallel-axis shift from the centre of gravity to the origin: with m = 2, y = 3, z = 4 and txx
  // = 5 this gives 25 * 2 + 5 = 55.
  r[9] = (y * y + z * z) * m + txx;
  r[10] = (x * x + z * z) * m + tyy;
  r[11] = (x * x + y * y) * m + tzz;
  r[12] = txx;
  r[13] = tyy;
  r[14] = tzz;
  // Half the trace: each squared coordinate is counted in two of the three diagonal moments.
  r[15] = 0.5 * (txx + tyy + tzz);
  r[16] = m * y * z - tyz;
  r[17] = m * x * z - tzx;
  r[18] = m * x * y - txy;
  // The off-diagonal tensor entries carry the opposite sign to the products of inertia, hence the
  // subtraction: m = 2, y = 3, z = 4 and tyz = 1 give 23.
  r[19] = -tyz;
  r[20] = -tzx;
  r[21] = -txy;
  // Principal moments and axes.
  double values[3];
  double axes[9];
  sp385(t, values, axes);
  sp387(values, axes);
  Unitize(axes);
  Unitize(axes + 3);
  // The third axis is rebuilt from the first two, which makes the set right-handed whatever sign
  // the solver gave it.
  Cross(axes, axes + 3, axes + 6);
  // The second solver takes over when the first found no rotation, or from algorithm version 10000
  // on. If it answers non-zero, the first solution stays.
  if (qxmass_is_identity(axes) || AlgorithmVersionGet() >= 10000) {
    double again_values[3];
    double again_axes[9];
    if (sp385_eigen_sorted(kIdentityTolerance, t, again_values, again_axes) == 0) {
      std::copy(again_values, again_values + 3, values);
      std::copy(again_axes, again_axes + 9, axes);
    }
  }
  std::copy(axes, axes + 9, r + 22);
  std::copy(values, values + 3, r + 31);
  if (m * 1000.0 > tolerance) {
    // Radii of gyration for r[9] to r[14]: a moment of 55 and a mass of 2 give sqrt(27.5), about
    // 5.24. The mass test above keeps the division away from zero.
    for (int k = 0; k < 6; ++k) r[34 + k] = std::sqrt(std::fabs(r[9 + k]) / m);
    r[40] = std::sqrt(std::fabs(r[15]) / m);
  }
  if (analysis_type == QXMASS_SOLID_KERNEL_MASS) {
    // The density is mass over volume here, left alone when the volume is too small to divide by.
    if (r[1] * 1000.0 > tolerance) r[46] = m / r[1];
  } else {
    r[46] = density;
  }
  // The bounds, and the errors the bounds carry into the derived values.
  double* e = errors;
  e[0] = sheet ? amount[1] : periphery[1];
  e[1] = sheet ? 0.0 : amount[1];
  e[2] = mass[1];
  e[3] = c_of_g[3];
  // Each derived error is the value recomputed with every input raised by its bound, less the
  // value reported. With m = 10, x = 2 and bounds 0.1 and 0.01, e[4] is |2.01 * 10.1 - 20| =
  // 0.301.
  const double mb = m + mass[1];
  const double xb = x + c_of_g[3], yb = y + c_of_g[3], zb = z + c_of_g[3];
  const double tb = moments[9];
  e[4] = std::fabs(xb * mb - r[6]);
  e[5] = std::fabs(yb * mb - r[7]);
  e[6] = std::fabs(zb * mb - r[8]);
  e[7] = std::fabs((yb * yb + zb * zb) * mb + (txx + tb) - r[9]);
  e[8] = std::fabs((xb * xb + zb * zb) * mb + (tyy + tb) - r[10]);
  e[9] = std::fabs((xb * xb + yb * yb) * mb + (tzz + tb) - r[11]);
  e[10] = std::fabs(mb * yb * zb - (tyz + tb) - r[16]);
  e[11] = std::fabs(mb * xb * zb - (tzx + tb) - r[17]);
  e[12] = std::fabs(mb * xb * yb - (txy + tb) - r[18]);
  return true;
}

// Collects the bodies of the list, evaluates them together once or with rising accuracy, and hands
// the last evaluation to qxmass_principal. Running out of passes is not a failure: status stays 0,
// the results are filled and converged stays 0.
void qxmass3D(const int* list, const int* analysis_type, const double* density, double results[QXMASS_N_RESULTS],
              double errors[QXMASS_N_ERRORS], int* converged, int* status) {
  *status = 0;
  *converged = 0;
  Zero(results, QXMASS_N_RESULTS);
  Zero(errors, QXMASS_N_ERRORS);
  int count = 0;
  int ifail = 0;
  KI_colist(list, &count, &ifail);
  qxerr(&ifail);
  if (vkierr.flag != 0) {
    *status = ifail;
    return;
  }
  std::vector<int> kernel_tags(static_cast<size_t>(count), 0);
  TransformSet transforms(static_cast<size_t>(count));
  std::vector<tag_t> hosts(static_cast<size_t>(count), NULL_TAG);
  for (int i = 0; i < count; ++i) {
    // List positions count from 1, the vectors from 0.
    const int position = i + 1, one = 1;
    int host = 0;
    KI_gtinli(list, &position, &one, &host, &ifail);
    qxerr(&ifail);
    if (vkierr.flag != 0) {
      *status = ifail;
      return;
    }
    hosts[static_cast<size_t>(i)] = static_cast<tag_t>(host);
    // An entry without a loaded prototype has no kernel tag: the list is not evaluated with a
    // tag that was never set.
    if (!PrepareBody(hosts[static_cast<size_t>(i)], &kernel_tags[static_cast<size_t>(i)],
                     &transforms[static_cast<size_t>(i)])) {
      *status = QXMASS_ERR_NO_PROTOTYPE;
      return;
    }
  }
  // An empty list is a success with all results zero and converged 0.
  if (count == 0) return;
  GemkorDensityAlter densities(count, hosts.data());
  QW_TOPOL_eval_mass_props_o_t options;
  // With a given density the kernel works at unit density, and qxmass_eval multiplies by the
  // density afterwards.
  options.unit_density = *analysis_type == QXMASS_SOLID_GIVEN_DENSITY ? 1 : 0;
  options.n_transfs = count;
  options.transfs = transforms.data();
  double periphery[2], amount[2], mass[2], c_of_g[4], moments[10];
  double accuracy = 0.0;
  if (g_state.mode == 1) {
    accuracy = qxdens.accuracy;
    qxmass_eval(&count, kernel_tags.data(), &options, &accuracy, analysis_type, density, periphery, amount, mass,
                c_of_g, moments, status);
    ToWorkFrame(c_of_g, moments);
    *converged = 1;
  } else {
    QXMASS_buffers_s buffers;
    for (int k = 0; k < 11; ++k) {
      buffers.watched[k] = std::fabs(g_state.tolerance[k]) > kWatchedZero;
      // A marker for no change computed yet; it stays if the evaluation fails before the third
      // pass.
      g_state.last_change[k] = 999.0;
    }
    int iteration = 1;
    for (int evaluation = 0; evaluation < kAllEvaluations && accuracy < 0.999999; ++evaluation) {
      // Each pass cuts the distance to 1 by ten: 0.9, 0.99, 0.999 and so on, up to 0.999999 on the
      // sixth.
      accuracy = accuracy * 0.1 + 0.9;
      qxmass_eval(&count, kernel_tags.data(), &options, &accuracy, analysis_type, density, periphery, amount, mass,
                  c_of_g, moments, status);
      ToWorkFrame(c_of_g, moments);
      if (*status != 0) break;
      // The order must match the tolerances in the state: periphery, amount, centre, then the
      // tensor entries xx, yy, zz, yz, zx and xy.
      const double watched[11] = {periphery[0], amount[0],  c_of_g[0],  c_of_g[1],  c_of_g[2], moments[0],
                                  moments[4],   moments[8], moments[5], moments[2], moments[1]};
      if (qxmass_converged(watched, iteration, &buffers)) {
        *converged = 1;
        break;
      }
      ++iteration;
    }
  }
  if (*status != 0) return;
  if (!qxmass_principal(*analysis_type, *density, periphery, amount, mass, c_of_g, moments, results, errors)) {
    Zero(results, QXMASS_N_RESULTS);
    Zero(errors, QXMASS_N_ERRORS);
    *converged = 0;
    *status = QXMASS_ERR_ANALYSIS_TYPE;
    return;
  }
  // The accuracy of the last pass, for example 0.999 when the values settled on the third.
  results[47] = accuracy;
}

// The outputs are valid only with status 0: a failure after the mass was read leaves first set and
// second at 0.
void qxmass2D(const int* list, double* first, double* second, int* status) {
  *status = 0;
  *first = 0.0;
  *second = 0.0;
  int count = 0;
  colist(list, &count, status);
  qxerr(status);
  if (*status != 0 || count == 0) return;
  // Lists made here, deleted on every way out.
  struct Lists {
    int topols = 0, masses = 0, peripheries = 0;
    ~Lists() {
      for (int l : {topols, masses, peripheries}) {
        int ignored = 0;
        // The handles are set to 0 after each explicit deletion below, so this does not delete a
        // list twice.
        if (l != 0) delent(&l, &ignored);
      }
    }
  } lists;
  const int tag_list = QW_CLASS_tag_list;
  crlist(&tag_list, &lists.topols, status);
  qxerr(status);
  for (int i = 1; i <= count && *status == 0; ++i) {
    const int one = 1, append = 0;
    int host = 0;
    gtinli(list, &i, &one, &host, status);
    qxerr(status);
    if (*status != 0) break;
    const tag_t entity = static_cast<tag_t>(host);
    int kernel_tag = 0;
    es7010_occ(&entity, &kernel_tag);
    pttgli(&lists.topols, &append, &one, &kernel_tag, status);
    qxerr(status);
  }
  if (*status != 0) return;
  const int options[3] = {QW_mass_mass_c, QW_mass_periphery_yes_c, QW_mass_bound_yes_c};
  const int n_options = 3;
  masspr(&lists.topols, &n_options, options, &qxdens.accuracy, &lists.masses, &lists.peripheries, status);
  qxerr(status);
  if (*status != 0) return;
  // Deleted here rather than left to the destructor, so that a failed deletion reaches the caller
  // in status.
  delent(&lists.topols, status);
  qxerr(status);
  if (*status != 0) return;
  lists.topols = 0;
  const int position = 1, one = 1;
  gtrlli(&lists.masses, &position, &one, first, status);
  qxerr(status);
  if (*status != 0) return;
  delent(&lists.masses, status);
  qxerr(status);
  if (*status != 0) return;
  lists.masses = 0;
  gtrlli(&lists.peripheries, &position, &one, second, status);
  qxerr(status);
  if (*status != 0) return;
  delent(&lists.peripheries, status);
  qxerr(status);
  if (*status != 0) return;
  lists.peripheries = 0;
}

void qxmapc(const double point[3], int* index) {
  const SELXIP_common_s& path = selxip;
  const double* p = point;
  auto squared = [](const double a[3], const double b[3]) {
    const double d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
    return d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
  };
  *index = path.index_offset;
  // A squared distance, so this means closer than 0.001 to the start; the index is then the bare
  // offset.
  if (squared(p, path.start) < 1e-6) return;
  // The element count is capped so that a larger one cannot read past the array.
  const int n = std::min(path.n_elements, SELXIP_common_s::kMaxElements);
  int winner = 0;
  bool beyond = false;
  double winner_t = 0.0;
  // An element must be nearer than sqrt(1000), about 31.6, to win; if none is, the index stays at
  // the offset.
  double best = 1000.0;
  for (int i = 1; i <= n; ++i) {
    const SELXIP_element_s& e = path.elements[i - 1];
    const double t = p[0] * e.direction[0] + p[1] * e.direction[1] + p[2] * e.direction[2];
    const bool past = t > e.length;
    double foot[3];
    for (int k = 0; k < 3; ++k) foot[k] = past ? e.end[k] : t * e.direction[k];
    const double d = squared(p, foot);
    if (d < best) {
      best = d;
      winner = i;
      beyond = past;
      winner_t = t;
    }
    // Within 0.01 the search stops, so at a shared corner the earlier element wins.
    if (d < 1e-4) break;
  }
  if (winner == 0) return;
  const int k1 = path.last_samples, k2 = path.samples;
  const bool last = winner == n;
  if (beyond) {
    *index += last ? (n - 1) * k2 + k1 : k2 * winner;
    return;
  }
  const int m = last ? k1 : k2;
  // An element of one sample (or of no length) has no steps along it.
  const double step = m > 1 ? path.elements[winner - 1].length / (m - 1) : 0.0;
  // Rounds to the nearest sample: length 9 with 10 samples makes a step of 1, and 3.4 along gives
  // 3. On element 2 that adds 10 + 3 + 1 = 14.
  const int along = step > 0.0 ? static_cast<int>(std::trunc(winner_t / step + 0.5)) : 0;
  *index += k2 * (winner - 1) + along + 1;
}
