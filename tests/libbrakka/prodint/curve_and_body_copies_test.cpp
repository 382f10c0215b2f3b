// The copies of edge, curve, curve-feature, body, body-feature and group interfaces: curves copied
// over a section whose rule follows the kind of source, bodies over one body collector, what the
// copy's dependents took following a re-targeted source, the copy let go when its interface is
// deleted, and the actions run on interfaces after their part is loaded.
#include <es_solids.h>
#include <gtest/gtest.h>
#include <kora/bref.h>
#include <kora/copy_body.h>
#include <kora/curve_entities.h>
#include <kora/duc.h>
#include <kora/error.h>
#include <kora/extract_features.h>
#include <kora/feature_duals.h>
#include <kora/feature_faces.h>
#include <kora/feature_groups.h>
#include <kora/feature_parms.h>
#include <kora/feature_update.h>
#include <kora/features.h>
#include <kora/frec_refs.h>
#include <kora/optional_attributes.h>
#include <kora/part.h>
#include <kora/part_files.h>
#include <kora/part_load.h>
#include <kora/prom.h>
#include <kora/rdebug.h>
#include <kora/rm_records.h>
#include <kora/selection_intent.h>
#include <kora/sketches.h>
#include <kora/syslog.h>
#include <kora/ui_dialogs.h>
#include <kora/update_log.h>
#include <massprops.h>
#include <prod_int.h>
#include <prod_int_messages.h>
#include <prod_int_module.h>
#include <prod_int_objects.h>
#include <prod_int_status.h>
#include <prod_int_upkeep.h>
#include <support/group_support.h>
#include <support/solids_fixture.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "prodint/prod_int_module_internal.h"

namespace {

using namespace Kora::ProdInt;

class CurveAndBodyCopiesTest : public solids_fixture::SolidsTest {
 protected:
  void SetUp() override {
    SolidsTest::SetUp();
    solids_ = MakeSolids(MakeBlock(), 1);
    feature_ = MakeFeature(part_, solids_, "BLOCK");
    MT_clear_shown_dialogs();
    PROD_INT_init_module();
  }
  void TearDown() override {
    PROD_INT__reset_module_for_tests();
    DUC_reset();
    UPDATE_clear_logs();
    RDEBUG_clear_all();
    MT_clear_shown_dialogs();
    SolidsTest::TearDown();
  }
  InterfaceObject* Publish(tag_t object, const char* name = "") {
    return InterfaceSetFactory::FromPartTag(part_)->AddQvTagWithName(object, Kora::UString(name), Kora::UString(""),
                                                                      false);
  }
  static void Edit(InterfaceObject* pi, tag_t object, bool flip = false) {
    pi->EditQvTag(object, Kora::UString(""), Kora::UString(""), flip, JA_PRODINT_OBJ_interface_usage_type_Output);
  }
  tag_t Line(double y) const {
    const double start[3] = {0, y, 0};
    const double end[3] = {1, y, 0};
    return CURVE_create_line(part_, start, end);
  }
  // The section's rules as (rule type, inputs).
  static std::vector<std::pair<int, std::vector<tag_t>>> RulesOf(tag_t extract) {
    std::vector<std::pair<int, std::vector<tag_t>>> rules;
    for (tag_t rule : SC_section_ask_rules(EXTRACT_ask_section(extract))) {
      rules.emplace_back(SC_ask_rule_type(rule), SC_ask_collected_objects(SC_ask_use_collector(rule)));
    }
    return rules;
  }
  size_t ObjectsOfPart(Kora::OM::ClassIdentifier class_id) const {
    size_t n = 0;
    for (Kora::OM::Object* o : OM_ask_objects_of_class(class_id, true)) n += OM_ask_owning_part(o) == part_ ? 1 : 0;
    return n;
  }
  // A feature that depends on the copy and takes the objects through a collector of its own.
  tag_t Dependent(tag_t extract, const std::vector<tag_t>& taken, tag_t* collector) const {
    const tag_t dependent = FREC_create_feature(part_, "OFFSET");
    FREC_create_parms_of_class(dependent, Kora::EXTRACT_parmsClassId);
    *collector = SC_create_collector(part_, taken);
    SC_add_selection_to_feature(dependent, *collector);
    PARTNAV_addFeatureDependency(dependent, extract);
    return dependent;
  }

