// The two writers of mass records: the new weight management's (value-type slots, value sources,
// expressions) and the legacy one. Both keep the record of an object and, for a part's attribute
// holder, publish the values as part attributes in the part's units, inside transient
// modifications so that publishing never marks the part modified.
#include <kora/assy.h>
#include <kora/attr.h>
#include <kora/confg.h>
#include <kora/error.h>
#include <kora/masspr_record.h>
#include <kora/occ.h>
#include <kora/occ_parts.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/part_attribute.h>
#include <kora/part_state.h>
#include <kora/part_unit.h>
#include <kora/pman.h>
#include <kora/refset_names.h>
#include <kora/rm.h>
#include <mass_expressions.h>
#include <mass_pman_utils.h>
#include <mass_utils.h>
#include <massprops.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "mass/mass_internal.h"

using Kora::MASSPR;
using Kora::UString;
using Kora::Mass::PmanUtils;
using Kora::Mass::Utils;
namespace Unit = Kora::Part::Unit;
namespace ExpUtils = Kora::Mass::ExpUtils;
using ExpUtils::MassExpressionKind;

namespace {

// Titles alone do not identify an attribute here: every read, write and removal pairs the title
// with one of these types. Numbers and their "Source" strings must therefore be removed with the
// same type they were written with.
constexpr int kNumber = Kora::Attr::Number;
constexpr int kString = Kora::Attr::String;
constexpr int kAnyType = Kora::Attr::AnyType;
constexpr const char* kSourceSuffix = "Source";
constexpr const char* kReferenceSetTitle = "QV_ReferenceSet";
constexpr const char* kComponentGroupTitle = "QV_ComponentGroup";
constexpr const char* kArrangementTitle = "QV_Arrangement";
constexpr const char* kConfigurationCategory = "Mass Properties Configuration Context";
// Standard gravity of the legacy weight attribute (newtons per kilogram).
constexpr double kStandardGravity = 9.80665;
// Host line the attribute writes stamp on the errors they absorb.
constexpr int kAttributeErrorLine = 3343;

// The test is a tolerance on the magnitude, so a tiny negative result counts as zero too. Callers
// use it to decide between writing a quantity and removing it.
bool IsZero(double value) { return std::abs(value) <= MASSPR_ZERO_VALUE; }

// The zero states of the regimes: a quantity in one of them is written as zeros.
bool IsTypedZeroState(MASSPR_cache_e s) {
  // The no_cache state counts as a zero state here but not in the legacy test below. The same set
  // can therefore be stored as zeros by the typed writer and with its values by the legacy one.
  return s == MASSPR_no_cache || s == MASSPR_unknown || s == MASSPR_out_of_date;
}
bool IsLegacyZeroState(MASSPR_cache_e s) { return s == MASSPR_unknown || s == MASSPR_out_of_date; }

tag_t PartOfObject(tag_t object) {
  // A null tag or a tag without a live object gives NULL_TAG, so the host is not asked for the
  // part of something that is gone.
  return object != NULL_TAG && TAG_ask_pointer_of_tag(object) != nullptr ? PART_ask_part_of_object(object) : NULL_TAG;
}

bool IsPartAttribute(tag_t object) {
  int type = 0;
  int subtype = 0;
  RM_ask_type_subtype_of_object(object, &type, &subtype);
  return type == RM_part_attribute_type;
}

bool IsSolidBody(tag_t object) {
  int type = 0;
  int subtype = 0;
  RM_ask_type_subtype_of_object(object, &type, &subtype);
  return type == RM_solid_type && subtype == RM_solid_body_subtype;
}

Unit::TypeRef KernelType(int measure) { return Unit::GetGemkorType(Unit::MeasureRef(measure)); }

// Keeps the part in a transient modification for one write, unless it already is in one.
class TransientWrite {
 public:
  // set_ records whether this object switched the mode on. If the part was already in a transient
  // modification, set_ stays false and the destructor leaves the mode to whoever opened it, so
  // nested writes do not end an outer one early. A null part is left alone as well.
  explicit TransientWrite(tag_t part) : part_(part), set_(part != NULL_TAG && !PART_ask_transient_modification(part)) {
    if (set_) PART_set_transient_modification(part_, true);
  }
  ~TransientWrite() {
    if (set_) PART_set_transient_modification(part_, false);
  }
  // A copy would switch the mode off a second time, possibly inside a later modification, so
  // copying is ruled out.
  TransientWrite(const TransientWrite&) = delete;
  TransientWrite& operator=(const TransientWrite&) = delete;

