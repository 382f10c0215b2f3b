// What the range queries of the closest-point and minimum-distance routines share: the modelling
// debug log kept around one query while the host's "MASS_properties" debug flag is on at level 1,
// and the reading of a query the kernel refuses.
#pragma once

#include <gemkor/ki.h>
#include <kora/error.h>
#include <kora/tag.h>

namespace Kora::QX {

// Opens the log as it is made and stops it as it goes (on every path, exceptions included). The
// log is named from the kernel routine, a name unique to the host and the queried entity's tag
// ("<routine>_<unique>_<tag>"), so that each query keeps a report of its own. Nothing is logged
// while the flag is off; a log that cannot be opened leaves the query to run without one.
class RangeDebugLog {
 public:
  RangeDebugLog(const char* routine, tag_t entity);
  ~RangeDebugLog();
  RangeDebugLog(const RangeDebugLog&) = delete;
  RangeDebugLog& operator=(const RangeDebugLog&) = delete;

 private:
  bool open_ = false;
};

// The code of a range call: its answer, or the kernel's code when the kernel's error handler raised
// the failure (any other error passes). The routines read any failure as nothing found.
template <class Call>
int RangeCallCode(Call call) {
  try {
    return call();
  } catch (const Kora::Error::Exception& error) {
    if (!KI_is_gemkor_error(error.askCode())) throw;
    return error.askCode();
  }
}

}  // namespace Kora::QX
