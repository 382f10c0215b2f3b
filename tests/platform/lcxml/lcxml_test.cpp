// The host's LCXML reader and PMI import: documents from LCXML and JT files, references and flags,
// what the part import makes of a product (and what it lists as errors), PMI views, and the
// product-structure importer with the queries its callers use.
#include <gtest/gtest.h>
#include <kora/assy.h>
#include <kora/context.h>
#include <kora/curve_entities.h>
#include <kora/dss_view_orientation.h>
#include <kora/error.h>
#include <kora/located_entities.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/part_foreign.h>
#include <kora/reference_entities.h>
#include <kora/rm.h>
#include <kora/sm.h>
#include <kora/undo.h>
#include <kora/view.h>
#include <lcxml/lcxml_pmi.h>
#include <lcxml/plm2qv_import.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using Kora::Lcxml::Document;
using Kora::Lcxml::Object;

// Takes LCXML from text to a part. A test writes a small file, loads it into a document held by
// DocumentPtr, and asks that document directly or hands its root product to the part import or the
// PMI view processing. The second half runs the product-structure importer on a file path; it
// calls back into the test for parts, feature data and PMI, and a Calls record keeps what was
// asked. Lengths in the documents are metres and the parts are millimetre parts, so the expected
// coordinates are 1000 times those in the text.
struct DocumentFree {
  void operator()(Document* d) const { LCXML_document_free(d); }
};
using DocumentPtr = std::unique_ptr<Document, DocumentFree>;

// A bracket with two notes, two PMI views, a line and a point, in metres.
const char* const kBracket = R"(<?xml version="1.0"?>
<PLMXML>
  <ProductDef>
    <InstanceGraph rootRefs="#p2">
      <ProductRevisionView id="p1" name="other" type="solid"/>
      <ProductRevisionView id="p2" name="bracket" type="solid">
        <Flag name="PMI_ASSOCIATIVE_UPDATE_TYPES"/>
        <Flag name="OFF_FLAG" value="false"/>
        <PMI>
          <Note id="n1" origin="0.01 0.02 0.03"/>
          <Note id="n2" origin="0 0 0"/>
          <View id="v1" name="FRONT PMI" matrix="1 0 0 0 0 -1 0 1 0"/>
          <View id="v2" name="TOP PMI"/>
        </PMI>
        <RefGeometry>
          <Line id="l1" start="0 0 0" end="0.1 0 0"/>
          <Point id="q1" at="0 0.05 0"/>
        </RefGeometry>
      </ProductRevisionView>
    </InstanceGraph>
  </ProductDef>
</PLMXML>
)";

// Gives each test an initialised reader, a directory of its own and an empty millimetre part, with
// helpers to write and load files and to list what an import made.
class LcxmlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Needed before any load: after QKLCXML__reset even a sound file gives no document, as one
    // test below shows.
    QKLCXML_init();
    UNDO_QK_delete_all_marks();
    char pattern[] = "/tmp/lcxml_test_XXXXXX";
    dir_ = mkdtemp(pattern);
    // Counts up across the tests of the process, so each one's part has a name of its own.
    static int parts = 0;
    part_ = PART_create(("lcxml_test_part_" + std::to_string(++parts)).c_str(), PART_UNITS_MM);
  }
  void TearDown() override {
    UNDO_QK_delete_all_marks();
    PART_close(part_);
    // part_ is closed by now, so it must not remain the work part or the display part.
    CONTEXT_set_work_part_quiet(NULL_TAG);
    CONTEXT_set_display_part(NULL_TAG);
    QKLCXML__reset();
    std::filesystem::remove_all(dir_);
  }

  std::string Write(const char* leaf, const std::string& text) {
    const std::string path = dir_ + "/" + leaf;
    std::ofstream(path) << text;
    return path;
  }

  // The result is null when nothing could be loaded. Objects asked of a document point into it, so
  // the pointer has to be kept while they are in use.
  DocumentPtr Load(const std::string& path, const char* application = "JT") {
    return DocumentPtr(LCXML_document_load(path.c_str(), Kora::Lcxml::LoadOptions(Kora::UString(application))));
  }

  std::vector<tag_t> OfType(int type) const {
    std::vector<tag_t> found;
    for (Kora::OM::Object* o : OM_ask_objects_of_part(part_)) {
      // The class is checked first because the part also holds objects that are not entities, and
      // the type is asked of entities only.
      if (o->IsOfClass(Kora::RM_entityClassId) && RM_ask_entity_type(o->askTag()) == type) found.push_back(o->askTag());
    }
    return found;
  }
  // Answers the views in the order the part lists its objects; the PMI view test relies on later
  // views coming after earlier ones.
  std::vector<tag_t> Views() const {
    std::vector<tag_t> found;
    for (Kora::OM::Object* o : OM_ask_objects_of_part(part_)) {
      if (VIEW_is_view(o->askTag())) found.push_back(o->askTag());
    }
    return found;
  }

  // Runs the part import and answers the codes it listed.
  std::vector<int> Import(const Object* product, const PART_lcxml_import_request_s& request) {
    int count = -1;
    int* errors = nullptr;
    PART_import_lcxml_for_prv(part_, product, request, &count, &errors);
    // The codes are copied before SM_free gives back the importer's array. With a count of 0 the
    // vector is simply empty.
    std::vector<int> codes(errors, errors + count);
    SM_free(errors);
    return codes;
  }

  // Sets only these two switches; the other fields keep their defaults until a test changes them.
  static PART_lcxml_import_request_s Request(bool pmi, bool wireframe) {
    PART_lcxml_import_request_s r;
    r.pmi = pmi;
    r.wireframe = wireframe;
    return r;
  }

  std::string dir_;
  tag_t part_ = NULL_TAG;
};

