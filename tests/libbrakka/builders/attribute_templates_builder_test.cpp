// The attribute templates builder: its validation codes, the template it writes (value data,
// duplicates, units, switches and keys), edits in place, deletion, the catalogue operations and
// undo of its properties.
#include <kora/attr.h>
#include <kora/attr_catalog.h>
#include <kora/om.h>
#include <vuvorov_attribute_templates.h>

#include <cstdio>
#include <functional>
#include <string>
#include <unistd.h>

#include "builders_support.h"

namespace builders_test {
namespace {

using Kora::UString;
using Kora::Vuvorov::AttributeTemplatesBuilder;
namespace Attr = Kora::Attr;
namespace Unit = Kora::Part::Unit;

constexpr int kNull = JA_ATTRIBUTE_PROPERTIES_BASE_BUILDER_DataTypeOptions_Null;
constexpr int kInteger = JA_ATTRIBUTE_PROPERTIES_BASE_BUILDER_DataTypeOptions_Integer;
constexpr int kNumber = JA_ATTRIBUTE_PROPERTIES_BASE_BUILDER_DataTypeOptions_Number;
constexpr int kString = JA_ATTRIBUTE_PROPERTIES_BASE_BUILDER_DataTypeOptions_String;
constexpr int kDate = JA_ATTRIBUTE_PROPERTIES_BASE_BUILDER_DataTypeOptions_Date;
constexpr int kList = JA_ATTRIBUTE_TEMPLATES_BUILDER_ConstraintOptions_List;
constexpr int kLower = JA_ATTRIBUTE_TEMPLATES_BUILDER_ConstraintOptions_LowerLimit;
constexpr int kBoth = JA_ATTRIBUTE_TEMPLATES_BUILDER_ConstraintOptions_UpperAndLowerLimit;

class AttributeTemplates : public BuilderFixture {
 protected:
  void SetUp() override {
    BuilderFixture::SetUp();
    Attr::Catalog::Clear();
  }
  void TearDown() override {
    Attr::Catalog::Clear();
    BuilderFixture::TearDown();
  }
  AttributeTemplatesBuilder* NewBuilder(const char* title, int type) {
    AttributeTemplatesBuilder* b = Kora::Vuvorov::AttributeTemplatesBuilderFactory::Create(part());
    b->SetTitle(UString(title));
    b->SetDataType(type);
    if (type == kNumber) b->SetUnitTypeRef(Unit::GetTypeWithName(part_, "Meter"));
    return b;
  }
  void PutTemplate(const char* title, int host_type, const char* alias = "", bool pdm = false) {
    Attr::TemplateDescription d;
    d.title = UString(title);
    d.type = host_type;
    d.alias = UString(alias);
    d.pdm_based = pdm;
    if (host_type == Attr::Number) d.unit = Unit::GetTypeWithName(part_, "Kilogram");
    Attr::SetTemplateDescription(part_, d);
  }
  Attr::TemplateDescription Stored(const char* title) {
    Attr::TemplateDescription d;
    EXPECT_TRUE(Attr::FindTemplateDescription(part_, UString(title), Attr::AnyType, &d)) << title;
    return d;
  }
};

void SetList(AttributeTemplatesBuilder* b, int type, std::initializer_list<const char*> texts) {
  int i = 0;
  for (const char* t : texts) {
    if (type == kInteger) b->SetNthValueInIntegerList(i, UString(t));
    if (type == kNumber) b->SetNthValueInNumberList(i, UString(t));
    if (type == kString) b->SetNthValueInStringList(i, UString(t));
    ++i;
  }
}

TEST_F(AttributeTemplates, ValidationCodes) {
  struct Case {
    const char* name;
    std::function<void(AttributeTemplatesBuilder*)> fill;
    int type;
    int code;
  };
  const Case cases[] = {
      {"empty title", [](AttributeTemplatesBuilder* b) { b->SetTitle(UString()); }, kString, 512003},
      {"dollar title", [](AttributeTemplatesBuilder* b) { b->SetTitle(UString("$Cost")); }, kString, 512005},
      {"integer list with a non-integer", [](AttributeTemplatesBuilder* b) {
         b->SetConstraint(kList);
         SetList(b, kInteger, {"5", "", "x"});
         b->SetDefaultInteger(5);
       }, kInteger, 512088},
      {"integer default not listed", [](AttributeTemplatesBuilder* b) {
         b->SetConstraint(kList);
         SetList(b, kInteger, {"5", "6"});
         b->SetDefaultInteger(7);
       }, kInteger, 512043},
      {"integer list empty", [](AttributeTemplatesBuilder* b) { b->SetConstraint(kList); }, kInteger, 512043},
      {"integer below its lower limit", [](AttributeTemplatesBuilder* b) {
         b->SetConstraint(kBoth);
         b->SetMinInteger(2);
         b->SetMaxInteger(9);
         b->SetDefaultInteger(1);
       }, kInteger, 512042},
      {"string list empty", [](AttributeTemplatesBuilder* b) { b->SetConstraint(kList); }, kString, 512043},
      {"string lower limit missing", [](AttributeTemplatesBuilder* b) {
         b->SetConstraint(kLower);
         b->SetDefaultString(UString("m"));
       }, kString, 512042},
      {"string without constraint ignores limits", [](AttributeTemplatesBuilder* b) {
         b->SetMinString(UString("x"));
         b->SetDefaultString(UString("a"));
       }, kString, 0},
      {"number default within 1e-10 of an entry", [](AttributeTemplatesBuilder* b) {
         b->SetConstraint(kList);
         SetList(b, kNumber, {"1", "1.00000000001", "2"});
         b->SetDefaultNumber(1.00000000005);
       }, kNumber, 0},
      {"number list with a non-number", [](AttributeTemplatesBuilder* b) {
         b->SetConstraint(kList);
         SetList(b, kNumber, {"1", "1.5mm"});
         b->SetDefaultNumber(1);
       }, kNumber, 512088},
      {"number without units", [](AttributeTemplatesBuilder* b) { b->SetUnitTypeRef(Unit::TypeRef()); }, kNumber,
       512089},
      {"date list empty passes", [](AttributeTemplatesBuilder* b) { b->SetConstraint(kList); }, kDate, 0},
      {"date lower limit is the null date", [](AttributeTemplatesBuilder* b) {
         b->SetConstraint(kLower);
         b->GetDateConstraint()->GetFromDateItem()->SetDate(UString(""));
       }, kDate, 512042},
      {"date before its lower limit", [](AttributeTemplatesBuilder* b) {
         b->SetConstraint(kLower);
         b->GetDateConstraint()->GetFromDateItem()->SetDate(UString("2-Jan-2020"));
         b->GetDefaultDate()->GetDateItem()->SetDate(UString("1-Jan-2020"));
       }, kDate, 512042},
      {"null template allowing multiple values", [](AttributeTemplatesBuilder* b) { b->SetAllowMultipleValues(true); },
       kNull, 512048},
      {"alias equal to the title", [](AttributeTemplatesBuilder* b) { b->SetAlias(UString("COLOUR")); }, kString, 512069},
      {"proxy of NO PROXY", [](AttributeTemplatesBuilder* b) { b->SetProxyAttributeForLocking(UString("NO PROXY")); },
       kString, 0},
      {"proxy not found", [](AttributeTemplatesBuilder* b) { b->SetProxyAttributeForLocking(UString("Owner")); },
       kString, 512070},
  };
  for (const Case& c : cases) {
    AttributeTemplatesBuilder* b = NewBuilder("Colour", c.type);
    c.fill(b);
    EXPECT_EQ(b->validate_nothrow(), c.code) << c.name;
    OM_delete_object(b);
  }
  AttributeTemplatesBuilder* b = NewBuilder("Colour", kString);
  b->SetDataType(6);
  EXPECT_EQ(CodeOf([&] { b->validate_nothrow(); }), 512012);
}

TEST_F(AttributeTemplates, ValidationAgainstTheDepository) {
  PutTemplate("Weight", Attr::Number);
  PutTemplate("Supplier", Attr::String, "Vendor");
  PutTemplate("Owner", Attr::String, "", true);
  struct Case {
    const char* title;
    int type;
    const char* alias;
    const char* proxy;
    int code;
  } cases[] = {
      {"Weight", kString, "", "", 512018},      // the title exists with another type
      {"Weight", kNumber, "", "", 512047},      // metres against kilograms
      {"Vendor", kString, "", "", 512065},      // the title is another template's alias
      {"Maker", kString, "Supplier", "", 512066},  // the alias is a title
      {"Maker", kString, "vendor", "", 512067},    // the alias is Supplier's
      {"Supplier", kString, "Vendor", "", 0},      // its own alias again
      {"Maker", kString, "", "Owner", 0},          // a data-management template of the work part
  };
  for (const auto& c : cases) {
    AttributeTemplatesBuilder* b = NewBuilder(c.title, c.type);
    b->SetAlias(UString(c.alias));
    b->SetProxyAttributeForLocking(UString(c.proxy));
    EXPECT_EQ(b->validate_nothrow(), c.code) << c.title << " / " << c.alias;
    OM_delete_object(b);
  }
}

TEST_F(AttributeTemplates, CommitWritesValueDataWithoutDuplicates) {
  AttributeTemplatesBuilder* s = NewBuilder("Finish", kString);
  s->SetConstraint(kList);
  SetList(s, kString, {"a", "", "a", "b"});
  s->SetDefaultString(UString("b"));
  s->SetCategory(UString("Surface"));
  s->SetNthValueInNote(0, UString("first"));
  s->SetNthValueInNote(1, UString("second"));
  s->AddAccessKey(JA_ATTRIBUTE_TEMPLATES_BUILDER_AccessKey_Objects);
  s->AddAccessKey(JA_ATTRIBUTE_TEMPLATES_BUILDER_AccessKey_Part);
  s->SetRequiredDebug(true);
  s->SetLockOnSave(true);
  EXPECT_EQ(s->commit(), 0u);
  Attr::TemplateDescription d = Stored("Finish");
  ASSERT_EQ(d.details.list.size(), 2u);
  EXPECT_EQ(d.details.list[0].text, UString("a"));
  EXPECT_EQ(d.details.list[1].text, UString("b"));
  EXPECT_EQ(d.details.default_value.text, UString("b"));
  EXPECT_EQ(d.category, UString("Surface"));
  EXPECT_EQ(d.details.note, UString("first\nsecond"));
  EXPECT_EQ(d.details.access_keys, (std::vector<int>{Attr::ControlKeyValue_Objects, Attr::ControlKeyValue_Part}));
  EXPECT_EQ(d.details.required_keys, (std::vector<int>{Attr::ControlKeyValue_Part}));
  EXPECT_TRUE(d.details.lock_on_save);
  EXPECT_TRUE(d.details.copy_on_object_copy);
  EXPECT_FALSE(d.details.enforced_constraints);
  EXPECT_FALSE(d.details.populated_in_full);

  // Numbers: entries within 1e-10 are one; values go to the part's base unit (millimetres).
  AttributeTemplatesBuilder* n = NewBuilder("Gap", kNumber);
  n->SetConstraint(kList);
  SetList(n, kNumber, {"1", "1.00000000001", "2"});
  n->SetDefaultNumber(2);
  n->SetEnforcedConstraints(true);
  EXPECT_EQ(n->commit(), 0u);
  d = Stored("Gap");
  ASSERT_EQ(d.details.list.size(), 2u);
  EXPECT_DOUBLE_EQ(d.details.list[0].number, 1000.0);
  EXPECT_DOUBLE_EQ(d.details.list[1].number, 2000.0);
  EXPECT_DOUBLE_EQ(d.details.default_value.number, 2000.0);
  EXPECT_EQ(d.unit, Unit::GetTypeWithName(part_, "Meter"));
  EXPECT_TRUE(d.details.enforced_constraints);

  // An unknown access key is refused before anything is written.
  AttributeTemplatesBuilder* k = NewBuilder("Keyed", kString);
  k->AddAccessKey(9);
  EXPECT_EQ(CodeOf([&] { k->commit(); }), 512072);
  EXPECT_FALSE(Attr::FindTemplateDescription(part_, UString("Keyed"), Attr::AnyType, nullptr));
}

TEST_F(AttributeTemplates, DateTemplatesKeepTheirDatesInUTC) {
  AttributeTemplatesBuilder* b = NewBuilder("Due", kDate);
  Kora::Vuvorov::DateBuilder* limits = b->GetDateConstraint();
  for (const char* text : {"3-Mar-2021", "4-Apr-2022", "3-Mar-2021"}) {
    Kora::Vuvorov::DateItemBuilder* item = limits->CreateDateItemBuilder();
    item->SetDate(UString(text));
    limits->GetDateItemList()->Insert(item);
  }
  b->SetConstraint(kList);
  b->GetDefaultDate()->GetDateItem()->SetDate(UString("5-May-2023"));
  EXPECT_EQ(b->validate_nothrow(), 512043);
  b->GetDefaultDate()->GetDateItem()->SetDate(UString("4-Apr-2022"));
  ASSERT_EQ(b->validate_nothrow(), 0);
  EXPECT_EQ(b->commit(), 0u);
  const Attr::TemplateDescription d = Stored("Due");
  ASSERT_EQ(d.details.list.size(), 2u);
  const date_s april = b->GetDefaultDate()->GetDateItem()->GetDateAndTime();
  const date_s utc = Kora::System::Time::LocalToUTC(april);
  EXPECT_EQ(d.details.default_value.date.day, utc.day);
  EXPECT_EQ(d.details.default_value.date.hour, utc.hour);
  EXPECT_EQ(d.details.list[1].date.month, utc.month);
}

TEST_F(AttributeTemplates, CommitOfAnExistingTitleEditsInPlace) {
  AttributeTemplatesBuilder* b = NewBuilder("Grade", kInteger);
  b->SetDefaultInteger(3);
  b->commit();
  b->SetDefaultInteger(4);
  b->SetCategory(UString("Quality"));
  b->commit();
  ASSERT_EQ(Attr::ListTemplateDescriptions(part_).size(), 1u);
  const Attr::TemplateDescription d = Stored("Grade");
  EXPECT_EQ(d.details.default_value.integer, 4);
  EXPECT_EQ(d.category, UString("Quality"));
  EXPECT_TRUE(d.details.populated_in_full);

  b->SetDataType(kString);
  EXPECT_EQ(CodeOf([&] { b->commit(); }), 512018);
  EXPECT_EQ(Stored("Grade").type, Attr::Integer);
}

TEST_F(AttributeTemplates, DeleteCodes) {
  PutTemplate("Used", Attr::String);
  PutTemplate("Free", Attr::String);
  Attr::SetUserAttribute(part_, Attr::Desc(UString("Used"), Attr::String), Attr::Attr::MakeString(UString("x")));
  AttributeTemplatesBuilder* b = NewBuilder("", kString);
  bool removed = true;
  EXPECT_EQ(b->Delete(UString("Used"), kString, &removed), 512036);
  EXPECT_FALSE(removed);
  EXPECT_EQ(b->Delete(UString("Free"), kInteger, &removed), 512012);
  EXPECT_EQ(b->Delete(UString("Nothing"), kString, &removed), 512021);
  EXPECT_FALSE(removed);
  EXPECT_EQ(b->Delete(UString("free"), kString, &removed), 0);
  EXPECT_TRUE(removed);
  EXPECT_FALSE(Attr::FindTemplateDescription(part_, UString("Free"), Attr::AnyType, nullptr));
  EXPECT_EQ(CodeOf([&] { b->Delete(UString("Used"), 7, &removed); }), 512012);
}

TEST_F(AttributeTemplates, CatalogueOperations) {
  AttributeTemplatesBuilder* b = NewBuilder("Finish", kString);
  EXPECT_EQ(b->ImportCatalog(), 512061);
  EXPECT_EQ(b->ExportCatalog(), 512061);
  PutTemplate("Finish", Attr::String);

  // A catalogue template: created in the catalogue with T attributes unless persistent.
  b->SetTemplates(JA_ATTRIBUTE_TEMPLATES_BUILDER_TemplatesOptions_Catalog);
  EXPECT_EQ(b->UpdateTemplates(), 512061);
  b->SetCategory(UString("FromCatalogue"));
  b->SetConstraint(kList);
  SetList(b, kString, {"matt", "gloss"});
  b->SetDefaultString(UString("gloss"));
  EXPECT_EQ(b->commit(), 0u);
  Attr::TemplateDescription in_catalogue;
  ASSERT_TRUE(Attr::GetDesc(Attr::Catalog().GetAttributeDescriptionDepository(), UString("Finish"), Attr::String,
                            &in_catalogue));
  EXPECT_TRUE(in_catalogue.details.create_t_attributes);

  // Export, empty, import: the same templates come back.
  const std::string path = "/tmp/attr_catalogue_" + std::to_string(getpid()) + ".xml";
  b->SetCatalogFilename(UString(path));
  EXPECT_EQ(b->ExportCatalog(), 0);
  Attr::Catalog::Clear();
  EXPECT_EQ(b->ImportCatalog(), 0);
  Attr::TemplateDescription back;
  ASSERT_TRUE(Attr::GetDesc(Attr::Catalog().GetAttributeDescriptionDepository(), UString("finish"), Attr::String, &back));
  EXPECT_EQ(back.category, in_catalogue.category);
  EXPECT_EQ(back.details, in_catalogue.details);
  std::remove(path.c_str());
  b->SetCatalogFilename(UString(path + ".missing"));
  EXPECT_EQ(b->ImportCatalog(), ATTR_ERR_CATALOG_READ);

  // The part's template of that title takes the catalogue's.
  b->SetTemplates(JA_ATTRIBUTE_TEMPLATES_BUILDER_TemplatesOptions_Part);
  EXPECT_EQ(Stored("Finish").category, UString());
  EXPECT_EQ(b->UpdateTemplates(), 0);
  EXPECT_EQ(Stored("Finish").category, UString("FromCatalogue"));
  ASSERT_EQ(Stored("Finish").details.list.size(), 2u);

  // A replacement the part refuses (a unit on a String template) comes back as its code.
  Attr::TemplateDescription with_unit = back;
  with_unit.unit = Unit::GetTypeWithName(part_, "Meter");
  Attr::Catalog().GetAttributeDescriptionDepository().Put(with_unit);
  EXPECT_EQ(b->UpdateTemplates(), ATTR_ERR_BAD_UNIT);
}

TEST_F(AttributeTemplates, ListsKeysAndUndoOfProperties) {
  AttributeTemplatesBuilder* b = NewBuilder("Colour", kString);
  EXPECT_EQ(b->GetNthValueInStringList(0), UString());  // never allocated
  EXPECT_EQ(CodeOf([&] { b->SetNthValueInStringList(1, UString("x")); }), OM_ERR_INDEX_OUT_OF_RANGE);
  b->AddAccessKey(JA_ATTRIBUTE_TEMPLATES_BUILDER_AccessKey_Part);
  b->AddAccessKey(JA_ATTRIBUTE_TEMPLATES_BUILDER_AccessKey_Part);
  b->RemoveAccessKey(JA_ATTRIBUTE_TEMPLATES_BUILDER_AccessKey_Objects);
  EXPECT_EQ(b->GetAccessKeysRange(), std::vector<int>{JA_ATTRIBUTE_TEMPLATES_BUILDER_AccessKey_Part});
  EXPECT_TRUE(b->IsCopyAttributeOnObjectCopy());
  EXPECT_EQ(CodeOf([&] { b->GetNthValueInAccessKeys(1); }), OM_ERR_INDEX_OUT_OF_RANGE);

  ChangeThenUndo([&] {
    b->SetTitle(UString("Shade"));
    b->SetConstraint(kList);
    b->SetNthValueInStringList(0, UString("red"));
    b->SetDefaultString(UString("red"));
    b->SetCopyAttributeOnObjectCopy(false);
    b->SetUnitTypeRef(Unit::GetTypeWithName(part_, "Inch"));
    b->AddAccessKey(JA_ATTRIBUTE_TEMPLATES_BUILDER_AccessKey_Objects);
    b->RemoveAccessKey(JA_ATTRIBUTE_TEMPLATES_BUILDER_AccessKey_Part);
    b->SetTemplates(JA_ATTRIBUTE_TEMPLATES_BUILDER_TemplatesOptions_Catalog);
  });
  EXPECT_EQ(b->GetTitle(), UString("Colour"));
  EXPECT_EQ(b->GetConstraint(), 0);
  EXPECT_EQ(b->GetNumStringList(), 0);
  EXPECT_EQ(b->GetDefaultString(), UString());
  EXPECT_TRUE(b->IsCopyAttributeOnObjectCopy());
  EXPECT_FALSE(b->GetUnitTypeRef().IsValid());
  EXPECT_EQ(b->GetAccessKeysRange(), std::vector<int>{JA_ATTRIBUTE_TEMPLATES_BUILDER_AccessKey_Part});
  EXPECT_EQ(b->GetTemplates(), JA_ATTRIBUTE_TEMPLATES_BUILDER_TemplatesOptions_Part);
  EXPECT_EQ(Owned(b->ask_journal_class_name()), "QVOpen.AttributeTemplatesBuilder");
}

}  // namespace
}  // namespace builders_test
