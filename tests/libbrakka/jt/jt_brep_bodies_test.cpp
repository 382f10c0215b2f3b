// Precise bodies of a JT import: batches of the module's kernel bodies become solids of the part,
// with copies, transforms, merged sheets, face colours, feature sets, reference sets and density.
#include <es_density.h>
#include <es_solid_colors.h>
#include <es_solids.h>
#include <facet/facet_jt_interop.h>
#include <facet/facet_topols.h>
#include <gemkor/ki.h>
#include <gemkor/qw_attrib.h>
#include <gemkor/qw_body.h>
#include <gemkor/qw_debug.h>
#include <gemkor/qw_entity.h>
#include <gemkor/qw_query_body.h>
#include <gemkor/qw_query_surf.h>
#include <gemkor/qw_topol.h>
#include <kora/attr_inheritance.h>
#include <kora/bref.h>
#include <kora/cm_modelling.h>
#include <kora/es_entity_display.h>
#include <kora/feature_sets.h>
#include <kora/features.h>
#include <kora/monikers.h>
#include <kora/obj_names.h>
#include <kora/part.h>
#include <kora/part_files.h>
#include <kora/part_foreign.h>
#include <kora/phys_mat.h>
#include <kora/pman.h>
#include <kora/qx_jt_att.h>
#include <kora/rdebug.h>
#include <kora/refset.h>
#include <kora/refset_names.h>
#include <kora/sm.h>
#include <kora/undo.h>
#include <qx_display_attributes.h>
#include <qx_table.h>
#include <stdlib.h>
#include <support/group_support.h>
#include <uico.h>

#include <filesystem>

#include "groups/groups_internal.h"
#include "jt/reader/jt_brep_internal.h"
#include "jt_geometry_fixture.h"

