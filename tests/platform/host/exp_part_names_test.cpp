// Names of the parts inter-part expressions read from: where a referencing part would load the
// part of a name, and the name data management gives a part that is not loaded.
#include <gtest/gtest.h>
#include <kora/error.h>
#include <kora/exp_part_names.h>
#include <kora/mach.h>
#include <kora/part.h>
#include <kora/qkmgr_files.h>
#include <kora/sm.h>

namespace {

using Kora::ExpKf::AskNameForLoading;
using Kora::ExpKf::AskNameOfUnloadedPart;

// Turns a thrown Kora::Error::Exception into its code and gives 0 when the body returns normally,
// so one EXPECT_EQ covers both outcomes. The body is a plain function pointer, and only a lambda
// without captures converts to that, which is why the part travels as an argument.
int CodeOf(void (*body)(tag_t), tag_t part) {
  try {
    body(part);
  } catch (const Kora::Error::Exception& error) {
    return error.askCode();
  }
  return 0;
}

class ExpPartNamesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    part_ = PART_create("housing", PART_UNITS_MM);
    // The directory of this file name is what the native lookups below put in front of a bare
    // name.
    PART_set_filename_of_part(part_, "/parts/asm/housing.prt");
  }
  void TearDown() override {
    for (tag_t part : PART_ask_parts()) PART_close(part);
    // Neither this flag nor the database files belong to a part, so closing the parts does not
    // reset them, and the native test needs the flag off.
    RTENV_set_qkmanager_active(false);
    QKMGR_forget_database_files();
  }
  tag_t part_ = NULL_TAG;
};

TEST_F(ExpPartNamesTest, NativeNamesAreLookedForBesideTheReferencingPart) {
  EXPECT_EQ(AskNameForLoading(part_, "gear").str(), "/parts/asm/gear.prt");
  // The extension is added only where it is missing, a full path is kept as given, and an empty
  // name stays empty instead of becoming a directory.
  EXPECT_EQ(AskNameForLoading(part_, "gear.prt").str(), "/parts/asm/gear.prt");
  EXPECT_EQ(AskNameForLoading(part_, "/lib/gear.prt").str(), "/lib/gear.prt");
  EXPECT_EQ(AskNameForLoading(part_, "").str(), "");
  EXPECT_EQ(AskNameOfUnloadedPart(part_, "gear").str(), "");  // data management names nothing natively
}

TEST_F(ExpPartNamesTest, ManagedNamesComeFromDataManagement) {
  RTENV_set_qkmanager_active(true);
  QKMGR_add_database_file("@DB/gear/B");
  // The leaf name is the caller's to free with SM_free.
  char* leaf = QKMGR__generate_leaf_name("@DB/gear/B");
  EXPECT_EQ(AskNameForLoading(part_, leaf).str(), "@DB/gear/B");
  SM_free(leaf);
  // No database file was added for "shaft", so loading it throws, while the name of an unloaded
  // part is still formed as "@DB/shaft".
  EXPECT_EQ(CodeOf([](tag_t part) { AskNameForLoading(part, "shaft"); }, part_), QKMGR_ERR_FILE_NOT_FOUND);
  EXPECT_EQ(AskNameOfUnloadedPart(part_, "shaft").str(), "@DB/shaft");
  EXPECT_EQ(AskNameOfUnloadedPart(part_, "").str(), "");
}

TEST_F(ExpPartNamesTest, TheReferencingPartMustBeALoadedPart) {
  EXPECT_EQ(CodeOf([](tag_t) { AskNameForLoading(NULL_TAG, "gear"); }, part_), PART_ERR_NOT_A_PART);
  EXPECT_EQ(CodeOf([](tag_t) { AskNameOfUnloadedPart(NULL_TAG, "gear"); }, part_), PART_ERR_NOT_A_PART);
}

}  // namespace
