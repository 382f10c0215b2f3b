// What the host tells and does for the transform of objects: the copy table, the similarity and
// determinant routines, the objects filed in "DELFIL", annotations (weld symbols, inherited and
// retained states, their per-type transform, the handler of copied inherited PMI) and the
// routing module's claims.
#include <gtest/gtest.h>
#include <kora/annot.h>
#include <kora/curve_entities.h>
#include <kora/es_entity_display.h>
#include <kora/fcp_channels.h>
#include <kora/located_entities.h>
#include <kora/rm_records.h>
#include <kora/trans_ops.h>
#include <kora/undo.h>
#include <kora/update_log.h>
#include <kora/work_files.h>

#include <cstring>

#include "support/records_fixture.h"

namespace {

using records_test::ErrorCodeOf;

class TransformHostQueries : public records_test::RecordsFixture {
 protected:
  void TearDown() override {
    TRANS_end_operation();
    trncom.w(289) = 0;
    UPDATE_clear_logs();
    ANNOT_stop_module();
    RecordsFixture::TearDown();
  }
  static void Location(tag_t annotation, double at[3]) {
    static_cast<const Kora::ANNOT_annotation*>(OM_ask_object_of_tag(annotation))->AskLocation(at);
  }
};

TEST_F(TransformHostQueries, TheCopyTableAnswersTheCopyOfEachSourceUntilEmptied) {
  xform_add_copy(11, 21);
  xform_add_copy(12, 22);
  EXPECT_EQ(xform_lookup_copy(12), 22u);
  EXPECT_EQ(xform_lookup_copy(21), NULL_TAG) << "a copy is no source";
  xform_create_copy_table();
  EXPECT_EQ(xform_lookup_copy(11), NULL_TAG);
}

TEST_F(TransformHostQueries, SimilaritiesAndDeterminants) {
  struct Case {
    const char* what;
    double m[9];
    bool similar;
    double determinant;
  } cases[] = {
      {"identity", {1, 0, 0, 0, 1, 0, 0, 0, 1}, true, 1},
      {"rotation", {0, -1, 0, 1, 0, 0, 0, 0, 1}, true, 1},
      {"rotation scaled by 2", {0, -2, 0, 2, 0, 0, 0, 0, 2}, true, 8},
      {"mirror", {1, 0, 0, 0, 1, 0, 0, 0, -1}, true, -1},
      {"rows of lengths 1, 2, 3", {1, 0, 0, 0, 2, 0, 0, 0, 3}, false, 6},
      {"rows of unit length, not at right angles", {1, 0, 0, 0.6, 0.8, 0, 0, 0, 1}, false, 0.8},
      {"zero", {0, 0, 0, 0, 0, 0, 0, 0, 0}, false, 0},
  };
  for (const Case& c : cases) {
    int similar = -1;
    h750(c.m, &similar);
    EXPECT_EQ(similar, c.similar ? 1 : 0) << c.what;
    double d = 0.0;
    h004(c.m, c.m + 3, c.m + 6, &d);
    EXPECT_NEAR(d, c.determinant, 1e-12) << c.what;
  }
}

TEST_F(TransformHostQueries, TheObjectsFiledInDelfilAreLoggedForDeletion) {
  const double a[3] = {0, 0, 0}, b[3] = {1, 0, 0};
  const tag_t filed = CURVE_create_line(part_, a, b);
  const tag_t kept = CURVE_create_line(part_, b, a);
  const char* name = "DELFIL";
  const int length = static_cast<int>(std::strlen(name));
  int unit = 0, status = 0;
  wf101(name, &length, &unit, &status);
  ASSERT_EQ(status, 0);
  const int one = 1;
  wf225(&unit, &one, &filed, &status);
  trncom.w(289) = unit;
  TRNSRF_log_filed_entities();
  EXPECT_TRUE(UPDATE_is_object_logged_to_delete(filed));
  EXPECT_FALSE(UPDATE_is_object_logged_to_delete(kept));
  EXPECT_EQ(trncom.w(289), 0);
  EXPECT_EQ(WF_ask_n_records(unit), -1) << "the file is closed";
  TRNSRF_log_filed_entities();  // without a file: nothing
}

TEST_F(TransformHostQueries, AnnotationsMoveAndCopyByTheirOrigin) {
  const double origin[3] = {1, 2, 3};
  const tag_t weld = ANN_WELD_create_symbol(part_, origin);
  ES_set_layer(weld, 9);
  ANN_set_inherited_pmi(weld, true);
  ANN_RETAIN_set_retained(weld, true);
  EXPECT_EQ(RM_ask_entity_type(weld), ANNOT_ENTITY_TYPE);
  EXPECT_TRUE(ANN_WELD_is_weld(weld));
  EXPECT_FALSE(ANN_WELD_is_weld(ANNOT_create_note(part_, origin)));

  const double shift[12] = {1, 0, 0, 10, 0, 1, 0, 0, 0, 0, 1, 0};
  const int copy = 0, move = 1;
  tag_t result = NULL_TAG;
  TRANS_apply_to_annotation(&weld, shift, &copy, &result);
  ASSERT_NE(result, weld);
  double at[3];
  Location(result, at);
  EXPECT_DOUBLE_EQ(at[0], 11);
  EXPECT_TRUE(ANN_WELD_is_weld(result));
  EXPECT_EQ(ES_ask_entity_layer(result), 9);
  EXPECT_FALSE(ANN_is_inherited_pmi(result)) << "a copy is this part's own annotation";
  EXPECT_FALSE(ANN_RETAIN_is_object_retained(result));

  // A move and the states are undone with the annotation.
  const int mark = UNDO_QK_set_mark(UNDO_QK_visible, "annotation");
  TRANS_apply_to_annotation(&weld, shift, &move, &result);
  ANN_set_inherited_pmi(weld, false);
  EXPECT_EQ(result, weld);
  Location(weld, at);
  EXPECT_DOUBLE_EQ(at[0], 11);
  ASSERT_EQ(UNDO_QK_undo_to_mark(mark), 0);
  UNDO_QK_delete_mark(mark);
  Location(weld, at);
  EXPECT_DOUBLE_EQ(at[0], 1);
  EXPECT_TRUE(ANN_is_inherited_pmi(weld));

  const double a[3] = {0, 0, 0};
  const tag_t line = CURVE_create_line(part_, a, origin);
  EXPECT_FALSE(ANN_is_inherited_pmi(line));
  EXPECT_EQ(ErrorCodeOf([&] { ANN_set_inherited_pmi(line, true); }), LOCATED_ERR_WRONG_KIND);
  EXPECT_EQ(ErrorCodeOf([&] { TRANS_apply_to_annotation(&line, shift, &move, &result); }), LOCATED_ERR_WRONG_KIND);
}

TEST_F(TransformHostQueries, TheInheritedAnnotationHandlerTakesInCopies) {
  ANNOT_start_module();
  Kora::Annot::InheritedAnnotationHandler* handler = ANNOT_ask_module_root()->AskInheritedAnnotationHandler();
  const double origin[3] = {0, 0, 0};
  const tag_t copy = ANNOT_create_note(part_, origin);
  handler->HandleCopiedAnnotation(copy);
  EXPECT_TRUE(ANN_is_inherited_pmi(copy));
  const tag_t line = CURVE_create_line(part_, origin, origin);
  handler->HandleCopiedAnnotation(line);  // no annotation: passed over
  handler->HandleCopiedAnnotation(NULL_TAG);
}

TEST_F(TransformHostQueries, TheRoutingModuleOwnsWhatItClaimsWhileItLives) {
  Kora::Routing::ModuleRoot* root = Kora::Part::AskRoutingModuleRoot();
  const tag_t body = NewEntity(part_);
  const tag_t other = NewEntity(part_);
  root->ClaimObject(body, true);
  EXPECT_TRUE(root->OwnsObject(body));
  EXPECT_FALSE(root->OwnsObject(other));
  root->ClaimObject(body, false);
  EXPECT_FALSE(root->OwnsObject(body));
}

}  // namespace
