// The host's stack services: a fast walk of the current call stack and a symbol look-up of one
// frame, as the diagnostics print them.
#pragma once

#include <string>

// Fills up to `max_frames` return addresses of the calling thread, the caller's own first;
// returns how many.
int SYS_fast_stack_walk(void** frames, int max_frames);

struct SYS_symbol_info_s {
  int number = 0;       // offset of the address within its symbol
  std::string text[3];  // the address as hexadecimal text, the module path, the symbol name
};
// Fills what the process knows of an address; unknown parts are "?".
void SYS_symbol_lookup(void* address, SYS_symbol_info_s* info);
