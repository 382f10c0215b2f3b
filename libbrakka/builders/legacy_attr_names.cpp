// The legacy name routines: finding objects by name (NAME_FindNextObjectOfName, at111, at111a,
// at115, at117), generated layout and view names (at114), a tag to a work file (at112), and the
// legacy date and time words of date and time texts (at4583).
#include <legacy_attr.h>

#include <es_records.h>
#include <kora/clock_dates.h>
#include <kora/context.h>
#include <kora/error.h>
#include <kora/highlight.h>
#include <kora/legacy_attr_commons.h>
#include <kora/legacy_commons.h>
#include <kora/legacy_errors.h>
#include <kora/legacy_names.h>
#include <kora/obj_names.h>
#include <kora/refset.h>
#include <kora/rm.h>
#include <kora/work_files.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

namespace {

// The longest pattern the search normalises.
constexpr int kPatternBytes = 385;
// Object names are matched as locale texts of at most this many bytes.
constexpr size_t kNameBytes = 128;

// Saves the selection mask of acom and puts it back at the end of the scope.
class SavedMask {
 public:
  // The search rewrites the mask words in place and can leave from inside its loop, so the
  // restoring is tied to the scope and not to one exit.
  SavedMask() {
    for (int w = 0; w < ACOM_SELECTION_MASK_WORDS; ++w) saved_[w] = acom.word(ACOM_SELECTION_MASK + w);
  }
  ~SavedMask() {
    for (int w = 0; w < ACOM_SELECTION_MASK_WORDS; ++w) acom.word(ACOM_SELECTION_MASK + w) = saved_[w];
  }
  // A copy would write the saved words back a second time when it ends, undoing what had been set
  // in between.
  SavedMask(const SavedMask&) = delete;
  SavedMask& operator=(const SavedMask&) = delete;

 private:
  int32_t saved_[ACOM_SELECTION_MASK_WORDS];
};

// The length travels beside the text in both directions, so the result is cut by out_length and
// not by a terminating zero.
std::string Normalised(int mode, const std::string& text) {
  char out[kPatternBytes];
  const int length = static_cast<int>(text.size());
  const int capacity = kPatternBytes;
  int out_length = 0;
  uu332(&mode, text.data(), &length, out, &capacity, &out_length);
  return std::string(out, static_cast<size_t>(out_length));
}

// Bits 1 and 2 of the filter decide: 0 takes objects that are not highlighted, 1 takes both sorts,
// 2 and 3 take highlighted ones alone.
bool Considered(tag_t object, int filter) {
  return DISP_is_highlighted(object) ? (filter & 3) != 0 : (filter & 2) == 0;
}

}  // namespace

// The tag is read as the place to go on from and then overwritten with the next match, or NULL_TAG
// when there is none. Passing the last result back in therefore walks through the matches one by
// one. Without a part the tag stays as it came.
void NAME_FindNextObjectOfName(tag_t part, const char* name, int length, tag_t* tag, int filter, int option) {
  if (part == NULL_TAG) {
    if (MACH__checking_level > 0) ERROR_note(__FILE__, __LINE__, "part is NULL_TAG\n");
    return;
  }
  // A tag that is no longer an entity starts the search from the beginning, at type 1. Otherwise
  // the cycle resumes at the object's own type.
  const tag_t start = *tag != NULL_TAG && RM_is_entity(*tag) ? *tag : NULL_TAG;
  int type = start != NULL_TAG ? RM_ask_entity_type(start) : 1;

  const SavedMask saved;
  b121();
  for (int left_out : {31, 191, 202, 156, 41}) b123(&left_out);
  const int taken_in = 11;
  b122(&taken_in);
  b1210();
  // The mask is copied once the calls above have shaped it in acom. The cycle reads this copy, so
  // later changes to acom do not shift a running search.
  int32_t mask[ACOM_SELECTION_MASK_WORDS];
  for (int w = 0; w < ACOM_SELECTION_MASK_WORDS; ++w) mask[w] = acom.word(ACOM_SELECTION_MASK + w);

  // The pattern is normalised into a buffer of our own: the caller's may be no longer than its text.
  const std::string pattern = Normalised(option != 0 ? 3 : 1, std::string(name != nullptr ? name : "",
                                                                          name != nullptr && length > 0 ? length : 0));
  const int pattern_length = static_cast<int>(pattern.size());

  // The starting point must be kept before the caller's tag is cleared, since both are the same
  // variable to the caller.
  tag_t previous = start;
  *tag = NULL_TAG;
  for (;;) {
    const tag_t object = ES_cycle_by_type_and_mask(part, &type, previous, mask, -2);
    if (object == NULL_TAG) break;
    previous = object;
    Kora::UString user_name = Kora::OM::UserObjectName::Get(TAG_ask_pointer_of_tag(object));
    if (user_name.empty()) continue;
    // The cycle updates type as it moves on, so here it is the type of the object just returned.
    // Names of these two types are brought to normal form with mode 0 before they are compared.
    if (type == 232 || type == 31) user_name = Kora::UString(Normalised(0, user_name.str()));
    if (!Considered(object, filter)) continue;
    std::string local;
    if (!user_name.to_locale(&local, '?')) continue;
    // Longer names are compared by their first 128 bytes.
    if (local.size() > kNameBytes) local.resize(kNameBytes);
    const int local_length = static_cast<int>(local.size());
    // Any result but 0 counts as a match. The option steers this comparison as well as the normal
    // form of the pattern above.
    if (l1021a(pattern.data(), &pattern_length, local.data(), &local_length, &option) != 0) {
      *tag = object;
      return;
    }
  }
}

