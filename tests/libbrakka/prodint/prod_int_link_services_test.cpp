// The inter-part link information over the session's product interfaces: the sources a link set
// is reduced to, and the relations graph of a housing linking to a published face of a bracket,
// whose edge comes from the interface node.
#include <gtest/gtest.h>
#include <kora/extract_features.h>
#include <kora/feature_history.h>
#include <kora/feature_parms.h>
#include <kora/features.h>
#include <links_graph.h>
#include <links_query_relations.h>
#include <links_query_utils.h>
#include <links_xml_ids.h>

#include <set>
#include <string>
#include <vector>

#include "prodint_fixture.h"

namespace {

using namespace Kora::Assy::Linkra;
using prodint_fixture::ProdIntTest;

const char* ClassifyLink(unsigned int tag) { return FREC_is_frec(tag) ? "Linkra Link" : nullptr; }

TEST_F(ProdIntTest, LinkSourcesAreReducedToWhatCarriesAnInterface) {
  const tag_t face = solids_.faces[0];
  const tag_t other_face = solids_.faces[1];
  const tag_t body = solids_.body;
  const ProductInterfaceServices& services = GetProductInterfaceServices();
  auto reduced = [&](std::set<tag_t> sources) {
    services.ReduceLinkedSourcesSet(&sources);
    return sources;
  };
  // Nothing published: a body goes when one of its faces is a source.
  EXPECT_EQ(reduced({face, body}), (std::set<tag_t>{face}));
  // The body published: its faces without an interface of their own go, whether or not the body is
  // a source.
  PROD_INT_add_qv_tag_to_interface(body);
  EXPECT_EQ(reduced({face, body}), (std::set<tag_t>{body}));
  EXPECT_EQ(reduced({face}), (std::set<tag_t>{}));
  // A face with its own interface stays, and then its body goes.
  PROD_INT_add_qv_tag_to_interface(face);
  EXPECT_EQ(reduced({face, other_face, body}), (std::set<tag_t>{face}));
  services.ReduceLinkedSourcesSet(nullptr);
}

// An internal extract loses what it copies, short of being suppressed, only as an extracted body or
// as extracted curves; a copy of another kind (a linked curve among them) counts only when
// suppressed. The curves are judged for a modeller record that is no feature proper.
TEST_F(ProdIntTest, AnInternalExtractIsConsumedOnlyAsAnExtractedBodyOrExtractedCurves) {
  const ProductInterfaceServices& services = GetProductInterfaceServices();
  const tag_t interface_object = PROD_INT_add_qv_tag_to_interface(solids_.faces[0]);
  struct Case {
    const char* what;
    Kora::OM::ClassIdentifier parms;
    std::vector<tag_t> bodies;
    bool proper, suppressed, consumed;
  };
  for (const Case& c : std::vector<Case>{
           {"extracted body without its body", Kora::EXTRBDY_feature_parmsClassId, {}, true, false, true},
           {"extracted body with its body", Kora::EXTRBDY_feature_parmsClassId, {solids_.body}, true, false, false},
           {"linked curve", Kora::EXTRACT_curve_parmsClassId, {}, true, false, false},
           {"suppressed linked curve", Kora::EXTRACT_curve_parmsClassId, {}, true, true, true},
           {"extracted face", Kora::ExtractFaceParmsClassId, {}, true, false, false},
           {"extracted curves without curves", Kora::ModlCurve::ExtractCurvesParmsClassId, {}, false, false, true},
           {"linked curve without curves", Kora::EXTRACT_curve_parmsClassId, {}, false, false, false},
       }) {
    const tag_t copy = FREC_create_feature(bracket_, "COPY", c.bodies);
    FREC_create_parms_of_class(copy, c.parms);
    FREC_history_facts_s facts = FREC_ask_history_facts(copy);
    facts.feature_proper = c.proper;
    FREC_set_history_facts(copy, facts);
    if (c.suppressed) SUP_set_suppress_flag(copy, 1);
    OM_set_tag(Kora::ProdInt::AskInterfaceObject(interface_object),
               Kora::ProdInt::InterfaceObject::m_extractFeatureTagAttId, copy);
    EXPECT_EQ(services.IsInternalExtractSuppressedOrConsumed(interface_object), c.consumed) << c.what;
  }
  EXPECT_FALSE(services.IsInternalExtractSuppressedOrConsumed(solids_.faces[0]));
}

TEST_F(ProdIntTest, TheServicesAnswerForTheSessionsInterfaces) {
  const ProductInterfaceServices& services = GetProductInterfaceServices();
  const tag_t interface_object =
      PROD_INT_add_qv_tag_to_interface(solids_.faces[0], Kora::UString("MOUNT"), Kora::UString("flat"), false);
  EXPECT_TRUE(services.PartHasInterfaceSet(bracket_));
  EXPECT_FALSE(services.PartHasInterfaceSet(housing_));
  EXPECT_TRUE(services.InterfaceSetContains(bracket_, interface_object));
  EXPECT_TRUE(services.IsInterfaceObject(interface_object));
  EXPECT_FALSE(services.IsInterfaceObject(solids_.faces[0]));
  EXPECT_EQ(services.GetProductInterfaceOfTag(solids_.faces[0], false), interface_object);
  EXPECT_EQ(services.AskQvTag(interface_object), solids_.faces[0]);
  EXPECT_STREQ(services.GetName(interface_object), "MOUNT");
  EXPECT_EQ(services.GetStatus(interface_object), PROD_INT_ACTIVE);
  EXPECT_STREQ(services.GetStatusString(interface_object), "Active");
  int count = 0;
  tag_t* interfaces = nullptr;
  services.AskProductInterfaceTags(bracket_, PROD_INT_UNKNOWN_STATUS, 0, &count, &interfaces);
  EXPECT_EQ(std::vector<tag_t>(interfaces, interfaces + count), std::vector<tag_t>{interface_object});
  SM_free(interfaces);
  const char* titles[] = {"Name", "Description", "Status", "Other"};
  char** values = nullptr;
  services.AskProdIntAttributeValues(interface_object, 4, titles, &values);
  EXPECT_STREQ(values[0], "MOUNT");
  EXPECT_STREQ(values[1], "flat");
  EXPECT_STREQ(values[2], "Active");
  EXPECT_STREQ(values[3], "");
  for (int i = 0; i < 4; ++i) SM_free(values[i]);
  SM_free(values);
}

// The relations graph of the housing's link to the published face: the edge comes from the node of
// the face's interface and says its source is an interface.
TEST_F(ProdIntTest, TheRelationsGraphOfALinkToAPublishedFaceShowsTheInterfaceNode) {
  const tag_t face = solids_.faces[0];
  const tag_t interface_object =
      PROD_INT_add_qv_tag_to_interface(face, Kora::UString("MOUNT"), Kora::UString(""), false);
  ASSERT_NE(interface_object, NULL_TAG);
  Link("LINKED_FACE(1)", {face});
  QueryRelations::RegisterClassificationCallback(&ClassifyLink);
  QueryStringSet known;
  known.insert(PART_ask_filename_of_part(bracket_));
  known.insert(PART_ask_filename_of_part(housing_));
  QvTerminusObjectList targets, sources, referenced, broken;
  QvTerminusObjectRelationList edges;
  QueryUtils::GetInterPartLinks({}, known, PART_ask_filename_of_part(housing_), targets, edges, sources, referenced,
                                broken, false, nullptr);
  QueryRelations::RegisterClassificationCallback(nullptr);
  ASSERT_EQ(targets.size(), 1u);
  ASSERT_EQ(edges.size(), 1u);
  const std::string edge_xml(edges[0]->GetXml(nullptr).c_str());
  EXPECT_NE(edge_xml.find("\n sourceIsPio=\"true\""), std::string::npos) << edge_xml;
  EXPECT_EQ(edges[0]->GetTargetXmlId(), targets[0]->GetXmlId());
  // The edge comes from the node of the bracket's interface (its referenced node is the interface's
  // own source node).
  QvPart bracket(QvId(bracket_, PART_ask_filename_of_part(bracket_)), NULL_TAG);
  QvProductInterfaceList interfaces;
  QueryUtils::GetProductInterfacesOfPart({}, bracket, interfaces, nullptr);
  ASSERT_EQ(interfaces.size(), 1u);
  EXPECT_EQ(edges[0]->GetSourceXmlId(), interfaces[0]->GetXmlId());
  ASSERT_NE(interfaces[0]->GetQvObj(), nullptr);
  EXPECT_EQ(interfaces[0]->GetQvObj()->GetQvId()->GetTag(), interface_object);
  const std::string node_xml(interfaces[0]->GetXml(nullptr).c_str());
  EXPECT_EQ(node_xml.rfind("\n<ProductInterface", 0), 0u) << node_xml;
  EXPECT_NE(node_xml.find("\n name=\"MOUNT\""), std::string::npos) << node_xml;
  EXPECT_NE(node_xml.find("\n prodIntStatus=\""), std::string::npos) << node_xml;
  EXPECT_NE(node_xml.find("\n refObject=\""), std::string::npos) << node_xml;
  for (QvProductInterface* node : interfaces) delete node;
  for (auto* list : {&targets, &sources, &referenced, &broken}) {
    for (QvTerminusObject* node : *list) delete node;
  }
  for (QvTerminusObjectRelation* edge : edges) delete edge;
}

}  // namespace
