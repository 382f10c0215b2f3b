// The automation result codes: the order of the output checks and the host's texts of the codes.
#include <gtest/gtest.h>
#include <ja_result_codes.h>
#include <kora/error.h>
#include <kora/tag.h>

#include <string>

namespace {

using namespace Kora::Automation;

TEST(ResultCodes, TheCountOutputIsCheckedBeforeTheArray) {
  struct Case {
    bool count;
    bool array;
    int status;
  };
  const Case cases[] = {{false, true, JA_ERR_NULL_COUNT_OUTPUT},
                        {true, false, JA_ERR_NULL_ARRAY_OUTPUT},
                        {false, false, JA_ERR_NULL_COUNT_OUTPUT},
                        {true, true, 0}};
  for (const Case& c : cases) {
    int count = 7;
    tag_t stale = 3;
    tag_t* array = &stale;
    EXPECT_EQ(CheckArrayOutputs(c.count ? &count : nullptr, c.array ? &array : nullptr), c.status);
    // Outputs are emptied only once both can be written.
    EXPECT_EQ(count, c.status == 0 ? 0 : 7);
    EXPECT_EQ(array, c.status == 0 ? nullptr : &stale);
  }
}

TEST(ResultCodes, EveryCodeHasTheHostsTextAndARaisedOneCarriesIt) {
  for (int code : {JA_ERR_NOT_WORK_PART, JA_ERR_MISSING_OBJECT, JA_ERR_NULL_COUNT_OUTPUT, JA_ERR_NULL_ARRAY_OUTPUT,
                   JA_ERR_NOT_DISPLAYED_PART, JA_ERR_NULL_POINTER, JA_ERR_STALE_REFERENCE, JA_ERR_NOT_FOUND,
                   JA_ERR_COLLECTION_CHANGED, JA_ERR_WRONG_KIND, JA_ERR_INDEX_OUT_OF_RANGE, JA_ERR_UNKNOWN_ENUM_VALUE,
                   JA_ERR_NOT_WORKSET, JA_ERR_PART_NOT_DISPLAYED, JA_ERR_BAD_JOURNAL_LANGUAGE}) {
    EXPECT_EQ(ERROR_decode(code).find("Unknown error code"), std::string::npos) << code;
  }
  try {
    ERROR_raise_(__FILE__, __LINE__, JA_ERR_NOT_WORKSET);
    FAIL();
  } catch (const Kora::Error::Exception& error) {
    EXPECT_EQ(error.askCode(), JA_ERR_NOT_WORKSET);
    EXPECT_EQ(error.askMessage(), "The part is not a workset");
  }
}

}  // namespace
