// The site's standard attributes and properties of JT parts: whether the site gives them, and the
// one reading of their CSV file into the process-wide data the host puts on each new JT part.
#include <kora/cfi.h>
#include <kora/env.h>
#include <kora/error.h>
#include <kora/jt_standard_part_data.h>
#include <kora/part_foreign_types.h>
#include <kora/pman.h>
#include <kora/threads.h>

#include <memory>
#include <string>
#include <vector>

#include "jt/derived/jt_file_type.h"

namespace Kora::Part {

namespace {

// Its being set turns the feature on, and its value is the path of the CSV file.
constexpr const char* kVariable = "QKII_JT_READ_STANDARD_PART_ATTRIBUTES";
constexpr int kFileNotRead = 1020002;
// Size of the read buffer; a line that does not fit comes back as too long and is skipped, not
// cut.
constexpr int kLineCapacity = 4096;

// One state for the process: the notice has been logged, the file has been tried, and the data
// themselves, which stay null until first asked for.
struct StandardState {
  bool logged = false;
  bool read = false;
  std::unique_ptr<JtStandardPartData> data;
};
StandardState& State() {
  static StandardState state;
  return state;
}

// Splits at each comma and keeps empty fields, so "a,,b" gives "a", "" and "b". The result holds
// at least one field even for an empty line, which lets ParseLine read fields[0] unchecked. Quotes
// have no meaning here, so a value cannot contain a comma.
std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (size_t comma = line.find(','); comma != std::string::npos; comma = line.find(',', start)) {
    fields.push_back(line.substr(start, comma - start));
    start = comma + 1;
  }
  fields.push_back(line.substr(start));
  return fields;
}

// A field's key and value; false for a field without ":=", which holds neither.
bool KeyAndValue(const std::string& field, std::string* key, std::string* value) {
  // The first ":=" divides the field: "Category:=A:=B" gives the key "Category" and the value
  // "A:=B".
  const size_t at = field.find(":=");
  if (at == std::string::npos) return false;
  *key = field.substr(0, at);
  *value = field.substr(at + 2);
  return true;
}

// Reports the bad line or field; reading then goes on with the next one.
void FormatError() { ERROR_report_assertion(__FILE__, __LINE__, "Jt Load: Format of the csv is incorrect"); }

// The value of the first field selects the form, whatever its key. "Type:=Attribute,Attribute
// Name:=Mass,Attribute Value:=5,Category:=NA,Locked:=Yes" adds a locked attribute Mass with value
// 5 and no category set.
void ParseLine(const std::string& line, JtStandardPartData* data) {
  const std::vector<std::string> fields = Split(line);
  std::string key, kind;
  if (!KeyAndValue(fields[0], &key, &kind)) return FormatError();
  if (kind == "Property") {
    std::string value;
    // A property line can turn the flag on but not off, and other properties pass without a
    // message.
    if (fields.size() > 1 && KeyAndValue(fields[1], &key, &value) && key == "Enforce Piece Part" &&
        value.find("Yes") != std::string::npos) {
      data->enforcePiecePart = true;
    }
    return;
  }
  if (kind != "Attribute") return FormatError();
  JtStandardPartAttribute attribute;
  for (size_t i = 1; i < fields.size(); ++i) {
    std::string value;
    if (!KeyAndValue(fields[i], &key, &value)) {
      FormatError();
    } else if (key == "Attribute Name") {
      attribute.name = UString(value);
    } else if (key == "Attribute Value") {
      attribute.value = UString(value);
    } else if (key == "Category") {
      // "NA" leaves the category as the attribute was constructed.
      if (value != "NA") attribute.category = UString(value);
    } else if (key == "Locked") {
      attribute.locked = value.find("Yes") != std::string::npos;
    } else {
      FormatError();
    }
  }
  // Reached even after a bad field was reported, so the attribute is kept with the fields that
  // were understood.
  data->attributes.push_back(attribute);
}

}  // namespace

bool IsJtStandardPartDataEnabled() {
  if (!System::EnvironmentVariable(kVariable).IsSet()) return false;
  // Callers ask repeatedly; the notice goes to the log once until the state is reset.
  if (!State().logged) {
    State().logged = true;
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

// Creates the object on first request but does not fill it; before EstablishJtStandardPartData has
// run it holds defaults. The state keeps ownership.
const JtStandardPartData* GetJtStandardPartData() {
  if (!IsJtStandardPartDataEnabled()) return nullptr;
  if (!State().data) State().data = std::make_unique<JtStandardPartData>();
  return State().data.get();
}

void EstablishJtStandardPartData() {
  System::Threading::Thread::EnforceLogicalMainThread();
  if (State().read) return;
  // Set before the file is opened, so a failed read is not tried again until
  // ResetJtStandardPartData.
  State().read = true;
  if (GetJtStandardPartData() == nullptr) return;
  JtStandardPartData* data = State().data.get();
  const std::string file = System::EnvironmentVariable(kVariable).GetValue();
  int channel = 0;
  if (CFI_open(file.c_str(), CFI_MODE_READ, CFI_TYPE_TEXT, CFI_FORMAT_TEXT, CFI_BOM_NONE, &channel) != 0) {
    ERROR_raise(__FILE__, __LINE__, kFileNotRead, "Cannot read the JT standard part data file %s", file.c_str());
  }
  // Closes the channel on every way out, including a raise from the read loop.
  struct Close {
    int channel;
    ~Close() { CFI_close(channel, false); }
  } close{channel};
  char buffer[kLineCapacity];
  int length = 0;
  bool header = true;
  for (int status = CFI_read_line(channel, kLineCapacity, buffer, &length); status != CFI_ERR_END_OF_FILE;
       status = CFI_read_line(channel, kLineCapacity, buffer, &length)) {
    if (status == CFI_ERR_LINE_TOO_LONG) continue;  // left out, as a line of no known form would be
    if (status != 0) ERROR_raise(__FILE__, __LINE__, kFileNotRead, "Cannot read the JT standard part data file %s", file.c_str());
    if (header) {
      header = false;
      continue;
    }
    ParseLine(std::string(buffer, static_cast<size_t>(length)), data);
  }
}

// Frees the data, so pointers from GetJtStandardPartData must not be used afterwards; the next
// call can log and read anew.
void ResetJtStandardPartData() { State() = StandardState(); }

}  // namespace Kora::Part
