// Numbered routines that bring an entity's display up to date.
#include <kora/selection.h>
#include <legacy_numbered.h>

extern "C" void k0291(const tag_t* entity) {
  if (*entity != NULL_TAG) gt600(entity);
}
