// Collection entities: their class and type mapping, creation, members in the member field and
// the cycle of a part's collection entities.
#include <kora/collections.h>
#include <kora/context.h>
#include <kora/error.h>
#include <kora/om.h>

namespace Kora {

OM::ClassIdentifier CollectionEntityClassId = 0;

namespace {

OM::ClassRegistration Registration() {
  OM::ClassRegistration r;
  r.name = "Kora::CollectionEntity";
  r.class_id = &CollectionEntityClassId;
  r.class_number = 1;
  r.attribute_count = 0;
  r.attributes = nullptr;
  r.superclass = "Kora::RM_entity";
  r.schema_module = "Kora::Collections";
  r.create = OM::Object::CustomConstructObjectFunction<CollectionEntity>;
  r.size = OM::Object::SizeOfObjectFunction<CollectionEntity>;
  return r;
}
OM::ClassRegistrant g_registrant(Registration());

struct MemberFieldCode {
  MemberFieldCode() {
    RM__record_type_codes[COLLECTION_MEMBER_FIELD][0] = COLLECTION_MEMBER_KEY;
    RM__record_type_codes[COLLECTION_MEMBER_FIELD][1] = COLLECTION_MEMBER_COMPANION;
  }
} g_member_field_code;

void MapType() {
  static const bool mapped = [] {
    RM_set_type_class_mapping(COLLECTION_ENTITY_TYPE, COLLECTION_ENTITY_SUBTYPE, "Kora::CollectionEntity");
    return true;
  }();
  (void)mapped;
}

void CheckCollection(tag_t collection) {
  if (!COLENT_is_collection(collection)) {
    ERROR_raise(__FILE__, __LINE__, COLLECTION_ERR_NOT_COLLECTION, "Tag %u is not a collection entity", collection);
  }
}

}  // namespace
}  // namespace Kora

tag_t COLENT_create(tag_t part) {
  Kora::MapType();
  if (part == NULL_TAG) part = CONTEXT_ask_work_part();
  auto* entity = static_cast<Kora::CollectionEntity*>(OM_create_object(Kora::CollectionEntityClassId));
  return RM_init_entity_with_subtype(entity, part, COLLECTION_ENTITY_SUBTYPE);
}

bool COLENT_is_collection(tag_t object) {
  Kora::OM::Object* o = object == NULL_TAG ? nullptr : TAG_ask_pointer_of_tag(object);
  return o != nullptr && o->IsOfClass(Kora::CollectionEntityClassId);
}

void COLENT_add_member(tag_t collection, tag_t member) {
  Kora::CheckCollection(collection);
  if (!RM_is_alive(member)) {
    ERROR_raise(__FILE__, __LINE__, COLLECTION_ERR_BAD_MEMBER, "Tag %u cannot be a member of a collection", member);
  }
  const int key = COLLECTION_MEMBER_KEY, companion = COLLECTION_MEMBER_COMPANION, count = 1;
  rm204(&collection, &key, &companion, &count, &member);
}

std::vector<tag_t> COLENT_ask_members(tag_t collection) {
  Kora::CheckCollection(collection);
  const int key = COLLECTION_MEMBER_KEY, first = 1;
  const int count = rm503(&collection, &key);
  std::vector<tag_t> members(static_cast<size_t>(count));
  if (count > 0) rm404(&collection, &key, &first, &count, members.data());
  return members;
}

tag_t COLENT_cycle(tag_t part, tag_t previous) {
  return ES_cycle_entities_by_subtype(part, COLLECTION_ENTITY_TYPE, COLLECTION_ENTITY_SUBTYPE, previous);
}
