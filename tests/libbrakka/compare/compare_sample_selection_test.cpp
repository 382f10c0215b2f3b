// Choosing what of a body is sampled: record order and content, checksum mode, faulty faces and
// the edges that follow them, tolerant and tiny edges, the restriction to faces of a feature type
// and the fill-corner exclusion, and the model left as it was.
#include <gemkor/gemkor.h>
#include <gemkor/ki.h>
#include <gemkor/ki_repair.h>
#include <gemkor/qw_edge_precision.h>
#include <gemkor/qw_query_surf.h>
#include <kora/context.h>
#include <kora/feature_faces.h>
#include <kora/features.h>
#include <kora/fm_geometry_checks.h>
#include <kora/frec_refs.h>
#include <kora/legacy_commons.h>
#include <kora/part_files.h>
#include <kora/sm.h>
#include <qy_body.h>
#include <support/solids_fixture.h>

#include <algorithm>
#include <cmath>

namespace {

using Kora::ExamineGeometryReport;
using Kora::SampleData;
using Kora::QY::Body;

// Each test samples the fixture's block, with 6 faces and 12 edges, through body_ or a second
// Body, and compares the records with the kernel's own lists. solids_.faces and solids_.edges hold
// the host tags in the same order as KernelFaces and KernelEdges, and the index-based checks rely
// on that. Tests alter the block itself, which is why it is built anew in SetUp.
class CompareSampleSelectionTest : public solids_fixture::SolidsTest {
 protected:
  void SetUp() override {
    // The base class comes first because it provides part_, which the next steps use; TearDown
    // goes the other way round.
    SolidsTest::SetUp();
    FEATURE_FACES_reset();
    CONTEXT_set_work_part_quiet(part_);
    solids_ = MakeSolids(MakeBlock(), 1);
    body_.SetBody(solids_.kernel_body, solids_.body, true);
  }
  void TearDown() override {
    FEATURE_FACES_reset();
    SolidsTest::TearDown();
  }
  // With the defaults all checks and filters are off, so a test names just what it switches on.
  // The report may be null, and the list always starts empty here. The fixed 2 asks for a 2 x 2
  // grid on a face.
  std::vector<SampleData> Sample(ExamineGeometryReport* report, bool examine = false, bool tiny = false,
                                 bool precision = false, bool fill_corners = false, bool checksum = false,
                                 Kora::QY::FeatureTypesForFidelityChecking type = Kora::QY::AllFeatures) {
    std::vector<SampleData> samples;
    body_.CreateSampleData(0, false, 2, examine, tiny, precision, fill_corners, checksum, type, samples, report);
    return samples;
  }
  // Keeps the kernel's face order, since the first face is the one an edge is sampled under. The
  // kernel allocates the array, so it is copied and then released with the kernel's own free.
  static std::vector<int> FacesOf(int edge) {
    int n = 0;
    int* faces = nullptr;
    EXPECT_EQ(QW_EDGE_ask_faces(edge, &n, &faces), 0);
    std::vector<int> out(faces, faces + n);
    QW_MEMORY_free(faces);
    return out;
  }
  // Filters by class, not by tag: edge records carry a face tag as well. The order of the records
  // is kept, so results can be compared with kernel order directly.
  static std::vector<int> Edges(const std::vector<SampleData>& samples) {
    std::vector<int> out;
    for (const SampleData& s : samples) {
      if (s.entityClass == QW_CLASS_edge) out.push_back(s.edgeTag);
    }
    return out;
  }
  static std::vector<int> Faces(const std::vector<SampleData>& samples) {
    std::vector<int> out;
    for (const SampleData& s : samples) {
      if (s.entityClass == QW_CLASS_face) out.push_back(s.faceTag);
    }
    return out;
  }
  // The kernel edges whose first face is (or is not) the face.
  std::vector<int> EdgesLedBy(int face, bool led) const {
    // Calls with true and false split the body's edges into two lists without overlap, both in
    // kernel order. The false list still holds edges that touch the face as their second one.
    std::vector<int> out;
    for (int e : KernelEdges(solids_.kernel_body)) {
      if ((FacesOf(e).front() == face) == led) out.push_back(e);
    }
    return out;
  }
  // A feature of the part whose face label covers the kernel face.
  tag_t FeatureOfFace(const char* type, size_t face_index) {
    // The face is reached in two steps: the label belongs to the feature, and the reference ties
    // the label to the face. face_index is used for the kernel face and for the host face, so both
    // lists must run in parallel.
    const tag_t feature = FREC_create_feature(part_, type);
    const tag_t label = FREF_create_face_label(part_);
    FREF_set_feature_of_label(label, feature);
    const int face = KernelFaces(solids_.kernel_body)[face_index];
    FREF_create_fref(face, solids_.faces[face_index], label);
    return feature;
  }
  // The value is in the kernel's unit, metres, while Body::SetTolerance takes millimetres.
  static double StoredTolerance(int edge) {
    double t = 0.0;
    int ifail = 0;
    KI_outlen(&edge, &t, &ifail);
    EXPECT_EQ(ifail, 0);
    return t;
  }

