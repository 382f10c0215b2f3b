// The read of a JT-derived part's file: the reference sets its facet bodies go into while the
// host's default-model switch is on, the facets of the partition import kept through a failed read
// (and not claimed after a read that answers a failure), what the read records of what it read, and the relink of a managed part it makes.
#include <facet/facet_topols.h>
#include <kora/mach.h>
#include <kora/part.h>
#include <kora/part_foreign.h>
#include <kora/part_foreign_types.h>
#include <kora/qkmgr_files.h>
#include <kora/qkmgr_foreign_links.h>
#include <kora/refset.h>
#include <kora/sm.h>

#include <string>
#include <vector>

#include "jt/derived/jt_derived_import.h"
#include "jt/update/jt_update_internal.h"
#include "jt_fixture.h"

namespace jt_test {
namespace {

using Kora::Part::ForeignJt::Importer;

const char* const kTriangle = "triangle 0 0 0  0.01 0 0  0 0.01 0\n";

class ReadPassTest : public JtTest {
 protected:
  void SetUp() override {
    JtTest::SetUp();
    setenv("QKII_JT_DISABLE_PMI_IMPORT", "1", 1);
  }
  void TearDown() override {
    unsetenv("QKII_JT_DISABLE_PMI_IMPORT");
    JtTest::TearDown();
  }

  tag_t JtPart(const std::string& name, const std::string& jt_file) {
    const tag_t part = PART_create(name.c_str(), PART_UNITS_MM);
    PART_set_derived_from_foreign(part, true, PART_JT_FOREIGN_TYPE_NAME);
    PART_foreign_jt_set_jt_details(part, jt_file.c_str(), PART_JT_UPDATE_NONE, false, true);
    return part;
  }

  int FirstRead(tag_t part, const std::string& jt_file) {
    Importer importer(part, jt_file);
    importer.m_readFile = importer.m_readFacets = true;
    importer.m_loadStatus = &status_;
    return importer.Import(nullptr);
  }

  static int UpdateType(tag_t part, int* date) {
    int type = -9;
    char* name = PART_foreign_jt_read_jt_details(part, date, &type, nullptr, nullptr);
    SM_free(name);
    return type;
  }

