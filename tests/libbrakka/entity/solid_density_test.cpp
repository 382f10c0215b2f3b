// Density of solid bodies: set and read in the four unit types through the kernel body's density
// attribute, kept on the body reference, the material without density, refusals of unknown unit
// types, and the notification of mass properties.
#include <es_density.h>
#include <kora/assy.h>
#include <kora/bref.h>
#include <kora/error.h>
#include <kora/occ.h>
#include <kora/part.h>
#include <kora/phys_mat.h>
#include <kora/solid_parameter.h>
#include <mass/mass_internal.h>
#include <qx_display_attributes.h>
#include <support/solids_fixture.h>

#include <cmath>
#include <functional>

namespace {

using solids_fixture::SolidEntities;

// Returns the code of a raised Kora error, or 0 if nothing was raised. Any other exception type
// passes through and fails the test.
int RaisedCode(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const Kora::Error::Exception& error) {
    return error.askCode();
  }
  return 0;
}

// A pound is 0.45359237 kg and an inch 0.0254 m; the cubic foot factor below is this one divided
// by 1728.
constexpr double kLbPerCuIn = 27679.904710203125;  // kilograms per cubic metre
constexpr double kLbPerCuFt = 16.018463373960138;

// One density twice: value in the unit asked for, kernel in kilograms per cubic metre.
struct Densities {
  double value;
  double kernel;
};

// Both numbers start at -1, so an answer that was never written cannot pass for a density. With an
// unknown unit type es7013 raises, and the error leaves this function before the status is
// checked.
Densities Read(unsigned int solid, int unit_type) {
  Densities d{-1, -1};
  int status = -1;
  es7013(&solid, &unit_type, &d.value, &d.kernel, &status);
  EXPECT_EQ(status, 0);
  return d;
}

class DensityTest : public solids_fixture::SolidsTest {
 protected:
  void SetUp() override {
    SolidsTest::SetUp();
    block_ = MakeSolids(MakeBlock(), 1);
  }
  // Reads the attribute straight from the kernel body, past the density functions, so that a test
  // can check its stored fields.
  int DensityAttrib() {
    int attrib = 0;
    EXPECT_EQ(QW_ENTITY_ask_first_attrib(block_.kernel_body, QX_read_attribute_tag(8004), &attrib), 0);
    return attrib;
  }
  SolidEntities block_;
};

TEST_F(DensityTest, TheFourUnitTypesMeetInTheKernelUnit) {
  struct Case {
    int unit_type;
    double value;
    double kernel;
  };
  // Each row gives one density in its own unit and in the kernel unit: 0.25 lb per cubic inch is
  // about 6919.98, 490 lb per cubic foot about 7849.05, and 7.85 g per cubic centimetre is 7850.
  const Case cases[] = {
      {ES_DENSITY_LB_PER_CU_IN, 0.25, 0.25 * kLbPerCuIn},
      {ES_DENSITY_LB_PER_CU_FT, 490.0, 490.0 * kLbPerCuFt},
      {ES_DENSITY_G_PER_CU_CM, 7.85, 7850.0},
      {ES_DENSITY_KG_PER_CU_M, 1000.0, 1000.0},
  };
  // Each of the four densities is set once and read in all four units, 16 reads in total.
  for (const Case& c : cases) {
    EXPECT_EQ(ES_set_solid_density(block_.body, c.unit_type, c.value, false), 0);
    double stored = 0;
    ES_ask_gemkor_body_density(block_.kernel_body, &stored);
    EXPECT_NEAR(stored, c.kernel, 1e-9 * c.kernel) << c.unit_type;
    for (const Case& asked : cases) {
      const Densities d = Read(block_.body, asked.unit_type);
      EXPECT_NEAR(d.kernel, c.kernel, 1e-9 * c.kernel);
      // asked.kernel / asked.value is the factor of the unit asked for. For grams it is 7850 /
      // 7.85 = 1000, so the 0.25 lb density reads as about 6.91998 and comes back to 6919.98.
      EXPECT_NEAR(d.value * (asked.kernel / asked.value), c.kernel, 1e-9 * c.kernel)
          << "set in " << c.unit_type << ", asked in " << asked.unit_type;
    }
  }
  const int attrib = DensityAttrib();
  char* text = nullptr;
  ASSERT_EQ(QW_ATTRIB_ask_string(attrib, 1, &text), 0);
  // The trailing blank belongs to the stored text.
  EXPECT_STREQ(text, "Kg/Cu M ");
  QW_MEMORY_free(text);
  int n = 0;
  double* values = nullptr;
  ASSERT_EQ(QW_ATTRIB_ask_doubles(attrib, 0, &n, &values), 0);
  // Four densities were set by now, and a single value remains.
  EXPECT_EQ(n, 1) << "one attribute, rewritten";
  QW_MEMORY_free(values);
}

