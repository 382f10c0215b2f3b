// Interoperation requests: the bookmark of the displayed assembly sent to the viewer, into a file
// with the JT files copied beside it or over a socket, after the parts changed since their last
// translation are translated again into the session's temporary folder.
#include <interop/interop_jt_spec.h>
#include <interop/qkinterop_internal.h>
#include <kora/callback.h>
#include <kora/cfi.h>
#include <kora/cfi_files.h>
#include <kora/cfi_storage.h>
#include <kora/context.h>
#include <kora/error.h>
#include <kora/interop_bookmark_files.h>
#include <kora/interop_host.h>
#include <kora/mach.h>
#include <kora/occ.h>
#include <kora/occ_instances.h>
#include <kora/occ_visibility.h>
#include <kora/part.h>
#include <kora/part_close.h>
#include <kora/part_loading.h>
#include <kora/part_state.h>
#include <kora/part_structure.h>
#include <kora/prom.h>
#include <kora/refset_names.h>
#include <kora/rm.h>
#include <kora/sm.h>
#include <kora/syss_files.h>
#include <kora/syslog.h>
#include <kora/undo.h>
#include <lvtrans.h>
#include <qkinterop_jt.h>
#include <qkinterop_part_info.h>
#include <qkinterop_requests.h>
#include <qkinterop_session.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

using Kora::QKINTEROP;
using Kora::QKINTEROP_part_info;
using Kora::QKINTEROP_part_info_map;
using Kora::QKINTEROP_socket_writer;

using Kora::QKINTEROPJt::HostFileCode;
using Kora::QKINTEROPJt::kHostFileErrorBase;
constexpr int kErrNoSuchFile = kHostFileErrorBase + 1;
constexpr int kErrAccessDenied = kHostFileErrorBase + 10;
constexpr int kErrFileSystem = HostFileCode(CFI_ERR_IO);

constexpr int kErrNoFilename = 641020;
constexpr int kErrNoDisplayedPart = 720037;
constexpr int kErrBookmarkLoad = 641131;
constexpr int kSolidBodyType = 70;

using Kora::QKINTEROPJt::JtFileIn;
using Kora::QKINTEROPJt::SmText;

// A JT file beside the bookmark: the file it shows and the part it shows it for.
struct BesideBookmark {
  std::string file;
  tag_t part;
};

// What each part's translation of a request needs beside the part.
struct RequestContext {
  QKINTEROP* session;
  const char* folder;  // the bookmark file's folder; null for socket requests
  bool no_copy;
  // The JT files beside the bookmark so far: parts of one file name in different folders share a
  // leaf there, and only the first one gets it.
  std::map<std::string, BesideBookmark> beside_bookmark;
};

QKINTEROP* Session() {
  auto* qkinterop = dynamic_cast<QKINTEROP*>(INTEROP_lookup_by_type(0));
  KORA_ASSERT(qkinterop != 0);
  // Unchecked, the assertion lets a missing session through: a request must still go no further.
  if (qkinterop == nullptr) ERROR_internal(__FILE__, __LINE__, "qkinterop object is NULL");
  return qkinterop;
}

QKINTEROP_socket_writer* Writer(QKINTEROP* session) {
  auto* writer = dynamic_cast<QKINTEROP_socket_writer*>(session->get_socket_writer());
  KORA_ASSERT(writer != nullptr);
  return writer;
}

bool Exists(const std::string& file) { return !file.empty() && CFI_is_file(file.c_str()); }

// The map is named by its tag, which is never handed out again: once the map went with its
// session, the callback finds nothing to change.
void QKINTEROP_remove_part_version_cb(int /*reason*/, const void* call_data, void* map_tag) {
  auto* map = dynamic_cast<Kora::OM_tag_int_map*>(
      TAG_ask_pointer_of_tag(static_cast<tag_t>(reinterpret_cast<uintptr_t>(map_tag))));
  if (map != nullptr) map->Remove(*static_cast<const tag_t*>(call_data));
}