  QF_PART_load_status_s status_;
};

// The host's default-model switch, on for such a read, puts each new body into the model set; the
// facet bodies the file keeps out of it are not left there.
TEST_F(ReadPassTest, FacetBodiesTheFileKeepsOutOfTheModelSetStayOutOfItInARead) {
  struct Case {
    const char* leaf;
    const char* header;
    const char* body;
    bool lightweight, model;
  };
  const Case cases[] = {
      {"precise.jt", "contents jtbrep\n", "facet_body first precise", true, false},
      {"alone.jt", "contents jtbrep\n", "facet_body", true, true},
      {"named.jt", "contents refsets\nrefset LIGHTWEIGHT lightweight\n", "facet_body refsets=LIGHTWEIGHT", true, false},
      {"named_model.jt", "contents refsets\nrefset MODEL lightweight\n", "facet_body refsets=MODEL", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.leaf);
    const std::string jt = WriteJt(c.leaf, std::string("units mm\n") + c.header + c.body + "\n" + kTriangle +
                                               "end\nbrep qy block 0.01 0.02 0.03\n");
    const tag_t part = JtPart(c.leaf, jt);
    const tag_t lightweight = OCC_create_ref_set(part, "LIGHTWEIGHT");
    const tag_t model = OCC_create_ref_set(part, "MODEL");
    ASSERT_EQ(FirstRead(part, jt), 0);
    const std::vector<tag_t> facets = JtDerivedFacets(part);
    ASSERT_EQ(facets.size(), 1u);
    EXPECT_EQ(OCC_ref_set_member(lightweight, facets[0]), c.lightweight);
    EXPECT_EQ(OCC_ref_set_member(model, facets[0]), c.model);
  }
}

// The first read drops the partition import's facets for its own; when it fails and is undone, the
// part keeps the facets it records as held, and a later read does not read them a second time.
TEST_F(ReadPassTest, AFailedFirstReadLeavesThePartTheFacetsItRecords) {
  const std::string jt = WriteJt("failing.jt", std::string("units mm\ncontents jtbrep\nfacet_body\n") + kTriangle +
                                                   "end\nbrep qy block 0.01 0.02 0.03\nfail 3855000\n");
  const tag_t part = JtPart("failing", jt);
  EXPECT_EQ(PART_jt_force_import_all(part, &status_, false), 3855000);
  EXPECT_TRUE(PART_jt_has_facet_data_imported(part));
  EXPECT_EQ(JtDerivedFacets(part).size(), 1u);
  EXPECT_EQ(FacetModels(part), 1u);

  WriteJt("failing.jt",
          std::string("units mm\ncontents jtbrep\nfacet_body\n") + kTriangle + "end\nbrep qy block 0.01 0.02 0.03\n");
  EXPECT_EQ(PART_jt_force_import_all(part, &status_, false), 0);
  EXPECT_EQ(JtDerivedFacets(part).size(), 1u);
  EXPECT_EQ(Solids(part), 1u);
}

// A reader that answers a failure is not undone: the facets the partition import made are gone,
// so the part no longer records them as held, and the next read reads them.
TEST_F(ReadPassTest, AReadAnsweringAFailureLeavesNoFacetsRecordedThatThePartLacks) {
  const std::string body = std::string("units mm\ncontents jtbrep\nfacet_body\n") + kTriangle + "end\n";
  const std::string jt = WriteJt("refusing.jt", body + "answer 641999\n");
  const tag_t part = JtPart("refusing", jt);
  EXPECT_EQ(PART_jt_force_import_all(part, &status_, false), 641999);
  EXPECT_EQ(PART_jt_has_facet_data_imported(part), !JtDerivedFacets(part).empty());

  WriteJt("refusing.jt", body);
  EXPECT_EQ(PART_jt_force_import_all(part, &status_, false), 0);
  EXPECT_EQ(JtDerivedFacets(part).size(), 1u);
  EXPECT_TRUE(PART_jt_has_facet_data_imported(part));
}

// What a read records: the precise data as held when the file has none to read, and the update
// type from what the part then holds and what the read read.
TEST_F(ReadPassTest, TheDetailsAndStateOfAReadFollowWhatItReadAndWhatTheFileHolds) {
  const std::string facets_only = std::string("units mm\nfacet_body\n") + kTriangle + "end\n";
  const std::string with_brep = facets_only + "brep qy block 0.01 0.02 0.03\n";
  struct Case {
    const char* leaf;
    std::string statements;
    bool facets;
    int type;
    bool precise;
  };
  const Case cases[] = {
      {"facets_only.jt", facets_only, true, PART_JT_UPDATE_PRECISE, true},
      {"with_brep.jt", with_brep, true, PART_JT_UPDATE_FACETS, false},
      {"file_only.jt", with_brep, false, PART_JT_UPDATE_FILE_READ, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.leaf);
    const std::string jt = WriteJt(c.leaf, c.statements);
    const tag_t part = JtPart(c.leaf, jt);
    Importer importer(part, jt);
    importer.m_readFile = true;
    importer.m_readFacets = c.facets;
    importer.m_loadStatus = &status_;
    ASSERT_EQ(importer.ReadJtFile(nullptr), 0);
    int date = 0;
    EXPECT_EQ(UpdateType(part, &date), c.type);
    EXPECT_NE(date, 0);
    EXPECT_EQ((State(part) & PART_JT_STATE_PRECISE) != 0, c.precise);
  }
}

// A read of the dataset a managed part's file is linked to settles the link: the part is not out
// of date with its dataset for it. A relink away from another dataset still makes it so.
TEST_F(ReadPassTest, AReadOfTheLinkedDatasetLeavesAManagedPartUpToDate) {
  struct Managed {
    Managed() { RTENV_set_qkmanager_active(true); }
    ~Managed() {
      QKMGR__reset_foreign_links();
      QKMGR_forget_database_files();
      RTENV_set_qkmanager_active(false);
    }
  } managed;
  const char* const dataset = "@DB/100/A/JT/plate.jt";
  const char* const part_file = "@DB/100/A/model/plate";
  const std::string local = WriteJt("plate.jt", std::string("units mm\nfacet_body\n") + kTriangle + "end\n");
  ASSERT_EQ(QKMGR_check_in_database_file(dataset, local.c_str()), 0);
  const tag_t part = JtPart("plate", dataset);
  PART_set_filename_of_part(part, part_file);
  ASSERT_EQ(FirstRead(part, dataset), 0);
  ASSERT_TRUE(QKMGR_ask_foreign_relinked(part_file));

  std::string jt_file;
  EXPECT_FALSE(Kora::Part::ForeignJt::check_part_jt_out_of_date(part, &jt_file));
  EXPECT_EQ(jt_file, dataset);
  EXPECT_FALSE(Importer(part, dataset).IsJtFileModified());

  QKMGR_set_foreign_relinked(part_file, "@DB/100/A/JT/old.jt");
  EXPECT_TRUE(Kora::Part::ForeignJt::check_part_jt_out_of_date(part, &jt_file));
  EXPECT_TRUE(Importer(part, dataset).IsJtFileModified());
  // A read of the new dataset that is not yet the update leaves the relink pending.
  Importer again(part, dataset);
  again.m_readFile = true;
  again.m_loadStatus = &status_;
  ASSERT_EQ(again.ReadJtFile(nullptr), 0);
  EXPECT_TRUE(Kora::Part::ForeignJt::check_part_jt_out_of_date(part, &jt_file));
}

}  // namespace
}  // namespace jt_test
