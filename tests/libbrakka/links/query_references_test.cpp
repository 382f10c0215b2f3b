// References of objects and parts: the parts and objects of the loaded parts that take data from a
// part (linked features in session or through cached link texts, inter-part expressions), and the
// references of an object named by a key.
#include <gtest/gtest.h>
#include <kora/dm_effectivity.h>
#include <kora/dm_feature_query.h>
#include <kora/exp.h>
#include <kora/ip_links.h>
#include <kora/om.h>
#include <kora/qkmgr_files.h>
#include <kora/sm.h>
#include <links_info_utils.h>
#include <links_query_relations.h>
#include <links_relation_records.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "part_links_fixture.h"

namespace {

using namespace Kora::Assy::Linkra;
using part_links_test::PartRelationsOf;
using part_links_test::Referencing;

constexpr const char* kBracket = "/parts/bracket.prt";

class ReferencesTest : public part_links_test::PartLinksFixture {
 protected:
  // The service and the database file list are reached through static and free functions, not
  // members, so they outlive the fixture object. Without this reset, links filed by one test would
  // answer the queries of the next.
  void TearDown() override {
    Service()->Reset();
    QKMGR_forget_database_files();
    PartLinksFixture::TearDown();
  }
  static Kora::DataManagement::Services::RelationsBrowser::IFeatureQueryService* Service() {
    return Kora::DataManagement::Services::ServiceFactory::GetFeatureQueryService();
  }
  // The query hands over a set that the caller owns, hence the immediate wrap in unique_ptr. A
  // null set is recorded as a non-fatal failure and turned into an empty list, so a test that
  // expects no references still fails when the query gives no set at all.
  static std::vector<Referencing> PartReferences(const char* spec) {
    InfoPartRelationSet* raw = nullptr;
    QueryRelations::GetPartReferences({}, spec, &raw);
    std::unique_ptr<InfoPartRelationSet> set(raw);
    EXPECT_NE(set, nullptr);
    return set == nullptr ? std::vector<Referencing>{} : PartRelationsOf(*set);
  }
  // The tags of the objects that reference the part, in the order the set lists them.
  static std::vector<tag_t> ObjectReferences(const char* spec) {
    InfoPartRelationSet* raw = nullptr;
    QueryRelations::GetReferences({}, spec, &raw);
    std::unique_ptr<InfoPartRelationSet> set(raw);
    std::vector<tag_t> out;
    // Unlike in the part form above, a null set goes unreported here and reads the same as a set
    // without relations.
    if (set == nullptr) return out;
    RelationVector::const_iterator it;
    RelationVector::const_iterator end;
    set->GetRelations(&it, &end);
    for (; it != end; ++it) out.push_back((*it)->GetRelationTag());
    return out;
  }
};

TEST_F(ReferencesTest, APartReferencedByLinksAndExpressionsOfAnotherPartIsListedOnceWithBothKinds) {
  const tag_t plate = NewPart("plate");
  const tag_t link = Link(housing_, {Csys(bracket_)});
  const tag_t width = InterPart(housing_, "width", Number(bracket_, "len=10"));
  InterPart(plate, "depth", Number(bracket_, "thickness=2"));

  // The first flag stands for linked features, the second for expressions. Housing has both the
  // link and width, so it is one entry with both set; plate has only depth, so its first flag
  // stays false.
  EXPECT_EQ(PartReferences(kBracket), (std::vector<Referencing>{{"/parts/housing.prt", true, true, false},
                                                                {"/parts/plate.prt", false, true, false}}));
  const std::vector<tag_t> objects = ObjectReferences(kBracket);
  // Only membership matters here, so order and repeats are dropped.
  const std::set<tag_t> found(objects.begin(), objects.end());
  EXPECT_TRUE(found.count(link));
  EXPECT_TRUE(found.count(width));
  // Housing takes data but gives none: the relation runs one way.
  EXPECT_TRUE(PartReferences("/parts/housing.prt").empty());
}

TEST_F(ReferencesTest, ALinkReadingTwoPartsIsAnObjectReferenceOfTheFirstOnly) {
  const tag_t plate = NewPart("plate");
  // The bracket object comes first in the source list, and that order decides which part lists the
  // link as an object reference.
  const tag_t link = Link(housing_, {Csys(bracket_), Csys(plate)});
  // These two bring len into bracket and plate, so that the expression after them has something to
  // refer to in both parts.
  InterPart(housing_, "a", Number(bracket_, "len=10"));
  InterPart(housing_, "b", Number(plate, "len=20"));
  const tag_t both = Number(housing_, "both=\"bracket\"::len+\"plate\"::len");

  const std::vector<tag_t> bracket_objects = ObjectReferences(kBracket);
  const std::vector<tag_t> plate_objects = ObjectReferences("/parts/plate.prt");
  EXPECT_NE(std::find(bracket_objects.begin(), bracket_objects.end(), link), bracket_objects.end());
  EXPECT_EQ(std::find(plate_objects.begin(), plate_objects.end(), link), plate_objects.end());
  // An expression is listed for each part it reads, unlike the link, which is missing from the
  // plate's objects.
  EXPECT_NE(std::find(bracket_objects.begin(), bracket_objects.end(), both), bracket_objects.end());
  EXPECT_NE(std::find(plate_objects.begin(), plate_objects.end(), both), plate_objects.end());
  // At the part level the link counts for both parts.
  EXPECT_EQ(PartReferences("/parts/plate.prt"),
            (std::vector<Referencing>{{"/parts/housing.prt", true, true, false}}));
}

TEST_F(ReferencesTest, BrokenLinksWithoutSourcesMakeNoReferencingPartButStayObjectReferences) {
  const tag_t link = Link(housing_, {});
  // With no source objects, the cached text naming the bracket is all that ties the link to that
  // part. It is enough for a linked-feature reference as long as the link is not broken.
  IP_cache_attribute_sets(link, {Entry(kBracket)});
  EXPECT_EQ(PartReferences(kBracket), (std::vector<Referencing>{{"/parts/housing.prt", true, false, false}}));

  IP_set_status_of_tag(link, IP_LINK_STATUS_NEWLY_BROKEN);
  // Only the status has changed since the check above. The part query now drops housing, while the
  // object query still gives the link, exactly once.
  EXPECT_TRUE(PartReferences(kBracket).empty());
  EXPECT_EQ(ObjectReferences(kBracket), std::vector<tag_t>{link});
}

TEST_F(ReferencesTest, PartFormsAnswerNullForNoSpecAndLeaveUnloadedPartsToDataManagement) {
  // The non-null start value shows that the query itself writes null. It points to no object and
  // must not be dereferenced or deleted.
  InfoPartRelationSet* set = reinterpret_cast<InfoPartRelationSet*>(0x1);
  QueryRelations::GetPartReferences({}, "", &set);
  EXPECT_EQ(set, nullptr);
  QueryRelations::GetReferences({}, static_cast<const char*>(nullptr), &set);
  EXPECT_EQ(set, nullptr);
  QueryRelations::GetPartReferences({}, kBracket, nullptr);  // no target: nothing happens

  // This gives the session a reference to bracket, so the empty answer for gear comes from the
  // part asked for and not from an empty session.
  Link(housing_, {Csys(bracket_)});
  QueryRelations::GetPartReferences({}, "/parts/gear.prt", &set);
  // A part without references still gives a set that carries its spec; null is the answer to a
  // missing spec.
  ASSERT_NE(set, nullptr);
  EXPECT_STREQ(set->GetSourcePartSpec(), "/parts/gear.prt");
  EXPECT_EQ(set->GetNumberOfRelations(), 0);
  delete set;
}

TEST_F(ReferencesTest, KeysOfUnloadedObjectsGiveAPublishedSetAndKeysWithoutHandleAnEmptyOne) {
  InfoPartEntityRelationSet* set = nullptr;
  // The empty handle names no object, and the part spec beside it does not make up for that.
  QueryRelations::GetReferences({}, QueryKey(NULL_TAG, "/parts/gear.prt", ""), &set);
  ASSERT_NE(set, nullptr);
  EXPECT_FALSE(set->IsPublished());
  EXPECT_EQ(set->GetNumberOfRelations(), 0);
  EXPECT_EQ(set->GetNumberOfAttributes(), 0);
  delete set;

  // With a handle the set counts as published although no context is given, and it repeats the
  // part spec and handle of the key.
  QueryRelations::GetReferences({}, QueryKey(NULL_TAG, "/parts/gear.prt", "1:4:120:/parts/gear.prt"), &set);
  ASSERT_NE(set, nullptr);
  EXPECT_TRUE(set->IsPublished());
  EXPECT_STREQ(set->GetSourcePartSpec(), "/parts/gear.prt");
  EXPECT_STREQ(set->GetSourceHandle(), "1:4:120:/parts/gear.prt");
  delete set;
}

TEST_F(ReferencesTest, KeysOfLoadedObjectsListTheObjectsLinkedToThem) {
  const tag_t source = Csys(bracket_);
  // Nothing links to this object. It lies in the same part as source, so it shows that references
  // are kept per object and not per part.
  const tag_t unused = Csys(bracket_);
  const tag_t link = Link(housing_, {source});

  InfoPartEntityRelationSet* set = nullptr;
  // The tag is enough: the key carries no spec, so the one checked below has to come from the
  // object.
  QueryRelations::GetReferences({}, QueryKey(source, nullptr, nullptr), &set);
  ASSERT_NE(set, nullptr);
  std::unique_ptr<InfoPartEntityRelationSet> owned(set);
  EXPECT_FALSE(set->IsPublished());  // in session, unknown to data management
  EXPECT_EQ(set->GetSourceTag(), source);
  EXPECT_STREQ(set->GetSourcePartSpec(), kBracket);
  // This check has to be fatal, because the iterator below is dereferenced without comparing it to
  // an end.
  ASSERT_EQ(set->GetNumberOfRelations(), 1);
  RelationVector::const_iterator it;
  set->GetRelations(&it, nullptr);
  EXPECT_EQ((*it)->GetRelationTag(), link);

  // The object-set form gives one set per object, in member order, each with its own references.
  Kora::OM::Set* objects = OM_create_tag_set();
  // The unlinked object goes in first, so the counts 0 and 1 below also confirm the member order.
  objects->Insert(unused);
  objects->Insert(source);
  QueryRelations::SetVector sets;
  QueryRelations::GetReferences({}, objects, sets);
  // The tag set can go before the results are read: they are separate objects, which the loop
  // below has to delete.
  OM_delete_object(objects);
  ASSERT_EQ(sets.size(), 2u);
  EXPECT_EQ(sets[0]->GetSourceTag(), unused);
  EXPECT_EQ(sets[0]->GetNumberOfRelations(), 0);
  EXPECT_EQ(sets[1]->GetSourceTag(), source);
  EXPECT_EQ(sets[1]->GetNumberOfRelations(), 1);
  for (InfoRelationSet* s : sets) delete s;
  // The vector still has its two entries from the previous call, so finding it empty shows that
  // the null form clears it.
  QueryRelations::GetReferences({}, static_cast<Kora::OM::Set*>(nullptr), sets);
  EXPECT_TRUE(sets.empty());
}

TEST_F(ReferencesTest, KeysOfLoadedObjectsArePublishedWhenDataManagementKnowsTheirPart) {
  // A context that files the bracket alone.
  class BracketContext : public Kora::DataManagement::Model::RelationsBrowser::IFeatureQueryContext {
   public:
    Kora::UString LookupPartFileName(const char* spec) const override {
      // The null test must come first, since building a std::string from a null pointer is
      // undefined. An empty name means the part is not filed.
      return Kora::UString(spec != nullptr && std::string(spec) == kBracket ? "@DB/400/B" : "");
    }
    Kora::UString LookupPartSpec(const char*) const override { return Kora::UString(); }
    int QueryProductInterfaces(int, const char*) const override { return 0; }
  };
  const QueryRelations::Context context = std::make_shared<BracketContext>();
  const tag_t source = Csys(bracket_);
  Link(housing_, {source});
  // The context files bracket as @DB/400/B and has no name for housing, so only the first object
  // is published. Nothing links to the housing object, hence its count of 0.
  for (const auto& [object, published] : {std::pair{source, true}, std::pair{Csys(housing_), false}}) {
    SCOPED_TRACE(object == source ? "bracket object" : "housing object");
    InfoPartEntityRelationSet* set = nullptr;
    QueryRelations::GetReferences(context, QueryKey(object, nullptr, nullptr), &set);
    ASSERT_NE(set, nullptr);
    std::unique_ptr<InfoPartEntityRelationSet> owned(set);
    EXPECT_EQ(set->IsPublished(), published);
    EXPECT_EQ(set->GetNumberOfRelations(), object == source ? 1 : 0);
  }
}

TEST_F(ReferencesTest, KeysOfObjectsOfUnloadedManagedPartsTakeTheirReferencesFromDataManagement) {
  RTENV_set_qkmanager_active(true);
  QKMGR_add_database_file("@DB/400/B");
  // The first part and handle take the data, the second pair gives it: asking for the object in
  // @DB/400/B answers @DB/300/A. No session link is made here, so the one relation expected below
  // comes from this record.
  Service()->FileLink("@DB/300/A", "1:9:9:@DB/300/A", "@DB/400/B", "1:2:2:@DB/400/B", "", {});

  InfoPartEntityRelationSet* set = nullptr;
  QueryRelations::GetReferences({}, QueryKey(NULL_TAG, "@DB/400/B", "1:2:2:@DB/400/B"), &set);
  ASSERT_NE(set, nullptr);
  std::unique_ptr<InfoPartEntityRelationSet> owned(set);
  EXPECT_TRUE(set->IsPublished());
  ASSERT_EQ(set->GetNumberOfRelations(), 1);
  RelationVector::const_iterator it;
  set->GetRelations(&it, nullptr);
  EXPECT_STREQ((*it)->GetPartSpec(), "@DB/300/A");
}

TEST_F(ReferencesTest, ManagedPartsThatAreNotLoadedAreReferencedThroughDataManagement) {
  RTENV_set_qkmanager_active(true);
  QKMGR_add_database_file("@DB/300/A");
  QKMGR_add_database_file("@DB/400/B");
  Service()->FileLink("@DB/300/A", "1:1:1:@DB/300/A", "@DB/400/B", "1:2:2:@DB/400/B", "", {});

  // A file link is reported under the linked-feature flag; no expression is involved, so the
  // second flag stays false.
  EXPECT_EQ(PartReferences("@DB/400/B"), (std::vector<Referencing>{{"@DB/300/A", true, false, false}}));
}

}  // namespace
