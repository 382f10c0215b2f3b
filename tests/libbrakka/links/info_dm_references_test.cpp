// Data-management references of links: references and referencers filed for features, the features
// a part publishes, full specs of leaf specs and of the part of an object, and the source part spec
// of inter-part expression relations.
#include <gtest/gtest.h>
#include <kora/dm_effectivity.h>
#include <kora/dm_feature_query.h>
#include <kora/exp.h>
#include <kora/exp_interpart.h>
#include <kora/ip_links.h>
#include <kora/link_sources.h>
#include <kora/mach.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/part_structure.h>
#include <kora/qkmgr_files.h>
#include <kora/sm.h>
#include <kora/tag_handles.h>
#include <links_info_utils.h>
#include <links_prodint.h>
#include <links_relation_records.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace Kora::Assy::Linkra;
namespace DMS = Kora::DataManagement::Services;

// Takes over the text: it is copied and then freed, so the pointer must not be used afterwards.
// Null becomes "<null>", which keeps a missing text apart from an empty one in a failed
// comparison.
std::string Take(char* text) {
  std::string out = text == nullptr ? "<null>" : text;
  SM_free(text);
  return out;
}

// Frees each text first and the array last, because the texts are reached through the array. The
// caller's pointer is dead after this until another call fills it.
std::vector<std::string> TakeAll(int count, char** texts) {
  std::vector<std::string> out;
  for (int i = 0; i < count; ++i) out.push_back(Take(texts[i]));
  SM_free(texts);
  return out;
}

// Inter-part expressions name their sources through the cached expressions of their part.
class ExpressionSources : public ProductInterfaceServices {
 public:
  // Adds to the caller's set without clearing it, and a source that is reported twice ends up
  // there once.
  void GetInterPartExpSources(tag_t expression, std::set<tag_t>& sources) const override {
    for (tag_t source : EXP_kf_ask_interpart_parents(expression)) sources.insert(source);
  }
};

// The filed links, held files, registered services and the managed-mode switch are shared by the
// whole process. They are put back around each test, so tests can run in any order.
class DmReferencesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PART_STRUCTURE_reset();
    IP_reset();
    IP_reset_link_sources();
    QKMGR_forget_database_files();
    Service()->Reset();
  }
  void TearDown() override {
    for (tag_t part : PART_ask_parts()) PART_close(part);
    // Drops the services a test may have registered, so the next test starts with none.
    RegisterProductInterfaceServices(nullptr);
    // Tests count on starting in native mode: several check the native answer first and only then
    // switch managed mode on.
    RTENV_set_qkmanager_active(false);
    Service()->Reset();
    QKMGR_forget_database_files();
    IP_reset_link_sources();
    IP_reset();
    PART_STRUCTURE_reset();
  }
  // Links filed and features published through this service are what the InfoUtils calls find once
  // managed mode is on.
  static DMS::RelationsBrowser::IFeatureQueryService* Service() {
    return DMS::ServiceFactory::GetFeatureQueryService();
  }
  // The file may be a path such as "/work/bracket.prt" or a managed spec such as "@DB/100/A".
  // Either way it is the spec by which the part is later named.
  static tag_t NewPart(const char* name, const char* file) {
    tag_t part = PART_create(name, PART_UNITS_MM);
    PART_set_filename_of_part(part, file);
    return part;
  }
};

