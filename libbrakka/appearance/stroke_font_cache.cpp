// The process-wide stroke font cache: one record per stroke font with its file channel, header,
// index and 16 KB window of stroke data; the character data, widths and headers the host asks
// for; the font library list; the pattern display; and the metafile's text length.
#include "appearance/stroke_font_cache.h"

#include <kora/cfi.h>
#include <kora/cgm_text.h>
#include <kora/env.h>
#include <kora/error.h>
#include <kora/qkfont_files.h>
#include <kora/rdebug.h>
#include <kora/sm.h>
#include <kora/syslog.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <optional>

namespace Kora::Qkfont {
namespace {

// Serves stroke font data from files through records that live until the cache is cleared. A
// record is made by name without touching its file; ReadHeaderAndIndex later opens the file and
// loads the header and index, and LookUp moves a 16-sector window over the stroke data as
// characters are asked for. A font whose file cannot be opened borrows the default font's channel,
// header and index, so code that closes channels has to tell a borrowed one from an owned one.
// MakeDefaultRecord has to run first, since the first record is taken as the default font's.
constexpr int kWindowBytes = 4 * kWindowIntegers;
constexpr int kWindowSectorsServed = 13;  // a character may run on into the window's last sectors
constexpr int kWeightageLimit = 2000000000;

std::vector<std::unique_ptr<FontRecord>> g_records;  // g_records[0] is the default font's
// Entries point at records owned by g_records without owning them, so the pattern must not outlive
// the records.
std::optional<std::vector<PatternEntry>> g_pattern;
int g_open_failures = 0;
// Counts attempts, including window reads that fail.
int g_window_reads = 0;
std::optional<UString> g_default_name;  // read once

// At checking level 0 a broken condition goes unreported, so callers still have to handle the
// failing case themselves.
void CheckAssertion(bool holds, const char* expression) {
  if (MACH__checking_level > 0 && !holds) ERROR_report_assertion(__FILE__, __LINE__, "%s", expression);
}

void Log(const UString& text) { SYSLOG_write(text.utf8_str()); }

bool Tracing() { return RDEBUG_ask_flag("QKFONT", 1) != 0; }

// Writes the whole window, 4096 words in hexadecimal with ten to a line, so one traced window read
// produces several hundred log lines.
void DumpRecord(const FontRecord* r) {
  Log(UString::Format("QKFONT data(%p)\n", static_cast<const void*>(r)));
  Log(UString::Format("  ->name = %s\n  ->filename = %s\n  ->font_found = %d\n  ->chan = %d\n  ->weightage = %d\n"
                      "  ->local_data_sector = %d\n  ->max_sector = %d\n",
                      r->name.utf8_str(), r->filename.c_str(), r->font_found, r->chan, r->weightage,
                      r->local_data_sector, r->max_sector));
  for (int i = 0; i < 2; ++i) {
    Log(UString::Format("  ->info[%d] = {%d, %d, %d, %d, %s}", i, r->info[i].values[0], r->info[i].values[1],
                        r->info[i].values[2], r->info[i].values[3], r->info[i].name));
  }
  for (int i = 0; i < kWindowIntegers; ++i) {
    if (i % 10 == 0) Log("\n");
    Log(UString::Format(" %8.8x", static_cast<unsigned>(r->stroke_data_buf[i])));
  }
  Log("\n");
}

bool IsOpen(const FontRecord* r) { return r->chan >= 0; }

// The channel must be open. Dropping the local sector forces a fresh window read after reopening,
// while the header and index stay, so a reopened record need not read them again.
void CloseChannel(FontRecord* r) {
  const int status = QKFONT_close_file(r->chan);
  CheckAssertion(status == 0, "ier >= 0");
  r->chan = -1;
  r->local_data_sector = -1;
}

// At most four files stay open besides the default font's: the least used one goes.
void LimitOpenFiles() {
  FontRecord* def = DefaultRecord();
  FontRecord* least = nullptr;
  int open = 0;
  for (const auto& r : g_records) {
    // Records that borrow the default font's channel are skipped: they use no file of their own,
    // and closing theirs would cut off the default font.
    if (!IsOpen(r.get()) || r->chan == def->chan) continue;
    ++open;
    if (least == nullptr || r->weightage < least->weightage) least = r.get();
  }
  // Runs before the new file is opened, so closing one of four leaves room for it. On equal
  // weightage the record made earliest goes, because the comparison above is strict.
  if (open >= 4) CloseChannel(least);
}

bool ReadHeaderAndIndex(FontRecord* r);

// Moves a record through its channel states. From -1 it tries the record's own file and ends with
// a channel or -2; from -2 it goes straight to borrowing from the default font and does not try
// its own file again. The caller has to test IsOpen afterwards, since both ways can fail.
void OpenFile(FontRecord* r) {
  LimitOpenFiles();
  if (r->chan == -1) {
    int channel = 0;
    if (QKFONT_open_file(r->filename.c_str(), FONT_FILE_TYPE_STROKE, &channel) == 0) {
      r->chan = channel;
      r->font_found = 1;
      // A fresh file gets a head start of 10, so it is less likely to be the least used one at the
      // next opening.
      r->weightage += 10;
      return;
    }
    // The counter caps the log: the first 100 failures are written, and the limit of 101 below
    // matches because the counter has been raised by then.
    if (g_open_failures < 100) Log(UString::Format("Unable to open character font file %s \n", r->filename.c_str()));
    ++g_open_failures;
    r->font_found = 0;
    r->chan = -2;
  }
  if (r->chan != -2) return;
  FontRecord* def = DefaultRecord();
  // The default font has nothing to fall back on; this also ends the recursion through
  // OpenFile(def) when its own file cannot be opened.
  if (r == def) return;
  if (def->chan == -1) {
    OpenFile(def);
    if (def->chan < 0) {
      def->chan = -2;
      return;
    }
  }
  // The default's header and index must be loaded before they are copied below, or the record
  // would be marked as having an index that is empty.
  if (def->chan < 0 || !ReadHeaderAndIndex(def)) return;
  if (g_open_failures < 101) {
    Log(UString::Format("Character font %s was replaced by QKII_CHARACTER_FONT_DEFAULT\n", r->name.utf8_str()));
  }
  // The record draws with the default font's file from now on.
  r->chan = def->chan;
  r->header = def->header;
  r->index = def->index;
  r->has_index = true;
  r->max_sector = def->max_sector;
  std::copy(def->info, def->info + 2, r->info);
  r->local_data_sector = -1;
}

// Leaves the record at -2, so the next ReadHeaderAndIndex goes to the default font's file instead
// of reading the damaged one again.
void MarkFailed(FontRecord* r) {
  // A record drawing with the default font's file leaves it open; the default font's own file is
  // closed like any other, or its channel would be lost.
  if (r == DefaultRecord() || r->chan != DefaultRecord()->chan) CloseChannel(r);
  r->local_data_sector = -1;
  r->chan = -2;
  // A header whose index could not be read describes nothing the record can draw.
  r->header = {};
  r->index.clear();
  r->has_index = false;
}

// Reads the header and index when the record's channel is not open or it has none; false when
// the record has no usable file.
bool ReadHeaderAndIndex(FontRecord* r) {
  if (IsOpen(r) && r->has_index) return true;
  if (!IsOpen(r)) OpenFile(r);
  if (!IsOpen(r)) return false;
  // A record that borrowed from the default font arrives here with its index already copied, and
  // so does one whose file was closed and has just been reopened.
  if (r->has_index) return true;
  if (QKFONT_read_header(r->chan, &r->header, r->info) != 0) {
    MarkFailed(r);
    return false;
  }
  const int n = std::max(r->header.n_characters, 0);
  // The character count is the file's word: a count the file cannot hold marks a damaged file,
  // refused before anything is sized by it.
  int64_t size = 0;
  // An index entry takes 8 bytes, a code and a position of 4 each. The sum is done in 64 bits, so
  // a huge count from the file cannot wrap round and pass the test.
  if (CFI_INQUIRE(r->chan, &size) != 0 || QKFONT_INDEX_BYTE + int64_t{8} * n > size) {
    MarkFailed(r);
    return false;
  }
  std::vector<int> codes(static_cast<size_t>(n)), positions(static_cast<size_t>(n));
  if (QKFONT_read_index(r->chan, r->info, n, codes.data(), positions.data()) != 0) {
    MarkFailed(r);
    return false;
  }
  r->index.clear();
  r->index.reserve(static_cast<size_t>(n));
  int last = 0;
  for (int i = 0; i < n; ++i) {
    // For a code listed twice emplace keeps the first position, though the later one still counts
    // towards the last sector.
    r->index.emplace(codes[static_cast<size_t>(i)], positions[static_cast<size_t>(i)]);
    last = std::max(last, positions[static_cast<size_t>(i)]);
  }
  // One past the sector of the highest position: a last position of 5000 lies in sector 4 and
  // gives 5, so the indexed range ends at byte 5120.
  r->max_sector = last / kSectorBytes + 1;
  r->has_index = true;
  return true;
}

// Fills the window from the start of the given sector but leaves local_data_sector to the caller,
// which must set it on success and reset it to -1 on failure. The buffer is overwritten in place,
// so stroke pointers handed out earlier for this record no longer show the same character.
int ReadWindow(FontRecord* r, int sector) {
  const int64_t p = int64_t{sector} * kSectorBytes;
  if (Tracing()) Log(UString::Format("read_strokes(stroke_pos=%d, ptr=%p)\n", static_cast<int>(p), static_cast<void*>(r)));
  ++g_window_reads;
  if (CFI_set_position(r->chan, p) != 0) return QKFONT_ERR_BAD_BINARY;
  int64_t length = kWindowBytes;
  const int64_t indexed_end = int64_t{r->max_sector} * kSectorBytes;
  // A window that reaches past the indexed range is cut to the file's real size. With sector 3,
  // max_sector 5 and a file of 6000 bytes, p is 3072 and 3072 + 16384 exceeds 5120, so the length
  // is 6000 - 3072 = 2928 bytes, or 732 integers.
  if (p + kWindowBytes > indexed_end) {
    int64_t size = 0;
    length = CFI_INQUIRE(r->chan, &size) == 0 ? size - p : indexed_end - p;
    length = std::clamp<int64_t>(length, 0, kWindowBytes);
  }
  if (Tracing()) Log(UString::Format("  read_strokes: len = %d\n", static_cast<int>(length)));
  const int n = static_cast<int>(length / 4);
  // Cleared before the read, so a failed one leaves no integers that count as valid.
  r->integers_read = 0;
  if (QKFONT_read_integers(r->chan, r->info, n, r->stroke_data_buf) != 0) return QKFONT_ERR_BAD_BINARY;
  // Without the zero fill, the tail would still hold strokes of the previous window.
  std::fill(r->stroke_data_buf + n, r->stroke_data_buf + kWindowIntegers, 0);
  r->integers_read = n;
  if (Tracing()) {
    Log("read_strokes: return QKFONT_SUCCESS\n");
    DumpRecord(r);
  }
  return 0;
}

// The window integer at which the character's data start, reading the window when the character
// lies outside it.
int LookUp(FontRecord* r, unsigned short character, int* k, int* offset) {
  const auto found = r->index.find(character);
  // A character the font lacks gives the same status as a failed read; callers that care look in
  // the index to tell them apart.
  if (found == r->index.end()) return QKFONT_ERR_BAD_BINARY;
  const int position = found->second;
  // A position from the file is not trusted to be one.
  if (position < 0) return QKFONT_ERR_CORRUPT_FILE;
  const int sector = position / kSectorBytes;
  *offset = position % kSectorBytes;
  // The window holds 16 sectors but serves characters starting in its first 14, which leaves at
  // least two more sectors for their strokes. With local sector 2, position 5000 is sector 4,
  // offset 904, and starts at integer (2 * 1024 + 904) / 4 = 738.
  const int local = r->local_data_sector;
  if (local < 0 || sector < local || sector > local + kWindowSectorsServed) {
    if (const int status = ReadWindow(r, sector)) {
      // The failed read may have changed part of the buffer, so the old window must not be used
      // again.
      r->local_data_sector = -1;
      return status;
    }
    r->local_data_sector = sector;
  }
  *k = ((sector - r->local_data_sector) * kSectorBytes + *offset) / 4;
  return 0;
}

// The record drawing font `number` of the table: the pattern entry's in a pattern display, else
// the cache's record of the font's name, else the default font's.
FontRecord* RecordOf(tag_t fte, int number, bool load) {
  if (const PatternEntry* entry = PatternEntryOf(number); entry != nullptr && entry->font != nullptr) {
    return entry->font;
  }
  // Reached for numbers outside the pattern and for pattern entries without a record. Without
  // load, a name not yet in the cache is served by the default font's record.
  const UString name = QKFONT_ask_font_name(number, fte);
  FontRecord* r = load ? LoadFont(name) : FindRecord(name);
  return r != nullptr ? r : DefaultRecord();
}

// The type starts as empty, so a query that leaves it unset counts as no stroke font.
bool IsStrokeFont(tag_t fte, int number) {
  QKFONT_font_type_t type = QKFONT_EMPTY;
  QKFONT_ask_font_type(number, fte, &type);
  CheckAssertion(type == QKFONT_QV, "type == QKFONT_QV");
  return type == QKFONT_QV;
}

QKFONT_metrics_s MetricsAt(const FontRecord* r, int k) {
  // Formats below 2 store no metrics word with the character, so the header's default width stands
  // for all of them and the classes are 0.
  if (r->header.format < 2) return {r->header.default_width, 0, 0};
  // One word packs three values: 0x0102000A gives 10, 2 and 1. It is taken as unsigned so that a
  // top byte of 0x80 or more does not come out negative.
  const unsigned word = static_cast<unsigned>(r->stroke_data_buf[k]);
  return {static_cast<int>(word & 0xFFFF), static_cast<int>((word >> 16) & 0xFF), static_cast<int>(word >> 24)};
}

// The character's metrics through its record, zeros when it cannot be read.
QKFONT_metrics_s CharacterMetrics(FontRecord* r, unsigned short character) {
  int k = 0, offset = 0;
  // Does not open a file, but may move the window, which overwrites strokes handed out before from
  // the same record.
  if (!IsOpen(r) || LookUp(r, character, &k, &offset) != 0) return {};
  return MetricsAt(r, k);
}

// The character must be in the index, because at() throws for a missing one. The integers listed
// are the first 20 of the window, not those at the character.
void DiagnoseIndex(const FontRecord* r, unsigned short character, int count, int offset) {
  Log("***************FONT INDEX OUT OF RANGE***************\n");
  Log(UString::Format("Font Name - %s\n", r->name.utf8_str()));
  Log(UString::Format("Character Number - %i\n", character));
  Log(UString::Format("Stroke Position - %i\n", r->index.at(character)));
  Log(UString::Format("Number of Strokes - %i\n", count));
  Log(UString::Format("Stroke Sector - %i\n", r->index.at(character) / kSectorBytes));
  (void)offset;
  Log("Buffer Contents:\n");
  for (int i = 0; i < 20; ++i) Log(UString::Format("  Index %i = %i\n", i, r->stroke_data_buf[i]));
}

}  // namespace

const UString& DefaultStrokeFontName() {
  if (!g_default_name) {
    const std::string value = System::EnvironmentVariable("QKII_CHARACTER_FONT_DEFAULT").GetValue();
    g_default_name = UString(value.empty() ? "blockfont" : value);
  }
  return *g_default_name;
}

void ClearCache() {
  for (const auto& r : g_records) {
    // A borrowed channel equals the first record's and is closed once, through that record. The
    // loop leaves chan unchanged, so the comparison holds to the end.
    if (IsOpen(r.get()) && (r == g_records.front() || r->chan != g_records.front()->chan)) {
      QKFONT_close_file(r->chan);
    }
  }
  g_records.clear();
  // The entries' record pointers died with the records above.
  g_pattern.reset();
}

FontRecord* DefaultRecord() { return g_records.empty() ? nullptr : g_records.front().get(); }

FontRecord* FindRecord(const UString& name) {
  for (const auto& r : g_records) {
    if (r->name.equal_i(name)) return r.get();
  }
  return nullptr;
}

namespace {
// Appends a record without opening its file. A name that resolves to no file takes the default
// font's file name, so it later opens that file on a channel of its own.
FontRecord* MakeRecord(const UString& name) {
  auto r = std::make_unique<FontRecord>();
  r->name = name;
  if (!FONT_merge_font_fspec(name.utf8_str(), FONT_FILE_TYPE_STROKE, &r->filename)) {
    FontRecord* def = DefaultRecord();
    if (def == nullptr && !g_records.empty()) def = g_records.front().get();
    if (def == nullptr) {
      ERROR_raise(__FILE__, __LINE__, QKFONT_ERR_NOT_INITIALISED, " QKFONT is not initialized ");
    }
    r->filename = def->filename;
  }
  if (!g_records.empty()) g_records.back()->next = r.get();
  // The vector may reallocate, but the records stay where they are on the heap, so pointers to
  // them remain valid until ClearCache.
  g_records.push_back(std::move(r));
  return g_records.back().get();
}
}  // namespace

void MakeDefaultRecord() {
  ClearCache();
  auto r = std::make_unique<FontRecord>();
  r->name = DefaultStrokeFontName();
  FONT_merge_font_fspec(r->name.utf8_str(), FONT_FILE_TYPE_STROKE, &r->filename);
  g_records.push_back(std::move(r));
}

FontRecord* LoadFont(const UString& name) {
  if (name.empty()) return nullptr;
  if (FontRecord* r = FindRecord(name)) return r;
  return MakeRecord(name);
}

const std::vector<PatternEntry>* ActivePattern() { return g_pattern ? &*g_pattern : nullptr; }

const PatternEntry* PatternEntryOf(int number) {
  if (!g_pattern) return nullptr;
  for (const PatternEntry& e : *g_pattern) {
    if (e.number == number) return &e;
  }
  return nullptr;
}

void EndPatternDisplayIfActive() {
  if (!g_pattern) return;
  CheckAssertion(false, "FALSE");
  g_pattern.reset();
}

int CountOpenFilesBesideDefault() {
  int open = 0;
  for (const auto& r : g_records) {
    if (IsOpen(r.get()) && r.get() != DefaultRecord() && r->chan != DefaultRecord()->chan) ++open;
  }
  return open;
}

int WindowReadCount() { return g_window_reads; }

void ResetCacheForTests() {
  ClearCache();
  g_open_failures = 0;
  g_window_reads = 0;
  g_default_name.reset();
}

// Adds up the advance of the characters, opening the font if needed, and hands the text height to
// the metafile as a side effect. The height is set even when no font could be read and the length
// is 0, but not for a font of another type.
double TextLength(const wchar_t* text, int length, const Vuvorov::FontList::Font& font, double width_factor,
                  double height, double gap_a, double gap_b, bool view_scaled) {
  if (font.type != QKFONT_QV) {
    CheckAssertion(false, "false");
    return 0.0;
  }
  FontRecord* r = LoadFont(font.name);
  if (r == nullptr) r = DefaultRecord();
  double total = 0.0;
  if (r != nullptr && ReadHeaderAndIndex(r)) {
    // Rows are the character's left class and columns the previous character's right class, both
    // counted from 1. Entries 1 to 3 choose one of the header's kerning amounts and 4 means none:
    // left class 3 after right class 4 reads row 2, column 3, which is 1, so kerning[0] is taken
    // off.
    static const int kKerning[6][6] = {{4, 4, 4, 4, 4, 4}, {4, 2, 4, 4, 3, 4}, {4, 4, 2, 1, 1, 2},
                                       {4, 1, 4, 4, 4, 4}, {4, 2, 4, 4, 3, 4}, {4, 1, 3, 4, 4, 3}};
    const QKFONT_font_header_s& h = r->header;
    const int cell = h.cell_top - h.cell_bottom;
    // A cell of no height draws nothing: no scale can be taken from it.
    const double scale = cell != 0 ? height / cell : 0.0;
    // Class 1 selects the first column, which holds 4 in every row, so the first character is
    // never kerned.
    int previous_right = 1;
    for (int i = 0; i < length; ++i) {
      double w = 0.0;
      if (h.format < 2) {
        w = h.default_width * scale * width_factor + h.spacing * height * gap_a;
      } else {
        unsigned code = static_cast<unsigned>(text[i]);
        // '$', '<' and '>' are looked up under codes from 0xEA00 upwards: 36 (0x24) becomes
        // 0xEA24.
        if (code == 36 || code == 60 || code == 62) code |= 0xEA00;
        const QKFONT_metrics_s m = CharacterMetrics(r, static_cast<unsigned short>(code));
        // All zeros mean a character that could not be read or has empty metrics: it advances by
        // the spacing alone and leaves previous_right as it was.
        if (m.width == 0 && m.left_class == 0 && m.right_class == 0) {
          w = h.spacing * height * gap_a;
        } else {
          w = m.width * scale * width_factor;
          if (h.format == 3) {
            const bool classed = m.left_class >= 1 && m.left_class <= 6 && previous_right >= 1 && previous_right <= 6;
            const int choice = classed ? kKerning[m.left_class - 1][previous_right - 1] : 4;
            if (choice != 4) w -= h.kerning[choice - 1] * scale;
            previous_right = m.right_class;
          }
        }
      }
      // The extra gap is added after the last character too.
      total += w + gap_a * gap_b;
    }
  }
  if (view_scaled) {
    total *= CGM_ask_view_scale();
    CGM_set_text_height(height * CGM_ask_view_scale());
  } else {
    CGM_set_text_height(height);
  }
  return total;
}

}  // namespace Kora::Qkfont