TEST_F(LcxmlTest, AnLcxmlFileGivesItsRootProductFlagsAndReferences) {
  DocumentPtr doc = Load(Write("bracket.lcxml", kBracket), "");
  ASSERT_TRUE(doc);
  // rootRefs names p2, so the root is "bracket" although p1 comes first in the file.
  const Object* product = PLM2QV_ask_root_product(doc.get());
  ASSERT_NE(product, nullptr);
  EXPECT_STREQ(product->AskAttribute("name"), "bracket");
  EXPECT_EQ(product->AskDocument(), doc.get());

  // A flag without a value counts as set, "false" clears it, and a flag that is absent answers the
  // default passed in. Each default here is the opposite of what a present flag should give.
  EXPECT_TRUE(PLM2QV_ask_flag(product, "PMI_ASSOCIATIVE_UPDATE_TYPES", false));
  EXPECT_FALSE(PLM2QV_ask_flag(product, "OFF_FLAG", true));
  EXPECT_FALSE(PLM2QV_ask_flag(product, "NO_SUCH_FLAG", false));
  EXPECT_TRUE(PLM2QV_ask_flag(product, "NO_SUCH_FLAG", true));

  Kora::Lcxml::Handle handle;
  EXPECT_TRUE(Kora::Lcxml::ResolveReference(*product, "#n1", &handle));
  EXPECT_EQ(handle.m_kind, Kora::Lcxml::HANDLE_KIND_ONE_OBJECT);
  ASSERT_NE(handle.m_object, nullptr);
  EXPECT_EQ(handle.m_object->Type(), "Note");
  // An unknown id, two names at once and an empty reference all fail, and each failure also clears
  // the object left in the handle by the good reference.
  for (const char* bad : {"#missing", "n1 n2", ""}) {
    EXPECT_FALSE(Kora::Lcxml::ResolveReference(*product, bad, &handle)) << bad;
    EXPECT_EQ(handle.m_kind, Kora::Lcxml::HANDLE_KIND_UNRESOLVED);
    EXPECT_EQ(handle.m_object, nullptr);
  }
}

