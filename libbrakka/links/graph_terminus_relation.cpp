// The edge and the group node of the relations-browser graph: their XML elements, the summary of a
// group's source names, and their debug ids.
#include <algorithm>
#include <map>

#include "links/graph_xml.h"
#include "links_graph.h"
#include "links_query_utils.h"
#include "links_xml_ids.h"

namespace Kora::Assy::Linkra {

namespace {

const char* Safe(const char* text) { return text == nullptr ? "" : text; }

const char* StateName(uint32_t state) {
  switch (state) {
    case ASSY_LINKRA_STATE_ACTIVE:
      return "active";
    case ASSY_LINKRA_STATE_BROKEN:
      return "broken";
    case ASSY_LINKRA_STATE_FROZEN:
      return "frozen";
    case ASSY_LINKRA_STATE_SUPPRESSED:
      return "suppressed";
    case ASSY_LINKRA_STATE_INVALID:
      return "invalid";
    case ASSY_LINKRA_STATE_UNLOADED_PARENT:
      return "unloaded_parent";
    case ASSY_LINKRA_STATE_UNLOADED_CONTEXT:
      return "unloaded_context";
    default:
      return "unknown";
  }
}

const char* TypeName(uint32_t type) {
  switch (type) {
    case ASSY_LINKRA_TYPE_POSITION_INDEPENDENT:
      return "position_independent";
    case ASSY_LINKRA_TYPE_POSITION_DEPENDENT:
      return "position_dependent";
    case ASSY_LINKRA_TYPE_EXPRESSION:
      return "expression";
    case ASSY_LINKRA_TYPE_ASSEMBLY_CUT:
      return "assembly_cut";
    case ASSY_LINKRA_TYPE_PROMOTION:
      return "promotion";
    case ASSY_LINKRA_TYPE_PMI:
      return "pmi";
    default:
      return "unknown";
  }
}

constexpr const char* kProductInterfaceMark = "[Product Interface]";

}  // namespace

// ---- the edge ----

QvTerminusObjectRelation::QvTerminusObjectRelation() = default;
QvTerminusObjectRelation::~QvTerminusObjectRelation() = default;

void QvTerminusObjectRelation::SetQjReason(const char* reason) { m_qjReason = Safe(reason); }
void QvTerminusObjectRelation::SetChecksumUsedForQjOutOfDate(bool used) { m_checksumUsedForQjOutOfDate = used; }
void QvTerminusObjectRelation::SetDescription(const char* description) { m_description = Safe(description); }
void QvTerminusObjectRelation::SetLastModifiedDate(const char* date) { m_lastModifiedDate = Safe(date); }
void QvTerminusObjectRelation::SetLastModifiedBy(const char* user) { m_lastModifiedBy = Safe(user); }
void QvTerminusObjectRelation::SetReason(const char* reason) { m_reason = Safe(reason); }

bool QvTerminusObjectRelation::ReferencesAllProductInterfacesDirectly() const {
  return m_referencesAllProductInterfacesDirectly;
}

void QvTerminusObjectRelation::SetReferencesAllProductInterfacesDirectly(bool all) {
  m_referencesAllProductInterfacesDirectly = all;
}

void QvTerminusObjectRelation::ConvertToDebugXml() {
  if (m_debugConverted) return;
  m_debugConverted = true;
  // The tracker has no debug id for 0, so an absent end or part relation stays absent.
  m_xmlId = XmlIdTracker::GetDebugXmlIdFromXmlId(m_xmlId);
  m_targetId = XmlIdTracker::GetDebugXmlIdFromXmlId(m_targetId);
  m_sourceId = XmlIdTracker::GetDebugXmlIdFromXmlId(m_sourceId);
  m_partRelationId = XmlIdTracker::GetDebugXmlIdFromXmlId(m_partRelationId);
}

QueryString QvTerminusObjectRelation::GetXml(const char* element_name) const {
  QueryString xml;
  GraphXml::Open(xml, element_name != nullptr ? element_name : "TerminusObjectRelation");
  GraphXml::Number(xml, "id", m_xmlId);
  GraphXml::Number(xml, "targetObject", m_targetId);
  if (m_sourceId != 0) {
    GraphXml::Number(xml, "sourceObject", m_sourceId);
    GraphXml::Logical(xml, "sourceIsPio", m_sourceIsPio);
  }
  if (m_partRelationId != 0) GraphXml::Number(xml, "partRelation", m_partRelationId);
  GraphXml::TextIfAny(xml, "description", m_description.c_str());
  GraphXml::TextIfAny(xml, "modifiedDate", m_lastModifiedDate.c_str());
  // Links made from a template carry its placeholder user, which the browser does not show.
  if (m_lastModifiedBy != "Template") GraphXml::TextIfAny(xml, "lastModifiedBy", m_lastModifiedBy.c_str());
  GraphXml::Logical(xml, "isPublished", m_published);
  if (m_published) GraphXml::Logical(xml, "inSyncWithQJ", m_inSyncWithQj);
  GraphXml::Raw(xml, "status", StateName(m_state));
  if (m_state == ASSY_LINKRA_STATE_ACTIVE) {
    GraphXml::Logical(xml, "isDelayed", m_delayed);
    GraphXml::Logical(xml, "isOutOfDate", m_outOfDate);
  }
  GraphXml::Raw(xml, "qjStatus", StateName(m_qjState));
  if (m_qjState == ASSY_LINKRA_STATE_ACTIVE) {
    GraphXml::Logical(xml, "isQjOutOfDate", m_qjOutOfDate);
    GraphXml::Logical(xml, "checksumUsedForQjOutOfDate", m_checksumUsedForQjOutOfDate);
  }
  GraphXml::TextIfAny(xml, "statusReason", m_reason.c_str());
  GraphXml::TextIfAny(xml, "qjStatusReason", m_qjReason.c_str());
  GraphXml::Raw(xml, "type", TypeName(m_type));
  xml += "\n/>";
  return xml;
}

// ---- the group ----

QvTerminusObjectGroup::~QvTerminusObjectGroup() = default;

// A group stands for its members and has no object, state or texts of its own.
const QvId* QvTerminusObjectGroup::GetQvId() const { return nullptr; }
void QvTerminusObjectGroup::SetQvId(const QvId&) {}
void QvTerminusObjectGroup::SetIconFileSpec(const char*) {}
bool QvTerminusObjectGroup::IsProductInterface() const { return false; }
void QvTerminusObjectGroup::SetProductInterface(const char*, tag_t) {}
void QvTerminusObjectGroup::SetLastModifiedDate(const char*) {}
void QvTerminusObjectGroup::SetLastModifiedBy(const char*) {}
void QvTerminusObjectGroup::SetReason(const char*) {}
void QvTerminusObjectGroup::SetState(ASSY_LINKRA_terminus_states_types_t) {}
void QvTerminusObjectGroup::SetQjState(ASSY_LINKRA_terminus_states_types_t) {}
void QvTerminusObjectGroup::SetIsDelayed(bool) {}
void QvTerminusObjectGroup::SetIsOutOfDate(bool) {}
void QvTerminusObjectGroup::SetIsQjOutOfDate(bool, const char*, const char*) {}
void QvTerminusObjectGroup::SetType(ASSY_LINKRA_terminus_types_t) {}
void QvTerminusObjectGroup::SetName(const char*) {}
void QvTerminusObjectGroup::SetQjReason(const char*) {}
void QvTerminusObjectGroup::SetChecksumUsedForQjOutOfDate(bool, const char*, const char*) {}
tag_t QvTerminusObjectGroup::GetBodyTag() { return NULL_TAG; }
tag_t QvTerminusObjectGroup::GetBodyFromFeature() { return NULL_TAG; }
tag_t QvTerminusObjectGroup::GetBodyFromFeature(tag_t) { return NULL_TAG; }
tag_t QvTerminusObjectGroup::GetFeatureFromTag() { return NULL_TAG; }
const char* QvTerminusObjectGroup::GetDefiningFeatures() const { return nullptr; }

ASSY_LINKRA_derived_class_types_t QvTerminusObjectGroup::GetDerivedClassType() const {
  return ASSY_LINKRA_TERMINUS_GROUP;
}

void QvTerminusObjectGroup::AddTerminusObject(const QvTerminusObject* node) {
  if (node == nullptr) return;
  m_terminusObjects.push_back(
      Member{node->GetXmlId(), Safe(node->GetName()), Safe(node->GetDefiningFeatures()), node->IsDebugConverted()});
}

void QvTerminusObjectGroup::AddProductInterface(const QvProductInterface* node) {
  if (node == nullptr) return;
  m_productInterfaces.push_back(
      Member{node->GetXmlId(), Safe(node->GetName()), Safe(node->GetDefiningFeatures()), node->IsDebugConverted()});
}

QvXmlIdList QvTerminusObjectGroup::IdsOf(const Members& members) {
  QvXmlIdList ids;
  ids.reserve(members.size());
  for (const Member& member : members) ids.push_back(member.xml_id);
  return ids;
}

QvXmlIdList QvTerminusObjectGroup::GetQvTerminusObjects() const { return IdsOf(m_terminusObjects); }
QvXmlIdList QvTerminusObjectGroup::GetQvProductInterfaces() const { return IdsOf(m_productInterfaces); }

QueryString QvTerminusObjectGroup::GetSourceNamesAndDefiningFeatures() const {
  QueryString result;
  std::map<QueryString, QueryString> by_features;
  auto add = [&](const Member& member, bool interface) {
    if (member.name.empty()) return;
    QueryString name = member.name;
    if (interface) name += kProductInterfaceMark;
    if (member.defining_features.empty()) {
      if (!result.empty()) result += ", ";
      result += name;
      return;
    }
    auto [entry, created] = by_features.try_emplace(member.defining_features, name);
    if (!created) {
      entry->second += ", ";
      entry->second += name;
    }
  };
  for (const Member& member : m_terminusObjects) add(member, false);
  for (const Member& member : m_productInterfaces) add(member, true);
  for (const auto& [features, names] : by_features) {
    QueryString key = features;
    if (key.find(", ") != QueryString::npos) key = "(" + key + ")";
    if (!result.empty()) result += ", ";
    result += key;
    result += "->";
    result += names;
  }
  return result;
}

QueryString QvTerminusObjectGroup::GetXml(const char* element_name) const {
  QueryString xml;
  GraphXml::Open(xml, element_name != nullptr ? element_name : "TerminusObjectGroup");
  GraphXml::Number(xml, "sourcesRepresented",
                   static_cast<uint32_t>(m_terminusObjects.size() + m_productInterfaces.size()));
  GraphXml::IdList(xml, "terminusObjects", IdsOf(m_terminusObjects));
  GraphXml::IdList(xml, "productInterfaces", IdsOf(m_productInterfaces));
  GraphXml::TextIfAny(xml, "sourceNamesAndDefiningFeatures", GetSourceNamesAndDefiningFeatures().c_str());
  xml += QvTerminusObject::GetXml();
  xml += "\n/>";
  return xml;
}

void QvTerminusObjectGroup::ConvertMembers(Members& members) {
  // A member converted before it joined gave its debug id already; mapping that again would name
  // another element or none.
  for (Member& member : members) {
    if (member.debug_id) continue;
    member.xml_id = XmlIdTracker::GetDebugXmlIdFromXmlId(member.xml_id);
    member.debug_id = true;
  }
  // Stable, and keeping every member: two members that share a debug id both stay listed.
  std::stable_sort(members.begin(), members.end(),
                   [](const Member& a, const Member& b) { return a.xml_id < b.xml_id; });
}

void QvTerminusObjectGroup::ConvertToDebugXml() {
  if (m_membersConverted) return;
  m_membersConverted = true;
  ConvertMembers(m_terminusObjects);
  ConvertMembers(m_productInterfaces);
  QvTerminusObject::ConvertToDebugXml();
}

}  // namespace Kora::Assy::Linkra
