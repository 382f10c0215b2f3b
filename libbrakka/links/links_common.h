// Small pieces every link query shares: the empty-text test and the reporting of a failure a
// query survives, stamped with the module and line that caught it.
#pragma once

#include <kora/error.h>

#include <exception>

namespace Kora::Assy::Linkra {

// Whether a host text is missing or empty.
inline bool IsEmpty(const char* text) { return text == nullptr || *text == '\0'; }

// The failure as a severe host error with the place that caught it added.
inline Kora::Error::Severe StampedSevere(const std::exception& error, const char* unit, int line) {
  Kora::Error::Severe severe = Kora::Error::Severe::Convert(error);
  severe.AddSourcePlace(unit, line);
  return severe;
}

// Reports a failure the query goes on without.
inline void ReportStamped(const std::exception& error, const char* unit, int line) {
  StampedSevere(error, unit, line).Report();
}

}  // namespace Kora::Assy::Linkra
