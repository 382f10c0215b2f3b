// The viewer interop's session object: start-up, its announcement under the running applications,
// the applications it offers, and the parts changed since their last translation.
#include <kora/error.h>
#include <kora/env.h>
#include <kora/interop_host.h>
#include <kora/mach.h>
#include <kora/part_structure.h>
#include <kora/rdebug.h>
#include <kora/reg.h>
#include <kora/rm.h>
#include <kora/rm_records.h>
#include <kora/sm.h>
#include <kora/version_info.h>
#include <reservation_service_helper.h>

#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <sstream>

#include "interop/checkout_reservation_internal.h"
#include "interop/qkinterop_internal.h"

namespace Kora {

namespace {

// Only these two body types make a part count as modified in QKINTEROP_entity_modified_cb. The
// first also has to be awake, the second is taken in any sleep state.
constexpr int kSolidBodyType = 70;
constexpr int kFacetBodyType = 139;
// SessionLabel cuts its text to this many characters before init_object appends a space and the
// instance number, so a stored value name can be longer than this.
constexpr size_t kMaxLabel = 31;

// Looked up by ERROR_decode_in_table, which QKINTEROP_init_module registers for codes from
// QKINTEROP_ERR_BASE. The table is handed over without a count, so the zero entry has to stay
// last.
const ERROR_message_s kMessages[] = {
    {QKINTEROP_ERR_BOOKMARK_INPUT, "Failed to input bookmark when responding to request from another application"},
    {QKINTEROP_ERR_INVALID_WEB_SERVER, "An invalid Vaultara web server was specified - cannot generate .jt files"},
    {QKINTEROP_ERR_PART_LOAD, "Failed to load part file when responding to request from another application"},
    {QKINTEROP_ERR_DIFFERENT_VERSION,
     "Failed to load part when responding to an interoperation because a different version is already loaded"},
    {QKINTEROP_ERR_PAX_OPEN, "Failed to open the requested pax file"},
    {QKINTEROP_ERR_RECEIVED_NAME, "A file name received from another application names no file of its interop folder"},
    {0, nullptr}};

// The host's callbacks around a file open, kept by QKINTEROP_init_module and called through
// QKINTEROP_begin_file_open_op and QKINTEROP_end_file_open_op. Either may be null, which makes its
// call do nothing.
void (*g_file_open_begin)() = nullptr;
void (*g_file_open_end)() = nullptr;
// What a crashed session left checked out is checked in by the reservation service.
QKINTEROPInternal::CheckInFn g_check_in = &Kora::ReservationServiceHelper::ReadAutoCheckedOutPartFilesAndCheckInFiles;
// The one session of the process. The object can be deleted without this pointer being cleared, so
// its users here test OM_is_valid_pointer as well as null.
QKINTEROP* g_session = nullptr;

// The leading decimal number of a word, as "%d" reads it; false without one or outside an int.
bool ReadNumber(const std::string& word, int* number) {
  // strtol sets errno on overflow but never clears it, so a stale ERANGE from an earlier call
  // would otherwise reject a good number.
  errno = 0;
  char* end = nullptr;
  const long value = std::strtol(word.c_str(), &end, 10);
  // An end pointer still at the start means no digits were read. Text after the digits is
  // accepted, so "12abc" gives 12. The int bounds matter where long is wider than int. On failure
  // the caller's number is left untouched.
  if (end == word.c_str() || errno == ERANGE || value < INT_MIN || value > INT_MAX) return false;
  *number = static_cast<int>(value);
  return true;
}

// The low 16 bits of a decimal variable, 0 when it is unset or holds no number.
uint16_t PortOfVariable(const char* name) {
  const System::EnvironmentVariable variable(name);
  if (!variable.IsSet()) return 0;
  // The value is reduced, not range checked: 7000 stays 7000, while 70000 becomes 70000 - 65536 =
  // 4464 and 65536 becomes 0, which callers treat like an unset variable.
  return static_cast<uint16_t>(std::strtoll(variable.GetValue().c_str(), nullptr, 10) & 0xFFFF);
}

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

}  // namespace

namespace QKINTEROPInternal {

// The replacement runs over the joined text and changes characters one for one, so the length
// stays the same: host "a&b", pid 41 and time 1000 give "a_b 41 1000".
std::string MakeSessionId(const std::string& host, int pid, uint32_t time) {
  std::string id = host + " " + std::to_string(pid) + " " + std::to_string(time);
  for (char& c : id) {
    if (c == '&' || c == '<' || c == '>') c = '_';
  }
  return id;
}

// The text must come out the same in each session of one release and mode, because
// HighestInstanceNumber compares it for equality with the labels already in the registry. The mode
// word also decides which running sessions ask_applications hides.
std::string SessionLabel() {
  std::string label = std::string(RTENV_ask_qkmanager_active() ? "QK/Manager" : "Pelorin") + " V" +
                      std::to_string(System::VersionInformation::GetLegacyQKReleaseVersion());
  if (label.size() > kMaxLabel) label.resize(kMaxLabel);
  return label;
}

// Takes the names init_object read from the registry and returns the number after which it starts
// trying. With the label "App V12", the names "App V12 3", "App V12 7" and "App V11 9" give 7.
// Since the search starts at 0, negative numbers never count.
int HighestInstanceNumber(const std::vector<std::string>& value_names, const std::string& label) {
  int highest = 0;
  for (const std::string& name : value_names) {
    if (name.size() > kMaxParsedValueName) continue;
    std::istringstream in(name);
    // Only the first three words are looked at, so anything after them has no effect. A missing
    // word leaves its string empty, which the tests below rely on.
    std::string first, second, third;
    in >> first >> second >> third;
    if (first.empty() || second.empty()) continue;
    int number = 0;
    std::string label_part;
    // The three-word form is tried first: "App V12 3" splits into label "App V12" and number 3. If
    // the third word is absent or no number, the second is tried, so "App 4" gives label "App" and
    // number 4.
    if (!third.empty() && ReadNumber(third, &number)) {
      label_part = first + " " + second;
    } else if (ReadNumber(second, &number)) {
      label_part = first;
    } else {
      continue;
    }
    if (label_part == label && number > highest) highest = number;
  }
  return highest;
}

void SetCheckedOutFilesCheckIn(CheckInFn fn) { g_check_in = fn; }

// Leaves the check-in function as it is. The port source given to the reservation service also
// stays registered, and returns 0 once the session is cleared.
void Reset() {
  if (g_session != nullptr && OM_is_valid_pointer(g_session)) OM_delete_object(g_session);
  g_session = nullptr;
  g_file_open_begin = nullptr;
  g_file_open_end = nullptr;
}

}  // namespace QKINTEROPInternal

// Sets up the base session first, since the server port asked for further down comes from it. Then
// come the session identifier, the modified callback and, only when a port is served, the
// announcement in the registry.
void QKINTEROP::init_object(INTEROP_manager_s* manager, INTEROP_type_t type, void* context) {
  const auto now = static_cast<uint32_t>(std::time(nullptr));
  const std::string host = MACH_ask_nodename();
  const uint16_t port = PortOfVariable("QKII_INTEROP_PORT");
  try {
    INTEROP::init_object(manager, type, true, port, context);
  } catch (const Error::Exception& e) {
    // The variable is the user's, so a second session finds its port held: like a registry that
    // cannot be written, that leaves this session unannounced, not without interop.
    if (e.askCode() != INTEROP_ERR_SOCKET) throw;
    ERROR_lprintf("QKINTEROP: Cannot serve interop port %u, continuing without one\n", unsigned{port});
    INTEROP::init_object(manager, type, true, 0, context);
  }
  int pid = 0;
  int status = 0;
  fm2370(&pid, &status);
  if (status != 0) ERROR_raise(__FILE__, __LINE__, status, "Failed to get process-id");
  OM_set_text(this, m_session_idAttId, QKINTEROPInternal::MakeSessionId(host, pid, now).c_str());
  // Without a context no changes are tracked, so get_modified_parts stays null unless
  // note_modified_part is called directly. The session itself is passed as the callback's data and
  // cast back there.
  if (ask_context() != nullptr) {
    ERROR_lprintf("QKINTEROP: Registering modified function\n");
    RM_register_entity_modified_fn(QKINTEROP_entity_modified_cb, this);
  }
  // Other applications reach this session through its port, so without one there is nothing to
  // announce.
  if (ask_server_port() == 0) return;
  const std::string label = QKINTEROPInternal::SessionLabel();
  const REG_key key(QKINTEROP_RUNNING_APPLICATIONS_KEY);
  std::vector<std::string> names;
  for (const REG_value_info_s& value : key.Values()) names.push_back(value.name);
  // A session starting at the same moment may take the number first: the next one is tried. A
  // value held by another session is never replaced.
  int store_status = REG_ERR_EXISTS;
  // With 7 as the highest number found, 8 is tried first, then 9 if 8 has been taken meanwhile.
  // Any status other than REG_ERR_EXISTS ends the loop. The status starts as REG_ERR_EXISTS so
  // that the loop is entered, and so that a key that could not be opened is logged as a failure
  // below. The INT_MAX test keeps the increment from overflowing.
  for (int number = QKINTEROPInternal::HighestInstanceNumber(names, label);
       key.get() != nullptr && store_status == REG_ERR_EXISTS && number < INT_MAX;) {
    ++number;
    store_status = REG_store_new_int(key.get(), (label + " " + std::to_string(number)).c_str(), ask_server_port());
  }
  if (store_status != 0) ERROR_lprintf("QKINTEROP: Failed to write port number in Registry \n");
}

// The callback is unregistered first because it holds this object as its data and would otherwise
// reach a session being taken apart. The base class goes last, after the objects held by the
// attributes.
void QKINTEROP::cascade_destroy() {
  RM_unregister_entity_modified_fn(QKINTEROP_entity_modified_cb, this);
  // The modified parts and the translation numbers are the session's own: no part holds them.
  for (const OM::AttributeId& owned : {m_modified_partsAttId, jt_versionsAttId}) {
    auto* object = static_cast<OM::Object*>(OM_ask_pointer(this, owned));
    if (object != nullptr && OM_is_valid_pointer(object)) OM_delete_object(object);
  }
  INTEROP::cascade_destroy();
}

bool QKINTEROP::can_accept_message() { return INTEROP_can_respond(ask_manager()); }

// Rebuilds the list from scratch: the bookmark file entry, then either the configured viewer alone
// or the running sessions followed by command line or installed applications. Asking also cleans
// up, as registry entries of running sessions that cannot be added are deleted on the way.
int QKINTEROP::ask_applications(std::vector<INTEROP_app_info_s>* list, int argc, char** argv) {
  list->clear();
  int count = 0;
  INTEROP_add_app_entry("Bookmark File", false, 0, nullptr, &count, list);
  const uint16_t viewer_port = PortOfVariable("QKPV_INTEROP_PORT");
  // A configured viewer port cuts the search short: the list then holds the bookmark file and the
  // viewer, and the registry is not read.
  if (viewer_port != 0) {
    const System::EnvironmentVariable program("QKPV_INTEROP_PROGRAM");
    INTEROP_add_app_entry("Lumivue", true, viewer_port, program.IsSet() ? program.GetValue().c_str() : nullptr, &count,
                          list);
    return static_cast<int>(list->size());
  }
  const bool managed = RTENV_ask_qkmanager_active();
  {
    const REG_key running(QKINTEROP_RUNNING_APPLICATIONS_KEY);
    for (const REG_value_info_s& value : running.Values()) {
      int port = 0;
      if (value.kind != REG_KIND_INT || REG_ask_int(running.get(), value.name.c_str(), &port) != 0) continue;
      const auto port16 = static_cast<uint16_t>(port);
      // Port 0 cannot be connected to, and an entry with this session's own port would offer the
      // session to itself.
      if (port16 == 0 || port16 == get_server_port()) continue;
      // Sessions of the other mode are hidden. The test relies on the value name starting with the
      // label SessionLabel made for that session.
      if (StartsWith(value.name, managed ? "Pelorin" : "QK/Manager")) continue;
      // A refused entry is taken as left over from a session that is gone, and its port is removed
      // from the registry so that later calls do not meet it again.
      if (!INTEROP_add_app_entry(value.name.c_str(), false, port16, nullptr, &count, list)) {
        INTEROP_delete_port_reg_entry(QKINTEROP_RUNNING_APPLICATIONS_KEY, port16);
      }
    }
  }
  // Installed applications are only a fallback, used when the command line options added no
  // application.
  if (!add_application_from_cmd_opts_to_app_info(argc, argv, &count, list)) {
    const REG_key installed(QKINTEROP_INSTALLED_APPLICATIONS_KEY);
    for (const REG_value_info_s& value : installed.Values()) {
      if (value.kind != REG_KIND_STRING) continue;
      char* path = nullptr;
      REG_ask_string(installed.get(), value.name.c_str(), "", &path);
      const std::string program = path != nullptr ? path : "";
      SM_free(path);
      std::error_code error;
      // An installed application is offered only if its program is on disk. The error_code
      // overload makes a failed lookup count as absent instead of throwing.
      if (program.empty() || !std::filesystem::exists(program, error)) continue;
      std::string name = value.name;
      // In managed mode the entry is shown under the manager's name, keeping only the second word
      // of the value name. A value name whose second word is "V12" therefore still shows "V12",
      // and further words are dropped.
      if (managed && name.find("Pelorin") != std::string::npos) {
        std::istringstream words(name);
        std::string first, second;
        words >> first >> second;
        name = second.empty() ? "QK/Manager" : "QK/Manager " + second;
      }
      INTEROP_add_app_entry(name.c_str(), false, 0, program.c_str(), &count, list);
    }
  }
  return static_cast<int>(list->size());
}

// An entry without a port is looked up by name among the running applications, where init_object
// stores ports under label and number. A result of 0 means no port is known.
uint16_t QKINTEROP::get_port_for_app(const INTEROP_app_info_s& entry) {
  if (entry.port != 0) return entry.port;
  const REG_key running(QKINTEROP_RUNNING_APPLICATIONS_KEY);
  int port = 0;
  if (running.get() == nullptr || REG_ask_int(running.get(), entry.name.c_str(), &port) != 0) return 0;
  return static_cast<uint16_t>(port);
}

// The entry is found by port, so the instance number chosen in init_object need not be remembered.
void QKINTEROP::delete_port_number_in_file() {
  if (get_server_port() != 0) INTEROP_delete_port_reg_entry(QKINTEROP_RUNNING_APPLICATIONS_KEY, get_server_port());
}

void QKINTEROP::tidy_tmp_dir() {
  INTEROP_tidy_tmp_dirs(QKINTEROP_TMP_DIRECTORIES_KEY, get_server_port());
  // The session's own folder went with the tidy; a later ask makes a new one.
  set_tmp_dir(nullptr);
}

INTEROP_socket_writer* QKINTEROP::create_socket_writer() { return QKINTEROP_socket_writerFactory::object(this); }

INTEROP_socket_reader* QKINTEROP::create_socket_reader() { return QKINTEROP_socket_readerFactory::object(); }

// Returns 0 both when no versions have been recorded and when this part has none.
int QKINTEROP::get_version_for_part(tag_t part) const {
  const auto* versions = static_cast<const OM_tag_int_map*>(OM_ask_pointer(this, jt_versionsAttId));
  int version = 0;
  return versions != nullptr && versions->Lookup(part, &version) ? version : 0;
}

const char* QKINTEROP::get_session_id() const { return OM_ask_text(this, m_session_idAttId); }

OM::AutoSet* QKINTEROP::get_modified_parts() const {
  return static_cast<OM::AutoSet*>(OM_ask_pointer(this, m_modified_partsAttId));
}

uint16_t QKINTEROP::get_server_port() const { return ask_server_port(); }

// The set is created with the first modified part, so get_modified_parts returns null until then
// and its callers must allow for that. cascade_destroy deletes it.
void QKINTEROP::note_modified_part(tag_t part) {
  if (part == NULL_TAG) return;
  OM::AutoSet* parts = get_modified_parts();
  if (parts == nullptr) {
    OM::OM__log(this);
    parts = OM::AutoSetFactory::create(nullptr);
    OM_set_pointer(this, m_modified_partsAttId, parts);
  }
  parts->Insert(part);
}

}  // namespace Kora

