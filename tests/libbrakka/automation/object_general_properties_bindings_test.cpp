// The object general properties builder class through its entry points: the journal records
// (JavaScript names but for the one-word properties), the defaults a new builder gets without a
// record, replay, no builder handed on for a tag of none, names applied to the instances of
// occurrences with a running index, deletion of names, the autotest print and the property owner.
#include <ja_date_builders.h>
#include <ja_object_general_properties_builder.h>
#include <ja_result_codes.h>
#include <kora/assy.h>
#include <kora/context.h>
#include <kora/obj_names.h>
#include <kora/object_naming.h>
#include <kora/occ.h>
#include <kora/part_state.h>
#include <kora/reference_entities.h>

#include "builder_bindings_support.h"

namespace bindings_test {
namespace {

using namespace Kora::Automation;

using Kora::JAM::Journal;
using B = Kora::Vuvorov::ObjectGeneralPropertiesBuilder;

// The tests below work on builders made here, so most of them start from the state that
// initialisation leaves: index 0 and the options false. The helpers call the class and the object
// manager directly, not the journalled entry points, so the records a test finds come from its own
// calls.
class ObjectGeneralPropertiesBindings : public BindingFixture {
 protected:
  // A new builder as the creator method hands it out: initialised with its defaults.
  B* NewBuilder(const std::vector<tag_t>& selected) {
    B* b = Kora::Vuvorov::ObjectGeneralPropertiesBuilderFactory::Create(part(), static_cast<int>(selected.size()),
                                                                        selected.data());
    // Creation alone is not enough. This second step writes the defaults, over anything set before
    // it, so it has to come before a test sets values of its own.
    Kora::JAM::InitialiseBuilder(b->askTag(), true);
    return b;
  }
  // An empty name gives an unnamed point, which the test of deleting unnamed objects relies on.
  tag_t NamedPoint(const char* name) const {
    const double at[3] = {1.0, 2.0, 3.0};
    const tag_t point = POINT_create(part_, at);
    OM_set_object_name(point, name);
    return point;
  }
  // Gives an empty string for an object whose name has been deleted, so the tests can compare with
  // "".
  static std::string NameOf(tag_t tag) { return OBJ_ask_user_name(tag).str(); }
};

// Every option is first set to something other than its default. The checks after initialisation
// then prove that the defaults were written, not that the members happened to hold them from
// construction.
TEST_F(ObjectGeneralPropertiesBindings, ANewBuilderHasItsDefaultsAndNoRecordOfThem) {
  const tag_t point = NamedPoint("P");
  // The factory is called directly because the setters must run between creation and
  // initialisation, which NewBuilder does in one go.
  B* b = Kora::Vuvorov::ObjectGeneralPropertiesBuilderFactory::Create(part(), 1, &point);
  b->SetActive(true);
  b->SetAddComponents(true);
  b->SetAddIndex(true);
  b->SetApplyToComponent(true);
  b->SetIndex(4);
  b->SetTopLevel(true);
  b->SetUniqueMembership(true);
  Kora::JAM::InitialiseBuilder(b->askTag(), true);
  // Covers the direct setter calls above as well as the initialisation: neither leaves a record.
  // The journal text is printed on failure to show what was recorded.
  EXPECT_TRUE(Journal::Records().empty()) << Journal::WriteText();
  EXPECT_FALSE(b->GetActive());
  EXPECT_FALSE(b->GetAddComponents());
  EXPECT_FALSE(b->GetAddIndex());
  EXPECT_FALSE(b->GetApplyToComponent());
  EXPECT_EQ(b->GetIndex(), 0);
  EXPECT_FALSE(b->GetTopLevel());
  EXPECT_FALSE(b->GetUniqueMembership());
  // The initialising state must have ended by the time the call returns.
  EXPECT_FALSE(b->IsInitialising());
}

// Runs two kinds of setter, a getter and a method through the entry points, compares the whole
// journal text, then replays it. The calls and the expected text must stay in the same order.
TEST_F(ObjectGeneralPropertiesBindings, MembersJournalTheirCallsAndReplay) {
  const tag_t point = NamedPoint("P");
  B* b = NewBuilder({point});
  // The builder's tag differs from run to run, so its text is spliced into each expected record.
  const std::string tag = T(b);
  ASSERT_EQ(XJA_OBJECT_GENERAL_PROPERTIES_BUILDER_set_Name(b, "Bolzen"), 0);
  ASSERT_EQ(XJA_OBJECT_GENERAL_PROPERTIES_BUILDER_set_Index(b, 3), 0);
  ASSERT_EQ(XJA_OBJECT_GENERAL_PROPERTIES_BUILDER_set_TopLevel(b, true), 0);
  // Starts as true, the opposite of the default, so that finding false later shows that the getter
  // wrote its output.
  bool active = true;
  ASSERT_EQ(XJA_OBJECT_GENERAL_PROPERTIES_BUILDER_get_Active(b, &active), 0);
  // Deletes the names of the selected objects, not the builder: the same pointer is used for the
  // checks and the replay afterwards.
  ASSERT_EQ(XJA_OBJECT_GENERAL_PROPERTIES_BUILDER_Delete(b->askTag()), 0);
  // The number after the class name is 2 for the setters, 1 for the getter and 0 for the method.
  // TopLevel alone has a javascript line here, as its JavaScript spelling is SetToplevel; Name,
  // Index and Active are single words and have none.
  EXPECT_EQ(Journal::WriteText(),
            "call \"QVOpen.ObjectGeneralPropertiesBuilder\" 2 \"Name\"\n"
            "  this object \"this\" \"\" 0 " + tag + "\n"
            "  in string \"name\" \"\" 1 \"Bolzen\"\n"
            "  arguments_end\n"
            "end 0\n"
            "call \"QVOpen.ObjectGeneralPropertiesBuilder\" 2 \"Index\"\n"
            "  this object \"this\" \"\" 0 " + tag + "\n"
            "  in int \"index\" \"\" 0 3\n"
            "  arguments_end\n"
            "end 0\n"
            "call \"QVOpen.ObjectGeneralPropertiesBuilder\" 2 \"TopLevel\"\n"
            "  javascript \"SetToplevel\"\n"
            "  this object \"this\" \"\" 0 " + tag + "\n"
            "  in logical \"toplevel\" \"\" 0 1\n"
            "  arguments_end\n"
            "end 0\n"
            "call \"QVOpen.ObjectGeneralPropertiesBuilder\" 1 \"Active\"\n"
            "  this object \"this\" \"\" 0 " + tag + "\n"
            "  result logical \"active\" \"\" 0 0\n"
            "  arguments_end\n"
            "end 0\n"
            "call \"QVOpen.ObjectGeneralPropertiesBuilder\" 0 \"Delete\"\n"
            "  this tag \"this\" \"\" 0 " + tag + "\n"
            "  arguments_end\n"
            "end 0\n");
  EXPECT_FALSE(active);
  EXPECT_EQ(NameOf(point), "");
  // One named point was selected, so one name was changed.
  EXPECT_EQ(b->GetDeleteNumChanged(), 1);
  // Gives the replayed Delete a name to remove. Without this the point would already be unnamed,
  // and the last check would hold even if the replay did nothing to it.
  OM_set_object_name(point, "P");
  ExpectReplayReproducesJournal();
  EXPECT_EQ(b->GetName().str(), "Bolzen");
  EXPECT_EQ(b->GetIndex(), 3);
  EXPECT_EQ(NameOf(point), "");
}

TEST_F(ObjectGeneralPropertiesBindings, TheClassIsDescribedWithItsList) {
  int index = 1;
  ASSERT_EQ(XJA_OBJECT_GENERAL_PROPERTIES_BUILDER_get_Index(NewBuilder({NamedPoint("P")}), &index), 0);
  const Kora::JAM::ClassDescription* d = Kora::JAM::Types::FindClass(Kora::JAM::kObjectGeneralPropertiesBuilderClass);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->superclass, "QVOpen.Builder");
  // The selection list is the one property described as an accessor; the plain values such as Name
  // and Index do not appear here.
  ASSERT_EQ(d->accessors.size(), 1u);
  EXPECT_EQ(d->accessors[0].property, "SelectedObjects");
  EXPECT_FALSE(d->accessors[0].tag);
  EXPECT_TRUE(d->accessors[0].flag);
  EXPECT_NE(d->initialise_builder, nullptr);
  // The interface code is compared as an exact value, so any change to it shows up in this test.
  EXPECT_EQ(Kora::JAM::ClassInitializer::GetUnjournalledInterface(Kora::JAM::kObjectGeneralPropertiesBuilderClass)
                ->GetInterfaceCode(),
            0x9ACF9120u);
}

// Both setters run inside the undone step while the initialisation lies before it, so undo must
// lead back to the defaults, 0 and false. A failed ASSERT in the lambda leaves just the lambda,
// and the checks after it still run.
TEST_F(ObjectGeneralPropertiesBindings, UndoRestoresWhatTheSettersWrote) {
  B* b = NewBuilder({NamedPoint("P")});
  builders_test::ChangeThenUndo([&] {
    ASSERT_EQ(XJA_OBJECT_GENERAL_PROPERTIES_BUILDER_set_Index(b, 9), 0);
    ASSERT_EQ(XJA_OBJECT_GENERAL_PROPERTIES_BUILDER_set_UniqueMembership(b, true), 0);
  });
  EXPECT_EQ(b->GetIndex(), 0);
  EXPECT_FALSE(b->GetUniqueMembership());
}

TEST_F(ObjectGeneralPropertiesBindings, DeletingUnnamedObjectsChangesNothing) {
  B* b = NewBuilder({NamedPoint(""), NamedPoint("")});
  // Both values are read before the call instead of being written out here: whatever
  // initialisation worked out for two unnamed points must still be there afterwards.
  const std::string common = b->GetCommonName().str();
  const bool inherited = b->IsAllNamesInherited();
  // Having no name to delete is a success with both counts at 0, not an error.
  EXPECT_EQ(XJA_OBJECT_GENERAL_PROPERTIES_BUILDER_Delete(b->askTag()), 0);
  EXPECT_EQ(b->GetDeleteNumChanged(), 0);
  EXPECT_EQ(b->GetDeleteNumInherited(), 0);
  EXPECT_EQ(b->GetCommonName().str(), common);
  EXPECT_EQ(b->IsAllNamesInherited(), inherited);
}

// A tag of no object general properties builder reaches none of the builder's operations.
TEST_F(ObjectGeneralPropertiesBindings, MethodsRefuseATagOfNoBuilder) {
  const tag_t point = NamedPoint("P");
  // A live builder of another class. Its tag is valid, so it tests that the class is checked and
  // not just whether the tag leads to an object.
  const tag_t other = Kora::Vuvorov::DateBuilderFactory::Create(part())->askTag();
  for (const tag_t tag : {NULL_TAG, other, static_cast<tag_t>(999999)}) {
    EXPECT_EQ(XJA_OBJECT_GENERAL_PROPERTIES_BUILDER_Delete(tag), JA_ERR_MISSING_OBJECT) << tag;
    EXPECT_EQ(XJA_OBJECT_GENERAL_PROPERTIES_BUILDER_ApplyToAllOccurrences(tag), JA_ERR_MISSING_OBJECT) << tag;
  }
  // A refused call is still recorded, with its error as the status.
  EXPECT_EQ(Journal::Records().back().status, JA_ERR_MISSING_OBJECT);
  EXPECT_EQ(NameOf(point), "P");
  // Preset so that a refused getter can be seen to leave its output alone; the same 7 is checked
  // again after the bad pointers.
  int index = 7;
  EXPECT_EQ(XJA_OBJECT_GENERAL_PROPERTIES_BUILDER_get_Index(nullptr, &index), JA_ERR_MISSING_OBJECT);
  EXPECT_EQ(index, 7);

  // Neither a pointer kept after its builder went nor one to another class is read or changed.
  auto* foreign = reinterpret_cast<B*>(TAG_ask_pointer_of_tag(other));
  // After the deletion this pointer is dangling. The test just passes it on, so the entry point
  // has to find out that it is no live builder before reading through it.
  B* gone = NewBuilder({point});
  OM_delete_object(gone);
  for (B* b : {foreign, gone}) {
    EXPECT_EQ(XJA_OBJECT_GENERAL_PROPERTIES_BUILDER_get_Index(b, &index), JA_ERR_MISSING_OBJECT);
    EXPECT_EQ(XJA_OBJECT_GENERAL_PROPERTIES_BUILDER_set_Index(b, 3), JA_ERR_MISSING_OBJECT);
  }
  EXPECT_EQ(index, 7);
}

// An assembly: the work part holds two components of a sub-assembly, which holds one component of
// a leaf part; each occurrence has a name of its own.
class OccurrenceBindings : public ObjectGeneralPropertiesBindings {
 protected:
  // The leaf component is created once, in the sub-assembly, and the sub-assembly is placed twice.
  // The leaf therefore has one instance but two occurrences, which is the case the naming tests
  // need.
  void SetUp() override {
    ObjectGeneralPropertiesBindings::SetUp();
    leaf_ = NewPart();
    sub_ = NewPart();
    leaf_component_ = ASSY_create_component(sub_, leaf_, "L", nullptr, "");
    s1_ = ASSY_create_component(part_, sub_, "S1", nullptr, "");
    s2_ = ASSY_create_component(part_, sub_, "S2", nullptr, "");
    CONTEXT_set_work_part_quiet(part_);
    sub_occs_ = OCC_ask_children_of_part_occ(OCC_ask_root_part_occ(part_));
    // The length is checked before the elements are used by index. A fatal failure in SetUp also
    // keeps the test body from running on a half-built assembly.
    ASSERT_EQ(sub_occs_.size(), 2u);
    for (tag_t sub : sub_occs_) {
      const std::vector<tag_t> leaves = OCC_ask_children_of_part_occ(sub);
      ASSERT_EQ(leaves.size(), 1u);
      leaf_occs_.push_back(leaves[0]);
    }
    // An own name on an occurrence makes it visible later whether applying the name dropped it or
    // kept it.
    for (tag_t occurrence : {sub_occs_[0], sub_occs_[1], leaf_occs_[0], leaf_occs_[1]}) {
      OM_set_object_name(occurrence, "OWN");
    }
  }
  // Reads the name of the component in its parent part, as distinct from NameOf, which is used for
  // the occurrence.
  static std::string InstanceName(tag_t component) { return ASSY_ask_component_name(component); }
  tag_t sub_ = NULL_TAG, leaf_ = NULL_TAG, leaf_component_ = NULL_TAG, s1_ = NULL_TAG, s2_ = NULL_TAG;
  // Both follow the order of creation: element 0 belongs to S1 and element 1 to S2, and
  // leaf_occs_[i] lies below sub_occs_[i].
  std::vector<tag_t> sub_occs_, leaf_occs_;
};

// Three instances take the index 5, 6 and 7; the second occurrence of the leaf's instance names it
// no second time, so the index goes up once for it.
TEST_F(OccurrenceBindings, ApplyToAllOccurrencesNamesEachInstanceWithTheNextIndex) {
  // The selection order decides the numbers. The second leaf occurrence stands before the one of
  // S2, so S2 would become K8 if the repeated instance used up an index.
  B* b = NewBuilder({sub_occs_[0], leaf_occs_[0], leaf_occs_[1], sub_occs_[1]});
  ASSERT_EQ(XJA_OBJECT_GENERAL_PROPERTIES_BUILDER_set_Name(b, "K"), 0);
  ASSERT_EQ(XJA_OBJECT_GENERAL_PROPERTIES_BUILDER_set_AddIndex(b, true), 0);
  ASSERT_EQ(XJA_OBJECT_GENERAL_PROPERTIES_BUILDER_set_Index(b, 5), 0);
  EXPECT_EQ(XJA_OBJECT_GENERAL_PROPERTIES_BUILDER_ApplyToAllOccurrences(b->askTag()), 0);
  EXPECT_EQ(InstanceName(s1_), "K5");
  EXPECT_EQ(InstanceName(leaf_component_), "K6");
  EXPECT_EQ(InstanceName(s2_), "K7");
  // The own names have to go, as the new name now sits on the instances.
  for (tag_t occurrence : {sub_occs_[0], sub_occs_[1], leaf_occs_[0], leaf_occs_[1]}) {
    EXPECT_FALSE(OBJ_has_own_name(occurrence)) << occurrence;
  }
  // The running index is not written back: the property keeps the start value 5 although the last
  // name used 7.
  EXPECT_EQ(b->GetIndex(), 5);
  EXPECT_EQ(Journal::Records().back().method, "ApplyToAllOccurrences");
}

// The leaf's instance lives in a read-only part, so it cannot be renamed: the occurrence keeps the
// name it has rather than losing it for nothing.
TEST_F(OccurrenceBindings, ARefusedInstanceRenameLeavesTheOccurrencesName) {
  // The leaf component belongs to sub_, so this is the part that must refuse the change; the work
  // part stays writable.
  PART_set_read_only(sub_, true);
  B* b = NewBuilder({leaf_occs_[0]});
  ASSERT_EQ(XJA_OBJECT_GENERAL_PROPERTIES_BUILDER_set_Name(b, "K"), 0);
  EXPECT_EQ(XJA_OBJECT_GENERAL_PROPERTIES_BUILDER_ApplyToAllOccurrences(b->askTag()), NAME_ERR_READ_ONLY_PART);
  EXPECT_EQ(InstanceName(leaf_component_), "L");
  EXPECT_TRUE(OBJ_has_own_name(leaf_occs_[0]));
  EXPECT_EQ(NameOf(leaf_occs_[0]), "OWN");
  PART_set_read_only(sub_, false);
}

TEST_F(ObjectGeneralPropertiesBindings, PrintShowsTheNameAndOptions) {
  B* b = NewBuilder({NamedPoint("P")});
  b->SetName(Kora::UString("P"));
  b->SetIndex(2);
  // Output is cleared after printing is enabled, so the text compared below comes from this one
  // PrintObject call.
  Kora::JAM::Autotest::EnableAPIPrint(Kora::JAM::kObjectGeneralPropertiesBuilderClass);
  Kora::JAM::Autotest::ClearOutput();
  Kora::JAM::Autotest::PrintObject(b->askTag(), "o");
  Kora::JAM::Autotest::DisableAPIPrint();
  const std::string tag = T(b);
  // The selection list is not printed. The other properties come in the same order as the property
  // owner sets them, with the superclass line after them.
  EXPECT_EQ(Kora::JAM::Autotest::Output(),
            "<tag " + tag + " o 0>\n"
            "  GetName name = \"P\"\n"
            "  GetAddIndex addIndex = false\n"
            "  GetIndex index = 2\n"
            "  GetTopLevel topLevel = false\n"
            "  GetActive active = false\n"
            "  GetUniqueMembership uniqueMembership = false\n"
            "  GetGroupDisplayProperties groupDisplayProperties = false\n"
            "  GetAddComponents addComponents = false\n"
            "  GetApplyToComponent applyToComponent = false\n"
            "  GetNameLocationSpecified nameLocationSpecified = false\n"
            "  class QVOpen.Builder " + tag + "  0\n"
            "  custom QVOpen.ObjectGeneralPropertiesBuilder o\n"
            "</tag>\n");
}

TEST_F(ObjectGeneralPropertiesBindings, PropertyOwnerReadsBothSpellingsAndWritesThroughTheJournal) {
  B* b = NewBuilder({NamedPoint("P")});
  b->SetName(Kora::UString("P"));
  const char* owner_class = Kora::JAM::kObjectGeneralPropertiesBuilderClass;
  // The three reads use lower case, upper case and underscores, so a property is found whatever
  // the case or word separation.
  auto index = Read(owner_class, b, "index");
  EXPECT_EQ(index->GetKind(), Kora::Property::Kind::Integer);
  auto name = Read(owner_class, b, "NAME");
  EXPECT_EQ(name->GetKind(), Kora::Property::Kind::UtfString);
  EXPECT_STREQ(name->GetString(), "P");
  auto list = Read(owner_class, b, "selected_objects");
  // The cast pointer is borrowed from the object that list holds and must not outlive it.
  auto* sub = dynamic_cast<Kora::Property::Subobject*>(list.get());
  ASSERT_NE(sub, nullptr);
  EXPECT_STREQ(sub->GetClassName(), "QVOpen.SelectQVObjectList");
  EXPECT_EQ(sub->GetSubobject(), b->GetSelectedObjects());
  // Reading through the owner leaves no record, while each successful write below adds one.
  EXPECT_TRUE(Journal::Records().empty());

  Kora::Property::Owner* owner = OwnerOf(owner_class);
  Kora::Property::Logical yes;
  yes.SetValue(true);
  for (const char* spelling : {"GroupDisplayProperties", "group_display_properties"}) {
    ASSERT_EQ(owner->SetPropertyValue(b, spelling, &yes), 0) << spelling;
  }
  EXPECT_TRUE(b->GetGroupDisplayProperties());
  ASSERT_EQ(Journal::Records().size(), 2u);
  EXPECT_EQ(Journal::Records()[1].method, "GroupDisplayProperties");
  // The list can be read but not set through the owner. The refused write must not add a third
  // record.
  Kora::Property::Subobject none;
  EXPECT_NE(owner->SetPropertyValue(b, "SelectedObjects", &none), 0);
  EXPECT_EQ(Journal::Records().size(), 2u);
}

// Eleven properties are got and ten are set: the second list is the first without SelectedObjects.
// A new property has to be added at its place in the order, and to both lists if it can be set.
TEST_F(ObjectGeneralPropertiesBindings, AllPropertiesAreGotAndSetInTheOwnersOrder) {
  B* b = NewBuilder({NamedPoint("P")});
  ExpectAllInOwnersOrder(Kora::JAM::kObjectGeneralPropertiesBuilderClass, b,
                         {"SelectedObjects", "Name", "AddIndex", "Index", "TopLevel", "Active", "UniqueMembership",
                          "GroupDisplayProperties", "AddComponents", "ApplyToComponent", "NameLocationSpecified"},
                         {"Name", "AddIndex", "Index", "TopLevel", "Active", "UniqueMembership",
                          "GroupDisplayProperties", "AddComponents", "ApplyToComponent", "NameLocationSpecified"});
}

}  // namespace
}  // namespace bindings_test
