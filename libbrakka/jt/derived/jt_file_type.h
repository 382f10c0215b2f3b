// The "JT File" foreign file type: the loader that finds, loads or creates the host part of a JT
// file, and the functions of the type's table.
#pragma once

#include <kora/qf_load_status.h>
#include <kora/tag.h>

#include <string>

namespace Kora::Part {
class IForeignInformation;
}

namespace Kora::Part::ForeignJt {

// One load call of one JT file.
class Loader {
 public:
  Loader(const std::string& jt_file, QF_PART_load_status_s* status, IForeignInformation* foreign_information);
  Loader(const Loader&) = delete;
  Loader& operator=(const Loader&) = delete;
  virtual ~Loader();

  tag_t Load(int options, bool import_all, bool* created);
  tag_t LoadForReferenceSet(int options, const char* ref_set_name, void* unused, int units);
  tag_t LoadAnonymous();
  tag_t CreateAndImport(const std::string& part_name, bool import_all);
  tag_t CreatePart(const std::string& part_name, int units);

  uint32_t m_unused = 0;
  QF_PART_load_status_s* m_loadStatus = nullptr;
  std::string m_jtFile;
  bool m_anonymous = false;
  IForeignInformation* m_foreignInformation = nullptr;
};

tag_t create_jt_part(const std::string& jt_file, const std::string& part_name, QF_PART_load_status_s* status,
                     IForeignInformation* foreign_information, int units);
tag_t create_host_part(const std::string& jt_file, const std::string& part_name, int units,
                       QF_PART_load_status_s* status, IForeignInformation* foreign_information);
// The loaded part of the JT file: the part of the name when it is loaded (fully, unless smart
// lightweight parts may be partial), else the part whose file is the JT file with its leaf's
// ".jt" made "_jt.prt"; NULL_TAG when none.
tag_t find_loaded_jt_part(const std::string& jt_file, const std::string& part_name);

// Entries of the type's table.
tag_t jt_load_part(const char* jt_file, int options, void* structure, QF_PART_load_status_s* status);
bool jt_map_name(const char* jt_file, char** part_name, int* flags);
char* jt_ask_foreign_filename(tag_t part);
tag_t jt_load_anonymous(const char* jt_file, QF_PART_load_status_s* status);
tag_t jt_load_for_reference_set(const char* jt_file, int options, const char* ref_set_name, void* unused, int units,
                                QF_PART_load_status_s* status);
bool jt_ask_status_strings(tag_t part, tag_t part_occ, char** key, char** text);
bool jt_ask_auto_update();
// The JT file of the part resolved against the part's file (an SM text), null unless the part's
// foreign source and that file exist.
char* jt_ask_part_jt_file(tag_t part);

// Whether the part's load pretends that the part's JT data are partly loaded, so that what it
// still lacks is read when it is needed: the policy of QKII_JT_PRETEND_PARTIAL_LOAD for a part of
// a name that is not anonymous, that lacks JT data and stands on a JT file that is there.
bool ShouldIncludeJtImportedState(tag_t part);
// Sets the part's include-JT-imported-state flag when the decision holds, clears it otherwise.
void ApplyIncludeJtImportedStateDecision(tag_t part);

// The trace tokens the type registers, in order.
extern const char* const kJtTraceTokens[13];

}  // namespace Kora::Part::ForeignJt
