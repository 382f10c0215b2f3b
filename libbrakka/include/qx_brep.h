// The boundary-representation exchange of the host's programming interface: trees of topology
// records asked of host bodies and faces or built by callers, the geometry of their records,
// bodies made from them and repaired, the states in which problems are reported, and the
// numbered errors 1838000 to 1838020.
#pragma once

#include <brakka_export.h>
#include <kora/forgeo_surfaces.h>
#include <kora/tag.h>

#include <cstdint>

// Topology record types.
enum QF_BREP_topology_type_e {
  QF_BREP_SOLID_TOPO = 1,
  QF_BREP_SHEET_TOPO = 2,
  QF_BREP_TRIMSURF_TOPO = 3,
  QF_BREP_SHELL_TOPO = 4,
  QF_BREP_FACE_TOPO = 5,
  QF_BREP_LOOP_TOPO = 6,
  QF_BREP_FIN_TOPO = 7,
  QF_BREP_EDGE_TOPO = 8,
  QF_BREP_VERTEX_TOPO = 9
};

// How geometry or a child runs relative to its topology or parent.
enum QF_BREP_orientation_e {
  QF_BREP_ORIENTATION_NONE = 0,
  QF_BREP_ORIENTATION_FORWARD = 1,
  QF_BREP_ORIENTATION_REVERSE = -1
};

struct QF_BREP_topology_s;
struct QX_BREP_node_data;

struct QF_BREP_topology_child_s {
  QF_BREP_topology_s* child;
  int orientation;  // QF_BREP_orientation_e
};

// One record of a tree. Records may be shared: an edge under every fin of it, a vertex under every
// edge ending in it.
struct QF_BREP_topology_s {
  int type;          // QF_BREP_topology_type_e
  unsigned int tag;  // the host body, face, edge or vertex the record stands for (0: none)
  int num_children;
  QF_BREP_topology_child_s* children;
  int64_t reserved;                 // set to 0, never read
  QX_BREP_node_data* private_data;  // the library's (null until needed)
};

// Options: codes with one value each.
struct QF_BREP_options_s {
  int num_options;
  const int* options;
  const double* values;
};

// Geometry type mappings: deliver "from" kinds as "to" kinds.
struct QF_BREP_mapping_s {
  int num_pairs;
  const int* from;
  const int* to;
};

// A problem found while validating, making, attaching or repairing.
struct QX_BREP_state_s {
  QX_BREP_state_s* next;
  int code;             // 201 to 233
  unsigned int kernel;  // 1 for states of kernel checks and repairs, else 0
  double values[3];
  QF_BREP_topology_s* topology;  // the record concerned (null: none)
  unsigned int tag;              // the host entity concerned
  unsigned int kernel_tag;
};

// ---- Geometry records ---------------------------------------------------------------------------
// Geometry types.
enum QF_BREP_geometry_type_e {
  QF_BREP_NO_GEOMETRY = 0,
  QF_BREP_POINT = 1,
  QF_BREP_LINE = 101,
  QF_BREP_BCURVE = 102,
  QF_BREP_ARC = 103,
  QF_BREP_ELLIPSE = 104,
  QF_BREP_CONIC_105 = 105,
  QF_BREP_CONIC_106 = 106,
  QF_BREP_MULTI_SPCURVE = 108,
  QF_BREP_CYLINDER = 201,
  QF_BREP_CONE = 202,
  QF_BREP_SPHERE = 203,
  QF_BREP_TORUS = 204,
  QF_BREP_REVOLVED = 205,
  QF_BREP_EXTRUDED = 206,
  QF_BREP_BSURFACE = 207,
  QF_BREP_OFFSET = 208,
  QF_BREP_PLANE = 209,
  QF_BREP_FOREIGN = 211,
  QF_BREP_UVBOX = 301
};

struct QF_BREP_geometry_s;

