// Product-interface nodes of the relations-browser graph: their element, the ids of the interfaces
// containing the published object, debug ids, and the nodes the query factory makes of a source set.
#include <gtest/gtest.h>
#include <kora/assy_linkra_qv.h>
#include <kora/exp.h>
#include <kora/part.h>
#include <kora/sm.h>
#include <kora/tag.h>
#include <links_graph.h>
#include <links_info_utils.h>
#include <links_prodint.h>
#include <links_relation_records.h>
#include <links_xml_ids.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Kora::Assy::Linkra;

std::string Attr(const std::string& xml, const std::string& name) {
  const std::string key = "\n " + name + "=\"";
  const size_t at = xml.find(key);
  if (at == std::string::npos) return "<none>";
  const size_t start = at + key.size();
  return xml.substr(start, xml.find('"', start) - start);
}

std::string Handle(tag_t object) {
  char* handle = InfoUtils::GetObjectHandle(object);
  std::string out = handle == nullptr ? "" : handle;
  SM_free(handle);
  return out;
}

// Containers of objects and the interfaces publishing objects, as the test sets them.
class Interfaces : public ProductInterfaceServices {
 public:
  tag_t GetProductInterfaceOfTag(tag_t object, bool) const override {
    const auto it = publisher.find(object);
    return it == publisher.end() ? NULL_TAG : it->second;
  }
  int AskDirectContainersOfObject(tag_t object, tag_t** out) const override {
    const auto it = containers.find(object);
    *out = nullptr;
    if (it == containers.end() || it->second.empty()) return 0;
    *out = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * it->second.size()));
    std::memcpy(*out, it->second.data(), sizeof(tag_t) * it->second.size());
    return static_cast<int>(it->second.size());
  }
  std::map<tag_t, tag_t> publisher;
  std::map<tag_t, std::vector<tag_t>> containers;
};

class GraphProductInterfaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    part_ = PART_create("plate", PART_UNITS_MM);
    PART_set_filename_of_part(part_, "/w/plate.prt");
    RegisterProductInterfaceServices(&interfaces_);
  }
  void TearDown() override {
    RegisterProductInterfaceServices(nullptr);
    for (tag_t p : PART_ask_parts()) PART_close(p);
  }
  QvPart* Plate() const { return new QvPart(QvId(part_, "/w/plate.prt"), NULL_TAG); }
  tag_t Expression(const char* text) const { return EXP_create_number_expression(part_, text, {}); }

  tag_t part_ = NULL_TAG;
  Interfaces interfaces_;
};

TEST_F(GraphProductInterfaceTest, TheElementWritesItsTextsTheStatusAsStoredAndItsReferencers) {
  QvProductInterface node;
  node.SetOwningPart(Plate());
  node.SetXmlId(XmlIdTracker::GetQvProductInterfaceXmlId("/w/plate.prt", "h:pi"));
  node.SetQvId(QvId(NULL_TAG, "h:pi"));
  node.SetName("Face<1>");
  node.SetStatus("Out & Up");
  for (int id : {9, 3}) node.AddReferencerId(id);
  node.SetIsReferenced(true);
  // Ids are the tracker's, shared by the whole process: compare with the ones this test took.
  const std::string expected =
      "\n<ProductInterface"
      "\n id=\"" + std::to_string(node.GetXmlId()) + "\""
      "\n name=\"Face&lt;1&gt;\""
      "\n type=\"--------------\""
      "\n prodIntStatus=\"Out & Up\""
      "\n isExpression=\"false\""
      "\n owningPart=\"" + std::to_string(XmlIdTracker::GetQvPartXmlId("/w/plate.prt")) + "\""
      "\n isReferenced=\"true\""
      "\n targetObjects=\"3 9\">"
      "\n<ObjectId"
      "\n spec=\"h:pi\"/>"
      "</ProductInterface>";
  EXPECT_EQ(std::string(node.GetXml(nullptr)), expected);

  // An expression interface writes its formula first, the placeholder when it has none, and with a
  // referenced node only "refObject"; the element ends with the object id also for an empty spec.
  QvExpProductInterface expression;
  expression.SetIsExpression(true);
  auto* published = new QvSourceObject();
  published->SetXmlId(14);
  published->SetOwningPart(Plate());
  published->SetQvId(QvId(Expression("p=1"), "h:p"));
  expression.SetQvObj(published);
  const std::string xml(expression.GetXml(nullptr));
  EXPECT_EQ(xml.rfind("\n<ExpProductInterface\n formula=\"--------------\"\n id=\"0\"", 0), 0u);
  EXPECT_EQ(Attr(xml, "refObject"), "14");
  EXPECT_EQ(Attr(xml, "owningInterfaces"), "<none>");
  const std::string end = "\n<ObjectId\n spec=\"\"/></ExpProductInterface>";
  EXPECT_EQ(xml.substr(xml.size() - end.size()), end);
}

