// The feature general properties builder class through its entry points: the journal records
// (names in UTF-8, objects by tag, the name location as one structure), replay, no builder handed
// on for a tag of none, the two name deletions and their codes, the autotest print and the
// property owner.
#include <ja_date_builders.h>
#include <ja_feature_general_properties_builder.h>
#include <ja_result_codes.h>
#include <kora/features.h>
#include <kora/obj_names.h>
#include <kora/object_naming.h>
#include <kora/reference_entities.h>
#include <kora/sm.h>

#include <tuple>
#include <vector>

#include "builder_bindings_support.h"

namespace bindings_test {
namespace {

using namespace Kora::Automation;

using Kora::JAM::Journal;
using B = Kora::Vuvorov::FeatureGeneralPropertiesBuilder;

// Each test starts from a point named "Pin" and a POINT feature built on it. A builder made for
// feature_ has point_ as its general object and feature_ as its feature object, so the expected
// names and tags below all go back to these two.
class FeatureGeneralPropertiesBindings : public BindingFixture {
 protected:
  // The base SetUp runs first because part_ is inherited and used by the calls that follow. The
  // point gets its name before any builder is made, which is why a new builder already answers
  // "Pin" as its general name.
  void SetUp() override {
    BindingFixture::SetUp();
    const double at[3] = {1.0, 2.0, 3.0};
    point_ = POINT_create(part_, at);
    OM_set_object_name(point_, "Pin");
    feature_ = FREC_create_feature(part_, "POINT", {point_});
  }
  // A new builder as the creator method hands it out.
  B* NewBuilder(tag_t selected) {
    // The address of the by-value parameter serves as an array of one tag, matching the count of
    // 1. The factory is called directly and not through an XJA_ entry point, so making the builder
    // leaves no journal record.
    B* b = Kora::Vuvorov::FeatureGeneralPropertiesBuilderFactory::Create(part(), 1, &selected);
    Kora::JAM::InitialiseBuilder(b->askTag(), true);
    return b;
  }
  // Both tags stay NULL_TAG until SetUp fills them, and they belong to the part of the running
  // test.
  tag_t point_ = NULL_TAG;
  tag_t feature_ = NULL_TAG;
};

// Runs one member of each calling form and compares the whole journal text. The number after the
// class name is 1 for a getter, 2 for a setter and 0 for a plain method.
TEST_F(FeatureGeneralPropertiesBindings, MembersJournalTheirCallsAndReplay) {
  B* b = NewBuilder(feature_);
  EXPECT_TRUE(Journal::Records().empty());
  // The builder's tag as text is the "this" operand of all seven records, whether written as an
  // object or as a tag.
  const std::string tag = T(b);
  Kora::SELECT_OBJECT_list* list = nullptr;
  ASSERT_EQ(XJA_FEATURE_GENERAL_PROPERTIES_BUILDER_get_SelectedObjects(b, &list), 0);
  // The letter outside ASCII must reach the journal unchanged. A plain ASCII name would look the
  // same in many encodings and prove nothing.
  ASSERT_EQ(XJA_FEATURE_GENERAL_PROPERTIES_BUILDER_set_GeneralName(b, "Stift-Ø"), 0);
  ASSERT_EQ(XJA_FEATURE_GENERAL_PROPERTIES_BUILDER_set_FeatureObject(b, feature_), 0);
  // These three values are exact in binary, so they can be compared with == after the round trip.
  // The journal writes -2.0 as "-2" and the point as one operand with a length of 3.
  const JA_Point3d at{1.5, -2.0, 0.25};
  ASSERT_EQ(XJA_FEATURE_GENERAL_PROPERTIES_BUILDER_SetNameLocation(b, &at), 0);
  // Zeroed first, so that the later checks on X, Y and Z can pass only if the getter wrote the
  // point.
  JA_Point3d back{};
  ASSERT_EQ(XJA_FEATURE_GENERAL_PROPERTIES_BUILDER_GetNameLocation(b, &back), 0);
  ASSERT_EQ(XJA_FEATURE_GENERAL_PROPERTIES_BUILDER_set_ApplyToWorkPart(b, true), 0);
  // The deletion takes the builder's tag and not its pointer, so its record says "this tag" where
  // the others say "this object".
  ASSERT_EQ(XJA_FEATURE_GENERAL_PROPERTIES_BUILDER_DeleteFeatureName(b->askTag()), 0);
  // The property setters carry an extra javascript line with the inner capitals lowered, for
  // example GeneralName becoming SetGeneralname. The two name location members and the deletion
  // are plain methods and have no such line.
  EXPECT_EQ(Journal::WriteText(),
            "call \"QVOpen.FeatureGeneralPropertiesBuilder\" 1 \"SelectedObjects\"\n"
            "  javascript \"GetSelectedobjects\"\n"
            "  this object \"this\" \"\" 0 " + tag + "\n"
            "  result object \"selectedobjects\" \"QVOpen.SelectQVObjectList\" 0 " + T(list) + "\n"
            "  arguments_end\n"
            "end 0\n"
            "call \"QVOpen.FeatureGeneralPropertiesBuilder\" 2 \"GeneralName\"\n"
            "  javascript \"SetGeneralname\"\n"
            "  this object \"this\" \"\" 0 " + tag + "\n"
            "  in string \"generalname\" \"\" 1 \"Stift-Ø\"\n"
            "  arguments_end\n"
            "end 0\n"
            "call \"QVOpen.FeatureGeneralPropertiesBuilder\" 2 \"FeatureObject\"\n"
            "  javascript \"SetFeatureobject\"\n"
            "  this object \"this\" \"\" 0 " + tag + "\n"
            "  in tag \"featureobject\" \"QVOpen.QVObject\" 0 " + T(feature_) + "\n"
            "  arguments_end\n"
            "end 0\n"
            "call \"QVOpen.FeatureGeneralPropertiesBuilder\" 0 \"SetNameLocation\"\n"
            "  this object \"this\" \"\" 0 " + tag + "\n"
            "  in struct \"namelocation\" \"QVOpen.Point3d\" 0 3 1.5 -2 0.25\n"
            "  arguments_end\n"
            "end 0\n"
            "call \"QVOpen.FeatureGeneralPropertiesBuilder\" 0 \"GetNameLocation\"\n"
            "  this object \"this\" \"\" 0 " + tag + "\n"
            "  result struct \"namelocation\" \"QVOpen.Point3d\" 0 3 1.5 -2 0.25\n"
            "  arguments_end\n"
            "end 0\n"
            "call \"QVOpen.FeatureGeneralPropertiesBuilder\" 2 \"ApplyToWorkPart\"\n"
            "  javascript \"SetApplytoworkpart\"\n"
            "  this object \"this\" \"\" 0 " + tag + "\n"
            "  in logical \"applytoworkpart\" \"\" 0 1\n"
            "  arguments_end\n"
            "end 0\n"
            "call \"QVOpen.FeatureGeneralPropertiesBuilder\" 0 \"DeleteFeatureName\"\n"
            "  this tag \"this\" \"\" 0 " + tag + "\n"
            "  arguments_end\n"
            "end 0\n");
  // The getter hands out the builder's own list and not a copy, so the pointers must be equal.
  EXPECT_EQ(list, b->GetSelectedObjects());
  EXPECT_EQ(back.X, 1.5);
  EXPECT_EQ(back.Y, -2.0);
  EXPECT_EQ(back.Z, 0.25);
  EXPECT_STREQ(OM_ask_object_name(feature_), "");
  // The journal holds no creation, so the recorded tags still mean this same builder. That is why
  // the checks after the replay can read the settings from b.
  ExpectReplayReproducesJournal();
  EXPECT_TRUE(b->GetApplyToWorkPart());
  EXPECT_EQ(b->GetNameLocation().y, -2.0);
}

// The class as its first call describes it: the two objects are tag accessors, the list a
// sub-object the builder initialisation walks.
TEST_F(FeatureGeneralPropertiesBindings, TheClassIsDescribedWithItsAccessors) {
  // The value read is not checked. The call is here because a class is described on its first
  // journalled call, and FindClass is asked for that description next.
  bool apply = true;
  ASSERT_EQ(XJA_FEATURE_GENERAL_PROPERTIES_BUILDER_get_ApplyToWorkPart(NewBuilder(feature_), &apply), 0);
  const Kora::JAM::ClassDescription* d = Kora::JAM::Types::FindClass(Kora::JAM::kFeatureGeneralPropertiesBuilderClass);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->superclass, "QVOpen.Builder");
  EXPECT_TRUE(d->interfaces.empty());
  ASSERT_EQ(d->accessors.size(), 3u);
  // Each row holds the property, whether its accessor works by tag, and the sub-object flag. Rows
  // are compared by index, so their order matters, and the size assertion before them keeps the
  // loop inside the accessors.
  const std::vector<std::tuple<std::string, bool, bool>> expected = {
      {"FeatureObject", true, false}, {"GeneralObject", true, false}, {"SelectedObjects", false, true}};
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(d->accessors[i].property, std::get<0>(expected[i]));
    EXPECT_EQ(d->accessors[i].tag, std::get<1>(expected[i])) << d->accessors[i].property;
    EXPECT_EQ(d->accessors[i].flag, std::get<2>(expected[i])) << d->accessors[i].property;
    EXPECT_EQ(d->accessors[i].attribute, 0);
    EXPECT_NE(d->accessors[i].getter, nullptr);
  }
  EXPECT_NE(d->print, nullptr);
  EXPECT_NE(d->initialise_builder, nullptr);
  EXPECT_EQ(Kora::JAM::ClassInitializer::GetJournalledInterface(Kora::JAM::kFeatureGeneralPropertiesBuilderClass)
                ->GetInterfaceCode(),
            0x1040D27Du);
}

