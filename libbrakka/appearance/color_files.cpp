// Colour definition files: reading one into a palette (current and older formats), writing a
// palette out, one colour line decoded or formatted, and the loaders of the customer, override
// and system palettes.
#include <color.h>
#include <kora/cfi.h>
#include <kora/env.h>
#include <kora/error.h>
#include <kora/pman.h>
#include <kora/search_services.h>
#include <kora/sm.h>
#include <uico.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

namespace {

// Lines come from files of any origin: each read is bounded by the longest line of the format.
constexpr int kLineCapacity = COLOR_CDF_LINE_MAX + 1;

// Each flag starts true and is cleared when its loader finds nothing it can load, so later calls
// skip the lookup until UICO__reset_loaders_for_tests. A successful load leaves the flag set, and
// the file is then read again on the next call.
struct LoaderFlags {
  bool customer = true;
  bool override_file = true;
  bool system = true;
};
LoaderFlags g_flags;

bool HasLetterOrDigit(const char* line) {
  for (const char* c = line; *c != '\0'; ++c) {
    // The cast matters for bytes above 127: where char is signed they would be negative, which
    // isalnum does not accept.
    if (std::isalnum(static_cast<unsigned char>(*c))) return true;
  }
  return false;
}

// The length test comes first because line + position must lie inside the string. A line of
// exactly `position` characters is refused too, since nothing is left to read. Values already
// converted stay in `values` even when the result is false.
bool ThreeNumbersFrom(const char* line, size_t position, double values[3]) {
  if (std::strlen(line) <= position) return false;
  return std::sscanf(line + position, "%lf %lf %lf", &values[0], &values[1], &values[2]) == 3;
}

bool InRange(double value, double low, double high) { return value >= low && value <= high; }

// The header lines' marks: the current format's and the older one's.
constexpr const char* kCurrentHeader = "Color Definition Fil";
constexpr const char* kOlderHeader = "            COLOR DEFINITION FILE";

// A line past the format's length can be no colour line; a separator or header line of any
// length is judged only by whether it holds a letter or digit and which header mark it holds.
// It is scanned from `start` in bounded pieces (a mark may span two), so that its length costs
// no memory, and stands as the marks it holds, plus "x" when it holds a letter or digit.
int ScanLongLine(int channel, int64_t start, std::string* line) {
  // The caller's bounded read has already moved the channel, so the scan goes back to the line's
  // first byte.
  if (const int status = CFI_set_position(channel, start); status != 0) return status;
  // The older mark is the longer of the two, so keeping that many trailing characters is enough to
  // find either mark when it is split between pieces.
  const size_t overlap = std::strlen(kOlderHeader);
  bool content = false, current = false, older = false;
  std::string window;
  int64_t position = start;
  for (;;) {
    char piece[4096];
    int64_t got = 0;
    const int status = CFI_READ_BYTES(channel, sizeof piece, piece, &got);
    if (status != 0 && status != CFI_ERR_END_OF_FILE) return status;
    // Only the first `got` bytes of the piece are filled; the search must not go beyond them.
    const auto* end = static_cast<const char*>(std::memchr(piece, '\n', static_cast<size_t>(got)));
    const size_t used = end != nullptr ? static_cast<size_t>(end - piece) : static_cast<size_t>(got);
    window.append(piece, used);
    content = content || HasLetterOrDigit(window.c_str());
    current = current || window.find(kCurrentHeader) != std::string::npos;
    older = older || window.find(kOlderHeader) != std::string::npos;
    if (end != nullptr) {
      // The read usually goes past the newline, so the channel is set to the byte after it. For a
      // line starting at 100 whose newline is at offset 50 of a full second piece, position is 100
      // + 4096 = 4196 and the next line starts at 4247.
      if (const int moved = CFI_set_position(channel, position + static_cast<int64_t>(used) + 1); moved != 0) return moved;
      break;
    }
    // A last line without a newline ends here and still counts as a line, so the result is 0
    // rather than end of file.
    if (status == CFI_ERR_END_OF_FILE || got == 0) break;
    position += got;
    // Trimming after the searches keeps the window to at most one piece plus the overlap, whatever
    // the line's length.
    if (window.size() > overlap) window.erase(0, window.size() - overlap);
  }
  *line = std::string(current ? kCurrentHeader : "") + (older ? kOlderHeader : "") + (content ? "x" : "");
  return 0;
}

// Reads one line, telling whether it runs past the format's length (see ScanLongLine).
int ReadLine(int channel, std::string* line, bool* too_long) {
  char buffer[kLineCapacity];
  int got = 0;
  int64_t start = 0;
  // The start must be taken before the read, because ScanLongLine needs it if the line turns out
  // too long.
  if (const int status = CFI_get_position(channel, &start); status != 0) return status;
  const int status = CFI_read_line(channel, kLineCapacity, buffer, &got);
  *too_long = status == CFI_ERR_LINE_TOO_LONG;
  // On any other failure `line` keeps its former text, so callers must check the status before
  // using it.
  if (status == 0) line->assign(buffer, static_cast<size_t>(got));
  if (!*too_long) return status;
  return ScanLongLine(channel, start, line);
}

// COLOR__open_cdf fills this and closes the channel itself if the header is refused. After it
// succeeds, UICO_load_cdf has to close the channel. `older` selects how COLOR__read_cdf_entry
// decodes each line.
struct CdfFile {
  int channel = 0;
  bool older = false;
  std::string name;
};

int COLOR__open_cdf(const FSPEC* file, CdfFile* cdf) {
  // The length comes from the caller's FSPEC, so it is forced into the name array's bounds before
  // any copying.
  const int length = std::clamp(file->length, 0, static_cast<int>(sizeof file->name) - 1);
  cdf->name.assign(file->name, static_cast<size_t>(length));
  // Assigning from c_str cuts the name at its first NUL, in case the given length counted bytes
  // after it.
  cdf->name = cdf->name.c_str();
  bool exists = false;
  if (CFI_file_exists(cdf->name.c_str(), &exists) != 0 || !exists) return COLOR_ERR_CANNOT_OPEN;
  if (CFI_open(cdf->name.c_str(), CFI_MODE_READ, CFI_TYPE_TEXT, CFI_FORMAT_TEXT, CFI_BOM_UTF8_SKIP, &cdf->channel) !=
      0) {
    ERROR_lprintf("CDF: Unable to open cdf file.\n");
    return COLOR_ERR_CANNOT_OPEN;
  }
  // Line 1 is ignored whatever its length.
  std::string line;
  bool too_long = false;
  bool header = ReadLine(cdf->channel, &line, &too_long) == 0 && ReadLine(cdf->channel, &line, &too_long) == 0;
  if (header) {
    if (line.find(kCurrentHeader) != std::string::npos) {
      cdf->older = false;
    } else if (line.find(kOlderHeader) != std::string::npos) {
      cdf->older = true;
    } else {
      header = false;
    }
  }
  if (!header) {
    CFI_close(cdf->channel, false);
    ERROR_lprintf("CDF: Unable to locate the proper header data in the cdf file.\n");
    return COLOR_ERR_NO_HEADER;
  }
  return 0;
}

// Skips lines without a letter or digit, then decodes one colour into `entry`. End of file comes
// back as the read's own status, which lets UICO_load_cdf tell a short file from a bad line.
int COLOR__read_cdf_entry(const CdfFile& cdf, int n, COLOR_clr_data_t* entry) {
  std::string text;
  bool too_long = false;
  do {
    const int status = ReadLine(cdf.channel, &text, &too_long);
    if (status != 0) return status;
  } while (!HasLetterOrDigit(text.c_str()));
  // A colour line past the format's length is refused whole rather than read in part.
  if (too_long) text.clear();
  const char* line = text.c_str();
  double values[3];
  // This applies to both formats. A line cleared above for its length has 0 characters and so
  // fails here as insufficient data.
  if (!ThreeNumbersFrom(line, 33, values)) {
    ERROR_lprintf(
        "CDF file format error: Color name must be 32 chars long including spaces, followed by 3 RGB values "
        "between 0.0 and 1.0.\n\n");
    return COLOR_ERR_INSUFFICIENT_DATA;
  }
  if (!cdf.older) {
    const int status = COLOR_decode_formatted_string(line, entry);
    if (status == COLOR_ERR_INSUFFICIENT_DATA) {
      ERROR_lprintf("Color data for index %d is invalid. Insufficient data. %s\n", n, line);
    } else if (status == COLOR_ERR_OUT_OF_RANGE) {
      ERROR_lprintf("Color value for index %d is out of bounds (<0.0 or > 1.0). %f %f %f\n", entry->number + 1,
                    entry->rgb[0], entry->rgb[1], entry->rgb[2]);
    }
    return status;
  }
  double hsv[3];
  // The older format holds hue, saturation and value from column 22. This branch sets only the RGB
  // values, so the name and favorite stay as the palette already had them.
  if (!ThreeNumbersFrom(line, 22, hsv)) return COLOR_ERR_INSUFFICIENT_DATA;
  // The small margins let values through that rounding has pushed just past a limit: a hue of
  // 360.00000000005 passes, 360.001 does not.
  if (!InRange(hsv[0], -1e-10, 360.0000000001) || !InRange(hsv[1], -1e-10, 1.0000000001) ||
      !InRange(hsv[2], -1e-10, 1.0000000001)) {
    return COLOR_ERR_OUT_OF_RANGE;
  }
  UICO_parms_t parms{UICO_MODEL_HSV, UICO_MODEL_RGB, {hsv[0], hsv[1], hsv[2]}, {0, 0, 0}, {0, 0, 0}};
  UICO_model_to_model(&parms);
  for (int c = 0; c < 3; ++c) entry->rgb[c] = parms.output[c];
  return 0;
}

// The zeroed FSPEC and the limit of one less than the array keep the name terminated; a longer
// name is cut. The line count is dropped, as callers need only success or failure.
bool LoadNamed(const char* name, COLOR_clr_data_t* palette) {
  FSPEC file{};
  file.length = static_cast<int>(std::min(std::strlen(name), sizeof file.name - 1));
  std::memcpy(file.name, name, static_cast<size_t>(file.length));
  int lines = 0;
  return UICO_load_cdf(&file, RM_max_color, palette, &lines) == 0;
}

}  // namespace

