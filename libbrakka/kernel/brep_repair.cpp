// Repair of bodies made from BREP trees: the kernel's checks over a fixed schedule of check
// tokens, each fault mended by its recipe (negation, mending, tolerances raised just far enough,
// found by bisection), and every repair and remaining fault reported as a state.
#include <gemkor/gemkor.h>
#include <gemkor/ki_repair.h>
#include <gemkor/qw_body_make.h>
#include <gemkor/qw_query_ki.h>
#include <gemkor_session.h>
#include <kernel/brep_internal.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Tolerance() readings above this count as an explicitly set tolerance; at or below it the recipes
// fall back to fixed floors. Face13826 compares with it by exact equality, so the value must match
// the kernel's reading to the last bit.
constexpr double kDefaultTolerance = 5e-9;
// One percent of margin over a measured gap, so a tolerance derived from it covers the gap: 2e-5
// becomes 2.02e-5.
constexpr double kGrowth = 1.01;
constexpr double kCap = 0.001;
constexpr double kFloor6 = 1.01e-6;
constexpr double kFloor8 = 1.01e-8;
// Run counts p from 0 to 10, and its switch gives cases 0 to 9 plus the default, so this number
// and that switch have to change together.
constexpr int kPasses = 11;
// Counted over the whole run, not per pass.
constexpr int kReruns = 5;
// Five halvings shrink a range 32 times. A range narrower than 3.2e-5 stops earlier, because its
// width drops below kBisectStop first.
constexpr int kBisectSteps = 5;
constexpr double kBisectStop = 2e-6;

// Kernel codes of tolerance sets (the host codes 821043, 821063, 821064).
constexpr int kTooLarge = 1043;
constexpr int kTooSmallEdge = 1063;
constexpr int kTooSmallVertex = 1064;

// Both codes mean the same to a search, that the lower bound has to move up, whichever kind of
// entity refused.
bool TooSmall(int code) { return code == kTooSmallEdge || code == kTooSmallVertex; }

// The lists one check answers, deleted with their auxiliary lists.
struct CheckResult {
  int code = 0;
  int n = 0;
  // aux is a list of lists, one entry per fault, and an entry may be 0.
  int codes = 0, entities = 0, aux = 0;
  CheckResult() = default;
  CheckResult(const CheckResult&) = delete;
  CheckResult& operator=(const CheckResult&) = delete;
  // The inner lists go first, since their tags can be read only while aux still exists. An entry
  // of 0 is skipped, which is how FirstFault keeps one list alive.
  ~CheckResult() {
    int ifail = 0;
    for (int i = 1; i <= n && aux != 0; ++i) {
      int list = 0;
      const int one = 1;
      KI_gttgli(&aux, &i, &one, &list, &ifail);
      if (ifail == 0 && list != 0) KI_delist(&list, &ifail);
    }
    for (int l : {codes, entities, aux}) {
      if (l != 0) KI_delist(&l, &ifail);
    }
  }
  // Positions count from 1, as in the kernel's lists. A failed read gives 0.
  int Code(int i) const {
    int value = 0, ifail = 0;
    const int one = 1;
    KI_gtinli(&codes, &i, &one, &value, &ifail);
    return value;
  }
  int Entity(int i) const {
    int value = 0, ifail = 0;
    const int one = 1;
    KI_gttgli(&entities, &i, &one, &value, &ifail);
    return value;
  }
  // The returned list still belongs to this object, so it may be used only while the CheckResult
  // lives. Run keeps its result in scope while Fault works on it.
  int Aux(int i) const {
    int value = 0, ifail = 0;
    const int one = 1;
    KI_gttgli(&aux, &i, &one, &value, &ifail);
    return value;
  }
};

void Check(int entity, std::vector<int> tokens, CheckResult& r) {
  r.code = QWP_chcken(entity, 0, static_cast<int>(tokens.size()), tokens.data(), &r.n, &r.codes, &r.entities, &r.aux);
  // With n at 0 a failed check offers no faults to a loop, and the destructor does not walk aux.
  if (r.code != 0) r.n = 0;
}

