// The interop session object: start-up, its entry under the running applications, the applications
// it offers and the parts changed since their last translation.
#include <kora/dm_reservation.h>
#include <kora/legacy_errors.h>
#include <kora/part.h>
#include <kora/part_state.h>
#include <kora/rdebug.h>
#include <kora/rm_records.h>
#include <kora/version_info.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "interop_fixture.h"

namespace interop_test {
namespace {

using namespace Kora;

// Builds the prefix the session's own registry names carry. The release number is asked at run
// time, so expected names such as Label() + " 4" hold for whatever release the library reports.
std::string Label() { return "Pelorin V" + std::to_string(System::VersionInformation::GetLegacyQKReleaseVersion()); }

// A listening socket at a free loopback port: a running application for the session to find.
class RunningApplication {
 public:
  // The qualified call below picks the base class's init_object even if QKINTEROP has one of its
  // own. Type 1 keeps this object apart from the session under test, which the tests look up by
  // type 0.
  RunningApplication() {
    port_ = INTEROP_ask_free_port();
    // A second session of interop type 1 serves the port as another process would.
    session_ = static_cast<QKINTEROP*>(OM_create_object(QKINTEROPClassId));
    session_->INTEROP::init_object(nullptr, 1, true, port_, nullptr);
  }
  // The helper owns the object it created, so a pointer taken from session() must not be used
  // after the helper is gone.
  ~RunningApplication() { OM_delete_object(session_); }
  uint16_t port() const { return port_; }
  QKINTEROP* session() const { return session_; }

