// Transmit export and import of host solids: an assembly of bodies and a single body come back
// with their geometry, names and topology identifiers in every file kind; damaged files fail
// clearly and leave the model as it was; the file kind is read from the header.
#include <es_solids.h>
#include <frustrum.h>
#include <gemkor/gemkor.h>
#include <gemkor/ki_assembly.h>
#include <gemkor/qw_assembly.h>
#include <gemkor/qw_query_ki.h>
#include <gemkor/qx_att_labels.h>
#include <gtest/gtest.h>
#include <kora/assy.h>
#include <kora/cfi.h>
#include <kora/checksum_stream.h>
#include <kora/cm_qk_bodies.h>
#include <kernel/legacy/curve_convert.h>
#include <kora/context.h>
#include <kora/curve_entities.h>
#include <kora/error.h>
#include <kora/es_entity_display.h>
#include <kora/facet_edges.h>
#include <kora/feature_update.h>
#include <kora/features.h>
#include <kora/import_body.h>
#include <kora/mach.h>
#include <kora/modl_facet_topology.h>
#include <kora/monikers.h>
#include <kora/occ.h>
#include <kora/occ_parts.h>
#include <kora/obj_names.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/part_file.h>
#include <kora/part_files.h>
#include <kora/part_history.h>
#include <kora/part_sil.h>
#include <kora/part_stripped_name.h>
#include <kora/qkmgr_files.h>
#include <kora/replace.h>
#include <kora/sm.h>
#include <kora/undo.h>
#include <kora/undo_qg.h>
#include <qx_display_attributes.h>
#include <qx_transmit.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/solids_fixture.h"

