// Interoperation requests of the viewer interop: the file services their preparation uses.
#pragma once

#include <brakka_export.h>

// Deletes the file. Raises, with "Failed to stat \"<file>\"", 640001 when there is no such file,
// 640010 when access is denied and the file service's input/output failure (640012) otherwise.
BRAKKA_EXPORT void QKINTEROP_delete_file(const char* file_name);

#include <kora/interop.h>
#include <kora/tag.h>

namespace Kora {
class QKINTEROP_part_info_map;
}
struct BKM_save_options_s;

// The session's request of the map's bookmark into a file (the JT files copied beside it unless
// `no_copy`), or to a running application over its socket; the parts that need it are translated
// into the session's temporary folder first.
BRAKKA_EXPORT void QKINTEROP_interoperate_via_file(Kora::QKINTEROP_part_info_map* map, bool persistent, bool no_copy,
                                                   const char* file);
BRAKKA_EXPORT void QKINTEROP_interoperate_via_socket(const INTEROP_app_info_s& entry,
                                                     Kora::QKINTEROP_part_info_map* map, bool persistent);
// The bookmark module's option flags of a request.
BRAKKA_EXPORT int QKINTEROP_ask_bookmark_flags(const Kora::QKINTEROP_part_info_map* map, bool persistent);
// The data-management host path of a request (an SM text; null without the integration or for a
// persistent request).
BRAKKA_EXPORT char* QKINTEROP_ask_bookmark_hostpath(bool persistent, const Kora::QKINTEROP_part_info_map* map);
// The bookmark module's JT callback: the JT file of a component (part or part occurrence) of the
// map (`data`), whether it is a data-management specification, and its version (SM texts or null).
BRAKKA_EXPORT void QKINTEROP_ask_component_jt(tag_t component, void* data, char** spec, bool* is_qkmgr_spec,
                                              char** version);
// The bookmark of the root part with the request's options, into a file (LCXML for an LCXML file
// while the bookmark module exchanges LCXML) or as the packets of a socket request.
BRAKKA_EXPORT void QKINTEROP_write_bookmark_file(tag_t root, const char* file, bool persistent,
                                                 Kora::QKINTEROP_part_info_map* map);
BRAKKA_EXPORT void QKINTEROP_write_bookmark_stream(tag_t root, Kora::INTEROP_output_socket* socket, bool persistent,
                                                   Kora::QKINTEROP_part_info_map* map);
// Whether the occurrence is a solid body of another part than `part` that shows: lightweight or
// visible.
BRAKKA_EXPORT bool QKINTEROP_has_foreign_visible_body(tag_t occurrence, tag_t part);
// Writes the bookmark of the displayed part into the file as a request of this session would, with
// no JT files copied. Raises 641020 without a name, 720037 without a displayed part.
BRAKKA_EXPORT void QKINTEROP_TEST_write_interop_bookmark_file(const char* file);
// Opens the bookmark file with its part as the displayed part. Raises 641020 without a name and
// 641131 when the bookmark does not load.
BRAKKA_EXPORT void QKINTEROP_TEST_open_interop_bookmark_file(const char* file);