struct QF_BREP_point_s {
  double point[3];
};
struct QF_BREP_line_s {
  double start_point[3];
  double end_point[3];
};
// Poles: four doubles each, homogeneous (w x, w y, w z, w).
struct QF_BREP_bcurve_s {
  int num_poles;
  int order;
  uint8_t is_rational;
  double* knots;  // num_poles + order values
  double* poles;
  double start_param;
  double end_param;
};
// The matrix's x axis is the reference direction, its z axis the axis; the centre is given along
// the matrix's axes.
struct QF_BREP_arc_s {
  tag_t matrix_tag;
  double start_angle;
  double end_angle;
  double center[3];
  double radius;
};
struct QF_BREP_ellipse_s {
  tag_t matrix_tag;
  int conic_type;
  double rotation_angle;
  double start_param;
  double end_param;
  double center[3];
  double major;
  double minor;
};
struct QF_BREP_conic_s {
  tag_t matrix_tag;
  int conic_type;
  double rotation_angle;
  double limits[2];
  double center[3];
  double k1;
  double k2;
};
struct QF_BREP_multi_bcurve_s {
  int num;
  QF_BREP_geometry_s* geoms;  // each of type 102
};
struct QF_BREP_cylinder_s {
  double pt_on_axis[3];
  double axis[3];
  double ref_direction[3];
  double radius;
};
struct QF_BREP_cone_s {
  double apex[3];
  double axis[3];
  double ref_direction[3];
  double half_angle;
};
struct QF_BREP_sphere_s {
  double center[3];
  double axis[3];
  double ref_direction[3];
  double radius;
};
struct QF_BREP_torus_s {
  double center[3];
  double axis[3];
  double ref_direction[3];
  double major_radius;
  double minor_radius;
};
struct QF_BREP_revolved_s {
  double axis_point[3];
  double axis_vector[3];
  QF_BREP_geometry_s* profile;
};
struct QF_BREP_extruded_s {
  double direction[3];
  QF_BREP_geometry_s* profile;
};
// Poles with u varying fastest.
struct QF_BREP_bsurface_s {
  int num_poles_u;
  int num_poles_v;
  int order_u;
  int order_v;
  uint8_t is_rational;
  double* knots_u;
  double* knots_v;
  double* poles;
};
struct QF_BREP_offset_s {
  QF_BREP_geometry_s* base;
  double distance;
};
struct QF_BREP_plane_s {
  double point[3];
  double normal[3];
  double ref_direction[3];
};
struct QF_BREP_uvbox_s {
  double umin;
  double umax;
  double vmin;
  double vmax;
};

struct QF_BREP_geometry_s {
  int type;  // QF_BREP_geometry_type_e
  union {
    QF_BREP_point_s point;
    QF_BREP_line_s line;
    QF_BREP_bcurve_s bcurve;
    QF_BREP_arc_s arc;
    QF_BREP_ellipse_s ellipse;
    QF_BREP_conic_s conic;
    QF_BREP_multi_bcurve_s multi;
    QF_BREP_cylinder_s cylinder;
    QF_BREP_cone_s cone;
    QF_BREP_sphere_s sphere;
    QF_BREP_torus_s torus;
    QF_BREP_revolved_s revolved;
    QF_BREP_extruded_s extruded;
    QF_BREP_bsurface_s bsurface;
    QF_BREP_offset_s offset;
    QF_BREP_plane_s plane;
    QF_FORGEO_forsurf_s foreign;
    QF_BREP_uvbox_s uvbox;
  } geom;
};

// ---- Error codes ---------------------------------------------------------------------------------
constexpr int QX_BREP_ERR_BASE = 1838000;
constexpr int QX_BREP_ERR_TOPOLOGY = 1838000;
constexpr int QX_BREP_ERR_FEATURE = 1838001;
constexpr int QX_BREP_ERR_NULL_POINTER = 1838002;
constexpr int QX_BREP_ERR_SENSE = 1838003;
constexpr int QX_BREP_ERR_GEOMETRY_TYPE = 1838004;
constexpr int QX_BREP_ERR_SURFACE_TYPE = 1838005;
constexpr int QX_BREP_ERR_CURVE_TYPE = 1838006;
constexpr int QX_BREP_ERR_ATTACH = 1838007;
constexpr int QX_BREP_ERR_BAD_TAG = 1838008;
constexpr int QX_BREP_ERR_ROOT = 1838009;
constexpr int QX_BREP_ERR_VALIDATION = 1838010;
constexpr int QX_BREP_ERR_TRIM_LOOPS = 1838011;
constexpr int QX_BREP_ERR_ALREADY_ATTACHED = 1838012;
constexpr int QX_BREP_ERR_NO_GEOMETRY = 1838013;
constexpr int QX_BREP_ERR_NO_GEOMETRY_ALLOWED = 1838014;
constexpr int QX_BREP_ERR_FACE_INPUT = 1838015;
constexpr int QX_BREP_ERR_DEGENERATE_TRIM = 1838016;
constexpr int QX_BREP_ERR_TRIM_EXTRACT = 1838017;
constexpr int QX_BREP_ERR_TOLERANCE = 1838018;
constexpr int QX_BREP_ERR_BSURFACE = 1838019;
constexpr int QX_BREP_ERR_SLEEPY = 1838020;

