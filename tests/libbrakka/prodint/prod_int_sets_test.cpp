// Publishing objects of a part as product interfaces and removing them: the interface set made on
// first use, the class an object calls for, publishing again, refusals in workset, subset and
// override parts, removal of referenced and unreferenced interfaces, clean-up, default names,
// comments and the work part's selection settings.
#include <gtest/gtest.h>
#include <kora/callback.h>
#include <kora/context.h>
#include <kora/curve_entities.h>
#include <kora/error.h>
#include <kora/feature_duals.h>
#include <kora/feature_groups.h>
#include <kora/feature_parms.h>
#include <kora/legacy_errors.h>
#include <kora/obj_names.h>
#include <kora/object_class_names.h>
#include <kora/object_naming.h>
#include <kora/part_load.h>
#include <kora/part_navigator.h>
#include <kora/part_state.h>
#include <kora/part_structure.h>
#include <kora/reference_entities.h>
#include <kora/rm_modified.h>
#include <kora/sketches.h>
#include <kora/undo.h>
#include <kora/update_log.h>
#include <support/group_support.h>

#include <functional>
#include <string>
#include <vector>

#include "prodint_fixture.h"

namespace {

using prodint_fixture::ProdIntTest;

// Publishes objects of the bracket part and checks, through the returned tags and the part's
// interface set, what publishing, removal, clean-up and undo leave behind. The usual path is
// PROD_INT_add_qv_tag_to_interface for a tag, Object() for the status, name and usage behind it,
// and the set for membership. A Link() in the housing makes an interface count as referenced from
// another part. Deletions made by removal are only logged until UPDATE_process_logs runs, so a
// status can still be read just after one. CodeOf turns a thrown Kora error into its code and a
// quiet call into 0.
int CodeOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const Kora::Error::Exception& error) {
    return error.askCode();
  }
  return 0;
}

TEST_F(ProdIntTest, PublishingMakesTheInterfaceOfTheClassTheObjectCallsFor) {
  // Nothing is published yet, and asking for the set must not make one.
  EXPECT_EQ(PROD_INT_get_product_interface_set_of_part(bracket_), nullptr);
  const double origin[3] = {0, 0, 0};
  const tag_t point = POINT_create(bracket_, origin);
  const tag_t group = MakeGroup(bracket_, "G");
  const tag_t feature = FREC_create_feature(bracket_, "BLOCK(1)");
  // The feature gets a point of its own, apart from the one published directly, so the two rows
  // publish unrelated objects.
  const tag_t point_feature = FREC_create_feature(bracket_, "POINT(1)", {POINT_create(bracket_, origin)});
  // Guards the row that expects the geometry class for this feature: an ordinary feature such as
  // BLOCK(1) gets the collection class instead.
  ASSERT_TRUE(FREC_is_point_frec(point_feature));
  struct Case {
    tag_t object;
    Kora::OM::ClassIdentifier class_id;
  };
  // Expressions have a class of their own, single geometry and point features share the geometry
  // class, and groups and other features get the collection class.
  for (const Case& c : std::vector<Case>{{length_, Kora::ProdInt::ExpInterfaceObjectClassId},
                                         {solids_.faces[0], Kora::ProdInt::GeomInterfaceObjectClassId},
                                         {solids_.edges[0], Kora::ProdInt::GeomInterfaceObjectClassId},
                                         {solids_.body, Kora::ProdInt::GeomInterfaceObjectClassId},
                                         {point, Kora::ProdInt::GeomInterfaceObjectClassId},
                                         {point_feature, Kora::ProdInt::GeomInterfaceObjectClassId},
                                         {group, Kora::ProdInt::GeomCollectionInterfaceObjectClassId},
                                         {feature, Kora::ProdInt::GeomCollectionInterfaceObjectClassId}}) {
    const tag_t interface_object = PROD_INT_add_qv_tag_to_interface(c.object);
    ASSERT_NE(interface_object, NULL_TAG) << c.object;
    // The class is read from the object behind the tag and compared exactly, so an object of a
    // common base class would not pass.
    EXPECT_EQ(OM_ask_object_class(TAG_ask_pointer_of_tag(interface_object)), c.class_id) << c.object;
    EXPECT_EQ(PROD_INT_ask_qv_tag(interface_object), c.object);
    EXPECT_EQ(Object(interface_object)->GetInternalStatus(), PROD_INT_ACTIVE);
    EXPECT_EQ(Object(interface_object)->GetInterfaceUsageType(), JA_PRODINT_OBJ_interface_usage_type_Output);
  }
  Kora::ProdInt::InterfaceSet* set = PROD_INT_get_product_interface_set_of_part(bracket_);
  ASSERT_NE(set, nullptr);
  // Eight distinct objects make eight members; two rows sharing one interface would give 7.
  EXPECT_EQ(set->ask_size(), 8);
  // The set can be reached from a published object as well, and must be the very same one, not a
  // copy.
  EXPECT_EQ(PROD_INT_get_product_interface_set_of_object(length_), set);
  EXPECT_TRUE(PART_ask_modified(bracket_));
  // What cannot be published gets no interface object.
  EXPECT_EQ(PROD_INT_create_interface_object(bracket_), nullptr);
  EXPECT_EQ(PROD_INT_add_qv_tag_to_interface(NULL_TAG), NULL_TAG);
}

