// Arithmetic of mass value sets: sums with their cache states and the parallel-axis rule, moves
// by occurrence transforms, comparison and copy, the table of derived properties in the work
// coordinate system, and the readers of one stored quantity of an object.
#include <gemkor/qw_session.h>
#include <kora/context.h>
#include <kora/error.h>
#include <kora/legacy_commons.h>
#include <kora/legacy_math.h>
#include <kora/occ.h>
#include <kora/occ_parts.h>
#include <kora/part_attribute.h>
#include <kora/part_unit.h>
#include <kora/rm.h>
#include <kora/vec3.h>
#include <mass_toggle.h>
#include <mass_utils.h>
#include <massprops.h>
#include <qx_mass.h>

#include <cmath>
#include <cstring>

#include "mass/mass_internal.h"

namespace {

// Selects between the two rule sets used in this file for combining states and preparing a sum.
bool NewRegime() { return Kora::Mass::FeatureToggleUtils::IsEnabled(); }

double Square(double v) { return v * v; }

}  // namespace

namespace {

// Under the new regime a set without a cache is neutral and an asserted one wins even over one
// that is out of date. Under the old regime asserted with out of date gives out of date, and
// asserted with cached gives cached.
MASSPR_cache_e CombineStates(bool new_regime, MASSPR_cache_e a, MASSPR_cache_e b) {
  if (new_regime) {
    // The neutral case has to come first: otherwise no_cache would fall through to the last rules
    // and count as a known state.
    if (a == MASSPR_no_cache) return b;
    if (b == MASSPR_no_cache) return a;
    if (a == MASSPR_asserted || b == MASSPR_asserted) return MASSPR_asserted;
  } else if (MACH__checking_level > 0 && (a == MASSPR_no_cache || b == MASSPR_no_cache)) {
    ERROR_internal(__FILE__, __LINE__, "Asked to combine states, one of which was MASSPR_no_cache\n");
  }
  // Out of date outranks unknown, so one stale part is enough to mark the whole as stale.
  if (a == MASSPR_out_of_date || b == MASSPR_out_of_date) return MASSPR_out_of_date;
  if (a != MASSPR_unknown && b != MASSPR_unknown) return MASSPR_cached;
  return MASSPR_unknown;
}

}  // namespace

MASSPR_cache_e MASSPR__combine_states(MASSPR_cache_e a, MASSPR_cache_e b) { return CombineStates(NewRegime(), a, b); }

// The set as a whole must be cached or asserted as well as the quantity. The implied state is
// accepted for a quantity but not for the set.
bool MASSPR__is_quantity_usable(MASSPR_cache_e set_state, MASSPR_cache_e quantity_state) {
  return (set_state == MASSPR_cached || set_state == MASSPR_asserted) &&
         (quantity_state == MASSPR_cached || quantity_state == MASSPR_asserted || quantity_state == MASSPR_implied);
}

