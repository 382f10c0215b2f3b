// The terminus nodes of the relations-browser graph: the node body and its name rule, relation id
// sets, keyed data-management flags and debug ids, the elements of each kind, the feature of a
// geometry target, the part type of a part record, and the nodes the query factory makes.
#include <gtest/gtest.h>
#include <kora/assy.h>
#include <kora/assy_linkra_qv.h>
#include <kora/error.h>
#include <kora/exp.h>
#include <kora/features.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/part_structure.h>
#include <kora/refset.h>
#include <kora/sm.h>
#include <kora/tag.h>
#include <links_graph.h>
#include <links_query_utils.h>
#include <links_relation_records.h>
#include <links_xml_ids.h>

#include <memory>
#include <string>

namespace {

using namespace Kora::Assy::Linkra;

// The value of the attribute in the XML, or "<none>".
std::string Attr(const std::string& xml, const std::string& name) {
  // The line break and the space belong to the key: without them a search for "name" would also
  // stop inside "user_name". With them, only an attribute on a line of its own can match.
  const std::string key = "\n " + name + "=\"";
  const size_t at = xml.find(key);
  if (at == std::string::npos) return "<none>";
  const size_t start = at + key.size();
  // The value is everything up to the next quote and stays escaped as written, so tests compare
  // against text such as "A&amp;B ". The first match wins, which is the outer element because it
  // comes before the nested "ObjectId".
  return xml.substr(start, xml.find('"', start) - start);
}

// The node body of a node with nothing set but its kind and id.
std::string PlainBody(uint32_t id, const char* derived) {
  // Attributes that are not set, such as the icon, the names and the id sets, are left out, while
  // the owning part and the flags are written with "0" and "false". The text ends with ">" because
  // "derivedType" is the last attribute: a test puts the kind's own attributes in front and the
  // end tag behind.
  return "\n id=\"" + std::to_string(id) +
         "\"\n owningPart=\"0\"\n childRelationsComplete=\"false\"\n parentRelationsComplete=\"false\"\n"
         " isProdInt=\"false\"\n partRelationsComplete=\"false\"\n derivedType=\"" +
         derived + "\">";
}

// A node whose kind is outside the table, and the protected operations of a geometry target.
class OddNode : public QvTerminusObject {
 public:
  // The kind's element is the base class body wrapped by Element, here with "Odd" as the name to
  // use when the caller passes none.
  QueryString GetXml(const char* name) const override { return Element(name, "Odd", QvTerminusObject::GetXml()); }
  ASSY_LINKRA_derived_class_types_t GetDerivedClassType() const override {
    return static_cast<ASSY_LINKRA_derived_class_types_t>(9);
  }
};

// Only a derived class may call the protected lookup, so the feature test builds this class where
// it would otherwise use a plain geometry target.
class ProbeTarget : public QvGeomTargetObject {
 public:
  tag_t Feature() { return GetFeatureFromTag(); }
};

// Each test starts with one open part whose file is "/w/bracket.prt". That spec is also the key
// under which the tracker hands out ids, so tests must repeat it exactly to get the same id back.
class GraphTerminusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    part_ = PART_create("bracket", PART_UNITS_MM);
    PART_set_filename_of_part(part_, "/w/bracket.prt");
  }
  // Closes the parts a test created itself as well as the bracket, so none is still open when the
  // next test starts. The id tracker is not reset here, so ids taken in one test remain known in
  // later ones and no test may rely on a fixed number from it.
  void TearDown() override {
    for (tag_t p : PART_ask_parts()) PART_close(p);
  }
  // Each call makes a new record for the same part and spec. The tests pass it straight to
  // SetOwningPart and never delete it.
  QvPart* Bracket() const { return new QvPart(QvId(part_, "/w/bracket.prt"), NULL_TAG); }

  tag_t part_ = NULL_TAG;
};

