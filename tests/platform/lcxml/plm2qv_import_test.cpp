// The host's LCXML product-structure importer: what it asks its callbacks, the assembly it builds
// from their parts, and the documents it refuses; and the reader's queries its callers use.
#include <gtest/gtest.h>
#include <kora/assy.h>
#include <kora/context.h>
#include <kora/error.h>
#include <kora/part.h>
#include <kora/part_foreign.h>
#include <kora/sm.h>
#include <kora/undo.h>
#include <lcxml/plm2qv_import.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Kora::Lcxml::Object;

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
  // Answer that StructureTest gives the importer; a test sets it to false before importing to get
  // the root alone.
  bool structure = true;
  std::vector<std::string> created;
  std::vector<std::string> features;
  std::vector<std::string> product_pmi;
  int document_pmi = 0;
  // Stays NULL_TAG until CreatePart makes the part, which tells TearDown whether there is one to
  // close.
  tag_t bolt = NULL_TAG;
};

// A null view gives the text "<null>", so an unexpected null shows up as a failed comparison in
// the recorded lists instead of a crash inside the callback.
std::string Name(const Object* view) { return view != nullptr ? view->AskAttribute("name") : "<null>"; }

bool StructureTest(const Object* root, void* context) {
  EXPECT_EQ(root->Type(), "PLMXML");
  return static_cast<Calls*>(context)->structure;
}

// Plays three outcomes, chosen by the view's name: "virtual" raises the not-required code, "none"
// leaves an error message and returns NULL_TAG, and any other view gets a new millimetre part. The
// name is recorded before the choice, so views that end up without a part are still counted as
// asked.
tag_t CreatePart(PLM2QV_import_s* import, const Object* view, void* context) {
  auto* calls = static_cast<Calls*>(context);
  calls->created.push_back(Name(view));
  // The raise leaves the callback, so no part is made for this view. The importer takes this code
  // as "no component" and carries on with the remaining instances, without adding a message.
  if (Name(view) == "virtual") ERROR_raise(__FILE__, __LINE__, PLM2QV_ERR_PART_NOT_REQUIRED, "not required");
  if (Name(view) == "none") {
    PLM2QV_add_message_with_object(import, PLM2QV_MESSAGE_ERROR, "no part", view);
    return NULL_TAG;
  }
  // Only the latest tag is kept and closed in TearDown. In kStructure the bolt is the one view
  // that gets here; a further view with a part would need its own tag and its own close.
  calls->bolt = PART_create("plm2qv_bolt", PART_UNITS_MM);
  PART__set_foreign_filename(calls->bolt, "/jt/bolt.jt");
  return calls->bolt;
}

// Records view name and URI joined by a space, so one string comparison checks the order of the
// calls, the view and the file it is read from.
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

class Plm2qvImportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QKLCXML_init();
    // mkdtemp writes the directory's final name over the X characters, so the pattern has to be a
    // writable array and not a pointer to a literal.
    char pattern[] = "/tmp/plm2qv_test_XXXXXX";
    dir_ = mkdtemp(pattern);
    top_ = PART_create("plm2qv_top", PART_UNITS_MM);
    // Has to come before the assignments below, which replace single defaults; run after them it
    // could overwrite the callbacks.
    PLM2QV_init_options(&options_);
    options_.application = "JT";
    options_.build_assembly = true;
    options_.structure_test = StructureTest;
    options_.create_part = CreatePart;
    options_.import_feature_data = ImportFeatureData;
    options_.import_product_pmi = ImportProductPmi;
    options_.import_document_pmi = ImportDocumentPmi;
    // Every callback casts this pointer back to Calls*, so it must point to a Calls that lives as
    // long as the import; the fixture's member does.
    options_.user_context = &calls_;
  }
  void TearDown() override {
    UNDO_QK_delete_all_marks();
    // Imports that are refused, or that take the root alone, never create the bolt.
    if (calls_.bolt != NULL_TAG) PART_close(calls_.bolt);
    PART_close(top_);
    CONTEXT_set_work_part_quiet(NULL_TAG);
    CONTEXT_set_display_part(NULL_TAG);
    QKLCXML__reset();
    std::filesystem::remove_all(dir_);
  }
  std::string Write(const char* leaf, const std::string& text) {
    const std::string path = dir_ + "/" + leaf;
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file; the importer can read the whole text as soon as the path is returned.
    std::ofstream(path) << text;
    return path;
  }
  // Turns a raised refusal into its code and gives 0 when the import succeeds, so a test can
  // compare refusals as plain values. The returned messages are dropped.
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

  std::string dir_;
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
  // Four instances leave two components: i1 and i2 place the bolt, while i3 and i4 name the views
  // that got no part.
  const std::vector<tag_t> components = ASSY_ask_components_of_part(top_);
  ASSERT_EQ(components.size(), 2u);
  EXPECT_EQ(ASSY_ask_child_part_of_component(components[0]), calls_.bolt);
  EXPECT_STREQ(ASSY_ask_component_name(components[0]), "left");
  double placement[16];
  ASSY_ask_component_placement(components[1], placement);
  // Element 7 is the y translation of a row-major 4x4 matrix. The document gives i2 a value of
  // 0.02 in metres, and the top part is in millimetres, so 20 is expected.
  EXPECT_DOUBLE_EQ(placement[7], 20.0);
  // The bolt's only instance, i5, refers back to the top; following it would make the assembly
  // contain itself.
  EXPECT_TRUE(ASSY_ask_components_of_part(calls_.bolt).empty());

  // The root's data is read from the imported file itself, the bolt's from its part's foreign
  // filename. The bolt appears once although it is placed twice.
  EXPECT_EQ(calls_.features, (std::vector<std::string>{"top file://" + file, "bolt file:///jt/bolt.jt"}));
  EXPECT_EQ(calls_.product_pmi, std::vector<std::string>{"bolt"});
  EXPECT_EQ(calls_.document_pmi, 1);
  // Only the callback for "none" added a message; the not-required view leaves no trace here.
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, "no part");
}

