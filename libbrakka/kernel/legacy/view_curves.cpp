// Outline curves of bodies along a view direction, converted into host curves inside one undo mark,
// the oriented box of an axis-aligned box, and view dependency of entities and solid bodies.
#include <es_solids.h>
#include <gemkor/gemkor.h>
#include <gemkor/qw_outline.h>
#include <gemkor/qw_query_ki.h>
#include <kernel/legacy/curve_from_kernel.h>
#include <kernel/occurrences.h>
#include <kora/annot_associativity.h>
#include <kora/context_points.h>
#include <kora/dss_view_orientation.h>
#include <kora/error.h>
#include <kora/es_entity_display.h>
#include <kora/es_vde.h>
#include <kora/hgeom.h>
#include <kora/legacy_commons.h>
#include <kora/legacy_math.h>
#include <kora/occ.h>
#include <kora/occ_parts.h>
#include <kora/part_structure.h>
#include <kora/rm.h>
#include <kora/sm.h>
#include <kora/toler.h>
#include <kora/undo.h>
#include <kora/vdg.h>
#include <kora/view.h>
#include <qx_occurrences.h>
#include <qx_queries.h>
#include <qx_view_curves.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using Kora::QX::CheckKernel;
using Kora::QX::KernelArrayGuard;
using Kora::QX::KernelEntityGuard;

constexpr const char* kOutlineMark = "Precise Outline";

// Kernel entities made for one call, deleted when it ends.
class KernelEntities {
 public:
  // Runs on normal return and during unwinding alike, so a raise halfway through a call still
  // deletes what was added so far.
  ~KernelEntities() {
    for (int e : items_) {
      KernelEntityGuard drop(e);
    }
  }
  void Add(int e) {
    // Zero stands for no entity and is dropped here, so callers can add a result without testing
    // it first.
    if (e != 0) items_.push_back(e);
  }

 private:
  std::vector<int> items_;
};

// The view's z axis in model space, unit.
void ViewDirection(tag_t view, double direction[3]) {
  double matrix[9], transpose[9];
  DSS_VIEW_ask_3x3(view, matrix);
  // The view matrix is a rotation, so its transpose is its inverse and takes the view's own z axis
  // back into model space.
  h110(matrix, transpose);
  const double z[3] = {0.0, 0.0, 1.0};
  h100(transpose, z, direction);
  const double length =
      std::sqrt(direction[0] * direction[0] + direction[1] * direction[1] + direction[2] * direction[2]);
  // Guards the division below: a degenerate view matrix would otherwise give an infinite or
  // meaningless direction to the outline call.
  if (length <= TOLER_ask_distance_tol()) ERROR_internal(__FILE__, __LINE__, "view %u has no direction", view);
  for (int i = 0; i < 3; ++i) direction[i] /= length;
}

// Undo mark of the conversions: undone and deleted unless the conversions are kept.
class OutlineMark {
 public:
  OutlineMark() : mark_(UNDO_QK_set_mark(1, kOutlineMark)) {}
  ~OutlineMark() {
    // A zero mark means Keep has already run. Otherwise the scope is being left early, and the
    // host curves made since the mark are undone before the mark itself is deleted.
    if (mark_ == 0) return;
    UNDO_QK_undo_to_mark_no_status(mark_, kOutlineMark);
    UNDO_QK_delete_mark(mark_, kOutlineMark);
  }
  // Deletes the mark without undoing to it, then clears the member so that the destructor leaves
  // the conversions alone.
  void Keep() {
    UNDO_QK_delete_mark(mark_, kOutlineMark);
    mark_ = 0;
  }
  // Two copies would both undo to and delete the same mark, so the object can be neither copied
  // nor assigned.
  OutlineMark(const OutlineMark&) = delete;
  OutlineMark& operator=(const OutlineMark&) = delete;

 private:
  int mark_;
};

}  // namespace

