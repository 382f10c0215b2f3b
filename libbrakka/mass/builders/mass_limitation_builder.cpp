// The mass limitation builder: maximum and minimum limits of the thirteen mass quantities edited
// as expressions with their statuses, loaded from the first selected object, refused when a
// minimum exceeds its maximum, and written to every selected object.
#include <kora/error.h>
#include <kora/sm.h>
#include <kora/update_log.h>
#include <mass_builders.h>
#include <mass_error.h>
#include <mass_utils.h>
#include <massprops.h>

#include <vector>

#include "mass/builders/mass_builder_frame.h"

namespace Kora::MassJA {

using Kora::Mass::Utils;

OM::ClassIdentifier LimitationBuilderClassId = 0;
OM::ClassIdentifier& LimitationBuilder::ThisClassId = LimitationBuilderClassId;
OM::Object* CreateLimitationBuilderCallback(void* memory, OM::ClassIdentifier class_id, void* argument) {
  return OM::Object::CustomConstructObjectFunction<LimitationBuilder>(memory, class_id, argument);
}
OM::AttributeId LimitationBuilder::m_objectsAttId, LimitationBuilder::m_massLimitStatusAttId,
    LimitationBuilder::m_massLimitAttId, LimitationBuilder::m_densityLimitStatusAttId,
    LimitationBuilder::m_densityLimitAttId, LimitationBuilder::m_volumeLimitStatusAttId,
    LimitationBuilder::m_volumeLimitAttId, LimitationBuilder::m_areaLimitStatusAttId,
    LimitationBuilder::m_areaLimitAttId, LimitationBuilder::m_gravityCenterLimitStatusAttId,
    LimitationBuilder::m_gravityCenterLimitAttId, LimitationBuilder::m_inertiaLimitStatusAttId,
    LimitationBuilder::m_inertiaLimitAttId;

namespace {

// Slack subtracted from the minimum in validate_nothrow, so that equal limits pass.
constexpr double kTolerance = 1e-19;

using B = LimitationBuilder;
// Token pasting ties each row to its member: m_massLimit yields the id m_massLimitAttId, the
// stored name "m_massLimit" and the accessor. Renaming a member therefore also changes the
// attribute's registered name.
#define MASS_ATT(number, member, kind, count, element_class, flags)                                                 \
  OM::AttributeDescriptor {                                                                                         \
    &LimitationBuilderClassId, &B::member##AttId, #member, nullptr, element_class, number, kind, count, flags, 0, \
        OM::AccessMember<&B::member>                                                                                \
  }

// Two-dimensional members are registered as flat runs of elements: three axes by two bounds give
// 6, six inertia terms by two bounds give 12. The counts must match the arrays in the class,
// because LimitsOf computes element indexes from the same layout.
const OM::AttributeDescriptor kAttributes[] = {
    MASS_ATT(0, m_objects, OM_ATT_REFERENCE, OM_ELEMENTS_ONE, &frame::kListClass, OM_ATT_FLAG_OWNED),
    MASS_ATT(1, m_massLimitStatus, OM_ATT_LOGICAL, 2, nullptr, 0),
    MASS_ATT(2, m_massLimit, OM_ATT_REFERENCE, 2, &frame::kExpressionClass, 0),
    MASS_ATT(3, m_densityLimitStatus, OM_ATT_LOGICAL, 2, nullptr, 0),
    MASS_ATT(4, m_densityLimit, OM_ATT_REFERENCE, 2, &frame::kExpressionClass, 0),
    MASS_ATT(5, m_volumeLimitStatus, OM_ATT_LOGICAL, 2, nullptr, 0),
    MASS_ATT(6, m_volumeLimit, OM_ATT_REFERENCE, 2, &frame::kExpressionClass, 0),
    MASS_ATT(7, m_areaLimitStatus, OM_ATT_LOGICAL, 2, nullptr, 0),
    MASS_ATT(8, m_areaLimit, OM_ATT_REFERENCE, 2, &frame::kExpressionClass, 0),
    MASS_ATT(9, m_gravityCenterLimitStatus, OM_ATT_LOGICAL, 6, nullptr, 0),
    MASS_ATT(10, m_gravityCenterLimit, OM_ATT_REFERENCE, 6, &frame::kExpressionClass, 0),
    MASS_ATT(11, m_inertiaLimitStatus, OM_ATT_LOGICAL, 12, nullptr, 0),
    MASS_ATT(12, m_inertiaLimit, OM_ATT_REFERENCE, 12, &frame::kExpressionClass, 0),
};
#undef MASS_ATT

// The attribute count is taken from the table itself, so an added row is registered without a
// second edit here.
OM::ClassRegistrant g_registrant(frame::BuilderRegistration(
    "Kora::MassJA::LimitationBuilder", &LimitationBuilderClassId, 0x8000000D,
    static_cast<int>(sizeof kAttributes / sizeof kAttributes[0]), kAttributes,
    CreateLimitationBuilderCallback, OM::Object::SizeOfObjectFunction<LimitationBuilder>));

// Valid indexes run from 0 to size - 1. The position tells the error which argument was wrong: 0
// for the first, 1 for the second.
void CheckIndex(int index, int position, int size) {
  if (index < 0 || index >= size) OM::ThrowIndexOutOfRange(index, position, size);
}

// An empty slot or an object of another class comes back as null.
EXP_expression* AsExpression(OM::Object* object) { return dynamic_cast<EXP_expression*>(object); }

// One limit of the thirteen quantities, for bound b: the builder's status and expression
// elements, the record's status and value, the expression attribute with its element index,
// and the unit of the expression.
struct Limit {
  // The pointers lead straight into the builder and the record, so a Limit is valid just as long
  // as both of them live. Writing through them changes the originals even when the Limit itself is
  // const.
  bool* status;
  OM::Object** expression;
  bool* record_status;
  double* record_value;
  const OM::AttributeId* attribute;
  // Position in the flattened attribute, as needed by the element setters; it must address the
  // same slot as the expression pointer.
  int element;
  Part::Unit::TypeRef (*unit)();
};

// The limits of bound b in the order mass, density, volume, area, X, Y, Z, XX, YY, ZZ, XY, XZ, YZ.
std::vector<Limit> LimitsOf(LimitationBuilder* b, MASSPR_limits_s* record, int bound) {
  // Callers that pass no record still need valid addresses for the record side of each entry. They
  // work with the builder side alone, so nothing may be read from or kept in this shared scratch
  // record.
  static MASSPR_limits_s scratch;
  MASSPR_limits_s* r = record != nullptr ? record : &scratch;
  std::vector<Limit> limits = {
      {&b->m_massLimitStatus[bound], &b->m_massLimit[bound], &r->massStatus[bound], &r->mass[bound],
       &B::m_massLimitAttId, bound, frame::MassUnit},
      {&b->m_densityLimitStatus[bound], &b->m_densityLimit[bound], &r->densityStatus[bound], &r->density[bound],
       &B::m_densityLimitAttId, bound, frame::DensityUnit},
      {&b->m_volumeLimitStatus[bound], &b->m_volumeLimit[bound], &r->volumeStatus[bound], &r->volume[bound],
       &B::m_volumeLimitAttId, bound, frame::VolumeUnit},
      {&b->m_areaLimitStatus[bound], &b->m_areaLimit[bound], &r->areaStatus[bound], &r->area[bound],
       &B::m_areaLimitAttId, bound, frame::AreaUnit},
  };
  // The element index flattens [c][bound] row by row: the Z axis (c = 2) with bound 1 gives 2 * 2
  // + 1 = 5, the last of the 6 elements.
  for (int c = 0; c < 3; ++c) {
    limits.push_back({&b->m_gravityCenterLimitStatus[c][bound], &b->m_gravityCenterLimit[c][bound],
                      &r->gravityCenterStatus[c][bound], &r->gravityCenter[c][bound], &B::m_gravityCenterLimitAttId,
                      c * 2 + bound, frame::LengthUnit});
  }
  // The same flattening over six terms: c = 5 with bound 1 gives 11, the last of the 12 elements.
  // The record is indexed with the same c, so builder and record must keep the inertia terms in
  // one order.
  for (int c = 0; c < 6; ++c) {
    limits.push_back({&b->m_inertiaLimitStatus[c][bound], &b->m_inertiaLimit[c][bound], &r->inertiaStatus[c][bound],
                      &r->inertia[c][bound], &B::m_inertiaLimitAttId, c * 2 + bound, frame::InertiaUnit});
  }
  return limits;
}

MASSPR_limits_s EmptyLimits() {
  // Value initialisation clears statuses and numbers alike, so a limit that is not filled in later
  // reads as switched off with value zero.
  MASSPR_limits_s record{};
  return record;
}

}  // namespace

// Creates an expression for each of the 13 quantities at both bounds, 26 in all, whether or not
// its status is on. The getters can thus hand out an expression before a limit is activated.
void LimitationBuilder::InitCreate(PART_part* part, unsigned int object) {
  init_object(part);
  SELECT_OBJECT_list* list = frame::NewObjectList(this, m_objectsAttId);
  for (int bound = 0; bound < 2; ++bound) {
    for (const Limit& limit : LimitsOf(this, nullptr, bound)) {
      // The unit comes from the table entry, so a density limit is created in the density unit and
      // an inertia limit in the inertia unit.
      EXP_expression* made = frame::NewExpression(ask_owning_part_tag(), limit.unit());
      // The reference is stored by tag through the attribute setter rather than by assigning the
      // member pointer.
      OM_set_tag_elem(this, *limit.attribute, limit.element, made->askTag());
    }
  }
  frame::AddToObjectList(list, object);
}

char* LimitationBuilder::ask_journal_class_name() { return SM_string_copy("QVOpen.Vuvorov.MassLimitationBuilder"); }

// Both ways of destroying the builder meet in cascade_destroy, so the list and the expressions are
// released on either path.
void LimitationBuilder::destroy() { cascade_destroy(); }

void LimitationBuilder::cascade_destroy() {
  // The builder's own references are released before the base class takes the object down, because
  // implement_destroy still reads and writes attributes of this object.
  implement_destroy();
  OM::TaggedObject::cascade_destroy();
}

void LimitationBuilder::implement_destroy() {
  if (m_objects != nullptr) {
    // The tag has to be fetched before the attribute is cleared, since afterwards the member no
    // longer leads to the list.
    const tag_t list = m_objects->askTag();
    OM_set_pointer(this, m_objectsAttId, nullptr);
    UPDATE_log_object_to_delete(list);
  }
  for (int bound = 0; bound < 2; ++bound) {
    for (const Limit& limit : LimitsOf(this, nullptr, bound)) {
      OM::Object* expression = *limit.expression;
      // An empty slot is passed over, which also covers a builder whose expressions were not all
      // made.
      if (expression == nullptr) continue;
      // The slot is emptied before the expression is deleted, so the builder does not refer to an
      // object that is going away. The local pointer keeps it reachable for the call below.
      OM_set_tag_elem(this, *limit.attribute, limit.element, NULL_TAG);
      frame::DeleteExpression(expression);
    }
  }
}

// Shows the limits of the first selected object; the other selected objects are not consulted.
// With an empty selection or a null first tag the builder keeps its present values.
void LimitationBuilder::FromRecord() {
  frame::MigrationGuard();
  frame::ObjectTags objects(m_objects);
  if (objects.count() == 0 || objects.first() == NULL_TAG) return;
  MASSPR_limits_s record = EmptyLimits();
  Utils::GetMassLimits(objects.first(), &record, true);
  for (int bound = 0; bound < 2; ++bound) {
    for (const Limit& limit : LimitsOf(this, &record, bound)) {
      // The status goes through SetLogical with the member's address, the same route as the public
      // status setters.
      frame::SetLogical(this, limit.status, *limit.record_status);
      // Tests the status just loaded. For a limit that is off, the expression keeps the formula it
      // had, as the record's number has no meaning there.
      if (*limit.status) frame::SetFormula(*limit.expression, *limit.record_value);
    }
  }
}

// Compares the limits as the expressions evaluate now. A minimum of 5 with a maximum of 5 passes,
// while 6 against 5 returns the error. The first offending quantity ends the check, and the code
// does not tell which one it was.
int LimitationBuilder::validate_nothrow() {
  MASSPR_limits_s record = EmptyLimits();
  // The record only satisfies LimitsOf here; its contents are not compared. Bound 0 is the maximum
  // and bound 1 the minimum.
  std::vector<Limit> maxima = LimitsOf(this, &record, 0);
  std::vector<Limit> minima = LimitsOf(this, &record, 1);
  for (size_t q = 0; q < maxima.size(); ++q) {
    // A quantity limited on one side has nothing to contradict, so both statuses must be on. Index
    // q pairs the same quantity because LimitsOf returns both bounds in one order.
    if (!*maxima[q].status || !*minima[q].status) continue;
    if (frame::ValueOf(*minima[q].expression) - kTolerance > frame::ValueOf(*maxima[q].expression)) {
      return MASS_ERR_MAX_LIMIT_LESS_THAN_MIN_LIMIT;
    }
  }
  return 0;
}

// Builds one record from the builder and gives it to the whole selection, so limits that differed
// between the objects end up the same.
unsigned LimitationBuilder::commit() {
  MASSPR_limits_s record = EmptyLimits();
  for (int bound = 0; bound < 2; ++bound) {
    for (const Limit& limit : LimitsOf(this, &record, bound)) {
      *limit.record_status = *limit.status;
      // A limit that is off is stored with status false and value zero; its expression is not
      // evaluated, and the number typed there is not kept in the record.
      if (*limit.status) *limit.record_value = frame::ValueOf(*limit.expression);
    }
  }
  frame::ObjectTags objects(m_objects);
  Utils::SetMassLimits(objects.count(), objects.tags(), &record);
  // Runs after the limits have been stored, so that the update works on the new record.
  UPDATE_do_update();
  return 0;
}

SELECT_OBJECT_list* LimitationBuilder::GetObjects() const { return dynamic_cast<SELECT_OBJECT_list*>(m_objects); }

// For quantities with one pair of limits: index 0 is the maximum and 1 the minimum, and other
// values raise an error before the array is touched. The setter changes just the status and leaves
// the expression alone, so switching a limit off and on again keeps its formula.
#define MASS_PAIR_ACCESSORS(Name, member)                                              \
  EXP_expression* LimitationBuilder::Get##Name##Limit(int index) const {             \
    CheckIndex(index, 0, 2);                                                          \
    return AsExpression(member##Limit[index]);                                        \
  }                                                                                   \
  bool LimitationBuilder::Get##Name##LimitStatus(int index) const {                  \
    CheckIndex(index, 0, 2);                                                          \
    return member##LimitStatus[index];                                                \
  }                                                                                   \
  void LimitationBuilder::Set##Name##LimitStatus(int index, bool status) {           \
    CheckIndex(index, 0, 2);                                                          \
    frame::SetLogical(this, &member##LimitStatus[index], status);                    \
  }
