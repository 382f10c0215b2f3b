// The inter-part link graph of a part: a housing linking a body, a face and an expression of a
// bracket gives target nodes, source nodes and edges that refer to one another by id, whose debug
// XML matches the checked-in text whatever the order of the queries; broken links, sources in the
// target's own part and the referencers of nodes and product interfaces.
#include <entity/solid_topol.h>
#include <es_solids.h>
#include <gtest/gtest.h>
#include <kora/bref.h>
#include <kora/exp.h>
#include <kora/exp_interpart.h>
#include <kora/feature_parms.h>
#include <kora/features.h>
#include <kora/ip_links.h>
#include <kora/link_sources.h>
#include <kora/mach.h>
#include <kora/obj_names.h>
#include <kora/object_icons.h>
#include <kora/part.h>
#include <kora/part_load.h>
#include <kora/part_structure.h>
#include <kora/rm.h>
#include <kora/sketches.h>
#include <kora/sm.h>
#include <kora/syslog.h>
#include <links_graph.h>
#include <links_info_utils.h>
#include <links_prodint.h>
#include <links_query_relations.h>
#include <links_query_utils.h>
#include <links_relation_records.h>
#include <links_xml_ids.h>
#include <support/solids_fixture.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace Kora::Assy::Linkra;

// Link sources as the feature model and the expressions record them.
class TestLinks : public ProductInterfaceServices {
 public:
  void GetLinkedSource(tag_t linked, std::set<tag_t>& sources) const override {
    for (tag_t source : IP_ask_link_sources(linked, true)) sources.insert(source);
  }
  void GetInterPartExpSources(tag_t expression, std::set<tag_t>& sources) const override {
    for (tag_t source : EXP_kf_ask_interpart_parents(expression)) sources.insert(source);
  }
  uint32_t AskLinkedFeatureOutOfBoxAttributes(tag_t feature, int* count, char*** titles,
                                              char*** values) const override {
    Pairs({{"Name", NameOf(feature)}, {"Interpart_Link_Type", "Position Independent"}}, count, titles, values);
    // The link's state as the feature model reports it.
    return IP_ask_status_of_tag(feature) == IP_LINK_STATUS_BROKEN ? ASSY_LINKRA_STATUS_BROKEN
                                                                   : ASSY_LINKRA_STATUS_UP_TO_DATE;
  }
  void AskExpressionOutOfBoxAttributes(tag_t expression, int* count, char*** titles, char*** values) const override {
    Pairs({{"Name", NameOf(expression)}}, count, titles, values);
  }
  void AskProdIntOutOfBoxAttributesOfFeature(tag_t, tag_t object, int* count, char*** titles,
                                             char*** values) const override {
    if (EXP_is_expression(object)) {
      Pairs({{"Name", NameOf(object)}, {"Formula", EXP_ask_formula(object).c_str()}}, count, titles, values);
      return;
    }
    Pairs({{"Name", NameOf(object)}}, count, titles, values);
  }
  tag_t GetProductInterfaceOfTag(tag_t object, bool) const override {
    auto it = published.find(object);
    return it == published.end() ? NULL_TAG : it->second;
  }
  std::string NameOf(tag_t object) const {
    auto it = names.find(object);
    return it == names.end() ? "" : it->second;
  }
  static void Pairs(const std::vector<std::pair<std::string, std::string>>& pairs, int* count, char*** titles,
                    char*** values) {
    *count = static_cast<int>(pairs.size());
    *titles = static_cast<char**>(SM_alloc(sizeof(char*) * pairs.size()));
    *values = static_cast<char**>(SM_alloc(sizeof(char*) * pairs.size()));
    for (size_t i = 0; i < pairs.size(); ++i) {
      (*titles)[i] = SM_string_copy(pairs[i].first.c_str());
      (*values)[i] = SM_string_copy(pairs[i].second.c_str());
    }
  }
  std::map<tag_t, std::string> names;
  std::map<tag_t, tag_t> published;  // object -> the interface publishing it
};

// Features a test makes mating constraints.
std::set<tag_t>& Constraints() {
  static std::set<tag_t> constraints;
  return constraints;
}

