// Wire renderings of the solids shown in a view: their precise outlines as host curves, their edges
// rendered as wire curves into the display's scratch file, and, in a drafting view, drop curves of
// their dropped-edge groups and edges that carry the view edits across.
#include <entity/solid_topol.h>
#include <es_solids.h>
#include <kora/context.h>
#include <kora/curve_entities.h>
#include <kora/dss_view.h>
#include <kora/error.h>
#include <kora/es_entity_display.h>
#include <kora/es_shadow.h>
#include <kora/es_vde.h>
#include <kora/legacy_commons.h>
#include <kora/legacy_errors.h>
#include <kora/occ.h>
#include <kora/om.h>
#include <kora/part_structure.h>
#include <kora/rm.h>
#include <kora/rm_entity_header.h>
#include <kora/rm_records.h>
#include <kora/sm.h>
#include <kora/solid_render.h>
#include <kora/view.h>
#include <kora/view_display.h>
#include <qx_queries.h>
#include <qx_view_curves.h>

#include <vector>

namespace {

// Run environments in which the solids of a view are found from the root part's bodies and the
// view edits rather than from the view's members.
constexpr int kRootPartEnvironments[] = {1, 4};

// An occurrence is of its prototype's type.
bool IsSolidBody(tag_t entity) {
  int type = 0, subtype = 0;
  RM_ask_entity_type_and_subtype(ES__find_prototype_of_occ(entity), &type, &subtype);
  return type == ES_SOLID_ENTITY_TYPE && subtype == ES_SOLID_SUBTYPE_BODY;
}

bool FindsSolidsFromRootPart() {
  const int env = RTENV_ask_env();
  for (int e : kRootPartEnvironments) {
    if (env == e) return true;
  }
  return false;
}

// The message is the host's own text, shown to the user as it stands.
[[noreturn]] void NoSolidsFound() { ERROR_raise(__FILE__, __LINE__, QX_ERR_NO_SOLIDS_FOUND, "No Solids Found"); }

// The view's members that are solid bodies on a layer visible in the view and globally
// selectable, and not blanked.
std::vector<tag_t> SolidMembersShown(tag_t view) {
  std::vector<tag_t> solids;
  unsigned int selectable[LAYER_MASK_WORDS];
  LAYER_ask_global_selectable_mask(selectable);
  for (tag_t member = DSS_IIF_ask_next_member(view, NULL_TAG); member != NULL_TAG;
       member = DSS_IIF_ask_next_member(view, member)) {
    if (!IsSolidBody(member)) continue;
    const int layer = ES_ask_entity_layer(member);
    int visible = 0;
    dsp453(&view, &layer, &visible);
    const bool layer_selectable =
        layer >= LAYER_MIN && layer <= LAYER_MAX && ((selectable[layer / 32] >> (layer % 32)) & 1u);
    if (visible == 0 || !layer_selectable || ES_is_blanked(member)) continue;
    solids.push_back(member);
  }
  return solids;
}

// The root part's solid bodies that the view shows: not hidden or erased in it, shown in it, and
// displayed by its shadow, as the entity the shadow displays (an occurrence through its shadow
// occurrence).
std::vector<tag_t> RootSolidsShown(tag_t view) {
  std::vector<tag_t> solids;
  const tag_t root = CONTEXT_ask_root_part();
  if (root == NULL_TAG) return solids;
  const bool drawing_view = VIEW_is_drafting_member(view);
  for (tag_t body = ES_cycle_entities_by_type(root, ES_SOLID_ENTITY_TYPE, NULL_TAG); body != NULL_TAG;
       body = ES_cycle_entities_by_type(root, ES_SOLID_ENTITY_TYPE, body)) {
    if (!IsSolidBody(body)) continue;
    if (ES_is_hidden_in_view(body, view, drawing_view)) continue;
    if (ES_VDE_is_erased_in_view(body, view) || !ES_VDE_is_shown_in_view(body, view)) continue;
    const tag_t displayed = ES_SHADOW_ask_displayed_entity(view, body);
    if (displayed == NULL_TAG) continue;
    solids.push_back(displayed);
  }
  return solids;
}

std::vector<tag_t> SolidsShownInView(tag_t view) {
  if (!VIEW_is_view(view)) return {};
  return FindsSolidsFromRootPart() ? RootSolidsShown(view) : SolidMembersShown(view);
}

bool IsDroppableCurve(tag_t entity) {
  int type = 0, subtype = 0;
  RM_ask_entity_type_and_subtype(entity, &type, &subtype);
  return type == CURVE_TYPE_LINE || type == CURVE_TYPE_ARC || type == CURVE_TYPE_CONIC || type == CURVE_TYPE_BCURVE;
}

// A drop curve of `source` in the view, drawn with width 1 in the colour, carrying the view edits
// of `edits_of`, and added to the scratch file.
tag_t Drop(tag_t view, tag_t source, tag_t edits_of, int colour) {
  tag_t curve = NULL_TAG;
  DROP_create_drop_curve(view, source, &curve);
  const int width_item = RM_DISPLAY_ITEM_WIDTH, width = 1;
  rmwdsp(&curve, &width_item, &width);
  const int colour_item = RM_DISPLAY_ITEM_COLOUR;
  rmwdsp(&curve, &colour_item, &colour);
  ES_VDE_copy_as_user(edits_of, curve, view);
  GT_scratch_add_entity(curve);
  return curve;
}

bool HasEditsInView(tag_t entity, tag_t view) {
  int n = 0;
  ES_VDE_edit_s* edits = nullptr;
  ES_VDE_ask_edits(entity, view, &n, &edits);
  SM_free(edits);
  return n > 0;
}

void DropEdgesOfSolids(tag_t view, const std::vector<tag_t>& solids) {
  const int colour = acom.word(ACOM_CURRENT_COLOUR);
  GT_open_scratch_file();
  const bool dropped_edge_view = VIEW_is_dropped_edge_view(view);
  for (tag_t solid : solids) {
    DEDGE_for_dedges_of_solid(solid, [&](int group) {
      for (tag_t member : DEDGE_ask_group_members(group)) {
        if (!IsDroppableCurve(member)) continue;
        if (!VIEW_is_entity_visible(view, member) || ES_VDE_is_erased_in_view(member, view)) continue;
        Drop(view, member, member, colour);
      }
    });
    if (dropped_edge_view) continue;
    int n = 0;
    tag_t* edges = nullptr;
    QX_body_ask_edges_sm(solid, &n, &edges);
    try {
      for (int i = 0; i < n; ++i) {
        if (ES_VDE_is_erased_in_view(edges[i], view)) continue;
        const tag_t edits_of = ES_SHADOW_ask_vde_entity(edges[i]);
        const tag_t curve = Drop(view, edges[i], edits_of, colour);
        int type = 0, subtype = 0;
        RM_ask_entity_type_and_subtype(curve, &type, &subtype);
        if (type == CURVE_TYPE_ARC && HasEditsInView(curve, view)) {
          ES_VDE_adjust_arc_edits_from_edge(curve, edits_of, view, 1);
          ES_VDE_adjust_arc_edits_from_edge(curve, edits_of, view, 2);
        }
      }
    } catch (...) {
      SM_free(edges);
      throw;
    }
    SM_free(edges);
  }
}

void RenderSolids(tag_t view, int mode, std::vector<tag_t>& solids) {
  DSS_SOLID_init_solid_render(view, 1);
  int hidden_line = 0, silhouettes = 0;
  DSS_SOLID_ask_hidden_line_settings(view, &hidden_line, &silhouettes);
  DSS_REND_set_hidden_line(hidden_line, silhouettes);
  double matrix[16], inverse[16];
  int singular = 0;
  DSS_VIEW_ask_kernel_4x4(view, matrix);
  h111(matrix, inverse, &singular);
  if (singular != 0) ERROR_internal(__FILE__, __LINE__, "view %u has a singular matrix", view);
  DSS_REND_set_render_transform(inverse);
  GT_open_scratch_file();
  DSS_REND_render_solids(static_cast<int>(solids.size()), solids.data(),
                         mode == 1 ? DSS_REND_KIND_WIRE : DSS_REND_KIND_DISPLAY);
  solids.clear();
  gt301(&view);
}

// The kernel entity of a host solid entity, for the display's renderings; 0 for anything else.
int KernelTagOfSolidEntity(tag_t entity) {
  const tag_t prototype = OCC_is_occurrence(entity) ? OCC_ask_prototype_of_occ(entity) : entity;
  Kora::OM::Object* object = TAG_ask_pointer_of_tag(prototype);
  if (object == nullptr || !Kora::OM::IsSubClass(object->askClassId(), Kora::Solid::TopolClassId)) return 0;
  return QX_ask_ptag_of_qk_eid(entity);
}

struct KernelTagRegistrar {
  KernelTagRegistrar() { DSS_SOLID_register_kernel_tag_fn(KernelTagOfSolidEntity); }
} g_kernel_tag_registrar;

}  // namespace

