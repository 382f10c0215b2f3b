// Internals shared by the BREP exchange: the private data of records, ask contexts, working
// options, states, the BREP undo partition and the walks over trees.
#pragma once

#include <kora/rt_hash.h>
#include <kora/tag.h>
#include <qx_brep.h>

#include <functional>

struct QX_BREP_ask_context;

// The library's data of one record.
struct QX_BREP_node_data {
  unsigned int topology_tag = 0;  // kernel topology
  unsigned int geometry_tag = 0;  // kernel point, curve or surface attached or extracted
  double interval[2] = {0.0, 1.0};
  int index = -1;  // number given when a body is made
  unsigned int flags = 0;
  int sense = 0;  // the geometry against (-1) or with (1) the topology
  double tolerance = 4e-6;
  QX_BREP_ask_context* context = nullptr;
  QF_BREP_topology_s* parent = nullptr;
};

constexpr unsigned QX_BREP_FLAG_ATTACHED = 1u;
constexpr unsigned QX_BREP_FLAG_VISITED = 2u;
constexpr unsigned QX_BREP_FLAG_INTERVAL = 4u;

// One per tree handed out by an ask.
struct QX_BREP_ask_context {
  QF_BREP_topology_s* root = nullptr;
  int source_kind = 0;  // 2 body, 3 face
  tag_t tag = 0;
  bool is_occurrence = false;
  RT_HASH_table_p_t table = nullptr;  // kernel tag -> record while the tree is built
  QX_BREP_ask_context* next = nullptr;
};

// Options in working form.
struct QX_BREP_work_options {
  double tolerance = 0.0;
  int curve_output = 0;  // bit 0 fins, bit 1 edges; 4 replaces them
  int trimmed_request = 0;
  int trimmed_variant = 0;
  int flag_7 = 0;
  double fin_tolerance = 4e-6;
  double surface_tolerance = 1e-5;
  double curve_tolerance = 2e-5;
  int delivery[22][5] = {};
  bool tolerance_defaulted = false;
};

// Delivery table entries of geometry kinds, and the values that say B-curve and B-surface.
constexpr int QX_BREP_DELIVER_BCURVE = 3;
constexpr int QX_BREP_DELIVER_BSURFACE = 16;
inline int QX_BREP_delivery_entry(int kind) { return kind < 200 ? kind - 99 : kind - 191; }
inline bool QX_BREP_delivers(const QX_BREP_work_options& o, int kind, int as) {
  const int e = QX_BREP_delivery_entry(kind);
  return e >= 0 && e < 22 && o.delivery[e][0] == as;
}

namespace Kora::BREP {

// The record's private data, made with its initial values on first need.
QX_BREP_node_data* NodeData(QF_BREP_topology_s* record);
QX_BREP_work_options WorkOptions(const QF_BREP_options_s* options, const QF_BREP_mapping_s* mapping,
                                 double unit_factor);
// The unit factor of the part that holds a host tag.
double UnitFactorOf(tag_t tag);

// The state of a kernel topology state (default for others) and of a kernel check fault (default
// for others).
int StateOfTopologyState(int kernel_state, int fallback);
int StateOfCheckFault(int fault, int fallback);
// Host tags of the states, and, over the tree, the records of their kernel tags.
void ResolveStates(QF_BREP_topology_s* root, QX_BREP_state_s* states);

// Makes the BREP undo partition current for its lifetime, host and kernel alike, and gives back
// what was current when it ends.
class PartitionUse {
 public:
  PartitionUse();
  ~PartitionUse();
  PartitionUse(const PartitionUse&) = delete;
  PartitionUse& operator=(const PartitionUse&) = delete;
  int Partition() const { return kept_; }

 private:
  int remembered_host_ = 0;
  int remembered_kernel_ = 0;
  int kept_ = 0;
};

// Visits each record of the tree once, depth first, parents before children.
void WalkTree(QF_BREP_topology_s* root, const std::function<void(QF_BREP_topology_s*)>& visit);

// The host code of a caught host error (stamped here, reported to the log), rethrowing errors that
// must go on.
int CodeOfCaught(const char* file, int line);

// The BREP code of the host code of a failed trimmed-surface extraction (0 for 0).
int TrimmedSurfaceResult(int host_code);
// How many asked trees are not yet released (tests).
int LiveContextCount();

// How host solid bodies are made of kernel bodies: answers the status (0: made) and the entity.
using HostBodyMaker = int (*)(int kernel_body, unsigned int* entity);
// Tests: makes host bodies through `maker` (null: the solid creators again).
void SetHostBodyMakerForTests(HostBodyMaker maker);

}  // namespace Kora::BREP

// A state added in front of the list unless the same one is there (no list: nothing recorded).
void QX_BREP_add_state(QX_BREP_state_s** states, int code, unsigned int kernel, const double values[3],
                       QF_BREP_topology_s* topology, unsigned int tag, unsigned int kernel_tag);
// Repairs the kernel body; states go into the list. Answers 0 or the code of the final check.
int QX_BREP_repair_body(int kernel_body, double tolerance, QX_BREP_state_s** states);

// The BREP undo partition made current (the remembered partition is answered).
int QX_BREP_use_partition();