// The next translation number of the part. The first translation of the session makes the map of
// numbers, which forgets a part the host deletes; undoing its making takes that callback away too.
int NextTranslationNumber(QKINTEROP* session, tag_t part) {
  auto* versions = static_cast<Kora::OM_tag_int_map*>(OM_ask_pointer(session, QKINTEROP::jt_versionsAttId));
  int number = 1;
  if (versions != nullptr) {
    number = session->get_version_for_part(part) + 1;
  } else {
    versions = Kora::OM_tag_int_mapFactory::create(nullptr);
    OM_set_pointer(session, QKINTEROP::jt_versionsAttId, versions);
    auto* registered = new CALLBACK_registered_fn_s(
        PART_add_delete_part_cb(QKINTEROP_remove_part_version_cb, reinterpret_cast<void*>(uintptr_t{versions->askTag()})));
    // An undone step is dropped without its discard action, so the undo frees the record too.
    UNDO_set_handler(
        [](void* record) {
          auto* undone = static_cast<CALLBACK_registered_fn_s*>(record);
          CALLBACK_remove_function(*undone);
          delete undone;
        },
        [](void* record) { delete static_cast<CALLBACK_registered_fn_s*>(record); }, registered);
  }
  versions->Insert(part, number);
  return number;
}

// Whether the object shows something alive: a promotion what its occurrence shows (followed while
// that is a promotion too), anything else itself.
bool ShowsSomethingAlive(tag_t object) {
  for (int depth = 0; depth < 64 && object != NULL_TAG && PROM_is_object_a_promotion(object); ++depth) {
    object = PROM_ask_occurrence(object);
  }
  return object != NULL_TAG && TAG_ask_pointer_of_tag(object) != nullptr;
}

std::vector<tag_t> ObjectsOfRefset(tag_t part, const char* name) {
  if (std::strcmp(name, "Empty") == 0) return {};
  tag_t refset = NULL_TAG;
  if (std::strcmp(name, "None") != 0) {
    refset = ASSY_find_ref_from_name(part, name);
    if (refset == NULL_TAG) return {};
  }
  int count = 0;
  tag_t* objects = nullptr;
  LVTRANS_QK_determine_refset_contents(refset, part, &count, &objects);
  std::vector<tag_t> live = Kora::QKINTEROPInternal::LiveTranslationObjects(count, objects);
  SM_free(objects);
  return live;
}

// Translates each reference set of the record into the session's temporary folder; the part stays
// modified when one of them fails, so that the next request tries again.
void TranslateRecord(tag_t part, QKINTEROP_part_info* record, QKINTEROP* session, char** names, int count) {
  const char* folder = session->establish_tmp_dir(Kora::QKINTEROPJt::kTmpDirName, Kora::QKINTEROPJt::kTmpDirKey);
  const int number = NextTranslationNumber(session, part);
  const char* file = PART_ask_filename_of_part(part);
  ERROR_lprintf("QKINTEROP: Part %s (%u) is modified - translating...\n", file, part);
  bool success = true;
  for (int i = 0; i < count; ++i) {
    ERROR_lprintf("QKINTEROP: Translating for ref-set %s...\n", names[i]);
    const std::vector<tag_t> objects = ObjectsOfRefset(part, names[i]);
    if (objects.empty()) {
      ERROR_lprintf("QKINTEROP: no objects to translate in part %s for ref-set %s\n", file, names[i]);
      continue;
    }
    const SmText leaf(record->ask_jt_leaf(names[i]));
    Kora::UString name(Kora::QKINTEROPJt::TranslationLeaf(leaf.str(), part).c_str());
    const int result = LVTRANS_QK_translate_refset(part, names[i], static_cast<int>(objects.size()), objects.data(),
                                                   nullptr, folder, &name, nullptr, nullptr, true);
    if (result != 0) {
      ERROR_lprintf("QKINTEROP: Failed to translate part %s for ref-set %s\n", file, names[i]);
      success = false;
      continue;
    }
    record->set_version(number);
    const std::string jt = JtFileIn(folder, name.utf8_str());
    if (Exists(jt)) {
      record->set_native_jt_spec(names[i], jt.c_str());
    } else {
      success = false;
    }
  }
  Kora::OM::AutoSet* modified = session->get_modified_parts();
  if (success && modified != nullptr) modified->Remove(part);
}

