// Host notification lists (reasons with registered functions) and termination functions.
#pragma once

// A registered function gets the reason number, the call data and its client pointer.
using CALLBACK_fn_t = void (*)(int reason, const void* call_data, void* client_data);

// Record handed back by CALLBACK_add_function, used to remove the registration.
struct CALLBACK_registered_fn_s {
  int reason;
  int id;
};

// Creates a reason (or answers the existing one of that name); returns its number (>= 1).
int CALLBACK_add_reason(const char* name);
// The number of a named reason, or -1 when there is none.
int CALLBACK_ask_reason_number(const char* name);
// Adds a function to a reason's list; functions are called in the order they were added.
CALLBACK_registered_fn_s CALLBACK_add_function(int reason, CALLBACK_fn_t fn, void* client_data);
void CALLBACK_remove_function(CALLBACK_registered_fn_s registered);
// Calls every function of the reason's list; an unknown reason does nothing.
void CALLBACK_call_list(int reason, const void* call_data);
// Number of functions registered on a reason.
int CALLBACK_ask_function_count(int reason);
// The reason number of one of the host's own numbered reasons ("QK_REASON_<index>", created on
// first ask), for example 26, raised when a linked feature's source state was reset in an update.
int QK_REASON_ask_reason_number(int index);

// Functions run once at host termination, most recently registered first.
using SYS_termination_fn_t = void (*)();
void SYS_register_termination_fn(SYS_termination_fn_t fn);
// Runs and clears the termination functions (the host calls it when it ends; tests call it).
void SYS_run_termination_fns();
