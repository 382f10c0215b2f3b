// Part-level originators: the parts a part takes data from, one part relation set per source part
// with the referencing part's link kinds, from linked features (in session or through cached link
// texts), inter-part expressions (resolved, or named as the part would load them) and PMI links.
#include <gtest/gtest.h>
#include <kora/dm_effectivity.h>
#include <kora/dm_feature_query.h>
#include <kora/error.h>
#include <kora/exp.h>
#include <kora/ip_links.h>
#include <kora/link_contexts.h>
#include <kora/mach.h>
#include <kora/part_state.h>
#include <kora/qkmgr_files.h>
#include <kora/sm.h>
#include <kora/syslog.h>
#include <links_query_relations.h>
#include <links_relation_records.h>

#include <memory>
#include <string>
#include <vector>

#include "part_links_fixture.h"

namespace {

using namespace Kora::Assy::Linkra;
using part_links_test::PartRelationsOf;
using part_links_test::Referencing;

// Builds small sets of linked parts, asks GetPartOriginators for the parts they take data from,
// and compares the answer with expected values. Links reach the query in two ways: made in session
// through the fixture's helpers, or filed with the data management service. Originators makes the
// call, takes over the returned sets and flattens each into a Source. The order of the sets is
// kept, so tests check sources by position. The three flags of a Referencing stand for feature
// links, inter-part expressions and PMI links, in that order.
constexpr const char* kHousing = "/parts/housing.prt";

class PartOriginatorsTest : public part_links_test::PartLinksFixture {
 protected:
  // The service and the database file list are reached through global calls and do not belong to
  // the fixture object, so links and files registered by one test would otherwise still be there
  // for the next. They are cleared before the base class takes down its own state.
  void TearDown() override {
    Service()->Reset();
    QKMGR_forget_database_files();
    PartLinksFixture::TearDown();
  }
  static Kora::DataManagement::Services::RelationsBrowser::IFeatureQueryService* Service() {
    return Kora::DataManagement::Services::ServiceFactory::GetFeatureQueryService();
  }
  // Holds copies only, so a test can go on comparing after the relation sets themselves have been
  // deleted.
  struct Source {
    std::string spec;
    std::vector<Referencing> referencing;
    std::string parent_part;  // the "Parent_Part" attribute, "<none>" without one
  };
  // Specs may include null or empty entries, and the list itself may be empty, which passes a
  // count of 0. The context is empty by default; only the name mode test supplies one.
  static std::vector<Source> Originators(std::vector<const char*> specs, bool include_broken = false,
                                         const QueryRelations::Context& context = {}) {
    QueryRelations::SetVector sets;
    QueryRelations::GetPartOriginators(context, static_cast<int>(specs.size()), specs.data(), sets, include_broken);
    std::vector<Source> out;
    for (InfoRelationSet* set : sets) {
      // The caller owns the returned sets. Each one is freed at the end of its pass, after its
      // values have been copied into the Source.
      std::unique_ptr<InfoRelationSet> owned(set);
      // The class is checked by name because the static_cast that follows checks nothing at run
      // time.
      EXPECT_TRUE(set->IsA(InfoPartRelationSet::GetClassName()));
      auto* part_set = static_cast<InfoPartRelationSet*>(set);
      out.push_back({part_set->GetSourcePartSpec(), PartRelationsOf(*part_set),
                     part_set->HasAttribute("Parent_Part") ? part_set->GetAttributeValue("Parent_Part") : "<none>"});
    }
    return out;
  }
};

TEST_F(PartOriginatorsTest, EachSourcePartGetsOneSetWithEveryKindOfLinkFromIt) {
  const tag_t plate = NewPart("plate");
  Link(housing_, {Csys(bracket_)});
  InterPart(housing_, "width", Number(bracket_, "len=10"));
  PmiLink(housing_, Csys(plate));
  // A second feature link from the bracket, made after the plate's link. It must fold into the
  // bracket's entry: four links still give two sets, and the bracket keeps one referencing entry
  // with both the feature and the expression flag set.
  Link(housing_, {Csys(bracket_)}, "LINKED_BODY(2)");

  const std::vector<Source> sources = Originators({kHousing});
  ASSERT_EQ(sources.size(), 2u);
  EXPECT_EQ(sources[0].spec, "/parts/bracket.prt");
  EXPECT_EQ(sources[0].referencing, (std::vector<Referencing>{{kHousing, true, true, false}}));
  EXPECT_EQ(sources[1].spec, "/parts/plate.prt");
  EXPECT_EQ(sources[1].referencing, (std::vector<Referencing>{{kHousing, false, false, true}}));
}

TEST_F(PartOriginatorsTest, SeveralReferencingPartsShareTheSetOfTheirSource) {
  const tag_t plate = NewPart("plate");
  Link(housing_, {Csys(bracket_)});
  InterPart(plate, "depth", Number(bracket_, "len=10"));

  // The empty and the null spec add no set and no referencing entry. The other two parts both draw
  // on the bracket, so one set lists them in the order asked for, each with only its own kind of
  // link flagged.
  const std::vector<Source> sources = Originators({kHousing, "/parts/plate.prt", "", nullptr});
  ASSERT_EQ(sources.size(), 1u);
  EXPECT_EQ(sources[0].referencing, (std::vector<Referencing>{{kHousing, true, false, false},
                                                              {"/parts/plate.prt", false, true, false}}));
  EXPECT_TRUE(Originators({}).empty());
  EXPECT_TRUE(Originators({"/parts/gear.prt"}).empty());  // not loaded, and no data management
}

TEST_F(PartOriginatorsTest, LinksWithoutSourcesCountThroughCachedTextsUnlessBroken) {
  struct Case {
    int status;
    bool include_broken;
    bool counted;
  };
  // Both broken states hide the link by default. With include_broken set, the same broken link
  // counts as an intact one does.
  const Case cases[] = {{IP_LINK_STATUS_OK, false, true},
                        {IP_LINK_STATUS_BROKEN, false, false},
                        {IP_LINK_STATUS_NEWLY_BROKEN, false, false},
                        {IP_LINK_STATUS_BROKEN, true, true}};
  // The link has no source objects, so its cached texts are all the query can go by. One link
  // serves all four cases, with only its status changed between them.
  const tag_t link = Link(housing_, {});
  IP_cache_attribute_sets(link, {Entry("/old/gear.prt", "/old/gearbox.prt"), {}, {{"Handle", "1:2:3:x"}}});
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "status " << c.status << " include broken " << c.include_broken);
    IP_set_status_of_tag(link, c.status);
    const std::vector<Source> sources = Originators({kHousing}, c.include_broken);
    if (!c.counted) {
      EXPECT_TRUE(sources.empty());
      continue;
    }
    ASSERT_EQ(sources.size(), 1u);  // the empty entry and the one without part spec add nothing
    EXPECT_EQ(sources[0].spec, "/old/gear.prt");
    EXPECT_EQ(sources[0].parent_part, "/old/gearbox.prt");
    EXPECT_EQ(sources[0].referencing, (std::vector<Referencing>{{kHousing, true, false, false}}));
  }
}

