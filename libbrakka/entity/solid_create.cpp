// Creating solid entities: the routine that makes a body, face, edge or silhouette entity in the
// current part with its display data, parent, reference sets and kernel tag table entry; the
// wrapper that computes its form and runs the chosen initialisation of display properties and
// density (defaults of a new solid, an imported body's, or those copied from a base body); the
// public creators and the legacy routines es7000 to es7008.
#include <entity/solid_silhouette.h>
#include <entity/solid_topol.h>
#include <es_density.h>
#include <es_grid_counts.h>
#include <es_solid_colors.h>
#include <es_solid_create.h>
#include <es_solid_forms.h>
#include <es_solids.h>
#include <es_translucency.h>
#include <gemkor/gemkor.h>
#include <gemkor/qw_query_ki.h>
#include <gemkor_session.h>
#include <kora/attr_display.h>
#include <legacy_attr.h>
#include <kora/cm_modelling.h>
#include <kora/cu_mode.h>
#include <kora/display_prefs.h>
#include <kora/error.h>
#include <kora/es_entity_display.h>
#include <kora/faceting_options.h>
#include <kora/mach.h>
#include <kora/obj_names.h>
#include <kora/occ.h>
#include <kora/part.h>
#include <kora/rdebug.h>
#include <kora/refset.h>
#include <kora/rm.h>
#include <kora/rm_entity_header.h>
#include <kora/rm_modified.h>
#include <kora/rm_records.h>
#include <kora/solid_parameter.h>
#include <kora/update_log.h>
#include <massprops.h>
#include <qx_display_attributes.h>
#include <qx_table.h>
#include <qxerr.h>

#include <algorithm>
#include <map>
#include <vector>

