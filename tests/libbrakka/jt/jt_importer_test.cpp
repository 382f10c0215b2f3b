// The JT importer's own state: units warnings, part attributes with the JT density, timers, the
// B-rep undo bracket, missing load statuses, and the facet callbacks' colours and normals.
#include <facet/facet_topols.h>
#include <gemkor/qw_entity.h>
#include <kora/dss.h>
#include <kora/error.h>
#include <kora/es_entity_display.h>
#include <kora/part_structure.h>
#include <kora/refset.h>
#include <kora/refset_names.h>
#include <kora/rm_object_display.h>
#include <kora/undo.h>
#include <kora/undo_qg.h>
#include <kora/update_log.h>
#include <uico.h>

#include "jt_fixture.h"

namespace jt_test {
namespace {

// Fixture with one importer already initialized for the test's part. Tests drive it the way a
// translation does: start a body, hand in facets, end the body, then ask the importer or the part
// what came of it.
class ImporterTest : public JtTest {
 protected:
  void SetUp() override {
    JtTest::SetUp();
    // The importer gets the address of the load status, so warnings it raises can be read from
    // status_. The last two arguments are the redraw switch and the import layer, which some tests
    // vary with an importer of their own.
    importer_.Initialize(part_, Kora::UString("parts/bracket.jt"), &status_, false, false, false, 0);
  }
  // Declared before the importer, so it is destroyed after it; the importer is never left with a
  // pointer to a dead status.
  QF_PART_load_status_s status_;
  Kora::Jt2qv::Importer importer_;
};

// Matrices here are stored by rows, with the translation in the last column (elements 3, 7 and 11)
// and the divisor in element 15.
const double kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

TEST_F(ImporterTest, UnitsWarningReachesTheLoadStatusOnlyForDefaultedUnitsWithoutAUsableDefault) {
  struct Case {
    int status;
    const char* default_units;  // null: unset
    bool no_warning_variable;
    int warnings;  // of 641234
    int not_shown_lines;
  };
  // Status 0 is silent. Each other row ends in exactly one place, the load status or the log.
  // Status 1 warns the user unless a usable default unit is set or the variable turns the warning
  // off. "furlongs" is not a known unit and so counts as no default.
  const Case cases[] = {
      {0, nullptr, false, 0, 0},  {1, nullptr, false, 1, 0},    {1, "Millimeters", false, 0, 1},
      {1, "furlongs", false, 1, 0}, {1, nullptr, true, 0, 1},   {2, nullptr, false, 0, 1},
      {7, nullptr, false, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    // Status and log are emptied for each row, since the checks count entries.
    status_.entries.clear();
    SYSLOG_clear();
    if (c.default_units) {
      setenv("QKII_JT2QV_DEFAULT_UNITS", c.default_units, 1);
    } else {
      // Rows that do not set a variable must remove it, or the value from an earlier row would
      // decide the result.
      unsetenv("QKII_JT2QV_DEFAULT_UNITS");
    }
    if (c.no_warning_variable) {
      setenv("QKII_NO_JT2QV_DEFAULT_UNITS_WARNING", "1", 1);
    } else {
      unsetenv("QKII_NO_JT2QV_DEFAULT_UNITS_WARNING");
    }
    // The cast lets the table carry plain numbers such as 7.
    importer_.SetCurrentUnits(UNITS_length_inch, static_cast<Kora::Jt2qv::Importer::UnitsStatus>(c.status));
    // The length unit is the one passed in, even in the row where the environment names
    // millimetres.
    EXPECT_EQ(importer_.AskLengthUnit(), UNITS_length_inch);
    EXPECT_EQ(PART_count_load_status_warnings(&status_, 641234), c.warnings);
    // The total must match as well, so no warning with another code can slip in unnoticed.
    EXPECT_EQ(status_.entries.size(), static_cast<size_t>(c.warnings));
    if (c.warnings) {
      EXPECT_EQ(status_.entries[0].file_name, "parts/bracket.jt");
    }
    EXPECT_EQ(Count(SYSLOG_ask_contents(), "JT2QV: This warning not displayed to user: "), c.not_shown_lines);
    // The line carries the host's text of the code.
    EXPECT_EQ(SYSLOG_ask_contents().find("Unknown error code"), std::string::npos);
  }
}

TEST_F(ImporterTest, JtCodesHaveTheirMessages) {
  // An error code without a registered text would reach the user as "Unknown error code".
  for (int code : {641079, 641115, 641116, 641117, 641122, 641234, 641235, 641236}) {
    SCOPED_TRACE(code);
    EXPECT_EQ(ERROR_decode(code).find("Unknown error code"), std::string::npos);
  }
}

TEST_F(ImporterTest, PartAttributesGiveDensityMaterialAndMassUnitsByTitleWithoutCase) {
  using Kora::Attr::Attr;
  using Kora::Attr::Desc;
  // Descriptors and values are matched by position. The titles differ in case on purpose; all
  // three must still be recognised.
  const Kora::Attr::DescVector descs = {Desc(Kora::UString("cad_density"), Kora::Attr::String),
                                        Desc(Kora::UString("Cad_Material_Name"), Kora::Attr::String),
                                        Desc(Kora::UString("CAD_MASS_UNITS"), Kora::Attr::String)};
  // The density arrives as text and is converted to a number.
  importer_.AddPartAttributes(descs, {Attr::MakeString(Kora::UString("7.85e-6")),
                                      Attr::MakeString(Kora::UString("Steel")),
                                      Attr::MakeString(Kora::UString("Grams"))});
  EXPECT_TRUE(importer_.HasJtDensity());
  EXPECT_DOUBLE_EQ(importer_.AskJtDensity(), 7.85e-6);
  EXPECT_EQ(importer_.AskJtMaterialName(), Kora::UString("Steel"));
  EXPECT_EQ(importer_.AskJtMassUnits(), Kora::UString("Grams"));
  // They are part attributes too.
  Attr stored;
  // Found under the upper-case title although it was handed in as "Cad_Material_Name".
  EXPECT_TRUE(Kora::Attr::GetUserAttribute(part_, Desc(Kora::UString("CAD_MATERIAL_NAME"), Kora::Attr::String), &stored));
  // A later call replaces material and mass units, never the density.
  importer_.AddPartAttributes({Desc(Kora::UString("CAD_DENSITY"), Kora::Attr::String),
                               Desc(Kora::UString("CAD_MATERIAL_NAME"), Kora::Attr::String)},
                              {Attr::MakeString(Kora::UString("1.0")), Attr::MakeString(Kora::UString("Brass"))});
  // The first density stays: 1.0 from the second call is ignored, while the material changes to
  // Brass. Mass units were not in the second call and keep their value.
  EXPECT_DOUBLE_EQ(importer_.AskJtDensity(), 7.85e-6);
  EXPECT_EQ(importer_.AskJtMaterialName(), Kora::UString("Brass"));
  EXPECT_EQ(importer_.AskJtMassUnits(), Kora::UString("Grams"));
}

TEST_F(ImporterTest, TimerLogsOnlyWhatWasStartedAndNotDiscarded) {
  // Reading a timer that was never started is harmless and writes nothing.
  importer_.ReadTimer("never started", 0);
  EXPECT_EQ(SYSLOG_ask_contents(), "");
  importer_.StartTimer();
  // A second argument of 1 discards the measurement: the timer stops, but no line is written.
  importer_.ReadTimer("thrown away", 1);
  EXPECT_FALSE(importer_.IsTimerRunning());
  importer_.StartTimer();
  importer_.ReadTimer("facets", 0);
  EXPECT_FALSE(importer_.IsTimerRunning());
  EXPECT_EQ(Count(SYSLOG_ask_contents(), "Timing: facets in cpu "), 1);
  // One line in total, so neither the unstarted nor the discarded timer left a trace.
  EXPECT_EQ(Count(SYSLOG_ask_contents(), "Timing:"), 1);
}

TEST_F(ImporterTest, FailedBrepBracketUndoesEverythingSinceItsStart) {
  // Made before the bracket opens, so it must survive the rollback.
  const tag_t before = FACET_create_model_with_bbox(part_, "kept", nullptr, 0, 0);
  importer_.StartBrep(false);
  const tag_t inside = FACET_create_model_with_bbox(part_, "undone", nullptr, 0, 0);
  // A change to an older object inside the bracket. The rollback has to revert this flag as well
  // as remove new objects.
  FACET_set_jt_derived_stand_alone(before, true);
  importer_.EndBrep(false);
  // The object is gone, so its tag no longer leads to a pointer.
  EXPECT_EQ(TAG_ask_pointer_of_tag(inside), nullptr);
  EXPECT_FALSE(FACET_is_jt_derived_stand_alone(before));
  // The bracket removes its own undo mark even on failure; a leftover one would stay in the user's
  // undo list.
  EXPECT_EQ(UNDO_QK_ask_mark_count(), 0);
  // A successful bracket keeps its changes and leaves no mark.
  importer_.StartBrep(false);
  const tag_t made = FACET_create_model_with_bbox(part_, "made", nullptr, 0, 0);
  importer_.EndBrep(true);
  EXPECT_NE(TAG_ask_pointer_of_tag(made), nullptr);
  EXPECT_EQ(UNDO_QK_ask_mark_count(), 0);
}

// With true, the bracket also makes a new kernel partition current, so the kernel bodies made
// inside it belong to an undo unit of their own.
TEST_F(ImporterTest, BrepBracketCanOpenAKernelUndoPartitionForTheBodies) {
  const int before = UNDO_QG_ask_current_partition();
  importer_.StartBrep(true);
  const int partition = UNDO_QG_ask_current_partition();
  EXPECT_NE(partition, before);
  int cls = 0;
  // The partition number is itself a kernel entity tag, so its class can be asked directly.
  ASSERT_EQ(QW_ENTITY_ask_class(partition, &cls), 0);
  EXPECT_EQ(cls, QW_CLASS_partition);
  EXPECT_STREQ(UNDO_QK_ask_mark_name(UNDO_QK_ask_last_mark()), "Get b-rep data from JT File");
  importer_.EndBrep(true);
  EXPECT_EQ(UNDO_QK_ask_mark_count(), 0);
  // The test puts the earlier partition back itself, so that later work does not go into the new
  // one.
  UNDO_QG_set_current_partition(before);
}

TEST_F(ImporterTest, DefaultMaterialTakesOnlyNonNegativeComponents) {
  // A negative component means "leave as it is": red, green and blue keep 0.8, and only alpha
  // changes to 0.5.
  importer_.SetDefaultMaterial(-1, -1, -1, 0.5);
  EXPECT_DOUBLE_EQ(importer_.AskDefaultMaterial().red, 0.8);
  EXPECT_DOUBLE_EQ(importer_.AskDefaultMaterial().blue, 0.8);
  EXPECT_DOUBLE_EQ(importer_.AskDefaultMaterial().alpha, 0.5);
  const double grey[3] = {0.8, 0.8, 0.8};
  // No face material has been handed in yet, so the default face colour comes from the default
  // material.
  EXPECT_EQ(importer_.DetermineDefaultFaceColor(), UICO_ask_closest_color(0, grey, 1));
}

TEST_F(ImporterTest, FacetsTakeTranslucencyAndLoseOnlyTheirZeroNormals) {
  importer_.StartFacetBody(nullptr, 3, 4);
  const Kora::Jt2qv::ColorRGBA glass{0.2, 0.4, 0.6, 0.255};
  // The material applies to facets processed after it, so it has to be set between starting the
  // body and the first facet.
  importer_.SetFaceMaterial(glass, glass, glass, glass);
  const double vertices[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  // Three cases in one facet: a normal of length 2, a zero normal and a unit normal. Scaled to
  // unit length, the first and third become equal.
  const double normals[9] = {0, 0, 2, 0, 0, 0, 0, 0, 1};
  // Identity with 5 in element 11, which moves the facet up by 5 in z.
  const double lift[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 5, 0, 0, 0, 1};
  importer_.ProcessFacet(3, vertices, normals, nullptr, lift);
  const tag_t body = importer_.AskCurrentFacetBody();
  double positions[9];
  int normal_index[3];
  ASSERT_EQ(FACET_ask_facet_vertices(body, 0, 3, positions, normal_index), 3);
  EXPECT_DOUBLE_EQ(positions[2], 5.0);  // moved by the translation
  EXPECT_GE(normal_index[0], 0);
  // -1 marks a vertex without a normal. A zero vector cannot be scaled to unit length, and only
  // this vertex loses its normal; the facet stays.
  EXPECT_EQ(normal_index[1], -1);
  EXPECT_EQ(normal_index[2], normal_index[0]);  // the same unit normal, shared
  int colour = 0, translucency = 0;
  FACET_ask_face_color_and_translucency(body, 0, &colour, &translucency);
  // Translucency is the percentage left by alpha: (1 - 0.255) * 100 = 74.5, stored as the whole
  // number 74.
  EXPECT_EQ(translucency, 74);
  const double rgb[3] = {0.2, 0.4, 0.6};
  EXPECT_EQ(colour, UICO_ask_closest_color(0, rgb, 1));
  // Facet indices start at 0, so this is the first facet of the body.
  EXPECT_EQ(importer_.AskLastFacet(), 0);
}

TEST_F(ImporterTest, FacetsAreMappedProjectivelySharedAndClosedWithSmoothEdgesHidden) {
  // A quarter turn about z, a translation, and a projective divisor of 2.
  const double transform[16] = {0, -1, 0, 4, 1, 0, 0, 6, 0, 0, 1, 8, 0, 0, 0, 2};
  importer_.StartFacetBody(nullptr, 0, 0);
  // Kept now because the checks below run after the body has been closed.
  const tag_t body = importer_.AskCurrentFacetBody();
  const double a[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  // Two of its corners, (1, 0, 0) and (0, 1, 0), also belong to the first triangle.
  const double b[9] = {1, 0, 0, 1, 1, 0, 0, 1, 0};
  const double normals[9] = {0, 0, 1, 0, 0, 1, 0, 0, 2};
  importer_.ProcessFacet(3, a, normals, nullptr, transform);
  importer_.ProcessFacet(3, b, normals, nullptr, transform);
  importer_.EndFacetBody(false, false, {}, {}, {});
  double positions[9];
  int normal_index[3];
  ASSERT_EQ(FACET_ask_facet_vertices(body, 0, 3, positions, normal_index), 3);
  // (1, 0, 0) turns to (0, 1, 0), moves to (4, 7, 8) and is halved.
  EXPECT_DOUBLE_EQ(positions[3], 2.0);
  EXPECT_DOUBLE_EQ(positions[4], 3.5);
  EXPECT_DOUBLE_EQ(positions[5], 4.0);
  // Equal positions share a vertex, equal unit normals a normal: four vertices, one normal.
  auto* model = static_cast<Kora::FACET::body*>(OM_ask_object_of_tag(body));
  // Coordinates are stored flat, three to a point: 4 * 3 = 12. Without sharing, the two triangles
  // would need 18.
  EXPECT_EQ(model->m_positions.Length(), 12);
  // One normal of three numbers. The turn about z leaves (0, 0, 1) unchanged, and (0, 0, 2)
  // becomes equal to it at unit length.
  EXPECT_EQ(model->m_normals.Length(), 3);
  // Ending the body completes its topology, sets the angle below which edges are hidden as smooth,
  // marks the body as JT-derived and records it among the new bodies.
  EXPECT_TRUE(FACET_is_topology_creation_done(body));
  EXPECT_DOUBLE_EQ(FACET_ask_smooth_edge_angle(body), 0.311);
  EXPECT_TRUE(PART_is_entity_jt_derived(body));
  EXPECT_TRUE(importer_.AskNewBodies()->Contains(body));
  EXPECT_FALSE(importer_.IsFacetBodyOpen());
}

TEST_F(ImporterTest, FacetTheFacetLibraryRefusesIsSkippedAndReported) {
  importer_.StartFacetBody(nullptr, 0, 0);
  const tag_t body = importer_.AskCurrentFacetBody();
  const double good[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  // The second and third corners coincide, so they share one vertex and the triangle names it
  // twice.
  const double collapsed[9] = {0, 0, 0, 1, 0, 0, 1, 0, 0};  // one vertex twice
  importer_.ProcessFacet(3, good, nullptr, nullptr, kIdentity);
  EXPECT_NO_THROW(importer_.ProcessFacet(3, collapsed, nullptr, nullptr, kIdentity));
  // Still the index of the good facet: a refused one uses up no index.
  EXPECT_EQ(importer_.AskLastFacet(), 0);
  EXPECT_EQ(FACET_ask_number_of_facets(body), 1);
  // The facet library's error code is written to the log, so the skipped facet can be traced.
  EXPECT_NE(SYSLOG_ask_contents().find("1165007"), std::string::npos);
  // The body remains usable after the refusal, and the next good facet gets index 1.
  importer_.ProcessFacet(3, good, nullptr, nullptr, kIdentity);
  EXPECT_EQ(importer_.AskLastFacet(), 1);
}

TEST_F(ImporterTest, BodyWithoutFacetsIsLoggedForDeletionAndStrayCallsDoNothing) {
  const double tri[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  // Without an open body the facet is dropped; no body is created for it.
  importer_.ProcessFacet(3, tri, nullptr, nullptr, kIdentity);  // before any body
  importer_.EndFacetBody(false, false, {}, {}, {});             // no body open
  EXPECT_EQ(importer_.AskNewBodies()->Count(), 0);
  importer_.StartFacetBody(nullptr, 0, 0);
  const tag_t body = importer_.AskCurrentFacetBody();
  // No facet was processed since the start, so ending the body logs it for deletion and keeps it
  // out of the new bodies.
  importer_.EndFacetBody(false, false, {}, {}, {});
  EXPECT_TRUE(UPDATE_is_object_logged_to_delete(body));
  EXPECT_FALSE(importer_.AskNewBodies()->Contains(body));
  EXPECT_EQ(importer_.AskProcessLod(0, 7), 1);
  EXPECT_EQ(importer_.AskProcessLod(1, 0), 0);
}

TEST_F(ImporterTest, BodyWithPreciseCounterpartStaysOutOfTheModelReferenceSet) {
  // Both sets must exist before the bodies are closed, because membership is decided when a body
  // ends.
  const tag_t lightweight = OCC_create_ref_set(part_, "LIGHTWEIGHT");
  const tag_t model = OCC_create_ref_set(part_, "MODEL");
  // Makes sure that the set named MODEL is the one the part treats as its model set; otherwise the
  // membership checks below would prove nothing.
  ASSERT_EQ(REFSET_ask_model(part_), model);
  PART_foreign_jt_set_jt_details(part_, "bracket.jt", PART_JT_UPDATE_FACETS, false, true);
  const double vertices[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  // The current facet body is still known after it has been ended, so the helper can return it.
  const auto body_with = [&](bool first, bool precise) {
    importer_.StartFacetBody(nullptr, 0, 0);
    importer_.ProcessFacet(3, vertices, vertices, nullptr, kIdentity);
    importer_.EndFacetBody(first, precise, {}, {}, {});
    return importer_.AskCurrentFacetBody();
  };
  // With a precise counterpart the facets go only into the lightweight set. In the model set they
  // would appear together with the precise body.
  const tag_t both = body_with(true, true);
  EXPECT_TRUE(OCC_ref_set_member(lightweight, both));
  EXPECT_FALSE(OCC_ref_set_member(model, both));
  EXPECT_FALSE(FACET_is_jt_derived_stand_alone(both));
  // Without a counterpart the facets are the only shape there is, so they go into the model set
  // and are marked stand-alone.
  const tag_t alone = body_with(false, false);
  EXPECT_TRUE(OCC_ref_set_member(model, alone));
  EXPECT_TRUE(FACET_is_jt_derived_stand_alone(alone));
  // Named reference sets are the body's only ones; names the part lacks are skipped.
  importer_.StartFacetBody(nullptr, 0, 0);
  importer_.ProcessFacet(3, vertices, vertices, nullptr, kIdentity);
  // An explicit list replaces the usual choice: this body has no precise counterpart, yet it stays
  // out of the model set because only LIGHTWEIGHT is named.
  importer_.EndFacetBody(false, false, {Kora::UString("LIGHTWEIGHT"), Kora::UString("NOT_THERE")}, {}, {});
  const tag_t named = importer_.AskCurrentFacetBody();
  EXPECT_TRUE(OCC_ref_set_member(lightweight, named));
  EXPECT_FALSE(OCC_ref_set_member(model, named));
}

TEST_F(ImporterTest, FacetBodyTakesTheImportLayerAndItsJtAttributes) {
  Kora::Jt2qv::Importer importer;
  // A separate importer, since the layer is fixed at initialization; 9 is the layer the body must
  // end up on.
  importer.Initialize(part_, Kora::UString("parts/bracket.jt"), &status_, false, false, false, 9);
  const double vertices[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  importer.StartFacetBody(nullptr, 0, 0);
  importer.ProcessFacet(3, vertices, vertices, nullptr, kIdentity);
  const Kora::Attr::Desc part_name(Kora::UString("CAD_PART"), Kora::Attr::String);
  // Attributes are given when the body ends and are stored on the facet body itself, not on the
  // part.
  importer.EndFacetBody(false, false, {}, {part_name}, {Kora::Attr::Attr::MakeString(Kora::UString("bracket"))});
  const tag_t body = importer.AskCurrentFacetBody();
  EXPECT_EQ(ES_ask_entity_layer(body), 9);
  Kora::Attr::Attr value;
  ASSERT_TRUE(Kora::Attr::GetUserAttribute(body, part_name, &value));
  EXPECT_EQ(value.GetString(), Kora::UString("bracket"));
}

TEST_F(ImporterTest, RedrawRegeneratesColouredBodiesAndNewWireframeOnlyWhenAsked) {
  const double vertices[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  for (bool redraw : {false, true}) {
    SCOPED_TRACE(redraw);
    Kora::Jt2qv::Importer importer;
    // The second-last argument is the redraw switch under test.
    importer.Initialize(part_, Kora::UString("parts/bracket.jt"), &status_, false, false, redraw, 0);
    importer.StartFacetBody(nullptr, 0, 0);
    importer.ProcessFacet(3, vertices, vertices, nullptr, kIdentity);
    importer.EndFacetBody(false, false, {}, {}, {});
    // One point as the new wireframe, beside the one facet body.
    importer.ProcessPoints({{0, 0, 0.001}}, {}, kIdentity, {}, {}, {}, 0);
    // Reset just before the redraw, so displays made while creating the objects are not counted.
    DSS_reset_calls();
    importer.RedrawObjects();
    // One regeneration for the body and one for the point, or none at all when redraw is off.
    EXPECT_EQ(DSS_ask_calls().regen, redraw ? 2 : 0);
  }
}

TEST_F(ImporterTest, PostImportColoursEveryBodyWithTheFinalDefaultFaceColour) {
  const double vertices[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  // This body is given no face material, so it first shows the default grey. Blue, set for the
  // second body, is the only material handed in and becomes the default by the end of the import.
  importer_.StartFacetBody(nullptr, 0, 0);
  importer_.ProcessFacet(3, vertices, vertices, nullptr, kIdentity);
  importer_.EndFacetBody(false, false, {}, {}, {});
  const tag_t early = importer_.AskCurrentFacetBody();
  const Kora::Jt2qv::ColorRGBA blue{0, 0, 1, 1};
  importer_.StartFacetBody(nullptr, 0, 0);
  importer_.SetFaceMaterial(blue, blue, blue, blue);
  importer_.ProcessFacet(3, vertices, vertices, nullptr, kIdentity);
  importer_.EndFacetBody(false, false, {}, {}, {});
  const double grey[3] = {0.8, 0.8, 0.8};
  // A nonzero argument is the import's error code.
  importer_.PostImport(1);  // a failed import recolours nothing
  EXPECT_EQ(ES_ask_color_with_inheritance(early), UICO_ask_closest_color(0, grey, 1));
  importer_.PostImport(0);
  const double rgb[3] = {0, 0, 1};
  // The first body has changed from grey to blue, although it was closed before any material was
  // known.
  EXPECT_EQ(ES_ask_color_with_inheritance(early), UICO_ask_closest_color(0, rgb, 1));
  EXPECT_EQ(importer_.AskColouredBodies()->Count(), 2);
}

TEST_F(ImporterTest, CleanupDeletesTheKernelBodiesTheModuleHandedIn) {
  const int block = MakeBlock();
  // Pre-processing comes first with the same body array that is then processed; here it holds a
  // single block.
  importer_.PreProcessBreps("", "", JT2QV_qy_brep, 1, &block);
  importer_.ProcessBreps("", 0, 1, &block, false, kIdentity, nullptr, false, false, JT2QV_qy_brep, {}, false, {}, {});
  // The importer takes ownership of the kernel bodies passed to it, so the caller must not use or
  // delete the block after cleanup.
  importer_.Cleanup();
  // Starts as true, so the check fails unless the call really reports the block as dead.
  QW_LOGICAL_t live = QW_LOGICAL_true;
  QW_ENTITY_is(block, &live);
  EXPECT_FALSE(live);
  // The list is emptied with the deletion, so no tags of dead bodies remain in it.
  EXPECT_TRUE(importer_.AskKernelBodiesSeen().empty());
}

}  // namespace
}  // namespace jt_test
