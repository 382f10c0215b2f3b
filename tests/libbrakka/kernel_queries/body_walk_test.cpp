// The walk over the bodies of a part: its own bodies in record order, promotions through their
// occurrences in the part's own tree, the body occurrences of other parts in its tree when the
// strategy looks there, bodies of the older subtype only when asked for, a stop asked by the
// visitor, and the comparison with the older partition walk.
#include <es_solids.h>
#include <kora/assy.h>
#include <kora/error.h>
#include <kora/occ.h>
#include <kora/om.h>
#include <kora/part_structure.h>
#include <kora/prom.h>
#include <kora/rm.h>
#include <kora/rm_hidden.h>
#include <kora/rm_records.h>
#include <kora/syslog.h>
#include <qx_body_cycle.h>
#include <qx_table.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/queries_fixture.h"

namespace {

struct Visits {
  std::vector<tag_t> tags;
  size_t stop_after = 0;  // 0: never
};

bool Collect(tag_t body, int type, int subtype, void* data) {
  auto* visits = static_cast<Visits*>(data);
  EXPECT_EQ(type, 70);
  EXPECT_EQ(subtype, 0);
  visits->tags.push_back(body);
  return visits->stop_after != 0 && visits->tags.size() >= visits->stop_after;
}

class BodyWalkTest : public QueriesFixture {};

TEST_F(BodyWalkTest, OwnBodiesThenOccurrencesOfOtherPartsInTheTree) {
  const tag_t part = MakePart(PART_UNITS_MM);
  const QueriesSolid a = MakeSolid(part, KernelBlock(0.1, 0.1, 0.1));
  const QueriesSolid b = MakeSolid(part, KernelCylinder(0.05, 0.1));
  const tag_t root = MakePart(PART_UNITS_MM);
  const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  const double moved[16] = {1, 0, 0, 100, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  ASSY_create_component(root, part, "ONE", identity, "");
  ASSY_create_component(root, part, "TWO", moved, "");
  const std::vector<tag_t> occs = OCC_ask_part_occs_in_part(part, root);
  ASSERT_EQ(occs.size(), 2u);

  Visits own;
  QX_for_all_bodies_in_part(part, false, Collect, &own, NULL_TAG);
  EXPECT_EQ(own.tags, (std::vector<tag_t>{a.body, b.body}));

  // Seen from the root without a view the walk stays in the root, which holds no bodies.
  Visits view;
  QX_for_all_bodies_in_part(root, false, Collect, &view, NULL_TAG);
  EXPECT_TRUE(view.tags.empty());

  Visits tree;
  QX_for_all_bodies_in_part(root, true, Collect, &tree, Kora::Part::PartCycleStrategy());
  const std::vector<tag_t> expected = {
      OCC_find_occurrence(occs[0], a.body, false), OCC_find_occurrence(occs[0], b.body, false),
      OCC_find_occurrence(occs[1], a.body, false), OCC_find_occurrence(occs[1], b.body, false)};
  EXPECT_EQ(tree.tags, expected);
  for (tag_t t : tree.tags) EXPECT_TRUE(OCC_is_occurrence(t));

  Visits stopped;
  stopped.stop_after = 3;
  QX_for_all_bodies_in_part(root, true, Collect, &stopped, Kora::Part::PartCycleStrategy());
  EXPECT_EQ(stopped.tags, std::vector<tag_t>(expected.begin(), expected.begin() + 3));

  // A hidden (asleep) body is still the part's own, but its occurrences are passed over.
  RM_set_sleep_state(b.body, true);
  Visits hidden;
  QX_for_all_bodies_in_part(root, true, Collect, &hidden, Kora::Part::PartCycleStrategy());
  EXPECT_EQ(hidden.tags, (std::vector<tag_t>{expected[0], expected[2]}));
  Visits own_again;
  QX_for_all_bodies_in_part(part, false, Collect, &own_again, NULL_TAG);
  EXPECT_EQ(own_again.tags, own.tags);
  RM_set_sleep_state(b.body, false);

  // The older partition walk, compared on request, finds the same bodies: no discrepancy is
  // asserted (the checking level is 1 here) and the walk itself answers as before.
  setenv("COMPARE_CYCLE_ALL_BODY_ALGORITHMS", "1", 1);
  Visits compared, compared_view;
  EXPECT_NO_THROW(QX_for_all_bodies_in_part(part, false, Collect, &compared, NULL_TAG));
  EXPECT_EQ(compared.tags, own.tags);
  EXPECT_NO_THROW(QX_for_all_bodies_in_part(root, true, Collect, &compared_view, root));
  EXPECT_EQ(compared_view.tags, expected);
  unsetenv("COMPARE_CYCLE_ALL_BODY_ALGORITHMS");
}

TEST_F(BodyWalkTest, WalksThatDisagreeArePrintedTagByTagAndTheWalkStillAnswers) {
  const tag_t part = MakePart(PART_UNITS_MM);
  const QueriesSolid a = MakeSolid(part, KernelBlock(0.1, 0.1, 0.1));
  const QueriesSolid b = MakeSolid(part, KernelCylinder(0.05, 0.1));
  // The partition walk finds bodies through the kernel tag table only.
  QX_remove_table_entry(b.kernel_body);
  setenv("COMPARE_CYCLE_ALL_BODY_ALGORITHMS", "1", 1);
  MACH__checking_level = 0;
  SYSLOG_clear();
  Visits visits;
  QX_for_all_bodies_in_part(part, false, Collect, &visits, NULL_TAG);
  EXPECT_EQ(visits.tags, (std::vector<tag_t>{a.body, b.body}));
  const std::string printed = "\nPrinting contents of old algo set:\n" + std::to_string(a.body) +
                              "\n\nPrinting contents of new algo set:\n" + std::to_string(a.body) + "\n" +
                              std::to_string(b.body) + "\n";
  const std::string log = SYSLOG_ask_contents();
  EXPECT_NE(log.find(printed), std::string::npos) << log;
  EXPECT_NE(log.find("The two algorithms are giving different results", log.find(printed)), std::string::npos);
  // When checking, the disagreement is a failed assertion.
  MACH__checking_level = 1;
  EXPECT_THROW(QX_for_all_bodies_in_part(part, false, Collect, &visits, NULL_TAG), Kora::Error::Exception);
  unsetenv("COMPARE_CYCLE_ALL_BODY_ALGORITHMS");
}

TEST_F(BodyWalkTest, BodiesOfTheOlderSubtypeOnlyWithTheIncludeFlag) {
  const tag_t part = MakePart(PART_UNITS_MM);
  const QueriesSolid a = MakeSolid(part, KernelBlock(0.1, 0.1, 0.1));
  const QueriesSolid old = MakeSolid(part, KernelBlock(0.1, 0.1, 0.1, 1, 0, 0));
  OM_set_int(TAG_ask_pointer_of_tag(old.body), Kora::RM_entity::m_entitySubtypeAttId, ES_SOLID_SUBTYPE_OLD_BODY);
  const tag_t root = MakePart(PART_UNITS_MM);
  const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  ASSY_create_component(root, part, "C", identity, "");
  const tag_t part_occ = OCC_ask_part_occs_in_part(part, root)[0];

  auto walk = [&](tag_t in, bool include) {
    Visits visits;
    QX_for_all_bodies_in_part(in, include, Collect, &visits, Kora::Part::PartCycleStrategy());
    return visits.tags;
  };
  EXPECT_EQ(walk(part, true), (std::vector<tag_t>{a.body, old.body}));
  EXPECT_EQ(walk(part, false), (std::vector<tag_t>{a.body}));
  const tag_t a_occ = OCC_find_occurrence(part_occ, a.body, true);
  EXPECT_EQ(walk(root, true), (std::vector<tag_t>{a_occ, OCC_find_occurrence(part_occ, old.body, true)}));
  EXPECT_EQ(walk(root, false), (std::vector<tag_t>{a_occ}));
}

TEST_F(BodyWalkTest, PromotionsAreReportedThroughTheirOccurrenceUnlessTheyStandForNothing) {
  const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  const tag_t part = MakePart(PART_UNITS_MM);
  const QueriesSolid base = MakeSolid(part, KernelBlock(0.1, 0.1, 0.1));
  const QueriesSolid other = MakeSolid(part, KernelCylinder(0.05, 0.1));
  const tag_t root = MakePart(PART_UNITS_MM);
  const tag_t component = ASSY_create_component(root, part, "C", identity, "");
  const QueriesSolid own = MakeSolid(root, KernelBlock(0.1, 0.1, 0.1, 1, 0, 0));
  const QueriesSolid promoted = MakeSolid(root, KernelBlock(0.1, 0.1, 0.1));
  const QueriesSolid later = MakeSolid(root, KernelBlock(0.1, 0.1, 0.1, 2, 0, 0));
  PROM_make_promotion(promoted.body, base.body);
  ASSERT_TRUE(RM_ask_promoted_state(promoted.body));
  const tag_t own_root = OCC_ask_root_part_occ(root);
  const tag_t part_occ = OCC_ask_part_occs_in_part(part, root)[0];
  const tag_t promoted_occ = OCC_find_occurrence(own_root, promoted.body, true);

  auto walk = [&](bool include, const Kora::Part::IBodyCycleStrategy& strategy) {
    Visits visits;
    QX_for_all_bodies_in_part(root, include, Collect, &visits, strategy);
    return visits.tags;
  };
  const Kora::Part::PartCycleStrategy strategy;
  const std::vector<tag_t> in_part = {own.body, promoted_occ, later.body};
  std::vector<tag_t> all = in_part;
  all.push_back(OCC_find_occurrence(part_occ, base.body, true));
  all.push_back(OCC_find_occurrence(part_occ, other.body, true));
  EXPECT_EQ(walk(true, strategy), all);
  EXPECT_EQ(walk(false, strategy), all) << "the source, a body of subtype 0, passes without the flag";
  // A view form without a view stays in the part, promotions included.
  Visits seen;
  QX_for_all_bodies_in_part(root, true, Collect, &seen, NULL_TAG);
  EXPECT_EQ(seen.tags, in_part);

  // The partition walk, compared on request, agrees once the promotion's occurrence is left out;
  // a discrepancy would fail a check (the checking level is 1 here).
  setenv("COMPARE_CYCLE_ALL_BODY_ALGORITHMS", "1", 1);
  Visits compared;
  EXPECT_NO_THROW(QX_for_all_bodies_in_part(root, true, Collect, &compared, root));
  unsetenv("COMPARE_CYCLE_ALL_BODY_ALGORITHMS");
  EXPECT_EQ(compared.tags, all);

  // A bare promotion stands for nothing yet.
  PROM_set_object_bare(promoted.body, true);
  std::vector<tag_t> without = {own.body, later.body, all[3], all[4]};
  EXPECT_EQ(walk(true, strategy), without);
  PROM_set_object_bare(promoted.body, false);
  // A hidden promotion occurrence is skipped as any hidden occurrence.
  RM_set_hidden(promoted_occ, true);
  EXPECT_EQ(walk(true, strategy), without);
  RM_set_hidden(promoted_occ, false);
  // Without the component the promotion is homeless, and the part's occurrences are gone too.
  ASSY_delete_component(component);
  EXPECT_EQ(walk(true, strategy), (std::vector<tag_t>{own.body, later.body}));
  // A promotion of a body of a part that is closed floats: its base is gone.
  const tag_t elsewhere = MakePart(PART_UNITS_MM);
  const QueriesSolid gone = MakeSolid(elsewhere, KernelBlock(0.1, 0.1, 0.1));
  const QueriesSolid floating = MakeSolid(root, KernelBlock(0.1, 0.1, 0.1, 3, 0, 0));
  ASSY_create_component(root, elsewhere, "E", identity, "");
  PROM_make_promotion(floating.body, gone.body);
  EXPECT_EQ(walk(true, Kora::Part::ViewCycleStrategy(NULL_TAG)),
            (std::vector<tag_t>{own.body, later.body, OCC_find_occurrence(own_root, floating.body, true)}));
  PART_close(elsewhere);
  parts_.erase(std::find(parts_.begin(), parts_.end(), elsewhere));
  EXPECT_TRUE(PROM_is_object_floating(floating.body));
  EXPECT_EQ(walk(true, strategy), (std::vector<tag_t>{own.body, later.body}));
}

}  // namespace
