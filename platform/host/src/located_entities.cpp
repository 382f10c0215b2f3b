// Annotations, dimensions, drafting boundaries, centre lines, CAE geometry and mesh points, section
// lines and routing objects with their location queries, and the attribute text points of objects.
#include <kora/dss_view.h>
#include <kora/error.h>
#include <kora/es_entity_display.h>
#include <kora/located_entities.h>
#include <kora/om.h>
#include <kora/rm.h>
#include <kora/update_log.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace Kora {
// Keeps drawing and model objects that are little more than a position: up to twelve reals, a
// count and a view in one base class, with subclasses that mainly tell the kinds apart. The
// creators check their input and go through Make, which builds the object and stores its reals;
// most location queries go through Need, which checks class and subtype, and Copy, which picks out
// a slice. What the reals mean is agreed only between a creator and its query, so both must change
// together. Attribute text points and routing claims are kept apart from the objects, in
// process-wide containers.
class DimensionEntity : public LocatedEntity {
 public:
  using LocatedEntity::LocatedEntity;
};
class DIM_ordinate_origin : public DimensionEntity {
 public:
  using DimensionEntity::DimensionEntity;
  // Not negative when set by DIM_create_ordinate_origin, which refuses other values before it
  // creates anything.
  int32_t parameter_kind = 0;
  static inline OM::AttributeId parameter_kindAttId;
};
class DIM_feature_dimension : public DimensionEntity {
 public:
  using DimensionEntity::DimensionEntity;
  // May still name a feature that has died; DIM_ask_feature_of_dimension filters that case, so
  // read it through there.
  tag_t feature = NULL_TAG;
  static inline OM::AttributeId featureAttId;
};
class BoundaryEntity : public LocatedEntity {
 public:
  using LocatedEntity::LocatedEntity;
};
class CentrelineEntity : public LocatedEntity {
 public:
  using LocatedEntity::LocatedEntity;
};
class CAEGEOM_entity : public LocatedEntity {
 public:
  using LocatedEntity::LocatedEntity;
};
class CAEGEOM_meshpoint : public LocatedEntity {
 public:
  using LocatedEntity::LocatedEntity;
};
class SXLINE_entity : public LocatedEntity {
 public:
  using LocatedEntity::LocatedEntity;
};
class ANNOT_note : public ANNOT_annotation {
 public:
  using ANNOT_annotation::ANNOT_annotation;
};
class ANNOT_weld_symbol : public ANNOT_annotation {
 public:
  using ANNOT_annotation::ANNOT_annotation;
};
namespace Routing {
// Stock, port and control point share this one C++ type. Only the registered class id tells them
// apart, so a C++ cast cannot tell a stock from a port.
class RoutingObject : public LocatedEntity {
 public:
  using LocatedEntity::LocatedEntity;
};
}  // namespace Routing
}  // namespace Kora

Kora::OM::ClassIdentifier ANNOT_annotationClassId = 0;

