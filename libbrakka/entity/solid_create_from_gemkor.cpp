// Solid entities of new kernel bodies, faces and edges made by modelling operations: which display
// properties the new body and each new face and edge get (a parent body's, the part defaults, or
// those of the body that owns them), the settings each element takes from its body, and the
// entities of a body described outside the kernel. The library makes host bodies this way for
// kernel bodies moved into a part.
#include <entity/solid_factories.h>
#include <entity/solid_topol.h>
#include <es_grid_counts.h>
#include <es_solid_colors.h>
#include <es_solid_create.h>
#include <es_solid_forms.h>
#include <es_solids.h>
#include <es_translucency.h>
#include <gemkor/gemkor.h>
#include <gemkor/qw_query_ki.h>
#include <kora/change_part.h>
#include <kora/cm_modelling.h>
#include <kora/context.h>
#include <kora/display_prefs.h>
#include <kora/error.h>
#include <kora/es_entity_display.h>
#include <kora/part.h>
#include <kora/rdebug.h>
#include <kora/rm.h>
#include <kora/rm_records.h>
#include <kora/sm.h>
#include <kora/update_log.h>
#include <qx_table.h>
#include <qxerr.h>

#include <array>
#include <cmath>
#include <memory>

namespace {

using Kora::Solid::Body;
using Kora::Solid::SubBody;
using Kora::Solid::Topol;

// Process-wide and kept until set again. ES_create_solids_from_gemkor reads it in one case only:
// no kernel body is given and the new-face preference is not MODL_NEW_FACE_DISPLAY_OWN.
ES_face_creation_mode_t g_face_creation_mode = ES_FACE_CREATION_DEFAULT;
int g_create_calls = 0;  // for the trace only
// Caps the entry message of ES_create_solids_from_gemkor at 100 lines per process; the other trace
// messages are not counted.
int g_create_notes = 0;

constexpr int kBodyUnloadedTag = -2;  // an entity of external data without a kernel entity yet

bool Tracing() { return RDEBUG_ask_flag("ES_solids_create_trace", 1) != 0; }

// With checking, a body given to an inheritance must be a solid body.
void CheckInheritedFrom(unsigned int body, bool may_be_null) {
  // Costs nothing unless checking is on, so callers must not rely on it to reject a wrong tag.
  if (MACH__checking_level <= 0) return;
  if (body == NULL_TAG) {
    if (!may_be_null) ERROR_internal(__FILE__, __LINE__, "Given NULL_TAG\n");
    return;
  }
  int type = 0;
  int subtype = 0;
  RM_ask_entity_type_and_subtype(body, &type, &subtype);
  if (type != ES_SOLID_ENTITY_TYPE)
    ERROR_internal(__FILE__, __LINE__, "Given object %u of type %d [not a solid]\n", body, type);
  if (subtype != ES_SOLID_SUBTYPE_BODY) {
    ERROR_internal(__FILE__, __LINE__, "Given unexpected solid %u of subtype %d\n", body, subtype);
  }
}

// Properties from the part's face preferences. A value that is off is left not present instead of
// being written as off, which lets assign_face_disp_props choose its own default. Grid counts are
// not filled in here.
ES_solid_display_props get_default_face_disp_props() {
  ES_solid_display_props props;
  props.color_present = true;
  // Colour 0 still has to be marked present, because the creation wrapper asserts that under
  // checking. For a face, es_init_default_face_attribs takes 0 to mean that no face colour is
  // written.
  props.color = 0;
  MODL_face_display_properties_s face{};
  MODL_ask_face_display_properties(&face);
  if (face.translucency > 0) {
    props.translucency_present = true;
    props.translucency = face.translucency;
  }
  if (face.partial_shading) {
    props.partial_shading_present = true;
    props.partial_shading = ES_partial_shading_on;
  }
  if (face.face_analysis) {
    props.face_analysis_present = true;
    props.face_analysis = ES_face_analysis_on;
  }
  return props;
}

// Copies the parent's present values into the new body, so a later change to the parent does not
// reach it. Contrast inherit_face_disp_props_for_face, which mostly stores "inherited" markers.
ES_solid_display_props inherit_face_disp_props_for_body(unsigned int parent) {
  CheckInheritedFrom(parent, false);
  ES_solid_display_props props;
  props.color_present = true;
  ES_read_solid_color(parent, &props.color);
  int counts[2] = {0, 0};
  // One positive count is enough: 0 and 3 are copied as they stand, while 0 and 0 are treated as
  // no counts.
  if (ES_read_grid_counts(parent, counts) == ES_DISP_ATTR_SUCCESS && (counts[0] > 0 || counts[1] > 0)) {
    props.grid_counts_present = true;
    props.grid_counts[0] = counts[0];
    props.grid_counts[1] = counts[1];
  }
  int translucency = 0;
  if (ES_read_translucency(parent, &translucency) == ES_DISP_ATTR_SUCCESS && translucency > 0) {
    props.translucency_present = true;
    props.translucency = translucency;
  }
  bool shaded = false;
  ES_read_shaded(parent, &shaded);
  if (shaded) {
    props.partial_shading_present = true;
    props.partial_shading = ES_partial_shading_on;
  }
  bool analysis = false;
  ES_read_srfanl(parent, &analysis);
  if (analysis) {
    props.face_analysis_present = true;
    props.face_analysis = ES_face_analysis_on;
  }
  return props;
}

// Gives a face markers that refer it to its body for colour, translucency, shading and analysis,
// so those are not copied as values. Grid counts are the exception: they are copied as numbers. A
// null body is accepted and just leaves the counts out.
ES_solid_display_props inherit_face_disp_props_for_face(unsigned int body) {
  CheckInheritedFrom(body, true);
  ES_solid_display_props props;
  props.color_present = true;
  props.color = ES_COLOR_INHERIT_FROM_BODY;
  int counts[2] = {0, 0};
  // Unlike the body version, this takes counts of 0 and 0 as present. assign_face_disp_props then
  // writes them when the preference is MODL_NEW_FACE_DISPLAY_OWN and skips the default counts for
  // that face.
  if (body != NULL_TAG && ES_read_grid_counts(body, counts) == ES_DISP_ATTR_SUCCESS) {
    props.grid_counts_present = true;
    props.grid_counts[0] = counts[0];
    props.grid_counts[1] = counts[1];
  }
  props.translucency_present = true;
  props.translucency = ES_TRANSLUCENCY_INHERITED;
  props.partial_shading_present = true;
  props.partial_shading = ES_partial_shading_inherited;
  props.face_analysis_present = true;
  props.face_analysis = ES_face_analysis_inherited;
  return props;
}

// The solid body that owns a kernel face or edge; 0 when none.
unsigned int find_qk_body(int kernel_entity) {
  const int body_class = QW_CLASS_body;
  int kernel_body = 0;
  int ifail = 0;
  // Asks the kernel for the enclosing entity of class body. A failure goes to qxerr, while a
  // result of 0 without a failure simply means that the entity has no body.
  KI_idscen(&kernel_entity, &body_class, &kernel_body, &ifail);
  if (ifail != 0) {
    if (Tracing()) ERROR_lprintf("idscen failed, ifail: %d\n", ifail);
    qxerr(&ifail);
    return NULL_TAG;
  }
  if (kernel_body == 0) return NULL_TAG;
  unsigned int body = NULL_TAG;
  qxlook(&kernel_body, &body);
  return body;
}

int ColourOf(unsigned int entity) {
  int colour = 0;
  ES_read_solid_color(entity, &colour);
  return colour;
}

// A face made by splitting an older one takes the older face's display data when the host says so.
void change_face_attributes(int kernel_face, unsigned int face) {
  int count = 0;
  tag_t* frefs = nullptr;
  FREF_ask_old_split_attrs_of_face(kernel_face, &count, &frefs);
  // Frees the array on each of the early returns below.
  std::unique_ptr<tag_t, void (*)(void*)> owned(frefs, SM_free);
  if (count <= 0) return;
  if (MODL_ask_how_to_assign_face_disp_props(MODL_FACE_CREATION_SPLIT) != MODL_FACE_DISPLAY_FROM_OLD_FACE) return;
  // Only the first reference is used, even when the face has several.
  const unsigned int old_face = FREF_ask_qk_eid_of_fref(frefs[0]);
  if (old_face != NULL_TAG && face != NULL_TAG) ES_switch_face_attributes(old_face, face);
}

// What an element takes from the body that owns it: view dependency, blank status, font, width.
void SettingsFromOwningBody(unsigned int element) {
  unsigned int body = NULL_TAG;
  es7009(&element, &body);
  // An element without an owning body keeps the settings it was made with.
  if (body == NULL_TAG) return;
  fxvwdp(&element, &body);
  // The body's state is copied at this moment. The element must already be linked to its body,
  // since es7009 has to find it.
  ES_write_blank_status(element, ES_is_blanked(body) ? 1 : 0);
  ES_write_font(element, ES_ask_line_font(body));
  ES_write_width(element, ES_ask_line_width(body));
  // In a part with components (entity type 63) the reference-set membership of the element is
  // brought in line with its body's. This host keeps membership in its reference sets alone, and
  // making the element already put it in every set that holds its body (and in none under a
  // promoted body): the part's components change nothing of that, so there is nothing left to do.
}

void RequireEntity(unsigned int entity) {
  if (MACH__checking_level > 0 && entity == NULL_TAG) ERROR_assertion_failed(__FILE__, __LINE__, "qkeid != NULL_TAG");
}

}  // namespace

