// Foreign geometry: the kernel's foreign-geometry callbacks, the foreign-data table of surface keys,
// key generation, copies of foreign-surface entities and the treatment of bad foreign geometry.
#include <es_foreign_records.h>
#include <es_records.h>
#include <es_sheets.h>
#include <es_solids.h>
#include <foreign_geometry.h>
#include <gemkor/ki.h>
#include <gemkor/ki_repair.h>
#include <gemkor/modl_math_curves.h>
#include <gemkor/qw_attrib.h>
#include <gemkor/qw_body.h>
#include <gemkor/qw_entity.h>
#include <gemkor/qw_foreign.h>
#include <gemkor/qw_query_ki.h>
#include <gemkor/qw_session.h>
#include <kora/cfi.h>
#include <kora/error.h>
#include <kora/es_geom_entities.h>
#include <kora/es_surface_host.h>
#include <kora/forgeo.h>
#include <kora/frustrum_host.h>
#include <kora/legacy_commons.h>
#include <kora/part.h>
#include <kora/part_close.h>
#include <kora/part_load.h>
#include <kora/qf_aims_eval.h>
#include <kora/rm.h>
#include <kora/rm_records.h>
#include <kora/syslog.h>
#include <kora/threads.h>
#include <kora/update_log.h>
#include <qx_collections.h>
#include <qx_table.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <unordered_map>
#include <vector>

#include "kernel/foreign_geometry_internal.h"
#include "kernel/frustrum_internal.h"

namespace {

namespace T = Kora::System::Threading;

constexpr int kStatusOk = 0;
constexpr int kStatusEvalFailed = 1;
constexpr int kStatusTooManyDerivs = 2;
constexpr int kStatusFailure = 4;
constexpr int kStatusCreateException = 5;

// Records a copy of a foreign-surface entity does not take: its key (record 675), which the copy is
// given afresh, and, in a copy of a whole tree, the tag list (record 741).
constexpr int kNotCopiedKey = 202921056;
constexpr int kNotCopiedInTreeKey = 201415841;
constexpr int kCopyPiece = 4096;
constexpr int kTableBuckets = 7500;

constexpr const char* kBadFgAttdef = "KDL/ZOVA_BAD_FG";
constexpr int kInstanceClass = 5007;

// ---- Keys and the table -----------------------------------------------------------------------

struct KeyState {
  bool made = false;
  std::string base;
  char pid_digits[7] = {0};
  int counter = 0;
};
KeyState g_key;

std::string key_text(const int key[FD_KEY_INTS]) {
  return std::string(reinterpret_cast<const char*>(key), FD_KEY_BYTES);
}

bool key_is_empty(const int key[FD_KEY_INTS]) {
  return std::all_of(key, key + FD_KEY_INTS, [](int v) { return v == 0; });
}

struct Table {
  bool active = false;
  std::unordered_map<std::string, tag_t> entries;
};
Table g_table;
bool g_had_foreign_surface = false;
bool g_rebuilt_for_repair = false;

void make_table() {
  g_table.entries.clear();
  g_table.entries.reserve(kTableBuckets);
}

// The six key integers of a foreign-surface entity; zeros when it has none.
void entity_key(tag_t entity, int key[FD_KEY_INTS]) { es6718(&entity, key); }

// ---- Callbacks --------------------------------------------------------------------------------

// A kernel file operation runs while a surface is made: the host knows, and the calling thread
// is the logical main thread until it ends.
class CreationScope {
 public:
  CreationScope() { FRUST_set_status(true); }
  ~CreationScope() { FRUST_set_status(false); }
  CreationScope(const CreationScope&) = delete;
  CreationScope& operator=(const CreationScope&) = delete;

