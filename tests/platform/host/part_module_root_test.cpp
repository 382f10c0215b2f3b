// The part module root's name-transfer map: notes of replaced entities, and the process that gives
// the replacements the names and name locations of what they replace.
#include <kora/obj_names.h>
#include <kora/object_naming.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/part_module_root.h>
#include <support/records_fixture.h>

#include <string>

namespace records_test {
namespace {

using Kora::Part::ModuleRoot;

class PartModuleRoot : public RecordsFixture {};

TEST_F(PartModuleRoot, ReplacementsTakeTheNamesOfWhatTheyReplace) {
  ModuleRoot* root = Kora::Part::EstablishModuleRoot(part_);
  ASSERT_EQ(Kora::Part::AskModuleRoot(part_), root);
  const double at[3] = {1.0, 2.0, 3.0};
  const tag_t gone = NewDisplayable(), taker = NewDisplayable();      // the old one goes before the process
  const tag_t kept = NewDisplayable(), named = NewDisplayable();      // the replacement has a name of its own
  const tag_t unnamed = NewDisplayable(), plain = NewDisplayable();    // nothing to pass
  const tag_t renoted = NewDisplayable(), first = NewDisplayable(), second = NewDisplayable();
  OM_set_object_name(gone, "HUB");
  ASSERT_EQ(DISPLAYABLE_OBJECT_set_name_location(gone, at), 0);
  OM_set_object_name(kept, "RIM");
  OM_set_object_name(named, "OWN");
  OM_set_object_name(renoted, "SPOKE");
  root->AddNameTransfer(gone, taker);
  root->AddNameTransfer(kept, named);
  root->AddNameTransfer(unnamed, plain);
  root->AddNameTransfer(renoted, first);
  root->AddNameTransfer(renoted, second);  // a later note for the same entity replaces the first
  root->AddNameTransfer(plain, plain);
  root->AddNameTransfer(NULL_TAG, plain);
  ASSERT_EQ(root->AskNameTransferMap().size(), 4u);
  OM_delete_object_of_tag(gone);

  EXPECT_EQ(root->RunNameTransferProcess(), 2);
  EXPECT_STREQ(OM_ask_object_name(taker), "HUB");
  double got[3] = {0, 0, 0};
  ASSERT_TRUE(DISPLAYABLE_OBJECT_ask_name_location(taker, got));
  EXPECT_DOUBLE_EQ(got[2], 3.0);
  EXPECT_STREQ(OM_ask_object_name(named), "OWN");
  EXPECT_STREQ(OM_ask_object_name(plain), "");
  EXPECT_STREQ(OM_ask_object_name(second), "SPOKE");
  EXPECT_STREQ(OM_ask_object_name(first), "");
  EXPECT_FALSE(DISPLAYABLE_OBJECT_ask_name_location(second, got));
  root->ClearNameTransferMap();
  EXPECT_TRUE(root->AskNameTransferMap().empty());
}

TEST_F(PartModuleRoot, OnlyLoadedPartsHaveRoots) {
  try {
    Kora::Part::EstablishModuleRoot(NewEntity());
    ADD_FAILURE() << "an entity got a module root";
  } catch (const Kora::Error::Exception& e) {
    EXPECT_EQ(e.askCode(), PART_ERR_NOT_A_PART);
  }
}

}  // namespace
}  // namespace records_test
