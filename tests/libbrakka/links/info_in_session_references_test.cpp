// Where an object is used by the loaded parts of the session: the general walk with its special
// referencers, expressions, product interfaces with hidden extracts, groups, and the guards.
#include <es_solids.h>
#include <gtest/gtest.h>
#include <kora/curve_entities.h>
#include <kora/datum_planes.h>
#include <kora/exp.h>
#include <kora/exp_interpart.h>
#include <kora/facet_subbodies.h>
#include <kora/feature_groups.h>
#include <kora/feature_parms.h>
#include <kora/feature_sets.h>
#include <kora/feature_update.h>
#include <kora/features.h>
#include <kora/frec_refs.h>
#include <kora/ip_links.h>
#include <kora/link_sources.h>
#include <kora/mating_conditions.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/part_structure.h>
#include <kora/reference_entities.h>
#include <kora/selection_intent.h>
#include <kora/sketches.h>
#include <kora/sm.h>
#include <links_info_utils.h>
#include <links_prodint.h>
#include <support/group_support.h>
#include <support/solids_fixture.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace Kora::Assy::Linkra;

// Product interfaces as a test publishes them: interface -> published object, and the hidden
// extracts of interfaces.
class TestInterfaces : public ProductInterfaceServices {
 public:
  bool IsInterfaceObject(tag_t tag) const override { return interfaces.count(tag) != 0; }
  bool CanBeProductInterface(tag_t) const override { return true; }
  tag_t GetProductInterfaceOfTag(tag_t object, bool) const override {
    for (const auto& [interface_tag, target] : interfaces) {
      if (target == object) return interface_tag;
    }
    return NULL_TAG;
  }
  tag_t AskQvTag(tag_t interface_object) const override {
    auto it = interfaces.find(interface_object);
    return it == interfaces.end() ? NULL_TAG : it->second;
  }
  tag_t AskExtractFeatureTag(tag_t interface_object, bool) const override {
    auto it = extracts.find(interface_object);
    return it == extracts.end() ? NULL_TAG : it->second;
  }
  std::map<tag_t, tag_t> interfaces;
  std::map<tag_t, tag_t> extracts;
};

constexpr double kOrigin[3] = {0, 0, 0};
constexpr double kEnd[3] = {10, 0, 0};
constexpr double kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

class InSessionReferencesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PART_STRUCTURE_reset();
    IP_reset();
    IP_reset_link_sources();
    RegisterProductInterfaceServices(&services_);
    source_part_ = PART_create("source", PART_UNITS_MM);
    user_part_ = PART_create("user", PART_UNITS_MM);
    other_part_ = PART_create("other", PART_UNITS_MM);
    PART_set_filename_of_part(source_part_, "/parts/source.prt");
    object_ = CURVE_create_line(source_part_, kOrigin, kEnd);
    set_ = OM_create_tag_set();
  }
  void TearDown() override {
    OM_delete_object(set_);
    for (tag_t part : PART_ask_parts()) PART_close(part);
    RegisterProductInterfaceServices(nullptr);
    IP_reset_link_sources();
    IP_reset();
    PART_STRUCTURE_reset();
  }

  // A feature of the part with parameters of the class that takes data from the sources.
  static tag_t Feature(tag_t part, const char* name, Kora::OM::ClassIdentifier parms,
                       const std::vector<tag_t>& sources) {
    const tag_t feature = FREC_create_feature(part, name);
    FREC_create_parms_of_class(feature, parms);
    IP_set_link_sources(feature, sources);
    return feature;
  }
  std::set<tag_t> Walk(tag_t object, bool hidden_members_as_groups = true) {
    InfoUtils::AskWhereReferencedInSession(object, set_, true, true, true, false, false, hidden_members_as_groups);
    const std::vector<tag_t> members = set_->Members();
    return {members.begin(), members.end()};
  }

  TestInterfaces services_;
  tag_t source_part_ = NULL_TAG, user_part_ = NULL_TAG, other_part_ = NULL_TAG, object_ = NULL_TAG;
  Kora::OM::Set* set_ = nullptr;
};