// Adds the sets in two passes: totals and the common centre first, then the inertia about that
// centre. Units and states already in the target can matter, so it is input as well as output. It
// must not be one of the input sets, since its centre is overwritten before the second pass reads
// theirs.
void MASSPR_sum_properties(int n, const MASSPR_props_s* sets, MASSPR_props_s* out) {
  // Values are added without conversion, so the sets must share one unit system; the comparison
  // with the first set runs only when internal checking is on.
  if (MACH__checking_level > 0) {
    for (int i = 1; i < n; ++i) {
      if (sets[i].units != sets[0].units) {
        ERROR_internal(__FILE__, __LINE__, "Mixed units properties passed into combine_properties\n");
      }
    }
  }
  // The caller's target keeps its value type, origins and derive option in either regime.
  const MASSPR_value_type_s value_type = out->value_type;
  const int32_t origins[6] = {out->density_origin, out->area_origin, out->volume_origin,
                              out->mass_origin,    out->cofm_origin, out->mofi_origin};
  const int32_t derive_option = out->derive_option;
  // The old regime starts the states from cached. The new one folds the inputs into the states the
  // caller left in the target, so the caller must have initialised them; no_cache is the neutral
  // start.
  if (!NewRegime()) MASSPR_init_properties(MASSPR_cached, out);
  out->value_type = value_type;
  out->density_origin = origins[0];
  out->area_origin = origins[1];
  out->volume_origin = origins[2];
  out->mass_origin = origins[3];
  out->cofm_origin = origins[4];
  out->mofi_origin = origins[5];
  out->derive_option = derive_option;
  if (n > 0) out->units = sets[0].units;

  double accuracy = 1.0;
  double area = 0.0, volume = 0.0, mass = 0.0;
  double area_b2 = 0.0, volume_b2 = 0.0, mass_b2 = 0.0, cofm_b2 = 0.0, mofi_b2 = 0.0;
  double moment[3] = {0.0, 0.0, 0.0};
  // The regime asked once for the whole sum: an assembly sums a set per component.
  const bool new_regime = NewRegime();
  const auto combine = [new_regime](MASSPR_cache_e a, MASSPR_cache_e b) { return CombineStates(new_regime, a, b); };
  for (int i = 0; i < n; ++i) {
    const MASSPR_props_s& s = sets[i];
    // A set without a cache is left out of numbers and states alike, and the inertia pass has to
    // skip the same ones.
    if (s.cache_state == MASSPR_no_cache) continue;
    // The sum is as accurate as its least accurate member, and starting from 1.0 means it cannot
    // exceed 1.
    if (s.accuracy < accuracy) accuracy = s.accuracy;
    area += s.area[0];
    volume += s.volume[0];
    mass += s.mass[0];
    // Error bounds add as the root of the sum of squares: bounds of 3 and 4 give 5, not 7.
    area_b2 += Square(s.area[1]);
    volume_b2 += Square(s.volume[1]);
    mass_b2 += Square(s.mass[1]);
    cofm_b2 += Square(s.cofm[3]);
    mofi_b2 += Square(s.mofi[6]);
    // Mass-weighted centres, divided by the total mass after the loop.
    for (int k = 0; k < 3; ++k) moment[k] += s.mass[0] * s.cofm[k];
    out->cache_state = combine(out->cache_state, s.cache_state);
    out->density_state = combine(out->density_state, s.density_state);
    out->area_state = combine(out->area_state, s.area_state);
    out->volume_state = combine(out->volume_state, s.volume_state);
    out->mass_state = combine(out->mass_state, s.mass_state);
    out->cofm_state = combine(out->cofm_state, s.cofm_state);
    out->mofi_state = combine(out->mofi_state, s.mofi_state);
  }
  out->accuracy = accuracy;
  out->area[0] = area;
  out->area[1] = std::sqrt(area_b2);
  out->volume[0] = volume;
  out->volume[1] = std::sqrt(volume_b2);
  out->mass[0] = mass;
  out->mass[1] = std::sqrt(mass_b2);

  double c[3] = {0.0, 0.0, 0.0};
  // With practically no mass the quotient would be meaningless, so the centre is put at the
  // origin.
  if (std::fabs(mass) > MASSPR_TOLERANCE) {
    for (int k = 0; k < 3; ++k) c[k] = moment[k] / mass;
  }
  for (int k = 0; k < 3; ++k) out->cofm[k] = c[k];
  out->cofm[3] = std::sqrt(cofm_b2);

  double I[6] = {0, 0, 0, 0, 0, 0};  // Ixx, Iyy, Izz, Ixy, Ixz, Iyz
  // A second pass is needed because the shift of each tensor depends on the common centre, which
  // is known only once all masses are added. Masses of 2 at x = 0 and x = 4 have their centre at x
  // = 2, and each adds 2 * 4 = 8 to Iyy and Izz.
  for (int i = 0; i < n; ++i) {
    const MASSPR_props_s& s = sets[i];
    if (s.cache_state == MASSPR_no_cache) continue;
    const double m = s.mass[0];
    const double dx = c[0] - s.cofm[0], dy = c[1] - s.cofm[1], dz = c[2] - s.cofm[2];
    I[0] += s.mofi[0] + m * (dy * dy + dz * dz);
    I[1] += s.mofi[1] + m * (dx * dx + dz * dz);
    I[2] += s.mofi[2] + m * (dx * dx + dy * dy);
    // The off-diagonal terms are kept as tensor entries, that is as negated products of inertia,
    // hence the minus. Unit masses at (0,0) and (2,2) each add -1 to Ixy.
    I[3] += s.mofi[3] - m * dx * dy;
    I[4] += s.mofi[4] - m * dx * dz;
    I[5] += s.mofi[5] - m * dy * dz;
  }
  for (int k = 0; k < 6; ++k) out->mofi[k] = I[k];
  out->mofi[6] = std::sqrt(mofi_b2);

  // A volume below the kernel's resolution has no meaningful density.
  double linear = 0.0, angular = 0.0;
  // If the precision cannot be read, zero is used as the threshold.
  if (QW_SESSION_ask_precision(&linear, &angular) != 0) linear = 0.0;
  // Taken from the totals, not averaged over the sets: mass 2 in volume 1 and mass 2 in volume 3
  // give 4 / 4 = 1.
  out->density = linear * linear * linear > volume ? 0.0 : mass / volume;
}

