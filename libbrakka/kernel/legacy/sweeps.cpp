// Legacy sweeps: one sweep of a body, sheet or section as swpcom says (linear, tapered linear,
// rotational, tapered rotational), with the start and end rule, the lateral faces handed to the
// host, and rotational sweeps the kernel refuses whole made in two parts.
#include <crv_simp.h>
#include <gemkor/ki.h>
#include <gemkor/ki_knit.h>
#include <gemkor/ki_repair.h>
#include <gemkor/ki_section_faces.h>
#include <gemkor/ki_sections.h>
#include <gemkor/ki_sweeps.h>
#include <gemkor/ki_topology.h>
#include <gemkor/qw_curve_make.h>
#include <kernel/legacy/curve_convert.h>
#include <kernel/legacy/legacy_session.h>
#include <kernel/legacy/section_faces.h>
#include <kernel/legacy/sweeps.h>
#include <kora/acom_application.h>
#include <kora/fcp_channels.h>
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
constexpr double kToDegrees = 57.29577951308235;
constexpr int kNoSurface = 96;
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


// The chain of segments a sweep or tube follows: the channel of its records.
int ChannelOf(const void* chain) { return chain != nullptr ? *static_cast<const int*>(chain) : 0; }

int NewList() {
  int list = 0, ifail = 0;
  const int type = QW_CLASS_tag_list;
  crlist(&type, &list, &ifail);
  return ifail == 0 ? list : 0;
}

int Append(int list, int tag) {
  int ifail = 0;
  const int at_end = 0, one = 1;
  pttgli(&list, &at_end, &one, &tag, &ifail);
  return ifail;
}

// A body none of whose faces has a surface: its sweeps make sheets that are knitted, not united.
bool IsWireFrame(int entity) {
  int faces = 0, ifail = 0;
  const int face_class = kFaceClass;
  idcoen(&entity, &face_class, &faces, &ifail);
  if (ifail != 0) return false;
  bool wire = true;
  for (int face : Tags(faces)) {
    int surf = 0, reversed = 0, code = 0;
    idsoff(&face, &surf, &reversed, &code);
    if (!(code == kNoSurface || (code == 0 && surf == 0))) wire = false;
  }
  DeleteQuietly(faces);
  return wire;
}

// One piece of a chain per line or arc: the first sweeps the entity itself, each later one a copy
// of the profile carried along the segments before it, so that the pieces meet where the chain
// bends. The pieces after the first are collected for the union (or knitting) at the end.
class ChainPieces {
 public:
  explicit ChainPieces(int* entity) : entity_(entity), pieces_(NewList()) {}
  ~ChainPieces() {
    DeleteQuietly(next_);
    for (int piece : Tags(pieces_)) DeleteQuietly(piece);
    DeleteQuietly(pieces_);
  }
  ChainPieces(const ChainPieces&) = delete;
  ChainPieces& operator=(const ChainPieces&) = delete;

  bool wire_frame = false;

  // Sweeps the next piece along a line (type 2) or about an arc (type 3) of the record.
  int Sweep(int kind, const double* r) {
    if (pieces_ == 0) return QXSWPT_ERR_SHORT_CHAIN;
    int profile = first_ ? *entity_ : next_;
    int status = 0;
    // The profile of the following piece: an unswept copy carried to this segment's end.
    int following = 0;
    copyen(&profile, &following, &status);
    if (status != 0) return status;
    int motion = 0;
    if (kind == EV_FCP_LINE) {
      const double d[3] = {r[3] - r[0], r[4] - r[1], r[5] - r[2]};
      const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
      if (!(length > 0.0)) {
        DeleteQuietly(following);
        return QXSWPT_ERR_SHORT_CHAIN;
      }
      swpcom.ints[SWPCOM_SWEEP_TYPE] = SWPCOM_LINEAR;
      for (int i = 0; i < 3; ++i) swpcom.reals[SWPCOM_SWEEP_DIRECTION + i] = d[i] / length;
      swpcom.reals[SWPCOM_START] = 0.0;
      swpcom.reals[SWPCOM_END] = length;
      qxtmat(&swpcom.reals[SWPCOM_SWEEP_DIRECTION], &length, &motion, &status);
    } else {
      const double angle = r[1] - r[0];
      swpcom.ints[SWPCOM_SWEEP_TYPE] = SWPCOM_ROTATIONAL;
      for (int i = 0; i < 3; ++i) {
        swpcom.reals[SWPCOM_AXIS_POINT + i] = r[2 + i];
        swpcom.reals[SWPCOM_AXIS_DIRECTION + i] = r[12 + i];
      }
      swpcom.reals[SWPCOM_START] = 0.0;
      swpcom.reals[SWPCOM_END] = angle * kToDegrees;
      const double f = qxsfac.model_to_kernel;
      const double point[3] = {r[2] * f, r[3] * f, r[4] * f};
      crerot(point, &r[12], &angle, &motion, &status);
    }
    if (status == 0) {
      status = ApplyAndDelete(following, motion);
      motion = 0;
    }
    if (status != 0) {
      DeleteQuietly(motion);
      DeleteQuietly(following);
      return status;  // an unswept profile stays in next_ for the destructor
    }
    next_ = following;
    if (kind == EV_FCP_LINE) {
      LinearSweep(&profile, &status);
    } else {
      RotationalSweep(&profile, &status);
    }
    if (status != 0) {
      if (!first_) DeleteQuietly(profile);
      return status;
    }
    if (first_) {
      *entity_ = profile;
      first_ = false;
    } else {
      status = Append(pieces_, profile);
      if (status != 0) DeleteQuietly(profile);
    }
    return status;
  }

