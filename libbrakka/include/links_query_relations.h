// The relations queries of the relations browser and the link listings: the key a query starts
// from, and the classification callback that names the kind of a link from its target object.
#pragma once

#include <kora/dm_feature_query.h>
#include <kora/om.h>
#include <kora/sm.h>
#include <kora/tag.h>

#include <vector>

#include "brakka_export.h"

struct TEXT_s;
namespace Kora::Math {
struct Point3;
struct Matrix3;
}  // namespace Kora::Math

namespace Kora::Assy::Linkra {

class InfoRelation;
class InfoRelationSet;
class InfoPartEntityRelation;
class InfoPartEntityRelationSet;
class InfoPartRelationSet;

// The object a query starts from: a tag, or (tag 0) the part spec and data-management handle of an
// object of a part that is not loaded. The key never owns its texts.
struct BRAKKA_EXPORT QueryKey {
  QueryKey() = default;
  QueryKey(tag_t object_tag, const char* object_part_spec, const char* object_entity_spec)
      : tag(object_tag), part_spec(object_part_spec), entity_spec(object_entity_spec) {}
  QueryKey(const QueryKey&) = default;
  QueryKey& operator=(const QueryKey&) = default;
  virtual ~QueryKey();

  tag_t tag = NULL_TAG;
  const char* part_spec = nullptr;    // as PART_ask_filename_of_part gives it
  const char* entity_spec = nullptr;  // as InfoUtils::GetObjectHandle gives it
};

using ClassificationCallback = const char* (*)(unsigned int);

class BRAKKA_EXPORT QueryRelations {
 public:
  QueryRelations() = delete;

  // Replaces the callback (null clears it).
  static void RegisterClassificationCallback(ClassificationCallback callback);
  static ClassificationCallback GetClassificationCallback();

  // The in-session object of the key: its tag, else the object of its handle; a stub counts as not
  // loaded. 0 when the query has to work from the key's texts alone.
  static tag_t ResolveKey(const QueryKey& key);

  // ---- Links of a part and link counts, originators of a link
  using Context = Kora::Memory::SharedPtr<Kora::DataManagement::Model::RelationsBrowser::IFeatureQueryContext>;
  using LinkVector = std::vector<InfoRelation*, Kora::Memory::SMAlloc<InfoRelation*>>;
  using SetVector = std::vector<InfoRelationSet*, Kora::Memory::SMAlloc<InfoRelationSet*>>;
  // True for a link object (by tag) that a query leaves out.
  using LinkFilter = bool (*)(unsigned int);

  // The links the part holds as the referencing side (linked features, PMI links, inter-part
  // expressions; for a part not fully loaded in managed mode, data management's product-interface
  // links), one new InfoPartEntityRelation each, appended in that order. With broken only, only
  // broken geometry links (status 1) and the PMI links.
  static void GetLinks(const Context& context, const char* part_spec, LinkVector& links, LinkFilter filter,
                       bool broken_only);
  // Counts of the same walk: geometry counts the geometry links that are not broken, broken those
  // of status 1 or 2.
  static void GetLinkCounts(const Context& context, const char* part_spec, LinkFilter filter, int& geometry,
                            int& expression, int& pmi, int& broken);
  // The same; geometry counts every geometry link.
  static void GetLinkCounts(const Context& context, const char* part_spec, LinkFilter filter, int& geometry,
                            int& expression, int& pmi);

  // A new relation for the keyed link (stored through `relation`, owned by the caller; nothing is
  // done for a null pointer) and one new set per originator.
  static void GetOriginators(const Context& context, const QueryKey& key, InfoPartEntityRelation** relation,
                             SetVector& sets);
  // One new set per originator of the relation (none for a null relation); always at least one
  // set otherwise.
  static void GetOriginators(const Context& context, InfoPartEntityRelation* relation, SetVector& sets);
  // The originators of every link of the first `count` parts, merged: one set per source, carrying a
  // copy of each link's relation.
  static void GetOriginators(const Context& context, int count, const char** part_specs, SetVector& sets);

  // The sources of the object, collected into the set (emptied first): members of a feature group,
  // the PMI link source, the linked sources of a record-manager object (each reported at the
  // nearest linked feature), or the inter-part sources of an expression. A null object adds nothing.
  static void CollectSources(const Kora::OM::Object* object, Kora::OM::Set& sources);
  // Reduces the collected sources of the link to those worth reporting.
  static void PruneSources(tag_t link, Kora::OM::Set& sources);
  // The name by which two part specs are compared: the leaf without its extension, a managed part
  // number, or the host's display name, else the spec itself ("" for a null or empty spec), so
  // that parts whose names cannot be derived never pass for one. A new SM text.
  static char* GetPartSpecDisplayName(const char* part_spec);

