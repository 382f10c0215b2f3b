// The reservation files of sessions: writing and erasing UIDs, reading them back, and the start-up
// check-in of the files that sessions which are gone left behind.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <interop/checkout_reservation_internal.h>
#include <kora/dm_reservation.h>
#include <kora/legacy_errors.h>
#include <kora/mach.h>
#include <kora/sm.h>
#include <kora/syslog.h>
#include <netinet/in.h>
#include <reservation_service_helper.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using Kora::ReservationServiceHelper;
namespace Internal = Kora::ReservationServiceHelperInternal;
using Uids = std::vector<std::string>;

// A socket listening on the loopback interface, standing for a running session's server.
class Listener {
 public:
  // The address is zeroed, so its port is 0 and bind lets the system pick a free one, which
  // getsockname then reads back. No accept is needed: a connection to a listening socket completes
  // from the backlog, which is enough to look alive.
  Listener() {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(listen(fd_, 4), 0);
    socklen_t size = sizeof address;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size);
    port_ = ntohs(address.sin_port);
  }
  ~Listener() { Close(); }
  // Setting fd_ to -1 lets the destructor run after an explicit Close without closing the
  // descriptor twice.
  void Close() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }
  // The number outlives the socket: Close leaves port_ as it was, which DeadPort relies on.
  uint16_t port() const { return port_; }

 private:
  int fd_ = -1;
  uint16_t port_ = 0;
};

// A port nothing listens at: one the system handed out and that was closed again.
uint16_t DeadPort() {
  Listener gone;
  gone.Close();
  return gone.port();
}

// SessionPort reads this global, so assigning it changes the port the service sees in the middle
// of a test. Zero stands for a session that serves no port.
uint16_t g_port = 0;
uint16_t SessionPort() { return g_port; }

// Binary mode keeps the bytes exact for comparisons of whole contents. A missing file reads as an
// empty string, so existence needs a check of its own.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class ReservationFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's, so the pattern has to be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/reservations_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    base_ = pattern;
    setenv("QK_APPLICATION_DATA_DIR", base_.c_str(), 1);
    // Just the name is formed here. The folder comes into being through Put or through the
    // service's own calls, so tests can also start without it.
    folder_ = base_ + "/CheckedOutObjects";
    RTENV_set_env(5);
    RTENV_set_qkmanager_active(true);
    DM_RESERVATION_reset();
    // The port has to be known before own_ is put together below, since the file name ends in it.
    g_port = session_.port();
    Internal::SetServerPortSource(SessionPort);
    own_ = folder_ + "/CheckedOutObjects_" + std::to_string(g_port);
  }
  void TearDown() override {
    // The port source, the session settings and the environment variables belong to the whole
    // process, so they are put back here for the next test, even when an assertion ended this one
    // early.
    Internal::SetServerPortSource(nullptr);
    g_port = 0;
    RTENV_set_env(0);
    RTENV_set_qkmanager_active(false);
    DM_RESERVATION_reset();
    unsetenv("QK_APPLICATION_DATA_DIR");
    unsetenv("QV_DO_NOT_CLEAR_CICO_LOCKS_ON_QV_CRASH");
    std::filesystem::remove_all(base_);
  }

  // The UIDs of the file as the host's read gives them.
  Uids Read(const std::string& name) {
    // The returned path is the caller's to release with SM_free. A file that does not exist still
    // yields a path and leaves the list empty, so this helper serves both cases.
    Uids uids;
    char* path = ReservationServiceHelper::GetCheckedOutFilesFromJSONFile(name.c_str(), uids);
    EXPECT_NE(path, nullptr);
    // EXPECT_NE does not stop on failure, so the null case is caught again here before a string is
    // built from the pointer.
    EXPECT_EQ(path != nullptr ? std::string(path) : "", folder_ + "/" + name);
    SM_free(path);
    return uids;
  }
  // The members of the file's object: their names and the UIDs of each array.
  std::vector<std::pair<std::string, Uids>> MembersOf(const std::string& path) {
    // A property tree keeps members of equal name side by side in file order. The result is
    // therefore a vector of pairs, since a map would merge the several "CheckedOutObjects" arrays
    // into one.
    boost::property_tree::ptree tree;
    boost::property_tree::read_json(path, tree);
    std::vector<std::pair<std::string, Uids>> members;
    for (const auto& [name, array] : tree) {
      Uids uids;
      // An array element is a child without a name, so just its value is looked at. An element
      // lacking "File UID" makes get throw and fails the test.
      for (const auto& element : array) uids.push_back(element.second.get<std::string>("File UID"));
      members.push_back({name, uids});
    }
    return members;
  }
  std::string Put(const std::string& name, const std::string& text) {
    std::filesystem::create_directories(folder_);
    const std::string path = folder_ + "/" + name;
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before the path is returned. An existing file of that name is replaced.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  // Follows the current g_port, whereas own_ keeps the path formed in SetUp. The two part ways
  // once a test changes the port.
  std::string OwnName() const { return "CheckedOutObjects_" + std::to_string(g_port); }

  // As a member it listens from before SetUp until after TearDown, so the session's own port
  // answers throughout each test.
  Listener session_;
  std::string base_, folder_, own_;
};

