// Import of a kernel transmit file, or of the kernel partition of a part file, into a host part:
// the file kind from its first bytes, the kernel receive, bodies placed by their assembly
// instances, and host solids of the importable bodies (or the body an import-body feature keeps).
// On every failure the work part, the current kernel partition and the legacy context word are as
// before, and no kernel entity the import received is left behind.
#include <es_solids.h>
#include <frustrum.h>
#include <gemkor/gemkor.h>
#include <gemkor/ki_assembly.h>
#include <gemkor/ki_section_faces.h>
#include <gemkor/qw_assembly.h>
#include <gemkor/qw_query_ki.h>
#include <gemkor/qx_att_labels.h>
#include <gemkor_session.h>
#include <kernel/legacy/solid_subentities.h>
#include <kora/cfi.h>
#include <kora/change_part.h>
#include <kora/cm_qk_bodies.h>
#include <kora/context.h>
#include <kora/dm_feature_query.h>
#include <kora/error.h>
#include <kora/feature_update.h>
#include <kora/import_body.h>
#include <kora/legacy_errors.h>
#include <kora/mach.h>
#include <kora/monikers.h>
#include <kora/om.h>
#include <kora/part_file.h>
#include <kora/part_files.h>
#include <kora/part_history.h>
#include <kora/qkmgr_files.h>
#include <kora/replace.h>
#include <kora/qk_body_strip.h>
#include <kora/sm.h>
#include <kora/undo.h>
#include <kora/undo_qg.h>
#include <kora/undo_qg_kernel.h>
#include <kora/update_log.h>
#include <qx_body_checks.h>
#include <qx_transmit.h>
#include <qxerr.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <iterator>
#include <string_view>
#include <string>
#include <vector>