// The name takes a fixed number of columns and the numbers follow it, with an optional favorite
// slot last. The name is stored before the numbers are checked, so an insufficient-data result
// still changes entry->name.
int COLOR_decode_formatted_string(const char* line, COLOR_clr_data_t* entry) {
  if (line == nullptr) return COLOR_ERR_UNEXPECTED;
  const size_t length = std::strlen(line);
  std::string name(line, std::min<size_t>(length, QF_DISP_MAX_NAME_SIZE));
  // For an all-blank name find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole name
  // is erased.
  name.erase(name.find_last_not_of(' ') + 1);
  std::snprintf(entry->name, sizeof entry->name, "%s", name.c_str());
  double rgb[3] = {0, 0, 0};
  int slot = UICO_NO_FAVORITE;
  const int read = length > QF_DISP_MAX_NAME_SIZE
                       ? std::sscanf(line + QF_DISP_MAX_NAME_SIZE, "%lf %lf %lf %d", &rgb[0], &rgb[1], &rgb[2], &slot)
                       : 0;
  if (read == 3) {
    slot = UICO_NO_FAVORITE;
  } else if (read == 4) {
    // The unsigned cast catches negative slots as well: -1 becomes a huge value and turns into no
    // favorite, without failing the line.
    if (static_cast<unsigned>(slot) >= COLOR_FAVORITE_SLOTS) slot = UICO_NO_FAVORITE;
  } else {
    return COLOR_ERR_INSUFFICIENT_DATA;
  }
  // The values are stored before the range check because COLOR__read_cdf_entry prints them from
  // the entry when they are out of range.
  for (int c = 0; c < 3; ++c) entry->rgb[c] = rgb[c];
  entry->favorite = slot;
  for (double value : rgb) {
    if (!InRange(value, 0.0, 1.0)) return COLOR_ERR_OUT_OF_RANGE;
  }
  return 0;
}

