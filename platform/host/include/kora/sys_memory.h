// Out-of-memory handlers: functions the host calls when an allocation cannot be met, before it
// raises the out-of-memory error, so that libraries can write their memory figures.
#pragma once

using SYS_out_of_memory_fn_t = void (*)();

// Adds a handler (a function registered twice is called once).
void SYS_register_out_of_memory_handler(SYS_out_of_memory_fn_t fn);
// Calls every handler in registration order (what the host does when memory runs out).
void SYS_report_out_of_memory();
int SYS_ask_out_of_memory_handler_count();
