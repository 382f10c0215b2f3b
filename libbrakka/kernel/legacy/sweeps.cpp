// Legacy sweeps: one sweep of a body, sheet or section as swpcom says (linear, tapered linear,
// rotational, tapered rotational), with the start and end rule, the lateral faces handed to the
// host, and rotational sweeps the kernel refuses whole made in two parts.
#include <gemkor/ki.h>
#include <gemkor/ki_sections.h>
#include <gemkor/ki_sweeps.h>
#include <gemkor/qw_curve_make.h>
#include <kernel/legacy/curve_convert.h>
#include <kernel/legacy/legacy_session.h>
#include <kernel/legacy/section_faces.h>
#include <kernel/legacy/sweeps.h>
#include <kora/acom_application.h>
#include <kora/hgeom.h>
#include <kora/legacy_commons.h>
#include <kora/sweep_state.h>
#include <kora/undo.h>
#include <qx_legacy_geometry.h>
#include <qx_table.h>
#include <qxerr.h>

#include <cmath>
#include <vector>

namespace {

constexpr double kToRadians = 0.01745329251994328;
constexpr double kHalfTurn = 3.14159265358979323846;
constexpr int kBodyClass = 5006;
constexpr int kFaceClass = 5004;
constexpr int kTopologyFamily = 1002;
constexpr int kAssociatedFamily = 1003;
constexpr int kParameter1 = 1;
constexpr int kParameter7 = 7;
constexpr int kLinearKind = 1;
constexpr int kRotationalKind = 2;
constexpr int kPartsKind = 3;

bool Flagged() { return vkierr.flag != QXERR_FLAG_NONE; }

double Real(int field) { return swpcom.reals[field]; }
void Vector(int field, double scale, double out[3]) {
  for (int i = 0; i < 3; ++i) out[i] = swpcom.reals[field + i] * scale;
}

void DeleteQuietly(int& entity) {
  Kora::QX::DeleteKernelEntity(entity);
  entity = 0;
}

// Interface parameters held at 0 (or a value) around a kernel call and set back on every path.
class HeldParameter {
 public:
  HeldParameter(int parameter, int value) : parameter_(parameter) {
    int ifail = 0;
    ouintp(&parameter_, &old_int_, &old_real_, &ifail);
    saved_ = ifail == 0;
    if (saved_) seintp(&parameter_, &value, &old_real_, &ifail);
  }
  ~HeldParameter() {
    if (!saved_) return;
    int ifail = 0;
    seintp(&parameter_, &old_int_, &old_real_, &ifail);
  }
  HeldParameter(const HeldParameter&) = delete;
  HeldParameter& operator=(const HeldParameter&) = delete;

