// The interop library: the manager, the session's server port, application entries, interop
// temporary folders and the base classes of interop objects, readers and writers.
#include <kora/cfi_files.h>
#include <kora/error.h>
#include <kora/interop.h>
#include <kora/reg.h>
#include <kora/sm.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <utility>

namespace Kora {

OM::ClassIdentifier INTEROPClassId = 0;
OM::ClassIdentifier INTEROP_socket_readerClassId = 0;
OM::ClassIdentifier INTEROP_socket_writerClassId = 0;

namespace {

// Both flags matter to the three classes below: they are bases that cannot be created themselves,
// so the remaining arguments for making one are null.
OM::ClassRegistration Abstract(const char* name, OM::ClassIdentifier* id) {
  OM::ClassRegistration r = OM::SchemaClassRegistration("Kora::INTEROP", name, id, "Kora::OM::MethodicObject",
                                                        OM_CLASS_FLAG_ABSTRACT | OM_CLASS_FLAG_TRANSIENT, 0, nullptr,
                                                        nullptr, nullptr);
  return r;
}
OM::ClassRegistrant g_interop(Abstract("Kora::INTEROP", &INTEROPClassId));
OM::ClassRegistrant g_reader(Abstract("Kora::INTEROP_socket_reader", &INTEROP_socket_readerClassId));
OM::ClassRegistrant g_writer(Abstract("Kora::INTEROP_socket_writer", &INTEROP_socket_writerClassId));

// Holds one object per type without owning it. A later init_object of the same type replaces the
// entry, and the destructor takes its own entry out.
std::map<INTEROP_type_t, INTEROP*>& ByType() {
  static std::map<INTEROP_type_t, INTEROP*> objects;
  return objects;
}

sockaddr_in Loopback(uint16_t port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  // Binding and connecting through the loopback address keeps the traffic on this machine. Port
  // and address are both converted to network byte order.
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

// A descriptor connected to the loopback port, -1 when nothing listens there or the connection is
// not made within `timeout_ms` (a peer whose backlog is full would otherwise hold the caller for
// as long as the system retries).
int Connect(uint16_t port, int timeout_ms) {
  // Non-blocking from the start, so that connect returns at once and the waiting is done by poll,
  // which takes a time limit.
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return -1;
  const sockaddr_in address = Loopback(port);
  int result = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  if (result != 0 && errno == EINPROGRESS) {
    pollfd p{fd, POLLOUT, 0};
    int error = 0;
    socklen_t length = sizeof error;
    // Poll becoming ready says that the attempt has ended, not that it succeeded; SO_ERROR holds
    // the outcome. A refused connection is also reported as ready, with an error that is not 0.
    result = poll(&p, 1, timeout_ms) == 1 && getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0
                 ? 0
                 : -1;
  }
  // The connected socket is used blocking from here on.
  if (result != 0 || fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// The probe gets the shorter limit because it merely asks whether a listed application is there; a
// real request can wait ten times as long.
constexpr int kProbeTimeoutMs = 500;
constexpr int kRequestConnectTimeoutMs = 5000;
// How long one received message may take to arrive whole, however its bytes are spread out.
constexpr int kMessageReadTimeoutMs = 5000;

// The process that a folder "<name>_<pid>_<port>_<six characters>" was made for; 0 when the leaf
// does not read so.
pid_t FolderProcess(const std::string& folder) {
  const std::string leaf = std::filesystem::path(folder).filename().string();
  // Read from the right, since the name in front may contain underscores itself. In
  // "my_app_1234_5000_aB3xYz" the last underscore precedes the six characters, the next one to the
  // left precedes 5000 and the third precedes 1234, which is the result.
  const size_t suffix = leaf.rfind('_');
  const size_t port = suffix == std::string::npos || suffix == 0 ? std::string::npos : leaf.rfind('_', suffix - 1);
  const size_t pid = port == std::string::npos || port == 0 ? std::string::npos : leaf.rfind('_', port - 1);
  if (pid == std::string::npos) return 0;
  const std::string digits = leaf.substr(pid + 1, port - pid - 1);
  // Nine digits at most keeps the number below 1000000000, which fits a 32-bit pid_t and cannot
  // make stol throw.
  if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) return 0;
  return static_cast<pid_t>(std::stol(digits));
}

bool IsOtherLiveProcess(pid_t pid) {
  // Signal 0 delivers nothing and just tests whether the process exists. EPERM also means that it
  // exists, under another user. The test for a positive number comes first because kill gives 0
  // and negative numbers a meaning of their own, and FolderProcess answers 0 for a name it cannot
  // read.
  return pid > 0 && pid != getpid() && (kill(pid, 0) == 0 || errno == EPERM);
}

// The value of "-<option>=<value>" among the arguments; null without one.
const char* OptionValue(int argc, char** argv, const char* option) {
  const size_t length = std::strlen(option);
  for (int i = 0; argv != nullptr && i < argc; ++i) {
    // The character after the match must be "=", so that looking for "-interop_app" does not
    // accept a longer option that starts the same way. The returned pointer lies inside argv and
    // lives as long as it does.
    if (argv[i] != nullptr && std::strncmp(argv[i], option, length) == 0 && argv[i][length] == '=') {
      return argv[i] + length + 1;
    }
  }
  return nullptr;
}

}  // namespace

// ---- Reader ------------------------------------------------------------------------------------
struct INTEROP_socket_reader::Handlers {
  // Stream and file name handlers are keyed by file type, so a second registration for a type
  // replaces the first. Option handlers form a list, and all of them are called in the order of
  // registration.
  std::map<int, std::pair<INTEROP_stream_handler_t, void*>> streams;
  std::map<int, std::pair<INTEROP_filename_handler_t, void*>> filenames;
  std::vector<std::pair<INTEROP_option_handler_t, void*>> options;
  std::vector<std::pair<std::string, std::string>> message_options;
  // Runs parallel to message_options and tells an option given without a value from one whose
  // value is empty. Both lists must grow and be cleared together.
  std::vector<bool> has_value;
};

INTEROP_socket_reader::Handlers& INTEROP_socket_reader::H() const {
  // Made on first use, also from const methods, so a reader that was only queried has one too.
  if (handlers_ == nullptr) handlers_ = new Handlers;
  return *handlers_;
}

INTEROP_socket_reader::~INTEROP_socket_reader() { delete handlers_; }

void INTEROP_socket_reader::register_stream_handler(int file_type, INTEROP_stream_handler_t handler, void* data) {
  H().streams[file_type] = {handler, data};
}

void INTEROP_socket_reader::register_filename_handler(int file_type, INTEROP_filename_handler_t handler, void* data) {
  H().filenames[file_type] = {handler, data};
}

void INTEROP_socket_reader::register_option_handler(INTEROP_option_handler_t handler, void* data) {
  H().options.emplace_back(handler, data);
}

int INTEROP_socket_reader::ask_num_options() const { return static_cast<int>(H().message_options.size()); }

bool INTEROP_socket_reader::ask_nth_option(int n, const char** name, const char** value) const {
  // The two results are left untouched when the index is out of range. The pointers handed out
  // point into the stored options and end with them.
  if (n < 0 || n >= ask_num_options()) return false;
  *name = H().message_options[n].first.c_str();
  *value = H().has_value[n] ? H().message_options[n].second.c_str() : nullptr;
  return true;
}

// The first option of that name wins. One given without a value yields an empty string here and
// null from ask_nth_option; null from this method means that the option is absent.
const char* INTEROP_socket_reader::lookup_option(const char* name) const {
  for (const auto& [n, v] : H().message_options) {
    if (name != nullptr && n == name) return v.c_str();
  }
  return nullptr;
}

void INTEROP_socket_reader::add_option(const char* name, const char* value) {
  H().message_options.emplace_back(name != nullptr ? name : "", value != nullptr ? value : "");
  H().has_value.push_back(value != nullptr);
}

INTEROP_stream_handler_t INTEROP_socket_reader::ask_stream_handler(int file_type, void** data) const {
  auto it = H().streams.find(file_type);
  if (it == H().streams.end()) return nullptr;
  // The data pointer is written when a handler is found and left alone otherwise, so callers
  // should test the returned handler first.
  if (data != nullptr) *data = it->second.second;
  return it->second.first;
}

INTEROP_filename_handler_t INTEROP_socket_reader::ask_filename_handler(int file_type, void** data) const {
  auto it = H().filenames.find(file_type);
  if (it == H().filenames.end()) return nullptr;
  if (data != nullptr) *data = it->second.second;
  return it->second.first;
}

void INTEROP_socket_reader::forget_options() {
  H().message_options.clear();
  H().has_value.clear();
}

void INTEROP_socket_reader::invoke_option_handlers() {
  // A handler that raises still leaves the next message without this one's options.
  struct Forget {
    // The destructor does the clearing, so the options stay readable for the handlers during the
    // loop and go when the method is left, by return or by exception.
    Handlers& h;
    ~Forget() {
      h.message_options.clear();
      h.has_value.clear();
    }
  } forget{H()};
  // A copy, so that a handler which registers another one does not disturb the loop; the new one
  // is called from the next message on.
  const auto handlers = H().options;
  for (const auto& [handler, data] : handlers) handler(this, data);
}

// ---- Interop object ------------------------------------------------------------------------------
INTEROP::~INTEROP() {
  if (server_fd_ >= 0) close(server_fd_);
  auto it = ByType().find(type_);
  // The entry is removed when it still points to this object. A newer object of the same type may
  // have taken the place, and it must stay findable.
  if (it != ByType().end() && it->second == this) ByType().erase(it);
}

void INTEROP::init_object(INTEROP_manager_s* manager, INTEROP_type_t type, bool serve, uint16_t port, void* context) {
  manager_ = manager;
  type_ = type;
  context_ = context;
  // Stays 0 for a session that does not serve, which is also the port its temporary folder is
  // recorded under.
  port_ = 0;
  if (serve && port != 0) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    const sockaddr_in address = Loopback(port);
    // SO_REUSEADDR has to be set before bind; it lets a restarted session take its port again
    // while old connections on it are still winding down.
    if (fd < 0 || setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 ||
        bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || listen(fd, 8) != 0) {
      // Closed before raising, because server_fd_ does not hold the descriptor yet and the
      // destructor would not find it.
      if (fd >= 0) close(fd);
      ERROR_raise(__FILE__, __LINE__, INTEROP_ERR_SOCKET, "Cannot serve interop port %u", unsigned{port});
    }
    server_fd_ = fd;
    port_ = port;
  }
  // Entered last, so an object whose port could not be served is not offered by
  // INTEROP_lookup_by_type.
  ByType()[type] = this;
}

void INTEROP::cascade_destroy() {
  // A session that ends is no longer offered to others, and what peers sent it goes with it.
  delete_port_number_in_file();
  tidy_tmp_dir();
  // Both are held as tags and looked up at this point, so one that was never made or has already
  // been deleted gives no pointer and is skipped.
  for (const tag_t made : {reader_, writer_}) {
    if (Kora::OM::Object* object = TAG_ask_pointer_of_tag(made)) OM_delete_object(object);
  }
  reader_ = NULL_TAG;
  writer_ = NULL_TAG;
  // The base class goes last, when the port entry, the folder, the reader and the writer have been
  // dealt with.
  OM::MethodicObject::cascade_destroy();
}

INTEROP_type_t INTEROP::get_type() const { return type_; }

INTEROP_socket_reader* INTEROP::get_socket_reader() {
  // The tag is looked up on every call, and a reader that is gone is replaced by a new one.
  // Handlers belong to the reader they were registered with, so a replacement starts without them.
  auto* reader = dynamic_cast<INTEROP_socket_reader*>(TAG_ask_pointer_of_tag(reader_));
  if (reader == nullptr) {
    reader = create_socket_reader();
    reader_ = reader->askTag();
  }
  return reader;
}

INTEROP_socket_writer* INTEROP::get_socket_writer() {
  // Follows the same pattern as the reader: created on demand, remembered by its tag.
  auto* writer = dynamic_cast<INTEROP_socket_writer*>(TAG_ask_pointer_of_tag(writer_));
  if (writer == nullptr) {
    writer = create_socket_writer();
    writer_ = writer->askTag();
  }
  return writer;
}

const char* INTEROP::establish_tmp_dir(const char* name, const char* registry_key) {
  // The first folder stays for the session; name and key of later calls are then ignored, and a
  // folder set through set_tmp_dir counts as well.
  if (has_tmp_dir_) return tmp_dir_.c_str();
  // Made new and private (mkdtemp), so that no folder or link another user placed in a shared
  // temporary directory receives what peers send.
  std::string pattern = CFI_ask_temporary_directory() + "/" + (name != nullptr ? name : "interop") + "_" +
                        std::to_string(getpid()) + "_" + std::to_string(port_) + "_XXXXXX";
  // mkdtemp overwrites the six X characters in place, so it needs a writable buffer with a
  // terminating null.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  // On failure has_tmp_dir_ stays false, so the next call tries again and ask_tmp_dir keeps
  // returning null.
  if (mkdtemp(buffer.data()) == nullptr) return "";
  const std::string folder(buffer.data());
  tmp_dir_ = folder;
  has_tmp_dir_ = true;
  if (registry_key != nullptr) {
    const REG_key key(registry_key);
    // Records the folder by name with the port as its number, so that INTEROP_tidy_tmp_dirs can
    // find it later, even after this session has ended without tidying up.
    if (key.get() != nullptr) REG_store_int(key.get(), folder.c_str(), port_);
  }
  return tmp_dir_.c_str();
}

void INTEROP::set_tmp_dir(const char* folder) {
  // Null means no folder at all, whereas an empty string counts as one that is set.
  has_tmp_dir_ = folder != nullptr;
  tmp_dir_ = folder != nullptr ? folder : "";
}

const char* INTEROP::ask_tmp_dir() const { return has_tmp_dir_ ? tmp_dir_.c_str() : nullptr; }

const char* INTEROP::get_executable_from_cmd_opts(int argc, char** argv) {
  return OptionValue(argc, argv, "-interop_program");
}

bool INTEROP::add_application_from_cmd_opts_to_app_info(int argc, char** argv, int* count,
                                                         std::vector<INTEROP_app_info_s>* list) {
  const char* value = OptionValue(argc, argv, "-interop_app");
  if (value == nullptr) return false;
  // The last colon separates the port, so the name may contain colons: "My:App:5000" gives the
  // name "My:App" and port 5000.
  const char* colon = std::strrchr(value, ':');
  if (colon == nullptr) return false;
  const long port = std::strtol(colon + 1, nullptr, 10);
  // Text that does not start with a number reads as 0 and is refused here. The upper bound has to
  // hold before the cast to 16 bits, which would turn 65537 into 1.
  if (port <= 0 || port > 65535) return false;
  const std::string name(value, colon);
  const char* program = get_executable_from_cmd_opts(argc, argv);
  return INTEROP_add_app_entry(name.c_str(), false, static_cast<uint16_t>(port), program, count, list);
}

// ---- Writer --------------------------------------------------------------------------------------
void INTEROP_socket_writer::init_object(INTEROP* interop) { interop_ = interop; }

INTEROP* INTEROP_socket_writer::get_interop() const { return interop_; }

void INTEROP_socket_writer::interoperate_via_socket(INTEROP_type_t type, const INTEROP_app_info_s& entry, int argc,
                                                    const char* const* argv) {
  (void)type;
  // With a null argv the count becomes 0 and the range is empty, so any arguments of an earlier
  // request are dropped.
  last_arguments_.assign(argv, argv + (argv != nullptr ? argc : 0));
  // The interop object decides on the port for the entry; a writer without one uses the port in
  // the entry. Port 0 skips connecting and is reported like an application that does not listen.
  const uint16_t port = interop_ != nullptr ? interop_->get_port_for_app(entry) : entry.port;
  const int fd = port != 0 ? Connect(port, kRequestConnectTimeoutMs) : -1;
  if (fd < 0) {
    ERROR_raise(__FILE__, __LINE__, INTEROP_ERR_NO_APPLICATION, "No application \"%s\" listens at port %u",
                entry.name.c_str(), unsigned{port});
  }
  auto socket = INTEROP_output_socket::FromDescriptor(fd);
  send_message_via_socket(socket.get());
  // The message counts as sent once end_message has returned 0, so a failure is reported here and
  // not after each write.
  if (socket->end_message() != 0) {
    ERROR_raise(__FILE__, __LINE__, INTEROP_ERR_SOCKET, "Failed to send to \"%s\"", entry.name.c_str());
  }
}

void INTEROP_socket_writer::interoperate_via_file(INTEROP_type_t type, const char* filename) {
  (void)type;
  send_message_via_file(filename);
}

}  // namespace Kora

using Kora::INTEROP;

void INTEROP_register_reg_files() {
  const std::filesystem::path file(REG_ask_store_file());
  std::error_code error;
  // A bare file name has no parent folder, and there is nothing to create for it.
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), error);
}

