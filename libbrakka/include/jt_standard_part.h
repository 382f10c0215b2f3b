// The standard attributes and properties of every part made from a JT file, read once from the
// site's CSV file named by QKII_JT_READ_STANDARD_PART_ATTRIBUTES.
#pragma once

#include <brakka_export.h>
#include <kora/part_jt_standard_data.h>

namespace Kora::Part {

// Raised when the site's file cannot be opened for reading.
constexpr int JT_STANDARD_PART_ERR_UNREADABLE = 1020002;

// Whether QKII_JT_READ_STANDARD_PART_ATTRIBUTES is set; the first call that finds it set logs that
// the file is used, and that it takes precedence over a JT template part.
BRAKKA_EXPORT bool IsJtStandardPartDataEnabled();
// The process's data (empty until established), null while the feature is off.
BRAKKA_EXPORT const JtStandardPartData* GetJtStandardPartData();
// Reads the file into the data on the first call only (later calls, also after a failure, return
// at once). Raises JT_STANDARD_PART_ERR_UNREADABLE when the file cannot be opened.
BRAKKA_EXPORT void EstablishJtStandardPartData();

}  // namespace Kora::Part
