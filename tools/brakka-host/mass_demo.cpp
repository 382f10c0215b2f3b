// The host program's mass-properties demo: host solid entities with a physical material for the
// demo parts' kernel bodies (made through the library, as its solid creation makes them), and the
// established mass properties of the assembly printed per part and for the whole, each in its
// part's units (kilograms and millimetres for a millimetre part, pounds and inches for an inch part).
// Then, as an automation client would: a mass calculation of the occurrences through the calculation
// builder's exported entry points with the journal of those calls and the rolled-up attributes it
// wrote, and a mass XML file exported and imported back through the export and import builders.
#include "mass_demo.h"

#include <dlfcn.h>
#include <gemkor/gemkor.h>
#include <ja_mass_interfaces.h>
#include <kora/assy.h>
#include <kora/attr.h>
#include <kora/context.h>
#include <kora/jam.h>
#include <kora/jax_builder.h>
#include <kora/layer_manager.h>
#include <kora/occ.h>
#include <kora/part.h>
#include <kora/part_attribute.h>
#include <kora/part_files.h>
#include <kora/part_unit.h>
#include <kora/phys_mat.h>
#include <kora/pman.h>
#include <kora/qkxml.h>
#include <kora/refset.h>
#include <kora/sm.h>
#include <kora/syslog.h>
#include <massprops.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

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
  // The automation entry points of the mass collection and of its calculation and file builders.
  decltype(&XJA_MASS_COLLECTION_create_calculation_builder) create_calculation = nullptr;
  // The builders are opaque to a client: it holds them as the host's builder base, which each mass
  // builder has at offset 0, so no type information of the library's classes is needed here.
  int (*calculation_objects)(Kora::JAX_BASE_BUILDER*, Kora::SELECT_OBJECT_list**) = nullptr;
  int (*set_group_name)(Kora::JAX_BASE_BUILDER*, const char*) = nullptr;
  decltype(&XJA_MASS_COLLECTION_create_export_builder) create_export = nullptr;
  int (*set_export_file)(Kora::JAX_BASE_BUILDER*, const char*) = nullptr;
  decltype(&XJA_MASS_COLLECTION_create_import_builder) create_import = nullptr;
  int (*set_import_file)(Kora::JAX_BASE_BUILDER*, const char*) = nullptr;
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
    Find(handle, "XJA_MASS_COLLECTION_create_calculation_builder", &l.create_calculation, &l.ok);
    Find(handle, "XJA_MASS_CALCULATION_BUILDER_get_Objects", &l.calculation_objects, &l.ok);
    Find(handle, "XJA_MASS_CALCULATION_BUILDER_set_ComponentGroupName", &l.set_group_name, &l.ok);
    Find(handle, "XJA_MASS_COLLECTION_create_export_builder", &l.create_export, &l.ok);
    Find(handle, "XJA_MASS_EXPORT_BUILDER_set_File", &l.set_export_file, &l.ok);
    Find(handle, "XJA_MASS_COLLECTION_create_import_builder", &l.create_import, &l.ok);
    Find(handle, "XJA_MASS_IMPORT_BUILDER_set_File", &l.set_import_file, &l.ok);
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

// ---- The automation client -------------------------------------------------------------------------

using Kora::JAM::Journal;
namespace Unit = Kora::Part::Unit;

constexpr const char* kRolledUpCategory = "Rolled-Up Mass Properties";

// The customer defaults that have the library write rolled-up attributes. The library reads each
// once, so they are set before its first mass call; a defaults file may still say otherwise.
void EnableRolledUpAttributes() {
  for (const char* name : {"QV_CreateRollupMassAttribute", "QV_CreateRollupWeightPartAttribute",
                           "QV_CreateRollupVolumeAttribute", "QV_CreateRollupAreaAttribute",
                           "QV_CreateRollupDensityAttribute", "QV_CreateRollupCenterOfMassAttribute"}) {
    PMAN_set_builtin(name, "1");
  }
}

bool Ok(int status, const char* call) {
  if (status == 0) return true;
  std::fprintf(stderr, "brakka-host: mass demo: %s failed (%d)\n%s", call, status, SYSLOG_ask_contents().c_str());
  return false;
}

// The builder object of a tag, as a client holds it: the host's builder base.
Kora::JAX_BASE_BUILDER* BuilderOf(tag_t tag) { return static_cast<Kora::JAX_BASE_BUILDER*>(TAG_ask_pointer_of_tag(tag)); }

// Commits and destroys a builder as a client does; false when either call fails.
bool CommitAndDestroy(Kora::JAX_BASE_BUILDER* builder, const char* what) {
  tag_t committed = NULL_TAG;
  const bool committed_ok = Ok(XJA_BUILDER_Commit(builder, &committed), what);
  return Ok(XJA_BUILDER_Destroy(builder), "destroying a builder") && committed_ok;
}

