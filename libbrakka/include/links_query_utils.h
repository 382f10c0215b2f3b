// The smallest query utilities of the relations browser: the escaping of texts written into its
// XML, the unknown-value text, the identity of a part in query results, the conversion of source
// part specs, the part number and revision of a managed part spec, whether a linked feature is out
// of step with its source in data management, the browser's callbacks and the debug ordering.
#pragma once

#include <kora/dm_feature_query.h>
#include <kora/sm.h>
#include <kora/tag.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "brakka_export.h"
#include "links_feature_geometry.h"

namespace Kora::Assy::Linkra {

class InfoRelationSet;
class InfoPartEntityRelationSet;
class QvBrokenLink;
class QvPart;
class QvTerminusObject;
class QvTerminusObjectRelation;
class QvProductInterface;
enum ASSY_LINKRA_terminus_types_t : uint32_t;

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

// The kind of part a part record names.
enum ASSY_LINKRA_part_types_t : uint32_t {
  ASSY_LINKRA_NO_PART = 0,
  ASSY_LINKRA_PIECE_PART = 1,
  ASSY_LINKRA_ASSEMBLY_PART = 2,
  ASSY_LINKRA_PIECE_PART_WITH_REF_SET_SOURCE = 3,  // fully loaded, with a reference-set source
  ASSY_LINKRA_ASSEMBLY_PART_WITH_REF_SET_SOURCE = 4
};

// The callbacks the host's relations browser registers with the query utilities.
using QueryClassifyCB = ASSY_LINKRA_terminus_types_t (*)(unsigned int);
// True for a linked feature whose link a query leaves out.
using QueryCullCB = bool (*)(unsigned int);
using QueryTagSet = std::set<tag_t, std::less<tag_t>, Kora::Memory::SMAlloc<tag_t>>;
using QueryStringSet = std::set<std::string, std::less<std::string>, Kora::Memory::SMAlloc<std::string>>;
using QuerySelectionCB = void (*)(QueryTagSet&, QueryStringSet&);
using QuerySelectionCBList = std::vector<QuerySelectionCB, Kora::Memory::SMAlloc<QuerySelectionCB>>;
using QueryWorkingIndicatorCB = void (*)(bool);

using QvTerminusObjectList = std::vector<QvTerminusObject*, Kora::Memory::SMAlloc<QvTerminusObject*>>;
using QvTerminusObjectRelationList =
    std::vector<QvTerminusObjectRelation*, Kora::Memory::SMAlloc<QvTerminusObjectRelation*>>;
using QvProductInterfaceList = std::vector<QvProductInterface*, Kora::Memory::SMAlloc<QvProductInterface*>>;

// ---- Parts around a part
class QvPartRelation;
// The relations handed out are the caller's to delete.
using QvPartRelationList = std::vector<QvPartRelation*, Kora::Memory::SMAlloc<QvPartRelation*>>;
using QueryStringList = std::vector<QueryString, Kora::Memory::SMAlloc<QueryString>>;
using QueryBoolList = std::vector<bool, Kora::Memory::SMAlloc<bool>>;
using QueryIntList = std::vector<int, Kora::Memory::SMAlloc<int>>;

// Whether a part has product interfaces.
enum ASSY_LINKRA_prod_ints_exist : uint32_t {
  ASSY_LINKRA_PROD_INTS_UNKNOWN = 0,  // cannot tell
  ASSY_LINKRA_PROD_INTS_NONE = 1,
  ASSY_LINKRA_PROD_INTS_EXIST = 2
};

// The direction of a data-management related-part query.
enum ASSY_LINKRAQUERYUTILS_relation_type_t : uint32_t {
  ASSY_LINKRAQUERYUTILS_REFERENCING_PARTS = 0,  // the parts that reference the part
  ASSY_LINKRAQUERYUTILS_SOURCE_PARTS = 1        // the parts the part references
};

class BRAKKA_EXPORT QueryUtils : public QueryFeatureGeometry {
 public:
  QueryUtils() = delete;

  // The longest managed spec whose part number and revision are decoded, in characters, and the
  // bytes the decoder's input holds for them.
  static constexpr size_t kMaxVaultaraSpecCharacters = 1156;
  static constexpr size_t kMaxVaultaraSpecBytes = 3468;

