// The part-info map of a request: the visible components of the displayed assembly, each with the
// JT file of every reference set it is shown with.
#include <interop/interop_jt_spec.h>
#include <interop/qkinterop_internal.h>
#include <kora/error.h>
#include <kora/es_entity_display.h>
#include <kora/layer_manager.h>
#include <kora/occ.h>
#include <kora/occ_instances.h>
#include <kora/occ_tree_walk.h>
#include <kora/occ_visibility.h>
#include <kora/part.h>
#include <kora/part_structure.h>
#include <kora/prom.h>
#include <kora/rdebug.h>
#include <kora/refset_names.h>
#include <kora/rm.h>
#include <kora/rm_hidden.h>
#include <kora/rm_legacy_queries.h>
#include <kora/sm.h>
#include <kora/ui_status.h>
#include <kora/view_display.h>
#include <qkinterop_part_info.h>

#include <cstdio>
#include <string>

namespace {

using Kora::QKINTEROP;
using Kora::QKINTEROP_part_info;
using Kora::QKINTEROP_part_info_map;

constexpr int kSolidBodyType = 70;
constexpr int kFacetBodyType = 139;

// State shared by the two passes over one assembly. The counting pass fills total, the processing
// pass advances processed and requiring_newer, so the first must finish before the second starts.
// The modified set may be null, which counts as no part modified.
struct Walk {
  QKINTEROP* session;
  QKINTEROP_part_info_map* map;
  tag_t part;
  tag_t root;
  const Kora::OM::AutoSet* modified;
  int total = 0;
  int processed = 0;
  int requiring_newer = 0;
};

// The mask holds 32 layers per word: layer 37 is bit 5 of word 1. The range test comes before the
// lookup because an entity's layer outside LAYER_MIN to LAYER_MAX must not index the array; such
// an entity counts as not shown.
bool OnLayerShown(tag_t entity) {
  unsigned int mask[LAYER_MASK_WORDS];
  LAYER_ask_global_visible_mask(mask);
  const int layer = ES_ask_entity_layer(entity);
  return layer >= LAYER_MIN && layer <= LAYER_MAX && (mask[layer / 32] & (1u << (layer % 32))) != 0;
}

bool IsVisibleBody(tag_t entity) {
  int type = 0;
  int subtype = 0;
  // An occurrence is of its prototype's kind.
  RM_ask_type_subtype_of_object(OCC_is_occurrence(entity) ? OCC_ask_prototype_of_occ(entity) : entity, &type, &subtype);
  // A body of the solid type counts only with subtype 0, while the facet type counts with any
  // subtype. Visibility is asked of the entity passed in, not of its prototype, since hiding
  // belongs to the occurrence.
  const bool body = (type == kSolidBodyType && subtype == 0) || type == kFacetBodyType;
  return body && QKINTEROP_is_entity_visible(entity);
}

// The part occurrences a walk passes over, below the root: those whose part is not loaded, or that
// are hidden.
bool Skipped(tag_t part_occ, const Walk& walk) {
  // The root is tested first, so it is processed even when it is hidden itself.
  return part_occ != walk.root && (!Kora::OCC::IsPartOfPartOccConsideredLoaded(part_occ) || !OCC_is_part_occ_visible(part_occ));
}

// Applies the same Skipped test as the processing pass; if the two differed, the total in the
// status line would not match the components processed.
bool QKINTEROP_count_component(tag_t part_occ, void* data) {
  auto* walk = static_cast<Walk*>(data);
  if (!Skipped(part_occ, *walk)) ++walk->total;
  return true;
}

bool QKINTEROP_process_component(tag_t part_occ, void* data) {
  auto* walk = static_cast<Walk*>(data);
  // NULL_TAG stands for a part without an occurrence tree, so it must not reach the occurrence
  // queries in Skipped.
  if (part_occ != NULL_TAG && Skipped(part_occ, *walk)) return true;
  const tag_t part = part_occ == walk->root || part_occ == NULL_TAG ? walk->part : OCC_ask_part_of_part_occ(part_occ);
  char text[1024];
  // The count is of components finished before this one, so with three components the messages run
  // from 0 to 2 out of 3.
  if (walk->processed == 1) {
    std::snprintf(text, sizeof text, "Processed 1 component out of a total of %d", walk->total);
  } else {
    std::snprintf(text, sizeof text, "Processed %d components out of a total of %d", walk->processed, walk->total);
  }
  UI_set_status(text);
  ++walk->processed;
  bool requires_newer = false;
  // The root is handed on as NULL_TAG, so its bodies are looked for in the part itself and its
  // reference set is "None".
  QKINTEROP_part_info* record = QKINTEROP_make_part_info(walk->session, walk->map, walk->part, part,
                                                         part_occ == walk->root ? NULL_TAG : part_occ, walk->modified,
                                                         &requires_newer);
  // A part met again with a reference set its record already has reports false, so ten equal
  // components that need a new translation add one here, not ten.
  if (requires_newer) ++walk->requiring_newer;
  if (record != nullptr) walk->map->Insert(part, record);
  return true;
}

void ShowSummary(int requiring_newer) {
  if (requiring_newer == 1) {
    UI_set_status("One component requires newer Vaultara visualization data");
  } else if (requiring_newer == 0) {
    UI_set_status("All components have up to date Vaultara visualization data");
  } else {
    char text[1024];
    std::snprintf(text, sizeof text, "%d components require newer Vaultara visualization data", requiring_newer);
    UI_set_status(text);
  }
}

}  // namespace