// Sets nearly everything a geometry target can carry and compares the whole text, so a changed
// order, a missing line break or a new attribute fails here even where the single-attribute tests
// still pass.
TEST_F(GraphTerminusTest, AGeometryTargetWritesItsAttributesThenTheBodyAndItsObjectId) {
  QvGeomTargetObject node;
  node.SetOwningPart(Bracket());
  const uint32_t part_id = node.GetOwningPart()->GetXmlId();
  // The id of an object is keyed by the spec of its part together with its handle, so the same
  // pair always leads back to the same id.
  node.SetXmlId(XmlIdTracker::GetQvTerminusObjectXmlId("/w/bracket.prt", "h:face"));
  node.SetQvId(QvId(NULL_TAG, "h:face"));
  node.SetIconFileSpec("face<1>");
  node.SetContextAssembly("asm & co");
  node.SetPositionType(ASSY_LINKRA_RELATION_POSITION_DEPENDENT);
  // The ids go in unsorted on purpose: 12, 5, 40 must come out as "5 12 40", in ascending number
  // order and not in the order of adding.
  for (int id : {12, 5, 40}) node.AddPartRelationId(id);
  // Source ids are written as "parentRelations" and target ids as "childRelations", so 7 must
  // appear under the first and 9 under the second.
  node.AddSourceObjRelId(7);
  node.AddTargetObjRelId(9);
  node.SetParentObjRelsComplete(true);
  // The quoted part becomes the user name and the rest the display name. The flag set next appends
  // the mark, which turns "Linked Face " into "Linked Face (PIO)".
  node.SetName("Linked Face \"my face\"");
  node.SetReferencesAllProductInterfacesDirectly(true);
  // Only the id of the referenced node reaches the text, as refObject="77". That also needs an
  // owning part that is fully loaded, which the bracket is here.
  auto* referenced = new QvSourceObject();
  referenced->SetXmlId(77);
  node.SetQvObj(referenced);

  // Ids are the tracker's, shared by the whole process: compare with the ones this test took.
  EXPECT_NE(part_id, 0u);
  EXPECT_EQ(part_id, XmlIdTracker::GetQvPartXmlId("/w/bracket.prt"));
  // The attributes special to the kind come first, then the shared body, then the object id as a
  // nested element. Only the two tracker ids are computed; everything else is literal.
  const std::string expected =
      "\n<GeomTargetObject"
      "\n assemblyContext=\"asm &amp; co\""
      "\n isPositionIndependent=\"false\""
      "\n refObject=\"77\""
      "\n id=\"" + std::to_string(node.GetXmlId()) + "\""
      "\n owningPart=\"" + std::to_string(part_id) + "\""
      "\n icon=\"face&lt;1&gt;\""
      "\n childRelationsComplete=\"false\""
      "\n parentRelationsComplete=\"true\""
      "\n isProdInt=\"false\""
      "\n partRelationsComplete=\"false\""
      "\n sourcePartRelations=\"5 12 40\""
      "\n parentRelations=\"7\""
      "\n childRelations=\"9\""
      "\n name=\"Linked Face (PIO)\""
      "\n user_name=\"my face\""
      "\n derivedType=\"geom_target\">"
      "\n<ObjectId"
      "\n spec=\"h:face\"/>"
      "</GeomTargetObject>";
  EXPECT_EQ(std::string(node.GetXml(nullptr)), expected);
  // The caller's element name replaces the default one at both ends.
  const std::string named(node.GetXml("Target"));
  // Searching backwards from position 0 can only match at the very start, so this is a test for a
  // prefix.
  EXPECT_EQ(named.rfind("\n<Target\n", 0), 0u);
  // The end tag "</Target>" is nine characters long, which is where the 9 comes from.
  EXPECT_EQ(named.substr(named.size() - 9), "</Target>");
}

TEST_F(GraphTerminusTest, TheNameRuleSplitsDisplayAndUserNamesAndMarksDirectReferences) {
  struct Case {
    const char* stored;
    bool references_all;
    const char* name;
    const char* user_name;
  };
  // The text before the first quote is the display name and the text inside the quotes the user
  // name. The mark is added when the flag is set or when the stored text holds it anywhere: "Face
  // "mine(PIO)"" gives "Face " plus "(PIO)" with the flag off. It is not added twice, and an empty
  // display name gets none, so a name made only of a quoted part writes no "name" at all. A
  // missing or empty quoted part writes no "user_name".
  const Case cases[] = {
      {"Face", true, "Face(PIO)", "<none>"},
      {"Face(PIO)", true, "Face(PIO)", "<none>"},
      {"Face \"mine\"", false, "Face ", "mine"},
      {"Face(PIO) \"mine\"", false, "Face(PIO) ", "mine"},
      {"Face \"mine(PIO)\"", false, "Face (PIO)", "mine(PIO)"},
      {"\"mine\"", true, "<none>", "mine"},
      {"Face \"\"", false, "Face ", "<none>"},
      {"Face \"", false, "Face ", "<none>"},
      {"A&B \"<u>\"", false, "A&amp;B ", "&lt;u&gt;"},
      {"", true, "<none>", "<none>"},
  };
  for (const Case& c : cases) {
    QvPmiSourceObject node;
    node.SetQvId(QvId(NULL_TAG, "h:x"));
    node.SetName(c.stored);
    node.SetReferencesAllProductInterfacesDirectly(c.references_all);
    const std::string xml(node.GetXml(nullptr));
    EXPECT_EQ(Attr(xml, "name"), c.name) << c.stored;
    EXPECT_EQ(Attr(xml, "user_name"), c.user_name) << c.stored;
  }

  // An object that is an unloaded stub is named by the unknown-value text alone.
  const tag_t stub = TAG_ask_tag_of_pointer(OM_create_stub(part_));
  QvPmiSourceObject node;
  node.SetQvId(QvId(stub, "h:x"));
  node.SetName("Face \"mine\"");
  const std::string xml(node.GetXml(nullptr));
  EXPECT_EQ(Attr(xml, "name"), "--------------");
  EXPECT_EQ(Attr(xml, "user_name"), "<none>");
}

