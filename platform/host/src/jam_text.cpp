// The journal as text (written and read back), call records for replay functions, and the
// replay of journal records with the objects of the recording mapped to those of the replay.
#include "jam_internal.h"

#include <kora/error.h>
#include <kora/object_class_names.h>
#include <kora/part.h>
#include <kora/sm.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

namespace Kora::JAM {

namespace {

// The words given here and by RoleName are the journal's vocabulary: the writer prints them and
// KindOf and RoleOf look them up again, so a changed word makes journals written before
// unreadable. A new kind needs its case here and its entry in the list of KindOf.
const char* KindName(OperandKind kind) {
  switch (kind) {
    case OperandKind::Tag:
      return "tag";
    case OperandKind::TagArray:
      return "tag_array";
    case OperandKind::String:
      return "string";
    case OperandKind::Enum:
      return "enum";
    case OperandKind::Double:
      return "double";
    case OperandKind::Logical:
      return "logical";
    case OperandKind::Int:
      return "int";
    case OperandKind::Object:
      return "object";
    case OperandKind::Implicit:
      return "implicit";
    case OperandKind::StringArray:
      return "string_array";
    case OperandKind::EnumArray:
      return "enum_array";
    case OperandKind::ObjectArray:
      return "object_array";
    case OperandKind::IdClass:
      return "idclass";
    case OperandKind::Struct:
      return "struct";
  }
  // Reached for a value outside the enumeration, which an enum variable can hold through a cast;
  // KindOf rejects "?" when such a line is read back.
  return "?";
}

const char* RoleName(OperandRole role) {
  switch (role) {
    case OperandRole::This:
      return "this";
    case OperandRole::In:
      return "in";
    case OperandRole::Out:
      return "out";
    case OperandRole::Result:
      return "result";
  }
  return "?";
}

// Makes a text one word on one line, the inverse of the decoding in Words. Line breaks have to be
// escaped because ReadText splits the journal at them before it looks at quotes.
std::string Quote(const std::string& text) {
  std::string out = "\"";
  // Read as unsigned, so that bytes from 0x80 up, such as those of UTF-8 text, are not negative
  // and do not fall under the test for control characters; they are written unchanged.
  for (unsigned char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20 || c == 0x7f) {
          char buffer[8];
          // Two digits at all times, since Words takes exactly two characters after \x. A carriage
          // return becomes \x0d, and a digit that follows it in the text stays a character of its
          // own.
          std::snprintf(buffer, sizeof buffer, "\\x%02x", c);
          out += buffer;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

// 17 significant digits are enough to get the same double back from strtod: 0.1 is written as
// 0.10000000000000001 and read as the identical value. The longest result has 24 characters, so
// the buffer suffices.
std::string Real(double value) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.17g", value);
  return buffer;
}

// Being noreturn, it lets the parsing functions end in a call of it without a return value, and
// code after a failed check can rely on the check. The number is that of the journal line, counted
// from 1.
[[noreturn]] void Bad(int line, const char* what) {
  ERROR_raise(__FILE__, __LINE__, JAM_ERR_BAD_JOURNAL, "Journal line %d: %s", line, what);
}

// Splits a line into words; a quoted word keeps its escapes decoded.
std::vector<std::string> Words(const std::string& line, int number) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < line.size()) {
    // Only a space separates words, and a run of them counts as one; an empty text is still a word
    // because its quotes are there.
    if (line[i] == ' ') {
      ++i;
      continue;
    }
    std::string word;
    if (line[i] == '"') {
      ++i;
      bool closed = false;
      while (i < line.size()) {
        const char c = line[i++];
        if (c == '"') {
          closed = true;
          break;
        }
        if (c != '\\') {
          word += c;
          continue;
        }
        if (i >= line.size()) Bad(number, "an escape at the end of the line");
        const char e = line[i++];
        if (e == 'n') {
          word += '\n';
        } else if (e == 't') {
          word += '\t';
        } else if (e == 'x') {
          // At this point i stands on the first digit, so i + 2 may equal the line size but not
          // pass it. The closing quote is still missing then, which the check after the loop
          // reports.
          if (i + 2 > line.size()) Bad(number, "a short \\x escape");
          word += static_cast<char>(std::strtol(line.substr(i, 2).c_str(), nullptr, 16));
          i += 2;
        } else {
          // Covers the escaped quote and backslash; another letter after a backslash stands for
          // itself.
          word += e;
        }
      }
      if (!closed) Bad(number, "an unclosed text");
      // The mark keeps texts apart from bare words of the same spelling: "null" in quotes arrives
      // as a quote followed by null, so ReadValue takes it for a text and not for the null
      // pointer. Text checks the mark and strips it.
      words.push_back("\"" + word);  // marks a quoted word
    } else {
      while (i < line.size() && line[i] != ' ') word += line[i++];
      words.push_back(word);
    }
  }
  return words;
}

// Bounds and the quote mark are checked together, so a missing word and an unquoted one give the
// same error. An empty text passes, as its word still holds the mark.
std::string Text(const std::vector<std::string>& words, size_t index, int number) {
  if (index >= words.size() || words[index].empty() || words[index][0] != '"') Bad(number, "a text expected");
  return words[index].substr(1);
}

int64_t Integer(const std::vector<std::string>& words, size_t index, int number) {
  if (index >= words.size()) Bad(number, "a number expected");
  // strtoll sets errno on overflow but does not clear it on success, so an error left from an
  // earlier call would otherwise reject a good number.
  errno = 0;
  char* end = nullptr;
  const long long value = std::strtoll(words[index].c_str(), &end, 10);
  // The three tests reject a number out of range, a word with no digits at the start, and one with
  // a rest, such as 12x. A quoted number fails too, because its word begins with the mark.
  if (errno != 0 || end == words[index].c_str() || *end != '\0') Bad(number, "a number expected");
  return value;
}

// Unlike Integer it does not look at errno, so a value beyond the range of double is taken as
// strtod gives it. Infinities and NaN, which Real writes as words, are accepted as well.
double RealWord(const std::vector<std::string>& words, size_t index, int number) {
  if (index >= words.size()) Bad(number, "a real number expected");
  char* end = nullptr;
  const double value = std::strtod(words[index].c_str(), &end);
  if (end == words[index].c_str() || *end != '\0') Bad(number, "a real number expected");
  return value;
}

OperandKind KindOf(const std::string& word, int number) {
  // Compares with the words of KindName itself, so the spelling is kept in one place; a kind
  // absent from this list can be written but not read.
  for (OperandKind kind :
       {OperandKind::Tag, OperandKind::TagArray, OperandKind::String, OperandKind::Enum, OperandKind::Double,
        OperandKind::Logical, OperandKind::Int, OperandKind::Object, OperandKind::Implicit, OperandKind::StringArray,
        OperandKind::EnumArray, OperandKind::ObjectArray, OperandKind::IdClass, OperandKind::Struct}) {
    if (word == KindName(kind)) return kind;
  }
  Bad(number, "an unknown operand kind");
}

OperandRole RoleOf(const std::string& word, int number) {
  for (OperandRole role : {OperandRole::This, OperandRole::In, OperandRole::Out, OperandRole::Result}) {
    if (word == RoleName(role)) return role;
  }
  Bad(number, "an unknown operand role");
}

// A transient object of a record: its pointer in the recording process, or the number it was read
// back with.
using Transient = std::pair<const void*, int>;

// In a record made in this process the pointer identifies the object; in one read from text the
// pointer is not filled in and the number does it. Both halves form the key, so the same maps
// serve both sorts of record.
Transient TransientOf(const JournalOperand& o) { return {o.pointer, o.transient}; }

// The two arrays may be shorter than the tags or empty, as a record read back has numbers but no
// pointers; a missing half counts as null or 0.
Transient TransientElement(const JournalOperand& o, size_t k) {
  return {k < o.pointers.size() ? o.pointers[k] : nullptr, k < o.transients.size() ? o.transients[k] : 0};
}

bool IsTransient(const Transient& t) { return t.first != nullptr || t.second != 0; }

// Numbers the transient objects of the records written, "p1", "p2"… in order of first appearance.
// A disposed object's number is never given again, so an object made later at its place is told
// apart from it.
class TransientNumbers {
 public:
  std::string Word(const Transient& t) {
    if (!IsTransient(t)) return "0";
    // The number is proposed first and counted only if the object was new. After Forget the object
    // at the same address gets the next number: with p1 and p2 given and p1 forgotten, its
    // successor is p3.
    auto [it, added] = numbers_.try_emplace(t, next_ + 1);
    if (added) ++next_;
    return "p" + std::to_string(it->second);
  }
  void Forget(const Transient& t) { numbers_.erase(t); }

