// The stand-in's reservations: one record of checked-out objects behind the data-management and
// cloud reservation services, and the check-in of reservation files.
#include <kora/dm_reservation.h>
#include <kora/legacy_errors.h>
#include <kora/mach.h>
#include <stdlib.h>

// Boost's JSON parser still includes the bind header that announces its global placeholders.
#define BOOST_BIND_GLOBAL_PLACEHOLDERS
#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>
#include <filesystem>
#include <map>
#include <set>
#include <system_error>

namespace {

constexpr int kInteractiveEnvironment = 5;

struct Reservations {
  std::set<std::string> checked_out;
  std::map<std::string, std::vector<std::string>> check_ins;  // service -> file names handed over
  bool cloud_connected = false;
};

// Allocated on first use and never deleted, so the record stays usable while other static objects
// are destroyed at exit.
Reservations& State() {
  static Reservations* state = new Reservations;
  return *state;
}

// Walks the tree depth first and takes each non-empty value below the root, whatever its key:
// {"a": "X", "b": ["Y", ""]} gives X and Y. The layout of a reservation file therefore does not
// matter, but any other text in it is taken for a uid as well.
void CollectStrings(const boost::property_tree::ptree& node, std::vector<std::string>* uids) {
  for (const auto& [name, child] : node) {
    if (!child.data().empty()) uids->push_back(child.data());
    CollectStrings(child, uids);
  }
}

// Returns the names of the files that could be read, in the order given. A name missing from the
// result released nothing.
std::vector<std::string> CheckIn(const char* service, const std::vector<std::string>& file_names) {
  std::vector<std::string> done;
  const std::string folder = Kora::System::GetQVApplicationSubfolder("CheckedOutObjects");
  for (const std::string& name : file_names) {
    // Recorded before the name is checked, so DM_RESERVATION_ask_check_ins also shows names that
    // are then skipped.
    State().check_ins[service].push_back(name);
    // Only a plain name inside the folder is read: "b.json" goes on, "a/b.json" and ".." are
    // skipped.
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") continue;
    boost::property_tree::ptree tree;
    try {
      // A missing file and malformed JSON both throw here. The file is then left out of the result
      // and the loop goes on with the next name.
      boost::property_tree::read_json(folder + "/" + name, tree);
    } catch (const boost::property_tree::json_parser_error&) {
      continue;
    }
    std::vector<std::string> uids;
    CollectStrings(tree, &uids);
    // Erasing a uid that is not checked out does nothing, so a file may name objects released
    // earlier and still count as done.
    for (const std::string& uid : uids) State().checked_out.erase(uid);
    done.push_back(name);
  }
  return done;
}

class DataManagementReservations : public Kora::DataManagement::Services::IReservationService {
 public:
  std::vector<std::string> CheckInReservationFiles(const std::vector<std::string>& file_names) override {
    return CheckIn("dm", file_names);
  }
};

class CloudReservations : public Kora::DataManagement::Application::Cloud::IReservationService {
 public:
  std::vector<std::string> CheckInReservationFiles(const std::vector<std::string>& file_names) override {
    return CheckIn("cloud", file_names);
  }
};

}  // namespace

bool QKMGR__qk_is_interactive() { return RTENV_ask_env() == kInteractiveEnvironment; }

// With QK_APPLICATION_DATA_DIR set to /data, the name "CheckedOutObjects" gives
// /data/CheckedOutObjects. Without it the folder lies under HOME, or under the current directory
// if HOME is unset too.
std::string Kora::System::GetQVApplicationSubfolder(const char* name) {
  const char* base = std::getenv("QK_APPLICATION_DATA_DIR");
  std::string folder;
  if (base != nullptr && *base != '\0') {
    folder = base;
  } else {
    const char* home = std::getenv("HOME");
    folder = std::string(home != nullptr ? home : ".") + "/.qk_application_data";
  }
  folder += "/";
  folder += name != nullptr ? name : "";
  std::error_code ignored;
  // The error code overload does not throw when the folder cannot be made. The path is returned
  // all the same, and reading a file from it then fails in CheckIn.
  std::filesystem::create_directories(folder, ignored);
  return folder;
}

namespace Kora::DataManagement {

Services::IReservationService* Services::ServiceFactory::GetReservationService() {
  static DataManagementReservations service;
  return RTENV_ask_qkmanager_active() ? &service : nullptr;
}

bool Services::Cloud::Utils::IsConnectedWithCloudGateway() { return State().cloud_connected; }

Application::Cloud::IReservationService* Application::Cloud::IReservationService::GetInterface() {
  static CloudReservations service;
  return State().cloud_connected ? &service : nullptr;
}

}  // namespace Kora::DataManagement

void DM_RESERVATION_check_out(const char* uid) {
  // A set holds the uids, so checking an object out twice still takes one check-in to release it.
  if (uid != nullptr && *uid != '\0') State().checked_out.insert(uid);
}

bool DM_RESERVATION_is_checked_out(const char* uid) { return uid != nullptr && State().checked_out.count(uid) != 0; }

void DM_RESERVATION_set_cloud_connected(bool connected) { State().cloud_connected = connected; }

std::vector<std::string> DM_RESERVATION_ask_check_ins(const char* service) {
  // Found rather than indexed, so asking for an unknown service adds no entry. The keys in use are
  // "dm" and "cloud".
  const auto found = State().check_ins.find(service != nullptr ? service : "");
  return found != State().check_ins.end() ? found->second : std::vector<std::string>{};
}

// Assigned in place, so references from State() stay valid. The cloud connection is dropped along
// with the records.
void DM_RESERVATION_reset() { State() = Reservations{}; }
