// Runs a mass-properties test body in a child process of its own, with the weight management
// regime chosen as the host toggle would choose it at start-up. The regime and the customer
// defaults of mass properties are read once per process, so each body gets a fresh process:
// set customer defaults (PMAN_set_builtin) inside the body, before the first mass call.
#pragma once

#include <gtest/gtest.h>
#include <kora/toggles.h>
#include <mass_toggle.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <functional>

namespace mass_test {

enum class Regime { New, Legacy };

inline const char* RegimeName(Regime regime) { return regime == Regime::New ? "new" : "legacy"; }

// Runs the body in a forked child; its failures are reported by the child as they happen and
// the parent fails when the child did.
inline void InFreshProcess(const std::function<void()>& body) {
  std::fflush(stdout);
  std::fflush(stderr);
  const pid_t pid = fork();
  ASSERT_NE(pid, -1) << "fork failed";
  if (pid == 0) {
    try {
      body();
    } catch (const std::exception& e) {
      ADD_FAILURE() << "uncaught exception: " << e.what();
    }
    const bool failed = ::testing::Test::HasFailure();
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(failed ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "the child process failed (its failures are printed above)";
}

// The body in a fresh process whose weight management is the regime's.
inline void InProcess(Regime regime, const std::function<void()>& body) {
  SCOPED_TRACE(RegimeName(regime));
  InFreshProcess([&] {
    Kora::Toggles::FeatureToggleManager::GetInstance().SetState("Mass_EnableLegacyAssyWeightMgmt",
                                                                 regime == Regime::Legacy ? "On" : "Off");
    if (Kora::Mass::FeatureToggleUtils::IsEnabled() != (regime == Regime::New)) {
      ADD_FAILURE() << "the weight management switch was fixed before the child started";
      return;
    }
    body();
  });
}

// The body once per regime.
inline void InBothRegimes(const std::function<void(Regime)>& body) {
  for (Regime regime : {Regime::New, Regime::Legacy}) InProcess(regime, [&] { body(regime); });
}

}  // namespace mass_test
