// Relation sets: the relations a set owns and the worst source load state they record, the source
// name and defining features, data-management references with their out-of-step questions, the
// status texts and published mark of a part-entity set, and the part relations with their
// link-kind flags.
#include <gtest/gtest.h>
#include <kora/dm_effectivity.h>
#include <kora/dm_feature_query.h>
#include <kora/duc.h>
#include <kora/env.h>
#include <kora/error.h>
#include <kora/features.h>
#include <kora/ip_links.h>
#include <kora/mach.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/part_structure.h>
#include <kora/sm.h>
#include <kora/tag_handles.h>
#include <links_info_utils.h>
#include <links_prodint.h>
#include <links_query_utils.h>
#include <links_relation_records.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Kora::Assy::Linkra;
namespace DMS = Kora::DataManagement::Services;
using Question = DMS::RelationsBrowser::IFeatureQueryService::FeatureOutOfSyncDataInRelationToSource;

// Takes over an SM string: the text is copied, the original freed and the copy returned. Null is
// shown as "<null>", so an expected empty text does not match a null result.
std::string Take(char* text) {
  std::string out = text == nullptr ? "<null>" : text;
  SM_free(text);
  return out;
}

// Exposes the protected test of the set.
class ProbeSet : public InfoPartEntityRelationSet {
 public:
  using InfoPartEntityRelationSet::IsNewRelationNeeded;
};

// Product interfaces of the test: `interface_` publishes `published_`, with the given status and
// published mark.
class OneInterface : public ProductInterfaceServices {
 public:
  // interface_ is NULL_TAG until a test sets it, so without the null check the null tag would
  // count as an interface.
  bool IsInterfaceObject(tag_t tag) const override { return tag != NULL_TAG && tag == interface_; }
  tag_t GetProductInterfaceOfTag(tag_t object, bool) const override {
    // An interface object answers with itself, and the object it publishes answers with the
    // interface. Everything else, the null tag included, has none.
    return object != NULL_TAG && (object == published_ || object == interface_) ? interface_ : NULL_TAG;
  }
  // The mark and the status ignore the tag, so a test changes them for every object at once by
  // setting the field.
  bool IsPublished(tag_t) const override { return is_published_; }
  int GetStatus(tag_t) const override { return status_; }
  tag_t interface_ = NULL_TAG;
  tag_t published_ = NULL_TAG;
  bool is_published_ = true;
  int status_ = PROD_INT_ACTIVE;
};

// The services, the checking level and the environment variable outlive a single test. SetUp
// therefore starts from empty services, and TearDown puts back whatever a test may have changed,
// even after a failed assertion has ended its body early.
class InfoRelationSetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PART_STRUCTURE_reset();
    IP_reset();
    DUC_reset();
    service_->Reset();
    DMS::ServiceFactory::GetSessionService()->Reset();
  }
  void TearDown() override {
    for (tag_t part : PART_ask_parts()) PART_close(part);
    RegisterProductInterfaceServices(nullptr);
    RTENV_set_qkmanager_active(false);
    // One test lowers this global level; left lowered, it would change how later tests in the same
    // process are checked.
    MACH__checking_level = saved_checking_;
    unsetenv("QKII_RELATION_BROWSER_LEVELS_TO_QUERY");
    service_->Reset();
    DMS::ServiceFactory::GetSessionService()->Reset();
    IP_reset();
    DUC_reset();
    PART_STRUCTURE_reset();
  }
  // The display name and the file name are set separately. Source part specs are matched against
  // the file name, so a part made without it would not be found by its path.
  static tag_t NewPart(const char* name, const char* file) {
    tag_t part = PART_create(name, PART_UNITS_MM);
    PART_set_filename_of_part(part, file);
    return part;
  }
  DMS::RelationsBrowser::IFeatureQueryService* service_ = DMS::ServiceFactory::GetFeatureQueryService();
  // Read when the fixture is constructed, before a test body can change the level.
  int saved_checking_ = MACH__checking_level;
};

// ---- The relations a set owns ---------------------------------------------------------------------