 private:
  uint16_t port_ = 0;
  QKINTEROP* session_ = nullptr;
};

using InteropSessionTest = InteropTest;

// The next number is one above the highest under the session's own label, and gaps are not filled:
// 1 and 3 are taken, so the session gets 4, not 2. The 7 belongs to another label and does not
// count.
TEST_F(InteropSessionTest, StartAnnouncesThePortUnderTheNextInstanceNumber) {
  StoreInt(QKINTEROP_RUNNING_APPLICATIONS_KEY, Label() + " 1", 9001);
  StoreInt(QKINTEROP_RUNNING_APPLICATIONS_KEY, Label() + " 3", 9003);
  StoreInt(QKINTEROP_RUNNING_APPLICATIONS_KEY, "QK/Manager V" +
               std::to_string(System::VersionInformation::GetLegacyQKReleaseVersion()) + " 7", 9007);
  const uint16_t port = INTEROP_ask_free_port();
  QKINTEROP* session = Start(port);
  ASSERT_NE(session, nullptr);
  EXPECT_EQ(INTEROP_lookup_by_type(0), session);
  EXPECT_EQ(session->get_server_port(), port);
  EXPECT_EQ(IntValues(QKINTEROP_RUNNING_APPLICATIONS_KEY).at(Label() + " 4"), port);
  EXPECT_NE(SYSLOG_ask_contents().find("QKINTEROP: Registering modified function\n"), std::string::npos);
  // A second start keeps the one session.
  EXPECT_EQ(Start(port), session);

  // Withdrawing takes away the session's own value alone; the three values stored at the start
  // must all survive.
  session->delete_port_number_in_file();
  EXPECT_EQ(IntValues(QKINTEROP_RUNNING_APPLICATIONS_KEY).count(Label() + " 4"), 0u);
  EXPECT_EQ(IntValues(QKINTEROP_RUNNING_APPLICATIONS_KEY).size(), 3u);
}

TEST_F(InteropSessionTest, WithoutPortNothingIsAnnounced) {
  // The foreign value holds 0, the same number as the port of a session that serves none. A
  // removal that went by port number alone would delete it, and the count below would show that.
  StoreInt(QKINTEROP_RUNNING_APPLICATIONS_KEY, "Other 1", 0);
  QKINTEROP* session = Start(0);
  EXPECT_EQ(session->get_server_port(), 0);
  session->delete_port_number_in_file();
  const auto values = IntValues(QKINTEROP_RUNNING_APPLICATIONS_KEY);
  ASSERT_EQ(values.size(), 1u);
  EXPECT_EQ(values.count("Other 1"), 1u);
}

TEST_F(InteropSessionTest, RegistryWriteFailureIsOnlyLogged) {
  // A registry file that cannot be replaced (a folder stands at its name).
  setenv("QK_REGISTRY_FILE", dir_.c_str(), 1);
  QKINTEROP* session = Start(INTEROP_ask_free_port());
  ASSERT_NE(session, nullptr);
  EXPECT_NE(SYSLOG_ask_contents().find("QKINTEROP: Failed to write port number in Registry \n"), std::string::npos);
  std::vector<INTEROP_app_info_s> list;
  // The one entry left is the bookmark file, which the list offers without needing the registry.
  EXPECT_EQ(session->ask_applications(&list, 0, nullptr), 1);
  // The lock file's name is the folder's name with a suffix, so it lies beside the folder and not
  // in it. Removing the folder would leave it behind.
  std::filesystem::remove(dir_ + ".lock");
}

TEST_F(InteropSessionTest, InstanceNumbersAreParsedWithinBounds) {
  using QKINTEROPInternal::HighestInstanceNumber;
  const std::string label = "Pelorin V42";
  // A name counts when it is the label, a space and a number. That leaves 2 and 5 here; "Pelorin
  // V41 9" and "Pelorin 8" do not start with the label.
  EXPECT_EQ(HighestInstanceNumber({"Pelorin V42 2", "Pelorin V42 5", "Pelorin V41 9", "Pelorin 8"}, label), 5);
  EXPECT_EQ(HighestInstanceNumber({"Pelorin 8", "Other 3"}, "Pelorin"), 8);
  // Names made by other processes: far too long, numbers past an int, no number at all.
  const std::string long_name = label + " " + std::string(5000, '7');
  // Zero means that no name counted, so a session numbering itself from this list would start at
  // 1.
  EXPECT_EQ(HighestInstanceNumber({long_name, "Pelorin V42 99999999999999999999", "Pelorin V42 x", "", " "}, label), 0);
  // The digits amount to 6, yet the name is passed over: it is 12 + 390 + 1 = 403 characters long,
  // so length rules it out, not value.
  EXPECT_EQ(HighestInstanceNumber({"Pelorin V42 " + std::string(390, '0') + "6"}, label), 0);
}

TEST_F(InteropSessionTest, SessionIdentifierKeepsNoMarkupCharacters) {
  // Each of the three markup characters becomes an underscore, which keeps the length of the node
  // name; the two numbers follow, separated by spaces.
  EXPECT_EQ(QKINTEROPInternal::MakeSessionId("<box&a>", 12, 345u), "_box_a_ 12 345");
  QKINTEROP* session = Start(0);
  // Searching backwards from position 0 can match only at the very start, so this is a "starts
  // with" test. The last part of the identifier differs between sessions and is left open.
  EXPECT_EQ(std::string(session->get_session_id()).rfind(MACH_ask_nodename() + " " + std::to_string(getpid()) + " ", 0),
            0u);
}

// The injected code must come out of the start unchanged. A start that fails must also leave
// nothing half made, neither under its type nor among the objects of the class.
TEST_F(InteropSessionTest, MissingProcessIdentifierFailsTheStart) {
  FM_set_process_id_failure(123456);
  EXPECT_EQ(ErrorCodeOf([&] { Start(0); }), 123456);
  EXPECT_EQ(INTEROP_lookup_by_type(0), nullptr);
  EXPECT_TRUE(OM_ask_objects_of_class(QKINTEROPClassId, false).empty());
}

TEST_F(InteropSessionTest, ErrorTableIsRegistered) {
  Start(0);
  EXPECT_EQ(ERROR_decode(QKINTEROP_ERR_PAX_OPEN), "Failed to open the requested pax file");
  EXPECT_EQ(ERROR_decode(QKINTEROP_ERR_BOOKMARK_INPUT),
            "Failed to input bookmark when responding to request from another application");
}

std::vector<std::string> Names(const std::vector<INTEROP_app_info_s>& list) {
  std::vector<std::string> names;
  for (const auto& e : list) names.push_back(e.name);
  return names;
}

// Each stored value stands for one reason to offer or drop an entry: a live session, a port nobody
// listens on, a managed session, and a value that is no number. Together with the fixed bookmark
// entry, only the live one remains.
TEST_F(InteropSessionTest, ApplicationsOfferRunningSessionsAndDropDeadOnes) {
  RunningApplication other;
  const uint16_t dead = INTEROP_ask_free_port();
  StoreInt(QKINTEROP_RUNNING_APPLICATIONS_KEY, "Pelorin V41 1", other.port());
  StoreInt(QKINTEROP_RUNNING_APPLICATIONS_KEY, "Pelorin V41 2", dead);
  // This value carries a port that does answer, so it is left out for its name and not for being
  // dead. The second half of the test relies on it still being there.
  StoreInt(QKINTEROP_RUNNING_APPLICATIONS_KEY, "QK/Manager V41 1", other.port());
  StoreString(QKINTEROP_RUNNING_APPLICATIONS_KEY, "Not a port", "x");
  const uint16_t own = INTEROP_ask_free_port();
  QKINTEROP* session = Start(own);

  std::vector<INTEROP_app_info_s> list;
  ASSERT_EQ(session->ask_applications(&list, 0, nullptr), 2);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"Bookmark File", "Pelorin V41 1"}));
  EXPECT_EQ(list[1].port, other.port());
  // The record passed in has zero for its number, so the port in the answer has to come from
  // looking up the name.
  EXPECT_EQ(session->get_port_for_app({"Pelorin V41 1", false, 0, ""}), other.port());
  const auto values = IntValues(QKINTEROP_RUNNING_APPLICATIONS_KEY);
  EXPECT_EQ(values.count("Pelorin V41 2"), 0u) << "a session that no longer listens is forgotten";
  EXPECT_EQ(values.count(Label() + " 1"), 1u) << "the session's own entry is kept and not offered";

  // With data management the managed sessions are offered instead.
  RTENV_set_qkmanager_active(true);
  // The same list is used again and must be refilled, not extended: had the call appended, entry 1
  // would still be the unmanaged session.
  ASSERT_EQ(session->ask_applications(&list, 0, nullptr), 2);
  EXPECT_EQ(list[1].name, "QK/Manager V41 1");
}