TEST_F(ProdIntTest, PublishingAgainReactivatesTheInterfaceKeepingItsNameAndComments) {
  // The false in fourth place gives the interface an extract feature of its own; the overload
  // taking the object alone makes none, a difference the removal tests rest on.
  const tag_t first = PROD_INT_add_qv_tag_to_interface(solids_.faces[0], Kora::UString("MOUNT"),
                                                       Kora::UString("where the pin sits"), false);
  ASSERT_NE(first, NULL_TAG);
  EXPECT_STREQ(PROD_INT_ask_tag_name(first), "MOUNT");
  // The status is set by hand instead of by a removal, which might delete the interface and leave
  // nothing to reactivate.
  Object(first)->SetInternalStatus(PROD_INT_PIO_REMOVED);
  // Each argument differs from the first call, so the checks show which ones count: the usage goes
  // from Output to Input, while OTHER and x are dropped.
  const tag_t again = PROD_INT_add_qv_tag_to_interface(solids_.faces[0], Kora::UString("OTHER"), Kora::UString("x"),
                                                       true, JA_PRODINT_OBJ_interface_usage_type_Input);
  EXPECT_EQ(again, first);
  EXPECT_EQ(Object(first)->GetInternalStatus(), PROD_INT_ACTIVE);
  EXPECT_STREQ(PROD_INT_ask_tag_name(first), "MOUNT");
  EXPECT_STREQ(Object(first)->GetUserComments(), "where the pin sits");
  EXPECT_EQ(Object(first)->GetInterfaceUsageType(), JA_PRODINT_OBJ_interface_usage_type_Input);
  // The overload without usage gives Output.
  EXPECT_EQ(PROD_INT_add_qv_tag_to_interface(solids_.faces[0]), first);
  EXPECT_EQ(Object(first)->GetInterfaceUsageType(), JA_PRODINT_OBJ_interface_usage_type_Output);
  // Three publications of one face leave one member, so a tag held from the first call stays good.
  EXPECT_EQ(PROD_INT_get_product_interface_set_of_part(bracket_)->ask_size(), 1);

  // An old sketch is published through its feature, and publishing it again finds that interface.
  const double origin[3] = {0, 0, 0}, x[3] = {1, 0, 0};
  const tag_t sketch = SKETCH_create_old_sketch(bracket_, "SKETCH_PI", {CURVE_create_line(bracket_, origin, x)});
  const tag_t of_sketch = PROD_INT_add_qv_tag_to_interface(sketch);
  ASSERT_NE(of_sketch, NULL_TAG);
  EXPECT_EQ(PROD_INT_ask_qv_tag(of_sketch), SKETCH_ask_feature_of_sketch(sketch));
  // The step from sketch to feature has to come before the look-up; otherwise this call would find
  // nothing under the sketch and add another member, giving 3 instead of 2.
  EXPECT_EQ(PROD_INT_add_qv_tag_to_interface(sketch), of_sketch);
  EXPECT_EQ(PROD_INT_get_product_interface_set_of_part(bracket_)->ask_size(), 2);

  // A datum coordinate-system feature is held as its coordinate system, and found by it again.
  const double frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const tag_t csys = CSYS_create(bracket_, origin, frame);
  const tag_t datum = DATUM_CSYS_create_feature(bracket_, csys, nullptr);
  const tag_t of_datum = PROD_INT_add_qv_tag_to_interface(datum);
  ASSERT_NE(of_datum, NULL_TAG);
  // The held tag differs from the one passed in, so callers cannot compare PROD_INT_ask_qv_tag
  // with the feature they published.
  EXPECT_EQ(PROD_INT_ask_qv_tag(of_datum), csys);
  EXPECT_EQ(PROD_INT_add_qv_tag_to_interface(datum), of_datum);
  EXPECT_EQ(PROD_INT_get_product_interface_set_of_part(bracket_)->ask_size(), 3);
}

