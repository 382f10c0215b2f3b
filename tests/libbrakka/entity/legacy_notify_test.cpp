// Callbacks over groups, sketches and part occurrences (es0093 and the walks under it), and the
// routing of relationship notices to drafting, machining and update (du535).
#include <es_legacy_utils.h>
#include <kora/assy.h>
#include <kora/cam_root.h>
#include <kora/context.h>
#include <kora/curve_entities.h>
#include <kora/drafting_assoc.h>
#include <kora/error.h>
#include <kora/feature_duals.h>
#include <kora/group_walks.h>
#include <kora/occ.h>
#include <kora/rm_records.h>
#include <kora/sketches.h>
#include <kora/update_log.h>
#include <support/group_support.h>
#include <support/records_fixture.h>

#include <algorithm>
#include <vector>

namespace records_test {
namespace {

std::vector<tag_t> g_seen;
void Record(tag_t* tag) {
  g_seen.push_back(*tag);
  *tag = NULL_TAG;  // the walk's own variable: spoiling it must not derail the walk
}

class LegacyNotify : public RecordsFixture {
 protected:
  void SetUp() override {
    RecordsFixture::SetUp();
    g_seen.clear();
    UPDATE_clear_logs();
    BE_clear_pending_reassociations();
  }
  void TearDown() override {
    UPDATE_clear_logs();
    BE_clear_pending_reassociations();
    RecordsFixture::TearDown();
  }
  tag_t Line(double x) {
    const double a[3] = {x, 0, 0}, b[3] = {x, 1, 0};
    return CURVE_create_line(part_, a, b);
  }
  static void Add(tag_t group, tag_t member) { ASSERT_EQ(GROUP_add_member(group, member), 0); }
};

TEST_F(LegacyNotify, GroupWalkReportsEachGroupBeforeItsMembersAndSketchCurvesBeforeTheSketch) {
  const tag_t top = MakeGroup(part_, nullptr);
  const tag_t sub = MakeGroup(part_, nullptr);
  const tag_t inner = Line(1), other = Line(2), last = Line(3);
  const tag_t sketch = SKETCH_create_sketch(part_, "SKETCH_000");
  const tag_t feature = SKETCH_ask_feature_of_sketch(sketch);
  const tag_t c1 = Line(4), c2 = Line(5);
  SKETCH_add_curve(feature, c1, false);
  SKETCH_add_curve(feature, c2, true);
  Add(top, sub);
  Add(sub, inner);
  Add(sub, other);
  Add(top, sketch);
  Add(top, last);
  // The raw add does not test for cycles (stored data may hold one): the walk does not enter a
  // group again.
  ASSERT_TRUE(GROUP_create_relationships(sub, top));

  es0093(&top, Record);
  EXPECT_EQ(g_seen, (std::vector<tag_t>{top, sub, inner, other, c1, c2, sketch, last}));

  // From the subgroup the cycle leads into the top group, which then passes over the subgroup.
  g_seen.clear();
  es1512(&sub, Record);
  EXPECT_EQ(g_seen, (std::vector<tag_t>{sub, inner, other, top, c1, c2, sketch, last}));

  // A sketch as the start is reported before its curves; the feature that makes it is no sketch.
  g_seen.clear();
  es1512(&sketch, Record);
  EXPECT_EQ(g_seen, (std::vector<tag_t>{sketch, c1, c2}));
  g_seen.clear();
  es1512(&feature, Record);
  EXPECT_EQ(g_seen, std::vector<tag_t>{feature}) << "a start that is no group is reported alone";
}

TEST_F(LegacyNotify, OccurrenceOfAGroupWalksThePrototypeAndOtherEntitiesGetTheCallbackOnce) {
  const tag_t child = NewPart("group_child", PART_UNITS_MM);
  const double a[3] = {0, 0, 0}, b[3] = {1, 0, 0};
  const tag_t line = CURVE_create_line(child, a, b);
  const tag_t group = MakeGroup(child, nullptr);
  Add(group, line);
  const tag_t root = NewPart("group_root", PART_UNITS_MM);
  const double placement[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  ASSY_create_component(root, child, "CHILD", placement, "");
  const tag_t part_occ = OCC_ask_children_of_part_occ(OCC_ask_root_part_occ(root)).front();
  const tag_t group_occ = OCC_find_occurrence(part_occ, group, true);
  ASSERT_NE(group_occ, NULL_TAG);

  es0093(&group_occ, Record);
  EXPECT_EQ(g_seen, (std::vector<tag_t>{group, line}));

  g_seen.clear();
  es0093(&line, Record);
  EXPECT_EQ(g_seen, std::vector<tag_t>{line});

  // A part occurrence (type 63): itself first, then what its component shows.
  g_seen.clear();
  es0093(&part_occ, Record);
  ASSERT_FALSE(g_seen.empty());
  EXPECT_EQ(g_seen.front(), part_occ);
  const tag_t line_occ = OCC_find_occurrence(part_occ, line, false);
  EXPECT_NE(std::find(g_seen.begin(), g_seen.end(), line_occ), g_seen.end());
  EXPECT_NE(std::find(g_seen.begin(), g_seen.end(), OCC_find_occurrence(part_occ, group, false)), g_seen.end());

  g_seen.clear();
  es1512(&line, Record);
  EXPECT_EQ(g_seen, std::vector<tag_t>{line}) << "a start that is no group is reported alone";
}

// A referencer whose tag record `key` points at the geometry: the back reference lands in the
// geometry's record `key`, and the relationship names that record.
void Relate(tag_t referencer, tag_t geometry, int key, int role, int kind = RM_RELATIONSHIP_RM) {
  const int own_key = 0x00010001 | (RM_record_type_of_key(key) << 5);
  const int count = 1;
  rm204(&referencer, &own_key, &key, &count, &geometry);
  RM_add_relationship(geometry, key, role, kind);
}

TEST_F(LegacyNotify, EachRelationshipKeyReachesItsReceiver) {
  const tag_t geometry = NewEntity();
  const tag_t drafting = NewEntity(), cam_geometry = NewEntity(), cam_check = NewEntity(),
              cam_boundary = NewEntity(), other = NewEntity(), legacy = NewEntity(), wrong_role = NewEntity();
  Relate(drafting, geometry, static_cast<int>(0xb4010b01u), 2);
  Relate(cam_geometry, geometry, 0x34014ec1, 6);
  Relate(cam_check, geometry, 0x34014ec1 + 32, 7);
  Relate(cam_boundary, geometry, 0x340162e1, 8);
  Relate(other, geometry, 0x24011201, 2);
  Relate(legacy, geometry, 0x24011221, 2, RM_RELATIONSHIP_LEGACY);
  Relate(wrong_role, geometry, 0x24011241, 3);

  du535(&geometry);

  EXPECT_EQ(BE_ask_pending_reassociations(), (std::vector<std::pair<tag_t, tag_t>>{{geometry, drafting}}));
  Kora::CAM_module_root* root = PART_establish_cam_module_root(part_);
  EXPECT_EQ(root->AskOutOfDateGeometry(), (std::vector<tag_t>{cam_geometry, cam_check}));
  EXPECT_EQ(root->AskOutOfDateBoundaries(), std::vector<tag_t>{cam_boundary});
  // The plain key is logged for update; the drafting library logs its object too; the legacy
  // relationship and the role outside 2 and 6 to 8 tell no one.
  EXPECT_EQ(UPDATE_ask_entities_to_update(), (std::vector<tag_t>{drafting, other}));
}

TEST_F(LegacyNotify, AnEntityWithoutRecordManagerRelationshipsTellsNoOne) {
  const tag_t geometry = NewEntity();
  const tag_t referencer = NewEntity();
  Relate(referencer, geometry, 0x24011201, 2, RM_RELATIONSHIP_LEGACY);
  du535(&geometry);
  EXPECT_TRUE(UPDATE_ask_entities_to_update().empty());
  EXPECT_TRUE(BE_ask_pending_reassociations().empty());
}

}  // namespace
}  // namespace records_test