 private:
  tag_t part_;
  bool set_;
};

// Sets an attribute of the description; host errors are reported and absorbed, the writers go on.
bool SetAttribute(tag_t object, const Kora::Attr::Desc& desc, const Kora::Attr::Attr& attr) {
  // False has three meanings for the caller: the part is being closed, the attribute already had
  // this value, or the host raised an error that was reported here. It can't be read as failure
  // alone.
  const tag_t part = PartOfObject(object);
  if (Kora::Part::IsBeingClosed(part)) return false;
  // Declared outside the try block so that the mode still holds while an error is converted and
  // reported; it ends on every return path.
  TransientWrite transient(part);
  try {
    return Kora::Attr::SetUserAttribute(object, desc, attr).Changed();
  } catch (const std::exception& e) {
    Kora::Error::Severe error = Kora::Error::Severe::Convert(e);
    error.AddSourcePlace(MASSPR_STORE_SOURCE, kAttributeErrorLine);
    error.Report();
    return false;
  }
}

// Does nothing when the part is closing or no attribute matches the description. Unlike
// SetAttribute it has no catch, so a host error raised here reaches the caller.
void RemoveAttribute(tag_t object, const Kora::Attr::Desc& desc) {
  const tag_t part = PartOfObject(object);
  if (Kora::Part::IsBeingClosed(part)) return;
  Kora::Part::ScopedTransientMod transient(part);
  Kora::Attr::Attr existing;
  // The attribute is read first because its cache flag decides whether it has to be marked out of
  // date before the removal.
  if (!Kora::Attr::GetUserAttribute(object, desc, &existing)) return;
  if (existing.IsCache()) {
    // A cache attribute others read goes out of date before it goes.
    existing.SetOutOfDate(true);
    // The description passed in may hold only title and type. The write back uses the full
    // description of the attribute that was found, so that it changes that one.
    Kora::Attr::Desc found;
    Kora::Attr::GetUserAttributeDesc(object, desc, &found);
    Kora::Attr::SetUserAttribute(object, found, existing);
  }
  Kora::Attr::RemoveUserAttribute(object, desc);
}

// Gives attributes that still carry a quantity's alias as title the quantity's title.
void RetitleAliasAttributes(tag_t object) {
  // Both writers call this before they touch the record, so that later writes by title meet the
  // renamed attribute instead of adding a second one beside the alias.
  const tag_t part = PartOfObject(object);
  if (Kora::Part::IsBeingClosed(part)) return;
  struct Names {
    UString alias;
    UString title;
  };
  const Names names[] = {{PmanUtils::DensityAttrAlias(), PmanUtils::DensityAttrTitle()},
                         {PmanUtils::MassAttrAlias(), PmanUtils::MassAttrTitle()},
                         {PmanUtils::WeightAttrAlias(), PmanUtils::WeightAttrTitle()},
                         {PmanUtils::VolumeAttrAlias(), PmanUtils::VolumeAttrTitle()},
                         {PmanUtils::AreaAttrAlias(), PmanUtils::AreaAttrTitle()}};
  Kora::Part::ScopedTransientMod transient(part);
  for (const Names& n : names) {
    // An empty alias names nothing, and an alias that differs from the title only in case needs no
    // new title.
    if (n.alias.empty() || n.alias.equal_i(n.title)) continue;
    try {
      // The alias is matched with any type, so a string attribute that carries it is retitled as
      // well as a number. The try block is inside the loop: one title that fails does not stop the
      // others.
      Kora::Attr::Restricted::EditUserAttributeTitle(object, Kora::Attr::Desc(n.alias, kAnyType), n.title);
    } catch (const Kora::Error::Exception& e) {
      // A title already taken keeps both attributes as they are.
      if (e.ShouldRethrow()) throw;
      e.Report();
    }
  }
}

// ---- Publishing on a part (new weight management) ---------------------------------------------------

// One published quantity: the attributes, value source and expression of a quantity of the part.
class Publisher {
 public:
  // Attributes go on the holder and expressions go in the part, which is why both tags are kept.
  // The object owns neither.
  Publisher(tag_t holder, tag_t part) : holder_(holder), part_(part) {}

  // A measured attribute: the value from kernel units into the part's base unit, shown in `unit`.
  void Measure(const UString& title, int measure, const Unit::TypeRef& unit, double kernel_value, bool cache) const {
    // The number is stored in the part's base unit for the measure; the unit given only says how
    // it is shown. Passing a value already converted to the display unit would convert it twice.
    Kora::Attr::Attr attr =
        Kora::Attr::Attr::MakeNumber(Unit::ConvertToBaseType(part_, KernelType(measure), kernel_value), unit);
    // The flag marks a value that is a cache of something else. Callers set it for inherited
    // quantities, and RemoveAttribute looks at it later.
    attr.SetCache(cache);
    MASSPR__set_user_attribute(holder_, title, attr, kNumber);
  }
  void Plain(const UString& title, double value) const {
    MASSPR__set_user_attribute(holder_, title, Kora::Attr::Attr::MakeNumber(value), kNumber);
  }
  void Source(const UString& title, MASSPR_cache_e set_state, MASSPR_cache_e state, int origin) const {
    // The text comes from the state of the whole set, the state of this quantity and the slot its
    // value was taken from.
    const UString text = Utils::GetValueSourceString(set_state, state, static_cast<MASSPR_value_type_s>(origin));
    // The source sits beside its quantity under the same title with the suffix added, for example
    // "Mass" and "MassSource" if the title is "Mass". It is a string, so Remove does not reach it
    // and RemoveSource has to be called too.
    MASSPR__set_user_attribute(holder_, title + kSourceSuffix, Kora::Attr::Attr::MakeString(text), kString);
  }
  void Remove(const UString& title) const { MASSPR__remove_part_attribute(holder_, title, kNumber); }
  void RemoveSource(const UString& title) const {
    MASSPR__remove_part_attribute(holder_, title + kSourceSuffix, kString);
  }
  // Expressions, like the attributes, change inside a transient modification of the part.
  void Number(const UString& alias, double value, const Unit::TypeRef& unit) const {
    // Expressions live in the part and do not pass through SetAttribute, so each method that
    // changes one has to open the transient modification itself.
    Kora::Part::ScopedTransientMod transient(part_);
    ExpUtils::CreateOrUpdateNumberExpression(part_, alias, Utils::RoundUpValue(value), unit);
  }
  void Triple(const UString& alias, const double v[3], MassExpressionKind kind) const {
    // Each component is rounded separately, and before the modification opens, so only the change
    // of the expression happens inside it.
    const double x = Utils::RoundUpValue(v[0]);
    const double y = Utils::RoundUpValue(v[1]);
    const double z = Utils::RoundUpValue(v[2]);
    Kora::Part::ScopedTransientMod transient(part_);
    ExpUtils::CreateOrUpdateTripleExpression(part_, alias, x, y, z, kind);
  }
  void DeleteExpression(const UString& alias) const {
    Kora::Part::ScopedTransientMod transient(part_);
    ExpUtils::DeleteMassExpression(part_, alias);
  }
  tag_t part() const { return part_; }

