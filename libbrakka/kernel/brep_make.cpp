// Bodies made from BREP trees: a solid through the kernel's topology creation, the geometry
// attached to its records and the repair; a sheet, trimmed surface or face as its surface's sheet
// trimmed by the curves of its loops. The result is copied into the work part's kernel data and
// becomes a host solid body.
#include <es_solid_create.h>
#include <gemkor/gemkor.h>
#include <gemkor/ki_repair.h>
#include <gemkor/qw_body_make.h>
#include <gemkor/qw_face_trim.h>
#include <gemkor/qw_geom_make.h>
#include <gemkor/qw_group.h>
#include <gemkor/qw_query_body.h>
#include <gemkor/qw_query_ki.h>
#include <gemkor_session.h>
#include <kernel/brep_internal.h>
#include <kernel/occurrences.h>
#include <kora/change_part.h>
#include <kora/context.h>
#include <kora/error.h>
#include <kora/part_files.h>
#include <kora/undo_qg_kernel.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

namespace {

using Kora::QX::CheckKernel;
using Kora::QX::KernelArrayGuard;
using Kora::QX::KernelEntityGuard;
using Kora::QX::KernelList;

int KernelClassOf(int type) {
  switch (type) {
    case QF_BREP_SOLID_TOPO:
    case QF_BREP_SHEET_TOPO:
    case QF_BREP_TRIMSURF_TOPO:
      return QW_CLASS_body;
    case QF_BREP_SHELL_TOPO:
      return QW_CLASS_shell;
    case QF_BREP_FACE_TOPO:
      return QW_CLASS_face;
    case QF_BREP_LOOP_TOPO:
      return QW_CLASS_loop;
    case QF_BREP_FIN_TOPO:
      return QW_CLASS_fin;
    case QF_BREP_EDGE_TOPO:
      return QW_CLASS_edge;
    case QF_BREP_VERTEX_TOPO:
      return QW_CLASS_vertex;
    default:
      return 500;
  }
}

Kora::BREP::HostBodyMaker& TestMaker() {
  static Kora::BREP::HostBodyMaker maker = nullptr;
  return maker;
}

// Forgets the kernel topology a failed make took away, with the geometry that went with it.
void ForgetTopology(QF_BREP_topology_s* root) {
  Kora::BREP::WalkTree(root, [](QF_BREP_topology_s* r) {
    if (r->private_data == nullptr) return;
    r->private_data->topology_tag = 0;
    if (r->private_data->flags & QX_BREP_FLAG_ATTACHED) r->private_data->geometry_tag = 0;
    r->private_data->flags &= ~QX_BREP_FLAG_ATTACHED;
  });
}

// The copy's entity for each entity of the made body: topology by its identifier (the copy keeps
// them), the geometry attached to it by that of its image.
std::unordered_map<int, int> CopyImages(int made, int copy) {
  using Ask = QW_ERROR_code_t (*)(int, int*, int**);
  const Ask asks[] = {QW_BODY_ask_regions, QW_BODY_ask_shells, QW_BODY_ask_faces,   QW_BODY_ask_loops,
                      QW_BODY_ask_fins,    QW_BODY_ask_edges,  QW_BODY_ask_vertices};
  auto by_identifier = [&](int body) {
    std::unordered_map<int, int> out;
    for (Ask ask : asks) {
      for (int entity : KernelList([&](int*n, int**a) { return ask(body, n, a); })) {
        int identifier = 0;
        if (QW_ENTITY_ask_identifier(entity, &identifier) == 0) out.emplace(identifier, entity);
      }
    }
    return out;
  };
  auto geometry_of = [](int entity) {
    int cls = 0, geometry = 0;
    QW_ENTITY_ask_class(entity, &cls);
    if (cls == QW_CLASS_face) QW_FACE_ask_surf(entity, &geometry);
    if (cls == QW_CLASS_edge) QW_EDGE_ask_curve(entity, &geometry);
    if (cls == QW_CLASS_vertex) QW_VERTEX_ask_point(entity, &geometry);
    return geometry;
  };
  Kora::System::Gemkor::DisableErrorHandler quiet;
  const std::unordered_map<int, int> copied = by_identifier(copy);
  std::unordered_map<int, int> images{{made, copy}};
  for (const auto& [identifier, entity] : by_identifier(made)) {
    auto it = copied.find(identifier);
    if (it == copied.end()) continue;
    images.emplace(entity, it->second);
    const int from = geometry_of(entity), to = geometry_of(it->second);
    if (from != 0 && to != 0) images.emplace(from, to);
  }
  return images;
}

// The geometry attached to a face, edge or vertex, and how it runs against it (0: none).
int AttachedGeometry(int type, int entity, int* sense) {
  int geometry = 0;
  QW_LOGICAL_t same = QW_LOGICAL_true;
  *sense = 0;
  if (type == QF_BREP_FACE_TOPO) {
    CheckKernel(QW_FACE_ask_oriented_surf(entity, &geometry, &same));
  } else if (type == QF_BREP_EDGE_TOPO) {
    QW_VECTOR_s ends[2];
    CheckKernel(QW_EDGE_ask_geometry(entity, &geometry, ends, &same));
  } else if (type == QF_BREP_VERTEX_TOPO) {
    CheckKernel(QW_VERTEX_ask_point(entity, &geometry));
    return geometry;
  }
  if (geometry != 0) *sense = same ? 1 : -1;
  return geometry;
}

// The records and states name the copy's entities in place of those of the made body, which
// goes; a record whose entity a repair took away names none, a state naming no entity of the body
// stays as it is. Records keep the geometry attached
// to their entity now (a repair may have changed it).
void NameCopy(QF_BREP_topology_s* root, QX_BREP_state_s* states, const std::unordered_map<int, int>& images) {
  auto image = [&](unsigned int tag) {
    auto it = images.find(static_cast<int>(tag));
    return it == images.end() ? 0u : static_cast<unsigned int>(it->second);
  };
  for (QX_BREP_state_s* s = states; s != nullptr; s = s->next) {
    if (const unsigned int to = image(s->kernel_tag); to != 0) s->kernel_tag = to;
  }
  Kora::BREP::WalkTree(root, [&](QF_BREP_topology_s* r) {
    QX_BREP_node_data* d = r->private_data;
    if (d == nullptr || d->topology_tag == 0) return;
    const unsigned int entity = image(d->topology_tag);
    d->topology_tag = entity;
    if (!(d->flags & QX_BREP_FLAG_ATTACHED)) return;
    int sense = 0;
    const int geometry = entity != 0 ? AttachedGeometry(r->type, static_cast<int>(entity), &sense) : 0;
    d->geometry_tag = static_cast<unsigned int>(geometry);
    if (geometry == 0) {
      d->flags &= ~QX_BREP_FLAG_ATTACHED;
    } else if (sense != 0) {
      d->sense = sense;
    }
  });
}

// Step 12 of both paths: the body copied into the work part's kernel data (under a new undo
// mark), the one made in the BREP partition deleted, and the host solid body made. The tree, when
// given, names the copy's entities after (so do the states), or none when no host body took the
// copy. Answers the status of the host body's creation.
int MakeHostBody(int kernel_body, tag_t* body, QF_BREP_topology_s* root, QX_BREP_state_s** states) {
  int pmark = 0;
  if (int code = UNDO_QG_cre_partition(&pmark); code != 0) {
    ERROR_raise(__FILE__, __LINE__, code, "No undo mark for the new body");
  }
  int copy = 0;
  CheckKernel(QW_ENTITY_copy(kernel_body, &copy));
  CheckKernel(QW_BODY_change_partition(copy, PART_ask_kernel_partition(CONTEXT_ask_work_part())));
  if (root != nullptr) NameCopy(root, states != nullptr ? *states : nullptr, CopyImages(kernel_body, copy));
  CheckKernel(QW_ENTITY_delete(1, &kernel_body));
  unsigned int entity = 0;
  int status = 0;
  // A host body made without its feature is the caller's all the same: it is handed out. A copy no
  // host body took goes, and the tree names nothing of it.
  auto settle = [&] {
    if (entity != 0) {
      *body = entity;
      return;
    }
    QW_ENTITY_delete(1, &copy);
    if (root != nullptr) ForgetTopology(root);
  };
  try {
    if (TestMaker() != nullptr) {
      status = TestMaker()(copy, &entity);
    } else {
      es7008(copy, &entity, &status);
    }
  } catch (...) {
    settle();
    throw;
  }
  settle();
  return status != 0 || entity == 0 ? QX_BREP_ERR_FEATURE : 0;
}

// A record that took its geometry to a body made from the tree before holds that body's entity
// and geometry: the tree is made again from copies of the geometry, which the new body takes.
// Geometry gone with that body is attached as it is, and refused.
void TakeGeometryAgain(QF_BREP_topology_s* root) {
  Kora::System::Gemkor::DisableErrorHandler quiet;
  Kora::BREP::WalkTree(root, [](QF_BREP_topology_s* r) {
    QX_BREP_node_data* d = r->private_data;
    if (d == nullptr || !(d->flags & QX_BREP_FLAG_ATTACHED)) return;
    d->flags &= ~QX_BREP_FLAG_ATTACHED;
    d->topology_tag = 0;
    int copy = 0;
    if (d->geometry_tag != 0 && QW_ENTITY_copy(static_cast<int>(d->geometry_tag), &copy) == 0 && copy != 0) {
      d->geometry_tag = static_cast<unsigned int>(copy);
    }
  });
}

void ResetNumbering(QF_BREP_topology_s* root) {
  Kora::BREP::WalkTree(root, [](QF_BREP_topology_s* r) {
    if (r->private_data == nullptr) return;
    r->private_data->index = -1;
    r->private_data->flags &= ~QX_BREP_FLAG_VISITED;
  });
}

// Numbers the records depth first, children last to first, fins stepped over.
void Number(QF_BREP_topology_s* r, int& n, int& links) {
  if (r == nullptr) return;
  if (r->type == QF_BREP_FIN_TOPO) {
    if (r->num_children > 0) Number(r->children[0].child, n, links);
    return;
  }
  QX_BREP_node_data* d = Kora::BREP::NodeData(r);
  if (d->index >= 0) return;
  d->index = n++;
  links += r->num_children;
  for (int i = r->num_children - 1; i >= 0; --i) Number(r->children[i].child, n, links);
}

struct Topology {
  std::vector<int> classes;
  std::vector<QF_BREP_topology_s*> records;
  std::vector<int> parents, children, senses;
};

int SenseOf(int orientation, const QF_BREP_topology_s* child) {
  if (child->type != QF_BREP_EDGE_TOPO) return QW_TOPOL_sense_none_c;
  if (orientation == 1) return QW_TOPOL_sense_positive_c;
  if (orientation == -1) return QW_TOPOL_sense_negative_c;
  return QW_TOPOL_sense_none_c;
}

void Fill(QF_BREP_topology_s* r, Topology& t) {
  QX_BREP_node_data* d = r->private_data;
  if (d->flags & QX_BREP_FLAG_VISITED) return;
  d->flags |= QX_BREP_FLAG_VISITED;
  t.classes[d->index] = KernelClassOf(r->type);
  t.records[d->index] = r;
  for (int i = 0; i < r->num_children; ++i) {
    QF_BREP_topology_s* child = r->children[i].child;
    int orientation = r->children[i].orientation;
    if (child->type == QF_BREP_FIN_TOPO) {
      orientation = child->children[0].orientation;
      child = child->children[0].child;
    }
    t.parents.push_back(d->index);
    t.children.push_back(child->private_data->index);
    t.senses.push_back(SenseOf(orientation, child));
    Fill(child, t);
  }
}

int AttachState(int code) {
  if (code == 820051) return 228;
  if (code == 820999) return 229;
  return 230;
}

// The kernel's self-intersection and continuity checks off for a scope, then as they were.
class ChecksOff {
 public:
  ChecksOff() {
    QW_SESSION_ask_check_self_int(&self_int_);
    QW_SESSION_ask_check_continuity(&continuity_);
    QW_SESSION_set_check_self_int(QW_LOGICAL_false);
    QW_SESSION_set_check_continuity(QW_LOGICAL_false);
  }
  ~ChecksOff() {
    QW_SESSION_set_check_self_int(self_int_);
    QW_SESSION_set_check_continuity(continuity_);
  }
  ChecksOff(const ChecksOff&) = delete;
  ChecksOff& operator=(const ChecksOff&) = delete;

