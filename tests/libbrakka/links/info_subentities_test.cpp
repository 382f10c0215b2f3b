// Link information utilities: product interfaces of bodies and faces, subentities by kind and the
// inter-part expressions of parts and of the session.
#include <kora/curve_entities.h>
#include <kora/es_surface_host.h>
#include <kora/exp.h>
#include <kora/exp_interpart.h>
#include <kora/feature_duals.h>
#include <kora/feature_parms.h>
#include <kora/link_contexts.h>
#include <kora/part.h>
#include <kora/part_structure.h>
#include <kora/reference_entities.h>
#include <kora/sketches.h>
#include <kora/sm.h>
#include <links_info_utils.h>
#include <links_prodint.h>
#include <support/solids_fixture.h>

#include <set>
#include <vector>

namespace Kora::Assy::Linkra {

// Placed in the namespace of InfoUtils, not in the unnamed one below, where no other source file
// could refer to it.
class InfoUtilsTestAccess {
 public:
  static tag_t QvObject(tag_t object) { return InfoUtils::get_qv_object_tag(object); }
  static bool NotSubentity(tag_t candidate, tag_t object) { return InfoUtils::is_not_subentity(candidate, object); }
};

}  // namespace Kora::Assy::Linkra

namespace {

using namespace Kora::Assy::Linkra;

// Product interfaces as a test publishes them: interface tag -> published object.
class TestInterfaces : public ProductInterfaceServices {
 public:
  // Two stores back these answers. The map ties interface tags to the objects they publish, while
  // the set holds members of the interface set that need no interface tag. A test can therefore
  // fill one without the other.
  bool PartHasInterfaceSet(tag_t part) const override { return part == part_; }
  bool InterfaceSetContains(tag_t, tag_t object) const override { return published.count(object) != 0; }
  bool IsInterfaceObject(tag_t tag) const override { return interfaces.count(tag) != 0; }
  bool CanBeProductInterface(tag_t) const override { return true; }
  tag_t GetProductInterfaceOfTag(tag_t object, bool) const override {
    // A reverse lookup by scanning the map in key order. If an object is published twice, as
    // faces[0] is in the counting test, the interface with the smallest tag is returned.
    for (const auto& [interface_tag, target] : interfaces) {
      if (target == object) return interface_tag;
    }
    return NULL_TAG;
  }
  tag_t AskQvTag(tag_t interface_object) const override {
    auto it = interfaces.find(interface_object);
    return it == interfaces.end() ? NULL_TAG : it->second;
  }
  void Publish(tag_t interface_tag, tag_t object) { interfaces[interface_tag] = object; }