// The kind of link the relations browser sees at a linked object.
const char* Classify(unsigned int tag) {
  if (Constraints().count(tag) != 0) return "Mating Constraint";
  if (FREC_is_frec(tag)) return "Linkra Link";
  const Kora::OM::Object* object = TAG_ask_pointer_of_tag(tag);
  return object != nullptr && object->IsOfClass(Kora::EXP_genericClassId) ? "Inter-Part Expression" : nullptr;
}

// The lists one graph query fills; the elements are deleted with them.
struct Graph {
  QvTerminusObjectList targets, sources, referenced, broken;
  QvTerminusObjectRelationList edges;
  Graph() = default;
  Graph(const Graph&) = delete;
  Graph& operator=(const Graph&) = delete;
  ~Graph() {
    for (auto* list : {&targets, &sources, &referenced, &broken}) {
      for (QvTerminusObject* node : *list) delete node;
    }
    for (QvTerminusObjectRelation* edge : edges) delete edge;
  }
};

// The ids a graph element refers to others by, ranked in their order (debug ids follow the key
// texts, so the ranks are the same in every run), and the class checks of handles, which follow
// the order classes were registered in, left out.
std::string Normalised(const std::string& xml) {
  static const std::regex id_attribute(
      R"re((\n (?:id|owningPart|sourcePartRelations|parentRelations|childRelations|targetObject|sourceObject|partRelation|refObject)=")([0-9 ]+)")re");
  std::set<unsigned long> ids;
  for (auto it = std::sregex_iterator(xml.begin(), xml.end(), id_attribute); it != std::sregex_iterator(); ++it) {
    std::istringstream numbers((*it)[2].str());
    for (unsigned long id = 0; numbers >> id;) ids.insert(id);
  }
  std::map<unsigned long, size_t> rank;
  size_t next = 1;
  for (unsigned long id : ids) rank[id] = id == 0 ? 0 : next++;
  std::string out;
  auto last = xml.cbegin();
  for (auto it = std::sregex_iterator(xml.begin(), xml.end(), id_attribute); it != std::sregex_iterator(); ++it) {
    out.append(last, xml.cbegin() + it->position(0));
    out += (*it)[1].str();
    std::istringstream numbers((*it)[2].str());
    bool first = true;
    for (unsigned long id = 0; numbers >> id; first = false) out += (first ? "" : " ") + std::to_string(rank[id]);
    out += "\"";
    last = xml.cbegin() + it->position(0) + it->length(0);
  }
  out.append(last, xml.cend());
  static const std::regex handle_check(R"(([0-9]+:[0-9A-F]{8}:)[0-9A-F]{8}(:))");
  return std::regex_replace(out, handle_check, "$1class$2");
}