namespace {

constexpr int kKernelErrorBase = 820000;
// The kernel's "no file of that key": the code older kernels gave and this one's.
constexpr int kKernelKeyNotFound = 58;
constexpr int kKernelKeyNotFoundNow = QW_ERROR_key_not_found;
constexpr int kHeaderBytes = 1024;
// The host file type whose QY stream holds kernel data as transmitted parts, not as a partition.
constexpr int kPartsStreamFileType = 131;

// Error numbers of the kernel file callbacks for part files they refuse.
constexpr int kErrnoUnsupportedTarnel = 800;
constexpr int kErrnoNoSolidBodies = 801;

enum Outcome { kImported = 0, kRefused = 1, kSkipped = 2 };

void Ki(int code) {
  if (code != 0) ERROR_raise(__FILE__, __LINE__, kKernelErrorBase + code, "Gemkor call failed (%d)", code);
}

bool Importable(int body) {
  int type = 0, ifail = 0;
  KI_enbyty(&body, &type, &ifail);
  Ki(ifail);
  return type != QW_BODY_type_general_c && type != QW_BODY_type_compound_c;
}

constexpr std::string_view kHeaderEnd = "\n**END_OF_HEADER";

// Whether the bytes read from the start of a transmit file show its kind: a file that does not
// begin a header shows it by its first byte; a header, by the first byte of the line after its end.
bool TransmitKindKnown(std::string_view bytes) {
  if (bytes.size() < 2 || bytes.substr(0, 2) != "**") return !bytes.empty();
  const size_t mark = bytes.find(kHeaderEnd);
  if (mark == std::string_view::npos) return false;
  const size_t feed = bytes.find('\n', mark + kHeaderEnd.size());
  return feed != std::string_view::npos && feed + 1 < bytes.size();
}

// Reads the start of the file through the host file layer, as far as it tells the file's kind: a
// transmit header is followed to the line after its end, however long the header is (it names the
// file, whose specification may run to thousands of characters). A file that cannot be opened or
// read is an error rather than a guess at its kind.
bool FileIsBinary(const std::string& name) {
  bool exists = false;
  if (CFI_file_exists(name.c_str(), &exists) == 0 && !exists) {
    ERROR_raise(__FILE__, __LINE__, kKernelErrorBase + kKernelKeyNotFoundNow, "No file %s", name.c_str());
  }
  int channel = 0;
  if (const int rc = CFI_open(name.c_str(), CFI_MODE_READ, CFI_TYPE_BINARY, CFI_FORMAT_BINARY, CFI_BOM_NONE, &channel);
      rc != 0) {
    ERROR_raise(__FILE__, __LINE__, QX_IMPORT_ERR_UNREADABLE, "Cannot open %s (file error %d)", name.c_str(), rc);
  }
  std::string bytes;
  for (;;) {
    char piece[kHeaderBytes];
    int64_t got = 0;
    const int rc = CFI_READ_BYTES(channel, kHeaderBytes, piece, &got);
    if ((rc != 0 && rc != CFI_ERR_END_OF_FILE) || got < 0) {
      CFI_close(channel, false);
      ERROR_raise(__FILE__, __LINE__, QX_IMPORT_ERR_UNREADABLE, "Cannot read %s (file error %d)", name.c_str(), rc);
    }
    bytes.append(piece, static_cast<size_t>(got));
    if (rc == CFI_ERR_END_OF_FILE || got == 0 || TransmitKindKnown(bytes)) break;
  }
  CFI_close(channel, false);
  // A file of no bytes holds no part, which is what the kernel's receive would find.
  if (bytes.empty()) ERROR_raise(__FILE__, __LINE__, QX_IMPORT_ERR_EMPTY, "Gemkor file was empty");
  return QX_transmit_bytes_are_binary(bytes.data(), static_cast<int>(bytes.size()));
}

// Whether the kernel data of a part file are received as its partition: not when the host is
// reading a part whose QY stream came from a file of the type that holds them as parts.
bool ReceivesPartition() {
  const std::string stream_file = CFI_ask_stream_name(PART_ask_current_qy_stream());
  return stream_file.empty() || CFI_get_file_type_(stream_file.c_str()) != kPartsStreamFileType;
}

// The work part, the current kernel partition and the legacy context word as they were, on every
// way out of the import.
class ImportScope {
 public:
  explicit ImportScope(tag_t part)
      : work_part_(CONTEXT_ask_work_part()), partition_(UNDO_QG_ask_current_partition()) {
    vkierr.context = VKIERR_MEMORY_STREAM;
    CONTEXT_set_work_part_quiet(part);
  }
  ImportScope(const ImportScope&) = delete;
  ImportScope& operator=(const ImportScope&) = delete;
  ~ImportScope() {
    UNDO_QG_set_current_partition(partition_);
    CONTEXT_set_work_part_quiet(work_part_);
    vkierr.context = 9;
  }

 private:
  tag_t work_part_;
  int partition_;
};

// What one import reads and where its bodies go.
struct Request {
  tag_t part = NULL_TAG;
  Kora::FEATURE_RECORD* feature = nullptr;
  const char* file_name = nullptr;
  bool history_check = false;
  bool registration = false;
  // The caller undoes the host side of a failed import (its solids go), so their bodies go too.
  bool undone_on_failure = false;
};

// A file written from the work part is not read back into it: its bodies are already there.
void CheckHistory(int import_part) {
  const int definition = QX_ATT_ask_attdef(QX_ATT_part_definition);
  int attrib = 0;
  if (QW_ENTITY_ask_first_attrib(import_part, definition, &attrib) != 0 || attrib == 0) return;
  char* history = nullptr;
  Ki(QW_ATTRIB_ask_string(attrib, 1, &history));
  const std::string from(history != nullptr ? history : "");
  QW_MEMORY_free(history);
  if (from == PART_ask_part_history_str(CONTEXT_ask_work_part(), '|')) {
    ERROR_internal(__FILE__, __LINE__, "Cannot currently merge parts: ki_part = %u", static_cast<unsigned>(import_part));
  }
}

class Import {
 public:
  Import(const Request& request, const std::string& name) : request_(request), name_(name) {}