// A datum coordinate-system interface holds the coordinate system: the feature published stands for
// it when the interface is edited or looked up, and the interface keeps its name when refreshed.
TEST_F(ProdIntTest, ADatumCoordinateSystemFeatureStandsForTheCoordinateSystemItHolds) {
  const double origin[3] = {0, 0, 0};
  const double frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const tag_t csys = CSYS_create(bracket_, origin, frame);
  const tag_t datum = DATUM_CSYS_create_feature(bracket_, csys, nullptr);
  Kora::ProdInt::InterfaceObject* pi =
      Kora::ProdInt::AskInterfaceObject(PROD_INT_add_qv_tag_to_interface(datum, Kora::UString(), Kora::UString(), false));
  ASSERT_NE(pi, nullptr);
  // Published with an empty name, so this is a default one. Its text does not matter here, only
  // that the later steps leave it alone.
  const std::string name = pi->GetName();
  const tag_t extract = pi->GetExtractFeatureTag();
  ASSERT_TRUE(FREC_is_frec(extract));
  // A refresh names members after what they hold, here the coordinate system and not the feature.
  // Neither the interface nor its extract may change name through that.
  PROD_INT_update_attributes_from_part(bracket_);
  EXPECT_EQ(pi->GetName(), name);
  EXPECT_EQ(OBJ_ask_user_name(extract).str(), name);

  // Editing with the feature counts as giving the same object again: the held tag, the type and,
  // as the new name is empty, the name all stay.
  EXPECT_NO_THROW(pi->EditQvTag(datum, Kora::UString(), Kora::UString(), false, JA_PRODINT_OBJ_interface_usage_type_Output));
  EXPECT_EQ(pi->GetQvTag(), csys);
  EXPECT_EQ(pi->GetQvObjectType(), PROD_INT_DATUM_CSYS_TYPE);
  EXPECT_EQ(pi->GetName(), name);

  Kora::ProdInt::InterfaceSet* set = PROD_INT_get_product_interface_set_of_part(bracket_);
  // Look-up and removal are given the feature, the last check the coordinate system, which shows
  // that the member itself is gone and not just the way to it through the feature.
  EXPECT_EQ(set->GetInterfaceObject(datum), pi);
  EXPECT_TRUE(set->RemoveQvTag(datum));
  EXPECT_EQ(set->GetInterfaceObject(csys), nullptr);
}

