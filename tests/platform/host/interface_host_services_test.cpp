// Host services that part-wide collections of published objects rely on: global object sets, the
// part's contains-product-interface flag, clients told of an expression's deletion, the update's
// calls to entities it updates and deletes, navigator nodes, the kinds of features, sketches and
// routing objects, the groups owning an object, and reporting assertions.
#include <kora/curve_entities.h>
#include <kora/error.h>
#include <kora/exp.h>
#include <kora/feature_duals.h>
#include <kora/feature_groups.h>
#include <kora/features.h>
#include <kora/globalset.h>
#include <kora/link_source_states.h>
#include <kora/located_entities.h>
#include <kora/part_attribute.h>
#include <kora/part_navigator.h>
#include <kora/reference_entities.h>
#include <kora/rm.h>
#include <kora/sm.h>
#include <kora/syslog.h>
#include <kora/undo.h>
#include <kora/update_log.h>
#include <support/group_support.h>

#include <cstring>
#include <string>
#include <vector>

#include "om_test_support.h"

namespace omtest {
namespace {

// ---- Test classes ---------------------------------------------------------------------------------

class TestGlobalSet : public Kora::GLOBALSET_object_set {
 public:
  using GLOBALSET_object_set::GLOBALSET_object_set;
};
// Filled in through the class_id pointer of the registration below; the tests create sets by this
// number.
Kora::OM::ClassIdentifier g_set_id = 0;
// The registrant is a global object, so the class is registered during static initialisation,
// before any test runs.
Kora::OM::ClassRegistrant g_set_registrant([] {
  Kora::OM::ClassRegistration r;
  r.name = "Kora::TestGlobalSet";
  r.class_id = &g_set_id;
  r.class_number = 1;
  r.superclass = "Kora::GLOBALSET_object_set";
  r.schema_module = "Kora::HostTest";
  r.create = Kora::OM::Object::CustomConstructObjectFunction<TestGlobalSet>;
  r.size = Kora::OM::Object::SizeOfObjectFunction<TestGlobalSet>;
  return r;
}());
// Ties entity type 53, subtype 98 to the class by name. The variable exists so that the call runs
// at start-up; the first test reads both numbers back from a set.
[[maybe_unused]] const int g_set_mapped = RM_set_type_class_mapping(53, 98, "Kora::TestGlobalSet");

// An entity that refers to an expression, hears of its deletion and counts the update's calls.
class ExpHolder : public Kora::RM_entity, public Kora::ExpKf::IExpDeleteClient {
 public:
  using RM_entity::RM_entity;
  // The cast to the interface must happen here, before the pointer becomes a void pointer: the
  // interface is a second base, whose address can differ from the object's own. Other names go on
  // to the entity class.
  void* GetInterfaceByName(const char* name) override {
    if (std::strcmp(name, "Kora::ExpKf::IExpDeleteClient") == 0) return static_cast<IExpDeleteClient*>(this);
    return RM_entity::GetInterfaceByName(name);
  }
  Kora::OM::Object* GetBaseOMObject() override { return this; }
  const Kora::OM::Object* GetBaseOMObject() const override { return this; }
  // The holder's veto: while allow is false, deletion of the expression is refused.
  bool AllowExpDelete(Kora::EXP_generic*) override { return allow; }
  void RemoveExpReference(Kora::EXP_generic* expression) override {
    // Notes whether the expression could still be used at the moment of the call, then the
    // reference is dropped through its attribute.
    removed_while_alive = OM_is_valid_pointer(expression);
    Kora::OM::SetReferencedObject(this, expressionAttId, NULL_TAG);
  }
  int update() override {
    ++updates;
    return 0;
  }
  // Logs a further object from inside the notification, so the delete log must cope with growing
  // while it is telling an entity. The counter shows whether the notification came more than once.
  bool on_logged_to_delete() override {
    ++logged;
    if (companion != NULL_TAG) UPDATE_log_object_to_delete(companion);
    return true;
  }
  // The only member described to the object manager as an attribute; the flags and counters below
  // are plain members for the tests to read.
  tag_t expression = NULL_TAG;
  static Kora::OM::AttributeId expressionAttId;
  bool allow = true;
  bool removed_while_alive = false;
  int updates = 0;
  int logged = 0;
  tag_t companion = NULL_TAG;
};
Kora::OM::AttributeId ExpHolder::expressionAttId;
Kora::OM::ClassIdentifier g_holder_id = 0;
// Describes the expression member as a single tag. It is reached by its attribute id, which is
// what the calls to SetReferencedObject use.
const Kora::OM::AttributeDescriptor kHolderAttributes[] = {
    {&g_holder_id, &ExpHolder::expressionAttId, "expression", nullptr, nullptr, 1, OM_ATT_TAG, OM_ELEMENTS_ONE, 0, 0,
     Kora::OM::AccessMember<&ExpHolder::expression>},
};
Kora::OM::ClassRegistrant g_holder_registrant([] {
  Kora::OM::ClassRegistration r;
  r.name = "Kora::TestExpHolder";
  r.class_id = &g_holder_id;
  r.class_number = 1;
  // Must agree with the number of entries in kHolderAttributes.
  r.attribute_count = 1;
  r.attributes = kHolderAttributes;
  r.superclass = "Kora::RM_entity";
  r.schema_module = "Kora::HostTest";
  r.create = Kora::OM::Object::CustomConstructObjectFunction<ExpHolder>;
  r.size = Kora::OM::Object::SizeOfObjectFunction<ExpHolder>;
  return r;
}());

class InterfaceHostServices : public OmFixture {
 protected:
  tag_t Point() {
    const double at[3] = {1, 2, 3};
    return POINT_create(part_, at);
  }
  // Creates the object by class id, makes it an entity of part_, and only then sets the reference.
  // The part is read at the time of the call, which one test uses to place a holder in another
  // part.
  ExpHolder* Holder(tag_t expression) {
    auto* holder = static_cast<ExpHolder*>(OM_create_object(g_holder_id));
    RM_init_entity(holder, part_);
    Kora::OM::SetReferencedObject(holder, ExpHolder::expressionAttId, expression);
    return holder;
  }
};

// ---- Global object sets and the part's flag ---------------------------------------------------------

TEST_F(InterfaceHostServices, GlobalSetsHoldEachLiveObjectOnceInOrder) {
  auto* set = static_cast<TestGlobalSet*>(OM_create_object(g_set_id));
  set->InitFromPartTag(part_);
  EXPECT_EQ(RM_ask_entity_type(set->askTag()), 53);
  EXPECT_EQ(RM_ask_entity_subtype(set->askTag()), 98);
  // A point's tag is no part, so initialising from it throws.
  EXPECT_THROW(set->InitFromPartTag(Point()), Kora::Error::Exception);
  const tag_t a = Point(), b = Point(), c = Point();
  // Adding answers true only when the set changes: a second add of the same object and a null tag
  // both give false.
  EXPECT_TRUE(set->add(a));
  EXPECT_FALSE(set->add(a));
  EXPECT_FALSE(set->add(NULL_TAG));
  {
    // The mark covers two additions and a removal, so the undo must take b and c out and put a
    // back.
    const int mark = UNDO_QK_set_mark(1, nullptr);
    EXPECT_TRUE(set->add(b));
    EXPECT_TRUE(set->add(c));
    EXPECT_TRUE(set->remove(a));
    EXPECT_FALSE(set->remove(a));
    EXPECT_EQ(set->ask_members(), (std::vector<tag_t>{b, c}));
    ASSERT_EQ(UNDO_QK_undo_to_mark(mark), 0);
  }
  EXPECT_EQ(set->ask_members(), std::vector<tag_t>{a});
  // The undo took b and c out, so they are added again before b is deleted.
  set->add(b);
  set->add(c);
  OM_delete_object_of_tag(b);  // a deleted member leaves
  tag_t* members = nullptr;
  // The array is a separate copy that the caller frees with SM_free. The deleted b left the set by
  // itself, without a call to remove.
  ASSERT_EQ(set->ask_contents(&members), 2);
  EXPECT_EQ(members[0], a);
  EXPECT_EQ(members[1], c);
  EXPECT_TRUE(set->contains(c));
  EXPECT_FALSE(set->contains(b));
  SM_free(members);
}

TEST_F(InterfaceHostServices, ThePartsProductInterfaceFlagIsUndoable) {
  const Kora::RM_part rm_part = *PART_ask_rm_part_of_part(part_);
  EXPECT_FALSE(RM_ask_part_contains_product_interface(rm_part));
  const int mark = UNDO_QK_set_mark(1, nullptr);
  RM_set_part_contains_product_interface(rm_part, true);
  EXPECT_TRUE(RM_ask_part_contains_product_interface(rm_part));
  ASSERT_EQ(UNDO_QK_undo_to_mark(mark), 0);
  EXPECT_FALSE(RM_ask_part_contains_product_interface(rm_part));
}

// ---- Expressions and their delete clients -----------------------------------------------------------

TEST_F(InterfaceHostServices, AnExpressionsDeleteClientsMayKeepItOrLetGoOfItFirst) {
  const tag_t expression = EXP_create_expression(part_, "Number", "depth=5");
  ExpHolder* holder = Holder(expression);
  // While the client says no, the deletion answers an error code and nothing changes: the
  // expression lives and the holder keeps its reference.
  holder->allow = false;
  EXPECT_EQ(EXP_delete_expression(expression), EXP_ERR_DELETE_REFUSED);
  EXPECT_TRUE(EXP_is_expression(expression));
  EXPECT_EQ(holder->expression, expression);
  holder->allow = true;
  EXPECT_EQ(EXP_delete_expression(expression), 0);
  EXPECT_FALSE(EXP_is_expression(expression));
  // The client was told before the expression went, not after, so it could still use it while
  // letting go.
  EXPECT_TRUE(holder->removed_while_alive);
  EXPECT_EQ(holder->expression, NULL_TAG);
}

// ---- The update's calls ---------------------------------------------------------------------------------

TEST_F(InterfaceHostServices, TheUpdateRunsLoggedEntitiesAndTellsThoseLoggedForDeletion) {
  // Starts from empty logs, because the number of processed entries is checked below.
  UPDATE_clear_logs();
  ExpHolder* updated = Holder(NULL_TAG);
  ExpHolder* doomed = Holder(NULL_TAG);
  // A plain point that this test never logs itself; it gets into the delete log only through
  // doomed's notification.
  doomed->companion = Point();
  UPDATE_log_entity_to_update(updated->askTag());
  UPDATE_log_object_to_delete(doomed->askTag());
  // Logging the same object again is accepted, but it is not told a second time.
  UPDATE_log_object_to_delete(doomed->askTag());
  EXPECT_EQ(doomed->logged, 1);
  EXPECT_TRUE(UPDATE_is_object_logged_to_delete(doomed->companion));
  EXPECT_TRUE(UPDATE_is_entity_logged_to_delete(doomed->companion));
  // Copied out, because processing the logs deletes doomed and its members must not be read after
  // that. The other holder is only updated, so its counter can still be read.
  const tag_t companion = doomed->companion;
  EXPECT_EQ(UPDATE_process_logs(), 2);
  EXPECT_EQ(updated->updates, 1);
  EXPECT_EQ(TAG_ask_pointer_of_tag(companion), nullptr);
  EXPECT_FALSE(UPDATE_is_object_logged_to_delete(companion));
}

// Entities of a part with an open local context wait in it, through nested opens, and are updated
// by the outermost end; entities of other parts still wait for the operation's update.
TEST_F(InterfaceHostServices, ALocalUpdateContextUpdatesItsPartsEntitiesWhenItEnds) {
  UPDATE_clear_logs();
  // The test points part_ at a second part further down so that Holder creates outside there; home
  // keeps the first part.
  const tag_t home = part_;
  ExpHolder* inside = Holder(NULL_TAG);
  ExpHolder* gone = Holder(NULL_TAG);
  part_ = PART_create("local_context_other", PART_UNITS_MM);
  ExpHolder* outside = Holder(NULL_TAG);
  UPDATE_start_local_context(home);
  // Opened twice, so it takes two ends to close it.
  UPDATE_start_local_context(home);
  UPDATE_log_entity_to_update(inside->askTag());
  UPDATE_log_entity_to_update(gone->askTag());
  UPDATE_log_entity_to_update(outside->askTag());
  // Deleted while it waits in the context, so the final end has to pass over it: that end answers
  // 1, not 2.
  OM_delete_object_of_tag(gone->askTag());
  // An entity waiting in a local context counts as logged, but the list of the operation's own
  // update, checked next, holds only the entity of the other part.
  EXPECT_TRUE(UPDATE_is_object_logged(inside->askTag()));
  EXPECT_EQ(UPDATE_ask_entities_to_update(), std::vector<tag_t>{outside->askTag()});

  // The inner end updates nothing, answers 0 and leaves the context open.
  EXPECT_EQ(UPDATE_end_local_context(home), 0);
  EXPECT_TRUE(UPDATE_is_local_context_open(home));
  EXPECT_EQ(inside->updates, 0);
  EXPECT_EQ(UPDATE_end_local_context(home), 1);
  EXPECT_FALSE(UPDATE_is_local_context_open(home));
  EXPECT_EQ(inside->updates, 1);
  EXPECT_FALSE(UPDATE_is_object_logged(inside->askTag()));
  // Closing the context of home did not touch the entity of the other part.
  EXPECT_EQ(outside->updates, 0);
  // An end with no context open is harmless to call and answers 0.
  EXPECT_EQ(UPDATE_end_local_context(home), 0);
  // The entity of the other part is still waiting; clearing keeps it out of later tests.
  UPDATE_clear_logs();
}

// ---- Navigator nodes ----------------------------------------------------------------------------------

TEST_F(InterfaceHostServices, NavigatorNodesLastUntilRemoved) {
  PN_clear_updated_objects();
  const tag_t point = Point();
  const tag_t expression = EXP_create_number_expression(part_, "p9 = 1", {});
  const tag_t feature = FREC_create_feature(part_, "BLEND");
  PN_notify_object_created(point);
  PN_notify_object_created(expression);
  PN_notify_object_created(feature);
  // The list of created objects takes in all three, the expression too; which of them get a node
  // is a separate matter, checked further down.
  EXPECT_EQ(PN_ask_created_objects(), (std::vector<tag_t>{point, expression, feature}));
  // Clears the list of news only; the nodes stay until they are removed one by one.
  PN_clear_updated_objects();
  EXPECT_TRUE(PN_ask_created_objects().empty());
  EXPECT_TRUE(PN_has_object_node(point));
  EXPECT_TRUE(PN_has_object_node(feature));
  EXPECT_FALSE(PN_has_object_node(expression)) << "the navigator displays entities and features only";
  EXPECT_EQ(PN_ask_node_class_name(point).str(), "Point");
  // Without a node the class name is empty, both for an object that never had one and, below, for
  // one whose node was removed.
  EXPECT_EQ(PN_ask_node_class_name(expression).str(), "");
  PN_remove_object_node(point);
  EXPECT_FALSE(PN_has_object_node(point));
  EXPECT_EQ(PN_ask_node_class_name(point).str(), "");
}

// ---- Kinds of objects ----------------------------------------------------------------------------------

TEST_F(InterfaceHostServices, PointFeaturesSketchTypesAndRoutingObjects) {
  const tag_t point = Point();
  EXPECT_TRUE(FREC_is_point_frec(FREC_create_feature(part_, "POINT", {point})));
  EXPECT_FALSE(FREC_is_point_frec(FREC_create_feature(part_, "BLEND")));
  // A point held by a feature does not count as a body.
  EXPECT_FALSE(FREC_ContainAnyBodyFeature(FREC_create_feature(part_, "POINT", {point})));
  // A sketch feature's sketch and an internal sketch are of type 1, an old sketch of type 0; the
  // features of the first and the last stand for their sketches, the internal sketch's does not.
  const tag_t sketch = SKETCH_create_sketch(part_, "SKETCH");
  const tag_t extrusion = FREC_create_feature(part_, "EXTRUDE");
  // Belongs to the extrusion, so asking for its feature gives the extrusion and not a sketch
  // feature of its own.
  const tag_t profile = SKETCH_create_internal_sketch(extrusion);
  const double start[3] = {0, 0, 0};
  const double end[3] = {1, 0, 0};
  const tag_t line = CURVE_create_line(part_, start, end);
  const tag_t old = SKETCH_create_old_sketch(part_, "SKETCH", {line});
  struct Row {
    const char* what;
    tag_t sketch;
    int type;
    bool dual;
  };
  for (const Row& row :
       {Row{"sketch feature's", sketch, 1, true}, Row{"internal", profile, 1, false}, Row{"old", old, 0, true}}) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(SKETCH_ask_sketch_type(row.sketch), row.type);
    const tag_t feature = SKETCH_ask_feature_of_sketch(row.sketch);
    ASSERT_NE(feature, NULL_TAG);
    // Asked of the feature, not of the sketch; only the third row expects true.
    EXPECT_EQ(SKET_is_old_sketch(feature), row.type == 0);
    tag_t dual = NULL_TAG;
    EXPECT_EQ(MODL_map_object_to_dual_object(row.sketch, &dual), row.dual);
    // When there is no dual the call answers false and the tag stays null, so callers can test
    // either.
    EXPECT_EQ(dual, row.dual ? feature : NULL_TAG);
  }
  EXPECT_EQ(SKETCH_ask_feature_of_sketch(profile), extrusion);
  // An old sketch is what its feature makes; the feature still holds its curves.
  EXPECT_EQ(FREC_ask_body_eid(SKETCH_ask_feature_of_sketch(old)), old);
  EXPECT_EQ(FREC_ask_bodies(SKETCH_ask_feature_of_sketch(old)), (std::vector<tag_t>{old, line}));
  // Not a sketch is -1, because 0 is already the type of an old sketch.
  EXPECT_EQ(SKETCH_ask_sketch_type(point), -1);
  EXPECT_FALSE(SKET_is_old_sketch(point));