TEST_F(LcxmlTest, AJtFileIsReadForTheJtApplicationOnly) {
  // The LCXML a JT file carries, one line each; lines of the JT reader are none of the document's.
  std::string jt = "JT2QV-TEST 1\nunits mm\nfacet_body\nend\n";
  for (const char* line : {"<PLMXML><ProductDef><InstanceGraph>", "<ProductRevisionView id=\"a\" name=\"a\">",
                           "<PMI><Note origin=\"0 0 0\"/></PMI>", "</ProductRevisionView></InstanceGraph></ProductDef></PLMXML>"}) {
    // Only lines beginning with "lcxml " carry the document; their texts are put together into
    // one, so an element may span several lines.
    jt += std::string("lcxml ") + line + "\n";
  }
  const std::string with = Write("with.jt", jt);
  DocumentPtr doc = Load(with);
  ASSERT_TRUE(doc);
  EXPECT_EQ(doc->FindAllOfType("Note").size(), 1u);
  EXPECT_STREQ(PLM2QV_ask_root_product(doc.get())->AskAttribute("name"), "a");
  // The same file, asked for by another application, gives no document at all.
  EXPECT_FALSE(Load(with, "NX"));

  // A JT file without LCXML is the document of its one product.
  DocumentPtr plain = Load(Write("plain_part.jt", "JT2QV-TEST 1\nunits mm\n"));
  ASSERT_TRUE(plain);
  const Object* product = PLM2QV_ask_root_product(plain.get());
  ASSERT_NE(product, nullptr);
  // With no LCXML to name it, the product takes its name from the file without the extension.
  EXPECT_STREQ(product->AskAttribute("name"), "plain_part");
  EXPECT_EQ(plain->FindAllOfType("Note").size(), 0u);
}

TEST_F(LcxmlTest, FilesThatAreNoDocumentLoadNothing) {
  EXPECT_FALSE(Load(dir_ + "/missing.lcxml"));
  // Elements left open make the text unreadable, whether it stands alone or inside a JT file.
  EXPECT_FALSE(Load(Write("broken.lcxml", "<PLMXML><ProductDef>")));
  EXPECT_FALSE(Load(Write("broken.jt", "JT2QV-TEST 1\nlcxml <PLMXML>\n")));
  // The file loaded next is a good one, so only the missing initialisation can make the load fail.
  QKLCXML__reset();
  EXPECT_FALSE(Load(Write("fine.lcxml", kBracket)));
}

TEST_F(LcxmlTest, ExternalEntitiesAreNeverRead) {
  const std::string secret = Write("secret.txt", "TOP-SECRET");
  DocumentPtr doc = Load(Write("entity.lcxml", "<?xml version=\"1.0\"?>\n<!DOCTYPE PLMXML [<!ENTITY s SYSTEM \"file://" +
                                                    secret + "\">]>\n<PLMXML><Text>&s;</Text></PLMXML>\n"));
  // The document still loads and keeps its Text element; only the content of the named file must
  // not appear in it.
  ASSERT_TRUE(doc);
  ASSERT_EQ(doc->FindAllOfType("Text").size(), 1u);
  EXPECT_EQ(doc->FindAllOfType("Text").front()->Text().find("TOP-SECRET"), std::string::npos);
}

TEST_F(LcxmlTest, ThePartImportMakesWhatIsAskedInThePartsUnit) {
  DocumentPtr doc = Load(Write("bracket.lcxml", kBracket));
  const Object* product = PLM2QV_ask_root_product(doc.get());
  // Asking for PMI alone makes the two notes and leaves the line and the point out.
  EXPECT_TRUE(Import(product, Request(true, false)).empty());
  EXPECT_EQ(OfType(ANNOT_ENTITY_TYPE).size(), 2u);
  EXPECT_TRUE(OfType(CURVE_TYPE_LINE).empty());
  double largest_z = 0.0;
  for (tag_t note : OfType(ANNOT_ENTITY_TYPE)) {
    const auto* annotation = static_cast<Kora::ANNOT_annotation*>(TAG_ask_pointer_of_tag(note));
    EXPECT_TRUE(annotation->IsPMI());
    double origin[3];
    annotation->AskLocation(origin);
    // Takes the largest z, so the check does not depend on which note is listed first: 0.03 comes
    // from n1 and 0 from n2.
    largest_z = std::max(largest_z, origin[2]);
  }
  EXPECT_DOUBLE_EQ(largest_z, 30.0);  // 0.03 m in a millimetre part

  // The wireframe is added to what the first import made, and the count of notes must stay at 2.
  EXPECT_TRUE(Import(product, Request(false, true)).empty());
  ASSERT_EQ(OfType(CURVE_TYPE_LINE).size(), 1u);
  const auto* line = static_cast<Kora::CurveEntity*>(TAG_ask_pointer_of_tag(OfType(CURVE_TYPE_LINE).front()));
  // The line ends at 0.1 m, which is 100 mm.
  EXPECT_DOUBLE_EQ(line->end[0], 100.0);
  EXPECT_EQ(OfType(POINT_ENTITY_TYPE).size(), 1u);
  EXPECT_EQ(OfType(ANNOT_ENTITY_TYPE).size(), 2u);
  EXPECT_TRUE(Views().empty());  // views are the view processing's
}

