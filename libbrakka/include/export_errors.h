// The numbered errors of file export (range 4405000) and import (range 4410000), and the
// registration of their localised message tables with the host error system.
#pragma once

#include <brakka_export.h>

constexpr int EXPORT_ERR_BASE = 4405000;
constexpr int EXPORT_ERR_SPAN = 5000;
constexpr int EXPORT_ERR_FAIL_TO_CREATE_TEMP_PART = 4405001;
constexpr int EXPORT_ERR_NO_INPUT_OBJECTS = 4405002;
constexpr int EXPORT_ERR_TRANSLATE_FAILED = 4405003;
constexpr int EXPORT_ERR_LVTRANS_FAILED = 4405004;
constexpr int EXPORT_ERR_CANNOT_LOAD_3MF_LIBRARY = 4405005;
constexpr int EXPORT_ERR_3MF_FAILED = 4405006;
constexpr int EXPORT_ERR_IN_3MF_ADAPTER = 4405007;
constexpr int EXPORT_ERR_PART_UNITS_DIFFER = 4405008;
constexpr int EXPORT_ERR_CANNOT_LOAD_OBJ_LIBRARY = 4405010;
constexpr int EXPORT_ERR_OBJ_FAILED = 4405011;
constexpr int EXPORT_ERR_CANNOT_LOAD_IFC_LIBRARY = 4405012;
constexpr int EXPORT_ERR_IFC_FAILED = 4405013;

constexpr int IMPORT_ERR_BASE = 4410000;
constexpr int IMPORT_ERR_SPAN = 5000;
constexpr int IMPORT_ERR_FAILED = 4410001;
constexpr int IMPORT_ERR_CANNOT_LOAD_3MF_LIBRARY = 4410002;
constexpr int IMPORT_ERR_3MF_FAILED = 4410003;
constexpr int IMPORT_ERR_MESH_CLEANUP_FAILED = 4410004;
constexpr int IMPORT_ERR_INVALID_FILE_FORMAT = 4410005;
constexpr int IMPORT_ERR_INVALID_ENTITY = 4410006;
constexpr int IMPORT_ERR_IN_3MF_ADAPTER = 4410007;

// Each builds its table's localised texts on the first call (a concurrent first call waits) and
// registers the table for its range on every call.
BRAKKA_EXPORT void ExportFileInitErrorTable();
BRAKKA_EXPORT void ImportFileInitErrorTable();
