// The kernel's error callbacks: every failure not on the hit list goes to the registered handler,
// the host's handler is what KI_init_qw registers, and a caller can put the registered one back.
#include <gemkor/ki.h>
#include <gemkor/qw_error.h>
#include <kora/error.h>

#include <string>
#include <vector>

#include "memory_frustrum.h"

namespace {

struct Seen {
  int code;
  std::string function;
  bool older;
};
std::vector<Seen>& Failures() {
  static std::vector<Seen> seen;
  return seen;
}
QW_ERROR_code_t Collect(const QW_ERROR_sf_s* error, QW_LOGICAL_t older_interface) {
  Failures().push_back({error->code, error->function, older_interface == QW_LOGICAL_true});
  return 0;
}

TEST_F(KernelTest, FailuresGoThroughTheRegisteredCallbacks) {
  Failures().clear();
  QW_ERROR_callbacks_s none{};
  ASSERT_EQ(QW_ERROR_ask_callbacks(&none), 0);
  EXPECT_EQ(none.handler_fn, nullptr);

  const QW_ERROR_callbacks_s collect{Collect};
  ASSERT_EQ(QW_ERROR_register_callbacks(&collect), 0);
  int body = 0, list = 999999, n = 0, ifail = 0;
  EXPECT_EQ(QW_BODY_create_solid_block(-1, 1, 1, nullptr, &body), QW_ERROR_bad_value);
  KI_colist(&list, &n, &ifail);
  const int hit[] = {QW_ERROR_bad_value};
  KI_error_set_hit_list(1, hit);
  EXPECT_EQ(QW_BODY_create_solid_block(-1, 1, 1, nullptr, &body), QW_ERROR_bad_value);
  ASSERT_EQ(Failures().size(), 2u) << "the hit list keeps its failure from the handler";
  EXPECT_EQ(Failures()[0].code, QW_ERROR_bad_value);
  EXPECT_EQ(Failures()[0].function, "QW_BODY_create_solid_block");
  EXPECT_FALSE(Failures()[0].older);
  EXPECT_EQ(Failures()[1].code, QW_ERROR_not_an_entity);
  EXPECT_TRUE(Failures()[1].older);

  // The host's handler raises; asking it and registering it again after another handler puts
  // the raising back.
  ASSERT_EQ(KI_init_qw(), 0);
  QW_ERROR_callbacks_s host{};
  ASSERT_EQ(QW_ERROR_ask_callbacks(&host), 0);
  EXPECT_NE(host.handler_fn, nullptr);
  ASSERT_EQ(QW_ERROR_register_callbacks(&collect), 0);
  EXPECT_EQ(QW_BODY_create_solid_block(-1, 1, 1, nullptr, &body), QW_ERROR_bad_value);
  ASSERT_EQ(QW_ERROR_register_callbacks(&host), 0);
  EXPECT_THROW(QW_BODY_create_solid_block(-1, 1, 1, nullptr, &body), Kora::Error::Exception);
  ASSERT_EQ(QW_ERROR_register_callbacks(nullptr), 0);
  EXPECT_EQ(QW_BODY_create_solid_block(-1, 1, 1, nullptr, &body), QW_ERROR_bad_value);
  EXPECT_EQ(QW_ERROR_ask_callbacks(nullptr), QW_ERROR_bad_value);
}

}  // namespace