TEST_F(LcxmlTest, ObjectsThatDescribeNothingAreListedAndTheRestImported) {
  DocumentPtr doc = Load(Write("bad.jt", "JT2QV-TEST 1\n"
                                         "lcxml <PLMXML><ProductRevisionView id=\"p\"><PMI>\n"
                                         "lcxml <Note origin=\"1 2\"/><Note origin=\"0 0 nan\"/><Note origin=\"0 0 0\"/>\n"
                                         "lcxml </PMI><RefGeometry><Line start=\"0 0 0\" end=\"0 0 0\"/><Point/>\n"
                                         "lcxml </RefGeometry></ProductRevisionView></PLMXML>\n"));
  ASSERT_TRUE(doc);
  const std::vector<int> codes = Import(PLM2QV_ask_root_product(doc.get()), Request(true, true));
  // One code for each object that cannot be made: a note with two coordinates, a note with a nan,
  // a line of no length and a point without a position. The third note is sound and is imported.
  EXPECT_EQ(codes, std::vector<int>(4, LCXML_ERR_BAD_PMI_OBJECT));
  EXPECT_EQ(OfType(ANNOT_ENTITY_TYPE).size(), 1u);
  EXPECT_TRUE(OfType(CURVE_TYPE_LINE).empty());
}

TEST_F(LcxmlTest, StableNamesFindEarlierObjectsThatAnUpdateReplaces) {
  DocumentPtr doc = Load(Write("bracket.lcxml", kBracket));
  const Object* product = PLM2QV_ask_root_product(doc.get());
  PART_lcxml_import_request_s request = Request(true, true);
  // With stable names the import also records what it makes, so that a later import can find it
  // again.
  request.stable_names = true;
  Import(product, request);
  const Kora::Part::JtReferenceManager* manager = Kora::Part::AskJtReferenceManager(part_);
  ASSERT_NE(manager, nullptr);
  // Two notes, the line and the point make four entries.
  EXPECT_EQ(manager->AskEntryCount(), 4);
  const tag_t first_line = OfType(CURVE_TYPE_LINE).front();

  // An update deletes the earlier object and makes a new one under the same name. The counts
  // therefore stay the same while the old line's tag no longer leads to an object.
  request.update = true;
  Import(product, request);
  EXPECT_EQ(OfType(CURVE_TYPE_LINE).size(), 1u);
  EXPECT_EQ(OfType(ANNOT_ENTITY_TYPE).size(), 2u);
  EXPECT_EQ(TAG_ask_pointer_of_tag(first_line), nullptr);
  EXPECT_EQ(manager->AskEntryCount(), 4);

  request.update = false;  // without the update, a second import adds beside the first
  Import(product, request);
  EXPECT_EQ(OfType(CURVE_TYPE_LINE).size(), 2u);
}

TEST_F(LcxmlTest, PmiViewsBecomeViewsOfThePartOrientedWhenAsked) {
  DocumentPtr doc = Load(Write("bracket.lcxml", kBracket));
  // The last argument asks for orientation, and the answer is the number of views made.
  EXPECT_EQ(PART_lcxml_process_pmi_views_in_doc(part_, doc.get(), true), 2);
  std::vector<tag_t> views = Views();
  ASSERT_EQ(views.size(), 2u);
  double m[9];
  DSS_VIEW_ask_3x3(views.front(), m);
  EXPECT_STREQ(VIEW_ask_name(views.front()), "FRONT PMI");
  // Index 5 is the third number of the second row, -1 in the matrix of FRONT PMI.
  EXPECT_EQ(m[5], -1.0);

  // A second run adds two more views and does not reuse the first two, so views[2] is the new
  // FRONT PMI. Without orientation its matrix does not take over the -1.
  EXPECT_EQ(PART_lcxml_process_pmi_views_in_doc(part_, doc.get(), false), 2);
  views = Views();
  ASSERT_EQ(views.size(), 4u);
  DSS_VIEW_ask_3x3(views[2], m);
  EXPECT_EQ(m[5], 0.0);
}

