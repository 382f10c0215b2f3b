// The translation request's XML: its written form against a golden file, reading it back, and the
// reading rules of kinds, empty contexts and requests read without data management.
#include <gtest/gtest.h>
#include <kora/dm_services.h>
#include <kora/error.h>
#include <kora/mach.h>
#include <kora/qkxml.h>
#include <kora/syslog.h>
#include <stdlib.h>
#include <translation_xml.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace Translation = Kora::DataManagement::Services::Translation;
using Kora::DataManagement::Services::ServiceFactory;

// Reads in binary mode so that line ends and non-ASCII bytes are compared as they stand. A missing
// file gives an empty text, which shows up as a mismatch in the caller.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  // The search goes on one character after each hit, so overlapping matches count too: "aa" occurs
  // twice in "aaa".
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

class TranslationRequestXml : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/translation_xml_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    // The services and the data management switch are state of the whole process, so they are set
    // before each test and put back after it.
    DM_SERVICES_reset();
    RTENV_set_qkmanager_active(true);
    SYSLOG_clear();
  }
  void TearDown() override {
    RTENV_set_qkmanager_active(false);
    DM_SERVICES_reset();
    std::filesystem::remove_all(dir_);
  }

  static CTranslationXML::Handle HandleOf(const char* item, const char* revision) {
    // The object is added to the services first, since a handle is asked for by the object that
    // data management holds.
    return ServiceFactory::GetTranslationService()->GetPDMTranslationObjectHandle(
        DM_SERVICES_add_object(item, revision));
  }

  std::string Write(const std::string& name, const std::string& text) const {
    const std::string path = dir_ + "/" + name;
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before the path is returned and can go straight into Deserialize.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  std::string dir_;
};

TEST_F(TranslationRequestXml, WritesTheGoldenFileAndReadsItBack) {
  CTranslationXML request;
  const CTranslationXML::Handle assembly = HandleOf("000123", "A");
  // The ampersand has to be escaped in the file and come back as a plain character.
  const CTranslationXML::Handle bracket = HandleOf("000456", "B & C");
  const CTranslationXML::Handle bolt = HandleOf("000789", "\xC3\xA9");  // a non-ASCII revision
  EXPECT_EQ(request.DefineRootContext(assembly), 0);
  EXPECT_EQ(request.AddModifiedNode(bracket), 0);
  EXPECT_EQ(request.AddModifiedNode(bolt), 0);
  // A null handle is refused with 1 and changes nothing: further down there are still two nodes,
  // and the root is still the assembly set before the second, refused call.
  EXPECT_EQ(request.AddModifiedNode(nullptr), 1);
  EXPECT_EQ(request.DefineRootContext(nullptr), 1);
  request.EnableJTTranslation(true);
  request.EnableCGMTranslation(true);
  request.EnableDeepTranslation(true);

  std::string text;
  ASSERT_EQ(request.Serialize(text), 0);
  EXPECT_EQ(text, ReadFile(std::string(BRAKKA_TEST_DATA_DIR) + "/translation_request.xml"));

  CTranslationXML read;
  ASSERT_EQ(read.Deserialize(Write("request.xml", text).c_str()), 0);
  CTranslationXML::Handle root;
  read.GetRootContext(root);
  ASSERT_NE(root, nullptr);
  // Reading builds its own handles, so the objects behind them are compared and not the handle
  // pointers.
  EXPECT_EQ(root->GetObject(), assembly->GetObject());
  CTranslationXML::HandleList nodes;
  read.GetModifiedNodes(nodes);
  ASSERT_EQ(nodes.size(), 2u);
  // The nodes come back in the order in which they were added.
  EXPECT_EQ(nodes.front()->GetObject(), bracket->GetObject());
  EXPECT_EQ(nodes.back()->GetObject(), bolt->GetObject());
  EXPECT_TRUE(read.IsJTTranslationEnabled());
  EXPECT_FALSE(read.IsPDFTranslationEnabled());
  EXPECT_TRUE(read.IsCGMTranslationEnabled());
  EXPECT_TRUE(read.IsDeepTranslationEnabled());
  EXPECT_EQ(SYSLOG_ask_contents().find("Tag name not known"), std::string::npos);
}

TEST_F(TranslationRequestXml, AnEmptyRequestMarksItsContextEmpty) {
  CTranslationXML request;
  std::string text;
  ASSERT_EQ(request.Serialize(text), 0);
  EXPECT_NE(text.find("<TranslationRequest>"), std::string::npos) << text;
  EXPECT_NE(text.find("<context isEmpty=\"true\"/>"), std::string::npos) << text;
  // The translator element is written even when no kind is chosen, with an empty type and an
  // explicit false.
  EXPECT_NE(text.find("<translator type=\"\" deeptranslation=\"false\"/>"), std::string::npos) << text;
  EXPECT_EQ(text.find("translateObject"), std::string::npos) << text;
}