// The builder is made outside the undone step, so the undo leaves it in place and takes back its
// two changed settings. The expected values are those of a fresh builder on feature_.
TEST_F(FeatureGeneralPropertiesBindings, UndoRestoresWhatTheSettersWrote) {
  B* b = NewBuilder(feature_);
  builders_test::ChangeThenUndo([&] {
    // An ASSERT inside the lambda returns from the lambda alone. After a failure here the undo and
    // the checks below would still run.
    ASSERT_EQ(XJA_FEATURE_GENERAL_PROPERTIES_BUILDER_set_ApplyToWorkPart(b, true), 0);
    ASSERT_EQ(XJA_FEATURE_GENERAL_PROPERTIES_BUILDER_set_GeneralObject(b, NULL_TAG), 0);
  });
  EXPECT_FALSE(b->GetApplyToWorkPart());
  EXPECT_EQ(b->GetGeneralObject(), point_);
}

// Hand-written code that calls the deletion without a journal leaves none, and a script's call
// leaves the builder's own record alone: a replay removes the name once.
TEST_F(FeatureGeneralPropertiesBindings, DeletingTheFeatureNameRecordsOnlyTheBuildersMember) {
  B* b = NewBuilder(feature_);
  OM_set_object_name(feature_, "Datum");
  // The lookup returns a general interface type, so the cast also checks that the class is
  // registered with the expected interface.
  auto* unjournalled = dynamic_cast<Kora::JAM::FeatureGeneralPropertiesBuilder_Interface*>(
      Kora::JAM::ClassInitializer::GetUnjournalledInterface(Kora::JAM::kFeatureGeneralPropertiesBuilderClass));
  ASSERT_NE(unjournalled, nullptr);
  EXPECT_EQ(unjournalled->DeleteFeatureName(b->askTag()), 0);
  EXPECT_STREQ(OM_ask_object_name(feature_), "");
  EXPECT_TRUE(Journal::Records().empty()) << Journal::WriteText();

  // The first deletion emptied the name, so it is given again to leave the journalled call
  // something to remove.
  OM_set_object_name(feature_, "Datum");
  EXPECT_EQ(XJA_FEATURE_GENERAL_PROPERTIES_BUILDER_DeleteFeatureName(b->askTag()), 0);
  // One record means that the naming done inside the deletion did not add a record of its own.
  ASSERT_EQ(Journal::Records().size(), 1u);
  EXPECT_EQ(Journal::Records()[0].method, "DeleteFeatureName");
}