  // The pieces made one body with the first: knitted for a wire frame, else united.
  int Join() {
    const std::vector<int> later = Tags(pieces_);
    if (later.empty()) return 0;
    int ifail = 0;
    if (wire_frame) {
      ifail = Knit(later);
    } else {
      // One piece at a time, in chain order: each touches what the pieces before it made.
      for (size_t i = 0; i < later.size() && ifail == 0; ++i) {
        const int tools = NewList();
        ifail = Append(tools, later[i]);
        int results = 0;
        if (ifail == 0) unibys(entity_, &tools, &results, &ifail);
        if (ifail == 0) DeleteQuietly(results);
        int gone = 0;
        delent(&tools, &gone);
        if (ifail != 0) {
          // The pieces not yet united stay on the list for the destructor.
          int rest = NewList();
          for (size_t j = i; j < later.size(); ++j) Append(rest, later[j]);
          DeleteQuietly(pieces_);
          pieces_ = rest;
          return ifail;
        }
      }
    }
    // Pieces consumed by the join are no longer ours to delete.
    if (ifail == 0) DeleteQuietly(pieces_);
    return ifail;
  }

 private:
  // The sheets of a wire frame knitted into the first along the edges they share: the faces that
  // face against the first are turned before the knit, which demands that each shared edge be
  // used once each way.
  int Knit(const std::vector<int>& later) {
    const int all = NewList();
    int ifail = Append(all, *entity_);
    for (int piece : later) {
      if (ifail == 0) ifail = Append(all, piece);
    }
    int pattern = 0, reversals = 0;
    if (ifail == 0) crknpa(&all, &pattern, &reversals, &ifail);
    for (int face : Tags(reversals)) {
      if (ifail == 0) KI_negent(&face, &ifail);
    }
    const int token = KI_CRTOBY_solid_c;
    int body = 0;
    if (ifail == 0) kniten(&pattern, &token, &body, &ifail);
    for (int list : {all, pattern, reversals}) {
      int gone = 0;
      if (list != 0) delent(&list, &gone);
    }
    return ifail;
  }

  int* entity_;
  int pieces_;
  int next_ = 0;
  bool first_ = true;
};

// The swpcom fields a chain sets for each of its pieces, given back afterwards.
class ChainFields {
 public:
  explicit ChainFields(int type_after)
      : start_(swpcom.reals[SWPCOM_START]), end_(swpcom.reals[SWPCOM_END]), type_after_(type_after) {}
  ~ChainFields() {
    swpcom.reals[SWPCOM_START] = start_;
    swpcom.reals[SWPCOM_END] = end_;
    swpcom.ints[SWPCOM_SWEEP_TYPE] = type_after_;
  }
  ChainFields(const ChainFields&) = delete;
  ChainFields& operator=(const ChainFields&) = delete;

 private:
  double start_, end_;
  int type_after_;
};