TEST_F(GraphProductInterfaceTest, OwningInterfacesAreThePublishedContainersOfTheReferencedObject) {
  const tag_t object = Expression("object=1");
  const tag_t first = Expression("c1=1");
  const tag_t unpublished = Expression("c2=1");
  const tag_t third = Expression("c3=1");
  const tag_t first_interface = Expression("i1=1");
  const tag_t third_interface = Expression("i3=1");
  interfaces_.containers[object] = {first, unpublished, third};
  interfaces_.publisher[first] = first_interface;
  interfaces_.publisher[third] = third_interface;

  QvProductInterface node;
  auto* published = new QvSourceObject();
  published->SetQvId(QvId(object, "h:object"));
  published->SetOwningPart(Plate());
  node.SetQvObj(published);
  const std::string xml(node.GetXml(nullptr));
  const std::string ids =
      std::to_string(XmlIdTracker::GetQvProductInterfaceXmlId("/w/plate.prt", Handle(first_interface).c_str())) + " " +
      std::to_string(XmlIdTracker::GetQvProductInterfaceXmlId("/w/plate.prt", Handle(third_interface).c_str()));
  EXPECT_EQ(Attr(xml, "owningInterfaces"), ids);
  EXPECT_EQ(Attr(xml, "subInterfaces"), "<none>");

  // A referenced node without its part record gives no part to key the ids by: no lists.
  QvProductInterface partless;
  auto* orphan = new QvSourceObject();
  orphan->SetQvId(QvId(object, "h:object"));
  partless.SetQvObj(orphan);
  EXPECT_EQ(Attr(std::string(partless.GetXml(nullptr)), "owningInterfaces"), "<none>");
}

TEST_F(GraphProductInterfaceTest, DebugConversionRenumbersTheNodeItsPartAndItsPublishedObjectOnce) {
  QvProductInterface node;
  node.SetOwningPart(Plate());
  const uint32_t part_id = node.GetOwningPart()->GetXmlId();
  const uint32_t own = XmlIdTracker::GetQvProductInterfaceXmlId("/w/plate.prt", "h:pi");
  const uint32_t referencer = XmlIdTracker::GetQvTerminusObjectXmlId("/w/bracket.prt", "h:link");
  const uint32_t published_id = XmlIdTracker::GetQvTerminusObjectXmlId("/w/plate.prt", "h:face");
  node.SetXmlId(own);
  node.AddReferencerId(static_cast<int>(referencer));
  auto* published = new QvSourceObject();
  published->SetXmlId(published_id);
  node.SetQvObj(published);
  QvProductInterface partless;
  partless.SetXmlId(own);
  XmlIdTracker::GenerateDebugXmlIds();

  node.ConvertToDebugXml();
  node.ConvertToDebugXml();
  EXPECT_EQ(node.GetXmlId(), XmlIdTracker::GetDebugXmlIdFromXmlId(own));
  EXPECT_EQ(node.GetOwningPart()->GetXmlId(), XmlIdTracker::GetDebugXmlIdFromXmlId(part_id));
  EXPECT_EQ(published->GetXmlId(), XmlIdTracker::GetDebugXmlIdFromXmlId(published_id));
  EXPECT_EQ(node.GetReferencerIds(), (XmlIdSet{static_cast<int>(XmlIdTracker::GetDebugXmlIdFromXmlId(referencer))}));
  partless.ConvertToDebugXml();
  EXPECT_EQ(partless.GetXmlId(), XmlIdTracker::GetDebugXmlIdFromXmlId(own));
}

TEST_F(GraphProductInterfaceTest, TheFactoryMakesAnInterfaceNodeOfASourceSetKeyedByItsHandle) {
  InfoPartEntityRelationSet set;
  set.SetSourcePartSpec("/w/plate.prt");
  set.SetSourceHandle("h:published");
  set.AddAttribute("Name", "Top Face");
  set.AddAttribute("Type", "Face");
  std::unique_ptr<QvProductInterface> node(QueryFactory::AllocateProductInterface(nullptr, set));
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->GetXmlId(), XmlIdTracker::GetQvProductInterfaceXmlId("/w/plate.prt", node->GetQvId().GetSpec()));
  EXPECT_STREQ(node->GetName(), "Top Face");
  EXPECT_STREQ(node->GetType(), "Face");
  ASSERT_NE(node->GetQvObj(), nullptr);
  EXPECT_STREQ(node->GetQvObj()->GetQvId()->GetSpec(), "h:published");
  EXPECT_EQ(node->GetOwningPart()->GetXmlId(), XmlIdTracker::GetQvPartXmlId("/w/plate.prt"));
}

TEST_F(GraphProductInterfaceTest, AnInterfaceNodeTakesTheCachedInterfaceHandleOnlyForASourceOutOfSession) {
  const tag_t width = Expression("width=4");
  const tag_t published = Expression("depth=6");
  const tag_t interface_object = Expression("depth_interface=6");
  interfaces_.publisher[published] = interface_object;
  struct Case {
    const char* what;
    const char* part_spec;
    tag_t source;  // NULL_TAG: known by its handle alone
    std::string expected_key;
    tag_t expected_tag;
  };
  const Case cases[] = {
      // The link once reached the source through another interface; the session says no interface
      // publishes it now.
      {"in session, not published", "/w/plate.prt", width, Handle(width), width},
      {"in session, published through another interface", "/w/plate.prt", published, Handle(interface_object),
       interface_object},
      {"in a part that is not loaded", "/w/elsewhere.prt", NULL_TAG, "h:cached-interface", NULL_TAG},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InfoPartEntityRelationSet set;
    set.SetSourcePartSpec(c.part_spec);
    if (c.source != NULL_TAG) {
      set.SetSourceTag(c.source);
    } else {
      set.SetSourceHandle("h:source");
    }
    set.SetIsPIO(true);
    set.AddAttribute("PIO_Handle", "h:cached-interface");
    std::unique_ptr<QvProductInterface> node(QueryFactory::AllocateProductInterface(nullptr, set));
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->GetQvId().GetSpec(), c.expected_key);
    EXPECT_EQ(node->GetQvId().GetTag(), c.expected_tag);
    EXPECT_EQ(node->GetXmlId(), XmlIdTracker::GetQvProductInterfaceXmlId(c.part_spec, c.expected_key.c_str()));
  }
}

}  // namespace
