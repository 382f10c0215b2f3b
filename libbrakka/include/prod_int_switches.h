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
// Whether where-referenced listings are condensed: kept for callers outside the library.
BRAKKA_EXPORT void PROD_INT_set_where_referenced_condensed(bool condensed);
BRAKKA_EXPORT bool PROD_INT_is_where_referenced_condensed();
// True only while the repair pass after load runs (set and cleared by that pass alone).
BRAKKA_EXPORT bool PROD_INT_is_fixing_prodint_in_post_load();
BRAKKA_EXPORT void PROD_INT_set_fixing_prodint_in_post_load(bool fixing);
// Asks the user whether to go on although the part encourages product interfaces: 0 go on, 1 stop.
BRAKKA_EXPORT int PROD_INT_give_warning(const Kora::UString& title, const Kora::UString& message);
