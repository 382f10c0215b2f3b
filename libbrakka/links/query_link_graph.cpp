// The inter-part link graph of the relations browser: the link targets of a part with their source
// nodes, product-interface nodes and edges, and the sources a broken link lost.
#include <kora/assy_linkra_qv.h>
#include <kora/error.h>
#include <kora/mach.h>
#include <kora/part_load.h>
#include <kora/sm.h>
#include <kora/tag.h>

#include <cstring>
#include <exception>
#include <memory>

#include "links_common.h"
#include "links_graph.h"
#include "links_info_utils.h"
#include "links_query_relations.h"
#include "links_query_utils.h"
#include "links_relation_records.h"
#include "links_xml_ids.h"
#include "sm_text.h"

namespace Kora::Assy::Linkra {

namespace {

constexpr const char* kUnit = "Assy_Linkra_QueryUtils";

// The source sets of one gathering, deleted when the scope ends.
struct OwnedSets {
  QueryUtils::SourceSetList sets;
  OwnedSets() = default;
  OwnedSets(const OwnedSets&) = delete;
  OwnedSets& operator=(const OwnedSets&) = delete;
  ~OwnedSets() {
    for (InfoRelationSet* set : sets) delete set;
  }
};

const char* PartSpecOf(const QvPart* part) { return part != nullptr ? part->GetQvId().GetSpec() : ""; }

bool IsEntitySet(const InfoRelationSet& set) { return set.IsA(InfoPartEntityRelationSet::GetClassName()); }

// The node that a geometry-link target or broken link refers to, when it names a loaded object.
tag_t ReferencedObjectTag(QvTerminusObject& node) {
  const ASSY_LINKRA_derived_class_types_t type = node.GetDerivedClassType();
  if (type != ASSY_LINKRA_GEOM_TARGET_OBJECT && type != ASSY_LINKRA_BROKEN_GEOM_TARGET) return NULL_TAG;
  const QvTerminusObject* referenced = static_cast<QvGeomTargetObject&>(node).GetQvObj();
  const QvId* id = referenced != nullptr ? referenced->GetQvId() : nullptr;
  return id != nullptr ? id->GetTag() : NULL_TAG;
}

// "name->defining features(Product Interface)" of an entity source; a new SM text.
char* EntitySourceName(InfoPartEntityRelationSet& set) {
  QueryString name = IsEmpty(set.GetName()) ? QueryUtils::GetUnknownValueString() : set.GetName();
  const SmText features(set.GetDefiningFeatures(true));
  if (!IsEmpty(features.text)) {
    name += "->";
    name += features.text;
  }
  if (set.IsPIO()) name += "(Product Interface)";
  return SM_string_copy(name.c_str());
}

// The part a part-level source stands for: its spec when that is valid, else its name with the
// default extension when it has none. Empty when neither is known.
QueryString PartLevelSourceText(InfoRelationSet& set, bool spec_is_valid) {
  const char* spec = set.GetSourcePartSpec();
  if (spec_is_valid && !IsEmpty(spec)) return spec;
  const SmText name(set.GetSourcePartName());
  QueryString text = name.get();
  if (!text.empty() && text.find('.') == QueryString::npos) text += ".prt";
  return text;
}

// Whether the target's sources come from other parts, recording the part relation ids of those
// whose parts are shown; answers how many were counted. Parent relations are complete only when
// every slot counted.
int CountForeignSources(QvTerminusObject& target, const QueryStringSet& known_part_specs,
                        const QueryUtils::SourceSetList& sets) {
  const char* own_spec = PartSpecOf(target.GetOwningPart());
  const bool own_known = known_part_specs.count(own_spec) != 0;
  int counted = 0;
  bool all_counted = true;
  for (InfoRelationSet* set : sets) {
    if (set == nullptr) {
      all_counted = false;
      continue;
    }
    if (QueryUtils::SourcePartSpecMayNeedConversion(set, nullptr) || !IsEntitySet(*set)) {
      ++counted;
      continue;
    }
    const char* source_spec = set->GetSourcePartSpec();
    if (std::strcmp(source_spec, own_spec) == 0) {
      all_counted = false;
      continue;
    }
    ++counted;
    if (own_known || known_part_specs.count(source_spec) != 0) {
      target.AddPartRelationId(XmlIdTracker::GetQvPartRelationXmlId(source_spec, own_spec));
    } else {
      target.SetSourcePartRelationsComplete(false);
    }
  }
  target.SetParentObjRelsComplete(all_counted);
  return counted;
}

// The product-interface node of an entity source: of the set itself when it is a product-interface
// source, else of the interface (or published object) found for it.
QvProductInterface* InterfaceNodeOf(const QueryUtils::FeatureQueryContext& context, InfoPartEntityRelationSet& set,
                                    tag_t product_interface) {
  if (set.IsPIO()) return QueryFactory::AllocateProductInterface(context, set);
  InfoPartEntityRelationSet found;
  found.SetInSessionSourceAttributes(context, product_interface, false, false);
  return QueryFactory::AllocateProductInterface(context, found);
}

// Keeps the node of an interface whose part is not loaded for the caller, once per XML id; deletes
// it otherwise.
void KeepOrDeleteInterface(QvProductInterface* node, QueryUtils::UnloadedProductInterfaceMap* unloaded) {
  const QvPart* part = node->GetOwningPart();
  if (!RTENV_ask_qkmanager_active() && unloaded != nullptr && part != nullptr &&
      part->GetLoadStatus() == ASSY_LINKRAPART_NOT_LOADED && unloaded->count(node->GetXmlId()) == 0) {
    (*unloaded)[node->GetXmlId()] = node;
    return;
  }
  delete node;
}

// The node and edge of one entity source of the target.
QvTerminusObjectRelation* EntitySourceEdge(const QueryUtils::FeatureQueryContext& context, QvTerminusObject& target,
                                           InfoPartEntityRelationSet& set, QvTerminusObjectList& sources,
                                           QueryUtils::UnloadedProductInterfaceMap* unloaded) {
  tag_t product_interface = NULL_TAG;
  tag_t source = NULL_TAG;
  QueryUtils::GetSourceTags(set, product_interface, source);
  if (!set.IsPIO() && product_interface == NULL_TAG) {
    QvTerminusObject* node = QueryFactory::AllocateSourceTerminus(context, set);
    sources.push_back(node);
    const QvId* id = node->GetQvId();
    QvTerminusObjectRelation* edge =
        QueryFactory::AllocateTerminusRelation(context, &target, node->GetXmlId(), node->GetOwningPart(),
                                               id != nullptr ? id->GetSpec() : "", QvString(), false);
    target.AddSourceObjRelId(static_cast<int>(edge->GetXmlId()));
    node->AddTargetObjRelId(static_cast<int>(edge->GetXmlId()));
    return edge;
  }
  std::unique_ptr<QvProductInterface> node(InterfaceNodeOf(context, set, product_interface));
  QvTerminusObjectRelation* edge = QueryFactory::AllocateTerminusRelation(
      context, &target, node->GetXmlId(), node->GetOwningPart(), node->GetQvId().GetSpec(),
      QvString(node->GetDescription()), true);
  target.AddSourceObjRelId(static_cast<int>(edge->GetXmlId()));
  KeepOrDeleteInterface(node.release(), unloaded);
  return edge;
}

// The edge from a whole source part to the target.
QvTerminusObjectRelation* PartSourceEdge(const QueryUtils::FeatureQueryContext& context, QvTerminusObject& target,
                                         const QueryString& part_text, tag_t part_tag) {
  target.AddPartRelationId(
      XmlIdTracker::GetQvPartRelationXmlId(part_text.c_str(), PartSpecOf(target.GetOwningPart())));
  const std::unique_ptr<QvPart> part(QueryFactory::AllocateQvPart(context, part_text.c_str(), part_tag, NULL_TAG));
  QvTerminusObjectRelation* edge =
      QueryFactory::AllocateTerminusRelation(context, &target, 0, part.get(), "", QvString(), false);
  target.AddSourceObjRelId(static_cast<int>(edge->GetXmlId()));
  return edge;
}

}  // namespace

void QueryUtils::GetInterPartLinks(const FeatureQueryContext& context, const QueryStringSet& known_part_specs,
                                   const char* part_spec, QvTerminusObjectList& targets,
                                   QvTerminusObjectRelationList& edges, QvTerminusObjectList& sources,
                                   QvTerminusObjectList& referenced_objects, QvTerminusObjectList& broken_links,
                                   bool broken_only, UnloadedProductInterfaceMap* unloaded_interfaces) {
  if (IsEmpty(part_spec)) return;
  QueryRelations::LinkVector links;
  try {
    QueryRelations::GetLinks(context, part_spec, links, GetQueryCullCB(), false);
  } catch (const std::exception& error) {
    ReportStamped(error, kUnit, 1264);
    for (InfoRelation* link : links) delete link;
    return;
  }
  // Links not yet turned into nodes go when the scope ends, also when a node cannot be made.
  struct Remaining {
    QueryRelations::LinkVector& links;
    ~Remaining() {
      for (InfoRelation* link : links) delete link;
    }
  } remaining{links};
  // Last link first: the lists hold the links in the reverse of the query's order.
  for (auto it = links.rbegin(); it != links.rend(); ++it) {
    const std::unique_ptr<InfoRelation> link(*it);
    *it = nullptr;
    if (!link->IsA(InfoPartEntityRelation::GetClassName())) continue;
    QvTerminusObject* node =
        QueryFactory::AllocateTargetTerminus(context, static_cast<const InfoPartEntityRelation&>(*link));
    const bool broken = node->GetDerivedClassType() == ASSY_LINKRA_BROKEN_GEOM_TARGET;
    if (broken) {
      broken_links.push_back(node);
    } else if (broken_only) {
      delete node;
      continue;
    } else {
      targets.push_back(node);
    }
    const tag_t referenced = ReferencedObjectTag(*node);
    if (referenced != NULL_TAG) {
      referenced_objects.push_back(QueryFactory::AllocateSourceTerminus(context, referenced, false));
    }
    if (broken) {
      GetSourcesOfBrokenLink(context, static_cast<QvBrokenLink*>(node));
    } else {
      GetSourcesOfLink(context, known_part_specs, node, edges, sources, unloaded_interfaces);
    }
  }
}

void QueryUtils::GetSourcesOfLink(const FeatureQueryContext& context, const QueryStringSet& known_part_specs,
                                  QvTerminusObject* target, QvTerminusObjectRelationList& edges,
                                  QvTerminusObjectList& sources, UnloadedProductInterfaceMap* unloaded_interfaces) {
  if (target == nullptr) return;
  OwnedSets gathered;
  GetSources(context, *target, gathered.sets);
  if (gathered.sets.empty()) return;
  target->SetSourcePartRelationsComplete(true);
  if (CountForeignSources(*target, known_part_specs, gathered.sets) == 0) return;
  for (InfoRelationSet* set : gathered.sets) {
    if (set == nullptr) continue;
    bool spec_is_valid = true;
    const bool may_need_conversion = SourcePartSpecMayNeedConversion(set, &spec_is_valid);
    const bool entity = IsEntitySet(*set);
    if (!entity || may_need_conversion) {
      const QueryString part_text = PartLevelSourceText(*set, spec_is_valid);
      if (part_text.empty()) {
        target->SetParentObjRelsComplete(false);
        continue;
      }
      if (!entity) {
        edges.push_back(PartSourceEdge(context, *target, part_text, set->GetSourcePartTag()));
        continue;
      }
    }
    edges.push_back(EntitySourceEdge(context, *target, static_cast<InfoPartEntityRelationSet&>(*set), sources,
                                     unloaded_interfaces));
  }
}

void QueryUtils::GetSourcesOfBrokenLink(const FeatureQueryContext& context, QvBrokenLink* node) {
  if (node == nullptr) return;
  OwnedSets gathered;
  GetSources(context, *node, gathered.sets);
  for (InfoRelationSet* set : gathered.sets) {
    if (set == nullptr) continue;
    const SmText name(set->GetSourcePartName());
    QueryString part_name = IsEmpty(name.text) ? GetUnknownValueString() : name.text;
    const tag_t part = set->GetSourcePartTag();
    if (part == NULL_TAG) {
      part_name += " (not loaded)";
    } else if (PART_partially_loaded(part)) {
      part_name += " (partially loaded)";
    }
    const SmText object_name(IsEntitySet(*set) ? EntitySourceName(static_cast<InfoPartEntityRelationSet&>(*set))
                                               : SM_string_copy(GetUnknownValueString()));
    node->AddSourceName(part_name.c_str(), object_name.get());
  }
}

}  // namespace Kora::Assy::Linkra
