// The attribute routines' legacy common blocks.
#include <kora/legacy_attr_commons.h>

LEGACY_common_s<256> atbute = {};
LEGACY_common_s<64> filmnp = {};

void LEGACY_attr_commons_reset() {
  atbute.Clear();
  filmnp.Clear();
}
