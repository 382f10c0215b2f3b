// Host services the viewer interop relies on: file types and links of received names, the process
// identifier, the record manager's entity-modified callbacks, the data-management interop switches,
// and the interop parts of the bookmark and part modules (the handlers they register with a
// session's socket reader and what those handlers received).
#pragma once

#include <kora/interop.h>
#include <kora/qkmgr_jt.h>
#include <kora/tag.h>

#include <memory>
#include <string>
#include <vector>

// ---- File services -------------------------------------------------------------------------------
// Host file types the interop dispatches on, besides those of kora/cfi_files.h.
constexpr int CFI_FILE_TYPE_PART = 2;        // ".prt"
constexpr int CFI_FILE_TYPE_BOOKMARK = 112;  // ".bkm"
constexpr int CFI_FILE_TYPE_PALETTE = 117;   // ".pal"
// The host file type of a name, as CFI_get_file_type_ answers it (managed specs by the file held
// under them); 0 for a name of no known type. A null or empty name is CFI_ERR_BAD_NAME.
int CFI_get_file_type(const char* fspec, int* type);
// What a link names, followed to the end (relative links against their own folder), as a new SM
// text the caller frees. `version` -1 asks the file itself. CFI_ERR_NOT_FOUND when the name is no
// link (or a link that cannot be read); `*resolved` is then null.
int CFI_resolve_link(const char* fspec, int version, char** resolved);

// The file of a leaf and extension in a folder ("<folder>/<leaf>.<extension>", through the file
// service's merge; an empty folder is the current one): 0, or the file service's status (a null
// folder and a null or empty leaf are CFI_ERR_BAD_NAME), `*spec` then empty.
int INTEROP_construct_filespec(const char* folder, const char* leaf, const char* extension, std::string* spec);

// ---- Process -------------------------------------------------------------------------------------
// The process identifier; `*status` 0. A test may make the next asks fail with a status.
void fm2370(int* process_id, int* status);
void FM_set_process_id_failure(int status);

// ---- Record manager ------------------------------------------------------------------------------
// Reasons of an entity-modified call.
constexpr int RM_MODIFIED_CREATED = 0;
constexpr int RM_MODIFIED_CHANGED = 1;
constexpr int RM_MODIFIED_GEOMETRY = 2;
constexpr int RM_MODIFIED_DELETED = 3;
using RM_entity_modified_fn_t = void (*)(tag_t entity, int reason, void* data);
// Registers a function the record manager calls when an entity of a part changes (the host's note of
// a modified object calls it with RM_MODIFIED_CHANGED). A function registered again with the same
// data is registered once.
void RM_register_entity_modified_fn(RM_entity_modified_fn_t fn, void* data);
void RM_unregister_entity_modified_fn(RM_entity_modified_fn_t fn, void* data);
void RM_notify_entity_modified(tag_t entity, int reason);

// ---- Data management -----------------------------------------------------------------------------
// Whether the data-management system is of the generation after 2007, and of version 10: the
// data-management settings of kora/qkmgr_jt.h.

// ---- Bookmark and part modules -------------------------------------------------------------------
void BKM_init_module();
void BKMPLM_init_module();
// Each registers its handlers with the session's socket reader: the bookmark module a stream
// handler of bookmark files (the document is kept as received), the LCXML bookmark module a stream
// handler of LCXML files (the content is written to the name handed over), the part module a
// filename handler of part files (the name is kept as a part to open).
void BKM_init_interop(Kora::INTEROP* session);
void BKMPLM_init_interop(Kora::INTEROP* session);
void PART_init_interop(Kora::INTEROP* session);
// Writing a bookmark of the displayed part for another application. The JT callback answers, for
// a component (a part or part occurrence), its JT file specification, whether that is a
// data-management specification, and its version text (new SM texts or null).
using BKM_jt_callback_t = void (*)(tag_t component, void* data, char** spec, bool* is_qkmgr_spec, char** version);
struct BKM_save_options_s {
  int flags = 0;
  BKM_jt_callback_t jt_callback = nullptr;
  void* jt_data = nullptr;
  const char* host_path = nullptr;
};
// Whether the bookmark module exchanges LCXML bookmarks with other applications (off by default).
bool BKMPLM_interop_lcxml();
void BKMPLM_set_interop_lcxml(bool on);
namespace Kora {
// XML written into the current packet of an output socket as its stream data, or into a file.
class INTEROP_xmlp_output {
 public:
  explicit INTEROP_xmlp_output(INTEROP_output_socket* socket) : socket_(socket) {}
  explicit INTEROP_xmlp_output(std::string file) : socket_(nullptr), file_(std::move(file)) {}
  // 0, the socket's status, or CFI_ERR_IO when the file cannot be written.
  int write(const std::string& text);

 private:
  INTEROP_output_socket* socket_;
  std::string file_;
};
struct INTEROP_xmlp_outputFactory {
  static std::unique_ptr<INTEROP_xmlp_output> object(INTEROP_output_socket* socket);
};
}  // namespace Kora
// The bookmark of the root part: the options' flags and host path, and the displayed assembly as
// nested components (the root part, then every part occurrence of its tree), each with the JT file
// the callback gives for it (asked with the root part itself, and with each part occurrence). 0, or
// the socket's status.
int BKM_output_bookmark(tag_t root, const BKM_save_options_s* options, const char* text, Kora::INTEROP_xmlp_output* output);
// The same bookmark as an LCXML document, written as stream data of the socket's current packet.
int BKMPLM_output_bookmark_to_stream(tag_t root, const BKM_save_options_s* options, Kora::INTEROP_output_socket* socket);

// What the handlers received since the last clear, in order.
struct INTEROP_received_s {
  std::vector<std::string> bookmarks;         // bookmark documents
  std::vector<std::string> lcxml_files;       // files written from LCXML streams
  std::vector<std::string> parts_to_open;     // part file names
};
const INTEROP_received_s& INTEROP_ask_received();
void INTEROP_clear_received();