INTEROP_manager_s* INTEROP_init_module(bool (*can_respond)(), void* (*ask_context)(), void (*begin_request)(void*),
                                       bool (*accept_request)(void*), void* (*ask_display)(),
                                       void (*end_request)(void*)) {
  // There is one manager for the whole process. A second call changes the callbacks for everyone
  // who holds the pointer from the first.
  static INTEROP_manager_s manager;
  manager = {can_respond, ask_context, begin_request, accept_request, ask_display, end_request};
  return &manager;
}

INTEROP* INTEROP_lookup_by_type(INTEROP_type_t type) {
  auto it = Kora::ByType().find(type);
  // The map does not own its objects, so the pointer is checked for validity before it is handed
  // out.
  return it == Kora::ByType().end() || !OM_is_valid_pointer(it->second) ? nullptr : it->second;
}

bool INTEROP_can_respond(const INTEROP_manager_s* manager) {
  // A missing manager or callback counts as consent; just a callback that returns false refuses.
  return manager == nullptr || manager->can_respond == nullptr || manager->can_respond();
}

bool INTEROP_add_app_entry(const char* name, bool flag, uint16_t port, const char* program, int* count,
                           std::vector<INTEROP_app_info_s>* list) {
  if (name == nullptr || name[0] == '\0' || list == nullptr) return false;
  // Names are unique within the list. The first entry of a name stays, and a repeated one is
  // refused with the list and the count unchanged.
  if (std::any_of(list->begin(), list->end(), [&](const INTEROP_app_info_s& e) { return e.name == name; })) {
    return false;
  }
  // An application with a program can be started for the request; one without must be running.
  if (port != 0 && (program == nullptr || program[0] == '\0')) {
    const int fd = Kora::Connect(port, Kora::kProbeTimeoutMs);
    if (fd < 0) return false;
    // Closed before its first byte, the probe is no message to the peer.
    close(fd);
  }
  list->push_back({name, flag, port, program != nullptr ? program : ""});
  if (count != nullptr) *count = static_cast<int>(list->size());
  return true;
}

