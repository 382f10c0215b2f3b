// Module initialisation of the library, called by the host once after loading it.
#pragma once

#include "brakka_export.h"

BRAKKA_EXTERN_C void LIBBRAKKA_init_qkufun();
