// PMI and wireframe reference geometry of JT-derived parts: the import through the entry points
// and the read pass, what a request is cut down to, the markers and imported state it leaves,
// roll-back of a failing import, the errors it lists, and the default reference-set kind.
#include "jt/derived/jt_pmi_import.h"

#include <kora/assy_jt_load.h>
#include <kora/curve_entities.h>
#include <kora/error.h>
#include <kora/located_entities.h>
#include <kora/mach.h>
#include <kora/part.h>
#include <kora/part_foreign.h>
#include <kora/part_state.h>
#include <kora/pman.h>
#include <kora/reference_entities.h>
#include <kora/refset_defaults.h>
#include <kora/rm.h>
#include <kora/sm.h>
#include <kora/undo.h>
#include <kora/view.h>

#include <string>
#include <vector>

#include "jt/derived/jt_derived_import.h"
#include "jt/derived/jt_part_attributes.h"
#include "jt_fixture.h"

namespace jt_test {
namespace {

namespace ForeignJt = Kora::Part::ForeignJt;
using ForeignJt::Importer;

// Facets of one body, then the file's LCXML: two notes, a PMI view, a line and a point.
const char* const kWithPmi =
    "units mm\n"
    "facet_body\n"
    "triangle 0 0 0  0.01 0 0  0 0.01 0\n"
    "end\n"
    "lcxml <PLMXML><ProductDef><InstanceGraph rootRefs=\"p\"><ProductRevisionView id=\"p\" type=\"solid\">\n"
    "lcxml <PMI><Note id=\"n1\" origin=\"0 0 0.01\"/><Note id=\"n2\" origin=\"0 0 0.02\"/>\n"
    "lcxml <View name=\"PMI FRONT\" matrix=\"1 0 0 0 0 -1 0 1 0\"/></PMI>\n"
    "lcxml <RefGeometry><Line id=\"l1\" start=\"0 0 0\" end=\"0.05 0 0\"/><Point id=\"q1\" at=\"0 0 0\"/></RefGeometry>\n"
    "lcxml </ProductRevisionView></InstanceGraph></ProductDef></PLMXML>\n";

// The LCXML of one product with the content given, as lines of a JT test file.
std::string Product(const std::string& flags, const std::string& content) {
  return "lcxml <PLMXML><ProductRevisionView id=\"p\">" + flags + "\nlcxml " + content + "\nlcxml </ProductRevisionView></PLMXML>\n";
}

class PmiImportTest : public JtTest {
 protected:
  void SetUp() override {
    JtTest::SetUp();
    Reset();
  }
  void TearDown() override {
    Reset();
    JtTest::TearDown();
  }
  void Reset() {
    for (const char* name : {"QKII_JT_DISABLE_PMI_IMPORT", "QKII_JT_DISABLE_WIREFRAME_REF_GEOMETRY_IMPORT"}) unsetenv(name);
    ForeignJt::ResetPmiImportSwitches();
    ASSY__reset_jt_load_state();
    QKLCXML__reset();
    PMAN_clear_builtin(ASSY_DEFAULT_REFSETS_DEFAULT);
  }

  // The fixture's part, derived from the JT file and with its facets read, as opening it leaves it.
  void OpenJt(const std::string& jt_file) {
    PART_set_derived_from_foreign(part_, true, PART_JT_FOREIGN_TYPE_NAME);
    PART_foreign_jt_set_jt_details(part_, jt_file.c_str(), PART_JT_UPDATE_NONE, false, true);
    Importer importer(part_, jt_file);
    importer.m_readFile = importer.m_readFacets = true;
    importer.m_loadStatus = &status_;
    ASSERT_EQ(importer.Import(nullptr), 0);
    SYSLOG_clear();
  }

  // The internal import of the part from the file, with the request's PMI and wireframe flags
  // and the host import's two further flags on.
  int Import(const std::string& jt_file, bool pmi, bool wireframe, tag_t top = NULL_TAG) {
    PART_lcxml_import_request_s request;
    request.pmi = pmi;
    request.wireframe = wireframe;
    request.update = request.stable_names = true;
    int* errors = nullptr;
    const int result = ForeignJt::ImportPmiAndRefGeometry(part_, top, jt_file.c_str(), nullptr, request, &count_, &errors);
    codes_.assign(errors, errors + count_);
    SM_free(errors);
    return result;
  }

