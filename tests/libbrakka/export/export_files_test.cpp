// The 3MF, IFC and OBJ exporters on the stand-in translator and the adapter modules: the option
// record and tessellation file each hands the translator, the options each sets on its adapter,
// the files of a small assembly read back, and failures that reach the caller with their codes
// and leave the session, the default directory and the disk as they were.
#include <export_adapter_messages.h>
#include <export_errors.h>
#include <export_file_3mf.h>
#include <export_file_ifc_obj.h>
#include <export_tess_config.h>
#include <kora/assy.h>
#include <kora/attr.h>
#include <kora/cfi.h>
#include <kora/cfi_files.h>
#include <kora/context.h>
#include <kora/error.h>
#include <kora/occ.h>
#include <kora/part.h>
#include <kora/part_modeling_prefs.h>
#include <kora/part_structure.h>
#include <kora/syslog.h>
#include <kora/undo.h>
#include <stdlib.h>
#include <support/mesh_readback.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "export/temporary_directory.h"
#include "libbrakka/translate/translate_fixture.h"

namespace {

namespace fs = std::filesystem;
using Kora::Part::ExportFile3mf;
using Kora::Part::ExportFileBase;
using Kora::Part::ExportFileIfc;
using Kora::Part::ExportFileWavefrontObj;

using RecordBytes = std::array<unsigned char, sizeof(LVTRANS_export_nonJT_options_s)>;

template <typename T>
T At(const RecordBytes& bytes, size_t offset) {
  T value;
  std::memcpy(&value, bytes.data() + offset, sizeof value);
  return value;
}

RecordBytes BytesOf(const LVTRANS_export_nonJT_options_s& record) {
  RecordBytes bytes;
  std::memcpy(bytes.data(), static_cast<const void*>(&record), bytes.size());
  return bytes;
}

TEST(OptionRecord, FieldsSitAtTheOffsetsTheTranslatorReadsAndCopiesOwnTheirMap) {
  LVTRANS_export_nonJT_options_s record;
  RecordBytes bytes = BytesOf(record);
  const unsigned char switches[10] = {1, 1, 1, 1, 0, 0, 1, 1, 1, 1};
  EXPECT_EQ(std::memcmp(bytes.data(), switches, 10), 0);
  EXPECT_EQ(bytes[10], 0);
  EXPECT_NE(At<void*>(bytes, 16), nullptr) << "the map is behind the first word of its slot";
  EXPECT_EQ(At<uint64_t>(bytes, 24), 0u);
  for (size_t offset : {32, 40, 48, 56}) EXPECT_EQ(At<double>(bytes, offset), 0.0) << offset;
  EXPECT_EQ(bytes[64], 0);
  EXPECT_EQ(bytes[65], 0);
  EXPECT_EQ(At<int32_t>(bytes, 72), 6);
  EXPECT_EQ(bytes[76], 0);

  record.export_objects = true;
  record.chord_tolerance = 0.25;
  record.angular_tolerance = 15.0;
  record.max_facet_width = 3.5;
  record.max_curve_chord_length = 7.75;
  record.max_facet_width_applies = true;
  record.max_curve_chord_length_applies = true;
  record.format = 4;
  record.mesh_export = true;
  bytes = BytesOf(record);
  EXPECT_EQ(bytes[10], 1);
  EXPECT_EQ(At<double>(bytes, 32), 0.25);
  EXPECT_EQ(At<double>(bytes, 40), 15.0);
  EXPECT_EQ(At<double>(bytes, 48), 3.5);
  EXPECT_EQ(At<double>(bytes, 56), 7.75);
  EXPECT_EQ(bytes[64], 1);
  EXPECT_EQ(bytes[65], 1);
  EXPECT_EQ(At<int32_t>(bytes, 72), 4);
  EXPECT_EQ(bytes[76], 1);

  record.objects[7] = {8, 9};
  LVTRANS_export_nonJT_options_s copy = record;
  copy.objects[7].push_back(10);
  copy.objects[11] = {12};
  EXPECT_EQ(record.objects.size(), 1u);
  EXPECT_EQ(record.objects.find(7)->second, (std::vector<tag_t>{8, 9}));
  EXPECT_NE(At<void*>(BytesOf(copy), 16), At<void*>(BytesOf(record), 16));
  copy = record;
  EXPECT_EQ(copy.objects.size(), 1u);
  EXPECT_EQ(copy.objects.find(7)->second, (std::vector<tag_t>{8, 9}));
}

// What an exporter handed the translator: the record's bytes and map as populated, and the
// tessellation file in the export's temporary directory, read while the translation runs.
struct Handed {
  RecordBytes bytes{};
  std::vector<std::pair<tag_t, std::vector<tag_t>>> objects;
  std::string tess_config;
  int calls = 0;
};

template <typename Exporter>
class Recording : public Exporter {
 public:
  template <typename... Args>
  explicit Recording(Handed* handed, Args&&... args) : Exporter(std::forward<Args>(args)...), handed_(handed) {}
  void PopulateExportNonJTOptions(LVTRANS_export_nonJT_options_s& options) override {
    Exporter::PopulateExportNonJTOptions(options);
    ++handed_->calls;
    handed_->bytes = BytesOf(options);
    handed_->objects.assign(options.objects.begin(), options.objects.end());
    // The translation runs in the output directory; the file is in the temporary one inside it.
    for (const auto& entry : fs::directory_iterator(fs::current_path())) {
      if (entry.is_directory() && fs::exists(entry.path() / "tessQK.config")) {
        handed_->tess_config = mesh_readback::Text((entry.path() / "tessQK.config").string());
      }
    }
  }

