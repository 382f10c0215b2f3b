// The message table of the mass error codes (4515001 to 4515016), localised once and registered
// with the host error system for the range from 4515000.
#include <kora/error.h>
#include <kora/l10n.h>
#include <kora/ustring.h>
#include <mass_error.h>

#include <array>
#include <mutex>

namespace Kora::Mass::Error {
namespace {

// Each row pairs a localisation key with its fallback English text, and a row's position alone
// fixes its error code. The first InitializeErrorCodes call turns the rows into localised strings,
// builds a table of codes and pointers into those strings, and hands that table to the host's
// decoder.
struct Row {
  const char* key;
  const char* default_text;
};

// In code order from 4515001.
const Row kRows[] = {
    {"MASS_IS_ZERO_error", "Mass is zero."},
    {"DENSITY_IS_ZERO_error", "Density is zero."},
    {"VOLUME_IS_ZERO_error", "Volume is zero."},
    {"AREA_IS_ZERO_error", "Area is zero."},
    {"MASS_IS_NAGATIVE_error", "Mass is negative."},
    {"DENSITY_IS_NAGATIVE_error", "Density is negative."},
    {"VOLUME_IS_NAGATIVE_error", "Volume is negative."},
    {"AREA_IS_NAGATIVE_error", "Area is negative."},
    {"INPUT_IS_NOT_NUMBER_error", "Input is not a number."},
    {"MAX_LIMIT_LESS_THAN_MIN_LIMIT_error", "The maximum limit is less than minimum limit."},
    {"IMPORT_FILE_INVALID_error", "The xml file is invalid for mass properties import."},
    {"NEED_TO_ASSERT_CENTER_OF_MASS_error", "Need to assert center of mass."},
    {"ASSIGNMENT_TYPE_IS_OUT_OF_RANGE_error", "The type of assignment is out of range."},
    {"CANNOT_FIND_EXPRESSION_error", "Can not find expression."},
    {"EXPRESSION_IS_STILL_IN_USE_error", "Expression is still in use."},
    {"INVALID_USER_DEFINED_REF_SET_error",
     "Values of Entire Part and Empty will be ignored in the following customer default:\n"
     "Gateway -> Materials/Mass -> Miscellaneous -> Mass Properties Reference Sets -> User Defined Reference Sets"},
};
constexpr int kRowCount = static_cast<int>(sizeof kRows / sizeof kRows[0]);
// Sixteen rows must match codes 4515001 to 4515016. A row added or dropped without moving
// MASS_ERR_LAST stops the build, but swapped rows still compile and exchange their messages.
static_assert(kRowCount == MASS_ERR_LAST - MASS_ERR_BASE, "one row per mass error code");

// The localised texts and the table the host decoder reads, ended by {0, null}.
std::array<UString, kRowCount> g_texts;
std::array<ERROR_message_s, kRowCount + 1> g_table{};
std::once_flag g_filled;
bool g_registered = false;

void FillTable() {
  for (int i = 0; i < kRowCount; ++i) {
    // The string is stored in its static slot before its pointer is taken below; reassigning a
    // slot later could leave the table pointing at freed text.
    g_texts[i] = System::L10N::Localize("Mass_ErrorCodes", kRows[i].key, kRows[i].default_text,
                                        "Modeling::Analysis->Advanced Mass Properties");
    // Row 0 gets 4515000 + 1 + 0 = 4515001, and row 15 gets 4515016.
    g_table[i] = ERROR_message_s{MASS_ERR_BASE + 1 + i, g_texts[i].c_str()};
  }
  g_table[kRowCount] = ERROR_message_s{0, nullptr};
}

}  // namespace

void InitializeErrorCodes() {
  // The table is filled before its address is registered. If filling throws, the flag stays unset
  // and the next call tries again.
  std::call_once(g_filled, FillTable);
  if (g_registered) return;
  g_registered = true;
  ERROR_register_decoder_fn(MASS_ERR_BASE, MASS_ERR_SPAN, ERROR_decode_in_table, g_table.data());
}

}  // namespace Kora::Mass::Error
