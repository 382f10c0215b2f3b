// The mark of feature records the rule-based engineering application made.
#include <kora/error.h>
#include <kora/features.h>
#include <kora/optional_attributes.h>

namespace {
constexpr const char* kKfFeature = "KF_feature";
}  // namespace

void KF_mark_kf_feature(tag_t feature) {
  if (!FREC_is_frec(feature)) ERROR_raise(__FILE__, __LINE__, FREC_ERR_NOT_FEATURE, "%u is no feature record", feature);
  OM_set_optional_int_attribute(feature, kKfFeature, 1);
}

bool KF_is_kf_feature(tag_t feature) {
  int value = 0;
  return FREC_is_frec(feature) && OM_ask_optional_int_attribute(feature, kKfFeature, &value) && value == 1;
}