// Removal while another part links to the interface keeps it without its navigator node; being
// published again brings the node back with the status.
TEST_F(ProdIntTest, PublishingARemovedInterfaceAgainShowsItInTheNavigator) {
  const tag_t face = PROD_INT_add_qv_tag_to_interface(solids_.faces[0]);
  ASSERT_TRUE(PN_has_object_node(face));
  // The link takes the published face as its source, not the interface, and the interface still
  // counts as referenced. As it has no extract, that is enough for the removal below to keep it.
  Link("LINKED_FACE(1)", {solids_.faces[0]});
  ASSERT_FALSE(PROD_INT_remove_product_interface(face, false));
  ASSERT_EQ(Object(face)->GetInternalStatus(), PROD_INT_PIO_REMOVED);
  ASSERT_FALSE(PN_has_object_node(face));
  // The same tag comes back: the kept member is revived, not replaced by a new one.
  EXPECT_EQ(PROD_INT_add_qv_tag_to_interface(solids_.faces[0]), face);
  EXPECT_EQ(Object(face)->GetInternalStatus(), PROD_INT_ACTIVE);
  EXPECT_TRUE(PN_has_object_node(face));
}

TEST_F(ProdIntTest, PublishingADeletedObjectAnswersNoInterface) {
  const tag_t face = solids_.faces[0];
  OM_delete_object_of_tag(face);
  // Starts with a value that is not null, so the check passes only if the call really answered
  // NULL_TAG.
  tag_t answer = face;
  EXPECT_NO_THROW(answer = PROD_INT_add_qv_tag_to_interface(face));
  EXPECT_EQ(answer, NULL_TAG);
  // A failed first publication must not leave an empty set behind.
  EXPECT_EQ(PROD_INT_get_product_interface_set_of_part(bracket_), nullptr);
}

TEST_F(ProdIntTest, PublishingInAWorksetSubsetOrOverridePartIsRefusedAndChangesNothing) {
  struct Case {
    void (*mark)(tag_t, bool);
    int code;
    const char* message;
  };
  // Workset and subset parts share one code and one text; override parts have their own.
  for (const Case& c : std::vector<Case>{
           {&PART_set_workset, 3780005, "Product interfaces are not allowed in workset and subset"},
           {&PART_set_subset_part, 3780005, "Product interfaces are not allowed in workset and subset"},
           {&PART_set_augmented_data_part, 3780008, "Product interfaces are not allowed in override part"}}) {
    c.mark(bracket_, true);
    // Stays empty when nothing is thrown, and the search for the expected text then fails. A call
    // that is not refused is caught that way.
    std::string message;
    try {
      PROD_INT_add_qv_tag_to_interface(solids_.faces[0]);
    } catch (const Kora::Error::Exception& error) {
      EXPECT_EQ(error.askCode(), c.code);
      message = error.what();
    }
    EXPECT_NE(message.find(c.message), std::string::npos) << message;
    EXPECT_EQ(PROD_INT_get_product_interface_set_of_part(bracket_), nullptr);
    // The mark is cleared before the next row, which could otherwise meet the refusal of this one,
    // and before the publication after the loop.
    c.mark(bracket_, false);
  }
  // Removal in a workset is refused too.
  const tag_t interface_object = PROD_INT_add_qv_tag_to_interface(solids_.faces[0]);
  PART_set_workset(bracket_, true);
  // The true asks for a forced removal, and even that does not get past the refusal.
  EXPECT_EQ(CodeOf([&] { PROD_INT_remove_product_interface(interface_object, true); }), 3780005);
  PART_set_workset(bracket_, false);
  EXPECT_EQ(Object(interface_object)->GetInternalStatus(), PROD_INT_ACTIVE);
}

