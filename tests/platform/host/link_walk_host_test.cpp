// What the host answers the walks over a part's links: feature sets and hidden members, part-module
// groups, delete stubs, foreign part files and names, and a part's PMI objects that link elsewhere.
#include <gtest/gtest.h>
#include <kora/annot.h>
#include <kora/annot_link_manager.h>
#include <kora/cm_modelling.h>
#include <kora/delete_stubs.h>
#include <kora/error.h>
#include <kora/exp.h>
#include <kora/exp_foreign_parts.h>
#include <kora/feature_groups.h>
#include <kora/feature_sets.h>
#include <kora/features.h>
#include <kora/foreign_file_types.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/part_file.h>
#include <kora/rm.h>
#include <kora/sm.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Checks what the host answers when a part's links are walked: owners and hidden members of sets,
// the delete stub, native names of foreign files, PMI objects linked to other parts, and parts
// found by name. Each test builds features, entities or expressions in the fixture's part, and in
// a second part where a link must cross, then compares the answers before and after a change.
// Refusals are read through CodeOf, which returns the code of a thrown Kora exception and 0 when
// the body throws nothing; other exception types pass through it.
int CodeOf(const std::function<void()>& body) {
  try {
    body();
  } catch (const Kora::Error::Exception& error) {
    return error.askCode();
  }
  return 0;
}

class LinkWalkHostTest : public ::testing::Test {
 protected:
  void SetUp() override { part_ = PART_create("walks", PART_UNITS_MM); }
  // The annotation module and the foreign file types are set up without naming a part, so they are
  // reset separately from closing the parts. All open parts are closed, since some tests create a
  // second one.
  void TearDown() override {
    ANNOT_stop_module();
    QY_clear_foreign_file_types();
    for (tag_t part : PART_ask_parts()) PART_close(part);
  }
  tag_t part_ = NULL_TAG;
};

TEST_F(LinkWalkHostTest, FeatureSetsTellTheirHiddenMembersFromPlainGroups) {
  const tag_t a = FREC_create_feature(part_, "A"), b = FREC_create_feature(part_, "B");
  const tag_t c = FREC_create_feature(part_, "C"), loose = FREC_create_feature(part_, "LOOSE");
  // The last list names the members to hide. b is in both lists and becomes a hidden member; loose
  // is only in the last, so it ends up neither hidden nor a member.
  const tag_t set = FSET_create_feature_set(part_, "SET", {a, b}, {b, loose});  // only members can hide
  const tag_t group = FSET_create_feature_group(part_, "GROUP", {c});
  // of_group is narrower than member: it holds for members of a plain group but not of a feature
  // set. owner covers both, so a has member true, of_group false and owner set.
  struct Case {
    tag_t feature;
    bool member, of_group, hidden;
    tag_t owner;
  };
  const Case cases[] = {{a, true, false, false, set},
                        {b, true, false, true, set},
                        {c, true, true, false, group},
                        {loose, false, false, false, NULL_TAG}};
  for (const Case& k : cases) {
    EXPECT_EQ(FSET_frec_is_a_member(k.feature), k.member) << k.feature;
    EXPECT_EQ(FSET_FrecIsMemberOfFeatureGroup(k.feature), k.of_group) << k.feature;
    EXPECT_EQ(FSET_frec_is_a_hidden_member(k.feature), k.hidden) << k.feature;
    EXPECT_EQ(FSET_frec_ask_group_of_member(k.feature), k.owner) << k.feature;
  }
  EXPECT_TRUE(FSET_frec_is_a_group(set));
  EXPECT_TRUE(FSET_frec_is_a_group(group));
  EXPECT_FALSE(FSET_frec_is_a_group(a));

  EXPECT_FALSE(FSET_IsPartModuleFeature(group));
  FSET_set_part_module_feature(group, true);
  EXPECT_TRUE(FSET_IsPartModuleFeature(group));
  // Marking a feature that is no group is ignored without an exception, which the next check
  // confirms.
  FSET_set_part_module_feature(a, true);  // no group: nothing to mark
  EXPECT_FALSE(FSET_IsPartModuleFeature(a));

  // The facts go with the set; a new group on its members is a plain group again.
  OM_delete_object_of_tag(set);
  // Deleting the set leaves its members alive, so b can be asked about and grouped again.
  EXPECT_FALSE(FSET_frec_is_a_hidden_member(b));
  FSET_create_feature_group(part_, "AGAIN", {b});
  EXPECT_TRUE(FSET_FrecIsMemberOfFeatureGroup(b));
  EXPECT_FALSE(FSET_frec_is_a_hidden_member(b));
}

TEST_F(LinkWalkHostTest, TheDeleteStubFeatureIsMadeOnceAndHoldsWhatItRecords) {
  const CM_part_s modelling{part_};
  // Asking never makes the stub; only recording does. A null modelling part is answered with a
  // null tag.
  EXPECT_EQ(DELETE_CM_ask_delete_stub_frec(&modelling), NULL_TAG);
  EXPECT_EQ(DELETE_CM_ask_delete_stub_frec(nullptr), NULL_TAG);
  const tag_t gone = FREC_create_feature(part_, "GONE"), kept = FREC_create_feature(part_, "KEPT");
  const tag_t stub = DELETE_CM_record_deleted_object(part_, gone);
  // Recording a null object still returns the stub, the same one as before, so a caller can obtain
  // it this way without naming a deleted object.
  EXPECT_EQ(DELETE_CM_record_deleted_object(part_, NULL_TAG), stub);
  EXPECT_EQ(DELETE_CM_ask_delete_stub_frec(&modelling), stub);
  const Kora::CM_STUB_PARMS parms(stub);
  EXPECT_TRUE(parms.HoldsObject(gone));
  EXPECT_FALSE(parms.HoldsObject(kept));

  // kept is a feature, yet it is refused with FREC_ERR_NOT_FEATURE because it is not the stub
  // feature. Recording likewise refuses a feature's tag where the part is expected.
  EXPECT_EQ(CodeOf([&] { Kora::CM_STUB_PARMS{kept}; }), FREC_ERR_NOT_FEATURE);
  EXPECT_EQ(CodeOf([&] { DELETE_CM_record_deleted_object(kept, gone); }), PART_ERR_NOT_A_PART);
  OM_delete_object_of_tag(stub);
  EXPECT_EQ(DELETE_CM_ask_delete_stub_frec(&modelling), NULL_TAG);
}