class QueryLinkGraphTest : public solids_fixture::SolidsTest {
 protected:
  void SetUp() override {
    SolidsTest::SetUp();
    IP_reset();
    IP_reset_link_sources();
    RegisterProductInterfaceServices(&links_);
    QueryRelations::RegisterClassificationCallback(&Classify);
    bracket_ = part_;
    PART_set_filename_of_part(bracket_, "/golden/bracket.prt");
    housing_ = PART_create("housing", PART_UNITS_MM);
    PART_set_filename_of_part(housing_, "/golden/housing.prt");
    solids_ = MakeSolids(MakeBlock(), 1);
    length_ = EXP_create_number_expression(bracket_, "length=25", {});
    body_link_ = Link("LINKED_BODY(1)", Kora::EXTRBDY_feature_parmsClassId, {solids_.body});
    face_link_ = Link("LINKED_FACE(2)", Kora::EXTRACT_parmsClassId, {solids_.faces[0]});
    linked_body_ = BodyOf(body_link_);
    OM_set_object_name(linked_body_, "LINKED_BODY(1) BODY");
    width_ = EXP_kf_create_interpart_exp(housing_, "width", length_);
    links_.names = {{solids_.body, "BLOCK(0)"},         {solids_.faces[0], "FACE 1 {BLOCK(0)}"},
                    {length_, "length"},                {body_link_, "LINKED_BODY(1)"},
                    {face_link_, "LINKED_FACE(2)"},     {width_, "width"}};
    // Objects are numbered within their parts as a save numbers them, before any query.
    for (tag_t object : {static_cast<tag_t>(solids_.body), static_cast<tag_t>(solids_.faces[0]), length_, body_link_,
                         linked_body_, face_link_, width_}) {
      SM_free(InfoUtils::GetObjectHandle(object));
    }
    known_.insert(PART_ask_filename_of_part(bracket_));
    known_.insert(PART_ask_filename_of_part(housing_));
  }
  void TearDown() override {
    for (tag_t part : PART_ask_parts()) {
      if (part != part_) PART_close(part);
    }
    RegisterProductInterfaceServices(nullptr);
    QueryRelations::RegisterClassificationCallback(nullptr);
    Constraints().clear();
    OM_reset_class_icon_names();
    IP_reset_link_sources();
    IP_reset();
    SolidsTest::TearDown();
  }
  tag_t Link(const char* name, Kora::OM::ClassIdentifier parms, const std::vector<tag_t>& sources,
             tag_t part = NULL_TAG) {
    const tag_t link = FREC_create_feature(part != NULL_TAG ? part : housing_, name);
    FREC_create_parms_of_class(link, parms);
    FREC_link_facts_s facts;
    facts.interpart = facts.parms_linked = true;
    FREC_set_link_facts(link, facts);
    IP_set_link_sources(link, sources);
    return link;
  }
  // The body a linked feature made in the housing, held by a body reference of the feature.
  tag_t BodyOf(tag_t feature) {
    const int kernel_body = MakeBlock();
    auto* body = static_cast<Kora::Solid::Topol*>(OM_create_object(Kora::Solid::BodyClassId));
    const tag_t tag = RM_init_entity_with_subtype(body, housing_, ES_SOLID_SUBTYPE_BODY);
    ES_solid_body_cre_element_sets(tag);
    es_solid_store_gemkor_tag(body, kernel_body);
    BREF_create_bref(feature, NULL_TAG, kernel_body);
    return tag;
  }
  void Query(tag_t part, Graph& graph, bool broken_only = false,
             QueryUtils::UnloadedProductInterfaceMap* unloaded = nullptr) {
    QueryUtils::GetInterPartLinks({}, known_, PART_ask_filename_of_part(part), graph.targets, graph.edges,
                                  graph.sources, graph.referenced, graph.broken, broken_only, unloaded);
  }
  // The debug XML of the graph's targets, sources, referenced objects and edges, each list in
  // debug-id order.
  static std::string DebugXml(Graph& graph) {
    XmlIdTracker::GenerateDebugXmlIds();
    QueryUtils::ConvertTerminusObjectsToXmlDebug(graph.targets);
    QueryUtils::ConvertTerminusObjectsToXmlDebug(graph.sources);
    QueryUtils::ConvertTerminusObjectsToXmlDebug(graph.referenced);
    QueryUtils::ConvertTerminusObjectRelationsToXmlDebug(graph.edges);
    std::string xml;
    for (const QvTerminusObject* node : graph.targets) xml += node->GetXml(nullptr).c_str();
    for (const QvTerminusObject* node : graph.sources) xml += node->GetXml(nullptr).c_str();
    for (const QvTerminusObject* node : graph.referenced) xml += node->GetXml(nullptr).c_str();
    for (const QvTerminusObjectRelation* edge : graph.edges) xml += edge->GetXml(nullptr).c_str();
    return Normalised(xml) + "\n";
  }

  TestLinks links_;
  QueryStringSet known_;
  tag_t bracket_ = NULL_TAG, housing_ = NULL_TAG;
  solids_fixture::SolidEntities solids_;
  tag_t length_ = NULL_TAG, body_link_ = NULL_TAG, face_link_ = NULL_TAG, width_ = NULL_TAG;
  tag_t linked_body_ = NULL_TAG;
};

