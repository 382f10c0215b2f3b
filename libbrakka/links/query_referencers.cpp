// The referencers of relations-browser graph nodes: the links that use the object of a node, and the
// target nodes and edges of the links that use a product interface.
#include <kora/assy_linkra_qv.h>
#include <kora/error.h>
#include <kora/sm.h>
#include <kora/tag.h>

#include <exception>
#include <vector>

#include "links_common.h"
#include "links_graph.h"
#include "links_info_utils.h"
#include "links_query_relations.h"
#include "links_query_utils.h"
#include "links_relation_records.h"
#include "sm_text.h"

namespace Kora::Assy::Linkra {

namespace {

constexpr const char* kUnit = "Assy_Linkra_QueryUtils";

// Gives an empty text instead of null when a node has no owning part, so the query key can be
// built without a further test.
const char* PartSpecOf(const QvPart* part) { return part != nullptr ? part->GetQvId().GetSpec() : ""; }

// The object a geometry-link target refers to, when it names one.
tag_t ReferencedObjectTag(const QvTerminusObject& node) {
  // The class type is checked before the static_cast below, which does no check of its own.
  if (node.GetDerivedClassType() != ASSY_LINKRA_GEOM_TARGET_OBJECT) return NULL_TAG;
  const QvTerminusObject* referenced = static_cast<const QvGeomTargetObject&>(node).GetQvObj();
  const QvId* id = referenced != nullptr ? referenced->GetQvId() : nullptr;
  return id != nullptr ? id->GetTag() : NULL_TAG;
}

}  // namespace

// True means that at least one relation was found. False can still come with a set, because
// GetReferences hands out an empty one when it finds nothing, so the caller has to delete
// *references in both cases. After an exception it is null.
bool QueryUtils::GetTargets(const FeatureQueryContext& context, QvTerminusObject& node,
                            InfoPartEntityRelationSet** references) {
  if (references == nullptr) return false;
  *references = nullptr;
  try {
    const tag_t body = node.GetBodyTag();
    const SmText handle(body != NULL_TAG ? InfoUtils::GetObjectHandle(body) : nullptr);
    const QvId* id = node.GetQvId();
    // The body identifies the node when there is one, by its tag and its object handle. Otherwise
    // the spec of the node's id is used. With neither, the key has no tag and an empty entity
    // text, for which GetReferences returns an empty set.
    const char* entity_spec = body != NULL_TAG ? handle.get() : (id != nullptr ? id->GetSpec() : "");
    const QueryKey key(body, PartSpecOf(node.GetOwningPart()), entity_spec);
    QueryRelations::GetReferences(context, key, references);
    // With null iterators GetRelations is used for its count alone.
    return *references != nullptr && (*references)->GetRelations(nullptr, nullptr) > 0;
  } catch (const std::exception& error) {
    ReportStamped(error, kUnit, 1135);
    // GetReferences stores the set in the output before filling it, so an exception can leave a
    // half-filled one here.
    delete *references;
    *references = nullptr;
    return false;
  }
}

namespace {

// The arrays handed out by the referencer query, taken back (with what they hold) when it fails.
struct ReferencerArrays {
  // The three pointers are the caller's own outputs, so the destructor clears what the caller will
  // see. The made field is the number of leading slots that may hold a node, and kept turns the
  // clean-up off on success.
  int* count;
  QvTerminusObject*** targets;
  QvTerminusObjectRelation*** edges;
  int made = 0;
  bool kept = false;
  ~ReferencerArrays() {
    if (kept) return;
    if (targets != nullptr && *targets != nullptr) {
      for (int i = 0; i < made; ++i) delete (*targets)[i];
      SM_free(*targets);
      *targets = nullptr;
    }
    if (edges != nullptr && *edges != nullptr) {
      for (int i = 0; i < made; ++i) delete (*edges)[i];
      SM_free(*edges);
      *edges = nullptr;
    }
    if (count != nullptr) *count = 0;
  }
};

}  // namespace

// True means that at least one link other than a constraint uses the interface. Of five relations,
// one a constraint and one of another class, three count. Without count or targets the method just
// answers yes or no; edges and referenced_objects are optional additions. The outputs are reset
// first, so each false return leaves them at zero and null.
bool QueryUtils::GetProductInterfaceReferencers(const FeatureQueryContext& context, const QvProductInterface& node,
                                                int* count, QvTerminusObject*** targets,
                                                QvTerminusObjectRelation*** edges,
                                                QvTerminusObjectList* referenced_objects) {
  if (count != nullptr) *count = 0;
  if (targets != nullptr) *targets = nullptr;
  if (edges != nullptr) *edges = nullptr;
  const bool make_arrays = count != nullptr && targets != nullptr;
  const QvPart* part = node.GetOwningPart();
  if (part == nullptr) return false;
  const tag_t tag = node.GetQvId().GetTag();
  const char* spec = node.GetQvId().GetSpec();
  const char* part_spec = part->GetQvId().GetSpec();
  // The part spec is required even when the interface has a tag; a tag or a spec is enough to name
  // the interface itself.
  if (IsEmpty(part_spec) || (tag == NULL_TAG && IsEmpty(spec))) return false;
  // The set the query hands out is deleted on every way out, also when the query raises after
  // handing it out.
  InfoPartEntityRelationSet* set = nullptr;
  struct OwnedSet {
    // A reference to the pointer, not a copy: set is still null when the guard is made, and the
    // destructor must see the value that GetReferences stores later.
    InfoPartEntityRelationSet*& set;
    ~OwnedSet() { delete set; }
  } owned{set};
  try {
    QueryRelations::GetReferences(context, QueryKey(tag, part_spec, spec), &set);
    if (set == nullptr) return false;
    std::vector<const InfoPartEntityRelation*> referencers;
    RelationVector::const_iterator begin;
    RelationVector::const_iterator end;
    set->GetRelations(&begin, &end);
    for (auto it = begin; it != end; ++it) {
      // The class name is tested first because the static_cast that follows relies on it.
      if (!(*it)->IsA(InfoPartEntityRelation::GetClassName())) continue;
      const auto* relation = static_cast<const InfoPartEntityRelation*>(*it);
      if (!relation->IsConstraint()) referencers.push_back(relation);
    }
    if (!make_arrays || referencers.empty()) return !referencers.empty();
    const int n = static_cast<int>(referencers.size());
    // The guard is set up before the first allocation, so a raise anywhere after this point gives
    // the arrays back.
    ReferencerArrays arrays{count, targets, edges};
    *targets = static_cast<QvTerminusObject**>(SM_alloc_persistent(n * sizeof(QvTerminusObject*)));
    if (edges != nullptr) {
      *edges = static_cast<QvTerminusObjectRelation**>(SM_alloc_persistent(n * sizeof(QvTerminusObjectRelation*)));
    }
    // All slots are nulled before the first node is made, since the clean-up deletes slots that
    // may not have been filled yet.
    for (int i = 0; i < n; ++i) {
      (*targets)[i] = nullptr;
      if (edges != nullptr) (*edges)[i] = nullptr;
    }
    *count = n;
    for (int i = 0; i < n; ++i) {
      // Raised before the nodes of this round are made. If the target for i = 2 raises, made is 3:
      // slots 0 and 1 are deleted with their nodes, and slot 2 is still null, so deleting it does
      // nothing.
      arrays.made = i + 1;
      QvTerminusObject* target = QueryFactory::AllocateTargetTerminus(context, *referencers[i]);
      (*targets)[i] = target;
      const tag_t referenced = referenced_objects != nullptr ? ReferencedObjectTag(*target) : NULL_TAG;
      if (referenced != NULL_TAG) {
        referenced_objects->push_back(QueryFactory::AllocateSourceTerminus(context, referenced, false));
      }
      if (edges != nullptr) {
        const SmText spec_copy(SM_string_copy(spec));
        (*edges)[i] = QueryFactory::AllocateTerminusRelation(context, target, node.GetXmlId(), part, spec_copy.get(),
                                                             QvString(node.GetDescription()), true);
      }
    }
    // From here on the caller owns the arrays and the nodes in them. This must stay the last step
    // before the return, as a raise after it would skip the clean-up.
    arrays.kept = true;
    return true;
  } catch (const std::exception& error) {
    ReportStamped(error, kUnit, 723);
    // The guards were destroyed while the exception left the try block, so the count is already 0
    // and the array pointers null when this returns.
    return false;
  }
}

}  // namespace Kora::Assy::Linkra