TEST_F(LcxmlTest, AViewWithoutANameOrWithABadMatrixStopsTheProcessing) {
  struct Case {
    const char* view;
    int code;
  } cases[] = {{"<View name=\"\"/>", LCXML_ERR_UNNAMED_VIEW},
               {"<View name=\"A\" matrix=\"2 0 0 0 1 0 0 0 1\"/>", DSS_VIEW_ERR_BAD_MATRIX},
               {"<View name=\"B\" matrix=\"1 0 0\"/>", DSS_VIEW_ERR_BAD_MATRIX}};
  for (const Case& c : cases) {
    DocumentPtr doc = Load(Write("views.lcxml", std::string("<PLMXML><ProductRevisionView><PMI>") + c.view +
                                                    "</PMI></ProductRevisionView></PLMXML>"));
    ASSERT_TRUE(doc);
    // Stays 0 if nothing is raised, which matches none of the expected codes.
    int code = 0;
    try {
      PART_lcxml_process_pmi_views_in_doc(part_, doc.get(), true);
    } catch (const Kora::Error::Exception& e) {
      code = e.askCode();
    }
    // The three cases are an empty name, a first row of length 2 where a rotation needs length 1,
    // and three numbers where nine are needed.
    EXPECT_EQ(code, c.code) << c.view;
  }
}

// ---- The product-structure importer -------------------------------------------------------

// An assembly "top" with a bolt placed twice, a virtual leaf and a view whose part fails; the
// bolt's instance list names the top again.
const char* const kStructure =
    "JT2QV-TEST 1\n"
    "lcxml <PLMXML><ProductDef><InstanceGraph rootRefs=\"top\">\n"
    "lcxml <ProductRevisionView id=\"top\" name=\"top\" type=\"assembly\" instanceRefs=\"i1 i2 i3 i4\"/>\n"
    "lcxml <Instance id=\"i1\" name=\"left\" partRef=\"#bolt\" transform=\"1 0 0 0.01 0 1 0 0 0 0 1 0 0 0 0 1\"/>\n"
    "lcxml <Instance id=\"i2\" partRef=\"#bolt\" transform=\"1 0 0 0 0 1 0 0.02 0 0 1 0 0 0 0 1\"/>\n"
    "lcxml <Instance id=\"i3\" partRef=\"#virtual\"/>\n"
    "lcxml <Instance id=\"i4\" partRef=\"#none\"/>\n"
    "lcxml <Instance id=\"i5\" partRef=\"#top\"/>\n"
    "lcxml <ProductRevisionView id=\"bolt\" name=\"bolt\" type=\"solid\" instanceRefs=\"i5\" units=\"mm\">\n"
    "lcxml <ApplicationRef application=\"Other\" label=\"x\"/><ApplicationRef application=\"JTAdapter\" label=\"B:\"/>\n"
    "lcxml </ProductRevisionView>\n"
    "lcxml <ProductRevisionView id=\"virtual\" name=\"virtual\" type=\"solid\"/>\n"
    "lcxml <ProductRevisionView id=\"none\" name=\"none\" type=\"solid\"/>\n"
    "lcxml </InstanceGraph></ProductDef></PLMXML>\n";

// What the callbacks were asked, in order.
struct Calls {
  // What StructureTest answers; a test sets it to false to have the structure left alone.
  bool structure = true;
  std::vector<std::string> created;
  std::vector<std::string> features;
  std::vector<std::string> product_pmi;
  int document_pmi = 0;
  // The part made for the bolt, kept for the checks and for TearDown, which has to close it.
  tag_t bolt = NULL_TAG;
};

// Accepts a null view, so a callback called without one shows up as a readable entry and not as a
// crash.
std::string Name(const Object* view) { return view != nullptr ? view->AskAttribute("name") : "<null>"; }

// Receives the document's outermost element, not a product; its answer decides whether the
// instances are followed.
bool StructureTest(const Object* root, void* context) {
  EXPECT_EQ(root->Type(), "PLMXML");
  return static_cast<Calls*>(context)->structure;
}

