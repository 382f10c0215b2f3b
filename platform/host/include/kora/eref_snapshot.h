// Edge references of solid edges: the reference of an edge names the host object (a feature's
// output) that the edge came from, so that callers can reach that object's snapshot geometry.
#pragma once

#include <kora/om.h>
#include <kora/tag.h>

constexpr int EREF_ERR_BAD_EDGE = 656111;    // no live edge to refer from
constexpr int EREF_ERR_BAD_OBJECT = 656112;  // no live object to refer to

namespace Kora {

// An edge reference: the edge and the object it names (tags kept with back references).
class EREF_edge_reference : public OM::StorableObject {
 public:
  EREF_edge_reference(OM::ClassIdentifier class_id, void* argument) : OM::StorableObject(class_id, argument) {}
  tag_t edge = NULL_TAG;
  tag_t object = NULL_TAG;
  static OM::AttributeId edgeAttId;
  static OM::AttributeId objectAttId;
};
extern OM::ClassIdentifier EREF_edge_referenceClassId;

}  // namespace Kora

// Makes the reference of the edge to the object in the edge's part (an earlier reference of the
// edge is deleted) and answers its tag.
tag_t EREF_create_eref_of_edge(tag_t edge, tag_t object);
// The live reference of the edge, NULL_TAG when it has none.
tag_t EREF_ask_eref_of_edge(tag_t edge);
// The object a reference names (NULL_TAG for a tag that is no live reference).
tag_t EREF_ask_object(tag_t eref);
// Deletes the edge's reference, if any.
void EREF_delete_eref_of_edge(tag_t edge);
// Compares two edge references: positive when `eref_a` comes first (its object stands earlier in
// its part, or the objects are one and a's reference was made first), negative when `eref_b`
// does, 0 when they are equal or either is no live reference.
int EREF_sort_erefs(tag_t eref_a, tag_t eref_b);
