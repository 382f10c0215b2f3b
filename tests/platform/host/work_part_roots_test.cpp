// The host services of the work-part set-up: entity type chains and record-manager parts, the
// annotation and drawings roots, the member-view and sketcher parameters, the conversion root.
#include <gtest/gtest.h>
#include <kora/annot.h>
#include <kora/drawings.h>
#include <kora/part.h>
#include <kora/part_conversion.h>
#include <kora/pman.h>
#include <kora/rm.h>
#include <kora/rm_records.h>
#include <kora/rm_type_chains.h>
#include <kora/sx_parameters.h>
#include <support/records_fixture.h>

namespace records_test {
namespace {

// Checks the objects that setting up a work part makes or loads: type chains, annotation and
// drawings roots, member-view and sketcher parameters, and the conversion root. The shared pattern
// is make once: the first call creates the part's object from the settings in use, and a later
// call finds that object, and for the parameters loads the settings back from it. Those settings
// are global, so the fixture resets them before each test.
class WorkPartRoots : public RecordsFixture {
 protected:
  void SetUp() override {
    RecordsFixture::SetUp();
    ANNOT_common_reset();
    DWG_member_view_common_reset();
    SX_lparms_reset();
  }
  void TearDown() override {
    // The built-in values changed by the sketcher test are put back, since they would otherwise
    // reach later tests.
    PMAN_set_builtin("Sketch_SnapAngle", "3.0");
    PMAN_set_builtin("Sketch_InferConstraints", "1");
    RecordsFixture::TearDown();
  }
  static int CountOfSubtype(tag_t part, int subtype) {
    int n = 0;
    // NULL_TAG starts the cycle and ends it; each entity found is passed back to get the next.
    for (tag_t e = ES_cycle_entities_by_subtype(part, 53, subtype, NULL_TAG); e != NULL_TAG;
         e = ES_cycle_entities_by_subtype(part, 53, subtype, e)) {
      ++n;
    }
    return n;
  }
};

TEST_F(WorkPartRoots, TypeChainsFollowTheClassesEnteredAndThePartsObjects) {
  EXPECT_TRUE(RM_ask_rm_part(part_).has_value()) << "a part has its attribute, an entity, from its creation on";
  EXPECT_FALSE(RM_ask_rm_part(NULL_TAG).has_value());
  const tag_t plain = NewEntity();
  ASSERT_TRUE(RM_ask_rm_part(part_).has_value());
  // The entity exists, but no class has been entered for chain 7001 yet, so the chain has no head.
  EXPECT_EQ(RM_ask_rm_part(part_)->GetHeadInEntityTypeChains(7001), NULL_TAG);

  RM_set_type_chain_of_class(7001, "Kora::RecordsTestEntity");
  RM_set_type_chain_of_class(7001, "Kora::RecordsTestEntity");  // twice changes nothing
  // plain was made before its class was entered and second after it; the chain holds both, in
  // order of creation. The entity of the other part stays out.
  const tag_t second = NewEntity();
  const tag_t other_part = NewPart("chain_other", PART_UNITS_MM);
  NewEntity(other_part);
  const Kora::RM_part rm(part_);
  EXPECT_EQ(rm.GetHeadInEntityTypeChains(7001), plain);
  EXPECT_EQ(rm.AskEntityTypeChain(7001), (std::vector<tag_t>{plain, second}));
  OM_delete_object(TAG_ask_pointer_of_tag(plain));
  // The chain closes up over the deleted head.
  EXPECT_EQ(rm.GetHeadInEntityTypeChains(7001), second);
  EXPECT_THROW(RM_set_type_chain_of_class(7001, ""), Kora::Error::Exception);
}

TEST_F(WorkPartRoots, RootsAreMadeOnceAndFoundInTheirChains) {
  // Set before the root is made, because a new root copies the settings at its creation.
  ANNOT_common.standard = 4;
  const tag_t annot = ANNOT_create_root();
  ASSERT_NE(annot, NULL_TAG);
  EXPECT_EQ(RM_ask_entity_type(annot), 53);
  EXPECT_EQ(RM_ask_entity_subtype(annot), 42);
  EXPECT_EQ(ANNOT_create_root(), annot);
  auto* root = static_cast<Kora::Annot::Root*>(TAG_ask_pointer_of_tag(annot));
  EXPECT_EQ(root->standard, 4) << "a new root takes the settings in use";
  root->SetCharacterSize(5.0);
  // The copy goes the other way here: the root's values go into the common settings, which also
  // record the root they came from.
  root->UpdateCommonFromEntity();
  EXPECT_DOUBLE_EQ(ANNOT_common.character_size, 5.0);
  EXPECT_EQ(ANNOT_common.loaded_from, annot);

  const tag_t drawings = DRAWINGS_create_root();
  ASSERT_NE(drawings, NULL_TAG);
  EXPECT_EQ(RM_ask_entity_subtype(drawings), 44);
  EXPECT_EQ(DRAWINGS_create_root(), drawings);
  const Kora::RM_part rm(part_);
  EXPECT_EQ(rm.GetHeadInEntityTypeChains(RM_TYPE_CHAIN_ANNOTATION), annot);
  EXPECT_EQ(rm.GetHeadInEntityTypeChains(RM_TYPE_CHAIN_DRAWINGS), drawings);

  // Each part has its own.
  const tag_t other = NewPart("roots_other", PART_UNITS_MM);
  // The call takes no part, and the root lands in the part just made, as the ANNOT_ask_root check
  // below confirms.
  const tag_t other_annot = ANNOT_create_root();
  EXPECT_NE(other_annot, annot);
  EXPECT_EQ(ANNOT_ask_root(other), other_annot);
}

TEST_F(WorkPartRoots, MemberViewAndSketcherParametersAreMadeOnceAndLoadedAfterwards) {
  DWG_member_view_common.view_style = 3;
  // No parameter object exists yet, so this call makes one from the common settings, with style 3.
  es5373();
  ASSERT_EQ(CountOfSubtype(part_, 33), 1);
  const tag_t view = ES_cycle_entities_by_subtype(part_, 53, 33, NULL_TAG);
  EXPECT_EQ(static_cast<Kora::DWG_member_view_parameter*>(TAG_ask_pointer_of_tag(view))->view_style, 3);
  // Changes the common setting alone. The next call finds the part's object and loads its 3 over
  // this 1.
  DWG_member_view_common.view_style = 1;
  es5373();
  EXPECT_EQ(CountOfSubtype(part_, 33), 1);
  EXPECT_EQ(DWG_member_view_common.view_style, 3) << "the part's object is loaded, not overwritten";

  PMAN_set_builtin("Sketch_SnapAngle", "7.5");
  PMAN_set_builtin("Sketch_InferConstraints", "0");
  sx_save_sxlparms_from_cd();
  // The second call must find the object of the first and not add another.
  sx_save_sxlparms_from_cd();
  ASSERT_EQ(CountOfSubtype(part_, 39), 1);
  const auto* sx =
      static_cast<Kora::SX_parameter*>(TAG_ask_pointer_of_tag(ES_cycle_entities_by_subtype(part_, 53, 39, NULL_TAG)));
  EXPECT_DOUBLE_EQ(sx->snap_angle, 7.5);
  EXPECT_FALSE(sx->infer_constraints);
  // The sketcher's own settings agree with the part's object after the calls.
  EXPECT_DOUBLE_EQ(sxlparms.snap_angle, 7.5);
}

TEST_F(WorkPartRoots, ConversionRootKeepsEachObjectOnceAndBelongsToItsPart) {
  // FindConversionRoot only looks, so it answers null here; AskConversionRoot makes the root when
  // there is none.
  EXPECT_EQ(Kora::Part::FindConversionRoot(part_), nullptr);
  Kora::Part::ConversionRoot* root = Kora::Part::AskConversionRoot(part_);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(Kora::Part::AskConversionRoot(part_), root);
  EXPECT_EQ(OM_ask_owning_part(root), part_);
  const tag_t a = NewEntity(), b = NewEntity();
  root->AddObject(a);
  root->AddObject(b);
  // A repeated object and NULL_TAG are both ignored, so the list stays a, b in the order first
  // added.
  root->AddObject(a);
  root->AddObject(NULL_TAG);
  EXPECT_EQ(root->AskObjects(), (std::vector<tag_t>{a, b}));
  OM_delete_object(TAG_ask_pointer_of_tag(a));
  // A deleted object drops out of the answer without being removed by the caller.
  EXPECT_EQ(root->AskObjects(), (std::vector<tag_t>{b}));
  // The tag a names no part, so it cannot have a root.
  EXPECT_THROW(Kora::Part::AskConversionRoot(a), Kora::Error::Exception);
}

}  // namespace
}  // namespace records_test
