// The legacy attribute listings: the information block of an object with its attributes (at045)
// and the key listing of the attribute work files of atbute (at051). Lines go to the listing
// window, 132 characters at most.
#include <color.h>
#include <groups.h>
#include <kora/appearance_names.h>
#include <kora/attr.h>
#include <kora/attr_templates.h>
#include <kora/es_attributes.h>
#include <kora/es_entity_display.h>
#include <kora/info_window.h>
#include <kora/l10n.h>
#include <kora/legacy_attr_commons.h>
#include <kora/legacy_errors.h>
#include <kora/lfd.h>
#include <kora/obj_names.h>
#include <kora/rm.h>
#include <kora/rm_object_display.h>
#include <kora/text_format.h>
#include <kora/work_files.h>
#include <legacy_attr.h>
#include <line_fonts.h>
#include <line_width_table.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "builders/legacy_attr_internal.h"

using legacy_attr::Entry;
using Kora::UString;

namespace {

// A TEXT_s made from a string and freed with it.
class Text {
 public:
  explicit Text(const std::string& text) { TEXT_init_string(&text_, text.c_str()); }
  ~Text() { TEXT_free(&text_); }
  Text(const Text&) = delete;
  Text& operator=(const Text&) = delete;
  const TEXT_s* get() const { return &text_; }

