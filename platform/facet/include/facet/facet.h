// The host's facet library: the callback table it hands to the facet kernel for non-persistent
// meshes, and its cache of facet topology.
#pragma once

#include <facet/qp_session.h>

// Fills the table with the host's memory callbacks for non-persistent meshes.
void FACET_set_nonpersistent_qp_frustrum_table(QP_FRU_table_s* table);
// Empties the cache of facet topology.
void FACET_reset_topol_cache();
// How often the cache was emptied (tests of the session start read it).
int FACET_ask_topol_cache_resets();
