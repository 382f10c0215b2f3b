// Smart objects: entities whose shape follows parameters. The parameter object of a smart object
// describes its values as a list of (kind, index) pairs into arrays of doubles, integers and bools;
// the object is filed with the entity's part and deleted with the entity.
#pragma once

#include <kora/om.h>
#include <kora/tag.h>

#include <vector>

// Kinds of a described value.
constexpr int SO_VALUE_DOUBLE = 0;
constexpr int SO_VALUE_INT = 1;
constexpr int SO_VALUE_BOOL = 2;

constexpr int SO_ERR_BAD_DESCRIPTION = 656150;  // kinds and indices of unlike count, or a kind not 0, 1 or 2
constexpr int SO_ERR_ALREADY_SO = 656151;       // the entity already has parameters, or is no entity

// A description of parameter values. An index need not lie inside its kind's array (readers pass
// such pairs over).
struct SO_parms_description_s {
  std::vector<int> kinds;
  std::vector<int> indices;
  std::vector<double> doubles;
  std::vector<int> ints;
  std::vector<bool> bools;
};

namespace Kora {

extern OM::ClassIdentifier SO_parmsClassId;

class SO_parms : public OM::StorableObject {
 public:
  SO_parms(OM::ClassIdentifier class_id, void* argument) : OM::StorableObject(class_id, argument) {}
  SO_parms_description_s AskDescription() const;
  tag_t AskObject() const { return object; }

  tag_t object = NULL_TAG;
  OM::IntVla kinds;
  OM::IntVla indices;
  OM::RealVla doubles;
  OM::IntVla ints;
  OM::LogicalVla bools;
  static OM::AttributeId objectAttId, kindsAttId, indicesAttId, doublesAttId, intsAttId, boolsAttId;
};

}  // namespace Kora

// Makes the entity a smart object with the described parameters (a record-manager entity without
// parameters, else SO_ERR_ALREADY_SO; a bad description SO_ERR_BAD_DESCRIPTION).
Kora::SO_parms* SO_create_parms(tag_t entity, const SO_parms_description_s& description);
// True for an entity with parameters.
bool SO_is_so(tag_t object);
// The parameter object of a smart object; null for anything else.
Kora::SO_parms* SO_ask_parms(tag_t object);
