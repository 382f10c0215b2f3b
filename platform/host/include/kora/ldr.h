// The host's run-time loader: loads a module by name and finds symbols in it. Windows system
// libraries (names ending ".dll") are not found on this platform; modules built into the process
// can be registered by name with their symbols (tests use this to stand in for such a library).
#pragma once

#include <map>
#include <string>

using LDR_module_t = void*;

constexpr int LDR_OK = 0;
constexpr int LDR_MODULE_NOT_FOUND = 1;
constexpr int LDR_SYMBOL_NOT_FOUND = 2;

// Loads a module (once; later loads give the same handle). Fills *module and returns LDR_OK,
// or sets *module to null and returns LDR_MODULE_NOT_FOUND.
int LDR_load_module(const char* name, LDR_module_t* module);
// Fills *address and returns LDR_OK, or sets it to null and returns LDR_SYMBOL_NOT_FOUND.
int LDR_find_symbol(LDR_module_t module, const char* symbol, void** address);

// Registers (or replaces) an in-process module with its symbol table; unregistering forgets it.
void LDR_register_builtin_module(const char* name, const std::map<std::string, void*>& symbols);
void LDR_unregister_builtin_module(const char* name);
