// Rolled-up mass attributes of the new weight management: the mass values of an assembly rolled up
// over its components, published as attributes of the category "Rolled-Up Mass Properties" on a
// part or a part occurrence and as rolled-up expressions of a part; and their removal.
#include <kora/attr.h>
#include <kora/occ.h>
#include <kora/part.h>
#include <kora/part_attribute.h>
#include <kora/part_state.h>
#include <kora/part_unit.h>
#include <mass/mass_internal.h>
#include <mass_expressions.h>
#include <mass_pman_utils.h>
#include <mass_toggle.h>
#include <mass_utils.h>
#include <massprops.h>

#include <string>

namespace {

namespace U = Kora::Part::Unit;
using Kora::Mass::PmanUtils;
using Kora::Mass::Utils;
namespace Exp = Kora::Mass::ExpUtils;

constexpr const char* kCategory = "Rolled-Up Mass Properties";
constexpr int kNumber = Kora::Attr::Number;
constexpr int kString = Kora::Attr::String;

tag_t OwningPart(tag_t tag) { return PART_ask_part_of_object(tag); }

void SetRolledUpAttribute(tag_t holder, const Kora::UString& title, const Kora::Attr::Attr& attr, int type) {
  const tag_t part = OwningPart(holder);
  if (Kora::Part::IsBeingClosed(part)) return;
  Kora::Part::ScopedTransientMod transient(part);
  Kora::Attr::SetUserAttribute(holder, Kora::Attr::Desc(Kora::UString(kCategory), title, type), attr);
}

void RemoveRolledUpAttribute(tag_t holder, const Kora::UString& title, int type) {
  const tag_t part = OwningPart(holder);
  if (Kora::Part::IsBeingClosed(part)) return;
  Kora::Part::ScopedTransientMod transient(part);
  const Kora::Attr::Desc desc(Kora::UString(kCategory), title, type);
  Kora::Attr::Attr found;
  if (Kora::Attr::GetUserAttribute(holder, desc, &found)) Kora::Attr::RemoveUserAttribute(holder, desc);
}

// The holder of a mass object's rolled-up attributes: a part's attribute holder, an occurrence
// itself; none for solids.
tag_t HolderOf(tag_t tag) {
  if (PART_is_part(tag)) return RM_start_type_cycle_in_part(tag, 11);
  if (OCC_is_part_occurrence(tag)) return tag;
  return NULL_TAG;
}

struct Writer {
  tag_t tag;
  tag_t holder;
  tag_t part;  // the owning part, where the expressions go
  bool attributes;
  bool expressions;

  void Number(const Kora::UString& title, int measure, const U::TypeRef& unit, double value) const {
    const double base = U::ConvertToBaseType(part, U::GetGemkorType(U::MeasureRef(measure)), value);
    SetRolledUpAttribute(holder, title, Kora::Attr::Attr::MakeNumber(base, unit), kNumber);
  }
  void Source(const Kora::UString& title, const Kora::UString& text) const {
    SetRolledUpAttribute(holder, title + Kora::UString("Source"), Kora::Attr::Attr::MakeString(text), kString);
  }
  void Triple(const Kora::UString& title, const char* const suffixes[3], int measure, const U::TypeRef& unit,
              const double values[3]) const {
    for (int k = 0; k < 3; ++k) Number(title + Kora::UString(suffixes[k]), measure, unit, values[k]);
  }
};

double Convert(double (*convert)(const double&, bool), double value) {
  return Utils::RoundUpValue(convert(value, true));
}

void ConvertedTriple(double (*convert)(const double&, bool), const double in[3], double out[3]) {
  for (int k = 0; k < 3; ++k) out[k] = Convert(convert, in[k]);
}

const char* const kXyz[3] = {"X", "Y", "Z"};
const char* const kMoments[3] = {"XX", "YY", "ZZ"};
const char* const kProducts[3] = {"YZ", "XZ", "XY"};
const char* const kAxes[9] = {"XX", "XY", "XZ", "YX", "YY", "YZ", "ZX", "ZY", "ZZ"};

// A scope holding an initialised exceptions list.
class Exceptions {
 public:
  Exceptions() { MASSPR_init_exceptions(&list_); }
  ~Exceptions() { MASSPR_free_exceptions(&list_); }
  Exceptions(const Exceptions&) = delete;
  Exceptions& operator=(const Exceptions&) = delete;
  QF_WEIGHT_exceptions_s* get() { return &list_; }

 private:
  QF_WEIGHT_exceptions_s list_;
};

}  // namespace

