// Clash and intersection of bodies: the intersection of a target with tools as new bodies
// (QW_BODY_intersect_bodies), the boolean with a result record (QW_BODY_boolean_2) and the older
// interface's clash test of two placed bodies (clabys). Lengths are metres.
#pragma once

#include <gemkor/qw_redundant.h>
#include <gemkor/qw_types.h>

// Result statuses of QW_BODY_boolean_2.
enum QW_boolean_result_e {
  QW_boolean_result_success_c = 21650,         // ran; the result bodies (possibly none) are answered
  QW_boolean_result_failed_c = 21651,          // ran, but the result would not be a valid body of the target's kind
  QW_boolean_result_general_failure_c = 21653  // could not be computed
};
// How the result's redundant topology is treated (QW_BODY_boolean_o2_s::merge).
enum QW_boolean_merge_e {
  QW_boolean_no_merge_c = 21800,  // faces and edges of the result stay as the operation split them
  QW_boolean_merge_c = 21801      // the default: redundant topology merged away
};

struct QW_BODY_boolean_o2_s {
  int o_t_version = 18;
  int function = 15901;       // QW_boolean_function_e
  double tolerance = 1.0e-5;  // gaps and overlaps below it count as touching (metres)
  // The kernel update the operation works to: 0 the current, else an update token (24330 on).
  int update = 0;
  // True: every disjoint piece of the result is a body of its own, the first keeping the target's
  // tag; false: one body of several pieces.
  QW_LOGICAL_t separate_pieces = QW_LOGICAL_false;
  int merge = QW_boolean_merge_c;
};

struct QW_boolean_r_s {
  int result = QW_boolean_result_general_failure_c;
  int n_bodies = 0;
  int* bodies = nullptr;  // kernel memory
};

// Options of QW_BODY_intersect_bodies.
struct QW_BODY_intersect_bodies_o_s {
  int o_t_version = 1;
};

extern "C" {

// The common volume (or, for a sheet target, the common area) of the target and the tools as new
// bodies in the target's partition, one per disjoint piece; the target and the tools are deleted.
// Bodies that only touch, or lie apart, have nothing in common: 0 bodies. Failures: 913, 914 (not a
// body), 923 (tools in another partition), 920 (a tool twice), 1030 (could not be computed).
QW_ERROR_code_t QW_BODY_intersect_bodies(int target, int n_tools, const int* tools,
                                         const QW_BODY_intersect_bodies_o_s* options, int* n_bodies, int** bodies);
// The boolean of the target with the tools (intersect 15901, subtract 15902, unite 15903). Tools
// are deleted; the target keeps its tag for the first result body and is deleted when the result
// is empty. The call fails only on bad arguments (913, 914, 920, 921, 923); an operation that
// cannot be done answers its result status with no bodies and changes nothing.
QW_ERROR_code_t QW_BODY_boolean_2(int target, int n_tools, const int* tools, const QW_BODY_boolean_o2_s* options,
                                  QW_TOPOL_track_r_s* tracking, QW_boolean_r_s* results);
// Frees what a result record holds (the tracking record: QW_TOPOL_track_r_f). The tracking record
// has one track (QW_TOPOL_track_create_c) per result body: its originals the target and the tools, its product the
// body.
void QW_boolean_r_f(QW_boolean_r_s* results);

// The older interface's clash test: the two bodies (solids), each moved by its transform (0: none),
// clash where they have volume in common; touching is no clash. The clashing pairs are pairs of
// faces that cross inside the common volume; when the bodies clash but no faces cross (one lies
// inside the other), the pair is the two bodies. `all_pairs` 0: the first pair only, as two tags
// in `first` and `second`; any other value: every pair, as two new tag lists. `count` is the
// number of pairs. Failures: 913, 914, 1015 (a body that is not a solid).
void clabys(const int* body_1, const int* transf_1, const int* body_2, const int* transf_2, const int* all_pairs,
            int* first, int* second, int* count, int* ifail);
void KI_clabys(const int* body_1, const int* transf_1, const int* body_2, const int* transf_2, const int* all_pairs,
               int* first, int* second, int* count, int* ifail);

}  // extern "C"