// The first fault of a check of one entity with one token (0 when none).
int FirstFault(int entity, int token, int* aux = nullptr) {
  CheckResult r;
  Check(entity, {token}, r);
  if (r.code != 0 || r.n == 0) return 0;
  if (aux != nullptr) {
    // The auxiliary list outlives the check's lists: it is handed over.
    *aux = r.Aux(1);
    int ifail = 0, zero = 0;
    const int one = 1, position = 1;
    // Overwriting entry 1 with 0 takes the list out of reach of r's destructor, which would
    // otherwise delete it on return.
    KI_pttgli(&r.aux, &position, &one, &zero, &ifail);
  }
  return r.Code(1);
}

int Count(int list) {
  int n = 0, ifail = 0;
  KI_colist(&list, &n, &ifail);
  return ifail == 0 ? n : 0;
}

// All or nothing: a failed read gives an empty vector rather than a partly filled one.
std::vector<int> TagsOf(int list) {
  std::vector<int> out(static_cast<size_t>(Count(list)));
  int ifail = 0;
  const int first = 1, n = static_cast<int>(out.size());
  if (n > 0) KI_gttgli(&list, &first, &n, out.data(), &ifail);
  return ifail == 0 ? out : std::vector<int>{};
}

// Exactly three reals are required, so p is written only for a list that can be a point. Callers
// take false as "no position" and stop.
bool Position(int list, double p[3]) {
  if (list == 0 || Count(list) != 3) return false;
  int ifail = 0;
  const int first = 1, n = 3;
  KI_gtrlli(&list, &first, &n, p, &ifail);
  return ifail == 0;
}

// The items of a kernel answer (asked before: the count and array are read after the call).
std::vector<int> KernelArray(QW_ERROR_code_t code, int n, int* items) {
  std::vector<int> out;
  if (code == 0 && items != nullptr) out.assign(items, items + n);
  if (items != nullptr) QW_MEMORY_free(items);
  return out;
}

// The entities of a class that make up an entity, as the older interface lists them.
std::vector<int> Components(int entity, int cls) {
  int list = 0, ifail = 0;
  KI_idcoen(&entity, &cls, &list, &ifail);
  if (ifail != 0) return {};
  std::vector<int> out = TagsOf(list);
  KI_delist(&list, &ifail);
  return out;
}

// The vertices of an entity at fault: itself when it is one.
std::vector<int> VerticesOf(int entity) {
  int cls = 0;
  QW_ENTITY_ask_class(entity, &cls);
  return cls == QW_CLASS_vertex ? std::vector<int>{entity} : Components(entity, QW_CLASS_vertex);
}

// A failed query reads as 0.0, which falls below kDefaultTolerance and so is treated as no
// tolerance set.
double Tolerance(int entity) {
  double t = 0.0;
  int ifail = 0;
  KI_outlen(&entity, &t, &ifail);
  return ifail == 0 ? t : 0.0;
}

// Returns the raw kernel code, 0 for success. Callers branch on too large, too small and anything
// else, so the code must not be folded into a bool.
int SetLen(int entity, double value) {
  int ifail = 0;
  // The refusals of a tolerance are answers the repair handles.
  KI_error_vset_hit_list(3, kTooLarge, kTooSmallEdge, kTooSmallVertex);
  KI_setlen(&entity, &value, &ifail);
  return ifail;
}

// Scoped rollback point. Leaving the scope deletes the mark and keeps the changes; only Goto
// undoes them. Goto may be called repeatedly on one mark, as the bisection does after each trial.
// If the mark could not be created, Goto does nothing.
class Mark {
 public:
  Mark() { ok_ = QW_MARK_create(&mark_) == 0; }
  ~Mark() {
    if (ok_) QW_MARK_delete(mark_);
  }
  Mark(const Mark&) = delete;
  Mark& operator=(const Mark&) = delete;
  void Goto() const {
    if (ok_) QW_MARK_goto(mark_);
  }

 private:
  int mark_ = 0;
  bool ok_ = false;
};

// Failure gives -1.0, so callers have to test the sign before comparing, or a failed query would
// win as the nearest.
double Distance(int a, int b, double within = 1e300) {
  double d = 0.0;
  int ifail = 0;
  KI_clenen(&a, &b, &within, &d, &ifail);
  return ifail == 0 ? d : -1.0;
}

// The point belongs to the caller, who has to Delete it on each way out. 0 means it was not
// created.
int NewPoint(const double p[3]) {
  int point = 0, ifail = 0;
  KI_crcapo(p, &point, &ifail);
  return ifail == 0 ? point : 0;
}