TEST_F(DmReferencesTest, ReferencesAndReferencersComeFromTheFiledLinksInManagedModeOnly) {
  // The target's spec and handle come first, then the source's. Both links start at the same
  // feature of "@DB/100/A", so that feature has two references and each target has one referencer.
  // The first link names no category and is filed as a product relation.
  Service()->FileLink("@DB/200/A", "1:00000007:12:@DB/200", "@DB/100/A", "1:00000003:12:@DB/100", "d1", {});
  Service()->FileLink("@DB/300/B", "1:00000009:12:@DB/300", "@DB/100/A", "1:00000003:12:@DB/100", "d1", {},
                      QKMGR_EFM_INTERPART_EXPRESSION);

  QKMGR__qj_queried_part_feature_output_s* references = nullptr;
  // In native mode the call fails and gives no output, although matching links are already filed.
  EXPECT_FALSE(InfoUtils::GetVaultaraReferences({}, "@DB/100/A", "1:00000003:12:@DB/100", &references));
  EXPECT_EQ(references, nullptr);

  RTENV_set_qkmanager_active(true);
  ASSERT_TRUE(InfoUtils::GetVaultaraReferences({}, "@DB/100/A", "1:00000003:12:@DB/100", &references));
  ASSERT_NE(references, nullptr);
  // The count has to be right before the arrays are read by index. The entries keep the order of
  // filing, so index 1 is the inter-part expression.
  ASSERT_EQ(references->count, 2);
  EXPECT_STREQ(references->target_part_specs[0], "@DB/200/A");
  EXPECT_STREQ(references->target_handles[1], "1:00000009:12:@DB/300");
  EXPECT_EQ(references->categories[0], QKMGR_EFM_PRODUCT_RELATION);
  EXPECT_EQ(references->categories[1], QKMGR_EFM_INTERPART_EXPRESSION);
  // Frees the structure and sets the caller's pointer to null, which is what makes the repeated
  // call that follows harmless.
  InfoUtils::FreeVaultaraReferences(&references);
  EXPECT_EQ(references, nullptr);
  InfoUtils::FreeVaultaraReferences(&references);  // a pointer to null
  InfoUtils::FreeVaultaraReferences(nullptr);

  QKMGR__qj_queried_feature_part_output_s* referencers = nullptr;
  // The same link seen from its other end: asked for the target in "@DB/300/B", it names the
  // source in "@DB/100/A".
  ASSERT_TRUE(InfoUtils::GetVaultaraReferencers({}, "@DB/300/B", "1:00000009:12:@DB/300", &referencers));
  ASSERT_EQ(referencers->count, 1);
  EXPECT_STREQ(referencers->source_part_specs[0], "@DB/100/A");
  EXPECT_STREQ(referencers->source_handles[0], "1:00000003:12:@DB/100");
  InfoUtils::FreeVaultaraReferencers(&referencers);
  EXPECT_EQ(referencers, nullptr);
  // Nothing is filed under this handle, and the call reports that as false and not as an empty
  // result.
  EXPECT_FALSE(InfoUtils::GetVaultaraReferencers({}, "@DB/100/A", "nothing", &referencers));
  InfoUtils::FreeVaultaraReferencers(nullptr);
}

TEST_F(DmReferencesTest, ReferencesOfALoadedObjectAskByItsUnversionedHandle) {
  RTENV_set_qkmanager_active(true);
  const tag_t part = NewPart("bracket", "@DB/100/A");
  const tag_t expression = EXP_create_number_expression(part, "length=25", {});
  const std::string handle = Take(InfoUtils::GetObjectHandle(expression));
  // The last seven characters are "@DB/100", while the part's spec is "@DB/100/A": the handle
  // leaves out the final "/A". The link is filed under this handle, so it is found only if the
  // lookup uses the same short form.
  ASSERT_EQ(handle.substr(handle.size() - 7), "@DB/100");
  Service()->FileLink("@DB/200/A", "1:00000007:12:@DB/200", "@DB/100/A", handle.c_str(), "d1", {});

  // A junk address that is never followed. It shows that the output is set to null even when the
  // call fails at once.
  QKMGR__qj_queried_part_feature_output_s* references = reinterpret_cast<QKMGR__qj_queried_part_feature_output_s*>(1);
  EXPECT_FALSE(InfoUtils::GetVaultaraReferences({}, NULL_TAG, expression, &references));
  EXPECT_EQ(references, nullptr);  // cleared before anything is asked
  // Without a place for the result the call answers false and asks nothing of the output.
  EXPECT_FALSE(InfoUtils::GetVaultaraReferences({}, part, expression, nullptr));
  // The spec comes from the part and the handle from the expression, which together give the pair
  // the link was filed under.
  ASSERT_TRUE(InfoUtils::GetVaultaraReferences({}, part, expression, &references));
  EXPECT_STREQ(references->target_part_specs[0], "@DB/200/A");
  InfoUtils::FreeVaultaraReferences(&references);
}

