// Partitions of feature body references and marks of feature records, kept by tag for the session.
#include <kora/bref.h>
#include <kora/bref_partitions.h>
#include <kora/error.h>

#include <map>

namespace {

struct Store {
  std::map<tag_t, int> partitions;
  std::map<tag_t, int> marks;
};

Store& S() {
  static Store* s = new Store;
  return *s;
}

}  // namespace

void BREF_set_partition_of_bref(tag_t bref, int partition) {
  if (BREF_ask_root_feature(bref) == NULL_TAG) {
    ERROR_raise(__FILE__, __LINE__, BREF_ERR_NOT_BREF, "Tag %u is no body reference", bref);
  }
  if (partition == 0) {
    S().partitions.erase(bref);
  } else {
    S().partitions[bref] = partition;
  }
}

int BREF_ask_partition_of_bref(tag_t bref) {
  auto it = S().partitions.find(bref);
  return it == S().partitions.end() ? 0 : it->second;
}

void FREC_set_mark_of_frec(tag_t frec, int mark) {
  if (mark == 0) {
    S().marks.erase(frec);
  } else {
    S().marks[frec] = mark;
  }
}

int FREC_ask_mark_of_frec(tag_t frec) {
  auto it = S().marks.find(frec);
  return it == S().marks.end() ? 0 : it->second;
}

void FREC_delete_mark_of_frec(tag_t frec) { S().marks.erase(frec); }
