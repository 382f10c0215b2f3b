// The mass value set: an initialised set, and the debug names of states and unit systems.
#include <gtest/gtest.h>
#include <massprops.h>

#include <cstring>

namespace {

// Four states are tried, so a result that ignored the argument and wrote one fixed state would
// fail for at least three of them.
TEST(MassValueSet, InitialisedSetIsZeroWithEveryStateTheGivenOne) {
  for (MASSPR_cache_e state : {MASSPR_no_cache, MASSPR_cached, MASSPR_out_of_date, MASSPR_implied}) {
    MASSPR_props_s p;
    std::memset(&p, 0x5a, sizeof p);  // garbage the initialisation must overwrite
    MASSPR_init_properties(state, &p);
    EXPECT_EQ(p.value_type, MASSPR_value_legacy);
    EXPECT_EQ(p.units, MASSPR_units_km);
    EXPECT_EQ(p.derive_option, 0);
    EXPECT_EQ(p.accuracy, 0.0);
    EXPECT_EQ(p.density, 0.0);
    // The loops walk whole arrays, so an element left at the 0x5a fill fails even when the first
    // one was cleared.
    for (double v : p.area) EXPECT_EQ(v, 0.0);
    for (double v : p.volume) EXPECT_EQ(v, 0.0);
    for (double v : p.mass) EXPECT_EQ(v, 0.0);
    for (double v : p.cofm) EXPECT_EQ(v, 0.0);
    for (double v : p.mofi) EXPECT_EQ(v, 0.0);
    // An origin of -1 names no source. It has to differ from 0, which is a valid origin, that of
    // the computed set.
    for (int32_t origin : {p.density_origin, p.area_origin, p.volume_origin, p.mass_origin, p.cofm_origin,
                           p.mofi_origin}) {
      EXPECT_EQ(origin, -1);
    }
    for (MASSPR_cache_e s : {p.cache_state, p.density_state, p.area_state, p.volume_state, p.mass_state,
                             p.cofm_state, p.mofi_state}) {
      EXPECT_EQ(s, state);
    }
  }
}

TEST(MassValueSet, DebugNamesOfStatesAndUnitSystems) {
  // The position in the array is the enum value passed in, so the order matters: index 5 must be
  // MASSPR_out_of_date and index 6 MASSPR_implied.
  const char* const states[] = {"MASSPR_no_cache", "MASSPR_cached",      "MASSPR_asserted", "MASSPR_unknown",
                                "MASSPR_inherited", "MASSPR_out_of_date", "MASSPR_implied"};
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(MASSPR_cache_get_debug_string(static_cast<MASSPR_cache_e>(i)).str(), states[i]);
    EXPECT_EQ(MASSPR_state_get_debug_string(static_cast<QF_WEIGHT_state_type_e>(i)).str(), states[i]);
  }
  // 7 is one past the last name and -1 one before the first, so both ends of the range must give
  // the placeholder text and not read outside the names.
  for (int bad : {7, -1}) {
    EXPECT_EQ(MASSPR_cache_get_debug_string(static_cast<MASSPR_cache_e>(bad)).str(),
              "<Invalid-MASSPR_cache_t-Value>");
  }
  const char* const units[] = {"MASSPR_units_km", "MASSPR_units_li",     "MASSPR_units_lf", "MASSPR_units_gm",
                               "MASSPR_units_gc", "MASSPR_units_custom", "MASSPR_units_kmm"};
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(MASSPR_units_get_debug_string(static_cast<QF_WEIGHT_units_type_e>(i)).str(), units[i]);
    EXPECT_EQ(MASSPR_weight_units_get_debug_string(static_cast<QF_WEIGHT_units_type_e>(i)).str(), units[i]);
  }
  EXPECT_EQ(MASSPR_units_get_debug_string(static_cast<QF_WEIGHT_units_type_e>(7)).str(),
            "<Invalid-MASSPR_units_type_t-Value>");
  // One object per name, for the life of the process.
  EXPECT_EQ(&MASSPR_cache_get_debug_string(MASSPR_implied), &MASSPR_cache_get_debug_string(MASSPR_implied));
  // Addresses are compared, not texts: the cache and state functions must hand out the very same
  // string object for one value.
  EXPECT_EQ(&MASSPR_cache_get_debug_string(MASSPR_cached), &MASSPR_state_get_debug_string(MASSPR_cached));
  EXPECT_EQ(&MASSPR_units_get_debug_string(MASSPR_units_kmm), &MASSPR_units_get_debug_string(MASSPR_units_kmm));
}

}  // namespace
