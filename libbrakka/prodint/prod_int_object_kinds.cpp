// The kind of a host object as product interfaces classify it (what an interface publishing it
// would be), and the icon the part navigator shows for each kind.
#include <kora/datum_planes.h>
#include <kora/exp.h>
#include <kora/feature_duals.h>
#include <kora/feature_groups.h>
#include <kora/features.h>
#include <kora/groups.h>
#include <kora/link_source_states.h>
#include <kora/located_entities.h>
#include <kora/object_icons.h>
#include <kora/part_attribute.h>
#include <kora/reference_entities.h>
#include <kora/rm.h>
#include <kora/sm.h>
#include <prod_int_objects.h>
#include <prod_int_types.h>
#include <prod_int_usage.h>

#include "prodint/prod_int_kinds_internal.h"

namespace Kora::ProdInt {
namespace {

// Solid entity subtypes.
constexpr int kBodySubtype = 0;
constexpr int kFaceSubtype = 2;
constexpr int kEdgeSubtype = 3;

// Curves are asked for first, and points only when the feature has none, so one curve settles the
// answer. The count alone matters; the arrays that come back are freed at once.
bool FeatureHasCurvesOrPoints(tag_t feature) {
  int count = 0;
  tag_t* found = nullptr;
  SC_CURVE_ask_feature_curves(1, &feature, false, &count, &found);
  SM_free(found);
  if (count > 0) return true;
  found = nullptr;
  SC_CURVE_ask_feature_points(1, &feature, false, false, &count, &found);
  SM_free(found);
  return count > 0;
}

}  // namespace

// The body test comes before the point test, so a feature that passes both is reported as a body
// feature. Neither test runs on a tag that is no feature record, and a feature holding curves
// comes back unclassified for the caller to look at further.
PROD_INT_object_type_t KindOfBodyOrPointFeature(tag_t feature) {
  if (!FREC_is_frec(feature)) return PROD_INT_UNCLASSIFIED_TYPE;
  if (FREC_ContainAnyBodyFeature(feature)) return PROD_INT_BODY_FEATURE_TYPE;
  if (FREC_is_point_frec(feature)) return PROD_INT_SINGLE_POINT_TYPE;
  return PROD_INT_UNCLASSIFIED_TYPE;
}

// Classifies by entity type alone and gives PROD_INT_UNCLASSIFIED_TYPE for a null tag, a
// non-entity or a type it does not list, which callers take as a cue to try other tests.
PROD_INT_object_type_t KindOfEntity(tag_t object) {
  if (object == NULL_TAG || !RM_is_entity(object)) return PROD_INT_UNCLASSIFIED_TYPE;
  int type = 0;
  int subtype = 0;
  RM_ask_entity_type_and_subtype(object, &type, &subtype);
  // Solid entities are told apart by subtype: subtype 2 gives PROD_INT_SINGLE_FACE_TYPE, for
  // example. A solid of another subtype falls through to the tests below.
  if (type == RM_solid_type) {
    if (subtype == kEdgeSubtype) return PROD_INT_SINGLE_EDGE_TYPE;
    if (subtype == kFaceSubtype) return PROD_INT_SINGLE_FACE_TYPE;
    if (subtype == kBodySubtype) return PROD_INT_SINGLE_BODY_TYPE;
  }
  // Has to stay ahead of the switch: a routing object whose entity type is one of the curve types
  // would otherwise be reported as a plain curve.
  if (Part::AskRoutingModuleRoot()->IsRoutingObject(object)) return PROD_INT_ROUTING_OBJECT_TYPE;
  switch (type) {
    case 3:  // lines, arcs, conics and B-curves
    case 5:
    case 6:
    case 9:
      return PROD_INT_SINGLE_CURVE_TYPE;
    case POINT_ENTITY_TYPE:
      return PROD_INT_SINGLE_POINT_TYPE;
    case MODL_SKETCH_ENTITY_TYPE:
      return PROD_INT_SKETCH_TYPE;
    case DPLANE_ENTITY_TYPE:
      return PROD_INT_DATUM_PLANE_TYPE;
    case DAXIS_ENTITY_TYPE:
      return PROD_INT_DATUM_AXIS_TYPE;
    case CSYS_ENTITY_TYPE:
      return PROD_INT_DATUM_CSYS_TYPE;
    case GROUP_ENTITY_TYPE:
      return PROD_INT_BODY_GROUP_TYPE;
    default:
      return PROD_INT_UNCLASSIFIED_TYPE;
  }
}

// Returns a string literal that must not be freed, or null for a kind without an icon of its own;
// PROD_INT_AskBitmapIconName copies it before handing it out.
const char* IconOfKind(int kind) {
  switch (kind) {
    case PROD_INT_ROUTING_OBJECT_TYPE:
    case PROD_INT_SINGLE_CURVE_TYPE:
    case PROD_INT_CURVE_FEATURE_TYPE:
      return "select_curve";
    case PROD_INT_SINGLE_FACE_TYPE:
      return "select_face";
    case PROD_INT_SINGLE_EDGE_TYPE:
      return "select_edge";
    case PROD_INT_SKETCH_TYPE:
      return "sketch";
    case PROD_INT_SINGLE_POINT_TYPE:
      return "point";
    case PROD_INT_DATUM_CSYS_TYPE:
      return "csys";
    case PROD_INT_DATUM_PLANE_TYPE:
      return "datumplane";
    case PROD_INT_DATUM_AXIS_TYPE:
      return "datumaxis";
    case PROD_INT_SINGLE_BODY_TYPE:
      return "body";
    case PROD_INT_BODY_FEATURE_TYPE:
      return "block";
    case PROD_INT_BODY_GROUP_TYPE:
      return "folder";
    default:
      return nullptr;  // not publishable, or an expression (whose icon depends on its interface)
  }
}

}  // namespace Kora::ProdInt