namespace {

using Kora::LocatedEntity;

Kora::OM::ClassIdentifier g_base = 0, g_note = 0, g_dim = 0, g_bndry = 0, g_cline = 0, g_cae = 0, g_mesh = 0, g_sx = 0,
                          g_stock = 0, g_port = 0, g_control = 0, g_ordinate_origin = 0, g_feature_dimension = 0, g_weld = 0;

// The values are attributes, so that undo and part files carry them.
const Kora::OM::AttributeDescriptor kAttributes[] = {
    {&g_base, &LocatedEntity::valuesAttId, "values", nullptr, nullptr, 1, OM_ATT_REAL, 12, 0, 0,
     Kora::OM::AccessMember<&LocatedEntity::values>},
    {&g_base, &LocatedEntity::countAttId, "count", nullptr, nullptr, 2, OM_ATT_INT, 0, 0, 0,
     Kora::OM::AccessMember<&LocatedEntity::count>},
    {&g_base, &LocatedEntity::viewAttId, "view", nullptr, nullptr, 3, OM_ATT_TAG, 0, 0, 0,
     Kora::OM::AccessMember<&LocatedEntity::view>},
};

// Both flags are stored as the integers 0 and 1, and the queries take anything but 0 as set.
const Kora::OM::AttributeDescriptor kAnnotationAttributes[] = {
    {&ANNOT_annotationClassId, &Kora::ANNOT_annotation::inherited_pmiAttId, "inherited_pmi", nullptr, nullptr, 1,
     OM_ATT_INT, 0, 0, 0, Kora::OM::AccessMember<&Kora::ANNOT_annotation::inherited_pmi>},
    {&ANNOT_annotationClassId, &Kora::ANNOT_annotation::retainedAttId, "retained", nullptr, nullptr, 2, OM_ATT_INT, 0,
     0, 0, Kora::OM::AccessMember<&Kora::ANNOT_annotation::retained>},
};

const Kora::OM::AttributeDescriptor kOrdinateOriginAttributes[] = {
    {&g_ordinate_origin, &Kora::DIM_ordinate_origin::parameter_kindAttId, "parameter_kind", nullptr, nullptr, 1,
     OM_ATT_INT, 0, 0, 0, Kora::OM::AccessMember<&Kora::DIM_ordinate_origin::parameter_kind>},
};

const Kora::OM::AttributeDescriptor kFeatureDimensionAttributes[] = {
    {&g_feature_dimension, &Kora::DIM_feature_dimension::featureAttId, "feature", nullptr, nullptr, 1, OM_ATT_TAG, 0, 0,
     0, Kora::OM::AccessMember<&Kora::DIM_feature_dimension::feature>},
};

// Builds the registration record of one class. T supplies the construct and size functions, and
// the address of the id selects the attribute table. Classes without a table of their own add no
// attributes and use those of their superclass.
template <class T>
Kora::OM::ClassRegistration Registration(const char* name, Kora::OM::ClassIdentifier* id, const char* superclass,
                                         bool abstract) {
  Kora::OM::ClassRegistration r;
  r.name = name;
  r.class_id = id;
  r.class_number = 1;
  r.superclass = superclass;
  r.schema_module = "Kora::LocatedEntities";
  // The addresses are compared, not the ids themselves: the ids all start at zero, so their values
  // could not tell the classes apart at this point.
  if (id == &g_base) {
    r.attribute_count = 3;
    r.attributes = kAttributes;
  } else if (id == &ANNOT_annotationClassId) {
    r.attribute_count = 2;
    r.attributes = kAnnotationAttributes;
  } else if (id == &g_ordinate_origin) {
    r.attribute_count = 1;
    r.attributes = kOrdinateOriginAttributes;
  } else if (id == &g_feature_dimension) {
    r.attribute_count = 1;
    r.attributes = kFeatureDimensionAttributes;
  }
  // An abstract class gets the flag in place of a construct function and a size, so only the
  // concrete classes below can be made by Make.
  if (abstract) {
    r.flags = OM_CLASS_FLAG_ABSTRACT;
  } else {
    r.create = Kora::OM::Object::CustomConstructObjectFunction<T>;
    r.size = Kora::OM::Object::SizeOfObjectFunction<T>;
  }
  return r;
}

Kora::OM::ClassRegistrant g_base_r(Registration<LocatedEntity>("Kora::LocatedEntity", &g_base,
                                                               "Kora::RM_displayable_entity", true));
Kora::OM::ClassRegistrant g_annot_r(Registration<Kora::ANNOT_annotation>("Kora::ANNOT_annotation",
                                                                         &ANNOT_annotationClassId,
                                                                         "Kora::LocatedEntity", true));
Kora::OM::ClassRegistrant g_note_r(Registration<Kora::ANNOT_note>("Kora::ANNOT_note", &g_note, "Kora::ANNOT_annotation",
                                                                  false));
Kora::OM::ClassRegistrant g_weld_r(Registration<Kora::ANNOT_weld_symbol>("Kora::ANNOT_weld_symbol", &g_weld,
                                                                         "Kora::ANNOT_annotation", false));
Kora::OM::ClassRegistrant g_dim_r(Registration<Kora::DimensionEntity>("Kora::DimensionEntity", &g_dim,
                                                                      "Kora::LocatedEntity", false));
Kora::OM::ClassRegistrant g_ordinate_origin_r(Registration<Kora::DIM_ordinate_origin>("Kora::DIM_ordinate_origin",
                                                                                      &g_ordinate_origin,
                                                                                      "Kora::DimensionEntity", false));
Kora::OM::ClassRegistrant g_feature_dimension_r(Registration<Kora::DIM_feature_dimension>(
    "Kora::DIM_feature_dimension", &g_feature_dimension, "Kora::DimensionEntity", false));
Kora::OM::ClassRegistrant g_bndry_r(Registration<Kora::BoundaryEntity>("Kora::BoundaryEntity", &g_bndry,
                                                                       "Kora::LocatedEntity", false));
Kora::OM::ClassRegistrant g_cline_r(Registration<Kora::CentrelineEntity>("Kora::CentrelineEntity", &g_cline,
                                                                         "Kora::LocatedEntity", false));
Kora::OM::ClassRegistrant g_cae_r(Registration<Kora::CAEGEOM_entity>("Kora::CAEGEOM_entity", &g_cae,
                                                                     "Kora::LocatedEntity", false));
Kora::OM::ClassRegistrant g_mesh_r(Registration<Kora::CAEGEOM_meshpoint>("Kora::CAEGEOM_meshpoint", &g_mesh,
                                                                         "Kora::LocatedEntity", false));
Kora::OM::ClassRegistrant g_sx_r(Registration<Kora::SXLINE_entity>("Kora::SXLINE_entity", &g_sx, "Kora::LocatedEntity",
                                                                   false));
Kora::OM::ClassRegistrant g_stock_r(Registration<Kora::Routing::RoutingObject>("Kora::Routing::Stock", &g_stock,
                                                                               "Kora::LocatedEntity", false));
Kora::OM::ClassRegistrant g_port_r(Registration<Kora::Routing::RoutingObject>("Kora::Routing::Port", &g_port,
                                                                              "Kora::LocatedEntity", false));
Kora::OM::ClassRegistrant g_control_r(Registration<Kora::Routing::RoutingObject>("Kora::Routing::ControlPoint",
                                                                                 &g_control, "Kora::LocatedEntity",
                                                                                 false));

// Adding up the results lets the initialiser of one constant run all the mappings during static
// initialisation. The types whose objects come with differing subtypes have a general mapping,
// with specific ones for weld symbols, ordinate origins and feature dimensions. The other types
// are mapped at subtype 0, the subtype their creators pass to Make, so a creator that changes its
// subtype needs a change here too.
const int g_mapped =
    RM_set_ambiguous_subtype_mapping(ANNOT_ENTITY_TYPE, "Kora::ANNOT_note") +
    RM_set_type_class_mapping(ANNOT_ENTITY_TYPE, ANNOT_WELD_SUBTYPE, "Kora::ANNOT_weld_symbol") +
    RM_set_ambiguous_subtype_mapping(DIMENSION_ENTITY_TYPE, "Kora::DimensionEntity") +
    RM_set_type_class_mapping(DIMENSION_ENTITY_TYPE, DIM_ORDINATE_ORIGIN_SUBTYPE, "Kora::DIM_ordinate_origin") +
    RM_set_type_class_mapping(DIMENSION_ENTITY_TYPE, DIM_FEATURE_DIMENSION_SUBTYPE, "Kora::DIM_feature_dimension") +
    RM_set_type_class_mapping(BOUNDARY_ENTITY_TYPE, 0, "Kora::BoundaryEntity") +
    RM_set_type_class_mapping(CENTRELINE_ENTITY_TYPE, 0, "Kora::CentrelineEntity") +
    RM_set_ambiguous_subtype_mapping(CAEGEOM_ENTITY_TYPE, "Kora::CAEGEOM_entity") +
    RM_set_type_class_mapping(MESHPOINT_ENTITY_TYPE, 0, "Kora::CAEGEOM_meshpoint") +
    RM_set_type_class_mapping(SXLINE_ENTITY_TYPE, 0, "Kora::SXLINE_entity") +
    RM_set_type_class_mapping(ROUTING_STOCK_TYPE, 0, "Kora::Routing::Stock") +
    RM_set_type_class_mapping(ROUTING_PORT_TYPE, 0, "Kora::Routing::Port") +
    RM_set_type_class_mapping(ROUTING_CONTROL_POINT_TYPE, 0, "Kora::Routing::ControlPoint");

// Common creator behind the kinds in this file. It stores the n reals from slot 0 on and returns
// the tag of the new entity; n must not exceed the 12 slots of the values attribute. Slots from n
// on are not written, so queries should read no further than the creator wrote.
tag_t Make(Kora::OM::ClassIdentifier class_id, tag_t part, int subtype, int n, const double* values, int count = 0) {
  // Checked before the object exists, so that a NaN or an infinity leaves no half-filled entity
  // behind.
  for (int k = 0; k < n; ++k) {
    if (!std::isfinite(values[k])) ERROR_raise(__FILE__, __LINE__, LOCATED_ERR_BAD_DATA, "Location values not finite");
  }
  auto* entity = static_cast<LocatedEntity*>(OM_create_object(class_id));
  const tag_t tag = RM_init_entity_with_subtype(entity, part, subtype);
  // Written through the attribute setters rather than into the members, as the values have to be
  // carried by undo.
  OM_set_reals(entity, LocatedEntity::valuesAttId, 0, n, values);
  OM_set_int(entity, LocatedEntity::countAttId, count);
  return tag;
}

// Turns a tag into an entity of the class asked, or of a subclass of it, and raises otherwise. A
// negative subtype accepts any subtype. Callers use the result without a check and cast it down on
// the strength of class_id, so the class passed must match the cast.
const LocatedEntity& Need(tag_t tag, Kora::OM::ClassIdentifier class_id, int subtype = -1) {
  Kora::OM::Object* object = TAG_ask_pointer_of_tag(tag);
  if (object == nullptr || !OM_is_subclass(OM_ask_object_class(object), class_id) ||
      (subtype >= 0 && RM_ask_entity_subtype(tag) != subtype)) {
    ERROR_raise(__FILE__, __LINE__, LOCATED_ERR_WRONG_KIND, "Tag %u is not an entity of the kind asked", tag);
  }
  return *static_cast<const LocatedEntity*>(object);
}

// Copies n reals starting at slot first. There is no range check here: first + n must stay within
// 12, and out must have room for n.
void Copy(const LocatedEntity& e, int first, int n, double* out) {
  for (int k = 0; k < n; ++k) out[k] = e.values[first + k];
}

}  // namespace

