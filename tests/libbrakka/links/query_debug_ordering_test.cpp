// The callbacks of the relations browser held by the query utilities, and the debug ordering of
// lists of graph elements and of id sets.
#include <gtest/gtest.h>
#include <links_graph.h>
#include <links_query_utils.h>
#include <links_xml_ids.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Kora::Assy::Linkra;

void IndicatorA(bool) {}
void IndicatorB(bool) {}
void SelectA(QueryTagSet&, QueryStringSet&) {}
void SelectB(QueryTagSet&, QueryStringSet&) {}
bool CullAll(unsigned int) { return true; }
ASSY_LINKRA_terminus_types_t ClassifyPmi(unsigned int) { return ASSY_LINKRA_TYPE_PMI; }

TEST(QueryCallbacksTest, TheBrowserGetsBackWhatItRegistered) {
  QueryUtils::RegisterQueryCullCB(&CullAll);
  QueryUtils::RegisterQueryClassifyCB(&ClassifyPmi);
  EXPECT_EQ(QueryUtils::GetQueryCullCB(), &CullAll);
  EXPECT_EQ(QueryUtils::GetQueryClassifyCB(), &ClassifyPmi);
  QueryUtils::RegisterQueryCullCB(nullptr);
  QueryUtils::RegisterQueryClassifyCB(nullptr);
  EXPECT_EQ(QueryUtils::GetQueryCullCB(), nullptr);
  EXPECT_EQ(QueryUtils::GetQueryClassifyCB(), nullptr);

  // The working indicator is fixed by the first registration that is not null.
  QueryUtils::RegisterQueryWorkingIndicatorCB(nullptr);
  QueryUtils::RegisterQueryWorkingIndicatorCB(&IndicatorA);
  QueryUtils::RegisterQueryWorkingIndicatorCB(&IndicatorB);
  EXPECT_EQ(QueryUtils::GetWorkingIndicatorCB(), &IndicatorA);

  QuerySelectionCBList before;
  QueryUtils::GetQuerySelectionCBs(before);
  QueryUtils::RegisterQuerySelectionCB(&SelectA);
  QueryUtils::RegisterQuerySelectionCB(&SelectB);
  QueryUtils::RegisterQuerySelectionCB(&SelectA);
  QuerySelectionCBList got{&SelectB, &SelectB, &SelectB, &SelectB, &SelectB, &SelectB};
  QueryUtils::GetQuerySelectionCBs(got);
  QuerySelectionCBList expected = before;
  expected.insert(expected.end(), {&SelectA, &SelectB, &SelectA});
  EXPECT_EQ(got, expected);
}

// Nodes whose XML ids are the tracker's for the given keys; their debug ids follow the key texts.
std::vector<std::unique_ptr<QvSourceObject>> Nodes(const std::vector<std::string>& keys) {
  std::vector<std::unique_ptr<QvSourceObject>> nodes;
  for (const std::string& key : keys) {
    nodes.push_back(std::make_unique<QvSourceObject>());
    nodes.back()->SetXmlId(XmlIdTracker::GetGenericNodeXmlId(key.c_str()));
    nodes.back()->SetName(key.c_str());
  }
  return nodes;
}

TEST(QueryDebugOrderingTest, NodesComeBackInDebugIdOrderAndNoneIsDropped) {
  auto nodes = Nodes({"order/c", "order/a", "order/b", "order/a"});
  XmlIdTracker::GenerateDebugXmlIds();
  QvTerminusObjectList list;
  for (auto& node : nodes) list.push_back(node.get());
  QueryUtils::ConvertTerminusObjectsToXmlDebug(list);
  // Two nodes share the debug id of "order/a": both stay, in their list order.
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list[0], nodes[1].get());
  EXPECT_EQ(list[1], nodes[3].get());
  EXPECT_EQ(list[2], nodes[2].get());
  EXPECT_EQ(list[3], nodes[0].get());
  EXPECT_LT(list[1]->GetXmlId(), list[2]->GetXmlId());
  EXPECT_LT(list[2]->GetXmlId(), list[3]->GetXmlId());

  // Converted elements keep their debug ids: a second pass changes nothing.
  const QvTerminusObjectList once = list;
  QueryUtils::ConvertTerminusObjectsToXmlDebug(list);
  EXPECT_EQ(list, once);

  QvTerminusObjectList empty;
  QueryUtils::ConvertTerminusObjectsToXmlDebug(empty);
  EXPECT_TRUE(empty.empty());
}

TEST(QueryDebugOrderingTest, EdgesAndProductInterfacesAreOrderedAlike) {
  QvTerminusObjectRelation e1;
  QvTerminusObjectRelation e2;
  QvTerminusObjectRelation unknown;  // an id the tracker never gave has debug id 0
  e1.SetXmlId(XmlIdTracker::GetGenericRelationXmlId("order-edge", "2"));
  e2.SetXmlId(XmlIdTracker::GetGenericRelationXmlId("order-edge", "1"));
  unknown.SetXmlId(0xFFFFFFF0u);
  QvProductInterface p1;
  QvProductInterface p2;
  p1.SetXmlId(XmlIdTracker::GetGenericNodeXmlId("order-pi/2"));
  p2.SetXmlId(XmlIdTracker::GetGenericNodeXmlId("order-pi/1"));
  XmlIdTracker::GenerateDebugXmlIds();

  QvTerminusObjectRelationList edges{&e1, &unknown, &e2};
  QueryUtils::ConvertTerminusObjectRelationsToXmlDebug(edges);
  EXPECT_EQ(edges, (QvTerminusObjectRelationList{&unknown, &e2, &e1}));
  EXPECT_EQ(unknown.GetXmlId(), 0u);

  QvProductInterfaceList interfaces{&p1, &p2};
  QueryUtils::ConvertProdIntsToXmlDebug(interfaces);
  EXPECT_EQ(interfaces, (QvProductInterfaceList{&p2, &p1}));
}

TEST(QueryDebugOrderingTest, AnIdSetTakesTheDebugIdsAndMergesIdsWithoutOne) {
  const int a = static_cast<int>(XmlIdTracker::GetGenericNodeXmlId("order-set/a"));
  const int b = static_cast<int>(XmlIdTracker::GetGenericNodeXmlId("order-set/b"));
  XmlIdTracker::GenerateDebugXmlIds();
  XmlIdSet ids{b, a, 0x7FFFFFF0, 0x7FFFFFF1};
  QueryUtils::ConvertXmlIdSetToDebugXml(ids);
  EXPECT_EQ(ids, (XmlIdSet{0, static_cast<int>(XmlIdTracker::GetDebugXmlIdFromXmlId(a)),
                           static_cast<int>(XmlIdTracker::GetDebugXmlIdFromXmlId(b))}));
  XmlIdSet empty;
  QueryUtils::ConvertXmlIdSetToDebugXml(empty);
  EXPECT_TRUE(empty.empty());
}

}  // namespace
