// Kernel attributes that only serve the loading of a part: once a loaded body's stored
// references are written back, the host deletes them from the body.
#pragma once

// The argument of CM_gemkor_delete_unused_attrs: which attributes go.
constexpr int CM_UNUSED_ATTRS_LOAD_ONLY = 0;  // the definitions the host lists as load-only
constexpr int CM_UNUSED_ATTRS_KEEP = 1;       // none (the caller still needs them)

// Adds a definition name to the host's load-only list (which starts with
// "KDL/ZOVA_DELETED_FACES"); a name already listed is not added again.
void CM_add_load_only_attdef(const char* name);

// Deletes from the kernel body the attributes of the load-only definitions the kernel knows.
// Answers the number deleted, or a negative kernel code (-code) when the kernel refuses.
int CM_gemkor_delete_unused_attrs(int body, int argument);
