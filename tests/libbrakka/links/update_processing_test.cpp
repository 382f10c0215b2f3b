// The end of an update: candidate interfaces re-evaluated into the product-interface alert, linked
// features marked by the state of their sources, the parts told, and the exact alert lines handed
// to the link alert callback, the system log and the automation test print.
#include <kora/library_callbacks.h>
#include <kora/obj_names.h>
#include <kora/part_structure.h>

#include <cstdlib>
#include <typeinfo>

#include "update_fixture.h"

namespace {

using namespace link_update_test;
using Lines = std::vector<std::string>;

class UpdateProcessingTest : public LinkUpdateTest {
 protected:
  void SetUp() override {
    LinkUpdateTest::SetUp();
    ListenToLinkStateChanges();
    AlertCalls().clear();
    Assy_Linkra_RegisterLinkAlertCB(RecordAlert);
    // An update starts with its interface changes approved; these tests want them told.
    Session().ClearUserApproved();
  }
  void TearDown() override {
    unsetenv("QKII_LINKRA_SUPPRESS_OUTPUT");
    LinkUpdateTest::TearDown();
  }
  // A linked feature taking its source through the interface.
  tag_t LinkedThrough(tag_t interface_object) {
    IP_linked_feature_s link;
    link.product_interface = interface_object;
    return Linked(link);
  }
  static bool Logged(const std::string& text) { return SYSLOG_ask_contents().find(text) != std::string::npos; }
};

TEST_F(UpdateProcessingTest, ChangedInterfacesAreListedOnceInTheProductInterfaceAlert) {
  const tag_t suppressed = Interface("Face A", PROD_INT_ACTIVE, PROD_INT_SUPPRESSED);
  const tag_t removed = Interface("Removed", PROD_INT_ACTIVE, PROD_INT_PIO_REMOVED);
  const tag_t deleted = Interface("Deleted", PROD_INT_ACTIVE, PROD_INT_DELETED_FROM_PART);
  const tag_t orphan = Interface("Edge B", PROD_INT_ACTIVE, PROD_INT_ORPHAN);
  interfaces_.rule = 2;
  for (tag_t pi : {suppressed, removed, deleted, suppressed, orphan}) Session().AddCandidate(pi);

  Session().ProcessAllCandidates();
  ASSERT_EQ(AlertCalls().size(), 1u);
  EXPECT_EQ(AlertCalls()[0], (Lines{"The following Product Interfaces were suppressed:", "    Face A in part source",
                                    "The following Product Interfaces were orphan:", "    Edge B in part source", "  ",
                                    "Perform an UNDO if this is not desired."}));
  EXPECT_TRUE(Logged("\n************************************************************\n\nProduct Interface Alert\n"));
  EXPECT_TRUE(
      Logged("\n------------------------------------------------------------\n"
             "The following Product Interfaces were suppressed:\n"
             "    Face A in part source using rule = \"Restrict Selection to Only Interface Objects\"\n"
             "    Face A in part source using rule = \"Restrict Selection to Only Interface Objects\"\n\n"));
  EXPECT_FALSE(Logged("Removed"));
  // Each interface whose status changed is shown again once; the interface node once for the run.
  EXPECT_EQ(PN_ask_refresh_count(suppressed), 1);
  EXPECT_EQ(PN_ask_refresh_count(removed), 1);
  EXPECT_EQ(PN_ask_product_interface_root_node_updates(), 1);
  EXPECT_TRUE(Session().Candidates().empty());
  EXPECT_FALSE(Session().WasGeometryConsumedOrSuppressed());
}

TEST_F(UpdateProcessingTest, ApprovedInterfaceChangesAreNotReportedAndEveryUpdateStartsApproved) {
  const tag_t first = Interface("Face A", PROD_INT_ACTIVE, PROD_INT_MODELED_AWAY);
  Session().UserApproved();
  Session().AddCandidate(first);
  Session().ProcessAllCandidates();
  EXPECT_TRUE(AlertCalls().empty());
  EXPECT_EQ(PN_ask_refresh_count(first), 1);  // the navigator is still refreshed
  EXPECT_TRUE(Session().IsUserApproved());

  // The next update starts approved too: its changes are told only once the approval is cleared.
  const tag_t second = Interface("Face B", PROD_INT_ACTIVE, PROD_INT_MODELED_AWAY);
  Session().AddCandidate(second);
  Session().ProcessAllCandidates();
  EXPECT_TRUE(AlertCalls().empty());
  const tag_t third = Interface("Face C", PROD_INT_ACTIVE, PROD_INT_MODELED_AWAY);
  Session().ClearUserApproved();
  Session().AddCandidate(third);
  Session().ProcessAllCandidates();
  ASSERT_EQ(AlertCalls().size(), 1u);
  EXPECT_EQ(AlertCalls()[0][0], "The following Product Interfaces were consumed:");
  EXPECT_EQ(AlertCalls()[0][1], "    Face C in part source");
}

TEST_F(UpdateProcessingTest, ASketchEditInProgressLeavesInterfaceCandidatesAlone) {
  struct Sketch : Kora::System::ISketchIntegration {
    bool AskState(int question) const override { return question == 90; }
  } sketch;
  const Kora::System::LibraryCallbackRegistrant registration(typeid(Kora::System::ISketchIntegration).name(),
                                                             static_cast<Kora::System::ISketchIntegration*>(&sketch));
  const tag_t pi = Interface("Face A", PROD_INT_ACTIVE, PROD_INT_SUPPRESSED);
  Session().AddCandidate(pi);
  Session().ProcessAllCandidates();
  EXPECT_EQ(interfaces_.GetStatus(pi), PROD_INT_ACTIVE);  // not re-evaluated
  EXPECT_TRUE(AlertCalls().empty());
  EXPECT_EQ(PN_ask_product_interface_root_node_updates(), 0);
}

TEST_F(UpdateProcessingTest, ThePreferenceCanSilenceTheInterfaceAlert) {
  TestPreferences preferences;
  preferences.notify = false;
  const Kora::JAM::ClassInitializer registration("QVOpen.Preferences.SessionModeling", &preferences, &preferences);
  Session().AddCandidate(Interface("Face A", PROD_INT_ACTIVE, PROD_INT_SUPPRESSED));
  Session().ProcessAllCandidates();
  EXPECT_TRUE(AlertCalls().empty());
  EXPECT_FALSE(Logged("Product Interface Alert"));
}

TEST_F(UpdateProcessingTest, SuppressedOutputStillLogsTheInterfaceAlertAndResets) {
  setenv("QKII_LINKRA_SUPPRESS_OUTPUT", "0", 1);  // any value
  int update_end = 0;
  const CALLBACK_registered_fn_s registration =
      UpdateUtils::AddUpdateEndCB([](int, const void*, void* client) { ++*static_cast<int*>(client); }, &update_end);
  Kora::JAM::Autotest::EnableAPIPrint(nullptr);
  Session().AddCandidate(Interface("Face A", PROD_INT_ACTIVE, PROD_INT_SUPPRESSED));
  Session().AddLinkWithDeletedAtTimestamp(Linked({}));
  Session().ProcessAllCandidates();
  EXPECT_TRUE(Logged("Product Interface Alert"));
  EXPECT_FALSE(Logged("Link Alert"));
  EXPECT_TRUE(AlertCalls().empty());
  EXPECT_EQ(update_end, 0);
  EXPECT_EQ(Kora::JAM::Autotest::Output(), "");
  EXPECT_TRUE(Session().Candidates().empty());
  EXPECT_TRUE(Session().LinksWithDeletedAtTimestamp().empty());
  CALLBACK_remove_function(registration);
}

TEST_F(UpdateProcessingTest, NothingIsShownOutsideAnInteractiveSessionButTheListsEmpty) {
  RTENV_set_env(4);
  Session().AddCandidate(Interface("Face A", PROD_INT_ACTIVE, PROD_INT_SUPPRESSED));
  const tag_t feature = Linked({});
  IP_set_status_of_tag(feature, IP_LINK_STATUS_NEWLY_BROKEN);
  Session().AddLinkWithDeletedSource(feature);
  Session().ProcessAllCandidates();
  EXPECT_EQ(SYSLOG_ask_contents(), "");
  EXPECT_TRUE(AlertCalls().empty());
  EXPECT_TRUE(Session().LinksWithDeletedSource().empty());
  EXPECT_TRUE(Session().SuppressedInterfaces().empty());
}

TEST_F(UpdateProcessingTest, AConsumedSourceMarksTheLinkAndAlertsOnce) {
  const tag_t pi = Interface("Face A", PROD_INT_ACTIVE, PROD_INT_MODELED_AWAY);
  const tag_t feature = LinkedThrough(pi);
  Kora::JAM::Autotest::EnableAPIPrint(nullptr);
  Session().AddLinkCandidate(feature);
  Session().AddLinkCandidate(feature);
  Session().ProcessAllCandidates();

  EXPECT_TRUE(IP_ask_link_mark(feature, IP_LINK_MARK_SUPPRESSED_SOURCE));
  EXPECT_EQ(NotifiedParts(), std::vector<tag_t>{target_});
  EXPECT_EQ(PN_ask_refresh_count(feature), 1);
  const Lines expected{"The following links had their reference geometry consumed:", "    EXTRACT(1) in part target",
                       "  ", "These links will not update."};
  ASSERT_EQ(AlertCalls().size(), 1u);
  EXPECT_EQ(AlertCalls()[0], expected);
  EXPECT_TRUE(Logged("Link Alert\n"));
  EXPECT_TRUE(
      Logged("------------------------------------------------------------\n"
             "The following links had their reference geometry consumed:\n"
             "    EXTRACT(1) in part target\n\n\nThese links will not update.\n\n\n"));
  // The test print leaves out the line of blanks.
  EXPECT_EQ(Kora::JAM::Autotest::Output(),
            "<ptr Alerts Link 0>\n"
            "  <method Messages>\n"
            "    param Text = [\"The following links had their reference geometry consumed:\", "
            "\"    EXTRACT(1) in part target\", \"These links will not update.\"] 0\n"
            "  </method Messages>\n"
            "</ptr>\n");

  // Marked already: the next update does not report it again.
  AlertCalls().clear();
  Session().AddLinkCandidate(feature);
  Session().ProcessAllCandidates();
  EXPECT_TRUE(AlertCalls().empty());
}

TEST_F(UpdateProcessingTest, InterfaceStatesOfTheSourceMarkTheLink) {
  struct Case {
    const char* what;
    int status;
    bool extract_consumed;
    bool suppressed_mark, orphan_mark, out_of_date_mark;
  };
  const Case cases[] = {
      {"suppressed", PROD_INT_SUPPRESSED, false, true, false, false},
      {"suppressed in insert mode", PROD_INT_ORDER_SUPPRESSED, false, true, false, false},
      {"orphan", PROD_INT_ORPHAN, false, false, true, false},
      {"out of date", PROD_INT_OUT_OF_DATE, false, false, false, true},
      {"out of date with its extract consumed", PROD_INT_OUT_OF_DATE, true, true, false, true},
      {"removed", PROD_INT_PIO_REMOVED, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const tag_t pi = Interface("Face", PROD_INT_ACTIVE, c.status);
    interfaces_.all[pi].extract_suppressed_or_consumed = c.extract_consumed;
    const tag_t feature = LinkedThrough(pi);
    Session().AddLinkCandidate(feature);
    Session().ProcessAllCandidates();
    EXPECT_EQ(IP_ask_link_mark(feature, IP_LINK_MARK_SUPPRESSED_SOURCE), c.suppressed_mark);
    EXPECT_EQ(IP_ask_link_mark(feature, IP_LINK_MARK_ORPHAN_INTERFACE), c.orphan_mark);
    EXPECT_EQ(IP_ask_link_mark(feature, IP_LINK_MARK_INTERFACE_OUT_OF_DATE), c.out_of_date_mark);
    EXPECT_TRUE(Session().LinksWithGeometryConsumed().empty());
  }
  // A live interface again clears the marks it set.
  const tag_t pi = Interface("Face", PROD_INT_ACTIVE, PROD_INT_ORPHAN);
  const tag_t feature = LinkedThrough(pi);
  Session().AddLinkCandidate(feature);
  Session().ProcessAllCandidates();
  interfaces_.all[pi].next = PROD_INT_ACTIVE;
  Session().AddLinkCandidate(feature);
  Session().ProcessAllCandidates();
  EXPECT_FALSE(IP_ask_link_mark(feature, IP_LINK_MARK_ORPHAN_INTERFACE));
}

TEST_F(UpdateProcessingTest, SourcesDecideTheSuppressedSourceMark) {
  // An extract of the feature itself (an extracted body would judge the feature's bodies).
  const tag_t source = Source();
  IP_linked_feature_s link;
  link.sources = {source};
  const tag_t feature = Linked(link, Kora::EXTRACT_parmsClassId);
  SUP_set_suppress_flag(source, 1);
  Session().AddLinkCandidate(feature);
  Session().ProcessAllCandidates();
  EXPECT_TRUE(IP_ask_link_mark(feature, IP_LINK_MARK_SUPPRESSED_SOURCE));
  EXPECT_TRUE(AlertCalls().empty());  // a suppressed source is marked, not reported

  // While the source part is not loaded the mark stays as it is.
  SUP_set_suppress_flag(source, 0);
  PART_set_fully_loaded(source_, false);
  Session().AddLinkCandidate(feature);
  Session().ProcessAllCandidates();
  EXPECT_TRUE(IP_ask_link_mark(feature, IP_LINK_MARK_SUPPRESSED_SOURCE));
  PART_set_fully_loaded(source_, true);
  Session().AddLinkCandidate(feature);
  Session().ProcessAllCandidates();
  EXPECT_FALSE(IP_ask_link_mark(feature, IP_LINK_MARK_SUPPRESSED_SOURCE));

  // A source whose part is not loaded, met first, does not hide a suppressed source after it.
  const tag_t unloaded = OM_ask_object_tag(OM_create_stub(NULL_TAG));
  const tag_t later = Source("LATER");
  IP_linked_feature_s mixed_link;
  mixed_link.sources = {unloaded, later};
  const tag_t mixed = Linked(mixed_link, Kora::EXTRACT_parmsClassId);
  SUP_set_suppress_flag(later, 1);
  Session().AddLinkCandidate(mixed);
  Session().ProcessAllCandidates();
  EXPECT_TRUE(IP_ask_link_mark(mixed, IP_LINK_MARK_SUPPRESSED_SOURCE));

  // Sources the parameters can do without leave the link unmarked.
  link.optional_sources = {source};
  const tag_t tolerant = Linked(link, Kora::EXTRACT_parmsClassId);
  SUP_set_suppress_flag(source, 1);
  Session().AddLinkCandidate(tolerant);
  Session().ProcessAllCandidates();
  EXPECT_FALSE(IP_ask_link_mark(tolerant, IP_LINK_MARK_SUPPRESSED_SOURCE));

  // An extracted body of a feature without bodies has lost its geometry: consumed, and reported.
  SUP_set_suppress_flag(source, 0);
  link.optional_sources.clear();
  const tag_t body_link = Linked(link);
  Session().AddLinkCandidate(body_link);
  Session().ProcessAllCandidates();
  EXPECT_TRUE(IP_ask_link_mark(body_link, IP_LINK_MARK_SUPPRESSED_SOURCE));
  ASSERT_EQ(AlertCalls().size(), 1u);
  EXPECT_EQ(AlertCalls()[0][0], "The following links had their reference geometry consumed:");
}

// Of a suppressed and a consumed source, the first in the sources' (tag) order names the state:
// either marks the link, and the link is reported as consumed only when the consumed one comes first.
TEST_F(UpdateProcessingTest, TheFirstSourceNotLiveInTagOrderNamesTheLinksState) {
  const struct {
    const char* what;
    bool consumed_first;
  } cases[] = {{"consumed source first", true}, {"suppressed source first", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const tag_t earlier = Source("EARLIER");
    const tag_t later = Source("LATER");
    // An extracted body of a feature without bodies is consumed; of a suppressed one, suppressed.
    SUP_set_suppress_flag(c.consumed_first ? later : earlier, 1);
    IP_linked_feature_s link;
    link.sources = {later, earlier};  // the order they were given in plays no part
    const tag_t feature = Linked(link);
    AlertCalls().clear();
    Session().AddLinkCandidate(feature);
    Session().ProcessAllCandidates();
    EXPECT_TRUE(IP_ask_link_mark(feature, IP_LINK_MARK_SUPPRESSED_SOURCE));
    const bool reported =
        !AlertCalls().empty() && AlertCalls()[0][0] == "The following links had their reference geometry consumed:";
    EXPECT_EQ(reported, c.consumed_first);
  }
}

TEST_F(UpdateProcessingTest, ATimeStampedLinkIsNotReevaluatedButItsPartIsTold) {
  const tag_t source = Source();
  IP_linked_feature_s link;
  link.sources = {source};
  link.timestamp_feature = Source("TIMESTAMP");
  const tag_t feature = Linked(link);
  SUP_set_suppress_flag(source, 1);
  Session().AddLinkCandidate(feature);
  Session().ProcessAllCandidates();
  EXPECT_FALSE(IP_ask_link_mark(feature, IP_LINK_MARK_SUPPRESSED_SOURCE));
  EXPECT_EQ(NotifiedParts(), std::vector<tag_t>{target_});
}

TEST_F(UpdateProcessingTest, BrokenLinksShowTheirLabelsAndApprovedDeletesOnlyInTheTestPrint) {
  const auto broken = [this](const char* name) {
    const tag_t feature = Linked({});
    if (name != nullptr) OM_set_object_name(feature, name);
    IP_set_status_of_tag(feature, IP_LINK_STATUS_NEWLY_BROKEN);
    return feature;
  };
  const tag_t named = broken("LINK");
  const tag_t approved = broken("APPROVED");
  const tag_t unnamed = broken(nullptr);
  const tag_t unbroken = Linked({});
  Kora::JAM::Autotest::EnableAPIPrint(nullptr);
  UpdateUtils& s = Session();
  s.ApproveDeleteOf(approved);
  for (tag_t feature : {unnamed, approved, named, unbroken}) s.AddLinkWithDeletedSource(feature);
  s.ProcessAllCandidates();

  // A label is the displayed name with the custom name in double quotes after it.
  ASSERT_EQ(AlertCalls().size(), 1u);
  EXPECT_EQ(AlertCalls()[0], (Lines{"The following links were broken:", "    EXTRACT(1)\"LINK\" in part target",
                                    "    EXTRACT(3) in part target", "  ",
                                    "Perform an UNDO or edit of the link if this is not desired."}));
  EXPECT_TRUE(
      Logged("The following links were broken:\n    EXTRACT(1)\"LINK\" in part target\n"
             "    EXTRACT(3) in part target\n"));
  EXPECT_NE(Kora::JAM::Autotest::Output().find("\"    EXTRACT(2)\"APPROVED\" in part target\""), std::string::npos);
  EXPECT_EQ(Kora::JAM::Autotest::Output().find("\"  \""), std::string::npos);
}

TEST_F(UpdateProcessingTest, LinksDeletedAfterTheyWereRecordedAreNotReported) {
  int update_end = 0;
  const CALLBACK_registered_fn_s registration =
      UpdateUtils::AddUpdateEndCB([](int, const void*, void* client) { ++*static_cast<int*>(client); }, &update_end);
  UpdateUtils& s = Session();
  const tag_t clipboard = Linked({});
  const tag_t kept = Linked({});
  s.AddBrokenLinksInERS(clipboard);
  s.AddBrokenLinksInKDPD(clipboard);
  EXPECT_TRUE(s.WasReportGiven());
  OM_delete_object_of_tag(clipboard);
  EXPECT_FALSE(s.HaveBrokenLinksInERS());
  EXPECT_FALSE(s.WasReportGiven());
  s.ProcessAllCandidates();
  EXPECT_TRUE(AlertCalls().empty());
  EXPECT_FALSE(Logged("Link Alert"));
  EXPECT_EQ(update_end, 0);

  // A deleted link among live ones leaves only the live ones' lines.
  const tag_t gone = Linked({});
  s.AddBrokenLinksInERS(gone);
  s.AddBrokenLinksInERS(kept);
  OM_delete_object_of_tag(gone);
  s.ProcessAllCandidates();
  ASSERT_EQ(AlertCalls().size(), 1u);
  EXPECT_EQ(AlertCalls()[0].size(), 4u);
  // The one live link of the part, under the number it was made with.
  EXPECT_EQ(AlertCalls()[0][1], "    EXTRACT(2) in part target");
  EXPECT_EQ(update_end, 1);
  CALLBACK_remove_function(registration);
}

TEST_F(UpdateProcessingTest, TagsThatNameNoFeatureAreLeftOutOfTheLinkAlert) {
  const tag_t feature = Linked({});
  OM_set_object_name(feature, "COPY");
  UpdateUtils& s = Session();
  s.AddBrokenLinksInKDPD(source_);  // a part, not a linked feature
  s.AddBrokenLinksInKDPD(feature);
  s.AddBrokenLinksInKDPD(feature);  // recorded twice: one line for the user, two in the log
  ASSERT_NO_THROW(s.ProcessAllCandidates());
  ASSERT_EQ(AlertCalls().size(), 1u);
  EXPECT_EQ(AlertCalls()[0],
            (Lines{"The link references a product interface that is not an output type.\n\nThe following links were "
                   "broken:\n",
                   "    EXTRACT(1)\"COPY\" in part target", "  ",
                   "Perform an UNDO or edit of the link if this is not desired."}));
  const std::string entry = "    EXTRACT(1)\"COPY\" in part target\n";
  EXPECT_TRUE(Logged("The link references a product interface that is not an output type.\n" + entry + entry));
  EXPECT_TRUE(s.BrokenLinksInKDPD().empty());
}

}  // namespace
