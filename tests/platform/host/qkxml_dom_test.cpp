// The DOM half of the host XML library: building, saving and re-reading documents, names it
// refuses, escaped attribute texts, child-node listings, numbers, and its result codes.
#include <gtest/gtest.h>
#include <kora/qkxml.h>
#include <kora/sm.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Builds, saves, parses and lists XML documents through the function table of the library,
// checking texts and result codes. SetUp initialises the library before it takes the table pointer
// and makes a temporary directory, which TearDown removes with everything in it. Most tests pass a
// file from one step to the next, written by a plain stream or by save_document. Documents go back
// through release_document, and the arrays from child_nodes through SM_free.
class QkxmlDom : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(QKXML_init(), 0);
    x_ = pvtbl_qkxml;
    char pattern[] = "/tmp/qkxml_dom_test_XXXXXX";
    dir_ = mkdtemp(pattern);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Path(const char* name) const { return (dir_ / name).string(); }
  static std::string Read(const std::string& path) {
    // Binary mode hands over the bytes as they were saved, with no line-end conversion.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  const QKXML_function_table_s* x_ = nullptr;
  fs::path dir_;
};

// The element children of a node, with the names they carry.
std::vector<std::string> ElementNames(const QKXML_function_table_s* x, QKXML_node_t node) {
  int count = 0;
  QKXML_node_t* nodes = nullptr;
  int* types = nullptr;
  EXPECT_EQ(x->child_nodes(node, &count, &nodes, &types), QKXML_OK);
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) {
    // The two arrays run in parallel, so the type decides whether a node has a name. For a text
    // node element_name gives null, from which no std::string may be built.
    if (types[i] == QKXML_ELEMENT_NODE) names.push_back(x->element_name(nodes[i]));
  }
  // child_nodes allocates both arrays for the caller, so each has to be freed here.
  SM_free(nodes);
  SM_free(types);
  return names;
}

TEST_F(QkxmlDom, ABuiltDocumentSavesAndReadsBackWithItsTextsEscaped) {
  QKXML_document_t doc = x_->create_document("UTF-8");
  QKXML_node_t root = x_->create_root_element(doc, "Root");
  ASSERT_NE(root, nullptr);
  QKXML_node_t a = x_->create_element(doc, "A");
  QKXML_node_t b = x_->create_element(doc, "B");
  ASSERT_EQ(x_->append_child(root, a), QKXML_OK);
  ASSERT_EQ(x_->append_child(root, b), QKXML_OK);
  // The text holds the five characters XML reserves for markup and one non-ASCII character in
  // UTF-8.
  const char* awkward = "a <b> & \"c\" 'd' \xc3\xa9";
  EXPECT_EQ(x_->set_attribute(a, "name", awkward), QKXML_OK);
  // Seventeen significant digits identify a double exactly, which is why the value read back can
  // be compared with plain equality.
  EXPECT_EQ(x_->set_attribute(a, "n", "1.2345678901234567e-300"), QKXML_OK);
  ASSERT_EQ(x_->save_document(doc, Path("a.xml").c_str()), QKXML_OK);
  x_->release_document(doc);
  const std::string text = Read(Path("a.xml"));
  EXPECT_NE(text.find("encoding=\"UTF-8\""), std::string::npos);
  // This looks at the raw file, because reading it back with the same library would not show how
  // the characters were written.
  EXPECT_NE(text.find("&lt;b&gt; &amp;"), std::string::npos) << text;

  QKXML_document_t back = x_->create_document("UTF-8");
  ASSERT_EQ(x_->parse_file(back, Path("a.xml").c_str(), "UTF-8"), QKXML_OK);
  QKXML_node_t r = x_->get_root_element(back);
  EXPECT_STREQ(x_->element_name(r), "Root");
  EXPECT_EQ(ElementNames(x_, r), (std::vector<std::string>{"A", "B"}));
  QKXML_node_t a2 = x_->first_child_element(r, "A");
  ASSERT_NE(a2, nullptr);
  EXPECT_STREQ(x_->attribute_text(a2, "name"), awkward);
  double n = 0;
  EXPECT_EQ(x_->attribute_number(a2, "n", &n), QKXML_OK);
  EXPECT_EQ(n, 1.2345678901234567e-300);
  EXPECT_EQ(x_->first_child_element(r, "a"), nullptr) << "the look-up is by the exact name";
  x_->release_document(back);
}