void Delete(int entity) {
  if (entity == 0) return;
  int ifail = 0;
  KI_delent(&entity, &ifail);
}

// Holds one edge's wanted tolerance until the end of the pass. Settle overwrites value with what
// its trial found, where 0 means leave the edge alone.
struct Deferred {
  int edge;
  double value;
  int face;
};

class Repair {
 public:
  Repair(int body, double requested, QX_BREP_state_s** states) : body_(body), requested_(requested), states_(states) {}
  int Run();

 private:
  void State(int code, int entity, const double* values = nullptr) {
    QX_BREP_add_state(states_, code, 1, values, nullptr, 0, static_cast<unsigned int>(entity));
  }
  bool SetWithFallback(int entity, double wanted, double lower, double threshold);
  void DistanceRaise(const std::vector<int>& vertices, int geometry, int state);
  void EdgeRaise(int edge);
  void Vertex13804(int entity, int aux);
  void Edge13806(int entity, int state);
  void Meeting(int code, int entity, int aux);
  void Defer(int face, int aux);
  void Settle();
  void Face13826(int face);
  void Fault(int code, int entity, int aux, int pass, const int values[3]);

  int body_;
  double requested_;
  QX_BREP_state_s** states_;
  // The bounds outlive a call: a code other than the three known refusals searches between the
  // bounds of the last refusal, if there was one.
  bool have_bounds_ = false;
  double lo_ = 0.0, hi_ = 0.0;
  bool split_done_ = false;
  std::vector<Deferred> deferred_;
};

// The smallest tolerance between the bounds the entity takes, found in a few halvings under a mark
// (the entity is left as it was): the last value tried.
double QX_BREP_bisect_tolerance(int entity, double lo, double hi) {
  if (hi > kCap) hi = kCap;
  double value = hi;
  Mark mark;
  for (int step = 0; step < kBisectSteps && hi - lo >= kBisectStop; ++step) {
    value = (lo + hi) / 2.0;
    const int code = SetLen(entity, value);
    // Undone after success as well, so the next trial starts from the entity's original tolerance.
    mark.Goto();
    // An accepted value lowers hi just as a too large one does, because the search is for the
    // smallest that holds.
    if (code == 0 || code == kTooLarge) {
      hi = value;
    } else if (TooSmall(code)) {
      lo = value;
    } else {
      break;
    }
  }
  return value;
}

// Tries wanted directly, then bisects on the side the refusal points to: from lower to wanted when
// too large, from wanted up to 1000 times wanted (capped by the bisection) when too small.
// threshold applies to the bisected value only; DistanceRaise passes the present tolerance there,
// so a search result cannot lower it.
bool Repair::SetWithFallback(int entity, double wanted, double lower, double threshold) {
  const int code = SetLen(entity, wanted);
  if (code == 0) return true;
  if (code == kTooLarge) {
    lo_ = lower;
    hi_ = wanted;
    have_bounds_ = true;
  } else if (TooSmall(code)) {
    lo_ = wanted;
    hi_ = 1000.0 * wanted;
    have_bounds_ = true;
  } else if (!have_bounds_) {
    // Nothing to bisect between: a plain failure.
    return false;
  }
  const double value = QX_BREP_bisect_tolerance(entity, lo_, hi_);
  return value > threshold && SetLen(entity, value) == 0;
}

void Repair::DistanceRaise(const std::vector<int>& vertices, int geometry, int state) {
  for (int v : vertices) {
    int point = 0, ifail = 0;
    KI_idpofv(&v, &point, &ifail);
    if (ifail != 0 || point == 0) continue;
    const double d = Distance(point, geometry);
    const double t = Tolerance(v);
    // Written as negations so that a NaN is skipped too, along with a failed distance, a zero gap
    // and a gap the vertex already covers.
    if (!(d > 0.0) || !(d * kGrowth > t)) continue;
    const double wanted = std::min(d * kGrowth, kCap);
    const double lower = t > kDefaultTolerance ? t : kFloor8;
    if (SetWithFallback(v, wanted, lower, t)) State(state, v);
  }
}

// Lifts the edge to its largest vertex tolerance, but at least to kFloor6: vertices at 5e-9 and
// 3e-6 give 3e-6, two at 5e-9 give 1.01e-6. An edge without vertices is left as it is.
void Repair::EdgeRaise(int edge) {
  double w = 0.0;
  for (int v : Components(edge, QW_CLASS_vertex)) w = std::max(w, Tolerance(v));
  if (w > 0.0) SetWithFallback(edge, std::max(w, kFloor6), kFloor8, 0.0);
}

