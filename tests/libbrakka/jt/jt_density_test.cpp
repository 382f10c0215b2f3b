// The JT density of a file's part: its conversion onto the imported kernel bodies, the check
// against a body's own density, and the physical material made for a lone solid.
#include <es_density.h>
#include <kora/exp.h>
#include <kora/legacy_errors.h>
#include <kora/part_unit.h>
#include <kora/phys_mat.h>
#include <stdlib.h>

#include "jt_geometry_fixture.h"

namespace jt_geometry_test {
namespace {

using Kora::UString;
using Kora::Attr::Attr;
using Kora::Attr::Desc;

// Attributes() hands importer_ the density and the mass unit, while the tests give the length unit
// apart through SetCurrentUnits; only both together fix what the number means. Density() and
// MaterialDensity() read the outcome from the body and the material instead of asking the
// importer.
class JtDensityTest : public JtGeometryTest {
 protected:
  // The part attributes a JT file carries; an empty text leaves that attribute out.
  void Attributes(double density, const char* mass_units, const char* material = "") {
    // descs and values run in parallel: entry i of one belongs to entry i of the other, so an
    // optional attribute has to be pushed onto both.
    Kora::Attr::DescVector descs{Desc(UString("cad_density"), Kora::Attr::Number)};
    std::vector<Attr> values{Attr::MakeNumber(density)};
    if (*mass_units != '\0') {
      descs.emplace_back(UString("CAD_MASS_UNITS"), Kora::Attr::String);
      values.push_back(Attr::MakeString(UString(mass_units)));
    }
    if (*material != '\0') {
      descs.emplace_back(UString("CAD_MATERIAL_NAME"), Kora::Attr::String);
      values.push_back(Attr::MakeString(UString(material)));
    }
    importer_->AddPartAttributes(descs, values);
  }
  // A body without a density reads as -1.0, which the tests below rely on; 0.0 would be a density
  // of its own.
  static double Density(int body) {
    double d = 0.0;
    ES_ask_gemkor_body_density(body, &d);
    return d;
  }
  tag_t Solid() { return MakeSolids(MakeBlock(), 1).body; }
  // Returns -1.0 when the solid has no material, so a missing material cannot be mistaken for one
  // of density 0.
  static double MaterialDensity(tag_t solid) {
    tag_t material = NULL_TAG;
    MATL_ask_material(solid, &material);
    double d = 0.0;
    if (material != NULL_TAG) PHYS_MAT_ask_weight_density(material, &d);
    return material != NULL_TAG ? d : -1.0;
  }
};

TEST_F(JtDensityTest, JtDensityReachesBodiesInKilogramsPerCubicMetre) {
  struct Case {
    double density;
    const char* mass_units;
    UNITS_length_e length;
    double expected;
    const char* logged;
  };
  // The factor is kilograms per mass unit over cubic metres per cubic length unit. 7.85e-6 kg/mm^3
  // times 1e9 gives 7850, 7.85 g/cm^3 times 0.001 and 1e6 gives the same, and 0.28359 lb/in^3
  // comes to about 7849.7. The last two rows fall back to kilograms, each with its own message.
  const Case cases[] = {
      {7.85e-6, "kilograms", UNITS_length_millimetre, 7850.0, nullptr},
      {7.85e-3, "Grams", UNITS_length_millimetre, 7850.0, nullptr},  // any case
      {7.85, "GRAMS", UNITS_length_centimetre, 7850.0, nullptr},
      {0.28359, "pounds", UNITS_length_inch, 0.28359 * 0.45359237 / (0.0254 * 0.0254 * 0.0254), nullptr},
      {7850.0, "", UNITS_length_metre, 7850.0, "Mass units not specified.  Defaulting to kilograms.\n"},
      {7850.0, "slugs", UNITS_length_metre, 7850.0, "mass units \"slugs\" are not recognised"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mass_units);
    // The log is emptied for each case, so a message found below was written by this case and not
    // by an earlier one.
    SYSLOG_clear();
    importer_ = std::make_unique<Kora::Jt2qv::Importer>();
    importer_->Initialize(part_, UString("part.jt"), nullptr, false, false, false, 0);
    Attributes(c.density, c.mass_units);
    importer_->SetCurrentUnits(c.length, Kora::Jt2qv::Importer::UnitsFromFile);
    const int body = MakeBlock();
    importer_->ApplyJtDensityToBodies(1, &body, JT2QV_qy_brep);
    // The tolerance is relative, one part in a million, because the expected value of the pounds
    // row is itself a rounded product.
    EXPECT_NEAR(Density(body), c.expected, 1e-6 * c.expected);
    if (c.logged != nullptr) {
      EXPECT_NE(SYSLOG_ask_contents().find(c.logged), std::string::npos);
    }
  }
}

TEST_F(JtDensityTest, BodiesKeepTheirOwnDensityUnlessTheModuleConvertedThem) {
  Attributes(7.85e-6, "kilograms");
  importer_->SetCurrentUnits(UNITS_length_millimetre, Kora::Jt2qv::Importer::UnitsFromFile);
  const int bodies[2] = {MakeBlock(), MakeBlock()};
  // Only the first body starts with a density; the second shows that the same call still fills in
  // a body that has none.
  ES_set_gemkor_body_density(bodies[0], 2700.0);
  importer_->ApplyJtDensityToBodies(2, bodies, JT2QV_qy_brep);
  EXPECT_DOUBLE_EQ(Density(bodies[0]), 2700.0);
  EXPECT_NEAR(Density(bodies[1]), 7850.0, 1e-6);
  // The count of 1 limits this call to bodies[0]. JT2QV_jt_brep lets the file's 7850 replace the
  // 2700 that JT2QV_qy_brep left alone.
  importer_->ApplyJtDensityToBodies(1, bodies, JT2QV_jt_brep);
  EXPECT_NEAR(Density(bodies[0]), 7850.0, 1e-6);

  // Without a JT density nothing is written.
  importer_ = std::make_unique<Kora::Jt2qv::Importer>();
  importer_->Initialize(part_, UString("part.jt"), nullptr, false, false, false, 0);
  const int bare = MakeBlock();
  // The overwriting kind is used on purpose: the lack of a JT density alone has to prevent the
  // write.
  importer_->ApplyJtDensityToBodies(1, &bare, JT2QV_jt_brep);
  EXPECT_EQ(Density(bare), -1.0);
}

TEST_F(JtDensityTest, BodyDensityWinsOverADisagreeingJtDensityButNoDensityDoesNot) {
  Attributes(7.85e-6, "kilograms");
  importer_->SetCurrentUnits(UNITS_length_millimetre, Kora::Jt2qv::Importer::UnitsFromFile);
  const int bare = MakeBlock();
  importer_->CompareJtAndBodyDensities(bare);
  EXPECT_DOUBLE_EQ(importer_->AskJtDensity(), 7.85e-6);

  const int close = MakeBlock();
  // Off by 0.0005 kg/m^3, this counts as agreement, while the 0.002 of the next body does not; the
  // limit lies between the two.
  ES_set_gemkor_body_density(close, 7850.0005);
  importer_->CompareJtAndBodyDensities(close);
  EXPECT_DOUBLE_EQ(importer_->AskJtDensity(), 7.85e-6);
  EXPECT_EQ(SYSLOG_ask_contents().find("inconsistent"), std::string::npos);

  const int own = MakeBlock();
  ES_set_gemkor_body_density(own, 7850.002);
  importer_->CompareJtAndBodyDensities(own);
  const std::string log = SYSLOG_ask_contents();
  EXPECT_NE(log.find("QY body density is inconsistent with JT density:\n   JT density = 7850.000000 kg/m^3\n"
                     "   QY body density = 7850.002000 kg/m^3\n"),
            std::string::npos);
  // The body's density is taken over in the file's units: 7850.002 kg/m^3 divided by 1e9 is
  // 7.850002e-6 kg/mm^3. The tolerance of 1e-18 is far below the 2e-12 that separates it from the
  // old value.
  EXPECT_NEAR(importer_->AskJtDensity(), 7850.002e-9, 1e-18);
}

TEST_F(JtDensityTest, MaterialTakesTheDensityOfABodyThatDisagreedWithTheFile) {
  Attributes(7.85e-6, "kilograms", "ALU");
  importer_->SetCurrentUnits(UNITS_length_millimetre, Kora::Jt2qv::Importer::UnitsFromFile);
  const int own = MakeBlock();
  ES_set_gemkor_body_density(own, 2700.0);
  // The comparison has to come before the assignment, since it is what replaces the file's 7850 by
  // the body's 2700 inside the importer.
  importer_->CompareJtAndBodyDensities(own);
  const tag_t solid = Solid();
  importer_->AssignMaterialToBodies(1, &solid);
  EXPECT_NEAR(MaterialDensity(solid), 2700.0, 1e-6);
}

TEST_F(JtDensityTest, LoneSolidGetsAMaterialInTheFileUnitsWithAFreeName) {
  Attributes(7.85e-6, "kilograms", "STEEL");
  importer_->SetCurrentUnits(UNITS_length_millimetre, Kora::Jt2qv::Importer::UnitsFromFile);
  tag_t taken = NULL_TAG;
  // With both STEEL and STEEL_1 in use, the first free name is STEEL_2, which is looked up below.
  ASSERT_EQ(PHYS_MAT_create_material_with_density("STEEL", 1.0, &taken), 0);
  ASSERT_EQ(PHYS_MAT_create_material_with_density("STEEL_1", 1.0, &taken), 0);
  const tag_t solid = Solid();
  importer_->AssignMaterialToBodies(1, &solid);

  tag_t material = NULL_TAG;
  MATL_ask_material(solid, &material);
  ASSERT_NE(material, NULL_TAG);
  tag_t found = NULL_TAG;
  PHYS_MAT_locate_material("STEEL_2", &found);
  EXPECT_EQ(found, material);
  EXPECT_NEAR(MaterialDensity(solid), 7850.0, 1e-6);
  bool have_expression = false;
  for (tag_t e : EXP_ask_exps_of_part(part_)) {
    // The formula holds the file's number unconverted; the unit of the expression carries the
    // scale, so 7.85e-06 still reads back as 7850 kg/m^3 from the material.
    if (EXP_ask_formula(e) == UString("7.85e-06")) {
      have_expression = true;
      EXPECT_EQ(Kora::Part::Unit::GetName(EXP_ask_unit(e)), UString("KilogramPerCubicMilliMeter"));
    }
  }
  EXPECT_TRUE(have_expression);

  // The host's language names the unit types too: a translated name still finds its type.
  NAT_set_translation("KilogramPerCubicMilliMeter", "kg pro mm3");
  const tag_t translated = Solid();
  importer_->AssignMaterialToBodies(1, &translated);
  NAT_clear_translations();
  EXPECT_NEAR(MaterialDensity(translated), 7850.0, 1e-6);
}

TEST_F(JtDensityTest, MaterialIsLeftOutWhereItCannotBeRight) {
  // A material name without a density: the importer's placeholder density is no material's.
  importer_->AddPartAttributes({Desc(UString("CAD_MATERIAL_NAME"), Kora::Attr::String)},
                               {Attr::MakeString(UString("GUESS"))});
  importer_->SetCurrentUnits(UNITS_length_millimetre, Kora::Jt2qv::Importer::UnitsFromFile);
  const tag_t unknown = Solid();
  importer_->AssignMaterialToBodies(1, &unknown);
  EXPECT_EQ(MaterialDensity(unknown), -1.0);

  // Grams per cubic millimetre have no host unit: the value goes in kilograms per cubic metre.
  Attributes(7.85e-3, "grams", "ALU");
  importer_->SetCurrentUnits(UNITS_length_millimetre, Kora::Jt2qv::Importer::UnitsFromFile);
  const tag_t converted = Solid();
  // 7.85e-3 g/mm^3 is 7.85e-6 kg/mm^3, hence 7850 kg/m^3.
  importer_->AssignMaterialToBodies(1, &converted);
  EXPECT_NEAR(MaterialDensity(converted), 7850.0, 1e-6);
  bool in_si = false;
  for (tag_t e : EXP_ask_exps_of_part(part_)) {
    in_si = in_si || Kora::Part::Unit::GetName(EXP_ask_unit(e)) == UString("KilogramPerCubicMeter");
  }
  EXPECT_TRUE(in_si);

  const tag_t pair[2] = {Solid(), Solid()};
  // The importer has just made a material for a lone solid from the same attributes, so the body
  // count of 2 is what prevents one here.
  importer_->AssignMaterialToBodies(2, pair);
  EXPECT_EQ(MaterialDensity(pair[0]), -1.0);

  setenv("QKII_JT_DISABLE_ASSIGN_MATERIAL", "1", 1);
  const tag_t disabled = Solid();
  importer_->AssignMaterialToBodies(1, &disabled);
  EXPECT_EQ(MaterialDensity(disabled), -1.0);
  EXPECT_NE(SYSLOG_ask_contents().find("+++ Assignment of physical materials is disabled\n"), std::string::npos);

  importer_ = std::make_unique<Kora::Jt2qv::Importer>();
  importer_->Initialize(part_, UString("part.jt"), nullptr, false, false, false, 0);
  // A density of zero is refused outright; the -1.0 below proves that no material exists, not that
  // one with density 0 was made.
  Attributes(0.0, "kilograms", "VOID");
  const tag_t empty = Solid();
  importer_->AssignMaterialToBodies(1, &empty);
  EXPECT_EQ(MaterialDensity(empty), -1.0);
  EXPECT_NE(SYSLOG_ask_contents().find("+++ Did not attempt to create material with density <= 0.0\n"),
            std::string::npos);
}

}  // namespace
}  // namespace jt_geometry_test