 private:
  tag_t holder_;
  tag_t part_;
};

// Element i of a suffix array names value i of the quantity it is used with, so the order here
// must match the order of the values. The products run YZ, XZ, XY, and kAxes runs row by row
// through the three axes.
const UString kXyz[3] = {"X", "Y", "Z"};
const UString kDiagonal[3] = {"XX", "YY", "ZZ"};
const UString kProducts[3] = {"YZ", "XZ", "XY"};
const UString kAxes[9] = {"XX", "XY", "XZ", "YX", "YY", "YZ", "ZX", "ZY", "ZZ"};

using Convert = double (*)(const double&, bool);

// A one-value quantity taken from the record's legacy set.
struct Scalar {
  UString title;
  UString alias;
  int measure;
  Unit::TypeRef unit;
  // The two switches are independent: a quantity can be published as an attribute, as an
  // expression, as both or as neither.
  bool attr;
  bool exp;
  // Applied only to the expression. The attribute takes the unconverted kernel value, as
  // Publisher::Measure does its own conversion.
  Convert convert;
};

// Publishes one number in up to three forms: attribute, source string and expression. The value
// must be in kernel units. With write false all three are removed whatever the switches say, so
// nothing stale stays after a quantity is lost.
void PublishScalar(const Publisher& p, const Scalar& q, double value, bool write, bool cache, MASSPR_cache_e set_state,
                   MASSPR_cache_e state, int origin) {
  if (!write) {
    p.Remove(q.title);
    p.RemoveSource(q.title);
    p.DeleteExpression(q.alias);
    return;
  }
  // With write true, a switch that is off means only that nothing is written; an attribute or
  // expression left from an earlier store is not removed here.
  if (q.attr) {
    p.Measure(q.title, q.measure, q.unit, value, cache);
    p.Source(q.title, set_state, state, origin);
  }
  if (q.exp) p.Number(q.alias, q.convert(value, true), q.unit);
}

// A three-value quantity.
struct Triple {
  UString title;
  // Points at one of the static three-element arrays, so the quantity does not own it and needs no
  // cleanup.
  const UString* suffixes;
  UString alias;
  int measure;
  Unit::TypeRef unit;
  bool attr;
  bool exp;
  Convert convert;
  MassExpressionKind kind;
};

// Follows PublishScalar, but makes three attributes, at most one source string for the three
// together, and one expression that holds all components. With with_source false the last three
// arguments are not used.
void PublishTriple(const Publisher& p, const Triple& q, const double v[3], bool write, bool with_source, bool cache,
                   MASSPR_cache_e set_state, MASSPR_cache_e state, int origin) {
  if (!write) {
    for (int i = 0; i < 3; ++i) p.Remove(q.title + q.suffixes[i]);
    if (with_source) p.RemoveSource(q.title);
    p.DeleteExpression(q.alias);
    return;
  }
  if (q.attr) {
    for (int i = 0; i < 3; ++i) p.Measure(q.title + q.suffixes[i], q.measure, q.unit, v[i], cache);
    if (with_source) p.Source(q.title, set_state, state, origin);
  }
  if (q.exp) {
    const double converted[3] = {q.convert(v[0], true), q.convert(v[1], true), q.convert(v[2], true)};
    p.Triple(q.alias, converted, q.kind);
  }
}

// Has the signature of the unit conversions so that direction components, which have no unit, can
// go through PublishTriple like any other quantity.
double NoConversion(const double& value, bool) { return value; }

// The derived properties of the record's legacy set (first moments, moments and products about the
// work axes, spherical moment, principal moments and axes, radii of gyration).
void PublishDerived(const Publisher& p, const MASSPR* record, tag_t holder) {
  const tag_t part = p.part();
  MASSPR_props_s legacy;
  // The set is read back from the record, not passed in, so the derived values match what was
  // stored, zeros included. The legacy values and states must be in the record before this runs.
  MASSPR_init_properties(MASSPR_no_cache, &legacy);
  MASSPR__read_record_values(holder, &legacy);
  const auto mofi_state = static_cast<MASSPR_cache_e>(OM_ask_int(record, MASSPR::mofistAttId));
  // Everything derived hangs on one condition: a usable inertia and a mass that is not zero. If
  // either is missing, every derived attribute and expression is removed.
  const bool write = !IsTypedZeroState(mofi_state) && !IsZero(OM_ask_real_elem(record, MASSPR::massAttId, 0));
  double values[MASSPR_N_OTHER_PROPS] = {};
  double bounds[MASSPR_N_OTHER_BOUNDS] = {};
  // Skipped when nothing will be written. The arrays then stay zero and the publishing calls below
  // only remove.
  if (write) MASSPR_calculate_other_props(&legacy, values, bounds);
  const Unit::TypeRef inertia = Utils::GetDefaultInertiaUnit(part);
  const Unit::TypeRef length = Utils::GetDefaultLengthUnit(part);
  constexpr int kLen = Unit::MEASURE_LENGTH;
  constexpr int kMoi = Unit::MEASURE_MOMENT_OF_INERTIA;
  const Triple triples[] = {
      {PmanUtils::FmoiAttrTitle(), kXyz, PmanUtils::FmoiAttrAlias(), Unit::MEASURE_MASS_LENGTH,
       Utils::GetDefaultMassLengthUnit(part), PmanUtils::SetFmoiAttr(), PmanUtils::SetFmoiExp(),
       Utils::ConvertMassLengthUnit, MassExpressionKind::List},
      {PmanUtils::MoiAttrTitle(), kDiagonal, PmanUtils::MoiAttrAlias(), kMoi, inertia, PmanUtils::SetMoiAttr(),
       PmanUtils::SetMoiExp(), Utils::ConvertInertiaUnit, MassExpressionKind::List},
      {PmanUtils::PoiAttrTitle(), kProducts, PmanUtils::PoiAttrAlias(), kMoi, inertia, PmanUtils::SetPoiAttr(),
       PmanUtils::SetPoiExp(), Utils::ConvertInertiaUnit, MassExpressionKind::List},
      {PmanUtils::PmcAttrTitle(), kXyz, PmanUtils::PmcAttrAlias(), kMoi, inertia, PmanUtils::SetPmcAttr(),
       PmanUtils::SetPmcExp(), Utils::ConvertInertiaUnit, MassExpressionKind::List},
      {PmanUtils::RogAttrTitle(), kXyz, PmanUtils::RogAttrAlias(), kLen, length, PmanUtils::SetRogAttr(),
       PmanUtils::SetRogExp(), Utils::ConvertLengthUnit, MassExpressionKind::List},
      {PmanUtils::RogcAttrTitle(), kXyz, PmanUtils::RogcAttrAlias(), kLen, length, PmanUtils::SetRogcAttr(),
       PmanUtils::SetRogcExp(), Utils::ConvertLengthUnit, MassExpressionKind::List},
  };
  const int first[] = {6, 9, 16, 31, 34, 37};  // where each triple starts in the derived array
  // Entry i of first belongs to entry i of triples, so both lists must change together. For i = 2
  // the products about the work axes are read from values 16, 17 and 18 and get the suffixes YZ,
  // XZ and XY.
  for (size_t i = 0; i < std::size(triples); ++i) {
    // Derived quantities have no source string and are not marked as cache. The states and the -1
    // origin only fill the parameter list, since with_source is false.
    PublishTriple(p, triples[i], values + first[i], write, false, false, MASSPR_no_cache, MASSPR_no_cache, -1);
  }
  const Scalar mois{PmanUtils::MoisAttrTitle(), PmanUtils::MoisAttrAlias(), kMoi, inertia, PmanUtils::SetMoisAttr(),
                    PmanUtils::SetMoisExp(),    Utils::ConvertInertiaUnit};
  const Scalar rogs{PmanUtils::RogsAttrTitle(), PmanUtils::RogsAttrAlias(), kLen, length, PmanUtils::SetRogsAttr(),
                    PmanUtils::SetRogsExp(),    Utils::ConvertLengthUnit};
  // Handled here and not through PublishScalar, which would also write or remove a source
  // attribute that these two do not have.
  for (const auto& [q, index] : {std::pair{&mois, 15}, std::pair{&rogs, 40}}) {
    if (!write) {
      p.Remove(q->title);
      p.DeleteExpression(q->alias);
      continue;
    }
    if (q->attr) p.Measure(q->title, q->measure, q->unit, values[index], false);
    if (q->exp) p.Number(q->alias, q->convert(values[index], true), q->unit);
  }
  // Principal axes: nine direction components without unit, three vector expressions.
  const UString axes_title = PmanUtils::PAxesAttrTitle();
  const UString axes_alias = PmanUtils::PAxesAttrAlias();
  if (!write) {
    // The removal mirrors the writes below: nine number attributes, one for each axis and
    // component, but only three expressions, one for each axis.
    for (const UString& s : kAxes) p.Remove(axes_title + s);
    for (const UString& s : kXyz) p.DeleteExpression(axes_alias + s);
    return;
  }
  if (PmanUtils::SetPAxesAttr()) {
    // The direction components start at value 22. For i = 5 the suffix is YZ and the value is 27,
    // the Z component of the second axis. Plain does not round, so it is done here.
    for (int i = 0; i < 9; ++i) p.Plain(axes_title + kAxes[i], Utils::RoundUpValue(values[22 + i]));
  }
  if (PmanUtils::SetPAxesExp()) {
    for (int axis = 0; axis < 3; ++axis) {
      // Attributes are off, so the title, measure 0 and empty unit are never looked at; only the
      // alias and the vector kind count.
      const Triple row{axes_title, kXyz,         axes_alias + kXyz[axis],   0, {}, false,
                       true,       NoConversion, MassExpressionKind::Vector};
      // Three components for each axis: the second axis starts at 22 + 3 = 25 and its expression
      // alias ends in Y.
      PublishTriple(p, row, values + 22 + 3 * axis, true, false, false, MASSPR_no_cache, MASSPR_no_cache, -1);
    }
  }
}

// "QV_ReferenceSet", "QV_ComponentGroup" and the configuration of the part the values are of.
void PublishSettings(tag_t holder, tag_t part) {
  {
    // Every mass expression of the group goes out of date; those written below are fresh again.
    Kora::Part::ScopedTransientMod transient(part);
    // Has to come before any expression is published. Run later, it would put the expressions just
    // written out of date too.
    ExpUtils::ClearMassExpressionGroup(part, false);
  }
  // Removed first because the write below is conditional; a part without a named reference set
  // must not keep the name from an earlier store.
  MASSPR__remove_part_attribute(holder, kReferenceSetTitle, kString);
  bool whole_part = false;
  const tag_t ref_set = MASSPR_ask_ref_set_of_part(part, &whole_part);
  UString ref_set_name;
  if (whole_part) {
    // The whole part is no reference set and has no tag to ask for a name, so the host's fixed
    // name for it is used.
    ref_set_name = ASSY_ENTIRE_PART;
  } else if (ref_set != NULL_TAG) {
    ref_set_name = ASSY_get_name_of_ref_set(ref_set);
  }
  // A stored name that names no set of the part has no host name to show.
  if (!ref_set_name.empty()) {
    MASSPR__set_user_attribute(holder, kReferenceSetTitle, Kora::Attr::Attr::MakeString(ref_set_name), kString);
  }
  // Only the root part of the current context gets a component group and configuration. For other
  // parts these attributes are left as they are.
  if (part == Kora::Part::Context::GetCoreRootPartTag()) {
    MASSPR__remove_part_attribute(holder, kComponentGroupTitle, kString);
    MASSPR__set_user_attribute(holder, kComponentGroupTitle,
                               Kora::Attr::Attr::MakeString(MASSPR_ask_cset_name_of_part(part)), kString);
    MASSPR__set_configuration_attribute(part);
  }
}

// Tells dependents that cached values have changed. A part reference is not itself what they
// watch, so the update is raised on the part occurrences that refer to it. The typed writer
// includes solid bodies; the legacy writer does not.
void RaiseUpdated(tag_t object, bool solids_too) {
  if (OCC_is_part_reference(object)) {
    const Kora::OM::ClassIdentifier part_occ_class = OM_lookup_class("Kora::ASSY_part_occurrence");
    for (Kora::OM::Object* o : OM_ask_referencing_top_objects(OM_ask_object_of_tag(object), part_occ_class)) {
      MASSPR__raise_cache_updated(OM_ask_object_tag(o));
    }
  }
  if (IsPartAttribute(object) || OCC_is_part_occurrence(object) || (solids_too && IsSolidBody(object))) {
    MASSPR__raise_cache_updated(object);
  }
}

// ---- Record values --------------------------------------------------------------------------------

void SetReals(MASSPR* record, const Kora::OM::AttributeId& attribute, int first, int count, const double* values,
              bool single) {
  // A single value lives in a plain real attribute without elements, so first and count do not
  // apply and only values[0] is written.
  if (single) {
    OM_set_real(record, attribute, values[0]);
    return;
  }
  for (int i = 0; i < count; ++i) OM_set_real_elem(record, attribute, first + i, values[i]);
}

// Groups the record attributes of one quantity. The members are references to attribute ids that
// outlive the call, so a temporary built in the argument list is enough.
struct RecordQuantity {
  const Kora::OM::AttributeId& legacy;
  const Kora::OM::AttributeId& legacy_state;
  const Kora::OM::AttributeId& slot_values;
  const Kora::OM::AttributeId& origin;
};

// Density, volume, mass or area into the record: zeros for a zero state or a zero value, the
// slot of the value type and the legacy set when it mirrors that slot (or for the legacy type).
void WriteQuantity(MASSPR* record, int slot, double* values, int count, MASSPR_cache_e state, const RecordQuantity& q) {
  // A zero leading value clears its error bound as well, but the state is kept. The values are
  // cleared in the caller's array, so later uses of the set see the zeros.
  if (IsTypedZeroState(state) || IsZero(values[0])) std::fill(values, values + count, 0.0);
  const bool single = count == 1;
  bool legacy = slot < 0;
  if (slot >= 0) {
    // Each value type owns count elements in a row: with two values, slot 3 fills elements 6 and
    // 7. The slot attribute is an array even for density, so single must be false here.
    SetReals(record, q.slot_values, count * slot, count, values, false);
    // The origin names the slot the legacy set shows for this quantity. When another slot is
    // written, the legacy value and its state stay as they were.
    legacy = OM_ask_int(record, q.origin) == slot;
  }
  if (legacy) {
    SetReals(record, q.legacy, 0, count, values, single);
    OM_set_int(record, q.legacy_state, state);
  }
}

// Centre of mass or inertia: zeros for a zero state; per component the legacy set follows the slot
// its origin names. The bound reaches the legacy set only with the legacy type.
void WriteComponents(MASSPR* record, int slot, double* values, int count, int components, MASSPR_cache_e state,
                     const Kora::OM::AttributeId& legacy, const Kora::OM::AttributeId& legacy_state,
                     const Kora::OM::AttributeId& slot_values, const Kora::OM::AttributeId& origins) {
  // Only the state decides, not the first value as in WriteQuantity: a centre of mass at X = 0 is
  // a real position and must not wipe Y and Z.
  if (IsTypedZeroState(state)) std::fill(values, values + count, 0.0);
  if (slot < 0) {
    SetReals(record, legacy, 0, count, values, false);
    OM_set_int(record, legacy_state, state);
    return;
  }
  // Here count includes the bound and components does not. A centre of mass has 3 + 1 values, so
  // slot 2 fills elements 8 to 11.
  SetReals(record, slot_values, count * slot, count, values, false);
  bool mirrored = false;
  for (int i = 0; i < components; ++i) {
    // Each component has its own origin. With origins 2, 2, 0 and slot 2, X and Y are copied to
    // the legacy set and Z keeps its value.
    if (OM_ask_int_elem(record, origins, i) != slot) continue;
    OM_set_real_elem(record, legacy, i, values[i]);
    mirrored = true;
  }
  // The legacy set has one state for all components, so it is updated as soon as one of them
  // follows this slot.
  if (mirrored) OM_set_int(record, legacy_state, state);
}

}  // namespace