// With exactly two edges, mends those that carry a set tolerance. Otherwise it follows the
// reported position: find the nearest vertex, mend its edges or raise its tolerance, check again
// and go on with the new position. It ends when the self-intersection is gone, the position has
// moved no more than 1e-8, or the same vertex comes up twice running.
void Repair::Vertex13804(int entity, int aux) {
  std::vector<int> edges = Components(entity, QW_CLASS_edge);
  if (edges.size() == 2) {
    for (int e : edges) {
      if (!(Tolerance(e) > kDefaultTolerance)) continue;
      int changes = 0, status = 0, ifail = 0;
      const int option = 1;
      KI_menden(&e, &option, &changes, &status, &ifail);
      if (ifail == 0 && changes >= 1) State(215, e);
    }
    return;
  }
  // Far-off start values let the first reported position pass the movement test below.
  double previous[3] = {999999.0, 999999.0, 999999.0};
  int previous_vertex = 0;
  int current = aux;
  bool owned = false;  // aux lists of re-checks are this routine's to delete
  for (;;) {
    double p[3];
    if (!Position(current, p)) break;
    const double moved =
        std::sqrt((p[0] - previous[0]) * (p[0] - previous[0]) + (p[1] - previous[1]) * (p[1] - previous[1]) +
                  (p[2] - previous[2]) * (p[2] - previous[2]));
    if (!(moved > 1e-8)) break;
    std::copy(p, p + 3, previous);
    const int point = NewPoint(p);
    if (point == 0) break;
    int nearest = 0;
    double d = 99999999.0;
    for (int v : VerticesOf(entity)) {
      const double dv = Distance(point, v, 99999999.0);
      if (dv >= 0.0 && dv < d) {
        d = dv;
        nearest = v;
      }
    }
    if (nearest == 0 || nearest == previous_vertex) {
      Delete(point);
      break;
    }
    previous_vertex = nearest;
    const double t = Tolerance(nearest);
    // The vertex already covers the position, so a larger tolerance would gain nothing; its edges
    // are mended instead.
    if (d <= t) {
      for (int e : Components(nearest, QW_CLASS_edge)) {
        int changes = 0, status = 0, ifail = 0;
        const int option = 1;
        KI_menden(&e, &option, &changes, &status, &ifail);
      }
    } else {
      // A set tolerance closes 80 percent of the gap: t 1e-5 and d 2e-5 give 1.8e-5. The re-check
      // then decides whether another round is needed. Without a set tolerance the vertex goes
      // straight to just over d.
      const double wanted = t > kDefaultTolerance ? (d - t) / 1.25 + t : d * kGrowth;
      if (SetWithFallback(nearest, wanted, t > kFloor8 ? t : kFloor8, 0.0)) State(215, nearest);
    }
    Delete(point);
    // The first list came in from Run's CheckResult and is deleted there; deleting it here as well
    // would delete it twice.
    if (owned) Delete(current);
    int next = 0;
    const int first = FirstFault(entity, QWP_CHECK_vertex_positions_c, &next);
    owned = true;
    // The new list is taken over only for another self-intersection. For a different fault it is
    // deleted on the next line and the loop ends at the failed Position.
    current = first == QW_CHECK_self_int_c ? next : 0;
    if (first != QW_CHECK_self_int_c) Delete(next);
    if (first == 0) break;
  }
  if (owned) Delete(current);
}

// A trimmed curve that is a fin's own goes from the fin, whose edge takes twice its tolerance to
// cover what the fin's curve did (all undone when the tolerance cannot be set); an edge it still
// leaves at fault, or a trimmed curve of the edge itself, is mended.
void Repair::Edge13806(int entity, int state) {
  std::vector<int> edges = Components(entity, QW_CLASS_edge);
  if (edges.empty()) return;
  const int edge = edges.front();
  std::vector<int> fins = Components(entity, QW_CLASS_fin);
  if (!fins.empty()) {
    {
      // Detaching the curve and raising the edge share one mark, so a refused tolerance also puts
      // the fin's curve back.
      Mark mark;
      int ifail = 0;
      KI_detgeo(&fins.front(), &ifail);
      if (!SetWithFallback(edge, 2.0 * Tolerance(edge), kFloor8, 0.0)) mark.Goto();
    }
    if (FirstFault(edge, QWP_CHECK_edges_c) == 0) return;
  }
  int changes = 0, status = 0, ifail = 0;
  const int option = 1;
  KI_menden(&edge, &option, &changes, &status, &ifail);
  if (ifail == 0 && changes >= 1) State(state, entity);
}

