// brakka-host: a small host program. Loads libbrakka.so at run time, starts it and shows the
// listing window and the system log.
#include <kora/callback.h>
#include <kora/syslog.h>

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  const char* library = argc > 1 ? argv[1] : BRAKKA_LIBRARY_FILE;
  void* handle = dlopen(library, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    std::fprintf(stderr, "brakka-host: cannot load %s: %s\n", library, dlerror());
    return 1;
  }
  using init_fn = void (*)();
  auto init = reinterpret_cast<init_fn>(dlsym(handle, "LIBBRAKKA_init_qkufun"));
  if (init == nullptr) {
    std::fprintf(stderr, "brakka-host: LIBBRAKKA_init_qkufun not exported: %s\n", dlerror());
    return 1;
  }
  init();
  std::printf("brakka-host: library started\n");
  std::printf("=== listing window ===\n%s", LISTING_WINDOW_ask_contents().c_str());
  std::printf("=== system log ===\n%s", SYSLOG_ask_contents().c_str());
  SYS_run_termination_fns();
  return 0;
}