void Kora::ANNOT_annotation::AskLocation(double point[3]) const { Copy(*this, 0, 3, point); }

// An annotation counts as PMI exactly when its display does not depend on a view; no flag of its
// own is stored for this.
bool Kora::ANNOT_annotation::IsPMI() const { return !ES_is_view_dependent(askTag()); }

tag_t ANNOT_create_note(tag_t part, const double origin[3]) { return Make(g_note, part, 0, 3, origin); }

// Asks for more than the class: the object must also be an entity to RM. A null tag gives false
// and never reaches the tag look-up.
bool ANNOT_is_annotation(tag_t object) {
  const Kora::OM::Object* o = object == NULL_TAG ? nullptr : TAG_ask_pointer_of_tag(object);
  return o != nullptr && o->IsOfClass(ANNOT_annotationClassId) && RM_is_entity(object);
}

tag_t ANN_WELD_create_symbol(tag_t part, const double origin[3]) { return Make(g_weld, part, ANNOT_WELD_SUBTYPE, 3, origin); }

bool ANN_WELD_is_weld(tag_t object) {
  const Kora::OM::Object* o = object == NULL_TAG ? nullptr : TAG_ask_pointer_of_tag(object);
  return o != nullptr && o->IsOfClass(g_weld);
}

namespace {
// The lenient look-up, used by the flag queries, which answer false for things that are no
// annotation. NeedAnnotation is the strict one for the setters and the transformation, which raise
// instead.
Kora::ANNOT_annotation* AnnotationOrNull(tag_t object) {
  return ANNOT_is_annotation(object) ? static_cast<Kora::ANNOT_annotation*>(TAG_ask_pointer_of_tag(object)) : nullptr;
}
Kora::ANNOT_annotation& NeedAnnotation(tag_t object) {
  Kora::ANNOT_annotation* a = AnnotationOrNull(object);
  if (a == nullptr) ERROR_raise(__FILE__, __LINE__, LOCATED_ERR_WRONG_KIND, "Tag %u is no annotation", object);
  return *a;
}
}  // namespace

