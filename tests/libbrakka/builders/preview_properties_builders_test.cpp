// The preview properties builder (modes and flags set at commit, undo, the refusal of a selection
// without a part) and the file-new application base (failures of logical objects kept per
// object, cleared again, and the operations a concrete builder must provide).
#include <kora/dm_precreation.h>
#include <kora/error_list.h>
#include <kora/jam.h>
#include <kora/part_previews.h>
#include <vuvorov_preview_properties.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "builders_support.h"

namespace builders_test {
namespace {

using Kora::UString;
using Kora::Vuvorov::IGenericFileNewApplicationBuilder;
using Kora::Vuvorov::PreviewPropertiesBuilder;
using Kora::Vuvorov::PreviewPropertiesBuilderFactory;
using Failures = std::vector<std::pair<tag_t, int>>;

// The part and model view options are separate enumerations that each have an OnDemand value,
// hence the extra name kViewOnDemand for the second.
constexpr auto kOnSave = JA_PREVIEW_PROPERTIES_BUILDER_PartCreationOptions_OnSave;
constexpr auto kOnDemand = JA_PREVIEW_PROPERTIES_BUILDER_PartCreationOptions_OnDemand;
constexpr auto kOnPartSave = JA_PREVIEW_PROPERTIES_BUILDER_ModelViewCreationOptions_OnPartSave;
constexpr auto kOnViewSave = JA_PREVIEW_PROPERTIES_BUILDER_ModelViewCreationOptions_OnViewSave;
constexpr auto kViewOnDemand = JA_PREVIEW_PROPERTIES_BUILDER_ModelViewCreationOptions_OnDemand;

class Previews : public BuilderFixture {
 protected:
  // The part serves both as the part the builder is made in and as its one selected object. The
  // commit takes its target from the selection, as the refusal test below shows.
  PreviewPropertiesBuilder* Builder() { return PreviewPropertiesBuilderFactory::Create(part(), 1, &part_); }
};

// The store switch rules over the creation option: when it is off the result is 0 whatever the
// option says. When it is on, the part mode is 1 for OnSave and 2 for OnDemand, and the view flags
// are 1 for OnPartSave, 2 for OnViewSave and 3 for OnDemand. Row four has the part switch off with
// OnSave and the views on with OnViewSave, which gives mode 0 and flags 2.
TEST_F(Previews, CommitSetsTheModeAndTheFlagsOfThePart) {
  const struct {
    bool store_part;
    JA_PREVIEW_PROPERTIES_BUILDER_PartCreationOptions part_creation;
    bool store_views;
    JA_PREVIEW_PROPERTIES_BUILDER_ModelViewCreationOptions view_creation;
    int mode, flags;
  } cases[] = {
      {false, kOnDemand, false, kViewOnDemand, 0, 0}, {true, kOnSave, false, kOnViewSave, 1, 0},
      {true, kOnDemand, true, kOnPartSave, 2, 1},     {false, kOnSave, true, kOnViewSave, 0, 2},
      {true, kOnSave, true, kViewOnDemand, 1, 3},
  };
  for (const auto& c : cases) {
    PreviewPropertiesBuilder* b = Builder();
    b->SetStorePartPreview(c.store_part);
    b->SetPartCreation(c.part_creation);
    b->SetStoreModelViewPreview(c.store_views);
    b->SetModelViewCreation(c.view_creation);
    // Emptied after the setters and just before the commit, so that the single record expected
    // below can only come from the commit.
    Kora::JAM::Journal::Clear();
    // The commit changes the part and creates no object, so the returned tag is null.
    EXPECT_EQ(b->commit(), NULL_TAG);
    EXPECT_EQ(PART_ask_preview_mode(part_), c.mode) << c.store_part << c.part_creation;
    EXPECT_EQ(PART_ask_mv_preview_flags(part_), c.flags) << c.store_views << c.view_creation;
    ASSERT_EQ(Kora::JAM::Journal::Records().size(), 1u);
    EXPECT_EQ(Kora::JAM::Journal::Records()[0].class_name, "QVOpen.BasePart");
  }
  // The last row left the part at mode 1 and flags 3, yet a new builder reports both switches off.
  // It starts from fixed initial values and does not read the part's present settings.
  PreviewPropertiesBuilder* fresh = Builder();
  EXPECT_FALSE(fresh->GetStorePartPreview());
  EXPECT_EQ(fresh->GetPartCreation(), kOnSave);
  EXPECT_FALSE(fresh->GetStoreModelViewPreview());
  EXPECT_EQ(fresh->GetModelViewCreation(), kOnPartSave);
  EXPECT_EQ(fresh->validate_nothrow(), 0);
  EXPECT_EQ(Owned(fresh->ask_journal_class_name()), "QVOpen.PreviewPropertiesBuilder");
}

TEST_F(Previews, PropertiesAreUndone) {
  PreviewPropertiesBuilder* b = Builder();
  // All four values differ from the initial ones, so a property that the undo missed would show up
  // in the checks below.
  ChangeThenUndo([&] {
    b->SetStorePartPreview(true);
    b->SetPartCreation(kOnDemand);
    b->SetStoreModelViewPreview(true);
    b->SetModelViewCreation(kViewOnDemand);
  });
  EXPECT_FALSE(b->GetStorePartPreview());
  EXPECT_EQ(b->GetPartCreation(), kOnSave);
  EXPECT_FALSE(b->GetStoreModelViewPreview());
  EXPECT_EQ(b->GetModelViewCreation(), kOnPartSave);
}

// The previews belong to a part: a commit without one refuses instead of setting them on tag 0. A
// builder may be made on no objects and given its part afterwards.
TEST_F(Previews, ASelectionWithoutAPartIsRefused) {
  // A count of 0 with a null array is accepted, while a count of 1 with a null array is refused at
  // creation with 3610102. The missing part is only noticed at commit.
  PreviewPropertiesBuilder* later = PreviewPropertiesBuilderFactory::Create(part(), 0, nullptr);
  later->SetStorePartPreview(true);
  EXPECT_EQ(CodeOf([&] { later->commit(); }), 3520001);
  EXPECT_EQ(PART_ask_preview_mode(part_), 0);
  EXPECT_EQ(CodeOf([&] { PreviewPropertiesBuilderFactory::Create(part(), 1, nullptr); }), 3610102);
  PreviewPropertiesBuilder* emptied = Builder();
  emptied->SetStorePartPreview(true);
  // Here the builder had its part and loses it before the commit, so the selection has to be
  // examined at commit time and not just when the builder is made.
  emptied->GetSelectedObjects()->Clear();
  EXPECT_EQ(CodeOf([&] { emptied->commit(); }), 3520001);
  // A valid object that is not a part. The commit must check the kind of the selected object,
  // since a check for a null tag alone would let this one through.
  const tag_t not_a_part =
      Kora::DataManagement::Core::CreateDatabaseObject(part_, UString("X-1"), UString("A"))->askTag();
  PreviewPropertiesBuilder* other = PreviewPropertiesBuilderFactory::Create(part(), 1, &not_a_part);
  other->SetStorePartPreview(true);
  EXPECT_EQ(CodeOf([&] { other->commit(); }), 3520001);
  // Each refused builder had the store switch on, so a mode of still 0 shows that none of them
  // reached the part.
  EXPECT_EQ(PART_ask_preview_mode(part_), 0);

  // The builder whose commit was refused first is used again. The refusal leaves it usable and
  // keeps its store switch, so adding the part is enough for the commit to set a mode.
  later->GetSelectedObjects()->AddObjects(1, &part_);
  EXPECT_EQ(CodeOf([&] { later->commit(); }), 0);
  EXPECT_NE(PART_ask_preview_mode(part_), 0);
}

// ---- File-new application builders ---------------------------------------------------------------

Kora::OM::ClassIdentifier g_file_new_class = 0;

// A file-new builder that makes one new item per identifier and drops the items named "skip".
class FileNew : public IGenericFileNewApplicationBuilder {
 public:
  using IGenericFileNewApplicationBuilder::IGenericFileNewApplicationBuilder;
  // ValidateLogicalObjectsToCommit calls this hook, which gives a concrete builder the chance to
  // drop objects that are not to be committed. The base has no default for it, so a class that
  // leaves it out raises an error during validation.
  void RemoveNonCommitLogicalObjectsFromPCB() override {
    for (LogicalObject* object : GetProductContentBuilder()->GetLogicalObjects()) {
      if (object->GetItemIdentifier() == UString("skip")) GetProductContentBuilder()->RemoveLogicalObject(object);
    }
  }
};
// The registration names the base class by string and receives the address of g_file_new_class,
// the identifier that Make later needs to create an instance. The construct and size functions
// must be those of the same C++ type.
Kora::OM::ClassRegistrant g_file_new(Kora::OM::SchemaClassRegistration(
    "builders_test", "builders_test::FileNew", &g_file_new_class, "Kora::Vuvorov::IGenericFileNewApplicationBuilder",
    OM_CLASS_FLAG_TRANSIENT, 0, nullptr, Kora::OM::Object::CustomConstructObjectFunction<FileNew>,
    Kora::OM::Object::SizeOfObjectFunction<FileNew>));

// A file-new builder that overrides nothing: the file-new class itself is abstract.
class BareFileNew : public IGenericFileNewApplicationBuilder {
 public:
  using IGenericFileNewApplicationBuilder::IGenericFileNewApplicationBuilder;
};
// Needs an identifier of its own, because the error text checked below names the class of the
// instance.
Kora::OM::ClassIdentifier g_bare_file_new_class = 0;
Kora::OM::ClassRegistrant g_bare_file_new(Kora::OM::SchemaClassRegistration(
    "builders_test", "builders_test::BareFileNew", &g_bare_file_new_class,
    "Kora::Vuvorov::IGenericFileNewApplicationBuilder", OM_CLASS_FLAG_TRANSIENT, 0, nullptr,
    Kora::OM::Object::CustomConstructObjectFunction<BareFileNew>, Kora::OM::Object::SizeOfObjectFunction<BareFileNew>));

class FileNewBuilders : public BuilderFixture {
 protected:
  // Nothing ties T to class_id, so the caller has to pass the identifier that was registered for
  // that very type.
  template <class T>
  T* Make(Kora::OM::ClassIdentifier class_id) {
    return JAX_create_builder<T>(class_id, part());
  }
  // Creates the item within the builder's product content. An empty or already used identifier is
  // accepted at this point and only reported by the validation.
  Kora::DataManagement::PreCreation::LogicalObject* Item(IGenericFileNewApplicationBuilder* b, const char* id) {
    return Kora::Assy::PreCreation::LogicalObjectBuilder::CreateItem(b->GetProductContentBuilder(), UString(id));
  }
  // Turns the error list into pairs of object and code that can be compared in one step, and
  // checks on the way that each message is the decoded text of its code.
  static Failures FailuresOf(const IGenericFileNewApplicationBuilder* b) {
    ERROR_LIST_s* list = b->GetOperationFailures();
    Failures out;
    for (int i = 0; i < ERROR_LIST_ask_count(list); ++i) {
      // The entry is a reference into the list, so its object and code are copied out before the
      // list is freed.
      const ERROR_LIST_entry_s& e = ERROR_LIST_ask_error(list, i);
      EXPECT_EQ(e.message, ERROR_decode(e.code));
      out.emplace_back(e.object, e.code);
    }
    // The list belongs to the caller and is freed here. A later call still reports the earlier
    // failures, so the builder's own record does not depend on it.
    ERROR_LIST_free(list);
    return out;
  }
};

TEST_F(FileNewBuilders, FailuresAccumulatePerLogicalObjectAndAreCleared) {
  // Puts P-1 in the database beforehand, so that the item of the same identifier collides with it
  // while P-2 does not.
  Kora::DataManagement::Core::CreateDatabaseObject(part_, UString("P-1"), UString("A"));
  FileNew* b = Make<FileNew>(g_file_new_class);
  auto* blank = Item(b, "");
  auto* taken = Item(b, "P-1");
  auto* fine = Item(b, "P-2");
  Item(b, "skip");
  b->ValidateLogicalObjectsToCommit();
  // Four items were made and the hook removed the one named "skip", so three remain.
  EXPECT_EQ(b->GetProductContentBuilder()->GetLogicalObjects().size(), 3u);
  EXPECT_EQ(FailuresOf(b), (Failures{{blank->askTag(), 896104}, {taken->askTag(), 896105}}));
  // The same failure again adds nothing; another code of the same object is added to it.
  b->ValidateLogicalObjectsToCommit();
  // The blank item now fails for another reason. It keeps 896104 from its empty identifier and
  // gains 896105 for the taken one, because validation adds to the failures and does not start
  // afresh. The new entry is listed before that of the other item, since failures are grouped by
  // object and not by time.
  blank->SetItemIdentifier(UString("P-1"));
  b->ValidateLogicalObjectsToCommit();
  EXPECT_EQ(FailuresOf(b), (Failures{{blank->askTag(), 896104}, {blank->askTag(), 896105}, {taken->askTag(), 896105}}));
  EXPECT_FALSE(fine->HasFailed());

  // Clearing must empty the list and also reset the failed state of each object, which is why both
  // are checked.
  b->ClearOperationFailures();
  EXPECT_EQ(FailuresOf(b), Failures{});
  EXPECT_FALSE(blank->HasFailed());
  EXPECT_FALSE(taken->HasFailed());
  // With several base classes the address of an interface can differ from that of the object, so
  // the result is compared with the converted pointer. The next check goes the opposite way, from
  // the interface back to the same object.
  EXPECT_EQ(b->GetInterfaceByName("Kora::Vuvorov::IAttributeSourceObjectBuilder"),
            static_cast<Kora::Vuvorov::IAttributeSourceObjectBuilder*>(b));
  EXPECT_EQ(static_cast<Kora::Vuvorov::IAttributeSourceObjectBuilder*>(b)->GetBaseOMObject(), b);
}

TEST_F(FileNewBuilders, OperationsWithoutADefaultRaise580203) {
  // The file-new class cannot be created directly; a registered subclass is needed even to reach
  // the operations below.
  EXPECT_EQ(CodeOf([] { OM_create_object(Kora::Vuvorov::IGenericFileNewApplicationBuilderClassId); }),
            OM_ERR_ABSTRACT_CLASS);
  auto* b = Make<BareFileNew>(g_bare_file_new_class);
  // Each method name is the text expected in the message. The removal hook is reached through
  // ValidateLogicalObjectsToCommit, so the error must name the hook and not the method that was
  // called. The last row comes from the attribute source interface and carries that class name.
  const struct {
    const char* method;
    std::function<void()> call;
  } cases[] = {
      {"IGenericFileNewApplicationBuilder::CreateLogicalObjects", [&] { b->CreateLogicalObjects(nullptr); }},
      {"IGenericFileNewApplicationBuilder::EstablishSelectedTemplate", [&] { b->EstablishSelectedTemplate(); }},
      {"IGenericFileNewApplicationBuilder::IsErrorAcknowledgeable", [&] { b->IsErrorAcknowledgeable(1); }},
      {"IGenericFileNewApplicationBuilder::RemoveNonCommitLogicalObjectsFromPCB",
       [&] { b->ValidateLogicalObjectsToCommit(); }},
      {"IAttributeSourceObjectBuilder::AutoAssignAttributes", [&] { b->AutoAssignAttributes({}, nullptr); }},
  };
  // The exceptions are caught here because the message is checked along with the code.
  for (const auto& c : cases) {
    try {
      c.call();
      ADD_FAILURE() << c.method << " raised nothing";
    } catch (const Kora::Error::Exception& e) {
      EXPECT_EQ(e.askCode(), 580203);
      EXPECT_NE(e.askMessage().find(std::string("abstract method ") + c.method + " on &"), std::string::npos)
          << e.askMessage();
      // The message must give the actual class of the object, not the base class that raised the
      // error.
      EXPECT_NE(e.askMessage().find("of class builders_test::BareFileNew"), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace builders_test
