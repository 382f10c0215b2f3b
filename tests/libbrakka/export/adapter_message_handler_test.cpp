// The adapter message callbacks as an adapter calls them through its option structure: the log
// always, information and warnings only when shown, errors always and remembered.
#include <export_adapter_messages.h>
#include <gtest/gtest.h>
#include <kora/syslog.h>

#include <string>

namespace {

using Kora::Part::AdapterMessageHandler;

class AdapterMessages : public testing::Test {
 protected:
  void SetUp() override {
    AdapterMessageHandler::DeleteIntance();
    LISTING_WINDOW_close();
    LISTING_WINDOW_clear();
    SYSLOG_clear();
  }
  void TearDown() override { AdapterMessageHandler::DeleteIntance(); }
};

const std::string kSeparator(72, '-');

TEST_F(AdapterMessages, ShownMessagesReachTheListingWindowAndAnErrorSilencesLaterInformation) {
  AdapterMessageHandler* handler = AdapterMessageHandler::GetInstance();
  ASSERT_NE(handler, nullptr);
  EXPECT_FALSE(handler->IsErrorMessageReceived());
  Kora::Lcxml::ConfigurationOptions3MF options;
  handler->SetMessageHandlersFor3MF(&options, true);
  options.m_log("written 2 objects");
  options.m_information("100% of 2 objects");
  EXPECT_TRUE(LISTING_WINDOW_is_open());
  options.m_warning("thin face");
  options.m_information("");
  options.m_error("bad mesh");
  options.m_information("after the error");
  options.m_warning("late warning");
  EXPECT_TRUE(handler->IsErrorMessageReceived());
  EXPECT_EQ(LISTING_WINDOW_ask_contents(), "100% of 2 objects\n" + kSeparator + "\nWarning: thin face\n" + kSeparator +
                                               "\nError: bad mesh\n" + kSeparator + "\nWarning: late warning\n");
  EXPECT_NE(SYSLOG_ask_contents().find("written 2 objects\n"), std::string::npos);
}

TEST_F(AdapterMessages, HiddenMessagesLeaveOnlyErrorsAndEveryFormatGetsTheSameCallbacks) {
  Kora::Lcxml::ConfigurationOptionsIfc ifc;
  Kora::Lcxml::ConfigurationOptionsWavefrontObj obj;
  AdapterMessageHandler* handler = AdapterMessageHandler::GetInstance();
  handler->SetMessageHandlersForIfc(&ifc, true);
  handler->SetMessageHandlersForWavefrontObj(&obj, false);
  EXPECT_EQ(ifc.m_error, obj.m_error);
  EXPECT_EQ(ifc.m_information, obj.m_information);
  obj.m_information("info");
  obj.m_warning("warning");
  EXPECT_FALSE(LISTING_WINDOW_is_open()) << "nothing shown, so the window stays closed";
  obj.m_error("failure");
  EXPECT_EQ(LISTING_WINDOW_ask_contents(), kSeparator + "\nError: failure\n");
  EXPECT_TRUE(handler->IsErrorMessageReceived());
  handler->SetErrorMessageReceived(false);
  EXPECT_FALSE(AdapterMessageHandler::GetInstance()->IsErrorMessageReceived());
}

TEST_F(AdapterMessages, WithoutTheSingletonTheCallbacksShowNothing) {
  Kora::Lcxml::ConfigurationOptions3MF options;
  AdapterMessageHandler::GetInstance()->SetMessageHandlersFor3MF(&options, true);
  AdapterMessageHandler::DeleteIntance();
  options.m_error("lost");
  options.m_warning("lost");
  EXPECT_EQ(LISTING_WINDOW_ask_contents(), "");
  EXPECT_FALSE(AdapterMessageHandler::GetInstance()->IsErrorMessageReceived()) << "a fresh singleton";
}

}  // namespace
