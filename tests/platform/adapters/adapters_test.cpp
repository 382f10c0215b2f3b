// The export adapter modules, driven through the LCXML library's function table: every file is
// read back, OBJ, 3MF and IFC2x3 through the Open Asset Import Library (counts and bounding
// boxes), IFC also as a STEP physical file whose entities and references are checked.
#include <gtest/gtest.h>
#include <kora/ldr.h>
#include <lcxml/lcxml_export.h>
#include <stdlib.h>
#include <support/mesh_readback.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Kora::Lcxml::Mesh;
using mesh_readback::Box;
using mesh_readback::CountByType;
using mesh_readback::Found;
using mesh_readback::Import;
using mesh_readback::PackageEntries;
using mesh_readback::PackageEntry;
using mesh_readback::ParsePart21;
using mesh_readback::Text;

// A small assembly, placed: a 10 mm cube at the origin and a tetrahedron beside it whose
// coordinates have no short decimal form in millimetres or inches.
Mesh Cube() {
  Mesh m{"cube", {}, {}};
  for (int i = 0; i < 8; ++i) {
    m.positions.insert(m.positions.end(), {(i & 1) * 0.01, ((i >> 1) & 1) * 0.01, ((i >> 2) & 1) * 0.01});
  }
  m.triangles = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                 2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
  return m;
}

Mesh Tetrahedron() {
  const double a = 0.02 + 1.0 / 3000.0, b = 0.03 + std::sqrt(2.0) / 1000.0;
  return Mesh{"tetra one", {a, 0, 0, b, 0, 0, a, 0.01, 0, a, 0, -0.0123456789}, {0, 2, 1, 0, 1, 3, 0, 3, 2, 1, 2, 3}};
}

// The two meshes' box in metres.
Box AssemblyBox() {
  Box box{{1e9, 1e9, 1e9}, {-1e9, -1e9, -1e9}};
  for (const Mesh& m : {Cube(), Tetrahedron()}) {
    for (size_t i = 0; i < m.positions.size(); ++i) {
      box.min[i % 3] = std::min(box.min[i % 3], m.positions[i]);
      box.max[i % 3] = std::max(box.max[i % 3], m.positions[i]);
    }
  }
  return box;
}

std::vector<std::string> g_errors;
void CollectError(const char* text) { g_errors.emplace_back(text); }

class Adapters : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/adapters_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    g_errors.clear();
    vtbl_ = QKLCXML_ask_pvtbl();
    document_ = LCXML_document_create("assembly");
    ASSERT_EQ(LCXML_document_add_mesh(document_, Cube()), 0);
    ASSERT_EQ(LCXML_document_add_mesh(document_, Tetrahedron()), 0);
  }
  void TearDown() override {
    vtbl_->release_document(document_);
    std::filesystem::remove_all(dir_);
  }

  QKLCXML_adapter_config_t Configure(const char* format, const std::map<std::string, std::string>& options) {
    options3mf_.m_error = CollectError;
    const QKLCXML_adapter_config_t config = vtbl_->create_adapter_configuration(format, &options3mf_);
    for (const auto& [key, value] : options) EXPECT_EQ(vtbl_->set_configuration_option(config, key.c_str(), value.c_str()), 0);
    return config;
  }

  std::string Write(const char* format, const std::string& leaf, const std::map<std::string, std::string>& options) {
    const std::string file = dir_ + "/" + leaf;
    EXPECT_EQ(vtbl_->write_document(document_, file.c_str(), Configure(format, options)), 0) << format;
    return file;
  }

  static void ExpectBox(const Found& found, double factor) { mesh_readback::ExpectBox(found, AssemblyBox(), factor); }

  std::string dir_;
  const QKLCXML_vtbl_t* vtbl_ = nullptr;
  Kora::Lcxml::Document* document_ = nullptr;
  Kora::Lcxml::ConfigurationOptions3MF options3mf_;
};

TEST_F(Adapters, ObjReadsBackInEachUnitWithNumbersThatReadBackExactly) {
  const struct {
    const char* unit;
    double factor;
  } cases[] = {{"MILLIMETERS", 1000.0}, {"INCHES", 1.0 / 0.0254}, {"MICROMETERS", 1e6}, {"", 1000.0}};
  for (const auto& c : cases) {
    const std::string file = Write("OBJ", "model.obj", {{"adapters/OBJWriter/ObjExportUnits", c.unit}});
    const Found found = Import(file);
    EXPECT_EQ(found.meshes, 2u) << c.unit;
    EXPECT_EQ(found.vertices, 12u) << c.unit;
    EXPECT_EQ(found.triangles, 16u) << c.unit;
    ExpectBox(found, c.factor);

    // Every coordinate reads back as the very double that was scaled.
    std::vector<double> expected;
    for (const Mesh& m : {Cube(), Tetrahedron()}) {
      for (double v : m.positions) expected.push_back(v * c.factor);
    }
    std::vector<double> read;
    std::istringstream lines(Text(file));
    std::string line;
    while (std::getline(lines, line)) {
      if (line.rfind("v ", 0) != 0) continue;
      const char* p = line.c_str() + 2;
      for (int k = 0; k < 3; ++k) {
        char* end = nullptr;
        read.push_back(std::strtod(p, &end));
        p = end;
      }
    }
    EXPECT_EQ(read, expected) << c.unit;
    EXPECT_NE(Text(file).find("o tetra_one\n"), std::string::npos) << "object names are one word";
  }
}

