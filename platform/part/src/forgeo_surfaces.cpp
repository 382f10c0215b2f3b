// Foreign surfaces of the host's foreign-geometry module as kernel surfaces: the host's record
// made into a kernel foreign surface, and a kernel foreign surface asked back as the record.
#include <gemkor/gemkor.h>
#include <gemkor/ki.h>
#include <gemkor/qw_foreign.h>
#include <gemkor/qw_geom.h>
#include <gemkor/qw_query_body.h>
#include <kora/forgeo_surfaces.h>
#include <kora/legacy_commons.h>
#include <kora/occ.h>
#include <kora/part_structure.h>
#include <kora/sm.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Kernel error codes are moved up by this base to keep them apart from the module's own codes.
// Kernel code 5 becomes 820005, while 0 stays 0 and still means success.
constexpr int kKernelBase = 820000;
constexpr double kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

int HostCode(int kernel_code) { return kernel_code == 0 ? 0 : kKernelBase + kernel_code; }

// The product a * b of two transforms by rows.
void Multiply(const double a[16], const double b[16], double out[16]) {
  // The product is built aside because out may be one of the factors, as it is in
  // FORGEO_ask_surface.
  double m[16];
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      double s = 0.0;
      for (int k = 0; k < 4; ++k) s += a[4 * r + k] * b[4 * k + c];
      m[4 * r + c] = s;
    }
  }
  std::copy(m, m + 16, out);
}

// A legacy list's values, deleted after.
template <class T, class Read>
std::vector<T> Values(int list, Read read) {
  int n = 0, ifail = 0;
  KI_colist(&list, &n, &ifail);
  // A failed count gives size 0, which also skips the read. The list is deleted on every path, so
  // it must not be used after this call.
  std::vector<T> out(ifail == 0 && n > 0 ? static_cast<size_t>(n) : 0);
  const int first = 1, count = static_cast<int>(out.size());
  if (count > 0) read(&list, &first, &count, out.data(), &ifail);
  if (ifail != 0) out.clear();
  KI_delent(&list, &ifail);
  return out;
}

// Copies the values into SM_alloc memory that passes to the record's owner. An empty vector gives
// null, which FORGEO_create_surface accepts together with a count of 0.
template <class T>
T* Handed(const std::vector<T>& values) {
  if (values.empty()) return nullptr;
  T* out = static_cast<T*>(SM_alloc(values.size() * sizeof(T)));
  std::copy(values.begin(), values.end(), out);
  return out;
}

}  // namespace

// The surface is made unplaced first and moved afterwards. The answer stays 0 until both steps
// succeed, and a surface that cannot be placed is deleted.
int FORGEO_create_surface(const QF_FORGEO_forsurf_s* record, int* surf) {
  if (surf == nullptr) return FORGEO_ERR_BAD_RECORD;
  *surf = 0;
  if (record == nullptr || record->num_ints < 0 || record->num_reals < 0 ||
      (record->num_ints > 0 && record->ints == nullptr) || (record->num_reals > 0 && record->reals == nullptr)) {
    return FORGEO_ERR_BAD_RECORD;
  }
  // The length is bounded by the field, so a type name that fills it without a terminating zero is
  // read correctly.
  const int key_length = static_cast<int>(strnlen(record->type, sizeof record->type));
  int made = 0, ifail = 0;
  KI_crfgsu(record->type, &key_length, &record->num_ints, record->ints, &record->num_reals, record->reals, &made,
            &ifail);
  if (ifail != 0) return HostCode(ifail);
  // A zero in the last place, as in a record cleared to zeros, means no placement. The identity
  // needs no transform either.
  if (record->placement[15] != 0.0 && !std::equal(record->placement, record->placement + 16, kIdentity)) {
    QW_TRANSF_sf_s sf{};
    for (int r = 0; r < 4; ++r) {
      // Dividing by the last element brings the homogeneous scale to 1. With a 2 there, a
      // translation of 10 becomes 5.
      for (int c = 0; c < 4; ++c) sf.matrix[r][c] = record->placement[4 * r + c] / record->placement[15];
    }
    // Just the translation column carries a length, so the rotation part is left as it is.
    for (int r = 0; r < 3; ++r) sf.matrix[r][3] *= qxsfac.model_to_kernel;
    int transf = 0;
    int code = QW_TRANSF_create(&sf, &transf);
    if (code == 0) {
      code = QW_GEOM_transform(made, transf);
      QW_ENTITY_delete(1, &transf);
    }
    if (code != 0) {
      QW_ENTITY_delete(1, &made);
      return HostCode(code);
    }
  }
  *surf = made;
  return 0;
}

// The inverse of FORGEO_create_surface. The record is cleared at the start and again on a kernel
// failure, so it holds no half-read data.
int FORGEO_ask_surface(int surf, tag_t tag, QF_FORGEO_forsurf_s* record) {
  if (record == nullptr) return FORGEO_ERR_BAD_RECORD;
  std::memset(record, 0, sizeof *record);
  const int what = KI_OUFGSU_key_and_data;
  int key_length = QF_FORGEO_type_size, ints = 0, reals = 0, ifail = 0;
  KI_oufgsu(&surf, &what, record->type, &key_length, &ints, &reals, &ifail);
  if (ifail != 0) {
    std::memset(record, 0, sizeof *record);
    return HostCode(ifail);
  }
  // Both lists are read and deleted before the transform is asked, so a failure there leaves no
  // list behind. The SM_alloc copies wait until nothing more can fail.
  const std::vector<int> int_values = Values<int>(ints, KI_gtinli);
  const std::vector<double> real_values = Values<double>(reals, KI_gtrlli);
  double placement[16];
  KI_oufgtf(&surf, placement, &ifail);
  if (ifail != 0) {
    std::memset(record, 0, sizeof *record);
    return HostCode(ifail);
  }
  if (tag != NULL_TAG && OCC_is_occurrence(tag)) {
    double occurrence[16];
    OCC_ask_qg_transform_of_occ(tag, occurrence);
    // The surface's own placement acts first and the occurrence's second. Both are still in kernel
    // units here, so the change to model units has to follow the product.
    Multiply(occurrence, placement, placement);
  }
  for (int r = 0; r < 3; ++r) placement[4 * r + 3] *= qxsfac.kernel_to_model;
  std::copy(placement, placement + 16, record->placement);
  record->num_ints = static_cast<int>(int_values.size());
  record->ints = Handed(int_values);
  record->num_reals = static_cast<int>(real_values.size());
  record->reals = Handed(real_values);
  return 0;
}