void FreeNames(char** names, int count) {
  for (int i = 0; i < count; ++i) SM_free(names[i]);
  SM_free(names);
}

void RaiseCopyFailure(int status, const char* source, const char* destination) {
  if (status >= 0) ERROR_internal(__FILE__, __LINE__, "Failed to copy %s to %s - status %d", source, destination, status);
  ERROR_raise(__FILE__, __LINE__, kHostFileErrorBase - status, "Failed to copy %s to %s", source, destination);
}

// Whether two names reach one file: the bookmark's folder may be the JT file's own, spelt another
// way or reached through a link, and that file must not be deleted to be copied onto itself.
bool SameFile(const std::string& one, const std::string& other) {
  std::error_code error;
  return one == other || std::filesystem::equivalent(one, other, error);
}

// Whether two folder names reach one folder; a folder named as "" (a file named without one) is
// the working folder.
bool SameFolder(const char* one, const char* other) {
  const auto name = [](const char* folder) {
    return folder != nullptr && *folder != '\0' ? std::string(folder) : std::string(".");
  };
  return SameFile(name(one), name(other));
}

// The JT file of a reference set beside the bookmark; "" when the entry has none to copy.
std::string DestinationOf(QKINTEROP_part_info* record, const char* ref_set, const char* folder, std::string* spec) {
  const SmText jt(record->ask_jt_spec(ref_set));
  if (jt.text == nullptr) return "";
  *spec = jt.text;
  const SmText leaf(record->ask_jt_leaf(ref_set));
  return JtFileIn(folder, leaf.str());
}

// The place beside the bookmark where the part's own JT file of a reference set lies, whether the
// file is there yet or not; "" when the bookmark's folder is not the part's JT folder.
std::string OwnJtPlace(QKINTEROP_part_info* record, const char* ref_set, const char* folder) {
  const char* file = PART_ask_filename_of_part(record->ask_part());
  if (file == nullptr || *file == '\0') return "";
  char* own_folder = nullptr;
  char* own_leaf = nullptr;
  QKINTEROP_ask_jt_dir_and_leaf(file, ref_set, &own_folder, &own_leaf);
  const SmText part_folder(own_folder), native_leaf(own_leaf);
  const SmText leaf(record->ask_jt_leaf(ref_set));
  if (leaf.str() != native_leaf.str() || !SameFolder(part_folder.text, folder)) return "";
  return JtFileIn(folder, leaf.str());
}

// Notes the JT files that lie beside the bookmark already, before any copy could replace one. A
// part's own JT place there is its own even while its entry names a translation of this session
// or nothing yet: a part of the same file name from another folder must not take it.
void NoteFilesBesideBookmark(QKINTEROP_part_info_map* map, RequestContext* request) {
  const QKINTEROP_part_info_map::Range range = map->GetRange();
  for (void* value : range.values) {
    auto* record = static_cast<QKINTEROP_part_info*>(value);
    char** names = nullptr;
    const int count = record->ask_all_ref_sets(&names);
    for (int i = 0; i < count; ++i) {
      std::string spec;
      const std::string destination = DestinationOf(record, names[i], request->folder, &spec);
      if (!destination.empty() && SameFile(destination, spec)) {
        request->beside_bookmark.emplace(destination, BesideBookmark{spec, record->ask_part()});
        continue;
      }
      const std::string own = OwnJtPlace(record, names[i], request->folder);
      if (!own.empty()) request->beside_bookmark.emplace(own, BesideBookmark{own, record->ask_part()});
    }
    FreeNames(names, count);
  }
}