// The calculation through the collection of the assembly: a builder with an empty object list, the
// occurrences added to its list, a component group name, commit and destroy.
bool CalculateThroughBuilder(tag_t assembly, const std::vector<tag_t>& occurrences) {
  const Library& l = TheLibrary();
  tag_t tag = NULL_TAG;
  if (!Ok(l.create_calculation(assembly, 0, nullptr, &tag), "CreateCalculationBuilder")) return false;
  auto* builder = BuilderOf(tag);
  Kora::SELECT_OBJECT_list* objects = nullptr;
  bool ok = Ok(l.calculation_objects(builder, &objects), "Objects");
  for (size_t i = 0; ok && i < occurrences.size(); ++i) {
    bool added = false;
    ok = Ok(XJA_SELECT_OBJECT_LIST_Add(objects, occurrences[i], &added), "Add");
  }
  ok = ok && Ok(l.set_group_name(builder, "DEMO_GROUP"), "ComponentGroupName");
  if (!ok) {
    XJA_BUILDER_Destroy(builder);
    return false;
  }
  return CommitAndDestroy(builder, "Commit of the calculation");
}

// The journal text indented, each record's object tags as the run made them.
void PrintJournal() {
  const std::vector<Kora::JAM::JournalRecord>& records = Journal::Records();
  std::printf("brakka-host: journal of the calculation (%zu calls)\n", records.size());
  const std::string text = Journal::WriteText();
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::printf("    %.*s\n", static_cast<int>(end - start), text.c_str() + start);
    start = end + 1;
  }
}

// The rolled-up number attributes of a holder, name = value units, each with its source.
int PrintRolledUp(const char* what, tag_t holder) {
  const tag_t part = PART_ask_part_of_object(holder);
  const std::vector<std::pair<Kora::Attr::Desc, Kora::Attr::Attr>> all = Kora::Attr::ListUserAttributes(holder);
  std::map<std::string, std::string> sources;
  for (const auto& [desc, attr] : all) {
    if (desc.GetCategory().str() == kRolledUpCategory && attr.GetType() == Kora::Attr::String) {
      sources[desc.GetTitle().str()] = attr.GetString().str();
    }
  }
  int n = 0;
  for (const auto& [desc, attr] : all) {
    if (desc.GetCategory().str() != kRolledUpCategory || attr.GetType() != Kora::Attr::Number) continue;
    if (n++ == 0) std::printf("  %s:\n", what);
    const std::string title = desc.GetTitle().str();
    const Unit::TypeRef& unit = attr.GetUnitType();
    const double value = unit.IsValid() ? Unit::ConvertFromBaseType(part, unit, attr.GetNumber()) : attr.GetNumber();
    std::printf("    %s = %.6g %s", title.c_str(), value, unit.IsValid() ? Unit::GetSymbol(unit).str().c_str() : "");
    // A triple's source is kept once, under its title without the axis ("...CenterOfMassSource").
    auto source = sources.find(title + "Source");
    for (size_t cut = 1; source == sources.end() && cut <= 2 && cut < title.size(); ++cut) {
      source = sources.find(title.substr(0, title.size() - cut) + "Source");
    }
    if (source != sources.end() && !source->second.empty()) std::printf(" (%s)", source->second.c_str());
    std::printf("\n");
  }
  return n;
}

// ---- Mass XML file ----

std::string MassXmlFile(const char* leaf) {
  const char* tmp = std::getenv("QKII_TMP_DIR");
  std::filesystem::path dir = tmp && *tmp ? tmp : std::filesystem::temp_directory_path().string();
  return (dir / ("brakka_mass_" + std::to_string(::getpid()) + "_" + leaf + ".xml")).string();
}

// Exports every object of the root assembly to the file through the export builder.
bool ExportThroughBuilder(tag_t assembly, const std::string& file) {
  const Library& l = TheLibrary();
  tag_t tag = NULL_TAG;
  if (!Ok(l.create_export(assembly, NULL_TAG, &tag), "CreateExportBuilder")) return false;
  auto* builder = BuilderOf(tag);
  if (!Ok(l.set_export_file(builder, file.c_str()), "File")) {
    XJA_BUILDER_Destroy(builder);
    return false;
  }
  return CommitAndDestroy(builder, "Commit of the export");
}

bool ImportThroughBuilder(tag_t assembly, const std::string& file) {
  const Library& l = TheLibrary();
  tag_t tag = NULL_TAG;
  if (!Ok(l.create_import(assembly, NULL_TAG, &tag), "CreateImportBuilder")) return false;
  auto* builder = BuilderOf(tag);
  if (!Ok(l.set_import_file(builder, file.c_str()), "File")) {
    XJA_BUILDER_Destroy(builder);
    return false;
  }
  return CommitAndDestroy(builder, "Commit of the import");
}

// The numbers of a mass XML file by object path and quantity ("a/b Mass value" = "0.25"); the
// states are left out, since an imported value comes back as an assigned one.
using XmlValues = std::map<std::string, std::string>;

