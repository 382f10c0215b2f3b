// The group builder's check of bodies against the features that use the group: a body made by the
// group's first user, or after it, may not join the group, which the diagnostic shows; and the
// builder's autotest print.
#include <group_builder.h>
#include <kora/diagnostics.h>
#include <kora/features.h>
#include <kora/jam.h>
#include <kora/part.h>
#include <kora/update_log.h>

#include "groups/groups_internal.h"
#include "support/group_support.h"
#include "support/solids_fixture.h"

namespace {

using Kora::GatewayJA::GroupBuilder;

class GroupBuilderBodies : public solids_fixture::SolidsTest {
 protected:
  void SetUp() override {
    SolidsTest::SetUp();
    Kora::Groups::ResetModuleState();
    GROUP_init_module();
    Kora::Diagnostic::ClearLoggedDiagnostics();
  }
  void TearDown() override {
    UPDATE_clear_logs();
    Kora::Diagnostic::ClearLoggedDiagnostics();
    Kora::Groups::ResetModuleState();
    SolidsTest::TearDown();
  }
  GroupBuilder* AddTo(tag_t group, tag_t object) {
    GroupBuilder* b = Kora::GatewayJA::GroupBuilderFactory::Create(
        static_cast<Kora::PART_part*>(TAG_ask_pointer_of_tag(part_)), Kora::Groups::GroupOf(group));
    b->SetActionType(JA_GATEWAY_GROUP_BUILDER_action_AddToGroup);
    b->GetObjectsInGroup()->Add(object);
    return b;
  }
};

TEST_F(GroupBuilderBodies, ABodyNotMadeBeforeTheGroupsFirstUserIsRefused) {
  const auto earlier = MakeSolids(MakeBlock(), 1);
  MakeFeature(part_, earlier, "BLOCK");
  const tag_t g = MakeGroup(part_, "G");
  FREC_create_feature(part_, "USER", {g});
  const auto later = MakeSolids(MakeCylinder(), 2);
  MakeFeature(part_, later, "CYLINDER");

  EXPECT_EQ(AddTo(g, earlier.body)->validate_nothrow(), 0);
  EXPECT_TRUE(Kora::Diagnostic::AskLoggedDiagnostics().empty());
  EXPECT_EQ(AddTo(g, later.body)->validate_nothrow(), GROUP_BUILDER_ERR_BODY_NOT_EARLIER);
  const auto& logged = Kora::Diagnostic::AskLoggedDiagnostics();
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_EQ(logged[0].code, GROUP_BUILDER_ERR_BODY_NOT_EARLIER);
  EXPECT_TRUE(logged[0].shown.empty()) << "no boolean: the diagnostic shows no body";

  // A group of the later body is looked into: its leaves count.
  const tag_t holder = MakeGroup(part_, "H");
  ASSERT_EQ(GROUP_add_member(holder, later.body), 0);
  EXPECT_EQ(AddTo(g, holder)->validate_nothrow(), GROUP_BUILDER_ERR_BODY_NOT_EARLIER);
  // A group no feature uses takes any body.
  EXPECT_EQ(AddTo(MakeGroup(part_, "FREE"), later.body)->validate_nothrow(), 0);
}

TEST_F(GroupBuilderBodies, TheAutotestPrintListsTheBuildersProperties) {
  const tag_t g = MakeGroup(part_, "G");
  GroupBuilder* b = AddTo(g, MakeSolids(MakeBlock(), 1).body);
  b->SetSketchGroupType(JA_GATEWAY_GROUP_BUILDER_sketch_type_Rigid);
  Kora::JAM::Autotest::ClearOutput();
  Kora::JAM::Autotest::EnableAPIPrint("QVOpen.GroupBuilder");
  Kora::JAM::Autotest::PrintObject(b->askTag(), "b");
  Kora::JAM::Autotest::DisableAPIPrint();
  const std::string out = Kora::JAM::Autotest::Output();
  size_t at = 0;
  for (const char* line : {"GetActionType actionType = 1", "GetGroupName groupName = \"G\"",
                           "GetUniqueMembershipOption umgOption = false", "GetActivegroupOption activegroupOption = false",
                           "GetUngroupLevel ungroupLevel = UngroupOption.Top", "GetOwningObject owningObject",
                           "GetGroupDisplayProperties gdpOption = false", "GetSketchGroupType groupType = SketchType.Rigid",
                           "class QVOpen.Builder", "custom QVOpen.GroupBuilder b"}) {
    const size_t found = out.find(line, at);
    ASSERT_NE(found, std::string::npos) << line << " in order in\n" << out;
    at = found;
  }
}

}  // namespace