TEST_F(InfoRelationSetsTest, AddedRelationsRecordTheWorstLoadStateOfTheSourcePart) {
  const tag_t full = NewPart("full", "/parts/full.prt");
  const tag_t partial = NewPart("partial", "/parts/partial.prt");
  PART_set_fully_loaded(partial, false);
  // The third path belongs to no part created here, which is what makes its expected state "not
  // loaded".
  const struct {
    const char* spec;
    ASSY_LINKRA_load_status_t expected;
  } cases[] = {{"/parts/full.prt", ASSY_LINKRA_FULLY_LOADED},
               {"/parts/partial.prt", ASSY_LINKRA_PARTIALLY_LOADED},
               {"/parts/closed.prt", ASSY_LINKRA_NOT_LOADED}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.spec);
    InfoPartRelationSet set;
    set.SetSourcePartSpec(c.spec);
    // The set takes ownership of the relation, so the test reads it through this pointer but does
    // not delete it.
    auto* relation = new InfoPartRelation();
    set.AddRelation(relation);
    // A null relation is ignored: the count stays at 1.
    set.AddRelation(nullptr);
    EXPECT_EQ(set.GetNumberOfRelations(), 1);
    EXPECT_EQ(relation->AskQueriedSourcePartsLoadStatus(), c.expected);
  }
  (void)full;
}

TEST_F(InfoRelationSetsTest, SourcePartSpecComesFromTheCachedAttributeOnFirstUse) {
  const tag_t part = NewPart("src", "/parts/src.prt");
  InfoPartRelationSet set;
  // The order of the next checks matters. The part is open, yet the set reports "not loaded" until
  // GetSourcePartSpec has read the attribute; after that the tag and the load state follow from
  // the spec. Asking for the spec first would hide this.
  set.AddAttribute("LK_Part_Spec", "/parts/src.prt");
  EXPECT_EQ(set.GetLoadStatus(), ASSY_LINKRA_NOT_LOADED);
  EXPECT_STREQ(set.GetSourcePartSpec(), "/parts/src.prt");
  EXPECT_EQ(set.GetSourcePartTag(), part);
  EXPECT_EQ(set.GetLoadStatus(), ASSY_LINKRA_FULLY_LOADED);

  MACH__checking_level = 0;
  set.SetSourcePartSpec(nullptr);  // stored as empty without checking; the attribute refills it
  EXPECT_STREQ(set.GetSourcePartSpec(), "/parts/src.prt");
}

TEST_F(InfoRelationSetsTest, DefiningFeaturesWithoutTheSuppressedMarks) {
  // Each mark goes together with the space before it, wherever it stands and however often it is
  // repeated, so "A [Suppressed], B" gives "A, B" with no gap before the comma. Passing true
  // returns the text as stored.
  const struct {
    const char* text;
    const char* without_marks;
  } cases[] = {{"A [Suppressed], B", "A, B"},
               {"A, B [Suppressed]", "A, B"},
               {"A [Suppressed] [Suppressed]", "A"},
               {"A, B", "A, B"},
               {"", ""}};
  for (const auto& c : cases) {
    InfoPartEntityRelationSet set;
    set.AddAttribute("Defining_Feature", c.text);
    EXPECT_EQ(Take(set.GetDefiningFeatures(false)), c.without_marks) << c.text;
    EXPECT_EQ(Take(set.GetDefiningFeatures(true)), c.text);
  }
}