 private:
  std::map<Transient, int> numbers_;
  int next_ = 0;
};

// The word of one object: its tag, else its transient number.
int ObjectWord(const std::string& word, int line, tag_t& tag) {
  tag = NULL_TAG;
  if (word.size() > 1 && word[0] == 'p') {
    const int number = static_cast<int>(Integer({word.substr(1)}, 0, line));
    if (number <= 0) Bad(line, "a transient object number below 1");
    return number;
  }
  tag = static_cast<tag_t>(Integer({word}, 0, line));
  return 0;
}

// Appends the value part of an operand line, each word with its leading space. The order of the
// words for each kind must agree with ReadValue, which finds them by position.
void WriteValue(std::string& out, const JournalOperand& o, TransientNumbers& numbers) {
  // A dash tells an operand without a value from one whose value is 0 or an empty text.
  if (!o.has_value) {
    out += " -";
    return;
  }
  switch (o.kind) {
    case OperandKind::Tag:
    case OperandKind::Logical:
    case OperandKind::Int:
      out += " " + std::to_string(o.integer);
      break;
    case OperandKind::Object:
      // The tag has precedence; only an object without one asks for a transient number, so tagged
      // objects use up none.
      out += " " + (o.integer != 0 ? std::to_string(o.integer) : numbers.Word(TransientOf(o)));
      break;
    case OperandKind::Enum:
      out += " " + std::to_string(o.integer) + " " + Quote(o.member);
      break;
    case OperandKind::Double:
      out += " " + Real(o.real);
      break;
    case OperandKind::String:
      out += o.null_text ? " null" : " " + Quote(o.text);
      break;
    case OperandKind::IdClass:
      out += " " + std::to_string(o.integer) + " " + Quote(o.text);
      break;
    case OperandKind::TagArray:
    case OperandKind::ObjectArray:
    case OperandKind::StringArray:
    case OperandKind::EnumArray: {
      // The declared length and the number of elements stored are separate and both are written:
      // length 3 with the two tags 10 and 11 gives "3 2 10 11". The reader needs the second number
      // to check the line.
      const size_t size = o.kind == OperandKind::StringArray ? o.texts.size()
                          : o.kind == OperandKind::EnumArray ? o.values.size()
                                                             : o.tags.size();
      out += " " + std::to_string(o.length) + " " + std::to_string(size);
      for (size_t k = 0; k < o.tags.size(); ++k) {
        // An element without a tag in an object array may still be a transient object and gets its
        // p word; in a plain tag array a null tag is just 0.
        const bool transient = o.kind == OperandKind::ObjectArray && o.tags[k] == NULL_TAG;
        out += " " + (transient ? numbers.Word(TransientElement(o, k)) : std::to_string(o.tags[k]));
      }
      // Each array kind fills one of the three vectors, so the loops over the other two add
      // nothing.
      for (const std::string& text : o.texts) out += " " + Quote(text);
      for (int value : o.values) out += " " + std::to_string(value);
      break;
    }
    case OperandKind::Struct:
      out += " " + std::to_string(o.reals.size());
      for (double value : o.reals) out += " " + Real(value);
      break;
    case OperandKind::Implicit:
      break;
  }
}

// Fills the value of an operand whose kind is already set, from the word at index at onwards. It
// raises through Bad when the words do not fit the kind.
void ReadValue(JournalOperand& o, const std::vector<std::string>& words, size_t at, int number) {
  // The operand keeps has_value as it was constructed. A text consisting of a dash is not mistaken
  // for this, as its word starts with the quote mark.
  if (at < words.size() && words[at] == "-") return;
  o.has_value = true;
  switch (o.kind) {
    case OperandKind::Tag:
    case OperandKind::Logical:
    case OperandKind::Int:
      o.integer = Integer(words, at, number);
      break;
    case OperandKind::Object: {
      if (at >= words.size()) Bad(number, "a number expected");
      tag_t tag = NULL_TAG;
      o.transient = ObjectWord(words[at], number, tag);
      o.integer = tag;
      break;
    }
    case OperandKind::Enum:
      o.integer = Integer(words, at, number);
      o.member = Text(words, at + 1, number);
      break;
    case OperandKind::Double:
      o.real = RealWord(words, at, number);
      break;
    case OperandKind::String:
      if (at < words.size() && words[at] == "null") {
        o.null_text = true;
      } else {
        o.text = Text(words, at, number);
      }
      break;
    case OperandKind::IdClass:
      o.integer = Integer(words, at, number);
      o.text = Text(words, at + 1, number);
      break;
    case OperandKind::TagArray:
    case OperandKind::ObjectArray:
    case OperandKind::StringArray:
    case OperandKind::EnumArray: {
      o.length = static_cast<int>(Integer(words, at, number));
      const int64_t count = Integer(words, at + 1, number);
      // The negative case comes first, because cast to size_t it would become a huge number. With
      // at = 5 and a count of 2, the line must have 5 + 2 + 2 = 9 words; this also bounds the loop
      // below.
      if (count < 0 || at + 2 + static_cast<size_t>(count) != words.size()) {
        Bad(number, o.kind == OperandKind::TagArray ? "a tag array of another size" : "an array of another size");
      }
      for (size_t word = at + 2; word < words.size(); ++word) {
        if (o.kind == OperandKind::StringArray) {
          o.texts.push_back(Text(words, word, number));
        } else if (o.kind == OperandKind::EnumArray) {
          o.values.push_back(static_cast<int>(Integer(words, word, number)));
        } else if (o.kind == OperandKind::ObjectArray) {
          tag_t tag = NULL_TAG;
          // Tags and transients grow together, one entry each per element, so that
          // TransientElement finds the number at the index of its tag.
          o.transients.push_back(ObjectWord(words[word], number, tag));
          o.tags.push_back(tag);
        } else {
          o.tags.push_back(static_cast<tag_t>(Integer(words, word, number)));
        }
      }
      break;
    }
    case OperandKind::Struct: {
      const int64_t count = Integer(words, at, number);
      if (count < 0 || at + 1 + static_cast<size_t>(count) != words.size()) Bad(number, "a structure of another size");
      for (int64_t k = 0; k < count; ++k) o.reals.push_back(RealWord(words, at + 1 + k, number));
      break;
    }
    case OperandKind::Implicit:
      break;
  }
}

using TagMap = std::map<tag_t, tag_t>;

// A tag the replay has learned nothing about is passed on as it is; this is the case for objects
// that existed before the recording began.
tag_t Mapped(const TagMap& map, int64_t tag) {
  auto it = map.find(static_cast<tag_t>(tag));
  return it != map.end() ? it->second : static_cast<tag_t>(tag);
}

// An object of the recording in the replay: one the replay made in its place, else the object of
// the same journal identifier in its part's context (a part opened again gives its objects new
// tags), else the tag as recorded.
int64_t MappedObject(const TagMap& map, const JournalOperand& o) {
  // What the replay itself made wins over the identifier. Without an identifier there is nothing
  // to search for, and Mapped then gives the learned tag or the recorded one.
  if (map.count(static_cast<tag_t>(o.integer)) != 0 || o.sid.empty()) return Mapped(map, o.integer);
  const tag_t found = OM_find_object_by_sid(PART_find_part(o.sid_part.c_str()), o.sid_context.c_str(), o.sid.c_str());
  return found != NULL_TAG ? found : o.integer;
}

}  // namespace

