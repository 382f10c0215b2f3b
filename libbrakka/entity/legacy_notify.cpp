// Callbacks over the members of groups and part occurrences, and the notification of the entities
// related to an entity (drafting, machining and update).
#include <es_legacy_utils.h>
#include <groups.h>
#include <kora/cam_root.h>
#include <kora/drafting_assoc.h>
#include <kora/error.h>
#include <kora/group_walks.h>
#include <kora/occ.h>
#include <kora/om.h>
#include <kora/part_attribute.h>
#include <kora/rm.h>
#include <kora/rm_records.h>
#include <kora/update_log.h>

#include <algorithm>
#include <utility>
#include <vector>

void es0093(const tag_t* entity, GROUP_walk_fn_t callback) {
  // A part occurrence is of type 63 itself; an entity occurrence has the type of its prototype.
  const tag_t typed = OCC_is_part_occurrence(*entity) ? *entity : ES__find_prototype_of_occ(*entity);
  int type = 0, subtype = 0;
  RM_ask_type_subtype_of_object(typed, &type, &subtype);
  if (type == GROUP_ENTITY_TYPE) {
    es1512(entity, callback);
  } else if (type == RM_component_type) {
    es6360(entity, callback);
  } else {
    tag_t own = *entity;
    callback(&own);
  }
}

namespace {

constexpr int kDraftingKey = static_cast<int>(0xb4010b01u);
constexpr int kMachiningGeometryKey = 0x34014ec1;
constexpr int kMachiningCheckGeometryKey = kMachiningGeometryKey + 32;
constexpr int kMachiningBoundaryKey = 0x340162e1;

bool Notifies(int role) { return role == 2 || (role >= 6 && role <= 8); }

Kora::CAM_module_root* CamRoot(tag_t entity) {
  Kora::CAM_module_root* camRoot = PART_establish_cam_module_root(OM_ask_owning_part(TAG_ask_pointer_of_tag(entity)));
  KORA_ASSERT(camRoot != NULL);
  return camRoot;
}

void Notify(tag_t entity, int key, tag_t item) {
  if (key == kDraftingKey) {
    be340(&entity, &item);
  } else if (key == kMachiningGeometryKey || key == kMachiningCheckGeometryKey) {
    if (Kora::CAM_module_root* root = CamRoot(entity)) root->NotifyGeometryChanged(entity, item);
  } else if (key == kMachiningBoundaryKey) {
    if (Kora::CAM_module_root* root = CamRoot(entity)) root->NotifyBoundaryChanged(entity, item);
  } else {
    UPDATE_log_entity_to_update(item);
  }
}

}  // namespace

void du535(const tag_t* entity) {
  // The record manager keeps an entity's relationships with its own records (an occurrence reads
  // its prototype's), so the entity is its own related record.
  const tag_t related = ES__find_prototype_of_occ(*entity);
  int count = 0;
  rm517(&related, &count);
  if (count <= 0) return;
  RM_relationship_cycle_s cycle;
  RM_init_relationship_cycle(related, &cycle);
  int code = 0, role = 0, kind = 0;
  std::vector<std::pair<int, tag_t>> items;
  while (RM_cycle_relationships(&cycle, &code, &role, &kind)) {
    if (kind != RM_RELATIONSHIP_RM || !Notifies(role)) continue;
    const int n = rm503(&related, &code);
    std::vector<tag_t> tags(static_cast<size_t>(std::max(1, RM_item_width_of_key(code))), NULL_TAG);
    const int one = 1;
    for (int item = 1; item <= n; ++item) {
      rm407(&related, &code, &item, &one, tags.data());
      if (tags[0] != NULL_TAG) items.emplace_back(code, tags[0]);
    }
  }
  // The receivers may change the records read above, so they are told once the reading is done.
  for (const auto& [key, item] : items) Notify(related, key, item);
}
