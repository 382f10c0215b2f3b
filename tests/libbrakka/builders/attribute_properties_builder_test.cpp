// The attribute properties builder: groups of attribute sources (labels, merging of a second
// selection, default index, mixed groups), the object picker, the work-part filter with its
// indexes, the validation codes (templates required when the customer default is not 0),
// writing values with units on the value and the description, array elements, aliases,
// expressions and reference marks, dates in UTC under any time zone and incomplete dates refused,
// parts loaded fully before a write, deleting locked and protected attributes and arrays,
// applying units, and undo of the properties.
#include <kora/attr.h>
#include <kora/attr_catalog.h>
#include <kora/attr_templates.h>
#include <kora/context.h>
#include <kora/dm_precreation.h>
#include <kora/dm_smart_save.h>
#include <kora/exp.h>
#include <kora/features.h>
#include <kora/located_entities.h>
#include <kora/model_element_revisions.h>
#include <kora/part_load.h>
#include <kora/part_structure.h>
#include <kora/pman.h>
#include <kora/reference_entities.h>
#include <kora/smart_objects.h>
#include <vuvorov_attribute_properties.h>

#include <cstdlib>
#include <string>
#include <tuple>

#include "builders/attribute_properties_internal.h"
#include "builders_support.h"

namespace builders_test {
namespace {

using Kora::Attr::Attr;
using Kora::Attr::Desc;
using Kora::Vuvorov::AttributePropertiesBuilder;
using Kora::Vuvorov::AttributePropertiesBuilderFactory;
namespace Unit = Kora::Part::Unit;

// A selectable object that reports other objects as its attribute sources.
class Selectable : public Kora::OM::TaggedObject {
 public:
  Selectable(Kora::OM::ClassIdentifier class_id, void* argument) : Kora::OM::TaggedObject(class_id, argument) {}
  // An object with nothing in reported goes to the base class, which is how a plain Selectable
  // ends up as its own single source. Otherwise the tags become object pointers in the order
  // given, and the builder's groups follow that order.
  int GetAttributeSourceObjects(std::vector<Kora::OM::Object*>* sources) override {
    if (reported.empty()) return Kora::OM::TaggedObject::GetAttributeSourceObjects(sources);
    for (tag_t tag : reported) sources->push_back(TAG_ask_pointer_of_tag(tag));
    return shown;
  }
  // Tags of the sources to report, in order. Left empty, the base class answers instead and shown
  // plays no part.
  std::vector<tag_t> reported;
  // The value returned with the reported sources, which the builder takes as its default group
  // index.
  int shown = 0;
};
// Zero until registration fills it in. It is constant-initialized, so the registrant below can
// take its address during static initialization without a later reset to zero.
Kora::OM::ClassIdentifier SelectableClassId = 0;
// Registration runs when this static is constructed, before any test body, so NewSelectable can
// create objects by class id. The registered class name matters too: the tests expect it as the
// label of a group of Selectables.
Kora::OM::ClassRegistrant g_selectable(Kora::OM::SchemaClassRegistration(
    "BuildersTest", "BuildersTest::Selectable", &SelectableClassId, "Kora::OM::TaggedObject", OM_CLASS_FLAG_TRANSIENT,
    0, nullptr, Kora::OM::Object::CustomConstructObjectFunction<Selectable>,
    Kora::OM::Object::SizeOfObjectFunction<Selectable>));

// These are the builder's own data type options, passed to SetDataType. The types in a Desc come
// from Kora::Attr and are a separate set of names, so the two must not be mixed.
constexpr int kString = JA_ATTRIBUTE_PROPERTIES_BASE_BUILDER_DataTypeOptions_String;
constexpr int kNumber = JA_ATTRIBUTE_PROPERTIES_BASE_BUILDER_DataTypeOptions_Number;
constexpr int kInteger = JA_ATTRIBUTE_PROPERTIES_BASE_BUILDER_DataTypeOptions_Integer;

// Fixture shared by the tests below: it makes selectable objects and builders, and turns the
// builder's groups and current objects into plain vectors that EXPECT_EQ can compare and print.
class AttributeProperties : public BuilderFixture {
 protected:
  // A selectable object of the part reporting the sources (none: itself).
  Selectable* NewSelectable(tag_t part, std::vector<tag_t> reported = {}, int shown = 0) {
    auto* s = static_cast<Selectable*>(OM_create_object(SelectableClassId));
    // The owning part is what the work-part filter, the unit conversion and the unit context go
    // by, so an object for another part must be made with that part's tag.
    OM_set_owning_part(s, part);
    s->reported = std::move(reported);
    s->shown = shown;
    return s;
  }
  // The builder is created on the fixture's part whatever parts own the selected objects. An empty
  // vector gives a builder with a count of 0 and no groups, which some tests rely on.
  AttributePropertiesBuilder* Builder(std::vector<tag_t> tags) {
    return AttributePropertiesBuilderFactory::Create(part(), static_cast<int>(tags.size()), tags.data(), 0);
  }
  // One label per group, in group order, so a comparison checks the number of groups and their
  // order as well as the names.
  static std::vector<std::string> Labels(const AttributePropertiesBuilder* b) {
    std::vector<Kora::UString> ids;
    b->GetAllObjectIdentifiers(&ids);
    std::vector<std::string> out;
    for (const auto& id : ids) out.push_back(id.str());
    return out;
  }
  // The set orders the tags, so the result is ascending by tag and not in selection order.
  // Expected lists must be ascending as well, which is why the tests name objects in the order
  // they created them.
  static std::vector<tag_t> Objects(const AttributePropertiesBuilder* b) {
    const std::set<tag_t> objects = b->GetAttributeObjects();
    return {objects.begin(), objects.end()};
  }
};

TEST_F(AttributeProperties, OneSelectionMakesAGroupPerSource) {
  const tag_t feature = FREC_create_feature(part_, "EXTRUDE(1)");
  Selectable* face = NewSelectable(part_);
  // Data management's smart-save adapter among the sources forms no group.
  const tag_t adapter = Kora::DataManagement::Services::Save::CreateSmartSaveAdapter(part_)->askTag();
  // Four sources are reported but only three groups are expected, in the same order: part,
  // feature, face.
  Selectable* picked = NewSelectable(part_, {part_, adapter, feature, face->askTag()}, 2);
  AttributePropertiesBuilder* b = Builder({picked->askTag()});
  EXPECT_EQ(Owned(b->ask_journal_class_name()), "QVOpen.AttributePropertiesBuilder");
  EXPECT_EQ(Labels(b), (std::vector<std::string>{"Part", "Feature", "BuildersTest::Selectable"}));
  // The default index is only a suggestion to the caller: the current objects are still those of
  // group 0, the part, although the default is 2.
  EXPECT_EQ(Objects(b), std::vector<tag_t>{part_});
  EXPECT_EQ(b->GetDefaultCurrentObjectsIndex(), 2);
  ASSERT_NE(b->GetSelectedObjects(), nullptr);
  EXPECT_EQ(b->GetSelectedObjects()->Size(), 0);  // the tags go to the groups, not the list
  ASSERT_NE(b->GetDateValue(), nullptr);
}

TEST_F(AttributeProperties, ASecondSelectionMergesIntoCompatibleGroups) {
  const tag_t f1 = FREC_create_feature(part_, "F1");
  const tag_t f2 = FREC_create_feature(part_, "F2");
  Selectable* w1 = NewSelectable(part_);
  Selectable* w2 = NewSelectable(part_);
  // The first selection makes the groups part, feature and Selectable with default index 2. The
  // second brings f2 and w2, which join groups 1 and 2. Group 0 gains nothing and is removed, so
  // the default index goes from 2 to 1 and still names the Selectable group.
  Selectable* first = NewSelectable(part_, {part_, f1, w1->askTag()}, 2);
  Selectable* second = NewSelectable(part_, {f2, w2->askTag()});
  AttributePropertiesBuilder* b = Builder({first->askTag(), second->askTag()});
  // The part's group found nothing compatible and went; the default index followed it down.
  EXPECT_EQ(Labels(b), (std::vector<std::string>{"Feature", "BuildersTest::Selectable"}));
  // Within a group the objects stand in the order they joined, first selection before second.
  EXPECT_EQ(b->GetAttributePropertiesObjectElem(0)->GetObjects(), (std::vector<tag_t>{f1, f2}));
  EXPECT_EQ(b->GetAttributePropertiesObjectElem(1)->GetObjects(), (std::vector<tag_t>{w1->askTag(), w2->askTag()}));
  EXPECT_EQ(b->GetDefaultCurrentObjectsIndex(), 1);
  EXPECT_EQ(Objects(b), (std::vector<tag_t>{f1, f2}));

  // No group accepts the new source: group 0 takes it and becomes mixed.
  Selectable* lone = NewSelectable(part_, {f1});
  AttributePropertiesBuilder* mixed = Builder({lone->askTag(), w1->askTag()});
  ASSERT_EQ(mixed->GetNumAttributePropertiesObjects(), 1);
  EXPECT_TRUE(mixed->GetAttributePropertiesObjectElem(0)->IsMixed());
  EXPECT_EQ(mixed->GetObjectIdentifier().str(), "");
  // A mixed group still holds both objects, so a later write would reach the feature and the
  // Selectable alike.
  EXPECT_EQ(Objects(mixed), (std::vector<tag_t>{f1, w1->askTag()}));
}

// Smart objects of any class, and model element revisions of any kind, share a group; a group of
// design revisions is labelled by the kind that joined it last.
TEST_F(AttributeProperties, SmartObjectsAndModelElementRevisionsShareAGroup) {
  namespace Core = Kora::Assy::Core;
  const double at[3] = {1.0, 2.0, 3.0};
  const tag_t point = POINT_create(part_, at);
  const tag_t dimension = DIM_create(part_, 0, at, at);
  // The point and the dimension are of different classes. The smart object parameters given to
  // each are what they have in common, and what lets them share a group.
  for (tag_t entity : {point, dimension}) SO_create_parms(entity, SO_parms_description_s{});
  const tag_t occurrence = Core::CreateModelElementRevision(part_, Core::DesignOccurrenceRevisionClassId)->askTag();
  const tag_t subordinate = Core::CreateModelElementRevision(part_, Core::DesignSubordinateRevisionClassId)->askTag();
  const tag_t feature = Core::CreateModelElementRevision(part_, Core::DesignFeatureRevisionClassId)->askTag();
  // A null label means the case checks only the grouping, not the text.
  struct Case {
    std::vector<tag_t> selected;
    const char* label;
  };
  // Selection order decides the label. With the occurrence first and the feature second, the
  // feature joins last and gives Design Feature; with the feature first and the subordinate
  // second, the result is Design Component.
  const Case cases[] = {
      {{point, dimension}, nullptr},
      {{occurrence, feature}, "Design Feature"},
      {{feature, subordinate}, "Design Component"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label != nullptr ? c.label : "smart objects");
    AttributePropertiesBuilder* b = Builder(c.selected);
    ASSERT_EQ(b->GetNumAttributePropertiesObjects(), 1);
    // One group alone would not prove compatibility, since incompatible objects also end up in one
    // group, but a mixed one.
    EXPECT_FALSE(b->GetAttributePropertiesObjectElem(0)->IsMixed());
    EXPECT_EQ(b->GetAttributeObjects(), std::set<tag_t>(c.selected.begin(), c.selected.end()));
    if (c.label != nullptr) {
      EXPECT_EQ(Labels(b), std::vector<std::string>{c.label});
    }
  }
  // A part that data management is still to make is labelled as a part.
  const tag_t to_make = Kora::DataManagement::PreCreation::CreatePartCreationObject("PRT-1")->askTag();
  EXPECT_EQ(Labels(Builder({to_make})), std::vector<std::string>{"Part"});
}

TEST_F(AttributeProperties, ObjectPickerChoosesTheMatchingGroup) {
  const tag_t feature = FREC_create_feature(part_, "F1");
  Selectable* picked = NewSelectable(part_, {part_, feature});
  AttributePropertiesBuilder* b = Builder({picked->askTag()});
  // The groups are the part at 0 and the feature at 1. Picking Feature moves the current objects
  // from the first group to the second.
  b->SetObjectPicker(JA_ATTRIBUTE_PROPERTIES_BASE_BUILDER_ObjectOptions_Feature);
  EXPECT_EQ(Objects(b), std::vector<tag_t>{feature});
  b->SetObjectPicker(JA_ATTRIBUTE_PROPERTIES_BASE_BUILDER_ObjectOptions_Empty);
  EXPECT_EQ(Objects(b), std::vector<tag_t>{feature});  // nothing matches Empty: the objects stay
  // The picker keeps the value it was given even when no group matches it, so its value and the
  // current objects can disagree.
  EXPECT_EQ(b->GetObjectPicker(), JA_ATTRIBUTE_PROPERTIES_BASE_BUILDER_ObjectOptions_Empty);
  b->SetObjectPicker(JA_ATTRIBUTE_PROPERTIES_BASE_BUILDER_ObjectOptions_ComponentAsPartAttribute);
  EXPECT_EQ(Objects(b), std::vector<tag_t>{part_});
}

TEST_F(AttributeProperties, WorkPartOnlyDropsOtherPartsAndKeepsIndexesInRange) {
  const tag_t other = NewPart();  // the work part now
  Selectable* foreign = NewSelectable(other);
  // The filter goes by the work part, so it has to be the fixture's part again before the builder
  // is filtered; otherwise the foreign object would be the one kept.
  CONTEXT_set_work_part(part_);
  Selectable* local = NewSelectable(part_);
  const tag_t feature = FREC_create_feature(part_, "F1");
  // The foreign object comes first, so removing its group shifts the index of both groups after
  // it.
  Selectable* picked = NewSelectable(part_, {foreign->askTag(), feature, local->askTag()});
  AttributePropertiesBuilder* b = Builder({picked->askTag()});
  ASSERT_EQ(b->GetNumAttributePropertiesObjects(), 3);
  int count = 0;
  tag_t* current = nullptr;
  // The call hands back an array with the objects of group 2, which the caller frees with SM_free.
  // It does not change the objects to be written: the next check still finds those of group 0.
  b->SetCurrentObjectsIndex(2, &count, &current);
  ASSERT_EQ(count, 1);
  SM_free(current);
  EXPECT_EQ(Objects(b), std::vector<tag_t>{foreign->askTag()});

  // Three groups become two, so the current index of 2 would now be past the end. It goes back to
  // 0 and the attribute objects become those of the new first group, the feature.
  b->SetWorkPartOnly(true);
  EXPECT_EQ(Labels(b), (std::vector<std::string>{"Feature", "BuildersTest::Selectable"}));
  // Nothing is left to write to the other part, and no index names a group that went.
  EXPECT_EQ(b->GetCurrentObjectsIndex(), 0);
  // Only the range is checked: two groups remain, so 0 and 1 are both acceptable.
  EXPECT_LT(b->GetDefaultCurrentObjectsIndex(), 2);
  EXPECT_EQ(Objects(b), std::vector<tag_t>{feature});

  // With the flag set first, sources of other parts never form groups.
  AttributePropertiesBuilder* filtered = AttributePropertiesBuilderFactory::Create(part(), 0, nullptr, 0);
  filtered->SetWorkPartOnlyInternal(true);
  const tag_t tags[] = {picked->askTag()};
  filtered->InitializeObjects(1, tags);
  EXPECT_EQ(Labels(filtered), (std::vector<std::string>{"Feature", "BuildersTest::Selectable"}));
}

TEST_F(AttributeProperties, ValidationCodes) {
  Selectable* a = NewSelectable(part_);
  // The object already holds Grade as an Integer. That makes the String case a type conflict,
  // while the Integer case with 5 is an ordinary change from 3.
  Kora::Attr::SetUserAttribute(a->askTag(), Desc("Grade", Kora::Attr::Integer), Attr::MakeInteger(3));
  struct Case {
    // In this table integer is set on the builder whatever the data type, so the String rows carry
    // 0 there. with_object chooses between a builder on the object and one with no objects at all.
    const char* title;
    int data_type;
    int integer;
    bool with_object;
    int code;
  };
  const Case cases[] = {
      {"", kInteger, 0, true, 0},                                   // no title, no value
      {"", kInteger, 4, true, VUVOROV_ERR_NO_TITLE},                // a value without a title
      {"$Grade", kString, 0, false, VUVOROV_ERR_DOLLAR_TITLE},      // even with no object
      {"Grade", kString, 0, true, ATTR_ERR_TYPE_CONFLICT},          // the host check's code
      {"Grade", kInteger, 5, true, 0},
      {"Grade", 9, 0, true, VUVOROV_ERR_BAD_DATA_TYPE},
  };
  for (const Case& c : cases) {
    // A fresh builder for each case keeps a title or value from one row out of the next.
    AttributePropertiesBuilder* b = c.with_object ? Builder({a->askTag()}) : Builder({});
    b->SetTitle(c.title);
    b->SetDataType(c.data_type);
    b->SetIntegerValue(c.integer);
    EXPECT_EQ(b->validate_nothrow(), c.code) << c.title << " " << c.data_type;
  }
}

// The customer default demands templates when its value is not 0; absent, it demands none.
TEST_F(AttributeProperties, TemplatesRequiredWhenTheCustomerDefaultIsNotZero) {
  // The part has a template for Grade and none for Finish, so the two titles give the passing and
  // the refused case.
  Kora::Attr::TemplateDescription grade;
  grade.title = "Grade";
  grade.type = Kora::Attr::String;
  Kora::Attr::SetTemplateDescription(part_, grade);
  Selectable* a = NewSelectable(part_);
  AttributePropertiesBuilder* b = Builder({a->askTag()});
  b->SetDataType(kString);
  b->SetTitle("Finish");
  // The requirement is read once and kept for the process, so an earlier test may have left a
  // value. Forgetting it forces a fresh read here and after each change of the default below.
  Kora::Vuvorov::internal::ForgetTemplateRequirement();
  EXPECT_EQ(b->validate_nothrow(), 0) << "absent";
  for (const char* value : {"0", "1", "2"}) {
    PMAN_set_builtin("QK_AllowAttributesWithoutTemplates", value);
    Kora::Vuvorov::internal::ForgetTemplateRequirement();
    b->SetTitle("Finish");
    // With 0 the title Finish passes; with 1 and with 2 it is refused, so it is any value other
    // than 0 that counts, not just 1. Grade passes in all three rounds because it has a template.
    EXPECT_EQ(b->validate_nothrow(), std::string(value) == "0" ? 0 : VUVOROV_ERR_NO_TEMPLATE) << value;
    b->SetTitle("Grade");
    EXPECT_EQ(b->validate_nothrow(), 0) << value;
  }
  // Once read, the value holds for the process.
  PMAN_set_builtin("QK_AllowAttributesWithoutTemplates", "0");
  b->SetTitle("Finish");
  EXPECT_EQ(b->validate_nothrow(), VUVOROV_ERR_NO_TEMPLATE);
  // Leaves no kept value behind for other tests. The default itself is already back at 0, so the
  // next read demands no templates.
  Kora::Vuvorov::internal::ForgetTemplateRequirement();
}

// Each object's value is converted in its own part's units; the unit type goes to the value and
// to the description.
TEST_F(AttributeProperties, CreateAttributeWritesEveryObjectInItsPartsUnits) {
  Selectable* a = NewSelectable(part_, {}, 0);
  const tag_t feature = FREC_create_feature(part_, "F1");
  const tag_t inch_part = PART_create("builders_test_inch_part", PART_UNITS_INCH);
  CONTEXT_set_work_part(part_);
  Selectable* in_inches = NewSelectable(inch_part);
  AttributePropertiesBuilder* b = Builder({a->askTag()});
  // Three objects in two parts: a Selectable and a feature in the fixture's part, and a Selectable
  // in the inch part. SetAttributeObjects takes the place of the selection the builder was made
  // with.
  std::set<tag_t> objects{a->askTag(), feature, in_inches->askTag()};
  b->SetAttributeObjects(objects);
  b->SetTitle("Length");
  b->SetCategory("Sizes");
  b->SetDataType(kNumber);
  b->SetNumberValue(2.5);
  const Unit::TypeRef metre = Unit::GetTypeWithName(part_, "Meter");
  b->SetUnitTypeRef(metre);
  bool changed = false;
  EXPECT_EQ(b->CreateAttribute(&changed), 0);
  EXPECT_TRUE(changed);
  for (tag_t object : objects) {
    Attr value;
    Desc desc;
    const Desc wanted("Sizes", "Length", Kora::Attr::Number);
    ASSERT_TRUE(Kora::Attr::GetUserAttribute(object, wanted, &value));
    ASSERT_TRUE(Kora::Attr::GetUserAttributeDesc(object, wanted, &desc));
    // The base unit of each object's own part: millimetres, or inches.
    EXPECT_DOUBLE_EQ(value.GetNumber(), object == in_inches->askTag() ? 2500.0 / 25.4 : 2500.0);
    EXPECT_EQ(value.GetUnitType(), metre);
    EXPECT_EQ(desc.GetUnitType(), metre);
  }
  // Starts out true so that the false below must come from the call. Writing the same value again
  // succeeds but counts as no change.
  changed = true;
  EXPECT_EQ(b->CreateAttribute(&changed), 0);
  EXPECT_FALSE(changed);

  const Unit::TypeRef mm = Unit::GetTypeWithName(part_, "MilliMeter");
  ASSERT_TRUE(mm.IsValid());
  b->SetUnitTypeRef(mm);
  // The builder still holds 2.5, now with millimetres as its unit. If ApplyUnits wrote the value
  // too, the number would drop from 2500 to 2.5.
  EXPECT_EQ(b->ApplyUnits(&changed), 0);
  EXPECT_TRUE(changed);
  Attr value;
  Desc desc;
  // The attribute was written under the category Sizes; this lookup names only the title and type
  // and still finds it.
  ASSERT_TRUE(Kora::Attr::GetUserAttribute(feature, Desc("Length", Kora::Attr::Number), &value));
  ASSERT_TRUE(Kora::Attr::GetUserAttributeDesc(feature, Desc("Length", Kora::Attr::Number), &desc));
  EXPECT_DOUBLE_EQ(value.GetNumber(), 2500.0);  // units only: the value stays
  EXPECT_EQ(value.GetUnitType(), mm);
  EXPECT_EQ(desc.GetUnitType(), mm);
}

// A template's description governs: its unit type is the attribute's, whatever unit the value is
// given in.
TEST_F(AttributeProperties, ATemplateGivesTheDescriptionItsUnitType) {
  Kora::Attr::TemplateDescription width;
  width.title = "Width";
  width.type = Kora::Attr::Number;
  width.unit = Unit::GetTypeWithName(part_, "Inch");
  Kora::Attr::SetTemplateDescription(part_, width);
  Selectable* a = NewSelectable(part_);
  AttributePropertiesBuilder* b = Builder({a->askTag()});
  b->SetTitle("Width");
  b->SetDataType(kNumber);
  b->SetNumberValue(3.0);
  b->SetUnitTypeRef(Unit::GetTypeWithName(part_, "CentiMeter"));
  bool changed = false;
  ASSERT_EQ(b->CreateAttribute(&changed), 0);
  Attr value;
  Desc desc;
  ASSERT_TRUE(Kora::Attr::GetUserAttribute(a->askTag(), Desc("Width", Kora::Attr::Number), &value));
  ASSERT_TRUE(Kora::Attr::GetUserAttributeDesc(a->askTag(), Desc("Width", Kora::Attr::Number), &desc));
  // 3 centimetres are 30 millimetres, the part's base unit. The template's inch does not touch the
  // number or the value's own unit type, only the description's.
  EXPECT_DOUBLE_EQ(value.GetNumber(), 30.0);
  EXPECT_EQ(value.GetUnitType(), Unit::GetTypeWithName(part_, "CentiMeter"));
  EXPECT_EQ(desc.GetUnitType(), Unit::GetTypeWithName(part_, "Inch"));
}

// The unit carries the current objects' part as its context; `Units` names it and finds it by
// name or symbol in the current units context.
TEST_F(AttributeProperties, UnitsByNameInTheCurrentUnitsContext) {
  const tag_t other = NewPart();
  // The object belongs to the other part while the builder is made on the fixture's part, so the
  // context checks below can tell which of the two is used.
  Selectable* a = NewSelectable(other);
  CONTEXT_set_work_part(part_);
  AttributePropertiesBuilder* b = Builder({a->askTag()});
  EXPECT_EQ(b->GetUnits().str(), "");
  // No unit is stored yet, so the internal getter gives null, while the public one still returns a
  // reference that carries the objects' part as its context. Code using the internal getter must
  // check for null.
  EXPECT_EQ(b->GetUnitTypeRefInternal(), nullptr);
  EXPECT_EQ(b->GetUnitTypeRef().GetContext(), other);

  // The symbol kg is accepted, but the name read back is the full one, Kilogram.
  ASSERT_EQ(b->SetUnits("kg"), 0);
  EXPECT_EQ(b->GetUnits().str(), "Kilogram");
  ASSERT_NE(b->GetUnitTypeRefInternal(), nullptr);
  EXPECT_EQ(b->GetUnitTypeRefInternal()->GetContext(), other) << "the stored copy";
  EXPECT_EQ(b->GetUnitTypeRef().GetContext(), other);
  // Spaces around the name are ignored.
  ASSERT_EQ(b->SetUnits(" Gram "), 0);
  EXPECT_EQ(b->GetUnits().str(), "Gram");
  EXPECT_EQ(b->SetUnits("Furlong"), UNIT_ERR_BAD_TYPE);
  EXPECT_EQ(b->GetUnits().str(), "Gram") << "an unknown name changes nothing";
  ASSERT_EQ(b->SetUnits(""), 0);
  EXPECT_EQ(b->GetUnits().str(), "");

  // The internal pair hands the stored pointer over as it is.
  auto* held = new Unit::TypeRef(Unit::GetTypeWithName(other, "Inch"));
  b->SetUnitTypeRefInternal(held);
  // The getter returns the very same address, so the builder keeps this object and not a copy.
  // Deleting it here would leave the builder with a dangling pointer.
  EXPECT_EQ(b->GetUnitTypeRefInternal(), held);
  EXPECT_EQ(b->GetUnits().str(), "Inch");
}

TEST_F(AttributeProperties, ArrayElementsAliasesExpressionsAndReferencesAreWritten) {
  Selectable* a = NewSelectable(part_);
  const tag_t object = a->askTag();
  AttributePropertiesBuilder* b = Builder({object});
  b->SetTitle("Colour");
  b->SetDataType(kString);
  b->SetIsArray(true);
  bool changed = false;
  // Both rounds use one builder and one title, so only the array index separates the elements. The
  // second element alone is marked as a reference, to show that the mark belongs to an element and
  // not to the array.
  for (const auto& [index, text, alias] : {std::tuple{0, "red", "Signal red"}, std::tuple{1, "blue", "Sky blue"}}) {
    b->SetArrayIndex(index);
    b->SetStringValue(text);
    b->SetValueAlias(alias);
    b->SetIsReferenceType(index == 1);
    ASSERT_EQ(b->CreateAttribute(&changed), 0) << index;
    EXPECT_TRUE(changed);
  }
  ASSERT_EQ(Kora::Attr::GetUserAttributeCount(object), 2);  // one element each, nothing overwritten
  for (const auto& [index, text, alias] : {std::tuple{0, "red", "Signal red"}, std::tuple{1, "blue", "Sky blue"}}) {
    Desc element("Colour", Kora::Attr::String);
    // Without an element index the description would not say which of the two elements to read.
    element.SetElementIndex(index);
    Attr value;
    ASSERT_TRUE(Kora::Attr::GetUserAttribute(object, element, &value)) << index;
    EXPECT_EQ(value.GetString().str(), text);
    EXPECT_EQ(value.GetValueAlias().str(), alias);
    EXPECT_EQ(value.GetLocalizedValueAlias().str(), alias);
    EXPECT_EQ(value.IsReference(), index == 1);
  }

  // Delete takes the element of the index, DeleteArray the whole array.
  b->SetArrayIndex(1);
  EXPECT_EQ(b->Delete(object), 0);
  EXPECT_EQ(Kora::Attr::GetUserAttributeCount(object), 1);
  // Brings the array back to two elements for DeleteArray. The values do not matter here, only the
  // count checked afterwards.
  b->SetArrayIndex(0);
  b->CreateAttribute(&changed);
  b->SetArrayIndex(1);
  b->CreateAttribute(&changed);
  ASSERT_EQ(Kora::Attr::GetUserAttributeCount(object), 2);
  // The array index is still 1, yet both elements go: DeleteArray does not look at the index.
  EXPECT_EQ(b->DeleteArray(object), 0);
  EXPECT_EQ(Kora::Attr::GetUserAttributeCount(object), 0);

  // An expression drives a Number.
  const tag_t expression = EXP_create_number_expression(part_, "len=12", Unit::GetTypeWithName(part_, "MilliMeter"));
  AttributePropertiesBuilder* driven = Builder({object});
  driven->SetTitle("Length");
  driven->SetDataType(kNumber);
  // No number is set on this builder, so the 12 read back below can only come from the expression
  // len=12, in millimetres.
  driven->SetExpression(expression);
  ASSERT_EQ(driven->CreateAttribute(&changed), 0);
  Attr value;
  ASSERT_TRUE(Kora::Attr::GetUserAttribute(object, Desc("Length", Kora::Attr::Number), &value));
  EXPECT_EQ(value.GetExpression(), expression);
  EXPECT_DOUBLE_EQ(value.GetNumber(), 12.0);
}

// Sets the time zone for the life of the guard, then puts back what was there.
class TimeZone {
 public:
  // The old value is copied into a string before setenv, because the pointer from getenv may no
  // longer be valid after the environment changes. tzset makes the C library take up the new zone.
  // The setting is process-wide, so guards must not overlap across threads.
  explicit TimeZone(const char* zone) {
    const char* kept = std::getenv("TZ");
    had_ = kept != nullptr;
    if (had_) kept_ = kept;
    setenv("TZ", zone, 1);
    tzset();
  }
  // Runs on an early return as well, so a failed ASSERT inside the guarded block cannot leave its
  // zone to later tests.
  ~TimeZone() {
    if (had_) {
      setenv("TZ", kept_.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  // Tells a variable that was not set from one that was set to nothing: the first is removed
  // again, the second put back.
  bool had_ = false;
  std::string kept_;
};

// The item's date and time are local; the attribute holds them in UTC.
TEST_F(AttributeProperties, DatesAreWrittenInUTC) {
  struct Case {
    const char* zone;
    const char* date;
    const char* time;
    const char* utc;
  };
  // POSIX zone strings count hours west of Greenwich, so <+03>-3 is three hours ahead of UTC and
  // 10:20:30 becomes 07:20:30. <-05>5 is five hours behind: 22:30 plus 5 hours is 03:30 on the
  // next day, with the missing seconds taken as 00. The CET rows differ by season: noon is 10:00
  // UTC in July and 11:00 in January.
  const Case cases[] = {
      {"UTC", "31-Dec-2020", "10:20:30", "2020-12-31T10:20:30Z"},
      {"<+03>-3", "31-Dec-2020", "10:20:30", "2020-12-31T07:20:30Z"},
      {"<-05>5", "31-Dec-2020", "22:30", "2021-01-01T03:30:00Z"},  // into the next year
      {"CET-1CEST,M3.5.0,M10.5.0/3", "1-Jul-2021", "12:00:00", "2021-07-01T10:00:00Z"},  // summer time
      {"CET-1CEST,M3.5.0,M10.5.0/3", "1-Jan-2021", "12:00:00", "2021-01-01T11:00:00Z"},
  };
  for (const Case& c : cases) {
    Selectable* a = NewSelectable(part_);
    AttributePropertiesBuilder* b = Builder({a->askTag()});
    b->SetTitle("Released");
    b->SetDataType(JA_ATTRIBUTE_PROPERTIES_BASE_BUILDER_DataTypeOptions_Date);
    b->GetDateValue()->GetDateItem()->SetDate(Kora::UString(c.date));
    b->GetDateValue()->GetDateItem()->SetTime(c.time);
    bool changed = false;
    {
      // The guard covers only the write, after the date and time were set. The conversion to UTC
      // therefore has to use the zone in force at CreateAttribute, not the one at SetDate or
      // SetTime.
      TimeZone zone(c.zone);
      ASSERT_EQ(b->CreateAttribute(&changed), 0) << c.zone;
    }
    Attr value;
    ASSERT_TRUE(Kora::Attr::GetUserAttribute(a->askTag(), Desc("Released", Kora::Attr::Date), &value));
    EXPECT_EQ(value.GetString().str(), c.utc) << c.zone << " " << c.date;
  }
}

// A date without its day, month or year is no moment: nothing is written.
TEST_F(AttributeProperties, IncompleteDatesAreRefused) {
  // In turn: no day, neither day nor month, nothing at all, and no year.
  for (const char* date : {"Jan-2020", "2020", "", "5-Jan-"}) {
    Selectable* a = NewSelectable(part_);
    AttributePropertiesBuilder* b = Builder({a->askTag()});
    b->SetTitle("Released");
    b->SetDataType(JA_ATTRIBUTE_PROPERTIES_BASE_BUILDER_DataTypeOptions_Date);
    b->GetDateValue()->GetDateItem()->SetDate(Kora::UString(date));
    bool changed = false;
    EXPECT_EQ(b->CreateAttribute(&changed), VUVOROV_ERR_BAD_DATE) << date;
    EXPECT_FALSE(changed);
    EXPECT_EQ(Kora::Attr::GetUserAttributeCount(a->askTag()), 0) << date;
    // Committing meets the same refusal as CreateAttribute, and the count below shows that it
    // writes nothing either.
    EXPECT_EQ(CodeOf([&] { b->commit(); }), VUVOROV_ERR_BAD_DATE) << date;
    EXPECT_EQ(Kora::Attr::GetUserAttributeCount(a->askTag()), 0) << date;
  }
}

TEST_F(AttributeProperties, WritesAndDeletesLoadThePartFully) {
  Selectable* a = NewSelectable(part_);
  AttributePropertiesBuilder* b = Builder({a->askTag()});
  b->SetTitle("Grade");
  b->SetDataType(kInteger);
  b->SetIntegerValue(4);
  // Marked as not fully loaded only after the builder is set up, so the load seen below is due to
  // the write and not to the preparation.
  PART_set_fully_loaded(part_, false);
  bool changed = false;
  ASSERT_EQ(b->CreateAttribute(&changed), 0);
  EXPECT_TRUE(PART_is_part_fully_loaded(part_));
  // Marked again, because the write has just loaded the part and the delete would otherwise prove
  // nothing.
  PART_set_fully_loaded(part_, false);
  EXPECT_EQ(b->Delete(a->askTag()), 0);
  EXPECT_TRUE(PART_is_part_fully_loaded(part_));
}

TEST_F(AttributeProperties, ApplyUnitsRunsTheFullValidation) {
  // The value check of the validation refuses a new value for a locked attribute, units only or not.
  Selectable* a = NewSelectable(part_);
  const Desc length("Length", Kora::Attr::Number);
  // The locked attribute holds 5 millimetres and the builder offers 7 metres. ApplyUnits would
  // write only the unit, but validation compares the values as well, and the change from 5 to 7 is
  // enough for a refusal.
  Kora::Attr::SetUserAttribute(a->askTag(), length, Attr::MakeNumber(5.0, Unit::GetTypeWithName(part_, "MilliMeter")));
  Kora::Attr::SetUserAttributeLocked(a->askTag(), length, true);
  AttributePropertiesBuilder* b = Builder({a->askTag()});
  b->SetTitle("Length");
  b->SetDataType(kNumber);
  b->SetNumberValue(7.0);
  b->SetUnitTypeRef(Unit::GetTypeWithName(part_, "Meter"));
  // Starts out true so that a stray write of false would show: on a refusal the flag is left
  // alone, so callers must look at the returned code first.
  bool changed = true;
  EXPECT_EQ(b->ApplyUnits(&changed), ATTR_ERR_LOCKED);
  EXPECT_TRUE(changed);  // untouched
}

TEST_F(AttributeProperties, ApplyUnitsWithoutTheAttributeWritesNothing) {
  Selectable* a = NewSelectable(part_);
  AttributePropertiesBuilder* b = Builder({a->askTag()});
  b->SetTitle("Length");
  b->SetDataType(kNumber);
  // With no Length on the object the call succeeds and leaves the flag as it was. This differs
  // from CreateAttribute with nothing to change, which sets it to false, so a caller should
  // initialize the flag itself.
  bool changed = true;
  EXPECT_EQ(b->ApplyUnits(&changed), 0);
  EXPECT_TRUE(changed);  // untouched
  EXPECT_EQ(Kora::Attr::GetUserAttributeCount(a->askTag()), 0);
}

TEST_F(AttributeProperties, DeleteRefusesLockedAndProtectedAttributes) {
  // Two templates set up the two kinds of protection: Owner is owned by the system, Revision is
  // based on data management. Plain has no template, so only its lock counts.
  Kora::Attr::TemplateDescription system;
  system.title = "Owner";
  system.system_owned = true;
  Kora::Attr::SetTemplateDescription(part_, system);
  Kora::Attr::TemplateDescription pdm;
  pdm.title = "Revision";
  pdm.pdm_based = true;
  Kora::Attr::SetTemplateDescription(part_, pdm);
  struct Case {
    const char* title;
    bool locked, stale;
    int code;
  };
  // Owner is refused even without a lock. The two Revision rows differ only in stale: the same
  // locked attribute is refused while up to date and deleted once it is out of date.
  const Case cases[] = {
      {"Plain", false, false, 0},
      {"Plain", true, false, VUVOROV_ERR_LOCKED},
      {"Owner", false, false, VUVOROV_ERR_LOCKED},
      {"Revision", true, false, VUVOROV_ERR_LOCKED},
      {"Revision", true, true, 0},  // stale in data management: goes whatever its lock
  };
  for (const Case& c : cases) {
    Selectable* a = NewSelectable(part_);
    Attr value = Attr::MakeString("x");
    value.SetOutOfDate(c.stale);
    Kora::Attr::SetUserAttribute(a->askTag(), Desc(c.title, Kora::Attr::String), value);
    Kora::Attr::SetUserAttributeLocked(a->askTag(), Desc(c.title, Kora::Attr::String), c.locked);
    AttributePropertiesBuilder* b = Builder({a->askTag()});
    b->SetTitle(c.title);
    b->SetDataType(kString);
    EXPECT_EQ(b->Delete(a->askTag()), c.code) << c.title << c.locked << c.stale;
    // A refused delete must leave the attribute in place, so the count is 1 for every code other
    // than 0.
    EXPECT_EQ(Kora::Attr::GetUserAttributeCount(a->askTag()), c.code == 0 ? 0 : 1) << c.title;
  }
}

TEST_F(AttributeProperties, UndoRestoresThePropertiesButNotTheUnits) {
  AttributePropertiesBuilder* b = Builder({});
  // Set outside the undone step, so these are the values the undo has to bring back.
  b->SetTitle("Mass");
  b->SetDataType(kNumber);
  b->SetNumberValue(1.5);
  ChangeThenUndo([&] {
    b->SetTitle("Density");
    b->SetCategory("Physical");
    b->SetDataType(kString);
    b->SetNumberValue(7.0);
    b->SetStringValue("heavy");
    b->SetIsArray(true);
    // The one change in the step that outlives the undo: the check at the end still finds
    // Kilogram.
    b->SetUnitTypeRef(Unit::GetTypeWithName(part_, "Kilogram"));
  });
  EXPECT_EQ(b->GetTitle().str(), "Mass");
  EXPECT_EQ(b->GetCategory().str(), "");
  EXPECT_EQ(b->GetDataType(), kNumber);
  EXPECT_DOUBLE_EQ(b->GetNumberValue(), 1.5);
  EXPECT_EQ(b->GetStringValue().str(), "");
  EXPECT_FALSE(b->GetIsArray());
  EXPECT_EQ(b->GetUnitTypeRef(), Unit::GetTypeWithName(part_, "Kilogram"));
}

TEST_F(AttributeProperties, LockedNumbersMayChangeOnlyTheirUnits) {
  const Unit::TypeRef kg = Unit::GetTypeWithName(part_, "Kilogram");
  const Unit::TypeRef g = Unit::GetTypeWithName(part_, "Gram");
  using Kora::Vuvorov::AttributePropertiesBaseBuilder;
  // A locked number may be set only if the number is the same and the unit type differs. 2 and 2
  // are compared as stored, without conversion between kilogram and gram.
  EXPECT_TRUE(AttributePropertiesBaseBuilder::CanLockedAttributeBeSet(Attr::MakeNumber(2, kg), Attr::MakeNumber(2, g)));
  EXPECT_FALSE(AttributePropertiesBaseBuilder::CanLockedAttributeBeSet(Attr::MakeNumber(2, kg), Attr::MakeNumber(3, g)));
  // Same number and same unit: with no change of unit there is nothing a locked attribute may
  // accept.
  EXPECT_FALSE(AttributePropertiesBaseBuilder::CanLockedAttributeBeSet(Attr::MakeNumber(2, kg), Attr::MakeNumber(2, kg)));
  // A locked number that has no unit cannot be given one this way, even with the same value.
  EXPECT_FALSE(AttributePropertiesBaseBuilder::CanLockedAttributeBeSet(Attr::MakeNumber(2), Attr::MakeNumber(2, g)));
  EXPECT_FALSE(AttributePropertiesBaseBuilder::CanLockedAttributeBeSet(Attr::MakeString("a"), Attr::MakeString("a")));
}

}  // namespace
}  // namespace builders_test