using namespace Kora;

// The order matters: the error decoder is in place before the session is made, the modules that
// take the session follow it, and the check-in comes after the port source its reservation file
// name depends on. When a valid session exists, it is returned and all arguments, the new
// callbacks included, are ignored.
QKINTEROP* QKINTEROP_init_module(void* context, bool (*can_respond)(), void* (*ask_context)(),
                                 void (*begin_request)(void*), bool (*accept_request)(void*), void* (*ask_display)(),
                                 void (*end_request)(void*), void (*file_open_begin)(), void (*file_open_end)()) {
  // A second start would announce a second session under the same process.
  if (g_session != nullptr && OM_is_valid_pointer(g_session)) return g_session;
  INTEROP_register_reg_files();
  INTEROP_manager_s* manager =
      INTEROP_init_module(can_respond, ask_context, begin_request, accept_request, ask_display, end_request);
  g_file_open_begin = file_open_begin;
  g_file_open_end = file_open_end;
  ERROR_register_decoder_fn(QKINTEROP_ERR_BASE, 5000, ERROR_decode_in_table, kMessages);
  BKM_init_module();
  BKMPLM_init_module();
  RDEBUG_register_token("QKINTEROP_TRACE");
  g_session = QKINTEROPFactory::object(manager, 0, context);
  // The session's reservation file is named after the port it serves.
  Kora::ReservationServiceHelperInternal::SetServerPortSource([]() -> uint16_t {
    // Asked at each call, not captured once, so a deleted session yields 0 instead of a dangling
    // pointer.
    return g_session != nullptr && OM_is_valid_pointer(g_session) ? g_session->get_server_port() : 0;
  });
  PART_init_interop(g_session);
  BKM_init_interop(g_session);
  BKMPLM_init_interop(g_session);
  if (g_check_in != nullptr) g_check_in();
  return g_session;
}

