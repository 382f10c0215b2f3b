// Steps shared by the part-level originator and reference queries: the cached link texts of a
// linked object, the find-or-add rule of part relation sets, and the source parts that the foreign
// names of an inter-part expression read from.
#pragma once

#include <kora/sm.h>
#include <kora/tag.h>
#include <kora/ustring.h>

#include <functional>
#include <string>
#include <vector>

#include "links_query_relations.h"

namespace Kora::Assy::Linkra {

class InfoPartRelationSet;

namespace PartLinks {

// The unit name the relations queries stamp on the errors they report.
inline constexpr const char* kQueryUnit = "Assy_Linkra_QueryRelations";

// An SM text freed when the scope ends.
class OwnedText {
 public:
  explicit OwnedText(char* text) : text_(text) {}
  OwnedText(const OwnedText&) = delete;
  OwnedText& operator=(const OwnedText&) = delete;
  ~OwnedText() { SM_free(text_); }
  const char* get() const { return text_; }
  bool Given() const { return text_ != nullptr && *text_ != '\0'; }

 private:
  char* text_;
};

// What the cached entries of a linked object say about its sources: one element per entry that
// names a part spec, the handle and (when asked for) the parent part in parallel, "" when absent.
struct CachedLinkTexts {
  std::vector<std::string> part_specs;
  std::vector<std::string> handles;
  std::vector<std::string> parent_parts;
};
void ReadCachedLinkTexts(tag_t object, bool with_parent_parts, CachedLinkTexts& texts);

// The part relation set of the named part among the sets, added at the end when none matches. A
// loaded part matches by tag; otherwise by display name (kind 4 in name mode, else 6) or, in managed
// mode, by leaf name, and the matched set takes the name as its spec.
InfoPartRelationSet* FindOrAddPartRelationSet(const UString& name, QueryRelations::SetVector& sets, bool name_mode);

// Calls `visit` for every foreign name of the expression (right-hand side variables, then the
// left-hand side as one name) with the part name found for it ("" when none) and the loaded source
// part (0 when it cannot be resolved).
void VisitForeignNames(tag_t expression, const std::function<void(const UString& part_name, tag_t source)>& visit);

// Whether the tag is a loaded part.
bool IsLoadedPart(tag_t part);

// Sets a link-kind flag of the referencing spec from a data-management answer, so that a kind the
// session already found is not cleared by a filed answer that lags behind it.
void MergeKind(InfoPartRelationSet& set, const char* spec, bool has,
               bool (InfoPartRelationSet::*ask)(const char*) const,
               void (InfoPartRelationSet::*set_kind)(const char*, bool));

// Records each part data management relates to the spec in the direction (0 the parts referencing
// it, 1 its source parts) in the set `set_of_name` picks for the name, with its two link kinds;
// nothing outside managed mode.
void AddVaultaraRelatedParts(const QueryRelations::Context& context, const char* spec, int relation_type,
                             const std::function<InfoPartRelationSet*(const UString& name)>& set_of_name,
                             const char* recorded_spec);

}  // namespace PartLinks
}  // namespace Kora::Assy::Linkra
