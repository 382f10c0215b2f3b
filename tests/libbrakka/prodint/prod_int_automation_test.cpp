// The automation classes of product interfaces through their exported entry points: a builder
// session journalled and replayed onto the part again, the codes of refused calls, the look-up by
// journal identifier, renaming, the interface object's operations, the property owners and the
// autotest prints.
#include <kora/error.h>
#include <kora/features.h>
#include <kora/jam.h>
#include <kora/jax_builder.h>
#include <kora/obj_names.h>
#include <kora/property.h>
#include <kora/sm.h>
#include <kora/syslog.h>
#include <kora/undo.h>
#include <prod_int_automation.h>
#include <prod_int_builder.h>
#include <prod_int_usage.h>

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "prodint_fixture.h"

namespace prodint_fixture {
namespace {

using Kora::JAM::Journal;
using Kora::JAM::JournalRecord;
namespace PI = Kora::ProdInt;

// Takes over text handed out by the exported functions: the characters are copied into the
// returned string and the block goes back through SM_free. A null pointer becomes "(null)", so in
// a snapshot an answer that was not handed out differs from an empty text.
std::string Owned(char* text) {
  // The return value is built before this holder is destroyed, so the copy is read from memory
  // that is still held, and the block is freed even if building the string throws.
  std::unique_ptr<char, void (*)(void*)> held(text, SM_free);
  return text != nullptr ? std::string(text) : std::string("(null)");
}

// The tags are copied before the array is freed, so the caller must not use the pointer it passed
// in again. A count of 0 with a null array gives an empty vector.
std::vector<tag_t> OwnedTags(int count, tag_t* array) {
  std::vector<tag_t> tags(array, array + count);
  SM_free(array);
  return tags;
}

// Commit and Destroy take the builder's pointer while the other entry points take its tag, so
// tests convert here. The dynamic_cast gives null when the object behind the tag is no builder.
Kora::JAX_BASE_BUILDER* BuilderOf(tag_t tag) { return dynamic_cast<Kora::JAX_BASE_BUILDER*>(TAG_ask_pointer_of_tag(tag)); }

// The record's class, member, operand names and status.
std::string Shape(const JournalRecord& record) {
  // Operand values are left out, so the text does not depend on tags. The number after the class
  // is the kind of call: 0 for a method, 1 for a property read and 2 for a property set, as in "2
  // LinkraSetting this linkraSetting -> 0".
  std::string shape = record.class_name + " " + std::to_string(record.method_type) + " " + record.method;
  for (const auto& operand : record.operands) shape += " " + operand.name;
  return shape + " -> " + std::to_string(record.status);
}

// The journal and the autotest prints are static state shared by all tests in the process, so this
// fixture resets them around each test. Tests that count or index records rely on starting from an
// empty journal.
class ProdIntAutomationTest : public ProdIntTest {
 protected:
  // The journal is cleared after the base set-up, so that whatever building the part may have
  // recorded does not shift the record indexes used in the tests.
  void SetUp() override {
    ProdIntTest::SetUp();
    Journal::Clear();
  }
  // Undone in reverse: the shared prints and journal are reset first, while the part still exists,
  // and the base fixture is taken down last.
  void TearDown() override {
    Kora::JAM::Autotest::DisableAPIPrint();
    Journal::Clear();
    ProdIntTest::TearDown();
  }
  // Creation goes through the exported, journalled function, so it adds a record of its own. Tests
  // that count records from a given point clear the journal after calling this. The checks here
  // are EXPECTs because ASSERT cannot be used in a function that returns a value.
  tag_t NewBuilder(JA_PRODINT_OBJBUILDER_builder_version version) {
    tag_t builder = NULL_TAG;
    EXPECT_EQ(XJA_PRODINT_create_object_builder_with_builder_version(bracket_, version, &builder), 0)
        << SYSLOG_ask_contents();
    return builder;
  }
  // Reads the name the way a script would, which itself adds an ObjectName read to the journal. A
  // test that looks at the last record must do so before calling this.
  static std::string Name(tag_t interface_object) {
    char* name = nullptr;
    EXPECT_EQ(XJA_PRODINT_OBJ_get_object_name(interface_object, &name), 0);
    return Owned(name);
  }
  // What scripts see of the part's interfaces: object, name, comments, usage and status of each,
  // and the part's two settings.
  std::string Snapshot() {
    // The text carries the tag of the published object but not that of the interface, so
    // interfaces made anew with other tags still compare equal. The order in which the part lists
    // its interfaces does count.
    std::string text;
    int count = 0;
    tag_t* array = nullptr;
    EXPECT_EQ(XJA_PRODINT_get_product_interfaces(bracket_, &count, &array), 0);
    for (tag_t interface_object : OwnedTags(count, array)) {
      // These start afresh for each interface, so a getter that hands nothing out shows up as
      // object 0 or "(null)" instead of repeating the value of the interface before. The return
      // codes are not checked here; a failure shows in the compared text.
      tag_t object = NULL_TAG;
      char* comments = nullptr;
      char* status = nullptr;
      JA_PRODINT_OBJ_interface_usage_type usage{};
      XJA_PRODINT_OBJ_GetProductInterfaceDefiningEntity(interface_object, &object);
      XJA_PRODINT_OBJ_GetUserComments(interface_object, &comments);
      XJA_PRODINT_OBJ_GetProductInterfaceObjectStatus(interface_object, &status);
      XJA_PRODINT_OBJ_GetInterfaceUsageType(interface_object, &usage);
      text += std::to_string(object) + " " + Name(interface_object) + " [" + Owned(comments) + "] usage " +
              std::to_string(usage) + " " + Owned(status) + "\n";
    }
    // A part may have no interface set at all. The settings line is then left out, which makes the
    // text differ from that of a part whose settings are both 0.
    const PI::InterfaceSet* set = PROD_INT_get_product_interface_set_of_part(bracket_);
    if (set != nullptr) {
      text += "linkra " + std::to_string(static_cast<int>(set->GetLINKRASetting())) + " mate " +
              std::to_string(static_cast<int>(set->GetMateSetting())) + "\n";
    }
    return text;
  }
};

// ---- The builder journal ---------------------------------------------------------------------------

TEST_F(ProdIntAutomationTest, ABuilderSessionReplaysToTheSameInterfacesAndSettings) {
  // Create: two interfaces and both settings.
  const tag_t first = NewBuilder(JA_PRODINT_OBJBUILDER_builder_version_Three);
  ASSERT_NE(first, NULL_TAG);
  // The three tags are kept for the second half of the test, where the query must return them in
  // this order.
  tag_t face = NULL_TAG, length = NULL_TAG, edge = NULL_TAG;
  ASSERT_EQ(XJA_PRODINT_OBJBUILDER_AddProductInterfaceObject1(first, solids_.faces[0], "TOP", "the top", true, &face),
            0)
      << SYSLOG_ask_contents();
  ASSERT_EQ(XJA_PRODINT_OBJBUILDER_AddProductInterfaceObject2(first, length_, "LEN", "", false,
                                                             JA_PRODINT_OBJ_interface_usage_type_Input, &length),
            0);
  ASSERT_EQ(XJA_PRODINT_OBJBUILDER_AddProductInterfaceObject1(first, solids_.edges[0], "RIM", "", false, &edge), 0);
  ASSERT_EQ(XJA_PRODINT_OBJBUILDER_set_linkra_setting(first, JA_PRODINT_OBJBUILDER_linkra_Prevent), 0);
  ASSERT_EQ(XJA_PRODINT_OBJBUILDER_set_mate_setting(first, JA_PRODINT_OBJBUILDER_mate_Warn), 0);
  tag_t committed = 1;
  // Commit comes before Destroy, since the builder's pointer is looked up from its tag again for
  // the second call and must still exist.
  ASSERT_EQ(XJA_BUILDER_Commit(BuilderOf(first), &committed), 0) << SYSLOG_ask_contents();
  ASSERT_EQ(XJA_BUILDER_Destroy(BuilderOf(first)), 0);
  ASSERT_NE(face, NULL_TAG);
  ASSERT_NE(length, NULL_TAG);

  // Edit: a second builder finds the interfaces, edits one and removes another.
  const tag_t second = NewBuilder(JA_PRODINT_OBJBUILDER_builder_version_Original);
  int count = 0;
  tag_t* array = nullptr;
  // The second builder knows nothing of the first one's session; it learns of the interfaces from
  // the part.
  ASSERT_EQ(XJA_PRODINT_OBJBUILDER_QueryProductInterfaceObjects(second, bracket_, &count, &array), 0);
  const std::vector<tag_t> found = OwnedTags(count, array);
  // The order is that of creation, and the edits below depend on it: found[0] is the face,
  // found[1] the expression and found[2] the edge. The array comparison also proves that the
  // edge's tag is the one handed out earlier.
  ASSERT_EQ(found, (std::vector<tag_t>{face, length, edge}));
  // The edit changes everything at once: the published face, the name, the comment, the direction
  // and the usage. The interface keeps its place, so the snapshot can look for the new object tag
  // together with "SIDE".
  ASSERT_EQ(XJA_PRODINT_OBJBUILDER_EditProductInterfaceObject1(second, found[0], solids_.faces[1], "SIDE", "moved",
                                                              false, JA_PRODINT_OBJ_interface_usage_type_KeyPerformanceInterface),
            0)
      << SYSLOG_ask_contents();
  // Just the comment changes here, so "LEN" and its usage Input must survive into the snapshot.
  ASSERT_EQ(XJA_PRODINT_OBJBUILDER_SetUserComments(second, found[1], "driven"), 0);
  ASSERT_EQ(XJA_PRODINT_OBJBUILDER_RemoveProductInterfaceObject(second, found[2]), 0);
  ASSERT_EQ(XJA_BUILDER_Commit(BuilderOf(second), &committed), 0) << SYSLOG_ask_contents();
  ASSERT_EQ(XJA_BUILDER_Destroy(BuilderOf(second)), 0);

  // Taken before the journal is collected below, so the name reads made by Snapshot() become part
  // of the recorded session and are replayed with it.
  const std::string before = Snapshot();
  // The numbers are the enumerators as printed by Snapshot(): usage 3 is KeyPerformanceInterface
  // and usage 2 is Input, while "linkra 2 mate 1" stands for Prevent and Warn as stored on the
  // part.
  EXPECT_NE(before.find(std::to_string(solids_.faces[1]) + " SIDE [moved] usage 3 "), std::string::npos) << before;
  EXPECT_NE(before.find("LEN [driven] usage 2"), std::string::npos) << before;
  EXPECT_EQ(before.find("RIM"), std::string::npos) << before;
  EXPECT_NE(before.find("linkra 2 mate 1"), std::string::npos) << before;

  // The journal holds the calls in order, with the tables' names.
  std::vector<JournalRecord> recorded;
  // The journal is shared with other classes, whose records would shift the fixed indexes below.
  // Commit and Destroy are recorded under the general builder class, so that class has to be let
  // through too; without it a replay would never commit.
  for (const JournalRecord& record : Journal::Records()) {
    if (record.class_name.rfind("QVOpen.Assemblies.ProductInterface.", 0) == 0 || record.class_name == "QVOpen.Builder") {
      recorded.push_back(record);
    }
  }
  const std::string text = Journal::WriteText(recorded);
  // This is a lower bound and not an exact count, because the reads of Snapshot() are recorded
  // after the session's own calls. As an ASSERT it also guards the fixed indexes up to 9 used
  // below.
  ASSERT_GE(recorded.size(), 13u) << text;
  EXPECT_EQ(Shape(recorded[0]),
            "QVOpen.Assemblies.ProductInterface.Collection 0 CreateObjectBuilderWithBuilderVersion this version "
            "builder -> 0");
  EXPECT_EQ(Shape(recorded[1]),
            "QVOpen.Assemblies.ProductInterface.ObjectBuilder 0 AddProductInterfaceObject1 this qvobject name "
            "description reversedirection productinterface -> 0");
  // Index 4 follows from the session: the creation is 0 and the three additions are 1 to 3. The
  // mate setting is then 5, commit 6, destroy 7 and the second creation 8, which puts the query at
  // 9.
  EXPECT_EQ(Shape(recorded[4]), "QVOpen.Assemblies.ProductInterface.ObjectBuilder 2 LinkraSetting this linkraSetting -> 0");
  EXPECT_EQ(Shape(recorded[9]),
            "QVOpen.Assemblies.ProductInterface.ObjectBuilder 0 QueryProductInterfaceObjects this part prodIntObjs -> 0");

  // Back to a part without interfaces and settings, then the journal read back and replayed.
  for (tag_t interface_object : Tags(bracket_, 8, 0)) PROD_INT_remove_product_interface(interface_object, true);
  // The settings belong to the part's set and not to an interface, so removing the interfaces does
  // not reset them. Left at 2 and 1, they would match the snapshot even if the replay never set
  // them.
  PROD_INT_establish_product_interface_set_of_part(bracket_)->SetLINKRASetting(PI::InterpartSelectionOptions(0));
  PROD_INT_establish_product_interface_set_of_part(bracket_)->SetMateSetting(PI::InterpartSelectionOptions(0));
  ASSERT_TRUE(Tags(bracket_, 8, 0).empty());
  // By now the session is held in text, so clearing the journal loses nothing.
  Journal::Clear();
  // The records are read back from their written form instead of being replayed from memory, so a
  // value lost in writing or reading shows up as a failed call or a different snapshot.
  const Kora::JAM::ReplayOutcome outcome = Journal::Replay(Journal::ReadText(text));
  // One 0 is expected for each record, so a record that was skipped fails here as well as one that
  // was refused. Tags in the journal must be mapped to the newly made objects for the later calls
  // to succeed.
  EXPECT_EQ(outcome.statuses, std::vector<int>(recorded.size(), 0)) << SYSLOG_ask_contents();
  EXPECT_EQ(Snapshot(), before);
  // Three interfaces were added and one removed, so "SIDE" and "LEN" remain.
  EXPECT_EQ(Tags(bracket_, 8, 0).size(), 2u);
}

// ---- Codes ----------------------------------------------------------------------------------------

TEST_F(ProdIntAutomationTest, VersionsAboveThreeAndTagsOfNoBuilderAreRefusedWithTheirCodes) {
  // A value that is not NULL_TAG, so the check after the refusal proves that the call wrote the
  // output.
  tag_t builder = 77;
  // 4 is the first value above Three, the highest version accepted, so this tests the edge of the
  // range.
  EXPECT_EQ(XJA_PRODINT_create_object_builder_with_builder_version(
                bracket_, static_cast<JA_PRODINT_OBJBUILDER_builder_version>(4), &builder),
            PROD_INT_JA_ERR_BAD_BUILDER_VERSION);
  EXPECT_EQ(builder, NULL_TAG);
  // Taken as unsigned, -1 becomes a huge number and fails the same upper limit as 4, so no
  // separate test for negative versions is needed to refuse it.
  EXPECT_EQ(XJA_PRODINT_create_object_builder_with_version(bracket_, -1, &builder), PROD_INT_JA_ERR_BAD_BUILDER_VERSION)
      << "a version is taken unsigned";
  // Refused calls are journalled too, with the code they returned as their status.
  ASSERT_EQ(Journal::Records().size(), 2u);
  EXPECT_EQ(Journal::Records()[0].status, PROD_INT_JA_ERR_BAD_BUILDER_VERSION);

  builder = NewBuilder(JA_PRODINT_OBJBUILDER_builder_version_Three);
  JA_PRODINT_OBJBUILDER_builder_version version{};
  ASSERT_EQ(XJA_PRODINT_OBJBUILDER_get_builder_version(builder, &version), 0);
  EXPECT_EQ(version, JA_PRODINT_OBJBUILDER_builder_version_Three);
  EXPECT_EQ(XJA_PRODINT_OBJBUILDER_set_builder_version(builder, static_cast<JA_PRODINT_OBJBUILDER_builder_version>(4)),
            PROD_INT_JA_ERR_BAD_BUILDER_VERSION);
  ASSERT_EQ(XJA_PRODINT_OBJBUILDER_get_builder_version(builder, &version), 0);
  EXPECT_EQ(version, JA_PRODINT_OBJBUILDER_builder_version_Three) << "a refused version is not stored";
  // The version may also be lowered on a living builder, here from Three to One.
  ASSERT_EQ(XJA_PRODINT_OBJBUILDER_set_builder_version(builder, JA_PRODINT_OBJBUILDER_builder_version_One), 0);
  ASSERT_EQ(XJA_PRODINT_OBJBUILDER_get_builder_version(builder, &version), 0);
  EXPECT_EQ(version, JA_PRODINT_OBJBUILDER_builder_version_One);

  // Builder functions given the tag of an interface, or of nothing.
  const tag_t published = PROD_INT_add_qv_tag_to_interface(solids_.faces[0]);
  // The three kinds of wrong tag are an interface, a part and no object at all. All of them must
  // give the same code, so callers cannot tell a null tag from a wrong class here, unlike with the
  // collection's functions.
  for (tag_t wrong : {published, bracket_, NULL_TAG}) {
    SCOPED_TRACE(wrong);
    tag_t made = NULL_TAG;
    bool existed = true;
    JA_PRODINT_OBJBUILDER_linkra linkra{};
    // Starting at 5 shows that the refused query resets the count to 0 instead of leaving it
    // untouched, which would pair a count with a null array.
    int count = 5;
    tag_t* array = nullptr;
    // The lambdas hold references to the locals of this pass, so they are built anew for each tag
    // and must be called before the pass ends.
    const std::vector<std::pair<const char*, std::function<int()>>> calls = {
        {"AddProductInterface",
         [&] { return XJA_PRODINT_OBJBUILDER_AddProductInterface(wrong, solids_.faces[1], &existed, &made); }},
        {"AddProductInterfaceObject2",
         [&] {
           return XJA_PRODINT_OBJBUILDER_AddProductInterfaceObject2(wrong, solids_.faces[1], "X", "", false,
                                                                   JA_PRODINT_OBJ_interface_usage_type_Output, &made);
         }},
        {"EditProductInterfaceObject",
         [&] { return XJA_PRODINT_OBJBUILDER_EditProductInterfaceObject(wrong, published, solids_.faces[1], "X", "", false); }},
        {"SetBuilderVersion",
         [&] { return XJA_PRODINT_OBJBUILDER_set_builder_version(wrong, JA_PRODINT_OBJBUILDER_builder_version_One); }},
        {"GetLinkraSetting", [&] { return XJA_PRODINT_OBJBUILDER_get_linkra_setting(wrong, &linkra); }},
        {"RemoveProductInterfaceObject", [&] { return XJA_PRODINT_OBJBUILDER_RemoveProductInterfaceObject(wrong, published); }},
        {"QueryProductInterfaceObjects",
         [&] { return XJA_PRODINT_OBJBUILDER_QueryProductInterfaceObjects(wrong, bracket_, &count, &array); }},
    };
    for (const auto& [name, call] : calls) EXPECT_EQ(call(), PROD_INT_JA_ERR_NOT_OBJECT_BUILDER) << name;
    EXPECT_EQ(made, NULL_TAG);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(array, nullptr);
  }
  // After seven refused calls for each of three tags the part still lists the one interface made
  // above, so the refusal comes before any change to the part.
  EXPECT_EQ(Tags(bracket_, 8, 0), (std::vector<tag_t>{published})) << "nothing was published or removed";
}

// The collection stands for a part: its builders are made on a part or not at all.
TEST_F(ProdIntAutomationTest, TheCollectionMakesBuildersOnlyOnAPart) {
  // The two failures have different codes: a null tag is told apart from an object that exists but
  // is not a part. The three creation functions must agree on them.
  for (const auto& [wrong, code] : {std::pair<tag_t, int>{NULL_TAG, OM_ERR_NULL_TAG},
                                    std::pair<tag_t, int>{solids_.faces[0], OM_ERR_WRONG_CLASS}}) {
    SCOPED_TRACE(wrong);
    // The 77 shows that the first call resets its output; the later calls start from the NULL_TAG
    // it left.
    tag_t builder = 77;
    EXPECT_EQ(XJA_PRODINT_create_object_builder(wrong, &builder), code);
    EXPECT_EQ(builder, NULL_TAG);
    EXPECT_EQ(XJA_PRODINT_create_object_builder_with_builder_version(wrong, JA_PRODINT_OBJBUILDER_builder_version_Three,
                                                                     &builder),
              code);
    EXPECT_EQ(builder, NULL_TAG);
    EXPECT_EQ(XJA_PRODINT_create_property_builder(wrong, &builder), code);
    EXPECT_EQ(builder, NULL_TAG);
    // Looks at the property builder call, the last one made in this pass, and so shows that it too
    // is recorded when refused.
    EXPECT_EQ(Journal::Records().back().status, code);
  }
}

TEST_F(ProdIntAutomationTest, FindObjectAnswersTheInterfaceOfTheIdentifierOrNotesTheMiss) {
  // Two interfaces are published so that the look-up has to tell them apart; with one, an answer
  // that ignored the identifier would pass.
  const tag_t face = PROD_INT_add_qv_tag_to_interface(solids_.faces[0], Kora::UString("TOP"), Kora::UString(), false,
                                                      JA_PRODINT_OBJ_interface_usage_type_Output);
  const tag_t length = PROD_INT_add_qv_tag_to_interface(length_, Kora::UString("LEN"), Kora::UString(), false,
                                                        JA_PRODINT_OBJ_interface_usage_type_Output);
  tag_t found = NULL_TAG;
  // The identifier is taken from the interface itself, so the test does not depend on how
  // identifiers are formed.
  ASSERT_EQ(XJA_PRODINT_find_object(bracket_, Object(length)->GetSid().utf8_str(), &found), 0);
  EXPECT_EQ(found, length);
  ASSERT_EQ(XJA_PRODINT_find_object(bracket_, Object(face)->GetSid().utf8_str(), &found), 0);
  EXPECT_EQ(found, face);
  EXPECT_EQ(Journal::Records().back().find_object, "") << "a found identifier is not noted";

  // Set to a non-null value so that the NULL_TAG after the miss is known to be written by the
  // call.
  found = 99;
  EXPECT_EQ(XJA_PRODINT_find_object(bracket_, "NO SUCH(1)", &found), PROD_INT_JA_ERR_OBJECT_NOT_FOUND);
  EXPECT_EQ(found, NULL_TAG);
  // This is a reference to the journal's last record and not a copy, so it is read before further
  // calls are made.
  const JournalRecord& missed = Journal::Records().back();
  EXPECT_EQ(missed.find_object, "NO SUCH(1)");
  EXPECT_EQ(missed.status, PROD_INT_JA_ERR_OBJECT_NOT_FOUND);
  // The operands are the collection, the identifier and the object found, so index 1 is the
  // identifier.
  ASSERT_EQ(missed.operands.size(), 3u);
  EXPECT_EQ(missed.operands[1].attribute, 1) << "the identifier is recorded as UTF-8";

  // The runtime finds objects of the collection through the declared function.
  ASSERT_EQ(JAM_find_object(Kora::JAM::kProdIntCollectionClass, bracket_, Object(face)->GetSid().utf8_str(), &found), 0);
  EXPECT_EQ(found, face);
}

// ---- Builder operations ----------------------------------------------------------------------------

TEST_F(ProdIntAutomationTest, AddProductInterfaceTellsWhetherTheObjectWasPublishedBefore) {
  // Published before any builder exists and under a name of its own, so the builder must recognise
  // it by its object and hand back the same tag.
  const tag_t earlier = PROD_INT_add_qv_tag_to_interface(solids_.faces[0], Kora::UString("TOP"), Kora::UString(),
                                                         false, JA_PRODINT_OBJ_interface_usage_type_Output);
  for (auto version : {JA_PRODINT_OBJBUILDER_builder_version_Original, JA_PRODINT_OBJBUILDER_builder_version_Two}) {
    SCOPED_TRACE(version);
    const tag_t builder = NewBuilder(version);
    // The first call has to turn this to true and the second one back to false, so both answers
    // are proved to be written.
    bool existed = false;
    tag_t made = NULL_TAG;
    ASSERT_EQ(XJA_PRODINT_OBJBUILDER_AddProductInterface(builder, solids_.faces[0], &existed, &made), 0);
    EXPECT_TRUE(existed);
    EXPECT_EQ(made, earlier);
    // The version's number picks the edge, so each pass publishes one that has no interface yet.
    // With a fixed edge the second pass would find it already published.
    ASSERT_EQ(XJA_PRODINT_OBJBUILDER_AddProductInterface(builder, solids_.edges[version], &existed, &made), 0);
    EXPECT_FALSE(existed);
    ASSERT_NE(made, NULL_TAG);
    EXPECT_EQ(Object(made)->GetQvTag(), solids_.edges[version]);
    EXPECT_EQ(Object(made)->GetVersion(), version == JA_PRODINT_OBJBUILDER_builder_version_Original ? 0 : 1)
        << "the legacy form for Original, the named form after";
    // The last record belongs to the second addition. Its operands start with the builder and the
    // object, so the flag is at index 2, and it is marked Out because it carries a result.
    const JournalRecord& record = Journal::Records().back();
    ASSERT_EQ(record.operands.size(), 4u);
    EXPECT_EQ(record.operands[2].name, "alreadyexisted");
    EXPECT_EQ(record.operands[2].role, Kora::JAM::OperandRole::Out);
    // Each pass finishes its own builder before the next one is made, so no two sessions are open
    // on the part together.
    tag_t committed = NULL_TAG;
    ASSERT_EQ(XJA_BUILDER_Commit(BuilderOf(builder), &committed), 0) << SYSLOG_ask_contents();
    ASSERT_EQ(XJA_BUILDER_Destroy(BuilderOf(builder)), 0);
  }
  // Nothing publishable: code 1 and no interface.
  const tag_t builder = NewBuilder(JA_PRODINT_OBJBUILDER_builder_version_Three);
  // The part itself cannot be published. The 5 shows that the failing call still writes NULL_TAG.
  tag_t made = 5;
  EXPECT_EQ(XJA_PRODINT_OBJBUILDER_AddProductInterfaceObject(builder, bracket_, &made), 1);
  EXPECT_EQ(made, NULL_TAG);
}

// ---- Interface objects -------------------------------------------------------------------------------

TEST_F(ProdIntAutomationTest, RenamingToATextAndBackToTheDefaultName) {
  // An empty name makes the interface take a default name, which is read back below instead of
  // being spelled out, so the test does not depend on how it is formed.
  const tag_t face = PROD_INT_add_qv_tag_to_interface(solids_.faces[0], Kora::UString(), Kora::UString(), false,
                                                      JA_PRODINT_OBJ_interface_usage_type_Output);
  const std::string default_name = Name(face);
  ASSERT_FALSE(default_name.empty());

  ASSERT_EQ(XJA_PRODINT_OBJ_RenameProductInterfaceObject(face, "TOP"), 0);
  EXPECT_EQ(Name(face), "TOP");
  EXPECT_TRUE(Object(face)->GetHasNameChangedByUser());
  EXPECT_EQ(Object(face)->GetIsModifiedStatus(), 1);
  EXPECT_EQ(std::string(OM_ask_object_name(face)), "TOP") << "the interface object carries the user name";

  // The first rename left the status at 1. It is put back to 0 so that the 1 checked further down
  // can come only from the second rename.
  Object(face)->SetIsModifiedStatus(0);
  // An empty text is not stored as a name: it withdraws the user's name. The getter then answers
  // the default name again, the user flag falls and the host object ends up with no name at all.
  ASSERT_EQ(XJA_PRODINT_OBJ_RenameProductInterfaceObject(face, ""), 0);
  EXPECT_EQ(Shape(Journal::Records().back()),
            "QVOpen.Assemblies.ProductInterface.InterfaceObject 0 RenameProductInterfaceObject this name -> 0");
  EXPECT_EQ(Name(face), default_name);
  EXPECT_FALSE(Object(face)->GetHasNameChangedByUser());
  EXPECT_EQ(Object(face)->GetIsModifiedStatus(), 1);
  EXPECT_FALSE(ES_is_entity_named(face));
}

// The host object name is part of the model: an undone rename takes it back with the interface's.
TEST_F(ProdIntAutomationTest, AnUndoneRenameTakesTheHostObjectNameBackToo) {
  const tag_t face = PROD_INT_add_qv_tag_to_interface(solids_.faces[0], Kora::UString(), Kora::UString(), false,
                                                      JA_PRODINT_OBJ_interface_usage_type_Output);
  // This rename comes before the mark, so undoing must lead back to "TOP" and not to an unnamed
  // object.
  ASSERT_EQ(XJA_PRODINT_OBJ_RenameProductInterfaceObject(face, "TOP"), 0);
  const int mark = UNDO_QK_set_mark(1, "rename");
  ASSERT_EQ(XJA_PRODINT_OBJ_RenameProductInterfaceObject(face, "LID"), 0);
  ASSERT_EQ(std::string(OM_ask_object_name(face)), "LID");
  UNDO_QK_undo_to_mark(mark);
  EXPECT_EQ(Name(face), "TOP");
  EXPECT_EQ(std::string(OM_ask_object_name(face)), "TOP");
  // Looking the name up checks more than the text on the object: the part's table of names must
  // have dropped "LID" as well, or a search would still find the interface under it.
  EXPECT_EQ(OM_find_objects_by_name(bracket_, Kora::UString("LID")), std::vector<tag_t>{});

  // Handing the naming back to the published object is undone the same way.
  const int unnamed = UNDO_QK_set_mark(1, "default name");
  // Here the rename removes the host name instead of replacing it, so the undo has to create it
  // again, a different path from the one above.
  ASSERT_EQ(XJA_PRODINT_OBJ_RenameProductInterfaceObject(face, ""), 0);
  ASSERT_FALSE(ES_is_entity_named(face));
  UNDO_QK_undo_to_mark(unnamed);
  EXPECT_EQ(std::string(OM_ask_object_name(face)), "TOP");
}

TEST_F(ProdIntAutomationTest, InterfaceObjectOperationsAndTagsOfNoInterface) {
  const tag_t face = PROD_INT_add_qv_tag_to_interface(solids_.faces[0], Kora::UString("TOP"), Kora::UString(), false,
                                                      JA_PRODINT_OBJ_interface_usage_type_Output);
  // One pointer serves several getters. Owned() frees each text before the next call overwrites
  // the pointer, and that order must be kept or a text would leak.
  char* text = nullptr;
  ASSERT_EQ(XJA_PRODINT_OBJ_GetProductInterfaceObjectType(face, &text), 0);
  EXPECT_EQ(Owned(text), "Face");
  ASSERT_EQ(XJA_PRODINT_OBJ_GetProductInterfaceObjectStatus(face, &text), 0);
  EXPECT_EQ(Owned(text), PROD_INT_get_prod_int_tag_status_string(face));
  ASSERT_EQ(XJA_PRODINT_OBJ_SetUserComments(face, "note"), 0);
  ASSERT_EQ(XJA_PRODINT_OBJ_GetUserComments(face, &text), 0);
  EXPECT_EQ(Owned(text), "note");
  ASSERT_EQ(XJA_PRODINT_OBJ_SetInterfaceUsageType(face, JA_PRODINT_OBJ_interface_usage_type_Input), 0);
  JA_PRODINT_OBJ_interface_usage_type usage{};
  ASSERT_EQ(XJA_PRODINT_OBJ_GetInterfaceUsageType(face, &usage), 0);
  EXPECT_EQ(usage, JA_PRODINT_OBJ_interface_usage_type_Input);
  // Starts at a state other than the expected one, so Valid has to be written by the call.
  JA_PRODINT_OBJ_invalid_state state = JA_PRODINT_OBJ_invalid_state_Sleeping;
  ASSERT_EQ(XJA_PRODINT_OBJ_CheckProductInterfaceObject(face, &state), 0);
  EXPECT_EQ(state, JA_PRODINT_OBJ_invalid_state_Valid);
  // False here means that no repair took place on a sound interface and not that a repair failed,
  // so a caller needs the check's state to tell the two apart.
  bool fixed = true;
  ASSERT_EQ(XJA_PRODINT_OBJ_FixInvalidProductInterfaceObject(face, &fixed), 0);
  EXPECT_FALSE(fixed) << "nothing to fix";

  // Related expressions, one at a time and all.
  const tag_t width = EXP_create_number_expression(bracket_, "width=4", {});
  const tag_t expressions[] = {length_, width};
  // The two expressions must come back in the order inserted, since the access by position below
  // depends on it.
  ASSERT_EQ(XJA_PRODINT_OBJ_InsertRelatedExpressions(face, 2, expressions), 0) << SYSLOG_ask_contents();
  int count = 0;
  tag_t* array = nullptr;
  ASSERT_EQ(XJA_PRODINT_OBJ_GetRelatedExpressions(face, &count, &array), 0);
  EXPECT_EQ(OwnedTags(count, array), (std::vector<tag_t>{length_, width}));
  auto* geometric = dynamic_cast<PI::GeomInterfaceObject*>(Object(face));
  ASSERT_NE(geometric, nullptr);
  // Positions count from 0: with two expressions, 1 is the last one, while 2 and -1 are outside
  // the range and throw instead of answering null.
  EXPECT_EQ(TAG_ask_tag_of_pointer(geometric->GetNthRelatedExpression(1)), width);
  EXPECT_THROW(geometric->GetNthRelatedExpression(2), Kora::Error::Exception);
  EXPECT_THROW(geometric->GetNthRelatedExpression(-1), Kora::Error::Exception);
  // One of the two is taken out singly, so removing all the rest reports 1.
  ASSERT_EQ(XJA_PRODINT_OBJ_RemoveRelatedExpression(face, length_), 0);
  int removed = 0;
  ASSERT_EQ(XJA_PRODINT_OBJ_RemoveAllRelatedExpressions(face, &removed), 0);
  EXPECT_EQ(removed, 1);
  ASSERT_EQ(XJA_PRODINT_OBJ_GetRelatedExpressions(face, &count, &array), 0);
  EXPECT_EQ(count, 0);
  // The pointer still holds the array that OwnedTags() freed, so null here proves that the call
  // writes its output for an empty list too.
  EXPECT_EQ(array, nullptr);

  // A tag of no interface (here an expression, and 0) answers 0 with nothing handed out.
  for (tag_t none : {length_, NULL_TAG}) {
    SCOPED_TRACE(none);
    text = nullptr;
    EXPECT_EQ(XJA_PRODINT_OBJ_GetUserComments(none, &text), 0);
    EXPECT_EQ(text, nullptr);
    EXPECT_EQ(XJA_PRODINT_OBJ_RenameProductInterfaceObject(none, "X"), 0);
    EXPECT_EQ(XJA_PRODINT_OBJ_InsertRelatedExpressions(none, 1, expressions), 0);
    EXPECT_EQ(XJA_PRODINT_OBJ_GetRelatedExpressions(none, &count, &array), 0);
    EXPECT_EQ(count, 0);
  }
  ASSERT_EQ(XJA_PRODINT_OBJ_GetProductInterfaceObjectStatus(NULL_TAG, &text), 0);
  EXPECT_EQ(text, nullptr) << "no status text for tag 0";

  ASSERT_EQ(XJA_PRODINT_OBJ_RemoveProductInterfaceObject(face), 0);
  EXPECT_TRUE(Tags(bracket_, 8, 0).empty()) << "an interface nothing refers to goes";
}

// The check names the copy's defect as an invalid state; the fix repairs what it can and tells
// whether a second check finds the interface sound.
TEST_F(ProdIntAutomationTest, CheckAndFixAnswerTheDefectOfTheCopy) {
  const tag_t block = MakeFeature(bracket_, solids_, "BLOCK");  // the copies copy from the block's feature
  // Spoils the interface by suppressing its copy feature, which the check must report as Sleeping.
  const auto suppress = [](tag_t extract) { SUP_set_suppress_flag(extract, 1); };
  // Creates a new feature in the same part that depends on the copy, which the check must report
  // as SelfReferenced.
  const auto take = [&](tag_t extract) {
    PARTNAV_addFeatureDependency(FREC_create_feature(bracket_, "USER"), extract);
  };
  // One row holds the object to publish, the way to spoil its copy, the state the check must then
  // name and the answer expected of the fix.
  struct Case {
    const char* what;
    tag_t object;
    std::function<void(tag_t extract)> spoil;
    JA_PRODINT_OBJ_invalid_state state;
    bool fixed;
  };
  // Each row publishes an object of its own, so no row starts from an interface that an earlier
  // one has spoilt and repaired.
  const Case cases[] = {
      {"face copy suppressed", solids_.faces[0], suppress, JA_PRODINT_OBJ_invalid_state_Sleeping, true},
      // A copy's takers are moved onto the feature it copies.
      {"body copy taken by a feature", block, take, JA_PRODINT_OBJ_invalid_state_SelfReferenced, true},
      {"face copy taken by a feature", solids_.faces[1], take, JA_PRODINT_OBJ_invalid_state_SelfReferenced, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const tag_t published = PROD_INT_add_qv_tag_to_interface(c.object, Kora::UString(), Kora::UString(), false,
                                                             JA_PRODINT_OBJ_interface_usage_type_Output);
    // The defects are made on the copy's feature and not on the published object, so an interface
    // without a copy could not be spoilt this way and the test stops here.
    ASSERT_NE(Object(published)->GetExtractFeatureTag(), NULL_TAG);
    c.spoil(Object(published)->GetExtractFeatureTag());
    JA_PRODINT_OBJ_invalid_state state = JA_PRODINT_OBJ_invalid_state_Valid;
    ASSERT_EQ(XJA_PRODINT_OBJ_CheckProductInterfaceObject(published, &state), 0);
    EXPECT_EQ(state, c.state);
    // Starts as the opposite of the expected answer, so an output left unwritten fails the
    // comparison.
    bool fixed = !c.fixed;
    ASSERT_EQ(XJA_PRODINT_OBJ_FixInvalidProductInterfaceObject(published, &fixed), 0) << SYSLOG_ask_contents();
    EXPECT_EQ(fixed, c.fixed);
    // Checked again independently, so the fix's own answer is not taken as proof that the defect
    // has gone.
    ASSERT_EQ(XJA_PRODINT_OBJ_CheckProductInterfaceObject(published, &state), 0);
    EXPECT_EQ(state, c.fixed ? JA_PRODINT_OBJ_invalid_state_Valid : c.state);
  }
}

// ---- Interfaces, property owners and prints -----------------------------------------------------------

TEST_F(ProdIntAutomationTest, TheJournalledInterfaceRecordsAndTheUnjournalledDoesNot) {
  const tag_t builder = NewBuilder(JA_PRODINT_OBJBUILDER_builder_version_Two);
  auto* journalled = dynamic_cast<Kora::JAM::Assemblies_ProductInterface_ObjectBuilder_Interface*>(
      Kora::JAM::ClassInitializer::GetJournalledInterface(Kora::JAM::kProdIntObjectBuilderClass));
  auto* unjournalled = Kora::JAM::ProdIntObjectBuilderUnjournalled();
  ASSERT_NE(journalled, nullptr);
  // The identifiers are compared as literal numbers, so changing one in the interface classes
  // means changing it here as well.
  EXPECT_EQ(journalled->GetInterfaceId(), 0x02257e84u);
  EXPECT_EQ(Kora::JAM::ClassInitializer::GetJournalledInterface(Kora::JAM::kProdIntCollectionClass)->GetInterfaceId(),
            0xeb747488u);
  EXPECT_EQ(Kora::JAM::ProdIntInterfaceObjectUnjournalled()->GetInterfaceId(), 0x743c3270u);

  // Drops the record of the builder's creation, so the counts below cover the two setting calls
  // alone.
  Journal::Clear();
  // The two calls set different values, so the Warn read back at the end shows that both
  // interfaces act on the same builder and that the later call wins.
  ASSERT_EQ(unjournalled->SetMateSetting(builder, JA_PRODINT_OBJBUILDER_mate_Prevent), 0);
  EXPECT_TRUE(Journal::Records().empty());
  ASSERT_EQ(journalled->SetMateSetting(builder, JA_PRODINT_OBJBUILDER_mate_Warn), 0);
  ASSERT_EQ(Journal::Records().size(), 1u);
  EXPECT_EQ(Shape(Journal::Records()[0]), "QVOpen.Assemblies.ProductInterface.ObjectBuilder 2 MateSetting this mateSetting -> 0");
  // Operand 0 is the builder and operand 1 the value, for which the journal also keeps the
  // enumerator's name.
  EXPECT_EQ(Journal::Records()[0].operands[1].member, "Warn");
  JA_PRODINT_OBJBUILDER_mate mate{};
  ASSERT_EQ(unjournalled->GetMateSetting(builder, &mate), 0);
  EXPECT_EQ(mate, JA_PRODINT_OBJBUILDER_mate_Warn);
}

// Scripts reach the settings and the name by the property itself: of the accessors only the copy
// builder's getter records a script name.
TEST_F(ProdIntAutomationTest, OnlyThePartGeometryCopyGetterRecordsAScriptName) {
  const tag_t builder = NewBuilder(JA_PRODINT_OBJBUILDER_builder_version_Three);
  const tag_t face = PROD_INT_add_qv_tag_to_interface(solids_.faces[0], Kora::UString("TOP"), Kora::UString(), false,
                                                      JA_PRODINT_OBJ_interface_usage_type_Output);
  // Both objects are made before this, so the list compared below holds exactly the six calls that
  // follow, the last of them being the read made by Name().
  Journal::Clear();
  Kora::ModlUtilsJA::PartGeometryCopyBuilder* copy = nullptr;
  JA_PRODINT_OBJBUILDER_linkra linkra{};
  JA_PRODINT_OBJBUILDER_mate mate{};
  ASSERT_EQ(XJA_PRODINT_OBJBUILDER_get_PartGeometryCopy(builder, &copy), 0);
  ASSERT_EQ(XJA_PRODINT_OBJBUILDER_get_linkra_setting(builder, &linkra), 0);
  ASSERT_EQ(XJA_PRODINT_OBJBUILDER_set_linkra_setting(builder, JA_PRODINT_OBJBUILDER_linkra_Warn), 0);
  ASSERT_EQ(XJA_PRODINT_OBJBUILDER_get_mate_setting(builder, &mate), 0);
  ASSERT_EQ(XJA_PRODINT_OBJBUILDER_set_mate_setting(builder, JA_PRODINT_OBJBUILDER_mate_Warn), 0);
  EXPECT_EQ(Name(face), "TOP");
  std::vector<std::string> recorded;
  for (const JournalRecord& record : Journal::Records()) {
    recorded.push_back(std::to_string(record.method_type) + " " + record.method + " [" + record.javascript + "]");
  }
  // The brackets hold the recorded script name. Five of the six are empty, and a script name added
  // to another accessor would fail here.
  EXPECT_EQ(recorded, (std::vector<std::string>{"1 PartGeometryCopy [GetPartgeometrycopy]", "1 LinkraSetting []",
                                                "2 LinkraSetting []", "1 MateSetting []", "2 MateSetting []",
                                                "1 ObjectName []"}));
}

TEST_F(ProdIntAutomationTest, PropertyOwnersReadSetAndIgnoreTheName) {
  const tag_t face = PROD_INT_add_qv_tag_to_interface(solids_.faces[0], Kora::UString("TOP"), Kora::UString(), false,
                                                      JA_PRODINT_OBJ_interface_usage_type_Output);
  // The owner is found by class and not by object, so each call is given the object to work on.
  // The values it returns are owned by the caller, hence the unique_ptr around them.
  Kora::Property::Owner* owner = Kora::JAM::PropertyMapper::GetPropertyOwner(Kora::JAM::kProdIntInterfaceObjectClass);
  // Asked for here as "object_name" and below as "ObjectName": the owner takes either spelling, as
  // it also does for the builder's settings.
  std::unique_ptr<Kora::Property::Value> name(owner->GetPropertyValue(Object(face), "object_name"));
  EXPECT_STREQ(name->GetString(), "TOP");
  Kora::Property::String other;
  other.SetValue("OTHER");
  // Setting the name answers 0 although nothing changes, so the return value does not tell a
  // caller that the value was ignored.
  EXPECT_EQ(owner->SetPropertyValue(Object(face), "ObjectName", &other), 0);
  EXPECT_EQ(Name(face), "TOP") << "the name is not set through the owner";
  // A null object is reported by an exception and not by a return value. ADD_FAILURE is reached
  // only if the call returns.
  try {
    owner->GetPropertyValue(nullptr, "ObjectName");
    ADD_FAILURE() << "a null object is refused";
  } catch (const Kora::Error::Exception& error) {
    EXPECT_EQ(error.askCode(), 68);
  }

  const tag_t builder = NewBuilder(JA_PRODINT_OBJBUILDER_builder_version_Three);
  Kora::Property::Owner* builder_owner = Kora::JAM::PropertyMapper::GetPropertyOwner(Kora::JAM::kProdIntObjectBuilderClass);
  auto* object = TAG_ask_pointer_of_tag(builder);
  std::unique_ptr<Kora::Property::Value> copy(builder_owner->GetPropertyValue(object, "part_geometry_copy"));
  // The copy builder is cast to the base class that GetSubobject() answers, so that two pointers
  // of the same type are compared.
  EXPECT_EQ(copy->GetSubobject(), static_cast<Kora::OM::Object*>(dynamic_cast<PI::ObjectBuilder*>(object)->GetPartGeometryCopy()));
  std::unique_ptr<Kora::Property::Value> linkra(builder_owner->GetPropertyValue(object, "LinkraSetting"));
  ASSERT_EQ(linkra->GetKind(), Kora::Property::Kind::Enum);
  // The new value is made from the one just read, which knows the setting's enumerators and can
  // turn the text "Prevent" into one of them.
  std::unique_ptr<Kora::Property::Value> prevent = linkra->FromText("Prevent");
  Journal::Clear();
  EXPECT_EQ(builder_owner->SetPropertyValue(object, "linkra_setting", prevent.get()), 0);
  // Read from the object directly, which adds no record, so the journal still holds the set alone
  // when it is counted next.
  EXPECT_EQ(dynamic_cast<PI::ObjectBuilder*>(object)->GetLinkraSetting(), JA_PRODINT_OBJBUILDER_linkra_Prevent);
  ASSERT_EQ(Journal::Records().size(), 1u) << "a set through the owner is journalled";
  EXPECT_EQ(Journal::Records()[0].method, "LinkraSetting");

  Kora::Property::List all;
  builder_owner->GetPropertyValues(object, all);
  EXPECT_NE(all.GetProperty("PartGeometryCopy"), nullptr);
  EXPECT_NE(all.GetProperty("MateSetting"), nullptr);
}

TEST_F(ProdIntAutomationTest, TestPrintsShowTheClassesProperties) {
  const tag_t builder = NewBuilder(JA_PRODINT_OBJBUILDER_builder_version_Three);
  // Just the mate setting is changed, so the print shows one default, NoCheck, and one value set
  // by the user.
  ASSERT_EQ(XJA_PRODINT_OBJBUILDER_set_mate_setting(builder, JA_PRODINT_OBJBUILDER_mate_Prevent), 0);
  Kora::JAM::Autotest::EnableAPIPrint(Kora::JAM::kProdIntObjectBuilderClass);
  // The output is gathered in one shared buffer, so it is emptied right before the print that is
  // examined.
  Kora::JAM::Autotest::ClearOutput();
  Kora::JAM::Autotest::PrintObject(builder, "pib");
  const std::string printed = Kora::JAM::Autotest::Output();
  EXPECT_NE(printed.find("GetLinkraSetting linkra_setting = Linkra.NoCheck"), std::string::npos) << printed;
  EXPECT_NE(printed.find("GetMateSetting mate_setting = Mate.Prevent"), std::string::npos) << printed;
  // The properties are printed in a fixed order, linkra before mate. The two finds above have
  // already established that both are present, so the positions can be compared.
  EXPECT_LT(printed.find("GetLinkraSetting"), printed.find("GetMateSetting"));
  // The print also covers the general builder class from which the object builder derives.
  EXPECT_NE(printed.find("class QVOpen.Builder"), std::string::npos) << printed;

  const tag_t face = PROD_INT_add_qv_tag_to_interface(solids_.faces[0], Kora::UString("TOP"), Kora::UString(), false,
                                                      JA_PRODINT_OBJ_interface_usage_type_Output);
  Kora::JAM::Autotest::EnableAPIPrint(Kora::JAM::kProdIntInterfaceObjectClass);
  // Without this the builder's print would still be in the buffer, and the text searched below
  // would not be that of the interface alone.
  Kora::JAM::Autotest::ClearOutput();
  Kora::JAM::Autotest::PrintObject(face, "pio");
  EXPECT_NE(Kora::JAM::Autotest::Output().find("GetObjectName name = \"TOP\""), std::string::npos)
      << Kora::JAM::Autotest::Output();
}

}  // namespace
}  // namespace prodint_fixture
