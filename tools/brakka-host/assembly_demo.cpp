// The host program's assembly demo: an inch bracket and a millimetre pin, each saved to a part
// file, placed twice with different transforms in a millimetre assembly; the assembly is saved and
// reopened (its components find their parts again through the part loader), then each occurrence's
// bodies are listed with their face counts and bounding boxes in the assembly's model units. Before
// the save, the mass properties of each part and of the whole are established and printed, and a
// face of the bracket is published as a product interface; after the reopen the pin links to that
// face and the bracket's interface set and the relations XML of the pin's links are printed.
#include "assembly_demo.h"

#include <dlfcn.h>
#include <gemkor/gemkor.h>
#include <kora/assy.h>
#include <kora/feature_parms.h>
#include <kora/features.h>
#include <kora/link_sources.h>
#include <kora/occ.h>
#include <kora/part.h>
#include <kora/part_files.h>
#include <kora/part_kernel_refs.h>
#include <kora/reference_entities.h>
#include <kora/sm.h>
#include <kora/ustring.h>
#include <links_graph.h>
#include <links_query_relations.h>
#include <links_query_utils.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include "mass_demo.h"

namespace {

constexpr double kInch = 0.0254;  // metres
constexpr double kMm = 0.001;

// The part files of this run by part name.
std::map<std::string, std::string>& FilesByPart() {
  static std::map<std::string, std::string> files;
  return files;
}

std::filesystem::path DemoFolder() {
  const char* tmp = std::getenv("QKII_TMP_DIR");
  return tmp && *tmp ? std::filesystem::path(tmp) : std::filesystem::temp_directory_path();
}

// Every file of this run starts so: the part files and what their saves write beside them.
std::string DemoPrefix() { return "brakka_assy_" + std::to_string(::getpid()) + "_"; }

std::string DemoFile(const std::string& leaf) { return (DemoFolder() / (DemoPrefix() + leaf + ".kprt")).string(); }

// A save may write more than the part file (its JT data, named after the part file), so the run
// removes everything of its own prefix rather than only the files it named.
void RemoveDemoFiles() {
  std::error_code ec;
  std::vector<std::filesystem::path> own;
  const std::string prefix = DemoPrefix();
  for (const auto& entry : std::filesystem::directory_iterator(DemoFolder(), ec)) {
    if (entry.is_regular_file(ec) && entry.path().filename().string().rfind(prefix, 0) == 0) {
      own.push_back(entry.path());
    }
  }
  for (const std::filesystem::path& file : own) std::filesystem::remove(file, ec);
  FilesByPart().clear();
}

bool Check(int ifail, const char* call) {
  if (ifail == 0) return true;
  std::fprintf(stderr, "brakka-host: assembly demo: %s failed with Gemkor ifail %d (%s)\n", call, ifail,
               QW_ERROR_ask_text(ifail));
  return false;
}

bool Report(int status, const char* what) {
  if (status == 0) return true;
  std::fprintf(stderr, "brakka-host: assembly demo: %s failed (%d): %s\n", what, status,
               PART_FILES_ask_last_failure().message.c_str());
  return false;
}

QW_AXIS2_sf_s Frame(double x, double y, double z) { return QW_AXIS2_sf_s{{{x, y, z}}, {{0, 0, 1}}, {{1, 0, 0}}}; }

// An inch part: a bracket plate 3 x 2 x 0.25 inch with a boss r 0.5 h 1 inch on it.
bool MakeBracket(tag_t part) {
  Kora::Part::KernelPartitionScope scope(part);
  int plate = 0, boss = 0;
  QW_AXIS2_sf_s frame = Frame(0, 0, 0);
  if (!Check(QW_BODY_create_solid_block(3 * kInch, 2 * kInch, 0.25 * kInch, &frame, &plate), "bracket plate")) {
    return false;
  }
  frame = Frame(0, 0, 0.25 * kInch);
  return Check(QW_BODY_create_solid_cyl(0.5 * kInch, 1 * kInch, &frame, &boss), "bracket boss");
}

// A millimetre part: a pin r 4 h 30 mm.
bool MakePin(tag_t part) {
  Kora::Part::KernelPartitionScope scope(part);
  int pin = 0;
  QW_AXIS2_sf_s frame = Frame(0, 0, 0);
  return Check(QW_BODY_create_solid_cyl(4 * kMm, 30 * kMm, &frame, &pin), "pin");
}

// The product-interface functions of the library, found by their exported names.
struct ProductInterfaces {
  tag_t (*publish)(tag_t, const Kora::UString&, const Kora::UString&, bool) = nullptr;
  void (*interfaces_of_part)(tag_t, int, int, int*, tag_t**) = nullptr;
  tag_t (*published_object)(tag_t) = nullptr;
  const char* (*name)(tag_t) = nullptr;
  const char* (*type)(tag_t) = nullptr;
  const char* (*status)(tag_t) = nullptr;
  void (*look_up)(const int*, unsigned int*) = nullptr;
  bool ok = false;
};

const ProductInterfaces& TheProductInterfaces() {
  static const ProductInterfaces functions = [] {
    ProductInterfaces f;
    void* handle = dlopen(BRAKKA_LIBRARY_FILE, RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr) return f;
    auto find = [&](const char* symbol, auto* function) {
      *function = reinterpret_cast<std::remove_pointer_t<decltype(function)>>(dlsym(handle, symbol));
      return *function != nullptr;
    };
    f.ok = find("_Z32PROD_INT_add_qv_tag_to_interfacejRKN4Kora7UStringES2_b", &f.publish) &&
           find("_Z35PROD_INT_ask_product_interface_tagsjiiPiPPj", &f.interfaces_of_part) &&
           find("_Z19PROD_INT_ask_qv_tagj", &f.published_object) && find("_Z21PROD_INT_ask_tag_namej", &f.name) &&
           find("_Z28PROD_INT_ask_tag_type_stringj", &f.type) &&
           find("_Z39PROD_INT_get_prod_int_tag_status_stringj", &f.status) && find("qxlook", &f.look_up);
    dlclose(handle);
    if (!f.ok) std::fprintf(stderr, "brakka-host: assembly demo: the product-interface functions are not exported\n");
    return f;
  }();
  return functions;
}

// Publishes the top face of the bracket's plate (the face whose box reaches highest among those of
// the first body) as the interface "BRACKET_TOP".
bool PublishBracketFace(tag_t bracket) {
  const ProductInterfaces& pi = TheProductInterfaces();
  const int partition = PART_find_kernel_partition(bracket);
  int n = 0;
  int* bodies = nullptr;
  if (!pi.ok || partition == 0 || !Check(QW_PARTITION_ask_bodies(partition, &n, &bodies), "bodies of the bracket")) {
    return false;
  }
  int n_faces = 0;
  int* faces = nullptr;
  const bool listed = n > 0 && Check(QW_BODY_ask_faces(bodies[0], &n_faces, &faces), "faces of the plate");
  QW_MEMORY_free(bodies);
  if (!listed) return false;
  int top = 0;
  double highest = -1e300;
  for (int i = 0; i < n_faces; ++i) {
    QW_BOX_s box{};
    if (QW_TOPOL_find_box(faces[i], &box) == 0 && box.coord[2] > highest) {
      highest = box.coord[2];
      top = faces[i];
    }
  }
  QW_MEMORY_free(faces);
  unsigned int face = 0;
  pi.look_up(&top, &face);
  const tag_t interface_object = face == 0 ? NULL_TAG : pi.publish(face, "BRACKET_TOP", "", false);
  if (interface_object == NULL_TAG) std::fprintf(stderr, "brakka-host: assembly demo: no interface of the face\n");
  return interface_object != NULL_TAG;
}

// The interface set of a part, one line per interface.
tag_t PrintInterfaceSet(tag_t part) {
  const ProductInterfaces& pi = TheProductInterfaces();
  if (!pi.ok || part == NULL_TAG) return NULL_TAG;
  int count = 0;
  tag_t* interfaces = nullptr;
  pi.interfaces_of_part(part, 8, 0, &count, &interfaces);
  std::printf("brakka-host: interface set of %s: %d interface%s\n", PART_ask_name(part), count, count == 1 ? "" : "s");
  for (int i = 0; i < count; ++i) {
    std::printf("  %s: %s, %s\n", pi.name(interfaces[i]), pi.type(interfaces[i]), pi.status(interfaces[i]));
  }
  const tag_t first = count > 0 ? pi.published_object(interfaces[0]) : NULL_TAG;
  SM_free(interfaces);
  return first;
}

// Components of a reopened assembly name their parts; the loader opens this run's files.
tag_t LoadPart(const char* part_name, const char* file_name) {
  std::string file = file_name != nullptr ? file_name : "";
  auto it = FilesByPart().find(part_name != nullptr ? part_name : "");
  if (file.empty() && it != FilesByPart().end()) file = it->second;
  if (file.empty()) return NULL_TAG;
  tag_t part = NULL_TAG;
  return PART_open(file.c_str(), &part) == 0 ? part : NULL_TAG;
}

bool SavePart(tag_t part, const char* leaf) {
  const std::string file = DemoFile(leaf);
  FilesByPart()[PART_ask_name(part)] = file;
  return Report(PART_save(part, file.c_str()), (std::string("saving ") + PART_ask_name(part)).c_str());
}

// Lists the bodies of every occurrence below the part occurrence, depth first.
void ListOccurrence(tag_t part_occ, double to_model, int depth, int* n_occurrences) {
  const tag_t part = OCC_ask_part_of_part_occ(part_occ);
  const tag_t component = OCC_ask_component_of_part_occ(part_occ);
  if (part == NULL_TAG) {  // its part could not be loaded: not listed, so the demo reports it missed
    std::printf("%*soccurrence %s (part %s not loaded)\n", 2 * depth, "", ASSY_ask_component_name(component),
                ASSY_ask_component_child_name(component));
    return;
  }
  std::printf("%*s%s %s (%s)\n", 2 * depth, "", component == NULL_TAG ? "assembly" : "occurrence",
              component == NULL_TAG ? PART_ask_name(part) : ASSY_ask_component_name(component),
              PART_ask_units(part) == PART_UNITS_INCH ? "inch part" : "millimetre part");
  const int partition = PART_find_kernel_partition(part);
  int n = 0;
  int* bodies = nullptr;
  if (partition != 0 && Check(QW_PARTITION_ask_bodies(partition, &n, &bodies), "bodies of a part")) {
    for (int i = 0; i < n; ++i) {
      int n_faces = 0;
      int* faces = nullptr;
      if (!Check(QW_BODY_ask_faces(bodies[i], &n_faces, &faces), "faces of a body")) continue;
      QW_MEMORY_free(faces);
      QW_BOX_s box{};
      if (!Check(QW_TOPOL_find_box(bodies[i], &box), "box of a body")) continue;
      // The kernel box in the root's frame (metres), then in the root's model units.
      double placed[6];
      OCC_transform_para_box(part_occ, box.coord, placed);
      for (double& v : placed) v *= to_model;
      std::printf("%*s  body %d: %d faces, box (%.3f, %.3f, %.3f) to (%.3f, %.3f, %.3f) mm\n", 2 * depth, "", i + 1,
                  n_faces, placed[0], placed[1], placed[2], placed[3], placed[4], placed[5]);
    }
    QW_MEMORY_free(bodies);
  }
  if (component != NULL_TAG) ++*n_occurrences;
  for (tag_t child : OCC_ask_children_of_part_occ(part_occ)) ListOccurrence(child, to_model, depth + 1, n_occurrences);
}

// The kind of link the relations browser sees at a linked object: every feature here is a link.
const char* ClassifyLink(unsigned int tag) { return FREC_is_frec(tag) ? "Linkra Link" : nullptr; }

// The pin takes a coordinate system and the published face of the bracket through linked features;
// the relations XML of the links of the pin's part is printed as the library writes it for the
// relations browser (the face's source is the node of its interface).
bool PrintLinkRelations(tag_t bracket, tag_t pin, tag_t published_face) {
  using namespace Kora::Assy::Linkra;
  using GetLinksFn = void (*)(const QueryUtils::FeatureQueryContext&, const QueryStringSet&, const char*,
                              QvTerminusObjectList&, QvTerminusObjectRelationList&, QvTerminusObjectList&,
                              QvTerminusObjectList&, QvTerminusObjectList&, bool,
                              QueryUtils::UnloadedProductInterfaceMap*);
  using ClassifyFn = void (*)(ClassificationCallback);
  using EdgeXmlFn = QueryString (QvTerminusObjectRelation::*)(const char*) const;
  using InterfacesOfPartFn =
      void (*)(const QueryUtils::FeatureQueryContext&, const QvPart&, QvProductInterfaceList&, QvTerminusObjectList*);
  void* handle = dlopen(BRAKKA_LIBRARY_FILE, RTLD_NOW | RTLD_NOLOAD);
  if (handle == nullptr || bracket == NULL_TAG || pin == NULL_TAG) return false;
  auto get_links = reinterpret_cast<GetLinksFn>(dlsym(
      handle,
      "_ZN4Kora4Assy6Linkra10QueryUtils17GetInterPartLinksERKSt10shared_ptrINS_14DataManagement5Model16RelationsBrowser"
      "20IFeatureQueryContextEERKSt3setINSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEESt4lessISH_ENS_6Memory7SMA"
      "llocISH_EEEPKcRSt6vectorIPNS1_16QvTerminusObjectENSL_ISU_EEERSS_IPNS1_24QvTerminusObjectRelationENSL_ISZ_EEESX_S"
      "X_SX_bPSt3mapIjPNS1_18QvProductInterfaceESI_IjESaISt4pairIKjS15_EEE"));
  auto classify = reinterpret_cast<ClassifyFn>(
      dlsym(handle, "_ZN4Kora4Assy6Linkra14QueryRelations30RegisterClassificationCallbackEPFPKcjE"));
  void* edge_xml_address = dlsym(handle, "_ZNK4Kora4Assy6Linkra24QvTerminusObjectRelation6GetXmlB5cxx11EPKc");
  auto interfaces_of_part = reinterpret_cast<InterfacesOfPartFn>(dlsym(
      handle,
      "_ZN4Kora4Assy6Linkra10QueryUtils26GetProductInterfacesOfPartERKSt10shared_ptrINS_14DataManagement5Model16Relatio"
      "nsBrowser20IFeatureQueryContextEERKNS1_6QvPartERSt6vectorIPNS1_18QvProductInterfaceENS_6Memory7SMAllocISG_"
      "EEEPSE_"
      "IPNS1_16QvTerminusObjectENSI_ISN_EEE"));
  dlclose(handle);
  if (get_links == nullptr || classify == nullptr || edge_xml_address == nullptr || interfaces_of_part == nullptr) {
    std::fprintf(stderr, "brakka-host: assembly demo: the link graph queries are not exported\n");
    return false;
  }
  EdgeXmlFn edge_xml = nullptr;
  static_assert(sizeof(edge_xml) >= sizeof(edge_xml_address));
  std::memcpy(&edge_xml, &edge_xml_address, sizeof(edge_xml_address));

  const double origin[3] = {0, 0, 0};
  const double frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const tag_t csys = CSYS_create(bracket, origin, frame);
  const tag_t link = FREC_create_feature(pin, "LINKED_CSYS(1)");
  FREC_create_parms_of_class(link, Kora::EXTRACT_parmsClassId);
  FREC_link_facts_s facts;
  facts.interpart = facts.parms_linked = true;
  FREC_set_link_facts(link, facts);
  IP_set_link_sources(link, {csys});
  if (published_face != NULL_TAG) {
    const tag_t face_link = FREC_create_feature(pin, "LINKED_FACE(2)");
    FREC_create_parms_of_class(face_link, Kora::EXTRACT_parmsClassId);
    FREC_set_link_facts(face_link, facts);
    IP_set_link_sources(face_link, {published_face});
  }

  classify(&ClassifyLink);
  QueryStringSet known;
  known.insert(PART_ask_filename_of_part(bracket));
  known.insert(PART_ask_filename_of_part(pin));
  QvTerminusObjectList targets, sources, referenced, broken;
  QvTerminusObjectRelationList edges;
  get_links({}, known, PART_ask_filename_of_part(pin), targets, edges, sources, referenced, broken, false, nullptr);
  std::printf("brakka-host: relations of the links of %s: %zu targets, %zu sources, %zu edges\n", PART_ask_name(pin),
              targets.size(), sources.size(), edges.size());
  for (const auto* list : {&targets, &broken, &sources, &referenced}) {
    for (const QvTerminusObject* node : *list) std::printf("%s\n", node->GetXml(nullptr).c_str());
  }
  for (const QvTerminusObjectRelation* edge : edges) std::printf("%s\n", (edge->*edge_xml)(nullptr).c_str());
  // The interface nodes the edges with sourceIsPio come from: those of the bracket, the part of the
  // coordinate system's source node.
  QvProductInterfaceList interfaces;
  for (const QvTerminusObject* node : sources) {
    if (node->GetOwningPart() == nullptr || !interfaces.empty()) continue;
    interfaces_of_part({}, *node->GetOwningPart(), interfaces, nullptr);
  }
  std::printf("brakka-host: interface nodes of %s: %zu\n", PART_ask_name(bracket), interfaces.size());
  for (const QvProductInterface* node : interfaces) std::printf("%s\n", node->GetXml(nullptr).c_str());
  for (QvProductInterface* node : interfaces) delete node;
  for (auto* list : {&targets, &broken, &sources, &referenced}) {
    for (QvTerminusObject* node : *list) delete node;
  }
  for (QvTerminusObjectRelation* edge : edges) delete edge;
  classify(nullptr);
  return !targets.empty() && (published_face == NULL_TAG || !interfaces.empty());
}

void CloseAll(const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    const tag_t part = PART_find_part(name.c_str());
    if (part != NULL_TAG) PART_close(part);
  }
}