  solids_fixture::SolidEntities solids_;
  Body body_;
};

TEST_F(CompareSampleSelectionTest, EveryEdgeThenEveryFaceGetsARecordInKernelOrder) {
  // The parameter is set to a known 0 before sampling, so the read-back further down can tell
  // whether sampling restored it.
  const int parameter = 12, zero = 0;
  int ifail = 0;
  double real = 0.0;
  KI_seintp(&parameter, &zero, &real, &ifail);

  ExamineGeometryReport report;
  std::vector<SampleData> samples = Sample(&report);
  const std::vector<int> edges = KernelEdges(solids_.kernel_body), faces = KernelFaces(solids_.kernel_body);
  // 12 edge records followed by 6 face records, which is why face i is found at edges.size() + i
  // below.
  ASSERT_EQ(samples.size(), edges.size() + faces.size());
  for (size_t i = 0; i < edges.size(); ++i) {
    const SampleData& s = samples[i];
    EXPECT_EQ(s.entityClass, QW_CLASS_edge);
    EXPECT_EQ(s.edgeTag, edges[i]);
    EXPECT_EQ(s.faceTag, FacesOf(edges[i]).front());
    EXPECT_EQ(s.entity, solids_.edges[i]);
    EXPECT_EQ(s.bodyEntity, solids_.body);
    EXPECT_EQ(s.points.size(), 3u);
  }
  for (size_t i = 0; i < faces.size(); ++i) {
    const SampleData& s = samples[edges.size() + i];
    EXPECT_EQ(s.entityClass, QW_CLASS_face);
    EXPECT_EQ(s.faceTag, faces[i]);
    EXPECT_EQ(s.edgeTag, 0);
    EXPECT_EQ(s.geometryClass, QW_CLASS_plane);
    EXPECT_EQ(s.entity, solids_.faces[i]);
    // Four points are the 2 x 2 grid asked for by Sample; an edge gets three whatever that number
    // is.
    EXPECT_EQ(s.points.size(), 4u);
    EXPECT_FALSE(s.normalValid) << "a solid's faces carry no reference normal";
  }
  EXPECT_TRUE(report.faultEntities.empty());
  EXPECT_TRUE(report.badEdges.empty());
  // Starts at -1, so a query that leaves it unfilled cannot pass for the expected 0.
  int value = -1;
  KI_ouintp(&parameter, &value, &real, &ifail);
  EXPECT_EQ(value, 0) << "the interface parameter is put back";

  // The list is appended to, never cleared.
  body_.CreateSampleData(0, false, 2, false, false, false, false, false, Kora::QY::AllFeatures, samples, nullptr);
  EXPECT_EQ(samples.size(), 2 * (edges.size() + faces.size()));
}

TEST_F(CompareSampleSelectionTest, ChecksumModeRecordsChecksumsInsteadOfPoints) {
  for (const SampleData& s : Sample(nullptr, false, false, false, false, true)) {
    EXPECT_TRUE(s.useChecksum);
    // The edge tag has to be tested first: an edge record also has a face tag, and choosing by
    // that would compare the edge with its face's checksum.
    EXPECT_EQ(s.checksum, Kora::QX_TOPOL_read_geometry_checksum(s.edgeTag != 0 ? s.edgeTag : s.faceTag));
    EXPECT_FALSE(s.checksum.empty());
    EXPECT_TRUE(s.points.empty());
  }
}

TEST_F(CompareSampleSelectionTest, AFaultyFaceIsLeftOutWithTheEdgesItLeads) {
  const int bad = KernelFaces(solids_.kernel_body)[2];
  int ifail = 0;
  KI_negent(&bad, &ifail);  // its loops now run the wrong way round its normal
  ASSERT_EQ(ifail, 0);

  ExamineGeometryReport report;
  const std::vector<SampleData> samples = Sample(&report, true);
  EXPECT_EQ(report.structureFaultCount, 1);
  EXPECT_EQ(report.faceFaceFaultCount, 0);
  EXPECT_EQ(report.selfIntersectionCount, 0);
  const std::vector<int> faces = Faces(samples);
  EXPECT_EQ(std::count(faces.begin(), faces.end(), bad), 0);
  EXPECT_EQ(faces.size(), 5u);
  // Just the edges whose first face is the faulty one go with it. Edges that have it as their
  // second face are still sampled, under their good face.
  EXPECT_EQ(Edges(samples), EdgesLedBy(bad, false));
  // The report uses two kinds of tags: faultEntities holds host tags, for the face and its edges,
  // while badEdges holds kernel tags, for the edges alone. Look maps one to the other.
  std::set<unsigned int> expected{solids_.faces[2]};
  std::set<int> bad_edges;
  for (int e : EdgesLedBy(bad, true)) {
    expected.insert(Look(e));
    bad_edges.insert(e);
  }
  EXPECT_EQ(report.faultEntities, expected);
  EXPECT_EQ(report.badEdges, bad_edges);

  // The structure check names the host face with its fault; the others find nothing.
  int count = 0, failed = -1;
  tag_t* entities = nullptr;
  int* faults = nullptr;
  do_structures(solids_.kernel_body, &count, &entities, &faults, &failed);
  EXPECT_EQ(failed, 0);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(entities[0], solids_.faces[2]);
  EXPECT_EQ(faults[0], 13826);
  // Both arrays belong to the caller and are released with SM_free. With no fault the pointer
  // comes back null, so there is nothing to release after the next call.
  SM_free(entities);
  SM_free(faults);
  do_ff_intersect(solids_.kernel_body, &count, &entities, &faults, &failed);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(entities, nullptr);

  // Without the examination the face is sampled as any other.
  EXPECT_EQ(Faces(Sample(nullptr)).size(), 6u);
}

TEST_F(CompareSampleSelectionTest, TolerantEdgesAreLeftOutOnlyForTooLargeAPrecision) {
  const int edge = KernelEdges(solids_.kernel_body)[0];
  // In metres, so 0.1 mm, to be compared with the cases' tolerances in millimetres.
  const double precision = 1e-4;
  int ifail = 0;
  KI_setlen(&edge, &precision, &ifail);
  ASSERT_EQ(ifail, 0);
  struct Case {
    double tolerance;  // model units (mm)
    bool check;
    bool left_out;
    int counted;
  };
  // With p = 0.1 mm, a tolerance of 0.15 lies between p and 2p = 0.2: the edge is left out but not
  // counted. At 0.05 it lies below p, so the edge is counted too. At 0.5 it exceeds 2p and the
  // edge is kept.
  const Case cases[] = {
      {0.15, true, true, 0},   // 2p above the kernel tolerance, p below it
      {0.05, true, true, 1},   // p above it too: counted
      {0.5, true, false, 0},   // small precision: made exact for the sampling
      {0.05, false, false, 0}  // no precision check: made exact for the sampling
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tolerance);
    body_.SetTolerance(c.tolerance);
    ExamineGeometryReport report;
    const std::vector<int> edges = Edges(Sample(&report, false, false, c.check));
    EXPECT_EQ(std::count(edges.begin(), edges.end(), edge), c.left_out ? 0 : 1);
    EXPECT_EQ(report.badEdges.count(edge), c.left_out ? 1u : 0u);
    EXPECT_EQ(report.faultEntities.count(Look(edge)), c.left_out ? 1u : 0u);
    EXPECT_EQ(report.tolerantEdgeCount, c.counted);
    // The reported maximum stays in metres, and remains 0 when no edge was counted even though one
    // was left out.
    EXPECT_DOUBLE_EQ(report.maxEdgePrecision, c.counted ? precision : 0.0);
    // A diagnostic leaves the model as it found it.
    EXPECT_DOUBLE_EQ(StoredTolerance(edge), precision);
  }
}

