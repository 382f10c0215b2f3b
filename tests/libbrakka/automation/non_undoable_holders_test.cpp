// The non-undoable holders: each class's own holder, there and empty before any initialisation,
// left alone by undo (also when undo brings an object back), and freed with the object.
#include <attr_group_revise_builder.h>
#include <kora/om_non_undoable.h>
#include <kora/part_attribute.h>
#include <kora/part_unit.h>
#include <kora/undo.h>
#include <vuvorov_attribute_properties.h>
#include <vuvorov_commands.h>
#include <vuvorov_pdm_attribute_properties.h>

#include <functional>
#include <typeinfo>

#include "libbrakka/builders/builders_support.h"

namespace builders_test {
namespace {

using Kora::OM::NonUndoableAttributesBase;
using Kora::Vuvorov::AttributePropertiesBaseBuilder;
using Kora::Vuvorov::AttributePropertiesBaseBuilder_NU;

class NonUndoableHolders : public BuilderFixture {
 protected:
  AttributePropertiesBaseBuilder* NewBuilder() {
    return Kora::Vuvorov::AttributePropertiesBuilderFactory::Create(part(), 1, &part_, 0);
  }
};

// Made with the object before any initialisation, of the class's own holder class, through the
// holder allocator, and freed with the object. Only an input's map is there at once (holding no
// argument): an input that undo makes again gets no initialisation.
TEST_F(NonUndoableHolders, AnObjectHasAnEmptyHolderOfItsClassBeforeItsInitialisation) {
  using Kora::OM::Object;
  const struct {
    Kora::OM::ClassIdentifier* class_id;
    const std::type_info& holder;
    std::function<NonUndoableAttributesBase*(Object*)> holder_of;
    std::function<bool(Object*)> empty;
  } cases[] = {
      {&Kora::Vuvorov::AttributePropertiesBuilderClassId, typeid(Kora::Vuvorov::AttributePropertiesBuilder_NU),
       [](Object* o) { return static_cast<AttributePropertiesBaseBuilder*>(o)->GetNonUndoableAttributes(); },
       [](Object* o) {
         return static_cast<AttributePropertiesBaseBuilder*>(o)->GetNonUndoableAttributes()->m_unitTypeRef == nullptr;
       }},
      {&Kora::PDM::PartCreationObjectAttributePropertiesBuilderClassId,
       typeid(Kora::PDM::PartCreationObjectAttributePropertiesBuilder_NU),
       [](Object* o) { return static_cast<AttributePropertiesBaseBuilder*>(o)->GetNonUndoableAttributes(); },
       [](Object* o) {
         return static_cast<AttributePropertiesBaseBuilder*>(o)->GetNonUndoableAttributes()->m_unitTypeRef == nullptr;
       }},
      {&Kora::Vuvorov::InputClassId, typeid(Kora::Vuvorov::Input_NU),
       [](Object* o) { return static_cast<Kora::Vuvorov::Input*>(o)->GetNonUndoableAttributes(); },
       [](Object* o) {
         const auto& arguments = static_cast<Kora::Vuvorov::Input*>(o)->GetNonUndoableAttributes()->m_arguments;
         return arguments != nullptr && arguments->empty();
       }},
      {&Kora::Attr::AttributeGroupReviseBuilderClassId, typeid(Kora::Attr::AttributeGroupReviseBuilder_NU),
       [](Object* o) { return static_cast<Kora::Attr::AttributeGroupReviseBuilder*>(o)->GetNonUndoableAttributes(); },
       [](Object* o) {
         return !static_cast<Kora::Attr::AttributeGroupReviseBuilder*>(o)->GetOperationErrors().HasErrors();
       }},
  };
  for (const auto& c : cases) {
    const int live = NonUndoableAttributesBase::LiveCount();
    Object* made = Kora::OM::ObjectFactory::CreateObject(*c.class_id);
    ASSERT_NE(made, nullptr);
    NonUndoableAttributesBase* holder = c.holder_of(made);
    ASSERT_NE(holder, nullptr) << c.holder.name();
    EXPECT_EQ(typeid(*holder), c.holder);
    EXPECT_TRUE(c.empty(made)) << c.holder.name();
    EXPECT_EQ(NonUndoableAttributesBase::LiveCount(), live + 1) << c.holder.name();
    OM_delete_object(made);
    EXPECT_EQ(NonUndoableAttributesBase::LiveCount(), live) << c.holder.name();
  }
}

// Undo takes the builder's own attributes back and leaves the unit as it is; a builder that undo
// brings back gets a holder of its own, not the one freed with it.
TEST_F(NonUndoableHolders, UndoLeavesTheHolderAlone) {
  AttributePropertiesBaseBuilder* b = NewBuilder();
  const Kora::Part::Unit::TypeRef metre = Kora::Part::Unit::GetTypeWithName(part_, "Meter");
  ASSERT_TRUE(metre.IsValid());
  AttributePropertiesBaseBuilder_NU* holder = b->GetNonUndoableAttributes();
  ChangeThenUndo([&] {
    b->SetTitle("Length");
    b->SetUnitTypeRef(metre);
  });
  EXPECT_EQ(b->GetTitle().str(), "");
  EXPECT_EQ(b->GetNonUndoableAttributes(), holder);
  EXPECT_EQ(b->GetUnitTypeRef(), metre.InContext(part_));

  const tag_t tag = b->askTag();
  ChangeThenUndo([&] { OM_delete_object(b); });
  auto* back = dynamic_cast<AttributePropertiesBaseBuilder*>(TAG_ask_pointer_of_tag(tag));
  ASSERT_NE(back, nullptr);
  ASSERT_NE(back->GetNonUndoableAttributes(), nullptr);
  EXPECT_EQ(back->GetUnitTypeRefInternal(), nullptr);
  back->SetUnitTypeRef(metre);
  EXPECT_TRUE(back->GetUnitTypeRef().IsValid());
}

}  // namespace
}  // namespace builders_test
