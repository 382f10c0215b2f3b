// The reservation files of sessions: written and erased as data management checks objects out and
// in, and handed to the reservation service at start-up when the session that wrote one is gone.
#include <interop/checkout_reservation_internal.h>
#include <kora/cfi.h>
#include <kora/dm_reservation.h>
#include <kora/env.h>
#include <kora/error.h>
#include <kora/interop_port_check.h>
#include <kora/mach.h>
#include <kora/rdebug.h>
#include <kora/sm.h>
#include <reservation_service_helper.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <locale>

namespace Kora {

namespace ReservationServiceHelperInternal {

namespace {

ServerPortFn g_server_port = nullptr;
bool g_noted_no_port = false;

constexpr const char* kTraceToken = "PDM_ReservationService";

void Trace(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Trace(const char* format, ...) {
  if (RDEBUG_ask_flag(kTraceToken, 1) != 1) return;
  va_list args;
  va_start(args, format);
  ERROR_vlprintf(format, args);
  va_end(args);
}

std::string Folder() { return System::GetQVApplicationSubfolder(kFolderName); }

std::string PathIn(const std::string& folder, const std::string& name) {
  std::string path;
  const int status = CFI_merge_filespec(folder.c_str(), name.c_str(), CFI_FILE_TYPE_NONE, &path);
  if (status != 0) ERROR_raise(__FILE__, __LINE__, status, "Cannot name the reservation file %s", name.c_str());
  return path;
}

// The session's own file; "" without a session.
std::string CurrentFile() {
  const uint16_t port = ReservationServiceHelper::GetInteropManagerServerPortId();
  if (port == 0) return "";
  return PathIn(Folder(), kFilePrefix + std::to_string(port));
}

bool Exists(const std::string& path) { return CFI_ask_file_exist(path.c_str()) == 0; }

Tree ReadIfThere(const std::string& path) {
  Tree tree;
  if (Exists(path)) boost::property_tree::read_json(path, tree);
  return tree;
}

void Write(const std::string& path, const Tree& tree) { boost::property_tree::write_json(path, tree, std::locale(), true); }

bool IsListable(const std::string& folder) {
  CFI_directory_s* listing = nullptr;
  if (CFI_open_directory(folder.c_str(), &listing) != 0) return false;
  CFI_close_directory(listing);
  return true;
}

// The port of a reservation file's name: "CheckedOutObjects_" and a port number in decimal, 0 for
// any other name. Other names in the folder are not reservation files; reading them as ports
// would hand unrelated files to the check-in.
long PortOfFileName(const std::string& name) {
  const std::string prefix = kFilePrefix;
  if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return 0;
  const std::string digits = name.substr(prefix.size());
  if (digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos) return 0;
  const long port = std::stol(digits);
  return port <= 65535 ? port : 0;
}

}  // namespace

void SetServerPortSource(ServerPortFn fn) {
  g_server_port = fn;
  g_noted_no_port = false;
}

void CollectOrphanedSessionPorts(CFI_directory_s* listing, std::vector<std::string>& ports) {
  std::vector<std::string> names;
  std::string name;
  while (CFI_read_next_directory_entry(listing, &name) == 0) names.push_back(name);
  for (const std::string& entry : names) {
    const long port = PortOfFileName(entry);
    if (port == 0 || INTEROP_check_if_server_port_is_valid(port)) continue;
    ports.push_back(entry.substr(std::string(kFilePrefix).size()));
  }
}

bool IsUIDInTree(const Tree& node, const std::string& uid) {
  for (const auto& [name, child] : node) {
    if (child.data() == uid) return true;
    if (IsUIDInTree(child, uid)) return true;
  }
  return false;
}

bool EraseUIDFromTree(Tree& node, const std::string& uid, bool& emptied) {
  bool erased = false;
  for (auto it = node.begin(); it != node.end(); ++it) {
    if (it->second.data() == uid) {
      node.erase(it);
      erased = true;
      break;
    }
    bool child_emptied = false;
    if (EraseUIDFromTree(it->second, uid, child_emptied)) {
      if (child_emptied) node.erase(it);
      erased = true;
      break;
    }
  }
  emptied = node.empty();
  return erased;
}

void CollectUIDsFromTree(const Tree& node, std::vector<std::string>& uids) {
  for (const auto& [name, child] : node) {
    if (!child.data().empty()) {
      uids.push_back(child.data());
    } else {
      CollectUIDsFromTree(child, uids);
    }
  }
}

}  // namespace ReservationServiceHelperInternal

namespace Internal = ReservationServiceHelperInternal;

uint16_t ReservationServiceHelper::GetInteropManagerServerPortId() {
  return Internal::g_server_port != nullptr ? Internal::g_server_port() : 0;
}

char* ReservationServiceHelper::GetCICOLockClearCurrentFileAddress() {
  const std::string path = Internal::CurrentFile();
  return path.empty() ? nullptr : SM_string_copy(path.c_str());
}

void ReservationServiceHelper::WriteAutoCheckedOutPartFilesToJSONFile(const std::vector<std::string>& uids) {
  if (!QKMGR__qk_is_interactive()) return;
  const std::string path = Internal::CurrentFile();
  if (path.empty()) {
    // Sessions without a server port would all share one file that no start-up could tell alive
    // from dead, so they record nothing: said once, since a crash then leaves objects checked out.
    if (!uids.empty() && !Internal::g_noted_no_port) {
      ERROR_lprintf("ReservationServiceHelper: the session serves no interop port, so the objects it checks out "
                    "are not recorded for a check-in after a crash\n");
      Internal::g_noted_no_port = true;
    }
    return;
  }
  Internal::Tree tree = Internal::ReadIfThere(path);
  Internal::Tree array;
  for (const std::string& uid : uids) {
    // Only what the file held before counts: a UID listed twice in one call is written twice. An
    // empty UID names nothing (and would match every array on erasing).
    if (uid.empty() || Internal::IsUIDInTree(tree, uid)) continue;
    Internal::Tree element;
    element.push_back({"File UID", Internal::Tree(uid)});
    array.push_back({"", element});
    Internal::Trace("ReservationServiceHelper::WriteAutoCheckedOutPartFilesToJSONFile WRITING uid=%s to JSON file %s\n",
                    uid.c_str(), path.c_str());
  }
  if (array.empty()) return;
  tree.push_back({"CheckedOutObjects", array});
  Internal::Write(path, tree);
}

void ReservationServiceHelper::EraseCheckedInPartFilesFromCurrentSessionJSONFile(const std::vector<std::string>& uids) {
  if (!QKMGR__qk_is_interactive()) return;
  const std::string path = Internal::CurrentFile();
  if (!path.empty()) EraseCheckedInPartFilesFromJSONFile(uids, path.c_str());
}

void ReservationServiceHelper::EraseCheckedInPartFilesFromJSONFile(const std::vector<std::string>& uids,
                                                                    const char* path) {
  if (!QKMGR__qk_is_interactive() || path == nullptr) return;
  Internal::Tree tree = Internal::ReadIfThere(path);
  bool erased = false;
  for (const std::string& uid : uids) {
    bool emptied = false;
    // An object or array node has empty data: an empty UID would take a whole array with it.
    if (uid.empty() || !Internal::EraseUIDFromTree(tree, uid, emptied)) continue;
    erased = true;
    Internal::Trace("ReservationServiceHelper::EraseCheckedInPartFilesFromJSONFile ERASING uid=%s from JSON file %s\n",
                    uid.c_str(), path);
  }
  if (erased) Internal::Write(path, tree);
}

char* ReservationServiceHelper::GetCheckedOutFilesFromJSONFile(const char* file_name, std::vector<std::string>& uids) {
  const std::string folder = Internal::Folder();
  if (!Internal::IsListable(folder)) return nullptr;
  const std::string path = Internal::PathIn(folder, file_name != nullptr ? file_name : "");
  if (Internal::Exists(path)) {
    try {
      Internal::Tree tree;
      boost::property_tree::read_json(path, tree);
      Internal::CollectUIDsFromTree(tree, uids);
    } catch (const boost::property_tree::json_parser_error&) {
      Internal::Trace("ReservationServiceHelper::GetCheckedOutFilesFromJSONFile unable to parse JSON file %s\n",
                      path.c_str());
    }
  }
  return SM_string_copy(path.c_str());
}

void ReservationServiceHelper::ReadAutoCheckedOutPartFilesAndCheckInFiles() {
  static const System::EnvironmentVariable keep_locks("QV_DO_NOT_CLEAR_CICO_LOCKS_ON_QV_CRASH");
  if (keep_locks.IsEnabled()) return;
  const bool cloud = DataManagement::Services::Cloud::Utils::IsConnectedWithCloudGateway();
  if (!RTENV_ask_qkmanager_active() && !cloud) return;
  if (!QKMGR__qk_is_interactive()) return;
  const std::string folder = Internal::Folder();
  CFI_directory_s* listing = nullptr;
  if (CFI_open_directory(folder.c_str(), &listing) != 0) return;
  std::vector<std::string> ports;
  Internal::CollectOrphanedSessionPorts(listing, ports);
  CFI_close_directory(listing);
  // This session has just bound its port and written nothing yet, and no two live sessions hold
  // one port: a file under its own port can only be a dead session's, left for it to check in.
  const std::string own = std::to_string(GetInteropManagerServerPortId());
  if (own != "0" && std::find(ports.begin(), ports.end(), own) == ports.end() &&
      Internal::Exists(Internal::PathIn(folder, Internal::kFilePrefix + own))) {
    ports.push_back(own);
  }
  std::vector<std::string> names;
  for (const std::string& port : ports) names.push_back(Internal::kFilePrefix + port);
  if (names.empty()) return;
  DataManagement::IReservationCheckIn* service = nullptr;
  if (cloud) {
    service = DataManagement::Application::Cloud::IReservationService::GetInterface();
  } else {
    service = DataManagement::Services::ServiceFactory::GetReservationService();
  }
  if (service == nullptr) return;
  // A file stays only while its objects may still be checked out: once they are checked in, a
  // later session (which may well serve the same port) must neither check them in again nor take
  // the file over as its own.
  for (const std::string& name : service->CheckInReservationFiles(names)) {
    const std::string path = Internal::PathIn(folder, name);
    if (CFI_delete_file(path.c_str(), 0) == 0) {
      Internal::Trace("ReservationServiceHelper::ReadAutoCheckedOutPartFilesAndCheckInFiles DELETED %s\n", path.c_str());
    }
  }
}

}  // namespace Kora
