// Sweep features of the host: curve entities taken in B-curve form into the kernel, swept there
// into a body, and recorded as a feature record of the work part with its top target body; the
// body goes again when the step is undone.
#include <gemkor/gemkor.h>
#include <gemkor/qw_geom_make.h>
#include <gemkor/qw_sweep.h>
#include <kora/context.h>
#include <kora/curve_entities.h>
#include <kora/error.h>
#include <kora/evc.h>
#include <kora/features.h>
#include <kora/legacy_commons.h>
#include <kora/sm.h>
#include <kora/sweeps.h>
#include <kora/undo.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <vector>

#include "part_internal.h"

namespace {

// Turns extrusion, revolution and tube requests into kernel bodies with a feature record. The
// entry points parse the text limits or sizes, then give MakeFeature a callback holding the one
// kernel call that differs. MakeFeature builds temporary curves, runs the callback, deletes the
// curves, registers the undo and creates the feature. The map behind TopTargets links a feature to
// its body for FREC_ask_top_target_of_frec, and g_result_body, when set, is told of target bodies.
// Lengths are multiplied by qxsfac.model_to_kernel on their way to the kernel; directions are not.
constexpr double kPi = 3.14159265358979323846;

SWEEP_result_body_fn_t g_result_body = nullptr;

// The kernel body each sweep feature made its top target (0: none).
std::map<tag_t, int>& TopTargets() {
  static std::map<tag_t, int> targets;
  return targets;
}

// The whole text must be one finite number, with only blanks or tabs after it: "10 " gives 10,
// while "10mm", an empty text and "1e999" (infinite) are refused. *value may be written even when
// the answer is false.
bool Number(const Kora::TemporaryNameString* text, double* value) {
  if (!text) return false;
  const char* s = text->c_str();
  char* end = nullptr;
  *value = std::strtod(s, &end);
  while (end && (*end == ' ' || *end == '\t')) ++end;
  return end != s && end && *end == '\0' && std::isfinite(*value);
}

void DeleteEntities(const std::vector<int>& entities) {
  if (!entities.empty()) QW_ENTITY_delete(static_cast<int>(entities.size()), entities.data());
}

// Kernel B-curves (metres) of the curve entities; false when a tag is no curve entity or the kernel
// refuses one (the curves made are deleted).
bool KernelCurves(const tag_t* curves, int n_curves, std::vector<int>* out) {
  if (!curves || n_curves < 1) return false;
  const double f = qxsfac.model_to_kernel;
  for (int i = 0; i < n_curves; ++i) {
    if (!CURVE_is_curve(curves[i])) {
      DeleteEntities(*out);
      out->clear();
      return false;
    }
    EVC_evaluator_ptr ev(EVC_initialize_as_bcurve(curves[i]));
    std::vector<double> vertex;
    // Poles come as four homogeneous values each. A rational curve passes them on as they are, a
    // polynomial one as plain points.
    bool rational = ev->is_polynomial == 0;
    for (int p = 0; p < ev->num_poles; ++p) {
      const double* h = ev->poles.data() + 4 * p;
      if (rational) {
        // Only the weighted coordinates are scaled. Scaling h[3] as well would cancel the factor,
        // since the point is the coordinates divided by the weight.
        vertex.insert(vertex.end(), {h[0] * f, h[1] * f, h[2] * f, h[3]});
      } else {
        // Dividing by the weight gives the point itself: a pole (20, 0, 0, 2) stands for x = 10,
        // which is then scaled.
        vertex.insert(vertex.end(), {h[0] / h[3] * f, h[1] / h[3] * f, h[2] / h[3] * f});
      }
    }
    std::vector<double> knots;
    std::vector<int> mults;
    for (double t : ev->knots) {
      // The kernel takes distinct knots with multiplicities, so equal neighbours are folded
      // together: 0 0 0 1 1 1 becomes knots 0 1 with multiplicities 3 3. The comparison is exact,
      // so knots that differ in the last bit stay separate.
      if (!knots.empty() && t == knots.back()) {
        ++mults.back();
      } else {
        knots.push_back(t);
        mults.push_back(1);
      }
    }
    QW_BCURVE_sf_s sf;
    // Order counts the poles that shape one span, one more than the degree: order 4 is a cubic.
    sf.degree = ev->order - 1;
    sf.n_vertices = ev->num_poles;
    sf.vertex_dim = rational ? 4 : 3;
    sf.is_rational = rational ? QW_LOGICAL_true : QW_LOGICAL_false;
    // The form only points into the local vectors, so they must stay alive and unchanged until
    // QW_BCURVE_create has returned.
    sf.vertex = vertex.data();
    sf.n_knots = static_cast<int>(knots.size());
    sf.knot_mult = mults.data();
    sf.knot = knots.data();
    int curve = 0;
    if (QW_BCURVE_create(&sf, &curve) != QW_ERROR_no_errors) {
      DeleteEntities(*out);
      out->clear();
      return false;
    }
    out->push_back(curve);
  }
  return true;
}

// An undo of the step deletes the body the sweep made, when it still lives.
void UndoBody(void* record) {
  // The record is the heap integer made in MakeFeature. It is freed either here or in DiscardBody,
  // which leaves the body itself alone.
  auto* body = static_cast<int*>(record);
  QW_LOGICAL_t is = QW_LOGICAL_false;
  if (QW_ENTITY_is(*body, &is) == QW_ERROR_no_errors && is == QW_LOGICAL_true) QW_ENTITY_delete(1, body);
  delete body;
}
void DiscardBody(void* record) { delete static_cast<int*>(record); }

// Sweeps the curves with `sweep` (kernel curves in, body out, kernel code back) and records the
// feature. Answers 0 or an error code.
template <typename Sweep>
int MakeFeature(const char* name, const tag_t* curves, int n_curves, UI_FEATURE_SIGNS sign, Sweep sweep,
                tag_t** features, int* n_features) {
  *features = nullptr;
  *n_features = 0;
  // A range check, which relies on the accepted signs lying between CREATE and INTERSECT in the
  // enumeration.
  if (sign < UI_FEATURE_SIGN_CREATE || sign > UI_FEATURE_SIGN_INTERSECT)
    ERROR_raise(__FILE__, __LINE__, SWEEP_ERR_BAD_SIGN, "Feature sign %d is unknown", static_cast<int>(sign));
  Kora::Part::KernelCodesScope codes;
  std::vector<int> kernel_curves;
  if (!KernelCurves(curves, n_curves, &kernel_curves))
    ERROR_raise(__FILE__, __LINE__, SWEEP_ERR_NO_CURVES, "%s", "The sweep has no curves to sweep");
  int body = 0;
  const int code = sweep(kernel_curves, &body);
  // The curves are only input to the sweep, so they go before its result is checked; a failed
  // sweep then leaves none of them behind.
  DeleteEntities(kernel_curves);
  if (code != QW_ERROR_no_errors || body == 0)
    ERROR_raise(__FILE__, __LINE__, SWEEP_ERR_KERNEL_FAILED, "%s", "The kernel could not sweep the curves");
  // Registered before the feature is created, so that the body already has its undo action when
  // the later steps run.
  UNDO_set_handler(UndoBody, DiscardBody, new int(body));
  const tag_t feature = FREC_create_feature(CONTEXT_ask_work_part(), name);
  // The sign does not alter the sweep. It decides whether the body counts as a target: for other
  // signs than create and unite the map holds 0 and the callback is not called.
  const bool target = sign == UI_FEATURE_SIGN_CREATE || sign == UI_FEATURE_SIGN_UNITE;
  TopTargets()[feature] = target ? body : 0;
  if (target && g_result_body) g_result_body(body);
  *features = static_cast<tag_t*>(SM_alloc(sizeof(tag_t)));
  (*features)[0] = feature;
  *n_features = 1;
  return 0;
}

}  // namespace