  solids_fixture::SolidEntities solids_;
  tag_t feature_ = NULL_TAG;
};

// Each curve kind gets a curve extract whose section has one rule of its kind; the interface follows
// its source's suppression and turns orphan with an unlinked copy when the source goes.
TEST_F(CurveAndBodyCopiesTest, EdgeCurveAndCurveFeatureInterfacesCopyOverASection) {
  struct Kind {
    const char* what;
    std::function<tag_t()> source;
    std::function<tag_t(tag_t)> suppressed_by;  // the feature whose suppression suppresses the source
    PROD_INT_object_type_t type;
    int rule;
  };
  const Kind kinds[] = {
      {"edge", [&] { return solids_.edges[0]; }, [&](tag_t) { return feature_; }, PROD_INT_SINGLE_EDGE_TYPE, 0},
      {"curve", [&] { return Line(0); }, nullptr, PROD_INT_SINGLE_CURVE_TYPE, 30},
      {"curve feature", [&] { return FREC_create_feature(part_, "LINES", {Line(1), Line(2)}); },
       [](tag_t self) { return self; }, PROD_INT_CURVE_FEATURE_TYPE, 31},
  };
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.what);
    const tag_t source = kind.source();
    InterfaceObject* pi = Publish(source);
    ASSERT_NE(pi, nullptr);
    const tag_t extract = pi->GetExtractFeatureTag();
    EXPECT_EQ(pi->GetQvObjectType(), kind.type);
    EXPECT_TRUE(FREC_ask_parms_of_frec(extract)->IsOfClass(Kora::ModlCurve::ExtractCurvesParmsClassId));
    EXPECT_EQ(RulesOf(extract), (std::vector<std::pair<int, std::vector<tag_t>>>{{kind.rule, {source}}}));
    EXPECT_EQ(FREC_ask_record(extract)->GetProdIntObjectTag(), pi->askTag());
    EXPECT_EQ(pi->DetermineAndSetStatus(true), PROD_INT_ACTIVE);

    // Flipping reverses the section's direction and nothing else.
    Edit(pi, source, true);
    EXPECT_EQ(pi->GetExtractFeatureTag(), extract);
    EXPECT_TRUE(EXTRACT_ask_reverse(extract));
    EXPECT_EQ(RulesOf(extract).size(), 1u);

    if (kind.suppressed_by) {
      const tag_t suppressing = kind.suppressed_by(source);
      SUP_set_suppress_flag(suppressing, 1);
      EXPECT_EQ(pi->DetermineAndSetStatus(true), PROD_INT_SUPPRESSED);
      SUP_set_suppress_flag(suppressing, 0);
      EXPECT_EQ(pi->DetermineAndSetStatus(true), PROD_INT_ACTIVE);
    }
    if (kind.type != PROD_INT_SINGLE_EDGE_TYPE) {
      OM_delete_object(TAG_ask_pointer_of_tag(source));
      EXPECT_EQ(pi->GetQvTag(), NULL_TAG);
      EXPECT_EQ(pi->DetermineAndSetStatus(true), PROD_INT_ORPHAN);
      EXPECT_TRUE(FREC_is_frec(extract));
      EXPECT_FALSE(EXTRACT_is_linked(extract));
    }
  }
}

