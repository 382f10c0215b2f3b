// Reservations of data-management objects: what the session checked out, and the check-in of the
// objects that a crashed session recorded in its reservation files (JSON files of the per-user
// folder "CheckedOutObjects", each string value in them a UID). Data management reaches the
// reservations through its reservation service, or through the cloud gateway's when the session
// is connected with it; both services work on one record of reservations.
#pragma once

#include <kora/dm_services.h>

#include <string>
#include <vector>

// Whether the host session is interactive (the interactive application's run-time environment).
bool QKMGR__qk_is_interactive();

namespace Kora::System {
// The per-user application folder of that name, made when missing: "<base>/<name>", the base being
// QK_APPLICATION_DATA_DIR when set and not empty, else "$HOME/.qk_application_data".
std::string GetQVApplicationSubfolder(const char* name);
}  // namespace Kora::System

namespace Kora::DataManagement {

// A check-in of reservation files: each file name (no path) names a file of the per-user folder
// "CheckedOutObjects"; every UID in it that is checked out is checked in. Answers the names of the
// files whose check-in succeeded (a file that is missing or does not read as JSON fails).
class IReservationCheckIn {
 public:
  virtual ~IReservationCheckIn() = default;
  virtual std::vector<std::string> CheckInReservationFiles(const std::vector<std::string>& file_names) = 0;
};

namespace Services {
class IReservationService : public IReservationCheckIn {};
namespace Cloud::Utils {
bool IsConnectedWithCloudGateway();
}  // namespace Cloud::Utils
}  // namespace Services

namespace Application::Cloud {
class IReservationService : public IReservationCheckIn {
 public:
  // Null unless the session is connected with the cloud gateway.
  static IReservationService* GetInterface();
};
}  // namespace Application::Cloud

}  // namespace Kora::DataManagement

// ---- The stand-in's reservations ----------------------------------------------------------------
// Checks the object of the UID out (as data management's automatic check-out does).
void DM_RESERVATION_check_out(const char* uid);
bool DM_RESERVATION_is_checked_out(const char* uid);
// Whether the session is connected with the cloud gateway (off at start and after a reset).
void DM_RESERVATION_set_cloud_connected(bool connected);
// The file names each service was handed, in order ("dm" or "cloud").
std::vector<std::string> DM_RESERVATION_ask_check_ins(const char* service);
// Forgets every reservation and check-in, and disconnects the cloud gateway.
void DM_RESERVATION_reset();