TEST_F(InteropSessionTest, ListingApplicationsDoesNotDisturbTheSessionsItFinds) {
  RunningApplication other;
  StoreInt(QKINTEROP_RUNNING_APPLICATIONS_KEY, "Pelorin V41 1", other.port());
  QKINTEROP* session = Start(INTEROP_ask_free_port());
  std::vector<INTEROP_app_info_s> list;
  ASSERT_EQ(session->ask_applications(&list, 0, nullptr), 2);
  // The check that the other session still listens reaches it as a connection without a message.
  bool served = true;
  // The other session must take the bare connection as neither a message nor an error. The flag
  // starts as true, so a false afterwards can come only from the call.
  EXPECT_EQ(ErrorCodeOf([&] { served = INTEROP_serve_one_message(other.session(), 200); }), 0);
  EXPECT_FALSE(served);
}

TEST_F(InteropSessionTest, ViewerPortAndInstalledApplications) {
  QKINTEROP* session = Start(0);
  const std::string program = dir_ + "/viewer.exe";
  // Any content will do, since the test looks only at whether the file exists. The entry "Gone"
  // names a missing file and so is not offered.
  std::ofstream(program) << "program";
  StoreString(QKINTEROP_INSTALLED_APPLICATIONS_KEY, "Pelorin Viewer", program);
  StoreString(QKINTEROP_INSTALLED_APPLICATIONS_KEY, "Gone", dir_ + "/missing.exe");

  setenv("QKPV_INTEROP_PORT", "65536", 1);  // no port in its low 16 bits: the registry is read
  std::vector<INTEROP_app_info_s> list;
  ASSERT_EQ(session->ask_applications(&list, 0, nullptr), 2);
  EXPECT_EQ(list[1].name, "Pelorin Viewer");
  EXPECT_EQ(list[1].program, program);
  // The installed programs stay in the registry, but under data management the viewer is offered
  // under its managed name.
  RTENV_set_qkmanager_active(true);
  ASSERT_EQ(session->ask_applications(&list, 0, nullptr), 2);
  EXPECT_EQ(list[1].name, "QK/Manager Viewer");

  // An application named on the command line stands in for the installed ones.
  RunningApplication named;
  // The option is put in a writable buffer because argv holds pointers to non-const char, which a
  // string literal cannot supply.
  char option[64];
  std::snprintf(option, sizeof option, "-interop_app=Named:%u", unsigned{named.port()});
  char* argv[] = {option};
  // Two entries again, so the named application replaces the installed viewer and is not added to
  // it.
  ASSERT_EQ(session->ask_applications(&list, 1, argv), 2);
  EXPECT_EQ(list[1].name, "Named");

  setenv("QKPV_INTEROP_PORT", "70001", 1);  // 70001 & 0xFFFF = 4465
  setenv("QKPV_INTEROP_PROGRAM", program.c_str(), 1);
  // Data management is still on and the installed programs are still registered, yet neither
  // shows: a usable port in the environment comes first. The test starts nothing on port 4465, so
  // this entry does not depend on a listener.
  ASSERT_EQ(session->ask_applications(&list, 0, nullptr), 2);
  EXPECT_EQ(list[1].name, "Lumivue");
  EXPECT_TRUE(list[1].flag);
  EXPECT_EQ(list[1].port, 4465);
  EXPECT_EQ(list[1].program, program);
}