void at111a(const char* name, const int* length, tag_t* tag, const int* filter, const int* option) {
  NAME_FindNextObjectOfName(CONTEXT_ask_work_part(), name, *length, tag, *filter, *option);
}

void at111(const char* name, const int* length, tag_t* tag, const int* filter) {
  const int option = 1;
  at111a(name, length, tag, filter, &option);
}

// gt311 works on a copy: what it does to the tag reaches wf225 but not the caller.
void at112(const tag_t* tag) {
  tag_t kept = *tag;
  gt311(&kept);
  const int unit = filmnp.word(FILMNP_UNIT_WORD);
  const int one = 1;
  int status = 0;
  wf225(&unit, &one, &kept, &status);
}

namespace {

// The counter one step on: at the largest integer it restarts at 0 and is then increased.
int32_t Increased(int32_t counter) { return counter == INT_MAX ? 1 : counter + 1; }

// Writes no terminating zero, so the caller must go by the returned length. With a three-letter
// stem the longest result is 14 bytes, a minus sign and ten digits included, which the buffer
// holds.
int NameOf(const char* stem, int32_t counter, char* name) {
  char text[32];
  const int n = std::snprintf(text, sizeof text, "%s%d", stem, counter);
  std::memcpy(name, text, static_cast<size_t>(n));
  return n;
}

}  // namespace

// Kind 1 gives a free layout name, kind 3 a view name from its counter without looking whether it
// is taken. Other kinds give length 0 and just move their counter on.
void at114(const int* kind, char* name, int* length) {
  *length = 0;
  if (*kind == 1) {
    // The counter lives in acom and stays on the free number found. With 4 stored and LAY4 and
    // LAY5 present, the result is LAY6 and 6 is kept, so asking again before that layout exists
    // gives LAY6 again.
    int32_t& counter = acom.word(420);
    const tag_t part = CONTEXT_ask_work_part();
    bool restarted = false;
    for (;;) {
      char text[32];
      std::snprintf(text, sizeof text, "LAY%d", counter);
      if (ES_find_layout_from_name(part, text) == NULL_TAG) break;
      if (counter == INT_MAX) {
        // Every name is taken once round: there is no free one.
        if (restarted) return;
        restarted = true;
        counter = 0;
      } else {
        ++counter;
      }
    }
    *length = NameOf("LAY", counter, name);
    return;
  }
  if (*kind == 3) {
    int32_t& counter = acom.word(422);
    *length = NameOf("VEW", counter, name);
    // Moved on after use: a stored 9 gives VEW9 and leaves 10.
    counter = Increased(counter);
    return;
  }
  // The same rule puts kind 1 at word 420 and kind 3 at 422. The sign is tested before the cast,
  // which would turn a negative word into a huge one.
  const int word = *kind + 419;
  if (word >= 0 && static_cast<size_t>(word) < acom.size() / 4) acom.word(word) = Increased(acom.word(word));
}

// The name is a counted text: its byte length in the first integer, the characters after it. The
// ordinal counts from 1, so 0 or less matches nothing and ends in NULL_TAG.
void at115(const int* name, const int* ordinal, tag_t* result) {
  *result = NULL_TAG;
  const int length = name[0];
  const char* characters = reinterpret_cast<const char*>(name + 1);
  const int filter = 1;
  int count = 0;
  // Declared outside the loop because it carries the position from one at111 call to the next.
  tag_t tag = NULL_TAG;
  for (;;) {
    at111(characters, &length, &tag, &filter);
    if (tag == NULL_TAG) return;
    const int legacy_type = es0001(&tag);
    // Matches of these legacy types are passed over without being counted. If the second of three
    // matches is of type 61, ordinal 2 gives the third.
    if (legacy_type == 60 || legacy_type == 61 || legacy_type == 64) continue;
    if (++count == *ordinal) {
      *result = tag;
      return;
    }
  }
}

