// Transmit export and import of host solids: an assembly of bodies and a single body come back
// with their geometry, names and topology identifiers in every file kind; damaged files fail
// clearly and leave the model as it was; the file kind is read from the header.
#include <es_solids.h>
#include <frustrum.h>
#include <gemkor/gemkor.h>
#include <gemkor/qw_assembly.h>
#include <gemkor/qx_att_labels.h>
#include <gtest/gtest.h>
#include <kora/context.h>
#include <kora/error.h>
#include <kora/obj_names.h>
#include <kora/om.h>
#include <kora/part_sil.h>
#include <kora/sm.h>
#include <qx_display_attributes.h>
#include <qx_transmit.h>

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

// Runs any kernel query that returns a count and an array for one entity. The kernel allocates the
// array, so it is copied into a vector and released with the kernel's own free function.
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

// Faces come first, then edges, each in the order the kernel lists them, so comparing two results
// checks the order as well as the numbers. Kernel tags differ after an import; these identifiers
// are what must survive it.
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

// Reads the name from the kernel body, whereas the tests set it on the host object. A match after
// import therefore shows that the name went through the file.
std::string Name(int kernel_body) {
  Kora::UString name;
  QX_get_name(kernel_body, &name);
  return name.str();
}

// With no array asked for, only the count comes back. It covers the whole session, so tests
// compare it before and after a call instead of expecting a fixed number.
int SessionBodies() {
  int n = 0;
  QW_SESSION_ask_parts(&n, nullptr);
  return n;
}