TEST_F(InteropSessionTest, ChangedBodiesMarkTheirPartModified) {
  const solids_fixture::SolidEntities solids = MakeSolids(MakeBlock(), 1);
  const tag_t occurrence = Occurrence(solids.body);
  // The steps up to the first counted change each break one condition at a time: the wrong kind of
  // object, then a sleeping body, then the wrong kind of change. The result stays null, not an
  // empty set, until something counts.
  RM_set_sleep_state(solids.body, true);
  QKINTEROP* session = Start(0);
  EXPECT_EQ(session->get_modified_parts(), nullptr);
  PART_note_object_modified(occurrence);
  EXPECT_EQ(session->get_modified_parts(), nullptr) << "occurrences do not count";
  // Calling the callback directly allows the kind of change to be chosen;
  // PART_note_object_modified goes through the function the session registered.
  QKINTEROP_entity_modified_cb(solids.body, RM_MODIFIED_CHANGED, session);
  EXPECT_EQ(session->get_modified_parts(), nullptr) << "a sleeping body does not count";
  RM_set_sleep_state(solids.body, false);
  QKINTEROP_entity_modified_cb(solids.body, RM_MODIFIED_DELETED, session);
  EXPECT_EQ(session->get_modified_parts(), nullptr) << "only creation and changes count";
  PART_note_object_modified(solids.body);
  // The repeated change must not add the part twice; the member list below holds it once.
  PART_note_object_modified(solids.body);
  ASSERT_NE(session->get_modified_parts(), nullptr);
  EXPECT_EQ(session->get_modified_parts()->Members(), std::vector<tag_t>{part_});

  // Once the session is gone, changes reach nothing.
  QKINTEROPInternal::Reset();
  // There is nothing to expect here beyond a normal return. If the registration outlived the
  // session, this call would hand the callback a session that no longer exists.
  PART_note_object_modified(solids.body);
}

