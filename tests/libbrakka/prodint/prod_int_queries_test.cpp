// The read side of product interfaces against a bracket and a housing linking to it: the interfaces
// of a part in file order under their filters, the interface of an object directly and through its
// containers, selection under the prevent rule, references, status texts and the referenced flag.
#include <es_solids.h>
#include <gtest/gtest.h>
#include <kora/assy.h>
#include <kora/bref.h>
#include <kora/checksum_stream.h>
#include <kora/curve_entities.h>
#include <kora/datum_planes.h>
#include <kora/dm_effectivity.h>
#include <kora/dm_feature_query.h>
#include <kora/error.h>
#include <kora/exp_interpart.h>
#include <kora/exp_names.h>
#include <kora/feature_duals.h>
#include <kora/feature_owners.h>
#include <kora/feature_parms.h>
#include <kora/feature_update.h>
#include <kora/legacy_errors.h>
#include <kora/link_contexts.h>
#include <kora/linked_features.h>
#include <kora/mach.h>
#include <kora/occ.h>
#include <kora/om.h>
#include <kora/qkmgr.h>
#include <kora/rdebug.h>
#include <kora/reference_entities.h>
#include <kora/rm_records.h>
#include <kora/sketches.h>
#include <kora/syslog.h>
#include <kora/tag_handles.h>
#include <prod_int_messages.h>
#include <prod_int_switches.h>
#include <qx_queries.h>
#include <support/group_support.h>

#include <set>
#include <string>
#include <vector>

#include "prodint_fixture.h"

