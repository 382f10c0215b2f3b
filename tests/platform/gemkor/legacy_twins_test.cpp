// The lower-case twins of the older interface's parameter routines answer as the KI_ forms do.
#include "memory_frustrum.h"

namespace {

TEST_F(KernelTest, TheLowerCaseTwinsSetAndAskInterfaceParameters) {
  const int parameter = 7, value = 42;
  const double real = 2.5;
  int ifail = -1;
  seintp(&parameter, &value, &real, &ifail);
  ASSERT_EQ(ifail, 0);
  int asked = 0;
  double asked_real = 0;
  ouintp(&parameter, &asked, &asked_real, &ifail);
  EXPECT_EQ(ifail, 0);
  EXPECT_EQ(asked, 42);
  EXPECT_EQ(asked_real, 2.5);
  KI_ouintp(&parameter, &asked, &asked_real, &ifail);
  EXPECT_EQ(asked, 42);
  const int outside = 21;
  ouintp(&outside, &asked, &asked_real, &ifail);
  EXPECT_EQ(ifail, QW_ERROR_bad_value);
}

}  // namespace
