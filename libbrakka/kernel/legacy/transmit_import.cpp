// Import of a kernel transmit file into a host part: the file kind from its first bytes, the
// kernel receive, bodies placed by their assembly instances, and host solids of the importable
// bodies. The work part, the kernel partition and the model are as before on every failure.
#include <es_solids.h>
#include <frustrum.h>
#include <gemkor/gemkor.h>
#include <gemkor/ki_assembly.h>
#include <gemkor/qw_assembly.h>
#include <gemkor/qw_query_ki.h>
#include <gemkor/qx_att_labels.h>
#include <gemkor_session.h>
#include <kernel/legacy/solid_subentities.h>
#include <kora/cfi.h>
#include <kora/change_part.h>
#include <kora/cm_qk_bodies.h>
#include <kora/context.h>
#include <kora/error.h>
#include <kora/part_files.h>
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

// Reads the first bytes of the file through the host file layer; a file that cannot be opened or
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
  char bytes[kHeaderBytes];
  int64_t got = 0;
  const int rc = CFI_READ_BYTES(channel, kHeaderBytes, bytes, &got);
  CFI_close(channel, false);
  if ((rc != 0 && rc != CFI_ERR_END_OF_FILE) || got <= 0) {
    ERROR_raise(__FILE__, __LINE__, QX_IMPORT_ERR_UNREADABLE, "Cannot read %s (file error %d)", name.c_str(), rc);
  }
  return QX_transmit_bytes_are_binary(bytes, static_cast<int>(got));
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

class Import {
 public:
  explicit Import(bool registration) : registration_(registration) {}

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
    if (received.empty()) ERROR_raise(__FILE__, __LINE__, QX_IMPORT_ERR_EMPTY, "Gemkor file was empty");
    if (received.size() == 1) return received[0];
    int assembly = 0;
    Ki(QW_ASSEMBLY_create(&assembly));
    for (int part : received) {
      int instance = 0;
      Ki(QW_INSTANCE_create(assembly, part, &instance));
    }
    return assembly;
  }

  // Host solids of what was received; answers the import result.
  bool MakeSolids(int part, int* n_solids, tag_t** solids) {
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

 private:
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
    int n = 0;
    int* tags = nullptr;
    Ki(QW_ASSEMBLY_ask_instances(assembly, &n, &tags));
    std::vector<int> instances(tags, tags + n);
    QW_MEMORY_free(tags);
    // Instances are made in the order of the file, so their tags give the file's order.
    std::sort(instances.begin(), instances.end());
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
      int instance_class = QW_CLASS_instance, sharing = 0;
      KI_idncen(&body, &instance_class, &sharing, &ifail);
      Ki(ifail);
      if (sharing > 1) {
        KI_copyen(&body, &placed, &ifail);
        Ki(ifail);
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
    // The bodies shared by several instances were copied for each; the originals go.
    for (int body : to_delete) {
      const bool used = std::find(made_bodies_.begin(), made_bodies_.end(), body) != made_bodies_.end();
      if (!used) QW_ENTITY_delete(1, &body);
    }
    int ignored = 0;
    KI_delent(&assembly, &ignored);
    *n_solids = static_cast<int>(made.size());
    if (!made.empty()) {
      *solids = static_cast<tag_t*>(SM_calloc(made.size(), sizeof(tag_t)));
      std::copy(made.begin(), made.end(), *solids);
    }
    return !attempted || refused;
  }

  Outcome ImportBody(int body, tag_t* solid) {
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
    es_ftn_create_import_solid(&body, solid);
    made_bodies_.push_back(body);
    if (registration_) {
      if (const int status = ui_add_cmod_data(body); status != 0) {
        ERROR_raise(__FILE__, __LINE__, status, "Unexpected error");
      }
    }
    return kImported;
  }

  bool registration_;
  std::vector<int> made_bodies_;
};

bool ImportSteps(tag_t part, const char* file_name, bool registration, int* n_solids, tag_t** solids) {
  ImportScope scope(part);
  // Received bodies go into the target part's kernel partition.
  Kora::Part::KernelPartitionScope partition(part);
  const std::string name(file_name ? file_name : "");
  const bool binary = FileIsBinary(name);
  Import run(registration);
  const int received = run.Receive(name, binary);
  return run.MakeSolids(received, n_solids, solids);
}

}  // namespace

bool QX_transmit_bytes_are_binary(const char* bytes, int n_read) {
  if (bytes == nullptr || n_read <= 0) return false;
  const size_t n = static_cast<size_t>(std::min(n_read, kHeaderBytes));
  const std::string_view text(bytes, n);
  static constexpr std::string_view kMarker = "\n**END_OF_HEADER";
  const size_t mark = text.find(kMarker);
  if (mark == std::string_view::npos) return bytes[0] != 'T';
  const size_t feed = text.find('\n', mark + kMarker.size());
  // A header whose next line lies past the bytes read tells nothing about the body: binary, as
  // any body that does not show itself as text.
  if (feed == std::string_view::npos || feed + 1 >= n) return true;
  return text[feed + 1] != 'T';
}

bool QX_import(tag_t part, const char* file_name, bool /*history_check*/, bool registration, int* n_solids,
               tag_t** solids) {
  *n_solids = 0;
  *solids = nullptr;
  int status = 0;
  const int mark = UNDO_QK_set_mark(UNDO_QK_invisible, "QX_import temp mark", &status);
  if (status != 0 || mark == 0) ERROR_raise(__FILE__, __LINE__, status, "QX_import cannot set a mark");
  try {
    const bool result = ImportSteps(part, file_name, registration, n_solids, solids);
    UPDATE_do_update();
    UNDO_QK_delete_to_mark(mark);
    return result;
  } catch (const std::exception& caught) {
    SM_free(*solids);
    *solids = nullptr;
    *n_solids = 0;
    Kora::Error::Severe error = Kora::Error::Severe::Convert(caught);
    error.AddSourcePlace(__FILE__, __LINE__);
    FRUST_ask_last_errno();  // the callbacks record no system error number
    UNDO_QK_undo_to_mark(mark);
    UNDO_QK_delete_to_mark(mark);
    vkierr.context = 9;
    if (error.askCode() == kKernelErrorBase + kKernelKeyNotFound ||
        error.askCode() == kKernelErrorBase + kKernelKeyNotFoundNow) {
      ERROR_raise(__FILE__, __LINE__, QX_IMPORT_ERR_FILE_NOT_FOUND, "File not found.");
    }
    error.Rethrow();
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
