// Delete-stub features: one per part at most, with the objects each records as deleted.
#include <kora/delete_stubs.h>
#include <kora/error.h>
#include <kora/features.h>
#include <kora/part.h>
#include <kora/tag.h>

#include <map>
#include <set>

namespace {

// Remembers for each part one stub feature and the set of objects recorded with it. Lookups go
// through StubOf, which drops an entry whose feature has died, so the next recording starts afresh
// with a new feature. The map lives in memory and is shared by the functions here.
struct Stub {
  tag_t feature = NULL_TAG;
  std::set<tag_t> objects;
};

std::map<tag_t, Stub>& Stubs() {
  static std::map<tag_t, Stub> stubs;
  return stubs;
}

bool IsLiveFeature(tag_t tag) { return tag != NULL_TAG && TAG_ask_pointer_of_tag(tag) != nullptr && FREC_is_frec(tag); }

// The stub of a part whose feature still lives; a stub whose feature is gone is forgotten.
Stub* StubOf(tag_t part) {
  auto it = Stubs().find(part);
  if (it == Stubs().end()) return nullptr;
  // Being alive is not enough: the feature must still belong to this part, or the entry is
  // dropped.
  if (!IsLiveFeature(it->second.feature) || PART_ask_part_of_object(it->second.feature) != part) {
    Stubs().erase(it);
    return nullptr;
  }
  return &it->second;
}

const Stub* StubOfFeature(tag_t feature) {
  if (!IsLiveFeature(feature)) return nullptr;
  const Stub* stub = StubOf(PART_ask_part_of_object(feature));
  return stub != nullptr && stub->feature == feature ? stub : nullptr;
}

}  // namespace

namespace Kora {

CM_STUB_PARMS::CM_STUB_PARMS(tag_t stub_feature) : feature_(stub_feature) {
  if (StubOfFeature(stub_feature) == nullptr) {
    ERROR_raise(__FILE__, __LINE__, FREC_ERR_NOT_FEATURE, "Tag %u is no delete-stub feature", stub_feature);
  }
}

bool CM_STUB_PARMS::HoldsObject(tag_t object) const {
  // Looked up anew on each call, so once the feature is gone the answer is false.
  const Stub* stub = StubOfFeature(feature_);
  return stub != nullptr && object != NULL_TAG && stub->objects.count(object) != 0;
}

}  // namespace Kora

tag_t DELETE_CM_record_deleted_object(tag_t part, tag_t object) {
  if (!PART_is_part(part)) ERROR_raise(__FILE__, __LINE__, PART_ERR_NOT_A_PART, "Tag %u is no loaded part", part);
  Stub* stub = StubOf(part);
  if (stub == nullptr) {
    stub = &Stubs()[part];
    stub->feature = FREC_create_feature(part, "DELETE_STUB");
    stub->objects.clear();
  }
  // A null object still yields the part's stub feature but records nothing. Recording an object
  // twice keeps one entry.
  if (object != NULL_TAG) stub->objects.insert(object);
  return stub->feature;
}

tag_t DELETE_CM_ask_delete_stub_frec(const CM_part_s* part) {
  if (part == nullptr || part->part == NULL_TAG) return NULL_TAG;
  const Stub* stub = StubOf(part->part);
  return stub == nullptr ? NULL_TAG : stub->feature;
}