// For these faults entity is a list holding the two that meet. Edges common to both are mended and
// end the matter. Failing that, a bad meeting raises the shared vertex nearest the reported
// position, and a meeting at a vertex mends the edges around each shared vertex.
void Repair::Meeting(int code, int entity, int aux) {
  std::vector<int> pair = TagsOf(entity);
  if (pair.size() < 2) return;
  const int a = pair[0], b = pair[1];
  std::vector<int> edges_a = Components(a, QW_CLASS_edge), edges_b = Components(b, QW_CLASS_edge);
  bool common = false;
  for (int ea : edges_a) {
    for (int eb : edges_b) {
      if (ea != eb) continue;
      common = true;
      int changes = 0, status = 0, ifail = 0;
      const int option = 1;
      KI_menden(&ea, &option, &changes, &status, &ifail);
      // A mend can succeed as a call and still leave the edge inconsistent, so the status is
      // tested as well as ifail.
      if (ifail != 0 || status != KI_MEND_consistent_c) EdgeRaise(ea);
    }
  }
  if (common) return;
  std::vector<int> va = Components(a, QW_CLASS_vertex), vb = Components(b, QW_CLASS_vertex), shared;
  for (int v : va) {
    if (std::find(vb.begin(), vb.end(), v) != vb.end()) shared.push_back(v);
  }
  if (code == QW_CHECK_meet_badly_c) {
    double p[3];
    if (!Position(aux, p)) return;
    const int point = NewPoint(p);
    int nearest = 0;
    double d = 1e300;
    for (int v : shared) {
      const double dv = Distance(point, v);
      if (dv >= 0.0 && dv < d) {
        d = dv;
        nearest = v;
      }
    }
    Delete(point);
    if (nearest == 0) return;
    const double t = Tolerance(nearest);
    if (t < d) {
      SetWithFallback(nearest, t > kDefaultTolerance ? (d - t) / 1.25 + t : d * kGrowth, t > kFloor8 ? t : kFloor8,
                      0.0);
    }
    return;
  }
  for (int v : shared) {
    for (int e : Components(v, QW_CLASS_edge)) {
      int changes = 0, status = 0, ifail = 0;
      {
        Mark mark;
        const int option = 0;
        KI_menden(&e, &option, &changes, &status, &ifail);
        // The mark closes before EdgeRaise, so undoing a failed mend does not touch the tolerance
        // set after it.
        if (ifail != 0) mark.Goto();
      }
      if (ifail != 0 || status != KI_MEND_consistent_c) EdgeRaise(e);
    }
  }
}

// Asks for the larger of twice the edge's set tolerance (kFloor6 if none is set) and its largest
// set vertex tolerance. An edge at 2e-6 with a vertex at 5e-6 asks for 5e-6; with the vertex at
// 3e-6 it asks for 4e-6.
void Repair::Defer(int face, int aux) {
  for (int e : TagsOf(aux)) {
    const double t = Tolerance(e);
    const double lower = t > kDefaultTolerance ? 2.0 * t : kFloor6;
    double v = 0.0;
    for (int vertex : Components(e, QW_CLASS_vertex)) {
      const double tv = Tolerance(vertex);
      if (tv > kDefaultTolerance) v = std::max(v, tv);
    }
    const double w = std::max(v, lower);
    // Two faces can report the same edge. One entry with the larger wish keeps Settle from setting
    // it twice.
    auto it = std::find_if(deferred_.begin(), deferred_.end(), [&](const Deferred& d) { return d.edge == e; });
    if (it != deferred_.end()) {
      it->value = std::max(it->value, w);
    } else {
      deferred_.push_back({e, w, face});
    }
  }
}

