// Usage types of product interfaces (how other parts may use an interface), the kinds of host
// objects that can be published, and the icons the part navigator shows for interfaces.
#pragma once

#include <brakka_export.h>
#include <kora/tag.h>
#include <kora/ustring.h>
#include <prod_int_types.h>

namespace Kora::ProdInt {
class InterfaceObject;
}  // namespace Kora::ProdInt

// ---- Usage types (Unknown counts as Output)
// The interface's usage type; Output (1) for 0 or a tag that is no interface object.
BRAKKA_EXPORT JA_PRODINT_OBJ_interface_usage_type PROD_INT_GetInterfaceUsageType(tag_t interface_object);
// Stores the usage type (logged for undo), marks the interface and its part modified and tells the
// part navigator; nothing for null.
BRAKKA_EXPORT void PROD_INT_SetInterfaceUsageType(Kora::ProdInt::InterfaceObject* interface_object,
                                                  JA_PRODINT_OBJ_interface_usage_type usage);
BRAKKA_EXPORT bool PROD_INT_IsInputOfInterfaceUsageType(tag_t interface_object);
BRAKKA_EXPORT bool PROD_INT_IsKPIOfInterfaceUsageType(tag_t interface_object);
BRAKKA_EXPORT bool PROD_INT_IsOutputOfInterfaceUsageType(tag_t interface_object);
// 1, 2 and 3 stand for themselves; anything else is Output.
BRAKKA_EXPORT JA_PRODINT_OBJ_interface_usage_type PROD_INT_ConvertIndexToInterfaceUsageType(int index);
// The localised list text of usage type 1, 2 or 3; "" for anything else.
BRAKKA_EXPORT Kora::UString PROD_INT_ConvertIndexToUsageTypeString(int index);
// Usage type to the index of the host dialog's list (Output 0, Input 1, KeyPerformanceInterface 2)
// and back; what lies outside either range counts as Output.
BRAKKA_EXPORT int ConvertInterfaceUsageTypeToUIEnum(int usage);
BRAKKA_EXPORT int ConvertUIEnumToInterfaceUsageType(int index);
// Whether the selection rule of the work part is to be obeyed: the customer default
// "Assemblies_EnableProductInterfaceType" is on, or a loaded interface of the work part is an
// Input or KeyPerformanceInterface.
BRAKKA_EXPORT bool PROD_INT_ObeyKDPDCustomerDefault();

// ---- Kinds of host objects (0: not publishable)
BRAKKA_EXPORT PROD_INT_object_type_t PROD_INT_GetProdIntTypeOfQvTag(tag_t object);
// Whether the tag is an interface object publishing a coordinate system.
BRAKKA_EXPORT bool PROD_INT_IsGivenProductInterfaceOfCsysType(tag_t interface_object);

// ---- Icons
// The icon name of the interface in the part navigator as a new SM text the caller frees; null for
// 0, a tag that is no interface object, or an interface whose kind has no icon.
BRAKKA_EXPORT char* PROD_INT_AskBitmapIconName(tag_t interface_object);