TEST_F(ReservationFiles, WritesAnArrayPerCallOfTheUidsTheFileLacks) {
  char* path = ReservationServiceHelper::GetCICOLockClearCurrentFileAddress();
  ASSERT_NE(path, nullptr);
  EXPECT_EQ(std::string(path), own_);
  SM_free(path);

  ReservationServiceHelper::WriteAutoCheckedOutPartFilesToJSONFile({"uid-1"});
  // The UIDs are held against the file, not against each other: uid-1 is there already and is
  // dropped, while uid-3 is not yet there and both of its mentions are written. The second array
  // is thus uid-2, uid-3, uid-3.
  ReservationServiceHelper::WriteAutoCheckedOutPartFilesToJSONFile({"uid-1", "uid-2", "uid-3", "uid-3"});
  using Members = std::vector<std::pair<std::string, Uids>>;
  EXPECT_EQ(MembersOf(own_), (Members{{"CheckedOutObjects", {"uid-1"}}, {"CheckedOutObjects", {"uid-2", "uid-3", "uid-3"}}}));
  EXPECT_NE(ReadFile(own_).find("\n    "), std::string::npos) << "written indented";
  // Reading runs the arrays together in file order, so the split by call is no longer visible
  // here.
  EXPECT_EQ(Read(OwnName()), (Uids{"uid-1", "uid-2", "uid-3", "uid-3"}));

  // UIDs the file holds already leave it as it was, whatever their member or depth.
  const std::string odd = Put(OwnName(), R"({"x":{"y":["uid-9"]}})");
  ReservationServiceHelper::WriteAutoCheckedOutPartFilesToJSONFile({"uid-9"});
  // The text was put there on one line and the service writes indented, so equal bytes mean the
  // file was not written again.
  EXPECT_EQ(ReadFile(odd), R"({"x":{"y":["uid-9"]}})");
  EXPECT_EQ(Read(OwnName()), (Uids{"uid-9"}));
}

