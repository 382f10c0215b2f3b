// Run-time loader: in-process modules first, then shared objects; Windows libraries are absent.
#include <dlfcn.h>
#include <kora/error.h>
#include <kora/ldr.h>

#include <filesystem>

#include <memory>
#include <set>

namespace {

struct Module {
  bool builtin = false;
  void* handle = nullptr;  // the shared object, when not built in
  std::map<std::string, void*> symbols;
};

std::map<std::string, std::unique_ptr<Module>>& modules() {
  static std::map<std::string, std::unique_ptr<Module>> all;
  return all;
}

std::set<std::string>& refused() {
  static std::set<std::string> names;
  return names;
}

bool ends_with_dll(const std::string& name) {
  if (name.size() < 4) return false;
  std::string tail = name.substr(name.size() - 4);
  for (char& c : tail) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return tail == ".dll";
}

// A bare module name is looked for as this platform's shared object of that name.
bool is_bare_name(const std::string& name) {
  return name.find_first_of("/\\.") == std::string::npos;
}

// The directory of the host's own library: modules installed with the host live beside it.
std::filesystem::path host_library_dir() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&host_library_dir), &info) == 0 || info.dli_fname == nullptr) return {};
  return std::filesystem::path(info.dli_fname).parent_path();
}

void* open_shared_object(const std::string& name) {
  if (!is_bare_name(name)) return dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
  const std::string file = "lib" + name + ".so";
  const std::filesystem::path beside = host_library_dir() / file;
  if (void* handle = dlopen(beside.c_str(), RTLD_NOW | RTLD_LOCAL)) return handle;
  return dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
}

}  // namespace

int LDR_load_module(const char* name, LDR_module_t* module) {
  if (module == nullptr) return LDR_MODULE_NOT_FOUND;
  *module = nullptr;
  if (name == nullptr || *name == '\0') return LDR_MODULE_NOT_FOUND;
  auto& all = modules();
  if (auto it = all.find(name); it != all.end()) {
    *module = it->second.get();
    return LDR_OK;
  }
  if (ends_with_dll(name) || refused().count(name) != 0) return LDR_MODULE_NOT_FOUND;
  void* handle = open_shared_object(name);
  if (handle == nullptr) return LDR_MODULE_NOT_FOUND;
  auto loaded = std::make_unique<Module>();
  loaded->handle = handle;
  *module = loaded.get();
  all.emplace(name, std::move(loaded));
  return LDR_OK;
}

int LDR_find_symbol(LDR_module_t module, const char* symbol, void** address) {
  if (address == nullptr) return LDR_SYMBOL_NOT_FOUND;
  *address = nullptr;
  if (module == nullptr || symbol == nullptr) return LDR_SYMBOL_NOT_FOUND;
  auto* m = static_cast<Module*>(module);
  if (m->builtin) {
    auto it = m->symbols.find(symbol);
    if (it == m->symbols.end()) return LDR_SYMBOL_NOT_FOUND;
    *address = it->second;
  } else {
    *address = dlsym(m->handle, symbol);
  }
  return *address != nullptr ? LDR_OK : LDR_SYMBOL_NOT_FOUND;
}

void* LDR_load_module(const char* name, const char* entry_point, int interface_version) {
  LDR_module_t module = nullptr;
  if (LDR_load_module(name, &module) != LDR_OK) {
    ERROR_raise(__FILE__, __LINE__, LDR_ERR_MODULE_NOT_FOUND, "Cannot load module %s", name ? name : "");
  }
  void* address = nullptr;
  if (LDR_find_symbol(module, entry_point, &address) != LDR_OK) {
    ERROR_raise(__FILE__, __LINE__, LDR_ERR_NO_ENTRY_POINT, "Module %s has no entry point %s", name,
                entry_point ? entry_point : "");
  }
  void* table = reinterpret_cast<LDR_entry_point_fn_t>(address)(interface_version);
  if (table == nullptr) {
    ERROR_raise(__FILE__, __LINE__, LDR_ERR_ENTRY_POINT_FAILED, "Entry point %s of module %s refused version %d",
                entry_point, name, interface_version);
  }
  return table;
}

void LDR_register_builtin_module(const char* name, const std::map<std::string, void*>& symbols) {
  auto m = std::make_unique<Module>();
  m->builtin = true;
  m->symbols = symbols;
  modules()[name ? name : ""] = std::move(m);
}

void LDR_unregister_builtin_module(const char* name) { modules().erase(name ? name : ""); }

void* LDR_load_image(const char* name, int /*flags*/) {
  LDR_module_t module = nullptr;
  return LDR_load_module(name, &module) == LDR_OK ? module : nullptr;
}

void* LDR_find_image_by_name(const char* name, int /*flags*/) {
  if (name == nullptr) return nullptr;
  auto it = modules().find(name);
  return it == modules().end() ? nullptr : it->second.get();
}

int LDR_unload_image(void* image, int /*flags*/) {
  auto& all = modules();
  for (auto it = all.begin(); it != all.end(); ++it) {
    if (it->second.get() != image) continue;
    if (it->second->builtin) return LDR_OK;
    dlclose(it->second->handle);
    all.erase(it);
    return LDR_OK;
  }
  return LDR_MODULE_NOT_FOUND;
}

void LDR_refuse_module(const char* name, bool refuse) {
  if (name == nullptr) {
    refused().clear();
  } else if (refuse) {
    refused().insert(name);
  } else {
    refused().erase(name);
  }
}
