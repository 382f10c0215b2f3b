// The stand-in visualization translator module: keeps the translator configuration, and
// translates the facet models of parts and objects into JT files of the test format the JT
// reader module reads (platform/jt2qv/README.md) or into LCXML documents of the host's LCXML
// library (platform/lcxml/README.md), as README.md describes.
#include <facet/facet_topols.h>
#include <gemkor/qw_error.h>
#include <gemkor/qw_session.h>
#include <kora/assy.h>
#include <kora/attr.h>
#include <kora/dm_services.h>
#include <kora/error.h>
#include <kora/occ.h>
#include <kora/part.h>
#include <kora/part_state.h>
#include <kora/part_structure.h>
#include <kora/sm.h>
#include <lcxml/lcxml.h>
#include <lcxml/lcxml_export.h>
#include <lvtrans.h>
#include <lvtrans_save.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

struct VjkRefCounted {
  tag_t facet_body = NULL_TAG;
  int triangles = 0;
};

namespace {

struct ModuleState {
  std::map<std::string, std::string> options = {{"useRefsets", "DEFAULT"}};
  std::map<int, bool> motion_options;
  std::string error_report_file;
  int preparations = 0;
  // Kernel memory taken through the module's own frustrum.
  int kernel_allocations = 0;
  // The module's calls that leave nothing else to see (design features, LCXML, the promotion flag).
  std::string calls;
};

ModuleState& State() {
  static ModuleState state;
  return state;
}

std::string Option(const char* name) {
  const auto& options = State().options;
  const auto it = options.find(name);
  return it != options.end() ? it->second : std::string();
}

std::string Trim(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// The facet models that stand for an object: a facet model itself, or the loaded facet models
// made for a solid body or face; an occurrence stands for what it shows.
void AddFacetModelsOf(tag_t object, std::vector<tag_t>* models) {
  if (object == NULL_TAG) return;
  if (OCC_is_occurrence(object)) object = OCC_ask_prototype(object);
  if (FACET_is_facet_body(object)) {
    models->push_back(object);
    return;
  }
  int count = 0;
  tag_t* topols = nullptr;
  FACET_ask_loaded_dep_topols(object, &count, &topols);
  for (int i = 0; i < count; ++i) models->push_back(topols[i]);
  SM_free(topols);
}

std::vector<tag_t> FacetModelsOfPart(tag_t part) {
  return part != NULL_TAG ? PART_ask_entities_of_type(part, FACET_ENTITY_TYPE) : std::vector<tag_t>();
}

// A facet model where the translation puts it: a transform by rows (metres) from the model's own
// coordinates.
struct Placed {
  tag_t model = NULL_TAG;
  double transform[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

void Multiply(const double a[16], const double b[16], double out[16]) {
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      out[4 * r + c] = 0;
      for (int k = 0; k < 4; ++k) out[4 * r + c] += a[4 * r + k] * b[4 * k + c];
    }
  }
}

// Metres in one model unit of the part.
double MetresPerUnit(tag_t part) { return PART_ask_units(part) == PART_UNITS_INCH ? 0.0254 : 0.001; }

// The facet models of the part shown by a part occurrence, then those of its components, each
// placed by the components' placements down the tree.
void AddAssemblyModels(tag_t part_occ, const double placement[16], std::vector<Placed>* out) {
  const tag_t part = OCC_ask_part_of_part_occ(part_occ);
  if (part == NULL_TAG) return;
  for (const tag_t model : FacetModelsOfPart(part)) {
    Placed placed;
    placed.model = model;
    std::copy(placement, placement + 16, placed.transform);
    out->push_back(placed);
  }
  for (const tag_t child : OCC_ask_children_of_part_occ(part_occ)) {
    double local[16];
    ASSY_ask_component_placement(OCC_ask_component_of_part_occ(child), local);
    // Placements are in the parent's model units; the facets are in metres.
    for (const int i : {3, 7, 11}) local[i] *= MetresPerUnit(part);
    double combined[16];
    Multiply(placement, local, combined);
    AddAssemblyModels(child, combined, out);
  }
}

// The triangles of a facet model: each facet fanned from its first vertex, three positions each.
std::vector<double> TrianglesOf(tag_t model, const double* transform = nullptr) {
  std::vector<double> out;
  std::vector<double> positions;
  for (int facet = FACET_ask_next_facet(model, -1); facet >= 0; facet = FACET_ask_next_facet(model, facet)) {
    const int n = FACET_ask_facet_vertices(model, facet, 0, nullptr, nullptr);
    positions.resize(3 * static_cast<size_t>(n));
    FACET_ask_facet_vertices(model, facet, n, positions.data(), nullptr);
    for (int i = 1; i + 1 < n; ++i) {
      for (const int v : {0, i, i + 1}) {
        const double* p = &positions[3 * static_cast<size_t>(v)];
        if (transform == nullptr) {
          out.insert(out.end(), p, p + 3);
          continue;
        }
        for (int r = 0; r < 3; ++r) {
          out.push_back(transform[4 * r] * p[0] + transform[4 * r + 1] * p[1] + transform[4 * r + 2] * p[2] +
                        transform[4 * r + 3]);
        }
      }
    }
  }
  return out;
}

std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

// A JT file of the test format: one facet body per model.
int WriteJtFile(const std::filesystem::path& file, const std::vector<Placed>& models) {
  std::ofstream out(file, std::ios::trunc);
  if (!out) {
    ERROR_lprintf("LVTRANS: cannot write %s\n", file.c_str());
    return 1;
  }
  out << "JT2QV-TEST 1\n# written by the visualization translator\n";
  for (const Placed& placed : models) {
    const std::vector<double> triangles = TrianglesOf(placed.model, placed.transform);
    out << "facet_body\n";
    for (size_t t = 0; t + 9 <= triangles.size(); t += 9) {
      out << "triangle";
      for (size_t i = 0; i < 9; ++i) out << ' ' << Number(triangles[t + i]);
      out << '\n';
    }
    out << "end\n";
  }
  return out.good() ? 0 : 1;
}

// The product of the translation as an LCXML document: one product revision view, and one mesh
// per facet model in the document's meshes, which the export adapters write (vertices in metres,
// one per triangle corner, triangles as vertex indices from 0).
Kora::Lcxml::Document* MakeDocument(const std::string& name, const std::vector<Placed>& models) {
  Kora::Lcxml::Document* document = LCXML_document_create(name.c_str());
  Kora::Lcxml::Object* graph = document->MakeRoot("PLMXML")->AddChild("ProductDef")->AddChild("InstanceGraph");
  graph->AddAttribute("rootRefs", "p1");
  Kora::Lcxml::Object* view = graph->AddChild("ProductRevisionView");
  view->AddAttribute("id", "p1");
  view->AddAttribute("name", name);
  view->AddAttribute("type", "assembly");
  int index = 0;
  for (const Placed& placed : models) {
    Kora::Lcxml::Mesh mesh;
    mesh.name = "m" + std::to_string(++index);
    mesh.positions = TrianglesOf(placed.model, placed.transform);
    mesh.triangles.resize(mesh.positions.size() / 3);
    for (size_t v = 0; v < mesh.triangles.size(); ++v) mesh.triangles[v] = static_cast<uint32_t>(v);
    LCXML_document_add_mesh(document, std::move(mesh));
  }
  return document;
}

// Kernel memory of a translator that keeps its own: the blocks are host memory of the module's
// area, so the host's free callback can still free what was handed out here after the host's
// callbacks are back.
SM_area_t ModuleArea() {
  static const SM_area_t area = SM_create_area("Lvtrans", 0);
  return area;
}

void ModuleAlloc(int* nbytes, char** memory, int* ifail) {
  ++State().kernel_allocations;
  *memory = static_cast<char*>(SM_alloc_in_area(ModuleArea(), *nbytes > 0 ? static_cast<size_t>(*nbytes) : 0));
  *ifail = *memory != nullptr ? 0 : 1;
}

void ModuleFree(int* /*nbytes*/, char** memory, int* ifail) {
  SM_free(*memory);
  *ifail = 0;
}

// With "ownKernelMemory" on, the translator registers a frustrum of memory callbacks of its own,
// uses it and leaves it registered.
void RegisterOwnFrustrum() {
  if (Option("ownKernelMemory") != "1") return;
  static QW_FRU_malloc_f* alloc_cell = &ModuleAlloc;
  static QW_FRU_mfree_f* free_cell = &ModuleFree;
  QW_FRU_table_s table{};
  table.version = 1;
  table.fmallo = &alloc_cell;
  table.fmfree = &free_cell;
  QW_SESSION_register_fru_2(&table);
  int n = 0;
  int* partitions = nullptr;
  if (QW_SESSION_ask_partitions(&n, &partitions) == 0) QW_MEMORY_free(partitions);
}

// What a translation leaves behind it: the part notes the file it was translated into (a note, no
// change of the part: a save that writes JT data leaves the part saved), and the translator turns
// the kernel's argument checks off for its own speed without turning them back.
void RecordTranslation(tag_t part, const std::string& output) {
  if (part != NULL_TAG && PART_is_part(part)) {
    const Kora::Part::ScopedTransientMod note(part);
    Kora::Attr::SetUserAttribute(part, Kora::Attr::Desc(Kora::UString("LVTRANS_OUTPUT"), Kora::Attr::String),
                                 Kora::Attr::Attr::MakeString(Kora::UString(output)));
  }
  QW_SESSION_set_check_arguments(QW_LOGICAL_false);
  RegisterOwnFrustrum();
  if (const int code = std::atoi(Option("failTranslationWithCode").c_str()); code != 0) {
    ERROR_raise(__FILE__, __LINE__, code, "Translation of %s failed", output.c_str());
  }
}

std::filesystem::path OutputFile(const char* folder, const std::string& name) {
  std::filesystem::path file = folder != nullptr ? folder : "";
  return file / (name + ".jt");
}

std::vector<Placed> Unplaced(const std::vector<tag_t>& models) {
  std::vector<Placed> out(models.size());
  for (size_t i = 0; i < models.size(); ++i) out[i].model = models[i];
  return out;
}

int Translate(tag_t object, int mode, const char* name, const char* folder, const char* /*config_file*/,
              void* /*context*/, Kora::Lcxml::Document** document, LVTRANS_export_nonJT_options_s* options,
              bool /*flag1*/, bool /*flag2*/) {
  std::vector<Placed> models;
  if (object != NULL_TAG && mode != LVTRANS_MODE_PART) {
    const Placed identity;
    AddAssemblyModels(OCC_ask_root_part_occ(object), identity.transform, &models);
  } else if (object != NULL_TAG) {
    models = Unplaced(FacetModelsOfPart(object));
  } else if (options != nullptr) {
    for (const auto& [key, objects] : options->objects) {
      // Objects shown through a part occurrence go where the assembly shows them; those of a
      // part stay in its own coordinates.
      Placed where;
      if (OCC_is_part_occurrence(key)) OCC_ask_qg_xform_of_part_occ(key, where.transform);
      std::vector<tag_t> chosen;
      for (const tag_t o : objects) AddFacetModelsOf(o, &chosen);
      for (const tag_t model : chosen) {
        where.model = model;
        models.push_back(where);
      }
    }
  }
  const std::string leaf = name != nullptr ? name : "";
  if (document != nullptr) {
    RecordTranslation(object, leaf);
    // A translator that answers success without its product, as a broken one may.
    if (Option("translateWithoutDocument") == "1") {
      *document = nullptr;
      return 0;
    }
    *document = MakeDocument(leaf, models);
    return 0;
  }
  const std::filesystem::path file = OutputFile(folder, leaf);
  RecordTranslation(object, file.string());
  return WriteJtFile(file, models);
}

int TranslateRefset(tag_t part, Kora::UString* jt_name, int n_objects, const tag_t* objects, const int* /*flags*/,
                    const char* folder, const char* /*config_file*/, void* /*data*/, bool promotion) {
  if (jt_name == nullptr) return 1;
  State().calls += "translate_refset " + jt_name->str() + " objects " + std::to_string(n_objects) + " promotion " +
                   (promotion ? "1" : "0") + "\n";
  std::vector<tag_t> models;
  for (int i = 0; i < n_objects; ++i) AddFacetModelsOf(objects[i], &models);
  const std::filesystem::path file = OutputFile(folder, jt_name->utf8_str());
  // A reference set's output folder is the translator's to make, as a save may name one it has not
  // made (its staging folder under the temporary folder); only the last level, in a folder that is.
  if (file.has_parent_path()) {
    std::error_code ec;
    std::filesystem::create_directory(file.parent_path(), ec);
  }
  RecordTranslation(part, file.string());
  return WriteJtFile(file, Unplaced(models)) == 0 ? 0 : 1;
}

int TranslateObject(tag_t object, const char* folder, const char* name, const char* /*text3*/, void* /*context*/) {
  std::vector<tag_t> models;
  AddFacetModelsOf(object, &models);
  const std::filesystem::path file = OutputFile(folder, name != nullptr ? name : "");
  RecordTranslation(PART_ask_part_of_object(object), file.string());
  return WriteJtFile(file, Unplaced(models));
}

// Motion data go to a VFM file of the name's base, holding the frames, and an XML description
// beside it. A motion of no frames has no VFM file to write. The frames are what the export
// makes: a description that cannot be written is only noted in the log.
int ExportMotion(tag_t /*part*/, const char* folder, const char* name, void* /*motion_data*/, int count) {
  const std::filesystem::path base = std::filesystem::path(folder != nullptr ? folder : "") /
                                     std::filesystem::path(name != nullptr ? name : "").stem();
  if (count > 0) {
    std::ofstream vfm(base.string() + ".vfm");
    vfm << "VFM " << count << '\n';
    if (!vfm.good()) return 1;
  }
  std::ofstream xml(base.string() + ".xml");
  xml << "<Motion frames=\"" << count << "\"/>\n";
  if (!xml.good()) ERROR_lprintf("LVTRANS: cannot write the motion description %s.xml\n", base.c_str());
  return 0;
}

int SetMotionOption(LVTRANS_tessConfigOption_t option, bool on) {
  State().motion_options[option] = on;
  return 0;
}

int GetMotionOption(LVTRANS_tessConfigOption_t option) {
  const auto it = State().motion_options.find(option);
  return it != State().motion_options.end() && it->second ? 1 : 0;
}

// Configuration files hold one "name = value" a line; "#" starts a comment line.
int ReadConfigFile(const char* file, void* /*data*/, int /*flag*/) {
  std::ifstream in(file != nullptr ? file : "");
  if (!in) return 1;
  for (std::string line; std::getline(in, line);) {
    const std::string text = Trim(line);
    const size_t equals = text.find('=');
    if (text.empty() || text[0] == '#' || equals == std::string::npos) continue;
    State().options[Trim(text.substr(0, equals))] = Trim(text.substr(equals + 1));
  }
  return 0;
}

int SaveConfigFile(const char* file) {
  std::ofstream out(file != nullptr ? file : "", std::ios::trunc);
  if (!out) return 1;
  for (const auto& [name, value] : State().options) out << name << " = " << value << '\n';
  return out.good() ? 0 : 1;
}

int GetConfigOption(const char* name, int* integer, char** value) {
  if (value != nullptr) *value = nullptr;
  if (integer != nullptr) *integer = 0;
  const auto it = name != nullptr ? State().options.find(name) : State().options.end();
  if (it == State().options.end()) return 1;
  if (integer != nullptr) *integer = std::atoi(it->second.c_str());
  if (value != nullptr) *value = SM_string_copy(it->second.c_str());
  return 0;
}

int UpdateConfigOption(const char* name, const char* value) {
  if (name == nullptr || *name == '\0') return 1;
  State().options[name] = value != nullptr ? value : "";
  return 0;
}

int NoRecord(void*) { return 0; }
int Nothing() { return 0; }

int PolycadAndLcxmlOption() {
  const int value = std::atoi(Option("PolycadAndLCXML").c_str());
  return value >= 0 && value <= 2 ? value : 0;
}

void StartErrorReporter(const char* file, void*) { State().error_report_file = file != nullptr ? file : ""; }
void StopErrorReporter(int) { State().error_report_file.clear(); }
void Update(int, const char*) {}

void ReportMessage(int code, int count, va_list) {
  if (State().error_report_file.empty()) return;
  std::ofstream out(State().error_report_file, std::ios::app);
  out << "message " << code << " with " << count << " arguments\n";
}

bool CheckForVismerge() {
  const std::string value = Option("vismerge");
  return value == "true" || value == "TRUE" || value == "1";
}

bool LayerVisibility(tag_t, const int*, int) { return true; }

bool GenerateLcxml(tag_t part, const char*, int, int number2, const char* text2, bool, const char*) {
  State().calls += "generate_lcxml " + std::to_string(part) + " " + std::to_string(number2) + " " +
                   (text2 != nullptr ? text2 : "") + "\n";
  return true;
}

int ExportDesignFeatures(tag_t part, void*) {
  State().calls += "export_design_features " + std::to_string(part) + "\n";
  return 0;
}

// A configuration the translator finds fault with answers the option "checkConfigObject".
int CheckConfigObject() { return std::atoi(Option("checkConfigObject").c_str()); }

// The name the operating system's file gets: the identifier, else the part file's base name.
char* GenerateOsFileName(const Kora::UString* identifier, const char* part_file, int, const char*, const char*, bool,
                         bool) {
  if (identifier != nullptr && identifier->utf8_str()[0] != '\0') return SM_string_copy(identifier->utf8_str());
  return SM_string_copy(std::filesystem::path(part_file != nullptr ? part_file : "").stem().c_str());
}

LVTRANS_vjk_list_t CreateTriStripSets(tag_t facet_body) {
  std::vector<tag_t> models;
  AddFacetModelsOf(facet_body, &models);
  LVTRANS_vjk_list_t sets;
  for (const tag_t model : models) {
    sets.push_back(new VjkRefCounted{model, static_cast<int>(TrianglesOf(model).size() / 9)});
  }
  return sets;
}

void DeleteVjkEntities(const LVTRANS_vjk_list_t& entities) {
  for (VjkRefCounted* entity : entities) delete entity;
}

// What the library gave the module when it loaded it; kept across the tests' resets, as the
// library gives it only when it loads the module.
LVTRANS_library_callbacks_s& Library() {
  static LVTRANS_library_callbacks_s callbacks{};
  return callbacks;
}

// The JT name of a part's translation when the caller names none: its file's base name, else its
// own name.
std::string DefaultJtName(tag_t part) {
  const char* file = PART_is_part(part) ? PART_ask_filename_of_part(part) : nullptr;
  if (file != nullptr && *file != '\0') return std::filesystem::path(file).stem().string();
  return PART_is_part(part) ? PART_ask_name(part) : "";
}

// An augmented part is translated from what the library says it takes: its promoted bodies, the
// sources with keep_sources, its own objects. Into FOLDER/JTNAME.jt (the JT name the default when
// empty, and answered in `jt_name`); false for a part that is no augmented part, when the library
// gave no way to ask, or when the file cannot be written.
bool TranslateAugmentedContents(const char* call, tag_t part, bool keep_sources, const char* folder,
                                Kora::UString* jt_name, size_t* n_objects = nullptr) {
  if (Library().get_augmentedpart_contents == nullptr || !PART_is_augmented_data_part(part)) return false;
  std::vector<tag_t> objects;
  Library().get_augmentedpart_contents(part, keep_sources, &objects);
  if (n_objects != nullptr) *n_objects = objects.size();
  std::string name = jt_name != nullptr ? jt_name->utf8_str() : "";
  if (name.empty()) name = DefaultJtName(part);
  if (jt_name != nullptr) *jt_name = Kora::UString(name);
  State().calls += std::string(call) + " " + name + " objects " + std::to_string(objects.size()) + " keep " +
                   (keep_sources ? "1" : "0") + "\n";
  std::vector<tag_t> models;
  for (const tag_t object : objects) AddFacetModelsOf(object, &models);
  const std::filesystem::path file = OutputFile(folder, name);
  RecordTranslation(part, file.string());
  return WriteJtFile(file, Unplaced(models)) == 0;
}

// Slot 27: the flag keeps the source objects; the text is the output folder.
bool TranslateAugmentedPart(tag_t part, bool keep_sources, const char* folder, Kora::UString* jt_name,
                            const char* /*config_file*/, void* /*context*/) {
  return TranslateAugmentedContents("translate_augmentedpart", part, keep_sources, folder, jt_name);
}

// Slot 28: on save the promoted bodies stand for their sources, which are never kept.
bool TranslateAugmentedPartOnSave(tag_t part, const char* folder, Kora::UString* jt_name, const char* /*config_file*/,
                                  void* /*context*/) {
  return TranslateAugmentedContents("translate_augmentedpart_onsave", part, false, folder, jt_name);
}

// Slot 29: a save's processing of an augmented part: the folder (`first`, the part file's folder
// when empty) and the JT name (`second`) go in and come back as used; a translation record learns
// when nothing was translated.
void ProcessAugmentedPart(tag_t part, QKTOLV::qktolv_data_s* data, Kora::UString* first, Kora::UString* second) {
  std::string folder = first != nullptr ? first->utf8_str() : "";
  if (folder.empty() && PART_is_part(part)) {
    folder = std::filesystem::path(PART_ask_filename_of_part(part)).parent_path().string();
  }
  if (first != nullptr) *first = Kora::UString(folder);
  size_t n_objects = 0;
  const bool written =
      TranslateAugmentedContents("process_augmentedpart", part, false, folder.c_str(), second, &n_objects);
  if (data != nullptr) data->nothing_translated = !written || n_objects == 0;
}

// Slot 30: the loaded part data management holds as the object.
tag_t FindAugmentedPartTag(std::shared_ptr<Kora::DataManagement::IPlmObject> object) {
  return Kora::DataManagement::PART_find_loaded_part_of_object(object);
}

// Kernel failures while the translator works go into its error report (when one is started),
// not to the host: every preparation registers this handler and leaves it registered.
QW_ERROR_code_t ReportKernelFailure(const QW_ERROR_sf_s* error, QW_LOGICAL_t) {
  if (!State().error_report_file.empty()) {
    std::ofstream out(State().error_report_file, std::ios::app);
    out << "kernel failure " << error->code << " in " << (error->function != nullptr ? error->function : "") << '\n';
  }
  return 0;
}

int Prepare() {
  ++State().preparations;
  const QW_ERROR_callbacks_s callbacks{ReportKernelFailure};
  QW_ERROR_register_callbacks(&callbacks);
  return 0;
}

const LVTRANS_module_interface kInterface = {
    nullptr, Translate, TranslateRefset, TranslateObject, ExportMotion, SetMotionOption, GetMotionOption, nullptr,
    ReadConfigFile, SaveConfigFile, GetConfigOption, NoRecord, UpdateConfigOption, NoRecord, Nothing, Nothing,
    PolycadAndLcxmlOption, CheckConfigObject, StartErrorReporter, StopErrorReporter, Update, ReportMessage, CheckForVismerge,
    LayerVisibility, GenerateLcxml, Nothing, ExportDesignFeatures,
    {reinterpret_cast<void*>(&TranslateAugmentedPart), reinterpret_cast<void*>(&TranslateAugmentedPartOnSave),
     reinterpret_cast<void*>(&ProcessAugmentedPart), reinterpret_cast<void*>(&FindAugmentedPartTag)},
    GenerateOsFileName, Nothing, NoRecord, CreateTriStripSets, DeleteVjkEntities, Prepare};

}  // namespace

extern "C" __attribute__((visibility("default"))) void* LVTRANS_init_module(int interface_version) {
  return interface_version == LVTRANS_INTERFACE_VERSION ? const_cast<LVTRANS_module_interface*>(&kInterface) : nullptr;
}

extern "C" __attribute__((visibility("default"))) void LVTRANS_register_library_callbacks(
    const LVTRANS_library_callbacks_s* callbacks) {
  Library() = callbacks != nullptr ? *callbacks : LVTRANS_library_callbacks_s{};
}

// How often the per-use preparation ran, and a fresh configuration (tests).
extern "C" __attribute__((visibility("default"))) int LVTRANS__ask_preparations() { return State().preparations; }
extern "C" __attribute__((visibility("default"))) void LVTRANS__reset() { State() = ModuleState(); }
// How many kernel memory requests reached the module's own frustrum (tests).
extern "C" __attribute__((visibility("default"))) int LVTRANS__ask_kernel_allocations() {
  return State().kernel_allocations;
}
// The calls noted since the last reset, one line each (tests).
extern "C" __attribute__((visibility("default"))) const char* LVTRANS__ask_calls() { return State().calls.c_str(); }
