// The physical-material density guard: material densities on the solids' kernel bodies for the
// guard's lifetime, the bodies' own density attributes restored afterwards.
#include <gemkor/gemkor.h>
#include <kora/density_alter.h>
#include <kora/error.h>
#include <kora/om.h>
#include <kora/phys_mat.h>
#include <kora/rm_records.h>

#include <algorithm>
#include <cmath>

#include "part_internal.h"

namespace {

constexpr const char* kDensityDefinition = "KDL/ZOVA_DENSITY";
// Written to field 1 of an attribute created here; field 0 holds the density.
constexpr const char* kDensityUnitText = "Kg/Cu M ";

// The kernel body of a solid entity (through an occurrence's prototype), 0 when it has none.
int KernelBodyOf(tag_t solid) {
  const tag_t prototype = ES__find_prototype_of_occ(solid);
  Kora::OM::Object* object = TAG_ask_pointer_of_tag(prototype);
  if (object == nullptr) return 0;
  const Kora::OM::AttributeId attribute = Kora::OM::LookupAttribute(object->askClassId(), "gemkor_tag");
  if (!attribute.IsBound()) return 0;
  const int kernel_tag = OM_ask_ki_tag(object, attribute);
  int kernel_class = 0;
  // The tag must be positive before the kernel is asked for its class, and anything other than a
  // body counts as no body.
  if (kernel_tag <= 0 || QW_ENTITY_ask_class(kernel_tag, &kernel_class) != 0 || kernel_class != QW_CLASS_body) return 0;
  return kernel_tag;
}

// False when the solid has no material, the density query fails, or the value lies within 1e-10 of
// PHYS_MAT_NO_DENSITY. In that last case *density already holds the marker, so use it only on
// true.
bool MaterialDensity(tag_t solid, double* density) {
  tag_t material = NULL_TAG;
  MATL_ask_material(solid, &material);
  if (material == NULL_TAG || PHYS_MAT_ask_weight_density(material, density) != 0) return false;
  return std::fabs(*density - PHYS_MAT_NO_DENSITY) > 1e-10;
}

}  // namespace

GemkorDensityAlter::GemkorDensityAlter(tag_t solid) : GemkorDensityAlter(1, &solid) {}

// Solids are handled one by one: one without a usable density or body is skipped, a kernel failure
// is at most logged, and the rest still go ahead.
GemkorDensityAlter::GemkorDensityAlter(int n_solids, const tag_t* solids) {
  Kora::Part::KernelCodesScope codes;
  for (int i = 0; i < n_solids; ++i) Alter(solids[i]);
}

// Sets the density on one body and records how to undo it. The entry joins saved_ only after every
// kernel call has succeeded, so the destructor touches only bodies that were really altered.
void GemkorDensityAlter::Alter(tag_t solid) {
  double density = 0.0;
  if (!MaterialDensity(solid, &density)) return;
  const int body = KernelBodyOf(solid);
  if (body == 0) return;
  // Occurrences of one prototype lead to the same body. It gets a single entry, and the first
  // solid's density stands.
  if (std::any_of(saved_.begin(), saved_.end(), [&](const Saved& s) { return s.body == body; })) return;
  int definition = 0;
  if (QW_ATTDEF_find(kDensityDefinition, &definition) != 0 || definition == 0) return;
  Saved saved;
  saved.body = body;
  // Success with a zero attribute means the body has none yet, which selects the creating branch
  // below.
  int code = QW_ENTITY_ask_first_attrib(body, definition, &saved.attrib);
  if (code == 0 && saved.attrib != 0) {
    saved.had_attribute = true;
    int n = 0;
    double* values = nullptr;
    code = QW_ATTRIB_ask_doubles(saved.attrib, 0, &n, &values);
    // Copied because the kernel's array is freed on the next line, while the values are needed
    // until the destructor runs.
    if (code == 0) saved.density.assign(values, values + n);
    QW_MEMORY_free(values);
  } else if (code == 0) {
    code = QW_ATTRIB_create_empty(body, definition, &saved.attrib);
    if (code == 0) code = QW_ATTRIB_set_string(saved.attrib, 1, kDensityUnitText);
  }
  // Both branches meet here; a failure in either skips this write and falls into the error path.
  if (code == 0) code = QW_ATTRIB_set_doubles(saved.attrib, 0, 1, &density);
  if (code != 0) {
    ERROR_lprintf("GemkorDensityAlter: the density of kernel body %d could not be set (%d)\n", body, code);
    // Only an attribute created here is removed, which puts the body back to having none; one that
    // was there before stays.
    if (!saved.had_attribute && saved.attrib != 0) QW_ENTITY_delete(1, &saved.attrib);
    return;
  }
  saved_.push_back(std::move(saved));
}

GemkorDensityAlter::~GemkorDensityAlter() {
  Kora::Part::KernelCodesScope codes;
  // Undoes the changes in reverse order. A body that held 7850 and was set to 2700 gets 7850 back,
  // while a body that had no attribute loses the one created for it. A failure is logged and the
  // loop goes on to the remaining bodies.
  for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
    int code = 0;
    if (it->had_attribute) {
      code = QW_ATTRIB_set_doubles(it->attrib, 0, static_cast<int>(it->density.size()), it->density.data());
    } else {
      code = QW_ENTITY_delete(1, &it->attrib);
    }
    if (code != 0) {
      ERROR_lprintf("GemkorDensityAlter: the density of kernel body %d could not be restored (%d)\n", it->body, code);
    }
  }
}