 private:
  int parameter_;
  int old_int_ = 0;
  double old_real_ = 0.0;
  bool saved_ = false;
};

std::vector<int> Tags(int list) {
  int n = 0, ifail = 0;
  colist(&list, &n, &ifail);
  if (ifail != 0 || n < 1) return {};
  std::vector<int> out(static_cast<size_t>(n));
  const int one = 1;
  gttgli(&list, &one, &n, out.data(), &ifail);
  return ifail == 0 ? out : std::vector<int>{};
}

void HandLateralFaces(int list, int kind) {
  const std::vector<int> faces = Tags(list);
  put_sweep_lateral_face_list(static_cast<int>(faces.size()), faces.data(), kind);
}

void UndoToLastMark() {
  if (ACOM_ask_application() == ACOM_APPLICATION_SELF_UNDO) return;
  int code = UNDO_QK_undo_to_last_mark(0);
  qxerr(&code);
}

// The start and end rule: the swept amount, after moving the entity to a non-zero start first.
// `move` moves the entity by the start value.
template <class Move>
double StartAndEnd(double start, double end, Move move, int* status) {
  const double zero = 0.0;
  const bool start_zero = h805(&start, &zero) != 0, end_zero = h805(&end, &zero) != 0;
  if (start_zero && end_zero) {
    start = -start;
  } else if (!start_zero && !end_zero) {
    *status = move(start);
  } else if (end_zero) {
    start = -start;
  }
  return end - start;
}

int ApplyAndDelete(int entity, int transform) {
  int ifail = 0;
  apptra(&entity, &transform, &ifail);
  DeleteQuietly(transform);
  return ifail;
}

// Tapers the lateral faces of a linear sweep; with `owned` set a failure deletes the face list.
void TaperFaces(int& lateral, const double direction[3], int owned, int* status) {
  vkierr.context = QXERR_CONTEXT_TAPER;
  const double angle = Real(SWPCOM_TAPER_ANGLE) * kToRadians;
  double hinge[3];
  Vector(SWPCOM_TAPER_DATA, qxsfac.model_to_kernel, hinge);
  int tapered = 0, state = 0;
  tapfas(&lateral, direction, &angle, hinge, &tapered, &state, status);
  if (*status == 0) {
    DeleteQuietly(tapered);
    if (state == KI_SWEEP_invalid_c) *status = QXSWPT_ERR_INVALID_BODY;
  }
  if (*status != 0 && owned == 1) DeleteQuietly(lateral);
}

void LinearSweep(int* entity, int* status) {
  vkierr.context = QXERR_CONTEXT_EXTRUDE;
  double direction[3];
  Vector(SWPCOM_SWEEP_DIRECTION, 1.0, direction);
  const double amount = StartAndEnd(
      Real(SWPCOM_START), Real(SWPCOM_END),
      [&](double start) {
        int transform = 0, code = 0;
        qxtmat(direction, &start, &transform, &code);
        return code != 0 ? code : ApplyAndDelete(*entity, transform);
      },
      status);
  if (*status != 0) return;
  const double f = amount * qxsfac.model_to_kernel;
  const double vector[3] = {direction[0] * f, direction[1] * f, direction[2] * f};
  int lateral = 0, state = 0;
  {
    HeldParameter seven(kParameter7, 0);
    sweent(entity, vector, &lateral, &state, status);
  }
  qxerr(status);
  if (*status != 0 || Flagged()) return;
  if (state == KI_SWEEP_invalid_c) {
    *status = QXSWPT_ERR_INVALID_BODY;
    DeleteQuietly(lateral);
    return;
  }
  const double zero = 0.0, taper_angle = Real(SWPCOM_TAPER_ANGLE);
  if (swpcom.ints[SWPCOM_SWEEP_TYPE] == SWPCOM_LINEAR_TAPERED && h805(&taper_angle, &zero) == 0) {
    double taper[3];
    Vector(SWPCOM_TAPER_DIRECTION, 1.0, taper);
    if (vector[0] * taper[0] + vector[1] * taper[1] + vector[2] * taper[2] < 0.0) {
      for (double& t : taper) t = -t;
    }
    TaperFaces(lateral, taper, 1, status);
  }
  if (*status == 0) HandLateralFaces(lateral, kLinearKind);
  DeleteQuietly(lateral);
}

// One sweep about the axis by the angle; `kind` the list kind of its lateral faces. In parts only
// parameter 7 is held and any state but swept is the status.
void SweepAbout(int entity, const double point[3], const double axis[3], double angle, bool in_parts, int* status) {
  int lateral = 0, state = 0;
  {
    HeldParameter seven(kParameter7, 0);
    if (in_parts) {
      swient(&entity, point, axis, &angle, &lateral, &state, status);
    } else {
      HeldParameter one(kParameter1, 0);
      swient(&entity, point, axis, &angle, &lateral, &state, status);
    }
  }
  if (in_parts) {
    if (*status == 0 && state != KI_SWEEP_swept_c) *status = state;
  } else {
    qxerr(status);
    if (*status != 0 || Flagged()) {
      DeleteQuietly(lateral);
      return;
    }
    if (state == KI_SWEEP_invalid_c) *status = QXSWPT_ERR_INVALID_BODY;
  }
  if (*status != 0) {
    DeleteQuietly(lateral);
    return;
  }
  HandLateralFaces(lateral, in_parts ? kPartsKind : kRotationalKind);
  if (swpcom.ints[SWPCOM_SWEEP_TYPE] == SWPCOM_ROTATIONAL_TAPERED) {
    double taper[3], hinge[3];
    Vector(SWPCOM_TAPER_DIRECTION, 1.0, taper);
    Vector(SWPCOM_TAPER_DATA, qxsfac.model_to_kernel, hinge);
    const double taper_angle = Real(SWPCOM_TAPER_ANGLE) * kToRadians;
    int tapered = 0;
    {
      HeldParameter seven(kParameter7, 1);
      tapfas(&lateral, taper, &taper_angle, hinge, &tapered, &state, status);
    }
    if (*status == 0 && state == KI_SWEEP_invalid_c) *status = QXSWPT_ERR_INVALID_BODY;
    DeleteQuietly(tapered);
  }
  DeleteQuietly(lateral);
}

// A rotational sweep by `angle` that the kernel refused whole, made in one or two parts.
void SweepInParts(int* entity, const double point[3], const double axis[3], double angle, int* status) {
  *status = 0;
  const double magnitude = std::fabs(angle), half = kHalfTurn, full = 2.0 * kHalfTurn;
  const double sign = angle < 0 ? -1.0 : 1.0;
  if (h805(&magnitude, &half) != 0) {
    SweepAbout(*entity, point, axis, sign * half, true, status);
    return;
  }
  if (magnitude < half) {
    SweepAbout(*entity, point, axis, angle, true, status);
    return;
  }
  const double part = (magnitude >= full || h805(&magnitude, &full) != 0) ? sign * half : angle / 2.0;
  // The second part sweeps from where the first ends: a body's copy turned by the first part,
  // a face or associated data itself.
  int values[3] = {0, 0, 0};
  int ifail = 0;
  const int item = KI_ENENTY_hierarchy;
  enenty(entity, &item, values, &ifail);
  int second = 0;
  bool copied = false;
  if (ifail == 0 && values[0] == kTopologyFamily && values[2] == kBodyClass) {
    copyen(entity, &second, &ifail);
    int transform = 0;
    if (ifail == 0) crerot(point, axis, &part, &transform, &ifail);
    if (ifail == 0) ifail = ApplyAndDelete(second, transform);
    if (ifail != 0) {
      DeleteQuietly(second);
      *status = ifail;
      return;
    }
    copied = true;
  } else if (ifail == 0 &&
             ((values[0] == kTopologyFamily && values[2] == kFaceClass) || values[0] == kAssociatedFamily)) {
    second = *entity;
  }
  SweepAbout(*entity, point, axis, part, true, status);
  if (*status == 0) SweepAbout(second, point, axis, part, true, status);
  if (*status != 0) {
    if (copied) DeleteQuietly(second);
    return;
  }
  if (!copied) return;
  // The two swept halves of a body become one.
  int tools = 0, results = 0;
  const int tag_list = QW_CLASS_tag_list, at = 0, one = 1;
  crlist(&tag_list, &tools, &ifail);
  if (ifail == 0) pttgli(&tools, &at, &one, &second, &ifail);
  if (ifail == 0) unibys(entity, &tools, &results, &ifail);
  DeleteQuietly(tools);
  if (ifail == 0) {
    DeleteQuietly(results);
  } else {
    *status = ifail;
    DeleteQuietly(*entity);
    DeleteQuietly(second);
  }
}

void RotationalSweep(int* entity, int* status) {
  vkierr.context = QXERR_CONTEXT_REVOLVE;
  double point[3], axis[3];
  Vector(SWPCOM_AXIS_POINT, qxsfac.model_to_kernel, point);
  Vector(SWPCOM_AXIS_DIRECTION, 1.0, axis);
  const double amount = StartAndEnd(
      Real(SWPCOM_START) * kToRadians, Real(SWPCOM_END) * kToRadians,
      [&](double start) {
        int transform = 0, code = 0;
        crerot(point, axis, &start, &transform, &code);
        return code != 0 ? code : ApplyAndDelete(*entity, transform);
      },
      status);
  if (*status != 0) return;
  SweepAbout(*entity, point, axis, amount, false, status);
  if (vkierr.flag == QXERR_FLAG_KNOWN) {
    UndoToLastMark();
    SweepInParts(entity, point, axis, amount, status);
  }
}

}  // namespace