// A promotion is as visible as the occurrence it promotes, followed through further promotions;
// one without an occurrence is not visible. For anything else the tag must still resolve before
// its layer is asked, and only occurrences are tested for being hidden.
bool QKINTEROP_is_entity_visible(tag_t entity) {
  if (PROM_is_object_a_promotion(entity)) {
    const tag_t occurrence = PROM_ask_occurrence(entity);
    return occurrence != NULL_TAG && QKINTEROP_is_entity_visible(occurrence);
  }
  if (TAG_ask_pointer_of_tag(entity) == nullptr || !OnLayerShown(entity)) return false;
  return !OCC_is_occurrence(entity) || !RM_is_hidden(entity);
}

// A component below the root is searched through its occurrences, because the same part can be
// shown in one place and hidden in another. The root, or no occurrence at all, is searched through
// the bodies of the part.
bool QKINTEROP_has_visible_bodies(tag_t part, tag_t part_occ) {
  if (part_occ != NULL_TAG && !OCC_is_root_part_occ(part_occ)) {
    for (const int type : {kSolidBodyType, kFacetBodyType}) {
      for (const tag_t occurrence : OCC_cycle_ents_in_part_occ(part_occ, type)) {
        if (IsVisibleBody(occurrence)) return true;
      }
    }
    return false;
  }
  if (part == NULL_TAG || TAG_ask_pointer_of_tag(part) == nullptr) {
    ERROR_lprintf("Assertion failed: the part has no record-manager part\n");
    return false;
  }
  for (const int type : {kSolidBodyType, kFacetBodyType}) {
    // The cycle starts from NULL_TAG and ends when it gives NULL_TAG back, so the variable is set
    // anew for each type.
    tag_t entity = NULL_TAG;
    int status = 0;
    for (RM_cycle_entities_with_status(&part, &type, &entity, &status); entity != NULL_TAG;
         RM_cycle_entities_with_status(&part, &type, &entity, &status)) {
      // Only bodies that are awake are shown; asleep and condemned ones are passed over.
      if (status == RM_CYCLE_STATUS_AWAKE && IsVisibleBody(entity)) return true;
    }
  }
  return false;
}

// Returns a copy the caller frees with SM_free, or null when no file was found. The leaf is a
// second copy to free and is given even when the result is null. Each output pointer may be null
// when the caller has no use for it.
char* QKINTEROP_find_jt_spec(QKINTEROP* session, const char* part_file, tag_t part, const char* ref_set,
                             bool skip_qkmgr, bool* is_qkmgr_spec, char** leaf, bool* requires_translation) {
  const Kora::QKINTEROPJt::JtSpec found = Kora::QKINTEROPJt::FindJtSpec(session, part_file, part, ref_set, skip_qkmgr);
  if (is_qkmgr_spec != nullptr) *is_qkmgr_spec = found.is_qkmgr_spec;
  if (leaf != nullptr) *leaf = SM_string_copy(found.leaf.c_str());
  if (requires_translation != nullptr) *requires_translation = found.requires_translation;
  return found.spec.empty() ? nullptr : SM_string_copy(found.spec.c_str());
}

