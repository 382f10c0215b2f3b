// The display library's rendering of solids into curves: a render started in a view, its
// hidden-line and silhouette settings and render transform, the rendering of solids' edges as wire
// curves into the display's scratch file (kora/view_display.h), and drop curves: host curves of an
// edge's or a curve's geometry made for a drafting view.
#pragma once

#include <kora/tag.h>

constexpr int DSS_REND_ERR_NOT_STARTED = 883171;  // solids rendered with no render started
constexpr int DSS_REND_ERR_BAD_KIND = 883172;     // a render kind other than the two below
constexpr int DSS_REND_ERR_NO_KERNEL = 883173;    // a solid or edge with no kernel entity (or no lookup)
constexpr int DROP_ERR_BAD_ENTITY = 883174;       // a drop asked of something that is no curve or edge
constexpr int DSS_REND_ERR_HIDDEN_LINE = 883175;  // the kernel could not remove the hidden lines

// Render kinds: wire curves of the edges (what a wire rendering command writes), and the edges as
// the view displays them.
constexpr int DSS_REND_KIND_WIRE = 21;
constexpr int DSS_REND_KIND_DISPLAY = 4;
// Segments of the polyline of an edge that is not straight.
constexpr int DSS_REND_CURVE_SEGMENTS = 24;

// How the display finds the kernel entity of a host solid entity (body or edge): answers 0 when it
// has none. The solid library registers it; registering null removes it. Answers the former one.
using DSS_kernel_tag_fn_t = int (*)(tag_t entity);
DSS_kernel_tag_fn_t DSS_SOLID_register_kernel_tag_fn(DSS_kernel_tag_fn_t fn);

// The view's orientation as a kernel transform, by rows with the translation in the last column:
// the 3x3 matrix of DSS_VIEW_ask_3x3 (view to model) and no translation.
void DSS_VIEW_ask_kernel_4x4(tag_t view, double matrix[16]);

// Starts rendering solids in the view (DSS_VIEW_ERR_NOT_A_VIEW for no view); the render takes the
// identity transform and no hidden-line processing until they are set, and lasts until the next
// DSS_REND_render_solids.
void DSS_SOLID_init_solid_render(tag_t view, int mode);
// The hidden-line and silhouette settings of the view: a drafting member view those of the
// member-view settings (kora/drawings.h: style 2 removes hidden lines), any other view its
// rendering style 1 (hidden edges) and no silhouettes.
void DSS_SOLID_ask_hidden_line_settings(tag_t view, int* hidden_line, int* silhouettes);
void DSS_REND_set_hidden_line(int hidden_line, int silhouettes);
// The transform of kernel space into the rendering's space (by rows, kernel lengths).
void DSS_REND_set_render_transform(const double matrix[16]);
// Renders the solids of the started render: writes each kernel edge of each solid to the scratch
// file as a record of the kind with the host edge's tag (the edge's own when it has a host entity,
// else the solid's) and its points seen through the render transform, in model units (the
// kernel-to-model factor of qxsfac): the two ends of a straight edge, else
// DSS_REND_CURVE_SEGMENTS + 1 points along it. A solid that is an occurrence is placed by its
// occurrence's transform, and its edges are drawn for their occurrences in it (in a shadow
// occurrence, for their shadow occurrences). With hidden-line processing set, the edges are
// rendered by the kernel's hidden-line removal (gemkor/qw_render.h), the eye on the render's z
// axis: only the pieces in view are written, each a record of its own, and with silhouettes set the
// silhouettes in view too, each with the solid's tag. Ends the render. Raises
// DSS_REND_ERR_NOT_STARTED, DSS_REND_ERR_BAD_KIND, DSS_REND_ERR_NO_KERNEL, DSS_REND_ERR_HIDDEN_LINE
// and the scratch file's errors.
void DSS_REND_render_solids(int n_solids, const tag_t* solids, int kind);

// What the last render did (tests and the display's diagnostics).
struct DSS_REND_render_s {
  tag_t view = NULL_TAG;
  int mode = 0;
  int kind = 0;
  int hidden_line = 0;
  int silhouettes = 0;
  double transform[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  int n_solids = 0;
  int n_curves = 0;
};
const DSS_REND_render_s& DSS_REND_ask_last_render();
bool DSS_REND_is_render_started();

// A drop curve of the entity for the view: a new curve entity in the view's part, dependent on the
// view, with the entity's geometry: a copy of a line, arc, conic or B-curve (types 3, 5, 6, 9); for
// a solid edge a line, arc or ellipse of its straight, circular or elliptic curve, else a B-curve
// over it, in model units; an edge occurrence's curve lies where the occurrence places the edge
// (through the real occurrence of a shadow occurrence). Raises DROP_ERR_BAD_ENTITY, DSS_REND_ERR_NO_KERNEL and
// DSS_VIEW_ERR_NOT_A_VIEW.
// The curve carries the drop mark (DROP_is_curve_a_drop), a record filed and undone with it.
void DROP_create_drop_curve(tag_t view, tag_t entity, tag_t* curve);
// Whether the curve was made as a drop curve: a drafting view's copy of model geometry, which the
// view remakes and owns, so deleting a group that holds it leaves it to the view.
bool DROP_is_curve_a_drop(tag_t curve);
// The record type of the drop mark: one integer item on the drop curve.
constexpr int DROP_MARK_RECORD_TYPE = 1203;

// Forgets the started render and the last one (tests; the lookup stays).
void DSS_REND__reset();