TEST_F(QkxmlDom, RefusesWhatItCannotWriteOrRead) {
  QKXML_document_t doc = x_->create_document(nullptr);
  // A name may not contain a space, be empty or begin with a digit; each of these gives null and
  // no node.
  EXPECT_EQ(x_->create_element(doc, "two words"), nullptr);
  EXPECT_EQ(x_->create_element(doc, ""), nullptr);
  EXPECT_EQ(x_->create_root_element(doc, "1st"), nullptr);
  QKXML_node_t root = x_->create_root_element(doc, "R");
  EXPECT_EQ(x_->set_attribute(root, "bad name", "v"), QKXML_BAD_NAME);
  // Putting a node below itself, here directly and further down through its child, would close the
  // tree into a loop.
  EXPECT_EQ(x_->append_child(root, root), QKXML_BAD_ARGUMENT);
  QKXML_node_t child = x_->create_element(doc, "C");
  ASSERT_EQ(x_->append_child(root, child), QKXML_OK);
  EXPECT_EQ(x_->append_child(child, root), QKXML_BAD_ARGUMENT) << "a node cannot go below itself";
  EXPECT_EQ(x_->set_attribute(root, "t", "twelve"), QKXML_OK);
  // Common number parsers accept "inf", but attribute_number refuses it just as it refuses
  // "twelve".
  EXPECT_EQ(x_->set_attribute(root, "inf", "inf"), QKXML_OK);
  // 7 is a marker: none of the three failing reads may overwrite it.
  double v = 7;
  EXPECT_EQ(x_->attribute_number(root, "missing", &v), QKXML_NO_ATTRIBUTE);
  EXPECT_EQ(x_->attribute_number(root, "t", &v), QKXML_NOT_A_NUMBER);
  EXPECT_EQ(x_->attribute_number(root, "inf", &v), QKXML_NOT_A_NUMBER);
  EXPECT_EQ(v, 7) << "a failed read leaves the value";
  // The directories "no" and "such" do not exist, so the file cannot be created.
  EXPECT_EQ(x_->save_document(doc, (dir_ / "no" / "such" / "dir.xml").c_str()), QKXML_CANNOT_SAVE);
  EXPECT_EQ(x_->parse_file(doc, Path("missing.xml").c_str(), nullptr), QKXML_CANNOT_OPEN_FILE);
  // The element b is still open when a ends, so the text is not well formed.
  std::ofstream(Path("bad.xml")) << "<a><b></a>";
  EXPECT_EQ(x_->parse_file(doc, Path("bad.xml").c_str(), nullptr), QKXML_NOT_WELL_FORMED);
  EXPECT_STREQ(x_->element_name(x_->get_root_element(doc)), "R") << "a failed parse keeps the tree";
  x_->release_document(doc);
  EXPECT_EQ(x_->create_element(doc, "X"), nullptr) << "a released document takes nothing more";
  // Starting from 5 shows that the refused call itself sets the count to 0, so a loop over the
  // result would do nothing.
  int count = 5;
  EXPECT_EQ(x_->child_nodes(nullptr, &count, nullptr, nullptr), QKXML_BAD_ARGUMENT);
  EXPECT_EQ(count, 0);
}

TEST_F(QkxmlDom, ParsingReadsNoExternalEntities) {
  // The entity e below names this file, so its word would turn up in the saved document if the
  // parser had loaded it.
  std::ofstream(Path("secret.txt")) << "SECRET";
  std::ofstream(Path("xxe.xml")) << "<?xml version=\"1.0\"?>\n<!DOCTYPE r [<!ENTITY e SYSTEM \"file://"
                                 << Path("secret.txt") << "\">]>\n<r a=\"x\">&e;</r>";
  QKXML_document_t doc = x_->create_document(nullptr);
  // The parse itself has to succeed: a reference that is not loaded is no error.
  ASSERT_EQ(x_->parse_file(doc, Path("xxe.xml").c_str(), nullptr), QKXML_OK);
  ASSERT_EQ(x_->save_document(doc, Path("out.xml").c_str()), QKXML_OK);
  EXPECT_EQ(Read(Path("out.xml")).find("SECRET"), std::string::npos);
  x_->release_document(doc);
}

TEST_F(QkxmlDom, ChildNodesListEveryKindInDocumentOrder) {
  // Everything stands on one line because white space between the children would count as further
  // text nodes and change the expected six.
  std::ofstream(Path("k.xml")) << "<r>text<a/><!--c--><?p d?><![CDATA[x]]><b/></r>";
  QKXML_document_t doc = x_->create_document(nullptr);
  ASSERT_EQ(x_->parse_file(doc, Path("k.xml").c_str(), nullptr), QKXML_OK);
  int count = 0;
  QKXML_node_t* nodes = nullptr;
  int* types = nullptr;
  ASSERT_EQ(x_->child_nodes(x_->get_root_element(doc), &count, &nodes, &types), QKXML_OK);
  ASSERT_EQ(count, 6);
  // The order is part of the check: the types must follow the text from left to right, with the
  // elements a and b at positions 1 and 5.
  EXPECT_EQ(std::vector<int>(types, types + count),
            (std::vector<int>{QKXML_TEXT_NODE, QKXML_ELEMENT_NODE, QKXML_COMMENT_NODE, QKXML_PI_NODE,
                              QKXML_CDATA_NODE, QKXML_ELEMENT_NODE}));
  EXPECT_EQ(x_->element_name(nodes[0]), nullptr) << "a text node has no element name";
  EXPECT_STREQ(x_->element_name(nodes[5]), "b");
  SM_free(nodes);
  SM_free(types);
  x_->release_document(doc);
}

}  // namespace
