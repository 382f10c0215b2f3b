// Solid entities of new kernel bodies, faces and edges: display data inherited from a parent body,
// taken from the part defaults or from the owning body, grid counts, split faces and the settings
// elements take from their body; bodies described outside the kernel; and kernel bodies moved into
// a part (change_part, the extraction of a face in context) becoming host bodies without any
// creator of the caller's.
#include <entity/solid_factories.h>
#include <es_grid_counts.h>
#include <es_solid_colors.h>
#include <es_solid_create.h>
#include <es_translucency.h>
#include <gemkor/qw_geom_make.h>
#include <gemkor/qw_query_ki.h>
#include <kora/assy.h>
#include <kora/bref.h>
#include <kora/change_part.h>
#include <kora/cm_modelling.h>
#include <kora/context.h>
#include <kora/display_prefs.h>
#include <kora/es_entity_display.h>
#include <kora/face_grid_defaults.h>
#include <kora/features.h>
#include <kora/frec_refs.h>
#include <kora/layer_manager.h>
#include <kora/occ.h>
#include <kora/part.h>
#include <kora/part_files.h>
#include <kora/refset.h>
#include <kora/rm_entity_header.h>
#include <kora/rm_object_display.h>
#include <kora/rm_records.h>
#include <kora/update_log.h>
#include <kora/vdg.h>
#include <kora/view.h>
#include <qx_occurrences.h>
#include <qx_table.h>
#include <support/records_fixture.h>
#include <support/solids_fixture.h>

#include <algorithm>
#include <vector>

namespace {

using Kora::Solid::Body;
using Kora::Solid::SubBody;
using Kora::Solid::Topol;
using records_test::ErrorCodeOf;

// Makes kernel bodies, lets the creation calls build host entities for them, and checks what
// display data, layer, parent and reference sets those entities end up with. Given a kernel body,
// the creation call makes the body and its elements; given 0 and lists of kernel faces or edges,
// it makes elements alone, finds their body through the kernel and returns a null body tag.
// Preferences, the face creation mode, default grid counts and the update log are shared state, so
// they are saved or cleared before a test and put back after it.
class SolidsFromGemkorTest : public solids_fixture::SolidsTest {
 protected:
  void SetUp() override {
    SolidsTest::SetUp();
    // One test counts the logged entities and another searches for them, so entries from earlier
    // work must not be there.
    UPDATE_clear_logs();
    // The default grid counts are saved here and written back in TearDown, because one test
    // replaces them with 5 by 6.
    QX_ask_default_face_grid_counts(saved_counts_);
  }
  void TearDown() override {
    QX_set_default_face_grid_counts(saved_counts_);
    ES_set_face_creation_mode(ES_FACE_CREATION_DEFAULT);
    DISPLAY_PREFS__reset();
    CM_MODELLING__reset();
    UPDATE_clear_logs();
    SolidsTest::TearDown();
  }
  static ES_kernel_tag_vector Kernel(const std::vector<int>& tags) {
    return ES_kernel_tag_vector(tags.begin(), tags.end());
  }
  static int Colour(unsigned int tag) { return RM_ask_display_item(tag, RM_DISPLAY_ITEM_COLOUR); }
  // Gives what the entity itself holds: a face that follows its body yields
  // ES_TRANSLUCENCY_INHERITED, not the body's percentage. The start value -1 makes a read that set
  // nothing visible.
  static int Translucency(unsigned int tag) {
    int t = -1;
    ES_ask_translucency_with_inheritance(tag, &t);
    return t;
  }
  // A parent body: a block with colour 7 on layer 3, 40 % translucent and shaded.
  unsigned int Parent() {
    const int kernel_body = MakeBlock();
    unsigned int body = NULL_TAG;
    es7000(&kernel_body, &body);
    // Colour 7 and layer 3 both differ from the 0 that new entities get without a parent, so
    // either number on a new body shows that it was inherited.
    RM_set_display_data(OM_ask_object_of_tag(body), 1, 3, 7, 1);
    ES_write_translucency(body, 40);
    ES_write_shaded(body, true);
    return body;
  }
  // Solids of a whole new kernel body.
  unsigned int CreateAll(int kernel_body, unsigned int parent, ES_tag_vector* faces, ES_tag_vector* edges,
                         bool leave_layer = false) {
    // Faces and edges are listed from the kernel body itself, so the lists passed on are complete
    // and belong to it. A parent of NULL_TAG leaves the creation call to find one for itself.
    const ES_kernel_tag_vector kernel_faces = Kernel(KernelFaces(kernel_body));
    const ES_kernel_tag_vector kernel_edges = Kernel(KernelEdges(kernel_body));
    unsigned int body = NULL_TAG;
    EXPECT_EQ(ES_create_solids_from_gemkor(kernel_body, &kernel_faces, &kernel_edges, true, leave_layer, &body, faces,
                                           edges, parent),
              0);
    return body;
  }
  int MakeBsurfSheet(int block) {
    // The scope lasts until the function returns, so the surface and the sheet are both made under
    // the same part's partition.
    Kora::Part::KernelPartitionScope scope(part_);
    int surface = 0;
    EXPECT_EQ(QW_FACE_ask_surf(KernelFaces(block)[0], &surface), 0);
    // The limits are in the surface's own parameters: u from 0 to 0.05 and v from 0 to 0.04, a
    // finite patch of the block face's surface that a sheet can be made from.
    const double uvbox[4] = {0, 0.05, 0, 0.04};
    int bsurf = 0;
    EXPECT_EQ(QW_SURF_make_bsurf(surface, uvbox, 1e-6, &bsurf), 0);
    const int none = 0;
    int sheet = 0;
    int ifail = 0;
    // This call reports failure through ifail instead of a return value, so ifail has to be looked
    // at before the sheet is used.
    KI_crbyge(&bsurf, &none, nullptr, nullptr, &sheet, &ifail);
    EXPECT_EQ(ifail, 0);
    return sheet;
  }

