// Stack walk and symbol look-up on the C library's backtrace and the dynamic linker.
#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <kora/stack.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

int SYS_fast_stack_walk(void** frames, int max_frames) {
  if (frames == nullptr || max_frames <= 0) return 0;
  return backtrace(frames, max_frames);
}

void SYS_symbol_lookup(void* address, SYS_symbol_info_s* info) {
  if (info == nullptr) return;
  char hex[32];
  std::snprintf(hex, sizeof hex, "%p", address);
  info->text[0] = hex;
  info->text[1] = "?";
  info->text[2] = "?";
  info->number = 0;
  Dl_info dl{};
  if (address == nullptr || dladdr(address, &dl) == 0) return;
  if (dl.dli_fname != nullptr) info->text[1] = dl.dli_fname;
  if (dl.dli_sname != nullptr) {
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> demangled(abi::__cxa_demangle(dl.dli_sname, nullptr, nullptr, &status),
                                                          &std::free);
    info->text[2] = status == 0 && demangled ? demangled.get() : dl.dli_sname;
    info->number = static_cast<int>(static_cast<char*>(address) - static_cast<char*>(dl.dli_saddr));
  }
}
