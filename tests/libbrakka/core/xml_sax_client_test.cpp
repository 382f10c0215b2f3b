// The XML SAX client: events, entities the resolver maps or refuses, unusable input, malformed
// documents, exceptions from handlers, and the installation's entity resolver.
#include <gtest/gtest.h>
#include <kora/error.h>
#include <kora/sm.h>
#include <kora/syslog.h>
#include <kora/timer.h>
#include <kora/ui_status.h>
#include <xml_sax.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace Kora::XML::Sax;

namespace {

// Runs small documents, written to a temporary folder that lives as long as its object, through
// the SAX client and compares what reaches the handlers. Client::Doit asks the resolver for the
// document first and turns to the handler's LocateFile when there is no resolver or it finds
// nothing. The helper classes record events, questions and error texts, so a test can compare
// whole sequences. Later tests use the installation's EntityResolver directly. Its settings come
// from environment variables and are kept for the process, so its fixture clears both around each
// test.
class TempDir {
 public:
  TempDir() {
    char pattern[] = "/tmp/xml_sax_test_XXXXXX";
    path_ = mkdtemp(pattern);
  }
  ~TempDir() { fs::remove_all(path_); }
  std::string Write(const std::string& relative, const std::string& text) const {
    fs::path p = path_ / relative;
    // Lets a test name a file in folders that do not exist yet, such as "kit/mapped.ent".
    fs::create_directories(p.parent_path());
    // The stream is a temporary object and closes at the end of this statement, so the file is
    // complete before its path is returned.
    std::ofstream(p, std::ios::binary) << text;
    return p.string();
  }
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

// Records the events of a parse as short texts.
class Recorder : public IEntityHandler {
 public:
  int Start(const char* name, const QKXML_attribute_list_s* attributes) override {
    std::string event = std::string("<") + name;
    for (int i = 0; i < pvtbl_qkxml->attribute_count(attributes); ++i) {
      event += std::string(" ") + pvtbl_qkxml->attribute_name(attributes, i) + "=" +
               pvtbl_qkxml->attribute_value(attributes, i);
    }
    // The event is stored before on_start runs, so when that hook throws, the element it threw on
    // is still the last one recorded.
    events.push_back(event + ">");
    if (on_start) on_start(name);
    return 0;
  }
  int Characters(const char* text, int length) override {
    // The length decides where the text ends; the parser need not put a zero after it.
    std::string s(text, static_cast<size_t>(length));
    // Text made only of white space is dropped, so line breaks between elements do not disturb the
    // expected lists.
    if (s.find_first_not_of(" \n\t") == std::string::npos) return 0;
    // A SAX parser may deliver one text in several pieces. Pieces that follow each other directly
    // are joined, while any element event in between starts a new text.
    if (!events.empty() && events.back().rfind("text:", 0) == 0) {
      events.back() += s;
    } else {
      events.push_back("text:" + s);
    }
    return 0;
  }
  int End(const char* name) override {
    events.push_back(std::string("</") + name + ">");
    return 0;
  }
  char* LocateFile(const char* file_name) override {
    located.push_back(file_name);
    // The answer is a copy from the SM allocator, and an empty locate_to stands for a document
    // that cannot be found.
    return locate_to.empty() ? nullptr : SM_string_copy(locate_to.c_str());
  }
  bool AcceptFile(const char* /*path*/) override { return accept; }