void QKINTEROP_begin_file_open_op() {
  if (g_file_open_begin != nullptr) g_file_open_begin();
}

void QKINTEROP_end_file_open_op() {
  if (g_file_open_end != nullptr) g_file_open_end();
}

// Runs for entity changes in the whole host, so the cheap tests come first and the type is asked
// only of something known to be an entity. Occurrences are left out, and what is recorded is the
// part that owns the changed body.
void QKINTEROP_entity_modified_cb(tag_t entity, int reason, void* session) {
  if (reason < 0 || reason > 2 || session == nullptr || !RM_is_entity(entity) || OCC_is_occurrence(entity)) return;
  const int type = RM_ask_entity_type(entity);
  if (!((type == kSolidBodyType && !RM_ask_sleep_state(entity)) || type == kFacetBodyType)) return;
  static_cast<QKINTEROP*>(session)->note_modified_part(OM_ask_owning_part(TAG_ask_pointer_of_tag(entity)));
}

// The text is expanded first and then printed through "%s", so a percent sign in an argument is
// not read as a format again. A null result from the expansion prints as an empty line.
void QKINTEROP_trace(const char* format, ...) {
  if (RDEBUG_ask_flag("QKINTEROP_TRACE", 1) != 1) return;
  va_list args;
  va_start(args, format);
  char* text = SM_vsprintf(format, args);
  va_end(args);
  const std::string line = text != nullptr ? text : "";
  SM_free(text);
  // A line given with its own line break gets no second one.
  ERROR_lprintf("QKINTEROP: %s%s", line.c_str(), !line.empty() && line.back() == '\n' ? "" : "\n");
}
