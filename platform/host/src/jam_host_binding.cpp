// The call frame of the host's own automation classes: class description on first use and the
// conversion of caught exceptions into statuses.
#include "jam_host_binding.h"

namespace Kora::JAM::host {

void EnsureDescribed(HostClass& host_class) {
  if (host_class.initialised) return;
  host_class.initialised = true;
  JAM_lookup_or_create_class(host_class.superclass);
  host_class.type = JAM_create_class(host_class.name, host_class.superclass);
  if (host_class.describe != nullptr) host_class.describe(host_class);
}

int ConvertCaught(std::exception& caught, const char* file, int line) {
  Kora::Error::Severe converted(0, "");
  Kora::Error::Exception* error = dynamic_cast<Kora::Error::Exception*>(&caught);
  if (error == nullptr) {
    converted = Kora::Error::Severe::Convert(caught);
    error = &converted;
  }
  error->AddSourcePlace(file, line);
  const int code = error->askCode();
  if (JAM_had_exception(code)) {
    JAM_end_call(code);
    error->Rethrow();
  }
  if (code > JAM_GUARD_STATUS) error->Report();
  return code;
}

}  // namespace Kora::JAM::host
