// Legacy name normalisation and matching, the acom selection mask and its cycle, layouts by name
// and the user-name iterator, over the host's names (kora/obj_names.h) and part structure.
#include <kora/legacy_commons.h>
#include <kora/legacy_names.h>
#include <kora/obj_names.h>
#include <kora/part_structure.h>
#include <kora/rm.h>
#include <kora/rm_records.h>
#include <kora/view_names.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

namespace {

// The text need not be zero-terminated. A null pointer or a length of zero or less gives an empty
// string.
std::string Counted(const char* text, const int* length) {
  if (text == nullptr || length == nullptr || *length <= 0) return std::string();
  return std::string(text, static_cast<size_t>(*length));
}

std::string Upper(std::string text) {
  // The cast to unsigned char is needed because toupper is undefined for negative values other
  // than EOF.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// Wildcard match of upper-cased texts: "*" any run, "?" one byte.
bool Wild(const char* p, const char* n) {
  const char* star = nullptr;
  const char* resume = nullptr;
  while (*n != '\0') {
    if (*p == '?' || (*p != '*' && *p == *n)) {
      ++p;
      ++n;
    } else if (*p == '*') {
      // The star first matches nothing; its place and the current text position are kept for a
      // retry.
      star = p++;
      resume = n;
    } else if (star != nullptr) {
      // On a mismatch the latest star takes one more byte and matching restarts after it. For
      // "A*C" against "ABCC" the star ends up covering "BC".
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (*p == '*') ++p;
  return *p == '\0';
}

}  // namespace

extern "C" {

// Trims spaces, upper-cases and, in mode 3, folds runs of stars: "  ab**c " becomes "AB*C" with
// length 4. No terminator is written, so callers must use out_length.
void uu332(const int* mode, const char* text, const int* length, char* out, const int* capacity, int* out_length) {
  std::string name = Counted(text, length);
  const size_t first = name.find_first_not_of(' ');
  name = first == std::string::npos ? std::string() : name.substr(first, name.find_last_not_of(' ') - first + 1);
  name = Upper(name);
  if (*mode == 3) {
    std::string folded;
    for (char c : name) {
      if (c != '*' || folded.empty() || folded.back() != '*') folded += c;
    }
    name = folded;
  }
  // A negative capacity counts as zero. A cut then moves back off UTF-8 continuation bytes: "AB"
  // plus a three-byte character at capacity 4 yields 2 bytes.
  size_t n = std::min(name.size(), static_cast<size_t>(std::max(0, *capacity)));
  while (n > 0 && n < name.size() && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80) --n;
  if (n > 0) std::memcpy(out, name.data(), n);
  *out_length = static_cast<int>(n);
}

int l1021a(const char* pattern, const int* pattern_length, const char* name, const int* name_length,
           const int* option) {
  const std::string p = Upper(Counted(pattern, pattern_length));
  const std::string n = Upper(Counted(name, name_length));
  if (option == nullptr || *option == 0) return p == n ? 1 : 0;
  return Wild(p.c_str(), n.c_str()) ? 1 : 0;
}

// Clears a tag whose object is gone and leaves a live one as it is.
void gt311(tag_t* tag) {
  if (*tag != NULL_TAG && TAG_ask_pointer_of_tag(*tag) == nullptr) *tag = NULL_TAG;
}

void b121() {
  // All bits of -1 are set, so every type is selected.
  for (int w = 0; w < ACOM_SELECTION_MASK_WORDS; ++w) acom.word(ACOM_SELECTION_MASK + w) = -1;
}

void b122(const int* type) {
  if (*type < 0 || *type >= SELECTION_MASK_TYPES) return;
  // Type 35 is bit 3 of word 1. The unsigned 1u keeps the shift valid for bit 31.
  acom.word(ACOM_SELECTION_MASK + *type / 32) |= static_cast<int32_t>(1u << (*type % 32));
}

void b123(const int* type) {
  if (*type < 0 || *type >= SELECTION_MASK_TYPES) return;
  acom.word(ACOM_SELECTION_MASK + *type / 32) &= static_cast<int32_t>(~(1u << (*type % 32)));
}

void b1210() {}

}  // extern "C"

bool SELECTION_mask_has_type(const int32_t mask[ACOM_SELECTION_MASK_WORDS], int type) {
  if (type < 0 || type >= SELECTION_MASK_TYPES) return false;
  return (static_cast<uint32_t>(mask[type / 32]) >> (type % 32) & 1u) != 0;
}

// To continue a cycle, pass back the returned tag as previous and leave type as it was set. At the
// end the result is NULL_TAG and type is unchanged.
tag_t ES_cycle_by_type_and_mask(tag_t part, int* type, tag_t previous, const int32_t mask[ACOM_SELECTION_MASK_WORDS],
                                int mode) {
  for (int t = std::max(0, *type); t < SELECTION_MASK_TYPES; ++t) {
    if (!SELECTION_mask_has_type(mask, t)) continue;
    std::vector<tag_t> entities = PART_ask_entities_of_type(part, t);
    // The resume test compares tag values, so the entities have to be in ascending order.
    std::sort(entities.begin(), entities.end());
    for (tag_t e : entities) {
      // Only the starting type resumes after previous; later types begin with their first entity.
      if (t == *type && previous != NULL_TAG && e <= previous) continue;
      // Condemned entities are skipped in every mode, sleeping ones unless mode is -2.
      if (RM_is_condemned(e) || (mode != -2 && RM_ask_sleep_state(e))) continue;
      *type = t;
      return e;
    }
  }
  return NULL_TAG;
}

tag_t ES_find_layout_from_name(tag_t part, const char* name) {
  const std::string wanted = Upper(name != nullptr ? name : "");
  for (const auto& [tag, named] : OM_ask_named_objects(part)) {
    if (VIEW_is_view_set(tag) && Upper(named) == wanted) return tag;
  }
  return NULL_TAG;
}

namespace Kora::Part {

// The matches are collected once here; Next hands them out in that order and then keeps returning
// NULL_TAG.
UserNameIterator::UserNameIterator(tag_t part, const UString& name, int type) {
  for (tag_t object : OM_find_objects_by_name(part, name)) {
    if (RM_is_entity(object) && RM_ask_entity_type(object) == type) found_.push_back(object);
  }
}

tag_t UserNameIterator::Next() { return next_ < found_.size() ? found_[next_++] : NULL_TAG; }

}  // namespace Kora::Part