namespace {

using Kora::OM::Object;
using Kora::Solid::Body;
using Kora::Solid::SubBody;
using Kora::Solid::Topol;

struct create_data;
using InitOperation = void (*)(create_data* data);

// What a creator asks of the creation routine and of the initialisation that follows it.
struct create_data {
  InitOperation body_init = nullptr;
  InitOperation face_init = nullptr;
  unsigned int entity = NULL_TAG;
  int kernel_tag = 0;
  int base_kernel_tag = 0;
  MODL_new_face_display_pros_e new_face_pref = MODL_NEW_FACE_DISPLAY_OWN;
  MODL_boolean_face_display_props_e boolean_face_pref = MODL_BOOLEAN_FACE_DISPLAY_FROM_TARGET;
  ES_solid_display_props props;
  int subtype = 0;
  int layer = 0;
  int font = ES_DEFAULT_FONT;
  int form = 0;
  bool create_occurrences = false;
  bool notify_faceting = true;
};

void Trace(const char* format, int a, int b) {
  if (RDEBUG_ask_flag("ES_solids", 1)) {
    ERROR_lprintf(format, a, b);
    ERROR_lprintf("\n");
  }
}

create_data init_create_data() {
  create_data data;
  data.props.color = -99;
  if (RDEBUG_ask_flag("ES_solids", 1)) {
    ERROR_lprintf("Setting create_data->font to ES_DEFAULT_FONT %d\n", ES_DEFAULT_FONT);
  }
  MODL_ask_inherit_face_display_prefs(&data.new_face_pref, &data.boolean_face_pref);
  return data;
}

// The reference sets that hold an entity.
std::vector<tag_t> RefSetsOf(tag_t entity) {
  int count = 0;
  tag_t* sets = nullptr;
  ES_ask_ref_sets(entity, &count, &sets);
  std::vector<tag_t> out(sets, sets + count);
  SM_free(sets);
  return out;
}

// The kernel body of a kernel face or edge.
int KernelBodyOf(int subtype, int kernel_tag) {
  int body = 0;
  Kora::System::Gemkor::DisableErrorHandler quiet;
  const QW_ERROR_code_t code =
      subtype == ES_SOLID_SUBTYPE_FACE ? QW_FACE_ask_body(kernel_tag, &body) : QW_EDGE_ask_body(kernel_tag, &body);
  if (code != 0) ERROR_raise(__FILE__, __LINE__, 820000 + code, "Kernel entity %d has no body", kernel_tag);
  return body;
}

int BodyKindOfKernelBody(int kernel_body) {
  int type = 0;
  int ifail = 0;
  KI_enbyty(&kernel_body, &type, &ifail);
  if (ifail != 0) return 0;
  return type == QW_BODY_type_solid_c ? 1 : type == QW_BODY_type_sheet_c ? 2 : 0;
}

// Writes an element's or body's display data as creation does: with the host's creation mode word
// set, and the view dependency of a view-dependent body given to its element. The mode word is
// restored however the write ends.
void WriteCreationDisplayData(Object* object, int kind, int layer, int colour, int font, tag_t body) {
  int mode = 0;
  cu0007(&mode);
  try {
    const int creating = 1;
    cu0008(&creating);
    RM_set_display_data(object, kind, layer, colour, font);
    const tag_t tag = object->askTag();
    if (body != NULL_TAG && body != tag && ES_is_view_dependent(body)) {
      tag_t view = NULL_TAG;
      es0152(&body, &view);
      ES_VDG_make_dependent(tag, view);
      ES_set_view_dependent(tag, true);
    }
    cu0008(&mode);
  } catch (const std::exception& error) {
    Kora::Error::Severe severe = Kora::Error::Severe::Convert(error);
    severe.AddSourcePlace(__FILE__, __LINE__);
    cu0008(&mode);
    severe.Rethrow();
  }
}

// The creation routine: the entity of the subtype, entered in the current part with its display
// data, linked to its body, its body's reference sets and the kernel tag table.
Object* create_solid(int subtype, int colour, int layer, int font, int kernel_tag, bool create_occurrences,
                     bool notify_faceting) {
  Kora::OM::ClassIdentifier class_id = 0;
  switch (subtype) {
    case ES_SOLID_SUBTYPE_BODY:
      class_id = Kora::Solid::BodyClassId;
      break;
    case ES_SOLID_SUBTYPE_FACE:
      class_id = Kora::Solid::FaceClassId;
      break;
    case ES_SOLID_SUBTYPE_EDGE:
      class_id = Kora::Solid::EdgeClassId;
      break;
    case ES_SOLID_SUBTYPE_SILHOUETTE:
      class_id = Kora::ES_silhouetteClassId;
      break;
    default:
      ERROR_severe(__FILE__, __LINE__, ES_ERR_NOT_GEMKOR_ENTITY, "Unclassed subtype '%d' for solid entity", subtype);
  }
  const bool element = subtype == ES_SOLID_SUBTYPE_FACE || subtype == ES_SOLID_SUBTYPE_EDGE;
  // The body of an element: found before anything is made, so that a kernel entity without a
  // body entity leaves nothing behind.
  Body* body = nullptr;
  int kernel_body = kernel_tag;
  if (element) {
    kernel_body = KernelBodyOf(subtype, kernel_tag);
    unsigned int body_tag = NULL_TAG;
    QX_look_checking(kernel_body, &body_tag);
    Object* found = OM_ask_object_of_tag(body_tag);
    OM_assert_ptr_class(found, Kora::Solid::BodyClassId);
    body = static_cast<Body*>(found);
  }
  const bool promoted_body = body != nullptr && RM_ask_promoted_state(body->askTag());

  Object* object = OM_create_object(class_id);
  if (element) OM_set_pointer(object, SubBody::parentAttId, body);
  // This host makes no occurrences when an entity is entered, so there is nothing to switch off.
  (void)create_occurrences;
  const unsigned int tag = RM_init_entity_with_subtype(object, RM_ask_current_part(), subtype);
  if (promoted_body) {
    // A promoted body's elements stand for their bases: they are condemned and promoted with it.
    RM_condemn_entity(tag);
    RM_set_promoted_state(tag, true);
  } else if (element) {
    for (tag_t ref_set : RefSetsOf(body->askTag())) OCC_add_to_reference_set(ref_set, tag, true);
  }

  const int kind = BodyKindOfKernelBody(kernel_body);
  WriteCreationDisplayData(object, kind, layer, colour, font, body != nullptr ? body->askTag() : NULL_TAG);

  if (subtype == ES_SOLID_SUBTYPE_BODY) {
    ES_solid_body_cre_element_sets(tag);
  } else if (element) {
    if (body->ElementSet() == nullptr) ES_solid_body_cre_element_sets(body->askTag());
    body->ElementSet()->Insert(object);
  }
  if (promoted_body) RM_condemn_entity(tag);
  if (object->IsOfClass(Kora::Solid::TopolClassId)) es_solid_store_gemkor_tag(static_cast<Topol*>(object), kernel_tag);

  if (subtype == ES_SOLID_SUBTYPE_BODY) {
    const tag_t part = PART_ask_part_of_object(tag);
    int type = 0;
    int ifail = 0;
    KI_enbyty(&kernel_body, &type, &ifail);
    if (notify_faceting && (kind == 1 || kind == 2 || type == QW_BODY_type_general_c)) {
      Kora::Display::FacetingOptions::NotifyPartChanged(part);
    }
    if (kind != 2) MASSPR_part_changed(part);
    static_cast<Body*>(object)->InsertIntoBodyList();
  }
  return object;
}

Topol* SolidOf(unsigned int tag) {
  Object* object = TAG_ask_pointer_of_tag(tag);
  if (object == nullptr || !object->IsOfClass(Kora::Solid::TopolClassId)) return nullptr;
  return static_cast<Topol*>(object);
}

void StoreFormQuietly(unsigned int tag, int form) { es_solid_store_entity_form(false, tag, SolidOf(tag), form); }

void InitSolidSubentity(create_data* data);

// The wrapper: create, compute the form, run the initialisation of the subtype, store the form.
unsigned int es_create_solid_subentity(create_data* data) {
  if (MACH__checking_level > 0 && !data->props.color_present) {
    ERROR_assertion_failed(__FILE__, __LINE__, "create_data->props.color_present");
  }
  Object* object = create_solid(data->subtype, data->props.color, data->layer, data->font, data->kernel_tag,
                                data->create_occurrences, data->notify_faceting);
  data->entity = object->askTag();
  if (data->subtype == ES_SOLID_SUBTYPE_SILHOUETTE) {
    if (MACH__checking_level >= 1) {
      ERROR_internal(__FILE__, __LINE__, "Silhouette %u made through the solid creators", data->entity);
    }
    return data->entity;
  }
  InitSolidSubentity(data);
  return data->entity;
}

// What the entity takes from its kernel entity (`data->kernel_tag`, stored already) when it is made
// or given a new one: its form and the initialisation of its subtype.
void InitSolidSubentity(create_data* data) {
  data->form = ES_solid_calc_entity_form(&data->entity);
  switch (data->subtype) {
    case ES_SOLID_SUBTYPE_BODY:
      if (data->body_init != nullptr) data->body_init(data);
      break;
    case ES_SOLID_SUBTYPE_FACE:
      if (data->form == ES_FORM_FACE_NO_SURFACE_OLD) data->form = ES_FORM_FACE_NO_SURFACE;
      if (data->face_init != nullptr) data->face_init(data);
      break;
    case ES_SOLID_SUBTYPE_EDGE:
      UPDATE_log_entity_to_update(data->entity);
      break;
    default:
      ERROR_severe(__FILE__, __LINE__, ES_ERR_NOT_GEMKOR_ENTITY, "Invalid entity subtype %d", data->subtype);
  }
  StoreFormQuietly(data->entity, data->form);
}

// ---- Initialisation of display properties and density ------------------------------------------

bool GetsDefaultGridCounts(int form) { return form == 26 || form == 28 || form == 29 || form == 31; }

void assign_face_disp_props(unsigned int entity, const create_data& data, bool face) {
  const ES_solid_display_props& props = data.props;
  bool counts_written = false;
  if (props.grid_counts_present) {
    MODL_new_face_display_pros_e new_face = MODL_NEW_FACE_DISPLAY_OWN;
    if (face) MODL_ask_inherit_face_display_prefs(&new_face, nullptr);
    if (!face || new_face == MODL_NEW_FACE_DISPLAY_OWN) {
      ES_write_grid_counts(entity, props.grid_counts);
      counts_written = true;
    }
  }
  if (!counts_written && face && GetsDefaultGridCounts(data.form)) ES_write_def_grid_counts(entity);

  if (props.translucency_present) {
    if (face || props.translucency >= 1) ES_write_translucency(entity, props.translucency);
  } else if (face) {
    ES_write_def_translucency(entity);
  } else if (!DISPLAY_is_root_null() && DISPLAY_ask_translucency() >= 1) {
    ES_write_translucency(entity, DISPLAY_ask_translucency());
  }
  if (props.partial_shading_present && props.partial_shading != ES_partial_shading_off) {
    ES_set_partial_shading_with_inheritance(entity, props.partial_shading);
  }
  if (props.face_analysis_present && props.face_analysis != ES_face_analysis_off) {
    ES_set_face_analysis_with_inheritance(entity, props.face_analysis);
  }
}

void assignDensity(unsigned int entity) {
  double density = 0;
  qxdens_read_qxdens(&density);
  ES_set_solid_density(entity, ES_DENSITY_KG_PER_CU_M, density, false);
}

// Whether the kernel body carries a density of its own.
bool KernelBodyHasDensity(int kernel_body) {
  double density = -1;
  ES_ask_gemkor_body_density(kernel_body, &density);
  return density >= 0;
}

void es_init_default_body_attribs(create_data* data) {
  assign_face_disp_props(data->entity, *data, false);
  assignDensity(data->entity);
}

void es_init_default_face_attribs(create_data* data) {
  if (MACH__checking_level > 0 && !data->props.color_present) {
    ERROR_assertion_failed(__FILE__, __LINE__, "create_data->props.color_present");
  }
  if (data->props.color != 0) ES_write_face_color(data->entity, data->props.color);
  assign_face_disp_props(data->entity, *data, true);
}

void es_init_import_body_attribs(create_data* data) {
  assign_face_disp_props(data->entity, *data, false);
  if (!KernelBodyHasDensity(data->kernel_tag)) assignDensity(data->entity);
  Kora::UString name;
  if (QX_get_name(data->kernel_tag, &name)) {
    Kora::OM::UserObjectName::Set(OM_ask_object_of_tag(data->entity), name);
    at020(&data->entity);
  }
}

void es_init_import_face_attribs(create_data* data) {
  QX_update_display_attributes(data->kernel_tag, data->entity, data->props.color_present, data->props.color);
}

void es_init_promoted_body_attribs(create_data* data) {
  assign_face_disp_props(data->entity, *data, false);
  if (!KernelBodyHasDensity(data->kernel_tag)) assignDensity(data->entity);
}

bool ValidHatchValues(const double values[4]) {
  for (int i = 0; i < 4; ++i) {
    if (!MACH_is_valid_double(values[i])) return false;
  }
  return true;
}

// A face of a promoted or copied body takes its display data from the face it derives from.
void es_init_promoted_face_attribs(create_data* data) {
  unsigned int base_face = NULL_TAG;
  QX_look_checking(data->base_kernel_tag, &base_face);
  if (!QX_update_hatching(data->kernel_tag, data->entity)) {
    int kind = 0;
    double values[4] = {0, 0, 0, 0};
    if (ES_read_hatching(base_face, &kind, values) == ES_DISP_ATTR_SUCCESS) {
      if (ValidHatchValues(values)) {
        ES__write_hatching_record(data->entity, kind, values);
      } else if (MACH__checking_level >= 1) {
        ERROR_internal(__FILE__, __LINE__, "base_face %u has invalid real hatch value\n", base_face);
      }
    }
  }
  int translucency = ES_TRANSLUCENCY_INHERITED;
  if (ES_ask_translucency_with_inheritance(base_face, &translucency) != ES_DISP_ATTR_SUCCESS) {
    translucency = ES_TRANSLUCENCY_INHERITED;
  }
  ES_write_translucency(data->entity, translucency);
  ES_set_partial_shading_with_inheritance(data->entity, ES_ask_partial_shading_with_inheritance(base_face));
  ES_set_face_analysis_with_inheritance(data->entity, ES_ask_face_analysis_with_inheritance(base_face));
  ES_write_face_color(data->entity, ES_ask_color_with_inheritance(base_face));
}

void UseDefaultOperations(create_data* data) {
  data->body_init = es_init_default_body_attribs;
  data->face_init = es_init_default_face_attribs;
}

unsigned int CreateWithColour(InitOperation body_init, InitOperation face_init, int subtype, int colour,
                              int kernel_tag) {
  create_data data = init_create_data();
  data.body_init = body_init;
  data.face_init = face_init;
  data.subtype = subtype;
  data.kernel_tag = kernel_tag;
  data.props.color_present = true;
  data.props.color = colour;
  data.create_occurrences = true;
  return es_create_solid_subentity(&data);
}

// The faces and edges of a body's kernel body, raising what fails.
void MakeSubentities(unsigned int body, int kernel_body) {
  int status = 0;
  qxsubb(&body, &kernel_body, &status);
  if (status != 0) qxerr(&status);
}

}  // namespace

