// Built-in attributes of linked features and inter-part expressions, against the bracket and the
// housing of the product-interface tests: the default lists with their values, the link status in
// each of its states, the sources of links and expressions, and the reduction of a link's sources.
#include <gtest/gtest.h>
#include <kora/attr.h>
#include <kora/checksum_stream.h>
#include <kora/confg.h>
#include <kora/duc.h>
#include <kora/exp.h>
#include <kora/exp_interpart.h>
#include <kora/extract_features.h>
#include <kora/feature_outputs.h>
#include <kora/feature_parms.h>
#include <kora/ip_links.h>
#include <kora/library_callbacks.h>
#include <kora/link_contexts.h>
#include <kora/link_sources.h>
#include <kora/linked_features.h>
#include <kora/mach.h>
#include <kora/modelling_tasks.h>
#include <kora/obj_names.h>
#include <kora/qkmgr.h>
#include <kora/om.h>
#include <kora/om_object_states.h>
#include <kora/part_files.h>
#include <kora/part_structure.h>
#include <kora/part_unit.h>
#include <kora/reference_entities.h>
#include <kora/rm_records.h>
#include <kora/selection_intent.h>
#include <kora/undo.h>
#include <kora/xform.h>
#include <prod_int_attributes.h>
#include <prod_int_link_attributes.h>
#include <prod_int_publishing.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "prodint_fixture.h"

namespace {

using Kora::UString;
using prodint_fixture::ProdIntTest;
using Attributes = std::map<std::string, std::string>;

// The helpers copy what the attribute calls hand out into strings and vectors and free the
// originals, so the tests compare plain values and own no host memory themselves unless they call
// the queries directly.
class LinkAttributesTest : public ProdIntTest {
 protected:
  // Override titles, the data-management switch and the state behind the three reset calls are
  // kept outside the fixture and would carry over into the next test. They go before the base
  // fixture tears down.
  void TearDown() override {
    PROD_INT_clear_override_out_of_box_attributes_to_query();
    RTENV_set_qkmanager_active(false);
    DUC_reset();
    IP_reset();
    LINK_CONTEXTS_reset();
    ProdIntTest::TearDown();
  }
  // The titles in order and the values by title, freeing what the call handed out.
  static std::vector<std::string> TakeTitles(int n, char** titles, char** values, Attributes* out) {
    // The order is kept in a vector because the map sorts by title. Each text is copied before it
    // is freed, and the two arrays go last. Entries that an earlier call left in the map stay
    // unless the same title comes again.
    std::vector<std::string> order;
    for (int i = 0; i < n; ++i) {
      order.emplace_back(titles[i]);
      (*out)[titles[i]] = values[i];
      SM_free(titles[i]);
      SM_free(values[i]);
    }
    SM_free(titles);
    SM_free(values);
    return order;
  }
  // Asks for one title through the call that fits the object, expression or feature, and returns
  // its text, or <null> when no value was handed out. It also checks that the present flag agrees
  // with the value pointer.
  static std::string Value(tag_t object, const char* title, bool interfaces_only = false) {
    const char* titles[] = {title};
    // Null going in, so a title that gets no answer can be told from one answered with an empty
    // string.
    char* values[] = {nullptr};
    bool present[] = {false};
    if (EXP_is_expression(object)) {
      PROD_INT_fill_expression_attribute_values(object, 1, titles, present, values, interfaces_only);
    } else {
      PROD_INT_ask_linked_feature_attributes(object, 1, titles, present, values, interfaces_only, nullptr);
    }
    std::string text = values[0] != nullptr ? values[0] : "<null>";
    EXPECT_EQ(present[0], values[0] != nullptr) << title;
    SM_free(values[0]);
    return text;
  }
  // The mask is cleared before the query, so the bits a test compares come from this query alone.
  // The returned text is the caller's and is freed here after copying.
  static std::string Status(tag_t link, bool detailed, unsigned int* mask) {
    *mask = 0;
    char* text = PROD_INT_get_linkra_link_status(link, detailed, mask);
    std::string status = text;
    SM_free(text);
    return status;
  }
  // Gives the expected side of date comparisons: the tests ask the host for an object's date
  // instead of writing one down, so they do not depend on when they run.
  static std::string Date(tag_t object, bool part_history = false) {
    char* text = PROD_INT_ask_modified_date(object, part_history);
    std::string date = text;
    SM_free(text);
    return date;
  }
  static std::vector<tag_t> Members(Kora::OM::Set* set) { return set->Members(); }
  // The features of the part in its feature order.
  static std::vector<tag_t> FeaturesOf(tag_t part) {
    // The walk ends at NULL_TAG. Several tests rely on the order it gives, taking at(0) as the
    // first link made in the part.
    std::vector<tag_t> features;
    Kora::CM_feature_record_iterator walk(part);
    for (tag_t feature = walk.next(); feature != NULL_TAG; feature = walk.next()) features.push_back(feature);
    return features;
  }
};

// One link gets a name, a type, a time-stamp feature, an assembly context and a repeated source,
// and its thirteen titles are checked together. After that single facts are changed and the
// affected title is read again.
TEST_F(LinkAttributesTest, ALinkedFeatureListsItsThirteenTitlesWithTheirValues) {
  const tag_t face_if = PROD_INT_add_qv_tag_to_interface(solids_.faces[0], UString("TOP"), UString(""), false);
  const tag_t link = Link("LINKED_FACE", {solids_.faces[0], solids_.faces[0], solids_.faces[1]});
  OM_set_object_name(link, "lid");
  IP_set_link_type(link, IP_LINK_TYPE_POSITION_DEPENDENT);
  const tag_t stamp = FREC_create_feature(bracket_, "BLOCK_STAMP");
  // The record is set as a whole, so it is read, changed in one field and written back; starting
  // from an empty record would lose its other fields.
  IP_linked_feature_s recorded = IP_ask_linked_feature(link);
  recorded.timestamp_feature = stamp;
  IP_set_linked_feature(link, recorded);
  const tag_t assembly = PART_create("assembly", PART_UNITS_MM);
  PART_set_filename_of_part(assembly, "/w/assembly.prt");
  // No movement is meant: the transform is needed for the assembly context it carries.
  const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  IP_set_xform(link, XFORM_create(housing_, XFORM_create_assy_context(housing_, assembly), identity));

  int n = 0;
  char **titles = nullptr, **values = nullptr;
  unsigned int mask = 0;
  PROD_INT_ask_linked_feature_out_of_box_attributes(link, &n, &titles, &values, &mask);
  Attributes got;
  EXPECT_EQ(TakeTitles(n, titles, values, &got),
            (std::vector<std::string>{"Name", "Parent_Part", "Last_Modified_By", "Modified_Date", "Type",
                                      "Description", "Interpart_Link_Type", "Status", "Assembly_Context",
                                      "Context_Time_Stamp", "Arrangement", "Referenced_Entities",
                                      "Referenced_Time_Stamps"}));
  // Feature numbers are part of the expected texts and are asked for at run time. With number 2
  // the name would read LINKED_FACE(2)"lid".
  const std::string number = std::to_string(FREC_ask_number(link));
  const std::string stamp_number = std::to_string(FREC_ask_number(stamp));
  EXPECT_EQ(got["Name"], "LINKED_FACE(" + number + ")\"lid\"");
  EXPECT_EQ(got["Type"], "LINKED_FACE");
  EXPECT_EQ(got["Parent_Part"], "housing");
  EXPECT_EQ(got["Description"], "LINKRA Link At TimeStamp(BLOCK_STAMP(" + stamp_number + "))");
  EXPECT_EQ(got["Interpart_Link_Type"], "Position Dependent");
  EXPECT_EQ(got["Status"], "Up to Date");
  // The mask comes from the same call as the values and has to agree with the Status text.
  EXPECT_EQ(mask, PROD_INT_LINK_UP_TO_DATE);
  EXPECT_EQ(got["Assembly_Context"], "assembly");
  EXPECT_EQ(got["Context_Time_Stamp"], Date(assembly, true));
  EXPECT_EQ(got["Arrangement"], "Arrangement 1");
  // Not only interfaces: the face without one is named by itself; the repeated source once.
  EXPECT_EQ(got["Referenced_Entities"], "bracket::TOP, bracket::Face");
  EXPECT_EQ(got["Referenced_Time_Stamps"], Date(solids_.faces[0]) + ", " + Date(solids_.faces[1]));
  // When interfaces alone are asked for, the face without one drops out of the same link's answer.
  EXPECT_EQ(Value(link, "Referenced_Entities", true), "bracket::TOP");
  (void)face_if;

  // A configuration the link was made in names the context and the arrangement.
  const tag_t configuration = CONFG_create_configuration(assembly, "Exploded");
  IP_set_configuration(link, configuration);
  EXPECT_EQ(Value(link, "Arrangement"), "Exploded");
  // An isolated configuration answers with the name given for its isolation instead of its own.
  CONFG_set_isolated(configuration, true, "Exploded (isolated)");
  EXPECT_EQ(Value(link, "Arrangement"), "Exploded (isolated)");
  EXPECT_EQ(Value(link, "Assembly_Context"), "assembly");
  // With data management active the context's date is no longer the part's: it is empty until a
  // date is recorded and then is that text unchanged.
  RTENV_set_qkmanager_active(true);
  EXPECT_EQ(Value(link, "Context_Time_Stamp"), "");  // data management recorded no date
  QKMGR_set_assembly_modified_date(assembly, "29-Dec-2026 10:00");
  EXPECT_EQ(Value(link, "Context_Time_Stamp"), "29-Dec-2026 10:00");
  // The recorded dates are dropped here by hand. Data management itself stays switched on for the
  // rest of the test, until TearDown.
  QKMGR_forget_assembly_modified_dates();

  // Held at a feature that is not loaded: the name the link cached stands in for it.
  recorded.timestamp_feature = TAG_ask_tag_of_pointer(OM_create_stub(bracket_));
  IP_set_linked_feature(link, recorded);
  // Dashes appear while no name is cached; once BLOCK(3) is cached, it takes their place although
  // the feature is still not loaded.
  EXPECT_EQ(Value(link, "Description"), "LINKRA Link At TimeStamp(---------)");
  EXTRACT_set_broken_link_timestamp_name(link, "BLOCK(3)");
  EXPECT_EQ(Value(link, "Description"), "LINKRA Link At TimeStamp(BLOCK(3))");
  // Without a time-stamp feature only curves whose section reports a stamp name one.
  recorded.timestamp_feature = NULL_TAG;
  IP_set_linked_feature(link, recorded);
  const std::vector<tag_t> stamps{stamp};
  // The list alone changes nothing: the description stays plain until the link also gets curve
  // parameters.
  EXTRACT_CURVES_set_timestamp_list(link, stamps);
  EXPECT_EQ(Value(link, "Description"), "LINKRA Link");
  FREC_create_parms_of_class(link, Kora::ModlCurve::ExtractCurvesParmsClassId);
  // The name shown is the BLOCK(3) cached further up, not the name of the feature in the list.
  EXPECT_EQ(Value(link, "Description"), "LINKRA Link At TimeStamp(BLOCK(3))");
}

// The feature is asked through the link call without being a link. Titles that concern links then
// give empty strings, not null, and the description falls back to Feature Record.
TEST_F(LinkAttributesTest, FeaturesThatAreNoLinksAndUnknownTitles) {
  const tag_t own = FREC_create_feature(housing_, "OWN");
  const char* titles[] = {"Description", "Interpart_Link_Type", "Assembly_Context", "Arrangement",
                          "Referenced_Entities", "Rules", "Something"};
  // The last slot already holds a string. The unknown title must leave it as it is, and its
  // present flag still comes back true. It is made with SM_string_copy because the loop below
  // releases each slot with SM_free.
  char* values[7] = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, SM_string_copy("kept")};
  bool present[7] = {};
  PROD_INT_ask_linked_feature_attributes(own, 7, titles, present, values, false, nullptr);
  const std::vector<std::string> expected = {"Feature Record", "", "", "", "", "", "kept"};
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(values[i], expected[i]) << titles[i];
    EXPECT_TRUE(present[i]);
    SM_free(values[i]);
  }
  // A user attribute of the feature is its value unless the title is a built-in one.
  Kora::Attr::SetUserAttribute(own, Kora::Attr::Desc(UString("Supplier"), Kora::Attr::String),
                               Kora::Attr::Attr::MakeString(UString("ACME")));
  Kora::Attr::SetUserAttribute(own, Kora::Attr::Desc(UString("Description"), Kora::Attr::String),
                               Kora::Attr::Attr::MakeString(UString("mine")));
  EXPECT_EQ(Value(own, "Supplier"), "ACME");
  EXPECT_EQ(Value(own, "Description"), "Feature Record");
}