// Removal: deleted (true, status 3) unless other parts still reference an interface without an
// extract object (false, status 5, kept until a clean-up finds it unreferenced).
TEST_F(ProdIntTest, RemovalDeletesUnlessOtherPartsReferenceAnInterfaceWithoutExtract) {
  const tag_t face = solids_.faces[0];
  const tag_t body = solids_.body;
  const tag_t kept = PROD_INT_add_qv_tag_to_interface(face);
  const tag_t free = PROD_INT_add_qv_tag_to_interface(body);
  Kora::ProdInt::InterfaceSet* set = PROD_INT_get_product_interface_set_of_part(bracket_);
  const tag_t link = Link("LINKED_FACE(1)", {face});
  // Both conditions for being kept are asserted first: no extract, and a reference from another
  // part. If either were missing, the removal would delete the interface instead.
  ASSERT_EQ(PROD_INT_ask_extract_feature_tag(kept, true), NULL_TAG);
  ASSERT_TRUE(PROD_INT_is_referenced(kept, false));
  int deletions = 0;
  // The reason is found by its text, so the wording has to match the one used when a node is
  // deleted; with another the count would stay at 0.
  const int reason = CALLBACK_add_reason("Product Interface ProdIntNode or ContainerNode deleted");
  const CALLBACK_registered_fn_s registration = CALLBACK_add_function(
      reason,
      [](int, const void* data, void* count) {
        // The data points to a tag, and the counter comes in through the pointer given at
        // registration, since the function captures nothing.
        EXPECT_NE(*static_cast<const tag_t*>(data), NULL_TAG);
        ++*static_cast<int*>(count);
      },
      &deletions);

  // False means not deleted, not that nothing happened: the status changes and the member stays in
  // the set.
  EXPECT_FALSE(PROD_INT_remove_product_interface(kept, false));
  EXPECT_EQ(Object(kept)->GetInternalStatus(), PROD_INT_PIO_REMOVED);
  EXPECT_TRUE(set->contains(kept));
  EXPECT_TRUE(PROD_INT_remove_product_interface(free, false));
  // The object can still be read here because its deletion is only logged; after the logs are
  // processed its tag leads to nothing.
  EXPECT_EQ(Object(free)->GetInternalStatus(), PROD_INT_DELETED_FROM_PART);
  EXPECT_FALSE(set->contains(free));
  // One call for the interface that is only marked as removed and one for the deleted one, as both
  // lose their navigator node.
  EXPECT_EQ(deletions, 2);
  CALLBACK_remove_function(registration);  // the counter goes out of scope with the test
  UPDATE_process_logs();
  EXPECT_EQ(TAG_ask_pointer_of_tag(free), nullptr);

  // Clean-up keeps the removed interface while the link holds it, and deletes it after.
  PROD_INT_clean_up_product_interface_set(bracket_);
  EXPECT_TRUE(set->contains(kept));
  // Emptying the sources ends the reference but leaves the link feature, which the forced case
  // below uses again.
  IP_set_link_sources(link, {});
  // Clean-up deletes by itself: the tag is dead right after it, without a call to process the
  // logs.
  PROD_INT_clean_up_product_interface_set(bracket_);
  EXPECT_FALSE(set->contains(kept));
  EXPECT_EQ(TAG_ask_pointer_of_tag(kept), nullptr);

  // A referenced interface that owns its copy is deleted all the same: the links go on through it.
  const tag_t with_copy =
      PROD_INT_add_qv_tag_to_interface(solids_.faces[1], Kora::UString("SIDE"), Kora::UString(""), false);
  // The extract is the difference from the kept face above: both are referenced, but only this one
  // may be deleted without force.
  ASSERT_NE(PROD_INT_ask_extract_feature_tag(with_copy, true), NULL_TAG);
  const tag_t side_link = Link("LINKED_FACE(2)", {solids_.faces[1]});
  ASSERT_TRUE(PROD_INT_is_referenced(with_copy, false));
  EXPECT_TRUE(PROD_INT_remove_product_interface(with_copy, false));
  EXPECT_FALSE(set->contains(with_copy));
  IP_set_link_sources(side_link, {});

  // Forced removal deletes a referenced interface; a part without a set answers true.
  const tag_t forced = PROD_INT_add_qv_tag_to_interface(face);
  IP_set_link_sources(link, {face});
  EXPECT_TRUE(PROD_INT_remove_product_interface(forced, true));
  EXPECT_EQ(Object(forced)->GetInternalStatus(), PROD_INT_DELETED_FROM_PART);
  // True here says that nothing is left to remove, not that something was deleted.
  EXPECT_TRUE(PROD_INT_remove_product_interface(NULL_TAG, false));
}

