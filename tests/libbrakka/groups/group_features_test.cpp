// Features and booleans that use a group: booleans of each parameter class, users through
// collectors, the sheet-metal module's own features and dynamic-extract controllers, legacy
// booleans dropping a group, and legacy finish symbols among the members.
#include <kora/boolean_features.h>
#include <kora/dynamic_extract.h>
#include <kora/features.h>
#include <kora/located_entities.h>
#include <kora/selection_intent.h>
#include <kora/sheet_metal.h>

#include "groups_fixture.h"

namespace records_test {
namespace {

// Keeps the order and any duplicates of the list, so the expectations below check order as well.
// Each pointer is dereferenced, so a null entry is not allowed.
std::vector<tag_t> Tags(const std::vector<Kora::OM::Object*>& objects) {
  std::vector<tag_t> out;
  for (Kora::OM::Object* o : objects) out.push_back(o->askTag());
  return out;
}

class GroupFeatures : public GroupsFixture {
 protected:
  // The roots that a test made through PART_create_sbsm_module_root are reset first; the base
  // class teardown runs last.
  void TearDown() override {
    SBSM_reset_module_roots();
    GroupsFixture::TearDown();
  }
  // Line(9) is the target in each of these booleans, so no test should use that line as a tool or
  // a member.
  tag_t Boolean(const char* parms_class, std::vector<tag_t> tools) {
    return FREC_create_boolean_feature(part_, "UNITE", OM_lookup_class(parms_class), Line(9), tools);
  }
  // The list starts with a null entry on purpose: the query has to replace what the caller passes
  // in. If it only appended, Tags would dereference the null.
  std::vector<tag_t> Booleans(tag_t group, int depth) {
    std::vector<Kora::OM::Object*> features{nullptr};
    GROUP_is_refered_by_boolean(group, depth, features);
    return Tags(features);
  }
  std::vector<tag_t> Users(tag_t group) {
    std::vector<Kora::OM::Object*> features;
    GROUP_ask_all_referencing_frecs(group, GROUP_REFERENCE_GROUP, features);
    return Tags(features);
  }
};

TEST_F(GroupFeatures, EachBooleanParameterClassMakesTheFeatureABoolean) {
  // Each class gets a new group, so the expected list holds just the one boolean made in that
  // round.
  for (const char* parms_class :
       {"Kora::META_PARMS", "Kora::BOOLEAN_COPY_BODIES_parms", "Kora::ModlFeature::BooleanParameters"}) {
    const tag_t g = Group({Line(0)});
    const tag_t boolean = Boolean(parms_class, {Line(1), g});
    std::vector<Kora::OM::Object*> features;
    EXPECT_TRUE(GROUP_is_refered_by_boolean(g, GROUP_REFERENCE_GROUP, features)) << parms_class;
    EXPECT_EQ(Tags(features), std::vector<tag_t>{boolean}) << parms_class;
  }
  const tag_t g = Group({Line(0)});
  FREC_create_feature(part_, "EXTRUDE", {g});
  EXPECT_TRUE(Booleans(g, GROUP_REFERENCE_GROUP).empty()) << "a feature of another kind is no boolean";
  // The feature class is passed where the other calls pass a parameter class, and there is no
  // target; the call must throw and not return a feature.
  EXPECT_THROW(FREC_create_boolean_feature(part_, "UNITE", Kora::FREC_featureClassId, NULL_TAG, {g}),
               Kora::Error::Exception);
}

TEST_F(GroupFeatures, BooleansOfHoldersAndThroughCollectors) {
  const tag_t g = Group({Line(0)});
  const tag_t holder = Group({g});
  const tag_t of_holder = Boolean("Kora::ModlFeature::BooleanParameters", {holder});
  // A boolean that takes the group through a collector in its selection.
  const tag_t through_collector = Boolean("Kora::BOOLEAN_COPY_BODIES_parms", {});
  // The boolean was made without tools, so the collector is its only path to g.
  SC_add_selection_to_feature(through_collector, SC_create_collector(part_, {g}));
  EXPECT_EQ(Booleans(g, GROUP_REFERENCE_GROUP), std::vector<tag_t>{through_collector});
  // From g the search goes up to holder, and from holder in the next check it goes down to g. Both
  // find the same two booleans, but those of the group asked about come first, so the order is
  // reversed.
  EXPECT_EQ(Booleans(g, GROUP_REFERENCE_WITH_HOLDERS), (std::vector<tag_t>{through_collector, of_holder}));
  EXPECT_EQ(Booleans(holder, GROUP_REFERENCE_WITH_SUBGROUPS), (std::vector<tag_t>{of_holder, through_collector}));
  EXPECT_EQ(Users(g), std::vector<tag_t>{through_collector}) << "a collector's feature is a user too";
}

TEST_F(GroupFeatures, SheetMetalFeaturesAndDynamicExtractsAreNoUsers) {
  const tag_t g = Group({Line(0)});
  const tag_t user = FREC_create_feature(part_, "EXTRUDE", {g});
  const tag_t flat_pattern = FREC_create_feature(part_, "FLAT_PATTERN", {g});
  // Listing flat_pattern as an internal feature of the module root is what sets it apart from the
  // extrude, which takes g in the same way.
  PART_create_sbsm_module_root(part_)->AddInternalFeature(flat_pattern);
  const tag_t client = FREC_create_feature(part_, "CLIENT", {g});
  const tag_t controller = DE_create_controller_feature(part_, client, {g}, {});
  const tag_t client_user = FREC_create_feature(part_, "CLIENT_USER", {g, client});
  // All the features here were given g directly. client_user stays although it also takes client,
  // so being left out does not pass on to features further down.
  EXPECT_EQ(Users(g), (std::vector<tag_t>{user, client_user}))
      << "the module's own feature, the controller and its client are left out";
  EXPECT_TRUE(DE_IsControllerFeature(controller));
}

TEST_F(GroupFeatures, AControllerLeadsToTheBooleansOfWhatItStandsFor) {
  const tag_t g = Group({Line(0)});
  const tag_t copy = Group({Line(1)});
  const tag_t boolean = Boolean("Kora::ModlFeature::BooleanParameters", {copy});
  // The boolean has only copy as a tool. The controller links g to copy, and that link is how a
  // query for g arrives at the boolean.
  DE_create_controller_feature(part_, boolean, {g}, {copy});
  EXPECT_EQ(Booleans(g, GROUP_REFERENCE_GROUP), std::vector<tag_t>{boolean});
  // Controllers that stand for one another end.
  const tag_t other = FREC_create_feature(part_, "OTHER");
  // The second controller leads from copy back to g, which closes a loop g, copy, g. The query
  // must still end and list the boolean once.
  DE_create_controller_feature(part_, other, {copy}, {g});
  EXPECT_EQ(Booleans(g, GROUP_REFERENCE_GROUP), std::vector<tag_t>{boolean});
}

TEST_F(GroupFeatures, LegacyBooleansDropTheGroupsGiven) {
  const tag_t g = Group({Line(0)});
  const tag_t h = Group({Line(1)});
  const tag_t tool = Line(2);
  const tag_t legacy = Boolean("Kora::META_PARMS", {g, tool, h});
  const tag_t current = Boolean("Kora::ModlFeature::BooleanParameters", {g});
  // The rest of the test has a meaning only if this parameter class gives a legacy feature, so it
  // stops here otherwise.
  ASSERT_TRUE(FREC_is_a_meta_frec(legacy));
  // Both groups go in one call, from either side of the line: {g, tool, h} becomes {tool}.
  GROUP_remove_reference_from_meta_frecs({g, h});
  EXPECT_EQ(FREC_ask_boolean_tools(legacy), std::vector<tag_t>{tool});
  EXPECT_EQ(FREC_ask_boolean_tools(current), std::vector<tag_t>{g}) << "only legacy booleans let go";
  EXPECT_EQ(Booleans(g, GROUP_REFERENCE_GROUP), std::vector<tag_t>{current});
}

TEST_F(GroupFeatures, LegacyFinishSymbolsAmongTheMembers) {
  const double origin[3] = {0, 0, 0};
  const tag_t note = ANNOT_create_note(part_, origin);
  const tag_t symbol = ANN_FINISH_create_legacy_symbol(part_, origin);
  EXPECT_FALSE(GROUP_DoesGroupHaveLegacySFS(Group({Line(0), note})));
  // The symbol is the second member, after a note that does not count, so the search has to look
  // past the first entry.
  EXPECT_TRUE(GROUP_DoesGroupHaveLegacySFS(Group({note, symbol})));
  EXPECT_FALSE(GROUP_DoesGroupHaveLegacySFS(Group({Group({symbol})}))) << "only direct members count";
  EXPECT_FALSE(GROUP_DoesGroupHaveLegacySFS(NULL_TAG));
}

}  // namespace
}  // namespace records_test
