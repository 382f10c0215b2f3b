// Imprint and scribe of dividing objects on one face of a kernel body: test imprints on a dummy
// sheet of the face, the division of the face with an edge group per object, and the division by
// curves scribed on the face or projected along its normal.
#include <es_solids.h>
#include <gemkor/ki.h>
#include <gemkor/qw_body.h>
#include <gemkor/qw_entity.h>
#include <gemkor/qw_face_trim.h>
#include <gemkor/qw_geom.h>
#include <gemkor/qw_geom_check.h>
#include <gemkor/qw_group.h>
#include <gemkor/qw_imprint.h>
#include <gemkor/qw_part.h>
#include <gemkor/qw_query_body.h>
#include <gemkor/qw_query_geom.h>
#include <gemkor/qw_query_ki.h>
#include <gemkor/qw_redundant.h>
#include <gemkor/qw_session.h>
#include <gemkor/qw_topol.h>
#include <gemkor_session.h>
#include <kernel/diagnostic_dumps.h>
#include <kernel/legacy/curve_convert.h>
#include <kernel/occurrences.h>
#include <kora/bc_curve_on_surface.h>
#include <kora/curve_entities.h>
#include <kora/datum_planes.h>
#include <kora/directions.h>
#include <kora/error.h>
#include <kora/ev_surfaces.h>
#include <kora/evc.h>
#include <kora/feature_history.h>
#include <kora/feature_update.h>
#include <kora/legacy_commons.h>
#include <kora/modl_debug.h>
#include <kora/rdebug.h>
#include <kora/rm.h>
#include <kora/scribe_support.h>
#include <kora/sm.h>
#include <kora/undo.h>
#include <kora/update_log.h>
#include <kora/ustring.h>
#include <qx_queries.h>
#include <qx_scribe.h>
#include <qxerr.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using Kora::QX::CheckKernel;
using Kora::QX::KernelList;

constexpr int kSolidType = 70;
constexpr int kSolidFace = 2;
constexpr int kSolidEdge = 3;
constexpr int kTagList = 10003;
constexpr int kRangeWithin = 18271;
constexpr double kLiesOnTolerance = 1e-5;
constexpr double kMatrixTolerance = 0.0001;
constexpr const char* kNoTool = "Tool entities for subdivision is no more exist ";
constexpr const char* kNoSheet = "Failed to create dummy sheet from input qg_face";
constexpr const char* kNoCurve = "Failed to create gemkor curve from a curve";

enum class Kind { face, edge, curve, plane, body, other };

// Sorts an object by its entity type alone. For type 70 the subtype decides: 2 gives face, 3 gives
// edge and whatever else falls to body. A type that none of the tests match becomes other.
Kind KindOf(tag_t object) {
  int type = 0, subtype = 0;
  RM_ask_entity_type_and_subtype(object, &type, &subtype);
  if (type == kSolidType) return subtype == kSolidFace ? Kind::face : subtype == kSolidEdge ? Kind::edge : Kind::body;
  if (type == CURVE_TYPE_LINE || type == CURVE_TYPE_ARC || type == CURVE_TYPE_CONIC || type == CURVE_TYPE_BCURVE) {
    return Kind::curve;
  }
  if (type == DPLANE_ENTITY_TYPE) return Kind::plane;
  return Kind::other;
}

// Kind flag 0 stands for faces of solids and datum planes, 1 for everything else.
int KindFlag(tag_t object) {
  const Kind k = KindOf(object);
  return k == Kind::face || k == Kind::plane ? 0 : 1;
}

// Scales a length from model units to kernel units, so a value must pass through it exactly once.
// With a factor of 0.001, a tolerance of 0.01 becomes 0.00001. Directions are not lengths and go
// to the kernel unscaled.
double ToKernel(double model) { return model * qxsfac.model_to_kernel; }

// Empties the vector as well as deleting its entities, so a second call on the same vector finds
// nothing and no entity is deleted twice.
void DeleteAll(std::vector<int>& entities) {
  for (int e : entities) Kora::QX::DeleteKernelEntity(e);
  entities.clear();
}

// A kernel entity the operation made, deleted when it goes out of scope (kernel handler off).
class Made {
 public:
  explicit Made(int entity = 0) : entity_(entity) {}
  ~Made() { Reset(0); }
  // Two holders of one tag would both delete it, so copying is barred.
  Made(const Made&) = delete;
  Made& operator=(const Made&) = delete;
  // Must not be given the entity already held: the old one is deleted first, and its dead tag
  // would then be kept.
  void Reset(int entity) {
    Kora::QX::DeleteKernelEntity(entity_);
    entity_ = entity;
  }
  int Get() const { return entity_; }
  // Hands the entity over to the caller; the holder is left with 0, so the destructor no longer
  // deletes it.
  int Release() {
    const int entity = entity_;
    entity_ = 0;
    return entity;
  }

 private:
  int entity_;
};

// A tracking record of the kernel, freed when it goes out of scope.
struct Tracking {
  Tracking() = default;
  ~Tracking() {
    // The pointer stays null until a kernel call fills the record, so a record that was not filled
    // is left alone.
    if (record.track_records) QW_TOPOL_track_r_f(&record);
  }
  Tracking(const Tracking&) = delete;
  Tracking& operator=(const Tracking&) = delete;
  QW_TOPOL_track_r_s record{0, nullptr};
};

// A tag of 0 and a failed query both give false rather than an error, so loops over kernel results
// can simply skip such entries.
bool IsLive(int entity) {
  QW_LOGICAL_t is = QW_LOGICAL_false;
  return entity != 0 && QW_ENTITY_is(entity, &is) == 0 && is;
}

// Liveness is tested first, so the class is asked only of an entity that exists. A live entity of
// another class gives false too.
bool IsLiveEdge(int entity) {
  int cls = 0;
  return IsLive(entity) && QW_ENTITY_ask_class(entity, &cls) == 0 && cls == QW_CLASS_edge;
}

// Fetches the whole array and takes its size. A query that takes an entity and returns a count and
// an array fits, such as QW_BODY_ask_edges or QW_EDGE_ask_faces. Counts taken before and after an
// imprint are how this code tells whether anything was split.
int CountOf(QW_ERROR_code_t (*ask)(int, int*, int**), int entity) {
  return static_cast<int>(KernelList([&](int* n, int** a) { return ask(entity, n, a); }).size());
}

// Raises on a nonzero code, so the callers use the sheet without a test of their own. They own it
// and put it in a Made at once.
int MakeDummySheet(int face) {
  int sheet = 0;
  const int code = make_sheet_from_faces(1, &face, &sheet);
  if (code != 0) ERROR_severe(__FILE__, __LINE__, code, "%s", kNoSheet);
  return sheet;
}

