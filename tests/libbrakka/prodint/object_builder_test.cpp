// The product interface object builder: creation in new and edit mode, the refusals while another
// modelling task is active, rows turned into created, edited and removed interfaces at commit with
// both selection settings, a failing row failing the commit, and deletion without commit putting
// the part's interfaces back as they were.
#include <kora/bref.h>
#include <kora/callback.h>
#include <kora/context.h>
#include <kora/curve_entities.h>
#include <kora/error.h>
#include <kora/extract_features.h>
#include <kora/feature_duals.h>
#include <kora/features.h>
#include <kora/library_callbacks.h>
#include <kora/modelling_tasks.h>
#include <kora/part_files.h>
#include <kora/part_state.h>
#include <kora/pman.h>
#include <kora/reference_entities.h>
#include <kora/selection_intent.h>
#include <kora/ui_dialogs.h>
#include <prod_int_builder.h>
#include <prod_int_messages.h>
#include <prod_int_usage.h>
#include <support/group_support.h>

#include <cstdio>
#include <string>
#include <typeinfo>

#include "prodint_fixture.h"

namespace prodint_fixture {
namespace {

using Kora::UString;
using Kora::ModlUtilsJA::PartGeometryCopyBuilder;
namespace PI = Kora::ProdInt;

// The tests share one course: publish objects of the bracket directly, make a builder over that
// part, change its rows or call its editing methods, commit or not, then read the part's
// interfaces back. Whatever is published before the builder is made is the earlier state it has to
// edit or restore. Tests delete their builders explicitly, because deleting an uncommitted builder
// undoes its work and is itself part of what is tested.
class ObjectBuilderTest : public ProdIntTest {
 protected:
  void TearDown() override {
    // The active sketch and the list of shown dialogs belong to the session, not to a test.
    // Clearing them here also covers a test that leaves early through a failed ASSERT, which would
    // otherwise make the next test's builder refuse to be created.
    SKETCH_set_active_sketch(NULL_TAG);
    MT_clear_shown_dialogs();
    ProdIntTest::TearDown();
  }
  // The version is passed explicitly because behaviour hangs on it: it decides whether kept rows
  // edit their interfaces at commit and which numbers stand for the row types.
  PI::ObjectBuilder* Make(JA_PRODINT_OBJBUILDER_builder_version version) {
    return PI::ObjectBuilderFactory::CreateWithVersion(Part(bracket_), version);
  }
  // The cast is unchecked, so the tag must be that of a live part.
  static Kora::PART_part* Part(tag_t part) { return static_cast<Kora::PART_part*>(TAG_ask_pointer_of_tag(part)); }
  // A new row of the copy builder for an object, as the dialog adds it.
  static tag_t Row(PI::ObjectBuilder* builder, tag_t object, const char* name, const char* description, bool flip) {
    // The row is filled through its pointer but answered as a tag, since the copy builder and
    // AskSelectBuilder address rows by tag.
    auto* row = builder->GetPartGeometryCopy()->AddSelectedObject(object);
    row->SetName(UString(name));
    row->SetDescription(UString(description));
    row->SetReverseDirection(flip);
    return row->askTag();
  }
  static std::string Name(tag_t interface_object) { return PROD_INT_ask_tag_name(interface_object); }
  static std::string Comments(tag_t interface_object) {
    // A missing comment may be answered as null, from which a std::string must not be constructed;
    // it is compared as an empty text instead.
    const char* text = Object(interface_object)->GetUserComments();
    return text != nullptr ? text : "";
  }
  // Publishes without going through a builder, with usage Output. Called before Make, it gives the
  // builder something to edit, and so puts it in edit mode.
  tag_t Publish(tag_t object, const char* name, const char* comments) {
    return PROD_INT_add_qv_tag_to_interface(object, UString(name), UString(comments), false,
                                            JA_PRODINT_OBJ_interface_usage_type_Output);
  }
  // Looks an interface up by what it publishes. The tests read NULL_TAG as "this object is not
  // published".
  static tag_t InterfaceOf(tag_t object) { return PROD_INT_get_product_interface_of_tag(object, false, nullptr, nullptr); }
};

// The counter is global because the callback is a plain function without access to the fixture.
// Each test that uses it sets it to 0 before the commit it watches.
int g_updated = 0;
void CountUpdated(int, const void*, void*) { ++g_updated; }

// The bracket publishes nothing yet, so the builder starts in new mode with both settings at 0.
TEST_F(ObjectBuilderTest, NewRowsAreCommittedAsInterfacesWithBothSettingsInTheBuildersPart) {
  PI::ObjectBuilder* builder = Make(JA_PRODINT_OBJBUILDER_builder_version_Three);
  EXPECT_FALSE(builder->GetIsEdit());
  EXPECT_EQ(builder->GetLinkraSetting(), 0);
  EXPECT_EQ(builder->GetMateSetting(), 0);
  PartGeometryCopyBuilder* copy = builder->GetPartGeometryCopy();
  ASSERT_NE(copy, nullptr);
  // Context 5 goes with hidden usage types; the last test of the file gets 6 when the customer
  // default shows them.
  EXPECT_EQ(copy->AskContext(), 5);
  // These are the row types of the later numbering; a builder of version Original enables a
  // different list.
  EXPECT_EQ(copy->AskEnabledObjectTypes(), (std::vector<int>{0, 1, 4, 5, 6, 7, 8, 9, 13}));
  EXPECT_TRUE(copy->AskOptionFlag(0));
  EXPECT_FALSE(copy->AskOptionFlag(1));

  Row(builder, solids_.faces[0], "TOP", "the top", true);
  const tag_t length_row = Row(builder, length_, "LEN", "", false);
  // The row holds an index into the usage types, not a usage type. The commit converts it, which
  // is why the check further down runs 2 through PROD_INT_ConvertIndexToInterfaceUsageType.
  Kora::ModlUtilsJA::AskSelectBuilder(length_row)->SetUsageIndex(2);
  builder->GetPartGeometryCopy()->AddSelectedObject(NULL_TAG);  // a row without object is left alone
  // The two settings get different values, so that storing one in place of the other would show:
  // Prevent must arrive as 2 in the linking setting and Warn as 1 in the mating setting.
  builder->SetLinkraSetting(JA_PRODINT_OBJBUILDER_linkra_Prevent);
  builder->SetMateSetting(JA_PRODINT_OBJBUILDER_mate_Warn);

  const int reason = CALLBACK_add_reason("Product Interface ProdIntNode or ContainerNode updated");
  g_updated = 0;
  const CALLBACK_registered_fn_s registered = CALLBACK_add_function(reason, CountUpdated, nullptr);
  // The commit serves the builder's part even when another part became the work part meanwhile.
  CONTEXT_set_work_part_quiet(housing_);
  // A successful commit answers NULL_TAG too, so success is read from IsCommitted and not from
  // this value.
  EXPECT_EQ(builder->commit(), NULL_TAG);
  // Unregistered before the checks, so that a failing one cannot leave the counter attached for
  // later tests.
  CALLBACK_remove_function(registered);
  // Two new interfaces and two changed settings make a single notification: it is sent per commit,
  // not per row.
  EXPECT_EQ(g_updated, 1);
  EXPECT_TRUE(builder->IsCommitted());

  const tag_t face = InterfaceOf(solids_.faces[0]);
  const tag_t length = InterfaceOf(length_);
  ASSERT_NE(face, NULL_TAG);
  ASSERT_NE(length, NULL_TAG);
  // Exactly two interfaces, in row order. This also shows that the row without an object published
  // nothing.
  EXPECT_EQ(Tags(bracket_, 8, 0), (std::vector<tag_t>{face, length}));
  EXPECT_EQ(Name(face), "TOP");
  EXPECT_EQ(Comments(face), "the top");
  EXPECT_TRUE(Object(face)->IsFlipped());
  EXPECT_EQ(Object(length)->GetInterfaceUsageType(), PROD_INT_ConvertIndexToInterfaceUsageType(2));
  const PI::InterfaceSet* set = PROD_INT_get_product_interface_set_of_part(bracket_);
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(set->GetLINKRASetting(), PI::InterpartSelectionOptions(2));
  EXPECT_EQ(set->GetMateSetting(), PI::InterpartSelectionOptions(1));
  EXPECT_TRUE(PART_ask_modified(bracket_));
  // The housing was the work part during the commit, yet no interface set was made in it.
  EXPECT_EQ(PROD_INT_get_product_interface_set_of_part(housing_), nullptr);

  // Committed: deleting the builder keeps what it made.
  OM_delete_object(builder);
  EXPECT_EQ(Tags(bracket_, 8, 0).size(), 2u);
}

// Finding interfaces in the part is enough to put the builder in edit mode; nobody asks for it.
// Each interface then gets a row carrying its name, description and removed state.
TEST_F(ObjectBuilderTest, EditModeFillsOneRowPerInterface) {
  const tag_t face = Publish(solids_.faces[0], "F0", "first face");
  const tag_t edge = Publish(solids_.edges[0], "E0", "");
  // Marking an interface as removed does not take it out of the set. It still gets a row, told
  // apart by m_notRemoved being false.
  PROD_INT_set_prod_int_tag_status(edge, PROD_INT_PIO_REMOVED);
  // Only the mating setting is stored, so the linking setting must still read 0: the builder takes
  // the two over separately.
  PROD_INT_establish_product_interface_set_of_part(bracket_)->SetMateSetting(PI::InterpartSelectionOptions(2));

  PI::ObjectBuilder* builder = Make(JA_PRODINT_OBJBUILDER_builder_version_Two);
  EXPECT_TRUE(builder->GetIsEdit());
  EXPECT_EQ(builder->GetMateSetting(), 2);
  EXPECT_EQ(builder->GetLinkraSetting(), 0);
  std::vector<tag_t> interfaces;
  builder->GetProductInterfaceObjects(interfaces);
  EXPECT_EQ(interfaces, (std::vector<tag_t>{face, edge}));
  std::vector<tag_t> rows;
  builder->GetPartGeometryCopySelectBuilders(rows);
  // An ASSERT, because the lines below index both rows.
  ASSERT_EQ(rows.size(), 2u);
  PartGeometryCopyBuilder* copy = builder->GetPartGeometryCopy();
  EXPECT_EQ(copy->GetObjectList()->GetObjects(), rows);
  // The client object of a row is the interface it came from. That link is how a kept row finds
  // the interface to edit and how a row is told from a new one, which has none to begin with.
  EXPECT_EQ(copy->AskClientObject(rows[0]), face);
  EXPECT_EQ(copy->AskNameOfSelectedObject(rows[0]).utf8_str(), std::string("F0"));
  EXPECT_EQ(copy->AskDescriptionOfSelectedObject(rows[0]).utf8_str(), std::string("first face"));
  // A face row holds a face collector standing for the published face; an edge row a section.
  EXPECT_NE(copy->AskSelectedObject(rows[0]), solids_.faces[0]);
  EXPECT_EQ(copy->GetParentQVObjectFromSmartContainer(rows[0]), solids_.faces[0]);
  EXPECT_EQ(copy->GetParentQVObjectFromSmartContainer(rows[1]), solids_.edges[0]);
  const auto* face_row = Kora::ModlUtilsJA::AskSelectBuilder(rows[0]);
  const auto* edge_row = Kora::ModlUtilsJA::AskSelectBuilder(rows[1]);
  // 8 and 7 are numbers of the later numbering, in force for version Two; SettingsAndRowTypesMap
  // checks how they are derived.
  EXPECT_EQ(face_row->m_type, 8);
  EXPECT_EQ(edge_row->m_type, 7);
  EXPECT_TRUE(face_row->m_notRemoved);
  EXPECT_FALSE(edge_row->m_notRemoved);
  EXPECT_EQ(face_row->m_usageIndex, 0);  // usage types are not shown unless the customer default says so
  OM_delete_object(builder);
}

// Bodies and faces are shown through collectors, curves and edges through sections, each by the
// rule that fits the published object; a section over something not alive holds no rule, and one
// over a feature holding points takes its points.
TEST_F(ObjectBuilderTest, RowsHoldTheCollectorOrSectionOfTheRuleThatFitsTheObject) {
  const double origin[3] = {0, 0, 0};
  const double end[3] = {1, 0, 0};
  // Every case gets a line of its own, so that no two of them publish the same curve.
  const tag_t curve = CURVE_create_line(bracket_, origin, end);
  const tag_t curve_feature = FREC_create_feature(bracket_, "LINE", {CURVE_create_line(bracket_, origin, end)});
  const tag_t suppressed = FREC_create_feature(bracket_, "LINE", {CURVE_create_line(bracket_, origin, end)});
  // This feature holds a face as well as a point. The expected row is a section in mode 6 and not
  // a collector, so the point decides.
  const tag_t points_feature =
      FREC_create_feature(bracket_, "POINT_SET", {solids_.faces[1], POINT_create(bracket_, origin)});
  const tag_t body_feature = FREC_create_feature(bracket_, "BLOCK", {solids_.body});
  const tag_t old_sketch = SKETCH_create_old_sketch(bracket_, "SKETCH", {CURVE_create_line(bracket_, origin, end)});
  // The row text is built from the container: its kind, the types of its rules, and for a section
  // its object mode. "section 31 mode 6" is a section with one rule of type 31 in object mode 6;
  // "section mode 0" is a section without rules.
  struct Case {
    const char* what;
    tag_t object;
    const char* row;
  };
  const Case cases[] = {
      {"body", solids_.body, "collector 40"},
      {"body feature", body_feature, "collector 41"},
      {"group", MakeGroup(bracket_, "G1"), "collector 42"},
      {"face", solids_.faces[0], "collector 15"},
      {"edge", solids_.edges[0], "section 0 mode 0"},
      {"curve", curve, "section 30 mode 0"},
      {"curve feature", curve_feature, "section 31 mode 0"},
      {"suppressed curve feature", suppressed, "section mode 0"},
      {"feature holding points", points_feature, "section 31 mode 6"},
      // Published through the feature that stands for it, an old sketch is shown as the sketch.
      {"old sketch", SKETCH_ask_feature_of_sketch(old_sketch), "section 30 mode 0"},
  };
  // Published in table order, on which the loop below relies when it compares row i with case i.
  for (const Case& c : cases) ASSERT_NE(PROD_INT_add_qv_tag_to_interface(c.object), NULL_TAG) << c.what;
  // Suppressed after publishing, so the interface exists but its object is no longer alive when
  // the builder makes the row. That is the case that must end in a section without rules.
  SUP_set_suppress_flag(suppressed, 1);

  PI::ObjectBuilder* builder = Make(JA_PRODINT_OBJBUILDER_builder_version_Three);
  std::vector<tag_t> rows;
  builder->GetPartGeometryCopySelectBuilders(rows);
  ASSERT_EQ(rows.size(), std::size(cases));
  PartGeometryCopyBuilder* copy = builder->GetPartGeometryCopy();
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(cases[i].what);
    // Confirms that row i really stands for case i before their texts are compared.
    ASSERT_EQ(PROD_INT_ask_qv_tag(copy->AskClientObject(rows[i])), cases[i].object);
    const tag_t container = copy->AskSelectedObject(rows[i]);
    std::string shown;
    if (SC_is_section(container)) {
      shown = "section";
      for (tag_t rule : SC_section_ask_rules(container)) shown += " " + std::to_string(SC_ask_rule_type(rule));
      shown += " mode " + std::to_string(SC_section_ask_object_mode(container));
    } else {
      shown = "collector";
      for (int type : SC_collector_ask_rule_types(container)) shown += " " + std::to_string(type);
    }
    EXPECT_EQ(shown, cases[i].row);
  }
  // The last row belongs to the old sketch, so that case must stay at the end of the table. The
  // text above gives just the rule type 30; here the rule is shown to collect the sketch itself
  // and not the feature through which it was published.
  const std::vector<tag_t> rules = SC_section_ask_rules(copy->AskSelectedObject(rows.back()));
  ASSERT_EQ(rules.size(), 1u);
  EXPECT_EQ(SC_ask_collected_objects(SC_ask_use_collector(rules[0])), std::vector<tag_t>{old_sketch});
  OM_delete_object(builder);
}

// Rows deleted from the copy builder remove their interfaces, new rows make interfaces and, from
// version One on, kept rows edit theirs; a kept row of a removed interface is left as it is.
TEST_F(ObjectBuilderTest, CommitInEditModeRemovesEditsAndCreates) {
  struct Case {
    JA_PRODINT_OBJBUILDER_builder_version version;
    bool edits;
  };
  for (const Case& c : {Case{JA_PRODINT_OBJBUILDER_builder_version_Original, false},
                        Case{JA_PRODINT_OBJBUILDER_builder_version_One, true},
                        Case{JA_PRODINT_OBJBUILDER_builder_version_Three, true}}) {
    SCOPED_TRACE(c.version);
    // Each pass publishes the same faces again, so the interfaces left by the previous pass have
    // to go first.
    for (tag_t old : Tags(bracket_, 8, 0)) PROD_INT_remove_product_interface(old, true);
    // The three interfaces stand for the three fates of a row: deleted, kept and edited, kept
    // although its interface is removed. Rows come in publishing order, so they are rows 0, 1 and
    // 2 below.
    const tag_t gone = Publish(solids_.faces[0], "GONE", "");
    const tag_t kept = Publish(solids_.faces[1], "KEPT", "old");
    // Removed but still linked to by the housing, so that it stays in the set.
    const tag_t removed = Publish(solids_.faces[2], "REMOVED", "");
    Link("LINK", {solids_.faces[2]});
    PROD_INT_set_prod_int_tag_status(removed, PROD_INT_PIO_REMOVED);

    PI::ObjectBuilder* builder = Make(c.version);
    PartGeometryCopyBuilder* copy = builder->GetPartGeometryCopy();
    std::vector<tag_t> rows;
    builder->GetPartGeometryCopySelectBuilders(rows);
    ASSERT_EQ(rows.size(), 3u);
    copy->RemoveSelectedObject(rows[0]);
    Kora::ModlUtilsJA::AskSelectBuilder(rows[1])->SetName(UString("RENAMED"));
    Kora::ModlUtilsJA::AskSelectBuilder(rows[1])->SetDescription(UString("new"));
    // This edit must be ignored in every version, because the interface of row 2 has the removed
    // status.
    Kora::ModlUtilsJA::AskSelectBuilder(rows[2])->SetName(UString("NOT_EDITED"));
    Row(builder, solids_.faces[3], "ADDED", "", false);
    builder->commit();
    // Deleted before the checks, so that they also show a committed builder restoring nothing.
    OM_delete_object(builder);

    // Nothing links to this interface, so it is deleted outright, unlike the one the housing still
    // refers to, which stays listed below.
    EXPECT_EQ(TAG_ask_pointer_of_tag(gone), nullptr);
    EXPECT_EQ(Name(kept), c.edits ? "RENAMED" : "KEPT");
    EXPECT_EQ(Comments(kept), c.edits ? "new" : "old");
    EXPECT_EQ(Name(removed), "REMOVED");
    const tag_t added = InterfaceOf(solids_.faces[3]);
    ASSERT_NE(added, NULL_TAG);
    // The surviving interfaces keep their order and the new one comes last. Creating and removing
    // work in version Original too; it just leaves the kept row unedited.
    EXPECT_EQ(Tags(bracket_, 8, 0), (std::vector<tag_t>{kept, removed, added}));
  }
}

// A kept row that lost its selected object keeps what a suppressed interface publishes instead of
// publishing nothing.
TEST_F(ObjectBuilderTest, AKeptRowWithoutObjectKeepsTheObjectOfASuppressedInterface) {
  const tag_t feature = FREC_create_feature(bracket_, "BLOCK", {solids_.body});
  BREF_create_bref(feature, NULL_TAG, solids_.kernel_body);
  const tag_t published = Publish(feature, "BLOCK", "");
  ASSERT_NE(published, NULL_TAG);
  SUP_set_suppress_flag(feature, 1);
  PI::ObjectBuilder* builder = Make(JA_PRODINT_OBJBUILDER_builder_version_One);
  std::vector<tag_t> rows;
  builder->GetPartGeometryCopySelectBuilders(rows);
  ASSERT_EQ(rows.size(), 1u);
  // Makes sure the row is taken as suppressed; without that state the test would not reach the
  // case it is about.
  ASSERT_EQ(std::string(builder->GetPartGeometryCopy()->AskStatusOfSelectedObject(rows[0]).utf8_str()), "Suppressed");
  Kora::ModlUtilsJA::AskSelectBuilder(rows[0])->SetSelectedObject(NULL_TAG);
  // The new name proves that the row was applied. Without it, a commit that skipped the row would
  // also leave the published feature in place.
  Kora::ModlUtilsJA::AskSelectBuilder(rows[0])->SetName(UString("STILL"));
  builder->commit();
  OM_delete_object(builder);
  EXPECT_EQ(PROD_INT_ask_qv_tag(published), feature);
  EXPECT_EQ(Name(published), "STILL");
}

// Stands in for a running subdivision task. It takes effect while it is registered as a library
// callback.
class FakeSubdivision : public Kora::ModlSubdiv::ISubdivisionTaskEnvironment {
 public:
  bool IsSubdivisionTaskActive() const override { return true; }
};
// Reports an active module that is either a design group or a part module, depending on the flag.
// The active tag of 1 merely has to differ from NULL_TAG, as the other two methods ignore their
// argument.
class FakeModules : public Kora::ModlFeature::IPartModuleUtils {
 public:
  explicit FakeModules(bool design_group) : design_group_(design_group) {}
  tag_t AskActiveModule() const override { return 1; }
  bool IsDesignGroup(tag_t) const override { return design_group_; }
  bool IsPartModuleUsed(tag_t) const override { return true; }