// Gives the importer each of the outcomes it must handle. For "virtual" it raises the code that
// says no part is needed, for "none" it leaves a message and answers NULL_TAG, and for the bolt it
// makes a real part.
tag_t CreatePart(PLM2QV_import_s* import, const Object* view, void* context) {
  auto* calls = static_cast<Calls*>(context);
  calls->created.push_back(Name(view));
  if (Name(view) == "virtual") ERROR_raise(__FILE__, __LINE__, PLM2QV_ERR_PART_NOT_REQUIRED, "not required");
  if (Name(view) == "none") {
    PLM2QV_add_message_with_object(import, PLM2QV_MESSAGE_ERROR, "no part", view);
    return NULL_TAG;
  }
  calls->bolt = PART_create("plm2qv_bolt", PART_UNITS_MM);
  // This file name comes back as the URI when the importer asks for the bolt's feature data.
  PART__set_foreign_filename(calls->bolt, "/jt/bolt.jt");
  return calls->bolt;
}

// Records the view's name and the URI together, so one comparison checks both the pairing and the
// order.
bool ImportFeatureData(const Object* view, const char* uri, tag_t, QF_PART_load_status_s*, void* context) {
  static_cast<Calls*>(context)->features.push_back(Name(view) + " " + uri);
  return true;
}

void ImportProductPmi(tag_t, const Object* view, void* context) {
  static_cast<Calls*>(context)->product_pmi.push_back(Name(view));
}

void ImportDocumentPmi(tag_t, const Kora::Lcxml::Document*, void* context) {
  ++static_cast<Calls*>(context)->document_pmi;
}

// Adds to the LCXML fixture a complete set of importer options whose callbacks all write to
// calls_. The part of the base fixture serves as the top assembly.
class Plm2qvImportTest : public LcxmlTest {
 protected:
  void SetUp() override {
    LcxmlTest::SetUp();
    top_ = part_;
    // The defaults go in first, as the lines below replace only some of them.
    PLM2QV_init_options(&options_);
    options_.application = "JT";
    options_.build_assembly = true;
    options_.structure_test = StructureTest;
    options_.create_part = CreatePart;
    options_.import_feature_data = ImportFeatureData;
    options_.import_product_pmi = ImportProductPmi;
    options_.import_document_pmi = ImportDocumentPmi;
    // The callbacks are plain functions, so this pointer is their way to the test's record. calls_
    // is a member and so is still there whenever an import runs.
    options_.user_context = &calls_;
  }
  void TearDown() override {
    UNDO_QK_delete_all_marks();
    // The bolt's part was made by a callback, so the base fixture does not know of it. It is
    // NULL_TAG when no import got that far.
    if (calls_.bolt != NULL_TAG) PART_close(calls_.bolt);
    LcxmlTest::TearDown();
  }
  // Answers the code an import raises, or 0 when it succeeds. The exception is caught by a
  // reference that is not const, because the place is added to it and the catch is ended on it.
  int ImportCode(const std::string& file) {
    try {
      PLM2QV_import_lcxml(file.c_str(), top_, options_);
    } catch (Kora::Error::Exception& error) {
      error.AddSourcePlace(__FILE__, __LINE__, 0);
      error.EndCatch(0);
      return error.askCode();
    }
    return 0;
  }

  tag_t top_ = NULL_TAG;
  PLM2QV_options_s options_;
  Calls calls_;
};