// Puts the JT file of each reference set beside the bookmark file, where the viewer looks for it.
void CopyBesideBookmark(QKINTEROP_part_info* record, RequestContext* request, char** names, int count) {
  for (int i = 0; i < count; ++i) {
    std::string spec;
    const std::string destination = DestinationOf(record, names[i], request->folder, &spec);
    if (destination.empty() || SameFile(destination, spec)) continue;
    const auto taken = request->beside_bookmark.find(destination);
    // The part's own file of before gives way to its new translation; another part's file has the
    // name, and this entry keeps its own file.
    if (taken != request->beside_bookmark.end() && taken->second.part != record->ask_part()) {
      if (taken->second.file == spec) record->set_native_jt_spec(names[i], destination.c_str());
      continue;
    }
    if (Exists(destination)) QKINTEROP_delete_file(destination.c_str());
    const int status = INTEROP_copy_file(spec.c_str(), destination.c_str());
    if (status == -1) {
      ERROR_lprintf("WARNING: Failed to find %s\n", spec.c_str());
      record->set_native_jt_spec(names[i], nullptr);
      continue;
    }
    if (status != 0) RaiseCopyFailure(status, spec.c_str(), destination.c_str());
    request->beside_bookmark.insert_or_assign(destination, BesideBookmark{spec, record->ask_part()});
    record->set_native_jt_spec(names[i], destination.c_str());
  }
}

bool CopiesBesideBookmark(const RequestContext& request) {
  return request.folder != nullptr && !RTENV_ask_qkmanager_active() && !request.no_copy;
}

void QKINTEROP_translate_modified_part(tag_t part, QKINTEROP_part_info* record, RequestContext* request) {
  char** names = nullptr;
  const int count = record->ask_all_ref_sets(&names);
  KORA_ASSERT(record->ask_part() == part);
  try {
    if (record->any_require_translation()) TranslateRecord(part, record, request->session, names, count);
    if (CopiesBesideBookmark(*request)) CopyBesideBookmark(record, request, names, count);
  } catch (...) {
    FreeNames(names, count);
    throw;
  }
  FreeNames(names, count);
}

// A translation may change the displayed and work parts; the user sees the ones of before, also
// when the preparation fails.
struct RestoreParts {
  tag_t root = CONTEXT_ask_root_part();
  tag_t work = CONTEXT_ask_work_part();
  ~RestoreParts() {
    if (root != NULL_TAG) CONTEXT_set_root_part_quiet(root);
    CONTEXT_set_work_part_quiet(work);
  }
};

// The writer holds the request's map until the request ends, sent or failed: its maker deletes it.
struct DropMapAtEnd {
  QKINTEROP_socket_writer* writer;
  ~DropMapAtEnd() { OM_set_pointer(writer, QKINTEROP_socket_writer::m_part_info_mapAttId, nullptr); }
};

int QKINTEROP_prepare_interoperation(QKINTEROP* session, QKINTEROP_socket_writer* writer, QKINTEROP_part_info_map* map,
                          bool persistent, bool no_copy, const char* folder) {
  {
    const RestoreParts restore;
    writer->set_options(persistent, map);
    if (map != nullptr) {
      RequestContext request{session, folder, no_copy, {}};
      if (CopiesBesideBookmark(request)) NoteFilesBesideBookmark(map, &request);
      const QKINTEROP_part_info_map::Range range = map->GetRange();
      for (size_t i = 0; i < range.keys.size(); ++i) {
        QKINTEROP_translate_modified_part(range.keys[i], static_cast<QKINTEROP_part_info*>(range.values[i]), &request);
      }
    }
  }
  return LVTRANS_QK_call_dss_regen_for_file_interoperate();
}

std::string BookmarkFolder(const char* file) {
  const int type = BKMPLM_detect_lcxml() ? CFI_FILE_TYPE_LCXML : CFI_FILE_TYPE_BOOKMARK;
  std::string folder, name;
  const int status = CFI_split_filespec(file, type, &folder, &name);
  if (status != 0) {
    ERROR_raise(__FILE__, __LINE__, HostFileCode(status), "Failed to split %s", file != nullptr ? file : "<null>");
  }
  return folder;
}

