// Host services of entities: the generic delete, condemn and update operations that ask the
// entity's class, the modified marks of the record manager, and the user names of objects.
#include <gtest/gtest.h>
#include <kora/error.h>
#include <kora/features.h>
#include <kora/om.h>
#include <kora/obj_names.h>
#include <kora/part.h>
#include <kora/rm.h>
#include <kora/rm_entity_ops.h>
#include <kora/rm_modified.h>
#include <kora/rm_records.h>
#include <kora/undo.h>
#include <kora/update_log.h>

#include <string>
#include <vector>

namespace {

// An entity that refers to other objects through two tags and a tag array besides its records,
// and notes the attribute of every update notice it hears. A notice through "second" ends the
// update there.
class Listener : public Kora::RM_entity {
 public:
  using RM_entity::RM_entity;
  // The notices themselves are the result under test, so the override does not pass them on to the
  // base class. It leaves propagate alone unless the attribute is "second", so the value the
  // caller put there stands for the other attributes.
  void notify_on_update(Kora::OM::Object* referencer, const Kora::OM::AttributeId& attribute,
                        Kora::OM::Object* referenced, unsigned changed_flags, bool* propagate) override {
    (void)referencer;
    (void)referenced;
    (void)changed_flags;
    heard.push_back(attribute.askName());
    if (heard.back() == "second") *propagate = false;
  }
  tag_t first = NULL_TAG;
  tag_t second = NULL_TAG;
  Kora::OM::TagVla many;
  std::vector<std::string> heard;
  // The descriptor table below takes the addresses of these ids, and the tests use them to set the
  // attributes. They belong to the class, not to one listener.
  static inline Kora::OM::AttributeId firstAttId, secondAttId, manyAttId;
};
// Its address is handed to the descriptors and the registration below, and the tests create
// listeners from its value.
Kora::OM::ClassIdentifier g_listener_id = 0;
// Each row ties an id to the member that stores the attribute. The names given here are the
// strings that askName puts into heard, so the expected lists in the cases must use the same
// spelling.
const Kora::OM::AttributeDescriptor kListenerAttributes[] = {
    {&g_listener_id, &Listener::firstAttId, "first", nullptr, nullptr, 1, OM_ATT_TAG, OM_ELEMENTS_ONE, 0, 0,
     Kora::OM::AccessMember<&Listener::first>},
    {&g_listener_id, &Listener::secondAttId, "second", nullptr, nullptr, 2, OM_ATT_TAG, OM_ELEMENTS_ONE, 0, 0,
     Kora::OM::AccessMember<&Listener::second>},
    {&g_listener_id, &Listener::manyAttId, "many", nullptr, nullptr, 3, OM_ATT_TAG, OM_ELEMENTS_VARIABLE, 0, 0,
     Kora::OM::AccessMember<&Listener::many>},
};
// Stands below the id and the table because objects at namespace scope in one file are initialised
// from top to bottom, and the registration takes both.
Kora::OM::ClassRegistrant g_listener_registrant(Kora::OM::SchemaClassRegistration(
    "Kora::HostTest", "Kora::TestUpdateListener", &g_listener_id, "Kora::RM_entity", 0, 3, kListenerAttributes,
    Kora::OM::Object::CustomConstructObjectFunction<Listener>, Kora::OM::Object::SizeOfObjectFunction<Listener>));

// Two parts are open in each test, so that a query limited to one part can be checked against
// entities of the other.
class EntityServices : public ::testing::Test {
 protected:
  void SetUp() override {
    part_ = PART_create("entity_services_part", PART_UNITS_MM);
    other_ = PART_create("entity_services_other", PART_UNITS_MM);
  }
  // The marks are cleared before the parts close because closing a part that is still marked
  // modified offers to save it.
  void TearDown() override {
    RM_clear_modified(part_);
    RM_clear_modified(other_);
    PART_close(other_);
    PART_close(part_);
  }
  tag_t NewEntity(tag_t part) { return RM_init_entity(OM_create_object(Kora::RM_displayable_entityClassId), part); }
  tag_t part_ = NULL_TAG;
  tag_t other_ = NULL_TAG;
};

TEST_F(EntityServices, GenericOperationsUseTheDefaultsOfAPlainEntity) {
  const tag_t a = NewEntity(part_);
  const tag_t b = NewEntity(part_);
  EXPECT_EQ(RM_ask_can_delete(a), 1);
  EXPECT_EQ(RM_ask_can_delete(NULL_TAG), 0);
  // Condemning only marks the entity: it still exists, and takes a record below.
  RM_condemn(a);
  EXPECT_TRUE(RM_is_condemned(a));
  const int key = 0x107a1, companion = key | RM_COMPANION_BIT, one = 1;
  rm204(&a, &key, &companion, &one, &b);
  // The question has a direction. Asked how a refers to b, it answers with the key of the record
  // that holds b, 0x107a1; asked the other way round it answers 0.
  EXPECT_EQ(RM_ask_record_type_code_of_referencer(TAG_ask_pointer_of_tag(a), RM_ask_records_attribute(),
                                                  TAG_ask_pointer_of_tag(b)),
            key);
  EXPECT_EQ(RM_ask_record_type_code_of_referencer(TAG_ask_pointer_of_tag(b), RM_ask_records_attribute(),
                                                  TAG_ask_pointer_of_tag(a)),
            0)
      << "the companion record holds the back reference, not a reference";
  EXPECT_TRUE(RM_notify_update(a, b, RM_UPDATE_MAJOR_FLAGS)) << "a plain entity passes updates on";
  // The deletion goes through although a still holds b in a record.
  EXPECT_EQ(RM_delete_entity(b), 1);
  EXPECT_EQ(TAG_ask_pointer_of_tag(b), nullptr);
  try {
    RM_condemn(b);
    // Reached only if no exception came; without it a call that returned quietly would pass the
    // test.
    ADD_FAILURE() << "a deleted entity was condemned";
  } catch (const Kora::Error::Exception& e) {
    EXPECT_EQ(e.askCode(), RM_ERR_NOT_ENTITY);
  }
}

// The update notice names the attribute through which the entity refers to the changed object,
// once for each such attribute, records last; an entity that does not refer to it hears nothing.
TEST_F(EntityServices, AnUpdateNoticeComesThroughEachAttributeThatRefersToTheChangedObject) {
  // In the fourth case "second" turns propagation off and "records" is still heard after it, so
  // the remaining notices are delivered and the result stays false. In the third, two places in
  // the array give a single "many".
  const int key = 0x107a1, companion = key | RM_COMPANION_BIT, one = 1;
  struct Case {
    bool first, second, twice_in_many, in_records;
    std::vector<std::string> heard;
    bool propagate;
  } cases[] = {
      {true, false, false, false, {"first"}, true},
      {false, false, true, false, {"many"}, true},
      {true, false, true, true, {"first", "many", "records"}, true},
      {false, true, false, true, {"second", "records"}, false},
      {false, false, false, true, {"records"}, true},
      {false, false, false, false, {}, true},
  };
  for (const Case& c : cases) {
    // Each case gets a new listener, so heard starts empty and holds the notices of that case
    // alone.
    auto* listener = static_cast<Listener*>(OM_create_object(g_listener_id));
    const tag_t tag = RM_init_entity(listener, part_);
    const tag_t changed = NewEntity(part_);
    // Stands wherever the case does not want the changed object. The attributes and the record are
    // thus filled in each case, and a notice depends on what they hold, not on whether they hold
    // something.
    const tag_t other = NewEntity(part_);
    Kora::OM::SetReferencedObject(listener, Listener::firstAttId, c.first ? changed : other);
    Kora::OM::SetReferencedObject(listener, Listener::secondAttId, c.second ? changed : other);
    const std::vector<tag_t> many = c.twice_in_many ? std::vector<tag_t>{changed, other, changed} : std::vector{other};
    OM_set_tags(listener, Listener::manyAttId, 0, static_cast<int>(many.size()), many.data());
    rm204(&tag, &key, &companion, &one, c.in_records ? &changed : &other);
    EXPECT_EQ(RM_notify_update(tag, changed, RM_UPDATE_MAJOR_FLAGS), c.propagate) << ::testing::PrintToString(c.heard);
    EXPECT_EQ(listener->heard, c.heard);
  }
}

TEST_F(EntityServices, TheUpdateDeletesOnItsOwnWhatNoFeatureLeftBehindNeeds) {
  const tag_t used = NewEntity(part_), free = NewEntity(part_);
  // The feature names used as an object it needs; free is named by none, which is why the two
  // answers below differ.
  const tag_t feature = FREC_create_feature(part_, "USES(1)", {used});
  EXPECT_EQ(UPDATE_allow_delete(used), 0);
  EXPECT_EQ(UPDATE_allow_delete(free), 1);
  UPDATE_log_object_to_delete(feature);
  EXPECT_EQ(UPDATE_allow_delete(used), 1) << "the feature goes too";
  // Without this the feature would still be logged and would go in the update below.
  UPDATE_clear_logs();
  EXPECT_EQ(UPDATE_allow_delete(NULL_TAG), 0);

  // The counters run on across updates, so the test compares with their values before it. One
  // hidden update raises both by one: it counts as an update as well.
  const int hidden = UPDATE_ask_n_hidden_updates(), updates = UPDATE_ask_n_updates();
  UPDATE_log_object_to_delete(free);
  UPDATE_do_update_hidden();
  EXPECT_EQ(TAG_ask_pointer_of_tag(free), nullptr);
  EXPECT_EQ(UPDATE_ask_n_hidden_updates(), hidden + 1);
  EXPECT_EQ(UPDATE_ask_n_updates(), updates + 1);
  EXPECT_FALSE(UPDATE_is_hidden_update_running());
}

// An operation rolled back to its mark leaves nothing in the logs for the next update: what it
// logged after the mark goes, what was logged before stays, and the next update deletes only that.
TEST_F(EntityServices, AnUndoTakesOffTheLogsWhatWasLoggedAfterTheMark) {
  // The three differ in when they are logged: earlier before the mark, later only after it, and
  // changed on both sides with different flags.
  const tag_t earlier = NewEntity(part_), later = NewEntity(part_), changed = NewEntity(part_);
  UPDATE_log_object_to_delete(earlier);
  UPDATE_log_object_changed(changed, 0x1);
  const int mark = UNDO_QK_set_mark(UNDO_QK_invisible, "operation");
  ASSERT_GT(mark, 0);
  // Logged a second time after the mark. Undo must not take the first entry away with it, so the
  // list afterwards is exactly one earlier.
  UPDATE_log_object_to_delete(earlier);
  UPDATE_log_object_to_delete(later);
  UPDATE_log_entity_to_update(later);
  UPDATE_log_entity_created(later);
  UPDATE_log_object_changed(changed, 0x40000);
  UPDATE_log_object_changed(later, 0x2);
  // From here the part has a local context, so the entry for changed on the next line has to be
  // taken back from there too.
  UPDATE_start_local_context(part_);
  UPDATE_log_entity_to_update(changed);
  ASSERT_TRUE(UPDATE_is_object_logged(changed));

  ASSERT_EQ(UNDO_QK_undo_to_mark(mark), 0);
  UNDO_QK_delete_mark(mark);
  EXPECT_EQ(UPDATE_ask_objects_to_delete(), std::vector<tag_t>{earlier});
  EXPECT_TRUE(UPDATE_ask_entities_to_update().empty());
  EXPECT_TRUE(UPDATE_ask_entities_created().empty());
  // This looks at the entities to update, not at the changed flags: changed still has its flags
  // entry, as the comparison below shows, and yet is not logged.
  EXPECT_FALSE(UPDATE_is_object_logged(changed)) << "nor in the part's local context";
  EXPECT_EQ(UPDATE_end_local_context(part_), 0);
  // Before the undo changed had been logged with 0x1 and 0x40000; only the 0x1 given before the
  // mark is left, and the entry for later is gone.
  const std::vector<std::pair<tag_t, unsigned>> flags{{changed, 0x1u}};
  EXPECT_EQ(UPDATE_ask_objects_changed(), flags);

  // The update acts on what the undo left: earlier is deleted, while later survives although it
  // was once logged for deletion.
  UPDATE_do_update();
  EXPECT_EQ(TAG_ask_pointer_of_tag(earlier), nullptr);
  EXPECT_NE(TAG_ask_pointer_of_tag(later), nullptr);
}

TEST_F(EntityServices, ModifiedMarksArePerPartAndForgetDeletedEntities) {
  const tag_t a = NewEntity(part_);
  const tag_t b = NewEntity(part_);
  const tag_t c = NewEntity(other_);
  EXPECT_FALSE(RM_ask_part_modified(part_));
  // b is marked before a, though a was created first, so the expected {b, a} is the order of
  // marking. Marking b again neither adds a second entry nor moves it, and the null tag adds
  // nothing.
  RM_set_modified(b);
  RM_set_modified(a);
  RM_set_modified(b);  // once only
  RM_set_modified(NULL_TAG);
  EXPECT_TRUE(RM_is_modified(a));
  EXPECT_FALSE(RM_is_modified(c));
  EXPECT_EQ(RM_ask_modified_entities(part_), (std::vector<tag_t>{b, a}));
  EXPECT_FALSE(RM_ask_part_modified(other_));
  // A deleted entity drops out of the list by itself, with no call to clear its mark.
  OM_delete_object_of_tag(b);
  EXPECT_EQ(RM_ask_modified_entities(part_), (std::vector<tag_t>{a}));
  RM_clear_modified(part_);
  EXPECT_FALSE(RM_ask_part_modified(part_));
  EXPECT_FALSE(RM_is_modified(a));
}

TEST_F(EntityServices, UserNamesAreKeptByObjectAndFoundByPart) {
  const tag_t a = NewEntity(part_);
  const tag_t b = NewEntity(part_);
  const tag_t c = NewEntity(other_);
  EXPECT_STREQ(OM_ask_object_name(a), "");
  // The name is set through the class here and through the plain call below, and both end up in
  // the same store. b is named first, so it leads the search result although a is older.
  Kora::OM::UserObjectName::Set(TAG_ask_pointer_of_tag(b), Kora::UString("BRACKET"));
  OM_set_object_name(a, "BRACKET");
  OM_set_object_name(c, "BRACKET");
  OM_set_object_name(NULL_TAG, "IGNORED");
  EXPECT_EQ(Kora::OM::UserObjectName::Get(TAG_ask_pointer_of_tag(a)).str(), "BRACKET");
  EXPECT_TRUE(Kora::OM::UserObjectName::Get(nullptr).empty());
  EXPECT_EQ(OM_find_objects_by_name(part_, "BRACKET"), (std::vector<tag_t>{b, a})) << "in naming order";
  // A null part searches across parts, so c in the other part is found as well: 3 in place of 2.
  EXPECT_EQ(OM_find_objects_by_name(NULL_TAG, "BRACKET").size(), 3u);
  EXPECT_TRUE(OM_find_objects_by_name(part_, "bracket").empty()) << "names compare exactly";
  // An empty name takes the name away, so b no longer turns up in searches. Once a is deleted too,
  // the part has no BRACKET left.
  OM_set_object_name(b, "");
  EXPECT_STREQ(OM_ask_object_name(b), "");
  OM_delete_object_of_tag(a);
  EXPECT_STREQ(OM_ask_object_name(a), "");
  EXPECT_TRUE(OM_find_objects_by_name(part_, "BRACKET").empty());
}

// Names change with the model, so undo takes each change back: a rename, a name taken away, and
// the name of an object whose deletion is undone.
TEST_F(EntityServices, UndoTakesUserNamesBack) {
  const tag_t a = NewEntity(part_);
  const tag_t b = NewEntity(part_);
  OM_set_object_name(a, "FIRST");
  OM_set_object_name(b, "OTHER");
  const int mark = UNDO_QK_set_mark(UNDO_QK_visible, "names");
  OM_set_object_name(a, "SECOND");
  // Another way to take a name off, undone in the same step as the rename above.
  ES_remove_entity_name(b);
  ASSERT_EQ(UNDO_QK_undo_to_mark(mark), 0);
  EXPECT_STREQ(OM_ask_object_name(a), "FIRST");
  EXPECT_STREQ(OM_ask_object_name(b), "OTHER");
  EXPECT_TRUE(OM_find_objects_by_name(part_, "SECOND").empty());

  // A second mark, so that this undo covers the deletion alone and the names restored above are
  // its starting point.
  const int deletion = UNDO_QK_set_mark(UNDO_QK_visible, "delete");
  OM_delete_object_of_tag(a);
  EXPECT_TRUE(OM_find_objects_by_name(part_, "FIRST").empty());
  ASSERT_EQ(UNDO_QK_undo_to_mark(deletion), 0);
  // The object returns under its old tag, which is why a can still be used to ask for the name.
  ASSERT_NE(TAG_ask_pointer_of_tag(a), nullptr);
  EXPECT_STREQ(OM_ask_object_name(a), "FIRST");
  EXPECT_EQ(OM_find_objects_by_name(part_, "FIRST"), std::vector<tag_t>{a});
}

}  // namespace
