// The edge and Vde width numberings: both directions, the values each numbering lacks, and the
// round trip of every value of its table.
#include <gtest/gtest.h>
#include <kora/error.h>
#include <line_width_translators.h>

namespace {

using Kora::Part::EdgeLineWidthTranslator;
using Kora::Part::ILineWidthTranslator;
using Kora::Part::VdeLineWidthTranslator;

// Casts with no range check, so a case can pass numbers such as 3 or -1 as easily as those of a
// table.
RM_object_width_e_t W(int value) { return static_cast<RM_object_width_e_t>(value); }

struct Native {
  bool ok;
  int native;
  int option;
};
// The -99 marks a native value the translator didn't write. Refusals are expected to carry 1 or 0,
// so a translator has to fill in a fallback even when it answers false.
Native ToNative(const ILineWidthTranslator& translator, int width) {
  Native n{false, -99, -99};
  JA_LINE_WIDTH_LineWidthOption option = JA_LINE_WIDTH_LineWidthOptionOriginal;
  n.ok = translator.TranslateToNativeWidth(W(width), n.native, option);
  n.option = option;
  return n;
}

class LineWidthTranslators : public ::testing::Test {
 protected:
  // The checking level lives outside the fixture, so TearDown puts it back to 0 for tests that run
  // later in the same process.
  void SetUp() override { MACH__checking_level = 1; }
  void TearDown() override { MACH__checking_level = 0; }
};

TEST_F(LineWidthTranslators, EdgeNumberingOrdersTheLegacyWidthsThinNormalThick) {
  const EdgeLineWidthTranslator edge;
  struct Case {
    int width;
    Native native;
  };
  // Widths 2, 0, 1 become 0, 1, 2, while 7 and 13 keep their number. A refused width answers false
  // with native 1, the code of width 0.
  const Case cases[] = {{2, {true, 0, 0}},   {0, {true, 1, 0}},  {1, {true, 2, 0}},          {7, {true, 7, 0}},
                        {13, {true, 13, 0}}, {-1, {false, 1, 0}}, {2147483647, {false, 1, 0}}, {3, {false, 1, 0}}};
  for (const Case& c : cases) {
    const Native n = ToNative(edge, c.width);
    EXPECT_EQ(n.ok, c.native.ok) << c.width;
    EXPECT_EQ(n.native, c.native.native) << c.width;
    EXPECT_EQ(n.option, c.native.option) << c.width;
  }
  // The count runs on across calls, so the loop is measured against this start. Of its five
  // natives just 3 is reported, and it still answers width 0.
  const int reports = ERROR_ask_reported_assertions();
  for (auto [native, width] : {std::pair{0, 2}, std::pair{1, 0}, std::pair{2, 1}, std::pair{7, 7}, std::pair{3, 0}}) {
    EXPECT_EQ(edge.TranslateToPartObjectWidth(native), width) << native;
  }
  EXPECT_EQ(ERROR_ask_reported_assertions(), reports + 1);  // native 3 is no edge width
}

TEST_F(LineWidthTranslators, VdeNumberingHasItsOwnCodeForTheDefaultWidth) {
  const VdeLineWidthTranslator vde;
  struct Case {
    int width;
    Native native;
  };
  // Native 3 stands for width 2147483647 and comes with option 1. The number 3 as a width is
  // refused, so the two directions must not be mixed up.
  const Case cases[] = {{2147483647, {true, 3, 1}}, {0, {true, 0, 0}},  {2, {true, 2, 0}},
                        {9, {true, 9, 0}},          {-1, {false, 0, 0}}, {3, {false, 0, 0}}};
  for (const Case& c : cases) {
    const Native n = ToNative(vde, c.width);
    EXPECT_EQ(n.ok, c.native.ok) << c.width;
    EXPECT_EQ(n.native, c.native.native) << c.width;
    EXPECT_EQ(n.option, c.native.option) << c.width;
  }
  // Natives 4, 14 and -1 lie outside the numbering and answer width 0.
  for (auto [native, width] : {std::pair{3, 2147483647}, std::pair{1, 1}, std::pair{13, 13}, std::pair{4, 0},
                               std::pair{14, 0}, std::pair{-1, 0}}) {
    EXPECT_EQ(vde.TranslateToPartObjectWidth(native), width) << native;
  }
}

TEST_F(LineWidthTranslators, EveryWidthOfBothTablesComesBackUnchanged) {
  const EdgeLineWidthTranslator edge;
  const VdeLineWidthTranslator vde;
  // 3 and 4 are left out here, so the list goes from 2 straight to 5.
  std::vector<int> widths = {0, 1, 2};
  for (int w = 5; w <= 13; ++w) widths.push_back(w);
  // The ok flag isn't looked at: a refused width would arrive as the fallback, come back as 0 and
  // differ from any w but 0.
  for (int w : widths) {
    EXPECT_EQ(edge.TranslateToPartObjectWidth(ToNative(edge, w).native), w) << w;
    EXPECT_EQ(vde.TranslateToPartObjectWidth(ToNative(vde, w).native), w) << w;
  }
  // Checked for Vde alone, since the edge numbering refuses this width.
  EXPECT_EQ(vde.TranslateToPartObjectWidth(ToNative(vde, 2147483647).native), 2147483647);
  EXPECT_EQ(edge.GetBaseOMObject(), nullptr);
}

}  // namespace
