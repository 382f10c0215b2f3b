// The modeller's children of an object, dynamic-extract controllers seen from their client, the
// sheet-metal roots of parts and legacy booleans letting go of a tool.
#include <kora/boolean_features.h>
#include <kora/cm_children.h>
#include <kora/dynamic_extract.h>
#include <kora/features.h>
#include <kora/selection_intent.h>
#include <kora/sheet_metal.h>
#include <support/records_fixture.h>

namespace records_test {
namespace {

// Sheet-metal roots are kept apart from the fixture's own records, so they are reset after each
// test before the base fixture takes its parts down.
class FeatureUsers : public RecordsFixture {
 protected:
  void TearDown() override {
    SBSM_reset_module_roots();
    RecordsFixture::TearDown();
  }
};

TEST_F(FeatureUsers, ChildrenByExactClassOrWithSubclasses) {
  const tag_t object = NewEntity();
  const tag_t plain = FREC_create_feature(part_, "PLAIN", {object});
  // The object is named here as a tool in the boolean's parameters and not as a body of the
  // feature, and it must be found by that way too.
  const tag_t boolean = FREC_create_boolean_feature(part_, "UNITE", Kora::META_PARMSClassId, NULL_TAG, {object});
  const tag_t collector = SC_create_collector(part_, {object});
  const tag_t cut = ACUT_create_feature(part_, {object}, {});
  std::set<tag_t> children;
  // With false only features of exactly this class count, which leaves the cut out. With true the
  // derived classes come in and the cut joins the other two.
  CM_ask_children_by_class(object, Kora::FREC_featureClassId, false, children);
  EXPECT_EQ(children, (std::set<tag_t>{plain, boolean})) << "a feature whose parameters name it is its child";
  CM_ask_children_by_class(object, Kora::FREC_featureClassId, true, children);
  EXPECT_EQ(children, (std::set<tag_t>{plain, boolean, cut})) << "a cut is a feature of a derived class";
  // The set is cleared before another class is asked for, so that the features found above cannot
  // mix with the collectors.
  children.clear();
  CM_ask_children_by_class(object, Kora::SC_collectorClassId, false, children);
  EXPECT_EQ(children, std::set<tag_t>{collector});
  // This boolean has no tools, so the collector is its only tie. An object that is not a collector
  // has no such users.
  const tag_t user = FREC_create_boolean_feature(part_, "UNITE", Kora::META_PARMSClassId, NULL_TAG, {});
  SC_add_selection_to_feature(user, collector);
  EXPECT_EQ(CM_ask_features_using_sc(collector), std::vector<tag_t>{user});
  EXPECT_TRUE(CM_ask_features_using_sc(object).empty());
}

TEST_F(FeatureUsers, ControllersSeenFromEitherEnd) {
  const tag_t a = NewEntity(), b = NewEntity(), b_copy = NewEntity();
  const tag_t client = FREC_create_feature(part_, "CLIENT");
  // The two lists are matched by position: a goes with a null copy and b with b_copy. A null copy
  // means that the entity stands for itself, so asking for a gives a back.
  const tag_t controller = DE_create_controller_feature(part_, client, {a, b}, {NULL_TAG, b_copy});
  EXPECT_EQ(DE_GetTheAssociatedEntityFromClientOrController(controller, 0, a), a) << "the object itself";
  EXPECT_EQ(DE_GetTheAssociatedEntityFromClientOrController(controller, 0, b), b_copy);
  // With 1 the tag is taken as the client and its controller is looked up first. With 0 the tag
  // must itself be the controller, so the client then gives a null tag.
  EXPECT_EQ(DE_GetTheAssociatedEntityFromClientOrController(client, 1, b), b_copy);
  EXPECT_EQ(DE_GetTheAssociatedEntityFromClientOrController(client, 0, b), NULL_TAG) << "the client is no controller";
  EXPECT_EQ(DE_GetTheAssociatedEntityFromClientOrController(controller, 0, client), NULL_TAG);
  EXPECT_FALSE(DE_IsControllerFeature(client));
  // One entity against two copies cannot be paired, so the controller is refused. The next line
  // passes a plain entity where the client feature belongs.
  EXPECT_EQ(ErrorCodeOf([&] { DE_create_controller_feature(part_, client, {a}, {a, b}); }), DE_ERR_BAD_CONTROLLER);
  EXPECT_EQ(ErrorCodeOf([&] { DE_create_controller_feature(part_, a, {a}, {}); }), DE_ERR_BAD_CONTROLLER);
}

TEST_F(FeatureUsers, SheetMetalRootsBelongToTheirPart) {
  // Asking does not create a root. Creating twice gives back the same one, so callers can share
  // it.
  EXPECT_EQ(PART_ask_sbsm_module_root(part_), nullptr);
  Kora::SheetMetal::ModuleRoot* root = PART_create_sbsm_module_root(part_);
  EXPECT_EQ(PART_create_sbsm_module_root(part_), root);
  const tag_t internal = FREC_create_feature(part_, "FLAT_PATTERN"), other = FREC_create_feature(part_, "EXTRUDE");
  root->AddInternalFeature(internal);
  std::set<tag_t> features{internal, other};
  // The filter works on the set in place and takes out the features added to the root as internal,
  // so only other is left.
  root->FilterFeaturesUsingGroup(NewEntity(), features);
  EXPECT_EQ(features, std::set<tag_t>{other});
  // A second part is used so that part_ stays open for the fixture to take down.
  const tag_t closing = NewPart("sheet", 1);
  PART_create_sbsm_module_root(closing);
  PART_close(closing);
  EXPECT_EQ(PART_ask_sbsm_module_root(closing), nullptr) << "a closed part takes its root";
  EXPECT_EQ(ErrorCodeOf([&] { PART_create_sbsm_module_root(closing); }), PART_ERR_NOT_A_PART);
}

TEST_F(FeatureUsers, ALegacyBooleanLetsGoOfOneTool) {
  const tag_t keep = NewEntity(), drop = NewEntity();
  const tag_t legacy = FREC_create_boolean_feature(part_, "UNITE", Kora::META_PARMSClassId, NULL_TAG, {keep, drop});
  // The parameters are reached through an interface they may not implement, so the cast must be
  // checked before use.
  auto* parms = dynamic_cast<Kora::ModlUtils::ILegacyBooleanGroup*>(FREC_ask_parms_of_frec(legacy));
  ASSERT_NE(parms, nullptr);
  // Removing an entity that is not a tool changes nothing, so after both calls just drop is gone
  // and {keep} remains.
  parms->RemoveLegacyBooleanGroup(NewEntity());
  parms->RemoveLegacyBooleanGroup(drop);
  EXPECT_EQ(FREC_ask_boolean_tools(legacy), std::vector<tag_t>{keep});
  OM_delete_object_of_tag(keep);
  EXPECT_TRUE(FREC_ask_boolean_tools(legacy).empty()) << "a deleted tool leaves the list";
}

}  // namespace
}  // namespace records_test
