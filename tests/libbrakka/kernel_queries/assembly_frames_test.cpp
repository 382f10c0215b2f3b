// Queries through a two-level assembly: an inch part with a block and a cylinder in a millimetre
// sub-assembly in a millimetre root, seen through rotated and translated occurrences. Measures,
// boxes and transforms come back in the root's frame and units; kernel copies made for
// occurrences are the caller's to delete.
#include <gemkor/ki.h>
#include <gemkor/qw_entity.h>
#include <gemkor/qw_geom.h>
#include <gemkor/qw_query_ki.h>
#include <kora/assy.h>
#include <kora/error.h>
#include <kora/occ.h>
#include <kora/part_structure.h>
#include <kora/sm.h>
#include <qx_occurrences.h>
#include <qx_queries.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "support/queries_fixture.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kInch = 0.0254;  // metres
constexpr double kInchMm = 25.4;
constexpr double kTol = 1e-6;  // millimetres

// By rows, parent model units: a quarter turn about z then (10, 20, 30).
constexpr double kSubInSub[16] = {0, -1, 0, 10, 1, 0, 0, 20, 0, 0, 1, 30, 0, 0, 0, 1};
// A quarter turn about x ((x, y, z) -> (x, -z, y)) then (100, 0, 0).
constexpr double kSubInRoot[16] = {1, 0, 0, 100, 0, 0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1};
// The inch part again, straight in the root, moved by (-50, 0, 0).
constexpr double kPartInRoot[16] = {1, 0, 0, -50, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Where a point of the inch part (millimetres) lands in the root through the sub-assembly:
// X = 110 - y, Y = -30 - z, Z = 20 + x.
void DeepPoint(const double p[3], double q[3]) {
  q[0] = 110 - p[1];
  q[1] = -30 - p[2];
  q[2] = 20 + p[0];
}

// The box of a prototype box (millimetres) sent through DeepPoint.
void DeepBox(const double b[6], double out[6]) {
  out[0] = 110 - b[4];
  out[3] = 110 - b[1];
  out[1] = -30 - b[5];
  out[4] = -30 - b[2];
  out[2] = 20 + b[0];
  out[5] = 20 + b[3];
}

void ExpectBox(const double* actual, const double* expected, double scale, const char* what) {
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(actual[i] * scale, expected[i], kTol) << what << " element " << i;
}

class AssemblyFramesTest : public QueriesFixture {
 public:
  void SetUp() override {
    QueriesFixture::SetUp();
    part_ = MakePart(PART_UNITS_INCH);
    // Block 2 x 1 x 0.5 inch centred in x and y on the origin; cylinder r 0.25 h 1 inch at x = 2.
    block_ = MakeSolid(part_, KernelBlock(2 * kInch, 1 * kInch, 0.5 * kInch));
    cyl_ = MakeSolid(part_, KernelCylinder(0.25 * kInch, 1 * kInch, 2 * kInch, 0, 0));
    sub_ = MakePart(PART_UNITS_MM);
    root_ = MakePart(PART_UNITS_MM);
    ASSY_create_component(sub_, part_, "PART", kSubInSub, "");
    ASSY_create_component(root_, sub_, "SUB", kSubInRoot, "");
    ASSY_create_component(root_, part_, "PART_DIRECT", kPartInRoot, "");
    const tag_t root_occ = OCC_ask_root_part_occ(root_);
    const std::vector<tag_t> top = OCC_ask_children_of_part_occ(root_occ);
    ASSERT_EQ(top.size(), 2u);
    sub_occ_ = top[0];
    direct_occ_ = top[1];
    const std::vector<tag_t> below = OCC_ask_children_of_part_occ(sub_occ_);
    ASSERT_EQ(below.size(), 1u);
    deep_occ_ = below[0];
    ASSERT_EQ(OCC_ask_part_of_part_occ(deep_occ_), part_);
    CONTEXT_set_work_part_quiet(root_);
  }

  tag_t Deep(tag_t prototype) { return OCC_find_occurrence(deep_occ_, prototype, true); }
  tag_t Direct(tag_t prototype) { return OCC_find_occurrence(direct_occ_, prototype, true); }

  static double Area(tag_t face) {
    int n_edges = 0;
    double area = 0, perimeter = 0, centroid[3], further[3];
    EXPECT_EQ(QX_face_ask_properties(face, 0.01, &n_edges, &area, &perimeter, centroid, further), 0);
    return area;
  }

  // The box of a kernel body, metres.
  static void KernelBox(int body, double box[6]) {
    int ifail = 0;
    KI_enbxen(&body, box, &ifail);
    EXPECT_EQ(ifail, 0);
  }

  static void Delete(int entity) {
    int ifail = 0;
    KI_delent(&entity, &ifail);
    EXPECT_EQ(ifail, 0);
  }

  tag_t part_ = NULL_TAG, sub_ = NULL_TAG, root_ = NULL_TAG;
  tag_t sub_occ_ = NULL_TAG, direct_occ_ = NULL_TAG, deep_occ_ = NULL_TAG;
  QueriesSolid block_, cyl_;
};

// Prototype boxes, millimetres.
constexpr double kBlockBox[6] = {-25.4, -12.7, 0, 25.4, 12.7, 12.7};
constexpr double kCylBox[6] = {44.45, -6.35, 0, 57.15, 6.35, 25.4};

TEST_F(AssemblyFramesTest, AreasAndLengthsOfOccurrencesAreInTheRootsUnits) {
  std::vector<double> areas;
  for (tag_t face : block_.faces) {
    const double prototype = Area(face);  // square inches
    const double seen = Area(Deep(face));
    EXPECT_NEAR(seen, prototype * kInchMm * kInchMm, 1e-6);
    EXPECT_NEAR(Area(Direct(face)), seen, 1e-6);
    areas.push_back(seen);
  }
  std::sort(areas.begin(), areas.end());
  const double expected_areas[6] = {322.58, 322.58, 645.16, 645.16, 1290.32, 1290.32};
  ASSERT_EQ(areas.size(), 6u);
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(areas[i], expected_areas[i], 1e-6);

  double side = 0;
  for (tag_t face : cyl_.faces) side = std::max(side, Area(Deep(face)));
  EXPECT_NEAR(side, 2 * kPi * 6.35 * 25.4, 1e-3);

  std::vector<double> lengths;
  for (tag_t edge : block_.edges) {
    const double seen = QX_edge_ask_length(Deep(edge));
    EXPECT_NEAR(seen, QX_edge_ask_length(edge) * kInchMm, 1e-9);
    lengths.push_back(seen);
  }
  std::sort(lengths.begin(), lengths.end());
  ASSERT_EQ(lengths.size(), 12u);
  for (int i = 0; i < 12; ++i) EXPECT_NEAR(lengths[i], (i < 4 ? 12.7 : i < 8 ? 25.4 : 50.8), 1e-9);
  double rim = 0;
  for (tag_t edge : cyl_.edges) rim = std::max(rim, QX_edge_ask_length(Deep(edge)));
  EXPECT_NEAR(rim, 2 * kPi * 6.35, 1e-6);
}

TEST_F(AssemblyFramesTest, BoxesAndPointsAreInTheRootsFrame) {
  double box[6], expected[6];
  QX_body_ask_box(block_.body, box);
  const double inch_box[6] = {-1, -0.5, 0, 1, 0.5, 0.5};
  ExpectBox(box, inch_box, 1.0, "prototype block");

  QX_body_ask_box(Deep(block_.body), box);
  DeepBox(kBlockBox, expected);
  ExpectBox(box, expected, 1.0, "block through the sub-assembly");
  QX_body_ask_box(Deep(cyl_.body), box);
  DeepBox(kCylBox, expected);
  ExpectBox(box, expected, 1.0, "cylinder through the sub-assembly");
  QX_body_ask_box(Direct(block_.body), box);
  const double direct[6] = {-75.4, -12.7, 0, -24.6, 12.7, 12.7};
  ExpectBox(box, direct, 1.0, "block straight in the root");

  // The block's top face (z = 0.5 inch) and its centroid.
  tag_t top = NULL_TAG;
  for (tag_t face : block_.faces) {
    double c[3];
    ASSERT_EQ(QX_face_ask_centroid(face, c), 0);
    if (std::fabs(c[2] - 0.5) < 1e-9) top = face;
  }
  ASSERT_NE(top, NULL_TAG);
  double c[3], q[3];
  ASSERT_EQ(QX_face_ask_centroid(Deep(top), c), 0);
  const double top_centre[3] = {0, 0, 12.7};
  DeepPoint(top_centre, q);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(c[i], q[i], kTol);
  QX_face_ask_box(Deep(top), box);
  const double top_box[6] = {-25.4, -12.7, 12.7, 25.4, 12.7, 12.7};
  DeepBox(top_box, expected);
  ExpectBox(box, expected, 1.0, "top face through the sub-assembly");

  // An edge occurrence's box: the block's longest edges run along x.
  for (tag_t edge : block_.edges) {
    if (std::fabs(QX_edge_ask_length(edge) - 2.0) > 1e-9) continue;
    QX_edge_ask_box(Deep(edge), box);
    EXPECT_NEAR(box[5] - box[2], 50.8, kTol);  // x of the part is Z of the root
    EXPECT_NEAR(box[3] - box[0], 0.0, kTol);
    EXPECT_NEAR(box[4] - box[1], 0.0, kTol);
  }
}

TEST_F(AssemblyFramesTest, TransformsOfOccurrencesPlaceKernelCopies) {
  double m[16];
  OCC_ask_transform_of_occurrence(Deep(block_.body), m);
  const double expected_model[16] = {0, -1, 0, 110, 0, 0, -1, -30, 1, 0, 0, 20, 0, 0, 0, 1};
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(m[i], expected_model[i], 1e-12) << i;

  // The kernel transform of the occurrence moves a copy of the prototype body into the root frame.
  double box[6], expected[6];
  int copy = 0, ifail = 0;
  KI_copyen(&block_.kernel_body, &copy, &ifail);
  ASSERT_EQ(ifail, 0);
  int transform = 0;
  QX_transform_of_occurrence(Deep(block_.body), false, &transform);
  KI_apptra(&copy, &transform, &ifail);
  ASSERT_EQ(ifail, 0);
  KernelBox(copy, box);
  DeepBox(kBlockBox, expected);
  ExpectBox(box, expected, 1000.0, "copy moved by the occurrence's transform");
  // The inverse takes it back.
  int inverse = 0;
  QX_transform_of_occurrence(Deep(block_.body), true, &inverse);
  KI_apptra(&copy, &inverse, &ifail);
  KernelBox(copy, box);
  ExpectBox(box, kBlockBox, 1000.0, "copy moved back");
  Delete(transform);
  Delete(inverse);

  // Relative to the sub-assembly's part occurrence: the placement of the part in the sub-assembly,
  // (x, y, z) -> (10 - y, 20 + x, 30 + z); the second transform is its inverse.
  int in_sub = 0, out_of_sub = 0;
  QX_transform_of_occ_in_wkpt(Deep(block_.body), sub_occ_, &in_sub, &out_of_sub);
  ASSERT_NE(in_sub, 0);
  ASSERT_NE(out_of_sub, 0);
  KI_apptra(&copy, &in_sub, &ifail);
  KernelBox(copy, box);
  const double in_sub_box[6] = {-2.7, -5.4, 30, 22.7, 45.4, 42.7};
  ExpectBox(box, in_sub_box, 1000.0, "copy placed in the sub-assembly");
  KI_apptra(&copy, &out_of_sub, &ifail);
  KernelBox(copy, box);
  ExpectBox(box, kBlockBox, 1000.0, "copy placed back");
  Delete(in_sub);
  Delete(out_of_sub);
  Delete(copy);

  // Displaced: the displacement (one inch along the part's x) is applied before the placement.
  Kora::Math::TransformMatrix shift;
  shift.m[3] = kInch;
  int displaced = 0;
  ASSERT_TRUE(QX_ask_displaced_tag_of_body(Deep(block_.body), &shift, &displaced));
  KernelBox(displaced, box);
  const double shifted[6] = {0, -12.7, 0, 50.8, 12.7, 12.7};
  DeepBox(shifted, expected);
  ExpectBox(box, expected, 1000.0, "displaced occurrence copy");
  Delete(displaced);
}

// The image of a point under a kernel transform, metres.
void Apply(int transform, const double p[3], double q[3]) {
  QW_TRANSF_sf_s sf;
  ASSERT_EQ(QW_TRANSF_ask(transform, &sf), 0);
  for (int r = 0; r < 3; ++r) {
    q[r] = sf.matrix[r][0] * p[0] + sf.matrix[r][1] * p[1] + sf.matrix[r][2] * p[2] + sf.matrix[r][3];
  }
}

// The inversion comes before the displacement, which is applied first; relative to a part
// occurrence an entity that is no occurrence is taken out of that occurrence's frame.
TEST_F(AssemblyFramesTest, InvertedDisplacedAndRelativeTransforms) {
  const tag_t deep = Deep(block_.body);
  Kora::Math::TransformMatrix shift;  // one millimetre along the prototype's x
  shift.m[3] = 0.001;
  const double origin[3] = {0, 0, 0};
  // The placement takes (x, y, z) to (0.110 - y, -0.030 - z, 0.020 + x) metres; its inverse takes
  // (X, Y, Z) to (Z - 0.020, 0.110 - X, -0.030 - Y).
  const struct {
    const char* what;
    bool invert;
    const Kora::Math::TransformMatrix* displacement;
    double image[3];
  } cases[] = {
      {"placement", false, nullptr, {0.110, -0.030, 0.020}},
      {"displaced placement", false, &shift, {0.110, -0.030, 0.021}},
      {"inverse", true, nullptr, {-0.020, 0.110, -0.030}},
      {"displaced inverse", true, &shift, {-0.020, 0.109, -0.030}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    int transform = 0;
    QX_ask_displaced_transform_of_occurrence(deep, c.invert, c.displacement, &transform);
    double q[3];
    Apply(transform, origin, q);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(q[i], c.image[i], 1e-12) << i;
    Delete(transform);
  }
  const int invert = 7;
  int transform = 0;
  qx_ftn_transform_of_occurrence(&deep, &invert, &transform);
  double q[3];
  Apply(transform, origin, q);
  EXPECT_NEAR(q[1], 0.110, 1e-12);
  Delete(transform);

  // The sub-assembly sits at (x, y, z) -> (x + 0.1, -z, y) in the root.
  int out_of_sub = 0, into_sub = 0;
  QX_transform_of_occ_in_wkpt(block_.body, sub_occ_, &out_of_sub, &into_sub);
  const double root_point[3] = {0.1, 0, 0};
  Apply(out_of_sub, root_point, q);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(q[i], 0.0, 1e-12) << i;
  Apply(into_sub, origin, q);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(q[i], root_point[i], 1e-12) << i;
  Delete(out_of_sub);
  Delete(into_sub);

  // With checking on, a tag that is no occurrence is refused where one is required.
  ASSERT_GE(MACH__checking_level, 1);
  auto message_of = [](auto&& call) {
    try {
      call();
    } catch (const Kora::Error::Exception& e) {
      return e.askMessage();
    }
    return std::string("no error");
  };
  const std::string body = std::to_string(block_.body);
  const std::string plain = message_of([&] { QX_transform_of_occurrence(block_.body, false, &transform); });
  EXPECT_NE(plain.find("Non occurrence " + body + " passed to QX_transform_of_occurrence"), std::string::npos) << plain;
  const std::string relative =
      message_of([&] { QX_transform_of_occ_in_wkpt(deep, block_.body, &out_of_sub, &into_sub); });
  EXPECT_NE(relative.find("Non occurrence " + body + " passed as part occ to QX_transform_of_occ_in_wkpt"),
            std::string::npos)
      << relative;
}

TEST_F(AssemblyFramesTest, ListsThroughAnOccurrenceNameOccurrencesInTheSamePartOccurrence) {
  const tag_t body = Deep(block_.body);
  int count = 0;
  tag_t* faces = nullptr;
  QX_body_ask_faces_sm(body, &count, &faces);
  ASSERT_EQ(count, static_cast<int>(block_.faces.size()));
  for (int i = 0; i < count; ++i) {
    EXPECT_TRUE(OCC_is_occurrence(faces[i]));
    EXPECT_EQ(OCC_ask_prototype_of_occ(faces[i]), block_.faces[static_cast<size_t>(i)]);
    EXPECT_EQ(OCC_ask_part_occurrence(faces[i]), deep_occ_);
  }
  tag_t owner = NULL_TAG;
  QX_face_ask_body_sm(faces[0], &owner);
  EXPECT_EQ(owner, body);
  EXPECT_EQ(QX_face_ask_proto_body(faces[0]), block_.body);
  SM_free(faces);
  QX_edge_ask_body_sm(Direct(block_.edges[0]), &owner);
  EXPECT_EQ(owner, Direct(block_.body));
  // The prototype answers its own entities.
  QX_face_ask_body_sm(block_.faces[0], &owner);
  EXPECT_EQ(owner, block_.body);
}

// Every kind of kernel copy the kernel-tag queries hand back for an occurrence is a body the
// session's leak check finds until its caller deletes it.
TEST_F(AssemblyFramesTest, OccurrenceCopiesAreTheCallersToDelete) {
  struct Case {
    const char* what;
    int (*make)(AssemblyFramesTest* t);
  };
  const Case cases[] = {
      {"body copy",
       [](AssemblyFramesTest* t) {
         int kernel = 0;
         EXPECT_EQ(QX_ask_tag_of_body(t->Deep(t->block_.body), &kernel), 1);
         EXPECT_NE(kernel, t->block_.kernel_body);
         return kernel;
       }},
      {"sheet of a face",
       [](AssemblyFramesTest* t) {
         int body = 0, face = 0, surf = 0;
         EXPECT_EQ(QX_ask_tags_of_face(t->Deep(t->cyl_.faces[0]), 0, &body, &face, &surf), 1);
         EXPECT_NE(surf, 0);
         return body;
       }},
      {"wire of an edge",
       [](AssemblyFramesTest* t) {
         int body = 0, edge = 0, curve = 0;
         EXPECT_EQ(QX_ask_tags_of_edge(t->Direct(t->block_.edges[0]), 0, &body, &edge, &curve), 1);
         EXPECT_NE(edge, 0);
         return body;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_NO_THROW(Kora::System::Gemkor::Session::GetSession().CheckWorld());
    const int copy = c.make(this);
    ASSERT_NE(copy, 0);
    EXPECT_THROW(Kora::System::Gemkor::Session::GetSession().CheckWorld(), Kora::Error::Exception);
    Delete(copy);
    EXPECT_NO_THROW(Kora::System::Gemkor::Session::GetSession().CheckWorld());
  }
}

}  // namespace
