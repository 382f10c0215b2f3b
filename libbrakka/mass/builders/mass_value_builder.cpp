// The mass value builder: which stored value set each of the thirteen quantities takes its value
// from, the mass type and derive option kept consistent by the mass, density and volume moves,
// loaded from the first selected object and written to every selected object.
#include <kora/sm.h>
#include <kora/update_log.h>
#include <mass_builders.h>
#include <mass_utils.h>
#include <massprops.h>

#include "mass/builders/mass_builder_frame.h"

namespace Kora::MassJA {

using Kora::Mass::Utils;

OM::ClassIdentifier ValueBuilderClassId = 0;
OM::ClassIdentifier& ValueBuilder::ThisClassId = ValueBuilderClassId;
OM::Object* CreateValueBuilderCallback(void* memory, OM::ClassIdentifier class_id, void* argument) {
  return OM::Object::CustomConstructObjectFunction<ValueBuilder>(memory, class_id, argument);
}
OM::AttributeId ValueBuilder::m_objectsAttId, ValueBuilder::m_massTypeAttId, ValueBuilder::m_massAttId,
    ValueBuilder::m_densityAttId, ValueBuilder::m_volumeAttId, ValueBuilder::m_areaAttId,
    ValueBuilder::m_gravityCenterXAttId, ValueBuilder::m_gravityCenterYAttId, ValueBuilder::m_gravityCenterZAttId,
    ValueBuilder::m_inertiaXXAttId, ValueBuilder::m_inertiaYYAttId, ValueBuilder::m_inertiaZZAttId,
    ValueBuilder::m_inertiaYZAttId, ValueBuilder::m_inertiaXZAttId, ValueBuilder::m_inertiaXYAttId,
    ValueBuilder::m_assignRolledUpAttributeAttId, ValueBuilder::m_deriveOptionAttId;

namespace {

// Defaults are read as 64-bit values.
const uint64_t kIntDefault = 0;
// Kept 64 bits wide although the attribute is a logical; the descriptor takes its address, and a
// one-byte bool would be too small for the read.
const uint64_t kFalse = 0;

using B = ValueBuilder;
#define MASS_INT(number, member)                                                                                  \
  OM::AttributeDescriptor {                                                                                       \
    &ValueBuilderClassId, &B::member##AttId, #member, nullptr, nullptr, number, OM_ATT_INT, OM_ELEMENTS_ONE, 0, 0, \
        OM::AccessMember<&B::member>                                                                              \
  }

// The inertia products stand here as YZ, XZ, XY, while the quantity tables below run XY, XZ, YZ.
// Attribute numbers therefore cannot serve as Quantity values; go through kSourceIds instead.
const OM::AttributeDescriptor kAttributes[] = {
    {&ValueBuilderClassId, &B::m_objectsAttId, "m_objects", nullptr, &frame::kListClass, 0, OM_ATT_REFERENCE,
     OM_ELEMENTS_ONE, OM_ATT_FLAG_OWNED, 0, OM::AccessMember<&B::m_objects>},
    MASS_INT(1, m_massType),
    MASS_INT(2, m_mass),
    MASS_INT(3, m_density),
    MASS_INT(4, m_volume),
    MASS_INT(5, m_area),
    MASS_INT(6, m_gravityCenterX),
    MASS_INT(7, m_gravityCenterY),
    MASS_INT(8, m_gravityCenterZ),
    MASS_INT(9, m_inertiaXX),
    MASS_INT(10, m_inertiaYY),
    MASS_INT(11, m_inertiaZZ),
    MASS_INT(12, m_inertiaYZ),
    MASS_INT(13, m_inertiaXZ),
    MASS_INT(14, m_inertiaXY),
    {&ValueBuilderClassId, &B::m_assignRolledUpAttributeAttId, "m_assignRolledUpAttribute", &kFalse, nullptr, 15,
     OM_ATT_LOGICAL, OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&B::m_assignRolledUpAttribute>},
    {&ValueBuilderClassId, &B::m_deriveOptionAttId, "m_deriveOption", &kIntDefault, nullptr, 16, OM_ATT_INT,
     OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&B::m_deriveOption>},
};
#undef MASS_INT

OM::ClassRegistrant g_registrant(frame::BuilderRegistration(
    "Kora::MassJA::ValueBuilder", &ValueBuilderClassId, 0x80000011,
    static_cast<int>(sizeof kAttributes / sizeof kAttributes[0]), kAttributes,
    CreateValueBuilderCallback, OM::Object::SizeOfObjectFunction<ValueBuilder>));

// The source attributes by quantity.
const OM::AttributeId* const kSourceIds[ValueBuilder::kQuantityCount] = {
    &B::m_massAttId,      &B::m_densityAttId,   &B::m_volumeAttId,    &B::m_areaAttId,      &B::m_gravityCenterXAttId,
    &B::m_gravityCenterYAttId, &B::m_gravityCenterZAttId, &B::m_inertiaXXAttId, &B::m_inertiaYYAttId,
    &B::m_inertiaZZAttId, &B::m_inertiaXYAttId, &B::m_inertiaXZAttId, &B::m_inertiaYZAttId};

// Maps a quantity to its member in the same order as kSourceIds. The two must agree, or SetSource
// would write one quantity and GetSource would read another.
int32_t* SourceMember(ValueBuilder* b, ValueBuilder::Quantity q) {
  int32_t* const members[ValueBuilder::kQuantityCount] = {
      &b->m_mass,      &b->m_density,   &b->m_volume,    &b->m_area,      &b->m_gravityCenterX,
      &b->m_gravityCenterY, &b->m_gravityCenterZ, &b->m_inertiaXX, &b->m_inertiaYY, &b->m_inertiaZZ,
      &b->m_inertiaXY, &b->m_inertiaXZ, &b->m_inertiaYZ};
  // kQuantityCount is one past the last entry and must not be passed in, though it is used
  // elsewhere to mean "no quantity".
  return members[q];
}

// The record's slots in the same quantity order.
int32_t* SlotOf(MASSPR_value_source_s* r, ValueBuilder::Quantity q) {
  // The record keeps centre and inertia as arrays, so the flat quantity order is spelled out: X,
  // Y, Z use gravityCenterOrigin[0] to [2], and the products XY, XZ, YZ use inertiaOrigin[3] to
  // [5].
  int32_t* const slots[ValueBuilder::kQuantityCount] = {
      &r->massOrigin,        &r->densityOrigin,     &r->volumeOrigin,      &r->areaOrigin,
      &r->gravityCenterOrigin[0], &r->gravityCenterOrigin[1], &r->gravityCenterOrigin[2], &r->inertiaOrigin[0],
      &r->inertiaOrigin[1],  &r->inertiaOrigin[2],  &r->inertiaOrigin[3],  &r->inertiaOrigin[4],
      &r->inertiaOrigin[5]};
  return slots[q];
}

// Slot -1 is Unset, 0 Computed, 1 Asserted, 2 to 5 the user-defined sets; anything else Unset.
JA_MASS_VALUE_BUILDER_ValueSourceType SourceOfSlot(int slot) {
  // The builder's numbering is the slot's plus one: slot 1 becomes source 2, Asserted, and slot 5
  // becomes source 6. A value outside the range must not reach the cast below.
  if (slot < 0 || slot > 5) return JA_MASS_VALUE_BUILDER_ValueSourceTypeUnset;
  return static_cast<JA_MASS_VALUE_BUILDER_ValueSourceType>(slot + 1);
}
// Inverse of SourceOfSlot: source 2 goes back to slot 1, while 0 and anything above 6 become -1. A
// load followed by a commit thus returns each valid slot unchanged.
int SlotOfSource(int source) { return source < 1 || source > 6 ? -1 : source - 1; }

// True for Asserted and for the user-defined sets, which are numbered after it; Unset and Computed
// are not given. The mass type depends on this distinction alone, not on which set was chosen.
bool Given(int source) { return source >= JA_MASS_VALUE_BUILDER_ValueSourceTypeAsserted; }

}  // namespace

void ValueBuilder::InitCreate(PART_part* part, unsigned int object) {
  init_object(part);
  frame::AddToObjectList(frame::NewObjectList(this, m_objectsAttId), object);
}

char* ValueBuilder::ask_journal_class_name() { return SM_string_copy("QVOpen.Vuvorov.MassValueBuilder"); }

JA_MASS_VALUE_BUILDER_ValueSourceType ValueBuilder::GetSource(Quantity quantity) const {
  // SourceMember takes a mutable builder because commit and the getter share it; the value is only
  // read here, so casting const away changes nothing.
  return static_cast<JA_MASS_VALUE_BUILDER_ValueSourceType>(*SourceMember(const_cast<ValueBuilder*>(this), quantity));
}

void ValueBuilder::SetSource(Quantity quantity, JA_MASS_VALUE_BUILDER_ValueSourceType source) {
  OM_set_int(this, *kSourceIds[quantity], source);
}

// Loads the sources and derive option of the first selected object and works out the mass type
// from them. An empty selection or a null first tag leaves the builder as it was. The rolled-up
// option is not part of the record and keeps its setting.
void ValueBuilder::FromRecord() {
  frame::MigrationGuard();
  frame::ObjectTags objects(m_objects);
  if (objects.count() == 0 || objects.first() == NULL_TAG) return;
  MASSPR_value_source_s record;
  // Each slot starts at -1, so a quantity the read below does not fill is shown as Unset instead
  // of an arbitrary number.
  for (int q = 0; q < kQuantityCount; ++q) *SlotOf(&record, static_cast<Quantity>(q)) = -1;
  record.deriveOption = 0;
  Utils::GetValueSource(objects.first(), &record);
  for (int q = 0; q < kQuantityCount; ++q) {
    SetSource(static_cast<Quantity>(q), SourceOfSlot(*SlotOf(&record, static_cast<Quantity>(q))));
  }
  SetDeriveOption(record.deriveOption);
  // Read from the members after the loop has set them, so this has to follow the SetSource calls.
  const bool m = Given(m_mass), d = Given(m_density), v = Given(m_volume);
  JA_MASS_VALUE_BUILDER_MassTypes type = JA_MASS_VALUE_BUILDER_MassTypesUnset;
  // The mass type has no field in the record, so it is deduced. The tests run from three given
  // quantities down to one, since a pair tested first would hide the full case. Slots 1, 0 and 3
  // for mass, density and volume become sources 2, 1 and 4, giving MassVolume.
  if (m && d && v) {
    type = JA_MASS_VALUE_BUILDER_MassTypesAssertAll;
  } else if (m && d) {
    type = JA_MASS_VALUE_BUILDER_MassTypesDensityMass;
  } else if (m && v) {
    type = JA_MASS_VALUE_BUILDER_MassTypesMassVolume;
  } else if (d && v) {
    type = JA_MASS_VALUE_BUILDER_MassTypesDensityVolume;
  } else if (m) {
    type = JA_MASS_VALUE_BUILDER_MassTypesMassOnly;
  } else if (d) {
    type = JA_MASS_VALUE_BUILDER_MassTypesDensityOnly;
  } else if (v) {
    type = JA_MASS_VALUE_BUILDER_MassTypesVolumeOnly;
  }
  SetMassType(type);
}

namespace {

// One cell of an update table: the mass type, derive option and one other source it writes
// (-1: left alone), in that order of writing; `derive_first` writes the derive option before the
// mass type.
struct Move {
  // Held as int so that -1 can mean "leave alone"; a default Move changes nothing when applied.
  int mass_type = -1;
  int derive = -1;
  // kQuantityCount stands for "no other source" and is tested before any table lookup.
  ValueBuilder::Quantity other = ValueBuilder::kQuantityCount;
  // Set by a single cell in the tables below, mass given while the type is Unset.
  bool derive_first = false;
};

using T = JA_MASS_VALUE_BUILDER_MassTypes;
constexpr int kUnset = JA_MASS_VALUE_BUILDER_MassTypesUnset, kMassOnly = JA_MASS_VALUE_BUILDER_MassTypesMassOnly,
              kDensityOnly = JA_MASS_VALUE_BUILDER_MassTypesDensityOnly,
              kVolumeOnly = JA_MASS_VALUE_BUILDER_MassTypesVolumeOnly,
              kDensityMass = JA_MASS_VALUE_BUILDER_MassTypesDensityMass,
              kDensityVolume = JA_MASS_VALUE_BUILDER_MassTypesDensityVolume,
              kMassVolume = JA_MASS_VALUE_BUILDER_MassTypesMassVolume,
              kAssertAll = JA_MASS_VALUE_BUILDER_MassTypesAssertAll;

// Carries out one cell through the setters. The other source, when there is one, always becomes
// Computed; the source being edited is written afterwards by the caller.
void Apply(ValueBuilder* b, const Move& move) {
  if (move.derive_first && move.derive >= 0) b->SetDeriveOption(move.derive);
  if (move.mass_type >= 0) b->SetMassType(static_cast<T>(move.mass_type));
  if (!move.derive_first && move.derive >= 0) b->SetDeriveOption(move.derive);
  if (move.other != ValueBuilder::kQuantityCount) b->SetSource(move.other, JA_MASS_VALUE_BUILDER_ValueSourceTypeComputed);
}

}  // namespace

// Picks the cell from the current mass type and the new density source, applies it, then stores
// the source. For example, AssertAll with density Computed turns into MassVolume and leaves the
// derive option alone. A combination without a cell, such as DensityMass with another given
// source, changes just the density source.
void ValueBuilder::UpdateDensityValueSource(JA_MASS_VALUE_BUILDER_ValueSourceType source) {
  const bool given = Given(source), computed = source == JA_MASS_VALUE_BUILDER_ValueSourceTypeComputed;
  Move move;
  switch (m_massType) {
    case kUnset: move = {kDensityOnly, 1}; break;
    case kMassOnly:
      if (given) move = {kDensityMass, -1};
      // Mass stays the one given quantity, so the type is kept. With density computed, volume is
      // made Computed too, so that no source outside the type remains given.
      if (computed) move = {-1, 4, kVolume};
      break;
    case kVolumeOnly:
      if (given) move = {kDensityVolume, -1};
      if (computed) move = {-1, 2, kMass};
      break;
    case kDensityMass:
      if (computed) move = {kMassOnly, 4};
      break;
    case kDensityVolume:
      if (computed) move = {kVolumeOnly, 2};
      break;
    case kMassVolume:
      // Density was the last of the three not given, so the type becomes AssertAll and the derive
      // option is reset to 0.
      if (given) move = {kAssertAll, 0};
      break;
    case kAssertAll:
      if (computed) move = {kMassVolume, -1};
      break;
    default: break;
  }
  // The switch has already read the old mass type, which Apply may now overwrite.
  Apply(this, move);
  SetSource(kDensity, source);
}

// The mass counterpart of the density table: DensityOnly with mass given becomes DensityMass, and
// DensityMass with mass Computed falls back to DensityOnly with derive option 3.
void ValueBuilder::UpdateMassValueSource(JA_MASS_VALUE_BUILDER_ValueSourceType source) {
  const bool given = Given(source), computed = source == JA_MASS_VALUE_BUILDER_ValueSourceTypeComputed;
  Move move;
  switch (m_massType) {
    case kUnset:
      // While no type is chosen, a mass source that is not given leaves type and derive option
      // untouched; only the source itself is stored.
      if (given) move = {kMassOnly, 4, kQuantityCount, true};
      break;
    case kDensityOnly:
      if (given) move = {kDensityMass, -1};
      // DensityOnly already says that mass is not given, so the type stays and just the derive
      // option and the volume source change.
      if (computed) move = {-1, 3, kVolume};
      break;
    case kVolumeOnly:
      if (given) move = {kMassVolume, -1};
      if (computed) move = {-1, 5, kDensity};
      break;
    case kDensityMass:
      if (computed) move = {kDensityOnly, 3};
      break;
    case kDensityVolume:
      if (given) move = {kAssertAll, 0};
      break;
    case kMassVolume:
      if (computed) move = {kVolumeOnly, 5};
      break;
    case kAssertAll:
      // Density and volume remain given, so the type drops to that pair; the derive option keeps
      // its value.
      if (computed) move = {kDensityVolume, -1};
      break;
    default: break;
  }
  Apply(this, move);
  SetSource(kMass, source);
}

// The volume counterpart: MassOnly with volume given becomes MassVolume, and with volume Computed
// it stays MassOnly, takes derive option 6 and makes density Computed. A type that pairs volume
// with another quantity falls back to that other quantity alone when volume is Computed.
void ValueBuilder::UpdateVolumeValueSource(JA_MASS_VALUE_BUILDER_ValueSourceType source) {
  const bool given = Given(source), computed = source == JA_MASS_VALUE_BUILDER_ValueSourceTypeComputed;
  Move move;
  switch (m_massType) {
    case kUnset: move = {kVolumeOnly, 2}; break;
    case kMassOnly:
      if (given) move = {kMassVolume, -1};
      if (computed) move = {-1, 6, kDensity};
      break;
    case kDensityOnly:
      if (given) move = {kDensityVolume, -1};
      if (computed) move = {-1, 1, kMass};
      break;
    case kDensityMass:
      // Volume completes the three given quantities, as density and mass do in their own tables,
      // with the same reset of the derive option.
      if (given) move = {kAssertAll, 0};
      break;
    case kDensityVolume:
      if (computed) move = {kDensityOnly, 1};
      break;
    case kMassVolume:
      if (computed) move = {kMassOnly, 6};
      break;
    case kAssertAll:
      if (computed) move = {kDensityMass, -1};
      break;
    default: break;
  }
  Apply(this, move);
  SetSource(kVolume, source);
}

// Translates the thirteen sources back to slots and stores one record on the whole selection. The
// mass type is not written; FromRecord deduces it again from the sources.
unsigned ValueBuilder::commit() {
  MASSPR_value_source_s record;
  for (int q = 0; q < kQuantityCount; ++q) {
    *SlotOf(&record, static_cast<Quantity>(q)) = SlotOfSource(*SourceMember(this, static_cast<Quantity>(q)));
  }
  record.deriveOption = m_deriveOption;
  frame::ObjectTags objects(m_objects);
  Utils::SetValueSources(objects.count(), objects.tags(), &record);
  // Comes after the new sources have been stored and before the update, and is skipped for an
  // empty selection.
  if (m_assignRolledUpAttribute && objects.count() >= 1) frame::RolledUpRefresh(objects.count());
  UPDATE_do_update();
  return 0;
}

SELECT_OBJECT_list* ValueBuilder::GetObjects() const { return dynamic_cast<SELECT_OBJECT_list*>(m_objects); }
void ValueBuilder::SetMassType(JA_MASS_VALUE_BUILDER_MassTypes type) { OM_set_int(this, m_massTypeAttId, type); }
void ValueBuilder::SetDeriveOption(int option) { OM_set_int(this, m_deriveOptionAttId, option); }
void ValueBuilder::SetAssignRolledUpAttribute(bool assign) {
  OM_set_logical(this, m_assignRolledUpAttributeAttId, assign);
}

ValueBuilder* ValueBuilderFactory::Create(PART_part* part, unsigned int tag) {
  return JAX_create_builder<ValueBuilder>(ValueBuilderClassId, part, tag);
}

}  // namespace Kora::MassJA
