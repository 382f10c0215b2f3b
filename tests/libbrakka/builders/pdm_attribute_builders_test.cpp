// The PDM attribute properties builders: titles reached through aliases (read, checked and
// written under one title), the validation codes, the refusals of deletion, an empty set of
// attribute objects, the effectivity table builder, and the part creation object builder.
#include <kora/attr.h>
#include <kora/attr_templates.h>
#include <kora/dm_precreation.h>
#include <kora/part_attribute.h>
#include <kora/part_state.h>
#include <vuvorov_pdm_attribute_properties.h>

#include <functional>
#include <utility>

#include "builders_support.h"

namespace builders_test {
namespace {

using Kora::Attr::Attr;
using Kora::Attr::Desc;
using Kora::PDM::EffectivityAttributePropertiesBuilder;
using Kora::PDM::EffectivityAttributePropertiesBuilderFactory;

// The tests write and read attributes on one object, the attribute holder of the fixture's part,
// so a value left there by one builder is seen by the next builder in the same test.
class PdmAttributeBuilders : public BuilderFixture {
 protected:
  // Builders, locks and lookups all take this tag. A lookup on part_ itself would address another
  // object than the one the builder was given.
  tag_t holder() const { return PART_ask_part_attribute(part_); }
  // Each call makes a new builder on the single holder, so no title or value carries over from an
  // earlier one. The tag array ends with this call, yet the builder still reports the holder
  // afterwards, as the group check in the table builder test shows.
  EffectivityAttributePropertiesBuilder* Builder() {
    const tag_t tags[] = {holder()};
    return EffectivityAttributePropertiesBuilderFactory::Create(part(), 1, tags);
  }
  // Registers a template on the part that the builder's title is resolved against. The three flags
  // are positional: pdm, then system_owned, then no_delete. Template("Fixed", "", false, false,
  // true) therefore sets no_delete alone.
  void Template(const char* title, const char* alias, bool pdm, bool system_owned = false, bool no_delete = false) {
    Kora::Attr::TemplateDescription t;
    t.title = title;
    t.alias = alias;
    t.pdm_based = pdm;
    t.system_owned = system_owned;
    t.no_delete = no_delete;
    Kora::Attr::SetTemplateDescription(part_, t);
  }
};

TEST_F(PdmAttributeBuilders, AnAliasIsReadCheckedAndWrittenUnderOneTitle) {
  // Both templates claim the alias EFF, and the one outside data management is registered first. A
  // resolver that took the first match would answer LegacyEffectivity, so the expected Effectivity
  // shows that the pdm flag decides and not the order.
  Template("LegacyEffectivity", "EFF", false);
  Template("Effectivity", "EFF", true);
  EffectivityAttributePropertiesBuilder* b = Builder();
  EXPECT_EQ(Owned(b->ask_journal_class_name()), "QVOpen.PDM.EffectivityAttributePropertiesBuilder");
  // The builder is given the alias and keeps it for the whole test, so each later call has to
  // resolve it again to reach Effectivity.
  b->SetTitle("EFF");
  b->SetStringValue("Unit 1-15");
  b->SetDisplayValue("Units 1 to 15");
  b->SetCategory("PDM");
  EXPECT_EQ(b->ResolveTitle(holder()).str(), "Effectivity");  // the data-management title first
  bool changed = false;
  ASSERT_EQ(b->CreateAttribute(&changed), 0);
  EXPECT_TRUE(changed);
  Attr value;
  ASSERT_TRUE(Kora::Attr::GetUserAttribute(holder(), Desc("PDM", "Effectivity", Kora::Attr::String), &value));
  EXPECT_EQ(value.GetString().str(), "Unit 1-15");
  EXPECT_EQ(value.GetValueAlias().str(), "Units 1 to 15");  // the display value goes with it

  // A new display value alone is a change.
  b->SetDisplayValue("Units one to fifteen");
  ASSERT_EQ(b->CreateAttribute(&changed), 0);
  EXPECT_TRUE(changed);
  // This lookup leaves out the category that the first one named, and still finds the same
  // attribute.
  ASSERT_TRUE(Kora::Attr::GetUserAttribute(holder(), Desc("Effectivity", Kora::Attr::String), &value));
  EXPECT_EQ(value.GetValueAlias().str(), "Units one to fifteen");

  // Validation checks the title the write goes to: its lock is what refuses the new text.
  Kora::Attr::SetUserAttributeLocked(holder(), Desc("Effectivity", Kora::Attr::String), true);
  b->SetStringValue("Unit 2-15");
  // The lock is on Effectivity while the builder's title is still EFF, so this code can only come
  // back if validation resolves the alias just as the write does. The write then reports the same
  // code instead of a different one.
  EXPECT_EQ(b->validate_nothrow(), ATTR_ERR_LOCKED);
  EXPECT_EQ(b->CreateAttribute(&changed), ATTR_ERR_LOCKED);
}

TEST_F(PdmAttributeBuilders, ValidationCodes) {
  struct Case {
    const char* title;
    const char* value;
    int code;
  };
  // A title is only demanded once there is a value: both empty gives 0, while an empty title with
  // "Unit 1" gives VUVOROV_ERR_NO_TITLE. A leading dollar sign is refused even though the title is
  // not empty.
  for (const Case& c : {Case{"", "", 0}, Case{"", "Unit 1", VUVOROV_ERR_NO_TITLE},
                        Case{"$EFF", "Unit 1", VUVOROV_ERR_DOLLAR_TITLE}, Case{"EFF", "Unit 1", 0}}) {
    EffectivityAttributePropertiesBuilder* b = Builder();
    b->SetTitle(c.title);
    b->SetStringValue(c.value);
    EXPECT_EQ(b->validate_nothrow(), c.code) << c.title << "/" << c.value;
  }
  EffectivityAttributePropertiesBuilder* b = Builder();
  // Starts as true so that the check below proves the call resets the flag when it has nothing to
  // write. The count of 0 also shows that the validations above stored nothing on the holder.
  bool changed = true;
  EXPECT_EQ(b->CreateAttribute(&changed), 0);
  EXPECT_FALSE(changed);
  EXPECT_EQ(Kora::Attr::GetUserAttributeCount(holder()), 0);
}

TEST_F(PdmAttributeBuilders, DeletionRefusalsInTheirOrder) {
  // One template for each rule: Owner is system-owned, Fixed may not be deleted, Released is based
  // on data management. Plain gets none, so its lock alone decides its case.
  Template("Owner", "", false, true);
  Template("Fixed", "", false, false, true);
  Template("Released", "", true);
  struct Case {
    const char* title;
    bool locked, stale;
    int code;
  };
  // Each row sets the conditions of one rule, and the first row sets two at once to fix which code
  // is reported. Plain appears twice, locked and unlocked, to show that the lock makes the
  // difference.
  const Case cases[] = {
      {"Owner", true, false, VUVOROV_ERR_SYSTEM_OWNED},  // system-owned wins over locked
      {"Plain", true, false, VUVOROV_ERR_DELETE_LOCKED},
      {"Fixed", false, false, VUVOROV_ERR_MAY_NOT_DELETE},
      {"Released", true, true, 0},  // stale in data management: goes whatever its lock
      {"Plain", false, false, 0},
  };
  for (const Case& c : cases) {
    Attr value = Attr::MakeString("x");
    value.SetOutOfDate(c.stale);
    const Desc desc(c.title, Kora::Attr::String);
    Kora::Attr::SetUserAttribute(holder(), desc, value);
    // The lock is applied after the value is in place, so that it affects the deletion under test
    // and not the preparation of the case.
    Kora::Attr::SetUserAttributeLocked(holder(), desc, c.locked);
    EffectivityAttributePropertiesBuilder* b = Builder();
    b->SetTitle(c.title);
    EXPECT_EQ(b->Delete(holder()), c.code) << c.title;
    // The attribute must survive exactly when a code was returned. For the locked Owner the code
    // is nonzero and it is still found; for the stale Released the code is 0 and it is gone.
    EXPECT_EQ(Kora::Attr::GetUserAttribute(holder(), desc, nullptr), c.code != 0) << c.title;
    // Unlocking and removing restores an empty holder for the next row. Refused rows leave their
    // attribute behind, and the second Plain row must not inherit the first one's lock.
    Kora::Attr::SetUserAttributeLocked(holder(), desc, false);
    Kora::Attr::RemoveUserAttribute(holder(), desc);
  }
}

// An empty set of attribute objects, or a new selection that makes no group, leaves no attribute
// objects: nothing is written to an object selected before.
TEST_F(PdmAttributeBuilders, DroppedObjectsAreNotWritten) {
  const tag_t none[] = {NULL_TAG};
  // Two ways to lose the objects: setting an empty list directly, and initializing again with a
  // count of 1 whose only tag is null. The second lambda captures the array by reference, which is
  // fine as the array outlives the loop.
  const std::pair<const char*, std::function<void(EffectivityAttributePropertiesBuilder*)>> drops[] = {
      {"empty set", [](EffectivityAttributePropertiesBuilder* b) { b->SetAttributeObjects({}); }},
      {"no group", [&none](EffectivityAttributePropertiesBuilder* b) { b->InitializeObjects(1, none); }},
  };
  for (const auto& [label, drop] : drops) {
    SCOPED_TRACE(label);
    EffectivityAttributePropertiesBuilder* b = Builder();
    // Confirms that there was an object to lose; without it, a builder that never had one would
    // pass too.
    ASSERT_EQ(b->GetNumAttributeObjects(), 1);
    drop(b);
    EXPECT_EQ(b->GetNumAttributeObjects(), 0);
    // Title and value are valid here, so validation is no reason to skip the write. Only the
    // missing objects explain that nothing changes, and that still counts as success.
    b->SetTitle("EFF");
    b->SetStringValue("Unit 1");
    bool changed = true;
    EXPECT_EQ(b->CreateAttribute(&changed), 0);
    EXPECT_FALSE(changed);
    EXPECT_EQ(Kora::Attr::GetUserAttributeCount(holder()), 0);
  }
}

TEST_F(PdmAttributeBuilders, TableBuilderOfTheRootPartAndGroups) {
  EffectivityAttributePropertiesBuilder* b = Builder();
  ASSERT_NE(b->GetSelectedObjects(), nullptr);
  ASSERT_EQ(b->GetNumAttributePropertiesObjects(), 1);
  EXPECT_EQ(b->GetAttributePropertiesObjectElem(0)->GetObjects(), std::vector<tag_t>{holder()});
  const tag_t root = Kora::Part::Context::GetActiveRootPartTag();
  // The table builder is checked only when a root part is active, because its root part is
  // compared with that tag.
  if (root != NULL_TAG) {
    ASSERT_NE(b->GetEffectivityTableBuilder(), nullptr);
    EXPECT_EQ(b->GetEffectivityTableBuilder()->GetRootPart(), root);
    EXPECT_EQ(b->GetEffectivityTableBuilder()->GetFormula().str(), "");
  }
  // The tag is taken before the builder is deleted, since the builder cannot be asked afterwards.
  // That it no longer leads to an object shows that the groups are deleted together with their
  // builder.
  const tag_t group = b->GetAttributePropertiesObjectElem(0)->askTag();
  OM_delete_object(b);
  EXPECT_EQ(TAG_ask_pointer_of_tag(group), nullptr);
}

TEST_F(PdmAttributeBuilders, PartCreationObjectBuilderWorksAsTheBaseBuilder) {
  const tag_t to_make = Kora::DataManagement::PreCreation::CreatePartCreationObject("PRT-1")->askTag();
  auto* b = Kora::PDM::PartCreationObjectAttributePropertiesBuilderFactory::Create(to_make);
  EXPECT_EQ(Owned(b->ask_journal_class_name()), "QVOpen.PDM.PartCreationObjectAttributePropertiesBuilder");
  // The creation object stands outside any part, so the builder, and the date value inside it,
  // must report no owning part. The selection list is null here, unlike in the effectivity
  // builder, yet there is still one attribute object to write to.
  EXPECT_TRUE(b->HasNoOwningPart());
  EXPECT_EQ(b->GetSelectedObjects(), nullptr);
  ASSERT_NE(b->GetDateValue(), nullptr);
  EXPECT_TRUE(b->GetDateValue()->HasNoOwningPart());
  ASSERT_EQ(b->GetNumAttributeObjects(), 1);
  b->SetTitle("Project");
  b->SetDataType(JA_ATTRIBUTE_PROPERTIES_BASE_BUILDER_DataTypeOptions_String);
  b->SetStringValue("Falcon");
  bool changed = false;
  ASSERT_EQ(b->CreateAttribute(&changed), 0);
  Attr value;
  // The value is looked up on the creation object itself, which shows that the write went there
  // and not to the holder of a part.
  ASSERT_TRUE(Kora::Attr::GetUserAttribute(to_make, Desc("Project", Kora::Attr::String), &value));
  EXPECT_EQ(value.GetString().str(), "Falcon");
  EXPECT_EQ(b->Delete(to_make), 0);
}

// Only a part creation object is given such a builder: a part, its attribute holder or no object
// is refused before any builder is made.
TEST_F(PdmAttributeBuilders, APartCreationObjectBuilderIsMadeOnlyForAPartCreationObject) {
  // Counts the existing builders of this class, so the test can tell a refusal made up front from
  // one that leaves a half-made builder behind.
  const auto builders = [] {
    return OM_ask_objects_of_class(Kora::PDM::PartCreationObjectAttributePropertiesBuilderClassId, false).size();
  };
  // The holder and the part are real objects of the wrong kind, and the null tag is no object at
  // all; all three must end in the same code. The count is checked after each one, so a leftover
  // is reported with the tag that caused it.
  for (const tag_t tag : {holder(), part_, NULL_TAG}) {
    EXPECT_EQ(CodeOf([&] { Kora::PDM::PartCreationObjectAttributePropertiesBuilderFactory::Create(tag); }),
              OM_ERR_BAD_ARGUMENT)
        << tag;
    EXPECT_EQ(builders(), 0u) << tag;
  }
}

}  // namespace
}  // namespace builders_test
