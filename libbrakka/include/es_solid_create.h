// Creating solid entities: the display property set new solids are made with, the creators of
// bodies, faces, edges and silhouettes (default, imported and copied display data and density) with
// the legacy routines es7000 to es7008, the making of the faces and edges of a kernel body (qxsubb),
// and the creation of a body with its faces and edges for a kernel body produced by a modelling
// operation (display data inherited from a parent body, taken from the part defaults or from the
// owning body) or from a description made outside the kernel.
#pragma once

#include <brakka_export.h>
#include <es_translucency.h>
#include <kora/sm.h>

#include <vector>

namespace Kora::Solid {
struct BodyCreationData;
class Body;
}  // namespace Kora::Solid

// The display properties a solid is made with; each field is applied only when it is present.
struct ES_solid_display_props {
  bool color_present = false;
  bool grid_counts_present = false;
  bool translucency_present = false;
  bool partial_shading_present = false;
  bool face_analysis_present = false;
  int color = 0;  // palette colour; 32767 makes a face show its body's colour
  int grid_counts[2] = {0, 0};
  int translucency = 0;  // 0 to 100, 254 inherited
  ES_partial_shading_with_inheritance_t partial_shading = ES_partial_shading_off;
  ES_face_analysis_with_inheritance_t face_analysis = ES_face_analysis_off;
};

// Host error of the creators (with ES_ERR_NOT_GEMKOR_ENTITY and ES_ERR_OCCURRENCE_PASSED).
constexpr int ES_DEFAULT_FONT = 0;

// ---- Creators -----------------------------------------------------------------------------------
// A body (subtype 0), face (2), edge (3) or silhouette (4) of the kernel tag in the current part
// with default display properties of a new solid and the default density; colour 0 keeps what the
// display data give a face.
BRAKKA_EXTERN_C void ES_create_def_solid_subentity(int subtype, int colour, int kernel_tag, unsigned int* entity);
// The same with the display properties of an imported body (the kernel body's density and name,
// the kernel face's display attributes).
BRAKKA_EXTERN_C void ES_create_imp_solid_subentity(int subtype, int colour, int kernel_tag, unsigned int* entity);
// With the given display property set.
BRAKKA_EXPORT unsigned int ES_create_def_solid_with_disp_props(int subtype, const ES_solid_display_props& props,
                                                               int kernel_tag);
// A body that gets no occurrences, with its faces and edges; with `clear_occurrence_flag` it can
// never get any.
BRAKKA_EXTERN_C void ES_create_body_without_occ(const int* kernel_body, unsigned int* entity,
                                                bool clear_occurrence_flag);
// A body copied or promoted from a base body: its display data, its faces' (new kernel face i
// from base kernel face i) and its edges.
BRAKKA_EXPORT void ES_create_copied_solids(int kernel_body, int face_count, const int* new_faces, const int* base_faces,
                                           unsigned int base_body, bool promote, unsigned int* body);
// A promoted body copied again from its base body: it takes the new kernel body (and keeps its tag).
// Each of its elements that copied a base element still there (kept_copies[k] copied
// kept_bases[k]) takes the new kernel element copying that base element's kernel element, and keeps
// its tag; its other faces and edges go, and the missing ones are made as ES_create_copied_solids
// makes them.
BRAKKA_EXPORT void ES_recopy_promoted_solid(unsigned int body, int kernel_body, int face_count, const int* new_faces,
                                            const int* base_faces, unsigned int base_body, int kept_count,
                                            const unsigned int* kept_bases, const unsigned int* kept_copies);
// An element that exists only asleep, of the body.
BRAKKA_EXTERN_C unsigned int ES_create_sleepy_face(unsigned int body);
BRAKKA_EXTERN_C unsigned int ES_create_sleepy_edge(unsigned int body);

// ---- Legacy routines (every argument by address) ----------------------------------------------
// A body and its faces and edges.
BRAKKA_EXTERN_C void es7000(const int* kernel_body, unsigned int* entity);
// Gives an existing solid entity a kernel tag (and a body its faces and edges).
BRAKKA_EXTERN_C void es7001(const int* kernel_tag, const unsigned int* entity);
BRAKKA_EXTERN_C void es7003(const int* subtype, const int* colour, const int* kernel_tag, unsigned int* entity);
// A body with the display values given: layer, colour, line font, width.
BRAKKA_EXTERN_C void es7004(const int* kernel_body, const int* layer, const int* colour, const int* font,
                            const int* width, unsigned int* entity);
// The entity of a kernel face (kind 5004) or edge (any other kind) of a body that has one.
BRAKKA_EXTERN_C void es7006(const int* kernel_tag, const int* kind, unsigned int* entity);
// es7000 and the body's unparametrized feature; `status` non-zero when the feature was not made.
BRAKKA_EXTERN_C void es7008(int kernel_body, unsigned int* entity, int* status);
// The faces, then the edges of the kernel body as entities of the solid body, with the body's
// layer, blank status, width and font, each face showing the body's colour, translucency, partial
// shading and face analysis; status 0 or a failure's code less 820000.
BRAKKA_EXTERN_C void qxsubb(const unsigned int* body, const int* kernel_body, int* status);

// ---- Solids of new kernel bodies ------------------------------------------------------------------
using ES_tag_vector = std::vector<unsigned int, Kora::Memory::SMAlloc<unsigned int>>;
using ES_kernel_tag_vector = std::vector<int, Kora::Memory::SMAlloc<int>>;
// Faces added to an existing body inherit the parent body's properties when the mode is 1.
enum ES_face_creation_mode_t : int { ES_FACE_CREATION_DEFAULT = 0, ES_FACE_CREATION_INHERIT = 1 };
BRAKKA_EXPORT void ES_set_face_creation_mode(ES_face_creation_mode_t mode);
BRAKKA_EXPORT ES_face_creation_mode_t ES_ask_face_creation_mode();
// Makes the entities of a new kernel body (0 for none) and of new kernel faces and edges (either
// vector may be null) in the work part; the out vectors are appended to. Parent 0: the body that
// the feature being built works on. Answers 0.
BRAKKA_EXPORT int ES_create_solids_from_gemkor(int kernel_body, const ES_kernel_tag_vector* faces,
                                               const ES_kernel_tag_vector* edges, bool log_for_update, bool leave_layer,
                                               unsigned int* body, ES_tag_vector* new_faces, ES_tag_vector* new_edges,
                                               unsigned int parent);
BRAKKA_EXPORT int ES_create_solids_from_gemkor(int kernel_body, const ES_kernel_tag_vector* faces,
                                               const ES_kernel_tag_vector* edges, unsigned int* body,
                                               ES_tag_vector* new_faces, ES_tag_vector* new_edges);
BRAKKA_EXPORT int ES_create_solids_from_gemkor(int kernel_body, const ES_kernel_tag_vector* faces,
                                               const ES_kernel_tag_vector* edges, bool log_for_update,
                                               unsigned int* body, ES_tag_vector* new_faces, ES_tag_vector* new_edges);
// A body with its faces and edges from a description, with kernel tag -2 and no table entries.
BRAKKA_EXPORT void ES_create_solids_from_data(const Kora::Solid::BodyCreationData& data, unsigned int* body,
                                              ES_tag_vector* faces, ES_tag_vector* edges);
BRAKKA_EXPORT void ES_set_bbox_on_externally_created_solid_body(const double box[6], Kora::Solid::Body* body);