// The rule types set here come back as other numbers, depending on the kind of link, in the order
// of the rules and with a blank after each number, including the last.
TEST_F(LinkAttributesTest, RulesNumberEachRuleWithinItsFamily) {
  // A curve link with an edge rule, a single-curve rule and a feature-curves rule.
  const tag_t curves = Link("CURVES", {});
  FREC_create_parms_of_class(curves, Kora::ModlCurve::ExtractCurvesParmsClassId);
  const tag_t section = SC_sectionFactory::object(housing_, 0, 0, 0);
  SC_add_selection_to_feature(curves, section);
  // In the curve link 30, 31 and 38 come back as 1, 2 and 9, each 29 less, while 0 stays 0. The
  // rules are added after the section was attached, and the query still sees them.
  for (int type : {0, 30, 31, 38}) SC_section_add_rule(section, type, std::vector<tag_t>{});
  EXPECT_EQ(Value(curves, "Rules"), "0 1 2 9 ");

  // A face link that keeps its faces through selection intent.
  const tag_t faces = Link("FACES", {});
  FREC_create_parms_of_class(faces, Kora::ExtractFaceParmsClassId);
  EXPECT_EQ(Value(faces, "Rules"), "") << "without a collector";
  // In the face link 15 and 28 come back as 1 and 14, each 14 less, while 12 stays 12.
  const SC_rule_s face_rules[] = {{15, {}}, {28, {}}, {12, {}}};
  SC_add_selection_to_feature(faces, SC_collectorFactory::from_rules(housing_, 3, face_rules));
  EXPECT_EQ(Value(faces, "Rules"), "1 14 12 ");

  // A body link with its body collector.
  const tag_t bodies = Link("BODIES", {});
  FREC_create_parms_of_class(bodies, Kora::COPY_BODY_feature_parmsClassId);
  const tag_t collector = SC_collectorFactory::object(housing_);
  // In the body link type 41 comes back as 2.
  SC_set_body_rule(collector, 41, solids_.body);
  SC_add_selection_to_feature(bodies, collector);
  EXPECT_EQ(Value(bodies, "Rules"), "2 ");
}

// Takes the place of the host's module service so that a test can set the pending bits at will.
// The other answers are fixed: no active module, no design group, and modules in use for whatever
// part is asked about.
class FakeModules : public Kora::ModlFeature::IPartModuleUtils {
 public:
  tag_t AskActiveModule() const override { return NULL_TAG; }
  bool IsDesignGroup(tag_t) const override { return false; }
  bool IsPartModuleUsed(tag_t) const override { return true; }
  unsigned AskPendingUpdateBits(tag_t) const override { return pending; }
  unsigned pending = 0;
};