TEST_F(DmReferencesTest, PublishedFeaturesOfAPartByCategory) {
  Service()->PublishFeature("@DB/100/A", "h-interface", QKMGR_EFM_PRODUCT_INTERFACE, {});
  Service()->PublishFeature("@DB/100/A", "h-link", QKMGR_EFM_PRODUCT_RELATION, {});
  Service()->PublishFeature("@DB/100/A", "h-link2", QKMGR_EFM_PRODUCT_RELATION, {});
  // Same category but another part, so it must not appear in the answers for "@DB/100/A".
  Service()->PublishFeature("@DB/900/A", "h-other", QKMGR_EFM_PRODUCT_INTERFACE, {});
  // The count and the pointer start with junk so the checks below prove that both are reset when
  // there is nothing to return.
  int count = -1;
  char** names = reinterpret_cast<char**>(1);
  InfoUtils::GetProductInterfacesFromVaultara({}, "@DB/100/A", &count, &names);
  EXPECT_EQ(count, 0);  // native mode
  EXPECT_EQ(names, nullptr);

  RTENV_set_qkmanager_active(true);
  // The caller owns the returned names, and TakeAll frees them. Interfaces and links are the same
  // query with a different category: one name for the first, two for the second.
  InfoUtils::GetProductInterfacesFromVaultara({}, "@DB/100/A", &count, &names);
  EXPECT_EQ(TakeAll(count, names), std::vector<std::string>{"h-interface"});
  InfoUtils::GetProductInterfaceLinksFromVaultara({}, "@DB/100/A", &count, &names);
  EXPECT_EQ(TakeAll(count, names), (std::vector<std::string>{"h-link", "h-link2"}));
  // An empty part spec gives a count of zero and no error, even with managed mode on.
  InfoUtils::GetPublishedFeaturesFromVaultara({}, "", QKMGR_EFM_PRODUCT_RELATION, &count, &names);
  EXPECT_EQ(count, 0);
  InfoUtils::GetPublishedFeaturesFromVaultara({}, "@DB/100/A", QKMGR_EFM_PRODUCT_RELATION, &count, nullptr);
  EXPECT_EQ(count, 0);  // both outputs are needed
}

TEST_F(DmReferencesTest, LeafSpecsBecomeTheFullSpecsOfHeldFiles) {
  // The leaf "100_A" stands for the "100/A" part of this spec, and the full answer includes the
  // rest of the path as well.
  QKMGR_add_database_file("@DB/100/A/model/bracket");
  EXPECT_STREQ(InfoUtils::GetFileSpecFromLeafSpec("100_A"), "100_A");  // native mode
  RTENV_set_qkmanager_active(true);
  EXPECT_STREQ(InfoUtils::GetFileSpecFromLeafSpec("100_A"), "@DB/100/A/model/bracket");
  EXPECT_STREQ(InfoUtils::GetFileSpecFromLeafSpec("@DB/100/B"), "@DB/100/B");  // already full
  // No held file matches, so the leaf itself comes back. A caller cannot take a non-null answer as
  // proof that the file is held.
  EXPECT_STREQ(InfoUtils::GetFileSpecFromLeafSpec("999_A"), "999_A");
  EXPECT_EQ(InfoUtils::GetFileSpecFromLeafSpec(nullptr), nullptr);
}

