// The link information text of the listings: the key-value blocks of a geometry link and of an
// inter-part expression, the parent part and parent object lists of a link's relation sets, and the
// names of a set's source object, of the product interface a link's source is published under and
// of a part spec. They are static members of InfoUtils, which derives from this class.
#pragma once

#include <kora/sm.h>

#include <string>
#include <vector>

#include "brakka_export.h"
#include "links_records.h"

namespace Kora::Assy::Linkra {

class InfoRelationSet;
class InfoPartEntityRelation;
class InfoPartEntityRelationSet;

using RelationSetVector = std::vector<InfoRelationSet*, Kora::Memory::SMAlloc<InfoRelationSet*>>;

class BRAKKA_EXPORT InfoLinkText {
 public:
  InfoLinkText() = delete;

  // The block of a geometry link and of an inter-part expression: one line per item,
  // `    Key="value"` and a newline, in a fixed order; items the records do not give are left out.
  static Text FormatLinkInfo(const InfoPartEntityRelation& relation, const RelationSetVector& sets);
  static Text FormatExpInfo(const InfoPartEntityRelation& relation, const RelationSetVector& sets);
  // The parent objects of the sets (a new SM text the caller frees), with their parts in
  // `*parent_parts` (likewise); "--------------" for either list when empty.
  static char* GetParentPartAndObjectNames(RelationSetVector sets, char** parent_parts, bool translate);
  // The set's name and, after "->", its defining features; "--------------" for a null set or a
  // set without name. A new SM text.
  static char* GetObjectName(const InfoPartEntityRelationSet* set);
  // The name of the product interface the link's source is published under (with its status and
  // defining feature), or for an expression the source set's object; a single blank when none. A
  // new SM text; `*is_product_interface` says whether one was found.
  static char* GetParentPIObjectName(const InfoPartEntityRelation& relation, const RelationSetVector& sets,
                                     bool* is_product_interface, bool use_cached);
  // The part's display name, followed by its second form in parentheses when it does not hold it.
  static std::string GetPartNameToDisplay(const char* part_spec);

 private:
  static char* compose_parent_names(RelationSetVector sets, char** parent_parts, bool translate,
                                    bool remove_apostrophes_from_names, bool strip_part_extension,
                                    bool mark_product_interfaces);
  static void remove_apostrophes(std::string& text);
};

}  // namespace Kora::Assy::Linkra