TEST_F(CompareSampleSelectionTest, EdgesShorterThanTheToleranceAreTiny) {
  // The block has four parallel edges in each direction, so four are tiny and eight remain.
  body_.SetTolerance(30.0);  // mm: the 20 mm edges are tiny, the 50 and 100 mm ones are not
  ExamineGeometryReport report;
  const std::vector<int> edges = Edges(Sample(&report, false, true));
  EXPECT_EQ(report.tinyEdgeCount, 4);
  EXPECT_EQ(edges.size(), 8u);
  for (int e : KernelEdges(solids_.kernel_body)) {
    // The check called on its own must agree, edge by edge, with what the sampling left out.
    EXPECT_EQ(do_tiny(Look(e), e, 30.0), std::count(edges.begin(), edges.end(), e) == 0) << e;
  }
  EXPECT_FALSE(do_tiny(solids_.faces[0], KernelFaces(solids_.kernel_body)[0], 1e9)) << "a face is no edge";
}

TEST_F(CompareSampleSelectionTest, AFeatureTypeKeepsTheFacesOfItsFeaturesAndTheirEdges) {
  const std::vector<int> kernel_faces = KernelFaces(solids_.kernel_body);
  // No blend in the part: nothing is sampled and the report holds what the examination found.
  int ifail = 0;
  // Face 2 is turned over to give the examination something to find, and turned back below so that
  // the later samples work on a sound block.
  KI_negent(&kernel_faces[2], &ifail);
  ExamineGeometryReport report;
  EXPECT_TRUE(Sample(&report, true, false, false, false, false, Kora::QY::BlendFeatures).empty());
  EXPECT_EQ(report.faultEntities, std::set<unsigned int>{solids_.faces[2]});
  // The fault is recorded before the feature type narrows the selection to nothing, so its edges
  // are not gathered.
  EXPECT_TRUE(report.badEdges.empty());
  KI_negent(&kernel_faces[2], &ifail);

  FeatureOfFace("BLEND", 0);
  FeatureOfFace("FILL_CORNER", 0);  // ignored under a feature type
  // The fill-corner exclusion is on and face 0 carries both features. If the exclusion applied
  // here, no face would be left.
  const std::vector<SampleData> samples = Sample(nullptr, false, false, false, true, false, Kora::QY::BlendFeatures);
  EXPECT_EQ(Faces(samples), std::vector<int>{kernel_faces[0]});
  // Every edge of the kept face is sampled with it, whichever face comes first at the edge.
  std::vector<int> expected;
  for (int e : KernelEdges(solids_.kernel_body)) {
    const std::vector<int> f = FacesOf(e);
    if (std::find(f.begin(), f.end(), kernel_faces[0]) != f.end()) expected.push_back(e);
  }
  EXPECT_EQ(Edges(samples), expected);
  // An edge record names the kept face even where another face comes first at the edge, unlike
  // sampling without a feature type.
  for (const SampleData& s : samples) EXPECT_EQ(s.faceTag, kernel_faces[0]);
}