TEST_F(Adapters, ThreeMfPackageReadsBackInItsModelUnitWithEscapedMetadata) {
  const struct {
    const char* units;
    double factor;
  } cases[] = {{"millimeters", 1000.0}, {"inches", 1.0 / 0.0254}, {"", 1000.0}};
  for (const auto& c : cases) {
    const std::string file = Write("3MF", "model.3mf",
                                   {{"adapters/3MF/3MFWriter/OutputUnits", c.units},
                                    {"adapters/3MF/3MFWriter/3mfTitle", "Bracket <A&B>"}});
    const Found found = Import(file);
    EXPECT_EQ(found.meshes, 2u) << c.units;
    EXPECT_EQ(found.vertices, 12u) << c.units;
    EXPECT_EQ(found.triangles, 16u) << c.units;
    ExpectBox(found, c.factor);

    const std::vector<std::string> entries = {"[Content_Types].xml", "_rels/.rels", "3D/3dmodel.model"};
    EXPECT_EQ(PackageEntries(file), entries);
    const std::string model = PackageEntry(file, "3D/3dmodel.model");
    EXPECT_NE(model.find(std::string("<model unit=\"") + (c.factor == 1000.0 ? "millimeter" : "inch") + "\""),
              std::string::npos);
    EXPECT_NE(model.find("<metadata name=\"Title\">Bracket &lt;A&amp;B&gt;</metadata>"), std::string::npos);
    EXPECT_EQ(model.find("name=\"Designer\""), std::string::npos) << "unset metadata is left out";
  }
}

TEST_F(Adapters, IfcIsAWellFormedPart21FileOfFacetedBrepsOrTriangulatedFaceSets) {
  const std::string ifc2x3 = Write("IFC", "model2x3.ifc",
                                   {{"adapters/IFC/IFCWriter/IfcFileFormat", "ifc2x3"},
                                    {"adapters/IFC/IFCWriter/OutputUnits", "MILLIMETERS"},
                                    {"adapters/IFC/IFCWriter/IfcOriginatingSystem", "QV 2406 'test'"}});
  const std::string text2x3 = Text(ifc2x3);
  auto counts = CountByType(ParsePart21(text2x3));
  EXPECT_NE(text2x3.find("FILE_SCHEMA(('IFC2X3'));"), std::string::npos);
  EXPECT_NE(text2x3.find("'QV 2406 ''test'''"), std::string::npos) << "quotes in strings are doubled";
  EXPECT_EQ(counts["IFCFACETEDBREP"], 2);
  EXPECT_EQ(counts["IFCFACE"], 16);
  EXPECT_EQ(counts["IFCCARTESIANPOINT"], 12 + 1);
  EXPECT_EQ(counts["IFCBUILDINGELEMENTPROXY"], 2);
  EXPECT_EQ(counts["IFCSIUNIT"], 1);
  EXPECT_EQ(counts["IFCPROJECT"], 1);
  EXPECT_NE(text2x3.find("IFCCARTESIANPOINT((10.,10.,10.))"), std::string::npos) << "reals carry a decimal point";
  // The importer library reads IFC2x3 faceted B-reps too (in the file's millimetres).
  const Found found = Import(ifc2x3);
  EXPECT_EQ(found.meshes, 2u);
  EXPECT_EQ(found.vertices, 12u);
  EXPECT_EQ(found.triangles, 16u);
  ExpectBox(found, 1000.0);

  const std::string ifc4 = Write("IFC", "model4.ifc",
                                 {{"adapters/IFC/IFCWriter/IfcFileFormat", "ifc4"},
                                  {"adapters/IFC/IFCWriter/ExportFacetsAsTriangulatedFaceSet", "true"},
                                  {"adapters/IFC/IFCWriter/OutputUnits", "INCHES"}});
  const std::string text4 = Text(ifc4);
  counts = CountByType(ParsePart21(text4));
  EXPECT_NE(text4.find("FILE_SCHEMA(('IFC4'));"), std::string::npos);
  EXPECT_EQ(counts["IFCTRIANGULATEDFACESET"], 2);
  EXPECT_EQ(counts["IFCFACETEDBREP"], 0);
  EXPECT_EQ(counts["IFCCONVERSIONBASEDUNIT"], 1);
  EXPECT_NE(text4.find("(1,3,2),(1,2,4)"), std::string::npos) << "face set indices count from 1";
}