// ---- Attribute writes -----------------------------------------------------------------------------------

bool MASSPR__set_user_attribute(tag_t object, const UString& title, const Kora::Attr::Attr& attr, int type) {
  return SetAttribute(object, Kora::Attr::Desc(title, type), attr);
}

void MASSPR__remove_part_attribute(tag_t object, const UString& title, int type) {
  RemoveAttribute(object, Kora::Attr::Desc(title, type));
}

// The way the legacy writer publishes a number. The value comes in kernel units and is stored in
// the part's base unit; only an inherited state marks the attribute as cache.
void MASSPR__set_measure_attribute(tag_t object, const UString& title, const UString& unit_name, int measure,
                                   MASSPR_cache_e state, double value) {
  const tag_t part = PartOfObject(object);
  if (Kora::Part::IsBeingClosed(part)) return;
  Kora::Part::ScopedTransientMod transient(part);
  Kora::Attr::Attr existing;
  Unit::TypeRef unit;
  // The display unit is searched in order: the one the attribute already has, then the named one,
  // then the default of the measure. A unit chosen on an existing attribute therefore survives
  // later stores.
  if (Kora::Attr::GetUserAttribute(object, Kora::Attr::Desc(title, kNumber), &existing)) unit = existing.GetUnitType();
  if (!unit.IsValid() && !unit_name.empty()) unit = Unit::GetType(object, unit_name);
  if (!unit.IsValid()) unit = Unit::GetDefaultType(object, Unit::MeasureRef(measure));
  Kora::Attr::Attr attr = Kora::Attr::Attr::MakeNumber(Unit::ConvertToBaseType(part, KernelType(measure), value), unit);
  attr.SetCache(state == MASSPR_inherited);
  MASSPR__set_user_attribute(object, title, attr, kNumber);
}