  int Receive(const std::string& name, bool binary) {
    int pmark = 0;
    if (const int rc = UNDO_QG_cre_partition(&pmark); rc != 0) {
      ERROR_raise(__FILE__, __LINE__, rc, "Cannot mark the kernel partition");
    }
    QW_PART_receive_o_s options;
    options.o_t_version = 8;
    options.transmit_format = binary ? QW_transmit_format_binary_2_c : QW_transmit_format_text_2_c;
    options.receive_user_fields = QW_LOGICAL_false;
    const int tokens[] = {23441, 0, 0, 0, 25100, 26380, 26492, 0};
    std::copy(std::begin(tokens), std::end(tokens), options.receive_tokens);
    int n = 0;
    int* parts = nullptr;
    Ki(QW_PART_receive(name.c_str(), &options, &n, &parts));
    std::vector<int> received(parts, parts + n);
    QW_MEMORY_free(parts);
    for (int part : received) Own(part);
    if (received.empty()) ERROR_raise(__FILE__, __LINE__, QX_IMPORT_ERR_EMPTY, "Gemkor file was empty");
    if (received.size() == 1) return received[0];
    int assembly = 0;
    Ki(QW_ASSEMBLY_create_empty(&assembly));
    Own(assembly);
    for (int part : received) {
      int instance = 0;
      Ki(QW_INSTANCE_create(assembly, part, &instance));
    }
    return assembly;
  }

  // The kernel data of a part file in a partition of their own; `kept` is cleared when no body of
  // the partition is left to import.
  int ReceivePartition(const std::string& name, bool* kept) {
    QW_PART_receive_o_s options;
    options.o_t_version = 10;
    options.transmit_format = QW_transmit_format_neutral_2_c;
    options.receive_user_fields = QW_LOGICAL_false;
    const int tokens[] = {18240, 23030, 25100, 26380, 26492, 0, 0, 0};
    std::copy(std::begin(tokens), std::end(tokens), options.receive_tokens);
    int partition = 0;
    if (const int status = PART_FILE_receive_kernel_partition(name.c_str(), &options, &partition); status != 0) {
      ERROR_raise(__FILE__, __LINE__, status, "%s", PART_FILES_ask_last_failure().message.c_str());
    }
    received_partition_ = partition;
    Own(partition);
    DeleteMarkedBodies(partition);
    for (int body : PartitionBodies(partition)) {
      if (!Importable(body) || SolidRegions(body) < 2) continue;
      if (request_.feature != nullptr) {
        ERROR_raise(__FILE__, __LINE__, QX_IMPORT_ERR_DISJOINT, "Disjoint bodies not supported. Cannot load %s",
                    name.c_str());
      }
      // The pieces are new bodies that no moniker may name yet.
      MONIKER_set_moniker_allowed(false);
      int n = 0;
      int* pieces = nullptr;
      Ki(QW_BODY_disjoin(body, &n, &pieces));
      for (int i = 1; i < n; ++i) {
        Own(pieces[i]);
        split_pieces_.push_back(pieces[i]);
      }
      QW_MEMORY_free(pieces);
    }
    DeleteMarkedBodies(partition);
    if (PartitionBodies(partition).empty()) *kept = false;
    return partition;
  }

  // The partition of a part file, once its bodies have gone their ways.
  void DropReceivedPartition() {
    if (received_partition_ == 0) return;
    QW_LOGICAL_t is = QW_LOGICAL_false;
    if (QW_PARTITION_is(received_partition_, &is) == 0 && is == QW_LOGICAL_true &&
        PartitionBodies(received_partition_).empty()) {
      QW_PARTITION_delete(received_partition_);
    }
    received_partition_ = 0;
  }