 private:
  Handed* handed_;
};

bool HasTranslatorNote(tag_t part) {
  Kora::Attr::Attr attr;
  return Kora::Attr::GetUserAttribute(part, Kora::Attr::Desc(Kora::UString("LVTRANS_OUTPUT"), Kora::Attr::String),
                                      &attr);
}

constexpr const char* kTemplate =
    "# translator settings\n"
    "OutputDirectory = \"somewhere\"\n"
    "structureOption = \"PER_PART\"\n"
    "pmiOption = \"PART_AND_ASM\"\n"
    "advancedMaterials = \"NONE\"\n"
    "  autoNameSanitize = true\n"
    "autoLowLODgeneration = true\n"
    "numLODs = 3\n"
    "getQVBodyNames = false\n"
    "appendItemName = true\n"
    "doWireframe = false\n"
    "includeInvisible = false\n"
    "getAttributes = false\n"
    "activateDimPMI  = true\n";

// The template as each format writes it: only materials, invisible objects and attributes differ.
std::string ExpectedTessConfig(const char* materials, bool invisible, bool attributes) {
  return std::string("# translator settings\n") +
         "OutputDirectory = \"./\"\n"
         "structureOption = \"MIMIC\"\n"
         "pmiOption = \"NONE\"\n"
         "advancedMaterials = \"" + materials + "\"\n"
         "autoNameSanitize = false\n"
         "autoLowLODgeneration = false\n"
         "numLODs = 1\n"
         "getQVBodyNames = true\n"
         "appendItemName = false\n"
         "doWireframe = false\n"
         "includeInvisible = " + (invisible ? "true" : "false") + "\n"
         "getAttributes = " + (attributes ? "true" : "false") + "\n"
         "activateDimPMI  = false\n";
}

class ExportFiles : public translate_test::TranslateTest {
 protected:
  void SetUp() override {
    TranslateTest::SetUp();
    saved_directory_ = fs::current_path();
    const std::string base = dir_ + "/install";
    fs::create_directories(base + "/lvtrans");
    std::ofstream(base + "/lvtrans/tessQK.config", std::ios::binary) << kTemplate;
    setenv("QKII_BASE_DIR", base.c_str(), 1);
    out_ = dir_ + "/out";
    fs::create_directories(out_);
  }
  void TearDown() override {
    fs::current_path(saved_directory_);
    unsetenv("QKII_BASE_DIR");
    LDR_refuse_module(nullptr, false);
    Kora::Part::AdapterMessageHandler::DeleteIntance();
    TranslateTest::TearDown();
  }

