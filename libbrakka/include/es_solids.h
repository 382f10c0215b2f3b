// Solid entities (entity type 70): their module initialisation, the kernel tag each one holds, the
// element sets through which a body owns its faces and edges, and the queries asked of them.
#pragma once

#include <brakka_export.h>

#include <vector>

namespace Kora::Solid {
class Topol;
class Body;
}  // namespace Kora::Solid
namespace Kora {
class VIEW_base;
}
namespace Kora::Math {
struct TransformMatrix;
}
struct BOX3_s;
namespace Kora {
class UString;
}

// Entity subtypes of solid entities.
constexpr int ES_SOLID_ENTITY_TYPE = 70;
constexpr int ES_SOLID_SUBTYPE_BODY = 0;
constexpr int ES_SOLID_SUBTYPE_OLD_BODY = 1;
constexpr int ES_SOLID_SUBTYPE_FACE = 2;
constexpr int ES_SOLID_SUBTYPE_EDGE = 3;
constexpr int ES_SOLID_SUBTYPE_SILHOUETTE = 4;

// Host error codes of solid entities.
constexpr int ES_ERR_NOT_GEMKOR_ENTITY = 660011;
constexpr int ES_ERR_NOT_IN_WORK_PART = 660018;
constexpr int ES_ERR_OCCURRENCE_PASSED = 660019;

// Runs once: the solid checks, the class mappings of types 70 and 53, and the debug tokens.
BRAKKA_EXTERN_C void ES__solids_init();
// Records that the checks of solid entities are initialised; the query answers whether they are.
BRAKKA_EXTERN_C void ES__init_solid_checkers();
BRAKKA_EXTERN_C bool ES_solid_checkers_initialised();

// ---- Kernel tag -------------------------------------------------------------------------------
// The kernel tag of a solid entity; an occurrence answers its prototype's.
BRAKKA_EXTERN_C int ES_solid_ask_gemkor_tag(unsigned int tag);
BRAKKA_EXTERN_C void es7010(const unsigned int* tag, int* kernel_tag);
BRAKKA_EXTERN_C void es7010_occ(const unsigned int* tag, int* kernel_tag);
// As es7010, but the entity (or an occurrence's prototype) must lie in the work part (660018).
BRAKKA_EXTERN_C void es7010_no_occ(const unsigned int* tag, int* kernel_tag);
// Writes the kernel tag and enters the entity in the kernel tag table.
BRAKKA_EXPORT void es_solid_store_gemkor_tag(Kora::Solid::Topol* entity, int kernel_tag);

// ---- Elements of a body -----------------------------------------------------------------------
BRAKKA_EXTERN_C void ES_solid_ask_body(unsigned int tag, unsigned int* body);
BRAKKA_EXTERN_C unsigned int ES_solid_ask_parent_body(unsigned int tag);
// The body of a face or edge through the kernel (0 when none).
BRAKKA_EXTERN_C void es7009(const unsigned int* tag, unsigned int* body);
// Faces (edges) of a body in set order, awake first; the array is the caller's (SM_free), null
// when the count is 0. Faces come in persistent memory.
BRAKKA_EXTERN_C void ES_solid_ask_faces(unsigned int body, bool include_sleeping, int* count, unsigned int** faces);
BRAKKA_EXTERN_C void ES_solid_ask_edges(unsigned int body, bool include_sleeping, int* count, unsigned int** edges);
// Awake, then sleeping elements, then the body itself with `include_self`.
BRAKKA_EXTERN_C void ES_solid_ask_elements(unsigned int body, bool include_self, int* count, unsigned int** elements);
BRAKKA_EXTERN_C int ES_solid_ask_num_faces(unsigned int body, bool include_sleeping);
BRAKKA_EXTERN_C int ES_solid_ask_num_edges(unsigned int body, bool include_sleeping);
// Makes the element sets that do not exist yet.
BRAKKA_EXTERN_C void ES_solid_body_cre_element_sets(unsigned int body);
BRAKKA_EXTERN_C bool ES_solid_is_body_empty(unsigned int body);
BRAKKA_EXTERN_C bool ES_solid_is_element(unsigned int tag);
BRAKKA_EXTERN_C bool ES_solid_is_a_body(unsigned int tag);
BRAKKA_EXTERN_C bool ES_solid_is_a_face(unsigned int tag);
BRAKKA_EXTERN_C bool ES_solid_is_a_edge(unsigned int tag);