TEST_F(LinkWalkHostTest, ForeignPartFilesMapToTheirNativeName) {
  // The extension is registered in lower case and must still match the upper-case one in the first
  // row.
  QY_register_foreign_file_type("jt", 7, false);
  struct Case {
    const char* spec;
    bool foreign;
    const char* native;
  };
  // Only the extension of the last path component counts: in "/parts.jt/shaft" the dot belongs to
  // a directory, so the file is not foreign. Empty and null names are answered as not foreign.
  const Case cases[] = {{"/parts/shaft.JT", true, "/parts/shaft.prt"},
                        {"/parts/shaft.prt", false, nullptr},
                        {"/parts.jt/shaft", false, nullptr},
                        {"", false, nullptr},
                        {nullptr, false, nullptr}};
  for (const Case& c : cases) {
    // Starts as a non-null pointer to nothing, so the comparison can succeed for a name that is
    // not foreign only if the call itself stores null.
    char* native = reinterpret_cast<char*>(1);
    EXPECT_EQ(PART_is_foreign_file_type(c.spec), c.foreign);
    EXPECT_EQ(PART_map_foreign_name(c.spec, &native), c.foreign);
    EXPECT_EQ(native == nullptr ? std::string("<null>") : std::string(native),
              c.native == nullptr ? std::string("<null>") : std::string(c.native));
    // The caller owns the returned name and frees it; in the four rows without a native name this
    // frees null.
    SM_free(native);
  }
}

TEST_F(LinkWalkHostTest, InterpartPmiObjectsOfAPartAscendByTag) {
  // The module has to be running before its root can be asked for the link manager.
  ANNOT_start_module();
  Kora::Annot::LinkManager* manager = ANNOT_ask_link_manager(ANNOT_ask_module_root());
  const tag_t other = PART_create("other", PART_UNITS_MM);
  auto pmi = [](tag_t part) {
    // The entity gets its part and tag from RM_init_entity first; the type is written afterwards.
    Kora::OM::Object* object = OM_create_object(Kora::RM_entityClassId);
    const tag_t tag = RM_init_entity(object, part);
    OM_set_int(object, Kora::RM_entity::m_entityTypeAttId, 158);
    return tag;
  };
  const tag_t first = pmi(part_), second = pmi(part_), elsewhere = pmi(other);
  const tag_t source = FREC_create_feature(other, "SOURCE"), doomed = FREC_create_feature(other, "DOOMED");
  // The links are made for second before first, so the ascending answer below cannot come from the
  // order of creation. elsewhere is linked too but lies in the other part, so it must stay out.
  ASSERT_TRUE(manager->CreateLink(second, source, "b"));
  ASSERT_TRUE(manager->CreateLink(first, doomed, "a"));
  ASSERT_TRUE(manager->CreateLink(elsewhere, source, "c"));
  OM_delete_object_of_tag(doomed);  // the root still tracks the link of the first

  auto ask = [&](bool tracked_too) {
    tag_t* objects = nullptr;
    const int count = manager->AskInterpartPmiObjects(part_, tracked_too, &objects);
    // The manager hands over an array the caller must free, so it is copied before SM_free. With a
    // count of 0 and a null array the range is empty and the vector too.
    std::vector<tag_t> out(objects, objects + count);
    SM_free(objects);
    return out;
  };
  EXPECT_EQ(ask(true), (std::vector<tag_t>{first, second}));
  // Without tracked_too only links whose source is alive count, which drops first because its
  // source was deleted.
  EXPECT_EQ(ask(false), (std::vector<tag_t>{second}));
  manager->BreakLink(second);
  EXPECT_EQ(ask(false), std::vector<tag_t>{});
}

TEST_F(LinkWalkHostTest, ForeignPartNamesNameLoadedParts) {
  const tag_t other = PART_create("other", PART_UNITS_MM);
  const tag_t expression = EXP_create_number_expression(part_, "length=2", {});
  const Kora::ESS_part* store = EXP__ask_exp_part_of_exp(expression);
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(store->AskPart(), part_);
  EXPECT_EQ(EXP__ask_exp_part_of_exp(part_), nullptr);  // no expression
  // The name is accepted with or without its double quotes; an unknown name, or no store at all,
  // gives a null tag rather than an error.
  EXPECT_EQ(EXP_ask_part_of_name(store, "\"other\""), other);
  EXPECT_EQ(EXP_ask_part_of_name(store, "other"), other);
  EXPECT_EQ(EXP_ask_part_of_name(store, "\"absent\""), NULL_TAG);
  EXPECT_EQ(EXP_ask_part_of_name(store, ""), NULL_TAG);
  EXPECT_EQ(EXP_ask_part_of_name(nullptr, "other"), NULL_TAG);
}

}  // namespace