  uint32_t State() {
    uint32_t state = 0;
    PART_foreign_jt_ask_imported_state(part_, &state);
    return state;
  }
  size_t Entities(int type) const {
    size_t n = 0;
    for (Kora::OM::Object* o : OM_ask_objects_of_part(part_)) {
      n += o->IsOfClass(Kora::RM_entityClassId) && RM_ask_entity_type(o->askTag()) == type ? 1 : 0;
    }
    return n;
  }
  size_t Views() const {
    size_t n = 0;
    for (Kora::OM::Object* o : OM_ask_objects_of_part(part_)) n += VIEW_is_view(o->askTag()) ? 1 : 0;
    return n;
  }
  static std::string Log() { return SYSLOG_ask_contents(); }

  QF_PART_load_status_s status_;
  int count_ = -1;
  std::vector<int> codes_;
};

TEST_F(PmiImportTest, ImportingPmiBringsAnnotationsViewsAndReferenceGeometryOnce) {
  const std::string jt = WriteJt("pmi.jt", kWithPmi);
  OpenJt(jt);
  ASSERT_FALSE(PART_jt_is_pmi_imported(part_));
  const std::string part_file = dir_ + "/pmi_jt.prt";  // the log names the part by its file
  PART_set_filename_of_part(part_, part_file.c_str());
  const int marks = UNDO_QK_ask_mark_count();

  EXPECT_EQ(PART_jt_import_pmi(part_, &status_), 0);
  EXPECT_EQ(State() & (PART_JT_STATE_PMI | PART_JT_STATE_WIREFRAME_REF_GEOMETRY),
            PART_JT_STATE_PMI | PART_JT_STATE_WIREFRAME_REF_GEOMETRY);
  EXPECT_TRUE(PART_jt_is_pmi_imported(part_));
  EXPECT_EQ(Kora::Jt2qv::Internal::AskString(part_, "QKII_JT_PMI_IMPORTED").value_or(""), "1");
  EXPECT_EQ(Kora::Jt2qv::Internal::AskInteger(part_, "QKII_JT_WIREFRAME_REF_GEOMETRY_IMPORTED").value_or(0), 1);
  EXPECT_TRUE(ForeignJt::IsWireframeImported(part_));
  EXPECT_EQ(Entities(ANNOT_ENTITY_TYPE), 2u);
  EXPECT_EQ(Entities(CURVE_TYPE_LINE), 1u);
  EXPECT_EQ(Entities(POINT_ENTITY_TYPE), 1u);
  EXPECT_EQ(Views(), 1u);
  EXPECT_EQ(UNDO_QK_ask_mark_count(), marks);
  EXPECT_FALSE(PART_ask_transient_retainable_mod_in_progress());
  EXPECT_TRUE(status_.entries.empty());
  EXPECT_NE(Log().find("Imported PMI and reference geometry data from \"" + jt + "\""), std::string::npos);
  EXPECT_NE(Log().find("JT2QV: Importing PMI for " + part_file + "\n"), std::string::npos);

  // Both kinds are recorded as held: the read pass asks for them no more.
  QF_PART_load_status_s again;
  EXPECT_EQ(PART_jt_import_all(part_, &again), 0);
  EXPECT_EQ(Entities(ANNOT_ENTITY_TYPE), 2u);

  // The marker counts by its presence: one set to not imported is gone.
  ForeignJt::SetPmiImported(part_, false);
  EXPECT_FALSE(PART_jt_is_pmi_imported(part_));
}

// A PMI import does not read the file's bodies: a file with B-rep still has its precise data to read.
TEST_F(PmiImportTest, APmiImportLeavesThePreciseDataToRead) {
  const std::string jt = WriteJt("brep.jt", std::string("units mm\ncontents jtbrep\n") +
                                                "facet_body\ntriangle 0 0 0  0.01 0 0  0 0.01 0\nend\n" +
                                                "brep qy block 0.01 0.02 0.03\n" +
                                                Product("", "<PMI><Note origin=\"0 0 0\"/></PMI>"));
  OpenJt(jt);
  ASSERT_EQ(PART_jt_import_pmi(part_, &status_), 0);
  EXPECT_TRUE(PART_jt_is_pmi_imported(part_));
  EXPECT_EQ(State() & PART_JT_STATE_PRECISE, 0u);
  EXPECT_EQ(PART_jt_force_import_all(part_, &status_, false), 0);
  EXPECT_TRUE(PART_jt_has_precise_data_imported(part_));
}

// A PMI import that fails in a read is asked for again by the next one.
TEST_F(PmiImportTest, AFailedPmiImportInAReadIsNotRecordedAsHeld) {
  const std::string jt = WriteJt("again.jt", std::string("units mm\nfacet_body\ntriangle 0 0 0  0.01 0 0  0 0.01 0\nend\n") +
                                                 Product("", "<PMI><Note origin=\"0 0 0\"/><View name=\"\"/></PMI>"));
  PART_set_derived_from_foreign(part_, true, PART_JT_FOREIGN_TYPE_NAME);
  PART_foreign_jt_set_jt_details(part_, jt.c_str(), PART_JT_UPDATE_NONE, false, true);
  EXPECT_EQ(PART_jt_import_all(part_, &status_), 0);
  EXPECT_TRUE(PART_jt_has_facet_data_imported(part_));
  EXPECT_EQ(State() & PART_JT_STATE_PMI, 0u);
  EXPECT_FALSE(PART_jt_is_pmi_imported(part_));
}

TEST_F(PmiImportTest, AReadWithPmiChosenImportsItAndWarnsOfWhatItCouldNotImport) {
  const std::string jt = WriteJt("read.jt", std::string("units mm\nfacet_body\ntriangle 0 0 0  0.01 0 0  0 0.01 0\nend\n") +
                                                Product("", "<PMI><Note origin=\"0 0 0\"/><Note origin=\"0 0\"/></PMI>"));
  PART_set_derived_from_foreign(part_, true, PART_JT_FOREIGN_TYPE_NAME);
  PART_foreign_jt_set_jt_details(part_, jt.c_str(), PART_JT_UPDATE_NONE, false, true);
  EXPECT_EQ(PART_jt_import_all(part_, &status_), 0);
  EXPECT_TRUE(PART_jt_has_facet_data_imported(part_));
  EXPECT_EQ(Entities(ANNOT_ENTITY_TYPE), 1u);
  EXPECT_TRUE(PART_jt_is_pmi_imported(part_));
  EXPECT_EQ(PART_count_load_status_warnings(&status_, LCXML_ERR_BAD_PMI_OBJECT), 1);
}

TEST_F(PmiImportTest, AFailingImportIsUndoneAndReturnsItsCode) {
  // The notes are made before the unnamed view stops the view processing.
  const std::string jt = WriteJt("fails.jt", std::string("units mm\n") +
                                                 Product("", "<PMI><Note origin=\"0 0 0\"/><View name=\"\"/></PMI>"));
  OpenJt(jt);
  const uint32_t state = State();
  const int marks = UNDO_QK_ask_mark_count();
  const int assertions = ERROR_ask_reported_assertions();

  EXPECT_EQ(Import(jt, true, false), LCXML_ERR_UNNAMED_VIEW);
  EXPECT_EQ(ERROR_ask_reported_assertions(), assertions);
  EXPECT_EQ(Entities(ANNOT_ENTITY_TYPE), 0u);
  EXPECT_EQ(State(), state);
  EXPECT_FALSE(PART_jt_is_pmi_imported(part_));
  EXPECT_EQ(UNDO_QK_ask_mark_count(), marks);
  EXPECT_FALSE(PART_ask_transient_retainable_mod_in_progress());
  EXPECT_NE(Log().find("JT_interop: Failed to import PMI data\n"), std::string::npos);

  // A file that is no document fails in the same way.
  EXPECT_EQ(Import(dir_ + "/gone.jt", true, true), ForeignJt::PART_JT_ERR_LCXML_NOT_LOADED);
  EXPECT_EQ(State(), state);
  EXPECT_FALSE(ForeignJt::IsWireframeImported(part_));

  // Through the entry point the failure becomes a warning of the read, which is undone too.
  QF_PART_load_status_s status;
  EXPECT_EQ(PART_jt_import_pmi(part_, &status), 0);
  EXPECT_EQ(PART_count_load_status_warnings(&status, LCXML_ERR_UNNAMED_VIEW), 1);
  EXPECT_EQ(Entities(ANNOT_ENTITY_TYPE), 0u);
  EXPECT_EQ(UNDO_QK_ask_mark_count(), marks);
}

TEST_F(PmiImportTest, ErrorsOfTheHostImportAreListedAndTheMarkersStillSet) {
  const std::string jt = WriteJt("errors.jt", std::string("units mm\n") +
                                                  Product("", "<PMI><Note origin=\"x\"/><Note/><Note origin=\"0 0 0\"/></PMI>"));
  OpenJt(jt);
  EXPECT_EQ(Import(jt, true, false), 0);
  EXPECT_EQ(codes_, std::vector<int>(2, LCXML_ERR_BAD_PMI_OBJECT));
  EXPECT_EQ(Entities(ANNOT_ENTITY_TYPE), 1u);
  EXPECT_TRUE(PART_jt_is_pmi_imported(part_));
  EXPECT_NE(State() & PART_JT_STATE_PMI, 0u);
  const std::string log = Log();
  EXPECT_NE(log.find("JT_interop: There were errors importing PMI data\n"), std::string::npos);
  EXPECT_EQ(Count(log, "\t Error #"), 2);
  EXPECT_NE(log.find("\t Error #1: 3142001\n"), std::string::npos);
  EXPECT_EQ(log.find("Imported "), std::string::npos);
}

TEST_F(PmiImportTest, DisabledKindsAreRecordedAsHeldWithoutReadingTheFile) {
  OpenJt(WriteJt("opened.jt", kWithPmi));
  const std::string gone = dir_ + "/gone.jt";  // any read of it would fail
  setenv("QKII_JT_DISABLE_PMI_IMPORT", "1", 1);
  setenv("QKII_JT_DISABLE_WIREFRAME_REF_GEOMETRY_IMPORT", "1", 1);
  EXPECT_EQ(Import(gone, true, false), 0);
  EXPECT_NE(State() & PART_JT_STATE_PMI, 0u);
  EXPECT_EQ(State() & PART_JT_STATE_WIREFRAME_REF_GEOMETRY, 0u);
  EXPECT_EQ(Import(gone, false, true), 0);
  EXPECT_NE(State() & PART_JT_STATE_WIREFRAME_REF_GEOMETRY, 0u);
  EXPECT_FALSE(PART_jt_is_pmi_imported(part_));
  const std::string log = Log();
  EXPECT_EQ(Count(log, "JT_interop: Import of PMI data is disabled\n"), 1);
  EXPECT_EQ(Count(log, "JT_interop: Import of wireframe reference geometry is disabled\n"), 1);
  EXPECT_NE(log.find("Import of JT PMI data is disabled\n"), std::string::npos);
  EXPECT_EQ(log.find("JT2QV: Importing"), std::string::npos);
}

TEST_F(PmiImportTest, WireframeOfAPartThatHasItNeedsStableNames) {
  const std::string jt = WriteJt("wire.jt", kWithPmi);
  OpenJt(jt);
  ForeignJt::SetWireframeImported(part_, 1);
  EXPECT_EQ(Import(dir_ + "/gone.jt", false, true), 0);  // nothing to do: not even a read
  EXPECT_EQ(Entities(CURVE_TYPE_LINE), 0u);

  // With stable names the import updates what the earlier one made.
  Kora::Part::EstablishForeignData(part_)->SetOmnidexDataImported(true);
  EXPECT_EQ(Import(jt, false, true), 0);
  EXPECT_EQ(Import(jt, false, true), 0);
  EXPECT_EQ(Entities(CURVE_TYPE_LINE), 1u);
  EXPECT_NE(Kora::Part::AskJtReferenceManager(part_), nullptr);
}

TEST_F(PmiImportTest, TheHostImportsFurtherFlagsAreClearedForPartsThatCannotUseThem) {
  const std::string jt = WriteJt("flags.jt", kWithPmi);
  OpenJt(jt);
  // Without stable names nothing is entered for later imports to find.
  EXPECT_EQ(Import(jt, false, true), 0);
  EXPECT_EQ(Kora::Part::AskJtReferenceManager(part_), nullptr);

  // With stable names but no wireframe marker, an earlier import's objects are not updated.
  Kora::Part::EstablishForeignData(part_)->SetOmnidexDataImported(true);
  Kora::Jt2qv::Internal::Remove(part_, "QKII_JT_WIREFRAME_REF_GEOMETRY_IMPORTED", Kora::Attr::Integer);
  EXPECT_EQ(Import(jt, false, true), 0);
  EXPECT_EQ(Entities(CURVE_TYPE_LINE), 2u);
  ASSERT_NE(Kora::Part::AskJtReferenceManager(part_), nullptr);
  EXPECT_EQ(Kora::Part::AskJtReferenceManager(part_)->AskEntryCount(), 2);
}

TEST_F(PmiImportTest, TheRootObjectsFlagAddsReferenceGeometryToAPmiRequest) {
  const std::string jt =
      WriteJt("assoc.jt", std::string("units mm\n") +
                              Product("<Flag name=\"PMI_ASSOCIATIVE_UPDATE_TYPES\"/>",
                                      "<PMI><Note origin=\"0 0 0\"/></PMI><RefGeometry><Point at=\"0 0 0\"/></RefGeometry>"));
  OpenJt(jt);
  EXPECT_EQ(Import(jt, true, false), 0);
  EXPECT_EQ(Entities(POINT_ENTITY_TYPE), 1u);
  EXPECT_TRUE(ForeignJt::IsWireframeImported(part_));
  EXPECT_NE(Log().find("Imported PMI and reference geometry data from"), std::string::npos);

  // The flag adds only what could be found again: without stable names the point stays one.
  SYSLOG_clear();
  EXPECT_EQ(Import(jt, true, false), 0);
  EXPECT_EQ(Entities(POINT_ENTITY_TYPE), 1u);
  EXPECT_NE(Log().find("Imported PMI data from"), std::string::npos);
}

TEST_F(PmiImportTest, OnlyTheTopPartGetsPmiViewsUnlessTheNewMethodIsOn) {
  const std::string jt = WriteJt("views.jt", kWithPmi);
  OpenJt(jt);
  const tag_t top = PART_create("pmi_top_part", PART_UNITS_MM);
  EXPECT_EQ(Import(jt, true, false, top), 0);
  EXPECT_EQ(Views(), 0u);
  EXPECT_EQ(Entities(ANNOT_ENTITY_TYPE), 2u);

  Kora::Toggles::FeatureToggleManager::GetInstance().SetState("CADNeutralPMI_NewImportMethod", "On");
  EXPECT_EQ(Import(jt, true, false, top), 0);
  EXPECT_EQ(Views(), 1u);
  PART_close(top);
}

TEST_F(PmiImportTest, AMinimallyLoadedPartWhoseFileHasNoPmiIsOnlyMarked) {
  struct Case {
    uint32_t contents;
    int result;
  } cases[] = {{PART_JT_CONTENTS_JT_BREP, 0}, {PART_JT_CONTENTS_FLAG_4, ForeignJt::PART_JT_ERR_LCXML_NOT_LOADED}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.contents);
    PART_set_derived_from_foreign(part_, true, PART_JT_FOREIGN_TYPE_NAME);
    PART_foreign_jt_remove_imported_state(part_);
    Kora::Jt2qv::Internal::Remove(part_, "QKII_JT_PMI_IMPORTED", Kora::Attr::String);
    PART__set_foreign_filename(part_, (dir_ + "/minimal.jt").c_str());
    PART_set_filename_of_part(part_, (dir_ + "/minimal_jt.prt").c_str());
    Kora::Part::EstablishForeignData(part_)->SetJtFileContentsCache(c.contents);
    ASSY_set_load_jt_minimally(true);
    Kora::Assy::StructureDescription::DescribePart((dir_ + "/minimal_jt.prt").c_str());
    EXPECT_EQ(Import(dir_ + "/minimal.jt", true, false), c.result);
    EXPECT_EQ(PART_jt_is_pmi_imported(part_), c.result == 0);
  }
}

TEST_F(PmiImportTest, TheDefaultReferenceSetKindIsThatOfTheFirstDefault) {
  struct DefaultCase {
    const char* list;
    ForeignJt::RefsetKind kind;
  } defaults[] = {{"Use Model;Empty", ForeignJt::RefsetModel},
                  {"Empty;Use Model", ForeignJt::RefsetEmpty},
                  {"Entire Part", ForeignJt::RefsetEntirePart},
                  {"LIGHTWEIGHT", ForeignJt::RefsetEntirePart}};
  for (const DefaultCase& c : defaults) {
    PMAN_set_builtin(ASSY_DEFAULT_REFSETS_DEFAULT, c.list);
    EXPECT_EQ(ForeignJt::AskDefaultRefsetKind(), c.kind) << c.list;
  }
}

}  // namespace
}  // namespace jt_test