TEST_F(PartOriginatorsTest, UnloadedPartsOfOneDisplayNameShareASetNamedByTheLaterSpec) {
  const tag_t first = Link(housing_, {});
  IP_cache_attribute_sets(first, {Entry("/old/gear.prt")});
  const tag_t second = Link(housing_, {}, "LINKED_BODY(2)");
  IP_cache_attribute_sets(second, {Entry("/new/gear.prt"), Entry("/new/shaft.prt")});
  Link(housing_, {UnloadedSource("/parts/pulley.prt")}, "LINKED_BODY(3)");

  const std::vector<Source> sources = Originators({kHousing});
  // Four part files are named but three sets come back: /old/gear.prt and /new/gear.prt share the
  // display name gear.prt. Their set keeps the first position and takes the later spec.
  ASSERT_EQ(sources.size(), 3u);
  EXPECT_EQ(sources[0].spec, "/new/gear.prt");
  EXPECT_EQ(sources[1].spec, "/new/shaft.prt");
  EXPECT_EQ(sources[2].spec, "/parts/pulley.prt");  // an unloaded source in session by its file
  // A cached link without a parent part says so with an empty attribute.
  EXPECT_EQ(sources[0].parent_part, "");
}

TEST_F(PartOriginatorsTest, PartiallyLoadedPartsContributeTheirGeometryLinksOnly) {
  Link(housing_, {Csys(bracket_)});
  InterPart(housing_, "width", Number(NewPart("plate"), "len=10"));
  // Links to two source parts exist by now. With the housing only partially loaded, the expression
  // link to the plate drops out and the bracket alone remains.
  PART_set_fully_loaded(housing_, false);

  const std::vector<Source> sources = Originators({kHousing});
  ASSERT_EQ(sources.size(), 1u);
  EXPECT_EQ(sources[0].spec, "/parts/bracket.prt");
}

