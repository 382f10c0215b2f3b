// Kernel calls of the part comparison: a kernel failure raised as an exception is caught where
// the call is made, turned into a host severe error stamped with the place, and released; the
// caller gets its code and goes on with its safe answer.
#pragma once

#include <gemkor/qw_edge_precision.h>
#include <gemkor/qw_entity.h>
#include <gemkor/qw_session.h>
#include <gemkor/qw_types.h>
#include <kora/error.h>

#include <exception>
#include <vector>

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

namespace Kora::QY::detail {

// The tags of a kernel topology list, the kernel's array released at once.
inline std::vector<int> AskTags(QW_ERROR_code_t (*ask)(int, int*, int**), int entity) {
  int n = 0;
  int* tags = nullptr;
  const int code = QY_GUARD_KERNEL(ask(entity, &n, &tags));
  std::vector<int> out;
  if (code == 0 && tags != nullptr) out.assign(tags, tags + n);
  if (tags != nullptr) QW_MEMORY_free(tags);
  return out;
}

// The kernel class of an entity; no entity or a failed ask answers the no-exact-curve class.
inline int ClassOf(int entity) {
  int cls = QW_EDGE_no_exact_curve_c;
  if (entity == 0 || QY_GUARD_KERNEL(QW_ENTITY_ask_class(entity, &cls)) != 0) return QW_EDGE_no_exact_curve_c;
  return cls;
}

}  // namespace Kora::QY::detail