// Works in two rounds. The first tries each edge alone and rolls it back, so no trial is
// influenced by another edge's new tolerance. The second applies the values found, smallest first.
void Repair::Settle() {
  {
    Mark mark;
    for (Deferred& d : deferred_) {
      const double w = std::min(std::max(d.value, kFloor6), kCap);
      const int code = SetLen(d.edge, w);
      mark.Goto();
      if (code == kTooLarge) {
        d.value = QX_BREP_bisect_tolerance(d.edge, kFloor8, w);
      } else if (TooSmall(code)) {
        d.value = QX_BREP_bisect_tolerance(d.edge, w, 1000.0 * w);
      } else if (code != 0) {
        d.value = 0.0;
      } else {
        d.value = w;
      }
    }
  }
  std::sort(deferred_.begin(), deferred_.end(), [](const Deferred& a, const Deferred& b) { return a.value < b.value; });
  for (const Deferred& d : deferred_) {
    if (!(d.value > 0.0)) continue;
    // Edges set earlier in this round can make a value fail that passed its trial alone, so the
    // code is looked at again.
    if (SetLen(d.edge, d.value) != 0) continue;
    State(223, d.edge);
    // A repaired edge looser than the caller asked for gets a second state carrying both values. A
    // requested tolerance of 0 or less turns this off.
    if (requested_ > 0.0 && d.value > requested_) {
      const double values[3] = {d.value, requested_, 0.0};
      State(227, d.edge, values);
    }
  }
}

// Tries the mild cure first: edges at the default tolerance are raised to about 1e-6 and the loops
// checked again. If they are still inconsistent, all of that is undone through whole and the
// face's surface is turned instead, after a cone has first lost its isolated vertex loops.
void Repair::Face13826(int face) {
  std::vector<int> edges = Components(face, QW_CLASS_edge);
  Mark whole;
  for (int e : edges) {
    if (Tolerance(e) != kDefaultTolerance) continue;
    Mark mark;
    const int code = SetLen(e, kFloor6);
    if (code == 0) continue;
    mark.Goto();
    double value = 0.0;
    if (code == kTooLarge) value = QX_BREP_bisect_tolerance(e, kFloor8, kFloor6);
    if (TooSmall(code)) value = QX_BREP_bisect_tolerance(e, kFloor6, 0.00101);
    if (value > 0.0) SetLen(e, value);
  }
  int first = FirstFault(face, QWP_CHECK_loops_c);
  if (first != QW_CHECK_loops_inconsistent_c) return;
  whole.Goto();
  int surf = 0, cls = 500;
  if (QW_FACE_ask_surf(face, &surf) == 0 && surf != 0) QW_ENTITY_ask_class(surf, &cls);
  bool flip = true;
  if (cls == QW_CLASS_cone) {
    for (int loop : Components(face, QW_CLASS_loop)) {
      int type = 0;
      if (QW_LOOP_ask_type(loop, &type) == 0 && type == QW_LOOP_type_vertex_c) QW_LOOP_euler_delete_isolated(loop);
    }
    first = FirstFault(face, QWP_CHECK_loops_c);
    // Removing the vertex loops may have cured the cone, in which case its surface stays as it is.
    flip = first == QW_CHECK_loops_inconsistent_c;
  }
  if (flip) {
    int reversed = 0, ifail = 0;
    KI_idsoff(&face, &surf, &reversed, &ifail);
    if (ifail == 0 && surf != 0) {
      KI_detgeo(&face, &ifail);
      if (ifail == 0) {
        KI_negent(&surf, &ifail);
        // The surface goes back with the opposite flag: 0 read gives 1 set, and 1 gives 0.
        const int sense = 1 - reversed;
        KI_attgeo(&face, &surf, &sense, &ifail);
      }
    }
  }
  for (int e : Components(face, QW_CLASS_edge)) {
    const double t = Tolerance(e);
    if (t == kDefaultTolerance) continue;
    int ifail = 0;
    // Clears the tolerance and sets the same value again, so t has to be read before this call.
    KI_retlen(&e, &ifail);
    SetLen(e, t);
  }
}

