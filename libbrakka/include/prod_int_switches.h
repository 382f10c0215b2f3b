// Process-wide switches of product interfaces and the warning of the rule that encourages the use
// of product interfaces.
#pragma once

#include <brakka_export.h>
#include <kora/ustring.h>

// Whether product interfaces are switched on (always, in this library).
BRAKKA_EXPORT bool PROD_INT_is_prod_int_enabled();
// While set, the selection rules of product interfaces are not applied.
BRAKKA_EXPORT void PROD_INT_set_prod_int_rule_bypass_flag(bool bypass);
BRAKKA_EXPORT bool PROD_INT_get_prod_int_rule_bypass_flag();
// Asks the user whether to go on although the part encourages product interfaces: 0 go on, 1 stop.
BRAKKA_EXPORT int PROD_INT_give_warning(const Kora::UString& title, const Kora::UString& message);