 private:
  TEXT_s text_;
};

// The result of TEXT_format_string as a string.
std::string Taken(TEXT_s* formatted) {
  std::string text = formatted->str ? std::string(formatted->str, formatted->length) : std::string();
  TEXT_free(formatted);
  return text;
}

// Writes a line of at most the listing width; true when the listing window asks to stop.
bool Line(const std::string& text, int* status) {
  const int length = static_cast<int>(std::min<size_t>(text.size(), LEGACY_ATTR_LINE_WIDTH));
  g512(text.c_str(), &length, status);
  return *status == 1;
}

bool BitSet(int options, int bit) { return ((options >> bit) & 1) != 0; }

std::string Upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

// A 132-blank line with an 8-character head and, from column 10, the text (cut at the line end);
// its length is 9 plus the text's.
std::string HeadLine(const char* head, const std::string& text, int* length) {
  std::string line(LEGACY_ATTR_LINE_WIDTH, ' ');
  line.replace(0, 8, head, 8);
  const size_t n = std::min(text.size(), static_cast<size_t>(LEGACY_ATTR_LINE_WIDTH - 9));
  line.replace(9, n, text, 0, n);
  *length = 9 + static_cast<int>(n);
  return line;
}

bool WriteHeadLine(const char* head, const std::string& text, int* status) {
  int length = 0;
  const std::string line = HeadLine(head, text, &length);
  return Line(line.substr(0, static_cast<size_t>(length)), status);
}

// The font's name in the current line font definitions of lfdcom (empty when they have no entry
// for it); "Unknown" for a font without a place in the line font list.
std::string FontText(int font) {
  if (font == 0) return "Invisible";
  const int index = Kora::Part::LineFontApi::GetLineFontIndex(static_cast<RM_object_line_font_e_t>(font));
  if (index < 0 || index >= LFD_LIST_SIZE) return "Unknown";
  char name[LFD_LIST_NAME_MAX];
  int length = 0;
  lfd030(&index, &length, name);
  return std::string(name, static_cast<size_t>(std::clamp(length, 0, LFD_LIST_NAME_MAX)));
}

std::string LayerText(int layer) {
  if (layer >= 257) return "None";
  char number[16];
  std::snprintf(number, sizeof number, "%12d", layer);
  return std::string(number).substr(std::strlen(number) - 3);
}

// The formats of an entry line by legacy type: integer, real, date, null and (any other type) string.
struct EntryFormats {
  const char* integer;
  const char* real;
  const char* date;
  const char* null;
  const char* string;
};

// The line of an entry of a legacy type under its title.
std::string EntryLine(int type, const Text& title, const Entry& entry, const EntryFormats& formats) {
  TEXT_s out;
  switch (type) {
    case 1:
      TEXT_format_string(&out, formats.integer, title.get(), entry.integer[0]);
      break;
    case 2:
      TEXT_format_string(&out, formats.real, title.get(), entry.real[0]);
      break;
    case 3: {
      const std::string date = legacy_attr::FormatLegacyDate(entry.date[0], entry.date[1]);
      TEXT_format_string(&out, formats.date, title.get(), date.c_str());
      break;
    }
    case 4:
      TEXT_format_string(&out, formats.null, title.get());
      break;
    default: {
      const Text value(entry.text[0]);
      TEXT_format_string(&out, formats.string, title.get(), value.get());
      break;
    }
  }
  return Taken(&out);
}

// The work-file line of an entry of a legacy type.
std::string WorkFileLine(int type, const Entry& entry) {
  // Only the real line has a localized label.
  const UString real = type == 2 ? Kora::System::L10N::Localize("at045", "FloatingPointLabel",
                                                                 "%10T = %f (Floating Pt)", "Unknown")
                                 : UString();
  const EntryFormats formats{"%10T = %d (Integer)", real.c_str(), "%10T = %s (Date&Time)", "%10T = (Null)",
                             "%10T = %T (string)"};
  return EntryLine(type, Text(Upper(entry.title)), entry, formats);
}

// The attribute-service line of an attribute; false for a host type without a line (Boolean).
bool ServiceLine(const std::string& title_text, const Kora::Attr::Attr& attr, std::string* line) {
  const Text title(title_text);
  TEXT_s out;
  switch (attr.GetType()) {
    case Kora::Attr::Null:
      TEXT_format_string(&out, "%-10T = (Null)", title.get());
      break;
    case Kora::Attr::Integer:
      TEXT_format_string(&out, "%-10T = %d (Integer)", title.get(), attr.GetInteger());
      break;
    case Kora::Attr::Number:
      TEXT_format_string(&out, "%-10T = %f5.2 (Floating Pt)", title.get(), attr.GetNumber());
      break;
    case Kora::Attr::String: {
      const Text value(attr.GetString().str());
      TEXT_format_string(&out, "%-10T = %T (String)", title.get(), value.get());
      break;
    }
    case Kora::Attr::Date: {
      const std::string date = legacy_attr::FormatServiceDate(attr.GetString().str());
      TEXT_format_string(&out, "%-10T = %s (Date&Time)", title.get(), date.c_str());
      break;
    }
    default:
      return false;
  }
  *line = Taken(&out);
  return true;
}

bool IsPdmBased(tag_t object, const Kora::Attr::Desc& desc) {
  Kora::Attr::TemplateDescription found;
  return Kora::Attr::FindTemplateOfHolder(object, desc.GetTitle(), desc.GetType(), &found) && found.pdm_based;
}

// The types a listing covers: the five for type 7, else the one.
std::vector<int> TypesOf(int type) {
  if (type == LEGACY_ATTR_ALL_TYPES) return {1, 2, 3, 4, 5};
  if (legacy_attr::IsLegacyType(type)) return {type};
  return {};
}

int Sum(const int counts[5]) {
  int sum = 0;
  for (int i = 0; i < 5; ++i) sum += counts[i];
  return sum;
}

// Reads each work file of the type up to its count and writes the line line_of gives an entry
// (line_of answers false for an entry without one). With skip_uncounted, files counted empty are
// not opened. True when the window stopped it.
template <typename LineOf>
bool ListWorkFileEntries(int type, const int counts[5], bool skip_uncounted, int* status, LineOf line_of) {
  for (int t : TypesOf(type)) {
    if (skip_uncounted && counts[t - 1] <= 0) continue;
    const int unit = legacy_attr::OpenWorkFile(t);
    if (unit == 0) continue;
    bool stopped = false;
    for (int i = 0; i < counts[t - 1] && !stopped; ++i) {
      Entry entry;
      if (!legacy_attr::ReadEntry(unit, t, 1, &entry)) break;
      std::string line;
      if (line_of(t, entry, &line)) stopped = Line(line, status);
    }
    legacy_attr::CloseWorkFile(unit);
    if (stopped) return true;
    if (*status == 0) *status = 3;
  }
  return false;
}

// Step 5, bit 0: the entries of the work files as they stand. True when the window stopped it.
bool ListWorkFiles(int type, const int counts[5], int* status) {
  return ListWorkFileEntries(type, counts, false, status, [](int t, const Entry& entry, std::string* line) {
    *line = WorkFileLine(t, entry);
    return true;
  });
}

// Step 5, bit 2: the work files' titles looked up on the object. True when the window stopped it.
bool ListServiceAttributes(tag_t object, int type, const int counts[5], int* status) {
  return ListWorkFileEntries(type, counts, type == LEGACY_ATTR_ALL_TYPES, status,
                             [object](int t, const Entry& entry, std::string* line) {
                               const Kora::Attr::Desc desc(UString(entry.title), Kora::Attr::FtnToAttrType(t));
                               Kora::Attr::Attr attr;
                               if (!Kora::Attr::GetUserAttribute(object, desc, &attr) || IsPdmBased(object, desc)) {
                                 return false;
                               }
                               return ServiceLine(entry.title, attr, line);
                             });
}

}  // namespace