void ViaFile(QKINTEROP* session, QKINTEROP_part_info_map* map, bool persistent, bool no_copy, const char* file) {
  QKINTEROP_socket_writer* writer = Writer(session);
  const std::string folder = BookmarkFolder(file);
  const DropMapAtEnd drop{writer};
  QKINTEROP_prepare_interoperation(session, writer, map, persistent, no_copy, folder.c_str());
  writer->Kora::INTEROP_socket_writer::interoperate_via_file(session->get_type(), file);
}

void ViaSocket(QKINTEROP* session, const INTEROP_app_info_s& entry, QKINTEROP_part_info_map* map,
               bool persistent) {
  QKINTEROP_socket_writer* writer = Writer(session);
  const DropMapAtEnd drop{writer};
  QKINTEROP_prepare_interoperation(session, writer, map, persistent, false, nullptr);
  // The data-management client opens a request as a product-interop message.
  static const char* const kPimArguments[] = {"-pim=yes"};
  if (RTENV_ask_qkmanager_active() && entry.name.compare(0, 10, "QK/Manager") == 0) {
    writer->Kora::INTEROP_socket_writer::interoperate_via_socket(session->get_type(), entry, 1, kPimArguments);
  } else {
    writer->Kora::INTEROP_socket_writer::interoperate_via_socket(session->get_type(), entry, 0, nullptr);
  }
}

struct BookmarkOptions {
  BKM_save_options_s options;
  SmText host_path;
  BookmarkOptions(bool persistent, QKINTEROP_part_info_map* map)
      : host_path(QKINTEROP_ask_bookmark_hostpath(persistent, map)) {
    options.flags = QKINTEROP_ask_bookmark_flags(map, persistent);
    options.jt_callback = QKINTEROP_ask_component_jt;
    options.jt_data = map;
    options.host_path = host_path.text;
  }
};

QKINTEROP_part_info_map* MapOf(const QKINTEROP_socket_writer* writer) {
  return static_cast<QKINTEROP_part_info_map*>(OM_ask_pointer(writer, QKINTEROP_socket_writer::m_part_info_mapAttId));
}

void SendViaFile(QKINTEROP_socket_writer* writer, const char* file) {
  ERROR_lprintf("QKINTEROP: Sending bookmark via file...\n");
  QKINTEROP_write_bookmark_file(CONTEXT_ask_root_part(), file, OM_ask_logical(writer, QKINTEROP_socket_writer::m_isPersistentAttId),
                                MapOf(writer));
}

void SendViaSocket(QKINTEROP_socket_writer* writer, Kora::INTEROP_output_socket* socket) {
  Kora::INTEROP* interop = writer->get_interop();
  if (interop != nullptr && interop->ask_tmp_dir() != nullptr) {
    INTEROP_use_tmp_dir(interop->ask_tmp_dir(), QKINTEROP_TMP_DIRECTORIES_KEY, interop->ask_server_port());
  }
  ERROR_lprintf("QKINTEROP: Sending bookmark via stream...\n");
  QKINTEROP_write_bookmark_stream(CONTEXT_ask_root_part(), socket,
                                  OM_ask_logical(writer, QKINTEROP_socket_writer::m_isPersistentAttId), MapOf(writer));
}

}  // namespace

namespace Kora::QKINTEROPInternal {
std::vector<tag_t> LiveTranslationObjects(int count, const tag_t* objects) {
  std::vector<tag_t> live;
  for (int i = 0; i < count; ++i) {
    if (ShowsSomethingAlive(objects[i])) live.push_back(objects[i]);
  }
  return live;
}

RequestFns BookmarkRequestFns() {
  RequestFns fns;
  fns.via_socket = ViaSocket;
  fns.via_file = ViaFile;
  fns.send_via_socket = SendViaSocket;
  fns.send_via_file = SendViaFile;
  return fns;
}
}  // namespace Kora::QKINTEROPInternal