bool ANN_is_inherited_pmi(tag_t object) {
  const Kora::ANNOT_annotation* a = AnnotationOrNull(object);
  return a != nullptr && a->inherited_pmi != 0;
}

void ANN_set_inherited_pmi(tag_t annotation, bool inherited) {
  OM_set_int(&NeedAnnotation(annotation), Kora::ANNOT_annotation::inherited_pmiAttId, inherited ? 1 : 0);
}

bool ANN_RETAIN_is_object_retained(tag_t object) {
  const Kora::ANNOT_annotation* a = AnnotationOrNull(object);
  return a != nullptr && a->retained != 0;
}

void ANN_RETAIN_set_retained(tag_t annotation, bool retained) {
  OM_set_int(&NeedAnnotation(annotation), Kora::ANNOT_annotation::retainedAttId, retained ? 1 : 0);
}

// Moves an annotation or makes a transformed copy. The matrix is three rows of four, with the
// translation last in each row: with rows (1,0,0,5), (0,1,0,0) and (0,0,1,0), the origin (1,2,3)
// becomes (6,2,3).
void TRANS_apply_to_annotation(const tag_t* annotation, const double m[12], const int* move, tag_t* new_annotation) {
  Kora::ANNOT_annotation& a = NeedAnnotation(*annotation);
  double origin[3];
  // The whole new origin is worked out before anything is stored, since each coordinate needs all
  // three old ones.
  for (int i = 0; i < 3; ++i) {
    origin[i] = m[4 * i] * a.values[0] + m[4 * i + 1] * a.values[1] + m[4 * i + 2] * a.values[2] + m[4 * i + 3];
  }
  // A move keeps the entity and its tag, so the caller gets the same tag back. Otherwise a new
  // entity of the same class, part and subtype is made and the old one stays as it was.
  if (*move != 0) {
    OM_set_reals(&a, LocatedEntity::valuesAttId, 0, 3, origin);
    *new_annotation = *annotation;
    return;
  }
  *new_annotation = Make(OM_ask_object_class(&a), OM_ask_owning_part(&a), RM_ask_entity_subtype(*annotation), 3, origin);
  // Make knows nothing of layers, so the layer has to be carried over once the copy has its tag.
  ES_set_layer(*new_annotation, ES_ask_entity_layer(*annotation));
}

