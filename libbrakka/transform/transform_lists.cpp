// The work lists of a transform: objects collected once each into the entity, drafting and
// container lists, the owners of faces beside them, and the expansion that puts the drafting
// entities and containers into the entity list in the order the object transform needs.
#include <es_solids.h>
#include <groups.h>
#include <kora/es_geom_entities.h>
#include <kora/prom.h>
#include <kora/rm.h>
#include <kora/rm_records.h>
#include <kora/selection.h>
#include <kora/trans_ops.h>

#include <vector>

#include "transform/transform_internal.h"

namespace {

using namespace Kora::Transform;

constexpr int kEntityList = 1, kDraftingList = 2, kContainerList = 3, kOwnerList = 4;

int& Count(int list) { return list == kOwnerList ? trnsrf.n_entries : trncom.w(281 + list); }

tag_t Read(int list, int index) { return trans_retr_ent(&list, &index); }

void Store(int list, int index, tag_t value) { TRANS_STORE_ENT(&list, &index, &value); }

void Append(int list, tag_t value) {
  const int index = ++Count(list);
  Store(list, index, value);
}

// A new mark list and empty lists; the copy table stays unless the caller empties it.
void Reset() {
  const std::vector<std::pair<tag_t, tag_t>> copies = TRANS_ask_copies();
  TRANS_start_operation(0, nullptr);
  for (const auto& [from, to] : copies) xform_add_copy(from, to);
  for (int list : {kEntityList, kDraftingList, kContainerList}) Count(list) = 0;
}

// Each owner position points at the first position that holds the same owner, so that an owner
// shared by several faces is transformed once.
void RebuildIntegerMap() {
  const int n = Count(kOwnerList);
  std::vector<tag_t> map(static_cast<size_t>(n) + 1, 0);
  for (int i = 1; i <= n; ++i) {
    if (map[static_cast<size_t>(i)] != 0) continue;
    map[static_cast<size_t>(i)] = static_cast<tag_t>(i);
    const tag_t owner = Read(kOwnerList, i);
    for (int j = i + 1; j <= n; ++j) {
      if (map[static_cast<size_t>(j)] == 0 && Read(kOwnerList, j) == owner) map[static_cast<size_t>(j)] = static_cast<tag_t>(i);
    }
  }
  for (int i = 1; i <= n; ++i) TRANS_STORE_INT(&i, &map[static_cast<size_t>(i)]);
}

bool IsLeadingDrafting(int type, int subtype) {
  return type == kDraftingType && (subtype == 5 || subtype == 8 || subtype == 9 || (subtype >= 13 && subtype <= 20));
}

// Drafting entities that others hang on (their subtypes 5, 8, 9 and 13 to 20) come first, in
// reverse order; subtype 6 comes last; the rest keep their order between them.
void ExpandDrafting() {
  const int n = Count(kDraftingList);
  if (n == 0) return;
  const int insert_at = Count(kEntityList) + 1;
  int last_six = 0;
  for (int k = 1; k <= n; ++k) {
    const tag_t entry = Read(kDraftingList, k);
    const int last = ++Count(kEntityList);
    int type = 0, subtype = 0;
    RM_ask_entity_type_and_subtype(entry, &type, &subtype);
    if (IsLeadingDrafting(type, subtype)) {
      for (int i = last; i > insert_at; --i) Store(kEntityList, i, Read(kEntityList, i - 1));
      Store(kEntityList, insert_at, entry);
      if (last_six != 0) ++last_six;
    } else if (type == kDraftingType && subtype == 6) {
      Store(kEntityList, last, entry);
      if (last_six == 0) last_six = last;
    } else if (last_six != 0) {
      Store(kEntityList, last, Read(kEntityList, last_six));
      Store(kEntityList, last_six, entry);
      ++last_six;
    } else {
      Store(kEntityList, last, entry);
    }
  }
}

}  // namespace

void s8007(tag_t* object) {
  if (s8008(object) != 0) return;
  lm_mkdone(*object);
  int type = 0, subtype = 0;
  RM_ask_entity_type_and_subtype(*object, &type, &subtype);
  // A promoted body is placed by the body it promotes: it is shown to the user and left out.
  if (type == ES_SOLID_ENTITY_TYPE && PROM_is_object_a_promotion(*object)) {
    if (subtype == ES_SOLID_SUBTYPE_BODY) {
      const int highlight = 1;
      gt30b(&highlight);
      gt310(object);
      gt30e();
      return;
    }
    Append(kEntityList, *object);
    return;
  }
  switch (type) {
    case kDraftingBoundaryType:
    case kDraftingType:
    case kDimensionType: Append(kDraftingList, *object); return;
    case kGroupType:
    case kPartOccurrenceType: Append(kContainerList, *object); return;
    case kFaceType: {
      tag_t owner = NULL_TAG;
      es7111(object, &owner);
      Append(kOwnerList, owner);
      break;
    }
    default: break;
  }
  Append(kEntityList, *object);
}

int s8008(const tag_t* object) { return TRANS_is_done(*object) ? 1 : 0; }

void s8009(const tag_t* object, tag_t* copy) { *copy = xform_lookup_copy(*object); }

void s8004(int* index, tag_t* tag) {
  if (*index == 0) {
    *index = Count(kEntityList);
    *tag = NULL_TAG;
    return;
  }
  *tag = Read(kEntityList, *index);
}

std::vector<tag_t> trans_ask_entity_list() {
  std::vector<tag_t> list;
  for (int i = 1; i <= Count(kEntityList); ++i) list.push_back(Read(kEntityList, i));
  return list;
}

void s8006(const int* mode) {
  switch (*mode) {
    case 1:
      xform_create_copy_table();
      Reset();
      return;
    case 2:
      ExpandDrafting();
      // The containers follow their members, which the collection has put into the lists already.
      for (int k = 1; k <= Count(kContainerList); ++k) {
        if (const tag_t container = Read(kContainerList, k); container != NULL_TAG) Append(kEntityList, container);
      }
      Count(kDraftingList) = 0;
      RebuildIntegerMap();
      return;
    case 5: return;
    default: Reset(); return;
  }
}

void trans_free_arrays() {
  TRANS_end_operation();
  for (int list : {kEntityList, kDraftingList, kContainerList}) Count(list) = 0;
}
