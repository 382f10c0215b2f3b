// Linked and driven expressions of expression interfaces. An expression interface publishes a
// source expression through a driven expression of the same part; other parts link to the driven
// expression, each through a linked expression whose right-hand side (or left-hand side) names a
// cached expression of its own part. These functions find the interface behind either, give both
// names formed from the interface's name, fold away local expressions that only repeat a linked
// expression, and keep the cached link data of the links current.
//
// A name fits an interface name N when it is N, or begins with N and ends in "_PI".
#pragma once

#include <brakka_export.h>
#include <kora/tag.h>

#include <vector>

namespace Kora {
class ESS_part;
class EXP_generic;
namespace ProdInt {
class InterfaceObject;
}
}  // namespace Kora

// The driven expression of the interface publishing `source` (its tag in `*interface_object`, 0
// when none); null when the source is null, publishes nothing, or its interface has no driven
// expression.
BRAKKA_EXPORT Kora::EXP_generic* PROD_INT_AskDrivenExpOfSourceExp(Kora::EXP_generic* source, tag_t* interface_object);
// The expression interface of the driven expression's part whose driven expression it is.
BRAKKA_EXPORT Kora::ProdInt::InterfaceObject* PROD_INT_AskProductInterfaceOfDrivenExp(tag_t expression);
// Appends the expressions that reference a cached expression of the driven expression, for each
// such cached expression in turn (duplicates stay).
BRAKKA_EXPORT void PROD_INT_AskLinkedExpsReferencingDrivenExp(Kora::EXP_generic* driven, std::vector<tag_t>& linked);
// Names the driven expression of a live expression interface after its right-hand side with
// "_PI" (appended again while taken by another expression); the code of the rename, 0 when
// nothing was to do.
BRAKKA_EXPORT int PROD_INT_SetDefaultDrivenExp(tag_t interface_object);
// After load: expressions of the part that reference a driven expression become constants, stub
// driven expressions are made again, and driven expressions take names from their interfaces.
BRAKKA_EXPORT void PROD_INT_ConvertDrivenExpsOfProductInterfaces(tag_t part);
// After load: the linked expressions of the store's part take the names of their interfaces,
// local expressions that only repeat one are folded into it.
BRAKKA_EXPORT void PROD_INT_ConvertLinkedExpsOfProductInterfaces(const Kora::ESS_part* store);
// The first expression that references the linked expression and only repeats it (its
// right-hand side is the linked expression's name); renamed to the part's next automatic name
// first when it holds the interface's name. Null when none.
BRAKKA_EXPORT Kora::EXP_generic* PROD_INT_FindReferencingExpOfLinkedExp(Kora::EXP_generic* linked);
BRAKKA_EXPORT void PROD_INT_DeleteReferencingExpOfLinkedExp(Kora::EXP_generic* linked);
// The same for a given referencing expression of the linked expression's part.
BRAKKA_EXPORT void PROD_INT_DeleteSpecificReferencingExpOfLinkedExp(tag_t linked, tag_t referencing);
// Whether the linked expression's name fits the name of its interface (true when it has none).
BRAKKA_EXPORT bool PROD_INT_IsLHSOfLinkedExpMatchedWithItsProdIntName(Kora::EXP_generic* linked,
                                                                     const Kora::ESS_part* store);
// Renames the linked expression to the first free name from its interface's name ("" then "_PI"
// appended), its part's formulas following without update.
BRAKKA_EXPORT void PROD_INT_RenameLinkedExpUsingProductInterfaceName(Kora::EXP_generic* linked);
// The linked expressions of the store's part whose sources are driven expressions, refreshing the
// cached link data of every inter-part expression on the way.
BRAKKA_EXPORT void PROD_INT_collect_linked_exps_of_interfaces(const Kora::ESS_part* store,
                                                              std::vector<Kora::EXP_generic*>& linked);
// Deletes a referencing expression of the linked expression: interfaces publishing it publish the
// linked expression instead, and its users use the linked expression's name.
BRAKKA_EXPORT void PROD_INT_delete_referencing_exp(Kora::EXP_generic* referencing, Kora::EXP_generic* linked);
BRAKKA_EXPORT bool PROD_INT_is_referencing_exp_named_as_interface(Kora::EXP_generic* referencing,
                                                                 Kora::EXP_generic* linked, tag_t part);
// Renames a driven expression whose interface's name was not set by the user to the first free
// name from the interface's name with "_PI". Always false, so that a walk over a set goes on.
BRAKKA_EXPORT bool PROD_INT_rename_driven_exp_after_interface(Kora::EXP_generic* expression, tag_t part);
