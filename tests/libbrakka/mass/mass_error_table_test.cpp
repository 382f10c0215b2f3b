// The mass error table: every code of 4515001 to 4515016 decodes to its text once registered,
// codes around the table find no row, and a second registration changes nothing.
#include <gtest/gtest.h>
#include <kora/error.h>
#include <mass_error.h>

#include <string>

#include "mass_regime.h"

namespace {

TEST(MassErrorTable, DecodesEveryCodeOfTheRange) {
  mass_test::InFreshProcess([] {
    EXPECT_EQ(ERROR_decode(MASS_ERR_MASS_IS_ZERO), "Unknown error code 4515001") << "not registered yet";
    Kora::Mass::Error::InitializeErrorCodes();
    const char* const texts[] = {
        "Mass is zero.",
        "Density is zero.",
        "Volume is zero.",
        "Area is zero.",
        "Mass is negative.",
        "Density is negative.",
        "Volume is negative.",
        "Area is negative.",
        "Input is not a number.",
        "The maximum limit is less than minimum limit.",
        "The xml file is invalid for mass properties import.",
        "Need to assert center of mass.",
        "The type of assignment is out of range.",
        "Can not find expression.",
        "Expression is still in use.",
        "Values of Entire Part and Empty will be ignored in the following customer default:\n"
        "Gateway -> Materials/Mass -> Miscellaneous -> Mass Properties Reference Sets -> User Defined Reference "
        "Sets",
    };
    for (int i = 0; i < 16; ++i) EXPECT_EQ(ERROR_decode(4515001 + i), texts[i]) << 4515001 + i;
    EXPECT_EQ(ERROR_decode(4515000), "Unknown error code 4515000");
    EXPECT_EQ(ERROR_decode(4515017), "Unknown error code 4515017");
  });
}

TEST(MassErrorTable, ASecondInitialisationKeepsTheTable) {
  mass_test::InFreshProcess([] {
    Kora::Mass::Error::InitializeErrorCodes();
    // Another table registered for the range afterwards stays: the mass table is not registered again.
    static const ERROR_message_s other[] = {{4515001, "other"}, {0, nullptr}};
    ERROR_register_decoder_fn(MASS_ERR_BASE, MASS_ERR_SPAN, ERROR_decode_in_table, other);
    Kora::Mass::Error::InitializeErrorCodes();
    EXPECT_EQ(ERROR_decode(4515001), "other");
  });
}

}  // namespace