void at045(const tag_t* object, const int* options, const int counts[5], const int* type, int* status,
           int* listed_out) {
  *listed_out = 0;
  *status = 0;
  int listed = 0;
  int count = 0;
  Kora::Vuvorov::InfoWindow::Document* document = Kora::Vuvorov::InfoWindow::GetDocument();
  const UString identifier = UString::Format("InfoObjectFeature%u", *object);
  auto section = [&] { return document->GetSection(identifier, UString()); };

  if (BitSet(*options, 3)) {
    const UString name = Kora::OM::UserObjectName::Get(TAG_ask_pointer_of_tag(*object));
    if (!name.empty()) {
      section()->GetHeading()->AddText(name)->SetValue(2);
      listed = 1;
    }
  }

  if (BitSet(*options, 4)) {
    const UString label = Kora::System::L10N::Localize("at045", "GroupNamelabel", "Group Name", "Information");
    std::set<tag_t> seen{*object};
    tag_t member = *object;
    int found = 0;
    for (;;) {
      tag_t group = NULL_TAG;
      es1506(&member, &group, &found);
      // A group that holds itself through its members would walk for ever.
      if (found == 0 || !seen.insert(group).second) break;
      const UString name = Kora::OM::UserObjectName::Get(TAG_ask_pointer_of_tag(group));
      if (!name.empty()) {
        section()->AddRow(label, name);
        listed = 1;
      }
      member = group;
    }
    *status = found;
  }

  if (RM_is_entity_displayable(*object)) {
    int colour = 0, font = 0, width = 0;
    es011(object, &colour, &font, &width);
    if (BitSet(*options, 5)) {
      char label[ES2805_LABEL_MAX + 1];
      int length = 0;
      const int unused = 0;
      es2805(&unused, &colour, &length, label);
      listed = 1;
      if (WriteHeadLine("$Color =", std::string(label, static_cast<size_t>(length)), status)) goto done;
    }
    if (BitSet(*options, 6)) {
      listed = 1;
      if (WriteHeadLine("$Font  =", FontText(font), status)) goto done;
    }
    if (BitSet(*options, 7)) {
      const int entity_type = RM_ask_entity_type(*object);
      if (entity_type != 13 && entity_type != 25 && entity_type != 26) {
        const UString label = Kora::System::L10N::Localize("at045", "Widthlabel", "Width", "Information");
        section()->AddRow(label, Kora::Part::LineWidthTable::GetLineWidthName(static_cast<RM_object_width_e_t>(width)));
        listed = 1;
      }
    }
    if (BitSet(*options, 8)) {
      listed = 1;
      if (WriteHeadLine("$Layer =", LayerText(ES_ask_entity_layer(*object)), status)) goto done;
    }
  }

  // The display lines above count only through the attribute listing that follows them: a block
  // of display lines alone lists no item and takes no closing blank line.
  if (BitSet(*options, 0)) {
    const bool stopped = ListWorkFiles(*type, counts, status);
    count = listed + Sum(counts);
    if (stopped) goto done;
  } else if (BitSet(*options, 1)) {
    const int host_type = *type == LEGACY_ATTR_ALL_TYPES ? static_cast<int>(Kora::Attr::AnyType)
                                                         : Kora::Attr::FtnToAttrType(*type);
    count = host_type >= 0 && Kora::Attr::ListUserAttributes(*object, host_type) ? 1 : 0;
    goto done;
  } else if (BitSet(*options, 2)) {
    const bool stopped = ListServiceAttributes(*object, *type, counts, status);
    count = listed + Sum(counts);
    if (stopped || *type != LEGACY_ATTR_ALL_TYPES) goto done;
  }

  if (count > 0) {
    const int one = 1;
    g512(" ", &one, status);
  }

done:
  if (*status == 0) *status = 3;
  *listed_out = count;
}