void ES_create_def_solid_subentity(int subtype, int colour, int kernel_tag, unsigned int* entity) {
  *entity = CreateWithColour(es_init_default_body_attribs, es_init_default_face_attribs, subtype, colour, kernel_tag);
}

void ES_create_imp_solid_subentity(int subtype, int colour, int kernel_tag, unsigned int* entity) {
  *entity = CreateWithColour(es_init_import_body_attribs, es_init_import_face_attribs, subtype, colour, kernel_tag);
}

unsigned int ES_create_def_solid_with_disp_props(int subtype, const ES_solid_display_props& props, int kernel_tag) {
  create_data data = init_create_data();
  UseDefaultOperations(&data);
  data.subtype = subtype;
  data.kernel_tag = kernel_tag;
  data.props = props;
  data.create_occurrences = true;
  return es_create_solid_subentity(&data);
}

void ES_create_body_without_occ(const int* kernel_body, unsigned int* entity, bool clear_occurrence_flag) {
  create_data data = init_create_data();
  UseDefaultOperations(&data);
  data.subtype = ES_SOLID_SUBTYPE_BODY;
  data.kernel_tag = *kernel_body;
  data.props.color_present = true;
  data.props.color = 0;
  data.create_occurrences = false;
  data.notify_faceting = false;
  *entity = es_create_solid_subentity(&data);
  if (clear_occurrence_flag) {
    OM_set_logical(OM_ask_object_of_tag(*entity), Body::m_mayCreateOccurrencesAttId, false);
  }
  MakeSubentities(*entity, *kernel_body);
}

