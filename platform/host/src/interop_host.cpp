// Host services of the viewer interop: received names' types and links, the process identifier,
// entity-modified callbacks, data-management switches and the modules' interop handlers.
#include <kora/assy.h>
#include <kora/cfi.h>
#include <kora/cfi_files.h>
#include <kora/error.h>
#include <kora/foreign_file_types.h>
#include <kora/interop_bookmark_files.h>
#include <kora/interop_host.h>
#include <kora/occ.h>
#include <kora/part.h>
#include <kora/sm.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <utility>

namespace {

// Any value but 0 makes fm2370 report it as the status, with a process identifier of 0.
int g_process_id_failure = 0;

// A static inside the function exists from the first call on, so a registration made while other
// files' statics are being initialised still finds a list.
std::vector<std::pair<RM_entity_modified_fn_t, void*>>& ModifiedFns() {
  static std::vector<std::pair<RM_entity_modified_fn_t, void*>> fns;
  return fns;
}

// The one store that the three receive handlers below fill, INTEROP_ask_received shows and
// INTEROP_clear_received empties.
INTEROP_received_s& Received() {
  static INTEROP_received_s received;
  return received;
}

void ReceiveBookmark(const char* filename, Kora::INTEROP_input_socket* socket, void* data) {
  (void)filename;
  (void)data;
  // A bookmark is kept in memory, so a peer may not send one without end.
  constexpr size_t kMaxBookmark = size_t{64} << 20;
  std::string document;
  char buffer[4096];
  for (size_t n; (n = socket->read_stream(buffer, sizeof buffer)) > 0;) {
    // Tested before the append, so the string in memory stays within the limit of 67108864 bytes
    // even when the last block would cross it.
    if (document.size() + n > kMaxBookmark) {
      ERROR_raise(__FILE__, __LINE__, INTEROP_ERR_MALFORMED, "Malformed interop message: a bookmark of more than %zu bytes",
                  kMaxBookmark);
    }
    document.append(buffer, n);
  }
  Received().bookmarks.push_back(std::move(document));
}

void ReceiveLcxml(const char* filename, Kora::INTEROP_input_socket* socket, void* data) {
  (void)data;
  // Without a name there is nowhere to write, so the stream is left unread and no file is
  // recorded.
  if (filename == nullptr) return;
  std::ofstream out(filename, std::ios::binary | std::ios::trunc);
  char buffer[4096];
  for (size_t n; (n = socket->read_stream(buffer, sizeof buffer)) > 0;) out.write(buffer, static_cast<std::streamsize>(n));
  // Flushing brings a late write error to light here, before the file is recorded. A write that
  // failed inside the loop leaves the stream in a failed state, so this one test covers the loop
  // too.
  if (!out.flush()) ERROR_raise(__FILE__, __LINE__, CFI_ERR_IO, "Failed to write %s", filename);
  Received().lcxml_files.emplace_back(filename);
}

void ReceivePart(const char* filename, void* data) {
  (void)data;
  // The name is just noted down; opening the part is left to whoever reads the received lists.
  if (filename != nullptr) Received().parts_to_open.emplace_back(filename);
}

bool g_interop_lcxml = false;

// Makes text fit for element content and for attribute values in double quotes. It goes character
// by character and does not recognise entities already present: A&B becomes A&amp;B, and A&amp;B
// becomes A&amp;amp;B. Null gives an empty string.
std::string Escaped(const char* text) {
  std::string out;
  for (const char* c = text != nullptr ? text : ""; *c != '\0'; ++c) {
    switch (*c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += *c;
    }
  }
  return out;
}

// The JT attributes of a component as the callback gives them; none when it knows no JT file.
std::string JtAttributes(tag_t component, const BKM_save_options_s* options) {
  // The callback fills these in and they are released here with SM_free, so it must hand over
  // strings from the SM allocator that nobody else keeps.
  char* spec = nullptr;
  char* version = nullptr;
  bool managed = false;
  if (options != nullptr && options->jt_callback != nullptr) {
    options->jt_callback(component, options->jt_data, &spec, &managed, &version);
  }
  std::string out;
  if (spec != nullptr) {
    out = " jt=\"" + Escaped(spec) + "\" managed=\"" + (managed ? "1" : "0") + "\" version=\"" + Escaped(version) + "\"";
  }
  // Outside the test for a file, so that a version given without a file name is released as well.
  SM_free(spec);
  SM_free(version);
  return out;
}

// The components below a part occurrence, each nested in its parent's element: its instance name,
// its part (the file its component names when that part is not loaded) and its JT file.
std::string ChildComponents(tag_t part_occ, const BKM_save_options_s* options, const char* element) {
  std::string out;
  // Each level writes its children in order and asks itself for what lies below them. A part b
  // under a component a comes out as <Component name="a" ...><Component name="b"
  // .../></Component>, the element name being the caller's choice.
  for (const tag_t child : OCC_ask_children_of_part_occ(part_occ)) {
    const tag_t component = OCC_ask_component_of_part_occ(child);
    const tag_t part = OCC_ask_part_of_part_occ(child);
    const char* name = ASSY_ask_component_name(component);
    out += std::string("<") + element + " name=\"" + Escaped(name) + "\" part=\"" +
           Escaped(part != NULL_TAG ? PART_ask_name(part) : ASSY_ask_component_child_name(component)) + "\"" +
           JtAttributes(child, options);
    // The inner text is built first because it decides how the element closes: a leaf ends in
    // "/>", a node gets a separate end tag.
    const std::string below = ChildComponents(child, options, element);
    out += below.empty() ? "/>" : ">" + below + "</" + element + ">";
  }
  return out;
}

// The displayed assembly: the root part's element (the callback is asked for the part itself),
// holding every component of its tree.
std::string Component(tag_t root, const BKM_save_options_s* options, const char* element) {
  std::string out = std::string("<") + element + " part=\"" + Escaped(PART_ask_name(root)) + "\"" +
                    JtAttributes(root, options);
  // A part without a root occurrence has no tree to walk and becomes a single closed element.
  const tag_t root_occ = ASSY_ask_root_occurrence(root);
  const std::string below = root_occ != NULL_TAG ? ChildComponents(root_occ, options, element) : "";
  return out + (below.empty() ? "/>" : ">" + below + "</" + element + ">");
}

std::string Attributes(const BKM_save_options_s* options) {
  // Missing options still produce flags="0", so the attribute is present in every bookmark;
  // hostpath appears when a path was given.
  const int flags = options != nullptr ? options->flags : 0;
  std::string out = " flags=\"" + std::to_string(flags) + "\"";
  if (options != nullptr && options->host_path != nullptr) out += " hostpath=\"" + Escaped(options->host_path) + "\"";
  return out;
}

}  // namespace