  std::vector<std::string> events;
  std::vector<std::string> located;
  std::string locate_to;
  bool accept = true;
  std::function<void(const char*)> on_start;
};

// Maps simple names to paths; everything else is refused.
class MapResolver : public IEntityResolver {
 public:
  char* ResolveEntity(const char* /*public_id*/, const char* system_id) override {
    asked.push_back(system_id);
    std::string id = system_id;
    std::string name = id.substr(id.find_last_of('/') == std::string::npos ? 0 : id.find_last_of('/') + 1);
    auto it = map.find(name);
    return it == map.end() ? nullptr : SM_string_copy(it->second.c_str());
  }
  std::map<std::string, std::string> map;
  std::vector<std::string> asked;
};

// Counts like the ready-made handler and keeps the texts.
class KeepingErrorHandler : public ErrorHandler {
 public:
  void warning(const char* text) override {
    // The base class keeps the counts that the tests read, so it must be called as well.
    ErrorHandler::warning(text);
    texts.push_back(std::string("W:") + text);
  }
  void error(const char* text) override {
    ErrorHandler::error(text);
    texts.push_back(std::string("E:") + text);
  }
  std::vector<std::string> texts;
};

class XmlSaxClient : public ::testing::Test {
 protected:
  void SetUp() override {
    SYSLOG_clear();
    // One test reads the status line, and a text left over from before could make it pass wrongly.
    UI_set_status("");
  }
  TempDir dir;
};

TEST_F(XmlSaxClient, ParsesEventsAndReadsOnlyTheEntitiesTheResolverMaps) {
  // The document names this file by its full path, and it does exist. Only the resolver's refusal
  // keeps its content out.
  std::string secret = dir.Write("secret.txt", "SECRET");
  std::string mapped = dir.Write("kit/mapped.ent", "<inner>mapped text</inner>");
  std::string doc = dir.Write("doc.xml",
                              "<?xml version=\"1.0\"?>\n"
                              "<!DOCTYPE root [\n"
                              "  <!ENTITY mapped SYSTEM \"mapped.ent\">\n"
                              "  <!ENTITY local SYSTEM \"" +
                                  secret +
                                  "\">\n"
                                  "  <!ENTITY remote SYSTEM \"http://127.0.0.1:9/remote.ent\">\n"
                                  "  <!ENTITY word \"internal\">\n"
                                  "]>\n"
                                  "<root a=\"1\" b=\"&word;\">&mapped;<x/>&local;&remote;&word;</root>\n");
  Recorder handler;
  KeepingErrorHandler errors;
  MapResolver resolver;
  resolver.map["doc.xml"] = doc;
  // Only the document and this entity are mapped; the ids of secret.txt and remote.ent find no
  // entry and get null.
  resolver.map["mapped.ent"] = mapped;

  Client::Doit(&handler, &errors, &resolver, "doc.xml");

  // The mapped entity is parsed as markup and yields its own element events. The internal entity
  // needs no resolver and is expanded both in the attribute and in the text.
  std::vector<std::string> expected = {
      "<root a=1 b=internal>", "<inner>", "text:mapped text", "</inner>", "<x>", "</x>", "text:internal", "</root>"};
  EXPECT_EQ(handler.events, expected);
  EXPECT_TRUE(handler.located.empty());  // the resolver found the document
  // The two entities it did not map were refused, each reported once as an error.
  ASSERT_EQ(errors.getErrorCount(), 2);
  EXPECT_EQ(errors.getFatalErrorCount(), 0);
  // Errors come in the order of the references in the document: the local file first, then the
  // remote address.
  EXPECT_NE(errors.texts[0].find("refused"), std::string::npos);
  EXPECT_NE(errors.texts[0].find("secret.txt"), std::string::npos);
  EXPECT_NE(errors.texts[1].find("http://127.0.0.1:9/remote.ent"), std::string::npos);
  for (const auto& e : handler.events) EXPECT_EQ(e.find("SECRET"), std::string::npos);
}

TEST_F(XmlSaxClient, ExternalDtdComesThroughTheResolver) {
  std::string dtd = dir.Write("dtds/book.dtd", "<!ENTITY title \"From the DTD\">");
  std::string doc = dir.Write("book.xml", "<!DOCTYPE book SYSTEM \"book.dtd\"><book>&title;</book>");
  Recorder handler;
  KeepingErrorHandler errors;
  MapResolver resolver;
  resolver.map["book.xml"] = doc;
  // The entity title is declared only in this file, so its text can appear only if the external
  // DTD was fetched through the resolver.
  resolver.map["book.dtd"] = dtd;
  Client::Doit(&handler, &errors, &resolver, "book.xml");
  std::vector<std::string> expected = {"<book>", "text:From the DTD", "</book>"};
  EXPECT_EQ(handler.events, expected);
  EXPECT_EQ(errors.getErrorCount(), 0);
}

TEST_F(XmlSaxClient, UnusableInputIsReportedWithoutParsing) {
  const std::string message = ERROR_decode(QKXML_ERROR_NO_INPUT_FILE);
  std::string doc = dir.Write("doc.xml", "<root/>");
  struct Case {
    const char* name;
    std::string locate_to;
    bool accept;
  } cases[] = {{"nothing located", "", true}, {"file refused by the handler", doc, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SYSLOG_clear();
    Recorder handler;
    handler.locate_to = c.locate_to;
    handler.accept = c.accept;
    KeepingErrorHandler errors;
    MapResolver resolver;  // resolves nothing
    Client::Doit(&handler, &errors, &resolver, "doc.xml");
    EXPECT_TRUE(handler.events.empty());
    // With nothing from the resolver, the handler is asked exactly once, by the name given to
    // Doit.
    ASSERT_EQ(handler.located.size(), 1u);
    EXPECT_EQ(handler.located[0], "doc.xml");
    ASSERT_EQ(errors.texts.size(), 1u);
    EXPECT_EQ(errors.texts[0], "E:" + message);
    // The same message goes to three places: the error handler, the status line and the syslog.
    EXPECT_EQ(UI_ask_status(), message);
    EXPECT_NE(SYSLOG_ask_contents().find(message + "\n"), std::string::npos);
  }
}

TEST_F(XmlSaxClient, MalformedDocumentGoesToTheErrorHandler) {
  // In order: a wrongly nested end tag, an undeclared entity, plain text, an empty file, a
  // repeated attribute, and bytes that are not valid UTF-8.
  const char* documents[] = {
      "<root><a></root>", "<root>&undeclared;</root>", "not xml at all", "", "<root attr=\"1\" attr=\"2\"/>",
      "<a>\xff\xfe</a>"};
  for (const char* text : documents) {
    SCOPED_TRACE(text);
    std::string doc = dir.Write("bad.xml", text);
    Recorder handler;
    handler.locate_to = doc;
    ErrorHandler errors;
    // With an error handler present, a malformed document is reported to it and does not raise an
    // exception.
    EXPECT_NO_THROW(Client::Doit(&handler, &errors, nullptr, "bad.xml"));
    EXPECT_GE(errors.getFatalErrorCount() + errors.getErrorCount(), 1);
    // A fatal error counts as an error too.
    EXPECT_GE(errors.getErrorCount(), errors.getFatalErrorCount());
  }
}

TEST_F(XmlSaxClient, FatalErrorCountsAsErrorToo) {
  ErrorHandler errors;
  errors.fatalError("x\n");
  EXPECT_EQ(errors.getFatalErrorCount(), 1);
  EXPECT_EQ(errors.getErrorCount(), 1);
  errors.warning("w\n");
  EXPECT_EQ(errors.getWarningCount(), 1);
  errors.resetErrors();
  EXPECT_EQ(errors.getFatalErrorCount() + errors.getErrorCount() + errors.getWarningCount(), 0);
}

TEST_F(XmlSaxClient, MalformedDocumentWithoutErrorHandlerIsANumberedFailure) {
  std::string doc = dir.Write("bad.xml", "<root>");
  Recorder handler;
  handler.locate_to = doc;
  try {
    // With no error handler to tell, the client must raise the failure itself.
    Client::Doit(&handler, nullptr, nullptr, "bad.xml");
    FAIL() << "no failure raised";
  } catch (const Kora::Error::Severe& e) {
    EXPECT_EQ(e.askCode(), QKXML_NOT_WELL_FORMED);
    // The prefix ends in three slashes and the path begins with one, so the message shows four in
    // a row.
    EXPECT_EQ(e.askMessage(), "Failure in XERCES_SAX_parse attemping to parse file: FILE:///" + doc);
    EXPECT_GE(e.askSourcePlaces().size(), 2u);  // raised, then stamped on its way out
  }
}

TEST_F(XmlSaxClient, HandlerExceptionsEndTheParse) {
  std::string doc = dir.Write("doc.xml", "<root><a/><b/><c/></root>");
  {
    Recorder handler;
    handler.locate_to = doc;
    handler.on_start = [](const char* name) {
      // This code is a handler's way to end a parse early: the client takes it as a normal end and
      // raises nothing.
      if (std::string(name) == "b") ERROR_raise(__FILE__, __LINE__, QKXML_ERROR_PARSE_ENDED, "enough");
    };
    EXPECT_NO_THROW(Client::Doit(&handler, nullptr, nullptr, "doc.xml"));
    // The parse stops at once, so neither the end of b nor the element c is recorded.
    EXPECT_EQ(handler.events.back(), "<b>");
  }
  {
    Recorder handler;
    handler.locate_to = doc;
    handler.on_start = [](const char* name) {
      if (std::string(name) == "a") throw std::runtime_error("handler failed");
    };
    try {
      Client::Doit(&handler, nullptr, nullptr, "doc.xml");
      FAIL() << "exception not passed on";
    } catch (const Kora::Error::Severe& e) {
      // A standard exception is passed on as a Kora error with a code of its own, and its text is
      // kept.
      EXPECT_EQ(e.askCode(), ERROR_CODE_STANDARD_EXCEPTION);
      EXPECT_STREQ(e.what(), "handler failed");
      ASSERT_FALSE(e.askSourcePlaces().empty());
      // The client adds its own source place while the error passes through it, and that place is
      // the last in the list.
      EXPECT_NE(e.askSourcePlaces().back().file.find("xml_sax_client"), std::string::npos);
    }
    EXPECT_EQ(handler.events.back(), "<a>");
  }
  // The client is ready for the next parse.
  Recorder again;
  again.locate_to = doc;
  Client::Doit(&again, nullptr, nullptr, "doc.xml");
  // Four elements with a start and an end each make 8 events, so nothing of the ended parses is
  // left over.
  EXPECT_EQ(again.events.size(), 8u);
}

TEST_F(XmlSaxClient, EnableCharactersFromInsideStartStopsTheRestOfTheText) {
  std::string doc = dir.Write("doc.xml", "<root>one<stop/>two<go/>three</root>");
  Recorder handler;
  handler.locate_to = doc;
  handler.on_start = [](const char* name) {
    // Only character events are switched off. The text "one" has already arrived, "two" and
    // "three" are lost, and start and end events go on.
    if (std::string(name) == "stop") Client::EnableCharacters(false);
  };
  Client::Doit(&handler, nullptr, nullptr, "doc.xml");
  std::vector<std::string> expected = {"<root>", "text:one", "<stop>", "</stop>", "<go>", "</go>", "</root>"};
  EXPECT_EQ(handler.events, expected);
  // Outside a parse the switches do nothing and the next parse starts with every event on.
  Client::EnableStart(false);
  Recorder next;
  next.locate_to = doc;
  Client::Doit(&next, nullptr, nullptr, "doc.xml");
  // Three elements give 6 events and the three texts make 9, so the switch turned off in the parse
  // before is on again.
  EXPECT_EQ(next.events.size(), 9u);
}

// ---- the installation's entity resolver ----

class SaxEntityResolver : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : kNames) unsetenv(name);
    // The resolver keeps values it has read for the whole process, so clearing the variables alone
    // would not be enough.
    EntityResolverForgetProcessValues();
    SYSLOG_clear();
  }
  void TearDown() override {
    for (const char* name : kNames) unsetenv(name);
    EntityResolverForgetProcessValues();
    CLOCK_use_system_clocks();
  }
  static std::string Resolve(EntityResolver& resolver, const char* system_id) {
    char* path = resolver.ResolveEntity("", system_id);
    std::string result = path != nullptr ? path : "";
    // The path belongs to the caller and must go back to the SM allocator once it has been copied.
    SM_free(path);
    return result;
  }
  static constexpr const char* kNames[] = {
      "QKII_BASE_DIR", "ROOT", "PROOT", "IP", "QKII_SAX_ENTITY_RESOLVER_TIMING", "QKII_SAX_ENTITY_RESOLVER_REPORT"};
  TempDir dir;
};