TEST_F(GraphTerminusTest, IconsKindsAndObjectIdsFollowTheWritingRules) {
  struct Case {
    const char* icon;
    const char* written;
  };
  // The word "blank" means no icon, just as an empty text does. The comparison respects case, so
  // "Blank" is written like any other icon name.
  for (const Case& c : {Case{"blank", "<none>"}, Case{"", "<none>"}, Case{"Blank", "Blank"}}) {
    QvPmiSourceObject node;
    node.SetIconFileSpec(c.icon);
    EXPECT_EQ(Attr(std::string(node.GetXml(nullptr)), "icon"), c.written) << c.icon;
  }
  // A kind the table does not know must still give a complete element, with the unknown-value text
  // in place of the kind's name.
  OddNode odd;
  EXPECT_EQ(Attr(std::string(odd.GetXml(nullptr)), "derivedType"), "--------------");
  // No spec: the start tag closes with no "ObjectId" element.
  QvPmiSourceObject plain;
  // Only the id is set, so the rest of the text must equal the plain body. This also pins down
  // that body as the base for the tests that use PlainBody further on.
  plain.SetXmlId(4);
  EXPECT_EQ(std::string(plain.GetXml(nullptr)),
            "\n<PmiSourceObject" + PlainBody(4, "pmi_source") + "</PmiSourceObject>");
}

// Follows one node through adding, removing and replacing ids. The steps build on each other,
// because an id that was replaced once is remembered by the node, so their order must be kept.
TEST_F(GraphTerminusTest, RelationIdSetsKeepReplacedIdsOutAndClearCompletenessOnRemoval) {
  QvSourceObject node;
  node.SetParentObjRelsComplete(true);
  node.SetChildObjRelsComplete(true);
  node.AddSourceObjRelId(3);
  // Adding the same id twice leaves one entry: the single replacement below is enough to empty the
  // set.
  node.AddSourceObjRelId(3);
  node.AddTargetObjRelId(8);

  // Removing an id that is not in the set changes nothing, so the completeness flag stays on. Only
  // the removal of 8, which is there, turns it off.
  node.RemoveTargetObjRelId(99);
  EXPECT_TRUE(node.GetChildObjRelsComplete());
  node.RemoveTargetObjRelId(8);
  EXPECT_FALSE(node.GetChildObjRelsComplete());
  EXPECT_TRUE(node.GetTargetObjRelIds().empty());

  // Replacing by 0 takes 3 out and puts nothing in. The node remembers 3 as replaced, which is why
  // the later attempt to add it again leaves the set empty.
  node.ReplaceSourceObjRelId(3, 0);
  EXPECT_TRUE(node.GetSourceObjRelIds().empty());
  EXPECT_TRUE(node.GetParentObjRelsComplete());  // replacing is no removal
  node.AddSourceObjRelId(3);
  EXPECT_TRUE(node.GetSourceObjRelIds().empty());
  node.AddSourceObjRelId(6);
  node.ReplaceSourceObjRelId(6, 3);  // the new id goes in without the replaced-id test
  EXPECT_EQ(node.GetSourceObjRelIds(), (XmlIdSet{3}));
  // 42 is not in the set, so there is nothing to replace and 5 must not slip in as a new entry.
  node.ReplaceSourceObjRelId(42, 5);
  EXPECT_EQ(node.GetSourceObjRelIds(), (XmlIdSet{3}));
  // Real removal clears the flag on the parent side too, unlike the replacements above, which left
  // it on.
  node.RemoveSourceObjRelId(3);
  EXPECT_FALSE(node.GetParentObjRelsComplete());
}