namespace {
// The requests are the session's from the library's load on.
const bool g_registered = [] {
  Kora::QKINTEROPInternal::SetRequestFns(Kora::QKINTEROPInternal::BookmarkRequestFns());
  return true;
}();
}  // namespace

void QKINTEROP_delete_file(const char* file_name) {
  const int error = Kora::System::SYSS_unlink(file_name);
  if (error == 0) return;
  // Every failure carries a file-service code, so that callers that read the code as one know it.
  const int code = error == ENOENT ? kErrNoSuchFile
                   : error == EACCES || error == EPERM ? kErrAccessDenied
                                                       : kErrFileSystem;
  ERROR_raise(__FILE__, __LINE__, code, "Failed to stat \"%s\"", file_name != nullptr ? file_name : "");
}

void QKINTEROP_interoperate_via_file(QKINTEROP_part_info_map* map, bool persistent, bool no_copy, const char* file) {
  Session()->interoperate_via_file(map, persistent, no_copy, file);
}

void QKINTEROP_interoperate_via_socket(const INTEROP_app_info_s& entry, QKINTEROP_part_info_map* map,
                                       bool persistent) {
  Session()->interoperate_via_socket(entry, map, persistent);
}

int QKINTEROP_ask_bookmark_flags(const QKINTEROP_part_info_map* map, bool persistent) {
  constexpr int kPlain = 0x11F;
  constexpr int kWithHostPath = 0x111F;
  constexpr int kPostQj2007 = 0x311F;
  if (!BKMPLM_interop_lcxml() || !RTENV_ask_qkmanager_active()) return kPlain;
  const bool post = QKINTEROP_is_post_qj2007();
  if (!post && map != nullptr && map->get_qkmgr_prefix() != nullptr) return kPlain;
  if (persistent) return kWithHostPath;
  return post ? kPostQj2007 : kWithHostPath;
}

char* QKINTEROP_ask_bookmark_hostpath(bool persistent, const QKINTEROP_part_info_map* map) {
  if (!RTENV_ask_qkmanager_active()) return nullptr;
  if (map == nullptr) {
    ERROR_lprintf("Assertion failed: partInfoMap != 0\n");
    return nullptr;
  }
  return QKINTEROP_get_hostpath(persistent, map->get_qkmgr_prefix());
}

void QKINTEROP_ask_component_jt(tag_t component, void* data, char** spec, bool* is_qkmgr_spec, char** version) {
  *spec = nullptr;
  *is_qkmgr_spec = false;
  *version = nullptr;
  const bool is_occurrence = OCC_is_part_occurrence(component);
  const tag_t part = is_occurrence ? OCC_ask_part_of_part_occ(component) : component;
  auto* map = static_cast<QKINTEROP_part_info_map*>(data);
  QKINTEROP_part_info* record = map != nullptr ? static_cast<QKINTEROP_part_info*>(map->Lookup(part)) : nullptr;
  if (record == nullptr) return;
  const std::string ref_set = is_occurrence ? OCC_ask_part_occ_ref_set_name(component) : "None";
  *spec = record->ask_jt_spec(ref_set.c_str());
  if (*spec != nullptr) {
    *is_qkmgr_spec = record->is_qkmgr_spec(ref_set.c_str());
    *version = record->ask_version_string();
  }
  ERROR_lprintf("JT file is %s for %s (%s)\n", *spec != nullptr ? *spec : "NULL", PART_ask_name(part), ref_set.c_str());
  if (!is_occurrence) return;
  // The JT file of the part cannot show a body of another part shown in the component (a body
  // promoted or linked into it): the viewer gets none rather than a picture that misses it.
  for (const tag_t occurrence : OCC_cycle_occs_in_part_occ(component, kSolidBodyType)) {
    if (!QKINTEROP_has_foreign_visible_body(occurrence, part)) continue;
    SM_free(*spec);
    SM_free(*version);
    *spec = nullptr;
    *version = nullptr;
    *is_qkmgr_spec = false;
    return;
  }
}