void INTEROP_delete_port_reg_entry(const char* registry_key, uint16_t port) {
  const REG_key key(registry_key);
  // Entries are found by their number, not by their name, so all entries recorded for this port
  // go. Values of another kind are passed over.
  for (const REG_value_info_s& v : key.Values()) {
    int value = 0;
    if (v.kind == REG_KIND_INT && REG_ask_int(key.get(), v.name.c_str(), &value) == 0 && value == port) {
      REG_delete_value(key.get(), v.name.c_str());
    }
  }
}

void INTEROP_tidy_tmp_dirs(const char* registry_key, uint16_t port) {
  const REG_key key(registry_key);
  for (const REG_value_info_s& v : key.Values()) {
    int value = 0;
    // Order matters in this test: the number is read for integer values only, and it is compared
    // once reading has succeeded.
    if (v.kind != REG_KIND_INT || REG_ask_int(key.get(), v.name.c_str(), &value) != 0 || value != port) continue;
    // Sessions without a server port all record 0, and a port may be served again after a crash:
    // a folder of another running process is still in use.
    if (Kora::IsOtherLiveProcess(Kora::FolderProcess(v.name))) continue;
    std::error_code error;
    std::filesystem::remove_all(v.name, error);
    // The entry goes together with its folder, while folders skipped above keep theirs and can be
    // tidied by a later call.
    REG_delete_value(key.get(), v.name.c_str());
  }
}