  // The text escaped for the XML: & " ' < > become entities; characters that XML 1.0 does not allow
  // (control characters other than tab, line feed and carriage return, U+FFFE, U+FFFF) and bytes that
  // are not well-formed UTF-8 become U+FFFD. `text` must not be null.
  static QueryString ConvertSpecialCharacters(const char* text);
  // "--------------": the one constant, never freed.
  static const char* GetUnknownValueString();
  // In place: the last "/" becomes "_", then every ":" becomes "_".
  static void ConvertPartSpec(QueryString& spec);
  // Both strings become empty, then take the part number and revision of the managed spec. A null
  // spec, one that is no managed spec, one longer than kMaxVaultaraSpecCharacters characters or
  // kMaxVaultaraSpecBytes bytes, and one whose number or revision the decoder would cut (the fields
  // would name another part) answer false and leave both empty.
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
  // Piece part or assembly, found by the record's tag or (tag 0) its spec; whether it has a
  // reference-set source is asked only of a fully loaded part.
  static ASSY_LINKRA_part_types_t GetPartType(const QvPart& part);
  // Every id becomes its debug id; ids that share a debug id (0 for ids without one) become one.
  static void ConvertXmlIdSetToDebugXml(std::set<int, std::less<int>, Kora::Memory::SMAlloc<int>>& ids);
  // The elements switched to their debug ids and put in ascending order of them, so that two dumps
  // of one graph list it alike. The sort is stable and keeps every element: elements that share a
  // debug id stay in their list order. Nothing is deleted.
  static void ConvertTerminusObjectsToXmlDebug(QvTerminusObjectList& nodes);
  static void ConvertTerminusObjectRelationsToXmlDebug(QvTerminusObjectRelationList& edges);
  static void ConvertProdIntsToXmlDebug(QvProductInterfaceList& interfaces);

  // Replace the stored callback; null clears it.
  static void RegisterQueryClassifyCB(QueryClassifyCB callback);
  static QueryClassifyCB GetQueryClassifyCB();
  static void RegisterQueryCullCB(QueryCullCB callback);
  static QueryCullCB GetQueryCullCB();
  // Appended in registration order, duplicates and null included.
  static void RegisterQuerySelectionCB(QuerySelectionCB callback);
  // The list becomes a copy of the stored callbacks.
  static void GetQuerySelectionCBs(QuerySelectionCBList& callbacks);
  // Only the first callback that is not null is kept.
  static void RegisterQueryWorkingIndicatorCB(QueryWorkingIndicatorCB callback);
  static QueryWorkingIndicatorCB GetWorkingIndicatorCB();
  // The data-management feature query service's answer whether the linked feature of the input is
  // out of step with the source of the link data.
  static bool IsQjFeatureOutOfSync(
      const Kora::Memory::SharedPtr<Kora::DataManagement::Model::RelationsBrowser::IFeatureQueryContext>& context,
      const Kora::DataManagement::Services::RelationsBrowser::IFeatureQueryService::
          FeatureOutOfSyncDataInRelationToSource& data,
      QKMGR__qj_feature_query_input_s& input, bool& checksum_used);

  // ---- Parts around a part (the context is the data-management feature query context, may be null)
  // Append a PartID and the relation (now the caller's) for each parent, or child, of the part; a
  // relation without a parent part is deleted. A null part does nothing.
  static void GetParentParts(
      const Kora::Memory::SharedPtr<Kora::DataManagement::Model::RelationsBrowser::IFeatureQueryContext>& context,
      QvPart* part, PartIDList& parts, QvPartRelationList& relations);
  static void GetChildParts(
      const Kora::Memory::SharedPtr<Kora::DataManagement::Model::RelationsBrowser::IFeatureQueryContext>& context,
      QvPart* part, PartIDList& parts, QvPartRelationList& relations);
  // The list becomes the parts of the assembly in context, each once in occurrence-walk order
  // (optionally only those with known links); empty with no part in context.
  static void GetPartsInContextAssembly(
      const Kora::Memory::SharedPtr<Kora::DataManagement::Model::RelationsBrowser::IFeatureQueryContext>& context,
      PartIDList& parts, bool only_parts_with_links);
  // The set becomes the occurrences, in the assembly in context, of the part named by tag or spec.
  static void GetPartOccsOfPart(const char* part_spec, tag_t part, QueryTagSet& occurrences);
  // Geometry, expression and PMI link (has links, count) pairs; a count of -1 is not available.
  static void GetKnownLinkCounts(
      const Kora::Memory::SharedPtr<Kora::DataManagement::Model::RelationsBrowser::IFeatureQueryContext>& context,
      tag_t part, const char* part_spec, bool* has_geometry_links, int* geometry_count, bool* has_expression_links,
      int* expression_count, bool* has_pmi_links, int* pmi_count);
  // The three lists become the parts data management relates to the managed spec in the direction,
  // each with whether it is related through geometry links and through expression links.
  static void GetUniqueRelatedPartNamesForPartFromVaultara(
      const Kora::Memory::SharedPtr<Kora::DataManagement::Model::RelationsBrowser::IFeatureQueryContext>& context,
      const char* part_spec, ASSY_LINKRAQUERYUTILS_relation_type_t relation_type, QueryStringList& part_names,
      QueryBoolList& geometry_flags, QueryBoolList& expression_flags);
  static ASSY_LINKRA_prod_ints_exist DoesPartHaveProductInterfaces(
      const Kora::Memory::SharedPtr<Kora::DataManagement::Model::RelationsBrowser::IFeatureQueryContext>& context,
      const QvPart& part);
  // The interface list is emptied (its nodes are not deleted) and filled with new nodes the caller
  // owns; with a source list, a source node is appended for each interface whose published object
  // is live.
  static void GetProductInterfacesOfPart(
      const Kora::Memory::SharedPtr<Kora::DataManagement::Model::RelationsBrowser::IFeatureQueryContext>& context,
      const QvPart& part, QvProductInterfaceList& interfaces, QvTerminusObjectList* sources);
  // The preview image of the part exactly as the host gives it; 0, 0 and empty when there is none.
  static void GetPartPreviewImage(tag_t part, int& width, int& height, QueryIntList& image);