TEST_F(ProdIntTest, RemovalAndCleanUpAreUndone) {
  const tag_t face = solids_.faces[0];
  const tag_t kept = PROD_INT_add_qv_tag_to_interface(face);
  const tag_t free = PROD_INT_add_qv_tag_to_interface(solids_.body);
  Kora::ProdInt::InterfaceSet* set = PROD_INT_get_product_interface_set_of_part(bracket_);
  const tag_t link = Link("LINKED_FACE(1)", {face});

  // One mark before both removals, so a single undo has to take back a status change and a
  // deletion.
  const int removal = UNDO_QK_set_mark(1, "remove");
  EXPECT_FALSE(PROD_INT_remove_product_interface(kept, false));
  EXPECT_TRUE(PROD_INT_remove_product_interface(free, false));
  // Processed before the undo, so that an object really gone has to come back, not just a logged
  // deletion.
  UPDATE_process_logs();
  ASSERT_EQ(TAG_ask_pointer_of_tag(free), nullptr);
  UNDO_QK_undo_to_mark(removal);
  ASSERT_NE(TAG_ask_pointer_of_tag(free), nullptr);
  EXPECT_EQ(Object(kept)->GetInternalStatus(), PROD_INT_ACTIVE);
  EXPECT_EQ(Object(free)->GetInternalStatus(), PROD_INT_ACTIVE);
  // PROD_INT_UNKNOWN_STATUS and usage 0 filter nothing out here. Both members are listed in the
  // order they were published, so the undo restores the place in the set too.
  EXPECT_EQ(Tags(bracket_, PROD_INT_UNKNOWN_STATUS, 0), (std::vector<tag_t>{kept, free}));

  EXPECT_FALSE(PROD_INT_remove_product_interface(kept, false));
  // The removal and the end of the reference come before the mark, so the undo takes back the
  // clean-up alone. That is why the status returns to PROD_INT_PIO_REMOVED and not to active.
  IP_set_link_sources(link, {});
  const int clean_up = UNDO_QK_set_mark(1, "clean up");
  PROD_INT_clean_up_product_interface_set(bracket_);
  ASSERT_EQ(TAG_ask_pointer_of_tag(kept), nullptr);
  UNDO_QK_undo_to_mark(clean_up);
  ASSERT_NE(TAG_ask_pointer_of_tag(kept), nullptr);
  EXPECT_TRUE(set->contains(kept));
  EXPECT_EQ(Object(kept)->GetInternalStatus(), PROD_INT_PIO_REMOVED);
}

// Only interface objects are removed: another object of a part with a set (a face, an expression,
// the set itself) stays as it is and is not reported deleted.
TEST_F(ProdIntTest, RemovingAnObjectThatIsNoInterfaceChangesNothing) {
  // One real interface gives the part its set; a part without a set answers true, which would hide
  // the false expected below.
  const tag_t interface_object = PROD_INT_add_qv_tag_to_interface(solids_.faces[0]);
  Kora::ProdInt::InterfaceSet* set = PROD_INT_get_product_interface_set_of_part(bracket_);
  const tag_t set_tag = TAG_ask_tag_of_pointer(set);
  int deletions = 0;
  const int reason = CALLBACK_add_reason("Product Interface ProdIntNode or ContainerNode deleted");
  const CALLBACK_registered_fn_s registration = CALLBACK_add_function(
      reason, [](int, const void*, void* count) { ++*static_cast<int*>(count); }, &deletions);
  for (tag_t tag : {static_cast<tag_t>(solids_.faces[1]), length_, set_tag}) {
    EXPECT_FALSE(PROD_INT_remove_product_interface(tag, false)) << tag;
    // Force overrides references from other parts, not the check of what kind of object is given.
    EXPECT_FALSE(PROD_INT_remove_product_interface(tag, true)) << tag;
  }
  // A deletion logged by mistake would be carried out here, so the checks that follow would see
  // it.
  UPDATE_process_logs();
  EXPECT_NE(TAG_ask_pointer_of_tag(solids_.faces[1]), nullptr);
  EXPECT_NE(TAG_ask_pointer_of_tag(length_), nullptr);
  EXPECT_EQ(PROD_INT_get_product_interface_set_of_part(bracket_), set);
  EXPECT_EQ(Tags(bracket_, PROD_INT_UNKNOWN_STATUS, 0), std::vector<tag_t>{interface_object});
  EXPECT_EQ(deletions, 0);
  CALLBACK_remove_function(registration);
}

