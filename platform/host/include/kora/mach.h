// Machine and run-time environment of the host.
#pragma once

#include <string>

int MACH_ask_number_of_processors();
// Whether the double is a valid number: finite (neither NaN nor infinite).
bool MACH_is_valid_double(double value);
// Sets what MACH_ask_number_of_processors answers (0 restores the machine's own count).
void MACH_set_number_of_processors(int count);
std::string MACH_ask_nodename();
std::string MACH_ask_username();
std::string MACH_ask_os_name();
// The machine's name (its hardware name, "x86_64" and the like), its type ("pc" for this
// host's machines) and the operating system's release.
std::string MACH_ask_machine_name();
std::string MACH_ask_machine();
std::string MACH_ask_os_version();

// Whether the data-management integration is active (false unless switched on).
bool RTENV_ask_qkmanager_active();
void RTENV_set_qkmanager_active(bool active);

// Command-line switches of the host program ("JOU", ...): whether the switch was given.
bool ARG_get_switch(const char* name);
void ARG_set_switch(const char* name, bool given);
