// Check and repair of product interfaces: the defect words of an interface's copy, the repairs
// (waking the copy, the orphan's status, features of the part that take the copy, the copy's place
// in the feature order), extract features for interfaces that have none, the report and repair pass
// after load that QV_PRODUCT_INTERFACE_FIXUP_OPTIONS asks for, and waking a copy an insert left
// suppressed before the host undelays it.
#include <gtest/gtest.h>
#include <kora/context.h>
#include <kora/datum_planes.h>
#include <kora/duc.h>
#include <kora/exp.h>
#include <kora/extract_features.h>
#include <kora/feature_groups.h>
#include <kora/feature_history.h>
#include <kora/feature_sets.h>
#include <kora/feature_references.h>
#include <kora/features.h>
#include <kora/ip_links.h>
#include <kora/link_sources.h>
#include <kora/link_source_states.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/part_files.h>
#include <kora/reference_entities.h>
#include <kora/sketches.h>
#include <kora/sm.h>
#include <kora/syslog.h>
#include <kora/thd_symbolic.h>
#include <kora/undo.h>
#include <kora/update_log.h>
#include <prod_int.h>
#include <prod_int_module.h>
#include <prod_int_objects.h>
#include <prod_int_repair.h>
#include <prod_int_switches.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <support/solids_fixture.h>

#include "prodint/prod_int_module_internal.h"

namespace {

using namespace Kora::ProdInt;

constexpr const char* kFixupVariable = "QV_PRODUCT_INTERFACE_FIXUP_OPTIONS";

// The fix-up variable for the length of a scope (unset for nullopt).
class FixupOptions {
 public:
  explicit FixupOptions(std::optional<std::string> value) {
    if (value) {
      setenv(kFixupVariable, value->c_str(), 1);
    } else {
      unsetenv(kFixupVariable);
    }
  }
  ~FixupOptions() { unsetenv(kFixupVariable); }
};

std::vector<std::string> LinesOf(const std::string& text, const std::string& containing) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.find(containing) != std::string::npos) lines.push_back(line);
  }
  return lines;
}

class InterfaceRepairTest : public solids_fixture::SolidsTest {
 protected:
  void SetUp() override {
    SolidsTest::SetUp();
    PROD_INT_init_module();
    solids_ = MakeSolids(MakeBlock(), 1);
    feature_ = MakeFeature(part_, solids_, "BLOCK");
    later_ = FREC_create_feature(part_, "LATER");
    LISTING_WINDOW_clear();
    SYSLOG_clear();
  }
  void TearDown() override {
    PROD_INT__reset_module_for_tests();
    DUC_reset();
    IP_reset_link_sources();
    LINK_SOURCE_STATES_reset();
    LISTING_WINDOW_clear();
    SolidsTest::TearDown();
  }
  InterfaceObject* Publish(tag_t object, const char* name) {
    return PROD_INT_establish_product_interface_set_of_part(part_)->AddQvTagWithName(object, Kora::UString(name),
                                                                                      Kora::UString(""), false);
  }
  tag_t Plane() const {
    const double centre[3] = {0, 0, 5};
    const double matrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    return DPLANE_create(part_, centre, matrix);
  }
  // An interface as files made before interfaces had copies hold it: no extract object.
  static void MakeLegacy(InterfaceObject* pi) {
    const tag_t extract = pi->GetExtractFeatureTag();
    OM_set_tag(pi, InterfaceObject::m_extractFeatureTagAttId, NULL_TAG);
    OM_delete_object(TAG_ask_pointer_of_tag(extract));
  }
  // A face interface orphaned by deleting a plane it published, whose copy was then suppressed.
  InterfaceObject* IncorrectOrphan(const char* name) {
    const tag_t plane = Plane();
    InterfaceObject* pi = Publish(plane, name);
    OM_delete_object(TAG_ask_pointer_of_tag(plane));
    EXPECT_EQ(pi->DetermineAndSetStatus(true), PROD_INT_ORPHAN);
    SUP_set_suppress_flag(pi->GetExtractFeatureTag(), 1);
    return pi;
  }
  static std::vector<tag_t> InterfacesOf(tag_t part) {
    int count = 0;
    tag_t* tags = nullptr;
    PROD_INT_ask_product_interface_tags(part, 8, 0, &count, &tags);
    std::vector<tag_t> out(tags, tags + count);
    SM_free(tags);
    return out;
  }
  static InterfaceObject* Named(tag_t part, const std::string& name) {
    for (tag_t tag : InterfacesOf(part)) {
      if (name == AskInterfaceObject(tag)->GetName()) return AskInterfaceObject(tag);
    }
    return nullptr;
  }

