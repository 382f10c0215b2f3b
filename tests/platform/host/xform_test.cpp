// Transform objects: correspondence by assembly context and matrix, the context asked of a
// transform, and tags that are no transforms.
#include <kora/error.h>
#include <kora/xform.h>
#include <support/records_fixture.h>

namespace records_test {
namespace {

// Compares transform objects pairwise against one reference, a, changing one property at a time.
// Two transforms correspond when they share the assembly context and their matrices agree within a
// tolerance. The remaining checks cover transforms without a context, null tags and tags of other
// objects.
class Xform : public RecordsFixture {};

TEST_F(Xform, TransformsCorrespondInOneContextWithOneMatrix) {
  const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  // Differs from the identity by 1e-12 in the x translation, which still counts as the same
  // matrix; the 0.5 below does not.
  double near[16] = {1, 0, 0, 1e-12, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  double moved[16] = {1, 0, 0, 0.5, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  const tag_t context = NewEntity();
  const tag_t a = XFORM_create(part_, context, identity);
  const tag_t b = XFORM_create(part_, context, near);
  const tag_t c = XFORM_create(part_, context, moved);
  // The same matrix in another context, so only the context can tell it from a.
  const tag_t d = XFORM_create(part_, NewEntity(), identity);
  const tag_t own = XFORM_create(part_, NULL_TAG, identity);
  EXPECT_TRUE(XFORM_do_xforms_correspond(a, a));
  EXPECT_TRUE(XFORM_do_xforms_correspond(a, b));
  EXPECT_FALSE(XFORM_do_xforms_correspond(a, c));
  EXPECT_FALSE(XFORM_do_xforms_correspond(a, d));
  // Two null tags correspond, but a null tag and a transform do not.
  EXPECT_TRUE(XFORM_do_xforms_correspond(NULL_TAG, NULL_TAG));
  EXPECT_FALSE(XFORM_do_xforms_correspond(a, NULL_TAG));
  EXPECT_EQ(XFORM_ask_assy_context_of_xform(a), context);
  EXPECT_EQ(XFORM_ask_assy_context_of_xform(own), NULL_TAG);
  EXPECT_EQ(XFORM_ask_assy_context_of_xform(NULL_TAG), NULL_TAG);
  EXPECT_EQ(PART_ask_part_of_object(a), part_);
  // An entity that is no transform raises an error, unlike NULL_TAG, which answers quietly.
  EXPECT_EQ(ErrorCodeOf([&] { XFORM_ask_assy_context_of_xform(context); }), XFORM_ERR_NOT_XFORM);
  EXPECT_EQ(ErrorCodeOf([&] { XFORM_do_xforms_correspond(a, context); }), XFORM_ERR_NOT_XFORM);
}

}  // namespace
}  // namespace records_test