TEST_F(QueryLinkGraphTest, EveryLinkGetsItsSourceNodeAndAnEdgeBetweenThem) {
  Graph graph;
  Query(housing_, graph);
  ASSERT_EQ(graph.targets.size(), 3u);
  ASSERT_EQ(graph.sources.size(), 3u);
  ASSERT_EQ(graph.edges.size(), 3u);
  EXPECT_TRUE(graph.broken.empty());

  std::map<uint32_t, const QvTerminusObject*> nodes;
  for (const QvTerminusObject* node : graph.targets) nodes[node->GetXmlId()] = node;
  for (const QvTerminusObject* node : graph.sources) nodes[node->GetXmlId()] = node;
  const uint32_t part_relation = XmlIdTracker::GetQvPartRelationXmlId(PART_ask_filename_of_part(bracket_),
                                                                      PART_ask_filename_of_part(housing_));
  for (const QvTerminusObjectRelation* edge : graph.edges) {
    const QvTerminusObject* target = nodes.at(edge->GetTargetXmlId());
    const QvTerminusObject* source = nodes.at(edge->GetSourceXmlId());
    EXPECT_EQ(target->GetSourceObjRelIds(), XmlIdSet{static_cast<int>(edge->GetXmlId())});
    EXPECT_EQ(source->GetTargetObjRelIds(), XmlIdSet{static_cast<int>(edge->GetXmlId())});
    EXPECT_EQ(target->GetPartRelationIds(), XmlIdSet{static_cast<int>(part_relation)});
    EXPECT_TRUE(target->GetParentObjRelsComplete());
    EXPECT_TRUE(target->GetSourcePartRelationsComplete());
    EXPECT_EQ(edge->GetPartRelXmlId(), part_relation);
  }
  // The sources are the linked objects.
  std::set<tag_t> objects;
  for (const QvTerminusObject* node : graph.sources) objects.insert(node->GetQvId()->GetTag());
  EXPECT_EQ(objects, (std::set<tag_t>{solids_.body, solids_.faces[0], length_}));

  // The counts of the link queries agree with the graph.
  int geometry = 0, expression = 0, pmi = 0, broken = 0;
  QueryRelations::GetLinkCounts({}, PART_ask_filename_of_part(housing_), nullptr, geometry, expression, pmi, broken);
  int geometry_targets = 0, expression_targets = 0;
  for (const QvTerminusObject* node : graph.targets) {
    geometry_targets += node->GetDerivedClassType() == ASSY_LINKRA_GEOM_TARGET_OBJECT ? 1 : 0;
    expression_targets += node->GetDerivedClassType() == ASSY_LINKRA_EXP_TARGET_OBJECT ? 1 : 0;
  }
  EXPECT_EQ(geometry, geometry_targets);
  EXPECT_EQ(expression, expression_targets);
  EXPECT_EQ(broken, static_cast<int>(graph.broken.size()));
  EXPECT_EQ(geometry + expression, 3);

  // A part without links, and no part at all, add nothing.
  Graph none;
  Query(bracket_, none);
  QueryUtils::GetInterPartLinks({}, known_, "", none.targets, none.edges, none.sources, none.referenced, none.broken,
                                false, nullptr);
  EXPECT_TRUE(none.targets.empty() && none.sources.empty() && none.edges.empty());
}

TEST_F(QueryLinkGraphTest, WithoutProductInterfacesTheSourcesComeFromTheLinkModel) {
  // The session's own services: the sources are those the feature model and the expressions record.
  RegisterProductInterfaceServices(nullptr);
  Graph graph;
  Query(housing_, graph);
  ASSERT_EQ(graph.targets.size(), 3u);
  ASSERT_EQ(graph.edges.size(), 3u);
  std::map<tag_t, const QvTerminusObject*> sources;
  for (const QvTerminusObject* node : graph.sources) sources[node->GetQvId()->GetTag()] = node;
  ASSERT_EQ(sources.size(), 3u);
  EXPECT_EQ(sources.count(solids_.body), 1u);
  EXPECT_EQ(sources.count(solids_.faces[0]), 1u);
  // An expression source is an expression node, whose formula its set carries (none here).
  ASSERT_EQ(sources.count(length_), 1u);
  EXPECT_EQ(sources[length_]->GetDerivedClassType(), ASSY_LINKRA_EXP_SOURCE_OBJECT);
  EXPECT_EQ(sources[solids_.body]->GetDerivedClassType(), ASSY_LINKRA_SOURCE_OBJECT);
  for (const QvTerminusObjectRelation* edge : graph.edges) {
    bool found = false;
    for (const auto& [tag, node] : sources) found = found || node->GetXmlId() == edge->GetSourceXmlId();
    EXPECT_TRUE(found) << edge->GetXmlId();
  }
}

