// Internals of the viewer interop shared by its files and reached by its tests.
#pragma once

#include <qkinterop_session.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Kora::QKINTEROPInternal {

// The session identifier: "<host> <pid> <time>" with "&", "<" and ">" made "_" (they would break
// the bookmark XML the identifier is written into).
std::string MakeSessionId(const std::string& host, int pid, uint32_t time);
// The session label: "<Pelorin|QK/Manager> V<release>".
std::string SessionLabel();
// The highest instance number among the value names that carry the label (0 when none). Names
// are parsed as "<word> <word> <number>" or "<word> <number>"; a name longer than
// kMaxParsedValueName or a number outside the range of an int is passed over.
constexpr size_t kMaxParsedValueName = 399;
int HighestInstanceNumber(const std::vector<std::string>& value_names, const std::string& label);

// What a received file name stands for on this machine: the plain leaf `name` inside the session's
// interop folder, followed through links, that must still lie inside the folder. Raises
// QKINTEROP_ERR_RECEIVED_NAME for anything else (a path, "..", an empty or control-character name,
// a link out of the folder).
std::string PlaceReceivedFilename(const std::string& name, const std::string& folder);

// The check-in of what a crashed session left checked out, run last by the module start-up; none
// until the reservation service sets one.
using CheckInFn = void (*)();
void SetCheckedOutFilesCheckIn(CheckInFn fn);

// What the session's requests and its writer's sends do: preparing and sending a request's
// bookmark. Unset, a request is an internal error.
struct RequestFns {
  void (*via_socket)(QKINTEROP* session, const INTEROP_app_info_s& entry, QKINTEROP_part_info_map* map,
                     bool persistent) = nullptr;
  void (*via_file)(QKINTEROP* session, QKINTEROP_part_info_map* map, bool persistent, bool no_copy,
                   const char* file) = nullptr;
  void (*send_via_socket)(QKINTEROP_socket_writer* writer, INTEROP_output_socket* socket) = nullptr;
  void (*send_via_file)(QKINTEROP_socket_writer* writer, const char* filename) = nullptr;
};
void SetRequestFns(const RequestFns& fns);
// The requests of the bookmark output, which the library sets at load.
RequestFns BookmarkRequestFns();

// The objects of a translation that show something alive, in their order: a promotion counts by
// what its occurrence shows, and stays in the list as itself.
std::vector<tag_t> LiveTranslationObjects(int count, const tag_t* objects);

// Deletes a part's record with its JT entries.
void DeletePartInfo(QKINTEROP_part_info* record);

// Forgets the session and the start-up's kept callbacks (tests).
void Reset();

}  // namespace Kora::QKINTEROPInternal