bool BKMPLM_interop_lcxml() { return g_interop_lcxml; }
void BKMPLM_set_interop_lcxml(bool on) { g_interop_lcxml = on; }

std::unique_ptr<Kora::INTEROP_xmlp_output> Kora::INTEROP_xmlp_outputFactory::object(INTEROP_output_socket* socket) {
  return std::make_unique<INTEROP_xmlp_output>(socket);
}

// Differs from BKMPLM_bookmark_document in its root element, its component element and the
// optional text. The output must not be null, and its write result is passed on.
int BKM_output_bookmark(tag_t root, const BKM_save_options_s* options, const char* text, Kora::INTEROP_xmlp_output* output) {
  std::string document = "<?xml version=\"1.0\"?>\n<Bookmark" + Attributes(options) + ">";
  if (text != nullptr) document += "<Text>" + Escaped(text) + "</Text>";
  document += Component(root, options, "Component") + "</Bookmark>\n";
  return output->write(document);
}

// The one source of this form of document, shared by the file and the stream output, so both
// deliver the same text.
std::string BKMPLM_bookmark_document(tag_t root, const BKM_save_options_s* options) {
  return "<?xml version=\"1.0\"?>\n<LCXML><Bookmark" + Attributes(options) + ">" +
         Component(root, options, "ProductInstance") + "</Bookmark></LCXML>\n";
}

int BKMPLM_output_bookmark_to_stream(tag_t root, const BKM_save_options_s* options, Kora::INTEROP_output_socket* socket) {
  const std::string document = BKMPLM_bookmark_document(root, options);
  return socket->write_stream(document.data(), document.size());
}

int CFI_get_file_type(const char* fspec, int* type) {
  // The type is reset ahead of the name check, so a refused name leaves 0 there and not what the
  // caller's variable held before.
  if (type == nullptr) return CFI_ERR_BAD_MODE;
  *type = 0;
  if (fspec == nullptr || fspec[0] == '\0') return CFI_ERR_BAD_NAME;
  *type = CFI_get_file_type_(fspec);
  return 0;
}