namespace {

// Writes one record as a block from its call line to its end, guard or open line. The numbers are
// passed in by the caller, so an object keeps its p word across all records formatted with the
// same TransientNumbers.
std::string Format(const JournalRecord& r, TransientNumbers& numbers) {
  std::string out = "call " + Quote(r.class_name) + " " + std::to_string(r.method_type) + " " + Quote(r.method) + "\n";
  const std::string javascript = r.javascript.empty() ? std::string() : "  javascript " + Quote(r.javascript) + "\n";
  // The place of the javascript line carries information: ReadText sets javascript_after_this when
  // the line follows a this operand.
  if (!r.javascript_after_this) out += javascript;
  if (r.method_attributes != 0) out += "  attributes " + std::to_string(r.method_attributes) + "\n";
  for (const JournalOperand& o : r.operands) {
    out += std::string("  ") + RoleName(o.role) + " " + KindName(o.kind) + " " + Quote(o.name) + " " + Quote(o.type) +
           " " + std::to_string(o.attribute);
    // A renewed operand stands for a new object at an address seen before, so the old number must
    // go before the value is written, or both objects would share one word.
    if (o.renewed) numbers.Forget(TransientOf(o));
    WriteValue(out, o, numbers);
    if (!o.sid.empty()) out += " sid " + Quote(o.sid_part) + " " + Quote(o.sid_context) + " " + Quote(o.sid);
    out += "\n";
    if (o.role == OperandRole::This && r.javascript_after_this) out += javascript;
  }
  if (r.destroys_this) out += "  destroy_this\n";
  if (r.arguments_ended) out += "  arguments_end\n";
  if (!r.find_object.empty()) out += "  find " + Quote(r.find_object) + "\n";
  if (r.ended) {
    out += std::string(r.ended_by_guard ? "guard " : "end ") + std::to_string(r.status) + "\n";
  } else {
    out += "open\n";
  }
  // Done after the operands are written, so the destroying call still shows the object under its
  // old number; an object created later at the same address gets a new one.
  if (r.destroys_this) {
    for (const JournalOperand& o : r.operands) {
      if (o.role == OperandRole::This) numbers.Forget(TransientOf(o));
    }
  }
  return out;
}

}  // namespace

