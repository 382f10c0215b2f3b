// Listings and diagnostic dumps of product interfaces: the information listing of one interface in
// the listing window, and the dump of interfaces, their internal extract features, the extract's
// outputs and sources, and consistency warnings to the system log.
#pragma once

#include <brakka_export.h>
#include <kora/tag.h>
#include <prod_int_attributes.h>

namespace Kora::ProdInt {
class InterfaceObject;
}  // namespace Kora::ProdInt

// The listing of the interface that publishes the object (an occurrence: its prototype); nothing
// when none does.
BRAKKA_EXPORT void PROD_INT_list_info_of_object(tag_t object);
// The listing of one interface object; nothing for a tag that is none.
BRAKKA_EXPORT void PROD_INT_list_prod_int_info(tag_t interface_object);
// The full dump of one interface, and its attribute part alone.
BRAKKA_EXPORT void PROD_INT_dump_info_of_product_interface(tag_t interface_object);
BRAKKA_EXPORT void PROD_INT_dump_attributes_of_product_interface(tag_t interface_object);
// Every interface of the part, with a dialog of their names when asked.
BRAKKA_EXPORT void PROD_INT_dump_product_interfaces_in_part(tag_t part, bool show_dialog);
BRAKKA_EXPORT void PROD_INT_dump_info_of_product_interfaces_in_part(tag_t part);
BRAKKA_EXPORT void PROD_INT_list_info_of_product_interfaces_in_part(tag_t part);
// The names dumps give kinds of published objects and statuses ("UNKNOW_TYPE",
// "PROD_INT_UNKNOWN_STATUS" for codes outside the tables).
BRAKKA_EXPORT const char* PROD_INT_object_type_name(int type);
BRAKKA_EXPORT const char* PROD_INT_status_name(int status);

// The built-in attributes of an interface object come from prod_int_attributes.h.
