// The host's collection entities (entity type 4, subtype 1): legacy entities of a part that gather
// other entities, solids among them, in their member field (record type 970).
#pragma once

#include <kora/rm.h>
#include <kora/rm_records.h>
#include <kora/tag.h>

#include <vector>

constexpr int COLLECTION_ENTITY_TYPE = 4;
constexpr int COLLECTION_ENTITY_SUBTYPE = 1;
// The member field: record type 970, items of one tag with back references under the companion.
constexpr int COLLECTION_MEMBER_FIELD = 970;
constexpr int COLLECTION_MEMBER_KEY = (1 << 16) | (COLLECTION_MEMBER_FIELD << 5) | 1;
constexpr int COLLECTION_MEMBER_COMPANION = COLLECTION_MEMBER_KEY | RM_COMPANION_BIT;

constexpr int COLLECTION_ERR_NOT_COLLECTION = 658121;  // the tag is no collection entity
constexpr int COLLECTION_ERR_BAD_MEMBER = 658122;      // a member that is no live record-manager entity

namespace Kora {

class CollectionEntity : public RM_entity {
 public:
  CollectionEntity(OM::ClassIdentifier class_id, void* argument) : RM_entity(class_id, argument) {}
};
extern OM::ClassIdentifier CollectionEntityClassId;

}  // namespace Kora

// A new collection entity without members in the part (NULL_TAG: the work part).
tag_t COLENT_create(tag_t part);
bool COLENT_is_collection(tag_t object);
// Appends a member to the member field; an entity may be a member more than once.
void COLENT_add_member(tag_t collection, tag_t member);
// The members in field order.
std::vector<tag_t> COLENT_ask_members(tag_t collection);
// The part's collection entity after `previous` (NULL_TAG: the first) in tag order; NULL_TAG at
// the end. Other entities of type 4 are passed over.
tag_t COLENT_cycle(tag_t part, tag_t previous);
