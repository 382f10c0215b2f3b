// The line-font table parameter object (entity type 53, subtype 36): its text record holds the
// definition text, the ten user line-font names and definitions and the symbol font file name,
// its integer record the per-font words, all mirroring lfdcom.
#include <es_parameters.h>
#include <kora/context.h>
#include <kora/env.h>
#include <kora/lfd.h>
#include <kora/rm_records.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Moves line-font settings between lfdcom and the entity's text and integer records: es5383
// creates the entity from the block, es5384 writes the block back and es5385 loads it. All three
// number the text fields through ElementField: 1 is the definition text, 2 to 11 the names, 12 to
// 21 the definitions and 22 the symbol file. Older records hold fewer fonts or lack the last
// items, so loading works out the layout from the item counts and es5384 extends short records.
constexpr int kIntKey = 0x10040;   // record 2, one integer per item
constexpr int kTextKey = 0x605a4;  // record 45, text elements
constexpr int kElementCount = 22;

// A text field of lfdcom: its characters and the word holding its length.
struct Field {
  int byte;
  // Also a byte offset, so it is divided by 4 to index the block's words.
  int length_byte;
  int max;
};

// Names lie 36 bytes apart, definitions 132, and length words 4. Element 5 is name 4, at
// LFD_NAME_BYTE + 108 with its length at LFD_NAME_LENGTH + 12. Anything beyond the definitions
// falls through to the symbol file.
Field ElementField(int element) {
  if (element == 1) return {LFD_DEFINITION_TEXT_BYTE, LFD_DEFINITION_TEXT_LENGTH, LFD_DEFINITION_TEXT_MAX};
  if (element <= 1 + LFD_FONT_COUNT) {
    const int i = element - 1;
    return {LFD_NAME_BYTE + 36 * (i - 1), LFD_NAME_LENGTH + 4 * (i - 1), LFD_NAME_MAX};
  }
  if (element <= 1 + 2 * LFD_FONT_COUNT) {
    const int i = element - 1 - LFD_FONT_COUNT;
    return {LFD_FONT_DEFINITION_BYTE + 132 * (i - 1), LFD_FONT_DEFINITION_LENGTH + 4 * (i - 1),
            LFD_FONT_DEFINITION_MAX};
  }
  return {LFD_SYMBOL_FILE_BYTE, LFD_SYMBOL_FILE_LENGTH, LFD_SYMBOL_FILE_MAX};
}

std::string ReadField(const Field& f) {
  // Clamping keeps a negative or oversized length word from reading outside the field.
  const int length = std::clamp(lfdcom.word(f.length_byte / 4), 0, f.max);
  return std::string(lfdcom.text(f.byte, length), static_cast<size_t>(length));
}

void WriteField(const Field& f, const std::string& text, int max) {
  // Longer text is cut to the smaller limit. No terminator or padding is written, so the length
  // word alone marks the end.
  const int length = static_cast<int>(std::min<size_t>(text.size(), static_cast<size_t>(std::min(max, f.max))));
  std::memcpy(lfdcom.text(f.byte, length), text.data(), length);
  lfdcom.word(f.length_byte / 4) = length;
}

// Holds the font words only. Callers add the state word as the last item.
std::vector<int> IntItems() {
  std::vector<int> items;
  for (int i = 0; i < LFD_FONT_COUNT; ++i) items.push_back(lfdcom.word(LFD_FONT_WORDS + i));
  return items;
}

void InstallSymbolFile() {
  int status = 0;
  sbf30(ReadField(ElementField(kElementCount)).c_str(), &status);
}

bool OverrideSymbolFile() {
  // The variable is read once, on the first call, and later changes to it have no effect. Unset,
  // empty and "0" mean off; any other value means on.
  static const bool on = [] {
    const std::string value = Kora::System::EnvironmentVariable("QKII_OVERRIDE_SBF_FILE_WITH_DEFAULT").GetValue();
    return !value.empty() && value != "0";
  }();
  return on;
}

}  // namespace

void es5383(tag_t* tag) {
  const int subtype = 36;
  es5302(&subtype, tag);
  for (int element = 1; element <= kElementCount; ++element) {
    // Appending in ascending order is what gives each text its element number.
    RM_append_string_element(*tag, kTextKey, ReadField(ElementField(element)).c_str());
  }
  InstallSymbolFile();
  lfdcom.word(LFD_STATE_WORD) = 0;
  std::vector<int> items = IntItems();
  items.push_back(0);
  const int n = static_cast<int>(items.size());
  rm202(tag, &kIntKey, &n, items.data());
}