 private:
  bool design_group_;
};

TEST_F(ObjectBuilderTest, RefusesWhileAnotherModellingTaskIsActive) {
  // One interface exists beforehand, so that the last check can show that the refusals left the
  // part's interfaces alone.
  Publish(solids_.faces[0], "F0", "");
  UString sketch_message;
  PROD_INT_ask_error_message(&sketch_message, PROD_INT_ERR_IN_SKETCH);
  UString subdivision_message;
  PROD_INT_ask_error_message(&subdivision_message, PROD_INT_ERR_IN_SUBDIVISION_BODY);
  FakeSubdivision subdivision;
  FakeModules design_group(true);
  FakeModules part_module(false);
  // An empty message means that the dialog repeats its title as its message. The sketch and
  // subdivision cases have texts of their own, fetched through their error codes.
  struct Case {
    const char* task;
    const char* text;
    std::string message;
  };
  const Case cases[] = {
      {"sketch", "Cannot create or edit a product interface when a sketch is active.", sketch_message.utf8_str()},
      {"subdivision", "Cannot create or edit a product interface when a subdivision body is active.",
       subdivision_message.utf8_str()},
      {"design group", "Cannot create or edit a product interface when a design group is active.", ""},
      {"part module", "Cannot create or edit a product interface when a part module is active.", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.task);
    const std::string task = c.task;
    // Any tag other than NULL_TAG counts as an active sketch here, so a body will do.
    if (task == "sketch") SKETCH_set_active_sketch(solids_.body);
    // Declared inside the loop so that the registrant is destroyed at the end of each pass and one
    // task's fake does not reach into the next.
    std::unique_ptr<Kora::System::LibraryCallbackRegistrant> registered;
    if (task == "subdivision") {
      // Callbacks are registered under the type name of the interface they implement, so the name
      // must come from the interface and not from the fake class.
      registered = std::make_unique<Kora::System::LibraryCallbackRegistrant>(
          typeid(Kora::ModlSubdiv::ISubdivisionTaskEnvironment).name(), &subdivision);
    } else if (task != "sketch") {
      // Design group and part module are answered by the same interface; the flag of the chosen
      // fake tells them apart.
      registered = std::make_unique<Kora::System::LibraryCallbackRegistrant>(
          typeid(Kora::ModlFeature::IPartModuleUtils).name(), task == "design group" ? &design_group : &part_module);
    }
    MT_clear_shown_dialogs();
    // Counted before the attempt, to show afterwards that a refused creation leaves no half-made
    // builder object behind.
    const size_t builders = OM_ask_objects_of_class(PI::ObjectBuilderClassId, false).size();
    try {
      Make(JA_PRODINT_OBJBUILDER_builder_version_Three);
      ADD_FAILURE() << "made";
    } catch (const Kora::Error::Exception& error) {
      // All four refusals share this code, so the text is what tells the tasks apart.
      EXPECT_EQ(error.askCode(), 690029);
      EXPECT_EQ(error.askMessage(), c.text);
    }
    ASSERT_EQ(MT_ask_shown_dialogs().size(), 1u);
    EXPECT_EQ(MT_ask_shown_dialogs()[0].kind, MT_DIALOG_ERROR);
    EXPECT_EQ(MT_ask_shown_dialogs()[0].title, c.text);
    EXPECT_EQ(MT_ask_shown_dialogs()[0].message, c.message.empty() ? std::string(c.text) : c.message);
    EXPECT_EQ(OM_ask_objects_of_class(PI::ObjectBuilderClassId, false).size(), builders);
    // Reset within the pass, or the following tasks would be refused on account of the sketch.
    SKETCH_set_active_sketch(NULL_TAG);
  }
  EXPECT_EQ(Tags(bracket_, 8, 0).size(), 1u);
}

// A builder deleted without commit puts back the published object, name, comments, flip flag, usage
// type and status of every interface it found, publishes again those deleted since, and deletes
// the interfaces of objects published through it.
TEST_F(ObjectBuilderTest, DeletingWithoutCommitRestoresTheEarlierStateInFull) {
  const tag_t face = Publish(solids_.faces[0], "F0", "original");
  const tag_t length = Publish(length_, "LEN", "the length");
  // Gives the interface a definite status before the builder is made, so that the restored status
  // can be compared with it.
  PROD_INT_set_prod_int_tag_status(face, PROD_INT_ACTIVE);

  PI::ObjectBuilder* builder = Make(JA_PRODINT_OBJBUILDER_builder_version_Three);
  EXPECT_NE(builder->AddProductInterfaceObject(solids_.faces[1]), NULL_TAG);
  EXPECT_NE(builder->AddProductInterfaceObjectWithName(solids_.faces[2], UString("NEW"), UString(), false,
                                                       JA_PRODINT_OBJ_interface_usage_type_Input),
            NULL_TAG);
  builder->SetUserComments(face, "changed");
  // Moves the interface from face 0 to face 3 and changes its name, comments, flip flag and usage
  // in one call. Face 0 is then unpublished, which allows it to be published anew below.
  builder->EditProductInterfaceObject(face, solids_.faces[3], UString("MOVED"), UString("changed"), true,
                                      JA_PRODINT_OBJ_interface_usage_type_Input);
  ASSERT_EQ(PROD_INT_ask_qv_tag(face), solids_.faces[3]);
  // Publishing again an object that was published at creation adds nothing to the added list; its
  // new interface goes all the same when the old one is put back.
  EXPECT_NE(builder->AddProductInterfaceObject(solids_.faces[0]), NULL_TAG);
  // Faces 1 and 2 are listed, but not face 0, which was already published when the builder was
  // made. The list therefore cannot be the sole source of what has to be undone.
  EXPECT_EQ(builder->GetAddedItems(), (std::vector<tag_t>{solids_.faces[1], solids_.faces[2]}));
  EXPECT_EQ(builder->RemoveProductInterfaceObject(length), 1);
  OM_delete_object(builder);

  EXPECT_EQ(InterfaceOf(solids_.faces[1]), NULL_TAG);
  EXPECT_EQ(InterfaceOf(solids_.faces[2]), NULL_TAG);
  EXPECT_EQ(InterfaceOf(solids_.faces[3]), NULL_TAG);
  // The original interface object publishes face 0 again, in place of the one made for it through
  // the builder.
  EXPECT_EQ(InterfaceOf(solids_.faces[0]), face);
  EXPECT_EQ(Name(face), "F0");
  EXPECT_EQ(Comments(face), "original");
  EXPECT_FALSE(Object(face)->IsFlipped());
  EXPECT_EQ(Object(face)->GetInterfaceUsageType(), JA_PRODINT_OBJ_interface_usage_type_Output);
  EXPECT_EQ(PROD_INT_get_prod_int_tag_status(face), PROD_INT_ACTIVE);
  // The length's interface was deleted, so it is published again and looked up by its object; the
  // old tag need not be the tag of the new interface.
  const tag_t again = InterfaceOf(length_);
  ASSERT_NE(again, NULL_TAG);
  EXPECT_EQ(Name(again), "LEN");
  EXPECT_EQ(Comments(again), "the length");
  // Two interfaces as at the start, so none of the four objects published or moved to in between
  // left an extra one.
  EXPECT_EQ(Tags(bracket_, 8, 0).size(), 2u);
}

// A row that fails fails the commit: nothing is committed, the settings stay and deleting the
// builder takes back the rows applied before it.
TEST_F(ObjectBuilderTest, AFailingRowFailsTheCommit) {
  PI::ObjectBuilder* builder = Make(JA_PRODINT_OBJBUILDER_builder_version_Original);
  // The valid row must come first: the test needs a row that has been applied by the time the next
  // one fails.
  Row(builder, solids_.faces[0], "", "", false);
  Row(builder, housing_, "", "", false);  // a part is no object to publish
  builder->SetLinkraSetting(JA_PRODINT_OBJBUILDER_linkra_Warn);
  g_updated = 0;
  const int reason = CALLBACK_add_reason("Product Interface ProdIntNode or ContainerNode updated");
  const CALLBACK_registered_fn_s registered = CALLBACK_add_function(reason, CountUpdated, nullptr);
  EXPECT_THROW(builder->commit(), Kora::Error::Exception);
  CALLBACK_remove_function(registered);
  // The notification belongs to a commit that went through, so a failed one sends none.
  EXPECT_EQ(g_updated, 0);
  EXPECT_FALSE(builder->IsCommitted());
  // The builder asked for Warn, which would be 1. The value stays 0 because the settings are not
  // stored once a row has failed.
  EXPECT_EQ(PROD_INT_ask_work_part_linkra_setting(), 0);
  // The failed commit does not undo the row it had applied; that is left to the deletion of the
  // builder.
  EXPECT_NE(InterfaceOf(solids_.faces[0]), NULL_TAG);
  OM_delete_object(builder);
  EXPECT_EQ(InterfaceOf(solids_.faces[0]), NULL_TAG);
}

// The part is marked modified by a commit only when the settings it stores differ from the part's.
TEST_F(ObjectBuilderTest, OnlySettingsThatDifferMarkThePartModified) {
  struct Case {
    const char* what;
    int linkra;
    int mate;
    bool modified;
  };
  const Case cases[] = {{"both equal", 1, 2, false}, {"linking differs", 2, 2, true}, {"mating differs", 1, 0, true}};
  const std::string file = ::testing::TempDir() + "builder_settings.kprt";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Set afresh in each pass to linking 1 and mating 2, since the previous commit may have
    // changed them. The first case asks for the same pair and must not mark the part; the others
    // differ in one setting each.
    PI::InterfaceSet* set = PROD_INT_establish_product_interface_set_of_part(bracket_);
    set->SetLINKRASetting(PI::InterpartSelectionOptions(1));
    set->SetMateSetting(PI::InterpartSelectionOptions(2));
    PI::ObjectBuilder* builder = Make(JA_PRODINT_OBJBUILDER_builder_version_Three);
    builder->SetLinkraSetting(c.linkra);
    builder->SetMateSetting(c.mate);
    // Saving clears the modified mark, including the one left by preparing the settings. A mark
    // seen after the commit then comes from the commit.
    ASSERT_EQ(PART_save(bracket_, file.c_str()), 0);
    ASSERT_FALSE(PART_ask_modified(bracket_));
    builder->commit();
    EXPECT_EQ(PART_ask_modified(bracket_), c.modified);
    EXPECT_EQ(PROD_INT_get_product_interface_set_of_part(bracket_)->GetMateSetting(),
              PI::InterpartSelectionOptions(c.mate));
    OM_delete_object(builder);
  }
  std::remove(file.c_str());
}

