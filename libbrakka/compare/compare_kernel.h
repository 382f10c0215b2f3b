// Kernel calls of the part comparison: a kernel failure raised as an exception is caught where
// the call is made, turned into a host severe error stamped with the place, and released; the
// caller gets its code and goes on with its safe answer.
#pragma once

#include <gemkor/qw_types.h>
#include <kora/error.h>

#include <exception>

namespace Kora::QY::detail {

// Runs `call` (answering a kernel result code); a raised failure answers its host code.
template <class Call>
int GuardKernel(const char* file, int line, Call&& call) {
  try {
    return call();
  } catch (const Kora::Error::Exception& e) {
    Kora::Error::Severe error = Kora::Error::Severe::Convert(e);
    error.AddSourcePlace(file, line);
    return error.askCode() != 0 ? error.askCode() : -1;
  } catch (const std::exception& e) {
    Kora::Error::Severe error = Kora::Error::Severe::Convert(e);
    error.AddSourcePlace(file, line);
    return error.askCode() != 0 ? error.askCode() : -1;
  }
}

}  // namespace Kora::QY::detail

#define QY_GUARD_KERNEL(expr) ::Kora::QY::detail::GuardKernel(__FILE__, __LINE__, [&]() -> int { return (expr); })
