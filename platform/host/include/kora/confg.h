// Configurations and arrangements of assemblies: named arrangements of a part (one of them
// active), the arrangement a part occurrence uses, named configurations of a part (one of them
// active), and the change-configuration callbacks. Arrangements and configurations are objects of
// their part, filed and undone with it.
#pragma once

#include <kora/tag.h>
#include <kora/ustring.h>

#include <vector>

constexpr int CONFG_ERR_BAD_OBJECT = 893001;  // the tag names no arrangement or configuration of the part
constexpr int CONFG_ERR_BAD_NAME = 893002;    // an empty name, or one the part has already

// ---- Arrangements -------------------------------------------------------------------------------
tag_t CONFG_create_arrangement(tag_t part, const char* name);
std::vector<tag_t> CONFG_ask_arrangements_of_part(tag_t part);
void CONFG_set_active_arrangement(tag_t part, tag_t arrangement);
tag_t CONFG_ask_active_arrangement(tag_t part);
// The arrangements of the part that the part occurrence shows (0 when it has none).
int CONFG_ask_number_of_arrangements(tag_t part_occ);
// The arrangement the occurrence uses (its own choice, else the active one of its part) and its
// name; NULL_TAG and "" when its part has none.
tag_t CONFG_ask_arrangement_info_of_partocc(tag_t part_occ, Kora::UString* name);
void CONFG_set_arrangement_of_partocc(tag_t part_occ, tag_t arrangement);

// ---- Configurations -----------------------------------------------------------------------------
tag_t CONFG_create_configuration(tag_t part, const char* name);
// The active configuration of the occurrence part (the part itself here), NULL_TAG when none.
tag_t CONFG_ask_active_configuration(tag_t occ_part);
// Makes the configuration active (NULL_TAG: none) and calls the change callbacks with it.
void CONFG_set_active_configuration(tag_t part, tag_t configuration);
Kora::UString CONFG_ask_configuration_name(tag_t configuration);
// Whether the tag names a configuration (not an arrangement nor any other object).
bool CONFG_is_config(tag_t object);
// An isolated configuration is shown apart from the rest of its assembly under a display name of its
// own (its name when it has none). Setting refuses a tag that is no configuration (CONFG_ERR_BAD_OBJECT);
// taking the isolation off forgets the display name. Filed and undone with the configuration.
bool CONFG_is_isolated(tag_t configuration);
void CONFG_set_isolated(tag_t configuration, bool isolated, const char* display_name);
Kora::UString CONFG_ask_configuration_display_name(tag_t configuration);

// ---- Change callbacks -----------------------------------------------------------------------------
// What changed: a configuration with a key naming the change, or only an assembly context (a part).
struct CONFG_change_s {
  tag_t configuration;
  int key;
  tag_t assembly_context;
};
// The part occurrences a configuration change of that key touched, in tree order.
std::vector<tag_t> CONFG_ask_changed_part_occs(tag_t configuration, int key);
using CONFG_change_config_cb_t = void (*)(const CONFG_change_s* change, void* client_data);
// Registers a callback (each called, in the order registered, on every change); answers its id.
int CONFG_add_change_config_cb(CONFG_change_config_cb_t callback, void* client_data);
void CONFG_remove_change_config_cb(int id);
// Calls the callbacks for a change of the assembly context only (the host's configuration
// commands call it when a change has no configuration object).
void CONFG_notify_context_change(tag_t assembly_context);
