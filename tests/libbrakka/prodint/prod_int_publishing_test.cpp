// Publishing to data management: a managed bracket publishing a face, an expression and a
// coordinate system, and a managed housing linking to the face and taking the expression. Saving
// gives the integration the entity records, form data, product relations and relation records;
// the checksums of both sides; the published state of interfaces; the "(PIO)" mark.
#include <es_solids.h>
#include <gemkor/gemkor.h>
#include <gtest/gtest.h>
#include <kora/assy.h>
#include <kora/checksum_stream.h>
#include <kora/curve_entities.h>
#include <kora/dm_effectivity.h>
#include <kora/dm_feature_publish.h>
#include <kora/dm_feature_query.h>
#include <kora/dm_part_save.h>
#include <kora/dm_published_features.h>
#include <kora/exp.h>
#include <kora/exp_interpart.h>
#include <kora/face_offsets.h>
#include <kora/feature_duals.h>
#include <kora/feature_parms.h>
#include <kora/ip_links.h>
#include <kora/link_contexts.h>
#include <kora/linked_features.h>
#include <kora/mach.h>
#include <kora/om_object_states.h>
#include <kora/part_state.h>
#include <kora/part_structure.h>
#include <kora/part_unit.h>
#include <kora/qkmgr_files.h>
#include <kora/rdebug.h>
#include <kora/reference_entities.h>
#include <kora/syslog.h>
#include <kora/xform.h>
#include <links_info_utils.h>
#include <links_query_relations.h>
#include <prod_int_publishing.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "prodint/publishing_internal.h"
#include "prodint_fixture.h"

namespace {

using Kora::UString;
using prodint_fixture::ProdIntTest;
using Service = Kora::DataManagement::Services::RelationsBrowser::IFeatureQueryService;

// Publishes objects of a bracket part, lets a housing part use them through links and expressions,
// and reads back what data management receives. Interfaces are added first, then saving or a
// direct call turns them and their users into records that name objects by handle text instead of
// tag. Checksums are taken on both sides, so that a change of the source can be told from what the
// user was made from. Managed mode, the query service, the publishing store and the debug flags
// belong to the process, so the fixture sets them up and clears them around each test.
Service* Query() { return Kora::DataManagement::Services::ServiceFactory::GetFeatureQueryService(); }

// The host allocates the handle text, so it is copied into a string and freed here. An object
// without a handle gives the empty string.
std::string Handle(tag_t object) {
  char* handle = Kora::Assy::Linkra::InfoUtils::GetObjectHandle(object);
  std::string text = handle != nullptr ? handle : "";
  SM_free(handle);
  return text;
}

// Adds managed file names, attribute titles and a scratch directory to the product-interface
// fixture, and offers helpers that turn the C-style answers into standard containers.
class PublishingTest : public ProdIntTest {
 protected:
  void SetUp() override {
    // The base goes first because it makes the two parts that receive managed file names below.
    ProdIntTest::SetUp();
    RTENV_set_qkmanager_active(true);
    PART_set_filename_of_part(bracket_, "@DB/100/A");
    PART_set_filename_of_part(housing_, "@DB/200/A");
    Query()->Reset();
    // These titles decide which form data a category is asked for. For geometry the saved record
    // holds exactly these three, in this order.
    Query()->SetAttributeNames(PROD_INT_CATEGORY_GEOMETRY, {"Name", "Description", "Status"});
    Query()->SetAttributeNames(PROD_INT_CATEGORY_EXPRESSION, {"Name", "Value", "Unit"});
    Query()->SetAttributeNames(PROD_INT_CATEGORY_CSYS, {"Name"});
    Query()->SetAttributeNames(PROD_INT_CATEGORY_LINK, {"Name"});
    Query()->SetAttributeNames(PROD_INT_CATEGORY_IPE, {"Name", "Formula"});
    QKMGR_reset_publishing();
    QKMGR_QJ_reset_publication_query_count();
    PROD_INT_register_publishing_callbacks();
    // The process number keeps test runs at the same time from writing into, or removing, each
    // other's directory.
    work_ = std::filesystem::temp_directory_path() / ("prodint_publishing_" + std::to_string(::getpid()));
    std::filesystem::create_directories(work_);
    mm_ = Kora::Part::Unit::GetTypeWithSymbol(bracket_, UString("mm"));
    width_ = EXP_create_number_expression(bracket_, "width=10", mm_);
  }
  // The base is torn down last, after managed mode and the stores that refer to its parts have
  // been reset.
  void TearDown() override {
    RDEBUG_clear_all();
    RDEBUG__enabled = false;
    RTENV_set_qkmanager_active(false);
    Query()->Reset();
    QKMGR_reset_publishing();
    QKMGR_forget_database_files();
    std::filesystem::remove_all(work_);
    ProdIntTest::TearDown();
  }
  // The file name comes from the tag, so each part has its own file. The answer refers to the
  // host's record of the last published part, so what is needed from one part is read before
  // another is saved.
  const QKMGR_published_part_s& Save(tag_t part) {
    const std::string file = (work_ / (std::to_string(part) + ".prt")).string();
    EXPECT_EQ(QKMGR_save_part(part, file.c_str()), 0);
    return QKMGR_ask_last_published_part();
  }
  // The pointers lead into the given published part and are valid only as long as its entity list
  // stays unchanged.
  static std::vector<const QKMGR_published_entity_s*> OfCategory(const QKMGR_published_part_s& published,
                                                                 int category) {
    std::vector<const QKMGR_published_entity_s*> entities;
    for (const QKMGR_published_entity_s& entity : published.entities) {
      if (entity.category == category) entities.push_back(&entity);
    }
    return entities;
  }
  static std::string Value(const QKMGR_published_entity_s& entity, const std::string& title) {
    for (const auto& [name, value] : entity.form_data) {
      if (name == title) return value;
    }
    // A title that is absent must differ from one that is present with an empty value.
    return "<none>";
  }
  // The orientation is fixed as a quarter turn about z, and only the origin varies. The turn makes
  // a mix-up of rows and columns visible in the published transform.
  tag_t Csys(const double origin[3]) {
    const double matrix[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
    return CSYS_create(bracket_, origin, matrix);
  }
  static void Debug(bool publishing, bool feature) {
    // A token's flag counts only while debugging as a whole is enabled, so both are set.
    RDEBUG__enabled = true;
    RDEBUG_set_flag("PROD_INT_publishing_debug", publishing ? 1 : 0);
    RDEBUG_set_flag("QKMGR_feature_debug", feature ? 1 : 0);
  }
  // The entities the publisher gives for the category: handle and known status.
  std::vector<std::pair<std::string, int>> Entities(tag_t part, int category, int* result) {
    // The answer is a set of parallel arrays with one element per entity. Starting at -1 lets the
    // loops run zero times if the count is never written.
    int count = -1;
    char **handles, **dm, **majors, **minors, **ids, **object_majors, **object_minors;
    int *types, *known;
    *result = PROD_INT_ask_entities_to_publish(part, category, &count, &handles, &dm, &types, &majors, &minors, &ids,
                                               &object_majors, &object_minors, &known);
    std::vector<std::pair<std::string, int>> entities;
    for (int i = 0; i < count; ++i) entities.emplace_back(handles[i], known[i]);
    // Each array of texts belongs to the caller, and so does each text in it. The texts are freed
    // first, since they are reached through the array.
    for (char** texts : {handles, dm, majors, minors, ids, object_majors, object_minors}) {
      for (int i = 0; texts != nullptr && i < count; ++i) SM_free(texts[i]);
      SM_free(texts);
    }
    SM_free(types);
    SM_free(known);
    return entities;
  }

  std::filesystem::path work_;
  Kora::Part::Unit::TypeRef mm_;
  tag_t width_ = NULL_TAG;
};

TEST_F(PublishingTest, SavingUnderDataManagementGivesEntityRecordsFormDataAndRelations) {
  const tag_t face = solids_.faces[0];
  const tag_t face_if = PROD_INT_add_qv_tag_to_interface(face, UString("MOUNT"), UString("flat"), false);
  const tag_t width_if = PROD_INT_add_qv_tag_to_interface(width_, UString("WIDTH"), UString(""), false);
  const double origin[3] = {10, 20, 30};
  const tag_t csys = Csys(origin);
  const tag_t csys_if = PROD_INT_add_qv_tag_to_interface(csys, UString("DATUM"), UString(""), false);

  // The bracket is saved before the housing, and its records are checked before the second save
  // replaces the last published part.
  const QKMGR_published_part_s& bracket = Save(bracket_);
  ASSERT_EQ(bracket.part_spec, "@DB/100/A");
  const auto faces = OfCategory(bracket, PROD_INT_CATEGORY_GEOMETRY);
  ASSERT_EQ(faces.size(), 1u);
  EXPECT_EQ(faces[0]->handle, Handle(face_if));
  EXPECT_EQ(faces[0]->instance_type, PROD_INT_INSTANCE_GEOMETRY);
  EXPECT_EQ(faces[0]->feature_id, "MOUNT");
  // The versions are those of the published face.
  EXPECT_EQ(faces[0]->major_version, std::to_string(TAG_ask_version_of_tag(face)));
  EXPECT_EQ(faces[0]->minor_version, "0");
  EXPECT_EQ(faces[0]->object_major_version, "0");
  EXPECT_EQ(faces[0]->object_minor_version, "0");
  // A new interface counts as changed by an edit.
  EXPECT_EQ(faces[0]->known_status, PROD_INT_KNOWN_STATUS_MODIFIED);
  // On a first save data management has not yet given the entity a handle of its own.
  EXPECT_FALSE(faces[0]->has_data_management_handle);
  EXPECT_EQ(faces[0]->form_data, (std::vector<std::pair<std::string, std::string>>{
                                     {"Name", "MOUNT"}, {"Description", "flat"}, {"Status", "Active"}}));
  EXPECT_TRUE(faces[0]->record.handle == Handle(face_if) && faces[0]->record.category == 3);
  EXPECT_EQ(faces[0]->related_records.size(), 0u);

  const auto expressions = OfCategory(bracket, PROD_INT_CATEGORY_EXPRESSION);
  ASSERT_EQ(expressions.size(), 1u);
  EXPECT_EQ(expressions[0]->handle, Handle(width_if));
  EXPECT_EQ(expressions[0]->instance_type, PROD_INT_INSTANCE_EXPRESSION);
  EXPECT_EQ(Value(*expressions[0], "Value"), "10");
  EXPECT_EQ(Value(*expressions[0], "Unit"), "mm");

  const auto frames = OfCategory(bracket, PROD_INT_CATEGORY_CSYS);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0]->handle, Handle(csys_if));
  EXPECT_EQ(frames[0]->instance_type, PROD_INT_INSTANCE_CSYS);
  ASSERT_TRUE(frames[0]->has_transform);
  // By columns: the rows of the orientation, then the origin in metres.
  const double expected[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0.01, 0.02, 0.03, 1};
  // The origin is given in millimetres, so 10, 20 and 30 arrive as 0.01, 0.02 and 0.03 in elements
  // 12 to 14. The tolerance allows for rounding in that conversion.
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(frames[0]->transform[i], expected[i], 1e-12) << i;
  // What was published is filed with data management.
  EXPECT_TRUE(Query()->IsFeaturePublished({}, PROD_INT_CATEGORY_GEOMETRY, "@DB/100/A", Handle(face_if).c_str()));