TEST_F(CompareSampleSelectionTest, FillCornerFacesAreLeftOutOnlyWhenAsked) {
  const int corner = KernelFaces(solids_.kernel_body)[3];
  FeatureOfFace("FILL_CORNER", 3);
  // A feature of another type on face 1, which the exclusion must leave alone.
  FeatureOfFace("BLEND", 1);
  EXPECT_EQ(Faces(Sample(nullptr)).size(), 6u);
  const std::vector<SampleData> samples = Sample(nullptr, false, false, false, true);
  const std::vector<int> faces = Faces(samples);
  EXPECT_EQ(faces.size(), 5u);
  EXPECT_EQ(std::count(faces.begin(), faces.end(), corner), 0);
  EXPECT_EQ(Edges(samples), EdgesLedBy(corner, false));
}

TEST_F(CompareSampleSelectionTest, FacesOfASheetCarryTheirReferenceNormal) {
  int top = 0;
  // The box holds the minimum corner and then the maximum, so indices 2 and 5 are the lowest and
  // highest z. Both at 0.02 means a flat face on top of the block.
  for (int face : KernelFaces(solids_.kernel_body)) {
    QW_BOX_s box{};
    QW_TOPOL_find_box(face, &box);
    if (std::fabs(box.coord[2] - 0.02) < 1e-12 && std::fabs(box.coord[5] - 0.02) < 1e-12) top = face;
  }
  int sheet = 0;
  {
    Kora::Part::KernelPartitionScope scope(part_);
    ASSERT_EQ(QW_BODY_create_sheet_offset(top, 0.01, &sheet), 0);
  }
  const solids_fixture::SolidEntities entities = MakeSolids(sheet, 2);
  // A second Body is needed because body_ is bound to the solid.
  Body body;
  body.SetBody(sheet, entities.body, true);
  std::vector<SampleData> samples;
  body.CreateSampleData(0, false, 2, false, false, false, false, false, Kora::QY::AllFeatures, samples, nullptr);
  ASSERT_EQ(Faces(samples).size(), 1u);
  // Faces are recorded after the edges, so the last record is the sheet's single face.
  const SampleData& face = samples.back();
  EXPECT_TRUE(face.normalValid);
  // The absolute value accepts either side, since the test does not prescribe which way the sheet
  // points.
  EXPECT_NEAR(std::fabs(face.normal.coord[2]), 1.0, 1e-12);
}

}  // namespace