TEST_F(DensityTest, UnitTypesOutsideTheFourAreRefusedWhateverTheCheckingLevel) {
  // A known density that the refused calls, which all pass 7.0, must leave alone.
  ES_set_solid_density(block_.body, ES_DENSITY_KG_PER_CU_M, 1000.0, false);
  for (int level : {0, 1}) {
    MACH__checking_level = level;
    // 0 and 5 lie just outside the valid range of 1 to 4.
    for (int unit_type : {0, 5, -1}) {
      EXPECT_EQ(RaisedCode([&] { ES_set_solid_density(block_.body, unit_type, 7.0, false); }), ES_ERR_BAD_DENSITY_UNIT)
          << unit_type;
      EXPECT_EQ(RaisedCode([&] { es_convert_density_to_gemkor(unit_type, 7.0); }), ES_ERR_BAD_DENSITY_UNIT);
      // Reading refuses the same unit types with a different code than setting does.
      EXPECT_EQ(RaisedCode([&] { Read(block_.body, unit_type); }), ERROR_CODE_INTERNAL);
    }
  }
  MACH__checking_level = 1;
  EXPECT_EQ(Read(block_.body, ES_DENSITY_KG_PER_CU_M).kernel, 1000.0) << "nothing written";
  int status = -1;
  const int bad = 9;
  const double value = 1.0;
  // This form has a status argument, yet a bad unit type is still raised.
  EXPECT_EQ(RaisedCode([&] { es_solid_set_density(&block_.body, &bad, &value, &status); }), ES_ERR_BAD_DENSITY_UNIT);
}

TEST_F(DensityTest, WithoutAttributeTheHostDefaultAndAMaterialWithoutDensityAnswersZero) {
  double none = 0;
  ES_ask_gemkor_body_density(block_.kernel_body, &none);
  // The low-level query answers -1 when the body has no density attribute, while es7013 falls back
  // to the host default.
  EXPECT_EQ(none, -1.0);
  double host_default = 0;
  qxdens_read_qxdens(&host_default);
  EXPECT_NEAR(Read(block_.body, ES_DENSITY_KG_PER_CU_M).kernel, host_default, 1e-9);

  // A real density is written first, so the zeros below can only come from the linked material,
  // which takes precedence over the attribute.
  ES_set_solid_density(block_.body, ES_DENSITY_KG_PER_CU_M, 2700.0, false);
  tag_t material = NULL_TAG;
  ASSERT_EQ(PHYS_MAT_create_material_with_density("UNKNOWN", PHYS_MAT_NO_DENSITY, &material), 0);
  ASSERT_EQ(PHYS_MAT_link_object(material, block_.body), 0);
  for (int unit_type = 1; unit_type <= 4; ++unit_type) {
    const Densities d = Read(block_.body, unit_type);
    EXPECT_EQ(d.value, 0.0) << unit_type;
    EXPECT_EQ(d.kernel, 0.0);
  }
  // An occurrence reads through its prototype.
  PHYS_MAT_unlink_object(block_.body);
  // With the material unlinked the attribute counts again: 2700 kg per cubic metre is 2.7 g per
  // cubic centimetre.
  EXPECT_DOUBLE_EQ(Read(Occurrence(block_.body), ES_DENSITY_G_PER_CU_CM).value, 2.7);
}