  // The link is made from the face itself and not from its interface. Publishing has to find the
  // interface that publishes the face, and the relation then names that interface.
  const tag_t link = Link("LINK", {face});
  const tag_t ipe = EXP_kf_create_interpart_exp(housing_, "w", width_);
  const QKMGR_published_part_s& housing = Save(housing_);
  const auto links = OfCategory(housing, PROD_INT_CATEGORY_LINK);
  ASSERT_EQ(links.size(), 1u);
  EXPECT_EQ(links[0]->handle, Handle(link));
  EXPECT_EQ(links[0]->instance_type, PROD_INT_INSTANCE_LINK);
  // The text belongs to the caller. The record uses the displayed name both as its feature id and
  // as the value of "Name".
  char* displayed = Kora::ProdInt::Publishing::DisplayedName(link);
  EXPECT_EQ(links[0]->feature_id, displayed);
  EXPECT_EQ(Value(*links[0], "Name"), displayed);
  SM_free(displayed);
  EXPECT_FALSE(links[0]->context_dependent);
  EXPECT_EQ(links[0]->context_part, NULL_TAG);
  ASSERT_EQ(links[0]->relations.size(), 1u);
  EXPECT_EQ(links[0]->relations[0].part, bracket_);
  // Without an assembly context there is no path through components, so the relation names the
  // bracket directly.
  EXPECT_TRUE(links[0]->relations[0].instance_path.empty());
  EXPECT_EQ(links[0]->relations[0].handle, Handle(face_if));
  ASSERT_EQ(links[0]->related_records.size(), 1u);
  EXPECT_EQ(links[0]->related_records[0].part, bracket_);
  EXPECT_EQ(links[0]->related_records[0].category, PROD_INT_CATEGORY_GEOMETRY);
  EXPECT_EQ(links[0]->related_records[0].handle, Handle(face_if));

  const auto ipes = OfCategory(housing, PROD_INT_CATEGORY_IPE);
  ASSERT_EQ(ipes.size(), 1u);
  EXPECT_EQ(ipes[0]->handle, Handle(ipe));
  EXPECT_EQ(ipes[0]->instance_type, PROD_INT_INSTANCE_IPE);
  EXPECT_EQ(ipes[0]->feature_id, "w");
  ASSERT_EQ(ipes[0]->relations.size(), 1u);
  EXPECT_EQ(ipes[0]->relations[0].handle, Handle(width_if));
  EXPECT_EQ(ipes[0]->relations[0].part, bracket_);
  ASSERT_EQ(ipes[0]->related_records.size(), 1u);
  EXPECT_EQ(ipes[0]->related_records[0].category, PROD_INT_CATEGORY_EXPRESSION);
  // The save was bracketed by the overall-save notifications.
  EXPECT_EQ(QKMGR_ask_overall_save_count(), 2);
}