namespace jt_geometry_test {
namespace {

using Kora::UString;

// Feeds kernel bodies to the importer, mostly through ProcessBreps, and checks what comes out on
// both sides: the host's solids, features, sets and colours, and the kernel bodies beneath them.
// The small helpers build sheets and wires, run a batch with plain arguments and read the new
// solids back. The importer's list of new bodies grows from batch to batch, so tests that loop
// over cases build a fresh importer for each case. Bodies the importer copied stay its own until
// Cleanup deletes them, while the copies live on in the solids.
class JtBrepBodiesTest : public JtGeometryTest {
 protected:
  // The middle point lies 0.002 off the line between the ends, so the swept face is not flat.
  // Different z values keep the sheets apart; callers step z by 0.01.
  int Sheet(double z) {
    Kora::Part::KernelPartitionScope scope(part_);
    const QW_VECTOR_s points[3] = {{{0, 0, z}}, {{0.01, 0.002, z}}, {{0.02, 0, z}}};
    const QW_VECTOR_s sweep{{0, 0.01, 0}};
    int body = 0;
    EXPECT_EQ(QW_BODY_create_sheet_swept(3, points, &sweep, &body), 0);
    return body;
  }
  // Uses the first edge of a block made just for this. The edge array is the kernel's memory and
  // has to be given back with QW_MEMORY_free; the block itself stays in the session.
  int Wire() {
    const int block = MakeBlock();
    int n = 0;
    int* edges = nullptr;
    QW_BODY_ask_edges(block, &n, &edges);
    int wire = 0;
    QW_EDGE_make_wire_body_o_s options;
    EXPECT_EQ(QW_EDGE_make_wire_body(1, edges, &options, &wire), 0);
    QW_MEMORY_free(edges);
    return wire;
  }
  // Passes no facet node, and false as the fifth argument, which suits bodies that have no solid
  // yet. Tests whose bodies already have solids, or which need a node, call ProcessBreps
  // themselves.
  void Batch(const std::vector<int>& bodies, JT2QV_brep_type_t type = JT2QV_qy_brep, bool disjoined = false,
             const double* transform = kIdentity, const Kora::Jt2qv::RefsetNameSet& refsets = {}) {
    importer_->ProcessBreps("datastore", 0, static_cast<int>(bodies.size()), bodies.data(), false, transform, nullptr,
                            disjoined, false, type, refsets, false, {}, {});
  }
  // Skips facet bodies and keeps the list's order. Tests index the result by position, so a
  // batch's solids must come in the order of its bodies, after those of earlier batches.
  std::vector<tag_t> NewSolids() const {
    std::vector<tag_t> solids;
    for (tag_t body : importer_->AskNewBodies()->Members()) {
      if (!FACET_is_facet_body(body)) solids.push_back(body);
    }
    return solids;
  }
  // Goes from the solid to its body reference and from there to the feature at the root.
  static tag_t FeatureOf(tag_t solid) { return BREF_ask_root_feature(BREF_ask_bref_of_eidbody(solid)); }
  // The mark is an attribute of the kernel body, not of the solid. Starting from 0 makes a body
  // without the attribute read as not disjoined.
  static bool Disjoined(tag_t solid) {
    int attrib = 0;
    QW_ENTITY_ask_first_attrib(ES_solid_ask_gemkor_tag(solid), Kora::Jt2qv::Brep::DisjoinedBodyAttdef(), &attrib);
    return attrib != 0;
  }
};

// One body with colours, translucency and a shift goes through a whole batch and then the
// clean-up. Moving, colouring and copying are checked on the one solid that results.
TEST_F(JtBrepBodiesTest, LoneBodyBecomesAMovedColouredSolidOfItsOwnCopy) {
  const int block = MakeBlock();
  const double red[3] = {1, 0, 0};
  int n = 0;
  int* faces = nullptr;
  QW_BODY_ask_faces(block, &n, &faces);
  // Colour is set on the faces alone, yet the solid is expected to read red as well, since its
  // faces all agree.
  for (int i = 0; i < n; ++i) QX_set_color(faces[i], red, true);
  QX_set_translucency(faces[0], 0.5, true);
  QW_MEMORY_free(faces);
  QW_BOX_s before;
  ASSERT_EQ(QW_TOPOL_find_box(block, &before), 0);
  // The translation sits in the fourth column of a row-major matrix, so the 0.5 at index 3 moves
  // the body along x: a box starting at x must start at x + 0.5 afterwards, with y unchanged.
  const double shift[16] = {1, 0, 0, 0.5, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  Batch({block}, JT2QV_qy_brep, false, shift);

  const std::vector<tag_t> solids = NewSolids();
  ASSERT_EQ(solids.size(), 1u);
  const tag_t solid = solids[0];
  const int kernel = ES_solid_ask_gemkor_tag(solid);
  EXPECT_NE(kernel, block);  // the module's body stays the module's, for the clean-up
  // A copied body is remembered here, and Cleanup later deletes it.
  EXPECT_EQ(importer_->AskKernelBodiesSeen().count(block), 1u);
  QW_BOX_s box;
  ASSERT_EQ(QW_TOPOL_find_box(kernel, &box), 0);
  EXPECT_NEAR(box.coord[0], before.coord[0] + 0.5, 1e-9);
  EXPECT_NEAR(box.coord[1], before.coord[1], 1e-9);
  EXPECT_TRUE(PART_is_entity_jt_derived(solid));
  EXPECT_TRUE(importer_->AskColouredBodies()->Contains(solid));
  ASSERT_NE(FeatureOf(solid), NULL_TAG);
  // A batch of one body gets a feature but no feature set; compare the tests with several bodies,
  // which expect a shared one.
  EXPECT_FALSE(FSET_frec_is_a_member(FeatureOf(solid)));

  int colour = 0;
  ES_read_solid_color(solid, &colour);
  // The host stores a colour as an integer, so the RGB red is turned into its closest host colour
  // before the two are compared.
  EXPECT_EQ(colour, UICO_ask_closest_color(0, red, 1));
  int count = 0;
  unsigned int* host_faces = nullptr;
  ES_solid_ask_faces(solid, false, &count, &host_faces);
  ASSERT_GT(count, 0);
  // The kernel's 0.5 becomes 50 on the host. Exactly one face was made translucent, so a count
  // above one would mean that the value had spread to its neighbours.
  int translucent = 0;
  for (int i = 0; i < count; ++i) {
    ES_read_face_color(host_faces[i], &colour);
    EXPECT_EQ(colour, UICO_ask_closest_color(0, red, 1));
    int translucency = 0;
    ES_read_translucency(host_faces[i], &translucency);
    translucent += translucency == 50 ? 1 : 0;
  }
  EXPECT_EQ(translucent, 1);
  SM_free(host_faces);

  importer_->Cleanup();
  // Starts as true so that the first expectation holds only if the query really writes false for
  // the deleted block.
  QW_LOGICAL_t alive = QW_LOGICAL_true;
  QW_ENTITY_is(block, &alive);
  EXPECT_FALSE(alive);
  QW_ENTITY_is(kernel, &alive);
  EXPECT_TRUE(alive);
}

// The bodies here already belong to solids, so the batch has nothing to copy and nothing to list
// as new to the kernel. It only adds features and puts them in a set.
TEST_F(JtBrepBodiesTest, BodiesWithSolidsKeepThemAndGetAFeatureNamedAfterTheFirst) {
  const solids_fixture::SolidEntities first = MakeSolids(MakeBlock(), 1);
  const solids_fixture::SolidEntities second = MakeSolids(MakeBlock(), 2);
  // The first solid alone has a "Name" attribute, and its text is what the feature of that solid
  // must be called.
  Kora::Attr::SetUserAttribute(first.body, Kora::Attr::Desc(UString("Name"), Kora::Attr::String),
                               Kora::Attr::Attr::MakeString(UString("BRACKET")));
  const int bodies[2] = {first.kernel_body, second.kernel_body};
  importer_->ProcessBreps("ds", 0, 2, bodies, true, kIdentity, nullptr, false, false, JT2QV_qy_brep, {}, false, {}, {});
  // The module's bodies are the solids' own: neither copied nor left for the clean-up.
  EXPECT_TRUE(importer_->AskKernelBodiesSeen().empty());
  EXPECT_EQ(ES_solid_ask_gemkor_tag(first.body), first.kernel_body);
  // Solids that existed before the batch still count as new bodies of the import, in the order the
  // bodies were passed.
  EXPECT_EQ(NewSolids(), (std::vector<tag_t>{first.body, second.body}));
  const tag_t feature = FeatureOf(first.body);
  ASSERT_NE(feature, NULL_TAG);
  EXPECT_STREQ(OM_ask_object_name(feature), "BRACKET");
  EXPECT_NE(FSET_frec_ask_group_of_member(feature), NULL_TAG);
  // The import did not make this solid, so it is not marked as derived from JT, unlike the copy in
  // the lone-body test.
  EXPECT_FALSE(PART_is_entity_jt_derived(first.body));
}

// Solids an earlier batch made already hold an unparametrized feature in a set of their own: the
// batch's features replace those, so the name and the new set go to features that hold the solids.
TEST_F(JtBrepBodiesTest, SolidsWithAFeatureAlreadyGetTheBatchsFeatureInItsPlace) {
  const solids_fixture::SolidEntities first = MakeSolids(MakeBlock(), 1);
  const solids_fixture::SolidEntities second = MakeSolids(MakeBlock(), 2);
  std::vector<tag_t> old_features;
  for (const auto* solid : {&first, &second}) {
    int status = -1;
    // The status starts at -1, so a call that wrote nothing could not pass for success.
    CM__create_unparametrized_frec(false, &solid->kernel_body, &status);
    ASSERT_EQ(status, 0);
    old_features.push_back(FeatureOf(solid->body));
  }
  // Both old features go into one set, so the test can tell the batch's new set from one that was
  // merely reused.
  const tag_t old_set = FSET_create_feature_set(part_, "OLD", old_features, {});
  Kora::Attr::SetUserAttribute(first.body, Kora::Attr::Desc(UString("Name"), Kora::Attr::String),
                               Kora::Attr::Attr::MakeString(UString("BRACKET")));
  const int bodies[2] = {first.kernel_body, second.kernel_body};
  ASSERT_NO_THROW(importer_->ProcessBreps("ds", 0, 2, bodies, true, kIdentity, nullptr, false, false, JT2QV_qy_brep,
                                          {}, false, {}, {}));
  const tag_t feature = FeatureOf(first.body);
  ASSERT_NE(feature, NULL_TAG);
  EXPECT_STREQ(OM_ask_object_name(feature), "BRACKET");
  const tag_t set = FSET_frec_ask_group_of_member(feature);
  EXPECT_NE(set, NULL_TAG);
  EXPECT_NE(set, old_set);
  // The old set must go together with the features it held, or an empty set would stay behind in
  // the part.
  EXPECT_FALSE(FREC_is_frec(old_set));
  for (const auto* solid : {&first, &second}) {
    // Asks from the solid's side which features refer to it. One holder means that the replaced
    // feature left no reference behind; two would mean that the solid has both the old and the new
    // feature.
    const auto holders = OM_ask_referencing_top_objects(OM_ask_object_of_tag(solid->body), Kora::FREC_featureClassId);
    ASSERT_EQ(holders.size(), 1u);
    EXPECT_EQ(holders.front()->askTag(), FeatureOf(solid->body));
    EXPECT_EQ(FSET_frec_ask_group_of_member(FeatureOf(solid->body)), set);
  }
  for (tag_t old : old_features) EXPECT_FALSE(FREC_is_frec(old));
}

// A feature that holds other solids too only lets the one go, with its reference to it; undo
// gives the solid back to it.
TEST_F(JtBrepBodiesTest, ASharedUnparametrizedFeatureLetsOnlyTheOneSolidGoUntilUndo) {
  const solids_fixture::SolidEntities first = MakeSolids(MakeBlock(), 1);
  const solids_fixture::SolidEntities second = MakeSolids(MakeBlock(), 2);
  // One feature holds both solids, with a body reference for each, so the test can see which
  // reference goes and which stays.
  const tag_t shared = FREC_create_feature(part_, "BREP", {first.body, second.body});
  const tag_t first_ref = BREF_create_bref(shared, NULL_TAG, first.kernel_body);
  const tag_t second_ref = BREF_create_bref(shared, NULL_TAG, second.kernel_body);

  // The mark comes after the shared feature is complete. Undo therefore returns to the state with
  // two solids and two references, and does not remove the feature itself.
  const int mark = UNDO_QK_set_mark(UNDO_QK_visible, nullptr);
  int status = -1;
  CM__create_unparametrized_frec(false, &first.kernel_body, &status);
  ASSERT_EQ(status, 0);
  ASSERT_TRUE(FREC_is_frec(shared));
  EXPECT_EQ(FREC_ask_bodies(shared), std::vector<tag_t>{second.body});
  // The reference of the solid that left must go with it, while the other one keeps its tag.
  EXPECT_EQ(BREF_ask_top_brefs(shared), std::vector<tag_t>{second_ref});
  const tag_t replacing = FeatureOf(first.body);
  EXPECT_NE(replacing, shared);
  EXPECT_EQ(FREC_ask_bodies(replacing), std::vector<tag_t>{first.body});
  EXPECT_EQ(FeatureOf(second.body), shared);

  ASSERT_EQ(UNDO_QK_undo_to_mark(mark), 0);
  EXPECT_FALSE(FREC_is_frec(replacing));
  // Undo has to restore the order as well as the members, because the vectors are compared element
  // by element.
  EXPECT_EQ(FREC_ask_bodies(shared), (std::vector<tag_t>{first.body, second.body}));
  EXPECT_EQ(BREF_ask_top_brefs(shared), (std::vector<tag_t>{first_ref, second_ref}));
  // The shared feature is alive here but was made by FREC_create_feature, so it does not count as
  // unparametrized. The list must be empty again once the replacing feature is undone.
  EXPECT_EQ(CM__ask_unparametrized_frecs(), std::vector<tag_t>{});
}

// The link is m_source on the facet body, which must name the solid that stands for it after the
// batch.
TEST_F(JtBrepBodiesTest, SolidsTakeThePlaceOfTheFacetBodiesTheirNodeNames) {
  FileThePart();
  const tag_t lone = FacetBody();
  VisPartNode node;
  // A node can name a lone facet body through subfile_id, or several through body_subfile_ids as
  // further down. Both ways are covered.
  node.subfile_id = SubfileId(lone);
  const int block = MakeBlock();
  importer_->ProcessBreps("ds", 0, 1, &block, false, kIdentity, &node, false, false, JT2QV_qy_brep, {}, false, {}, {});
  auto* model = static_cast<Kora::FACET::body*>(OM_ask_object_of_tag(lone));
  EXPECT_EQ(model->m_source, NewSolids().back());

  // A node of two bodies is split into one node per body, in body order.
  const tag_t first = FacetBody(), second = FacetBody();
  VisPartNode pair;
  pair.body_subfile_ids = {SubfileId(first), SubfileId(second)};
  const int blocks[2] = {MakeBlock(), MakeCylinder()};
  importer_->ProcessBreps("ds", 0, 2, blocks, false, kIdentity, &pair, false, false, JT2QV_qy_brep, {}, false, {}, {});
  const std::vector<tag_t> solids = NewSolids();
  // The list still holds the solid of the first batch at index 0, so the pair's solids are at 1
  // and 2.
  ASSERT_EQ(solids.size(), 3u);
  EXPECT_EQ(static_cast<Kora::FACET::body*>(OM_ask_object_of_tag(first))->m_source, solids[1]);
  EXPECT_EQ(static_cast<Kora::FACET::body*>(OM_ask_object_of_tag(second))->m_source, solids[2]);
  // The map of kernel bodies to facet bodies holds nothing after a batch.
  EXPECT_FALSE(FACET_empty_qw_body_to_facet_body_map());
}

TEST_F(JtBrepBodiesTest, SeveralBodiesShareAFeatureSetAndWireBodiesAreSkipped) {
  importer_ = std::make_unique<Kora::Jt2qv::Importer>();
  // The last argument, 12, is the layer the new solids are expected on below.
  importer_->Initialize(part_, UString("part.jt"), nullptr, false, false, false, 12);
  // The wire sits between bodies that are kept, so skipping it must neither end the batch nor
  // shift the others: four bodies go in and three solids come out.
  Batch({MakeBlock(), Wire(), MakeCylinder(), MakeBlock()});
  EXPECT_NE(SYSLOG_ask_contents().find("has body type: QW_BODY_type_wire_c.  Ignoring this body.\n"),
            std::string::npos);
  const std::vector<tag_t> solids = NewSolids();
  ASSERT_EQ(solids.size(), 3u);
  const tag_t set = FSET_frec_ask_group_of_member(FeatureOf(solids[0]));
  ASSERT_NE(set, NULL_TAG);
  // The set is marked as derived from JT like the solids the import makes.
  EXPECT_TRUE(PART_is_entity_jt_derived(set));
  for (tag_t solid : solids) {
    EXPECT_EQ(FSET_frec_ask_group_of_member(FeatureOf(solid)), set);
    EXPECT_EQ(ES_ask_entity_layer(solid), 12);
  }
}

TEST_F(JtBrepBodiesTest, SheetsMergeIntoOneDisjoinedBodyAboveTheThreshold) {
  struct Case {
    const char* variable;
    const char* value;
    JT2QV_brep_type_t type;
    bool disjoined;
    int sheets;
    size_t solids;
  };
  // With a threshold of 3, five sheets become one solid; with 9 they stay five. A value that is
  // not a number merges two sheets just as 1 does. Without the variable, merging depends on the JT
  // brep type together with the disjoined flag, and the second variable set to "no" switches that
  // off.
  const Case cases[] = {
      {"QKII_JT2QV_MERGE_QY_SHEETS", "3", JT2QV_qy_brep, false, 5, 1},
      {"QKII_JT2QV_MERGE_QY_SHEETS", "9", JT2QV_qy_brep, false, 5, 5},
      {"QKII_JT2QV_MERGE_QY_SHEETS", "many", JT2QV_qy_brep, false, 2, 1},
      {"QKII_JT2QV_MERGE_QY_SHEETS", "1", JT2QV_qy_brep, false, 2, 1},
      {"QKII_JT2QV_MERGE_QY_SHEETS", "5000000", JT2QV_qy_brep, false, 2, 2},
      {nullptr, nullptr, JT2QV_qy_brep, false, 2, 2},
      {nullptr, nullptr, JT2QV_jt_brep, true, 2, 1},
      {"QKII_JT2QV_CREATE_DISJOINED_BODY", "no", JT2QV_jt_brep, true, 2, 2},
      {nullptr, nullptr, JT2QV_jt_brep, false, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.value ? c.value : "-") << " " << c.type << c.disjoined);
    // Clears the variables of the row before, so rows do not affect each other. The importer is
    // replaced too, since its list of new bodies would otherwise keep adding up.
    ResetOptions();
    if (c.variable != nullptr) setenv(c.variable, c.value, 1);
    importer_ = std::make_unique<Kora::Jt2qv::Importer>();
    importer_->Initialize(part_, UString("part.jt"), nullptr, false, false, false, 0);
    std::vector<int> sheets;
    for (int i = 0; i < c.sheets; ++i) sheets.push_back(Sheet(0.01 * i));
    Batch(sheets, c.type, c.disjoined);
    const std::vector<tag_t> solids = NewSolids();
    ASSERT_EQ(solids.size(), c.solids);
    // Each row has at least two sheets, so a single solid can only come from a merge, and the mark
    // must be present exactly then.
    EXPECT_EQ(Disjoined(solids[0]), c.solids == 1);
    if (c.solids == 1) {
      int n = 0;
      int* faces = nullptr;
      QW_BODY_ask_faces(ES_solid_ask_gemkor_tag(solids[0]), &n, &faces);
      // Merging gathers the sheets without joining them: five sheets 0.01 apart give one body with
      // five faces.
      EXPECT_EQ(n, c.sheets);
      QW_MEMORY_free(faces);
    }
  }
}

TEST_F(JtBrepBodiesTest, TrackingAttributesClearADisjoinedMarkTheBodyBroughtIn) {
  // A body of an earlier combined import carries the mark; this batch did not combine it.
  const int block = MakeBlock();
  int mark = 0;
  ASSERT_EQ(QW_ATTRIB_create_empty(block, QX_JT_ATT_GetDisjoinedBodyTrackingAttdef(), &mark), 0);
  int found = 0;
  QW_ENTITY_ask_first_attrib(block, Kora::Jt2qv::Brep::DisjoinedBodyAttdef(), &found);
  // The attribute was created with one function's definition and is found with the other's, which
  // shows that both give the same one.
  ASSERT_EQ(found, mark);
  importer_->PreProcessBreps("node", "", JT2QV_qy_brep, 1, &block);
  // The variable still holds the mark from the query above, so the expectation needs this call to
  // write 0.
  QW_ENTITY_ask_first_attrib(block, Kora::Jt2qv::Brep::DisjoinedBodyAttdef(), &found);
  EXPECT_EQ(found, 0);
}

TEST_F(JtBrepBodiesTest, BodyThatCannotBeCopiedIsLeftOutAndNoSolidLosesItsKernelBody) {
  // A reader that switched the kernel's error handler off sees failures as codes.
  KI_disable_qw_error_handler();
  const int lost = MakeBlock();
  const int kept = MakeBlock();
  // Only the next copy fails. That is the one for the first body, so the second shows that the
  // batch carries on after a failure.
  QW_DEBUG__fail_next_call("QW_ENTITY_copy", QW_ERROR_no_memory);
  Batch({lost, kept});
  // Switched back on before the first assertion, because a failing ASSERT returns at once and
  // would leave the handler off for later tests.
  KI_enable_qw_error_handler();
  EXPECT_NE(SYSLOG_ask_contents().find("Could not copy body"), std::string::npos);
  const std::vector<tag_t> solids = NewSolids();
  ASSERT_EQ(solids.size(), 1u);
  importer_->Cleanup();
  QW_LOGICAL_t alive = QW_LOGICAL_false;
  QW_ENTITY_is(ES_solid_ask_gemkor_tag(solids[0]), &alive);
  EXPECT_TRUE(alive);
  // The lost body never became a solid, but it still belongs to the import, so Cleanup must delete
  // it too.
  QW_ENTITY_is(lost, &alive);
  EXPECT_FALSE(alive);
}

// Follows the three steps in their order: PreProcessBreps puts references on the kernel bodies,
// the batch copies these into solids, and PostProcessBreps turns references and monikers into
// lookups and names.
TEST_F(JtBrepBodiesTest, AfterTheBatchSolidsAreKnownByTheirJtReferenceAndFacesByTheirMonikers) {
  const int blocks[2] = {MakeBlock(), MakeBlock()};
  importer_->PreProcessBreps("node", "", JT2QV_qy_brep, 2, blocks);
  Batch({blocks[0], blocks[1]});
  const std::vector<tag_t> solids = NewSolids();
  ASSERT_EQ(solids.size(), 2u);
  int n = 0;
  int* faces = nullptr;
  // The faces are taken from the solid's own kernel body, because the batch works on a copy and
  // the block's faces are different entities.
  QW_BODY_ask_faces(ES_solid_ask_gemkor_tag(solids[0]), &n, &faces);
  ASSERT_GE(n, 2);
  const int named = faces[0], bad = faces[1];
  QW_MEMORY_free(faces);
  MONIKER_face_set_face_id(named, 4, 17, "top");
  // The tab makes the host refuse the name, so the face gets a replacement and the full text goes
  // to the log.
  MONIKER_face_set_face_id(bad, 5, 1, "tab\there");

  const char* tmp = getenv("TMPDIR");
  // The text is copied before setenv, which may invalidate what getenv returned. Later the pointer
  // is only compared with null, to tell an unset variable from one that was set.
  const std::string old_tmp = tmp != nullptr ? tmp : "";
  setenv("TMPDIR", dir_.c_str(), 1);  // the dump goes into the test's own folder
  const bool was_enabled = RDEBUG__enabled;
  // The flags below are set with debugging switched on. The old value is put back afterwards so
  // later tests are not affected.
  RDEBUG__enabled = true;
  RDEBUG_set_flag("JT_moniker_face_names", 1);
  RDEBUG_set_flag("JT_interop_ps_body_dump", 1);
  importer_->PostProcessBreps(JT2QV_qy_brep);
  RDEBUG_clear_all();
  RDEBUG__enabled = was_enabled;
  if (tmp != nullptr) {
    setenv("TMPDIR", old_tmp.c_str(), 1);
  } else {
    unsetenv("TMPDIR");
  }

  const Kora::Part::JtReferenceManager* manager = Kora::Part::AskJtReferenceManager(part_);
  ASSERT_NE(manager, nullptr);
  // The number at the end is the body's position in the batch: for i = 1 the key is "QY
  // BODY:node:1", which must lead to the second solid.
  for (int i = 0; i < 2; ++i) {
    const Kora::OM::TaggedObject* found =
        manager->LookupQvObjectFromJtRef(("QY BODY:node:" + std::to_string(i)).c_str(), 70);
    ASSERT_NE(found, nullptr) << i;
    EXPECT_EQ(found->askTag(), solids[static_cast<size_t>(i)]);
  }
  unsigned int face = 0;
  // Monikers were set on kernel faces, so the host face is looked up from the kernel tag before
  // its name is read. The "top" of the moniker is expected in capitals.
  QX_look_checking(named, &face);
  EXPECT_STREQ(OM_ask_object_name(face), "FACE MONIKER 4 17 TOP");
  QX_look_checking(bad, &face);
  EXPECT_STREQ(OM_ask_object_name(face), "BAD NAME SEE SYSLOG");
  const std::string log = SYSLOG_ask_contents();
  EXPECT_NE(log.find("Failed to assign face name FACE MONIKER 5 1 tab\there\n"), std::string::npos);
  const std::string dump = "Dumping Gemkor Body for SolidBody{" + std::to_string(solids[0]) + "} in file {";
  const size_t at = log.find(dump);
  ASSERT_NE(at, std::string::npos);
  // Takes the text between the opening brace that ends the searched phrase and the next closing
  // brace: from "in file {/t/a}" it gets "/t/a".
  const std::string file = log.substr(at + dump.size(), log.find('}', at + dump.size()) - at - dump.size());
  EXPECT_EQ(file.rfind(dir_ + "/JtInterop_QWBody_", 0), 0u) << file;
  bool written = false;
  // The log line shows only that a dump was announced, so the folder is searched for the file
  // itself.
  for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
    written = written || entry.path().filename().string().rfind("JtInterop_QWBody_", 0) == 0;
  }
  EXPECT_TRUE(written);
}

TEST_F(JtBrepBodiesTest, AttributeChangesReachInheritorsAfterTheLockNotDuringIt) {
  const tag_t source = MakeGroup(part_, nullptr), holder = MakeGroup(part_, nullptr);
  // From here on the holder inherits the source's user attributes, so a change to the source is
  // also a change for the holder.
  Kora::Groups::GroupOf(holder)->SetUserAttributeSource(TAG_ask_pointer_of_tag(source));
  // Setting up the inheritance may log updates of its own; clearing them leaves just those of the
  // changes below.
  UPDATE_clear_logs();
  const Kora::Attr::Desc material(UString("MATERIAL"), Kora::Attr::String);
  {
    // Two locks are nested. The end of the inner one must not pass the change on, because the
    // outer one still holds; the second change is made after the inner lock is gone.
    const Kora::Attr::ScopedChangePropagationLock outer;
    {
      const Kora::Attr::ScopedChangePropagationLock inner;
      Kora::Attr::SetUserAttribute(source, material, Kora::Attr::Attr::MakeString(UString("steel")));
    }
    Kora::Attr::SetUserAttribute(source, material, Kora::Attr::Attr::MakeString(UString("brass")));
    EXPECT_FALSE(UPDATE_is_entity_logged(holder));
  }
  EXPECT_TRUE(UPDATE_is_entity_logged(holder));
  // Nothing is held over for a later lock.
  UPDATE_clear_logs();
  { const Kora::Attr::ScopedChangePropagationLock again; }
  EXPECT_FALSE(UPDATE_is_entity_logged(holder));
}

TEST_F(JtBrepBodiesTest, SheetsAreSimplifiedBeforeTheyAreCombinedWhenTheDefaultAsks) {
  struct Case {
    const char* mode;
    bool simplified;
  };
  const Case cases[] = {{"1", true}, {"2", true}, {"0", false}};
  // A threshold of 1 makes the two sheets merge in each case, so the simplification mode is the
  // one thing that differs.
  setenv("QKII_JT2QV_MERGE_QY_SHEETS", "1", 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    PMAN_set_builtin("Gateway_JT_brep_simplification", c.mode);
    // The log is searched for the simplification message, and the case that must not have it runs
    // last. Without clearing, it would find the message of an earlier case.
    SYSLOG_clear();
    importer_ = std::make_unique<Kora::Jt2qv::Importer>();
    importer_->Initialize(part_, UString("part.jt"), nullptr, false, false, false, 0);
    std::vector<int> sheets;
    for (double z : {0.0, 0.01}) {
      // A straight profile swept sideways: flat, but not on a plane surface.
      Kora::Part::KernelPartitionScope scope(part_);
      // All three points lie on one line, unlike the bent profile in Sheet. The face can thus
      // become a plane, and the class of its surface tells whether simplification ran.
      const QW_VECTOR_s points[3] = {{{0, 0, z}}, {{0.01, 0, z}}, {{0.02, 0, z}}};
      const QW_VECTOR_s sweep{{0, 0.01, 0}};
      int body = 0;
      ASSERT_EQ(QW_BODY_create_sheet_swept(3, points, &sweep, &body), 0);
      sheets.push_back(body);
    }
    Batch(sheets);
    const std::vector<tag_t> solids = NewSolids();
    ASSERT_EQ(solids.size(), 1u);
    const int combined = ES_solid_ask_gemkor_tag(solids[0]);
    int n = 0;
    int* faces = nullptr;
    QW_BODY_ask_faces(combined, &n, &faces);
    ASSERT_EQ(n, 2);
    for (int i = 0; i < n; ++i) {
      int surf = 0, cls = 0;
      QW_FACE_ask_surf(faces[i], &surf);
      QW_ENTITY_ask_class(surf, &cls);
      EXPECT_EQ(cls == QW_CLASS_plane, c.simplified) << i;
    }
    QW_MEMORY_free(faces);
    int n_faults = 0;
    QW_BODY_check_fault_s* faults = nullptr;
    // Simplified or not, the combined body must pass the kernel's own check without faults.
    EXPECT_EQ(QW_BODY_check(combined, nullptr, &n_faults, &faults), 0);
    EXPECT_EQ(n_faults, 0);
    QW_MEMORY_free(faults);
    EXPECT_EQ(SYSLOG_ask_contents().find("+++ Simplified 2 out of 2 bodies\n") != std::string::npos, c.simplified);
  }
}

TEST_F(JtBrepBodiesTest, NamedReferenceSetsTakeSolidsOutOfTheModelSetUnlessNamed) {
  const tag_t model = OCC_create_ref_set(part_, "MODEL");
  const tag_t named = OCC_create_ref_set(part_, "A");
  const tag_t solid = MakeSolids(MakeBlock(), 1).body;
  struct Case {
    Kora::Jt2qv::RefsetNameSet names;
    bool in_model, in_named;
  };
  // With no names, the solid stays in MODEL. Naming "A" alone moves it there, and naming both
  // keeps it in both.
  const Case cases[] = {
      {{}, true, false},
      {{UString("A")}, false, true},
      {{UString("MODEL"), UString("A")}, true, true},
  };
  for (const Case& c : cases) {
    // Puts the solid back where each row starts: in MODEL and not in "A".
    OCC_add_to_reference_set(model, solid, false);
    OCC_delete_from_ref_set(named, solid);
    importer_->AddSolidsToRefsets(c.names, 1, &solid);
    EXPECT_EQ(OCC_ref_set_member(model, solid), c.in_model) << c.names.size();
    EXPECT_EQ(OCC_ref_set_member(named, solid), c.in_named) << c.names.size();
  }
  // A solid that was there before the import is left where it is.
  importer_->AskBodiesAlreadyPresent()->Insert(solid);
  // The last row left the solid in MODEL. The same names moved it out in the second row, so
  // staying there now is due to its entry among the bodies already present.
  importer_->AddSolidsToRefsets({UString("A")}, 1, &solid);
  EXPECT_TRUE(OCC_ref_set_member(model, solid));
}

TEST_F(JtBrepBodiesTest, LoneSolidTakesTheJtDensityAndMaterial) {
  // Both values arrive as strings, the density in the units set below, so the units must be known
  // before the batch uses them.
  importer_->AddPartAttributes(
      {Kora::Attr::Desc(UString("CAD_DENSITY"), Kora::Attr::String),
       Kora::Attr::Desc(UString("CAD_MATERIAL_NAME"), Kora::Attr::String)},
      {Kora::Attr::Attr::MakeString(UString("7.85e-6")), Kora::Attr::Attr::MakeString(UString("STEEL"))});
  importer_->SetCurrentUnits(UNITS_length_millimetre, Kora::Jt2qv::Importer::UnitsFromFile);
  Batch({MakeBlock()});
  const std::vector<tag_t> solids = NewSolids();
  ASSERT_EQ(solids.size(), 1u);
  double density = 0.0;
  ES_ask_gemkor_body_density(ES_solid_ask_gemkor_tag(solids[0]), &density);
  // 7.85e-6 per cubic millimetre times 1e9 cubic millimetres in a cubic metre gives 7850. The
  // kernel body and the body reference must agree on it.
  EXPECT_NEAR(density, 7850.0, 1e-6);
  EXPECT_NEAR(BREF_ask_density_of_bref(BREF_ask_bref_of_eidbody(solids[0])), 7850.0, 1e-6);
  tag_t material = NULL_TAG;
  MATL_ask_material(solids[0], &material);
  EXPECT_STREQ(OM_ask_object_name(material), "STEEL");
}

}  // namespace
}  // namespace jt_geometry_test