TEST_F(DensityTest, TheBodyReferenceKeepsTheDensityToo) {
  double density = 0;
  // Without a body reference the answer is false and the output is -1.
  EXPECT_FALSE(ES_ask_bref_density(block_.body, &density));
  EXPECT_EQ(density, -1.0);
  const tag_t bref = BREF_create_bref(NULL_TAG, NULL_TAG, block_.kernel_body);
  ES_set_solid_density_quietly(block_.body, ES_DENSITY_G_PER_CU_CM, 7.85, false, true);
  ASSERT_TRUE(ES_ask_bref_density(block_.body, &density));
  EXPECT_NEAR(density, 7850.0, 1e-9);
  EXPECT_TRUE(BREF_is_density_of_bref_own(bref));

  // Only the reference: an equal density writes nothing, another one writes only the reference.
  BREF_set_density_of_bref(bref, 7850.0, false);
  // The line above cleared the reference's own-density mark, and a write would set it again, so a
  // mark that is still clear shows that nothing was written.
  ES_set_bref_density_only(block_.body, ES_DENSITY_G_PER_CU_CM, 7.85);
  EXPECT_FALSE(BREF_is_density_of_bref_own(bref)) << "within the ULP tolerance: untouched";
  ES_set_bref_density_only(block_.body, ES_DENSITY_KG_PER_CU_M, 2700.0);
  ASSERT_TRUE(ES_ask_bref_density(block_.body, &density));
  EXPECT_EQ(density, 2700.0);
  // The attribute keeps 7850 while the reference holds 2700, so the two can differ after this
  // call.
  EXPECT_NEAR(Read(block_.body, ES_DENSITY_KG_PER_CU_M).kernel, 7850.0, 1e-9) << "the attribute is not touched";
}

TEST_F(DensityTest, SettingTellsMassPropertiesUnlessQuiet) {
  Kora::MASSPR* record = nullptr;
  ASSERT_EQ(MASSPR__create_record(block_.body, &record), MASSPR_fail_none);
  ES_set_solid_density_quietly(block_.body, ES_DENSITY_KG_PER_CU_M, 1000.0, false, false);
  EXPECT_TRUE(MASSPR__has_record(block_.body)) << "quiet";
  // The density is the same 1000 as before, so the stored mass goes even when the value does not
  // change.
  ES_set_solid_density(block_.body, ES_DENSITY_KG_PER_CU_M, 1000.0, false);
  EXPECT_FALSE(MASSPR__has_record(block_.body)) << "the solid's stored mass went";

  // Only solid bodies; occurrences only when allowed.
  EXPECT_EQ(ES_set_solid_density(block_.faces[0], ES_DENSITY_KG_PER_CU_M, 5.0, false), 0);
  // The call on the face returned 0 but wrote nothing: the body still reads 1000, not 5.
  EXPECT_EQ(Read(block_.body, ES_DENSITY_KG_PER_CU_M).kernel, 1000.0);
  const tag_t root = PART_create("density_root", PART_UNITS_MM);
  ASSY_create_component(root, part_, "BLOCK", nullptr, nullptr);
  const tag_t part_occ = OCC_ask_children_of_part_occ(OCC_ask_root_part_occ(root)).at(0);
  const unsigned int occurrence = OCC_find_occurrence(part_occ, block_.body, true);
  EXPECT_EQ(RaisedCode([&] { ES_set_solid_density(occurrence, ES_DENSITY_KG_PER_CU_M, 3000.0, false); }),
            ES_ERR_NOT_IN_WORK_PART)
      << "without the occurrence flag the prototype must be in the work part";
  // The earlier record is gone, so a new one is needed to see the effect of the call through the
  // occurrence.
  ASSERT_EQ(MASSPR__create_record(block_.body, &record), MASSPR_fail_none);
  ES_set_solid_density(occurrence, ES_DENSITY_KG_PER_CU_M, 3000.0, true);
  EXPECT_EQ(Read(block_.body, ES_DENSITY_KG_PER_CU_M).kernel, 3000.0) << "an occurrence writes its prototype";
  EXPECT_FALSE(MASSPR__has_record(block_.body)) << "and the prototype's stored mass went";
}

}  // namespace