char* QKINTEROP_get_jt_spec(QKINTEROP* session, tag_t part, const char* ref_set, bool* is_qkmgr_spec, char** leaf,
                            bool* requires_translation) {
  return QKINTEROP_find_jt_spec(session, PART_ask_filename_of_part(part), part, ref_set, false, is_qkmgr_spec, leaf,
                                requires_translation);
}

// Returns null when nothing of the component is visible, otherwise the part's record, new or
// already in the map. A new record is not inserted here: the caller has to do that. One record
// gathers all reference sets its part is shown with.
QKINTEROP_part_info* QKINTEROP_make_part_info(QKINTEROP* session, QKINTEROP_part_info_map* map, tag_t root, tag_t part,
                                             tag_t part_occ, const Kora::OM::AutoSet* modified, bool* requires_newer) {
  *requires_newer = false;
  if (!QKINTEROP_has_visible_bodies(part, part_occ)) return nullptr;
  auto* record = static_cast<QKINTEROP_part_info*>(map->Lookup(part));
  const bool made = record == nullptr;
  if (made) record = Kora::QKINTEROP_part_infoFactory::object(map, part);
  const std::string ref_set = part == root || part_occ == NULL_TAG ? "None" : OCC_ask_part_occ_ref_set_name(part_occ);
  // The reference set was handled for an earlier component, so the file search is spared and
  // requires_newer stays false.
  if (record->contains_ref_set(ref_set.c_str())) return record;
  const bool is_modified = modified != nullptr && modified->Contains(part);
  bool is_qkmgr = false;
  bool requires_translation = false;
  char* leaf = nullptr;
  char* spec = nullptr;
  try {
    spec = QKINTEROP_get_jt_spec(session, part, ref_set.c_str(), &is_qkmgr, &leaf, &requires_translation);
    // The last argument is true for a modified part, and also for an unmodified one whose earlier
    // translation is no longer in the temporary folder.
    record->add_ref_set(ref_set.c_str(), leaf, spec, is_qkmgr, is_modified || requires_translation);
  } catch (...) {
    // A record made here is in no map yet, so nobody else would delete it.
    SM_free(leaf);
    SM_free(spec);
    if (made) Kora::QKINTEROPInternal::DeletePartInfo(record);
    throw;
  }
  SM_free(leaf);
  SM_free(spec);
  *requires_newer = is_modified || requires_translation;
  return record;
}

// The caller owns the returned map and deletes it with QKINTEROP_delete_part_info_map.
QKINTEROP_part_info_map* QKINTEROP_get_part_info_map(QKINTEROP* session, tag_t part,
                                                    const Kora::OM::AutoSet* modified) {
  const tag_t root = OCC_ask_root_part_occ(part);
  QKINTEROP_part_info_map* map = Kora::QKINTEROP_part_info_mapFactory::object(session);
  Walk walk{session, map, part, root, modified};
  try {
    // Without an occurrence tree the part is the only component; nothing is counted and no summary
    // is shown.
    if (root == NULL_TAG) {
      QKINTEROP_process_component(NULL_TAG, &walk);
      return map;
    }
    OCC_apply_to_part_occ_tree(root, 0, QKINTEROP_count_component, &walk);
    OCC_apply_to_part_occ_tree(root, 0, QKINTEROP_process_component, &walk);
  } catch (...) {
    // The caller never gets the map to delete.
    QKINTEROP_delete_part_info_map(map);
    throw;
  }
  ShowSummary(walk.requiring_newer);
  return map;
}

char* QKINTEROP_get_jt_spec_for_part_occ(tag_t part_occ, const char* ref_set, bool skip_qkmgr, bool* is_qkmgr_spec) {
  if (is_qkmgr_spec != nullptr) *is_qkmgr_spec = false;
  const char* file = OCC_ask_part_occ_file_name(part_occ);
  char* spec = nullptr;
  if (file != nullptr && !OCC_part_occ_load_failed(part_occ)) {
    // With no session the search passes over translations made in this session and finds only a
    // managed dataset or a native file.
    spec = QKINTEROP_find_jt_spec(nullptr, file, OCC_ask_part_of_part_occ(part_occ), ref_set, skip_qkmgr, is_qkmgr_spec,
                                  nullptr, nullptr);
  }
  QKINTEROP_trace("QKINTEROP_get_jt_spec_for_part_occ(%s for %s) : %s\n", file != nullptr ? file : "<null>",
                  ref_set != nullptr ? ref_set : "<null>", spec != nullptr ? spec : "<null>");
  return spec;
}