bool QKINTEROP_has_foreign_visible_body(tag_t occurrence, tag_t part) {
  if (!OCC_is_occurrence(occurrence)) return false;
  const tag_t prototype = OCC_ask_prototype_of_occ(occurrence);
  int type = 0;
  int subtype = 0;
  RM_ask_type_subtype_of_object(prototype, &type, &subtype);
  if (type != kSolidBodyType || subtype != 0) return false;
  if (OM_ask_owning_part(TAG_ask_pointer_of_tag(prototype)) == part) return false;
  return OCC_is_light_weight_occ(occurrence) || QKINTEROP_is_entity_visible(occurrence);
}

void QKINTEROP_TEST_write_interop_bookmark_file(const char* file) {
  if (file == nullptr || *file == '\0') ERROR_raise(__FILE__, __LINE__, kErrNoFilename, "No filename given");
  const tag_t root = Kora::Part::Context::GetActiveRootPartTag();
  if (root == NULL_TAG) {
    ERROR_raise(__FILE__, __LINE__, kErrNoDisplayedPart, "No displayed part while writing interop file %s", file);
  }
  auto* session = dynamic_cast<QKINTEROP*>(INTEROP_lookup_by_type(0));
  if (session == nullptr) {
    ERROR_internal(__FILE__, __LINE__, "qkinterop object is NULL - This function can only be used if QV is run internally");
  }
  QKINTEROP_part_info_map* map = QKINTEROP_get_part_info_map(session, root, nullptr);
  try {
    QKINTEROP_interoperate_via_file(map, false, true, file);
  } catch (...) {
    QKINTEROP_delete_part_info_map(map);
    throw;
  }
  QKINTEROP_delete_part_info_map(map);
}

void QKINTEROP_write_bookmark_file(tag_t root, const char* file, bool persistent, QKINTEROP_part_info_map* map) {
  const BookmarkOptions built(persistent, map);
  ERROR_lprintf("QKINTEROP: Writing bookmark to %s\n", file);
  int type = 0;
  CFI_get_file_type(file, &type);
  int status = 0;
  if (BKMPLM_detect_lcxml() && type == CFI_FILE_TYPE_LCXML) {
    status = BKMPLM_output_bookmark_to_file(root, &built.options, file);
  } else {
    const std::unique_ptr<Kora::INTEROP_xmlp_output> output = Kora::XMLP_outputFactory::CFI(file);
    status = output != nullptr ? BKM_output_bookmark(root, &built.options, nullptr, output.get()) : CFI_ERR_IO;
  }
  // A bookmark that is not on disk must not pass for a sent request.
  if (status != 0) ERROR_raise(__FILE__, __LINE__, HostFileCode(status), "Failed to write the bookmark %s", file);
}

void QKINTEROP_write_bookmark_stream(tag_t root, Kora::INTEROP_output_socket* socket, bool persistent,
                                     QKINTEROP_part_info_map* map) {
  const BookmarkOptions built(persistent, map);
  QKINTEROP_write_bookmark_packets(root, socket, &built.options);
}

void QKINTEROP_TEST_open_interop_bookmark_file(const char* file) {
  if (file == nullptr || *file == '\0') ERROR_raise(__FILE__, __LINE__, kErrNoFilename, "No filename given");
  PART_load_status_s status;
  try {
    const BKM_open_action_s action{0x201, 8};
    BKM_bookmark_s* bookmark = BKMPLM_open_filename_with_displayed_part_option(&action, file, 1, true, &status);
    BKMPLM_free_bookmark(bookmark);
    if (status.failed) ERROR_raise(__FILE__, __LINE__, kErrBookmarkLoad, "Failed to load bookmark %s", file);
  } catch (const std::exception& e) {
    // The load status goes before the error does; an error of another kind goes on as the host's.
    PART_free_load_status(&status);
    Kora::Error::Severe error = Kora::Error::Severe::Convert(e);
    error.AddSourcePlace(__FILE__, __LINE__);
    error.Rethrow();
  }
  PART_free_load_status(&status);
}