void ES_set_face_creation_mode(ES_face_creation_mode_t mode) { g_face_creation_mode = mode; }
ES_face_creation_mode_t ES_ask_face_creation_mode() { return g_face_creation_mode; }

// Makes the body entity first, then faces, then edges: create_solid looks up the body entity of
// each face's or edge's kernel body, so that entity must exist by then. With kernel_body 0 the
// faces and edges join bodies that already have entities, and *body stays NULL_TAG. Both returns
// give 0, so a caller learns of failures from raised errors and not from the result.
int ES_create_solids_from_gemkor(int kernel_body, const ES_kernel_tag_vector* faces, const ES_kernel_tag_vector* edges,
                                 bool log_for_update, bool leave_layer, unsigned int* body, ES_tag_vector* new_faces,
                                 ES_tag_vector* new_edges, unsigned int parent) {
  ++g_create_calls;
  if (Tracing() && g_create_notes < 100) {
    ++g_create_notes;
    ERROR_lprintf("Entering ES_create_solids_from_gemkor\n");
  }
  *body = NULL_TAG;
  MODL_new_face_display_pros_e new_face_pref = MODL_NEW_FACE_DISPLAY_OWN;
  MODL_ask_inherit_face_display_prefs(&new_face_pref, nullptr);
  // Without an explicit parent, the body of the current bref serves as one, if there is a current
  // bref.
  if (parent == NULL_TAG) {
    const tag_t bref = BREF_ask_current_bref(CM__ask_current_part_ptr());
    if (bref != NULL_TAG) parent = BREF_ask_qkeid_of_bref_tol(bref);
  }
  // All three conditions are needed. A parent with any other preference, for example, still gives
  // the new body the part defaults.
  const bool inherit = kernel_body != 0 && parent != NULL_TAG && new_face_pref == MODL_NEW_FACE_DISPLAY_OWN;
  // Tested before anything is made, so a missing work part leaves no entities behind. The
  // assertion acts only under checking; the raise below covers the rest.
  const tag_t part = CONTEXT_ask_work_part();
  if (part == NULL_TAG) {
    if (MACH__checking_level > 0) ERROR_assertion_failed(__FILE__, __LINE__, "part != NULL_TAG");
    ERROR_raise(__FILE__, __LINE__, CHANGE_PART_ERR_NOT_A_PART, "There is no work part to make solids in");
  }

  ES_solid_display_props face_props;
  // These starting values describe the case without a kernel body, where each face and edge has to
  // look up its own owner. Layer 0 means not known, and no layer is set for it.
  bool faces_need_props = true;
  bool edges_need_colour = true;
  int edge_colour = 0;
  int layer = 0;

  if (kernel_body != 0) {
    const ES_solid_display_props body_props =
        inherit ? inherit_face_disp_props_for_body(parent) : get_default_face_disp_props();
    const unsigned int new_body = ES_create_def_solid_with_disp_props(ES_SOLID_SUBTYPE_BODY, body_props, kernel_body);
    RequireEntity(new_body);
    // Must come before the layer is read back below, or the faces and edges would be put on the
    // layer the body had before the change.
    if (inherit && !leave_layer) ES_set_layer(new_body, ES_ask_entity_layer(parent));
    if (log_for_update) UPDATE_log_entity_to_update(new_body);
    // Read from the finished body and not from body_props, so that edges match what the body
    // really carries.
    edge_colour = ColourOf(new_body);
    layer = ES_ask_entity_layer(new_body);
    edges_need_colour = false;
    *body = new_body;
    // The part defaults are used only when there is a parent and the preference is not
    // MODL_NEW_FACE_DISPLAY_OWN. In the other cases the faces refer to the new body.
    face_props = new_face_pref == MODL_NEW_FACE_DISPLAY_OWN || parent == NULL_TAG
                     ? inherit_face_disp_props_for_face(new_body)
                     : get_default_face_disp_props();
    faces_need_props = false;
  } else if (new_face_pref != MODL_NEW_FACE_DISPLAY_OWN) {
    // One set of properties serves all the faces here, with no owner lookup. The layer therefore
    // stays 0 and the face loop sets none.
    face_props = parent == NULL_TAG || g_face_creation_mode != ES_FACE_CREATION_INHERIT
                     ? get_default_face_disp_props()
                     : inherit_face_disp_props_for_face(parent);
    faces_need_props = false;
  }

  const size_t n_faces = faces != nullptr ? faces->size() : 0;
  const size_t n_edges = edges != nullptr ? edges->size() : 0;
  // A call for a body alone ends here, with the body already made and *body set.
  if (n_faces == 0 && n_edges == 0) {
    if (Tracing()) ERROR_lprintf("Both face_count and edge_count are 0\n");
    return 0;
  }

  // Covers the whole call: the first face found with a positive count ends the search. When the
  // body inherits from a parent the search is skipped, as the parent's counts were already
  // considered.
  bool grid_counts_supplied = false;
  for (size_t i = 0; i < n_faces; ++i) {
    const int kernel_face = (*faces)[i];
    if (faces_need_props) {
      const unsigned int owner = find_qk_body(kernel_face);
      if (owner != NULL_TAG) {
        // Replaced for each face that has an owner, so faces of different bodies in one call each
        // get their own body's layer.
        layer = ES_ask_entity_layer(owner);
      } else {
        // Clears the parameter itself, so this routine logs neither this face nor any later face
        // or edge. The initialisation of an edge still logs it separately.
        log_for_update = false;
      }
      face_props = inherit_face_disp_props_for_face(owner);
    }
    if (MACH__checking_level > 0 && !face_props.color_present) {
      ERROR_assertion_failed(__FILE__, __LINE__, "face_props.color_present");
    }
    const unsigned int face = ES_create_def_solid_with_disp_props(ES_SOLID_SUBTYPE_FACE, face_props, kernel_face);
    RequireEntity(face);
    if (!grid_counts_supplied && !inherit) {
      unsigned int owner = *body;
      if (owner == NULL_TAG) es7009(&face, &owner);
      int counts[2] = {0, 0};
      // The face may have counts although none were passed in: creation writes default counts for
      // some face forms.
      if (owner != NULL_TAG && ES_read_grid_counts(face, counts) == ES_DISP_ATTR_SUCCESS &&
          (counts[0] > 0 || counts[1] > 0)) {
        grid_counts_supplied = true;
        int own[2] = {0, 0};
        ES_read_grid_counts(owner, own);
        // The body takes the face's counts only when it has none. With face counts 3 and 0, a body
        // with 0 and 0 receives 3 and 0, while a body with 0 and 4 keeps its own.
        if (own[0] < 1 && own[1] < 1) ES_write_grid_counts(owner, counts);
      }
    }
    if (new_faces != nullptr) new_faces->push_back(face);
    if (log_for_update) UPDATE_log_entity_to_update(face);
    // Creation enters the entity with layer 0 in its data, so the real layer has to be set
    // afterwards.
    if (layer != 0) ES_set_layer(face, layer);
    // Runs on the finished face, after its own properties are written. The owning body's blank
    // status, font and width follow, so they have the last word.
    change_face_attributes(kernel_face, face);
    SettingsFromOwningBody(face);
  }

  for (size_t i = 0; i < n_edges; ++i) {
    const int kernel_edge = (*edges)[i];
    // Needed only when no body was made above; otherwise all edges share that body's colour and
    // layer.
    if (edges_need_colour) {
      const unsigned int owner = find_qk_body(kernel_edge);
      if (owner != NULL_TAG) {
        edge_colour = ColourOf(owner);
        layer = ES_ask_entity_layer(owner);
      } else {
        log_for_update = false;
      }
    }
    unsigned int edge = NULL_TAG;
    ES_create_def_solid_subentity(ES_SOLID_SUBTYPE_EDGE, edge_colour, kernel_edge, &edge);
    RequireEntity(edge);
    if (new_edges != nullptr) new_edges->push_back(edge);
    if (log_for_update) UPDATE_log_entity_to_update(edge);
    if (layer != 0) ES_set_layer(edge, layer);
    SettingsFromOwningBody(edge);
  }
  return 0;
}