TEST_F(TranslationRequestXml, ReadingFollowsItsRules) {
  // The table's lookups succeed only for this item and revision; item 999 is deliberately not
  // added.
  DM_SERVICES_add_object("000123", "A");
  struct Case {
    const char* what;
    bool managed;
    const char* body;
    bool root, jt, pdf, cgm, deep;
    size_t nodes, unknown;
  };
  // Every read starts from a request with PDF and deep translation on and no root context.
  const Case cases[] = {
      {"kinds compare with their case", true, R"(<translator type="jt,Pdf,CGM,,X"/>)", false, false, true, true, true,
       0, 0},
      {"only deeptranslation clears a flag", true, R"(<TRANSLATOR Type="JT" DeepTranslation="TRUE"/>)", false,
       true, true, false, true, 0, 0},
      {"deeptranslation false", true, R"(<translator deeptranslation="no"/>)", false, false, true, false, false, 0,
       0},
      {"an empty-marked context is passed over", true, R"(<context item="000123" isEmpty="false"/>)", false, false,
       true, false, true, 0, 1},
      {"objects data management does not hold", true,
       R"(<context item="999"/><translateObject item="999"/><translateObject item="000123" revision="A"/>)", false,
       false, true, false, true, 1, 0},
      {"without data management only the translator counts", false,
       R"(<context item="000123" revision="A"/><translateObject item="000123" revision="A"/>)"
       R"(<translator type="JT"/><other/>)",
       false, true, true, false, true, 0, 3},
      {"a root context", true, R"(<Context item="000123" revision="A"/>)", true, false, true, false, true, 0, 0},
  };
  // Objects that data management does not hold are dropped without a log line, which is why that
  // case expects one node and no unknown tags. Without data management the object elements count
  // as unknown themselves: context, translateObject and other make 3.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RTENV_set_qkmanager_active(c.managed);
    // The count of unknown tags below is per case, so lines from the case before must not remain.
    SYSLOG_clear();
    CTranslationXML request;
    // Flags that start as set show what reading leaves alone. type="JT" turns JT on without
    // turning PDF off, while deeptranslation="no" does turn deep translation off.
    request.EnablePDFTranslation(true);
    request.EnableDeepTranslation(true);
    const std::string file =
        Write("case.xml", std::string("<?xml version=\"1.0\"?>\n<TranslationRequest>") + c.body + "</TranslationRequest>");
    ASSERT_EQ(request.Deserialize(file.c_str()), 0);
    CTranslationXML::Handle root;
    request.GetRootContext(root);
    EXPECT_EQ(root != nullptr, c.root);
    CTranslationXML::HandleList nodes;
    request.GetModifiedNodes(nodes);
    EXPECT_EQ(nodes.size(), c.nodes);
    EXPECT_EQ(request.IsJTTranslationEnabled(), c.jt);
    EXPECT_EQ(request.IsPDFTranslationEnabled(), c.pdf);
    EXPECT_EQ(request.IsCGMTranslationEnabled(), c.cgm);
    EXPECT_EQ(request.IsDeepTranslationEnabled(), c.deep);
    EXPECT_EQ(Count(SYSLOG_ask_contents(), " Tag name not known \n"), c.unknown);
  }
}

TEST_F(TranslationRequestXml, FilesThatCannotBeRead) {
  CTranslationXML request;
  // A missing path or file is answered with 1, while a root element without children is a valid
  // request that asks for nothing.
  EXPECT_EQ(request.Deserialize(nullptr), 1);
  EXPECT_EQ(request.Deserialize((dir_ + "/missing.xml").c_str()), 1);
  EXPECT_EQ(request.Deserialize(Write("empty_root.xml", "<TranslationRequest/>").c_str()), 0);

  const std::string broken = Write("broken.xml", "<TranslationRequest><translator type=\"JT\">");
  // Text that is not well formed raises an error and does not return 1, so a plain return here is
  // a failure.
  try {
    request.Deserialize(broken.c_str());
    ADD_FAILURE() << "a file that does not parse was read";
  } catch (const Kora::Error::Exception& e) {
    EXPECT_EQ(e.askCode(), QKXML_NOT_WELL_FORMED);
    EXPECT_NE(e.askMessage().find("Unable to parse XML def file " + broken), std::string::npos) << e.askMessage();
  }
  // The translator element stands complete in the broken file, yet it has no effect: nothing is
  // applied from a file that does not parse as a whole.
  EXPECT_FALSE(request.IsJTTranslationEnabled());
}

}  // namespace