// The trimmed curve of an edge (0 when its parameters are both exactly 0.0).
int TrimmedCurveOfEdge(int edge, int flags) {
  int basis = 0;
  double t[2] = {0.0, 0.0};
  // There are two ways to the same three values, the basis curve and its two parameters. With
  // QX_DIVIDE_EDGE_GEOMETRY they are worked out from the edge's end points; otherwise KI_ougeef
  // reports them in one call.
  if (flags & QX_DIVIDE_EDGE_GEOMETRY) {
    QW_VECTOR_s ends[2];
    QW_LOGICAL_t sense = QW_LOGICAL_true;
    CheckKernel(QW_EDGE_ask_geometry(edge, &basis, ends, &sense));
    double p[2];
    for (int i = 0; i < 2; ++i) {
      double own = 0.0;
      CheckKernel(QW_CURVE_parameterise_vector(basis, &ends[i], &own));
      // The parameter found is in the curve's own terms, while KI_crtrcu below takes the KI form,
      // so it has to be converted first.
      CheckKernel(QW_CURVE_convert_parm_to_ki(basis, own, &p[i]));
    }
    // The ends run along the edge; the trim runs along the curve.
    t[0] = sense ? p[0] : p[1];
    // With sense false, edge ends at curve parameters 5 and 2 give a trim from 2 to 5.
    t[1] = sense ? p[1] : p[0];
  } else {
    int type = 0, sense = 1, ifail = 0;
    const int with_parameters = 1;
    double start[3], end[3];
    KI_ougeef(&edge, &with_parameters, &basis, &type, start, end, t, &sense, &ifail);
    CheckKernel(ifail);
  }
  // The callers take 0 to mean that there is no curve to keep, not that something failed. A span
  // from 0.0 to 1.0 has only one zero and goes on.
  if (t[0] == 0.0 && t[1] == 0.0) return 0;
  int copy = 0;
  // The trimmed curve must outlive the sheet or body copy that the edge belongs to, so it is built
  // on a copy of the basis curve and not on the edge's own geometry.
  CheckKernel(QW_ENTITY_copy(basis, &copy));
  int trimmed = 0, ifail = 0;
  KI_crtrcu(&copy, nullptr, &t[0], nullptr, &t[1], &trimmed, &ifail);
  if (ifail != 0) {
    // No trimmed curve came to rest on the copy, so it is deleted before CheckKernel raises.
    Kora::QX::DeleteKernelEntity(copy);
    CheckKernel(ifail);
  }
  return trimmed;
}

// The kernel curve of a curve or solid edge, checked when asked.
int KernelCurveOf(tag_t object, bool check) {
  int curve = 0, status = 0;
  qxcutc(&object, &curve, &status);
  if (status != 0 || curve == 0) ERROR_raise(__FILE__, __LINE__, QX_SCRIBE_ERR_KERNEL_CURVE, "%s", kNoCurve);
  // During the check the curve sits in a guard, because a failing check call and a found fault
  // both leave by an exception. Only a curve without faults is released to the caller, who then
  // owns it as in the unchecked case.
  if (check) {
    Made guard(curve);
    QW_GEOM_check_o_s options;
    int n_faults = 0;
    QW_check_fault_s* faults = nullptr;
    CheckKernel(QW_GEOM_check(curve, &options, &n_faults, &faults));
    Kora::QX::KernelArrayGuard release(faults);
    if (n_faults > 0) {
      ERROR_raise(__FILE__, __LINE__, QX_SCRIBE_ERR_BAD_CURVE, "%s", ERROR_decode(QX_SCRIBE_ERR_BAD_CURVE).c_str());
    }
    return guard.Release();
  }
  return curve;
}

// Stand-alone copies made for the operation, kept in an SM array the caller may take over.
struct TrimmedArray {
  int count = 0;
  int* items = nullptr;
  ~TrimmedArray() { Clear(); }
  // Leaves the struct empty but usable, so it can be filled again or destroyed afterwards. Whoever
  // takes over the array must first set items to null and count to 0, or the curves are deleted
  // here.
  void Clear() {
    for (int i = 0; i < count; ++i) Kora::QX::DeleteKernelEntity(items[i]);
    SM_free(items);
    items = nullptr;
    count = 0;
  }
};

// Imprints one object on a body and tells whether the body gained edges. The tolerance must
// already be in kernel units. The new edges are turned into trimmed curves appended to *trimmed,
// which must be null or an SM array since it is regrown; with null for both outputs the call is a
// plain test. A solid body as object imprints nothing and an unknown object only prints a message,
// so both give false.
bool ImprintTool(int body, double tolerance, tag_t direction, tag_t object, int* n_trimmed, int** trimmed,
                 int flags) {
  Made copy;
  int target = body;
  // In collected mode the imprint goes on a copy that is deleted on return, so the given body
  // stays as it was and the edges of one object do not split those of the next. Otherwise the
  // edges of successive calls add up on the body.
  if (flags & QX_DIVIDE_COLLECTED) {
    int c = 0;
    CheckKernel(QW_ENTITY_copy(body, &c));
    copy.Reset(c);
    target = c;
  }
  const bool along = direction != NULL_TAG;
  QW_VECTOR_s vector{{0.0, 0.0, 0.0}};
  if (along) DIRR_ask_direction(direction, vector.coord);
  // Must be taken after the target is chosen and before the imprint, because the result of the
  // function rests on comparing this count with a later one.
  const int edges_before = CountOf(QW_BODY_ask_edges, target);
  std::vector<int> news;
  Made curve;
  // The tags are copied into news, and the guard then frees the kernel's array.
  auto take = [&](int n, int* items) {
    Kora::QX::KernelArrayGuard release(items);
    news.assign(items, items + n);
  };
  switch (KindOf(object)) {
    // The direction plays no part for a face, nor for a plane further down. It is used for edges
    // and curves only, which are imprinted along the normal when none is given.
    case Kind::face: {
      const int tool = ES_solid_ask_gemkor_tag(object);
      int n = 0;
      int* items = nullptr;
      CheckKernel(QW_BODY_imprint_faces(target, 1, &tool, tolerance, &n, &items));
      take(n, items);
      break;
    }
    case Kind::edge:
    case Kind::curve: {
      // The curve made here belongs to this call, and the guard deletes it also when an imprint
      // raises. Its geometry is checked in collected mode only.
      curve.Reset(KernelCurveOf(object, (flags & QX_DIVIDE_COLLECTED) != 0));
      const int c = curve.Get();
      int n = 0;
      int* items = nullptr;
      if (!along) {
        CheckKernel(QW_BODY_imprint_curves_normal(target, 1, &c, tolerance, &n, &items));
        take(n, items);
      } else if (KindOf(object) == Kind::edge) {
        CheckKernel(QW_BODY_imprint_curves_vector(target, 1, &c, &vector, tolerance, &n, &items));
        take(n, items);
      } else {
        // This imprint works on a stretch of the curve, so the full interval is asked for first.
        // It reports the new edges in a tracking record instead of a plain array.
        QW_INTERVAL_s interval{};
        CheckKernel(QW_CURVE_ask_interval(c, &interval));
        QW_BODY_imprint_cus_vec_o_s options;
        options.scope = (flags & QX_DIVIDE_FACE_ONLY) ? 22814 : 22813;
        options.edge_form = 22780;
        options.extend = options.merge = (flags & QX_DIVIDE_OPTIONS) ? QW_LOGICAL_true : QW_LOGICAL_false;
        options.reserved = 0;
        options.tracking = 24580;
        Tracking tracking;
        CheckKernel(QW_BODY_imprint_cus_vec(target, 1, &c, &interval, &vector, tolerance, &options, &tracking.record));
        // The record may hold several entries with several products each, so news is added to here
        // and not assigned as in take.
        for (int r = 0; r < tracking.record.n_track_records; ++r) {
          const QW_TOPOL_track_one_r_s& t = tracking.record.track_records[r];
          news.insert(news.end(), t.products, t.products + t.n_products);
        }
      }
      break;
    }
    case Kind::plane: {
      double point[3], normal[3];
      DPLANE_ask_point(object, point);
      DPLANE_ask_direction(object, normal);
      // The point is a position and needs scaling; the normal only gives a direction and is passed
      // on as it is.
      for (double& p : point) p = ToKernel(p);
      int plane = 0, ifail = 0;
      KI_crplsu(point, normal, &plane, &ifail);
      CheckKernel(ifail);
      // The plane is held by the same guard as a curve would be, so it is deleted whatever the
      // imprint does.
      curve.Reset(plane);
      int n = 0;
      int* items = nullptr;
      CheckKernel(QW_BODY_imprint_plane(target, plane, tolerance, &n, &items));
      take(n, items);
      break;
    }
    case Kind::body:
      break;
    case Kind::other:
      ERROR_lprintf("%s", kNoTool);
      break;
  }
  // The edge count decides, not the list in news. A sheet going from 4 edges to 5 gives true; one
  // that still has 4 gives false even if the kernel reported edges, and no trimmed curves are then
  // made.
  if (CountOf(QW_BODY_ask_edges, target) <= edges_before) return false;
  // Room for all new edges is made at once, with one slot to spare so that the size is not zero
  // when both counts are. With 2 curves held and 3 new edges the array gets 6 slots. Dead edges
  // and edges without a trimmed curve are skipped, so the count may grow by less than 3.
  if (trimmed && n_trimmed) {
    *trimmed = static_cast<int*>(
        SM_realloc(*trimmed, static_cast<size_t>(*n_trimmed + static_cast<int>(news.size()) + 1) * sizeof(int)));
    for (int edge : news) {
      if (!IsLive(edge)) continue;
      const int t = TrimmedCurveOfEdge(edge, flags);
      // The count rises with each curve stored, so if a later edge raises, a TrimmedArray that
      // owns the outputs still deletes the earlier ones.
      if (t != 0) (*trimmed)[(*n_trimmed)++] = t;
    }
  }
  return true;
}