  // The assembly: the part's strip of two triangles and a wheel part's strip of one, placed 100 mm
  // along x and turned a quarter about z. The part is the display and the work part.
  void MakeAssembly() {
    own_ = {MakeStrip(part_, 2)};
    wheel_ = PART_create((dir_ + "/wheel.prt").c_str(), PART_UNITS_MM);
    wheel_strip_ = MakeStrip(wheel_, 1);
    const double placement[16] = {0, -1, 0, 100, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    ASSY_create_component(part_, wheel_, "WHEEL", placement, nullptr);
    CONTEXT_set_display_part(part_);
    CONTEXT_set_work_part(part_);
  }

  // The assembly's box in metres: the part's strip over x 0..2, the wheel's turned to x -0.9..0.1.
  static mesh_readback::Box AssemblyBox() { return {{-0.9, 0, 0}, {2, 1, 0.5}}; }

  // Exports and checks that the session, the default directory and the disk are as before.
  void ExportLeavingNoTrace(ExportFileBase& exporter) {
    const int marks = UNDO_QK_ask_mark_count();
    const fs::path before = fs::current_path();
    exporter.Translate();
    ExpectNoTrace(marks, before);
  }

  void ExpectNoTrace(int marks, const fs::path& before) {
    EXPECT_EQ(UNDO_QK_ask_mark_count(), marks);
    EXPECT_EQ(fs::current_path(), before);
    EXPECT_FALSE(HasTranslatorNote(part_)) << "what the translator did is undone";
    // Anywhere below the test's directory: a temporary directory made in the wrong place is
    // left nested in another one.
    for (const auto& entry : fs::recursive_directory_iterator(dir_)) {
      EXPECT_FALSE(entry.is_directory() && entry.path().filename().string().rfind("kq", 0) == 0)
          << "temporary directory left: " << entry.path();
    }
  }

  // A whole-part OBJ export of the part into the output directory.
  std::unique_ptr<ExportFileBase> WholePartObj(const char* leaf, Kora::Lcxml::ConfigurationOptionsWavefrontObj* options,
                                               double chord_tolerance) {
    return std::make_unique<ExportFileWavefrontObj>(part_, std::vector<tag_t>{},
                                                    Kora::UString((out_ + "/" + leaf).c_str()), chord_tolerance, 15.0,
                                                    options, nullptr);
  }

  fs::path saved_directory_;
  std::string out_;
  std::vector<tag_t> own_;
  tag_t wheel_ = NULL_TAG;
  tag_t wheel_strip_ = NULL_TAG;
};

TEST_F(ExportFiles, EachExporterHandsTheTranslatorItsRecordAndTessellationFile) {
  MakeAssembly();
  PART_set_modeling_facet_limits(part_, {true, 4.0, false, 9.0});
  const tag_t second = MakeStrip(part_, 1);
  const tag_t part_occ = OCC_ask_children_of_part_occ(OCC_ask_root_part_occ(part_)).at(0);
  const tag_t wheel_occurrence = OCC_find_occurrence(part_occ, wheel_strip_, true);
  ASSERT_NE(wheel_occurrence, NULL_TAG);
  const std::vector<tag_t> objects = {own_[0], wheel_occurrence, second};

  Kora::Lcxml::ConfigurationOptionsIfc ifc;
  Kora::Lcxml::ConfigurationOptionsWavefrontObj obj;
  struct Case {
    const char* what;
    std::function<std::unique_ptr<ExportFileBase>(Handed*, tag_t, std::vector<tag_t>)> make;
    int format;
    bool mesh_switch;
    std::string tess_config;
  };
  const Case cases[] = {
      {"3MF",
       [&](Handed* h, tag_t p, std::vector<tag_t> o) {
         return std::make_unique<Recording<ExportFile3mf>>(h, p, o, Kora::UString((out_ + "/a.3mf").c_str()), 0.5,
                                                            15.0, true, false);
       },
       2, false, ExpectedTessConfig("HIGH", true, false)},
      {"IFC",
       [&](Handed* h, tag_t p, std::vector<tag_t> o) {
         return std::make_unique<Recording<ExportFileIfc>>(h, p, o, Kora::UString((out_ + "/a.ifc").c_str()), 0.5,
                                                            15.0, &ifc, nullptr);
       },
       5, true, ExpectedTessConfig("NONE", false, true)},
      {"OBJ",
       [&](Handed* h, tag_t p, std::vector<tag_t> o) {
         return std::make_unique<Recording<ExportFileWavefrontObj>>(
             h, p, o, Kora::UString((out_ + "/a.obj").c_str()), 0.5, 15.0, &obj, nullptr);
       },
       4, true, ExpectedTessConfig("NONE", false, false)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A set of objects: grouped by owning part or, for an occurrence, by its part occurrence.
    Handed handed;
    ExportLeavingNoTrace(*c.make(&handed, NULL_TAG, objects));
    ASSERT_EQ(handed.calls, 1);
    EXPECT_EQ(handed.tess_config, c.tess_config);
    const RecordBytes& b = handed.bytes;
    EXPECT_EQ(b[10], 1);
    EXPECT_EQ(At<int32_t>(b, 72), c.format);
    EXPECT_EQ(b[76], c.mesh_switch ? 1 : 0);
    const std::vector<std::pair<tag_t, std::vector<tag_t>>> grouped = {{part_, {own_[0], second}},
                                                                       {part_occ, {wheel_occurrence}}};
    auto sorted = grouped;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(handed.objects, sorted);
    // Only the 3MF exporter passes its tolerances and the work part's facet limits that apply.
    const bool threemf = c.format == 2;
    EXPECT_EQ(At<double>(b, 32), threemf ? 0.5 : 0.0);
    EXPECT_EQ(At<double>(b, 40), threemf ? 15.0 : 0.0);
    EXPECT_EQ(At<double>(b, 48), threemf ? 4.0 : 0.0);
    EXPECT_EQ(b[64], threemf ? 1 : 0);
    EXPECT_EQ(At<double>(b, 56), 0.0) << "a limit that does not apply is not read";
    EXPECT_EQ(b[65], 0);

    // A whole part: the defaults, but for the mesh switch of IFC and OBJ.
    Handed whole;
    ExportLeavingNoTrace(*c.make(&whole, part_, {}));
    RecordBytes expected = BytesOf(LVTRANS_export_nonJT_options_s());
    expected[76] = c.mesh_switch ? 1 : 0;
    const std::pair<size_t, size_t> fields[] = {{0, 11}, {32, 34}, {72, 4}, {76, 1}};  // offset, width
    for (const auto& [offset, width] : fields) {
      EXPECT_EQ(std::memcmp(whole.bytes.data() + offset, expected.data() + offset, width), 0) << offset;
    }
    EXPECT_TRUE(whole.objects.empty());
  }
}

TEST_F(ExportFiles, EachExporterSetsItsAdapterOptions) {
  MakeAssembly();
  PART_set_modeling_facet_limits(part_, {true, 4.0, true, 2.0});
  const tag_t inch = PART_create((dir_ + "/inch.prt").c_str(), PART_UNITS_INCH);
  MakeStrip(inch, 1);
  CONTEXT_set_work_part(part_);
  Kora::Lcxml::ConfigurationOptionsIfc ifc4;
  ifc4.m_fileFormat = 1;
  Kora::Lcxml::ConfigurationOptionsWavefrontObj micrometres, unknown_units;
  micrometres.m_units = 5;
  micrometres.m_flags = 2;
  unknown_units.m_units = 7;
  const std::string messages = dir_ + "/install/lvtrans/3mfAdapterMessages.txt";
  struct Expected {
    const char* key;
    const char* value;  // null: left unset
  };
  struct Case {
    const char* what;
    std::function<std::unique_ptr<ExportFileBase>()> make;
    std::vector<Expected> options;
    int assertions;
  };
  const std::string threemf_file = out_ + "/a.3mf";
  const Case cases[] = {
      {"3MF in a millimetre work part, with setters",
       [&] {
         auto e = std::make_unique<ExportFile3mf>(part_, std::vector<tag_t>{}, Kora::UString(threemf_file.c_str()),
                                                  -0.5, 15.0, true, true);
         e->SetMetadata(Kora::Part::Export3MFMetadataKey::Title, Kora::UString("Wheel <1>"));
         e->SetMetadata(Kora::Part::Export3MFMetadataKey::Designer, Kora::UString(""));
         e->SetOutputUnit(7);
         e->SetPrintTicketURI(Kora::UString(""));
         e->SetThumbnailImagePath(Kora::UString("thumb.png"));
         return e;
       },
       {{"adapters/3MF/FlattenAssembly", "false"},
        {"adapters/3MF/3MFWriter/OutputDir", out_.c_str()},
        {"adapters/3MF/3MFWriter/PreferJTFacets", "false"},
        {"adapters/3MF/3MFWriter/CurveChordTol", "0.000500"},
        {"adapters/3MF/3MFWriter/CurveChordAngTol", "0.261799"},
        {"adapters/3MF/3MFWriter/IsMaxFacetWidth", "true"},
        {"adapters/3MF/3MFWriter/MaxFacetWidth", "0.004000"},
        {"adapters/3MF/3MFWriter/IsCurveChordMax", "true"},
        {"adapters/3MF/3MFWriter/CurveChordMax", "0.002000"},
        {"adapters/3MF/logging/MessageFileName", messages.c_str()},
        {"adapters/3MF/3MFWriter/3mfTitle", "Wheel <1>"},
        {"adapters/3MF/3MFWriter/3mfDesigner", ""},
        {"adapters/3MF/3MFWriter/OutputUnits", ""},
        {"adapters/3MF/3MFWriter/PrintTicketURI", nullptr},
        {"adapters/3MF/3MFWriter/ThumbnailImagePath", "thumb.png"}},
       0},
      {"IFC4 of an inch root part",
       [&] {
         CONTEXT_set_display_part(inch);
         return std::make_unique<ExportFileIfc>(inch, std::vector<tag_t>{}, Kora::UString((out_ + "/a.ifc").c_str()),
                                                0.01, 15.0, &ifc4, "/logs/ifc.log");
       },
       {{"adapters/IFC/IFCWriter/OutputUnits", "INCHES"},
        {"adapters/IFC/IFCWriter/IfcOriginatingSystem", "QV42.0.0.1"},
        {"adapters/IFC/IFCWriter/IfcFileFormat", "ifc4"},
        {"adapters/IFC/IFCWriter/TranslateQYBrepAsFacets", "false"},
        {"adapters/IFC/IFCWriter/ExportFacetsAsTriangulatedFaceSet", "true"},
        {"adapters/IFC/IFCWriter/CurveChordTol", "0.010000000"},
        {"adapters/IFC/IFCWriter/MaxFacetWidth", "0.020000"},
        {"adapters/IFC/logging/LogFileName", "/logs/ifc.log"}},
       0},
      {"OBJ in micrometres, flattened, without a log file",
       [&] { return WholePartObj("a.obj", &micrometres, 0.5); },
       {{"adapters/OBJ/OBJWriter/OutputDir", out_.c_str()},
        {"adapters/OBJWriter/ObjExportUnits", "MICROMETERS"},
        {"adapters/OBJWriter/CurveChordTol", "500.000000000"},
        {"adapters/OBJWriter/MinFacetWidth", "1000.000000"},
        {"adapters/OBJ/FlattenAssembly", "true"},
        {"adapters/OBJ/logging/LogFileName", nullptr}},
       0},
      {"OBJ in units it does not know",
       [&] { return WholePartObj("b.obj", &unknown_units, 0.5); },
       {{"adapters/OBJWriter/ObjExportUnits", "MILLIMETERS"}, {"adapters/OBJWriter/CurveChordTol", "0.500000000"}},
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int assertions = ERROR_ask_reported_assertions();
    std::unique_ptr<ExportFileBase> exporter = c.make();
    exporter->Translate();
    EXPECT_EQ(ERROR_ask_reported_assertions() - assertions, c.assertions);
    const QKLCXML_adapter_config_t config = exporter->AskAdapterConfiguration();
    ASSERT_NE(config, 0);
    for (const Expected& e : c.options) {
      const char* value = LCXML_configuration_ask_option(config, e.key);
      if (e.value == nullptr) {
        EXPECT_EQ(value, nullptr) << e.key;
      } else {
        EXPECT_STREQ(value, e.value) << e.key;
      }
    }
  }
  // The inch root part's export went through the same unit texts as its file.
  EXPECT_NE(mesh_readback::Text(out_ + "/a.ifc").find("IFCCONVERSIONBASEDUNIT"), std::string::npos);
}

TEST_F(ExportFiles, FilesOfASmallAssemblyReadBack) {
  MakeAssembly();
  Kora::Lcxml::ConfigurationOptionsIfc ifc2x3;
  Kora::Lcxml::ConfigurationOptionsWavefrontObj millimetres;
  const std::string obj = out_ + "/assembly.obj", threemf = out_ + "/assembly.3mf", ifc = out_ + "/assembly.ifc";
  ExportFileWavefrontObj to_obj(part_, {}, Kora::UString(obj.c_str()), 0.1, 15.0, &millimetres, nullptr);
  ExportFile3mf to_3mf(part_, {}, Kora::UString(threemf.c_str()), 0.1, 15.0, true, true);
  ExportFileIfc to_ifc(part_, {}, Kora::UString(ifc.c_str()), 0.1, 15.0, &ifc2x3, nullptr);
  for (ExportFileBase* exporter : std::initializer_list<ExportFileBase*>{&to_obj, &to_3mf, &to_ifc}) {
    ExportLeavingNoTrace(*exporter);
  }
  // Two meshes: the part's strip (five distinct corners) and the wheel's triangle, in millimetres.
  for (const std::string& file : {obj, threemf, ifc}) {
    SCOPED_TRACE(file);
    const mesh_readback::Found found = mesh_readback::Import(file);
    EXPECT_EQ(found.meshes, 2u);
    EXPECT_EQ(found.vertices, 8u);
    EXPECT_EQ(found.triangles, 3u);
    mesh_readback::ExpectBox(found, AssemblyBox(), 1000.0);
  }
  EXPECT_EQ(mesh_readback::PackageEntries(threemf),
            (std::vector<std::string>{"[Content_Types].xml", "_rels/.rels", "3D/3dmodel.model"}));
  const std::string text = mesh_readback::Text(ifc);
  auto counts = mesh_readback::CountByType(mesh_readback::ParsePart21(text));
  EXPECT_NE(text.find("FILE_SCHEMA(('IFC2X3'));"), std::string::npos);
  EXPECT_NE(text.find("'QV42.0.0.1'"), std::string::npos);
  EXPECT_EQ(counts["IFCFACETEDBREP"], 2);
  EXPECT_EQ(counts["IFCFACE"], 3);
  // The same exporter runs again, from a fresh temporary directory.
  fs::remove(obj);
  ExportLeavingNoTrace(to_obj);
  EXPECT_EQ(mesh_readback::Import(obj).triangles, 3u);

  // The same two meshes chosen as objects: the wheel's occurrence is where the assembly shows it.
  const tag_t part_occ = OCC_ask_children_of_part_occ(OCC_ask_root_part_occ(part_)).at(0);
  const std::vector<tag_t> objects = {own_[0], OCC_find_occurrence(part_occ, wheel_strip_, true)};
  const std::string chosen = out_ + "/chosen.obj";
  ExportFileWavefrontObj to_chosen(NULL_TAG, objects, Kora::UString(chosen.c_str()), 0.1, 15.0, &millimetres, nullptr);
  ExportLeavingNoTrace(to_chosen);
  const mesh_readback::Found found = mesh_readback::Import(chosen);
  EXPECT_EQ(found.triangles, 3u);
  mesh_readback::ExpectBox(found, AssemblyBox(), 1000.0);
}

// The export's own mark and the translation's are set with the one visibility value both are
// given, the host's visible one; neither outlives the export.
TEST_F(ExportFiles, TheExportsMarksAreSetVisibleAndGoWithTheExport) {
  MakeAssembly();
  static std::vector<std::string> visible;
  visible.clear();
  int id = 0;
  ASSERT_EQ(UNDO_QK_register_misc_cb(
                UNDO_QK_MISC_MARK_SET, UNDO_QK_ANY_MARK, UNDO_QK_visible,
                [](int mark, void*) {
                  visible.emplace_back(UNDO_QK_ask_mark_name(mark));
                  return 0;
                },
                nullptr, &id),
            0);
  Kora::Lcxml::ConfigurationOptionsWavefrontObj millimetres;
  ExportFileWavefrontObj to_obj(part_, {}, Kora::UString((out_ + "/marks.obj").c_str()), 0.1, 15.0, &millimetres,
                                nullptr);
  ExportLeavingNoTrace(to_obj);
  UNDO_QK_unregister_misc_cb(id);
  EXPECT_EQ(visible, (std::vector<std::string>{"ExportFile temp mark", "LVTRANS mark"}));
}

TEST_F(ExportFiles, FailuresReachTheCallerWithTheirCodesAndLeaveNoTrace) {
  MakeAssembly();
  Kora::Lcxml::ConfigurationOptionsIfc ifc;
  Kora::Lcxml::ConfigurationOptionsWavefrontObj obj;
  fs::create_directories(out_ + "/taken.obj");
  fs::create_directories(out_ + "/taken.3mf");
  LISTING_WINDOW_clear();
  struct Case {
    const char* what;
    std::function<std::unique_ptr<ExportFileBase>()> make;
    const char* refused_library;
    const char* translator_failure;
    int code;
    bool no_document = false;
  };
  const auto make_obj = [&](const char* leaf) { return [&, leaf] { return WholePartObj(leaf, &obj, 0.1); }; };
  const Case cases[] = {
      {"3MF library missing",
       [&]() -> std::unique_ptr<ExportFileBase> {
         return std::make_unique<ExportFile3mf>(part_, std::vector<tag_t>{}, Kora::UString((out_ + "/a.3mf").c_str()),
                                                0.1, 15.0, true, true);
       },
       "lcxmlAdapter3MF", nullptr, EXPORT_ERR_CANNOT_LOAD_3MF_LIBRARY},
      {"IFC library missing",
       [&]() -> std::unique_ptr<ExportFileBase> {
         return std::make_unique<ExportFileIfc>(part_, std::vector<tag_t>{}, Kora::UString((out_ + "/a.ifc").c_str()),
                                                0.1, 15.0, &ifc, nullptr);
       },
       "lcxmlAdapterIFC", nullptr, EXPORT_ERR_CANNOT_LOAD_IFC_LIBRARY},
      {"OBJ library missing", make_obj("a.obj"), "lcxmlAdapterOBJ", nullptr, EXPORT_ERR_CANNOT_LOAD_OBJ_LIBRARY},
      {"translator fails", make_obj("a.obj"), nullptr, "4321", EXPORT_ERR_TRANSLATE_FAILED},
      {"translator answers success without a document", make_obj("a.obj"), nullptr, nullptr,
       EXPORT_ERR_TRANSLATE_FAILED, true},
      {"adapter cannot write the file", make_obj("taken.obj"), nullptr, nullptr, EXPORT_ERR_TRANSLATE_FAILED},
      {"3MF adapter cannot write the file",
       [&]() -> std::unique_ptr<ExportFileBase> {
         return std::make_unique<ExportFile3mf>(part_, std::vector<tag_t>{},
                                                Kora::UString((out_ + "/taken.3mf").c_str()), 0.1, 15.0, false, true);
       },
       nullptr, nullptr, EXPORT_ERR_TRANSLATE_FAILED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<ExportFileBase> exporter = c.make();
    if (c.refused_library != nullptr) {
      // A library loaded by an earlier export stays loaded until the host unloads it.
      exporter->UnloadAdapterLibrary();
      EXPECT_EQ(LDR_find_image_by_name(c.refused_library, 0), nullptr);
      LDR_refuse_module(c.refused_library, true);
    }
    ASSERT_EQ(LVTRANS_QK_update_config_option("failTranslationWithCode", c.translator_failure ? c.translator_failure : "0"),
              0);
    ASSERT_EQ(LVTRANS_QK_update_config_option("translateWithoutDocument", c.no_document ? "1" : "0"), 0);
    const int marks = UNDO_QK_ask_mark_count();
    const fs::path before = fs::current_path();
    try {
      exporter->Translate();
      ADD_FAILURE() << "the export succeeded";
    } catch (const Kora::Error::Exception& e) {
      EXPECT_EQ(e.askCode(), c.code) << e.askMessage();
    }
    ExpectNoTrace(marks, before);
    LDR_refuse_module(nullptr, false);
  }
  // The 3MF adapter's error reached the listing window through the exporter's callbacks, although
  // it was made not to show messages.
  EXPECT_TRUE(Kora::Part::AdapterMessageHandler::GetInstance()->IsErrorMessageReceived());
  EXPECT_NE(LISTING_WINDOW_ask_contents().find("Error: "), std::string::npos) << LISTING_WINDOW_ask_contents();
  EXPECT_FALSE(fs::exists(out_ + "/a.obj"));
}

TEST_F(ExportFiles, ACopyOwnsItsTessellationSettings) {
  Kora::Lcxml::ConfigurationOptionsWavefrontObj obj;
  ExportFileWavefrontObj original(part_, {7, 8}, Kora::UString("/x/a.obj"), 0.1, 15.0, &obj, "log");
  ExportFileWavefrontObj copy = original;
  original.PopulateTessConfigOption();
  EXPECT_EQ(original.AskTessConfigOptions().m_numLODs, 1);
  EXPECT_EQ(copy.AskTessConfigOptions().m_numLODs, 3) << "the copy keeps the defaults it was made with";
  EXPECT_EQ(copy.AskObjects(), (std::vector<tag_t>{7, 8}));
  EXPECT_EQ(copy.AskOutputFileName().str(), "/x/a.obj");
  copy = original;
  EXPECT_EQ(copy.AskTessConfigOptions().m_numLODs, 1);
  EXPECT_NE(&copy.AskTessConfigOptions(), &original.AskTessConfigOptions());
}

TEST_F(ExportFiles, WithDebuggingTheLcxmlDataIsKeptBesideTheFileAndTheChoicesLogged) {
  MakeAssembly();
  RDEBUG__enabled = true;
  RDEBUG_set_flag("EXPORT_RETAIN_LCXML", 1);
  const std::string file = out_ + "/kept.3mf";
  ExportFile3mf exporter(part_, {}, Kora::UString(file.c_str()), 0.1, 15.0, true, true);
  ExportLeavingNoTrace(exporter);
  EXPECT_EQ(mesh_readback::Import(file).triangles, 3u);
  const std::string kept = mesh_readback::Text(out_ + "/kept.lcxml");
  EXPECT_EQ(Count(kept, "<Mesh"), 2) << kept.substr(0, 200);
  EXPECT_EQ(Count(kept, "name=\"kept.jt\""), 1) << "the translator is named the output's JT file";
  EXPECT_EQ(Count(SYSLOG_ask_contents(), "Adapter Config Option: adapters/3MF/FlattenAssembly: false \n"), 1);
}

TEST_F(ExportFiles, AnOutputFileInAMissingDirectoryIsWrittenInTheDefaultDirectory) {
  MakeAssembly();
  const std::string cwd = dir_ + "/cwd";
  fs::create_directories(cwd);
  fs::current_path(cwd);
  Kora::Lcxml::ConfigurationOptionsWavefrontObj obj;
  ExportFileWavefrontObj exporter(part_, {}, Kora::UString((dir_ + "/missing/model.obj").c_str()), 0.1, 15.0, &obj,
                                  nullptr);
  exporter.Translate();
  EXPECT_EQ(fs::current_path(), fs::path(cwd));
  EXPECT_EQ(mesh_readback::Import(cwd + "/model.obj").triangles, 3u);
  EXPECT_FALSE(fs::exists(dir_ + "/missing"));
  for (const auto& entry : fs::directory_iterator(cwd)) EXPECT_FALSE(entry.is_directory()) << entry.path();
}

TEST_F(ExportFiles, AnOutputNameRelativeToTheDefaultDirectoryIsWrittenThere) {
  MakeAssembly();
  fs::current_path(dir_);
  Kora::Lcxml::ConfigurationOptionsWavefrontObj obj;
  for (const char* name : {"./rel.obj", "out/rel.obj", "out/./rel.obj", "out/../out/rel.obj"}) {
    SCOPED_TRACE(name);
    fs::remove(dir_ + "/" + name);
    ExportFileWavefrontObj exporter(part_, {}, Kora::UString(name), 0.1, 15.0, &obj, nullptr);
    ExportLeavingNoTrace(exporter);
    EXPECT_EQ(mesh_readback::Import(dir_ + "/" + name).triangles, 3u);
  }
}

TEST_F(ExportFiles, AnOutputNameWithoutAFilePartFailsBeforeTranslating) {
  MakeAssembly();
  Kora::Lcxml::ConfigurationOptionsWavefrontObj obj;
  Handed handed;
  Recording<ExportFileWavefrontObj> exporter(&handed, part_, std::vector<tag_t>{},
                                             Kora::UString((out_ + "/").c_str()), 0.1, 15.0, &obj, nullptr);
  const int marks = UNDO_QK_ask_mark_count();
  const fs::path before = fs::current_path();
  try {
    exporter.Translate();
    ADD_FAILURE() << "an export that writes nothing succeeded";
  } catch (const Kora::Error::Exception& e) {
    EXPECT_EQ(e.askCode(), EXPORT_ERR_TRANSLATE_FAILED);
    EXPECT_NE(e.askMessage().find("names no file"), std::string::npos) << e.askMessage();
  }
  EXPECT_EQ(handed.calls, 0) << "the translator is not reached";
  ExpectNoTrace(marks, before);
}

TEST_F(ExportFiles, TheTemporaryDirectoryIsNeverOneThatWasThere) {
  fs::create_directories(out_ + "/kqtaken/kept");
  std::ofstream(out_ + "/kqfile") << "x";
  std::vector<std::string> names = {"kqtaken", "kqfile", "kqfresh"};
  size_t next = 0;
  const auto from_list = [&](std::string* name) {
    *name = names.at(next++ % names.size());
    return 0;
  };
  EXPECT_EQ(Kora::Part::CreateTemporaryDirectory(out_, from_list), out_ + "/kqfresh");
  EXPECT_TRUE(fs::is_directory(out_ + "/kqfresh"));
  EXPECT_TRUE(fs::is_directory(out_ + "/kqtaken/kept"));

  // Names that are all taken, and a source that cannot name: errors, and nothing made.
  names = {"kqtaken", "kqfile"};
  const std::function<int(std::string*)> failing = [](std::string*) { return CFI_ERR_NAME_TOO_LONG; };
  const std::pair<std::function<int(std::string*)>, int> sources[] = {{from_list, CFI_ERR_IO},
                                                                      {failing, CFI_ERR_NAME_TOO_LONG}};
  for (const auto& [source, code] : sources) {
    try {
      Kora::Part::CreateTemporaryDirectory(out_, source);
      ADD_FAILURE() << "a directory was made";
    } catch (const Kora::Error::Exception& e) {
      EXPECT_EQ(e.askCode(), code) << e.askMessage();
    }
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(out_), fs::directory_iterator()), 3);
}

}  // namespace