// Parts that name other parts' expressions by foreign names alone, without reference objects.
TEST_F(PartOriginatorsTest, ForeignNamesResolveToTheirPartOrToTheNameThePartWouldLoad) {
  EXP__set_uses_interpart_references(housing_, false);
  // Three pairs follow. In each, a foreign name is given a value and a second expression then uses
  // it: first the housing itself, then a loaded part, then one that is not loaded.
  Number(housing_, "\"housing\"::len=5");
  Number(housing_, "own=\"housing\"::len*2");  // its own part: no link
  Number(housing_, "\"bracket\"::len=10");
  Number(housing_, "width=\"bracket\"::len");
  Number(housing_, "\"gear\"::teeth=20");
  Number(housing_, "count=\"gear\"::teeth");

  const std::vector<Source> sources = Originators({kHousing});
  ASSERT_EQ(sources.size(), 2u);
  EXPECT_EQ(sources[0].spec, "/parts/bracket.prt");
  EXPECT_EQ(sources[0].referencing, (std::vector<Referencing>{{kHousing, false, true, false}}));
  EXPECT_EQ(sources[1].spec, "/parts/gear.prt");  // not loaded: found beside the housing
  EXPECT_EQ(sources[1].referencing, (std::vector<Referencing>{{kHousing, false, true, false}}));
}

TEST_F(PartOriginatorsTest, AnUnloadedPartDataManagementCannotFindIsNamedByItsNumber) {
  RTENV_set_qkmanager_active(true);
  EXP__set_uses_interpart_references(housing_, false);
  // No database file is registered for the gear, so the look-up fails and the spec is put together
  // from the name: "gear" becomes "@DB/gear".
  Number(housing_, "\"gear\"::teeth=20");
  Number(housing_, "count=\"gear\"::teeth");

  // Emptied just before the query, so the error text found below cannot come from the setup.
  SYSLOG_clear();
  const std::vector<Source> sources = Originators({kHousing});
  ASSERT_EQ(sources.size(), 1u);
  EXPECT_EQ(sources[0].spec, "@DB/gear");
  // The failed look-up is reported, not passed on.
  const std::string log = SYSLOG_ask_contents();
  EXPECT_NE(log.find("*** Error 941003"), std::string::npos) << log;
  EXPECT_NE(log.find("Assy_Linkra_QueryRelations"), std::string::npos) << log;
}

TEST_F(PartOriginatorsTest, ManagedPartsTakeTheirSourcePartsFromDataManagementToo) {
  RTENV_set_qkmanager_active(true);
  for (const char* spec : {"@DB/300/A", "@DB/400/B", "@DB/500/A"}) QKMGR_add_database_file(spec);
  // Not loaded: data management alone knows what it links to.
  Service()->FileLink("@DB/300/A", "1:1:1:@DB/300/A", "@DB/400/B", "1:2:2:@DB/400/B", "", {});
  // The category decides the flag. The link filed above without one comes back as a feature link,
  // this one as an inter-part expression.
  Service()->FileLink("@DB/300/A", "1:3:3:@DB/300/A", "@DB/500/A", "1:4:4:@DB/500/A", "", {},
                      QKMGR_EFM_INTERPART_EXPRESSION);
  std::vector<Source> sources = Originators({"@DB/300/A"});
  ASSERT_EQ(sources.size(), 2u);
  EXPECT_EQ(sources[0].spec, "@DB/400/B");
  EXPECT_EQ(sources[0].referencing, (std::vector<Referencing>{{"@DB/300/A", true, false, false}}));
  EXPECT_EQ(sources[1].spec, "@DB/500/A");
  EXPECT_EQ(sources[1].referencing, (std::vector<Referencing>{{"@DB/300/A", false, true, false}}));
}