namespace {

// What a copied or promoted body and its elements are made with: the display data of the base body.
create_data CopiedSolidData(int kernel_body, unsigned int base_body, bool promote) {
  create_data data = init_create_data();
  data.body_init = es_init_promoted_body_attribs;
  data.face_init = es_init_promoted_face_attribs;
  data.kernel_tag = kernel_body;
  data.base_kernel_tag = ES_solid_ask_gemkor_tag(base_body);
  data.subtype = ES_SOLID_SUBTYPE_BODY;
  data.create_occurrences = !promote;
  int translucency = 0;
  if (ES_read_translucency(base_body, &translucency) == ES_DISP_ATTR_SUCCESS && translucency != 0) {
    data.props.translucency_present = true;
    data.props.translucency = translucency;
  }
  bool shaded = false;
  ES_read_shaded(base_body, &shaded);
  if (shaded) {
    data.props.partial_shading_present = true;
    data.props.partial_shading = ES_partial_shading_on;
  }
  bool analysis = false;
  ES_read_srfanl(base_body, &analysis);
  if (analysis) {
    data.props.face_analysis_present = true;
    data.props.face_analysis = ES_face_analysis_on;
  }
  int words[5] = {0, 0, 0, 0, 0};
  rmrdsp(&base_body, words);
  data.props.color = words[2];
  data.layer = words[1];
  data.font = words[3];
  data.props.color_present = true;
  return data;
}

std::vector<int> KernelEdgesOf(int kernel_body) {
  int n_edges = 0;
  int* edges = nullptr;
  if (const QW_ERROR_code_t code = QW_BODY_ask_edges(kernel_body, &n_edges, &edges); code != 0) {
    ERROR_raise(__FILE__, __LINE__, 820000 + code, "Edges of kernel body %d", kernel_body);
  }
  std::vector<int> out(edges, edges + n_edges);
  QW_MEMORY_free(edges);
  return out;
}

// The faces (new kernel face i from base kernel face i) and edges of the copied kernel body. An
// element `kept` names (0: none) is one the body had: it takes its new kernel element and keeps its
// tag, so that what refers to it still does, and is initialised as a new one would be, so that it
// shows what its base element shows now.
void CreateCopiedElements(create_data& data, int kernel_body, int face_count, const int* new_faces,
                          const int* base_faces, const std::vector<unsigned int>& kept_faces = {},
                          const std::vector<unsigned int>& kept_edges = {}) {
  auto make = [&data](int kernel_tag, int subtype, unsigned int kept) {
    data.kernel_tag = kernel_tag;
    data.subtype = subtype;
    if (kept == NULL_TAG) {
      es_create_solid_subentity(&data);
      return;
    }
    es_solid_store_gemkor_tag(SolidOf(kept), kernel_tag);
    data.entity = kept;
    // A made face has hatching only when there is some to take: a kept one lets go of its record
    // first (the record only; the new kernel face's own attribute is what the init reads).
    if (subtype == ES_SOLID_SUBTYPE_FACE && rm503(&kept, &ES_HTCHNG_KEY) > 0) rm221(&kept, &ES_HTCHNG_KEY);
    InitSolidSubentity(&data);
  };
  for (int i = 0; i < face_count; ++i) {
    data.base_kernel_tag = base_faces[i];
    make(new_faces[i], ES_SOLID_SUBTYPE_FACE, static_cast<size_t>(i) < kept_faces.size() ? kept_faces[i] : NULL_TAG);
  }
  const std::vector<int> edges = KernelEdgesOf(kernel_body);
  for (size_t i = 0; i < edges.size(); ++i) {
    make(edges[i], ES_SOLID_SUBTYPE_EDGE, i < kept_edges.size() ? kept_edges[i] : NULL_TAG);
  }
}

}  // namespace