// A re-target to a source of the same kind replaces the rule's input; one of another kind swaps the
// section's rules for one rule of the new kind (the old rules are deleted); an unlinked copy taking
// a source again is linked once more.
TEST_F(CurveAndBodyCopiesTest, RetargetingACurveCopyFollowsTheKindOfSource) {
  InterfaceObject* pi = Publish(solids_.edges[0]);
  const tag_t extract = pi->GetExtractFeatureTag();
  const tag_t section = EXTRACT_ask_section(extract);
  const tag_t first_rule = SC_section_ask_rules(section).at(0);

  Edit(pi, solids_.edges[1]);
  EXPECT_EQ(pi->GetExtractFeatureTag(), extract);
  EXPECT_EQ(EXTRACT_ask_source(extract), solids_.edges[1]);
  EXPECT_EQ(SC_section_ask_rules(section), std::vector<tag_t>{first_rule});
  EXPECT_EQ(SC_ask_rule_type(first_rule), 0);

  UPDATE_clear_logs();
  const tag_t line = Line(0);
  Edit(pi, line);
  EXPECT_EQ(EXTRACT_ask_source(extract), line);
  EXPECT_EQ(RulesOf(extract), (std::vector<std::pair<int, std::vector<tag_t>>>{{30, {line}}}));
  EXPECT_EQ(TAG_ask_pointer_of_tag(first_rule), nullptr) << "the edge's rule is freed";
  EXPECT_EQ(pi->GetQvObjectType(), PROD_INT_SINGLE_CURVE_TYPE);
  EXPECT_STREQ(pi->GetType(), pi->DetermineTypeString().c_str());
  // The section and the copy wait for the update, and the section is marked changed for the parts
  // that link to it.
  const std::vector<tag_t> logged = UPDATE_ask_entities_to_update();
  EXPECT_NE(std::find(logged.begin(), logged.end(), section), logged.end());
  EXPECT_NE(std::find(logged.begin(), logged.end(), extract), logged.end());
  const auto changed = UPDATE_ask_objects_changed();
  EXPECT_NE(std::find_if(changed.begin(), changed.end(), [&](const auto& c) { return c.first == section; }),
            changed.end());

  // Broken off, the copy keeps its curves unlinked; given a curve again it follows that one.
  pi->BreakReference();
  ASSERT_FALSE(EXTRACT_is_linked(extract));
  const tag_t other = Line(3);
  Edit(pi, other);
  EXPECT_EQ(pi->GetExtractFeatureTag(), extract);
  EXPECT_TRUE(EXTRACT_is_linked(extract));
  EXPECT_EQ(EXTRACT_ask_source(extract), other);
  EXPECT_EQ(RulesOf(extract), (std::vector<std::pair<int, std::vector<tag_t>>>{{30, {other}}}));
  EXPECT_EQ(pi->DetermineAndSetStatus(true), PROD_INT_ACTIVE);
}

// A body copy keeps its one collector through re-targets to a body, a feature and a group, whose
// body rule follows the kind of source.
TEST_F(CurveAndBodyCopiesTest, BodyCopiesKeepOneCollectorWhateverTheyCollect) {
  const solids_fixture::SolidEntities other = MakeSolids(MakeBlock(), 2);
  const tag_t other_feature = FREC_create_feature(part_, "OTHER", {other.body});
  const tag_t group = MakeGroup(part_, "HOLDER");
  GROUP_add_member(group, other.body);
  InterfaceObject* pi = Publish(solids_.body);
  const tag_t extract = pi->GetExtractFeatureTag();
  const tag_t collector = EXTRACT_ask_section(extract);
  const size_t collectors = ObjectsOfPart(Kora::SC_collectorClassId);
  struct Step {
    tag_t source;
    int rule;
  };
  for (const Step& step : {Step{other_feature, 41}, Step{group, 42}, Step{other.body, 40}, Step{solids_.body, 40}}) {
    Edit(pi, step.source);
    EXPECT_EQ(pi->GetExtractFeatureTag(), extract);
    EXPECT_EQ(EXTRACT_ask_section(extract), collector);
    EXPECT_EQ(SC_ask_collected_objects(collector), std::vector<tag_t>{step.source});
    EXPECT_EQ(SC_ask_body_rule(collector), step.rule);
    EXPECT_EQ(EXTRACT_ask_source(extract), step.source);
    EXPECT_EQ(ObjectsOfPart(Kora::SC_collectorClassId), collectors) << step.rule;
  }
  // Flipping the same body reverses the copy alone.
  Edit(pi, solids_.body, true);
  EXPECT_TRUE(EXTRACT_ask_reverse(extract));
  EXPECT_EQ(EXTRACT_ask_source(extract), solids_.body);
}