void COLOR_format_table_string(COLOR_clr_data_t* palette, int colour, char* line) {
  if (colour < 0 || colour >= RM_max_color) {
    ERROR_severe(__FILE__, __LINE__, COLOR_ERR_UNEXPECTED, "Bad color index %d", colour);
  }
  const COLOR_clr_data_t& entry = palette[colour];
  const int slot = entry.favorite;
  // An invalid slot is reported only at checking level 1 or higher; otherwise the colour is
  // written below without a slot.
  if (slot != UICO_NO_FAVORITE && (slot < 0 || slot >= COLOR_FAVORITE_SLOTS) && MACH__checking_level >= 1) {
    ERROR_severe(__FILE__, __LINE__, COLOR_ERR_UNEXPECTED, "Favorite %d for table index %d out of range", slot,
                 colour);
  }
  if (slot >= 0 && slot < COLOR_FAVORITE_SLOTS) {
    // `line` must have room for COLOR_CDF_LINE_MAX + 1 characters. Padding the name to its full
    // width puts the numbers where COLOR_decode_formatted_string looks for them; 0.5 is written as
    // 0.5000000.
    std::snprintf(line, COLOR_CDF_LINE_MAX + 1, "%-*s  %9.7f  %9.7f  %9.7f %d", QF_DISP_MAX_NAME_SIZE, entry.name,
                  entry.rgb[0], entry.rgb[1], entry.rgb[2], slot);
  } else {
    std::snprintf(line, COLOR_CDF_LINE_MAX + 1, "%-*s  %9.7f  %9.7f  %9.7f", QF_DISP_MAX_NAME_SIZE, entry.name,
                  entry.rgb[0], entry.rgb[1], entry.rgb[2]);
  }
}