// Numbering starts afresh here, so p1 in the text of one record and p1 in that of another need not
// be the same object. WriteText shares one numbering over all its records.
std::string Journal::FormatRecord(const JournalRecord& r) {
  TransientNumbers numbers;
  return Format(r, numbers);
}

std::string Journal::WriteText(const std::vector<JournalRecord>& records) {
  std::string out;
  TransientNumbers numbers;
  for (const JournalRecord& r : records) out += Format(r, numbers);
  return out;
}

std::string Journal::WriteText() { return WriteText(Records()); }

void Journal::WriteFile(const char* path) {
  // A null path becomes an empty name, which fails to open and is reported below. Binary mode
  // keeps line ends as written on Windows too.
  std::ofstream file(path != nullptr ? path : "", std::ios::binary);
  if (!file) ERROR_raise(__FILE__, __LINE__, JAM_ERR_BAD_JOURNAL, "Cannot write the journal file %s", path ? path : "");
  file << WriteText();
  // The stream buffers its output, so a write error such as a full disk may show up only when it
  // is flushed.
  if (!file.flush()) ERROR_raise(__FILE__, __LINE__, JAM_ERR_BAD_JOURNAL, "Cannot write the journal file %s", path);
}

// Parses line by line with one state, the call that is open: a call line opens it, an end, guard
// or open line closes it, and the lines between fill it. The first malformed line raises, and no
// records are returned.
std::vector<JournalRecord> Journal::ReadText(const std::string& text) {
  std::vector<JournalRecord> records;
  // Points into the vector, which is sound because a new record is added only while no call is
  // open; growing the vector moves its elements.
  JournalRecord* open = nullptr;
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    if (line.empty()) continue;
    const std::vector<std::string> w = Words(line, number);
    if (w.empty()) continue;
    const std::string& key = w[0];
    if (key == "call") {
      if (open != nullptr) Bad(number, "a call inside a call");
      records.emplace_back();
      open = &records.back();
      open->class_name = Text(w, 1, number);
      open->method_type = static_cast<int>(Integer(w, 2, number));
      open->method = Text(w, 3, number);
      if (w.size() != 4 || open->method_type < 0 || open->method_type > 2) Bad(number, "a malformed call line");
      continue;
    }
    if (open == nullptr) Bad(number, "a line outside a call");
    if (key == "javascript") {
      open->javascript = Text(w, 1, number);
      // True if a this operand has been read before this line, which mirrors the two places where
      // Format writes it.
      open->javascript_after_this = std::any_of(open->operands.begin(), open->operands.end(),
                                                [](const JournalOperand& o) { return o.role == OperandRole::This; });
    } else if (key == "attributes") {
      open->method_attributes = static_cast<int>(Integer(w, 1, number));
    } else if (key == "this" || key == "in" || key == "out" || key == "result") {
      JournalOperand o;
      o.role = RoleOf(key, number);
      o.kind = KindOf(w.size() > 1 ? w[1] : "", number);
      o.name = Text(w, 2, number);
      o.type = Text(w, 3, number);
      o.attribute = static_cast<int>(Integer(w, 4, number));
      // A tag or object line with an identifier has 10 words: role, kind, name, type, attribute,
      // value, the bare word sid and its three texts. A quoted "sid" does not match, as its word
      // holds the mark.
      const bool identified = (o.kind == OperandKind::Tag || o.kind == OperandKind::Object) && w.size() == 10 &&
                              w[6] == "sid";
      if (identified) {
        o.sid_part = Text(w, 7, number);
        o.sid_context = Text(w, 8, number);
        o.sid = Text(w, 9, number);
      }
      // Of an identified operand only the first six words are handed on, so that the value at
      // index 5 is the last one ReadValue sees.
      ReadValue(o, identified ? std::vector<std::string>(w.begin(), w.begin() + 6) : w, 5, number);
      open->operands.push_back(std::move(o));
    } else if (key == "destroy_this") {
      open->destroys_this = true;
    } else if (key == "arguments_end") {
      open->arguments_ended = true;
    } else if (key == "find") {
      open->find_object = Text(w, 1, number);
    } else if (key == "end" || key == "guard") {
      open->ended = true;
      open->ended_by_guard = key == "guard";
      open->status = static_cast<int>(Integer(w, 1, number));
      open = nullptr;
    } else if (key == "open") {
      // The record stays without ended, as it was when written: a call that had begun but not
      // finished.
      open = nullptr;
    } else {
      Bad(number, "an unknown line");
    }
  }
  if (open != nullptr) Bad(number, "a call without its end");
  return records;
}

