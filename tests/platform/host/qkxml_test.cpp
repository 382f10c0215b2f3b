// The host XML library: callbacks, attribute lists, result codes, the guarded entity loader,
// exceptions from callbacks and handlers changed during a parse.
#include <gtest/gtest.h>
#include <kora/qkxml.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Runs the XML parser over small files in a temporary directory and checks which callbacks come,
// and in what order. The handlers are plain functions without a context argument, so they append
// to the shared g_events, and the resolver takes its answer from g_resolve_to. The fixture gives
// each test a new parser context and empties both globals. A test that checks the events of a
// later parse has to clear g_events before it.
std::vector<std::string> g_events;
std::string g_resolve_to;

int on_start(const char* name, const QKXML_attribute_list_s* attributes) {
  std::string e = std::string("<") + name;
  for (int i = 0; i < pvtbl_qkxml->attribute_count(attributes); ++i) {
    e += std::string(" ") + pvtbl_qkxml->attribute_name(attributes, i) + "=" +
         pvtbl_qkxml->attribute_value(attributes, i);
  }
  g_events.push_back(e);
  // The event is stored before this lookup, so an element that throws is still the last entry in
  // g_events.
  const char* v = pvtbl_qkxml->find_attribute_value(attributes, "throw");
  if (v != nullptr) throw std::runtime_error(v);
  return 0;
}
int on_characters(const char* text, int length) {
  // The string is built from the length, so the text needs no terminating null.
  g_events.push_back("t:" + std::string(text, static_cast<size_t>(length)));
  return 0;
}
int on_end(const char* name) {
  g_events.push_back(std::string("/") + name);
  return 0;
}
void on_error(const char* text) { g_events.push_back(std::string("E:") + text); }
void on_fatal(const char* text) { g_events.push_back(std::string("F:") + text); }
void on_reset() { g_events.push_back("reset"); }
char* resolver(const char* /*public_id*/, const char* system_id) {
  g_events.push_back(std::string("resolve:") + system_id);
  if (g_resolve_to.empty()) return nullptr;
  // The copy comes from malloc and is not freed here: it passes to the parser with the return. The
  // extra byte is for the terminating null.
  char* copy = static_cast<char*>(std::malloc(g_resolve_to.size() + 1));
  std::memcpy(copy, g_resolve_to.c_str(), g_resolve_to.size() + 1);
  return copy;
}

class Qkxml : public ::testing::Test {
 protected:
  void SetUp() override {
    QKXML_init();
    ASSERT_NE(pvtbl_qkxml, nullptr);
    // mkdtemp writes the directory's name over the six X characters, so this must be a writable
    // array and not a pointer to a literal.
    char pattern[] = "/tmp/qkxml_test_XXXXXX";
    dir_ = mkdtemp(pattern);
    ctx_ = pvtbl_qkxml->create_parser_context();
    // No error handlers are registered here. A test that wants messages instead of
    // QKXML_NOT_WELL_FORMED has to set them itself.
    pvtbl_qkxml->set_start_element_handler(ctx_, on_start);
    pvtbl_qkxml->set_characters_handler(ctx_, on_characters);
    pvtbl_qkxml->set_end_element_handler(ctx_, on_end);
    g_events.clear();
    g_resolve_to.clear();
  }
  void TearDown() override {
    pvtbl_qkxml->destroy_parser_context(ctx_);
    fs::remove_all(dir_);
  }
  std::string Write(const char* name, const std::string& text) {
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // parser finds the whole text.
    std::ofstream(dir_ / name, std::ios::binary) << text;
    return (dir_ / name).string();
  }
  int Parse(const std::string& path) { return pvtbl_qkxml->parse_url(ctx_, ("FILE:///" + path).c_str(), 0, 1); }
  fs::path dir_;
  QKXML_parser_context_t ctx_ = nullptr;
};

