// Host services of the viewer interop's JT resolution and reservation files: directory listings,
// which JT dataset shows a reference set, and the DOM's attribute order and written text.
#include <gtest/gtest.h>
#include <kora/cfi.h>
#include <kora/cfi_files.h>
#include <kora/qkmgr_files.h>
#include <kora/qkmgr_jt.h>
#include <kora/qkxml.h>
#include <kora/sm.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

namespace {

// Checks three independent host services that the viewer interop relies on: reading a directory
// entry by entry, choosing the JT dataset that shows a reference set, and keeping and writing a
// DOM. The first two work on files made under the temporary directory and removed at the end. The
// dataset registry is shared state, so its test empties it before and after, and its steps build
// on one another.
TEST(ViewerInteropHostServices, DirectoryListingsInNameOrder) {
  char pattern[] = "/tmp/listing_XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string dir = pattern;
  // The files are made out of order, so a listing in order of creation would fail.
  for (const char* name : {"b", "a", "c"}) std::ofstream(dir + "/" + name) << name;
  std::filesystem::create_directory(dir + "/sub");
  CFI_directory_s* listing = nullptr;
  ASSERT_EQ(CFI_open_directory(dir.c_str(), &listing), 0);
  std::vector<std::string> names;
  std::string name;
  while (CFI_read_next_directory_entry(listing, &name) == 0) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "c", "sub"}));
  // The loop above already ran into the end; asking again gives the same status.
  EXPECT_EQ(CFI_read_next_directory_entry(listing, &name), CFI_ERR_END_OF_FILE);
  CFI_close_directory(listing);
  // A plain file is no directory, and the failed open also nulls the handle that was closed just
  // before.
  EXPECT_EQ(CFI_open_directory((dir + "/a").c_str(), &listing), CFI_ERR_NOT_FOUND);
  EXPECT_EQ(listing, nullptr);
  std::filesystem::remove_all(dir);
}

TEST(ViewerInteropHostServices, JtDatasetOfAReferenceSet) {
  QKMGR_forget_jt_datasets();
  const std::string jt = std::filesystem::temp_directory_path() / "viewer_interop_any.jt";
  std::ofstream(jt) << "jt";
  int kind = -1;
  std::string dataset;
  EXPECT_EQ(QKMGR_ask_jt_id("/native/wheel.prt", "MODEL", &kind, &dataset), QKMGR_ERR_NOT_MANAGED_STRING);
  EXPECT_EQ(QKMGR_ask_jt_id("@DB/1/A", "MODEL", &kind, &dataset), 0);
  // A managed part without datasets is no error: the call succeeds and the kind says there is
  // none.
  EXPECT_EQ(kind, QKMGR_JT_ID_NONE);
  ASSERT_EQ(QKMGR_import_jt_file("@DB/1/A", false, "LIGHT", jt.c_str(), nullptr), 0);
  EXPECT_EQ(QKMGR_ask_jt_id("@DB/1/A", "MODEL", &kind, &dataset), 0);
  // Only LIGHT exists, so it stands in for the MODEL asked for.
  EXPECT_EQ(kind, QKMGR_JT_ID_OTHER_INSTEAD);
  EXPECT_EQ(dataset, "1_A_LIGHT");
  ASSERT_EQ(QKMGR_import_jt_file("@DB/1/A", true, "", jt.c_str(), nullptr), 0);
  EXPECT_EQ(QKMGR_ask_jt_id("@DB/1/A", "MODEL", &kind, &dataset), 0);
  EXPECT_EQ(kind, QKMGR_JT_ID_PRIMARY_INSTEAD);
  EXPECT_EQ(dataset, "1_A");
  // An exact match comes before the primary.
  EXPECT_EQ(QKMGR_ask_jt_id("@DB/1/A", "LIGHT", &kind, &dataset), 0);
  EXPECT_EQ(kind, QKMGR_JT_ID_FOUND);
  EXPECT_EQ(dataset, "1_A_LIGHT");
  EXPECT_EQ(QKMGR_ask_base_name_of_file("/native/wheel.prt"), "wheel");
  // For a managed string the parts after @DB are joined by an underscore, as in the dataset names
  // above.
  EXPECT_EQ(QKMGR_ask_base_name_of_file("@DB/1/A"), "1_A");
  QKMGR_forget_jt_datasets();
  std::filesystem::remove(jt);
}

TEST(ViewerInteropHostServices, DomAttributesInOrderAndTextInMemory) {
  QKXML_init();
  QKXML_document_t doc = pvtbl_qkxml->create_document("UTF-8");
  QKXML_node_t root = pvtbl_qkxml->create_root_element(doc, "r");
  ASSERT_EQ(pvtbl_qkxml->set_attribute(root, "z", "1 & 2"), QKXML_OK);
  ASSERT_EQ(pvtbl_qkxml->set_attribute(root, "a", "x"), QKXML_OK);
  const char* name = nullptr;
  const char* value = nullptr;
  // Attributes keep the order in which they were set: z comes before a.
  ASSERT_EQ(pvtbl_qkxml->attribute_at(root, 0, &name, &value), QKXML_OK);
  EXPECT_STREQ(name, "z");
  EXPECT_STREQ(value, "1 & 2");
  ASSERT_EQ(pvtbl_qkxml->attribute_at(root, 1, &name, &value), QKXML_OK);
  EXPECT_STREQ(name, "a");
  EXPECT_EQ(pvtbl_qkxml->attribute_at(root, 2, &name, &value), QKXML_NO_ATTRIBUTE);
  // An index past the last attribute nulls the name, which still held "a".
  EXPECT_EQ(name, nullptr);
  char* text = nullptr;
  int length = 0;
  ASSERT_EQ(pvtbl_qkxml->save_to_memory(doc, &text, &length), QKXML_OK);
  // The ampersand is escaped only in the written text; attribute_at gave it back plain.
  EXPECT_EQ(std::string(text, length), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r z=\"1 &amp; 2\" a=\"x\"/>\n");
  // The text belongs to the caller, who frees it with SM_free.
  SM_free(text);
  EXPECT_EQ(pvtbl_qkxml->save_to_memory(nullptr, &text, &length), QKXML_BAD_ARGUMENT);
  pvtbl_qkxml->release_document(doc);
}

}  // namespace