TEST_F(PublishingTest, OnlyPublishableInterfacesOfTheirOwnCategoryArePublished) {
  const tag_t kept = PROD_INT_add_qv_tag_to_interface(solids_.faces[0]);
  const tag_t suppressed = PROD_INT_add_qv_tag_to_interface(solids_.faces[1]);
  const tag_t removed = PROD_INT_add_qv_tag_to_interface(solids_.faces[2]);
  const tag_t deleted = PROD_INT_add_qv_tag_to_interface(solids_.faces[3]);
  const double origin[3] = {0, 0, 0};
  const tag_t csys_if = PROD_INT_add_qv_tag_to_interface(Csys(origin));
  // The three statuses show the line that is drawn: a suppressed interface is still published,
  // while a removed one and one deleted from the part are left out.
  Object(suppressed)->SetInternalStatus(PROD_INT_SUPPRESSED);
  Object(removed)->SetInternalStatus(PROD_INT_PIO_REMOVED);
  Object(deleted)->SetInternalStatus(PROD_INT_DELETED_FROM_PART);
  // The modified flag decides the known status: 1 gives modified and 0 gives default. It is set by
  // hand because a new interface already counts as modified.
  Object(kept)->SetIsModifiedStatus(1);
  Object(suppressed)->SetIsModifiedStatus(0);
  int result = -1;
  EXPECT_EQ(Entities(bracket_, PROD_INT_CATEGORY_GEOMETRY, &result),
            (std::vector<std::pair<std::string, int>>{{Handle(kept), PROD_INT_KNOWN_STATUS_MODIFIED},
                                                      {Handle(suppressed), PROD_INT_KNOWN_STATUS_DEFAULT}}));
  EXPECT_EQ(result, 0);
  EXPECT_EQ(Entities(bracket_, PROD_INT_CATEGORY_CSYS, &result),
            (std::vector<std::pair<std::string, int>>{{Handle(csys_if), PROD_INT_KNOWN_STATUS_MODIFIED}}));
  // Categories without entities of their own are refused.
  for (int category : {2, PROD_INT_CATEGORY_ANY, 9}) {
    // Refusal shows in the result of -1, which tells it apart from a valid category that merely
    // has nothing to publish.
    EXPECT_TRUE(Entities(bracket_, category, &result).empty());
    EXPECT_EQ(result, -1) << category;
  }
  // A part in a transient modification publishes nothing in any category.
  {
    // The modification lasts as long as this scope. Category 2 was refused above with -1 but gives
    // 0 here, so the state of the part is looked at before the category.
    Kora::Part::ScopedTransientMod transient(bracket_);
    for (int category : {2, 3, 5, 7, 8}) {
      EXPECT_TRUE(Entities(bracket_, category, &result).empty());
      EXPECT_EQ(result, 0) << category;
    }
  }
}

TEST_F(PublishingTest, LinksArePublishedByTheirSourcesAndContext) {
  PROD_INT_add_qv_tag_to_interface(solids_.faces[0]);
  const tag_t own_face = solids_.faces[1];  // a face of the bracket with no interface
  // A stub stands for an object whose tag is known but which is not loaded.
  const tag_t stub = TAG_ask_tag_of_pointer(OM_create_stub(bracket_));
  const tag_t own = FREC_create_feature(housing_, "OWN");
  const tag_t housing_body = FREC_create_feature(housing_, "BODY");
  const tag_t assembly = PART_create("assembly", PART_UNITS_MM);
  const tag_t transient_assembly = PART_create("transient", PART_UNITS_MM);
  PART_set_transient_modification(transient_assembly, true);
  const tag_t unloaded_assembly = TAG_ask_tag_of_pointer(OM_create_stub(assembly));
  const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  // Gives the link a transform from the housing to the ancestor part, which makes the link depend
  // on that assembly context. The matrix is the identity, since only the context matters here.
  auto placed = [&](tag_t link, tag_t ancestor) {
    IP_set_xform(link, XFORM_create(housing_, XFORM_create_assy_context(housing_, ancestor), identity));
    return link;
  };
  const tag_t removed_face = solids_.faces[2];
  Object(PROD_INT_add_qv_tag_to_interface(removed_face))->SetInternalStatus(PROD_INT_PIO_REMOVED);
  // Sources are walked in tag order: the removed interface's face comes first.
  const tag_t later_face = solids_.faces[3];
  // The case with two sources relies on this order. Its link lists the later face first, yet the
  // walk by tag meets the removed interface first, flags it, and goes on to the published source.
  ASSERT_LT(removed_face, later_face);
  PROD_INT_add_qv_tag_to_interface(later_face);
  const tag_t partial = PART_create("partial", PART_UNITS_MM);
  const tag_t partial_feature = FREC_create_feature(partial, "PARTIAL");
  // The part stays loaded but counts as incomplete, which has to give another condition than a
  // source that is not loaded.
  PART_set_fully_loaded(partial, false);
  auto arranged = [&](tag_t link) {
    // The arrangement is a stub, so the link names a configuration that cannot be reached although
    // its context part is there.
    IP_set_configuration(link, TAG_ask_tag_of_pointer(OM_create_stub(assembly)));
    return link;
  };
  auto broken = [](tag_t link) {
    IP_set_status_of_tag(link, IP_LINK_STATUS_BROKEN);
    return link;
  };
  struct Case {
    const char* name;
    tag_t link;
    bool published;
    int known;
    uint32_t conditions;
  };
  // The known status is compared only for links that are published, so the zeros in the other rows
  // carry no meaning. Status 2 goes with links whose source or context could not be fully reached.
  // A removed interface alone does not lower it, as the row with the later face keeps 5.
  const Case cases[] = {
      {"source in its own part", Link("L_OWN", {own}), false, 0, 0},
      {"source without interface", Link("L_BARE", {own_face}), false, 0, 0},
      {"published source", Link("L_FACE", {solids_.faces[0]}), true, 5, 0},
      {"source not loaded", Link("L_STUB", {stub}), true, 2, PROD_INT_SOURCE_NOT_LOADED},
      {"context with its part", placed(Link("L_CTX", {solids_.faces[0]}), assembly), true, 5, 0},
      {"context without part", placed(Link("L_NOCTX", {solids_.faces[0]}), NULL_TAG), true, 2,
       PROD_INT_CONTEXT_NOT_FOUND},
      {"context part transient", placed(Link("L_TRANS", {solids_.faces[0]}), transient_assembly), true, 2,
       PROD_INT_CONTEXT_TRANSIENT},
      {"context not loaded", placed(Link("L_UNLOADED", {solids_.faces[0]}), unloaded_assembly), true, 2,
       PROD_INT_CONTEXT_NOT_LOADED},
      {"source of a removed interface", Link("L_REMOVED", {removed_face}), false, 0, PROD_INT_SOURCE_NOT_PUBLISHED},
      {"removed interface, then a published source", Link("L_NEXT", {later_face, removed_face}), true, 5,
       PROD_INT_SOURCE_NOT_PUBLISHED},
      {"source part partially loaded", Link("L_PARTIAL", {partial_feature}), true, 2, PROD_INT_SOURCE_NOT_FULLY_LOADED},
      {"arrangement not loaded", arranged(placed(Link("L_ARRANGED", {solids_.faces[0]}), assembly)), true, 2,
       PROD_INT_CONTEXT_CONFIGURATION_NOT_FOUND},
      {"broken link", broken(Link("L_BROKEN", {solids_.faces[0]})), false, 0, 0},
  };
  (void)housing_body;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All the links live in the one housing, so the facts of every other link are emptied.
    // Otherwise each case would publish its neighbours as well.
    for (const Case& other : cases) {
      if (other.link != c.link) FREC_set_link_facts(other.link, FREC_link_facts_s{});
    }
    FREC_link_facts_s facts;
    // Both facts are set, because the link under test has to count as an inter-part link that is
    // tied to its parameters.
    facts.interpart = facts.parms_linked = true;
    FREC_set_link_facts(c.link, facts);
    // Conditions gather during a run of publishing, so each case starts its own run and sees only
    // its own bits.
    PROD_INT_start_publishing();
    int result = -1;
    const auto entities = Entities(housing_, PROD_INT_CATEGORY_LINK, &result);
    EXPECT_EQ(result, 0);
    if (c.published) {
      EXPECT_EQ(entities, (std::vector<std::pair<std::string, int>>{{Handle(c.link), c.known}}));
    } else {
      EXPECT_TRUE(entities.empty());
    }
    EXPECT_EQ(PROD_INT_ask_publish_conditions(), c.conditions);
  }
  // Both parts get back their ordinary state before the fixture tears down.
  PART_set_transient_modification(transient_assembly, false);
  PART_set_fully_loaded(partial, true);
}

