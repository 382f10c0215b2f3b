// Bodies: primitive solids, booleans, transforms, body topology lists, mass properties, the
// body check and boxes. Lengths are metres.
#pragma once

#include <gemkor/qw_types.h>

struct QW_BODY_boolean_o_s {
  int o_t_version = 1;
  int function = QW_boolean_unite_c;  // QW_boolean_function_e
};

// Mass properties asked of QW_TOPOL_eval_mass_props.
struct QW_TOPOL_eval_mass_props_o_s {
  int o_t_version = 1;
  double density = 1.0;                         // mass = amount * density
  QW_LOGICAL_t want_inertia = QW_LOGICAL_true;  // fill m_of_i
  QW_LOGICAL_t want_periphery = QW_LOGICAL_true;
};

struct QW_TOPOL_mass_props_s {
  // Volume of solid bodies and regions, area of sheet bodies and faces, length of wire bodies
  // and edges; the topols must all be of one dimension.
  double amount;
  double mass;
  double c_of_g[3];
  // Inertia tensor about the centre of gravity, by rows (mass-weighted).
  double m_of_i[9];
  // Boundary area of solids, boundary length of sheets and faces, 0 for edges.
  double periphery;
};

// Options of QW_BODY_check (version 5): how many faults to report at most (0: every one found).
struct QW_BODY_check_o_s {
  int o_t_version = 5;
  int max_faults = 0;
};

// One fault found by QW_BODY_check.
struct QW_BODY_check_fault_s {
  int state;  // QW_CHECK_fault_e
  int entity;
  int entity_2;
};

extern "C" {

// A block of x by y by z centred on the frame's origin in x and y, from its origin along its axis
// in z.
QW_ERROR_code_t QW_BODY_create_solid_block(double x, double y, double z, const QW_AXIS2_sf_s* basis_set, int* body);
// A cylinder of the radius from the frame's origin along its axis for the height.
QW_ERROR_code_t QW_BODY_create_solid_cyl(double radius, double height, const QW_AXIS2_sf_s* basis_set, int* body);
// A sphere of the radius centred on the frame's origin.
QW_ERROR_code_t QW_BODY_create_solid_sphere(double radius, const QW_AXIS2_sf_s* basis_set, int* body);
// A cone from the base radius at the origin along the axis with the half angle (radians).
QW_ERROR_code_t QW_BODY_create_solid_cone(double radius, double height, double semi_angle,
                                          const QW_AXIS2_sf_s* basis_set, int* body);
// A torus about the frame's axis.
QW_ERROR_code_t QW_BODY_create_solid_torus(double major_radius, double minor_radius, const QW_AXIS2_sf_s* basis_set,
                                           int* body);

// Combines the target with the tools; the target keeps its tag (and the tags and identifiers of
// its faces, edges and vertices that survive), the tools are deleted. The result is one body
// (possibly of several disjoint regions): n_bodies is 1 and bodies[0] the target. A result
// without any volume fails with QW_ERROR_boolean_empty and changes nothing. Tools must lie in
// the target's partition.
QW_ERROR_code_t QW_BODY_boolean(int target, int n_tools, const int* tools, const QW_BODY_boolean_o_s* options,
                                int* n_bodies, int** bodies);
// Splits a body of several solid pieces: the body keeps its first piece (with the tags and
// identifiers of that piece's topology and the body's attributes), each further piece becomes a new
// body in the same partition. Answers the body and the new bodies (kernel memory); a body of one
// piece answers itself alone.
QW_ERROR_code_t QW_BODY_disjoin(int body, int* n_bodies, int** bodies);
// Applies a transform to the body in place; every tag and identifier of the body is kept.
QW_ERROR_code_t QW_BODY_transform(int body, int transf);
// Moves a body with its topology, geometry and attributes into another partition.
QW_ERROR_code_t QW_BODY_change_partition(int body, int partition);

QW_ERROR_code_t QW_BODY_ask_type(int body, int* body_type);
// Topology lists, in the body's stable order (kept by transmit and receive and by copies).
// Degenerate edges (poles of spheres and cones) are not topology of their own.
QW_ERROR_code_t QW_BODY_ask_faces(int body, int* n_faces, int** faces);
QW_ERROR_code_t QW_BODY_ask_edges(int body, int* n_edges, int** edges);
QW_ERROR_code_t QW_BODY_ask_vertices(int body, int* n_vertices, int** vertices);
QW_ERROR_code_t QW_BODY_ask_shells(int body, int* n_shells, int** shells);
QW_ERROR_code_t QW_BODY_ask_loops(int body, int* n_loops, int** loops);
QW_ERROR_code_t QW_BODY_ask_fins(int body, int* n_fins, int** fins);
// Solid regions (one per solid piece of the body).
QW_ERROR_code_t QW_BODY_ask_regions(int body, int* n_regions, int** regions);
QW_ERROR_code_t QW_BODY_ask_first_edge(int body, int* edge);
// Combines the bodies into the region's body without joining them: their faces (and the region's
// body's own) become pieces of one body, which keeps its tag, attributes and the tags of its
// topology; the other bodies' topology gets new tags in it, and they are gone as bodies. Every
// body must be of the region's body's type and none the region's own. A body without regions (a
// sheet) is given as itself.
QW_ERROR_code_t QW_REGION_combine_bodies(int region, int n_bodies, const int* bodies);

// Mass properties of one or more topols (bodies, faces or edges) together: the evaluation of
// QW_TOPOL_eval_mass_props in gemkor/qw_mass.h at `accuracy` (0 to 1; more is taken as 1), each
// topol integrated about a point near it, without bounds.
QW_ERROR_code_t QW_TOPOL_eval_mass_props(int n_topols, const int* topols, double accuracy,
                                         const QW_TOPOL_eval_mass_props_o_s* options, QW_TOPOL_mass_props_s* props);
// A box enclosing the topol (body, face, edge or vertex), tight to its geometry.
QW_ERROR_code_t QW_TOPOL_find_box(int topol, QW_BOX_s* box);
// Checks the body (null options: the defaults); no faults means n_faults 0 and faults null. With a
// limit, the first faults found up to it are reported. An option record of another version, or a
// negative limit, is QW_ERROR_bad_option.
QW_ERROR_code_t QW_BODY_check(int body, const QW_BODY_check_o_s* options, int* n_faults,
                              QW_BODY_check_fault_s** faults);

}  // extern "C"