TEST_F(QueryLinkGraphTest, TheDebugXmlMatchesTheCheckedInTextWhateverTheQueryOrder) {
  const std::string file = std::string(BRAKKA_TEST_DATA_DIR) + "/linkra_graph_housing.xml";
  Graph first;
  Query(housing_, first);
  const std::string xml = DebugXml(first);
  if (std::getenv("BRAKKA_WRITE_GOLDEN") != nullptr) std::ofstream(file) << xml;
  std::ifstream in(file);
  ASSERT_TRUE(in.good()) << file;
  std::stringstream golden;
  golden << in.rdbuf();
  EXPECT_EQ(xml, golden.str());

  // Another part queried first and the lists handed over in another order: the same text.
  Graph other;
  Query(bracket_, other);
  Graph second;
  Query(housing_, second);
  std::reverse(second.targets.begin(), second.targets.end());
  std::reverse(second.edges.begin(), second.edges.end());
  EXPECT_EQ(DebugXml(second), golden.str());
}

TEST_F(QueryLinkGraphTest, ALinkTargetRefersToTheBodyItMadeAndShowsItsIcon) {
  OM_set_class_icon_name(Kora::EXTRBDY_feature_parmsClassId, "linked_body");
  links_.published[linked_body_] = EXP_create_number_expression(housing_, "pio=1", {});
  const auto target_of = [](Graph& graph, tag_t feature) -> QvGeomTargetObject* {
    for (auto* list : {&graph.targets, &graph.broken}) {
      for (QvTerminusObject* node : *list) {
        if (node->GetQvId()->GetTag() == feature) return static_cast<QvGeomTargetObject*>(node);
      }
    }
    return nullptr;
  };
  Graph graph;
  Query(housing_, graph);
  QvGeomTargetObject* target = target_of(graph, body_link_);
  ASSERT_NE(target, nullptr);
  ASSERT_NE(target->GetQvObj(), nullptr);
  EXPECT_EQ(target->GetQvObj()->GetQvId()->GetTag(), linked_body_);
  EXPECT_STREQ(target->GetIconFileSpec(), "linked_body");
  // The referenced object answers the target's product-interface questions, and is listed.
  EXPECT_TRUE(target->IsProductInterface());
  ASSERT_EQ(graph.referenced.size(), 1u);
  EXPECT_EQ(graph.referenced[0]->GetQvId()->GetTag(), linked_body_);
  const std::string xml = target->GetXml(nullptr).c_str();
  EXPECT_NE(xml.find("\n refObject=\"" + std::to_string(target->GetQvObj()->GetXmlId()) + "\""), std::string::npos);
  EXPECT_NE(xml.find("\n isProdInt=\"true\""), std::string::npos);
  EXPECT_NE(xml.find("\n icon=\"linked_body\""), std::string::npos);
  // A target whose feature made no body of its own refers to nothing.
  EXPECT_EQ(target_of(graph, face_link_)->GetQvObj(), nullptr);

  // A broken link keeps the body it made, also when only broken links are asked for.
  IP_set_status_of_tag(body_link_, IP_LINK_STATUS_BROKEN);
  Graph broken;
  Query(housing_, broken, true);
  ASSERT_EQ(broken.broken.size(), 1u);
  ASSERT_NE(target_of(broken, body_link_)->GetQvObj(), nullptr);
  EXPECT_EQ(target_of(broken, body_link_)->GetQvObj()->GetQvId()->GetTag(), linked_body_);
  ASSERT_EQ(broken.referenced.size(), 1u);
  EXPECT_EQ(broken.referenced[0]->GetQvId()->GetTag(), linked_body_);
}

TEST_F(QueryLinkGraphTest, BrokenLinksOnlyKeepTheirSourceNames) {
  IP_set_status_of_tag(body_link_, IP_LINK_STATUS_BROKEN);
  Graph graph;
  Query(housing_, graph, true);
  EXPECT_TRUE(graph.targets.empty());
  EXPECT_TRUE(graph.sources.empty());
  EXPECT_TRUE(graph.edges.empty());
  ASSERT_EQ(graph.broken.size(), 1u);
  QvTextList parts, objects;
  static_cast<QvBrokenLink*>(graph.broken[0])->GetSourceNames(parts, objects);
  ASSERT_EQ(parts.size(), 1u);
  EXPECT_EQ(parts[0].find(" (not loaded)"), QvString::npos) << parts[0];

  // The source part only partly loaded: its name says so.
  PART_set_fully_loaded(bracket_, false);
  Graph partial;
  Query(housing_, partial, true);
  ASSERT_EQ(partial.broken.size(), 1u);
  static_cast<QvBrokenLink*>(partial.broken[0])->GetSourceNames(parts, objects);
  ASSERT_EQ(parts.size(), 1u);
  const std::string suffix = " (partially loaded)";
  EXPECT_TRUE(std::string(parts[0].c_str()).ends_with(suffix)) << parts[0];
}