// On success with curves, the caller owns the array and frees it with SM_free. With no outline
// curves, or on a raise before the hand-over, the outputs stay 0 and null.
void QX_curve_create_outline(int n_bodies, const tag_t* bodies, tag_t view, int* n_curves, tag_t** curves) {
  *n_curves = 0;
  *curves = nullptr;
  // Declared outside the try block so that both handlers can free the array.
  tag_t* made = nullptr;
  try {
    double direction[3];
    ViewDirection(view, direction);
    KernelEntities transforms;
    std::vector<int> kernel_bodies, placements;
    for (int i = 0; i < n_bodies; ++i) {
      int kernel_body = 0;
      es7010_occ(&bodies[i], &kernel_body);
      // The placement stays 0 for a body that is no occurrence. One is pushed for each body
      // regardless, because the kernel call reads bodies and placements as parallel arrays of
      // n_bodies entries.
      int placement = 0;
      if (bodies[i] != NULL_TAG && OCC_is_occurrence(bodies[i])) {
        QX_ask_displaced_transform_of_occurrence(bodies[i], false, nullptr, &placement);
        transforms.Add(placement);
      }
      kernel_bodies.push_back(kernel_body);
      placements.push_back(placement);
    }
    QW_BODY_make_curves_outline_o_s options;
    // The kernel works in its own units, so the host tolerance is scaled here, while the
    // conversion further down receives the same value unscaled.
    options.tolerance = srfc1.real(0) * qxsfac.model_to_kernel;
    QW_BODY_outline_r_s outline;
    const QW_VECTOR_s along{{direction[0], direction[1], direction[2]}};
    CheckKernel(
        QW_BODY_make_curves_outline(n_bodies, kernel_bodies.data(), placements.data(), &along, &options, &outline));
    // These guards free the two arrays the kernel allocated. The curves listed in the first array
    // are separate entities and are deleted through outline_curves.
    KernelArrayGuard free_curves(outline.curves), free_intervals(outline.intervals);
    KernelEntities outline_curves;
    for (int i = 0; i < outline.n_curves; ++i) outline_curves.Add(outline.curves[i]);
    // Leaves before the undo mark is set, so an empty outline touches neither the undo state nor
    // the outputs.
    if (outline.n_curves == 0) return;

    // Designing in context, the curves go back from the display part into the work part.
    KernelEntityGuard back;
    if (CONTEXT_ask_in_context()) {
      double placement[16], inverse[16];
      OCC_ask_ps_xform_of_part_occ(CONTEXT_ask_work_occ(), placement);
      // The placement leads from the work part to the display part, so its inverse is what carries
      // the curves back. A singular placement has no such way back and raises.
      if (!OCC_invert_transform(placement, inverse)) {
        ERROR_internal(__FILE__, __LINE__, "singular work occurrence placement");
      }
      int transf = 0, ifail = 0;
      KI_cretfm(inverse, &transf, &ifail);
      CheckKernel(ifail);
      back.Reset(transf);
    }

    // Set after the outline and the transform exist, so it covers the host conversions alone. As a
    // local of the try block it is destroyed during unwinding, which means the undo happens before
    // a handler frees the array.
    OutlineMark mark;
    made = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * static_cast<size_t>(outline.n_curves)));
    const double tolerance = srfc1.real(0);
    const int finish = 0;
    const int conversion[2] = {2, 2};
    for (int i = 0; i < outline.n_curves; ++i) {
      int curve = outline.curves[i];
      if (back.Get() != 0) {
        int ifail = 0;
        const int transf = back.Get();
        // Moves the outline curve itself rather than a copy, which is fine because it belongs to
        // this call and is deleted at the end.
        KI_apptra(&curve, &transf, &ifail);
        CheckKernel(ifail);
      }
      double interval[2] = {outline.intervals[i].value[0], outline.intervals[i].value[1]};
      int status = 0;
      tag_t host = NULL_TAG;
      qxtccu_new(&curve, &tolerance, &finish, conversion, 0, interval, nullptr, &host, &status);
      if (status != 0) {
        // The converter's status is added to a base, so the raised code still tells which
        // conversion failure occurred.
        ERROR_raise(__FILE__, __LINE__, QX_ERR_OUTLINE_CONVERSION_BASE + status, "Error converting trim curve");
      }
      made[i] = host;
    }
    *n_curves = outline.n_curves;
    *curves = made;
    // The caller owns the array from here on, and clearing the pointer keeps the handlers from
    // freeing it as well.
    made = nullptr;
    mark.Keep();
  } catch (Kora::Error::Exception& error) {
    error.AddSourcePlace(__FILE__, __LINE__);
    SM_free(made);
    throw;
  } catch (...) {
    SM_free(made);
    throw;
  }
}