using namespace Kora;
using namespace Kora::Qkfont;

// Hands out a pointer into the record's window, not a copy: it holds until that record's next
// window read or until the cache is cleared. Nothing is opened here, so the font must have been
// opened before, as QKFONT_ask_font_header does; otherwise the outputs stay null and 0.
void QKFONT_ask_stroke_data(unsigned short character, tag_t fte, int number, int** strokes, int* count) {
  *strokes = nullptr;
  *count = 0;
  if (!IsStrokeFont(fte, number) || DefaultRecord() == nullptr) return;
  FontRecord* r = RecordOf(fte, number, false);
  if (!IsOpen(r)) return;
  int k = 0, offset = 0;
  const int status = LookUp(r, character, &k, &offset);
  // A character in the index whose window could not be read is a file problem and is noted; one
  // the font does not have passes silently.
  if (status == QKFONT_ERR_BAD_BINARY && r->index.count(character) != 0) {
    ERROR_note(__FILE__, __LINE__, "Corrupt stroke data");
  }
  if (status != 0) return;
  // From format 2 on, a metrics word stands before the stroke count.
  const int words = r->header.format < 2 ? 0 : 1;
  // LookUp keeps the start at or below (13 * 1024 + 1023) / 4 = 3583, so the count is inside the
  // 4096-integer buffer even after a metrics word.
  int n = r->stroke_data_buf[k + words];
  if (n >= kWindowIntegers - offset) DiagnoseIndex(r, character, n, offset);
  // A character late in the window may run past its end: the window is read again from the
  // character's own sector, which serves it whole when the file holds its strokes.
  const int sector = r->index.at(character) / kSectorBytes;
  // With k at 3500, one metrics word and a full window, 4096 - 3502 = 594 integers remain, so a
  // count of 700 triggers the second read. If the window already starts at this sector, reading it
  // again would bring the same data.
  if (n >= 0 && n > r->integers_read - (k + words + 1) && r->local_data_sector != sector) {
    if (ReadWindow(r, sector) != 0) {
      r->local_data_sector = -1;
      ERROR_note(__FILE__, __LINE__, "Corrupt stroke data");
      return;
    }
    r->local_data_sector = sector;
    // The window now begins at the character's own sector, so the offset alone gives the start,
    // and the count is taken again from the new buffer.
    k = offset / 4;
    n = r->stroke_data_buf[k + words];
  }
  // Strokes past what the file holds are no strokes of this file: nothing is handed out. The
  // count, read from the file, is compared by subtraction so that a damaged one cannot overflow.
  if (n < 0 || n > r->integers_read - (k + words + 1)) {
    ERROR_note(__FILE__, __LINE__, "Corrupt stroke data");
    return;
  }
  *strokes = r->stroke_data_buf + k + words + 1;
  *count = n;
  // Use is counted per character served and decides which file LimitOpenFiles closes. Resetting
  // all records together keeps the counter from overflowing and leaves none with an old advantage.
  if (++r->weightage >= kWeightageLimit) {
    for (const auto& each : g_records) each->weightage = 0;
  }
}

