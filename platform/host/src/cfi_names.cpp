// Names within file specifications: the leaf of a specification.
#include <kora/cfi.h>
#include <kora/sm.h>

#include <cstring>

char* CFI_ask_os_leaf(const char* fspec) {
  if (fspec == nullptr) return nullptr;
  const char* leaf = fspec;
  for (const char* c = fspec; *c != '\0'; ++c) {
    if (*c == '/' || *c == '\\') leaf = c + 1;
  }
  if (*leaf == '\0') return nullptr;
  return SM_string_copy(leaf);
}