// Raises a copy of the held error, if any.
void RaiseHeld(const std::unique_ptr<Kora::Error::Exception>& held) {
  if (held) held->Rethrow();
}

// The caught object ends with its catch block, but the callers still have to roll back or clean up
// before raising it, so a clone is kept with this place added to its trail.
std::unique_ptr<Kora::Error::Exception> Hold(const Kora::Error::Exception& e) {
  std::unique_ptr<Kora::Error::Exception> copy = e.Clone();
  copy->AddSourcePlace(__FILE__, __LINE__);
  return copy;
}

// Both ends of each range belong to it: 690041 is inside, 690042 is not. The caller also asks
// KI_is_gemkor_error, as the number alone does not settle it.
bool InHandledRanges(int code) {
  return (code >= 690000 && code <= 690041) || (code >= 670001 && code <= 671828) ||
         (code >= 1400000 && code <= 1400014) || (code >= 1070000 && code <= 1070076) ||
         (code >= 3190001 && code <= 3190259);
}

// After the call the new group stands at index *n_groups - 1, which QX_scribe_dividing_objects
// relies on. *groups must be null or an SM array, as it is regrown by one slot.
void AppendGroup(int** groups, int* n_groups, int group) {
  *groups = static_cast<int*>(SM_realloc(*groups, static_cast<size_t>(*n_groups + 1) * sizeof(int)));
  (*groups)[(*n_groups)++] = group;
}

// The kernel is asked anew on each call, so the result includes entities added to the group in the
// meantime.
std::vector<int> Members(int group) {
  return KernelList([&](int* n, int** a) { return QW_GROUP_ask_entities(group, n, a); });
}

bool Contains(const std::vector<int>& v, int x) { return std::find(v.begin(), v.end(), x) != v.end(); }

int NewTagList() {
  int list = 0, ifail = 0;
  KI_crlist(&kTagList, &list, &ifail);
  CheckKernel(ifail);
  return list;
}

// Reads from position 1 to the end. For an empty list the second kernel call is left out, ifail is
// still 0 and an empty vector comes back.
std::vector<int> ListTags(int list) {
  int n = 0, ifail = 0;
  KI_colist(&list, &n, &ifail);
  CheckKernel(ifail);
  std::vector<int> out(static_cast<size_t>(std::max(n, 0)));
  const int one = 1;
  if (n > 0) KI_gttgli(&list, &one, &n, out.data(), &ifail);
  CheckKernel(ifail);
  return out;
}

// Takes 0 as no list and drops the kernel's failure code, so it can be used while another error is
// being handled.
void DeleteList(int list) {
  if (list == 0) return;
  int ifail = 0;
  KI_delist(&list, &ifail);
}

// ---- Diagnostic dumps ---------------------------------------------------------------------------

constexpr const char* kDivideSwitch = "Face_Divide";
constexpr const char* kSubdivideSwitch = "Face_Subdivide";

// A null feature gives false. DumpSession depends on this, because it reads the feature's tag
// whenever it is told that the feature is being debugged.
bool IsFeatureToDebug(const Kora::FEATURE_RECORD* feature) {
  return feature != nullptr && (feature == MODL_ask_debug_xml_frec() || RDEBUG_isFeatureToDebug(feature->askTag()));
}

// The session transmitted under the file name and the modelling debug log restarted under it (led
// by the feature's name with its mark when the feature is being debugged).
void DumpSession(const Kora::FEATURE_RECORD* feature, bool debugged, const std::string& file) {
  std::string log = file;
  if (debugged) {
    char* proper = FREC_ask_proper_name(feature->askTag());
    // For a feature named F and the file op.xml the log is called F_op.xml; with no name it
    // becomes _op.xml.
    log = Kora::UString::Format("%s_%s", proper ? proper : "", file.c_str()).str();
    SM_free(proper);
  }
  Kora::QX::DumpSessionForDiagnosis(file, log);
}

// The dumps of an operation: with data capture on, under its name with ".xml"; and under its
// name alone when the feature is being debugged or the operation's debug switch is set.
void DumpForDiagnosis(const Kora::FEATURE_RECORD* feature, const char* operation, const char* debug_switch) {
  const bool debugged = IsFeatureToDebug(feature);
  // The two dumps do not exclude each other. With data capture on and the feature being debugged,
  // the session is dumped first as op.xml and then as op.
  if (CM_debug_is_data_crn_enabled()) DumpSession(feature, debugged, std::string(operation) + ".xml");
  if (debugged || RDEBUG_ask_flag(debug_switch, 1) != 0) DumpSession(feature, debugged, operation);
}

}  // namespace

