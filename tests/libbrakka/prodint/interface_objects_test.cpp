// Product interface objects: registration of the classes, creation in the published object's part
// with entity type 8, classification, names and edits, undo of every setter, filing with the part,
// related expressions, subentities of collections, and the deletion of published objects.
#include <kora/dynamic_methods.h>
#include <kora/extract_features.h>
#include <kora/feature_groups.h>
#include <kora/feature_history.h>
#include <kora/feature_parms.h>
#include <kora/jam.h>
#include <kora/link_source_states.h>
#include <kora/obj_names.h>
#include <kora/object_class_names.h>
#include <kora/object_naming.h>
#include <kora/part.h>
#include <kora/part_attribute.h>
#include <kora/part_files.h>
#include <kora/part_navigator.h>
#include <kora/rm.h>
#include <kora/rm_entity_ops.h>
#include <kora/rm_records.h>
#include <kora/sm.h>
#include <kora/update_log.h>

#include <algorithm>
#include <cstring>

#include <prod_int_builder.h>
#include <prod_int_display.h>

#include "prodint_support.h"

namespace prodint_test {
namespace {

using Kora::UString;
using Kora::ProdInt::ExpInterfaceObject;
using Kora::ProdInt::GeomCollectionInterfaceObject;
using Kora::ProdInt::GeomInterfaceObject;
namespace PI = Kora::ProdInt;

// ---- Registration -----------------------------------------------------------------------------

TEST(InterfaceClasses, RegisteredUnderTheSchemaWithTheirBasesAndAttributeIds) {
  // Stored classes share the product-interface schema; transient ones are their own schema.
  constexpr const char* kSchema = "Kora::ProdInt::ProdInt";
  // One row states the full expected registration of a class. Two fields also steer the checks: a
  // number of 0 skips the class number comparison and demands the transient flag, so a stored
  // class must be given its real number here.
  struct Class {
    const char* name;
    Kora::OM::ClassIdentifier id;
    const char* base;
    unsigned number;  // 0: transient, no class number of its own
    unsigned value;
    const char* schema;
    int argument;
    size_t size;  // 0: abstract
  };
  // Names, numbers and checksums are literals that have to be edited by hand when a registration
  // changes, while the sizes come from sizeof and follow the class definitions by themselves.
  const Class classes[] = {
      {"Kora::ProdInt::InterfaceObject", PI::InterfaceObjectClassId, "Kora::RM_entity", 1000, 1596314587u, kSchema, 10,
       0},
      {"Kora::ProdInt::InterfaceSet", PI::InterfaceSetClassId, "Kora::GLOBALSET_object_set", 2000, 2066949003u, kSchema,
       10, sizeof(PI::InterfaceSet)},
      {"Kora::ProdInt::GeomInterfaceObject", PI::GeomInterfaceObjectClassId, "Kora::ProdInt::InterfaceObject", 3000,
       4075350293u, kSchema, 10, sizeof(GeomInterfaceObject)},
      {"Kora::ProdInt::ExpInterfaceObject", PI::ExpInterfaceObjectClassId, "Kora::ProdInt::InterfaceObject", 4000,
       46947589u, kSchema, 10, sizeof(ExpInterfaceObject)},
      {"Kora::ProdInt::GeomCollectionInterfaceObject", PI::GeomCollectionInterfaceObjectClassId,
       "Kora::ProdInt::GeomInterfaceObject", 5000, 1675545173u, kSchema, 10, sizeof(GeomCollectionInterfaceObject)},
      {"Kora::ProdInt::ObjectBuilder", PI::ObjectBuilderClassId, "Kora::JAX_BUILDER", 0, 0, "Kora::ProdInt::ObjectBuilder",
       0, sizeof(PI::ObjectBuilder)},
      {"Kora::ProdInt::Emphasis", PI::EmphasisClassId, "Kora::Display::EmphasisClient", 0, 0,
       "Kora::ProdInt::Emphasis", 0, sizeof(PI::Emphasis)},
  };
  for (const Class& c : classes) {
    // Stops the whole test when an id is still 0, because every query after it is keyed by that id
    // and would fail with misleading messages.
    ASSERT_NE(c.id, 0) << c.name;
    EXPECT_EQ(OM_lookup_class(c.name), c.id) << c.name;
    EXPECT_STREQ(OM_ask_class_name(OM_ask_superclass(c.id)), c.base) << c.name;
    if (c.number != 0) {
      EXPECT_EQ(OM_ask_class_number(c.id), c.number) << c.name;
    }
    EXPECT_EQ(OM_ask_class_checksum(c.id), c.value) << c.name;
    // Starts at -1 so that a lookup which leaves the argument untouched cannot pass for the 0
    // expected of the transient classes.
    int argument = -1;
    EXPECT_STREQ(OM_ask_class_schema(c.id, &argument), c.schema) << c.name;
    EXPECT_EQ(argument, c.argument) << c.name;
    EXPECT_EQ(OM_ask_class_instance_size(c.id), c.size) << c.name;
    // The comparison works in both directions: a stored class carrying the transient flag fails,
    // and so does a class with number 0 that lacks it.
    EXPECT_EQ((OM_ask_class_flags(c.id) & OM_CLASS_FLAG_TRANSIENT) != 0, c.number == 0) << c.name;
  }
  // Compares addresses, not ids. The static member and the namespace name must denote one
  // variable; two variables holding the same id would fail here.
  EXPECT_EQ(&InterfaceObject::ThisClassId, &PI::InterfaceObjectClassId);
  EXPECT_TRUE(OM_ask_class_flags(PI::InterfaceObjectClassId) & OM_CLASS_FLAG_ABSTRACT);

  struct Attribute {
    Kora::OM::ClassIdentifier id;
    const char* name;
    unsigned number;
  };
  const unsigned top = 0x80000000u;
  // Plain attribute numbers continue from the number of the declaring class: class 1000 has 1001
  // to 1013, class 3000 has 3001. The four statuses count from 0 under the top bit instead, so
  // m_isParentOutOfDate is 0x80000003. Those four are the ones that read back as 0 after a save
  // and reopen further down.
  const Attribute attributes[] = {
      {PI::InterfaceObjectClassId, "m_qvTag", 1001},
      {PI::InterfaceObjectClassId, "m_name", 1002},
      {PI::InterfaceObjectClassId, "m_handle", 1003},
      {PI::InterfaceObjectClassId, "m_qjHandle", 1004},
      {PI::InterfaceObjectClassId, "m_typeString", 1005},
      {PI::InterfaceObjectClassId, "m_status", 1006},
      {PI::InterfaceObjectClassId, "m_userComments", 1007},
      {PI::InterfaceObjectClassId, "m_qvObjectType", 1008},
      {PI::InterfaceObjectClassId, "m_extractFeatureTag", 1009},
      {PI::InterfaceObjectClassId, "m_flip", 1010},
      {PI::InterfaceObjectClassId, "m_hasNameChangedByUser", 1011},
      {PI::InterfaceObjectClassId, "m_version", 1012},
      {PI::InterfaceObjectClassId, "m_interfaceUsageType", 1013},
      {PI::InterfaceObjectClassId, "m_isRefStatus", top | 0},
      {PI::InterfaceObjectClassId, "m_isModStatus", top | 1},
      {PI::InterfaceObjectClassId, "m_isPubStatus", top | 2},
      {PI::InterfaceObjectClassId, "m_isParentOutOfDate", top | 3},
      {PI::GeomInterfaceObjectClassId, "m_relatedExpressions", 3001},
      {PI::GeomCollectionInterfaceObjectClassId, "m_subentityTags", 5001},
      {PI::InterfaceSetClassId, "m_property", 2001},
      {PI::InterfaceSetClassId, "m_linkraSetting", 2002},
      {PI::InterfaceSetClassId, "m_mateSetting", 2003},
  };
  for (const Attribute& a : attributes) {
    // The lookup takes the declaring class together with the name. The bound check comes first
    // because an id that was not found has no number worth comparing.
    const Kora::OM::AttributeId id = Kora::OM::LookupAttribute(a.id, a.name);
    ASSERT_TRUE(id.IsBound()) << a.name;
    EXPECT_EQ(id.askNumber(), a.number) << a.name;
  }
  EXPECT_EQ(InterfaceObject::m_qvTagAttId.askNumber(), 1001u);

  // The class constructors run before the type map is asked, so keep this order. The subtypes of
  // type 8 separate single geometry (1), collections (2) and expressions (3), and the creation
  // test below checks the same three on real objects.
  Kora::OM::OM_run_class_constructors();
  EXPECT_EQ(RM_ask_class_of_type(8, 1), PI::GeomInterfaceObjectClassId);
  EXPECT_EQ(RM_ask_class_of_type(8, 2), PI::GeomCollectionInterfaceObjectClassId);
  EXPECT_EQ(RM_ask_class_of_type(8, 3), PI::ExpInterfaceObjectClassId);
}

// A class that overrides none of the abstract operations.
class BareInterface : public InterfaceObject {
 public:
  using InterfaceObject::InterfaceObject;
};
// The registration is given the address of this variable and the test later reads the id from it,
// so it needs static lifetime and cannot move into the lambda.
Kora::OM::ClassIdentifier g_bare_id = 0;
// The lambda is called on the spot during static initialisation, so the class description is
// handed over before a test body in this file runs.
Kora::OM::ClassRegistrant g_bare([] {
  Kora::OM::ClassRegistration r;
  r.name = "Kora::ProdIntTest::BareInterface";
  r.class_id = &g_bare_id;
  r.class_number = 1;
  r.superclass = "Kora::ProdInt::InterfaceObject";
  r.schema_module = "Kora::ProdIntTest";
  r.create = Kora::OM::Object::CustomConstructObjectFunction<BareInterface>;
  r.size = Kora::OM::Object::SizeOfObjectFunction<BareInterface>;
  return r;
}());

// Each abstract operation is called through a base pointer on an object whose class overrides none
// of them. The message must carry the method's name, the object's address and the name of the
// object's actual class, not that of the base.
TEST(InterfaceClasses, AbstractOperationsOfTheBaseRaiseTheirMessages) {
  // This test has no fixture behind it, so it makes its own part before it creates an object.
  PART_create("bare_interface_part", PART_UNITS_MM);
  auto* bare = static_cast<InterfaceObject*>(OM_create_object(g_bare_id));
  const std::string where = "&" + std::to_string(reinterpret_cast<uintptr_t>(bare));
  // Lambdas without captures convert to plain function pointers, which lets one table pair each
  // method name with the call that should raise it.
  struct Case {
    const char* method;
    void (*call)(InterfaceObject*);
  };
  const Case cases[] = {
      {"IsGeometricType", [](InterfaceObject* o) { (void)o->IsGeometricType(); }},
      {"IsExpressionType", [](InterfaceObject* o) { (void)o->IsExpressionType(); }},
      {"DetermineTypeString", [](InterfaceObject* o) { (void)o->DetermineTypeString(); }},
  };
  char address[32];
  // The text produced by %p differs between platforms, so the expected address is formatted at run
  // time instead of being written out as a literal.
  std::snprintf(address, sizeof address, "%p", static_cast<void*>(bare));
  for (const Case& c : cases) {
    try {
      c.call(bare);
      // Reached when the call returned normally. The failure is recorded and the loop goes on, so
      // one silent method does not hide the result of the others.
      ADD_FAILURE() << c.method << " did not raise";
    } catch (const Kora::Error::Exception& e) {
      EXPECT_EQ(e.askCode(), 580203);
      EXPECT_EQ(e.askMessage(), std::string("Attempt to invoke abstract method InterfaceObject::") + c.method +
                                    " on &" + address + " of class Kora::ProdIntTest::BareInterface");
      // Guards the next line, since front() on an empty list is undefined.
      ASSERT_FALSE(e.askSourcePlaces().empty());
      EXPECT_EQ(e.askSourcePlaces().front().file, "ProdInt_ProdInt_SchemaRegistrant");
    }
  }
}

// ---- Creation and classification ----------------------------------------------------------------

class InterfaceObjects : public InterfaceFixture {};

// One published object of each kind goes through the general creation call, which is told nothing
// but the tag. Class, subtype and kind must therefore follow from the published object alone.
TEST_F(InterfaceObjects, EachPublishedKindMakesItsClassInThePublishedObjectsPart) {
  const tag_t feature = FREC_create_feature(part_, "EXTRUDE", {block_.body});
  // Kept in its own variable because publishing the csys feature stores the csys, not the feature,
  // and the table needs both tags.
  const tag_t csys = Csys();
  const tag_t csys_feature = DATUM_CSYS_create_feature(part_, csys, nullptr);
  // A stored tag of 0 means that the interface keeps the published tag itself. It also serves rows
  // such as the point, whose object is created inside the table and has no variable to repeat.
  struct Case {
    const char* what;
    tag_t published;
    Kora::OM::ClassIdentifier class_id;
    int subtype;
    PROD_INT_object_type_t kind;
    tag_t stored;  // what m_qvTag holds
  };
  const Case cases[] = {
      {"face", block_.faces[0], PI::GeomInterfaceObjectClassId, 1, PROD_INT_SINGLE_FACE_TYPE, block_.faces[0]},
      {"edge", block_.edges[0], PI::GeomInterfaceObjectClassId, 1, PROD_INT_SINGLE_EDGE_TYPE, block_.edges[0]},
      {"body", block_.body, PI::GeomInterfaceObjectClassId, 1, PROD_INT_SINGLE_BODY_TYPE, block_.body},
      {"point", Point(), PI::GeomInterfaceObjectClassId, 1, PROD_INT_SINGLE_POINT_TYPE, 0},
      {"expression", Expression("width=20"), PI::ExpInterfaceObjectClassId, 3, PROD_INT_EXPRESSION_TYPE, 0},
      {"body feature", feature, PI::GeomCollectionInterfaceObjectClassId, 2, PROD_INT_BODY_FEATURE_TYPE, feature},
      {"group", BodyGroup(), PI::GeomCollectionInterfaceObjectClassId, 2, PROD_INT_BODY_GROUP_TYPE, 0},
      {"csys feature", csys_feature, PI::GeomCollectionInterfaceObjectClassId, 2, PROD_INT_DATUM_CSYS_TYPE, csys},
  };
  // Another part is the work part: the interface goes to the published object's part all the same.
  PART_create("elsewhere", PART_UNITS_MM);
  for (const Case& c : cases) {
    InterfaceObject* object = PROD_INT_create_interface_object(c.published);
    ASSERT_NE(object, nullptr) << c.what;
    EXPECT_EQ(object->askClassId(), c.class_id) << c.what;
    EXPECT_EQ(RM_ask_entity_type(object->askTag()), 8) << c.what;
    EXPECT_EQ(RM_ask_entity_subtype(object->askTag()), c.subtype) << c.what;
    // Expects the fixture's part although another part was created after the published objects, so
    // an interface placed in the current work part would fail here.
    EXPECT_EQ(OM_ask_owning_part(object), part_) << c.what;
    EXPECT_EQ(object->GetQvObjectType(), c.kind) << c.what;
    // For the csys feature this expects csys, while for the point the stored field is 0 and the
    // published tag is expected.
    EXPECT_EQ(object->GetQvTag(), c.stored != 0 ? c.stored : c.published) << c.what;
    EXPECT_EQ(object->GetVersion(), 0) << c.what;
    EXPECT_EQ(object->GetInternalStatus(), PROD_INT_ACTIVE) << c.what;
    // Named after what is stored, also where that is not what was published.
    UString stored_name;
    // The default name is asked for the stored tag, so the csys feature's interface is compared
    // with the name of the csys. The check for a non-empty name keeps two empty strings from
    // counting as a match.
    PROD_INT_ask_default_interface_name(stored_name, object->GetQvTag(), false);
    EXPECT_STRNE(object->GetName(), "") << c.what;
    EXPECT_STREQ(object->GetName(), stored_name.utf8_str()) << c.what;
    EXPECT_TRUE(PN_has_object_node(object->askTag())) << c.what;
  }
  // With an empty name this factory falls back to the default name as well, again that of the
  // stored csys. The expected name is asked with true as its last argument, where the loop above
  // passes false.
  InterfaceObject* named = PI::GeomCollectionInterfaceObjectFactory::FromTagWithName(csys_feature, UString(), UString(), false);
  UString csys_name;
  PROD_INT_ask_default_interface_name(csys_name, csys, true);
  EXPECT_STREQ(named->GetName(), csys_name.utf8_str());
}

// Covers the three outcomes of setting the published tag: no work for the same tag with a known
// kind, a cleared tag that leaves kind and type string alone, and a new classification when the
// tag changes or the kind is unclassified.
TEST_F(InterfaceObjects, SetQvTagClassifiesOnceAndKeepsTheKindWhenCleared) {
  InterfaceObject* object = PI::GeomInterfaceObjectFactory::FromTag(block_.faces[0]);
  object->SetType("Face");
  {
    // The mark makes undo logging observable. As long as NeedsUndoLog is true nothing of the
    // object has been logged since the mark; it turns false once clearing the tag has logged it.
    UndoMark mark;
    object->SetQvTag(block_.faces[0]);  // same tag, known kind: nothing, not even a log
    EXPECT_TRUE(object->NeedsUndoLog());
    object->SetQvTag(NULL_TAG);
    EXPECT_FALSE(object->NeedsUndoLog());
  }
  EXPECT_EQ(object->GetQvTag(), NULL_TAG);
  EXPECT_EQ(object->GetQvObjectType(), PROD_INT_SINGLE_FACE_TYPE);
  EXPECT_STREQ(object->GetType(), "Face");
  // Same tag with kind 0 classifies.
  object->SetQvTag(block_.edges[0]);
  // Resetting the kind defeats the shortcut for an unchanged tag, which needs a known kind as
  // well. Without this line the next call would do nothing and the check after it would prove
  // nothing.
  object->SetQvObjectType(PROD_INT_UNCLASSIFIED_TYPE);
  object->SetQvTag(block_.edges[0]);
  EXPECT_EQ(object->GetQvObjectType(), PROD_INT_SINGLE_EDGE_TYPE);
  // An object of no publishable kind is reported and leaves the kind as it was.
  const int reported = ERROR_ask_reported_assertions();
  // A part attribute is no publishable object. The tag is stored all the same while the edge kind
  // stays, so after such a call tag and kind no longer describe the same object.
  object->SetQvTag(PART_find_part_attribute(part_));
  // The assertion counter is cumulative, so it is compared with the value read just before the
  // call.
  EXPECT_EQ(ERROR_ask_reported_assertions(), reported + 1);
  EXPECT_EQ(object->GetQvObjectType(), PROD_INT_SINGLE_EDGE_TYPE);
  EXPECT_EQ(object->GetQvTag(), PART_find_part_attribute(part_));
}

// ---- Names and edits ------------------------------------------------------------------------------

TEST_F(InterfaceObjects, NamedInterfacesKeepTheUsersNameAndRenameOnlyWhenGivenAnother) {
  QVOBJECT_set_name(block_.faces[0], UString("TOP"));
  QVOBJECT_set_name(block_.faces[1], UString("SIDE"));
  // A non-empty name marks the interface as named by the user, and this factory makes version 1
  // objects, whereas FromTag makes version 0.
  InterfaceObject* named =
      PI::GeomInterfaceObjectFactory::FromTagWithName(block_.faces[0], UString("MOUNT"), UString("for the pin"), true);
  EXPECT_EQ(named->GetVersion(), 1);
  EXPECT_STREQ(named->GetName(), "MOUNT");
  EXPECT_TRUE(named->GetHasNameChangedByUser());
  EXPECT_STREQ(named->GetUserComments(), "for the pin");
  EXPECT_TRUE(named->IsFlipped());

  // An empty name takes the face's own name, TOP, and leaves the user flag off. That flag is what
  // decides below whether a later edit may rename the interface.
  InterfaceObject* plain =
      PI::GeomInterfaceObjectFactory::FromTagWithName(block_.faces[0], UString(), UString(), false);
  EXPECT_STREQ(plain->GetName(), "TOP");
  EXPECT_FALSE(plain->GetHasNameChangedByUser());

  struct Step {
    InterfaceObject* object;
    tag_t tag;
    const char* name;
    const char* expected;
    bool by_user;
  };
  // The rows depend on their order, since each starts from what the previous one left. For plain,
  // the name goes from TOP to SIDE with the flag off, then LID turns the flag on, and the return
  // to the first face with an empty name therefore keeps LID instead of going back to TOP.
  const Step steps[] = {
      {named, block_.faces[1], "", "MOUNT", true},  // the user's name stays on a new face
      {named, block_.faces[1], "SEAT", "SEAT", true},
      {plain, block_.faces[1], "", "SIDE", false},   // follows the new face's name
      {plain, block_.faces[1], "LID", "LID", true},  // a given name is the user's from now on
      {plain, block_.faces[0], "", "LID", true},
  };
  for (const Step& s : steps) {
    // Passes empty comments in each step. The modified status and the usage type are expected to
    // be set by each edit, also by one that leaves tag and name as they were.
    s.object->EditQvTag(s.tag, UString(s.name), UString(), false, JA_PRODINT_OBJ_interface_usage_type_Output);
    EXPECT_STREQ(s.object->GetName(), s.expected) << s.name;
    EXPECT_EQ(s.object->GetHasNameChangedByUser(), s.by_user) << s.name;
    EXPECT_EQ(s.object->GetQvTag(), s.tag) << s.name;
    EXPECT_EQ(s.object->GetIsModifiedStatus(), 1) << s.name;
    EXPECT_EQ(s.object->GetInterfaceUsageType(), JA_PRODINT_OBJ_interface_usage_type_Output) << s.name;
  }
  // An empty comment replaces the old one, unlike an empty name: "for the pin" is gone after the
  // edits while a user's name would have stayed.
  EXPECT_STREQ(named->GetUserComments(), "");
}

// Two interfaces publish the same face, one named after it and one named by the user, so that a
// single rename shows which of them follows. The second half checks how such a rename affects the
// log of changed objects.
TEST_F(InterfaceObjects, ANameChangeOfThePublishedObjectRenamesInterfacesNamedAfterIt) {
  QVOBJECT_set_name(block_.faces[0], UString("TOP"));
  InterfaceObject* face = PI::GeomInterfaceObjectFactory::FromTag(block_.faces[0]);
  InterfaceObject* named =
      PI::GeomInterfaceObjectFactory::FromTagWithName(block_.faces[0], UString("MINE"), UString(), false);
  ASSERT_STREQ(face->GetName(), "TOP");
  // Straight into the store, so that only the notice below goes out.
  OM_set_object_name(block_.faces[0], "BOTTOM");
  // The store already says BOTTOM, so an interface that reacted to this mask would show it. The
  // mask that does rename, 0x40000, is sent further down.
  RM_notify_update(face->askTag(), block_.faces[0], 0x1);  // not a name change
  EXPECT_STREQ(face->GetName(), "TOP");
  // The host's naming tells every interface of the renamed object; only the one named after it follows.
  PN_clear_updated_objects();
  ASSERT_EQ(QVOBJECT_set_name(block_.faces[0], UString("LID")), 0);
  EXPECT_STREQ(face->GetName(), "LID");
  EXPECT_STREQ(named->GetName(), "MINE");
  // The list was cleared just before the rename, so its single entry proves that the interface
  // which kept its name was not reported to the navigator.
  EXPECT_EQ(PN_ask_updated_objects(), std::vector<tag_t>{face->askTag()});

  // When renaming gives the published object a name of its own, its pending change is logged
  // again behind what came after it; with no change pending nothing is logged.
  const tag_t point = Point();
  InterfaceObject* at = PI::GeomInterfaceObjectFactory::FromTag(point);
  // Takes the point's name away and then sends the name change notice. The expected name is read
  // from the point after the notice, because the renaming itself may give the point its name.
  const auto renamed_without_name = [&] {
    QVOBJECT_set_name(point, UString());
    RM_notify_update(at->askTag(), point, 0x40000);
    EXPECT_STREQ(at->GetName(), OBJ_ask_user_name(point).utf8_str());
  };
  // Clearing first means that an empty log afterwards shows that the renaming added no entry of
  // its own.
  UPDATE_clear_logs();
  renamed_without_name();
  EXPECT_TRUE(UPDATE_ask_objects_changed().empty());

  UPDATE_clear_logs();
  // The point is logged before the body on purpose, so that moving it to the end is visible as a
  // change of order.
  UPDATE_log_object_changed(point, 0x1);
  UPDATE_log_object_changed(block_.body, 0x1);
  renamed_without_name();
  // The point's entry has moved behind the body and its mask has gained the name change bit: 0x1 |
  // 0x40000 is 0x40001. The body's entry is unchanged.
  const std::vector<std::pair<tag_t, unsigned>> relogged = {{block_.body, 0x1u}, {point, 0x40001u}};
  EXPECT_EQ(UPDATE_ask_objects_changed(), relogged);
  UPDATE_clear_logs();
}

// An interface hears of a renamed object once for each attribute through which it refers to it;
// only the notice through its published object renames it.
TEST_F(InterfaceObjects, OnlyANoticeThroughThePublishedObjectRenamesTheInterface) {
  QVOBJECT_set_name(block_.faces[0], UString("TOP"));
  InterfaceObject* face = PI::GeomInterfaceObjectFactory::FromTag(block_.faces[0]);
  // Straight into the store, so that no notice goes out before the ones below.
  OM_set_object_name(block_.faces[0], "BOTTOM");
  Kora::OM::Object* published = TAG_ask_pointer_of_tag(block_.faces[0]);
  // The two notices that must be ignored come first, while the interface is still called TOP.
  // After the one through m_qvTag has made it BOTTOM, an ignored notice could no longer be told
  // from one that renamed.
  const struct {
    const Kora::OM::AttributeId& attribute;
    const char* name;
  } notices[] = {{InterfaceObject::m_extractFeatureTagAttId, "TOP"},
                 {RM_ask_records_attribute(), "TOP"},
                 {InterfaceObject::m_qvTagAttId, "BOTTOM"}};
  for (const auto& notice : notices) {
    bool propagate = true;
    // Calls the handler directly, so the attribute can be chosen freely. The same object and the
    // same name change mask are passed each time, which leaves the attribute as the one difference
    // between the rounds.
    face->notify_on_update(face, notice.attribute, published, 0x40000, &propagate);
    EXPECT_STREQ(face->GetName(), notice.name) << notice.attribute.askName();
  }
}

// FromTag yields a version 0 interface, and one edit raises it to version 1 even though the
// published face stays the same. Comments and usage type are taken over in that same edit.
TEST_F(InterfaceObjects, EditingALegacyInterfaceMakesItCurrent) {
  InterfaceObject* legacy = PI::GeomInterfaceObjectFactory::FromTag(block_.faces[0]);
  ASSERT_EQ(legacy->GetVersion(), 0);
  legacy->EditQvTag(block_.faces[0], UString(), UString("kept"), false, JA_PRODINT_OBJ_interface_usage_type_Input);
  EXPECT_EQ(legacy->GetVersion(), 1);
  EXPECT_STREQ(legacy->GetUserComments(), "kept");
  EXPECT_EQ(legacy->GetInterfaceUsageType(), JA_PRODINT_OBJ_interface_usage_type_Input);
}

// SetName reaches the extract as well, SetInternalName does not. The journal identifier combines
// the interface's name with the extract's time stamp, unless the interface stands for an
// expression.
TEST_F(InterfaceObjects, TheExtractFeatureCarriesTheNameAndGivesTheJournalIdentifier) {
  InterfaceObject* face =
      PI::GeomInterfaceObjectFactory::FromTagWithName(block_.faces[0], UString("MOUNT"), UString(), false);
  const tag_t extract = FREC_create_feature(part_, "EXTRACT_FACE");
  // The reference is set directly on the attribute, which is enough to link the two without
  // running a builder.
  Kora::OM::SetReferencedObject(face, InterfaceObject::m_extractFeatureTagAttId, extract);
  face->SetName("SEAT");
  EXPECT_EQ(OBJ_ask_user_name(extract).str(), "SEAT");
  // With a time stamp of 5, for instance, the identifier would read SEAT(5). The stamp is asked at
  // run time because its value depends on what was created before.
  EXPECT_EQ(face->GetSid().str(), "SEAT(" + std::to_string(FREC_ask_time_stamp(extract)) + ")");
  face->SetInternalName("PLAIN");
  EXPECT_EQ(OBJ_ask_user_name(extract).str(), "SEAT");

  InterfaceObject* width =
      PI::ExpInterfaceObjectFactory::FromTagWithName(Expression("width=20"), UString("W"), UString(), false);
  // Here the extract is itself an expression and not a feature, so the identifier is the bare name
  // with no stamp in brackets.
  Kora::OM::SetReferencedObject(width, InterfaceObject::m_extractFeatureTagAttId, Expression("w_PI=width"));
  EXPECT_EQ(width->GetSid().str(), "W");
  EXPECT_TRUE(width->IsExpressionType());
  EXPECT_FALSE(width->IsGeometricType());

  // Interfaces are asked for by name and null means not offered. The delete client belongs to the
  // geometric interface, which holds related expressions, and must be refused by the expression
  // interface.
  EXPECT_NE(face->GetInterfaceByName("Kora::Sketch::ISketchContext"), nullptr);
  EXPECT_NE(face->GetInterfaceByName("Kora::ExpKf::IExpDeleteClient"), nullptr);
  EXPECT_EQ(width->GetInterfaceByName("Kora::ExpKf::IExpDeleteClient"), nullptr);
}

// A journalled call on an interface object, and the objects its replays were made on.
JAM_type_class_s* g_touch_class = nullptr;
// Filled when a call is recorded and again when it is replayed, so a test must clear it between
// the two to see the replay alone.
std::vector<tag_t> g_touched;
// Declared ahead because Touch registers ReplayTouch as its replay function and ReplayTouch in
// turn calls Touch.
void ReplayTouch(Kora::JAM::Call& call);
// The journal class is created on first use and then reused. The object is named between the start
// of the call and the end of its arguments, and the work itself lies between that point and the
// end of the call.
void Touch(tag_t interface_object) {
  if (g_touch_class == nullptr) g_touch_class = JAM_create_class("QVOpen.Test.InterfaceJournal", "QVOpen.Object");
  JAM_start_call(g_touch_class, "Touch", ReplayTouch);
  JAM_this(interface_object);
  JAM_end_of_arguments();
  g_touched.push_back(interface_object);
  JAM_end_call(0);
}
// Replays by running Touch on the object the journal resolved, so the same body runs in both
// cases. It also means that a replay goes through the recording calls again.
void ReplayTouch(Kora::JAM::Call& call) {
  Touch(call.ThisTag());
  call.SetStatus(0);
}

std::vector<std::string> g_printed;
// The print function receives a pointer to the tag, not the tag itself, hence the cast and the
// dereference.
void PrintInterface(const void* object, const char*, int) {
  g_printed.push_back(std::to_string(*static_cast<const tag_t*>(object)));
}

// The identifier checked here is what carries an interface across sessions: it finds the object in
// its part, and a journal written before the part was closed finds the reopened one through it.
TEST_F(InterfaceObjects, TheNavigatorAndTheJournalKnowAnInterfaceByItsOwnAnswers) {
  InterfaceObject* face =
      PI::GeomInterfaceObjectFactory::FromTagWithName(block_.faces[0], UString("MOUNT"), UString(), false);
  const tag_t extract = FREC_create_feature(part_, "EXTRACT_FACE");
  Kora::OM::SetReferencedObject(face, InterfaceObject::m_extractFeatureTagAttId, extract);
  Set()->add(face->askTag());
  const std::string sid = "MOUNT(" + std::to_string(FREC_ask_time_stamp(extract)) + ")";

  // The navigator shows the interface (its entity is no displayable one) under its own kind.
  EXPECT_TRUE(PN_has_object_node(face->askTag()));
  EXPECT_EQ(PN_ask_node_class_name(face->askTag()).str(), "Product Interface");

  // Found by its identifier in the product-interface context of its part only.
  EXPECT_EQ(OM_find_object_by_sid(part_, ".ProductInterface", sid.c_str()), face->askTag());
  EXPECT_EQ(OM_find_object_by_sid(part_, "", sid.c_str()), NULL_TAG);
  // The name without the time stamp is not enough, so an interface with an extract is found by its
  // full identifier.
  EXPECT_EQ(OM_find_object_by_sid(part_, ".ProductInterface", "MOUNT"), NULL_TAG);

  // The automation runtime knows it by its journal class. The class is described first, so that
  // its own initialisation (which a print runs) does not replace the print function.
  g_printed.clear();
  const char* const kClass = "QVOpen.Assemblies.ProductInterface.InterfaceObject";
  Kora::JAM::FileInitializer::Initialize(kClass);
  // The class's own print comes back afterwards: other tests print interfaces too.
  const JAM_print_fn_t own = Kora::JAM::Types::FindClass(kClass)->print;
  JAM_test_register_print_fn(kClass, PrintInterface);
  Kora::JAM::Autotest::PrintObject(face->askTag(), "face");
  JAM_test_register_print_fn(kClass, own);
  EXPECT_EQ(g_printed, std::vector<std::string>{std::to_string(face->askTag())});

  // A journal replayed after the part was opened again reaches the interface it was recorded on.
  const std::string file = FileName("journalled.kprt");
  ASSERT_EQ(PART_save(part_, file.c_str()), 0);
  // Cleared after the save so that the written text holds the Touch call and nothing from the
  // preparation.
  Kora::JAM::Journal::Clear();
  Touch(face->askTag());
  const std::string journal = Kora::JAM::Journal::WriteText();
  // The object has to be written by its identifier, since the part is closed before the replay and
  // the interface is then looked up in the reopened one.
  EXPECT_NE(journal.find(" sid "), std::string::npos) << journal;
  PART_close(part_);
  tag_t reopened = NULL_TAG;
  ASSERT_EQ(PART_open(file.c_str(), &reopened), 0);
  // The tag is asked afresh instead of reusing the old one, as the interface was read from the
  // file anew.
  const tag_t again = OM_find_object_by_sid(reopened, ".ProductInterface", sid.c_str());
  ASSERT_NE(again, NULL_TAG);
  // Recording has already put the old tag into the list. Without clearing it the comparison below
  // would see two entries.
  g_touched.clear();
  const Kora::JAM::ReplayOutcome outcome = Kora::JAM::Journal::Replay(Kora::JAM::Journal::ReadText(journal));
  EXPECT_EQ(outcome.statuses, std::vector<int>{0});
  EXPECT_EQ(g_touched, std::vector<tag_t>{again});
  Kora::JAM::Journal::Clear();
}

// ---- Undo and filing ------------------------------------------------------------------------------

TEST_F(InterfaceObjects, EverySetterIsUndone) {
  // The starting values are chosen so that each setter makes a real change: a given name turns the
  // user flag on, so setting it to false is visible, and the flip starts as false.
  InterfaceObject* object =
      PI::GeomInterfaceObjectFactory::FromTagWithName(block_.faces[0], UString("MOUNT"), UString("c"), false);
  struct Setter {
    const char* what;
    void (*set)(InterfaceObject*);
    bool (*changed)(const InterfaceObject*);
  };
  // Each predicate must be false on the object as created and true after its setter. The type row
  // tests for "T" itself, so it needs no assumption about the type string that creation left
  // behind.
  const Setter setters[] = {
      {"name", [](InterfaceObject* o) { o->SetInternalName("N2"); },
       [](const InterfaceObject* o) { return std::strcmp(o->GetName(), "MOUNT") != 0; }},
      {"handle", [](InterfaceObject* o) { o->SetHandle("H"); },
       [](const InterfaceObject* o) { return *o->GetHandle() != '\0'; }},
      {"qj handle", [](InterfaceObject* o) { o->SetQJHandle("Q"); },
       [](const InterfaceObject* o) { return *o->GetQJHandle() != '\0'; }},
      {"type", [](InterfaceObject* o) { o->SetType("T"); },
       [](const InterfaceObject* o) { return std::strcmp(o->GetType(), "T") == 0; }},
      {"comments", [](InterfaceObject* o) { o->SetUserComments("d"); },
       [](const InterfaceObject* o) { return std::strcmp(o->GetUserComments(), "c") != 0; }},
      {"status", [](InterfaceObject* o) { o->SetInternalStatus(PROD_INT_ORPHAN); },
       [](const InterfaceObject* o) { return o->GetInternalStatus() != PROD_INT_ACTIVE; }},
      {"kind", [](InterfaceObject* o) { o->SetQvObjectType(PROD_INT_SINGLE_EDGE_TYPE); },
       [](const InterfaceObject* o) { return o->GetQvObjectType() != PROD_INT_SINGLE_FACE_TYPE; }},
      {"usage", [](InterfaceObject* o) { o->SetInterfaceUsageType(JA_PRODINT_OBJ_interface_usage_type_Input); },
       [](const InterfaceObject* o) { return o->GetInterfaceUsageType() != 0; }},
      {"referenced", [](InterfaceObject* o) { o->SetIsReferencedStatus(1); },
       [](const InterfaceObject* o) { return o->GetIsReferencedStatus() != 0; }},
      {"modified", [](InterfaceObject* o) { o->SetIsModifiedStatus(1); },
       [](const InterfaceObject* o) { return o->GetIsModifiedStatus() != 0; }},
      {"published", [](InterfaceObject* o) { o->SetIsPublishedStatus(2); },
       [](const InterfaceObject* o) { return o->GetIsPublishedStatus() != 0; }},
      {"parent out of date", [](InterfaceObject* o) { o->SetIsParentOutOfDate(1); },
       [](const InterfaceObject* o) { return o->GetIsParentOutOfDate() != 0; }},
      {"flip", [](InterfaceObject* o) { o->SetFlip(true); }, [](const InterfaceObject* o) { return o->IsFlipped(); }},
      {"named by user", [](InterfaceObject* o) { o->SetHasNameChangedByUser(false); },
       [](const InterfaceObject* o) { return !o->GetHasNameChangedByUser(); }},
      {"published object", [](InterfaceObject* o) { o->SetQvTag(NULL_TAG); },
       [](const InterfaceObject* o) { return o->GetQvTag() == NULL_TAG; }},
  };
  // One object serves all rows. Each undo restores it before the next row starts, so a setter that
  // is not undone also shows up in the rows that depend on its value.
  for (const Setter& s : setters) {
    UndoMark mark;
    s.set(object);
    EXPECT_TRUE(s.changed(object)) << s.what;
    mark.Undo();
    EXPECT_FALSE(s.changed(object)) << s.what;
  }
}

// Sets values that differ from those of a fresh interface, saves, closes, and reads the file back.
// The objects are then found by class because the earlier pointers belong to the closed part.
TEST_F(InterfaceObjects, SavingAndReopeningKeepsThePersistentAttributesOnly) {
  const tag_t width = Expression("width=20");
  InterfaceObject* face =
      PI::GeomInterfaceObjectFactory::FromTagWithName(block_.faces[0], UString("MOUNT"), UString("for the pin"), true);
  face->SetHandle("h1");
  face->SetQJHandle("q1");
  face->SetInternalStatus(PROD_INT_OUT_OF_DATE);
  face->SetInterfaceUsageType(JA_PRODINT_OBJ_interface_usage_type_KeyPerformanceInterface);
  // These four statuses are set to 1 so that the zeros read after the reopen show that they were
  // left out of the file, not that they were never set.
  face->SetIsReferencedStatus(1);
  face->SetIsModifiedStatus(1);
  face->SetIsPublishedStatus(1);
  face->SetIsParentOutOfDate(1);
  static_cast<GeomInterfaceObject*>(face)->InsertRelatedExpressions({width});
  const tag_t extract = FREC_create_feature(part_, "EXTRACT_FACE");
  Kora::OM::SetReferencedObject(face, InterfaceObject::m_extractFeatureTagAttId, extract);
  PI::ExpInterfaceObjectFactory::FromTag(width);
  // Gathers the group's bodies explicitly before the save. The returned pointer is not kept, since
  // the object lives in the part and is looked up by class later.
  PI::GeomCollectionInterfaceObjectFactory::FromTag(BodyGroup())->DoPreSaveActions();
  Set()->add(face->askTag());
  Set()->SetLINKRASetting(PI::InterpartSelectionOptionsWarn);
  Set()->SetMateSetting(PI::InterpartSelectionOptionsPrevent);
  Set()->SetProperty(7);

  EXPECT_NO_THROW(OM_check_world());
  const std::string file = FileName("interfaces.kprt");
  ASSERT_EQ(PART_save(part_, file.c_str()), 0);
  PART_close(part_);
  tag_t reopened = NULL_TAG;
  ASSERT_EQ(PART_open(file.c_str(), &reopened), 0);

  auto geometric = OM_ask_objects_of_class(PI::GeomInterfaceObjectClassId, false);  // not its subclasses
  // Counting subclasses too would give 2, because the collection interface made above derives from
  // this class.
  ASSERT_EQ(geometric.size(), 1u);
  auto* read = static_cast<GeomInterfaceObject*>(geometric[0]);
  EXPECT_STREQ(read->GetName(), "MOUNT");
  EXPECT_STREQ(read->GetHandle(), "h1");
  EXPECT_STREQ(read->GetQJHandle(), "q1");
  EXPECT_STREQ(read->GetUserComments(), "for the pin");
  EXPECT_STRNE(read->GetType(), "");
  EXPECT_EQ(read->GetInternalStatus(), PROD_INT_OUT_OF_DATE);
  EXPECT_EQ(read->GetQvObjectType(), PROD_INT_SINGLE_FACE_TYPE);
  EXPECT_EQ(read->GetVersion(), 1);
  EXPECT_EQ(read->GetInterfaceUsageType(), JA_PRODINT_OBJ_interface_usage_type_KeyPerformanceInterface);
  EXPECT_TRUE(read->IsFlipped());
  EXPECT_TRUE(read->GetHasNameChangedByUser());
  // The face is recognised by type 70 and subtype 2 instead of by its old tag, which belonged to
  // the closed part. The collection's body below is type 70 with subtype 0.
  EXPECT_EQ(RM_ask_entity_type(read->GetQvTag()), 70);
  EXPECT_EQ(RM_ask_entity_subtype(read->GetQvTag()), 2);
  EXPECT_TRUE(FREC_is_frec(read->GetExtractFeatureTag()));
  std::vector<tag_t> related;
  read->GetRelatedExpressionTags(related);
  ASSERT_EQ(related.size(), 1u);
  // The related expression must be the reopened part's own width, so the reference was restored to
  // the object read from the file.
  EXPECT_EQ(EXP_generic_ask_exp_of_var(reopened, "width"), related[0]);
  for (int transient : {read->GetIsReferencedStatus(), read->GetIsModifiedStatus(), read->GetIsPublishedStatus(),
                        read->GetIsParentOutOfDate()}) {
    EXPECT_EQ(transient, 0);
  }
  EXPECT_EQ(RM_ask_entity_type(read->askTag()), 8);
  EXPECT_EQ(OM_ask_objects_of_class(PI::ExpInterfaceObjectClassId, false).size(), 1u);
  auto collections = OM_ask_objects_of_class(PI::GeomCollectionInterfaceObjectClassId, false);
  ASSERT_EQ(collections.size(), 1u);
  const auto subentities = static_cast<GeomCollectionInterfaceObject*>(collections[0])->GetSubentityTagsRange();
  ASSERT_EQ(subentities.size(), 1u);
  EXPECT_EQ(RM_ask_entity_type(subentities[0]), 70);
  EXPECT_EQ(RM_ask_entity_subtype(subentities[0]), 0);

  auto sets = OM_ask_objects_of_class(PI::InterfaceSetClassId, false);
  ASSERT_EQ(sets.size(), 1u);
  auto* set = static_cast<PI::InterfaceSet*>(sets[0]);
  // Three interfaces were saved but one was added to the set, so membership comes from the
  // explicit add and not from creation in the part.
  EXPECT_EQ(set->ask_members(), std::vector<tag_t>{read->askTag()});
  EXPECT_EQ(set->GetLINKRASetting(), PI::InterpartSelectionOptionsWarn);
  EXPECT_EQ(set->GetMateSetting(), PI::InterpartSelectionOptionsPrevent);
  EXPECT_EQ(set->GetProperty(), 7);
  EXPECT_EQ(RM_ask_entity_type(set->askTag()), 53);
  EXPECT_NO_THROW(OM_check_world());
}

// ---- Related expressions --------------------------------------------------------------------------

TEST_F(InterfaceObjects, RelatedExpressionsAreHeldOnceAndLeaveWhenDeleted) {
  auto* face = PI::GeomInterfaceObjectFactory::FromTag(block_.faces[0]);
  const tag_t a = Expression("a=1");
  const tag_t b = Expression("b=2");
  // Returns true when at least one expression was added. The repeated a is dropped, and the next
  // call with b alone adds nothing and so returns false.
  EXPECT_TRUE(face->InsertRelatedExpressions({a, b, a}));
  EXPECT_FALSE(face->InsertRelatedExpressions({b}));
  std::vector<tag_t> tags;
  face->GetRelatedExpressionTags(tags);
  EXPECT_EQ(tags, (std::vector<tag_t>{a, b}));

  // Every entry of a tag goes.
  face->m_relatedExpressions.SetLength(3);
  // Writes the duplicate straight into the array, past the check that insertion makes. The array
  // is then a, b, a, and one removal takes both entries of a, leaving a count of 1.
  face->m_relatedExpressions.SetValue(2, TAG_ask_pointer_of_tag(a));
  EXPECT_TRUE(face->RemoveRelatedExpression(a));
  EXPECT_FALSE(face->RemoveRelatedExpression(a));
  EXPECT_EQ(face->GetRelatedExpressionCount(), 1);

  // A non-expression ends the insertion while checking is on.
  const int reported = ERROR_ask_reported_assertions();
  // The body comes first on purpose. Since a was removed above, it would be added and the call
  // would return true if the insertion went on after the body.
  EXPECT_FALSE(face->InsertRelatedExpressions({block_.body, a}));
  EXPECT_EQ(ERROR_ask_reported_assertions(), reported + 1);

  // Deleting an expression takes it out and logs the interface for update.
  UPDATE_clear_logs();
  // Only b was left in the array, so its deletion must bring the count to 0 without a call on the
  // interface.
  ASSERT_EQ(EXP_delete_expression(b), 0);
  EXPECT_EQ(face->GetRelatedExpressionCount(), 0);
  EXPECT_TRUE(UPDATE_is_entity_logged(face->askTag()));
  face->InsertRelatedExpressions({a});
  // The result is the number of expressions removed, here the single a inserted on the line
  // before.
  EXPECT_EQ(face->RemoveAllRelatedExpressions(), 1);
  EXPECT_EQ(face->GetRelatedExpressionCount(), 0);
  EXPECT_THROW(face->GetNthRelatedExpression(0), Kora::Error::Exception);
}

// ---- Collections ----------------------------------------------------------------------------------

TEST_F(InterfaceObjects, CollectionsGatherTheirBodiesBeforeSaveAndForgetThemAfterLoad) {
  auto* group = PI::GeomCollectionInterfaceObjectFactory::FromTag(BodyGroup());
  // The feature is given a face besides the body. The face must not turn up among the subentities,
  // which the comparison with the body alone checks.
  const tag_t extrude = FREC_create_feature(part_, "EXTRUDE", {block_.body, block_.faces[0]});
  auto* feature = PI::GeomCollectionInterfaceObjectFactory::FromTag(extrude);
  // A feature group stands for the bodies of its members.
  const tag_t inner = FSET_create_feature_group(part_, "INNER_FEATURES", {extrude});
  // The group holds a feature without bodies and another group around the extrude, so the body has
  // to be reached through two levels, and the feature without one must pass without a reported
  // assertion.
  auto* features = PI::GeomCollectionInterfaceObjectFactory::FromTag(
      FSET_create_feature_group(part_, "FEATURES", {FREC_create_feature(part_, "SKETCHES"), inner}));
  EXPECT_EQ(features->GetQvObjectType(), PROD_INT_BODY_FEATURE_TYPE);
  const int reported = ERROR_ask_reported_assertions();
  for (GeomCollectionInterfaceObject* c : {group, feature, features}) {
    c->DoPreSaveActions();
    EXPECT_EQ(c->GetSubentityTagsRange(), std::vector<tag_t>{block_.body});
  }
  EXPECT_EQ(ERROR_ask_reported_assertions(), reported);
  // A removed interface keeps what it had; setting the published object forgets it.
  group->SetInternalStatus(PROD_INT_PIO_REMOVED);
  GROUP_add_member(MakeGroup(part_, "INNER"), block_.body);
  // While the status is removed, the gathering leaves the array as it stands, so the count is
  // still 1.
  group->DoPreSaveActions();
  EXPECT_EQ(group->GetNumSubentityTags(), 1);
  group->SetInternalStatus(PROD_INT_ACTIVE);
  // The array empties as soon as another object is published, before any gathering, so bodies of
  // the old group cannot be taken for those of the new one.
  group->SetQvTag(MakeGroup(part_, "EMPTY"));
  EXPECT_EQ(group->GetNumSubentityTags(), 0);
  // The subentities are held from the gathering before a save until the actions after a load,
  // which drop them. Reading an entry of the empty array raises.
  feature->DoCmodPostLoadActions();
  EXPECT_EQ(feature->GetNumSubentityTags(), 0);
  EXPECT_THROW(feature->GetNthSubentityTag(0), Kora::Error::Exception);

  // A deleted subentity leaves the array.
  feature->DoPreSaveActions();
  const tag_t other = MakeSolids(MakeCylinder(), 2).body;
  feature->m_subentityTags.SetLength(2);
  // The second body is put into the array directly because it is no part of the extrude. Its
  // deletion must shrink the array to one entry, not leave a null in the second slot.
  feature->m_subentityTags.SetValue(1, other);
  OM_delete_object_of_tag(other);
  EXPECT_EQ(feature->GetSubentityTagsRange(), std::vector<tag_t>{block_.body});
  EXPECT_NO_THROW(OM_check_world());
}

// ---- Deletion of published objects and of interfaces ------------------------------------------

TEST_F(InterfaceObjects, ADeletedPublishedObjectLeavesAnInterfaceWithoutExtractDeleted) {
  // With no extract nothing can stand in for the point. The tag is cleared, the status turns to
  // deleted and the navigator node goes, but the kind stays and still tells what was published.
  InterfaceObject* plain = PI::GeomInterfaceObjectFactory::FromTag(Point());
  OM_delete_object_of_tag(plain->GetQvTag());
  EXPECT_EQ(plain->GetQvTag(), NULL_TAG);
  EXPECT_EQ(plain->GetInternalStatus(), PROD_INT_DELETED_FROM_PART);
  EXPECT_FALSE(PN_has_object_node(plain->askTag()));
  EXPECT_EQ(plain->GetQvObjectType(), PROD_INT_SINGLE_POINT_TYPE);

  // With an extract the interface stays; only an extract suppressed in insert mode comes back to
  // stand for the lost object, one the user suppressed stays suppressed.
  struct Case {
    bool insert_mode;
    int suppressed_after;
  };
  // Both rows start with a suppressed extract. In the plain row it stays at 1 with reason 0; in
  // the insert mode row the loss of the point brings it to 0 with reason 106.
  for (const Case c : {Case{false, 1}, Case{true, 0}}) {
    SCOPED_TRACE(c.insert_mode ? "insert mode" : "plain");
    InterfaceObject* extracted = PI::GeomInterfaceObjectFactory::FromTag(Point());
    const tag_t extract = FREC_create_feature(part_, "EXTRACT_POINT");
    Kora::OM::SetReferencedObject(extracted, InterfaceObject::m_extractFeatureTagAttId, extract);
    SUP_set_suppress_flag(extract, 1);
    if (c.insert_mode) SUP_set_insert_mode_suppressed_frec(extract, true);

    OM_delete_object_of_tag(extracted->GetQvTag());
    EXPECT_EQ(extracted->GetQvTag(), NULL_TAG);
    EXPECT_EQ(extracted->GetInternalStatus(), PROD_INT_ACTIVE);  // the status rules decide from the extract
    EXPECT_EQ(SUP_ask_suppress_flag(extract), c.suppressed_after);
    EXPECT_EQ(SUP_ask_last_reason(extract), c.insert_mode ? 106 : 0);
    // Holds in both rows for different reasons: the plain one never had the insert mode mark, the
    // other loses it when the extract is unsuppressed.
    EXPECT_FALSE(SUP_is_insert_mode_suppressed_frec(extract));
    EXPECT_TRUE(PN_has_object_node(extracted->askTag()));
    // The reference to the extract clears itself as well, so the interface does not keep a tag of
    // a deleted feature.
    OM_delete_object_of_tag(extract);
    EXPECT_EQ(extracted->GetExtractFeatureTag(), NULL_TAG);
  }
}

// Logging an interface for deletion already cuts its references and sets its status, and logs its
// extract for deletion too. The update that follows then removes both objects.
TEST_F(InterfaceObjects, TheUpdateDeletesAnInterfaceWithItsExtract) {
  InterfaceObject* face = PI::GeomInterfaceObjectFactory::FromTag(block_.faces[0]);
  const tag_t extract = FREC_create_feature(part_, "EXTRACT_FACE");
  Kora::OM::SetReferencedObject(face, InterfaceObject::m_extractFeatureTagAttId, extract);
  // Taken beforehand because the object is gone after the update and its pointer must not be used
  // to ask for the tag.
  const tag_t tag = face->askTag();
  UPDATE_log_object_to_delete(tag);
  // These checks run before the update on purpose, since they concern what the logging alone does
  // while the object still exists.
  EXPECT_EQ(face->GetQvTag(), NULL_TAG);
  EXPECT_EQ(face->GetExtractFeatureTag(), NULL_TAG);
  EXPECT_EQ(face->GetInternalStatus(), PROD_INT_DELETED_FROM_PART);
  EXPECT_TRUE(UPDATE_is_object_logged_to_delete(extract));
  UPDATE_do_update();
  EXPECT_EQ(TAG_ask_pointer_of_tag(tag), nullptr);
  EXPECT_EQ(TAG_ask_pointer_of_tag(extract), nullptr);

  // An interface with an extract that is updated is shown again; one without, whose published object
  // is going, turns deleted.
  InterfaceObject* kept = PI::GeomInterfaceObjectFactory::FromTag(block_.faces[1]);
  Kora::OM::SetReferencedObject(kept, InterfaceObject::m_extractFeatureTagAttId,
                                FREC_create_feature(part_, "EXTRACT_FACE"));
  // Drops what was recorded earlier, so the list after the update holds just what that update
  // showed again.
  PN_clear_updated_objects();
  UPDATE_log_entity_to_update(kept->askTag());
  UPDATE_do_update();
  EXPECT_EQ(PN_ask_updated_objects(), std::vector<tag_t>{kept->askTag()});
  InterfaceObject* edge = PI::GeomInterfaceObjectFactory::FromTag(block_.edges[0]);
  UPDATE_log_entity_to_update(edge->askTag());
  // The interface is logged for update and its edge for deletion in the same round. With no
  // extract to fall back on, one update is enough to turn the interface deleted.
  UPDATE_log_object_to_delete(block_.edges[0]);
  UPDATE_do_update();
  EXPECT_EQ(edge->GetInternalStatus(), PROD_INT_DELETED_FROM_PART);
}

}  // namespace
}  // namespace prodint_test