void ChainSweep(const void* chain, int* entity, int* status) {
  ChainFields fields(SWPCOM_CHAIN);
  ChainPieces pieces(entity);
  const int channel = ChannelOf(chain);
  int kind = 0;
  double r[EV_FCP_SEGMENT_REALS] = {};
  *status = QXSWPT_ERR_SHORT_CHAIN;
  // The first two records must be there before anything is swept.
  int first_kind = 0;
  double first[EV_FCP_SEGMENT_REALS] = {};
  if (CRV_SIMP_read_segment_ftn(&channel, &first_kind, first) == 0) return;
  if (CRV_SIMP_read_segment_ftn(&channel, &kind, r) == 0) return;
  *status = 0;
  auto process = [&](int k, const double* data) {
    if (k == EV_FCP_START) {
      pieces.wire_frame = IsWireFrame(*entity);
      return 0;
    }
    if (k == EV_FCP_LINE || k == EV_FCP_ARC) return pieces.Sweep(k, data);
    return 0;
  };
  *status = process(first_kind, first);
  do {
    if (*status == 0) *status = process(kind, r);
  } while (*status == 0 && CRV_SIMP_read_segment_ftn(&channel, &kind, r) != 0);
  if (*status == 0) *status = pieces.Join();
}

}  // namespace

void qxswpt(const int* mode, const int* section, const void* chain, int* entity, int* status) {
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
      ChainSweep(chain, entity, status);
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

void qxtube(const void* /*unused1*/, const void* /*unused2*/, const void* /*unused3*/, const double* radius,
            const void* chain, int* body, int* failed, int* status) {
  *body = 0;
  *failed = 0;
  *status = 0;
  create_sweep_lateral_face_list();
  ChainFields fields(swpcom.ints[SWPCOM_SWEEP_TYPE]);
  const int channel = ChannelOf(chain);
  int first_kind = 0, kind = 0;
  double first[EV_FCP_SEGMENT_REALS] = {}, r[EV_FCP_SEGMENT_REALS] = {};
  if (CRV_SIMP_read_segment_ftn(&channel, &first_kind, first) == 0 ||
      CRV_SIMP_read_segment_ftn(&channel, &kind, r) == 0) {
    *status = QXSWPT_ERR_SHORT_CHAIN;
    *failed = 1;
    return;
  }
  int made = 0, sheet = 0;
  bool closed = false;
  {
    ChainPieces pieces(&made);
    auto process = [&](int k, const double* data) {
      if (k == EV_FCP_START) {
        if (made != 0) return QXSWPT_ERR_SHORT_CHAIN;  // a second start in one chain
        const double diameter = 2.0 * *radius, inner = 0.0;
        int face = 0, code = 0;
        qxcuah_tube(data, data + 3, &diameter, &inner, &made, &face, &code);
        if (code == 0) sweep_ftn_save_end_face(face);
        closed = data[6] != 0.0;
        return code;
      }
      if ((k == EV_FCP_LINE || k == EV_FCP_ARC) && made == 0) return QXSWPT_ERR_SHORT_CHAIN;
      if (k == EV_FCP_LINE || k == EV_FCP_ARC) return pieces.Sweep(k, data);
      return 0;
    };
    *status = process(first_kind, first);
    do {
      if (*status == 0) *status = process(kind, r);
    } while (*status == 0 && CRV_SIMP_read_segment_ftn(&channel, &kind, r) != 0);
    if (*status == 0) *status = pieces.Join();
  }
  // A closed chain ends on its own start. Where the union of the pieces has not already merged
  // the last piece onto the first (the saved end face still bounds the body), a sheet of that face
  // closes the tube there.
  if (*status == 0 && closed) {
    const int end_face = SWEEP_ask_end_face();
    int values[3] = {0, 0, 0}, code = 0;
    const int item = KI_ENENTY_class;
    enenty(&end_face, &item, values, &code);
    if (code == 0 && values[0] == kFaceClass) crshfa(&end_face, &sheet, status);
  }
  if (*status == 0 && sheet != 0) {
    const int tools = NewList();
    *status = Append(tools, sheet);
    int results = 0;
    if (*status == 0) unibys(&made, &tools, &results, status);
    if (*status == 0) {
      sheet = 0;  // consumed by the union
      DeleteQuietly(results);
    }
    int gone = 0;
    delent(&tools, &gone);
  }
  if (*status != 0) {
    *failed = 1;
    DeleteQuietly(sheet);
    DeleteQuietly(made);
    return;
  }
  *body = made;
}
