// The properties dialog data: initial values, copies, the restrictions, and the resolution of a
// selected data-management attribute reference into its database entity proxy.
#include <kora/dm_attribute_references.h>
#include <kora/jam.h>
#include <vuvorov_properties_dialog_data.h>

#include <memory>

#include "builders_support.h"

namespace builders_test {
namespace {

using Kora::UString;
using Kora::Attr::Attr;
using Kora::Attr::Desc;
using Kora::DataManagement::Core::DBAttributeReferenceContext;
using Kora::Vuvorov::AttributePropertiesDialogData;
using Kora::Vuvorov::PropertiesDialogData;

TEST_F(BuilderFixture, DialogDataStartsWithItsInitialValuesAndCopiesEveryField) {
  const AttributePropertiesDialogData fresh;
  EXPECT_EQ(fresh.GetNumObjects(), 0);
  EXPECT_EQ(fresh.GetObjects(), nullptr);
  EXPECT_FALSE(fresh.GetHighlightObjectsInTraditionalView());
  EXPECT_TRUE(fresh.GetAllowAttributeGroupMenu());
  EXPECT_FALSE(fresh.GetObjectSelectionVisibility());
  EXPECT_TRUE(fresh.CanCreateNewAttributes());
  EXPECT_FALSE(fresh.IsTypeRestricted());
  EXPECT_TRUE(fresh.GetAllowedTypes().empty());
  EXPECT_FALSE(fresh.IsMeasureRestricted());
  // Without a restriction the allowed measure is -1, so callers should ask IsMeasureRestricted
  // before they use it.
  EXPECT_EQ(fresh.GetAllowedMeasure().GetMeasure(), -1);
  EXPECT_TRUE(fresh.CanLinkToExpression());
  EXPECT_EQ(fresh.GetInitialTitle(), UString());
  EXPECT_EQ(fresh.GetMode(), AttributePropertiesDialogData::Mode_Default);
  EXPECT_EQ(fresh.GetSelectedObject(false), NULL_TAG);
  EXPECT_TRUE(fresh.GetArrayVisibility());

  // The same part is listed twice and still counts as two objects; the data does not merge
  // duplicates.
  const tag_t objects[] = {part_, part_};
  // From here each setting moves away from its initial value, so a field forgotten by the copy
  // constructor or the assignment would fall back and be noticed.
  AttributePropertiesDialogData data(2, objects);
  data.SetHighlightObjectsInTraditionalView(true);
  data.SetAllowAttributeGroupMenu(false);
  data.SetObjectSelectionVisibility(true);
  data.SetCreateNewAttributes(false);
  data.RestrictTypes({});  // an empty set still restricts
  data.RestrictMeasure(Kora::Part::Unit::MeasureRef(3));
  data.SetLinkToExpression(false);
  data.SetInitialTitle(UString("WEIGHT"));
  data.SetMode(static_cast<AttributePropertiesDialogData::Mode>(2));
  data.SetSelectedDesc(Desc(UString("WEIGHT"), Kora::Attr::Number));
  data.SetSelectedAttr(Attr::MakeNumber(4.5));
  data.SetSelectedObject(part_);
  data.SetArrayVisibility(false);

  AttributePropertiesDialogData copy(data);
  AttributePropertiesDialogData assigned;
  assigned = data;
  // Assigning the object to itself must leave every field as it was; the loop below checks the
  // result together with the copy.
  assigned = assigned;
  for (const AttributePropertiesDialogData* d : {&copy, &assigned}) {
    EXPECT_EQ(d->GetNumObjects(), 2);
    // The pointer is the caller's own array, so copies share it and the array has to outlive all
    // of them.
    EXPECT_EQ(d->GetObjects(), objects);
    EXPECT_TRUE(d->GetHighlightObjectsInTraditionalView());
    EXPECT_FALSE(d->GetAllowAttributeGroupMenu());
    EXPECT_TRUE(d->GetObjectSelectionVisibility());
    EXPECT_FALSE(d->CanCreateNewAttributes());
    EXPECT_TRUE(d->IsTypeRestricted());
    // The allowed types are empty both with and without a restriction, so only IsTypeRestricted
    // tells "everything" from "nothing".
    EXPECT_TRUE(d->GetAllowedTypes().empty());
    EXPECT_TRUE(d->IsMeasureRestricted());
    EXPECT_EQ(d->GetAllowedMeasure().GetMeasure(), 3);
    EXPECT_FALSE(d->CanLinkToExpression());
    EXPECT_EQ(d->GetInitialTitle(), UString("WEIGHT"));
    EXPECT_EQ(d->GetMode(), 2);
    EXPECT_EQ(d->GetSelectedDesc().GetTitle(), UString("WEIGHT"));
    EXPECT_EQ(d->GetSelectedAttr(false), Attr::MakeNumber(4.5));
    EXPECT_EQ(d->GetSelectedObject(false), part_);
    EXPECT_FALSE(d->GetArrayVisibility());
  }
  // Clearing one copy affects that copy alone: the data it was made from still hands on two
  // objects below.
  copy.ClearObjects();
  EXPECT_EQ(copy.GetNumObjects(), 0);
  EXPECT_EQ(copy.GetObjects(), nullptr);

  // Held in the host's memory.
  std::unique_ptr<PropertiesDialogData> held(new AttributePropertiesDialogData(data));
  EXPECT_EQ(held->GetNumObjects(), 2);
}

// The context starts out with no owning part and holds the database value Steel for Material,
// which are two of the conditions a selection needs to be resolved.
class DialogResolve : public BuilderFixture {
 protected:
  void SetUp() override {
    BuilderFixture::SetUp();
    context_ = Kora::DataManagement::Core::CreateDBAttributeReferenceContext();
    context_->SetDatabaseAttribute(UString("Material"), Attr::MakeString(UString("Steel")));
  }
  // The selected attribute carries the text "stored", which differs from every database value, so
  // a test can see which source an answer came from. The data keeps the pointer to shown, so the
  // caller's array has to outlive the returned object.
  AttributePropertiesDialogData Data(const tag_t* shown, int count, tag_t selected, const char* title) {
    AttributePropertiesDialogData data(count, shown);
    data.SetSelectedObject(selected);
    data.SetSelectedDesc(Desc(UString(title), Kora::Attr::String));
    data.SetSelectedAttr(Attr::MakeString(UString("stored")));
    return data;
  }
  DBAttributeReferenceContext* context_ = nullptr;
};

TEST_F(DialogResolve, APartlessReferenceResolvesToItsProxy) {
  const tag_t shown[] = {context_->askTag()};
  AttributePropertiesDialogData data = Data(shown, 1, context_->askTag(), "Material");
  // Emptied so that the last record, examined below, belongs to the resolution.
  Kora::JAM::Journal::Clear();
  // Passing true asks for the resolved object, and false for the selection as it was set.
  // Resolving makes a proxy that is owned by the part.
  const tag_t proxy = data.GetSelectedObject(true);
  ASSERT_NE(proxy, context_->askTag());
  EXPECT_EQ(OM_ask_owning_part(TAG_ask_pointer_of_tag(proxy)), part_);
  ASSERT_FALSE(Kora::JAM::Journal::Records().empty());
  EXPECT_EQ(Kora::JAM::Journal::Records().back().method, "CreateDbEntityProxy");
  EXPECT_EQ(data.GetSelectedAttr(true).GetString(), UString("Steel"));
  // Asking again must not make a second proxy. The stored selection is not replaced either: with
  // false, the context and the text "stored" still come back.
  EXPECT_EQ(data.GetSelectedObject(true), proxy);  // the same proxy again
  EXPECT_EQ(data.GetSelectedObject(false), context_->askTag());
  EXPECT_EQ(data.GetSelectedAttr(false).GetString(), UString("stored"));
}

// The element of an array attribute resolves to the proxy of that element and reads its value.
TEST_F(DialogResolve, TheProxyIsMadeForTheSelectedElement) {
  // Elements 0 and 2 have different texts and element 1 is left out, so a wrong index could not
  // yield "gloss" by chance.
  context_->SetDatabaseArrayElement(UString("Finish"), 0, Attr::MakeString(UString("matt")));
  context_->SetDatabaseArrayElement(UString("Finish"), 2, Attr::MakeString(UString("gloss")));
  const tag_t shown[] = {context_->askTag()};
  AttributePropertiesDialogData data = Data(shown, 1, context_->askTag(), "Finish");
  Desc array(UString("Finish"), Kora::Attr::String);
  array.SetArray(true);
  // Replaces the plain description made by Data with one marked as an array.
  data.SetSelectedDesc(array);
  Attr element = Attr::MakeString(UString("stored"));
  // The element is chosen by the index on the selected attribute, not by the description. Index 2
  // is passed on to the proxy, which then reads "gloss".
  element.SetElementIndex(2);
  data.SetSelectedAttr(element);
  const tag_t proxy = data.GetSelectedObject(true);
  auto* made = dynamic_cast<Kora::DataManagement::Core::DBEntityProxy*>(TAG_ask_pointer_of_tag(proxy));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetIndex(), 2);
  EXPECT_EQ(made->GetTitle(), UString("Finish"));
  EXPECT_EQ(data.GetSelectedAttr(true).GetString(), UString("gloss"));
}

TEST_F(DialogResolve, OtherSelectionsStayAsStored) {
  const tag_t in_part = Kora::DataManagement::Core::CreateDBAttributeReferenceContext()->askTag();
  // Giving the reference an owning part is the one thing that sets it apart from the context, and
  // it is enough to stop the resolution.
  OM_set_owning_part(TAG_ask_pointer_of_tag(in_part), part_);
  const tag_t context = context_->askTag();
  const tag_t one[] = {context};
  // The same context twice: the number of objects shown is what counts, even if they are all one
  // object.
  const tag_t two[] = {context, context};
  const tag_t plain[] = {part_};
  // Each row breaks one condition of the resolution and keeps the others: a single object shown, a
  // selection without a part, a shown object that is a reference, and a database value for the
  // title. The selected tag and the text "stored" must then come back unchanged.
  const struct {
    const char* name;
    const tag_t* shown;
    int count;
    tag_t selected;
    const char* title;
  } cases[] = {
      {"two objects shown", two, 2, context, "Material"},
      {"selected object of a part", one, 1, in_part, "Material"},
      {"context without references", plain, 1, context, "Material"},
      {"no database value", one, 1, context, "Colour"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AttributePropertiesDialogData data = Data(c.shown, c.count, c.selected, c.title);
    EXPECT_EQ(data.GetSelectedObject(true), c.selected);
    EXPECT_EQ(data.GetSelectedAttr(true).GetString(), UString("stored"));
  }
  // The resolver can also be called directly. With a null tag as the shown object it hands back
  // the selected one, although Material has a database value.
  EXPECT_EQ(AttributePropertiesDialogData::ResolveSelectedObject(NULL_TAG, context, UString("Material"), -1), context);
}

}  // namespace
}  // namespace builders_test