// Passes no parent, so the full version falls back on the current bref's body.
int ES_create_solids_from_gemkor(int kernel_body, const ES_kernel_tag_vector* faces, const ES_kernel_tag_vector* edges,
                                 unsigned int* body, ES_tag_vector* new_faces, ES_tag_vector* new_edges) {
  return ES_create_solids_from_gemkor(kernel_body, faces, edges, true, false, body, new_faces, new_edges, NULL_TAG);
}

int ES_create_solids_from_gemkor(int kernel_body, const ES_kernel_tag_vector* faces, const ES_kernel_tag_vector* edges,
                                 bool log_for_update, unsigned int* body, ES_tag_vector* new_faces,
                                 ES_tag_vector* new_edges) {
  return ES_create_solids_from_gemkor(kernel_body, faces, edges, log_for_update, false, body, new_faces, new_edges,
                                      NULL_TAG);
}

// The box holds one corner in elements 0 to 2 and the opposite one in 3 to 5, as the diagonal
// check in ES_create_solids_from_data reads it.
void ES_set_bbox_on_externally_created_solid_body(const double box[6], Body* body) {
  OM_set_logical(body, Body::m_hasCachedBodyBoxAttId, true);
  for (int i = 0; i < 6; ++i) OM_set_real_elem(body, Body::m_cachedBodyBoxAttId, i, box[i]);
}

