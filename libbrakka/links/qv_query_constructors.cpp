// The constructors of relations-browser graph elements that this library registers with the host's
// query factory when it is loaded: nodes made and filled from link records or from an object's tag,
// the edges between them, and the XML ids of the host's part records.
#include <kora/assy_linkra_qv.h>
#include <kora/exp.h>
#include <kora/features.h>
#include <kora/obj_name.h>
#include <kora/obj_names.h>
#include <kora/part.h>
#include <kora/sm.h>
#include <kora/tag.h>
#include <kora/ustring.h>

#include <cstring>

#include "links_graph.h"
#include "links_info_utils.h"
#include "links_prodint.h"
#include "links_query_utils.h"
#include "links_relation_records.h"
#include "links_xml_ids.h"

namespace Kora::Assy::Linkra {

namespace {

// Frees an SM text when the scope ends.
struct Owned {
  char* text = nullptr;
  explicit Owned(char* t) : text(t) {}
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
  ~Owned() { SM_free(text); }
  const char* get() const { return text != nullptr ? text : ""; }
};

ASSY_LINKRA_terminus_states_types_t StateOf(const InfoRelation& relation) {
  if (relation.IsNewlyBroken()) return ASSY_LINKRA_STATE_NEWLY_BROKEN;
  if (relation.IsBroken()) return ASSY_LINKRA_STATE_BROKEN;
  if (relation.IsFrozen()) return ASSY_LINKRA_STATE_FROZEN;
  if (relation.IsSuppressed()) return ASSY_LINKRA_STATE_SUPPRESSED;
  if (relation.IsInvalid()) return ASSY_LINKRA_STATE_INVALID;
  return ASSY_LINKRA_STATE_ACTIVE;
}

ASSY_LINKRA_terminus_types_t TypeOf(const InfoPartEntityRelation& relation) {
  if (relation.IsExpression()) return ASSY_LINKRA_TYPE_EXPRESSION;
  if (relation.IsPMI()) return ASSY_LINKRA_TYPE_PMI;
  if (relation.IsLinkraLink()) {
    return relation.IsPositionIndependent() ? ASSY_LINKRA_TYPE_POSITION_INDEPENDENT
                                            : ASSY_LINKRA_TYPE_POSITION_DEPENDENT;
  }
  return ASSY_LINKRA_TYPE_UNKNOWN;
}

// What every node made from a record carries: part, identity, id, name, dates, state and flags.
void FillNode(QvTerminusObject& node, tag_t part, const char* part_spec, tag_t object, const char* object_spec,
              const InfoAttributeSet& record) {
  node.SetOwningPart(new QvPart(QvId(part, part_spec), NULL_TAG));
  node.SetQvId(QvId(object, object_spec));
  node.SetXmlId(XmlIdTracker::GetQvTerminusObjectXmlId(part_spec, object_spec));
  const Owned by(record.GetLastModifiedBy());
  const Owned date(record.GetModifiedDate());
  node.SetLastModifiedBy(by.get());
  node.SetLastModifiedDate(date.get());
}

QvTerminusObject* MakeSourceOfTag(const QvFeatureQueryContextPtr& context, tag_t object, bool show_interface);

// A geometry target refers to the object its link made, the body of its feature: the node of that
// object, with the interface publishing it, answers the target's product-interface questions. A
// broken link keeps the object it made. The target shows the icon of its object.
void AddReferencedObjectAndIcon(const QvFeatureQueryContextPtr& context, QvGeomTargetObject& target) {
  const QvId* id = target.GetQvId();
  const tag_t object = id != nullptr ? id->GetTag() : NULL_TAG;
  if (object != NULL_TAG && TAG_ask_tag_loaded(object)) {
    const tag_t body = target.GetBodyTag();
    if (body != NULL_TAG && body != object) target.SetQvObj(MakeSourceOfTag(context, body, true));
  }
  target.SetIconFileSpec(QueryUtils::GetTargetTerminusIcon(target).c_str());
}

QvTerminusObject* MakeTarget(const QvFeatureQueryContextPtr& context, const InfoPartEntityRelation& relation) {
  QvTerminusObject* node = nullptr;
  QvGeomTargetObject* geometry = nullptr;
  if (relation.IsExpression()) {
    auto* target = new QvExpTargetObject();
    const Owned formula(relation.GetFormula());
    const Owned value(relation.GetValue());
    target->SetFormula(formula.get());
    target->SetValue(value.get());
    target->SetIsOverriding(relation.IsOverridingExpression());
    node = target;
  } else if (relation.IsPMI()) {
    auto* target = new QvPmiTargetObject();
    const Owned part_name(relation.GetPartName());
    target->SetChildPartName(part_name.get());
    TextVector parts;
    TextVector objects;
    relation.AskDisplayedSourcePartNames(parts);
    relation.AskDisplayedSourceObjectNames(objects);
    if (!parts.empty()) target->SetParentPartName(parts.front().c_str());
    if (!objects.empty()) target->SetParentObjectName(objects.front().c_str());
    node = target;
  } else {
    geometry = relation.IsLinkraLink() && relation.IsBroken() ? new QvBrokenLink() : new QvGeomTargetObject();
    geometry->SetContextAssembly(relation.GetContextAssemblyName());
    geometry->SetArrangement(relation.GetArrangementName());
    if (relation.IsLinkraLink()) {
      geometry->SetPositionType(relation.IsPositionIndependent() ? ASSY_LINKRA_RELATION_POSITION_INDEPENDENT
                                                                 : ASSY_LINKRA_RELATION_POSITION_DEPENDENT);
    }
    node = geometry;
  }
  FillNode(*node, relation.GetPartTag(), relation.GetPartSpec(), relation.GetPartEntityTag(),
           relation.GetPartEntitySpec(), relation);
  if (geometry != nullptr) AddReferencedObjectAndIcon(context, *geometry);
  const Owned name(relation.GetPartEntityName());
  node->SetName(name.get());
  node->SetType(TypeOf(relation));
  const ASSY_LINKRA_terminus_states_types_t state = StateOf(relation);
  node->SetState(state);
  if (state != ASSY_LINKRA_STATE_ACTIVE) {
    const Owned status(relation.GetRelationStatus(false));
    node->SetReason(status.get());
  }
  node->SetIsDelayed(relation.IsDelayed());
  node->SetIsOutOfDate(relation.IsOutOfDate());
  node->SetIsInSyncWithQJ(!relation.IsOutOfSync());
  node->SetChecksumUsedForQjOutOfDate(relation.GetChecksumUsedForQjOutOfDate(), "", "");
  node->SetReferencesAllProductInterfacesDirectly(relation.ReferencesAllProductInterfacesDirectly());
  return node;
}

QvTerminusObject* MakeSourceOfSet(const QvFeatureQueryContextPtr& /*context*/, InfoPartEntityRelationSet& set) {
  RelationVector::const_iterator first;
  const bool any = set.GetRelations(&first, nullptr) > 0;
  const auto* relation = any && (*first)->IsA(InfoPartEntityRelation::GetClassName())
                             ? static_cast<const InfoPartEntityRelation*>(*first)
                             : nullptr;
  // The sets of one link's sources carry no relations: the source object itself tells an
  // expression source, and its formula, unit and value come from the set's attributes.
  const tag_t source = set.GetSourceTag();
  const bool expression =
      relation != nullptr ? relation->IsExpression() : source != NULL_TAG && EXP_is_expression(source);
  QvSourceObject* node = nullptr;
  if (expression) {
    auto* expression_source = new QvExpSourceObject();
    expression_source->SetFormula(set.GetAttributeValue("Formula"));
    expression_source->SetUnits(set.GetAttributeValue("Unit"));
    expression_source->SetValue(set.GetAttributeValue("Value"));
    node = expression_source;
  } else {
    node = new QvSourceObject();
  }
  const Owned features(set.GetDefiningFeatures(true));
  node->SetDefiningFeatures(features.get());
  const char* part_spec = set.GetSourcePartSpec();
  FillNode(*node, set.GetSourcePartTag(), part_spec, set.GetSourceTag(), set.GetSourceHandle(), set);
  node->SetName(set.GetName());
  node->SetState(ASSY_LINKRA_STATE_ACTIVE);
  if (relation != nullptr) node->SetType(TypeOf(*relation));
  return node;
}

// A source node of a loaded object; with `show_interface` the product interface publishing the
// object is recorded on the node.
QvTerminusObject* MakeSourceOfTag(const QvFeatureQueryContextPtr& /*context*/, tag_t object, bool show_interface) {
  auto* node = new QvSourceObject();
  const Kora::OM::Object* pointer = object != NULL_TAG ? TAG_ask_pointer_of_tag(object) : nullptr;
  if (pointer == nullptr) {
    node->SetQvId(QvId(object, nullptr));
    return node;
  }
  const tag_t part = PART_ask_part_of_object(object);
  const char* part_spec = part != NULL_TAG ? PART_ask_filename_of_part(part) : "";
  const Owned handle(InfoUtils::GetObjectHandle(object));
  node->SetOwningPart(new QvPart(QvId(part, part_spec), NULL_TAG));
  node->SetQvId(QvId(object, handle.get()));
  node->SetXmlId(XmlIdTracker::GetQvTerminusObjectXmlId(part_spec, handle.get()));
  if (FREC_is_frec(object)) {
    node->SetName(FREC_ask_name(object));
  } else if (const char* given = OM_ask_object_name(object); *given != '\0') {
    node->SetName(given);
  } else {
    const Owned name(OBJ_ask_name(pointer));
    node->SetName(name.get());
  }
  node->SetState(ASSY_LINKRA_STATE_ACTIVE);
  if (show_interface) {
    const tag_t interface_object = GetProductInterfaceServices().GetProductInterfaceOfTag(object, false);
    if (interface_object != NULL_TAG) {
      const Owned key(InfoUtils::GetObjectHandle(interface_object));
      node->SetProductInterface(key.get(), interface_object);
    }
  }
  return node;
}

// A product-interface node of a source set, with the node of the object it publishes.
QvProductInterface* MakeInterfaceOfSet(const QvFeatureQueryContextPtr& context, InfoPartEntityRelationSet& set) {
  RelationVector::const_iterator first;
  const bool expression = set.GetRelations(&first, nullptr) > 0 && (*first)->IsExpression();
  QvProductInterface* node = expression ? new QvExpProductInterface() : new QvProductInterface();
  const char* part_spec = set.GetSourcePartSpec();
  const Owned handle(InfoUtils::GetPIOHandle(set));
  const char* key = handle.text != nullptr ? handle.get() : set.GetSourceHandle();
  // A source the session does not hold (its part is not loaded, or the object is gone) is known by
  // the handle of the interface its link cached: the node is the interface's, whichever of its
  // objects the source is. A source in session is published as the session says, never as an older
  // cache remembers it.
  const char* cached_interface = set.GetAttributeValue("PIO_Handle");
  if (set.IsPIO() && *cached_interface != '\0' && std::strcmp(key, set.GetSourceHandle()) == 0 &&
      set.GetSourceTag() == NULL_TAG) {
    key = cached_interface;
  }
  const bool own_handle = std::strcmp(key, set.GetSourceHandle()) == 0;
  node->SetOwningPart(new QvPart(QvId(set.GetSourcePartTag(), part_spec), NULL_TAG));
  node->SetQvId(QvId(own_handle ? set.GetSourceTag() : InfoUtils::AskTagOfHandle(part_spec, key), key));
  node->SetXmlId(XmlIdTracker::GetQvProductInterfaceXmlId(part_spec, key));
  node->SetName(set.GetName());
  node->SetType(set.GetAttributeValue("Type"));
  node->SetDescription(set.GetAttributeValue("Description"));
  node->SetStatus(set.GetStatus());
  const Owned features(set.GetDefiningFeatures(true));
  node->SetDefiningFeatures(features.get());
  node->SetIsExpression(expression);
  node->SetQvObj(MakeSourceOfSet(context, set));
  return node;
}

QvProductInterface* MakeInterfaceOfTag(const QvFeatureQueryContextPtr& context, tag_t interface_object) {
  InfoPartEntityRelationSet set;
  set.SetInSessionSourceAttributes(context, interface_object, false, false);
  return MakeInterfaceOfSet(context, set);
}

// An interface data management knows by the published handle of its part and its own handle.
QvProductInterface* MakeInterfaceOfHandles(const QvFeatureQueryContextPtr& context, const char* part_handle,
                                           const char* interface_handle) {
  const char* part = part_handle != nullptr ? part_handle : "";
  const UString known = context != nullptr ? context->LookupPartSpec(part) : UString();
  const char* part_spec = known.empty() ? part : known.c_str();
  InfoPartEntityRelationSet set;
  set.SetSourceAttributes(context, part_spec, interface_handle);
  set.SetIsPIO(true);
  QvProductInterface* node = MakeInterfaceOfSet(context, set);
  node->SetOwningPart(new QvPart(QvId(NULL_TAG, part_spec, part), NULL_TAG));
  return node;
}

const char* PartSpecOf(const QvPart* part) { return part != nullptr ? part->GetQvId().GetSpec() : ""; }

// An edge from a source (a node, or with source id 0 a whole part) to the target node; it takes the
// link's state, dates and data-management flags from the target, where the records put them.
QvTerminusObjectRelation* MakeTerminusRelation(const QvFeatureQueryContextPtr& /*context*/, QvTerminusObject* target,
                                               uint32_t source_id, const QvPart* source_part, const char* source_spec,
                                               const QvString& description, bool source_is_product_interface) {
  auto* edge = new QvTerminusObjectRelation();
  edge->SetSourceXmlId(source_id);
  edge->SetSourceIsPIO(source_is_product_interface);
  edge->SetDescription(description.c_str());
  if (target == nullptr) return edge;
  const char* source_part_spec = PartSpecOf(source_part);
  const char* target_part_spec = PartSpecOf(target->GetOwningPart());
  const QvId* target_id = target->GetQvId();
  const char* target_spec = target_id != nullptr ? target_id->GetSpec() : "";
  // A part-level edge has no source object: the source part stands as its own key.
  const char* source_key = source_spec != nullptr && *source_spec != '\0' ? source_spec : source_part_spec;
  edge->SetXmlId(XmlIdTracker::GetQvTerminusObjectRelationXmlId(source_part_spec, source_key, target_part_spec,
                                                                  target_spec));
  edge->SetTargetXmlId(target->GetXmlId());
  if (*source_part_spec != '\0' && *target_part_spec != '\0' &&
      XmlIdTracker::GetQvPartXmlId(source_part_spec) != XmlIdTracker::GetQvPartXmlId(target_part_spec)) {
    edge->SetPartRelXmlId(XmlIdTracker::GetQvPartRelationXmlId(source_part_spec, target_part_spec));
  }
  edge->SetType(target->GetType());
  edge->SetState(target->GetState());
  edge->SetReason(target->GetReason());
  edge->SetQjState(target->GetQjState());
  edge->SetQjReason(target->GetQjReason());
  edge->SetIsDelayed(target->IsDelayed());
  edge->SetIsOutOfDate(target->IsOutOfDate());
  edge->SetIsQjOutOfDate(target->IsQjOutOfDate("", "", nullptr));
  edge->SetChecksumUsedForQjOutOfDate(target->GetChecksumUsedForQjOutOfDate("", "", nullptr));
  edge->SetIsInSyncWithQJ(target->IsInSyncWithQJ());
  edge->SetLastModifiedDate(target->GetLastModifiedDate());
  edge->SetLastModifiedBy(target->GetLastModifiedBy());
  edge->SetReferencesAllProductInterfacesDirectly(target->ReferencesAllProductInterfacesDirectly());
  return edge;
}

uint32_t PartXmlId(const char* part_spec) {
  if (part_spec == nullptr || *part_spec == '\0') return 0;
  return XmlIdTracker::GetQvPartXmlId(part_spec);
}

uint32_t DebugXmlId(uint32_t id) { return XmlIdTracker::GetDebugXmlIdFromXmlId(id); }

QueryFactoryConstructors MakeTable() {
  QueryFactoryConstructors table;
  table.target_terminus = &MakeTarget;
  table.source_terminus_of_set = &MakeSourceOfSet;
  table.source_terminus_of_tag = &MakeSourceOfTag;
  table.product_interface_of_set = &MakeInterfaceOfSet;
  table.product_interface_of_tag = &MakeInterfaceOfTag;
  table.product_interface_of_handles = &MakeInterfaceOfHandles;
  table.terminus_relation = &MakeTerminusRelation;
  table.part_xml_id = &PartXmlId;
  table.debug_xml_id = &DebugXmlId;
  return table;
}

const QueryFactoryConstructors g_table = MakeTable();

// Registered when the library is loaded, as a host that links the library has its constructors.
[[maybe_unused]] const bool g_registered = [] {
  QueryFactory::RegisterConstructors(&g_table);
  return true;
}();

}  // namespace

}  // namespace Kora::Assy::Linkra