 private:
  T::LogicalMainThreadScope main_thread_;
};

void record_and_clear(const std::exception& error, const char* file, int line) {
  Kora::Error::Severe severe = Kora::Error::Severe::Convert(error);
  severe.AddSourcePlace(file, line);
  FRUST_set_error(severe);
  FRUST_clear_error();
}

std::string key_of(const char* key, const int* key_length) {
  if (!key || !key_length || *key_length <= 0) return {};
  return std::string(key, static_cast<size_t>(*key_length));
}

// The derivatives a surface callback answers beyond the position, each with its place in the
// loader's results (position, du, dv, duu, duv, dvv).
struct Derivative {
  int i, j, loader;
};
constexpr Derivative kDerivatives[] = {{1, 0, 1}, {2, 0, 3}, {0, 1, 2}, {0, 2, 5}, {1, 1, 4}};

// The vector of a derivative in the kernel's result array, -1 when it was not asked. Both layouts
// keep d^(i+j)/du^i dv^j at vector i + j (nu + 1); the triangular one only asks fewer of them.
int derivative_vector(const Derivative& d, int nu, int nv) {
  if (d.i > nu || d.j > nv) return -1;
  return d.i + d.j * (nu + 1);
}

void scale_vector(double* results, int index, double factor) {
  for (int k = 0; k < 3; ++k) results[3 * index + k] *= factor;
}

int create_surface(QW_FG_create_args_s& a) {
  g_had_foreign_surface = true;
  const int n_ints = a.n_ints ? *a.n_ints : 0;
  const int n_reals = a.n_reals ? *a.n_reals : 0;
  const int n_data = a.n_data ? *a.n_data : 0;
  if (!a.data || n_data < 1) return kStatusFailure;
  const int key_length = a.key_length ? *a.key_length : 0;
  if (n_reals > 1) {
    const int answer =
        FORGEO_surf_call_create(a.key, key_length, n_ints, a.ints, n_reals, a.reals, n_data - 1, a.data + 1);
    if (answer != FORGEO_ok) return kStatusFailure;
    a.data[0] = FD_FORGEO_MARKER;
    return kStatusOk;
  }
  // A surface of the registered loader: its type key names the loader's two names.
  const std::string key = key_of(a.key, a.key_length);
  const size_t slash = key.find('/');
  QF_AIMS_load_request_s request;
  const std::string first = key.substr(0, slash);
  const std::string second = slash == std::string::npos ? std::string() : key.substr(slash + 1);
  std::strncpy(request.name1, first.c_str(), sizeof request.name1 - 1);
  std::strncpy(request.name2, second.c_str(), sizeof request.name2 - 1);
  if (n_ints > 0 && a.ints) {
    if (!g_table.active) {
      int built = 0;
      fdrgtb(&built);
    }
    int fkey[FD_KEY_INTS] = {0};
    std::copy(a.ints, a.ints + std::min(n_ints, FD_KEY_INTS), fkey);
    unsigned int entity = NULL_TAG;
    fdlook(fkey, &entity);
    if (entity == NULL_TAG) {
      es6719(fkey, &entity);
      if (entity != NULL_TAG) fdadtb(fkey, &entity);
    }
    request.entity = entity;
  }
  request.type = n_ints;
  request.flags = n_data;
  if (!QF_AIMS_is_load_registered()) return kStatusFailure;
  if (QF_AIMS_load_surface(&request) != 0) return kStatusFailure;
  // The loader's surface data: their count, then the values.
  const int n_values = std::min<int>(static_cast<int>(std::size(fosurf.values)), n_data - 1);
  a.data[0] = n_values;
  for (int i = 0; i < n_values; ++i) a.data[1 + i] = fosurf.values[i];
  return kStatusOk;
}

int evaluate_surface(QW_FG_eval_args_s& a) {
  if (!a.data || !a.u || !a.v || !a.nu || !a.nv || !a.results || *a.nu < 0 || *a.nv < 0) return kStatusEvalFailed;
  const int nu = *a.nu, nv = *a.nv;
  const bool triangular = a.layout && *a.layout == QW_FG_layout_triangular_c;
  double* results = a.results;
  if (a.data[0] == FD_FORGEO_MARKER) {
    const double unset = results[0];
    const int answer = FORGEO_surf_call_evaluate(a.data + 1, *a.u, *a.v, nu, nv, a.layout ? *a.layout : 1, results);
    const int status = answer == FORGEO_ok                ? kStatusOk
                       : answer == FORGEO_too_many_derivs ? kStatusTooManyDerivs
                                                          : kStatusFailure;
    if (status == kStatusOk || status == kStatusTooManyDerivs) {
      const double factor = qxsfac.model_to_kernel;
      scale_vector(results, 0, factor);
      // A vector the module left as it was stays as it was.
      for (const Derivative& d : kDerivatives) {
        const int index = derivative_vector(d, nu, nv);
        if (index < 0) continue;
        const double* r = results + 3 * index;
        if (!(r[0] == unset && r[1] == unset && r[2] == unset)) scale_vector(results, index, factor);
      }
    }
    return status;
  }
  int status = kStatusEvalFailed;
  double loader[18];
  if (a.data[0] > 0 && QF_AIMS_is_eval_registered() && QF_AIMS_eval_surface(a.data + 1, *a.u, *a.v, loader) == 0) {
    constexpr double kInch = 0.0254;
    auto put = [&](int index, int from) {
      for (int k = 0; k < 3; ++k) results[3 * index + k] = loader[3 * from + k] * kInch;
    };
    put(0, 0);
    for (const Derivative& d : kDerivatives) {
      const int index = derivative_vector(d, nu, nv);
      if (index >= 0) put(index, d.loader);
    }
    status = kStatusOk;
  }
  if (triangular ? nu + nv >= 3 : (nu >= 3 || nv >= 3)) status = kStatusTooManyDerivs;
  return status;
}

// The whole registered key, no more and no less: a key that only begins like it names another curve.
bool is_modl_math_curve(const char* key, const int* key_length) {
  const size_t n = std::strlen(Kora::ModlMath::kQwForeignCurveKey);
  if (!key || !key_length || static_cast<size_t>(std::max(*key_length, 0)) != n) return false;
  return std::memcmp(key, Kora::ModlMath::kQwForeignCurveKey, n) == 0;
}

// ---- Bad foreign geometry ---------------------------------------------------------------------

// A bad solid leaves the collections that hold it before the update deletes it.
void log_for_deletion(tag_t entity) {
  if (entity == NULL_TAG) return;
  QX_remove_solid_from_collection(entity);
  UPDATE_log_entity_to_delete(entity);
}

// Deletes the kernel instances in the body; a body holds none, so a refusal means nothing to do.
void delete_instances(int body) {
  const int cls = kInstanceClass;
  int list = 0, ifail = 0;
  KI_error_vset_hit_list(3, 914, 920, 22);
  KI_idcoen(&body, &cls, &list, &ifail);
  if (ifail != 0 || list == 0) return;
  int count = 0;
  KI_colist(&list, &count, &ifail);
  std::vector<int> tags(static_cast<size_t>(std::max(count, 0)));
  const int first = 1;
  if (count > 0) KI_gttgli(&list, &first, &count, tags.data(), &ifail);
  KI_delist(&list, &ifail);
  for (int t : tags) KI_delent(&t, &ifail);
}

void host_entities_of(int body, std::vector<tag_t>* out) {
  auto add = [&](int n, int* tags) {
    for (int i = 0; i < n; ++i) {
      unsigned int host = 0;
      qxlook(&tags[i], &host);
      if (host != NULL_TAG) out->push_back(host);
    }
    QW_MEMORY_free(tags);
  };
  int n = 0;
  int* tags = nullptr;
  if (QW_BODY_ask_edges(body, &n, &tags) == 0) add(n, tags);
  n = 0;
  tags = nullptr;
  if (QW_BODY_ask_faces(body, &n, &tags) == 0) add(n, tags);
}

}  // namespace

