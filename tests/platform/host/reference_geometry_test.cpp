// Points, coordinate systems, planes and datum axes; the evaluator data records of curves; smart
// objects and sketches; the typed writers of checksum streams; and sub-file ids and curve data
// that survive filing.
#include <gtest/gtest.h>
#include <kora/checksum_stream.h>
#include <kora/curve_entities.h>
#include <kora/datum_planes.h>
#include <kora/evc.h>
#include <kora/features.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/reference_entities.h>
#include <kora/rm.h>
#include <kora/sketches.h>
#include <kora/smart_objects.h>
#include <kora/undo.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "support/records_fixture.h"

namespace {

using records_test::ErrorCodeOf;

// Creates reference entities, curves, smart objects and sketches, reads them back through their
// ask functions and compares the answers with values worked out by hand. The derived fixture
// counts live evaluators around each test, so evaluators are held in EVC_evaluator_ptr and are
// gone before TearDown looks. Refused calls are checked by the code that ErrorCodeOf gives for
// them. The tests of filing and undo create their entities in a part rather than with NULL_TAG,
// because they write a part to bytes, move an entity between parts or return to an undo mark.
constexpr double kPi = 3.141592653589793;
const double kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

// Makes a leaked evaluator fail the test that leaked it. The count is taken after the base class
// has set up and compared before it tears down, so what the base class does lies outside the
// measured span.
class ReferenceGeometryTest : public records_test::RecordsFixture {
 protected:
  void SetUp() override {
    RecordsFixture::SetUp();
    live_ = EVC__ask_n_live();
  }
  void TearDown() override {
    EXPECT_EQ(EVC__ask_n_live(), live_);
    RecordsFixture::TearDown();
  }
  int live_ = 0;
};

// Compares as many values as want holds, so got must have at least that many. A longer buffer is
// fine: the tests read vectors of three into an array of nine. Messages count the values from 1.
void ExpectNear(const double* got, std::vector<double> want, const char* what) {
  for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-12) << what << " value " << i + 1;
}