void qxwire_shadow_viaPK(int index) {
  if (index <= 0) return;
  try {
    const tag_t view = DISPLAY_ask_tag_of_active_vseq(index);
    std::vector<tag_t> solids = SolidsShownInView(view);
    if (solids.empty()) NoSolidsFound();
    int n_curves = 0;
    tag_t* curves = nullptr;
    QX_curve_create_outline(static_cast<int>(solids.size()), solids.data(), view, &n_curves, &curves);
    try {
      DSS_REGEN_regen_objs_in_views(1, &view, n_curves, curves);
    } catch (...) {
      SM_free(curves);
      throw;
    }
    SM_free(curves);
  } catch (Kora::Error::Exception& error) {
    error.AddSourcePlace(__FILE__, __LINE__);
    throw;
  }
}

void qxwire(const int* index, const int* mode) {
  if (*index <= 0) return;
  try {
    const tag_t view = DISPLAY_ask_tag_of_active_vseq(*index);
    std::vector<tag_t> solids;
    if (VIEW_is_drafting_member(view)) {
      Kora::Drawing::SolidInView::ConstructSolidsList(view, 1, solids);
      if (*mode != 1) {
        DropEdgesOfSolids(view, solids);
        gt301(&view);
        return;
      }
    } else {
      solids = SolidsShownInView(view);
    }
    if (solids.empty()) NoSolidsFound();
    RenderSolids(view, *mode, solids);
  } catch (Kora::Error::Exception& error) {
    error.AddSourcePlace(__FILE__, __LINE__);
    throw;
  }
}