TEST_F(InSessionReferencesTest, GeneralWalkReportsUsersAndResolvesSpecialReferencers) {
  const tag_t linked = Feature(user_part_, "LINKED_CURVE(1)", Kora::EXTRACT_curve_parmsClassId, {object_});
  // A point on the object is never reported itself: the point features built on it are.
  const tag_t point = POINT_create(source_part_, kOrigin);
  IP_set_link_sources(point, {object_});
  const tag_t point_feature = Feature(user_part_, "POINT(2)", Kora::EXTRACT_parmsClassId, {point});
  // A datum plane on the object stands for the mirror-body features that use it ...
  const tag_t mirrored_plane = DPLANE_create(source_part_, kOrigin, kIdentity);
  IP_set_link_sources(mirrored_plane, {object_});
  const tag_t mirror = Feature(user_part_, "MIRROR_BODY(3)", Kora::MODL_mirror_body_parmsClassId, {mirrored_plane});
  // ... while a datum plane nothing mirrors about is reported like any other user.
  const tag_t plain_plane = DPLANE_create(source_part_, kOrigin, kIdentity);
  IP_set_link_sources(plain_plane, {object_});
  // Users in a partially loaded part never count.
  const tag_t far_user = Feature(other_part_, "LINKED_CURVE(4)", Kora::EXTRACT_curve_parmsClassId, {object_});
  PART_set_fully_loaded(other_part_, false);

  EXPECT_TRUE(InfoUtils::AskWhereReferencedInSession(object_, set_, true, true, true, false, false, true));
  const std::set<tag_t> expected = {linked, point_feature, mirror, plain_plane};
  EXPECT_EQ(Walk(object_), expected);
  EXPECT_EQ(Walk(object_).count(far_user), 0u);
  EXPECT_EQ(Walk(object_).count(point), 0u);
}

TEST_F(InSessionReferencesTest, HiddenMembersOfFeatureGroupsAreReportedAsTheirGroup) {
  const tag_t shown = Feature(user_part_, "LINKED_CURVE(1)", Kora::EXTRACT_curve_parmsClassId, {object_});
  const tag_t hidden = Feature(user_part_, "LINKED_CURVE(2)", Kora::EXTRACT_curve_parmsClassId, {object_});
  const tag_t set = FSET_create_feature_set(user_part_, "SET(3)", {shown, hidden}, {hidden});
  // A member that is shown answers for itself.
  EXPECT_EQ(Walk(object_), (std::set<tag_t>{shown, set}));
  EXPECT_EQ(Walk(object_, false), std::set<tag_t>{shown});
}

TEST_F(InSessionReferencesTest, ExpressionsAreUsedByRightHandSideExpressionsOfOtherLoadedParts) {
  const tag_t length = EXP_create_number_expression(source_part_, "length=25", {});
  const tag_t user = EXP_kf_create_interpart_exp(user_part_, "width", length);
  // An expression of its own part and the cached copy are intermediate steps, never reported.
  EXP_create_number_expression(source_part_, "twice=length*2", {});
  EXPECT_EQ(Walk(length), std::set<tag_t>{user});

  // A feature whose parameters take the expression uses it, in the expression's own part too.
  const tag_t measure = Feature(source_part_, "MEASURE(1)", Kora::MEASURE_FEATURE_PARMSClassId, {length});
  EXPECT_EQ(Walk(length), (std::set<tag_t>{user, measure}));

  PART_set_fully_loaded(user_part_, false);
  EXPECT_EQ(Walk(length), std::set<tag_t>{measure});
}

TEST_F(InSessionReferencesTest, ACachedCopyLeadsToUsersOnlyThroughVersionedObjects) {
  const tag_t length = EXP_create_number_expression(source_part_, "length=25", {});
  const tag_t user = EXP_kf_create_interpart_exp(user_part_, "width", length);
  const tag_t cached = EXP_kf_ask_cached_exps_of_exp(user)[0];
  // The copy is also held by the parameters of a feature of another part, which are no versioned
  // object: through them alone the copy leads nowhere.
  const tag_t measure = Feature(other_part_, "MEASURE(1)", Kora::MEASURE_FEATURE_PARMSClassId, {cached});
  EXPECT_EQ(Walk(length), (std::set<tag_t>{user, measure}));
  ASSERT_EQ(EXP_delete_expression(user), 0);
  EXPECT_EQ(Walk(length), std::set<tag_t>{});
}