TEST_F(InfoRelationSetsTest, SourcePartNameConvertsTheParentOfAnEntitySetWithoutAValidSpec) {
  InfoPartEntityRelationSet entity;
  // With no source part spec set, the parent's name is converted: the "@DB/" prefix stays, and the
  // slash and colon after it become underscores, so "@DB/a/b:c" gives "@DB/a_b_c".
  entity.AddAttribute("Parent_Part", "@DB/a/b:c");
  EXPECT_EQ(Take(entity.GetSourcePartName()), "@DB/a_b_c");
  // Starts as true so that the false expected below must have been written by the call.
  bool valid = true;
  EXPECT_TRUE(QueryUtils::SourcePartSpecMayNeedConversion(&entity, &valid));
  EXPECT_FALSE(valid);

  // The same parent text is left alone in a part-level set; only entity sets are converted.
  InfoPartRelationSet part_level;
  part_level.AddAttribute("Parent_Part", "@DB/a/b:c");
  EXPECT_EQ(Take(part_level.GetSourcePartName()), "@DB/a/b:c");
  EXPECT_FALSE(QueryUtils::SourcePartSpecMayNeedConversion(&part_level, &valid));
  EXPECT_FALSE(QueryUtils::SourcePartSpecMayNeedConversion(nullptr, &valid));

  NewPart("src", "/parts/src.prt");
  // The spec names an open part, so it counts as valid and the parent's text "x/y" keeps its
  // slash.
  InfoPartEntityRelationSet loaded;
  loaded.SetSourcePartSpec("/parts/src.prt");
  loaded.AddAttribute("Parent_Part", "x/y");
  EXPECT_EQ(Take(loaded.GetSourcePartName()), "x/y");
  EXPECT_FALSE(QueryUtils::SourcePartSpecMayNeedConversion(&loaded, &valid));
  EXPECT_TRUE(valid);

  // Without a parent attribute the name is taken from the spec, and with neither the result is an
  // empty text, not null.
  InfoPartEntityRelationSet by_spec;
  by_spec.SetSourcePartSpec("/parts/src.prt");
  EXPECT_EQ(Take(by_spec.GetSourcePartName()), "src.prt");  // display form 2 keeps the extension
  InfoPartEntityRelationSet nothing;
  EXPECT_EQ(Take(nothing.GetSourcePartName()), "");
}

// ---- Data-management references -------------------------------------------------------------------

// References of a managed source part that is not loaded, as the service reports them.
struct References {
  // Parallel lists: entry i of each describes the same reference. Add extends all three together,
  // because Output takes the count from specs alone.
  std::vector<std::string> specs, handles;
  std::vector<QKMGR_efm_eng_feature_category_e> categories;
  std::vector<char*> spec_ptrs, handle_ptrs;
  // The result points into this object's own strings and vectors, so it is good only while the
  // object lives and until the next Add or Output. The pointer lists are rebuilt on every call
  // because a growing vector may move its strings and leave earlier pointers stale.
  QKMGR__qj_queried_part_feature_output_s Output() {
    spec_ptrs.clear();
    handle_ptrs.clear();
    for (auto& s : specs) spec_ptrs.push_back(s.data());
    for (auto& h : handles) handle_ptrs.push_back(h.data());
    QKMGR__qj_queried_part_feature_output_s out;
    out.count = static_cast<int>(specs.size());
    out.target_part_specs = spec_ptrs.data();
    out.target_handles = handle_ptrs.data();
    out.categories = categories.data();
    return out;
  }
  void Add(const char* spec, const char* handle) {
    specs.emplace_back(spec);
    handles.emplace_back(handle);
    categories.push_back(QKMGR_EFM_LINKRA_LINK);
  }
};

// The source is known only by spec and handle, with no part open for it, so relations have to come
// from what data management reports. The tests file their links against this same spec and handle,
// and against either the same modified date or a different one, to steer the answer.
class VaultaraReferencesTest : public InfoRelationSetsTest {
 protected:
  // The base SetUp must run first, since it resets the services. Managed mode is switched on here
  // and switched off again by the inherited TearDown.
  void SetUp() override {
    InfoRelationSetsTest::SetUp();
    RTENV_set_qkmanager_active(true);
    set_.SetSourcePartSpec("@DB/100/A");
    set_.SetSourceHandle("1:00000001:12:@DB/100/A");
    set_.AddAttribute("Parent_Part", "100/A");
    set_.AddAttribute("Name", "FACE(1)");
    set_.AddAttribute("Modified_Date", "2026-12-01");
  }
  // Every feature is filed under the one target part "@DB/200/A", so the handle alone tells them
  // apart. Stamps and entities are comma-separated lists that are paired by position.
  void Publish(const char* handle, const char* link_type, const char* stamps, const char* entities) {
    service_->PublishFeature("@DB/200/A", handle, QKMGR_EFM_LINKRA_LINK,
                             {{"Name", "LINKED"},
                              {"Parent_Part", "200/A"},
                              {"Interpart_Link_Type", link_type},
                              {"Referenced_Time_Stamps", stamps},
                              {"Referenced_Entities", entities}});
  }
  // The index is not checked, so a test should be sure of the number of relations first. The cast
  // relies on a part-entity set holding part-entity relations.
  InfoPartEntityRelation* Relation(int index) {
    RelationVector::const_iterator begin;
    set_.GetRelations(&begin, nullptr);
    return static_cast<InfoPartEntityRelation*>(*(begin + index));
  }
  InfoPartEntityRelationSet set_;
};

