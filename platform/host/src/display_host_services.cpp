// Small host services of the display of solids: view-dependent edit entities, the valid-double
// test, the legacy hatching flag, ASCII texts and the session density in kilograms per cubic metre.
#include <kora/es_shadow.h>
#include <kora/legacy_commons.h>
#include <kora/mach.h>
#include <kora/solid_parameter.h>
#include <kora/ustring.h>

#include <cmath>

tag_t ES_SHADOW_ask_vde_entity(tag_t object) { return object; }

bool MACH_is_valid_double(double value) { return std::isfinite(value); }

void ACOM_set_ever_any_hatching(bool used) { acom.word(ACOM_EVER_ANY_HATCHING) = used ? 1 : 0; }
bool ACOM_ask_ever_any_hatching() { return acom.word(ACOM_EVER_ANY_HATCHING) != 0; }

bool TEXT_is_ascii(const char* utf8) {
  if (utf8 == nullptr) return true;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(utf8); *p != 0; ++p) {
    if (*p >= 0x80) return false;
  }
  return true;
}

void qxdens_read_qxdens(double* density) {
  int unit = 0;
  double value = 0.0;
  qxdens_read_units(&unit);
  qxdens_read_qkdens(&value);
  switch (unit) {
    case 1:
      *density = value * 1e9;  // kg/mm^3
      break;
    case 2:
      *density = value * 0.45359237 / (0.0254 * 0.0254 * 0.0254);  // lbm/in^3
      break;
    default:
      *density = value;
      break;
  }
}
