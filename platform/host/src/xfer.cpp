// The transfer data of the host's object transfer and the preparation of dependents.
#include <kora/xfer.h>

#include <algorithm>

namespace {
Kora::OM_int_map* NewMap() {
  Kora::OM_int_map* map = OM_create_int_map();
  OM_set_owning_part(map, NULL_TAG);
  return map;
}
}  // namespace

void XFER_prepare_dependent(OM_traverse_data_s* traversal, OM_xfer_data_s* xfer, tag_t object) {
  (void)traversal;
  if (object == NULL_TAG) return;
  if (std::find(xfer->dependents.begin(), xfer->dependents.end(), object) == xfer->dependents.end()) {
    xfer->dependents.push_back(object);
  }
}

void XFER_create_data(tag_t part, OM_xfer_data_s* xfer, OM_xfer_kernel_record_s* kernel) {
  xfer->tag_map = NewMap();
  xfer->kernel = kernel;
  xfer->dependents.clear();
  kernel->part = part;
  kernel->body_map = NewMap();
  kernel->partition_map = NewMap();
  kernel->foreign_surfaces_pending = 1;
}

void XFER_delete_data(OM_xfer_data_s* xfer) {
  for (Kora::OM_int_map** map : {&xfer->tag_map, xfer->kernel ? &xfer->kernel->body_map : nullptr,
                                 xfer->kernel ? &xfer->kernel->partition_map : nullptr}) {
    if (map == nullptr || *map == nullptr) continue;
    if (OM_is_valid_pointer(*map)) OM_delete_object(*map);
    *map = nullptr;
  }
}
