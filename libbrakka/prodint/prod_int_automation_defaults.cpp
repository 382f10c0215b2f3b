// Plain answers for two operations of other product-interface modules that the automation classes
// call, until those modules define them: each is weak, and the module's definition takes its place
// when the library is linked. This file goes once both are defined.
//   PROD_INT_SetDefaultDrivenExp    (linked and driven expressions)
//   PROD_INT_check_fix_prod_int_tag (check and repair)
#include <prod_int_automation.h>
#include <prod_int_objects.h>

#define PROD_INT_AUTOMATION_DEFAULT __attribute__((weak))

// Nothing to give back: the driven expression keeps what it has.
PROD_INT_AUTOMATION_DEFAULT int PROD_INT_SetDefaultDrivenExp(tag_t) { return 0; }

// Without the check every interface object counts as sound; other tags have no answer.
PROD_INT_AUTOMATION_DEFAULT const char* PROD_INT_check_fix_prod_int_tag(tag_t interface_object, bool, bool, bool) {
  return Kora::ProdInt::AskInterfaceObject(interface_object) != nullptr ? "OK" : nullptr;
}
