// The import-body feature's handling of a kernel body read from a file: the feature takes the
// body into its part and holds the host body made of it.
#pragma once

#include <kora/tag.h>

namespace Kora {
class FEATURE_RECORD;
}

constexpr int IMPORT_BODY_ERR_HOLDS_BODY = 671346;  // the import-body feature holds a body already

// Offers the kernel body to the feature record: an import-body feature of the work part that holds
// no body yet takes it (the body moves into the work part, becomes a host body there through the
// part's solid creator and is the feature's body) and true is answered. Any other record, or none,
// leaves the body alone and answers false. A feature that holds a body raises
// IMPORT_BODY_ERR_HOLDS_BODY; a move that fails raises its code (kora/change_part.h); the body
// then stays where it was.
bool IMPORT_body_process_import_body(tag_t work_part, Kora::FEATURE_RECORD* feature, const char* file_name,
                                     const char* local_name, int kernel_body);
