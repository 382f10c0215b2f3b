// Edge references: small stored objects naming the object an edge came from, found by edge.
#include <kora/eref_snapshot.h>
#include <kora/error.h>

#include <map>

namespace Kora {
// Ties an edge to a small stored object that names another object, and finds that reference again
// by the edge's tag. Creation checks both tags, deletes the edge's previous reference, then enters
// the new one in an in-memory map from edge to reference. Lookup tests the map's entry against the
// object itself before answering, and deletion goes through the same lookup, so both work from an
// entry that has just been confirmed.
OM::ClassIdentifier EREF_edge_referenceClassId = 0;
OM::AttributeId EREF_edge_reference::edgeAttId;
OM::AttributeId EREF_edge_reference::objectAttId;
}  // namespace Kora

namespace {

using Kora::EREF_edge_reference;

// The rows hold the addresses of the class and attribute ids, not their values, because the ids
// are still unset when the table is built.
const Kora::OM::AttributeDescriptor kAttributes[] = {
    {&Kora::EREF_edge_referenceClassId, &EREF_edge_reference::edgeAttId, "edge", nullptr, nullptr, 1, OM_ATT_TAG,
     OM_ELEMENTS_ONE, 0, 0, Kora::OM::AccessMember<&EREF_edge_reference::edge>},
    {&Kora::EREF_edge_referenceClassId, &EREF_edge_reference::objectAttId, "object", nullptr, nullptr, 2, OM_ATT_TAG,
     OM_ELEMENTS_ONE, 0, 0, Kora::OM::AccessMember<&EREF_edge_reference::object>},
};
Kora::OM::ClassRegistration Registration() {
  Kora::OM::ClassRegistration r;
  r.name = "Kora::EREF_edge_reference";
  r.class_id = &Kora::EREF_edge_referenceClassId;
  r.class_number = 1;
  // Must equal the number of rows in kAttributes; a new row needs this raised too.
  r.attribute_count = 2;
  r.attributes = kAttributes;
  r.superclass = "Kora::OM::StorableObject";
  r.schema_module = "Kora::EREF";
  r.create = Kora::OM::Object::CustomConstructObjectFunction<EREF_edge_reference>;
  r.size = Kora::OM::Object::SizeOfObjectFunction<EREF_edge_reference>;
  return r;
}
Kora::OM::ClassRegistrant g_registrant(Registration());

// Edge to its reference; entries whose reference died are dropped when met.
std::map<tag_t, tag_t>& ByEdge() {
  static std::map<tag_t, tag_t> by_edge;
  return by_edge;
}

// Null for a null tag, a tag without an object, and an object of another class.
EREF_edge_reference* Live(tag_t eref) {
  Kora::OM::Object* o = eref == NULL_TAG ? nullptr : TAG_ask_pointer_of_tag(eref);
  return o ? dynamic_cast<EREF_edge_reference*>(o) : nullptr;
}

}  // namespace

tag_t EREF_create_eref_of_edge(tag_t edge, tag_t object) {
  Kora::OM::Object* e = edge == NULL_TAG ? nullptr : TAG_ask_pointer_of_tag(edge);
  if (e == nullptr) ERROR_raise(__FILE__, __LINE__, EREF_ERR_BAD_EDGE, "Tag %u is no edge to refer from", edge);
  if (object == NULL_TAG || TAG_ask_pointer_of_tag(object) == nullptr) {
    ERROR_raise(__FILE__, __LINE__, EREF_ERR_BAD_OBJECT, "Tag %u is no object to refer to", object);
  }
  // Comes after both checks, which throw: a bad edge or object leaves the edge's existing
  // reference untouched.
  EREF_delete_eref_of_edge(edge);
  auto* ref = static_cast<EREF_edge_reference*>(OM_create_object(Kora::EREF_edge_referenceClassId));
  // The reference goes into the edge's part, which may differ from the part of the object it
  // names.
  OM_set_owning_part(ref, OM_ask_owning_part(e));
  OM_set_tag(ref, EREF_edge_reference::edgeAttId, edge);
  OM_set_tag(ref, EREF_edge_reference::objectAttId, object);
  ByEdge()[edge] = ref->askTag();
  return ref->askTag();
}

tag_t EREF_ask_eref_of_edge(tag_t edge) {
  auto it = ByEdge().find(edge);
  if (it == ByEdge().end()) return NULL_TAG;
  EREF_edge_reference* ref = Live(it->second);
  // The second test catches an entry whose reference now names a different edge.
  if (ref == nullptr || ref->edge != edge) {
    ByEdge().erase(it);
    return NULL_TAG;
  }
  return it->second;
}

tag_t EREF_ask_object(tag_t eref) {
  EREF_edge_reference* ref = Live(eref);
  return ref ? ref->object : NULL_TAG;
}

void EREF_delete_eref_of_edge(tag_t edge) {
  tag_t eref = EREF_ask_eref_of_edge(edge);
  if (eref != NULL_TAG) OM_delete_object(TAG_ask_pointer_of_tag(eref));
  ByEdge().erase(edge);
}
