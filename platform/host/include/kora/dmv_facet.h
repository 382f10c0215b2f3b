// Settings of the facet representation of solids in drawing member views.
#pragma once

// Whether facet-representation solids are loaded when a member view is updated (off at start).
bool DMV_facet_ask_load_DMV_facet_rep_solid_on_update();
// Answers the former setting.
bool DMV_facet_set_load_DMV_facet_rep_solid_on_update(bool on);