std::vector<JournalRecord> Journal::ReadFile(const char* path) {
  std::ifstream file(path != nullptr ? path : "", std::ios::binary);
  if (!file) ERROR_raise(__FILE__, __LINE__, JAM_ERR_BAD_JOURNAL, "Cannot read the journal file %s", path ? path : "");
  std::ostringstream text;
  text << file.rdbuf();
  return ReadText(text.str());
}

// ---- Call ----------------------------------------------------------------------------------------

Call::Call(const JournalRecord& record) {
  for (const JournalOperand& o : record.operands) {
    if (o.role == OperandRole::This) {
      if (o.kind == OperandKind::IdClass) SetThisTag(static_cast<tag_t>(o.integer));
      if (o.kind == OperandKind::Tag || o.kind == OperandKind::Object) {
        SetThisTag(static_cast<tag_t>(o.integer));
        // An object without a tag can be reached by its address alone; ThisObject checks that
        // address before it uses it.
        if (o.integer == 0) this_pointer_ = o.pointer;
      }
      has_this_ = true;
      continue;
    }
    if (o.role == OperandRole::Result || o.role == OperandRole::Out) {
      // Outputs get a cell too, in their place among the operands, so the replay function finds
      // its storage at the matching index. A type is kept for a result only, which is what
      // FreeResultObject looks up.
      AddResult(o.kind, o.role == OperandRole::Result ? o.type : std::string());
      continue;
    }
    switch (o.kind) {
      case OperandKind::Tag:
        AddTag(static_cast<tag_t>(o.integer));
        break;
      case OperandKind::Object: {
        AddTag(static_cast<tag_t>(o.integer));
        // AddTag makes a cell of kind Tag, which GetObject would refuse; the kind is corrected
        // after the cell is added.
        operands_.back().kind = OperandKind::Object;
        break;
      }
      case OperandKind::TagArray:
        AddTagArray(o.tags, o.length, nullptr);
        break;
      case OperandKind::StringArray:
        AddStringArray(o.texts, o.length);
        break;
      case OperandKind::EnumArray:
        AddEnumArray(o.values, o.length);
        break;
      case OperandKind::String:
        AddString(o.null_text ? nullptr : o.text.c_str());
        break;
      case OperandKind::Enum:
        AddEnum(static_cast<int>(o.integer));
        break;
      case OperandKind::Double:
        AddDouble(o.real);
        break;
      case OperandKind::Logical:
        AddLogical(o.integer != 0);
        break;
      case OperandKind::Int:
      case OperandKind::IdClass:  // an id-class value is handed on as its number
        AddInt(static_cast<int>(o.integer));
        break;
      case OperandKind::Struct:
        AddStruct(o.reals);
        break;
      case OperandKind::ObjectArray:  // only ever an output or a result
      case OperandKind::Implicit:
        break;
    }
  }
}

// Releases what the replay function left in the result cells. Storage is raw bytes, so each
// pointer is copied out with memcpy rather than read through a cast.
Call::~Call() {
  for (Cell& cell : operands_) {
    if ((cell.role == OperandRole::Result || cell.role == OperandRole::Out) && cell.kind == OperandKind::String) {
      char* text = nullptr;
      std::memcpy(&text, cell.storage, sizeof text);
      SM_free(text);
    }
    // A replayed call hands out its result arrays like texts: new SM arrays the call frees.
    if (cell.role == OperandRole::Result &&
        (cell.kind == OperandKind::TagArray || cell.kind == OperandKind::EnumArray ||
         cell.kind == OperandKind::ObjectArray)) {
      void* array = nullptr;
      std::memcpy(&array, cell.storage, sizeof array);
      SM_free(array);
    }
    if (cell.role == OperandRole::Result && cell.kind == OperandKind::StringArray) {
      char** texts = nullptr;
      std::memcpy(&texts, cell.storage, sizeof texts);
      // The texts go before the array that holds their pointers. Their number is cell.length,
      // which the replay function sets through ResultCountCell.
      for (int i = 0; texts != nullptr && i < cell.length; ++i) SM_free(texts[i]);
      SM_free(texts);
    }
    if (cell.role == OperandRole::Result && cell.kind == OperandKind::Object) FreeResultObject(cell);
  }
}

// An object result of a class the caller frees goes with the call that was its caller; its place
// is refused from then on, as a later record may still name it.
void Call::FreeResultObject(const Cell& cell) {
  auto& state = detail::State();
  auto it = state.result_free.find(cell.type);
  // A class not registered in result_free keeps its object: nothing is freed and nothing is marked
  // as disposed.
  if (it == state.result_free.end()) return;
  void* object = nullptr;
  std::memcpy(&object, cell.storage, sizeof object);
  if (object == nullptr) return;
  it->second(object);
  state.disposed.insert(object);
}