void MASSPR__set_arrangement_attribute(tag_t part_occ) {
  const Kora::Attr::Desc desc(kConfigurationCategory, kArrangementTitle, kString);
  // Dropping the old value first means that an occurrence without arrangements, or one whose
  // arrangement has no name, ends with no attribute and not with an outdated one.
  RemoveAttribute(part_occ, desc);
  if (CONFG_ask_number_of_arrangements(part_occ) < 1) return;
  UString name;
  CONFG_ask_arrangement_info_of_partocc(part_occ, &name);
  if (!name.empty()) SetAttribute(part_occ, desc, Kora::Attr::Attr::MakeString(name));
}

void MASSPR__set_configuration_attribute(tag_t part) {
  // Takes the part and finds the holder itself: the first part attribute object met in the part.
  // Without one there is nowhere to put the name.
  const tag_t holder = RM_start_type_cycle_in_part(part, RM_part_attribute_type);
  if (holder == NULL_TAG) return;
  const Kora::Attr::Desc desc(kConfigurationCategory, kArrangementTitle, kString);
  RemoveAttribute(holder, desc);
  // The active configuration is asked of the part's occurrence side, not of the part tag itself.
  const tag_t configuration = CONFG_ask_active_configuration(PART_ask_occ_part_of_part(part));
  if (configuration == NULL_TAG) return;
  const UString name = CONFG_ask_configuration_name(configuration);
  if (!name.empty()) SetAttribute(holder, desc, Kora::Attr::Attr::MakeString(name));
}

// ---- The new weight management's writer -----------------------------------------------------------------