TEST_F(ProdIntTest, CleanUpLeavesMembersOfOtherStatuses) {
  const tag_t orphan = PROD_INT_add_qv_tag_to_interface(solids_.faces[0]);
  const tag_t active = PROD_INT_add_qv_tag_to_interface(solids_.faces[1]);
  Object(orphan)->SetInternalStatus(PROD_INT_ORPHAN);
  // Neither member is referenced, so they are spared for their status alone; one marked
  // PROD_INT_PIO_REMOVED would be deleted.
  PROD_INT_clean_up_product_interface_set(bracket_);
  EXPECT_EQ(Tags(bracket_, PROD_INT_UNKNOWN_STATUS, 0), (std::vector<tag_t>{orphan, active}));
  // Removing an orphan refreshes the navigator's interface root.
  const int before = PN_ask_product_interface_root_node_updates();
  EXPECT_TRUE(PROD_INT_remove_product_interface(orphan, false));
  EXPECT_EQ(PN_ask_product_interface_root_node_updates(), before + 1);
}

TEST_F(ProdIntTest, TheDefaultNameIsTheUserNameOrADeclashedClassName) {
  Kora::UString name;
  OM_set_object_name(solids_.faces[0], "TOP");
  PROD_INT_ask_default_interface_name(name, solids_.faces[0], true);
  EXPECT_STREQ(name.c_str(), "TOP");
  // An unnamed object is named after its kind, asked untranslated and translated when asked.
  OM_set_object_name(solids_.faces[2], "Face");
  NAT_set_translation("Face", "Flaeche");
  PROD_INT_ask_default_interface_name(name, solids_.faces[1], false);
  EXPECT_STREQ(name.c_str(), "Face_1");
  // No object is called Flaeche, so the translated name needs no suffix. The clash is looked for
  // with the name to be given, not with the untranslated one.
  PROD_INT_ask_default_interface_name(name, solids_.faces[3], true);
  EXPECT_STREQ(name.c_str(), "Flaeche");
  // The untranslated request above must leave text translation switched on for the session.
  EXPECT_TRUE(OM_ask_text_translation());
  NAT_clear_translations();
  // The string still holds Flaeche, so the empty result shows that a null tag clears the output
  // rather than leaving it.
  PROD_INT_ask_default_interface_name(name, NULL_TAG, true);
  EXPECT_STREQ(name.c_str(), "");
}

// Refreshing names the members after their published objects, passing over a member that is only
// a stub of an object not loaded.
TEST_F(ProdIntTest, RefreshingAPartsInterfacesPassesOverStubs) {
  const tag_t face = PROD_INT_add_qv_tag_to_interface(solids_.faces[0]);
  Kora::ProdInt::InterfaceSet* set = PROD_INT_get_product_interface_set_of_part(bracket_);
  const tag_t stub = TAG_ask_tag_of_pointer(OM_create_stub(bracket_));
  // Put straight into the set, which gives a member with no loaded interface behind its tag.
  set->add(stub);
  // Renamed after publication, so the name checked below can only have come later than the
  // publishing.
  QVOBJECT_set_name(solids_.faces[0], Kora::UString("TOP"));
  PROD_INT_update_attributes_from_part(bracket_);
  EXPECT_STREQ(PROD_INT_ask_tag_name(face), "TOP");
  // Passing over a stub must not drop it from the set, or the interface it stands for would be
  // lost to the part.
  EXPECT_TRUE(set->contains(stub));
  EXPECT_NO_THROW(PROD_INT_update_attributes_from_part(housing_));  // a part without a set
}

