// Kernel file names by guise and format, unique and journal names, the six transmit-header
// entries, the naming defaults and the kernel-data preamble of part files.
#include "kernel/kernel_file_names.h"

#include <kora/cfi.h>
#include <kora/env.h>
#include <kora/error.h>
#include <kora/ustring.h>
#include <kora/fr_qgmark.h>
#include <kora/mach.h>
#include <kora/part_file.h>
#include <kora/timer.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "kernel/frustrum_internal.h"

namespace Kora::Frustrum {
namespace {

struct GuiseInfo {
  int guise;
  const char* header_name;  // "" for a guise without a header name
  const char* extension;    // first part of the extension
};
constexpr GuiseInfo kGuises[] = {
    {2, "snapshot", "snp"}, {3, "journal", "jnl"},       {4, "transmit", "k"},
    {5, "", "xmo"},         {6, "schema", "sch"},        {8, "partition", "p"},
    {9, "delta", "d"},      {10, "debug_report", "xml"}, {11, "mesh", "xmm"},
};

const GuiseInfo* guise_info(int guise) {
  for (const GuiseInfo& g : kGuises)
    if (g.guise == guise) return &g;
  return nullptr;
}

std::array<HeaderEntry, 6> g_entries;
bool g_entries_exist = false;
std::string g_date;

bool g_header_write_state = false;
uint32_t g_preamble[3] = {0, 0, 0};

bool g_defaults_set = false;
std::string g_tmp_dir = ".";
std::string g_schema_path;

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool ends_with(const std::string& s, const char* suffix) {
  size_t n = std::strlen(suffix);
  return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
}

std::string format_text(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string format_text(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string out = Kora::UString::VFormat(format, args).str();
  va_end(args);
  return out;
}

std::string date_text() {
  static const char* const months[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                       "jul", "aug", "sep", "oct", "nov", "dec"};
  date_s d = CLOCK_ask_date_time();
  const int m = std::clamp(d.month, 0, 11);
  std::string text = format_text("%d-%s-%d", d.day, months[m], d.year);
  return text.substr(0, 11);
}

std::string entry1() {
  std::string line1 = "**ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  line1.append(80 - line1.size(), '*');
  std::string line2 = "**GEMKOR ";
  for (int c = '!'; c <= '~'; ++c)
    if (!std::isalnum(c)) line2 += static_cast<char>(c);
  line2 += "0123456789";
  line2.append(80 - line2.size(), '*');
  return line1 + "\n" + line2 + "\n";
}

HeaderEntry entry2() {
  std::string mc = MACH_ask_machine_name();
  std::string model = lower(MACH_ask_machine());
  std::string id = lower(MACH_ask_nodename());
  std::string os = lower(MACH_ask_os_name());
  std::string release = lower(MACH_ask_os_version());
  std::string user = MACH_ask_username();
  HeaderEntry e;
  e.text = format_text("**PART1;\nMC=%s;\nMC_MODEL=%s;\nMC_ID=%s;\n", mc.c_str(), model.c_str(), id.c_str()) +
           format_text("OS=%s;\nOS_RELEASE=%s;\n", os.c_str(), release.c_str()) + "FRU=torvan_qkii_v7.0;\n" +
           "APPL=pelorin;\n" + format_text("SITE=unknown;\nUSER=%s;\n", user.c_str());
  e.capacity = static_cast<int>(mc.size() + model.size() + id.size() + os.size() + release.size() + user.size() +
                                std::strlen("FRU=torvan_qkii_v7.0;") + std::strlen("APPL=pelorin;")) +
               73;
  return e;
}

// The name in `name`/`length` as a text, stopping at a terminating zero.
std::string name_text(const char* name, int length) {
  if (name == nullptr || length <= 0) return "";
  size_t n = 0;
  while (n < static_cast<size_t>(length) && name[n] != '\0') ++n;
  return std::string(name, n);
}

void copy_out(const std::string& text, char* out) {
  if (out == nullptr) return;
  size_t n = std::min(text.size(), static_cast<size_t>(FRUST_MAX_FSPEC));
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
}

// The extension a guise and format get, or false for a guise without one.
bool extension_of(int guise, int format, std::string* ext) {
  const GuiseInfo* g = guise_info(guise);
  if (g == nullptr) return false;
  if (guise == 10) {
    *ext = ".xml";
    return true;
  }
  if (format == kFormatXml) {
    *ext = "";
    return true;
  }
  bool text = format == kFormatText;
  if (guise == 4 || guise == 8 || guise == 9)
    *ext = std::string(".") + g->extension + "_" + (text ? "t" : "b");
  else
    *ext = std::string(".") + g->extension + "_" + (text ? "txt" : "bin");
  return true;
}

// The last directory of the schema search path that exists, or "".
std::string schema_directory() {
  std::string found;
  size_t start = 0;
  const std::string& path = g_schema_path;
  while (start <= path.size()) {
    size_t end = path.find(';', start);
    if (end == std::string::npos) end = path.size();
    std::string dir = path.substr(start, end - start);
    if (!dir.empty() && CFI_directory_exists(dir.c_str())) found = dir;
    start = end + 1;
  }
  return found;
}

int fail_with(int cfi_code, int status) {
  FRUST__host_code(cfi_code);
  return status;
}

}  // namespace

int FRUST__ffname(int guise, int format, const std::string& name, std::string* fspec, std::string* simple) {
  fspec->clear();
  simple->clear();
  if (format != kFormatBinary && format != kFormatText && format != kFormatXml) {
    FRUST__log("FFNAME: invalid format %d encountered\n", format);
    return fail_with(CFI_ERR_BAD_MODE, kFailure);
  }
  if (int rc = CFI_validate_fspec(name.c_str()); rc != 0) return fail_with(rc, kBadName);
  std::string expanded;
  if (int rc = CFI_expand_fspec(name.c_str(), &expanded); rc != 0)
    return fail_with(rc, rc == CFI_ERR_NAME_TOO_LONG ? kBadName : kFailure);
  std::string dir, file;
  if (int rc = CFI_split_fspec(expanded.c_str(), &dir, &file); rc != 0) return fail_with(rc, kFailure);
  if (file.empty()) return fail_with(CFI_ERR_BAD_NAME, kFailure);
  *simple = file;

  bool takes_extension = vkierr.context == VKIERR_MEMORY_STREAM ? (guise == 3 || guise == 6) : true;
  bool stripped = false;
  if (takes_extension) {
    static const char* const suffixes[] = {"_t", "_T", "_b", "_B", "_txt", "_bin", "_TXT", "_BIN"};
    for (const char* s : suffixes) {
      size_t dot = simple->rfind('.');
      if (ends_with(*simple, s) && dot != std::string::npos) {
        simple->erase(dot);
        stripped = true;
        break;
      }
    }
  }
  std::string result = expanded;
  if (takes_extension && !stripped) {
    std::string ext;
    if (!extension_of(guise, format, &ext)) return fail_with(CFI_ERR_BAD_MODE, kFailure);
    result += ext;
    if (result.size() > static_cast<size_t>(FRUST_MAX_FSPEC)) {
      FRUST__trace("input name too long");
      return fail_with(CFI_ERR_NAME_TOO_LONG, kBadName);
    }
  }
  if (dir.empty() && QY_ask_foreign_file_type(expanded.c_str()) == 0) {
    std::string target;
    if (guise == 6) {
      target = schema_directory();
      result = lower(result);
    } else {
      target = g_tmp_dir;
    }
    if (!target.empty()) {
      bool was = CFI_set_char_checking(false);
      std::string merged;
      int rc = CFI_merge_fspec(target.c_str(), result.c_str(), &merged);
      CFI_set_char_checking(was);
      if (rc != 0) return fail_with(rc, kFailure);
      result = merged;
    }
  }
  *fspec = result;
  return kOk;
}

int FRUST__guise_name(int guise, std::string* name) {
  const GuiseInfo* g = guise_info(guise);
  if (g == nullptr) {
    KORA_ASSERT(g != nullptr);
    return kFailure;
  }
  *name = g->header_name;
  return kOk;
}

void FRUST__build_header_entries() {
  g_date = date_text();
  g_entries[0] = {entry1(), 165};
  g_entries[1] = entry2();
  g_entries[2] = {"", 10};
  g_entries[3] = {"", 10};
  g_entries[4] = {"**PART3;\n", 10};
  std::string end = "**END_OF_HEADER";
  end.append(80 - end.size(), '*');
  g_entries[5] = {end + "\n", 82};
  g_entries_exist = true;
}

void FRUST__free_header_entries() {
  for (HeaderEntry& e : g_entries) e = HeaderEntry{};
  g_entries_exist = false;
}

bool FRUST__header_entries_exist() { return g_entries_exist; }

int FRUST__build_file_header_entries(int format, int guise, const std::string& key, const std::string& fspec,
                                     const char* part2, int part2_length) {
  std::string guise_name;
  if (int rc = FRUST__guise_name(guise, &guise_name); rc != kOk) return rc;
  const char* format_name = format == kFormatBinary ? "binary" : "text";
  g_entries[2].text = format_text("FORMAT=%s;\nGUISE=%s;\nKEY=%s;\nFILE=%s;\nDATE=%s;\n", format_name,
                                  guise_name.c_str(), key.c_str(), fspec.c_str(), g_date.c_str());
  g_entries[2].capacity = static_cast<int>(key.size() + fspec.size()) + 128;
  std::string p2 = name_text(part2, part2_length);
  std::string text = "**PART2;\n";
  for (char c : p2) {
    text += c;
    if (c == ';') text += '\n';
  }
  g_entries[3].text = text;
  g_entries[3].capacity = static_cast<int>(p2.size()) + 30;
  return kOk;
}

const HeaderEntry& FRUST__header_entry(int n) { return g_entries.at(static_cast<size_t>(n - 1)); }
const std::string& FRUST__header_date() { return g_date; }

void FRUST__set_naming_defaults_once() {
  if (g_defaults_set) return;
  g_defaults_set = true;
  Kora::System::EnvironmentVariable qksolids("QKII_QKSOLIDS_TMP");
  static const std::string tmp_dir_env = Kora::System::EnvironmentVariable("QKII_TMP_DIR").GetValue();
  std::string qks = qksolids.GetValue();
  if (!qks.empty() && CFI_directory_exists(qks.c_str()))
    g_tmp_dir = qks;
  else if (!tmp_dir_env.empty())
    g_tmp_dir = tmp_dir_env;
  else
    g_tmp_dir = ".";
  if (g_tmp_dir.size() > static_cast<size_t>(FRUST_MAX_FSPEC)) {
    FRUST__log("Kernel temporary directory is more than %d characters long, using \".\"\n", FRUST_MAX_FSPEC);
    g_tmp_dir = ".";
  }
  FR_QGMARK_set_mark_dir(g_tmp_dir.c_str());

  std::string schema = Kora::System::EnvironmentVariable("QKII_SCHEMA").GetValue();
  g_schema_path.clear();
  if (schema.size() > static_cast<size_t>(FRUST_MAX_FSPEC)) {
    FRUST__log("QKII_SCHEMA is %s\n", schema.c_str());
    ERROR_internal(__FILE__, __LINE__, "QKII_SCHEMA is more than %d characters long", FRUST_MAX_FSPEC);
  }
  g_schema_path = schema;
}

const std::string& FRUST__kernel_tmp_dir() { return g_tmp_dir; }
const std::string& FRUST__schema_path() { return g_schema_path; }

void FRUST__reset_naming_defaults() {
  g_defaults_set = false;
  g_tmp_dir = ".";
  g_schema_path.clear();
}

}  // namespace Kora::Frustrum

using namespace Kora::Frustrum;

extern "C" {

BRAKKA_EXPORT VKIERRTYP vkierr = {};

void FRUST_set_header_write_state(bool on) { g_header_write_state = on; }
bool FRUST_ask_header_write_state() { return g_header_write_state; }

uint32_t* FRUST_get_preamble() { return g_preamble; }
void FRUST_set_preamble(const uint32_t* values) { std::memcpy(g_preamble, values, sizeof g_preamble); }

void FFNAME(const int* guise, const int* format, const char* name, const int* name_length, char* file_spec,
            char* simple_name, int* ifail) {
  try {
    std::string fspec, simple;
    *ifail = FRUST__ffname(*guise, *format, name_text(name, *name_length), &fspec, &simple);
    copy_out(fspec, file_spec);
    copy_out(simple, simple_name);
  } catch (const std::exception& e) {
    Kora::Error::Severe severe = Kora::Error::Severe::Convert(e);
    severe.AddSourcePlace(__FILE__, __LINE__);
    severe.Report();
    *ifail = kFailure;
  }
}

void FUNAME(const int* guise, const int* format, char* file_spec, char* simple_name, int* ifail) {
  try {
    *ifail = kFailure;
    for (int attempt = 0; attempt < 100; ++attempt) {
      std::string unique;
      if (int rc = CFI_create_unique_filename(&unique); rc != 0) {
        FRUST__log("FUNAME: CFI_create_unique_filename() return error %d\n", FRUST__host_code(rc));
        return;
      }
      std::string fspec, simple;
      int rc = kFailure;
      while (!unique.empty()) {
        rc = FRUST__ffname(*guise, *format, unique, &fspec, &simple);
        if (rc == kOk) break;
        unique.erase(0, 1);
      }
      if (rc != kOk) continue;
      bool exists = false;
      if (int err = CFI_file_exists(fspec.c_str(), &exists); err != 0) {
        FRUST__log("FUNAME: Check file returned error %d\n", FRUST__host_code(err));
        return;
      }
      if (!exists) {
        copy_out(fspec, file_spec);
        copy_out(simple, simple_name);
        *ifail = kOk;
        return;
      }
    }
  } catch (const std::exception& e) {
    Kora::Error::Severe severe = Kora::Error::Severe::Convert(e);
    severe.AddSourcePlace(__FILE__, __LINE__);
    severe.Report();
    *ifail = kFailure;
  }
}

void qxjnam(const char* name, char* file_spec, int* file_type, int* ifail) {
  *file_type = CFI_TYPE_TEXT;
  *ifail = 0;
  if (file_spec) file_spec[0] = '\0';
  std::string requested = name ? name : "";
  FRUST__trace("QXJNAM: Journal file name requested %s", requested.c_str());
  const int guise = 3;
  const int format = kFormatText;
  std::string result;
  if (!requested.empty()) {
    std::string fspec, simple;
    if (FRUST__ffname(guise, format, requested, &fspec, &simple) != kOk) {
      FRUST__trace("QXJNAM: Bad name for journal file - %s", requested.c_str());
      vkierr.context = VKIERR_JOURNAL_NAME;
      *ifail = 561;
      return;
    }
    bool exists = false;
    if (CFI_file_exists(fspec.c_str(), &exists) != 0) {
      FRUST__trace("QXJNAM: Journal file name creation error- %s", fspec.c_str());
      vkierr.context = VKIERR_JOURNAL_NAME;
      *ifail = 900;
      return;
    }
    if (exists) {
      FRUST__trace("QXJNAM: Journal file exists- %s", fspec.c_str());
      vkierr.context = VKIERR_JOURNAL_NAME;
      *ifail = 1000;
      return;
    }
    result = fspec;
  } else {
    char fspec[FRUST_FSPEC_BUFFER];
    char simple[FRUST_FSPEC_BUFFER];
    int status = 0;
    FUNAME(&guise, &format, fspec, simple, &status);
    if (status != 0) {
      FRUST__trace("QXJNAM: Journal file name creation error- %s", requested.c_str());
      vkierr.context = VKIERR_JOURNAL_NAME;
      *ifail = status;
      return;
    }
    result = fspec;
    // The kernel adds the journal extension (".jnl_txt") itself.
    result.erase(result.size() >= 8 ? result.size() - 8 : 0);
  }
  copy_out(result, file_spec);
  FRUST__trace("QXJNAM: Journal file name returned %s", result.c_str());
}

}  // extern "C"