TEST_F(SaxEntityResolver, FindsSimpleNamesUnderTheBaseDirectory) {
  std::string deep = dir.Write("base/a/b/part.dtd", "");
  // Set before the resolver is created, so that it finds the setting when it needs it.
  setenv("QKII_BASE_DIR", (dir.Path() / "base").c_str(), 1);
  EntityResolver resolver;
  EXPECT_FALSE(resolver.AskReporting());
  // Folders in the id are ignored, even in a foreign style. Only "part.dtd" is looked for, and it
  // is found two levels below the base directory.
  EXPECT_EQ(Resolve(resolver, "C:\\somewhere\\else/part.dtd"), deep);
  EXPECT_EQ(Resolve(resolver, "missing.dtd"), "");
  // Nothing follows the last slash, so there is no name to look for.
  EXPECT_EQ(Resolve(resolver, "dir/"), "");
  // The extension is compared without regard to case but must match to its end, and a null name is
  // simply not a DTD.
  EXPECT_TRUE(EntityResolver::IsFileDTD("x.DTD"));
  EXPECT_FALSE(EntityResolver::IsFileDTD("x.dtdx"));
  EXPECT_FALSE(EntityResolver::IsFileDTD(nullptr));
}

TEST_F(SaxEntityResolver, DevelopmentSearchOrderCacheAndReports) {
  std::string in_root = dir.Write("root/src/x/one.ent", "");
  std::string in_proot = dir.Write("proot/src/two.ent", "");
  std::string in_base = dir.Write("base/three.ent", "");
  dir.Write("proot/src/one.ent", "");  // shadowed by the root
  setenv("QKII_BASE_DIR", (dir.Path() / "base").c_str(), 1);
  setenv("ROOT", (dir.Path() / "root").c_str(), 1);
  setenv("PROOT", (dir.Path() / "proot").c_str(), 1);
  // IP must differ from ROOT here; when the two are equal, the root is not searched.
  setenv("IP", (dir.Path() / "ip").c_str(), 1);
  EntityResolver resolver;
  EXPECT_TRUE(resolver.AskReporting());
  // The order is ROOT, PROOT, base directory. The first two are searched below their src folder,
  // the base directory from its top.
  EXPECT_EQ(Resolve(resolver, "one.ent"), in_root);
  EXPECT_EQ(Resolve(resolver, "two.ent"), in_proot);
  EXPECT_EQ(Resolve(resolver, "three.ent"), in_base);
  EXPECT_EQ(Resolve(resolver, "four.ent"), "");
  EXPECT_EQ(SYSLOG_ask_contents(), "\t\tResolved XML file location is = " + in_root +
                                       "\n\t\tResolved XML file location is = " + in_proot +
                                       "\n\t\tResolved XML file location is = " + in_base +
                                       "\nEntityResolver: Unable to locate XML file = four.ent\n");
  // The second resolution of an id takes the cached path, even when the file has gone.
  fs::remove(in_root);
  EXPECT_EQ(Resolve(resolver, "one.ent"), in_root);
}

