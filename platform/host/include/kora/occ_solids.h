// Solid entities seen through occurrences: the host entity of a kernel entity (a body, face or
// edge of a part's kernel data) as it appears in the frame of an occurrence.
#pragma once

#include <kora/tag.h>

// How the host finds the solid entity of a kernel tag: answers the entity, or NULL_TAG when the
// kernel tag names none. The solid library registers it; registering null removes it. Answers the
// former function.
using OCC_solid_of_ptag_fn_t = tag_t (*)(int kernel_tag);
OCC_solid_of_ptag_fn_t OCC_register_solid_of_ptag_fn(OCC_solid_of_ptag_fn_t fn);

// The host entity of the kernel entity as seen through `context`: the solid entity itself when
// `context` is NULL_TAG or no occurrence; else its occurrence in the part occurrence of `context`
// (the context itself for a part occurrence, the one it is in for an entity occurrence), made on
// demand. NULL_TAG when the kernel tag names no solid entity, when no lookup is registered, or
// when the entity is not one of the part that the part occurrence shows. The kernel tag is not
// checked beyond the lookup. Through a shadow occurrence the answer is the shadow occurrence (in
// the same shadow part) of the entity's occurrence in the real occurrence.
tag_t OCC_solid_occ_of_ptag_no_checking(int kernel_tag, tag_t context);