int SWEEP_PREQFUN_create_extrusion(const tag_t* curves, int n_curves, const tag_t* /*trim_objects*/,
                                   int /*n_trim_objects*/, int /*trim_sign*/, const char* /*taper*/,
                                   const Kora::TemporaryNameString* const limits[2],
                                   const Kora::TemporaryNameString* const /*offsets*/[2], const double direction[3],
                                   bool /*flag_1*/, bool /*flag_2*/, const double /*further_vector*/[3],
                                   UI_FEATURE_SIGNS sign, tag_t** features, int* n_features) {
  *features = nullptr;
  *n_features = 0;
  double start = 0.0, end = 0.0;
  if (!limits || !Number(limits[0], &start) || !Number(limits[1], &end))
    ERROR_raise(__FILE__, __LINE__, SWEEP_ERR_BAD_EXPRESSION, "%s", "A limit or size of the sweep is no number");
  // Equal limits are a success without a feature: the outputs stay null and 0. This comes before
  // MakeFeature, so neither the sign nor the curves are checked in that case. "10" and "10.0" are
  // equal here, as the numbers are compared and not the texts.
  if (start == end) return 0;
  const double f = qxsfac.model_to_kernel;
  return MakeFeature(
      "EXTRUDED", curves, n_curves, sign,
      [&](const std::vector<int>& kc, int* body) {
        const QW_VECTOR_s d{{direction[0], direction[1], direction[2]}};
        // The limits are distances along the direction and need the length factor: with a factor
        // of 0.001, limits 0 and 25 reach the kernel as 0 and 0.025.
        return QW_BODY_create_extruded(static_cast<int>(kc.size()), kc.data(), &d, start * f, end * f, body);
      },
      features, n_features);
}

