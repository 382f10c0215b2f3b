// Link information text: the key-value blocks of geometry links and inter-part expressions, the
// parent part and object lists of relation sets, and the names of source objects and of the
// product interfaces behind link sources.
#include <gtest/gtest.h>
#include <kora/bref.h>
#include <kora/feature_parms.h>
#include <kora/features.h>
#include <kora/ip_links.h>
#include <kora/legacy_errors.h>
#include <kora/link_contexts.h>
#include <kora/linked_features.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/part_structure.h>
#include <kora/sm.h>
#include <links_info_utils.h>
#include <links_prodint.h>
#include <links_relation_records.h>
#include <support/solids_fixture.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace Kora::Assy::Linkra;

// Copies an SM-allocated text into a std::string and then frees the original, so an expectation
// can use a text-returning call inline without leaking. The copy has to come before the free. Null
// reads as "<null>", which keeps a null result distinct from an empty text. The text passed in
// must be owned by the caller, since it is gone afterwards.
std::string Take(char* text) {
  std::string out = text == nullptr ? "<null>" : text;
  SM_free(text);
  return out;
}

// Interfaces of the test: members of a part's interface set, and interface objects with name,
// status and defining feature.
class TestInterfaces : public ProductInterfaceServices {
 public:
  bool PartHasInterfaceSet(tag_t) const override { return true; }
  // The part argument is ignored: an object in members counts as published whichever part is asked
  // about, so a test only has to insert the tag.
  bool InterfaceSetContains(tag_t, tag_t object) const override { return members.count(object) != 0; }
  // The pointer leads into the string held by names, so it is valid only while that entry is
  // neither changed nor erased. A tag without an entry yields null, which the unnamed-interface
  // check relies on.
  const char* AskTagName(tag_t object) const override {
    return names.count(object) != 0 ? names.at(object).c_str() : nullptr;
  }
  int GetStatus(tag_t object) const override { return statuses.count(object) ? statuses.at(object) : 0; }
  // Unless silenced, the text comes from the base class, so an expected text such as "Suppressed"
  // is the library's own wording and not one set up here.
  const char* GetStatusString(tag_t object) const override {
    return silent_status ? nullptr : ProductInterfaceServices::GetStatusString(object);
  }
  // Unlike AskTagName, this hands out a fresh SM copy on each call, which the receiver has to
  // free. Null stands for an interface without a defining feature.
  char* GetDefiningFeatureName(tag_t object) const override {
    return defining.count(object) ? SM_string_copy(defining.at(object).c_str()) : nullptr;
  }
  std::set<tag_t> members;
  std::map<tag_t, std::string> names;
  std::map<tag_t, int> statuses;
  std::map<tag_t, std::string> defining;
  bool silent_status = false;
};

// Runs each test with two open parts, A and target. Part B is named in several relation sets but
// never created, which is why it shows as "(not loaded)" in the expected lists.
class InfoLinkTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    part_a_ = PART_create("A", PART_UNITS_MM);
    PART_set_filename_of_part(part_a_, "/work/parts/A.prt");
    target_ = PART_create("target", PART_UNITS_MM);
    PART_set_filename_of_part(target_, "/work/parts/target.prt");
    RegisterProductInterfaceServices(&interfaces_);
  }
  // The interfaces are registered by address and die with the fixture, so they are unregistered
  // here while the object still exists. Translations, link contexts and link state are held
  // outside the fixture and would otherwise carry over into the next test.
  void TearDown() override {
    RegisterProductInterfaceServices(nullptr);
    for (InfoRelationSet* set : sets_) delete set;
    NAT_clear_translations();
    LINK_CONTEXTS_reset();
    IP_reset();
    for (tag_t part : PART_ask_parts()) PART_close(part);
  }
  // A part-entity set of the source part spec naming its object; kept for deletion.
  InfoPartEntityRelationSet* Set(const char* spec, const char* object, bool pio = false,
                                 const char* defining = nullptr) {
    auto* set = new InfoPartEntityRelationSet();
    set->SetSourcePartSpec(spec);
    set->AddAttribute("Name", object);
    // The attribute is added only when a defining feature is given, so a set without one lacks the
    // attribute and does not hold an empty text.
    if (defining != nullptr) set->AddAttribute("Defining_Feature", defining);
    set->SetIsPIO(pio);
    sets_.push_back(set);
    return set;
  }
  // One call produces both lists: the objects are its return value and the parts arrive through
  // the pointer argument. The call therefore needs its own statement before parts is read. The
  // returned pair has the parts first and the objects second.
  std::pair<std::string, std::string> ParentNames(bool translate = false) {
    char* parts = nullptr;
    std::string objects = Take(InfoUtils::GetParentPartAndObjectNames(sets_, &parts, translate));
    return {Take(parts), objects};
  }

  TestInterfaces interfaces_;
  // Holds owning raw pointers. TearDown deletes whatever is still in here, so a test that deletes
  // sets itself must also clear the vector.
  RelationSetVector sets_;
  tag_t part_a_ = NULL_TAG;
  tag_t target_ = NULL_TAG;
};

