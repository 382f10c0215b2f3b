// The host's body-healing service, as far as imports use it: the simplification of a kernel
// body's geometry with the service's options record.
#pragma once

constexpr int BODY_HEAL_ERR_BAD_OPTIONS = 646301;  // an options record of another version

// The options of a simplification, in the order the service takes them.
struct BODY_HEAL_simplify_options_s {
  int version = 7;
  bool simplify_surfaces = true;
  bool simplify_curves = true;
  bool keep_topology = true;
  bool keep_attributes = true;
  bool report_only = false;  // count what would be simplified, change nothing
  int merge_mode = 0;
  double distance_tolerance = 1e-6;
  bool relax_tolerance = false;
  double gap_tolerance = 1e-6;
  int surface_token = 10080;
  int curve_token = 10220;
  double angle_tolerance = 0.008726646;
  int reserved = 0;
};

// Simplifies the body's surfaces (planar ones become planes) as the options ask. Answers 0, the
// kernel's failure code, or BODY_HEAL_ERR_BAD_OPTIONS; `n_simplified` how many were simplified.
int BODY_HEAL_simplify(int body, const BODY_HEAL_simplify_options_s* options, int* n_simplified);