  // --- Sources of a link target and the inter-part link graph of a part ---
  using FeatureQueryContext =
      Kora::Memory::SharedPtr<Kora::DataManagement::Model::RelationsBrowser::IFeatureQueryContext>;
  using SourceSetList = std::vector<InfoRelationSet*, Kora::Memory::SMAlloc<InfoRelationSet*>>;
  // Product-interface nodes of parts that are not loaded, by the node's XML id.
  using UnloadedProductInterfaceMap = std::map<unsigned int, QvProductInterface*>;

  // The list is emptied (earlier sets are not deleted) and receives one set per source of the
  // target's link, owned by the caller; in managed mode the target's data-management flags are
  // filled. When the gathering fails every set is deleted and its slot cleared (null). Answers
  // whether the list is not empty.
  static bool GetSources(const FeatureQueryContext& context, QvTerminusObject& target, SourceSetList& sources);
  // The source object of the set and the product interface that publishes it (0 when none).
  static void GetSourceTags(InfoPartEntityRelationSet& set, tag_t& product_interface, tag_t& source);
  // All links of the part: target nodes, broken-link nodes, their source and referenced-object nodes
  // and the edges, appended to the lists the caller owns. With `broken_only` only broken links.
  static void GetInterPartLinks(const FeatureQueryContext& context, const QueryStringSet& known_part_specs,
                                const char* part_spec, QvTerminusObjectList& targets,
                                QvTerminusObjectRelationList& edges, QvTerminusObjectList& sources,
                                QvTerminusObjectList& referenced_objects, QvTerminusObjectList& broken_links,
                                bool broken_only, UnloadedProductInterfaceMap* unloaded_interfaces);
  // The source nodes and edges of one target, appended to the lists; a null target adds nothing.
  static void GetSourcesOfLink(const FeatureQueryContext& context, const QueryStringSet& known_part_specs,
                               QvTerminusObject* target, QvTerminusObjectRelationList& edges,
                               QvTerminusObjectList& sources, UnloadedProductInterfaceMap* unloaded_interfaces);
  // The referencers of the node's object; the out set (or null) belongs to the caller. Answers
  // whether it holds a relation; a null out answers false.
  static bool GetTargets(const FeatureQueryContext& context, QvTerminusObject& node,
                         InfoPartEntityRelationSet** references);
  // The targets that reference the product interface (mating constraints left out). The arrays
  // (SM_alloc_persistent, freed by the caller with SM_free, their elements deleted by the caller) are
  // made only when both count and targets are given; edges only when asked for too.
  static bool GetProductInterfaceReferencers(const FeatureQueryContext& context, const QvProductInterface& node,
                                             int* count, QvTerminusObject*** targets,
                                             QvTerminusObjectRelation*** edges,
                                             QvTerminusObjectList* referenced_objects);
  // The icon name of the node's object; empty when it has none or is not loaded.
  static QueryString GetTargetTerminusIcon(const QvTerminusObject& node);

 private:
  // The part and object names of the sources a broken link lost, added to the node.
  static void GetSourcesOfBrokenLink(const FeatureQueryContext& context, QvBrokenLink* node);
};

}  // namespace Kora::Assy::Linkra
