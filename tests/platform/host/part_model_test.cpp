// Parts and the context: creation and its refusals, names and units, the work and display parts,
// closing a part with its objects, record-manager type mappings, statistics and watched objects.
#include <kora/callback.h>
#include <kora/rm.h>
#include <kora/syslog.h>

#include <algorithm>

#include "om_test_support.h"

namespace omtest {
namespace {

class PartModel : public OmFixture {};

// Counts calls for the whole process, so the test zeroes it just before the change it measures.
int g_work_changes = 0;
void CountWorkChange(int, const void*, void*) { ++g_work_changes; }

TEST_F(PartModel, PartsHaveNamesUnitsAndTheContext) {
  EXPECT_EQ(CONTEXT_ask_work_part(), part_);
  EXPECT_EQ(CONTEXT_ask_display_part(), part_);
  EXPECT_EQ(CONTEXT_ask_root_part(), part_);
  EXPECT_EQ(PART_ask_units(part_), PART_UNITS_MM);
  EXPECT_EQ(PART_ask_part_of_object(part_), part_);
  EXPECT_TRUE(OM_check_tag_class(part_, Kora::PART_partClassId));

  // Registered once the fixture's part is already at work, so that setting it up is not counted.
  CALLBACK_registered_fn_s registered =
      CALLBACK_add_function(CALLBACK_add_reason(CONTEXT_WORK_PART_CHANGED_REASON), CountWorkChange, nullptr);
  g_work_changes = 0;
  tag_t inch = PART_create("part_model_inch", PART_UNITS_INCH);
  EXPECT_STREQ(PART_ask_name(inch), "part_model_inch");
  EXPECT_EQ(PART_ask_units(inch), PART_UNITS_INCH);
  EXPECT_STREQ(PART_ask_filename_of_part(inch), "");
  PART_set_filename_of_part(inch, "/tmp/part_model_inch.prt");
  EXPECT_STREQ(PART_ask_filename_of_part(inch), "/tmp/part_model_inch.prt");
  EXPECT_EQ(CONTEXT_ask_work_part(), inch);      // a new part becomes the work part
  EXPECT_EQ(CONTEXT_ask_display_part(), part_);  // the display part stays
  // Creating the inch part made the one change of work part. The quiet call that follows switches
  // back to part_ and must leave the count at 1.
  EXPECT_EQ(g_work_changes, 1);
  CONTEXT_set_work_part_quiet(part_);
  EXPECT_EQ(g_work_changes, 1);
  CALLBACK_remove_function(registered);

  // With nothing displayed but a part at work, a new part is not shown either.
  CONTEXT_set_display_part(NULL_TAG);
  const tag_t undisplayed = PART_create("part_model_undisplayed", PART_UNITS_MM);
  EXPECT_EQ(CONTEXT_ask_work_part(), undisplayed);
  EXPECT_EQ(CONTEXT_ask_display_part(), NULL_TAG);
  CONTEXT_set_display_part(part_);
  CONTEXT_set_work_part_quiet(part_);

  std::vector<tag_t> parts = PART_ask_parts();
  EXPECT_EQ(std::count(parts.begin(), parts.end(), inch), 1);
  // Compares positions: the list keeps the order of creation, with the fixture's part ahead of the
  // later one.
  EXPECT_LT(std::find(parts.begin(), parts.end(), part_), std::find(parts.begin(), parts.end(), inch));
  EXPECT_EQ(PART_find_part("part_model_inch"), inch);

  OM_EXPECT_CODE(PART_create("part_model_inch", PART_UNITS_MM), PART_ERR_NAME_IN_USE);
  OM_EXPECT_CODE(PART_create("", PART_UNITS_MM), PART_ERR_BAD_NAME);
  OM_EXPECT_CODE(PART_create(nullptr, PART_UNITS_MM), PART_ERR_BAD_NAME);
  // A value outside the enumeration, cast to get past the compiler, has to be refused at run time.
  OM_EXPECT_CODE(PART_create("part_model_bad", static_cast<PART_units_t>(7)), PART_ERR_BAD_UNITS);
  // A live object that is not a part, so these refusals concern its class and not a bad tag.
  Widget* w = NewWidget();
  OM_EXPECT_CODE(PART_ask_name(w->GetTag()), PART_ERR_NOT_A_PART);
  OM_EXPECT_CODE(CONTEXT_set_work_part(w->GetTag()), PART_ERR_NOT_A_PART);
  OM_EXPECT_CODE(PART_ask_part_of_object(NULL_TAG), OM_ERR_NULL_TAG);
  EXPECT_NO_THROW(CONTEXT_check_world());
}

TEST_F(PartModel, ObjectsBelongToTheWorkPartAndGoWhenItCloses) {
  Widget* mine = NewWidget();
  // Creation moves the work part, so the two widgets made next belong to this part, while `mine`
  // stays in part_.
  tag_t other = PART_create("part_model_other", PART_UNITS_MM);
  Widget* theirs = NewWidget();
  Widget* also = NewWidget();
  OM_set_pointer(mine, Widget::buddyAttId, theirs);  // a reference into the other part
  EXPECT_EQ(OM_ask_owning_part(mine), part_);
  EXPECT_EQ(PART_ask_part_of_object(theirs->GetTag()), other);
  Kora::OM::TaggedObject* follower =
      static_cast<Kora::OM::TaggedObject*>(OM_create_object(Kora::OM::TaggedObjectClassId));
  follower->init_object(mine);  // into the part of `mine`
  EXPECT_EQ(follower->ask_owning_part(), part_);
  // Tags are taken while the widgets live; after the close the pointers must not be used, but a
  // tag can still be looked up.
  tag_t theirs_tag = theirs->GetTag(), also_tag = also->GetTag();

  // Makes the closing part both the work and the display part, so that the close has to clear
  // both.
  CONTEXT_set_display_part(other);
  PART_close(other);
  EXPECT_FALSE(PART_is_part(other));
  EXPECT_EQ(TAG_ask_pointer_of_tag(theirs_tag), nullptr);
  EXPECT_EQ(TAG_ask_pointer_of_tag(also_tag), nullptr);
  // The object in the surviving part stays, and its reference to the deleted widget is set to
  // null.
  EXPECT_EQ(mine->buddy, nullptr);
  EXPECT_EQ(CONTEXT_ask_display_part(), NULL_TAG);
  EXPECT_EQ(CONTEXT_ask_work_part(), NULL_TAG);
  EXPECT_NO_THROW(CONTEXT_check_world());
  EXPECT_NO_THROW(OM_check_world());
  // With no work part, a new object belongs to no part.
  EXPECT_EQ(OM_ask_owning_part(NewWidget()), NULL_TAG);
  OM_EXPECT_CODE(PART_close(other), PART_ERR_NOT_A_PART);
}

// Adds nothing to its base; it is there so that the type mappings have a registered class of the
// test's own to lead to.
class Solid : public Kora::RM_displayable_entity {
 public:
  using Kora::RM_displayable_entity::RM_displayable_entity;
};
// Zero until the registration below, which is given its address, stores the class id here.
Kora::OM::ClassIdentifier SolidClassId = 0;
Kora::OM::ClassRegistrant solid_registrant(Kora::OM::ClassRegistration{
    .name = "OmTest::Solid",
    .class_id = &SolidClassId,
    .superclass = "Kora::RM_displayable_entity",
    .create = Kora::OM::Object::CustomConstructObjectFunction<Solid>,
    .size = [] { return sizeof(Solid); },
});

TEST_F(PartModel, RecordManagerMapsTypesToClasses) {
  EXPECT_EQ(RM_set_type_class_mapping(170, 2, "OmTest::Solid"), 0);
  // The fallback for subtypes of 170 that have no mapping of their own. Subtype 2 is mapped and
  // gives Solid, subtype 9 is not and gives the base entity class.
  EXPECT_EQ(RM_set_ambiguous_subtype_mapping(170, "Kora::RM_entity"), 0);
  EXPECT_EQ(RM_set_type_class_mapping(171, 0, "OmTest::NotYetRegistered"), 0);  // mapped by name only
  EXPECT_EQ(RM_ask_class_of_type(170, 2), SolidClassId);
  EXPECT_EQ(RM_ask_class_of_type(170, 9), Kora::RM_entityClassId);  // the ambiguous-subtype class
  // The mapping was accepted, but no class of that name is registered, so the answer is 0, the
  // same as for a type with no mapping.
  EXPECT_EQ(RM_ask_class_of_type(171, 0), 0);
  EXPECT_EQ(RM_ask_class_of_type(999, 0), 0);
  OM_EXPECT_CODE(RM_set_type_class_mapping(172, 0, ""), RM_ERR_BAD_MAPPING);

  Kora::OM::Object* solid = OM_create_object(SolidClassId);
  EXPECT_EQ(RM_init_entity(solid, NULL_TAG), solid->askTag());
  int type = -1, subtype = -1;
  RM_ask_entity_type_and_subtype(solid->askTag(), &type, &subtype);
  // The pair is found from the class, the reverse of the mapping set above: Solid gives 170 and 2.
  EXPECT_EQ(type, 170);
  EXPECT_EQ(subtype, 2);
  Kora::OM::Object* other = OM_create_object(SolidClassId);
  // A subtype given here takes precedence over the mapped 2, and needs no mapping itself, while
  // the type still comes from the class.
  RM_init_entity_with_subtype(other, part_, 5);
  EXPECT_EQ(RM_ask_entity_type(other->askTag()), 170);
  EXPECT_EQ(RM_ask_entity_subtype(other->askTag()), 5);
  EXPECT_TRUE(RM_is_entity(other->askTag()));

  Widget* w = NewWidget();  // no entity, no mapping
  RM_ask_type_subtype_of_object(w->GetTag(), &type, &subtype);
  // `type` still held 170 from the query before, so 0 shows that the call writes its result for an
  // object without a mapping too.
  EXPECT_EQ(type, 0);
  EXPECT_FALSE(RM_is_entity(w->GetTag()));
  OM_EXPECT_CODE(RM_init_entity(w, NULL_TAG), RM_ERR_NOT_ENTITY);
  OM_EXPECT_CODE(RM_init_entity(solid, w->GetTag()), RM_ERR_NOT_A_PART);
  // A tag beyond the last one given out stands for no object and is reported as stale.
  OM_EXPECT_CODE(RM_ask_entity_type(TAG_ask_last_allocated_tag() + 5), OM_ERR_STALE_TAG);
}

TEST_F(PartModel, StatisticsFollowObjectsAndTheirStorage) {
  uint64_t before = 0, max_before = 0;
  OM_ask_statistics(&before, &max_before, nullptr, nullptr);
  std::vector<Widget*> widgets;
  for (int i = 0; i < 10; ++i) widgets.push_back(NewWidget());
  uint64_t with_objects = 0;
  OM_ask_statistics(&with_objects, nullptr, nullptr, nullptr);
  // A lower bound, as storage beyond the objects themselves may be counted as well.
  EXPECT_GE(with_objects, before + 10 * sizeof(Widget));
  OM_vset_array_length(widgets[0], Widget::valuesAttId, 1000, 0);
  uint64_t with_array = 0, max = 0;
  OM_ask_statistics(&with_array, &max, nullptr, nullptr);
  // The array's storage counts too: 1000 doubles of 8 bytes add at least 8000.
  EXPECT_GE(with_array, with_objects + 1000 * sizeof(double));
  EXPECT_GE(max, with_array);
  for (Widget* w : widgets) OM_delete_object(w);
  uint64_t after = 0, max_after = 0;
  OM_ask_statistics(&after, &max_after, nullptr, nullptr);
  // Equality is required here: deleting the first widget must also give back its array, or the
  // total would stay above the start.
  EXPECT_EQ(after, before);
  EXPECT_EQ(max_after, max);  // the maximum stays
}

std::vector<std::pair<tag_t, bool>> g_watch_calls;
void RecordWatch(tag_t tag, bool watch) { g_watch_calls.emplace_back(tag, watch); }

TEST_F(PartModel, WatchedObjectsAreNotedAndTheTagWatchHookIsCalled) {
  Widget* w = NewWidget();
  // Empties the log so that the searches below cannot match lines written earlier.
  SYSLOG_clear();
  OM_watch_object(w);
  EXPECT_TRUE(OM_is_object_watched(w));
  // Set after the widget was made and before its change, so that the undo restores the value and
  // leaves the widget in being.
  int mark = UNDO_QK_set_mark(UNDO_QK_visible, "watch");
  OM_set_int(w, Widget::countAttId, 3);
  UNDO_QK_undo_to_mark(mark);
  std::string log = SYSLOG_ask_contents();
  std::string name = "OmTest::Widget " + std::to_string(w->GetTag());
  EXPECT_NE(log.find("watching " + name), std::string::npos) << log;
  EXPECT_NE(log.find(name + " logged for undo"), std::string::npos) << log;
  EXPECT_NE(log.find(name + " changed"), std::string::npos) << log;
  EXPECT_NE(log.find(name + " restored by undo"), std::string::npos) << log;
  OM_unwatch_object(w);
  EXPECT_FALSE(OM_is_object_watched(w));
  // The address of a plain int: asking about it gives false, while watching it is an error.
  int not_an_object = 0;
  EXPECT_FALSE(OM_is_object_watched(&not_an_object));
  OM_EXPECT_CODE(OM_watch_object(&not_an_object), OM_ERR_BAD_POINTER);

  // The hook is one for the process, so the one before is kept and put back at the end.
  OM_tag_watch_fn_t previous = OM_install_tag_watch_fn(RecordWatch);
  g_watch_calls.clear();
  EXPECT_TRUE(OM_debug_watch_tag(w->GetTag(), true));
  EXPECT_TRUE(OM_debug_watch_tag(w->GetTag(), false));
  EXPECT_EQ(g_watch_calls, (std::vector<std::pair<tag_t, bool>>{{w->GetTag(), true}, {w->GetTag(), false}}));
  OM_install_tag_watch_fn(nullptr);
  // With no hook installed there is nobody to tell, and the call says so by returning false.
  EXPECT_FALSE(OM_debug_watch_tag(w->GetTag(), true));
  OM_install_tag_watch_fn(previous);
}

}  // namespace
}  // namespace omtest
