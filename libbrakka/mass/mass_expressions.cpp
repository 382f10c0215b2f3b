// Mass expressions: writing the part expressions that publish mass values (members of the part's
// group "Mass Group"), deleting them and their group, out-of-date marks, and the tests whether the
// attributes and expressions the customer defaults ask for are present and current.
#include <kora/attr.h>
#include <kora/error.h>
#include <kora/exp.h>
#include <kora/l10n.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/part_attribute.h>
#include <kora/part_load.h>
#include <kora/part_state.h>
#include <kora/part_unit.h>
#include <kora/sm.h>
#include <kora/ui_dialogs.h>
#include <mass_expressions.h>
#include <mass_pman_utils.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "mass/mass_internal.h"

using Kora::UString;
using Kora::Mass::PmanUtils;
namespace Unit = Kora::Part::Unit;

namespace Kora::Mass::ExpUtils {

namespace {

// Passed to L10N::Localize in Rewrite, together with kUpdateContext, each time a dialog title or
// message is looked up.
constexpr const char* kModule = "Mass_ExpUtils";
constexpr const char* kUpdateContext = "Mass Management->Update";

// Gate for IsAnyMassAttributeMissing and IsAnyMassExpressionMissing: while it is false both answer
// false at once, without looking at the part. SetMissingMassCheckActive switches it for the whole
// process, not for one part.
bool g_missing_check_active = false;

// The component names and the group name, built once when the library is loaded.
const UString kXyz[3] = {"X", "Y", "Z"};
const UString kDiagonal[3] = {"XX", "YY", "ZZ"};
// The order matters: RolledUpAttributesDiffer pairs these suffixes by index with mofi[5], mofi[4]
// and mofi[3], so YZ must stay first and XY last.
const UString kProducts[3] = {"YZ", "XZ", "XY"};
// Besides supplying the nine suffixes, this array's address is what IsPrincipalAxes tests. A
// second quantity using it would be treated as principal axes too.
const UString kAxes[9] = {"XX", "XY", "XZ", "YX", "YY", "YZ", "ZX", "ZY", "ZZ"};
const UString kGroupName = MASS_GROUP_NAME;

// "%g" keeps six significant digits and drops trailing zeros: 2.50 becomes "2.5" and 1234567
// becomes "1.23457e+06". The published formula therefore holds a rounded value, not the full
// double.
std::string FormatNumber(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

// A broken precondition goes to the host's assertion reporting (which raises while checking is on).
void ReportCondition(const char* format, const char* condition) {
  // The format must hold exactly one %s for the condition text. Longer lines are cut to the
  // buffer. With the checking level at 0 control comes back here, so callers still return a value
  // of their own after the report.
  char line[256];
  std::snprintf(line, sizeof line, format, condition);
  ERROR_lprintf("%s\n", line);
  if (MACH__checking_level > 0) ERROR_assertion_failed(__FILE__, __LINE__, line);
}

// Writers and deleters do nothing on a closing part, while the presence tests answer "present" for
// it, so that a part on its way out triggers no update.
bool IsClosing(tag_t part) { return Kora::Part::IsBeingClosed(part); }

// Reuses the part's group if there is one, so repeated writes collect in a single group instead of
// making a new one each time.
tag_t FindOrCreateGroup(tag_t part) {
  const tag_t group = EXP_GROUP_find(part, kGroupName.c_str());
  return group != NULL_TAG ? group : EXP_GROUP_create(part, kGroupName.c_str());
}

// Rewriting the formula of an existing mass expression: a failure is shown to the user and settled.
void Rewrite(tag_t expression, const UString& name, const std::string& formula, const char* title_key,
             const char* title_default, const char* message_key) {
  // The expression is kept locked between writes, so the lock is lifted just for the formula
  // change and set again after it. The order of the three calls matters. Exceptions that ask to be
  // rethrown pass through; others end here, and the caller carries on.
  try {
    SetExpressionLock(expression, false);
    SetExpressionFormula(expression, formula);
    SetExpressionLock(expression, true);
  } catch (const Kora::Error::Exception& e) {
    if (e.ShouldRethrow()) throw;
    // The exception is caught by const reference, so the source place is added to a copy, which is
    // then reported.
    std::unique_ptr<Kora::Error::Exception> error = e.Clone();
    error->AddSourcePlace(__FILE__, __LINE__);
    error->Report();
    const UString title = Kora::System::L10N::Localize(kModule, title_key, title_default, kUpdateContext);
    std::string message =
        Kora::System::L10N::Localize(kModule, message_key, "Unable to create or change expression: %U ", kUpdateContext)
            .str();
    // The placeholder is filled by hand and just its first occurrence is replaced: with the name
    // "M1" the default text reads "Unable to create or change expression: M1 ". A translation
    // without %U is shown unchanged.
    if (const size_t at = message.find("%U"); at != std::string::npos) message.replace(at, 2, name.str());
    mtWarningDialog(title, UString(message), true);
  }
}

// A new mass expression, locked and in the group; 0 when the host gives none.
tag_t Create(tag_t part, tag_t group, const char* type_name, const std::string& text, const Unit::TypeRef& unit) {
  // The text is a whole "name=formula" string. A null type name selects a number expression, which
  // takes the unit; with a type name the unit is not used.
  tag_t expression = NULL_TAG;
  try {
    expression = type_name == nullptr ? EXP_create_number_expression(part, text.c_str(), unit)
                                      : EXP_create_expression(part, type_name, text.c_str());
  } catch (const Kora::Error::Exception& e) {
    // A name or formula the host refuses (an alias that is no valid name): no expression.
    if (e.ShouldRethrow()) throw;
    // Unlike Rewrite, this reports the error without a dialog; the caller learns of it from the
    // NULL_TAG result.
    e.Report();
    return NULL_TAG;
  }
  if (expression == NULL_TAG) return NULL_TAG;
  SetExpressionLock(expression, true);
  // Group membership is more than display: DeleteMassExpression reaches an expression through the
  // groups that reference it, and ClearMassExpressionGroup walks the group's members. An
  // expression left out of the group would be missed by both.
  EXP_GROUP_add_expressions(group, 1, &expression);
  return expression;
}

// ---- The quantities and their names --------------------------------------------------------------

struct Quantity {
  // Function pointers, not stored strings and flags, so titles, aliases and switches are read from
  // PmanUtils at the moment a test or mark runs.
  UString (*title)();
  UString (*alias)();
  bool (*attr)();
  bool (*exp)();
  int count;  // attribute components (1: the title alone)
  // Suffixes appended to the title, at least count of them; null when count is 1, so code must
  // check count before indexing.
  const UString* components;
};

// Pastes the four PmanUtils names together. An empty prefix with Mass gives MassAttrTitle,
// MassAttrAlias, SetMassAttr and SetMassExp; the prefix RollUp gives RollUpMassAttrTitle,
// SetRollUpMassAttr and so on. A new quantity needs all four functions under this naming scheme.
#define MASS_QUANTITY(prefix, stem, count, components)                                                          \
  Quantity {                                                                                                    \
    PmanUtils::prefix##stem##AttrTitle, PmanUtils::prefix##stem##AttrAlias, PmanUtils::Set##prefix##stem##Attr, \
        PmanUtils::Set##prefix##stem##Exp, count, components                                                    \
  }

// The quantities in the order of the mass name set (principal axes between the centroidal products
// and the principal moments).
std::vector<Quantity> PartQuantities() {
  return {MASS_QUANTITY(, Density, 1, nullptr), MASS_QUANTITY(, Mass, 1, nullptr),  MASS_QUANTITY(, Weight, 1, nullptr),
          MASS_QUANTITY(, Volume, 1, nullptr),  MASS_QUANTITY(, Area, 1, nullptr),  MASS_QUANTITY(, Com, 3, kXyz),
          MASS_QUANTITY(, Fmoi, 3, kXyz),       MASS_QUANTITY(, Moi, 3, kDiagonal), MASS_QUANTITY(, Moic, 3, kDiagonal),
          MASS_QUANTITY(, Mois, 1, nullptr),    MASS_QUANTITY(, Poi, 3, kProducts), MASS_QUANTITY(, Poic, 3, kProducts),
          MASS_QUANTITY(, PAxes, 9, kAxes),     MASS_QUANTITY(, Pmc, 3, kXyz),      MASS_QUANTITY(, Rog, 3, kXyz),
          MASS_QUANTITY(, Rogc, 3, kXyz),       MASS_QUANTITY(, Rogs, 1, nullptr)};
}

// Mirrors PartQuantities entry for entry, with the rolled-up titles, aliases and switches. A
// quantity added to one list normally belongs in the other as well.
std::vector<Quantity> RollUpQuantities() {
  return {MASS_QUANTITY(RollUp, Density, 1, nullptr), MASS_QUANTITY(RollUp, Mass, 1, nullptr),
          MASS_QUANTITY(RollUp, Weight, 1, nullptr),  MASS_QUANTITY(RollUp, Volume, 1, nullptr),
          MASS_QUANTITY(RollUp, Area, 1, nullptr),    MASS_QUANTITY(RollUp, Com, 3, kXyz),
          MASS_QUANTITY(RollUp, Fmoi, 3, kXyz),       MASS_QUANTITY(RollUp, Moi, 3, kDiagonal),
          MASS_QUANTITY(RollUp, Moic, 3, kDiagonal),  MASS_QUANTITY(RollUp, Mois, 1, nullptr),
          MASS_QUANTITY(RollUp, Poi, 3, kProducts),   MASS_QUANTITY(RollUp, Poic, 3, kProducts),
          MASS_QUANTITY(RollUp, PAxes, 9, kAxes),     MASS_QUANTITY(RollUp, Pmc, 3, kXyz),
          MASS_QUANTITY(RollUp, Rog, 3, kXyz),        MASS_QUANTITY(RollUp, Rogc, 3, kXyz),
          MASS_QUANTITY(RollUp, Rogs, 1, nullptr)};
}

#undef MASS_QUANTITY

// Compares addresses, not contents; kAxes is used by the PAxes entries alone.
bool IsPrincipalAxes(const Quantity& q) { return q.components == kAxes; }

// The 19 expression names of one level: the aliases, the principal-axes alias once per axis.
std::vector<UString> ExpressionNames(const std::vector<Quantity>& quantities) {
  // Seventeen quantities give 16 plain aliases plus three for the principal axes, hence 19. The
  // nine axis attributes are grouped into three expressions: an alias "PA" yields "PAX", "PAY" and
  // "PAZ". Components of other quantities add no names, since each such quantity has one
  // expression.
  std::vector<UString> names;
  for (const Quantity& q : quantities) {
    if (IsPrincipalAxes(q)) {
      for (const UString& axis : kXyz) names.push_back(q.alias() + axis);
    } else {
      names.push_back(q.alias());
    }
  }
  return names;
}

const std::vector<UString>& MassNameSet() {
  // Built at the first call and kept from then on, part level first and rolled-up level after it,
  // 38 names in all. MarkLevel, by contrast, reads the aliases afresh on each call.
  static const std::vector<UString> names = [] {
    std::vector<UString> all = ExpressionNames(PartQuantities());
    for (UString& n : ExpressionNames(RollUpQuantities())) all.push_back(std::move(n));
    return all;
  }();
  return names;
}

void MarkLevel(tag_t part, const std::vector<Quantity>& quantities, bool flag) {
  // The customer's switches are not consulted, so an expression written earlier is marked even if
  // its quantity has since been switched off. Names without an expression are passed over by
  // SetExpressionOutOfDate.
  for (const UString& name : ExpressionNames(quantities)) SetExpressionOutOfDate(part, name, flag);
}

// Published attributes hold base units while the computed properties come in kernel units, so a
// value has to go through here before it is compared with an attribute.
double ToBase(tag_t part, int measure, double kernel_value) {
  return Unit::ConvertToBaseType(part, Unit::GetGemkorType(Unit::MeasureRef(measure)), kernel_value);
}

// A rolled-up attribute that is present and holds another number than the value (in base units).
bool Differs(tag_t part, const UString& title, int measure, double kernel_value) {
  Kora::Attr::Attr attr;
  // An absent attribute counts as no difference; this test is about stale numbers, not missing
  // ones. The tolerance below is absolute and applies after conversion to base units.
  if (!GetMassUserAttribute(part, title, &attr)) return false;
  return std::abs(attr.GetNumber() - ToBase(part, measure, kernel_value)) > MASSPR_ZERO_VALUE;
}

}  // namespace

// ---- Writers ------------------------------------------------------------------------------------

tag_t CreateOrUpdateNumberExpression(tag_t part, const UString& name, double value, const Unit::TypeRef& unit) {
  if (part == NULL_TAG || name.empty() || IsClosing(part)) return NULL_TAG;
  // Loading comes before the group and name lookups, so that they work on the fully loaded part,
  // as far as loading succeeds.
  LoadPartFully(part);
  const tag_t group = FindOrCreateGroup(part);
  const std::string formula = FormatNumber(value);
  if (const tag_t existing = EXP_generic_ask_exp_of_var(part, name.c_str()); existing != NULL_TAG) {
    // The existing expression keeps its unit and its groups.
    Rewrite(existing, name, formula, "MassManagementCreateExpressionTitle", "Cannot Create Expression",
            "MassManagementCreateExpressionMsg");
    // The tag is returned even when Rewrite has reported a failure, so a non-null result tells
    // that the expression exists, not that it took the new value.
    return existing;
  }
  // For the name "M1" and the value 2.5 the text is "M1=2.5". The null type name makes Create use
  // the unit.
  return Create(part, group, nullptr, name.str() + "=" + formula, unit);
}

tag_t CreateOrUpdateTripleExpression(tag_t part, const UString& name, const double& x, const double& y, const double& z,
                                     MassExpressionKind kind) {
  if (part == NULL_TAG || name.empty() || IsClosing(part)) return NULL_TAG;
  const char* type_name = nullptr;
  std::string formula;
  // With 1, 2.5 and 0 this is "1,2.5,0", which the switch wraps as "point(1,2.5,0)",
  // "vector(1,2.5,0)" or "{1,2.5,0}".
  const std::string values = FormatNumber(x) + "," + FormatNumber(y) + "," + FormatNumber(z);
  switch (kind) {
    case MassExpressionKind::Point:
      formula = "point(" + values + ")";
      type_name = "Point";
      break;
    case MassExpressionKind::Vector:
      formula = "vector(" + values + ")";
      type_name = "Vector";
      break;
    case MassExpressionKind::List:
      formula = "{" + values + "}";
      type_name = "List";
      break;
  }
  // A kind outside the three cases leaves type_name null. Stopping here matters, because Create
  // would take a null type name as a request for a number expression.
  if (type_name == nullptr) return NULL_TAG;
  LoadPartFully(part);
  const tag_t group = FindOrCreateGroup(part);
  if (const tag_t existing = EXP_generic_ask_exp_of_var(part, name.c_str()); existing != NULL_TAG) {
    Rewrite(existing, name, formula, "MassManagementCreateListExpressionTitle", "Cannot Create List Expression",
            "MassManagementCreateListExpressionMsg");
    return existing;
  }
  // The empty unit is a filler: Create ignores it when a type name is given.
  return Create(part, group, type_name, name.str() + "=" + formula, {});
}

void CreateOrUpdatePointExpression(tag_t part, const UString& name, const double& x, const double& y, const double& z) {
  CreateOrUpdateTripleExpression(part, name, x, y, z, MassExpressionKind::Point);
}

void CreateOrUpdateVectorExpression(tag_t part, const UString& name, const double& x, const double& y,
                                    const double& z) {
  CreateOrUpdateTripleExpression(part, name, x, y, z, MassExpressionKind::Vector);
}

void CreateOrUpdateListExpression(tag_t part, const UString& name, const double& x, const double& y, const double& z) {
  CreateOrUpdateTripleExpression(part, name, x, y, z, MassExpressionKind::List);
}

// ---- Deleting -----------------------------------------------------------------------------------

void DeleteMassExpression(tag_t part, const UString& name) {
  if (part == NULL_TAG || IsClosing(part)) return;
  const tag_t expression = EXP_generic_ask_exp_of_var(part, name.c_str());
  // A missing or already invalid expression is no error; the function simply returns, so callers
  // may delete names that were never written.
  if (expression == NULL_TAG || !EXP_is_exp_valid(expression)) return;
  // Goes through what references the expression and picks out the groups; other referrers are
  // skipped. The deletion sits inside the loop, after leaving a group, so it is attempted per
  // group until it succeeds.
  for (Kora::OM::Object* referrer : OM_ask_referencing_objects(OM_ask_object_of_tag(expression))) {
    if (referrer == nullptr || OM_is_stub(referrer) || !OM_valid_pointer(referrer)) continue;
    const tag_t group = AsExpressionGroup(OM_ask_object_tag(referrer));
    if (group == NULL_TAG) continue;
    // Deleted while leaving an earlier group, the expression has left this one with it.
    const bool alive = EXP_is_exp_valid(expression);
    // Leaving the group comes first, so that the count below shows whether other members remain.
    if (alive) EXP_GROUP_remove_expressions(group, 1, &expression);
    int remaining = 0;
    tag_t* members = nullptr;
    EXP_GROUP_ask_expressions(group, &remaining, &members);
    // Just the count is needed, so the member array is freed at once.
    SM_free(members);
    // A group emptied by this removal goes too. This happens before the expression's own deletion,
    // so the group is gone even if that deletion is then refused.
    if (remaining == 0) EXP_GROUP_delete(1, &group);
    if (!alive) continue;
    const int code = DeleteExpressionOfPart(part, expression);
    if (code == 0) continue;
    if (code == EXP_ERR_DELETE_REFUSED) {
      // Another expression names it: it stays, marked out of date.
      EXP_kf_set_exp_out_of_date(expression, true);
      continue;
    }
    // Other failure codes become an error that carries the expression's name, since the bare code
    // from DeleteExpressionOfPart does not say which one failed.
    ERROR_raise(__FILE__, __LINE__, code, "Cannot delete mass expression %s", name.c_str());
  }
}

void ClearMassExpressionGroup(tag_t part, bool delete_expressions) {
  if (part == NULL_TAG) {
    // A null part is treated as a caller's mistake and reported, whereas DeleteMassExpression
    // quietly returns for it.
    ReportCondition("Never condition true: %s", "partTag == NULL_TAG");
    return;
  }
  if (IsClosing(part)) return;
  const tag_t group = EXP_GROUP_find(part, kGroupName.c_str());
  if (group == NULL_TAG) return;
  int count = 0;
  tag_t* members = nullptr;
  EXP_GROUP_ask_expressions(group, &count, &members);
  for (int i = 0; i < count; ++i) {
    const tag_t expression = members[i];
    // Each tag is tested again just before use, because earlier passes of this loop may have
    // deleted expressions since the array was fetched.
    if (expression == NULL_TAG || !EXP_is_expression(expression) || !EXP_is_exp_valid(expression)) continue;
    const auto* e = Kora::OM::TagToTypedPointer<Kora::EXP_generic>(expression, Kora::EXP_genericClassId);
    // Expressions in the group whose names are not in the mass name set are left alone, neither
    // deleted nor marked.
    if (e == nullptr || !IsMassExpressionName(e->GetLHS())) continue;
    // The 1 stands for "not deleted": with delete_expressions false each mass expression takes the
    // marking branch below, the same one a failed deletion takes. The group itself is not deleted
    // here.
    const int code = delete_expressions ? DeleteExpressionOfPart(part, expression) : 1;
    if (code != 0) EXP_kf_set_exp_out_of_date(expression, true);
  }
  SM_free(members);
}

// Turns a thrown failure into a return code, so both deleters handle refusals and errors with one
// comparison against 0. Exceptions that ask to be rethrown still get through. The part argument is
// not used.
int DeleteExpressionOfPart(tag_t, tag_t expression) {
  try {
    return EXP_delete_expression(expression);
  } catch (const Kora::Error::Exception& e) {
    if (e.ShouldRethrow()) throw;
    return e.askCode();
  }
}

// ---- Names and marks ------------------------------------------------------------------------------

bool IsMassExpressionName(const UString& name) {
  for (const UString& n : MassNameSet()) {
    // An empty entry is skipped, so a blank alias cannot make an empty name count as a mass
    // expression.
    if (!n.empty() && n.equal_i(name)) return true;
  }
  return false;
}

void SetExpressionOutOfDate(tag_t part, const UString& name, bool flag) {
  if (part == NULL_TAG || IsClosing(part)) return;
  const tag_t expression = EXP_generic_ask_exp_of_var(part, name.c_str());
  // A name without an expression is silently ignored, which lets MarkLevel pass the complete name
  // list of a level.
  if (expression != NULL_TAG) EXP_kf_set_exp_out_of_date(expression, flag);
}

void MarkPartMassExpressionsOutOfDate(tag_t part, bool flag) { MarkLevel(part, PartQuantities(), flag); }
void MarkRolledUpMassExpressionsOutOfDate(tag_t part, bool flag) { MarkLevel(part, RollUpQuantities(), flag); }

void MarkMassExpressionsOutOfDate(tag_t part, bool flag) {
  MarkPartMassExpressionsOutOfDate(part, flag);
  MarkRolledUpMassExpressionsOutOfDate(part, flag);
}

// ---- Presence tests ----------------------------------------------------------------------------------

void SetMissingMassCheckActive(bool active) { g_missing_check_active = active; }
bool IsMissingMassCheckActive() { return g_missing_check_active; }

bool IsAnyMassAttributeMissing(tag_t part) {
  // Switched-off checking and a null part both read as "nothing missing", so a false result alone
  // does not prove that the attributes exist.
  if (part == NULL_TAG || !g_missing_check_active) return false;
  for (const Quantity& q : PartQuantities()) {
    if (!q.attr()) continue;
    // The split is needed because single-valued quantities have null components. With a title "C",
    // the three-part case looks for "CX", "CY" and "CZ", and one absent name is enough to report a
    // gap. Rolled-up quantities are not looked at.
    const bool present = q.count == 1 ? HasMassUserAttribute(part, q.title())
                                      : HasMassUserAttributes(part, q.title(), q.count, q.components);
    if (!present) return true;
  }
  return false;
}

bool IsAnyMassExpressionMissing(tag_t part) {
  if (part == NULL_TAG || !g_missing_check_active) return false;
  for (const Quantity& q : PartQuantities()) {
    // Principal axes are left for the block after the loop: their bare alias names no expression,
    // so testing it here would report a gap each time the switch is on.
    if (IsPrincipalAxes(q) || !q.exp()) continue;
    if (!HasExpressionNamed(part, q.alias())) return true;
  }
  if (PmanUtils::SetPAxesExp()) {
    const UString alias = PmanUtils::PAxesAttrAlias();
    for (const UString& axis : kXyz) {
      if (!HasExpressionNamed(part, alias + axis)) return true;
    }
  }
  return false;
}

bool RolledUpAttributesDiffer(tag_t part, const MASSPR_props_s& props) {
  if (part == NULL_TAG) return false;
  struct Single {
    bool (*on)();
    UString (*title)();
    int measure;
    double value;
  };
  // Seven quantities are compared in all, four single values here and three triples below. The
  // first difference ends the search, and quantities switched off by the customer defaults are not
  // compared.
  const Single singles[] = {
      {PmanUtils::SetRollUpDensityAttr, PmanUtils::RollUpDensityAttrTitle, Unit::MEASURE_DENSITY, props.density},
      {PmanUtils::SetRollUpMassAttr, PmanUtils::RollUpMassAttrTitle, Unit::MEASURE_MASS, props.mass[0]},
      {PmanUtils::SetRollUpVolumeAttr, PmanUtils::RollUpVolumeAttrTitle, Unit::MEASURE_VOLUME, props.volume[0]},
      {PmanUtils::SetRollUpAreaAttr, PmanUtils::RollUpAreaAttrTitle, Unit::MEASURE_AREA, props.area[0]},
  };
  for (const Single& s : singles) {
    if (s.on() && Differs(part, s.title(), s.measure, s.value)) return true;
  }
  struct Three {
    bool (*on)();
    UString (*title)();
    const UString* suffixes;
    int measure;
    double values[3];
  };
  const Three threes[] = {
      {PmanUtils::SetRollUpComAttr,
       PmanUtils::RollUpComAttrTitle,
       kXyz,
       Unit::MEASURE_LENGTH,
       {props.cofm[0], props.cofm[1], props.cofm[2]}},
      {PmanUtils::SetRollUpMoicAttr,
       PmanUtils::RollUpMoicAttrTitle,
       kDiagonal,
       Unit::MEASURE_MOMENT_OF_INERTIA,
       {props.mofi[0], props.mofi[1], props.mofi[2]}},
      // The products are published with the sign of the tensor's off-diagonal entries inverted.
      {PmanUtils::SetRollUpPoicAttr,
       PmanUtils::RollUpPoicAttrTitle,
       kProducts,
       Unit::MEASURE_MOMENT_OF_INERTIA,
       {-props.mofi[5], -props.mofi[4], -props.mofi[3]}},
  };
  for (const Three& t : threes) {
    if (!t.on()) continue;
    const UString title = t.title();
    for (int i = 0; i < 3; ++i) {
      // The suffix and the value share the index i. For the products, i = 0 compares the "YZ"
      // attribute with -mofi[5]: an entry of 2.5 is expected as -2.5 before unit conversion.
      if (Differs(part, title + t.suffixes[i], t.measure, t.values[i])) return true;
    }
  }
  return false;
}

bool IsAnyRolledUpExpressionOutOfDate(tag_t part) {
  if (part == NULL_TAG) return false;
  // The same seven quantities as in RolledUpAttributesDiffer, here judged by the out-of-date mark
  // of the expression instead of by value. A quantity added to one test should be considered for
  // the other.
  const std::pair<bool (*)(), UString (*)()> tested[] = {
      {PmanUtils::SetRollUpDensityExp, PmanUtils::RollUpDensityAttrAlias},
      {PmanUtils::SetRollUpMassExp, PmanUtils::RollUpMassAttrAlias},
      {PmanUtils::SetRollUpVolumeExp, PmanUtils::RollUpVolumeAttrAlias},
      {PmanUtils::SetRollUpAreaExp, PmanUtils::RollUpAreaAttrAlias},
      {PmanUtils::SetRollUpComExp, PmanUtils::RollUpComAttrAlias},
      {PmanUtils::SetRollUpMoicExp, PmanUtils::RollUpMoicAttrAlias},
      {PmanUtils::SetRollUpPoicExp, PmanUtils::RollUpPoicAttrAlias},
  };
  for (const auto& [on, alias] : tested) {
    if (!on()) continue;
    const tag_t expression = EXP_generic_ask_exp_of_var(part, alias().c_str());
    // A missing expression does not count as out of date.
    if (expression != NULL_TAG && EXP_kf_is_exp_out_of_date(expression)) return true;
  }
  return false;
}

bool HasMassUserAttribute(tag_t part, const UString& title) {
  Kora::Attr::Attr attr;
  return GetMassUserAttribute(part, title, &attr);
}

bool HasMassUserAttributes(tag_t part, const UString& title, int count, const UString* components) {
  // Stops at the first absent component; a count of 0 would answer true.
  for (int i = 0; i < count; ++i) {
    if (!HasMassUserAttribute(part, title + components[i])) return false;
  }
  return true;
}

bool GetMassUserAttribute(tag_t part, const UString& title, Kora::Attr::Attr* attr) {
  if (part == NULL_TAG) {
    // The report may raise; if it does not, the null part is answered as "not present".
    ReportCondition("Always condition false: %s", "partTag != NULL_TAG");
    return false;
  }
  // A closing part never counts as incomplete.
  if (IsClosing(part)) return true;
  // The attribute is looked up on the first object of the part attribute type in the part. Without
  // such an object there can be no mass attribute, hence false.
  const tag_t holder = RM_start_type_cycle_in_part(part, RM_part_attribute_type);
  if (holder == NULL_TAG) return false;
  // Asks for a numeric attribute under this title, and on success the caller's attr receives it
  // for reading the value.
  return Kora::Attr::GetUserAttribute(holder, Kora::Attr::Desc(title, Kora::Attr::Number), attr);
}

bool HasExpressionNamed(tag_t part, const UString& name) {
  if (part == NULL_TAG) {
    ReportCondition("Always condition false: %s", "partTag != NULL_TAG");
    return false;
  }
  // Follows the same rule as GetMassUserAttribute: a closing part is reported as complete, so it
  // is not sent for an update.
  if (IsClosing(part)) return true;
  return EXP_generic_ask_exp_of_var(part, name.c_str()) != NULL_TAG;
}

// ---- Host operations -------------------------------------------------------------------------------------

void SetExpressionFormula(tag_t expression, const UString& formula) { EXP_set_formula(expression, formula.c_str()); }

// Create uses this to lock a new expression, Rewrite to open and close one around a formula
// change.
void SetExpressionLock(tag_t expression, bool locked) { EXP_set_lock(expression, locked); }

void LoadPartFully(tag_t part) {
  try {
    // The part and the child option must be set on the loader before the load is performed.
    // Children are excluded because the expressions and the group are looked up in this part
    // alone.
    Kora::Part::EnsurePartsLoaded loader;
    loader.AddObjectInPart(part);
    loader.SetIncludeChildren(false);
    loader.PerformLoadToFully();
  } catch (const Kora::Error::Exception& e) {
    // The writers go on with what is loaded.
    if (e.ShouldRethrow()) throw;
    // The failure is reported and not passed on, so callers get no sign of it and must cope with a
    // partly loaded part.
    e.Report();
  }
}

tag_t AsExpressionGroup(tag_t object) {
  // Serves as a type filter: the tag comes back unchanged if the object is an expression group,
  // and NULL_TAG otherwise, which DeleteMassExpression uses to skip other referrers.
  return Kora::OM::TagToTypedPointer(object, Kora::ExpGroupClassId) != nullptr ? object : NULL_TAG;
}

}  // namespace Kora::Mass::ExpUtils
