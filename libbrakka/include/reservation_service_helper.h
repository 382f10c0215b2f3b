// The reservation file of a session: the UIDs of the objects that data management checked out
// automatically, in the JSON file "CheckedOutObjects_<server port>" of the per-user folder
// "CheckedOutObjects", so that a session that crashes leaves a record for the next one to check in.
#pragma once

#include <brakka_export.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Kora {

class BRAKKA_EXPORT ReservationServiceHelper {
 public:
  // The interop server port of the session (0 without a session).
  static uint16_t GetInteropManagerServerPortId();
  // The path of the session's file as a new SM text (SM_free), null without a session.
  static char* GetCICOLockClearCurrentFileAddress();
  // Interactive sessions only: appends the UIDs that the file does not hold yet as one new
  // "CheckedOutObjects" array. A file that does not parse or cannot be written raises the JSON
  // reader's or writer's error.
  static void WriteAutoCheckedOutPartFilesToJSONFile(const std::vector<std::string>& uids);
  static void EraseCheckedInPartFilesFromCurrentSessionJSONFile(const std::vector<std::string>& uids);
  // Interactive sessions only: erases the first occurrence of each UID (an emptied array goes with
  // its member); the file is rewritten only when something was erased.
  static void EraseCheckedInPartFilesFromJSONFile(const std::vector<std::string>& uids, const char* path);
  // Appends every UID of the file of that name to the list (a file that does not parse adds
  // nothing); answers its path as a new SM text, also for a missing file, or null when the folder
  // cannot be listed.
  static char* GetCheckedOutFilesFromJSONFile(const char* file_name, std::vector<std::string>& uids);
  // Start-up: hands the files of sessions that no longer run (and the file under this session's
  // own port, which only a crashed session of that port can have left) to the reservation service
  // for check-in, and deletes each file whose check-in succeeded.
  static void ReadAutoCheckedOutPartFilesAndCheckInFiles();
};

}  // namespace Kora