TEST_F(InSessionReferencesTest, WithoutProductInterfacesTheKindOfAnObjectDecidesWhetherItsUsersCount) {
  // A session without product interfaces still tells a publishable kind from another.
  RegisterProductInterfaceServices(nullptr);
  const tag_t length = EXP_create_number_expression(source_part_, "length=25", {});
  const tag_t user = EXP_kf_create_interpart_exp(user_part_, "width", length);
  EXPECT_EQ(Walk(length), std::set<tag_t>{user});
  EXPECT_TRUE(GetProductInterfaceServices().CanBeProductInterface(object_));
  EXPECT_FALSE(GetProductInterfaceServices().CanBeProductInterface(NULL_TAG));
}

TEST_F(InSessionReferencesTest, InterfacesAnswerForTheirObjectAndFirstForTheirHiddenExtract) {
  const tag_t linked = Feature(user_part_, "LINKED_CURVE(1)", Kora::EXTRACT_curve_parmsClassId, {object_});
  const tag_t length = EXP_create_number_expression(source_part_, "length=25", {});
  const tag_t user = EXP_kf_create_interpart_exp(user_part_, "width", length);
  // Any live object of the part serves as the interface object's tag.
  const tag_t interface_object = EXP_create_number_expression(source_part_, "pio=1", {});
  services_.interfaces[interface_object] = object_;
  services_.extracts[interface_object] = length;
  EXPECT_EQ(Walk(interface_object), (std::set<tag_t>{linked, user}));
}

TEST_F(InSessionReferencesTest, AnObjectWhoseFeatureCarriesAnInterfaceIsUsedByFeaturesOnly) {
  const tag_t csys = CSYS_create(source_part_, kOrigin, kIdentity);
  const tag_t maker = DATUM_CSYS_create_feature(source_part_, csys, nullptr);
  const tag_t linked = Feature(user_part_, "LINKED_CSYS(2)", Kora::DATUM_extract_parmsClassId, {csys});
  const tag_t plane = DPLANE_create(source_part_, kOrigin, kIdentity);
  IP_set_link_sources(plane, {csys});
  // An interface publishing the feature leaves every user in.
  services_.interfaces[EXP_create_number_expression(source_part_, "pio=1", {})] = maker;
  EXPECT_EQ(Walk(csys), (std::set<tag_t>{maker, linked, plane}));
  // The feature carrying an interface object of its own: only features use the object.
  FREC_set_prod_int_object_tag(maker, EXP_create_number_expression(source_part_, "own_pio=1", {}));
  EXPECT_EQ(Walk(csys), (std::set<tag_t>{maker, linked}));
}

TEST_F(InSessionReferencesTest, MatingConditionsFacetSubbodiesAndCollectorsAreNotUsersThemselves) {
  const tag_t assembly = PART_create("assembly", PART_UNITS_MM);
  OCC_create_mating_condition(assembly, {object_});
  FACET_create_subbody(user_part_, object_);
  // A collector stands for the linked feature that collects through it.
  const tag_t collector = SC_create_collector(user_part_, {object_});
  const tag_t linked = FREC_create_feature(user_part_, "LINKED_CURVE(1)");
  FREC_create_parms_of_class(linked, Kora::EXTRACT_curve_parmsClassId);
  FREC_link_facts_s facts;
  facts.interpart = facts.parms_linked = true;
  FREC_set_link_facts(linked, facts);
  SC_add_selection_to_feature(linked, collector);
  EXPECT_EQ(Walk(object_), std::set<tag_t>{linked});

  // A curve of a section is used by the features of other parts that take the section.
  const tag_t sorted = SC_create_sorted_collector(source_part_, {object_});
  const tag_t section = SC_create_section(source_part_, {SC_create_collector_use(sorted)});
  const tag_t swept = Feature(user_part_, "SWEEP(2)", Kora::MEASURE_FEATURE_PARMSClassId, {});
  SC_add_selection_to_feature(swept, section);
  const tag_t local = Feature(source_part_, "SWEEP(3)", Kora::MEASURE_FEATURE_PARMSClassId, {});
  SC_add_selection_to_feature(local, section);
  EXPECT_EQ(Walk(object_), (std::set<tag_t>{linked, swept}));
}