void QKFONT_ask_width(unsigned short character, tag_t fte, int number, QKFONT_metrics_s* metrics) {
  *metrics = {};
  if (!IsStrokeFont(fte, number) || DefaultRecord() == nullptr) return;
  *metrics = CharacterMetrics(RecordOf(fte, number, false), character);
}

// Makes the record if needed and opens its file, which the stroke and width queries rely on. If
// neither the font's file nor the default's can be used, the header returned is an empty one.
QKFONT_font_header_s QKFONT_ask_font_header(int number, tag_t fte) {
  if (!IsStrokeFont(fte, number) || DefaultRecord() == nullptr) return {};
  FontRecord* r = RecordOf(fte, number, true);
  ReadHeaderAndIndex(r);
  return r->header;
}

void QKFONT_ask_library_list(QKFONT_table_info_s* info) {
  *info = {};
  // The vector comes from new and the numbers below from SM_alloc, so each has to be released by
  // its own counterpart.
  info->fonts = new std::vector<Vuvorov::FontList::Font>();
  std::vector<UString> names;
  const std::string fspec = System::EnvironmentVariable("QKII_10_FILE").GetValue();
  int channel = 0;
  if (!fspec.empty() && CFI_validate_fspec(fspec.c_str()) == 0 &&
      QKFONT_open_file(fspec.c_str(), FONT_FILE_TYPE_LIBRARY, &channel) == 0) {
    int listed = 0;
    std::vector<std::string> raw;
    QKFONT_read_lib_header(channel, &listed, &raw);
    for (std::string name : raw) {
      while (!name.empty() && (name.back() == ' ' || name.back() == '\0')) name.pop_back();
      // Taken as unsigned char because tolower is undefined for negative values, which bytes above
      // 127 can be where char is signed.
      std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
      names.emplace_back(name);
    }
    CheckAssertion(static_cast<int>(names.size()) >= listed, "num == num_files");
    QKFONT_close_file(channel);
  } else {
    if (MACH__checking_level >= 1) {
      // Released and nulled before the error is raised, so the caller is not left with a
      // half-filled list. At checking level 0 the list holds the default font alone.
      delete info->fonts;
      info->fonts = nullptr;
      ERROR_raise(__FILE__, __LINE__, QKFONT_ERR_NO_LIBRARY, "File %s was not found", fspec.c_str());
    }
    names.push_back(DefaultStrokeFontName());
  }
  info->count = static_cast<int>(names.size());
  // An empty library still asks for one element, so the allocation is never of size zero.
  info->numbers = static_cast<int*>(SM_alloc(sizeof(int) * std::max<size_t>(names.size(), 1)));
  for (size_t i = 0; i < names.size(); ++i) {
    // Numbers start at 1, as in the pattern display, which numbers its entries by list position as
    // well.
    info->numbers[i] = static_cast<int>(i) + 1;
    info->fonts->push_back({names[i], QKFONT_QV});
  }
}

