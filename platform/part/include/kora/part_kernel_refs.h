// Stored references of a part's objects to its kernel entities: once a part's objects are read
// and its kernel data received, the part library asks the library that keeps the references to
// turn them into kernel tags; and the kernel scale factors of a part's model units.
#pragma once

#include <kora/tag.h>

// What the library that files kernel-tag attributes registers (when it is loaded).
struct PART_kernel_refs_fns_s {
  // The part's objects are read and its bodies are in `partition` (0: the part has no kernel
  // data): resolve the references read with the objects.
  void (*resolve)(tag_t part, int partition);
  // The part is about to be filed: every body its objects store must have its stored body id.
  void (*prepare)(tag_t part);
};
// Registers (null: removes) the functions; the host keeps a copy.
void PART_register_kernel_refs_fns(const PART_kernel_refs_fns_s* fns);
// Called by the part library after it has read a part's objects and received its kernel data.
// Without registered functions it does nothing. Calling it again for the same part does no harm.
void PART_resolve_kernel_references(tag_t part, int partition);
// Called by the part library before it files a part's objects; without registered functions it does
// nothing.
void PART_prepare_kernel_references(tag_t part);

// Length factors between the model units of a part (or of the part an object is in) and the
// kernel's metres: [0] kernel to model, [1] model to kernel (0.001 for millimetres, 0.0254 for
// inches). Raises PART_ERR_NOT_A_PART for a tag that is neither.
void PART_ask_qg_scale_factors(tag_t tag, double factors[2]);

// Loads what a reader needs of a part that is not fully loaded (mode 0: the whole part). Parts of
// this host are always read whole, so a loaded part needs nothing; answers 0, or
// PART_ERR_NOT_A_PART for a tag that names no loaded part.
int PART_load_on_demand(tag_t part, int mode);