TEST_F(VaultaraReferencesTest, PositionDependentLinksInStepAreAskedAgainWithoutEntities) {
  // The two features differ only in handle and link type, so the extra question for the second one
  // follows from its being position dependent.
  Publish("1:00000002:12:@DB/200/A", "Position Independent", "T1", "100/A::FACE(1)");
  Publish("1:00000003:12:@DB/200/A", "Position Dependent", "T1", "100/A::FACE(1)");
  // Filed in step by time stamp, and by the source checksum for the second.
  service_->FileLink("@DB/200/A", "1:00000002:12:@DB/200/A", "@DB/100/A", "1:00000001:12:@DB/100/A", "old",
                     {{"100/A::FACE(1)", "T1"}});
  // The filed date "old" differs from the set's Modified_Date "2026-12-01", while the entity's
  // stamp T1 matches. A question that lists entities is therefore answered "in step", and one
  // without them "out of step".
  service_->FileLink("@DB/200/A", "1:00000003:12:@DB/200/A", "@DB/100/A", "1:00000001:12:@DB/100/A", "old",
                     {{"100/A::FACE(1)", "T1"}});
  References refs;
  refs.Add("@DB/200/A", "1:00000002:12:@DB/200/A");
  refs.Add("@DB/200/A", "1:00000003:12:@DB/200/A");
  // Output returns pointers into refs, which stays alive and unchanged during the call.
  set_.AddVaultaraReferences(refs.Output(), {});

  ASSERT_EQ(set_.GetNumberOfRelations(), 2);
  // Asked once, in step by its time stamps; then twice, the second time by checksum (date changed).
  EXPECT_EQ(service_->GetOutOfSyncQueryCount(), 3);
  EXPECT_FALSE(Relation(0)->IsOutOfSync());
  EXPECT_FALSE(Relation(0)->GetChecksumUsedForQjOutOfDate());
  EXPECT_TRUE(Relation(1)->IsOutOfSync());
  EXPECT_TRUE(Relation(1)->GetChecksumUsedForQjOutOfDate());  // the second answer rests on checksums
  EXPECT_STREQ(Relation(1)->GetAttributeValue("Status"), "Vaultara");
  EXPECT_EQ(Relation(1)->AskQueriedSourcePartsLoadStatus(), ASSY_LINKRA_NOT_LOADED);

  // The last question is the second one about the second link. Both names are built as parent
  // part, "::" and name: "100/A" with "FACE(1)" for the source, "200/A" with "LINKED" for the
  // target.
  const Question& last = service_->GetLastOutOfSyncQuestion();
  EXPECT_TRUE(last.referenced_entities.empty());
  EXPECT_EQ(last.source_name, "100/A::FACE(1)");
  EXPECT_EQ(last.source_modified_date, "2026-12-01");
  EXPECT_EQ(last.source_part_spec, "@DB/100/A");
  EXPECT_EQ(last.source_handle, "1:00000001:12:@DB/100/A");
  EXPECT_EQ(last.target_name, "200/A::LINKED");
}

TEST_F(VaultaraReferencesTest, AShortEntityListStillAsksAboutThePairsItHas) {
  // Three stamps meet two entities, so the pairs are E1 with T1 and E2 with T2, and T3 is dropped.
  // The filed date equals the set's own, which leaves the stamps to decide: E2 is asked about at
  // T2 but filed at T9.
  Publish("1:00000002:12:@DB/200/A", "Position Independent", "T1, T2, T3", "P::E1, P::E2");
  service_->FileLink("@DB/200/A", "1:00000002:12:@DB/200/A", "@DB/100/A", "1:00000001:12:@DB/100/A", "2026-12-01",
                     {{"P::E1", "T1"}, {"P::E2", "T9"}});
  References refs;
  refs.Add("@DB/200/A", "1:00000002:12:@DB/200/A");
  set_.AddVaultaraReferences(refs.Output(), {});
  const Question& asked = service_->GetLastOutOfSyncQuestion();
  // The size must hold before the pairs are indexed, so a failure here ends the test.
  ASSERT_EQ(asked.referenced_entities.size(), 2u);
  EXPECT_EQ(asked.referenced_entities[0].entity, "P::E1");
  EXPECT_EQ(asked.referenced_entities[0].time_stamp, "T1");
  EXPECT_EQ(asked.referenced_entities[1].entity, "P::E2");
  EXPECT_EQ(asked.referenced_entities[1].time_stamp, "T2");
  EXPECT_TRUE(Relation(0)->IsOutOfSync());  // E2 filed at T9
}

