// Class registration of the object manager: identifiers, aliases, subclass tests, inherited
// attributes, registration order, late superclasses and refused registrations.
#include <kora/rm.h>
#include <kora/syslog.h>

#include "om_test_support.h"

namespace omtest {
namespace {

class OmClasses : public OmFixture {};

TEST_F(OmClasses, RegistrantsFillIdentifiersNamesAndAttributeIds) {
  // The identifiers are variables that the registrants fill, so the tests compare against them and
  // not against fixed numbers.
  ASSERT_GE(WidgetClassId, 100);
  ASSERT_GE(GadgetClassId, 100);
  EXPECT_EQ(gadget_registrant.askClassId(), GadgetClassId);
  EXPECT_STREQ(OM_ask_class_name(WidgetClassId), "OmTest::Widget");
  EXPECT_EQ(OM_lookup_class("Widget"), WidgetClassId);  // alias
  EXPECT_EQ(OM_lookup_class("OmTest::Nothing"), 0);
  EXPECT_EQ(OM_ask_superclass(GadgetClassId), WidgetClassId);
  EXPECT_EQ(OM_ask_class_checksum(WidgetClassId), 12345u);

  EXPECT_TRUE(Widget::countAttId.IsBound());
  // A number identifies an attribute only together with its class: Gadget's own "extra" has number
  // 1002 too, as the repeated registration further down shows.
  EXPECT_EQ(Widget::countAttId.askNumber(), 1002u);
  EXPECT_STREQ(Widget::countAttId.askName(), "count");
  EXPECT_EQ(Widget::valuesAttId.askElementCount(), OM_ELEMENTS_VARIABLE);
  EXPECT_EQ(Gadget::extraAttId.askClass(), GadgetClassId);
  // The subclass sees the inherited attributes by name.
  EXPECT_EQ(Kora::OM::LookupAttribute(GadgetClassId, "count").askNumber(), 1002u);
  // Lookup by name goes up the chain and not down, and a name that is not found gives an unbound
  // id instead of an error.
  EXPECT_FALSE(Kora::OM::LookupAttribute(WidgetClassId, "extra").IsBound());
}

TEST_F(OmClasses, SubclassTestsFollowTheChain) {
  struct Case {
    Kora::OM::ClassIdentifier sub, super;
    bool expected;
  };
  // The rows cover a direct parent, longer chains, the reversed pair and two unrelated branches.
  // In the last row an identifier no class has answers false without raising.
  const Case cases[] = {
      {GadgetClassId, WidgetClassId, true},
      {GadgetClassId, Kora::OM::TaggedObjectClassId, true},
      {GadgetClassId, Kora::OM::ObjectClassId, true},
      {WidgetClassId, GadgetClassId, false},
      {WidgetClassId, Kora::RM_entityClassId, false},
      {Kora::PART_partClassId, Kora::OM::StorableObjectClassId, true},
      {Kora::RM_displayable_entityClassId, Kora::RM_entityClassId, true},
      {Kora::OM::OsetClassId, Kora::OM::SetClassId, true},
      {12345678, Kora::OM::ObjectClassId, false},
  };
  for (const Case& c : cases) EXPECT_EQ(Kora::OM::IsSubClass(c.sub, c.super), c.expected) << c.sub << " " << c.super;

  Gadget* gadget = static_cast<Gadget*>(OM_create_object(GadgetClassId));
  EXPECT_TRUE(gadget->IsOfClass(WidgetClassId));
  EXPECT_FALSE(NewWidget()->IsOfClass(GadgetClassId));
  EXPECT_EQ(gadget->count, kCountDefault);  // defaults of inherited attributes apply
  // "extra" and the inherited "count" have the same number in different classes. Setting 4 and
  // then 5 and reading both back shows that the second write does not land on the first attribute.
  OM_set_int(gadget, Gadget::extraAttId, 4);
  OM_set_int(gadget, Widget::countAttId, 5);
  EXPECT_EQ(gadget->extra, 4);
  EXPECT_EQ(gadget->count, 5);
}

// Adds nothing to its base but the inherited constructors, which is enough for the create function
// to build one; the withdrawn class in the last test is made from it too.
class Late : public Kora::OM::TaggedObject {
 public:
  using Kora::OM::TaggedObject::TaggedObject;
};
class LateBase : public Kora::OM::TaggedObject {
 public:
  using Kora::OM::TaggedObject::TaggedObject;
};

TEST_F(OmClasses, AClassWaitsForASuperclassThatRegistersLater) {
  static int run = 0;  // fresh names on every run of the test
  std::string late_name = "OmTest::Late" + std::to_string(++run);
  std::string base_name = "OmTest::LateBase" + std::to_string(run);
  Kora::OM::ClassIdentifier late_id = 0;
  Kora::OM::ClassIdentifier base_id = 0;
  // The names and identifiers are declared ahead of both registrants, so they outlive them when
  // the test's locals are destroyed in reverse order.
  Kora::OM::ClassRegistrant late(Kora::OM::ClassRegistration{
      .name = late_name.c_str(),
      .class_id = &late_id,
      .superclass = base_name.c_str(),
      .create = Kora::OM::Object::CustomConstructObjectFunction<Late>,
      .size = [] { return sizeof(Late); },
  });
  // While the superclass name is unresolved the class has no usable chain: it makes no objects,
  // and even the test against the tagged object class answers false.
  OM_EXPECT_CODE(OM_create_object(late_id), OM_ERR_UNKNOWN_CLASS);
  EXPECT_FALSE(Kora::OM::IsSubClass(late_id, Kora::OM::TaggedObjectClassId));
  // Cleared first, so that a failure prints only what this verification logged.
  SYSLOG_clear();
  EXPECT_NO_THROW(OM_verify_world()) << SYSLOG_ask_contents();  // waiting for a superclass is not damage

  // A module initialisation registers the superclass afterwards.
  Kora::OM::ClassRegistrant base(Kora::OM::ClassRegistration{
      .name = base_name.c_str(),
      .class_id = &base_id,
      .superclass = kTaggedName,
      .create = Kora::OM::Object::CustomConstructObjectFunction<LateBase>,
      .size = [] { return sizeof(LateBase); },
  });
  // Nothing is done to the late class itself; registering its superclass was enough to complete
  // it. The chain comes from the registered names, not from C++ inheritance: Late does not derive
  // from LateBase, yet its objects count as being of that class.
  Kora::OM::Object* object = OM_create_object(late_id);
  EXPECT_TRUE(object->IsOfClass(base_id));
  EXPECT_TRUE(object->IsOfClass(Kora::OM::TaggedObjectClassId));
}

TEST_F(OmClasses, ConflictingRegistrationsAreRefusedAndRepeatsShareTheClass) {
  // The names differ, but both entries carry the same 1 ahead of the kind, and the registration is
  // refused as a whole.
  static const AttributeDescriptor twice[] = {
      {nullptr, nullptr, "a", nullptr, nullptr, 1, OM_ATT_INT, 0, 0, 0, nullptr},
      {nullptr, nullptr, "b", nullptr, nullptr, 1, OM_ATT_INT, 0, 0, 4, nullptr},
  };
  OM_EXPECT_CODE(Kora::OM::ClassRegistrant(Kora::OM::ClassRegistration{
                     .name = "OmTest::Twice", .attribute_count = 2, .attributes = twice, .superclass = kTaggedName}),
                 OM_ERR_BAD_REGISTRATION);
  OM_EXPECT_CODE(Kora::OM::ClassRegistrant(Kora::OM::ClassRegistration{.name = ""}), OM_ERR_BAD_REGISTRATION);

  // The same class from a second copy of a library: one class, both identifiers filled.
  Kora::OM::ClassIdentifier again = 0;
  // The descriptor is copied and pointed at fresh variables, so the checks below see what the
  // repeat filled in, and the ids of the first registration are not touched.
  Kora::OM::AttributeId extra_again;
  AttributeDescriptor same = kGadgetAttributes[0];
  same.class_id = &again;
  same.id = &extra_again;
  // Made on the heap so that the test decides when this registrant goes, while the first one for
  // the same class is still there.
  auto* repeat = new Kora::OM::ClassRegistrant("OmTest::Gadget", 0, nullptr, &again, 2000, 0, nullptr, 1, &same,
                                               "OmTest::Widget", "OmTest", 0, nullptr, 1, nullptr, nullptr, nullptr, 0);
  EXPECT_EQ(again, GadgetClassId);
  EXPECT_EQ(extra_again.askNumber(), 1002u);
  Kora::OM::ClassRegistrant::Destroy(repeat);
  EXPECT_NO_THROW(OM_create_object(GadgetClassId));  // the first registration still stands

  // Differs from the accepted repeat in the kind alone, so the refusal comes from that mismatch: a
  // repeat has to describe the class exactly as registered in this respect.
  AttributeDescriptor other = same;
  other.kind = OM_ATT_REAL;
  OM_EXPECT_CODE(Kora::OM::ClassRegistrant("OmTest::Gadget", 0, nullptr, &again, 2000, 0, nullptr, 1, &other,
                                           "OmTest::Widget", "OmTest", 0, nullptr, 1, nullptr, nullptr, nullptr, 0),
                 OM_ERR_BAD_REGISTRATION);
}

TEST_F(OmClasses, AbstractAndUnknownClassesMakeNoObjects) {
  // An abstract class is known but cannot be instantiated, so it gets its own code, distinct from
  // that of an identifier nobody registered.
  OM_EXPECT_CODE(OM_create_object(Kora::OM::HashSetClassId), OM_ERR_ABSTRACT_CLASS);
  OM_EXPECT_CODE(OM_create_object(987654), OM_ERR_UNKNOWN_CLASS);
  // A withdrawn class (its registrant gone) makes no new objects.
  static Kora::OM::ClassIdentifier gone_id = 0;
  auto* gone = new Kora::OM::ClassRegistrant(Kora::OM::ClassRegistration{
      .name = "OmTest::Gone",
      .class_id = &gone_id,
      .superclass = kTaggedName,
      .create = Kora::OM::Object::CustomConstructObjectFunction<Late>,
      .size = [] { return sizeof(Late); },
  });
  // Creation works before the registrant goes, which ties the later refusal to the withdrawal. The
  // object made here is not deleted first, so the registrant is destroyed while an instance
  // exists.
  EXPECT_NO_THROW(OM_create_object(gone_id));
  Kora::OM::ClassRegistrant::Destroy(gone);
  OM_EXPECT_CODE(OM_create_object(gone_id), OM_ERR_UNKNOWN_CLASS);
}

}  // namespace
}  // namespace omtest
