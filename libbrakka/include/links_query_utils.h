// The smallest query utilities of the relations browser: the escaping of texts written into its
// XML, the unknown-value text, the identity of a part in query results, the conversion of source
// part specs, the part number and revision of a managed part spec, and whether a linked feature is
// out of step with its source in data management.
#pragma once

#include <kora/dm_feature_query.h>
#include <kora/sm.h>
#include <kora/tag.h>

#include <string>
#include <vector>

#include "brakka_export.h"

namespace Kora::Assy::Linkra {

class InfoRelationSet;

using QueryString = std::basic_string<char, std::char_traits<char>, Kora::Memory::SMAlloc<char>>;

// One part of a query result. The spec is owned (SM_string_copy) and freed with the record.
struct BRAKKA_EXPORT PartID {
  PartID() = default;
  PartID(tag_t part_tag, const char* part_spec, tag_t part_occurrence);
  PartID(const PartID& other);
  PartID& operator=(const PartID& other);
  virtual ~PartID();

  tag_t tag = NULL_TAG;         // 0 when the part is not loaded
  char* spec = nullptr;         // file spec of a native part, encoded name of a managed one
  tag_t occurrence = NULL_TAG;  // part occurrence through which the part was found
};
using PartIDList = std::vector<PartID, Kora::Memory::SMAlloc<PartID>>;

class BRAKKA_EXPORT QueryUtils {
 public:
  QueryUtils() = delete;

  // The longest managed spec whose part number and revision are decoded, in characters.
  static constexpr size_t kMaxVaultaraSpecCharacters = 1156;

  // The text escaped for the XML: & " ' < > become entities; characters that XML 1.0 does not allow
  // (control characters other than tab, line feed and carriage return, U+FFFE, U+FFFF) and bytes that
  // are not well-formed UTF-8 become U+FFFD. `text` must not be null.
  static QueryString ConvertSpecialCharacters(const char* text);
  // "--------------": the one constant, never freed.
  static const char* GetUnknownValueString();
  // In place: the last "/" becomes "_", then every ":" becomes "_".
  static void ConvertPartSpec(QueryString& spec);
  // Both strings become empty, then take the part number and revision of the managed spec. A null
  // spec, one that is no managed spec and one longer than kMaxVaultaraSpecCharacters (whose fields
  // could only be cut) answer false and leave both empty.
  static bool GetVaultaraPartNumberAndRevision(const char* spec, QueryString& number, QueryString& revision);

  // The tag when it is the loaded part that the spec names; otherwise the part the host associates
  // with the spec as a cached link spec (0 for an empty spec). Host failures are reported, not passed on.
  static tag_t ValidatePartTag(const char* part_spec, tag_t part);
  // The object the handle names: through the loaded file of the handle, else, in managed mode with
  // several revisions loadable, the candidate when its own handle is exactly the given one; else 0.
  // The part is accepted and not used.
  static tag_t AskTagOfStrippedHandle(tag_t part, const char* handle, tag_t candidate);
  // AskTagOfStrippedHandle for the part validated by ValidatePartTag; 0 when the part does not stand.
  static tag_t GetTagFromHandle(const char* part_spec, tag_t part, const char* handle, tag_t candidate);

  // Whether the source part spec of the set may need ConvertPartSpec: only an entity relation set
  // whose spec is not valid (no loaded part and not a cached spec of the run-time mode). The flag,
  // when given, receives the validity. A null set answers false.
  static bool SourcePartSpecMayNeedConversion(InfoRelationSet* set, bool* spec_is_valid);
  // The data-management feature query service's answer whether the linked feature of the input is
  // out of step with the source of the link data.
  static bool IsQjFeatureOutOfSync(
      const Kora::Memory::SharedPtr<Kora::DataManagement::Model::RelationsBrowser::IFeatureQueryContext>& context,
      const Kora::DataManagement::Services::RelationsBrowser::IFeatureQueryService::
          FeatureOutOfSyncDataInRelationToSource& data,
      QKMGR__qj_feature_query_input_s& input, bool& checksum_used);
};

}  // namespace Kora::Assy::Linkra