// Binary mode keeps line ends as they are in the file. A file that cannot be opened reads as an
// empty string, which the denied export relies on.
std::string Read(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The temporary stream is closed at the end of the statement, so the bytes are on file before the
// caller imports them. Truncation matters because the damaged cases share one file name.
void Write(const std::string& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

int AttribsOf(int body, int which) {
  int n = 0;
  int* attribs = nullptr;
  EXPECT_EQ(QW_PART_ask_all_attribs(body, QX_ATT_ask_attdef(which), &n, &attribs), 0);
  QW_MEMORY_free(attribs);
  return n;
}

// Global because the filter is a plain function with no argument for a caller's data. It outlives
// a test, so it has to be cleared before each export.
std::map<int, int> g_labelled;  // kernel tag -> host tag, as the filter saw them
// Records the pair and returns 0 for each entity; the export is then expected to report nothing as
// left out.
int Filter(tag_t host, int kernel) {
  g_labelled[kernel] = static_cast<int>(host);
  return 0;
}

class TransmitFileTest : public SolidsTest, public ::testing::WithParamInterface<const char*> {
 protected:
  // What a solid was like before export. The values are copies, to be compared with the imported
  // body.
  struct Made {
    SolidEntities entities;
    double volume;
    std::vector<int> identifiers;
    std::string name;
  };
  // Braced initialisers are evaluated left to right, so the host solid exists before the volume
  // and identifiers are read from its kernel body.
  Made Solid(int kernel_body, int id, const char* name) {
    Made m{MakeSolids(kernel_body, id), Volume(kernel_body), Identifiers(kernel_body), name};
    OM_set_object_name(m.entities.body, name);
    return m;
  }
  // Copies the tags and frees the host's array with SM_free, unlike kernel arrays, which go back
  // through QW_MEMORY_free. An exception from the import passes on to the caller.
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
  // Starts at -1, so the 0 expected below must have been written by the export.
  int n_unexported = -1;
  QF_QG_unexported_s* unexported = nullptr;
  QX_export_filtered(objects, 2, file.c_str(), true, false, 0, Filter, &n_unexported, &unexported);
  EXPECT_EQ(n_unexported, 0);
  EXPECT_EQ(unexported, nullptr);

  // Every body, face and edge with a host entity was labelled, and the labels are gone again.
  size_t expected_labels = 0;
  // One label for the body and one for each of its faces and edges: a block with 6 faces and 12
  // edges counts 1 + 6 + 12 = 19.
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
  // Starts as true, so the false expected below must come from the import.
  bool incomplete = true;
  const std::vector<tag_t> solids = Import(file, &incomplete);
  EXPECT_FALSE(incomplete);
  EXPECT_EQ(CONTEXT_ask_work_part(), work);
  ASSERT_EQ(solids.size(), 2u);
  // The solids are expected in the order in which they were exported, so the same index serves
  // both lists.
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const int body = ES_solid_ask_gemkor_tag(solids[i]);
    ASSERT_NE(body, 0);
    // The original is still in the session, so an equal tag would mean that nothing new had been
    // made.
    EXPECT_NE(body, made[i].entities.kernel_body);
    EXPECT_NEAR(Volume(body), made[i].volume, 1e-9 * made[i].volume);
    EXPECT_EQ(Identifiers(body), made[i].identifiers);
    EXPECT_EQ(Name(body), made[i].name);
    EXPECT_EQ(AttribsOf(body, QX_ATT_identity), 0) << "identity labels are the file's, not the model's";
  }
}

// The session's body count must be the same after the export, so whatever was made for writing the
// file is gone again. The identifiers and the name must arrive without the filter used for the
// assembly.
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
  // Position of the line break before the marker. The damage is placed halfway between it and the
  // end of the file, past the header: with the marker at 400 in a file of 2400 bytes, at byte
  // 1400.
  const size_t body_at = good.find("\n**END_OF_HEADER");
  ASSERT_NE(body_at, std::string::npos);
  std::string flipped = good;
  // Flipping one bit changes the byte whatever its value was; writing a fixed byte might have left
  // it the same.
  flipped[(body_at + good.size()) / 2] ^= 0x10;
  // The header-only case cuts after the first line break that follows the marker, so the marker
  // line stays whole and nothing comes after it.
  const std::vector<std::pair<const char*, std::string>> damaged = {
      {"truncated in the body", good.substr(0, (body_at + good.size()) / 2)},
      {"header only", good.substr(0, good.find('\n', body_at + 1) + 1)},
      {"one byte changed", flipped},
      {"empty", ""},
  };
  // Taken after the good export, so the checks in the loop measure the failed imports alone.
  const tag_t work = CONTEXT_ask_work_part();
  const int bodies_before = SessionBodies();
  const size_t objects_before = OM_ask_objects_of_part(part_).size();
  for (const auto& [what, bytes] : damaged) {
    SCOPED_TRACE(what);
    const std::string bad = FileName((std::string("bad") + GetParam()).c_str());
    Write(bad, bytes);
    // Starts at -1: the import must set the count to 0 even though it leaves by an exception.
    int n = -1;
    tag_t* solids = nullptr;
    try {
      QX_import(part_, bad.c_str(), false, true, &n, &solids);
      ADD_FAILURE() << "a damaged file was imported";
    } catch (const Kora::Error::Exception& e) {
      EXPECT_NE(e.askCode(), 0);
      EXPECT_FALSE(e.askMessage().empty());
    }
    EXPECT_EQ(n, 0);
    EXPECT_EQ(solids, nullptr);
    EXPECT_EQ(CONTEXT_ask_work_part(), work);
    EXPECT_EQ(SessionBodies(), bodies_before);
    EXPECT_EQ(OM_ask_objects_of_part(part_).size(), objects_before);
    EXPECT_EQ(vkierr.context, 9);
  }
  try {
    Import(FileName("missing.k_t"));
    ADD_FAILURE() << "a missing file was imported";
  } catch (const Kora::Error::Exception& e) {
    // A missing file has its own code, while the damaged ones above need only some non-zero code
    // and a message.
    EXPECT_EQ(e.askCode(), QX_IMPORT_ERR_FILE_NOT_FOUND);
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, TransmitFileTest, ::testing::Values(".k_t", ".kmt_txt", ".k_b", ".kmt_bin"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           // Test names may not contain a dot, so the leading one is skipped, and
                           // the underscore is replaced: ".k_t" becomes "kUt" and ".kmt_bin"
                           // becomes "kmtUbin". The four names must stay distinct.
                           std::string name = info.param + 1;
                           for (char& c : name) c = c == '_' ? 'U' : c;
                           return name;
                         });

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
  // Access is process-wide state, so it is granted again after the refusal; otherwise later
  // exports in the same run would be refused too.
  PART_SIL_set_access("QK_IP_menu_export_gemkor", false);
  const std::string denied = FileName("denied.k_t");
  try {
    QX_export(&block.body, 1, denied.c_str(), false, false, 0);
    ADD_FAILURE() << "a withdrawn export ran";
  } catch (const Kora::Error::Exception& e) {
    EXPECT_EQ(e.askCode(), PART_SIL_ERR_ACCESS_DENIED);
  }
  PART_SIL_set_access("QK_IP_menu_export_gemkor", true);
  // Read gives an empty string for a file that is not there, so this shows that the refused export
  // wrote no content.
  EXPECT_TRUE(Read(denied).empty());
}

TEST(TransmitHeader, TheLineAfterTheHeaderOrTheFirstByteDecides) {
  const std::string header = "**ABCDEFGHIJKLMNOPQRSTUVWXYZ\n**END_OF_HEADER*****\n";
  struct Case {
    const char* what;
    std::string bytes;
    // Number of bytes passed as read; -1 stands for all of them.
    int n_read;
    bool binary;
  };
  // The X, 1020 dashes and the line break fill 1022 bytes, so a read of 1024 ends after the
  // marker's two asterisks. The marker goes unseen, the first byte decides, and since X is not T
  // the result is binary, although text follows further on.
  const std::string long_header = "X" + std::string(1020, '-') + "\n**END_OF_HEADER\nT text";
  const std::vector<Case> cases = {
      {"text after the header", header + "T GEMKOR_TRANSMIT 3\n", -1, false},
      {"binary after the header", header + "GKX1...", -1, true},
      {"no header, text", "T GEMKOR_TRANSMIT 3\n", -1, false},
      {"no header, binary", "GKX1", -1, true},
      {"marker past the bytes read", long_header, 1024, true},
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

}  // namespace