int SWEEP_PREQFUN_create_revolution(const tag_t* curves, int n_curves, const tag_t* /*trim_objects*/,
                                    int /*n_trim_objects*/, int /*trim_sign*/,
                                    const Kora::TemporaryNameString* const limits[2],
                                    const Kora::TemporaryNameString* const /*offsets*/[2], const double point[3],
                                    bool /*flag_1*/, bool /*flag_2*/, const double /*axis_point*/[3],
                                    const double direction[3], UI_FEATURE_SIGNS sign, tag_t** features,
                                    int* n_features) {
  *features = nullptr;
  *n_features = 0;
  double start = 0.0, end = 0.0;
  if (!limits || !Number(limits[0], &start) || !Number(limits[1], &end))
    ERROR_raise(__FILE__, __LINE__, SWEEP_ERR_BAD_EXPRESSION, "%s", "A limit or size of the sweep is no number");
  if (start == end) return 0;
  const double f = qxsfac.model_to_kernel;
  return MakeFeature(
      "REVOLVED", curves, n_curves, sign,
      [&](const std::vector<int>& kc, int* body) {
        // The axis point is a position and is scaled; the axis direction is passed as given.
        const QW_VECTOR_s p{{point[0] * f, point[1] * f, point[2] * f}};
        const QW_VECTOR_s d{{direction[0], direction[1], direction[2]}};
        // The limits are angles in degrees and the kernel takes radians, so no length factor
        // applies: 0 and 90 become 0 and about 1.5708.
        return QW_BODY_create_revolved(static_cast<int>(kc.size()), kc.data(), &p, &d, start * kPi / 180.0,
                                       end * kPi / 180.0, body);
      },
      features, n_features);
}

int SWEEP_create_uf_sweeps(int kind, int n_sections, const tag_t* const* sections, const int* section_counts,
                           const Kora::TemporaryNameString* const sizes[2],
                           const Kora::TemporaryNameString* const /*offsets*/[2], bool /*flag_1*/, bool /*flag_2*/,
                           UI_FEATURE_SIGNS sign, int /*trim_option*/, Kora::OM::Object*** features, int* n_features) {
  *features = nullptr;
  *n_features = 0;
  if (kind != SWEEP_KIND_TUBE) ERROR_raise(__FILE__, __LINE__, SWEEP_ERR_BAD_KIND, "Sweep kind %d is unknown", kind);
  // Exactly one section is accepted, which is why only element 0 of both arrays is read below.
  if (n_sections != 1 || !sections || !section_counts)
    ERROR_raise(__FILE__, __LINE__, SWEEP_ERR_NO_CURVES, "%s", "The sweep has no curves to sweep");
  // The first size is the outer one and the second the inner one. Both must be given as numbers,
  // and unlike sweep limits, equal sizes still go to the kernel.
  double outer = 0.0, inner = 0.0;
  if (!sizes || !Number(sizes[0], &outer) || !Number(sizes[1], &inner))
    ERROR_raise(__FILE__, __LINE__, SWEEP_ERR_BAD_EXPRESSION, "%s", "A limit or size of the sweep is no number");
  const double f = qxsfac.model_to_kernel;
  tag_t* made = nullptr;
  int n_made = 0;
  const int code = MakeFeature(
      "TUBE", sections[0], section_counts[0], sign,
      [&](const std::vector<int>& kc, int* body) {
        return QW_BODY_create_tube(static_cast<int>(kc.size()), kc.data(), outer * f, inner * f, body);
      },
      &made, &n_made);
  if (code != 0) return code;
  *features = static_cast<Kora::OM::Object**>(SM_alloc(sizeof(Kora::OM::Object*) * n_made));
  // Callers of this entry point get object pointers where MakeFeature answers tags, so the tag
  // array is only temporary and is released afterwards.
  for (int i = 0; i < n_made; ++i) (*features)[i] = TAG_ask_pointer_of_tag(made[i]);
  *n_features = n_made;
  SM_free(made);
  return 0;
}

tag_t CM_ask_eid_of_object(const Kora::OM::Object* object) { return object ? TAG_ask_tag_of_pointer(object) : 0; }

int FREC_ask_top_target_of_frec(tag_t feature) {
  // Undoing a sweep deletes its body but leaves the map entry, so an entry alone proves nothing:
  // the feature and the body are both checked to exist still. Using find keeps a mere question
  // from adding an entry.
  auto it = TopTargets().find(feature);
  if (it == TopTargets().end() || !FREC_is_frec(feature) || it->second == 0) return 0;
  QW_LOGICAL_t is = QW_LOGICAL_false;
  Kora::Part::KernelCodesScope codes;
  if (QW_ENTITY_is(it->second, &is) != QW_ERROR_no_errors || is != QW_LOGICAL_true) return 0;
  return it->second;
}

SWEEP_result_body_fn_t SWEEP_register_result_body_fn(SWEEP_result_body_fn_t fn) {
  // There is one slot, so a new function replaces the former. The old one is answered so that a
  // caller can put it back; null turns the notice off.
  SWEEP_result_body_fn_t old = g_result_body;
  g_result_body = fn;
  return old;
}
