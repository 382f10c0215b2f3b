// Fixture of the viewer interop tests: a part (the solids fixture) and a registry file, a temporary
// directory and interop variables of the test's own, with the session forgotten after each test.
#pragma once

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <kora/error.h>
#include <kora/interop_host.h>
#include <kora/mach.h>
#include <kora/reg.h>
#include <kora/sm.h>
#include <netinet/in.h>
#include <kora/syslog.h>
#include <qkinterop_session.h>
#include <support/solids_fixture.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "interop/qkinterop_internal.h"

namespace interop_test {

inline const char* const kVariables[] = {"QK_REGISTRY_FILE",       "TMPDIR",
                                         "QKII_INTEROP_PORT",      "QKPV_INTEROP_PORT",
                                         "QKPV_INTEROP_PROGRAM",   "QKII_INTEROP_POST_QJ2007",
                                         "QK_APPLICATION_DATA_DIR"};

class InteropTest : public solids_fixture::SolidsTest {
 protected:
  void SetUp() override {
    SolidsTest::SetUp();
    for (const char* name : kVariables) {
      const char* value = std::getenv(name);
      if (value != nullptr) saved_[name] = value;
      unsetenv(name);
    }
    std::filesystem::create_directories(dir_ + "/tmp");
    setenv("QK_REGISTRY_FILE", (dir_ + "/registry").c_str(), 1);
    setenv("TMPDIR", (dir_ + "/tmp").c_str(), 1);
    RTENV_set_qkmanager_active(false);
    QKMGR_set_post_qj2007(false);
    QKMGR_set_qj_is_v10(false);
    INTEROP_clear_received();
    SYSLOG_clear();
  }
  void TearDown() override {
    Kora::QKINTEROPInternal::Reset();
    Kora::QKINTEROPInternal::SetRequestFns(Kora::QKINTEROPInternal::BookmarkRequestFns());
    BKMPLM_set_interop_lcxml(false);
    FM_set_process_id_failure(0);
    RTENV_set_qkmanager_active(false);
    QKMGR_set_post_qj2007(false);
    INTEROP_clear_received();
    for (const char* name : kVariables) {
      auto it = saved_.find(name);
      if (it != saved_.end()) {
        setenv(name, it->second.c_str(), 1);
      } else {
        unsetenv(name);
      }
    }
    SolidsTest::TearDown();
  }

  // Starts the interop with a server at the port (0: none) and the part as the host's context.
  Kora::QKINTEROP* Start(uint16_t port) {
    if (port != 0) setenv("QKII_INTEROP_PORT", std::to_string(port).c_str(), 1);
    return QKINTEROP_init_module(&context_, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  }

  // The integer values of a registry key by name.
  static std::map<std::string, int> IntValues(const char* key) {
    const REG_key open(key);
    std::map<std::string, int> out;
    for (const REG_value_info_s& v : open.Values()) {
      int value = 0;
      if (v.kind == REG_KIND_INT && REG_ask_int(open.get(), v.name.c_str(), &value) == 0) out[v.name] = value;
    }
    return out;
  }
  static void StoreInt(const char* key, const std::string& name, int value) {
    ASSERT_EQ(REG_store_int(REG_key(key).get(), name.c_str(), value), 0);
  }
  static void StoreString(const char* key, const std::string& name, const std::string& value) {
    ASSERT_EQ(REG_store_string(REG_key(key).get(), name.c_str(), value.c_str()), 0);
  }

  int context_ = 0;
  std::map<std::string, std::string> saved_;
};

// The address of a port of the loopback interface.
inline sockaddr_in LoopbackAddress(uint16_t port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

// Takes an SM text and answers it as a string ("<null>" for null).
inline std::string Take(char* text) {
  std::string out = text != nullptr ? text : "<null>";
  SM_free(text);
  return out;
}

// Runs the body and answers the host error code it raised (0 when none).
template <class F>
int ErrorCodeOf(F&& body) {
  try {
    body();
  } catch (const Kora::Error::Exception& e) {
    return e.askCode();
  }
  return 0;
}

}  // namespace interop_test