// Hands everything on unchanged, so the tolerance must be in kernel units here, whereas
// QX_scribe_dividing_objects and QX_GetFacesParticipatedInImprint convert it themselves. The
// caller owns the array and the trimmed curves in it.
bool QX_imprint_tool_on_body(int body, double tolerance, tag_t direction, tag_t object, int* n_trimmed, int** trimmed,
                             int flags) {
  return ImprintTool(body, tolerance, direction, object, n_trimmed, trimmed, flags);
}

// Finds the faces that take new edges from at least one object, by trying the objects in turn on a
// sheet of each face. The first hit settles a face, so later objects are not tried on it. Objects
// that missed before the hit set their entry in kinds. Faces are appended to participating, which
// is not cleared first.
void QX_GetFacesParticipatedInImprint(const MBF_entities_per_body_s& faces, int n_objects, const tag_t* objects,
                                      tag_t direction, double tolerance, int flags, int* kinds,
                                      std::vector<int>& participating) {
  static const char* const kMark = "QX_GetFacesParticipatedInImprint";
  int status = 0;
  const int mark = UNDO_QK_set_mark(UNDO_QK_visible, kMark, &status);
  if (mark == 0) ERROR_severe(__FILE__, __LINE__, status, "Failed to set undo mark");
  std::unique_ptr<Kora::Error::Exception> held;
  try {
    const double t = ToKernel(tolerance);
    for (int f = 0; f < faces.n_entities; ++f) {
      Made sheet(MakeDummySheet(faces.entities[f]));
      for (int i = 0; i < n_objects; ++i) {
        if (ImprintTool(sheet.Get(), t, direction, objects[i], nullptr, nullptr, flags)) {
          participating.push_back(faces.entities[f]);
          break;
        }
        if (kinds) kinds[KindFlag(objects[i])] = 1;
      }
    }
  } catch (const Kora::Error::Exception& e) {
    held = Hold(e);
  }
  // The trial is undone on both ways out, with or without an error, and only then is a held error
  // raised.
  UNDO_QK_undo_to_mark(mark, kMark);
  UNDO_QK_delete_mark(mark, kMark);
  RaiseHeld(held);
}

// Tells which curves lie on which faces, as matrix[face][curve]. *matrix stays null when enable is
// 0, when there is exactly one face, or when no curve was found on a face. Otherwise the caller
// owns one SM block per face and the block of row pointers.
void get_matrix_of_curve_lying_on_face(int n_faces, const int* faces, int n_curves, const tag_t* curves, int enable,
                                       bool*** matrix, double tolerance, int flags) {
  *matrix = nullptr;
  if (enable == 0 || n_faces == 1) return;
  std::vector<std::vector<bool>> lies(static_cast<size_t>(std::max(n_curves, 0)),
                                      std::vector<bool>(static_cast<size_t>(std::max(n_faces, 0)), false));
  // The caller's tolerance is in model units and is converted, while kMatrixTolerance goes to the
  // kernel as it stands.
  const double t = (flags & QX_DIVIDE_FACE_ONLY) ? ToKernel(tolerance) : kMatrixTolerance;
  bool any = false;
  for (int c = 0; c < n_curves; ++c) {
    // Objects of other kinds keep a row of false here, which the fill step below turns into true
    // for all faces.
    if (KindOf(curves[c]) != Kind::curve) continue;
    Made curve(KernelCurveOf(curves[c], false));
    for (int f = 0; f < n_faces; ++f) {
      if (faces[f] == 0) continue;
      Made sheet(MakeDummySheet(faces[f]));
      TrimmedArray trimmed;
      ImprintTool(sheet.Get(), t, NULL_TAG, curves[c], &trimmed.count, &trimmed.items, flags);
      bool on = false;
      // The pieces left on the sheet are compared with the whole curve. Pieces that the range
      // query does not report as within tolerance are passed over; of the others, the first that
      // fails the deviation check of 1e-5 ends the loop with false. Without a piece to compare,
      // the curve does not lie on the face.
      for (int k = 0; k < trimmed.count; ++k) {
        QW_GEOM_range_o_s options;
        options.tolerance = kLiesOnTolerance;
        int result = 0;
        QW_range_s range{};
        CheckKernel(QW_GEOM_range(trimmed.items[k], curve.Get(), nullptr, &options, &result, &range));
        if (result != kRangeWithin) continue;
        on = OCF_check_deviation(trimmed.items[k], curve.Get(), 0.0, kLiesOnTolerance);
        if (!on) break;
      }
      if (on) {
        lies[static_cast<size_t>(c)][static_cast<size_t>(f)] = true;
        any = true;
      }
    }
  }
  if (!any) return;
  // A curve that lies on none of the faces is marked for all of them. With two faces, a row of
  // false, false becomes true, true, while true, false stays as it is.
  for (auto& row : lies) {
    if (std::none_of(row.begin(), row.end(), [](bool b) { return b; })) row.assign(row.size(), true);
  }
  bool** out = static_cast<bool**>(SM_alloc(static_cast<size_t>(n_faces) * sizeof(bool*)));
  // The rows were gathered by curve and the result is indexed by face first, so the copy swaps the
  // two indices.
  for (int f = 0; f < n_faces; ++f) {
    out[f] = static_cast<bool*>(SM_alloc(static_cast<size_t>(std::max(n_curves, 1)) * sizeof(bool)));
    for (int c = 0; c < n_curves; ++c) out[f][c] = lies[static_cast<size_t>(c)][static_cast<size_t>(f)];
  }
  *matrix = out;
}

