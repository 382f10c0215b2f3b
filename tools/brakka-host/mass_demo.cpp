// The host program's mass-properties demo: host solid entities with a physical material for the
// demo parts' kernel bodies (made through the library, as its solid creation makes them), and the
// established mass properties of the assembly printed per part and for the whole, each in its
// part's units (kilograms and millimetres for a millimetre part, pounds and inches for an inch part).
#include "mass_demo.h"

#include <dlfcn.h>
#include <gemkor/gemkor.h>
#include <kora/assy.h>
#include <kora/context.h>
#include <kora/layer_manager.h>
#include <kora/part.h>
#include <kora/part_files.h>
#include <kora/phys_mat.h>
#include <massprops.h>

#include <cstdio>
#include <set>
#include <string>

namespace {

// The library's functions, found by their exported names.
struct Library {
  void (*es7000)(const int*, unsigned int*) = nullptr;
  void (*set_body_id)(unsigned int, int) = nullptr;
  int (*body_id_attribute)(int, int, int) = nullptr;
  void (*init_properties)(MASSPR_cache_e, MASSPR_props_s*) = nullptr;
  void (*init_exceptions)(QF_WEIGHT_exceptions_s*) = nullptr;
  void (*free_exceptions)(QF_WEIGHT_exceptions_s*) = nullptr;
  void (*establish_part)(tag_t, tag_t, double, bool, MASSPR_props_s*, QF_WEIGHT_exceptions_s*) = nullptr;
  void (*convert_units)(const MASSPR_props_s*, MASSPR_units_type_t, MASSPR_props_s*, tag_t) = nullptr;
  bool ok = false;
};

template <class F>
void Find(void* handle, const char* name, F* function, bool* ok) {
  *function = reinterpret_cast<F>(dlsym(handle, name));
  if (*function == nullptr) {
    std::fprintf(stderr, "brakka-host: mass demo: %s not exported\n", name);
    *ok = false;
  }
}

const Library& TheLibrary() {
  static const Library library = [] {
    Library l;
    void* handle = dlopen(BRAKKA_LIBRARY_FILE, RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr) {
      std::fprintf(stderr, "brakka-host: mass demo: the library is not loaded\n");
      return l;
    }
    l.ok = true;
    Find(handle, "es7000", &l.es7000, &l.ok);
    Find(handle, "ES_solid_set_body_id", &l.set_body_id, &l.ok);
    Find(handle, "QGLOAD_create_body_id_attribute", &l.body_id_attribute, &l.ok);
    Find(handle, "_Z22MASSPR_init_properties14MASSPR_cache_eP14MASSPR_props_s", &l.init_properties, &l.ok);
    Find(handle, "_Z22MASSPR_init_exceptionsP22QF_WEIGHT_exceptions_s", &l.init_exceptions, &l.ok);
    Find(handle, "_Z22MASSPR_free_exceptionsP22QF_WEIGHT_exceptions_s", &l.free_exceptions, &l.ok);
    Find(handle, "_Z30MASSPR_establish_props_of_partjjdbP14MASSPR_props_sP22QF_WEIGHT_exceptions_s",
         &l.establish_part, &l.ok);
    Find(handle, "_Z20MASSPR_convert_unitsPK14MASSPR_props_s19MASSPR_units_type_tPS_j", &l.convert_units, &l.ok);
    dlclose(handle);
    return l;
  }();
  return library;
}

MASSPR_props_s Establish(tag_t part, bool recurse, int* exceptions) {
  const Library& l = TheLibrary();
  MASSPR_props_s props;
  l.init_properties(MASSPR_no_cache, &props);
  props.value_type = MASSPR_value_computed;
  QF_WEIGHT_exceptions_s list;
  l.init_exceptions(&list);
  l.establish_part(part, NULL_TAG, 0.999, recurse, &props, &list);
  *exceptions = list.n_exceptions;
  l.free_exceptions(&list);
  return props;
}

void Print(const char* what, tag_t part, const MASSPR_props_s& kernel, int exceptions) {
  const bool inch = PART_ask_units(part) == PART_UNITS_INCH;
  MASSPR_props_s shown;
  TheLibrary().convert_units(&kernel, inch ? MASSPR_units_li : MASSPR_units_kmm, &shown, part);
  const char* mass = inch ? "lbm" : "kg";
  const char* length = inch ? "in" : "mm";
  std::printf("  %s %s (%s part): mass %.6g %s, volume %.6g %s^3, area %.6g %s^2, density %.6g %s/%s^3\n", what,
              PART_ask_name(part), inch ? "inch" : "millimetre", shown.mass[0], mass, shown.volume[0], length,
              shown.area[0], length, shown.density, mass, length);
  std::printf("    centre of mass (%.4f, %.4f, %.4f) %s; Ixx %.6g, Iyy %.6g, Izz %.6g %s-%s^2 about it%s\n",
              shown.cofm[0], shown.cofm[1], shown.cofm[2], length, shown.mofi[0], shown.mofi[1], shown.mofi[2], mass,
              length, exceptions > 0 ? " (with exceptions)" : "");
}

}  // namespace

bool BRAKKA_HOST_make_mass_solids(tag_t part, const char* material, double density) {
  const Library& l = TheLibrary();
  if (!l.ok) return false;
  tag_t made_of = NULL_TAG;
  if (PHYS_MAT_create_material_with_density(material, density, &made_of) != 0) {
    std::fprintf(stderr, "brakka-host: mass demo: no material %s\n", material);
    return false;
  }
  const int partition = PART_find_kernel_partition(part);
  int n = 0;
  int* bodies = nullptr;
  if (partition == 0 || QW_PARTITION_ask_bodies(partition, &n, &bodies) != 0) return false;
  // New entities go into the work part: the part itself for the time being.
  const tag_t work = CONTEXT_ask_work_part();
  CONTEXT_set_work_part_quiet(part);
  for (int i = 0; i < n; ++i) {
    unsigned int solid = 0;
    l.es7000(&bodies[i], &solid);
    if (solid == 0) continue;
    // The body id that part files keep with each body, on the entity and on the kernel body.
    l.set_body_id(solid, i + 1);
    l.body_id_attribute(0, bodies[i], i + 1);
    Kora::Display::LayerManager::MoveToLayer(solid, 1);
    PHYS_MAT_link_object(made_of, solid);
  }
  QW_MEMORY_free(bodies);
  CONTEXT_set_work_part_quiet(work);
  return n > 0;
}

bool BRAKKA_HOST_print_mass_properties(tag_t assembly) {
  const Library& l = TheLibrary();
  if (!l.ok) return false;
  std::printf("brakka-host: mass properties of %s (accuracy 0.999)\n", PART_ask_name(assembly));
  std::set<tag_t> parts;
  for (tag_t component : ASSY_ask_components_of_part(assembly)) {
    const tag_t child = ASSY_ask_child_part_of_component(component);
    if (child != NULL_TAG) parts.insert(child);
  }
  for (tag_t part : parts) {
    int exceptions = 0;
    const MASSPR_props_s own = Establish(part, false, &exceptions);
    Print("part", part, own, exceptions);
  }
  int exceptions = 0;
  const MASSPR_props_s whole = Establish(assembly, true, &exceptions);
  Print("whole assembly", assembly, whole, exceptions);
  return whole.cache_state != MASSPR_no_cache;
}