// The found output tells a filed "false" from no entry at all. Both return false, so a caller that
// needs the difference has to look at it.
TEST_F(GraphTerminusTest, KeyedDataManagementFlagsFallBackToTheSingleFlagOnlyWithoutKeys) {
  QvSourceObject node;
  bool found = true;
  // One empty key is enough to make this the single flag without keys. Asking with no keys then
  // returns true but reports found as false, since no keyed entry answered.
  node.SetIsQjOutOfDate(true, "", "k2");
  EXPECT_TRUE(node.IsQjOutOfDate("", "", &found));
  EXPECT_FALSE(found);
  // With both keys given, the single flag is not consulted even though it is true: the answer is
  // false and not found.
  EXPECT_FALSE(node.IsQjOutOfDate("k1", "k2", &found));
  EXPECT_FALSE(found);
  node.SetIsQjOutOfDate(false, "k1", "k2");
  EXPECT_FALSE(node.IsQjOutOfDate("k1", "k2", &found));
  EXPECT_TRUE(found);
  // An entry matches only when both keys match. Sharing "k1" with the filed pair is not enough.
  EXPECT_FALSE(node.IsQjOutOfDate("k1", "other", &found));
  EXPECT_FALSE(found);

  // The checksum flags follow the same two-key rule. A null second key counts as missing, so the
  // entry just filed for "k1" and "k2" does not answer the last question.
  node.SetChecksumUsedForQjOutOfDate(true, "k1", "k2");
  EXPECT_TRUE(node.GetChecksumUsedForQjOutOfDate("k1", "k2", &found));
  EXPECT_TRUE(found);
  EXPECT_FALSE(node.GetChecksumUsedForQjOutOfDate("k1", nullptr, &found));
}

// The node holds four kinds of id, its own, its part's, an object relation's and a part
// relation's, and each must be exchanged for its debug id in one call.
TEST_F(GraphTerminusTest, DebugConversionRenumbersEveryIdOnce) {
  QvSourceObject node;
  node.SetOwningPart(Bracket());
  const uint32_t part_id = node.GetOwningPart()->GetXmlId();
  const uint32_t own = XmlIdTracker::GetQvTerminusObjectXmlId("/w/bracket.prt", "h:b");
  const uint32_t edge =
      XmlIdTracker::GetQvTerminusObjectRelationXmlId("/w/bracket.prt", "h:a", "/w/bracket.prt", "h:b");
  const uint32_t relation = XmlIdTracker::GetQvPartRelationXmlId("/w/plate.prt", "/w/bracket.prt");
  node.SetXmlId(own);
  node.AddSourceObjRelId(static_cast<int>(edge));
  node.AddPartRelationId(static_cast<int>(relation));
  node.AddPartRelationId(999);  // never given: no debug id
  // Debug ids are made for the ids given so far, so this has to come after the tracker calls above
  // and before the node is converted.
  XmlIdTracker::GenerateDebugXmlIds();

  node.ConvertToDebugXml();
  EXPECT_EQ(node.GetXmlId(), XmlIdTracker::GetDebugXmlIdFromXmlId(own));
  EXPECT_EQ(node.GetOwningPart()->GetXmlId(), XmlIdTracker::GetDebugXmlIdFromXmlId(part_id));
  EXPECT_EQ(node.GetSourceObjRelIds(), (XmlIdSet{static_cast<int>(XmlIdTracker::GetDebugXmlIdFromXmlId(edge))}));
  // An id the tracker does not know turns into 0. The set {relation, 999} therefore becomes {0,
  // debug id of the relation}.
  EXPECT_EQ(node.GetPartRelationIds(), (XmlIdSet{0, static_cast<int>(XmlIdTracker::GetDebugXmlIdFromXmlId(relation))}));
  const uint32_t converted = node.GetXmlId();
  // A second call must leave the ids as they are. If it converted again, it would look up a debug
  // id as though it were an ordinary one and lose the right number.
  node.ConvertToDebugXml();
  EXPECT_EQ(node.GetXmlId(), converted);
  EXPECT_EQ(node.GetOwningPart()->GetXmlId(), XmlIdTracker::GetDebugXmlIdFromXmlId(part_id));
}

