// Types, tokens, class codes and failure codes shared by every module of the modelling kernel's
// function interface (QW_*) and its older interface (KI_*).
#pragma once

#include <cstdint>

// Every QW_ function returns a failure code: 0 success, otherwise one of QW_ERROR_code_e.
using QW_ERROR_code_t = int;
// Kernel logicals are ints: 0 false, 1 true.
using QW_LOGICAL_t = int;
constexpr QW_LOGICAL_t QW_LOGICAL_false = 0;
constexpr QW_LOGICAL_t QW_LOGICAL_true = 1;

// The null tag. Tags are positive ints, never reused within the process.
constexpr int QW_ENTITY_null = 0;

// Class codes answered by QW_ENTITY_ask_class.
enum QW_CLASS_e {
  QW_CLASS_null = 0,
  // Families.
  QW_CLASS_geom = 1001,
  QW_CLASS_topol = 1002,
  QW_CLASS_assoc = 1003,
  // Kinds of geometry.
  QW_CLASS_curve = 2002,
  QW_CLASS_surf = 2003,
  QW_CLASS_transf = 2004,
  QW_CLASS_point = 2501,
  // Curves.
  QW_CLASS_line = 3001,
  QW_CLASS_circle = 3002,
  QW_CLASS_ellipse = 3003,
  QW_CLASS_icurve = 3004,
  QW_CLASS_bcurve = 3005,
  QW_CLASS_spcurve = 3006,
  QW_CLASS_fcurve = 3007,
  QW_CLASS_cpcurve = 3008,
  QW_CLASS_trcurve = 3009,
  // Surfaces.
  QW_CLASS_plane = 4001,
  QW_CLASS_cyl = 4002,
  QW_CLASS_cone = 4003,
  QW_CLASS_sphere = 4004,
  QW_CLASS_torus = 4005,
  QW_CLASS_bsurf = 4006,
  QW_CLASS_blendsf = 4007,
  QW_CLASS_offset = 4008,
  QW_CLASS_swept = 4009,
  QW_CLASS_spun = 4010,
  QW_CLASS_fsurf = 4011,
  // Topology.
  QW_CLASS_vertex = 5001,
  QW_CLASS_edge = 5002,
  QW_CLASS_loop = 5003,
  QW_CLASS_face = 5004,
  QW_CLASS_shell = 5005,
  QW_CLASS_body = 5006,
  QW_CLASS_instance = 5007,
  QW_CLASS_assembly = 5008,
  QW_CLASS_world = 5009,
  QW_CLASS_fin = 5010,
  QW_CLASS_region = 5011,
  QW_CLASS_part = 5012,
  // Associated data and session objects.
  QW_CLASS_attrib = 6003,
  QW_CLASS_attdef = 6004,
  QW_CLASS_group = 6005,
  QW_CLASS_partition = 6101,
  QW_CLASS_pmark = 6102,
  QW_CLASS_mark = 6103,
  // Lists of the older interface (KI_crlist).
  QW_CLASS_int_list = 10001,
  QW_CLASS_real_list = 10002,
  QW_CLASS_tag_list = 10003
};

