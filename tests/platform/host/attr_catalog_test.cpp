// Template value data kept with a part's templates, depositories, the catalogue file and the
// local-to-UTC conversion of dates.
#include <kora/attr_catalog.h>
#include <kora/undo.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

#include "om_test_support.h"

namespace omtest {
namespace {

namespace Attr = Kora::Attr;
using Kora::UString;

// Templates are written through a depository and read back by title and type, first from the
// part's own depository, where edits can be undone, and then from the catalogue's, which goes out
// to a file and comes in again. The catalogue's content is shared by the whole process and is
// emptied through a static Clear, so it has to be cleared between tests. The date test uses
// neither and changes only the process's time zone, which it puts back.
class AttrCatalog : public OmFixture {
 protected:
  // Without the Clear, a template left by one test would still be listed in the next, and the
  // expected list size of 1 would depend on the order of the tests.
  void TearDown() override {
    Attr::Catalog::Clear();
    OmFixture::TearDown();
  }
};

TEST_F(AttrCatalog, DetailsAreKeptWithThePartsTemplateAndUndone) {
  Attr::TemplateDescription d;
  d.title = UString("Finish");
  d.type = Attr::String;
  d.details.has_lower = true;
  // The texts hold an equals sign, a backslash and line breaks, so the details compare equal only
  // if such characters survive storage.
  d.details.lower.text = UString("a=b\\c");
  d.details.list.resize(2);
  d.details.list[0].text = UString("line\nbreak");
  d.details.list[1].text = UString("");
  d.details.note = UString("one\ntwo");
  d.details.access_keys = {Attr::ControlKeyValue_Part, Attr::ControlKeyValue_Objects};
  d.details.copy_on_object_copy = false;
  const auto depository = Attr::GetPartDescriptionDepository(part_);
  Attr::CreateDescription(d, *depository);
  Attr::TemplateDescription found;
  ASSERT_TRUE(Attr::GetDesc(*depository, UString("FINISH"), Attr::String, &found));
  EXPECT_EQ(found.details, d.details);

  const int mark = UNDO_QK_set_mark(UNDO_QK_visible, "t");
  Attr::TemplateDescription edited = d;
  edited.details.note = UString("changed");
  // The description as found says which template to edit, and the last argument gives its new
  // content.
  Attr::EditDescription(*depository, found, edited);
  ASSERT_EQ(UNDO_QK_undo_to_mark(mark), 0);
  ASSERT_TRUE(Attr::GetDesc(*depository, UString("Finish"), Attr::AnyType, &found));
  EXPECT_EQ(found.details.note, UString("one\ntwo"));

  // Hidden and data-management filters of the look-up by title.
  d.details.hidden = true;
  // Creating a template with a title and type already present replaces it: the look-up that admits
  // hidden ones finds 1, not 2.
  Attr::CreateDescription(d, *depository);
  EXPECT_TRUE(Attr::FindDescriptions(*depository, UString("Finish"), false, false).empty());
  // The third argument admits hidden templates. The fourth asks for those of data management, and
  // as this is not one, the last look-up is empty.
  EXPECT_EQ(Attr::FindDescriptions(*depository, UString("Finish"), true, false).size(), 1u);
  EXPECT_TRUE(Attr::FindDescriptions(*depository, UString("Finish"), true, true).empty());
}

TEST_F(AttrCatalog, CatalogueFileRoundTripAndRefusals) {
  Attr::TemplateDescription d;
  d.title = UString("Grade");
  d.type = Attr::Integer;
  // The ampersand has to be escaped in XML and turned back on import for the categories to match.
  d.category = UString("Q & A");
  d.details.default_value.integer = -4;
  d.details.has_upper = true;
  d.details.upper.integer = 10;
  Attr::Catalog catalogue;
  Attr::CreateDescription(d, catalogue.GetAttributeDescriptionDepository());
  // The process id keeps test runs going on at the same time from writing to each other's file.
  const std::string path = "/tmp/attr_catalog_test_" + std::to_string(getpid()) + ".xml";
  ASSERT_EQ(catalogue.ExportToFile(UString(path)), 0);
  // Emptied first, so that what is found after the import can only have come from the file.
  Attr::Catalog::Clear();
  ASSERT_EQ(catalogue.ImportFromFile(UString(path)), 0);
  Attr::TemplateDescription back;
  ASSERT_TRUE(Attr::GetDesc(catalogue.GetAttributeDescriptionDepository(), UString("Grade"), Attr::Integer, &back));
  EXPECT_EQ(back.category, d.category);
  EXPECT_EQ(back.details, d.details);

  // Another document leaves the catalogue as it was.
  { std::ofstream(path) << "<Other/>"; }
  EXPECT_EQ(catalogue.ImportFromFile(UString(path)), ATTR_ERR_CATALOG_READ);
  EXPECT_EQ(catalogue.GetAttributeDescriptionDepository().List().size(), 1u);
  std::remove(path.c_str());
  EXPECT_EQ(catalogue.ExportToFile(UString("/nonexistent-dir/x.xml")), ATTR_ERR_CATALOG_WRITE);
}

TEST_F(AttrCatalog, LocalToUTC) {
  EXPECT_TRUE(DATE_is_null_date(Kora::System::Time::LocalToUTC(null_date)));
  const char* kept = std::getenv("TZ");
  // The value is copied because the pointer from getenv may no longer be valid after setenv.
  const std::string old = kept != nullptr ? kept : "";
  // A POSIX offset is what is added to local time to give UTC: 23:00 plus 2 hours is 01:00 on the
  // next day, which here carries into the day, the month and the year.
  setenv("TZ", "UTC+2", 1);  // two hours behind UTC
  tzset();
  date_s local;  // 31 December 2024, 23:00 (months count from 0)
  local.year = 2024;
  local.month = 11;
  local.day = 31;
  local.hour = 23;
  const date_s utc = Kora::System::Time::LocalToUTC(local);
  // The zone is restored before the expectations, and a variable that was not set is removed
  // rather than set to an empty text.
  if (kept != nullptr) {
    setenv("TZ", old.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
  EXPECT_EQ(utc.year, 2025);
  EXPECT_EQ(utc.month, 0);  // January
  EXPECT_EQ(utc.day, 1);
  EXPECT_EQ(utc.hour, 1);
}

}  // namespace
}  // namespace omtest