TEST_F(CurveAndBodyCopiesTest, GroupInterfacesFollowTheirBodiesAndRefuseAGroupWithoutOne) {
  const tag_t group = MakeGroup(part_, "HOLDER");
  GROUP_add_member(group, solids_.body);
  InterfaceObject* pi = Publish(group);
  ASSERT_NE(pi, nullptr);
  EXPECT_EQ(pi->GetQvObjectType(), PROD_INT_BODY_GROUP_TYPE);
  const tag_t extract = pi->GetExtractFeatureTag();
  EXPECT_TRUE(FREC_ask_parms_of_frec(extract)->IsOfClass(Kora::COPY_BODY_feature_parmsClassId));
  EXPECT_EQ(SC_ask_body_rule(EXTRACT_ask_section(extract)), 42);
  EXPECT_EQ(pi->DetermineAndSetStatus(true), PROD_INT_ACTIVE);
  SUP_set_suppress_flag(feature_, 1);
  EXPECT_EQ(pi->DetermineAndSetStatus(true), PROD_INT_SUPPRESSED);
  SUP_set_suppress_flag(feature_, 0);
  EXPECT_EQ(pi->DetermineAndSetStatus(true), PROD_INT_ACTIVE);
  OM_delete_object(TAG_ask_pointer_of_tag(group));
  EXPECT_EQ(pi->DetermineAndSetStatus(true), PROD_INT_ORPHAN);
  EXPECT_FALSE(EXTRACT_is_linked(extract));

  const tag_t empty = MakeGroup(part_, "EMPTY");
  try {
    Publish(empty);
    ADD_FAILURE() << "a group without bodies got a copy";
  } catch (const Kora::Error::Exception& e) {
    EXPECT_EQ(e.askCode(), PROD_INT_ERR_LEGACY_GEOMETRY_NOT_ALIVE);
    EXPECT_NE(e.askMessage().find("does not contain alive bodies"), std::string::npos) << e.askMessage();
  }
  ASSERT_EQ(MT_ask_shown_dialogs().size(), 1u);
}

// A copy of curves cannot take a body, nor a body copy an edge: the edit is refused and undone.
TEST_F(CurveAndBodyCopiesTest, ACopyOfAnotherKindIsRefusedAndLeftAsItWas) {
  struct Case {
    const char* what;
    tag_t published;
    tag_t other;
  };
  const Case cases[] = {
      {"edge to body", solids_.edges[0], solids_.body},
      {"body to edge", solids_.body, solids_.edges[1]},
      {"curve to feature with a body", Line(0), feature_},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InterfaceObject* pi = Publish(c.published);
    const tag_t extract = pi->GetExtractFeatureTag();
    const tag_t section = EXTRACT_ask_section(extract);
    const std::vector<tag_t> rules = SC_section_ask_rules(section);
    try {
      Edit(pi, c.other);
      ADD_FAILURE() << "the copy took another kind";
    } catch (const Kora::Error::Exception& e) {
      EXPECT_EQ(e.askCode(), PROD_INT_ERR_GEOMETRY_TYPE_CHANGED);
      EXPECT_EQ(e.askMessage(), "Failed to create internal extract.");
    }
    EXPECT_EQ(EXTRACT_ask_source(extract), c.published);
    EXPECT_EQ(EXTRACT_ask_section(extract), section);
    EXPECT_EQ(SC_section_ask_rules(section), rules);
  }
}

// What the copy's dependents took from the previous source follows to its counterpart in the new
// one; the debug switch lists the mappings.
TEST_F(CurveAndBodyCopiesTest, DependentsOfARetargetedCopyFollowTheNewSource) {
  InterfaceObject* pi = Publish(solids_.faces[0]);
  const tag_t extract = pi->GetExtractFeatureTag();
  tag_t collector = NULL_TAG;
  Dependent(extract, {solids_.faces[0], solids_.edges[0]}, &collector);
  RDEBUG__enabled = true;
  RDEBUG_set_flag("PROD_INT_general_debug", 1);
  SYSLOG_clear();
  Edit(pi, solids_.faces[2]);
  EXPECT_EQ(EXTRACT_ask_source(extract), solids_.faces[2]);
  EXPECT_EQ(SC_ask_collected_objects(collector), (std::vector<tag_t>{solids_.faces[2], solids_.edges[0]}));
  const std::string log = SYSLOG_ask_contents();
  EXPECT_NE(log.find("Pem Set After Name and Geom Matching\n"), std::string::npos) << log;
  EXPECT_NE(log.find("printOutPemSet: PEM Index 0, oldRef " + std::to_string(solids_.faces[0]) +
                     ", newRef " + std::to_string(solids_.faces[2]) + "\n"),
            std::string::npos)
      << log;
  RDEBUG__enabled = false;

  // A body copy's dependents follow it to another body, but not to a source of another kind.
  const solids_fixture::SolidEntities other = MakeSolids(MakeBlock(), 2);
  InterfaceObject* body_pi = Publish(solids_.body);
  tag_t body_collector = NULL_TAG;
  Dependent(body_pi->GetExtractFeatureTag(), {solids_.body}, &body_collector);
  Edit(body_pi, other.body);
  EXPECT_EQ(SC_ask_collected_objects(body_collector), std::vector<tag_t>{other.body});
  Edit(body_pi, feature_);
  EXPECT_EQ(EXTRACT_ask_source(body_pi->GetExtractFeatureTag()), feature_);
  EXPECT_EQ(SC_ask_collected_objects(body_collector), std::vector<tag_t>{other.body});
}