void qxswpt(const int* mode, const int* section, const void* /*chain*/, int* entity, int* status) {
  *status = 0;
  const bool from_section = section != nullptr && *section != 0;
  if (from_section) {
    qxibul();
    int surf = 0;
    qxcuah_list(section, entity, &surf, status);
    if (*status != 0 || Flagged()) return;
    if (surf == 0 && *mode == 1) {
      vkierr.context = QXERR_CONTEXT_EXTRUDE;
      *status = QXSWPT_ERR_NO_SOLID;
      DeleteQuietly(*entity);
      return;
    }
  } else {
    int values[3] = {0, 0, 0};
    int ifail = 0;
    const int item = KI_ENENTY_class;
    enenty(entity, &item, values, &ifail);
    tag_t host = 0;
    if (ifail == 0 && values[0] == kBodyClass) qxlook(entity, &host);
    if (ifail != 0 || values[0] != kBodyClass || host != 0) qxibul();
  }
  create_sweep_lateral_face_list();
  switch (swpcom.ints[SWPCOM_SWEEP_TYPE]) {
    case SWPCOM_LINEAR:
    case SWPCOM_LINEAR_TAPERED:
      LinearSweep(entity, status);
      break;
    case SWPCOM_ROTATIONAL:
    case SWPCOM_ROTATIONAL_TAPERED:
      RotationalSweep(entity, status);
      break;
    case SWPCOM_CHAIN:
      // Chains of segments are read through the curve simplifier, which this build has not got:
      // no two segments can be read.
      *status = QXSWPT_ERR_SHORT_CHAIN;
      break;
    default:
      break;
  }
  if (ACOM_ask_application() == ACOM_APPLICATION_SELF_UNDO && *status != 0) return;
  qxerr(status);
  if (Flagged()) {
    UndoToLastMark();
    if (from_section) DeleteQuietly(*entity);
  }
}