TEST_F(ProdIntTest, CommentsEqualToTheStoredOnesChangeNothing) {
  const tag_t interface_object = PROD_INT_add_qv_tag_to_interface(solids_.faces[0]);
  Kora::ProdInt::InterfaceObject* object = Object(interface_object);
  // The interface's own flag and the part's are separate. Both are cleared, so whatever is set
  // afterwards comes from the comment calls.
  object->SetIsModifiedStatus(0);
  RM_clear_modified(bracket_);
  // Published without comments, so the empty text equals the stored one and neither flag may be
  // raised.
  PROD_INT_set_user_comments(object, "");
  EXPECT_FALSE(PART_ask_modified(bracket_));
  EXPECT_EQ(object->GetIsModifiedStatus(), 0);
  PROD_INT_set_user_comments(object, "flat");
  EXPECT_STREQ(object->GetUserComments(), "flat");
  EXPECT_EQ(object->GetIsModifiedStatus(), 1);
  EXPECT_TRUE(PART_ask_modified(bracket_));
}

TEST_F(ProdIntTest, TheWorkPartsSelectionSettingsLiveInItsSet) {
  // Without a set both settings read as 0, and reading them does not make one.
  EXPECT_EQ(PROD_INT_ask_work_part_linkra_setting(), 0);
  EXPECT_EQ(PROD_INT_ask_work_part_mate_setting(), 0);
  EXPECT_EQ(PROD_INT_get_product_interface_set_of_part(bracket_), nullptr);
  const int mark = UNDO_QK_set_mark(1, "settings");
  // There is no set yet, so setting a value has to establish it. The values 2 and 1 differ so that
  // a mix-up of the two settings would show.
  PROD_INT_set_work_part_linkra_setting(2);
  PROD_INT_set_work_part_mate_setting(1);
  ASSERT_NE(PROD_INT_get_product_interface_set_of_part(bracket_), nullptr);
  EXPECT_EQ(PROD_INT_ask_work_part_linkra_setting(), 2);
  EXPECT_EQ(PROD_INT_ask_work_part_mate_setting(), 1);
  // The settings belong to the part, not the session: the housing has no set and reads 0.
  CONTEXT_set_work_part_quiet(housing_);
  EXPECT_EQ(PROD_INT_ask_work_part_linkra_setting(), 0);
  CONTEXT_set_work_part_quiet(bracket_);
  // The set was made after the mark, so the undo takes away the whole set and not just the two
  // values.
  UNDO_QK_undo_to_mark(mark);
  EXPECT_EQ(PROD_INT_get_product_interface_set_of_part(bracket_), nullptr);
}

TEST_F(ProdIntTest, ThePartsSetIsReadOnlyOnceThePartIsFullyLoaded) {
  Kora::ProdInt::InterfaceSet* set = PROD_INT_establish_product_interface_set_of_part(bracket_);
  ASSERT_NE(set, nullptr);
  PART_set_fully_loaded(bracket_, false);
  // Null here does not mean that the part has no set. Code that made a new one on this answer
  // would leave the part with two.
  EXPECT_EQ(PROD_INT_get_product_interface_set_of_part(bracket_), nullptr);
  // Establishing loads the part rather than giving it a second set.
  EXPECT_EQ(PROD_INT_establish_product_interface_set_of_part(bracket_), set);
  EXPECT_TRUE(PART_is_part_fully_loaded(bracket_));
  // Counted over the class, because the part's own look-up answers one set and would not reveal a
  // second.
  EXPECT_EQ(OM_ask_objects_of_class(Kora::ProdInt::InterfaceSetClassId, false).size(), 1u);
}

}  // namespace