  // Host solids of what was received; answers the import result.
  bool MakeSolids(int part, int* n_solids, tag_t** solids) {
    QW_LOGICAL_t is_partition = QW_LOGICAL_false;
    Ki(QW_PARTITION_is(part, &is_partition));
    if (is_partition == QW_LOGICAL_true) return MakeSolidsOfPartition(part, n_solids, solids);
    int cls = 0;
    Ki(QW_ENTITY_ask_class(part, &cls));
    if (cls == QW_CLASS_body) {
      if (!Importable(part)) return true;
      QX_ATT_delete(part, QX_ATT_part_definition);
      *solids = static_cast<tag_t*>(SM_calloc(1, sizeof(tag_t)));
      tag_t solid = NULL_TAG;
      const Outcome outcome = ImportBody(part, &solid);
      if (solid != NULL_TAG) (*solids)[(*n_solids)++] = solid;
      return outcome == kRefused;
    }
    if (cls != QW_CLASS_assembly) ERROR_internal(__FILE__, __LINE__, "Unknown class of imported part");
    return MakeSolidsOfAssembly(part, n_solids, solids);
  }

  // After a failure: the kernel entities the import received or made that no host entity is left
  // to stand for. Bodies that became solids stay unless the caller's undo takes the solids back.
  void Discard(bool with_made) noexcept {
    for (auto it = owned_.rbegin(); it != owned_.rend(); ++it) {
      int tag = *it;
      try {
        QW_LOGICAL_t is_partition = QW_LOGICAL_false;
        if (QW_PARTITION_is(tag, &is_partition) == 0 && is_partition == QW_LOGICAL_true) {
          bool holds_made = false;
          for (int body : PartitionBodies(tag)) holds_made = holds_made || Made(body);
          if (with_made || !holds_made) QW_PARTITION_delete(tag);
          continue;
        }
        int cls = 0;
        if (QW_ENTITY_ask_class(tag, &cls) != 0) continue;  // gone already
        if (cls == QW_CLASS_assembly) {
          // What it places, down to its bodies, was received with it.
          int n = 0;
          int* parts = nullptr;
          std::vector<int> below;
          if (QW_ASSEMBLY_ask_parts(tag, &n, &parts) == 0) below.assign(parts, parts + n);
          QW_MEMORY_free(parts);
          QW_ENTITY_delete(1, &tag);
          for (int part : below) {
            if (QW_ENTITY_ask_class(part, &cls) != 0) continue;
            if (cls == QW_CLASS_assembly || with_made || !Made(part)) QW_ENTITY_delete(1, &part);
          }
        } else if (cls == QW_CLASS_body && (with_made || !Made(tag))) {
          QW_ENTITY_delete(1, &tag);
        }
      } catch (const std::exception&) {
        // What cannot be deleted stays; the rest still goes.
      }
    }
    owned_.clear();
  }

 private:
  void Own(int tag) { owned_.push_back(tag); }
  bool Made(int body) const { return std::find(made_bodies_.begin(), made_bodies_.end(), body) != made_bodies_.end(); }

  static std::vector<int> PartitionBodies(int partition) {
    int n = 0;
    int* bodies = nullptr;
    Ki(QW_PARTITION_ask_bodies(partition, &n, &bodies));
    std::vector<int> out(bodies, bodies + n);
    QW_MEMORY_free(bodies);
    return out;
  }

  // Bodies that another system's translator marked as its own are not the part's.
  static void DeleteMarkedBodies(int partition) {
    for (int body : PartitionBodies(partition)) {
      bool marked = false;
      for (const MONIKER_body_id_s& id : MONIKER_body_ask_body_id_attrib(body)) {
        std::string text = id.application;
        STR_make_lc(text.data());
        if (text.find("type96") != std::string::npos) marked = true;
      }
      if (marked) {
        int ifail = 0;
        KI_delent(&body, &ifail);
        Ki(ifail);
      }
    }
  }

