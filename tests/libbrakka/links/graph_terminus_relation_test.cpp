// The edge and the group node of the relations-browser graph: the edge element and its conditional
// attributes, the group element with its summary of source names, the debug conversion of both, and
// the edge the query factory makes.
#include <gtest/gtest.h>
#include <kora/assy_linkra_qv.h>
#include <links_graph.h>
#include <links_query_utils.h>
#include <links_xml_ids.h>

#include <memory>
#include <string>

namespace {

using namespace Kora::Assy::Linkra;

std::string Attr(const std::string& xml, const std::string& name) {
  const std::string key = "\n " + name + "=\"";
  const size_t at = xml.find(key);
  if (at == std::string::npos) return "<none>";
  const size_t start = at + key.size();
  return xml.substr(start, xml.find('"', start) - start);
}

std::string Str(uint32_t n) { return std::to_string(n); }

TEST(GraphTerminusRelationTest, AnEdgeWritesEveryAttributeInOrderAndEndsAsAnEmptyElement) {
  QvTerminusObjectRelation edge;
  edge.SetXmlId(11);
  edge.SetTargetXmlId(12);
  edge.SetSourceXmlId(13);
  edge.SetSourceIsPIO(true);
  edge.SetPartRelXmlId(14);
  edge.SetDescription("face <a>");
  edge.SetLastModifiedDate("2026-12-01");
  edge.SetLastModifiedBy("ann");
  edge.SetIsPublished(true);
  edge.SetIsInSyncWithQJ(true);
  edge.SetState(ASSY_LINKRA_STATE_ACTIVE);
  edge.SetIsDelayed(true);
  edge.SetQjState(ASSY_LINKRA_STATE_ACTIVE);
  edge.SetIsQjOutOfDate(true);
  edge.SetChecksumUsedForQjOutOfDate(true);
  edge.SetReason("r & s");
  edge.SetQjReason("q");
  edge.SetType(ASSY_LINKRA_TYPE_POSITION_DEPENDENT);
  EXPECT_EQ(std::string(edge.GetXml(nullptr)),
            "\n<TerminusObjectRelation\n id=\"11\"\n targetObject=\"12\"\n sourceObject=\"13\"\n sourceIsPio=\"true\""
            "\n partRelation=\"14\"\n description=\"face &lt;a&gt;\"\n modifiedDate=\"2026-12-01\""
            "\n lastModifiedBy=\"ann\"\n isPublished=\"true\"\n inSyncWithQJ=\"true\"\n status=\"active\""
            "\n isDelayed=\"true\"\n isOutOfDate=\"false\"\n qjStatus=\"active\"\n isQjOutOfDate=\"true\""
            "\n checksumUsedForQjOutOfDate=\"true\"\n statusReason=\"r &amp; s\"\n qjStatusReason=\"q\""
            "\n type=\"position_dependent\"\n/>");
  EXPECT_EQ(std::string(edge.GetXml("Edge")).rfind("\n<Edge\n id=\"11\"", 0), 0u);
}

TEST(GraphTerminusRelationTest, AnEdgeLeavesOutWhatItsStateAndFieldsDoNotCallFor) {
  struct Case {
    const char* what;
    void (*set)(QvTerminusObjectRelation&);
    const char* attribute;
    const char* value;  // "<none>" for left out
  };
  const Case cases[] = {
      {"no source", [](QvTerminusObjectRelation&) {}, "sourceObject", "<none>"},
      {"no source", [](QvTerminusObjectRelation&) {}, "sourceIsPio", "<none>"},
      {"no part relation", [](QvTerminusObjectRelation&) {}, "partRelation", "<none>"},
      {"empty description", [](QvTerminusObjectRelation&) {}, "description", "<none>"},
      {"template user", [](QvTerminusObjectRelation& e) { e.SetLastModifiedBy("Template"); }, "lastModifiedBy",
       "<none>"},
      {"lower-case template", [](QvTerminusObjectRelation& e) { e.SetLastModifiedBy("template"); },
       "lastModifiedBy", "template"},
      {"not published", [](QvTerminusObjectRelation& e) { e.SetIsInSyncWithQJ(true); }, "isPublished", "false"},
      {"not published", [](QvTerminusObjectRelation& e) { e.SetIsInSyncWithQJ(true); }, "inSyncWithQJ", "<none>"},
      {"broken", [](QvTerminusObjectRelation& e) { e.SetState(ASSY_LINKRA_STATE_BROKEN); }, "status", "broken"},
      {"broken", [](QvTerminusObjectRelation& e) { e.SetState(ASSY_LINKRA_STATE_BROKEN); }, "isDelayed", "<none>"},
      {"broken", [](QvTerminusObjectRelation& e) { e.SetState(ASSY_LINKRA_STATE_BROKEN); }, "isOutOfDate",
       "<none>"},
      {"newly broken", [](QvTerminusObjectRelation& e) { e.SetState(ASSY_LINKRA_STATE_NEWLY_BROKEN); }, "status",
       "unknown"},
      {"state 0", [](QvTerminusObjectRelation&) {}, "status", "unknown"},
      {"unloaded context", [](QvTerminusObjectRelation& e) { e.SetState(ASSY_LINKRA_STATE_UNLOADED_CONTEXT); },
       "status", "unloaded_context"},
      {"data management frozen", [](QvTerminusObjectRelation& e) { e.SetQjState(ASSY_LINKRA_STATE_FROZEN); },
       "qjStatus", "frozen"},
      {"data management frozen", [](QvTerminusObjectRelation& e) { e.SetQjState(ASSY_LINKRA_STATE_FROZEN); },
       "isQjOutOfDate", "<none>"},
      {"type 7", [](QvTerminusObjectRelation& e) { e.SetType(static_cast<ASSY_LINKRA_terminus_types_t>(7)); },
       "type", "unknown"},
      {"type 6", [](QvTerminusObjectRelation& e) { e.SetType(ASSY_LINKRA_TYPE_PMI); }, "type", "pmi"},
  };
  for (const Case& c : cases) {
    QvTerminusObjectRelation edge;
    edge.SetXmlId(1);
    edge.SetTargetXmlId(2);
    c.set(edge);
    const std::string xml(edge.GetXml(nullptr));
    EXPECT_EQ(Attr(xml, c.attribute), c.value) << c.what << ": " << c.attribute;
    EXPECT_EQ(xml.substr(xml.size() - 4), "\"\n/>") << c.what;
  }
}

// A small graph: one node per key, a product interface, and the tracker's ids for them.
class GraphGroupTest : public ::testing::Test {
 protected:
  static std::unique_ptr<QvSourceObject> Node(const char* key, const char* name, const char* features) {
    auto node = std::make_unique<QvSourceObject>();
    node->SetXmlId(XmlIdTracker::GetGenericNodeXmlId(key));
    node->SetName(name);
    node->SetDefiningFeatures(features);
    return node;
  }
  static std::unique_ptr<QvProductInterface> Interface(const char* key, const char* name, const char* features) {
    auto node = std::make_unique<QvProductInterface>();
    node->SetXmlId(XmlIdTracker::GetGenericNodeXmlId(key));
    node->SetName(name);
    node->SetDefiningFeatures(features);
    return node;
  }
};

TEST_F(GraphGroupTest, AGroupWritesItsMembersInTheOrderAddedThenTheNodeBody) {
  auto a = Node("grp-xml/a", "A", "");
  auto b = Node("grp-xml/b", "B", "");
  auto p = Interface("grp-xml/p", "P", "");
  QvTerminusObjectGroup group;
  group.SetXmlId(XmlIdTracker::GetGenericNodeXmlId("grp-xml/group"));
  group.AddTerminusObject(b.get());
  group.AddTerminusObject(nullptr);
  group.AddTerminusObject(a.get());
  group.AddProductInterface(p.get());
  group.AddProductInterface(nullptr);
  // The setters of a node do nothing on a group: it stands for its members.
  group.SetName("ignored");
  group.SetIconFileSpec("icon");
  group.SetQvId(QvId(5, "h:x"));
  group.SetProductInterface("h:pi", 6);
  group.SetState(ASSY_LINKRA_STATE_BROKEN);
  EXPECT_EQ(group.GetQvId(), nullptr);
  EXPECT_EQ(group.GetState(), ASSY_LINKRA_STATE_UNKNOWN);
  EXPECT_EQ(group.GetBodyTag(), NULL_TAG);
  EXPECT_EQ(group.GetDerivedClassType(), ASSY_LINKRA_TERMINUS_GROUP);

  EXPECT_EQ(std::string(group.GetXml(nullptr)),
            "\n<TerminusObjectGroup\n sourcesRepresented=\"3\"\n terminusObjects=\"" + Str(b->GetXmlId()) + " " +
                Str(a->GetXmlId()) + "\"\n productInterfaces=\"" + Str(p->GetXmlId()) +
                "\"\n sourceNamesAndDefiningFeatures=\"B, A, P[Product Interface]\"\n id=\"" +
                Str(group.GetXmlId()) +
                "\"\n owningPart=\"0\"\n childRelationsComplete=\"false\"\n parentRelationsComplete=\"false\""
                "\n isProdInt=\"false\"\n partRelationsComplete=\"false\"\n derivedType=\"terminus_group\"\n\n/>");
  EXPECT_EQ(group.GetQvTerminusObjects(), (QvXmlIdList{b->GetXmlId(), a->GetXmlId()}));

  QvTerminusObjectGroup empty;
  const std::string xml(empty.GetXml("G"));
  EXPECT_EQ(xml.rfind("\n<G\n sourcesRepresented=\"0\"\n id=\"0\"", 0), 0u);
  EXPECT_EQ(Attr(xml, "terminusObjects"), "<none>");
  EXPECT_EQ(Attr(xml, "productInterfaces"), "<none>");
  EXPECT_EQ(Attr(xml, "sourceNamesAndDefiningFeatures"), "<none>");
}

TEST_F(GraphGroupTest, TheSummaryListsPlainSourcesFirstThenOneItemPerDefiningFeaturesText) {
  struct Member {
    const char* name;
    const char* features;
    bool interface;
  };
  struct Case {
    const char* what;
    std::vector<Member> members;
    const char* summary;
  };
  const Case cases[] = {
      {"shared features", {{"A", "", false}, {"B", "X", false}, {"C", "X", false}}, "A, X-&gt;B, C"},
      {"features in text order",
       {{"B", "Y", false}, {"A", "X", false}, {"C", "", false}},
       "C, X-&gt;A, Y-&gt;B"},
      {"a list of features is enclosed", {{"B", "X, Z", false}}, "(X, Z)-&gt;B"},
      {"an interface is marked, also first under its features",
       {{"P", "Y", true}, {"N", "Y", false}},
       "Y-&gt;N, P[Product Interface]"},
      {"unnamed members are left out", {{"", "X", false}, {"", "", true}}, "<none>"},
  };
  for (const Case& c : cases) {
    std::vector<std::unique_ptr<QvSourceObject>> nodes;
    std::vector<std::unique_ptr<QvProductInterface>> interfaces;
    QvTerminusObjectGroup group;
    for (const Member& m : c.members) {
      if (m.interface) {
        interfaces.push_back(Interface("grp-sum", m.name, m.features));
        group.AddProductInterface(interfaces.back().get());
      } else {
        nodes.push_back(Node("grp-sum", m.name, m.features));
        group.AddTerminusObject(nodes.back().get());
      }
    }
    EXPECT_EQ(Attr(std::string(group.GetXml(nullptr)), "sourceNamesAndDefiningFeatures"), c.summary) << c.what;
  }
}

TEST_F(GraphGroupTest, AGroupOutlivesItsMembersAndConvertsTheirIdsOnceInDebugOrder) {
  // Keys in the reverse of the order added, so the debug ids reverse the lists.
  auto z = Node("grp-dbg/z", "Z", "");
  auto y = Node("grp-dbg/y", "Y", "");
  auto y_again = Node("grp-dbg/y", "Y2", "");
  auto q = Interface("grp-dbg/q", "Q", "");
  auto p = Interface("grp-dbg/p", "P", "");
  QvTerminusObjectGroup group;
  group.SetXmlId(XmlIdTracker::GetGenericNodeXmlId("grp-dbg/group"));
  group.AddTerminusObject(z.get());
  group.AddTerminusObject(y.get());
  group.AddTerminusObject(y_again.get());
  group.AddProductInterface(q.get());
  group.AddProductInterface(p.get());
  const uint32_t own = group.GetXmlId();
  const uint32_t y_id = y->GetXmlId();
  const uint32_t z_id = z->GetXmlId();
  const uint32_t p_id = p->GetXmlId();
  const uint32_t q_id = q->GetXmlId();
  const std::string before(group.GetXml(nullptr));
  // The members belong to the caller and may go first; the group still writes and converts.
  z.reset();
  y.reset();
  y_again.reset();
  p.reset();
  q.reset();
  EXPECT_EQ(std::string(group.GetXml(nullptr)), before);

  XmlIdTracker::GenerateDebugXmlIds();
  group.ConvertToDebugXml();
  const uint32_t dy = XmlIdTracker::GetDebugXmlIdFromXmlId(y_id);
  const uint32_t dz = XmlIdTracker::GetDebugXmlIdFromXmlId(z_id);
  EXPECT_LT(dy, dz);
  // Both members that share a debug id stay, in the order they were added.
  EXPECT_EQ(group.GetQvTerminusObjects(), (QvXmlIdList{dy, dy, dz}));
  EXPECT_EQ(group.GetQvProductInterfaces(),
            (QvXmlIdList{XmlIdTracker::GetDebugXmlIdFromXmlId(p_id), XmlIdTracker::GetDebugXmlIdFromXmlId(q_id)}));
  EXPECT_EQ(group.GetXmlId(), XmlIdTracker::GetDebugXmlIdFromXmlId(own));
  const std::string converted(group.GetXml(nullptr));
  // The names go with their members into the debug order.
  EXPECT_EQ(Attr(converted, "sourceNamesAndDefiningFeatures"), "Y, Y2, Z, P[Product Interface], Q[Product Interface]");

  group.ConvertToDebugXml();
  EXPECT_EQ(std::string(group.GetXml(nullptr)), converted);
}

TEST_F(GraphGroupTest, AMemberConvertedBeforeItJoinedKeepsItsDebugId) {
  auto early = Node("grp-early/b", "B", "");
  auto late = Node("grp-early/a", "A", "");
  auto early_pi = Interface("grp-early/p", "P", "");
  const uint32_t early_id = early->GetXmlId();
  const uint32_t late_id = late->GetXmlId();
  const uint32_t early_pi_id = early_pi->GetXmlId();
  XmlIdTracker::GenerateDebugXmlIds();
  early->ConvertToDebugXml();
  early_pi->ConvertToDebugXml();

  QvTerminusObjectGroup group;
  group.AddTerminusObject(early.get());
  group.AddTerminusObject(late.get());
  group.AddProductInterface(early_pi.get());
  group.ConvertToDebugXml();
  EXPECT_EQ(group.GetQvTerminusObjects(), (QvXmlIdList{XmlIdTracker::GetDebugXmlIdFromXmlId(late_id),
                                                       XmlIdTracker::GetDebugXmlIdFromXmlId(early_id)}));
  EXPECT_EQ(group.GetQvProductInterfaces(), (QvXmlIdList{XmlIdTracker::GetDebugXmlIdFromXmlId(early_pi_id)}));
}

TEST(GraphTerminusRelationTest, AnEdgeConvertsItsIdsOnceAndKeepsAbsentIdsAbsent) {
  QvTerminusObjectRelation edge;
  const uint32_t own = XmlIdTracker::GetGenericRelationXmlId("edge-dbg", "own");
  const uint32_t target = XmlIdTracker::GetGenericNodeXmlId("edge-dbg/target");
  const uint32_t relation = XmlIdTracker::GetGenericRelationXmlId("edge-dbg", "parts");
  edge.SetXmlId(own);
  edge.SetTargetXmlId(target);
  edge.SetPartRelXmlId(relation);
  XmlIdTracker::GenerateDebugXmlIds();
  edge.ConvertToDebugXml();
  EXPECT_EQ(edge.GetXmlId(), XmlIdTracker::GetDebugXmlIdFromXmlId(own));
  EXPECT_EQ(edge.GetTargetXmlId(), XmlIdTracker::GetDebugXmlIdFromXmlId(target));
  EXPECT_EQ(edge.GetPartRelXmlId(), XmlIdTracker::GetDebugXmlIdFromXmlId(relation));
  EXPECT_EQ(edge.GetSourceXmlId(), 0u);
  const uint32_t converted = edge.GetXmlId();
  edge.ConvertToDebugXml();
  EXPECT_EQ(edge.GetXmlId(), converted);
  EXPECT_EQ(edge.GetTargetXmlId(), XmlIdTracker::GetDebugXmlIdFromXmlId(target));
}

TEST(GraphTerminusRelationTest, TheFactoryMakesAnEdgeBetweenTwoPartsFromItsTargetNode) {
  QvGeomTargetObject target;
  target.SetOwningPart(new QvPart(QvId(NULL_TAG, "/w/edge_target.prt"), NULL_TAG));
  target.SetQvId(QvId(NULL_TAG, "h:link"));
  target.SetXmlId(XmlIdTracker::GetQvTerminusObjectXmlId("/w/edge_target.prt", "h:link"));
  target.SetState(ASSY_LINKRA_STATE_ACTIVE);
  target.SetType(ASSY_LINKRA_TYPE_POSITION_INDEPENDENT);
  target.SetIsOutOfDate(true);
  target.SetLastModifiedBy("ann");
  const QvPart source(QvId(NULL_TAG, "/w/edge_source.prt"), NULL_TAG);

  std::unique_ptr<QvTerminusObjectRelation> edge(
      QueryFactory::AllocateTerminusRelation(nullptr, &target, 77, &source, "h:face", QvString("a face"), true));
  ASSERT_NE(edge, nullptr);
  EXPECT_EQ(edge->GetXmlId(), XmlIdTracker::GetQvTerminusObjectRelationXmlId("/w/edge_source.prt", "h:face",
                                                                             "/w/edge_target.prt", "h:link"));
  EXPECT_NE(edge->GetXmlId(), 0u);
  EXPECT_EQ(edge->GetSourceXmlId(), 77u);
  EXPECT_EQ(edge->GetTargetXmlId(), target.GetXmlId());
  EXPECT_EQ(edge->GetPartRelXmlId(), XmlIdTracker::GetQvPartRelationXmlId("/w/edge_source.prt", "/w/edge_target.prt"));
  EXPECT_TRUE(edge->GetSourceIsPIO());
  EXPECT_STREQ(edge->GetDescription(), "a face");
  EXPECT_EQ(edge->GetState(), ASSY_LINKRA_STATE_ACTIVE);
  EXPECT_EQ(edge->GetType(), ASSY_LINKRA_TYPE_POSITION_INDEPENDENT);
  EXPECT_TRUE(edge->IsOutOfDate());
  EXPECT_STREQ(edge->GetLastModifiedBy(), "ann");

  // A part-level edge (no source node) still gets an id of its own; one within a part has no part relation.
  const QvPart same(QvId(NULL_TAG, "/w/edge_target.prt"), NULL_TAG);
  std::unique_ptr<QvTerminusObjectRelation> part_level(
      QueryFactory::AllocateTerminusRelation(nullptr, &target, 0, &source, "", QvString(), false));
  std::unique_ptr<QvTerminusObjectRelation> local(
      QueryFactory::AllocateTerminusRelation(nullptr, &target, 78, &same, "h:other", QvString(), false));
  EXPECT_NE(part_level->GetXmlId(), 0u);
  EXPECT_NE(part_level->GetXmlId(), edge->GetXmlId());
  EXPECT_EQ(Attr(std::string(part_level->GetXml(nullptr)), "sourceObject"), "<none>");
  EXPECT_EQ(local->GetPartRelXmlId(), 0u);
}

}  // namespace
