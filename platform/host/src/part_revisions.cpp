// Multiple-revision support of the part library.
#include <kora/part.h>

namespace {
int g_multiple_revision_inits = 0;
}

void PART_init_multiple_revisions() { ++g_multiple_revision_inits; }
int PART_ask_multiple_revision_inits() { return g_multiple_revision_inits; }
