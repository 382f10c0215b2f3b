// The JT standard-part data: the site's CSV file read once on good and bad rows, a file that
// cannot be read, and the attributes a new JT part gets from it in place of a template part.
#include <jt_standard_part.h>
#include <kora/attr.h>
#include <kora/error.h>
#include <kora/part.h>
#include <kora/part_files.h>
#include <kora/part_foreign.h>
#include <kora/part_foreign_types.h>
#include <kora/pman_visibility.h>
#include <kora/syslog.h>
#include <kora/assy_preferences.h>

#include <fstream>
#include <string>

#include "jt/standard/jt_standard_part_internal.h"
#include "jt_fixture.h"

namespace jt_test {
namespace {

namespace Part = Kora::Part;

class JtStandardPartTest : public JtTest {
 protected:
  void SetUp() override {
    JtTest::SetUp();
    Part::ForeignJt::ResetStandardPartData();
    unsetenv(kVariable);
  }
  void TearDown() override {
    unsetenv(kVariable);
    Part::ForeignJt::ResetStandardPartData();
    PART_reset_foreign_file_types();
    PMAN_reset_visibility_cbs();
    ASSY__reset_preferences();
    JtTest::TearDown();
  }
  // The site's file with the lines given after a header, named by the variable.
  std::string UseFile(const std::string& lines) {
    const std::string path = dir_ + "/standard.csv";
    std::ofstream(path) << "Type,Name,Value,Category,Locked\n" << lines;
    setenv(kVariable, path.c_str(), 1);
    return path;
  }
  static constexpr const char* kVariable = "QKII_JT_READ_STANDARD_PART_ATTRIBUTES";
};

TEST_F(JtStandardPartTest, RowsGiveAttributesAndPropertiesAndBadRowsAreReportedAndLeftOut) {
  EXPECT_FALSE(Part::IsJtStandardPartDataEnabled());
  EXPECT_EQ(Part::GetJtStandardPartData(), nullptr);

  const std::string file = UseFile(
      "Type:=Attribute,Attribute Name:=Material,Attribute Value:=Steel,Category:=NA,Locked:=Yes\n"
      "Type:=Attribute,Category:=Fasteners,Attribute Name:=Finish,Locked:=yes\n"
      "Type:=Attribute,Attribute Name:=Owner,Colour:=red,Locked:=Yes please\r\n"
      "Type:=Property,Enforce Piece Part:=No\n"
      "Type:=Property,Other:=Yes\n"
      "Type:=Gadget,Attribute Name:=Lost\n"
      "Attribute Name:=no separator in the first field,Type\n"
      "\n"
      "Kind:=Attribute,Attribute Value:=a:=b\n"
      // A trailing comma leaves an empty field, and a field without ":=" is passed over: the rest
      // of the line counts.
      "Type:=Attribute,Attribute Name:=Coating,Attribute Value:=Zinc,\n"
      "Type:=Attribute,Attribute Name:=Grade,stray,Locked:=Yes\n"
      "Type:=Property\n"
      // Longer than a line the reader takes: left out, but not without a report.
      "Type:=Attribute,Attribute Name:=Long,Attribute Value:=" + std::string(9000, 'x') +
      "\n"
      "Type:=Attribute,Attribute Name:=After\n");
  const int assertions = ERROR_ask_reported_assertions();
  Part::EstablishJtStandardPartData();
  const Part::JtStandardPartData* data = Part::GetJtStandardPartData();
  ASSERT_NE(data, nullptr);
  EXPECT_FALSE(data->enforce_piece_part);
  // Reported, with reading going on: the unknown key, the two lines of no known kind, the stray
  // field, the property without its field and the over-long line.
  EXPECT_EQ(ERROR_ask_reported_assertions() - assertions, 6);
  struct Expected {
    const char* name;
    const char* value;
    const char* category;
    bool locked;
  };
  const Expected expected[] = {
      {"Material", "Steel", "", true},
      {"Finish", "", "Fasteners", false},
      {"Owner", "", "", true},
      {"", "a:=b", "", false},
      {"Coating", "Zinc", "", false},
      {"Grade", "", "", true},
      {"After", "", "", false},
  };
  ASSERT_EQ(data->attributes.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    const Part::JtStandardPartAttribute& got = data->attributes[i];
    EXPECT_STREQ(got.name.utf8_str(), expected[i].name);
    EXPECT_STREQ(got.value.utf8_str(), expected[i].value);
    EXPECT_STREQ(got.category.utf8_str(), expected[i].category);
    EXPECT_EQ(got.locked, expected[i].locked);
  }

  // The file is read once: a changed file changes nothing.
  std::ofstream(file) << "header\nType:=Property,Enforce Piece Part:=Yes\n";
  Part::EstablishJtStandardPartData();
  EXPECT_FALSE(Part::GetJtStandardPartData()->enforce_piece_part);
  EXPECT_EQ(Part::GetJtStandardPartData()->attributes.size(), std::size(expected));
}

TEST_F(JtStandardPartTest, AHeaderAloneGivesNothingAndAnEnforcingPropertyIsKept) {
  UseFile("");
  Part::EstablishJtStandardPartData();
  ASSERT_NE(Part::GetJtStandardPartData(), nullptr);
  EXPECT_TRUE(Part::GetJtStandardPartData()->attributes.empty());
  EXPECT_FALSE(Part::GetJtStandardPartData()->enforce_piece_part);

  // Only the second field of a property is read: whatever follows it leaves it standing.
  for (const char* line : {"Type:=Property,Enforce Piece Part:=Yes\n", "Type:=Property,Enforce Piece Part:=Yes,\n",
                           "Type:=Property,Enforce Piece Part:=Yes,stray\n"}) {
    SCOPED_TRACE(line);
    Part::ForeignJt::ResetStandardPartData();
    UseFile(line);
    const int assertions = ERROR_ask_reported_assertions();
    Part::EstablishJtStandardPartData();
    EXPECT_TRUE(Part::GetJtStandardPartData()->enforce_piece_part);
    EXPECT_EQ(ERROR_ask_reported_assertions(), assertions);
  }
}

TEST_F(JtStandardPartTest, AFileThatCannotBeReadRaisesOnceAndLeavesTheDataEmpty) {
  setenv(kVariable, (dir_ + "/missing.csv").c_str(), 1);
  try {
    Part::EstablishJtStandardPartData();
    ADD_FAILURE() << "the missing file was not reported";
  } catch (const Kora::Error::Exception& e) {
    EXPECT_EQ(e.askCode(), Part::JT_STANDARD_PART_ERR_UNREADABLE);
  }
  EXPECT_NO_THROW(Part::EstablishJtStandardPartData());
  ASSERT_NE(Part::GetJtStandardPartData(), nullptr);
  EXPECT_TRUE(Part::GetJtStandardPartData()->attributes.empty());
}

TEST_F(JtStandardPartTest, ANewJtPartGetsTheDataInPlaceOfTheTemplatePart) {
  UseFile(
      "Type:=Attribute,Attribute Name:=Material,Attribute Value:=Steel,Category:=Site,Locked:=Yes\n"
      "Type:=Property,Enforce Piece Part:=Yes\n");
  // A template part that would give the part an attribute of its own.
  const std::string template_file = dir_ + "/template.prt";
  Kora::Attr::SetUserAttribute(part_, Kora::Attr::Desc(Kora::UString("FROM_TEMPLATE"), Kora::Attr::String),
                               Kora::Attr::Attr::MakeString(Kora::UString("yes")));
  ASSERT_EQ(PART_save_as(part_, template_file.c_str()), 0);
  Part::SetJtTemplateFile(PART_units_metric, template_file.c_str());
  Part::SetJtTemplateFile(PART_units_inches, template_file.c_str());
  PART_register_jt_file_type();

  const std::string jt = WriteJt("bolt.jt", kTwoBodies);
  QF_PART_load_status_s status;
  const tag_t part = PART_foreign_jt_create_qv_part((dir_ + "/bolt_jt.prt").c_str(), jt.c_str(), &status, nullptr, 0);
  ASSERT_NE(part, NULL_TAG);
  EXPECT_TRUE(status.entries.empty());
  const Kora::Attr::Desc material(Kora::UString("Site"), Kora::UString("Material"), Kora::Attr::String);
  Kora::Attr::Attr value;
  ASSERT_TRUE(Kora::Attr::GetUserAttribute(part, material, &value));
  EXPECT_STREQ(value.GetString().utf8_str(), "Steel");
  EXPECT_TRUE(Kora::Attr::IsUserAttributeLocked(part, material));
  EXPECT_TRUE(PART_ask_enforce_piece_part(part));
  EXPECT_FALSE(Kora::Attr::GetUserAttribute(
      part, Kora::Attr::Desc(Kora::UString("FROM_TEMPLATE"), Kora::Attr::String), &value));
  // The site is told once that the file wins over the template part.
  EXPECT_EQ(Count(SYSLOG_ask_contents(), "QKII_JT_READ_STANDARD_PART_ATTRIBUTES takes precedence"), 1);
  Part::SetJtTemplateFile(PART_units_metric, nullptr);
  Part::SetJtTemplateFile(PART_units_inches, nullptr);
}

}  // namespace
}  // namespace jt_test
