// Fuzzes the viewer socket reader with arbitrary message bytes: every packet the framing yields is
// dispatched to the handlers of a started session, files named by the peer may only be written
// inside the session's interop folder, and the reader never crashes or reads past the message.
#include <kora/error.h>
#include <kora/interop.h>
#include <kora/interop_host.h>
#include <qkinterop_session.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

const std::string& FuzzDir() {
  static const std::string dir = "/tmp/interop_fuzz_" + std::to_string(getpid());
  return dir;
}

// Whatever the peer sent, nothing may appear beside the registry and the session's interop folder.
void CheckNothingWrittenOutside() {
  for (const auto& entry : std::filesystem::directory_iterator(FuzzDir())) {
    const std::string leaf = entry.path().filename().string();
    if (leaf == "registry" || leaf == "registry.lock" || leaf.rfind("QKPV_", 0) == 0) continue;
    std::fprintf(stderr, "interop fuzz: a file was written outside the interop folder: %s\n", leaf.c_str());
    std::abort();
  }
}

Kora::QKINTEROP* Session() {
  static Kora::QKINTEROP* session = [] {
    const std::string& dir = FuzzDir();
    std::filesystem::create_directories(dir);
    // The folder holds the session's received files and its registry; nothing of it outlives the run.
    std::atexit([] {
      std::error_code error;
      std::filesystem::remove_all(FuzzDir(), error);
    });
    setenv("TMPDIR", dir.c_str(), 1);
    setenv("QK_REGISTRY_FILE", (dir + "/registry").c_str(), 1);
    unsetenv("QKII_INTEROP_PORT");
    return QKINTEROP_init_module(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  }();
  return session;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Kora::QKINTEROP* session = Session();
  auto socket = Kora::INTEROP_input_socket::FromBytes(std::vector<unsigned char>(data, data + size));
  try {
    session->get_socket_reader()->process_message(socket.get());
  } catch (const Kora::Error::Exception&) {
    // Refusals of malformed or unsafe messages are the expected outcome for most inputs.
  }
  // What the handlers kept would otherwise grow over a long run.
  INTEROP_clear_received();
  CheckNothingWrittenOutside();
  return 0;
}
