// Run-time loader: in-process modules first, then shared objects; Windows libraries are absent.
#include <dlfcn.h>
#include <kora/ldr.h>

#include <memory>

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

bool ends_with_dll(const std::string& name) {
  if (name.size() < 4) return false;
  std::string tail = name.substr(name.size() - 4);
  for (char& c : tail) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return tail == ".dll";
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
  if (ends_with_dll(name)) return LDR_MODULE_NOT_FOUND;
  void* handle = dlopen(name, RTLD_NOW | RTLD_LOCAL);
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

void LDR_register_builtin_module(const char* name, const std::map<std::string, void*>& symbols) {
  auto m = std::make_unique<Module>();
  m->builtin = true;
  m->symbols = symbols;
  modules()[name ? name : ""] = std::move(m);
}

void LDR_unregister_builtin_module(const char* name) { modules().erase(name ? name : ""); }