TEST_F(InteropSessionTest, VersionOfAPartIsItsTemporaryTranslations) {
  QKINTEROP* session = Start(0);
  // Zero is the answer in two different cases: here the session has no map yet, and at the end of
  // the test the map exists but lacks the part.
  EXPECT_EQ(session->get_version_for_part(part_), 0);
  OM_tag_int_map* versions = OM_tag_int_mapFactory::create(nullptr);
  OM_set_pointer(session, QKINTEROP::jt_versionsAttId, versions);
  versions->Insert(part_, 3);
  EXPECT_EQ(session->get_version_for_part(part_), 3);
  EXPECT_EQ(session->get_version_for_part(part_ + 1), 0);
}

// It stands at namespace scope so that the lambdas can reach it without a capture.
int g_file_opens = 0;

TEST_F(InteropSessionTest, FileOpenOperationsCallTheHostsCallbacks) {
  // Set back because the variable keeps its value when the tests are repeated in one process.
  g_file_opens = 0;
  // The steps 1 and 10 tell the two callbacks apart in one sum: 11 means each ran once, while 2 or
  // 20 would mean that one ran in place of the other.
  QKINTEROP_init_module(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, [] { g_file_opens += 1; },
                        [] { g_file_opens += 10; });
  QKINTEROP_begin_file_open_op();
  QKINTEROP_end_file_open_op();
  EXPECT_EQ(g_file_opens, 11);
  EXPECT_TRUE(SYSLOG_ask_contents().find("Registering modified function") == std::string::npos)
      << "without a context the session does not follow changes";
}

TEST_F(InteropSessionTest, TemporaryFoldersAreTidiedByPort) {
  QKINTEROP* session = Start(INTEROP_ask_free_port());
  const std::string folder = session->establish_tmp_dir("QKPV", QKINTEROP_TMP_DIRECTORIES_KEY);
  ASSERT_TRUE(std::filesystem::is_directory(folder));
  EXPECT_EQ(folder.rfind(dir_ + "/tmp/", 0), 0u);
  // The registry remembers each folder by its path, with the port of the session that made it as
  // the value.
  EXPECT_EQ(IntValues(QKINTEROP_TMP_DIRECTORIES_KEY).at(folder), session->get_server_port());
  session->tidy_tmp_dir();
  EXPECT_FALSE(std::filesystem::exists(folder));
  EXPECT_TRUE(IntValues(QKINTEROP_TMP_DIRECTORIES_KEY).empty());
}

// A folder made as another process's session would make it under the test's temporary directory.
std::string FolderOfProcess(const std::string& tmp, pid_t pid, uint16_t port) {
  // The name carries the owner's process and port, for example QKPV_812_0_ and six characters for
  // process 812 without a port. mkdtemp writes the final name into the string itself, so the
  // pattern is also the result; an empty result means failure, which the caller must check.
  std::string pattern = tmp + "/QKPV_" + std::to_string(pid) + "_" + std::to_string(port) + "_XXXXXX";
  return mkdtemp(pattern.data()) != nullptr ? pattern : "";
}

TEST_F(InteropSessionTest, TidyPassesOverFoldersOfOtherRunningSessions) {
  QKINTEROP* session = Start(0);
  const std::string own = session->establish_tmp_dir("QKPV", QKINTEROP_TMP_DIRECTORIES_KEY);
  // Another running session without a port (the test's parent process stands for it), and one that
  // has ended.
  const std::string live = FolderOfProcess(dir_ + "/tmp", getppid(), 0);
  // This yields a process number that is known to have ended. The child leaves with _exit so that
  // it runs none of the test program's exit handlers, and waitpid is needed because an ended child
  // keeps its number until it is waited for.
  const pid_t ended = fork();
  if (ended == 0) _exit(0);
  ASSERT_GT(ended, 0);
  waitpid(ended, nullptr, 0);
  const std::string orphan = FolderOfProcess(dir_ + "/tmp", ended, 0);
  ASSERT_FALSE(live.empty());
  ASSERT_FALSE(orphan.empty());
  // Both folders are stored with port 0, as is the session's own, so the port cannot tell them
  // apart. What differs is whether the process in the folder's name still runs.
  StoreInt(QKINTEROP_TMP_DIRECTORIES_KEY, live, 0);
  StoreInt(QKINTEROP_TMP_DIRECTORIES_KEY, orphan, 0);

  session->tidy_tmp_dir();
  EXPECT_FALSE(std::filesystem::exists(own));
  EXPECT_FALSE(std::filesystem::exists(orphan));
  EXPECT_TRUE(std::filesystem::is_directory(live));
  EXPECT_EQ(IntValues(QKINTEROP_TMP_DIRECTORIES_KEY), (std::map<std::string, int>{{live, 0}}));
  // The session makes a new folder when it needs one again.
  const std::string again = session->establish_tmp_dir("QKPV", QKINTEROP_TMP_DIRECTORIES_KEY);
  EXPECT_TRUE(std::filesystem::is_directory(again));
  // Tidying rightly leaves this folder alone, so the test removes it itself.
  std::filesystem::remove_all(live);
}