TEST_F(ReservationFiles, ErasesTheFirstOccurrenceAndEmptiedArrays) {
  ReservationServiceHelper::WriteAutoCheckedOutPartFilesToJSONFile({"a"});
  ReservationServiceHelper::WriteAutoCheckedOutPartFilesToJSONFile({"b", "c", "c"});
  using Members = std::vector<std::pair<std::string, Uids>>;

  // The file holds [a] and [b, c, c]. Erasing c takes one of the two and leaves [b, c]; erasing a
  // empties the first array, whose member then goes as well.
  ReservationServiceHelper::EraseCheckedInPartFilesFromCurrentSessionJSONFile({"c", "a"});
  EXPECT_EQ(MembersOf(own_), (Members{{"CheckedOutObjects", {"b", "c"}}}));

  const std::string before = ReadFile(own_);
  // The time is set back to the clock's epoch as a marker. A rewrite would stamp the present time,
  // even if it produced the same bytes.
  std::filesystem::last_write_time(own_, std::filesystem::file_time_type{});
  ReservationServiceHelper::EraseCheckedInPartFilesFromCurrentSessionJSONFile({"unknown"});
  EXPECT_EQ(std::filesystem::last_write_time(own_), std::filesystem::file_time_type{}) << "rewritten";
  EXPECT_EQ(ReadFile(own_), before);

  // An empty UID names no object: it neither takes an array away nor is written.
  ReservationServiceHelper::EraseCheckedInPartFilesFromCurrentSessionJSONFile({""});
  ReservationServiceHelper::WriteAutoCheckedOutPartFilesToJSONFile({""});
  EXPECT_EQ(MembersOf(own_), (Members{{"CheckedOutObjects", {"b", "c"}}}));

  ReservationServiceHelper::EraseCheckedInPartFilesFromCurrentSessionJSONFile({"b", "c"});
  // Erasing the last UID leaves the file in place with an object that has no members; it is not
  // deleted.
  ASSERT_TRUE(std::filesystem::exists(own_));
  EXPECT_TRUE(MembersOf(own_).empty());
  EXPECT_TRUE(Read(OwnName()).empty());
}

TEST_F(ReservationFiles, OnlyInteractiveSessionsWriteOrErase) {
  RTENV_set_env(0);
  ReservationServiceHelper::WriteAutoCheckedOutPartFilesToJSONFile({"a"});
  EXPECT_FALSE(std::filesystem::exists(own_));
  // The write above left no file, so one is put there by hand to give the erase something it could
  // remove.
  const std::string path = Put(OwnName(), R"({"CheckedOutObjects":[{"File UID":"a"}]})");
  ReservationServiceHelper::EraseCheckedInPartFilesFromJSONFile({"a"}, path.c_str());
  EXPECT_EQ(Read(OwnName()), (Uids{"a"}));
}

TEST_F(ReservationFiles, ASessionWithoutAPortRecordsNothingAndSaysSoOnce) {
  // The folder entry to look for is now the one ending in _0, as own_ still carries the listener's
  // port.
  g_port = 0;
  SYSLOG_clear();
  ReservationServiceHelper::WriteAutoCheckedOutPartFilesToJSONFile({"a"});
  ReservationServiceHelper::WriteAutoCheckedOutPartFilesToJSONFile({"b"});
  EXPECT_FALSE(std::filesystem::exists(folder_ + "/CheckedOutObjects_0"));
  const std::string log = SYSLOG_ask_contents();
  const std::string note = "the session serves no interop port";
  ASSERT_NE(log.find(note), std::string::npos) << log;
  // The second search starts one character past the first hit, so it finds a repeat if the second
  // write logged the note again.
  EXPECT_EQ(log.find(note, log.find(note) + 1), std::string::npos) << "said once: " << log;
}

TEST_F(ReservationFiles, FilesThatDoNotParse) {
  // The array is never closed, which makes the parser fail. Writing and erasing must read the file
  // first, and both let the parser's exception through to the caller.
  const std::string path = Put(OwnName(), "{\"CheckedOutObjects\": [");
  EXPECT_THROW(ReservationServiceHelper::WriteAutoCheckedOutPartFilesToJSONFile({"a"}),
               boost::property_tree::json_parser_error);
  EXPECT_THROW(ReservationServiceHelper::EraseCheckedInPartFilesFromJSONFile({"a"}, path.c_str()),
               boost::property_tree::json_parser_error);
  // The reading call reports no exception for the same file, and what the list held before stays
  // in it.
  Uids uids{"kept"};
  char* read = ReservationServiceHelper::GetCheckedOutFilesFromJSONFile(OwnName().c_str(), uids);
  EXPECT_EQ(uids, Uids{"kept"});
  SM_free(read);
  EXPECT_TRUE(Read("CheckedOutObjects_1").empty()) << "a missing file still has its path";

  // A folder that cannot be made or listed.
  std::ofstream(base_ + "/plain") << "x";
  // The data directory now names a regular file, so no folder can exist below it. Reading then
  // gives a null path, and the start-up check-in returns quietly with nothing handed over.
  setenv("QK_APPLICATION_DATA_DIR", (base_ + "/plain").c_str(), 1);
  EXPECT_EQ(ReservationServiceHelper::GetCheckedOutFilesFromJSONFile(OwnName().c_str(), uids), nullptr);
  ReservationServiceHelper::ReadAutoCheckedOutPartFilesAndCheckInFiles();
  EXPECT_TRUE(DM_RESERVATION_ask_check_ins("dm").empty());
}