TEST_F(InSessionReferencesTest, GroupsAnswerForTheirMembers) {
  const tag_t second = CURVE_create_line(source_part_, kEnd, kOrigin);
  const tag_t first_user = Feature(user_part_, "LINKED_CURVE(1)", Kora::EXTRACT_curve_parmsClassId, {object_});
  const tag_t second_user = Feature(user_part_, "LINKED_CURVE(2)", Kora::EXTRACT_curve_parmsClassId, {second});
  const tag_t group = MakeGroup(source_part_, "CURVES");
  GROUP_add_member(group, object_);
  GROUP_add_member(group, second);
  // Holding the members makes the group no user of them.
  EXPECT_EQ(Walk(object_), std::set<tag_t>{first_user});
  EXPECT_EQ(Walk(group), (std::set<tag_t>{first_user, second_user}));
}

TEST_F(InSessionReferencesTest, NothingIsAnsweredForNoObjectNoSetOrAPartlyLoadedPart) {
  Feature(user_part_, "LINKED_CURVE(1)", Kora::EXTRACT_curve_parmsClassId, {object_});
  EXPECT_FALSE(InfoUtils::AskWhereReferencedInSession(object_, nullptr, true, true, true, false, false, true));

  // The handle form answers for the object the handle names.
  char* handle = InfoUtils::GetObjectHandle(object_);
  ASSERT_NE(handle, nullptr);
  EXPECT_TRUE(InfoUtils::AskWhereReferencedInSession(handle, set_, true, true, true, false, false, true));
  SM_free(handle);

  // Earlier results are emptied out whatever the answer.
  EXPECT_FALSE(InfoUtils::AskWhereReferencedInSession(NULL_TAG, set_, true, true, true, false, false, true));
  EXPECT_EQ(OM_sizeof_set(set_), 0);
  OM_insert_into_tag_set(set_, object_);
  EXPECT_FALSE(InfoUtils::AskWhereReferencedInSession("", set_, true, true, true, false, false, true));
  EXPECT_EQ(OM_sizeof_set(set_), 0);

  PART_set_fully_loaded(source_part_, false);
  EXPECT_FALSE(InfoUtils::AskWhereReferencedInSession(object_, set_, true, true, true, false, false, true));
  EXPECT_EQ(OM_sizeof_set(set_), 0);
}

}  // namespace

namespace {

using namespace Kora::Assy::Linkra;

// Faces and bodies of a solid in the work part, used by features of another part.
class InSessionReferencesOfSolidsTest : public solids_fixture::SolidsTest {
 protected:
  void SetUp() override {
    SolidsTest::SetUp();
    IP_reset_link_sources();
    RegisterProductInterfaceServices(&services_);
    solids_ = MakeSolids(MakeBlock(), 1);
    user_part_ = PART_create("user", PART_UNITS_MM);
    set_ = OM_create_tag_set();
  }
  void TearDown() override {
    OM_delete_object(set_);
    PART_close(user_part_);
    RegisterProductInterfaceServices(nullptr);
    IP_reset_link_sources();
    SolidsTest::TearDown();
  }
  static tag_t Linked(tag_t part, const char* name, const std::vector<tag_t>& sources) {
    const tag_t feature = FREC_create_feature(part, name);
    FREC_create_parms_of_class(feature, Kora::EXTRBDY_feature_parmsClassId);
    IP_set_link_sources(feature, sources);
    return feature;
  }
  std::set<tag_t> Walk(tag_t object, bool product_interface_filter) {
    InfoUtils::AskWhereReferencedInSession(object, set_, true, product_interface_filter, true, false, false, true);
    const std::vector<tag_t> members = set_->Members();
    return {members.begin(), members.end()};
  }