TEST_F(QueryLinkGraphTest, UnloadedSourcesPublishedThroughOneInterfaceShareItsNode) {
  // Two objects of a part that is not loaded, published through one interface: the link cached
  // each source with the handle of that interface.
  const tag_t first = OM_ask_object_tag(OM_create_stub(NULL_TAG));
  const tag_t second = OM_ask_object_tag(OM_create_stub(NULL_TAG));
  const tag_t link = Link("LINKED_FACES(3)", Kora::EXTRACT_parmsClassId, {first, second});
  IP_cache_attribute_sets(
      link, {{{"LK_Part_Spec", "/golden/plate.prt"}, {"Handle", "plate-face-1"}, {"PIO_Handle", "plate-interface"}},
             {{"LK_Part_Spec", "/golden/plate.prt"}, {"Handle", "plate-face-2"}, {"PIO_Handle", "plate-interface"}}});
  known_.insert("/golden/plate.prt");
  QueryUtils::UnloadedProductInterfaceMap unloaded;
  Graph graph;
  Query(housing_, graph, false, &unloaded);
  ASSERT_EQ(unloaded.size(), 1u);
  const QvProductInterface* node = unloaded.begin()->second;
  EXPECT_STREQ(node->GetQvId().GetSpec(), "plate-interface");
  int from_interface = 0;
  for (const QvTerminusObjectRelation* edge : graph.edges) {
    if (edge->GetSourceXmlId() == node->GetXmlId()) ++from_interface;
  }
  EXPECT_EQ(from_interface, 2);
  for (const auto& entry : unloaded) delete entry.second;

  // Under data management the interface nodes stay with the edges' ids alone: none is kept.
  RTENV_set_qkmanager_active(true);
  IP_cache_attribute_sets(
      link, {{{"LK_Part_Spec", "@DB/plate/A"}, {"Handle", "plate-face-1"}, {"PIO_Handle", "plate-interface"}}});
  QueryUtils::UnloadedProductInterfaceMap managed;
  Graph managed_graph;
  Query(housing_, managed_graph, false, &managed);
  RTENV_set_qkmanager_active(false);
  EXPECT_TRUE(managed.empty());
  bool edge_from_interface = false;
  for (const QvTerminusObjectRelation* edge : managed_graph.edges) edge_from_interface |= edge->GetSourceIsPIO();
  EXPECT_TRUE(edge_from_interface);
  for (const auto& entry : managed) delete entry.second;
}

TEST_F(QueryLinkGraphTest, SourcesInTheTargetsOwnPartOrInAnUnknownPart) {
  // A link whose only source lies in its own part: no edge, parent relations not complete.
  const tag_t own = FREC_create_feature(housing_, "OWN");
  const tag_t local = Link("LINKED_OWN(3)", Kora::EXTRBDY_feature_parmsClassId, {own});
  Graph graph;
  Query(housing_, graph);
  QvTerminusObject* target = nullptr;
  for (QvTerminusObject* node : graph.targets) {
    if (node->GetQvId()->GetTag() == local) target = node;
  }
  ASSERT_NE(target, nullptr);
  EXPECT_FALSE(target->GetParentObjRelsComplete());
  EXPECT_TRUE(target->GetSourceObjRelIds().empty());
  EXPECT_EQ(graph.edges.size(), 3u);

  // The source part missing from the known parts: its part relation is left out and incomplete.
  known_.clear();
  Graph unknown;
  Query(housing_, unknown);
  for (const QvTerminusObject* node : unknown.targets) {
    if (node->GetQvId()->GetTag() == local) continue;
    EXPECT_FALSE(node->GetSourcePartRelationsComplete());
    EXPECT_TRUE(node->GetPartRelationIds().empty());
  }
  EXPECT_EQ(unknown.edges.size(), 3u);
}