// Rows, millimetres: the first bracket as drawn, the second turned a quarter about z and moved; the
// first pin standing on the boss of the first bracket, the second turned half about x and moved.
constexpr double kBracketA[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
constexpr double kBracketB[16] = {0, -1, 0, 150, 1, 0, 0, 40, 0, 0, 1, 0, 0, 0, 0, 1};
constexpr double kPinA[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 31.75, 0, 0, 0, 1};
constexpr double kPinB[16] = {1, 0, 0, -60, 0, -1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1};

int RunAssemblyDemo() {
  const std::vector<std::string> names{"brakka_assy_demo", "brakka_bracket", "brakka_pin"};
  tag_t bracket = PART_create("brakka_bracket", PART_UNITS_INCH);
  tag_t pin = PART_create("brakka_pin", PART_UNITS_MM);
  tag_t assembly = PART_create("brakka_assy_demo", PART_UNITS_MM);
  if (!MakeBracket(bracket) || !MakePin(pin)) return 1;
  // Solid entities of steel and brass, so that the assembly has mass properties.
  const bool with_mass =
      BRAKKA_HOST_make_mass_solids(bracket, "steel", 7850.0) && BRAKKA_HOST_make_mass_solids(pin, "brass", 8500.0);
  const bool published = with_mass && PublishBracketFace(bracket);
  if (!SavePart(bracket, "bracket") || !SavePart(pin, "pin")) return 1;
  ASSY_create_component(assembly, bracket, "BRACKET_1", kBracketA, "");
  ASSY_create_component(assembly, bracket, "BRACKET_2", kBracketB, "");
  ASSY_create_component(assembly, pin, "PIN_1", kPinA, "");
  ASSY_create_component(assembly, pin, "PIN_2", kPinB, "");
  const bool mass_listed = with_mass && BRAKKA_HOST_print_mass_properties(assembly);
  if (!mass_listed) std::fprintf(stderr, "brakka-host: assembly demo: no mass properties\n");
  if (!SavePart(assembly, "assembly")) return 1;
  std::printf("brakka-host: assembly brakka_assy_demo saved with 4 components of 2 part files\n");
  CloseAll(names);

  const ASSY_part_loader_fn_t former = ASSY_register_part_loader(LoadPart);
  tag_t reopened = NULL_TAG;
  if (!Report(PART_open(FilesByPart()["brakka_assy_demo"].c_str(), &reopened), "reopening the assembly")) {
    ASSY_register_part_loader(former);
    return 1;
  }
  const size_t n_components = ASSY_ask_components_of_part(reopened).size();
  std::printf("brakka-host: assembly reopened: %zu components\n", n_components);
  double factors[2];
  PART_ask_qg_scale_factors(reopened, factors);
  int n_occurrences = 0;
  ListOccurrence(OCC_ask_root_part_occ(reopened), factors[0], 0, &n_occurrences);
  const tag_t published_face = PrintInterfaceSet(PART_find_part("brakka_bracket"));
  const bool relations =
      PrintLinkRelations(PART_find_part("brakka_bracket"), PART_find_part("brakka_pin"), published_face);
  if (!relations) std::fprintf(stderr, "brakka-host: assembly demo: no relations of links\n");
  ASSY_register_part_loader(former);
  CloseAll(names);
  const bool complete =
      n_components == 4 && n_occurrences == 4 && mass_listed && relations && published && published_face != NULL_TAG;
  std::printf("brakka-host: assembly demo %s\n", complete ? "listed every occurrence" : "MISSED occurrences");
  return complete ? 0 : 1;
}

}  // namespace

void BRAKKA_HOST_run_assembly_demo() {
  std::printf("brakka-host: assembly demo\n");
  try {
    if (RunAssemblyDemo() != 0) std::fprintf(stderr, "brakka-host: assembly demo failed\n");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "brakka-host: assembly demo: %s\n", e.what());
  }
  RemoveDemoFiles();
}