// Builds the entities from a description alone, without asking the kernel: forms and box come from
// the data, and each entity gets kBodyUnloadedTag in place of a kernel tag. The body is completed
// first because its elements need its tag, its pointer and its element sets.
void ES_create_solids_from_data(const Kora::Solid::BodyCreationData& data, unsigned int* body, ES_tag_vector* faces,
                                ES_tag_vector* edges) {
  // Every element is of a kind that can be made before anything is: a refused description leaves
  // no half-made body behind.
  for (const Kora::Solid::ElementCreationData& element : data.elements) {
    if (element.subtype != ES_SOLID_SUBTYPE_FACE && element.subtype != ES_SOLID_SUBTYPE_EDGE) {
      ERROR_severe(__FILE__, __LINE__, ES_ERR_NOT_GEMKOR_ENTITY, "Unclassed subtype '%d' for solid entity",
                   element.subtype);
    }
  }
  // Body and elements share this record and differ only in the display value; the elements not set
  // here are zero.
  auto record = [](int16_t display) {
    std::array<int16_t, Kora::Solid::SOLID_DISPLAY_RECORD_SIZE> r{};
    r[0] = 8;
    r[1] = 1;
    r[2] = display;
    r[3] = 2;
    r[4] = 1;
    return r;
  };
  const auto body_record = record(data.display);
  Body* made = Kora::Solid::BodyFactory::PseudoLoadObject(data.owner, body_record.data(), data.form);
  *body = made->askTag();
  // The sets must exist before the element loop inserts into them.
  ES_solid_body_cre_element_sets(*body);
  OM_set_ki_tag(made, Topol::gemkor_tagAttId, kBodyUnloadedTag);
  made->InsertIntoBodyList();
  OM_set_int(made, Topol::entity_formAttId, data.form);
  if (data.has_box) {
    ES_set_bbox_on_externally_created_solid_body(data.box, made);
    if (MACH__checking_level >= 1) {
      const double dx = data.box[3] - data.box[0];
      const double dy = data.box[4] - data.box[1];
      const double dz = data.box[5] - data.box[2];
      // Tests the whole diagonal, so a flat box passes: 0,0,0 to 3,4,0 has length 5. Only a box
      // shrunk to a point, such as two equal corners, trips the assertion.
      if (std::sqrt(dx * dx + dy * dy + dz * dz) <= 1e-10) {
        ERROR_assertion_failed(__FILE__, __LINE__, "!EQ_is_zero(bboxDiagonalDistance, EQ_ask_systol)");
      }
    }
  }
  for (const Kora::Solid::ElementCreationData& element : data.elements) {
    const auto element_record = record(element.display);
    SubBody* made_element = element.subtype == ES_SOLID_SUBTYPE_FACE
                                ? Kora::Solid::FaceFactory::PseudoLoadObject(*body, element_record.data())
                                : Kora::Solid::EdgeFactory::PseudoLoadObject(*body, element_record.data());
    OM_set_ki_tag(made_element, Topol::gemkor_tagAttId, kBodyUnloadedTag);
    // Ownership is recorded both ways: this pointer leads from element to body, and the insertion
    // below leads from body to element.
    OM_set_pointer(made_element, SubBody::parentAttId, made);
    OM_set_int(made_element, Topol::entity_formAttId, element.form);
    made->ElementSet()->Insert(made_element);
    ES_tag_vector* out = element.subtype == ES_SOLID_SUBTYPE_FACE ? faces : edges;
    // Either output vector may be null. Within each one, tags keep the order of the description.
    if (out != nullptr) out->push_back(made_element->askTag());
  }
}