TEST_F(GraphTerminusTest, ANodeWithoutOwningPartConvertsAndWritesWithoutItsInterfaceId) {
  // The part record is what keys the interface id and what the conversion renumbers: without it
  // the node still writes and converts, with no part id and no interface id.
  QvSourceObject node;
  // The node knows that it is a product interface, so "isProdInt" is true, but the interface id is
  // looked up by part spec and key. Without a part record that attribute is left out.
  node.SetProductInterface("h:interface", 31);
  node.SetXmlId(XmlIdTracker::GetGenericNodeXmlId("n"));
  std::string xml(node.GetXml(nullptr));
  EXPECT_EQ(Attr(xml, "isProdInt"), "true");
  EXPECT_EQ(Attr(xml, "productInterface"), "<none>");
  EXPECT_EQ(Attr(xml, "owningPart"), "0");
  const uint32_t id = node.GetXmlId();
  XmlIdTracker::GenerateDebugXmlIds();
  node.ConvertToDebugXml();
  // Unknown ids convert to 0, so this check makes sure that the equality after it does not merely
  // compare two zeros.
  EXPECT_NE(node.GetXmlId(), 0u);
  EXPECT_EQ(node.GetXmlId(), XmlIdTracker::GetDebugXmlIdFromXmlId(id));

  // With the record, the interface id is the tracker's for the part's spec and the key.
  node.SetOwningPart(Bracket());
  xml = node.GetXml(nullptr);
  EXPECT_EQ(Attr(xml, "productInterface"),
            std::to_string(XmlIdTracker::GetQvProductInterfaceXmlId("/w/bracket.prt", "h:interface")));
}

// The nodes have no id and no owning part, so each body is PlainBody(0, kind) and any difference
// comes from the attributes of the kind itself.
TEST_F(GraphTerminusTest, EachKindWritesItsOwnAttributesInFrontOfTheBody) {
  // The formula is left unset on purpose. This kind still writes it, as the unknown-value text,
  // while other unset values are dropped from the element.
  QvExpSourceObject exp_source;
  exp_source.SetUnits("mm");
  QvExpTargetObject exp_target;
  exp_target.SetValue("5");
  exp_target.SetIsOverriding(true);
  QvSourceObject source;
  source.SetDefiningFeatures("Extrude(1)");
  QvPmiTargetObject pmi_target;
  pmi_target.SetParentPartName("plate");
  QvGeomTargetObject independent;
  independent.SetPositionType(ASSY_LINKRA_RELATION_POSITION_INDEPENDENT);
  // The position type has three outcomes: independent writes "true", dependent writes "false", and
  // a node where it was never set writes no attribute.
  QvGeomTargetObject unset;

  struct Case {
    const QvTerminusObject* node;
    std::string expected;
  };
  // The table holds pointers to the nodes declared above, so they must stay alive until the loop
  // is done. The call goes through the base class, which also checks that each kind overrides
  // GetXml.
  const Case cases[] = {
      {&exp_source, "\n<ExpSourceObject\n formula=\"--------------\"\n unit=\"mm\"" + PlainBody(0, "exp_source") +
                        "</ExpSourceObject>"},
      {&exp_target,
       "\n<ExpTargetObject\n value=\"5\"\n overriding=\"true\"" + PlainBody(0, "exp_target") + "</ExpTargetObject>"},
      {&source, "\n<SourceObject\n definingFeatures=\"Extrude(1)\"" + PlainBody(0, "source") + "</SourceObject>"},
      {&pmi_target,
       "\n<PmiTargetObject\n parentPartName=\"plate\"" + PlainBody(0, "pmi_target") + "</PmiTargetObject>"},
      {&independent,
       "\n<GeomTargetObject\n isPositionIndependent=\"true\"" + PlainBody(0, "geom_target") + "</GeomTargetObject>"},
      {&unset, "\n<GeomTargetObject" + PlainBody(0, "geom_target") + "</GeomTargetObject>"},
  };
  for (const Case& c : cases) EXPECT_EQ(std::string(c.node->GetXml(nullptr)), c.expected);
}