TEST_F(InteropSessionTest, AnEndingSessionLeavesNeitherItsValueNorItsFolder) {
  StoreInt(QKINTEROP_RUNNING_APPLICATIONS_KEY, "Pelorin V41 1", 4242);
  QKINTEROP* session = Start(INTEROP_ask_free_port());
  const std::string folder = session->establish_tmp_dir("QKPV", QKINTEROP_TMP_DIRECTORIES_KEY);
  ASSERT_EQ(IntValues(QKINTEROP_RUNNING_APPLICATIONS_KEY).count(Label() + " 1"), 1u);
  // Ending the session withdraws its value and its folder without a separate call. The neighbour's
  // value stays.
  QKINTEROPInternal::Reset();
  EXPECT_EQ(IntValues(QKINTEROP_RUNNING_APPLICATIONS_KEY), (std::map<std::string, int>{{"Pelorin V41 1", 4242}}));
  EXPECT_FALSE(std::filesystem::exists(folder));
  EXPECT_TRUE(IntValues(QKINTEROP_TMP_DIRECTORIES_KEY).empty());
}

TEST_F(InteropSessionTest, AnnouncementNeverReplacesAnotherSessionsValue) {
  // 2147483647 is the largest 32-bit int, so there is no next instance number. The session then
  // announces nothing and logs the failure, and the existing value keeps its port.
  const std::string last = Label() + " 2147483647";
  StoreInt(QKINTEROP_RUNNING_APPLICATIONS_KEY, last, 9999);
  Start(INTEROP_ask_free_port());
  EXPECT_EQ(IntValues(QKINTEROP_RUNNING_APPLICATIONS_KEY), (std::map<std::string, int>{{last, 9999}}));
  EXPECT_NE(SYSLOG_ask_contents().find("QKINTEROP: Failed to write port number in Registry \n"), std::string::npos);

  // Of two stores of one new name, the second finds it held.
  const REG_key key(QKINTEROP_RUNNING_APPLICATIONS_KEY);
  // The store only creates: the second call reports the name as held and leaves the value at 1.
  // Two sessions that pick the same number at the same moment therefore cannot overwrite each
  // other.
  EXPECT_EQ(REG_store_new_int(key.get(), "Pelorin V41 5", 1), 0);
  EXPECT_EQ(REG_store_new_int(key.get(), "Pelorin V41 5", 2), REG_ERR_EXISTS);
  EXPECT_EQ(IntValues(QKINTEROP_RUNNING_APPLICATIONS_KEY).at("Pelorin V41 5"), 1);
}

