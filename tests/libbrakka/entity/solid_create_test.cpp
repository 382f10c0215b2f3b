// Creating solid entities: the legacy creators make a body with its faces and edges in the kernel
// tag table and their body's sets, with default, imported or copied display data and density;
// promoted bodies, sleepy elements, and the refusals of the creators.
#include <es_density.h>
#include <es_grid_counts.h>
#include <es_solid_colors.h>
#include <es_solid_create.h>
#include <es_translucency.h>
#include <gemkor/qw_geom_make.h>
#include <gemkor/qw_query_ki.h>
#include <kora/attr_display.h>
#include <kora/cm_modelling.h>
#include <kora/context.h>
#include <kora/display_prefs.h>
#include <kora/es_entity_display.h>
#include <kora/face_grid_defaults.h>
#include <kora/faceting_options.h>
#include <kora/features.h>
#include <kora/obj_names.h>
#include <kora/part.h>
#include <kora/part_files.h>
#include <kora/pman.h>
#include <kora/prom.h>
#include <kora/rdebug.h>
#include <kora/refset.h>
#include <kora/rm_entity_header.h>
#include <kora/rm_records.h>
#include <kora/undo.h>
#include <kora/update_log.h>
#include <qx_display_attributes.h>
#include <support/records_fixture.h>
#include <support/solids_fixture.h>

#include <vector>

namespace {

using Kora::Solid::Body;
using Kora::Solid::SubBody;
using Kora::Solid::Topol;
using records_test::ErrorCodeOf;

// Adds to the solids fixture what creation touches outside the tag table: the tracing switch, the
// list of changed parts and the update logs. The helpers read entities straight from their tags,
// so the tests can compare the stored form, display data and set order with the kernel body.
class SolidCreateTest : public solids_fixture::SolidsTest {
 protected:
  void SetUp() override {
    // The base part and kernel must be up before anything here runs; TearDown goes the other way
    // and calls the base last.
    SolidsTest::SetUp();
    saved_rdebug_ = RDEBUG__enabled;
    Kora::Display::FacetingOptions::ClearChangedParts();
    UPDATE_clear_logs();
  }
  // Also runs after a failed ASSERT, which only leaves the test body, so settings changed in the
  // middle of a test are put back here.
  void TearDown() override {
    RDEBUG_set_flag("ES_solids", 0);
    RDEBUG__enabled = saved_rdebug_;
    DISPLAY_PREFS__reset();
    CM_MODELLING__reset();
    UPDATE_clear_logs();
    SolidsTest::TearDown();
  }
  // The cast is unchecked: the tag must be that of a body, face or edge, or reading entity_form
  // through the result is undefined.
  static Topol* SolidOf(unsigned int tag) { return static_cast<Topol*>(OM_ask_object_of_tag(tag)); }
  static Body* BodyOf(unsigned int tag) { return static_cast<Body*>(OM_ask_object_of_tag(tag)); }
  // Keeps the order of the set, which lets the first test match elements to kernel faces and edges
  // by index. A null set gives an empty vector.
  static std::vector<unsigned int> Members(Kora::OM::Oset* set) {
    std::vector<unsigned int> out;
    for (int i = 0; set != nullptr && i < set->Count(); ++i) out.push_back(set->ObjectAt(i)->askTag());
    return out;
  }
  static int Colour(unsigned int tag) { return RM_ask_display_item(tag, RM_DISPLAY_ITEM_COLOUR); }
  // Answers whether the read finds a record on the object itself; the word it reads is dropped.
  static bool HasTranslucencyRecord(unsigned int tag) {
    int word = 0;
    return ES_read_translucency_of_object(tag, &word);
  }
  // A sheet of one B-surface face.
  int MakeBsurfSheet(int block) {
    // The scope object lives until the return, so each kernel call below is made inside it.
    Kora::Part::KernelPartitionScope scope(part_);
    int surface = 0;
    EXPECT_EQ(QW_FACE_ask_surf(KernelFaces(block)[0], &surface), 0);
    const double uvbox[4] = {0, 0.05, 0, 0.04};
    int bsurf = 0;
    EXPECT_EQ(QW_SURF_make_bsurf(surface, uvbox, 1e-6, &bsurf), 0);
    const int none = 0;
    int sheet = 0;
    int ifail = 0;
    KI_crbyge(&bsurf, &none, nullptr, nullptr, &sheet, &ifail);
    EXPECT_EQ(ifail, 0);
    return sheet;
  }
  // Unlike MakeBsurfSheet, this uses the block's first face as it is, without building a new
  // surface from it.
  int MakeSheet(int block) {
    Kora::Part::KernelPartitionScope scope(part_);
    int sheet = 0;
    int ifail = 0;
    const int face = KernelFaces(block)[0];
    KI_crshfa(&face, &sheet, &ifail);
    EXPECT_EQ(ifail, 0);
    return sheet;
  }

