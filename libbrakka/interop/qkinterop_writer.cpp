// The session's socket writer: the options of the request being sent, and the requests of the
// session object, which the bookmark output of requests fills in.
#include <kora/error.h>

#include "interop/qkinterop_internal.h"

namespace Kora {

namespace {
QKINTEROPInternal::RequestFns g_requests;

// The map belongs to the request's maker, which deletes it once the send is over, however it ended.
struct DropMapAfterSend {
  QKINTEROP_socket_writer* writer;
  ~DropMapAfterSend() { OM_set_pointer(writer, QKINTEROP_socket_writer::m_part_info_mapAttId, nullptr); }
};
}  // namespace

namespace QKINTEROPInternal {
void SetRequestFns(const RequestFns& fns) { g_requests = fns; }
}  // namespace QKINTEROPInternal

void QKINTEROP_socket_writer::set_options(bool persistent, QKINTEROP_part_info_map* map) {
  OM_set_logical(this, m_isPersistentAttId, persistent);
  OM_set_pointer(this, m_part_info_mapAttId, map);
}

void QKINTEROP_socket_writer::send_message_via_socket(INTEROP_output_socket* socket) {
  if (g_requests.send_via_socket == nullptr) {
    ERROR_internal(__FILE__, __LINE__, "No bookmark output for interop requests");
  }
  const DropMapAfterSend drop{this};
  g_requests.send_via_socket(this, socket);
}

void QKINTEROP_socket_writer::send_message_via_file(const char* filename) {
  if (g_requests.send_via_file == nullptr) {
    ERROR_internal(__FILE__, __LINE__, "No bookmark output for interop requests");
  }
  const DropMapAfterSend drop{this};
  g_requests.send_via_file(this, filename);
}

void QKINTEROP::interoperate_via_socket(const INTEROP_app_info_s& entry, QKINTEROP_part_info_map* map,
                                        bool persistent) {
  if (g_requests.via_socket == nullptr) ERROR_internal(__FILE__, __LINE__, "No interop requests in this session");
  g_requests.via_socket(this, entry, map, persistent);
}

void QKINTEROP::interoperate_via_file(QKINTEROP_part_info_map* map, bool persistent, bool no_copy, const char* file) {
  if (g_requests.via_file == nullptr) ERROR_internal(__FILE__, __LINE__, "No interop requests in this session");
  g_requests.via_file(this, map, persistent, no_copy, file);
}

}  // namespace Kora