TEST_F(InteropSessionTest, APortHeldElsewhereLeavesTheSessionUnannounced) {
  const uint16_t port = INTEROP_ask_free_port();
  // The holder must be listening before the session starts, so that the session finds its port
  // taken.
  const int holder = socket(AF_INET, SOCK_STREAM, 0);
  const sockaddr_in address = LoopbackAddress(port);
  ASSERT_EQ(bind(holder, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(holder, 1), 0);

  QKINTEROP* session = nullptr;
  EXPECT_EQ(ErrorCodeOf([&] { session = Start(port); }), 0);
  // Closed before the assertion that can leave the test early.
  close(holder);
  ASSERT_NE(session, nullptr);
  // The session falls back to port 0, just as if it had been started without one, and so writes no
  // value. The start itself still succeeds and raises nothing.
  EXPECT_EQ(session->get_server_port(), 0);
  EXPECT_EQ(INTEROP_lookup_by_type(0), session);
  EXPECT_TRUE(IntValues(QKINTEROP_RUNNING_APPLICATIONS_KEY).empty());
  EXPECT_NE(SYSLOG_ask_contents().find("QKINTEROP: Cannot serve interop port " + std::to_string(port)),
            std::string::npos);
  // The host modules' handlers are registered all the same.
  void* data = nullptr;
  EXPECT_NE(session->get_socket_reader()->ask_filename_handler(CFI_FILE_TYPE_PART, &data), nullptr);
}

TEST_F(InteropSessionTest, TraceNeedsItsToken) {
  Start(0);
  QKINTEROP_trace("hidden %d", 1);
  // Tracing needs both the general switch and the named flag. The first call, made before either
  // was set, must leave nothing in the log.
  RDEBUG__enabled = true;
  RDEBUG_set_flag("QKINTEROP_TRACE", 1);
  QKINTEROP_trace("shown %d", 2);
  QKINTEROP_trace("ended %d\n", 3);
  // Switched off before the checks, so that later tests in the same process are not traced.
  RDEBUG_clear_all();
  RDEBUG__enabled = false;
  EXPECT_EQ(SYSLOG_ask_contents().find("hidden"), std::string::npos);
  EXPECT_NE(SYSLOG_ask_contents().find("QKINTEROP: shown 2\nQKINTEROP: ended 3\n"), std::string::npos);
  EXPECT_EQ(SYSLOG_ask_contents().find("ended 3\n\n"), std::string::npos) << "a line break of its own";
}

TEST_F(InteropSessionTest, StartChecksInWhatACrashedSessionOfItsOwnPortLeftCheckedOut) {
  // An interactive session under data management, whose reservation files lie in the test's folder.
  struct Restore {
    // A destructor does this because a failed ASSERT returns from the test at once; the next test
    // must not find a managed, interactive environment.
    ~Restore() {
      RTENV_set_env(0);
      DM_RESERVATION_reset();
    }
  } restore;
  setenv("QK_APPLICATION_DATA_DIR", dir_.c_str(), 1);
  RTENV_set_env(5);
  RTENV_set_qkmanager_active(true);
  DM_RESERVATION_reset();
  DM_RESERVATION_check_out("u1");
  const uint16_t port = INTEROP_ask_free_port();
  // The port in the file's name is what ties the file to a session, so the file must be written
  // for the very port the session is about to serve.
  const std::string file = dir_ + "/CheckedOutObjects/CheckedOutObjects_" + std::to_string(port);
  std::filesystem::create_directories(dir_ + "/CheckedOutObjects");
  // The file names the same object that was checked out above, so it looks like what a session
  // that ended early would leave.
  std::ofstream(file) << R"({"CheckedOutObjects":[{"File UID":"u1"}]})";

  // The port is the session's own only once it serves it: a file judged before that would look
  // like a running session's and be kept.
  QKINTEROP* session = Start(port);
  ASSERT_NE(session, nullptr);
  ASSERT_EQ(session->get_server_port(), port);
  // The check-in is recorded under the file's own name, the object is free again, and the file is
  // gone, so a later start finds nothing to repeat.
  EXPECT_EQ(DM_RESERVATION_ask_check_ins("dm"), std::vector<std::string>{"CheckedOutObjects_" + std::to_string(port)});
  EXPECT_FALSE(DM_RESERVATION_is_checked_out("u1"));
  EXPECT_FALSE(std::filesystem::exists(file));
}

}  // namespace
}  // namespace interop_test
