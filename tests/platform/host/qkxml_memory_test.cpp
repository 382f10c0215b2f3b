// The XML library's DOM read from bytes: the tree of a good text with its text nodes, and the
// reason a bad text is refused.
#include <gtest/gtest.h>
#include <kora/qkxml.h>
#include <kora/sm.h>

#include <cstring>
#include <string>

namespace {

// Takes one document handle through three parses, a good text, a broken one and a prefixed one, so
// each later check also sees what the earlier parses left in the handle.
TEST(QkxmlMemory, BytesParseIntoATreeWithTextNodesOrSayWhyNot) {
  ASSERT_EQ(QKXML_init(), 0);
  const QKXML_function_table_s* x = pvtbl_qkxml;
  QKXML_document_t doc = x->create_document("utf-8");
  const std::string text = "<r><Cell>4.5</Cell></r>";
  ASSERT_EQ(x->parse_memory(doc, text.data(), static_cast<int>(text.size()), "utf-8"), QKXML_OK);
  QKXML_node_t cell = x->first_child_element(x->get_root_element(doc), "Cell");
  int count = 0;
  QKXML_node_t* nodes = nullptr;
  int* types = nullptr;
  ASSERT_EQ(x->child_nodes(cell, &count, &nodes, &types), QKXML_OK);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(types[0], QKXML_TEXT_NODE);
  EXPECT_STREQ(x->node_text(nodes[0]), "4.5");
  // The text belongs to the child node: asked of the element itself it is null, not "4.5".
  EXPECT_EQ(x->node_text(cell), nullptr);
  // Both arrays are the caller's to free, and must be freed before the second child_nodes call
  // overwrites the two pointers.
  SM_free(nodes);
  SM_free(types);
  EXPECT_STREQ(x->error_text(doc), "");

  const std::string bad = "<r><Cell></r>";
  EXPECT_EQ(x->parse_memory(doc, bad.data(), static_cast<int>(bad.size()), "utf-8"), QKXML_NOT_WELL_FORMED);
  EXPECT_GT(std::strlen(x->error_text(doc)), 0u);
  EXPECT_NE(x->get_root_element(doc), nullptr) << "the former tree stays";
  const std::string prefixed = "<r xmlns:p=\"urn:p\"><p:Cell/><Cell/></r>";
  ASSERT_EQ(x->parse_memory(doc, prefixed.data(), static_cast<int>(prefixed.size()), nullptr), QKXML_OK);
  x->child_nodes(x->get_root_element(doc), &count, &nodes, &types);
  // The two children share the local name, so the prefix is what separates them: "p:Cell" against
  // "Cell".
  ASSERT_EQ(count, 2);
  EXPECT_STREQ(x->qualified_name(nodes[0]), "p:Cell");
  EXPECT_STREQ(x->element_name(nodes[0]), "Cell");
  EXPECT_STREQ(x->qualified_name(nodes[1]), "Cell");
  SM_free(nodes);
  SM_free(types);
  x->release_document(doc);
}

}  // namespace
