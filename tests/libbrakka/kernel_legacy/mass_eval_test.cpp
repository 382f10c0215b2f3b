// The kernel mass of bodies through the legacy routines: one body or occurrence against the closed
// forms of analytic solids with their materials' densities, zero mass, occurrences without a
// prototype, the list form (convergence, mode 1, the result array in the work coordinate system,
// analysis types), area properties through the older interface, and the path index of a point.
#include <gemkor/gemkor.h>
#include <gemkor/qw_query_surf.h>
#include <kernel/kernel_file_names.h>
#include <kernel/legacy/mass_eval.h>
#include <kora/assy.h>
#include <kora/context.h>
#include <kora/error.h>
#include <kora/legacy_commons.h>
#include <kora/occ.h>
#include <kora/part_files.h>
#include <kora/part_structure.h>
#include <kora/phys_mat.h>
#include <kora/rdebug.h>
#include <kora/syslog.h>
#include <qx_mass.h>
#include <qxerr.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "support/part_wcs.h"
#include "support/queries_fixture.h"

namespace {

constexpr double kPi = 3.141592653589793;

struct Single {
  double periphery[2], amount[2], mass[2], c_of_g[4], moments[10];
  int status = -1;
};

Single Evaluate(tag_t body, double accuracy) {
  Single s;
  qxmass3D(&body, &accuracy, s.periphery, s.amount, s.mass, s.c_of_g, s.moments, &s.status);
  return s;
}

class MassEvalTest : public QueriesFixture {
 protected:
  void SetUp() override {
    QueriesFixture::SetUp();
    QXMASS__reset_for_tests();
    LEGACY_commons_reset();
    acom.word(ACOM_MEASUREMENT_SWITCH) = 1;
    part_ = MakePart(PART_UNITS_MM);
  }
  void TearDown() override {
    LEGACY_commons_reset();
    QXMASS__reset_for_tests();
    QueriesFixture::TearDown();
  }
  tag_t Material(double density) {
    tag_t material = NULL_TAG;
    EXPECT_EQ(PHYS_MAT_create_material_with_density("steel", density, &material), 0);
    return material;
  }
  // A legacy integer list of host tags.
  static int List(const std::vector<tag_t>& tags) {
    const int type = QW_CLASS_int_list;
    int list = 0, ifail = 0;
    KI_crlist(&type, &list, &ifail);
    for (tag_t t : tags) {
      const int append = 0, one = 1, value = static_cast<int>(t);
      KI_ptinli(&list, &append, &one, &value, &ifail);
    }
    return list;
  }
  static bool HasDensityAttribute(int kernel_body) {
    int def = 0, attrib = 0;
    QW_ATTDEF_find("KDL/ZOVA_DENSITY", &def);
    QW_ENTITY_ask_first_attrib(kernel_body, def, &attrib);
    return attrib != 0;
  }
  tag_t part_ = NULL_TAG;
};

TEST_F(MassEvalTest, AnalyticSolidsGiveTheirClosedFormsWithTheirMaterialsDensity) {
  const double a = 0.1, b = 0.05, c = 0.02, r = 0.02, h = 0.08, radius = 0.04, hole = 0.01;
  const double vb = a * b * c, vc = kPi * r * r * h, vs = 4.0 / 3.0 * kPi * radius * radius * radius;
  const int holed_body = KernelBlock(a, b, c, 0.0, 0.3, 0.0);
  {
    int tool = KernelCylinder(hole, 0.1, 0.0, 0.3, -0.04);
    QW_BODY_boolean_o_s subtract;
    subtract.function = QW_boolean_subtract_c;
    int n = 0;
    int* out = nullptr;
    ASSERT_EQ(QW_BODY_boolean(holed_body, 1, &tool, &subtract, &n, &out), 0);
    QW_MEMORY_free(out);
  }
  const double vh = kPi * hole * hole * c;
  struct Case {
    const char* name;
    int kernel_body;
    double volume, area;
    std::array<double, 3> centre, moments;  // about the centre, per unit density
  };
  const Case cases[] = {
      {"block off the origin",
       KernelBlock(a, b, c, 0.2, -0.1, 0.05),
       vb,
       2 * (a * b + b * c + a * c),
       {0.2, -0.1, 0.05 + c / 2},
       {vb * (b * b + c * c) / 12, vb * (a * a + c * c) / 12, vb * (a * a + b * b) / 12}},
      {"cylinder",
       KernelCylinder(r, h, 0.3, 0, 0),
       vc,
       2 * kPi * r * (r + h),
       {0.3, 0, h / 2},
       {vc * (3 * r * r + h * h) / 12, vc * (3 * r * r + h * h) / 12, vc * r * r / 2}},
      {"sphere",
       KernelSphere(radius),
       vs,
       4 * kPi * radius * radius,
       {0, 0, 0},
       {0.4 * vs * radius * radius, 0.4 * vs * radius * radius, 0.4 * vs * radius * radius}},
      {"block with a through hole",
       holed_body,
       vb - vh,
       2 * (a * b + b * c + a * c) - 2 * kPi * hole * hole + 2 * kPi * hole * c,
       {0.0, 0.3, c / 2},
       {vb * (b * b + c * c) / 12 - vh * (3 * hole * hole + c * c) / 12,
        vb * (a * a + c * c) / 12 - vh * (3 * hole * hole + c * c) / 12,
        vb * (a * a + b * b) / 12 - vh * hole * hole / 2}},
  };
  const double density = 7850.0;
  const tag_t steel = Material(density);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const tag_t body = MakeSolid(part_, k.kernel_body).body;
    ASSERT_EQ(PHYS_MAT_link_object(steel, body), 0);
    for (double accuracy : {0.9, 0.99, 0.999999}) {
      SCOPED_TRACE(accuracy);
      const Single s = Evaluate(body, accuracy);
      ASSERT_EQ(s.status, 0);
      const double rel = 1 - accuracy, m = density * k.volume;
      EXPECT_NEAR(s.amount[0], k.volume, rel * k.volume);
      EXPECT_NEAR(s.mass[0], m, rel * m);
      EXPECT_NEAR(s.periphery[0], k.area, rel * k.area);
      for (int i = 0; i < 3; ++i) EXPECT_NEAR(s.c_of_g[i], k.centre[static_cast<size_t>(i)], rel * 0.3) << i;
      const double largest = density * std::max({k.moments[0], k.moments[1], k.moments[2]});
      for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(s.moments[4 * i], density * k.moments[static_cast<size_t>(i)], rel * largest) << i;
      }
      for (int i : {1, 2, 3, 5, 6, 7}) EXPECT_NEAR(s.moments[i], 0.0, 1e-12 * largest) << i;
    }
    // The material's density was there for the evaluation only.
    EXPECT_FALSE(HasDensityAttribute(k.kernel_body));
  }
}