TEST_F(VaultaraReferencesTest, EntriesKnownInTheSessionAddNoRelation) {
  // Both the source and the target part are open, so the entry is left to the session: no relation
  // is added and data management is not asked, even though no feature with that handle is created
  // in the target.
  const tag_t source = NewPart("src", "@DB/100/A");
  NewPart("tgt", "@DB/200/A");
  InfoPartEntityRelationSet loaded;
  loaded.SetSourcePartTag(source);
  References refs;
  refs.Add("@DB/200/A", "1:00000002:12:@DB/200/A");
  loaded.AddVaultaraReferences(refs.Output(), {});
  EXPECT_EQ(loaded.GetNumberOfRelations(), 0);
  EXPECT_EQ(service_->GetOutOfSyncQueryCount(), 0);
}

TEST_F(VaultaraReferencesTest, AnEntryOfARelationAlreadyInTheSetIsAskedAboutWithoutAddingAnother) {
  const tag_t source_part = NewPart("src", "@DB/100/A");
  const tag_t user = FREC_create_feature(NewPart("tgt", "@DB/200/A"), "LINKED");
  const tag_t face = FREC_create_feature(source_part, "F");
  // The relation has to exist before the data-management entry arrives, so the session reference
  // is added first. The set of referencing features is only input and is deleted before the
  // relations are looked at.
  Kora::OM::Set* referencing = OM_create_tag_set();
  referencing->Insert(user);
  InfoPartEntityRelationSet loaded;
  loaded.SetSourceTag(face);
  loaded.SetSourcePartTag(face);
  loaded.AddInSessionReferences({}, referencing);
  OM_delete_object(referencing);
  ASSERT_EQ(loaded.GetNumberOfRelations(), 1);

  // The handle is computed from the very feature the relation points to, which lets the entry be
  // matched to that relation. Add copies the text, so it can be freed before Output is called.
  char* handle = InfoUtils::GetObjectHandle(user);
  References refs;
  refs.Add("@DB/200/A", handle);
  SM_free(handle);
  loaded.AddVaultaraReferences(refs.Output(), {});
  EXPECT_EQ(loaded.GetNumberOfRelations(), 1);
  EXPECT_EQ(service_->GetOutOfSyncQueryCount(), 1);  // never filed: out of step at the first answer
  RelationVector::const_iterator begin;
  loaded.GetRelations(&begin, nullptr);
  // Still the session's relation, now carrying the answer from data management.
  EXPECT_EQ((*begin)->GetRelationTag(), user);
  EXPECT_TRUE((*begin)->IsOutOfSync());
}

TEST_F(VaultaraReferencesTest, TheOutOfStepQuestionIsTheServicesAnswer) {
  const char* handles[] = {"h"};
  QKMGR__qj_feature_query_input_s input;
  input.part_spec = "@DB/200/A";
  input.category = QKMGR_EFM_LINKRA_LINK;
  input.count = 1;
  input.handles = handles;
  // The question lists no entities, so once the link is filed the answer turns on the source's
  // modified date: "d1" against the filed "d1" is in step, "d2" is not.
  Question question;
  question.source_part_spec = "@DB/100/A";
  question.source_modified_date = "d1";
  bool checksum = false;
  EXPECT_TRUE(QueryUtils::IsQjFeatureOutOfSync({}, question, input, checksum));  // never filed
  service_->FileLink("@DB/200/A", "h", "@DB/100/A", "", "d1", {});
  EXPECT_FALSE(QueryUtils::IsQjFeatureOutOfSync({}, question, input, checksum));
  // The flag started as false, so the call itself reports that its answer rested on a checksum.
  EXPECT_TRUE(checksum);
  question.source_modified_date = "d2";
  EXPECT_TRUE(QueryUtils::IsQjFeatureOutOfSync({}, question, input, checksum));
}

