// Full prints of objects: identity and every attribute with its value in the system log.
#include <kora/om_print.h>
#include <kora/syslog.h>
#include <support/records_fixture.h>

#include <string>

namespace records_test {
namespace {

class OmPrintTest : public RecordsFixture {};

TEST_F(OmPrintTest, PrintsTheObjectAndEachAttribute) {
  const tag_t entity = NewEntity(part_);
  // Each print starts from an emptied log, so a match below can only come from that print and not
  // from an earlier one.
  SYSLOG_clear();
  OM_error_print_object_in_full(TAG_ask_pointer_of_tag(entity));
  const std::string log = SYSLOG_ask_contents();
  // The pattern runs on to the newline, so an owner whose number merely begins with 0 would not
  // match.
  EXPECT_NE(log.find("Object " + std::to_string(entity) + " of class Kora::RecordsTestEntity, part " +
                     std::to_string(part_) + ", owner 0\n"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("  entity_type: " + std::to_string(kTestEntityType) + "\n"), std::string::npos) << log;
  EXPECT_NE(log.find("  entity_subtype: 0\n"), std::string::npos) << log;

  SYSLOG_clear();
  OM_error_print_object_in_full(TAG_ask_pointer_of_tag(part_));
  const std::string part_log = SYSLOG_ask_contents();
  // String values are printed in double quotes, unlike the bare numbers above.
  EXPECT_NE(part_log.find("  name: \"" + std::string(PART_ask_name(part_)) + "\"\n"), std::string::npos) << part_log;
  EXPECT_NE(part_log.find("  units: 0\n"), std::string::npos) << part_log;

  SYSLOG_clear();
  // A null pointer is reported in the log; an exception here would fail the test.
  OM_error_print_object_in_full(nullptr);
  EXPECT_NE(SYSLOG_ask_contents().find("not a live object"), std::string::npos);
}

}  // namespace
}  // namespace records_test
