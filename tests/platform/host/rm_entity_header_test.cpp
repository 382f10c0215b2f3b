// The record manager's entity header: display data of displayable entities (set, read through the
// legacy display calls, kept by undo and filing, the layer shared with the layer manager) and
// the orientation matrix with its count of users.
#include <kora/error.h>
#include <kora/layer_manager.h>
#include <kora/rm_entity_header.h>
#include <kora/rm_records.h>
#include <kora/undo.h>
#include <support/records_fixture.h>

#include <vector>

namespace records_test {
namespace {

class EntityHeader : public RecordsFixture {};

TEST_F(EntityHeader, DisplayDataOfDisplayableEntities) {
  const tag_t shown = NewDisplayable();
  // The words start as nines, so the zeros expected below can only come from rmrdsp writing all
  // five.
  int words[5] = {9, 9, 9, 9, 9};
  rmrdsp(&shown, words);
  EXPECT_EQ(std::vector<int>(words, words + 5), std::vector<int>(5, 0)) << "none given yet";
  EXPECT_FALSE(RM_has_display_data(shown));

  RM_set_display_data(TAG_ask_pointer_of_tag(shown), 2, 7, 186, 3);
  // Items count from 1: the call above fills items 1 to 4 with 2, 7, 186 and 3, and the width is
  // item 5, the last of the five words rmrdsp gives back. Item 31 lies past those words, so it is
  // read back by itself.
  const int width = 5, value = 4, flag_item = 31, on = 1;
  rmwdsp(&shown, &width, &value);
  rmwdsp(&shown, &flag_item, &on);
  rmrdsp(&shown, words);
  EXPECT_EQ(std::vector<int>(words, words + 5), (std::vector<int>{2, 7, 186, 3, 4}));
  EXPECT_EQ(RM_ask_display_item(shown, 31), 1);
  EXPECT_EQ(Kora::Display::LayerManager::AskLayer(shown), 7) << "one layer for both";
  EXPECT_EQ(Kora::Display::LayerManager::MoveToLayer(shown, 12), 0);
  // The four values are replaced together, layer included, while item 5 keeps the 4 written
  // earlier. The layer passed is the 12 that the move has just set.
  RM_set_display_data(TAG_ask_pointer_of_tag(shown), 2, 12, 20, 1);
  rmrdsp(&shown, words);
  EXPECT_EQ(std::vector<int>(words, words + 5), (std::vector<int>{2, 12, 20, 1, 4})) << "the width stays";

  // A plain entity has no display data to set, and reads as zeros even with a layer.
  const tag_t plain = NewEntity();
  EXPECT_EQ(ErrorCodeOf([&] { RM_set_display_data(TAG_ask_pointer_of_tag(plain), 0, 0, 0, 0); }),
            RM_ERR_NOT_DISPLAYABLE);
  EXPECT_EQ(ErrorCodeOf([] { RM_set_display_data(nullptr, 0, 0, 0, 0); }), RM_ERR_NOT_DISPLAYABLE);
  // The layer manager keeps a layer for a plain entity too, but the display calls do not show it:
  // words[1] reads 0 while AskLayer gives 3.
  EXPECT_EQ(Kora::Display::LayerManager::MoveToLayer(plain, 3), 0);
  rmrdsp(&plain, words);
  EXPECT_EQ(words[1], 0);
  EXPECT_EQ(Kora::Display::LayerManager::AskLayer(plain), 3);
  const int bad = RM_DISPLAY_ITEMS + 1;
  EXPECT_EQ(ErrorCodeOf([&] { rmwdsp(&shown, &bad, &on); }), RM_ERR_BAD_DISPLAY_ITEM);
  EXPECT_EQ(ErrorCodeOf([&] { rmwdsp(&part_, &width, &on); }), RM_ERR_NOT_ENTITY);
}

TEST_F(EntityHeader, DisplayDataGoBackWithUndoAndTravelWithTheFiledEntity) {
  const tag_t shown = NewDisplayable();
  RM_set_display_data(TAG_ask_pointer_of_tag(shown), 1, 4, 6, 2);
  const int mark = UNDO_QK_set_mark(1, "display");
  // Colour and layer both change from their values before the mark, 6 and 4, so each check below
  // shows on its own that undo brought the value back.
  RM_set_display_data(TAG_ask_pointer_of_tag(shown), 1, 9, 9, 9);
  UNDO_QK_undo_to_mark(mark);
  EXPECT_EQ(RM_ask_display_item(shown, RM_DISPLAY_ITEM_COLOUR), 6);
  EXPECT_EQ(Kora::Display::LayerManager::AskLayer(shown), 4);

  std::vector<unsigned char> bytes;
  OM_file_objects(part_, &bytes);
  const tag_t copy_part = NewPart("header_copy", PART_UNITS_MM);
  tag_t copy = NULL_TAG;
  // Filing takes the part as a whole, so the copy is picked out by its class. Its fifth word is 0
  // below because no width was written to the original.
  for (Kora::OM::Object* o : OM_unfile_objects(copy_part, bytes.data(), bytes.size())) {
    if (o->IsOfClass(RecordsTestDisplayableClassId)) copy = o->askTag();
  }
  ASSERT_NE(copy, NULL_TAG);
  int words[5];
  rmrdsp(&copy, words);
  EXPECT_EQ(std::vector<int>(words, words + 5), (std::vector<int>{1, 4, 6, 2, 0}));
}

TEST_F(EntityHeader, MatrixOfAnEntityIsCountedOnTheMatrix) {
  const tag_t entity = NewDisplayable();
  const tag_t other = NewEntity();
  const tag_t matrix = NewEntity();
  const tag_t second = NewEntity();
  EXPECT_EQ(RM_ask_entity_matrix(entity), NULL_TAG);
  RM_set_entity_matrix(entity, matrix);
  RM_set_entity_matrix(other, matrix);
  EXPECT_EQ(RM_ask_entity_matrix(entity), matrix);
  EXPECT_EQ(RM_ask_entities_using_matrix(matrix), 2);
  // Giving another matrix moves the count: matrix drops from 2 users to 1, the one left being
  // other, and second goes from 0 to 1.
  RM_set_entity_matrix(entity, second);
  EXPECT_EQ(RM_ask_entity_matrix(entity), second);
  EXPECT_EQ(RM_ask_entities_using_matrix(matrix), 1) << "the old matrix loses its user";
  EXPECT_EQ(RM_ask_entities_using_matrix(second), 1);
  RM_set_entity_matrix(entity, NULL_TAG);
  EXPECT_EQ(RM_ask_entity_matrix(entity), NULL_TAG);
  EXPECT_EQ(RM_ask_entities_using_matrix(second), 0);
  // A refused matrix has to leave the entity as it was, which here means without one.
  EXPECT_EQ(ErrorCodeOf([&] { RM_set_entity_matrix(entity, 0x7fff0000u); }), RM_ERR_BAD_MATRIX);
  EXPECT_EQ(RM_ask_entity_matrix(entity), NULL_TAG);
}

}  // namespace
}  // namespace records_test