void ES_create_copied_solids(int kernel_body, int face_count, const int* new_faces, const int* base_faces,
                             unsigned int base_body, bool promote, unsigned int* body) {
  create_data data = CopiedSolidData(kernel_body, base_body, promote);
  *body = es_create_solid_subentity(&data);
  if (promote) RM_set_promoted_state(*body, true);
  CreateCopiedElements(data, kernel_body, face_count, new_faces, base_faces);
}

void ES_recopy_promoted_solid(unsigned int body, int kernel_body, int face_count, const int* new_faces,
                              const int* base_faces, unsigned int base_body, int kept_count,
                              const unsigned int* kept_bases, const unsigned int* kept_copies) {
  Topol* solid = SolidOf(body);
  if (solid == nullptr || !solid->IsOfClass(Kora::Solid::BodyClassId) || !RM_ask_promoted_state(body)) {
    ERROR_raise(__FILE__, __LINE__, ES_ERR_NOT_GEMKOR_ENTITY, "Tag %u is no promoted body", body);
  }
  int count = 0;
  unsigned int* elements = nullptr;
  ES_solid_ask_elements(body, false, &count, &elements);
  const std::vector<unsigned int> old(elements, elements + count);
  SM_free(elements);
  // Which of the body's elements copied which base element, for base elements the edit kept.
  std::map<unsigned int, unsigned int> copy_of;
  for (int k = 0; k < kept_count; ++k) {
    if (std::find(old.begin(), old.end(), kept_copies[k]) != old.end()) copy_of.emplace(kept_bases[k], kept_copies[k]);
  }
  auto keep = [&copy_of](int base_kernel_tag) {
    unsigned int base = NULL_TAG;
    qxlook(&base_kernel_tag, &base);
    const auto found = copy_of.find(base);
    if (found == copy_of.end()) return NULL_TAG;
    const unsigned int copy = found->second;
    copy_of.erase(found);
    return copy;
  };
  std::vector<unsigned int> kept_faces;
  for (int i = 0; i < face_count; ++i) kept_faces.push_back(keep(base_faces[i]));
  const std::vector<int> base_edges = KernelEdgesOf(ES_solid_ask_gemkor_tag(base_body));
  std::vector<unsigned int> kept_edges;
  for (int edge : base_edges) kept_edges.push_back(keep(edge));
  // Only what no new kernel element takes goes.
  for (unsigned int element : old) {
    const bool kept = std::find(kept_faces.begin(), kept_faces.end(), element) != kept_faces.end() ||
                      std::find(kept_edges.begin(), kept_edges.end(), element) != kept_edges.end();
    if (Object* object = kept ? nullptr : TAG_ask_pointer_of_tag(element)) OM_delete_object(object);
  }
  RM_set_modified(body);
  es_solid_store_gemkor_tag(solid, kernel_body);
  StoreFormQuietly(body, ES_solid_calc_entity_form(&body));
  create_data data = CopiedSolidData(kernel_body, base_body, true);
  CreateCopiedElements(data, kernel_body, face_count, new_faces, base_faces, kept_faces, kept_edges);
}