namespace Kora::Mass {

void Utils::RemoveRolledUpAttributes(tag_t tag, bool remove_expressions) {
  if (!FeatureToggleUtils::IsEnabled() || !MASSPR__is_mass_properties_object(tag)) return;
  const tag_t holder = HolderOf(tag);
  if (holder != NULL_TAG) {
    const Kora::UString scalars[5] = {PmanUtils::RollUpDensityAttrTitle(), PmanUtils::RollUpMassAttrTitle(),
                                      PmanUtils::RollUpWeightAttrTitle(), PmanUtils::RollUpVolumeAttrTitle(),
                                      PmanUtils::RollUpAreaAttrTitle()};
    for (const Kora::UString& title : scalars) {
      RemoveRolledUpAttribute(holder, title, kNumber);
      RemoveRolledUpAttribute(holder, title + Kora::UString("Source"), kString);
    }
    for (const Kora::UString& title : {PmanUtils::RollUpComAttrTitle(), PmanUtils::RollUpMoicAttrTitle(),
                                       PmanUtils::RollUpPoicAttrTitle()}) {
      RemoveRolledUpAttribute(holder, title + Kora::UString("Source"), kString);
    }
    for (int k = 0; k < 3; ++k) {
      RemoveRolledUpAttribute(holder, PmanUtils::RollUpComAttrTitle() + Kora::UString(kXyz[k]), kNumber);
      RemoveRolledUpAttribute(holder, PmanUtils::RollUpFmoiAttrTitle() + Kora::UString(kXyz[k]), kNumber);
      RemoveRolledUpAttribute(holder, PmanUtils::RollUpMoiAttrTitle() + Kora::UString(kMoments[k]), kNumber);
      RemoveRolledUpAttribute(holder, PmanUtils::RollUpMoicAttrTitle() + Kora::UString(kMoments[k]), kNumber);
      RemoveRolledUpAttribute(holder, PmanUtils::RollUpPoiAttrTitle() + Kora::UString(kProducts[k]), kNumber);
      RemoveRolledUpAttribute(holder, PmanUtils::RollUpPoicAttrTitle() + Kora::UString(kProducts[k]), kNumber);
      RemoveRolledUpAttribute(holder, PmanUtils::RollUpPmcAttrTitle() + Kora::UString(kXyz[k]), kNumber);
      RemoveRolledUpAttribute(holder, PmanUtils::RollUpRogAttrTitle() + Kora::UString(kXyz[k]), kNumber);
      RemoveRolledUpAttribute(holder, PmanUtils::RollUpRogcAttrTitle() + Kora::UString(kXyz[k]), kNumber);
    }
    RemoveRolledUpAttribute(holder, PmanUtils::RollUpMoisAttrTitle(), kNumber);
    RemoveRolledUpAttribute(holder, PmanUtils::RollUpRogsAttrTitle(), kNumber);
    for (const char* suffix : kAxes) {
      RemoveRolledUpAttribute(holder, PmanUtils::RollUpPAxesAttrTitle() + Kora::UString(suffix), kNumber);
    }
  }
  if (!remove_expressions || !PART_is_part(tag)) return;
  const Kora::UString aliases[] = {
      PmanUtils::RollUpDensityAttrAlias(), PmanUtils::RollUpMassAttrAlias(), PmanUtils::RollUpWeightAttrAlias(),
      PmanUtils::RollUpVolumeAttrAlias(),  PmanUtils::RollUpAreaAttrAlias(), PmanUtils::RollUpComAttrAlias(),
      PmanUtils::RollUpFmoiAttrAlias(),    PmanUtils::RollUpMoiAttrAlias(),  PmanUtils::RollUpMoicAttrAlias(),
      PmanUtils::RollUpMoisAttrAlias(),    PmanUtils::RollUpPoiAttrAlias(),  PmanUtils::RollUpPoicAttrAlias(),
      PmanUtils::RollUpPAxesAttrAlias() + Kora::UString("X"), PmanUtils::RollUpPAxesAttrAlias() + Kora::UString("Y"),
      PmanUtils::RollUpPAxesAttrAlias() + Kora::UString("Z"), PmanUtils::RollUpPmcAttrAlias(),
      PmanUtils::RollUpRogAttrAlias(),     PmanUtils::RollUpRogcAttrAlias(), PmanUtils::RollUpRogsAttrAlias()};
  for (const Kora::UString& alias : aliases) ExpUtils::DeleteMassExpression(tag, alias);
  ExpUtils::ClearMassExpressionGroup(tag, true);
}

void Utils::AssignRolledUpAttributes(tag_t tag) {
  if (!FeatureToggleUtils::IsEnabled() || !MASSPR__is_mass_properties_object(tag)) return;
  RemoveRolledUpAttributes(tag, true);
  const tag_t holder = HolderOf(tag);
  const bool attributes = holder != NULL_TAG && PmanUtils::HasSetRollUpAttribute();
  const bool expressions = PART_is_part(tag) && PmanUtils::HasSetRollUpExpression();
  if (!attributes && !expressions) return;
  MASSPR_props_s props;
  MASSPR_init_properties(MASSPR_no_cache, &props);
  {
    Exceptions exceptions;
    GetMassProperties(tag, &props, false, exceptions.get(), true);
  }
  MASSPR_value_source_s sources{-1, -1, -1, -1, {-1, -1, -1}, {-1, -1, -1, -1, -1, -1}, 0};
  GetValueSource(tag, &sources);
  const tag_t part = OwningPart(tag);
  if (props.cache_state == MASSPR_unknown || props.cache_state == MASSPR_out_of_date) return;
  const Writer w{tag, holder, part, attributes, expressions};
  auto usable = [](MASSPR_cache_e s) { return s != MASSPR_no_cache && s != MASSPR_unknown; };
  const auto src = [&](MASSPR_cache_e state, int origin) {
    return GetValueSourceString(props.cache_state, state, static_cast<MASSPR_value_type_s>(origin));
  };
  // Mass and weight.
  if (usable(props.mass_state)) {
    const Kora::UString source = src(props.mass_state, sources.massOrigin);
    if (attributes && PmanUtils::SetRollUpMassAttr()) {
      w.Number(PmanUtils::RollUpMassAttrTitle(), U::MEASURE_MASS, GetDefaultMassUnit(tag), props.mass[0]);
      w.Source(PmanUtils::RollUpMassAttrTitle(), source);
    }
    if (expressions && PmanUtils::SetRollUpMassExp()) {
      ExpUtils::CreateOrUpdateNumberExpression(part, PmanUtils::RollUpMassAttrAlias(),
                                               Convert(ConvertMassUnit, props.mass[0]), GetDefaultMassUnit(tag));
    }
    U::TypeRef kernel_mass = U::GetGemkorType(U::MeasureRef(U::MEASURE_MASS));
    const double weight = GetWeightOfMass(kernel_mass, props.mass[0]);
    if (attributes && PmanUtils::SetRollUpWeightAttr()) {
      w.Number(PmanUtils::RollUpWeightAttrTitle(), U::MEASURE_FORCE, GetDefaultForceUnit(tag), weight);
      w.Source(PmanUtils::RollUpWeightAttrTitle(), source);
    }
    if (expressions && PmanUtils::SetRollUpWeightExp()) {
      ExpUtils::CreateOrUpdateNumberExpression(part, PmanUtils::RollUpWeightAttrAlias(),
                                               Convert(ConvertWeightUnit, weight), GetDefaultForceUnit(tag));
    }
  }
  // Density, volume, area.
  struct Scalar {
    Kora::UString title, alias;
    bool attr, exp;
    MASSPR_cache_e state;
    int origin;
    int measure;
    U::TypeRef unit;
    double value;
    double (*convert)(const double&, bool);
  };
  const Scalar scalars[3] = {
      {PmanUtils::RollUpDensityAttrTitle(), PmanUtils::RollUpDensityAttrAlias(), PmanUtils::SetRollUpDensityAttr(),
       PmanUtils::SetRollUpDensityExp(), props.density_state, sources.densityOrigin, U::MEASURE_DENSITY,
       GetDefaultDensityUnit(tag), props.density, ConvertDensityUnit},
      {PmanUtils::RollUpVolumeAttrTitle(), PmanUtils::RollUpVolumeAttrAlias(), PmanUtils::SetRollUpVolumeAttr(),
       PmanUtils::SetRollUpVolumeExp(), props.volume_state, sources.volumeOrigin, U::MEASURE_VOLUME,
       GetDefaultVolumeUnit(tag), props.volume[0], ConvertVolumeUnit},
      {PmanUtils::RollUpAreaAttrTitle(), PmanUtils::RollUpAreaAttrAlias(), PmanUtils::SetRollUpAreaAttr(),
       PmanUtils::SetRollUpAreaExp(), props.area_state, sources.areaOrigin, U::MEASURE_AREA,
       GetDefaultAreaUnit(tag), props.area[0], ConvertAreaUnit}};
  for (const Scalar& s : scalars) {
    if (attributes && s.attr && usable(s.state)) {
      w.Number(s.title, s.measure, s.unit, s.value);
      w.Source(s.title, src(s.state, s.origin));
    }
    if (expressions && s.exp) {
      ExpUtils::CreateOrUpdateNumberExpression(part, s.alias, Convert(s.convert, s.value), s.unit);
    }
  }
  // Centre of mass, centroidal moments and products.
  const U::TypeRef length = GetDefaultLengthUnit(tag);
  const U::TypeRef inertia = GetDefaultInertiaUnit(tag);
  double out[3];
  if (attributes && PmanUtils::SetRollUpComAttr()) {
    w.Triple(PmanUtils::RollUpComAttrTitle(), kXyz, U::MEASURE_LENGTH, length, props.cofm);
    w.Source(PmanUtils::RollUpComAttrTitle(), src(props.cofm_state, sources.gravityCenterOrigin[0]));
  }
  if (expressions && PmanUtils::SetRollUpComExp()) {
    ConvertedTriple(ConvertLengthUnit, props.cofm, out);
    ExpUtils::CreateOrUpdatePointExpression(part, PmanUtils::RollUpComAttrAlias(), out[0], out[1], out[2]);
  }
  const Kora::UString inertia_source = src(props.mofi_state, sources.inertiaOrigin[0]);
  if (attributes && PmanUtils::SetRollUpMoicAttr()) {
    w.Triple(PmanUtils::RollUpMoicAttrTitle(), kMoments, U::MEASURE_MOMENT_OF_INERTIA, inertia, props.mofi);
    w.Source(PmanUtils::RollUpMoicAttrTitle(), inertia_source);
  }
  if (expressions && PmanUtils::SetRollUpMoicExp()) {
    ConvertedTriple(ConvertInertiaUnit, props.mofi, out);
    ExpUtils::CreateOrUpdateListExpression(part, PmanUtils::RollUpMoicAttrAlias(), out[0], out[1], out[2]);
  }
  const double products[3] = {-props.mofi[5], -props.mofi[4], -props.mofi[3]};
  if (attributes && PmanUtils::SetRollUpPoicAttr()) {
    w.Triple(PmanUtils::RollUpPoicAttrTitle(), kProducts, U::MEASURE_MOMENT_OF_INERTIA, inertia, products);
    w.Source(PmanUtils::RollUpPoicAttrTitle(), inertia_source);
  }
  if (expressions && PmanUtils::SetRollUpPoicExp()) {
    ConvertedTriple(ConvertInertiaUnit, products, out);
    ExpUtils::CreateOrUpdateListExpression(part, PmanUtils::RollUpPoicAttrAlias(), out[0], out[1], out[2]);
  }
  // The derived properties.
  if (!PmanUtils::HasSetOtherRollUpAttribute() && !(expressions && PmanUtils::HasSetOtherRollUpExpression())) return;
  double values[MASSPR_N_OTHER_PROPS];
  double bounds[MASSPR_N_OTHER_BOUNDS];
  MASSPR_calculate_other_props(&props, values, bounds);
  const U::TypeRef mass_length = GetDefaultMassLengthUnit(tag);
  struct Derived {
    Kora::UString title, alias;
    bool attr, exp;
    const char* const* suffixes;  // null: one value
    int first;
    int measure;
    U::TypeRef unit;
    double (*convert)(const double&, bool);
  };
  const Derived derived[] = {
      {PmanUtils::RollUpFmoiAttrTitle(), PmanUtils::RollUpFmoiAttrAlias(), PmanUtils::SetRollUpFmoiAttr(),
       PmanUtils::SetRollUpFmoiExp(), kXyz, 6, U::MEASURE_MASS_LENGTH, mass_length, ConvertMassLengthUnit},
      {PmanUtils::RollUpMoiAttrTitle(), PmanUtils::RollUpMoiAttrAlias(), PmanUtils::SetRollUpMoiAttr(),
       PmanUtils::SetRollUpMoiExp(), kMoments, 9, U::MEASURE_MOMENT_OF_INERTIA, inertia, ConvertInertiaUnit},
      {PmanUtils::RollUpMoisAttrTitle(), PmanUtils::RollUpMoisAttrAlias(), PmanUtils::SetRollUpMoisAttr(),
       PmanUtils::SetRollUpMoisExp(), nullptr, 15, U::MEASURE_MOMENT_OF_INERTIA, inertia, ConvertInertiaUnit},
      {PmanUtils::RollUpPoiAttrTitle(), PmanUtils::RollUpPoiAttrAlias(), PmanUtils::SetRollUpPoiAttr(),
       PmanUtils::SetRollUpPoiExp(), kProducts, 16, U::MEASURE_MOMENT_OF_INERTIA, inertia, ConvertInertiaUnit},
  };
  auto write_derived = [&](const Derived& d) {
    if (attributes && d.attr) {
      if (d.suffixes == nullptr) {
        w.Number(d.title, d.measure, d.unit, values[d.first]);
      } else {
        w.Triple(d.title, d.suffixes, d.measure, d.unit, values + d.first);
      }
    }
    if (!(expressions && d.exp)) return;
    if (d.suffixes == nullptr) {
      ExpUtils::CreateOrUpdateNumberExpression(part, d.alias, Convert(d.convert, values[d.first]), d.unit);
    } else {
      ConvertedTriple(d.convert, values + d.first, out);
      ExpUtils::CreateOrUpdateListExpression(part, d.alias, out[0], out[1], out[2]);
    }
  };
  for (const Derived& d : derived) write_derived(d);
  // Principal axes: the raw direction components, no unit.
  if (attributes && PmanUtils::SetRollUpPAxesAttr()) {
    for (int k = 0; k < 9; ++k) {
      SetRolledUpAttribute(holder, PmanUtils::RollUpPAxesAttrTitle() + Kora::UString(kAxes[k]),
                           Kora::Attr::Attr::MakeNumber(values[22 + k]), kNumber);
    }
  }
  if (expressions && PmanUtils::SetRollUpPAxesExp()) {
    for (int a = 0; a < 3; ++a) {
      const double* axis = values + 22 + 3 * a;
      ExpUtils::CreateOrUpdateVectorExpression(part, PmanUtils::RollUpPAxesAttrAlias() + Kora::UString(kXyz[a]),
                                               RoundUpValue(axis[0]), RoundUpValue(axis[1]), RoundUpValue(axis[2]));
    }
  }
  const Derived rest[] = {
      {PmanUtils::RollUpPmcAttrTitle(), PmanUtils::RollUpPmcAttrAlias(), PmanUtils::SetRollUpPmcAttr(),
       PmanUtils::SetRollUpPmcExp(), kXyz, 31, U::MEASURE_MOMENT_OF_INERTIA, inertia, ConvertInertiaUnit},
      {PmanUtils::RollUpRogAttrTitle(), PmanUtils::RollUpRogAttrAlias(), PmanUtils::SetRollUpRogAttr(),
       PmanUtils::SetRollUpRogExp(), kXyz, 34, U::MEASURE_LENGTH, length, ConvertLengthUnit},
      {PmanUtils::RollUpRogcAttrTitle(), PmanUtils::RollUpRogcAttrAlias(), PmanUtils::SetRollUpRogcAttr(),
       PmanUtils::SetRollUpRogcExp(), kXyz, 37, U::MEASURE_LENGTH, length, ConvertLengthUnit},
      {PmanUtils::RollUpRogsAttrTitle(), PmanUtils::RollUpRogsAttrAlias(), PmanUtils::SetRollUpRogsAttr(),
       PmanUtils::SetRollUpRogsExp(), nullptr, 40, U::MEASURE_LENGTH, length, ConvertLengthUnit},
  };
  for (const Derived& d : rest) write_derived(d);
}

namespace {

// Depth first over the part occurrences below an occurrence, parents before their children.
void AssignBelow(tag_t occ) {
  for (tag_t child : OCC_ask_children_of_part_occ(occ)) {
    Utils::AssignRolledUpAttributes(child);
    AssignBelow(child);
  }
}

}  // namespace

void Utils::AssignRolledUpAttributesToPartOccAndChildren(unsigned int tag) {
  if (tag == NULL_TAG) return;
  const tag_t occ = GetValidComponentObject(tag);
  if (occ == NULL_TAG) return;
  AssignRolledUpAttributes(occ);
  AssignBelow(occ);
  AssignRolledUpAttributes(PART_ask_part_of_object(occ));
}

void Utils::AssignRolledUpAttributesToPartOccAndParents(unsigned int tag) {
  if (tag == NULL_TAG) return;
  const tag_t occ = GetValidComponentObject(tag);
  if (occ == NULL_TAG) return;
  AssignRolledUpAttributes(occ);
  if (const tag_t parent = OCC_ask_parent_part_occ(occ); parent != NULL_TAG) {
    AssignRolledUpAttributesToPartOccAndParents(parent);
  }
  AssignRolledUpAttributes(PART_ask_part_of_object(occ));
}

}  // namespace Kora::Mass