  // Solid regions of the body, counted up to 2.
  static int SolidRegions(int body) {
    int n = 0;
    int* regions = nullptr;
    Ki(QW_BODY_ask_regions(body, &n, &regions));
    int solid = 0;
    for (int i = 0; i < n && solid < 2; ++i) {
      QW_LOGICAL_t is = QW_LOGICAL_false;
      if (QW_REGION_is_solid(regions[i], &is) == 0 && is == QW_LOGICAL_true) ++solid;
    }
    QW_MEMORY_free(regions);
    return solid;
  }

  bool MakeSolidsOfPartition(int partition, int* n_solids, tag_t** solids) {
    const std::vector<int> bodies = PartitionBodies(partition);
    if (!bodies.empty()) *solids = static_cast<tag_t*>(SM_calloc(bodies.size(), sizeof(tag_t)));
    bool attempted = false, refused = false, taken = false;
    for (size_t i = 0; i < bodies.size(); ++i) {
      int body = bodies[i];
      // An import-body feature keeps one body of the file.
      if (request_.feature != nullptr && taken) {
        QW_ENTITY_delete(1, &body);
        continue;
      }
      // The pieces of a split body are the file's bodies as much as the body they came from.
      const bool piece = std::find(split_pieces_.begin(), split_pieces_.end(), body) != split_pieces_.end();
      if (!piece && !MONIKER_body_has_body_id_attrib(body) && bodies.size() >= 2) {
        QW_ENTITY_delete(1, &body);
        continue;
      }
      attempted = true;
      tag_t solid = NULL_TAG;
      Outcome outcome = kRefused;
      try {
        // The bodies of a part file are the part's own: the host's modelling data always follows them.
        outcome = ImportBody(body, true, &solid);
      } catch (const Kora::Error::Exception& error) {
        const bool last = i + 1 == bodies.size();
        if (error.askCode() != IMPORT_BODY_ERR_HOLDS_BODY || request_.feature == nullptr || last) throw;
        QW_ENTITY_delete(1, &body);
      }
      if (outcome == kRefused) refused = true;
      if (outcome == kImported && request_.feature != nullptr) taken = true;
      if (solid != NULL_TAG) (*solids)[(*n_solids)++] = solid;
    }
    return !attempted || refused;
  }

