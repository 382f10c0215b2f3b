// Export of objects to a temporary part file through the host's part export, under a name made
// in the folder QKII_TMP_DIR names.
#include <export_errors.h>
#include <kora/cfi_files.h>
#include <kora/env.h>
#include <kora/error.h>
#include <kora/l10n.h>
#include <kora/part_export.h>
#include <kora/xfer_map.h>
#include <part_export_utils.h>

#include <cstring>
#include <exception>
#include <string>

#include "export_part/save_lumivue_off.h"

namespace Kora::Part {
namespace {

constexpr const char* kUnit = __FILE__;
constexpr int kHandled = 0;

// The temporary part name: a unique name in the QKII_TMP_DIR folder with the part extension.
// Raises when there is none, rather than leaving the caller to export under an old name.
std::string TemporaryPartName() {
  std::string name;
  try {
    const System::EnvironmentVariable tmp_dir("QKII_TMP_DIR");
    if (tmp_dir.GetValue().empty()) {
      ERROR_raise(kUnit, __LINE__, EXPORT_ERR_FAIL_TO_CREATE_TEMP_PART, "QKII_TMP_DIR names no folder");
    }
    std::string unique;
    if (const int code = CFI_create_unique_filename_nouser(&unique); code != 0 || unique.empty()) {
      ERROR_raise(kUnit, __LINE__, code != 0 ? code : EXPORT_ERR_FAIL_TO_CREATE_TEMP_PART, "No unique file name");
    }
    std::string dir = tmp_dir.GetValue();
    if (dir.back() != '/') dir += '/';
    name = dir + unique + ".prt";
  } catch (Error::Exception& e) {
    e.AddSourcePlace(kUnit, __LINE__, kHandled);
    e.Report();
    e.EndCatch(kHandled);
    const UString text =
        System::L10N::Localize("File->Export", "TemporaryPartNameGenerateError", "Unable to generate temp file name");
    const int code = e.askCode() != 0 ? e.askCode() : EXPORT_ERR_FAIL_TO_CREATE_TEMP_PART;
    ERROR_raise(kUnit, __LINE__, code, "%s", text.c_str());
  }
  return name;
}

}  // namespace

int ExportUtils::CreateTempPartFromEntities(unsigned int* objects, int count, char* name_buffer, size_t buffer_size) {
  try {
    const std::string name = TemporaryPartName();
    if (name_buffer == nullptr || name.size() + 1 > buffer_size) {
      ERROR_raise(kUnit, __LINE__, EXPORT_ERR_FAIL_TO_CREATE_TEMP_PART,
                  "The temporary part name %s does not fit a buffer of %zu bytes", name.c_str(), buffer_size);
    }
    std::memcpy(name_buffer, name.c_str(), name.size() + 1);
    const PART_export_options_s options{true, 1, 0};
    int status = 0;
    {
      const SaveLumivueOff lumivue_off;
      status = PART_export_part(name_buffer, count, objects, &options);
    }
    if (status == PART_warn_objects_not_exported) {
      ERROR_lprintf(
          "Some selected objects cannot be exported because objects which they depend upon cannot be exported\n");
      return 0;
    }
    if (status != 0) ERROR_raise(kUnit, __LINE__, status, "Export to %s failed", name_buffer);
    return 0;
  } catch (Error::Exception& e) {
    e.AddSourcePlace(kUnit, __LINE__, kHandled);
    e.Report();
    e.EndCatch(kHandled);
    // An internal error carries no code, and must not read as an export that succeeded.
    return e.askCode() != 0 ? e.askCode() : EXPORT_ERR_FAIL_TO_CREATE_TEMP_PART;
  } catch (const std::exception& e) {
    ERROR_lprintf("Export to a temporary part failed: %s\n", e.what());
    return EXPORT_ERR_FAIL_TO_CREATE_TEMP_PART;
  }
}

}  // namespace Kora::Part
