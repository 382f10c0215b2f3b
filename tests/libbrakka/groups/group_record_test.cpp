// The group record: creation with the membership default, the module initialisation, the
// enumeration of a part's groups, their listing by name, and the record's attributes over undo.
#include <kora/callback.h>
#include <kora/context.h>
#include <kora/non_associative_collector.h>
#include <kora/obj_names.h>
#include <kora/rm_records.h>
#include <kora/sm.h>
#include <kora/undo.h>

#include <algorithm>
#include <string>
#include <vector>

#include "groups_fixture.h"

namespace records_test {
namespace {

using Kora::GROUP;

// The tests make group records in the fixture's part and read them back through the free functions
// and through the GROUP object, which do not answer alike in each case. Values the module reads
// once, such as the membership default, stay fixed until ResetModuleState, so a test that changes
// the default must reset before it creates the next group.
class GroupRecord : public GroupsFixture {};

GROUP* G(tag_t tag) { return Kora::Groups::GroupOf(tag); }

TEST_F(GroupRecord, NewGroupsTakeTheMembershipDefaultReadOnce) {
  const tag_t first = ES_create_group(part_);
  EXPECT_EQ(RM_ask_entity_type(first), GROUP_ENTITY_TYPE);
  EXPECT_EQ(RM_ask_entity_subtype(first), 0);
  EXPECT_FALSE(GROUP_is_unique_membership_group(first)) << "a missing default gives non-unique groups";
  EXPECT_EQ(G(first)->ask_group_scope(), nullptr);
  // The default is read once per run: setting it later changes nothing.
  PMAN_set_builtin(GROUP_UNIQUE_MEMBERS_DEFAULT, "1");
  EXPECT_FALSE(GROUP_is_unique_membership_group(ES_create_group(part_)));

  // The reset forgets the value read at the first creation, so the "1" set above takes effect now.
  // Of the settings tried here (missing, "1", "2", "yes") just "1" gives unique groups.
  Kora::Groups::ResetModuleState();
  EXPECT_TRUE(GROUP_is_unique_membership_group(ES_create_group(part_)));
  PMAN_set_builtin(GROUP_UNIQUE_MEMBERS_DEFAULT, "2");
  Kora::Groups::ResetModuleState();
  EXPECT_FALSE(GROUP_is_unique_membership_group(ES_create_group(part_)));

  // A default that is no number reads as none: the group is made once, non-unique.
  PMAN_set_builtin(GROUP_UNIQUE_MEMBERS_DEFAULT, "yes");
  Kora::Groups::ResetModuleState();
  // The list before and after shows that the unreadable default neither stops the creation nor
  // makes it run twice: exactly one group is added.
  std::vector<tag_t> before;
  GROUP_ask_all_groups(part_, before);
  const tag_t unreadable = ES_create_group(part_);
  EXPECT_FALSE(GROUP_is_unique_membership_group(unreadable));
  std::vector<tag_t> after;
  GROUP_ask_all_groups(part_, after);
  EXPECT_EQ(after.size(), before.size() + 1);
}

TEST_F(GroupRecord, GroupsMadeWhileAnOperationCollectsAreHandedToItsCollector) {
  using Kora::ModlFeature::NonAssociativeEntityCollector;
  // Made before any collector exists, so it must not turn up among the collected groups.
  const tag_t before = ES_create_group(part_);
  std::vector<tag_t> collected;
  {
    NonAssociativeEntityCollector::Scope scope;
    const tag_t first = ES_create_group(part_);
    // Opened while the outer scope is alive, this does not start a collector of its own: the
    // second group lands in the outer one after the first.
    NonAssociativeEntityCollector::Scope inner;
    const tag_t second = ES_create_group(part_);
    // Copied out, because the collector is gone once the block ends, as the null instance below
    // shows.
    collected = scope.Collector().AskGroups();
    EXPECT_EQ(collected, (std::vector<tag_t>{first, second})) << "an inner scope keeps the collector";
  }
  EXPECT_EQ(NonAssociativeEntityCollector::GetInstance(), nullptr);
  EXPECT_EQ(std::count(collected.begin(), collected.end(), before), 0);
  ES_create_group(part_);  // no collector: nothing to tell
}

TEST_F(GroupRecord, ModuleInitialisationRegistersTheTableAndTheReason) {
  EXPECT_EQ(ERROR_decode(3465007),
            "The object is already in another group and this group requires exclusive membership.");
  EXPECT_EQ(ERROR_decode(3465014), "Some members of this group belong to an existing unique membership group.");
  // The reason is looked up by its name and must give the number the groups module keeps for its
  // notifications.
  EXPECT_EQ(CALLBACK_ask_reason_number(GROUP_NOTIFY_REASON), Kora::Groups::NotifyReason());
  EXPECT_GE(Kora::Groups::NotifyReason(), 1);
}

TEST_F(GroupRecord, SketchGroupTypeCountsAsUniqueOnlyInTheMembershipRule) {
  const tag_t g = ES_create_group(part_);
  G(g)->set_non_unique_membership();
  // The stored flag says non-unique while the type is Rigid. The method reports the flag; the free
  // function also weighs the sketch group type and answers yes, so code that enforces membership
  // must ask the free function.
  G(g)->SetSketchGroupType(JA_GATEWAY_GROUP_BUILDER_sketch_type_Rigid);
  EXPECT_FALSE(G(g)->is_unique_membership_group());
  EXPECT_TRUE(GROUP_is_unique_membership_group(g));
  EXPECT_FALSE(GROUP_is_unique_membership_group(NULL_TAG));
}

TEST_F(GroupRecord, AttributesAreUndoneToTheMark) {
  const tag_t g = ES_create_group(part_);
  const tag_t other = ES_create_group(part_);
  const int mark = UNDO_QK_set_mark(UNDO_QK_visible, "group settings");
  G(g)->SetDisplayProperty(true);
  G(g)->SetHiddenGroup(true);
  G(g)->SetGroupApplicationId(static_cast<GROUP::GroupApplicationId>(7));
  G(g)->SetSketchGroupType(JA_GATEWAY_GROUP_BUILDER_sketch_type_Scalable);
  G(g)->set_active_property(true);
  G(g)->SetUserAttributeSource(G(other));
  // Checked before the undo, so that the null source afterwards is known to come from the undo and
  // not from a setting that never took.
  EXPECT_EQ(G(g)->GetUserAttributeSource(), G(other));
  EXPECT_FALSE(G(g)->is_displayable_in_part_nav());
  ASSERT_EQ(UNDO_QK_undo_to_mark(mark), 0);
  // The expected values are those the group had at the mark: flags off, application id 0, type
  // Regular, no source.
  EXPECT_FALSE(G(g)->GetDisplayProperty());
  EXPECT_FALSE(G(g)->IsHiddenGroup());
  EXPECT_EQ(G(g)->GetGroupApplicationId(), 0);
  EXPECT_EQ(G(g)->GetSketchGroupType(), JA_GATEWAY_GROUP_BUILDER_sketch_type_Regular);
  EXPECT_FALSE(G(g)->get_active_property());
  EXPECT_EQ(G(g)->GetUserAttributeSource(), nullptr);
}

TEST_F(GroupRecord, TheAttributeSourceIsAnotherGroupOrNone) {
  const tag_t g = ES_create_group(part_);
  G(g)->SetUserAttributeSource(TAG_ask_pointer_of_tag(NewEntity()));
  EXPECT_EQ(G(g)->GetUserAttributeSource(), nullptr) << "an object that is no group is no source";
  // With the checking level at 0 a group offered as its own source is turned down quietly and the
  // source stays empty.
  MACH__checking_level = 0;
  G(g)->SetUserAttributeSource(G(g));
  EXPECT_EQ(G(g)->GetUserAttributeSource(), nullptr) << "a group is never its own source";
  const tag_t source = ES_create_group(part_);
  G(g)->SetUserAttributeSource(G(source));
  // A real source is set first, so this null has something to clear.
  G(g)->SetUserAttributeSource(nullptr);
  EXPECT_EQ(G(g)->GetUserAttributeSource(), nullptr);
  // The caller owns the returned name and frees it.
  char* name = G(g)->ask_journal_class_name();
  EXPECT_STREQ(name, "QVOpen.Group");
  SM_free(name);
}

TEST_F(GroupRecord, TheHostAsksAGroupsOccurrenceKindThroughTheEntity) {
  // Held as the entity base class, so the question takes the same way as from host code that knows
  // nothing of groups.
  const Kora::RM_entity* entity = G(ES_create_group(part_));
  EXPECT_EQ(entity->ask_occurrenceability_type(), 3);
}

TEST_F(GroupRecord, EnumerationSkipsDeadGroupsAndTheAnyTestLooksAtTheFirstOnly) {
  const tag_t first = ES_create_group(part_);
  const tag_t second = ES_create_group(part_);
  std::vector<tag_t> groups;
  GROUP_ask_all_groups(part_, groups);
  EXPECT_EQ(groups, (std::vector<tag_t>{first, second}));
  GROUP_ask_all_groups(NULL_TAG, groups);
  // The two tags are left from the call above: with a null part the vector is neither cleared nor
  // added to.
  EXPECT_EQ(groups.size(), 2u) << "nothing is appended for a null part";
  EXPECT_EQ(GROUP_get_count(), 2);
  EXPECT_EQ(GROUP_ask_any_in_part(), 1);

  // The condemned group keeps its place as the first of the part. The any test looks at it, finds
  // it dead and answers 0, although the count still finds one alive group.
  RM_condemn_entity(first);
  EXPECT_EQ(GROUP_ask_any_in_part(), 0) << "a later alive group does not count";
  EXPECT_EQ(GROUP_get_count(), 1);
  // The vector starts with a null entry to show that this form replaces the contents.
  std::vector<GROUP*> objects{nullptr};
  GROUP_ask_all_group_objects(part_, objects);
  EXPECT_EQ(objects, std::vector<GROUP*>{G(second)});
}

// Reads the first count elements; the end element is not counted and so is not read.
std::vector<std::string> Names(const GROUP_LIST_ELEMENT_t* list, int count) {
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) names.emplace_back(list[i].name);
  return names;
}

TEST_F(GroupRecord, ListingByNameSortsBytewiseAndKeepsToTheCallersArray) {
  const tag_t b = MakeGroup(part_, "b");
  MakeGroup(part_, "B");
  MakeGroup(part_, "a");
  GROUP_LIST_ELEMENT_t list[5];
  // A tag that is neither null nor one of the groups made here, so a written end element can be
  // told from an untouched slot.
  for (GROUP_LIST_ELEMENT_t& e : list) e.group = 99;
  int count = -1;
  GROUP_get_objects(0, list, 5, &count);
  ASSERT_EQ(count, 3);
  // Capital B (0x42) sorts before a (0x61) and b (0x62), which a comparison that ignores case
  // would not give.
  EXPECT_EQ(Names(list, count), (std::vector<std::string>{"B", "a", "b"}));
  EXPECT_EQ(list[2].group, b);
  EXPECT_EQ(list[2].reserved, 0);
  EXPECT_EQ(list[3].group, NULL_TAG) << "the end element";

  // An array of two elements takes one group and the end element, and nothing after it.
  GROUP_get_objects(0, list, 2, &count);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(list[1].group, NULL_TAG);
  EXPECT_EQ(list[2].group, b) << "left as it was";
  // With no room at all not even the end element is written, and the count is still set.
  GROUP_get_objects(0, list, 0, &count);
  EXPECT_EQ(count, 0);

  // Mode 1 lists only unnamed groups: here none, so only the end element.
  GROUP_get_objects(1, list, 5, &count);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(list[0].group, NULL_TAG);
  const tag_t unnamed = ES_create_group(part_);
  // This form allocates the array itself with room for the end element after the groups, and the
  // caller frees it. The packed names are a separate allocation with a free function of their own.
  GROUP_LIST_ELEMENT_t* all = GROUP_get_objects_alloc(1, &count);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(all[0].group, unnamed);
  EXPECT_STREQ(all[0].name, "(Unnamed)");
  EXPECT_EQ(all[1].group, NULL_TAG);
  char** names = GROUP_pack_names(all, count);
  EXPECT_STREQ(names[0], "(Unnamed)");
  GROUP_free_pack_names(names, count);
  SM_free(all);

  GROUP_get_objects(7, list, 5, &count);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(list[0].group, NULL_TAG) << "any other mode writes only the end element";
}

TEST_F(GroupRecord, LongNamesAreCutToTheElement) {
  const std::string long_name(500, 'x');
  MakeGroup(part_, long_name.c_str());
  GROUP_LIST_ELEMENT_t list[2];
  int count = 0;
  GROUP_get_objects(0, list, 2, &count);
  ASSERT_EQ(count, 1);
  // 500 bytes go in and 387 are kept, the most a name in the element holds.
  EXPECT_EQ(std::string(list[0].name), long_name.substr(0, 387));

  // Two-byte characters: the cut falls back to the last whole character.
  OM_delete_object_of_tag(list[0].group);
  std::string accented;
  for (int i = 0; i < 200; ++i) accented += "\xC3\xA9";
  MakeGroup(part_, accented.c_str());
  GROUP_get_objects(0, list, 2, &count);
  ASSERT_EQ(count, 1);
  // The name is 200 characters of 2 bytes, 400 in all. A cut at 387 would keep the first byte of
  // character 194, so the name ends after 193 characters, at byte 386.
  EXPECT_EQ(std::string(list[0].name), accented.substr(0, 386));
}

}  // namespace
}  // namespace records_test