// A finish symbol has no class of its own: it is a note with a reserved subtype. A copy made by
// TRANS_apply_to_annotation keeps that subtype and so is still recognised.
tag_t ANN_FINISH_create_legacy_symbol(tag_t part, const double origin[3]) {
  return Make(g_note, part, ANNOT_LEGACY_FINISH_SUBTYPE, 3, origin);
}

bool ANN_FINISH_is_finish_symbol(tag_t object) {
  const Kora::OM::Object* o = object == NULL_TAG ? nullptr : TAG_ask_pointer_of_tag(object);
  return o != nullptr && o->IsOfClass(ANNOT_annotationClassId) &&
         RM_ask_entity_subtype(object) == ANNOT_LEGACY_FINISH_SUBTYPE;
}

// ---- Dimensions ------------------------------------------------------------------------------------------

tag_t DIM_create(tag_t part, int subtype, const double origin[3], const double text_origin[3]) {
  // Negative subtypes are refused because Need takes a negative subtype to mean any, so such a
  // dimension could not be asked for by its subtype.
  if (subtype < 0) ERROR_raise(__FILE__, __LINE__, LOCATED_ERR_BAD_DATA, "Dimension subtype %d", subtype);
  // Slots 0 to 2 hold the origin and 3 to 5 the text origin, the layout that es1018 and es1013
  // read. The ordinate origins and feature dimensions below use the same one.
  const double values[6] = {origin[0], origin[1], origin[2], text_origin[0], text_origin[1], text_origin[2]};
  return Make(g_dim, part, subtype, 6, values);
}

// Answers for dimensions of subtype 0 only and raises for others, while es1013 takes any subtype
// and the subclasses of the dimension class as well.
void es1018(const tag_t* dimension, double origin[3]) { Copy(Need(*dimension, g_dim, 0), 0, 3, origin); }

void es1013(const tag_t* dimension, double text_origin[3]) { Copy(Need(*dimension, g_dim), 3, 3, text_origin); }

tag_t DIM_create_ordinate_origin(tag_t part, int parameter_kind, const double origin[3]) {
  if (parameter_kind < 0) {
    ERROR_raise(__FILE__, __LINE__, LOCATED_ERR_BAD_DATA, "Ordinate origin parameter kind %d", parameter_kind);
  }
  // An ordinate origin has no text position of its own, so its origin fills both halves. es1013,
  // which accepts it as a dimension, then gives the origin back.
  const double values[6] = {origin[0], origin[1], origin[2], origin[0], origin[1], origin[2]};
  const tag_t tag = Make(g_ordinate_origin, part, DIM_ORDINATE_ORIGIN_SUBTYPE, 6, values);
  OM_set_int(TAG_ask_pointer_of_tag(tag), Kora::DIM_ordinate_origin::parameter_kindAttId, parameter_kind);
  return tag;
}