// Divides the face by the objects. Each object is first imprinted on a sheet of the face, and the
// trimmed curves this leaves are then imprinted on the real face or body: once after the last
// object in collected mode, otherwise after each. *divided tells whether the body gained faces,
// *imprinted whether new edges were found. With a feature and both group outputs given, a group
// for the face's own edges and one per object are appended to *groups. An error in the division
// rolls the body back and leaves *groups null.
void QX_scribe_dividing_objects(Kora::FEATURE_RECORD* feature, int face, double tolerance, int n_objects,
                                const tag_t* objects, const bool* enabled, tag_t direction, int option_switch,
                                int kinds[2], bool* divided, bool* imprinted, int** groups, int* n_groups, int flags) {
  static const char* const kMark = "scribe_dividing_objects";
  *divided = false;
  *imprinted = false;
  const bool with_groups = feature != nullptr && groups != nullptr && n_groups != nullptr;
  int mark_status = 0;
  const int mark = UNDO_QK_set_mark(UNDO_QK_visible, kMark, &mark_status);
  if (mark == 0) ERROR_severe(__FILE__, __LINE__, mark_status, "Failed to set undo mark");
  int body = 0, surf = 0;
  CheckKernel(QW_FACE_ask_surf(face, &surf));
  CheckKernel(QW_FACE_ask_body(face, &body));
  const int faces_before = CountOf(QW_BODY_ask_faces, body);
  // Edges the body had before the division belong to no object, wherever they lie.
  const std::vector<int> edges_at_start =
      KernelList([&](int* n, int** a) { return QW_BODY_ask_edges(body, n, a); });
  const double t = ToKernel(tolerance);
  const bool collected = (flags & QX_DIVIDE_COLLECTED) != 0;
  int sheet_status = 0;
  Made sheet;
  int edge_group = 0, face_group = 0;
  TrimmedArray trimmed;
  std::map<int, int> tool_map;
  std::unique_ptr<Kora::Error::Exception> held;
  try {
    if (with_groups) {
      const std::vector<int> edges = KernelList([&](int* n, int** a) { return QW_FACE_ask_edges(face, n, a); });
      int g = 0;
      // This group is made before the first imprint, so it holds the face's original edges only.
      // If *groups was empty, it takes index 0, the first object's group index 1 and the second's
      // index 2.
      CheckKernel(QW_GROUP_create_from_entities(body, static_cast<int>(edges.size()), edges.data(), QW_CLASS_edge, &g));
      AppendGroup(groups, n_groups, g);
    }
    // Called directly and not through MakeDummySheet because the code must survive in
    // sheet_status, where the handler below looks at it.
    int s = 0;
    sheet_status = make_sheet_from_faces(1, &face, &s);
    if (sheet_status != 0) ERROR_severe(__FILE__, __LINE__, sheet_status, "%s", kNoSheet);
    sheet.Reset(s);
    CheckKernel(QW_GROUP_create_from_entities(body, 0, nullptr, QW_CLASS_edge, &edge_group));
    // This group starts with the face alone and is read again before each imprint on faces, so the
    // targets are what the kernel holds in it at that time.
    CheckKernel(QW_GROUP_create_from_entities(body, 1, &face, QW_CLASS_face, &face_group));
    for (int i = 0; i < n_objects; ++i) {
      int own_group = 0, own_index = i + 1;
      if (with_groups) {
        CheckKernel(QW_GROUP_create_from_entities(body, 0, nullptr, QW_CLASS_edge, &own_group));
        AppendGroup(groups, n_groups, own_group);
        own_index = *n_groups - 1;
      }
      if (feature != nullptr) DumpForDiagnosis(feature, "QX_scribe_dividing_objects", kDivideSwitch);
      const int before = trimmed.count;
      // A disabled object still has its group, which keeps the groups in step with the objects. It
      // yields no curve and is therefore noted in kinds like an object that missed.
      if (!enabled || enabled[i]) {
        ImprintTool(sheet.Get(), t, direction, objects[i], &trimmed.count, &trimmed.items, flags);
      }
      if (collected) {
        // Ties each trimmed curve to the index of its object's group, so that after the joint
        // imprint a new edge can be led back from its original curve to that group.
        for (int k = before; k < trimmed.count; ++k) tool_map[trimmed.items[k]] = own_index;
      }
      if (trimmed.count == before && kinds) kinds[KindFlag(objects[i])] = 1;
      // In collected mode only the last object gets past this line. With three objects, the first
      // two just add their curves to trimmed, and the third goes on to imprint the curves of all
      // three.
      if (collected && i + 1 < n_objects) continue;
      if (trimmed.count > 0) {
        bool any_new = false;
        // A copy of the group's members for the duplicate test. It has to be extended together
        // with edge_group, or an edge could be added twice.
        std::vector<int> in_group = Members(edge_group);
        if (flags & QX_DIVIDE_FACE_ONLY) {
          const std::vector<int> targets = Members(face_group);
          std::vector<QW_INTERVAL_s> intervals(static_cast<size_t>(trimmed.count));
          for (int k = 0; k < trimmed.count; ++k) CheckKernel(QW_CURVE_ask_interval(trimmed.items[k], &intervals[k]));
          QW_FACE_imprint_cus_normal_o_s options;
          // Without this flag the options keep their defaults, and option_switch then has no
          // effect.
          if (flags & QX_DIVIDE_OPTIONS) {
            options.extend = QW_LOGICAL_true;
            if (collected) options.laminar_form = 23331;
            if (option_switch != 0) options.edge_form = 22783;
          }
          Tracking tracking;
          CheckKernel(QW_FACE_imprint_cus_normal(static_cast<int>(targets.size()), targets.data(), trimmed.count,
                                                 trimmed.items, intervals.data(), t, &options, &tracking.record));
          for (int r = 0; r < tracking.record.n_track_records; ++r) {
            const QW_TOPOL_track_one_r_s& track = tracking.record.track_records[r];
            for (int p = 0; p < track.n_products; ++p) {
              const int edge = track.products[p];
              // The same edge can come up again in another record or be known from an earlier
              // object. Skipping it keeps the group free of doubles and lets any_new stand for
              // edges that are really new.
              if (!IsLiveEdge(edge) || Contains(in_group, edge)) continue;
              CheckKernel(QW_GROUP_add_entities(edge_group, 1, &edge));
              in_group.push_back(edge);
              any_new = true;
              if (!with_groups || !collected) continue;
              // The edge goes to the group of its first original that is found in the map. The
              // break keeps it out of further groups when curves of several objects made it
              // together.
              for (int o = 0; o < track.n_originals; ++o) {
                auto found = tool_map.find(track.originals[o]);
                if (found == tool_map.end()) continue;
                CheckKernel(QW_GROUP_add_entities((*groups)[found->second], 1, &edge));
                break;
              }
            }
          }
        } else {
          // The target is the whole body here, not just the listed faces. The new edges go into
          // edge_group; the groups of the objects are filled from the body's edges further down
          // when the mode is not collected.
          int n = 0;
          int* items = nullptr;
          CheckKernel(QW_BODY_imprint_curves_normal(body, trimmed.count, trimmed.items, t, &n, &items));
          Kora::QX::KernelArrayGuard release(items);
          for (int k = 0; k < n; ++k) {
            if (Contains(in_group, items[k])) continue;
            CheckKernel(QW_GROUP_add_entities(edge_group, 1, &items[k]));
            in_group.push_back(items[k]);
            any_new = true;
          }
        }
        if (any_new) *imprinted = true;
      }
      // The present object's group is the last one, so an edge that is neither a starting edge nor
      // in a group before it came with this object. If the body began with edges 1 to 4 and the
      // first object added 5, an edge 6 found after the second object goes to the second object's
      // group.
      if (with_groups && !collected) {
        std::vector<int> earlier = edges_at_start;
        for (int g = 0; g + 1 < *n_groups; ++g) {
          const std::vector<int> m = Members((*groups)[g]);
          earlier.insert(earlier.end(), m.begin(), m.end());
        }
        for (int edge : KernelList([&](int* n, int** a) { return QW_BODY_ask_edges(body, n, a); })) {
          if (!Contains(earlier, edge)) CheckKernel(QW_GROUP_add_entities(own_group, 1, &edge));
        }
      }
      // The next object must start with no curves left over. In collected mode this is reached
      // only after the last object, once the joint imprint is done.
      trimmed.Clear();
    }
  } catch (const Kora::Error::Exception& e) {
    // What the division made is deleted before the roll-back, and its tags are set to 0, because
    // the code after this handler also runs when the error is not raised again and must not delete
    // them a second time.
    held = Hold(e);
    trimmed.Clear();
    sheet.Reset(0);
    if (with_groups) {
      for (int g = 0; g < *n_groups; ++g) Kora::QX::DeleteKernelEntity((*groups)[g]);
      SM_free(*groups);
      *groups = nullptr;
      *n_groups = 0;
    }
    if (edge_group != 0) {
      try {
        QX_DeleteWrongEdgesFromGroup(edge_group, true);
      } catch (const Kora::Error::Exception&) {
        // The roll-back below restores the body whatever the clean-up left.
      }
      Kora::QX::DeleteKernelEntity(edge_group);
      edge_group = 0;
    }
    Kora::QX::DeleteKernelEntity(face_group);
    face_group = 0;
    CM_stop_debug_log();
    // If the body cannot be restored, that is raised in place of the first error, though under the
    // first error's code.
    if (UNDO_QK_undo_to_mark(mark, kMark) != 0) {
      UNDO_QK_delete_mark(mark, kMark);
      ERROR_severe(__FILE__, __LINE__, held->askCode(), "Failed to revert to undo mark");
    }
    // The codes looked at are those of the undo mark and the sheet, not that of the held error. If
    // the kernel refused the sheet with a code in the handled ranges, the call ends without
    // raising and with nothing divided. Other errors are raised again.
    const bool handled = (InHandledRanges(mark_status) && KI_is_gemkor_error(mark_status)) ||
                         (InHandledRanges(sheet_status) && KI_is_gemkor_error(sheet_status));
    if (!handled) {
      UNDO_QK_delete_mark(mark, kMark);
      RaiseHeld(held);
    }
    held.reset();
  }
  try {
    // An error here is held and not let out, so that the groups, the undo mark and the sheet are
    // still removed before it is raised at the end.
    if (*imprinted && edge_group != 0) QX_DeleteWrongEdgesFromGroup(edge_group, true);
  } catch (const Kora::Error::Exception& e) {
    held = Hold(e);
  }
  Kora::QX::DeleteKernelEntity(edge_group);
  Kora::QX::DeleteKernelEntity(face_group);
  *divided = CountOf(QW_BODY_ask_faces, body) > faces_before;
  const int deleted = UNDO_QK_delete_mark(mark, kMark);
  // A mark that cannot be deleted is reported only if no error is held, so it does not hide the
  // first cause.
  if (deleted != 0 && !held) ERROR_severe(__FILE__, __LINE__, deleted, "Failed to delete mark");
  if (feature != nullptr) CM_stop_debug_log();
  sheet.Reset(0);
  RaiseHeld(held);
}