void QKFONT_start_pattern_display(const QKFONT_table_info_s* info) {
  CheckAssertion(!g_pattern, "QKFONT_pattern_used == NULL");
  g_pattern.reset();
  if (info == nullptr || info->count <= 0 || info->fonts == nullptr) return;
  std::vector<PatternEntry> entries;
  // Bounded by both the count and the vector, so a count larger than the list cannot read past it.
  for (int i = 0; i < info->count && i < static_cast<int>(info->fonts->size()); ++i) {
    const auto& font = (*info->fonts)[static_cast<size_t>(i)];
    PatternEntry e{nullptr, i + 1, font.type, font.name};
    if (font.type == QKFONT_QV) {
      if (!font.name.empty()) {
        // The record is made now so that RecordOf can use the entry's pointer directly; the font's
        // file stays unopened.
        LoadFont(font.name);
        e.font = FindRecord(font.name);
        if (e.font == nullptr) {
          CheckAssertion(false, "FALSE");
          e.font = DefaultRecord();
        }
      } else {
        e.font = DefaultRecord();
      }
    }
    entries.push_back(e);
  }
  // Installed once the list is complete, so an error raised while loading a font leaves no partial
  // pattern active.
  g_pattern = std::move(entries);
}

void QKFONT_end_pattern_display() {
  CheckAssertion(g_pattern.has_value(), "QKFONT_pattern_used != NULL");
  g_pattern.reset();
}

void QKFONT_close_all() {
  FontRecord* def = DefaultRecord();
  // Taken before the loop, because the default record comes first and its chan is -1 by the time
  // the borrowers are compared.
  const int def_chan = def != nullptr ? def->chan : -1;
  for (const auto& r : g_records) {
    if (!IsOpen(r.get())) continue;
    if (r.get() != def && r->chan == def_chan) {
      r->chan = -1;
      r->local_data_sector = -1;
      continue;
    }
    const int channel = r->chan;
    const int status = QKFONT_close_file(channel);
    // The record is reset before a failure is reported, so it does not keep a closed channel if
    // the report does not return.
    r->chan = -1;
    r->local_data_sector = -1;
    if (status != 0 && MACH__checking_level >= 1 && r.get() != def) {
      ERROR_internal(__FILE__, __LINE__, "Error(%d) closing cfi channel(%d) font(%s) filename(%s)\n", status, channel,
                     r->name.utf8_str(), r->filename.c_str());
    }
  }
}