// Puts an element in a body (its awake or sleeping set) and makes the body its parent; takes it
// out of the sets of a former parent. Used by the makers of solid entities.
BRAKKA_EXPORT void ES_solid_add_element(unsigned int body, unsigned int element, bool asleep);

// ---- Ids, extra elements, boxes ---------------------------------------------------------------
BRAKKA_EXTERN_C int ES_solid_ask_body_id(unsigned int body);
BRAKKA_EXTERN_C void ES_solid_set_body_id(unsigned int body, int id);
BRAKKA_EXTERN_C void ES_add_extra_element(unsigned int body, unsigned int element);
BRAKKA_EXTERN_C void ES_remove_extra_element(unsigned int body, unsigned int element);
BRAKKA_EXTERN_C bool ES_is_extra_element_set(unsigned int body);
BRAKKA_EXTERN_C bool ES_is_member_of_extra_element_set(unsigned int body, unsigned int element);

using ES_solid_body_box_fn_t = bool (*)(Kora::Solid::Body* body, Kora::VIEW_base* view,
                                        Kora::Math::TransformMatrix* transform, BOX3_s* box);
// Replaces the alternate box algorithm; answers the one registered before.
BRAKKA_EXPORT ES_solid_body_box_fn_t ES_solid_register_alternate_body_box_algorithm(ES_solid_body_box_fn_t fn);
BRAKKA_EXPORT bool ES_solid_ask_alternate_algorithm_body_box(unsigned int tag, Kora::VIEW_base* view,
                                                             Kora::Math::TransformMatrix* transform, BOX3_s* box);
BRAKKA_EXPORT bool ES_solid_ask_alternate_algorithm_body_box_p(Kora::Solid::Body* body, Kora::VIEW_base* view,
                                                               Kora::Math::TransformMatrix* transform, BOX3_s* box);
BRAKKA_EXTERN_C bool ES_solid_ask_cached_body_box(unsigned int tag, double box[6]);
// The loaded bodies of the part that a model reference set holds, each once (SM array, the
// caller frees it).
BRAKKA_EXTERN_C void ES_solid_ask_model_bodies(unsigned int part, int* count, unsigned int** bodies);
// A sheet body whose kernel body has no laminar edges.
BRAKKA_EXTERN_C bool ES_solid_is_sheet_body_closed(unsigned int tag);

// Hands out a vector of tags: the count, and (when asked) null for none or a persistent SM array.
BRAKKA_EXPORT void copy_tag_vector_to_persistent_array(const std::vector<unsigned int>& tags, int* count,
                                                       unsigned int** array);

// ---- Names and flatness -----------------------------------------------------------------------
// The part's solid entities of the subtype whose user name is exactly `name` (SM array, the
// caller's whenever the part has entities of the subtype, also when none matched); answers
// whether any matched.
BRAKKA_EXPORT bool ES_solid_find_solid_entity_from_name(unsigned int part, const Kora::UString& name, int subtype,
                                                        unsigned int** entities, int* count);
// The bodies of that name; an empty name answers false without searching.
BRAKKA_EXPORT bool ES_solid_get_body_from_name(unsigned int part, const Kora::UString& name, unsigned int** bodies,
                                               int* count);
// Whether every face of the sheet body lies flat, all in parallel planes: tolerances[0] is a
// length, tolerances[1] an angular tolerance as 1 - cos. Status 1 when the kernel gives no faces.
BRAKKA_EXTERN_C bool ES_solid_is_sheet_body_flat(unsigned int tag, const double tolerances[2], int* status);

// Entity forms (the body-kind tests ES_solid_is_a_solid_body, ES_solid_is_a_sheet_body, ...), sleep
// state and loading of solids.
#include <es_solid_forms.h>

// Display data and density of solids.
#include <es_density.h>
#include <es_grid_counts.h>
#include <es_solid_colors.h>
#include <es_translucency.h>
