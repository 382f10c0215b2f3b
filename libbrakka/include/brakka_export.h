// The one visibility macro of the library: everything not marked with it stays hidden.
#pragma once

#define BRAKKA_EXPORT __attribute__((visibility("default")))
#define BRAKKA_EXTERN_C extern "C" BRAKKA_EXPORT