// Apostrophes are dropped from names on their way into the block: "tar'get.prt" becomes "target",
// and the time stamp "BLOCK'(2)" becomes "BLOCK(2)". The interface marker after the feature name
// comes from the feature's tag being in members.
TEST_F(InfoLinkTextTest, LinkInfoBlockIsByteExact) {
  const tag_t feature = FREC_create_feature(target_, "LINKED_BODY");
  interfaces_.members.insert(feature);  // the feature stands for its own body, which is published
  InfoPartEntityRelation relation;
  relation.SetRelationType("Linkra Link");
  relation.SetPartSpec("/work/parts/tar'get.prt");
  relation.SetPartEntityTag(feature);
  relation.AddAttribute("Name", "LINKED'_BODY(3)");
  relation.AddAttribute("Interpart_Link_Type", "Extract Body");
  relation.AddAttribute("Description", "Linked body At TimeStamp(BLOCK'(2))");
  relation.AddAttribute("Assembly_Context", "assy'1");
  relation.AddAttribute("Arrangement", "Arrangement 1");
  // The sets go in as A/o'3, B/o2, A/o1 but come out as parts "A, A, B" and objects "o1; o3; o2".
  // Sets are thus grouped by part and ordered by object inside a part, independent of insertion
  // order, and the two lists match position by position.
  Set("/work/parts/A.prt", "o'3");
  Set("/work/parts/B.prt", "o2", true);
  Set("/work/parts/A.prt", "o1");
  EXPECT_EQ(std::string(InfoUtils::FormatLinkInfo(relation, sets_).c_str()),
            "    Linked_Feature=\"LINKED_BODY(3)[Product Interface]\"\n"
            "    Link_Status=\"Up to Date\"\n"
            "    Link_Type=\"Linkra Link (Extract Body)\"\n"
            "    At_Timestamp=\"BLOCK(2)\"\n"
            "    Part_Name=\"target\"\n"
            "    Context_Assembly=\"assy1 (Arrangement 1)\"\n"
            "    Parent_Part=\"A, A, B (not loaded)\"\n"
            "    Parent_Object=\"o1; o3; o2(Product Interface)\"\n");

  // Without a name or a time stamp those lines go; the parent lists are always written.
  InfoPartEntityRelation bare;
  bare.SetRelationType("Feature");
  bare.SetPartSpec("/work/parts/target.prt");
  // With no sets both parent lists show the dashed placeholder, while a missing assembly context
  // is written as a single blank. A relation without a part entity tag still reads "Up to Date".
  EXPECT_EQ(std::string(InfoUtils::FormatLinkInfo(bare, {}).c_str()),
            "    Link_Status=\"Up to Date\"\n"
            "    Link_Type=\"Feature\"\n"
            "    Part_Name=\"target\"\n"
            "    Context_Assembly=\" \"\n"
            "    Parent_Part=\"--------------\"\n"
            "    Parent_Object=\"--------------\"\n");
}

// Apostrophes are removed from the expression name and the formula but survive in the value:
// "len'gth" is written as "length", while "40 'mm'" stays as it is.
TEST_F(InfoLinkTextTest, ExpressionInfoBlockIsByteExact) {
  const tag_t published = FREC_create_feature(target_, "PUBLISHED");
  interfaces_.members.insert(published);
  InfoPartEntityRelation relation;
  relation.SetRelationType("Inter-Part Expression");
  relation.SetPartSpec("/work/parts/target.prt");
  relation.SetPartEntityTag(published);
  relation.AddAttribute("Name", "len'gth");
  relation.AddAttribute("Formula", "A::len'gth*2");
  relation.AddAttribute("Value", "40 'mm'");
  Set("/work/parts/A.prt", "length");
  EXPECT_EQ(std::string(InfoUtils::FormatExpInfo(relation, sets_).c_str()),
            "    Expression=\"length[Product Interface]\"\n"
            "    Status=\"Up to Date\"\n"
            "    Overriding Expresson=\"No\"\n"
            "    Formula=\"A::length*2\"\n"
            "    value=\"40 'mm'\"\n"
            "    Part_Name=\"target\"\n"
            "    Parent_Part=\"A\"\n"
            "    Parent_Object=\"length\"\n");
}

