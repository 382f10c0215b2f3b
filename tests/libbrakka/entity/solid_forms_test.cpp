// Entity forms of solid entities computed from the kernel, the "Solid Body Form Changed"
// notification, the body-kind tests, and the sleep state and parent body of elements as the host
// changes them.
#include <es_solid_forms.h>
#include <gemkor/ki.h>
#include <gemkor/qw_query_ki.h>
#include <kora/assy.h>
#include <kora/callback.h>
#include <kora/context.h>
#include <kora/facet_edges.h>
#include <kora/occ.h>
#include <kora/part.h>
#include <kora/part_files.h>
#include <kora/part_navigator.h>
#include <kora/prom.h>
#include <kora/refset.h>
#include <kora/rm_entity_header.h>
#include <kora/rm_records.h>
#include <kora/sm.h>
#include <support/records_fixture.h>
#include <support/solids_fixture.h>

#include <algorithm>
#include <vector>

namespace {

using Kora::Solid::Body;
using Kora::Solid::SubBody;
using Kora::Solid::Topol;
using records_test::ErrorCodeOf;
using solids_fixture::SolidEntities;

// Checks the integer form kept in a solid against the form computed from the kernel, and then how
// sleep and a change of parent body move elements between the sets of their bodies. RecordChange
// is registered for the length of each test and appends to g_changes, so a test clears that list
// before a step whose notifications it counts. Functions that calculate a form leave the solid
// alone, while those that update it store the result and may raise a notification; the order of
// calls therefore decides what later checks see.
std::vector<ES_solid_form_changed_s> g_changes;
// Copies the data by value, so tests can look at it after the notification has returned.
void RecordChange(int, const void* data, void*) {
  g_changes.push_back(*static_cast<const ES_solid_form_changed_s*>(data));
}

class SolidFormsTest : public solids_fixture::SolidsTest {
 protected:
  // The list is emptied before the callback goes in, so nothing from an earlier test is counted.
  void SetUp() override {
    SolidsTest::SetUp();
    g_changes.clear();
    registration_ = CALLBACK_add_function(ES_GetSolidBodyFormChangedCbReason(), RecordChange, nullptr);
  }
  // The callback goes first, so changes during the base class's cleanup are not recorded. The
  // facet marks are kept by kernel edge, outside the entities, and need clearing of their own.
  void TearDown() override {
    CALLBACK_remove_function(registration_);
    FACET_clear_facetted_edges();
    SolidsTest::TearDown();
  }
  // The cast is unchecked: the tag must name a solid itself. An occurrence is not followed to its
  // prototype here.
  static Topol* SolidOf(unsigned int tag) { return static_cast<Topol*>(OM_ask_object_of_tag(tag)); }
  static Body* BodyOf(unsigned int tag) { return static_cast<Body*>(OM_ask_object_of_tag(tag)); }
  // Reads the field directly, without computing, updating or notifying, so it can show what a call
  // really stored.
  static int Stored(unsigned int tag) { return SolidOf(tag)->entity_form; }
  // A sheet body of a copy of the block's first face.
  int MakeSheet(int block) {
    // Makes part_'s kernel partition the current one until the function returns, so the sheet is
    // created there.
    Kora::Part::KernelPartitionScope scope(part_);
    int sheet = 0;
    int ifail = 0;
    const int face = KernelFaces(block)[0];
    KI_crshfa(&face, &sheet, &ifail);
    // The non-fatal check is needed because the fatal ASSERT macros cannot be used in a function
    // that returns a value.
    EXPECT_EQ(ifail, 0);
    return sheet;
  }
  // Marks all edges of the body. The form then comes out as faceted the next time it is computed
  // or updated.
  static void MarkFacetted(int body) {
    for (int edge : KernelEdges(body)) FACET_set_edge_facetted(edge, true);
  }
  // A set that is null counts as not containing the element, so tests need not know whether a body
  // has made its set of sleeping elements yet.
  static bool InSet(Kora::OM::Oset* set, unsigned int tag) {
    return set != nullptr && set->Contains(OM_ask_object_of_tag(tag));
  }