bool INTEROP_serve_one_message(INTEROP* interop, int timeout_ms) {
  if (interop == nullptr || interop->ask_server_descriptor() < 0) return false;
  pollfd p{interop->ask_server_descriptor(), POLLIN, 0};
  // Covers both a timeout and a failed poll: without a waiting connection there is nothing to
  // serve.
  if (poll(&p, 1, timeout_ms) <= 0) return false;
  const int fd = accept4(interop->ask_server_descriptor(), nullptr, nullptr, SOCK_CLOEXEC);
  if (fd < 0) return false;
  // A connection that closes (or stays silent) before its first byte carries no message: another
  // session probing whether this one still listens.
  pollfd first{fd, POLLIN, 0};
  char byte = 0;
  ssize_t peeked = -1;
  if (poll(&first, 1, Kora::kMessageReadTimeoutMs) == 1) {
    do {
      // MSG_PEEK leaves the byte in the socket, so process_message still reads the message from
      // its beginning. A call interrupted by a signal is repeated, and a result of 0 means that
      // the peer has closed.
      peeked = recv(fd, &byte, 1, MSG_PEEK);
    } while (peeked < 0 && errno == EINTR);
  }
  if (peeked <= 0) {
    close(fd);
    return false;
  }
  // The wait for a connection is the caller's; the message itself gets a deadline of its own.
  auto socket = Kora::INTEROP_input_socket::FromDescriptor(fd, Kora::kMessageReadTimeoutMs);
  // The reader is created here if need be. True is returned after the message has been processed;
  // an exception from a handler passes through to the caller.
  interop->get_socket_reader()->process_message(socket.get());
  return true;
}

uint16_t INTEROP_ask_free_port() {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return 0;
  // Binding to port 0 lets the system choose a free one, and getsockname then tells which it was.
  sockaddr_in address = Kora::Loopback(0);
  socklen_t length = sizeof address;
  uint16_t port = 0;
  if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
    port = ntohs(address.sin_port);
  }
  // Closing gives the port up again so that the caller can bind it. Nothing reserves it in
  // between, which is why serving it can still fail in init_object.
  close(fd);
  return port;
}
