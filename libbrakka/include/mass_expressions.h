// Mass expressions: the part expressions that publish mass values (members of the part's
// expression group "Mass Group"), their writers, out-of-date marks and deletion, and the tests
// whether the attributes and expressions the customer defaults ask for are present and current.
#pragma once

#include <brakka_export.h>
#include <kora/attr.h>
#include <kora/part_unit.h>
#include <kora/tag.h>
#include <kora/ustring.h>
#include <massprops.h>

namespace Kora::Mass::ExpUtils {

// Kind of a three-value expression.
enum class MassExpressionKind : int { Point = 4, Vector = 5, List = 6 };

constexpr const char* MASS_GROUP_NAME = "Mass Group";

BRAKKA_EXPORT tag_t CreateOrUpdateNumberExpression(tag_t part, const Kora::UString& name, double value,
                                                   const Kora::Part::Unit::TypeRef& unit);
BRAKKA_EXPORT tag_t CreateOrUpdateTripleExpression(tag_t part, const Kora::UString& name, const double& x,
                                                   const double& y, const double& z, MassExpressionKind kind);
BRAKKA_EXPORT void CreateOrUpdatePointExpression(tag_t part, const Kora::UString& name, const double& x,
                                                 const double& y, const double& z);
BRAKKA_EXPORT void CreateOrUpdateVectorExpression(tag_t part, const Kora::UString& name, const double& x,
                                                  const double& y, const double& z);
BRAKKA_EXPORT void CreateOrUpdateListExpression(tag_t part, const Kora::UString& name, const double& x,
                                                const double& y, const double& z);
BRAKKA_EXPORT void DeleteMassExpression(tag_t part, const Kora::UString& name);
BRAKKA_EXPORT void ClearMassExpressionGroup(tag_t part, bool delete_expressions);
BRAKKA_EXPORT bool IsMassExpressionName(const Kora::UString& name);
BRAKKA_EXPORT void SetExpressionOutOfDate(tag_t part, const Kora::UString& name, bool flag);
BRAKKA_EXPORT void MarkPartMassExpressionsOutOfDate(tag_t part, bool flag);
BRAKKA_EXPORT void MarkRolledUpMassExpressionsOutOfDate(tag_t part, bool flag);
BRAKKA_EXPORT void MarkMassExpressionsOutOfDate(tag_t part, bool flag);
BRAKKA_EXPORT bool IsAnyMassAttributeMissing(tag_t part);
BRAKKA_EXPORT bool IsAnyMassExpressionMissing(tag_t part);
BRAKKA_EXPORT bool RolledUpAttributesDiffer(tag_t part, const MASSPR_props_s& props);
BRAKKA_EXPORT bool IsAnyRolledUpExpressionOutOfDate(tag_t part);
BRAKKA_EXPORT void SetMissingMassCheckActive(bool active);
BRAKKA_EXPORT bool IsMissingMassCheckActive();
BRAKKA_EXPORT bool HasMassUserAttribute(tag_t part, const Kora::UString& title);
BRAKKA_EXPORT bool HasMassUserAttributes(tag_t part, const Kora::UString& title, int count,
                                         const Kora::UString* components);
BRAKKA_EXPORT bool GetMassUserAttribute(tag_t part, const Kora::UString& title, Kora::Attr::Attr* attr);
BRAKKA_EXPORT bool HasExpressionNamed(tag_t part, const Kora::UString& name);
BRAKKA_EXPORT int DeleteExpressionOfPart(tag_t part, tag_t expression);
BRAKKA_EXPORT void SetExpressionFormula(tag_t expression, const Kora::UString& formula);
BRAKKA_EXPORT void SetExpressionLock(tag_t expression, bool locked);
BRAKKA_EXPORT void LoadPartFully(tag_t part);
// The object when it is an expression group, else NULL_TAG.
BRAKKA_EXPORT tag_t AsExpressionGroup(tag_t object);

}  // namespace Kora::Mass::ExpUtils