// A geometry target can stand for another node. Questions about the product interface then go to
// that node, while the part spec for the interface id is still the target's.
TEST_F(GraphTerminusTest, AGeometryTargetRefersToItsObjectOnlyInAFullyLoadedPart) {
  QvGeomTargetObject target;
  target.SetOwningPart(Bracket());
  auto* referenced = new QvSourceObject();
  referenced->SetXmlId(12);
  referenced->SetProductInterface("h:pi", 55);
  target.SetQvObj(referenced);
  // Set last and with different values, so that the answers below show the target's own interface
  // neither wins over the referenced node's nor replaces it.
  target.SetProductInterface("h:own", 66);

  std::string xml(target.GetXml(nullptr));
  EXPECT_EQ(Attr(xml, "refObject"), "12");
  // Product-interface answers come from the referenced node.
  EXPECT_EQ(Attr(xml, "isProdInt"), "true");
  EXPECT_EQ(Attr(xml, "productInterface"),
            std::to_string(XmlIdTracker::GetQvProductInterfaceXmlId("/w/bracket.prt", "h:pi")));
  const char* key = nullptr;
  tag_t tag = NULL_TAG;
  // Both outputs come from the referenced node, key "h:pi" and tag 55, and not "h:own" and 66.
  target.GetProductInterface(&key, &tag);
  EXPECT_STREQ(key, "h:pi");
  EXPECT_EQ(tag, 55u);

  // The same node is written again with nothing changed but the load state, so the load state must
  // be read when the text is made and not when the reference is set.
  PART_set_fully_loaded(part_, false);
  xml = target.GetXml(nullptr);
  EXPECT_EQ(Attr(xml, "refObject"), "<none>");
}

TEST_F(GraphTerminusTest, ABrokenLinkJoinsItsLostSourcesAndIgnoresDataManagementSetters) {
  struct Case {
    std::vector<std::pair<const char*, const char*>> sources;
    const char* parts;
    const char* objects;
  };
  // Parts are joined by ", " and objects by "; ". A part that repeats is written once, so three
  // objects of "A" give "A" and "X; Y; Z". A missing name becomes the unknown-value text, and a
  // source with neither name is dropped, which leaves just "A" and "X" in the last row.
  const Case cases[] = {
      {{{"A", "X"}, {"A", "Y"}, {"A", "Z"}}, "A", "X; Y; Z"},
      {{{"A", "X"}, {"B", "Y"}}, "A, B", "X; Y"},
      {{}, "--------------", "--------------"},
      {{{nullptr, "X"}, {"B", nullptr}}, "--------------, B", "X; --------------"},
      {{{"", "X"}, {"", "Y"}}, "--------------", "X; Y"},  // an empty part name keeps the objects apart
      {{{nullptr, nullptr}, {"A", "X"}}, "A", "X"},
  };
  for (const Case& c : cases) {
    QvBrokenLink link;
    for (const auto& [part, object] : c.sources) link.AddSourceName(part, object);
    const std::string xml(link.GetXml(nullptr));
    EXPECT_EQ(Attr(xml, "sourcePartName"), c.parts);
    EXPECT_EQ(Attr(xml, "sourceObjectName"), c.objects);
  }

  // State and reason are kept by a broken link. The delay, out-of-date and data-management setters
  // are accepted but have no effect, so the getters below must still give their defaults.
  QvBrokenLink link;
  link.SetState(ASSY_LINKRA_STATE_NEWLY_BROKEN);
  link.SetReason("source deleted");
  link.SetIsDelayed(true);
  link.SetIsOutOfDate(true);
  link.SetQjState(ASSY_LINKRA_STATE_ACTIVE);
  link.SetQjReason("x");
  link.SetIsQjOutOfDate(true, "", "");
  link.SetChecksumUsedForQjOutOfDate(true, "", "");
  EXPECT_FALSE(link.IsDelayed());
  EXPECT_FALSE(link.IsOutOfDate());
  EXPECT_EQ(link.GetQjState(), ASSY_LINKRA_STATE_UNKNOWN);
  EXPECT_STREQ(link.GetQjReason(), "");
  // The found output is optional here: null is passed for it.
  EXPECT_FALSE(link.IsQjOutOfDate("", "", nullptr));
  EXPECT_FALSE(link.GetChecksumUsedForQjOutOfDate("", "", nullptr));
  const std::string xml(link.GetXml(nullptr));
  EXPECT_EQ(xml.rfind("\n<BrokenLink\n statusReason=\"source deleted\"\n isNewlyBroken=\"true\"", 0), 0u);
  EXPECT_EQ(Attr(xml, "derivedType"), "broken_geom_target");
}

