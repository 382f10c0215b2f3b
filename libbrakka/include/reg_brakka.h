// Object-information callbacks handed in by the host for objects of entity type 160, subtype 2.
#pragma once

#include "brakka_export.h"

#include <cstdint>

struct REG_BRAKKA_data_s {
  void (*type_info_fn)(uint32_t tag);                // lists the type-specific information of an object
  uint32_t (*object_basic_info_fn)(uint32_t tag);    // the object whose owning part the basic listing shows
};

// The first registration stays for the life of the process; later ones are ignored.
BRAKKA_EXTERN_C void REG_BRAKKA_register(const REG_BRAKKA_data_s* data);

// Used by the object-information listing: forward to the registered callbacks, or answer
// the null tag / do nothing when none are registered.
uint32_t REG_BRAKKA_list_object_basic_info(uint32_t tag);
void REG_BRAKKA_list_type_info(uint32_t tag);
