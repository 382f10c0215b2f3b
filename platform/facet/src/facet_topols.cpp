// Faceted bodies of the facet library: their class, made for a source solid entity, and their
// modified, out-of-date, loaded and display-word states.
#include <facet/facet_topols.h>
#include <kora/error.h>
#include <kora/om.h>
#include <kora/sm.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace Kora::FACET {

OM::ClassIdentifier bodyClassId = 0;
OM::AttributeId body::m_sourceAttId, body::m_loadedAttId, body::m_modifiedAttId, body::m_out_of_dateAttId,
    body::m_translAttId;

namespace {

constexpr uint64_t kTrue = 1;
const OM::AttributeDescriptor kAttributes[] = {
    {&bodyClassId, &body::m_sourceAttId, "source", nullptr, nullptr, 1, OM_ATT_TAG, OM_ELEMENTS_ONE, 0, 0,
     OM::AccessMember<&body::m_source>},
    {&bodyClassId, &body::m_loadedAttId, "loaded", &kTrue, nullptr, 2, OM_ATT_LOGICAL, OM_ELEMENTS_ONE, 0, 0,
     OM::AccessMember<&body::m_loaded>},
    {&bodyClassId, &body::m_modifiedAttId, "modified", nullptr, nullptr, 3, OM_ATT_LOGICAL, OM_ELEMENTS_ONE, 0, 0,
     OM::AccessMember<&body::m_modified>},
    {&bodyClassId, &body::m_out_of_dateAttId, "out_of_date", nullptr, nullptr, 4, OM_ATT_LOGICAL, OM_ELEMENTS_ONE, 0, 0,
     OM::AccessMember<&body::m_out_of_date>},
    {&bodyClassId, &body::m_translAttId, "transl", nullptr, nullptr, 5, OM_ATT_INT, OM_ELEMENTS_ONE, 0, 0,
     OM::AccessMember<&body::m_transl>},
};

OM::ClassRegistration Registration() {
  OM::ClassRegistration r;
  r.name = "Kora::FACET::body";
  r.class_id = &bodyClassId;
  r.class_number = 1;
  r.flags = OM_CLASS_FLAG_TRANSIENT;
  r.attribute_count = 5;
  r.attributes = kAttributes;
  r.superclass = "Kora::RM_displayable_entity";
  r.schema_module = "Kora::FACET";
  r.create = OM::Object::CustomConstructObjectFunction<body>;
  r.size = OM::Object::SizeOfObjectFunction<body>;
  return r;
}
OM::ClassRegistrant g_registrant(Registration());

body* BodyOf(tag_t tag) {
  OM::Object* object = tag == NULL_TAG ? nullptr : TAG_ask_pointer_of_tag(tag);
  if (object == nullptr || !object->IsOfClass(bodyClassId)) {
    ERROR_raise(__FILE__, __LINE__, FACET_ERR_NOT_FACETED_BODY, "Tag %u is no faceted body", tag);
  }
  return static_cast<body*>(object);
}

}  // namespace
}  // namespace Kora::FACET

using Kora::FACET::body;
using Kora::FACET::BodyOf;

tag_t FACET_create_body(tag_t source) {
  RM_set_type_class_mapping(FACET_ENTITY_TYPE, 0, "Kora::FACET::body");
  auto* made = static_cast<body*>(OM_create_object(Kora::FACET::bodyClassId));
  const tag_t part = source != NULL_TAG ? OM_ask_owning_part(OM_ask_object_of_tag(source)) : NULL_TAG;
  const tag_t tag = RM_init_entity_with_subtype(made, part, 0);
  OM_set_tag(made, body::m_sourceAttId, source);
  return tag;
}

void FACET_ask_loaded_dep_topols(tag_t entity, int* count, tag_t** topols) {
  *count = 0;
  *topols = nullptr;
  std::vector<tag_t> found;
  for (Kora::OM::Object* object : OM_ask_objects_of_class(Kora::FACET::bodyClassId, true)) {
    auto* b = static_cast<body*>(object);
    if (entity != NULL_TAG && b->m_source == entity && b->m_loaded) found.push_back(b->askTag());
  }
  std::sort(found.begin(), found.end());
  if (found.empty()) return;
  *count = static_cast<int>(found.size());
  *topols = static_cast<tag_t*>(SM_alloc(found.size() * sizeof(tag_t)));
  std::memcpy(*topols, found.data(), found.size() * sizeof(tag_t));
}

void FACET_set_topology_modified(tag_t topol) { OM_set_logical(BodyOf(topol), body::m_modifiedAttId, true); }
bool FACET_is_topology_modified(tag_t topol) { return BodyOf(topol)->m_modified; }
bool FACET_is_topology_out_of_date(tag_t topol) { return BodyOf(topol)->m_out_of_date; }
void FACET_set_topology_out_of_date(tag_t topol, bool out_of_date) {
  OM_set_logical(BodyOf(topol), body::m_out_of_dateAttId, out_of_date);
}
void FACET_set_topology_loaded(tag_t topol, bool loaded) { OM_set_logical(BodyOf(topol), body::m_loadedAttId, loaded); }
void FACET_set_body_transl(tag_t topol, int word) { OM_set_int(BodyOf(topol), body::m_translAttId, word); }
int FACET_ask_body_transl(tag_t topol) { return BodyOf(topol)->m_transl; }
