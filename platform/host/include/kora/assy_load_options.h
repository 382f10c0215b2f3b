// Load options of the assembly library beside the component load option (kora/part_loading.h):
// whether loads bring in the parts' Linkra information, what they do with parts they cannot have,
// and the printing of the load options to the system log that a load does before it starts.
#pragma once

// Linkra load options: 0 the parts' Linkra information is not loaded, 1 it is (the start value).
int ASSY_ask_load_linkra_option();
void ASSY_set_load_linkra_option(int option);

// What a load does with a part it cannot have: 0 reports it as a failure (the start value), 1
// drops the failure and goes on without the part.
constexpr int ASSY_LOAD_FAILURE_REPORT = 0;
constexpr int ASSY_LOAD_FAILURE_IGNORE = 1;
int ASSY_ask_load_failure_action();
void ASSY_set_load_failure_action(int action);

// Writes the component, Linkra, partial and lightweight load options to the system log, once per
// call, while printing is on (on at start).
void ASSY_print_load_options_to_log();
void ASSY_set_print_load_options(bool on);
bool ASSY_ask_print_load_options();

// Whether a part opened now has its reference resolution delayed (off at start): its open leaves
// what it would resolve for the loaded parts unresolved until the part is undelayed
// (PART_undelay_reference_resolution of kora/part_files.h).
bool ASSY_ask_delay_reference_resolution();
void ASSY_set_delay_reference_resolution(bool delay);

// Every option here back to its start value (tests).
void ASSY__reset_load_options();
