// Attribute templates of a part, locked attributes, the check of attribute writes, behaviour
// keys, functions declared by name, builders of no part and the null date.
#include <kora/attr.h>
#include <kora/attr_templates.h>
#include <kora/dm_transaction.h>
#include <kora/pdm_effectivity.h>
#include <kora/jax_builder.h>
#include <kora/om_functions.h>
#include <kora/timer.h>

#include "om_test_support.h"

namespace omtest {
namespace {

using Kora::Attr::Attr;
using Kora::Attr::Desc;
namespace Unit = Kora::Part::Unit;

// Most tests write a template or an attribute to the fixture's part and read it back through
// another function, with titles and aliases in a different case to show that case is ignored.
// Templates belong to the part, while attributes sit on the part's attribute holder, and a
// template limits which attributes that holder may take. The remaining tests cover scoped objects
// that nest, such as transactions and behaviour keys, and small services such as functions
// declared by name.
class AttrTemplates : public OmFixture {};

// Twice and Thrice have the same signature, so the result alone, 10 or 15 for an argument of 5,
// tells which of them is declared at the moment.
int Twice(int x) { return 2 * x; }
int Thrice(int x) { return 3 * x; }

TEST_F(AttrTemplates, TemplatesOfAPartByTitleAndUndo) {
  Kora::Attr::TemplateDescription mass;
  mass.title = "Mass";
  mass.type = Kora::Attr::Number;
  mass.unit = Unit::GetTypeWithName(part_, "Kilogram");
  mass.system_owned = true;
  Kora::Attr::SetTemplateDescription(part_, mass);
  Kora::Attr::TemplateDescription found;
  ASSERT_TRUE(Kora::Attr::FindTemplateDescription(part_, "MASS", Kora::Attr::AnyType, &found));
  EXPECT_EQ(found.type, Kora::Attr::Number);
  EXPECT_EQ(found.unit, mass.unit);
  EXPECT_TRUE(found.system_owned);
  EXPECT_FALSE(found.no_delete);
  // A title is not enough: the template is a Number, so asking for a String of the same title
  // finds nothing.
  EXPECT_FALSE(Kora::Attr::FindTemplateDescription(part_, "Mass", Kora::Attr::String, &found));

  Widget* w = NewWidget();
  // The holder may be any object in the part, here a widget, or the part itself; both lead to the
  // part's templates.
  EXPECT_TRUE(Kora::Attr::FindTemplateOfHolder(w->askTag(), "Mass", Kora::Attr::Number, &found));
  EXPECT_TRUE(Kora::Attr::FindTemplateOfHolder(part_, "Mass", Kora::Attr::Number, &found));

  const int mark = UNDO_QK_set_mark(UNDO_QK_visible, "t");
  mass.type = Kora::Attr::String;
  // The unit has to be cleared together with the change to String, because a String template with
  // a unit is refused, as the end of this test shows.
  mass.unit = Unit::TypeRef();
  Kora::Attr::SetTemplateDescription(part_, mass);  // replaces the one of that title
  EXPECT_EQ(Kora::Attr::ListTemplateDescriptions(part_).size(), 1u);
  ASSERT_EQ(UNDO_QK_undo_to_mark(mark), 0);
  // Found as a Number again, so the undo brought back the replaced template and did not merely
  // drop the new one.
  ASSERT_TRUE(Kora::Attr::FindTemplateDescription(part_, "Mass", Kora::Attr::AnyType, &found));
  EXPECT_EQ(found.type, Kora::Attr::Number);
  EXPECT_TRUE(Kora::Attr::RemoveTemplateDescription(part_, "mass"));
  EXPECT_TRUE(Kora::Attr::ListTemplateDescriptions(part_).empty());

  Kora::Attr::TemplateDescription bad;
  bad.title = "Bad";
  bad.type = Kora::Attr::String;
  bad.unit = Unit::GetTypeWithName(part_, "Kilogram");
  try {
    Kora::Attr::SetTemplateDescription(part_, bad);
    // FAIL records the failure and returns from the test, so a missing exception is not mistaken
    // for the expected one.
    FAIL();
  } catch (const Kora::Error::Exception& e) {
    EXPECT_EQ(e.askCode(), ATTR_ERR_BAD_UNIT);
  }
}

TEST_F(AttrTemplates, LockedAttributesKeepTheirValueAndTheCheckSaysWhy) {
  // User attributes are kept on the part's attribute holder, not on the part's own tag.
  const tag_t holder = PART_ask_part_attribute(part_);
  const Desc grade("Grade", Kora::Attr::Integer);
  Kora::Attr::SetUserAttribute(holder, grade, Attr::MakeInteger(3));
  ASSERT_TRUE(Kora::Attr::SetUserAttributeLocked(holder, grade, true));
  EXPECT_TRUE(Kora::Attr::IsUserAttributeLocked(holder, grade));
  // A write to a locked attribute does not throw. It reports no change, so a caller who wants the
  // reason has to ask CheckUserAttribute, which answers ATTR_ERR_LOCKED for the same value 4.
  EXPECT_FALSE(Kora::Attr::SetUserAttribute(holder, grade, Attr::MakeInteger(4)).Changed());
  Attr value;
  ASSERT_TRUE(Kora::Attr::GetUserAttribute(holder, grade, &value));
  EXPECT_EQ(value.GetInteger(), 3);

  Kora::Attr::TemplateDescription finish;
  finish.title = "Finish";
  finish.type = Kora::Attr::String;
  // No Finish attribute is ever written, so the conflict expected for it below can only come from
  // this template.
  Kora::Attr::SetTemplateDescription(part_, finish);
  struct Case {
    tag_t holder;
    Desc desc;
    Attr value;
    int code;
  };
  // The two type errors differ. ATTR_ERR_TYPE_CONFLICT means that the title already has another
  // type, from an attribute or a template; ATTR_ERR_BAD_TYPE means that the value does not fit its
  // own description, as a number given for a String.
  const Case cases[] = {
      {holder, grade, Attr::MakeInteger(3), 0},  // the locked value itself
      {holder, grade, Attr::MakeInteger(4), ATTR_ERR_LOCKED},
      {holder, Desc("Grade", Kora::Attr::String), Attr::MakeString("x"), ATTR_ERR_TYPE_CONFLICT},
      {holder, Desc("Finish", Kora::Attr::Integer), Attr::MakeInteger(1), ATTR_ERR_TYPE_CONFLICT},  // its template
      {holder, Desc("", Kora::Attr::String), Attr::MakeString("x"), ATTR_ERR_BAD_TITLE},
      {holder, Desc("Size", Kora::Attr::String), Attr::MakeNumber(1.0), ATTR_ERR_BAD_TYPE},
      {NULL_TAG, Desc("Size", Kora::Attr::String), Attr::MakeString("x"), ATTR_ERR_BAD_HOLDER},
      {holder, Desc("Size", Kora::Attr::String), Attr::MakeString("x"), 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Kora::Attr::CheckUserAttribute(c.holder, c.desc, c.value), c.code) << c.desc.GetTitle().str();
  }
}

TEST_F(AttrTemplates, TitlesOfAnAliasDataManagementOnesApart) {
  for (const char* title : {"Old", "New", "Other"}) {
    Kora::Attr::TemplateDescription t;
    t.title = title;
    // Old and New share one alias and Other has its own, so a search for the shared alias must
    // return two of the three.
    t.alias = std::string(title) == "Other" ? "X" : "EFF";
    t.pdm_based = std::string(title) == "New";
    Kora::Attr::SetTemplateDescription(part_, t);
  }
  std::vector<Kora::UString> titles, pdm;
  // The first list takes every title of the alias and the second only those of data management, so
  // New is in both.
  Kora::Attr::GetTitlesFromAlias(PART_ask_part_attribute(part_), "eff", &titles, &pdm);
  EXPECT_EQ(titles, (std::vector<Kora::UString>{"Old", "New"}));
  EXPECT_EQ(pdm, std::vector<Kora::UString>{"New"});
}

TEST_F(AttrTemplates, TransactionsNestAndTheMarkListResets) {
  {
    Kora::DataManagement::Transaction outer("outer");
    // Names are listed in the order of opening. At the closing brace inner is destroyed before
    // outer, as C++ does with locals, so the transactions close in the reverse order.
    Kora::DataManagement::Transaction inner("inner");
    EXPECT_EQ(Kora::DataManagement::Transaction::OpenNames(), (std::vector<std::string>{"outer", "inner"}));
  }
  EXPECT_TRUE(Kora::DataManagement::Transaction::OpenNames().empty());
  UNDO_QK_set_mark(UNDO_QK_visible, "a");
  // Resetting drops the mark set just before, which brings the count to 0, and keeps the name
  // given here as that of the last reset.
  UNDO_QK_reset_mark_list("Rename");
  EXPECT_EQ(UNDO_QK_ask_mark_count(), 0);
  EXPECT_STREQ(UNDO_QK_ask_last_reset_name(), "Rename");
}

TEST_F(AttrTemplates, EffectivityTableBuildersBelongToTheirRootPart) {
  // Without a root part there is nothing to own the builder, and the factory answers null.
  EXPECT_EQ(Kora::PDM::EffectivityTableBuilderFactory::Create(NULL_TAG, NULL_TAG, "", ""), nullptr);
  Kora::PDM::EffectivityTableBuilder* b = Kora::PDM::EffectivityTableBuilderFactory::Create(part_, NULL_TAG, "1-5", "");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(OM_ask_owning_part(b), part_);
  // The text given to the factory comes back as the validation basis; the formula is set
  // separately below.
  EXPECT_EQ(b->GetValidationBasis().str(), "1-5");
  b->SetFormula("1-15");
  EXPECT_EQ(b->GetFormula().str(), "1-15");
}

TEST_F(AttrTemplates, BehaviourKeysNest) {
  EXPECT_EQ(Kora::Attr::BehaviorCustomizationUsage::Current(), Kora::Attr::BehaviorCustomizationKey_Default);
  {
    Kora::Attr::BehaviorCustomizationUsage outer(Kora::Attr::BehaviorCustomizationKey_Pdm);
    {
      // Each usage object puts its key in force for as long as it lives and then brings back the
      // one before it. After the inner block that is Pdm, not the default.
      Kora::Attr::BehaviorCustomizationUsage inner(Kora::Attr::BehaviorCustomizationKey_PartCreation);
      EXPECT_EQ(Kora::Attr::BehaviorCustomizationUsage::Current(), Kora::Attr::BehaviorCustomizationKey_PartCreation);
    }
    EXPECT_EQ(Kora::Attr::BehaviorCustomizationUsage::Current(), Kora::Attr::BehaviorCustomizationKey_Pdm);
  }
  EXPECT_EQ(Kora::Attr::BehaviorCustomizationUsage::Current(), Kora::Attr::BehaviorCustomizationKey_Default);
}

TEST_F(AttrTemplates, AttributeSourcesOfAnObjectAreItselfByDefault) {
  Widget* w = NewWidget();
  std::vector<Kora::OM::Object*> sources;
  // The 0 is a status, not a count: the list holds one source, the widget itself.
  EXPECT_EQ(w->GetAttributeSourceObjects(&sources), 0);
  EXPECT_EQ(sources, std::vector<Kora::OM::Object*>{w});
}

TEST_F(AttrTemplates, FunctionsDeclaredByName) {
  EXPECT_EQ(OM_ask_declared_function("attr_templates_test_fn"), nullptr);
  // The function is stored under a general pointer type and must be cast back to its true type
  // before the call, since a call through any other type is undefined. The template argument below
  // names that type.
  OM_declare_function("attr_templates_test_fn", reinterpret_cast<OM_declared_fn_t>(&Twice));
  EXPECT_EQ(OM_declared_function<int (*)(int)>("attr_templates_test_fn")(5), 10);
  // A later declaration of a name takes the place of the earlier one, while the declaration count
  // goes on rising.
  OM_declare_function("attr_templates_test_fn", reinterpret_cast<OM_declared_fn_t>(&Thrice));
  EXPECT_EQ(OM_declared_function<int (*)(int)>("attr_templates_test_fn")(5), 15);
  EXPECT_EQ(OM_ask_declaration_count("attr_templates_test_fn"), 2);
  try {
    OM_declare_function(nullptr, reinterpret_cast<OM_declared_fn_t>(&Twice));
    FAIL();
  } catch (const Kora::Error::Exception& e) {
    EXPECT_EQ(e.askCode(), OM_ERR_BAD_ARGUMENT);
  }
}

TEST_F(AttrTemplates, NullDateIsNoCalendarDate) {
  EXPECT_TRUE(DATE_is_null_date(null_date));
  date_s day;
  day.year = 2020;
  // January is 0, so a zero month alone must not make a date count as null.
  day.month = 0;  // 1 January
  day.day = 1;
  EXPECT_FALSE(DATE_is_null_date(day));
  EXPECT_FALSE(DATE_is_null_date(CLOCK_ask_date_time()));
}

}  // namespace
}  // namespace omtest