TEST_F(Adapters, FailuresAreCodesAndTheAdapterReportsThroughTheErrorCallback) {
  const std::string file = dir_ + "/x.obj";
  EXPECT_EQ(vtbl_->write_document(nullptr, file.c_str(), 0), LCXML_ERR_NO_DOCUMENT);
  EXPECT_EQ(vtbl_->write_document(document_, file.c_str(), 12345), LCXML_ERR_BAD_CONFIGURATION);
  EXPECT_EQ(vtbl_->set_configuration_option(12345, "k", "v"), LCXML_ERR_BAD_CONFIGURATION);
  EXPECT_EQ(vtbl_->write_document(document_, file.c_str(), Configure("STL", {})), LCXML_ERR_NO_ADAPTER);
  for (const char* format : {"OBJ", "IFC", "3MF"}) {
    g_errors.clear();
    const std::string bad = dir_ + "/no/such/dir/x";
    EXPECT_EQ(vtbl_->write_document(document_, bad.c_str(), Configure(format, {})), LCXML_ERR_ADAPTER_FAILED) << format;
    EXPECT_EQ(g_errors.size(), 1u) << format;
  }
  Mesh bad{"bad", {0, 0, 0, 1, 1, 1}, {0, 1, 2}};
  EXPECT_EQ(LCXML_document_add_mesh(document_, bad), LCXML_ERR_BAD_MESH);
  EXPECT_EQ(LCXML_document_add_mesh(document_, Mesh{"short", {0, 0}, {}}), LCXML_ERR_BAD_MESH);
  EXPECT_EQ(document_->Meshes().size(), 2u);
}

// A write cut short by a file size limit (as by a full disk) in a child process: its code, and
// whether the earlier file of the name is still there as it was, alone in its directory.
TEST_F(Adapters, AWriteThatFailsHalfWayLeavesTheEarlierFileAsItWas) {
  constexpr char kEarlier[] = "an earlier export\n";
  const auto listing = [this] {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) names.push_back(entry.path().string());
    return names;
  };
  for (const auto& [format, leaf] : {std::pair{"OBJ", "model.obj"}, {"IFC", "model.ifc"}, {"3MF", "model.3mf"}}) {
    SCOPED_TRACE(format);
    const std::string file = dir_ + "/" + leaf;
    std::ofstream(file, std::ios::binary) << kEarlier;
    const QKLCXML_adapter_config_t config = Configure(format, {});
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{64, 64};
      setrlimit(RLIMIT_FSIZE, &limit);
      _exit(vtbl_->write_document(document_, file.c_str(), config) == LCXML_ERR_ADAPTER_FAILED ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the cut write answers the adapter's failure";
    EXPECT_EQ(Text(file), kEarlier);
    EXPECT_EQ(listing(), std::vector<std::string>{file}) << "nothing is left beside the file";

    // A write that completes replaces the earlier file.
    ASSERT_EQ(vtbl_->write_document(document_, file.c_str(), config), 0);
    EXPECT_EQ(Import(file).triangles, 16u);
    EXPECT_EQ(listing(), std::vector<std::string>{file});
    std::filesystem::remove(file);
  }
}

TEST_F(Adapters, AnUnloadedAdapterImageLoadsAfreshForTheNextWrite) {
  void* image = LDR_load_image("lcxmlAdapterOBJ", 0);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(LDR_find_image_by_name("lcxmlAdapterOBJ", 0), image);
  EXPECT_EQ(LDR_unload_image(image, 1), LDR_OK);
  EXPECT_EQ(LDR_find_image_by_name("lcxmlAdapterOBJ", 0), nullptr);
  EXPECT_EQ(LDR_unload_image(image, 1), LDR_MODULE_NOT_FOUND);
  EXPECT_EQ(Import(Write("OBJ", "again.obj", {})).triangles, 16u) << "the write loads the module again";
  EXPECT_NE(LDR_find_image_by_name("lcxmlAdapterOBJ", 0), nullptr);
  EXPECT_EQ(LDR_load_image("lcxmlAdapterSTL", 0), nullptr);
  EXPECT_EQ(LDR_find_image_by_name("lcxmlAdapterSTL", 0), nullptr);
}

TEST_F(Adapters, WithoutConfigurationTheDocumentIsWrittenAsLcxml) {
  const std::string file = dir_ + "/model.lcxml";
  ASSERT_EQ(vtbl_->write_document(document_, file.c_str(), 0), 0);
  QKLCXML_init();
  Kora::Lcxml::Document* read = LCXML_document_load(file.c_str(), Kora::Lcxml::LoadOptions());
  ASSERT_NE(read, nullptr);
  const auto meshes = read->FindAllOfType("Mesh");
  ASSERT_EQ(meshes.size(), 2u);
  EXPECT_STREQ(meshes[1]->AskAttribute("name"), "tetra one");
  EXPECT_EQ(meshes[0]->FirstChildOfType("Triangles")->Text().substr(0, 12), "0 2 1 1 2 3 ");
  LCXML_document_free(read);
  QKLCXML__reset();
}

}  // namespace