  int saved_counts_[2] = {0, 0};
};

TEST_F(SolidsFromGemkorTest, ANewBodyInheritsFromItsParent) {
  const unsigned int parent = Parent();
  ES_tag_vector faces, edges;
  const unsigned int body = CreateAll(MakeCylinder(), parent, &faces, &edges);
  ASSERT_NE(body, NULL_TAG);
  EXPECT_EQ(Colour(body), 7);
  EXPECT_EQ(ES_ask_entity_layer(body), 3);
  EXPECT_EQ(Translucency(body), 40);
  EXPECT_EQ(ES_ask_partial_shading_with_inheritance(body), ES_partial_shading_on);
  ASSERT_EQ(faces.size(), 3u);
  for (unsigned int face : faces) {
    // Faces hold inherit markers and so follow later changes of the body, while the edges below
    // hold the colour 7 itself.
    EXPECT_EQ(Colour(face), ES_COLOR_INHERIT_FROM_BODY);
    EXPECT_EQ(Translucency(face), ES_TRANSLUCENCY_INHERITED);
    EXPECT_EQ(ES_ask_partial_shading_with_inheritance(face), ES_partial_shading_inherited);
    EXPECT_EQ(ES_ask_face_analysis_with_inheritance(face), ES_face_analysis_inherited);
    EXPECT_EQ(ES_ask_entity_layer(face), 3);
    // The face's parent is the new body, not the body passed in as parent, which only lends its
    // display data.
    EXPECT_EQ(static_cast<SubBody*>(OM_ask_object_of_tag(face))->GetParent(), OM_ask_object_of_tag(body));
  }
  ASSERT_EQ(edges.size(), 3u);
  for (unsigned int edge : edges) {
    EXPECT_EQ(Colour(edge), 7);
    EXPECT_EQ(ES_ask_entity_layer(edge), 3);
  }
  // Making the parent body may have logged entities too, so the test looks for given tags and does
  // not compare the size of the log.
  const std::vector<tag_t> logged = UPDATE_ask_entities_to_update();
  for (unsigned int tag : {body, faces[0], edges[0]}) {
    EXPECT_NE(std::find(logged.begin(), logged.end(), tag), logged.end()) << tag;
  }

  // Leaving the layer: the body keeps the layer creation gave it.
  ES_tag_vector more_faces, more_edges;
  // The last argument holds back the layer alone: the new body stays on layer 0 instead of the
  // parent's 3, yet still takes colour 7.
  const unsigned int kept = CreateAll(MakeBlock(), parent, &more_faces, &more_edges, true);
  EXPECT_EQ(ES_ask_entity_layer(kept), 0);
  EXPECT_EQ(Colour(kept), 7);

  // The parent found through the feature being built.
  const tag_t feature = FREC_create_feature(part_, "EXTRUDE", {parent});
  // Two links lead to the parent: the feature was created with it, and the current bref names that
  // feature and the parent's kernel body. CreateAll then passes NULL_TAG and still gets colour 7
  // and layer 3.
  CM__set_current_bref(part_, BREF_create_bref(feature, NULL_TAG, ES_solid_ask_gemkor_tag(parent)));
  ES_tag_vector found_faces, found_edges;
  const unsigned int found = CreateAll(MakeCylinder(), NULL_TAG, &found_faces, &found_edges);
  EXPECT_EQ(Colour(found), 7);
  EXPECT_EQ(ES_ask_entity_layer(found), 3);
}

TEST_F(SolidsFromGemkorTest, WithANewFacePreferenceFacesGetThePartDefaults) {
  const unsigned int parent = Parent();
  // This preference switches inheriting off for a whole new body, even though a parent is passed:
  // the result below is colour 0 and translucency 15, not the parent's 7 and 40.
  MODL_set_inherit_face_display_prefs(MODL_NEW_FACE_DISPLAY_FROM_BODY, MODL_BOOLEAN_FACE_DISPLAY_FROM_TARGET);
  MODL_face_display_properties_s defaults;
  defaults.translucency = 15;
  defaults.partial_shading = true;
  MODL_set_face_display_properties(defaults);
  ES_tag_vector faces, edges;
  const unsigned int body = CreateAll(MakeCylinder(), parent, &faces, &edges);
  EXPECT_EQ(Colour(body), 0) << "no inheriting: the part defaults";
  EXPECT_EQ(Translucency(body), 15);
  for (unsigned int face : faces) {
    EXPECT_EQ(Colour(face), 0);
    // The face holds 15 as its own value instead of the inherit marker, so a later change to the
    // body's translucency would not show through it.
    EXPECT_EQ(Translucency(face), 15);
    EXPECT_EQ(ES_ask_partial_shading_with_inheritance(face), ES_partial_shading_on);
  }
}

TEST_F(SolidsFromGemkorTest, NewFacesOfAnExistingBodyFollowTheFaceCreationMode) {
  const unsigned int parent = Parent();
  const int kernel_body = MakeBlock();
  unsigned int owner = NULL_TAG;
  ES_create_def_solid_subentity(0, 5, kernel_body, &owner);  // a body entity without elements yet
  // Layer 8 and colour 5 belong to the owner alone; the parent has 3 and 7. The values found on
  // new elements therefore tell which of the two bodies they came from.
  Kora::Display::LayerManager::MoveToLayer(owner, 8);
  MODL_set_inherit_face_display_prefs(MODL_NEW_FACE_DISPLAY_FROM_BODY, MODL_BOOLEAN_FACE_DISPLAY_FROM_TARGET);
  const std::vector<int> kernel_faces = KernelFaces(kernel_body);
  // Makes one face entity for the kernel face at the given index. Body starts at 77 to show that
  // the call overwrites it with NULL_TAG, and at(0) throws if no face came back.
  auto create_face = [&](int index) {
    const ES_kernel_tag_vector one = Kernel({kernel_faces[static_cast<size_t>(index)]});
    unsigned int body = 77;
    ES_tag_vector faces;
    ES_create_solids_from_gemkor(0, &one, nullptr, true, false, &body, &faces, nullptr, parent);
    EXPECT_EQ(body, NULL_TAG);
    return faces.at(0);
  };
  // The preference stays the same for both calls and only the mode changes: face 0 gets inherit
  // markers, face 1 gets the part defaults.
  ES_set_face_creation_mode(ES_FACE_CREATION_INHERIT);
  const unsigned int inherited = create_face(0);
  EXPECT_EQ(Colour(inherited), ES_COLOR_INHERIT_FROM_BODY);
  EXPECT_EQ(Translucency(inherited), ES_TRANSLUCENCY_INHERITED);
  ES_set_face_creation_mode(ES_FACE_CREATION_DEFAULT);
  const unsigned int defaulted = create_face(1);
  EXPECT_EQ(Colour(defaulted), 0);
  // Shading is off although the parent is shaded, so the default mode took nothing from the parent
  // here.
  EXPECT_EQ(ES_ask_partial_shading_with_inheritance(defaulted), ES_partial_shading_off);

  // With the preference 0 each face and edge finds its body: its layer, its colour.
  MODL_set_inherit_face_display_prefs(MODL_NEW_FACE_DISPLAY_OWN, MODL_BOOLEAN_FACE_DISPLAY_FROM_TARGET);
  // Kernel faces 0 and 1 already have entities from the calls above, so an unused face is taken.
  const ES_kernel_tag_vector face = Kernel({kernel_faces[2]});
  const ES_kernel_tag_vector edge = Kernel({KernelEdges(kernel_body)[0]});
  unsigned int body = NULL_TAG;
  ES_tag_vector faces, edges;
  // Cleared just before the call, so the count of 2 below is exactly the one new face and the one
  // new edge.
  UPDATE_clear_logs();
  ES_create_solids_from_gemkor(0, &face, &edge, true, false, &body, &faces, &edges, NULL_TAG);
  EXPECT_EQ(ES_ask_entity_layer(faces.at(0)), 8);
  EXPECT_EQ(Colour(faces.at(0)), ES_COLOR_INHERIT_FROM_BODY);
  EXPECT_EQ(Colour(edges.at(0)), 5);
  EXPECT_EQ(ES_ask_entity_layer(edges.at(0)), 8);
  EXPECT_EQ(UPDATE_ask_entities_to_update().size(), 2u);

  // A kernel face whose body has no entity has no owner, and no body to be made under.
  const int orphan_body = MakeCylinder();
  unsigned int orphan_owner = NULL_TAG;
  // The entity is made and its table entry then removed, which leaves a kernel body that can no
  // longer be traced to a host body.
  ES_create_def_solid_subentity(0, 0, orphan_body, &orphan_owner);
  QX_remove_table_entry_tol(orphan_body);
  const ES_kernel_tag_vector lost = Kernel({KernelFaces(orphan_body)[0], KernelFaces(orphan_body)[1]});
  UPDATE_clear_logs();
  faces.clear();
  // Any nonzero code passes; the test asks for a refusal, not for a particular error.
  EXPECT_NE(
      ErrorCodeOf([&] { ES_create_solids_from_gemkor(0, &lost, nullptr, true, false, &body, &faces, nullptr, 0); }), 0)
      << "a face of a body that has no entity cannot be made";
}

TEST_F(SolidsFromGemkorTest, TheFirstFaceWithGridCountsGivesThemToABodyWithout) {
  // Two different counts also show up a swap of the two directions.
  const int defaults[2] = {5, 6};
  QX_set_default_face_grid_counts(defaults);
  MODL_set_inherit_face_display_prefs(MODL_NEW_FACE_DISPLAY_FROM_BODY, MODL_BOOLEAN_FACE_DISPLAY_FROM_TARGET);
  ES_tag_vector faces, edges;
  // The counts travel in two steps: the new face takes the defaults 5 by 6, then the body, having
  // none, takes them from the face.
  const unsigned int sheet = CreateAll(MakeBsurfSheet(MakeBlock()), NULL_TAG, &faces, &edges);
  int counts[2] = {0, 0};
  EXPECT_EQ(ES_read_grid_counts(faces.at(0), counts), 1);
  EXPECT_EQ(counts[0], 5);
  EXPECT_EQ(ES_read_grid_counts(sheet, counts), 1);
  EXPECT_EQ(counts[0], 5);
  EXPECT_EQ(counts[1], 6);

  // A body that has grid counts keeps them.
  const int second = MakeBsurfSheet(MakeBlock());
  unsigned int owner = NULL_TAG;
  ES_create_def_solid_subentity(0, 0, second, &owner);
  const int own[2] = {2, 3};
  // The body gets 2 by 3 before its face exists. The face still takes the defaults 5 by 6, but the
  // body's own counts must not be overwritten by them.
  ES_write_grid_counts(owner, own);
  const ES_kernel_tag_vector face = Kernel(KernelFaces(second));
  unsigned int body = NULL_TAG;
  ES_tag_vector new_faces;
  ES_create_solids_from_gemkor(0, &face, nullptr, false, false, &body, &new_faces, nullptr, NULL_TAG);
  EXPECT_EQ(ES_read_grid_counts(new_faces.at(0), counts), 1);
  EXPECT_EQ(counts[0], 5);
  EXPECT_EQ(ES_read_grid_counts(owner, counts), 1);
  EXPECT_EQ(counts[0], 2);
  EXPECT_EQ(counts[1], 3);
}

TEST_F(SolidsFromGemkorTest, ElementsTakeTheirBodysSettingsAndSplitFacesTheirOldFaces) {
  const int kernel_body = MakeBlock();
  unsigned int owner = NULL_TAG;
  ES_create_def_solid_subentity(0, 0, kernel_body, &owner);
  // Blank status, font, width and view are set on the body before any element is made, since the
  // elements pick them up at the moment of creation.
  ES_write_blank_status(owner, 1);
  ES_write_font(owner, 2);
  ES_write_width(owner, 1);
  const tag_t view = VIEW_create(part_, "TOP", false);
  VDG_make_dependent(owner, view);
  // Face 1 was split from an older face of colour 9.
  const std::vector<int> kernel_faces = KernelFaces(kernel_body);
  unsigned int old_face = NULL_TAG;
  // Kernel face 5 plays the older face. Its colour 9 differs from the body's 0 and from the
  // inherit marker, so it can be recognised on the split face.
  ES_create_def_solid_subentity(2, 9, kernel_faces[5], &old_face);
  // The split is recorded on kernel face 1 as a reference to the old kernel face and its entity;
  // creation follows that reference to find colour 9.
  FREF_add_old_split_attr_of_face(kernel_faces[1], FREF_create_fref(kernel_faces[5], old_face, NULL_TAG));

  const ES_kernel_tag_vector faces = Kernel({kernel_faces[0], kernel_faces[1]});
  const ES_kernel_tag_vector edges = Kernel({KernelEdges(kernel_body)[0]});
  unsigned int body = NULL_TAG;
  ES_tag_vector new_faces, new_edges;
  // New entities come back in the order of the kernel lists, so new_faces[1] is the split face and
  // new_faces[0] the ordinary one to compare it with.
  ES_create_solids_from_gemkor(0, &faces, &edges, false, false, &body, &new_faces, &new_edges, NULL_TAG);
  for (unsigned int element : {new_faces[0], new_faces[1], new_edges[0]}) {
    EXPECT_TRUE(ES_is_blanked(element)) << element;
    EXPECT_EQ(ES_ask_line_font(element), 2);
    EXPECT_EQ(ES_ask_line_width(element), 1);
    EXPECT_EQ(ES_VDG_ask_first_view(element), view) << "dependent in the body's view";
  }
  EXPECT_EQ(ES_ask_color_with_inheritance(new_faces[1]), 9) << "the split face takes the old face's colour";
  EXPECT_EQ(ES_ask_color_with_inheritance(new_faces[0]), ES_COLOR_INHERIT_FROM_BODY);

  // When the host says split faces keep their own display data, they do.
  MODL_set_how_to_assign_face_disp_props(MODL_FACE_CREATION_SPLIT, 0);
  const ES_kernel_tag_vector again = Kernel({kernel_faces[1]});
  // Emptied first, so that at(0) is a face of this call and not one left from the call before.
  new_faces.clear();
  ES_create_solids_from_gemkor(0, &again, nullptr, false, false, &body, &new_faces, nullptr, NULL_TAG);
  EXPECT_EQ(ES_ask_color_with_inheritance(new_faces.at(0)), ES_COLOR_INHERIT_FROM_BODY);

  // Neither faces nor edges: nothing but the body.
  ES_tag_vector none;
  // With nothing to make the call still succeeds, and it resets the body tag and leaves the lists
  // empty.
  EXPECT_EQ(ES_create_solids_from_gemkor(0, nullptr, nullptr, &body, &none, &none), 0);
  EXPECT_EQ(body, NULL_TAG);
  EXPECT_TRUE(none.empty());
}

TEST_F(SolidsFromGemkorTest, ABodyFromADescriptionHasNoKernelEntitiesYet) {
  Kora::Solid::BodyCreationData data;
  data.display = 44;
  data.form = 1;
  data.owner = part_;
  data.has_box = true;
  const double box[6] = {0, 0, 0, 10, 20, 30};
  std::copy(box, box + 6, data.box);
  // The results below show how each triple is read: colour, entity form, kind. {13, 22, 2} becomes
  // a face of form 22, and {14, 2, 3} an edge of colour 14. That gives two faces and one edge.
  data.elements = {{12, 21, 2}, {13, 22, 2}, {14, 2, 3}};
  unsigned int body = NULL_TAG;
  ES_tag_vector faces, edges;
  ES_create_solids_from_data(data, &body, &faces, &edges);
  ASSERT_EQ(faces.size(), 2u);
  ASSERT_EQ(edges.size(), 1u);
  auto* made = static_cast<Body*>(OM_ask_object_of_tag(body));
  // The value -2 marks an entity without a kernel counterpart; the body and its elements share it,
  // so it does not identify any of them.
  EXPECT_EQ(made->gemkor_tag, -2);
  EXPECT_EQ(made->entity_form, 1);
  EXPECT_EQ(Colour(body), 44);
  EXPECT_EQ(RM_ask_display_item(body, RM_DISPLAY_ITEM_KIND), 8);
  double cached[6];
  ASSERT_TRUE(ES_solid_ask_cached_body_box(body, cached));
  // The box runs from the low corner to the high corner, so index 5 is the high z, 30.
  EXPECT_DOUBLE_EQ(cached[5], 30);
  for (unsigned int element : {faces[0], faces[1], edges[0]}) {
    auto* topol = static_cast<SubBody*>(OM_ask_object_of_tag(element));
    EXPECT_EQ(topol->gemkor_tag, -2);
    EXPECT_EQ(topol->GetParent(), made);
    // The link is checked from both ends: the element names the body as its parent, and the body's
    // element set contains the element.
    EXPECT_TRUE(made->ElementSet()->Contains(topol));
  }
  EXPECT_EQ(static_cast<Topol*>(OM_ask_object_of_tag(faces[1]))->entity_form, 22);
  EXPECT_EQ(Colour(edges[0]), 14);
  unsigned int none = NULL_TAG;
  int minus_two = -2;
  // Looking up -2 must find nothing, since a table entry for the shared marker would lead to one
  // arbitrary entity.
  qxlook(&minus_two, &none);
  EXPECT_EQ(none, NULL_TAG) << "no kernel tag table entry";

  // An element of another kind refuses the whole description.
  const size_t before = OM_ask_objects_of_part(part_).size();
  data.elements.push_back({1, 1, 4});
  EXPECT_EQ(ErrorCodeOf([&] { ES_create_solids_from_data(data, &body, &faces, &edges); }), ES_ERR_NOT_GEMKOR_ENTITY);
  EXPECT_EQ(OM_ask_objects_of_part(part_).size(), before);
  // A box without extent is a failed assertion while checking.
  data.elements.pop_back();
  // The bad element is gone again, so the box is the one thing wrong: low and high corner are both
  // (1, 1, 1).
  std::fill(data.box, data.box + 6, 1.0);
  EXPECT_EQ(ErrorCodeOf([&] { ES_create_solids_from_data(data, &body, &faces, &edges); }), ERROR_CODE_ASSERTION);
}

TEST_F(SolidsFromGemkorTest, AKernelBodyMovedIntoAPartBecomesAHostBody) {
  const tag_t target = PART_create("moved_target", PART_UNITS_MM);
  // The work part differs from the target, so the body landing in the target shows that
  // change_part goes by its argument, and the later check shows that the work part is put back.
  CONTEXT_set_work_part_quiet(part_);
  const int kernel_body = MakeBlock();
  ASSERT_EQ(change_part(kernel_body, target), 0);
  // The test itself makes no entity for this kernel body, so whatever the lookup finds was created
  // in the course of the move.
  const unsigned int body = Look(kernel_body);
  ASSERT_NE(body, NULL_TAG);
  EXPECT_EQ(PART_ask_part_of_object(body), target);
  EXPECT_EQ(CONTEXT_ask_work_part(), part_) << "the work part is back";
  EXPECT_EQ(ES_solid_ask_num_faces(body, true), 6);
  EXPECT_EQ(ES_solid_ask_num_edges(body, true), 12);
  for (int face : KernelFaces(kernel_body)) EXPECT_EQ(PART_ask_part_of_object(Look(face)), target);
  // The size is asserted, not just expected, because the next line indexes element 0.
  ASSERT_EQ(CM__ask_unparametrized_frecs().size(), 1u) << "its dumb feature";
  EXPECT_EQ(FREC_ask_bodies(CM__ask_unparametrized_frecs()[0]), std::vector<tag_t>{body});
}

TEST_F(SolidsFromGemkorTest, AFaceExtractedInContextBecomesASheetOfTheWorkPart) {
  const int kernel_body = MakeBlock();
  unsigned int block = NULL_TAG;
  es7000(&kernel_body, &block);
  int n = 0;
  unsigned int* faces = nullptr;
  ES_solid_ask_faces(block, false, &n, &faces);
  // The face tag is copied out before the array that holds it is freed.
  const unsigned int face = faces[0];
  SM_free(faces);
  const tag_t root = PART_create("extract_root", PART_UNITS_MM);
  // Read row by row this is an unrotated placement moved by 100 along x.
  const double placement[16] = {1, 0, 0, 100, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  ASSY_create_component(root, part_, "BLOCK", placement, "");
  // The face is reached step by step: the root's component occurrence first, then the occurrence
  // of the block's face inside it.
  const tag_t part_occ = OCC_ask_children_of_part_occ(OCC_ask_root_part_occ(root)).at(0);
  const tag_t face_occ = OCC_find_occurrence(part_occ, face, true);
  ASSERT_NE(face_occ, NULL_TAG);
  // The extracted sheet goes to the work part, so root has to be current before the call; the
  // block itself lives in part_.
  CONTEXT_set_work_part_quiet(root);
  tag_t sheet = NULL_TAG;
  ASSERT_EQ(QX_extract_face_in_context(face_occ, 0, &sheet), 0);
  ASSERT_NE(sheet, NULL_TAG);
  EXPECT_EQ(PART_ask_part_of_object(sheet), root);
  EXPECT_TRUE(ES_solid_is_a_sheet_body(sheet));
  ASSERT_EQ(ES_solid_ask_num_faces(sheet, true), 1);
  // The pointer is reused for a second allocated list, which is why it needs its own SM_free at
  // the end.
  ES_solid_ask_faces(sheet, false, &n, &faces);
  EXPECT_EQ(RM_ask_display_item(faces[0], RM_DISPLAY_ITEM_COLOUR), ES_COLOR_INHERIT_FROM_BODY);
  EXPECT_EQ(static_cast<Topol*>(OM_ask_object_of_tag(faces[0]))->entity_form, 21);
  SM_free(faces);
}

// In a part with components new faces and edges of a body are members of exactly the reference
// sets that hold the body.
TEST_F(SolidsFromGemkorTest, InAnAssemblyNewElementsJoinTheReferenceSetsOfTheirBody) {
  const tag_t child = PART_create("refset_child", PART_UNITS_MM);
  const double placement[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  ASSY_create_component(part_, child, "CHILD", placement, "");
  CONTEXT_set_work_part_quiet(part_);
  // The component is what makes this part an assembly, so the test stops here if its occurrence is
  // not there.
  ASSERT_EQ(OCC_ask_children_of_part_occ(OCC_ask_root_part_occ(part_)).size(), 1u);
  const int kernel_body = MakeBlock();
  unsigned int body = NULL_TAG;
  ES_create_def_solid_subentity(ES_SOLID_SUBTYPE_BODY, 0, kernel_body, &body);
  const tag_t holding = OCC_create_ref_set(part_, "HOLDING");
  const tag_t other = OCC_create_ref_set(part_, "OTHER");
  // The body joins HOLDING before any face or edge exists, so the elements can get their
  // membership only through creation. OTHER stays without the body as the counterexample.
  ASSERT_TRUE(OCC_add_to_reference_set(holding, body, false));

  const ES_kernel_tag_vector faces = Kernel(KernelFaces(kernel_body));
  const ES_kernel_tag_vector edges = Kernel(KernelEdges(kernel_body));
  unsigned int none = NULL_TAG;
  ES_tag_vector new_faces, new_edges;
  ASSERT_EQ(ES_create_solids_from_gemkor(0, &faces, &edges, false, false, &none, &new_faces, &new_edges, NULL_TAG), 0);
  // A block has 6 faces and 12 edges, 18 new elements in all.
  ASSERT_EQ(new_faces.size() + new_edges.size(), 18u);
  std::vector<unsigned int> elements(new_faces.begin(), new_faces.end());
  elements.insert(elements.end(), new_edges.begin(), new_edges.end());
  for (unsigned int element : elements) {
    // Comparing the whole list proves two things for each element: it is in HOLDING, and it is in
    // no other set.
    EXPECT_EQ(OCC_ask_ref_sets_of_member(element), std::vector<tag_t>{holding}) << element;
  }
  EXPECT_FALSE(OCC_ref_set_member(other, elements[0]));
}

}  // namespace