// Checks that the deletion passes on a failing code, and that it succeeds without touching the
// object when the builder holds no current name.
TEST_F(FeatureGeneralPropertiesBindings, DeletionsAnswerTheNameSettersCode) {
  B* b = NewBuilder(feature_);
  // No feature to name: the name setter's own code comes back as the member's.
  ASSERT_EQ(XJA_FEATURE_GENERAL_PROPERTIES_BUILDER_set_FeatureObject(b, NULL_TAG), 0);
  EXPECT_EQ(XJA_FEATURE_GENERAL_PROPERTIES_BUILDER_DeleteFeatureName(b->askTag()), NAME_ERR_NO_OBJECT);
  // The code is stored in the record as well as returned, so a replay can be compared with it.
  EXPECT_EQ(Journal::Records().back().status, NAME_ERR_NO_OBJECT);

  // This first deletion takes "Pin" off the point and leaves the builder without a current general
  // name, which the second deletion below depends on.
  EXPECT_EQ(XJA_FEATURE_GENERAL_PROPERTIES_BUILDER_DeleteGeneralName(b->askTag()), 0);
  EXPECT_STREQ(OM_ask_object_name(point_), "");
  // Without a current name there is nothing to remove: the object keeps the name given since.
  OM_set_object_name(point_, "Peg");
  EXPECT_EQ(XJA_FEATURE_GENERAL_PROPERTIES_BUILDER_DeleteGeneralName(b->askTag()), 0);
  EXPECT_STREQ(OM_ask_object_name(point_), "Peg");
}