bool MASSPR__store_typed_values(tag_t object, MASSPR_props_s* props) {
  // Stores one set in the record of an object. The order matters: the record is written quantity
  // by quantity, publishing reads the legacy values back from it, the derived properties follow,
  // and the update is raised last. False means that the object is null or no record could be made.
  if (object == NULL_TAG) return false;
  if (MACH__checking_level > 0 && !MASSPR__may_carry_record(object)) {
    ERROR_assertion_failed(
        MASSPR_STORE_SOURCE, __LINE__,
        "type == RM_part_attribute_type || (type == RM_component_type && subtype == "
        "RM_part_occurrence_subtype) || (type == RM_solid_type && subtype == RM_solid_body_subtype)");
  }
  // Publishing requires the legacy value type, for which slot is -1. The legacy set has then
  // always just been written by this call when it is read back below. During migration only the
  // record is filled.
  const bool publish = IsPartAttribute(object) && !OCC_is_part_reference(object) && !Utils::IsInMigrateProcess() &&
                       props->value_type == MASSPR_value_legacy;
  const tag_t part = publish ? PART_ask_part_of_object(object) : NULL_TAG;
  RetitleAliasAttributes(object);

  MASSPR* record = nullptr;
  MASSPR__create_record(object, &record);
  if (record == nullptr) return false;
  // A record marked legacy_ref_set keeps that version; any other is stamped as typed.
  if (OM_ask_int(record, MASSPR::m_versionAttId) != MASSPR_version_legacy_ref_set) {
    OM_set_int(record, MASSPR::m_versionAttId, MASSPR_version_typed);
  }

  // Works on a copy, since zeroing values and overriding states below must not show in the
  // caller's set.
  MASSPR_props_s set = *props;
  // An unknown or out-of-date set makes each of its quantities so, which in turn zeroes their
  // values. Other set states, no_cache among them, leave the individual states alone.
  if (set.cache_state == MASSPR_unknown || set.cache_state == MASSPR_out_of_date) {
    set.density_state = set.area_state = set.volume_state = set.mass_state = set.cofm_state = set.mofi_state =
        set.cache_state;
  }
  // A computed set stored on an occurrence keeps its values with its state, so that a read of the
  // occurrence's computed slot never finds a cached state over zeros.
  const int slot = set.value_type == MASSPR_value_legacy ? -1 : static_cast<int>(set.value_type);
  // The slot indexes every per-type array below, so it is checked before the first of them is
  // written. The value -1 stands for the legacy set and passes.
  if (slot < -1 || slot >= MASSPR_N_VALUE_TYPES) {
    ERROR_internal(MASSPR_STORE_SOURCE, __LINE__, "Invalid mass value type %d\n", slot);
  }
  // Accuracy and derive option exist once for the record, not for each slot, so the last store
  // decides them for all value types.
  OM_set_real(record, MASSPR::accAttId, set.accuracy);
  OM_set_int(record, MASSPR::m_deriveOptionAttId, set.derive_option);

  // Placed ahead of all publishing because it puts the part's mass expressions out of date.
  if (publish) PublishSettings(object, part);
  if (OCC_is_part_occurrence(object)) MASSPR__set_arrangement_attribute(object);

  WriteQuantity(record, slot, &set.density, 1, set.density_state,
                {MASSPR::denstyAttId, MASSPR::densstAttId, MASSPR::m_densityAttId, MASSPR::m_densityOriginAttId});
  WriteQuantity(record, slot, set.volume, 2, set.volume_state,
                {MASSPR::volumeAttId, MASSPR::volstAttId, MASSPR::m_volumeAttId, MASSPR::m_volumeOriginAttId});
  WriteQuantity(record, slot, set.mass, 2, set.mass_state,
                {MASSPR::massAttId, MASSPR::massstAttId, MASSPR::m_massAttId, MASSPR::m_massOriginAttId});

  // Built in every case, with a null part when nothing is published; each use of it below is
  // guarded by publish.
  const Publisher p(object, part);
  // Read after the mass has been stored, so a zero state already shows as 0. It is the base of the
  // weight and the condition for centre of mass and inertia further down.
  const double legacy_mass = OM_ask_real_elem(record, MASSPR::massAttId, 0);
  const auto legacy_state = [&](const Kora::OM::AttributeId& a) {
    return static_cast<MASSPR_cache_e>(OM_ask_int(record, a));
  };
  if (publish) {
    const Scalar density{PmanUtils::DensityAttrTitle(),      PmanUtils::DensityAttrAlias(), Unit::MEASURE_DENSITY,
                         Utils::GetDefaultDensityUnit(part), PmanUtils::SetDensityAttr(),   PmanUtils::SetDensityExp(),
                         Utils::ConvertDensityUnit};
    const Scalar volume{PmanUtils::VolumeAttrTitle(),      PmanUtils::VolumeAttrAlias(), Unit::MEASURE_VOLUME,
                        Utils::GetDefaultVolumeUnit(part), PmanUtils::SetVolumeAttr(),   PmanUtils::SetVolumeExp(),
                        Utils::ConvertVolumeUnit};
    const Scalar mass{PmanUtils::MassAttrTitle(),      PmanUtils::MassAttrAlias(), Unit::MEASURE_MASS,
                      Utils::GetDefaultMassUnit(part), PmanUtils::SetMassAttr(),   PmanUtils::SetMassExp(),
                      Utils::ConvertMassUnit};
    const Scalar weight{PmanUtils::WeightAttrTitle(),     PmanUtils::WeightAttrAlias(), Unit::MEASURE_FORCE,
                        Utils::GetDefaultForceUnit(part), PmanUtils::SetWeightAttr(),   PmanUtils::SetWeightExp(),
                        Utils::ConvertWeightUnit};
    const double d = OM_ask_real(record, MASSPR::denstyAttId);
    const double v = OM_ask_real_elem(record, MASSPR::volumeAttId, 0);
    const MASSPR_cache_e ds = legacy_state(MASSPR::densstAttId);
    const MASSPR_cache_e vs = legacy_state(MASSPR::volstAttId);
    const MASSPR_cache_e ms = legacy_state(MASSPR::massstAttId);
    const int mass_origin = OM_ask_int(record, MASSPR::m_massOriginAttId);
    PublishScalar(p, density, d, !IsZero(d), ds == MASSPR_inherited, set.cache_state, ds,
                  OM_ask_int(record, MASSPR::m_densityOriginAttId));
    PublishScalar(p, volume, v, !IsZero(v), vs == MASSPR_inherited, set.cache_state, vs,
                  OM_ask_int(record, MASSPR::m_volumeOriginAttId));
    PublishScalar(p, mass, legacy_mass, !IsZero(legacy_mass), ms == MASSPR_inherited, set.cache_state, ms, mass_origin);
    Unit::TypeRef kernel_mass = KernelType(Unit::MEASURE_MASS);
    // Weight has no place of its own in the record. It is computed from the mass and borrows the
    // mass's state, origin and write condition, so the two appear and vanish together.
    PublishScalar(p, weight, Utils::GetWeightOfMass(kernel_mass, legacy_mass), !IsZero(legacy_mass),
                  ms == MASSPR_inherited, set.cache_state, ms, mass_origin);
  }

  WriteQuantity(record, slot, set.area, 2, set.area_state,
                {MASSPR::areaAttId, MASSPR::areastAttId, MASSPR::m_areaAttId, MASSPR::m_areaOriginAttId});
  if (publish) {
    const Scalar area{PmanUtils::AreaAttrTitle(),      PmanUtils::AreaAttrAlias(), Unit::MEASURE_AREA,
                      Utils::GetDefaultAreaUnit(part), PmanUtils::SetAreaAttr(),   PmanUtils::SetAreaExp(),
                      Utils::ConvertAreaUnit};
    const double a = OM_ask_real_elem(record, MASSPR::areaAttId, 0);
    const MASSPR_cache_e as = legacy_state(MASSPR::areastAttId);
    PublishScalar(p, area, a, !IsZero(a), as == MASSPR_inherited, set.cache_state, as,
                  OM_ask_int(record, MASSPR::m_areaOriginAttId));
  }

  WriteComponents(record, slot, set.cofm, 4, 3, set.cofm_state, MASSPR::cofmAttId, MASSPR::cofmstAttId,
                  MASSPR::m_cofmAttId, MASSPR::m_gravityCenterOriginAttId);
  WriteComponents(record, slot, set.mofi, 7, 6, set.mofi_state, MASSPR::mofiAttId, MASSPR::mofistAttId,
                  MASSPR::m_mofiAttId, MASSPR::m_inertiaOriginAttId);

  if (publish) {
    const Unit::TypeRef inertia = Utils::GetDefaultInertiaUnit(part);
    const MASSPR_cache_e cs = legacy_state(MASSPR::cofmstAttId);
    const MASSPR_cache_e is = legacy_state(MASSPR::mofistAttId);
    double cofm[3];
    double mofi[7];
    for (int i = 0; i < 3; ++i) cofm[i] = OM_ask_real_elem(record, MASSPR::cofmAttId, i);
    for (int i = 0; i < 7; ++i) mofi[i] = OM_ask_real_elem(record, MASSPR::mofiAttId, i);
    // The record holds the products as XY, XZ, YZ in elements 3 to 5, while the published order is
    // YZ, XZ, XY with the sign turned. Stored values 1, 2, 3 are published as -3, -2, -1.
    const double products[3] = {-mofi[5], -mofi[4], -mofi[3]};  // -Iyz, -Ixz, -Ixy
    // One source string covers all components, so the origin of the first one speaks for them all;
    // the centre of mass does the same.
    const int inertia_origin = OM_ask_int_elem(record, MASSPR::m_inertiaOriginAttId, 0);
    const Triple com{PmanUtils::ComAttrTitle(),
                     kXyz,
                     PmanUtils::ComAttrAlias(),
                     Unit::MEASURE_LENGTH,
                     Utils::GetDefaultLengthUnit(part),
                     PmanUtils::SetComAttr(),
                     PmanUtils::SetComExp(),
                     Utils::ConvertLengthUnit,
                     MassExpressionKind::Point};
    const Triple moic{PmanUtils::MoicAttrTitle(),
                      kDiagonal,
                      PmanUtils::MoicAttrAlias(),
                      Unit::MEASURE_MOMENT_OF_INERTIA,
                      inertia,
                      PmanUtils::SetMoicAttr(),
                      PmanUtils::SetMoicExp(),
                      Utils::ConvertInertiaUnit,
                      MassExpressionKind::List};
    const Triple poic{PmanUtils::PoicAttrTitle(),
                      kProducts,
                      PmanUtils::PoicAttrAlias(),
                      Unit::MEASURE_MOMENT_OF_INERTIA,
                      inertia,
                      PmanUtils::SetPoicAttr(),
                      PmanUtils::SetPoicExp(),
                      Utils::ConvertInertiaUnit,
                      MassExpressionKind::List};
    const bool has_mass = !IsZero(legacy_mass);
    // Besides a usable state a mass is required: without one, a centre of mass or inertia left in
    // the record is not shown and its attributes are removed.
    PublishTriple(p, com, cofm, !IsTypedZeroState(cs) && has_mass, true, cs == MASSPR_inherited, set.cache_state, cs,
                  OM_ask_int_elem(record, MASSPR::m_gravityCenterOriginAttId, 0));
    const bool inertia_written = !IsTypedZeroState(is) && has_mass;
    PublishTriple(p, moic, mofi, inertia_written, true, is == MASSPR_inherited, set.cache_state, is, inertia_origin);
    PublishTriple(p, poic, products, inertia_written, true, is == MASSPR_inherited, set.cache_state, is,
                  inertia_origin);
  }

  // The Write functions handle the legacy states of single quantities but not the states of a
  // slot, so these follow here. The overall legacy state changes only with the legacy type, even
  // if a slot was mirrored.
  if (slot >= 0) {
    OM_set_int_elem(record, MASSPR::m_ststatAttId, slot, set.cache_state);
    OM_set_int_elem(record, MASSPR::m_areastAttId, slot, set.area_state);
    OM_set_int_elem(record, MASSPR::m_volstAttId, slot, set.volume_state);
    OM_set_int_elem(record, MASSPR::m_massstAttId, slot, set.mass_state);
    OM_set_int_elem(record, MASSPR::m_densstAttId, slot, set.density_state);
    OM_set_int_elem(record, MASSPR::m_cofmstAttId, slot, set.cofm_state);
    OM_set_int_elem(record, MASSPR::m_mofistAttId, slot, set.mofi_state);
  } else {
    OM_set_int(record, MASSPR::ststatAttId, set.cache_state);
  }

  // Comes last of the publishing steps because it reads the stored set back, inertia and states
  // included.
  if (publish) PublishDerived(p, record, object);
  RaiseUpdated(object, true);
  return true;
}

