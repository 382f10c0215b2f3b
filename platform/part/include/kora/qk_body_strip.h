// Stripping a kernel body of the host data that name one particular body, so that a copy of it
// stands for a new body of its own.
#pragma once

// Deletes from the kernel body the host's body id ("body_id", through which stored references find
// their body), the attributes that only serve loading (CM_add_load_only_attdef) and the feature
// labels ("QX/FEATURE_ID") of the body, its faces and its edges. Display data stay. Answers 0, or
// the kernel's failure code for a tag that is no live body (nothing is deleted then).
int strip_qk_body(int body);