TEST_F(ReferenceGeometryTest, EntitiesKeepTheirTypesAndValues) {
  const double p[3] = {1, 2, 3}, d[3] = {0, 0, 2};
  // A frame turned a quarter about z: x along y, y along -x.
  const double turned[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
  const tag_t point = POINT_create(NULL_TAG, p);
  const tag_t csys = CSYS_create(NULL_TAG, p, turned);
  const tag_t plane = REFPLANE_create(NULL_TAG, p, d);
  const tag_t axis = DAXIS_create(NULL_TAG, p, d);
  EXPECT_EQ(RM_ask_entity_type(point), POINT_ENTITY_TYPE);
  EXPECT_EQ(RM_ask_entity_type(csys), CSYS_ENTITY_TYPE);
  EXPECT_EQ(RM_ask_entity_type(plane), REFPLANE_ENTITY_TYPE);
  EXPECT_EQ(RM_ask_entity_type(axis), DAXIS_ENTITY_TYPE);
  EXPECT_TRUE(POINT_is_point(point));
  EXPECT_FALSE(POINT_is_point(csys));
  EXPECT_TRUE(CSYS_is_csys(csys));

  double v[9];
  ES_ask_coordinates_of_point(point, v);
  ExpectNear(v, {1, 2, 3}, "point");
  ES_ask_csys_origin(csys, v);
  ExpectNear(v, {1, 2, 3}, "origin");
  ES_ask_matrix_values_of_entity(csys, v);
  ExpectNear(v, {0, 1, 0, -1, 0, 0, 0, 0, 1}, "frame");
  // Another entity answers its matrix entity's frame: none, so the identity.
  ES_ask_matrix_values_of_entity(point, v);
  ExpectNear(v, {1, 0, 0, 0, 1, 0, 0, 0, 1}, "point frame");
  REFPLANE_ask_normal(plane, v);
  // The normal was given with length 2 and comes back so. It is not scaled to a unit vector, and
  // neither is the direction of the axis below.
  ExpectNear(v, {0, 0, 2}, "normal kept as given");
  DAXIS_ask_point(axis, v);
  ExpectNear(v, {1, 2, 3}, "axis point");
  DAXIS_ask_direction(axis, v);
  ExpectNear(v, {0, 0, 2}, "axis direction");
}

TEST_F(ReferenceGeometryTest, BadValuesAndOtherKindsAreRefused) {
  const double p[3] = {0, 0, 0}, nan3[3] = {0, NAN, 0}, zero[3] = {0, 0, 0}, up[3] = {0, 0, 1};
  // The second row, (1, 1, 0), is not of length 1 and not square to the first, so the rows form no
  // frame.
  const double skew[9] = {1, 0, 0, 1, 1, 0, 0, 0, 1};
  const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const tag_t point = POINT_create(NULL_TAG, p);
  double v[3];
  // The calls are stored as lambdas and run in the loop at the end. Entities created inside a
  // lambda therefore come into being when its case runs, not when the table is built.
  struct Case {
    const char* what;
    std::function<void()> call;
    int code;
  } cases[] = {
      {"point not finite", [&] { POINT_create(NULL_TAG, nan3); }, REFENT_ERR_BAD_DATA},
      {"skew frame", [&] { CSYS_create(NULL_TAG, p, skew); }, REFENT_ERR_BAD_DATA},
      {"normal of no length", [&] { REFPLANE_create(NULL_TAG, p, zero); }, REFENT_ERR_BAD_DATA},
      {"direction not finite", [&] { DAXIS_create(NULL_TAG, p, nan3); }, REFENT_ERR_BAD_DATA},
      {"origin of a point", [&] { ES_ask_csys_origin(point, v); }, REFENT_ERR_WRONG_KIND},
      {"direction of a point", [&] { DAXIS_ask_direction(point, v); }, REFENT_ERR_WRONG_KIND},
      {"normal of a dead tag", [&] { REFPLANE_ask_normal(0x7ffffff0u, v); }, REFENT_ERR_WRONG_KIND},
      {"coordinates of an axis", [&] { ES_ask_coordinates_of_point(DAXIS_create(NULL_TAG, p, up), v); },
       REFENT_ERR_WRONG_KIND},
      {"skew frame of an edit", [&] { CSYS_edit(CSYS_create(NULL_TAG, p, identity), p, skew); }, REFENT_ERR_BAD_DATA},
      {"display scale of nothing", [&] { CSYS_set_display_scale(CSYS_create(NULL_TAG, p, identity), 0.0); },
       REFENT_ERR_BAD_DATA},
      {"display scale not finite", [&] { CSYS_set_display_scale(CSYS_create(NULL_TAG, p, identity), NAN); },
       REFENT_ERR_BAD_DATA},
      {"display scale of a point", [&] { CSYS_ask_display_scale(point); }, REFENT_ERR_WRONG_KIND},
      {"a point edited as a datum plane", [&] { DPLANE_edit(point, p, identity); }, DPLANE_ERR_BAD_DATA},
  };
  // Values that cannot be used give REFENT_ERR_BAD_DATA, and an entity of another kind, or a dead
  // tag, gives REFENT_ERR_WRONG_KIND. The datum plane's edit differs: it answers its own
  // DPLANE_ERR_BAD_DATA for a point, though the values passed are good.
  for (const Case& c : cases) EXPECT_EQ(ErrorCodeOf(c.call), c.code) << c.what;
}

TEST_F(ReferenceGeometryTest, EvaluatorDataRecordsGiveModelSpaceValues) {
  // Every frame is turned a quarter about z and its centre is (1, 2, 0) in the frame, which is
  // (-2, 1, 0) in model space.
  const double turned[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
  const double centre[3] = {1, 2, 0};
  // The rows of the frame are its axes in model space, so the centre is 1 * (0, 1, 0) + 2 * (-1,
  // 0, 0) = (-2, 1, 0).
  const std::vector<double> model_centre = {-2, 1, 0}, x_axis = {0, 1, 0}, y_axis = {-1, 0, 0};
  auto join = [](std::vector<std::vector<double>> parts) {
    std::vector<double> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
  };

  const double s[3] = {1, 2, 3}, e[3] = {4, 5, 6};
  EVC_evaluator_ptr line(EVC_initialize(CURVE_create_line(NULL_TAG, s, e)));
  EVC_line_data_s ld;
  EVC_ask_line_data(line.get(), &ld);
  EXPECT_EQ(ld.flag, 0);
  ExpectNear(ld.values, {1, 2, 3, 4, 5, 6}, "line");

  EVC_evaluator_ptr arc(EVC_initialize(CURVE_create_arc(NULL_TAG, turned, centre, 5.0, 0.0, kPi)));
  EVC_arc_data_s ad;
  EVC_ask_arc_data(arc.get(), &ad);
  EXPECT_EQ(ad.flag, 0);
  // The record holds the two parameter limits, then centre, x axis and y axis, and the radius
  // last, twelve values in all. The conics below differ: their sizes come straight after the
  // limits.
  ExpectNear(ad.values, join({{0, kPi}, model_centre, x_axis, y_axis, {5}}), "arc");
  // This one uses the identity frame, as the flag alone is checked. Its record overwrites the
  // arc's in ad.
  EVC_evaluator_ptr circle(EVC_initialize(CURVE_create_arc(NULL_TAG, kIdentity, centre, 5.0, 0.0, 2 * kPi)));
  EVC_ask_arc_data(circle.get(), &ad);
  EXPECT_EQ(ad.flag, 1) << "a whole turn closes";

  EVC_evaluator_ptr ellipse(
      EVC_initialize(CURVE_create_conic(NULL_TAG, CURVE_CONIC_ELLIPSE, turned, centre, 4.0, 3.0, 0.0, 2 * kPi)));
  EVC_ellipse_data_s ed;
  EVC_ask_ellipse_data(ellipse.get(), &ed);
  EXPECT_EQ(ed.flag, 1);
  ExpectNear(ed.values, join({{0, 2 * kPi, 4, 3}, model_centre, x_axis, y_axis}), "ellipse");

  EVC_evaluator_ptr parabola(
      EVC_initialize(CURVE_create_conic(NULL_TAG, CURVE_CONIC_PARABOLA, turned, centre, 2.0, 0.0, -1.0, 1.0)));
  EVC_parabola_data_s pd;
  EVC_ask_parabola_data(parabola.get(), &pd);
  // The parabola's record has room for one size. The 0.0 passed after the 2.0 does not appear in
  // it.
  ExpectNear(pd.values, join({{-1, 1, 2}, model_centre, x_axis, y_axis}), "parabola");

  EVC_evaluator_ptr hyperbola(
      EVC_initialize(CURVE_create_conic(NULL_TAG, CURVE_CONIC_HYPERBOLA, turned, centre, 2.0, 1.0, -0.5, 0.5)));
  EVC_hyperbola_data_s hd;
  EVC_ask_hyperbola_data(hyperbola.get(), &hd);
  ExpectNear(hd.values, join({{-0.5, 0.5, 2, 1}, model_centre, x_axis, y_axis}), "hyperbola");

  CURVE_bcurve_s b;
  b.order = 2;
  b.n_poles = 3;
  // The knots number poles plus order, 3 + 2 = 5. Each pole takes four values, the last being its
  // weight, so three poles fill twelve.
  b.knots = {0, 0, 0.5, 1, 1};
  b.poles = {0, 0, 0, 1, 1, 0, 0, 1, 1, 1, 0, 1};
  EVC_evaluator_ptr bcurve(EVC_initialize(CURVE_create_bcurve(NULL_TAG, b)));
  EVC_bcurve_data_s bd;
  EVC_ask_bcurve_data(bcurve.get(), &bd);
  EXPECT_EQ(bd.order, 2);
  EXPECT_EQ(bd.num_poles, 3);
  EXPECT_EQ(bd.num_knots, 5);
  EXPECT_EQ(bd.poles, b.poles);
  EXPECT_EQ(bd.knots, b.knots);
  EXPECT_EQ(bd.is_polynomial, 1);

  // A reader of another curve type refuses the evaluator; a line has no B-curve record.
  EXPECT_EQ(ErrorCodeOf([&] { EVC_ask_arc_data(line.get(), &ad); }), CURVE_ERR_NOT_CURVE);
  EXPECT_EQ(ErrorCodeOf([&] { EVC_ask_bcurve_data(line.get(), &bd); }), CURVE_ERR_NOT_CURVE);
  // A record whose poles or knots fall short of its counts is no record either.
  QF_CURVE_struct_s short_poles = *bcurve;
  // Three poles need twelve values and eight hold two of them. The copies are changed, so the
  // evaluator they came from stays whole until it is released.
  short_poles.poles.resize(8);
  QF_CURVE_struct_s short_knots = *bcurve;
  // Four knots are left where the counts call for five.
  short_knots.knots.pop_back();
  for (const QF_CURVE_struct_s* record : {&short_poles, &short_knots}) {
    EXPECT_EQ(ErrorCodeOf([&] { EVC_ask_bcurve_data(record, &bd); }), CURVE_ERR_NOT_CURVE);
  }
}

TEST_F(ReferenceGeometryTest, APointHasAnEvaluatorOfItsOwn) {
  const double p[3] = {7, 8, 9};
  const tag_t point = POINT_create(NULL_TAG, p);
  EVC_evaluator_ptr ev(EVC_initialize(point));
  EXPECT_EQ(ev->curve_type, EVC_CURVE_POINT);
  double at[3];
  EVC_evaluate(ev.get(), 0.0, at);
  ExpectNear(at, {7, 8, 9}, "point");
  // The call is expected to throw before EVC_free is reached. Should an evaluator come back after
  // all, it is released, and the test fails on the code without upsetting the live count too.
  EXPECT_EQ(ErrorCodeOf([&] { EVC_free(EVC_initialize_as_bcurve(point)); }), CURVE_ERR_NOT_CURVE);
}

TEST_F(ReferenceGeometryTest, SmartObjectsKeepTheirDescriptionAndGoWithTheirEntity) {
  const double p[3] = {0, 0, 0};
  const tag_t point = POINT_create(NULL_TAG, p);
  EXPECT_FALSE(SO_is_so(point));
  EXPECT_EQ(SO_ask_parms(point), nullptr);
  SO_parms_description_s d;
  // Entry i has the type kinds[i] and stands at indices[i] in the array for that type. The first
  // entry is doubles[1] = 2.5, the second bools[0] = true and the third ints[0] = 42.
  d.kinds = {SO_VALUE_DOUBLE, SO_VALUE_BOOL, SO_VALUE_INT, SO_VALUE_DOUBLE};
  d.indices = {1, 0, 0, 5};  // the last lies outside the doubles: kept, for readers to pass over
  d.doubles = {1.5, 2.5};
  d.ints = {42};
  d.bools = {true};
  Kora::SO_parms* parms = SO_create_parms(point, d);
  EXPECT_TRUE(SO_is_so(point));
  EXPECT_EQ(SO_ask_parms(point), parms);
  EXPECT_EQ(parms->AskObject(), point);
  const SO_parms_description_s back = parms->AskDescription();
  EXPECT_EQ(back.kinds, d.kinds);
  EXPECT_EQ(back.indices, d.indices);
  EXPECT_EQ(back.doubles, d.doubles);
  EXPECT_EQ(back.ints, d.ints);
  EXPECT_EQ(back.bools, d.bools);

  EXPECT_EQ(ErrorCodeOf([&] { SO_create_parms(point, d); }), SO_ERR_ALREADY_SO);
  // The same code covers two refusals: an entity that already has parameters, and a tag that is
  // not an entity.
  EXPECT_EQ(ErrorCodeOf([&] { SO_create_parms(part_, d); }), SO_ERR_ALREADY_SO) << "a part is no entity";
  SO_parms_description_s bad = d;
  bad.kinds[0] = 3;
  EXPECT_EQ(ErrorCodeOf([&] { SO_create_parms(POINT_create(NULL_TAG, p), bad); }), SO_ERR_BAD_DESCRIPTION);
  // Starting again from the good description keeps the two defects apart: first a kind of 3, then
  // four kinds with three indices.
  bad = d;
  bad.indices.pop_back();
  EXPECT_EQ(ErrorCodeOf([&] { SO_create_parms(POINT_create(NULL_TAG, p), bad); }), SO_ERR_BAD_DESCRIPTION);

  // The tag has to be taken while the parameters are alive. They are deleted along with the point,
  // and parms must not be used after that.
  const tag_t parms_tag = OM_ask_object_tag(parms);
  OM_delete_object(TAG_ask_pointer_of_tag(point));
  EXPECT_EQ(TAG_ask_pointer_of_tag(parms_tag), nullptr) << "the parameters went with their entity";
}

TEST_F(ReferenceGeometryTest, SketchesKnowTheirReferenceCurves) {
  const double s[3] = {0, 0, 0}, e[3] = {1, 0, 0};
  const tag_t used = CURVE_create_line(NULL_TAG, s, e);
  // The same segment run backwards is an entity of its own, so the sketch can hold both lines.
  const tag_t reference = CURVE_create_line(NULL_TAG, e, s);
  const tag_t sketch = SKETCH_create(part_, "SKETCH_000");
  SKETCH_add_curve(sketch, used, false);
  SKETCH_add_curve(sketch, reference, true);
  Kora::OM::Object* parms = FREC_ask_parms_of_frec(sketch);
  ASSERT_NE(parms, nullptr);
  // The class is checked before the static_cast below, which does no check itself.
  ASSERT_TRUE(parms->IsOfClass(Kora::SKETCH_PARMSClassId));
  const auto* sk = static_cast<const Kora::SKETCH_PARMS*>(parms);
  EXPECT_EQ(sk->AskCurves(), (std::vector<tag_t>{used, reference}));
  EXPECT_TRUE(SKET_is_reference(sk, reference));
  EXPECT_FALSE(SKET_is_reference(sk, used));
  EXPECT_FALSE(SKET_is_reference(nullptr, reference));

  // A feature without parameters, and a tag that is no feature, have none.
  EXPECT_EQ(FREC_ask_parms_of_frec(FREC_create_feature(part_, "PLAIN")), nullptr);
  EXPECT_EQ(FREC_ask_parms_of_frec(used), nullptr);
  // The curve was added as a used one, and adding it again as a reference is refused rather than
  // taken as a change of its role.
  EXPECT_EQ(ErrorCodeOf([&] { SKETCH_add_curve(sketch, used, true); }), SKETCH_ERR_BAD_CURVE) << "twice";
  EXPECT_EQ(ErrorCodeOf([&] { SKETCH_add_curve(used, reference, true); }), SKETCH_ERR_NOT_SKETCH);
  // A curve has to belong to the sketch's own part. This line lies in another part and gets the
  // same code as a curve added twice.
  const tag_t other = NewPart("sketch_other", PART_UNITS_MM);
  EXPECT_EQ(ErrorCodeOf([&] { SKETCH_add_curve(sketch, CURVE_create_line(other, s, e), false); }),
            SKETCH_ERR_BAD_CURVE);

  // A deleted reference curve leaves the sketch.
  OM_delete_object(TAG_ask_pointer_of_tag(reference));
  // The pointer taken before the deletion still serves, because the sketch and its parameters live
  // on. Their list has dropped the deleted curve and kept the other.
  EXPECT_EQ(sk->AskCurves(), (std::vector<tag_t>{used}));
  EXPECT_FALSE(SKET_is_reference(sk, reference));
}

TEST_F(ReferenceGeometryTest, TypedChecksumWritersFoldAsDocumented) {
  // Each call fills a new stream built with the same options, so two equal strings mean that the
  // two fills folded alike.
  auto sum = [](const std::function<void(Kora::OM::ChecksumStream&)>& fill) {
    Kora::OM::ChecksumStream s(Kora::OM::ChecksumStreamOptions(2, 6));
    fill(s);
    return s.GetChecksum().ToString();
  };
  // A short string and an integer fold as the untyped writers do.
  EXPECT_EQ(sum([](auto& s) { s.WriteShortString("abc"); }), sum([](auto& s) { s.Write(std::string("abc")); }));
  // In 32 bits of two's complement -2 is 0xfffffffe.
  EXPECT_EQ(sum([](auto& s) { s.WriteInt(-2); }), sum([](auto& s) { s.Write(static_cast<uint32_t>(0xfffffffe)); }));
  // Doubles that differ only by rounding in their last bits fold alike; real differences do not.
  struct Case {
    double a, b;
    bool same;
  } cases[] = {
      {0.1 + 0.2, 0.3, true}, {0.0, -0.0, true},   {1e-17, -3e-17, true},
      {1.0, 1.0 + 1e-9, false}, {2.5, 2.5, true}, {1e-6, 2e-6, false},
  };
  for (const Case& c : cases) {
    // The outcome of the comparison is itself compared with c.same, so one check serves pairs that
    // must agree and pairs that must not.
    EXPECT_EQ(sum([&](auto& s) { s.WriteDouble(c.a); }) == sum([&](auto& s) { s.WriteDouble(c.b); }), c.same)
        << c.a << " and " << c.b;
  }
  EXPECT_NE(sum([](auto& s) { s.WriteBool(true); }), sum([](auto& s) { s.WriteBool(false); }));
}

TEST_F(ReferenceGeometryTest, SubFileIdsAndCurveDataSurviveFiling) {
  const double s[3] = {1, 2, 3}, e[3] = {4, 5, 6}, up[3] = {0, 0, 1};
  CURVE_bcurve_s b;
  b.order = 3;
  b.n_poles = 3;
  b.knots = {0, 0, 0, 2, 2, 2};
  // The middle pole has weight 0.5, which makes the curve rational, and polynomial is set to 0 to
  // match. Both have to come back from the bytes.
  b.poles = {0, 0, 0, 1, 1, 1, 0, 0.5, 2, 0, 0, 1};
  b.polynomial = 0;
  const tag_t line = CURVE_create_line(part_, s, e);
  const tag_t bcurve = CURVE_create_bcurve(part_, b);
  const tag_t axis = DAXIS_create(part_, s, up);
  // The flip is set before filing, so the axis read back shows whether the flag was written too.
  DAXIS_set_flip_normal(axis, true);
  const uint32_t ids[3] = {TAG_ask_sub_file_id_of_tag(line), TAG_ask_sub_file_id_of_tag(bcurve),
                           TAG_ask_sub_file_id_of_tag(axis)};
  EXPECT_LT(ids[0], ids[1]) << "made later, a larger id";
  EXPECT_LT(ids[1], ids[2]);
  EXPECT_EQ(TAG_ask_sub_file_id_of_tag(NULL_TAG), 0u);

  std::vector<unsigned char> bytes;
  OM_file_objects(part_, &bytes);
  const tag_t again = NewPart("sub_file_again", PART_UNITS_MM);
  std::vector<tag_t> read_line, read_bcurve, read_axis;
  // The objects read come as one list, so they are sorted by entity type. Objects that are not
  // entities are passed over before their type is asked.
  for (Kora::OM::Object* o : OM_unfile_objects(again, bytes.data(), bytes.size())) {
    const tag_t t = OM_ask_object_tag(o);
    if (!RM_is_entity(t)) continue;
    if (RM_ask_entity_type(t) == CURVE_TYPE_LINE) read_line.push_back(t);
    if (RM_ask_entity_type(t) == CURVE_TYPE_BCURVE) read_bcurve.push_back(t);
    if (RM_ask_entity_type(t) == DAXIS_ENTITY_TYPE) read_axis.push_back(t);
  }
  // One object of each type is required before the first elements are used below.
  ASSERT_EQ(read_line.size(), 1u);
  ASSERT_EQ(read_bcurve.size(), 1u);
  ASSERT_EQ(read_axis.size(), 1u);
  EXPECT_NE(read_line[0], line) << "new objects, new tags";
  EXPECT_EQ(TAG_ask_sub_file_id_of_tag(read_line[0]), ids[0]);
  EXPECT_EQ(TAG_ask_sub_file_id_of_tag(read_bcurve[0]), ids[1]);
  EXPECT_EQ(TAG_ask_sub_file_id_of_tag(read_axis[0]), ids[2]);
  // Objects made after the read get ids above every id read.
  EXPECT_GT(TAG_ask_sub_file_id_of_tag(POINT_create(again, s)), ids[2]);

  // The curves' data came along.
  double p[3], q[3];
  e0309(&read_line[0], p, q);
  ExpectNear(p, {1, 2, 3}, "line start");
  ExpectNear(q, {4, 5, 6}, "line end");
  const Kora::CurveEntity& c = CURVE_ask_entity(read_bcurve[0]);
  EXPECT_EQ(c.bcurve.order, 3);
  EXPECT_EQ(c.bcurve.n_poles, 3);
  EXPECT_EQ(c.bcurve.knots, b.knots);
  EXPECT_EQ(c.bcurve.poles, b.poles);
  EXPECT_EQ(c.bcurve.polynomial, 0);
  DAXIS_ask_point(read_axis[0], p);
  ExpectNear(p, {1, 2, 3}, "axis point");
  EXPECT_TRUE(DAXIS_ask_flip_normal(read_axis[0]));
  DAXIS_ask_direction(read_axis[0], p);
  // The axis was made along (0, 0, 1). It answers the reverse because the flip came along with it.
  ExpectNear(p, {0, 0, -1}, "flipped axis direction");
}

TEST_F(ReferenceGeometryTest, EditsOfCurvesAndAxesUndo) {
  CURVE_bcurve_s b;
  b.order = 2;
  b.n_poles = 2;
  b.knots = {0, 0, 1, 1};
  b.poles = {0, 0, 0, 1, 1, 0, 0, 1};
  const tag_t curve = CURVE_create_bcurve(part_, b);
  const double p[3] = {0, 0, 0}, up[3] = {0, 0, 1}, moved[3] = {5, 0, 0};
  const tag_t axis = DAXIS_create(part_, p, up);
  const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const double turned[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
  const tag_t csys = CSYS_create(part_, p, identity);
  const tag_t dplane = DPLANE_create(part_, p, identity);
  // The mark is set after the four entities are made, so undoing to it takes back their edits and
  // leaves the entities in place.
  const int mark = UNDO_QK_set_mark(UNDO_QK_visible, "edits");
  CSYS_edit(csys, moved, turned);
  CSYS_set_display_scale(csys, 3.0);
  DPLANE_edit(dplane, moved, turned);
  double frame[9];
  ES_ask_matrix_values_of_entity(csys, frame);
  EXPECT_EQ(std::vector<double>(frame, frame + 9), std::vector<double>(turned, turned + 9));
  EXPECT_EQ(CSYS_ask_display_scale(csys), 3.0);
  CURVE_bcurve_s longer = b;
  // The number of knots stays at four and only the span grows, so the poles of b still fit.
  longer.knots = {0, 0, 2, 2};
  CURVE_edit_bcurve(curve, longer);
  DAXIS_edit(axis, moved, up);
  EXPECT_EQ(CURVE_ask_entity(curve).bcurve.knots, longer.knots);
  // A flipped datum answers its normal reversed; a plane turns its second row too, staying right-handed.
  DAXIS_set_flip_normal(axis, true);
  DPLANE_set_flip_normal(dplane, true);
  DAXIS_ask_direction(axis, frame);
  ExpectNear(frame, {0, 0, -1}, "flipped axis");
  DPLANE_ask_matrix(dplane, frame);
  // The second row turns from (-1, 0, 0) to (1, 0, 0) and the third from (0, 0, 1) to (0, 0, -1).
  // The cross product of the first two rows is still the third. A zero that became -0.0 compares
  // equal to 0.
  EXPECT_EQ(std::vector<double>(frame, frame + 9), (std::vector<double>{0, 1, 0, 1, 0, 0, 0, 0, -1}));
  // One call takes back everything done since the mark: edits, flips and the display scale.
  UNDO_QK_undo_to_mark(mark);
  EXPECT_FALSE(DAXIS_ask_flip_normal(axis));
  EXPECT_FALSE(DPLANE_ask_flip_normal(dplane));
  DAXIS_ask_direction(axis, frame);
  ExpectNear(frame, {0, 0, 1}, "axis direction");
  EXPECT_EQ(CURVE_ask_entity(curve).bcurve.knots, b.knots);
  double at[3];
  DAXIS_ask_point(axis, at);
  ExpectNear(at, {0, 0, 0}, "axis point");
  ES_ask_csys_origin(csys, at);
  ExpectNear(at, {0, 0, 0}, "coordinate system origin");
  ES_ask_matrix_values_of_entity(csys, frame);
  EXPECT_EQ(std::vector<double>(frame, frame + 9), std::vector<double>(identity, identity + 9));
  // The scale was never set before the mark, so 1.0 is what a new coordinate system starts with.
  EXPECT_EQ(CSYS_ask_display_scale(csys), 1.0);
  DPLANE_ask_matrix(dplane, frame);
  EXPECT_EQ(std::vector<double>(frame, frame + 9), std::vector<double>(identity, identity + 9));
  const double line_end[3] = {1, 0, 0};
  EXPECT_EQ(ErrorCodeOf([&] { CURVE_edit_bcurve(CURVE_create_line(part_, p, line_end), b); }), CURVE_ERR_NOT_CURVE);
  CURVE_bcurve_s falling = b;
  // The count of four is right and the values fall from 1 to 0, so it is their order that is
  // refused.
  falling.knots = {0, 1, 0, 1};
  EXPECT_EQ(ErrorCodeOf([&] { CURVE_edit_bcurve(curve, falling); }), CURVE_ERR_BAD_DATA);
}

TEST_F(ReferenceGeometryTest, UndoOfAMoveBringsTheIdBack) {
  const double s[3] = {0, 0, 0};
  const tag_t point = POINT_create(part_, s);
  const uint32_t id = TAG_ask_sub_file_id_of_tag(point);
  const tag_t other = NewPart("sub_file_move", PART_UNITS_MM);
  const int mark = UNDO_QK_set_mark(UNDO_QK_visible, "move");
  OM_set_owning_part(TAG_ask_pointer_of_tag(point), other);
  // The point keeps its tag through the move while its id changes, so the id cannot stand for the
  // object across parts.
  EXPECT_NE(TAG_ask_sub_file_id_of_tag(point), id) << "an id is unique within its part";
  UNDO_QK_undo_to_mark(mark);
  EXPECT_EQ(OM_ask_owning_part(TAG_ask_pointer_of_tag(point)), part_);
  // Undo restores the very id the point had, not a fresh one from its first part. Anything that
  // noted the id before the move finds the point again.
  EXPECT_EQ(TAG_ask_sub_file_id_of_tag(point), id);
}

}  // namespace