namespace {

unsigned int CreateSleepyElement(unsigned int body_tag, Kora::OM::ClassIdentifier class_id, int subtype) {
  Object* body_object = OM_ask_object_of_tag(body_tag);
  OM_assert_ptr_class(body_object, Kora::Solid::BodyClassId);
  auto* body = static_cast<Body*>(body_object);
  int words[5] = {1, 1, 2, 2, 1};
  if (RM_has_display_data(body_tag)) rmrdsp(&body_tag, words);
  const bool promoted_body = RM_ask_promoted_state(body_tag);

  Object* object = OM_create_object(class_id);
  OM_set_pointer(object, SubBody::parentAttId, body);
  const unsigned int tag = RM_init_entity_with_subtype(object, PART_ask_part_of_object(body_tag), subtype);
  if (promoted_body) RM_set_promoted_state(tag, true);
  // Asleep from the start: the host's sleep keeps it in the body's set of asleep elements.
  RM_condemn_entity(tag);
  RM_set_sleep_state(tag, true);

  const int form = ES_solid_update_entity_form(body_tag);
  const int kind = form == ES_FORM_SOLID_BODY ? 1 : form == ES_FORM_SHEET_BODY ? 2 : 0;
  WriteCreationDisplayData(object, kind, words[1], words[2], words[3], body_tag);

  if (body->SleepyElementSet() == nullptr) ES_solid_body_cre_element_sets(body_tag);
  body->SleepyElementSet()->Insert(object);
  RM_condemn_entity(tag);
  StoreFormQuietly(tag, subtype == ES_SOLID_SUBTYPE_FACE ? ES_FORM_SLEEPY_FACE : ES_FORM_SLEEPY_EDGE);
  return tag;
}

}  // namespace

