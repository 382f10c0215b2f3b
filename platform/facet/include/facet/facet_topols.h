// Faceted bodies of the host's facet library (Kora::FACET::body, entity type 139 subtype 3): a faceted
// representation made for a solid body or face, which the library marks modified when the
// display data of its source change, and the display word it carries.
#pragma once

#include <kora/rm.h>
#include <kora/tag.h>

namespace Kora::FACET {

// "Kora::FACET::body": a record-manager entity of its part, made for a source entity or standing
// alone (a facet model, as JT import makes them); filed and undone with the part.
class body : public RM_displayable_entity {
 public:
  body(OM::ClassIdentifier class_id, void* argument) : RM_displayable_entity(class_id, argument) {}
  // A solid's faceted body shows the solid: it answers the live solid body it was made for, so
  // whatever asks which body an entity belongs to (a context leaving out bodies an override took)
  // treats the two alike; NULL_TAG for a stand-alone body or one made for a face.
  tag_t ask_body_of_element() const override;
  tag_t m_source = NULL_TAG;   // the solid body or face it was made for (none for a standalone body)
  bool m_loaded = true;        // its facets are loaded
  bool m_modified = false;     // to be faceted again
  bool m_out_of_date = false;  // known to be out of date already
  int32_t m_transl = 0;        // the display word handed to it
  // The mesh of a facet model: positions and unit normals (three doubles each), the facets as
  // runs of vertex and normal indices (normal -1: none) with their hints, and face colour runs
  // (first facet, palette colour, translucency percentage).
  OM::RealVla m_positions;
  OM::RealVla m_normals;
  OM::IntVla m_facetStarts;
  OM::IntVla m_facetVertices;
  OM::IntVla m_facetNormals;
  OM::IntVla m_facetHints;
  OM::IntVla m_colourRuns;
  char* m_sourceName = nullptr;
  double m_bbox[6] = {0, 0, 0, 0, 0, 0};
  int32_t m_modelArgs[2] = {0, 0};
  bool m_topologyBuilt = false;     // the facets were joined into a topology
  bool m_topologyDone = false;      // topology creation was declared done
  double m_smoothEdgeAngle = -1.0;  // edges between facets within this angle are hidden (-1: none)
  bool m_jtStandAlone = false;      // a JT-derived body without a precise counterpart
  int32_t m_kernelBody = 0;         // the kernel body the model stands for (0: none)
  OM::Object* m_shedMaterial = nullptr;  // the SHED material the display shows on it
  // Tracking names JT import writes: the body's own visible-node name, and on an override body the
  // visible-node name of the body it replaces (null: none).
  char* m_visNodeName = nullptr;
  char* m_overriddenVisNodeName = nullptr;
  // The SHED material (NULL_TAG: none).
  tag_t GetSHEDMaterial() const { return m_shedMaterial != nullptr ? m_shedMaterial->askTag() : NULL_TAG; }
  static OM::AttributeId m_sourceAttId, m_loadedAttId, m_modifiedAttId, m_out_of_dateAttId, m_translAttId,
      m_positionsAttId, m_normalsAttId, m_facetStartsAttId, m_facetVerticesAttId, m_facetNormalsAttId,
      m_facetHintsAttId, m_colourRunsAttId, m_sourceNameAttId, m_bboxAttId, m_modelArgsAttId, m_topologyBuiltAttId,
      m_topologyDoneAttId, m_smoothEdgeAngleAttId, m_jtStandAloneAttId, m_kernelBodyAttId, m_shedMaterialAttId,
      m_visNodeNameAttId, m_overriddenVisNodeNameAttId;
};
extern OM::ClassIdentifier bodyClassId;

}  // namespace Kora::FACET

constexpr int FACET_ENTITY_TYPE = 139;
constexpr int FACET_BODY_SUBTYPE = 3;
constexpr int FACET_ERR_NOT_FACETED_BODY = 905001;  // the tag names no faceted body