TEST_F(PartOriginatorsTest, AFiledAnswerNeverClearsAKindTheSessionFound) {
  RTENV_set_qkmanager_active(true);
  // The session parts take the names used in the filed link, so both sources of information speak
  // of the same two parts.
  PART_set_filename_of_part(housing_, "@DB/300/A");
  PART_set_filename_of_part(bracket_, "@DB/400/B");
  for (const char* spec : {"@DB/300/A", "@DB/400/B"}) QKMGR_add_database_file(spec);
  InterPart(housing_, "width", Number(bracket_, "len=10"));
  // Data management has only filed the geometry link so far.
  Service()->FileLink("@DB/300/A", "1:1:1:@DB/300/A", "@DB/400/B", "1:2:2:@DB/400/B", "", {});

  const std::vector<Source> sources = Originators({"@DB/300/A"});
  ASSERT_EQ(sources.size(), 1u);
  // The first flag comes from the filed link and the second from the session. Had the filed answer
  // replaced the session's, the second would be false.
  EXPECT_EQ(sources[0].referencing, (std::vector<Referencing>{{"@DB/300/A", true, true, false}}));
}

// In name mode two file names are one part only when they are the same file, whichever of them
// the session happened to name first.
TEST_F(PartOriginatorsTest, NameModeKeepsTwoFilesApartWhicheverWasNamedFirst) {
  // Gives empty names and 0 to every question, so nothing it says can tell the two files apart or
  // join them.
  class Context : public Kora::DataManagement::Model::RelationsBrowser::IFeatureQueryContext {
   public:
    Kora::UString LookupPartFileName(const char*) const override { return Kora::UString(); }
    Kora::UString LookupPartSpec(const char*) const override { return Kora::UString(); }
    int QueryProductInterfaces(int, const char*) const override { return 0; }
  };
  const QueryRelations::Context context = std::make_shared<Context>();
  RTENV_set_qkmanager_active(true);
  QKMGR_add_database_file("@DB/300/A");
  struct Order {
    std::string bare, with_extension;
    bool extension_first;
  };
  // Each order has its own base name, so the names displayed in the first pass are not those
  // tested in the second.
  const Order orders[] = {{"valve_a", "valve_a.prt", true}, {"valve_b", "valve_b.prt", false}};
  for (const Order& order : orders) {
    SCOPED_TRACE(order.with_extension + (order.extension_first ? " named first" : " named second"));
    // Named by the session before the query, in this order (as the id tracker or a display would).
    const std::string first = order.extension_first ? order.with_extension : order.bare;
    const std::string second = order.extension_first ? order.bare : order.with_extension;
    // The returned text is not needed and is freed at once; the call is made for its effect of
    // naming the file in the session.
    SM_free(PART_name_for_display(4, first.c_str()));
    SM_free(PART_name_for_display(4, second.c_str()));
    // Both passes file links to the same part, so without the reset the second pass would also
    // find the valve_a files.
    Service()->Reset();
    Service()->SetNameMode(true);
    Service()->FileLink("@DB/300/A", "1:1:1:@DB/300/A", order.bare.c_str(), "1:2:2:b", "", {});
    Service()->FileLink("@DB/300/A", "1:3:3:@DB/300/A", order.with_extension.c_str(), "1:4:4:e", "", {});
    const std::vector<Source> sources = Originators({"@DB/300/A"}, false, context);
    ASSERT_EQ(sources.size(), 2u);
    // The bare name comes first in both passes: the sets follow the order of filing, not the order
    // in which the session named the files.
    EXPECT_EQ(sources[0].spec, order.bare);
    EXPECT_EQ(sources[1].spec, order.with_extension);
  }
}

}  // namespace
