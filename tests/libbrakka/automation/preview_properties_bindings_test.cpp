// The preview properties builder class through its entry points: the journal records and their
// replay, defaults a new builder gets without a record, values outside the enumerations refused,
// the part's previews set at commit (and not at all without a part), and the property owner.
#include <ja_preview_properties_builder.h>
#include <ja_result_codes.h>
#include <kora/jax_builder.h>
#include <kora/part_previews.h>
#include <vuvorov_dates.h>

#include "builder_bindings_support.h"

extern "C" int XJA_BUILDER_Commit(Kora::JAX_BASE_BUILDER* builder, tag_t* object);

namespace bindings_test {
namespace {

using namespace Kora::Automation;

using Kora::JAM::Journal;
using Kora::JAM::kPreviewPropertiesBuilderClass;
using B = Kora::Vuvorov::PreviewPropertiesBuilder;

constexpr auto kOnSave = JA_PREVIEW_PROPERTIES_BUILDER_PartCreationOptions_OnSave;
constexpr auto kOnDemand = JA_PREVIEW_PROPERTIES_BUILDER_PartCreationOptions_OnDemand;
constexpr auto kOnPartSave = JA_PREVIEW_PROPERTIES_BUILDER_ModelViewCreationOptions_OnPartSave;
constexpr auto kOnViewSave = JA_PREVIEW_PROPERTIES_BUILDER_ModelViewCreationOptions_OnViewSave;
constexpr auto kViewsOnDemand = JA_PREVIEW_PROPERTIES_BUILDER_ModelViewCreationOptions_OnDemand;

class PreviewPropertiesBindings : public BindingFixture {
 protected:
  // A new builder as the creator method hands it out: on the work part, initialised.
  B* NewBuilder() {
    B* b = Kora::Vuvorov::PreviewPropertiesBuilderFactory::Create(part(), 1, &part_);
    Kora::JAM::InitialiseBuilder(b->askTag(), true);
    return b;
  }
};

TEST_F(PreviewPropertiesBindings, ANewBuilderGetsItsDefaultsWithoutARecord) {
  B* b = Kora::Vuvorov::PreviewPropertiesBuilderFactory::Create(part(), 1, &part_);
  b->SetStorePartPreview(true);
  b->SetPartCreation(kOnDemand);
  b->SetStoreModelViewPreview(true);
  b->SetModelViewCreation(kViewsOnDemand);
  Kora::JAM::InitialiseBuilder(b->askTag(), true);
  EXPECT_TRUE(Journal::Records().empty());
  EXPECT_FALSE(b->GetStorePartPreview());
  EXPECT_EQ(b->GetPartCreation(), kOnSave);
  EXPECT_FALSE(b->GetStoreModelViewPreview());
  EXPECT_EQ(b->GetModelViewCreation(), kOnPartSave);
  EXPECT_FALSE(b->IsInitialising());
}

TEST_F(PreviewPropertiesBindings, MembersJournalTheirCallsAndReplayTheSame) {
  B* b = NewBuilder();
  const tag_t tag = b->askTag();
  ASSERT_EQ(XJA_PREVIEW_PROPERTIES_BUILDER_set_PartCreation(b, kOnDemand), 0);
  bool store = true;
  ASSERT_EQ(XJA_PREVIEW_PROPERTIES_BUILDER_get_StoreModelViewPreview(b, &store), 0);
  EXPECT_FALSE(store);
  Kora::SELECT_OBJECT_list* list = nullptr;
  ASSERT_EQ(XJA_PREVIEW_PROPERTIES_BUILDER_get_SelectedObjects(b, &list), 0);
  EXPECT_EQ(list, b->GetSelectedObjects());
  EXPECT_EQ(Journal::WriteText(),
            "call \"QVOpen.PreviewPropertiesBuilder\" 2 \"PartCreation\"\n"
            "  javascript \"SetPartcreation\"\n"
            "  this object \"this\" \"\" 0 " +
                T(tag) +
                "\n"
                "  in enum \"partcreation\" \"QVOpen.PreviewPropertiesBuilder.PartCreationOptions\" 0 1 \"OnDemand\"\n"
                "  arguments_end\n"
                "end 0\n"
                "call \"QVOpen.PreviewPropertiesBuilder\" 1 \"StoreModelViewPreview\"\n"
                "  javascript \"GetStoremodelviewpreview\"\n"
                "  this object \"this\" \"\" 0 " +
                T(tag) +
                "\n"
                "  result logical \"storemodelviewpreview\" \"\" 0 0\n"
                "  arguments_end\n"
                "end 0\n"
                "call \"QVOpen.PreviewPropertiesBuilder\" 1 \"SelectedObjects\"\n"
                "  javascript \"GetSelectedobjects\"\n"
                "  this object \"this\" \"\" 0 " +
                T(tag) +
                "\n"
                "  result object \"selectedobjects\" \"QVOpen.SelectQVObjectList\" 0 " +
                T(list) +
                "\n"
                "  arguments_end\n"
                "end 0\n");
  b->SetPartCreation(kOnSave);
  ExpectReplayReproducesJournal();
  EXPECT_EQ(b->GetPartCreation(), kOnDemand);
}

TEST_F(PreviewPropertiesBindings, NoBuilderOrNoResultStorageIsRefused) {
  bool store = true;
  EXPECT_EQ(XJA_PREVIEW_PROPERTIES_BUILDER_get_StorePartPreview(nullptr, &store), JA_ERR_MISSING_OBJECT);
  EXPECT_EQ(XJA_PREVIEW_PROPERTIES_BUILDER_set_PartCreation(nullptr, kOnDemand), JA_ERR_MISSING_OBJECT);
  EXPECT_TRUE(store);
  EXPECT_EQ(Journal::Records().back().status, JA_ERR_MISSING_OBJECT);
  EXPECT_TRUE(SYSLOG_ask_contents().empty());  // a missing object is answered, not raised

  // A missing output is raised, and so reported; it is answered before the builder's class is
  // looked at, and a missing builder before both.
  auto* foreign = reinterpret_cast<B*>(TAG_ask_pointer_of_tag(Kora::Vuvorov::DateBuilderFactory::Create(part())->askTag()));
  for (B* builder : {NewBuilder(), foreign}) {
    SYSLOG_clear();
    EXPECT_EQ(XJA_PREVIEW_PROPERTIES_BUILDER_get_ModelViewCreation(builder, nullptr), JA_ERR_NULL_POINTER);
    EXPECT_NE(SYSLOG_ask_contents().find("*** Error " + std::to_string(JA_ERR_NULL_POINTER)), std::string::npos);
  }
  EXPECT_EQ(XJA_PREVIEW_PROPERTIES_BUILDER_get_ModelViewCreation(nullptr, nullptr), JA_ERR_MISSING_OBJECT);

  // Each member's catch site is a place of its own in the unit.
  const auto catch_site = [](const std::function<int()>& call) {
    SYSLOG_clear();
    EXPECT_EQ(call(), JA_ERR_NULL_POINTER);
    const std::string log = SYSLOG_ask_contents();
    const size_t at = log.find("ja_preview_properties_builder_jam:");
    return at == std::string::npos ? std::string() : log.substr(at, log.find(' ', at) - at);
  };
  B* b = NewBuilder();
  const std::string model_views = catch_site([&] { return XJA_PREVIEW_PROPERTIES_BUILDER_get_ModelViewCreation(b, nullptr); });
  const std::string part = catch_site([&] { return XJA_PREVIEW_PROPERTIES_BUILDER_get_PartCreation(b, nullptr); });
  EXPECT_FALSE(model_views.empty());
  EXPECT_NE(model_views, part);
}

// A value the enumeration lacks is refused by the setter and leaves the builder as it was; one
// that host code stored is reported by the getter rather than handed on.
TEST_F(PreviewPropertiesBindings, ValuesOutsideTheEnumerationsAreRefused) {
  B* b = NewBuilder();
  for (const int value : {-1, 2, 7}) {
    EXPECT_EQ(XJA_PREVIEW_PROPERTIES_BUILDER_set_PartCreation(b, static_cast<JA_PartCreationOptions>(value)),
              JA_ERR_INDEX_OUT_OF_RANGE)
        << value;
  }
  for (const int value : {-1, 3}) {
    EXPECT_EQ(XJA_PREVIEW_PROPERTIES_BUILDER_set_ModelViewCreation(b, static_cast<JA_ModelViewCreationOptions>(value)),
              JA_ERR_INDEX_OUT_OF_RANGE)
        << value;
  }
  EXPECT_EQ(b->GetPartCreation(), kOnSave);
  EXPECT_EQ(b->GetModelViewCreation(), kOnPartSave);
  ASSERT_EQ(XJA_PREVIEW_PROPERTIES_BUILDER_set_ModelViewCreation(b, kViewsOnDemand), 0);
  EXPECT_EQ(b->GetModelViewCreation(), kViewsOnDemand);

  b->SetModelViewCreation(static_cast<JA_ModelViewCreationOptions>(5));
  JA_ModelViewCreationOptions read = kOnViewSave;
  SYSLOG_clear();
  EXPECT_EQ(XJA_PREVIEW_PROPERTIES_BUILDER_get_ModelViewCreation(b, &read), JA_ERR_UNKNOWN_ENUM_VALUE);
  EXPECT_EQ(read, kOnViewSave);
  EXPECT_NE(SYSLOG_ask_contents().find("*** Error " + std::to_string(JA_ERR_UNKNOWN_ENUM_VALUE)), std::string::npos);
}

// What the settings made through the entry points become on the part at commit: the part's
// preview mode and the model views' preview flags.
TEST_F(PreviewPropertiesBindings, CommitMapsTheSettingsToThePartsPreviewModeAndFlags) {
  const struct {
    bool store_part;
    JA_PartCreationOptions part_creation;
    bool store_views;
    JA_ModelViewCreationOptions view_creation;
    int mode, flags;
  } cases[] = {
      {false, kOnDemand, false, kViewsOnDemand, 0, 0}, {true, kOnSave, true, kOnPartSave, 1, 1},
      {true, kOnDemand, true, kOnViewSave, 2, 2},      {false, kOnSave, true, kViewsOnDemand, 0, 3},
      {true, kOnDemand, false, kOnViewSave, 2, 0},
  };
  for (const auto& c : cases) {
    B* b = NewBuilder();
    ASSERT_EQ(XJA_PREVIEW_PROPERTIES_BUILDER_set_StorePartPreview(b, c.store_part), 0);
    ASSERT_EQ(XJA_PREVIEW_PROPERTIES_BUILDER_set_PartCreation(b, c.part_creation), 0);
    ASSERT_EQ(XJA_PREVIEW_PROPERTIES_BUILDER_set_StoreModelViewPreview(b, c.store_views), 0);
    ASSERT_EQ(XJA_PREVIEW_PROPERTIES_BUILDER_set_ModelViewCreation(b, c.view_creation), 0);
    tag_t made = 1;
    ASSERT_EQ(XJA_BUILDER_Commit(b, &made), 0) << SYSLOG_ask_contents();
    EXPECT_EQ(PART_ask_preview_mode(part_), c.mode) << c.store_part << " " << c.part_creation;
    EXPECT_EQ(PART_ask_mv_preview_flags(part_), c.flags) << c.store_views << " " << c.view_creation;
  }
}

// The commit relies on a selected part: with the selection emptied it answers the missing object
// and leaves the part's previews as they were.
TEST_F(PreviewPropertiesBindings, CommitWithAnEmptySelectionChangesNothing) {
  B* first = NewBuilder();
  ASSERT_EQ(XJA_PREVIEW_PROPERTIES_BUILDER_set_StorePartPreview(first, true), 0);
  ASSERT_EQ(XJA_PREVIEW_PROPERTIES_BUILDER_set_StoreModelViewPreview(first, true), 0);
  tag_t made = NULL_TAG;
  ASSERT_EQ(XJA_BUILDER_Commit(first, &made), 0);
  B* emptied = NewBuilder();
  emptied->GetSelectedObjects()->Clear();
  EXPECT_EQ(XJA_BUILDER_Commit(emptied, &made), JA_ERR_MISSING_OBJECT);
  EXPECT_EQ(Journal::Records().back().status, JA_ERR_MISSING_OBJECT);
  EXPECT_EQ(PART_ask_preview_mode(part_), 1);
  EXPECT_EQ(PART_ask_mv_preview_flags(part_), 1);
}

TEST_F(PreviewPropertiesBindings, PropertyOwnerReadsAndWritesByEitherSpelling) {
  B* b = NewBuilder();
  b->SetPartCreation(kOnDemand);
  for (const char* name : {"PartCreation", "part_creation"}) {
    auto value = Read(kPreviewPropertiesBuilderClass, b, name);
    auto* enumeration = dynamic_cast<Kora::Property::Enum*>(value.get());
    ASSERT_NE(enumeration, nullptr) << name;
    EXPECT_STREQ(enumeration->GetName(), "OnDemand") << name;
  }
  EXPECT_TRUE(Journal::Records().empty());

  Kora::Property::Owner* owner = OwnerOf(kPreviewPropertiesBuilderClass);
  Kora::Property::List all;
  owner->GetPropertyValues(b, all);
  ASSERT_GE(all.Count(), 5);
  const char* const names[] = {"SelectedObjects", "StorePartPreview", "PartCreation", "StoreModelViewPreview",
                               "ModelViewCreation"};
  for (int i = 0; i < 5; ++i) EXPECT_STREQ(all.NameAt(i), names[i]);

  Kora::Property::Logical on;
  on.SetValue(true);
  ASSERT_EQ(owner->SetPropertyValue(b, "store_model_view_preview", &on), 0);
  EXPECT_TRUE(b->GetStoreModelViewPreview());
  ASSERT_EQ(Journal::Records().size(), 1u);
  EXPECT_EQ(Journal::Records()[0].method, "StoreModelViewPreview");
  // A refused value comes back from the owner as the setter's code, nothing written.
  const Kora::Property::Enum& part_creation = *dynamic_cast<Kora::Property::Enum*>(all.GetProperty("PartCreation"));
  Kora::Property::Enum outside(part_creation.GetMap(), part_creation.GetNames());
  outside.SetValue(4);
  EXPECT_EQ(builders_test::CodeOf([&] { owner->SetPropertyValue(b, "PartCreation", &outside); }),
            JA_ERR_INDEX_OUT_OF_RANGE);
  EXPECT_EQ(b->GetPartCreation(), kOnDemand);
  // The selection is not set by name: the name goes on to the superclass owners, which do not know it.
  Kora::Property::Subobject none;
  EXPECT_NE(owner->SetPropertyValue(b, "selected_objects", &none), 0);
}

// The autotest print lists the four settings in their order, read through the implementation,
// before the superclass part.
TEST_F(PreviewPropertiesBindings, APrintListsTheSettingsBeforeTheBuilderPart) {
  B* b = NewBuilder();
  b->SetStoreModelViewPreview(true);
  b->SetModelViewCreation(kOnViewSave);
  Kora::JAM::Autotest::EnableAPIPrint(kPreviewPropertiesBuilderClass);
  Kora::JAM::Autotest::ClearOutput();
  Kora::JAM::Autotest::PrintObject(b->askTag(), "p");
  Kora::JAM::Autotest::DisableAPIPrint();
  EXPECT_EQ(Kora::JAM::Autotest::Output(),
            "<tag " + T(b) +
                " p 0>\n"
                "  GetStorePartPreview storePartPreview = false\n"
                "  GetPartCreation partCreation = PartCreationOptions.OnSave\n"
                "  GetStoreModelViewPreview storeModelViewPreview = true\n"
                "  GetModelViewCreation modelViewCreation = ModelViewCreationOptions.OnViewSave\n"
                "  class QVOpen.Builder " +
                T(b) +
                "  0\n"
                "  custom QVOpen.PreviewPropertiesBuilder p\n"
                "</tag>\n");
}

}  // namespace
}  // namespace bindings_test
