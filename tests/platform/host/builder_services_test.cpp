// Host services the builders rely on: system expressions made by their formula with every error
// answered as a code, the update that ends an operation, and texts of the locale encoding.
#include <kora/error.h>
#include <kora/exp.h>
#include <kora/update_log.h>
#include <kora/ustring.h>

#include "mass_host_support.h"

namespace masstest {
namespace {

namespace Unit = Kora::Part::Unit;

class BuilderServicesTest : public MassHostFixture {};

TEST_F(BuilderServicesTest, SystemExpressionsTakeTheNextFreeNameAndAnswerErrorsAsCodes) {
  const Unit::TypeRef kg = Unit::GetTypeWithName(part_, "Kilogram");
  EXP_create_number_expression(part_, "p1=7", kg);
  tag_t first = NULL_TAG, second = NULL_TAG, third = NULL_TAG;
  ASSERT_EQ(EXP_create_sys_exp_with_units_all_errors(part_, "0", kg, &first), 0);
  ASSERT_EQ(EXP_create_sys_exp_with_units_all_errors(part_, "2.5", kg, &second), 0);
  ASSERT_EQ(EXP_create_sys_exp_with_units_all_errors(part_, "p0+1", kg, &third), 0);
  EXPECT_EQ(EXP_generic_ask_exp_of_var(part_, "p0"), first);
  EXPECT_EQ(EXP_generic_ask_exp_of_var(part_, "p2"), second) << "p1 was taken";
  EXPECT_EQ(EXP_generic_ask_exp_of_var(part_, "p3"), third);
  EXPECT_EQ(EXP_ask_unit(second), kg);
  double value = 0;
  ASSERT_EQ(EXP_kf_ask_value_of_exp(third, &value), 0);
  EXPECT_DOUBLE_EQ(value, 1.0);

  tag_t failed = 99;
  EXPECT_EQ(EXP_create_sys_exp_with_units_all_errors(part_, "1+", kg, &failed), EXP_ERR_BAD_FORMULA);
  EXPECT_EQ(failed, NULL_TAG);
  EXPECT_EQ(EXP_create_sys_exp_with_units_all_errors(part_, "nowhere*2", kg, &failed), EXP_ERR_UNKNOWN_NAME);
  EXPECT_EQ(EXP_create_sys_exp_with_units_all_errors(NULL_TAG, "0", kg, &failed), PART_ERR_NOT_A_PART);
  EXPECT_EQ(EXP_generic_ask_exp_of_var(part_, "p4"), NULL_TAG) << "a refused formula makes nothing";
}

TEST_F(BuilderServicesTest, TheUpdateCountsItsRunsAndProcessesTheLogs) {
  tag_t doomed = NULL_TAG;
  ASSERT_EQ(EXP_create_sys_exp_with_units_all_errors(part_, "0", {}, &doomed), 0);
  const int before = UPDATE_ask_n_updates();
  UPDATE_log_object_to_delete(doomed);
  EXPECT_EQ(UPDATE_do_update(), 0);
  EXPECT_EQ(UPDATE_ask_n_updates(), before + 1);
  EXPECT_EQ(TAG_ask_pointer_of_tag(doomed), nullptr) << "what was logged for deletion is gone";
  EXPECT_TRUE(UPDATE_ask_objects_to_delete().empty());
  UPDATE_do_update();
  EXPECT_EQ(UPDATE_ask_n_updates(), before + 2);
}

TEST(BuilderServicesText, LocaleTextsBecomeUtf8) {
  // The test process runs in the "C" locale, whose code set is not UTF-8: bytes are ISO-8859-1.
  EXPECT_EQ(Kora::UString::from_locale("plain/bracket.xml").str(), "plain/bracket.xml");
  EXPECT_EQ(Kora::UString::from_locale("caf\xE9.xml").str(), "caf\xC3\xA9.xml");
  EXPECT_EQ(Kora::UString::from_locale("\xFF").str(), "\xC3\xBF");
  EXPECT_TRUE(Kora::UString::from_locale(nullptr).empty());
}

TEST(BuilderServicesText, Utf8TextsBecomeLocaleTextsOrAreRefused) {
  // "C" locale: one ISO-8859-1 byte per character; U+20AC and a cut sequence have none.
  std::string out = "kept";
  EXPECT_FALSE(Kora::UString("10 \xE2\x82\xAC").to_locale(&out));
  EXPECT_EQ(out, "kept") << "a refused text leaves the output alone";
  ASSERT_TRUE(Kora::UString("Gr\xC3\xBCn").to_locale(&out));
  EXPECT_EQ(out, "Gr\xFCn");
  EXPECT_EQ(Kora::UString::from_locale(out.c_str()).str(), "Gr\xC3\xBCn");
  ASSERT_TRUE(Kora::UString("10 \xE2\x82\xAC, cut \xC3").to_locale(&out, '?'));
  EXPECT_EQ(out, "10 ?, cut ?") << "one replacement per character";
}

}  // namespace
}  // namespace masstest
