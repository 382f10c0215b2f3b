// Orderings of host tags that the kernel exchange layer offers its callers.
#include <kora/checksum_stream.h>

#include <qx_queries.h>

bool QX_tag_sub_file_id_less(tag_t a, tag_t b) { return TAG_ask_sub_file_id_of_tag(a) < TAG_ask_sub_file_id_of_tag(b); }
