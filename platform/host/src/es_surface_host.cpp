// Host routines of the surface records: entity counts by type, feature owners and parameter
// fields, expression formatting and editing, and the data entries of foreign-surface entities.
#include <kora/error.h>
#include <kora/es_surface_host.h>
#include <kora/exp.h>
#include <kora/feature_duals.h>
#include <kora/features.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/part_state.h>
#include <kora/rm.h>
#include <kora/rm_records.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// The parameter fields of a feature: one tag record on the feature record, so that undo and the
// part file carry them with the feature.
constexpr int kParmsKey = 0x1f8c1;
constexpr int kParmsBack = kParmsKey | RM_COMPANION_BIT;
// A foreign-surface entity's directory and its pool of integers.
constexpr int kDirectoryKey = 0x453c0;
constexpr int kIntsKey = 0x15d20;
constexpr int kKindInts = 1;
// The text pool (chunks of 132 characters) and the kind of a directory entry that counts them.
constexpr int kTextKey = 0x653a4;
constexpr int kKindText = 3;

tag_t PartOf(tag_t entity) {
  Kora::OM::Object* object = TAG_ask_pointer_of_tag(entity);
  return object ? OM_ask_owning_part(object) : NULL_TAG;
}

// The last directory entry of the identifier; false when there is none.
bool LastEntry(tag_t entity, int identifier, int entry[4]) {
  const int n = rm503(&entity, &kDirectoryKey);
  const int one = 1;
  for (int item = n; item >= 1; --item) {
    rm402(&entity, &kDirectoryKey, &item, &one, entry);
    if (entry[0] == identifier) return true;
  }
  return false;
}

}  // namespace

void es0069(const tag_t* part, const int* type, int* count) {
  *count = 0;
  if (*part == NULL_TAG || !PART_is_part(*part)) return;
  for (tag_t e = RM_cycle_entities_by_type(*part, *type); e != NULL_TAG; e = RM_next_entity_of_type(e)) ++*count;
}

void es7171(const tag_t* entity, tag_t* feature) {
  *feature = NULL_TAG;
  if (*entity == NULL_TAG) return;
  const tag_t part = PartOf(*entity);
  if (part == NULL_TAG) return;
  // Feature records are the part's entities of type 205.
  for (tag_t e = RM_cycle_entities_by_type(part, MODL_FEATURE_ENTITY_TYPE); e != NULL_TAG;
       e = RM_next_entity_of_type(e)) {
    if (!FREC_is_frec(e)) continue;
    const std::vector<tag_t> bodies = FREC_ask_bodies(e);
    if (std::find(bodies.begin(), bodies.end(), *entity) != bodies.end()) {
      *feature = e;
      return;
    }
  }
}

void FREC_set_parms(tag_t feature, const std::vector<tag_t>& expressions) {
  if (!FREC_is_frec(feature)) {
    ERROR_raise(__FILE__, __LINE__, FREC_ERR_NOT_FEATURE, "Tag %u is not a feature record", feature);
  }
  const tag_t part = PartOf(feature);
  for (tag_t e : expressions) {
    if (!EXP_is_expression(e) || PartOf(e) != part) {
      ERROR_raise(__FILE__, __LINE__, FREC_ERR_PARMS_NOT_EXPRESSIONS,
                  "Tag %u is no expression of the part of feature %u", e, feature);
    }
  }
  rm221(&feature, &kParmsKey);
  const int count = static_cast<int>(expressions.size());
  if (count > 0) rm204(&feature, &kParmsKey, &kParmsBack, &count, expressions.data());
  PART_note_object_modified(feature);
}

std::vector<tag_t> FREC_ask_parms(tag_t feature) {
  if (!FREC_is_frec(feature)) return {};
  const int count = rm503(&feature, &kParmsKey);
  std::vector<tag_t> fields(static_cast<size_t>(count));
  const int first = 1;
  if (count > 0) rm404(&feature, &kParmsKey, &first, &count, fields.data());
  return fields;
}

int EXP_edit_exp(tag_t part, tag_t expression, const char* formula) {
  if (!EXP_is_expression(expression)) return EXP_ERR_NOT_EXPRESSION;
  if (PartOf(expression) != part) return EXP_ERR_NOT_IN_PART;
  try {
    EXP_set_formula(expression, formula);
  } catch (const Kora::Error::Exception& e) {
    return e.askCode();
  }
  return 0;
}

void es7181(const tag_t* entity, const int* identifier, int values[2]) {
  values[0] = values[1] = 0;
  int entry[4];
  if (*entity == NULL_TAG || !LastEntry(*entity, *identifier, entry)) return;
  values[0] = entry[1];
  values[1] = entry[1] == kKindText ? static_cast<int>(ES_ask_foreign_text_entry(*entity, *identifier).size())
                                    : entry[2];
}

std::string ES_ask_foreign_text_entry(tag_t entity, int identifier) {
  int entry[4];
  if (entity == NULL_TAG || !LastEntry(entity, identifier, entry) || entry[1] != kKindText) return {};
  std::string text;
  for (int chunk = entry[3]; chunk >= 1 && chunk < entry[3] + entry[2]; ++chunk) {
    text += RM_read_string_element(entity, kTextKey, chunk);
  }
  return text;
}

void es7183(const tag_t* entity, const int* identifier, int* value, int* found) {
  *value = 0;
  *found = 0;
  int entry[4];
  if (*entity == NULL_TAG || !LastEntry(*entity, *identifier, entry)) return;
  if (entry[1] != kKindInts || entry[2] < 1 || entry[3] < 1 || entry[3] > rm503(entity, &kIntsKey)) return;
  const int one = 1;
  rm402(entity, &kIntsKey, &entry[3], &one, value);
  *found = 1;
}