TEST_F(Plm2qvImportTest, WithoutStructureOnlyTheRootIsImported) {
  calls_.structure = false;
  const std::string file = Write("top.jt", kStructure);
  PLM2QV_import_lcxml(file.c_str(), top_, options_);
  EXPECT_TRUE(calls_.created.empty());
  EXPECT_TRUE(ASSY_ask_components_of_part(top_).empty());
  // The root still gets its feature data, so declining the structure drops the components and not
  // the whole import.
  EXPECT_EQ(calls_.features, std::vector<std::string>{"top file://" + file});
}

TEST_F(Plm2qvImportTest, FilesWithoutProductStructureAreRefused) {
  // Three different refusals: a readable file without any lcxml content, a path that does not
  // exist, and a document whose PLMXML element holds no product view.
  EXPECT_EQ(ImportCode(Write("mono.jt", "JT2QV-TEST 1\nunits mm\n")), PLM2QV_ERR_MONOLITHIC);
  EXPECT_EQ(ImportCode(dir_ + "/missing.jt"), PLM2QV_ERR_NOT_LOADED);
  EXPECT_EQ(ImportCode(Write("empty.jt", "JT2QV-TEST 1\nlcxml <PLMXML/>\n")), PLM2QV_ERR_NO_ROOT_PRODUCT);
  EXPECT_TRUE(calls_.features.empty());
}

TEST_F(Plm2qvImportTest, TheReadersQueriesOfViews) {
  QKLCXML_init();
  Kora::Lcxml::Document* document =
      LCXML_document_load(Write("top.jt", kStructure).c_str(), Kora::Lcxml::LoadOptions(Kora::UString("JT")));
  ASSERT_NE(document, nullptr);
  const Object* bolt = document->FindById("bolt").at(0);
  const Object* top = document->FindById("top").at(0);
  char* label = nullptr;
  // The bolt has two application references; the first belongs to "Other" and must be passed over
  // to reach the label "B:".
  EXPECT_TRUE(PLM2QV_ask_label_value_from_app(bolt, "JTAdapter", &label));
  EXPECT_STREQ(label, "B:");
  SM_free(label);
  EXPECT_FALSE(PLM2QV_ask_label_value_from_app(top, "JTAdapter", &label));
  // The pointer still held the string freed above, so this shows that a failed query resets its
  // output.
  EXPECT_EQ(label, nullptr);
  EXPECT_EQ(PLM2QV_ask_units(bolt), UNITS_length_millimetre);
  // The top view has no units attribute, and metres are what such a view falls back to.
  EXPECT_EQ(PLM2QV_ask_units(top), UNITS_length_metre);

  char* file = PART_ask_ext_uri_data(PLM2QV_make_file_uri("/a/b.jt").c_str());
  EXPECT_STREQ(file, "/a/b.jt");
  SM_free(file);
  // A file URI with an empty path and a URI of another scheme both give null, so callers must
  // check the result before using it.
  EXPECT_EQ(PART_ask_ext_uri_data("file://"), nullptr);
  EXPECT_EQ(PART_ask_ext_uri_data("http://a/b.jt"), nullptr);
  LCXML_document_free(document);
}

}  // namespace
