// The product interface module's start-up undone, for tests that start it.
#pragma once

// Takes out the host callbacks that PROD_INT_init_module registered and clears its once-only flag
// and count-change reason, so that parts made afterwards get no interface set and the next
// PROD_INT_init_module starts the module again. The data-management publishing callbacks stay:
// they are registered once per process and act only when a part is published.
void PROD_INT__reset_module_for_tests();
