// The source object of an entity relation set and the product interface it is published under:
// directly, through the body of an inter-part feature, or through all of its pieces.
#include <gtest/gtest.h>
#include <kora/bref.h>
#include <kora/curve_entities.h>
#include <kora/exp.h>
#include <kora/feature_parms.h>
#include <kora/features.h>
#include <links_info_utils.h>
#include <links_prodint.h>
#include <links_query_utils.h>
#include <links_relation_records.h>
#include <support/solids_fixture.h>

#include <map>
#include <string>

namespace {

using namespace Kora::Assy::Linkra;

// Product interfaces as a test publishes them: published object -> interface.
class TestInterfaces : public ProductInterfaceServices {
 public:
  bool IsInterfaceObject(tag_t tag) const override {
    for (const auto& [object, interface_tag] : by_object) {
      if (interface_tag == tag) return true;
    }
    return false;
  }
  tag_t GetProductInterfaceOfTag(tag_t object, bool) const override {
    auto it = by_object.find(object);
    return it == by_object.end() ? NULL_TAG : it->second;
  }
  tag_t AskQvTag(tag_t interface_object) const override {
    for (const auto& [object, interface_tag] : by_object) {
      if (interface_tag == interface_object) return object;
    }
    return NULL_TAG;
  }
  std::map<tag_t, tag_t> by_object;
};

class QuerySourceTagsTest : public solids_fixture::SolidsTest {
 protected:
  void SetUp() override {
    SolidsTest::SetUp();
    solids_ = MakeSolids(MakeBlock(), 1);
    RegisterProductInterfaceServices(&interfaces_);
  }
  void TearDown() override {
    RegisterProductInterfaceServices(nullptr);
    SolidsTest::TearDown();
  }
  // Any live object of the part serves as an interface object's tag.
  tag_t NewInterface() {
    return EXP_create_number_expression(part_, ("pi" + std::to_string(next_++) + "=1").c_str(), {});
  }
  void Publish(tag_t interface_tag, tag_t object) { interfaces_.by_object[object] = interface_tag; }

  // The interface and source found for a fully loaded (unless said) entity source of the tag.
  std::pair<tag_t, tag_t> Tags(tag_t source, bool pio = false,
                               ASSY_LINKRA_load_status_t status = ASSY_LINKRA_FULLY_LOADED) {
    InfoPartEntityRelationSet set;
    set.SetSourceTag(source);
    set.SetIsPIO(pio);
    set.SetLoadStatus(status);
    tag_t product_interface = 99;
    tag_t found = 99;
    QueryUtils::GetSourceTags(set, product_interface, found);
    return {product_interface, found};
  }

  solids_fixture::SolidEntities solids_;
  TestInterfaces interfaces_;
  int next_ = 0;
};

TEST_F(QuerySourceTagsTest, ProductInterfaceSourcesNameTheirInterfaceAndPublishedObject) {
  const tag_t body_interface = NewInterface();
  Publish(body_interface, solids_.body);
  // The source is the interface object itself: it gives the object it publishes.
  EXPECT_EQ(Tags(body_interface, true), std::make_pair(body_interface, static_cast<tag_t>(solids_.body)));
  // The source is the published object: its interface is looked up.
  EXPECT_EQ(Tags(solids_.body, true), std::make_pair(body_interface, static_cast<tag_t>(solids_.body)));
  // A product-interface source of no object walks nothing.
  EXPECT_EQ(Tags(NULL_TAG, true), std::make_pair(NULL_TAG, NULL_TAG));
}

TEST_F(QuerySourceTagsTest, APublishedObjectStandsForItsInterface) {
  Publish(NewInterface(), solids_.body);
  EXPECT_EQ(Tags(solids_.body).first, solids_.body);
  // Only a fully loaded source is walked.
  EXPECT_EQ(Tags(solids_.body, false, ASSY_LINKRA_PARTIALLY_LOADED),
            std::make_pair(NULL_TAG, static_cast<tag_t>(solids_.body)));
  // Nothing published anywhere.
  EXPECT_EQ(Tags(solids_.faces[0]).first, NULL_TAG);
}

TEST_F(QuerySourceTagsTest, PiecesAllPublishedByOneInterfaceGiveIt) {
  const tag_t faces_interface = NewInterface();
  for (tag_t face : solids_.faces) Publish(faces_interface, face);
  EXPECT_EQ(Tags(solids_.body).first, faces_interface);

  // Two interfaces among the faces: no single interface.
  Publish(NewInterface(), solids_.faces[3]);
  EXPECT_EQ(Tags(solids_.body).first, NULL_TAG);
}

TEST_F(QuerySourceTagsTest, OneUncoveredPieceLeavesTheObjectUncoveredWhereverItComes) {
  // The first face has nothing published; the last is covered through its edges. The faces between
  // are published. The walk must not let the last piece decide.
  const tag_t edges_interface = NewInterface();
  const size_t last = solids_.faces.size() - 1;
  for (size_t i = 1; i < last; ++i) Publish(edges_interface, solids_.faces[i]);
  int n_edges = 0;
  tag_t* edges = nullptr;
  InfoUtils::GetSubentities(solids_.faces[last], false, &n_edges, &edges, true, false);
  for (int i = 0; i < n_edges; ++i) Publish(edges_interface, edges[i]);
  SM_free(edges);
  EXPECT_EQ(Tags(solids_.body).first, NULL_TAG);

  // With the first face published too the body is covered by the one interface.
  Publish(edges_interface, solids_.faces[0]);
  EXPECT_EQ(Tags(solids_.body).first, edges_interface);
}

TEST_F(QuerySourceTagsTest, CurveFeaturesAndInterPartFeatures) {
  const double a[3] = {0, 0, 0}, b[3] = {10, 0, 0}, c[3] = {10, 10, 0};
  const tag_t first = CURVE_create_line(part_, a, b);
  const tag_t second = CURVE_create_line(part_, b, c);
  const tag_t curves = FREC_create_feature(part_, "LINKED_CURVES", {first, second});
  FREC_create_parms_of_class(curves, Kora::ModlCurve::ExtractCurvesParmsClassId);
  const tag_t curves_interface = NewInterface();
  Publish(curves_interface, first);
  // A curve has no pieces of its own: unpublished, it is uncovered.
  EXPECT_EQ(Tags(curves).first, NULL_TAG);
  Publish(curves_interface, second);
  EXPECT_EQ(Tags(curves).first, curves_interface);
  Publish(NewInterface(), second);
  EXPECT_EQ(Tags(curves).first, NULL_TAG);

  // An inter-part feature whose body is published gives the body's interface.
  const tag_t linked = FREC_create_feature(part_, "LINKED_BODY");
  FREC_create_parms_of_class(linked, Kora::EXTRBDY_feature_parmsClassId);
  FREC_link_facts_s facts;
  facts.interpart = facts.parms_linked = true;
  FREC_set_link_facts(linked, facts);
  BREF_create_bref(linked, NULL_TAG, solids_.kernel_body);
  const tag_t body_interface = NewInterface();
  Publish(body_interface, solids_.body);
  EXPECT_EQ(Tags(linked), std::make_pair(body_interface, linked));
}

}  // namespace
