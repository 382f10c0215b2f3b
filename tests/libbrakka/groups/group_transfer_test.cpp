// Which members a group carries into a copy: a solid body that no feature made stays behind.
#include <groups.h>
#include <kora/curve_entities.h>
#include <kora/rm_records.h>
#include <kora/update_log.h>
#include <kora/xfer.h>
#include <support/solids_fixture.h>

#include "groups/groups_internal.h"

namespace {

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
    bool traverse = true;
    group->traverse_on_xfer(RM_ask_records_attribute(), TAG_ask_pointer_of_tag(c.member), c.record_code, nullptr, &xfer,
                            &traverse);
    EXPECT_EQ(traverse, c.carried) << c.what;
  }
}

}  // namespace