// An inter-part expression is published when a publishable interface publishes a source of it, or
// as incomplete when a source cannot be reached; a source whose interface was removed is flagged.
TEST_F(PublishingTest, InterPartExpressionsArePublishedThroughTheInterfacesOfTheirSources) {
  PROD_INT_add_qv_tag_to_interface(width_, UString("WIDTH"), UString(""), false);
  const tag_t gap = EXP_kf_create_interpart_exp(housing_, "gap", width_);
  const tag_t depth = EXP_create_number_expression(bracket_, "depth=3", mm_);
  Object(PROD_INT_add_qv_tag_to_interface(depth, UString("DEPTH"), UString(""), false))
      ->SetInternalStatus(PROD_INT_PIO_REMOVED);
  EXP_kf_create_interpart_exp(housing_, "deep", depth);
  // This expression takes nothing from another part, so it must not appear among the inter-part
  // expressions.
  EXP_create_expression(housing_, "Number", "own=2");
  // A source named in a part that is no longer loaded.
  const tag_t plate = PART_create("plate", PART_UNITS_MM);
  // The expression is made while the plate is loaded. Closing the plate afterwards leaves a source
  // that is still named but can no longer be reached.
  const tag_t thick = EXP_kf_create_interpart_exp(housing_, "thick", EXP_create_number_expression(plate, "t=2", {}));
  EXP__set_uses_interpart_references(housing_, false);
  PART_close(plate);

  PROD_INT_start_publishing();
  int result = -1;
  // "deep" is missing because its only source has a removed interface. "thick" is kept as
  // incomplete, since nothing can be said about the interface of a source that is not loaded.
  EXPECT_EQ(Entities(housing_, PROD_INT_CATEGORY_IPE, &result),
            (std::vector<std::pair<std::string, int>>{{Handle(gap), PROD_INT_KNOWN_STATUS_DEFAULT},
                                                      {Handle(thick), PROD_INT_KNOWN_STATUS_INCOMPLETE}}));
  EXPECT_EQ(result, 0);
  // The bits of the whole run are joined: the first comes from "deep", which was not published at
  // all, and the second from "thick".
  EXPECT_EQ(PROD_INT_ask_publish_conditions(), PROD_INT_SOURCE_NOT_PUBLISHED | PROD_INT_SOURCE_NOT_LOADED);
}

TEST_F(PublishingTest, TheEndOfPublishingListsTheConditionsMet) {
  Debug(true, false);
  const tag_t stub = TAG_ask_tag_of_pointer(OM_create_stub(bracket_));
  Link("L_STUB", {stub});
  PROD_INT_start_publishing();
  int result = -1;
  Entities(housing_, PROD_INT_CATEGORY_LINK, &result);
  // With the token set, asking for the entities writes to the log too, so the log is emptied to
  // leave only the closing list.
  SYSLOG_clear();
  PROD_INT_end_publishing(PROD_INT_CATEGORY_LINK);
  EXPECT_EQ(SYSLOG_ask_contents(),
            "Error/warning condition occurred during publishing category 7:\n"
            "   source of product relation not loaded\n");
  // Ending the run also clears the conditions, so the next category does not report them again.
  EXPECT_EQ(PROD_INT_ask_publish_conditions(), 0u);
}

TEST_F(PublishingTest, ACoordinateSystemTransformNeedsUnitsOfKnownLength) {
  const double origin[3] = {1, 2, 3};
  const tag_t csys = Csys(origin);
  const tag_t csys_if = PROD_INT_add_qv_tag_to_interface(csys);
  const std::string handle = Handle(csys_if);
  const char* titles[] = {"Name"};
  auto transform_in = [&](int units, double* transform) {
    // The unit code is written straight into the part, which allows a code that no ordinary
    // creation would give. The stored origin keeps its numbers: 1 and 3 then mean inches and
    // become 0.0254 and 0.0762 metres.
    static_cast<Kora::PART_part*>(TAG_ask_pointer_of_tag(bracket_))->m_units = units;
    bool* present = nullptr;
    char** values = nullptr;
    const int result = PROD_INT_ask_interface_form_data(bracket_, PROD_INT_CATEGORY_CSYS, handle.c_str(), "0", "0", 1,
                                                        titles, &present, &values, transform);
    // A refused call leaves the values null, so the count passed for freeing must be 0 in that
    // case.
    Kora::ProdInt::Publishing::FreeTexts(values != nullptr ? 1 : 0, values);
    SM_free(present);
    return result;
  };
  double transform[16] = {};
  ASSERT_EQ(transform_in(PART_UNITS_INCH, transform), 0);
  EXPECT_NEAR(transform[12], 0.0254, 1e-15);
  EXPECT_NEAR(transform[14], 3 * 0.0254, 1e-15);
  // Units of no known length would mirror the frame through the origin: the entity is refused.
  SYSLOG_clear();
  EXPECT_EQ(transform_in(7, transform), -1);
  EXPECT_NE(SYSLOG_ask_contents().find("units 7 of part"), std::string::npos);
  // The part returns to millimetres before the fixture goes on to use it.
  static_cast<Kora::PART_part*>(TAG_ask_pointer_of_tag(bracket_))->m_units = PART_UNITS_MM;
}