void Call::SetThisTag(tag_t tag) {
  this_tag_ = tag;
  has_this_ = true;
}

void Call::SetThisRawPointer(const void* pointer) {
  this_pointer_ = pointer;
  has_this_ = true;
}

tag_t Call::ThisTag() const { return this_tag_; }

// With a tag, the object must exist or the call raises; without one, a valid raw pointer is
// returned and otherwise null. The caller therefore has to expect null for a call without a this
// object.
Kora::OM::Object* Call::ThisObject() const {
  if (this_tag_ == NULL_TAG) {
    if (this_pointer_ != nullptr && OM_is_valid_pointer(this_pointer_)) {
      return const_cast<Kora::OM::Object*>(static_cast<const Kora::OM::Object*>(this_pointer_));
    }
    return nullptr;
  }
  Kora::OM::Object* object = TAG_ask_pointer_of_tag(this_tag_);
  if (object == nullptr) {
    ERROR_raise(__FILE__, __LINE__, JAM_ERR_REPLAY_OBJECT, "The object %u of a replayed call does not exist", this_tag_);
  }
  return object;
}

void Call::WrongObject() const {
  ERROR_raise(__FILE__, __LINE__, JAM_ERR_REPLAY_OBJECT, "The object %u of a replayed call is of another class",
              this_tag_);
}

// The check behind the typed getters. The kind has to match exactly: GetInt on a logical operand
// raises, although both keep their value in integer.
const Call::Cell& Call::At(int index, OperandKind kind) const {
  if (index < 0 || index >= OperandCount() || operands_[index].kind != kind) {
    ERROR_raise(__FILE__, __LINE__, JAM_ERR_CALL_OPERAND, "Operand %d of a call read as %s", index, KindName(kind));
  }
  return operands_[index];
}

tag_t Call::GetTag(int index) const { return At(index, OperandKind::Tag).tag; }
const char* Call::GetString(int index) const {
  const Cell& cell = At(index, OperandKind::String);
  // Keeps a null text apart from an empty one. The pointer refers to the text held by the cell and
  // lives no longer than the call.
  return cell.null_text ? nullptr : cell.text.c_str();
}
int Call::GetEnumValue(int index) const { return static_cast<int>(At(index, OperandKind::Enum).integer); }
double Call::GetDouble(int index) const { return At(index, OperandKind::Double).real; }
bool Call::GetLogical(int index) const { return At(index, OperandKind::Logical).integer != 0; }
int Call::GetInt(int index) const { return static_cast<int>(At(index, OperandKind::Int).integer); }

Kora::OM::Object* Call::GetObject(int index) const {
  const tag_t tag = At(index, OperandKind::Object).tag;
  // A null tag is a legitimate empty argument and gives null, while a tag without an object is an
  // error.
  if (tag == NULL_TAG) return nullptr;
  Kora::OM::Object* object = TAG_ask_pointer_of_tag(tag);
  if (object == nullptr) {
    ERROR_raise(__FILE__, __LINE__, JAM_ERR_REPLAY_OBJECT, "The object %u of a replayed call does not exist", tag);
  }
  return object;
}

int Call::GetTagArrayCount(int index) const {
  const Cell& cell = At(index, OperandKind::TagArray);
  // A count held elsewhere is read at the time of the call, so a later change of it is seen here.
  if (cell.count_reference != nullptr) return *cell.count_reference;
  // A negative length stands for a single tag, so the count is 1; ArrayCount gives 0 for the other
  // array kinds in the same case.
  return cell.length < 0 ? 1 : cell.length;
}

const tag_t* Call::GetTagArray(int index) const {
  const Cell& cell = At(index, OperandKind::TagArray);
  return cell.tags.empty() ? nullptr : cell.tags.data();
}

int Call::ArrayCount(int index, OperandKind kind) const {
  const Cell& cell = At(index, kind);
  return cell.length < 0 ? 0 : cell.length;
}

int Call::GetStringArrayCount(int index) const { return ArrayCount(index, OperandKind::StringArray); }

const char* const* Call::GetStringArray(int index) const {
  const Cell& cell = At(index, OperandKind::StringArray);
  // Made here, not when the cell was added: moving cells moves the texts' characters.
  cell.text_pointers.clear();
  for (const std::string& text : cell.texts) cell.text_pointers.push_back(text.c_str());
  return cell.text_pointers.empty() ? nullptr : cell.text_pointers.data();
}

int Call::GetEnumArrayCount(int index) const { return ArrayCount(index, OperandKind::EnumArray); }

const int* Call::GetEnumArray(int index) const {
  const Cell& cell = At(index, OperandKind::EnumArray);
  return cell.values.empty() ? nullptr : cell.values.data();
}

const void* Call::GetStruct(int index) const {
  const Cell& cell = At(index, OperandKind::Struct);
  return cell.reals.empty() ? nullptr : cell.reals.data();
}

// The place where a replay function puts its result. An input operand is refused, since its value
// is kept in other fields of the cell.
void* Call::CellStorage(int index) {
  if (index < 0 || index >= OperandCount() ||
      (operands_[index].role != OperandRole::Result && operands_[index].role != OperandRole::Out)) {
    ERROR_raise(__FILE__, __LINE__, JAM_ERR_CALL_OPERAND, "Operand %d of a call is no result", index);
  }
  return operands_[index].storage;
}