TEST_F(MassEvalTest, AnOccurrenceIsEvaluatedThroughItsPrototypeInTheAssemblysFrame) {
  const double a = 0.1, b = 0.05, c = 0.02, v = a * b * c;
  const QueriesSolid block = MakeSolid(part_, KernelBlock(a, b, c));
  const tag_t root = MakePart(PART_UNITS_MM);
  // A quarter turn about z, then (100, 20, 30) millimetres.
  const double placement[16] = {0, -1, 0, 100, 1, 0, 0, 20, 0, 0, 1, 30, 0, 0, 0, 1};
  ASSY_create_component(root, part_, "BLOCK", placement, "");
  const std::vector<tag_t> children = OCC_ask_children_of_part_occ(OCC_ask_root_part_occ(root));
  ASSERT_EQ(children.size(), 1u);
  const tag_t occurrence = OCC_find_occurrence(children[0], block.body, true);
  CONTEXT_set_work_part_quiet(root);
  // Every kernel entity made from here on, to see that the occurrence's transform does not stay.
  int first_tag = 0;
  const QW_VECTOR_s origin{{0, 0, 0}};
  ASSERT_EQ(QW_TRANSF_create_translation(&origin, &first_tag), 0);
  const Single s = Evaluate(occurrence, 0.99);
  int last_tag = 0;
  ASSERT_EQ(QW_TRANSF_create_translation(&origin, &last_tag), 0);
  for (int tag = first_tag + 1; tag < last_tag; ++tag) {
    QW_LOGICAL_t alive = QW_LOGICAL_false;
    QW_ENTITY_is(tag, &alive);
    int kernel_class = 0;
    if (alive) QW_ENTITY_ask_class(tag, &kernel_class);
    EXPECT_NE(kernel_class, QW_CLASS_transf) << "transform " << tag << " left behind";
  }
  QW_ENTITY_delete(1, &first_tag);
  QW_ENTITY_delete(1, &last_tag);
  ASSERT_EQ(s.status, 0);
  EXPECT_NEAR(s.amount[0], v, 1e-15);
  EXPECT_NEAR(s.mass[0], v, 1e-15);  // no material: the kernel's density 1
  EXPECT_NEAR(s.c_of_g[0], 0.1, 1e-12);
  EXPECT_NEAR(s.c_of_g[1], 0.02, 1e-12);
  EXPECT_NEAR(s.c_of_g[2], 0.03 + c / 2, 1e-12);
  // Turned a quarter: the x and y moments change places.
  EXPECT_NEAR(s.moments[0], v * (a * a + c * c) / 12, 1e-15);
  EXPECT_NEAR(s.moments[4], v * (b * b + c * c) / 12, 1e-15);
}