bool DIM_is_ordinate_origin(tag_t tag) {
  Kora::OM::Object* object = tag != NULL_TAG ? TAG_ask_pointer_of_tag(tag) : nullptr;
  return object != nullptr && OM_is_subclass(OM_ask_object_class(object), g_ordinate_origin);
}

// The class check in Need is what makes the downcast valid; a plain dimension raises here rather
// than being misread.
int DIM_ask_ordinate_origin_parameter_kind(tag_t origin) {
  return static_cast<const Kora::DIM_ordinate_origin&>(Need(origin, g_ordinate_origin)).parameter_kind;
}

// ---- Feature dimensions ------------------------------------------------------------------------------------

tag_t DIM_create_feature_dimension(tag_t part, tag_t feature, const double origin[3], const double text_origin[3]) {
  const double values[6] = {origin[0], origin[1], origin[2], text_origin[0], text_origin[1], text_origin[2]};
  const tag_t tag = Make(g_feature_dimension, part, DIM_FEATURE_DIMENSION_SUBTYPE, 6, values);
  OM_set_tag(TAG_ask_pointer_of_tag(tag), Kora::DIM_feature_dimension::featureAttId, feature);
  return tag;
}

// Gives NULL_TAG both when no feature was set and when the feature has died since. The stored tag
// itself is left unchanged.
tag_t DIM_ask_feature_of_dimension(tag_t dimension) {
  const tag_t feature = static_cast<const Kora::DIM_feature_dimension&>(Need(dimension, g_feature_dimension)).feature;
  return feature != NULL_TAG && TAG_ask_pointer_of_tag(feature) != nullptr ? feature : NULL_TAG;
}

bool Kora::ModlFeature::IsFeatureDimension(tag_t object) {
  const Kora::OM::Object* o = object == NULL_TAG ? nullptr : TAG_ask_pointer_of_tag(object);
  return o != nullptr && OM_is_subclass(OM_ask_object_class(o), g_feature_dimension);
}

// A feature dimension is held by its feature: it may go only once the feature is dead, was never
// set, or is itself logged for deletion. Other objects are not restricted here.
bool Kora::ModlFeature::IsDimensionDeletable(tag_t dimension) {
  // Must come first, because DIM_ask_feature_of_dimension raises for anything that is no feature
  // dimension.
  if (!IsFeatureDimension(dimension)) return true;
  const tag_t feature = DIM_ask_feature_of_dimension(dimension);
  return feature == NULL_TAG || UPDATE_is_object_logged_to_delete(feature);
}

// ---- Drafting boundaries -----------------------------------------------------------------------------------

tag_t BNDRY_create(tag_t part, tag_t view, int n_points, const double points[12]) {
  // Four points of three coordinates fill the 12 slots exactly. No points at all is allowed and
  // gives a boundary with count 0.
  if (n_points < 0 || n_points > 4) {
    ERROR_raise(__FILE__, __LINE__, LOCATED_ERR_BAD_DATA, "A boundary of %d points", n_points);
  }
  // The count is in points but the length in reals: 3 points store 9 reals and a count of 3. The
  // queries rely on that count to know which slots were written.
  const tag_t boundary = Make(g_bndry, part, 0, 3 * n_points, points, n_points);
  OM_set_tag(TAG_ask_pointer_of_tag(boundary), LocatedEntity::viewAttId, view);
  return boundary;
}

void es1402(const tag_t* boundary, tag_t* view, int* n_points) {
  const LocatedEntity& e = Need(*boundary, g_bndry);
  *n_points = e.count;
  *view = e.view;
}

// Copies the smaller of the number asked for and the number stored. With 4 points stored and 2
// asked for, 6 reals are written; with 3 stored and 4 asked for, 9 are written and the last 3 of
// the caller's array stay as they were.
void es1412(const tag_t* boundary, const int* n_points, double points[12]) {
  const LocatedEntity& e = Need(*boundary, g_bndry);
  Copy(e, 0, 3 * std::min(*n_points, static_cast<int>(e.count)), points);
}

