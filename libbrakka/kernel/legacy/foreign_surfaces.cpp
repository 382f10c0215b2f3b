// Kernel foreign surfaces of host foreign surfaces: the key text of their library and surface
// names, the key of their foreign data in the foreign-data table, the surface made and resolved by
// the kernel, and its placement.
#include <es_foreign_records.h>
#include <es_records.h>
#include <es_surface_records.h>
#include <foreign_geometry.h>
#include <gemkor/ki.h>
#include <gemkor/qw_foreign.h>
#include <gemkor/qw_query_ki.h>
#include <kora/es_geom_entities.h>
#include <kora/es_surface_host.h>
#include <kora/legacy_commons.h>
#include <kora/rm_records.h>
#include <qx_surfaces.h>
#include <qx_transforms.h>
#include <qxerr.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr int kLibraryEntry = -101;
constexpr int kSurfaceEntry = -102;
constexpr int kKeyInts = FD_KEY_INTS + 1;  // the data's key, then its entity type
constexpr int kRealCount = 1;
constexpr int kExpectedEvaluationFailure = 532;

void Delete(int entity) {
  if (entity == 0) return;
  int ifail = 0;
  KI_delent(&entity, &ifail);
}

std::string KeyText(const std::string& library, const std::string& surface) {
  std::string text = library + "/" + surface;
  if (text.size() < static_cast<size_t>(QXFG_KEY_TEXT_LENGTH)) text.resize(QXFG_KEY_TEXT_LENGTH, ' ');
  return text;
}

// The key of the foreign data in the table: its own when it has one (entered again when the table
// names other data for it), else a fresh one written to it; a fresh key without data. The table is
// built afresh the first time each caller asks.
void DataKey(tag_t data, bool* table_built, int key[FD_KEY_INTS]) {
  std::fill(key, key + FD_KEY_INTS, 0);
  if (data == NULL_TAG) {
    fdhkey(key);
    return;
  }
  if (!*table_built) {
    int built = 0;
    fdrgtb(&built);
    *table_built = true;
  }
  es6718(&data, key);
  const bool empty = std::all_of(key, key + FD_KEY_INTS, [](int v) { return v == 0; });
  unsigned int entered = NULL_TAG;
  if (empty) {
    fdhkey(key);
    es6708(&data, key);
  } else {
    fdlook(key, &entered);
  }
  if (empty || entered != data) fdadtb(key, &data);
}

// The kernel foreign surface of the key text and data key; 0 and status 1024 when the kernel
// cannot make it or resolve it.
int MakeSurface(const std::string& key_text, const int key[FD_KEY_INTS], tag_t data, int* status) {
  int ints[kKeyInts] = {0};
  std::copy(key, key + FD_KEY_INTS, ints);
  if (data != NULL_TAG) ints[FD_KEY_INTS] = es0001(&data);
  const int n_ints = kKeyInts, n_reals = kRealCount;
  const double reals[2] = {FD_FORGEO_MARKER, FD_FORGEO_MARKER};
  const int length = static_cast<int>(key_text.size());
  int surface = 0, ifail = 0;
  KI_crfgsu(key_text.data(), &length, &n_ints, ints, &n_reals, reals, &surface, &ifail);
  qxerr(&ifail);
  bool made = ifail == 0 && surface != 0;
  if (made) {
    std::vector<char> back(static_cast<size_t>(length) + 2, '\0');
    int back_length = static_cast<int>(back.size()), int_list = 0, real_list = 0;
    const int item = KI_OUFGSU_key_and_data;
    KI_oufgsu(&surface, &item, back.data(), &back_length, &int_list, &real_list, &ifail);
    qxerr(&ifail);
    Delete(int_list);
    Delete(real_list);
    // A key that comes back one longer and marked is one the kernel could not resolve.
    const bool unresolved = back_length == length + 1 && back[0] == '?';
    made = ifail == 0 && !unresolved;
  }
  if (!made) {
    Delete(surface);
    *status = QXFG_ERR_NOT_MADE;
    return 0;
  }
  return surface;
}