  CALLBACK_registered_fn_s registration_{};
};

TEST_F(SolidFormsTest, FormsComeFromTheKernelTypes) {
  const SolidEntities block = MakeSolids(MakeBlock(), 1);
  EXPECT_EQ(ES_solid_calc_entity_form(&block.body), ES_FORM_SOLID_BODY);
  EXPECT_EQ(ES_solid_calc_entity_form(&block.faces[0]), 21) << "a plane (4001) less 3980";
  EXPECT_EQ(ES_solid_calc_entity_form(&block.edges[0]), 2) << "a line (3001) less 2999";
  // Three forms have been calculated by now, yet the field still holds 0. Storing is left to the
  // update functions.
  EXPECT_EQ(Stored(block.body), 0) << "computing stores nothing";
  const SolidEntities cylinder = MakeSolids(MakeCylinder(), 2);
  std::vector<int> face_forms;
  for (unsigned int face : cylinder.faces) face_forms.push_back(ES_solid_calc_entity_form(&face));
  // 4002 less 3980 is 22. The search leaves open which of the cylinder's faces is the curved one.
  EXPECT_NE(std::find(face_forms.begin(), face_forms.end(), 22), face_forms.end()) << "a cylinder (4002)";
  const SolidEntities sheet = MakeSolids(MakeSheet(block.kernel_body), 3);
  // Unlike the calculation above, this call stores the form it returns.
  EXPECT_EQ(ES_solid_update_entity_form(sheet.body), ES_FORM_SHEET_BODY);
  EXPECT_TRUE(ES_solid_is_a_sheet_body(sheet.body));
  EXPECT_FALSE(ES_solid_is_a_solid_body(sheet.body));

  // An occurrence answers its prototype's form; a part occurrence is no body.
  const unsigned int occ = Occurrence(block.body);
  EXPECT_EQ(ES_solid_calc_entity_form(&occ), ES_FORM_SOLID_BODY);
  const tag_t assembly = PART_create("forms_assembly", PART_UNITS_MM);
  ASSY_create_component(assembly, part_, "BLOCK", nullptr, "");
  const tag_t part_occ = OCC_ask_children_of_part_occ(OCC_ask_root_part_occ(assembly)).at(0);
  // The part occurrence has no solid behind it, so the tests must answer false instead of failing
  // on it.
  EXPECT_FALSE(ES_solid_is_a_solid_body(part_occ));
  EXPECT_FALSE(ES_solid_is_a_sheet_body(part_occ));
  EXPECT_FALSE(ES_solid_is_a_minimum_body_lite(part_occ));
  EXPECT_FALSE(ES_solid_is_a_solid_body(block.faces[0])) << "a face is no body";
}

TEST_F(SolidFormsTest, FacettedBodiesHaveFormsOfTheirOwn) {
  const SolidEntities block = MakeSolids(MakeBlock(), 1);
  const SolidEntities sheet = MakeSolids(MakeSheet(block.kernel_body), 2);
  MarkFacetted(block.kernel_body);
  MarkFacetted(sheet.kernel_body);
  // The edges have to be marked before this update, since the form is worked out at the time of
  // the call.
  EXPECT_EQ(ES_solid_update_entity_form(block.body), ES_FORM_FACETED_SOLID_BODY);
  EXPECT_EQ(ES_solid_update_entity_form(sheet.body), ES_FORM_FACETED_SHEET_BODY);
  EXPECT_TRUE(ES_solid_is_a_solid_body(block.body));
  EXPECT_TRUE(ES_solid_is_a_sheet_body(sheet.body));
  // The lite tests go by the stored form, here the one the update above has just written. They
  // accept the faceted form as a solid body too.
  EXPECT_TRUE(ES_solid_is_a_solid_body_lite(block.body));
  EXPECT_FALSE(ES_solid_is_a_sheet_body_lite(block.body));
}

TEST_F(SolidFormsTest, ABodysChangeOfFormIsNotified) {
  const SolidEntities block = MakeSolids(MakeBlock(), 1);
  int one = ES_FORM_SOLID_BODY;
  es_solid_set_entity_form(&block.body, &one);
  // The first form given to a body counts as a change as well.
  ASSERT_EQ(g_changes.size(), 1u) << "0 to 1";
  g_changes.clear();
  int two = ES_FORM_SHEET_BODY;
  // The kernel body is still a solid, so storing the sheet form makes field and kernel disagree,
  // which the checks below rely on.
  es_solid_set_entity_form(&block.body, &two);
  ASSERT_EQ(g_changes.size(), 1u);
  EXPECT_EQ(g_changes[0].old_form, 1);
  EXPECT_EQ(g_changes[0].new_form, 2);
  EXPECT_EQ(g_changes[0].entity, block.body);
  es_solid_set_entity_form(&block.body, &two);
  EXPECT_EQ(g_changes.size(), 1u) << "the same form again raises nothing";
  // The order matters. The lite test reads the stored 2 and changes nothing; the full test on the
  // next line updates the form to 1 first, which raises the second notification. Swapped, the lite
  // test would find 1 and fail.
  EXPECT_TRUE(ES_solid_is_a_sheet_body_lite(block.body)) << "the stored form";
  EXPECT_TRUE(ES_solid_is_a_solid_body(block.body)) << "the updated form";
  ASSERT_EQ(g_changes.size(), 2u);
  EXPECT_EQ(g_changes[1].old_form, 2);
  EXPECT_EQ(g_changes[1].new_form, 1);

  // A face's change raises nothing; neither does the quiet repair of older data's -3980.
  g_changes.clear();
  int old = ES_FORM_FACE_NO_SURFACE_OLD;
  es_solid_set_entity_form(&block.faces[0], &old);
  EXPECT_EQ(ES_solid_read_entity_form(block.faces[0]), ES_FORM_FACE_NO_SURFACE_OLD);
  // The first update merely replaces the old value by the new one and does not ask the kernel,
  // although this face has a surface. The second update computes 4001 less 3980, which is 21.
  EXPECT_EQ(ES_solid_update_entity_form(block.faces[0]), ES_FORM_FACE_NO_SURFACE);
  EXPECT_EQ(Stored(block.faces[0]), ES_FORM_FACE_NO_SURFACE);
  EXPECT_EQ(ES_solid_update_entity_form(block.faces[0]), 21) << "the next update computes it";
  EXPECT_TRUE(g_changes.empty());

  // Clearing names the tag passed, also through an occurrence.
  const unsigned int occ = Occurrence(block.body);
  // Clearing accepts an occurrence and resets the prototype's field, whereas setting a form
  // through one is refused. The notification names the occurrence, so a listener may have to look
  // up the prototype itself.
  ES_solid_clear_entity_form(&occ);
  ASSERT_EQ(g_changes.size(), 1u);
  EXPECT_EQ(g_changes[0].entity, occ);
  EXPECT_EQ(Stored(block.body), 0);
  EXPECT_EQ(ES_solid_read_entity_form(occ), 0);
  int form = -5;
  // With 0 stored, this reader delivers the body's real form, while ES_solid_read_entity_form just
  // above hands back the 0. The start value of -5 shows that the output was written.
  es_solid_read_entity_form(&occ, &form);
  EXPECT_EQ(form, ES_FORM_SOLID_BODY);
}

TEST_F(SolidFormsTest, RefusalsAndAsleepEntities) {
  const SolidEntities block = MakeSolids(MakeBlock(), 1);
  const unsigned int occ = Occurrence(block.body);
  int two = 2;
  EXPECT_EQ(ErrorCodeOf([&] { es_solid_set_entity_form(&occ, &two); }), ES_ERR_OCCURRENCE_PASSED);
  EXPECT_EQ(Stored(block.body), 0) << "nothing written";
  EXPECT_EQ(ErrorCodeOf([&] { es_solid_store_entity_form(true, block.body, nullptr, 1); }), ES_ERR_NOT_GEMKOR_ENTITY);

  // An asleep entity keeps its stored form.
  es_solid_set_entity_form(&block.edges[0], &two);
  int seven = 7;
  // The kernel would give 2 for this line. Storing 7 makes it visible that the update of a
  // sleeping edge returns the stored form and does not compute one.
  es_solid_set_entity_form(&block.edges[0], &seven);
  RM_set_sleep_state(block.edges[0], true);
  EXPECT_EQ(ES_solid_update_entity_form(block.edges[0]), 7);

  // A solid without a kernel entity keeps its stored form; checking, the assertion is raised.
  auto* bare = static_cast<Topol*>(OM_create_object(Kora::Solid::FaceClassId));
  // Never given a kernel tag, so there is nothing to compute a form from.
  const unsigned int bare_tag = RM_init_entity_with_subtype(bare, part_, ES_SOLID_SUBTYPE_FACE);
  EXPECT_EQ(ErrorCodeOf([&] { ES_solid_calc_entity_form(&bare_tag); }), ERROR_CODE_ASSERTION);
  // With checking off the assertion is not raised, and the calculation falls back on the stored
  // form, which is why 7 is stored first.
  MACH__checking_level = 0;
  es_solid_set_entity_form(&bare_tag, &seven);
  EXPECT_EQ(ES_solid_calc_entity_form(&bare_tag), 7);
  // Something that is no solid has no form to read or write, checking or not.
  const unsigned int part = part_;
  // Still at level 0, so this refusal does not depend on checking.
  EXPECT_EQ(ErrorCodeOf([&] { ES_solid_read_entity_form(part); }), ES_ERR_NOT_GEMKOR_ENTITY);
  EXPECT_EQ(ErrorCodeOf([&] { es_solid_set_entity_form(&part, &seven); }), ES_ERR_NOT_GEMKOR_ENTITY);
}

TEST_F(SolidFormsTest, SleepingElementsChangeSetsInTheirBody) {
  const SolidEntities block = MakeSolids(MakeBlock(), 1);
  Body* body = BodyOf(block.body);
  const unsigned int face = block.faces[2];
  RM_set_sleep_state(face, true);
  // An element is in one of the two sets at a time: falling asleep takes it out of the first and
  // puts it in the second, and waking reverses that.
  EXPECT_FALSE(InSet(body->ElementSet(), face));
  EXPECT_TRUE(InSet(body->SleepyElementSet(), face));
  // Of the block's 6 faces, 5 are awake.
  EXPECT_EQ(ES_solid_ask_num_faces(block.body, false), 5);
  EXPECT_EQ(ES_solid_ask_num_faces(block.body, true), 6);
  RM_set_sleep_state(face, false);
  EXPECT_TRUE(InSet(body->ElementSet(), face));
  EXPECT_FALSE(InSet(body->SleepyElementSet(), face));
  EXPECT_EQ(ES_solid_ask_num_faces(block.body, false), 6);
  RM_set_sleep_state(face, false);  // no change of state: nothing to do
  // 6 faces and 12 edges make 18. A second wake-up that inserted the face again would give 19.
  EXPECT_EQ(body->ElementSet()->Count(), 18);
}

TEST_F(SolidFormsTest, AWokenBodyIsShownAgainInContext) {
  const SolidEntities block = MakeSolids(MakeBlock(), 1);
  // Drops what creating the solids may have reported, so that just the two sleep changes are left
  // to compare.
  PN_clear_updated_objects();
  RM_set_sleep_state(block.body, true);
  RM_set_sleep_state(block.body, false);
  // One entry for falling asleep and one for waking; the two are not merged.
  EXPECT_EQ(PN_ask_updated_objects(), (std::vector<tag_t>{block.body, block.body}));
  EXPECT_EQ(RM_ask_display_item(block.body, 31), 0) << "not in context: nothing to show again";

  // Shown inside an assembly with the part as the work part in context.
  const tag_t assembly = PART_create("sleep_assembly", PART_UNITS_MM);
  CONTEXT_set_display_part(assembly);
  ASSY_create_component(assembly, part_, "BLOCK", nullptr, "");
  const tag_t part_occ = OCC_ask_children_of_part_occ(OCC_ask_root_part_occ(assembly)).at(0);
  // From here on the part is the work part inside another display part, the condition under which
  // waking shows the body again.
  CONTEXT_set_work_occ(part_occ);
  RM_set_sleep_state(block.body, true);
  EXPECT_EQ(RM_ask_display_item(block.body, 31), 0) << "put to sleep: not shown";
  // Set while the body sleeps, so that the wake-up on the next line meets a grey body.
  RM_set_grey_state(block.body, true);
  RM_set_sleep_state(block.body, false);
  EXPECT_EQ(RM_ask_display_item(block.body, 31), 0) << "a grey body is not shown again";
  RM_set_grey_state(block.body, false);
  // The body is awake already, and setting the same state again does nothing. It has to sleep once
  // more so that there is a real wake-up without the grey state.
  RM_set_sleep_state(block.body, true);
  RM_set_sleep_state(block.body, false);
  EXPECT_EQ(RM_ask_display_item(block.body, 31), 1);
}

TEST_F(SolidFormsTest, ElementsMoveToAnotherBodyWithTheirReferenceSets) {
  const SolidEntities block = MakeSolids(MakeBlock(), 1);
  const SolidEntities cylinder = MakeSolids(MakeCylinder(), 2);
  const tag_t old_set = OCC_create_ref_set(part_, "OLD");
  const tag_t new_set = OCC_create_ref_set(part_, "NEW");
  // With true the body's elements become members as well, as the check on face 0 confirms.
  OCC_add_to_reference_set(old_set, block.body, true);
  OCC_add_to_reference_set(new_set, cylinder.body, false);
  ASSERT_TRUE(OCC_ref_set_member(old_set, block.faces[0]));
  RM_set_sleep_state(block.faces[1], true);
  OCC_delete_from_ref_set(old_set, block.faces[1]);

  // Already their body: nothing, unless forced.
  Body* old_body = BodyOf(block.body);
  // The first position serves as a probe: an element taken out and inserted again loses it, so the
  // order of the set tells whether anything was done.
  const unsigned int first = old_body->ElementSet()->ObjectAt(0)->askTag();
  ES_solid_set_parent_body(first, block.body, false, nullptr);
  EXPECT_EQ(old_body->ElementSet()->ObjectAt(0)->askTag(), first);
  ES_solid_set_parent_body(first, block.body, true, nullptr);
  EXPECT_NE(old_body->ElementSet()->ObjectAt(0)->askTag(), first) << "forced: taken out and put back";

  // One awake and one sleeping face travel in the same set. It merely lists what to move, and the
  // test deletes it afterwards.
  Kora::OM::Oset* moving = OM_create_oset();
  moving->Insert(OM_ask_object_of_tag(block.faces[0]));
  moving->Insert(OM_ask_object_of_tag(block.faces[1]));
  ES_set_parent_body_for_set(moving, cylinder.body, false, nullptr);
  Body* new_body = BodyOf(cylinder.body);
  for (unsigned int face : {block.faces[0], block.faces[1]}) {
    // The parent pointer and the set membership are kept separately and have to change together.
    EXPECT_EQ(static_cast<SubBody*>(OM_ask_object_of_tag(face))->GetParent(), new_body);
    EXPECT_FALSE(InSet(old_body->ElementSet(), face));
    EXPECT_FALSE(InSet(old_body->SleepyElementSet(), face));
  }
  EXPECT_TRUE(InSet(new_body->ElementSet(), block.faces[0]));
  EXPECT_TRUE(InSet(new_body->SleepyElementSet(), block.faces[1])) << "an asleep element stays asleep";
  // An awake element leaves the sets of its old body and joins those of its new one.
  EXPECT_FALSE(OCC_ref_set_member(old_set, block.faces[0]));
  EXPECT_TRUE(OCC_ref_set_member(new_set, block.faces[0]));
  EXPECT_FALSE(OCC_ref_set_member(new_set, block.faces[1])) << "only awake elements follow the sets";
  OM_delete_object(moving);

  // Elements of two bodies moved together each leave their own body.
  const SolidEntities third = MakeSolids(MakeBlock(), 3);
  Kora::OM::Oset* mixed = OM_create_oset();
  mixed->Insert(OM_ask_object_of_tag(block.edges[0]));
  // The block edge is in the first body, the cylinder edge in the second. The former body
  // therefore has to be looked up for each element; taking that of the first element for the whole
  // set would leave the cylinder edge listed in two bodies.
  mixed->Insert(OM_ask_object_of_tag(cylinder.edges[0]));
  ES_set_parent_body_for_set(mixed, third.body, false, nullptr);
  EXPECT_FALSE(InSet(old_body->ElementSet(), block.edges[0]));
  EXPECT_FALSE(InSet(new_body->ElementSet(), cylinder.edges[0])) << "not left in its former body";
  EXPECT_TRUE(InSet(BodyOf(third.body)->ElementSet(), cylinder.edges[0]));
  OM_delete_object(mixed);
}

TEST_F(SolidFormsTest, PromotionsAreToldOfTransfers) {
  const SolidEntities block = MakeSolids(MakeBlock(), 1);
  const SolidEntities cylinder = MakeSolids(MakeCylinder(), 2);
  const tag_t other = PART_create("forms_promotion_base", PART_UNITS_MM);
  Kora::OM::Object* base = OM_create_object(Kora::Solid::BodyClassId);
  // The base lives in another part, while the promotion made from it, the cylinder's body, is in
  // part_.
  OM_set_owning_part(base, other);
  PROM_make_promotion(cylinder.body, base->askTag());
  const tag_t ref_set = OCC_create_ref_set(part_, "SET");
  OCC_add_to_reference_set(ref_set, cylinder.body, false);
  // Cleared right before the move, so the single transfer counted below belongs to it.
  PROM_clear_transfers();
  ES_solid_set_parent_body(block.edges[0], cylinder.body, false, nullptr);
  ASSERT_EQ(PROM_ask_transfers().size(), 1u);
  EXPECT_EQ(PROM_ask_transfers()[0].elements, std::vector<tag_t>{block.edges[0]});
  EXPECT_EQ(PROM_ask_transfers()[0].from, block.body);
  EXPECT_EQ(PROM_ask_transfers()[0].to, cylinder.body);
  EXPECT_FALSE(OCC_ref_set_member(ref_set, block.edges[0])) << "the promotion library keeps the sets";

  // A body that is the base of a promotion the operation is making counts as one too.
  PROM_clear_transfers();
  // The key is the base and the value the promotion, still NULL_TAG because it does not exist yet.
  // Being a key is enough for block.body to count.
  const PROM_promotion_map_t making = {{block.body, NULL_TAG}};
  const SolidEntities third = MakeSolids(MakeBlock(), 3);
  ES_solid_set_parent_body(third.edges[0], block.body, false, &making);
  // Neither body in this move was registered with PROM_make_promotion, so the transfer can come
  // from the map alone.
  EXPECT_EQ(PROM_ask_transfers().size(), 1u);
  PROM_clear_transfers();
}

}  // namespace