// ---- Keys -------------------------------------------------------------------------------------

void fdhkey(int key[FD_KEY_INTS]) {
  if (!g_key.made) {
    std::string name;
    CFI_create_unique_filename(&name);
    g_key.base = name;
    static const char digits[] = "0123456789ABCDEF";
    unsigned pid = static_cast<unsigned>(getpid());
    for (int i = 0; i < 6; ++i) {
      g_key.pid_digits[i] = digits[pid & 0xF];
      pid >>= 4;
    }
    g_key.counter = std::rand();
    g_key.made = true;
  }
  char text[FD_KEY_BYTES] = {0};
  size_t n = std::min<size_t>(g_key.base.size(), 6);
  std::memcpy(text, g_key.base.data(), n);
  for (size_t i = n; i < 6; ++i) text[i] = g_key.pid_digits[i - n];
  for (int i = 0; i < 6; ++i) text[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
  constexpr int kLimit = 36 * 36 * 36 * 36;
  // The counter is seeded with any value rand gives; one at the limit or past it starts again.
  g_key.counter = g_key.counter < 0 || g_key.counter >= kLimit - 1 ? 1 : g_key.counter + 1;
  static const char base36[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  int c = g_key.counter;
  for (int i = 3; i >= 0; --i) {
    text[6 + i] = base36[c % 36];
    c /= 36;
  }
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%02d%02d%02d%02d%02d%02d", local.tm_year, local.tm_mon + 1, local.tm_mday,
                local.tm_hour, local.tm_min, local.tm_sec);
  std::memcpy(text + 10, stamp, std::min<size_t>(std::strlen(stamp), 13));
  std::memcpy(key, text, FD_KEY_BYTES);
}

// ---- The table --------------------------------------------------------------------------------

void fdadtb(const int key[FD_KEY_INTS], const unsigned int* entity) {
  if (!key || !entity) return;
  g_table.entries[key_text(key)] = *entity;
}

void fdlook(const int key[FD_KEY_INTS], unsigned int* entity) {
  if (!entity) return;
  *entity = NULL_TAG;
  if (!key) return;
  auto it = g_table.entries.find(key_text(key));
  if (it != g_table.entries.end()) *entity = it->second;
}

void fdrgtb(int* built) {
  if (built) *built = 0;
  tag_t part = RM_ask_current_part();
  const int type = ES_TYPE_FOREIGN_SURFACE;
  if (part == NULL_TAG) return;
  int count = 0;
  es0069(&part, &type, &count);
  if (count < 1) return;
  make_table();
  tag_t entity = NULL_TAG;
  for (es0064(&part, &type, &entity); entity != NULL_TAG; es0064(&part, &type, &entity)) {
    int key[FD_KEY_INTS];
    entity_key(entity, key);
    if (!key_is_empty(key)) g_table.entries[key_text(key)] = entity;
  }
  g_table.active = true;
  if (built) *built = 1;
}

void FDE_close(unsigned int part) {
  if (part == NULL_TAG || !PART_is_part(part) || !RM_entity_chain_is_fully_loaded(part, ES_TYPE_FOREIGN_SURFACE) ||
      !g_table.active) {
    return;
  }
  const int type = ES_TYPE_FOREIGN_SURFACE;
  tag_t entity = NULL_TAG;
  for (es0064(&part, &type, &entity); entity != NULL_TAG; es0064(&part, &type, &entity)) {
    int key[FD_KEY_INTS];
    entity_key(entity, key);
    g_table.entries.erase(key_text(key));
  }
}

namespace {

// The table names entities of every open part: a part that closes or unloads takes its keys with
// it, or a surface of the part opened again would be served by an entity that no longer lives.
struct CloseHook {
  CloseHook() { PART_register_close_fn(&FDE_close); }
  ~CloseHook() { PART_deregister_close_fn(&FDE_close); }
};
const CloseHook g_close_hook;

}  // namespace

// ---- Copies -----------------------------------------------------------------------------------

namespace {

void copy_records(tag_t source, tag_t destination, bool tree) {
  for (const int key : RM_ask_record_keys(source)) {
    // Back references belong to the entities referred to.
    if (key == kNotCopiedKey || (key & RM_COMPANION_BIT) != 0) continue;
    const int type = RM_record_type_of_key(key);
    if (tree && key == kNotCopiedInTreeKey) continue;
    const int n_items = rm503(&source, &key);
    const int width = RM_item_width_of_key(key);
    if (n_items > 0 && width > 0) {
      if ((key & 0x1F) == 1) {
        // Tags keep their back references under the record's companion key.
        int companion = RM__record_type_codes[type][1] != 0 ? RM__record_type_codes[type][1] : key | RM_COMPANION_BIT;
        std::vector<tag_t> tags(static_cast<size_t>(n_items) * static_cast<size_t>(width));
        const int first = 1;
        rm404(&source, &key, &first, &n_items, tags.data());
        rm204(&destination, &key, &companion, &n_items, tags.data());
      } else {
        // Numeric items in pieces of at most 4096 bytes.
        const int item_bytes = width * 4;
        const int per_piece = std::max(1, kCopyPiece / item_bytes);
        std::vector<int> buffer(static_cast<size_t>(per_piece) * static_cast<size_t>(width));
        for (int first = 1; first <= n_items; first += per_piece) {
          const int count = std::min(per_piece, n_items - first + 1);
          rm406(&source, &key, &first, &count, buffer.data());
          int made = 0;
          rm232(&destination, &key, &count, buffer.data(), &made);
        }
      }
    }
    const int n_strings = RM_ask_string_element_count(source, key);
    for (int e = 1; e <= n_strings; ++e) {
      RM_append_string_element(destination, key, RM_read_string_element(source, key, e).c_str());
    }
  }
}

}  // namespace

void fd_copy_entity_records(unsigned int source, unsigned int destination) { copy_records(source, destination, true); }

void fdecop(const unsigned int* source, unsigned int* entity) {
  if (!entity) return;
  *entity = NULL_TAG;
  if (!source || *source == NULL_TAG) return;
  int subtype = 0;
  int type = 0;
  rm515(source, &type, &subtype);
  tag_t made = NULL_TAG;
  es6700(&subtype, &made);
  copy_records(*source, made, false);
  *entity = made;
}

bool fs_had_any_foreign_surfaces() {
  Kora::Frustrum::FRUST__trace("fs_had_any_foreign_surfaces");
  return g_had_foreign_surface;
}

// ---- Bad foreign geometry ---------------------------------------------------------------------

bool fs_fix_part(int mode) {
  if (!g_had_foreign_surface) return false;
  int attdef = 0;
  KI_error_vset_hit_list(1, 931);
  if (QW_ATTDEF_find(kBadFgAttdef, &attdef) != 0 || attdef == 0) return false;
  bool found = false;
  const tag_t part = RM_ask_current_part();
  std::vector<tag_t> solids;
  for (tag_t s = ES_cycle_entities_by_subtype(part, 70, 0, NULL_TAG); s != NULL_TAG;
       s = ES_cycle_entities_by_subtype(part, 70, 0, s)) {
    solids.push_back(s);
  }
  for (tag_t solid : solids) {
    int body = 0;
    es7010_no_occ(&solid, &body);
    if (body == 0) continue;
    int n = 0;
    int* attribs = nullptr;
    if (QW_ENTITY_ask_attribs(body, attdef, &n, &attribs) != 0) continue;
    std::vector<int> list(attribs, attribs + n);
    QW_MEMORY_free(attribs);
    bool remove = false;
    for (int attrib : list) {
      int value = 0;
      QW_ATTRIB_ask_nth_int(attrib, 0, 0, &value);
      char* text = nullptr;
      QW_ATTRIB_ask_string(attrib, 1, &text);
      if (mode == 1) {
        ERROR_lprintf("%s%s\n",
                      value == 1 ? "Foreign Surface: surface complexity may cause unpredictable results - "
                                 : "Foreign Surface: definitely bad foreign surface - ",
                      text ? text : "");
        found = true;
      }
      QW_MEMORY_free(text);
      if (value == 0 || value == 2) remove = true;
    }
    if (!remove) continue;
    delete_instances(body);
    if (mode == 1) {
      std::vector<tag_t> elements;
      host_entities_of(body, &elements);
      log_for_deletion(solid);
      for (tag_t e : elements) log_for_deletion(e);
    } else {
      RM_set_sleep_state(solid, true);
    }
  }
  if (found && mode == 1) {
    ERROR_note(__FILE__, __LINE__, "Foreign Surface: found bad foreign solids");
    SYSLOG_set_log_file_status();
    Kora::Error::Exception(FS_ERR_BAD_FOREIGN_SOLIDS, "Foreign Surface: found bad foreign solids", __FILE__, __LINE__)
        .Report();
  }
  return mode == 1 && found;
}

// ---- Version-9 repair -----------------------------------------------------------------------

namespace {

constexpr int kIntsData = -101;
constexpr int kRealsData = -102;
constexpr int kFurtherItem = -2;
constexpr int kFirstFailingCode = 66;
constexpr int kFaceSubtype = 2;

enum RepairStatus { kFailed = -1, kNotRepairable = 0, kToRepair = 1 };
enum RepairResult { kUntouched = 0, kRepaired = 1, kDonor = 2 };

// One solid with a foreign surface and what its repair needs.
struct RepairRecord {
  tag_t solid = NULL_TAG;
  tag_t foreign = NULL_TAG;
  int body = 0;
  int face = 0;
  int surface = 0;
  std::string type_key;
  bool has_int_list = false;
  int key[FD_KEY_INTS] = {0};
  // Where the surface was moved since it was made (with its body): the new surface goes there too.
  double transform[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  bool moved = false;
  int sense = 1;
  bool has_ints = false, has_reals = false, has_further = false;
  std::vector<int> ints;
  std::vector<double> reals;
  int further = 0;
  int status = kNotRepairable;
  int result = kUntouched;
};
std::vector<RepairRecord> g_repair;

// The data of one identifier of a foreign-surface entity.
bool read_ints(tag_t entity, int identifier, std::vector<int>* values) {
  int entry[4];
  es6717(&entity, &identifier, entry);
  if (entry[0] == 0 || entry[1] != ES_FS_KIND_INTS || entry[2] <= 0) return false;
  values->assign(static_cast<size_t>(entry[2]), 0);
  int count = 0;
  es6711(&entity, &identifier, &count, values->data());
  return true;
}

bool read_reals(tag_t entity, int identifier, std::vector<double>* values) {
  int entry[4];
  es6717(&entity, &identifier, entry);
  if (entry[0] == 0 || entry[1] != ES_FS_KIND_DOUBLES || entry[2] <= 0) return false;
  values->assign(static_cast<size_t>(entry[2]), 0.0);
  int count = 0;
  es6712(&entity, &identifier, &count, values->data());
  return true;
}

void read_entity_data(RepairRecord& r) {
  if (r.foreign == NULL_TAG) return;
  if (!r.has_ints) r.has_ints = read_ints(r.foreign, kIntsData, &r.ints);
  if (!r.has_reals) r.has_reals = read_reals(r.foreign, kRealsData, &r.reals);
  if (!r.has_further) {
    std::vector<int> further;
    r.has_further = read_ints(r.foreign, kFurtherItem, &further);
    if (r.has_further) r.further = further[0];
  }
}

// The kernel side of a solid face: its body, surface and sense, and the surface's type key and key.
void read_kernel_data(RepairRecord& r) {
  es7010_occ(&r.solid, &r.face);
  if (r.face == 0) return;
  int ifail = 0;
  const int body_class = QW_CLASS_body;
  KI_idscen(&r.face, &body_class, &r.body, &ifail);
  if (ifail != 0) r.body = 0;
  int reversed = 0;
  KI_idsoff(&r.face, &r.surface, &reversed, &ifail);
  if (ifail != 0) r.surface = 0;
  r.sense = reversed ? 0 : 1;
  if (r.surface == 0) return;
  char key[ES_FS_TEXT_CHUNK + 1] = {0};
  int key_length = static_cast<int>(sizeof key);
  int ints = 0, reals = 0;
  const int what = KI_OUFGSU_key_and_data;
  KI_oufgsu(&r.surface, &what, key, &key_length, &ints, &reals, &ifail);
  if (ifail != 0) return;
  // Lists are the caller's: they go whatever is found in them.
  struct Lists {
    int a, b;
    ~Lists() {
      int f = 0;
      KI_delent(&a, &f);
      KI_delent(&b, &f);
    }
  } lists{ints, reals};
  r.type_key.assign(key, static_cast<size_t>(std::max(key_length, 0)));
  double placement[16];
  KI_oufgtf(&r.surface, placement, &ifail);
  if (ifail == 0) {
    static const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    r.moved = !std::equal(placement, placement + 16, identity);
    std::copy(placement, placement + 16, r.transform);
  }
  int n_reals = 0, n_ints = 0;
  KI_colist(&reals, &n_reals, &ifail);
  if (ifail == 0 && n_reals > 1) {
    throw Kora::Error::Exception(FS_ERR_NOT_AIMS_SURFACE, "Not an AIMS surface.", __FILE__, __LINE__);
  }
  KI_colist(&ints, &n_ints, &ifail);
  if (ifail != 0) return;
  r.has_int_list = true;
  if (n_ints > 1) {
    int values[FD_KEY_INTS] = {0};
    const int first = 1, count = std::min(n_ints, FD_KEY_INTS);
    KI_gtinli(&ints, &first, &count, values, &ifail);
    if (ifail == 0) std::copy(values, values + FD_KEY_INTS, r.key);
  }
}

bool qualifies(tag_t solid) {
  int face = 0;
  es7010_occ(&solid, &face);
  if (face == 0) return false;
  int surface = 0, reversed = 0, ifail = 0;
  KI_idsoff(&face, &surface, &reversed, &ifail);
  if (ifail != 0 || surface == 0) return false;
  int hierarchy[3] = {0, 0, 0};
  const int item = KI_ENENTY_hierarchy;
  KI_enenty(&surface, &item, hierarchy, &ifail);
  return ifail == 0 && hierarchy[2] == QW_CLASS_fsurf;
}

// The first time of the process the table is made afresh from the part; later entries are added.
void enter_in_table(const int key[FD_KEY_INTS], tag_t entity) {
  if (!g_rebuilt_for_repair) {
    int built = 0;
    fdrgtb(&built);
    g_rebuilt_for_repair = built == 1;
    if (g_rebuilt_for_repair) return;
  }
  fdadtb(key, &entity);
}

// Takes from the other records of the same type key, the first that has it, each piece the record
// lacks; a record that gave something becomes a donor unless it is marked already.
void take_from_donors(size_t index) {
  RepairRecord& r = g_repair[index];
  for (size_t j = 0; j < g_repair.size(); ++j) {
    if (r.foreign != NULL_TAG && r.has_ints && r.has_reals && r.has_further) break;
    RepairRecord& d = g_repair[j];
    if (j == index || d.type_key != r.type_key) continue;
    bool gave = false;
    if (r.foreign == NULL_TAG && d.foreign != NULL_TAG) {
      // The copy carries the donor's data but no key: it is given this record's below.
      fdecop(&d.foreign, &r.foreign);
      // The face keeps the copy: it outlives the operation that made it.
      RM_reprieve_entity(r.foreign);
      read_entity_data(r);
      gave = true;
    }
    if (r.foreign != NULL_TAG) {
      if (!r.has_ints && d.has_ints) {
        const int n = static_cast<int>(d.ints.size());
        es6701(&r.foreign, &kIntsData, &n, d.ints.data());
        r.ints = d.ints;
        r.has_ints = gave = true;
      }
      if (!r.has_reals && d.has_reals) {
        const int n = static_cast<int>(d.reals.size());
        es6702(&r.foreign, &kRealsData, &n, d.reals.data());
        r.reals = d.reals;
        r.has_reals = gave = true;
      }
      if (!r.has_further && d.has_further) {
        const int one = 1;
        es6701(&r.foreign, &kFurtherItem, &one, &d.further);
        r.further = d.further;
        r.has_further = gave = true;
      }
    }
    if (gave && d.result == kUntouched) d.result = kDonor;
  }
}

// Gives the face a new foreign surface of the type key that carries the record's key; the face
// keeps its old surface when the new one cannot be made or attached.
bool replace_surface(RepairRecord& r) {
  int ints[FD_KEY_INTS + 1] = {0};
  std::copy(r.key, r.key + FD_KEY_INTS, ints);
  const double marker = FD_FORGEO_MARKER;
  const int n_ints = FD_KEY_INTS + 1, n_reals = 1;
  const int key_length = static_cast<int>(r.type_key.size());
  int surface = 0, ifail = 0;
  KI_crfgsu(r.type_key.data(), &key_length, &n_ints, ints, &n_reals, &marker, &surface, &ifail);
  if (ifail != 0 || surface == 0) return false;
  if (r.moved) {
    int transf = 0;
    KI_cretfm(r.transform, &transf, &ifail);
    if (ifail == 0) KI_apptra(&surface, &transf, &ifail);
    int ignored = 0;
    if (transf != 0) KI_delent(&transf, &ignored);
    if (ifail != 0) {
      KI_delent(&surface, &ignored);
      return false;
    }
  }
  KI_detgeo(&r.face, &ifail);
  if (ifail != 0) {
    KI_delent(&surface, &ifail);
    return false;
  }
  KI_attgeo(&r.face, &surface, &r.sense, &ifail);
  if (ifail != 0) {
    int restore = 0;
    KI_attgeo(&r.face, &r.surface, &r.sense, &restore);
    KI_delent(&surface, &ifail);
    return false;
  }
  KI_delent(&r.surface, &ifail);
  r.surface = surface;
  return true;
}

// Every repairable record the cycle treats becomes repaired, whether it lacked a key, a surface or
// pieces of a donor or held them all already: the repair vouches for it either way. A record that
// still lacks what the loader needs, or whose new surface cannot be attached, fails instead. A donor
// treated later becomes repaired, so each solid is listed once.
void repair(size_t index) {
  take_from_donors(index);
  RepairRecord& r = g_repair[index];
  // Without the entity and its data the loader cannot serve a new surface.
  if (r.foreign == NULL_TAG || !r.has_ints || !r.has_reals) {
    r.status = kFailed;
    return;
  }
  const bool new_key = key_is_empty(r.key);
  if (new_key) fdhkey(r.key);
  int own[FD_KEY_INTS];
  es6718(&r.foreign, own);
  if (key_is_empty(own)) {
    es6708(&r.foreign, r.key);
    enter_in_table(r.key, r.foreign);
  }
  if (new_key && !replace_surface(r)) {
    r.status = kFailed;
    return;
  }
  r.result = kRepaired;
}

}  // namespace

void fs_create_lnk_lst(int* n_records, int* n_repairable) {
  g_repair.clear();
  *n_records = *n_repairable = 0;
  const tag_t part = RM_ask_current_part();
  for (tag_t s = ES_cycle_entities_by_subtype(part, ES_SOLID_ENTITY_TYPE, kFaceSubtype, NULL_TAG); s != NULL_TAG;
       s = ES_cycle_entities_by_subtype(part, ES_SOLID_ENTITY_TYPE, kFaceSubtype, s)) {
    if (!qualifies(s)) continue;
    RepairRecord r;
    r.solid = s;
    try {
      es6729(&s, &r.foreign);
      read_kernel_data(r);
      read_entity_data(r);
      const bool complete = r.solid != NULL_TAG && r.body != 0 && r.surface != 0 && !r.type_key.empty() &&
                            r.has_int_list;
      r.status = complete ? kToRepair : kNotRepairable;
    } catch (const Kora::Error::Exception& e) {
      if (e.askCode() < kFirstFailingCode) throw;
      r.status = kFailed;
    }
    g_repair.push_back(std::move(r));
  }
  *n_records = static_cast<int>(g_repair.size());
  *n_repairable = static_cast<int>(
      std::count_if(g_repair.begin(), g_repair.end(), [](const RepairRecord& r) { return r.status == kToRepair; }));
}

void fs_cycle_structs(int* n_repaired, int* n_donors) {
  for (size_t i = 0; i < g_repair.size(); ++i) {
    if (g_repair[i].status == kToRepair) repair(i);
  }
  *n_repaired = static_cast<int>(
      std::count_if(g_repair.begin(), g_repair.end(), [](const RepairRecord& r) { return r.result == kRepaired; }));
  *n_donors = static_cast<int>(
      std::count_if(g_repair.begin(), g_repair.end(), [](const RepairRecord& r) { return r.result == kDonor; }));
}

void fs_fill_arrays(unsigned int* repaired, unsigned int* donors) {
  size_t a = 1, b = 1;
  for (const RepairRecord& r : g_repair) {
    if (r.result == kRepaired) repaired[a++] = r.solid;
    if (r.result == kDonor) donors[b++] = r.solid;
  }
}

void fs_free_structs() { g_repair.clear(); }

// ---- The callbacks ----------------------------------------------------------------------------

void QK_FGCRCU(void* arguments, int* ifail) {
  Kora::Frustrum::FRUST__trace("QK_FGCRCU");
  *ifail = kStatusFailure;
  auto* a = static_cast<QW_FG_create_args_s*>(arguments);
  if (!a || !a->n_data || *a->n_data < 1 || !a->data) return;
  if (!is_modl_math_curve(a->key, a->key_length)) return;
  a->data[0] = 0.0;
  *ifail = kStatusOk;
}

void QK_FGEVCU(void* arguments, int* ifail) {
  Kora::Frustrum::FRUST__trace("QK_FGEVCU");
  auto* a = static_cast<QW_FG_eval_args_s*>(arguments);
  if (!a || !a->data) {
    *ifail = kStatusEvalFailed;
    return;
  }
  if (static_cast<int>(a->data[0]) != 0) {
    *ifail = kStatusOk;
    return;
  }
  Kora::ModlMath::QwForeignCurveMgr::GetManager()->Evaluate(a, ifail);
}

void QK_FGPRCU(void* arguments, int* ifail) {
  Kora::Frustrum::FRUST__trace("QK_FGPRCU");
  auto* a = static_cast<QW_FG_param_args_s*>(arguments);
  if (!a || !a->data) {
    *ifail = kStatusFailure;
    return;
  }
  if (static_cast<int>(a->data[0]) != 0) {
    *ifail = kStatusOk;
    return;
  }
  Kora::ModlMath::QwForeignCurveMgr::GetManager()->AskInterval(a, ifail);
}

void QK_FGCRSU(void* arguments, int* ifail) {
  Kora::Frustrum::FRUST__trace("QK_FGCRSU");
  *ifail = kStatusFailure;
  auto* a = static_cast<QW_FG_create_args_s*>(arguments);
  if (!a) return;
  try {
    CreationScope scope;
    *ifail = create_surface(*a);
  } catch (const std::exception& e) {
    record_and_clear(e, __FILE__, __LINE__);
    *ifail = kStatusCreateException;
  }
}

void QK_FGEVSU(void* arguments, int* ifail) {
  Kora::Frustrum::FRUST__trace("QK_FGEVSU");
  auto* a = static_cast<QW_FG_eval_args_s*>(arguments);
  try {
    *ifail = a ? evaluate_surface(*a) : kStatusEvalFailed;
  } catch (const std::exception&) {
    *ifail = kStatusEvalFailed;
  }
}

void QK_FGPRSU(void* arguments, int* ifail) {
  Kora::Frustrum::FRUST__trace("QK_FGPRSU");
  auto* a = static_cast<QW_FG_param_args_s*>(arguments);
  try {
    if (!a || !a->data || !a->ranges || !a->forms) {
      *ifail = kStatusFailure;
      return;
    }
    if (a->data[0] == FD_FORGEO_MARKER) {
      *ifail = FORGEO_surf_call_params(a->data + 1, a->ranges, a->forms) == FORGEO_ok ? kStatusOk : kStatusFailure;
      return;
    }
    a->ranges[0] = 0.0;
    a->ranges[1] = 1.0;
    a->ranges[2] = 0.0;
    a->ranges[3] = 1.0;
    a->forms[0] = a->forms[1] = 1;
    *ifail = kStatusOk;
  } catch (const std::exception&) {
    *ifail = kStatusEvalFailed;
  }
}

// ---- Test hooks -------------------------------------------------------------------------------

namespace Kora::ForeignGeometry {

void FD__set_key_counter(int counter) {
  if (!g_key.made) {
    int scratch[FD_KEY_INTS];
    fdhkey(scratch);
  }
  g_key.counter = counter;
}
size_t FD__table_size() { return g_table.entries.size(); }
bool FD__table_active() { return g_table.active; }
void FD__reset() {
  g_table = Table{};
  g_repair.clear();
  g_had_foreign_surface = false;
  g_rebuilt_for_repair = false;
}

}  // namespace Kora::ForeignGeometry
