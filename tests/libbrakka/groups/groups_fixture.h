// Fixture of the group tests: a fresh work part per test with the group module started, entities
// to group, and the group module's process state reset.
#pragma once

#include <groups.h>
#include <kora/curve_entities.h>
#include <kora/error.h>
#include <kora/feature_duals.h>
#include <kora/modelling_tasks.h>
#include <kora/part_modules.h>
#include <kora/pman.h>
#include <kora/sketches.h>
#include <support/group_support.h>
#include <support/records_fixture.h>

#include "groups/groups_internal.h"

namespace records_test {

class GroupsFixture : public RecordsFixture {
 protected:
  void SetUp() override {
    RecordsFixture::SetUp();
    Kora::Groups::ResetModuleState();
    GROUP_init_module();
    saved_level_ = MACH__checking_level;
  }
  void TearDown() override {
    MACH__checking_level = saved_level_;
    PMAN_clear_builtin(GROUP_UNIQUE_MEMBERS_DEFAULT);
    PARTMODULE_unload_library();
    Kora::Groups::ResetModuleState();
    RecordsFixture::TearDown();
  }
  tag_t Line(double x) {
    const double a[3] = {x, 0, 0}, b[3] = {x, 1, 0};
    return CURVE_create_line(part_, a, b);
  }
  static tag_t Group(std::initializer_list<tag_t> members, const char* name = nullptr) {
    const tag_t g = MakeGroup(NULL_TAG, name);
    for (tag_t m : members) EXPECT_EQ(GROUP_add_member(g, m), 0);
    return g;
  }
  static std::vector<tag_t> Members(tag_t group) { return RM_ask_group_members(group); }

  int saved_level_ = 0;
};

}  // namespace records_test
