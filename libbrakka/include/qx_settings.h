// Legacy settings and small utilities of the kernel routines: kernel scale factors from the part
// units, customer defaults into the legacy blocks, the image settings block qxpix, the default
// light, the legacy-language run test, record clean-up of a solid, and 16-bit values on host
// file channels.
#pragma once

#include <brakka_export.h>

#include <cstdint>

// The image settings block (exported): shading reals, two tables of light settings (the first
// three values of the first table the default light direction), a real, three integers, the image
// size in pixels and the batch mode of legacy-language programs (7 in batch, else -1).
struct QXPIX_common_s {
  double shading[8];
  double lights[2][6][8];
  double ambient;
  int32_t modes[3];
  int32_t width;
  int32_t height;
  int32_t batch;
};
extern "C" BRAKKA_EXPORT QXPIX_common_s qxpix;

// qxshop: a value of the point set does not fit a 16-bit word once multiplied by 10000 (or the
// record would be longer than a 16-bit word can count); nothing is written.
constexpr int QXSHOP_ERR_OUT_OF_RANGE = 920;
// The record code of qxhack mode 0: the items it removes from the solid.
constexpr int QXHACK_RECORD_CODE = 604062145;

// Kernel scale factors from the units word of acom; the density is set again.
BRAKKA_EXTERN_C void qxsesf();
// Customer-default settings into qxvcom, the density setting and the kernel world record.
BRAKKA_EXTERN_C void qxicom();
BRAKKA_EXTERN_C void qxipix();
// The unit direction of the default light ((0, 0, 1) when the display's angles give none).
BRAKKA_EXTERN_C void QX_ask_default_light_source(double direction[3]);
// 1 while a legacy-language program runs, else 0.
BRAKKA_EXTERN_C int qxscriptor();
// Mode 0: removes every item of record QXHACK_RECORD_CODE from the entity; mode 1: es7070.
BRAKKA_EXTERN_C void qxhack(const unsigned int* entity, const int* mode);
// `count` 16-bit values in chunks of at most 10: read and widened with their sign, or written as
// the low 16 bits of each value. A negative channel status stops and is handed back.
BRAKKA_EXTERN_C void qxrshort(const int* channel, const int* count, int* values, int* status);
BRAKKA_EXTERN_C void qxwshort(const int* channel, const int* count, const int* values, int* status);
// Writes the display's selection path to a new temporary point-set file in $QKII_TMP_DIR and keeps
// the file's channel, specification and record positions in selxip.
BRAKKA_EXTERN_C void qxshop(int* status);
