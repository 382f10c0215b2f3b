// The host error system: codes, messages, source places, message tables.
#include <kora/error.h>
#include <kora/syslog.h>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Follows errors from the raise to their text: exceptions carry code, message and source places,
// conversion wraps standard exceptions, and tables turn codes into messages. The checking level
// and the system log are global, so their tests restore or clear them. The row with a null message
// closes the table, as no length is passed with it.
const ERROR_message_s kTable[] = {{7001, "first %s"}, {7002, "second"}, {0, nullptr}};

TEST(Error, RaiseCarriesCodeMessageAndPlace) {
  try {
    ERROR_raise("file.cpp", 12, 7001, "value %d", 42);
    FAIL();
  } catch (const Kora::Error::Exception& e) {
    EXPECT_EQ(e.askCode(), 7001);
    EXPECT_EQ(e.askMessage(), "value 42");
    ASSERT_EQ(e.askSourcePlaces().size(), 1u);
    EXPECT_EQ(e.askSourcePlaces()[0].file, "file.cpp");
    EXPECT_EQ(e.askSourcePlaces()[0].line, 12);
  }
}

TEST(Error, SevereConvertKeepsHostErrorsAndWrapsOthers) {
  Kora::Error::Exception host(99, "host");
  host.AddSourcePlace("a.cpp", 1);
  Kora::Error::Severe s = Kora::Error::Severe::Convert(host);
  EXPECT_EQ(s.askCode(), 99);
  EXPECT_EQ(s.askSourcePlaces().size(), 1u);

  Kora::Error::Severe w = Kora::Error::Severe::Convert(std::runtime_error("boom"));
  EXPECT_EQ(w.askCode(), ERROR_CODE_STANDARD_EXCEPTION);
  EXPECT_STREQ(w.what(), "boom");
}

TEST(Error, RethrowKeepsDynamicType) {
  Kora::Error::Severe s(5, "x");
  const Kora::Error::Exception& base = s;
  // The reference has the base type, so a plain throw of it would slice the object to Exception.
  EXPECT_THROW(base.Rethrow(), Kora::Error::Severe);
}

TEST(Error, TablesDecodeByRange) {
  // The second number is a count: the range starts at 7000 and spans 5000 codes. 7003 falls inside
  // it but has no row, and 13000 lies beyond it; both get the same fallback text.
  ERROR_register_decoder_fn(7000, 5000, ERROR_decode_in_table, kTable);
  EXPECT_EQ(ERROR_decode(7002), "second");
  EXPECT_EQ(ERROR_decode(7003), "Unknown error code 7003");
  EXPECT_EQ(ERROR_decode(13000), "Unknown error code 13000");
}

TEST(Error, AssertionsOnlyWithCheckingLevel) {
  int saved = MACH__checking_level;
  MACH__checking_level = 0;
  EXPECT_NO_THROW(KORA_ASSERT(1 == 2));
  MACH__checking_level = 1;
  EXPECT_THROW(KORA_ASSERT(1 == 2), Kora::Error::Severe);
  MACH__checking_level = saved;
}

TEST(Error, NoteAndLprintfGoToSystemLog) {
  SYSLOG_clear();
  ERROR_lprintf("raw %d", 1);
  ERROR_note("n.cpp", 3, "noted");
  // ERROR_lprintf adds no newline, so the note follows "raw 1" directly.
  EXPECT_EQ(SYSLOG_ask_contents(), "raw 1Note from n.cpp:3: noted\n");
}

}  // namespace