// A faceted body of the source entity (NULL_TAG: a standalone one) in the source's part (the work
// part for none).
tag_t FACET_create_body(tag_t source);
// The loaded faceted bodies made for the entity, in order of creation: an SM array the caller
// frees (count 0 and null when none).
void FACET_ask_loaded_dep_topols(tag_t entity, int* count, tag_t** topols);
// Gives a faceted body the SHED material the display shows on it (NULL_TAG: none).
void FACET_set_shed_material(tag_t topol, tag_t shed_material);
void FACET_set_topology_modified(tag_t topol);
bool FACET_is_topology_modified(tag_t topol);
bool FACET_is_topology_out_of_date(tag_t topol);
void FACET_set_topology_out_of_date(tag_t topol, bool out_of_date);
void FACET_set_topology_loaded(tag_t topol, bool loaded);
// The display word (translucency, partial shading, face analysis) of a faceted body.
void FACET_set_body_transl(tag_t body, int word);
int FACET_ask_body_transl(tag_t body);

// ---- Facet models: meshes of faceted bodies -------------------------------------------------------
// A facet the library cannot take: fewer than three vertices, an index of no vertex or normal, or
// one vertex twice.
constexpr int FACET_ERR_BAD_FACET = 1165007;

// A standalone facet model in the part (NULL_TAG: the work part) with the source name, the box
// (six doubles, minimum then maximum; null: none) and two integers of its maker, kept as given.
tag_t FACET_create_model_with_bbox(tag_t part, const char* source_name, const double* bbox, int first, int second);
// The index of the position in the model, added when no vertex has exactly that position.
int FACET_ask_vertex_index(tag_t model, const double position[3]);
// The index of the unit normal in the model, added when no normal is exactly that one.
int FACET_ask_vertex_normal_index(tag_t model, const double normal[3]);
// Adds a facet of `count` vertices (normal index -1: none; hints may be null) and answers its id
// (the facet's number from 0). Raises FACET_ERR_BAD_FACET.
int FACET_topol_add_fct_with_hints(tag_t model, int count, const int* vertices, const int* normals, const int* hints);
int FACET_ask_number_of_facets(tag_t model);
// The facets from `first_facet` on take the colour and translucency (until a later run begins).
void FACET_set_next_face_color_and_translucency(tag_t model, int first_facet, int colour, int translucency);
// The colour and translucency of a facet (-1 and 0 when no run covers it).
void FACET_ask_face_color_and_translucency(tag_t model, int facet, int* colour, int* translucency);
// The vertices of a facet: its count, and its positions into `positions` (3 * count doubles) and
// its normal indices into `normals` when they are not null and hold `capacity` vertices.
int FACET_ask_facet_vertices(tag_t model, int facet, int capacity, double* positions, int* normals);
// Joins the facets into the model's topology.
void FACET_rebuild_topology(tag_t model);
// The id of the facet after `facet` (-1: the first), -1 when there is none.
int FACET_ask_next_facet(tag_t model, int facet);
void FACET_hide_smooth_edges(tag_t model, double angle);
double FACET_ask_smooth_edge_angle(tag_t model);
void FACET_set_topology_creation_done(tag_t model);
bool FACET_is_topology_creation_done(tag_t model);
void FACET_set_jt_derived_stand_alone(tag_t model, bool stand_alone);
bool FACET_is_jt_derived_stand_alone(tag_t model);
// The model stands for the kernel body (it is that body's facet topology).
void FACET_set_facet_topol_for_pk_body(int kernel_body, tag_t model);
// Whether the model may stand for the kernel body: it stands for no other one and the body lives.
bool FACET_can_associate_with_pk_body(tag_t model, int kernel_body);
// The facet model that stands for the kernel body, NULL_TAG when none.
tag_t FACET_ask_facet_topol_of_pk_body(int kernel_body);
// Forgets which kernel body each facet model stands for; true when a model stood for one.
bool FACET_empty_qw_body_to_facet_body_map();
// The facet model that stands for the solid's kernel body becomes the solid's faceted body: it is
// made for the solid from now on. Nothing when no model stands for that body.
void FACET_inherit_facet_topol_from_qw_body_of_solid(tag_t solid);
// Whether the tag names a faceted body.
bool FACET_is_facet_body(tag_t tag);
// Gives the faceted body its visible-node name and the visible-node name of the body it overrides
// (null or empty: that name is left unset), filed and undone with the body.
void FACET_set_tracking_names(tag_t body, const char* vis_node_name, const char* overridden_vis_node_name);
