// The work lists of a transform: each object taken once, drafting entities and containers put
// into the entity list in the order the object transform needs, and faces grouped by owner.
#include <gtest/gtest.h>
#include <kora/es_geom_entities.h>
#include <kora/legacy_faces.h>
#include <kora/annot_fonts.h>
#include <kora/rm.h>
#include <kora/trans_ops.h>

#include <vector>

#include "support/records_fixture.h"
#include "transform/transform_internal.h"

namespace {

// Drafting entities of the kinds whose place in the entity list depends on their subtype.
class DraftingTestEntity : public Kora::RM_entity {
 public:
  DraftingTestEntity(Kora::OM::ClassIdentifier class_id, void* argument) : Kora::RM_entity(class_id, argument) {}
};
Kora::OM::ClassIdentifier g_leading = 0, g_trailing = 0;
Kora::OM::ClassRegistration DraftingRegistration(const char* name, Kora::OM::ClassIdentifier* id) {
  Kora::OM::ClassRegistration r;
  r.name = name;
  r.class_id = id;
  r.class_number = 1;
  r.superclass = "Kora::RM_entity";
  r.schema_module = "TransformListsTest";
  r.create = Kora::OM::Object::CustomConstructObjectFunction<DraftingTestEntity>;
  r.size = [] { return sizeof(DraftingTestEntity); };
  return r;
}
Kora::OM::ClassRegistrant g_leading_r(DraftingRegistration("Kora::TransformTestDrafting5", &g_leading));
Kora::OM::ClassRegistrant g_trailing_r(DraftingRegistration("Kora::TransformTestDrafting6", &g_trailing));

class TransformLists : public records_test::RecordsFixture {
 protected:
  void SetUp() override {
    RecordsFixture::SetUp();
    RM_set_type_class_mapping(25, 5, "Kora::TransformTestDrafting5");
    RM_set_type_class_mapping(25, 6, "Kora::TransformTestDrafting6");
    const int reset = 1;
    s8006(&reset);
  }
  void TearDown() override {
    trans_free_arrays();
    RecordsFixture::TearDown();
  }
  tag_t Make(Kora::OM::ClassIdentifier class_id, int subtype) {
    return RM_init_entity_with_subtype(OM_create_object(class_id), part_, subtype);
  }
  static std::vector<tag_t> EntityList() {
    int n = 0;
    tag_t none = NULL_TAG;
    s8004(&n, &none);
    EXPECT_EQ(none, NULL_TAG);
    std::vector<tag_t> list;
    for (int i = 1; i <= n; ++i) {
      tag_t t = NULL_TAG;
      s8004(&i, &t);
      list.push_back(t);
    }
    return list;
  }
  static void Add(tag_t object) { s8007(&object); }
};

TEST_F(TransformLists, DraftingEntitiesFollowTheOrdinaryObjectsInTheOrderTheyHangOnEachOther) {
  const tag_t first = NewEntity(part_), second = NewEntity(part_);
  // A dimension of the host's annotation model.
  const tag_t a = Make(g_trailing, 6), b = ANNOT_create_annotation(part_, 26, {}), c = Make(g_leading, 5);
  ASSERT_EQ(RM_ask_entity_type(b), Kora::Transform::kDimensionType);
  for (const tag_t t : {first, second, a, b, c, a, first}) Add(t);
  EXPECT_EQ(EntityList(), (std::vector<tag_t>{first, second})) << "drafting waits; repeats are taken once";
  const int expand = 2;
  s8006(&expand);
  EXPECT_EQ(EntityList(), (std::vector<tag_t>{first, second, c, b, a}));
}

TEST_F(TransformLists, FacesOfOneSurfaceShareTheirFirstOwnerPosition) {
  const tag_t x = NewDisplayable(), y = NewDisplayable();
  const auto face = [](tag_t surface) {
    const int type = 43, sense = -1, d1 = 1, d2 = 2, d3 = 3, d4 = 4;
    const double box[4] = {0, 2, 0, 3};
    tag_t f = NULL_TAG;
    es7100(&surface, &type, box, &sense, &d1, &d2, &d3, &d4, &f);
    return f;
  };
  const tag_t faces[] = {face(x), face(y), face(x)};
  for (const tag_t f : faces) Add(f);
  const int expand = 2;
  s8006(&expand);
  EXPECT_EQ(trnsrf.n_entries, 3);
  const tag_t expected[] = {1, 2, 1};
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(trans_ask_stored_entity(&i), expected[i - 1]) << "position " << i;
    const int owners = 4;
    EXPECT_EQ(trans_retr_ent(&owners, &i), i == 2 ? y : x);
  }
  // Released lists read as empty, and counting starts again.
  trans_free_arrays();
  const int one = 1;
  EXPECT_EQ(trans_retr_ent(&one, &one), NULL_TAG);
  EXPECT_TRUE(EntityList().empty());
}

}  // namespace