// ---- at051 ------------------------------------------------------------------------------------------

namespace {

struct KeyFile {
  int unit = 0;
  int count = 0;
  std::vector<Entry> entries;
  std::vector<std::string> auxiliary;
};

std::string KeyListingLine(int type, const Entry& entry) {
  static constexpr EntryFormats kFormats{"%-T = %d (Integer) ", "%-T = %6f (Floating Pt) ", "%-T = %s (Date&Time)",
                                         "%-T (NULL) ", "%-T = %-T (String) "};
  return EntryLine(type, Text(entry.title), entry, kFormats);
}

std::string AuxiliaryLine(int type, const std::string& title_text) {
  const Text title(title_text);
  TEXT_s out;
  TEXT_format_string(&out, type == 1 ? " %-T (Auxillary Title) " : "%-T (Auxillary Title) ", title.get());
  return Taken(&out);
}

// Reads a key file from its start: the entry count, the entries and the auxiliary titles.
void ReadKeyFile(int type, bool listed, KeyFile* file) {
  int status = 0;
  const int one = 1;
  wf243(&file->unit, &status);
  if (status == 0) wf212(&file->unit, &one, &file->count, &status);
  if (status != 0 || file->count < 0) file->count = 0;
  if (!listed) return;
  for (int i = 0; i < file->count; ++i) {
    Entry entry;
    if (!legacy_attr::ReadEntry(file->unit, type, 1, &entry)) return;
    file->entries.push_back(entry);
  }
  int auxiliary = 0;
  wf212(&file->unit, &one, &auxiliary, &status);
  for (int i = 0; status == 0 && i < auxiliary; ++i) {
    std::string title;
    if (!legacy_attr::ReadText(file->unit, &title)) return;
    file->auxiliary.push_back(title);
  }
}

}  // namespace

void at051(const int* columns, const int switches[5], int* status) {
  KeyFile files[5];
  std::vector<std::pair<int, std::string>> titles;  // type and title, in listing order
  for (int t = 1; t <= 5; ++t) {
    files[t - 1].unit = atbute.word(ATBUTE_FIRST_UNIT_WORD + t - 1);
    ReadKeyFile(t, switches[t - 1] > 0, &files[t - 1]);
  }
  *status = 0;

  std::string key = "NAME";
  bool stopped = false;
  size_t listed = 0;
  size_t total = 0;
  for (const KeyFile& file : files) total += file.entries.size() + file.auxiliary.size();
  // The key line takes every listed title at its column, cut before the next title's column.
  auto add_to_key = [&](const std::string& title) {
    const int column = std::max(1, columns[listed]);
    const int next = listed + 1 < total ? columns[listed + 1] : LEGACY_ATTR_LINE_WIDTH + 3;
    ++listed;
    if (key.size() < static_cast<size_t>(column - 1)) key.resize(static_cast<size_t>(column - 1), ' ');
    const int room = std::max(0, next - column - 2);
    key += title.substr(0, static_cast<size_t>(room));
    if (key.size() > static_cast<size_t>(LEGACY_ATTR_LINE_WIDTH)) key.resize(LEGACY_ATTR_LINE_WIDTH);
  };

  stopped = Line("Key:", status);
  for (int t = 1; t <= 5 && !stopped; ++t) {
    const KeyFile& file = files[t - 1];
    for (size_t i = 0; i < file.entries.size() && !stopped; ++i) {
      add_to_key(file.entries[i].title);
      stopped = Line(KeyListingLine(t, file.entries[i]), status);
    }
    for (size_t i = 0; i < file.auxiliary.size() && !stopped; ++i) {
      add_to_key(file.auxiliary[i]);
      stopped = Line(AuxiliaryLine(t, file.auxiliary[i]), status);
    }
  }
  if (!stopped) stopped = Line("", status);
  if (!stopped) Line(key, status);

  for (KeyFile& file : files) legacy_attr::CloseWorkFile(file.unit);
  if (*status == 0) *status = 3;
}
