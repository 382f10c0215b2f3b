// What the session answers about the users of an object: the referencing-object walk, dependants,
// the face reference of a displayed face, feature groups, the output of an extract, the walk over
// an occurrence tree and the preview image of a part.
#include <kora/assy.h>
#include <kora/curve_entities.h>
#include <kora/exp.h>
#include <kora/exp_interpart.h>
#include <kora/feature_groups.h>
#include <kora/feature_parms.h>
#include <kora/features.h>
#include <kora/jam.h>
#include <kora/link_sources.h>
#include <kora/occ.h>
#include <kora/occ_tree_walk.h>
#include <kora/part_previews.h>
#include <kora/session_referencers.h>
#include <kora/sketches.h>
#include <kora/sm.h>
#include <support/group_support.h>

#include <algorithm>
#include <vector>

#include "om_test_support.h"

namespace omtest {
namespace {

constexpr double kOrigin[3] = {0, 0, 0};
constexpr double kEnd[3] = {10, 0, 0};
constexpr double kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

struct Visits {
  std::vector<tag_t> tags;
  size_t stop_after = 0;  // 0: never stop
};

bool Visit(Kora::OM::Object* referencer, const Kora::OM::AttributeId&, void* context) {
  auto* visits = static_cast<Visits*>(context);
  visits->tags.push_back(referencer->askTag());
  return visits->stop_after != 0 && visits->tags.size() >= visits->stop_after;
}

bool VisitOccurrence(tag_t part_occ, void* data) {
  auto* visits = static_cast<Visits*>(data);
  visits->tags.push_back(part_occ);
  return visits->stop_after == 0 || visits->tags.size() < visits->stop_after;
}

class SessionReferencers : public OmFixture {
 protected:
  void SetUp() override {
    OmFixture::SetUp();
    IP_reset_link_sources();
  }
  void TearDown() override {
    IP_reset_link_sources();
    OmFixture::TearDown();
  }
};

TEST_F(SessionReferencers, ReferencingObjectsOfEveryKindInTagOrderUntilTheCallbackStops) {
  const tag_t line = CURVE_create_line(part_, kOrigin, kEnd);
  const tag_t linked = FREC_create_feature(part_, "LINKED_CURVE(1)");
  const tag_t parms = FREC_create_parms_of_class(linked, Kora::EXTRACT_curve_parmsClassId)->askTag();
  IP_set_link_sources(linked, {line});
  const tag_t group = MakeGroup(part_, "CURVES");
  GROUP_add_member(group, line);

  Visits all;
  EXPECT_FALSE(OM_for_all_referencing_objects(line, 0, Visit, &all));
  std::vector<tag_t> parms_and_group = {parms, group};
  std::sort(parms_and_group.begin(), parms_and_group.end());
  EXPECT_EQ(all.tags, parms_and_group);

  Visits parameters;
  OM_for_all_referencing_objects(line, Kora::FREC_parmsClassId, Visit, &parameters);
  EXPECT_EQ(parameters.tags, std::vector<tag_t>{parms});

  Visits first;
  first.stop_after = 1;
  EXPECT_TRUE(OM_for_all_referencing_objects(line, 0, Visit, &first));
  EXPECT_EQ(first.tags.size(), 1u);

  // Expressions are referenced by name and through the cached copies of other parts.
  const tag_t other = PART_create("other_part", PART_UNITS_MM);
  const tag_t length = EXP_create_number_expression(part_, "length=5", {});
  const tag_t twice = EXP_create_number_expression(part_, "twice=length*2", {});
  EXP_kf_create_interpart_exp(other, "width", length);
  Visits users;
  OM_for_all_referencing_objects(length, 0, Visit, &users);
  ASSERT_EQ(users.tags.size(), 2u);
  EXPECT_EQ(users.tags[0], twice);
  EXPECT_EQ(EXP_kf_ask_source_of_cached_exp(users.tags[1]), length);

  Visits none;
  EXPECT_FALSE(OM_for_all_referencing_objects(NULL_TAG, 0, Visit, &none));
  EXPECT_TRUE(none.tags.empty());
}

TEST_F(SessionReferencers, DependantsLeaveOutSetsAndGroupsThatOnlyHoldTheObject) {
  const tag_t line = CURVE_create_line(part_, kOrigin, kEnd);
  const tag_t linked = FREC_create_feature(part_, "LINKED_CURVE(1)");
  FREC_create_parms_of_class(linked, Kora::EXTRACT_curve_parmsClassId);
  IP_set_link_sources(linked, {line});
  GROUP_add_member(MakeGroup(part_, "CURVES"), line);
  Kora::OM::Set* set = OM_create_tag_set();
  OM_insert_into_tag_set(set, line);
  EXPECT_EQ(OM_ask_dependents_of_object(line), std::vector<tag_t>{linked});
  EXPECT_TRUE(OM_ask_dependents_of_object(NULL_TAG).empty());
  OM_delete_object(set);
}

TEST_F(SessionReferencers, FeatureGroupsAndExtractOutputs) {
  const tag_t member = FREC_create_feature(part_, "EXTRACT(1)");
  const tag_t group = FSET_create_feature_group(part_, "GROUP(2)", {member});
  EXPECT_TRUE(FSET_FrecIsFeatureGroup(group));
  EXPECT_FALSE(FSET_FrecIsFeatureGroup(member));
  // A feature without output, and no feature at all, give none.
  EXPECT_EQ(EXTRACT_UTILS_GetOutputOfExtract(member), NULL_TAG);
  EXPECT_EQ(EXTRACT_UTILS_GetOutputOfExtract(CURVE_create_line(part_, kOrigin, kEnd)), NULL_TAG);
  // Only solid faces have face references; a line has none.
  EXPECT_EQ(MOD_UI_ask_fref_of_disp_entity(CURVE_create_line(part_, kOrigin, kEnd)), NULL_TAG);
  EXPECT_EQ(MOD_UI_ask_eref_of_disp_entity(NULL_TAG), NULL_TAG);
}

TEST_F(SessionReferencers, OccurrenceTreeWalkOrdersAndStops) {
  const tag_t wheel = PART_create("walk_wheel", PART_UNITS_MM);
  ASSY_create_component(part_, wheel, "LEFT", kIdentity, nullptr);
  ASSY_create_component(part_, wheel, "RIGHT", kIdentity, nullptr);
  const tag_t root = ASSY_ask_root_occurrence(part_);
  ASSERT_NE(root, NULL_TAG);
  const std::vector<tag_t> children = OCC_ask_children_of_part_occ(root);
  ASSERT_EQ(children.size(), 2u);

  Visits parent_first;
  EXPECT_TRUE(OCC_apply_to_part_occ_tree(root, 0, VisitOccurrence, &parent_first));
  EXPECT_EQ(parent_first.tags, (std::vector<tag_t>{root, children[0], children[1]}));
  Visits children_first;
  OCC_apply_to_part_occ_tree(root, 1, VisitOccurrence, &children_first);
  EXPECT_EQ(children_first.tags, (std::vector<tag_t>{children[0], children[1], root}));
  Visits stopped;
  stopped.stop_after = 2;
  EXPECT_FALSE(OCC_apply_to_part_occ_tree(root, 0, VisitOccurrence, &stopped));
  EXPECT_EQ(stopped.tags.size(), 2u);

  OM_EXPECT_CODE(OCC_apply_to_part_occ_tree(part_, 0, VisitOccurrence, &stopped), ASSY_ERR_NOT_OCCURRENCE);
}

TEST_F(SessionReferencers, PreviewImagesAreKeptPerPart) {
  auto* base_part =
      static_cast<Kora::BasePart_Interface*>(Kora::JAM::ClassInitializer::GetUnjournalledInterface("QVOpen.BasePart"));
  ASSERT_NE(base_part, nullptr);
  auto* part = static_cast<Kora::PART_part*>(TAG_ask_pointer_of_tag(part_));
  int width = -1, height = -1, count = -1;
  int* image = nullptr;
  OM_EXPECT_CODE(base_part->GetPartPreviewImage(part, &width, &height, &count, &image), 0);
  EXPECT_TRUE(width == 0 && height == 0 && count == 0 && image == nullptr);

  PART_set_preview_image(part_, 3, 2, {1, 2, 3});
  OM_EXPECT_CODE(base_part->GetPartPreviewImage(part, &width, &height, &count, &image), 0);
  EXPECT_EQ(width, 3);
  EXPECT_EQ(height, 2);
  ASSERT_EQ(count, 3);
  EXPECT_EQ(std::vector<int>(image, image + count), (std::vector<int>{1, 2, 3}));
  SM_free(image);

  OM_EXPECT_CODE(PART_set_preview_image(part_, -1, 2, {1}), PART_ERR_BAD_PREVIEW_MODE);
  OM_EXPECT_CODE(base_part->GetPartPreviewImage(nullptr, &width, &height, &count, &image), PART_ERR_NOT_A_PART);
}

}  // namespace
}  // namespace omtest