TEST_F(PublishingTest, HandlesResolveWithinTheGivenPart) {
  // Handles are numbers within a part, so the part is needed to resolve them and the same text
  // must not lead from the housing to the bracket's interface.
  const tag_t face_if = PROD_INT_add_qv_tag_to_interface(solids_.faces[0]);
  EXPECT_EQ(PROD_INT_ask_tag_of_handle(bracket_, Handle(face_if).c_str()), face_if);
  // The same number in the housing names nothing there.
  Debug(true, false);
  SYSLOG_clear();
  EXPECT_EQ(PROD_INT_ask_tag_of_handle(housing_, Handle(face_if).c_str()), NULL_TAG);
  EXPECT_EQ(SYSLOG_ask_contents(),
            "PROD_INT_publishing_debug: failed to find tag from handle " + Handle(face_if) + ".\n");
  // Form data of a handle that does not resolve, or of another class, is refused.
  const char* titles[] = {"Name"};
  bool* present = nullptr;
  char** values = nullptr;
  // The handle does resolve here, but to an interface and not to a linked feature. The second call
  // has the right object and the wrong category; both are refused.
  EXPECT_EQ(PROD_INT_ask_linked_feature_form_data(bracket_, PROD_INT_CATEGORY_LINK, Handle(face_if).c_str(), "", "", 1,
                                                  titles, &present, &values, nullptr),
            -1);
  EXPECT_EQ(PROD_INT_ask_interface_form_data(bracket_, PROD_INT_CATEGORY_LINK, Handle(face_if).c_str(), "", "", 1,
                                             titles, &present, &values, nullptr),
            -1);
  // A refused call allocates nothing, so there is nothing for the caller to free.
  EXPECT_EQ(present, nullptr);
}

TEST_F(PublishingTest, TestPublishingNeedsTheVariableAndTheToken) {
  PROD_INT_add_qv_tag_to_interface(solids_.faces[0]);
  Link("LINK", {solids_.faces[0]});
  ::setenv("QKII_PROD_INT_TEST_PUBLISHING", "1", 1);
  // The answer to whether the variable is set is remembered, so it has to be forgotten after each
  // change of the environment.
  PROD_INT_reset_test_publishing();
  int result = -1;
  SYSLOG_clear();
  // With the variable set but the token off, the log stays empty. Setting the token below is the
  // only change before the second call.
  Entities(housing_, PROD_INT_CATEGORY_LINK, &result);
  EXPECT_EQ(SYSLOG_ask_contents(), "");
  Debug(true, false);
  Entities(housing_, PROD_INT_CATEGORY_LINK, &result);
  const std::string log = SYSLOG_ask_contents();
  EXPECT_NE(log.find("Product Interface is enabled.\n"), std::string::npos);
  EXPECT_NE(log.find("Entities to be published for category 7:\n"), std::string::npos);
  EXPECT_NE(log.find("References to be published for linked feature"), std::string::npos);
  ::unsetenv("QKII_PROD_INT_TEST_PUBLISHING");
  PROD_INT_reset_test_publishing();
  SYSLOG_clear();
  Entities(housing_, PROD_INT_CATEGORY_LINK, &result);
  // The token is still on and other lines may be logged, so only the absence of the reference
  // listing is checked.
  EXPECT_EQ(SYSLOG_ask_contents().find("References to be published"), std::string::npos);
}

// ---- Checksums ----------------------------------------------------------------------------------

TEST_F(PublishingTest, ExpressionChecksumsCarryValueAndUnitAndFollowOnlyTheirExpression) {
  const tag_t width_if = PROD_INT_add_qv_tag_to_interface(width_, UString("WIDTH"), UString(""), false);
  const tag_t face_if = PROD_INT_add_qv_tag_to_interface(solids_.faces[0]);
  PROD_INT_checksum_map_t checksums;
  std::vector<std::string> specs;
  EXPECT_EQ(PROD_INT_ask_source_checksums(width_if, PROD_INT_CATEGORY_ANY, checksums, specs), 0);
  const std::string key = Handle(width_if);
  // The text is the expression's handle, "<<", the interface's handle, "> ", then value and unit,
  // and a closing ">". For width=10 in millimetres the end reads "> 10 mm>".
  EXPECT_EQ(checksums, (PROD_INT_checksum_map_t{{key, Handle(width_) + "<<" + key + "> 10 mm>"}}));
  // A geometric interface has no expression checksum; a tag that is no interface none at all.
  EXPECT_EQ(PROD_INT_ask_source_checksums(face_if, PROD_INT_CATEGORY_IPE, checksums, specs), 0);
  EXPECT_TRUE(checksums.empty());
  // The entry is put in beforehand to show that a failing call empties the map as well, so no
  // checksum of an earlier call can be taken for its answer.
  checksums = {{"x", "y"}};
  EXPECT_EQ(PROD_INT_ask_source_checksums(solids_.faces[0], PROD_INT_CATEGORY_ANY, checksums, specs), -1);
  EXPECT_TRUE(checksums.empty());
  EXPECT_EQ(PROD_INT_ask_source_checksums(NULL_TAG, PROD_INT_CATEGORY_IPE, checksums, specs), -1);
  // The handle form resolves within the part.
  EXPECT_EQ(PROD_INT_ask_source_checksums(bracket_, PROD_INT_CATEGORY_ANY, key.c_str(), checksums), 0);
  EXPECT_EQ(checksums.size(), 1u);
  EXPECT_EQ(PROD_INT_ask_source_checksums(housing_, PROD_INT_CATEGORY_ANY, key.c_str(), checksums), -1);
  // The expression of the housing that takes the width keys its checksum by the width's interface,
  // with the value and unit its relation recorded.
  const tag_t ipe = EXP_kf_create_interpart_exp(housing_, "w", width_);
  // Emptied so that the list compared below holds only what this call reports.
  specs.clear();
  EXPECT_EQ(PROD_INT_ask_source_checksums(ipe, PROD_INT_CATEGORY_IPE, checksums, specs), 0);
  ASSERT_EQ(checksums.count(key), 1u);
  // Only the beginning is compared here, because what follows is the value and unit as the
  // relation recorded them.
  EXPECT_EQ(checksums[key].rfind(Handle(width_) + "<<" + key + "> ", 0), 0u);
  EXPECT_EQ(specs, std::vector<std::string>{"@DB/100/A"});

  auto part_checksums = [&] {
    int count = 0;
    char** texts = nullptr;
    // The flag true asks for the expression checksums too, beside the published states of the
    // other objects.
    PROD_INT_ask_part_checksums(bracket_, true, &count, &texts);
    std::vector<std::string> answer(texts, texts + count);
    Kora::ProdInt::Publishing::FreeTexts(count, texts);
    return answer;
  };
  const std::vector<std::string> before = part_checksums();
  EXPECT_NE(std::find(before.begin(), before.end(), Handle(width_) + "<<" + key + "> 10 mm>"), before.end());
  // Changing an expression without an interface must leave the part's checksums alone, or users
  // would be told of changes that do not concern them.
  EXP_set_formula(length_, "30");  // not published
  EXPECT_EQ(part_checksums(), before);
  EXP_set_formula(width_, "12");
  const std::vector<std::string> after = part_checksums();
  EXPECT_NE(after, before);
  EXPECT_NE(std::find(after.begin(), after.end(), Handle(width_) + "<<" + key + "> 12 mm>"), after.end());
}

TEST_F(PublishingTest, PartChecksumsWithoutExpressionsAreThePublishedStates) {
  PROD_INT_add_qv_tag_to_interface(width_, UString("WIDTH"), UString(""), false);
  PROD_INT_add_qv_tag_to_interface(solids_.faces[0], UString("MOUNT"), UString(""), false);
  std::vector<std::string> states;
  Kora::OM::ObjectStateCollection::GetPublishedStateStrings(bracket_, states);
  ASSERT_FALSE(states.empty());
  int count = 0;
  char** texts = nullptr;
  // With false the expression texts are left out although the width is published, and the rest
  // equals the published states in content and order.
  PROD_INT_ask_part_checksums(bracket_, false, &count, &texts);
  EXPECT_EQ(std::vector<std::string>(texts, texts + count), states);
  Kora::ProdInt::Publishing::FreeTexts(count, texts);
}