// A builder made on no part has nowhere to store the settings: its commit fails with a code and
// deleting it leaves nothing behind.
TEST_F(ObjectBuilderTest, ABuilderOnNoPartFailsItsCommit) {
  // Creation itself accepts a null part; the failure comes with the commit.
  PI::ObjectBuilder* builder = PI::ObjectBuilderFactory::Create(nullptr);
  Row(builder, solids_.faces[0], "", "", false);
  try {
    builder->commit();
    ADD_FAILURE() << "a builder on no part is not committed";
  } catch (const Kora::Error::Exception& error) {
    EXPECT_EQ(error.askCode(), OM_ERR_NULL_TAG);
  }
  EXPECT_FALSE(builder->IsCommitted());
  // Here the row is not applied at all, unlike in the failing row test, where the rows before the
  // failure are.
  EXPECT_EQ(InterfaceOf(solids_.faces[0]), NULL_TAG) << "the failed commit published its row";
  OM_delete_object(builder);
  EXPECT_EQ(InterfaceOf(solids_.faces[0]), NULL_TAG);
}

TEST_F(ObjectBuilderTest, SettingsAndRowTypesMap) {
  // The three valid settings have the same numbers on both sides, so mapping them changes the type
  // and not the value.
  for (int value : {0, 1, 2}) {
    EXPECT_EQ(PI::MapJAMateSettingToProdInt(value), PI::InterpartSelectionOptions(value));
    EXPECT_EQ(PI::MapProdIntLinkraSettingToJA(value), JA_PRODINT_OBJBUILDER_linkra(value));
  }
  // A value outside 0 to 2 maps to 0 and reports an assertion. The calls with 3 and -1 report one
  // each, hence the count plus 2.
  const int assertions = ERROR_ask_reported_assertions();
  EXPECT_EQ(PI::MapJAMateSettingToProdInt(3), PI::InterpartSelectionOptions(0));
  EXPECT_EQ(PI::MapProdIntMateSettingToJA(-1), JA_PRODINT_OBJBUILDER_mate(0));
  EXPECT_EQ(ERROR_ask_reported_assertions(), assertions + 2);

  // For an interface type: the internal row type, then the row type shown by version Original
  // (early) and by version Two (late). Type 3 gives 17 internally, 12 early and 8 late. Type 15
  // has no counterpart and gives 0 in each column.
  struct Case {
    int type, internal, early, late;
  };
  PI::ObjectBuilder* original = Make(JA_PRODINT_OBJBUILDER_builder_version_Original);
  PI::ObjectBuilder* two = Make(JA_PRODINT_OBJBUILDER_builder_version_Two);
  for (const Case& c : {Case{1, 13, 9, 9}, Case{3, 17, 12, 8}, Case{6, 5, 3, 7}, Case{12, 2, 2, 1}, Case{14, 4, 2, 1},
                        Case{15, 0, 0, 0}}) {
    SCOPED_TRACE(c.type);
    EXPECT_EQ(original->MapProductInterfaceObjectTypeToPartGeometryCopyBuilderInternalType(c.type), c.internal);
    EXPECT_EQ(original->MapProductInterfaceObjectTypeToPartGeometryCopyBuilderJaType(c.type), c.early);
    EXPECT_EQ(two->MapProductInterfaceObjectTypeToPartGeometryCopyBuilderJaType(c.type), c.late);
  }
  // The enabled types use the same numbering as the early column, so that column's values 9, 12, 3
  // and 2 appear in this list, while the late 8, 7 and 1 do not.
  EXPECT_EQ(original->GetPartGeometryCopy()->AskEnabledObjectTypes(),
            (std::vector<int>{0, 2, 3, 4, 5, 6, 9, 11, 12, 13}));
  OM_delete_object(original);
  OM_delete_object(two);
}