 private:
  // Steps of the link walk and of the originator query.
  static void walk_links(const Context& context, const char* part_spec, LinkFilter filter, LinkVector& links,
                         int& geometry, int& expression, int& pmi, bool broken_only, bool counting, int* broken);
  static void walk_expression_links(const Context& context, tag_t part, LinkVector& links, int& expression,
                                    bool counting);
  static bool references_product_interfaces_directly(tag_t link);
  static bool add_in_session_originators(const Context& context, InfoPartEntityRelation* relation, SetVector& sets);
  static void add_vaultara_originators(const Context& context, const char* part_spec, const char* entity_spec,
                                       SetVector& sets);
  // A delayed relation loses the first ", Delayed" of its "Status" attribute (null does nothing).
  static void RemoveDelayedMark(InfoRelation* relation);
  static void add_part_level_originators(const Context& context, InfoPartEntityRelation* relation, SetVector& sets);
  static void merge_originators_of_part(const Context& context, const char* part_spec, SetVector& sets);
  static InfoRelationSet* find_matching_set(InfoRelationSet& own, const SetVector& sets);

 public:

  // ---- Part-level originators, references of objects and parts
  // Empties the sets, then for each of the first `count` part specs (none when count is not
  // positive or the array is null): one InfoPartRelationSet per part the part takes data from, in
  // the order first met, recording the referencing spec with its geometry, expression and PMI
  // flags. Cached link texts of a linked feature without sources count only when its link is not
  // broken, or with include broken.
  static void GetPartOriginators(const Context& context, int count, const char** part_specs, SetVector& sets,
                                 bool include_broken);
  // A new set for the keyed object (stored through `set` even when nothing more is found; nothing
  // for a null pointer) whose relations are the objects that take data from it: in session, from
  // data management, and the cached attributes when it has none.
  static void GetReferences(const Context& context, const QueryKey& key, InfoPartEntityRelationSet** set);
  // Empties the sets; then one InfoPartEntityRelationSet per non-zero member of the objects (a null
  // set adds nothing), in member order, each with its references.
  static void GetReferences(const Context& context, Kora::OM::Set* objects, SetVector& sets);
  // A new set for the part (null for a null pointer target; left null for a null or empty spec)
  // whose relations are the objects of loaded parts and of data management that reference it.
  static void GetReferences(const Context& context, const char* part_spec, InfoPartRelationSet** set);
  // The same, with one part relation per referencing part and its geometry and expression flags.
  static void GetPartReferences(const Context& context, const char* part_spec, InfoPartRelationSet** set);

  // ---- Cached source information of links
  // Appends one new InfoPartEntityRelationSet per usable source entry the host cached on the
  // relation's link (or, for an inter-part expression without any, per source part name), with the
  // source part spec brought up to the part's present name when it was renamed. Nothing for a null
  // relation or one without a tag.
  static void GetCachedOriginators(InfoPartEntityRelation* relation, SetVector& sets);
  // Gives a set that has no attributes those of the first cached entry of its relations (the given
  // one alone, else every relation of the set) naming its source handle and part, or else the
  // built-in attributes of the product interface that publishes its source.
  static void AddCachedAttributes(InfoRelationSet* set, InfoPartEntityRelation* relation);

  // ---- Link information text, link placement and the journal of links
  // Sets the text to null; then, for an inter-part expression, a new text record describing its
  // link (owned by the caller, freed with TEXT_free and delete) when the text is not empty.
  static void GetInSessionIpExpInformation(tag_t expression, TEXT_s** text);
  // Sets the text (when given) to null and empties the vector (when given); for a linked feature,
  // the link information text and the feature's transform tags, sorted by their matrices.
  static void GetInSessionLinkraLinkInformation(tag_t feature, TEXT_s** text,
                                                std::vector<tag_t, Kora::Memory::SMAlloc<tag_t>>* transforms);
  // Sets the defaults (no placement, origin 0, identity orientation, scale 1); for a linked feature,
  // the link information text and the placement of its transform when it has one. Every output is
  // optional.
  static void GetInSessionLinkraLinkInformation(tag_t feature, TEXT_s** text, bool* has_placement,
                                                Kora::Math::Point3* origin, Kora::Math::Matrix3* orientation,
                                                double* scale);
  // Writes the tags of the session's linked objects to the automation journal as test data.
  static void JournalInSessionLinks();
};

}  // namespace Kora::Assy::Linkra