// Moves a set in place by a row-major matrix whose fourth column is the translation. The upper 3
// by 3 block must be a pure rotation, since no scale is applied to mass, area or volume. The error
// bounds are left as they are.
void MASSPR_transform_properties(const double matrix[16], MASSPR_props_s* props) {
  const double R[3][3] = {{matrix[0], matrix[1], matrix[2]},
                          {matrix[4], matrix[5], matrix[6]},
                          {matrix[8], matrix[9], matrix[10]}};
  const double t[3] = {matrix[3], matrix[7], matrix[11]};
  // Copied first because the loop overwrites the centre while later rows still need the old
  // coordinates.
  const double c[3] = {props->cofm[0], props->cofm[1], props->cofm[2]};
  for (int i = 0; i < 3; ++i) props->cofm[i] = R[i][0] * c[0] + R[i][1] * c[1] + R[i][2] * c[2] + t[i];

  const double* m = props->mofi;
  // The tensor is taken about the set's own centre of mass, so it is rotated but not shifted. A
  // quarter turn about Z swaps Ixx and Iyy and reverses the sign of Ixy.
  const double T[3][3] = {{m[0], m[3], m[4]}, {m[3], m[1], m[5]}, {m[4], m[5], m[2]}};
  double RT[3][3];
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) RT[i][j] = R[i][0] * T[0][j] + R[i][1] * T[1][j] + R[i][2] * T[2][j];
  }
  double N[3][3];  // R T R^T
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) N[i][j] = RT[i][0] * R[j][0] + RT[i][1] * R[j][1] + RT[i][2] * R[j][2];
  }
  props->mofi[0] = N[0][0];
  props->mofi[1] = N[1][1];
  props->mofi[2] = N[2][2];
  props->mofi[3] = N[0][1];
  props->mofi[4] = N[0][2];
  props->mofi[5] = N[1][2];
}

// One absolute tolerance serves for quantities of very different size, so choose it with the units
// in mind. States, origins and the bounds of centre and inertia are not compared. A NaN on either
// side makes the sets unequal.
bool MASSPR_are_properties_equal(const MASSPR_props_s* a, const MASSPR_props_s* b, double tolerance) {
  if (a->units != b->units) return false;
  auto near = [tolerance](double x, double y) { return std::fabs(x - y) <= tolerance; };
  if (!near(a->accuracy, b->accuracy) || !near(a->density, b->density)) return false;
  for (int i = 0; i < 2; ++i) {
    if (!near(a->area[i], b->area[i]) || !near(a->volume[i], b->volume[i]) || !near(a->mass[i], b->mass[i])) {
      return false;
    }
  }
  for (int i = 0; i < 3; ++i) {
    if (!near(a->cofm[i], b->cofm[i])) return false;
  }
  for (int i = 0; i < 6; ++i) {
    if (!near(a->mofi[i], b->mofi[i])) return false;
  }
  return true;
}

void MASSPR_copy_properties(const MASSPR_props_s* from, MASSPR_props_s* to) {
  // memcpy may not be used on overlapping memory, hence the test for copying a set onto itself.
  // The whole structure is copied, including states, origins and value type.
  if (from != to) std::memcpy(to, from, sizeof(MASSPR_props_s));
}