// Failure codes. A code is "mild" when the failed call left the session unchanged; every code
// below is mild except QW_ERROR_internal and QW_ERROR_no_memory. With the kernel error handler
// installed (KI_init_qw) and enabled, a failing QW_ call raises host error 820000 + code.
enum QW_ERROR_code_e {
  QW_ERROR_no_errors = 0,
  QW_ERROR_empty_list = 22,              // a list of the older interface is empty
  QW_ERROR_zero_mass = 82,               // mass properties of what has no amount or no mass
  QW_ERROR_not_journalling = 566,        // QW_SESSION_comment without a journal
  QW_ERROR_internal = 900,               // unspecified fault inside the kernel (the geometry engine failed)
  QW_ERROR_no_memory = 901,              // memory could not be allocated
  QW_ERROR_unsupported = 907,            // operation not supported by this kernel (SMP switch-on, transmit of foreign geometry)
  QW_ERROR_size_box = 911,               // geometry outside the size box (|coordinate| <= 500 m)
  QW_ERROR_not_an_entity = 913,          // a tag that names no live entity (0 included)
  QW_ERROR_wrong_class = 914,            // a live entity of the wrong class for the call
  QW_ERROR_bad_value = 920,              // an argument value out of range (negative size, zero axis, ...)
  QW_ERROR_bad_option = 921,             // an option record of an unknown version or with bad tokens
  QW_ERROR_bad_index = 922,              // a position or field index out of range
  QW_ERROR_not_in_same_partition = 923,  // entities of an operation lie in different partitions
  QW_ERROR_partition_current = 924,      // the current partition cannot be deleted
  QW_ERROR_not_started = 931,            // no kernel session is running
  QW_ERROR_bad_data = 952,               // received data are not a valid transmit stream (corrupt or foreign)
  QW_ERROR_disk_full = 1052,             // the frustrum reported a full disk while writing
  QW_ERROR_boolean_failed = 1030,        // the boolean could not be computed
  QW_ERROR_boolean_empty = 1031,         // the boolean result would be empty; nothing was changed
  QW_ERROR_mass_props_failed = 1040,     // mass properties could not be evaluated
  QW_ERROR_fru_error = 1065,             // a frustrum callback failed (open, read, write, close, memory)
  QW_ERROR_fru_missing = 1066,           // the frustrum (or the callback needed) is not registered
  QW_ERROR_key_not_found = 1067,         // the frustrum found no file of the key (open status 1 or 2)
  QW_ERROR_missing_geom = 1094,          // topology without the geometry the call measures (a face without its surface)
  QW_ERROR_already_started = 1100,       // QW_SESSION_start while a session runs
  QW_ERROR_mark_failed = 850,            // a mark could not be made
  QW_ERROR_rollback_failed = 854,        // the mark is not one that can be rolled to
  QW_ERROR_attrib_exists = 5020,         // the owner already has an attribute of a one-per-owner definition
  QW_ERROR_attdef_exists = 5021,         // an attribute definition of that name exists with other fields
  QW_ERROR_bad_owner = 5022,             // the definition does not allow owners of that class
  QW_ERROR_bad_field = 5023,             // a field index or field type that does not match the definition
  QW_ERROR_facets_as_text = 5145,        // facet geometry asked to be transmitted in text format
  QW_ERROR_version_mismatch = 15021      // facet kernel and kernel versions do not match
};

// Severity of the last failure (QW_ERROR_ask_last).
enum QW_ERROR_severity_e { QW_ERROR_mild = 1, QW_ERROR_serious = 2, QW_ERROR_fatal = 3 };

struct QW_VECTOR_s {
  double coord[3];
};
struct QW_INTERVAL_s {
  double value[2];
};
// A right-handed frame: origin, z axis and x direction (the x direction is made orthogonal to
// the axis). A null QW_AXIS2_sf_s pointer means the world frame.
struct QW_AXIS2_sf_s {
  QW_VECTOR_s location;
  QW_VECTOR_s axis;
  QW_VECTOR_s ref_direction;
};
// An axis-aligned box: minimum x, y, z then maximum x, y, z.
struct QW_BOX_s {
  double coord[6];
};
// A transform as a 4x4 matrix by rows; the translation is in elements [0][3], [1][3], [2][3],
// the last row is 0 0 0 s (s scales uniformly, normally 1).
struct QW_TRANSF_sf_s {
  double matrix[4][4];
};

// Body types (QW_BODY_ask_type, KI_enbyty).
enum QW_BODY_type_e {
  QW_BODY_type_solid_c = 5601,
  QW_BODY_type_sheet_c = 5602,
  QW_BODY_type_minimum_c = 5603,
  QW_BODY_type_wire_c = 5604,
  QW_BODY_type_general_c = 5605,
  QW_BODY_type_acorn_c = 5606,
  QW_BODY_type_unspecified_c = 5607,
  QW_BODY_type_empty_c = 5608,
  QW_BODY_type_compound_c = 5609
};