// The spec must not be null. It is emptied at the start and again when merging fails, so a caller
// sees either a whole path or an empty string.
int INTEROP_construct_filespec(const char* folder, const char* leaf, const char* extension, std::string* spec) {
  spec->clear();
  if (folder == nullptr || leaf == nullptr || *leaf == '\0') return CFI_ERR_BAD_NAME;
  std::string name = leaf;
  // The dot is added here, so the extension comes without one: leaf "wheel" and extension "jt"
  // give "wheel.jt".
  if (extension != nullptr && *extension != '\0') name += std::string(".") + extension;
  const int status = CFI_merge_filespec(folder, name.c_str(), CFI_FILE_TYPE_NONE, spec);
  if (status != 0) spec->clear();
  return status;
}

int CFI_resolve_link(const char* fspec, int version, char** resolved) {
  (void)version;
  if (resolved == nullptr) return CFI_ERR_BAD_MODE;
  *resolved = nullptr;
  if (fspec == nullptr || fspec[0] == '\0') return CFI_ERR_BAD_NAME;
  std::error_code error;
  std::filesystem::path path(fspec);
  // symlink_status looks at the link itself and not at what it points to. A plain file or a
  // missing path is therefore answered with CFI_ERR_NOT_FOUND.
  if (!std::filesystem::is_symlink(std::filesystem::symlink_status(path, error))) return CFI_ERR_NOT_FOUND;
  // A cycle of links ends after as many steps as the system itself follows.
  for (int step = 0; step < 40 && std::filesystem::is_symlink(std::filesystem::symlink_status(path, error)); ++step) {
    const std::filesystem::path target = std::filesystem::read_symlink(path, error);
    if (error) return CFI_ERR_NOT_FOUND;
    // A relative target counts from the folder that holds the link, not from the working
    // directory: /a/b/link pointing to ../c gives /a/b/../c, which is normalised to /a/c at the
    // end.
    path = target.is_absolute() ? target : path.parent_path() / target;
  }
  *resolved = SM_string_copy(path.lexically_normal().string().c_str());
  return 0;
}

void fm2370(int* process_id, int* status) {
  *status = g_process_id_failure;
  *process_id = g_process_id_failure == 0 ? static_cast<int>(getpid()) : 0;
}

void FM_set_process_id_failure(int status) { g_process_id_failure = status; }

void RM_register_entity_modified_fn(RM_entity_modified_fn_t fn, void* data) {
  auto& fns = ModifiedFns();
  // Function and data together identify a registration. Repeating the same pair has no effect,
  // while the same function with other data is called separately.
  if (std::find(fns.begin(), fns.end(), std::make_pair(fn, data)) == fns.end()) fns.emplace_back(fn, data);
}

void RM_unregister_entity_modified_fn(RM_entity_modified_fn_t fn, void* data) {
  // Needs the same data pointer as at registration; a pair that is not in the list is ignored.
  std::erase(ModifiedFns(), std::make_pair(fn, data));
}

void RM_notify_entity_modified(tag_t entity, int reason) {
  // The loop runs over a copy, so a callback may register or unregister without upsetting the
  // iteration. The change applies from the next notification: a callback removed during this one
  // is still called.
  const auto fns = ModifiedFns();
  for (const auto& [fn, data] : fns) fn(entity, reason, data);
}


void BKM_init_module() {}
void BKMPLM_init_module() {}

void BKM_init_interop(Kora::INTEROP* session) {
  // Bookmarks arrive as a stream and end up in memory. Asking for the reader creates it when the
  // session has none yet.
  if (session != nullptr) session->get_socket_reader()->register_stream_handler(CFI_FILE_TYPE_BOOKMARK, ReceiveBookmark, nullptr);
}

void BKMPLM_init_interop(Kora::INTEROP* session) {
  if (session == nullptr) return;
  session->get_socket_reader()->register_stream_handler(CFI_FILE_TYPE_LCXML, ReceiveLcxml, nullptr);
}

void PART_init_interop(Kora::INTEROP* session) {
  // Parts are registered by file name and not as a stream, so ReceivePart gets a name and no
  // socket.
  if (session != nullptr) session->get_socket_reader()->register_filename_handler(CFI_FILE_TYPE_PART, ReceivePart, nullptr);
}

// This is a reference to the live store, not a snapshot: later messages add to it and
// INTEROP_clear_received empties it under the holder.
const INTEROP_received_s& INTEROP_ask_received() { return Received(); }
void INTEROP_clear_received() { Received() = {}; }
