// The terminus node of the relations-browser graph: its fields, relation id sets and keyed
// data-management flags, the body of its XML element with the name rule, and its debug ids.
#include <kora/occ.h>
#include <kora/om.h>
#include <kora/part_structure.h>
#include <kora/tag.h>

#include "links/graph_xml.h"
#include "links_common.h"
#include "links_graph.h"
#include "links_query_utils.h"
#include "links_relation_records.h"
#include "links_xml_ids.h"

namespace Kora::Assy::Linkra {

namespace {

constexpr const char* kPio = "(PIO)";

const char* DerivedTypeName(uint32_t type) {
  switch (type) {
    case ASSY_LINKRA_SOURCE_OBJECT:
      return "source";
    case ASSY_LINKRA_EXP_SOURCE_OBJECT:
      return "exp_source";
    case ASSY_LINKRA_GEOM_TARGET_OBJECT:
      return "geom_target";
    case ASSY_LINKRA_EXP_TARGET_OBJECT:
      return "exp_target";
    case ASSY_LINKRA_BROKEN_GEOM_TARGET:
      return "broken_geom_target";
    case ASSY_LINKRA_TERMINUS_GROUP:
      return "terminus_group";
    case ASSY_LINKRA_PMI_SOURCE_OBJECT:
      return "pmi_source";
    case ASSY_LINKRA_PMI_TARGET_OBJECT:
      return "pmi_target";
  }
  return QueryUtils::GetUnknownValueString();
}

const char* Safe(const char* text) { return text == nullptr ? "" : text; }
bool IsUnloadedStub(tag_t tag) {
  if (tag == NULL_TAG) return false;
  const Kora::OM::Object* object = TAG_ask_pointer_of_tag(tag);
  return object != nullptr && OM_ask_object_class(object) == Kora::OM::StubClassId;
}

}  // namespace

QvTerminusObject::QvTerminusObject() = default;

QvTerminusObject::~QvTerminusObject() { delete m_owningPart; }

const QvId* QvTerminusObject::GetQvId() const { return &m_id; }
void QvTerminusObject::SetQvId(const QvId& id) { m_id = id; }
void QvTerminusObject::SetIconFileSpec(const char* spec) { m_iconFileSpec = Safe(spec); }
const char* QvTerminusObject::GetIconFileSpec() const { return m_iconFileSpec.c_str(); }
bool QvTerminusObject::IsProductInterface() const { return !m_productInterfaceKey.empty(); }

void QvTerminusObject::SetProductInterface(const char* key, tag_t tag) {
  m_productInterfaceKey = Safe(key);
  m_productInterfaceTag = tag;
}

void QvTerminusObject::GetProductInterface(const char** key, tag_t* tag) const {
  if (key != nullptr) *key = m_productInterfaceKey.c_str();
  if (tag != nullptr) *tag = m_productInterfaceTag;
}

void QvTerminusObject::AppendName(QueryString& xml) const {
  const QvId* id = GetQvId();
  if (id != nullptr && IsUnloadedStub(id->GetTag())) {
    GraphXml::Raw(xml, "name", QueryUtils::GetUnknownValueString());
    return;
  }
  if (m_name.empty()) return;
  const size_t p = m_name.find('"');
  if (p == QueryString::npos) {
    QueryString name = QueryUtils::ConvertSpecialCharacters(m_name.c_str());
    if (name.find(kPio) == QueryString::npos && ReferencesAllProductInterfacesDirectly()) name += kPio;
    GraphXml::Raw(xml, "name", name.c_str());
    return;
  }
  if (p >= 1) {
    QueryString display = m_name.substr(0, p);
    const bool marked = m_name.find(kPio) != QueryString::npos || ReferencesAllProductInterfacesDirectly();
    if (marked && display.find(kPio) == QueryString::npos) display += kPio;
    GraphXml::Text(xml, "name", display.c_str());
  }
  const size_t q = m_name.find('"', p + 1);
  if (q != QueryString::npos && q - p - 1 >= 1)
    GraphXml::Text(xml, "user_name", m_name.substr(p + 1, q - p - 1).c_str());
}

QueryString QvTerminusObject::GetXml() const {
  QueryString xml;
  GraphXml::Number(xml, "id", m_xmlId);
  GraphXml::Number(xml, "owningPart", m_owningPart != nullptr ? m_owningPart->GetXmlId() : 0);
  if (!m_iconFileSpec.empty() && m_iconFileSpec != "blank") GraphXml::Text(xml, "icon", m_iconFileSpec.c_str());
  GraphXml::Logical(xml, "childRelationsComplete", m_childRelationsComplete);
  GraphXml::Logical(xml, "parentRelationsComplete", m_parentRelationsComplete);
  const bool is_interface = IsProductInterface();
  GraphXml::Logical(xml, "isProdInt", is_interface);
  GraphXml::Logical(xml, "partRelationsComplete", m_partRelationsComplete);
  GraphXml::IdList(xml, "sourcePartRelations", m_partRelationIds);
  GraphXml::IdList(xml, "parentRelations", m_parentRelationIds);
  GraphXml::IdList(xml, "childRelations", m_childRelationIds);
  if (is_interface) {
    const char* key = nullptr;
    GetProductInterface(&key, nullptr);
    // The interface's id is keyed by its part: without an owning-part record there is no id to give.
    if (!IsEmpty(key) && m_owningPart != nullptr) {
      GraphXml::Number(xml, "productInterface",
                       XmlIdTracker::GetQvProductInterfaceXmlId(m_owningPart->GetQvId().GetSpec(), key));
    }
  }
  AppendName(xml);
  GraphXml::Raw(xml, "derivedType", DerivedTypeName(GetDerivedClassType()));
  const QvId* id = GetQvId();
  if (id == nullptr) {
    xml += "\n";
  } else {
    xml += ">";
    if (!IsEmpty(id->GetSpec())) xml += id->GetXml("ObjectId");
  }
  return xml;
}

QueryString QvTerminusObject::Element(const char* element_name, const char* default_name,
                                      const QueryString& attributes) const {
  const char* name = element_name != nullptr ? element_name : default_name;
  QueryString xml;
  GraphXml::Open(xml, name);
  xml += attributes;
  GraphXml::Close(xml, name);
  return xml;
}

void QvTerminusObject::SetLastModifiedDate(const char* date) { m_lastModifiedDate = Safe(date); }
void QvTerminusObject::SetLastModifiedBy(const char* user) { m_lastModifiedBy = Safe(user); }
void QvTerminusObject::SetReason(const char* reason) { m_reason = Safe(reason); }
void QvTerminusObject::SetState(ASSY_LINKRA_terminus_states_types_t state) { m_state = state; }
void QvTerminusObject::SetQjState(ASSY_LINKRA_terminus_states_types_t state) { m_qjState = state; }
void QvTerminusObject::SetIsDelayed(bool delayed) { m_delayed = delayed; }
void QvTerminusObject::SetIsOutOfDate(bool out_of_date) { m_outOfDate = out_of_date; }

void QvTerminusObject::SetKeyed(KeyedFlags& flags, bool& single, bool value, const char* key1, const char* key2) {
  if (IsEmpty(key1) || IsEmpty(key2)) {
    single = value;
    return;
  }
  flags[QueryString(key1)][QueryString(key2)] = value;
}

bool QvTerminusObject::AskKeyed(const KeyedFlags& flags, bool single, const char* key1, const char* key2, bool* found) {
  if (found != nullptr) *found = false;
  if (IsEmpty(key1) || IsEmpty(key2)) return single;
  const auto outer = flags.find(QueryString(key1));
  if (outer == flags.end()) return false;
  const auto inner = outer->second.find(QueryString(key2));
  if (inner == outer->second.end()) return false;
  if (found != nullptr) *found = true;
  return inner->second;
}

void QvTerminusObject::SetIsQjOutOfDate(bool out_of_date, const char* key1, const char* key2) {
  SetKeyed(m_keyedQjOutOfDate, m_qjOutOfDate, out_of_date, key1, key2);
}

bool QvTerminusObject::IsQjOutOfDate(const char* key1, const char* key2, bool* found) const {
  return AskKeyed(m_keyedQjOutOfDate, m_qjOutOfDate, key1, key2, found);
}

void QvTerminusObject::SetChecksumUsedForQjOutOfDate(bool used, const char* key1, const char* key2) {
  SetKeyed(m_keyedChecksumUsed, m_checksumUsedForQjOutOfDate, used, key1, key2);
}

bool QvTerminusObject::GetChecksumUsedForQjOutOfDate(const char* key1, const char* key2, bool* found) const {
  return AskKeyed(m_keyedChecksumUsed, m_checksumUsedForQjOutOfDate, key1, key2, found);
}

void QvTerminusObject::SetType(ASSY_LINKRA_terminus_types_t type) { m_type = type; }
void QvTerminusObject::SetName(const char* name) { m_name = Safe(name); }
void QvTerminusObject::SetQjReason(const char* reason) { m_qjReason = Safe(reason); }

tag_t QvTerminusObject::GetBodyFromFeature(tag_t feature) {
  if (feature == NULL_TAG) return NULL_TAG;
  if (OCC_is_occurrence(feature)) return OCC_ask_prototype_of_occ(feature);
  return feature;
}

tag_t QvTerminusObject::GetFeatureFromTag() { return GetBodyFromFeature(m_id.GetTag()); }
tag_t QvTerminusObject::GetBodyTag() { return GetBodyFromFeature(GetFeatureFromTag()); }
tag_t QvTerminusObject::GetBodyFromFeature() { return GetBodyTag(); }
const char* QvTerminusObject::GetDefiningFeatures() const { return nullptr; }

void QvTerminusObject::ConvertToDebugXml() {
  if (m_debugConverted) return;
  m_debugConverted = true;
  // A node made without an owning-part record has no part id to convert.
  if (m_owningPart != nullptr) m_owningPart->ConvertToDebugXmlId();
  m_xmlId = XmlIdTracker::GetDebugXmlIdFromXmlId(m_xmlId);
  QueryUtils::ConvertXmlIdSetToDebugXml(m_partRelationIds);
  QueryUtils::ConvertXmlIdSetToDebugXml(m_parentRelationIds);
  QueryUtils::ConvertXmlIdSetToDebugXml(m_childRelationIds);
  QueryUtils::ConvertXmlIdSetToDebugXml(m_replacedParentRelationIds);
}

bool QvTerminusObject::ReferencesAllProductInterfacesDirectly() const {
  return m_referencesAllProductInterfacesDirectly;
}

void QvTerminusObject::SetReferencesAllProductInterfacesDirectly(bool all) {
  m_referencesAllProductInterfacesDirectly = all;
}

void QvTerminusObject::SetOwningPart(QvPart* part) {
  if (part == m_owningPart) return;
  delete m_owningPart;
  m_owningPart = part;
}

bool QvTerminusObject::HasChildTerminusObjectRelations(const QueryUtils::FeatureQueryContext& context) {
  InfoPartEntityRelationSet* references = nullptr;
  const bool has = QueryUtils::GetTargets(context, *this, &references);
  delete references;
  return has;
}

void QvTerminusObject::AddSourceObjRelId(int id) {
  if (m_replacedParentRelationIds.count(id) != 0) return;
  m_parentRelationIds.insert(id);
}

void QvTerminusObject::RemoveSourceObjRelId(int id) {
  if (m_parentRelationIds.erase(id) != 0) m_parentRelationsComplete = false;
}

void QvTerminusObject::RemoveTargetObjRelId(int id) {
  if (m_childRelationIds.erase(id) != 0) m_childRelationsComplete = false;
}

void QvTerminusObject::ReplaceSourceObjRelId(int old_id, int new_id) {
  if (m_parentRelationIds.count(old_id) == 0) return;
  m_replacedParentRelationIds.insert(old_id);
  m_parentRelationIds.erase(old_id);
  if (new_id != 0) m_parentRelationIds.insert(new_id);
}

}  // namespace Kora::Assy::Linkra
