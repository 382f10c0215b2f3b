// The Iray+ material parameter tree: linking and names, values as text, copies between attributes,
// enumerations, the hand-over of a component to the renderer and the deletion of children.
#include <iray_plus_mat_attribute.h>
#include <kora/error.h>
#include <kora/om.h>
#include <kora/rdebug.h>
#include <kora/sh_rt_iray_plus.h>
#include <kora/sm.h>
#include <kora/syslog.h>
#include <kora/tag.h>
#include <support/records_fixture.h>

#include <string>
#include <vector>

namespace iray_plus_test {
namespace {

using namespace Kora::Display;
using Kora::UString;
using records_test::ErrorCodeOf;

// Builds small trees of Iray+ material parameters in memory and checks their links, names, value
// texts, hand-over to the renderer and deletion. AddAttributeToArray links a child to its
// container and passes names down; hierarchical names and SubmitMatComponent later walk those
// links upwards. The order of calls therefore matters: a container gets its material name before
// its children are added. The renderer's loaded components are shared by the whole process, so
// they are reset before and after each test, and the trace switches are put back.
class IrayPlusTree : public records_test::RecordsFixture {
 protected:
  // The part's own object serves as owner of all the attributes, so it is looked up once the base
  // fixture has made the part.
  void SetUp() override {
    RecordsFixture::SetUp();
    SH_RT_IrayPlus__reset();
    owner_ = OM_ask_object_of_tag(part_);
  }
  void TearDown() override {
    SH_RT_IrayPlus__reset();
    RDEBUG_clear_all();
    RDEBUG__enabled = debugging_;
    RecordsFixture::TearDown();
  }
  // Called right before the steps whose messages are wanted: it empties the log, so what came
  // earlier cannot satisfy a search. TearDown undoes the switches.
  void Trace() {
    RDEBUG__enabled = true;
    RDEBUG_set_flag("SH_RTS_IrayPlus", 1);
    SYSLOG_clear();
  }
  // Without a parent the container becomes a root. The child takes the parent's names at the
  // moment it is added, so a test that needs a material name sets it on the parent first.
  IrayPlusMatAttributeContainer* NewContainer(const char* name, IrayPlusMatAttributeContainer* parent = nullptr) {
    auto* made = IrayPlusMatAttributeContainerFactory::Create(owner_, nullptr);
    made->SetParameterName(name);
    if (parent != nullptr) parent->AddAttributeToArray(made);
    return made;
  }
  // A leaf always needs a container here; the null passed to the factory means that no start value
  // is given.
  IrayPlusMatAttributeFloat* NewLeaf(const char* name, IrayPlusMatAttributeContainer* parent) {
    auto* made = IrayPlusMatAttributeFloatFactory::Create(owner_, nullptr);
    made->SetParameterName(name);
    parent->AddAttributeToArray(made);
    return made;
  }

