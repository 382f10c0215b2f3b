// Record-based geometry entities of the host: their types beside the evaluator's curve entities,
// record-manager status and disposal, curve limits and range values, B-curve validation codes,
// the transformable-geometry factory and the surface-loader registration.
#include <gtest/gtest.h>
#include <kora/curve_entities.h>
#include <kora/es_geom_entities.h>
#include <kora/om.h>
#include <kora/plane_entities.h>
#include <kora/rm_records.h>
#include <kora/sm.h>

#include <cmath>
#include <vector>

#include "support/records_fixture.h"

namespace {

// Builds geometry entities straight from records and checks what the host routines read back from
// them. Make creates an entity of a class outside any part, and Bcurve fills one with header,
// knots and poles, without checking that they fit together. The tests use this to produce both
// sound curves and broken ones for the validator, and to hang a curve on a cone.
class EsGeomEntitiesTest : public records_test::RecordsFixture {
 protected:
  static tag_t Make(Kora::OM::ClassIdentifier id, int subtype = 0) {
    return RM_init_entity_with_subtype(OM_create_object(id), NULL_TAG, subtype);
  }
  // A record B-curve of n poles and order k with the knots given.
  static tag_t Bcurve(int n, int k, const std::vector<double>& knots, double weight = 1.0) {
    const tag_t c = Make(Kora::BCURVEClassId);
    const int header[3] = {n, k, 0}, one = 1;
    rm202(&c, &RM__record_type_codes[427][0], &one, header);
    // The count comes from the vector and not from n + k, so a caller can store a wrong number of
    // knots.
    const int nk = static_cast<int>(knots.size());
    const int knot_key = 0xc043580, pole_key = 0xc1035c0;
    rm203(&c, &knot_key, &nk, knots.data());
    std::vector<double> poles;
    // A pole is four reals, with the weight last: pole 2 of a default curve is {2, 0, 0, 1}.
    for (int i = 0; i < n; ++i) poles.insert(poles.end(), {double(i), 0, 0, weight});
    rm203(&c, &pole_key, &n, poles.data());
    return c;
  }
};

TEST_F(EsGeomEntitiesTest, TypesSubtypesAndStatus) {
  const tag_t cone = Make(Kora::ES_geom_tr_coneClassId);
  EXPECT_EQ(RM_ask_entity_type(cone), ES_TYPE_CONE);
  const tag_t bcurve = Make(Kora::BCURVEClassId);
  EXPECT_EQ(RM_ask_entity_type(bcurve), ES_TYPE_BCURVE);
  EXPECT_EQ(RM_ask_entity_subtype(bcurve), 0);
  const tag_t foreign = Make(Kora::ES_base_foreign_surfaceClassId, 5);
  EXPECT_EQ(RM_ask_entity_subtype(foreign), 5);
  // Any other subtype of type 9 is the record B-curve's.
  EXPECT_EQ(RM_ask_class_of_type(ES_TYPE_BCURVE, 3), Kora::BCURVEClassId);

  int status = -1;
  rm510(&cone, &status);
  EXPECT_EQ(status, 1);
  // A condemned entity still answers a status of its own, whereas after es0131 the tag leads to no
  // object and the status is 0.
  RM_condemn_entity(cone);
  rm510(&cone, &status);
  EXPECT_EQ(status, RM_STATUS_CONDEMNED);
  es0131(&foreign);
  EXPECT_EQ(TAG_ask_pointer_of_tag(foreign), nullptr);
  rm510(&foreign, &status);
  EXPECT_EQ(status, 0);

  const double value = 41.6;
  // The value is rounded to the nearest integer; truncation would give 41.
  EXPECT_EQ(ftisql(&value), 42);
  const double values[5] = {1, 0.5, 1, 0, 0.5};
  int n = 0;
  double* unique = nullptr;
  // The distinct values come back in rising order, in an array the caller must release with
  // SM_free.
  get_unique_reals(5, values, &n, &unique);
  EXPECT_EQ(std::vector<double>(unique, unique + n), (std::vector<double>{0, 0.5, 1}));
  SM_free(unique);
}

// Two classes of one entity type (the plane entity and the bounded plane surface): each entity
// made keeps its type, whichever class was mapped last.
TEST_F(EsGeomEntitiesTest, ClassesSharingATypeEachKeepIt) {
  const double point[3] = {0, 0, 0}, normal[3] = {0, 0, 1};
  const tag_t plane = PLANE_create(NULL_TAG, point, normal);
  EXPECT_EQ(RM_ask_entity_type(plane), PLANE_ENTITY_TYPE);
  const tag_t bounded = Make(Kora::ES_geom_tr_bnd_planeClassId);
  EXPECT_EQ(RM_ask_entity_type(bounded), ES_TYPE_BND_PLANE);
  // The type alone leads back to a single class, so it cannot tell which of the two classes an
  // entity has.
  EXPECT_EQ(RM_ask_class_of_type(PLANE_ENTITY_TYPE, 0), OM_lookup_class("Kora::PlaneEntity")) << "the later mapping";
}

TEST_F(EsGeomEntitiesTest, LimitsRangesAndValidation) {
  // Four poles of order 3 take 4 + 3 = 7 knots. The curve runs from knots[2] = 0 to knots[4] = 2,
  // which are the limits expected below.
  const tag_t c = Bcurve(4, 3, {0, 0, 0, 0.5, 2, 2, 2});
  double limits[2];
  es0330(&c, limits);
  EXPECT_EQ(limits[0], 0.0);
  EXPECT_EQ(limits[1], 2.0);
  int code = -1;
  BC_validate_bcurve_entity(c, &code);
  EXPECT_EQ(code, 0);
  struct Case {
    int n, k;
    std::vector<double> knots;
    double weight;
    int code;
  };
  // Each row has one thing wrong, so the code can come from one cause: order 1, two poles for
  // order 3, six knots instead of seven, a fall from 0.7 to 0.5, and a zero weight on otherwise
  // good data.
  for (const Case& bad : {Case{4, 1, {0, 0, 1, 1, 1}, 1.0, BC_ERR_ORDER},
                          Case{2, 3, {0, 0, 0, 1, 1}, 1.0, BC_ERR_POLE_COUNT},
                          Case{4, 3, {0, 0, 0, 1, 1, 1}, 1.0, BC_ERR_KNOT_COUNT},
                          Case{4, 3, {0, 0, 0, 0.7, 0.5, 1, 1}, 1.0, BC_ERR_KNOTS_FALL},
                          Case{4, 3, {0, 0, 0, 0.5, 1, 1, 1}, 0.0, BC_ERR_BAD_POLE}}) {
    BC_validate_bcurve_entity(Bcurve(bad.n, bad.k, bad.knots, bad.weight), &code);
    EXPECT_EQ(code, bad.code);
    EXPECT_STRNE(CRV_ERRORS_return_error_msg(code), CRV_ERRORS_return_error_msg(0));
  }

  // A cone's v range is a whole turn; u comes from its first defining curve.
  const tag_t cone = Make(Kora::ES_geom_tr_coneClassId);
  const int key = 0x107a1, companion = 0x200107a1, one = 1;
  // This makes c the cone's defining curve. It has to happen before es7153, as the expected end of
  // u, 2.0, is the upper limit of c.
  rm204(&cone, &key, &companion, &one, &c);
  double range[4];
  es7153(&cone, range);
  EXPECT_EQ(range[1], 2.0);
  EXPECT_NEAR(range[3], 2 * M_PI, 1e-15);
  const tag_t tabcyl = Make(Kora::ES_geom_tr_tabcylClassId);
  // No defining curve was given to this one, and both ranges then end at 1.
  es7153(&tabcyl, range);
  EXPECT_EQ(range[1], 1.0);
  EXPECT_EQ(range[3], 1.0);
}

TEST_F(EsGeomEntitiesTest, FactoryAndLoader) {
  EXPECT_EQ(Kora::Geometry::Factory::GetTransformableGeometry(NULL_TAG), nullptr);
  const tag_t part_tag = part_;
  EXPECT_EQ(Kora::Geometry::Factory::GetTransformableGeometry(part_tag), nullptr) << "a part is no entity";
  const tag_t cone = Make(Kora::ES_geom_tr_coneClassId);
  auto g = Kora::Geometry::Factory::GetTransformableGeometry(cone);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->AskStoredEntity(), cone);
  EXPECT_FALSE(g->IsTransformed());

  EXPECT_FALSE(QF_AIMS_is_load_registered());
  QF_AIMS_load_request_s request;
  // With no loader registered the answer is 1. The loader below returns the request's type, so a
  // type of 0 gives an answer that can't be mistaken for this one.
  EXPECT_EQ(QF_AIMS_load_surface(&request), 1);
  QF_AIMS_register_surface_loader([](const QF_AIMS_load_request_s* r) { return r->type; });
  request.type = 0;
  EXPECT_TRUE(QF_AIMS_is_load_registered());
  EXPECT_EQ(QF_AIMS_load_surface(&request), 0);
  // A null loader takes the registration back, which the check for "not registered" above needs if
  // the test is run again in the same process.
  QF_AIMS_register_surface_loader(nullptr);
}

}  // namespace