// The caller's name is changed to upper case as well, except for the exact text "Empty". A
// reference set of that name wins over objects, which are then tried by ascending type.
tag_t at117(Kora::UString* name) {
  if (!(*name == Kora::UString("Empty"))) {
    std::string upper = name->str();
    STR_make_uc(upper.data());
    *name = Kora::UString(upper);
  }
  const tag_t part = CONTEXT_ask_work_part();
  const tag_t ref_set = OCC_find_ref_set_by_name(part, name->c_str());
  if (ref_set != NULL_TAG) return ref_set;
  for (int type = 100; type <= 149; ++type) {
    Kora::Part::UserNameIterator objects(part, *name, type);
    const tag_t found = objects.Next();
    if (found != NULL_TAG) return found;
  }
  return NULL_TAG;
}

// ---- at4583 ------------------------------------------------------------------------------------------

namespace {

std::string TextOf(const int* text) {
  if (text == nullptr || text[0] <= 0) return std::string();
  return std::string(reinterpret_cast<const char*>(text + 1), static_cast<size_t>(text[0]));
}

// A whole number of at most nine digits, blanks around it allowed; nothing for anything else.
std::optional<int> WholeNumber(const std::string& field) {
  // The limit of nine digits keeps the value at 999999999 or less, so the sum below cannot
  // overflow an int. " 07 " gives 7, while "1 2", "-5" and an empty field give nothing.
  const size_t first = field.find_first_not_of(' ');
  if (first == std::string::npos) return std::nullopt;
  const std::string digits = field.substr(first, field.find_last_not_of(' ') - first + 1);
  if (digits.empty() || digits.size() > 9) return std::nullopt;
  int value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace

// An empty date or time means the present one, taken from the clock. The status stays 1 on every
// early return and becomes 0 at the very end.
void at4583(const int* date_text, const int* time_text, int words[2], int* status) {
  words[0] = words[1] = 0;
  *status = 1;
  int hour = 0, minute = 0;
  // These values stand in when the date is empty, so that clkvm still gets a complete date to
  // check beside the time.
  int fields[3] = {1, 1, 70};
  int now_date = 0, now_time = 0;

  const std::string date = TextOf(date_text);
  if (date.empty()) {
    clkrd(&now_date, &now_time);
    words[0] = now_date;
  } else {
    const size_t first = date.find('/');
    const size_t second = first == std::string::npos ? std::string::npos : date.find('/', first + 1);
    if (second == std::string::npos) return;
    // The third part ends at the first blank after it, and the rest is ignored: "3/15/95 10:20"
    // gives 3, 15 and 95. "3/15" lacks the second slash and is refused above.
    const size_t end = date.find(' ', second + 1);
    const std::string parts[3] = {date.substr(0, first), date.substr(first + 1, second - first - 1),
                                  date.substr(second + 1, end == std::string::npos ? std::string::npos
                                                                                   : end - second - 1)};
    for (int i = 0; i < 3; ++i) {
      const std::optional<int> value = WholeNumber(parts[i]);
      if (!value) {
        words[0] = 0;
        return;
      }
      fields[i] = *value;
    }
  }

  const std::string time = TextOf(time_text);
  if (time.empty()) {
    clkrd(&now_date, &now_time);
    words[1] = now_time;
  } else {
    const size_t colon = time.find(':');
    const std::optional<int> h = WholeNumber(time.substr(0, colon));
    // Without a colon there is no minute, so "10" is refused, as is "10:30:15", whose minute part
    // is not a number.
    const std::optional<int> m = colon == std::string::npos ? std::nullopt : WholeNumber(time.substr(colon + 1));
    if (!h || !m) {
      // The date word may already hold the clock's date, so both are cleared.
      words[0] = words[1] = 0;
      return;
    }
    hour = *h;
    minute = *m;
  }

  int date_word = 0, time_word = 0, checked = 0;
  clkvm(&hour, &minute, &fields[0], &fields[1], &fields[2], &date_word, &time_word, &checked);
  if (checked != 0) {
    // A month, day, hour or minute outside its range is refused, not turned into words.
    words[0] = words[1] = 0;
    return;
  }
  // A word already set came from the clock and is kept. With a date text and an empty time, the
  // date word comes from clkvm and the time word from clkrd.
  if (words[0] == 0) words[0] = date_word;
  if (words[1] == 0) words[1] = time_word;
  *status = 0;
}
