// The attribute templates builder class through its entry points: the journal records (the
// templates setting recorded as "datatype"), defaults a new builder gets without a record, text
// lists and access keys round trip, enumeration values outside their enumerations refused, the
// template operations' codes, units by name, replay, and the property owner's lists and text kinds.
#include <ja_attribute_templates_builder.h>
#include <ja_date_builders.h>
#include <ja_result_codes.h>
#include <kora/attr.h>
#include <kora/attr_catalog.h>
#include <kora/attr_templates.h>
#include <kora/sm.h>

#include "builder_bindings_support.h"

namespace bindings_test {
namespace {

using namespace Kora::Automation;

using Kora::JAM::Journal;
using Kora::UString;
using B = Kora::Vuvorov::AttributeTemplatesBuilder;
namespace Attr = Kora::Attr;

class TemplatesBindings : public BindingFixture {
 protected:
  void SetUp() override {
    BindingFixture::SetUp();
    Attr::Catalog::Clear();
  }
  void TearDown() override {
    Attr::Catalog::Clear();
    BindingFixture::TearDown();
  }
  B* NewBuilder() {
    B* b = Kora::Vuvorov::AttributeTemplatesBuilderFactory::Create(part());
    Kora::JAM::InitialiseBuilder(b->askTag(), true);
    return b;
  }
  static std::vector<std::string> StringList(B* b) {
    int count = -1;
    char** texts = nullptr;
    EXPECT_EQ(XJA_ATTRIBUTE_TEMPLATES_BUILDER_GetStringList(b, &count, &texts), 0);
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i) out.push_back(builders_test::Owned(texts[i]));
    SM_free(texts);
    return out;
  }
  static std::vector<int> Keys(B* b) {
    int count = -1;
    JA_AccessKey* keys = nullptr;
    EXPECT_EQ(XJA_ATTRIBUTE_TEMPLATES_BUILDER_GetAccessKeys(b, &count, &keys), 0);
    std::vector<int> out(keys, keys + count);
    SM_free(keys);
    return out;
  }
};

TEST_F(TemplatesBindings, ANewBuilderHasItsDefaultsAndNoRecordOfThem) {
  B* b = NewBuilder();
  EXPECT_TRUE(Journal::Records().empty());
  EXPECT_EQ(b->GetConstraint(), JA_ATTRIBUTE_TEMPLATES_BUILDER_ConstraintOptions_None);
  EXPECT_EQ(b->GetDataType(), JA_ATTRIBUTE_PROPERTIES_BASE_BUILDER_DataTypeOptions_String);
  EXPECT_EQ(b->GetDefaultBoolean(), JA_ATTRIBUTE_TEMPLATES_BUILDER_DefaultBooleanOptions_True);
  EXPECT_TRUE(b->IsCopyAttributeOnObjectCopy());
  EXPECT_EQ(b->GetDefaultInteger(), 0);
  EXPECT_EQ(b->GetMinInteger(), 0);
  EXPECT_EQ(b->GetMaxNumber(), 0.0);
  char* proxy = nullptr;
  ASSERT_EQ(XJA_ATTRIBUTE_TEMPLATES_BUILDER_get_ProxyAttributeForLocking(b, &proxy), 0);
  EXPECT_EQ(builders_test::Owned(proxy), "");
  EXPECT_FALSE(b->IsInitialising());
}

TEST_F(TemplatesBindings, MembersJournalTheirCalls) {
  B* b = NewBuilder();
  const tag_t tag = b->askTag();
  ASSERT_EQ(XJA_ATTRIBUTE_TEMPLATES_BUILDER_set_Templates(b, JA_ATTRIBUTE_TEMPLATES_BUILDER_TemplatesOptions_Catalog), 0);
  ASSERT_EQ(XJA_ATTRIBUTE_TEMPLATES_BUILDER_set_AllowMultipleValues(b, true), 0);
  const char* const texts[] = {"red", "grün"};
  ASSERT_EQ(XJA_ATTRIBUTE_TEMPLATES_BUILDER_SetStringList(b, 2, texts), 0);
  const JA_AccessKey keys[] = {JA_ATTRIBUTE_TEMPLATES_BUILDER_AccessKey_Objects,
                               JA_ATTRIBUTE_TEMPLATES_BUILDER_AccessKey_Part};
  ASSERT_EQ(XJA_ATTRIBUTE_TEMPLATES_BUILDER_SetAccessKeys(b, 2, keys), 0);
  bool deleted = true;
  ASSERT_EQ(XJA_ATTRIBUTE_TEMPLATES_BUILDER_Delete(tag, "Nothing", JA_ATTRIBUTE_PROPERTIES_BASE_BUILDER_DataTypeOptions_String,
                                                   &deleted),
            VUVOROV_ERR_NO_TEMPLATE_OF_TITLE);
  int count = 0;
  char** list = nullptr;
  ASSERT_EQ(XJA_ATTRIBUTE_TEMPLATES_BUILDER_GetStringList(b, &count, &list), 0);
  for (int i = 0; i < count; ++i) SM_free(list[i]);
  SM_free(list);
  EXPECT_EQ(Journal::WriteText(),
            "call \"QVOpen.AttributeTemplatesBuilder\" 2 \"Templates\"\n"
            "  this object \"this\" \"\" 0 " + T(tag) + "\n"
            "  in enum \"datatype\" \"QVOpen.AttributeTemplatesBuilder.TemplatesOptions\" 0 1 \"Catalog\"\n"
            "  arguments_end\n"
            "end 0\n"
            "call \"QVOpen.AttributeTemplatesBuilder\" 2 \"AllowMultipleValues\"\n"
            "  javascript \"SetAllowmultiplevalues\"\n"
            "  this object \"this\" \"\" 0 " + T(tag) + "\n"
            "  in logical \"array\" \"\" 0 1\n"
            "  arguments_end\n"
            "end 0\n"
            "call \"QVOpen.AttributeTemplatesBuilder\" 0 \"SetStringList\"\n"
            "  this object \"this\" \"\" 0 " + T(tag) + "\n"
            "  in string_array \"stringlist\" \"\" 1 2 2 \"red\" \"grün\"\n"
            "  arguments_end\n"
            "end 0\n"
            "call \"QVOpen.AttributeTemplatesBuilder\" 0 \"SetAccessKeys\"\n"
            "  this object \"this\" \"\" 0 " + T(tag) + "\n"
            "  in enum_array \"accesskeys\" \"QVOpen.AttributeTemplatesBuilder.AccessKey\" 0 2 2 4 0\n"
            "  arguments_end\n"
            "end 0\n"
            "call \"QVOpen.AttributeTemplatesBuilder\" 0 \"Delete\"\n"
            "  this tag \"this\" \"\" 0 " + T(tag) + "\n"
            "  in string \"title\" \"\" 1 \"Nothing\"\n"
            "  in enum \"type\" \"QVOpen.AttributePropertiesBaseBuilder.DataTypeOptions\" 0 4 \"String\"\n"
            "  result logical \"deleted\" \"\" 0 -\n"
            "  arguments_end\n"
            "end 512021\n"
            "call \"QVOpen.AttributeTemplatesBuilder\" 0 \"GetStringList\"\n"
            "  this object \"this\" \"\" 0 " + T(tag) + "\n"
            "  result string_array \"stringlist\" \"\" 1 2 2 \"red\" \"grün\"\n"
            "  arguments_end\n"
            "end 0\n");
  EXPECT_FALSE(deleted);

  // Played back on a builder whose lists hold other values, the records set them again.
  const char* const other[] = {"x"};
  b->SetNumAccessKeys(0);
  ASSERT_EQ(JAX_ATTRIBUTE_TEMPLATES_BUILDER_SetStringList(b, 1, other), 0);
  ExpectReplayReproducesJournal();
  EXPECT_EQ(StringList(b), (std::vector<std::string>{"red", "grün"}));
  EXPECT_EQ(Keys(b), (std::vector<int>{4, 0}));
}

TEST_F(TemplatesBindings, ListsHoldExactlyTheTextsGiven) {
  B* b = NewBuilder();
  const char* const five[] = {"a", "b", "c", "d", "e"};
  ASSERT_EQ(XJA_ATTRIBUTE_TEMPLATES_BUILDER_SetStringList(b, 5, five), 0);
  const char* const three[] = {"z", "", "y"};
  ASSERT_EQ(XJA_ATTRIBUTE_TEMPLATES_BUILDER_SetStringList(b, 3, three), 0);
  EXPECT_EQ(StringList(b), (std::vector<std::string>{"z", "", "y"}));
  // The number and integer lists are texts as written, converted by no one here.
  const char* const numbers[] = {"1.50", " 2e3"};
  ASSERT_EQ(XJA_ATTRIBUTE_TEMPLATES_BUILDER_SetNumberList(b, 2, numbers), 0);
  EXPECT_EQ(b->GetNthValueInNumberList(0).str(), "1.50");
  EXPECT_EQ(b->GetNthValueInNumberList(1).str(), " 2e3");
  // Empty, and a negative count refused with the list left as it was.
  EXPECT_EQ(XJA_ATTRIBUTE_TEMPLATES_BUILDER_SetStringList(b, -1, three), JA_ERR_INDEX_OUT_OF_RANGE);
  EXPECT_EQ(StringList(b).size(), 3u);
  ASSERT_EQ(XJA_ATTRIBUTE_TEMPLATES_BUILDER_SetStringList(b, 0, nullptr), 0);
  EXPECT_TRUE(StringList(b).empty());
  // The note the same way, one text per line.
  const char* const note[] = {"first line", "second line"};
  ASSERT_EQ(XJA_ATTRIBUTE_TEMPLATES_BUILDER_SetNote(b, 2, note), 0);
  EXPECT_EQ(b->GetNoteRange(), (std::vector<UString>{UString("first line"), UString("second line")}));
}

TEST_F(TemplatesBindings, AccessKeysKeepRepeatsWhenSetAndAddOnlyNewOnes) {
  B* b = NewBuilder();
  const JA_AccessKey twice[] = {JA_ATTRIBUTE_TEMPLATES_BUILDER_AccessKey_ReferenceSet,
                                JA_ATTRIBUTE_TEMPLATES_BUILDER_AccessKey_Part,
                                JA_ATTRIBUTE_TEMPLATES_BUILDER_AccessKey_ReferenceSet};
  ASSERT_EQ(XJA_ATTRIBUTE_TEMPLATES_BUILDER_SetAccessKeys(b, 3, twice), 0);
  EXPECT_EQ(Keys(b), (std::vector<int>{1, 0, 1}));
  ASSERT_EQ(XJA_ATTRIBUTE_TEMPLATES_BUILDER_AddAccessKey(b, JA_ATTRIBUTE_TEMPLATES_BUILDER_AccessKey_Part), 0);
  EXPECT_EQ(Keys(b), (std::vector<int>{1, 0, 1}));
  ASSERT_EQ(XJA_ATTRIBUTE_TEMPLATES_BUILDER_RemoveAccessKey(b, JA_ATTRIBUTE_TEMPLATES_BUILDER_AccessKey_ReferenceSet), 0);
  EXPECT_EQ(Keys(b), (std::vector<int>{0, 1}));
  ASSERT_EQ(XJA_ATTRIBUTE_TEMPLATES_BUILDER_AddAccessKey(b, JA_ATTRIBUTE_TEMPLATES_BUILDER_AccessKey_Objects), 0);
  EXPECT_EQ(Keys(b), (std::vector<int>{0, 1, 4}));
}

// A value outside its enumeration is refused and leaves the builder as it was.
TEST_F(TemplatesBindings, EnumerationValuesOutsideTheirEnumerationsAreRefused) {
  B* b = NewBuilder();
  struct Case {
    const char* what;
    std::function<int(int)> set;
    std::function<int()> read;
    int last;
  };
  const Case cases[] = {
      {"Templates", [b](int v) { return XJA_ATTRIBUTE_TEMPLATES_BUILDER_set_Templates(b, static_cast<JA_TemplatesOptions>(v)); },
       [b] { return b->GetTemplates(); }, 1},
      {"DataType", [b](int v) { return XJA_ATTRIBUTE_TEMPLATES_BUILDER_set_DataType(b, static_cast<JA_TemplateDataType>(v)); },
       [b] { return b->GetDataType(); }, 5},
      {"Constraint",
       [b](int v) { return XJA_ATTRIBUTE_TEMPLATES_BUILDER_set_Constraint(b, static_cast<JA_ConstraintOptions>(v)); },
       [b] { return b->GetConstraint(); }, 4},
      {"DefaultBoolean",
       [b](int v) { return XJA_ATTRIBUTE_TEMPLATES_BUILDER_set_DefaultBoolean(b, static_cast<JA_DefaultBooleanOptions>(v)); },
       [b] { return b->GetDefaultBoolean(); }, 1},
      {"AddAccessKey", [b](int v) { return XJA_ATTRIBUTE_TEMPLATES_BUILDER_AddAccessKey(b, static_cast<JA_AccessKey>(v)); },
       [b] { return b->GetNumAccessKeys() > 0 ? b->GetNthValueInAccessKeys(b->GetNumAccessKeys() - 1) : 0; }, 4},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(c.set(c.last), 0) << c.what;
    EXPECT_EQ(c.set(c.last + 1), JA_ERR_INDEX_OUT_OF_RANGE) << c.what;
    EXPECT_EQ(c.set(-1), JA_ERR_INDEX_OUT_OF_RANGE) << c.what;
    EXPECT_EQ(c.read(), c.last) << c.what;
  }
  const JA_AccessKey bad[] = {JA_ATTRIBUTE_TEMPLATES_BUILDER_AccessKey_Part, static_cast<JA_AccessKey>(9)};
  EXPECT_EQ(XJA_ATTRIBUTE_TEMPLATES_BUILDER_SetAccessKeys(b, 2, bad), JA_ERR_INDEX_OUT_OF_RANGE);
  EXPECT_EQ(Keys(b), (std::vector<int>{4}));
}

TEST_F(TemplatesBindings, TemplateOperationsAnswerTheBuildersCodes) {
  B* b = NewBuilder();
  const tag_t tag = b->askTag();
  // The part's store: the catalogue operations do not fit it.
  EXPECT_EQ(XJA_ATTRIBUTE_TEMPLATES_BUILDER_ImportCatalog(tag), VUVOROV_ERR_WRONG_DEPOSITORY);
  EXPECT_EQ(XJA_ATTRIBUTE_TEMPLATES_BUILDER_ExportCatalog(tag), VUVOROV_ERR_WRONG_DEPOSITORY);
  EXPECT_EQ(XJA_ATTRIBUTE_TEMPLATES_BUILDER_UpdateTemplates(tag), 0);
  ASSERT_EQ(XJA_ATTRIBUTE_TEMPLATES_BUILDER_set_Templates(b, JA_ATTRIBUTE_TEMPLATES_BUILDER_TemplatesOptions_Catalog), 0);
  EXPECT_EQ(XJA_ATTRIBUTE_TEMPLATES_BUILDER_UpdateTemplates(tag), VUVOROV_ERR_WRONG_DEPOSITORY);
  ASSERT_EQ(XJA_ATTRIBUTE_TEMPLATES_BUILDER_set_Templates(b, JA_ATTRIBUTE_TEMPLATES_BUILDER_TemplatesOptions_Part), 0);

  // A template in use stays, and the member says it was not deleted.
  Attr::TemplateDescription used;
  used.title = UString("Used");
  used.type = Attr::String;
  Attr::SetTemplateDescription(part_, used);
  Attr::SetUserAttribute(part_, Attr::Desc(UString("Used"), Attr::String), Attr::Attr::MakeString(UString("x")));
  bool deleted = true;
  const auto kString = JA_ATTRIBUTE_PROPERTIES_BASE_BUILDER_DataTypeOptions_String;
  EXPECT_EQ(XJA_ATTRIBUTE_TEMPLATES_BUILDER_Delete(tag, "Used", kString, &deleted), VUVOROV_ERR_TEMPLATE_IN_USE);
  EXPECT_FALSE(deleted);
  EXPECT_TRUE(Attr::FindTemplateDescription(part_, UString("Used"), Attr::AnyType, nullptr));
  // A data type outside the enumeration: the builder's error, as the member's result.
  EXPECT_EQ(XJA_ATTRIBUTE_TEMPLATES_BUILDER_Delete(tag, "Used", static_cast<JA_TemplateDataType>(7), &deleted),
            VUVOROV_ERR_BAD_DATA_TYPE);

  // No builder behind the tag: refused before any operation.
  const tag_t other = Kora::Vuvorov::DateBuilderFactory::Create(part())->askTag();
  for (const tag_t none : {NULL_TAG, other}) {
    EXPECT_EQ(XJA_ATTRIBUTE_TEMPLATES_BUILDER_ImportCatalog(none), JA_ERR_MISSING_OBJECT);
    EXPECT_EQ(XJA_ATTRIBUTE_TEMPLATES_BUILDER_ExportCatalog(none), JA_ERR_MISSING_OBJECT);
    EXPECT_EQ(XJA_ATTRIBUTE_TEMPLATES_BUILDER_UpdateTemplates(none), JA_ERR_MISSING_OBJECT);
    EXPECT_EQ(XJA_ATTRIBUTE_TEMPLATES_BUILDER_Delete(none, "Used", kString, &deleted), JA_ERR_MISSING_OBJECT);
  }
}

// Units are set and read by name in the part store's units context; the empty name clears them,
// so what a new builder reads ("") can be written back through the owner.
TEST_F(TemplatesBindings, UnitsAreSetByNameAndTheEmptyNameClearsThem) {
  B* b = NewBuilder();
  char* units = nullptr;
  ASSERT_EQ(XJA_ATTRIBUTE_TEMPLATES_BUILDER_get_Units(b, &units), 0);
  EXPECT_EQ(builders_test::Owned(units), "");
  Kora::Property::Owner* owner = OwnerOf(Kora::JAM::kAttributeTemplatesBuilderClass);
  auto read = Read(Kora::JAM::kAttributeTemplatesBuilderClass, b, "Units");
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(owner->SetPropertyValue(b, "Units", read.get()), 0);

  ASSERT_EQ(XJA_ATTRIBUTE_TEMPLATES_BUILDER_set_Units(b, "mm"), 0);
  ASSERT_EQ(XJA_ATTRIBUTE_TEMPLATES_BUILDER_get_Units(b, &units), 0);
  EXPECT_EQ(builders_test::Owned(units), "MilliMeter");
  EXPECT_NE(XJA_ATTRIBUTE_TEMPLATES_BUILDER_set_Units(b, "Furlongs"), 0);
  EXPECT_TRUE(b->GetUnitTypeRef().IsValid());
  EXPECT_EQ(XJA_ATTRIBUTE_TEMPLATES_BUILDER_set_Units(b, ""), 0);
  EXPECT_FALSE(b->GetUnitTypeRef().IsValid());
}

TEST_F(TemplatesBindings, PropertyOwnerReadsAndWritesListsAndPassesTheDateBuildersOn) {
  B* b = NewBuilder();
  Kora::Property::Owner* owner = OwnerOf(Kora::JAM::kAttributeTemplatesBuilderClass);
  Kora::Property::List values(1);
  for (const char* text : {"3", "5"}) {
    auto* v = new Kora::Property::UtfString;
    v->SetValue(text);
    values.Append(v);
  }
  Kora::Property::Array array;
  array.SetValue(values);
  ASSERT_EQ(owner->SetPropertyValue(b, "integer_list", &array), 0);
  ASSERT_EQ(Journal::Records().size(), 1u);
  EXPECT_EQ(Journal::Records()[0].method, "SetIntegerList");
  auto read = Read(Kora::JAM::kAttributeTemplatesBuilderClass, b, "IntegerList");
  auto* got = dynamic_cast<Kora::Property::Array*>(read.get());
  ASSERT_NE(got, nullptr);
  ASSERT_EQ(got->GetList().Count(), 2);
  EXPECT_STREQ(got->GetList().ValueAt(1)->GetString(), "5");

  // The texts are read as UTF strings, whatever the locale.
  for (const char* name : {"Title", "min_string", "MaxString", "Units", "default_string", "Category",
                           "proxy_attribute_for_locking", "catalog_filename", "Alias"}) {
    auto text = Read(Kora::JAM::kAttributeTemplatesBuilderClass, b, name);
    ASSERT_NE(text, nullptr) << name;
    EXPECT_EQ(text->GetKind(), Kora::Property::Kind::UtfString) << name;
  }

  auto date = Read(Kora::JAM::kAttributeTemplatesBuilderClass, b, "date_constraint");
  auto* sub = dynamic_cast<Kora::Property::Subobject*>(date.get());
  ASSERT_NE(sub, nullptr);
  EXPECT_STREQ(sub->GetClassName(), "QVOpen.DateBuilder");
  EXPECT_EQ(sub->GetSubobject(), b->GetDateConstraint());
  Kora::Property::Subobject none;
  EXPECT_NE(owner->SetPropertyValue(b, "DateConstraint", &none), 0);
  EXPECT_EQ(b->GetDateConstraint(), sub->GetSubobject());
}

// A getter handed an output holding 1: its status, and whether the output still holds 1.
template <class Object, class Out>
std::pair<int, bool> Untouched(int (*getter)(Object*, Out*), std::type_identity_t<Object>* object) {
  Out out = static_cast<Out>(1);
  const int status = getter(object, &out);
  return {status, out == static_cast<Out>(1)};
}

// A value host code stored outside its enumeration is raised by the getter, on the templates
// builder and on a date item alike, and the getter's output is left as it was.
TEST_F(TemplatesBindings, AStoredValueOutsideItsEnumerationIsRaisedByTheGetter) {
  B* b = NewBuilder();
  Kora::Vuvorov::DateItemBuilder* item = Kora::Vuvorov::DateBuilderFactory::Create(part())->GetDateItem();
  item->m_day = 40;
  item->m_month = 13;
  b->SetDataType(99);
  b->SetTemplates(99);
  b->SetConstraint(99);
  b->SetDefaultBoolean(99);
  const struct {
    const char* getter;
    std::function<std::pair<int, bool>()> call;
  } cases[] = {
      {"Day", [&] { return Untouched(XJA_DATE_ITEM_BUILDER_get_Day, item); }},
      {"Month", [&] { return Untouched(XJA_DATE_ITEM_BUILDER_get_Month, item); }},
      {"DataType", [&] { return Untouched(XJA_ATTRIBUTE_TEMPLATES_BUILDER_get_DataType, b); }},
      {"Templates", [&] { return Untouched(XJA_ATTRIBUTE_TEMPLATES_BUILDER_get_Templates, b); }},
      {"Constraint", [&] { return Untouched(XJA_ATTRIBUTE_TEMPLATES_BUILDER_get_Constraint, b); }},
      {"DefaultBoolean", [&] { return Untouched(XJA_ATTRIBUTE_TEMPLATES_BUILDER_get_DefaultBoolean, b); }},
  };
  for (const auto& c : cases) {
    SYSLOG_clear();
    const auto [status, kept] = c.call();
    EXPECT_EQ(status, JA_ERR_UNKNOWN_ENUM_VALUE) << c.getter;
    EXPECT_TRUE(kept) << c.getter;
    EXPECT_NE(SYSLOG_ask_contents().find("*** Error " + std::to_string(JA_ERR_UNKNOWN_ENUM_VALUE)), std::string::npos)
        << c.getter;
  }
}

}  // namespace
}  // namespace bindings_test
