// Bodies of the older interface from topology lists (crtoby), made through the kernel's solid
// topology builder, and the piercing of a face (pierce), which edits the body's element description.
#include <gemkor/ki.h>
#include <gemkor/ki_topology.h>
#include <gemkor/qw_session.h>

#include <cstdlib>
#include <unordered_map>
#include <vector>

#include "body_graph.h"

using namespace gemkor;

namespace {

// Builds a solid body from numbered topology lists and removes a face from an existing body.
// KI_crtoby translates the caller's numbers into parent, child and sense arrays and hands them to
// the kernel's builder with the error handler switched off. KI_pierce reads the body into an
// index-based graph, lets without_face make a reduced copy and installs that copy as the body.
// Problems in the described topology come back through the state, other failures through ifail.
const unsigned kKi = kNeedsSession | kLegacy;

// The reference points into the list's record, so callers that go on to create or change entities
// take a copy of ints.
const Record& list_of(int tag, int list_class) {
  const Record& r = need(tag, Kind::list);
  if (r.cls != list_class) fail(QW_ERROR_wrong_class, tag);
  return r;
}

// The kernel call made on the caller's behalf answers its code here, whatever the error handler.
class QuietHandler {
 public:
  QuietHandler() : was_(K().handler_enabled) { K().handler_enabled = false; }
  // Runs on every way out of the scope, an exception included, so the handler cannot stay switched
  // off.
  ~QuietHandler() { K().handler_enabled = was_; }
  QuietHandler(const QuietHandler&) = delete;
  QuietHandler& operator=(const QuietHandler&) = delete;

 private:
  bool was_;
};

// The description without face `f`: its loops and fins go, and the edges and vertices only it
// used. A shell that loses a face is open: it leaves its region, and a region left without shells
// goes.
BrepGraph without_face(const BrepGraph& g, int f) {
  const int nf = static_cast<int>(g.faces.size());
  // Loops and fins belong to their face, so they are marked directly; edges and vertices can be
  // shared and have to be counted.
  std::vector<bool> loop_kept(g.loops.size(), true), fin_kept(g.fins.size(), true);
  for (int l : g.faces[f].loops) {
    loop_kept[l] = false;
    for (int fi : g.loops[l].fins) fin_kept[fi] = false;
  }
  std::vector<int> uses_kept(g.edges.size(), 0), uses_dropped(g.edges.size(), 0);
  for (size_t fi = 0; fi < g.fins.size(); ++fi) (fin_kept[fi] ? uses_kept : uses_dropped)[g.fins[fi].edge]++;
  std::vector<bool> edge_kept(g.edges.size(), true);
  // An edge between the removed face and a neighbour has one use of each kind and stays. One whose
  // two fins both lie on the removed face goes. An edge with no fins at all was not lost through
  // this face, so it stays too.
  for (size_t e = 0; e < g.edges.size(); ++e) edge_kept[e] = uses_kept[e] > 0 || uses_dropped[e] == 0;
  std::vector<bool> vertex_used_kept(g.vertices.size(), false), vertex_used_dropped(g.vertices.size(), false);
  // Vertices follow the edges by the same rule, which is why the edges must be settled first. A
  // negative entry means the edge has no vertex at that end.
  for (size_t e = 0; e < g.edges.size(); ++e) {
    for (int v : g.edges[e].vertex) {
      if (v >= 0) (edge_kept[e] ? vertex_used_kept : vertex_used_dropped)[v] = true;
    }
  }
  BrepGraph out;
  // These maps lead from old to new indices, with -1 for what was dropped. Each stage below
  // rewrites its references through a map filled by an earlier one, so the order from vertices up
  // to regions must be kept.
  std::vector<int> vmap(g.vertices.size(), -1), emap(g.edges.size(), -1), fmap(g.fins.size(), -1),
      lmap(g.loops.size(), -1), facemap(nf, -1), smap(g.shells.size(), -1);
  for (size_t v = 0; v < g.vertices.size(); ++v) {
    if (vertex_used_kept[v] || !vertex_used_dropped[v]) {
      vmap[v] = static_cast<int>(out.vertices.size());
      out.vertices.push_back(g.vertices[v]);
    }
  }
  for (size_t e = 0; e < g.edges.size(); ++e) {
    if (!edge_kept[e]) continue;
    emap[e] = static_cast<int>(out.edges.size());
    BrepGraph::Edge edge = g.edges[e];
    for (int& v : edge.vertex) v = v >= 0 ? vmap[v] : -1;
    out.edges.push_back(edge);
  }
  for (size_t fi = 0; fi < g.fins.size(); ++fi) {
    if (!fin_kept[fi]) continue;
    fmap[fi] = static_cast<int>(out.fins.size());
    BrepGraph::Fin fin = g.fins[fi];
    // This cannot give -1: a kept fin counts as a kept use of its edge.
    fin.edge = emap[fin.edge];
    out.fins.push_back(fin);
  }
  for (size_t l = 0; l < g.loops.size(); ++l) {
    if (!loop_kept[l]) continue;
    lmap[l] = static_cast<int>(out.loops.size());
    BrepGraph::Loop loop = g.loops[l];
    for (int& fi : loop.fins) fi = fmap[fi];
    out.loops.push_back(loop);
  }
  for (int i = 0; i < nf; ++i) {
    if (i == f) continue;
    // Later faces move down by one: with face 2 removed, old face 3 becomes new face 2.
    facemap[i] = static_cast<int>(out.faces.size());
    BrepGraph::Face face = g.faces[i];
    for (int& l : face.loops) l = lmap[l];
    out.faces.push_back(face);
  }
  std::vector<bool> opened(g.shells.size(), false);
  for (size_t s = 0; s < g.shells.size(); ++s) {
    BrepGraph::Shell shell;
    shell.tag = g.shells[s].tag;
    for (int i : g.shells[s].faces) {
      if (i == f) {
        opened[s] = true;
      } else {
        shell.faces.push_back(facemap[i]);
      }
    }
    // A shell left without faces is not copied, and its entry in smap stays -1.
    if (shell.faces.empty()) continue;
    smap[s] = static_cast<int>(out.shells.size());
    out.shells.push_back(shell);
  }
  for (const BrepGraph::Region& r : g.regions) {
    BrepGraph::Region region;
    region.tag = r.tag;
    for (int s : r.shells) {
      // An opened shell that still has faces remains in out.shells; what it loses is its place in
      // the region, as it no longer closes off a volume.
      if (!opened[s] && smap[s] >= 0) region.shells.push_back(smap[s]);
    }
    if (!region.shells.empty()) out.regions.push_back(region);
  }
  return out;
}

}  // namespace