 private:
  QW_LOGICAL_t self_int_ = QW_LOGICAL_true, continuity_ = QW_LOGICAL_true;
};

// Attaches the records' geometry to their kernel topology: points and surfaces, then curves.
// Answers whether any was refused (each refusal is a state, when there is a list to hold it).
bool AttachAll(QF_BREP_topology_s* root, QX_BREP_state_s** states) {
  bool refused = false;
  for (int round = 0; round < 2; ++round) {
    Kora::BREP::WalkTree(root, [&](QF_BREP_topology_s* r) {
      QX_BREP_node_data* d = r->private_data;
      if (d == nullptr || (d->flags & QX_BREP_FLAG_ATTACHED) || d->geometry_tag == 0 || d->topology_tag == 0) return;
      const bool first_round = r->type == QF_BREP_VERTEX_TOPO || r->type == QF_BREP_FACE_TOPO;
      const bool second_round = r->type == QF_BREP_EDGE_TOPO;
      if ((round == 0 && !first_round) || (round == 1 && !second_round)) return;
      const int topol = static_cast<int>(d->topology_tag);
      int geometry = static_cast<int>(d->geometry_tag);
      try {
        if (r->type == QF_BREP_VERTEX_TOPO) {
          CheckKernel(QW_VERTEX_attach_points(1, &topol, &geometry));
        } else if (r->type == QF_BREP_FACE_TOPO) {
          ChecksOff checks_off;
          const QW_LOGICAL_t same = d->sense == -1 ? QW_LOGICAL_false : QW_LOGICAL_true;
          CheckKernel(QW_FACE_attach_surfs(1, &topol, &geometry, &same));
        } else {
          if (d->sense == -1) {
            int reversed = 0;
            CheckKernel(QW_CURVE_make_curve_reversed(geometry, &reversed));
            // The reversed copy takes the curve's place in the record once it is attached; until
            // then the record keeps the curve and sense it was given, so that a refused attach
            // leaves them as they were.
            KernelEntityGuard copy(reversed);
            CheckKernel(QW_EDGE_attach_curves(1, &topol, &reversed));
            copy.Release();
            QW_GEOM_delete_single(geometry);
            d->geometry_tag = static_cast<unsigned int>(reversed);
          } else {
            CheckKernel(QW_EDGE_attach_curves(1, &topol, &geometry));
          }
        }
        d->flags |= QX_BREP_FLAG_ATTACHED;
      } catch (...) {
        const int code = Kora::BREP::CodeOfCaught(__FILE__, __LINE__);
        QX_BREP_add_state(states, AttachState(code), 0, nullptr, r, 0, 0);
        refused = true;
      }
    });
  }
  return refused;
}

int SolidPath(QF_BREP_topology_s* root, tag_t* body, QX_BREP_state_s** states) {
  if (int code = QX_BREP_validate_topology(root, states); code != 0) return code;
  Kora::BREP::PartitionUse partition;
  TakeGeometryAgain(root);
  ResetNumbering(root);
  int n = 0, links = 0;
  Number(root, n, links);
  if (n == 0 || links == 0) return 0;
  Topology t;
  t.classes.assign(n, 500);
  t.records.assign(n, nullptr);
  Fill(root, t);
  QW_BODY_create_topology_r_s result;
  try {
    CheckKernel(QW_BODY_create_solid_topology(n, t.classes.data(), static_cast<int>(t.parents.size()), t.parents.data(),
                                              t.children.data(), t.senses.data(), &result));
  } catch (...) {
    return Kora::BREP::CodeOfCaught(__FILE__, __LINE__);
  }
  KernelArrayGuard topols_guard(result.topols);
  if (result.state != QW_BODY_topology_ok_c) {
    QF_BREP_topology_s* at = result.index >= 0 && result.index < n ? t.records[result.index] : nullptr;
    QX_BREP_add_state(states, Kora::BREP::StateOfTopologyState(result.state, 212), 0, nullptr, at, 0, 0);
    return QX_BREP_ERR_TOPOLOGY;
  }
  for (int i = 0; i < n; ++i) t.records[i]->private_data->topology_tag = static_cast<unsigned int>(result.topols[i]);
  const bool refused = AttachAll(root, states);
  if (refused || (states != nullptr && *states != nullptr)) {
    // Nothing is left of a body that cannot be made whole.
    int made = result.body;
    QW_ENTITY_delete(1, &made);
    ForgetTopology(root);
    return QX_BREP_ERR_ATTACH;
  }
  const int repaired = QX_BREP_repair_body(result.body, 0.001, states);
  int outcome = repaired;
  try {
    if (MakeHostBody(result.body, body, root, states) != 0) outcome = QX_BREP_ERR_FEATURE;
  } catch (...) {
    outcome = Kora::BREP::CodeOfCaught(__FILE__, __LINE__);
  }
  if (states != nullptr) Kora::BREP::ResolveStates(root, *states);
  return outcome;
}

// ---- The sheet path -------------------------------------------------------------------------------

struct TrimRecord {
  int group;
  int loop;
  int edge;
  const QF_BREP_topology_child_s* entry;
};

int ClassOfCurve(int curve) {
  int type = 0, ifail = 0;
  double v1[3], v2[3], v3[3], r1 = 0.0, r2 = 0.0;
  outcur(&curve, &type, v1, v2, v3, &r1, &r2, &ifail);
  CheckKernel(ifail);
  return type;
}

// The curves embedded in the sheet's surface for a fin's parameter-space curve: one per G1 piece of
// a B-curve, the whole curve's of a curve on a surface.
std::vector<int> EmbeddedCurves(QF_BREP_topology_s* fin, int cls, int surf) {
  QX_BREP_node_data* d = fin->private_data;
  const int curve = static_cast<int>(d->geometry_tag);
  QW_INTERVAL_s interval{{d->interval[0], d->interval[1]}};
  if (!(d->flags & QX_BREP_FLAG_INTERVAL)) {
    CheckKernel(QW_CURVE_ask_interval(curve, &interval));
    d->interval[0] = interval.value[0];
    d->interval[1] = interval.value[1];
    d->flags |= QX_BREP_FLAG_INTERVAL;
  }
  std::vector<int> out;
  if (cls == QW_CLASS_spcurve) {
    int own_surf = 0, bcurve = 0;
    CheckKernel(QW_SPCURVE_ask(curve, &own_surf, &bcurve));
    KernelEntityGuard bcurve_guard(bcurve);
    int embedded = 0;
    CheckKernel(QW_CURVE_embed_in_surf(bcurve, surf, &embedded));
    out.push_back(embedded);
    return out;
  }
  int n = 0;
  double* breaks = nullptr;
  CheckKernel(QW_BCURVE_find_g1_discontinuity(curve, &interval, 1e-6, &n, &breaks));
  std::vector<double> cuts{interval.value[0]};
  for (int i = 0; i < n; ++i) cuts.push_back(breaks[i]);
  if (breaks != nullptr) QW_MEMORY_free(breaks);
  cuts.push_back(interval.value[1]);
  for (size_t i = 0; i + 1 < cuts.size(); ++i) {
    if (!(cuts[i + 1] - cuts[i] > 1e-11)) continue;
    // Each piece contributes its own part of the curve.
    const QW_INTERVAL_s piece{{cuts[i], cuts[i + 1]}};
    int part = 0;
    CheckKernel(QW_CURVE_make_bcurve(curve, &piece, 1e-8, &part));
    KernelEntityGuard part_guard(part);
    int embedded = 0;
    CheckKernel(QW_CURVE_embed_in_surf(part, surf, &embedded));
    out.push_back(embedded);
  }
  return out;
}

std::vector<int> FacesOf(int body) {
  return KernelList([&](int* n, int** a) { return QW_BODY_ask_faces(body, n, a); });
}

int ChooseFace(int sheet, int surf, const QF_BREP_topology_s* face_record, const std::vector<TrimRecord>& trims) {
  std::vector<int> faces = FacesOf(sheet);
  if (faces.empty()) return 0;
  double ranges[4];
  int kinds[4];
  CheckKernel(QW_SURF_ask_params(surf, ranges, kinds));
  const int periodic = QW_PARAM_bound_periodic_c, degenerate = QW_PARAM_bound_degenerate_c;
  const bool closed =
      (kinds[0] == periodic && (kinds[2] == periodic || (kinds[2] == degenerate && kinds[3] == degenerate))) ||
      (kinds[0] == degenerate && kinds[1] == degenerate && kinds[2] == periodic);
  if (closed && face_record->num_children == 1 && !trims.empty()) {
    for (const TrimRecord& t : trims) {
      std::vector<int> fins = KernelList([&](int* n, int** a) { return QW_EDGE_ask_fins(t.edge, n, a); });
      if (fins.size() != 2) continue;
      int curve = 0;
      CheckKernel(QW_EDGE_ask_curve(t.edge, &curve));
      QW_INTERVAL_s ei{};
      CheckKernel(QW_CURVE_ask_interval(curve, &ei));
      QW_VECTOR_s e[2];
      CheckKernel(QW_CURVE_eval(curve, ei.value[0], 1, e));
      int fin_curve = 0;
      QW_INTERVAL_s fi{};
      QW_LOGICAL_t fin_sense = QW_LOGICAL_true;
      CheckKernel(QW_FIN_ask_geometry(fins[0], &fin_curve, &fi, &fin_sense));
      if (fin_curve == 0) continue;
      QW_VECTOR_s a[2], b[2];
      CheckKernel(QW_CURVE_eval(fin_curve, fi.value[0], 1, a));
      CheckKernel(QW_CURVE_eval(fin_curve, fi.value[1], 1, b));
      auto dist = [](const QW_VECTOR_s& p, const QW_VECTOR_s& q) {
        double s = 0.0;
        for (int k = 0; k < 3; ++k) s += (p.coord[k] - q.coord[k]) * (p.coord[k] - q.coord[k]);
        return s;
      };
      const QW_VECTOR_s* f = dist(a[0], e[0]) <= dist(b[0], e[0]) ? a : b;
      double dot = 0.0;
      for (int k = 0; k < 3; ++k) dot += f[1].coord[k] * e[1].coord[k];
      const QF_BREP_topology_s* edge_record =
          t.entry->child->type == QF_BREP_FIN_TOPO && t.entry->child->num_children > 0
              ? t.entry->child->children[0].child
              : t.entry->child;
      const bool edge_sense = edge_record->private_data != nullptr && edge_record->private_data->sense == 1;
      const bool x = ((dot > 0.0) != edge_sense) != (t.entry->orientation == 1);
      int face = 0;
      CheckKernel(QW_FIN_ask_face(x == (fin_sense != QW_LOGICAL_false) ? fins[0] : fins[1], &face));
      return face;
    }
    std::vector<int> edge_faces =
        KernelList([&](int* n, int** a) { return QW_EDGE_ask_faces(trims.front().edge, n, a); });
    return edge_faces.empty() ? faces.front() : edge_faces.front();
  }
  if (faces.size() == 1) return faces.front();
  int chosen = 0, best = -1;
  size_t chosen_edges = 0;
  const int n_trims = static_cast<int>(trims.size());
  for (int f : faces) {
    std::vector<int> edges = KernelList([&](int* n, int** a) { return QW_FACE_ask_edges(f, n, a); });
    int count = 0;
    for (const TrimRecord& t : trims) count += std::find(edges.begin(), edges.end(), t.edge) != edges.end() ? 1 : 0;
    if (count > best) {
      best = count;
      chosen = f;
      chosen_edges = edges.size();
    } else if (count == best) {
      if (count == n_trims ? static_cast<int>(edges.size()) == n_trims : edges.size() > chosen_edges) {
        chosen = f;
        chosen_edges = edges.size();
      }
    }
  }
  return chosen;
}

int SheetPathSteps(QF_BREP_topology_s* root, tag_t* body, QX_BREP_state_s** states, int* pmark_out) {
  QF_BREP_topology_s* face = root;
  while (face != nullptr && face->type != QF_BREP_FACE_TOPO) {
    face = face->num_children > 0 && face->children != nullptr ? face->children[0].child : nullptr;
  }
  const QX_BREP_work_options o = Kora::BREP::WorkOptions(nullptr, nullptr, Kora::BREP::UnitFactorOf(0));
  Kora::BREP::PartitionUse partition;
  int pmark = 0;
  CheckKernel(UNDO_QG_set_pmark(&pmark));
  *pmark_out = pmark;
  auto undo = [&] { UNDO_QG_undo_to_pmark(pmark); };
  if (face == nullptr || face->private_data == nullptr || face->private_data->geometry_tag == 0) {
    undo();
    return QX_BREP_ERR_ROOT;
  }
  int sheet = 0, surf = 0, owner = 0;
  {
    int copy = 0;
    CheckKernel(QW_ENTITY_copy(static_cast<int>(face->private_data->geometry_tag), &copy));
    KernelEntityGuard copy_guard(copy);
    double ranges[4];
    int kinds[4];
    CheckKernel(QW_SURF_ask_params(copy, ranges, kinds));
    CheckKernel(QW_SURF_make_sheet_body(copy, ranges, &sheet));
    CheckKernel(QW_SURF_ask_part(copy, &owner));
    std::vector<int> sheet_faces = FacesOf(sheet);
    if (!sheet_faces.empty()) CheckKernel(QW_FACE_ask_surf(sheet_faces.front(), &surf));
  }
  if (owner == 0) owner = sheet;
  std::vector<TrimRecord> trims;
  std::vector<int> all_edges;
  int group_number = 0;
  for (int l = 0; l < face->num_children; ++l) {
    QF_BREP_topology_s* loop = face->children[l].child;
    for (int c = 0; c < loop->num_children; ++c) {
      const QF_BREP_topology_child_s* entry = &loop->children[c];
      QF_BREP_topology_s* member = entry->child;
      std::vector<int> edges;
      const int fin_curve = member->type == QF_BREP_FIN_TOPO && member->private_data != nullptr
                                ? static_cast<int>(member->private_data->geometry_tag)
                                : 0;
      const int fin_class = fin_curve != 0 ? ClassOfCurve(fin_curve) : 0;
      if ((fin_class == QW_CLASS_bcurve || fin_class == QW_CLASS_spcurve) && surf != 0) {
        // Each imprint makes the sheet's faces anew: their surface is asked again.
        CheckKernel(QW_FACE_ask_surf(FacesOf(sheet).front(), &surf));
        std::vector<int> embedded = EmbeddedCurves(member, fin_class, surf);
        struct Embedded {
          std::vector<int>& curves;
          ~Embedded() {
            for (int e : curves) QW_GEOM_delete_single(e);
          }
        } embedded_guard{embedded};
        edges = KernelList([&](int* n, int** a) {
          return QW_BODY_imprint_curves_normal(sheet, static_cast<int>(embedded.size()), embedded.data(),
                                               o.fin_tolerance, n, a);
        });
      } else {
        QF_BREP_topology_s* edge = member->type == QF_BREP_FIN_TOPO
                                       ? (member->num_children > 0 ? member->children[0].child : nullptr)
                                       : member;
        if (edge != nullptr && edge->type == QF_BREP_EDGE_TOPO && edge->private_data != nullptr &&
            edge->private_data->geometry_tag != 0) {
          const QW_INTERVAL_s interval{{edge->private_data->interval[0], edge->private_data->interval[1]}};
          int bcurve = 0;
          CheckKernel(QW_CURVE_make_bcurve(static_cast<int>(edge->private_data->geometry_tag), &interval,
                                           o.curve_tolerance, &bcurve));
          KernelEntityGuard bcurve_guard(bcurve);
          edges = KernelList([&](int* n, int** a) {
            return QW_BODY_imprint_curves_normal(sheet, 1, &bcurve, edge->private_data->tolerance, n, a);
          });
        }
      }
      if (edges.empty()) continue;
      ++group_number;
      int group = 0;
      CheckKernel(
          QW_GROUP_create_from_entities(owner, static_cast<int>(edges.size()), edges.data(), QW_CLASS_edge, &group));
      for (int e : edges) {
        trims.push_back({group_number, l + 1, e, entry});
        all_edges.push_back(e);
      }
    }
  }
  if (!all_edges.empty()) {
    int n_gaps = 0;
    QW_BODY_trim_gap_s* gaps = nullptr;
    CheckKernel(QW_BODY_trim_gap_analysis(sheet, static_cast<int>(all_edges.size()), all_edges.data(), o.fin_tolerance,
                                          &n_gaps, &gaps));
    KernelArrayGuard gaps_guard(gaps);
    if (n_gaps > 0) {
      undo();
      return 1;
    }
  }
  // Each edge once; open edges left hanging (an end no other trimming edge meets) go.
  {
    std::vector<TrimRecord> unique;
    for (const TrimRecord& t : trims) {
      bool seen = false;
      for (const TrimRecord& u : unique) seen = seen || u.edge == t.edge;
      if (!seen) unique.push_back(t);
    }
    trims.swap(unique);
    std::vector<std::pair<int, int>> uses;  // vertex, count
    auto use = [&](int v) {
      for (auto& u : uses) {
        if (u.first == v) {
          ++u.second;
          return;
        }
      }
      uses.push_back({v, 1});
    };
    auto count = [&](int v) {
      for (auto& u : uses) {
        if (u.first == v) return u.second;
      }
      return 0;
    };
    std::vector<std::pair<int, int>> ends(trims.size(), {0, 0});
    for (size_t i = 0; i < trims.size(); ++i) {
      int v[2] = {0, 0};
      CheckKernel(QW_EDGE_ask_vertices(trims[i].edge, v));
      ends[i] = {v[0], v[1]};
      if (v[0] != 0 && v[0] != v[1]) {
        use(v[0]);
        use(v[1]);
      }
    }
    std::vector<TrimRecord> kept;
    for (size_t i = 0; i < trims.size(); ++i) {
      const auto [a, b] = ends[i];
      const bool open = a != 0 && a != b;
      if (open && (count(a) < 2 || count(b) < 2)) {
        int edge = trims[i].edge;
        try {
          CheckKernel(QW_EDGE_delete_wireframe(1, &edge));
        } catch (...) {
          Kora::BREP::CodeOfCaught(__FILE__, __LINE__);
        }
        continue;
      }
      kept.push_back(trims[i]);
    }
    trims.swap(kept);
  }
  CheckKernel(QW_FACE_ask_surf(FacesOf(sheet).front(), &surf));
  const int chosen = ChooseFace(sheet, surf, face, trims);
  if (FacesOf(sheet).size() > 1 && chosen != 0) CheckKernel(QW_BODY_trim(sheet, chosen));
  int outcome = 0;
  try {
    outcome = MakeHostBody(sheet, body, nullptr, nullptr);
  } catch (...) {
    outcome = Kora::BREP::CodeOfCaught(__FILE__, __LINE__);
  }
  if (states != nullptr) Kora::BREP::ResolveStates(root, *states);
  return outcome;
}

// A kernel failure on the way undoes what the path made and is the result.
int SheetPath(QF_BREP_topology_s* root, tag_t* body, QX_BREP_state_s** states) {
  if (int code = QX_BREP_validate_topology(root, states); code != 0) return code;
  int pmark = 0;
  try {
    return SheetPathSteps(root, body, states, &pmark);
  } catch (...) {
    const int code = Kora::BREP::CodeOfCaught(__FILE__, __LINE__);
    if (pmark != 0) UNDO_QG_undo_to_pmark(pmark);
    *body = 0;
    return code;
  }
}

}  // namespace

void Kora::BREP::SetHostBodyMakerForTests(HostBodyMaker maker) { TestMaker() = maker; }

int QX_BREP_make_body(QF_BREP_topology_s* topology, tag_t* body, QX_BREP_state_s** states) {
  if (body != nullptr) *body = 0;
  if (topology == nullptr || body == nullptr) return QX_BREP_ERR_NULL_POINTER;
  const int t = topology->type;
  if (t == QF_BREP_SHEET_TOPO || t == QF_BREP_TRIMSURF_TOPO || t == QF_BREP_FACE_TOPO) {
    return SheetPath(topology, body, states);
  }
  return SolidPath(topology, body, states);
}
