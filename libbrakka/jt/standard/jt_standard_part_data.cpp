// The JT standard-part data of the process: whether the site names a file of them, and the one
// read of that CSV file into the attributes and properties every new JT part gets.
#include <jt_standard_part.h>
#include <kora/cfi.h>
#include <kora/env.h>
#include <kora/error.h>
#include <kora/part_foreign_types.h>
#include <kora/pman.h>
#include <kora/threads.h>

#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "jt/standard/jt_standard_part_internal.h"

namespace Kora::Part {

namespace {

const System::EnvironmentVariable kStandardPartFile("QKII_JT_READ_STANDARD_PART_ATTRIBUTES");
constexpr const char* kFormatError = "Jt Load: Format of the csv is incorrect";
constexpr const char* kSeparator = ":=";
constexpr int kLineCapacity = 8192;

struct State {
  std::once_flag created;
  std::unique_ptr<JtStandardPartData> data;
  bool announced = false;
  bool established = false;
};

std::unique_ptr<State>& TheState() {
  static std::unique_ptr<State> state = std::make_unique<State>();
  return state;
}

struct Field {
  bool well_formed = false;  // key ":=" value
  std::string text;
  std::string key;
  std::string value;
};

// Splits the line at every comma into fields; the value of a field is what follows its first ":=".
std::vector<Field> SplitFields(const std::string& line) {
  std::vector<Field> fields;
  size_t start = 0;
  while (true) {
    const size_t comma = line.find(',', start);
    Field field;
    field.text = line.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    if (const size_t separator = field.text.find(kSeparator); separator != std::string::npos) {
      field.well_formed = true;
      field.key = field.text.substr(0, separator);
      field.value = field.text.substr(separator + 2);
    }
    fields.push_back(std::move(field));
    if (comma == std::string::npos) return fields;
    start = comma + 1;
  }
}

void ReportFormatError() { ERROR_report_assertion(__FILE__, __LINE__, "%s", kFormatError); }

bool SaysYes(const std::string& value) { return value.find("Yes") != std::string::npos; }

void ParseAttribute(const std::vector<Field>& fields, JtStandardPartData* data) {
  JtStandardPartAttribute attribute;
  for (size_t i = 1; i < fields.size(); ++i) {
    const Field& field = fields[i];
    // A field without a value is skipped, and so is the empty one a trailing comma leaves (which
    // spreadsheet exports write on every short row) without a report; the rest of the line counts.
    if (!field.well_formed) {
      if (!field.text.empty()) ReportFormatError();
    } else if (field.key == "Attribute Name") {
      attribute.name = UString(field.value);
    } else if (field.key == "Attribute Value") {
      attribute.value = UString(field.value);
    } else if (field.key == "Category") {
      attribute.category = UString(field.value == "NA" ? std::string() : field.value);
    } else if (field.key == "Locked") {
      attribute.locked = SaysYes(field.value);
    } else {
      ReportFormatError();
    }
  }
  data->attributes.push_back(attribute);
}

void ParseLine(std::string line, JtStandardPartData* data) {
  // A line end written as CR LF is a line end still.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line.empty()) return;
  const std::vector<Field> fields = SplitFields(line);
  // Without a value in its first field the line says nothing of what it is.
  const Field& kind = fields.front();
  if (kind.well_formed && kind.value == "Attribute") {
    ParseAttribute(fields, data);
  } else if (kind.well_formed && kind.value == "Property") {
    // Only the second field of a property is read: what follows it does not matter.
    if (fields.size() < 2 || !fields[1].well_formed) {
      ReportFormatError();
      return;
    }
    if (fields[1].key == "Enforce Piece Part" && SaysYes(fields[1].value)) data->enforce_piece_part = true;
  } else {
    ReportFormatError();
  }
}

// The header line is skipped whatever it holds. A line too long for the buffer is skipped by the
// channel; it is reported as any line that cannot be read, so that its attribute is not lost
// without a trace.
void ReadFile(int channel, JtStandardPartData* data) {
  std::vector<char> buffer(kLineCapacity);
  bool header = true;
  while (true) {
    int length = 0;
    const int code = CFI_read_line(channel, kLineCapacity, buffer.data(), &length);
    if (code == CFI_ERR_END_OF_FILE) return;
    if (code == CFI_ERR_LINE_TOO_LONG) {
      if (!header) ReportFormatError();
      header = false;
      continue;
    }
    if (code != 0) {
      ERROR_lprintf("Reading %s stopped: %s\n", kStandardPartFile.GetValue().c_str(), CFI_decode_error(code));
      return;
    }
    if (header) {
      header = false;
      continue;
    }
    ParseLine(std::string(buffer.data(), static_cast<size_t>(length)), data);
  }
}

JtStandardPartData* DataOfProcess();

}  // namespace

bool IsJtStandardPartDataEnabled() {
  if (!kStandardPartFile.IsSet()) return false;
  State& state = *TheState();
  if (!state.announced) {
    state.announced = true;
    ERROR_lprintf(
        "Standard attributes and properties for JT data will be read from the file identified by "
        "QKII_JT_READ_STANDARD_PART_ATTRIBUTES.\n");
    int initial = 0;
    if (PMAN_ask_int("QK_initialUnits", &initial) != 0) initial = 0;
    if (GetJtTemplateFile(initial == 1 ? PART_units_metric : PART_units_inches) != nullptr) {
      ERROR_lprintf(
          "Environment variable QKII_JT_READ_STANDARD_PART_ATTRIBUTES takes precedence over QKII_JT_TEMPLATE_FILE, "
          "QKII_JT_TEMPLATE_FILE_INCH or QKII_JT_TEMPLATE_FILE_MM. \n");
      ERROR_lprintf("So the jt template part set by QKII_JT_TEMPLATE_FILE or its flavors will not be used in this session.\n");
    }
  }
  return true;
}

namespace {

// The process's one object, made on the first ask while the feature is on.
JtStandardPartData* DataOfProcess() {
  if (!IsJtStandardPartDataEnabled()) return nullptr;
  State& state = *TheState();
  std::call_once(state.created, [&state] { state.data = std::make_unique<JtStandardPartData>(); });
  return state.data.get();
}

}  // namespace

const JtStandardPartData* GetJtStandardPartData() { return DataOfProcess(); }

void EstablishJtStandardPartData() {
  System::Threading::Thread::EnforceLogicalMainThread();
  State& state = *TheState();
  if (state.established) return;
  state.established = true;
  JtStandardPartData* data = DataOfProcess();
  if (data == nullptr) return;
  const std::string file = kStandardPartFile.GetValue();
  int channel = 0;
  if (const int code = CFI_open(file.c_str(), CFI_MODE_READ, CFI_TYPE_TEXT, CFI_FORMAT_TEXT, CFI_BOM_UTF8_SKIP, &channel);
      code != 0) {
    ERROR_raise(__FILE__, __LINE__, JT_STANDARD_PART_ERR_UNREADABLE, "Cannot read the JT standard part file %s (%s)",
                file.c_str(), CFI_decode_error(code));
  }
  ReadFile(channel, data);
  CFI_close(channel, false);
}

namespace ForeignJt {
void ResetStandardPartData() { TheState() = std::make_unique<State>(); }
}  // namespace ForeignJt

}  // namespace Kora::Part