TEST_F(Qkxml, EventsAttributesAndNamespaces) {
  std::string doc = Write("a.xml", "<a xmlns:p=\"urn:p\" x=\"1\"><p:b p:y=\"2\">hi</p:b></a>");
  EXPECT_EQ(Parse(doc), QKXML_OK);
  // The namespace declaration arrives as an ordinary attribute, and names keep their prefix.
  std::vector<std::string> expected = {"<a xmlns:p=urn:p x=1", "<p:b p:y=2", "t:hi", "/p:b", "/a"};
  EXPECT_EQ(g_events, expected);
}

TEST_F(Qkxml, ResultCodes) {
  EXPECT_EQ(pvtbl_qkxml->parse_url(ctx_, "http://example.invalid/a.xml", 0, 1), QKXML_BAD_URL);
  EXPECT_EQ(pvtbl_qkxml->parse_url(nullptr, "FILE:///x", 0, 1), QKXML_BAD_URL);
  EXPECT_EQ(Parse((dir_ / "missing.xml").string()), QKXML_CANNOT_OPEN_FILE);
  std::string bad = Write("bad.xml", "<a><b></a>");
  EXPECT_EQ(Parse(bad), QKXML_NOT_WELL_FORMED);  // no callback took the error
  pvtbl_qkxml->set_error_handler(ctx_, on_error);
  pvtbl_qkxml->set_fatal_error_handler(ctx_, on_fatal);
  pvtbl_qkxml->set_reset_errors_handler(ctx_, on_reset);
  g_events.clear();
  EXPECT_EQ(Parse(bad), QKXML_MESSAGES_REPORTED);
  ASSERT_GE(g_events.size(), 2u);
  EXPECT_EQ(g_events.front(), "reset");
  EXPECT_EQ(g_events.back().rfind("F:" + bad + ":1: ", 0), 0u) << g_events.back();
}

TEST_F(Qkxml, ExternalEntitiesOnlyThroughTheResolver) {
  std::string secret = Write("secret.txt", "SECRET");
  std::string doc = Write("e.xml", "<!DOCTYPE a [<!ENTITY s SYSTEM \"" + secret + "\">]><a>&s;</a>");
  pvtbl_qkxml->set_error_handler(ctx_, on_error);
  // Without a resolver nothing external is read.
  EXPECT_EQ(Parse(doc), QKXML_MESSAGES_REPORTED);
  for (const auto& e : g_events) EXPECT_EQ(e.find("SECRET"), std::string::npos);
  // The resolver decides, also for a path the document names itself.
  std::string other = Write("other.ent", "mapped");
  pvtbl_qkxml->set_entity_resolver(ctx_, resolver);
  g_resolve_to = other;
  g_events.clear();
  EXPECT_EQ(Parse(doc), QKXML_OK);
  // The resolver is asked when &s; is expanded inside the element, hence its place between the
  // start of a and the text.
  EXPECT_EQ(g_events, (std::vector<std::string>{"<a", "resolve:" + secret, "t:mapped", "/a"}));
  // A resolver answer that is not a local file is refused.
  g_resolve_to = "http://127.0.0.1:9/x.ent";
  g_events.clear();
  EXPECT_EQ(Parse(doc), QKXML_MESSAGES_REPORTED);
  // Entry 0 is the start of a and entry 1 the resolver's call, so the refusal is entry 2.
  EXPECT_NE(g_events[2].find("not a local file"), std::string::npos);
}

TEST_F(Qkxml, CallbackExceptionsStopTheParseAndGoOn) {
  std::string doc = Write("x.xml", "<a><b throw=\"boom\"/><c/></a>");
  try {
    Parse(doc);
    FAIL() << "exception swallowed";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "boom");
  }
  // Neither the end of b nor the start of c was reported after the throw.
  EXPECT_EQ(g_events.back(), "<b throw=boom");
  // The context parses again afterwards.
  std::string ok = Write("ok.xml", "<z/>");
  g_events.clear();
  EXPECT_EQ(Parse(ok), QKXML_OK);
  EXPECT_EQ(g_events, (std::vector<std::string>{"<z", "/z"}));
}

}  // namespace