  tag_t part_ = NULL_TAG;
  std::map<tag_t, tag_t> interfaces;
  std::set<tag_t> published;  // members of the part's interface set
};

// Wraps the C-style call: starts with an empty list, copies the result into a vector and frees the
// array. With nothing listed the count is 0, so the copy is an empty range even over a null array.
std::vector<tag_t> Subentities(tag_t object, bool include_interfaces, bool faces_only) {
  int count = 0;
  tag_t* array = nullptr;
  InfoUtils::GetSubentities(object, false, &count, &array, include_interfaces, faces_only);
  std::vector<tag_t> out(array, array + count);
  SM_free(array);
  return out;
}

class InfoSubentitiesTest : public solids_fixture::SolidsTest {
 protected:
  void SetUp() override {
    SolidsTest::SetUp();
    solids_ = MakeSolids(MakeBlock(), 1);
    // part_ is set by the base SetUp, so this cannot be done where the member is declared.
    // services_ is a fixture member and outlives the registration that TearDown removes.
    services_.part_ = part_;
    RegisterProductInterfaceServices(&services_);
  }
  void TearDown() override {
    RegisterProductInterfaceServices(nullptr);
    SolidsTest::TearDown();
  }
  // Any live object of the part serves as an interface object's tag.
  tag_t NewInterfaceTag() {
    // The counter gives each expression a name of its own: pi0, pi1 and so on.
    return EXP_create_number_expression(part_, ("pi" + std::to_string(next_++) + "=1").c_str(), {});
  }
  solids_fixture::SolidEntities solids_;
  TestInterfaces services_;
  int next_ = 0;
};

TEST_F(InfoSubentitiesTest, BodyListsFacesThenEdgesAndFaceListsEdges) {
  ASSERT_EQ(solids_.faces.size(), 6u);
  std::vector<tag_t> expected(solids_.faces.begin(), solids_.faces.end());
  EXPECT_EQ(Subentities(solids_.body, true, true), expected);
  // The faces stay in front and the edges follow, so the full list of the block has 6 + 12 = 18
  // entries. The comparison is of vectors, so the order counts as well as the content.
  expected.insert(expected.end(), solids_.edges.begin(), solids_.edges.end());
  EXPECT_EQ(Subentities(solids_.body, true, false), expected);
  // A face of the block is bounded by four edges, and an edge has nothing below it.
  EXPECT_EQ(Subentities(solids_.faces[0], true, false).size(), 4u);
  EXPECT_TRUE(Subentities(solids_.edges[0], true, false).empty());

  // The list is appended to, not reset.
  int count = 1;
  // The array is grown by the callee, so it has to come from the SM allocator and be released
  // through the updated pointer, which may have moved. One entry plus the four edges of the face
  // makes five.
  auto* array = static_cast<tag_t*>(SM_alloc(sizeof(tag_t)));
  array[0] = 77;
  InfoUtils::GetSubentities(solids_.faces[0], false, &count, &array, true, false);
  EXPECT_EQ(count, 5);
  EXPECT_EQ(array[0], 77u);
  SM_free(array);
}

TEST_F(InfoSubentitiesTest, PublishedSubentitiesAreLeftOutUnlessAsked) {
  // Publishing one face removes it from the list when interfaces are not included: 6 - 1 = 5.
  services_.Publish(NewInterfaceTag(), solids_.faces[1]);
  const std::vector<tag_t> faces = Subentities(solids_.body, false, true);
  EXPECT_EQ(faces.size(), 5u);
  EXPECT_EQ(std::count(faces.begin(), faces.end(), solids_.faces[1]), 0);

  // An interface object stands for the object it publishes.
  const tag_t body_interface = NewInterfaceTag();
  services_.Publish(body_interface, solids_.body);
  EXPECT_EQ(InfoUtilsTestAccess::QvObject(body_interface), solids_.body);
  EXPECT_EQ(Subentities(body_interface, true, true).size(), 6u);
  // A published body answers for itself; its faces (one of six published) would say "Partial".
  EXPECT_STREQ(InfoUtils::HasProductInterfaces(solids_.body), "Yes");
}

TEST_F(InfoSubentitiesTest, CoordinateSystemsListTheComponentsOfTheirFeature) {
  const double origin[3] = {0, 0, 0};
  const double frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const double z[3] = {0, 0, 1};
  // One point, three axes and two planes. The list must come back in this array order, so index 4,
  // published below, is the first plane.
  tag_t components[6] = {POINT_create(part_, origin),       DAXIS_create(part_, origin, z),
                         DAXIS_create(part_, origin, z),    DAXIS_create(part_, origin, z),
                         REFPLANE_create(part_, origin, z), REFPLANE_create(part_, origin, z)};
  const tag_t csys = CSYS_create(part_, origin, frame);
  DATUM_CSYS_create_feature(part_, csys, components);
  EXPECT_EQ(Subentities(csys, true, false), std::vector<tag_t>(components, components + 6));
  services_.Publish(NewInterfaceTag(), components[4]);
  std::vector<tag_t> unpublished(components, components + 6);
  unpublished.erase(unpublished.begin() + 4);
  EXPECT_EQ(Subentities(csys, false, false), unpublished);

  // A feature without components, and a coordinate system of no feature, list nothing.
  const tag_t bare = CSYS_create(part_, origin, frame);
  DATUM_CSYS_create_feature(part_, bare, nullptr);
  EXPECT_TRUE(Subentities(bare, true, false).empty());
  EXPECT_TRUE(Subentities(CSYS_create(part_, origin, frame), true, false).empty());
}

TEST_F(InfoSubentitiesTest, SketchesListTheirExpressionsThenTheirCurves) {
  const tag_t sketch = SKETCH_create_sketch(part_, "SKETCH_000");
  const tag_t feature = SKETCH_ask_feature_of_sketch(sketch);
  const double a[3] = {0, 0, 0}, b[3] = {10, 0, 0}, c[3] = {10, 10, 0};
  const tag_t first = CURVE_create_line(part_, a, b), second = CURVE_create_line(part_, b, c);
  SKETCH_add_curve(feature, first, false);
  // The two curves are added with different flags, and the list is expected to hold both.
  SKETCH_add_curve(feature, second, true);
  const tag_t width = EXP_create_number_expression(part_, "width=4", {});
  const tag_t height = EXP_create_number_expression(part_, "height=2", {});
  FREC_set_parms(feature, {width, height});
  EXPECT_EQ(Subentities(sketch, true, false), (std::vector<tag_t>{width, height, first, second}));
  // Only the published curve drops out. The expressions and the other curve keep their places.
  services_.Publish(NewInterfaceTag(), second);
  EXPECT_EQ(Subentities(sketch, false, false), (std::vector<tag_t>{width, height, first}));
}

TEST_F(InfoSubentitiesTest, HasProductInterfacesCountsPublishedFaces) {
  EXPECT_STREQ(InfoUtils::HasProductInterfaces(solids_.body), "No");
  services_.Publish(NewInterfaceTag(), solids_.edges[0]);  // edges never count
  EXPECT_STREQ(InfoUtils::HasProductInterfaces(solids_.body), "No");
  services_.Publish(NewInterfaceTag(), solids_.faces[0]);
  EXPECT_STREQ(InfoUtils::HasProductInterfaces(solids_.body), "Partial");
  // faces[0] gets a second interface here. Faces are counted and not interfaces, so six of six
  // gives "Yes".
  for (tag_t face : solids_.faces) services_.Publish(NewInterfaceTag(), face);
  EXPECT_STREQ(InfoUtils::HasProductInterfaces(solids_.body), "Yes");
  EXPECT_STREQ(InfoUtils::HasProductInterfaces(NULL_TAG), "No");

  // Membership in the interface set is enough on its own: this edge has no interface tag. Asked
  // directly, an edge answers for itself, although a published edge does not count for its body.
  services_.published.insert(solids_.edges[2]);
  EXPECT_TRUE(InfoUtils::IsProductInterfaceTag(solids_.edges[2]));
  EXPECT_STREQ(InfoUtils::HasProductInterfaces(solids_.edges[2]), "Yes");
  EXPECT_FALSE(InfoUtils::IsProductInterfaceTag(solids_.edges[3]));
}

TEST_F(InfoSubentitiesTest, NotSubentityOfItselfOrOfItsOwnElements) {
  // The name is a negation: false means the candidate is the object itself or one of its elements.
  // The relation runs downwards only, so a body is not a subentity of its face, nor a face of an
  // edge.
  EXPECT_FALSE(InfoUtilsTestAccess::NotSubentity(solids_.body, solids_.body));
  EXPECT_FALSE(InfoUtilsTestAccess::NotSubentity(solids_.faces[2], solids_.body));
  EXPECT_FALSE(InfoUtilsTestAccess::NotSubentity(solids_.edges[2], solids_.body));
  EXPECT_TRUE(InfoUtilsTestAccess::NotSubentity(solids_.body, solids_.faces[2]));
  EXPECT_TRUE(InfoUtilsTestAccess::NotSubentity(solids_.faces[0], solids_.edges[0]));
}

TEST_F(InfoSubentitiesTest, InterpartExpressionsOfPartsAndOfTheSession) {
  const tag_t source_part = PART_create("links_source", PART_UNITS_MM);
  const tag_t partial = PART_create("links_partial", PART_UNITS_MM);
  const tag_t source = EXP_create_number_expression(source_part, "length=25", {});
  const tag_t local = EXP_create_number_expression(part_, "local=2", {});
  const tag_t linked = EXP_kf_create_interpart_exp(part_, "width", source);
  // Creating the inter-part expression also makes one cached expression behind it. That one is
  // expected in the list of the part but not in the list of the session.
  const std::vector<tag_t> cached = EXP_kf_ask_cached_exps_of_exp(linked);
  ASSERT_EQ(cached.size(), 1u);
  // Reaches the source by part name inside a formula, mixed with a local term, so a link need not
  // be the whole right-hand side.
  const tag_t twice = EXP_create_number_expression(part_, "twice = 2 * \"links_source\"::length + local", {});
  // A value held under a foreign name without a reference behind it is no link.
  const tag_t held = EXP_create_number_expression(part_, "\"far\"::depth = 3", {});
  const tag_t uses_held = EXP_create_number_expression(part_, "deeper = \"far\"::depth + 1", {});
  const tag_t hidden = EXP_kf_create_interpart_exp(partial, "depth", source);
  // Marked after the link inside it exists. The hidden link is then left out of the session list
  // because its part is not fully loaded.
  PART_set_fully_loaded(partial, false);

  TagSet of_part;
  // local is no link. It is put in first to show that the call adds to the set and does not empty
  // it.
  of_part.insert(local);
  InfoUtils::AskLinkedExps(EXP__ask_exp_part_of_part(part_), of_part);
  EXPECT_EQ(of_part, (TagSet{local, linked, cached[0], twice})) << "added to, each side of a link counted";
  // A null part adds nothing, so the size stays at four.
  InfoUtils::AskLinkedExps(nullptr, of_part);
  EXPECT_EQ(of_part.size(), 4u);

  TagVector session;
  // The opposite rule to AskLinkedExps: this list is replaced, so local must be gone afterwards.
  session.push_back(local);
  InfoUtils::GetIpExpsInSession(session);
  const std::vector<tag_t> expected{linked, twice};
  EXPECT_EQ(std::vector<tag_t>(session.begin(), session.end()), expected);
  // These three were expected to be missing from the lists. The checks confirm that they were
  // created, so their absence is not just a failed creation.
  EXPECT_NE(hidden, NULL_TAG);
  EXPECT_NE(held, NULL_TAG);
  EXPECT_NE(uses_held, NULL_TAG);

  // The formula names the source by part: the link is listed without a reference to resolve,
  // and also once the source part is closed.
  EXP__set_uses_interpart_references(part_, false);
  InfoUtils::GetIpExpsInSession(session);
  EXPECT_EQ(std::vector<tag_t>(session.begin(), session.end()), expected);
  // Switched back on before the unload, so that the closed source part is tested on its own.
  EXP__set_uses_interpart_references(part_, true);
  PART_unload(source_part);
  InfoUtils::GetIpExpsInSession(session);
  EXPECT_EQ(std::vector<tag_t>(session.begin(), session.end()), expected);
  PART_close(partial);
}

}  // namespace
