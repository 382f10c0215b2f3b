// Self-intersection of kernel bodies: sheets whose face crosses itself, and the valid bodies
// (seams, poles, booleans, wavy sheets) that must not be taken for one.
#include <gemkor/modl_math.h>
#include <gemkor/qw_query_surf.h>
#include <kora/error.h>

#include <vector>

#include "memory_frustrum.h"

namespace {

// Builds kernel bodies and puts them to Kora::ModlMath::QwBodyIsSelfIntersecting, once for its yes
// or no and once for the error it raises on a tag that is not a live body. Swept and Subtract
// check the kernel's code themselves and still return a tag, so a failed construction is reported
// beside the wrong answer it leads to. RaisedCode turns an exception into a number, 0 when nothing
// was raised, so that refusals compare like return codes.
class SelfIntersectionTest : public KernelTest {
 protected:
  // A sheet: a profile through the points (in z = 0) swept 0.1 m along z.
  static int Swept(const std::vector<QW_VECTOR_s>& points) {
    const QW_VECTOR_s sweep{{0, 0, 0.1}};
    int body = 0;
    EXPECT_EQ(QW_BODY_create_sheet_swept(static_cast<int>(points.size()), points.data(), &sweep, &body), 0);
    return body;
  }
  static int Subtract(int target, int tool) {
    QW_BODY_boolean_o_s options;
    options.function = QW_boolean_subtract_c;
    EXPECT_EQ(QW_BODY_boolean(target, 1, &tool, &options, nullptr, nullptr), 0);
    return target;
  }
  static int RaisedCode(int tag) {
    try {
      Kora::ModlMath::QwBodyIsSelfIntersecting(tag);
    } catch (const Kora::Error::Exception& error) {
      return error.askCode();
    }
    return 0;
  }
};

TEST_F(SelfIntersectionTest, OnlyBodiesThatMeetThemselvesAnswerTrue) {
  struct Case {
    const char* what;
    int body;
    bool expected;
  };
  // The crossing profile can be checked by hand: joined by straight lines, its first leg y = x/2
  // and its third leg y = 0.1 - x/2 meet at (0.1, 0.05).
  const Case cases[] = {
      {"block", block(0.1, 0.2, 0.3), false},
      {"cylinder with its seam", cylinder(0.05, 0.2), false},
      {"sphere with its poles", sphere(0.1), false},
      {"block with a hole through it", Subtract(block(0.2, 0.2, 0.2), cylinder(0.02, 0.4, 0, 0, -0.1)), false},
      {"wavy sheet", Swept({{{0, 0, 0}}, {{0.1, 0.05, 0}}, {{0.2, 0, 0}}, {{0.3, 0.05, 0}}}), false},
      {"sheet whose profile crosses itself", Swept({{{0, 0, 0}}, {{0.2, 0.1, 0}}, {{0.2, 0, 0}}, {{0, 0.1, 0}}}), true},
      {"sheet whose profile loops",
       Swept({{{0, 0, 0}}, {{0.3, 0, 0}}, {{0.2, 0.1, 0}}, {{0.15, -0.1, 0}}, {{0.1, 0.05, 0}}}), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Kora::ModlMath::QwBodyIsSelfIntersecting(c.body), c.expected);
  }
}

TEST_F(SelfIntersectionTest, AnythingButALiveBodyIsRefused) {
  const int body = block(0.1, 0.1, 0.1);
  EXPECT_EQ(RaisedCode(faces_of(body)[0]), 820000 + QW_ERROR_wrong_class);
  // A raised code is the kernel's code plus 820000, so a kernel code of 913 arrives as 820913.
  EXPECT_EQ(RaisedCode(0), 820000 + QW_ERROR_not_an_entity);
  // The variable keeps the tag after the delete, so the next call asks about a body that did exist
  // once.
  QW_ENTITY_delete(1, &body);
  EXPECT_EQ(RaisedCode(body), 820000 + QW_ERROR_not_an_entity);
}

}  // namespace