// An edited copy whose update its part defers is out of date, and what it holds waits with it.
TEST_F(CurveAndBodyCopiesTest, AnEditedCopyAwaitingItsDeferredUpdateIsOutOfDate) {
  InterfaceObject* pi = Publish(solids_.edges[0]);
  const tag_t extract = pi->GetExtractFeatureTag();
  const tag_t section = EXTRACT_ask_section(extract);
  DUC_set_geometry_and_expressions_delayed(part_, true);
  DUC_delay_object(extract);
  DUC_set_object_out_of_date(extract, true);
  Edit(pi, solids_.edges[1]);
  EXPECT_EQ(pi->GetInternalStatus(), PROD_INT_OUT_OF_DATE);
  EXPECT_TRUE(DUC_is_object_on_duc_set(section));
  // An edit that changes nothing leaves the status alone.
  pi->SetInternalStatus(PROD_INT_ACTIVE);
  UPDATE_clear_logs();
  Edit(pi, solids_.edges[1]);
  EXPECT_EQ(pi->GetInternalStatus(), PROD_INT_ACTIVE);
}

// The interface settles its copy after each edit, and lets go of it when it is deleted.
TEST_F(CurveAndBodyCopiesTest, TheCopyIsSettledAfterEachEditAndLetGoOnDeletion) {
  InterfaceObject* pi = Publish(Line(0));
  const tag_t extract = pi->GetExtractFeatureTag();
  EXPECT_FALSE(EXTRACT_parms_ask_edited(extract));
  EXTRACT_set_reverse(extract, true);
  ASSERT_TRUE(EXTRACT_parms_ask_edited(extract));
  Edit(pi, pi->GetQvTag(), true);
  EXPECT_FALSE(EXTRACT_parms_ask_edited(extract));

  EXTRACT_set_reverse(extract, !EXTRACT_ask_reverse(extract));
  ASSERT_TRUE(EXTRACT_parms_ask_edited(extract));
  UPDATE_log_object_to_delete(pi->askTag());
  ASSERT_TRUE(UPDATE_is_object_logged_to_delete(extract));
  EXPECT_FALSE(EXTRACT_parms_ask_edited(extract));
  EXPECT_EQ(FREC_ask_record(extract)->GetProdIntObjectTag(), NULL_TAG);
}

// After its part is loaded, each interface marks what its copy holds as owned by a product
// interface, and stale mass data kept on promoted bodies is cleared.
TEST_F(CurveAndBodyCopiesTest, AfterLoadActionsMarkWhatTheCopyHolds) {
  InterfaceObject* curve_pi = Publish(Line(0), "rail");
  const tag_t section = EXTRACT_ask_section(curve_pi->GetExtractFeatureTag());
  int owned = 0;
  ASSERT_TRUE(OM_ask_optional_int_attribute(section, "m_isProductInterfaceOwnerObject", &owned));
  ASSERT_EQ(owned, 1);
  OM_set_optional_int_attribute(section, "m_isProductInterfaceOwnerObject", 0);
  const std::string file = FileName("after_load.prt");
  ASSERT_EQ(PART_save(part_, file.c_str()), 0);
  PART_close(part_);
  tag_t reopened = NULL_TAG;
  ASSERT_EQ(PART_open(file.c_str(), &reopened), 0);
  part_ = reopened;
  InterfaceObject* rail = nullptr;
  for (Kora::OM::Object* o : OM_ask_objects_of_class(InterfaceObjectClassId, true)) {
    if (OM_ask_owning_part(o) == reopened) rail = AskInterfaceObject(o->askTag());
  }
  ASSERT_NE(rail, nullptr);
  const tag_t rail_section = EXTRACT_ask_section(rail->GetExtractFeatureTag());
  EXPECT_TRUE(OM_ask_optional_int_attribute(rail_section, "m_isProductInterfaceOwnerObject", &owned));
  EXPECT_EQ(owned, 1);
  // The copy is still the rail's, linked to the reopened curve.
  EXPECT_EQ(EXTRACT_ask_source(rail->GetExtractFeatureTag()), rail->GetQvTag());
  EXPECT_EQ(rail->DetermineAndSetStatus(true), PROD_INT_ACTIVE);
}