TEST_F(GraphTerminusTest, TheFeatureOfAGeometryTargetIsTheFeatureThatMadeItsObject) {
  // An expression serves as the object here because it is quick to create. What matters for the
  // lookup is only whether a feature lists it among the objects it made.
  const tag_t body = EXP_create_number_expression(part_, "body=1", {});
  const tag_t loose = EXP_create_number_expression(part_, "loose=1", {});
  const tag_t maker = FREC_create_feature(part_, "Extrude(1)", {body});
  struct Case {
    const char* what;
    tag_t object;
    tag_t feature;
  };
  // A feature is its own answer, and an object that no feature made is returned unchanged. A
  // result that is not null is therefore no proof that the tag is a feature.
  const Case cases[] = {
      {"a feature", maker, maker},
      {"an object a feature made", body, maker},
      {"an object no feature made", loose, loose},
      {"no object", NULL_TAG, NULL_TAG},
  };
  for (const Case& c : cases) {
    ProbeTarget target;
    target.SetQvId(QvId(c.object, "h"));
    EXPECT_EQ(target.Feature(), c.feature) << c.what;
  }
  // Without feature data the result is null even for an object a feature did make. It does not
  // fall back to the object itself, as it does for the loose expression above.
  PART_set_fully_loaded(part_, false);  // no feature data
  ProbeTarget target;
  target.SetQvId(QvId(body, "h"));
  EXPECT_EQ(target.Feature(), NULL_TAG);
}

TEST_F(GraphTerminusTest, ThePartTypeTellsPiecePartsFromAssembliesAndFindsTheirSource) {
  const tag_t assembly = PART_create("assembly", PART_UNITS_MM);
  PART_set_filename_of_part(assembly, "/w/assembly.prt");
  // Having a component is what makes this part an assembly; the bracket and the plain part have
  // none.
  ASSY_create_component(assembly, part_, "bracket", nullptr, nullptr);
  const tag_t plain = PART_create("plain", PART_UNITS_MM);
  PART_set_filename_of_part(plain, "/w/plain.prt");
  // Only the bracket and the assembly get the "MODEL" set. The plain part goes without one, so the
  // two piece parts in the table differ in nothing else that counts.
  OCC_create_ref_set(part_, "MODEL");
  OCC_create_ref_set(assembly, "MODEL");

  struct Case {
    const char* what;
    tag_t tag;
    const char* spec;
    ASSY_LINKRA_part_types_t type;
  };
  const Case cases[] = {
      {"no tag, no spec", NULL_TAG, "", ASSY_LINKRA_NO_PART},
      {"no tag, a spec of no part", NULL_TAG, "/w/none.prt", ASSY_LINKRA_NO_PART},
      {"a piece part without a model set", plain, "/w/plain.prt", ASSY_LINKRA_PIECE_PART},
      {"a piece part with one", part_, "/w/bracket.prt", ASSY_LINKRA_PIECE_PART_WITH_REF_SET_SOURCE},
      {"an assembly with one", assembly, "/w/assembly.prt", ASSY_LINKRA_ASSEMBLY_PART_WITH_REF_SET_SOURCE},
      // Found by its spec, the record itself names no loaded part: no source is asked for.
      {"no tag, the spec of an assembly", NULL_TAG, "/w/assembly.prt", ASSY_LINKRA_ASSEMBLY_PART},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(QueryUtils::GetPartType(QvPart(QvId(c.tag, c.spec), NULL_TAG)), c.type) << c.what;
  }
  // The reference set still exists, but it is not taken as a source while the part is not fully
  // loaded, so the bracket falls back to a simple piece part.
  PART_set_fully_loaded(part_, false);
  EXPECT_EQ(QueryUtils::GetPartType(QvPart(QvId(part_, "/w/bracket.prt"), NULL_TAG)), ASSY_LINKRA_PIECE_PART);
}