TEST_F(PublishingTest, ALinkChecksumIsWhatTheLinkWasMadeFrom) {
  const double coordinates[3] = {1, 2, 3};
  const tag_t point = POINT_create(bracket_, coordinates);
  const tag_t point_if = PROD_INT_add_qv_tag_to_interface(point, UString("PIN"), UString(""), false);
  // The point is listed twice, but checksums are keyed by interface, so the map ends up with one
  // entry.
  const tag_t link = Link("LINK", {point, point});
  PROD_INT_checksum_map_t checksums;
  std::vector<std::string> specs;
  EXPECT_EQ(PROD_INT_ask_source_checksums(link, PROD_INT_CATEGORY_LINK, checksums, specs), 0);
  // The handle says which object was used and the state string says what it was like then, so
  // either difference changes the text.
  const std::string made_from = Handle(point) + Kora::OM::ObjectStateCollection::AskStateString(point);
  EXPECT_EQ(checksums, (PROD_INT_checksum_map_t{{Handle(point_if), made_from}}));
  EXPECT_EQ(specs, std::vector<std::string>{"@DB/100/A"});
  // The bracket publishes the same text until the point moves; the link keeps what it was made from.
  auto published = [&] {
    int count = 0;
    char** texts = nullptr;
    PROD_INT_ask_part_checksums(bracket_, false, &count, &texts);
    std::vector<std::string> answer(texts, texts + count);
    Kora::ProdInt::Publishing::FreeTexts(count, texts);
    return answer;
  };
  EXPECT_EQ(published(), std::vector<std::string>{made_from});
  EXP_set_formula(length_, "40");
  EXPECT_EQ(published(), std::vector<std::string>{made_from});
  const double moved[3] = {1, 2, 4};
  // Only z changes, from 3 to 4. The bracket now publishes another text while the link still
  // answers with the old one, and this difference is what shows the link to be out of date.
  POINT_set_coordinates(point, moved);
  EXPECT_NE(published(), std::vector<std::string>{made_from});
  EXPECT_EQ(PROD_INT_ask_source_checksums(link, PROD_INT_CATEGORY_LINK, checksums, specs), 0);
  EXPECT_EQ(checksums.at(Handle(point_if)), made_from);
  // A link without recorded sources has no checksum.
  const tag_t bare = FREC_create_feature(housing_, "BARE");
  // Having no recorded sources is a valid answer, so the result is 0 and the map left from the
  // previous call is emptied.
  EXPECT_EQ(PROD_INT_ask_source_checksums(bare, PROD_INT_CATEGORY_LINK, checksums, specs), 0);
  EXPECT_TRUE(checksums.empty());
}

TEST_F(PublishingTest, AChangeOfShapeOfAPublishedBodyChangesItsPublishedState) {
  const tag_t body = solids_.body;
  PROD_INT_add_qv_tag_to_interface(body, UString("BODY"), UString(""), false);
  const tag_t link = Link("LINK", {body});
  using Kora::OM::ObjectStateCollection;
  const std::string made_from = Handle(body) + ObjectStateCollection::AskStateString(body);
  std::vector<std::string> states;
  ObjectStateCollection::GetPublishedStateStrings(bracket_, states);
  EXPECT_EQ(states, std::vector<std::string>{made_from});
  int transf = 0;
  // A shift of 0.001 along x, applied to the kernel body itself. No host edit takes part, so the
  // new state has to come from the geometry.
  const QW_VECTOR_s by{{0.001, 0, 0}};
  ASSERT_EQ(QW_TRANSF_create_translation(&by, &transf), 0);
  ASSERT_EQ(QW_BODY_transform(ES_solid_ask_gemkor_tag(body), transf), 0);
  ObjectStateCollection::GetPublishedStateStrings(bracket_, states);
  ASSERT_EQ(states.size(), 1u);
  EXPECT_NE(states[0], made_from);
  PROD_INT_checksum_map_t checksums;
  std::vector<std::string> specs;
  GetSourceChecksumForLinkraLink(link, checksums, specs);
  EXPECT_EQ(checksums.size(), 1u);
  // The link has not been updated, so it still holds the state from before the shift.
  EXPECT_EQ(checksums.begin()->second, made_from);
}

TEST_F(PublishingTest, ALinkThroughAnInterfaceKeysItsDatumSourcesByTheirOwnInterfaces) {
  const double origin[3] = {0, 0, 0};
  const tag_t frame = Csys(origin);
  const tag_t frame_if = PROD_INT_add_qv_tag_to_interface(frame, UString("FRAME"), UString(""), false);
  // A feature that records the interface it copies, with the copied coordinate system.
  const tag_t copy = Csys(origin);
  const tag_t copy_feature = DATUM_CSYS_create_feature(bracket_, copy, nullptr);
  // The feature names the interface it was copied from. That record, not an interface on the copy
  // itself, is what gives the key of the checksum.
  FREC_set_prod_int_object_tag(copy_feature, frame_if);
  const tag_t other = Csys(origin);
  const tag_t other_feature = DATUM_CSYS_create_feature(bracket_, other, nullptr);
  const tag_t other_if = PROD_INT_add_qv_tag_to_interface(other, UString("OTHER"), UString(""), false);
  const tag_t unpublished_feature = DATUM_CSYS_create_feature(bracket_, Csys(origin), nullptr);
  // The repeated copy adds no second entry, and the feature without an interface adds none at all,
  // so four sources give two checksums.
  const tag_t link = Link("LINK", {copy, unpublished_feature, copy, other_feature});
  PROD_INT_checksum_map_t checksums;
  std::vector<std::string> specs;
  GetSourceChecksumForLinkraLink(link, checksums, specs);
  using Kora::OM::ObjectStateCollection;
  // The handle is that of the published object and the state is that of the source actually used.
  // For the copy these are two objects: the frame's handle stands before the copy's state.
  EXPECT_EQ(checksums, (PROD_INT_checksum_map_t{
                           {Handle(frame_if), Handle(frame) + ObjectStateCollection::AskStateString(copy)},
                           {Handle(other_if), Handle(other) + ObjectStateCollection::AskStateString(other_feature)}}));
  EXPECT_EQ(specs, std::vector<std::string>{"@DB/100/A"});
}

