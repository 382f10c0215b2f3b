// Optional integer attributes: set, read, changed, undone and gone with their carrier.
#include <kora/optional_attributes.h>
#include <kora/selection_intent.h>
#include <kora/undo.h>

#include "om_test_support.h"

namespace {

using OptionalAttributesTest = omtest::OmFixture;

TEST_F(OptionalAttributesTest, ACarrierKeepsItsValuesThroughUndoAndTakesThemAlong) {
  const tag_t section = SC_create_section(part_, {});
  int value = -1;
  EXPECT_FALSE(OM_ask_optional_int_attribute(section, "m_isProductInterfaceOwnerObject", &value));
  EXPECT_EQ(value, 0);
  const int mark = UNDO_QK_set_mark(1, nullptr);
  OM_set_optional_int_attribute(section, "m_isProductInterfaceOwnerObject", 1);
  OM_set_optional_int_attribute(section, "other", 7);
  EXPECT_TRUE(OM_ask_optional_int_attribute(section, "m_isProductInterfaceOwnerObject", &value));
  EXPECT_EQ(value, 1);
  const int second = UNDO_QK_set_mark(1, nullptr);
  OM_set_optional_int_attribute(section, "other", 8);
  EXPECT_TRUE(OM_ask_optional_int_attribute(section, "other", &value));
  EXPECT_EQ(value, 8);
  UNDO_QK_undo_to_mark(second, nullptr);
  EXPECT_TRUE(OM_ask_optional_int_attribute(section, "other", &value));
  EXPECT_EQ(value, 7);
  UNDO_QK_undo_to_mark(mark, nullptr);
  EXPECT_FALSE(OM_ask_optional_int_attribute(section, "m_isProductInterfaceOwnerObject", &value));

  OM_set_optional_int_attribute(section, "other", 3);
  const std::vector<Kora::OM::Object*> held = OM_ask_referencing_objects(TAG_ask_pointer_of_tag(section));
  ASSERT_EQ(held.size(), 1u);
  const tag_t holder = held.front()->askTag();
  OM_delete_object(TAG_ask_pointer_of_tag(section));
  EXPECT_EQ(TAG_ask_pointer_of_tag(holder), nullptr);
  EXPECT_FALSE(OM_ask_optional_int_attribute(section, "other", &value));
}

}  // namespace
