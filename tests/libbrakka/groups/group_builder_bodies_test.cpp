// The group builder's check of bodies against the features and booleans that use the group: a body
// made by the group's first user, or after it, may not join the group; nor may a body made after a
// boolean of the group, the boolean's own operand, or a promoted body a boolean of plain operands
// would take; the diagnostic shows the bodies. The removal of bodies and groups updates the
// booleans that took them through groups; and the builder's autotest print.
#include <group_builder.h>
#include <kora/assy.h>
#include <kora/boolean_features.h>
#include <kora/bref.h>
#include <kora/context.h>
#include <kora/curve_entities.h>
#include <kora/diagnostics.h>
#include <kora/feature_groups.h>
#include <kora/features.h>
#include <kora/groups.h>
#include <kora/jam.h>
#include <kora/occ.h>
#include <kora/part.h>
#include <kora/prom.h>
#include <kora/sm.h>
#include <kora/update_log.h>

#include <map>
#include <string>
#include <vector>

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
  // A body of its own feature, made now (so later in feature order than what came before).
  tag_t BodyOfNewFeature(const char* name, bool block = true) {
    const auto solids = MakeSolids(block ? MakeBlock() : MakeCylinder(), ++body_id_);
    MakeFeature(part_, solids, name);
    return solids.body;
  }
  // Marks the body as the promotion of a line of another part.
  void Promote(tag_t body) {
    const tag_t assembly = PART_create(("prom_base_" + std::to_string(body)).c_str(), PART_UNITS_MM);
    const double a[3] = {0, 0, 0}, b[3] = {1, 0, 0};
    PROM_make_promotion(body, CURVE_create_line(assembly, a, b));
    CONTEXT_set_work_part(part_);
  }

  int body_id_ = 0;
};

// The bodies a group's boolean may not take, each shown by the one diagnostic of its code.
TEST_F(GroupBuilderBodies, ABooleanOfTheGroupRefusesLateOwnAndPromotedBodies) {
  const tag_t target = BodyOfNewFeature("TARGET");
  const tag_t earlier = BodyOfNewFeature("EARLIER");
  const tag_t promoted = BodyOfNewFeature("PROMOTED");
  Promote(promoted);
  const tag_t g = MakeGroup(part_, "G");
  const tag_t holder = MakeGroup(part_, "H");
  ASSERT_EQ(GROUP_add_member(holder, g), 0);
  // The boolean takes the holder: what joins g joins its tools.
  const tag_t boolean =
      FREC_create_boolean_feature(part_, "UNITE", Kora::ModlFeature::BooleanParametersClassId, target, {holder});
  const tag_t later = BodyOfNewFeature("LATER", false);

  struct Case {
    const char* what;
    tag_t body;
    int code;
  } cases[] = {
      {"a body of an earlier feature", earlier, 0},
      {"the boolean's own target", target, GROUP_BUILDER_ERR_BOOLEAN_OPERAND},
      {"a body made after the boolean", later, GROUP_BUILDER_ERR_BODY_AFTER_BOOLEAN},
      {"a promoted body, the boolean's operand is none", promoted, GROUP_BUILDER_ERR_PROMOTED_BODY},
  };
  for (const Case& c : cases) {
    Kora::Diagnostic::ClearLoggedDiagnostics();
    EXPECT_EQ(AddTo(g, c.body)->validate_nothrow(), c.code) << c.what;
    const auto& logged = Kora::Diagnostic::AskLoggedDiagnostics();
    if (c.code == 0) {
      EXPECT_TRUE(logged.empty()) << c.what;
      continue;
    }
    ASSERT_EQ(logged.size(), 1u) << c.what;
    EXPECT_EQ(logged[0].code, c.code) << c.what;
    EXPECT_EQ(logged[0].shown, std::vector<tag_t>{c.body}) << c.what;
  }

  // A promoted operand lets promoted bodies in: the boolean's last operand decides.
  const tag_t promoted_tool = BodyOfNewFeature("PROMOTED_TOOL");
  Promote(promoted_tool);
  const tag_t other = MakeGroup(part_, "OTHER");
  FREC_create_boolean_feature(part_, "SUBTRACT", Kora::META_PARMSClassId, target, {other, promoted_tool});
  EXPECT_EQ(AddTo(other, promoted)->validate_nothrow(), 0);
  EXPECT_NE(boolean, NULL_TAG);
}

// A group a feature uses, and no boolean, takes only bodies made before that user; the refusal shows no body.
TEST_F(GroupBuilderBodies, AGroupAFeatureUsesTakesOnlyEarlierBodies) {
  const tag_t earlier = BodyOfNewFeature("EARLIER");
  const tag_t g = MakeGroup(part_, "G");
  FREC_create_feature(part_, "USER", {g});
  const tag_t later = BodyOfNewFeature("LATER");
  EXPECT_EQ(AddTo(g, earlier)->validate_nothrow(), 0);
  Kora::Diagnostic::ClearLoggedDiagnostics();
  EXPECT_EQ(AddTo(g, later)->validate_nothrow(), GROUP_BUILDER_ERR_BODY_NOT_EARLIER);
  const auto& logged = Kora::Diagnostic::AskLoggedDiagnostics();
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_EQ(logged[0].code, GROUP_BUILDER_ERR_BODY_NOT_EARLIER);
  EXPECT_TRUE(logged[0].shown.empty());
}