// Quotes, backslashes and line breaks inside a value are written behind a backslash, so every
// value ends at the first bare quote of its line.
TEST_F(InfoLinkTextTest, ValuesKeepTheirLineFrameWhateverTheyHold) {
  const tag_t feature = FREC_create_feature(target_, "EXTRACT");
  InfoPartEntityRelation link;
  link.SetRelationType("Linkra Link");
  link.SetPartEntityTag(feature);
  link.AddAttribute("Name", "EXTRACT(3)\"Bracket\"");
  link.AddAttribute("Interpart_Link_Type", "Extract\\Body\nold");
  const std::string block = InfoUtils::FormatLinkInfo(link, {}).c_str();
  // Cutting at the Link_Status label leaves exactly the first line with its line break. The
  // feature is not in members, so no interface marker follows the name.
  EXPECT_EQ(block.substr(0, block.find("    Link_Status")), R"(    Linked_Feature="EXTRACT(3)\"Bracket\"")" "\n");
  EXPECT_NE(block.find(R"x(    Link_Type="Linkra Link (Extract\\Body\nold)")x" "\n"), std::string::npos) << block;

  InfoPartEntityRelation expression;
  expression.SetRelationType("Inter-Part Expression");
  expression.AddAttribute("Name", "material");
  expression.AddAttribute("Formula", "\"steel\"");
  const std::string text = InfoUtils::FormatExpInfo(expression, {}).c_str();
  EXPECT_NE(text.find(R"(    Formula="\"steel\"")" "\n"), std::string::npos) << text;
}

// With a single part the part list holds one name for all objects. As soon as a second part joins,
// the part is repeated per object, so that the n-th part belongs to the n-th object: "A, A, B"
// beside "o1; o3; ...".
TEST_F(InfoLinkTextTest, ParentListsGroupObjectsByPart) {
  // One part: named once, its objects in order; a repeated pair is listed once.
  Set("/work/parts/A.prt", "o3");
  Set("/work/parts/A.prt", "o1");
  Set("/work/parts/A.prt", "o3");
  EXPECT_EQ(ParentNames(), std::make_pair(std::string("A"), std::string("o1; o3")));

  // A set that is no part-entity set has no object of its own; the part is named for each object.
  auto* part_set = new InfoPartRelationSet();
  // The set carries only a part, so the dashed placeholder takes the object's position and keeps
  // both lists the same length.
  part_set->SetSourcePartSpec("/work/parts/B.prt");
  sets_.push_back(part_set);
  EXPECT_EQ(ParentNames(), std::make_pair(std::string("A, A, B (not loaded)"), std::string("o1; o3; --------------")));

  // The suffixes pass through the host's translation when asked.
  NAT_set_translation(" (not loaded)", " (nicht geladen)");
  EXPECT_EQ(ParentNames(true).first, "A, A, B (nicht geladen)");
  PART_set_fully_loaded(part_a_, false);
  // The translation of " (not loaded)" is still registered here, yet the English suffix is back
  // because ParentNames passes translate as false by default.
  EXPECT_EQ(ParentNames().first, "A (partially loaded), A (partially loaded), B (not loaded)");
  PART_set_fully_loaded(part_a_, true);

  // Clearing after the delete keeps TearDown from deleting the same sets a second time.
  for (InfoRelationSet* set : sets_) delete set;
  sets_.clear();
  EXPECT_EQ(ParentNames(), std::make_pair(std::string("--------------"), std::string("--------------")));
}

// Only the last ".prt" goes: "gear.prt_old.prt" becomes "gear.prt_old", and the ".prt" inside the
// name stays. A search for the first match would cut the name down to "gear".
TEST_F(InfoLinkTextTest, OnlyATrailingPartExtensionIsStripped) {
  const tag_t gear = PART_create("gear", PART_UNITS_MM);
  PART_set_filename_of_part(gear, "/work/parts/gear.prt_old.prt");
  Set("/work/parts/gear.prt_old.prt", "o1");
  InfoPartEntityRelation relation;
  relation.SetRelationType("Linkra Link");
  relation.AddAttribute("Interpart_Link_Type", "Unknown");
  const std::string block = InfoUtils::FormatLinkInfo(relation, sets_).c_str();
  EXPECT_NE(block.find("    Parent_Part=\"gear.prt_old\"\n"), std::string::npos) << block;
  // Managed names keep their own extension in the display form; the formatter strips it.
  IP_cache_part_spec_file_name("@DB/bracket/A", "bracket_A.prt");
  Set("@DB/bracket/A", "o2");
  EXPECT_EQ(ParentNames().first, "bracket_A.prt (not loaded), gear.prt_old");
  const std::string stripped = InfoUtils::FormatLinkInfo(relation, sets_).c_str();
  // The extension is followed by the load suffix here, so the formatter has to find it in front of
  // " (not loaded)" and not just at the end of the entry.
  EXPECT_NE(stripped.find("    Parent_Part=\"bracket_A (not loaded), gear.prt_old\"\n"), std::string::npos) << stripped;
}

// A null set and an empty name both give the dashed placeholder. A defining feature is appended
// with "->" in either case, so in the third text the last dash belongs to the arrow.
TEST_F(InfoLinkTextTest, ObjectNamesOfSets) {
  EXPECT_EQ(Take(InfoUtils::GetObjectName(nullptr)), "--------------");
  EXPECT_EQ(Take(InfoUtils::GetObjectName(Set("/work/parts/A.prt", ""))), "--------------");
  EXPECT_EQ(Take(InfoUtils::GetObjectName(Set("/work/parts/A.prt", "", false, "EXTRUDE(1)"))),
            "--------------->EXTRUDE(1)");
  EXPECT_EQ(Take(InfoUtils::GetObjectName(Set("/work/parts/A.prt", "FACE", false, "EXTRUDE(1)"))), "FACE->EXTRUDE(1)");
}

TEST_F(InfoLinkTextTest, ProductInterfaceNameOfALinkSource) {
  const tag_t feature = FREC_create_feature(target_, "LINKED_BODY");
  FREC_create_parms_of_class(feature, Kora::EXTRBDY_feature_parmsClassId);
  InfoPartEntityRelation relation;
  relation.SetRelationType("Linkra Link");
  relation.SetPartEntityTag(feature);
  // Starts as true so that the first EXPECT_FALSE proves that the call writes the flag even when
  // it finds no interface.
  bool is_interface = true;
  EXPECT_EQ(Take(InfoUtils::GetParentPIObjectName(relation, sets_, &is_interface, true)), " ");
  EXPECT_FALSE(is_interface);

  // A cached name stands in only when asked for.
  EXTRACT_UTILS_SetCachedProductInterfaceNameOfLinkedFeature(feature, "OLD_PI");
  EXPECT_EQ(Take(InfoUtils::GetParentPIObjectName(relation, sets_, &is_interface, false)), " ");
  EXPECT_EQ(Take(InfoUtils::GetParentPIObjectName(relation, sets_, &is_interface, true)), "OLD_PI");
  EXPECT_TRUE(is_interface);

  // The cached "OLD_PI" is still set from above. Getting "FACE_PI" with the cache allowed shows
  // that an interface recorded on the link takes precedence over the cached name.
  const tag_t interface_object = FREC_create_feature(part_a_, "INTERFACE");
  interfaces_.names[interface_object] = "FACE_PI";
  IP_linked_feature_s link;
  link.product_interface = interface_object;
  IP_set_linked_feature(feature, link);
  EXPECT_EQ(Take(InfoUtils::GetParentPIObjectName(relation, sets_, &is_interface, true)), "FACE_PI");
  // The status text goes in parentheses behind the name and the defining feature follows an arrow:
  // "FACE_PI", "(Suppressed)", "->EXTRUDE(1)". Status 0, reported while no entry existed, added no
  // parentheses.
  interfaces_.statuses[interface_object] = PROD_INT_SUPPRESSED;
  interfaces_.defining[interface_object] = "EXTRUDE(1)";
  EXPECT_EQ(Take(InfoUtils::GetParentPIObjectName(relation, sets_, &is_interface, true)),
            "FACE_PI(Suppressed)->EXTRUDE(1)");
  // An interface that gives neither a name nor a status text reads as empty texts.
  const tag_t unnamed = FREC_create_feature(part_a_, "INTERFACE");
  interfaces_.statuses[unnamed] = PROD_INT_ORPHAN;
  interfaces_.silent_status = true;
  link.product_interface = unnamed;
  IP_set_linked_feature(feature, link);
  // The null name contributes nothing and the null status text leaves the parentheses empty,
  // giving "()". The flag stays true, as an interface does exist.
  EXPECT_EQ(Take(InfoUtils::GetParentPIObjectName(relation, sets_, &is_interface, true)), "()");
  EXPECT_TRUE(is_interface);

  // An expression relation with one product-interface set names the set's object.
  InfoPartEntityRelation expression;
  expression.SetRelationType("Inter-Part Expression");
  Set("/work/parts/A.prt", "length", true);
  EXPECT_EQ(Take(InfoUtils::GetParentPIObjectName(expression, sets_, &is_interface, false)), "length");
  EXPECT_TRUE(is_interface);
  // With a second product-interface set no single object can be named, so the result falls back to
  // a blank and the flag is cleared.
  Set("/work/parts/A.prt", "width", true);
  EXPECT_EQ(Take(InfoUtils::GetParentPIObjectName(expression, sets_, &is_interface, false)), " ");
  EXPECT_FALSE(is_interface);
}

// Interfaces published on single faces of a body, as the test publishes them.
class FaceInterfaces : public ProductInterfaceServices {
 public:
  bool CanBeProductInterface(tag_t) const override { return true; }
  // A published face acts as its own interface object, and 0 means that there is none. The flag
  // argument has no influence on the answer.
  tag_t GetProductInterfaceOfTag(tag_t object, bool) const override { return published.count(object) ? object : 0; }
  std::set<tag_t> published;
};

class LinkedFeatureMarkerTest : public solids_fixture::SolidsTest {
 protected:
  void SetUp() override {
    SolidsTest::SetUp();
    RegisterProductInterfaceServices(&interfaces_);
  }
  // Mirrors SetUp in reverse: the interfaces are unregistered before the base fixture takes down
  // what it has built.
  void TearDown() override {
    RegisterProductInterfaceServices(nullptr);
    SolidsTest::TearDown();
  }
  // The first line of the block of a link whose relation tag is the given one.
  static std::string FeatureLine(tag_t relation_tag) {
    // No part spec and no sets are given, as only the first line is compared. The cut at the first
    // line break drops the lines that depend on them.
    InfoPartEntityRelation relation;
    relation.SetRelationType("Linkra Link");
    relation.SetPartEntityTag(relation_tag);
    relation.AddAttribute("Name", "LINKED_BODY(2)");
    const std::string block = InfoUtils::FormatLinkInfo(relation, {}).c_str();
    return block.substr(0, block.find('\n'));
  }
  FaceInterfaces interfaces_;
};

// The marker has three states: none without a published face, partial with one published face, and
// full once all faces of the body are published.
TEST_F(LinkedFeatureMarkerTest, MarkerFollowsThePublishedFacesOfTheBody) {
  const solids_fixture::SolidEntities block = MakeSolids(MakeBlock(), 1);
  const tag_t feature = FREC_create_feature(part_, "LINKED_BODY");
  // Ties the kernel body to the feature. The relation knows only the feature tag, so the faces
  // have to be reached through this reference.
  BREF_create_bref(feature, NULL_TAG, block.kernel_body);
  EXPECT_EQ(FeatureLine(feature), "    Linked_Feature=\"LINKED_BODY(2)\"");
  interfaces_.published.insert(block.faces[0]);
  EXPECT_EQ(FeatureLine(feature), "    Linked_Feature=\"LINKED_BODY(2)[Partial Product Interface]\"");
  // The first face is inserted again here, which a set ignores, so published ends up with exactly
  // the faces of the block.
  interfaces_.published.insert(block.faces.begin(), block.faces.end());
  EXPECT_EQ(FeatureLine(feature), "    Linked_Feature=\"LINKED_BODY(2)[Product Interface]\"");

  // A relation tag that is not loaded shows no marker.
  Kora::OM::Object* stub = OM_create_stub(NULL_TAG);
  EXPECT_EQ(FeatureLine(OM_ask_object_tag(stub)), "    Linked_Feature=\"LINKED_BODY(2)\"");
  OM_delete_object(stub);
}

}  // namespace
