// The leak check of kernel bodies and the guard that switches the kernel error handler off.
#include <debug_tracing.h>
#include <entity/solid_topol.h>
#include <gemkor/ki.h>
#include <gemkor/qw_body.h>
#include <gemkor/qw_entity.h>
#include <kora/error.h>
#include <kora/part.h>

#include <set>
#include <string>

#include "session_fixture.h"

namespace {

using Kora::System::Gemkor::DisableErrorHandler;
using Kora::System::Gemkor::IGemkorClient;
using Kora::System::Gemkor::Session;

int MakeBlock() {
  int body = 0;
  EXPECT_EQ(QW_BODY_create_solid_block(0.01, 0.02, 0.03, nullptr, &body), 0);
  return body;
}

class HoldingClient : public IGemkorClient {
 public:
  void GetUsedBodies(std::set<int>& bodies) const override { bodies.insert(held.begin(), held.end()); }
  std::set<int> held;
};

class SessionCheckWorldTest : public KernelSessionTest {
 protected:
  void SetUp() override {
    KernelSessionTest::SetUp();
    SYS_start_gemkor_session();
  }
};

TEST_F(SessionCheckWorldTest, LeakedBodiesFailWithTheirCount) {
  const int first = MakeBlock();
  const int second = MakeBlock();
  try {
    Session::GetSession().CheckWorld();
    ADD_FAILURE() << "no leak reported";
  } catch (const Kora::Error::Exception& error) {
    EXPECT_EQ(error.askCode(), ERROR_CODE_ASSERTION);
    EXPECT_NE(error.askMessage().find(" [2] Gemkor bodies are not referenced by QV. This indicates that these bodies "
                                      "are leaking\n Perhaps solid bodies were copied and not deleted.\n"),
              std::string::npos)
        << error.askMessage();
    ASSERT_FALSE(error.askSourcePlaces().empty());
    EXPECT_EQ(error.askSourcePlaces().front().line, 208);
  }
  EXPECT_EQ(FR_QGMARK_ask_state().last_printed, (std::vector<int>{first, second}));
}

TEST_F(SessionCheckWorldTest, TheLibraryWorldCheckRunsTheLeakCheck) {
  MakeBlock();
  try {
    DEBUG_do_all_world_checks();
    ADD_FAILURE() << "no leak reported";
  } catch (const Kora::Error::Exception& error) {
    EXPECT_NE(error.askMessage().find(" [1] Gemkor bodies are not referenced by QV."), std::string::npos)
        << error.askMessage();
  }
}

TEST_F(SessionCheckWorldTest, BodiesHeldByHostObjectsOrClientsAreNoLeak) {
  const int held_by_entity = MakeBlock();
  const int held_by_client = MakeBlock();
  tag_t part = PART_create("check_world_part", PART_UNITS_MM);
  auto* body = static_cast<Kora::Solid::Topol*>(OM_create_object(Kora::Solid::BodyClassId));
  OM_set_ki_tag(body, Kora::Solid::Topol::gemkor_tagAttId, held_by_entity);
  HoldingClient client;
  client.held.insert(held_by_client);
  EXPECT_NO_THROW(Session::GetSession().CheckWorld());
  EXPECT_EQ(FR_QGMARK_ask_state().print_calls, 0);
  PART_close(part);
}

TEST_F(KernelSessionTest, CheckWorldWithoutSessionFindsNothing) { EXPECT_NO_THROW(Session::GetSession().CheckWorld()); }

TEST_F(KernelSessionTest, DisableErrorHandlerRestoresOnlyWhatWasOn) {
  ASSERT_TRUE(KI_is_qw_error_handler_enabled());
  {
    DisableErrorHandler guard;
    EXPECT_FALSE(KI_is_qw_error_handler_enabled());
    {
      DisableErrorHandler inner;
      EXPECT_FALSE(KI_is_qw_error_handler_enabled());
    }
    EXPECT_FALSE(KI_is_qw_error_handler_enabled());
  }
  EXPECT_TRUE(KI_is_qw_error_handler_enabled());
}

}  // namespace