TEST_F(Plm2qvImportTest, TheStructureBecomesComponentsOfTheCallbacksParts) {
  const std::string file = Write("top.jt", kStructure);
  const std::vector<PLM2QV_import_s::Message> messages = PLM2QV_import_lcxml(file.c_str(), top_, options_);
  // Each view is asked once; the virtual leaf and the view without a part get no component, and
  // the instance that names the top from below is left out.
  EXPECT_EQ(calls_.created, (std::vector<std::string>{"bolt", "virtual", "none"}));
  const std::vector<tag_t> components = ASSY_ask_components_of_part(top_);
  // Of the four instances of top, only i1 and i2 lead to a part.
  ASSERT_EQ(components.size(), 2u);
  EXPECT_EQ(ASSY_ask_child_part_of_component(components[0]), calls_.bolt);
  EXPECT_STREQ(ASSY_ask_component_name(components[0]), "left");
  double placement[16];
  ASSY_ask_component_placement(components[1], placement);
  // Index 7 is the y translation; i2 moves by 0.02 m, which is 20 mm in the top part.
  EXPECT_DOUBLE_EQ(placement[7], 20.0);
  EXPECT_TRUE(ASSY_ask_components_of_part(calls_.bolt).empty());

  // The root's data comes from the imported file itself, the bolt's from the foreign file name its
  // part was given.
  EXPECT_EQ(calls_.features, (std::vector<std::string>{"top file://" + file, "bolt file:///jt/bolt.jt"}));
  // Product PMI is asked for the bolt alone, while the document's PMI is asked once for the whole
  // file.
  EXPECT_EQ(calls_.product_pmi, std::vector<std::string>{"bolt"});
  EXPECT_EQ(calls_.document_pmi, 1);
  // Only "none" left a message; the error raised for "virtual" means no part is needed and is not
  // reported.
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, "no part");
}

TEST_F(Plm2qvImportTest, WithoutStructureOnlyTheRootIsImported) {
  calls_.structure = false;
  const std::string file = Write("top.jt", kStructure);
  PLM2QV_import_lcxml(file.c_str(), top_, options_);
  // build_assembly is still set here, so the callback's answer alone keeps the instances from
  // being followed.
  EXPECT_TRUE(calls_.created.empty());
  EXPECT_TRUE(ASSY_ask_components_of_part(top_).empty());
  // The root's own feature data is imported all the same.
  EXPECT_EQ(calls_.features, std::vector<std::string>{"top file://" + file});
}

TEST_F(Plm2qvImportTest, FilesWithoutProductStructureAreRefused) {
  // A JT file without LCXML can be loaded as a document of one product, but this importer refuses
  // it with a code of its own.
  EXPECT_EQ(ImportCode(Write("mono.jt", "JT2QV-TEST 1\nunits mm\n")), PLM2QV_ERR_MONOLITHIC);
  EXPECT_EQ(ImportCode(dir_ + "/missing.jt"), PLM2QV_ERR_NOT_LOADED);
  EXPECT_EQ(ImportCode(Write("empty.jt", "JT2QV-TEST 1\nlcxml <PLMXML/>\n")), PLM2QV_ERR_NO_ROOT_PRODUCT);
  // All three refusals come before any feature data is asked for.
  EXPECT_TRUE(calls_.features.empty());
}

TEST_F(Plm2qvImportTest, TheReadersQueriesOfViews) {
  DocumentPtr document = Load(Write("top.jt", kStructure));
  ASSERT_TRUE(document);
  const Object* bolt = document->FindById("bolt").at(0);
  const Object* top = document->FindById("top").at(0);
  char* label = nullptr;
  // The bolt's first reference belongs to another application, so the label must be found by
  // application and not by position.
  EXPECT_TRUE(PLM2QV_ask_label_value_from_app(bolt, "JTAdapter", &label));
  EXPECT_STREQ(label, "B:");
  SM_free(label);
  EXPECT_FALSE(PLM2QV_ask_label_value_from_app(top, "JTAdapter", &label));
  // When nothing is found the label is nulled, so the text freed above is not left in it.
  EXPECT_EQ(label, nullptr);
  EXPECT_EQ(PLM2QV_ask_units(bolt), UNITS_length_millimetre);
  // top has no units attribute, and its length unit is then the metre.
  EXPECT_EQ(PLM2QV_ask_units(top), UNITS_length_metre);

  // Making a URI and reading the path back from it must give the same path. The answer is the
  // caller's to free with SM_free.
  char* file = PART_ask_ext_uri_data(PLM2QV_make_file_uri("/a/b.jt").c_str());
  EXPECT_STREQ(file, "/a/b.jt");
  SM_free(file);
  // A file URI without a path and a URI of another scheme both answer null, so there is nothing to
  // free.
  EXPECT_EQ(PART_ask_ext_uri_data("file://"), nullptr);
  EXPECT_EQ(PART_ask_ext_uri_data("http://a/b.jt"), nullptr);
}

}  // namespace