namespace {

// The work coordinate system's origin in kernel lengths: acom keeps it in the base length unit of
// the part that holds it (the measurement switch's unit when there is none).
void WorkOriginInKernelUnits(double origin[3]) {
  namespace U = Kora::Part::Unit;
  const U::MeasureRef length(U::MEASURE_LENGTH);
  const tag_t work = WCS_ask_part();
  // Refreshes the frame in acom; the origin read below would otherwise be whatever was loaded
  // before.
  WCS__load_frame_into_acom();
  for (int i = 0; i < 3; ++i) origin[i] = acom.real(ACOM_WORK_ORIGIN + i);
  if (work != NULL_TAG) {
    const U::TypeRef base = U::GetBaseType(work, length);
    const U::TypeRef kernel = U::GetGemkorType(length);
    for (int i = 0; i < 3; ++i) origin[i] = U::Convert(base, kernel, origin[i]);
  } else {
    // Switch value 2 means inches, anything else millimetres: an origin coordinate of 10 becomes
    // 0.254 or 0.01.
    const double to_metres = acom.word(ACOM_MEASUREMENT_SWITCH) == 2 ? 0.0254 : 0.001;
    for (int i = 0; i < 3; ++i) origin[i] *= to_metres;
  }
}

}  // namespace

// Fills a fixed table by index, so callers depend on these positions. The numbers come from the
// set, the work origin and the work axes, and are in kernel units.
void MASSPR_calculate_other_props(const MASSPR_props_s* props, double values[MASSPR_N_OTHER_PROPS],
                                  double bounds[MASSPR_N_OTHER_BOUNDS]) {
  // Entries that are not assigned below, such as the radii of a set without mass, are returned as
  // zero.
  for (int i = 0; i < MASSPR_N_OTHER_PROPS; ++i) values[i] = 0.0;
  for (int i = 0; i < MASSPR_N_OTHER_BOUNDS; ++i) bounds[i] = 0.0;
  values[0] = props->area[0];
  values[1] = props->volume[0];
  values[2] = props->mass[0];
  bounds[0] = props->area[1];
  bounds[1] = props->volume[1];
  bounds[2] = props->mass[1];

  double origin[3];
  WorkOriginInKernelUnits(origin);
  // The offset from the work origin is formed while both points are still in absolute axes, and
  // then turned into the work axes by map11.
  const double d[3] = {props->cofm[0] - origin[0], props->cofm[1] - origin[1], props->cofm[2] - origin[2]};
  double c[3];
  map11(d, c);
  values[3] = c[0];
  values[4] = c[1];
  values[5] = c[2];
  bounds[3] = props->cofm[3];

  // The tensor about the centre of mass in the work axes: A T A^T with the axes A as rows, which
  // is R^T T R for R = A^T.
  const double* mo = props->mofi;
  const double tensor[9] = {mo[0], mo[3], mo[4], mo[3], mo[1], mo[5], mo[4], mo[5], mo[2]};
  double axes_transposed[9];
  for (int i = 0; i < 3; ++i) {
    // Swapping i and j transposes the axes while copying: row 0, column 1 is read from word 3 of
    // the work axes.
    for (int j = 0; j < 3; ++j) axes_transposed[3 * i + j] = acom.real(ACOM_WORK_AXES + 3 * j + i);
  }
  double T[9];
  rotate_tensor_3x3(tensor, axes_transposed, T);
  const double Txx = T[0], Tyy = T[4], Tzz = T[8], Txy = T[1], Txz = T[2], Tyz = T[5];

  const double m = props->mass[0];
  const double x = c[0], y = c[1], z = c[2];
  values[6] = m * x;
  values[7] = m * y;
  values[8] = m * z;
  // The parallel-axis rule, used to go from the centre of mass to the work origin. Entries 12 to
  // 14 keep the moments about the centre itself.
  values[9] = Txx + m * (y * y + z * z);
  values[10] = Tyy + m * (x * x + z * z);
  values[11] = Tzz + m * (x * x + y * y);
  values[12] = Txx;
  values[13] = Tyy;
  values[14] = Tzz;
  // Half the trace of the tensor, which does not depend on how the axes are turned.
  values[15] = 0.5 * (Txx + Tyy + Tzz);
  // The table gives products of inertia with positive sign, so the tensor entry is negated and m *
  // y * z moves it to the work origin. Entries 19 to 21 are the same products about the centre.
  values[16] = m * y * z - Tyz;
  values[17] = m * x * z - Txz;
  values[18] = m * x * y - Txy;
  values[19] = -Tyz;
  values[20] = -Txz;
  values[21] = -Txy;

  const double Mb = m + props->mass[1];
  const double e = props->cofm[3];
  const double X = x + e, Y = y + e, Z = z + e;
  const double dI = props->mofi[6];
  // The bound is the change when coordinate and mass are both raised by their own bounds. With x =
  // 2, e = 0.1, mass 10 and mass bound 0.5 it is 2.1 * 10.5 - 20 = 2.05.
  bounds[4] = std::fabs(X * Mb - x * m);
  bounds[5] = std::fabs(Y * Mb - y * m);
  bounds[6] = std::fabs(Z * Mb - z * m);
  bounds[7] = std::fabs((Y * Y + Z * Z) * Mb + Txx + dI - values[9]);
  bounds[8] = std::fabs((X * X + Z * Z) * Mb + Tyy + dI - values[10]);
  bounds[9] = std::fabs((X * X + Y * Y) * Mb + Tzz + dI - values[11]);
  bounds[10] = std::fabs(Y * Z * Mb - Tyz - dI - values[16]);
  bounds[11] = std::fabs(X * Z * Mb - Txz - dI - values[17]);
  bounds[12] = std::fabs(X * Y * Mb - Txy - dI - values[18]);

  double principal[3];
  double axes[9];
  sp385(T, principal, axes);
  // Works on the principal moments and axes together, so it has to run before either is copied to
  // the table.
  sp387(principal, axes);
  double unit0[3], unit1[3], magnitude = 0.0;
  VEC3_unitize(axes, 1e-10, &magnitude, unit0);
  VEC3_unitize(axes + 3, 1e-10, &magnitude, unit1);
  // The third axis is the cross product of the first two, which makes the triad right-handed
  // whatever sense the computed third axis had.
  const double unit2[3] = {unit0[1] * unit1[2] - unit0[2] * unit1[1], unit0[2] * unit1[0] - unit0[0] * unit1[2],
                           unit0[0] * unit1[1] - unit0[1] * unit1[0]};
  // The three axes fill entries 22 to 30, one after the other, and the principal moments entries
  // 31 to 33.
  for (int k = 0; k < 3; ++k) {
    values[22 + k] = unit0[k];
    values[25 + k] = unit1[k];
    values[28 + k] = unit2[k];
    values[31 + k] = principal[k];
  }

  // Radii of gyration need a division by the mass; without a noticeable mass they stay zero.
  if (std::fabs(m) > MASSPR_TOLERANCE) {
    for (int k = 0; k < 3; ++k) {
      // The absolute value keeps the root real when rounding or a negative mass makes the quotient
      // negative. A moment of 8 with mass 2 gives a radius of 2. Entries 34 to 36 refer to the
      // work origin, 37 to 39 to the centre.
      values[34 + k] = std::sqrt(std::fabs(values[9 + k] / m));
      values[37 + k] = std::sqrt(std::fabs(values[12 + k] / m));
    }
    values[40] = std::sqrt(std::fabs(values[15] / m));
  }
  values[46] = props->density;
}

