// The facet-size limits of a part's modelling preferences, one record of four doubles on the
// part's attribute holder.
#include <kora/part_attribute.h>
#include <kora/part_modeling_prefs.h>
#include <kora/rm_records.h>

namespace {

// One item of four doubles: width applies, width, chord applies, chord.
constexpr int kLimitsKey = (16 << 16) | (1901 << 5);
const int kFirst = 1;
const int kOne = 1;

}  // namespace

PART_modeling_facet_limits_s PART_ask_modeling_facet_limits(tag_t part) {
  PART_modeling_facet_limits_s limits;
  const tag_t holder = PART_ask_part_attribute(part);
  if (holder == NULL_TAG || rm503(&holder, &kLimitsKey) == 0) return limits;
  double values[4];
  rm403(&holder, &kLimitsKey, &kFirst, &kOne, values);
  limits.max_facet_width_applies = values[0] != 0.0;
  limits.max_facet_width = values[1];
  limits.max_curve_chord_applies = values[2] != 0.0;
  limits.max_curve_chord_length = values[3];
  return limits;
}

void PART_set_modeling_facet_limits(tag_t part, const PART_modeling_facet_limits_s& limits) {
  const tag_t holder = PART_ensure_part_attribute(part);
  const double values[4] = {limits.max_facet_width_applies ? 1.0 : 0.0, limits.max_facet_width,
                            limits.max_curve_chord_applies ? 1.0 : 0.0, limits.max_curve_chord_length};
  if (rm503(&holder, &kLimitsKey) == 0) {
    rm203(&holder, &kLimitsKey, &kOne, values);
  } else {
    rm413(&holder, &kLimitsKey, &kFirst, &kOne, values);
  }
}