TEST_F(QueryLinkGraphTest, IconsComeFromAFeaturesParametersOrTheObjectsClass) {
  OM_set_class_icon_name(Kora::EXTRBDY_feature_parmsClassId, "linked_body");
  OM_set_class_icon_name(OM_ask_object_class(TAG_ask_pointer_of_tag(length_)), "expression");
  Graph graph;
  Query(housing_, graph);
  std::map<tag_t, std::string> icons;
  for (const QvTerminusObject* node : graph.targets) {
    icons[node->GetQvId()->GetTag()] = QueryUtils::GetTargetTerminusIcon(*node).c_str();
  }
  for (const QvTerminusObject* node : graph.sources) {
    icons[node->GetQvId()->GetTag()] = QueryUtils::GetTargetTerminusIcon(*node).c_str();
  }
  EXPECT_EQ(icons[body_link_], "linked_body");
  EXPECT_EQ(icons[face_link_], "");  // its parameters' class names none
  EXPECT_EQ(icons[length_], "expression");

  // No object, or one that is not loaded: no icon.
  QvSourceObject none;
  EXPECT_EQ(QueryUtils::GetTargetTerminusIcon(none), "");
  QvSourceObject stub;
  stub.SetQvId(QvId(OM_ask_object_tag(OM_create_stub(bracket_)), "x"));
  EXPECT_EQ(QueryUtils::GetTargetTerminusIcon(stub), "");
}

}  // namespace

namespace {

// Frees what the referencer query handed out.
void Release(int count, QvTerminusObject** targets, QvTerminusObjectRelation** edges) {
  for (int i = 0; i < count; ++i) {
    if (targets != nullptr) delete targets[i];
    if (edges != nullptr) delete edges[i];
  }
  SM_free(targets);
  SM_free(edges);
}

TEST_F(QueryLinkGraphTest, ReferencersOfANodeAndOfAProductInterface) {
  const char* bracket_spec = PART_ask_filename_of_part(bracket_);
  char* handle = InfoUtils::GetObjectHandle(solids_.body);
  const QvId body_id(solids_.body, handle);
  SM_free(handle);

  QvSourceObject body_node;
  body_node.SetOwningPart(new QvPart(QvId(bracket_, bracket_spec), NULL_TAG));
  body_node.SetQvId(body_id);
  InfoPartEntityRelationSet* references = nullptr;
  EXPECT_TRUE(QueryUtils::GetTargets({}, body_node, &references));
  ASSERT_NE(references, nullptr);
  const int n_references = references->GetNumberOfRelations();
  EXPECT_GE(n_references, 1);
  delete references;
  EXPECT_FALSE(QueryUtils::GetTargets({}, body_node, nullptr));
  EXPECT_TRUE(body_node.HasChildTerminusObjectRelations({}));

  // The body published: the link to it is the interface's one referencer, with an edge from it.
  QvProductInterface interface_node;
  interface_node.SetOwningPart(new QvPart(QvId(bracket_, bracket_spec), NULL_TAG));
  interface_node.SetQvId(body_id);
  interface_node.SetXmlId(77);
  interface_node.SetDescription("the block");
  int count = -1;
  QvTerminusObject** targets = nullptr;
  QvTerminusObjectRelation** edges = nullptr;
  QvTerminusObjectList referenced;
  EXPECT_TRUE(QueryUtils::GetProductInterfaceReferencers({}, interface_node, &count, &targets, &edges, &referenced));
  // Every referencer of the object is one of the interface's, each with its edge.
  ASSERT_EQ(count, n_references);
  std::set<tag_t> referencers;
  for (int i = 0; i < count; ++i) {
    referencers.insert(targets[i]->GetQvId()->GetTag());
    EXPECT_EQ(edges[i]->GetSourceXmlId(), 77u);
    EXPECT_EQ(edges[i]->GetTargetXmlId(), targets[i]->GetXmlId());
    EXPECT_TRUE(edges[i]->GetSourceIsPIO());
    EXPECT_STREQ(edges[i]->GetDescription(), "the block");
  }
  EXPECT_EQ(referencers.count(body_link_), 1u);
  Release(count, targets, edges);
  for (QvTerminusObject* node : referenced) delete node;

  // A count without a place for targets: the answer, but no arrays.
  EXPECT_TRUE(QueryUtils::GetProductInterfaceReferencers({}, interface_node, &count, nullptr, &edges, nullptr));
  EXPECT_EQ(count, 0);
  EXPECT_EQ(edges, nullptr);
  // The node's own question hands over the targets and always answers 0.
  EXPECT_EQ(interface_node.GetChildTerminusObjects({}, &count, &targets), 0);
  EXPECT_EQ(count, n_references);
  Release(count, targets, nullptr);

  // A face referenced only through a mating constraint has no referencers.
  Constraints().insert(face_link_);
  char* face_handle = InfoUtils::GetObjectHandle(solids_.faces[0]);
  QvProductInterface face_interface;
  face_interface.SetOwningPart(new QvPart(QvId(bracket_, bracket_spec), NULL_TAG));
  face_interface.SetQvId(QvId(solids_.faces[0], face_handle));
  SM_free(face_handle);
  EXPECT_FALSE(QueryUtils::GetProductInterfaceReferencers({}, face_interface, &count, &targets, nullptr, nullptr));
  EXPECT_EQ(count, 0);
  EXPECT_EQ(targets, nullptr);

  // Without an owning part there is nothing to ask.
  QvProductInterface orphan;
  orphan.SetQvId(body_id);
  EXPECT_FALSE(QueryUtils::GetProductInterfaceReferencers({}, orphan, &count, &targets, nullptr, nullptr));
  EXPECT_EQ(targets, nullptr);
}

TEST_F(QueryLinkGraphTest, AFailedReferencerQueryKeepsNothingOfWhatItMade) {
  const char* bracket_spec = PART_ask_filename_of_part(bracket_);
  char* handle = InfoUtils::GetObjectHandle(solids_.body);
  QvProductInterface interface_node;
  interface_node.SetOwningPart(new QvPart(QvId(bracket_, bracket_spec), NULL_TAG));
  interface_node.SetQvId(QvId(solids_.body, handle));
  SM_free(handle);
  // The query fails once it has its relation set: classifying a referencer raises.
  QueryRelations::RegisterClassificationCallback(
      [](unsigned int) -> const char* { throw std::runtime_error("the link cannot be classified"); });
  const auto in_use = [] {
    SM_area_statistics_s stats{};
    SM_ask_area_statistics(SM_ask_cpp_area(), &stats);
    return stats.persistent_in_use;
  };
  int count = -1;
  QvTerminusObject** targets = nullptr;
  EXPECT_FALSE(QueryUtils::GetProductInterfaceReferencers({}, interface_node, &count, &targets, nullptr, nullptr));
  const uint64_t before = in_use();
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(QueryUtils::GetProductInterfaceReferencers({}, interface_node, &count, &targets, nullptr, nullptr));
  }
  EXPECT_EQ(in_use(), before);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(targets, nullptr);
}

