// The feature-model library's geometry checks over the kernel's body check: the check tokens of
// each check, fault entities turned into host faces and edges, and the tiny-edge length test.
#include <gemkor/gemkor.h>
#include <gemkor/ki.h>
#include <gemkor/ki_repair.h>
#include <kora/fm_geometry_checks.h>
#include <kora/occ_solids.h>
#include <kora/part_kernel_refs.h>
#include <kora/sm.h>

#include <cmath>
#include <vector>

namespace {

// Reads a legacy list as tags or as integers. The list itself stays alive, so whoever got it from
// the kernel still has to pass it to DeleteList. A list of 0, an empty one and a failed read all
// give an empty vector.
std::vector<int> ListValues(int list, bool tags) {
  int n = 0, ifail = 0;
  if (list == 0) return {};
  KI_colist(&list, &n, &ifail);
  if (ifail != 0 || n <= 0) return {};
  std::vector<int> out(static_cast<size_t>(n));
  // Legacy lists count from 1, so this reads the whole list.
  const int first = 1;
  if (tags) {
    KI_gttgli(&list, &first, &n, out.data(), &ifail);
  } else {
    KI_gtinli(&list, &first, &n, out.data(), &ifail);
  }
  return ifail == 0 ? out : std::vector<int>{};
}

void DeleteList(int list) {
  int ifail = 0;
  if (list != 0) KI_delist(&list, &ifail);
}

int ClassOf(int entity) {
  int cls = 0;
  if (QW_ENTITY_ask_class(entity, &cls) != 0) return 0;
  return cls;
}

// Runs the body check with the tokens and answers the host entities at fault. Geometry at fault
// stands for the checked entity; a tag list names faces.
void Run(int kernel_tag, std::vector<int> tokens, int* count, tag_t** entities, int** faults, int* failed) {
  *count = 0;
  *entities = nullptr;
  *faults = nullptr;
  int n = 0, codes = 0, bad = 0, aux = 0;
  *failed = QWP_chcken(kernel_tag, 0, static_cast<int>(tokens.size()), tokens.data(), &n, &codes, &bad, &aux);
  std::vector<tag_t> hosts;
  std::vector<int> kinds;
  if (*failed == 0) {
    const std::vector<int> fault_codes = ListValues(codes, false);
    const std::vector<int> fault_entities = ListValues(bad, true);
    // Code i belongs to entity i. Stopping at the shorter list keeps the pairs right when one of
    // the reads came back empty.
    for (size_t i = 0; i < fault_entities.size() && i < fault_codes.size(); ++i) {
      std::vector<int> kernel{fault_entities[i]};
      const int cls = ClassOf(fault_entities[i]);
      if (cls == QW_CLASS_tag_list) {
        // A tag list among the faults is a list in its own right. Its members are read before it
        // is deleted, and each of them gets the one fault code of the entry.
        kernel = ListValues(fault_entities[i], true);
        DeleteList(fault_entities[i]);
      } else if (cls < QW_CLASS_vertex || cls > QW_CLASS_body) {
        kernel = {kernel_tag};  // the geometry of the checked entity
      }
      for (int k : kernel) {
        const tag_t host = OCC_solid_occ_of_ptag_no_checking(k, NULL_TAG);
        // A kernel entity without a host occurrence is dropped, so the count can be smaller than
        // the kernel's number of faults.
        if (host == NULL_TAG) continue;
        hosts.push_back(host);
        kinds.push_back(fault_codes[i]);
      }
    }
    // The entries of the auxiliary list are lists themselves, so they go before the list that
    // names them.
    for (int a : ListValues(aux, true)) DeleteList(a);
  }
  for (int l : {codes, bad, aux}) DeleteList(l);
  // With no host at fault the count stays 0 and both arrays stay null. The failed code is what
  // tells this result from a check that did not run.
  if (hosts.empty()) return;
  *count = static_cast<int>(hosts.size());
  *entities = static_cast<tag_t*>(SM_alloc(hosts.size() * sizeof(tag_t)));
  *faults = static_cast<int*>(SM_alloc(kinds.size() * sizeof(int)));
  for (size_t i = 0; i < hosts.size(); ++i) {
    (*entities)[i] = hosts[i];
    (*faults)[i] = kinds[i];
  }
}

}  // namespace

// Like the three checks after it, this differs from the others just in its tokens. Entities and
// faults come back as parallel arrays from SM_alloc, which the caller then owns.
void do_structures(int kernel_tag, int* count, tag_t** entities, int** faults, int* failed) {
  Run(kernel_tag, {QWP_CHECK_body_c, QWP_CHECK_edges_c, QWP_CHECK_loops_c, QWP_CHECK_edge_senses_c}, count, entities,
      faults, failed);
}

void do_consistency(int kernel_tag, int* count, tag_t** entities, int** faults, int* failed) {
  Run(kernel_tag,
      {QWP_CHECK_vertex_curves_c, QWP_CHECK_vertex_surfaces_c, QWP_CHECK_vertex_positions_c, QWP_CHECK_edge_surfaces_c},
      count, entities, faults, failed);
}

void do_ff_intersect(int kernel_tag, int* count, tag_t** entities, int** faults, int* failed) {
  Run(kernel_tag, {QWP_CHECK_meeting_c}, count, entities, faults, failed);
}

void do_face_self_intersect(int kernel_tag, int* count, tag_t** entities, int** faults, int* failed) {
  Run(kernel_tag, {QWP_CHECK_surfaces_c}, count, entities, faults, failed);
}

// Tells whether the edge is shorter than the tolerance, which is in model units. A tag of another
// class, or an edge whose geometry cannot be asked, is not tiny.
bool do_tiny(tag_t edge, int kernel_edge, double tolerance) {
  if (ClassOf(kernel_edge) != QW_CLASS_edge) return false;
  int curve = 0;
  QW_VECTOR_s ends[2];
  QW_LOGICAL_t sense = QW_LOGICAL_true;
  if (QW_EDGE_ask_geometry(kernel_edge, &curve, ends, &sense) != 0) return false;
  double length = 0.0;
  QW_INTERVAL_s interval{};
  if (curve != 0 && QW_CURVE_ask_interval(curve, &interval) == 0) {
    // The chord sum over fine steps: near enough to the length for a test against a tolerance.
    QW_VECTOR_s last[1];
    QW_CURVE_eval(curve, interval.value[0], 0, last);
    // A chord is no longer than its arc, so the sum errs on the short side. For a full circle 64
    // chords give about 6.2807 radii instead of 6.2832, some 0.04 percent less.
    for (int i = 1; i <= 64; ++i) {
      QW_VECTOR_s at[1];
      if (QW_CURVE_eval(curve, interval.value[0] + (interval.value[1] - interval.value[0]) * i / 64.0, 0, at) != 0) {
        break;
      }
      length +=
          std::sqrt(std::pow(at[0].coord[0] - last[0].coord[0], 2) + std::pow(at[0].coord[1] - last[0].coord[1], 2) +
                    std::pow(at[0].coord[2] - last[0].coord[2], 2));
      last[0] = at[0];
    }
  }
  // These factors stand when there is no host edge to ask. With them a kernel length of 0.00002
  // becomes 0.02, which is tiny for a tolerance of 0.0254.
  double factors[2] = {1000.0, 0.001};
  if (edge != NULL_TAG) PART_ask_qg_scale_factors(edge, factors);
  return length * factors[0] < tolerance;
}
