// Promotions: an object of one part marked as the promotion of a body of another part, refused
// within one part, and forgotten when the promotion dies.
#include <kora/error.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/prom.h>
#include <support/records_fixture.h>

#include <functional>

namespace records_test {
namespace {

int RaisedCode(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const Kora::Error::Exception& error) {
    return error.askCode();
  }
  return 0;
}

class PromTest : public RecordsFixture {};

TEST_F(PromTest, RecordsWhichObjectsArePromotionsOfWhichBase) {
  const tag_t component = NewPart("prom_component", PART_UNITS_MM);
  const tag_t base = NewEntity(component);
  const tag_t other_base = NewEntity(component);
  const tag_t promotion = NewEntity(part_);
  const tag_t plain = NewEntity(part_);

  PROM_make_promotion(promotion, base);
  PROM_make_promotion(promotion, base);  // again: no change
  EXPECT_TRUE(PROM_is_object_a_promotion(promotion));
  EXPECT_FALSE(PROM_is_object_a_promotion(plain));
  EXPECT_FALSE(PROM_is_object_a_promotion(base));
  EXPECT_FALSE(PROM_is_object_a_promotion(NULL_TAG));
  EXPECT_EQ(PROM_ask_base_of_promotion(promotion), base);
  EXPECT_EQ(PROM_ask_promotions_of(base), std::vector<tag_t>{promotion});

  EXPECT_EQ(RaisedCode([&] { PROM_make_promotion(plain, NewEntity(part_)); }), PROM_ERR_SAME_PART);
  EXPECT_EQ(RaisedCode([&] { PROM_make_promotion(promotion, other_base); }), PROM_ERR_ALREADY_PROMOTED);
  EXPECT_EQ(RaisedCode([&] { PROM_make_promotion(NULL_TAG, base); }), PROM_ERR_BAD_OBJECT);
  EXPECT_FALSE(PROM_is_object_a_promotion(plain)) << "a refused promotion records nothing";

  PROM_remove_promotion(promotion);
  EXPECT_FALSE(PROM_is_object_a_promotion(promotion));
  PROM_make_promotion(promotion, other_base);
  EXPECT_EQ(PROM_ask_base_of_promotion(promotion), other_base);

  OM_delete_object_of_tag(promotion);
  EXPECT_FALSE(PROM_is_object_a_promotion(promotion));
  EXPECT_TRUE(PROM_ask_promotions_of(other_base).empty());
}

}  // namespace
}  // namespace records_test