// Runs a table of states through one query. Each case gets a fresh link, brings it or the session
// into a state, and compares both the text and the mask.
TEST_F(LinkAttributesTest, TheLinkStatusNamesItsStateAndSetsItsBits) {
  // A source whose part is not loaded.
  const tag_t stub = TAG_ask_tag_of_pointer(OM_create_stub(NULL_TAG));
  FakeModules modules;
  // arrange sets up the state, detailed chooses between the long and the brief text, and text and
  // mask are what must come back.
  struct Case {
    const char* name;
    std::function<void(tag_t link)> arrange;
    bool detailed;
    std::string text;
    unsigned int mask;
  };
  // Makes a function that sets the given status later. The value is captured by copy because the
  // outer call has long returned when the case runs.
  auto status = [](int value) { return [value](tag_t link) { IP_set_status_of_tag(link, value); }; };
  // Ignores the link: the delay belongs to the housing, the part that holds it.
  auto delayed = [&](tag_t) { DUC_set_geometry_and_expressions_delayed(housing_, true); };
  // An inactive body link whose source body is asleep. The delay is set on top to show that it
  // leaves no trace in this state: the mask stays 0x20, without the 0x10 that a delay adds
  // elsewhere.
  auto consumed = [&](tag_t link) {
    FREC_create_parms_of_class(link, Kora::COPY_BODY_feature_parmsClassId);
    FREC_link_facts_s facts = FREC_ask_link_facts(link);
    facts.parms_linked = true;
    FREC_set_link_facts(link, facts);
    IP_set_link_sources(link, {solids_.body});
    RM_set_sleep_state(solids_.body, true);
    IP_set_status_of_tag(link, IP_LINK_STATUS_INACTIVE);
    delayed(link);
  };
  // Masks are sums of single bits. Up to date 0x2 with delayed 0x10 gives 0x12, frozen 0x80 with
  // it gives 0x90, suppressed 0x40 with it gives 0x50, and newly broken, 0x300, contains the
  // broken bit 0x100. A brief query leaves the delay out of the mask as well as the text.
  const std::vector<Case> cases = {
      {"up to date", [](tag_t) {}, true, "Up to Date", 0x2},
      {"up to date, delayed", delayed, true, "Up to Date, Delayed", 0x12},
      {"delay not shown briefly", delayed, false, "Up to Date", 0x2},
      {"inactive", status(IP_LINK_STATUS_INACTIVE), true, "Inactive", 0x20},
      {"inactive, source consumed, never delayed", consumed, true,
       "Inactive (Source body consumed by boolean feature)", 0x20},
      {"inactive, source consumed, brief", consumed, false, "Inactive", 0x20},
      {"broken without a known reason", status(IP_LINK_STATUS_BROKEN), true, "Broken ()", 0x100},
      {"newly broken with reasons",
       [](tag_t link) {
         // The reasons are joined by bitwise or and so carry no order; the order in the text,
         // defining body, mirror plane, parent geometry, is the query's own.
         IP_set_status_of_tag(link, IP_LINK_STATUS_NEWLY_BROKEN);
         IP_set_reason_for_broken_status(link, IP_BROKEN_PARENT_GEOMETRY_MISSING | IP_BROKEN_DEFINING_BODY_MISSING |
                                                   IP_BROKEN_MIRROR_PLANE_MISSING);
       },
       true, "Newly Broken (Defining Body Is Missing, Mirror Plane Is Missing, Parent Geometry Is Missing)", 0x300},
      {"newly broken, brief", status(IP_LINK_STATUS_NEWLY_BROKEN), false, "Newly Broken", 0x300},
      {"frozen", [&](tag_t) { DUC_set_part_interpart_delay_status(housing_, DUC_PART_FROZEN); }, true, "Frozen", 0x80},
      {"frozen and delayed",
       [&](tag_t) { DUC_set_part_interpart_delay_status(housing_, DUC_PART_FROZEN | DUC_PART_DELAYED_GEOMETRY); },
       true, "Frozen, Delayed", 0x90},
      {"suppressed in the assembly, delayed",
       [&](tag_t link) {
         IP_set_status_of_tag(link, IP_LINK_STATUS_SUPPRESSED);
         IP_set_reason_for_inactive_status(link, IP_INACTIVE_COMPONENT | IP_INACTIVE_ALTERNATIVE);
         // Unlike for an inactive link, the delay does show for a suppressed one, after the
         // bracket with the reasons.
         delayed(link);
       },
       true, "Suppressed (Component, Inactive Alternates), Delayed", 0x50},
      {"suppressed as an alternative",
       [&](tag_t link) {
         IP_set_status_of_tag(link, IP_LINK_STATUS_SUPPRESSED);
         IP_set_reason_for_inactive_status(link, IP_INACTIVE_ALTERNATIVE);
       },
       true, "Suppressed (Inactive Alternates)", 0x40},
      {"suppressed without a reason", status(IP_LINK_STATUS_SUPPRESSED), true, "Suppressed", 0x40},
      {"feature suppressed", [](tag_t link) { SUP_suppress_feature(link, 0); }, true, "Suppressed", 0x40},
      {"out of date", [](tag_t link) { DUC_set_object_out_of_date(link, true); }, true, "Out of Date", 0x4},
      {"out of date, a source not loaded",
       [&](tag_t link) {
         // One loaded source and one that is not: a single missing source is enough to turn Out of
         // Date into Unknown, and the mask is 0x8 alone, not 0x8 together with 0x4.
         DUC_set_object_out_of_date(link, true);
         IP_set_link_sources(link, {solids_.faces[0], stub});
       },
       true, "Unknown", 0x8},
      {"up to date, a source not loaded", [&](tag_t link) { IP_set_link_sources(link, {stub}); }, true, "Unknown",
       0x8},
      {"a source not loaded under data management",
       [&](tag_t link) {
         // The same missing source as in the case before, but under data management it no longer
         // makes the status unknown.
         IP_set_link_sources(link, {stub});
         RTENV_set_qkmanager_active(true);
       },
       true, "Up to Date", 0x2},
      {"module owes only its bookkeeping",
       [&](tag_t) { modules.pending = Kora::ModlFeature::MODULE_PENDING_BOOKKEEPING; }, true, "Up to Date", 0x2},
      {"module owes the geometry",
       [&](tag_t) {
         // Bookkeeping alone left the link up to date in the case before, so it is the added
         // geometry bit that makes it out of date.
         modules.pending = Kora::ModlFeature::MODULE_PENDING_BOOKKEEPING | Kora::ModlFeature::MODULE_PENDING_GEOMETRY;
       },
       true, "Out of Date", 0x4},
      {"part partially loaded", [&](tag_t) { PART_set_fully_loaded(housing_, false); }, true, "Unknown Update Status",
       0x8},
  };
  // Hands the fake to the host under the interface's type name. It is declared after modules and
  // therefore destroyed before it, so the host is not left with a pointer to a dead object in
  // between.
  Kora::System::LibraryCallbackRegistrant registered(typeid(Kora::ModlFeature::IPartModuleUtils).name(), &modules);
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new link for each case, named L0, L1 and so on, so what a case stores on its link cannot
    // reach the next one.
    const tag_t link = Link(("L" + std::to_string(index++)).c_str(), {solids_.faces[0]});
    c.arrange(link);
    unsigned int mask = 0;
    EXPECT_EQ(Status(link, c.detailed, &mask), c.text);
    EXPECT_EQ(mask, c.mask);
    // Put the session back for the next case.
    DUC_reset();
    // TearDown runs once, after the whole table, so a body put to sleep or a part marked as
    // partially loaded has to be restored inside the loop.
    RM_set_sleep_state(solids_.body, false);
    RTENV_set_qkmanager_active(false);
    PART_set_fully_loaded(housing_, true);
    modules.pending = 0;
  }
}