  TestInterfaces services_;
  solids_fixture::SolidEntities solids_;
  tag_t user_part_ = NULL_TAG;
  Kora::OM::Set* set_ = nullptr;
};

TEST_F(InSessionReferencesOfSolidsTest, FacesAreUsedByFeaturesOfOtherPartsOnly) {
  const tag_t linked = Linked(user_part_, "LINKED_FACE(1)", {solids_.faces[0]});
  Linked(part_, "OFFSET_FACE(2)", {solids_.faces[0]});
  EXPECT_EQ(Walk(solids_.faces[0], true), std::set<tag_t>{linked});
}

TEST_F(InSessionReferencesOfSolidsTest, EdgesAreUsedThroughTheTracksOfSectionsOfOtherParts) {
  const tag_t edge = solids_.edges[0];
  const tag_t section = SC_create_section(part_, {});
  SC_create_track(section, EREF_create_eref(ES_solid_ask_gemkor_tag(edge), edge, NULL_TAG));
  const tag_t swept = Linked(user_part_, "SWEEP(1)", {});
  SC_add_selection_to_feature(swept, section);
  const tag_t local = Linked(part_, "SWEEP(2)", {});
  SC_add_selection_to_feature(local, section);
  EXPECT_EQ(Walk(edge, true), std::set<tag_t>{swept});
}

// Without product interfaces no face or edge is published, nor is its body: among the sources of a
// link, a face or an edge of a body stands for the body.
TEST_F(InSessionReferencesOfSolidsTest, WithoutInterfacesAFaceOrEdgeAmongTheSourcesReplacesItsBody) {
  const ProductInterfaceServices session;
  for (const tag_t piece : {solids_.faces[0], solids_.edges[0]}) {
    std::set<tag_t> sources{solids_.body, piece};
    session.ReduceLinkedSourcesSet(&sources);
    EXPECT_EQ(sources, std::set<tag_t>{piece});
  }
  std::set<tag_t> body_only{solids_.body};
  session.ReduceLinkedSourcesSet(&body_only);
  EXPECT_EQ(body_only, std::set<tag_t>{solids_.body});
  session.ReduceLinkedSourcesSet(nullptr);
}

TEST_F(InSessionReferencesOfSolidsTest, BodiesDescendToTheirFacesLeavingOutPublishedOnes) {
  const tag_t on_plain_face = Linked(user_part_, "LINKED_FACE(1)", {solids_.faces[0]});
  const tag_t on_published_face = Linked(user_part_, "LINKED_FACE(2)", {solids_.faces[1]});
  services_.interfaces[EXP_create_number_expression(part_, "pio=1", {})] = solids_.faces[1];
  EXPECT_EQ(Walk(solids_.body, true), std::set<tag_t>{on_plain_face});
  EXPECT_EQ(Walk(solids_.body, false), (std::set<tag_t>{on_plain_face, on_published_face}));
  // Asked directly, the published face answers for its users.
  EXPECT_EQ(Walk(solids_.faces[1], true), std::set<tag_t>{on_published_face});
}

TEST_F(InSessionReferencesOfSolidsTest, UsersReachingAPublishedBodyOnlyThroughItsPublishedFacesAreLeftOut) {
  services_.interfaces[EXP_create_number_expression(part_, "body_pio=1", {})] = solids_.body;
  services_.interfaces[EXP_create_number_expression(part_, "face_pio=1", {})] = solids_.faces[1];
  const tag_t whole = Linked(user_part_, "LINKED_BODY(1)", {solids_.body});
  const tag_t with_plain_face = Linked(user_part_, "LINKED_BODY(2)", {solids_.body, solids_.faces[0]});
  const tag_t with_published_face = Linked(user_part_, "LINKED_BODY(3)", {solids_.body, solids_.faces[1]});
  EXPECT_EQ(Walk(solids_.body, true), (std::set<tag_t>{whole, with_plain_face}));
  EXPECT_EQ(Walk(solids_.body, false), (std::set<tag_t>{whole, with_plain_face, with_published_face}));
}

}  // namespace