void es5384(const tag_t* tag) {
  RM_rewrite_string_element(*tag, kTextKey, 1, ReadField(ElementField(1)).c_str());
  for (int element = 2; element <= kElementCount; ++element) {
    const std::string text = ReadField(ElementField(element));
    // The count is asked again on each pass because appending raises it. A record of 20 elements
    // has 2 to 20 rewritten and 21 and 22 appended.
    if (element <= RM_ask_string_element_count(*tag, kTextKey)) {
      RM_rewrite_string_element(*tag, kTextKey, element, text.c_str());
    } else {
      RM_append_string_element(*tag, kTextKey, text.c_str());
    }
  }
  // The full record has one item per font plus the state word, so a record of 7 items grows by 4.
  const int missing = LFD_FONT_COUNT + 1 - rm503(tag, &kIntKey);
  if (missing > 0) rm207(tag, &kIntKey, &missing);
  std::vector<int> items = IntItems();
  items.push_back(lfdcom.word(LFD_STATE_WORD));
  const int first = 1, n = static_cast<int>(items.size());
  rm412(tag, &kIntKey, &first, &n, items.data());
}

void es5385(const tag_t* tag) {
  const int c = rm503(tag, &kIntKey);
  WriteField(ElementField(1), RM_read_string_element(*tag, kTextKey, 1), LFD_DEFINITION_TEXT_MAX);
  if (c == 7) {
    // The oldest layout kept no definition text of its own: the customer default's stands in.
    const int length = std::clamp(cdfcmi.word(860), 0, LFD_DEFINITION_TEXT_MAX);
    WriteField(ElementField(1), std::string(cdfcmi.text(3444, length), static_cast<size_t>(length)),
               LFD_DEFINITION_TEXT_MAX);
  }
  const int elements = RM_ask_string_element_count(*tag, kTextKey);
  // Integer division drops the symbol-file element: 22 elements give 21 / 2 = 10 fonts, and 14
  // give 13 / 2 = 6.
  const int n = std::min((elements - 1) / 2, LFD_FONT_COUNT);
  for (int i = 1; i <= n; ++i) {
    WriteField(ElementField(1 + i), RM_read_string_element(*tag, kTextKey, 1 + i), LFD_NAME_MAX);
    // In the record the definitions follow its own n names, in the block they follow all ten. With
    // n = 6, record element 8 goes to block element 12.
    WriteField(ElementField(1 + LFD_FONT_COUNT + i), RM_read_string_element(*tag, kTextKey, 1 + n + i),
               LFD_FONT_DEFINITION_MAX);
  }
  const bool has_symbol_file = c != 6 && c != 10;
  if (has_symbol_file) {
    WriteField(ElementField(kElementCount), RM_read_string_element(*tag, kTextKey, 2 * n + 2), LFD_SYMBOL_FILE_MAX);
    if (ReadField(ElementField(kElementCount)).empty() || OverrideSymbolFile()) {
      LFD_load_symbol_file_name_from_cust_dflts();
    }
  } else {
    // Adds the symbol file element these layouts lack, taken from the block's current name.
    RM_append_string_element(*tag, kTextKey, ReadField(ElementField(kElementCount)).c_str());
  }
  // Has to follow the branches above, which settle the file name it reads from the block.
  InstallSymbolFile();
  const int readable = std::min(n, c);
  if (readable > 0) {
    const int first = 1;
    rm402(tag, &kIntKey, &first, &readable, &lfdcom.word(LFD_FONT_WORDS));
  }
  if (!has_symbol_file) {
    lfdcom.word(LFD_STATE_WORD) = 0;
    const int one = 1, zero = 0;
    rm202(tag, &kIntKey, &one, &zero);
  } else if (c >= 1) {
    const int one = 1;
    // The state word is the record's last item, so the count doubles as its item number.
    rm402(tag, &kIntKey, &c, &one, &lfdcom.word(LFD_STATE_WORD));
  }
  // Computed once and passed along with every font definition, after the block has been filled.
  const bool parts_set = CONTEXT_ask_root_part() != NULL_TAG && CONTEXT_ask_work_part() != NULL_TAG;
  for (int i = 1; i <= LFD_FONT_COUNT; ++i) {
    const Field f = ElementField(1 + LFD_FONT_COUNT + i);
    const int length = std::clamp(lfdcom.word(f.length_byte / 4), 0, f.max);
    int status = 0;
    lfd021(&i, &length, lfdcom.text(f.byte, length), &parts_set, &status);
  }
}
