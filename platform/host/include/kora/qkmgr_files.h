// Part files of the data-management integration: the files it holds (by managed spec), their leaf
// names and full specs, the part number and revision of a file string, and the toggling of a file
// name between its part file and its visualization (".jt") form.
#pragma once

#include <kora/timer.h>

#include <string>
#include <vector>

constexpr int QKMGR_ERR_FILE_NOT_FOUND = 941003;      // data management (or the disk) holds no such file
constexpr int QKMGR_ERR_NOT_MANAGED_STRING = 941004;  // the text is no encoded managed name

// Specification types of QKMGR_get_full_file_spec.
constexpr int QKMGR_SPEC_TYPE_UNKNOWN = 0;  // neither a managed spec nor the leaf of a held file
constexpr int QKMGR_SPEC_TYPE_FULL = 1;     // the text is a managed spec already
constexpr int QKMGR_SPEC_TYPE_LEAF = 2;     // the leaf name of a file data management holds

// Files held by data management (a managed spec with a revision; other texts are ignored). A file
// added by name holds no contents; one checked in holds the bytes of the local file given (and
// keeps its extension for the copies fetched of it, kora/replace.h). Each records the local date
// and time (CLOCK_ask_date_time) it was added or last checked in, which the basic part service of
// kora/dm_services.h answers as its part object's last modification: 0,
// QKMGR_ERR_NOT_MANAGED_STRING, or QKMGR_ERR_FILE_NOT_FOUND when the local file cannot be read.
void QKMGR_add_database_file(const char* spec);
int QKMGR_check_in_database_file(const char* spec, const char* local_file);
void QKMGR_remove_database_file(const char* spec);
void QKMGR_forget_database_files();
// The date data management recorded for the file it holds under the spec (added or last checked
// in): false, with the null date, for a spec it does not hold.
bool QKMGR__ask_held_file_date(const char* spec, date_s* date);
// Every spec data management holds, in spec order.
std::vector<std::string> QKMGR_ask_database_files();

// The extension (with its dot) of the file data management holds under the managed spec, as it
// was checked in: "" for a file it holds by name only or does not hold, and for null.
std::string QKMGR__ask_held_file_extension(const char* spec);

// Whether the text is a managed spec of a part file data management can hold (number and revision).
bool QKMGR_is_qkmanager_part_spec(const char* text);
// Whether the managed spec names a JT file data management holds: one checked in from a file whose
// extension is ".jt" (any case).
bool QKMGR_is_jt_file_string(const char* spec);

// Whether a load by the integration runs now. The part layer opens foreign files inside one while
// the integration is active; the scopes nest.
bool QKMGR__during_load_operation();
namespace Kora::PDM {
class LoadOperation {
 public:
  LoadOperation();
  ~LoadOperation();
  LoadOperation(const LoadOperation&) = delete;
  LoadOperation& operator=(const LoadOperation&) = delete;
};
}  // namespace Kora::PDM

// The leaf name of a spec, a new SM text the caller frees: "<number>_<revision>" of a managed spec
// ("<number>" without revision), the last path component of any other; null for null.
char* QKMGR__generate_leaf_name(const char* spec);
// The full spec of a leaf: a held file (or a loaded managed part) whose leaf name it is, with
// `spec_type` QKMGR_SPEC_TYPE_LEAF; a managed spec answers itself (QKMGR_SPEC_TYPE_FULL); any
// other text answers itself (QKMGR_SPEC_TYPE_UNKNOWN). The answer is the host's (not freed) and
// valid until the held files change; null for null.
const char* QKMGR_get_full_file_spec(const char* leaf, int* spec_type);
// The part number and revision of an encoded managed name into buffers of at least
// QKMGR_MAX_PART_NUMBER + 1 and QKMGR_MAX_REVISION + 1 (null buffers are not written): 0, or
// QKMGR_ERR_NOT_MANAGED_STRING with empty fields.
int QKMGR_decode_file_string_for_part_number_and_rev_name(const char* file_string, char* part_number, char* revision);
// Status 0 when the file exists: a managed spec held by data management (one without revision: any
// held revision of the number), any other name on disk; else QKMGR_ERR_FILE_NOT_FOUND.
void QKMGR_check_file_existence(const char* spec, int* status);
// The name with its ".jt" extension replaced by ".prt" (to_jt false) or ".prt" by ".jt" (to_jt
// true); a name without that extension is copied. A new SM text; null for null.
char* QKMGR_toggle_JT_filename(const char* name, bool to_jt);

namespace Kora::PDM {

// The data-management basic part service: resolving managed part files to the files it holds.
struct PartFileInformation {
  std::string part_file;
};
struct ResolvedPartFileInformation {
  std::string part_file;           // the file asked for
  std::string resolved_part_file;  // the managed spec of the file data management holds for it
  bool available = false;          // whether its contents can be fetched
};
class BasicPartService {
 public:
  // An entry for each file asked for that data management holds (a managed spec without revision
  // resolves to a held revision of its number); files it does not hold have none. 0, or
  // REPLACE_ERR_NOT_ACTIVE (kora/replace.h) while the integration is inactive.
  static int ResolvePartFiles(const std::vector<PartFileInformation>& files,
                              std::vector<ResolvedPartFileInformation>* resolved);
};

}  // namespace Kora::PDM
