// The mass value set: initialising a set, and the debug names of cache states and unit systems.
#include <massprops.h>

// Puts a mass value set into a blank starting state and turns cache states and unit codes into
// printable names. The initialiser overwrites the caller's struct in place: the set and its six
// quantities take the one state passed in, numbers become zero and origins become -1. The four
// lookups at the end forward to two switch functions, so cache states and QF_WEIGHT states share
// one name table, and both unit lookups share the other.
void MASSPR_init_properties(MASSPR_cache_e state, MASSPR_props_s* props) {
  props->value_type = MASSPR_value_legacy;
  props->units = MASSPR_units_km;
  props->cache_state = state;
  props->accuracy = 0.0;
  props->density = 0.0;
  props->density_state = state;
  // An origin of -1 names no value set, whereas 0 would already count as a usable index for Named
  // in mass_value_sources.cpp.
  props->density_origin = -1;
  props->area[0] = props->area[1] = 0.0;
  props->area_state = state;
  props->area_origin = -1;
  props->volume[0] = props->volume[1] = 0.0;
  props->volume_state = state;
  props->volume_origin = -1;
  props->mass[0] = props->mass[1] = 0.0;
  props->mass_state = state;
  props->mass_origin = -1;
  for (double& v : props->cofm) v = 0.0;
  props->cofm_state = state;
  props->cofm_origin = -1;
  for (double& v : props->mofi) v = 0.0;
  props->mofi_state = state;
  props->mofi_origin = -1;
  props->derive_option = 0;
}

namespace {

// Each name is built on first use under the guard of a local static and lives until exit.
const Kora::UString& CacheName(int state) {
  // The parameter is a plain int so that two enum types can convert to it; matching is by number,
  // so both must number their states alike.
  switch (state) {
    // The braces give the case its own scope, which lets the other cases declare a static called
    // name too.
    case MASSPR_no_cache: {
      static const Kora::UString name("MASSPR_no_cache");
      return name;
    }
    case MASSPR_cached: {
      static const Kora::UString name("MASSPR_cached");
      return name;
    }
    case MASSPR_asserted: {
      static const Kora::UString name("MASSPR_asserted");
      return name;
    }
    case MASSPR_unknown: {
      static const Kora::UString name("MASSPR_unknown");
      return name;
    }
    case MASSPR_inherited: {
      static const Kora::UString name("MASSPR_inherited");
      return name;
    }
    case MASSPR_out_of_date: {
      static const Kora::UString name("MASSPR_out_of_date");
      return name;
    }
    case MASSPR_implied: {
      static const Kora::UString name("MASSPR_implied");
      return name;
    }
    // A number outside the list still yields a reference to a real string, so callers need no null
    // check.
    default: {
      static const Kora::UString name("<Invalid-MASSPR_cache_t-Value>");
      return name;
    }
  }
}

const Kora::UString& UnitsName(int units) {
  switch (units) {
    case MASSPR_units_km: {
      static const Kora::UString name("MASSPR_units_km");
      return name;
    }
    case MASSPR_units_li: {
      static const Kora::UString name("MASSPR_units_li");
      return name;
    }
    case MASSPR_units_lf: {
      static const Kora::UString name("MASSPR_units_lf");
      return name;
    }
    case MASSPR_units_gm: {
      static const Kora::UString name("MASSPR_units_gm");
      return name;
    }
    case MASSPR_units_gc: {
      static const Kora::UString name("MASSPR_units_gc");
      return name;
    }
    case MASSPR_units_custom: {
      static const Kora::UString name("MASSPR_units_custom");
      return name;
    }
    case MASSPR_units_kmm: {
      static const Kora::UString name("MASSPR_units_kmm");
      return name;
    }
    default: {
      static const Kora::UString name("<Invalid-MASSPR_units_type_t-Value>");
      return name;
    }
  }
}

}  // namespace

const Kora::UString& MASSPR_cache_get_debug_string(MASSPR_cache_e state) { return CacheName(state); }
const Kora::UString& MASSPR_state_get_debug_string(QF_WEIGHT_state_type_e state) { return CacheName(state); }
const Kora::UString& MASSPR_units_get_debug_string(QF_WEIGHT_units_type_e units) { return UnitsName(units); }
const Kora::UString& MASSPR_weight_units_get_debug_string(QF_WEIGHT_units_type_e units) { return UnitsName(units); }
