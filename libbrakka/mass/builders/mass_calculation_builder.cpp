// The mass calculation builder and the mass property options builder: their classes, factories,
// creation and commits.
#include <kora/error.h>
#include <kora/part_state.h>
#include <kora/sm.h>
#include <kora/update_log.h>
#include <mass_builders.h>
#include <mass_utils.h>
#include <massprops.h>

#include <cmath>

#include "mass/builders/mass_builder_frame.h"
#include "mass/mass_internal.h"

namespace Kora::MassJA {

using Kora::Mass::Utils;

namespace {
// The index is the accuracy type, which the options builder keeps as its attribute, so reordering
// entries changes what a given type means. AccuracyOfType reads the table forwards and
// AccuracyTypeOf searches it backwards.
constexpr double kAccuracies[kAccuracyTypeCount] = {0.9, 0.99, 0.999, 0.9999, 0.99999, 0.999999};

// The component group a commit stores on the root part. A builder that never got a name (or got
// an empty one) means the whole assembly: the record reads an empty name as "AllComponents", and
// the store refuses to be handed an empty name, so the commit must not fail on a default builder.
UString GroupToStore(const UString& name) { return name.empty() ? UString("AllComponents") : name; }
}  // namespace

double AccuracyOfType(int accuracy_type) {
  // The check comes before the array access. Type 2 gives 0.999, while -1 or kAccuracyTypeCount
  // throws.
  if (accuracy_type < 0 || accuracy_type >= kAccuracyTypeCount) OM::ThrowIndexOutOfRange(accuracy_type, 0, kAccuracyTypeCount);
  return kAccuracies[accuracy_type];
}

// ---- Calculation builder -------------------------------------------------------------------------

OM::ClassIdentifier CalculationBuilderClassId = 0;
// A reference, not a copy: the identifier is still 0 here, and a value written to it later is seen
// through ThisClassId as well.
OM::ClassIdentifier& CalculationBuilder::ThisClassId = CalculationBuilderClassId;
OM::Object* CreateCalculationBuilderCallback(void* memory, OM::ClassIdentifier class_id, void* argument) {
  return OM::Object::CustomConstructObjectFunction<CalculationBuilder>(memory, class_id, argument);
}
OM::AttributeId CalculationBuilder::m_objectsAttId, CalculationBuilder::m_rootPartTypeAttId,
    CalculationBuilder::m_componentGroupNameAttId;

namespace {

// Each row carries the addresses of the class and attribute identifiers, not their values, which
// are not yet known when the table is built. The rows are numbered 0 to 2. Only m_objects is a
// reference, flagged as owned and tied to the list class.
const OM::AttributeDescriptor kCalculationAttributes[] = {
    {&CalculationBuilderClassId, &CalculationBuilder::m_objectsAttId, "m_objects", nullptr, &frame::kListClass, 0,
     OM_ATT_REFERENCE, OM_ELEMENTS_ONE, OM_ATT_FLAG_OWNED, 0, OM::AccessMember<&CalculationBuilder::m_objects>},
    {&CalculationBuilderClassId, &CalculationBuilder::m_rootPartTypeAttId, "m_rootPartType", nullptr, nullptr, 1,
     OM_ATT_LOGICAL, OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&CalculationBuilder::m_rootPartType>},
    {&CalculationBuilderClassId, &CalculationBuilder::m_componentGroupNameAttId, "m_componentGroupName", nullptr,
     nullptr, 2, OM_ATT_TEXT, OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&CalculationBuilder::m_componentGroupName>},
};

// The 3 equals the number of rows in kCalculationAttributes, so a new attribute has to change
// both. The table stands above the registrant, so it is initialised first.
OM::ClassRegistrant g_calculation_registrant(frame::BuilderRegistration(
    "Kora::MassJA::CalculationBuilder", &CalculationBuilderClassId, 0x80000003, 3, kCalculationAttributes,
    CreateCalculationBuilderCallback, OM::Object::SizeOfObjectFunction<CalculationBuilder>));

}  // namespace

// The object is initialised before the list is made, since the list is attached to it through
// m_objectsAttId. A count of 0 leaves an empty list, which commit accepts.
void CalculationBuilder::InitCreate(PART_part* part, int count, const unsigned int* tags) {
  init_object(part);
  SELECT_OBJECT_list* list = frame::NewObjectList(this, m_objectsAttId);
  for (int i = 0; i < count; ++i) frame::AddToObjectList(list, tags[i]);
}

char* CalculationBuilder::ask_journal_class_name() { return SM_string_copy("QVOpen.Vuvorov.MassCalculationBuilder"); }

// The group name is stored on the core root part before the calculation runs, so that the
// calculation finds the group this builder asks for.
unsigned CalculationBuilder::commit() {
  frame::MigrationGuard();
  const double accuracy = Utils::GetAccuracyOption();
  frame::ObjectTags objects(m_objects);
  MASSPR_set_cset_name_of_part(Part::Context::GetCoreRootPartTag(), GroupToStore(GetComponentGroupName()));
  Utils::CalculateMassProperties(objects.count(), objects.tags(), accuracy);
  // With an empty list the rolled-up refresh is skipped, but the calculation call and the update
  // still run.
  if (objects.count() > 0) frame::RolledUpRefresh(objects.count());
  UPDATE_do_update();
  return 0;
}

// Gives null when m_objects is null or is not a selection list.
SELECT_OBJECT_list* CalculationBuilder::GetObjects() const { return dynamic_cast<SELECT_OBJECT_list*>(m_objects); }
UString CalculationBuilder::GetComponentGroupName() const { return frame::TextOf(m_componentGroupName); }
void CalculationBuilder::SetComponentGroupName(const UString& name) {
  frame::SetText(this, m_componentGroupNameAttId, name);
}
void CalculationBuilder::SetRootPartType(bool root_part_type) {
  OM_set_logical(this, m_rootPartTypeAttId, root_part_type);
}

CalculationBuilder* CalculationBuilderFactory::Create(PART_part* part, int count, const unsigned int* tags) {
  return JAX_create_builder<CalculationBuilder>(CalculationBuilderClassId, part, count, tags);
}

// ---- Property options builder --------------------------------------------------------------------

OM::ClassIdentifier MassPropertyOptionsBuilderClassId = 0;
OM::ClassIdentifier& MassPropertyOptionsBuilder::ThisClassId = MassPropertyOptionsBuilderClassId;
OM::Object* CreateMassPropertyOptionsBuilderCallback(void* memory, OM::ClassIdentifier class_id, void* argument) {
  return OM::Object::CustomConstructObjectFunction<MassPropertyOptionsBuilder>(memory, class_id, argument);
}
OM::AttributeId MassPropertyOptionsBuilder::m_accuracyTypeAttId, MassPropertyOptionsBuilder::m_componentGroupNameAttId;

namespace {

// Two rows, numbered 0 and 1, matching the 2 passed to the registration below. The accuracy is
// stored as its type number, not as the real value.
const OM::AttributeDescriptor kOptionsAttributes[] = {
    {&MassPropertyOptionsBuilderClassId, &MassPropertyOptionsBuilder::m_accuracyTypeAttId, "m_accuracyType", nullptr,
     nullptr, 0, OM_ATT_INT, OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&MassPropertyOptionsBuilder::m_accuracyType>},
    {&MassPropertyOptionsBuilderClassId, &MassPropertyOptionsBuilder::m_componentGroupNameAttId,
     "m_componentGroupName", nullptr, nullptr, 1, OM_ATT_TEXT, OM_ELEMENTS_ONE, 0, 0,
     OM::AccessMember<&MassPropertyOptionsBuilder::m_componentGroupName>},
};

OM::ClassRegistrant g_options_registrant(frame::BuilderRegistration(
    "Kora::MassJA::MassPropertyOptionsBuilder", &MassPropertyOptionsBuilderClassId, 0x80000002, 2, kOptionsAttributes,
    CreateMassPropertyOptionsBuilderCallback, OM::Object::SizeOfObjectFunction<MassPropertyOptionsBuilder>));

// The accuracy type of an accuracy: the entry within 1e-10 of it, else the nearest entry, so
// that a setting or customer default between or beyond the entries still gives a builder.
int AccuracyTypeOf(double accuracy) {
  // Starting at entry 0 means there is always a result. For 0.995 the distances to 0.9, 0.99 and
  // 0.999 are 0.095, 0.005 and 0.004, and 0.9999 is 0.0049 away, so the answer is type 2.
  int nearest = 0;
  for (int type = 0; type < kAccuracyTypeCount; ++type) {
    // Neighbouring entries lie at least 0.000009 apart, so no value can match two of them within
    // this tolerance.
    if (std::fabs(kAccuracies[type] - accuracy) <= 1e-10) return type;
    // The strict comparison keeps the earlier entry when two are equally near.
    if (std::fabs(kAccuracies[type] - accuracy) < std::fabs(kAccuracies[nearest] - accuracy)) nearest = type;
  }
  // Reached only without a close match: 0.5 gives type 0 and 1.0 gives type 5.
  return nearest;
}

}  // namespace

// Starts the builder from the current settings, so that committing it untouched keeps the group
// and moves the accuracy at most to the nearest table entry.
void MassPropertyOptionsBuilder::InitCreate(PART_part* part) {
  init_object(part);
  const int type = AccuracyTypeOf(Utils::GetAccuracyOption());
  // A null part is passed on as NULL_TAG rather than dereferenced.
  const UString group = MASSPR_ask_cset_name_of_part(part != nullptr ? part->askTag() : NULL_TAG);
  SetAccuracyType(type);
  SetComponentGroupName(group);
}

char* MassPropertyOptionsBuilder::ask_journal_class_name() {
  return SM_string_copy("QVOpen.Vuvorov.MassPropertyOptionsBuilder");
}

// Acts on the active root part, whereas the calculation builder stores its group on the core root
// part. AccuracyOfType is evaluated first, so an invalid type throws before any setting has been
// changed.
unsigned MassPropertyOptionsBuilder::commit() {
  Utils::SetAccuracyOption(AccuracyOfType(m_accuracyType));
  const tag_t root = Part::Context::GetActiveRootPartTag();
  MASSPR_set_cset_name_of_part(root, GroupToStore(GetComponentGroupName()));
  // The accuracy and the group are both stored by now, so the rolled-up attributes are assigned
  // under the new settings. The cache notice and the update follow once that is done.
  Utils::AssignRolledUpAttributes(root);
  MASSPR__raise_cache_invalidated(root);
  UPDATE_do_update();
  return 0;
}

// The check precedes the write, so a rejected type leaves the earlier value in place.
void MassPropertyOptionsBuilder::SetAccuracyType(int accuracy_type) {
  // A type without a table entry would make the commit read past the table.
  if (accuracy_type < 0 || accuracy_type >= kAccuracyTypeCount) {
    OM::ThrowIndexOutOfRange(accuracy_type, 0, kAccuracyTypeCount);
  }
  OM_set_int(this, m_accuracyTypeAttId, accuracy_type);
}

UString MassPropertyOptionsBuilder::GetComponentGroupName() const { return frame::TextOf(m_componentGroupName); }
void MassPropertyOptionsBuilder::SetComponentGroupName(const UString& name) {
  frame::SetText(this, m_componentGroupNameAttId, name);
}

MassPropertyOptionsBuilder* MassPropertyOptionsBuilderFactory::Create(PART_part* part) {
  return JAX_create_builder<MassPropertyOptionsBuilder>(MassPropertyOptionsBuilderClassId, part);
}

}  // namespace Kora::MassJA