// ---- The legacy writer ------------------------------------------------------------------------------------

namespace {

// The legacy unit defaults of the published quantities, read once for the process.
struct LegacyUnits {
  // Names as read from the settings. An empty name is allowed: MASSPR__set_measure_attribute then
  // falls back to the default unit of the measure.
  UString density, mass, weight, volume, area;
};

// The static is filled on the first call and shared from then on, so a setting changed later in
// the session has no effect. References to its strings stay valid for the rest of the process.
const LegacyUnits& LegacyUnitNames() {
  static const LegacyUnits units = [] {
    const auto read = [](const char* name) {
      std::string value;
      PMAN_get_string(name, &value);
      return UString(value);
    };
    return LegacyUnits{read("QV_DensityPartAttributeUnits"), read("QV_MassPartAttributeUnits"),
                       read("QV_WeightPartAttributeUnits"), read("QV_VolumePartAttributeUnits"),
                       read("QV_AreaPartAttributeUnits")};
  }();
  return units;
}

}  // namespace

// Stores a set without slots, value sources or expressions. Each quantity is published from the
// given set and then written to the record, the states follow, and the update is raised at the
// end. Failure is reported as in the typed writer.
bool MASSPR__store_legacy_values(tag_t object, MASSPR_props_s* props) {
  if (object == NULL_TAG) return false;
  if (MACH__checking_level > 0 && !MASSPR__may_carry_record(object)) {
    ERROR_internal(MASSPR_STORE_SOURCE, __LINE__, "Invalid object %u\n", object);
  }
  // Neither migration nor the value type matters here, unlike in the typed writer.
  const bool publish = IsPartAttribute(object) && !OCC_is_part_reference(object);
  const LegacyUnits& units = LegacyUnitNames();
  RetitleAliasAttributes(object);

  MASSPR* record = nullptr;
  MASSPR__create_record(object, &record);
  if (record == nullptr) return false;
  OM_set_int(record, MASSPR::m_versionAttId, MASSPR_version_legacy);

  MASSPR_props_s set = *props;
  if (set.cache_state == MASSPR_unknown || set.cache_state == MASSPR_out_of_date) {
    // Centre of mass and inertia are left out: they keep the states they came with, and those
    // alone decide whether their values are cleared below.
    set.density_state = set.area_state = set.volume_state = set.mass_state = set.cache_state;
  }
  OM_set_real(record, MASSPR::accAttId, set.accuracy);

  struct Quantity {
    UString title;
    const UString& unit;
    int measure;
    bool attr;
    // Points into the local copy of the set, so clearing through it changes what is written to the
    // record. The state, in contrast, is copied, so the table must be built after the states have
    // been overridden.
    double* values;
    int count;
    MASSPR_cache_e state;
    const Kora::OM::AttributeId& attribute;
  };
  const Quantity quantities[] = {
      {PmanUtils::DensityAttrTitle(), units.density, Unit::MEASURE_DENSITY, PmanUtils::SetDensityAttr(), &set.density,
       1, set.density_state, MASSPR::denstyAttId},
      {PmanUtils::AreaAttrTitle(), units.area, Unit::MEASURE_AREA, PmanUtils::SetAreaAttr(), set.area, 2,
       set.area_state, MASSPR::areaAttId},
      {PmanUtils::VolumeAttrTitle(), units.volume, Unit::MEASURE_VOLUME, PmanUtils::SetVolumeAttr(), set.volume, 2,
       set.volume_state, MASSPR::volumeAttId},
      {PmanUtils::MassAttrTitle(), units.mass, Unit::MEASURE_MASS, PmanUtils::SetMassAttr(), set.mass, 2,
       set.mass_state, MASSPR::massAttId},
  };
  for (const Quantity& q : quantities) {
    const bool kept = !IsLegacyZeroState(q.state) && !IsZero(q.values[0]);
    // The mass is recognised by the address of its array, as the table has no other mark for it.
    const bool is_mass = q.values == set.mass;
    if (kept) {
      if (publish && q.attr) MASSPR__set_measure_attribute(object, q.title, q.unit, q.measure, q.state, q.values[0]);
      // The weight follows the mass whether or not the mass attribute itself is published.
      if (publish && is_mass && PmanUtils::SetWeightAttr()) {
        // The weight is derived on the spot: a mass of 2 gives 2 * 9.80665 = 19.6133. It takes the
        // state of the mass, so an inherited mass gives a weight marked as cache.
        MASSPR__set_measure_attribute(object, PmanUtils::WeightAttrTitle(), units.weight, Unit::MEASURE_FORCE, q.state,
                                      q.values[0] * kStandardGravity);
      }
    } else {
      // Clears the error bound with the value. The attributes go even if their switch is now off,
      // so one published under earlier settings does not linger.
      std::fill(q.values, q.values + q.count, 0.0);
      if (publish) {
        MASSPR__remove_part_attribute(object, q.title, kNumber);
        if (is_mass) MASSPR__remove_part_attribute(object, PmanUtils::WeightAttrTitle(), kNumber);
      }
    }
    // Density is the only entry with a count of 1 and the only one kept in a plain real attribute;
    // the others fill elements 0 and 1.
    SetReals(record, q.attribute, 0, q.count, q.values, q.count == 1);
  }

  // The state alone decides, because a zero coordinate or moment can be a proper value. The whole
  // array is cleared, bound included.
  if (IsLegacyZeroState(set.cofm_state)) std::fill(std::begin(set.cofm), std::end(set.cofm), 0.0);
  if (IsLegacyZeroState(set.mofi_state)) std::fill(std::begin(set.mofi), std::end(set.mofi), 0.0);
  SetReals(record, MASSPR::cofmAttId, 0, 4, set.cofm, false);
  SetReals(record, MASSPR::mofiAttId, 0, 7, set.mofi, false);

  // States are stored as given even where the values were cleared for being zero, so a cached
  // quantity of zero still reads as cached.
  OM_set_int(record, MASSPR::ststatAttId, set.cache_state);
  OM_set_int(record, MASSPR::areastAttId, set.area_state);
  OM_set_int(record, MASSPR::volstAttId, set.volume_state);
  OM_set_int(record, MASSPR::massstAttId, set.mass_state);
  OM_set_int(record, MASSPR::densstAttId, set.density_state);
  OM_set_int(record, MASSPR::cofmstAttId, set.cofm_state);
  OM_set_int(record, MASSPR::mofistAttId, set.mofi_state);

  // Raised after the last record write, so that whoever reacts to it finds the complete set. Solid
  // bodies are left out in this regime.
  RaiseUpdated(object, false);
  return true;
}