// A query that raises part way is reported, stamped with the place that caught it, and hands out
// nothing it made.
TEST_F(QueryLinkGraphTest, FailedLinkAndReferenceQueriesAreReportedAndKeepNothing) {
  QueryRelations::RegisterClassificationCallback(
      [](unsigned int) -> const char* { throw std::runtime_error("the link cannot be classified"); });
  SYSLOG_clear();
  Graph graph;
  Query(housing_, graph);
  EXPECT_TRUE(graph.targets.empty() && graph.sources.empty() && graph.edges.empty() && graph.broken.empty() &&
              graph.referenced.empty());
  const std::string after_links = SYSLOG_ask_contents();
  EXPECT_NE(after_links.find("Assy_Linkra_QueryUtils"), std::string::npos) << after_links;
  EXPECT_NE(after_links.find("1264"), std::string::npos) << after_links;

  char* handle = InfoUtils::GetObjectHandle(solids_.body);
  QvSourceObject body_node;
  body_node.SetOwningPart(new QvPart(QvId(bracket_, PART_ask_filename_of_part(bracket_)), NULL_TAG));
  body_node.SetQvId(QvId(solids_.body, handle));
  SM_free(handle);
  SYSLOG_clear();
  InfoPartEntityRelationSet* references = nullptr;
  EXPECT_FALSE(QueryUtils::GetTargets({}, body_node, &references));
  EXPECT_EQ(references, nullptr);
  const std::string after_targets = SYSLOG_ask_contents();
  EXPECT_NE(after_targets.find("1135"), std::string::npos) << after_targets;
}

}  // namespace