// ---- Stored quantity of an object -----------------------------------------------------------------

namespace {

enum class Quantity { Area, Mass, Volume };

MASSPR_cache_e StateOf(const MASSPR_props_s& s, Quantity q) {
  switch (q) {
    case Quantity::Area:
      return s.area_state;
    case Quantity::Mass:
      return s.mass_state;
    case Quantity::Volume:
      break;
  }
  return s.volume_state;
}

double ValueOf(const MASSPR_props_s& s, Quantity q) {
  switch (q) {
    case Quantity::Area:
      return s.area[0];
    case Quantity::Mass:
      return s.mass[0];
    case Quantity::Volume:
      break;
  }
  return s.volume[0];
}

bool Usable(const MASSPR_props_s& s, Quantity q) { return MASSPR__is_quantity_usable(s.cache_state, StateOf(s, q)); }

bool ReadLegacySet(tag_t object, MASSPR_props_s* s) {
  // Set anew before every read, because the same structure is reused for several objects and a
  // read may have filled it.
  s->value_type = MASSPR_value_legacy;
  return MASSPR_ask_values(object, s) == MASSPR_fail_none;
}

void TypeOf(tag_t object, int* type, int* subtype) {
  *type = 0;
  *subtype = 0;
  if (object != NULL_TAG) RM_ask_type_subtype_of_object(object, type, subtype);
}

// Tries the object's own set first, then, for an occurrence, the part attribute and last the part
// reference. The first set in which the quantity is usable wins and is left in s for the caller.
bool LegacyReader(tag_t object, Quantity q, MASSPR_props_s* s) {
  const bool occurrence = OCC_is_part_occurrence(object);
  if (MACH__checking_level > 0 && !occurrence) {
    int type = 0, subtype = 0;
    TypeOf(object, &type, &subtype);
    if (type != RM_part_attribute_type) {
      ERROR_internal(__FILE__, __LINE__, "Invalid object %u, has type %d, subtype %d\n", object, type, subtype);
    }
  }
  if (ReadLegacySet(object, s) && Usable(*s, q)) return true;
  // Only an occurrence has further places to look, and an unknown state of the quantity ends the
  // search at once.
  if (!occurrence || StateOf(*s, q) == MASSPR_unknown) return false;
  const tag_t attribute = OCC_ask_part_attr_of_part_occ(object);
  const tag_t reference = OCC_ask_part_ref_of_part_occ(object);
  if (attribute != NULL_TAG && ReadLegacySet(attribute, s) && Usable(*s, q)) return true;
  // When both tags name the same object, it has just been tried and is not read again.
  if (reference == NULL_TAG || reference == attribute) return false;
  return ReadLegacySet(reference, s) && Usable(*s, q);
}

// Differs from the legacy reader in its preference: an occurrence whose own set is merely cached
// defers to the part it stands for, while an own set in another state, such as asserted, is judged
// as it is.
bool NewReader(tag_t object, Quantity q, MASSPR_props_s* s) {
  const bool occurrence = OCC_is_part_occurrence(object);
  if (MACH__checking_level > 0) {
    int type = 0, subtype = 0;
    TypeOf(object, &type, &subtype);
    if (!(type == RM_part_attribute_type || (type == RM_component_type && subtype == RM_part_occurrence_subtype) ||
          (type == RM_solid_type && subtype == RM_solid_body_subtype))) {
      ERROR_assertion_failed(__FILE__, __LINE__,
                             "type == RM_part_attribute_type || (type == RM_component_type && subtype == "
                             "RM_part_occurrence_subtype) || (type == RM_solid_type && subtype == "
                             "RM_solid_body_subtype)");
    }
  }
  const bool own = ReadLegacySet(object, s);
  // The test uses the state just read into s; the reads below overwrite it, so the occurrence's
  // own numbers are not a fallback.
  if (occurrence && own && s->cache_state == MASSPR_cached) {
    const tag_t attribute = OCC_ask_part_attr_of_part_occ(object);
    const tag_t reference = OCC_ask_part_ref_of_part_occ(object);
    const bool read_attribute = attribute != NULL_TAG && ReadLegacySet(attribute, s);
    if (read_attribute && Usable(*s, q)) return true;
    if (reference != NULL_TAG && reference != attribute) {
      // This replaces the attribute's values in s, and the usability test at the end then judges
      // the reference alone.
      if (!ReadLegacySet(reference, s)) return false;
    } else if (!read_attribute) {
      return false;
    }
  } else if (!own) {
    return false;
  }
  // Covers three cases: the object's own set, the reference, or an attribute already found
  // unusable with no other reference to turn to.
  return Usable(*s, q);
}

bool AskQuantity(tag_t object, Quantity q, double* value) {
  MASSPR_props_s s;
  // Starting from no_cache means that a set no read has filled cannot pass the usability test.
  MASSPR_init_properties(MASSPR_no_cache, &s);
  // The object's value source decides the reader, so two objects in one session may be read by
  // different rules.
  const bool found = Kora::Mass::Utils::IsValueSourceUpToDate(object) ? NewReader(object, q, &s)
                                                                       : LegacyReader(object, q, &s);
  *value = found ? ValueOf(s, q) : 0.0;
  return found;
}

}  // namespace

// A false result comes with the value set to zero, so callers must check the result to tell a
// missing area from a true zero.
bool MASSPR_ask_area_attr_value(tag_t object, double* value) { return AskQuantity(object, Quantity::Area, value); }
bool MASSPR_ask_mass_attr_value(tag_t object, double* value) { return AskQuantity(object, Quantity::Mass, value); }
bool MASSPR_ask_volume_attr_value(tag_t object, double* value) {
  return AskQuantity(object, Quantity::Volume, value);
}
