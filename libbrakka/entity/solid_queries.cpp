// Queries of solid entities: the look-up of bodies, faces and edges of a part by their user names,
// and the flatness of a sheet body from the oriented boxes of its faces' surfaces in model units.
#include <entity/surface_boxes.h>
#include <es_solids.h>
#include <gemkor/gemkor.h>
#include <kora/ev_surfaces.h>
#include <kora/obj_names.h>
#include <kora/rm_records.h>
#include <kora/sm.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int kNameBatch = 10;

double Dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
double Length(const double* a) { return std::sqrt(Dot(a, a)); }

// Frees the kernel's face list and the evaluator surface in hand whichever way the test ends.
struct FlatnessScratch {
  int* faces = nullptr;
  SURF* surface = nullptr;
  ~FlatnessScratch() {
    evsrff(surface);
    QW_MEMORY_free(faces);
  }
};

}  // namespace

bool ES_solid_find_solid_entity_from_name(unsigned int part, const Kora::UString& name, int subtype,
                                          unsigned int** entities, int* count) {
  *entities = nullptr;
  *count = 0;
  unsigned int entity = ES_cycle_entities_by_subtype(part, ES_SOLID_ENTITY_TYPE, subtype, NULL_TAG);
  if (entity == NULL_TAG) return false;
  int capacity = kNameBatch;
  auto* found = static_cast<unsigned int*>(SM_alloc(capacity * sizeof(unsigned int)));
  for (; entity != NULL_TAG; entity = ES_cycle_entities_by_subtype(part, ES_SOLID_ENTITY_TYPE, subtype, entity)) {
    if (Kora::OM::UserObjectName::Get(TAG_ask_pointer_of_tag(entity)) != name) continue;
    if (*count == capacity) {
      capacity += kNameBatch;
      found = static_cast<unsigned int*>(SM_realloc(found, capacity * sizeof(unsigned int)));
    }
    found[(*count)++] = entity;
  }
  // The array is the caller's whenever the part has entities of the subtype, matched or not.
  *entities = found;
  return *count > 0;
}

bool ES_solid_get_body_from_name(unsigned int part, const Kora::UString& name, unsigned int** bodies, int* count) {
  *bodies = nullptr;
  *count = 0;
  if (name.empty()) return false;
  return ES_solid_find_solid_entity_from_name(part, name, ES_SOLID_SUBTYPE_BODY, bodies, count);
}

bool ES_solid_is_sheet_body_flat(unsigned int tag, const double tolerances[2], int* status) {
  *status = 0;
  const int kernel_body = ES_solid_ask_gemkor_tag(tag);
  FlatnessScratch scratch;
  int n_faces = 0;
  if (kernel_body == 0 || QW_BODY_ask_faces(kernel_body, &n_faces, &scratch.faces) != QW_ERROR_no_errors ||
      n_faces == 0) {
    *status = 1;
    return false;
  }
  // The boxes are in model units, as the length tolerance is.
  bool have_reference = false;
  double reference[3] = {0, 0, 0};
  for (int i = 0; i < n_faces; ++i) {
    scratch.surface = ev70u0p(&scratch.faces[i]);
    if (scratch.surface == nullptr) {
      // A face without a surface cannot be shown flat.
      *status = 1;
      return false;
    }
    double uvbox[4];
    evsrfp(scratch.surface, uvbox);
    double box[12];
    int box_status = 0;
    BoxSurface(scratch.surface, uvbox, box, &box_status);
    evsrff(scratch.surface);
    scratch.surface = nullptr;
    if (box_status != 0) {
      // The kernel could not evaluate the surface over the face.
      *status = 1;
      return false;
    }
    const double* long_edges[3];
    int n_long = 0;
    for (int e = 0; e < 3; ++e)
      if (Length(box + 3 + 3 * e) > tolerances[0]) long_edges[n_long++] = box + 3 + 3 * e;
    if (n_long == 3) return false;
    if (n_long < 2) continue;
    const double* a = long_edges[0];
    const double* b = long_edges[1];
    double normal[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    const double length = Length(normal);
    for (double& c : normal) c /= length;
    if (!have_reference) {
      std::copy(normal, normal + 3, reference);
      have_reference = true;
    } else if (std::fabs(Dot(normal, reference)) < 1.0 - tolerances[1]) {
      return false;
    }
  }
  return true;
}