// Imprints each curve along the normal on a sheet of the face and scribes the geometry of the
// resulting edges on the face and on the faces made from it. The result is 0 when the walk ends
// without a failure code and with more than one face.
int QX_scribe_proj_curves(Kora::FEATURE_RECORD* feature, int face, double tolerance, int count, const tag_t* curves) {
  if (count <= 0 || !curves) return QX_SCRIBE_ERR_NO_CURVES;
  int sheet_id = 0;
  const int sheet_status = make_sheet_from_faces(1, &face, &sheet_id);
  if (sheet_status != 0) return sheet_status;
  Made sheet(sheet_id);
  // Starts with the face itself and takes in each new face, so later edges are scribed on all
  // parts made so far. If it still has one entry at the end, the face was not divided.
  int face_list = NewTagList();
  {
    const int zero = 0, one = 1;
    int ifail = 0;
    KI_pttgli(&face_list, &zero, &one, &face, &ifail);
    CheckKernel(ifail);
  }
  std::vector<int> kernel_curves;
  const double t = ToKernel(tolerance);
  int code = 0;
  int last_face = face;
  try {
    int counter = 0;
    for (int c = 0; c < count && code == 0; ++c) {
      int kc = 0, status = 0;
      qxcutc(&curves[c], &kc, &status);
      if (status != 0 || kc == 0) {
        CMP_ext_display_snapshot(curves[c], 3);
        // This return does not go through the handler below, so the curves and the list are freed
        // by hand; the sheet is freed by its holder.
        DeleteAll(kernel_curves);
        DeleteList(face_list);
        return QX_SCRIBE_ERR_KERNEL_CURVE;
      }
      kernel_curves.push_back(kc);
      DumpForDiagnosis(feature, "QX_scribe_proj_curves", kSubdivideSwitch);
      int n_new = 0;
      int* new_edges = nullptr;
      CheckKernel(QW_BODY_imprint_curves_normal(sheet.Get(), 1, &kc, t, &n_new, &new_edges));
      Kora::QX::KernelArrayGuard release(new_edges);
      for (int e = 0; e < n_new && code == 0; ++e) {
        if (!IsLive(new_edges[e])) continue;
        int basis = 0, type = 0, sense = 1, ifail = 0;
        const int option = 1;
        double start[3], end[3], params[2];
        KI_error_vset_hit_list(1, 96);
        KI_ougeef(&new_edges[e], &option, &basis, &type, start, end, params, &sense, &ifail);
        if (ifail != 0) {
          // The failure is passed on as 96 whatever ifail was, and it ends both outer loops
          // because each of them tests code.
          code = 96;
          CMERR_log_error_edge(new_edges[e]);
          break;
        }
        int copy = 0;
        CheckKernel(QW_ENTITY_copy(basis, &copy));
        // Noted for deletion at once, so the copy goes together with the projected curves on
        // whichever way out is taken.
        kernel_curves.push_back(copy);
        // The tags are read out before the walk because the loop adds to the list. Faces made
        // during the walk are targets only from the next edge on.
        const std::vector<int> targets = ListTags(face_list);
        for (int target : targets) {
          int edges = 0, faces = 0, n_faces = 0;
          KI_scribe(&target, &copy, start, end, &edges, &faces, &n_faces, &ifail);
          DeleteList(edges);
          last_face = target;
          if (ifail != 0) {
            // A lone curve whose scribe fails on the face the walk has reached ends the division.
            if (count == 1 && counter == n_new - 1) {
              code = ifail;
              CMERR_log_error_edge(new_edges[counter]);
              break;
            }
            continue;
          }
          for (int made : ListTags(faces)) {
            int position = 0;
            // A face already in the list must not be added again, because the length of the list
            // decides whether the face counts as divided. Position 0 means that it was not found.
            KI_srchtg(&face_list, &made, &position, &ifail);
            if (position == 0) {
              const int zero = 0, one = 1;
              KI_pttgli(&face_list, &zero, &one, &made, &ifail);
            }
          }
          DeleteList(faces);
          ++counter;
        }
      }
      if (code != 0) CMP_ext_display_snapshot(curves[c], 3);
    }
  } catch (const Kora::Error::Exception& e) {
    CM_stop_debug_log();
    DeleteAll(kernel_curves);
    sheet.Reset(0);
    DeleteList(face_list);
    // An error on the kernel's own record is taken to mean that the curves do not divide the face,
    // and it is cleared so that it does not show up in a later query. With nothing on record the
    // exception came from elsewhere and is raised again.
    QW_ERROR_sf_s last{};
    if (QW_ERROR_ask_last(&last) == 0 && last.code != 0) {
      QW_LOGICAL_t was = QW_LOGICAL_false;
      QW_ERROR_clear_last(&was);
      return QX_SCRIBE_ERR_NOT_DIVIDED;
    }
    e.Rethrow();
  }
  CM_stop_debug_log();
  DeleteAll(kernel_curves);
  sheet.Reset(0);
  int result = 0;
  if (code == 0) {
    result = ListTags(face_list).size() <= 1 ? QX_SCRIBE_ERR_NOT_DIVIDED : 0;
  } else if (code == 1018) {
    result = QX_SCRIBE_ERR_NOT_DIVIDED;
  } else {
    result = SWEEP_ask_cm_error(code, 13401, 17001);
    // A curve off the face gets the same answer as a face that was not split.
    if (result == CM_ERR_CURVE_NOT_ON_FACE) result = QX_SCRIBE_ERR_NOT_DIVIDED;
  }
  DeleteList(face_list);
  // Reports the face tried last, which may be a part made by an earlier scribe and not the face
  // passed in.
  if (code != 0) CMERR_log_error_body(last_face);
  return result;
}