TEST_F(ReservationFiles, StartUpChecksInWhatSessionsThatAreGoneLeftAndDeletesTheirFiles) {
  const std::string dead = "CheckedOutObjects_" + std::to_string(DeadPort());
  // All four objects start out reserved, so the checks below can tell a released one from one left
  // alone.
  for (const char* uid : {"u1", "u2", "own", "theirs"}) DM_RESERVATION_check_out(uid);
  Put(dead, R"({"CheckedOutObjects":[{"File UID":"u1"},{"File UID":"u2"}]})");
  // At start-up the file under the session's own port is a crashed session's of that port; the
  // file of another running session is its own.
  const std::string own = Put(OwnName(), R"({"CheckedOutObjects":[{"File UID":"own"}]})");
  // This listener has to live past both start-up calls: a connection to its port is what marks the
  // file as belonging to a running session.
  Listener running;
  const std::string theirs = "CheckedOutObjects_" + std::to_string(running.port());
  Put(theirs, R"({"CheckedOutObjects":[{"File UID":"theirs"}]})");
  const std::string broken = "CheckedOutObjects_" + std::to_string(DeadPort() == 1 ? 2 : 1);
  Put(broken, "not json");
  // Names that are no reservation files of a port are left alone.
  for (const char* other : {"CheckedOutObjects_12ab", "notes_1", "CheckedOutObjects_99999", "1", "CheckedOutObjects_"}) {
    // Each name fails in its own way: 12ab has letters after the digits, 99999 exceeds the highest
    // port 65535, notes_1 and 1 lack the prefix, and the last has no number. The exact list
    // expected below shows that none was handed over.
    Put(other, "{}");
  }

  ReservationServiceHelper::ReadAutoCheckedOutPartFilesAndCheckInFiles();
  Uids handed = DM_RESERVATION_ask_check_ins("dm");
  // A directory is listed in no fixed order, so both lists are sorted before they are compared.
  // They hold file names without the folder.
  std::sort(handed.begin(), handed.end());
  Uids expected{dead, broken, OwnName()};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(handed, expected);
  EXPECT_FALSE(DM_RESERVATION_is_checked_out("u1"));
  EXPECT_FALSE(DM_RESERVATION_is_checked_out("u2"));
  EXPECT_FALSE(DM_RESERVATION_is_checked_out("own"));
  EXPECT_TRUE(DM_RESERVATION_is_checked_out("theirs"));
  EXPECT_FALSE(std::filesystem::exists(folder_ + "/" + dead)) << "checked in, so deleted";
  EXPECT_FALSE(std::filesystem::exists(own)) << "checked in, so deleted";
  EXPECT_TRUE(std::filesystem::exists(folder_ + "/" + broken)) << "its check-in failed";
  EXPECT_TRUE(std::filesystem::exists(folder_ + "/" + theirs));
  EXPECT_TRUE(DM_RESERVATION_ask_check_ins("cloud").empty());

  // A later start-up hands over only what is still left.
  DM_RESERVATION_reset();
  // Of the first round just two files of the port pattern with a valid number remain: the broken
  // one, handed over again, and the one whose listener still runs.
  ReservationServiceHelper::ReadAutoCheckedOutPartFilesAndCheckInFiles();
  EXPECT_EQ(DM_RESERVATION_ask_check_ins("dm"), Uids{broken});
}