// Loop types (QW_LOOP_ask_type).
enum QW_LOOP_type_e {
  QW_LOOP_type_hole_c = 5401,
  QW_LOOP_type_outer_c = 5402,  // the peripheral loop
  QW_LOOP_type_other_c = 5403,
  QW_LOOP_type_vertex_c = 5410
};

// Edge types (QW_EDGE_ask_type): how the edge ends, and how it meets faces.
enum QW_EDGE_type_e {
  QW_EDGE_type_open_c = 3650,       // two distinct vertices
  QW_EDGE_type_closed_c = 3651,     // closed on one vertex
  QW_EDGE_type_ring_c = 3652,       // closed without a vertex
  QW_EDGE_type_wireframe_c = 3700,  // no face
  QW_EDGE_type_laminar_c = 3701,    // one fin
  QW_EDGE_type_normal_c = 3702,     // two fins
  QW_EDGE_type_general_c = 3703     // more than two fins
};

// Boolean functions (QW_BODY_boolean_o_s::function).
enum QW_boolean_function_e {
  QW_boolean_intersect_c = 15901,
  QW_boolean_subtract_c = 15902,
  QW_boolean_unite_c = 15903
};

// Transmit formats.
enum QW_transmit_format_e { QW_transmit_format_text_c = 17001, QW_transmit_format_binary_c = 17002 };

// Attribute classes: 5801 to 5805 allow one attribute of the definition per owner (a second
// create answers QW_ERROR_attrib_exists), 5806 and 5807 allow several.
enum QW_ATTDEF_class_e {
  QW_ATTDEF_class_01_c = 5801,
  QW_ATTDEF_class_02_c = 5802,
  QW_ATTDEF_class_03_c = 5803,
  QW_ATTDEF_class_04_c = 5804,
  QW_ATTDEF_class_05_c = 5805,
  QW_ATTDEF_class_06_c = 5806,
  QW_ATTDEF_class_07_c = 5807
};

// Attribute field types.
enum QW_ATTRIB_field_e {
  QW_ATTRIB_field_integer_c = 5901,
  QW_ATTRIB_field_real_c = 5902,
  QW_ATTRIB_field_string_c = 5903,      // 8-bit text
  QW_ATTRIB_field_vector_c = 5904,      // 3 reals per value
  QW_ATTRIB_field_coordinate_c = 5905,  // 3 reals per value
  QW_ATTRIB_field_direction_c = 5906,   // 3 reals per value
  QW_ATTRIB_field_axis_c = 5907,        // 6 reals per value: location then direction
  QW_ATTRIB_field_tag_c = 5908,         // ints
  QW_ATTRIB_field_ustring_c = 5909      // Unicode text, passed as UTF-8
};

// SMP modes (QW_SESSION_set_smp).
enum QW_SESSION_smp_e { QW_SESSION_smp_off_c = 21010, QW_SESSION_smp_all_c = 21011, QW_SESSION_smp_exact_c = 21012 };

// Body check fault tokens (QW_BODY_check).
enum QW_CHECK_fault_e {
  QW_CHECK_inside_out_c = 13801,
  QW_CHECK_corrupt_c = 13802,
  QW_CHECK_missing_geom_c = 13803,
  QW_CHECK_self_int_c = 13804,
  QW_CHECK_degenerate_c = 13806,
  QW_CHECK_bad_geom_c = 13808,
  QW_CHECK_size_box_c = 13810,
  QW_CHECK_check_failed_c = 13812,
  QW_CHECK_vertex_not_on_curve_c = 13818,
  QW_CHECK_vertex_not_on_surf_c = 13822,
  QW_CHECK_edge_not_on_surf_c = 13823,
  QW_CHECK_edges_disordered_c = 13824,
  QW_CHECK_loops_inconsistent_c = 13826,
  QW_CHECK_shells_inconsistent_c = 13828,
  QW_CHECK_geom_topol_c = 13833,
  QW_CHECK_bad_identifiers_c = 13836
};
