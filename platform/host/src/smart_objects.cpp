// Smart objects: the parameter object class, its creation on an entity and the look-up from the
// entity through the object's reference to it.
#include <kora/error.h>
#include <kora/om.h>
#include <kora/rm.h>
#include <kora/smart_objects.h>

namespace Kora {

OM::ClassIdentifier SO_parmsClassId = 0;
OM::AttributeId SO_parms::objectAttId, SO_parms::kindsAttId, SO_parms::indicesAttId, SO_parms::doublesAttId,
    SO_parms::intsAttId, SO_parms::boolsAttId;

namespace {

const OM::AttributeDescriptor kAttributes[] = {
    {&SO_parmsClassId, &SO_parms::objectAttId, "object", nullptr, nullptr, 1, OM_ATT_TAG, OM_ELEMENTS_ONE, 0, 0,
     OM::AccessMember<&SO_parms::object>},
    {&SO_parmsClassId, &SO_parms::kindsAttId, "kinds", nullptr, nullptr, 2, OM_ATT_INT, OM_ELEMENTS_VARIABLE, 0, 0,
     OM::AccessMember<&SO_parms::kinds>},
    {&SO_parmsClassId, &SO_parms::indicesAttId, "indices", nullptr, nullptr, 3, OM_ATT_INT, OM_ELEMENTS_VARIABLE, 0,
     0, OM::AccessMember<&SO_parms::indices>},
    {&SO_parmsClassId, &SO_parms::doublesAttId, "doubles", nullptr, nullptr, 4, OM_ATT_REAL, OM_ELEMENTS_VARIABLE, 0,
     0, OM::AccessMember<&SO_parms::doubles>},
    {&SO_parmsClassId, &SO_parms::intsAttId, "ints", nullptr, nullptr, 5, OM_ATT_INT, OM_ELEMENTS_VARIABLE, 0, 0,
     OM::AccessMember<&SO_parms::ints>},
    {&SO_parmsClassId, &SO_parms::boolsAttId, "bools", nullptr, nullptr, 6, OM_ATT_LOGICAL, OM_ELEMENTS_VARIABLE, 0,
     0, OM::AccessMember<&SO_parms::bools>},
};

OM::ClassRegistration Registration() {
  OM::ClassRegistration r;
  r.name = "Kora::SO_parms";
  r.class_id = &SO_parmsClassId;
  r.class_number = 1000;
  r.attribute_count = 6;
  r.attributes = kAttributes;
  r.superclass = "Kora::OM::StorableObject";
  r.schema_module = "Kora::SO";
  r.create = OM::Object::CustomConstructObjectFunction<SO_parms>;
  r.size = OM::Object::SizeOfObjectFunction<SO_parms>;
  return r;
}
OM::ClassRegistrant g_registrant(Registration());

template <class V>
std::vector<V> Values(const OM::TypedVla<V>& vla) {
  return std::vector<V>(vla.Data(), vla.Data() + vla.Length());
}

}  // namespace

SO_parms_description_s SO_parms::AskDescription() const {
  SO_parms_description_s d;
  d.kinds = Values(kinds);
  d.indices = Values(indices);
  d.doubles = Values(doubles);
  d.ints = Values(ints);
  for (int i = 0; i < bools.Length(); ++i) d.bools.push_back(bools.Get(i));
  return d;
}

}  // namespace Kora

Kora::SO_parms* SO_create_parms(tag_t entity, const SO_parms_description_s& description) {
  if (!RM_is_entity(entity) || SO_ask_parms(entity) != nullptr) {
    ERROR_raise(__FILE__, __LINE__, SO_ERR_ALREADY_SO, "Tag %u is no entity without parameters", entity);
  }
  if (description.kinds.size() != description.indices.size()) {
    ERROR_raise(__FILE__, __LINE__, SO_ERR_BAD_DESCRIPTION, "%zu kinds for %zu indices", description.kinds.size(),
                description.indices.size());
  }
  for (int kind : description.kinds) {
    if (kind < SO_VALUE_DOUBLE || kind > SO_VALUE_BOOL) {
      ERROR_raise(__FILE__, __LINE__, SO_ERR_BAD_DESCRIPTION, "Parameter value kind %d is not known", kind);
    }
  }
  Kora::OM::Object* owner = TAG_ask_pointer_of_tag(entity);
  auto* p = static_cast<Kora::SO_parms*>(OM_create_object(Kora::SO_parmsClassId));
  OM_set_owning_part(p, OM_ask_owning_part(owner));
  OM_set_object_owner(p, owner);
  OM_set_tag(p, Kora::SO_parms::objectAttId, entity);
  auto fill = [](auto& vla, const auto& values) {
    vla.SetLength(static_cast<int>(values.size()));
    for (size_t i = 0; i < values.size(); ++i) vla.SetValue(static_cast<int>(i), values[i]);
  };
  fill(p->kinds, description.kinds);
  fill(p->indices, description.indices);
  fill(p->doubles, description.doubles);
  fill(p->ints, description.ints);
  fill(p->bools, description.bools);
  return p;
}

Kora::SO_parms* SO_ask_parms(tag_t object) {
  Kora::OM::Object* entity = TAG_ask_pointer_of_tag(object);
  if (entity == nullptr) return nullptr;
  for (Kora::OM::Object* o : OM_ask_referencing_objects(entity)) {
    if (!o->IsOfClass(Kora::SO_parmsClassId)) continue;
    auto* p = static_cast<Kora::SO_parms*>(o);
    if (p->object == object) return p;
  }
  return nullptr;
}

bool SO_is_so(tag_t object) { return SO_ask_parms(object) != nullptr; }
