// The call frame of the host's own automation classes ("QVOpen.Builder",
// "QVOpen.SelectObjectList", "QVOpen.Expression"): the same record, implementation, conversion
// and end as the libraries' bindings.
#pragma once

#include <kora/error.h>
#include <kora/jam.h>

#include <exception>

namespace Kora::JAM::host {

struct HostClass {
  const char* name;
  const char* superclass;
  void (*describe)(HostClass& host_class);  // the class description, after JAM_create_class
  JAM_type_class_s* type = nullptr;
  bool initialised = false;
};

void EnsureDescribed(HostClass& host_class);
// The status of a caught exception (reported above 65); rethrown, after the open call is ended
// with its code, when the runtime asks for it.
int ConvertCaught(std::exception& caught, const char* file, int line);

// Records the call (start and operands by `record`), runs the implementation and ends the call.
template <class Record, class Impl>
int Journalled(HostClass& host_class, const char* file, int line, Record&& record, Impl&& impl) {
  EnsureDescribed(host_class);
  int status = 0;
  try {
    record(host_class.type);
    JAM_end_of_arguments();
    status = impl();
  } catch (std::exception& caught) {
    status = ConvertCaught(caught, file, line);
  }
  JAM_end_call(status);
  return status;
}

}  // namespace Kora::JAM::host