int COLOR_save_file(const char* file_name, COLOR_clr_data_t* palette) {
  int channel = 0;
  const int opened = CFI_open(file_name, CFI_MODE_WRITE, CFI_TYPE_TEXT, CFI_FORMAT_TEXT, CFI_BOM_NONE, &channel);
  if (opened != 0) return opened;
  const std::time_t now = std::time(nullptr);
  char stamp[64] = "";
  if (ctime_r(&now, stamp) != nullptr) stamp[std::strcspn(stamp, "\n")] = '\0';
  int status = 0;
  // The cast gives all list elements one type; without it the char array and the literals would
  // not deduce a common one. The two blank lines are skipped on reading.
  for (const char* head : {static_cast<const char*>(stamp), "Color Definition File ", " ", " "}) {
    if (status == 0) status = CFI_write_line(channel, head, static_cast<int>(std::strlen(head)));
  }
  for (int colour = 0; colour < RM_max_color && status == 0; ++colour) {
    char line[COLOR_CDF_LINE_MAX + 1];
    COLOR_format_table_string(palette, colour, line);
    status = CFI_write_line(channel, line, static_cast<int>(std::strlen(line)));
  }
  // An unfinished file is deleted: the reader pads a short file from the built-in palette, so
  // what a failed write left would later load as a palette nobody saved.
  const int closed = CFI_close(channel, /*abort=*/status != 0);
  // A write error takes precedence over whatever the close returned.
  return status != 0 ? status : closed;
}

