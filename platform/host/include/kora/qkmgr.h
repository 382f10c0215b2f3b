// Data-management names of parts: a managed part is named by the encoded text
// "@DB/<part number>/<revision>[/<part type>[/<part name>]]"; these calls decode it.
#pragma once

#include <kora/tag.h>

#include <string>

// Limits of the decoder's fields (characters, without the terminator).
constexpr int QKMGR_MAX_PART_NUMBER = 128;
constexpr int QKMGR_MAX_REVISION = 32;
constexpr int QKMGR_MAX_PART_TYPE = 32;
constexpr int QKMGR_MAX_PART_NAME = 128;

// Whether data management is recovering a session after a crash (off unless set): work on part
// files that would change them waits until it is over.
bool QKMGR_is_crash_recovery_mode();
void QKMGR_set_crash_recovery_mode(bool on);

// Whether the text is an encoded managed name (begins "@DB/").
bool QKMGR_is_managed_file_name_string(const char* text);
// Decodes an encoded name into its fields (buffers of at least the limits above plus one; fields
// longer than their limit are cut). A text that is not an encoded name gives four empty fields and
// answers false; null buffers are not written.
bool QKMGR_decode_part_filename(const char* encoded, char* part_number, char* revision, char* part_type,
                                char* part_name);
// The managed spec of the part a command-line name names ("@DB/<number>/<revision>", the type and
// name dropped), a new SM text the caller frees; a name without revision, or no managed name, is
// copied; null for null.
char* QKMGR_decode_cli_part_file(const char* cli_name);

// Size kinds of QKMGR_generate_valid_string: the field whose limit the valid string keeps to.
constexpr int QKMGR_VALID_PART_NUMBER = 0;
constexpr int QKMGR_VALID_PART_TYPE = 1;
constexpr int QKMGR_VALID_REVISION = 2;
// The text made valid in file names: every character that is no letter, digit, "-", "_" or "."
// (and every byte of a character beyond ASCII) becomes "_", cut to the kind's limit above
// (QKMGR_MAX_PART_NUMBER, QKMGR_MAX_PART_TYPE, QKMGR_MAX_REVISION). A new SM text; null for null.
char* QKMGR_generate_valid_string(const char* text, int size_kind);
// The legal base name of a file name that is not a managed spec: its last name without the
// extension, made valid as a part number. A new SM text; null for null.
char* QKMGR_legal_base_name(const char* file_name);

// Handles that data management replaced (an object renumbered when its part was revised or
// renamed): the replacement of a handle, a new SM text the caller frees, or null when data management
// replaced none. The part spec must be a managed spec; any other, or a null text, answers null.
char* QKMGR__check_for_renamed_handle(const char* part_spec, const char* handle);
// Records that data management replaced the handle (null or empty texts are ignored; an empty
// replacement forgets the old handle). QKMGR_forget_renamed_handles forgets every one.
void QKMGR_record_renamed_handle(const char* old_handle, const char* new_handle);
void QKMGR_forget_renamed_handles();

// The date data management recorded for the last change of a managed assembly (its structure or a
// component's placement), in the site's date format: a new SM text the caller frees, null when it
// recorded none. Setting null or "" forgets it; QKMGR_forget_assembly_modified_dates forgets all.
char* QKMGR_get_assembly_modified_date(tag_t part);
void QKMGR_set_assembly_modified_date(tag_t part, const char* date);
void QKMGR_forget_assembly_modified_dates();

namespace Kora::PDM {

// The parts of a managed part spec.
class FileIdentifier {
 public:
  explicit FileIdentifier(const char* spec);
  bool IsManaged() const { return managed_; }
  bool HasRevision() const { return !revision_.empty(); }
  const std::string& GetPartNumber() const { return number_; }
  const std::string& GetRevision() const { return revision_; }
  const std::string& GetPartType() const { return type_; }
  const std::string& GetPartName() const { return name_; }

 private:
  bool managed_ = false;
  std::string number_, revision_, type_, name_;
};

}  // namespace Kora::PDM