  Kora::OM::Object* owner_ = nullptr;
  const bool debugging_ = RDEBUG__enabled;
};

TEST_F(IrayPlusTree, ChildrenTakeTheirContainersNamesWhenAdded) {
  IrayPlusMatAttributeContainer* material = NewContainer("Material");
  // Set before anything is added, since the children receive it on being added.
  material->SetMaterialName("Lacquered Ahorn");
  auto* plain = IrayPlusMatAttributeStringFactory::Create(owner_, "x");
  plain->SetMaterialName("other");
  plain->SetMatComponentName("own component");
  material->AddAttributeToArray(plain);
  EXPECT_EQ(plain->GetParentContainer(), material);
  EXPECT_EQ(plain->GetMaterialName().str(), "Lacquered Ahorn") << "the material name is always replaced";
  EXPECT_STREQ(plain->GetMatComponentName(), "own component") << "the container has no component name";

  // Once the container has a component name, a child without one of its own receives it.
  material->SetMatComponentName("coat");
  auto* named = IrayPlusMatAttributeStringFactory::Create(owner_, nullptr);
  material->AddAttributeToArray(named);
  EXPECT_STREQ(named->GetMatComponentName(), "coat");
  EXPECT_EQ(material->GetAttributeObjectsCount(), 2);
  EXPECT_EQ(material->GetAttributeObjects(1), named);

  // The parameter name is the label too; a null child, the container itself or one above it is
  // not added (a walk up the tree would never end).
  EXPECT_STREQ(named->GetUILabel(), "");
  named->SetParameterName("roughness");
  EXPECT_STREQ(named->GetUILabel(), "roughness");
  IrayPlusMatAttributeContainer* inner = NewContainer("inner", material);
  material->AddAttributeToArray(nullptr);
  inner->AddAttributeToArray(inner);
  inner->AddAttributeToArray(material);
  // Three entries are the two strings and the inner container; the three calls before added
  // nothing.
  EXPECT_EQ(material->GetAttributeObjectsCount(), 3);
  EXPECT_EQ(inner->GetAttributeObjectsCount(), 0);
  // A refused call must not set the parent link either, or the root would hang below its own
  // child.
  EXPECT_EQ(material->GetParentContainer(), nullptr);
}

// The path starts below the container called "Material". Children of "Layers" appear by their
// position instead of their name, and names are used again below them: options in the layer at
// position 1 gives "Layers-1-options-gloss".
TEST_F(IrayPlusTree, HierarchicalNamesNameLayersByTheirPlace) {
  IrayPlusMatAttributeContainer* material = NewContainer("Material");
  IrayPlusMatAttributeContainer* layers = NewContainer("Layers", material);
  NewContainer("base", layers);
  IrayPlusMatAttributeContainer* coat = NewContainer("coat", layers);
  // The positions are base 0, coat 1 and the two twins 2 and 3. A leaf in the first twin therefore
  // carries both positions of that name, 3 before 2, and the path alone does not tell which twin
  // it is in.
  IrayPlusMatAttributeContainer* twin = NewContainer("twin", layers);
  NewContainer("twin", layers);
  IrayPlusMatAttributeContainer* options = NewContainer("options", coat);

  EXPECT_EQ(NewLeaf("tint", coat)->GetHierarchicalParamName().str(), "Layers-1-tint");
  EXPECT_EQ(NewLeaf("gloss", options)->GetHierarchicalParamName().str(), "Layers-1-options-gloss");
  EXPECT_EQ(NewLeaf("tint", twin)->GetHierarchicalParamName().str(), "Layers-3-2-tint") << "namesakes, higher first";
  EXPECT_EQ(NewLeaf("ior", material)->GetHierarchicalParamName().str(), "ior");
  // Without a "Material" container every name down from the root counts.
  IrayPlusMatAttributeContainer* root = NewContainer("root");
  EXPECT_EQ(NewLeaf("leaf", NewContainer("mid", root))->GetHierarchicalParamName().str(), "root-mid-leaf");
}

TEST_F(IrayPlusTree, ValueTextsAreWholeAndReadBackToTheSameValues) {
  const double big[2] = {1e19, 1e19};
  auto* pair = IrayPlusMatAttributeFloat2Factory::Create(owner_, big);
  // Values are joined by a comma without blanks, and trailing zeros are left out.
  EXPECT_EQ(pair->GetValueToString().str(), "1e+19,1e+19");
  // Longer than the 70 bytes a three-real text was once cut to.
  const double tiny[3] = {-1.2345678901234567e-300, -1.7976931348623157e308, -2.2250738585072014e-308};
  EXPECT_EQ(IrayPlusMatAttributeFloat3Factory::Create(owner_, tiny)->GetValueToString().str(),
            "-1.2345678901234568e-300,-1.7976931348623157e+308,-2.2250738585072014e-308");
  const double awkward[4] = {0.1, -1.2345678901234567e-300, 1.7976931348623157e308, 1.0 / 3.0};
  auto* four = IrayPlusMatAttributeFloat4Factory::Create(owner_, awkward);
  auto* again = IrayPlusMatAttributeFloat4Factory::Create(owner_, nullptr);
  // The text of one attribute is read into another, as would happen with a stored value.
  ASSERT_EQ(again->SetValueFromString(four->GetValueToString()), IRAY_PLUS_OK);
  double read[4];
  again->AskValues(read);
  // Compared exactly and not within a tolerance: 17 significant digits are enough to bring back
  // the same double, even for 0.1 and one third, which have no finite binary form.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(read[i], awkward[i]) << i;

  const double huge = -1e300;
  auto* one = IrayPlusMatAttributeFloatFactory::Create(owner_, &huge);
  EXPECT_EQ(one->GetValueToString().str(), "-1.0000000000000001e+300");
  // For a value of -1e300 the step is 1e19, not a number of the value's own size.
  EXPECT_EQ(one->GetScaleStep(), 1e19);
  // One above the smallest int, so that its magnitude, 2147483647, still fits an int; the step
  // checked below is that magnitude.
  const int minus = -2147483647;
  auto* integer = IrayPlusMatAttributeIntegerFactory::Create(owner_, &minus);
  EXPECT_EQ(integer->GetValueToString().str(), "-2147483647");
  EXPECT_EQ(integer->GetScaleStep(), 2147483647);
  auto* text_value = IrayPlusMatAttributeStringFactory::Create(owner_, nullptr);
  EXPECT_EQ(text_value->GetValueToString().str(), "");
  EXPECT_EQ(NewContainer("c")->GetValueToString().str(), "");
}

TEST_F(IrayPlusTree, ValuesFromTextNeedEveryValue) {
  const double start[3] = {7, 8, 9};
  auto* three = IrayPlusMatAttributeFloat3Factory::Create(owner_, start);
  auto* integer = IrayPlusMatAttributeIntegerFactory::Create(owner_, nullptr);
  auto* real = IrayPlusMatAttributeFloatFactory::Create(owner_, nullptr);
  auto* text = IrayPlusMatAttributeStringFactory::Create(owner_, nullptr);
  IrayPlusMatAttributeContainer* container = NewContainer("c");
  struct Case {
    IrayPlusMatAttribute* attribute;
    const char* text;
    int answer;
    const char* after;
  };
  // The cases run in order and build on each other: a refused text must leave what the case before
  // had set. For the three reals, "1,2" keeps 7,8,9, then "1,2,3,4" stores the first three and
  // ignores the fourth, and the empty text keeps 1,2,3. Integers accept text after the number but
  // refuse 2147483648, one more than an int holds, while -2147483648 still fits. A real that
  // overflows, such as 1e999, is refused too. A container accepts a text and holds nothing.
  const Case cases[] = {
      {three, "1,2", IRAY_PLUS_ERR_BAD_TEXT, "7,8,9"},
      {three, "1,2,3,4", IRAY_PLUS_OK, "1,2,3"},
      {three, "", IRAY_PLUS_ERR_BAD_TEXT, "1,2,3"},
      {integer, "42 apples", IRAY_PLUS_OK, "42"},
      {integer, "apples", IRAY_PLUS_ERR_BAD_TEXT, "42"},
      {integer, "2147483648", IRAY_PLUS_ERR_BAD_TEXT, "42"},
      {integer, "99999999999", IRAY_PLUS_ERR_BAD_TEXT, "42"},
      {integer, "-2147483648", IRAY_PLUS_OK, "-2147483648"},
      {real, "2.5e-3", IRAY_PLUS_OK, "0.0025000000000000001"},
      {real, "", IRAY_PLUS_ERR_BAD_TEXT, "0.0025000000000000001"},
      {real, "1e999", IRAY_PLUS_ERR_BAD_TEXT, "0.0025000000000000001"},
      {text, " kept as given, 1,2 ", IRAY_PLUS_OK, " kept as given, 1,2 "},
      {container, "1", IRAY_PLUS_OK, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.attribute->SetValueFromString(c.text), c.answer) << c.text;
    // Checked after refusals as well, so a value changed halfway would show.
    EXPECT_EQ(c.attribute->GetValueToString().str(), c.after) << c.text;
  }
}

TEST_F(IrayPlusTree, ValuesAreCopiedOnlyBetweenAttributesOfOneClass) {
  const int five = 5;
  auto* from = IrayPlusMatAttributeIntegerFactory::Create(owner_, &five);
  // None of these settings equals what a new attribute would be expected to have, so finding them
  // in the other attribute shows they were copied with the value.
  from->SetScaleRangeMin(-3);
  from->SetScaleRangeMax(30);
  from->SetScaleStep(3);
  from->SetUseGUIScale(true);
  auto* to = IrayPlusMatAttributeIntegerFactory::Create(owner_, nullptr);
  ASSERT_EQ(to->SetValueFromOtherAttribute(from), IRAY_PLUS_OK);
  EXPECT_EQ(to->GetValue(), 5);
  EXPECT_EQ(to->GetScaleRangeMin(), -3);
  EXPECT_EQ(to->GetScaleRangeMax(), 30);
  EXPECT_EQ(to->GetScaleStep(), 3);
  EXPECT_FALSE(to->GetUseGUIScale()) << "the slider choice is the attribute's own";

  const double values[3] = {0.25, 0.5, 0.75};
  auto* colour = IrayPlusMatAttributeFloat3Factory::Create(owner_, values);
  auto* copy = IrayPlusMatAttributeFloat3Factory::Create(owner_, nullptr);
  ASSERT_EQ(copy->SetValueFromOtherAttribute(colour), IRAY_PLUS_OK);
  EXPECT_EQ(copy->GetValueToString().str(), "0.25,0.5,0.75");

  // Switched on only now, since the refusals below write their reasons to the trace.
  Trace();
  // Four reals do not take three: the attribute keeps its zeros, with no part of the value copied.
  auto* four = IrayPlusMatAttributeFloat4Factory::Create(owner_, nullptr);
  EXPECT_EQ(four->SetValueFromOtherAttribute(colour), IRAY_PLUS_ERR_OTHER_CLASS);
  EXPECT_EQ(four->GetValueToString().str(), "0,0,0,0");
  EXPECT_EQ(to->SetValueFromOtherAttribute(nullptr), IRAY_PLUS_ERR_NULL_OTHER);
  // A container answers OK for an attribute of another class, as it has no value that could be
  // copied.
  EXPECT_EQ(NewContainer("c")->SetValueFromOtherAttribute(colour), IRAY_PLUS_OK);
  const std::string log = SYSLOG_ask_contents();
  EXPECT_NE(log.find("SetValueFromOtherAttribute. Other attribute is not IrayPlusMatAttributeFloat4.\n"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("SetValueFromOtherAttribute. Try to get value from NULL pointer.\n"), std::string::npos) << log;
}

TEST_F(IrayPlusTree, EnumerationsTrackChangesOfTheParameterSet) {
  auto* choice = IrayPlusMatAttributeEnumFactory::Create(owner_, nullptr);
  EXPECT_EQ(choice->GetEnumItem(0).str(), "") << "no item list yet";
  choice->InitEnumItems({UString("matte"), UString("glossy"), UString("metallic")});
  // The items are there but no value has been chosen yet, so the text is empty.
  EXPECT_EQ(choice->GetValueToString().str(), "");
  // For an enumeration the answer is the position of the item found, or -1, and not one of the
  // status codes used by the other classes. A text that is not found keeps the current value.
  EXPECT_EQ(choice->SetValueFromString("glossy"), 1);
  EXPECT_EQ(choice->GetValueToString().str(), "glossy");
  EXPECT_EQ(choice->SetValueFromString("chrome"), -1);
  EXPECT_EQ(choice->GetEnumValue(), 1);
  // With three items, position 3 appends and position 4 would leave a gap.
  EXPECT_EQ(ErrorCodeOf([&] { choice->SetEnumItem(4, "beyond"); }), OM_ERR_INDEX_OUT_OF_RANGE);
  choice->SetEnumItem(3, "appended");
  EXPECT_EQ(choice->GetEnumItemCount(), 4);
  // The value is not checked against the number of items, so a reader of the text has to expect an
  // empty one.
  choice->SetEnumValue(7);
  EXPECT_EQ(choice->GetValueToString().str(), "") << "a value past the items names none";

  auto* tracked = IrayPlusMatAttributeEnumFactory::Create(owner_, nullptr);
  tracked->InitEnumItems({UString("a"), UString("b"), UString("c")});
  // Must come before the first value: with tracking on, that first value is remembered as the one
  // later changes are compared with.
  tracked->SetModificationChangeParameterSet(true);
  tracked->SetEnumValue(0);
  EXPECT_FALSE(tracked->HasParamSetChangingParamChanged()) << "the first value is the old value";
  tracked->SetEnumValue(2);
  EXPECT_TRUE(tracked->HasParamSetChangingParamChanged());
  // A negative value is ignored and the 2 stays.
  tracked->SetEnumValue(-1);
  EXPECT_EQ(tracked->GetEnumValue(), 2);
  // Back at the remembered value, the attribute counts as unchanged: the comparison is with the
  // old value, not with the last step.
  tracked->SetEnumValue(0);
  EXPECT_FALSE(tracked->HasParamSetChangingParamChanged());

  // A failed hand-over keeps the old value (and still answers 0); a successful one moves it on.
  tracked->SetEnumValue(2);
  tracked->SetMaterialName("Paint");
  // No component is loaded for "Paint" yet, so nothing is handed over. The answer alone does not
  // show that; the old value, still 0, does.
  EXPECT_EQ(tracked->SubmitMatComponent(), IRAY_PLUS_OK);
  EXPECT_EQ(tracked->GetOldValue(), 0);
  EXPECT_TRUE(tracked->HasParamSetChangingParamChanged());
  // The attribute has no container and no unique name, so it is its own root and any component
  // name will do.
  SH_RT_IrayPlus_LoadMaterialComponent("Paint", 0, "Paint", "anything");
  EXPECT_EQ(tracked->SubmitMatComponent(), IRAY_PLUS_OK);
  EXPECT_EQ(tracked->GetOldValue(), 2);

  // The old value is copied along with the current one, so the follower does not start out as
  // changed.
  auto* follower = IrayPlusMatAttributeEnumFactory::Create(owner_, nullptr);
  ASSERT_EQ(follower->SetValueFromOtherAttribute(tracked), IRAY_PLUS_OK);
  EXPECT_EQ(follower->GetEnumValue(), 2);
  EXPECT_EQ(follower->GetOldValue(), 2);
}

TEST_F(IrayPlusTree, AComponentIsHandedOverByTheUniqueNameOfItsRoot) {
  // Layer 0 has nothing of the coat; layer 1 has two matches, of which the last is taken; layer 2
  // would match too but is never reached.
  SH_RT_IrayPlus_LoadMaterialComponent("Car paint", 0, "Base", "base_layer#1");
  SH_RT_IrayPlus_LoadMaterialComponent("Car paint", 1, "Clear", "other");
  // The identifiers are kept because the checks below ask for each component separately. The two
  // names differ from "ClearCoat" in case and go on after it, and both still match.
  const int first = SH_RT_IrayPlus_LoadMaterialComponent("Car paint", 1, "Clear", "CLEARCOAT_a");
  const int last = SH_RT_IrayPlus_LoadMaterialComponent("Car paint", 1, "Clear", "clearcoat_b");
  const int later = SH_RT_IrayPlus_LoadMaterialComponent("Car paint", 2, "Clear", "clearcoat_c");

  IrayPlusMatAttributeContainer* material = NewContainer("Material");
  material->SetMaterialName("Car paint");
  // Type 0 marks the container where the walk up ends: the root of a component is the attribute
  // right below it, here the coat.
  material->SetIrayPlusParameterType(0);
  IrayPlusMatAttributeContainer* coat = NewContainer("coat", material);
  coat->SetIrayPlusParameterType(7);
  coat->SetLayerUniqueName("ClearCoat");
  IrayPlusMatAttributeContainer* inner = NewContainer("inner", coat);
  inner->SetIrayPlusParameterType(3);
  // Would match base_layer#1 in layer 0, so a walk that stopped at this container would hand over
  // to the wrong component.
  inner->SetLayerUniqueName("base");  // not the root: the walk goes on above it
  IrayPlusMatAttributeFloat* gloss = NewLeaf("gloss", inner);

  ASSERT_EQ(gloss->SubmitMatComponent(), IRAY_PLUS_OK);
  // The component receives the tag of the root, the coat, although the call was made on the leaf
  // two levels below.
  EXPECT_EQ(SH_RT_IrayPlus_AskMaterialComponentParameter("Car paint", 1, last), coat->GetTag());
  EXPECT_EQ(SH_RT_IrayPlus_AskMaterialComponentParameter("Car paint", 1, first), NULL_TAG);
  EXPECT_EQ(SH_RT_IrayPlus_AskMaterialComponentParameter("Car paint", 2, later), NULL_TAG);

  // Right below a container of type 0 the attribute is its own root; its empty unique name
  // matches every component, so the last of the first layer with any is taken.
  IrayPlusMatAttributeFloat* ior = NewLeaf("ior", material);
  ASSERT_EQ(ior->SubmitMatComponent(), IRAY_PLUS_OK);
  std::vector<std::string> shown, names;
  std::vector<int> ids;
  // Fatal, because the first identifier is read next and there has to be one.
  ASSERT_EQ(SH_RT_IrayPlus_GetMaterialLayerInfo("Car paint", 0, &shown, &names, &ids), 1);
  EXPECT_EQ(SH_RT_IrayPlus_AskMaterialComponentParameter("Car paint", 0, ids[0]), ior->GetTag());

  Trace();
  // No loaded component has this name, so the search through all the layers comes back empty and
  // the error names what was looked for.
  coat->SetLayerUniqueName("flakes");
  EXPECT_EQ(gloss->SubmitMatComponent(), IRAY_PLUS_ERR_NO_COMPONENT);
  EXPECT_NE(SYSLOG_ask_contents().find("SubmitMatComponent didn't find component name [flakes] for the attribute.\n"),
            std::string::npos);
  // This attribute is its own root, and the material it names has no components at all, so even an
  // empty unique name finds nothing.
  ior->SetMaterialName("Unloaded");
  EXPECT_EQ(ior->SubmitMatComponent(), IRAY_PLUS_ERR_NO_COMPONENT);
}

TEST_F(IrayPlusTree, ContainersDeleteTheirChildren) {
  IrayPlusMatAttributeContainer* material = NewContainer("Material");
  IrayPlusMatAttributeFloat* a = NewLeaf("a", material);
  IrayPlusMatAttributeFloat* b = NewLeaf("b", material);
  IrayPlusMatAttributeContainer* layer = NewContainer("layer", material);
  IrayPlusMatAttributeFloat* deep = NewLeaf("deep", layer);
  // Taken before anything is deleted: the pointers cannot be used afterwards, but a tag can still
  // be asked for and gives null once its object is gone.
  const tag_t a_tag = a->GetTag(), deep_tag = deep->GetTag();

  // There are three children, at positions 0 to 2, so 3 is the first position refused.
  EXPECT_EQ(ErrorCodeOf([&] { material->DeleteAttributeObject(3); }), OM_ERR_INDEX_OUT_OF_RANGE);
  material->DeleteAttributeObject(0);
  EXPECT_EQ(TAG_ask_pointer_of_tag(a_tag), nullptr);
  // The remaining children move down, so b is now at position 0.
  ASSERT_EQ(material->GetAttributeObjectsCount(), 2);
  EXPECT_EQ(material->GetAttributeObjects(0), b);

  // The attributes live only in memory: none of them is filed with the part.
  std::vector<unsigned char> bytes;
  // The number of filed objects is taken with the tree and again without it. Equal numbers show
  // that the attributes were not counted while they existed.
  const int filed = OM_file_objects(part_, &bytes);
  OM_delete_object(material);
  std::vector<unsigned char> without;
  EXPECT_EQ(OM_file_objects(part_, &without), filed);
  EXPECT_EQ(TAG_ask_pointer_of_tag(deep_tag), nullptr) << "a container deletes the children of its children";

  Trace();
  IrayPlusMatAttributeContainer* root = NewContainer("root");
  root->SetMatComponentName("coat");
  root->SetLayerUniqueName("coat#2");
  root->SetIrayPlusParameterType(0);
  OM_delete_object(root);
  // The message carries the component name and the unique name of the deleted container, which is
  // why both were set.
  EXPECT_NE(SYSLOG_ask_contents().find("Deleting IrayPlusMatAttribute: coat , coat#2. \n"), std::string::npos);
}

TEST_F(IrayPlusTree, AttributesAreKnownToTheJournalByOneClassAndContext) {
  auto* leaf = IrayPlusMatAttributeStringFactory::Create(owner_, "v");
  // A string attribute answers with the name shared by the whole family and not with one of its
  // own class. The text has to be released by the caller.
  char* name = leaf->ask_journal_class_name();
  EXPECT_STREQ(name, "QVOpen.Display.IrayPlusMaterialAttribute");
  SM_free(name);
  EXPECT_EQ(leaf->ask_sid_context(), (Kora::OM::SidContext{part_, UString(".IrayPlusMatAttrs")}));
  // The identifier is a fixed text that says nothing about the attribute, so it cannot be used to
  // tell two attributes apart.
  EXPECT_EQ(leaf->GetSid().str(), "temp_sid");
}

}  // namespace
}  // namespace iray_plus_test