int UICO_load_cdf(FSPEC* file, int count, COLOR_clr_data_t* palette, int* lines_read) {
  if (file == nullptr || palette == nullptr || lines_read == nullptr) return COLOR_ERR_UNEXPECTED;
  // The palette holds one table's colours: a larger count would write past it.
  count = std::min(count, RM_max_color);
  CdfFile cdf;
  const int opened = COLOR__open_cdf(file, &cdf);
  if (opened != 0) return opened;
  // Starting from the built-in palette means that colours the file does not reach still have
  // values.
  COLOR_copy_palette(palette, COLOR__built_in_palette());
  *lines_read = 0;
  int error = 0;
  // The counter also includes the attempt that fails. With 10 colour lines the eleventh call meets
  // the end of file, so lines_read becomes 11 and the message below prints 10.
  while (error == 0 && *lines_read < count) {
    error = COLOR__read_cdf_entry(cdf, *lines_read, &palette[*lines_read]);
    ++*lines_read;
  }
  // Running out of lines is a normal end; any other error is returned, with the colours read
  // before it left in the palette.
  if (error == CFI_ERR_END_OF_FILE) error = 0;
  if (*lines_read != RM_max_color) {
    ERROR_lprintf("CDF file %s has %d colors.  The colors will be padded to complete the %d color set.\n",
                  cdf.name.c_str(), *lines_read - 1, RM_max_color);
  }
  if (error == 0) COLOR__normalize_favorites(palette);
  const int closed = CFI_close(cdf.channel, false);
  return error != 0 ? error : closed;
}

bool UICO_ask_customer_default_color(COLOR_clr_data_t* palette, char** file_name) {
  *file_name = nullptr;
  if (!g_flags.customer) return false;
  int count = 0;
  char** names = nullptr;
  // Only the first string of the list is used as the file name.
  if (PMAN_ask_platform_string_list("QK_default_cdf_file", &count, &names) != 0) {
    g_flags.customer = false;
    return false;
  }
  bool loaded = false;
  if (count < 1 || names == nullptr || names[0] == nullptr || names[0][0] == '\0') {
    g_flags.customer = false;
  } else if (LoadNamed(names[0], palette)) {
    *file_name = SM_string_copy_persistent(names[0]);
    ERROR_lprintf("Customer CDF (Color Definition File) is defined as %s and loaded successfully.\n", names[0]);
    loaded = true;
  } else {
    ERROR_lprintf(
        "The Customer CDF (Color Definition File) %s did not load successfully.\nReverting to the System CDF.\n",
        names[0]);
    g_flags.customer = false;
  }
  // The strings are freed one by one before the array that holds them, which is why file_name was
  // given its own copy.
  for (int i = 0; i < count; ++i) SM_free(names[i]);
  SM_free(names);
  return loaded;
}

// An unset variable or a failed load clears the flag, so setting the variable afterwards has no
// effect until the flags are reset.
bool UICO_ask_override_color(COLOR_clr_data_t* palette, char** file_name) {
  *file_name = nullptr;
  if (!g_flags.override_file) return false;
  static const Kora::System::EnvironmentVariable variable("OVERRIDE_COLOR_DEFN_FILE");
  const std::string value = variable.GetValue();
  if (!value.empty() && LoadNamed(value.c_str(), palette)) {
    *file_name = SM_string_copy_persistent(value.c_str());
    ERROR_lprintf("Override CDF, %s has been loaded.\n", value.c_str());
    return true;
  }
  g_flags.override_file = false;
  return false;
}

void UICO_ask_system_default_color(COLOR_clr_data_t* palette) {
  // Copied before the flag is tested, so the caller gets a full palette even when the file is no
  // longer looked for.
  COLOR_copy_palette(palette, COLOR__built_in_palette());
  if (!g_flags.system) return;
  const std::string found =
      Kora::System::SearchServices::LocateConfigFile("qkii/qkcolor.cdf", "src/runt/no/ind/qkcolor.cdf");
  if (!found.empty() && LoadNamed(found.c_str(), palette)) return;
  g_flags.system = false;
  ERROR_lprintf("Failure while reading System Default CDF\n");
}

void UICO__reset_loaders_for_tests() { g_flags = LoaderFlags{}; }