// A tag of no feature general properties builder reaches none of the builder's operations.
TEST_F(FeatureGeneralPropertiesBindings, MembersRefuseATagOfNoBuilder) {
  // The feature gets a name so that a deletion which slipped through for a wrong tag would show as
  // a lost "Datum".
  OM_set_object_name(feature_, "Datum");
  const tag_t other = Kora::Vuvorov::DateBuilderFactory::Create(part())->askTag();
  // The three cases are no tag, the tag of a live builder of another class, and a number that
  // stands for no object. They must give the same code.
  for (const tag_t tag : {NULL_TAG, other, static_cast<tag_t>(999999)}) {
    EXPECT_EQ(XJA_FEATURE_GENERAL_PROPERTIES_BUILDER_DeleteFeatureName(tag), JA_ERR_MISSING_OBJECT) << tag;
    EXPECT_EQ(XJA_FEATURE_GENERAL_PROPERTIES_BUILDER_DeleteGeneralName(tag), JA_ERR_MISSING_OBJECT) << tag;
  }
  EXPECT_STREQ(OM_ask_object_name(feature_), "Datum");
  // The last record belongs to the deletion tried with 999999, so a refused call is still
  // journalled with its status.
  EXPECT_EQ(Journal::Records().back().status, JA_ERR_MISSING_OBJECT);
  // The 7 is a marker: it must survive, because a refused getter may not write its result.
  tag_t object = 7;
  EXPECT_EQ(XJA_FEATURE_GENERAL_PROPERTIES_BUILDER_get_GeneralObject(nullptr, &object), JA_ERR_MISSING_OBJECT);
  EXPECT_EQ(object, 7u);
  const JA_Point3d at{};
  EXPECT_EQ(XJA_FEATURE_GENERAL_PROPERTIES_BUILDER_SetNameLocation(nullptr, &at), JA_ERR_MISSING_OBJECT);
}

TEST_F(FeatureGeneralPropertiesBindings, PrintShowsTheNamesAndObjects) {
  B* b = NewBuilder(feature_);
  // Without this switch the print would leave out the property lines. It is turned off again right
  // after the print, before any check is made.
  Kora::JAM::Autotest::EnableAPIPrint(Kora::JAM::kFeatureGeneralPropertiesBuilderClass);
  Kora::JAM::Autotest::ClearOutput();
  Kora::JAM::Autotest::PrintObject(b->askTag(), "f");
  Kora::JAM::Autotest::DisableAPIPrint();
  const std::string tag = T(b);
  // The feature has been given no name, yet the builder answers "POINT(1)" for it. The unset name
  // location shows as its flag alone, without coordinates.
  EXPECT_EQ(Kora::JAM::Autotest::Output(),
            "<tag " + tag + " f 0>\n"
            "  GetGeneralObject generalObject = object QVOpen.QVObject " + T(point_) + "\n"
            "  GetGeneralName generalName = \"Pin\"\n"
            "  GetFeatureObject featureObject = object QVOpen.QVObject " + T(feature_) + "\n"
            "  GetFeatureName featureName = \"POINT(1)\"\n"
            "  GetNameLocationSpecified nameLocationSpecified = false\n"
            "  GetApplyToWorkPart applyToWorkPart = false\n"
            "  class QVOpen.Builder " + tag + "  0\n"
            "  custom QVOpen.FeatureGeneralPropertiesBuilder f\n"
            "</tag>\n");
}

