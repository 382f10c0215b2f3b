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

// Codes the loader raises when it cannot hand a module's interface over.
constexpr int LDR_ERR_MODULE_NOT_FOUND = 1225001;   // no module of that name can be loaded
constexpr int LDR_ERR_NO_ENTRY_POINT = 1225002;     // the module has no such entry point
constexpr int LDR_ERR_ENTRY_POINT_FAILED = 1225003;  // the entry point gave no interface for the version

// Loads a module (once; later loads give the same handle). A bare name (no directory, no
// extension) is the shared object "lib<name>.so" of this platform, looked for first beside the
// host's own library and then where the system's dynamic loader looks. Fills *module and returns LDR_OK,
// or sets *module to null and returns LDR_MODULE_NOT_FOUND.
int LDR_load_module(const char* name, LDR_module_t* module);
// Fills *address and returns LDR_OK, or sets it to null and returns LDR_SYMBOL_NOT_FOUND.
int LDR_find_symbol(LDR_module_t module, const char* symbol, void** address);

// Loads the module, finds its entry point (a function taking the interface version and answering
// a pointer to the module's interface table) and calls it. Answers the table. Raises
// LDR_ERR_MODULE_NOT_FOUND, LDR_ERR_NO_ENTRY_POINT, or LDR_ERR_ENTRY_POINT_FAILED when the entry
// point answers null (it does not serve that version).
using LDR_entry_point_fn_t = void* (*)(int interface_version);
void* LDR_load_module(const char* name, const char* entry_point, int interface_version);

// The image calls of the loader (libraries the host loads for a command and unloads after it).
// `flags` are the host's and change nothing here. Loading is LDR_load_module's (once per name);
// null when the module cannot be loaded.
void* LDR_load_image(const char* name, int flags);
// The image of the name when it is loaded, else null (nothing is loaded).
void* LDR_find_image_by_name(const char* name, int flags);
// Unloads the image: its shared object is closed and its name forgotten, so a later load loads
// it afresh. LDR_MODULE_NOT_FOUND for a handle of no loaded image. A module registered in the
// process stays registered (its code is the process's own).
int LDR_unload_image(void* image, int flags);

// Registers (or replaces) an in-process module with its symbol table; unregistering forgets it.
void LDR_register_builtin_module(const char* name, const std::map<std::string, void*>& symbols);
void LDR_unregister_builtin_module(const char* name);

// ---- Fault injection (tests) ------------------------------------------------------------------
// While refused, a module of that name that is not loaded yet cannot be loaded (as when its file
// is missing); a loaded one stays loaded. Refusing nothing (null) lifts every refusal.
void LDR_refuse_module(const char* name, bool refuse);
