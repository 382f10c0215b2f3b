// The modelling debug log kept around one range query of the closest-point and minimum-distance
// routines while the host's "MASS_properties" debug flag is on at level 1.
#pragma once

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

}  // namespace Kora::QX