// Picks the recipe for one fault. values holds the classes read by Run, which tell surfaces from
// trimmed curves where one code covers both. Codes without a recipe fall through and, if still
// present, are reported by Run's final check.
void Repair::Fault(int code, int entity, int aux, int pass, const int values[3]) {
  int ifail = 0;
  switch (code) {
    case QW_CHECK_inside_out_c:
      KI_negent(&entity, &ifail);
      if (ifail == 0) State(214, entity);
      return;
    case QW_CHECK_self_int_c:
      Vertex13804(entity, aux);
      return;
    case QW_CHECK_bad_surface_c: {
      if (values[1] != QW_CLASS_surf) return;
      int n = 0;
      int* faces = nullptr;
      const QW_ERROR_code_t asked = QW_SURF_ask_faces(entity, &n, &faces);
      std::vector<int> list = KernelArray(asked, n, faces);
      for (int f : list) {
        QW_FACE_repair_o_s options;
        options.o_t_version = 1;
        options.repair_self_int = QW_LOGICAL_false;
        options.repair_geometry = QW_LOGICAL_true;
        int repaired = 0;
        if (QW_FACE_repair(1, &f, &options, &repaired) == 0 && repaired > 0) State(215, entity);
      }
      return;
    }
    case QW_CHECK_degenerate_c:
    case QW_CHECK_bad_geom_c:
      // The recipe is the same for both codes; only the reported state differs.
      if (values[2] == QW_CLASS_trcurve) Edge13806(entity, code == QW_CHECK_degenerate_c ? 216 : 217);
      return;
    case QW_CHECK_meet_badly_c:
    case QW_CHECK_meet_at_vertex_c:
      Meeting(code, entity, aux);
      return;
    case QW_CHECK_vertex_not_on_curve_c: {
      int curve = 0, curve_type = 0, sense = 0;
      double start[3], end[3], params[2];
      const int option = 1;
      KI_ougeef(&entity, &option, &curve, &curve_type, start, end, params, &sense, &ifail);
      if (ifail == 0 && curve != 0) DistanceRaise(TagsOf(aux), curve, 220);
      return;
    }
    case QW_CHECK_reversed_curve_c: {
      int curve = 0, curve_type = 0, sense = 0;
      double start[3], end[3], params[2];
      const int option = 1;
      KI_ougeef(&entity, &option, &curve, &curve_type, start, end, params, &sense, &ifail);
      if (ifail != 0 || curve == 0) return;
      // The curve is off the edge while it is negated. If negating or reattaching fails, the mark
      // restores it; on success the mark just goes and the change stays.
      Mark mark;
      KI_detgeo(&entity, &ifail);
      if (ifail != 0) return;
      KI_negent(&curve, &ifail);
      if (ifail == 0) {
        const int with = 1;
        KI_attgeo(&entity, &curve, &with, &ifail);
        if (ifail == 0) {
          State(221, entity);
          return;
        }
      }
      mark.Goto();
      return;
    }
    case QW_CHECK_vertex_not_on_surf_c: {
      int surf = 0, reversed = 0;
      KI_idsoff(&entity, &surf, &reversed, &ifail);
      if (ifail == 0 && surf != 0) DistanceRaise(Components(entity, QW_CLASS_vertex), surf, 222);
      return;
    }
    case QW_CHECK_edge_not_on_surf_c:
      // pass counts from 1, so the first three passes leave these faults alone. The edges are only
      // noted here and set in Settle, once the pass's other faults are done.
      if (pass >= 4) Defer(entity, aux);
      return;
    case QW_CHECK_loops_inconsistent_c:
      Face13826(entity);
      return;
    case QW_CHECK_tolerance_split_c: {
      // The split works on the whole body, so one fault is enough to start it and the flag holds
      // back the rest, in reruns of the pass too. A failed split is not tried again.
      if (pass != 6 || split_done_) return;
      split_done_ = true;
      Mark mark;
      int list = 0;
      KI_splten(&body_, &list, &ifail);
      if (ifail != 0) {
        mark.Goto();
        return;
      }
      for (int e : TagsOf(list)) State(225, e);
      KI_delist(&list, &ifail);
      return;
    }
    case QW_CHECK_bad_identifiers_c: {
      int fixed = 0;
      KI_fixids(&body_, &fixed, &ifail);
      if (ifail == 0 && fixed != 0) State(226, body_);
      return;
    }
    default:
      return;
  }
}

