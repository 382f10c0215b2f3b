// Record-manager entities: the mapping of entity types and subtypes to classes, entering entities
// in parts (the one place new entities come into a part), and the type and subtype of an object.
#include <kora/context.h>
#include <kora/error.h>
#include <kora/part.h>
#include <kora/refset_names.h>
#include <kora/rm.h>

#include <map>
#include <string>
#include <vector>

namespace Kora {
OM::AttributeId RM_entity::m_entityTypeAttId;
OM::AttributeId RM_entity::m_entitySubtypeAttId;
}  // namespace Kora

namespace {

struct Mapping {
  int type;
  int subtype;  // -1 for the ambiguous-subtype mapping of the type
  std::string class_name;
  // False once a later mapping of the pair names another class: the pair then answers that class,
  // but entities of this one still take their type from here.
  bool current = true;
};

// In the order they were made: "the first pair that maps to a class" is the first made.
std::vector<Mapping>& Mappings() {
  static std::vector<Mapping> mappings;
  return mappings;
}

void Map(int type, int subtype, const char* class_name) {
  if (class_name == nullptr || class_name[0] == '\0') {
    ERROR_raise(__FILE__, __LINE__, RM_ERR_BAD_MAPPING, "Type %d subtype %d mapped to no class", type, subtype);
  }
  for (Mapping& m : Mappings()) {
    if (m.type != type || m.subtype != subtype || !m.current) continue;
    if (m.class_name == class_name) return;
    m.current = false;
    break;
  }
  for (Mapping& m : Mappings()) {
    if (m.type == type && m.subtype == subtype && m.class_name == class_name) {
      m.current = true;
      return;
    }
  }
  Mappings().push_back(Mapping{type, subtype, class_name});
}

// The type (and, with subtype -1, the subtype) the class maps from; false when none.
bool TypeOfClass(Kora::OM::ClassIdentifier class_id, int wanted_subtype, int* type, int* subtype) {
  const Mapping* first = nullptr;
  for (const Mapping& m : Mappings()) {
    if (OM_lookup_class(m.class_name.c_str()) != class_id) continue;
    if (wanted_subtype >= 0 && (m.subtype == wanted_subtype || m.subtype == -1)) {
      *type = m.type;
      *subtype = wanted_subtype;
      return true;
    }
    if (first == nullptr) first = &m;
  }
  if (first == nullptr) return false;
  *type = first->type;
  *subtype = wanted_subtype >= 0 ? wanted_subtype : (first->subtype < 0 ? 0 : first->subtype);
  return true;
}

Kora::RM_entity* Entity(Kora::OM::Object* object) {
  OM_ask_object_tag(object);  // a dead pointer raises here
  auto* entity = dynamic_cast<Kora::RM_entity*>(object);
  if (entity == nullptr) {
    ERROR_raise(__FILE__, __LINE__, RM_ERR_NOT_ENTITY, "%s is not a record-manager entity",
                OM_ask_debug_object_name_of_tag(object->askTag()).c_str());
  }
  return entity;
}

tag_t Init(Kora::OM::Object* object, tag_t part, int subtype) {
  Kora::RM_entity* entity = Entity(object);
  if (part == NULL_TAG) part = CONTEXT_ask_work_part();
  if (part != NULL_TAG && !PART_is_part(part)) {
    ERROR_raise(__FILE__, __LINE__, RM_ERR_NOT_A_PART, "Tag %u is not a part to enter an entity in", part);
  }
  OM_set_owning_part(entity, part);
  int type = 0;
  int sub = subtype < 0 ? 0 : subtype;
  TypeOfClass(entity->askClassId(), subtype, &type, &sub);
  OM_set_int(entity, Kora::RM_entity::m_entityTypeAttId, type);
  OM_set_int(entity, Kora::RM_entity::m_entitySubtypeAttId, sub);
  REFSET__add_new_entity_to_default_model(entity->GetTag());
  return entity->GetTag();
}

}  // namespace

int RM_set_type_class_mapping(int type, int subtype, const char* class_name) {
  Map(type, subtype < 0 ? 0 : subtype, class_name);
  return 0;
}

int RM_set_ambiguous_subtype_mapping(int type, const char* class_name) {
  Map(type, -1, class_name);
  return 0;
}

Kora::OM::ClassIdentifier RM_ask_class_of_type(int type, int subtype) {
  const Mapping* ambiguous = nullptr;
  for (const Mapping& m : Mappings()) {
    if (m.type != type || !m.current) continue;
    if (m.subtype == subtype) return OM_lookup_class(m.class_name.c_str());
    if (m.subtype == -1) ambiguous = &m;
  }
  return ambiguous ? OM_lookup_class(ambiguous->class_name.c_str()) : 0;
}

tag_t RM_init_entity(Kora::OM::Object* entity, tag_t part) { return Init(entity, part, -1); }

tag_t RM_init_entity_with_subtype(Kora::OM::Object* entity, tag_t part, int subtype) {
  return Init(entity, part, subtype < 0 ? 0 : subtype);
}

void RM_ask_type_subtype_of_object(tag_t object, int* type, int* subtype) {
  Kora::OM::Object* o = OM_ask_object_of_tag(object);
  int t = 0;
  int s = 0;
  if (auto* entity = dynamic_cast<Kora::RM_entity*>(o)) {
    t = entity->askEntityType();
    s = entity->askEntitySubtype();
  } else {
    TypeOfClass(o->askClassId(), -1, &t, &s);
  }
  if (type != nullptr) *type = t;
  if (subtype != nullptr) *subtype = s;
}

void RM_ask_entity_type_and_subtype(tag_t object, int* type, int* subtype) {
  RM_ask_type_subtype_of_object(object, type, subtype);
}

int RM_ask_entity_type(tag_t object) {
  int type = 0;
  RM_ask_type_subtype_of_object(object, &type, nullptr);
  return type;
}

int RM_ask_entity_subtype(tag_t object) {
  int subtype = 0;
  RM_ask_type_subtype_of_object(object, nullptr, &subtype);
  return subtype;
}

bool RM_is_entity(tag_t object) {
  return Kora::OM::TagToTypedPointer<Kora::RM_entity>(object, Kora::RM_entityClassId) != nullptr;
}