PROD_INT_object_type_t PROD_INT_GetProdIntTypeOfQvTag(tag_t object) {
  using namespace Kora::ProdInt;
  if (object == NULL_TAG) return PROD_INT_UNCLASSIFIED_TYPE;
  // Expressions are not entities, so they have to be recognised here, before the entity type
  // queries below.
  if (!RM_is_entity(object)) return EXP_is_expression(object) ? PROD_INT_EXPRESSION_TYPE : PROD_INT_UNCLASSIFIED_TYPE;
  if (const PROD_INT_object_type_t kind = KindOfEntity(object); kind != PROD_INT_UNCLASSIFIED_TYPE) return kind;
  // What KindOfEntity could not place is worth a closer look only when it is a feature.
  if (RM_ask_entity_type(object) != MODL_FEATURE_ENTITY_TYPE) return PROD_INT_UNCLASSIFIED_TYPE;
  if (const PROD_INT_object_type_t kind = KindOfBodyOrPointFeature(object); kind != PROD_INT_UNCLASSIFIED_TYPE) {
    return kind;
  }
  // Unlike a published feature, which is a curve feature whatever it holds, a feature is only
  // publishable as one when it has curves or points to stand for.
  return FREC_is_frec(object) && FeatureHasCurvesOrPoints(object) ? PROD_INT_CURVE_FEATURE_TYPE
                                                                   : PROD_INT_UNCLASSIFIED_TYPE;
}

// Looks at the entity type of the object published now, not at the kind the interface has stored,
// so an interface that has lost its object answers false.
bool PROD_INT_IsGivenProductInterfaceOfCsysType(tag_t interface_object) {
  const Kora::ProdInt::InterfaceObject* object = Kora::ProdInt::AskInterfaceObject(interface_object);
  if (object == nullptr) return false;
  const tag_t published = object->GetQvTag();
  return published != NULL_TAG && RM_is_entity(published) && RM_ask_entity_type(published) == CSYS_ENTITY_TYPE;
}

// The caller owns the returned string and frees it with SM_free; null means there is no icon. The
// choice runs from the published object to the orphan mark and last to the stored kind.
char* PROD_INT_AskBitmapIconName(tag_t interface_object) {
  using namespace Kora::ProdInt;
  InterfaceObject* object = AskInterfaceObject(interface_object);
  if (object == nullptr) return nullptr;
  const tag_t published = object->GetQvTag();
  if (published != NULL_TAG) {
    if (object->IsOfClass(ExpInterfaceObjectClassId)) return SM_string_copy("expressions_icon");
    if (object->GetQvObjectType() == PROD_INT_SKETCH_TYPE) return SM_string_copy("sketch");
    // What the navigator shows for the published object itself, when it shows anything.
    const Kora::OM::Object* shown = TAG_ask_pointer_of_tag(published);
    char* icon = shown != nullptr ? OM_ask_icon_name(shown) : nullptr;
    // An icon name that is null or empty does not count, and the search goes on below. A usable
    // one passes to the caller as it is, without another copy.
    if (icon != nullptr && *icon != '\0') return icon;
    SM_free(icon);
  }
  // Reached when nothing is published or the published object shows no icon. The orphan mark goes
  // before the icon of the kind, so an orphaned face interface gets "breaklink" and not
  // "select_face".
  if (object->GetProdIntStatus() == PROD_INT_ORPHAN) return SM_string_copy("breaklink");
  const char* of_kind = IconOfKind(object->GetQvObjectType());
  return of_kind != nullptr ? SM_string_copy(of_kind) : nullptr;
}