// Picks the point for an arrow from the points passed in and looks up no entity. Without points
// the answer is the origin.
void dss_bndry_ftn_ask_arrow_data(tag_t view, tag_t boundary_view, int n_points, const double points[12],
                                  double point[3]) {
  point[0] = point[1] = point[2] = 0.0;
  if (n_points <= 0) return;
  // A boundary without a view, or in the view asked about, is represented by its first point.
  if (boundary_view == NULL_TAG || boundary_view == view) {
    for (int k = 0; k < 3; ++k) point[k] = points[k];
    return;
  }
  // For a boundary of another view the mean of the points is used: (0,0,0), (4,0,0), (4,2,0) and
  // (0,2,0) give (2,1,0). Dividing inside the sum is exact only up to rounding.
  for (int i = 0; i < n_points; ++i) {
    for (int k = 0; k < 3; ++k) point[k] += points[3 * i + k] / n_points;
  }
}

// ---- Centre lines --------------------------------------------------------------------------------------------

tag_t CENTRELINE_create(tag_t part, const double start[3], const double end[3]) {
  // Start in slots 0 to 2 and end in 3 to 5, as es2901 reads them back.
  const double values[6] = {start[0], start[1], start[2], end[0], end[1], end[2]};
  return Make(g_cline, part, 0, 6, values);
}

void es2901(const tag_t* centreline, double start[3], double end[3]) {
  const LocatedEntity& e = Need(*centreline, g_cline);
  Copy(e, 0, 3, start);
  Copy(e, 3, 3, end);
}

// ---- CAE geometry ----------------------------------------------------------------------------------------------

tag_t CAEGEOM_create(tag_t part, int subtype, const double box[6]) {
  if (subtype != CAEGEOM_FACE_SUBTYPE && subtype != CAEGEOM_EDGE_SUBTYPE && subtype != CAEGEOM_BODY_SUBTYPE) {
    ERROR_raise(__FILE__, __LINE__, LOCATED_ERR_BAD_DATA, "CAE geometry subtype %d", subtype);
  }
  for (int k = 0; k < 3; ++k) {
    // Equal coordinates pass, so a flat face or a straight edge may have a box without thickness.
    // A NaN passes this comparison too and is caught by the finite check in Make.
    if (box[k] > box[k + 3]) ERROR_raise(__FILE__, __LINE__, LOCATED_ERR_BAD_DATA, "A box with its corners swapped");
  }
  return Make(g_cae, part, subtype, 6, box);
}

// The subtype is part of the check: an edge or a body raises here although it has the same class
// and the same layout.
void CAEGEOM_UTILITY_face_ask_bounding_box(tag_t face, double box[6]) {
  Copy(Need(face, g_cae, CAEGEOM_FACE_SUBTYPE), 0, 6, box);
}

void CAEGEOM_UTILITY_edge_ask_bounding_box(tag_t edge, double box[6]) {
  Copy(Need(edge, g_cae, CAEGEOM_EDGE_SUBTYPE), 0, 6, box);
}

void CAEGEOM_UTILITY_body_ask_bounding_box(tag_t body, double box[6]) {
  Copy(Need(body, g_cae, CAEGEOM_BODY_SUBTYPE), 0, 6, box);
}

tag_t CAEGEOM_create_meshpoint(tag_t part, const double point[3]) { return Make(g_mesh, part, 0, 3, point); }

void CAEGEOM_UTILITY_meshpoint_ask_coordinates(tag_t meshpoint, double point[3]) {
  Copy(Need(meshpoint, g_mesh), 0, 3, point);
}

// ---- Section lines ----------------------------------------------------------------------------------------------

tag_t SXLINE_create(tag_t part, const double values[12]) { return Make(g_sx, part, 0, 12, values); }

void sx_ftn_ask_sxline(tag_t sxline, double values[12]) { Copy(Need(sxline, g_sx), 0, 12, values); }

// ---- Routing objects --------------------------------------------------------------------------------------------

namespace {
// The one place that ties routing types to class ids. It gives 0 for an unknown type, and callers
// must test for that before they use the id.
Kora::OM::ClassIdentifier RoutingClass(int type) {
  switch (type) {
    case ROUTING_STOCK_TYPE:
      return g_stock;
    case ROUTING_PORT_TYPE:
      return g_port;
    case ROUTING_CONTROL_POINT_TYPE:
      return g_control;
    default:
      return 0;
  }
}
}  // namespace

tag_t ROUTE_create_object(tag_t part, int type, const double location[3]) {
  const Kora::OM::ClassIdentifier class_id = RoutingClass(type);
  if (class_id == 0) ERROR_raise(__FILE__, __LINE__, LOCATED_ERR_BAD_DATA, "Type %d is no routing type", type);
  return Make(class_id, part, 0, 3, location);
}