namespace {

// Makes the work part the given one while it lives.
class WorkPartScope {
 public:
  // The member initialiser runs before the constructor body, so the former part is read before it
  // is replaced.
  explicit WorkPartScope(tag_t part) : former_(CONTEXT_ask_work_part()) { CONTEXT_set_work_part_quiet(part); }
  ~WorkPartScope() {
    // A former part that has ceased to be one meanwhile is not restored. A null former part is,
    // which leaves no work part, as before.
    if (former_ == NULL_TAG || PART_is_part(former_)) CONTEXT_set_work_part_quiet(former_);
  }
  // A copy would restore the former part a second time, at the wrong moment.
  WorkPartScope(const WorkPartScope&) = delete;
  WorkPartScope& operator=(const WorkPartScope&) = delete;

 private:
  tag_t former_;
};

// Takes the query as a parameter so that faces and edges share the error handling and the release
// of the kernel's array. A kernel code is raised offset by 820000, so code 5 becomes 820005.
ES_kernel_tag_vector KernelTopology(QW_ERROR_code_t (*ask)(int, int*, int**), int kernel_body) {
  int n = 0;
  int* tags = nullptr;
  if (const QW_ERROR_code_t code = ask(kernel_body, &n, &tags); code != 0) {
    ERROR_raise(__FILE__, __LINE__, 820000 + code, "Topology of kernel body %d", kernel_body);
  }
  ES_kernel_tag_vector out(tags, tags + n);
  QW_MEMORY_free(tags);
  return out;
}

// The host body of a kernel body moved into a part: the body with its faces and edges, and the
// body's unparametrized feature. NULL_TAG when the feature could not be made.
tag_t SolidsOfMovedBody(int kernel_body, tag_t part) {
  // Has to precede the creation call, which refuses to run without a work part. The destructor
  // puts the former part back on return and also when a call below throws.
  WorkPartScope scope(part);
  // Both lists are fetched before any entity is made, so a failing query leaves the part
  // unchanged.
  const ES_kernel_tag_vector faces = KernelTopology(QW_BODY_ask_faces, kernel_body);
  const ES_kernel_tag_vector edges = KernelTopology(QW_BODY_ask_edges, kernel_body);
  unsigned int body = NULL_TAG;
  ES_tag_vector new_faces;
  ES_tag_vector new_edges;
  ES_create_solids_from_gemkor(kernel_body, &faces, &edges, true, false, &body, &new_faces, &new_edges, NULL_TAG);
  int status = 0;
  CM__create_unparametrized_frec(false, &kernel_body, &status);
  return status == 0 ? body : NULL_TAG;
}

// Kernel bodies moved into parts become host bodies through the library from the moment it loads.
struct MovedBodyCreatorRegistrar {
  // Runs during static initialisation, when objects of other source files may not be constructed
  // yet, so it should do no more than register the function.
  MovedBodyCreatorRegistrar() { CHANGE_PART_register_solid_creator(SolidsOfMovedBody); }
} g_moved_body_creator_registrar;

}  // namespace
