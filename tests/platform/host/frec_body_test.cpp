// The body a feature record makes: the first body it refers to.
#include <kora/error.h>
#include <kora/features.h>

#include "mass_host_support.h"

namespace masstest {
namespace {

using FeatureBodyHost = MassHostFixture;

// The record keeps its bodies in the order given at creation, so the second one matters only once
// the first is gone.
TEST_F(FeatureBodyHost, TheFeatureMakesItsFirstBody) {
  const tag_t result = FREC_create_feature(part_, "Result body");
  const tag_t used = FREC_create_feature(part_, "Used body");
  const tag_t extrude = FREC_create_feature(part_, "Extrude", {result, used});
  EXPECT_EQ(FREC_ask_body_eid(extrude), result);
  EXPECT_EQ(FREC_ask_body_eid(FREC_create_feature(part_, "Datum")), NULL_TAG) << "a feature with no body";
  // Only the body is deleted; the record itself is not edited, yet its answer moves on to the next
  // body.
  OM_delete_object_of_tag(result);
  EXPECT_EQ(FREC_ask_body_eid(extrude), used) << "a deleted body leaves the feature";
  // Stays false if the call returns or throws with another code, so the check asks for both the
  // throw and its code.
  bool raised = false;
  try {
    FREC_ask_body_eid(part_);
  } catch (const Kora::Error::Exception& e) {
    raised = e.askCode() == FREC_ERR_NOT_FEATURE;
  }
  EXPECT_TRUE(raised) << "a part is no feature record";
}

}  // namespace
}  // namespace masstest
