// Entities of the annotation, drafting, CAE, section and routing modules as far as the host's
// placement of attribute displays reads them: each keeps the points it is placed by, and answers
// the module's own location query. Also the attribute text points of objects per view sequence.
#pragma once

#include <kora/rm.h>
#include <kora/tag.h>

#include <set>

// Entity types.
constexpr int ANNOT_ENTITY_TYPE = 25;       // annotations (notes, labels)
constexpr int DIMENSION_ENTITY_TYPE = 10;   // dimensions; subtype 0 the legacy linear kind
constexpr int BOUNDARY_ENTITY_TYPE = 14;    // drafting boundaries with a leader arrow
constexpr int CENTRELINE_ENTITY_TYPE = 29;  // centre lines between two points
constexpr int CAEGEOM_ENTITY_TYPE = 31;     // CAE geometry: subtype 9 face, 10 edge, 12 body
constexpr int CAEGEOM_FACE_SUBTYPE = 9;
constexpr int CAEGEOM_EDGE_SUBTYPE = 10;
constexpr int CAEGEOM_BODY_SUBTYPE = 12;
constexpr int MESHPOINT_ENTITY_TYPE = 34;  // CAE mesh points
constexpr int SXLINE_ENTITY_TYPE = 202;    // section lines
constexpr int ROUTING_STOCK_TYPE = 220;    // routing stock, ports and control points
constexpr int ROUTING_PORT_TYPE = 221;
constexpr int ROUTING_CONTROL_POINT_TYPE = 225;

constexpr int LOCATED_ERR_WRONG_KIND = 656170;  // a tag that is not an entity of the kind the query reads
constexpr int LOCATED_ERR_BAD_DATA = 656171;    // points that are not finite, or a bad subtype or count