// With usage types shown, the copy builder has the other context and an interface of usage 0
// shows Output.
TEST_F(ObjectBuilderTest, UsageTypesShownByTheCustomerDefault) {
  // Set before the builder is made, because its context and rows are already settled when Make
  // returns.
  PMAN_set_builtin("Assemblies_EnableProductInterfaceType", "1");
  const tag_t face = Publish(solids_.faces[0], "F0", "");
  // Set on the object itself, since Publish gives every interface the usage Output. Index 1 below
  // is then the substitute for an unknown usage and not a stored one.
  Object(face)->SetInterfaceUsageType(JA_PRODINT_OBJ_interface_usage_type_Unknown);
  PI::ObjectBuilder* builder = Make(JA_PRODINT_OBJBUILDER_builder_version_Three);
  EXPECT_EQ(builder->GetPartGeometryCopy()->AskContext(), 6);
  std::vector<tag_t> rows;
  builder->GetPartGeometryCopySelectBuilders(rows);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(Kora::ModlUtilsJA::AskSelectBuilder(rows[0])->m_usageIndex, 1);
  OM_delete_object(builder);
  // The default is session state; put back so that other tests find context 5 and usage index 0
  // again.
  PMAN_set_builtin("Assemblies_EnableProductInterfaceType", "0");
}

}  // namespace
}  // namespace prodint_fixture