  bool MakeSolidsOfAssembly(int assembly, int* n_solids, tag_t** solids) {
    char key[256];
    int room = static_cast<int>(sizeof key), state = 0, ifail = 0;
    KI_oupart(&assembly, &room, key, &state, &ifail);
    Ki(ifail);
    if (state != KI_PART_state_anonymous_c) {
      state = KI_PART_state_anonymous_c;
      KI_sestpa(&assembly, &state, &ifail);
      Ki(ifail);
    }
    int flattened = 0;
    KI_levass(&assembly, &flattened, &ifail);
    Ki(ifail);
    Own(flattened);
    int n = 0;
    int* tags = nullptr;
    int instance_class = QW_CLASS_instance;
    KI_idcoen_sm(&flattened, &instance_class, &n, &tags, &ifail);
    Ki(ifail);
    std::vector<std::pair<int, int>> by_identifier;
    for (int i = 0; i < n; ++i) {
      int identifier = 0;
      Ki(QW_ENTITY_ask_identifier(tags[i], &identifier));
      by_identifier.emplace_back(identifier, tags[i]);
    }
    SM_free(tags);
    std::sort(by_identifier.begin(), by_identifier.end());
    std::vector<int> instances;
    for (const auto& [identifier, instance] : by_identifier) instances.push_back(instance);
    std::vector<int> to_delete;
    std::vector<tag_t> made;
    bool attempted = false, refused = false;
    for (int instance : instances) {
      int body = 0;
      int body_class = QW_CLASS_body;
      KI_idscen(&instance, &body_class, &body, &ifail);
      Ki(ifail);
      if (body == 0) continue;
      if (!Importable(body)) {
        if (std::find(to_delete.begin(), to_delete.end(), body) == to_delete.end()) to_delete.push_back(body);
        continue;
      }
      int transform = 0;
      int transf_class = QW_CLASS_transf;
      KI_idscen(&instance, &transf_class, &transform, &ifail);
      Ki(ifail);
      int placed = body;
      int sharing = 0;
      KI_idncen(&body, &instance_class, &sharing, &ifail);
      Ki(ifail);
      if (sharing > 1) {
        KI_copyen(&body, &placed, &ifail);
        Ki(ifail);
        Own(placed);
        if (std::find(to_delete.begin(), to_delete.end(), body) == to_delete.end()) to_delete.push_back(body);
      }
      if (transform != 0) {
        KI_apptra(&placed, &transform, &ifail);
        int ignored = 0;
        KI_delent(&transform, &ignored);
        Ki(ifail);
      }
      tag_t solid = NULL_TAG;
      attempted = true;
      if (ImportBody(placed, &solid) == kRefused) refused = true;
      if (solid != NULL_TAG) made.push_back(solid);
    }
    // The bodies shared by several instances were copied for each; the originals go, with the
    // assemblies that placed them.
    // (A wire or minimum body was deleted when it was skipped.)
    to_delete.erase(std::remove_if(to_delete.begin(), to_delete.end(),
                                   [&](int body) {
                                     QW_LOGICAL_t live = QW_LOGICAL_false;
                                     return Made(body) || QW_ENTITY_is(body, &live) != 0 || live != QW_LOGICAL_true;
                                   }),
                    to_delete.end());
    to_delete.push_back(flattened);
    to_delete.push_back(assembly);
    Ki(QW_ASSEMBLY_ask_parts(assembly, &n, &tags));
    std::vector<int> below(tags, tags + n);
    QW_MEMORY_free(tags);
    for (int part : below) {
      int cls = 0;
      Ki(QW_ENTITY_ask_class(part, &cls));
      if (cls == QW_CLASS_assembly) to_delete.push_back(part);
    }
    Ki(QW_ENTITY_delete(static_cast<int>(to_delete.size()), to_delete.data()));
    *n_solids = static_cast<int>(made.size());
    if (!made.empty()) {
      *solids = static_cast<tag_t*>(SM_calloc(made.size(), sizeof(tag_t)));
      std::copy(made.begin(), made.end(), *solids);
    }
    return !attempted || refused;
  }

  Outcome ImportBody(int body, tag_t* solid) { return ImportBody(body, request_.registration, solid); }

  Outcome ImportBody(int body, bool registration, tag_t* solid) {
    *solid = NULL_TAG;
    bool faulty = false;
    if (QX_perform_check()) {
      const int options[] = {16601, 16602};
      faulty = QX_chcken(body, 0, 2, options);
    }
    int type = 0, ifail = 0;
    KI_enbyty(&body, &type, &ifail);
    Ki(ifail);
    if (type == QW_BODY_type_minimum_c || type == QW_BODY_type_wire_c || faulty) {
      QW_ENTITY_delete(1, &body);
      return faulty && type != QW_BODY_type_minimum_c && type != QW_BODY_type_wire_c ? kRefused : kSkipped;
    }
    char key[256];
    int room = static_cast<int>(sizeof key), state = 0;
    KI_oupart(&body, &room, key, &state, &ifail);
    Ki(ifail);
    if (state != KI_PART_state_anonymous_c) {
      state = KI_PART_state_anonymous_c;
      KI_sestpa(&body, &state, &ifail);
      Ki(ifail);
    }
    strip_qk_body(body);
    Kora::System::Gemkor::Session::GetSession().NotifyOnRemoveParameters(body);
    QX_ATT_delete_all(body, QX_ATT_identity);
    int partition = 0;
    Ki(QW_ENTITY_ask_partition(body, &partition));
    int n_bodies = 0;
    int* bodies = nullptr;
    Ki(QW_PARTITION_ask_bodies(partition, &n_bodies, &bodies));
    QW_MEMORY_free(bodies);
    if (n_bodies > 1) {
      int own = 0;
      if (UNDO_QG_create_partition(&own) == 0 && own != 0) UNDO_CM_move_body_partition(body, own);
    }
    made_bodies_.push_back(body);
    // An import-body feature keeps the body as its own result.
    if (IMPORT_body_process_import_body(CONTEXT_ask_work_part(), request_.feature, request_.file_name, name_.c_str(),
                                        body)) {
      return kImported;
    }
    es_ftn_create_import_solid(&body, solid);
    if (registration) {
      if (const int status = ui_add_cmod_data(body); status != 0) {
        ERROR_raise(__FILE__, __LINE__, status, "Unexpected error");
      }
    }
    return kImported;
  }