// The second argument is the common stem of two members: m_mass expands to m_massLimit and
// m_massLimitStatus.
MASS_PAIR_ACCESSORS(Mass, m_mass)
MASS_PAIR_ACCESSORS(Density, m_density)
MASS_PAIR_ACCESSORS(Volume, m_volume)
MASS_PAIR_ACCESSORS(Area, m_area)
#undef MASS_PAIR_ACCESSORS

#define MASS_GRID_ACCESSORS(Name, member, size)                                              \
  EXP_expression* LimitationBuilder::Get##Name##Limit(int first, int index) const {        \
    CheckIndex(first, 0, size);                                                             \
    CheckIndex(index, 1, 2);                                                                \
    return AsExpression(member##Limit[first][index]);                                       \
  }                                                                                         \
  bool LimitationBuilder::Get##Name##LimitStatus(int first, int index) const {             \
    CheckIndex(first, 0, size);                                                             \
    CheckIndex(index, 1, 2);                                                                \
    return member##LimitStatus[first][index];                                               \
  }                                                                                         \
  void LimitationBuilder::Set##Name##LimitStatus(int first, int index, bool status) {      \
    CheckIndex(first, 0, size);                                                             \
    CheckIndex(index, 1, 2);                                                                \
    frame::SetLogical(this, &member##LimitStatus[first][index], status);                   \
  }
MASS_GRID_ACCESSORS(GravityCenter, m_gravityCenter, 3)
MASS_GRID_ACCESSORS(Inertia, m_inertia, 6)
#undef MASS_GRID_ACCESSORS

LimitationBuilder* LimitationBuilderFactory::Create(PART_part* part, unsigned int tag) {
  return JAX_create_builder<LimitationBuilder>(LimitationBuilderClassId, part, tag);
}

}  // namespace Kora::MassJA