int* Call::ResultCountCell(int index) {
  // Called only for its check of index and role; the address it returns is not needed.
  CellStorage(index);
  const OperandKind kind = operands_[index].kind;
  if (kind != OperandKind::TagArray && kind != OperandKind::StringArray && kind != OperandKind::EnumArray &&
      kind != OperandKind::ObjectArray) {
    ERROR_raise(__FILE__, __LINE__, JAM_ERR_CALL_OPERAND, "Operand %d of a call is no array result", index);
  }
  return &operands_[index].length;
}

namespace {

// An array's elements padded with empty ones to the count a replayed call reads, so that the array
// is never read beyond its end.
template <class T>
void PadTo(std::vector<T>& elements, int count) {
  // Grows but does not shrink: two elements with count 3 become three, the last one empty, while a
  // count of 0 or below leaves the vector alone.
  if (count > 0 && elements.size() < static_cast<size_t>(count)) elements.resize(static_cast<size_t>(count), T{});
}

}  // namespace

void* Call::ResultStructCell(int index, int real_count) {
  CellStorage(index);
  Cell& cell = operands_[index];
  if (cell.kind != OperandKind::Struct) {
    ERROR_raise(__FILE__, __LINE__, JAM_ERR_CALL_OPERAND, "Operand %d of a call is no structure result", index);
  }
  // The reals belong to the cell and start at 0.0, so the destructor has nothing to free for them.
  // Calling this again for the same operand resets the values and may move them.
  cell.reals.assign(real_count > 0 ? real_count : 0, 0.0);
  return cell.reals.data();
}

void Call::AddTag(tag_t tag) {
  Cell cell;
  cell.kind = OperandKind::Tag;
  cell.tag = tag;
  operands_.push_back(std::move(cell));
}

void Call::AddString(const char* text) {
  Cell cell;
  cell.kind = OperandKind::String;
  cell.null_text = text == nullptr;
  // The cell has its own copy, with null_text recording that there was no text at all.
  cell.text = text != nullptr ? text : "";
  operands_.push_back(std::move(cell));
}

void Call::AddEnum(int value) {
  Cell cell;
  cell.kind = OperandKind::Enum;
  cell.integer = value;
  operands_.push_back(std::move(cell));
}

void Call::AddDouble(double value) {
  Cell cell;
  cell.kind = OperandKind::Double;
  cell.real = value;
  operands_.push_back(std::move(cell));
}

void Call::AddLogical(bool value) {
  Cell cell;
  cell.kind = OperandKind::Logical;
  cell.integer = value ? 1 : 0;
  operands_.push_back(std::move(cell));
}

void Call::AddInt(int value) {
  Cell cell;
  cell.kind = OperandKind::Int;
  cell.integer = value;
  operands_.push_back(std::move(cell));
}

void Call::AddTagArray(std::vector<tag_t> tags, int length, int* count_reference) {
  Cell cell;
  cell.kind = OperandKind::TagArray;
  cell.tags = std::move(tags);
  cell.length = length;
  cell.count_reference = count_reference;
  // Room for the count the replay hands on.
  PadTo(cell.tags, count_reference != nullptr ? *count_reference : (length < 0 ? 1 : length));
  operands_.push_back(std::move(cell));
}

void Call::AddStringArray(std::vector<std::string> texts, int length) {
  Cell cell;
  cell.kind = OperandKind::StringArray;
  cell.texts = std::move(texts);
  cell.length = length;
  PadTo(cell.texts, length);
  operands_.push_back(std::move(cell));
}

void Call::AddEnumArray(std::vector<int> values, int length) {
  Cell cell;
  cell.kind = OperandKind::EnumArray;
  cell.values = std::move(values);
  cell.length = length;
  PadTo(cell.values, length);
  operands_.push_back(std::move(cell));
}

void Call::AddStruct(std::vector<double> reals) {
  Cell cell;
  cell.kind = OperandKind::Struct;
  cell.reals = std::move(reals);
  operands_.push_back(std::move(cell));
}

void Call::AddResult(OperandKind kind, const std::string& type) {
  Cell cell;
  cell.role = OperandRole::Result;
  cell.kind = kind;
  cell.type = type;
  operands_.push_back(std::move(cell));
}

// Uses at, so an index outside the operands throws std::out_of_range. The storage is taken as a
// pointer without a check of the kind; ResultTag handles tag cells before it comes here.
const void* Call::ResultObject(int index) const {
  const Cell& cell = operands_.at(index);
  const void* pointer = nullptr;
  std::memcpy(&pointer, cell.storage, sizeof pointer);
  return pointer;
}

tag_t Call::ResultTag(int index) const {
  const Cell& cell = operands_.at(index);
  if (cell.kind == OperandKind::Tag) {
    tag_t tag = NULL_TAG;
    std::memcpy(&tag, cell.storage, sizeof tag);
    return tag;
  }
  const void* pointer = ResultObject(index);
  // The pointer is tested before its tag is asked for, as the object may have been deleted since
  // the call returned it.
  return pointer != nullptr && OM_is_valid_pointer(pointer)
             ? TAG_ask_tag_of_pointer(static_cast<const Kora::OM::Object*>(pointer))
             : NULL_TAG;
}

// ---- Replay --------------------------------------------------------------------------------------

