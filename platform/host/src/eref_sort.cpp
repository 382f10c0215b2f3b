// Order of edge references: by the place in their part of the objects they name, then of their
// edges, so that edges of earlier features come first.
#include <kora/checksum_stream.h>
#include <kora/eref_snapshot.h>
#include <kora/tag.h>

namespace {

int Compare(uint32_t a, uint32_t b) { return a < b ? 1 : a > b ? -1 : 0; }

}  // namespace

int EREF_sort_erefs(tag_t eref_a, tag_t eref_b) {
  const tag_t object_a = EREF_ask_object(eref_a);
  const tag_t object_b = EREF_ask_object(eref_b);
  if (object_a == NULL_TAG || object_b == NULL_TAG) return 0;
  if (int c = Compare(TAG_ask_sub_file_id_of_tag(object_a), TAG_ask_sub_file_id_of_tag(object_b)); c != 0) return c;
  return Compare(TAG_ask_sub_file_id_of_tag(eref_a), TAG_ask_sub_file_id_of_tag(eref_b));
}