  // Value of the global switch at SetUp; the tracing test turns it on and TearDown writes this
  // back.
  bool saved_rdebug_ = false;
};

// The element set is compared with the kernel's own lists by position: for the block, elements 0
// to 5 are its faces and 6 to 17 its edges.
TEST_F(SolidCreateTest, ANewBodyHasItsFacesAndEdgesWithDefaultDisplayDataAndDensity) {
  const int kernel_body = MakeBlock();
  unsigned int body = NULL_TAG;
  es7000(&kernel_body, &body);
  ASSERT_NE(body, NULL_TAG);
  EXPECT_EQ(Look(kernel_body), body);
  // The meaning of entity_form depends on the kind of entity: on a body 1 is a solid and 2 a
  // sheet, while on an edge 2 is a line and on a face 21 is a plane.
  EXPECT_EQ(SolidOf(body)->entity_form, 1);
  const std::vector<unsigned int> elements = Members(BodyOf(body)->ElementSet());
  // 6 faces and 12 edges make 18. The check is fatal because the loops below index up to element
  // 17.
  ASSERT_EQ(elements.size(), 18u) << "the faces, then the edges, of the kernel body";
  const std::vector<int> faces = KernelFaces(kernel_body);
  const std::vector<int> edges = KernelEdges(kernel_body);
  for (size_t i = 0; i < faces.size(); ++i) {
    EXPECT_EQ(Look(faces[i]), elements[i]) << i;
    EXPECT_EQ(SolidOf(elements[i])->entity_form, 21) << "a plane";
    EXPECT_EQ(Colour(elements[i]), ES_COLOR_INHERIT_FROM_BODY);
    int translucency = -1;
    EXPECT_EQ(ES_ask_translucency_with_inheritance(elements[i], &translucency), 1);
    EXPECT_EQ(translucency, ES_TRANSLUCENCY_INHERITED) << "the body's translucency";
  }
  for (size_t i = 0; i < edges.size(); ++i) {
    // Edges start after the faces, so edge 0 is element 6 and edge 11 is element 17.
    const unsigned int edge = elements[faces.size() + i];
    EXPECT_EQ(Look(edges[i]), edge) << i;
    EXPECT_EQ(static_cast<SubBody*>(OM_ask_object_of_tag(edge))->GetParent(), BodyOf(body));
    EXPECT_EQ(SolidOf(edge)->entity_form, 2) << "a line";
  }
  // SetUp emptied the log, so a count of 12 leaves no room for entries from the body or its faces.
  EXPECT_EQ(UPDATE_ask_entities_to_update().size(), edges.size()) << "new edges are logged for update";
  double density = 0;
  // Asked by kernel tag, not by entity: the creator leaves the default density on the kernel body
  // itself.
  ES_ask_gemkor_body_density(kernel_body, &density);
  EXPECT_NEAR(density, 7830.0, 1e-6) << "the host's default density";
  EXPECT_EQ(Kora::Display::FacetingOptions::AskChangedParts(), std::vector<tag_t>{part_});
  EXPECT_EQ(BodyOf(body)->AskBodyList().back(), BodyOf(body));

  // A sheet's faceting is made again too.
  unsigned int sheet = NULL_TAG;
  const int kernel_sheet = MakeSheet(kernel_body);
  es7000(&kernel_sheet, &sheet);
  EXPECT_EQ(SolidOf(sheet)->entity_form, 2);
  // The list had one entry after the block and has two after the sheet, so a second creation is
  // not merged into the first.
  EXPECT_EQ(Kora::Display::FacetingOptions::AskChangedParts().size(), 2u);
}

// One property set is changed between calls. Each value counts only while its present flag is
// true, and even then some values, such as colour 0, change nothing.
TEST_F(SolidCreateTest, DisplayPropertiesAreAppliedAsThePropertySetAsks) {
  const int kernel_body = MakeBlock();
  ES_solid_display_props props;
  props.color_present = true;
  props.color = 0;
  props.translucency_present = true;
  props.translucency = 0;
  // The first argument chooses what is made, 0 for a body and 2 for a face, here and in the
  // subentity creators of the later tests.
  const unsigned int body = ES_create_def_solid_with_disp_props(0, props, kernel_body);
  EXPECT_FALSE(HasTranslucencyRecord(body)) << "a body's translucency below 1 is not written";
  const std::vector<int> faces = KernelFaces(kernel_body);
  // The default is raised to 20 before a face is made with an explicit 0, so reading 0 back shows
  // that the given value wins over the default.
  PMAN_set_builtin("Solids_DefaultTranslucency", "20");
  const unsigned int plain = ES_create_def_solid_with_disp_props(2, props, faces[0]);
  int translucency = -1;
  ES_ask_translucency_with_inheritance(plain, &translucency);
  EXPECT_EQ(translucency, 0) << "a face's 0 is written, not the default";
  // props.translucency still holds 0, but with its flag off it is ignored and the face gets the
  // default 20.
  props.translucency_present = false;
  const unsigned int defaulted = ES_create_def_solid_with_disp_props(2, props, faces[2]);
  ES_ask_translucency_with_inheritance(defaulted, &translucency);
  EXPECT_EQ(translucency, 20);
  // Back to 0 before the coloured face and the sheet are made, so that they do not start from 20.
  PMAN_set_builtin("Solids_DefaultTranslucency", "0");
  EXPECT_EQ(Colour(plain), 0) << "colour 0 keeps what the display data gave";
  props.color = 12;
  props.partial_shading_present = true;
  props.partial_shading = ES_partial_shading_on;
  props.face_analysis_present = true;
  props.face_analysis = ES_face_analysis_off;
  const unsigned int coloured = ES_create_def_solid_with_disp_props(2, props, faces[1]);
  EXPECT_EQ(Colour(coloured), 12);
  EXPECT_EQ(ES_ask_partial_shading_with_inheritance(coloured), ES_partial_shading_on);
  // Starting at -1 shows that the read really writes. It returns 1 and gives 0 for the plane, so
  // missing counts show in the values and not in the return.
  int counts[2] = {-1, -1};
  EXPECT_EQ(ES_read_grid_counts(coloured, counts), 1);
  EXPECT_EQ(counts[0], 0) << "a plane gets no default grid counts";

  // A face of a B-surface gets the default grid counts.
  int saved[2] = {0, 0};
  // These defaults are shared beyond this test, so they are read first and written back by the
  // last line.
  QX_ask_default_face_grid_counts(saved);
  // Two different numbers, so that a swap of the two directions would show.
  const int defaults[2] = {5, 6};
  QX_set_default_face_grid_counts(defaults);
  unsigned int sheet = NULL_TAG;
  const int kernel_sheet = MakeBsurfSheet(kernel_body);
  es7000(&kernel_sheet, &sheet);
  int n = 0;
  unsigned int* sheet_faces = nullptr;
  ES_solid_ask_faces(sheet, false, &n, &sheet_faces);
  // Fatal, because sheet_faces[0] is read next.
  ASSERT_EQ(n, 1);
  EXPECT_EQ(SolidOf(sheet_faces[0])->entity_form, 26);
  EXPECT_EQ(ES_read_grid_counts(sheet_faces[0], counts), 1);
  EXPECT_EQ(counts[0], 5);
  EXPECT_EQ(counts[1], 6);
  EXPECT_EQ(ES_read_grid_counts(sheet, counts), 1);
  EXPECT_EQ(counts[0], 5) << "the body takes the counts of its first face that has some";
  // ES_solid_ask_faces hands over the array, and the caller must free it.
  SM_free(sheet_faces);
  QX_set_default_face_grid_counts(saved);
}

TEST_F(SolidCreateTest, AnImportedBodyTakesItsKernelDataAndName) {
  const int kernel_body = MakeBlock();
  // Density, name and colour go onto the kernel entities before the import calls, because the
  // creators pick them up while making the entities.
  ES_set_gemkor_body_density(kernel_body, 2700.0);
  ASSERT_TRUE(QX_set_name(kernel_body, Kora::UString("bracket")));
  const int kernel_face = KernelFaces(kernel_body)[0];
  ASSERT_TRUE(QX_set_color(kernel_face, 40, true));
  // Emptied so that the last object asked for below can only come from this import.
  AT020__reset();
  unsigned int body = NULL_TAG;
  ES_create_imp_solid_subentity(0, 0, kernel_body, &body);
  double density = 0;
  ES_ask_gemkor_body_density(kernel_body, &density);
  // A density already on the kernel body is not overwritten: 2700 stays and the default 7830 is
  // not used.
  EXPECT_NEAR(density, 2700.0, 1e-9) << "its own density stays";
  EXPECT_EQ(Kora::OM::UserObjectName::Get(OM_ask_object_of_tag(body)), Kora::UString("bracket"));
  EXPECT_EQ(AT020__ask_last_object(), body);
  unsigned int face = NULL_TAG;
  // The face is imported by a call of its own after its body, and the 40 set on the kernel face
  // becomes the entity's face colour.
  ES_create_imp_solid_subentity(2, 0, kernel_face, &face);
  int colour = -1;
  ES_read_face_color(face, &colour);
  EXPECT_EQ(colour, 40) << "the kernel face's colour attribute";

  // Without a density of its own, the default.
  const int plain = MakeCylinder();
  // The cylinder has neither density nor name: the import writes the default 7830 on it and leaves
  // the entity's user name empty.
  unsigned int other = NULL_TAG;
  ES_create_imp_solid_subentity(0, 0, plain, &other);
  ES_ask_gemkor_body_density(plain, &density);
  EXPECT_NEAR(density, 7830.0, 1e-6);
  EXPECT_TRUE(Kora::OM::UserObjectName::Get(OM_ask_object_of_tag(other)).empty());
}

TEST_F(SolidCreateTest, ACopiedBodyTakesItsBasesDisplayData) {
  const int base_kernel = MakeBlock();
  unsigned int base = NULL_TAG;
  es7000(&base_kernel, &base);
  // The base gets values that a new body would not have by default, so finding them on the copy
  // shows that they were taken from the base.
  ES_write_translucency(base, 30);
  ES_write_shaded(base, true);
  // Of the numbers after the object, the second is the layer and the third the colour: 3 and 7 are
  // read back from the copy below.
  RM_set_display_data(OM_ask_object_of_tag(base), 1, 3, 7, 1);
  const std::vector<int> base_faces = KernelFaces(base_kernel);
  ES_write_face_color(Look(base_faces[2]), 9);
  int copy = 0;
  int ifail = 0;
  // Copies the kernel body only; the entities for the copy are made by ES_create_copied_solids.
  KI_copyen(&base_kernel, &copy, &ifail);
  ASSERT_EQ(ifail, 0);
  const std::vector<int> new_faces = KernelFaces(copy);
  unsigned int body = NULL_TAG;
  // The two face arrays run in parallel and must both hold the given number of faces in matching
  // order, since new face i takes its display data from base face i.
  ES_create_copied_solids(copy, static_cast<int>(new_faces.size()), new_faces.data(), base_faces.data(), base, false,
                          &body);
  int translucency = 0;
  ES_read_translucency(body, &translucency);
  EXPECT_EQ(translucency, 30);
  // ES_write_shaded on the base is read back from the copy as partial shading.
  EXPECT_EQ(ES_ask_partial_shading_with_inheritance(body), ES_partial_shading_on);
  EXPECT_EQ(Colour(body), 7);
  EXPECT_EQ(ES_ask_entity_layer(body), 3);
  EXPECT_EQ(ES_ask_color_with_inheritance(Look(new_faces[2])), 9) << "face i from base face i";
  // The call makes the edges too, although only faces were passed in: 12 edges and 6 faces, as on
  // the base.
  EXPECT_EQ(ES_solid_ask_num_edges(body, true), 12);
  EXPECT_EQ(ES_solid_ask_num_faces(body, true), 6);
}

TEST_F(SolidCreateTest, ElementsOfAPromotedBodyAreCondemnedAndInNoReferenceSet) {
  const int kernel_body = MakeBlock();
  unsigned int body = NULL_TAG;
  ES_create_def_solid_subentity(0, 0, kernel_body, &body);
  const tag_t ref_set = OCC_create_ref_set(part_, "SET");
  // The body joins the set before any face is created, because a new element follows the
  // membership its body has at that moment.
  OCC_add_to_reference_set(ref_set, body, false);
  const tag_t other = PART_create("create_base_part", PART_UNITS_MM);
  // A bare body object in a second part is enough as the base of the promotion; it gets no kernel
  // body.
  Kora::OM::Object* base = OM_create_object(Kora::Solid::BodyClassId);
  OM_set_owning_part(base, other);
  // The creators below are to work in part_, so it is made the work part again after the second
  // part was created.
  CONTEXT_set_work_part_quiet(part_);
  const int face_kernel = KernelFaces(kernel_body)[0];
  unsigned int plain_face = NULL_TAG;
  ES_create_def_solid_subentity(2, 0, face_kernel, &plain_face);
  EXPECT_TRUE(OCC_ref_set_member(ref_set, plain_face)) << "an element goes where its body is";
  // From here the same creator call gives another result for the same body: the next face is
  // condemned, marked as promoted and left out of the set.
  PROM_make_promotion(body, base->askTag());
  unsigned int face = NULL_TAG;
  // Face 1 is used because face 0 already has its entity from before the promotion.
  ES_create_def_solid_subentity(2, 0, KernelFaces(kernel_body)[1], &face);
  EXPECT_TRUE(RM_is_condemned(face));
  EXPECT_TRUE(RM_ask_promoted_state(face));
  EXPECT_FALSE(OCC_ref_set_member(ref_set, face));
}

TEST_F(SolidCreateTest, BodiesWithoutOccurrencesAndSleepyElements) {
  const int kernel_body = MakeBlock();
  unsigned int body = NULL_TAG;
  // The last argument true clears m_mayCreateOccurrences on the body; with false, as for the
  // second body below, it stays set.
  ES_create_body_without_occ(&kernel_body, &body, true);
  EXPECT_FALSE(BodyOf(body)->m_mayCreateOccurrences);
  EXPECT_EQ(ES_solid_ask_num_faces(body, false), 6);
  // In contrast to es7000, which reports the part once for each body it makes.
  EXPECT_TRUE(Kora::Display::FacetingOptions::AskChangedParts().empty()) << "not reported to the faceting";
  unsigned int keeps = NULL_TAG;
  const int second = MakeCylinder();
  ES_create_body_without_occ(&second, &keeps, false);
  EXPECT_TRUE(BodyOf(keeps)->m_mayCreateOccurrences);

  // Layer 4 and colour 11 are set before the sleepy elements are made, since they take both from
  // the body at creation.
  RM_set_display_data(OM_ask_object_of_tag(body), 1, 4, 11, 2);
  // Sleepy elements are made from the body's tag alone, with no kernel face or edge passed in.
  const unsigned int sleepy_face = ES_create_sleepy_face(body);
  const unsigned int sleepy_edge = ES_create_sleepy_edge(body);
  for (unsigned int element : {sleepy_face, sleepy_edge}) {
    EXPECT_TRUE(RM_ask_sleep_state(element));
    EXPECT_TRUE(RM_is_condemned(element));
    // They sit in a set of their own, so a walk over ElementSet does not meet them.
    EXPECT_TRUE(BodyOf(body)->SleepyElementSet()->Contains(OM_ask_object_of_tag(element)));
    EXPECT_FALSE(BodyOf(body)->ElementSet()->Contains(OM_ask_object_of_tag(element)));
    EXPECT_EQ(ES_ask_entity_layer(element), 4);
    EXPECT_EQ(Colour(element), 11);
    EXPECT_EQ(RM_ask_display_item(element, RM_DISPLAY_ITEM_KIND), 1) << "the body is a solid";
  }
  // With no kernel geometry to read a form from, the face is still a plane and the edge a line.
  EXPECT_EQ(SolidOf(sleepy_face)->entity_form, 21);
  EXPECT_EQ(SolidOf(sleepy_edge)->entity_form, 2);
}

TEST_F(SolidCreateTest, LegacyCreators) {
  const int kernel_body = MakeBlock();
  // es7004: the display values given; font and width on the body alone.
  unsigned int body = NULL_TAG;
  const int layer = 6, colour = 14, font = 2, width = 1;
  es7004(&kernel_body, &layer, &colour, &font, &width, &body);
  EXPECT_EQ(ES_ask_entity_layer(body), 6);
  EXPECT_EQ(Colour(body), 14);
  EXPECT_EQ(ES_ask_line_font(body), 2);
  EXPECT_EQ(ES_ask_line_width(body), 1);
  EXPECT_EQ(SolidOf(body)->entity_form, 1);
  // es7004 makes the body alone; its faces and edges come one at a time from es7006.
  EXPECT_TRUE(ES_solid_is_body_empty(body));
  // es7006: a face takes the body's colour and the default translucency; an edge is logged.
  const int face_kind = 5004, edge_kind = 5002;
  unsigned int face = NULL_TAG, edge = NULL_TAG;
  // The vector returned by the helper lasts until the end of the statement, so the address of its
  // first item is valid for the call and must not be kept.
  es7006(&KernelFaces(kernel_body)[0], &face_kind, &face);
  es7006(&KernelEdges(kernel_body)[0], &edge_kind, &edge);
  EXPECT_EQ(Colour(face), 14);
  EXPECT_EQ(ES_ask_entity_layer(face), 6);
  int translucency = -1;
  ES_ask_translucency_with_inheritance(face, &translucency);
  EXPECT_EQ(translucency, cdUIaskTranslucency());
  // An exact match: the edge is logged, the face and the body are not.
  EXPECT_EQ(UPDATE_ask_entities_to_update(), std::vector<tag_t>{edge});
  EXPECT_EQ(static_cast<SubBody*>(OM_ask_object_of_tag(face))->GetParent(), BodyOf(body));

  // es7001: an entity gets a kernel body and its faces and edges; refusals.
  auto* bare = static_cast<Topol*>(OM_create_object(Kora::Solid::BodyClassId));
  // The entity now has a tag but no kernel body; es7001 then links the two, sets the form and
  // makes the elements.
  const unsigned int bare_tag = RM_init_entity_with_subtype(bare, part_, 0);
  const int cylinder = MakeCylinder();
  es7001(&cylinder, &bare_tag);
  EXPECT_EQ(Look(cylinder), bare_tag);
  EXPECT_EQ(bare->entity_form, 1);
  // A cylinder has 3 faces: its side and two ends.
  EXPECT_EQ(ES_solid_ask_num_faces(bare_tag, true), 3);
  const unsigned int occ = Occurrence(bare_tag);
  EXPECT_EQ(ErrorCodeOf([&] { es7001(&cylinder, &occ); }), ES_ERR_OCCURRENCE_PASSED);
  const unsigned int part = part_;
  EXPECT_EQ(ErrorCodeOf([&] { es7001(&cylinder, &part); }), ES_ERR_NOT_GEMKOR_ENTITY);
  // Lowered for this one call and put back to 1 right after it, as the checks that follow expect
  // the normal level.
  MACH__checking_level = 0;
  EXPECT_EQ(ErrorCodeOf([&] { es7001(&cylinder, &part); }), ES_ERR_NOT_GEMKOR_ENTITY)
      << "refused unchecked too: the part has no kernel tag to write";
  MACH__checking_level = 1;
  // The faces of a kernel tag that is no body cannot be made: a status, never 0.
  int subentity_status = 0;
  const int a_face = KernelFaces(cylinder)[0];
  // The failure comes back through the status argument and not as a raised error, so a caller has
  // to read it.
  qxsubb(&bare_tag, &a_face, &subentity_status);
  EXPECT_EQ(subentity_status, QW_ERROR_wrong_class);
  const int subtype = 1;
  unsigned int made = NULL_TAG;
  // Subtype 1 does not fit a kernel body and is refused; the last test passes subtype 0 with
  // bodies.
  EXPECT_EQ(ErrorCodeOf([&] { es7003(&subtype, &colour, &cylinder, &made); }), ES_ERR_NOT_GEMKOR_ENTITY);

  // es7008: the body and its unparametrized feature.
  const int third = MakeBlock();
  int status = -1;
  unsigned int featured = NULL_TAG;
  es7008(third, &featured, &status);
  EXPECT_EQ(status, 0);
  // Two other bodies were made earlier in this test, yet one record is listed: only es7008 adds a
  // feature. The check is fatal because item 0 is read next.
  ASSERT_EQ(CM__ask_unparametrized_frecs().size(), 1u);
  const tag_t feature = CM__ask_unparametrized_frecs()[0];
  EXPECT_EQ(FREC_ask_bodies(feature), std::vector<tag_t>{featured});
  // A deleted feature is no longer listed; undo lists it again.
  const int mark = UNDO_QK_set_mark(UNDO_QK_visible, nullptr);
  OM_delete_object_of_tag(feature);
  EXPECT_TRUE(CM__ask_unparametrized_frecs().empty());
  ASSERT_EQ(UNDO_QK_undo_to_mark(mark), 0);
  // The feature returns under the same tag.
  EXPECT_EQ(CM__ask_unparametrized_frecs(), std::vector<tag_t>{feature});
  UNDO_QK_delete_all_marks();
}

TEST_F(SolidCreateTest, TheLineFontCheckRunsOnlyWhileTracing) {
  const int kernel_body = MakeBlock();
  const int subtype = 0, colour = 3;
  unsigned int body = NULL_TAG;
  es7003(&subtype, &colour, &kernel_body, &body);
  EXPECT_NE(body, NULL_TAG) << "not tracing: the default font is not checked";
  // The same call as above is now made with the switch and the flag on; TearDown resets both.
  RDEBUG__enabled = true;
  RDEBUG_set_flag("ES_solids", 1);
  // A second kernel body, as the block already has its entity.
  const int other = MakeCylinder();
  EXPECT_EQ(ErrorCodeOf([&] { es7003(&subtype, &colour, &other, &body); }), ERROR_CODE_INTERNAL);
}

}  // namespace