  solids_fixture::SolidEntities solids_;
  tag_t feature_ = NULL_TAG;
  tag_t later_ = NULL_TAG;
};

// Each state of an interface and its copy gives its word; later steps overwrite earlier ones, and
// the check without repair changes nothing.
TEST_F(InterfaceRepairTest, TheCheckNamesTheDefectOfTheCopy) {
  EXPECT_EQ(PROD_INT_check_fix_prod_int_tag(NULL_TAG, false, false, false), nullptr);
  EXPECT_EQ(PROD_INT_check_fix_prod_int_tag(solids_.faces[0], false, false, false), nullptr);

  struct Case {
    const char* what;
    std::function<InterfaceObject*()> make;
    const char* word;
  };
  // Each case publishes a datum plane of its own.
  const auto face = [&](const char* name) { return Publish(Plane(), name); };
  const auto taken_by_a_feature = [&](InterfaceObject* pi) {
    PARTNAV_addFeatureDependency(FREC_create_feature(part_, "USER"), pi->GetExtractFeatureTag());
    return pi;
  };
  const Case cases[] = {
      {"sound face", [&] { return face("sound"); }, "OK"},
      {"expression", [&] { return Publish(EXP_create_expression(part_, "Number", "depth=4"), "depth"); }, "OK"},
      {"no extract object",
       [&] {
         InterfaceObject* pi = face("legacy");
         MakeLegacy(pi);
         return pi;
       },
       "Legacy"},
      {"no extract object, removed",
       [&] {
         InterfaceObject* pi = face("legacy removed");
         MakeLegacy(pi);
         pi->SetInternalStatus(PROD_INT_PIO_REMOVED);
         return pi;
       },
       "Legacy"},
      {"active with its copy suppressed",
       [&] {
         InterfaceObject* pi = face("sleeping");
         SUP_set_suppress_flag(pi->GetExtractFeatureTag(), 1);
         return pi;
       },
       "Sleeping"},
      {"orphan with its copy suppressed", [&] { return IncorrectOrphan("orphan"); }, "Incorrect Orphan"},
      {"copy taken by a feature of the part", [&] { return taken_by_a_feature(face("taken")); }, "Self Referenced"},
      {"sleeping and taken",
       [&] {
         InterfaceObject* pi = taken_by_a_feature(face("sleeping taken"));
         SUP_set_suppress_flag(pi->GetExtractFeatureTag(), 1);
         return pi;
       },
       "Self Referenced"},
      {"suppressed status skips the status step",
       [&] {
         InterfaceObject* pi = face("suppressed");
         pi->SetInternalStatus(PROD_INT_SUPPRESSED);
         SUP_set_suppress_flag(pi->GetExtractFeatureTag(), 1);
         return pi;
       },
       "OK"},
      {"order suppressed and taken",
       [&] {
         InterfaceObject* pi = taken_by_a_feature(face("order suppressed"));
         pi->SetInternalStatus(PROD_INT_ORDER_SUPPRESSED);
         return pi;
       },
       "Self Referenced"},
      {"symbolic thread made on the copy",
       [&] {
         InterfaceObject* pi = face("threaded");
         THD_create_symbolic_thread_feature(part_, solids_.faces[0], {}, pi->GetExtractFeatureTag());
         return pi;
       },
       "OK"},
      {"copy taken by a feature group only",
       [&] {
         InterfaceObject* pi = face("grouped");
         PARTNAV_addFeatureDependency(FSET_create_feature_group(part_, "GROUP", {}), pi->GetExtractFeatureTag());
         return pi;
       },
       "OK"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InterfaceObject* pi = c.make();
    ASSERT_NE(pi, nullptr);
    const tag_t extract = pi->GetExtractFeatureTag();
    const int suppressed = SUP_ask_suppress_flag(extract);
    const PROD_INT_status_t status = pi->GetInternalStatus();
    EXPECT_STREQ(PROD_INT_check_fix_prod_int_tag(pi->askTag(), false, false, false), c.word);
    EXPECT_EQ(SUP_ask_suppress_flag(extract), suppressed);
    EXPECT_EQ(pi->GetInternalStatus(), status);
  }
}

// With fix the copy is woken for the host's interface reason, and an orphan whose copy sleeps is
// modeled away; a second check finds nothing.
TEST_F(InterfaceRepairTest, RepairWakesTheCopyAndModelsTheOrphanAway) {
  InterfaceObject* sleeping = Publish(solids_.faces[0], "lid");
  const tag_t extract = sleeping->GetExtractFeatureTag();
  SUP_set_suppress_flag(extract, 1);
  EXPECT_STREQ(PROD_INT_check_fix_prod_int_tag(sleeping->askTag(), true, false, false), "Sleeping");
  EXPECT_EQ(SUP_ask_suppress_flag(extract), 0);
  EXPECT_EQ(SUP_ask_last_reason(extract), 2);
  EXPECT_STREQ(PROD_INT_check_fix_prod_int_tag(sleeping->askTag(), false, false, false), "OK");

  InterfaceObject* orphan = IncorrectOrphan("gone");
  EXPECT_STREQ(PROD_INT_check_fix_prod_int_tag(orphan->askTag(), true, false, false), "Incorrect Orphan");
  EXPECT_EQ(orphan->GetInternalStatus(), PROD_INT_MODELED_AWAY);
  EXPECT_EQ(SUP_ask_suppress_flag(orphan->GetExtractFeatureTag()), 1) << "a modeled-away copy stays asleep";
}

// A feature of the part that takes a body copy is re-parented onto the feature the copy copies,
// inside an undo mark of its own that the repair deletes; the hidden features under a feature set
// follow it.
TEST_F(InterfaceRepairTest, FeaturesTakingTheCopyAreReparentedOntoItsSource) {
  InterfaceObject* pi = Publish(feature_, "block");
  const tag_t extract = pi->GetExtractFeatureTag();
  const tag_t hidden = FREC_create_feature(part_, "HIDDEN");
  PARTNAV_addFeatureDependency(hidden, extract);
  PARTNAV_addFeatureDependency(later_, extract);
  const tag_t set = FSET_create_feature_set(part_, "SET", {hidden}, {hidden});
  PARTNAV_addFeatureDependency(set, extract);
  const int marks = UNDO_QK_ask_mark_count();

  EXPECT_STREQ(PROD_INT_check_fix_prod_int_tag(pi->askTag(), true, false, false), "Self Referenced");
  EXPECT_EQ(PARTNAV_askFeatureParents(later_), std::vector<tag_t>{feature_});
  EXPECT_EQ(PARTNAV_askFeatureParents(hidden), std::vector<tag_t>{feature_});
  EXPECT_EQ(UNDO_QK_ask_mark_count(), marks);
  EXPECT_STREQ(PROD_INT_check_fix_prod_int_tag(pi->askTag(), false, false, false), "OK");
  EXPECT_EQ(pi->GetExtractFeatureTag(), extract);
  EXPECT_TRUE(EXTRACT_is_linked(extract));
}

// Once the interface publishes nothing, features of the part that take its copy let go of it: a
// sketch drops the copy from its parents and waits for the update, a linked feature's links break.
TEST_F(InterfaceRepairTest, FeaturesTakingAnOrphansCopyLetGoOfIt) {
  const tag_t plane = Plane();
  InterfaceObject* pi = Publish(plane, "gone");
  const tag_t extract = pi->GetExtractFeatureTag();
  const tag_t sketch = SKETCH_create(part_, "SKETCH");
  PARTNAV_addFeatureDependency(sketch, extract);
  const tag_t other = PART_create("other", PART_UNITS_MM);
  const double at[3] = {0, 0, 0};
  const tag_t linked = FREC_create_feature(part_, "LINKED");
  FREC_create_parms_of_class(linked, Kora::EXTRACT_parmsClassId);
  FREC_link_facts_s facts;
  facts.interpart = facts.parms_linked = true;
  FREC_set_link_facts(linked, facts);
  IP_set_link_sources(linked, {POINT_create(other, at)});
  PARTNAV_addFeatureDependency(linked, extract);
  OM_delete_object(TAG_ask_pointer_of_tag(plane));
  ASSERT_EQ(pi->DetermineAndSetStatus(true), PROD_INT_ORPHAN);
  ASSERT_EQ(pi->GetQvTag(), NULL_TAG);

  EXPECT_STREQ(PROD_INT_check_fix_prod_int_tag(pi->askTag(), true, false, false), "Self Referenced");
  EXPECT_TRUE(PARTNAV_askFeatureParents(sketch).empty());
  EXPECT_TRUE(UPDATE_is_entity_logged(sketch));
  EXPECT_TRUE(IP_ask_link_sources(linked, true).empty());
  EXPECT_EQ(IP_ask_status_of_tag(linked), IP_LINK_STATUS_BROKEN);
  PART_close(other);
}

// A copy out of place moves right behind the feature that builds what it copies when the repair is
// asked to reorder, or when a repair re-parented features; one already there stays.
TEST_F(InterfaceRepairTest, TheCopyMovesBehindTheFeatureThatBuildsItsSource) {
  struct Case {
    const char* what;
    bool reorder;
    bool taken;
    bool out_of_place;
    bool moved;
  };
  const Case cases[] = {
      {"reorder asked", true, false, true, true},
      {"no reorder, nothing re-parented", false, false, true, false},
      {"no reorder, features re-parented", false, true, true, true},
      {"already in place", true, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InterfaceObject* pi = Publish(feature_, c.what);
    const tag_t extract = pi->GetExtractFeatureTag();
    const tag_t user = FREC_create_feature(part_, "USER");
    if (c.taken) PARTNAV_addFeatureDependency(user, extract);
    if (c.out_of_place) FREC_insert_feature_no_checking(extract, user, 2);
    const int before = FREC_ask_time_stamp(extract);
    PROD_INT_check_fix_prod_int_tag(pi->askTag(), true, c.reorder, false);
    if (c.moved) {
      EXPECT_EQ(FREC_ask_time_stamp(extract), FREC_ask_time_stamp(feature_) + 1);
    } else {
      EXPECT_EQ(FREC_ask_time_stamp(extract), before);
    }
  }
}

// What a copy made pairs with what it copies: a body copy's feature with the feature it copies, a
// point copy's point with the point an associative point feature places, a face copy's body with
// the body of the face.
TEST_F(InterfaceRepairTest, TheMapPairsWhatTheCopyMadeWithWhatItCopies) {
  InterfaceObject* body = Publish(feature_, "block");
  const tag_t body_copy = body->GetExtractFeatureTag();
  auto map = PROD_INT_map_extract_outputs_to_sources(body, body_copy);
  ASSERT_NE(map, nullptr);
  // The copy makes its promoted body, which stands for the body the feature makes.
  const std::vector<tag_t> promoted = FREC_ask_bodies(body_copy);
  ASSERT_EQ(promoted.size(), 1u);
  EXPECT_EQ(*map, (std::map<tag_t, tag_t>{{promoted[0], solids_.body}, {body_copy, feature_}}));

  const double at[3] = {1, 2, 3};
  const tag_t point = POINT_create(part_, at);
  const tag_t placed = ABC_create_point_feature(part_, "POINT", point);
  InterfaceObject* spot = Publish(placed, "spot");
  const tag_t point_copy = spot->GetExtractFeatureTag();
  map = PROD_INT_map_extract_outputs_to_sources(spot, point_copy);
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(*map, (std::map<tag_t, tag_t>{{EXTRACT_ask_output(point_copy), point}, {point_copy, placed}}));

  InterfaceObject* face = Publish(solids_.faces[0], "lid");
  const tag_t face_copy = face->GetExtractFeatureTag();
  map = PROD_INT_map_extract_outputs_to_sources(face, face_copy);
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(*map, (std::map<tag_t, tag_t>{{FREC_ask_bodies(face_copy).at(0), solids_.body}, {face_copy, feature_}}));
}

// Interfaces without an extract object get theirs through a re-edit of their published object,
// with the part made the work part meanwhile; removed, suppressed and deleted ones, and those whose
// object is gone, are left.
TEST_F(InterfaceRepairTest, LegacyInterfacesGetTheirExtractFeature) {
  InterfaceObject* legacy = Publish(solids_.faces[0], "old");
  MakeLegacy(legacy);
  legacy->SetInternalStatus(PROD_INT_ORPHAN);
  struct Skipped {
    const char* what;
    PROD_INT_status_t status;
    bool delete_source;
  };
  const Skipped skipped[] = {{"suppressed", PROD_INT_SUPPRESSED, false},
                             {"deleted", PROD_INT_DELETED_FROM_PART, false},
                             {"removed", PROD_INT_PIO_REMOVED, false},
                             {"object gone", PROD_INT_ACTIVE, true}};
  std::vector<InterfaceObject*> left;
  int next_face = 1;
  for (const Skipped& s : skipped) {
    InterfaceObject* pi = Publish(solids_.faces.at(next_face++), s.what);
    MakeLegacy(pi);
    pi->SetInternalStatus(s.status);
    if (s.delete_source) OM_set_tag(pi, InterfaceObject::m_qvTagAttId, NULL_TAG);
    left.push_back(pi);
  }
  const tag_t other = PART_create("other", PART_UNITS_MM);
  CONTEXT_set_work_part_quiet(other);

  EXPECT_TRUE(PROD_INT_convert_legacy_prod_int_in_part(part_));
  EXPECT_EQ(CONTEXT_ask_work_part(), other);
  const tag_t extract = legacy->GetExtractFeatureTag();
  ASSERT_TRUE(EXTRACT_is_extract_feature(extract));
  EXPECT_EQ(EXTRACT_ask_source(extract), solids_.faces[0]);
  EXPECT_EQ(legacy->GetInterfaceUsageType(), JA_PRODINT_OBJ_interface_usage_type_Output);
  for (InterfaceObject* pi : left) EXPECT_EQ(pi->GetExtractFeatureTag(), NULL_TAG) << pi->GetName();
  EXPECT_FALSE(PROD_INT_convert_legacy_prod_int_in_part(part_)) << "nothing left to convert";
  CONTEXT_set_work_part_quiet(part_);
  PART_close(other);
}

// The copy of an interface that an insert suppressed wakes before the host takes it off the
// delayed-update set; other features, and copies suppressed otherwise, stay asleep.
TEST_F(InterfaceRepairTest, AnInsertSuppressedCopyWakesBeforeTheUndelay) {
  const tag_t copy = Publish(solids_.faces[0], "lid")->GetExtractFeatureTag();
  const tag_t plain_copy = Publish(solids_.faces[1], "rim")->GetExtractFeatureTag();
  struct Case {
    const char* what;
    tag_t feature;
    bool insert_mode;
    int suppressed_after;
  };
  const Case cases[] = {
      {"interface copy suppressed by an insert", copy, true, 0},
      {"ordinary feature suppressed by an insert", later_, true, 1},
      {"interface copy suppressed by the user", plain_copy, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SUP_set_suppress_flag(c.feature, 1);
    SUP_set_insert_mode_suppressed_frec(c.feature, c.insert_mode);
    DUC_delay_object(c.feature);
    DUC_undelay_object(c.feature);
    EXPECT_EQ(SUP_ask_suppress_flag(c.feature), c.suppressed_after);
  }
  EXPECT_EQ(SUP_ask_last_reason(copy), 6);
}

// A part saved with defective interfaces, opened again under each setting of the fix-up variable.
class FixupAfterLoadTest : public InterfaceRepairTest {
 protected:
  void SetUp() override {
    InterfaceRepairTest::SetUp();
    SUP_set_suppress_flag(Publish(solids_.faces[0], "lid")->GetExtractFeatureTag(), 1);
    IncorrectOrphan("gone");
    PARTNAV_addFeatureDependency(later_, Publish(feature_, "block")->GetExtractFeatureTag());
    // A face copy a plain feature takes: nothing maps it back onto the face, so it stays taken.
    PARTNAV_addFeatureDependency(FREC_create_feature(part_, "TAKER"),
                                 Publish(solids_.faces[5], "cap")->GetExtractFeatureTag());
    MakeLegacy(Publish(solids_.faces[1], "old"));
    // Statuses without a status step: their sleeping copies are no defect.
    for (auto [name, status] : {std::pair{"away", PROD_INT_MODELED_AWAY}, {"ordered", PROD_INT_ORDER_SUPPRESSED}}) {
      InterfaceObject* pi = Publish(solids_.faces.at(status), name);
      pi->SetInternalStatus(status);
      SUP_set_suppress_flag(pi->GetExtractFeatureTag(), 1);
    }
    Publish(EXP_create_expression(part_, "Number", "depth=4"), "depth");
    // A second set of the part, as older files may hold: merged into the first before the pass.
    InterfaceObject* spare = InterfaceSetFactory::FromPartTag(part_)->AddQvTagWithName(
        solids_.faces[3], Kora::UString("spare"), Kora::UString(""), false);
    SUP_set_suppress_flag(spare->GetExtractFeatureTag(), 1);
    file_ = FileName("fixup.prt");
    ASSERT_EQ(PART_save(part_, file_.c_str()), 0);
    PART_close(part_);
    part_ = NULL_TAG;
  }
  tag_t Reopen(std::optional<std::string> option) {
    FixupOptions options(std::move(option));
    LISTING_WINDOW_clear();
    LISTING_WINDOW_close();
    SYSLOG_clear();
    EXPECT_EQ(PART_open(file_.c_str(), &part_), 0);
    return part_;
  }
  std::vector<std::string> Listed() const { return LinesOf(LISTING_WINDOW_ask_contents(), "Product Interface"); }
  std::vector<std::string> Logged() const { return LinesOf(SYSLOG_ask_contents(), "Product Interface"); }
  // The defects, as the sleeping copy, the orphan's status and the feature taking the copy show them.
  void ExpectDefectsKept(tag_t part) const {
    EXPECT_EQ(SUP_ask_suppress_flag(Named(part, "lid")->GetExtractFeatureTag()), 1);
    EXPECT_EQ(Named(part, "gone")->GetInternalStatus(), PROD_INT_ORPHAN);
    EXPECT_STREQ(PROD_INT_check_fix_prod_int_tag(Named(part, "block")->askTag(), false, false, false),
                 "Self Referenced");
    EXPECT_STREQ(PROD_INT_check_fix_prod_int_tag(Named(part, "cap")->askTag(), false, false, false),
                 "Self Referenced");
  }

  std::string file_;
};

TEST_F(FixupAfterLoadTest, TheReportNamesEachDefectAndRepairsNothing) {
  for (const char* option : {"report", "REPORT"}) {
    SCOPED_TRACE(option);
    const tag_t part = Reopen(option);
    EXPECT_TRUE(LISTING_WINDOW_is_open());
    EXPECT_EQ(Listed(), (std::vector<std::string>{"Product Interface lid is sleeping.",
                                                  "Orphan Product Interface gone is in an incorrect state.",
                                                  "Product Interface block is self referenced.",
                                                  "Product Interface cap is self referenced.",
                                                  "Product Interface spare is sleeping."}));
    EXPECT_EQ(Logged(), (std::vector<std::string>{"Product Interface lid in part fixup is sleeping.",
                                                  "Orphan Product Interface gone in part fixup is in an incorrect state.",
                                                  "Product Interface block in part fixup is self referenced.",
                                                  "Product Interface cap in part fixup is self referenced.",
                                                  "Product Interface spare in part fixup is sleeping."}));
    ExpectDefectsKept(part);
    PART_close(part);
  }
}

// A defect the repair could not mend is reported as it stands, not as repaired.
TEST_F(FixupAfterLoadTest, TheRepairMendsEachDefectItCanAndSaysWhichStay) {
  const int marks = UNDO_QK_ask_mark_count();
  const tag_t part = Reopen("Repair");
  EXPECT_EQ(Listed(), (std::vector<std::string>{"Product Interface lid in part fixup has been repaired.",
                                                "Product Interface gone in part fixup has been repaired.",
                                                "Product Interface block in part fixup has been repaired.",
                                                "Product Interface cap in part fixup is self referenced.",
                                                "Product Interface spare in part fixup has been repaired."}));
  EXPECT_TRUE(Logged().empty());
  EXPECT_FALSE(PROD_INT_is_fixing_prodint_in_post_load());
  EXPECT_EQ(SUP_ask_suppress_flag(Named(part, "lid")->GetExtractFeatureTag()), 0);
  EXPECT_EQ(SUP_ask_suppress_flag(Named(part, "spare")->GetExtractFeatureTag()), 0);
  EXPECT_EQ(Named(part, "gone")->GetInternalStatus(), PROD_INT_MODELED_AWAY);
  EXPECT_STREQ(PROD_INT_check_fix_prod_int_tag(Named(part, "cap")->askTag(), false, false, false),
               "Self Referenced");
  for (tag_t tag : InterfacesOf(part)) {
    if (std::string(AskInterfaceObject(tag)->GetName()) == "cap") continue;
    const char* word = PROD_INT_check_fix_prod_int_tag(tag, false, false, false);
    EXPECT_TRUE(std::string(word) == "OK" || std::string(word) == "Legacy") << AskInterfaceObject(tag)->GetName();
  }
  EXPECT_EQ(UNDO_QK_ask_mark_count(), marks) << "the pass's mark is deleted, its changes kept";
}

TEST_F(FixupAfterLoadTest, AnyOtherSettingDoesNothing) {
  for (const std::optional<std::string>& option :
       {std::optional<std::string>{}, std::optional<std::string>{""}, std::optional<std::string>{"reports"},
        std::optional<std::string>{"fix"}}) {
    SCOPED_TRACE(option.value_or("unset"));
    const tag_t part = Reopen(option);
    EXPECT_FALSE(LISTING_WINDOW_is_open());
    EXPECT_TRUE(Listed().empty());
    EXPECT_TRUE(Logged().empty());
    ExpectDefectsKept(part);
    PART_close(part);
  }
}

}  // namespace
