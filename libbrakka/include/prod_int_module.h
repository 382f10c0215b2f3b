// The product interface module inside the host: its initialisation at start-up, the callbacks it
// registers there, and the notification that the number of interfaces of a part changed.
#pragma once

#include <brakka_export.h>
#include <kora/callback.h>
#include <kora/tag.h>

// Once per process: the debug tokens "PROD_INT_general_debug", "PROD_INT_publishing_debug",
// "PROD_INT_performance_debug" and "KDPD_Extra", the message table, the reason
// "QKII: ProdInt count changed", the publishing callbacks of data management, and the part and
// expression callbacks below. Later calls do nothing.
BRAKKA_EXPORT void PROD_INT_init_module();

// Registers the callback on the count-change reason; the call data is the part's tag_t*.
BRAKKA_EXPORT CALLBACK_registered_fn_s PROD_INT_add_num_pio_change_cb(CALLBACK_fn_t callback, void* user_data);
// Tells the count-change callbacks that the number of interfaces of the part changed. Before the
// module is initialised there is no reason to raise: nothing happens (an assertion under checking).
BRAKKA_EXPORT void PROD_INT_notify_of_num_pio_change(tag_t part);

// ---- Host callbacks (user data ignored) -----------------------------------------------------------
// A new part (call data tag_t*): an interface set with the site's selection settings
// ("Assemblies_ProductInterfaceInterpartLinking", "Assemblies_ProductInterfaceMating"), except for
// finite-element, simulation and assembly finite-element parts.
BRAKKA_EXPORT void PROD_INT_create_part_cb(int reason, const void* data, void* user_data);
// A save starts (call data tag_t*, or PART_save_as_data_s* for a save under a new file, whose
// first member is the part): the part's interface set runs its pre-save actions.
BRAKKA_EXPORT void PROD_INT_start_save_cb(int reason, const void* data, void* user_data);
// Parts were merged (PART_merge_data_s*): duplicate interface sets are folded into one.
BRAKKA_EXPORT void PROD_INT_merge_part_cb(int reason, const void* data, void* user_data);
// A new expression of the work part (EXP_post_create_data_s*): it and the expressions its formula
// names get cached link data for it.
BRAKKA_EXPORT void PROD_INT_post_create_exp_cb(int reason, const void* data, void* user_data);
// An expression is about to be renamed (EXP_pre_rename_data_s*): the driven expression of a
// published source follows the new name, and the linked expressions of a driven expression follow
// their interface's name.
BRAKKA_EXPORT void PROD_INT_pre_rename_exp_cb(int reason, const void* data, void* user_data);
// A cached expression looked for its source (EXP_resolve_source_data_s*): its link data tells
// whether the source is there, published and active.
BRAKKA_EXPORT void PROD_INT_resolve_source_exp_cb(int reason, const void* data, void* user_data);
