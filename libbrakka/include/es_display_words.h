// Legacy reads and writes of the five display words of an entity (arguments by address): layer,
// colour, width, display kind and font. A read of an entity without display data gives 0.
#pragma once

#include <brakka_export.h>

BRAKKA_EXTERN_C void es0003(const unsigned int* entity, int* layer);
BRAKKA_EXTERN_C void es0004(const unsigned int* entity, int* colour);
BRAKKA_EXTERN_C void es0007(const unsigned int* entity, int* width);
BRAKKA_EXTERN_C void es0011(const unsigned int* entity, int* kind);
BRAKKA_EXTERN_C void es0012(const unsigned int* entity, int* font);
BRAKKA_EXTERN_C void es0033(const unsigned int* entity, const int* layer);
BRAKKA_EXTERN_C void es0034(const unsigned int* entity, const int* colour);
BRAKKA_EXTERN_C void es0037(const unsigned int* entity, const int* width);
BRAKKA_EXTERN_C void es0041(const unsigned int* entity, const int* kind);
BRAKKA_EXTERN_C void es0042(const unsigned int* entity, const int* font);