void CollectValues(const QKXML_function_table_s* xml, QKXML_node_t element, const std::string& path,
                   XmlValues* values) {
  int n = 0;
  QKXML_node_t* nodes = nullptr;
  int* types = nullptr;
  xml->child_nodes(element, &n, &nodes, &types);
  for (int i = 0; i < n; ++i) {
    if (types[i] != QKXML_ELEMENT_NODE) continue;
    const std::string name = xml->element_name(nodes[i]);
    if (name == "Object") {
      const char* object = xml->attribute_text(nodes[i], "name");
      CollectValues(xml, nodes[i], path + "/" + (object != nullptr ? object : ""), values);
    } else if (name == "Properties") {
      CollectValues(xml, nodes[i], path, values);
    } else {
      for (const char* field : {"value", "x", "y", "z", "xx", "yy", "zz", "yz", "xz", "xy"}) {
        const char* text = xml->attribute_text(nodes[i], field);
        if (text != nullptr) (*values)[path + " " + name + " " + field] = text;
      }
    }
  }
  SM_free(nodes);
  SM_free(types);
}

bool ReadValues(const std::string& file, XmlValues* values) {
  QKXML_init();
  const QKXML_function_table_s* xml = pvtbl_qkxml;
  if (xml == nullptr) return false;
  QKXML_document_t document = xml->create_document(nullptr);
  const bool read = xml->parse_file(document, file.c_str(), nullptr) == QKXML_OK;
  if (read) CollectValues(xml, xml->get_root_element(document), "", values);
  xml->release_document(document);
  return read;
}

bool RunAutomationClient(tag_t assembly) {
  std::vector<tag_t> occurrences = OCC_ask_children_of_part_occ(OCC_ask_root_part_occ(assembly));
  std::printf("brakka-host: calculation builder of %s through its entry points (%zu occurrences and the assembly)\n",
              PART_ask_name(assembly), occurrences.size());
  // The mass calls run on the displayed assembly, as in a session that shows it.
  const CONTEXT_root_part_context_s context = CONTEXT_ask_root_part_context();
  CONTEXT_set_root_and_work_part_quiet(assembly);
  Journal::Clear();
  // The occurrences and the assembly itself, as a client updating the whole assembly selects them.
  std::vector<tag_t> objects = occurrences;
  objects.push_back(assembly);
  bool ok = CalculateThroughBuilder(assembly, objects);
  PrintJournal();

  std::printf("brakka-host: rolled-up mass attributes\n");
  int n_attributes = PrintRolledUp(PART_ask_name(assembly), PART_ask_part_attribute(assembly));
  for (tag_t occurrence : occurrences) {
    const tag_t component = OCC_ask_component_of_part_occ(occurrence);
    n_attributes += PrintRolledUp(component != NULL_TAG ? ASSY_ask_component_name(component) : "occurrence", occurrence);
  }
  if (n_attributes == 0) std::printf("  (none written)\n");
  ok = ok && n_attributes > 0;

  const std::string file = MassXmlFile("export");
  const std::string again = MassXmlFile("reexport");
  std::error_code ec;
  if (ok && ExportThroughBuilder(assembly, file)) {
    std::printf("brakka-host: mass XML written to %s (%ju bytes)\n", file.c_str(),
                static_cast<uintmax_t>(std::filesystem::file_size(file, ec)));
    XmlValues before, after;
    const bool back = ImportThroughBuilder(assembly, file) && ExportThroughBuilder(assembly, again) &&
                      ReadValues(file, &before) && ReadValues(again, &after);
    const bool equal = back && !before.empty() && before == after;
    std::printf("brakka-host: mass XML imported back: %zu values %s\n", before.size(),
                equal ? "came back equal" : "DIFFER after the import");
    ok = equal;
  } else {
    ok = false;
  }
  std::filesystem::remove(file, ec);
  std::filesystem::remove(again, ec);
  CONTEXT_restore_root_part_context_quiet(context);
  return ok;
}

}  // namespace

bool BRAKKA_HOST_make_mass_solids(tag_t part, const char* material, double density) {
  const Library& l = TheLibrary();
  if (!l.ok) return false;
  EnableRolledUpAttributes();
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
  // The reference set the mass calculation of a component uses by default.
  const tag_t model = OCC_create_ref_set(part, "MODEL");
  for (int i = 0; i < n; ++i) {
    unsigned int solid = 0;
    l.es7000(&bodies[i], &solid);
    if (solid == 0) continue;
    // The body id that part files keep with each body, on the entity and on the kernel body.
    l.set_body_id(solid, i + 1);
    l.body_id_attribute(0, bodies[i], i + 1);
    Kora::Display::LayerManager::MoveToLayer(solid, 1);
    PHYS_MAT_link_object(made_of, solid);
    if (model != NULL_TAG) OCC_add_to_reference_set(model, solid, false);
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
  const bool established = whole.cache_state != MASSPR_no_cache;
  return RunAutomationClient(assembly) && established;
}