unsigned int ES_create_sleepy_face(unsigned int body) {
  return CreateSleepyElement(body, Kora::Solid::FaceClassId, ES_SOLID_SUBTYPE_FACE);
}

unsigned int ES_create_sleepy_edge(unsigned int body) {
  return CreateSleepyElement(body, Kora::Solid::EdgeClassId, ES_SOLID_SUBTYPE_EDGE);
}

// ---- Legacy routines --------------------------------------------------------------------------

void es7000(const int* kernel_body, unsigned int* entity) {
  ES_create_def_solid_subentity(ES_SOLID_SUBTYPE_BODY, 0, *kernel_body, entity);
  Trace("gemkor_tag: %d, solid_eid: %d", *kernel_body, static_cast<int>(*entity));
  MakeSubentities(*entity, *kernel_body);
}

void es7001(const int* kernel_tag, const unsigned int* entity) {
  if (OCC_is_occurrence(*entity)) {
    ERROR_severe(__FILE__, __LINE__, ES_ERR_OCCURRENCE_PASSED, "ES7001 (edit solid entity) passed occurrence");
  }
  Topol* solid = SolidOf(*entity);
  // Also without checking: the kernel tag would be written into an object that has none.
  if (solid == nullptr) {
    ERROR_severe(__FILE__, __LINE__, ES_ERR_NOT_GEMKOR_ENTITY, "Tag %u is not a QK gemkor entity", *entity);
  }
  RM_set_modified(*entity);
  es_solid_store_gemkor_tag(solid, *kernel_tag);
  StoreFormQuietly(*entity, ES_solid_calc_entity_form(entity));
  // Only a body owns faces and edges to be made.
  if (solid->IsOfClass(Kora::Solid::BodyClassId)) {
    ES_solid_body_cre_element_sets(*entity);
    MakeSubentities(*entity, *kernel_tag);
  }
}