// The first argument is the referring part and the second the object whose part is wanted. The
// referring part matters only when the object's own part cannot tell its full spec.
TEST_F(DmReferencesTest, FullyQualifiedSpecOfThePartOfAnObject) {
  const tag_t assembly = NewPart("assembly", "/work/assembly.prt");
  const tag_t native = NewPart("bracket", "/work/bracket.prt");
  const tag_t viewer = NewPart("housing", "/work/housing.jt");
  const tag_t managed = NewPart("cover", "@DB/100/A");
  const tag_t in_native = EXP_create_number_expression(native, "a=1", {});
  const tag_t in_viewer = EXP_create_number_expression(viewer, "b=1", {});
  const tag_t in_managed = EXP_create_number_expression(managed, "c=1", {});

  EXPECT_EQ(Take(InfoUtils::GetFullyQualifiedPartSpec(assembly, in_native)), "/work/bracket.prt");
  // A part opened from a ".jt" file is reported with the ending ".prt" in the same folder.
  EXPECT_EQ(Take(InfoUtils::GetFullyQualifiedPartSpec(assembly, in_viewer)), "/work/housing.prt");
  // The object may also be a part, which is then named by its own spec.
  EXPECT_EQ(Take(InfoUtils::GetFullyQualifiedPartSpec(assembly, native)), "/work/bracket.prt");
  EXPECT_EQ(Take(InfoUtils::GetFullyQualifiedPartSpec(assembly, in_managed)), "@DB/100/A");
  RTENV_set_qkmanager_active(true);
  EXPECT_EQ(Take(InfoUtils::GetFullyQualifiedPartSpec(assembly, in_managed)), "@DB/100/A");

  // An unloaded source is named by the file its stub records, beside the referring part.
  Kora::OM::Object* stub = OM_create_stub(NULL_TAG);
  // The stub records only "gone.prt", with no folder. The folder comes from the referring
  // "/work/assembly.prt", which gives "/work/gone.prt".
  OM_set_root_object_group_of_stub(OM_ask_object_tag(stub), "gone.prt");
  EXPECT_EQ(Take(InfoUtils::GetFullyQualifiedPartSpec(assembly, OM_ask_object_tag(stub))), "/work/gone.prt");

  EXPECT_EQ(InfoUtils::GetFullyQualifiedPartSpec(NULL_TAG, in_native), nullptr);
  EXPECT_EQ(InfoUtils::GetFullyQualifiedPartSpec(assembly, NULL_TAG), nullptr);
}