int Repair::Run() {
  int p = 0, reruns = 0;
  while (p < kPasses) {
    deferred_.clear();
    int token = 0;
    const int zero = 0, one = 1;
    const double none = 0.0;
    int ifail = 0;
    const int param10 = 10, param12 = 12;
    switch (p) {
      case 0:
      case 1:
        token = QWP_CHECK_vertex_curves_c;
        break;
      case 2:
      case 3:
        token = QWP_CHECK_vertex_surfaces_c;
        break;
      case 4:
        token = QWP_CHECK_body_c;
        break;
      case 5:
        token = QWP_CHECK_edges_c;
        // These settings last beyond this pass: parameter 10 is switched back by the next one, 12
        // only after the loop. A rerun comes through its case again and sets them afresh.
        KI_seintp(&param12, &one, &none, &ifail);
        KI_seintp(&param10, &one, &none, &ifail);
        break;
      case 6:
        token = QWP_CHECK_vertex_positions_c;
        KI_seintp(&param10, &zero, &none, &ifail);
        break;
      case 7:
        token = QWP_CHECK_loops_c;
        break;
      case 8:
        token = QWP_CHECK_edge_surfaces_c;
        break;
      case 9:
        token = QWP_CHECK_edge_senses_c;
        break;
      default:
        token = QWP_CHECK_meeting_c;
        break;
    }
    // Advanced before the check, so a failed check moves on to the next pass, and the rerun below
    // repeats this one by stepping back.
    ++p;
    const int pass = p;
    CheckResult r;
    Check(body_, {token}, r);
    if (r.code != 0) continue;
    bool marked = false;
    for (int i = 1; i <= r.n; ++i) {
      int code = r.Code(i);
      const int entity = r.Entity(i);
      const int aux = r.Aux(i);
      QW_LOGICAL_t alive = QW_LOGICAL_false;
      QW_ENTITY_is(entity, &alive);
      if (!alive) {
        // An earlier repair of this pass took the entity away: the pass runs again, a few times at most.
        if (!marked) {
          // marked allows one step back per pass however many entities are gone. The remaining
          // faults are still handled first, and once the reruns are used up, vanished entities are
          // simply skipped.
          if (reruns < kReruns) {
            --p;
            marked = true;
          }
          ++reruns;
        }
        continue;
      }
      int values[3] = {0, 0, 0};
      const int item = 50;
      KI_enenty(&entity, &item, values, &ifail);
      // A trimmed curve reported as a bad surface is sent to the curve recipe, since the surface
      // recipe would ignore it.
      if (code == QW_CHECK_bad_surface_c && values[2] == QW_CLASS_trcurve) code = QW_CHECK_bad_geom_c;
      Fault(code, entity, aux, pass, values);
    }
    if (!deferred_.empty()) Settle();
    int deleted = 0;
    const int orphans = KI_ORPHAN_detached_c;
    // Clears geometry that the repairs detached and did not put back, such as a fin's own curve.
    KI_dlorph(&orphans, &deleted, &ifail);
  }
  int ifail = 0;
  const int zero = 0, one = 1, param10 = 10, param12 = 12;
  const double none = 0.0;
  KI_seintp(&param12, &zero, &none, &ifail);
  KI_seintp(&param10, &one, &none, &ifail);
  CheckResult final_check;
  // Looks at the body afresh with nine tokens at once, so what is reported here is what the passes
  // left behind. Remaining faults do not change the result: it is 0 unless the check itself fails.
  Check(body_, {16601, 16602, 16603, 16604, 16605, 16606, 16607, 16608, 16609}, final_check);
  if (final_check.code != 0) return final_check.code;
  for (int i = 1; i <= final_check.n; ++i) {
    State(Kora::BREP::StateOfCheckFault(final_check.Code(i), 213), final_check.Entity(i));
  }
  int deleted = 0;
  const int orphans = KI_ORPHAN_detached_c;
  KI_dlorph(&orphans, &deleted, &ifail);
  return 0;
}

}  // namespace

int QX_BREP_repair_body(int kernel_body, double tolerance, QX_BREP_state_s** states) {
  // The repair reads every kernel failure as a code.
  Kora::System::Gemkor::DisableErrorHandler handler_off;
  Repair repair(kernel_body, tolerance, states);
  return repair.Run();
}

// The states are resolved even when the repair returns an error, as those gathered up to then are
// still in the list.
int QX_BREP_heal_body(int kernel_body, int /*unused*/, double tolerance, QX_BREP_state_s** states) {
  const int result = QX_BREP_repair_body(kernel_body, tolerance, states);
  if (states != nullptr) Kora::BREP::ResolveStates(nullptr, *states);
  return result;
}
