// The non-undoable holders of the attribute properties builders: each class's own holder, there
// and empty before any initialisation, left alone by undo (also when undo brings a builder back),
// and freed with the builder.
#include <kora/om_non_undoable.h>
#include <kora/part_attribute.h>
#include <kora/part_unit.h>
#include <kora/undo.h>
#include <vuvorov_attribute_properties.h>
#include <vuvorov_pdm_attribute_properties.h>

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

TEST_F(NonUndoableHolders, AnObjectHasAnEmptyHolderOfItsClassBeforeItsInitialisation) {
  const struct {
    Kora::OM::ClassIdentifier* class_id;
    const std::type_info& holder;
  } cases[] = {
      {&Kora::Vuvorov::AttributePropertiesBuilderClassId, typeid(Kora::Vuvorov::AttributePropertiesBuilder_NU)},
      {&Kora::PDM::PartCreationObjectAttributePropertiesBuilderClassId,
       typeid(Kora::PDM::PartCreationObjectAttributePropertiesBuilder_NU)},
  };
  for (const auto& c : cases) {
    const int live = NonUndoableAttributesBase::LiveCount();
    auto* made = dynamic_cast<AttributePropertiesBaseBuilder*>(Kora::OM::ObjectFactory::CreateObject(*c.class_id));
    ASSERT_NE(made, nullptr);
    AttributePropertiesBaseBuilder_NU* holder = made->GetNonUndoableAttributes();
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(typeid(*holder), c.holder);
    EXPECT_EQ(holder->m_unitTypeRef, nullptr);
    EXPECT_EQ(NonUndoableAttributesBase::LiveCount(), live + 1);
    OM_delete_object(made);
    EXPECT_EQ(NonUndoableAttributesBase::LiveCount(), live);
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