TEST_F(SaxEntityResolver, WithoutDevelopmentSettingEveryCallSearches) {
  std::string path = dir.Write("base/one.ent", "");
  setenv("QKII_BASE_DIR", (dir.Path() / "base").c_str(), 1);
  EntityResolver resolver;
  EXPECT_EQ(Resolve(resolver, "one.ent"), path);
  fs::remove(path);
  // The path found a moment ago is not reused: the file is gone, so a new search finds nothing.
  EXPECT_EQ(Resolve(resolver, "one.ent"), "");
}

TEST_F(SaxEntityResolver, RootEqualToIpDropsTheRootSearchOnly) {
  dir.Write("root/src/one.ent", "");
  std::string in_proot = dir.Write("proot/src/one.ent", "");
  std::string in_base = dir.Write("base/two.ent", "");
  setenv("QKII_BASE_DIR", (dir.Path() / "base").c_str(), 1);
  setenv("ROOT", (dir.Path() / "root").c_str(), 1);
  setenv("PROOT", (dir.Path() / "proot").c_str(), 1);
  setenv("IP", (dir.Path() / "root").c_str(), 1);
  EntityResolver resolver;
  // The root holds a file of this name too, but it is passed over because ROOT and IP name the
  // same folder.
  EXPECT_EQ(Resolve(resolver, "one.ent"), in_proot);
  EXPECT_EQ(Resolve(resolver, "two.ent"), in_base);
}

