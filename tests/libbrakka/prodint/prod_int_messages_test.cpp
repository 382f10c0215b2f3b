// The product-interface message table and the list of offending names with its combined message.
#include <gtest/gtest.h>
#include <kora/error.h>
#include <kora/sm.h>
#include <prod_int_messages.h>

#include <string>

namespace {

// Checks the texts behind the product-interface error codes and the list that gathers names until
// one combined message is asked for. Registering the table is what makes its codes known to the
// general error decoder, so it comes before any decoding. Names are copied into a list structure
// that starts with zero counts and a null array, and asking for the combined message writes the
// text and empties the list in the same call.
TEST(ProdIntMessages, EveryCodeOfTheTableDecodesOnceRegistered) {
  const char* const texts[] = {
      "Only expressions that are in the product interface may be referenced in this part.",
      "You chose to reference only expressions that are in the product interface in this part.",
      "The link will not be created.",
      "An error was encountered while parsing the expression.",
      "An error occurred while querying relations.",
      "Product interface is not allowed in workset and subset.",
      "Cannot convert legacy Product interface object because the geometry is not alive.",
      "Cannot convert the type of Product interface object because the geometry type has changed.",
      "Product interface is not allowed in Override Part.",
      "Cannot create or edit a product interface when a sketch is active.",
      "Cannot create or edit a product interface when a part module is active.",
      "Cannot create or edit a product interface when a subdivision body is active.",
      "The units of the part have no known length in metres.",
  };
  PROD_INT_register_error_table();
  PROD_INT_register_error_table();  // a second registration is harmless
  // The codes follow each other from the base without gaps, so i is both the offset of a code and
  // the index of its text.
  for (int i = 0; i < 13; ++i) {
    // The first code of the range is a message of its own, decoded like the rest.
    EXPECT_EQ(ERROR_decode(PROD_INT_ERR_BASE + i), texts[i]) << PROD_INT_ERR_BASE + i;
    Kora::UString message;
    PROD_INT_ask_error_message(&message, PROD_INT_ERR_BASE + i);
    EXPECT_EQ(message.str(), texts[i]);
  }
  EXPECT_EQ(ERROR_decode(3780013), "Unknown error code 3780013");
  // The string starts with text so that an empty result shows the call cleared it. For the same
  // unknown code the general decoder gives a placeholder text instead.
  Kora::UString none("x");
  PROD_INT_ask_error_message(&none, 3780013);
  EXPECT_TRUE(none.empty());

  const ERROR_message_s* table = PROD_INT_ask_error_table();
  // The table carries no row count; a scan has to stop at the row whose code is 0, which has no
  // text.
  int rows = 0;
  while (table[rows].code != 0) ++rows;
  EXPECT_EQ(rows, 13);
  EXPECT_EQ(table[rows].text, nullptr);
}

TEST(ProdIntMessages, TheReferenceListKeepsEachNameOnceAndGrowsByTen) {
  PROD_INT_interpart_reference_list list{0, 0, nullptr};
  // A null name or a null list is passed over, leaving the count at 0.
  PROD_INT_add_interpart_reference_message(nullptr, &list);
  PROD_INT_add_interpart_reference_message("a", nullptr);
  EXPECT_EQ(list.count, 0);
  char given[] = "p0";
  PROD_INT_add_interpart_reference_message(given, &list);
  given[1] = 'X';  // the list holds its own copy
  PROD_INT_add_interpart_reference_message("p0", &list);
  EXPECT_EQ(list.count, 1);
  EXPECT_EQ(list.capacity, 10);
  // Ten more names join "p0". The eleventh no longer fits the first room of 10, so the capacity
  // goes to 20.
  for (int i = 1; i < 11; ++i) PROD_INT_add_interpart_reference_message(("p" + std::to_string(i)).c_str(), &list);
  EXPECT_EQ(list.count, 11);
  EXPECT_EQ(list.capacity, 20);
  int count = 0;
  char** names = nullptr;
  PROD_INT_ask_interpart_reference_messages(&list, &count, &names);
  EXPECT_EQ(count, 11);
  // The answer is the list's own array and not a copy, so it must not be used once the list is
  // cleared.
  EXPECT_EQ(names, list.names);
  EXPECT_STREQ(names[0], "p0");
  EXPECT_STREQ(names[10], "p10");
  EXPECT_EQ(names[11], nullptr) << "new room is cleared";
  PROD_INT_clear_interpart_reference_message(&list);
  EXPECT_EQ(list.count, 0);
  EXPECT_EQ(list.names, nullptr);
  PROD_INT_clear_interpart_reference_message(nullptr);
}

TEST(ProdIntMessages, TheCombinedMessageGivesThreeNamesToALineAndEmptiesTheList) {
  struct Case {
    int names;
    const char* expected;
  };
  const char* const header = "You have chosen the following objects that are not product interfaces:";
  const Case cases[] = {
      {0, ""},
      {1, "\n    n0."},
      {3, "\n    n0, n1, n2."},
      {4, "\n    n0, n1, n2,\n    n3."},
  };
  for (const Case& c : cases) {
    PROD_INT_interpart_reference_list list{0, 0, nullptr};
    for (int i = 0; i < c.names; ++i) PROD_INT_add_interpart_reference_message(("n" + std::to_string(i)).c_str(), &list);
    Kora::UString message("stale");
    PROD_INT_ask_interpart_reference_message(&message, &list);
    // An empty list gives no header either. With four names, n2 ends its line with a comma, n3
    // starts a new indented line, and only the last name takes the full stop.
    const std::string expected = c.names == 0 ? "" : header + std::string(c.expected);
    EXPECT_EQ(message.str(), expected) << c.names;
    EXPECT_EQ(list.count, 0);
    EXPECT_EQ(list.names, nullptr);
  }
}

}  // namespace