TEST_F(GraphTerminusTest, TheFactoryMakesTheTargetNodeTheRelationCallsFor) {
  struct Case {
    const char* type;
    uint32_t status;
    ASSY_LINKRA_derived_class_types_t kind;
    ASSY_LINKRA_terminus_states_types_t state;
    ASSY_LINKRA_terminus_types_t link_type;
  };
  // The relation type picks the kind of node and the status its state. A broken status also
  // changes the kind, from a geometry target to a broken one, while the link type stays position
  // independent.
  const Case cases[] = {
      {"Linkra Link", ASSY_LINKRA_STATUS_UP_TO_DATE, ASSY_LINKRA_GEOM_TARGET_OBJECT, ASSY_LINKRA_STATE_ACTIVE,
       ASSY_LINKRA_TYPE_POSITION_INDEPENDENT},
      {"Linkra Link", ASSY_LINKRA_STATUS_BROKEN, ASSY_LINKRA_BROKEN_GEOM_TARGET, ASSY_LINKRA_STATE_BROKEN,
       ASSY_LINKRA_TYPE_POSITION_INDEPENDENT},
      {"Inter-Part Expression", ASSY_LINKRA_STATUS_UP_TO_DATE, ASSY_LINKRA_EXP_TARGET_OBJECT, ASSY_LINKRA_STATE_ACTIVE,
       ASSY_LINKRA_TYPE_EXPRESSION},
      {"PMI", ASSY_LINKRA_STATUS_SUPPRESSED, ASSY_LINKRA_PMI_TARGET_OBJECT, ASSY_LINKRA_STATE_SUPPRESSED,
       ASSY_LINKRA_TYPE_PMI},
  };
  for (const Case& c : cases) {
    InfoPartEntityRelation relation;
    relation.SetPartSpec("/w/bracket.prt");
    relation.SetPartEntitySpec("h:link");
    relation.SetRelationType(c.type);
    relation.SetTransientStatus(c.status);
    relation.AddAttribute("Name", "Link One");
    // Every row gets this attribute, but it decides the type only for "Linkra Link". The
    // expression and PMI rows keep the type that follows from their relation.
    relation.AddAttribute("Interpart_Link_Type", "Position Independent");
    // The factory hands the node over to the caller, so it goes into an owning pointer at once.
    std::unique_ptr<QvTerminusObject> node(QueryFactory::AllocateTargetTerminus(nullptr, relation));
    // Stops the test here on null, since every line below uses the node.
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->GetDerivedClassType(), c.kind) << c.type;
    EXPECT_EQ(node->GetState(), c.state) << c.type;
    EXPECT_EQ(node->GetType(), c.link_type) << c.type;
    EXPECT_EQ(node->GetXmlId(), XmlIdTracker::GetQvTerminusObjectXmlId("/w/bracket.prt", "h:link"));
    EXPECT_STREQ(node->GetQvId()->GetSpec(), "h:link");
    EXPECT_STREQ(node->GetName(), "Link One");
    EXPECT_EQ(node->GetOwningPart()->GetXmlId(), XmlIdTracker::GetQvPartXmlId("/w/bracket.prt"));
  }
}

TEST_F(GraphTerminusTest, TheFactoryMakesSourceNodesOfASetAndOfATag) {
  // No plate part is open in this test. The node is built from the spec, handle and name in the
  // record alone.
  InfoPartEntityRelationSet set;
  set.SetSourcePartSpec("/w/plate.prt");
  set.SetSourceHandle("h:source");
  set.AddAttribute("Name", "Source Body");
  std::unique_ptr<QvTerminusObject> of_set(QueryFactory::AllocateSourceTerminus(nullptr, set));
  EXPECT_EQ(of_set->GetDerivedClassType(), ASSY_LINKRA_SOURCE_OBJECT);
  EXPECT_EQ(of_set->GetXmlId(), XmlIdTracker::GetQvTerminusObjectXmlId("/w/plate.prt", "h:source"));
  EXPECT_STREQ(of_set->GetQvId()->GetSpec(), "h:source");

  const tag_t feature = FREC_create_feature(part_, "Extrude(2)", {});
  // From a tag, the factory has to find everything itself: the name comes from the feature and the
  // owning part is the part that holds it.
  std::unique_ptr<QvTerminusObject> of_tag(QueryFactory::AllocateSourceTerminus(nullptr, feature, false));
  EXPECT_EQ(of_tag->GetQvId()->GetTag(), feature);
  EXPECT_STREQ(of_tag->GetName(), "Extrude(2)");
  EXPECT_EQ(of_tag->GetOwningPart()->GetQvId().GetTag(), part_);
  EXPECT_NE(of_tag->GetXmlId(), 0u);
  // The handle is produced by the factory and not known beforehand, so the test reads it back from
  // the node and checks that the id was taken for exactly that handle and the bracket's spec.
  EXPECT_EQ(of_tag->GetXmlId(), XmlIdTracker::GetQvTerminusObjectXmlId("/w/bracket.prt", of_tag->GetQvId()->GetSpec()));
}

}  // namespace