// Each placement is in the units of the part that holds it: a millimetre block 4 inches into an
// inch sub-assembly that sits 100 mm into a millimetre assembly lies 0.2016 m along x.
TEST_F(MassEvalTest, ANestedOccurrenceIsPlacedInTheUnitsOfEachParent) {
  const double a = 0.1, b = 0.05, c = 0.02;
  const QueriesSolid block = MakeSolid(part_, KernelBlock(a, b, c));
  const tag_t sub = MakePart(PART_UNITS_INCH);
  const double four_inches[16] = {1, 0, 0, 4, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  ASSY_create_component(sub, part_, "BLOCK", four_inches, "");
  const tag_t root = MakePart(PART_UNITS_MM);
  const double hundred_mm[16] = {1, 0, 0, 100, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  ASSY_create_component(root, sub, "SUB", hundred_mm, "");
  const tag_t sub_occ = OCC_ask_children_of_part_occ(OCC_ask_root_part_occ(root)).at(0);
  const tag_t occurrence = OCC_find_occurrence(OCC_ask_children_of_part_occ(sub_occ).at(0), block.body, true);
  CONTEXT_set_work_part_quiet(root);
  const Single s = Evaluate(occurrence, 0.99);
  ASSERT_EQ(s.status, 0);
  EXPECT_NEAR(s.c_of_g[0], 0.1 + 4 * 0.0254, 1e-12);
  EXPECT_NEAR(s.c_of_g[1], 0.0, 1e-12);
  EXPECT_NEAR(s.c_of_g[2], c / 2, 1e-12);
  EXPECT_NEAR(s.amount[0], a * b * c, 1e-15);
}

// An occurrence turned 30 degrees about z: the single form answers the turned tensor with its
// products as tensor entries (minus the integrals); the list form's products are the integrals,
// about the centre and, with the parallel-axis terms, about the origin; its principal axes are the
// block's own.
TEST_F(MassEvalTest, ATurnedOccurrenceHasTheProductsOfItsTurnWithEachFormsSign) {
  const double a = 0.3, b = 0.1, h = 0.05, v = a * b * h, angle = kPi / 6;
  const double c = std::cos(angle), s = std::sin(angle);
  const QueriesSolid block = MakeSolid(part_, KernelBlock(a, b, h));
  const tag_t root = MakePart(PART_UNITS_MM);
  const double placement[16] = {c, -s, 0, 200, s, c, 0, 100, 0, 0, 1, 0, 0, 0, 0, 1};
  ASSY_create_component(root, part_, "TURNED", placement, "");
  const std::vector<tag_t> children = OCC_ask_children_of_part_occ(OCC_ask_root_part_occ(root));
  ASSERT_EQ(children.size(), 1u);
  const tag_t occurrence = OCC_find_occurrence(children[0], block.body, true);
  CONTEXT_set_work_part_quiet(root);
  const double density = 2000.0, m = density * v;
  ASSERT_EQ(PHYS_MAT_link_object(Material(density), block.body), 0);
  const double txx = m * (b * b + h * h) / 12, tyy = m * (a * a + h * h) / 12, tzz = m * (a * a + b * b) / 12;
  const double turned_xx = c * c * txx + s * s * tyy, turned_yy = s * s * txx + c * c * tyy;
  const double turned_xy = c * s * (txx - tyy);  // = -integral of x y dm about the centre
  ASSERT_LT(turned_xy, 0.0);
  const double tolerance = 1e-12 * tzz;

  const Single single = Evaluate(occurrence, 0.99);
  ASSERT_EQ(single.status, 0);
  EXPECT_NEAR(single.mass[0], m, 1e-12 * m);
  EXPECT_NEAR(single.c_of_g[0], 0.2, 1e-12);
  EXPECT_NEAR(single.c_of_g[1], 0.1, 1e-12);
  EXPECT_NEAR(single.moments[0], turned_xx, tolerance);
  EXPECT_NEAR(single.moments[4], turned_yy, tolerance);
  EXPECT_NEAR(single.moments[8], tzz, tolerance);
  EXPECT_NEAR(single.moments[1], turned_xy, tolerance);
  EXPECT_NEAR(single.moments[3], turned_xy, tolerance);
  for (int i : {2, 5, 6, 7}) EXPECT_NEAR(single.moments[i], 0.0, tolerance) << i;

  QXMASS_ask_state().mode = 1;
  const int list = List({occurrence});
  const int type = QXMASS_SOLID_KERNEL_MASS;
  const double unused = 0.0;
  double results[QXMASS_N_RESULTS], errors[QXMASS_N_ERRORS];
  int converged = 0, status = -1;
  qxmass3D(&list, &type, &unused, results, errors, &converged, &status);
  ASSERT_EQ(status, 0);
  const double x = 0.2, y = 0.1, z = h / 2;
  EXPECT_NEAR(results[21], -turned_xy, tolerance);                 // about the centre
  EXPECT_NEAR(results[18], m * x * y - turned_xy, 1e-12 * m * x);  // about the origin
  EXPECT_NEAR(results[16], m * y * z, 1e-12 * m * x);
  EXPECT_NEAR(results[17], m * x * z, 1e-12 * m * x);
  EXPECT_NEAR(results[9], (y * y + z * z) * m + turned_xx, 1e-12 * m * x);
  EXPECT_NEAR(results[31], tzz, tolerance);
  EXPECT_NEAR(results[32], tyy, tolerance);
  EXPECT_NEAR(results[33], txx, tolerance);
  const double expected_axes[3][3] = {{0, 0, 1}, {-s, c, 0}, {c, s, 0}};
  for (int k = 0; k < 3; ++k) {
    const double* axis = results + 22 + 3 * k;
    const double dot = axis[0] * expected_axes[k][0] + axis[1] * expected_axes[k][1] + axis[2] * expected_axes[k][2];
    EXPECT_NEAR(std::fabs(dot), 1.0, 1e-9) << "axis " << k;
  }
}

TEST_F(MassEvalTest, AZeroMassBodyGivesStatus82AndZeros) {
  const tag_t body = MakeSolid(part_, KernelBlock(0.1, 0.1, 0.1)).body;
  ASSERT_EQ(PHYS_MAT_link_object(Material(0.0), body), 0);
  const Single s = Evaluate(body, 0.99);
  EXPECT_EQ(s.status, QXMASS_ERR_ZERO_MASS);
  for (const double* values : {s.periphery, s.amount, s.mass}) {
    EXPECT_EQ(values[0], 0.0);
    EXPECT_EQ(values[1], 0.0);
  }
  for (double value : s.c_of_g) EXPECT_EQ(value, 0.0);
  for (double value : s.moments) EXPECT_EQ(value, 0.0);
}

TEST_F(MassEvalTest, DiagnosticsRecordTheEvaluationWithoutChangingIt) {
  const tag_t body = MakeSolid(part_, KernelBlock(0.1, 0.1, 0.1)).body;
  const Single plain = Evaluate(body, 0.99);
  RDEBUG__enabled = true;
  RDEBUG_set_flag("MASS_properties", 1);
  RDEBUG_set_flag("INFOSAN_GEMKOR_BODY_DUMP", 1);
  SYSLOG_clear();
  const Single first = Evaluate(body, 0.99);
  const Single second = Evaluate(body, 0.99);
  RDEBUG_clear_all();
  RDEBUG__enabled = false;
  ASSERT_EQ(first.status, 0);
  EXPECT_EQ(first.amount[0], plain.amount[0]);
  EXPECT_EQ(second.moments[0], plain.moments[0]);
  const std::string log = SYSLOG_ask_contents();
  size_t returns = 0;
  for (size_t at = log.find(">>>>>> QW Function masspr returns status:0 ;"); at != std::string::npos;
       at = log.find(">>>>>> QW Function masspr returns status:0 ;", at + 1)) {
    ++returns;
  }
  EXPECT_EQ(returns, 2u);
  EXPECT_NE(log.find("INFOSAN mass property inputs"), std::string::npos);
  EXPECT_NE(log.find(" accuracy: 0.98999999999999999"), std::string::npos);
  EXPECT_EQ(log.find("Got Gemkor session error"), std::string::npos);
  EXPECT_EQ(log.find("error occurred while dumping session file"), std::string::npos);
  // The debug reports and dumps went to the kernel's temporary directory, one name per evaluation.
  std::vector<std::string> written;
  for (const auto& entry : std::filesystem::directory_iterator(Kora::Frustrum::FRUST__kernel_tmp_dir())) {
    const std::string name = entry.path().filename().string();
    for (const char* prefix : {"Mass_Property_Data", "INFOSAN_gemkor_body", "Section_Inertia_session"}) {
      if (name.rfind(prefix, 0) == 0) {
        written.push_back(name);
        std::filesystem::remove(entry.path());
      }
    }
  }
  std::sort(written.begin(), written.end());
  ASSERT_EQ(written.size(), 6u);
  EXPECT_EQ(written[0].rfind("INFOSAN_gemkor_body0", 0), 0u);
  EXPECT_EQ(written[2].rfind("Mass_Property_Data0", 0), 0u);
  EXPECT_EQ(written[3].rfind("Mass_Property_Data1", 0), 0u);
  EXPECT_EQ(written[4].rfind("Section_Inertia_session1", 0), 0u);
  EXPECT_EQ(written[5].rfind("Section_Inertia_session2", 0), 0u);
}

TEST_F(MassEvalTest, AnOccurrenceWithoutAPrototypeFailsInsteadOfEvaluating) {
  // Occurrences whose prototype is missing, and one whose prototype is a stand-in for an object not
  // loaded.
  const tag_t orphan = MakeSolid(part_, KernelBlock(0.1, 0.1, 0.1)).body;
  OCC_set_prototype(orphan, NULL_TAG);
  const tag_t unloaded = MakeSolid(part_, KernelBlock(0.1, 0.1, 0.1)).body;
  OCC_set_prototype(unloaded, OM_create_object(Kora::OM::StubClassId)->askTag());
  const tag_t good = MakeSolid(part_, KernelBlock(0.1, 0.1, 0.1)).body;
  for (tag_t occurrence : {orphan, unloaded}) {
    MACH__checking_level = 0;
    const Single s = Evaluate(occurrence, 0.99);
    EXPECT_EQ(s.status, QXMASS_ERR_NO_PROTOTYPE);
    EXPECT_EQ(s.amount[0], 0.0);
    // The list form stops at the entry before the kernel sees a tag that was never set.
    const int list = List({good, occurrence});
    const int type = QXMASS_SOLID_KERNEL_MASS;
    const double density = 1.0;
    double results[QXMASS_N_RESULTS], errors[QXMASS_N_ERRORS];
    int converged = -1, status = -1;
    qxmass3D(&list, &type, &density, results, errors, &converged, &status);
    EXPECT_EQ(status, QXMASS_ERR_NO_PROTOTYPE);
    EXPECT_EQ(converged, 0);
    EXPECT_EQ(results[1], 0.0);
    // With checking on, the host assertion is raised.
    MACH__checking_level = 1;
    double accuracy = 0.99;
    Single raised;
    try {
      qxmass3D(&occurrence, &accuracy, raised.periphery, raised.amount, raised.mass, raised.c_of_g, raised.moments,
               &raised.status);
      ADD_FAILURE() << "no assertion";
    } catch (const Kora::Error::Exception& e) {
      EXPECT_EQ(e.askCode(), ERROR_CODE_ASSERTION);
      EXPECT_NE(e.askMessage().find(occurrence == orphan ? "Never condition true: prototype == NULL_TAG"
                                                         : "Never condition true: !TAG_ask_tag_loaded(prototype)"),
                std::string::npos);
    }
  }
}

class MassListTest : public MassEvalTest {
 protected:
  void SetUp() override {
    MassEvalTest::SetUp();
    block_ = MakeSolid(part_, KernelBlock(a_, b_, c_, 0.1, 0.2, 0.0));
    list_ = List({block_.body});
  }
  void Run(int analysis_type, double density) {
    qxmass3D(&list_, &analysis_type, &density, results_, errors_, &converged_, &status_);
  }
  const double a_ = 0.1, b_ = 0.05, c_ = 0.02, v_ = a_ * b_ * c_;
  QueriesSolid block_;
  int list_ = 0;
  double results_[QXMASS_N_RESULTS] = {};
  double errors_[QXMASS_N_ERRORS] = {};
  int converged_ = -1, status_ = -1;
};

TEST_F(MassListTest, AnAllZeroToleranceTableConvergesOnTheThirdEvaluation) {
  for (double& t : QXMASS_ask_state().tolerance) t = 0.0;
  ASSERT_EQ(PHYS_MAT_link_object(Material(2000.0), block_.body), 0);
  Run(QXMASS_SOLID_KERNEL_MASS, 0.0);
  ASSERT_EQ(status_, 0);
  EXPECT_EQ(converged_, 1);
  EXPECT_NEAR(results_[47], 0.999, 1e-15);
  const double m = 2000.0 * v_;
  const double x = 0.1, y = 0.2, z = c_ / 2;
  const double ixx = m * (b_ * b_ + c_ * c_) / 12, iyy = m * (a_ * a_ + c_ * c_) / 12,
               izz = m * (a_ * a_ + b_ * b_) / 12;
  const double expected[] = {2 * (a_ * b_ + b_ * c_ + a_ * c_),
                             v_,
                             m,
                             x,
                             y,
                             z,
                             x * m,
                             y * m,
                             z * m,
                             (y * y + z * z) * m + ixx,
                             (x * x + z * z) * m + iyy,
                             (x * x + y * y) * m + izz,
                             ixx,
                             iyy,
                             izz,
                             0.5 * (ixx + iyy + izz),
                             m * y * z,
                             m * x * z,
                             m * x * y};
  for (size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_NEAR(results_[i], expected[i], 1e-12 * std::max(1.0, std::fabs(expected[i]))) << i;
  }
  // Principal moments descending with unit axes; here the block's own axes.
  EXPECT_NEAR(results_[31], izz, 1e-15);
  EXPECT_NEAR(results_[32], iyy, 1e-15);
  EXPECT_NEAR(results_[33], ixx, 1e-15);
  EXPECT_NEAR(std::fabs(results_[22 + 2]), 1.0, 1e-12);  // first axis z
  EXPECT_NEAR(std::fabs(results_[25 + 1]), 1.0, 1e-12);  // second axis y
  EXPECT_NEAR(std::fabs(results_[28 + 0]), 1.0, 1e-12);  // third axis x
  EXPECT_NEAR(results_[34], std::sqrt(results_[9] / m), 1e-12);
  EXPECT_NEAR(results_[40], std::sqrt(results_[15] / m), 1e-12);
  EXPECT_NEAR(results_[46], 2000.0, 1e-9);
  for (double e : errors_) EXPECT_GE(e, 0.0);
}

TEST_F(MassListTest, TheDefaultTolerancesConvergeWithinSixEvaluations) {
  s400t();
  Run(QXMASS_SOLID_KERNEL_MASS, 0.0);
  ASSERT_EQ(status_, 0);
  EXPECT_EQ(converged_, 1);
  EXPECT_GE(results_[47], 0.999);
  EXPECT_LE(results_[47], 0.999999 + 1e-12);
  // The relative changes of the last iteration are kept; the exact block does not change.
  for (double change : QXMASS_ask_state().last_change) EXPECT_NEAR(change, 0.0, 1e-9);
}

TEST_F(MassListTest, ModeOneEvaluatesOnceAtTheAccuracyOfTheDensityBlockAndConverges) {
  QXMASS_ask_state().mode = 1;
  qxdens.accuracy = 0.95;
  Run(QXMASS_SOLID_GIVEN_DENSITY, 1000.0);
  ASSERT_EQ(status_, 0);
  EXPECT_EQ(converged_, 1);
  EXPECT_EQ(results_[47], 0.95);
  // The iterated path was never entered: it starts every change at 999.
  for (double change : QXMASS_ask_state().last_change) EXPECT_EQ(change, 0.0);
  EXPECT_NEAR(results_[2], 1000.0 * v_, 1e-12);
  EXPECT_EQ(results_[46], 1000.0);
  EXPECT_NEAR(results_[12], 1000.0 * v_ * (b_ * b_ + c_ * c_) / 12, 1e-14);
}

TEST_F(MassListTest, ResultsAreInTheWorkCoordinateSystem) {
  QXMASS_ask_state().mode = 1;
  // Work axes turned a quarter about z (X along the absolute y, Y along -x), origin at (100, 0, 0)
  // millimetres.
  const double axes[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
  const double origin[3] = {100.0, 0.0, 0.0};
  SetPartWcs(part_, origin, axes);
  Run(QXMASS_SOLID_KERNEL_MASS, 0.0);
  ASSERT_EQ(status_, 0);
  // Centre (0.1, 0.2, 0.01) absolute: (0, 0.2, 0.01) from the origin, (0.2, 0, 0.01) in the axes.
  EXPECT_NEAR(results_[3], 0.2, 1e-12);
  EXPECT_NEAR(results_[4], 0.0, 1e-12);
  EXPECT_NEAR(results_[5], 0.01, 1e-12);
  EXPECT_NEAR(results_[12], v_ * (a_ * a_ + c_ * c_) / 12, 1e-15);
  EXPECT_NEAR(results_[13], v_ * (b_ * b_ + c_ * c_) / 12, 1e-15);
  // The origin is in the units of the part that holds it: 100 inches along x in an inch part,
  // whatever the legacy unit switch says, and 100 millimetres in a millimetre one, also while an
  // inch part is at work in it.
  const tag_t inch = MakePart(PART_UNITS_INCH);
  SetPartWcs(inch, origin, axes);
  CONTEXT_set_root_and_work_part_quiet(inch);
  Run(QXMASS_SOLID_KERNEL_MASS, 0.0);
  ASSERT_EQ(status_, 0);
  EXPECT_NEAR(results_[4], -(0.1 - 2.54), 1e-12);
  CONTEXT_set_root_and_work_part_quiet(part_);
  acom.word(ACOM_MEASUREMENT_SWITCH) = ACOM_MEASUREMENT_INCHES;
  Run(QXMASS_SOLID_KERNEL_MASS, 0.0);
  ASSERT_EQ(status_, 0);
  EXPECT_NEAR(results_[4], 0.0, 1e-12);
  CONTEXT_set_work_part_quiet(inch);
  Run(QXMASS_SOLID_KERNEL_MASS, 0.0);
  ASSERT_EQ(status_, 0);
  EXPECT_NEAR(results_[4], 0.0, 1e-12);
}

TEST_F(MassListTest, AnalysisTypeFiveFailsTheResultBuildersAssertion) {
  QXMASS_ask_state().mode = 1;
  MACH__checking_level = 1;
  try {
    Run(5, 1.0);
    ADD_FAILURE() << "no assertion";
  } catch (const Kora::Error::Exception& e) {
    EXPECT_EQ(e.askCode(), ERROR_CODE_ASSERTION);
    EXPECT_NE(e.askMessage().find("analysisType != 2 && analysisType != 3 && analysisType != 4"), std::string::npos);
  }
  // Without checking it is a failure with nothing filled, not an empty success.
  MACH__checking_level = 0;
  Run(5, 1.0);
  EXPECT_EQ(status_, QXMASS_ERR_ANALYSIS_TYPE);
  EXPECT_EQ(converged_, 0);
  for (double r : results_) EXPECT_EQ(r, 0.0);
}

TEST_F(MassListTest, SheetsTakeTheirMassFromTheGivenDensityInPartUnits) {
  // The session's measurement switch as at load: millimetres, like the part.
  LEGACY_commons_reset();
  QXMASS_ask_state().mode = 1;
  const QW_VECTOR_s points[3] = {{{0, 0, 0}}, {{0.1, 0, 0}}, {{0.2, 0, 0}}};
  const QW_VECTOR_s sweep{{0, 0.05, 0}};
  int sheet = 0;
  {
    Kora::Part::KernelPartitionScope scope(part_);
    ASSERT_EQ(QW_BODY_create_sheet_swept(3, points, &sweep, &sheet), 0);
  }
  const int list = List({MakeSolid(part_, sheet).body});
  const int type = QXMASS_SHEET;
  const double density = 3.0;
  qxmass3D(&list, &type, &density, results_, errors_, &converged_, &status_);
  ASSERT_EQ(status_, 0);
  const double area = 0.2 * 0.05;
  EXPECT_NEAR(results_[0], area, 1e-9);
  EXPECT_EQ(results_[1], 0.0);
  EXPECT_NEAR(results_[2], area * density * 0.001, 1e-12);  // a millimetre part
  EXPECT_EQ(results_[46], density);
  // The moments take the same unit as the mass: about the centre, Iyy = area x 0.2^2 / 12 per unit
  // of mass.
  EXPECT_NEAR(results_[13], results_[2] * 0.2 * 0.2 / 12, 1e-12 * results_[2]);
}

TEST_F(MassEvalTest, AreaPropertiesComeThroughTheOlderInterface) {
  const QueriesSolid block = MakeSolid(part_, KernelBlock(0.1, 0.05, 0.02));
  double area = -1, perimeter = -1;
  int status = -1;
  const int empty = List({});
  qxmass2D(&empty, &area, &perimeter, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(area, 0.0);
  EXPECT_EQ(perimeter, 0.0);
  // The largest face, 0.1 by 0.05.
  double best = 0.0, best_perimeter = 0.0;
  for (tag_t face : block.faces) {
    const int list = List({face});
    qxmass2D(&list, &area, &perimeter, &status);
    ASSERT_EQ(status, 0);
    if (area > best) {
      best = area;
      best_perimeter = perimeter;
    }
  }
  EXPECT_NEAR(best, 0.005, 1e-15);
  EXPECT_NEAR(best_perimeter, 0.3, 1e-12);
  // Two faces together.
  const int both = List({block.faces[0], block.faces[1]});
  double first = 0, second = 0;
  qxmass2D(&both, &first, &second, &status);
  ASSERT_EQ(status, 0);
  EXPECT_GT(first, 0.0);
}

TEST_F(MassEvalTest, ThePathIndexOfAPoint) {
  // Two elements along x: 10 long from the origin (K2 = 11 samples), then to 20 (K1 = 5).
  selxip.n_elements = 2;
  selxip.elements[0] = {10.0, {1, 0, 0}, {10, 0, 0}};
  selxip.elements[1] = {20.0, {1, 0, 0}, {20, 0, 0}};
  selxip.samples = 11;
  selxip.last_samples = 5;
  selxip.index_offset = 7;
  struct Case {
    double point[3];
    int index;
  };
  const Case cases[] = {
      {{0, 0, 0}, 7},                // the start
      {{5.0, 0.005, 0}, 7 + 5 + 1},  // halfway along the first element, on its sixth sample
      {{25, 0, 0}, 7 + 1 * 11 + 5},  // beyond the last element's end
  };
  for (const Case& c : cases) {
    int index = -1;
    qxmapc(c.point, &index);
    EXPECT_EQ(index, c.index) << c.point[0];
  }
}

}  // namespace
