// Foreign surfaces of the host's foreign-geometry module as kernel surfaces: the host's record of
// such a surface (its type key, its data and where it lies), made into a kernel foreign surface
// and asked back of one.
#pragma once

#include <kora/tag.h>

constexpr int QF_FORGEO_type_size = 64;

// The host's foreign-surface record. The data are what the module makes the surface from (its
// lengths in model units, as the module takes them). The placement is a transform by rows with its
// translation in model units; a record whose last placement value is 0 (a record left zeroed)
// lies where the module puts the surface.
struct QF_FORGEO_forsurf_s {
  char type[QF_FORGEO_type_size];  // the module's type key, terminated
  int num_ints;
  int* ints;
  int num_reals;
  double* reals;
  double placement[16];
};

// Failures answer 820000 plus the kernel's failure code: a record without data 820920, a surface
// the kernel does not hold as foreign data 820914, a type key the module refuses 821080.
constexpr int FORGEO_ERR_BAD_RECORD = 820920;
constexpr int FORGEO_ERR_NOT_FOREIGN = 820914;

// A kernel foreign surface of the record, placed as the record says: the kernel asks the module
// through the foreign-geometry callbacks. Answers 0 or a host code; `surf` is 0 on failure.
int FORGEO_create_surface(const QF_FORGEO_forsurf_s* record, int* surf);
// The record of a kernel foreign surface, placed in the frame of the host tag (an occurrence:
// its assembly's frame; else where the surface lies). The arrays are the caller's (SM_alloc; null
// when empty). Answers 0 or a host code, with the record emptied.
int FORGEO_ask_surface(int surf, tag_t tag, QF_FORGEO_forsurf_s* record);