  const Request& request_;
  const std::string& name_;
  std::vector<int> made_bodies_;
  std::vector<int> owned_;
  std::vector<int> split_pieces_;
  int received_partition_ = 0;
};

// The file read: a part file of data management is fetched to a local copy, released again when
// the import ends however it ends; any other name is read where it is.
class LocalFile {
 public:
  explicit LocalFile(const char* file_name) : name_(file_name ? file_name : "") {
    if (!RTENV_ask_qkmanager_active() || !QKMGR_is_hookup_full_name(file_name)) return;
    char* local = nullptr;
    const int status = REPLACE_get_part_file(REPLACE_FETCH_FOR_READING, file_name, &local);
    if (status == QKMGR_ERR_FILE_NOT_FOUND) {
      ERROR_raise(__FILE__, __LINE__, kKernelErrorBase + kKernelKeyNotFoundNow, "No file %s", file_name);
    }
    if (status != 0) ERROR_raise(__FILE__, __LINE__, status, "Cannot fetch %s", file_name);
    fetched_ = name_;
    name_ = local;
    SM_free(local);
  }
  ~LocalFile() {
    if (!fetched_.empty()) REPLACE_release_part_file(REPLACE_FETCH_FOR_READING, 0, fetched_.c_str());
  }
  LocalFile(const LocalFile&) = delete;
  LocalFile& operator=(const LocalFile&) = delete;
  const std::string& Name() const { return name_; }

 private:
  std::string name_;
  std::string fetched_;  // the managed name fetched, to release
};

// Answers the import result; `kept` says whether the file held bodies to keep.
bool ImportSteps(const Request& request, int* n_solids, tag_t** solids, bool* kept) {
  *kept = true;
  ImportScope scope(request.part);
  // Received bodies go into the target part's kernel partition.
  Kora::Part::KernelPartitionScope partition(request.part);
  const LocalFile local(request.file_name);
  const std::string& name = local.Name();
  Import run(request, name);
  try {
    int received = 0;
    if (CFI_is_tarnel_file(name.c_str())) {
      received = ReceivesPartition() ? run.ReceivePartition(name, kept) : run.Receive(name, true);
    } else {
      received = run.Receive(name, FileIsBinary(name));
    }
    if (request.history_check) CheckHistory(received);
    const bool result = *kept ? run.MakeSolids(received, n_solids, solids) : true;
    run.DropReceivedPartition();
    return result;
  } catch (...) {
    run.Discard(request.undone_on_failure);
    throw;
  }
}

}  // namespace

bool QX_transmit_bytes_are_binary(const char* bytes, int n_read) {
  if (bytes == nullptr || n_read <= 0) return false;
  const std::string_view text(bytes, static_cast<size_t>(n_read));
  const size_t mark = text.find(kHeaderEnd);
  if (mark == std::string_view::npos) return bytes[0] != 'T';
  const size_t feed = text.find('\n', mark + kHeaderEnd.size());
  // A header with nothing after it holds no text body: binary, as any body that does not show
  // itself as text.
  if (feed == std::string_view::npos || feed + 1 >= text.size()) return true;
  return text[feed + 1] != 'T';
}