namespace {

using prodint_fixture::ProdIntTest;

// The interfaces are added in the order body, face, expression, and the expected lists keep that
// order until the sub-file ids are rewritten near the end. The usage, status and ids are changed
// on the stored objects directly, so the filters are seen reading current values at each call.
TEST_F(ProdIntTest, TheInterfacesOfAPartPassTheirFiltersInFileOrder) {
  const tag_t body = PROD_INT_add_qv_tag_to_interface(solids_.body);
  const tag_t face = PROD_INT_add_qv_tag_to_interface(solids_.faces[0]);
  const tag_t expression = PROD_INT_add_qv_tag_to_interface(length_, JA_PRODINT_OBJ_interface_usage_type_Input);
  ASSERT_NE(body, NULL_TAG);
  ASSERT_NE(face, NULL_TAG);
  ASSERT_NE(expression, NULL_TAG);
  // The filter reads the stored status and counts a stored usage 0 as Output.
  Object(face)->SetInternalStatus(PROD_INT_SUPPRESSED);
  Object(face)->SetInterfaceUsageType(JA_PRODINT_OBJ_interface_usage_type_Unknown);

  // In the rows, PROD_INT_UNKNOWN_STATUS lets every status pass and usage 0 lets every usage pass.
  // Usage 1 takes the body and also the face, whose stored usage is 0, while usage 2 takes just
  // the expression that was added as Input. The face is the one suppressed member, so the active
  // row drops it and the suppressed row holds nothing else.
  struct Case {
    int status, usage;
    std::vector<tag_t> expected;
  };
  for (const Case& c : std::vector<Case>{{PROD_INT_UNKNOWN_STATUS, 0, {body, face, expression}},
                                         {PROD_INT_ACTIVE, 0, {body, expression}},
                                         {PROD_INT_SUPPRESSED, 0, {face}},
                                         {PROD_INT_UNKNOWN_STATUS, 1, {body, face}},
                                         {PROD_INT_UNKNOWN_STATUS, 2, {expression}},
                                         {PROD_INT_ORPHAN, 0, {}}}) {
    EXPECT_EQ(Tags(bracket_, c.status, c.usage), c.expected) << c.status << " " << c.usage;
  }
  int count = -1;
  tag_t* array = nullptr;
  // This query answers the published objects rather than the interface objects, in the same order.
  // The array is handed to the caller, who releases it with SM_free.
  PROD_INT_ask_interface_qv_tags_of_part(bracket_, PROD_INT_UNKNOWN_STATUS, 0, &count, &array);
  EXPECT_EQ(std::vector<tag_t>(array, array + count), (std::vector<tag_t>{solids_.body, solids_.faces[0], length_}));
  SM_free(array);
  // A part without a set answers nothing.
  PROD_INT_ask_product_interface_tags(housing_, PROD_INT_UNKNOWN_STATUS, 0, &count, &array);
  // Before this call count held 3 and array still pointed to released memory, so 0 and a null
  // pointer show that both outputs are written even when the part has no set.
  EXPECT_EQ(count, 0);
  EXPECT_EQ(array, nullptr);

  // The order is the order of the sub-file ids; members that share an id all stay, in set order.
  TAG_set_sub_file_id_of_tag(face, 1);
  // The face now has id 1 and the expression shares the body's id. The face therefore moves to the
  // front, and the tie between body and expression is settled by the order in which they were
  // added.
  TAG_set_sub_file_id_of_tag(expression, TAG_ask_sub_file_id_of_tag(body));
  EXPECT_EQ(Tags(bracket_, PROD_INT_UNKNOWN_STATUS, 0), (std::vector<tag_t>{face, body, expression}));
}

// Interfaces are added here from the farthest container to the nearest, so each new one has to
// take the answer over from the one before. Adding them the other way round would leave the later
// additions without any visible effect.
TEST_F(ProdIntTest, AnObjectFindsTheInterfaceThatPublishesItOrOneOfItsContainers) {
  const tag_t edge = solids_.edges[0];
  tag_t* faces = nullptr;
  int n_faces = 0;
  QX_edge_ask_faces_sm(edge, &n_faces, &faces);
  ASSERT_EQ(n_faces, 2);
  // The first face is kept because the search from the edge meets the faces in this order. It is
  // copied out before the array is released.
  const tag_t first_face = faces[0];
  SM_free(faces);

  // Direct containers: an edge's faces then its body; a face's body; a body has none.
  tag_t* containers = nullptr;
  EXPECT_EQ(PROD_INT_ask_direct_containers_of_object(edge, &containers), 3);
  EXPECT_EQ(containers[0], first_face);
  EXPECT_EQ(containers[2], solids_.body);
  SM_free(containers);
  EXPECT_EQ(PROD_INT_ask_direct_containers_of_object(solids_.body, &containers), 0);
  // With no containers the pointer is reset to null, so there is nothing to release after a count
  // of 0.
  EXPECT_EQ(containers, nullptr);

  // A face finds the interface of its body, then of a group owning the body, then of the feature
  // that made the body, each only with container search.
  const tag_t group = MakeGroup(bracket_, "HOLDER");
  GROUP_add_member(group, solids_.body);
  const tag_t feature = FREC_create_feature(bracket_, "BLOCK(1)");
  const tag_t hidden = FREC_create_feature(bracket_, "EXTRUDE_BODY(2)");
  FREC_set_hidden_feature_owner(hidden, feature);
  // The body is tied to the hidden feature, while the interface below is put on that feature's
  // owner. Finding it from the face thus takes three steps: face to body, body to hidden feature,
  // hidden feature to owner.
  BREF_create_bref(hidden, NULL_TAG, solids_.kernel_body);
  const tag_t face = solids_.faces[1];
  const tag_t of_feature = PROD_INT_add_qv_tag_to_interface(feature);
  EXPECT_EQ(PROD_INT_get_product_interface_of_tag(face, true, nullptr, nullptr), of_feature);
  // Handing in a map does not change the answer. One search leaves one entry in it.
  std::map<tag_t, tag_t> owners;
  EXPECT_EQ(PROD_INT_get_product_interface_of_tag(face, true, nullptr, &owners), of_feature);
  EXPECT_EQ(owners.size(), 1u);
  const tag_t of_group = PROD_INT_add_qv_tag_to_interface(group);
  EXPECT_EQ(PROD_INT_get_product_interface_of_tag(face, true, nullptr, nullptr), of_group);
  const tag_t of_body = PROD_INT_add_qv_tag_to_interface(solids_.body);
  EXPECT_EQ(PROD_INT_get_product_interface_of_tag(face, true, nullptr, nullptr), of_body);
  // Without container search just an interface on the face itself would count. This face has none,
  // although its body, group and feature all have one by now.
  EXPECT_EQ(PROD_INT_get_product_interface_of_tag(face, false, nullptr, nullptr), NULL_TAG);
  // The edge sees its first face's interface before its body's.
  const tag_t of_face = PROD_INT_add_qv_tag_to_interface(first_face);
  EXPECT_EQ(PROD_INT_get_product_interface_of_tag(edge, true, nullptr, nullptr), of_face);
  EXPECT_EQ(PROD_INT_get_product_interface_of_tag(first_face, false, nullptr, nullptr), of_face);

  // Objects that cannot have one, and a set that is not the object's, answer 0.
  EXPECT_EQ(PROD_INT_get_product_interface_of_tag(NULL_TAG, true, nullptr, nullptr), NULL_TAG);
  EXPECT_EQ(PROD_INT_get_product_interface_of_tag(bracket_, true, nullptr, nullptr), NULL_TAG);
  // The set belongs to the housing, while the face is published in the bracket. The face does have
  // an interface at this point, so the 0 comes from the set that was passed and not from a missing
  // interface.
  Kora::ProdInt::InterfaceSet* other = PROD_INT_establish_product_interface_set_of_part(housing_);
  EXPECT_EQ(PROD_INT_get_product_interface_of_tag(first_face, true, other, nullptr), NULL_TAG);
}

// An internal extract feature answers its owner without container search; a driven expression,
// which is no feature, only with it.
TEST_F(ProdIntTest, TheCopyOfAnInterfaceFindsTheInterfaceThatOwnsIt) {
  // The form that takes a name and a description leaves a copy standing behind the interface,
  // which the lines below look up. The form with just the object leaves none, as the checksum
  // entities of a freshly added face show.
  const tag_t expression = PROD_INT_add_qv_tag_to_interface(length_, Kora::UString("LENGTH"), Kora::UString(""), false);
  ASSERT_NE(expression, NULL_TAG);
  const tag_t driven = PROD_INT_ask_extract_feature_tag(expression, true);
  ASSERT_NE(driven, NULL_TAG);
  // The second argument admits copies that are not features. The copy of an expression is itself
  // an expression, so it is answered with true and withheld with false; the extract of the face
  // further down is a feature and is answered with false as well.
  EXPECT_EQ(PROD_INT_ask_extract_feature_tag(expression, false), NULL_TAG);
  EXPECT_EQ(PROD_INT_get_product_interface_of_tag(driven, false, nullptr, nullptr), NULL_TAG);
  EXPECT_EQ(PROD_INT_get_product_interface_of_tag(driven, true, nullptr, nullptr), expression);

  const tag_t face =
      PROD_INT_add_qv_tag_to_interface(solids_.faces[0], Kora::UString("MOUNT"), Kora::UString(""), false);
  const tag_t extract = PROD_INT_ask_extract_feature_tag(face, false);
  ASSERT_NE(extract, NULL_TAG);
  EXPECT_EQ(PROD_INT_get_prod_int_from_internal_extract(extract), face);
  EXPECT_EQ(PROD_INT_get_product_interface_of_tag(extract, false, nullptr, nullptr), face);
  // A body has no feature record that could name an interface, so it answers 0 like any other
  // object that is no internal extract.
  EXPECT_EQ(PROD_INT_get_prod_int_from_internal_extract(solids_.body), NULL_TAG);
  // The record decides: one that names no interface is no internal extract, though the interface
  // still refers to the feature.
  FREC_ask_record(extract)->SetProdIntObjectTag(NULL_TAG);
  EXPECT_EQ(PROD_INT_get_prod_int_from_internal_extract(extract), NULL_TAG);
  EXPECT_EQ(PROD_INT_get_product_interface_of_tag(extract, false, nullptr, nullptr), NULL_TAG);
}

// The owning groups of a body are expanded depth first: each group's own owners come before the
// next group owning the body, so the first interface found is the one of the nearest chain.
TEST_F(ProdIntTest, OwningGroupsAreExpandedDepthFirst) {
  // The chains are body to G1 to H1 to K, and body to G2 to H2. K is one level higher than the
  // other chain reaches, which is what lets the expected list tell one order of expansion from
  // another.
  const tag_t g1 = MakeGroup(bracket_, "G1");
  const tag_t g2 = MakeGroup(bracket_, "G2");
  const tag_t h1 = MakeGroup(bracket_, "H1");
  const tag_t h2 = MakeGroup(bracket_, "H2");
  const tag_t k = MakeGroup(bracket_, "K");
  GROUP_add_member(g1, solids_.body);
  GROUP_add_member(g2, solids_.body);
  GROUP_add_member(h1, g1);
  GROUP_add_member(k, h1);
  GROUP_add_member(h2, g2);
  tag_t* containers = nullptr;
  // The third argument asks for the containers of the containers too. Without it the answer would
  // stop at the direct ones.
  const int count = PROD_INT_ask_containers_of_object(solids_.body, &containers, true, nullptr);
  const std::vector<tag_t> found(containers, containers + count);
  SM_free(containers);
  // Both groups that hold the body directly come first, then the whole chain above G1, which is H1
  // and K, and then H2 above G2. An expansion level by level would give G1, G2, H1, H2, K instead.
  EXPECT_EQ(found, (std::vector<tag_t>{g1, g2, h1, k, h2}));
}

// The interface is placed on the body while most questions are about one of its faces, so a
// permitted face has been reached through container search. The same interface is rewritten for
// each row, which makes the rows independent of one another.
TEST_F(ProdIntTest, SelectionUnderThePreventRuleNeedsAnOutputInterface) {
  const tag_t face = solids_.faces[0];
  // No interface set: anything may be selected.
  EXPECT_TRUE(PROD_INT_is_prod_int_selectable(bracket_, face));
  // A missing part or a missing object is refused even in a part that has no set and would
  // otherwise permit anything.
  EXPECT_FALSE(PROD_INT_is_prod_int_selectable(NULL_TAG, face));
  EXPECT_FALSE(PROD_INT_is_prod_int_selectable(bracket_, NULL_TAG));
  const tag_t interface_object = PROD_INT_add_qv_tag_to_interface(solids_.body);
  Kora::ProdInt::InterfaceSet* set = PROD_INT_get_product_interface_set_of_part(bracket_);
  // The set is dereferenced for each row, so its absence has to end the test here. It exists
  // because an interface has just been added to the bracket.
  ASSERT_NE(set, nullptr);

  // Under the warn rule an Input interface does not block the selection. Under the prevent rule a
  // stored Unknown counts like Output, Input is refused, and an object without an interface is
  // refused too. The part itself passes because it is a kind that cannot be published at all.
  struct Case {
    Kora::ProdInt::InterpartSelectionOptions rule;
    JA_PRODINT_OBJ_interface_usage_type usage;
    tag_t object;
    bool selectable;
  };
  using Usage = JA_PRODINT_OBJ_interface_usage_type;
  const Usage output = JA_PRODINT_OBJ_interface_usage_type_Output;
  const Usage input = JA_PRODINT_OBJ_interface_usage_type_Input;
  const Usage unknown = JA_PRODINT_OBJ_interface_usage_type_Unknown;
  for (const Case& c : std::vector<Case>{
           {Kora::ProdInt::InterpartSelectionOptionsWarn, input, face, true},
           {Kora::ProdInt::InterpartSelectionOptionsPrevent, output, face, true},  // through its body
           {Kora::ProdInt::InterpartSelectionOptionsPrevent, unknown, face, true},
           {Kora::ProdInt::InterpartSelectionOptionsPrevent, input, face, false},
           {Kora::ProdInt::InterpartSelectionOptionsPrevent, output, length_, false},  // not published
           {Kora::ProdInt::InterpartSelectionOptionsPrevent, output, bracket_, true},  // never publishable
       }) {
    set->SetLINKRASetting(c.rule);
    Object(interface_object)->SetInterfaceUsageType(c.usage);
    EXPECT_EQ(PROD_INT_is_prod_int_selectable(bracket_, c.object), c.selectable)
        << c.rule << " " << c.usage << " " << c.object;
  }
  // A removed interface is no longer selectable.
  Object(interface_object)->SetInterfaceUsageType(output);
  // The rule is still Prevent from the last row and the usage is Output again, so the removed
  // status alone is what turns the answer to refusal.
  Object(interface_object)->SetInternalStatus(PROD_INT_PIO_REMOVED);
  EXPECT_EQ(PROD_INT_find_selectable_product_interface_of_tag(face, true), NULL_TAG);
  EXPECT_FALSE(PROD_INT_is_prod_int_selectable(bracket_, face));
  // The rule bypass lets anything be selected, and only while it is on.
  PROD_INT_set_prod_int_rule_bypass_flag(true);
  EXPECT_TRUE(PROD_INT_is_prod_int_selectable(bracket_, face));
  EXPECT_TRUE(PROD_INT_is_prod_int_selectable(bracket_, length_));
  // The bypass is set without naming a part, so it reaches beyond the bracket and has to be
  // switched off again before anything else relies on the rule. The refusal returns at once,
  // without the set being touched.
  PROD_INT_set_prod_int_rule_bypass_flag(false);
  EXPECT_FALSE(PROD_INT_is_prod_int_selectable(bracket_, face));
}

TEST_F(ProdIntTest, PublishableKindsIncludeCurveFeaturesButNotOtherFeatures) {
  const tag_t plain = FREC_create_feature(bracket_, "BLOCK(1)");
  const tag_t curves = FREC_create_feature(bracket_, "EXTRACT_CURVES(2)");
  // The parameters of the extract-curves class are what this feature has beyond the plain one; the
  // plain feature gets no parameters.
  FREC_create_parms_of_class(curves, Kora::ModlCurve::ExtractCurvesParmsClassId);
  const tag_t group = MakeGroup(bracket_, "G");
  EXPECT_TRUE(PROD_INT_can_be_product_interface(solids_.body));
  EXPECT_TRUE(PROD_INT_can_be_product_interface(solids_.faces[0]));
  EXPECT_TRUE(PROD_INT_can_be_product_interface(length_));
  EXPECT_TRUE(PROD_INT_can_be_product_interface(curves));
  // A false answer for a plain feature or a group does not mean that
  // PROD_INT_add_qv_tag_to_interface turns them away. Other tests here add interfaces for both
  // kinds and find them again, so this question must not be read as a precondition of that call.
  EXPECT_FALSE(PROD_INT_can_be_product_interface(plain));
  EXPECT_FALSE(PROD_INT_can_be_product_interface(group));
  EXPECT_FALSE(PROD_INT_can_be_product_interface(bracket_));
  EXPECT_FALSE(PROD_INT_can_be_product_interface(NULL_TAG));
}

TEST_F(ProdIntTest, StatusTextsNameEveryStatusAndUnknownBeyond) {
  // The position in the list is the status value: 0 is Active and 7 is Out of Date. Position 8 is
  // the unknown status itself and 9 lies past the known values, and both give the same text.
  // Inserting a status in the middle shifts everything behind it.
  const std::vector<std::string> texts{"Active",  "Suppressed", "Modeled away", "Deleted", "Order Suppressed",
                                       "Removed", "Orphan",     "Out of Date",  "Unknown", "Unknown"};
  for (int status = 0; status < static_cast<int>(texts.size()); ++status)
    EXPECT_EQ(PROD_INT_ask_status_text(status), texts[static_cast<size_t>(status)]) << status;
  // No interface object: status 8, "Unknown"; the debug token logs the unknown status.
  EXPECT_EQ(PROD_INT_get_prod_int_tag_status(solids_.body), PROD_INT_UNKNOWN_STATUS);
  // The message needs the debug switch and the flag together. The log is emptied before the call
  // so that the text found afterwards can come from this call alone, and both settings are undone
  // below because they are global.
  RDEBUG__enabled = true;
  RDEBUG_set_flag("PROD_INT_general_debug", 1);
  SYSLOG_clear();
  EXPECT_STREQ(PROD_INT_get_prod_int_tag_status_string(NULL_TAG), "Unknown");
  EXPECT_NE(SYSLOG_ask_contents().find("Error: Unknown product interface object status, check enum definition!"),
            std::string::npos);
  RDEBUG_clear_all();
  RDEBUG__enabled = false;

  const tag_t interface_object = PROD_INT_add_qv_tag_to_interface(solids_.faces[0]);
  EXPECT_STREQ(PROD_INT_get_prod_int_tag_status_string(interface_object), "Active");
  EXPECT_EQ(PROD_INT_ask_qv_tag(interface_object), solids_.faces[0]);
  // For a tag that is no interface the text queries answer an empty string and not a null pointer,
  // so the result can be printed or compared without a check.
  EXPECT_STREQ(PROD_INT_ask_tag_name(NULL_TAG), "");
  EXPECT_STREQ(PROD_INT_ask_tag_type_string(solids_.body), "");
}

// A listing asks the referenced flag of whatever tags it holds: a tag that names no interface
// object reads 0 and takes nothing.
TEST_F(ProdIntTest, TheReferencedFlagOfATagThatIsNoInterfaceReadsZero) {
  const tag_t interface_object = PROD_INT_add_qv_tag_to_interface(solids_.faces[0]);
  const tag_t dead = PROD_INT_add_qv_tag_to_interface(solids_.faces[1]);
  // The object is gone but its tag value is kept, which gives the loop a stale tag next to the
  // null tag and tags of live objects of other kinds.
  OM_delete_object_of_tag(dead);
  for (tag_t tag : {NULL_TAG, static_cast<tag_t>(solids_.body), length_, bracket_, dead}) {
    // The flag is set first and read afterwards. A plain read of 0 would not show whether the
    // setter had ignored the tag.
    PROD_INT_set_prod_int_tag_is_ref_status(tag, 1);
    EXPECT_EQ(PROD_INT_get_prod_int_tag_is_ref_status(tag), 0) << tag;
    EXPECT_STREQ(PROD_INT_get_prod_int_tag_is_ref_status_string(tag), "----") << tag;
  }
  NAT_set_translation("##146No", "No");
  // The number is stored as given, even when it has no text of its own: 3 is read back as 3 but
  // shown as dashes, just like 0. The translation registered above supplies the word for 2.
  for (auto [flag, text] : std::vector<std::pair<int, std::string>>{{1, "Yes"}, {2, "No"}, {3, "----"}, {0, "----"}}) {
    PROD_INT_set_prod_int_tag_is_ref_status(interface_object, flag);
    EXPECT_EQ(PROD_INT_get_prod_int_tag_is_ref_status(interface_object), flag);
    EXPECT_EQ(PROD_INT_get_prod_int_tag_is_ref_status_string(interface_object), text) << flag;
  }
  NAT_clear_translations();
}

// The reference is answered from the link features, so nothing is written on the interface when a
// link is made. The same call turns from false to true once the link exists.
TEST_F(ProdIntTest, AnInterfaceIsReferencedByLinksOfLoadedParts) {
  const tag_t interface_object = PROD_INT_add_qv_tag_to_interface(solids_.faces[0]);
  EXPECT_FALSE(PROD_INT_is_referenced(interface_object, false));
  EXPECT_FALSE(PROD_INT_is_referenced(NULL_TAG, false));
  Link("LINKED_FACE(1)", {solids_.faces[0]});
  // The second argument leaves data management out of the question. It makes no difference here
  // because the link sits in a part that is loaded.
  EXPECT_TRUE(PROD_INT_is_referenced(interface_object, true));
  EXPECT_TRUE(PROD_INT_is_referenced(interface_object, false));
}

TEST_F(ProdIntTest, AnInterfaceIsReferencedByTheLinkedMirrorsThatReachItsObject) {
  const tag_t interface_object = PROD_INT_add_qv_tag_to_interface(solids_.body);
  const tag_t mirror = FREC_create_feature(housing_, "LINKED_MIRROR(1)");
  FREC_create_parms_of_class(mirror, Kora::MODL_mirror_body_parmsClassId);
  // The mirror feature with its parameters is not yet a reference. The interface becomes
  // referenced when the linked mirror data naming it are created in the next step.
  ASSERT_FALSE(PROD_INT_is_referenced(interface_object, true));
  Kora::Part::LinkedMirrorData::Create(mirror, NULL_TAG, interface_object, false);
  EXPECT_TRUE(PROD_INT_is_referenced(interface_object, true));
  // The interface is not removed while the mirror holds it, and goes once the mirror lets go.
  EXPECT_FALSE(PROD_INT_remove_product_interface(interface_object, false));
  // The false answer does not mean that nothing happened. The interface is marked as removed and
  // stays in existence for the mirror that still refers to it.
  EXPECT_EQ(Object(interface_object)->GetInternalStatus(), PROD_INT_PIO_REMOVED);
  // Creating the data again on the same feature with a null interface releases the reference.
  Kora::Part::LinkedMirrorData::Create(mirror, NULL_TAG, NULL_TAG, false);
  EXPECT_FALSE(PROD_INT_is_referenced(interface_object, true));
  // The clean-up takes out the interface that was marked earlier, now that nothing refers to it.
  // The two steps belong together: the mark alone leaves the object in the set while it is in use.
  PROD_INT_clean_up_product_interface_set(bracket_);
  EXPECT_TRUE(Tags(bracket_, PROD_INT_UNKNOWN_STATUS, 0).empty());
}

// Data management is asked only for a published interface and only when not told to skip it.
TEST_F(ProdIntTest, DataManagementReportsTheReferencesOfAPublishedInterface) {
  namespace DMS = Kora::DataManagement::Services;
  // The service is shared state behind a factory, so whatever is recorded in it has to be cleared
  // with Reset before the test ends.
  DMS::RelationsBrowser::IFeatureQueryService* service = DMS::ServiceFactory::GetFeatureQueryService();
  const char* spec = "@DB/100/A";
  // The part has to carry the same specification under which the service records the link and the
  // publication. With another file name the two would not be matched to this interface.
  PART_set_filename_of_part(bracket_, spec);
  RTENV_set_qkmanager_active(true);
  const tag_t interface_object = PROD_INT_add_qv_tag_to_interface(solids_.faces[0]);
  char* stripped = TAG_ask_stripped_handle_of_tag(interface_object);
  // The service is addressed by the handle without its version, which is made from the stripped
  // handle of the tag. Both strings belong to the caller: the stripped one can go at once, the
  // other is needed until the last publication.
  char* handle = QKMGR__unversioned_handle(stripped);
  SM_free(stripped);
  // The link is recorded with the service alone, and no link feature is made in a loaded part. A
  // true answer below can therefore come from data management and from nowhere else.
  service->FileLink("@DB/200/A", "target", spec, handle, "", {}, QKMGR_EFM_LINKRA_LINK);
  EXPECT_FALSE(PROD_INT_is_referenced(interface_object, false)) << "not published";
  // The link was already recorded when the answer was false. The publication is the one thing
  // added here, and it turns the answer to true.
  service->PublishFeature(spec, handle, QKMGR_EFM_GEOMETRY_INTERFACE, {});
  EXPECT_TRUE(PROD_INT_is_referenced(interface_object, false));
  // With data management left out, the question falls back to the loaded parts, which hold no link
  // to this face.
  EXPECT_FALSE(PROD_INT_is_referenced(interface_object, true));
  service->Reset();
  // The reset has dropped the recorded link, and the publication is made anew. This separates the
  // two conditions: published but not linked is still not referenced.
  service->PublishFeature(spec, handle, QKMGR_EFM_GEOMETRY_INTERFACE, {});
  EXPECT_FALSE(PROD_INT_is_referenced(interface_object, false)) << "published, linked by nothing";
  SM_free(handle);
  service->Reset();
  // The manager setting is global. Left on, it would have later tests ask data management as well.
  RTENV_set_qkmanager_active(false);
}

TEST_F(ProdIntTest, ChecksumEntitiesAreThePublishedObjectAndWhatStandsForIt) {
  const tag_t face = PROD_INT_add_qv_tag_to_interface(solids_.faces[0]);
  std::vector<tag_t> published, extract;
  PROD_INT_ask_checksum_entities(face, published, extract);
  // The published object comes first and the body that holds it follows, so a change elsewhere on
  // the body also counts towards the face.
  EXPECT_EQ(published, (std::vector<tag_t>{solids_.faces[0], solids_.body}));
  EXPECT_TRUE(extract.empty()) << "no copy yet";
  // The copy stands with the bodies it holds.
  const tag_t copy_body = MakeSolids(MakeBlock(), 2).body;
  const tag_t copy = FREC_create_feature(bracket_, "EXTRACT_FACE", {copy_body});
  // The copy is attached by writing the reference attribute directly, which avoids running the
  // extraction and gives a copy with known bodies.
  Kora::OM::SetReferencedObject(Object(face), Kora::ProdInt::InterfaceObject::m_extractFeatureTagAttId, copy);
  published.clear();
  PROD_INT_ask_checksum_entities(face, published, extract);
  EXPECT_EQ(extract, (std::vector<tag_t>{copy, copy_body}));
  extract.clear();
  const tag_t group = MakeGroup(bracket_, "G");
  GROUP_add_member(group, solids_.body);
  // The expression is a member of the group but is no body. It is missing from the expected list
  // below, which holds the group and its body.
  GROUP_add_member(group, length_);
  published.clear();
  PROD_INT_ask_checksum_entities(PROD_INT_add_qv_tag_to_interface(group), published, extract);
  EXPECT_EQ(published, (std::vector<tag_t>{group, solids_.body}));
  // A body held through two nested groups stands once.
  const tag_t outer = MakeGroup(bracket_, "OUTER");
  const tag_t inner = MakeGroup(bracket_, "INNER");
  GROUP_add_member(outer, group);
  GROUP_add_member(outer, inner);
  // The body is now reachable as OUTER to G to body and as OUTER to INNER to body. The expected
  // list names it once and leaves out the two groups in between.
  GROUP_add_member(inner, solids_.body);
  published.clear();
  PROD_INT_ask_checksum_entities(PROD_INT_add_qv_tag_to_interface(outer), published, extract);
  EXPECT_EQ(published, (std::vector<tag_t>{outer, solids_.body}));
  // A feature stands with the bodies the bodies-of-feature rule collects: its awake ones, though
  // it holds no body references.
  const tag_t other = MakeSolids(MakeBlock(), 2).body;
  const tag_t feature = FREC_create_feature(bracket_, "F", {solids_.body, other});
  const tag_t feature_interface = PROD_INT_add_qv_tag_to_interface(feature);
  // The feature lists both bodies, and putting one to sleep after the interface was added is
  // enough to drop it. The sleep state is thus read at the time of the query.
  RM_set_sleep_state(other, true);
  published.clear();
  PROD_INT_ask_checksum_entities(feature_interface, published, extract);
  EXPECT_EQ(published, (std::vector<tag_t>{feature, solids_.body}));
  published.clear();
  // The vector was emptied just before, so this shows that a null tag adds nothing and is accepted
  // without an error.
  PROD_INT_ask_checksum_entities(NULL_TAG, published, extract);
  EXPECT_TRUE(published.empty());
}

TEST_F(ProdIntTest, TheUsageTextIsTheListTextOfTheStoredUsage) {
  const tag_t interface_object = PROD_INT_add_qv_tag_to_interface(solids_.faces[0]);
  using Usage = JA_PRODINT_OBJ_interface_usage_type;
  // A stored Unknown has an empty text here, although the part filter and the selection rule treat
  // the same value as Output. The text shows what is stored, not how it is interpreted.
  for (auto [usage, text] : std::vector<std::pair<Usage, std::string>>{
           {JA_PRODINT_OBJ_interface_usage_type_Unknown, ""},
           {JA_PRODINT_OBJ_interface_usage_type_Output, "Output"},
           {JA_PRODINT_OBJ_interface_usage_type_Input, "Input"},
           {JA_PRODINT_OBJ_interface_usage_type_KeyPerformanceInterface, "Key Performance Interface"}}) {
    Object(interface_object)->SetInterfaceUsageType(usage);
    EXPECT_EQ(std::string(PROD_INT_ask_tag_usage_type_string(interface_object).c_str()), text) << usage;
  }
  EXPECT_STREQ(PROD_INT_ask_tag_usage_type_string(NULL_TAG).c_str(), "");
  // The face is published, yet its own tag is not the tag of the interface. The text is found
  // through the interface object and not through the object it publishes.
  EXPECT_STREQ(PROD_INT_ask_tag_usage_type_string(solids_.faces[0]).c_str(), "");
}

// Each object is checked against its own part's setting; the first that is not allowed answers.
TEST_F(ProdIntTest, TheRuleCheckOverObjectsAnswersTheFirstObjectNotAllowed) {
  // This interface also gives the bracket its set. The next statement uses the set without a
  // check, so it has to come after this one.
  PROD_INT_add_qv_tag_to_interface(solids_.faces[0]);
  PROD_INT_get_product_interface_set_of_part(bracket_)->SetLINKRASetting(Kora::ProdInt::InterpartSelectionOptionsWarn);
  PROD_INT_establish_product_interface_set_of_part(housing_)->SetLINKRASetting(
      Kora::ProdInt::InterpartSelectionOptionsPrevent);
  const tag_t published = solids_.faces[0];
  const tag_t warned = solids_.faces[1];
  // The expression lies in the housing, whose set is established without any interface in it.
  // Under the prevent rule there it can be permitted by none.
  const tag_t prevented = EXP_create_number_expression(housing_, "depth=4", {});
  struct Case {
    std::vector<tag_t> objects;
    bool mating;
    PROD_INT_response_t response;
  };
  // Null tags are passed over. In the third row the published face is allowed, the null is skipped
  // and the warned face ends the search, so the answer is Warn although a prevented object
  // follows; in the row after it the prevented object stands first and gives Prevent. With the
  // mating argument set, the same objects are allowed.
  for (const Case& c : std::vector<Case>{{{}, false, PROD_INT_RESPONSE_ALLOWED},
                                         {{NULL_TAG, published}, false, PROD_INT_RESPONSE_ALLOWED},
                                         {{published, NULL_TAG, warned, prevented}, false, PROD_INT_RESPONSE_WARN},
                                         {{prevented, warned}, false, PROD_INT_RESPONSE_PREVENT},
                                         {{prevented, warned}, true, PROD_INT_RESPONSE_ALLOWED}}) {
    EXPECT_EQ(PROD_INT_check_for_geometry_rule_violation(static_cast<int>(c.objects.size()), c.objects.data(), c.mating,
                                                         false),
              c.response)
        << c.objects.size() << " " << c.mating;
  }
  // A null array is tolerated even with a count of 2 and answers as if there were no objects.
  EXPECT_EQ(PROD_INT_check_for_geometry_rule_violation(2, nullptr, false, false), PROD_INT_RESPONSE_ALLOWED);
}

// The first check a name fails gives the code, with the error data naming what was refused.
TEST_F(ProdIntTest, AnExpressionNameIsRefusedByTheFirstCheckItFails) {
  const auto expression_of = [](tag_t tag) { return dynamic_cast<Kora::EXP_generic*>(TAG_ask_pointer_of_tag(tag)); };
  const Kora::ESS_part bracket(bracket_);
  // The measurement and the rule attribute are attached to this one expression. Their names are
  // refused for it alone: with no expression given, "probe" passes as a new name.
  const tag_t driven = EXP_create_number_expression(bracket_, "depth=3", {});
  EXP_create_measurement(driven, "probe");
  EXP_add_rule_attribute(driven, "limit");
  const tag_t cached =
      EXP_create_expression_of_class(Kora::EXP_cached_expressionClassId, bracket_, "Number", "copied=4", {});
  const Kora::ESS_part housing(housing_);
  EXP_kf_create_interpart_exp(housing_, "length_copy", length_);
  tag_t foreign = NULL_TAG;
  // The interpart expression is found by scanning the housing for a foreign name, since the
  // creating call is not asked for the tag. The name it got is kept because the error data are
  // expected to repeat it.
  for (tag_t expression : EXP_ask_exps_of_part(housing_)) {
    if (EXP__is_foreign_name(expression_of(expression)->GetLHS().c_str())) foreign = expression;
  }
  ASSERT_NE(foreign, NULL_TAG);
  const std::string foreign_name = expression_of(foreign)->GetLHS().c_str();

  struct Case {
    const Kora::ESS_part* store;
    tag_t expression;
    const char* name;
    int code;
    std::string refused;  // the name the error data give
  };
  // Most refusals name the proposed text. The foreign and the cached expression are refused for
  // what they are, so there the error data give the current name of the expression, such as
  // "copied" when "width" was proposed. "width" itself is a free name, as its accepted rows show.
  for (const Case& c : std::vector<Case>{
           {&bracket, NULL_TAG, "length", EXP_ERR_NAME_IN_USE, "length"},
           {&bracket, driven, "length", EXP_ERR_NAME_IN_USE, "length"},
           {&bracket, NULL_TAG, "2nd", EXP_ERR_BAD_NAME, "2nd"},
           {&bracket, NULL_TAG, "sin", EXP_ERR_BAD_NAME, "sin"},
           {&bracket, NULL_TAG, "width", 0, ""},
           {&housing, foreign, "width", EXP_ERR_FOREIGN_NAME, foreign_name},
           {&bracket, driven, "probe", EXP_ERR_MEASUREMENT_NAME_IN_USE, "probe"},
           {&bracket, driven, "limit", EXP_ERR_RULE_ATTRIBUTE_NAME_IN_USE, "limit"},
           {&bracket, NULL_TAG, "probe", 0, ""},
           {&bracket, cached, "width", EXP_ERR_CACHED_EXPRESSION, "copied"},
           {&bracket, driven, "width", 0, ""},
       }) {
    // The error data are global and outlast a call. Clearing them before each row shows that an
    // accepted name leaves them empty, and keeps a refusal from being matched by the data of the
    // row before.
    EXP_set_error_data(Kora::UString(""), NULL_TAG);
    const Kora::EXP_generic* expression = c.expression == NULL_TAG ? nullptr : expression_of(c.expression);
    EXPECT_EQ(PROD_INT_validate_expression_name(c.store, expression, Kora::UString(c.name)), c.code) << c.name;
    Kora::UString name;
    tag_t part = NULL_TAG;
    EXP_ask_error_data(&name, &part);
    EXPECT_EQ(std::string(name.c_str()), c.refused) << c.name;
    EXPECT_EQ(part, c.code == 0 ? NULL_TAG : c.store->AskPart()) << c.name;
  }
  // The message speaks of the name and the part the error data give.
  EXPECT_EQ(PROD_INT_validate_expression_name(&bracket, nullptr, Kora::UString("length")), EXP_ERR_NAME_IN_USE);
  // The decoded message draws on the error data last stored. The final row of the table succeeded
  // and left them empty, so a failing check has to run just before the text is asked for.
  const std::string message = ERROR_decode(EXP_ERR_NAME_IN_USE);
  EXPECT_NE(message.find("length"), std::string::npos) << message;
  EXPECT_NE(message.find(PART_ask_name(bracket_)), std::string::npos) << message;
}

// A source an internal extract copied stands as that extract; the extract's other outputs go and
// every other source stays.
TEST_F(ProdIntTest, TheSourcesOfALinkShowTheInternalExtractForWhatItCopied) {
  const double a[3] = {0, 0, 0}, b[3] = {1, 0, 0}, c[3] = {0, 1, 0};
  const tag_t copied = CURVE_create_line(bracket_, a, b);
  const tag_t also_output = CURVE_create_line(bracket_, a, c);
  // The feature has two outputs, and the cases below treat them differently: the first is replaced
  // by the extract, while the second on its own stays an ordinary source.
  const tag_t extract = FREC_create_feature(bracket_, "EXTRACT_CURVE(4)", {copied, also_output});
  // Naming an interface in the record is what makes the feature an internal extract. The
  // interfaces used for this are on faces that take no part in the links below.
  FREC_ask_record(extract)->SetProdIntObjectTag(PROD_INT_add_qv_tag_to_interface(solids_.faces[2]));
  const tag_t other_copy = CURVE_create_line(bracket_, b, c);
  const tag_t other_extract = FREC_create_feature(bracket_, "EXTRACT_CURVE(5)", {other_copy});
  FREC_ask_record(other_extract)->SetProdIntObjectTag(PROD_INT_add_qv_tag_to_interface(solids_.faces[3]));
  // A body copy holds its body the way the bodies-of-feature rule collects it.
  const tag_t copied_body = MakeSolids(MakeBlock(), 2).body;
  const tag_t body_extract = FREC_create_feature(bracket_, "EXTRACT_BODY(6)", {copied_body});
  FREC_ask_record(body_extract)->SetProdIntObjectTag(PROD_INT_add_qv_tag_to_interface(solids_.faces[4]));
  const tag_t face = solids_.faces[1];
  const auto sources = [this](const std::vector<tag_t>& recorded) {
    // The seed value tells adding from replacing. It survives when none of the recorded sources
    // was copied, and it is gone in the cases where an extract takes the place of a source, so a
    // caller cannot count on earlier contents being kept.
    std::set<tag_t> found{12345};
    PROD_INT_get_linked_source(Link("LINKED(9)", recorded), found);
    return found;
  };
  // The checking level is global, so it is saved here and put back at the end. It starts at 0 to
  // show that the results come without any report.
  const int checking = MACH__checking_level;
  MACH__checking_level = 0;
  const int reported = ERROR_ask_reported_assertions();
  EXPECT_EQ(sources({face, also_output}), (std::set<tag_t>{12345, face, also_output})) << "nothing copied";
  // The extract stands in for the copied curve, its second output is dropped because the extract
  // already covers it, and the face is unrelated and stays.
  EXPECT_EQ(sources({face, copied, also_output}), (std::set<tag_t>{extract, face}));
  EXPECT_EQ(sources({copied, other_copy}), (std::set<tag_t>{extract, other_extract}));
  EXPECT_EQ(sources({copied_body, face}), (std::set<tag_t>{body_extract, face}));
  EXPECT_EQ(ERROR_ask_reported_assertions(), reported);
  // A source of another internal extract is reported while the host checks itself.
  MACH__checking_level = 1;
  // The result equals that of the same sources without checking. The sources belong to two
  // different extracts, which adds one report; checking changes what is reported and not what is
  // answered.
  EXPECT_EQ(sources({copied, other_copy}), (std::set<tag_t>{extract, other_extract}));
  EXPECT_EQ(ERROR_ask_reported_assertions(), reported + 1);
  MACH__checking_level = checking;
  std::set<tag_t> none;
  PROD_INT_get_linked_source(NULL_TAG, none);
  EXPECT_TRUE(none.empty());
}

TEST_F(ProdIntTest, WhereReferencedTextsNameEachReferencingPartEntityOnce) {
  const tag_t mount =
      PROD_INT_add_qv_tag_to_interface(solids_.faces[0], Kora::UString("MOUNT"), Kora::UString("flat side"), false);
  const tag_t side =
      PROD_INT_add_qv_tag_to_interface(solids_.faces[1], Kora::UString("SIDE"), Kora::UString(""), false);
  const tag_t removed = PROD_INT_add_qv_tag_to_interface(solids_.faces[2]);
  // The removal succeeds at once because nothing refers to this interface yet, in contrast to one
  // that a mirror still holds.
  ASSERT_TRUE(PROD_INT_remove_product_interface(removed, false));
  Link("LINKED_FACE(1)", {solids_.faces[0]});
  // The edge lies on a face, and container search leads from there to an interface. The link thus
  // reaches MOUNT through both of its sources, the face and the edge.
  Link("LINKED_FACE(2)", {solids_.faces[0], solids_.edges[0]});
  int count = -1;
  char** texts = nullptr;
  PROD_INT_ask_referencing_objects({mount, side, removed, solids_.body}, &count, &texts);
  // The answer has one slot per given tag in the given order, so a text can be matched to its tag
  // by position. The slots are indexed below, which is why a different count ends the test.
  ASSERT_EQ(count, 4);
  // One line per referencing part entity in text order (the second link once, though two of its
  // sources reach the interface); a removed interface and a tag that is no interface get no text.
  const std::string type = PROD_INT_ask_tag_type_string(mount);
  EXPECT_EQ(std::string(texts[0]), " MOUNT (" + type +
                                       ", Active, flat side) has references in the following parts:"
                                       "  housing (Fully Loaded)::LINKED_FACE(1)(1) (Unknown, Up to Date),"
                                       "  housing (Fully Loaded)::LINKED_FACE(2)(2) (Unknown, Up to Date)");
  // An empty description leaves out its comma as well, where MOUNT shows "flat side" behind the
  // status.
  EXPECT_EQ(std::string(texts[1]), "SIDE (" + type + ", Active) has no references.");
  EXPECT_EQ(texts[2], nullptr);
  EXPECT_EQ(texts[3], nullptr);
  // Each text is an allocation of its own and is released before the array that holds them. The
  // empty slots go through SM_free too.
  for (int i = 0; i < count; ++i) SM_free(texts[i]);
  SM_free(texts);
  PROD_INT_ask_referencing_objects({}, &count, &texts);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(texts, nullptr);
}

// Objects other than solids are contained by what owns them: a datum of a coordinate-system
// feature by its coordinate system, a curve of a curve feature by the feature, a sketch's curve by
// the sketch.
TEST_F(ProdIntTest, DatumsCurvesAndSketchCurvesAreContainedByWhatOwnsThem) {
  const double origin[3] = {0, 0, 0}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
  const double frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const tag_t csys = CSYS_create(bracket_, origin, frame);
  const tag_t axis = DAXIS_create(bracket_, origin, x);
  const tag_t plane = DPLANE_create(bracket_, origin, frame);
  // The coordinate-system feature takes its parts in a fixed array of six slots. The axis and the
  // plane fill two of them and the others are left null.
  const tag_t components[6] = {NULL_TAG, axis, NULL_TAG, NULL_TAG, plane, NULL_TAG};
  DATUM_CSYS_create_feature(bracket_, csys, components);
  const tag_t line = CURVE_create_line(bracket_, origin, x);
  const tag_t curves = FREC_create_feature(bracket_, "EXTRACT_CURVES(7)", {line});
  // These parameters make it a curve feature. The LINE(9) feature below gets none, and its curve
  // is expected to have no container although a feature made it.
  FREC_create_parms_of_class(curves, Kora::ModlCurve::ExtractCurvesParmsClassId);
  const tag_t sketch = SKETCH_create_sketch(bracket_, "SKETCH_000");
  const tag_t sketched = CURVE_create_line(bracket_, origin, y);
  // The curve is added through the feature of the sketch, but the container expected below is the
  // sketch itself.
  SKETCH_add_curve(SKETCH_ask_feature_of_sketch(sketch), sketched, false);
  const tag_t loose = CURVE_create_line(bracket_, x, y);
  const tag_t made = CURVE_create_line(bracket_, y, x);
  FREC_create_feature(bracket_, "LINE(9)", {made});  // made by a feature that is no curve feature

  const auto containers = [](tag_t object, bool expand) {
    tag_t* array = nullptr;
    const int count = PROD_INT_ask_containers_of_object(object, &array, expand, nullptr);
    std::vector<tag_t> found(array, array + count);
    SM_free(array);
    return found;
  };
  struct Case {
    const char* what;
    tag_t object;
    std::vector<tag_t> containers;
  };
  for (const Case& c : std::vector<Case>{{"axis of a coordinate-system feature", axis, {csys}},
                                         {"plane of a coordinate-system feature", plane, {csys}},
                                         {"the coordinate system itself", csys, {}},
                                         {"curve of a curve feature", line, {curves}},
                                         {"curve of a sketch", sketched, {sketch}},
                                         {"curve of no feature", loose, {}},
                                         {"curve of another feature", made, {}}}) {
    // Both settings give the same list because none of these owners is held by anything further.
    // The expansion neither adds to the direct containers nor repeats them.
    for (bool expand : {false, true}) EXPECT_EQ(containers(c.object, expand), c.containers) << c.what << " " << expand;
  }
  // Published through what owns it, and only with container search.
  const tag_t of_csys = PROD_INT_add_qv_tag_to_interface(csys);
  const tag_t of_curves = PROD_INT_add_qv_tag_to_interface(curves);
  EXPECT_EQ(PROD_INT_get_product_interface_of_tag(plane, true, nullptr, nullptr), of_csys);
  // The plane has no interface of its own, so the one on its coordinate system stays out of reach
  // without container search.
  EXPECT_EQ(PROD_INT_get_product_interface_of_tag(plane, false, nullptr, nullptr), NULL_TAG);
  EXPECT_EQ(PROD_INT_get_product_interface_of_tag(line, true, nullptr, nullptr), of_curves);
}

// The containers of an edge and a face come from the kernel's topology: an edge's two faces, then
// its body; a face's body.
TEST_F(ProdIntTest, EdgesAndFacesAreContainedByTheirKernelTopology) {
  const std::set<tag_t> faces(solids_.faces.begin(), solids_.faces.end());
  std::set<tag_t> faces_of_edges;
  for (tag_t edge : solids_.edges) {
    tag_t* array = nullptr;
    const int count = PROD_INT_ask_direct_containers_of_object(edge, &array);
    const std::vector<tag_t> found(array, array + count);
    SM_free(array);
    // The three positions are read separately below, so a different count has to stop the test
    // before that.
    ASSERT_EQ(found.size(), 3u) << edge;
    // The two faces must differ; a single face reported twice would still pass the membership
    // check that follows.
    EXPECT_NE(found[0], found[1]);
    EXPECT_TRUE(faces.count(found[0]) == 1 && faces.count(found[1]) == 1) << edge;
    EXPECT_EQ(found[2], solids_.body);
    faces_of_edges.insert(found.begin(), found.begin() + 2);
  }
  // The faces gathered from all edges make up the whole set of the body. This catches a query that
  // gives valid faces but misses some of them.
  EXPECT_EQ(faces_of_edges, faces) << "every face bounds some edge";
  for (tag_t face : solids_.faces) {
    tag_t* array = nullptr;
    ASSERT_EQ(PROD_INT_ask_direct_containers_of_object(face, &array), 1);
    EXPECT_EQ(array[0], solids_.body);
    SM_free(array);
  }
}

TEST_F(ProdIntTest, PartCollectionsHoldTheLoadedParts) {
  std::set<tag_t> parts{12345};
  EXPECT_EQ(PROD_INT_collect_fully_loaded_parts(&parts), 2);
  // The seed value is gone, so the call replaces the contents of the set and does not add to them.
  // The number it returns is the size of the new set.
  EXPECT_EQ(parts, (std::set<tag_t>{bracket_, housing_}));
  // A null set is accepted and answers 0.
  EXPECT_EQ(PROD_INT_collect_fully_loaded_parts(nullptr), 0);

  // Walking an occurrence tree gathers the part of each part occurrence and always goes on.
  const tag_t component = ASSY_create_component(housing_, bracket_, "BRACKET", nullptr, "");
  tag_t part_occ = NULL_TAG;
  // The component belongs to the assembly and the collector wants an occurrence, so the child of
  // the root that stands for this component is looked up first.
  for (tag_t child : OCC_ask_children_of_part_occ(OCC_ask_root_part_occ(housing_))) {
    if (OCC_ask_component_of_part_occ(child) == component) part_occ = child;
  }
  ASSERT_NE(part_occ, NULL_TAG);
  // The collector used next adds to the set it is given, unlike the collection of fully loaded
  // parts, so the earlier contents have to go first.
  parts.clear();
  EXPECT_TRUE(PROD_INT_collect_loaded_part_of_part_occ(part_occ, &parts));
  EXPECT_TRUE(PROD_INT_collect_loaded_part_of_part_occ(OCC_ask_root_part_occ(housing_), &parts));
  EXPECT_TRUE(PROD_INT_collect_loaded_part_of_part_occ(NULL_TAG, &parts));
  // The child occurrence contributed the bracket and the root the housing, while the null
  // occurrence added nothing. The true answer in all three cases is what keeps a tree walk going.
  EXPECT_EQ(parts, (std::set<tag_t>{bracket_, housing_}));
}

}  // namespace
