// Transmit files of the legacy kernel routines: export of host solid bodies (and curves) to one
// kernel transmit file, and import of such a file into a part as host solid bodies.
#pragma once

#include <brakka_export.h>
#include <kora/tag.h>

namespace Kora {
class FEATURE_RECORD;
}

// A curve that could not be exported and the status of the failure.
struct QF_QG_unexported_s {
  tag_t curve;
  int status;
};

// Called once per labelled entity with its host and kernel tags; the result is not used.
using QX_export_filter_f = int (*)(tag_t host_tag, int kernel_tag);

// Raised when the export made nothing to write (every curve on the list failed); the report of
// the failed curves is handed out first when both report pointers are given (the caller frees it
// also on this error).
constexpr int QX_EXPORT_ERR_NOTHING_WRITTEN = 670621;
// Raised for faceted bodies asked in text format.
constexpr int QX_EXPORT_ERR_FACETED_TEXT = 670620;
// Raised by the import.
constexpr int QX_IMPORT_ERR_EMPTY = 671385;       // "Gemkor file was empty"
constexpr int QX_IMPORT_ERR_UNREADABLE = 671386;  // the file cannot be opened or read
constexpr int QX_IMPORT_ERR_FILE_NOT_FOUND = 1020001;
constexpr int QX_IMPORT_ERR_DISJOINT = 641100;             // "Disjoint bodies not supported. Cannot load %s"
constexpr int QX_IMPORT_ERR_UNSUPPORTED_VERSION = 641107;  // a part file of an unsupported version
constexpr int QX_IMPORT_ERR_NO_SOLID_BODIES = 641108;      // a part file without solid bodies

// Writes the objects to the file; after the host's access check.
BRAKKA_EXPORT void QX_export(const tag_t* objects, int count, const char* file_name, bool linking, bool curves,
                             int version);
// The same with a callback per labelled entity and, when both report pointers are given, the
// curves that could not be exported (an SM_alloc array the caller frees with SM_free; 0 and null
// when none failed).
BRAKKA_EXPORT void QX_export_filtered(const tag_t* objects, int count, const char* file_name, bool linking,
                                      bool curves, int version, QX_export_filter_f filter, int* n_unexported,
                                      QF_QG_unexported_s** unexported);
// Legacy form: the first `count` host tags of a kernel integer list; file name as a legacy string
// (its first integer the length, the characters after it).
BRAKKA_EXTERN_C void qxexpo(const int* list, const int* count, const int* file_name, const int* version,
                            int* status);

// Reads the file into the part and makes host solids of its bodies (an SM_calloc array the
// caller frees with SM_free). Answers whether the import was incomplete.
BRAKKA_EXPORT bool QX_import(tag_t part, const char* file_name, bool history_check, bool registration,
                             int* n_solids, tag_t** solids);
// Reads the file for an import-body feature into the part of its record, the feature taking the
// body it keeps. Answers whether the file held bodies to keep.
BRAKKA_EXPORT bool QX_import_body_of_import_body_frec(Kora::FEATURE_RECORD* feature, const char* file_name);
// Legacy form into the work part: a new kernel integer list of the solids made.
BRAKKA_EXTERN_C void qximpo(const int* file_name, int* list, int* status);

// Whether the first bytes of a transmit file (as many as were read) say it is binary: the line
// after "\n**END_OF_HEADER" decides, else the first byte; text begins with "T". A header whose
// next line is not among the bytes counts as binary.
BRAKKA_EXPORT bool QX_transmit_bytes_are_binary(const char* bytes, int n_read);