bool QX_import(tag_t part, const char* file_name, bool history_check, bool registration, int* n_solids,
               tag_t** solids) {
  *n_solids = 0;
  *solids = nullptr;
  const bool monikers = MONIKER_ask_moniker_allowed();
  int status = 0;
  const int mark = UNDO_QK_set_mark(UNDO_QK_invisible, "QX_import temp mark", &status);
  if (status != 0 || mark == 0) ERROR_raise(__FILE__, __LINE__, status, "QX_import cannot set a mark");
  try {
    Request request;
    request.part = part;
    request.file_name = file_name;
    request.history_check = history_check;
    request.registration = registration;
    request.undone_on_failure = true;
    bool kept = true;
    const bool result = ImportSteps(request, n_solids, solids, &kept);
    UPDATE_do_update();
    MONIKER_set_moniker_allowed(monikers);
    UNDO_QK_delete_to_mark(mark);
    return result;
  } catch (const std::exception& caught) {
    SM_free(*solids);
    *solids = nullptr;
    *n_solids = 0;
    Kora::Error::Severe error = Kora::Error::Severe::Convert(caught);
    error.AddSourcePlace(__FILE__, __LINE__);
    MONIKER_set_moniker_allowed(monikers);
    const int last_errno = FRUST_ask_last_errno();
    UNDO_QK_undo_to_mark(mark);
    UNDO_QK_delete_to_mark(mark);
    vkierr.context = 9;
    // The part-file refusals the file callbacks record; host errors carry no file name.
    if (last_errno == kErrnoUnsupportedTarnel) {
      ERROR_raise(__FILE__, __LINE__, QX_IMPORT_ERR_UNSUPPORTED_VERSION,
                  "The part you are trying to retrieve was created with an unsupported version of Tarnel %s", "NULL");
    }
    if (last_errno == kErrnoNoSolidBodies) {
      ERROR_raise(__FILE__, __LINE__, QX_IMPORT_ERR_NO_SOLID_BODIES,
                  "The part you are trying to retrieve contains no solid bodies %s", "NULL");
    }
    if (error.askCode() == kKernelErrorBase + kKernelKeyNotFound ||
        error.askCode() == kKernelErrorBase + kKernelKeyNotFoundNow) {
      ERROR_raise(__FILE__, __LINE__, QX_IMPORT_ERR_FILE_NOT_FOUND, "File not found.");
    }
    error.Rethrow();
  }
}

bool QX_import_body_of_import_body_frec(Kora::FEATURE_RECORD* feature, const char* file_name) {
  if (feature == nullptr) ERROR_internal(__FILE__, __LINE__, "No feature record to import %s for", file_name);
  const bool monikers = MONIKER_ask_moniker_allowed();
  try {
    Request request;
    request.part = OM_ask_owning_part(feature);
    request.feature = feature;
    request.file_name = file_name;
    request.registration = true;
    int n = 0;
    tag_t* solids = nullptr;
    bool kept = true;
    ImportSteps(request, &n, &solids, &kept);
    SM_free(solids);
    MONIKER_set_moniker_allowed(monikers);
    return kept;
  } catch (const std::exception&) {
    MONIKER_set_moniker_allowed(monikers);
    vkierr.context = 9;
    throw;
  }
}

void qximpo(const int* file_name, int* list, int* status) {
  *list = 0;
  *status = 0;
  const std::string name(reinterpret_cast<const char*>(file_name + 1), static_cast<size_t>(std::max(file_name[0], 0)));
  int n = 0;
  tag_t* solids = nullptr;
  try {
    QX_import(CONTEXT_ask_work_part(), name.c_str(), false, true, &n, &solids);
  } catch (const Kora::Error::Exception& error) {
    const int code = error.askCode() - kKernelErrorBase;
    if (code < 0 || code > 9999) throw;
    *status = code;
    qxerr(status);
    return;
  }
  int type = 10001, ifail = 0;
  KI_crlist(&type, list, &ifail);
  if (ifail == 0 && n > 0) {
    int position = 1;
    std::vector<int> tags(solids, solids + n);
    KI_ptinli(list, &position, &n, tags.data(), &ifail);
  }
  SM_free(solids);
  *status = ifail;
}