// A link that records no interface is matched through what each relation set's source is made of:
// the axis of a datum axis feature, the curves of a curve feature, the faces of a body (whose
// own interface then carries the checksum too), and the body that a feature made.
TEST_F(PublishingTest, ALinkWithoutARecordedInterfaceFindsTheInterfacesOfWhatItWasMadeOf) {
  using Kora::OM::ObjectStateCollection;
  const double origin[3] = {0, 0, 0}, up[3] = {0, 0, 1}, end[3] = {1, 0, 0};
  const tag_t axis = DAXIS_create(bracket_, origin, up);
  const tag_t axis_feature = FREC_create_feature(bracket_, "DATUM_AXIS", {axis});
  const tag_t axis_if = PROD_INT_add_qv_tag_to_interface(axis, UString("AXIS"), UString(""), false);
  const tag_t curve = CURVE_create_line(bracket_, origin, end);
  const tag_t curve_feature = FREC_create_feature(bracket_, "CURVES", {curve});
  // The parameter class is what makes this a feature of extracted curves; the name alone does not.
  FREC_create_parms_of_class(curve_feature, Kora::ModlCurve::ExtractCurvesParmsClassId);
  const tag_t curve_if = PROD_INT_add_qv_tag_to_interface(curve, UString("WIRE"), UString(""), false);
  auto state = [](tag_t source) { return ObjectStateCollection::AskStateString(source); };
  // Sources and expected map are functions because the cases build on each other. They run only
  // when their turn comes, after the objects they refer to have been made.
  struct Case {
    const char* name;
    std::function<std::vector<tag_t>()> sources;
    std::function<PROD_INT_checksum_map_t()> expected;
  };
  tag_t body_if = NULL_TAG, face_if = NULL_TAG, block = NULL_TAG;
  const auto block_feature = [&] {
    // The feature is made on first use and kept, so the sources and the expected map refer to the
    // same one.
    if (block == NULL_TAG) block = MakeFeature(bracket_, solids_, "BLOCK");
    return block;
  };
  const Case cases[] = {
      {"a datum axis feature", [&] { return std::vector<tag_t>{axis_feature}; },
       [&] { return PROD_INT_checksum_map_t{{Handle(axis_if), Handle(axis) + state(axis_feature)}}; }},
      {"a curve feature before its published curve", [&] { return std::vector<tag_t>{curve_feature, curve}; },
       [&] { return PROD_INT_checksum_map_t{{Handle(curve_if), Handle(curve) + state(curve_feature)}}; }},
      {"a body listed before its published face", [&] {
         // The body gets its interface only now and keeps it. The last case depends on that, so
         // the order of these two cases must stay.
         body_if = PROD_INT_add_qv_tag_to_interface(solids_.body, UString("BODY"), UString(""), false);
         face_if = PROD_INT_add_qv_tag_to_interface(solids_.faces[0], UString("TOP"), UString(""), false);
         return std::vector<tag_t>{solids_.body, solids_.faces[0]};
       },
       [&] {
         // The state comes from the body, which is listed first, and the handle from its published
         // face. The face's interface and the body's own both carry this one text.
         const std::string value = Handle(solids_.faces[0]) + state(solids_.body);
         return PROD_INT_checksum_map_t{{Handle(face_if), value}, {Handle(body_if), value}};
       }},
      {"the feature that made a published body", [&] { return std::vector<tag_t>{block_feature()}; },
       [&] { return PROD_INT_checksum_map_t{{Handle(body_if), Handle(solids_.body) + state(block_feature())}}; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The sources are built before the expected map is asked for below, since building them fills
    // in the interface tags that the map uses.
    const tag_t link = Link("LINK", c.sources());
    PROD_INT_checksum_map_t checksums;
    std::vector<std::string> specs;
    GetSourceChecksumForLinkraLink(link, checksums, specs);
    EXPECT_EQ(checksums, c.expected());
  }
}

// ---- Product relations, relation records, published state ----------------------------------------

TEST_F(PublishingTest, ContextDependentLinksGiveTheirInstancePathUpwards) {
  const tag_t face_if = PROD_INT_add_qv_tag_to_interface(solids_.faces[0]);
  PROD_INT_add_qv_tag_to_interface(solids_.faces[1]);
  const tag_t assembly = PART_create("assembly", PART_UNITS_MM);
  const tag_t upper = ASSY_create_component(assembly, housing_, "H", nullptr, "");
  const tag_t lower = ASSY_create_component(assembly, bracket_, "B", nullptr, "");
  const tag_t context = XFORM_create_assy_context(housing_, assembly);
  // The context stores the path downwards, with the housing's component before the bracket's. The
  // relation has to give it in the opposite order.
  XFORM_set_down_ipath_of_context(context, {upper, lower});
  const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  // Two sources published by one interface give one relation.
  const tag_t link = Link("LINK", {solids_.faces[0], solids_.faces[0]});
  // Two faces with an interface each, to contrast with the link above: two relations here, one
  // there.
  const tag_t two = Link("TWO", {solids_.faces[0], solids_.faces[1]});
  IP_set_xform(link, XFORM_create(housing_, context, identity));
  const std::string handle = Handle(link);
  bool dependent = false;
  tag_t context_part = NULL_TAG;
  int count = 0;
  PROD_INT_product_relation_t* relations = nullptr;
  tag_t* interfaces = nullptr;
  ASSERT_EQ(PROD_INT_ask_linked_feature_product_relations(housing_, PROD_INT_CATEGORY_LINK, handle.c_str(), &dependent,
                                                          &context_part, &count, &relations, &interfaces),
            0);
  EXPECT_TRUE(dependent);
  EXPECT_EQ(context_part, assembly);
  ASSERT_EQ(count, 1);
  // A relation that depends on context names the assembly as its part, because its path starts
  // there, and not the bracket that owns the face.
  EXPECT_EQ(relations[0].part, assembly);
  EXPECT_EQ(std::vector<tag_t>(relations[0].instance_path, relations[0].instance_path + 2),
            (std::vector<tag_t>{lower, upper}));
  EXPECT_STREQ(relations[0].product_interface_handle, Handle(face_if).c_str());
  EXPECT_EQ(interfaces[0], face_if);
  // Relations own their texts and paths, so they go back through this call, while the array of
  // interfaces is a plain allocation.
  PROD_INT_free_product_relations(count, relations);
  SM_free(interfaces);
  // A position-independent link is not context dependent.
  EXTRACT_set_extracted_pilo(link, true);
  PROD_INT_ask_linked_feature_relations(housing_, PROD_INT_CATEGORY_LINK, handle.c_str(), "", "", &dependent,
                                        &context_part, &count, &relations);
  EXPECT_FALSE(dependent);
  EXPECT_EQ(context_part, NULL_TAG);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(relations[0].part, bracket_);
  EXPECT_EQ(relations[0].instance_path_length, 0);
  PROD_INT_free_product_relations(count, relations);
  PROD_INT_ask_linked_feature_relations(housing_, PROD_INT_CATEGORY_LINK, Handle(two).c_str(), "", "", &dependent,
                                        &context_part, &count, &relations);
  EXPECT_EQ(count, 2);
  PROD_INT_free_product_relations(count, relations);
  // Another category, or a handle of something else, is refused.
  EXPECT_EQ(PROD_INT_ask_linked_feature_relations(housing_, PROD_INT_CATEGORY_IPE, handle.c_str(), "", "", &dependent,
                                                  &context_part, &count, &relations),
            -1);
  EXPECT_EQ(PROD_INT_ask_expression_relations(housing_, PROD_INT_CATEGORY_IPE, handle.c_str(), "", "", &dependent,
                                              &context_part, &count, &relations),
            -1);
  // A refused call also clears its outputs, so the caller has nothing to free and does not see the
  // relations of the call before.
  EXPECT_EQ(count, 0);
  EXPECT_EQ(relations, nullptr);
}

TEST_F(PublishingTest, RelationRecordsOfInterfacesHaveNoRelatedRecords) {
  const tag_t width_if = PROD_INT_add_qv_tag_to_interface(width_, UString("WIDTH"), UString(""), false);
  const std::string handle = Handle(width_if);
  PROD_INT_relation_record_t* record = nullptr;
  int count = -1;
  PROD_INT_relation_record_t** records = nullptr;
  ASSERT_EQ(PROD_INT_ask_relation_records(bracket_, PROD_INT_CATEGORY_EXPRESSION, handle.c_str(), &record, nullptr,
                                          &count, &records),
            0);
  // An interface is a source and uses nothing itself, so the call succeeds with a record of its
  // own and no related ones.
  EXPECT_EQ(count, 0);
  EXPECT_EQ(records, nullptr);
  EXPECT_EQ(record->part, bracket_);
  EXPECT_EQ(record->category, PROD_INT_CATEGORY_EXPRESSION);
  EXPECT_STREQ(record->handle, handle.c_str());
  EXPECT_NE(std::string(record->display_name).find("WIDTH"), std::string::npos);
  EXPECT_EQ(record->reserved1, nullptr);
  PROD_INT_free_relation_record(record);
  // The record freed above is overwritten with null by each refusal. The link category is refused
  // because the handle belongs to an interface.
  for (int category : {2, PROD_INT_CATEGORY_ANY, PROD_INT_CATEGORY_LINK}) {
    EXPECT_EQ(PROD_INT_ask_relation_records(bracket_, category, handle.c_str(), &record, nullptr, &count, &records),
              -1)
        << category;
    EXPECT_EQ(record, nullptr);
  }
}

// Starts with two interfaces whose published state is still unknown. State 0 is unknown, 1 is
// published and 2 is not published.
class PublishedStateTest : public PublishingTest {
 protected:
  void SetUp() override {
    PublishingTest::SetUp();
    first_ = PROD_INT_add_qv_tag_to_interface(solids_.faces[0]);
    second_ = PROD_INT_add_qv_tag_to_interface(solids_.faces[1]);
  }
  std::vector<int> States() const {
    return {Object(first_)->GetIsPublishedStatus(), Object(second_)->GetIsPublishedStatus()};
  }
  tag_t first_ = NULL_TAG, second_ = NULL_TAG;
};

TEST_F(PublishedStateTest, TheAnswerOfDataManagementSetsTheStates) {
  // Nothing of the bracket is filed: every asked interface is not published.
  PROD_INT_refresh_is_published(bracket_);
  EXPECT_EQ(States(), (std::vector<int>{2, 2}));
  // Only the first interface is filed, so the next refresh has to tell the two apart and move the
  // first from 2 to 1.
  Query()->PublishFeature("@DB/100/A", Handle(first_).c_str(), PROD_INT_CATEGORY_GEOMETRY, {});
  PROD_INT_refresh_is_published(bracket_);
  EXPECT_EQ(States(), (std::vector<int>{1, 2}));
  // A published interface is not asked again.
  QKMGR_QJ_reset_publication_query_count();
  PROD_INT_refresh_is_published(bracket_);
  // The counter was just reset, so the single query is for the second interface; the first is
  // settled at 1.
  EXPECT_EQ(QKMGR_QJ_ask_publication_query_count(), 1);
  // Takes 2 back to 0 and leaves 1 alone, so a negative answer can be dropped without losing a
  // positive one.
  PROD_INT_clear_not_published(bracket_);
  EXPECT_EQ(States(), (std::vector<int>{1, 0}));
}

TEST_F(PublishedStateTest, NothingChangesWhenTheStateCannotBeAsked) {
  // A failing query is reported and changes nothing.
  QKMGR_QJ_arm_publication_query_failure(true);
  SYSLOG_clear();
  // The failure must not be read as not published: both states stay at 0 instead of going to 2.
  PROD_INT_refresh_is_published(bracket_);
  EXPECT_EQ(States(), (std::vector<int>{0, 0}));
  EXPECT_NE(SYSLOG_ask_contents().find("publication query failed"), std::string::npos);
  // The failure is switched off again, since otherwise the cases below could keep their states for
  // the wrong reason.
  QKMGR_QJ_arm_publication_query_failure(false);
  // Parts data management does not answer for are not asked.
  struct Case {
    const char* name;
    const char* spec;
    bool active;
  };
  // Each row breaks one condition only: managed mode is off, the name is a native path, or the
  // managed name goes on past the revision.
  for (const Case& c : {Case{"inactive", "@DB/100/A", false}, Case{"native", "/w/bracket.prt", true},
Case{"not a master", "@DB/100/A/altrep", true}}) {
    SCOPED_TRACE(c.name);
    RTENV_set_qkmanager_active(c.active);
    PART_set_filename_of_part(bracket_, c.spec);
    PROD_INT_refresh_is_published(bracket_);
    EXPECT_EQ(States(), (std::vector<int>{0, 0}));
  }
}

TEST_F(PublishingTest, NamesOfObjectsPublishedThroughAnInterfaceAreMarked) {
  const tag_t face_if = PROD_INT_add_qv_tag_to_interface(solids_.faces[0], UString("MOUNT"), UString(""), false);
  const tag_t link = Link("LINK", {solids_.faces[0]});
  IP_linked_feature_s through;
  through.sources = {solids_.faces[0]};
  // This record of the interface is what marks the name. The face of the plain link has no
  // interface and that link has no such record.
  through.product_interface = face_if;
  IP_set_linked_feature(link, through);
  const tag_t plain = Link("PLAIN", {solids_.faces[1]});
  // The classification is supplied through a callback, and here it recognises features only. It is
  // taken out at the end because it would outlast the test.
  Kora::Assy::Linkra::QueryRelations::RegisterClassificationCallback(
      [](unsigned int tag) -> const char* { return FREC_is_frec(tag) ? "Linkra Link" : nullptr; });
  const char* titles[] = {"Name", "Name", "Type"};
  auto adjusted = [&](tag_t object, std::vector<const char*> given) {
    char* values[3];
    for (int i = 0; i < 3; ++i) values[i] = SM_string_copy(given[static_cast<size_t>(i)]);
    // The values are changed in place and an entry may be replaced by a longer text, so they have
    // to be heap copies and not literals.
    PROD_INT_adjust_name_for_pio(housing_, PROD_INT_CATEGORY_LINK, Handle(object).c_str(), 3, titles, values, {});
    std::vector<std::string> answer(values, values + 3);
    for (char* value : values) SM_free(value);
    return answer;
  };
  // The first name gains the mark, the second already has it and is not marked twice, and "Face"
  // is left alone because its title is not "Name".
  EXPECT_EQ(adjusted(link, {"LINK", "LINK(PIO)", "Face"}), (std::vector<std::string>{"LINK(PIO)", "LINK(PIO)", "Face"}));
  EXPECT_EQ(adjusted(plain, {"PLAIN", "PLAIN", "Face"}), (std::vector<std::string>{"PLAIN", "PLAIN", "Face"}));
  Kora::Assy::Linkra::QueryRelations::RegisterClassificationCallback(nullptr);
}

}  // namespace