extern "C" {

void KI_crtoby(const int* classes, const int* numbers, const int* children, const int* option, int* created,
               int* state, int* ifail) {
  // Cleared before the legacy call, so a failure in the checks below still leaves zeros in the
  // outputs.
  if (created) *created = 0;
  if (state) *state = 0;
  legacy("KI_crtoby", "CRTOBY", ifail, kKi, [&] {
    must(classes);
    must(numbers);
    must(children);
    must(option);
    must(created);
    must(state);
    if (*option != KI_CRTOBY_solid_c && *option != KI_CRTOBY_general_c) fail(QW_ERROR_bad_option);
    const std::vector<int> cls = list_of(*classes, QW_CLASS_int_list).ints;
    const std::vector<int> num = list_of(*numbers, QW_CLASS_int_list).ints;
    const std::vector<int> kids = list_of(*children, QW_CLASS_tag_list).ints;
    const size_t n = cls.size();
    if (n == 0 || num.size() != n || kids.size() != n) fail(QW_ERROR_bad_value);
    std::unordered_map<int, int> position;
    for (size_t i = 0; i < n; ++i) {
      // The numbers are arbitrary labels and need not be consecutive: 10, 20, 30 map to positions
      // 0, 1, 2. A label used twice would make references ambiguous and is refused.
      if (!position.emplace(num[i], static_cast<int>(i)).second) fail(QW_ERROR_bad_value);
    }
    std::vector<int> parents, childs, senses;
    for (size_t i = 0; i < n; ++i) {
      // A zero in place of a list tag means the item has no children.
      if (kids[i] == 0) continue;
      for (int v : list_of(kids[i], QW_CLASS_int_list).ints) {
        // The sign carries the sense and the size is the label, so 3 and -3 refer to the same
        // item.
        auto at = position.find(std::abs(v));
        if (at == position.end()) {
          *state = QW_BODY_topology_bad_index_c;
          return;
        }
        // Sense matters where a loop refers to an edge. For a loop with children 3 and -4, both
        // edges, the first becomes positive and the second negative; an unsigned reference between
        // other classes has no sense.
        const bool fin = cls[i] == QW_CLASS_loop && cls[at->second] == QW_CLASS_edge;
        parents.push_back(static_cast<int>(i));
        childs.push_back(at->second);
        senses.push_back(v < 0 ? QW_TOPOL_sense_negative_c
                               : (fin ? QW_TOPOL_sense_positive_c : QW_TOPOL_sense_none_c));
      }
    }
    QW_BODY_create_topology_r_s results;
    int code = 0;
    {
      QuietHandler quiet;
      code = QW_BODY_create_solid_topology(static_cast<int>(n), cls.data(), static_cast<int>(parents.size()),
                                           parents.data(), childs.data(), senses.data(), &results);
    }
    if (code != 0) fail(code);
    *state = results.state;
    // A rejected topology is not an error code: the caller reads the state and finds created still
    // 0.
    if (results.state != QW_BODY_topology_ok_c) return;
    // The tags are copied out before the builder's array is released.
    std::vector<int> made(results.topols, results.topols + results.n_topols);
    QW_MEMORY_free(results.topols);
    *created = new_list(QW_CLASS_tag_list, std::move(made), {});
  });
}

void KI_pierce(const int* face, int* ifail) {
  legacy("KI_pierce", "PIERCE", ifail, kKi, [&] {
    must(face);
    TopolRef t = need_topol(*face, Kind::face);
    const int body = t.record->body;
    BrepGraph g = graph_of(body);
    const GraphRef r = find_in_graph(g, *face);
    if (r.kind != kFace || r.index < 0) fail(QW_ERROR_wrong_class, *face);
    // The count covers the whole body, not the face's own shell.
    if (g.faces.size() < 2) fail(KI_ERR_PIERCE_ONLY_FACE, *face);
    // All editing happens on a separate graph, so the body stays as it was until this call.
    install_graph(body, without_face(g, r.index));
  });
}

void crtoby(const int* classes, const int* numbers, const int* children, const int* option, int* created, int* state,
            int* ifail) {
  KI_crtoby(classes, numbers, children, option, created, state, ifail);
}

void pierce(const int* face, int* ifail) { KI_pierce(face, ifail); }

}  // extern "C"