TEST_F(DmReferencesTest, InterPartExpressionSetsTakeTheSpecOfTheSourcePart) {
  // Only its address is registered, so it has to live through all the calls below. Without it the
  // fix-up would have no way to learn the sources of an expression.
  ExpressionSources sources;
  RegisterProductInterfaceServices(&sources);
  const tag_t source_part = NewPart("bracket", "@DB/100/A");
  const tag_t target_part = NewPart("housing", "@DB/200/A");
  const tag_t source = EXP_create_number_expression(source_part, "length=25", {});
  const tag_t ipe = EXP_kf_create_interpart_exp(target_part, "width", source);

  InfoPartEntityRelation relation;
  relation.SetPartTag(ipe);
  relation.SetPartEntityTag(ipe);
  relation.SetRelationType("Inter-Part Expression");
  // The fix-up acts only on relations whose source parts are not loaded, so every relation that
  // should change its sets needs this line.
  relation.SetQueriedSourcePartLoadStatus(ASSY_LINKRA_NOT_LOADED);
  InfoPartEntityRelationSet first, second;
  first.SetSourcePartSpec("old");
  second.SetSourcePartSpec("old");
  // The vector holds pointers to the local sets, so changes made by the fix-up can be read from
  // those sets directly.
  RelationSetVector sets{&first, &second};

  InfoUtils::FixUpIPESourcePartName(&relation, sets);
  EXPECT_STREQ(first.GetSourcePartSpec(), "old");  // native mode: nothing

  RTENV_set_qkmanager_active(true);
  // All sources lie in one part, so both sets take its spec although neither names a source by tag
  // or handle.
  InfoUtils::FixUpIPESourcePartName(&relation, sets);
  EXPECT_STREQ(first.GetSourcePartSpec(), "@DB/100/A");
  EXPECT_STREQ(second.GetSourcePartSpec(), "@DB/100/A");

  // With its source parts loaded, or broken, the relation leaves the sets alone.
  first.SetSourcePartSpec("old");
  InfoPartEntityRelation loaded;
  loaded.SetPartTag(ipe);
  loaded.SetPartEntityTag(ipe);
  loaded.SetRelationType("Inter-Part Expression");  // sources fully loaded unless told otherwise
  InfoUtils::FixUpIPESourcePartName(&loaded, sets);
  EXPECT_STREQ(first.GetSourcePartSpec(), "old");
  relation.SetTransientStatus(ASSY_LINKRA_STATUS_BROKEN);
  // The relation is marked broken by both its status and its attribute, and is otherwise the one
  // that changed the sets before. That makes the broken state the reason they now stay as they
  // are.
  relation.AddAttribute("Status", "Broken");
  InfoUtils::FixUpIPESourcePartName(&relation, sets);
  EXPECT_STREQ(first.GetSourcePartSpec(), "old");

  // A source in a part never saved has no spec to tell: the sets keep theirs.
  const tag_t unsaved = PART_create("scratch", PART_UNITS_MM);
  const tag_t loose = EXP_kf_create_interpart_exp(target_part, "depth", EXP_create_number_expression(unsaved, "d=3", {}));
  InfoPartEntityRelation unnamed;
  unnamed.SetPartTag(loose);
  unnamed.SetPartEntityTag(loose);
  unnamed.SetRelationType("Inter-Part Expression");
  unnamed.SetQueriedSourcePartLoadStatus(ASSY_LINKRA_NOT_LOADED);
  InfoUtils::FixUpIPESourcePartName(&unnamed, sets);
  EXPECT_STREQ(first.GetSourcePartSpec(), "old");
  // This is the value left by the earlier successful call, so the two sets start out different and
  // both must be left untouched.
  EXPECT_STREQ(second.GetSourcePartSpec(), "@DB/100/A");

  // Sources in two parts: each set takes the spec of the source it names, by tag or by handle, and
  // a set naming neither keeps its own; no source's spec lands on another source's set.
  const tag_t plate = NewPart("plate", "@DB/300/A");
  const tag_t height = EXP_create_number_expression(plate, "height=4", {});
  EXP_kf_create_interpart_exp(target_part, "thickness", height);
  // The formula uses one expression from each part, so this relation has two sources, length in
  // "@DB/100/A" and height in "@DB/300/A".
  const tag_t sum = EXP_create_number_expression(target_part, "sum=\"bracket\"::length+\"plate\"::height", {});
  InfoPartEntityRelation both;
  both.SetPartTag(sum);
  both.SetPartEntityTag(sum);
  both.SetRelationType("Inter-Part Expression");
  both.SetQueriedSourcePartLoadStatus(ASSY_LINKRA_NOT_LOADED);
  InfoPartEntityRelationSet by_tag, by_handle, neither;
  by_tag.SetSourceTag(source);
  // The handle text belongs to the caller, who has to free it.
  char* height_handle = InfoUtils::GetObjectHandle(height);
  by_handle.SetSourceHandle(height_handle);
  SM_free(height_handle);
  for (InfoPartEntityRelationSet* set : {&by_tag, &by_handle, &neither}) set->SetSourcePartSpec("old");
  RelationSetVector two{&by_tag, &by_handle, &neither};
  // With two source parts there is no single spec to give to all sets, so a set must be matched to
  // its source first. This is why the set naming neither keeps "old", unlike the unnamed sets in
  // the one-part case.
  InfoUtils::FixUpIPESourcePartName(&both, two);
  EXPECT_STREQ(by_tag.GetSourcePartSpec(), "@DB/100/A");
  EXPECT_STREQ(by_handle.GetSourcePartSpec(), "@DB/300/A");
  EXPECT_STREQ(neither.GetSourcePartSpec(), "old");

  // One source's spec cannot be told: the set naming it keeps its own, not the other part's.
  const tag_t draft = EXP_create_number_expression(unsaved, "e=5", {});
  EXP_kf_create_interpart_exp(target_part, "extra", draft);
  // One source can be told and the other cannot: length has the spec "@DB/100/A", while e lies in
  // the part without a file.
  const tag_t mixed = EXP_create_number_expression(target_part, "mixed=\"bracket\"::length+\"scratch\"::e", {});
  InfoPartEntityRelation half;
  half.SetPartTag(mixed);
  half.SetPartEntityTag(mixed);
  half.SetRelationType("Inter-Part Expression");
  half.SetQueriedSourcePartLoadStatus(ASSY_LINKRA_NOT_LOADED);
  InfoPartEntityRelationSet known, unknown;
  known.SetSourceTag(source);
  unknown.SetSourceTag(draft);
  known.SetSourcePartSpec("old");
  unknown.SetSourcePartSpec("old");
  RelationSetVector halves{&known, &unknown};
  InfoUtils::FixUpIPESourcePartName(&half, halves);
  EXPECT_STREQ(known.GetSourcePartSpec(), "@DB/100/A");
  // Although only one spec is known, it must not be treated as the one-part case and spread to
  // every set. That would file the unsaved source under the bracket.
  EXPECT_STREQ(unknown.GetSourcePartSpec(), "old");
}

}  // namespace