TEST_F(ReservationFiles, StartUpGoesToTheServiceTheSessionUses) {
  const std::string dead = "CheckedOutObjects_" + std::to_string(DeadPort());
  struct Case {
    const char* what;
    bool managed, cloud, interactive, keep_locks;
    const char* service;  // null: nothing is handed over
  };
  const Case cases[] = {
      {"data management", true, false, true, false, "dm"},
      {"cloud gateway", false, true, true, false, "cloud"},
      {"both: the cloud gateway", true, true, true, false, "cloud"},
      {"neither", false, false, true, false, nullptr},
      {"batch session", true, false, false, false, nullptr},
      {"locks kept on a crash", true, false, true, true, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DM_RESERVATION_reset();
    // Earlier cases may have deleted the file by checking it in, so each case puts it there anew.
    Put(dead, R"({"CheckedOutObjects":[{"File UID":"u1"}]})");
    RTENV_set_qkmanager_active(c.managed);
    DM_RESERVATION_set_cloud_connected(c.cloud);
    RTENV_set_env(c.interactive ? 5 : 0);
    if (c.keep_locks) setenv("QV_DO_NOT_CLEAR_CICO_LOCKS_ON_QV_CRASH", "1", 1);
    ReservationServiceHelper::ReadAutoCheckedOutPartFilesAndCheckInFiles();
    unsetenv("QV_DO_NOT_CLEAR_CICO_LOCKS_ON_QV_CRASH");
    for (const char* service : {"dm", "cloud"}) {
      const bool used = c.service != nullptr && std::string(c.service) == service;
      // Both services are asked in each case, so a hand-over to the wrong one shows up as well as
      // a missing one.
      EXPECT_EQ(DM_RESERVATION_ask_check_ins(service), used ? Uids{dead} : Uids{}) << service;
    }
    // The file goes exactly when a service took it over; otherwise it stays for a later start-up.
    EXPECT_EQ(std::filesystem::exists(folder_ + "/" + dead), c.service == nullptr);
  }
}

TEST(ReservationTrees, EraseWalksDepthFirstAndDropsEmptiedNodes) {
  boost::property_tree::ptree tree;
  std::istringstream text(R"({"a":{"b":["x","y"]},"c":"x","d":[{"e":"z"}]})");
  boost::property_tree::read_json(text, tree);
  EXPECT_TRUE(Internal::IsUIDInTree(tree, "z"));
  EXPECT_FALSE(Internal::IsUIDInTree(tree, "d"));  // member names are not UIDs

  // Starts as true so that the check for false after the first erase proves the call sets it.
  bool emptied = true;
  // The walk enters "a" before "c", so x leaves ["x","y"] under "b" as ["y"], and the x of "c"
  // stays.
  EXPECT_TRUE(Internal::EraseUIDFromTree(tree, "x", emptied));  // the first, below "a"
  EXPECT_FALSE(emptied);
  EXPECT_TRUE(Internal::EraseUIDFromTree(tree, "z", emptied));  // "d" empties and goes
  Uids uids;
  Internal::CollectUIDsFromTree(tree, uids);
  // Collecting goes depth first too: y from below "a" comes before the x of "c".
  EXPECT_EQ(uids, (Uids{"y", "x"}));
  EXPECT_EQ(tree.count("d"), 0u);
  EXPECT_FALSE(Internal::EraseUIDFromTree(tree, "z", emptied));
  // Taking y empties "b" and with it "a"; taking x removes "c". No member is left, which the flag
  // reports for the root.
  for (const char* uid : {"y", "x"}) Internal::EraseUIDFromTree(tree, uid, emptied);
  EXPECT_TRUE(emptied);
  EXPECT_TRUE(tree.empty());
}

}  // namespace