namespace {

using solids_fixture::SolidEntities;
using solids_fixture::SolidsTest;

std::vector<int> Kernel(QW_ERROR_code_t (*ask)(int, int*, int**), int entity) {
  int n = 0;
  int* tags = nullptr;
  EXPECT_EQ(ask(entity, &n, &tags), 0);
  std::vector<int> out(tags, tags + n);
  QW_MEMORY_free(tags);
  return out;
}

double Volume(int body) {
  QW_TOPOL_mass_props_s p{};
  EXPECT_EQ(QW_TOPOL_eval_mass_props(1, &body, 0.0, nullptr, &p), 0);
  return p.amount;
}

std::vector<int> Identifiers(int body) {
  std::vector<int> out;
  for (auto ask : {QW_BODY_ask_faces, QW_BODY_ask_edges}) {
    for (int t : Kernel(ask, body)) {
      int id = 0;
      EXPECT_EQ(QW_ENTITY_ask_identifier(t, &id), 0);
      out.push_back(id);
    }
  }
  return out;
}

std::string Name(int kernel_body) {
  Kora::UString name;
  QX_get_name(kernel_body, &name);
  return name.str();
}

int SessionBodies() {
  int n = 0;
  QW_SESSION_ask_parts(&n, nullptr);
  return n;
}

std::string Read(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void Write(const std::string& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// The one top-level part (a body or an assembly) of a transmit file, received into the current
// partition; 0 (and a test failure) when the file does not hold exactly one.
int ReceiveOne(const std::string& file, int format) {
  QW_PART_receive_o_s options;
  options.transmit_format = format;
  int n = 0;
  int* parts = nullptr;
  const QW_ERROR_code_t code = QW_PART_receive(file.c_str(), &options, &n, &parts);
  const int part = code == 0 && n == 1 ? parts[0] : 0;
  if (parts != nullptr) QW_MEMORY_free(parts);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(n, 1);
  return part;
}

int AttribsOf(int body, int which) {
  int n = 0;
  int* attribs = nullptr;
  EXPECT_EQ(QW_PART_ask_all_attribs(body, QX_ATT_ask_attdef(which), &n, &attribs), 0);
  QW_MEMORY_free(attribs);
  return n;
}

std::map<int, int> g_labelled;  // kernel tag -> host tag, as the filter saw them
int Filter(tag_t host, int kernel) {
  g_labelled[kernel] = static_cast<int>(host);
  return 0;
}

class TransmitFileTest : public SolidsTest, public ::testing::WithParamInterface<const char*> {
 protected:
  struct Made {
    SolidEntities entities;
    double volume;
    std::vector<int> identifiers;
    std::string name;
  };
  Made Solid(int kernel_body, int id, const char* name) {
    Made m{MakeSolids(kernel_body, id), Volume(kernel_body), Identifiers(kernel_body), name};
    OM_set_object_name(m.entities.body, name);
    return m;
  }
  std::vector<tag_t> Import(const std::string& file, bool* incomplete = nullptr) {
    int n = 0;
    tag_t* solids = nullptr;
    const bool result = QX_import(part_, file.c_str(), false, false, &n, &solids);
    if (incomplete) *incomplete = result;
    std::vector<tag_t> out(solids, solids + n);
    SM_free(solids);
    return out;
  }
};

TEST_P(TransmitFileTest, AnAssemblyOfBodiesComesBackWithGeometryNamesAndIdentifiers) {
  const std::vector<Made> made = {Solid(MakeBlock(), 11, "first block"), Solid(MakeCylinder(), 12, "the rod")};
  const std::string file = FileName((std::string("assembly") + GetParam()).c_str());
  const tag_t objects[] = {made[0].entities.body, made[1].entities.body};
  const int bodies_before = SessionBodies();
  g_labelled.clear();
  int n_unexported = -1;
  QF_QG_unexported_s* unexported = nullptr;
  QX_export_filtered(objects, 2, file.c_str(), true, false, 0, Filter, &n_unexported, &unexported);
  EXPECT_EQ(n_unexported, 0);
  EXPECT_EQ(unexported, nullptr);

  // Every body, face and edge with a host entity was labelled, and the labels are gone again.
  size_t expected_labels = 0;
  for (const Made& m : made) expected_labels += 1 + m.entities.faces.size() + m.entities.edges.size();
  EXPECT_EQ(g_labelled.size(), expected_labels);
  EXPECT_EQ(g_labelled[made[1].entities.kernel_body], static_cast<int>(made[1].entities.body));
  EXPECT_EQ(SessionBodies(), bodies_before) << "the export leaves no kernel body behind";
  for (const Made& m : made) EXPECT_EQ(AttribsOf(m.entities.kernel_body, QX_ATT_identity), 0);

  const std::string bytes = Read(file);
  ASSERT_NE(bytes.find("\n**END_OF_HEADER"), std::string::npos);
  const std::string ext = GetParam();
  const bool binary = ext == ".k_b" || ext == ".kmt_bin";
  EXPECT_EQ(QX_transmit_bytes_are_binary(bytes.data(), static_cast<int>(std::min<size_t>(bytes.size(), 1024))), binary);

  const tag_t work = CONTEXT_ask_work_part();
  bool incomplete = true;
  const std::vector<tag_t> solids = Import(file, &incomplete);
  EXPECT_FALSE(incomplete);
  EXPECT_EQ(CONTEXT_ask_work_part(), work);
  ASSERT_EQ(solids.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const int body = ES_solid_ask_gemkor_tag(solids[i]);
    ASSERT_NE(body, 0);
    EXPECT_NE(body, made[i].entities.kernel_body);
    EXPECT_NEAR(Volume(body), made[i].volume, 1e-9 * made[i].volume);
    EXPECT_EQ(Identifiers(body), made[i].identifiers);
    EXPECT_EQ(Name(body), made[i].name);
    EXPECT_EQ(AttribsOf(body, QX_ATT_identity), 0) << "identity labels are the file's, not the model's";
  }
}

TEST_P(TransmitFileTest, OneBodyTravelsAloneAsAStrippedCopy) {
  const Made block = Solid(MakeBlock(), 21, "alone");
  const std::string file = FileName((std::string("one") + GetParam()).c_str());
  const int bodies_before = SessionBodies();
  QX_export(&block.entities.body, 1, file.c_str(), false, false, 0);
  EXPECT_EQ(SessionBodies(), bodies_before);
  const std::vector<tag_t> solids = Import(file);
  ASSERT_EQ(solids.size(), 1u);
  const int body = ES_solid_ask_gemkor_tag(solids[0]);
  EXPECT_NEAR(Volume(body), block.volume, 1e-9 * block.volume);
  EXPECT_EQ(Identifiers(body), block.identifiers);
  EXPECT_EQ(Name(body), "alone");
}

TEST_P(TransmitFileTest, ADamagedFileFailsClearlyAndLeavesTheModelAsItWas) {
  const Made block = Solid(MakeBlock(), 31, "kept");
  const std::string file = FileName((std::string("good") + GetParam()).c_str());
  QX_export(&block.entities.body, 1, file.c_str(), false, false, 0);
  const std::string good = Read(file);
  const size_t body_at = good.find("\n**END_OF_HEADER");
  ASSERT_NE(body_at, std::string::npos);
  std::string flipped = good;
  flipped[(body_at + good.size()) / 2] ^= 0x10;
  struct Damage {
    const char* what;
    std::string bytes;
    int code;  // 0: any error with a message
  };
  const std::vector<Damage> damaged = {
      {"truncated in the body", good.substr(0, (body_at + good.size()) / 2), 0},
      {"header only", good.substr(0, good.find('\n', body_at + 1) + 1), 0},
      {"one byte changed", flipped, 0},
      {"empty", "", QX_IMPORT_ERR_EMPTY},
  };
  const tag_t work = CONTEXT_ask_work_part();
  // A current kernel partition that is not the target part's, so that one left changed shows.
  int elsewhere = 0;
  ASSERT_EQ(QW_PARTITION_create(&elsewhere), 0);
  ASSERT_EQ(QW_SESSION_set_curr_partition(elsewhere), 0);
  const int undo_partition = UNDO_QG_ask_current_partition();
  const int bodies_before = SessionBodies();
  const size_t objects_before = OM_ask_objects_of_part(part_).size();
  for (const Damage& d : damaged) {
    SCOPED_TRACE(d.what);
    const std::string bad = FileName((std::string("bad") + GetParam()).c_str());
    Write(bad, d.bytes);
    int n = -1;
    tag_t* solids = nullptr;
    try {
      QX_import(part_, bad.c_str(), false, true, &n, &solids);
      ADD_FAILURE() << "a damaged file was imported";
    } catch (const Kora::Error::Exception& e) {
      EXPECT_NE(e.askCode(), 0);
      if (d.code != 0) {
        EXPECT_EQ(e.askCode(), d.code) << e.askMessage();
      }
      EXPECT_FALSE(e.askMessage().empty());
    }
    EXPECT_EQ(n, 0);
    EXPECT_EQ(solids, nullptr);
    EXPECT_EQ(CONTEXT_ask_work_part(), work);
    int current = 0;
    EXPECT_EQ(QW_SESSION_ask_curr_partition(&current), 0);
    EXPECT_EQ(current, elsewhere);
    EXPECT_EQ(UNDO_QG_ask_current_partition(), undo_partition);
    EXPECT_EQ(SessionBodies(), bodies_before);
    EXPECT_EQ(OM_ask_objects_of_part(part_).size(), objects_before);
    EXPECT_EQ(vkierr.context, 9);
  }
  try {
    Import(FileName("missing.k_t"));
    ADD_FAILURE() << "a missing file was imported";
  } catch (const Kora::Error::Exception& e) {
    EXPECT_EQ(e.askCode(), QX_IMPORT_ERR_FILE_NOT_FOUND);
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, TransmitFileTest, ::testing::Values(".k_t", ".kmt_txt", ".k_b", ".kmt_bin"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           std::string name = info.param + 1;
                           for (char& c : name) c = c == '_' ? 'U' : c;
                           return name;
                         });

double LowX(int body) {
  double box[6];
  int ifail = 0;
  KI_enbxen(&body, box, &ifail);
  EXPECT_EQ(ifail, 0);
  return box[0];
}

// Two placed occurrences of one body travel as one copy instanced twice by the occurrences'
// transforms; read back, each instance becomes a solid of its own where its occurrence was.
TEST_F(SolidsTest, OccurrencesOfOneBodyShareOneCopyAndComeBackPlaced) {
  const SolidEntities block = MakeSolids(MakeBlock(), 91);
  const double x0 = LowX(block.kernel_body);
  const double volume = Volume(block.kernel_body);
  const double right[16] = {1, 0, 0, 100, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};  // millimetres
  const double left[16] = {1, 0, 0, -200, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  const tag_t root = PART_create((PART_ask_name(part_) + std::string("_root")).c_str(), PART_UNITS_MM);
  ASSY_create_component(root, part_, "RIGHT", right, "");
  ASSY_create_component(root, part_, "LEFT", left, "");
  const std::vector<tag_t> components = OCC_ask_children_of_part_occ(OCC_ask_root_part_occ(root));
  ASSERT_EQ(components.size(), 2u);
  CONTEXT_set_work_part_quiet(root);
  const tag_t occurrences[] = {OCC_find_occurrence(components[0], block.body, true),
                               OCC_find_occurrence(components[1], block.body, true)};
  const std::string file = FileName("occurrences.k_b");
  const int bodies_before = SessionBodies();
  QX_export(occurrences, 2, file.c_str(), true, false, 0);
  EXPECT_EQ(SessionBodies(), bodies_before);
  EXPECT_EQ(AttribsOf(block.kernel_body, QX_ATT_identity), 0);
  EXPECT_FALSE(MONIKER_body_has_body_id_attrib(block.kernel_body)) << "an occurrence gives its body no moniker";
  {
    Kora::Part::KernelPartitionScope scope(root);
    const int assembly = ReceiveOne(file, QW_transmit_format_binary_2_c);
    ASSERT_NE(assembly, 0);
    std::vector<int> bodies;
    for (int instance : Kernel(QW_ASSEMBLY_ask_instances, assembly)) {
      int body = 0;
      ASSERT_EQ(QW_INSTANCE_ask_part(instance, &body), 0);
      bodies.push_back(body);
    }
    ASSERT_EQ(bodies.size(), 2u);
    EXPECT_EQ(bodies[0], bodies[1]) << "one copy for both occurrences";
    const int received[] = {assembly, bodies[0]};
    QW_ENTITY_delete(2, received);
  }

  int n = 0;
  tag_t* solids = nullptr;
  EXPECT_FALSE(QX_import(root, file.c_str(), false, false, &n, &solids));
  std::vector<double> lows;
  for (int i = 0; i < n; ++i) {
    const int body = ES_solid_ask_gemkor_tag(solids[i]);
    EXPECT_NEAR(Volume(body), volume, 1e-9 * volume);
    lows.push_back(LowX(body));
  }
  SM_free(solids);
  ASSERT_EQ(lows.size(), 2u);
  std::sort(lows.begin(), lows.end());
  EXPECT_NEAR(lows[0], x0 - 0.2, 1e-9);
  EXPECT_NEAR(lows[1], x0 + 0.1, 1e-9);
  EXPECT_EQ(SessionBodies(), bodies_before + 2) << "the unplaced body of the file is gone";
}

// The binary extension decides in any case; the access check stops the export before anything.
TEST_F(SolidsTest, TheFormatFollowsTheExtensionInAnyCaseAndAccessIsChecked) {
  SolidEntities block = MakeSolids(MakeBlock(), 41);
  for (const auto& [leaf, binary] : std::vector<std::pair<const char*, bool>>{
           {"upper.K_B", true}, {"upper.KMT_BIN", true}, {"plain.kmt_txt", false}}) {
    SCOPED_TRACE(leaf);
    const std::string file = FileName(leaf);
    QX_export(&block.body, 1, file.c_str(), false, false, 0);
    const std::string bytes = Read(file);
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(QX_transmit_bytes_are_binary(bytes.data(), static_cast<int>(std::min<size_t>(bytes.size(), 1024))),
              binary);
  }
  PART_SIL_set_access("QK_IP_menu_export_gemkor", false);
  const std::string denied = FileName("denied.k_t");
  try {
    QX_export(&block.body, 1, denied.c_str(), false, false, 0);
    ADD_FAILURE() << "a withdrawn export ran";
  } catch (const Kora::Error::Exception& e) {
    EXPECT_EQ(e.askCode(), PART_SIL_ERR_ACCESS_DENIED);
  }
  PART_SIL_set_access("QK_IP_menu_export_gemkor", true);
  EXPECT_TRUE(Read(denied).empty());
}

TEST(TransmitHeader, TheLineAfterTheHeaderOrTheFirstByteDecides) {
  const std::string header = "**ABCDEFGHIJKLMNOPQRSTUVWXYZ\n**END_OF_HEADER*****\n";
  struct Case {
    const char* what;
    std::string bytes;
    int n_read;
    bool binary;
  };
  const std::vector<Case> cases = {
      {"text after the header", header + "T GEMKOR_TRANSMIT 3\n", -1, false},
      {"binary after the header", header + "GKX1...", -1, true},
      {"no header, text", "T GEMKOR_TRANSMIT 3\n", -1, false},
      {"no header, binary", "GKX1", -1, true},
      {"line after the marker not read", header, static_cast<int>(header.size()), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int n = c.n_read < 0 ? static_cast<int>(c.bytes.size()) : c.n_read;
    // The reader sees only the bytes read: copy them so that a look past them is caught.
    std::vector<char> read(c.bytes.begin(), c.bytes.begin() + std::min<size_t>(n, c.bytes.size()));
    EXPECT_EQ(QX_transmit_bytes_are_binary(read.data(), n), c.binary);
  }
}

// The header names the file, so a file deep in long folders has a header of more than 1024 bytes;
// a text file written there is read back as text.
TEST_F(SolidsTest, ATextFileWithALongHeaderIsReadBackAsText) {
  const SolidEntities block = MakeSolids(MakeBlock(), 45);
  std::string file = FileName("");
  for (char letter : {'a', 'b', 'c', 'd', 'e'}) {
    file += std::string(240, letter) + "/";
    std::filesystem::create_directory(file);
  }
  file += "deep.k_t";
  QX_export(&block.body, 1, file.c_str(), false, false, 0);
  const std::string bytes = Read(file);
  const size_t end = bytes.find("\n**END_OF_HEADER");
  ASSERT_NE(end, std::string::npos);
  ASSERT_GT(end, 1024u);
  int n = 0;
  tag_t* solids = nullptr;
  EXPECT_FALSE(QX_import(part_, file.c_str(), false, false, &n, &solids));
  EXPECT_EQ(n, 1);
  SM_free(solids);
}

// Under data management a managed name is fetched to a local copy, read, and released however the
// import ends; a name data management does not hold is a file not found; with the integration off
// the name is only a file name.
TEST_F(SolidsTest, APartFileOfDataManagementIsFetchedReadAndReleased) {
  const SolidEntities block = MakeSolids(MakeBlock(), 47);
  const std::string file = FileName("held.k_t"), garbage = FileName("garbage.k_t");
  QX_export(&block.body, 1, file.c_str(), false, false, 0);
  Write(garbage, "T not a transmit file");
  const char* spec = "@DB/4711/A";
  const char* broken = "@DB/4712/A";
  ASSERT_EQ(QKMGR_check_in_database_file(spec, file.c_str()), 0);
  ASSERT_EQ(QKMGR_check_in_database_file(broken, garbage.c_str()), 0);
  std::filesystem::remove(file);  // only data management has it now
  auto import_code = [&](const char* name, int* n) {
    tag_t* solids = nullptr;
    *n = 0;
    try {
      QX_import(part_, name, false, false, n, &solids);
    } catch (const Kora::Error::Exception& e) {
      return e.askCode();
    }
    SM_free(solids);
    return 0;
  };
  int n = 0;
  EXPECT_EQ(import_code(spec, &n), QX_IMPORT_ERR_FILE_NOT_FOUND);  // the integration is off

  RTENV_set_qkmanager_active(true);
  EXPECT_EQ(import_code(spec, &n), 0);
  EXPECT_EQ(n, 1);
  EXPECT_NE(import_code(broken, &n), 0);
  EXPECT_EQ(import_code("@DB/4713/A", &n), QX_IMPORT_ERR_FILE_NOT_FOUND);
  // No copy is left out: releasing finds none, and a copy fetched now is the file's contents
  // under the file's extension, gone with its release.
  for (const char* held : {spec, broken}) {
    EXPECT_EQ(REPLACE_release_part_file(REPLACE_FETCH_FOR_READING, 0, held), REPLACE_ERR_NOT_FETCHED);
  }
  char* local = nullptr;
  ASSERT_EQ(REPLACE_get_part_file(REPLACE_FETCH_FOR_READING, spec, &local), 0);
  const std::string copy(local);
  SM_free(local);
  EXPECT_EQ(std::filesystem::path(copy).extension(), ".k_t");
  EXPECT_NE(Read(copy).find("**END_OF_HEADER"), std::string::npos);
  EXPECT_EQ(REPLACE_release_part_file(REPLACE_FETCH_FOR_READING, 0, spec), 0);
  EXPECT_FALSE(std::filesystem::exists(copy));
  RTENV_set_qkmanager_active(false);
  QKMGR_forget_database_files();
}

int PartitionBodies(tag_t part) {
  int n = 0;
  int* bodies = nullptr;
  EXPECT_EQ(QW_PARTITION_ask_bodies(PART_ask_kernel_partition(part), &n, &bodies), 0);
  QW_MEMORY_free(bodies);
  return n;
}

std::vector<int> MonikerIds(int body) {
  std::vector<int> ids;
  for (const MONIKER_body_id_s& id : MONIKER_body_ask_body_id_attrib(body)) ids.push_back(id.id);
  return ids;
}

// An import-body feature keeps the one body of its file; any other feature record leaves the body
// to become a solid of the part; a feature that would get a second body fails with the work part
// and the context word put back.
TEST_F(SolidsTest, AnImportBodyFeatureTakesTheBodyOfItsFile) {
  const SolidEntities block = MakeSolids(MakeBlock(), 51);
  const double volume = Volume(block.kernel_body);
  const std::string one = FileName("one.k_t");
  QX_export(&block.body, 1, one.c_str(), false, false, 0);

  const tag_t feature = IMPORT_body_create_feature(part_, one.c_str());
  const int bodies_before = PartitionBodies(part_);
  const int session_before = SessionBodies();
  EXPECT_TRUE(QX_import_body_of_import_body_frec(FREC_ask_record(feature), one.c_str()));
  const std::vector<tag_t> held = FREC_ask_bodies(feature);
  ASSERT_EQ(held.size(), 1u);
  const int kernel = ES_solid_ask_gemkor_tag(held[0]);
  EXPECT_NE(kernel, block.kernel_body);
  EXPECT_NEAR(Volume(kernel), volume, 1e-9 * volume);
  EXPECT_EQ(PART_ask_part_of_object(held[0]), part_);
  EXPECT_EQ(PartitionBodies(part_), bodies_before + 1);

  // A record that is no import-body feature does not take the body: the import makes its solid.
  const tag_t plain = FREC_create_feature(part_, "EXTRUDE");
  const size_t objects_before = OM_ask_objects_of_part(part_).size();
  EXPECT_TRUE(QX_import_body_of_import_body_frec(FREC_ask_record(plain), one.c_str()));
  EXPECT_TRUE(FREC_ask_bodies(plain).empty());
  EXPECT_EQ(SessionBodies(), session_before + 2);
  EXPECT_GT(OM_ask_objects_of_part(part_).size(), objects_before) << "the solid of the body";

  const SolidEntities rod = MakeSolids(MakeCylinder(), 52);
  const tag_t both[] = {block.body, rod.body};
  const std::string two = FileName("two.k_b");
  QX_export(both, 2, two.c_str(), false, false, 0);
  const tag_t second = IMPORT_body_create_feature(part_, two.c_str());
  const tag_t work = CONTEXT_ask_work_part();
  try {
    QX_import_body_of_import_body_frec(FREC_ask_record(second), two.c_str());
    ADD_FAILURE() << "a feature took two bodies";
  } catch (const Kora::Error::Exception& e) {
    EXPECT_EQ(e.askCode(), IMPORT_BODY_ERR_HOLDS_BODY);
  }
  EXPECT_EQ(FREC_ask_bodies(second).size(), 1u);
  EXPECT_EQ(CONTEXT_ask_work_part(), work);
  EXPECT_EQ(vkierr.context, 9);
}

// Each exported body that is no occurrence travels with its moniker, made for it in its part when
// it had none; the model keeps no trace of that, and a moniker a body has is the one that travels.
// While monikers are not allowed none is made.
TEST_F(SolidsTest, ExportGivesEachBodyAMonikerThatTravelsWithIt) {
  const SolidEntities block = MakeSolids(MakeBlock(), 61);
  const SolidEntities rod = MakeSolids(MakeCylinder(), 62);
  const tag_t both[] = {block.body, rod.body};
  const std::string file = FileName("monikers.k_t");
  QX_export(both, 2, file.c_str(), false, false, 0);
  EXPECT_TRUE(MonikerIds(block.kernel_body).empty()) << "the export leaves the bodies as they were";
  EXPECT_TRUE(MonikerIds(rod.kernel_body).empty());
  auto imported_ids = [&] {
    int n = 0;
    tag_t* solids = nullptr;
    QX_import(part_, file.c_str(), false, false, &n, &solids);
    std::vector<std::vector<int>> ids;
    for (int i = 0; i < n; ++i) ids.push_back(MonikerIds(ES_solid_ask_gemkor_tag(solids[i])));
    SM_free(solids);
    return ids;
  };
  EXPECT_EQ(imported_ids(), (std::vector<std::vector<int>>{{1}, {2}}));

  MONIKER_body_add_body_id_attrib(block.kernel_body, 17, "");
  QX_export(&block.body, 1, file.c_str(), false, false, 0);
  EXPECT_EQ(MonikerIds(block.kernel_body), std::vector<int>{17});
  EXPECT_EQ(imported_ids(), (std::vector<std::vector<int>>{{17}}));

  MONIKER_set_moniker_allowed(false);
  const SolidEntities late = MakeSolids(MakeBlock(), 63);
  QX_export(&late.body, 1, file.c_str(), false, false, 0);
  MONIKER_set_moniker_allowed(true);
  EXPECT_EQ(imported_ids(), (std::vector<std::vector<int>>{{}}));
}

// With linking a file carries the part it came from, on its one body or on the assembly of its
// bodies; read back into that part with the history check it stops, leaving the model as it was,
// while another part or no check reads it.
TEST_F(SolidsTest, AFileWrittenFromThePartIsNotMergedBackIntoIt) {
  PART_add_history(part_, "QV 1872", "host", "user");
  const SolidEntities block = MakeSolids(MakeBlock(), 71);
  const SolidEntities rod = MakeSolids(MakeCylinder(), 72);
  const tag_t both[] = {block.body, rod.body};
  const tag_t other = PART_create((PART_ask_name(part_) + std::string("_other")).c_str(), PART_UNITS_MM);
  CONTEXT_set_work_part(part_);
  for (const int count : {1, 2}) {
    SCOPED_TRACE(count);
    const std::string file = FileName(count == 1 ? "linked.k_t" : "linked_two.k_t");
    QX_export(both, count, file.c_str(), true, false, 0);
    {
      Kora::Part::KernelPartitionScope scope(part_);
      int part = ReceiveOne(file, QW_transmit_format_text_2_c);
      ASSERT_NE(part, 0);
      int cls = 0;
      ASSERT_EQ(QW_ENTITY_ask_class(part, &cls), 0);
      EXPECT_EQ(cls, count == 1 ? QW_CLASS_body : QW_CLASS_assembly);
      int attrib = 0;
      ASSERT_EQ(QW_ENTITY_ask_first_attrib(part, QX_ATT_ask_attdef(QX_ATT_part_definition), &attrib), 0);
      ASSERT_NE(attrib, 0);
      char* name = nullptr;
      char* history = nullptr;
      ASSERT_EQ(QW_ATTRIB_ask_string(attrib, 0, &name), 0);
      ASSERT_EQ(QW_ATTRIB_ask_string(attrib, 1, &history), 0);
      EXPECT_EQ(std::string(name), PART_get_stripped_part_name(part_));
      EXPECT_EQ(std::string(history), PART_ask_part_history_str(part_, '|'));
      QW_MEMORY_free(name);
      QW_MEMORY_free(history);
      int units = 0;
      ASSERT_EQ(QW_ATTRIB_ask_nth_int(attrib, 2, 0, &units), 0);
      EXPECT_EQ(units, 2) << "host units 0";
      std::vector<int> doomed{part};
      if (count == 2) {
        for (int below : Kernel(QW_ASSEMBLY_ask_parts, part)) doomed.push_back(below);
      }
      QW_ENTITY_delete(static_cast<int>(doomed.size()), doomed.data());
    }

    const tag_t work = CONTEXT_ask_work_part();
    const int bodies_before = SessionBodies();
    const size_t objects_before = OM_ask_objects_of_part(part_).size();
    int n = -1;
    tag_t* solids = nullptr;
    try {
      QX_import(part_, file.c_str(), true, true, &n, &solids);
      ADD_FAILURE() << "a file of the part was merged back into it";
    } catch (const Kora::Error::Exception& e) {
      EXPECT_NE(e.askMessage().find("Cannot currently merge parts: ki_part = "), std::string::npos) << e.askMessage();
    }
    EXPECT_EQ(n, 0);
    EXPECT_EQ(solids, nullptr);
    EXPECT_EQ(SessionBodies(), bodies_before);
    EXPECT_EQ(OM_ask_objects_of_part(part_).size(), objects_before);
    EXPECT_EQ(CONTEXT_ask_work_part(), work);
    EXPECT_EQ(vkierr.context, 9);

    for (const auto& [target, check] : std::vector<std::pair<tag_t, bool>>{{other, true}, {part_, false}}) {
      SCOPED_TRACE(check);
      QX_import(target, file.c_str(), check, true, &n, &solids);
      EXPECT_EQ(n, count);
      SM_free(solids);
    }
  }
}

std::vector<int> AllAttribs(int body) {
  int n = 0;
  int* attribs = nullptr;
  EXPECT_EQ(QW_PART_ask_all_attribs(body, 0, &n, &attribs), 0);
  std::vector<int> out(attribs, attribs + n);
  QW_MEMORY_free(attribs);
  std::sort(out.begin(), out.end());
  return out;
}

// The names, colours and labels an export puts on the kernel bodies and their faces and edges
// travel in the file only: the bodies keep none of them, so a name taken off the host body
// later is not written again by the next export.
TEST_F(SolidsTest, TheExportLeavesTheKernelBodiesAsTheyWere) {
  const SolidEntities block = MakeSolids(MakeBlock(), 77);
  const SolidEntities rod = MakeSolids(MakeCylinder(), 78);
  OM_set_object_name(block.body, "block");
  OM_set_object_name(block.faces[0], "top");
  OM_set_object_name(rod.edges[0], "rim");
  const std::vector<int> block_before = AllAttribs(block.kernel_body), rod_before = AllAttribs(rod.kernel_body);
  const tag_t both[] = {block.body, rod.body};
  const std::string file = FileName("as_before.k_t");
  for (const int count : {1, 2}) {
    for (const bool linking : {false, true}) {
      SCOPED_TRACE(std::to_string(count) + (linking ? " linked" : ""));
      QX_export(both, count, file.c_str(), linking, false, 0);
      EXPECT_EQ(AllAttribs(block.kernel_body), block_before);
      EXPECT_EQ(AllAttribs(rod.kernel_body), rod_before);
    }
  }
  OM_set_object_name(block.body, "");
  QX_export(&block.body, 1, file.c_str(), false, false, 0);
  int n = 0;
  tag_t* solids = nullptr;
  QX_import(part_, file.c_str(), false, false, &n, &solids);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(Name(ES_solid_ask_gemkor_tag(solids[0])), "");
  SM_free(solids);
}

// Undoing the step that imported a file takes back its solids and the kernel bodies they stood
// for, one body alone or several.
TEST_F(SolidsTest, AnUndoneImportLeavesNoKernelBodyBehind) {
  const SolidEntities block = MakeSolids(MakeBlock(), 79);
  const SolidEntities rod = MakeSolids(MakeCylinder(), 80);
  const tag_t both[] = {block.body, rod.body};
  const std::string file = FileName("undone.k_b");
  for (const int count : {1, 2}) {
    SCOPED_TRACE(count);
    QX_export(both, count, file.c_str(), false, false, 0);
    const int bodies_before = SessionBodies();
    const size_t objects_before = OM_ask_objects_of_part(part_).size();
    int status = 0;
    const int mark = UNDO_QK_set_mark(UNDO_QK_visible, "import", &status);
    ASSERT_NE(mark, 0);
    int n = 0;
    tag_t* solids = nullptr;
    QX_import(part_, file.c_str(), false, true, &n, &solids);
    SM_free(solids);
    ASSERT_EQ(n, count);
    EXPECT_EQ(SessionBodies(), bodies_before + count);
    EXPECT_EQ(UNDO_QK_undo_to_mark(mark), 0);
    UNDO_QK_delete_mark(mark);
    EXPECT_EQ(OM_ask_objects_of_part(part_).size(), objects_before);
    EXPECT_EQ(SessionBodies(), bodies_before);
    for (const int kept : {block.kernel_body, rod.kernel_body}) {
      QW_LOGICAL_t live = QW_LOGICAL_false;
      EXPECT_EQ(QW_ENTITY_is(kept, &live), 0);
      EXPECT_EQ(live, QW_LOGICAL_true) << "the bodies that were there before stay";
    }
  }
}

// The identity label of an exported entity names its sub-file id, its version and its layer.
TEST_F(SolidsTest, IdentityLabelsNameTheVersionOfTheirEntity) {
  const SolidEntities block = MakeSolids(MakeBlock(), 73);
  int status = 0;
  UNDO_QK_set_mark(UNDO_QK_visible, "relayer", &status);
  ES_set_layer(block.body, 7);
  const uint32_t version = TAG_ask_version_of_tag(block.body);
  ASSERT_GT(version, 0u) << "a logged change makes a new version";
  const std::string file = FileName("versions.k_t");
  QX_export(&block.body, 1, file.c_str(), true, false, 0);
  Kora::Part::KernelPartitionScope scope(part_);
  const int body = ReceiveOne(file, QW_transmit_format_text_2_c);
  ASSERT_NE(body, 0);
  int attrib = 0;
  ASSERT_EQ(QW_ENTITY_ask_first_attrib(body, QX_ATT_ask_attdef(QX_ATT_identity), &attrib), 0);
  ASSERT_NE(attrib, 0);
  std::vector<int> values(3);
  for (int i = 0; i < 3; ++i) ASSERT_EQ(QW_ATTRIB_ask_nth_int(attrib, 0, i, &values[i]), 0);
  EXPECT_EQ(values,
            (std::vector<int>{static_cast<int>(TAG_ask_sub_file_id_of_tag(block.body)), static_cast<int>(version), 7}));
  QW_ENTITY_delete(1, &body);
}

// A body with facet geometry travels only in binary, alone or in an assembly, and comes back
// with its facet geometry.
TEST_F(SolidsTest, FacettedBodiesTravelInBinaryOnly) {
  const SolidEntities block = MakeSolids(MakeBlock(), 74);
  const SolidEntities rod = MakeSolids(MakeCylinder(), 75);
  for (int edge : Kernel(QW_BODY_ask_edges, block.kernel_body)) FACET_set_edge_facetted(edge, true);
  const tag_t both[] = {block.body, rod.body};
  for (const int count : {1, 2}) {
    SCOPED_TRACE(count);
    const std::string text = FileName("facets.k_t");
    try {
      QX_export(both, count, text.c_str(), false, false, 0);
      ADD_FAILURE() << "facet geometry written as text";
    } catch (const Kora::Error::Exception& e) {
      EXPECT_EQ(e.askCode(), QX_EXPORT_ERR_FACETED_TEXT);
      EXPECT_EQ(e.askMessage(), "Cannot export Tessaric bodies in " + text +
                                    " in text format.\nPlease choose .k_b or .kmt_bin as file type.");
    }
    EXPECT_TRUE(Read(text).empty());
    const std::string binary = FileName("facets.kmt_bin");
    QX_export(both, count, binary.c_str(), false, false, 0);
    const std::vector<tag_t> solids = [&] {
      int n = 0;
      tag_t* made = nullptr;
      QX_import(part_, binary.c_str(), false, false, &n, &made);
      std::vector<tag_t> out(made, made + n);
      SM_free(made);
      return out;
    }();
    ASSERT_EQ(solids.size(), static_cast<size_t>(count));
    EXPECT_TRUE(Kora::ModlUtils::IsBodyFacetted(ES_solid_ask_gemkor_tag(solids[0])));
    if (count == 2) {
      EXPECT_FALSE(Kora::ModlUtils::IsBodyFacetted(ES_solid_ask_gemkor_tag(solids[1])));
    }
  }
  FACET_clear_facetted_edges();
}

// An assembly that places a sub-assembly gives a solid per body and path, each placed by the
// placings along its path; no assembly is left behind.
TEST_F(SolidsTest, NestedAssembliesAreImportedFlat) {
  const int bodies_before = SessionBodies();
  const int block_body = MakeBlock();
  const double x0 = LowX(block_body);
  const std::string file = FileName("nested.k_b");
  {
    Kora::Part::KernelPartitionScope scope(part_);
    int sub = 0, top = 0;
    ASSERT_EQ(QW_ASSEMBLY_create_empty(&sub), 0);
    ASSERT_EQ(QW_ASSEMBLY_create_empty(&top), 0);
    const double right[16] = {1, 0, 0, 0.5, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const double further[16] = {1, 0, 0, 0.25, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    auto place = [](int assembly, int part, const double* matrix) {
      int transf = 0, ifail = -1, type = KI_INSTANCE_type_c, instance = 0;
      if (matrix != nullptr) KI_cretfm(matrix, &transf, &ifail);
      KI_creins(&assembly, &part, &transf, &type, &instance, &ifail);
      EXPECT_EQ(ifail, 0);
      if (transf != 0) KI_delent(&transf, &ifail);
    };
    place(sub, block_body, right);
    place(sub, block_body, nullptr);
    place(top, sub, further);
    place(top, block_body, nullptr);
    QW_PART_transmit_o_s options;
    options.transmit_format = QW_transmit_format_binary_2_c;
    ASSERT_EQ(QW_PART_transmit(1, &top, file.c_str(), &options), 0);
    QW_ENTITY_delete(1, &top);
    QW_ENTITY_delete(1, &sub);
  }
  int n = 0;
  tag_t* solids = nullptr;
  EXPECT_FALSE(QX_import(part_, file.c_str(), false, false, &n, &solids));
  std::vector<double> lows;
  for (int i = 0; i < n; ++i) lows.push_back(LowX(ES_solid_ask_gemkor_tag(solids[i])));
  SM_free(solids);
  std::sort(lows.begin(), lows.end());
  ASSERT_EQ(lows.size(), 3u);
  EXPECT_NEAR(lows[0], x0, 1e-9);
  EXPECT_NEAR(lows[1], x0 + 0.25, 1e-9);
  EXPECT_NEAR(lows[2], x0 + 0.75, 1e-9);
  EXPECT_EQ(SessionBodies(), bodies_before + 1 + n) << "the block, the solids' bodies and nothing else";
}

// The host reading a part whose QY stream came from a file of the type that holds kernel data as
// parts: a part file is then received as transmitted parts, through that stream.
TEST_F(SolidsTest, APartFileOfAPartsStreamIsReceivedAsParts) {
  const SolidEntities rod = MakeSolids(MakeCylinder(), 76);
  const std::string exported = FileName("rod.k_b");
  QX_export(&rod.body, 1, exported.c_str(), false, false, 0);
  const std::string bytes = Read(exported);
  // A part file holding a block, under a name of that file type.
  const tag_t source = PART_create((PART_ask_name(part_) + std::string("_blocks")).c_str(), PART_UNITS_MM);
  {
    Kora::Part::KernelPartitionScope scope(source);
    QW_AXIS2_sf_s frame{{{0, 0, 0}}, {{0, 0, 1}}, {{1, 0, 0}}};
    int body = 0;
    ASSERT_EQ(QW_BODY_create_solid_block(0.1, 0.05, 0.01, &frame, &body), 0);
  }
  const std::string file = FileName("model.qyp");
  ASSERT_EQ(PART_save(source, file.c_str()), 0) << PART_FILES_ask_last_failure().message;
  PART_close(source);
  CONTEXT_set_work_part(part_);
  ASSERT_TRUE(CFI_is_tarnel_file(file.c_str()));
  auto import_volumes = [&] {
    int n = 0;
    tag_t* solids = nullptr;
    QX_import(part_, file.c_str(), false, false, &n, &solids);
    std::vector<double> volumes;
    for (int i = 0; i < n; ++i) volumes.push_back(Volume(ES_solid_ask_gemkor_tag(solids[i])));
    SM_free(solids);
    return volumes;
  };
  const double block_volume = 0.1 * 0.05 * 0.01;
  const std::vector<double> from_partition = import_volumes();
  ASSERT_EQ(from_partition.size(), 1u);
  EXPECT_NEAR(from_partition[0], block_volume, 1e-9 * block_volume) << "no stream: the part file's partition";
  QY_register_foreign_file_type("qyp", 131, false);
  QY_set_current_stream(
      std::make_shared<Kora::QY::Stream>(std::vector<unsigned char>(bytes.begin(), bytes.end()), file));
  const std::vector<double> from_stream = import_volumes();
  QY_set_current_stream(nullptr);
  QY_clear_foreign_file_types();
  ASSERT_EQ(from_stream.size(), 1u);
  EXPECT_NEAR(from_stream[0], Volume(rod.kernel_body), 1e-9 * Volume(rod.kernel_body));
}

// A part file gives its kernel partition: bodies another system's translator marked "type96" are
// left out, of several bodies only those with a body id are imported, and an import-body feature
// keeps one body.
TEST_F(SolidsTest, APartFileGivesTheBodiesOfItsPartition) {
  struct Body {
    const char* application;  // null: no body id
    bool two_pieces = false;  // a second, separate block of twice the height in the same body
  };
  auto save = [&](const char* leaf, const std::vector<Body>& bodies) {
    const tag_t source = PART_create((PART_ask_name(part_) + std::string("_") + leaf).c_str(), PART_UNITS_MM);
    {
      Kora::Part::KernelPartitionScope scope(source);
      for (size_t i = 0; i < bodies.size(); ++i) {
        QW_AXIS2_sf_s frame{{{0.5 * static_cast<double>(i), 0, 0}}, {{0, 0, 1}}, {{1, 0, 0}}};
        int body = 0;
        EXPECT_EQ(QW_BODY_create_solid_block(0.1, 0.05, 0.01 * static_cast<double>(i + 1), &frame, &body), 0);
        if (bodies[i].two_pieces) {
          QW_AXIS2_sf_s away{{{0.5 * static_cast<double>(i), 1.0, 0}}, {{0, 0, 1}}, {{1, 0, 0}}};
          int tool = 0;
          EXPECT_EQ(QW_BODY_create_solid_block(0.1, 0.05, 0.02 * static_cast<double>(i + 1), &away, &tool), 0);
          QW_BODY_boolean_o_s unite;
          int n = 0;
          int* result = nullptr;
          EXPECT_EQ(QW_BODY_boolean(body, 1, &tool, &unite, &n, &result), 0);
          QW_MEMORY_free(result);
        }
        if (bodies[i].application != nullptr) MONIKER_body_add_body_id_attrib(body, static_cast<int>(i + 1), bodies[i].application);
      }
    }
    const std::string file = FileName((std::string(leaf) + ".prt").c_str());
    EXPECT_EQ(PART_save(source, file.c_str()), 0) << PART_FILES_ask_last_failure().message;
    PART_close(source);
    CONTEXT_set_work_part(part_);
    return file;
  };
  struct Case {
    const char* what;
    std::vector<Body> bodies;
    std::vector<double> volumes;  // of the solids made, in the partition's order
    bool incomplete;
  };
  const double v = 0.1 * 0.05 * 0.01;
  const std::vector<Case> cases = {
      {"ids and a marked body", {{""}, {"TYPE96 translator"}, {"other"}}, {v, 3 * v}, false},
      {"one body without an id", {{nullptr}}, {v}, false},
      {"of two only the one with an id", {{nullptr}, {""}}, {2 * v}, false},
      {"every body marked", {{"Type96"}, {"xTYPE96y"}}, {}, true},
      {"a body of two pieces", {{"", true}}, {v, 2 * v}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = save("case", c.bodies);
    EXPECT_TRUE(CFI_is_tarnel_file(file.c_str()));
    int n = -1;
    tag_t* solids = nullptr;
    const int bodies_before = SessionBodies();
    // The caller's registration switch is off: the bodies of a part file are registered all the same.
    EXPECT_EQ(QX_import(part_, file.c_str(), false, false, &n, &solids), c.incomplete);
    ASSERT_EQ(n, static_cast<int>(c.volumes.size()));
    std::vector<double> volumes;
    for (int i = 0; i < n; ++i) {
      volumes.push_back(Volume(ES_solid_ask_gemkor_tag(solids[i])));
      EXPECT_TRUE(cm_qk_solid(ES_solid_ask_gemkor_tag(solids[i])));
    }
    std::sort(volumes.begin(), volumes.end());
    for (int i = 0; i < n; ++i) EXPECT_NEAR(volumes[i], c.volumes[i], 1e-9 * v);
    SM_free(solids);
    EXPECT_EQ(SessionBodies(), bodies_before + n) << "the bodies left out are gone";
    EXPECT_TRUE(MONIKER_ask_moniker_allowed()) << "the import puts the moniker switch back";
    EXPECT_EQ(CONTEXT_ask_work_part(), part_);
    EXPECT_EQ(vkierr.context, 9);
  }

  const std::string marked = save("marked", {{"type96"}});
  EXPECT_FALSE(QX_import_body_of_import_body_frec(FREC_ask_record(FREC_create_feature(part_, "EXTRUDE")),
                                                  marked.c_str()));
  const std::string three = save("three", {{""}, {"a"}, {"b"}});
  const tag_t feature = IMPORT_body_create_feature(part_, three.c_str());
  const int bodies_before = SessionBodies();
  EXPECT_TRUE(QX_import_body_of_import_body_frec(FREC_ask_record(feature), three.c_str()));
  ASSERT_EQ(FREC_ask_bodies(feature).size(), 1u);
  EXPECT_NEAR(Volume(ES_solid_ask_gemkor_tag(FREC_ask_bodies(feature)[0])), v, 1e-9 * v);
  EXPECT_EQ(SessionBodies(), bodies_before + 1);
  EXPECT_FALSE(CFI_is_tarnel_file(FileName("missing.prt").c_str()));

  // An import-body feature holds one body: a body of pieces is refused, with nothing left behind.
  const std::string split = save("split", {{"", true}});
  const tag_t refusing = IMPORT_body_create_feature(part_, split.c_str());
  const int before_split = SessionBodies();
  try {
    QX_import_body_of_import_body_frec(FREC_ask_record(refusing), split.c_str());
    ADD_FAILURE() << "a body of pieces was taken";
  } catch (const Kora::Error::Exception& e) {
    EXPECT_EQ(e.askCode(), QX_IMPORT_ERR_DISJOINT);
    EXPECT_EQ(e.askMessage(), "Disjoint bodies not supported. Cannot load " + split);
  }
  EXPECT_TRUE(FREC_ask_bodies(refusing).empty());
  EXPECT_EQ(SessionBodies(), before_split);
  EXPECT_EQ(CONTEXT_ask_work_part(), part_);
  EXPECT_EQ(vkierr.context, 9);
  EXPECT_TRUE(MONIKER_ask_moniker_allowed());
}

// Curves travel as wire bodies; a curve that cannot be made is reported with its status and its
// place taken by the last entry. When every curve fails, nothing is written and the failure is
// raised with the report handed out.
TEST_F(SolidsTest, CurvesTravelAsWiresAndFailedCurvesAreReported) {
  const double a[3] = {0, 0, 0}, b[3] = {100, 0, 0}, c[3] = {0, 50, 0};
  const tag_t lines[] = {CURVE_create_line(part_, a, b), CURVE_create_line(part_, a, a), CURVE_create_line(part_, a, c)};
  const std::string file = FileName("curves.k_t");
  g_labelled.clear();
  int n_unexported = -1;
  QF_QG_unexported_s* unexported = nullptr;
  const int bodies_before = SessionBodies();
  QX_export_filtered(lines, 3, file.c_str(), true, true, 0, Filter, &n_unexported, &unexported);
  ASSERT_EQ(n_unexported, 1);
  ASSERT_NE(unexported, nullptr);
  EXPECT_EQ(unexported[0].curve, lines[1]);
  EXPECT_EQ(unexported[0].status, QXCU_ERR_ZERO_LENGTH_LINE);
  SM_free(unexported);
  EXPECT_EQ(SessionBodies(), bodies_before) << "the wires are gone again";
  std::vector<int> hosts;
  for (const auto& [kernel, host] : g_labelled) hosts.push_back(host);
  std::sort(hosts.begin(), hosts.end());
  EXPECT_EQ(hosts, (std::vector<int>{static_cast<int>(lines[0]), static_cast<int>(lines[2])}));
  {
    Kora::Part::KernelPartitionScope scope(part_);
    const int assembly = ReceiveOne(file, QW_transmit_format_text_2_c);
    ASSERT_NE(assembly, 0);
    const std::vector<int> instances = Kernel(QW_ASSEMBLY_ask_instances, assembly);
    ASSERT_EQ(instances.size(), 2u);
    for (int instance : instances) {
      int body = 0, type = 0;
      ASSERT_EQ(QW_INSTANCE_ask_part(instance, &body), 0);
      ASSERT_EQ(QW_BODY_ask_type(body, &type), 0);
      EXPECT_EQ(type, QW_BODY_type_wire_c);
      QW_ENTITY_delete(1, &body);
    }
  }
  // Wires are not imported as solids, and skipping them does not make the import incomplete.
  int n = -1;
  tag_t* solids = nullptr;
  EXPECT_FALSE(QX_import(part_, file.c_str(), false, false, &n, &solids));
  EXPECT_EQ(n, 0);
  SM_free(solids);

  const std::string none = FileName("none.k_t");
  n_unexported = -1;
  unexported = nullptr;
  try {
    QX_export_filtered(&lines[1], 1, none.c_str(), false, true, 0, nullptr, &n_unexported, &unexported);
    ADD_FAILURE() << "nothing written reported as success";
  } catch (const Kora::Error::Exception& e) {
    EXPECT_EQ(e.askCode(), QX_EXPORT_ERR_NOTHING_WRITTEN);
  }
  EXPECT_EQ(n_unexported, 1);
  ASSERT_NE(unexported, nullptr);
  EXPECT_EQ(unexported[0].curve, lines[1]);
  SM_free(unexported);
  EXPECT_TRUE(Read(none).empty());
  // Without the report the array is not lost either (the leak check of the sanitizer run sees it).
  EXPECT_THROW(QX_export_filtered(&lines[1], 1, none.c_str(), false, true, 0, nullptr, nullptr, nullptr),
               Kora::Error::Exception);
  EXPECT_THROW(QX_export(lines, 1, none.c_str(), false, false, 0), Kora::Error::Exception)
      << "curves on the list while they are not allowed";
}

// A file the layer cannot write fails with the layer's code and its text.
TEST_F(SolidsTest, AFileThatCannotBeWrittenFailsWithTheFileLayersText) {
  const SolidEntities block = MakeSolids(MakeBlock(), 81);
  const std::string file = FileName("no_such_folder/out.k_t");
  try {
    QX_export(&block.body, 1, file.c_str(), false, false, 0);
    ADD_FAILURE() << "a file in a missing folder was written";
  } catch (const Kora::Error::Exception& e) {
    EXPECT_EQ(e.askCode(), CFI_ERR_NO_DIRECTORY);
    EXPECT_EQ(e.askMessage(), CFI_decode_error(CFI_ERR_NO_DIRECTORY));
  }
}

}  // namespace