TEST_F(FeatureGeneralPropertiesBindings, PropertyOwnerReadsBothSpellingsAndWritesThroughTheJournal) {
  B* b = NewBuilder(feature_);
  const char* owner_class = Kora::JAM::kFeatureGeneralPropertiesBuilderClass;
  // The camel case and the snake case spelling must lead to the same sub-object, and the pointer
  // comparison proves it.
  for (const char* name : {"SelectedObjects", "selected_objects"}) {
    auto value = Read(owner_class, b, name);
    auto* sub = dynamic_cast<Kora::Property::Subobject*>(value.get());
    ASSERT_NE(sub, nullptr) << name;
    EXPECT_STREQ(sub->GetClassName(), "QVOpen.SelectQVObjectList");
    EXPECT_EQ(sub->GetSubobject(), b->GetSelectedObjects());
  }
  for (const char* name : {"GeneralObject", "general_object"}) EXPECT_EQ(Read(owner_class, b, name)->GetTag(), point_);
  for (const char* name : {"FeatureName", "feature_name"}) {
    auto value = Read(owner_class, b, name);
    EXPECT_EQ(value->GetKind(), Kora::Property::Kind::UtfString);
    EXPECT_STREQ(value->GetString(), "POINT(1)");
  }
  // Reading through the owner leaves the journal empty, so the two records counted further down
  // can come from the setters alone.
  EXPECT_TRUE(Journal::Records().empty());

  Kora::Property::Owner* owner = OwnerOf(owner_class);
  Kora::Property::Logical yes;
  yes.SetValue(true);
  ASSERT_EQ(owner->SetPropertyValue(b, "name_location_specified", &yes), 0);
  // No value is set on this tag, so it carries NULL_TAG, and assigning it clears the general
  // object.
  Kora::Property::Tag none;
  ASSERT_EQ(owner->SetPropertyValue(b, "GeneralObject", &none), 0);
  EXPECT_TRUE(b->GetNameLocationSpecified());
  EXPECT_EQ(b->GetGeneralObject(), NULL_TAG);
  ASSERT_EQ(Journal::Records().size(), 2u);
  // The property was set as "name_location_specified", but the record bears its camel case name,
  // the same as for a direct call of the setter.
  EXPECT_EQ(Journal::Records()[0].method, "NameLocationSpecified");
  EXPECT_EQ(Journal::Records()[1].method, "GeneralObject");
  // The list is not set by name: the name goes on to the superclass owners, which do not know it.
  Kora::Property::Subobject list;
  EXPECT_NE(owner->SetPropertyValue(b, "selected_objects", &list), 0);
  // The count is still two, so the refused attempt to set the list left no record.
  EXPECT_EQ(Journal::Records().size(), 2u);
}

// SelectedObjects is in the first list and missing from the second because it can be read but not
// set. NameLocation is in neither, since its members are plain methods and not a property.
TEST_F(FeatureGeneralPropertiesBindings, AllPropertiesAreGotAndSetInTheOwnersOrder) {
  B* b = NewBuilder(feature_);
  ExpectAllInOwnersOrder(Kora::JAM::kFeatureGeneralPropertiesBuilderClass, b,
                         {"SelectedObjects", "GeneralObject", "GeneralName", "FeatureObject", "FeatureName",
                          "NameLocationSpecified", "ApplyToWorkPart"},
                         {"GeneralObject", "GeneralName", "FeatureObject", "FeatureName", "NameLocationSpecified",
                          "ApplyToWorkPart"});
}

}  // namespace
}  // namespace bindings_test
