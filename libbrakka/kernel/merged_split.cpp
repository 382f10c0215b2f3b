// Host entities of the feature-record references of kernel edges and faces: the merged ones the
// references name, and those of the split lists of their labels, gathered without repeats.
#include <kernel/merged_split.h>
#include <kora/cm_ki_tag_set.h>
#include <kora/sm.h>
#include <qx_table.h>

#include <cstring>

namespace Kora::QX {

namespace {

class KiTagSet {
 public:
  KiTagSet() : set_(CM_create_ki_tag_set()) {}
  ~KiTagSet() { CM_delete_ki_tag_set(set_); }
  KiTagSet(const KiTagSet&) = delete;
  KiTagSet& operator=(const KiTagSet&) = delete;
  CM_ki_tag_set_t Get() const { return set_; }

 private:
  CM_ki_tag_set_t set_;
};

}  // namespace

void ToSmArray(const std::vector<tag_t>& tags, int* count, tag_t** array) {
  *count = static_cast<int>(tags.size());
  *array = nullptr;
  if (tags.empty()) return;
  *array = static_cast<tag_t*>(SM_alloc(tags.size() * sizeof(tag_t)));
  std::memcpy(*array, tags.data(), tags.size() * sizeof(tag_t));
}

std::vector<tag_t> HostTagsOfKernelSet(const std::vector<std::vector<int>>& groups) {
  KiTagSet set;
  for (const std::vector<int>& group : groups) {
    for (int k : group) CM_insert_into_ki_tag_set(set.Get(), k);
  }
  int* kernel = nullptr;
  const int n = CM_flatten_ki_tag_set(set.Get(), &kernel);
  std::vector<int> members(kernel, kernel + n);
  SM_free(kernel);
  std::vector<tag_t> hosts;
  for (int k : members) {
    unsigned int host = NULL_TAG;
    qxlook(&k, &host);
    if (host != NULL_TAG) hosts.push_back(host);
  }
  return hosts;
}

}  // namespace Kora::QX
