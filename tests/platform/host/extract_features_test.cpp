// The extract module: extract features of each kind over a source of their part, their
// redefinition, reference replacement and unlinking with undo, the feature order, and suppression
// reasons; and the expression services driven copies rely on (driven mark, rename, unlinking).
#include <kora/datum_planes.h>
#include <kora/error.h>
#include <kora/exp.h>
#include <kora/extract_features.h>
#include <kora/feature_duals.h>
#include <kora/feature_history.h>
#include <kora/feature_outputs.h>
#include <kora/feature_parms.h>
#include <kora/features.h>
#include <kora/layer_manager.h>
#include <kora/link_contexts.h>
#include <kora/link_source_states.h>
#include <kora/part.h>
#include <kora/reference_entities.h>
#include <kora/rm.h>
#include <kora/rm_entity_header.h>
#include <kora/selection_intent.h>
#include <kora/sketches.h>
#include <kora/undo.h>

#include "om_test_support.h"

namespace {

// The host error code a statement raises (0 when it raises none).
template <typename F>
int CodeOf(F&& statement) {
  try {
    statement();
  } catch (const Kora::Error::Exception& e) {
    return e.askCode();
  }
  return 0;
}
#define EXPECT_THROW_CODE(statement, code) EXPECT_EQ(CodeOf([&] { statement; }), code)

class ExtractFeaturesTest : public omtest::OmFixture {
 protected:
  std::vector<tag_t> Order() const {
    std::vector<tag_t> out;
    Kora::CM_feature_record_iterator walk(part_);
    for (tag_t f = walk.next(); f != NULL_TAG; f = walk.next()) out.push_back(f);
    return out;
  }
  tag_t Plane(double z) const {
    const double centre[3] = {0, 0, z};
    const double matrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    return DPLANE_create(part_, centre, matrix);
  }
  static bool ParmsOf(tag_t feature, Kora::OM::ClassIdentifier class_id) {
    const Kora::OM::Object* parms = FREC_ask_parms_of_frec(feature);
    return parms != nullptr && parms->IsOfClass(class_id);
  }
};

TEST_F(ExtractFeaturesTest, EachKindOfExtractTakesItsSourceThroughParametersOfItsClass) {
  const double origin[3] = {0, 0, 0};
  const double x[3] = {1, 0, 0};
  const double frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const tag_t plane = Plane(0);
  const tag_t axis = DAXIS_create(part_, origin, x);
  const tag_t csys = CSYS_create(part_, origin, frame);
  const tag_t point = POINT_create(part_, origin);
  const tag_t sketch = SKETCH_create(part_, "SKETCH_000");
  const tag_t curve_owner = FREC_create_feature(part_, "LINE");
  struct Case {
    tag_t source;
    tag_t extract;
    Kora::OM::ClassIdentifier parms;
  };
  const int update = 3;
  const Case cases[] = {
      {plane, EXTRACT_UTILS_ExtractDatumFromSource(plane, part_, 3, 1.0), Kora::DPLANE_extract_parmsClassId},
      {axis, EXTRACT_UTILS_ExtractDatumFromSource(axis, part_, 3, 1.0), Kora::DAXIS_extract_parmsClassId},
      {csys, EXTRACT_UTILS_ExtractDatumFromSource(csys, part_, 3, 2.0), Kora::DATUM_CSYS_PARMSClassId},
      {point, EXTRACT_UTILS_ExtractPointFromSource(point, part_, &update), Kora::EXTRACT_point_parmsClassId},
      {sketch, EXTRACT_UTILS_ExtractSketchFromSource(sketch, part_, 3), Kora::SKETCH_PARMSClassId},
      {curve_owner, EXTRACT_curve_create_section(curve_owner, part_, 3), Kora::ModlCurve::ExtractCurvesParmsClassId},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    ASSERT_NE(c.extract, NULL_TAG);
    EXPECT_TRUE(EXTRACT_is_extract_feature(c.extract));
    EXPECT_TRUE(ParmsOf(c.extract, c.parms));
    EXPECT_EQ(EXTRACT_ask_source(c.extract), c.source);
    EXPECT_TRUE(EXTRACT_is_linked(c.extract));
    EXPECT_GT(FREC_ask_time_stamp(c.extract), 0);
  }
  EXPECT_TRUE(SKETCH_is_extracted_frec(cases[4].extract));
  // The sketch of an extracted sketch is browsed from the object set as its context, while that
  // object lives; a context is given to sketches only.
  const tag_t context = FREC_create_feature(part_, "CONTEXT");
  const tag_t copied = SKETCH_ask_sketch_of_feature(cases[4].extract);
  ASSERT_NE(copied, NULL_TAG);
  EXPECT_EQ(SKETCH_ask_sketch_context(copied), NULL_TAG);
  SKETCH_set_sketch_context(copied, context);
  EXPECT_EQ(SKETCH_ask_sketch_context(copied), context);
  EXPECT_EQ(SKETCH_ask_sketch_context(cases[4].extract), NULL_TAG);
  try {
    SKETCH_set_sketch_context(cases[4].extract, context);
    ADD_FAILURE() << "a feature took a sketch context";
  } catch (const Kora::Error::Exception& e) {
    EXPECT_EQ(e.askCode(), SKETCH_ERR_NOT_SKETCH);
  }
  OM_delete_object(TAG_ask_pointer_of_tag(context));
  EXPECT_EQ(SKETCH_ask_sketch_context(copied), NULL_TAG);
  // The section holds what the curve extract takes, also after a redefinition.
  const auto section_input = [&] {
    const std::vector<tag_t> uses = SC_ask_section_uses(EXTRACT_ask_section(cases[5].extract));
    return uses.size() == 1 ? SC_ask_collected_objects(SC_ask_use_collector(uses[0])) : std::vector<tag_t>{};
  };
  EXPECT_EQ(section_input(), std::vector<tag_t>{curve_owner});
  const tag_t other_curves = FREC_create_feature(part_, "ARC");
  EXTRACT_set_definition(cases[5].extract, other_curves);
  EXPECT_EQ(section_input(), std::vector<tag_t>{other_curves});
  // The feature that made the source comes before the extract, which depends on it.
  EXPECT_EQ(PARTNAV_askFeatureParents(cases[5].extract).front(), curve_owner);
  // A point is no datum; a source of another part is refused.
  EXPECT_EQ(EXTRACT_UTILS_ExtractDatumFromSource(point, part_, 3, 1.0), NULL_TAG);
  const tag_t other = PART_create("extract_other", PART_UNITS_MM);
  EXPECT_THROW_CODE(EXTRACT_UTILS_ExtractSingleFaceFromSource(point, other, 3), EXTRACT_ERR_BAD_SOURCE);
  EXPECT_FALSE(EXTRACT_is_extract_feature(curve_owner));
  EXPECT_THROW_CODE(EXTRACT_set_reverse(curve_owner, true), EXTRACT_ERR_NOT_EXTRACT);
}

TEST_F(ExtractFeaturesTest, BodyExtractsAreHiddenAndFollowTheirCollector) {
  const tag_t maker = FREC_create_feature(part_, "BLOCK");
  const tag_t other_maker = FREC_create_feature(part_, "CYLINDER");
  const tag_t collector = SC_create_collector(part_, {maker});
  const tag_t extract = EXTRACT_UTILS_CreateHiddenExtractBody(collector, part_, 3);
  EXPECT_TRUE(ParmsOf(extract, Kora::COPY_BODY_feature_parmsClassId));
  EXPECT_FALSE(FREC_is_browseable(extract));
  EXPECT_EQ(EXTRACT_ask_source(extract), maker);
  EXPECT_EQ(SC_ask_selection_of_feature(extract), std::vector<tag_t>{collector});
  EXPECT_EQ(EXTRACT_replace_references(extract, {{maker, other_maker}}), 0);
  EXPECT_EQ(EXTRACT_ask_source(extract), other_maker);
  EXPECT_EQ(SC_ask_collected_objects(collector), std::vector<tag_t>{other_maker});
  EXPECT_EQ(EXTRACT_replace_references(extract, {{maker, other_maker}}), EXTRACT_ERR_NOT_MAPPED);
  EXPECT_THROW_CODE(EXTRACT_UTILS_CreateHiddenExtractBody(SC_create_collector(part_, {}), part_, 3),
                    EXTRACT_ERR_BAD_SOURCE);
}

TEST_F(ExtractFeaturesTest, RedefiningReversingAndUnlinkingAreUndone) {
  const tag_t first = Plane(0);
  const tag_t second = Plane(10);
  const tag_t extract = EXTRACT_UTILS_ExtractDatumFromSource(first, part_, 3, 1.0);
  // The extract's own plane takes the source's values, and follows a redefinition.
  const tag_t own = EXTRACT_ask_output(extract);
  ASSERT_TRUE(DPLANE_is_datum_plane(own));
  const auto height = [](tag_t plane) {
    double at[3];
    DPLANE_ask_point(plane, at);
    return at[2];
  };
  EXPECT_EQ(height(own), 0);
  const int mark = UNDO_QK_set_mark(1, nullptr);
  DPLANE_extract_set_definition(extract, second, 3);
  EXPECT_EQ(height(own), 10);
  EXTRACT_set_reverse(extract, true);
  EXPECT_EQ(EXTRACT_ask_source(extract), second);
  EXPECT_TRUE(EXTRACT_ask_reverse(extract));
  EXTRACT_parms_disassociate(extract);
  EXTRACT_parms_make_unlinked(extract);
  EXPECT_FALSE(EXTRACT_is_linked(extract));
  EXPECT_EQ(EXTRACT_ask_source(extract), NULL_TAG);
  UNDO_QK_undo_to_mark(mark, nullptr);
  EXPECT_TRUE(EXTRACT_is_linked(extract));
  EXPECT_EQ(EXTRACT_ask_source(extract), first);
  EXPECT_EQ(height(own), 0);
  EXPECT_FALSE(EXTRACT_ask_reverse(extract));
  // The named redefinitions check both the extract's kind and the new source's.
  const double origin[3] = {0, 0, 0};
  const double x[3] = {1, 0, 0};
  EXPECT_THROW_CODE(DAXIS_extract_set_definition(extract, DAXIS_create(part_, origin, x), 3), EXTRACT_ERR_NOT_EXTRACT);
  EXPECT_THROW_CODE(DPLANE_extract_set_definition(extract, POINT_create(part_, origin), 3), EXTRACT_ERR_BAD_SOURCE);
}

TEST_F(ExtractFeaturesTest, TheCopyOfADatumTakesColourAndLayerAsTheInheritSettingsSay) {
  const tag_t plane = Plane(0);
  const int colour = 5;
  rmwdsp(&plane, &RM_DISPLAY_ITEM_COLOUR, &colour);
  ASSERT_EQ(Kora::Display::LayerManager::MoveToLayer(plane, 7), 0);
  const EXTRACT_inherit_settings_s saved = EXTRACT_ask_inherit_settings();
  struct Row {
    EXTRACT_inherit_settings_s settings;
    int colour;
    int layer;
  };
  for (const Row& row : {Row{{true, true}, 5, 7}, Row{{true, false}, 5, 0}, Row{{false, true}, 0, 7}}) {
    EXTRACT_set_inherit_settings(row.settings);
    const tag_t own = EXTRACT_ask_output(EXTRACT_UTILS_ExtractDatumFromSource(plane, part_, 3, 1.0));
    EXPECT_EQ(RM_ask_display_item(own, RM_DISPLAY_ITEM_COLOUR), row.colour);
    EXPECT_EQ(Kora::Display::LayerManager::AskLayer(own), row.layer);
  }
  EXTRACT_set_inherit_settings(saved);
}

TEST_F(ExtractFeaturesTest, ADeletedSourceLeavesALinkWithoutSourceUntilUnlinked) {
  const tag_t plane = Plane(0);
  const tag_t extract = EXTRACT_UTILS_ExtractDatumFromSource(plane, part_, 3, 1.0);
  OM_delete_object(TAG_ask_pointer_of_tag(plane));
  EXPECT_TRUE(EXTRACT_is_linked(extract));
  EXPECT_EQ(EXTRACT_ask_source(extract), NULL_TAG);
  EXTRACT_parms_make_unlinked(extract);
  EXPECT_FALSE(EXTRACT_is_linked(extract));
}

TEST_F(ExtractFeaturesTest, FeaturesMoveInTheOrderAndKeepTheirPlaceThroughUndo) {
  const tag_t a = FREC_create_feature(part_, "A");
  const tag_t b = FREC_create_feature(part_, "B");
  const tag_t c = FREC_create_feature(part_, "C");
  const tag_t d = FREC_create_feature(part_, "D");
  const int mark = UNDO_QK_set_mark(1, nullptr);
  FREC_insert_feature_no_checking(d, a, 2);
  EXPECT_EQ(Order(), (std::vector<tag_t>{a, d, b, c}));
  EXPECT_EQ(FREC_ask_time_stamp(d), 2);
  FREC_insert_feature_no_checking(a, c, 2);
  EXPECT_EQ(Order(), (std::vector<tag_t>{d, b, c, a}));
  FREC_insert_feature_no_checking(c, d, 1);
  EXPECT_EQ(Order(), (std::vector<tag_t>{c, d, b, a}));
  // A feature made later still comes last.
  const tag_t e = FREC_create_feature(part_, "E");
  EXPECT_EQ(Order().back(), e);
  EXPECT_THROW_CODE(FREC_insert_feature_no_checking(a, b, 3), EXTRACT_ERR_BAD_SOURCE);
  UNDO_QK_undo_to_mark(mark, nullptr);
  EXPECT_EQ(Order(), (std::vector<tag_t>{a, b, c, d}));
}

TEST_F(ExtractFeaturesTest, SuppressionKeepsItsReasonAndUnsuppressingLeavesInsertMode) {
  const tag_t f = FREC_create_feature(part_, "EXTRACT_FACE");
  SUP_set_insert_mode_suppressed_frec(f, true);
  SUP_suppress_feature(f, 106);
  EXPECT_EQ(SUP_ask_suppress_flag(f), 1);
  EXPECT_EQ(SUP_ask_last_reason(f), 106);
  SUP_unsuppress_feature(f, 11);
  EXPECT_EQ(SUP_ask_suppress_flag(f), 0);
  EXPECT_FALSE(SUP_is_insert_mode_suppressed_frec(f));
  EXPECT_EQ(SUP_ask_last_reason(f), 11);
  EXPECT_TRUE(EXTRACT_UTILS_is_source_alive(f));
  SUP_suppress_feature(f, 100);
  EXPECT_FALSE(EXTRACT_UTILS_is_source_alive(f));
  EXPECT_FALSE(EXTRACT_UTILS_is_source_alive(NULL_TAG));
}

TEST_F(ExtractFeaturesTest, RenamingAnExpressionRewritesTheFormulasThatNameIt) {
  const tag_t length = EXP_create_expression(part_, "Number", "length=20");
  EXP_create_expression(part_, "Number", "lengthy=1");
  const tag_t twice = EXP_create_expression(part_, "Number", "twice=length*2+lengthy");
  const tag_t label = EXP_create_expression(part_, "String", "label=\"length\"");
  EXP_rename(length, "span");
  EXPECT_STREQ(EXP_ask_formula(twice).c_str(), "span*2+lengthy");
  EXPECT_STREQ(EXP_ask_formula(label).c_str(), "\"length\"");
  EXPECT_EQ(EXP_generic_ask_exp_of_var(part_, "span"), length);
  double value = 0;
  EXPECT_EQ(EXP_kf_ask_value_of_exp(twice, &value), 0);
  EXPECT_DOUBLE_EQ(value, 41);
  EXPECT_THROW_CODE(EXP_rename(length, "lengthy"), EXP_ERR_NAME_IN_USE);
  EXPECT_THROW_CODE(EXP_rename(length, "2x"), EXP_ERR_BAD_NAME);
}

TEST_F(ExtractFeaturesTest, AnUnlinkedDrivenExpressionKeepsItsValueAndLosesItsMarks) {
  EXP_create_expression(part_, "Number", "width=12.5");
  const tag_t driven = EXP_create_expression(part_, "Number", "width_PI=width");
  EXP_set_driven_mark(driven, true);
  EXP_kf_set_exp_out_of_date(driven, true);
  EXPECT_TRUE(EXP_ask_driven_mark(driven));
  EXPECT_EQ(EXP_make_unlinked(driven), 0);
  EXPECT_STREQ(EXP_ask_formula(driven).c_str(), "12.5");
  EXPECT_FALSE(EXP_ask_driven_mark(driven));
  EXPECT_FALSE(EXP_kf_is_exp_out_of_date(driven));
  EXPECT_TRUE(EXP_ask_referencing_exps(EXP_generic_ask_exp_of_var(part_, "width")).empty());
}

}  // namespace