// The object must be of the type named, not just any routing object: asking for a port's location
// as a stock raises.
void Kora::Routing::ModuleRoot::AskLocation(tag_t object, int type, double point[3]) const {
  const Kora::OM::ClassIdentifier class_id = RoutingClass(type);
  if (class_id == 0) ERROR_raise(__FILE__, __LINE__, LOCATED_ERR_WRONG_KIND, "Type %d is no routing type", type);
  Copy(Need(object, class_id), 0, 3, point);
}

bool Kora::Routing::ModuleRoot::IsRoutingObject(tag_t object) const {
  Kora::OM::Object* o = object == NULL_TAG ? nullptr : TAG_ask_pointer_of_tag(object);
  if (o == nullptr) return false;
  // A new routing type must be added to this list as well as to RoutingClass, or its objects will
  // not be recognised.
  for (int type : {ROUTING_STOCK_TYPE, ROUTING_PORT_TYPE, ROUTING_CONTROL_POINT_TYPE}) {
    const Kora::OM::ClassIdentifier class_id = RoutingClass(type);
    // An id of 0 stands for no class, so it is never compared with the object's class.
    if (class_id != 0 && o->IsOfClass(class_id)) return true;
  }
  return false;
}

// Claims are not counted: one release ends the claim however often it was made, and releasing an
// unclaimed object does nothing. The tag is not checked here.
void Kora::Routing::ModuleRoot::ClaimObject(tag_t object, bool claim) {
  if (claim) {
    claimed_.insert(object);
  } else {
    claimed_.erase(object);
  }
}

// A claim outlives its object in the container, so the object must also still be alive to count as
// owned.
bool Kora::Routing::ModuleRoot::OwnsObject(tag_t object) const {
  return claimed_.count(object) != 0 && TAG_ask_pointer_of_tag(object) != nullptr;
}

Kora::Routing::ModuleRoot* Kora::Part::AskRoutingModuleRoot() {
  // One root for the whole process, made on the first call. Claims are therefore shared by all
  // callers, who must not delete it.
  static Kora::Routing::ModuleRoot root;
  return &root;
}

// ---- Attribute text points ----------------------------------------------------------------------------------------

namespace {
struct TextPoint {
  double point[3];
};
// Keyed by object and view number, so an object can have a different point for each number. This
// is a plain map in memory and not an attribute, so undo and part files do not carry it.
std::map<std::pair<tag_t, int>, TextPoint>& TextPoints() {
  static std::map<std::pair<tag_t, int>, TextPoint> points;
  return points;
}
}  // namespace

// Only tells whether there is a work view: 1 if so, 0 if not. As a key for text points, 0 is also
// the entry that ATP_ask_atp falls back on.
int DSS_VIEW_ask_work_vseq() { return DSS_VIEW_ask_work_view() != NULL_TAG ? 1 : 0; }

void ATP_set_atp(tag_t object, int vseq, const double point[3]) {
  OM_ask_object_of_tag(object);  // a null or dead tag raises here
  // Checked before the map is touched, so a refused point leaves the earlier one in place.
  for (int k = 0; k < 3; ++k) {
    if (!std::isfinite(point[k])) ERROR_raise(__FILE__, __LINE__, LOCATED_ERR_BAD_DATA, "Text point not finite");
  }
  TextPoints()[{object, vseq}] = TextPoint{{point[0], point[1], point[2]}};
}

void ATP_ask_atp(tag_t object, int vseq, int mode, double point[3]) {
  (void)mode;
  // Set first so that an object without a text point yields the origin instead of leaving the
  // caller's array unset.
  point[0] = point[1] = point[2] = 0.0;
  auto& points = TextPoints();
  // Points of objects that died since they were set are of no object any more.
  for (auto it = points.begin(); it != points.end();) {
    // Erasing invalidates the iterator, so the loop goes on from the one erase returns. The sweep
    // covers the entire map, not just the object asked about.
    it = TAG_ask_pointer_of_tag(it->first.first) == nullptr ? points.erase(it) : std::next(it);
  }
  auto it = points.find({object, vseq});
  // A point stored under number 0 serves for view numbers without one of their own: with only 0
  // set, asking for 1 gives the point of 0. The reverse does not hold.
  if (it == points.end()) it = points.find({object, 0});
  if (it == points.end()) return;
  for (int k = 0; k < 3; ++k) point[k] = it->second.point[k];
}