void qxugbx(const double box[6], double oriented[12]) {
  // Layout of the result: centre in 0 to 2, then three half-axis vectors of three values. A box
  // from (0,0,0) to (4,2,6) gives centre (2,1,3).
  for (int i = 0; i < 3; ++i) oriented[i] = 0.5 * (box[i] + box[3 + i]);
  for (int i = 3; i < 12; ++i) oriented[i] = 0.0;
  for (int axis = 0; axis < 3; ++axis) {
    // Writes just the diagonal entries 3, 7 and 11. For the box above they become 2, 1 and 3. The
    // absolute value keeps them non-negative when the corners come in reverse order.
    oriented[3 + 3 * axis + axis] = std::fabs(box[3 + axis] - box[axis]) / 2.0;
  }
}

namespace {

struct SmFree {
  // Lets unique_ptr release arrays that came from the SM allocator, which plain delete must not be
  // given.
  void operator()(tag_t* block) const { SM_free(block); }
};
using SmTags = std::unique_ptr<tag_t, SmFree>;

// Views of this type keep view edits of their own, which no longer apply once the entity's view
// dependency changes.
bool KeepsOwnEdits(tag_t view) { return VIEW_is_view(view) && VIEW_ask_type(view) == VIEW_TYPE_OWN_EDITS; }

// Mode 1 removes the dependency and any other mode makes it. The annotations flag has an effect in
// mode 1 alone.
void MakeViewDependency(int mode, tag_t view, tag_t entity, bool annotations) {
  if (mode == 1) {
    ES_VDG_remove(entity);
    if (annotations) Kora::Annot::AssociativityUtils::RemoveViews(entity);
    if (KeepsOwnEdits(view)) ES_VDE_remove(entity, view, 1);
    return;
  }
  if (KeepsOwnEdits(view)) ES_VDE_remove(entity, view, 1);
  ES_set_view_dependent(entity, true);
  ES_VDG_make_dependent(entity, view);
  ES_VDG_fixup_erasures(entity);
}

}  // namespace

void qxvwdp(const int* mode, const tag_t* view, const tag_t* entity) {
  tag_t use = *view;
  // An entity that is already view dependent may have the requested view replaced here, and the
  // value left in use then serves the entity, its faces and its edges.
  if (ES_is_view_dependent(*entity)) es0152(entity, &use);
  MakeViewDependency(*mode, use, *entity, true);
  int type = 0, subtype = 0;
  RM_ask_entity_type_and_subtype(*entity, &type, &subtype);
  // Other entity types are finished at this point. A solid body goes on, so that its faces and
  // edges get the same treatment as the body.
  if (type != ES_SOLID_ENTITY_TYPE || subtype != ES_SOLID_SUBTYPE_BODY) return;
  int n = 0;
  tag_t* faces = nullptr;
  QX_body_ask_faces_sm(*entity, &n, &faces);
  SmTags free_faces(faces);
  // Passes false because the annotation views were already dealt with on the body itself.
  for (int i = 0; i < n; ++i) MakeViewDependency(*mode, use, faces[i], false);
  tag_t* edges = nullptr;
  QX_body_ask_edges_sm(*entity, &n, &edges);
  SmTags free_edges(edges);
  for (int i = 0; i < n; ++i) MakeViewDependency(*mode, use, edges[i], false);
}