  const double at[3] = {0, 0, 0};
  const Kora::Routing::ModuleRoot* routing = Kora::Part::AskRoutingModuleRoot();
  for (int type : {ROUTING_STOCK_TYPE, ROUTING_PORT_TYPE, ROUTING_CONTROL_POINT_TYPE}) {
    // Each of the three routing types is tried on an object made for it; a plain point and a null
    // tag are then answered with false.
    EXPECT_TRUE(routing->IsRoutingObject(ROUTE_create_object(part_, type, at))) << type;
  }
  EXPECT_FALSE(routing->IsRoutingObject(point));
  EXPECT_FALSE(routing->IsRoutingObject(NULL_TAG));
}

TEST_F(InterfaceHostServices, TheGroupsOwningAnObject) {
  const tag_t point = Point();
  const tag_t first = MakeGroup(part_, "A");
  const tag_t second = MakeGroup(part_, "B");
  // The point becomes a member of both groups, and the owners are expected in the order the groups
  // were made and filled.
  GROUP_add_member(first, point);
  GROUP_add_member(second, point);
  tag_t* groups = nullptr;
  ASSERT_EQ(GROUP_ask_all_owning_groups(point, &groups), 2);
  EXPECT_EQ(groups[0], first);
  EXPECT_EQ(groups[1], second);
  SM_free(groups);
  // The array was freed just above and groups still holds its address, so the null checked next
  // must have been written by the call.
  EXPECT_EQ(GROUP_ask_all_owning_groups(NULL_TAG, &groups), 0);
  EXPECT_EQ(groups, nullptr);
}

TEST_F(InterfaceHostServices, AReportedAssertionIsLoggedAndTheCallerGoesOn) {
  SYSLOG_clear();
  // The count is compared with its value beforehand, not with zero, since nothing here resets it
  // as SYSLOG_clear does the log.
  const int before = ERROR_ask_reported_assertions();
  ERROR_report_assertion("here.cpp", 12, "The object type is not supported in Product Interface %d", 42);
  EXPECT_EQ(ERROR_ask_reported_assertions(), before + 1);
  // The arguments are put into the message before it is logged: the %d has become 42, behind the
  // file and line passed in. Getting this far shows that reporting returns to its caller.
  EXPECT_NE(SYSLOG_ask_contents().find("Assertion failed at here.cpp:12: The object type is not supported in Product "
                                       "Interface 42\n"),
            std::string::npos);
}

}  // namespace
}  // namespace omtest