// Reduction keeps, of each body and its faces and edges, the objects whose own interfaces stand
// for them, whatever the order of the set.
TEST_F(LinkAttributesTest, TheReductionOfLinkSourcesDoesNotDependOnTheirOrder) {
  // The body and face 0 get interfaces of their own, edge 0 gets none. The results below follow
  // from these three facts.
  const tag_t body_if = PROD_INT_add_qv_tag_to_interface(solids_.body, UString("BODY"), UString(""), false);
  PROD_INT_add_qv_tag_to_interface(solids_.faces[0], UString("TOP"), UString(""), false);
  const tag_t published_face = solids_.faces[0];
  const tag_t plain_edge = solids_.edges[0];
  ASSERT_NE(body_if, NULL_TAG);
  struct Case {
    const char* name;
    std::vector<tag_t> members;
    std::vector<tag_t> kept;
  };
  // The first three cases hold the same members in different orders and must give the same answer:
  // the published face displaces both the body and the plain edge. In the fourth the listed edge
  // is not published, so the body stands for it. The expression in the last does not belong to the
  // body and stays.
  const std::vector<Case> cases = {
      {"body first", {solids_.body, published_face, plain_edge}, {published_face}},
      {"body last", {plain_edge, published_face, solids_.body}, {published_face}},
      {"body between", {published_face, solids_.body, plain_edge}, {published_face}},
      {"a body whose listed faces have no interface of their own", {plain_edge, solids_.body}, {solids_.body}},
      {"others stay", {length_, published_face}, {length_, published_face}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The reduction changes the set in place; the set stays the test's own and is deleted by it.
    Kora::OM::Set* set = OM_create_tag_set();
    for (tag_t member : c.members) set->Insert(member);
    PROD_INT_reduce_linked_sources_set(set);
    EXPECT_EQ(Members(set), c.kept);
    OM_delete_object(set);
  }
  // A body without an interface gives way to its faces and edges that are listed.
  PROD_INT_remove_product_interface(body_if, true);
  Kora::OM::Set* set = OM_create_tag_set();
  for (tag_t member : {solids_.body, plain_edge}) set->Insert(member);
  PROD_INT_reduce_linked_sources_set(set);
  EXPECT_EQ(Members(set), std::vector<tag_t>{plain_edge});
  OM_delete_object(set);
}

// The plain title lists both sources, the cached one what the reduction leaves: the published face
// displaces its body. The time stamps follow the same choice, two dates against one.
TEST_F(LinkAttributesTest, CachedReferencedEntitiesAreTheReducedSources) {
  PROD_INT_add_qv_tag_to_interface(solids_.body, UString("BODY"), UString(""), false);
  PROD_INT_add_qv_tag_to_interface(solids_.faces[0], UString("TOP"), UString(""), false);
  const tag_t link = Link("LINK", {solids_.body, solids_.faces[0]});
  EXPECT_EQ(Value(link, "Referenced_Entities"), "bracket::BODY, bracket::TOP");
  EXPECT_EQ(Value(link, "Cached_Referenced_Entities"), "bracket::TOP");
  EXPECT_EQ(Value(link, "Referenced_Time_Stamps"), Date(solids_.body) + ", " + Date(solids_.faces[0]));
  EXPECT_EQ(Value(link, "Cached_Referenced_Time_Stamps"), Date(solids_.faces[0]));

  // Starts at -1, which no query should answer, so the count compared below must have been
  // written.
  int count = -1;
  tag_t *entries = nullptr, *sources = nullptr;
  PROD_INT_ask_linked_feature_referenced_entities(link, &count, &entries, &sources, true, true);
  ASSERT_EQ(count, 1);
  // Entries hold what stands for a source and sources the source itself, at the same index: here
  // the face's interface and the face. Both arrays are the caller's to free.
  EXPECT_EQ(entries[0], PROD_INT_get_product_interface_of_tag(solids_.faces[0], false, nullptr, nullptr));
  EXPECT_EQ(sources[0], solids_.faces[0]);
  SM_free(entries);
  SM_free(sources);
  // A link whose parameters no longer take data from elsewhere has no sources.
  FREC_link_facts_s facts = FREC_ask_link_facts(link);
  facts.parms_linked = false;
  FREC_set_link_facts(link, facts);
  // The pointers still hold the addresses freed above, so the null expected in entries must come
  // from this call, which then leaves nothing to free.
  PROD_INT_ask_linked_feature_referenced_entities(link, &count, &entries, &sources, false, false);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(entries, nullptr);
}

// The sources of a reopened link in a part closed since are not lost: while that part is not loaded
// they stand as stubs of its file, and once it is open again they are its objects. So are those of
// a link whose sources' part closes first, whether it is opened again before or after the link's
// part is saved.
TEST_F(LinkAttributesTest, SourcesInAPartClosedSinceComeBackAsStubsAndThenAsItsObjects) {
  const tag_t link = Link("LINKED_FACE", {solids_.faces[0], solids_.faces[1]});
  const std::string referenced = Value(link, "Referenced_Entities");
  // A face is recognized after reopening by its id within the part's file; its tag is not relied
  // on past the close.
  const std::vector<uint32_t> ids{TAG_ask_sub_file_id_of_tag(solids_.faces[0]),
                                  TAG_ask_sub_file_id_of_tag(solids_.faces[1])};
  const std::string bracket_file = FileName("bracket.kprt");
  const std::string housing_file = FileName("housing.kprt");
  ASSERT_EQ(PART_save(bracket_, bracket_file.c_str()), 0);
  ASSERT_EQ(PART_save(housing_, housing_file.c_str()), 0);
  // The housing was saved while the bracket was still loaded, so its file was written with real
  // faces as sources. Reopening it before the bracket then has to produce stubs.
  PART_close(housing_);
  PART_close(bracket_);

  ASSERT_EQ(PART_open(housing_file.c_str(), &housing_), 0);
  const std::vector<tag_t> stubs = IP_ask_link_sources(FeaturesOf(housing_).at(0), true);
  ASSERT_EQ(stubs.size(), 2u);
  // Two faces need two stubs even though they belong to one file; a shared one would lose which
  // face is which.
  EXPECT_NE(stubs[0], stubs[1]);
  for (tag_t stub : stubs) {
    EXPECT_TRUE(OM_is_stub(TAG_ask_pointer_of_tag(stub)));
    EXPECT_STREQ(OM_ask_root_object_group_of_stub(stub), bracket_file.c_str());
  }
  // Saved again while its sources are stubs, the housing still names them by bracket's file.
  ASSERT_EQ(PART_save(housing_, housing_file.c_str()), 0);
  PART_close(housing_);

  // The open writes part_, and bracket_ is made to follow it, so neither still names the part that
  // was closed.
  ASSERT_EQ(PART_open(bracket_file.c_str(), &part_), 0);
  bracket_ = part_;
  ASSERT_EQ(PART_open(housing_file.c_str(), &housing_), 0);
  const tag_t reopened = FeaturesOf(housing_).at(0);
  const std::vector<tag_t> sources = IP_ask_link_sources(reopened, true);
  ASSERT_EQ(sources.size(), 2u);
  // Order matters as well as identity: source i must be the face whose id was noted at index i.
  for (size_t i = 0; i < sources.size(); ++i) {
    EXPECT_EQ(PART_ask_part_of_object(sources[i]), bracket_);
    EXPECT_EQ(TAG_ask_sub_file_id_of_tag(sources[i]), ids[i]);
  }
  EXPECT_EQ(Value(reopened, "Referenced_Entities"), referenced);
}

// The bracket closes twice. The first time the housing simply stays open; the second time it is
// saved while the bracket is closed and then reopened after it. Both rounds must end with the
// bracket's own faces as sources.
TEST_F(LinkAttributesTest, SourcesOfAPartClosedWhileTheLinkStaysOpenBecomeStubsAndComeBackWhenItOpens) {
  PROD_INT_add_qv_tag_to_interface(solids_.faces[0], UString("TOP"), UString(""), false);
  const tag_t link = Link("LINKED_FACE", {solids_.faces[0], solids_.faces[1]});
  const std::string referenced = Value(link, "Referenced_Entities");
  const std::vector<uint32_t> ids{TAG_ask_sub_file_id_of_tag(solids_.faces[0]),
                                  TAG_ask_sub_file_id_of_tag(solids_.faces[1])};
  const std::string bracket_file = FileName("bracket.kprt");
  const std::string housing_file = FileName("housing.kprt");
  ASSERT_EQ(PART_save(bracket_, bracket_file.c_str()), 0);
  // Taken while the bracket is loaded, as the reference for the checksum read at the end. The two
  // faces together give one entry.
  PROD_INT_checksum_map_t made_from;
  std::vector<std::string> specs;
  GetSourceChecksumForLinkraLink(link, made_from, specs);
  ASSERT_EQ(made_from.size(), 1u);
  // Captures by reference, so it compares with the bracket_ of the moment it is called, which
  // changes with each reopening.
  const auto expect_bracket_faces = [&](tag_t linked) {
    const std::vector<tag_t> sources = IP_ask_link_sources(linked, true);
    ASSERT_EQ(sources.size(), 2u);
    for (size_t i = 0; i < sources.size(); ++i) {
      EXPECT_EQ(PART_ask_part_of_object(sources[i]), bracket_);
      EXPECT_EQ(TAG_ask_sub_file_id_of_tag(sources[i]), ids[i]);
    }
    EXPECT_EQ(Value(linked, "Referenced_Entities"), referenced);
  };

  PART_close(bracket_);
  const std::vector<tag_t> stubs = IP_ask_link_sources(link, true);
  ASSERT_EQ(stubs.size(), 2u);
  for (tag_t stub : stubs) EXPECT_STREQ(OM_ask_root_object_group_of_stub(stub), bracket_file.c_str());
  ASSERT_EQ(PART_open(bracket_file.c_str(), &part_), 0);
  bracket_ = part_;
  {
    SCOPED_TRACE("the bracket opened while the housing stays open");
    expect_bracket_faces(link);
  }

  // From here the link's sources are stubs again, and it is in this state that the housing is
  // saved.
  PART_close(bracket_);
  ASSERT_EQ(PART_save(housing_, housing_file.c_str()), 0);
  PART_close(housing_);
  ASSERT_EQ(PART_open(bracket_file.c_str(), &part_), 0);
  bracket_ = part_;
  ASSERT_EQ(PART_open(housing_file.c_str(), &housing_), 0);
  const tag_t reopened = FeaturesOf(housing_).at(0);
  {
    SCOPED_TRACE("the housing saved while the bracket was closed");
    expect_bracket_faces(reopened);
  }
  // What the link was made from is filed with it: the source checksum is as before.
  PROD_INT_checksum_map_t checksums;
  GetSourceChecksumForLinkraLink(reopened, checksums, specs);
  EXPECT_EQ(checksums, made_from);
}

// Undo past a close gives the link back the very objects it had, in its side facts and in what its
// objects hold.
TEST_F(LinkAttributesTest, UndoingACloseGivesTheLinkItsSourcesBack) {
  const tag_t link = Link("LINKED_FACE", {solids_.faces[0], solids_.faces[1]});
  const double at[3] = {1, 2, 3};
  const tag_t point = POINT_create(bracket_, at);
  // A reference across parts: the extract stands in the housing and its source point in the
  // bracket. Unlike the link's sources, this one is held by the object itself.
  const tag_t extracted = POINT_create_extract(housing_, 0, point, NULL_TAG);
  ASSERT_EQ(PART_save(bracket_, FileName("bracket.kprt").c_str()), 0);
  int status = 0;
  // The mark is set before the close, so undoing to it takes the close back.
  const int mark = UNDO_QK_set_mark(UNDO_QK_visible, "close", &status);
  PART_close(bracket_);
  ASSERT_EQ(UNDO_QK_undo_to_mark(mark, "close"), UNDO_QK_REQ_OK);
  // Compared by tag and not by file id: after the undo the old tags themselves must be the sources
  // again.
  EXPECT_EQ(IP_ask_link_sources(link, true), (std::vector<tag_t>{solids_.faces[0], solids_.faces[1]}));
  EXPECT_EQ(POINT_ask_extract_source(extracted), point);
}

// Undo past an open of the closed part gives the link back its stubs, and the next open gives it
// the part's objects again.
TEST_F(LinkAttributesTest, APartOpenedAgainAfterAnUndoneOpenGivesTheLinkItsObjects) {
  const double at[3] = {1, 2, 3};
  const tag_t point = POINT_create(bracket_, at);
  const tag_t extracted = POINT_create_extract(housing_, 0, point, NULL_TAG);
  // The point is opened twice below and each time looked up by this id in the part then open.
  const uint32_t point_id = TAG_ask_sub_file_id_of_tag(point);
  const std::string file = FileName("bracket.kprt");
  ASSERT_EQ(PART_save(bracket_, file.c_str()), 0);
  PART_close(bracket_);
  const tag_t stub = POINT_ask_extract_source(extracted);
  ASSERT_TRUE(OM_is_stub(TAG_ask_pointer_of_tag(stub)));
  int status = 0;
  // Set after the close, so the undo takes back the open alone and the bracket ends up closed, as
  // it was when the stub was read.
  const int mark = UNDO_QK_set_mark(UNDO_QK_visible, "open", &status);
  ASSERT_EQ(PART_open(file.c_str(), &part_), 0);
  ASSERT_EQ(POINT_ask_extract_source(extracted), ObjectOfSubFileId(part_, point_id));
  ASSERT_EQ(UNDO_QK_undo_to_mark(mark, "open"), UNDO_QK_REQ_OK);
  // The very stub seen before the open, not merely some stub of the same file.
  EXPECT_EQ(POINT_ask_extract_source(extracted), stub);

  ASSERT_EQ(PART_open(file.c_str(), &part_), 0);
  bracket_ = part_;
  EXPECT_EQ(POINT_ask_extract_source(extracted), ObjectOfSubFileId(bracket_, point_id));
  // Guards the comparison before it, which would also pass if the source and the lookup both gave
  // NULL_TAG.
  EXPECT_NE(ObjectOfSubFileId(bracket_, point_id), NULL_TAG);
}

// The states of what a link is made from go back with the model on undo.
TEST_F(LinkAttributesTest, UndoTakesBackTheSourceStatesOfARelinkedLink) {
  using Kora::OM::ObjectStateCollection;
  const tag_t link = Link("LINKED_FACE", {solids_.faces[0]});
  const std::string state = ObjectStateCollection::AskStateString(solids_.faces[0]);
  int status = 0;
  const int mark = UNDO_QK_set_mark(UNDO_QK_visible, "relink", &status);
  // Relinking to face 1 replaces both the source and the state recorded for it; after the undo the
  // two must again be those of face 0, compared with the state string read beforehand.
  IP_set_link_sources(link, {solids_.faces[1]});
  ASSERT_EQ(UNDO_QK_undo_to_mark(mark, "relink"), UNDO_QK_REQ_OK);
  std::vector<tag_t> sources;
  std::vector<std::string> states;
  ObjectStateCollection::GetSourceStateStrings(link, sources, states);
  EXPECT_EQ(sources, std::vector<tag_t>{solids_.faces[0]});
  EXPECT_EQ(states, std::vector<std::string>{state});
}

// Adds a bracket expression, width of 10 mm, and a housing expression, gap, that reads it. Its
// Answers text lets a test compare a link or expression as a whole before and after parts are
// closed and opened.
class InterPartExpressionTest : public LinkAttributesTest {
 public:
  // Name of an environment variable. The last test sets it for a child process, and finding it set
  // tells that process to do the reading half of the test.
  static constexpr const char* kChildDirectory = "BRAKKA_LINK_REOPEN_DIRECTORY";

 protected:
  void SetUp() override {
    LinkAttributesTest::SetUp();
    mm_ = Kora::Part::Unit::GetTypeWithSymbol(bracket_, UString("mm"));
    width_ = EXP_create_number_expression(bracket_, "width=10", mm_);
    uses_ = EXP_kf_create_interpart_exp(housing_, "gap", width_);
  }
  // Every answer of the link queries, as one text per object.
  static std::string Answers(tag_t object) {
    int n = 0;
    char **titles = nullptr, **values = nullptr;
    unsigned int mask = 0;
    std::string text;
    if (EXP_is_expression(object)) {
      PROD_INT_ask_expression_out_of_box_attributes(object, &n, &titles, &values);
      // This title is not among the eight an expression lists by default, so it is asked for
      // separately.
      text = "Referenced_Entities=" + Value(object, "Referenced_Entities");
    } else {
      PROD_INT_ask_linked_feature_out_of_box_attributes(object, &n, &titles, &values, &mask);
      text = "Status=" + Status(object, true, &mask) + " " + std::to_string(mask);
    }
    Attributes got;
    // Walks the vector and takes the values from the map, so the titles stay in the order handed
    // out and a change of order would show as a difference too.
    for (const std::string& title : TakeTitles(n, titles, values, &got)) text += "\n" + title + "=" + got[title];
    return text;
  }
  // A link of the housing to two bracket faces, with a time stamp and the interface of the first
  // face, in an assembly context and an arrangement of the assembly.
  tag_t ContextLink(tag_t assembly) {
    const tag_t top = PROD_INT_add_qv_tag_to_interface(solids_.faces[0], UString("TOP"), UString(""), false);
    const tag_t stamp = FREC_create_feature(bracket_, "BLOCK_STAMP");
    const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const tag_t held = Link("LINKED_FACE", {solids_.faces[0], solids_.faces[1]});
    IP_set_link_type(held, IP_LINK_TYPE_POSITION_DEPENDENT);
    IP_linked_feature_s recorded = IP_ask_linked_feature(held);
    recorded.timestamp_feature = stamp;
    recorded.product_interface = top;
    IP_set_linked_feature(held, recorded);
    // A null assembly leaves out the transform and the configuration, so the link then depends on
    // the bracket alone.
    if (assembly != NULL_TAG) {
      IP_set_xform(held, XFORM_create(housing_, XFORM_create_assy_context(housing_, assembly), identity));
      IP_set_configuration(held, CONFG_create_configuration(assembly, "Exploded"));
    }
    return held;
  }
  // The foreign name of the cached expression through which an expression reads another part.
  static std::string CachedName(tag_t expression) {
    // When the expression has no cached expression, at(0) throws and ends the test there instead
    // of reading past the end.
    const std::vector<tag_t> cached = EXP_kf_ask_cached_exps_of_exp(expression);
    return std::string(
        static_cast<const Kora::EXP_generic*>(TAG_ask_pointer_of_tag(cached.at(0)))->GetLHS().utf8_str());
  }
  Kora::Part::Unit::TypeRef mm_;
  tag_t width_ = NULL_TAG, uses_ = NULL_TAG;
};

// Value and unit, 10 and mm, come from the bracket's width, which gap reads, while the name and
// the parent part are the housing's. Modified_Date, which a link lists, is not among the eight.
TEST_F(InterPartExpressionTest, AnInterPartExpressionListsItsEightTitles) {
  PROD_INT_add_qv_tag_to_interface(width_, UString("WIDTH"), UString(""), false);
  int n = 0;
  char **titles = nullptr, **values = nullptr;
  PROD_INT_ask_expression_out_of_box_attributes(uses_, &n, &titles, &values);
  Attributes got;
  EXPECT_EQ(TakeTitles(n, titles, values, &got),
            (std::vector<std::string>{"Name", "Parent_Part", "Last_Modified_By", "Type", "Description", "Formula",
                                      "Value", "Unit"}));
  EXPECT_EQ(got["Name"], "gap");
  EXPECT_EQ(got["Parent_Part"], "housing");
  EXPECT_EQ(got["Type"], "Number");
  EXPECT_EQ(got["Description"], "Inter-part Expression");
  EXPECT_EQ(got["Formula"], "gap=(Interpart)");
  EXPECT_EQ(got["Value"], "10");
  EXPECT_EQ(got["Unit"], "mm");
  EXPECT_EQ(Value(uses_, "Referenced_Entities"), "bracket::WIDTH");
  EXPECT_EQ(Value(uses_, "Referenced_Time_Stamps"), Date(width_));

  // The frozen state is set on the part that holds the expression, and the description takes it up
  // as a prefix.
  DUC_set_part_interpart_delay_status(housing_, DUC_PART_FROZEN);
  EXPECT_EQ(Value(uses_, "Description"), "Frozen Inter-part Expression");
  // The cached expression holding the other part's value is named by a foreign name.
  const std::vector<tag_t> cached = EXP_kf_ask_cached_exps_of_exp(uses_);
  ASSERT_EQ(cached.size(), 1u);
  EXPECT_EQ(Value(cached[0], "Description"), "Frozen Over-riding Expression");
  EXPECT_EQ(Value(length_, "Formula"), "25") << "a formula of its own part stays as it is";
}

// The second call adds to the list instead of replacing it: {"Value", "Name"} and then
// {"Modified_Date"} give three titles in exactly that order.
TEST_F(InterPartExpressionTest, TheOverrideListReplacesTheDefaultTitlesAndGrowsUntilCleared) {
  PROD_INT_set_override_out_of_box_attributes_to_query({"Value", "Name"});
  PROD_INT_set_override_out_of_box_attributes_to_query({"Modified_Date"});
  int n = 0;
  char **titles = nullptr, **values = nullptr;
  PROD_INT_ask_expression_out_of_box_attributes(uses_, &n, &titles, &values);
  Attributes got;
  EXPECT_EQ(TakeTitles(n, titles, values, &got), (std::vector<std::string>{"Value", "Name", "Modified_Date"}));
  EXPECT_EQ(got["Value"], "10");
  EXPECT_EQ(got["Name"], "gap");
  PROD_INT_clear_override_out_of_box_attributes_to_query();
  PROD_INT_ask_expression_out_of_box_attributes(uses_, &n, &titles, &values);
  // The count is what matters here, but going through TakeTitles also frees the arrays of the
  // second query.
  EXPECT_EQ(TakeTitles(n, titles, values, &got).size(), 8u);
}

// The first half has one source in a loaded part. The second gives an expression sources in two
// parts and closes one of them.
TEST_F(InterPartExpressionTest, SourcesAreListedPerUseAndAnUnreachableOneIsReported) {
  Kora::OM::Set* set = OM_create_tag_set();
  bool missing = false;
  unsigned int mask = 0;
  PROD_INT_get_inter_part_exp_sources(uses_, set, &missing, nullptr, &mask);
  EXPECT_EQ(Members(set), std::vector<tag_t>{width_});
  EXPECT_FALSE(missing);
  EXPECT_EQ(mask, 0u);
  OM_delete_object(set);

  int count = -1;
  tag_t *entries = nullptr, *sources = nullptr;
  // When interfaces alone are asked for, the unpublished width gives no entry. Without that
  // restriction it is both the entry and the source.
  PROD_INT_ask_expression_referenced_entities(uses_, &count, &entries, &sources, true);
  EXPECT_EQ(count, 0) << "the width has no interface";
  PROD_INT_ask_expression_referenced_entities(uses_, &count, &entries, &sources, false);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(entries[0], width_);
  EXPECT_EQ(sources[0], width_);
  SM_free(entries);
  SM_free(sources);
  EXPECT_EQ(Value(uses_, "Referenced_Entities"), "bracket::width");

  // A part that names other parts' expressions by foreign names: a name whose part is not loaded is
  // a missing source, and a stop flag ends the pass there.
  const tag_t plate = PART_create("plate", PART_UNITS_MM);
  const tag_t thickness = EXP_create_number_expression(plate, "thickness=2", {});
  const tag_t stacked = EXP_kf_create_interpart_exp(housing_, "stacked", thickness);
  // Joins the foreign names of two cached expressions, so that stacked reads thickness from the
  // plate and width from the bracket.
  EXP_set_formula(stacked, (CachedName(stacked) + "+" + CachedName(uses_)).c_str());
  EXP__set_uses_interpart_references(housing_, false);
  // The name of the plate's expression stays in the formula, but no loaded part answers to it any
  // more.
  PART_close(plate);
  for (bool with_stop : {false, true}) {
    SCOPED_TRACE(with_stop ? "with a stop flag" : "without a stop flag");
    set = OM_create_tag_set();
    missing = false;
    bool stop = false;
    mask = 0;
    PROD_INT_get_inter_part_exp_sources(stacked, set, &missing, with_stop ? &stop : nullptr, &mask);
    EXPECT_TRUE(missing);
    EXPECT_EQ(mask, PROD_INT_LINK_SOURCE_MISSING);
    // In the round without a flag a null pointer was passed, so stop keeps the false it started
    // with; in the other round the call has to set it.
    EXPECT_EQ(stop, with_stop);
    EXPECT_EQ(Members(set), std::vector<tag_t>{width_}) << "the loaded source is still found";
    OM_delete_object(set);
  }
}

// Two sources that one interface publishes, the expression and its driven copy, are listed once
// for a link but each for an inter-part expression.
TEST_F(InterPartExpressionTest, SourcesOfOneInterfaceAreOneEntryOfALinkAndEachOfAnExpression) {
  const tag_t width_if = PROD_INT_add_qv_tag_to_interface(width_, UString("WIDTH"), UString(""), false);
  // The interface's extract is the driven copy of width: a second tag that leads to the same
  // interface.
  const tag_t driven = Object(width_if)->GetExtractFeatureTag();
  ASSERT_NE(driven, NULL_TAG);
  const tag_t both = EXP_kf_create_interpart_exp(housing_, "both", width_);
  const tag_t copy = EXP_kf_create_interpart_exp(housing_, "copy", driven);
  // Now one formula names both width and its copy, two uses that end at the interface WIDTH.
  EXP_set_formula(both, (CachedName(both) + "+" + CachedName(copy)).c_str());
  EXP__set_uses_interpart_references(housing_, false);
  EXPECT_EQ(Value(both, "Referenced_Entities", true), "bracket::WIDTH, bracket::WIDTH");
  EXPECT_EQ(Value(Link("TWICE", {width_, driven}), "Referenced_Entities", true), "bracket::WIDTH");
}

// What the host keeps of a link belongs to its linked object: once the using part is saved and
// opened again, links up to date, broken and suppressed and an inter-part expression answer every
// link query as before (their sources, status and reasons, transform and context, time stamp).
TEST_F(InterPartExpressionTest, LinksAnswerAsBeforeOnceTheirPartIsOpenedAgain) {
  PROD_INT_add_qv_tag_to_interface(width_, UString("WIDTH"), UString(""), false);
  const tag_t assembly = PART_create("assembly", PART_UNITS_MM);
  PART_set_filename_of_part(assembly, "/w/assembly.prt");
  const tag_t held = ContextLink(assembly);
  const tag_t top = EXTRACT_UTILS_AskProductInterfaceOfLinkedFeature(held);
  const tag_t stamp = IP_ask_timestamp_feature(held);
  // Two more states besides the healthy link, one broken for two reasons and one suppressed for a
  // single reason, so the stored reasons are tested along with the status.
  const tag_t broken = Link("LINKED_BODY", {solids_.body});
  IP_set_status_of_tag(broken, IP_LINK_STATUS_NEWLY_BROKEN);
  IP_set_reason_for_broken_status(broken, IP_BROKEN_PARENT_GEOMETRY_MISSING | IP_BROKEN_DEFINING_BODY_MISSING);
  const tag_t suppressed = Link("LINKED_EDGE", {solids_.edges[0]});
  IP_set_status_of_tag(suppressed, IP_LINK_STATUS_SUPPRESSED);
  IP_set_reason_for_inactive_status(suppressed, IP_INACTIVE_COMPONENT);

  const std::vector<tag_t> features = FeaturesOf(housing_);
  // The answers are compared by position later, so the features must come in the order they were
  // made. The expression is no feature and is added last on both sides.
  ASSERT_EQ(features, (std::vector<tag_t>{held, broken, suppressed}));
  std::vector<std::string> before;
  for (tag_t feature : features) before.push_back(Answers(feature));
  before.push_back(Answers(uses_));
  // These three checks make sure that the texts already hold the interesting answers. Without
  // them, two equally empty texts would also compare as equal afterwards.
  ASSERT_NE(before[0].find("bracket::TOP, bracket::Face"), std::string::npos) << before[0];
  ASSERT_NE(before[1].find("Newly Broken (Defining Body Is Missing, Parent Geometry Is Missing)"), std::string::npos);
  ASSERT_NE(before[2].find("Suppressed (Component)"), std::string::npos);

  const std::string file = FileName("housing.kprt");
  ASSERT_EQ(PART_save(housing_, file.c_str()), 0);
  // The housing alone is closed; the bracket and the assembly stay loaded, so tags of their
  // objects can be compared directly further down.
  PART_close(housing_);
  ASSERT_EQ(PART_open(file.c_str(), &housing_), 0);

  const std::vector<tag_t> reopened = FeaturesOf(housing_);
  ASSERT_EQ(reopened.size(), 3u);
  // The old tag belonged to the closed part, so the expression is found again by its name.
  const tag_t gap = EXP_generic_ask_exp_of_var(housing_, "gap");
  ASSERT_NE(gap, NULL_TAG);
  std::vector<std::string> after;
  for (tag_t feature : reopened) after.push_back(Answers(feature));
  after.push_back(Answers(gap));
  EXPECT_EQ(after, before);
  // The references went to the objects now standing in the reopened part, and stayed on those of
  // the parts still loaded.
  EXPECT_EQ(IP_ask_link_sources(reopened[0], true), (std::vector<tag_t>{solids_.faces[0], solids_.faces[1]}));
  EXPECT_EQ(IP_ask_timestamp_feature(reopened[0]), stamp);
  EXPECT_EQ(EXTRACT_UTILS_AskProductInterfaceOfLinkedFeature(reopened[0]), top);
  const tag_t xform = IP_ask_xform(reopened[0]);
  ASSERT_NE(xform, NULL_TAG);
  // The transform is the housing's own object, so it has to be the one in the reopened part, while
  // the assembly it refers to is still the one loaded throughout.
  EXPECT_EQ(PART_ask_part_of_object(xform), housing_);
  const auto* context = Kora::OM::TagToTypedPointer<Kora::XFORM_assy_context>(XFORM_ask_assy_context_of_xform(xform),
                                                                             Kora::XFORM_assy_contextClassId);
  ASSERT_NE(context, nullptr);
  EXPECT_EQ(context->GetLowestCommonAncestor(), assembly);
  EXPECT_EQ(IP_ask_reason_for_inactive_status(reopened[2]), IP_INACTIVE_COMPONENT);
}

// What a link holds of other parts is found again by their files: with every part saved and closed,
// the link answers as before whichever part is opened first (the others' objects stand as stubs
// until their parts come in).
TEST_F(InterPartExpressionTest, ALinkAnswersAsBeforeOnceEveryPartItUsesIsOpenedAgainInEitherOrder) {
  const tag_t assembly = PART_create("assembly", PART_UNITS_MM);
  const tag_t held = ContextLink(assembly);
  // The interface and the time stamp have ids in the bracket's file, the configuration in the
  // assembly's. After reopening, each is looked up in the part it came from.
  const uint32_t top_id = TAG_ask_sub_file_id_of_tag(EXTRACT_UTILS_AskProductInterfaceOfLinkedFeature(held));
  const uint32_t stamp_id = TAG_ask_sub_file_id_of_tag(IP_ask_timestamp_feature(held));
  const uint32_t arrangement_id = TAG_ask_sub_file_id_of_tag(IP_ask_configuration(held));
  const std::string bracket_file = FileName("bracket.kprt");
  const std::string assembly_file = FileName("assembly.kprt");
  const std::string housing_file = FileName("housing.kprt");
  tag_t assembly_part = assembly;
  ASSERT_EQ(PART_save(bracket_, bracket_file.c_str()), 0);
  ASSERT_EQ(PART_save(assembly_part, assembly_file.c_str()), 0);
  ASSERT_EQ(PART_save(housing_, housing_file.c_str()), 0);
  // Read after the three saves, so the reference already reflects whatever saving does to the
  // answers.
  const std::string before = Answers(held);
  ASSERT_NE(before.find(" At TimeStamp("), std::string::npos) << before;
  ASSERT_NE(before.find("Assembly_Context=assembly"), std::string::npos) << before;
  ASSERT_NE(before.find("Arrangement=Exploded"), std::string::npos) << before;

  // Nothing is saved between the rounds: the second closes what the first reopened and reads the
  // same files in the other order.
  for (const bool link_first : {false, true}) {
    SCOPED_TRACE(link_first ? "the housing opened first" : "the housing opened last");
    PART_close(housing_);
    PART_close(assembly_part);
    PART_close(bracket_);
    // A failed assertion in here returns from the lambda alone; the test itself goes on. Both part
    // variables are captured by reference and point to the newly opened parts afterwards.
    const auto open_others = [&] {
      ASSERT_EQ(PART_open(bracket_file.c_str(), &part_), 0);
      bracket_ = part_;
      ASSERT_EQ(PART_open(assembly_file.c_str(), &assembly_part), 0);
    };
    if (!link_first) open_others();
    ASSERT_EQ(PART_open(housing_file.c_str(), &housing_), 0);
    if (link_first) open_others();
    const tag_t reopened = FeaturesOf(housing_).at(0);
    EXPECT_EQ(EXTRACT_UTILS_AskProductInterfaceOfLinkedFeature(reopened), ObjectOfSubFileId(bracket_, top_id));
    EXPECT_EQ(IP_ask_timestamp_feature(reopened), ObjectOfSubFileId(bracket_, stamp_id));
    EXPECT_EQ(IP_ask_configuration(reopened), ObjectOfSubFileId(assembly_part, arrangement_id));
    const auto* context = Kora::OM::TagToTypedPointer<Kora::XFORM_assy_context>(
        XFORM_ask_assy_context_of_xform(IP_ask_xform(reopened)), Kora::XFORM_assy_contextClassId);
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(context->GetLowestCommonAncestor(), assembly_part);
    EXPECT_EQ(Answers(reopened), before);
  }
}

// The parts a link reads may close while the link's part stays open: what the link's objects hold
// of them (a point extract's source and interface, the assembly context) stands as stubs meanwhile
// and is their objects again once they open, whether or not the housing was saved in between.
TEST_F(InterPartExpressionTest, ObjectsOfPartsClosedWhileTheLinkStaysOpenAreTheReopenedObjects) {
  // Not const, because the loop closes the assembly and writes the reopened one back into it.
  tag_t assembly = PART_create("assembly", PART_UNITS_MM);
  const tag_t held = ContextLink(assembly);
  const tag_t top = EXTRACT_UTILS_AskProductInterfaceOfLinkedFeature(held);
  const double at[3] = {1, 2, 3};
  const tag_t point = POINT_create(bracket_, at);
  // The extract holds two references into the bracket, its source point and the interface, and
  // both are checked after each round.
  const tag_t extracted = POINT_create_extract(housing_, 0, point, top);
  const uint32_t point_id = TAG_ask_sub_file_id_of_tag(point);
  const uint32_t top_id = TAG_ask_sub_file_id_of_tag(top);
  const uint32_t extracted_id = TAG_ask_sub_file_id_of_tag(extracted);
  const std::string bracket_file = FileName("bracket.kprt");
  const std::string assembly_file = FileName("assembly.kprt");
  const std::string housing_file = FileName("housing.kprt");
  ASSERT_EQ(PART_save(bracket_, bracket_file.c_str()), 0);
  ASSERT_EQ(PART_save(assembly, assembly_file.c_str()), 0);

  // The first round keeps the housing open throughout, so its references have to be followed in
  // memory. The second takes them through the housing's file.
  for (const bool housing_saved : {false, true}) {
    SCOPED_TRACE(housing_saved ? "the housing saved and reopened meanwhile" : "the housing kept open");
    PART_close(bracket_);
    PART_close(assembly);
    if (housing_saved) {
      // Saved while the bracket and the assembly are closed, so at this moment the link's objects
      // hold stubs for what they use of them.
      ASSERT_EQ(PART_save(housing_, housing_file.c_str()), 0);
      PART_close(housing_);
    }
    ASSERT_EQ(PART_open(bracket_file.c_str(), &part_), 0);
    bracket_ = part_;
    ASSERT_EQ(PART_open(assembly_file.c_str(), &assembly), 0);
    if (housing_saved) {
      ASSERT_EQ(PART_open(housing_file.c_str(), &housing_), 0);
    }
    const tag_t link = FeaturesOf(housing_).at(0);
    // Found by its id because the housing may have been closed and reopened. In the first round
    // the same lookup gives the object that stayed open.
    const tag_t point_extract = ObjectOfSubFileId(housing_, extracted_id);
    EXPECT_EQ(POINT_ask_extract_source(point_extract), ObjectOfSubFileId(bracket_, point_id));
    EXPECT_EQ(POINT_ask_extract_product_interface(point_extract), ObjectOfSubFileId(bracket_, top_id));
    const auto* context = Kora::OM::TagToTypedPointer<Kora::XFORM_assy_context>(
        XFORM_ask_assy_context_of_xform(IP_ask_xform(link)), Kora::XFORM_assy_contextClassId);
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(context->GetLowestCommonAncestor(), assembly);
  }
}

// In another process the numbers that tags of the bracket had here name whatever that process made
// with them (here the fixture's own bracket, made in the same order): the link read there is bound
// to the bracket's file, as stubs until the bracket is opened and then to its objects.
TEST_F(InterPartExpressionTest, ALinkReadInAnotherProcessNamesTheObjectsOfItsSourcesFileNotOfTheirNumbers) {
  // One test body serves two processes. Without the variable it is the parent, which writes the
  // files and the expected answers and starts the child; with it, it is the child, which reads
  // them and compares.
  const char* directory = std::getenv(kChildDirectory);
  if (directory != nullptr) {
    const std::string bracket_file = std::string(directory) + "/bracket.kprt";
    std::ifstream expected_in(std::string(directory) + "/answers.txt");
    // The extra parentheses around the first iterator keep this from being read as the declaration
    // of a function.
    const std::string expected((std::istreambuf_iterator<char>(expected_in)), std::istreambuf_iterator<char>());
    PART_close(housing_);  // its name is the reopened housing's
    ASSERT_EQ(PART_open((std::string(directory) + "/housing.kprt").c_str(), &housing_), 0);
    const tag_t reopened = FeaturesOf(housing_).at(0);
    // The child's own bracket from the fixture is open at this point, and still the sources must
    // be stubs, tied to the file in the parent's directory.
    const std::vector<tag_t> stubs = IP_ask_link_sources(reopened, true);
    ASSERT_EQ(stubs.size(), 2u);
    for (tag_t stub : stubs) {
      EXPECT_TRUE(OM_is_stub(TAG_ask_pointer_of_tag(stub)));
      EXPECT_STREQ(OM_ask_root_object_group_of_stub(stub), bracket_file.c_str());
    }
    for (tag_t named : {EXTRACT_UTILS_AskProductInterfaceOfLinkedFeature(reopened), IP_ask_timestamp_feature(reopened)}) {
      EXPECT_NE(PART_ask_part_of_object(named), bracket_) << "an object of this process's own bracket";
    }
    // The fixture's bracket makes way for the one read from the file, and the same link, not
    // opened again, must now lead to that part's objects.
    PART_close(bracket_);
    ASSERT_EQ(PART_open(bracket_file.c_str(), &part_), 0);
    bracket_ = part_;
    for (tag_t source : IP_ask_link_sources(reopened, true)) EXPECT_EQ(PART_ask_part_of_object(source), bracket_);
    EXPECT_EQ(PART_ask_part_of_object(EXTRACT_UTILS_AskProductInterfaceOfLinkedFeature(reopened)), bracket_);
    EXPECT_EQ(Answers(reopened), expected);
    // Ends the child here; going on would make it start a further child.
    return;
  }
  // No assembly, so the child needs just the files of the bracket and the housing.
  const tag_t held = ContextLink(NULL_TAG);
  const std::string root = std::filesystem::path(FileName("housing.kprt")).parent_path().string();
  ASSERT_EQ(PART_save(bracket_, FileName("bracket.kprt").c_str()), 0);
  ASSERT_EQ(PART_save(housing_, FileName("housing.kprt").c_str()), 0);
  // The temporary stream is destroyed at the end of the statement, which writes out and closes the
  // file before the child is started.
  std::ofstream(FileName("answers.txt")) << Answers(held);
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  // Runs this same program with a filter on this one test, the variable set for the child alone
  // and its output sent to a file. The link /proc/self/exe is resolved here because in the shell
  // it would name the shell.
  const std::string command = std::string(kChildDirectory) + "='" + root + "' " +
                              std::filesystem::read_symlink("/proc/self/exe").string() + " --gtest_filter=" +
                              test->test_suite_name() + "." + test->name() + " > '" + FileName("child.txt") + "' 2>&1";
  const int status = std::system(command.c_str());
  std::ifstream child_in(FileName("child.txt"));
  const std::string child((std::istreambuf_iterator<char>(child_in)), std::istreambuf_iterator<char>());
  // The result of system is a wait status, so a normal end and exit code 0 are checked separately.
  // googletest exits with another code when an expectation fails, and the child's output then goes
  // into the message.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << child;
}

}  // namespace
