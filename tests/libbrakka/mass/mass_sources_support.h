// Support of the value-source, assignment and query tests: value sets of a slot with the mass,
// density and volume given, storing a slot on a record holder, reading the in-use set back, and
// value-source records with every origin alike.
#pragma once

#include <massprops.h>

#include "mass_store_support.h"

namespace mass_sources_test {

// A set of the value type with the block's values but the mass, density and volume given; every
// state `state`.
inline MASSPR_props_s SlotSet(MASSPR_value_type_s type, MASSPR_cache_e state, double mass, double density,
                              double volume) {
  MASSPR_props_s p = mass_store_test::Block(state);
  p.value_type = type;
  p.mass[0] = mass;
  p.mass[1] = 0.0;
  p.density = density;
  p.volume[0] = volume;
  p.volume[1] = 0.0;
  return p;
}

// Stores the set in its slot of the holder's record (made when it has none).
inline void StoreSlot(tag_t holder, MASSPR_props_s set) { ASSERT_TRUE(MASSPR_store_values(holder, &set, true)); }

// The set of a value type as the holder's record keeps it (-1: the in-use set).
inline MASSPR_props_s Stored(tag_t holder, MASSPR_value_type_s type = MASSPR_value_legacy) {
  MASSPR_props_s p;
  MASSPR_init_properties(MASSPR_no_cache, &p);
  p.value_type = type;
  MASSPR_ask_values(holder, &p);
  return p;
}

inline MASSPR_value_source_s Sources(int origin, int derive_option = 0) {
  MASSPR_value_source_s s;
  s.massOrigin = s.densityOrigin = s.volumeOrigin = s.areaOrigin = origin;
  for (int& o : s.gravityCenterOrigin) o = origin;
  for (int& o : s.inertiaOrigin) o = origin;
  s.deriveOption = derive_option;
  return s;
}

}  // namespace mass_sources_test
