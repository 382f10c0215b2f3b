// Which members a group carries into a copy: a solid body that no feature made stays behind.
#include <groups.h>
#include <kora/curve_entities.h>
#include <kora/rm_records.h>
#include <kora/update_log.h>
#include <kora/part.h>
#include <kora/xfer.h>
#include <support/solids_fixture.h>

#include <algorithm>
#include <map>
#include <vector>

#include "groups/groups_internal.h"

namespace {

// Solid bodies with and without a feature are put through a group's transfer, first by asking the
// group's traversal callback directly and then by a real copy into another part. SetUp resets the
// groups module and then initialises it, in that order, so each test starts from fresh module
// state; TearDown clears the update logs and resets the module while the solids fixture still
// stands.
class GroupTransferBodies : public solids_fixture::SolidsTest {
 protected:
  void SetUp() override {
    SolidsTest::SetUp();
    Kora::Groups::ResetModuleState();
    GROUP_init_module();
  }
  void TearDown() override {
    UPDATE_clear_logs();
    Kora::Groups::ResetModuleState();
    SolidsTest::TearDown();
  }
};

TEST_F(GroupTransferBodies, ABodyWithoutFeaturesIsNotCarriedIntoTheCopy) {
  // MakeFeature is not called for this body, which is the whole difference from the cylinder
  // below.
  const tag_t loose = MakeSolids(MakeBlock(), 1).body;
  const solids_fixture::SolidEntities made = MakeSolids(MakeCylinder(), 2);
  MakeFeature(part_, made, "CYLINDER(1)");
  const double a[3] = {0, 0, 0}, b[3] = {1, 0, 0};
  const tag_t line = CURVE_create_line(part_, a, b);
  Kora::GROUP* group = Kora::Groups::GroupOf(ES_create_group(part_));
  OM_xfer_data_s xfer;
  struct Case {
    const char* what;
    tag_t member;
    int record_code;
    bool carried;
  } cases[] = {
      {"a body no feature made", loose, GROUP_MEMBER_RECORD_KEY, false},
      {"a body a feature made", made.body, GROUP_MEMBER_RECORD_KEY, true},
      {"a curve", line, GROUP_MEMBER_RECORD_KEY, true},
      {"a body through another record", loose, GROUP_MEMBER_BACK_KEY, true},
  };
  for (const Case& c : cases) {
    // Starts as true, so a false afterwards can come from nothing but the group's callback.
    bool traverse = true;
    group->traverse_on_xfer(RM_ask_records_attribute(), TAG_ask_pointer_of_tag(c.member), c.record_code, nullptr, &xfer,
                            &traverse);
    EXPECT_EQ(traverse, c.carried) << c.what;
  }
}

}  // namespace

namespace {

// A copied body stands for a kernel body of its own: the original's kernel tag names one entity,
// and the copy's faces and edges are the copied kernel body's.
TEST_F(GroupTransferBodies, ACopiedGroupsBodyHoldsACopyOfTheKernelBody) {
  const solids_fixture::SolidEntities made = MakeSolids(MakeCylinder(), 2);
  // Without a feature the body would be left behind and there would be no copy to look at.
  MakeFeature(part_, made, "CYLINDER(1)");
  const tag_t group = ES_create_group(part_);
  ASSERT_EQ(GROUP_add_member_without_refresh(group, made.body), 0);
  const tag_t target = PART_create("group_transfer_target", PART_UNITS_MM);
  const std::vector<tag_t> copies = XFER_copy_objects({group}, target, nullptr);
  tag_t copied_body = NULL_TAG;
  for (tag_t c : copies) {
    // The copies hold the group and its content together, so the body is picked by its class.
    if (auto* body = dynamic_cast<Kora::Solid::Body*>(TAG_ask_pointer_of_tag(c))) copied_body = body->askTag();
  }
  ASSERT_NE(copied_body, NULL_TAG);
  const auto* copy = static_cast<Kora::Solid::Body*>(TAG_ask_pointer_of_tag(copied_body));
  const auto* original = static_cast<Kora::Solid::Body*>(TAG_ask_pointer_of_tag(made.body));
  EXPECT_NE(copy->GetGemkorTag(), 0);
  EXPECT_NE(copy->GetGemkorTag(), original->GetGemkorTag());
  EXPECT_EQ(original->GetGemkorTag(), made.kernel_body) << "the original keeps its kernel body";
  std::map<int, int> holders;
  for (const OM_ki_tag_element_s& element : OM_ask_ki_tag_elements()) {
    // Other attributes hold kernel tags too, so just the elements of the topology's own tag
    // attribute are counted. A count above 1 would mean that an original and its copy claim the
    // same kernel entity.
    if (element.attribute.askNumber() == Kora::Solid::Topol::gemkor_tagAttId.askNumber()) ++holders[element.value];
  }
  for (const auto& [kernel_tag, count] : holders) EXPECT_EQ(count, 1) << "kernel tag " << kernel_tag;
  EXPECT_EQ(holders.count(copy->GetGemkorTag()), 1u);
  // The lookup runs from the kernel tag back to the entity and must agree with what each body says
  // of itself.
  EXPECT_EQ(Look(copy->GetGemkorTag()), copied_body);
  EXPECT_EQ(Look(made.kernel_body), made.body);
  // The copy's faces stand for the copied kernel body's faces, in sets of its own.
  ASSERT_NE(copy->ElementSet(), original->ElementSet());
  EXPECT_EQ(OM_ask_owning_part(copy->ElementSet()), target);
  std::vector<int> copied_faces;
  for (int i = 0; i < copy->ElementSet()->Count(); ++i) {
    auto* face = dynamic_cast<Kora::Solid::Face*>(copy->ElementSet()->ObjectAt(i));
    // The set holds more than faces; elements of another class are passed over.
    if (face == nullptr) continue;
    EXPECT_EQ(face->GetParent(), copy);
    EXPECT_EQ(Look(face->GetGemkorTag()), face->askTag());
    copied_faces.push_back(face->GetGemkorTag());
  }
  std::vector<int> kernel_faces = KernelFaces(copy->GetGemkorTag());
  // Neither list promises an order, so both are sorted before they are compared.
  std::sort(copied_faces.begin(), copied_faces.end());
  std::sort(kernel_faces.begin(), kernel_faces.end());
  EXPECT_EQ(copied_faces, kernel_faces);
  // Two empty lists would also be equal, so the number is held against the faces of the original.
  EXPECT_EQ(copied_faces.size(), made.faces.size());
}

}  // namespace
