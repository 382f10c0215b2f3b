// Attributes read from texts (title, type name, value) and the file layer's test of characters.
#include <gtest/gtest.h>
#include <kora/attr_text.h>
#include <kora/cfi_characters.h>

namespace {

using Kora::UString;
namespace Attr = Kora::Attr;

TEST(AttrTextTest, TypeNamesAndValuesReadIntoAttributes) {
  struct Case {
    const char* type;
    const char* value;
    int expected_type;  // 0: refused
  };
  const Case cases[] = {
      {"", "plain", Attr::String},       {"String", "x", Attr::String},     {"integer", "-12", Attr::Integer},
      {"INT", "12x", 0},                 {"int", "99999999999", 0},         {"real", "1.5e3", Attr::Number},
      {"double", "inf", 0},              {"number", "", 0},                 {"boolean", "TRUE", Attr::Boolean},
      {"logical", "0", Attr::Boolean},   {"bool", "yes", 0},                {"date", "2020-01-01", Attr::Date},
      {"colour", "red", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.value);
    Attr::Desc desc;
    Attr::Attr attr;
    const bool read = Attr::TextToAttr(UString("T"), UString(c.type), UString(c.value), &desc, &attr);
    EXPECT_EQ(read, c.expected_type != 0);
    if (!read) continue;
    EXPECT_EQ(desc.GetType(), c.expected_type);
    EXPECT_EQ(attr.GetType(), c.expected_type);
    EXPECT_STREQ(desc.GetTitle().utf8_str(), "T");
  }
  Attr::Desc desc;
  Attr::Attr attr;
  ASSERT_TRUE(Attr::TextToAttr(UString("N"), UString("real"), UString("2.25"), &desc, &attr));
  EXPECT_DOUBLE_EQ(attr.GetNumber(), 2.25);
  ASSERT_TRUE(Attr::TextToAttr(UString("B"), UString("boolean"), UString("false"), &desc, &attr));
  EXPECT_FALSE(attr.GetBoolean());
  EXPECT_FALSE(Attr::TextToAttr(UString(""), UString("string"), UString("x"), &desc, &attr));
}

TEST(AttrTextTest, FileNameCharacters) {
  for (char c : {'a', 'Z', '0', '#', '%', '&', ';', ' ', '\xc3'}) EXPECT_EQ(CFI_ask_character_valid(c), CFI_CHARACTER_VALID) << c;
  for (char c : {'/', '\\', ':', '*', '?', '"', '<', '>', '|', '\n', '\0'}) {
    EXPECT_EQ(CFI_ask_character_valid(c), CFI_CHARACTER_INVALID) << static_cast<int>(c);
  }
}

}  // namespace