// The copy of a body-feature interface is filed with the part, and opening the part again clears
// the mass data of its promoted body, marking the part's cached mass data out of date.
TEST_F(CurveAndBodyCopiesTest, AfterLoadActionsClearMassDataOfPromotedBodies) {
  const auto promoted_of = [](const InterfaceObject* pi) {
    std::vector<tag_t> bodies;
    PROD_INT_GetProdInterfacePromoBodies(pi->askTag(), bodies);
    return bodies;
  };
  InterfaceObject* block = Publish(feature_, "block");
  ASSERT_EQ(promoted_of(block).size(), 1u);
  MASSPR_set_cache_state(promoted_of(block)[0], MASSPR_cached);
  MASSPR_set_cache_state_of_part(part_, MASSPR_cached);
  const std::string file = FileName("promoted.prt");
  ASSERT_EQ(PART_save(part_, file.c_str()), 0);
  PART_close(part_);
  LISTING_WINDOW_clear();
  LISTING_WINDOW_close();
  ASSERT_EQ(PART_open(file.c_str(), &part_), 0);
  InterfaceObject* pi = nullptr;
  for (Kora::OM::Object* o : OM_ask_objects_of_class(InterfaceObjectClassId, true)) {
    if (OM_ask_owning_part(o) == part_) pi = AskInterfaceObject(o->askTag());
  }
  ASSERT_NE(pi, nullptr);
  const std::vector<tag_t> promoted = promoted_of(pi);
  ASSERT_EQ(promoted.size(), 1u);
  const tag_t copied = promoted[0];
  EXPECT_TRUE(RM_ask_promoted_state(copied));
  const std::vector<tag_t> prototypes = Kora::CopyBody::GetPrototypeBodies(pi->GetExtractFeatureTag());
  ASSERT_EQ(prototypes.size(), 1u);
  EXPECT_NE(prototypes[0], copied);
  EXPECT_EQ(Kora::CopyBody::fref_map(pi->GetExtractFeatureTag()).size(), 6u);
  EXPECT_EQ(MASSPR_ask_cache_state(copied), MASSPR_no_cache);
  EXPECT_EQ(MASSPR_ask_cache_state_of_part(part_), MASSPR_out_of_date);
  EXPECT_TRUE(LISTING_WINDOW_is_open());
  EXPECT_NE(LISTING_WINDOW_ask_contents().find("The weight management data for "), std::string::npos);
  EXPECT_NE(LISTING_WINDOW_ask_contents().find(" has been cleared. Please regenerate this data and save the part.\n"),
            std::string::npos);

  const auto cache = [&](MASSPR_cache_e part_state) {
    MASSPR_set_cache_state(copied, MASSPR_cached);
    MASSPR_set_cache_state_of_part(part_, part_state);
    LISTING_WINDOW_clear();
    LISTING_WINDOW_close();
  };
  // A part whose mass data was not cached keeps its state and says nothing.
  cache(MASSPR_asserted);
  pi->DoCmodPostLoadActions();
  EXPECT_EQ(MASSPR_ask_cache_state(copied), MASSPR_no_cache);
  EXPECT_EQ(MASSPR_ask_cache_state_of_part(part_), MASSPR_asserted);
  EXPECT_FALSE(LISTING_WINDOW_is_open());

  // The reopened copy is up to date: an update copies nothing again.
  const tag_t extract = pi->GetExtractFeatureTag();
  const int kernel = ES_solid_ask_gemkor_tag(copied);
  const tag_t copied_face = Kora::CopyBody::fref_map(extract).front().promoted;
  ASSERT_NE(copied_face, NULL_TAG);
  ASSERT_EQ(CM_update_all_features(part_), 0);
  EXPECT_EQ(promoted_of(pi), promoted);
  EXPECT_EQ(ES_solid_ask_gemkor_tag(copied), kernel);
  EXPECT_EQ(Kora::CopyBody::fref_map(extract).front().promoted, copied_face);
}

}  // namespace