TEST_F(VaultaraReferencesTest, ASourceNamedByDataManagementIsDescribedFromIt) {
  service_->PublishFeature("@DB/100/A", "1:00000009:12:@DB/100/A", QKMGR_EFM_PRODUCT_INTERFACE,
                           {{"Name", "PUBLISHED_FACE"}});
  InfoPartEntityRelationSet managed;
  // The record is filed in the product interface category, and that makes the set a product
  // interface although no part is open.
  managed.SetSourceAttributes({}, "@DB/100/A", "1:00000009:12:@DB/100/A");
  EXPECT_TRUE(managed.IsPIO());
  EXPECT_STREQ(managed.GetSourcePartSpec(), "@DB/100/A");
  EXPECT_STREQ(managed.GetName(), "PUBLISHED_FACE");

  // The record is still filed, so the mode alone explains why the same call now leaves the set
  // without attributes.
  RTENV_set_qkmanager_active(false);
  InfoPartEntityRelationSet native;
  native.SetSourceAttributes({}, "@DB/100/A", "1:00000009:12:@DB/100/A");
  EXPECT_FALSE(native.IsPIO());
  EXPECT_EQ(native.GetNumberOfAttributes(), 0);
}

// ---- Part-entity relation sets --------------------------------------------------------------------

TEST_F(InfoRelationSetsTest, StatusTextsOfAPartEntitySet) {
  NewPart("src", "/parts/src.prt");
  const tag_t part = PART_ask_part_of_filename_tol("/parts/src.prt", false);
  const tag_t face = FREC_create_feature(part, "F");
  const tag_t interface_object = FREC_create_feature(part, "PI");
  const tag_t user = FREC_create_feature(NewPart("user", "/parts/user.prt"), "LINKED");
  OneInterface interfaces;
  interfaces.interface_ = interface_object;
  interfaces.published_ = face;
  RegisterProductInterfaceServices(&interfaces);

  // A set that was never given a source has an empty status text, not null.
  InfoPartEntityRelationSet fresh;
  EXPECT_STREQ(fresh.GetStatus(), "");

  Kora::OM::Set* referencing = OM_create_tag_set();
  referencing->Insert(user);
  // An empty set, not a null one, stands for "not referenced", so both kinds of case go through
  // the same call.
  Kora::OM::Set* nobody = OM_create_tag_set();
  // The text is put together in a fixed order: first what happened to the geometry or the object,
  // if anything, then the published mark, then whether anything refers to it. An active interface
  // has no first part.
  const struct {
    int status;
    bool referenced;
    const char* text;
  } cases[] = {{PROD_INT_ACTIVE, false, "Published, Not Referenced"},
               {PROD_INT_ACTIVE, true, "Published, Referenced"},
               {PROD_INT_MODELED_AWAY, true, "Geometry Deleted, Published, Referenced"},
               {PROD_INT_DELETED_FROM_PART, false, "Deleted, Published, Not Referenced"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    interfaces.status_ = c.status;
    InfoPartEntityRelationSet set;
    // The set is new for each case and reads the status from the registered interface, so the
    // status has to be changed before this call.
    set.SetInSessionSourceAttributes({}, face, true, false);
    EXPECT_TRUE(set.IsPIO());
    set.AddInSessionReferences({}, c.referenced ? referencing : nobody);
    EXPECT_EQ(set.GetNumberOfRelations(), c.referenced ? 1 : 0);
    EXPECT_STREQ(set.GetStatus(), c.text);
  }
  OM_delete_object(referencing);
  OM_delete_object(nobody);
}

TEST_F(InfoRelationSetsTest, ManagedSessionsQueryingNoLevelsLeaveThePublishedMarkToDataManagement) {
  const tag_t part = NewPart("src", "@DB/100/A");
  const tag_t face = FREC_create_feature(part, "F");
  OneInterface interfaces;
  interfaces.interface_ = face;
  RegisterProductInterfaceServices(&interfaces);
  RTENV_set_qkmanager_active(true);
  DMS::ServiceFactory::GetSessionService()->SetCapability(
      "Internal-Cad-2013-05-DataManagement.queryPartRelatedFeatures", true);
  // With 0 levels the set stays unpublished even though OneInterface answers true; with 2 levels
  // the same source takes that answer. The variable is set before each call, and a new set is used
  // each time so that no mark carries over.
  setenv("QKII_RELATION_BROWSER_LEVELS_TO_QUERY", "0", 1);
  InfoPartEntityRelationSet none;
  none.SetInSessionSourceAttributes({}, face, true, false);
  EXPECT_FALSE(none.IsPublished());

  setenv("QKII_RELATION_BROWSER_LEVELS_TO_QUERY", "2", 1);
  InfoPartEntityRelationSet two;
  two.SetInSessionSourceAttributes({}, face, true, false);
  EXPECT_TRUE(two.IsPublished());
}

TEST_F(InfoRelationSetsTest, NewRelationsAreNeededForTargetsOfPartlyLoadedParts) {
  const tag_t user_part = NewPart("user", "/parts/user.prt");
  const tag_t user = FREC_create_feature(user_part, "LINKED");
  Kora::OM::Set* referencing = OM_create_tag_set();
  referencing->Insert(user);
  // The probe class makes the protected check callable. The null tag needs a new relation in any
  // case, while for the user feature the answer turns from no to yes with nothing changed but the
  // load state of its part.
  ProbeSet set;
  set.AddInSessionReferences({}, referencing);
  EXPECT_TRUE(set.IsNewRelationNeeded(NULL_TAG));
  EXPECT_FALSE(set.IsNewRelationNeeded(user));
  PART_set_fully_loaded(user_part, false);
  EXPECT_TRUE(set.IsNewRelationNeeded(user));
  OM_delete_object(referencing);
}

TEST_F(InfoRelationSetsTest, InSessionReferencesRebuildAnEntitySetAndAddToAPartSet) {
  const tag_t user = FREC_create_feature(NewPart("user", "/parts/user.prt"), "LINKED");
  Kora::OM::Set* referencing = OM_create_tag_set();
  referencing->Insert(user);
  Kora::OM::Set* nobody = OM_create_tag_set();

  InfoPartEntityRelationSet entity;
  // A part-entity set replaces its relations on each call: one after the first, none after the
  // call with the empty set.
  entity.AddInSessionReferences({}, referencing);
  EXPECT_EQ(entity.GetNumberOfRelations(), 1);
  entity.AddInSessionReferences({}, nobody);
  EXPECT_EQ(entity.GetNumberOfRelations(), 0);
  InfoPartEntityRelationSet unreferenced;
  unreferenced.AddInSessionReferences({}, nobody);
  // Having no references sets no status flag on a set that was never given a source.
  EXPECT_EQ(unreferenced.GetStatusFlags(), 0u);

  InfoPartRelationSet parts;
  // A part set adds to what it has: the closed part named here, then the part of the user feature,
  // which makes 2. The null set that follows neither adds nor clears.
  parts.AddInSessionReference("/parts/closed.prt");
  parts.AddInSessionReferences({}, referencing);
  parts.AddInSessionReferences({}, nullptr);
  EXPECT_EQ(parts.GetNumberOfRelations(), 2);
  OM_delete_object(referencing);
  OM_delete_object(nobody);
}

TEST_F(InfoRelationSetsTest, TheProductInterfaceHandleIsAlwaysTheCallersCopy) {
  const tag_t part = NewPart("src", "/parts/src.prt");
  const tag_t face = FREC_create_feature(part, "F");
  const tag_t interface_object = FREC_create_feature(part, "PI");
  OneInterface interfaces;
  interfaces.interface_ = interface_object;
  interfaces.published_ = face;
  RegisterProductInterfaceServices(&interfaces);

  InfoPartEntityRelationSet itself;
  itself.SetInSessionSourceAttributes({}, interface_object, true, false);
  // The source is the interface itself, so the text equals the set's own handle. The pointers must
  // still differ: the caller frees this one, and freeing the set's own text would leave it
  // dangling.
  char* own = itself.GetPIOHandle();
  ASSERT_NE(own, nullptr);
  EXPECT_STREQ(own, itself.GetSourceHandle());
  EXPECT_NE(own, itself.GetSourceHandle());
  SM_free(own);

  // Here the source is only published by the interface, so the handle returned is that of the
  // interface object and not that of the face.
  InfoPartEntityRelationSet through;
  through.SetInSessionSourceAttributes({}, face, true, false);
  char* handle_of_interface = TAG_ask_stripped_handle_of_tag(interface_object);
  EXPECT_EQ(Take(through.GetPIOHandle()), handle_of_interface);
  SM_free(handle_of_interface);

  InfoPartEntityRelationSet not_pio;
  // A source handle alone is not enough: a set that is no product interface returns null, and
  // there is nothing to free.
  not_pio.SetSourceHandle("h");
  EXPECT_EQ(not_pio.GetPIOHandle(), nullptr);
}

// ---- Part relations -------------------------------------------------------------------------------

TEST_F(InfoRelationSetsTest, OnePartRelationPerPart) {
  NewPart("user", "/parts/user.prt");
  // Seven calls leave three relations, for user.prt, closed.prt and other_closed.prt. The repeated
  // paths, the empty text and null add nothing.
  InfoPartRelationSet set;
  set.AddInSessionReference("/parts/user.prt");
  set.AddInSessionReference("/parts/user.prt");
  set.AddInSessionReference("/parts/closed.prt");
  set.AddInSessionReference("/parts/closed.prt");
  set.AddInSessionReference("/parts/other_closed.prt");
  set.AddInSessionReference("");
  set.AddInSessionReference(nullptr);
  EXPECT_EQ(set.GetNumberOfRelations(), 3);
  // A loaded part is found by its tag, whichever text named it first.
  InfoPartRelationSet by_tag;
  // The first text is the part's name and the second its file name; both lead to the same open
  // part, so one relation remains.
  by_tag.AddInSessionReference("user");
  by_tag.AddInSessionReference("/parts/user.prt");
  EXPECT_EQ(by_tag.GetNumberOfRelations(), 1);
  // Adding a reference records only that the part is used; the link kinds stay false until they
  // are set one by one.
  EXPECT_FALSE(set.HasLinkraGeometryLinks("/parts/user.prt"));
  EXPECT_FALSE(set.HasExpressionLinks("/parts/user.prt"));
  EXPECT_FALSE(set.HasPMILinks("/parts/user.prt"));

  InfoPartRelation relation;
  EXPECT_STREQ(relation.GetRelationType(), "Part Link");
  EXPECT_FALSE(relation.HasLinkraGeometryLinks());
  EXPECT_STREQ(set.GetClass(), "InfoPartRelationSet");
  EXPECT_FALSE(set.IsPIO());
  EXPECT_EQ(set.GetPIOHandle(), nullptr);
}

TEST_F(InfoRelationSetsTest, SetFlagsSayWhetherAnyPartUsesLinksOfTheKind) {
  InfoPartRelationSet set;
  // The relations must exist before the flags are set, because a flag for a part without a
  // relation is not kept.
  set.AddInSessionReference("/parts/a.prt");
  set.AddInSessionReference("/parts/b.prt");
  set.SetHasLinkraGeometryLinks("/parts/a.prt", true);
  set.SetHasLinkraGeometryLinks("/parts/b.prt", false);  // the last part handled has none
  // The two kinds are set in opposite orders, first yes then no for geometry and first no then yes
  // for expressions. A set-level flag that merely followed the first or the last call would fail
  // one of the two checks below.
  set.SetHasExpressionLinks("/parts/a.prt", false);
  set.SetHasExpressionLinks("/parts/b.prt", true);
  EXPECT_TRUE(set.HasLinkraGeometryLinks());
  EXPECT_TRUE(set.HasExpressionLinks());
  EXPECT_FALSE(set.HasPMILinks());
  EXPECT_TRUE(set.HasLinkraGeometryLinks("/parts/a.prt"));
  EXPECT_FALSE(set.HasLinkraGeometryLinks("/parts/b.prt"));

  // This was the only part with geometry links, so clearing it must clear the flag of the whole
  // set as well.
  set.SetHasLinkraGeometryLinks("/parts/a.prt", false);
  EXPECT_FALSE(set.HasLinkraGeometryLinks());

  set.SetHasPMILinks("/parts/c.prt", true);  // no relation for that part: nothing changes
  EXPECT_FALSE(set.HasPMILinks());
  // The attribute must be absent altogether, which a check of the flag alone would not show.
  EXPECT_FALSE(set.HasAttribute("PMILinksExist"));
}

}  // namespace
