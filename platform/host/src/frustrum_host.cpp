// The host's frustrum error store and the display library's graphical output callbacks.
#include <kora/frustrum_host.h>

#include <mutex>

namespace {
std::mutex g_mutex;
std::unique_ptr<Kora::Error::Exception>& stored() {
  static std::unique_ptr<Kora::Error::Exception> e;
  return e;
}
bool g_running = false;
}  // namespace

void FRUST_set_error(const Kora::Error::Exception& error) {
  std::lock_guard lock(g_mutex);
  stored() = error.Clone();
}

bool FRUST_has_error() {
  std::lock_guard lock(g_mutex);
  return stored() != nullptr;
}

std::unique_ptr<Kora::Error::Exception> FRUST_ask_error() {
  std::lock_guard lock(g_mutex);
  return stored() ? stored()->Clone() : nullptr;
}

void FRUST_clear_error() {
  std::lock_guard lock(g_mutex);
  stored().reset();
}

void FRUST_set_status(bool running) {
  std::lock_guard lock(g_mutex);
  g_running = running;
}

bool FRUST_ask_status() {
  std::lock_guard lock(g_mutex);
  return g_running;
}

extern "C" {
void QK_GOSGMT(int* ifail) { *ifail = 0; }
void QK_GOOPSG(int* ifail) { *ifail = 0; }
void QK_GOCLSG(int* ifail) { *ifail = 0; }
}
