// JT-derived entities and the JT body utilities: the JT-derived mark, the association of a facet
// model with its kernel body, the clean-up of JT-derived entities, densities, tracking attributes
// and transforms of JT matrices.
#include <es_density.h>
#include <gemkor/ki.h>
#include <gemkor/qw_debug.h>
#include <facet/facet_topols.h>
#include <gemkor/qw_attrib.h>
#include <gemkor/qw_body.h>
#include <gemkor/qw_entity.h>
#include <gemkor/qw_geom.h>
#include <gemkor/qw_query_body.h>
#include <gemkor/qw_session.h>
#include <kora/error.h>
#include <es_solids.h>
#include <kora/features.h>
#include <kora/monikers.h>
#include <kora/obj_names.h>
#include <kora/part_files.h>
#include <kora/part_foreign.h>
#include <kora/part_state.h>
#include <kora/qx_jt_att.h>
#include <kora/rdebug.h>
#include <kora/refset.h>
#include <kora/selection_intent.h>
#include <kora/sm.h>
#include <kora/tag_handles.h>
#include <kora/update_log.h>

#include <cmath>
#include <string>

#include "jt_fixture.h"

namespace jt_test {
namespace {

using DerivedTest = JtTest;

// Copies the attributes of one definition into a vector and releases the kernel's array, so
// callers have nothing to free. An owner without such attributes gives an empty vector.
std::vector<int> Attribs(int owner, int attdef) {
  int n = 0;
  int* attribs = nullptr;
  EXPECT_EQ(QW_ENTITY_ask_attribs(owner, attdef, &n, &attribs), 0);
  std::vector<int> out(attribs, attribs + n);
  QW_MEMORY_free(attribs);
  return out;
}

// Reads the first value of an integer field. The start value of -99 is one that no test expects,
// so a read that writes nothing cannot pass for a real 0.
int IntField(int attrib, int field) {
  int value = -99;
  QW_ATTRIB_ask_nth_int(attrib, field, 0, &value);
  return value;
}

// Turns the kernel's text into a string and frees it. A null text comes back as an empty string,
// so the two cannot be told apart by the caller.
std::string TextField(int attrib, int field) {
  char* text = nullptr;
  QW_ATTRIB_ask_ustring(attrib, field, &text);
  std::string out = text ? text : "";
  QW_MEMORY_free(text);
  return out;
}

// Makes the usual subject of these tests: an empty facet model that carries the JT-derived mark.
// Tests that need an unmarked one call FACET_create_model_with_bbox themselves.
tag_t JtFacetModel(tag_t part) {
  const tag_t model = FACET_create_model_with_bbox(part, "Modelvane", nullptr, 0, 0);
  PART_mark_entity_as_jt_derived(model);
  return model;
}

TEST_F(DerivedTest, MarkIsAnIntegerAttributeThatReplacesAStringOne) {
  const tag_t model = FACET_create_model_with_bbox(part_, "Modelvane", nullptr, 0, 0);
  EXPECT_FALSE(PART_is_entity_jt_derived(model));
  // A string attribute under the same title is not the mark, because the query looks for an
  // integer one. Marking must then succeed although the title is already taken.
  Kora::Attr::SetUserAttribute(model, Kora::Attr::Desc(Kora::UString("QKII_JT_DERIVED"), Kora::Attr::String),
                               Kora::Attr::Attr::MakeString(Kora::UString("old")));
  EXPECT_FALSE(PART_is_entity_jt_derived(model));
  PART_mark_entity_as_jt_derived(model);
  EXPECT_TRUE(PART_is_entity_jt_derived(model));
  PART_foreign_wipe_jt_association(model);
  EXPECT_FALSE(PART_is_entity_jt_derived(model));
  // An occurrence reads its prototype's attributes, yet was made by no import.
  const tag_t body = MakeSolids(MakeBlock(), 1).body;
  PART_mark_entity_as_jt_derived(body);
  EXPECT_TRUE(PART_is_entity_jt_derived(body));
  // The solid itself was found to be marked just before, so this false result can only come from
  // the query treating occurrences differently.
  EXPECT_FALSE(PART_is_entity_jt_derived(Occurrence(body)));
}

// The attributes of a node go on its first object and the others carry the marker instead; all take
// the first one's name, which is its own or, for an object the read just made, the node's "Name".
TEST_F(DerivedTest, AttributesGoOnTheFirstObjectAndTheOthersShareItsName) {
  using Kora::Attr::Attr;
  using Kora::Attr::Desc;
  using Kora::UString;
  struct Case {
    const char* what;
    const char* own_name;  // null: none
    const char* title;
    const char* expected;
  };
  // The titles matter as much as the values: "BRACKET" becomes the name only when it stands under
  // "Name" and the first object has no name yet. Under "CAD_PART" it stays a plain attribute, and
  // the shared name is then empty.
  const Case cases[] = {{"named object", "NODE_7", "CAD_PART", "NODE_7"},
                        {"named object with a Name", "NODE_7", "Name", "NODE_7"},
                        {"unnamed object with a Name", nullptr, "Name", "BRACKET"},
                        {"unnamed object without a Name", nullptr, "CAD_PART", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const tag_t objects[2] = {JtFacetModel(part_), JtFacetModel(part_)};
    // Only the first object ever gets a name here, so a name found on the second one must have
    // been passed on by the call below.
    if (c.own_name != nullptr) Kora::OM::UserObjectName::Set(TAG_ask_pointer_of_tag(objects[0]), UString(c.own_name));
    const UString name = PART_jt_add_attributes(2, objects, {Desc(UString(c.title), Kora::Attr::String)},
                                                {Attr::MakeString(UString("BRACKET"))});
    EXPECT_EQ(name, UString(c.expected));
    Attr value;
    EXPECT_TRUE(Kora::Attr::GetUserAttribute(objects[0], Desc(UString(c.title), Kora::Attr::String), &value));
    EXPECT_FALSE(Kora::Attr::GetUserAttribute(objects[1], Desc(UString(c.title), Kora::Attr::String), &value));
    // The marker is looked up with AnyType, so the test depends on its title and not on the type
    // it is stored with.
    EXPECT_TRUE(
        Kora::Attr::GetUserAttribute(objects[1], Desc(UString("QKII_JT_NO_ATTRIBUTES"), Kora::Attr::AnyType), &value));
    // The returned name has to match what both objects carry, including the case where it is
    // empty.
    for (tag_t object : objects) EXPECT_EQ(Kora::OM::UserObjectName::Get(TAG_ask_pointer_of_tag(object)), name);
  }
}

// Gets the id by way of the object's handle: the tag gives the handle text, and decomposing it
// gives the subfile id. Both the handle and the name split off from it belong to the caller and
// are freed here.
uint32_t SubfileIdOf(tag_t object) {
  char* handle = TAG_ask_stripped_handle_of_tag(object);
  uint32_t subfile = 0, check = 0;
  unsigned char version = 0;
  char* name = nullptr;
  EXPECT_TRUE(TAG_decompose_handle(handle, &version, &name, &subfile, &check));
  SM_free(handle);
  SM_free(name);
  return subfile;
}

TEST_F(DerivedTest, FacetModelStandsForTheOneKernelBodyOfItsNode) {
  const std::string file = FileName("assoc.prt");
  ASSERT_EQ(PART_save(part_, file.c_str()), 0);
  const tag_t model = JtFacetModel(part_);
  const uint32_t subfile = SubfileIdOf(model);
  const int block = MakeBlock();
  // The id of an object that is no facet model is reported as what it is.
  const tag_t solid = MakeSolids(MakeBlock(), 1).body;
  // The counter keeps running from test to test, so its value is taken beforehand and only the
  // difference is checked.
  const int assertions = ERROR_ask_reported_assertions();
  SYSLOG_clear();
  // Block count and body are both valid here; the solid's id alone causes the refusal, and it
  // raises an assertion.
  EXPECT_FALSE(PART_note_facet_body_associativity(part_, SubfileIdOf(solid), 1, 1, &block));
  EXPECT_EQ(ERROR_ask_reported_assertions(), assertions + 1);
  EXPECT_NE(SYSLOG_ask_contents().find("Subfileid " + std::to_string(SubfileIdOf(solid)) + " (tag " +
                                       std::to_string(solid) + ") is "),
            std::string::npos);
  // The association messages are looked for with this debug flag on. The earlier enabled state is
  // kept and put back at the end, so later tests run as before.
  const bool was_enabled = RDEBUG__enabled;
  RDEBUG__enabled = true;
  RDEBUG_set_flag("FACET_JT_REASSOC_DEBUG", 1);
  // The same block listed twice still counts as two bodies: the number given decides, not how many
  // different bodies there are.
  const int two[2] = {block, block};
  EXPECT_FALSE(PART_note_facet_body_associativity(part_, subfile, 2, 2, two));
  EXPECT_NE(SYSLOG_ask_contents().find("Cannot associate facet subfileid " + std::to_string(subfile) +
                                       " with 2 (2) QW bodies\n"),
            std::string::npos);
  // An id that belongs to none of the objects made here is refused too. The query that follows
  // confirms that none of the refused calls left an association behind.
  EXPECT_FALSE(PART_note_facet_body_associativity(part_, subfile + 1000, 1, 1, &block));
  EXPECT_EQ(FACET_ask_facet_topol_of_pk_body(block), NULL_TAG);
  EXPECT_TRUE(PART_note_facet_body_associativity(part_, subfile, 1, 1, &block));
  EXPECT_EQ(FACET_ask_facet_topol_of_pk_body(block), model);
  // Deleted-to-be models are not taken.
  const int other = MakeBlock();
  UPDATE_log_entity_to_delete(model);
  // The model still exists and was accepted a moment ago; being logged for deletion is enough to
  // rule it out for another body.
  EXPECT_FALSE(PART_note_facet_body_associativity(part_, subfile, 1, 1, &other));
  RDEBUG_clear_all();
  RDEBUG__enabled = was_enabled;
}

TEST_F(DerivedTest, CleanUpLogsOnlyJtDerivedEntitiesForDeletion) {
  const tag_t alone = JtFacetModel(part_);
  FACET_set_jt_derived_stand_alone(alone, true);
  const tag_t paired = JtFacetModel(part_);
  const tag_t own = FACET_create_model_with_bbox(part_, "not from JT", nullptr, 0, 0);
  // With true, stand-alone facets are spared, so only the paired model is counted. The model
  // without the mark is left alone in both calls.
  EXPECT_EQ(PART_jt_delete_facet_bodies_before_import(part_, true), 1);
  EXPECT_TRUE(UPDATE_is_object_logged_to_delete(paired));
  EXPECT_FALSE(UPDATE_is_object_logged_to_delete(alone));
  EXPECT_FALSE(UPDATE_is_object_logged_to_delete(own));
  // With false the stand-alone model goes as well. The count is 2, not 1, because the paired model
  // is counted again although it is already logged.
  EXPECT_EQ(PART_jt_delete_facet_bodies_before_import(part_, false), 2);
  EXPECT_TRUE(UPDATE_is_object_logged_to_delete(alone));
  EXPECT_FALSE(UPDATE_is_object_logged_to_delete(own));
}

TEST_F(DerivedTest, OnlyCollectorsFeaturesAndTheirKindKeepAReferencedJtEntity) {
  const tag_t collected = JtFacetModel(part_);
  const tag_t listed = JtFacetModel(part_);
  // The collector is a real use of its member, so the checked clean-up must leave that model while
  // the merely listed one goes.
  SC_create_collector(part_, {collected});
  // A reference set lists what it shows; that is no use that keeps the entity.
  OCC_add_to_reference_set(OCC_create_ref_set(part_, "SHOWN"), listed, false);
  // The last argument switches the check for references on. One of the two marked models passes
  // it, which leaves a count of 1.
  EXPECT_EQ(PART_jt_delete_jt_derived_entities_of_type(part_, FACET_ENTITY_TYPE, -1, true), 1);
  EXPECT_FALSE(UPDATE_is_object_logged_to_delete(collected));
  EXPECT_TRUE(UPDATE_is_object_logged_to_delete(listed));
  // Without the check every JT-derived entity of the type goes.
  EXPECT_EQ(PART_jt_delete_jt_derived_entities_of_type(part_, FACET_ENTITY_TYPE, -1, false), 2);
}

TEST_F(DerivedTest, ASolidOfARuleBasedFeatureStaysWhenItsJtSolidsGo) {
  using solids_fixture::SolidEntities;
  const SolidEntities ruled = MakeSolids(MakeBlock(), 1);
  const SolidEntities plain = MakeSolids(MakeBlock(), 2);
  // Only one of two otherwise like features gets the rule-based mark, so the mark is what makes
  // the difference between the solids.
  KF_mark_kf_feature(MakeFeature(part_, ruled, "RULED"));
  MakeFeature(part_, plain, "PLAIN");
  for (const SolidEntities* s : {&ruled, &plain}) PART_mark_entity_as_jt_derived(s->body);
  // The reference check is off here, yet the rule-based feature still protects its solid: that
  // exception does not depend on the check. Both solids carry the JT mark, and only one is
  // counted.
  EXPECT_EQ(PART_jt_delete_jt_derived_entities_of_type(part_, ES_SOLID_ENTITY_TYPE, 0, false), 1);
  EXPECT_FALSE(UPDATE_is_object_logged_to_delete(ruled.body));
  EXPECT_TRUE(UPDATE_is_object_logged_to_delete(plain.body));
}

TEST_F(DerivedTest, FacetsThatCannotBeReusedMakeWayForTheBrep) {
  struct Case {
    const char* what;
    bool brep, force, modified, reuse;
    bool alone_goes, paired_goes, facets_kept;
  };
  // Three outcomes are possible. Reusable facets all stay. With reuse switched off, only the
  // paired model goes and the part keeps its facet state. A forced import, a changed file or a
  // missing B-rep removes both models and clears that state, even though reuse is allowed.
  const Case cases[] = {
      {"reusable", true, false, false, true, false, false, true},
      {"reuse switched off", true, false, false, false, false, true, true},
      {"forced", true, true, false, true, true, true, false},
      {"file changed", true, false, true, true, true, true, false},
      {"no B-rep", false, false, false, false, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The options are reset before the variable is changed and before the call that depends on it,
    // so a case does not run with the setting of the one before.
    Kora::Part::ForeignJt::ResetOptions();
    if (c.reuse) {
      unsetenv("QKII_DONT_REUSE_JT_FACETS");
    } else {
      setenv("QKII_DONT_REUSE_JT_FACETS", "1", 1);
    }
    // Kernel B-rep beside facets of a file version that fits it.
    Kora::Part::EstablishForeignData(part_)->SetJtFileContentsCache(PART_JT_CONTENTS_KERNEL_BREP);
    Kora::Attr::SetUserAttribute(part_, Kora::Attr::Desc(Kora::UString("QKII_JT_FILE_VERSION"), Kora::Attr::String),
                                 Kora::Attr::Attr::MakeString(Kora::UString("9|5")));
    // The facet state has to be set first in every case; otherwise a cleared bit at the end would
    // prove nothing.
    PART_foreign_jt_add_imported_state(part_, PART_JT_STATE_FACETS);
    const tag_t alone = JtFacetModel(part_);
    FACET_set_jt_derived_stand_alone(alone, true);
    const tag_t paired = JtFacetModel(part_);
    PART_jt_remove_derived_facets(part_, c.brep, c.force, c.modified, "a.jt");
    EXPECT_EQ(UPDATE_is_object_logged_to_delete(alone), c.alone_goes);
    EXPECT_EQ(UPDATE_is_object_logged_to_delete(paired), c.paired_goes);
    uint32_t state = 0;
    PART_foreign_jt_ask_imported_state(part_, &state);
    // Only the facet bit is looked at, as the state is a set of flags and others may be on.
    EXPECT_EQ((state & PART_JT_STATE_FACETS) != 0, c.facets_kept);
    // Empties the part for the next case: logged models go with the pending deletions, and those
    // that were kept need the direct delete. Leftovers would otherwise still be in the part when
    // the next clean-up runs.
    UPDATE_do_delete_no_update();
    UPDATE_delete_objects_immediately(1, &alone);
    UPDATE_delete_objects_immediately(1, &paired);
  }
  unsetenv("QKII_DONT_REUSE_JT_FACETS");
}

TEST_F(DerivedTest, JtReferenceEntriesFollowTheEntitiesThatStayOrGo) {
  const tag_t alone = JtFacetModel(part_);
  FACET_set_jt_derived_stand_alone(alone, true);
  const tag_t paired = JtFacetModel(part_);
  // Entries are looked up by object name, so both models need different names before they are
  // entered.
  Kora::OM::UserObjectName::Set(TAG_ask_pointer_of_tag(alone), Kora::UString("ALONE"));
  Kora::OM::UserObjectName::Set(TAG_ask_pointer_of_tag(paired), Kora::UString("PAIRED"));
  // Without stable names the part keeps no entries.
  EXPECT_FALSE(PART_jt_update_jt_reference_entry(part_, alone, false));
  // The update that was just refused succeeds after these two steps: the part is flagged as having
  // stable names and gets its reference manager.
  Kora::Part::EstablishForeignData(part_)->SetOmnidexDataImported(true);
  Kora::Part::EstablishJtReferenceManager(part_);
  EXPECT_TRUE(PART_jt_update_jt_reference_entry(part_, alone, false));
  EXPECT_TRUE(PART_jt_update_jt_reference_entry(part_, paired, false));
  EXPECT_EQ(PART_jt_find_object_by_jt_reference(part_, "PAIRED", FACET_ENTITY_TYPE), paired);
  PART_jt_delete_facet_bodies_before_import(part_, true);
  // The entry disappears as soon as the model is logged for deletion; no deletion has been carried
  // out at this point.
  EXPECT_EQ(PART_jt_find_object_by_jt_reference(part_, "PAIRED", FACET_ENTITY_TYPE), NULL_TAG);
  EXPECT_EQ(PART_jt_find_object_by_jt_reference(part_, "ALONE", FACET_ENTITY_TYPE), alone);
  // The count shows that the entry was really removed, and not merely hidden from the lookup by
  // name.
  EXPECT_EQ(Kora::Part::AskJtReferenceManager(part_)->AskEntryCount(), 1);
}

TEST_F(DerivedTest, DensityIsWrittenWhereThereIsNoneUnlessForcedOrOverridden) {
  const int with_zero = MakeBlock();
  const int without = MakeBlock();
  // A stored density of 0 counts as a density, so the unforced call must leave it, while the body
  // without one takes 7800.
  ES_set_gemkor_body_density(with_zero, 0.0);
  Kora::Part::Jt2qvUtils::ApplyJtDensity({with_zero, without}, 7800.0, false);
  // Starts at a value that is neither expected nor the mark for a missing density, so a query that
  // writes nothing would show.
  double density = -5;
  ES_ask_gemkor_body_density(with_zero, &density);
  EXPECT_DOUBLE_EQ(density, 0.0);
  ES_ask_gemkor_body_density(without, &density);
  EXPECT_DOUBLE_EQ(density, 7800.0);
  // The last argument forces the write, which replaces even the stored 0.
  Kora::Part::Jt2qvUtils::ApplyJtDensity({with_zero}, 2700.0, true);
  ES_ask_gemkor_body_density(with_zero, &density);
  EXPECT_DOUBLE_EQ(density, 2700.0);
  // The variable has the same effect as forcing, although the argument is false: the 7800 written
  // earlier gives way to 1000. It is removed right after the call so that later tests are not
  // affected.
  setenv("QKII_JT_OVERRIDE_QY_DENSITY", "1", 1);
  Kora::Part::Jt2qvUtils::ApplyJtDensity({with_zero, without}, 1000.0, false);
  unsetenv("QKII_JT_OVERRIDE_QY_DENSITY");
  ES_ask_gemkor_body_density(without, &density);
  EXPECT_DOUBLE_EQ(density, 1000.0);
}

TEST_F(DerivedTest, TrackingAttributesNumberTheBodiesAndReplaceEarlierOnes) {
  const Kora::Part::Jt2qvUtils::BodyVector bodies = {MakeBlock(), MakeBlock(), MakeBlock()};
  // This first round leaves attributes with an empty node name on the bodies. The second round
  // must replace them, which is why exactly one attribute of each kind is expected below.
  Kora::Part::Jt2qvUtils::ApplyJtTrackingAttributes(bodies, part_, "", "");
  Kora::Part::Jt2qvUtils::ApplyJtTrackingAttributes(bodies, part_, "BRACKET_1", "");
  const int reference = QX_JT_ATT_GetReferenceIdTrackingAttdef();
  const int vis_node = QX_JT_ATT_GetVisNodeNameTrackingAttdef();
  for (size_t i = 0; i < bodies.size(); ++i) {
    SCOPED_TRACE(i);
    const std::vector<int> ids = Attribs(bodies[i], reference);
    ASSERT_EQ(ids.size(), 1u);
    // The number is the body's position in the vector, starting at 0; the third block therefore
    // carries 2, in both the reference attribute and the node name attribute.
    EXPECT_EQ(IntField(ids[0], 0), static_cast<int>(i));
    const std::vector<int> names = Attribs(bodies[i], vis_node);
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(TextField(names[0], 0), "BRACKET_1");
    EXPECT_EQ(IntField(names[0], 1), static_cast<int>(i));
    // An empty override text writes no attribute at all, unlike an empty node name, which gets a
    // placeholder.
    EXPECT_TRUE(Attribs(bodies[i], QX_JT_ATT_GetGeomOverrideTrackingAttdef()).empty());
  }
  // The name is empty again and an override is given: the old "BRACKET_1" has to make way for the
  // placeholder, and the override attribute appears for the first time.
  Kora::Part::Jt2qvUtils::ApplyJtTrackingAttributes({bodies[0]}, part_, "", "override-7");
  const std::vector<int> names = Attribs(bodies[0], vis_node);
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(TextField(names[0], 0), "<emptyVisNodeName>");
  const std::vector<int> overrides = Attribs(bodies[0], QX_JT_ATT_GetGeomOverrideTrackingAttdef());
  ASSERT_EQ(overrides.size(), 1u);
  EXPECT_EQ(TextField(overrides[0], 0), "override-7");
}

// A field the kernel refuses to write is a severe error, and an attribute it refuses to delete is
// reported: neither leaves a body stamped as if the write had been made.
TEST_F(DerivedTest, TrackingAttributesTheKernelRefusesToWriteOrDeleteAreNotPassedOver) {
  struct Case {
    const char* function;
    bool severe;
  };
  // The two writing functions end the call with an exception; a failed deletion only adds a
  // reported assertion and lets the call finish.
  for (const Case& c : {Case{"QW_ATTRIB_set_ustring", true}, Case{"QW_ATTRIB_set_ints", true},
                        Case{"QW_ENTITY_delete", false}}) {
    SCOPED_TRACE(c.function);
    const Kora::Part::Jt2qvUtils::BodyVector bodies = {MakeBlock()};
    // Stamps the body once without trouble, so that the second call has attributes to delete;
    // without this the deletion case would have nothing to fail on.
    Kora::Part::Jt2qvUtils::ApplyJtTrackingAttributes(bodies, part_, "NODE", "");
    // With the kernel's handler off its failures come back as codes, for the caller to act on.
    KI_disable_qw_error_handler();
    const int reports = ERROR_ask_reported_assertions();
    // Armed only after the first stamping, so that the failure hits the second one.
    QW_DEBUG__fail_next_call(c.function, QW_ERROR_no_memory);
    int code = 0;
    try {
      Kora::Part::Jt2qvUtils::ApplyJtTrackingAttributes(bodies, part_, "NODE", "");
    } catch (Kora::Error::Exception& error) {
      code = error.askCode();
      // Closes the handling of the exception, after its code has been read.
      error.EndCatch(0);
    }
    // Disarms the failure in case it was not used up, and the handler is switched on again, before
    // the checks and the next case.
    QW_DEBUG__fail_next_call(nullptr, 0);
    KI_enable_qw_error_handler();
    // A severe kernel failure reaches the caller as 820000 plus the kernel's own code; 0 means
    // that nothing was thrown.
    EXPECT_EQ(code, c.severe ? 820000 + QW_ERROR_no_memory : 0);
    if (!c.severe) {
      EXPECT_EQ(ERROR_ask_reported_assertions(), reports + 1);
    }
  }
}

// A kernel definition of moniker attributes, as bodies of other systems bring them.
int MonikerDefinition(const char* name, int owner, std::vector<int> fields) {
  int attdef = 0;
  // Two tests ask for the same names, so a definition that already exists in the session is
  // returned and not created a second time.
  if (QW_ATTDEF_find(name, &attdef) == 0 && attdef != 0) return attdef;
  QW_ATTDEF_sf_s sf;
  sf.name = name;
  sf.attdef_class = QW_ATTDEF_class_06_c;
  sf.n_owner_types = 1;
  sf.owner_types = &owner;
  sf.n_fields = static_cast<int>(fields.size());
  // The structure only points at the field list and the owner class; both are parameters of this
  // function and live until the create call has returned.
  sf.field_types = fields.data();
  EXPECT_EQ(QW_ATTDEF_create(&sf, &attdef), 0);
  return attdef;
}

TEST_F(DerivedTest, BodiesOfAPartMadeInTheSessionGiveTheirFacesTheirMonikerGuids) {
  // In the body's table, field 0 holds the GUID text and field 2 the index under which faces refer
  // to it.
  const int table = MonikerDefinition("MONIKER/GUID_TABLE_ATTRIB", QW_CLASS_body,
                                      {QW_ATTRIB_field_ustring_c, QW_ATTRIB_field_integer_c, QW_ATTRIB_field_integer_c});
  // On a face, field 0 holds the index of a GUID in the table and field 1 a number that goes with
  // it.
  const int data =
      MonikerDefinition("MONIKER/MONIKER_DATA_ATTRIB", QW_CLASS_face, {QW_ATTRIB_field_integer_c, QW_ATTRIB_field_integer_c});
  const int body = MakeBlock();
  int attrib = 0;
  ASSERT_EQ(QW_ATTRIB_create_empty(body, table, &attrib), 0);
  QW_ATTRIB_set_ustring(attrib, 0, "GUID-A");
  const int index = 7;
  QW_ATTRIB_set_ints(attrib, 2, 1, &index);
  int n_faces = 0;
  int* faces = nullptr;
  ASSERT_EQ(QW_BODY_ask_faces(body, &n_faces, &faces), 0);
  ASSERT_GE(n_faces, 2);
  // Face 0 points at index 7, which the table lists as "GUID-A", and keeps its 3. Face 1 points at
  // 9, which is not listed, so its text stays empty while its 4 is still carried over.
  const int first[2] = {7, 3}, second[2] = {9, 4};  // the second names a GUID no body lists
  for (int k = 0; k < 2; ++k) {
    const int* values = k == 0 ? first : second;
    // These are the source attributes as another system would leave them; the tracking attributes
    // checked later use definitions of their own.
    ASSERT_EQ(QW_ATTRIB_create_empty(faces[k], data, &attrib), 0);
    QW_ATTRIB_set_ints(attrib, 0, 1, &values[0]);
    QW_ATTRIB_set_ints(attrib, 1, 1, &values[1]);
  }
  MONIKER_body_add_body_id_attrib(body, 42, "other system");
  const int guid = QX_JT_ATT_GetMonikerGuidTrackingAttdef();
  const int moniker = QX_JT_ATT_GetBodyMonikerTrackingAttdef();

  // A part loaded from its own file keeps no JT monikers.
  Kora::Part::Jt2qvUtils::ApplyJtTrackingAttributes({body}, part_, "NODE", "");
  EXPECT_TRUE(Attribs(faces[0], guid).empty());
  EXPECT_TRUE(Attribs(body, moniker).empty());

  // Marking the part as transient is the only change before the same call is made again, so it
  // alone decides whether monikers are written.
  PART_set_transient_object(part_, true);
  Kora::Part::Jt2qvUtils::ApplyJtTrackingAttributes({body}, part_, "NODE", "");
  // The repeated call must replace the first set; the size checks below would find two attributes
  // if it added to them.
  Kora::Part::Jt2qvUtils::ApplyJtTrackingAttributes({body}, part_, "NODE", "");
  for (int k = 0; k < 2; ++k) {
    const std::vector<int> on_face = Attribs(faces[k], guid);
    ASSERT_EQ(on_face.size(), 1u) << k;
    // The unlisted index still yields an attribute, with an empty text instead of a GUID.
    EXPECT_EQ(TextField(on_face[0], 0), k == 0 ? "GUID-A" : "");
    EXPECT_EQ(IntField(on_face[0], 1), k == 0 ? 3 : 4);
  }
  const std::vector<int> monikers = Attribs(body, moniker);
  ASSERT_EQ(monikers.size(), 1u);
  double id = 0.0;
  // The body id was given as the integer 42 but is stored in a field of doubles, so it is read
  // back as one.
  QW_ATTRIB_ask_nth_double(monikers[0], 0, 0, &id);
  EXPECT_DOUBLE_EQ(id, 42.0);
  QW_MEMORY_free(faces);

  // Stripping takes the body's monikers off it and its faces.
  MONIKER_strip_body(body);
  EXPECT_FALSE(MONIKER_body_has_body_id_attrib(body));
}

// With GUID tables on several bodies, each body's faces see the GUIDs of that body and of the
// bodies before it, not those of the bodies after it.
TEST_F(DerivedTest, FacesOfSeveralBodiesWithGuidTablesSeeTheGuidsListedUpToTheirBody) {
  const int table = MonikerDefinition("MONIKER/GUID_TABLE_ATTRIB", QW_CLASS_body,
                                      {QW_ATTRIB_field_ustring_c, QW_ATTRIB_field_integer_c, QW_ATTRIB_field_integer_c});
  const int data =
      MonikerDefinition("MONIKER/MONIKER_DATA_ATTRIB", QW_CLASS_face, {QW_ATTRIB_field_integer_c, QW_ATTRIB_field_integer_c});
  // The order in this vector is what counts: it decides which GUIDs are known when a body's faces
  // are handled.
  const Kora::Part::Jt2qvUtils::BodyVector bodies = {MakeBlock(), MakeBlock()};
  // Body k lists GUID index k + 1; the first face of body k points at the other body's index.
  std::vector<int> first_faces;
  for (int k = 0; k < 2; ++k) {
    int attrib = 0;
    ASSERT_EQ(QW_ATTRIB_create_empty(bodies[k], table, &attrib), 0);
    QW_ATTRIB_set_ustring(attrib, 0, k == 0 ? "GUID-1" : "GUID-2");
    const int listed = k + 1;
    QW_ATTRIB_set_ints(attrib, 2, 1, &listed);
    int n_faces = 0;
    int* faces = nullptr;
    ASSERT_EQ(QW_BODY_ask_faces(bodies[k], &n_faces, &faces), 0);
    ASSERT_GE(n_faces, 1);
    // The face is copied out before the kernel's array is freed; the number remains valid as a
    // reference to the face.
    first_faces.push_back(faces[0]);
    QW_MEMORY_free(faces);
    // The indices are crossed: the face of body 0 points at 2 and that of body 1 at 1. The second
    // values, 10 and 11, tell the two faces apart in the result.
    const int pointed[2] = {2 - k, 10 + k};
    ASSERT_EQ(QW_ATTRIB_create_empty(first_faces[k], data, &attrib), 0);
    QW_ATTRIB_set_ints(attrib, 0, 1, &pointed[0]);
    QW_ATTRIB_set_ints(attrib, 1, 1, &pointed[1]);
  }
  PART_set_transient_object(part_, true);
  Kora::Part::Jt2qvUtils::ApplyJtTrackingAttributes(bodies, part_, "NODE", "");
  const int guid = QX_JT_ATT_GetMonikerGuidTrackingAttdef();
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(k);
    const std::vector<int> on_face = Attribs(first_faces[k], guid);
    ASSERT_EQ(on_face.size(), 1u);
    // When body 0 is handled, index 2 has not been listed yet, so its face gets an empty text.
    // Body 1 comes later and finds index 1 from the body before it, hence "GUID-1".
    EXPECT_EQ(TextField(on_face[0], 0), k == 0 ? "" : "GUID-1");
    // The second value arrives on both faces, whether or not the GUID was found.
    EXPECT_EQ(IntField(on_face[0], 1), 10 + k);
  }
}

TEST_F(DerivedTest, BadJtMatrixBecomesTheIdentityAndTheLoadIsWarned) {
  QF_PART_load_status_s status;
  Kora::Jt2qv::Importer importer;
  importer.Initialize(part_, Kora::UString("bad.jt"), &status, false, false, false, 0);
  const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  int transform = -1;
  // For the identity, false means that there is nothing to apply and not that an error occurred;
  // the transform is set to 0, replacing the -1 it started with.
  EXPECT_FALSE(importer.CreateTransform(identity, &transform));
  EXPECT_EQ(transform, 0);

  // The matrix is written row by row with the move in the fourth column: a quarter turn about z
  // and 0.5 along x. Being rigid, it is accepted without a warning.
  const double turn_and_move[16] = {0, -1, 0, 0.5, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  ASSERT_TRUE(importer.CreateTransform(turn_and_move, &transform));
  EXPECT_NE(transform, 0);
  EXPECT_TRUE(status.entries.empty());

  // This one doubles x and flattens z to zero, so it has no inverse. Unlike the plain identity, it
  // returns true and yields a real transform.
  const double squashed[16] = {2, 0, 0, 0.5, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
  ASSERT_TRUE(importer.CreateTransform(squashed, &transform));
  QW_TRANSF_sf_s made{};
  ASSERT_EQ(QW_TRANSF_ask(transform, &made), 0);
  EXPECT_DOUBLE_EQ(made.matrix[0][0], 1.0);
  // The move of 0.5 is dropped as well: the whole matrix is replaced, not just its faulty rotation
  // part.
  EXPECT_DOUBLE_EQ(made.matrix[0][3], 0.0);
  EXPECT_EQ(PART_count_load_status_warnings(&status, JT2QV_WARN_BAD_MATRIX), 1);
  EXPECT_NE(SYSLOG_ask_contents().find("The bad matrix\n"), std::string::npos);
}

TEST_F(DerivedTest, TransformBodyMovesTheBody) {
  const int body = MakeBlock();
  QW_BOX_s before{}, after{};
  ASSERT_EQ(QW_TOPOL_find_box(body, &before), 0);
  // Element 3 is the move along x, so the box must shift by 0.25 there.
  const double move[16] = {1, 0, 0, 0.25, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  int transform = 0;
  ASSERT_TRUE(Kora::Part::Jt2qvUtils::CreateTransform(move, &transform));
  EXPECT_EQ(Kora::Part::Jt2qvUtils::TransformBody(body, transform), 0);
  ASSERT_EQ(QW_TOPOL_find_box(body, &after), 0);
  // The difference of the two boxes is checked, so the result does not depend on where the block
  // was made.
  EXPECT_NEAR(after.coord[0] - before.coord[0], 0.25, 1e-9);
}

TEST_F(DerivedTest, ABodyTheKernelCannotMoveIsReportedAndWarnsTheLoad) {
  QF_PART_load_status_s status;
  Kora::Jt2qv::Importer importer;
  importer.Initialize(part_, Kora::UString("far.jt"), &status, false, false, false, 0);
  const int body = MakeBlock();
  QW_BOX_s before{}, after{};
  ASSERT_EQ(QW_TOPOL_find_box(body, &before), 0);
  // A kilometre along x puts the block outside the kernel's size box, which it refuses mildly.
  const double far[16] = {1, 0, 0, 1000, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  int transform = 0;
  // The matrix itself is a valid move and is accepted; the refusal comes only when it is applied
  // to the body.
  ASSERT_TRUE(importer.CreateTransform(far, &transform));
  SYSLOG_clear();
  importer.TransformBody(body, transform);
  // The load is warned with 820000 plus the kernel's code, here 820000 + 911 = 820911.
  EXPECT_EQ(PART_count_load_status_warnings(&status, 820000 + QW_ERROR_size_box), 1);
  const std::string log = SYSLOG_ask_contents();
  // After the failure the transform and the body are each checked and logged. Both come out
  // without faults, which tells a reader of the log that neither input is damaged and that the
  // target position is the trouble.
  for (const std::string& line :
       {"+++ QW_BODY_transform_2: returned error code 911 attempting to transform body " + std::to_string(body),
        std::string("+++ QW_TRANSF_check: returned error code 0 and number of faults: 0"),
        std::string("+++ QW_BODY_ask_type: returned error code 0 and body type: QW_BODY_type_solid_c"),
        std::string("+++ QW_BODY_check: returned error code 0 and number of faults: 0")}) {
    EXPECT_NE(log.find(line), std::string::npos) << line;
  }
  EXPECT_EQ(log.find("returned status"), std::string::npos) << "the status line is for transforms that succeed";
  ASSERT_EQ(QW_TOPOL_find_box(body, &after), 0);
  // The refused move leaves the body where it was.
  EXPECT_DOUBLE_EQ(after.coord[0], before.coord[0]);

  // Without a load status the warning has nowhere to go: the caller's fault is said once.
  Kora::Jt2qv::Importer bare;
  bare.Initialize(part_, Kora::UString("far.jt"), nullptr, false, false, false, 0);
  const int assertions = ERROR_ask_reported_assertions();
  // The transform made through the other importer can be used here, as it belongs to the kernel
  // session. Two failing calls are made to show that the missing load status is reported only the
  // first time.
  bare.TransformBody(body, transform);
  bare.TransformBody(body, transform);
  EXPECT_EQ(ERROR_ask_reported_assertions(), assertions + 1);
  EXPECT_NE(SYSLOG_ask_contents().find("Kora::Jt2qv::Importer::AddWarning() needs a non-NULL m_loadStatus."),
            std::string::npos);
}

}  // namespace
}  // namespace jt_test