// The free function a caller hands in for its own records.
using QX_BREP_free_fn_t = void (*)(void*);

// ---- Topology ----------------------------------------------------------------------------------
// The tree of a host body or face (body: solid or sheet root with its shells; face: the face).
BRAKKA_EXTERN_C int QX_BREP_ask_topology(tag_t tag, const QF_BREP_options_s* options, QF_BREP_topology_s** topology,
                                         QX_BREP_state_s** states);
// The face as a trimmed surface: root of type 3, one shell of faces, loops of fins or edges.
BRAKKA_EXTERN_C int QX_BREP_ask_trimmed_surface(tag_t tag, const QF_BREP_options_s* options,
                                                const QF_BREP_mapping_s* mapping, QF_BREP_topology_s** topology,
                                                QX_BREP_state_s** states);
// 0, 1838009 (root type) or 1838010 (see the states).
BRAKKA_EXTERN_C int QX_BREP_validate_topology(QF_BREP_topology_s* topology, QX_BREP_state_s** states);
// Frees the tree: records of an asked tree with the host's allocator, others with `free_fn`
// (null: the host's). Always 0.
BRAKKA_EXTERN_C int QX_BREP_release_topology(QF_BREP_topology_s* topology, QX_BREP_free_fn_t free_fn);
// The kernel topology tag of the record (0 when none).
BRAKKA_EXTERN_C void QX_BREP_ask_identifier(const QF_BREP_topology_s* topology, int* identifier);
// 2 for a record of an asked tree, else 0. Always 0.
BRAKKA_EXTERN_C int QX_BREP_ask_topology_source(const QF_BREP_topology_s* topology, int* source);
// Vertex class 1 open, 2 closed, 3 ring (0 other); curve class 10 curve, 11 intersection,
// 12 none, 13 on a surface.
BRAKKA_EXTERN_C int QX_BREP_ask_edge_class(const QF_BREP_topology_s* edge, int* vertex_class, int* curve_class);
BRAKKA_EXTERN_C int QX_BREP_ask_num_states(const QX_BREP_state_s* states);
BRAKKA_EXTERN_C void QX_BREP_free_states(QX_BREP_state_s* states);
BRAKKA_EXTERN_C void QX_BREP_register_error_decoder();

// ---- Geometry ----------------------------------------------------------------------------------
BRAKKA_EXTERN_C int QX_BREP_ask_geometry(QF_BREP_topology_s* topology, const QF_BREP_options_s* options,
                                         const QF_BREP_mapping_s* mapping, QF_BREP_geometry_s* geometry,
                                         int* orientation, QX_BREP_state_s** states);
BRAKKA_EXTERN_C int QX_BREP_attach_geometry(QF_BREP_topology_s* topology, const QF_BREP_geometry_s* geometry,
                                            int orientation, const QF_BREP_options_s* options,
                                            QX_BREP_state_s** states);
// 0 when attached geometry was deleted, else 1.
BRAKKA_EXTERN_C int QX_BREP_delete_geometry(QF_BREP_topology_s* topology);
// Frees the arrays and sub-records an ask allocated (null `free_fn`: the host's). 1 for null.
BRAKKA_EXTERN_C int QX_BREP_free_geometry_data(QF_BREP_geometry_s* geometry, QX_BREP_free_fn_t free_fn);

// ---- Bodies ------------------------------------------------------------------------------------
// A kernel body and host solid body of the tree; `*body` 0 when nothing was made.
BRAKKA_EXTERN_C int QX_BREP_make_body(QF_BREP_topology_s* topology, tag_t* body, QX_BREP_state_s** states);
// Repairs the kernel body; `unused` is not read.
BRAKKA_EXTERN_C int QX_BREP_heal_body(int kernel_body, int unused, double tolerance, QX_BREP_state_s** states);