void es7003(const int* subtype, const int* colour, const int* kernel_tag, unsigned int* entity) {
  ES_create_def_solid_subentity(*subtype, *colour, *kernel_tag, entity);
  if (!RDEBUG_ask_flag("ES_solids", 1)) return;
  const int font = ES_ask_line_font(*entity);
  if ((font < 1 || font > 7) && (font < 11 || font > 14)) {
    ERROR_internal(__FILE__, __LINE__, "Created solid %u of type %d with invalid line_font %d\n", *entity, *subtype,
                   font);
  }
}

void es7004(const int* kernel_body, const int* layer, const int* colour, const int* font, const int* width,
            unsigned int* entity) {
  Object* object = create_solid(ES_SOLID_SUBTYPE_BODY, *colour, *layer, ES_DEFAULT_FONT, *kernel_body, true, true);
  *entity = object->askTag();
  StoreFormQuietly(*entity, ES_solid_calc_entity_form(entity));
  ES_write_body_font(*entity, *font, false);
  ES_write_body_width(*entity, *width, false);
}

void es7006(const int* kernel_tag, const int* kind, unsigned int* entity) {
  const int subtype = *kind == QW_CLASS_face ? ES_SOLID_SUBTYPE_FACE : ES_SOLID_SUBTYPE_EDGE;
  const int kernel_body = KernelBodyOf(subtype, *kernel_tag);
  unsigned int body = NULL_TAG;
  QX_look_checking(kernel_body, &body);
  Object* object = create_solid(subtype, 0, ES_ask_entity_layer(body), ES_DEFAULT_FONT, *kernel_tag, true, true);
  *entity = object->askTag();
  if (subtype == ES_SOLID_SUBTYPE_FACE) {
    int colour = 0;
    ES_read_solid_color(body, &colour);
    ES_write_face_color(*entity, colour);
    ES_write_def_translucency(*entity);
  } else {
    UPDATE_log_entity_to_update(*entity);
  }
}

void es7008(int kernel_body, unsigned int* entity, int* status) {
  es7000(&kernel_body, entity);
  if (RDEBUG_ask_flag("ES_solids", 1)) ERROR_lprintf("Creating a BREP Feature...\n");
  CM__create_unparametrized_frec(false, &kernel_body, status);
}
