// Promotions: an object of one part marked as the promotion of a body of another part, refused
// within one part, and forgotten when the promotion dies; their promoted state, source and the
// bare, homeless and floating states.
#include <kora/assy.h>
#include <kora/error.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/prom.h>
#include <kora/rm_records.h>
#include <support/records_fixture.h>

#include <functional>

namespace records_test {
namespace {

// Links objects of one part to bases in another and checks what the link answers, refuses and
// forgets. RaisedCode turns a Kora exception into its code, or 0 when nothing is raised, so a
// refusal compares as a plain number. The first test makes, removes and remakes a single link. The
// second builds a chain of promotions over three assembly levels and then takes it apart step by
// step, so its later checks depend on the earlier deletions.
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

  // The new base is made in part_, where plain lives too, and a promotion needs its base in
  // another part.
  EXPECT_EQ(RaisedCode([&] { PROM_make_promotion(plain, NewEntity(part_)); }), PROM_ERR_SAME_PART);
  // Repeating the same base was accepted above; a different one is refused while the first link
  // stands.
  EXPECT_EQ(RaisedCode([&] { PROM_make_promotion(promotion, other_base); }), PROM_ERR_ALREADY_PROMOTED);
  EXPECT_EQ(RaisedCode([&] { PROM_make_promotion(NULL_TAG, base); }), PROM_ERR_BAD_OBJECT);
  EXPECT_FALSE(PROM_is_object_a_promotion(plain)) << "a refused promotion records nothing";

  // Removing the link frees the object, so the base that was refused above is now accepted.
  PROM_remove_promotion(promotion);
  EXPECT_FALSE(PROM_is_object_a_promotion(promotion));
  PROM_make_promotion(promotion, other_base);
  EXPECT_EQ(PROM_ask_base_of_promotion(promotion), other_base);

  // Deleting the promotion clears the link from both ends: the object's own mark and the list kept
  // for its base.
  OM_delete_object_of_tag(promotion);
  EXPECT_FALSE(PROM_is_object_a_promotion(promotion));
  EXPECT_TRUE(PROM_ask_promotions_of(other_base).empty());
}

TEST_F(PromTest, PromotionsHaveTheirSourceAndStates) {
  const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  const tag_t component = NewPart("prom_states_component", PART_UNITS_MM);
  const tag_t base = NewEntity(component);
  const tag_t assembly = NewPart("prom_states_assembly", PART_UNITS_MM);
  const tag_t placed = ASSY_create_component(assembly, component, "C", identity, "");
  const tag_t promotion = NewEntity(assembly);
  const tag_t top = NewPart("prom_states_top", PART_UNITS_MM);
  ASSY_create_component(top, assembly, "A", identity, "");
  // The parts nest as top, assembly, component, and the objects follow them: again promotes
  // promotion, which promotes base.
  const tag_t again = NewEntity(top);  // a promotion of the promotion

  EXPECT_FALSE(RM_ask_promoted_state(promotion));
  PROM_make_promotion(promotion, base);
  PROM_make_promotion(again, promotion);
  EXPECT_TRUE(RM_ask_promoted_state(promotion));
  EXPECT_FALSE(RM_ask_promoted_state(base));
  // The source is found by following the bases to the end of the chain, again to promotion to
  // base. An object that is no promotion is its own source.
  EXPECT_EQ(PROM_ask_source_of_pto(again), base);
  EXPECT_EQ(PROM_ask_source_of_pto(promotion), base);
  EXPECT_EQ(PROM_ask_source_of_pto(base), base);
  EXPECT_EQ(PROM_ask_source_of_pto(NULL_TAG), NULL_TAG);

  // While the whole assembly is loaded and connected, neither level of the chain is in any of the
  // three states.
  for (tag_t t : {promotion, again}) {
    EXPECT_FALSE(PROM_is_object_bare(t));
    EXPECT_FALSE(PROM_is_object_homeless(t));
    EXPECT_FALSE(PROM_is_object_floating(t));
  }
  // Bare and dormant are set by hand on one promotion and do not pass on to the promotion made
  // from it.
  PROM_set_object_bare(promotion, true);
  EXPECT_TRUE(PROM_is_object_bare(promotion));
  EXPECT_FALSE(PROM_is_object_bare(again));
  PROM_set_object_bare(promotion, false);
  EXPECT_EQ(ErrorCodeOf([&] { PROM_set_object_bare(base, true); }), PROM_ERR_NOT_PROMOTION);
  PROM_set_object_dormant(promotion, true);
  EXPECT_TRUE(PROM_is_object_dormant(promotion));
  EXPECT_FALSE(PROM_is_object_dormant(again));
  PROM_set_object_dormant(promotion, false);
  EXPECT_FALSE(PROM_is_object_dormant(promotion));
  EXPECT_EQ(ErrorCodeOf([&] { PROM_set_object_dormant(base, true); }), PROM_ERR_NOT_PROMOTION);
  // The questions answer false for an object that is no promotion and for NULL_TAG, whereas the
  // setters above raise an error for base.
  for (tag_t t : {base, NULL_TAG}) {
    EXPECT_FALSE(PROM_is_object_dormant(t));
    EXPECT_FALSE(PROM_is_object_bare(t));
    EXPECT_FALSE(PROM_is_object_homeless(t));
    EXPECT_FALSE(PROM_is_object_floating(t));
  }

  // Without the component the assembly no longer holds the base's part: homeless.
  ASSY_delete_component(placed);
  EXPECT_TRUE(PROM_is_object_homeless(promotion));
  EXPECT_FALSE(PROM_is_object_homeless(again)) << "the top part still holds the assembly";
  // Without the base's part the base is gone: floating (and no longer homeless); the source is
  // still the base as recorded.
  PART_close(component);
  EXPECT_TRUE(PROM_is_object_floating(promotion));
  EXPECT_FALSE(PROM_is_object_homeless(promotion));
  EXPECT_EQ(PROM_ask_source_of_pto(again), base);
  // The recorded source can be a tag that is no longer loaded, so a caller has to check that
  // before using it.
  EXPECT_FALSE(TAG_ask_tag_loaded(PROM_ask_source_of_pto(again)));

  PROM_remove_promotion(promotion);
  EXPECT_FALSE(RM_ask_promoted_state(promotion));
  // With its link removed, promotion is an ordinary object again, so the chain from again now ends
  // there instead of at base.
  EXPECT_EQ(PROM_ask_source_of_pto(again), promotion);
}

}  // namespace
}  // namespace records_test