// A boolean's body references are its operands' (its target's, then its tool bodies'), so the
// references a body is known by are the ones a boolean names.
TEST_F(GroupBuilderBodies, ABooleanNamesTheReferencesOfItsOperandBodies) {
  const tag_t target = BodyOfNewFeature("TARGET");
  const tag_t tool = BodyOfNewFeature("TOOL");
  const tag_t g = MakeGroup(part_, "G");
  const tag_t boolean =
      FREC_create_boolean_feature(part_, "UNITE", Kora::BOOLEAN_COPY_BODIES_parmsClassId, target, {g, tool, target});
  int count = 0;
  tag_t* brefs = nullptr;
  FREC_ask_brefs(boolean, &count, &brefs);
  const std::vector<tag_t> got(brefs, brefs + count);
  SM_free(brefs);
  EXPECT_EQ(got, (std::vector<tag_t>{BREF_ask_bref_of_eidbody(target), BREF_ask_bref_of_eidbody(tool)}))
      << "each once; the group tool has none";
  EXPECT_EQ(FREC_ask_bref(boolean), BREF_ask_bref_of_eidbody(target));
}

// The booleans a body reaches through groups, by group: a body in S, S in T, T a tool of the
// boolean. Removing the body, or S, from its groups asks them before the groups let go.
TEST_F(GroupBuilderBodies, BooleansAreFoundThroughTheGroupsHoldingABody) {
  const tag_t body = BodyOfNewFeature("BODY");
  const tag_t target = BodyOfNewFeature("TARGET");
  const tag_t s = MakeGroup(part_, "S");
  const tag_t t = MakeGroup(part_, "T");
  const tag_t free_group = MakeGroup(part_, "FREE");
  ASSERT_EQ(GROUP_add_member(s, body), 0);
  ASSERT_EQ(GROUP_add_member(t, s), 0);
  ASSERT_EQ(GROUP_add_member(free_group, body), 0);
  const tag_t boolean =
      FREC_create_boolean_feature(part_, "UNITE", Kora::ModlFeature::BooleanParametersClassId, target, {t});

  std::map<tag_t, std::vector<tag_t>> found{{99, {99}}};
  BREF_find_booleans_refering_bref_thro_groups(BREF_ask_bref_of_eidbody(body), found);
  EXPECT_EQ(found, (std::map<tag_t, std::vector<tag_t>>{{t, {boolean}}})) << "only groups a boolean takes";
  BREF_find_booleans_refering_bref_thro_groups(BREF_ask_bref_of_eidbody(body), {free_group, t}, found);
  EXPECT_EQ(found, (std::map<tag_t, std::vector<tag_t>>{{t, {boolean}}})) << "of the given groups";
  BREF_find_booleans_refering_bref_thro_groups(BREF_ask_bref_of_eidbody(target), {t}, found);
  EXPECT_TRUE(found.empty()) << "a group that does not hold the body leads to no boolean";
  BREF_find_booleans_refering_bref_thro_groups(NULL_TAG, found);
  EXPECT_TRUE(found.empty());

  for (const tag_t removed : {body, s}) {
    GroupBuilder* b = Kora::GatewayJA::GroupBuilderFactory::Create(
        static_cast<Kora::PART_part*>(TAG_ask_pointer_of_tag(part_)), nullptr);
    b->SetActionType(JA_GATEWAY_GROUP_BUILDER_action_RemoveFromGroup);
    b->GetObjectsInGroup()->Add(removed);
    b->commit();
    EXPECT_TRUE(RM_ask_holding_groups(removed).empty()) << removed;
    ASSERT_EQ(GROUP_add_member(removed == body ? s : t, removed), 0);
  }
}

// An edit to a list naming a member by its occurrence in the work occurrence keeps that member.
TEST_F(GroupBuilderBodies, EditKeepsAMemberListedAsItsWorkOccurrence) {
  const tag_t body = BodyOfNewFeature("BODY");
  const tag_t other = BodyOfNewFeature("OTHER");
  const tag_t g = MakeGroup(part_, "G");
  for (tag_t member : {body, other}) ASSERT_EQ(GROUP_add_member(g, member), 0);
  // The part is worked on as a component of an assembly: its body shows there as an occurrence.
  const tag_t assembly = PART_create(("assembly_" + std::to_string(part_)).c_str(), PART_UNITS_MM);
  const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  ASSY_create_component(assembly, part_, "PART", identity, nullptr);
  CONTEXT_set_display_part(assembly);
  const tag_t part_occ = OCC_ask_children_of_part_occ(OCC_ask_root_part_occ(assembly)).at(0);
  CONTEXT_set_work_occ(part_occ);
  const tag_t occurrence = OCC_find_occurrence(part_occ, body, true);
  ASSERT_EQ(Kora::GatewayJA::ResolveObjectForWorkPart(occurrence), body);
  GroupBuilder* b = Kora::GatewayJA::GroupBuilderFactory::Create(
      static_cast<Kora::PART_part*>(TAG_ask_pointer_of_tag(part_)), Kora::Groups::GroupOf(g));
  b->SetActionType(JA_GATEWAY_GROUP_BUILDER_action_EditGroup);
  b->GetObjectsInGroup()->Remove(body);
  b->GetObjectsInGroup()->Add(occurrence);
  EXPECT_EQ(b->commit(), g);
  EXPECT_EQ(RM_ask_group_members(g), (std::vector<tag_t>{body, other}));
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