// Moves the surface by the transform (deleted after); false, the surface deleted and status 1025,
// when it cannot be made or applied.
bool Placed(int surface, int transform, int made, int* status) {
  int ifail = made;
  if (ifail == 0 && transform != 0) {
    KI_apptra(&surface, &transform, &ifail);
    qxerr(&ifail);
  }
  Delete(transform);
  if (ifail == 0 && transform != 0) return true;
  Delete(surface);
  *status = QXFG_ERR_NOT_PLACED;
  return false;
}

}  // namespace

void qxfgsu(const tag_t* entity, int* surface, int* type, int* status) {
  static bool table_built = false;
  *surface = 0;
  *type = 0;
  *status = 0;
  tag_t record = NULL_TAG;
  es7111(entity, &record);
  const std::string key_text =
      KeyText(ES_ask_foreign_text_entry(record, kLibraryEntry), ES_ask_foreign_text_entry(record, kSurfaceEntry));
  const int first = 1;
  tag_t data = NULL_TAG;
  es6714(&record, &first, &data);
  int key[FD_KEY_INTS];
  DataKey(data, &table_built, key);
  const int made = MakeSurface(key_text, key, data, status);
  if (made == 0) return;
  // The record's frame may carry a scale: the length of its first axis. The transform scales
  // about the origin before it turns and moves, so only the axes give up the scale; the record's
  // origin is where the surface's own origin goes.
  double matrix[9], origin[3];
  es6617(&record, matrix);
  es1612(&record, origin);
  const double scale = std::sqrt(matrix[0] * matrix[0] + matrix[1] * matrix[1] + matrix[2] * matrix[2]);
  int transform = 0, code = QXFG_ERR_NOT_PLACED;
  if (scale > 0.0 && std::isfinite(scale)) {
    for (double& m : matrix) m /= scale;
    qxform(matrix, origin, &scale, &transform, &code);
    qxerr(&code);
  }
  if (!Placed(made, transform, code, status)) return;
  *surface = made;
  *type = QW_CLASS_fsurf;
}

void qxstfg(const QX_foreign_surface_record_s* record, const tag_t* data, int* surface, int* status) {
  static bool table_built = false;
  *surface = 0;
  *status = 0;
  auto name = [](const char* text, int length) {
    return std::string(text, static_cast<size_t>(std::clamp(length, 0, 132)));
  };
  const std::string key_text =
      KeyText(name(record->library, record->library_length), name(record->surface, record->surface_length));
  int key[FD_KEY_INTS];
  DataKey(*data, &table_built, key);
  const int made = MakeSurface(key_text, key, *data, status);
  if (made == 0) return;
  // The surface must evaluate: at the middle of its box.
  double box[4];
  int bounds[4], ifail = 0;
  KI_ensupa(&made, box, bounds, &ifail);
  qxerr(&ifail);
  if (ifail == 0) {
    const double middle[2] = {0.5 * (box[0] + box[1]), 0.5 * (box[2] + box[3])};
    const int no_normal = 0;
    double point[3], normal[3];
    KI_error_set_hit_list(1, &kExpectedEvaluationFailure);
    KI_enpops(&made, middle, &no_normal, point, normal, &ifail);
    qxerr(&ifail);
  }
  if (ifail != 0) {
    Delete(made);
    *status = QXFG_ERR_NOT_MADE;
    return;
  }
  double m[16] = {0.0};
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) m[4 * r + c] = record->matrix[3 * r + c];
    m[4 * r + 3] = record->origin[r] * qxsfac.model_to_kernel;
  }
  m[15] = 1.0;
  int transform = 0;
  KI_cretfm(m, &transform, &ifail);
  qxerr(&ifail);
  if (!Placed(made, transform, ifail, status)) return;
  *surface = made;
}