// Collects the trimmed curves of all the projected curves from the sheet and imprints them
// together on the real body, without a scribe per face. The body's face count decides: from 6 to 7
// gives 0, while staying at 6 gives QX_SCRIBE_ERR_NOT_DIVIDED.
int QX_scribe_proj_curves_v3(Kora::FEATURE_RECORD* feature, int face, double tolerance, int count,
                             const tag_t* curves) {
  if (count <= 0 || !curves) return QX_SCRIBE_ERR_NO_CURVES;
  int body = 0;
  CheckKernel(QW_FACE_ask_body(face, &body));
  const int faces_before = CountOf(QW_BODY_ask_faces, body);
  int sheet_id = 0;
  const int sheet_status = make_sheet_from_faces(1, &face, &sheet_id);
  if (sheet_status != 0) return sheet_status;
  Made sheet(sheet_id);
  std::vector<int> kernel_curves, trimmed;
  const double t = ToKernel(tolerance);
  int result = 0;
  try {
    for (int c = 0; c < count; ++c) {
      int kc = 0, status = 0;
      qxcutc(&curves[c], &kc, &status);
      if (status != 0 || kc == 0) {
        CMP_ext_display_snapshot(curves[c], 3);
        DeleteAll(kernel_curves);
        return QX_SCRIBE_ERR_KERNEL_CURVE;
      }
      kernel_curves.push_back(kc);
    }
    DumpForDiagnosis(feature, "QX_scribe_proj_curves_v3", kSubdivideSwitch);
    int sheet_edges = CountOf(QW_BODY_ask_edges, sheet.Get());
    for (int kc : kernel_curves) {
      int n_new = 0;
      int* new_edges = nullptr;
      CheckKernel(QW_BODY_imprint_curves_normal(sheet.Get(), 1, &kc, t, &n_new, &new_edges));
      Kora::QX::KernelArrayGuard release(new_edges);
      const int now = CountOf(QW_BODY_ask_edges, sheet.Get());
      // Each curve is measured against the sheet as the last successful one left it. If the edge
      // count goes 4, 6, 6, the first curve is used and the second is skipped.
      if (n_new == 0 || now <= sheet_edges) continue;
      for (int e = 0; e < n_new; ++e) {
        if (!IsLive(new_edges[e])) continue;
        const int tc = TrimmedCurveOfEdge(new_edges[e], 0);
        if (tc != 0) trimmed.push_back(tc);
      }
      sheet_edges = now;
    }
    if (!trimmed.empty()) {
      int n = 0;
      int* items = nullptr;
      CheckKernel(QW_BODY_imprint_curves_normal(body, static_cast<int>(trimmed.size()), trimmed.data(), t, &n, &items));
      Kora::QX::KernelArrayGuard release(items);
      for (int k = 0; k < n; ++k) {
        if (!IsLiveEdge(items[k])) continue;
        // An edge stays only if it borders exactly two faces. Liveness is tested for each edge in
        // turn, so a tag made invalid by an earlier deletion in this loop is passed over.
        if (CountOf(QW_EDGE_ask_faces, items[k]) != 2) CheckKernel(QW_TOPOL_delete_redundant(items[k]));
      }
    }
    result = CountOf(QW_BODY_ask_faces, body) > faces_before ? 0 : QX_SCRIBE_ERR_NOT_DIVIDED;
  } catch (const Kora::Error::Exception& e) {
    CM_stop_debug_log();
    QW_ERROR_sf_s last{};
    // Only an exception without a kernel error on record is raised again, and it needs its own
    // clean-up here. Otherwise the flow goes on to the shared clean-up below.
    if (!(QW_ERROR_ask_last(&last) == 0 && last.code != 0)) {
      DeleteAll(kernel_curves);
      DeleteAll(trimmed);
      e.Rethrow();
    }
    QW_LOGICAL_t was = QW_LOGICAL_false;
    QW_ERROR_clear_last(&was);
    result = QX_SCRIBE_ERR_NOT_DIVIDED;
  }
  if (result != 0) CMERR_log_error_body(face);
  DeleteAll(kernel_curves);
  DeleteAll(trimmed);
  return result;
}

namespace {

// The running state of the scribe of one curve: its lists of new edges and faces with their
// counts, and the two approximation tolerances it was started with.
struct ScribeState {
  int edges = 0, n_edges = 0, faces = 0, n_faces = 0;
  double tolerances[2] = {0.0, 0.0};
};
// Shared by all calls of QX_scribe_curve_on_face, which resets it on entry, so two of these calls
// must not overlap.
ScribeState g_scribe;

// Forgets the lists of the last call without deleting them, because after a success they belong to
// that call's caller. The tolerances are read afresh each time.
void ResetScribeState() {
  g_scribe = ScribeState{};
  g_scribe.tolerances[0] = srfc1.real(0);
  g_scribe.tolerances[1] = srfc1.real(1);
}

// Appends the tags of a list to a running list, made on first use.
void AppendToRunning(int* running, int* count, int list) {
  if (*running == 0) *running = NewTagList();
  int ifail = 0;
  // The source list stays with the caller, who deletes it afterwards. The count is then read back
  // from the running list, so it covers all curves scribed so far and not only this one.
  KI_cclist(running, &list, &ifail);
  CheckKernel(ifail);
  *count = static_cast<int>(ListTags(*running).size());
}

// The temporaries of the scribe of one curve: the kernel curves made on the face and the host
// entities made on the way.
struct ScribeTemporaries {
  int curves = 0, entities = 0;
  // Runs on every way out of the scribe, by return or by exception. The kernel curves are deleted
  // directly, while the host entities are only logged for deletion. A destructor must not let an
  // exception out, so errors in reading the lists end here.
  ~ScribeTemporaries() {
    if (entities != 0) {
      try {
        for (int e : ListTags(entities)) UPDATE_log_entity_to_delete(static_cast<tag_t>(e));
      } catch (const Kora::Error::Exception&) {
        // An unreadable list holds nothing to log.
      }
      DeleteList(entities);
    }
    if (curves != 0) {
      try {
        std::vector<int> made = ListTags(curves);
        DeleteAll(made);
      } catch (const Kora::Error::Exception&) {
        // An unreadable list holds nothing to delete.
      }
      DeleteList(curves);
    }
  }
};

// Drops the lists of all curves scribed so far and zeroes the outputs, so the caller gets no
// partial lists. The code is handed back so that a failing path can return in one step.
int ScribeFailed(int face, int code, int* edges, int* n_edges, int* faces, int* n_faces) {
  DeleteList(g_scribe.edges);
  DeleteList(g_scribe.faces);
  g_scribe.edges = g_scribe.faces = g_scribe.n_edges = g_scribe.n_faces = 0;
  *edges = *n_edges = *faces = *n_faces = 0;
  CMERR_log_error_body(face);
  return code;
}

}  // namespace