namespace Kora {
// What every entity of this family holds: up to 12 doubles, their meaning by kind (below).
class LocatedEntity : public RM_displayable_entity {
 public:
  LocatedEntity(OM::ClassIdentifier class_id, void* argument) : RM_displayable_entity(class_id, argument) {}
  double values[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  int32_t count = 0;      // boundaries: how many of the points are used
  tag_t view = NULL_TAG;  // boundaries: the view they are drawn in (NULL_TAG: every view)
  static inline OM::AttributeId valuesAttId, countAttId, viewAttId;
};

// Annotations: the annotation class, from which the annotation module derives its kinds. Its own
// location query gives its origin.
class ANNOT_annotation : public LocatedEntity {
 public:
  ANNOT_annotation(OM::ClassIdentifier class_id, void* argument) : LocatedEntity(class_id, argument) {}
  void AskLocation(double point[3]) const;
  // Whether the annotation is PMI: placed in the model, not in a drawing's views.
  bool IsPMI() const;
  // PMI that another part's PMI gives this part (it follows its source, ANN_is_inherited_pmi), and
  // an annotation the annotation module keeps after what it annotated went (ANN_RETAIN_...).
  int32_t inherited_pmi = 0;
  int32_t retained = 0;
  static inline OM::AttributeId inherited_pmiAttId, retainedAttId;
};
}  // namespace Kora
extern Kora::OM::ClassIdentifier ANNOT_annotationClassId;
// A note: the annotation kind the stand-in makes, at the origin given.
tag_t ANNOT_create_note(tag_t part, const double origin[3]);
// A live annotation (type 25) of any kind.
bool ANNOT_is_annotation(tag_t object);
// A weld symbol: an annotation kind of its own, of its own subtype of the annotation type.
constexpr int ANNOT_WELD_SUBTYPE = 3;
tag_t ANN_WELD_create_symbol(tag_t part, const double origin[3]);
bool ANN_WELD_is_weld(tag_t object);
// The inherited and retained states of an annotation (false for anything else); setting them on
// another object raises LOCATED_ERR_WRONG_KIND. Both are undone and filed with the annotation.
bool ANN_is_inherited_pmi(tag_t object);
void ANN_set_inherited_pmi(tag_t annotation, bool inherited);
bool ANN_RETAIN_is_object_retained(tag_t object);
void ANN_RETAIN_set_retained(tag_t annotation, bool retained);
// An annotation moved (move 1) or copied (move 0) by a 3 x 4 matrix by rows (the linear part and
// the translation in the last column): its origin is mapped. A copy is a new annotation of the same
// kind, subtype, part and layer, neither inherited nor retained. LOCATED_ERR_WRONG_KIND for
// another object.
void TRANS_apply_to_annotation(const tag_t* annotation, const double matrix[12], const int* move,
                               tag_t* new_annotation);

// A legacy surface finish symbol: the annotation kind of older parts (subtype 7 of the annotation
// type) that newer finish symbols replace; it can be read and shown but takes no new objects.
constexpr int ANNOT_LEGACY_FINISH_SUBTYPE = 7;
tag_t ANN_FINISH_create_legacy_symbol(tag_t part, const double origin[3]);
// A live legacy surface finish symbol.
bool ANN_FINISH_is_finish_symbol(tag_t object);

// ---- Dimensions (type 10): an origin and a text origin ------------------------------------------
tag_t DIM_create(tag_t part, int subtype, const double origin[3], const double text_origin[3]);
// The origin of a legacy linear dimension (subtype 0) / the text origin of any dimension.
void es1018(const tag_t* dimension, double origin[3]);
void es1013(const tag_t* dimension, double text_origin[3]);

// ---- Ordinate origins (type 10, subtype 18) -------------------------------------------------------
// The origin an ordinate dimension set measures from: a dimension at the origin point whose
// definition is a parameter of a kind (the drafting module's number; kind 4 shows the origin's
// name). A negative kind is LOCATED_ERR_BAD_DATA.
constexpr int DIM_ORDINATE_ORIGIN_SUBTYPE = 18;
tag_t DIM_create_ordinate_origin(tag_t part, int parameter_kind, const double origin[3]);
bool DIM_is_ordinate_origin(tag_t tag);
// The kind of the origin's parameter; LOCATED_ERR_WRONG_KIND for a tag that is no ordinate origin.
int DIM_ask_ordinate_origin_parameter_kind(tag_t origin);

// ---- Feature dimensions (type 10): the dimensions by which a feature shows and edits its
// parameters (subtype 19). Each names its feature (a deleted feature leaves it naming none).
constexpr int DIM_FEATURE_DIMENSION_SUBTYPE = 19;
tag_t DIM_create_feature_dimension(tag_t part, tag_t feature, const double origin[3], const double text_origin[3]);
// The feature the dimension belongs to, NULL_TAG when it is gone; LOCATED_ERR_WRONG_KIND for a tag
// that is no feature dimension.
tag_t DIM_ask_feature_of_dimension(tag_t dimension);
namespace Kora::ModlFeature {
// A live feature dimension.
bool IsFeatureDimension(tag_t object);
// Whether the dimension may go: not while its feature lives and is not itself being deleted, since
// the feature's parameter would lose the dimension it is edited by. True for any other tag.
bool IsDimensionDeletable(tag_t dimension);
}  // namespace Kora::ModlFeature

// ---- Drafting boundaries (type 14): the view they are drawn in and up to four points ------------
tag_t BNDRY_create(tag_t part, tag_t view, int n_points, const double points[12]);
// The boundary's view and point count / its points (three doubles each).
void es1402(const tag_t* boundary, tag_t* view, int* n_points);
void es1412(const tag_t* boundary, const int* n_points, double points[12]);
// Where the leader arrow of a boundary read as above shows in a view: at its first point when the
// view is the boundary's own or the boundary is drawn in every view (NULL_TAG), else at the point
// the boundary's points centre on; the origin for a boundary without points.
void dss_bndry_ftn_ask_arrow_data(tag_t view, tag_t boundary_view, int n_points, const double points[12],
                                  double point[3]);

// ---- Centre lines (type 29): two end points -------------------------------------------------------
tag_t CENTRELINE_create(tag_t part, const double start[3], const double end[3]);
void es2901(const tag_t* centreline, double start[3], double end[3]);

// ---- CAE geometry (type 31) and mesh points (type 34) ---------------------------------------------
// A CAE face, edge or body (subtype 9, 10 or 12) with its box (minimum corner, maximum corner).
tag_t CAEGEOM_create(tag_t part, int subtype, const double box[6]);
// The box of a CAE face / edge / body (LOCATED_ERR_WRONG_KIND for another subtype).
void CAEGEOM_UTILITY_face_ask_bounding_box(tag_t face, double box[6]);
void CAEGEOM_UTILITY_edge_ask_bounding_box(tag_t edge, double box[6]);
void CAEGEOM_UTILITY_body_ask_bounding_box(tag_t body, double box[6]);
tag_t CAEGEOM_create_meshpoint(tag_t part, const double point[3]);
void CAEGEOM_UTILITY_meshpoint_ask_coordinates(tag_t meshpoint, double point[3]);

// ---- Section lines (type 202) ---------------------------------------------------------------------
// Twelve values: the start, the end, the viewing direction and the label location.
tag_t SXLINE_create(tag_t part, const double values[12]);
void sx_ftn_ask_sxline(tag_t sxline, double values[12]);

// ---- Routing objects (types 220, 221, 225) --------------------------------------------------------
tag_t ROUTE_create_object(tag_t part, int type, const double location[3]);
namespace Kora::Routing {
class ModuleRoot {
 public:
  // The location of a routing object of the type given (LOCATED_ERR_WRONG_KIND when the object is
  // no routing object of that type).
  void AskLocation(tag_t object, int type, double point[3]) const;
  // Whether the object is a live routing stock, port or control point.
  bool IsRoutingObject(tag_t object) const;
  // The solid bodies the routing module keeps as its own (the bodies of its stock): it claims them
  // from ClaimObject on while they live, until it lets them go.
  void ClaimObject(tag_t object, bool claim);
  bool OwnsObject(tag_t object) const;

 private:
  std::set<tag_t> claimed_;
};
}  // namespace Kora::Routing
namespace Kora::Part {
Kora::Routing::ModuleRoot* AskRoutingModuleRoot();
}  // namespace Kora::Part

// ---- Attribute text points --------------------------------------------------------------------------
// The view sequence of the work view: 1 while a work view is set, 0 (all views) when none.
int DSS_VIEW_ask_work_vseq();
// The text point of an object's attributes in a view sequence (model coordinates). An object keeps
// one per sequence (ATP_set_atp); with none for the sequence, the one of sequence 0; with neither,
// the origin. `mode` 0 answers model coordinates, the only mode this host has. Points of dead
// objects are forgotten.
void ATP_set_atp(tag_t object, int vseq, const double point[3]);
void ATP_ask_atp(tag_t object, int vseq, int mode, double point[3]);