// A resolver whose search takes time: the fake clock moves while the base directory is searched.
class SlowResolver : public EntityResolver {
 public:
  const char* AskKitOffset() const override {
    // The base class asks for the kit offset once during each search, so every resolution takes
    // exactly the set amount of time.
    CLOCK_advance_fake(cpu_per_search, real_per_search);
    return nullptr;
  }
  double cpu_per_search = 0;
  double real_per_search = 0;
};

TEST_F(SaxEntityResolver, TimingLines) {
  dir.Write("base/one.ent", "");
  setenv("QKII_BASE_DIR", (dir.Path() / "base").c_str(), 1);
  setenv("QKII_SAX_ENTITY_RESOLVER_TIMING", "", 1);
  CLOCK_set_fake(10, 100, 0);
  {
    // The inner block matters: the total line is written when the resolver is destroyed.
    SlowResolver resolver;
    EXPECT_TRUE(resolver.AskReportTiming());
    EXPECT_FALSE(resolver.AskReporting());
    resolver.cpu_per_search = 0.25;
    resolver.real_per_search = 1.5;
    EXPECT_EQ(Resolve(resolver, "one.ent"), (dir.Path() / "base" / "one.ent").string());
    EXPECT_EQ(SYSLOG_ask_contents(), "+++ EntityResolver resolve time:      0.25s (cpu)     1.50s (real)\n");
    // Time between resolutions is not resolve time; each call line shows its own call only.
    CLOCK_advance_fake(50, 500);
    resolver.cpu_per_search = 1.5;
    resolver.real_per_search = 12.25;
    SYSLOG_clear();
    EXPECT_EQ(Resolve(resolver, "missing.ent"), "");
    EXPECT_EQ(SYSLOG_ask_contents(), "+++ EntityResolver resolve time:      1.50s (cpu)    12.25s (real)\n");
    // Leaves the syslog empty, so that only the total from the destructor is compared below.
    SYSLOG_clear();
  }
  // 0.25 + 1.5 = 1.75 CPU seconds and 1.5 + 12.25 = 13.75 real seconds; the 50 and 500 seconds
  // between the calls are not in the sum.
  EXPECT_EQ(SYSLOG_ask_contents(), "+++ Sax_EntityResolver Total resolve time:      1.75s (cpu)    13.75s (real)\n");

  // Without the timing variable nothing is timed.
  unsetenv("QKII_SAX_ENTITY_RESOLVER_TIMING");
  // The timing setting is one of the kept values, so removing the variable takes effect only after
  // this call.
  EntityResolverForgetProcessValues();
  SYSLOG_clear();
  {
    SlowResolver resolver;
    EXPECT_FALSE(resolver.AskReportTiming());
    Resolve(resolver, "one.ent");
  }
  EXPECT_EQ(SYSLOG_ask_contents(), "");
}

}  // namespace