// Fits the curve to the face's surface, makes kernel curves on the face from the fit and scribes
// them one by one. After a return of 0 the caller owns the lists in *edges and *faces and must
// delete them; with an error code both are 0.
int QX_scribe_curve_on_face(Kora::FEATURE_RECORD* feature, int face, tag_t curve, int* edges, int* n_edges,
                            int* faces, int* n_faces) {
  ResetScribeState();
  *edges = *n_edges = *faces = *n_faces = 0;
  ScribeTemporaries temporaries;
  {
    EVC_evaluator_ptr evaluator;
    try {
      evaluator.reset(EVC_initialize(curve));
    } catch (const Kora::Error::Exception&) {
      return QX_SCRIBE_ERR_NO_SPCURVE;
    }
    SURF* surface = ev70u0p(&face);
    QF_CURVE_struct_s* raw = nullptr;
    // Starts as a failure because the fit is not called without a surface or an evaluator, and
    // that case must end in the error return below.
    int fit_status = 1;
    if (surface && evaluator) bc_from_curve_on_surface(surface, evaluator.get(), &g_scribe.tolerances[0], &raw,
                                                       &fit_status);
    evsrff(surface);
    EVC_evaluator_ptr fitted(raw);
    if (fit_status != 0 || !fitted) return QX_SCRIBE_ERR_NO_SPCURVE;
    int status = 0;
    cpfx_create_spcurve_on_face(fitted.get(), &face, g_scribe.tolerances, &temporaries.curves, &temporaries.entities,
                                &status);
    qxerr(&status);
    if (status != 0) return QX_SCRIBE_ERR_NO_SPCURVE;
  }
  const std::vector<int> curves = ListTags(temporaries.curves);
  if (curves.empty()) {
    CMERR_log_error_body(face);
    return QX_SCRIBE_ERR_NO_SPCURVE;
  }
  for (int tc : curves) {
    int basis = 0, ifail = 0;
    double start[3], end[3], params[2];
    KI_outrcu(&tc, &basis, start, end, params, &ifail);
    CheckKernel(ifail);
    DumpForDiagnosis(feature, "QX_scribe_curve_on_face", kSubdivideSwitch);
    int new_edges = 0, new_faces = 0, count = 0, failure = 0;
    // The scribe can fail by its code or by an exception. Both are brought into failure, so the
    // lists it may have made are deleted in one place.
    try {
      KI_scribe(&face, &tc, start, end, &new_edges, &new_faces, &count, &failure);
    } catch (const Kora::Error::Exception& e) {
      std::unique_ptr<Kora::Error::Exception> stamped = Hold(e);
      failure = stamped->askCode();
    }
    if (failure != 0) {
      DeleteList(new_edges);
      DeleteList(new_faces);
      return ScribeFailed(face, QX_SCRIBE_ERR_NOT_DIVIDED, edges, n_edges, faces, n_faces);
    }
    AppendToRunning(&g_scribe.edges, &g_scribe.n_edges, new_edges);
    AppendToRunning(&g_scribe.faces, &g_scribe.n_faces, new_faces);
    DeleteList(new_edges);
    DeleteList(new_faces);
  }
  *edges = g_scribe.edges;
  *n_edges = g_scribe.n_edges;
  *faces = g_scribe.faces;
  *n_faces = g_scribe.n_faces;
  return 0;
}

// Scribes the curves one after another and returns 0 if at least one of them made new faces. A
// curve that makes none is accepted while the curves so far form a chain; once the chain is
// broken, such a curve ends the call with QX_SCRIBE_ERR_NOT_DIVIDED.
int QX_divide_subdivide_face(Kora::FEATURE_RECORD* feature, int face, const tag_t* curves, int count, int) {
  if (count <= 0 || !curves) return QX_SCRIBE_ERR_NOT_DIVIDED;
  bool connected = true;
  int successes = 0;
  double previous[2][3] = {{0, 0, 0}, {0, 0, 0}};
  for (int c = 0; c < count; ++c) {
    double ends[2][3];
    em20(&curves[c], ends[0], ends[1]);
    // A curve is linked if one of its ends lies within 1e-10 of an end of the curve just before
    // it, whichever way the two run: (0,0,0) to (1,0,0) followed by (2,0,0) to (1,0,0) is linked.
    // After the first gap the test is not made again and connected stays false.
    if (c > 0 && connected) {
      bool touches = false;
      for (const auto& mine : ends) {
        for (const auto& theirs : previous) {
          const double d = std::sqrt((mine[0] - theirs[0]) * (mine[0] - theirs[0]) +
                                     (mine[1] - theirs[1]) * (mine[1] - theirs[1]) +
                                     (mine[2] - theirs[2]) * (mine[2] - theirs[2]));
          touches = touches || d <= 1e-10;
        }
      }
      if (!touches) connected = false;
    }
    // Must come after the test, or the curve would be compared with its own ends and would touch
    // every time.
    std::copy(&ends[0][0], &ends[0][0] + 6, &previous[0][0]);
    int edges = 0, n_edges = 0, faces = 0, n_faces = 0;
    const int code = QX_scribe_curve_on_face(feature, face, curves[c], &edges, &n_edges, &faces, &n_faces);
    if (code != 0) {
      DeleteList(edges);
      DeleteList(faces);
      return code;
    }
    DeleteList(edges);
    // The count is for this curve alone, since each scribe starts its lists anew. Nothing else is
    // needed from the lists, so they are deleted on all paths.
    if (n_faces > 0) {
      DeleteList(faces);
      ++successes;
    } else {
      DeleteList(faces);
      if (c > 0 && !connected) return QX_SCRIBE_ERR_NOT_DIVIDED;
    }
  }
  return successes == 0 ? QX_SCRIBE_ERR_NOT_DIVIDED : 0;
}