namespace {

// Finds the function in three steps: the one the record carries, the one registered under its
// class and member, and the same search again once the class has been initialised. Records read
// from text depend on the last two.
JAM_replay_fn_t ReplayFunctionOf(const JournalRecord& record) {
  if (record.replay != nullptr) return record.replay;
  auto& replays = detail::State().replays;
  // The form its JavaScript name names first; a member of one form is known by its name alone.
  const std::string keys[] = {detail::MemberKey(record.method_type, record.method, record.javascript),
                              detail::MemberKey(record.method_type, record.method)};
  auto find = [&]() -> JAM_replay_fn_t {
    auto c = replays.find(record.class_name);
    if (c == replays.end()) return nullptr;
    for (const std::string& key : keys) {
      if (auto m = c->second.find(key); m != c->second.end()) return m->second;
    }
    return nullptr;
  };
  // The initialisation runs only if the first search fails, so classes already registered do not
  // trigger it.
  if (JAM_replay_fn_t fn = find()) return fn;
  // The class's own initialisation may declare it.
  FileInitializer::Initialize(record.class_name.c_str());
  return find();
}

// Transient objects, recording to replay (this process).
using PointerMap = std::map<Transient, const void*>;

// The record with the objects of the recording replaced by those of the replay.
JournalRecord MappedRecord(const JournalRecord& record, const TagMap& map, const PointerMap& pointers) {
  // Works on a copy, because LearnObjects needs the recorded tags and pointers unchanged as keys
  // after the call.
  JournalRecord mapped = record;
  for (JournalOperand& o : mapped.operands) {
    // Outputs are left out: their objects are made by the replayed call and are not known yet.
    if (o.role != OperandRole::This && o.role != OperandRole::In) continue;
    if (o.kind == OperandKind::Object && o.integer == 0) {
      if (auto it = pointers.find(TransientOf(o)); it != pointers.end()) o.pointer = it->second;
    } else if (o.kind == OperandKind::Tag || o.kind == OperandKind::Object) {
      o.integer = MappedObject(map, o);
    } else if (o.kind == OperandKind::TagArray) {
      // The elements carry no identifiers of their own, so learned tags are the only way to map
      // them.
      for (tag_t& tag : o.tags) tag = Mapped(map, tag);
    }
  }
  return mapped;
}

// Pairs the outputs of a recorded call with those of its replay, operand by operand. If a recorded
// result had tag 100 and the replay made 250, later records that name 100 are given 250 by
// MappedRecord.
void LearnObjects(const JournalRecord& recorded, const JournalRecord& replayed, TagMap& map, PointerMap& pointers) {
  // With different operand counts the positions no longer correspond, and pairing them would map
  // objects to the wrong ones.
  if (recorded.operands.size() != replayed.operands.size()) return;
  for (size_t i = 0; i < recorded.operands.size(); ++i) {
    const JournalOperand& a = recorded.operands[i];
    const JournalOperand& b = replayed.operands[i];
    if ((a.role != OperandRole::Result && a.role != OperandRole::Out) || !a.has_value || !b.has_value) continue;
    // Transient objects are keyed by what the recording knew them by, an address or a p number,
    // and lead to the address in this process. A later object under the same key replaces the
    // entry.
    if (a.kind == OperandKind::Object && a.integer == 0 && IsTransient(TransientOf(a))) {
      pointers[TransientOf(a)] = b.pointer;
    }
    for (size_t k = 0; a.kind == OperandKind::ObjectArray && k < a.tags.size() && k < b.pointers.size(); ++k) {
      if (a.tags[k] == NULL_TAG && IsTransient(TransientElement(a, k))) pointers[TransientElement(a, k)] = b.pointers[k];
    }
    if ((a.kind == OperandKind::Tag || a.kind == OperandKind::Object) && a.integer != 0) {
      map[static_cast<tag_t>(a.integer)] = static_cast<tag_t>(b.integer);
    } else if ((a.kind == OperandKind::TagArray || a.kind == OperandKind::ObjectArray) &&
               a.tags.size() == b.tags.size()) {
      for (size_t k = 0; k < a.tags.size(); ++k) {
        if (a.tags[k] != NULL_TAG) map[a.tags[k]] = b.tags[k];
      }
    }
  }
}

}  // namespace

// Replays the records in order, carrying the learned objects from each to the next. A record that
// fails does not stop the run: its code becomes its status, so statuses has one entry per record,
// at the same index.
ReplayOutcome Journal::Replay(const std::vector<JournalRecord>& records) {
  ReplayOutcome outcome;
  TagMap map;
  PointerMap pointers;
  auto& journal = detail::State().journal;
  for (const JournalRecord& record : records) {
    // Replayed calls write to the same journal, so the records from this position on are those the
    // current call has added.
    const size_t before = journal.size();
    int status = 0;
    try {
      JAM_replay_fn_t replay = ReplayFunctionOf(record);
      if (replay == nullptr) {
        ERROR_raise(__FILE__, __LINE__, JAM_ERR_NO_REPLAY, "No replay of %s %s", record.class_name.c_str(),
                    record.method.c_str());
      }
      Call call(MappedRecord(record, map, pointers));
      replay(call);
      status = call.AskStatus();
    } catch (const Kora::Error::Exception& error) {
      error.Report();
      status = error.askCode();
    }
    outcome.statuses.push_back(status);
    for (size_t i = before; i < journal.size(); ++i) outcome.records.push_back(journal[i]);
    // The first record added is taken as the counterpart of the recorded call. This runs after an
    // error as well, so objects made before the failure are still known to later records.
    if (journal.size() > before) LearnObjects(record, journal[before], map, pointers);
  }
  return outcome;
}

}  // namespace Kora::JAM
