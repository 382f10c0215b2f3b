// What the kinds of objects and the interfaces publishing them share: the rules that kind an object
// by its entity type, and the icon the part navigator shows for each kind.
#pragma once

#include <kora/tag.h>
#include <prod_int_types.h>

namespace Kora::ProdInt {

// The kind a record-manager entity has by its type alone: a solid edge, face or body, a routing
// object, a curve, point, sketch, datum plane or axis, coordinate system or group. 0 for any other
// entity (features among them, whose kind depends on what they contain) and for other objects.
PROD_INT_object_type_t KindOfEntity(tag_t object);
// A feature record that contains a body feature is a body feature, a point feature a point; 0 for
// any other feature record and for anything else.
PROD_INT_object_type_t KindOfBodyOrPointFeature(tag_t feature);

// The kinds whose interfaces copy bodies: a body, a body feature or a body group.
inline bool IsBodyKind(PROD_INT_object_type_t kind) {
  return kind == PROD_INT_SINGLE_BODY_TYPE || kind == PROD_INT_BODY_FEATURE_TYPE || kind == PROD_INT_BODY_GROUP_TYPE;
}

// The navigator icon of a kind (PROD_INT_object_type_t); null for 0, expressions and codes outside
// the table.
const char* IconOfKind(int kind);

}  // namespace Kora::ProdInt
